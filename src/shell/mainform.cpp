#include "shell/mainform.h"

#include <iostream>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDockWidget>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>

#include "core/folders.h"
#include "core/function.h"
#include "core/macrocommands.h"
#include "core/startup.h"
#include "core/stopmouse.h"
#include "core/systemimp.h"
#include "files/editorstart.h"
#include "foundation/datafolders.h"
#include "foundation/files.h"
#include "macro/macroforms.h"
#include "macro/macrointerface.h"
#include "macro/macroserve.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "shell/dialogimp.h"
#include "shell/digconf.h"
#include "shell/filehistory.h"
#include "shell/drawframe.h"
#include "shell/mainmenus.h"
#include "shell/modelservices.h"
#include "shell/patbutton.h"
#include "shell/pictureforms.h"
#include "shell/startforms.h"
#include "shell/statuspanel.h"
#include "shell/wintab.h"

namespace {

// What the headless run would print goes nowhere: the window shows the prompt pane itself.
std::ostream& Discard() {
  static std::ostream discard(nullptr);
  return discard;
}

// The picture forms of macro requests on the shell's forms.
ShellPictureForms& BasePictureForms() {
  static ShellPictureForms forms;
  return forms;
}

// A preview of the object panel: the object's fill or line style.
class StylePreview : public QWidget {
 public:
  StylePreview(QWidget* parent, ObjectPanelModel& model, bool fill) : QWidget(parent), model_(model), fill_(fill) {
    setMinimumSize(40, 16);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int c = fill_ ? model_.fillColour : model_.lineColour;
    const QColor colour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    if (fill_) {
      static const std::pair<const char*, Qt::BrushStyle> kBrushes[] = {
          {"solid", Qt::SolidPattern},    {"bdiagonal", Qt::BDiagPattern},   {"cross", Qt::CrossPattern},
          {"diagcross", Qt::DiagCrossPattern}, {"fdiagonal", Qt::FDiagPattern}, {"horizontal", Qt::HorPattern},
          {"vertical", Qt::VerPattern}};
      Qt::BrushStyle style = Qt::NoBrush;
      for (const auto& [name, brush] : kBrushes)
        if (model_.fillBrush == name) style = brush;
      p.setPen(Qt::black);
      p.setBrush(QBrush(colour, style));
      p.drawRect(rect().adjusted(1, 1, -2, -2));
    } else {
      static const Qt::PenStyle kPens[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                           Qt::DashDotDotLine};
      QPen pen(colour);
      pen.setStyle(kPens[model_.lineStyle >= 0 && model_.lineStyle < 5 ? model_.lineStyle : 0]);
      p.setPen(pen);
      p.drawLine(2, height() / 2, width() - 3, height() / 2);
    }
  }

 private:
  ObjectPanelModel& model_;
  bool fill_;
};

// Windows gives the window under the pointer a mouse move when a pop-up menu or a dialog over it
// closes, and the core's commands take a menu's choice or a dialog's answer with that move
// (Poly's "Done", "Done Selecting", a Yes before the next form). The window gives the core the
// same move: once a menu or a dialog has gone, the pointer's last move is repeated as soon as the
// event loop is back, without waiting for the user to move the mouse.
class PointerRepeat : public QObject {
 public:
  explicit PointerRepeat(std::function<void()> repeat) : repeat_(std::move(repeat)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && watched->isWidgetType() &&
        (qobject_cast<QMenu*>(watched) || qobject_cast<QDialog*>(watched)))
      QTimer::singleShot(0, this, repeat_);
    return false;
  }

 private:
  std::function<void()> repeat_;
};

// Room for the window's frame and title bar when a size is fitted to the screen (the offscreen
// platform draws none).
int FrameAllowance() { return QGuiApplication::platformName() == QLatin1String("offscreen") ? 0 : 40; }

// The screen's area for windows (the whole screen when it has none to offer).
QRect ScreenArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect();
  return area.isEmpty() ? QRect(0, 0, 1024, 768) : area;
}

// A window no larger than the area and lying inside it.
void FitOnScreen(QWidget& window, const QRect& area) {
  const QSize size(std::max(200, std::min(window.width(), area.width() - FrameAllowance())),
                   std::max(150, std::min(window.height(), area.height() - FrameAllowance())));
  if (size != window.size()) window.resize(size);
  const int x = std::clamp(window.x(), area.left(), std::max(area.left(), area.right() - size.width()));
  const int y = std::clamp(window.y(), area.top(), std::max(area.top(), area.bottom() - size.height()));
  if (QPoint(x, y) != window.pos()) window.move(x, y);
}

