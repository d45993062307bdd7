/*
 * Shows the options of the editor, applies many of them while the form is open and can take them
 * back. The constructor builds the controls, fills them and keeps a snapshot of the options. Check
 * boxes, combos and several edits act at once; hot keys, icon bar, background, status panels,
 * marker sizes and texts wait for ApplyAll, run by OK and "Apply Now" after the numbers were
 * checked. Closing with anything but Accepted hands the snapshot back. The icon bar is edited in
 * entries_, a list sorted by SortOrder, of which rows_ shows a stretch of RowCount entries.
 */
#include "shell/configureform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "shell/placedcontrol.h"
#include "core/function.h"
#include "core/iconlist.h"
#include "core/layout.h"
#include "core/menus.h"
#include "core/startup.h"
#include "core/systemimp.h"
#include "foundation/curves.h"
#include "foundation/datafolders.h"
#include "foundation/lengths.h"
#include "foundation/mathcommon.h"
#include "model/abstractroot.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/snap.h"
#include "model/undo.h"
#include "shell/dialogforms.h"
#include "shell/dialogimp.h"
#include "shell/patbutton.h"
#include "shell/mainmenus.h"

namespace {

QString Q(const AnsiString& text) { return AnsiToQString(text.str()); }
QString Q(const std::string& text) { return AnsiToQString(text); }
AnsiString A(const QString& text) { return AnsiString(QStringToAnsi(text)); }

// The form keeps a reference to the system, so it cannot do without one: the throw comes from the
// constructor's initializer list, before a control is built.
SystemImp& CoreSystem() {
  auto* system = dynamic_cast<SystemImp*>(TheSystem);
  if (!system) throw std::logic_error("the options form needs the editor's core");
  return *system;
}

QLabel* Caption(QWidget* parent, const char* name, const char* text, int x, int y, int w = 110) {
  QLabel* label = PlacedControl<QLabel>(parent, name, "TLabel", x, y, w, 22);
  label->setText(text);
  return label;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text, int x, int y, int w = 190) {
  QCheckBox* box = PlacedControl<QCheckBox>(parent, name, "TCheckBox", x, y, w, 22);
  box->setText(text);
  return box;
}

QComboBox* Combo(QWidget* parent, const char* name, int x, int y, int w, const std::vector<std::string>& items) {
  QComboBox* box = PlacedControl<QComboBox>(parent, name, "TComboBox", x, y, w, 24);
  for (const std::string& item : items) box->addItem(Q(item));
  return box;
}

QLineEdit* Edit(QWidget* parent, const char* name, int x, int y, int w = 80) {
  return PlacedControl<QLineEdit>(parent, name, "TEdit", x, y, w, 24);
}

// Shown only in the advanced layout.
void Advanced(QWidget* widget) { widget->setProperty("tag", 1); }

QWidget* Page(QTabWidget* pages, const char* name, const char* caption) {
  auto* page = new QWidget(pages);
  page->setObjectName(name);
  SetVclClass(page, "TTabSheet");
  pages->addTab(page, caption);
  return page;
}

void SetText(QLineEdit* edit, double value) { edit->setText(Q(FloatToStrGeneral(value))); }

// Cuts towards zero, with the range held to that of int, because converting a double outside it is
// undefined. 3.9 gives 3, -3.9 gives -3, 1e12 gives 2147483647. The first test is written with a
// negation so that a NaN falls into it too, where it gives 0.
int Whole(double value) {
  if (!(value > -2147483648.0)) return value != value ? 0 : -2147483647 - 1;
  if (value >= 2147483647.0) return 2147483647;
  return static_cast<int>(value);
}

double Number(const QLineEdit* edit) { return FormTextToNumber(edit->text()); }

// A length of the editor (inches) shown in display units, rounded to their digits.
void ShowLength(QLineEdit* edit, SystemImp& system, double inches) {
  ShowNumberText(edit, DisplayLengthText(system.ToDisplayUnits(inches, 0)));
}

// Selects the item in a combo of the main window and runs its handler; without a handler the
// effect is applied here.
void SelectInMainCombo(WindowControl& box, int index, const std::function<void()>& effect) {
  // The index is set before the handler runs, since onChange gets no argument and can only find
  // the choice in the box itself.
  box.itemIndex = index;
  if (box.onChange) box.onChange();
  else if (effect) effect();
}

// The snap mode when the main window's snap box has no handler.
void InstallSnap(SystemImp& system, int id) {
  // A null result leaves the present snap mode in place. Otherwise mode is still read for the
  // status text after ReplaceSnap, which must therefore keep the object alive.
  SnapType* mode = SystemAbstract::CreateSnapType(id, false);
  if (!mode) return;
  system.ReplaceSnap(mode);
  system.ShowStatusF("%s", AnsiString(" *Snap to " + mode->Name() + "* -").Trim().c_str());
  system.UpdateStatusBar(false);
}

// The order is part of the meaning: an item's position plus 1 is the id of the snap mode. "Grid"
// at position 1 has id 2; FillFromEditor subtracts the 1 again.
const char* const kSnapItems[] = {"Snap Off", "Grid", "End-Point", "Nearest", "Ortho", "Mid-Point",
                                  "Intersection", "Offset", "Measured Distance"};
// The position is the pattern index, handed to PatternType when chosen and compared with Index()
// when filled, so new names may not be put in between.
const char* const kFillItems[] = {"Empty", "Solid", "Line", "Light Slash", "Slash", "Back Slash",
                                  "Light Back Slash", "Hatch"};

// ApplyIconBar names the buttons it makes "TestButton" with a number. Both halves count: a button
// with that text in its name but a tag other than 0 is treated as built in.
bool IsUserButton(const ToolButton& b) { return b.Name.Pos("TestButton") > 0 && b.Tag == 0; }

// The name part of a hot-key line (before the separator) and its key part (after it).
QString NamePart(const QString& line, const QString& separator) {
  const int at = line.indexOf(separator);
  return (at < 0 ? line : line.left(at)).trimmed();
}
QString KeyPart(const QString& line, const QString& separator) {
  // No separator means no key. That differs from NamePart, where such a line is a name as a whole.
  const int at = line.indexOf(separator);
  return at < 0 ? QString() : line.mid(at + separator.size()).trimmed();
}

// Goes down the menu tree in menu order and calls action for leaves only. The action gets the live
// item, so it may read or change it but must not add or remove items while the loops run.
void ForEachLeaf(MenuItem& item, const std::function<void(MenuItem&)>& action) {
  for (MenuItem& child : item.items) {
    if (child.IsLeaf()) action(child);
    else ForEachLeaf(child, action);
  }
}

std::vector<std::string> SubFolders(const AnsiString& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code forms keep a missing or unreadable folder from throwing; the result is then an
  // empty list. The names are sorted below because a directory is listed in no defined order.
  for (std::filesystem::directory_iterator it(folder.str(), error), end; !error && it != end; it.increment(error))
    if (it->is_directory(error)) names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

AnsiString PersonalFilePath(const AnsiString& folder, const AnsiString& file) {
  return JoinFolder(JoinFolder(GetPersonalFilesFolder(true), folder), file);
}

// Only the first key press of a sequence counts: "Ctrl+K, Ctrl+C" gives the shortcut of Ctrl+K. An
// empty sequence gives 0.
int ShortCutOfKeySequence(const QKeySequence& keys) {
  if (keys.isEmpty()) return 0;
  return ShortCutOfKey(keys[0].key(), keys[0].keyboardModifiers());
}

// ---- building

TConfigureForm::TConfigureForm(QWidget* owner, bool defaults)
    : QDialog(owner), system_(CoreSystem()), defaults_(defaults) {
  setObjectName("ConfigureForm");
  SetVclClass(this, "TConfigureForm");
  setModal(true);
  setWindowTitle(defaults ? "Configure Default Options" : "Configure Options");
  BuildControls();
  FillFromEditor();  // the creation handler's steps
  applyNow_->setVisible(defaults_);

  // Status panels: every enabled panel of the status bar but the command panel, by its caption
  // (its name when it has none); the item keeps the name.
  for (StatusPanelModel* panel : system_.Window().layout.LayoutPanels()) {
    // The item's text may be a caption and the list is sorted afterwards, so neither text nor row
    // leads back to the panel. ApplyStatusPanels finds it by the name kept under UserRole.
    auto* item = new QListWidgetItem(Q(panel->caption.empty() ? panel->name : panel->caption), statusList_);
    item->setData(Qt::UserRole, Q(panel->name));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(panel->visible ? Qt::Checked : Qt::Unchecked);
  }
  statusList_->sortItems();

  QStringList commands;
  for (TFunction* command : system_.CommandTable) commands << Q(command->DisplayName());
  for (ButtonListType& row : rows_) {
    row.Command->clear();
    row.Command->addItems(commands);
  }
  BuildEntries();
  // Called outright because setValue(0) on a scroll bar that already stands at 0 emits no signal,
  // and ScrollTo would not run.
  ShowRows(0);
  // The range is what does not fit: with RowCount + 3 buttons the maximum is 3, and at position 3
  // the last row shows the last button. With RowCount buttons or fewer it is 0.
  scroll_->setMaximum(std::max(0, buttonsFromEditor_ - RowCount));
  scroll_->setValue(0);

  DrawingData& d = *CurrentDrawing();
  if (!d.backgroundName.IsEmpty()) {
    backgroundFile_ = d.backgroundName;
    preview_->setPixmap(QPixmap(Q(d.backgroundName)));
    preview_->setVisible(true);
    stretch_->setChecked(d.backgroundStretched != 0);
  }

  // The order matters: the snapshot has to hold what the editor had before the stored
  // configuration is read over it. Taken later, it would make Cancel leave the stored defaults in
  // the running editor. The fills below come after the read and so show what it brought.
  system_.GetOptions(snapshot_);
  if (defaults_) system_.ReadConfiguration(AnsiString());

  FillChecks();
  pages_->setCurrentWidget(statusPage_);
  pages_->setCurrentIndex(0);
  // The edit shows one more than UndoLimit and its handler takes the 1 off again: a limit of 9 is
  // shown as 10, and typing 20 stores 19.
  undoHistory_->setText(Q(std::to_string(UndoData().UndoLimit + 1)));
  fileHistory_->setText(Q(std::to_string(system_.MaxFileHistory)));
  for (QRadioButton* b : dxf_) {
    // An exclusive group does not let its checked button be unchecked, so exclusiveness is
    // switched off for the moment. This leaves no button checked when DxfMode lies outside 0 to 3.
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
  }
  dxfScale_->clear();
  dxfScale_->setEnabled(false);
  showDxf_->setChecked(system_.ShowDxfOnLoad);
  if (system_.DxfMode >= 0 && system_.DxfMode < 4) dxf_[static_cast<std::size_t>(system_.DxfMode)]->setChecked(true);
  // Mode 3, "Other", is the one whose scale the user types. For the fixed units the edit stays
  // empty and disabled, and NumbersAccepted passes over it for that reason.
  if (system_.DxfMode == 3) {
    SetText(dxfScale_, system_.DxfScale);
    dxfScale_->setEnabled(true);
  }

  system_.SaveHotKeys(PersonalFilePath("Hotkeys", "HotKeysTemp.key"));
  FillHotKeys();
  FillFolders();
  FillLengths();
  SetAdvanced(system_.ShowAdvanceConfiguration);
  base_.Created();
}

TConfigureForm::~TConfigureForm() = default;

// Creates the controls page by page, then connects the handlers that act while the form is open.
// No value of the editor is read into a control here; that is left to the Fill methods and the
// constructor.
void TConfigureForm::BuildControls() {
  pages_ = PlacedControl<QTabWidget>(this, "PageControl", "TPageControl", 8, 8, 624, 400);

  // Program settings.
  QWidget* p = Page(pages_, "ProgramSheet", "Program Settings");
  Caption(p, "LayerLabel", "Active Layer", 8, 8);
  layer_ = Combo(p, "LayerCombo", 120, 8, 150, {});
  Caption(p, "SnapLabel", "Snap Mode", 8, 36);
  snap_ = Combo(p, "SnapCombo", 120, 36, 150, {std::begin(kSnapItems), std::end(kSnapItems)});
  Caption(p, "UnitsLabel", "Dimension Units", 8, 64);
  units_ = Combo(p, "UnitsCombo", 120, 64, 150,
                 {"Inches, no fractions", "Inches", "Feet & Inches", "Meters", "Centimeters"});
  Caption(p, "FabricWidthLabel", "Fabric Width", 8, 92);
  fabricWidth_ = Edit(p, "FabricWidthEdit", 120, 92);
  grid_ = Check(p, "GridCheck", "Grid On", 8, 120, 100);
  gridScale_ = Edit(p, "GridScaleEdit", 120, 120);
  Caption(p, "UndoLabel", "Undo History", 8, 148);
  undoHistory_ = Edit(p, "UndoHistoryEdit", 120, 148, 50);
  Caption(p, "FileHistoryLabel", "File History", 8, 176);
  fileHistory_ = Edit(p, "FileHistoryEdit", 120, 176, 50);
  Caption(p, "DotWidthLabel", "Dot Radius", 8, 204);
  dotWidth_ = Edit(p, "DotWidthEdit", 120, 204);
  Caption(p, "XarcPiecesLabel", "Xarc Pieces", 8, 232);
  xarcPieces_ = Edit(p, "XarcPiecesEdit", 120, 232, 50);
  Caption(p, "NotchScaleLabel", "Notch scale", 8, 260);
  notchScale_ = Edit(p, "NotchScaleEdit", 120, 260, 50);
  Caption(p, "DesignerLabel", "Start Designer Folder", 8, 290, 150);
  designer_ = Combo(p, "DesignerCombo", 8, 312, 180, {});
  Caption(p, "CollectionLabel", "Start Collection Folder", 200, 290, 150);
  collection_ = Combo(p, "CollectionCombo", 200, 312, 180, {});
  for (QWidget* w : std::initializer_list<QWidget*>{undoHistory_, fileHistory_, dotWidth_, xarcPieces_, notchScale_})
    Advanced(w);
  // These labels have no member, so they are looked up by the names given to Caption above. The
  // two must agree: a name that is not found gives a null pointer, which Advanced would use.
  for (const char* name : {"UndoLabel", "FileHistoryLabel", "DotWidthLabel", "XarcPiecesLabel", "NotchScaleLabel"})
    Advanced(p->findChild<QWidget*>(name));
  pageGrid_ = Check(p, "PageGridCheck", "Show Page Grid", 290, 8);
  yardage_ = Check(p, "YardageCheck", "Show Yardage Grid", 290, 30);
  objectPanel_ = Check(p, "IdObjectPanelCheck", "Show Id Object Panel", 290, 52);
  vertices_ = Check(p, "VerticesCheck", "Show Vertices", 290, 74);
  startForm_ = Check(p, "StartFormCheck", "Show Start Form", 290, 96);
  quickMenu_ = Check(p, "QuickMenuCheck", "Use Right Mouse Menu", 290, 118);
  sharedTab_ = Check(p, "SharedTabCheck", "Show Shared Files Tab", 290, 140);
  explorerTree_ = Check(p, "ExplorerTreeCheck", "Show Explorer Tree", 290, 162);
  windowsBrowser_ = Check(p, "WindowsBrowserCheck", "Use Windows Browser", 290, 184);
  offsetLines_ = Check(p, "OffsetLinesCheck", "Use Offset Lines for Offset", 290, 206);
  whiteBackground_ = Check(p, "WhiteBackgroundCheck", "Use White Background", 290, 228);
  editArrow_ = Check(p, "EditArrowCheck", "Show Edit Arrow Form", 290, 250);
  for (QWidget* w : std::initializer_list<QWidget*>{sharedTab_, explorerTree_, windowsBrowser_, editArrow_}) Advanced(w);
  dxfGroup_ = PlacedControl<QGroupBox>(p, "DxfGroup", "TGroupBox", 400, 276, 210, 90);
  dxfGroup_->setTitle("DXF Units");
  const char* dxfNames[] = {"DxfInches", "DxfCm", "DxfMm", "DxfOther"};
  const char* dxfTexts[] = {"Inches", "Cm", "Mm", "Other"};
  for (int i = 0; i < 4; ++i) {
    // Two columns, two rows: i = 3 goes to x = 8 + 70 = 78 and y = 18 + 22 = 40. The index is at
    // the same time the DxfMode that DxfChoice receives.
    dxf_[static_cast<std::size_t>(i)] =
        PlacedControl<QRadioButton>(dxfGroup_, dxfNames[i], "TRadioButton", 8 + (i % 2) * 70, 18 + (i / 2) * 22, 68, 22);
    dxf_[static_cast<std::size_t>(i)]->setText(dxfTexts[i]);
    connect(dxf_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { DxfChoice(i); });
  }
  dxfScale_ = Edit(dxfGroup_, "DxfScaleEdit", 146, 40, 56);
  showDxf_ = Check(dxfGroup_, "ShowDxfCheck", "Show DXF units form", 8, 64, 190);

  // Draw settings.
  QWidget* ds = Page(pages_, "DrawSheet", "Draw Settings");
  colorPanel_ = PlacedControl<QPushButton>(ds, "ColorPanel", "TPanel", 8, 8, 150, 28);
  colorPanel_->setText("Change Color");
  colorPanel_->setFlat(true);
  colorPanel_->setAutoFillBackground(true);
  Caption(ds, "FillLabel", "Fill Pattern", 8, 44);
  fill_ = Combo(ds, "FillCombo", 120, 44, 150, {std::begin(kFillItems), std::end(kFillItems)});
  Caption(ds, "FontLabel", "Current Font", 8, 72);
  font_ = Combo(ds, "FontCombo", 120, 72, 150, {});
  Caption(ds, "WidthLabel", "Line Width", 8, 100);
  width_ = Combo(ds, "WidthCombo", 120, 100, 60, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  Caption(ds, "LineStyleLabel", "Line Style", 8, 128);
  lineStyle_ = Combo(ds, "LineStyleCombo", 120, 128, 60, {"1", "2", "3", "4", "5"});
  auto* dim = PlacedControl<QGroupBox>(ds, "DimGroup", "TGroupBox", 300, 8, 300, 150);
  dim->setTitle("Dim Settings");
  Caption(dim, "DimTextSizeLabel", "Text Size", 8, 22);
  dims_[0] = Edit(dim, "DimTextSizeEdit", 120, 22);
  Caption(dim, "DimArrowSizeLabel", "Arrow Size", 8, 50);
  dims_[1] = Edit(dim, "DimArrowSizeEdit", 120, 50);
  Caption(dim, "DimLineOffsetLabel", "Line Offset", 8, 78);
  dims_[2] = Edit(dim, "DimLineOffsetEdit", 120, 78);
  Caption(dim, "DimFontLabel", "Dimension Font", 8, 106);
  dimFont_ = Combo(dim, "DimFontCombo", 120, 106, 170, {});

  // Marker.
  QWidget* m = Page(pages_, "MarkerSheet", "Marker");
  Caption(m, "ModeLabel", "Mode", 8, 8);
  mode_ = Combo(m, "ModeCombo", 120, 8, 100, {"Draw", "Marker"});
  // The index ties an edit to the sizes arrays of FillLengths and ApplyAll: 0, labelled "Width",
  // is markerArea.height, then come stepX, stepY, baseX and baseY. A change of order has to be
  // made in all three places.
  const char* sizeNames[] = {"MarkerWidthEdit", "HorzStripeEdit", "VertStripeEdit", "HorzBaseEdit", "VertBaseEdit"};
  const char* sizeLabels[] = {"Width", "Horz. Stripe", "Vert. Stripe", "Horz. Base", "Vert. Base"};
  auto* area = PlacedControl<QGroupBox>(m, "MarkerAreaGroup", "TGroupBox", 8, 40, 280, 170);
  area->setTitle("Marker Area");
  for (int i = 0; i < 5; ++i) {
    Caption(area, (std::string(sizeNames[i]) + "Label").c_str(), sizeLabels[i], 8, 20 + i * 28);
    markerSizes_[static_cast<std::size_t>(i)] = Edit(area, sizeNames[i], 120, 20 + i * 28);
  }
  // Here too the index is the link: 0 is the style name, 1 the fabric name and 2 to 4 the three
  // notes, in FillFromEditor as in ApplyAll.
  const char* textNames[] = {"StyleEdit", "FabricEdit", "Note0Edit", "Note1Edit", "Note2Edit"};
  const char* textLabels[] = {"Style", "Fabric", "Notes", "", ""};
  auto* settings = PlacedControl<QGroupBox>(m, "MarkerSettingsGroup", "TGroupBox", 300, 40, 310, 170);
  settings->setTitle("Settings");
  for (int i = 0; i < 5; ++i) {
    Caption(settings, (std::string(textNames[i]) + "Label").c_str(), textLabels[i], 8, 20 + i * 28, 60);
    markerTexts_[static_cast<std::size_t>(i)] = Edit(settings, textNames[i], 70, 20 + i * 28, 230);
  }
  markerArea_ = Check(m, "MarkerAreaCheck", "Show Marker Area", 8, 220);
  nestle_ = Check(m, "NestleCheck", "Nestle on arrange", 8, 244);
  plaid_ = Check(m, "PlaidCheck", "Display Plaid Point", 8, 268);

  // Icon bar.
  iconPage_ = Page(pages_, "IconSheet", "Icon Bar");
  // The rows are a fixed set of widgets, not one per button; ShowRows loads them with the entries
  // at the scroll position. The handlers below therefore capture the row number, never an entry.
  for (int i = 0; i < RowCount; ++i) {
    ButtonListType& row = rows_[static_cast<std::size_t>(i)];
    const std::string n = std::to_string(i);
    const int y = 8 + i * 36;
    row.Image = PlacedControl<QToolButton>(iconPage_, ("Image" + n).c_str(), "TImage", 8, y, 30, 30);
    row.Image->setIconSize(QSize(25, 25));
    row.Command = PlacedControl<QComboBox>(iconPage_, ("CommandCombo" + n).c_str(), "TComboBox", 46, y + 3, 190, 24);
    row.Command->setEditable(true);
    row.Macro = Edit(iconPage_, ("MacroEdit" + n).c_str(), 244, y + 3, 200);
    // QLineEdit has no signal for a double click; the filter catches it and opens the file choice
    // for the macro.
    row.Macro->installEventFilter(this);
    row.Visible = Check(iconPage_, ("VisibleCheck" + n).c_str(), "Visible", 452, y + 3, 70);
    row.Up = PlacedControl<QToolButton>(iconPage_, ("UpButton" + n).c_str(), "TSpeedButton", 526, y + 3, 24, 24);
    row.Up->setArrowType(Qt::UpArrow);
    row.Down = PlacedControl<QToolButton>(iconPage_, ("DownButton" + n).c_str(), "TSpeedButton", 552, y + 3, 24, 24);
    row.Down->setArrowType(Qt::DownArrow);
    connect(row.Up, &QToolButton::clicked, this, [this, i] { MoveEntry(i, true); });
    connect(row.Down, &QToolButton::clicked, this, [this, i] { MoveEntry(i, false); });
    connect(row.Image, &QToolButton::clicked, this, [this, i] {
      QFileDialog dialog(this, QString(), QString(), "Bitmaps (*.bmp)");
      dialog.setFileMode(QFileDialog::ExistingFile);
      if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
      ButtonListType& r = rows_[static_cast<std::size_t>(i)];
      const QString file = dialog.selectedFiles().front();
      QPixmap picture;
      // The picture is tried before anything changes, so an unreadable file leaves the row as it
      // was. The file name goes into the row alone and reaches the entry with the next SaveRows.
      if (!TPatButton::LoadGlyph(A(file), picture)) {
        DialogIfc().ShowError(A("Cannot read " + file));
        return;
      }
      r.Image->setIcon(QIcon(picture));
      r.Image->setText(QString());
      r.GlyphFile = A(file);
    });
    for (QWidget* w : std::initializer_list<QWidget*>{row.Image, row.Command, row.Macro, row.Visible}) {
      w->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(w, &QWidget::customContextMenuRequested, this, [this, i, w](const QPoint& at) {
        contextRow_ = i;
        // No menu appears on rows that may not be deleted: empty ones and the built-in buttons. A
        // menu that is dismissed returns null, which is not del, so nothing is deleted then.
        if (!CanDeleteRow(i)) return;
        QMenu menu(this);
        QAction* del = menu.addAction("Delete");
        del->setObjectName("DeleteItem");
        if (menu.exec(w->mapToGlobal(at)) == del) DeleteRow(i);
      });
    }
  }
  scroll_ = PlacedControl<QScrollBar>(iconPage_, "IconScrollBar", "TScrollBar", 584, 8, 18, 284);
  scroll_->setOrientation(Qt::Vertical);
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) { ScrollTo(v); });
  auto* add = PlacedControl<QPushButton>(iconPage_, "AddButton", "TButton", 8, 300, 88, 28);
  add->setText("Add");
  connect(add, &QPushButton::clicked, this, [this] { AddButtonClick(); });
  auto* reset = PlacedControl<QPushButton>(iconPage_, "DefaultsButton", "TButton", 104, 300, 88, 28);
  reset->setText("Defaults");
  connect(reset, &QPushButton::clicked, this, [this] { DefaultsButtonClick(); });

  // Hot keys.
  hotKeyPage_ = Page(pages_, "HotKeySheet", "Hot Keys");
  hotKeys_ = PlacedControl<QListWidget>(hotKeyPage_, "HotKeyList", "TListBox", 8, 8, 420, 330);
  hotKeys_->installEventFilter(this);
  auto* save = PlacedControl<QPushButton>(hotKeyPage_, "SaveHotKeysButton", "TButton", 440, 8, 88, 28);
  save->setText("Save");
  connect(save, &QPushButton::clicked, this, [this] {
    const AnsiString file =
        DialogIfc().AskSaveFileName(system_.FolderRecords[HotkeyDir], "Enter a file to save", AnsiString());
    if (file.IsEmpty()) return;
    // SaveHotKeys writes the keys the system holds, not the list on this page, so the list is
    // handed over first. Saving to a file thus also puts the edited keys into use.
    ApplyHotKeys();
    system_.SaveHotKeys(file);
  });
  auto* load = PlacedControl<QPushButton>(hotKeyPage_, "LoadHotKeysButton", "TButton", 440, 44, 88, 28);
  load->setText("Load");
  connect(load, &QPushButton::clicked, this, [this] {
    const AnsiString file = DialogIfc().AskOpenFileName(system_.FolderRecords[HotkeyDir], AnsiString());
    if (file.IsEmpty()) return;
    system_.LoadHotKeys(file);
    // The system has the loaded keys now; the list must be built again, or the next ApplyHotKeys
    // would write the old lines over them.
    FillHotKeys();
  });

  // Status bar.
  statusPage_ = Page(pages_, "StatusSheet", "Status Bar");
  iconPane_ = Check(statusPage_, "IconCheck", "Icon", 8, 8, 120);
  statusPane_ = Check(statusPage_, "StatusCheck", "Status", 8, 32, 120);
  statusList_ = PlacedControl<QListWidget>(statusPage_, "StatusCheckList", "TCheckListBox", 140, 8, 220, 330);

  // Background image.
  backgroundPage_ = Page(pages_, "BackgroundSheet", "Background Image");
  preview_ = PlacedControl<QLabel>(backgroundPage_, "BackgroundImage", "TImage", 8, 8, 420, 330);
  preview_->setFrameShape(QFrame::Box);
  preview_->setVisible(false);
  auto* loadPicture = PlacedControl<QPushButton>(backgroundPage_, "LoadBackgroundButton", "TButton", 440, 8, 88, 28);
  loadPicture->setText("Load");
  connect(loadPicture, &QPushButton::clicked, this, [this] {
    QFileDialog dialog(this, QString(), QString(), "Bitmaps (*.bmp)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString file = dialog.selectedFiles().front();
    preview_->setPixmap(QPixmap(file));
    preview_->setVisible(true);
    backgroundFile_ = A(file);
  });
  auto* clear = PlacedControl<QPushButton>(backgroundPage_, "ClearBackgroundButton", "TButton", 440, 44, 88, 28);
  clear->setText("Clear");
  // Hiding the preview is what marks the background as cleared: ApplyBackground looks at the
  // hidden state, and backgroundFile_ keeps its name.
  connect(clear, &QPushButton::clicked, this, [this] { preview_->setVisible(false); });
  stretch_ = Check(backgroundPage_, "StretchCheck", "Stretch", 440, 80, 100);
  // Connected to toggled, which setChecked emits as well, so the constructor's setChecked for a
  // stored picture scales the preview too.
  connect(stretch_, &QCheckBox::toggled, this, [this](bool on) { preview_->setScaledContents(on); });

  // Digitizer (hidden without a tablet).
  digitizerPage_ = Page(pages_, "DigitizerSheet", "Digitizer");
  Caption(digitizerPage_, "DigitModeLabel", "Mode", 8, 8);
  digitMode_ = Combo(digitizerPage_, "DigitModeCombo", 120, 8, 120, {"Mouse", "Digitizer"});
  const char* tabletNames[] = {"DigitScaleEdit", "DigitRotationEdit", "DigitOriginXEdit", "DigitOriginYEdit"};
  const char* tabletLabels[] = {"Scale", "Rotation", "Origin X", "Origin Y"};
  for (int i = 0; i < 4; ++i) {
    Caption(digitizerPage_, (std::string(tabletNames[i]) + "Label").c_str(), tabletLabels[i], 8, 40 + i * 28);
    tablet_[static_cast<std::size_t>(i)] = Edit(digitizerPage_, tabletNames[i], 120, 40 + i * 28);
  }
  auto* buttons = PlacedControl<QPushButton>(digitizerPage_, "ConfigButtonsButton", "TButton", 8, 160, 150, 28);
  buttons->setText("Configure Buttons...");
  connect(buttons, &QPushButton::clicked, this, [this] {
    bool cancelled = false;
    DialogIfc().ConfigureDigitizer(cancelled);
    // The dialog just closed may have changed the rotation; the old text left in the edit would be
    // written back by ApplyTablet.
    SetText(tablet_[1], system_.GetDigitizerRotation());
  });

  advanced_ = PlacedControl<QPushButton>(this, "AdvancedButton", "TButton", 8, 416, 100, 28);
  advanced_->setText("Advanced >>");
  connect(advanced_, &QPushButton::clicked, this, [this] { SetAdvanced(true); });
  // Lies exactly on top of the "Advanced >>" button; SetAdvanced shows one of the two and hides
  // the other.
  basic_ = PlacedControl<QPushButton>(this, "BasicButton", "TButton", 8, 416, 100, 28);
  basic_->setText("<< Basic");
  connect(basic_, &QPushButton::clicked, this, [this] { SetAdvanced(false); });
  applyNow_ = PlacedControl<QPushButton>(this, "ApplyNowButton", "TButton", 344, 416, 88, 28);
  applyNow_->setText("Apply Now");
  connect(applyNow_, &QPushButton::clicked, this, [this] {
    if (NumbersAccepted()) ApplyNowClick();
  });
  ok_ = PlacedControl<QPushButton>(this, "OkButton", "TButton", 444, 416, 88, 28);
  ok_->setText("OK");
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, [this] {
    // A refused number keeps the form open with nothing from ApplyAll done. Otherwise everything
    // is applied before accept, which ends in done with Accepted and so leaves the snapshot
    // unused.
    if (!NumbersAccepted()) return;
    OkButtonClick();
    accept();
  });
  cancel_ = PlacedControl<QPushButton>(this, "CancelButton", "TButton", 544, 416, 88, 28);
  cancel_->setText("Cancel");
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  resize(640, 452);

  // Live changes.
  DrawingInterface& draw = DrawingIfc();
  // clicked comes from the user only, unlike toggled. The setChecked calls of the Fill methods
  // therefore do not run these handlers, and filling the form changes nothing in the editor. The
  // combos (activated) and the edits (editingFinished, textEdited) are connected on the same
  // principle.
  auto toggled = [this](QCheckBox* box, std::function<void(bool)> act) {
    connect(box, &QCheckBox::clicked, this, [act = std::move(act)](bool on) { act(on); });
  };
  toggled(grid_, [this, &draw](bool on) {
    CurrentDrawing()->showGrid = on;
    draw.Grid(on);
    // A disabled edit is also left out by NumbersAccepted, so a bad grid scale does not hold up OK
    // while the grid is off.
    gridScale_->setEnabled(on);
  });
  toggled(pageGrid_, [this, &draw](bool on) {
    CurrentDrawing()->showPrintArea = on;
    draw.PrintArea(on);
    system_.CheckPageGridMenu(on);
  });
  toggled(yardage_, [&draw](bool on) {
    CurrentDrawing()->showYardage = on;
    draw.DrawYard(on);
  });
  toggled(objectPanel_, [this](bool on) {
    system_.DisplayIdObjectPanel = on;
    system_.ShowObjectPanel(on);
  });
  toggled(vertices_, [&draw](bool on) {
    CurrentDrawing()->showVertices = on;
    draw.ShowVertices(on, true);
  });
  toggled(startForm_, [this](bool on) { system_.ShowStartForm = on; });
  toggled(quickMenu_, [this](bool on) { system_.QuickMenu = on; });
  toggled(sharedTab_, [this](bool on) { system_.ShowFileGlobalTab = on; });
  toggled(explorerTree_, [this](bool on) { system_.SetShowFilePath(on); });
  toggled(windowsBrowser_, [this](bool on) { system_.UseWindowsBrowser = on; });
  toggled(offsetLines_, [&draw](bool on) {
    CurrentDrawing()->offsetLines = on;
    draw.OffsetLines(on);
  });
  toggled(whiteBackground_, [this](bool on) {
    if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->SetWhiteBackground(on);
    system_.UpdateStatusBar(true);
    // The colour button depends on the background: a white or black layer colour is shown swapped
    // when it would vanish.
    ShowColour();
  });
  toggled(editArrow_, [this](bool on) { system_.ShowAddArrowForm = on; });
  toggled(showDxf_, [this](bool on) { system_.ShowDxfOnLoad = on; });
  toggled(iconPane_, [this](bool on) { system_.ShowIconPane = on; });
  toggled(statusPane_, [this](bool on) { system_.ShowStatusPane = on; });
  toggled(markerArea_, [this, &draw](bool on) {
    CurrentDrawing()->showMarkerArea = on;
    system_.CheckMarkerAreaMenu(on);
    draw.DisplayMarkerArea(on);
  });
  toggled(nestle_, [](bool on) { CurrentDrawing()->markerArea.nestle = on; });
  toggled(plaid_, [&draw](bool on) {
    CurrentDrawing()->showPlaid = on;
    draw.DisplayPlaid();
  });

  // A length left as it was shown (rounded) keeps the editor's value in full.
  auto edited = [this](QLineEdit* edit, std::function<void(double)> act) {
    // A text that is no number changes nothing: OK and "Apply Now" refuse it.
    connect(edit, &QLineEdit::editingFinished, this, [edit, act = std::move(act)] {
      // editingFinished also comes when the focus merely leaves the edit. Without the Untouched
      // test, tabbing through the form would replace exact lengths with their rounded texts.
      double typed = 0;
      if (!Untouched(edit) && FormLength(edit->text(), typed)) act(Number(edit));
    });
  };
  edited(fabricWidth_, [this](double v) { CurrentDrawing()->boltWidth = system_.ToInternalUnits(v, 0); });
  // Taken as typed, with no unit conversion, unlike the fabric width above; it is shown without
  // one as well.
  edited(gridScale_, [](double v) { CurrentDrawing()->gridScale = v; });
  edited(undoHistory_, [](double v) { UndoData().UndoLimit = Whole(v) - 1; });
  edited(fileHistory_, [this](double v) { system_.MaxFileHistory = Whole(v); });
  edited(dotWidth_, [this](double v) {
    if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->dotWidth = system_.ToInternalUnits(v, 0);
  });
  edited(xarcPieces_, [](double v) { SetCurveSteps(CurveStepsFromSetting(v)); });
  edited(dims_[0], [this](double v) {
    if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->dimTextSize = system_.ToInternalUnits(v, 0);
  });
  edited(dims_[1], [this](double v) {
    if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->dimArrowSize = system_.ToInternalUnits(v, 0);
  });
  edited(dims_[2], [this](double v) {
    if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->dimLineOffset = system_.ToInternalUnits(v, 0);
  });
  edited(notchScale_, [](double v) { CurrentDrawing()->notchScale = v; });
  connect(dxfScale_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Runs at each keystroke. A text that is no number keeps the last scale, and a scale of about
    // 0 becomes 1.0: on the way to "0.5" the text "0" gives 1.0 for a moment, and the full text
    // then gives 0.5.
    double v = 0;
    if (FormNumber(text, v)) system_.DxfScale = v;
    if (NearlyEqual(system_.DxfScale, 0)) system_.DxfScale = 1.0;
  });

