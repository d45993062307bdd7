/*
 * Runs a dialog that picks a file to open or names one to save, with tabs, an optional folder
 * tree, a file list and a preview of picture, note and documents. The constructor builds the
 * widgets, tabs and type list, and the first show enters the starting folder. EnterFolder is the
 * one place where current_ changes, and it then brings the tree, preview, list and location box
 * into line. Both list views number their rows as entries_ does, so a row number is an index into
 * it. OpenClick, OpenTypedPath and SaveClick return true once result_ and the record's folder are
 * set, and that true lets the form accept. Closing by either way passes through done, which writes
 * the view settings back.
 */
#include "shell/filedialogform.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStringListModel>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <exception>

#include "core/saving.h"
#include "foundation/datafolders.h"
#include "foundation/files.h"
#include "foundation/mmt.h"
#include "foundation/walkers.h"
#include "model/dialogabs.h"
#include "model/systemabs.h"
#include "shell/dialogimp.h"

namespace {

// Q turns the core's ANSI text into Qt text and A turns it back. Text from a widget has to pass
// through one of them before it is compared with text from the core.
QString Q(const AnsiString& text) { return AnsiToQString(text.str()); }
AnsiString A(const QString& text) { return AnsiString(QStringToAnsi(text)); }

// Without a system object the text comes back as it is, so captions still appear, untranslated.
AnsiString Translated(const AnsiString& text) { return TheSystem ? TheSystem->TranslateText(text) : text; }

// Makes a child widget that its parent owns and deletes. The object name is set in each case,
// while a null class name leaves the widget without a VCL class.
template <class W>
W* Control(QWidget* parent, const char* name, const char* vclClass) {
  auto* widget = new W(parent);
  widget->setObjectName(name);
  if (vclClass) SetVclClass(widget, vclClass);
  return widget;
}

// A folder holds entries when it exists and is not empty.
bool HoldsEntries(const AnsiString& folder) { return FolderExists(folder) && !FolderIsEmpty(folder); }

// The loop stops at one character, so the root keeps its slash: "/a//" gives "/a" and "///" gives
// "/". Empty text stays empty.
AnsiString WithoutTrailingSlash(const AnsiString& path) {
  std::string s = path.str();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return AnsiString(s);
}

// The split of "(.*)/(.+)": the last "/" that has a character after it; npos when none.
std::size_t SplitSlash(const std::string& s) {
  // Without this guard the start position below would wrap round for a single character, and "/"
  // would be split although nothing follows it.
  if (s.size() < 2) return std::string::npos;
  // Starting at the last character but one skips a slash at the very end: "/a/b/" splits at index
  // 2 and leaves "b/" as the last part.
  return s.find_last_of('/', s.size() - 2);
}

// The 12 icons of the list: the kinds' pages (0..10) and the folder (11).
const std::array<QIcon, 12>& Icons() {
  // Painted on the first call and then kept. It can't be a plain global, because a QPixmap needs
  // the running application object.
  static const std::array<QIcon, 12> icons = [] {
    // The order must match the list in IconIndex, whose result is used as an index here. There are
    // 11 labels and colours for pages 0 to 10; index 11 takes the folder branch and reads neither
    // table.
    static const char* const labels[] = {"BAK", "DXF", "GRD", "KEY", "HPGL", "MIF", "LIB", "MMT", "MTB", "PAT", "MAC"};
    static const QColor colours[] = {Qt::gray,          QColor(0, 120, 200), QColor(0, 150, 80), QColor(150, 90, 0),
                                     QColor(120, 0, 160), QColor(200, 60, 0), QColor(90, 90, 160), QColor(0, 130, 130),
                                     QColor(0, 100, 100), QColor(180, 0, 40), QColor(60, 60, 60)};
    std::array<QIcon, 12> out;
    for (int i = 0; i < 12; ++i) {
      QPixmap pixmap(32, 32);
      pixmap.fill(Qt::transparent);
      QPainter p(&pixmap);
      if (i == 11) {
        p.setPen(QColor(150, 110, 20));
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(2, 6, 12, 6);
        p.drawRect(2, 9, 27, 19);
      } else {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(5, 1, 21, 29);
        p.fillRect(6, 18, 20, 10, colours[i]);
        QFont font = p.font();
        font.setPixelSize(8);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(5, 18, 22, 10), Qt::AlignCenter, labels[i]);
      }
      p.end();
      out[static_cast<std::size_t>(i)] = QIcon(pixmap);
    }
    return out;
  }();
  return icons;
}

}  // namespace

// ---- construction

TFileDialogForm::TFileDialogForm(QWidget* owner, const AnsiString& noteText, const AnsiString& fileName,
                                 PatDirType& folder, bool openMode)
    : QDialog(owner), record_(&folder), openMode_(openMode), noteText_(noteText), fileName_(fileName) {
  setObjectName("FileDialogForm");
  SetVclClass(this, "TFileDialogForm");
  setModal(true);
  setWindowTitle("Select a pattern to open");
  collectionsText_ = Translated(CollectionsFolderName);
  sharedText_ = Translated(SharedFilesFolderName);
  loginName_ = UserNameFromEnvironment();
  // Without a login name the personal tab takes the home label.
  if (loginName_.IsEmpty()) loginName_ = Translated("[Home]");
  sharedDesigners_ = folder.collectionsRoot;
  sharedFolder_ = SharedSubfolder(folder.name);
  personalFolder_ = PersonalSubfolder(folder.name);
  personalDesigners_ = PersonalSubfolder(DesignersFolderName);
  // The kind's two folders are made before BuildTabs looks into them. A failure for one doesn't
  // stop the other from being tried.
  for (const AnsiString& f : {sharedFolder_, personalFolder_}) {
    try {
      EnsureFolder(f);
    } catch (const std::exception&) {
      // A folder that cannot be made is simply not there to browse.
    }
  }
  // The widgets must exist before the steps below, which set the view, the mode, the tabs and the
  // types on them.
  BuildControls();

  // 1. The view style from the core's file display setting.
  const int display = TheSystem ? TheSystem->FileDisplayIconType : -1;
  // A setting outside 0..3, or the -1 used without a system, falls back to style 0, Large Icon. No
  // folder is current yet, so this sets up the views without reading a disk folder.
  SetViewStyle(display >= 0 && display <= 3 ? display : 0);
  // 2, 3. The mode.
  if (openMode_) {
    save_->hide();
    open_->setDefault(true);
    note_->setReadOnly(true);
    setWindowTitle(Q(Translated(folder.openCaption)));
    if (folder.kinds.size() < 2) {
      typeList_->hide();
      typeLabel_->hide();
    }
  } else {
    open_->hide();
    save_->setDefault(true);
    setWindowTitle(Q(Translated(folder.saveCaption)));
    // "NONAME.PAT" stands for a file without a name yet, so the name box stays empty and Save
    // stays disabled until a name is given.
    if (fileName_ != "NONAME.PAT") nameBox_->setText(Q(ExtractNamePart(fileName_)));
    // The save prompt some callers give in place of a note is a hint: it is never saved as one.
    if (noteText_ == "Enter a file to save") {
      note_->setPlaceholderText(Q(Translated(noteText_)));
      noteText_ = AnsiString();
    }
  }
  // 4. The tabs.
  BuildTabs();
  // 5. The type list.
  {
    // The first item added makes the combo box change its index. Unblocked, that would run
    // TypeChange before the form is shown and give the name just put in the box the first kind's
    // extension.
    const QSignalBlocker block(typeList_);
    for (const PatExtType& kind : folder.kinds)
      typeList_->addItem(Q(Translated(kind.caption) + " (*." + kind.extension + ")"));
    typeList_->setCurrentIndex(typeList_->count() > 0 ? 0 : -1);
  }
  // Sets the first state of the Save button too. An empty name box has sent no change signal, so
  // without this call Save would start enabled.
  RefreshSuggestions();
  // The timer runs in open mode only, because a slide's text replaces the note, and in save mode
  // the note is the user's own to edit.
  if (openMode_) slideTimer_->start();
  base_.Created();
}