// The tool buttons whose click is a core operation of their own.
void RunButtonOperation(SystemImp& s, const std::string& name, bool& done) {
  done = true;
  if (name == "ZoomAllButton") s.ZoomToAll();
  else if (name == "ZoomInButton") s.ZoomIn();
  else if (name == "ZoomOutButton") s.ZoomOut();
  else if (name == "PanUpButton") s.PanUp();
  else if (name == "PanDownButton") s.PanDown();
  else if (name == "SnapLeftButton") s.PanLeft();
  else if (name == "SnapRightButton") s.PanRight();
  else if (name == "NoSnapButton") s.SnapOff();
  else if (name == "SnapGridButton") s.SnapToGrid();
  else if (name == "SnapOrthoButton") s.SnapToOrtho();
  else if (name == "SnapEndButton") s.SnapToEndPoint();
  else if (name == "SnapCenterButton") s.SnapToMidPoint();
  else if (name == "SnapNearestButton") s.SnapToNearest();
  else if (name == "SnapIntersectButton") s.SnapToIntersection();
  else if (name == "SnapOffsetButton") s.SnapToOffset();
  else if (name == "SnapMeasureButton") s.SnapToMeasuredDistance();
  else done = false;
}

}  // namespace

TForm1::TForm1(DialogImp& dialogs, ShellServices& services) : dialogs_(dialogs), services_(services) {
  base_.ReleaseGuard();  // the main window does not hold the mouse off
  setObjectName("Form1");
  SetVclClass(this, "TForm1");
  setWindowTitle("Sartova");
  setDockOptions(QMainWindow::AnimatedDocks);

  // The editor's core with every service the editor needs (files/editorstart.h).
  editor_ = std::make_unique<EditorRun>(Discard());
  run_ = &editor_->Run();
  journal_ = &editor_->Journal();
  dialogs_.mainWindow = this;
  BasePictureForms().owner = this;
  WindowModel& window = run_->Session().Window();

  menus_ = std::make_unique<MainMenus>(*this, window.menus);
  menus_->clicked = [this] { Sync(); };
  // The recent files, after the File menu's history bar; the core makes the list at start-up.
  window.layout.makeRecentFiles = [this](int max, std::function<void(const AnsiString&)> open) {
    return std::make_unique<TFileHistory>(max, menus_->Menu("pFile"), menus_->Action("HistoryBar"), std::move(open),
                                          run_->System());
  };
  auto* central = new QWidget(this);
  BuildPromptPanes(central);
  setCentralWidget(central);
  BuildIconPane();
  BuildObjectPanel();

  // The background picture is decoded when the drawing names it.
  window.background.loader = [](const std::string& path) -> std::shared_ptr<const void> {
    auto image = std::make_shared<QImage>(AnsiToQString(path));
    if (image->isNull()) return nullptr;
    return image;
  };
  frame_->background = [&window] { return std::static_pointer_cast<const QImage>(window.background.Image()); };
  frame_->stretchBackground = [] { return CurrentDrawing()->backgroundStretched != 0; };
  window.closeRequest = [this] { QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection); };
  dialogs_.polyMenu = [this](int x, int y) { menus_->Popup("PolyMenu", frame_, x, y); };
  // The tablet lies over the drawing frame; the core opens it at start-up, the digitizer set-up
  // edits it, and its events go to the set-up while it is shown, else to the core.
  tablet_ = new TWinTab(frame_);
  tablet_->hide();
  tablet_->OnDigitizerMove = [this](TWinTab&, double x, double y) { WinTabDigitizerMove(x, y); };
  tablet_->OnDigitizerButtonUp = [this](TWinTab&, int button) { WinTabDigitizerButtonUp(button); };
  dialogs_.tablet = tablet_;
  window.layout.openDigitizer = [this] { tablet_->OpenDigitizer(); };
  // The options form makes and removes user buttons: the pane follows the records.
  window.layout.buttonAdded = [this](ToolButton& record) { AddPaneButton(record); };
  window.layout.buttonRemoved = [this](ToolButton& record) { DropPaneButton(record); };
  services_.select.frame = frame_;
  services_.select.selectMenu = menus_->Menu("SelectMenu");
  services_.select.segmentMenu = menus_->Menu("SelectSegmentMenu");
  // The handlers the window adds to its menu items.
  if (MenuItem* manuals = window.menus.Find("Manuals")) manuals->onClick = [this] { ManualsClick(); };
}

