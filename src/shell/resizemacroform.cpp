/*
 * Builds the macro editing dialog and keeps its widgets in step with editor_, which holds the
 * texts, lists, selections and enable flags and carries out the commands. Signals go to the
 * setters and handlers of editor_, mostly through Act; ShowState goes the other way and copies the
 * state of editor_ to the widgets. showing_ is set during that copy, since writing to a widget can
 * raise the same signals as the user does. The constructor shows the starting state, the first
 * show event runs FormShow, and ShowResizeMacroEditor creates the form and runs it modally.
 */
#include "shell/resizemacroform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>
#include <algorithm>
#include <string>

#include "shell/dialogimp.h"
#include "shell/placedcontrol.h"

namespace {

QLabel* Label(QWidget* parent, const char* name, const char* text, int x, int y, int w = 140) {
  auto* label = PlacedControl<QLabel>(parent, name, "TLabel", x, y, w, 16);
  label->setText(text);
  return label;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, int x, int y, int w = 28, int h = 24) {
  auto* button = PlacedControl<QPushButton>(parent, name, "TButton", x, y, w, h);
  button->setText(text);
  return button;
}

// Widgets hold QString and the editor AnsiString: text goes through Q on its way to a widget and
// through A on its way back.
QString Q(const AnsiString& text) { return AnsiToQString(text.str()); }
AnsiString A(const QString& text) { return AnsiString(QStringToAnsi(text)); }

// setText moves the cursor to the end and drops the selection and undo history, so a field that
// already shows the text is left alone. Without the test a refresh would disturb someone typing in
// mid-text.
void SetText(QLineEdit* edit, const AnsiString& text) {
  if (edit->text() != Q(text)) edit->setText(Q(text));
}

}  // namespace