TFileDialogForm::~TFileDialogForm() {
  if (slideTimer_) slideTimer_->stop();
}

void TFileDialogForm::BuildControls() {
  auto* top = new QVBoxLayout(this);
  tabs_ = Control<QTabBar>(this, "Tabs", "TTabControl");
  tabs_->setExpanding(false);
  top->addWidget(tabs_);

  auto* bar = new QHBoxLayout();
  back_button_ = Control<QPushButton>(this, "BackButton", "TButton");
  back_button_->setText("Back");
  up_ = Control<QPushButton>(this, "UpButton", "TButton");
  up_->setText("Directory Up");
  newDirectory_ = Control<QPushButton>(this, "NewDirectory", "TButton");
  newDirectory_->setText("New Folder");
  newDirectory_->setToolTip("Create Folder");
  pathBox_ = Control<QLineEdit>(this, "PathBox", "TEdit");
  pathBox_->setToolTip("Type a folder or a file and press Enter");
  viewCombo_ = Control<QComboBox>(this, "ViewCombo", "TComboBox");
  viewCombo_->addItems({"Large Icon", "Small Icon", "List", "Details"});
  explorerCheck_ = Control<QCheckBox>(this, "ExplorerCheck", "TCheckBox");
  explorerCheck_->setText("Show Explorer tree");
  reveal_ = Control<QPushButton>(this, "RevealButton", "TButton");
  reveal_->setText("Reveal in Explorer");
  bar->addWidget(back_button_);
  bar->addWidget(up_);
  bar->addWidget(newDirectory_);
  bar->addWidget(pathBox_, 1);
  bar->addWidget(viewCombo_);
  bar->addWidget(explorerCheck_);
  bar->addWidget(reveal_);
  top->addLayout(bar);

  splitter_ = Control<QSplitter>(this, "Splitter", nullptr);
  tree_ = Control<QTreeView>(splitter_, "ExplorerTree", nullptr);
  tree_->setHeaderHidden(true);
  auto* listPane = new QWidget(splitter_);
  auto* listLayout = new QVBoxLayout(listPane);
  listLayout->setContentsMargins(0, 0, 0, 0);
  list_ = Control<QListWidget>(listPane, "FileList", nullptr);
  list_->setUniformItemSizes(true);
  list_->setMovement(QListView::Static);
  list_->setResizeMode(QListView::Adjust);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  details_ = Control<QTreeWidget>(listPane, "FileDetails", nullptr);
  details_->setColumnCount(3);
  details_->setHeaderLabels({"Name", "Date", "Size"});
  details_->setRootIsDecorated(false);
  details_->setUniformRowHeights(true);
  details_->setContextMenuPolicy(Qt::CustomContextMenu);
  listLayout->addWidget(list_);
  listLayout->addWidget(details_);
  auto* side = new QWidget(splitter_);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  auto* frame = Control<QFrame>(side, "PictureFrame", nullptr);
  frame->setFrameShape(QFrame::StyledPanel);
  pictureFrame_ = frame;
  pictureFrame_->setFixedSize(PictureBox, PictureBox);
  picture_ = Control<QLabel>(pictureFrame_, "Picture", nullptr);
  picture_->setScaledContents(true);
  picture_->setGeometry(0, 0, 0, 0);
  pictureFrame_->installEventFilter(this);
  picture_->installEventFilter(this);
  note_ = Control<QPlainTextEdit>(side, "NoteMemo", "TMemo");
  auto* docs = new QHBoxLayout();
  viewPdf_ = Control<QPushButton>(side, "ViewPdf", "TButton");
  viewPdf_->setText("View PDF");
  viewHtml_ = Control<QPushButton>(side, "ViewHtml", "TButton");
  viewHtml_->setText("View HTML");
  viewPdf_->hide();
  viewHtml_->hide();
  docs->addWidget(viewPdf_);
  docs->addWidget(viewHtml_);
  sideLayout->addWidget(pictureFrame_);
  sideLayout->addWidget(note_, 1);
  sideLayout->addLayout(docs);
  splitter_->addWidget(tree_);
  splitter_->addWidget(listPane);
  splitter_->addWidget(side);
  splitter_->setStretchFactor(1, 1);
  top->addWidget(splitter_, 1);

  auto* bottom = new QHBoxLayout();
  auto* nameLabel = Control<QLabel>(this, "NameLabel", "TLabel");
  nameLabel->setText("File name:");
  nameBox_ = Control<QLineEdit>(this, "NameBox", "TEdit");
  suggestions_ = new QStringListModel(this);
  completer_ = new QCompleter(suggestions_, this);
  // RefreshSuggestions has already filtered the model by text found anywhere in a name. The
  // completer's own prefix filter would drop such matches, so it shows the model as it is.
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  nameBox_->setCompleter(completer_);
  nameBox_->installEventFilter(this);
  typeLabel_ = Control<QLabel>(this, "TypeLabel", "TLabel");
  typeLabel_->setText("Type:");
  typeList_ = Control<QComboBox>(this, "TypeList", "TComboBox");
  open_ = Control<QPushButton>(this, "OpenButton", "TButton");
  open_->setText("Open");
  // Open is enabled later by a click on a list row, by text typed in the name box or by a mouse
  // press in it.
  open_->setEnabled(false);
  save_ = Control<QPushButton>(this, "SaveButton", "TButton");
  save_->setText("Save");
  cancel_ = Control<QPushButton>(this, "CancelButton", "TButton");
  cancel_->setText("Cancel");
  bottom->addWidget(nameLabel);
  bottom->addWidget(nameBox_, 2);
  bottom->addWidget(typeLabel_);
  bottom->addWidget(typeList_, 1);
  bottom->addWidget(open_);
  bottom->addWidget(save_);
  bottom->addWidget(cancel_);
  top->addLayout(bottom);

  slideTimer_ = new QTimer(this);
  slideTimer_->setObjectName("SlideTimer");
  slideTimer_->setInterval(SlideInterval);

  // The signals are connected after all widgets are made. Filling viewCombo_ above already changes
  // its index, and SetViewStyle would then have used list_ and details_ before they exist.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int i) { TabChange(i); });
  connect(back_button_, &QPushButton::clicked, this, [this] { BackClick(); });
  connect(up_, &QPushButton::clicked, this, [this] { UpClick(); });
  connect(newDirectory_, &QPushButton::clicked, this, [this] { NewDirectoryClick(); });
  connect(reveal_, &QPushButton::clicked, this, [this] { RevealClick(); });
  connect(viewCombo_, &QComboBox::currentIndexChanged, this, [this](int i) { SetViewStyle(i); });
  connect(explorerCheck_, &QCheckBox::toggled, this, [this](bool on) { ShowExplorer(on); });
  connect(typeList_, &QComboBox::currentIndexChanged, this, [this](int i) { TypeChange(i); });
  // Both views report a plain row number. That works because FillList adds the items in the order
  // of entries_ and neither view is set to sort by itself.
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ListClick(list_->row(item)); });
  connect(list_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { ListDoubleClick(list_->row(item)); });
  connect(details_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item, int) { ListClick(details_->indexOfTopLevelItem(item)); });
  connect(details_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item, int) { ListDoubleClick(details_->indexOfTopLevelItem(item)); });
  auto contextMenu = [this](QWidget* view, const QPoint& at) {
    QMenu menu(this);
    QAction* show = menu.addAction("Show Folder in Explorer");
    if (menu.exec(view->mapToGlobal(at)) == show) RevealClick();
  };
  connect(list_, &QWidget::customContextMenuRequested, this, [this, contextMenu](const QPoint& p) { contextMenu(list_, p); });
  connect(details_, &QWidget::customContextMenuRequested, this,
          [this, contextMenu](const QPoint& p) { contextMenu(details_, p); });
  // textChanged also fires when the program sets the text, so suggestions and the Save button
  // follow either source. textEdited below fires for the user's typing only, so a name set by the
  // program doesn't enable Open.
  connect(nameBox_, &QLineEdit::textChanged, this, [this] { RefreshSuggestions(); });
  // A name typed (not only one clicked in the list) can be opened.
  connect(nameBox_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!text.trimmed().isEmpty()) open_->setEnabled(true);
  });
  pathBox_->installEventFilter(this);
  connect(completer_, qOverload<const QString&>(&QCompleter::activated), this,
          [this](const QString& name) { SuggestionChosen(name); });
  // A false result leaves the form open, as when the chosen entry was a folder that has now been
  // entered or the typed file was not found.
  connect(open_, &QPushButton::clicked, this, [this] {
    if (OpenClick()) accept();
  });
  connect(save_, &QPushButton::clicked, this, [this] {
    if (SaveClick()) accept();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(viewPdf_, &QPushButton::clicked, this,
          [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(Q(pdfPath_))); });
  connect(viewHtml_, &QPushButton::clicked, this,
          [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(Q(htmlPath_))); });
  connect(slideTimer_, &QTimer::timeout, this, [this] { SlideTick(); });
  resize(900, 560);
}