  WindowModel& window = system_.Window();
  auto chosen = [this](QComboBox* box, std::function<void(int)> act) {
    connect(box, QOverload<int>::of(&QComboBox::activated), this, std::move(act));
  };
  chosen(layer_, [this, &window](int i) {
    // The index fits both combos because FillFromEditor copies the items of the main window's
    // layer box in their order.
    SelectInMainCombo(window.status.layerCombo, i, [this, i] {
      CurrentDrawing()->currentLayer = i;
      system_.UpdateStatusBar(true);
      system_.Redraw();
    });
    // A colour that follows the layer looks different once the current layer has changed.
    ShowColour();
  });
  chosen(snap_, [this, &window](int i) {
    SelectInMainCombo(window.status.snapCombo, i, [this, i] { InstallSnap(system_, i + 1); });
  });
  chosen(units_, [this](int i) {
    system_.Units = i;
    // The lengths stored do not change with the unit, only their texts, so they are written anew.
    // This also replaces marker sizes typed but not yet applied with those of the drawing.
    FillLengths();
  });
  chosen(fill_, [](int i) { CurrentDrawing()->SetPattern(PatternType(i)); });
  chosen(font_, [this, &window](int) {
    const std::string name = QStringToAnsi(font_->currentText());
    WindowControl& box = window.status.fontCombo;
    // The form's fonts are sorted and the main window's box keeps its own order, so the index is
    // looked up by name instead of being passed on. A name the box does not have changes nothing.
    const auto at = std::find(box.items.begin(), box.items.end(), name);
    if (at == box.items.end()) return;
    SelectInMainCombo(box, static_cast<int>(at - box.items.begin()), [this, name] {
      CurrentDrawing()->textFont = FontTypeClass(AnsiString(name));
      system_.DefaultFontName = AnsiString(name);
    });
  });
  chosen(width_, [&window](int i) {
    SelectInMainCombo(window.status.widthCombo, i, [i] { CurrentDrawing()->currentLineWidth = i + 1; });
  });
  chosen(lineStyle_, [](int i) { CurrentDrawing()->currentLineStyle = LineType(i); });
  chosen(dimFont_, [this](int) {
    const AnsiString name = A(dimFont_->currentText());
    // The font is kept in three places: in the drawing, in the global DimensionFont and, as a
    // name, in the system, from which this combo is preselected the next time.
    CurrentDrawing()->dimensionFont = FontTypeClass(name);
    DimensionFont = FontTypeClass(name);
    system_.DimFontName = name;
  });
  chosen(mode_, [this, &window](int i) {
    SelectInMainCombo(window.status.modeCombo, i, [this, i] {
      system_.SetMarkerMode(i != 0, false);
      system_.UpdateStatusBar(true);
      system_.Redraw();
    });
  });
  chosen(digitMode_, [this, &window](int i) {
    SelectInMainCombo(window.status.digitCombo, i, [this, i] {
      // The call only flips the mode, so it is made just when the mode differs from the choice;
      // picking the present mode again must not leave it.
      if ((i != 0) != system_.IsDigitizerMode()) system_.ToggleDigitizerMode();
      system_.UpdateStatusBar(false);
    });
  });
  chosen(designer_, [this](int i) {
    // Item 0 is the translated "Nothing Selected". It is stored as an empty text, so that the
    // setting does not depend on the language.
    system_.DefaultDesigner = i == 0 ? AnsiString() : A(designer_->currentText());
    // The collections are the subfolders of the designer's folder and have to follow the choice.
    FillCollections();
  });
  chosen(collection_, [this](int i) {
    system_.DefaultCollection = i == 0 ? AnsiString() : A(collection_->currentText());
  });
  connect(colorPanel_, &QPushButton::clicked, this, [this] { ColorPanelClick(); });
}