void TForm1::BuildPromptPanes(QWidget* central) {
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto pane = [this, central](const char* name) {
    auto* memo = new QPlainTextEdit(central);
    memo->setObjectName(name);
    SetVclClass(memo, "TMemo");
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::ClickFocus);
    memo->setMaximumHeight(64);
    memo->installEventFilter(this);
    memo->viewport()->installEventFilter(this);
    return memo;
  };
  auto split = [central](const char* name) {
    auto* line = new QFrame(central);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
  };
  promptTop_ = pane("PromptPaneTop");
  topSplit_ = split("TopSplit");
  frame_ = new DrawFrame(central);
  frame_->setObjectName("DrawFrame");
  SetVclClass(frame_, "TPaintBox");
  frame_->setMouseTracking(true);
  frame_->setFocusPolicy(Qt::StrongFocus);
  frame_->installEventFilter(this);
  bottomSplit_ = split("BottomSplit");
  promptBottom_ = pane("PromptPaneBottom");
  layout->addWidget(promptTop_);
  layout->addWidget(topSplit_);
  layout->addWidget(frame_, 1);
  layout->addWidget(bottomSplit_);
  layout->addWidget(promptBottom_);
}

void TForm1::BuildIconPane() {
  iconPane_ = new QDockWidget(this);
  iconPane_->setObjectName("IconPane");
  SetVclClass(iconPane_, "TPanel");
  iconPane_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  iconPane_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  iconHolder_ = new QWidget(iconPane_);
  iconHolder_->setObjectName("IconHolder");
  iconHolder_->installEventFilter(this);
  iconPane_->setWidget(iconHolder_);
  addDockWidget(Qt::LeftDockWidgetArea, iconPane_);
  connect(iconPane_, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea) {
    // Only the left and right sides exist; the drop point decides between them.
    FormDockDrop(iconPane_, mapFromGlobal(QCursor::pos()).x());
  });
}

void TForm1::BuildObjectPanel() {
  ObjectPanelModel& o = run_->Session().Window().objectPanel;
  objectPanel_ = new QDockWidget(this);
  objectPanel_->setObjectName("ObjectPanel");
  SetVclClass(objectPanel_, "TPanel");
  objectPanel_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  objectPanel_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  auto* body = new QWidget(objectPanel_);
  auto* column = new QVBoxLayout(body);
  auto* pages = new QTabWidget(body);
  pages->setObjectName("IDPanel");
  SetVclClass(pages, "TTabControl");
  auto page = [&](WindowControl& control, std::initializer_list<std::pair<const char*, WindowControl*>> rows) {
    auto* sheet = new QWidget(pages);
    sheet->setObjectName(QString::fromStdString(control.name));
    SetVclClass(sheet, "TTabSheet");
    auto* form = new QFormLayout(sheet);
    for (const auto& [label, row] : rows) {
      QWidget* w = nullptr;
      if (row == &o.fillPreview || row == &o.linePreview) {
        w = new StylePreview(sheet, o, row == &o.fillPreview);
      } else if (row->className == "TEdit") {
        auto* edit = new QLineEdit(sheet);
        edit->setReadOnly(true);
        w = edit;
      } else {
        auto* text = new QLabel(sheet);
        text->setAutoFillBackground(true);
        w = text;
      }
      w->setObjectName(QString::fromStdString(row->name));
      SetVclClass(w, row->className.c_str());
      form->addRow(label, w);
      panelFields_.push_back(PanelField{w, row});
    }
    pages->addTab(sheet, AnsiToQString(control.caption));
  };
  page(o.objectPage, {{"Name", &o.objectName},
                      {"Color", &o.objectColor},
                      {"Points", &o.objectPoints},
                      {"Layer", &o.objectLayer},
                      {"Group", &o.objectGroup},
                      {"Fill", &o.fillPreview},
                      {"Line", &o.linePreview},
                      {"Width", &o.lineWidth}});
  page(o.pointPage, {{"Name", &o.pointName},
                     {"Type", &o.pointType},
                     {"X", &o.pointX},
                     {"Y", &o.pointY},
                     {"Position", &o.pointPosition}});
  page(o.textPage, {{"Size", &o.size}, {"Angle", &o.angle}, {"Text", &o.text}, {"Font", &o.font}});
  column->addWidget(pages);
  auto* done = new QPushButton("Close", body);
  done->setObjectName("Done");
  SetVclClass(done, "TButton");
  connect(done, &QPushButton::clicked, this, [this] { DoneClick(); });
  column->addWidget(done);
  objectPanel_->setWidget(body);
  addDockWidget(Qt::RightDockWidgetArea, objectPanel_);
  objectPanel_->hide();
  connect(objectPanel_, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea) {
    FormDockDrop(objectPanel_, mapFromGlobal(QCursor::pos()).x());
  });
}