void TFileDialogForm::BuildTabs() {
  // The first tab added becomes current at once. With signals on, TabChange would enter its folder
  // here, before the form is shown.
  const QSignalBlocker block(tabs_);
  PatDirType& r = Record();
  auto add = [this](const AnsiString& caption, const AnsiString& folder) {
    // The caption and the folder are added together, so a tab's index is also the index of its
    // folder in tabFolders_. A tab added by another way would break TabFolder.
    tabs_->addTab(Q(caption));
    tabFolders_.push_back(folder);
  };
  // A record with a collections root browses the designers' folders instead of the kind's own. The
  // personal tab then appears only if its folder holds something, in save mode as well.
  if (!r.collectionsRoot.IsEmpty()) {
    add(collectionsText_, sharedDesigners_);
    if (HoldsEntries(personalDesigners_)) add(loginName_, personalDesigners_);
  } else {
    // The shared tab appears if the system setting asks for it, if the record's label names it, or
    // if its folder holds entries. One of the three is enough.
    const bool shared = (TheSystem && TheSystem->ShowFileGlobalTab) || Translated(r.tabLabel) == sharedText_ ||
                        HoldsEntries(sharedFolder_);
    if (shared) add(sharedText_, sharedFolder_);
    // The last test makes sure there is at least one tab. When opening with both folders empty and
    // no shared tab asked for, the empty personal folder is still added. When saving, the personal
    // tab is there in any case, so that a first file can go into it.
    if (!openMode_ || HoldsEntries(personalFolder_) || !shared) add(loginName_, personalFolder_);
  }
  // The first tab whose caption equals the record's label wins. Without a match the first tab
  // stays selected.
  int selected = 0;
  for (int i = 0; i < tabs_->count(); ++i)
    if (A(tabs_->tabText(i)) == r.tabLabel) {
      selected = i;
      break;
    }
  tabs_->setCurrentIndex(tabs_->count() > 0 ? selected : -1);
}

AnsiString TFileDialogForm::TabFolder(int index) const {
  // A tab bar without a selection gives -1. The empty text returned for it is refused by
  // EnterFolder, so callers need no test of their own.
  if (index < 0 || index >= static_cast<int>(tabFolders_.size())) return AnsiString();
  return tabFolders_[static_cast<std::size_t>(index)];
}

void TFileDialogForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFileDialogForm::FormShow() {
  // Qt sends a show event each time the form appears. Only the first one sets the starting folder,
  // so hiding and showing the form again keeps the folder the user is in.
  if (shown_) return;
  shown_ = true;
  {
    // Setting the box sends no signal when its state stays the same, so the toggle can't be relied
    // on to set up the tree. It is silenced and ShowExplorer is called directly instead.
    const QSignalBlocker block(explorerCheck_);
    explorerCheck_->setChecked(TheSystem && TheSystem->GetShowFilePath());
  }
  ShowExplorer(explorerCheck_->isChecked());
  // The tab's folder is entered first even if the file or the remembered folder lies elsewhere. It
  // then becomes the first step of the Back list.
  EnterFolder(TabFolder(tabs_->currentIndex()));
  if (!fileName_.IsEmpty()) {
    const AnsiString folder = ExtractFolderPart(fileName_);
    if (!folder.IsEmpty()) EnterFolder(folder);
    const PatExtType* kind = Record().FindExtension(ExtractExtension(fileName_));
    const std::string& name = fileName_.str();
    // A dot counts as the start of an extension only after the last slash: "/a.b/rose.pat" gives
    // "/a.b/rose", while "/a.b/rose" stays whole.
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    const AnsiString base =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? AnsiString(name.substr(0, dot)) : fileName_;
    // This must follow EnterFolder, which shows the folder's own preview and would otherwise
    // replace the file's.
    ShowPreview(base, kind ? kind->path : AnsiString());
  } else {
    EnterRememberedFolder();
  }
}

void TFileDialogForm::EnterRememberedFolder() {
  const AnsiString remembered = Record().folder;
  const std::string path = WithoutTrailingSlash(remembered).str();
  // The character after the matching part must be a slash or the end. So "/data/pat" holds
  // "/data/pat/x" but not "/data/pattern". An empty root holds nothing, and an empty remembered
  // path lies in no root.
  auto within = [&path](const AnsiString& folder) {
    const std::string root = WithoutTrailingSlash(folder).str();
    return !root.empty() && path.compare(0, root.size(), root) == 0 &&
           (path.size() == root.size() || path[root.size()] == '/');
  };
  // The tab that shows the folder is the one selected.
  for (int i = 0; i < tabs_->count(); ++i)
    if (within(TabFolder(i))) {
      // With signals on, selecting the tab would run TabChange, which would enter the tab's own
      // folder first and leave an extra step in the Back list.
      const QSignalBlocker block(tabs_);
      tabs_->setCurrentIndex(i);
      EnterFolder(remembered);
      return;
    }
  // The kind's personal folder that no tab shows (an empty one beside the shared tab) is not
  // entered: the selected tab shows its own folder, where the program's files lie.
  if (within(personalFolder_) || within(personalDesigners_)) return;
  EnterFolder(remembered);
}

// ---- folders

bool TFileDialogForm::EnterFolder(const AnsiString& folder) {
  // An empty or unchanged folder is refused and nothing is refreshed. Callers that need the same
  // folder read again call FillList themselves. The comparison is by text, so "/a" and "/a/" count
  // as different folders.
  if (folder.IsEmpty() || folder == current_) return false;
  ClearPicture();
  note_->clear();
  if (!current_.IsEmpty()) back_.push_back(current_);
  // Set after the old folder has gone into back_ and before the calls below, since SyncTree,
  // FillList and ShowLocation take the folder from current_.
  current_ = folder;
  SyncTree();
  ShowFolderPreview(folder);
  FillList();
  ShowLocation();
  return true;
}

void TFileDialogForm::ShowLocation() {
  // The box shows the last part of the path: "/home/files" gives "files". The root has no part
  // after its slash and is shown whole.
  const std::size_t slash = SplitSlash(current_.str());
  pathBox_->setText(Q(slash == std::string::npos ? current_ : AnsiString(current_.str().substr(slash + 1))));
}

void TFileDialogForm::BackClick() {
  if (back_.empty()) return;
  const AnsiString folder = back_.back();
  back_.pop_back();
  // EnterFolder puts the folder being left into back_, and that entry is removed so that Back
  // doesn't swing between two folders. With C current and back_ holding A, B: B is taken, entering
  // it adds C, and dropping C leaves A. A refused move adds nothing, so nothing is dropped.
  if (EnterFolder(folder) && !back_.empty()) back_.pop_back();
}

// The folder above the current one (a folder kept with its trailing "/" is not its own parent).
void TFileDialogForm::UpClick() { EnterFolder(GetDirectoryName(WithoutTrailingSlash(current_))); }

void TFileDialogForm::TabChange(int index) {
  if (index < 0) index = 0;
  EnterFolder(TabFolder(index));
}

void TFileDialogForm::ShowExplorer(bool on) {
  if (on && !treeModel_) {
    // Made on first use: it watches the folders it shows.
    treeModel_ = new QFileSystemModel(this);
    treeModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    treeModel_->setRootPath("/");
    tree_->setModel(treeModel_);
    // The columns after the name, such as size and date, are hidden so the tree shows folder names
    // alone.
    for (int c = 1; c < treeModel_->columnCount(); ++c) tree_->hideColumn(c);
    // The selection model is made by setModel, so the connection has to come after it. Moving to a
    // folder in the tree, by mouse or keys, enters it in the list.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
      const AnsiString path = A(treeModel_->filePath(index));
      if (!path.IsEmpty() && path != current_) EnterFolder(path);
    });
  }
  // The tree is made visible before SyncTree, which does nothing for a hidden tree. While it was
  // hidden the current folder may have changed.
  tree_->setVisible(on);
  if (on) SyncTree();
}

void TFileDialogForm::SyncTree() {
  // isVisibleTo asks whether the tree would show with the form, so it also holds before the form
  // itself is on the screen.
  if (!treeModel_ || !tree_->isVisibleTo(this) || current_.IsEmpty()) return;
  const QModelIndex index = treeModel_->index(Q(WithoutTrailingSlash(current_)));
  if (!index.isValid()) return;
  // Blocked so that following the current folder isn't taken for a choice by the user. The tree
  // gives "/a" where current_ may be "/a/", and the two would look like different folders and
  // cause a second entry.
  const QSignalBlocker block(tree_->selectionModel());
  tree_->setCurrentIndex(index);
  tree_->scrollTo(index);
}

// ---- the list

int TFileDialogForm::IconIndex(const AnsiString& extension) {
  // The extension is expected with its dot, in either case. The position found is the icon's index
  // in Icons, so both lists must keep one order. An unknown extension gives -1, and FillList then
  // adds the item without an icon.
  static const char* const kinds[] = {".BAK", ".DXF", ".GRD", ".KEY", ".HPGL", ".MIF",
                                      ".LIB", ".MMT", ".MTB", ".PAT", ".MAC"};
  const AnsiString upper = extension.UpperCase();
  for (int i = 0; i < 11; ++i)
    if (upper == kinds[i]) return i;
  return -1;
}

// Folders come before files, then the full paths are compared without regard to case. FillList
// reaches the same order through its sort keys, so a change to one has to be made in the other.
bool TFileDialogForm::EntryBefore(const Entry& a, const Entry& b) {
  if (a.folder != b.folder) return a.folder;
  return a.path.UpperCase().str() < b.path.UpperCase().str();
}