// The creation handler: the controls that show the editor as it is when the form opens.
void TConfigureForm::FillFromEditor() {
  WindowModel& window = system_.Window();
  DrawingData& d = *CurrentDrawing();
  mode_->setCurrentIndex(window.status.modeCombo.itemIndex);
  width_->setCurrentIndex(d.currentLineWidth - 1);
  digitMode_->setCurrentIndex(window.status.digitCombo.itemIndex);
  ShowColour();
  // Without a snap mode the first item, "Snap Off", is shown.
  snap_->setCurrentIndex(system_.Snap ? system_.Snap->Id() - 1 : 0);
  fill_->setCurrentIndex(d.currentPattern.Index());
  lineStyle_->setCurrentIndex(static_cast<int>(d.currentLineStyle));
  units_->setCurrentIndex(system_.Units);
  AbstractGraphics* screen = AbstractGraphics::Screen();
  whiteBackground_->setChecked(screen ? screen->whiteBackground : true);
  pageGrid_->setChecked(d.showPrintArea != 0);
  offsetLines_->setChecked(d.GetOffsetLines());
  yardage_->setChecked(d.showYardage != 0);
  SetText(tablet_[0], 1);
  SetText(tablet_[1], system_.GetDigitizerRotation());
  SetText(tablet_[2], system_.GetDigitizerOriginX());
  SetText(tablet_[3], system_.GetDigitizerOriginY());
  const AnsiString texts[] = {d.markerArea.styleName, d.markerArea.fabricName, d.markerArea.notes[0],
                              d.markerArea.notes[1], d.markerArea.notes[2]};
  for (std::size_t i = 0; i < 5; ++i) markerTexts_[i]->setText(Q(texts[i]));
  SetText(notchScale_, d.notchScale);
  grid_->setChecked(d.GetGrid());
  SetText(gridScale_, d.gridScale);
  gridScale_->setEnabled(d.GetGrid());
  for (const std::string& item : window.status.layerCombo.items) layer_->addItem(Q(item));
  layer_->setCurrentIndex(d.currentLayer);
  // A copy is sorted, so the main window's own list keeps its order.
  std::vector<std::string> fonts = window.status.fontCombo.items;
  std::sort(fonts.begin(), fonts.end());
  for (const std::string& f : fonts) {
    font_->addItem(Q(f));
    dimFont_->addItem(Q(f));
  }
  // MatchFixedString ignores case. A font that is not in the list gives -1 and leaves the combo
  // without a choice.
  font_->setCurrentIndex(font_->findText(Q(system_.DefaultFontName), Qt::MatchFixedString));
  dimFont_->setCurrentIndex(dimFont_->findText(Q(system_.DimFontName), Qt::MatchFixedString));
  pages_->setTabVisible(pages_->indexOf(digitizerPage_), system_.IsDigitizerPresent());
}