void TForm1::Start(const DeskOptions& options) {
  WindowModel& window = run_->Session().Window();
  DriveOptions drive;
  drive.settingsFile = options.settingsFile;
  drive.settingsMayBeMissing = true;
  drive.commandLine = options.commandLine;
  drive.firstRunSettings = options.firstRunSettings;
  drive.installServices = [this, &window, &options] {
    TheDialog = &dialogs_;
    services_.Install();
    frame_->InstallAsScreen();
    window.frame = frame_;
    DrawingIfc().InitLayers(*CurrentDrawing());
    if (options.prepare) options.prepare(run_->System());
  };
  std::string error;
  if (!run_->Start(drive, error)) throw std::runtime_error(error);
  if (!run_->SettingsKept().empty()) std::cerr << run_->SettingsKept() << DriveRun::SettingsKeptText() << std::endl;
  started_ = true;
  window.pane.onFinished = nullptr;
  status_ = new StatusPanel(this, run_->System(), window, [this] { setFocus(); }, [this](char key) { FormKeyPress(key); });
  auto* bar = new QStatusBar(this);
  bar->setSizeGripEnabled(false);
  bar->addWidget(status_, 1);
  setStatusBar(bar);
  if (QWidget* mode = findChild<QWidget*>("ModePanel")) mode->installEventFilter(this);
  // A first start opens centred at a size that fits the screen, at least 1024 x 700 where the
  // screen allows; a stored layout then takes its place, brought onto the screen.
  const QRect area = ScreenArea();
  const QSize first(std::min(area.width() - FrameAllowance(), std::max(1024, area.width() * 4 / 5)),
                    std::min(area.height() - FrameAllowance(), std::max(700, area.height() * 4 / 5)));
  resize(first);
  move(area.center() - QPoint(first.width() / 2, first.height() / 2));
  base_.Created();
  FitOnScreen(*this, area);
  Sync();

  idle_.setObjectName("Idle");
  idle_.setInterval(1);
  connect(&idle_, &QTimer::timeout, this, [this] { IdleTimer(); });
  idle_.start();
  // A macro's request is served at once, not after the idle interval.
  TheMacroInterface().SetRequestWaker(
      [this] { QMetaObject::invokeMethod(this, [this] { WakeIdle(); }, Qt::QueuedConnection); });
  pointerRepeat_ = std::make_unique<PointerRepeat>([this] { RepeatPointerMove(); });
  qApp->installEventFilter(pointerRepeat_.get());
}

void TForm1::WakeIdle() {
  if (idle_.isActive() && !closing_) idle_.start(1);
}

void TForm1::RepeatPointerMove() {
  if (!started_ || closing_ || !run_ || run_->Closed() || !run_->System().Started || MouseEventsStopped()) return;
  run_->System().RefreshMouse();
  Sync();
}

TForm1::~TForm1() {
  idle_.stop();
  pointerRepeat_.reset();
  TheMacroInterface().SetRequestWaker(nullptr);
  dialogs_.polyMenu = nullptr;
  if (run_) {
    WindowModel& window = run_->Session().Window();
    window.pane.onFinished = nullptr;
    window.closeRequest = nullptr;
    window.frame = nullptr;
    window.layout.openDigitizer = nullptr;
    window.layout.buttonAdded = nullptr;
    window.layout.buttonRemoved = nullptr;
    if (MenuItem* manuals = window.menus.Find("Manuals")) manuals->onClick = [] {};
    // Stored while the core and the menu still live (the core's shut-down has done it already).
    window.layout.recentFiles.reset();
  }
  delete status_;
  status_ = nullptr;
  // The journal is written before the run goes; the frame's graphics leaves the screen slot
  // with the frame.
  std::string error;
  if (journal_) journal_->Finish(error);
  TheMacroInterface().AbortRun();
  services_.Uninstall();
  if (TheDialog == &dialogs_) TheDialog = nullptr;
  dialogs_.mainWindow = nullptr;
  if (dialogs_.tablet == tablet_) dialogs_.tablet = nullptr;
  BasePictureForms().owner = nullptr;
  tablet_ = nullptr;  // goes with the frame
  delete frame_;
  frame_ = nullptr;
  journal_ = nullptr;
  run_ = nullptr;
  editor_.reset();
}

QMenu* TForm1::Menu(const std::string& name) const { return menus_->Menu(name); }

QAction* TForm1::MenuAction(const std::string& name) const { return menus_->Action(name); }

MacroPictureForms& TForm1::PictureForms() { return pictureForms_ ? *pictureForms_ : BasePictureForms(); }

void TForm1::SetPictureForms(MacroPictureForms* forms) { pictureForms_ = forms; }

// ---- showing the model