// No selection counts as the first type, so the result can be used as an index without a test for
// -1.
int TFileDialogForm::SelectedType() const { return typeList_->currentIndex() < 0 ? 0 : typeList_->currentIndex(); }

void TFileDialogForm::FillList() {
  // Both views are emptied, not just the one in use, so that items from before a change of style
  // don't remain in the other.
  entries_.clear();
  list_->clear();
  details_->clear();
  PatDirType& r = Record();
  const int type = SelectedType();
  // One status read per entry gives its kind, size and time.
  const AnsiString full = FullPathOf(current_);
  // The root already ends in its slash, and adding another would give "//name". Other folders lose
  // any slash at the end and get exactly one.
  const std::string prefix = full.str() == "/" ? full.str() : WithoutTrailingSlash(full).str() + "/";
  EachFileDir each(current_);
  while (each.Next()) {
    Entry e;
    e.name = each.EntryName();
    e.path = AnsiString(prefix + e.name.str());
    struct stat st;
    // stat follows links, so a link to a folder is listed as a folder. If it fails, as for a link
    // whose target is gone, the entry counts as a file with no size or date and still has to pass
    // the type test.
    const bool known = stat(e.path.c_str(), &st) == 0;
    e.folder = known && S_ISDIR(st.st_mode);
    if (!e.folder) {
      const AnsiString extension = ExtractExtension(e.name);
      // Folders skip this test and stay in the list for each type, so the user can go on browsing.
      if (!r.ExtensionAllowed(type, extension)) continue;
      if (!r.tableFilter.IsEmpty()) {
        // A table of the set is listed also when some of its lines cannot be read: taking it
        // names them.
        MmtData table;
        // The set's name is known only from inside the table, so with a filter set each file of an
        // allowed type is loaded while the list is filled. The type test comes first and keeps
        // that to the files that could match.
        LoadTableFile(table, e.path);
        if (table.setName != r.tableFilter) continue;
      }
      e.icon = IconIndex(extension);
      // An empty file, or one whose status could not be read, has a blank size.
      if (known && st.st_size > 0) e.size = AnsiString(std::to_string(static_cast<long long>(st.st_size)));
    } else {
      e.icon = FolderIcon;
    }
    struct tm local;
    char date[64];
    if (known && localtime_r(&st.st_mtime, &local))
      e.date = AnsiString(date, std::strftime(date, sizeof date, "%Y/%m/%d  %H:%M", &local));
    entries_.push_back(std::move(e));
  }
  // The upper-cased paths once each, then the order.
  std::vector<std::pair<std::string, std::size_t>> keys;
  keys.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i)
    keys.emplace_back((entries_[i].folder ? "0" : "1") + entries_[i].path.UpperCase().str(), i);
  // A key starts with "0" for a folder and "1" for a file, so "0/P/ZOO" sorts before
  // "1/P/ABC.PAT". Paths that differ in case alone have equal keys, and the index beside the key
  // keeps them in the order they were read.
  std::sort(keys.begin(), keys.end());
  std::vector<Entry> sorted;
  sorted.reserve(entries_.size());
  for (const auto& k : keys) sorted.push_back(std::move(entries_[k.second]));
  entries_ = std::move(sorted);

  const std::array<QIcon, 12>& icons = Icons();
  // Only the view in use gets items. SetViewStyle therefore has to call FillList when the style
  // changes, or the newly shown view would be empty.
  if (viewStyle_ == 3) {
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(entries_.size()));
    for (const Entry& e : entries_) {
      auto* item = new QTreeWidgetItem({Q(e.name), Q(e.date), Q(e.size)});
      if (e.icon >= 0) item->setIcon(0, icons[static_cast<std::size_t>(e.icon)]);
      item->setData(0, Qt::UserRole, e.icon);
      items << item;
    }
    details_->addTopLevelItems(items);
  } else {
    list_->setUpdatesEnabled(false);
    for (const Entry& e : entries_) {
      auto* item = e.icon >= 0 ? new QListWidgetItem(icons[static_cast<std::size_t>(e.icon)], Q(e.name))
                               : new QListWidgetItem(Q(e.name));
      item->setData(Qt::UserRole, e.icon);
      list_->addItem(item);
    }
    list_->setUpdatesEnabled(true);
  }
  // The suggestions are taken from entries_, so they must be built again after it changes.
  RefreshSuggestions();
}

void TFileDialogForm::SetViewStyle(int style) {
  if (style < 0 || style > 3) style = 0;
  // True also when the style number stays the same but the visible view doesn't fit it. The list
  // is then filled again, since the view about to be shown may hold nothing.
  const bool changed = style != viewStyle_ || (style == 3) != details_->isVisibleTo(this);
  viewStyle_ = style;
  {
    // The combo box would otherwise report the new index and call this method again from within
    // itself.
    const QSignalBlocker block(viewCombo_);
    viewCombo_->setCurrentIndex(style);
  }
  switch (style) {
    case 0:
      list_->setViewMode(QListView::IconMode);
      list_->setIconSize(QSize(32, 32));
      list_->setGridSize(QSize(96, 64));
      list_->setWordWrap(true);
      break;
    case 1:
      list_->setViewMode(QListView::IconMode);
      list_->setIconSize(QSize(16, 16));
      list_->setGridSize(QSize(160, 22));
      list_->setWordWrap(false);
      break;
    case 2:
      list_->setViewMode(QListView::ListMode);
      list_->setFlow(QListView::TopToBottom);
      list_->setWrapping(true);
      list_->setIconSize(QSize(16, 16));
      // An empty size turns off the grid left by the icon styles, so the columns take their width
      // from the names.
      list_->setGridSize(QSize());
      break;
    default: break;
  }
  // One view is visible at a time, and it must be the one FillList fills below, as both go by the
  // same style.
  list_->setVisible(style != 3);
  details_->setVisible(style == 3);
  if (changed && !current_.IsEmpty()) FillList();
}

int TFileDialogForm::SelectedRow() const {
  if (viewStyle_ == 3) {
    QTreeWidgetItem* item = details_->currentItem();
    // A view can have a current item that isn't selected, so both are asked for. Otherwise
    // OpenClick could act on a row the user doesn't see as chosen.
    return item && item->isSelected() ? details_->indexOfTopLevelItem(item) : -1;
  }
  QListWidgetItem* item = list_->currentItem();
  return item && item->isSelected() ? list_->row(item) : -1;
}