// The check boxes that must show the options as they are after the constructor's possible read of
// the stored configuration, which is why they are not part of FillFromEditor.
void TConfigureForm::FillChecks() {
  DrawingData& d = *CurrentDrawing();
  iconPane_->setChecked(system_.ShowIconPane);
  statusPane_->setChecked(system_.ShowStatusPane);
  objectPanel_->setChecked(system_.DisplayIdObjectPanel);
  vertices_->setChecked(d.GetShowVertices());
  windowsBrowser_->setChecked(system_.UseWindowsBrowser);
  quickMenu_->setChecked(system_.QuickMenu);
  sharedTab_->setChecked(system_.ShowFileGlobalTab);
  explorerTree_->setChecked(system_.GetShowFilePath());
  startForm_->setChecked(system_.ShowStartForm);
  editArrow_->setChecked(system_.ShowAddArrowForm);
  nestle_->setChecked(d.markerArea.nestle != 0);
  plaid_->setChecked(d.GetShowPlaid());
  markerArea_->setChecked(d.GetMarkerArea());
}

void TConfigureForm::FillHotKeys() {
  QStringList lines;
  for (MenuItem& menu : system_.Window().menus.main) {
    // The menu named "HotKeys1" is listed in full. From the other menus an item is taken only when
    // its name in upper case is a known command.
    const bool all = menu.name == "HotKeys1";
    ForEachLeaf(menu, [&](MenuItem& item) {
      if (item.IsSeparator()) return;
      if (!all && !system_.FindCommand(AnsiString(item.name).UpperCase())) return;
      // NamePart and KeyPart take this line apart again, and ApplyHotKeys finds the menu item by
      // the stripped caption, so the layout of the line is shared by all of them.
      lines << Q(SystemAbstract::StripCaption(AnsiString(item.caption))) + separator_ + Q(ShortCutToText(item.shortCut));
    });
  }
  lines.sort();
  hotKeys_->clear();
  hotKeys_->addItems(lines);
}