void TForm1::Sync() {
  if (!started_) return;
  WindowModel& window = run_->Session().Window();
  // The item's check mark is the prompt pane's place.
  if (MenuItem* atTop = window.menus.Find("PromptAtTop")) atTop->checked = window.layout.promptAtTopChecked;
  menus_->Sync();
  status_->Sync();
  SyncPromptPanes();
  SyncIconPane();
  SyncObjectPanel();
  SyncTitle();
  const MainWindowLayout& layout = window.layout;
  promptTop_->setVisible(layout.promptPaneTopVisible);
  topSplit_->setVisible(layout.topSplitterVisible);
  promptBottom_->setVisible(layout.promptPaneBottomVisible);
  bottomSplit_->setVisible(layout.bottomSplitterVisible);
  if (!window.popupMenu.empty()) {
    const std::string name = window.popupMenu;
    window.popupMenu.clear();
    menus_->Popup(name, frame_, window.popupX, window.popupY);
  }
  setCursor(window.busyCursor ? Qt::WaitCursor : Qt::ArrowCursor);
}

void TForm1::SyncPromptPanes() {
  const ::PromptPane& pane = run_->Session().Window().pane;
  const std::size_t count = pane.Lines().size();
  const std::string last = count ? pane.Printable(count - 1) : std::string();
  if (count == promptLines_ && last == promptLast_) return;
  // The panes show the last lines; older ones scroll away.
  constexpr std::size_t kShown = 200;
  QStringList lines;
  for (std::size_t i = count > kShown ? count - kShown : 0; i < count; ++i) lines << AnsiToQString(pane.Printable(i));
  const QString text = lines.join('\n');
  for (QPlainTextEdit* memo : {promptTop_, promptBottom_}) {
    memo->setPlainText(text);
    memo->moveCursor(QTextCursor::End);
    memo->ensureCursorVisible();
  }
  promptLines_ = count;
  promptLast_ = last;
}

TPatButton* TForm1::Button(const std::string& name) const {
  for (TPatButton* b : buttons_)
    if (b->Model().Name.str() == name) return b;
  return nullptr;
}

void TForm1::AddPaneButton(ToolButton& record) {
  for (TPatButton* b : buttons_)
    if (&b->Model() == &record) return;
  auto* button = new TPatButton(iconHolder_, record);
  connect(button, &QToolButton::clicked, this, [this, &record] { ToolButtonClick(record); });
  buttons_.push_back(button);
}

void TForm1::DropPaneButton(ToolButton& record) {
  auto it = std::find_if(buttons_.begin(), buttons_.end(), [&record](TPatButton* b) { return &b->Model() == &record; });
  if (it == buttons_.end()) return;
  TPatButton* button = *it;
  buttons_.erase(it);
  // The record goes next: the widget leaves the pane at once and is deleted later, since its
  // own click may be what is running now.
  disconnect(button, nullptr, this, nullptr);
  button->hide();
  button->setParent(nullptr);
  button->deleteLater();
}

void TForm1::SyncIconPane() {
  MainWindowLayout& layout = run_->Session().Window().layout;
  if (buttons_.size() != layout.buttons.size())
    for (auto& record : layout.buttons) AddPaneButton(*record);
  int width = layout.iconPaneWidth;
  for (TPatButton* button : buttons_) {
    button->ApplyModel();
    // Without a picture the button shows the start of its hint.
    if (button->icon().isNull()) {
      const QString text = AnsiToQString(button->Model().Hint.str()).left(3);
      if (button->text() != text) button->setText(text);
    }
    if (button->Model().Visible) width = std::max(width, button->Model().Left + button->Model().Width);
  }
  // Buttons below the pane's height are cut off: the pane never makes the window taller.
  iconHolder_->setMinimumWidth(width);
}

void TForm1::SyncObjectPanel() {
  ObjectPanelModel& o = run_->Session().Window().objectPanel;
  if (objectPanel_->isVisible() != o.panel.visible) objectPanel_->setVisible(o.panel.visible);
  if (!o.panel.visible) return;
  for (const PanelField& f : panelFields_) {
    const QString text = AnsiToQString(f.control->caption);
    if (auto* edit = qobject_cast<QLineEdit*>(f.widget)) {
      if (edit->text() != text) edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(f.widget)) {
      if (label->text() != text) label->setText(text);
      if (f.control->className == "TPanel") {
        QPalette palette = label->palette();
        const int c = f.control->colour;
        palette.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        label->setPalette(palette);
      }
    } else {
      f.widget->setVisible(f.control->visible);
      f.widget->update();
    }
  }
}

void TForm1::SyncTitle() {
  const QString title = AnsiToQString(run_->Session().Window().title);
  if (!title.isEmpty() && title != windowTitle()) setWindowTitle(title);
}

// ---- handlers

void TForm1::StartFunction(const ToolButton& button) {
  SystemImp& system = run_->System();
  if (!button.Macro.IsEmpty()) {
    system.SetCommandLine("Macro");
    SetPendingMacroFile(button.Macro);
    system.RunCommand("Macro", false);
    SetPendingMacroFile(AnsiString());
    system.SetCommandLine(AnsiString());
  } else {
    if (button.Command.UpperCase() == "INSERT") system.LastCommand = AnsiString();
    system.RunCommand(button.Command, false);
  }
  Sync();
}