void TFileDialogForm::SelectRow(int row) {
  if (viewStyle_ == 3) {
    if (QTreeWidgetItem* item = details_->topLevelItem(row)) {
      details_->setCurrentItem(item);
      item->setSelected(true);
    }
  } else if (QListWidgetItem* item = list_->item(row)) {
    list_->setCurrentItem(item);
    item->setSelected(true);
  }
}

// ---- the name box

void TFileDialogForm::RefreshSuggestions() {
  // Both sides are upper-cased and a match may lie anywhere in the name: "rose" finds
  // "OldRose.pat". Empty text suggests each file in the list. Folders are left out.
  const AnsiString text = A(nameBox_->text()).UpperCase();
  QStringList names;
  for (const Entry& e : entries_)
    if (!e.folder && (text.IsEmpty() || e.name.UpperCase().Pos(text) > 0)) names << Q(e.name);
  suggestions_->setStringList(names);
  save_->setEnabled(!nameBox_->text().isEmpty());
  // An open popup is closed and opened again so that it takes the size and contents of the new
  // list.
  if (completer_->popup() && completer_->popup()->isVisible()) {
    completer_->popup()->hide();
    completer_->complete();
  }
}

QStringList TFileDialogForm::Suggestions() const { return suggestions_->stringList(); }

void TFileDialogForm::SuggestionChosen(const QString& name) {
  // Selects the first entry with that name but doesn't act as a click, so result_ and the preview
  // stay as they are. OpenClick later finds the full name in the box equal to the selected row's
  // and opens that row.
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (Q(entries_[i].name) == name) {
      SelectRow(static_cast<int>(i));
      return;
    }
}

void TFileDialogForm::TypeChange(int index) {
  const PatExtType* kind = Record().ExtensionAt(index < 0 ? 0 : index);
  if (kind) ShowPreview(kind->path, kind->path);
  // While the current folder exists this call changes nothing, because EnterFolder refuses the
  // same folder. If the folder has been removed meanwhile, the form moves to the one above.
  EnterFolder(FolderExists(current_) ? current_ : GetDirectoryName(current_));
  const AnsiString name = A(nameBox_->text());
  if (!name.IsEmpty() && kind) {
    const std::string& s = name.str();
    const std::size_t dot = s.rfind('.');
    const std::size_t slash = s.rfind('/');
    // A dot counts only after the last slash. Changing to a type "grd" turns "rose.pat" into
    // "rose.grd" and "a.b/rose" into "a.b/rose.grd".
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? s.substr(0, dot) : s;
    nameBox_->setText(Q(AnsiString(stem + "." + kind->extension.str())));
  }
  // The folder is normally unchanged, so EnterFolder has not read it again, and the new type's
  // files must be listed here.
  FillList();
}

// ---- previews

void TFileDialogForm::ClearPicture() {
  picture_->clear();
  picture_->setGeometry(0, 0, 0, 0);
  shownPicture_ = AnsiString();
}

QRect TFileDialogForm::FitInBox(int width, int height) {
  // A picture without a size gets an empty rectangle, which also keeps the division below from
  // dividing by zero.
  if (width <= 0 || height <= 0) return QRect();
  // The longer side is scaled to the box, up or down, and the shorter one keeps the proportion. A
  // 400 by 200 picture fills the width and half the height, with a quarter of the box free above
  // and below.
  const double scale = static_cast<double>(PictureBox) / std::max(width, height);
  const int w = static_cast<int>(width * scale), h = static_cast<int>(height * scale);
  return QRect((PictureBox - w) / 2, (PictureBox - h) / 2, w, h);
}

bool TFileDialogForm::LoadPicture(const AnsiString& file) {
  // On false the picture shown before stays. ShowPreview clears it when no other file serves,
  // while the slide show simply leaves it standing.
  if (file.IsEmpty() || !IsExistingFile(file)) return false;
  QImageReader reader(Q(file));
  const QImage image = reader.read();
  if (image.isNull()) return false;
  picture_->setPixmap(QPixmap::fromImage(image));
  picture_->setGeometry(FitInBox(image.width(), image.height()));
  shownPicture_ = file;
  return true;
}

bool TFileDialogForm::ShowPreview(const AnsiString& base, const AnsiString& defaultBase) {
  // 1. The note.
  auto readNote = [this](const AnsiString& path) {
    if (!IsExistingFile(path)) return false;
    note_->setPlainText(Q(ReadTextFile(path)));
    return true;
  };
  // A note given to the form wins over any file. Otherwise the base's text file is tried, then the
  // default's, and the memo is emptied if neither exists, so no note from an earlier file remains.
  if (!noteText_.IsEmpty()) note_->setPlainText(Q(noteText_));
  else if (!(!base.IsEmpty() && readNote(base + ".txt")) && !(!defaultBase.IsEmpty() && readNote(defaultBase + ".txt")))
    note_->clear();
  // 2. The picture.
  pictureFile_ = AnsiString();
  // Becomes true only for the base's own picture, not the default one. ShowFolderPreview uses the
  // result to decide whether it has to try another base.
  bool fromBase = false;
  if (!base.IsEmpty() && LoadPicture(base + ".jpg")) fromBase = true;
  else if (defaultBase.IsEmpty() || !LoadPicture(defaultBase + ".jpg")) ClearPicture();
  // 3. The documents.
  pdfPath_ = !base.IsEmpty() && IsExistingFile(base + ".pdf") ? base + ".pdf" : AnsiString();
  htmlPath_ = AnsiString();
  if (!base.IsEmpty()) {
    // ".html" is taken before ".htm" if both exist. Either button is hidden when its path is
    // empty, so a click has a file that was there when the preview was made.
    if (IsExistingFile(base + ".html")) htmlPath_ = base + ".html";
    else if (IsExistingFile(base + ".htm")) htmlPath_ = base + ".htm";
  }
  viewPdf_->setVisible(!pdfPath_.IsEmpty());
  viewHtml_->setVisible(!htmlPath_.IsEmpty());
  // 4. The slide show starts from the base.
  slideBase_ = base;
  return fromBase;
}

void TFileDialogForm::ShowFolderPreview(const AnsiString& folder) {
  const AnsiString plain = WithoutTrailingSlash(folder);
  // A folder's preview files lie inside it under its own name: for "/p/Smith" the base is
  // "/p/Smith/Smith", and the picture looked for is "/p/Smith/Smith.jpg".
  const AnsiString base = JoinFolder(plain, ExtractNamePart(plain));
  const AnsiString withSlash = plain + "/";
  auto root = [](const AnsiString& path) { return path.IsEmpty() ? path : WithoutTrailingSlash(path) + "/"; };
  // Both sides end in one slash, so a root stored with or without it matches. An empty root stays
  // empty and can't equal a path that ends in a slash.
  if ((!sharedDesigners_.IsEmpty() && withSlash == root(sharedDesigners_)) || withSlash == root(personalDesigners_)) {
    const AnsiString collection = TheSystem ? TheSystem->CollectionKind.path : AnsiString();
    // If that picture is missing, the ordinary folder preview below runs and replaces whatever
    // note and documents this call has shown.
    if (ShowPreview(JoinFolder(SharedFolder(), "DefaultFilePict"), collection)) return;
  }
  const PatExtType* first = Record().ExtensionAt(0);
  ShowPreview(base, first ? first->path : AnsiString());
}