void TConfigureForm::FillFolders() {
  const QString nothing = Q(system_.TranslateText("Nothing Selected"));
  designer_->clear();
  designer_->addItem(nothing);
  for (const std::string& name : SubFolders(SharedSubfolder(DesignersFolderName))) designer_->addItem(Q(name));
  const int at = designer_->findText(Q(system_.DefaultDesigner));
  // A stored folder that no longer exists shows item 0, but DefaultDesigner keeps its name:
  // setCurrentIndex does not emit activated, so the handler that stores a choice is not run.
  designer_->setCurrentIndex(system_.DefaultDesigner.IsEmpty() || at < 0 ? 0 : at);
  FillCollections();
}

void TConfigureForm::FillCollections() {
  collection_->clear();
  collection_->addItem(Q(system_.TranslateText("Nothing Selected")));
  // With "Nothing Selected" as designer there is no folder to look in, and the list keeps its
  // first item only. The name below is joined on directly, so SharedSubfolder has to deliver a
  // path that ends with a separator.
  if (designer_->currentIndex() > 0)
    for (const std::string& name : SubFolders(SharedSubfolder(DesignersFolderName) + A(designer_->currentText())))
      collection_->addItem(Q(name));
  const int at = collection_->findText(Q(system_.DefaultCollection));
  collection_->setCurrentIndex(system_.DefaultCollection.IsEmpty() || at < 0 ? 0 : at);
}