// The widgets are all created before the connect calls, which need their pointers. The first
// ShowState comes after the connections, so the signals it raises already reach the handlers, with
// showing_ set.
TResizeMacroForm::TResizeMacroForm(QWidget* owner) : QDialog(owner) {
  setObjectName("ResizeMacroForm");
  setWindowTitle("Project Editor");
  setModal(true);
  // Controls sit at fixed pixel positions without a layout. The tabs end at y 4 + 360 = 364 and
  // the bottom panel runs from 370 to 370 + 50 = 420, so a change to one height means moving the
  // others.
  resize(710, 420);
  pages_ = PlacedControl<QTabWidget>(this, "PageControl1", "TPageControl", 4, 4, 702, 360);

  // ---- page "Option Selection"
  auto* options = new QWidget();
  options->setObjectName("OptionSheet");
  SetVclClass(options, "TTabSheet");
  // addTab reparents the sheet, which was made without a parent, so the tab widget owns it from
  // here on.
  pages_->addTab(options, "Option Selection");
  Label(options, "HeaderLabel", "Macro title", 8, 8);
  headerEdit_ = PlacedControl<QLineEdit>(options, "HeaderEdit", "TEdit", 8, 26, 200, 24);
  Label(options, "NotUsedLabel", "Available Layers", 8, 58);
  notUsedLayers_ = PlacedControl<QListWidget>(options, "NotUsedLayers", "TListBox", 8, 76, 120, 110);
  addLayer_ = Button(options, "AddLayerButton", ">", 134, 96);
  removeLayer_ = Button(options, "RemoveLayerButton", "<", 134, 130);
  Label(options, "UsedLabel", "Used Layers", 168, 58);
  usedLayers_ = PlacedControl<QListWidget>(options, "UsedLayers", "TListBox", 168, 76, 120, 110);
  moveLayerUp_ = Button(options, "MoveLayerUpButton", "Up", 294, 96, 44);
  moveLayerDown_ = Button(options, "MoveLayerDownButton", "Down", 294, 130, 44);
  Label(options, "NameLabel", "Available Options", 8, 194);
  nameList_ = PlacedControl<QListWidget>(options, "NameList", "TListBox", 8, 212, 120, 110);
  addItem_ = Button(options, "AddItemButton", ">", 134, 232);
  removeItem_ = Button(options, "RemoveItemButton", "<", 134, 266);
  Label(options, "ItemLabel", "Used Options", 168, 194);
  itemList_ = PlacedControl<QListWidget>(options, "ItemList", "TListBox", 168, 212, 120, 110);
  moveItemUp_ = Button(options, "MoveItemUpButton", "Up", 294, 232, 44);
  moveItemDown_ = Button(options, "MoveItemDownButton", "Down", 294, 266, 44);
  Label(options, "TitleLabel", "Option title", 350, 8);
  titleEdit_ = PlacedControl<QLineEdit>(options, "TitleEdit", "TEdit", 350, 26, 160, 24);
  auto* picturePanel = PlacedControl<QWidget>(options, "PicturePanel", "TPanel", 350, 56, 340, 56);
  Label(picturePanel, "OptionPictureLabel", "Focus picture", 0, 0);
  optionPictureEdit_ = PlacedControl<QLineEdit>(picturePanel, "OptionPictureEdit", "TEdit", 0, 18, 180, 24);
  optionPictureButton_ = Button(picturePanel, "OptionPictureButton", "Browse...", 186, 18, 76);
  clearOptionPicture_ = Button(picturePanel, "ClearOptionPicture", "Clear", 266, 18, 60);
  Label(options, "TreeLabel", "Macro flow", 350, 118);
  tree_ = PlacedControl<QTreeWidget>(options, "Tree", "TTreeView", 350, 136, 340, 186);
  // The tree is for display only: it is disabled and cannot be folded, and ShowState refills it.
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(false);
  tree_->setItemsExpandable(false);
  tree_->setStyleSheet("QTreeView::branch { image: none; border-image: none; }");
  tree_->setEnabled(false);

  // ---- page "Object Resizing"
  auto* resizing = new QWidget();
  resizing->setObjectName("ResizeSheet");
  SetVclClass(resizing, "TTabSheet");
  pages_->addTab(resizing, "Object Resizing");
  // Makes one caption and picture group. The four controls go back through the reference
  // parameters straight into the form's members; each label's object name is the edit's name plus
  // "Label", as in "HorzCaptionEditLabel".
  auto panel = [&](const char* name, const char* title, int y, QLineEdit*& caption, QLineEdit*& picture,
                   QPushButton*& browse, QPushButton*& clear, const char* captionName, const char* pictureName,
                   const char* browseName, const char* clearName) {
    auto* box = PlacedControl<QGroupBox>(resizing, name, "TGroupBox", 8, y, 340, 120);
    box->setTitle(title);
    Label(box, (std::string(captionName) + "Label").c_str(), "Caption", 8, 20);
    caption = PlacedControl<QLineEdit>(box, captionName, "TEdit", 8, 38, 200, 24);
    Label(box, (std::string(pictureName) + "Label").c_str(), "Picture", 8, 66);
    picture = PlacedControl<QLineEdit>(box, pictureName, "TEdit", 8, 84, 180, 24);
    browse = Button(box, browseName, "Browse...", 194, 84, 76);
    clear = Button(box, clearName, "Clear", 274, 84, 56);
    return box;
  };
  horzPanel_ = panel("HorzPanel", "Horizontal", 8, horzCaption_, horzPicture_, horzBrowse_, horzClear_,
                     "HorzCaptionEdit", "HorzPictureEdit", "HorzPictBrowseButton", "HorzPictClear");
  vertPanel_ = panel("VertPanel", "Vertical", 136, vertCaption_, vertPicture_, vertBrowse_, vertClear_,
                     "VertCaptionEdit", "VertPictureEdit", "VertPictBrowseButton", "VertPictClear");
  auto* radio = PlacedControl<QGroupBox>(resizing, "ResizeRadioGroup", "TRadioGroup", 360, 8, 330, 200);
  radio->setTitle("Resize");
  // The index i ties three things together: the caption in ResizeTypeNames, the value given to
  // SetResizeType and the button that ShowState checks. The last button, i = 5, starts at 22 + 28
  // * 5 = 162 and ends at 186, inside the box of height 200.
  for (int i = 0; i < 6; ++i) {
    resizeItems_[i] = PlacedControl<QRadioButton>(radio, ("ResizeItem" + std::to_string(i)).c_str(), nullptr, 10,
                                         22 + 28 * i, 300, 24);
    resizeItems_[i]->setText(ResizeTypeNames[i]);
  }
  auto* alignBox = PlacedControl<QGroupBox>(resizing, "AlignGroup", "TGroupBox", 360, 216, 330, 56);
  alignBox->setTitle("Align?");
  align_ = PlacedControl<QCheckBox>(alignBox, "AlignCheckBox", "TCheckBox", 10, 24, 300, 24);
  align_->setText("Align objects at 0,0");

  // ---- bottom panel
  auto* bottom = PlacedControl<QWidget>(this, "BottomPanel", "TPanel", 0, 370, 710, 50);
  load_ = Button(bottom, "LoadButton", "Load MIF...", 8, 10, 100, 28);
  save_ = Button(bottom, "SaveButton", "Save MIF...", 114, 10, 100, 28);
  create_ = Button(bottom, "CreateMacro", "Create MAC...", 220, 10, 110, 28);
  ok_ = Button(bottom, "OkButton", "OK", 520, 10, 86, 28);
  cancel_ = Button(bottom, "CancelButton", "Cancel", 612, 10, 86, 28);
  // Enter pressed in a text field therefore triggers Create MAC..., not OK.
  create_->setDefault(true);

  // ---- events
  auto edit = [this](QLineEdit* e, void (ResizeMacroEditor::*set)(const AnsiString&)) {
    connect(e, &QLineEdit::textChanged, this, [this, set](const QString& t) { Act([&] { (editor_.*set)(A(t)); }); });
  };
  edit(headerEdit_, &ResizeMacroEditor::SetHeader);
  edit(titleEdit_, &ResizeMacroEditor::SetTitle);
  edit(optionPictureEdit_, &ResizeMacroEditor::SetOptionPicture);
  edit(horzCaption_, &ResizeMacroEditor::SetHorzCaption);
  edit(horzPicture_, &ResizeMacroEditor::SetHorzPicture);
  edit(vertCaption_, &ResizeMacroEditor::SetVertCaption);
  edit(vertPicture_, &ResizeMacroEditor::SetVertPicture);
  auto click = [this](QPushButton* b, void (ResizeMacroEditor::*handler)()) {
    connect(b, &QPushButton::clicked, this, [this, handler] { Act([&] { (editor_.*handler)(); }); });
  };
  // The arrow buttons share the handlers of a double click in the lists, so both ways of moving an
  // entry run the same editor code.
  click(addLayer_, &ResizeMacroEditor::NotUsedLayersDblClick);
  click(removeLayer_, &ResizeMacroEditor::UsedLayersDblClick);
  click(moveLayerUp_, &ResizeMacroEditor::MoveLayerUpButtonClick);
  click(moveLayerDown_, &ResizeMacroEditor::MoveLayerDownButtonClick);
  click(addItem_, &ResizeMacroEditor::NameListDblClick);
  click(removeItem_, &ResizeMacroEditor::ItemListDblClick);
  click(moveItemUp_, &ResizeMacroEditor::MoveItemUpButtonClick);
  click(moveItemDown_, &ResizeMacroEditor::MoveItemDownButtonClick);
  click(optionPictureButton_, &ResizeMacroEditor::OptionPictureButtonClick);
  click(clearOptionPicture_, &ResizeMacroEditor::ClearOptionPictureClick);
  click(horzBrowse_, &ResizeMacroEditor::HorzPictBrowseButtonClick);
  click(horzClear_, &ResizeMacroEditor::HorzPictClearClick);
  click(vertBrowse_, &ResizeMacroEditor::VertPictBrowseButtonClick);
  click(vertClear_, &ResizeMacroEditor::VertPictClearClick);
  click(load_, &ResizeMacroEditor::LoadButtonClick);
  click(save_, &ResizeMacroEditor::SaveButtonClick);
  click(create_, &ResizeMacroEditor::CreateClick);
  // OK bypasses Act because it may end the dialog: only a true result accepts. Otherwise the form
  // stays open and is refreshed from whatever the editor now holds.
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (editor_.OkButtonClick()) accept();
    else ShowState();
  });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    editor_.CancelButtonClick();
    reject();
  });
  // The control is a pointer to a data member, so one lambda serves all four lists. The row is
  // stored before onClick runs, so that the handler sees the new selection; it is -1 when no row
  // is current. A change of row by keyboard or from code arrives here as well as a click.
  auto list = [this](QListWidget* w, ResizeMacroEditor::ListControl ResizeMacroEditor::*control,
                     void (ResizeMacroEditor::*onClick)(), void (ResizeMacroEditor::*onDouble)()) {
    connect(w, &QListWidget::currentRowChanged, this, [this, control, onClick](int row) {
      Act([&] {
        (editor_.*control).selected = row;
        (editor_.*onClick)();
      });
    });
    connect(w, &QListWidget::itemDoubleClicked, this, [this, onDouble](QListWidgetItem*) {
      Act([&] { (editor_.*onDouble)(); });
    });
  };
  list(notUsedLayers_, &ResizeMacroEditor::NotUsedLayers, &ResizeMacroEditor::NotUsedLayersClick,
       &ResizeMacroEditor::NotUsedLayersDblClick);
  list(usedLayers_, &ResizeMacroEditor::UsedLayers, &ResizeMacroEditor::UsedLayersClick,
       &ResizeMacroEditor::UsedLayersDblClick);
  list(nameList_, &ResizeMacroEditor::NameList, &ResizeMacroEditor::NameListClick,
       &ResizeMacroEditor::NameListDblClick);
  list(itemList_, &ResizeMacroEditor::ItemList, &ResizeMacroEditor::ItemListClick,
       &ResizeMacroEditor::ItemListDblClick);
  for (int i = 0; i < 6; ++i)
    connect(resizeItems_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      // One choice toggles two buttons, the old one off and the new one on. Passing on only the
      // latter gives a single SetResizeType call.
      if (on) Act([&] { editor_.SetResizeType(i); });
    });
  connect(align_, &QCheckBox::toggled, this, [this](bool on) { Act([&] { editor_.SetAlign(on); }); });

  ShowState();
  base_.Created();
}

void TResizeMacroForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt sends a show event each time the window appears again, for example after being hidden, but
  // FormShow must run once for a form.
  if (shown_) return;
  shown_ = true;
  editor_.FormShow();
  ShowState();
}

// The items are replaced only when their number or a text differs, which spares an unchanged list
// its scroll position and needless row signals. The count is compared first, so the loop does not
// reach past the widget's last item. The row is set in either case, since the selection can change
// while the items stay the same.
void TResizeMacroForm::FillList(QListWidget* widget, const ResizeMacroEditor::ListControl& list) {
  QStringList items;
  for (const AnsiString& item : list.items) items << Q(item);
  bool same = widget->count() == items.size();
  for (int i = 0; same && i < items.size(); ++i) same = widget->item(i)->text() == items[i];
  if (!same) {
    widget->clear();
    widget->addItems(items);
  }
  widget->setCurrentRow(list.HasSelection() ? list.selected : -1);
}

void TResizeMacroForm::ShowState() {
  showing_ = true;
  const ResizeMacroEditor& e = editor_;
  SetText(headerEdit_, e.HeaderEdit);
  SetText(titleEdit_, e.TitleEdit);
  SetText(optionPictureEdit_, e.OptionPictureEdit);
  SetText(horzCaption_, e.HorzCaptionEdit);
  SetText(horzPicture_, e.HorzPictureEdit);
  SetText(vertCaption_, e.VertCaptionEdit);
  SetText(vertPicture_, e.VertPictureEdit);
  FillList(notUsedLayers_, e.NotUsedLayers);
  FillList(usedLayers_, e.UsedLayers);
  FillList(nameList_, e.NameList);
  FillList(itemList_, e.ItemList);
  // Clamping keeps the index inside the six buttons: -1 checks the first and 9 the last, while the
  // editor's own value stays as it is.
  resizeItems_[std::clamp(e.ResizeRadioGroup, 0, 5)]->setChecked(true);
  align_->setChecked(e.AlignCheckBox);
  tree_->clear();
  QTreeWidgetItem* root = nullptr;
  QTreeWidgetItem* layer = nullptr;
  // The nodes form a flat list in which a child follows its parent, and level gives the depth.
  // Levels 0, 1, 2, 2, 1, 2 make one root with two layers, the first with two entries and the
  // second with one. A node that comes before any possible parent is skipped. Each item belongs to
  // its parent, so the clear above deletes the old ones.
  for (const auto& node : e.Tree) {
    if (node.level == 0) {
      root = new QTreeWidgetItem(tree_, QStringList(Q(node.text)));
    } else if (node.level == 1 && root) {
      layer = new QTreeWidgetItem(root, QStringList(Q(node.text)));
    } else if (layer) {
      new QTreeWidgetItem(layer, QStringList(Q(node.text)));
    }
  }
  tree_->expandAll();
  // The editor decides what is enabled and the form only applies it. Disabling a group box also
  // disables the controls in it, so horzClear takes effect only while horz is set as well. Load,
  // Create and Cancel have no flag here.
  const auto& en = e.Enabled;
  save_->setEnabled(en.saveButton);
  ok_->setEnabled(en.okButton);
  horzPanel_->setEnabled(en.horz);
  vertPanel_->setEnabled(en.vert);
  horzClear_->setEnabled(en.horzClear);
  vertClear_->setEnabled(en.vertClear);
  moveLayerUp_->setEnabled(en.moveLayerUp);
  moveLayerDown_->setEnabled(en.moveLayerDown);
  moveItemUp_->setEnabled(en.moveItemUp);
  moveItemDown_->setEnabled(en.moveItemDown);
  addLayer_->setEnabled(en.addLayer);
  removeLayer_->setEnabled(en.removeLayer);
  addItem_->setEnabled(en.addItem);
  removeItem_->setEnabled(en.removeItem);
  titleEdit_->setEnabled(en.titleEdit);
  optionPictureEdit_->setEnabled(en.optionPictureEdit);
  optionPictureButton_->setEnabled(en.optionPictureButton);
  clearOptionPicture_->setEnabled(en.clearOptionPicture);
  showing_ = false;
}

// The global while the editor is shown, as the dialog service keeps it.
TResizeMacroForm* ResizeMacroForm = nullptr;

// The form lives on the stack, so the global must be null again before the function returns and
// the form is destroyed. The result is true only when the dialog was accepted, as the OK button
// does; Cancel gives false.
bool DialogImp::ShowResizeMacroEditor() {
  TResizeMacroForm form(mainWindow);
  ResizeMacroForm = &form;
  const bool ok = ExecModal(form) == QDialog::Accepted;
  ResizeMacroForm = nullptr;
  return ok;
}