// ---- clicks

void TFileDialogForm::ListClick(int row) {
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  open_->setEnabled(true);
  const Entry e = entries_[static_cast<std::size_t>(row)];
  // A single click on a folder shows its preview without entering it. The name box and result_
  // keep the last file.
  if (e.folder) {
    ShowFolderPreview(e.path);
    return;
  }
  result_ = e.path;
  PatExtType* kind = Record().FindExtension(ExtractExtension(e.name));
  ShowPreview(StripExtension(e.path, false), kind ? kind->path : AnsiString());
  {
    // Silenced because the suggestions are refreshed once at the end, after the type box has been
    // set too.
    const QSignalBlocker block(nameBox_);
    nameBox_->setText(Q(StripExtension(e.name, true)));
  }
  if (kind) {
    // The distance between the two pointers is the kind's index. This relies on FindExtension and
    // ExtensionAt pointing into the same unbroken sequence of kinds.
    const int index = static_cast<int>(kind - Record().ExtensionAt(0));
    if (index != typeList_->currentIndex()) {
      // With signals on, TypeChange would replace the file's preview with the kind's and refill
      // the list, losing the row just clicked.
      const QSignalBlocker block(typeList_);
      typeList_->setCurrentIndex(index);
    }
  }
  RefreshSuggestions();
}

void TFileDialogForm::ListDoubleClick(int row) {
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  // A copy, since entering the folder clears entries_ and a reference into it would no longer be
  // valid.
  const Entry e = entries_[static_cast<std::size_t>(row)];
  if (e.folder) {
    EnterFolder(e.path);
    return;
  }
  SelectRow(row);
  // ListClick has to run before the button's action: it puts the file's name in the name box,
  // which OpenClick and SaveClick read, and it enables Open.
  ListClick(row);
  QPushButton* button = openMode_ ? open_ : save_;
  if (!button->isEnabled()) return;
  if (openMode_ ? OpenClick() : SaveClick()) accept();
}

bool TFileDialogForm::OpenClick() {
  const int row = SelectedRow();
  const bool listed = row >= 0 && row < static_cast<int>(entries_.size());
  const QString typed = nameBox_->text().trimmed();
  // The name box holds the selected file's name without its extension (a click put it there);
  // any other text is a name or path the user typed.
  if (!typed.isEmpty() &&
      (!listed || (typed != Q(StripExtension(entries_[static_cast<std::size_t>(row)].name, true)) &&
                   typed != Q(entries_[static_cast<std::size_t>(row)].name))))
    return OpenTypedPath(typed);
  if (!listed) return false;
  const Entry e = entries_[static_cast<std::size_t>(row)];
  // Reached when the box is empty or names the selected row, so the row decides. A folder is
  // entered and the form stays open; a file ends the dialog.
  result_ = JoinFolder(current_, e.name);
  if (e.folder) {
    EnterFolder(result_);
    return false;
  }
  Record().folder = ExtractFolderPart(result_) + "/";
  return true;
}

bool TFileDialogForm::OpenTypedPath(const QString& text) {
  std::string typed = QStringToAnsi(text.trimmed());
  if (typed.empty()) return false;
  // "~" alone and "~/x" are replaced by the home folder, keeping the rest from the slash on. Other
  // text that starts with "~", such as "~old", is taken as an ordinary name.
  if (typed == "~" || typed.rfind("~/", 0) == 0) typed = QStringToAnsi(QDir::homePath()) + typed.substr(1);
  // A path without a root lies in the folder shown, not in the program's working folder.
  AnsiString path = typed[0] == '/' ? AnsiString(typed) : JoinFolder(current_, AnsiString(typed));
  if (FolderExists(path)) {
    EnterFolder(path);
    return false;
  }
  if (!IsExistingFile(path)) {
    // A name without its extension: the selected type's.
    const PatExtType* kind = Record().ExtensionAt(SelectedType());
    AnsiString found;
    if (kind && ExtractExtension(ExtractNamePart(path)).IsEmpty())
      for (const AnsiString& extension : {kind->extension, kind->extension.LowerCase(), kind->extension.UpperCase()})
        if (found.IsEmpty() && IsExistingFile(path + "." + extension)) found = path + "." + extension;
    if (found.IsEmpty()) {
      DialogIfc().ShowError(Translated("File not found") + "\n" + AnsiString(typed));
      // Puts the current folder's name back in the location box, in place of the path that was not
      // found.
      ShowLocation();
      return false;
    }
    path = found;
  }
  const AnsiString folder = ExtractFolderPart(FullPathOf(path));
  // When saving, a path to an existing file only moves the form to its folder and fills in its
  // name. Saving still needs the Save button, so Enter in the location box can't replace the file.
  if (!openMode_) {
    EnterFolder(folder.IsEmpty() ? AnsiString("/") : folder);
    nameBox_->setText(Q(ExtractNamePart(path)));
    return false;
  }
  result_ = FullPathOf(path);
  Record().folder = folder + "/";
  return true;
}