// Writes the lengths in the present display unit; runs when the form opens and after each choice
// of a unit. Without a screen the dot radius shows 0.1 inches converted, and the dimension edits
// are left as they are.
void TConfigureForm::FillLengths() {
  DrawingData& d = *CurrentDrawing();
  AbstractGraphics* screen = AbstractGraphics::Screen();
  ShowLength(dotWidth_, system_, screen ? screen->dotWidth : 0.1);
  // A count, not a length, so it goes through no unit conversion.
  xarcPieces_->setText(Q(std::to_string(CurveSteps())));
  const double sizes[] = {d.markerArea.height, d.markerArea.stepX, d.markerArea.stepY, d.markerArea.baseX,
                          d.markerArea.baseY};
  for (std::size_t i = 0; i < 5; ++i) ShowLength(markerSizes_[i], system_, sizes[i]);
  ShowLength(fabricWidth_, system_, d.boltWidth);
  if (screen) {
    ShowLength(dims_[0], system_, screen->dimTextSize);
    ShowLength(dims_[1], system_, screen->dimArrowSize);
    ShowLength(dims_[2], system_, screen->dimLineOffset);
  }
}

void TConfigureForm::ShowColour() {
  DrawingData& d = *CurrentDrawing();
  // A copy: the swap below is for show and must not reach the drawing.
  ColorType c = d.currentColor;
  if (c.UseLayer()) {
    c = d.Layer(d.currentLayer).color;
    AbstractGraphics* screen = AbstractGraphics::Screen();
    const bool white = screen ? screen->whiteBackground : true;
    auto same = [&c](const char* name) {
      const ColorType o(name);
      return c.red == o.red && c.green == o.green && c.blue == o.blue;
    };
    // Applies to layer colours only. White on a white background is shown as black, and black on a
    // background that is not white as white; a colour set explicitly is shown as it is.
    if (white && same("WHITE")) c = ColorType("BLACK");
    else if (!white && same("BLACK")) c = ColorType("WHITE");
  }
  QPalette palette = colorPanel_->palette();
  palette.setColor(QPalette::Button, QColor(c.red, c.green, c.blue));
  palette.setColor(QPalette::Window, QColor(c.red, c.green, c.blue));
  // The text takes the complement to stand out: on (200, 30, 0) it is (55, 225, 255).
  palette.setColor(QPalette::ButtonText, QColor(255 - c.red, 255 - c.green, 255 - c.blue));
  colorPanel_->setPalette(palette);
}

void TConfigureForm::ColorPanelClick() {
  DrawingData& d = *CurrentDrawing();
  // When the user cancels, the colour dialog answers the colour it was given, so the result can be
  // stored without a check.
  d.currentColor = DialogIfc().AskColor(d.currentColor, true);
  ShowColour();
  system_.UpdateStatusBar(true);
}

void TConfigureForm::DxfChoice(int mode) {
  // The units per inch for modes 0 to 2. Mode 3 has no entry and keeps the scale in force:
  // choosing "Mm" sets 25.4, and "Other" after it starts from 25.4.
  static const double scales[] = {1.0, 2.54, 25.4};
  system_.DxfMode = mode;
  if (mode == 3) {
    SetText(dxfScale_, system_.DxfScale);
    dxfScale_->setEnabled(true);
  } else {
    system_.DxfScale = scales[mode];
    dxfScale_->setEnabled(false);
  }
}

void TConfigureForm::SetAdvanced(bool on) {
  // Goes through the children at all depths, so a control joins the advanced set by its tag alone.
  // No other child may carry the tag 1 for a different purpose.
  for (QWidget* w : findChildren<QWidget*>())
    if (w->property("tag").toInt() == 1) w->setVisible(on);
  pages_->setTabVisible(pages_->indexOf(backgroundPage_), on);
  dxfGroup_->setVisible(on);
  for (QWidget* page : {hotKeyPage_, iconPage_, statusPage_}) pages_->setTabVisible(pages_->indexOf(page), on);
  basic_->setVisible(on);
  advanced_->setVisible(!on);
  // The digitizer page depends on the device, not on the layout chosen.
  pages_->setTabVisible(pages_->indexOf(digitizerPage_), system_.IsDigitizerPresent());
  pageGrid_->setVisible(true);
  yardage_->setVisible(true);
  // Remembered so that the form opens in the same layout the next time.
  system_.ShowAdvanceConfiguration = on;
}

// ---- hot keys

bool TConfigureForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == hotKeys_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Other flags, such as the one of the number pad, are dropped so that they do not become part
    // of the shortcut.
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Delete and the function keys are named because they can come with a text; by the empty-text
    // test alone they might be taken for characters. Arrow keys have no text and so count as hot
    // keys as well.
    const bool noCharacter = key->text().isEmpty() || key->key() == Qt::Key_Delete ||
                             (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F12);
    QKeySequence captured;
    // A plain character stays out of captured: "a" alone changes nothing, while Ctrl+A is
    // captured.
    if (mods != Qt::NoModifier || noCharacter) captured = QKeySequence(QKeyCombination(mods, Qt::Key(key->key())));
    const QString text = key->text();
    HotKeyPress(captured, text.isEmpty() ? QChar() : text.front());
    // The key is used up here, so the list neither moves its selection nor searches by letter
    // while keys are being assigned.
    return true;
  }
  if (event->type() == QEvent::MouseButtonDblClick)
    for (ButtonListType& row : rows_)
      if (watched == row.Macro) {
        QFileDialog dialog(this, QString(), QString(), "Macro File (*.mac);;All Files (*)");
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
          row.Macro->setText(dialog.selectedFiles().front());
        return true;
      }
  return QDialog::eventFilter(watched, event);
}

void TConfigureForm::HotKeyPress(const QKeySequence& captured, QChar character) {
  QListWidgetItem* selected = hotKeys_->currentItem();
  if (!selected) return;
  if (captured.isEmpty()) {
    // A space without a modifier takes the key off the selected line; other plain characters are
    // ignored.
    if (character == QChar(' ')) selected->setText(NamePart(selected->text(), separator_));
    return;
  }
  // Written by the same function as in FillHotKeys, so that equal keys have equal texts and the
  // comparison below finds them.
  const QString key = Q(ShortCutToText(ShortCutOfKeySequence(captured)));
  if (key.isEmpty()) return;
  // A key may stand on one line only. If Ctrl+O is on line A and is pressed on line B, A loses it
  // here before B receives it. The menus do not change until ApplyHotKeys.
  for (int i = 0; i < hotKeys_->count(); ++i) {
    QListWidgetItem* item = hotKeys_->item(i);
    if (KeyPart(item->text(), separator_) == key) item->setText(NamePart(item->text(), separator_));
  }
  selected->setText(NamePart(selected->text(), separator_) + separator_ + key);
}

void TConfigureForm::ApplyHotKeys() {
  for (int i = 0; i < hotKeys_->count(); ++i) {
    const QString line = hotKeys_->item(i)->text();
    // Lines without a key are sent too, with an empty key text, so that a key removed in the list
    // is removed from its menu item.
    system_.SetShortCut(A(NamePart(line, separator_)), A(KeyPart(line, separator_)));
  }
}

// ---- icon bar

void TConfigureForm::InsertEntry(std::unique_ptr<ButtonConfigType> entry) {
  // Keeps entries_ sorted by putting the new entry before the first one whose order is not
  // smaller. Into orders 1, 3, 3 a further 3 goes to position 1, ahead of its equals; MoveEntry
  // counts on that.
  auto at = std::find_if(entries_.begin(), entries_.end(),
                         [&entry](const auto& e) { return e->SortOrder >= entry->SortOrder; });
  entries_.insert(at, std::move(entry));
}