void TForm1::ToolButtonClick(const ToolButton& button) {
  static const char* const kAccelButtons[] = {
      "FlipVertMarkerButton", "FlipHorzMarkerButton", "ScaleCenterButton", "ScaleFactorButton",
      "ScalePointButton",     "ScaleHorizontalButton", "ScaleVerticalButton", "RotateCCWButton",
      "RotateCWButton",       "PanPrevButton",        "ZoomFactorButton",  "SelectWindowButton",
      "PanMouseButton",       "RotateLeftButton",     "RotateRightButton", "QuickPackUp",
      "QuickPackDown",        "QuickPackLeft",        "SelectAllButton"};
  const std::string name = button.Name.str();
  if (name == "ZoomWindow" || name == "RotateMarkerButton") return;
  if (name == "HelpButton") {
    HelpAccelClick();
    return;
  }
  for (const char* accel : kAccelButtons)
    if (name == accel) {
      AccelClick(button);
      return;
    }
  bool done = false;
  RunButtonOperation(run_->System(), name, done);
  if (done) Sync();
  else StartFunction(button);
}

void TForm1::AccelClick(const ToolButton& button) {
  if (button.AccelKey) FormKeyPress(button.AccelKey);
}

void TForm1::DrawFrameMouseDown(QObject* sender, Qt::MouseButton button, QPoint point) {
  if (sender == this) point -= frame_->geometry().topLeft() + centralWidget()->geometry().topLeft();
  if (button != Qt::RightButton) return;
  SystemImp& system = run_->System();
  system.Escape();
  double x = 0, y = 0;
  frame_->Graphics().DeviceToWorld(point.x(), point.y(), x, y);
  system.MouseMove(x, y);
  Sync();
}

void TForm1::DrawFrameMouseMove(QObject* sender, QPoint point) {
  if (sender == this) point -= frame_->geometry().topLeft() + centralWidget()->geometry().topLeft();
  // The keys go to the form (and on to the core), not to a box last clicked.
  if (QWidget* focus = focusWidget(); focus && focus != frame_ && focus->window() == this) frame_->setFocus();
  double x = 0, y = 0;
  frame_->Graphics().DeviceToWorld(point.x(), point.y(), x, y);
  run_->System().MouseMove(x, y);
  status_->Sync();
}

void TForm1::DrawFrameClick() {
  if (!TheMacroInterface().ResumeOnDrawingClick()) run_->System().LeftButtonDown();
  Sync();
}

void TForm1::FormKeyPress(char key) {
  run_->System().KeyPress(key);
  Sync();
}

void TForm1::FormKeyDown(int keyCode) {
  if (keyCode == 33) run_->System().ZoomOut();
  else if (keyCode == 34) run_->System().ZoomIn();
  else return;
  Sync();
}

void TForm1::FormMouseWheel(int delta) {
  wheelDelta_ += delta;
  SystemImp& system = run_->System();
  while (wheelDelta_ >= 120) {
    system.Zoom(1.1);
    wheelDelta_ -= 120;
  }
  while (wheelDelta_ <= -120) {
    system.Zoom(1 / 1.1);
    wheelDelta_ += 120;
  }
  Sync();
}

void TForm1::FormDockDrop(QDockWidget* dock, int x) {
  if (dock != iconPane_ && dock != objectPanel_) return;
  const Qt::DockWidgetArea side = x < width() / 2 ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea;
  if (dockWidgetArea(dock) != side || dock->isFloating()) {
    const QSignalBlocker block(dock);
    dock->setFloating(false);
    addDockWidget(side, dock);
  }
}

void TForm1::WinTabDigitizerMove(double x, double y) {
  RouteDigitizerMove(run_->System(), x, y);
  Sync();
}

void TForm1::WinTabDigitizerButtonUp(int button) {
  RouteDigitizerButtonUp(run_->System(), button);
  Sync();
}

void TForm1::DoneClick() {
  run_->System().RunCommand("IdObject", false);
  Sync();
}

void TForm1::HelpAccelClick() {
  TFunction* command = run_->System().CurrentCommand();
  dialogs_.ShowHelp(command ? command->Help : 0);
}

void TForm1::ManualsClick() {
  const AnsiString folder = GetDocumentationFolder();
  DocumentOpener()(QUrl::fromLocalFile(AnsiToQString(folder.str())));
}

std::function<void(const QUrl&)>& TForm1::DocumentOpener() {
  static std::function<void(const QUrl&)> opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  return opener;
}