bool TFileDialogForm::SaveClick() {
  const std::string text = QStringToAnsi(nameBox_->text());
  AnsiString folder = current_, name(text);
  // A path typed in the name box is split at its last slash. With "/p" shown, "sub/rose.pat" gives
  // the folder "/p/sub" and the name "rose.pat", while "/q/rose.pat" leaves the shown folder out
  // of it.
  if (const std::size_t slash = SplitSlash(text); slash != std::string::npos) {
    folder = AnsiString(text.substr(0, slash));
    name = AnsiString(text.substr(slash + 1));
    // A folder typed without a root lies in the shown folder.
    if (folder.IsEmpty() || folder.str()[0] != '/') folder = JoinFolder(current_, folder);
  }
  result_ = CombineFullPath(folder, name);
  if (A(nameBox_->text()).Trim().IsEmpty()) {
    // A name of spaces passes the Save button's test, which looks only for empty text. It is
    // refused here and no result is left behind.
    result_ = AnsiString();
    return false;
  }
  // A typed extension of one of the record's kinds chooses the kind; the type box applies to
  // any other name.
  if (!KnownExtension(ExtractExtension(ExtractNamePart(result_))))
    if (const PatExtType* kind = Record().ExtensionAt(SelectedType()))
      result_ = ReplaceExtension(result_, kind->extension);
  // A drawing's save takes an existing file other than the drawing's own only with the user's
  // yes; a no leaves the form open with nothing written.
  replaceConfirmed_ = false;
  if (DrawingSaveWouldReplace(result_)) {
    if (!AskReplaceBox(this, result_)) {
      result_ = AnsiString();
      return false;
    }
    // Set only after a yes for this very file. It is reset at each Save, so a yes given for an
    // earlier name doesn't carry over.
    replaceConfirmed_ = true;
  }
  Record().folder = ExtractFolderPart(result_) + "/";
  // The side files share the chosen file's path without its extension. These are the names
  // ShowPreview looks for, so a picture saved here appears when the file is next clicked.
  const AnsiString base = StripExtension(result_, false);
  const AnsiString target = ExtractFolderPart(result_);
  try {
    // The folder may be a new one typed in the name box. It has to exist before the picture and
    // the note are written into it.
    EnsureFolder(target);
  } catch (const std::exception&) {
    // The caller's save of the chosen file reports a folder it cannot write.
  }
  // In a folder that cannot be written the caller's save fails and says so for the chosen file;
  // only a side file that fails on its own is reported here.
  auto report = [&target](const std::string& error) {
    if (FolderExists(target) && ::access(target.c_str(), W_OK) == 0) DialogIfc().ShowError(AnsiString(error));
  };
  try {
    // Copied only if the user chose a picture after the last preview, since ShowPreview forgets
    // the choice. A failed copy is reported but doesn't stop the note or the save.
    if (!pictureFile_.IsEmpty()) CopyFileOver(pictureFile_, base + ".jpg", true);
  } catch (const std::exception& e) {
    report(e.what());
  }
  // A drawing's save writes the note with the drawing; any other file's note is written here.
  // No note, no note file: an older one beside the file stays.
  const AnsiString note = RemoveCarriageReturns(A(note_->toPlainText()));
  std::string error;
  // The note is offered to the drawing's save first and is written beside the file only if that
  // declines it, so it isn't stored twice. A failure here still lets the form accept, as the
  // chosen file can be saved without its note.
  if (!GiveNoteToDrawingSave(note) && !WriteNotesBeside(result_, note, error)) report(error);
  return true;
}

bool TFileDialogForm::KnownExtension(const AnsiString& extension) {
  // A name without an extension is not known, so SaveClick gives it the selected type's: "rose"
  // becomes "rose.pat" for a type "pat".
  if (extension.IsEmpty()) return false;
  if (Record().FindExtension(extension)) return true;
  // ".plt" is the other name of an HPGL plot file.
  return extension.UpperCase() == ".PLT" && Record().FindExtension(".hpgl");
}

// ---- the slide show and the other controls

void TFileDialogForm::SlideTick() {
  if (!openMode_ || slideBase_.IsEmpty()) return;
  // The slides are the base's path with a number added. From a counter of 1 the ticks look for
  // "rose2.jpg", then "rose3.jpg". At the first number missing, the counter goes back to 1 and
  // "rose.jpg" itself is shown, so the next tick starts at 2 again.
  ++slideCounter_;
  AnsiString shown = slideBase_ + AnsiString(std::to_string(slideCounter_));
  if (!IsExistingFile(shown + ".jpg")) {
    slideCounter_ = 1;
    shown = slideBase_;
  }
  // A slide without its own text leaves the note as it is, so the base's note can stand for the
  // whole series.
  if (IsExistingFile(shown + ".txt")) note_->setPlainText(Q(ReadTextFile(shown + ".txt")));
  if (IsExistingFile(shown + ".jpg")) LoadPicture(shown + ".jpg");
}

void TFileDialogForm::ChoosePicture(const AnsiString& file) {
  if (file.IsEmpty()) return;
  // Kept for SaveClick, which copies the picture beside the saved file. Nothing is written at this
  // point, so Cancel leaves the disk unchanged.
  pictureFile_ = file;
  LoadPicture(file);
}

void TFileDialogForm::PictureClick() {
  // In open mode the picture is for viewing only, so a click on it does nothing.
  if (openMode_) return;
  QFileDialog dialog(this, QString(), Q(current_));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter("JPEG Image File (*.jpg)");
  if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ChoosePicture(A(dialog.selectedFiles().front()));
}

void TFileDialogForm::NewDirectoryClick() {
  AnsiString name = "New Directory";
  DialogAbs& dialogs = DialogIfc();
  dialogs.BeginEntryDialog("Directory Name");
  // The dialog writes the typed text straight into name, so name has to live until ShowEntryDialog
  // has returned.
  dialogs.AddTextField("Name", &name);
  if (!dialogs.ShowEntryDialog() || name.Trim().IsEmpty() || current_.IsEmpty()) return;
  try {
    EnsureFolder(JoinFolder(current_, name));
  } catch (const std::exception& e) {
    dialogs.ShowError(AnsiString(e.what()));
    return;
  }
  // The current folder is the same, so EnterFolder would do nothing. The list is read again to
  // show the new folder.
  FillList();
}

void TFileDialogForm::RevealClick() {
  if (!current_.IsEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(Q(current_)));
}

bool TFileDialogForm::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the location box goes to the typed path, not to the default button.
  if (watched == pathBox_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The key is swallowed whether or not the path was taken. If it went on to the dialog, Enter
      // would also press the default Open or Save button.
      if (OpenTypedPath(pathBox_->text())) accept();
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == nameBox_) open_->setEnabled(true);
    else if (watched == picture_ || watched == pictureFrame_) PictureClick();
  }
  // The mouse presses handled above still go on to their widgets, so the name box gets its cursor
  // as usual.
  return QDialog::eventFilter(watched, event);
}

void TFileDialogForm::FormClose() {
  // Keeps the settings from being written twice if the form is closed more than once.
  if (closed_) return;
  closed_ = true;
  slideTimer_->stop();
  // The record belongs to the caller and outlives the form. A filter left in it would also limit
  // the next dialog that uses the record.
  Record().tableFilter = AnsiString();
  if (TheSystem) {
    // The tree's state and the view style are kept after Cancel too, since they are the user's
    // display choices and not part of the file choice.
    TheSystem->SetShowFilePath(explorerCheck_->isChecked());
    TheSystem->FileDisplayIconType = viewStyle_;
  }
}

void TFileDialogForm::done(int result) {
  // QDialog leads both accept and reject here, so this one call covers each way of closing. It
  // runs before the base class hides the form and reports the result.
  FormClose();
  QDialog::done(result);
}