void TConfigureForm::BuildEntries() {
  entries_.clear();
  buttonsFromEditor_ = 0;
  for (auto& owned : system_.Window().layout.buttons) {
    ToolButton& b = *owned;
    if (!b.InList(fMainIcon)) continue;
    auto entry = std::make_unique<ButtonConfigType>();
    entry->GlyphFile = b.GlyphFile;
    if (QWidget* window = parentWidget())
      if (auto* shown = window->findChild<TPatButton*>(Q(b.Name)); shown && &shown->Model() == &b)
        entry->Glyph = shown->Glyph();
    // Entries hold the display name, because that is what the row combos list. A command that is
    // not known leaves the name empty.
    if (TFunction* command = system_.FindCommand(b.Command)) entry->Command = command->DisplayName();
    entry->Macro = b.Macro;
    entry->Visible = !b.Hide;
    entry->Button = &b;
    entry->SortOrder = b.SortOrder;
    InsertEntry(std::move(entry));
    ++buttonsFromEditor_;
  }
}

void TConfigureForm::ShowRows(int first) {
  for (int i = 0; i < RowCount; ++i) {
    ButtonListType& row = rows_[static_cast<std::size_t>(i)];
    const std::size_t n = static_cast<std::size_t>(first + i);
    // Rows past the end of the list get no entry; they are emptied and disabled below, and
    // SaveRows skips them.
    ButtonConfigType* entry = first >= 0 && n < entries_.size() ? entries_[n].get() : nullptr;
    row.Entry = entry;
    for (QWidget* w : std::initializer_list<QWidget*>{row.Image, row.Command, row.Macro, row.Visible, row.Up, row.Down})
      w->setEnabled(entry != nullptr);
    if (!entry) {
      row.GlyphFile = AnsiString();
      row.Button = nullptr;
      row.Image->setIcon(QIcon());
      row.Command->setCurrentIndex(-1);
      row.Command->setEditText(QString());
      row.Macro->clear();
      row.Visible->setChecked(false);
      continue;
    }
    row.GlyphFile = entry->GlyphFile;
    row.Button = entry->Button;
    QPixmap picture = entry->Glyph;
    if (picture.isNull()) TPatButton::LoadGlyph(entry->GlyphFile, picture);
    row.Image->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    // Without a picture the row names its command.
    row.Image->setText(picture.isNull() ? Q(entry->Command.SubString(1, 3)) : QString());
    int match = -1;
    const QString wanted = Q(entry->Command).toUpper();
    // The comparison ignores case and the first match wins. A command that is not in the list
    // stays as free text, which the editable combo allows.
    for (int k = 0; k < row.Command->count() && match < 0; ++k)
      if (row.Command->itemText(k).toUpper() == wanted) match = k;
    row.Command->setCurrentIndex(match);
    row.Command->setEditText(match < 0 ? Q(entry->Command) : row.Command->itemText(match));
    row.Macro->setText(Q(entry->Macro));
    row.Visible->setChecked(entry->Visible);
  }
}

// Copies what the rows show back into their entries. Until then an edit exists only in the
// widgets, so this has to run before the rows are loaded with other entries or the list is
// rearranged.
void TConfigureForm::SaveRows() {
  for (ButtonListType& row : rows_) {
    if (!row.Entry) continue;
    row.Entry->GlyphFile = row.GlyphFile;
    row.Entry->Command = A(row.Command->currentText());
    row.Entry->Macro = A(row.Macro->text());
    row.Entry->Visible = row.Visible->isChecked();
    row.Entry->Button = row.Button;
  }
}

void TConfigureForm::ScrollTo(int position) {
  // The rows still point to the entries of the old position here, so each edit lands in its own
  // entry before ShowRows changes the pointers.
  SaveRows();
  ShowRows(position);
}

void TConfigureForm::AddButtonClick() {
  SaveRows();
  auto entry = std::make_unique<ButtonConfigType>();
  // One less than the first order puts the new entry at the top: with a first order of 0 it gets
  // -1. Its Button stays null, the mark of an entry for which ApplyIconBar has yet to make a
  // button.
  entry->SortOrder = entries_.empty() ? 0 : entries_.front()->SortOrder - 1;
  InsertEntry(std::move(entry));
  scroll_->setMaximum(scroll_->maximum() + 1);
  ShowRows(scroll_->value());
}

void TConfigureForm::MoveEntry(int row, bool up) {
  SaveRows();
  const int index = scroll_->value() + row;
  const int other = up ? index - 1 : index + 1;
  if (index < 0 || other < 0 || static_cast<std::size_t>(index) >= entries_.size() ||
      static_cast<std::size_t>(other) >= entries_.size())
    return;
  // The two neighbours trade their orders and are then sorted in again. With A at 1 and B at 2,
  // moving B up gives A 2 and B 1, and the list becomes B, A.
  std::swap(entries_[static_cast<std::size_t>(index)]->SortOrder, entries_[static_cast<std::size_t>(other)]->SortOrder);
  std::unique_ptr<ButtonConfigType> a = std::move(entries_[static_cast<std::size_t>(std::max(index, other))]);
  std::unique_ptr<ButtonConfigType> b = std::move(entries_[static_cast<std::size_t>(std::min(index, other))]);
  // The higher index goes first, since erasing the lower one would shift it.
  entries_.erase(entries_.begin() + std::max(index, other));
  entries_.erase(entries_.begin() + std::min(index, other));
  InsertEntry(std::move(b));
  // The entry that stood lower in the list is inserted last. If the two have the same order,
  // trading changes nothing, but the last one inserted goes in front and they still change places.
  InsertEntry(std::move(a));
  ShowRows(scroll_->value());
}

bool TConfigureForm::CanDeleteRow(int row) const {
  if (row < 0 || row >= RowCount) return false;
  const ButtonConfigType* entry = rows_[static_cast<std::size_t>(row)].Entry;
  // An entry without a button was added in this form and has not been applied; it can go as well
  // as a button the user made earlier.
  return entry && (!entry->Button || IsUserButton(*entry->Button));
}

void TConfigureForm::DeleteRow(int row) {
  if (!CanDeleteRow(row)) return;
  SaveRows();
  const ButtonConfigType* entry = rows_[static_cast<std::size_t>(row)].Entry;
  entries_.erase(std::find_if(entries_.begin(), entries_.end(), [entry](const auto& e) { return e.get() == entry; }));
  scroll_->setMaximum(std::max(0, scroll_->maximum() - 1));
  ShowRows(scroll_->value());
}

// Takes every user-added main-icon button off the window, the main icon list and the settings.
void TConfigureForm::RemoveUserButtons() {
  MainWindowLayout& layout = system_.Window().layout;
  IconListType* icons = system_.GetIconList(fMainIcon);
  for (auto it = layout.buttons.begin(); it != layout.buttons.end();) {
    ToolButton* b = it->get();
    if (!b->InList(fMainIcon) || !IsUserButton(*b)) {
      ++it;
      continue;
    }
    const AnsiString key = "Button_" + b->Name;
    // One button has several settings that share its key: for "TestButton0" these are
    // "Button_TestButton0", "Button_TestButton0Hide" and so on. One left behind would outlive its
    // button.
    for (const char* suffix : {"", "Hide", "Command", "Macro", "Picture", "Default"})
      system_.Settings().DeleteKey(key + suffix);
    if (icons)
      std::erase_if(icons->buttons, [b](const std::unique_ptr<AbstractIcon>& icon) {
        auto* imp = dynamic_cast<IconImp*>(icon.get());
        return imp && &imp->Button() == b;
      });
    for (auto& entry : entries_)
      if (entry->Button == b) entry->Button = nullptr;
    for (ButtonListType& row : rows_)
      if (row.Button == b) row.Button = nullptr;
    // The listener is told while the button still exists, because it receives a reference to it.
    if (layout.buttonRemoved) layout.buttonRemoved(*b);
    it = layout.buttons.erase(it);
    scroll_->setMaximum(std::max(0, scroll_->maximum() - 1));
  }
}

void TConfigureForm::DefaultsButtonClick() {
  // From here on the editor's own buttons are changed, without waiting for OK; hence the question.
  if (!DialogIfc().AskYesNo("Reset icons to default values?")) return;
  std::erase_if(entries_, [](const auto& e) { return !e->Button || IsUserButton(*e->Button); });
  RemoveUserButtons();
  for (auto& owned : system_.Window().layout.buttons) {
    ToolButton& b = *owned;
    if (!b.InList(fMainIcon)) continue;
    // The default command is the button's name without its last 6 characters: "ZoomButton" has 10,
    // so "Zoom" is left. The max gives a shorter name an empty command.
    b.Command = b.Name.SubString(1, std::max(0, b.Name.Length() - 6));
    b.GlyphFile = AnsiString();
    b.Macro = AnsiString();
    b.Hide = b.DefaultHide;
    b.SortOrder = b.DefaultSortOrder;
  }
  BuildEntries();
  scroll_->setMaximum(std::max(0, buttonsFromEditor_ - RowCount));
  scroll_->setValue(0);
  ShowRows(0);
}