bool TForm1::RouteKey(QKeyEvent* event) {
  SystemImp& system = run_->System();
  const int shortCut = ShortCutOfKey(event->key(), event->modifiers());
  if (shortCut && system.ClickShortCut(shortCut)) {
    Sync();
    return true;
  }
  switch (event->key()) {
    case Qt::Key_PageUp: FormKeyDown(33); return true;
    case Qt::Key_PageDown: FormKeyDown(34); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: FormKeyPress(13); return true;
    case Qt::Key_Escape: FormKeyPress(27); return true;
    case Qt::Key_Backspace: FormKeyPress(8); return true;
    case Qt::Key_Tab: FormKeyPress(9); return true;
    default: break;
  }
  const QString text = event->text();
  if (text.isEmpty() || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  const std::string typed = QStringToAnsi(text);
  if (typed.empty() || static_cast<unsigned char>(typed[0]) < 32) return false;
  for (char c : typed) FormKeyPress(c);
  return true;
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  if (!started_ || !RouteKey(event)) QMainWindow::keyPressEvent(event);
}

void TForm1::wheelEvent(QWheelEvent* event) {
  if (!started_) return;
  FormMouseWheel(event->angleDelta().y());
  event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (!started_ || !run_->System().Started) return QMainWindow::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (watched == frame_) {
    if (type == QEvent::MouseMove) {
      DrawFrameMouseMove(frame_, static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (type == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint p = mouse->position().toPoint();
      if (mouse->button() == Qt::LeftButton) {
        // The pointer is where the click is, also when no move came before it.
        DrawFrameMouseMove(frame_, p);
        leftDown_ = true;
      }
      DrawFrameMouseDown(frame_, mouse->button(), p);
    } else if (type == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && leftDown_) {
        leftDown_ = false;
        if (frame_->rect().contains(mouse->position().toPoint())) DrawFrameClick();
      }
    } else if (type == QEvent::KeyPress) {
      if (RouteKey(static_cast<QKeyEvent*>(event))) return true;
    }
    return QMainWindow::eventFilter(watched, event);
  }
  const bool pane = watched == promptTop_ || watched == promptBottom_ || watched == promptTop_->viewport() ||
                    watched == promptBottom_->viewport();
  if (pane) {
    if (type == QEvent::KeyPress) {
      RouteKey(static_cast<QKeyEvent*>(event));
      return true;  // the panes are read-only: keys go on to the core
    }
    if (type == QEvent::MouseButtonDblClick) {
      if (MenuItem* item = run_->Session().Window().menus.Find("PromptAtTop"); item && item->onClick) item->onClick();
      Sync();
      return true;
    }
    return QMainWindow::eventFilter(watched, event);
  }
  // A resized icon pane is laid out again once the core has laid it out.
  if (watched == iconHolder_ && type == QEvent::Resize && run_->System().IconListsReady) {
    run_->System().LayoutIconPane();
    SyncIconPane();
  }
  // The icon pane and the mode panel send their mouse-downs as the drawing frame's.
  if (type == QEvent::MouseButtonPress && (watched == iconHolder_ || watched->objectName() == "ModePanel")) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    DrawFrameMouseDown(watched, mouse->button(), mouse->position().toPoint());
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- closing

void TForm1::closeEvent(QCloseEvent* event) {
  if (!run_ || run_->Closed()) {
    event->accept();
    return;
  }
  idle_.stop();
  // Every form's layout is in the settings before they are written.
  TBaseForm::SaveAllLayouts();
  std::string error;
  // A replay that quit or stopped closes without the save question, as the recording closed
  // (recording asks none): nobody is there to answer it.
  const bool ok = run_->Exit(error, !(journal_ && journal_->Player().Unattended()));
  if (!run_->Closed()) {
    // The save question was cancelled: the editor stays open.
    closing_ = false;
    idle_.start();
    event->ignore();
    return;
  }
  // A failed close fails the run. The core has shown the document's and the settings' failures
  // (in a box only where someone is there to close it).
  if (!ok) {
    std::cerr << error << std::endl;
    exitCode_ = 1;
  }
  // A save that failed during a replay is work the run did not do (its box went to the prompt).
  for (std::string failed : run_->System().ReplaySavesFailed()) {
    for (std::size_t at; (at = failed.find('\n')) != std::string::npos;) failed.replace(at, 1, ": ");
    std::cerr << failed << std::endl;
    exitCode_ = 1;
  }
  if (!run_->SettingsKept().empty())
    std::cerr << "The settings of this session are not written: " << run_->SettingsKept() << std::endl;
  if (replaying_) EndReplay(false);
  // The journal's records so far, and a write that failed during the session, are reported while
  // the window is still there (on standard error too, and only there for a replay).
  if (std::string failed; journal_ && !journal_->Finish(failed)) {
    if (failed != journalStop_) std::cerr << failed << std::endl;
    if (!journal_->Player().Unattended()) dialogs_.ShowError(AnsiString(failed));
    exitCode_ = 1;
  }
  closing_ = true;
  event->accept();
}

// ---- idle timer

// How often the window is refreshed while a macro runs on its own thread.
constexpr int kRunRefreshMs = 40;

void TForm1::IdleTimer() {
  SystemImp& system = run_->System();
  if (!system.Started || closing_) return;
  if (stage_ == 0) {
    stage_ = 2;
  } else if (stage_ == 2) {
    stage_ = 3;
    ReadCommandLine();
    if (closing_) return;
  }
  if (MouseEventsStopped()) return;
  idle_.setInterval(1);
  MacroInterface& rec = TheMacroInterface();
  if (rec.WaitKind() != kWaitNone) {
    // Through the journal's layer: a run's answers are recorded, and a replay answers them and
    // shows the run's messages and errors on the prompt line.
    ServeMacroRequest(DialogIfc(), PictureForms());
  } else if (rec.RunActive()) {
    // The macro thread is at work: nothing to serve yet. Its requests and its end wake the timer
    // at once, so the window is only refreshed now and then meanwhile.
    idle_.setInterval(kRunRefreshMs);
  } else if (replaying_) {
    replaying_ = journal_->Tick();
    runYaml& player = journal_->Player();
    // A journal that cannot be written ends the replay (nobody is there to be told at the end).
    if (std::string failed; !player.Stopped() && journal_->Journal().WriteFailed(failed)) {
      player.Stop(AnsiString(failed));
      journalStop_ = failed;
    }
    if (!replaying_) EndReplay(!player.Stopped());
    if (!replaying_ && journal_->Player().Stopped()) {
      // A replay that cannot go on waits for nobody: it says why and the editor ends, failed. A
      // run file refused before any record was replayed did no work: the drawing document is not
      // written over ("-SaveDrawing=" leaves its file as it was). One that stopped part-way
      // writes the drawing replayed so far, the work done (the editor closes, so it is kept
      // nowhere else).
      if (!player.ReplayedAny()) system.SaveDrawingPath = AnsiString();
      std::cerr << journal_->Player().StopMessage().str() << std::endl;
      exitCode_ = 1;
      QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    } else if (!replaying_ && !journal_->Player().QuitRequested()) {
      idle_.setInterval(500);
    }
  } else if (!system.CurrentCommand() && stage_ == 3) {
    // Idle; before the command line has been read the next tick comes at once.
    idle_.setInterval(500);
  }
  if (!closing_) Sync();
}

void TForm1::EndReplay(bool whole) {
  replaying_ = false;
  journal_->Journal().ReplayEnded(whole);
}

void TForm1::ShowStartForm() { RunStartForm(this); }

void TForm1::OpenStartDocument(const AnsiString& path) {
  if (IsExistingFile(path)) DocumentOpener()(QUrl::fromLocalFile(AnsiToQString(path.str())));
  else dialogs_.ShowError("File file://" + path + " not found");
}

void TForm1::ReadCommandLine() {
  SystemImp& system = run_->System();
  StartTickHost host;
  host.loadRunFile = [this](const AnsiString& file) {
    journal_->Journal().ReplayStarts(file);
    journal_->Player().Load(file);
    replaying_ = true;
  };
  host.traceCommand = [this](const AnsiString& file) { journal_->StartJournal(file.str()); };
  host.setCaption = [this](const AnsiString& caption) {
    run_->Session().Window().title = caption.str();
    setWindowTitle(AnsiToQString(caption.str()));
  };
  host.runMacro = [&system](const AnsiString& file) {
    SetPendingMacroFile(file);
    system.RunCommand("Macro", false);
    SetPendingMacroFile(AnsiString());
  };
  host.emptyCommandLine = [this, &system] {
    if (system.ShowStartForm || system.StartFormOption == 5) ShowStartForm();
    // Exit quits at once: no tip first.
    if (system.TipOfTheDay && system.StartFormOption != 5) dialogs_.ShowDailyTip(true);
    const char* command = nullptr;
    switch (system.StartFormOption) {
      case 0: command = "Macro"; break;
      case 2: command = "Open"; break;
      case 3:
      case 4:
        OpenStartDocument(JoinFolder(JoinFolder(VersionDataFolder(), DocumentationFolderName),
                                     system.StartFormOption == 3 ? "New.html" : "QuickStartManual_Sartv7_5.pdf"));
        break;
      case 5:
        closing_ = true;
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        return;
      default: break;
    }
    if (command) {
      SetPendingMacroFile(AnsiString());
      system.RunCommand(command, false);
      system.SetCommandLine(AnsiString());
    }
  };
  ServeStartCommandLine(system, host);
  // Where the journal records when its path was in use (standard error has it too).
  if (const AnsiString notice = journal_->Journal().Notice(); !notice.IsEmpty()) system.ShowPrompt(notice);
}