void TConfigureForm::ApplyIconBar() {
  SaveRows();
  // The user's buttons are all taken away and made again from the entries, so one deleted in the
  // form simply does not come back. Rows must be saved first, as the entries are the only source
  // from here on.
  RemoveUserButtons();
  MainWindowLayout& layout = system_.Window().layout;
  IconListType* icons = system_.GetIconList(fMainIcon);
  for (auto& owned : entries_) {
    ButtonConfigType& entry = *owned;
    const bool made = !entry.Button;
    if (made) {
      AnsiString name;
      // Takes the lowest free number. As the old user buttons are gone, two entries without a
      // button become TestButton0 and TestButton1 in list order, whatever they were called before.
      for (int n = 0;; ++n) {
        name = "TestButton" + AnsiString(std::to_string(n));
        if (!layout.FindButton(name)) break;
      }
      ToolButton& b = layout.AddButton(name);
      // Sets the bit of the main icon bar in the button's list mask without touching the others.
      b.List |= 1u << fMainIcon;
      b.Width = layout.rectButtonWidth;
      b.Height = layout.rectButtonHeight;
      if (icons) icons->buttons.push_back(std::make_unique<IconImp>(b));
      entry.Button = &b;
    }
    ToolButton& b = *entry.Button;
    // A macro has precedence: when both are filled in, the command is dropped and the macro also
    // becomes the hint.
    if (!entry.Macro.IsEmpty()) {
      b.Macro = entry.Macro;
      b.Command = AnsiString();
      b.Hint = entry.Macro;
    } else if (!entry.Command.IsEmpty()) {
      b.Macro = AnsiString();
      TFunction* found = nullptr;
      // The entry holds a display name, while the button needs the command's Name. Translated
      // names are compared first; the second pass takes the plain Name, but only of commands that
      // have no translated one. A text that fits neither is kept as typed.
      for (TFunction* command : system_.CommandTable)
        if (command->NameLang == entry.Command) found = command;
      if (!found)
        for (TFunction* command : system_.CommandTable)
          if (command->NameLang.IsEmpty() && command->Name == entry.Command) found = command;
      b.Command = found ? found->Name : entry.Command;
      b.Hint = found ? found->DisplayName() : entry.Command;
    } else {
      b.Command = "X";
    }
    if (!entry.GlyphFile.IsEmpty()) SetGlyphFile(layout, b, entry.GlyphFile);
    b.Hide = !entry.Visible;
    b.SortOrder = entry.SortOrder;
    // Announced only now, so that a listener sees the button with its command, picture and order
    // already set.
    if (made && layout.buttonAdded) layout.buttonAdded(b);
  }
  system_.LayoutIconPane();
}

// ---- applying

void TConfigureForm::ApplyBackground() {
  DrawingData& d = *CurrentDrawing();
  WindowModel& window = system_.Window();
  // The old picture is let go in both cases, before a new one is followed or the name is emptied.
  window.background.Release();
  // isHidden tells whether the preview itself was hidden. isVisible would not do: it is false as
  // well while another page of the form is in front.
  if (!preview_->isHidden() && !backgroundFile_.IsEmpty()) {
    d.backgroundStretched = stretch_->isChecked() ? 1 : 0;
    d.backgroundName = backgroundFile_;
    window.background.Follow(backgroundFile_.str());
  } else {
    d.backgroundName = AnsiString();
  }
}

void TConfigureForm::ApplyStatusPanels() {
  MainWindowLayout& layout = system_.Window().layout;
  for (int i = 0; i < statusList_->count(); ++i) {
    QListWidgetItem* item = statusList_->item(i);
    const std::string name = QStringToAnsi(item->data(Qt::UserRole).toString());
    StatusPanelModel* panel = layout.FindPanel(name);
    if (!panel) continue;
    panel->visible = item->checkState() == Qt::Checked;
    if (name.size() < 5) continue;
    // A splitter belongs to a panel by name: "SnapPanel" less 5 characters plus "Split" gives
    // "SnapSplit". The length test above keeps the subtraction from going below zero, which an
    // unsigned size would turn into a huge number.
    if (SplitterModel* split = layout.FindSplitter(name.substr(0, name.size() - 5) + "Split"))
      split->visible = panel->visible;
  }
}

void TConfigureForm::ApplyTablet() {
  // Without a tablet its page is hidden, and its values are left alone.
  if (!system_.IsDigitizerPresent()) return;
  system_.SetDigitizerRotation(Number(tablet_[1]));
  system_.SetDigitizerOriginX(Number(tablet_[2]));
  system_.SetDigitizerOriginY(Number(tablet_[3]));
}

void TConfigureForm::ApplyAll() {
  system_.SetBusyCursor();
  ApplyHotKeys();
  if (defaults_) {
    // The check box writes to the drawing only, so for the defaults its state is passed to the
    // system here. The key file is written after ApplyHotKeys and thus contains the edited keys.
    system_.ShowVertices = vertices_->isChecked();
    system_.SaveHotKeys(HotKeysFileName());
  }
  DrawingData& d = *CurrentDrawing();
  double* sizes[] = {&d.markerArea.height, &d.markerArea.stepX, &d.markerArea.stepY, &d.markerArea.baseX,
                     &d.markerArea.baseY};
  for (std::size_t i = 0; i < 5; ++i) {
    if (Untouched(markerSizes_[i])) continue;  // shown rounded: the size keeps its value
    const double v = system_.ToInternalUnits(Number(markerSizes_[i]), 0);
    // Zero and negative sizes are not taken over; the drawing keeps the size it had.
    if (v > 0) *sizes[i] = v;
  }
  AnsiString* texts[] = {&d.markerArea.styleName, &d.markerArea.fabricName, &d.markerArea.notes[0],
                         &d.markerArea.notes[1], &d.markerArea.notes[2]};
  for (std::size_t i = 0; i < 5; ++i) *texts[i] = A(markerTexts_[i]->text());
  ApplyIconBar();
  ApplyBackground();
  ApplyStatusPanels();
  ApplyTablet();
  system_.SetNormalCursor();
}

void TConfigureForm::OkButtonClick() {
  ApplyAll();
  // For the running editor the work ends here. For the defaults, the values now in force are
  // stored, and afterwards the editor gets its earlier options back, so that changing defaults
  // does not alter the open drawing's options for good.
  if (!defaults_) return;
  system_.SaveSettings();
  system_.WriteConfiguration(AnsiString());
  // The editor writes the secondary settings again when it ends (SaveSettings): those of the
  // restore point keep what was just stored, not what the editor had before.
  OptionsType stored;
  system_.GetOptions(stored);
  OptionsType restored = snapshot_;
  restored.DxfScale = stored.DxfScale;
  restored.DxfMode = stored.DxfMode;
  restored.ShowDxfOnLoad = stored.ShowDxfOnLoad;
  restored.ShowStartForm = stored.ShowStartForm;
  restored.StartFormOption = stored.StartFormOption;
  system_.SetOptions(restored);
  system_.UpdateStatusBar(true);
  system_.Redraw();
}

bool TConfigureForm::NumbersAccepted() {
  std::vector<QLineEdit*> edits{fabricWidth_, gridScale_, undoHistory_, fileHistory_, dotWidth_,
                                xarcPieces_,  notchScale_, dxfScale_};
  edits.insert(edits.end(), dims_.begin(), dims_.end());
  edits.insert(edits.end(), markerSizes_.begin(), markerSizes_.end());
  edits.insert(edits.end(), tablet_.begin(), tablet_.end());
  // Stops at the first edit with a bad number, brings it into view and answers false, so the user
  // deals with one at a time. An untouched edit passes, as its text came from the form.
  for (QLineEdit* edit : edits) {
    double typed = 0;
    // A disabled edit (the DXF scale of a fixed unit) is not the user's to mend.
    if (!edit || !edit->isEnabled() || Untouched(edit) || FormLength(edit->text(), typed)) continue;
    // The edit is shown: its page (and the advanced settings, when it is one of them).
    for (int i = 0; i < pages_->count(); ++i) {
      if (!pages_->widget(i)->isAncestorOf(edit)) continue;
      // A page hidden in the basic layout cannot be opened, so the advanced layout is switched on
      // first.
      if (!pages_->isTabVisible(i)) SetAdvanced(true);
      pages_->setCurrentIndex(i);
    }
    // Asked after the page was changed: an edit still not visible then is one of the advanced
    // controls on a page that was open to both layouts.
    if (!edit->isVisibleTo(this)) SetAdvanced(true);
    AcceptNumber(edit, FormLength);
    return false;
  }
  return true;
}

void TConfigureForm::ApplyNowClick() {
  ApplyHotKeys();
  system_.SetBusyCursor();
  // Moves the restore point: a Cancel after "Apply Now" goes back to the options in force at this
  // moment, with the live changes made so far, and not to those from the opening of the form.
  system_.GetOptions(snapshot_);
  ApplyAll();
  system_.SetNormalCursor();
}

void TConfigureForm::reject() { done(ModalCancel); }

void TConfigureForm::done(int result) {
  // Each way out passes through here, the close box and Escape by way of reject. Everything but
  // Accepted puts the snapshot back and redraws, since the live handlers may already have changed
  // the editor.
  if (result != QDialog::Accepted) {
    system_.SetBusyCursor();
    system_.SetOptions(snapshot_);
    system_.UpdateStatusBar(true);
    system_.Redraw();
    system_.SetNormalCursor();
  }
  // Done for both outcomes, and only once the options are settled, because Cancel may just have
  // brought the earlier ones back.
  system_.UpdateDefaultFolder();
  QDialog::done(result);
}

bool DialogImp::ShowConfigure(bool defaults) {
  TConfigureForm form(mainWindow, defaults);
  // The answer is true when the form was cancelled, not when it was accepted.
  return ExecModal(form) != QDialog::Accepted;
}
