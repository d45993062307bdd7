// The main window TForm1 in the test process, offscreen, with its own settings store: the menus
// and pop-ups as the core's model has them, the routing of keys, wheel and mouse, the paint
// order of the drawing frame, the status bar's handlers, closing, and the idle timer (the
// command line, the intervals, the macro requests and the start actions), and saving as a user
// does (the save question, Save As, a failed save). Dialogs are answered by the modal hook; the
// picture forms by a scripted subclass.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <thread>

#include "core/folders.h"
#include "core/function.h"
#include "core/layout.h"
#include "core/macrocommands.h"
#include "core/stopmouse.h"
#include "core/systemimp.h"
#include "geometry/drafting.h"
#include "macro/macroforms.h"
#include "macro/macrointerface.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/undo.h"
#include "model/graphics_recorder.h"
#include "model/object.h"
#include "model/point.h"
#include "model/snap.h"
#include "program_run.h"
#include "qt_environment.h"
#include "shell/colorform.h"
#include "shell/configureform.h"
#include "shell/dialogforms.h"
#include "shell/dialogimp.h"
#include "shell/filedialogform.h"
#include "shell/digconf.h"
#include "shell/drawframe.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/modelservices.h"
#include "shell/patbutton.h"
#include "shell/pleats.h"
#include "shell/seamform.h"
#include "shell/startforms.h"
#include "shell/statuspanel.h"
#include "shell/wintab.h"

namespace {

void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Runs the shell command; what it printed on standard output in out; the exit code.
int RunCapture(const std::string& command, std::string& out) {
  const sarttest::ProgramOutput r = sarttest::RunProgram(command + " 2>/dev/null");
  out = r.out;
  return r.code;
}

int ObjectCount() {
  int n = 0;
  for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) ++n;
  return n;
}

// Picture forms that answer from a script and count their calls.
class ScriptedPictureForms : public MacroPictureForms {
 public:
  bool RunMeasurementForm(const AnsiString&, const AnsiString&, std::vector<MeasurementFormRow>& rows) override {
    ++measurements;
    for (MeasurementFormRow& row : rows) row.valueText = "2.5";
    return true;
  }
  int RunStyleForm(const AnsiString&, const AnsiString&, const std::vector<StyleFormEntry>&, bool, const AnsiString&,
                   const AnsiString&, int& selected) override {
    ++choices;
    selected = 1;
    return 0;
  }
  int measurements = 0;
  int choices = 0;
};

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ShellTestFolder() + "/mainform_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder_);
    WriteAll(folder_ + "/SV.cfg", "SARTOVA:\n  Units: 1\n");
    SetModalHook([this](QDialog& d) {
      if (auto* box = qobject_cast<QMessageBox*>(&d)) {
        boxes.push_back(QStringToAnsi(box->text()));
        if (boxButton != QMessageBox::NoButton && box->button(boxButton)) box->button(boxButton)->click();
        else box->defaultButton() ? box->defaultButton()->click() : box->reject();
        return;
      }
      dialogs.push_back(d.metaObject()->className());
      if (form) form(d);
      else d.reject();
    });
    services_ = std::make_unique<ShellServices>();
  }
  void TearDown() override {
    window.reset();
    services_.reset();
    SetModalHook(nullptr);
  }
  // A new window started with the command line (by default a DXF name: nothing is loaded),
  // its timer stopped: the tests tick it.
  void Open(const std::string& commandLine = "x.dxf") {
    window.reset();
    // Each window starts on an empty drawing.
    UndoData().ClearHistory();
    CurrentDrawing()->DeleteAllObjects();
    CurrentDrawing()->Reset();
    window = std::make_unique<TForm1>(dialogImp_, *services_);
    DeskOptions options;
    options.settingsFile = folder_ + "/SV.cfg";
    options.commandLine = commandLine;
    window->Start(options);
    window->Idle().stop();
    System().QuickMenu = false;  // the right button and Esc cancel rather than ask
    window->resize(800, 600);
    window->show();
    QApplication::processEvents();
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) window->IdleTimer();
  }
  SystemImp& System() { return window->Run().System(); }
  // Ends the running commands as the command menu's Cancel does.
  void EndCommands() {
    SystemImp& s = System();
    for (int i = 0; i < 5 && s.CurrentCommand(); ++i) {
      s.CurrentCommand()->FState = StateError;
      s.StepCommand(0);
    }
    ASSERT_EQ(s.CurrentCommand(), nullptr);
  }
  // A request of the macro thread, made from a thread of the test.
  std::thread Post(int kind, std::function<void()> fields = nullptr) {
    MacroInterface& rec = TheMacroInterface();
    const unsigned long serial = rec.RequestSerial();
    std::thread thread([&rec, kind, fields] {
      try {
        if (fields) fields();
        rec.Suspend(kind);
      } catch (const MacroRunAborted&) {
      }
    });
    while (rec.RequestSerial() == serial) std::this_thread::yield();
    return thread;
  }
  // The request was answered (at most a few ticks more); a request left waiting is aborted.
  void Answered(std::thread& thread, int ticks = 0) {
    MacroInterface& rec = TheMacroInterface();
    for (int i = 0; i < ticks && rec.WaitKind() != kWaitNone; ++i) Tick();
    EXPECT_EQ(rec.WaitKind(), kWaitNone);
    if (rec.WaitKind() != kWaitNone) rec.AbortRun();
    thread.join();
  }
  // A click in the drawing; the right button, which ends a selection as the quick menu is off,
  // the pointer then moving away.
  void Click(double x, double y) {
    System().MouseMove(x, y);
    System().LeftButtonDown();
  }
  void RightClick() {
    System().Escape();
    System().MouseMove(40, 40);
  }
  std::string LastPrompt() {
    const PromptPane& pane = window->Run().Session().Window().pane;
    return pane.Lines().empty() ? std::string() : pane.Printable(pane.Lines().size() - 1);
  }
  void Key(QWidget* to, int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(to, &event);
  }
  void Type(QWidget* to, const std::string& text) {
    for (char c : text) Key(to, c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c, QString(QChar(c)));
    Key(to, Qt::Key_Return, "\r");
  }
  void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint at) {
    QMouseEvent event(type, at, window->Frame().mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(&window->Frame(), &event);
  }
  void Wheel(int delta) {
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.get(), &event);
  }

  std::string folder_;
  std::vector<std::string> boxes;
  std::vector<std::string> dialogs;
  QMessageBox::StandardButton boxButton = QMessageBox::NoButton;
  std::function<void(QDialog&)> form;
  DialogImp dialogImp_;
  std::unique_ptr<ShellServices> services_;
  std::unique_ptr<TForm1> window;
};

TEST(MenuCaptionText, CutsAtTheParenthesisAndDropsAmpersands) {
  const std::pair<std::string, std::string> cases[] = {
      {"Arc (&X)", "Arc "},       {"&Buttonhole (&5)", "Buttonhole "}, {"Me&rge...", "Merge..."},
      {"Se&t/(x)", "Set/"},       {"&&Both", "Both"},                   {"", ""},
      {"(&Z) first", ""},         {"Plain", "Plain"},
  };
  for (const auto& [caption, text] : cases) EXPECT_EQ(MenuCaptionText(caption), text) << caption;
}

TEST(ShortCutKeys, QtKeysAndShortCutCodesMapBothWays) {
  const std::pair<QKeyCombination, std::string> cases[] = {
      {QKeyCombination(Qt::ControlModifier, Qt::Key_N), "Ctrl+N"},
      {QKeyCombination(Qt::NoModifier, Qt::Key_F5), "F5"},
      {QKeyCombination(Qt::ShiftModifier | Qt::AltModifier, Qt::Key_PageDown), "Shift+Alt+PgDn"},
      {QKeyCombination(Qt::NoModifier, Qt::Key_Delete), "Del"},
      {QKeyCombination(Qt::NoModifier, Qt::Key_7), "7"},
  };
  for (const auto& [keys, text] : cases) {
    const int code = ShortCutOfKey(keys.key(), keys.keyboardModifiers());
    EXPECT_EQ(ShortCutToText(code), text);
    EXPECT_EQ(KeyOfShortCut(code), keys) << text;
  }
  EXPECT_EQ(ShortCutOfKey(Qt::Key_Menu, Qt::NoModifier), 0);
  EXPECT_EQ(KeyOfShortCut(0), QKeyCombination());
}

TEST_F(MainWindow, MenusFollowTheModelAndClicksRunItsHandlers) {
  Open();
  QMenuBar* bar = window->Menus().Bar();
  QStringList titles;
  for (QAction* a : bar->actions()) titles << a->text();
  EXPECT_EQ(titles.join("|").toStdString(),
            "&File|&Draw|&Edit|&Points|&View|&Symbol|&Grade|&Marker|Se&ttings|&Help|HotKeys");
  EXPECT_FALSE(window->Menu("HotKeys1")->menuAction()->isVisible());
  // The file history's place: the separator after Save As.
  QMenu* file = window->Menu("pFile");
  ASSERT_NE(file, nullptr);
  QAction* history = window->MenuAction("HistoryBar");
  ASSERT_NE(history, nullptr);
  EXPECT_TRUE(history->isSeparator());
  const QList<QAction*> items = file->actions();
  const qsizetype at = items.indexOf(history);
  ASSERT_GT(at, 0);
  EXPECT_EQ(items[at - 1]->objectName(), "SaveAs");
  EXPECT_EQ(items[at + 1]->objectName(), "PrintSetup");

  // A model change shows; a click runs the item's handler (here its command).
  MenuBar& model = window->Run().Session().Window().menus;
  model.Find("Merge")->visible = false;
  window->Sync();
  EXPECT_FALSE(window->MenuAction("Merge")->isVisible());
  EXPECT_FALSE(CurrentDrawing()->GetGrid());
  window->MenuAction("ToggleGrid")->trigger();
  EXPECT_TRUE(CurrentDrawing()->GetGrid());
  // Check marks follow the model.
  model.Find("ToggleGrid")->checked = true;
  window->Sync();
  EXPECT_TRUE(window->MenuAction("ToggleGrid")->isChecked());
  // A shortcut the model carries (F5 shows the vertices) from a key in the drawing frame.
  EXPECT_EQ(window->MenuAction("ShowVertex")->shortcut(), QKeySequence(Qt::Key_F5));
  const bool vertices = CurrentDrawing()->GetShowVertices();
  Key(&window->Frame(), Qt::Key_F5);
  EXPECT_NE(CurrentDrawing()->GetShowVertices(), vertices);
  // A pop-up the core asks for opens at its point of the frame.
  WindowModel& model2 = window->Run().Session().Window();
  model2.popupMenu = "CommandMenu";
  window->Sync();
  EXPECT_TRUE(model2.popupMenu.empty());
  EXPECT_TRUE(window->Menu("CommandMenu")->isVisible());
  window->Menu("CommandMenu")->close();
}

TEST_F(MainWindow, StartFunctionOfButtonsAndMenuItems) {
  Open();
  SystemImp& s = System();
  // Run on its own, Insert keeps the last command.
  s.LastCommand = "Line";
  s.RunCommand("Insert", false);
  ASSERT_EQ(s.LastCommand.str(), "Line");
  EndCommands();
  // The menu item and the button clear it first.
  window->Run().Session().Window().menus.Find("Insert")->enabled = true;
  window->Sync();
  window->MenuAction("Insert")->trigger();
  EXPECT_TRUE(s.LastCommand.IsEmpty());
  EndCommands();
  s.LastCommand = "Line";
  ToolButton button;
  button.Name = "InsertButton";
  button.Command = "Insert";
  window->StartFunction(button);
  EXPECT_TRUE(s.LastCommand.IsEmpty());
  EndCommands();

  // A button with a macro runs "Macro" with it, not its command.
  WriteAll(folder_ + "/m.mac", "main() {\n  object o;\n  point p;\n  o = newobject(\"poly\");\n"
                               "  p = addpoint(1, 1, \"line\");\n  p = addpoint(2, 2, \"open\");\n}\n");
  button.Command = "Line";
  button.Macro = AnsiString(folder_ + "/m.mac");
  window->StartFunction(button);
  ASSERT_NE(s.CurrentCommand(), nullptr);
  EXPECT_EQ(s.CurrentCommand()->Name.UpperCase().str(), "MACRO");
  for (int i = 0; i < 5000 && (TheMacroInterface().RunActive() || s.CurrentCommand()); ++i) {
    Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(s.CurrentCommand(), nullptr);
  EXPECT_EQ(ObjectCount(), 1);
  EXPECT_TRUE(s.CommandLine.IsEmpty());

  // An unknown name runs nothing.
  const std::size_t lines = window->Run().Session().Window().pane.Lines().size();
  button.Macro = AnsiString();
  button.Command = "NoSuchCommand";
  window->StartFunction(button);
  EXPECT_EQ(s.CurrentCommand(), nullptr);
  EXPECT_EQ(window->Run().Session().Window().pane.Lines().size(), lines);
}

TEST_F(MainWindow, IconPaneButtonsRunTheirCommandsOrHandlers) {
  Open();
  SystemImp& s = System();
  // The pane shows the layout's buttons; a click runs the command or the button's own handler.
  TPatButton* line = window->Button("LineButton");
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->isVisibleTo(window.get()));
  EXPECT_EQ(line->Command().str(), "Line");
  line->click();
  ASSERT_NE(s.CurrentCommand(), nullptr);
  EXPECT_EQ(s.CurrentCommand()->Name.UpperCase().str(), "LINE");
  EndCommands();
  struct Case {
    const char* button;
    std::function<bool()> holds;
  } cases[] = {
      {"SnapGridButton", [&s] { return s.Snap && s.Snap->Id() == 2; }},
      {"SnapEndButton", [&s] { return s.Snap && s.Snap->Id() == 3; }},
      {"NoSnapButton", [&s] { return s.Snap && s.Snap->Id() == 1; }},
      {"ZoomInButton", [&s, scale = s.GetViewScale()] { return s.GetViewScale() > scale; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ToolButton* record = window->Run().Session().Window().layout.FindButton(c.button);
    ASSERT_NE(record, nullptr);
    window->ToolButtonClick(*record);
    EXPECT_TRUE(c.holds());
    EXPECT_EQ(s.CurrentCommand(), nullptr);
  }
  // A button without a handler does nothing.
  window->ToolButtonClick(*window->Run().Session().Window().layout.FindButton("ZoomWindow"));
  EXPECT_EQ(s.CurrentCommand(), nullptr);
}

TEST_F(MainWindow, KeysWheelAndMouseReachTheCore) {
  Open();
  SystemImp& s = System();
  // The wheel: 1.1 per 120 units, finer steps added up.
  const double scale = s.GetViewScale();
  Wheel(120);
  EXPECT_NEAR(s.GetViewScale(), scale * 1.1, 1e-9);
  Wheel(60);
  EXPECT_NEAR(s.GetViewScale(), scale * 1.1, 1e-9);
  Wheel(60);
  EXPECT_NEAR(s.GetViewScale(), scale * 1.21, 1e-9);
  Wheel(-120);
  Wheel(-120);
  EXPECT_NEAR(s.GetViewScale(), scale, 1e-9);
  // Page Up zooms out, Page Down in.
  Key(&window->Frame(), Qt::Key_PageUp);
  EXPECT_LT(s.GetViewScale(), scale);
  Key(&window->Frame(), Qt::Key_PageDown);
  EXPECT_NEAR(s.GetViewScale(), scale, 1e-9);

  // Typed points with Enter, through the frame and through a prompt pane; Esc ends.
  s.RunCommand("Line", false);
  Type(&window->Frame(), "0,0");
  Type(window->PromptPane(false), "3,4");
  Key(&window->Frame(), Qt::Key_Escape, "\x1b");
  EXPECT_EQ(s.CurrentCommand(), nullptr);
  ASSERT_EQ(ObjectCount(), 1);
  EXPECT_EQ(CurrentDrawing()->firstObject->lastPoint->x, 3);
  EXPECT_EQ(CurrentDrawing()->firstObject->lastPoint->y, 4);

  // A tablet move is a pointer move of the core.
  window->WinTabDigitizerMove(2.5, 3.5);
  EXPECT_NEAR(AbstractGraphics::Screen()->mouseX, 2.5, 1e-9);
  EXPECT_NEAR(AbstractGraphics::Screen()->mouseY, 3.5, 1e-9);
  // A move shows the pointer position; two left clicks draw a line.
  Mouse(QEvent::MouseMove, Qt::NoButton, QPoint(50, 60));
  EXPECT_FALSE(window->Status().Label("MouseText")->text().isEmpty());
  s.RunCommand("Line", false);
  for (QPoint p : {QPoint(100, 100), QPoint(200, 150)}) {
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, p);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, p);
  }
  EXPECT_EQ(ObjectCount(), 2);
  // The right button: the command's escape, then a move to the point.
  s.RunCommand("Line", false);
  ASSERT_NE(s.CurrentCommand(), nullptr);
  Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(300, 200));
  EXPECT_EQ(s.CurrentCommand(), nullptr);
  double x = 0, y = 0;
  window->Frame().Graphics().DeviceToWorld(300, 200, x, y);
  EXPECT_NEAR(AbstractGraphics::Screen()->mouseX, x, 1e-9);
  EXPECT_NEAR(AbstractGraphics::Screen()->mouseY, y, 1e-9);
}

TEST_F(MainWindow, PaintOrderAndNothingWhileOutputIsSuspended) {
  Open();
  ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
  o->AddPoint(1, 1, PointLine);
  o->AddPoint(5, 4, PointOpen);
  CurrentDrawing()->showGrid = 1;

  RecordingGraphics recorder(400, 300);
  std::vector<std::string> order;
  ASSERT_TRUE(DrawFramePaint(recorder, 280, [&] { order.push_back("background " + std::to_string(recorder.records.size())); }));
  EXPECT_EQ(recorder.deviceHeight, 280);
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "background 0");  // before any drawing
  EXPECT_FALSE(recorder.records.empty());

  RecordingGraphics suspended(400, 300);
  suspended.suspended = true;
  order.clear();
  EXPECT_FALSE(DrawFramePaint(suspended, 250, [&] { order.push_back("background"); }));
  EXPECT_EQ(suspended.deviceHeight, 250);
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(suspended.records.empty());

  // The frame itself keeps its picture while a macro builds the drawing.
  DrawFrame& frame = window->Frame();
  const QImage before = frame.grab().toImage();
  System().MacroLoading = true;
  ObjectClass* more = CurrentDrawing()->NewObject(ObjectPoly);
  more->AddPoint(2, 8, PointLine);
  more->AddPoint(20, 15, PointOpen);
  frame.Invalidate();
  EXPECT_EQ(frame.grab().toImage(), before);
  System().MacroLoading = false;
  frame.Invalidate();
  EXPECT_NE(frame.grab().toImage(), before);
}

TEST_F(MainWindow, StatusBarBoxesRunTheirHandlers) {
  Open();
  StatusPanel& status = window->Status();
  DrawingData* d = CurrentDrawing();
  struct Case {
    const char* combo;
    int index;
    std::function<bool()> holds;
  } cases[] = {
      {"FillCombo", 3, [d] { return d->currentPattern.Index() == 3; }},
      {"LineCombo", 2, [d] { return d->currentLineStyle.style == 2; }},
      {"LayerCombo", 5, [d] { return d->currentLayer == 5; }},
      {"WidthCombo", 4, [d] { return d->currentLineWidth == 5; }},
      {"ModeCombo", 1, [this] { return System().MarkerMode; }},
      {"ModeCombo", 0, [this] { return !System().MarkerMode; }},
      {"SnapCombo", 1, [this] { return System().Snap && System().Snap->Id() == 2; }},
      {"FontCombo", 0, [d, &status] { return d->textFont.name.str() == status.Combo("FontCombo")->itemText(0).toStdString(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.combo) + " " + std::to_string(c.index));
    QComboBox* combo = status.Combo(c.combo);
    ASSERT_NE(combo, nullptr);
    emit combo->activated(c.index);
    EXPECT_TRUE(c.holds());
  }
  // The boxes show the model again.
  EXPECT_EQ(status.Combo("LayerCombo")->currentIndex(), 5);
  EXPECT_EQ(status.Combo("SnapCombo")->currentIndex(), 1);
  EXPECT_EQ(status.Combo("SnapCombo")->currentText(), "GRID");
  // The snap box's status text: " *Snap to " + name + "* -", trimmed.
  auto endsWith = [](const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  };
  // (appended to the prompt line; the trimmed text has no blank before it).
  EXPECT_TRUE(endsWith(LastPrompt(), "*Snap to " + System().Snap->Name().str() + "* -")) << LastPrompt();
  status.SnapComboChange(0);
  EXPECT_TRUE(endsWith(LastPrompt(), "* -*Snap to Off* -")) << LastPrompt();
  EXPECT_EQ(status.Combo("SnapCombo")->currentText(), "SNAP OFF");
}

// From a window width of 800 pixels on, each status panel shows its text whole; only the font
// box and the command line give way.
TEST_F(MainWindow, StatusPanelsShowTheirTextsWholeFrom800Pixels) {
  Open();
  StatusPanel& status = window->Status();
  for (const int width : {800, 880, 1024}) {
    window->resize(width, 600);
    window->Sync();
    QApplication::processEvents();
    SCOPED_TRACE(width);
    for (QComboBox* combo : status.findChildren<QComboBox*>()) {
      const std::string name = combo->objectName().toStdString();
      if (!combo->isVisible() || name == "FontCombo" || name == "FillCombo" || name == "LineCombo") continue;
      QStyleOptionComboBox option;
      option.initFrom(combo);
      const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
      EXPECT_GE(field.width(), combo->fontMetrics().horizontalAdvance(combo->currentText())) << name;
    }
    for (QLabel* label : status.findChildren<QLabel*>()) {
      const std::string name = label->objectName().toStdString();
      if (!label->isVisible() || name == "CommandEdit") continue;
      EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
    }
  }
}

TEST_F(MainWindow, CommandLabelHintsAndClick) {
  Open();
  SystemImp& s = System();
  StatusPanel& status = window->Status();
  s.LastCommand = AnsiString();
  EXPECT_EQ(status.CommandEditHint().toStdString(), "Command");
  s.RunCommand("Line", false);
  window->Sync();
  EXPECT_EQ(status.CommandEditHint().toStdString(),
            "Currently running command " + status.Label("CommandEdit")->text().toStdString());
  s.Escape();
  window->Sync();
  EXPECT_EQ(status.CommandEditHint().toStdString(), "Click to repeat last command (Line)");
  // A click on the label repeats the last command.
  status.CommandEditChange();
  ASSERT_NE(s.CurrentCommand(), nullptr);
  EXPECT_EQ(s.CurrentCommand()->Name.UpperCase().str(), "LINE");
}

TEST_F(MainWindow, DocksPanelsAndClose) {
  Open();
  // A dock dropped on the left half goes left, on the right half right.
  window->FormDockDrop(window->IconPane(), window->width() - 10);
  EXPECT_EQ(window->dockWidgetArea(window->IconPane()), Qt::RightDockWidgetArea);
  window->FormDockDrop(window->IconPane(), 10);
  EXPECT_EQ(window->dockWidgetArea(window->IconPane()), Qt::LeftDockWidgetArea);
  // The object panel shows when the core shows it; Close toggles it off.
  ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
  o->AddPoint(0, 0, PointLine);
  o->AddPoint(1, 1, PointOpen);
  System().ShowObjectPanel(true);
  window->Sync();
  EXPECT_TRUE(window->ObjectPanel()->isVisible());
  window->DoneClick();
  EXPECT_FALSE(window->ObjectPanel()->isVisible());
  // The prompt pane goes to the top with the menu item.
  window->MenuAction("PromptAtTop")->trigger();
  EXPECT_TRUE(window->PromptPane(true)->isVisible());
  EXPECT_FALSE(window->PromptPane(false)->isVisible());
  EXPECT_TRUE(window->MenuAction("PromptAtTop")->isChecked());
  // ... and back (the item's check mark is the pane's place).
  window->MenuAction("PromptAtTop")->trigger();
  EXPECT_FALSE(window->PromptPane(true)->isVisible());
  EXPECT_TRUE(window->PromptPane(false)->isVisible());

  // Closing with a changed drawing asks; Cancel keeps the window open.
  System().RunCommand("Line", false);
  Type(&window->Frame(), "0,0");
  Type(&window->Frame(), "2,2");
  Key(&window->Frame(), Qt::Key_Escape, "\x1b");
  ASSERT_EQ(ObjectCount(), 2);
  boxButton = QMessageBox::Cancel;
  EXPECT_FALSE(window->close());
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->Run().Closed());
  boxButton = QMessageBox::No;
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(window->Run().Closed());
}

// ---- idle timer

TEST_F(MainWindow, CommandLineIsReadOnceOnTheSecondTick) {
  Open("-TitleBar=Hello x.dxf");
  SystemImp& s = System();
  EXPECT_EQ(window->Stage(), 0);
  Tick();
  EXPECT_EQ(window->Stage(), 2);
  EXPECT_NE(window->windowTitle(), "Hello");
  EXPECT_NE(s.FileName.str(), "x.dxf");
  Tick();
  EXPECT_EQ(window->Stage(), 3);
  EXPECT_EQ(window->windowTitle(), "Hello");
  EXPECT_EQ(s.FileName.str(), "x.dxf");
  s.SetFileName("other.pat");
  Tick(3);
  EXPECT_EQ(s.FileName.str(), "other.pat");
}

// A pop-up menu's choice or a dialog's answer takes effect once the menu or the dialog has gone,
// as the pointer's last move is repeated then: no mouse move of the user is needed.
TEST_F(MainWindow, MenuChoicesGoOnWithoutAMouseMove) {
  Open();
  SystemImp& s = System();
  auto settle = [] {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  };
  auto click = [this](QPoint p) {
    Mouse(QEvent::MouseMove, Qt::NoButton, p);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, p);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, p);
  };
  auto triangle = [&](int dx) {
    s.RunCommand("Poly", false);
    for (QPoint p : {QPoint(100 + dx, 400), QPoint(300 + dx, 400), QPoint(300 + dx, 200)}) click(p);
  };
  // Poly's "Done" from the menu the right button opens.
  triangle(0);
  Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(300, 200));
  QMenu* polyMenu = window->Menu("PolyMenu");
  ASSERT_TRUE(polyMenu->isVisible());
  window->MenuAction("PolyDone")->trigger();
  polyMenu->hide();
  settle();
  EXPECT_EQ(s.CurrentCommand(), nullptr);
  ASSERT_EQ(ObjectCount(), 1);
  EXPECT_EQ(CurrentDrawing()->firstObject->lastPoint->kind, PointLine);  // closed
  // The same after a dialog closes.
  triangle(300);
  window->MenuAction("PolyDone")->trigger();
  {
    QDialog box(window.get());
    box.show();
    settle();
  }
  settle();
  EXPECT_EQ(s.CurrentCommand(), nullptr);
  EXPECT_EQ(ObjectCount(), 2);
  // Notch: "Done Selecting" brings up the notch types.
  s.QuickMenu = true;
  s.RunCommand("Notch", false);
  click(QPoint(300, 400));
  Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(300, 400));
  QMenu* selectMenu = window->Menu("SelectMenu");
  ASSERT_TRUE(selectMenu->isVisible());
  int lists = 0;
  form = [&lists](QDialog& d) {
    if (dynamic_cast<TListDialog*>(&d)) ++lists;
    d.reject();
  };
  window->MenuAction("SelectingMenuDone")->trigger();
  selectMenu->hide();
  settle();
  form = nullptr;
  EXPECT_EQ(lists, 1);
  s.QuickMenu = false;
  EndCommands();
}

// Nothing waits for the idle interval: the tick after the first reads the command line at once,
// and a macro's request restarts the idle timer at once.
TEST_F(MainWindow, StartUpAndRequestsAreServedWithoutTheIdleWait) {
  Open();
  Tick();
  EXPECT_EQ(window->Stage(), 2);
  EXPECT_EQ(window->Idle().interval(), 1);
  Tick();
  EXPECT_EQ(window->Stage(), 3);
  EXPECT_EQ(window->Idle().interval(), 500);
  window->Idle().start(500);
  std::thread thread = Post(kWaitPrompt, [] { TheMacroInterface().prompt = "Hello"; });
  QApplication::processEvents();
  EXPECT_EQ(window->Idle().interval(), 1);
  window->Idle().stop();
  Answered(thread, 1);
}

// The translation dump holds a section for every dialog form the shell builds, in the dump's
// order, then the main window's.
TEST_F(MainWindow, DumpTextWritesEveryDialogForm) {
  const std::string docs = folder_ + "/docs";
  const char* kept = std::getenv("XDG_DOCUMENTS_DIR");
  const std::string before = kept ? kept : "";
  setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
  Open();
  System().RunCommand("DumpText", false);
  std::ifstream in(docs + "/Sartova/Personal Files/DumpText.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (kept) setenv("XDG_DOCUMENTS_DIR", before.c_str(), 1);
  else unsetenv("XDG_DOCUMENTS_DIR");
  std::size_t at = 0;
  for (const char* form :
       {"FileDialogForm", "ABOUT", "BlockDialog", "ColorForm", "ConfigureForm", "ConfigDigitizer", "DailyTipForm",
        "DialogForm", "EditArrowForm", "InsertForm", "LayerForms", "LineForms", "ListDialog", "StyleForm", "MmtForm",
        "PatternForm", "MeasurementForm", "ResizeMacroForm", "StartForm", "SeamAllowance", "PleatForm", "DxfForm",
        "FontForm", "PrintForm", "OrderListBoxForm", "Form1"}) {
    const std::size_t next = text.find("\r\nStartForm::" + std::string(form) + "\r\nFormCaption::", at);
    ASSERT_NE(next, std::string::npos) << form;
    at = next + 1;
  }
  // A section lists the form's controls: the start form's choices.
  const std::size_t start = text.find("StartForm::StartForm\r\n");
  EXPECT_LT(text.find("Quick Start Manual", start), text.find("EndForm", start));
}

// The font box lists the host's font families, then the built-in stroked font.
TEST_F(MainWindow, FontBoxListsTheHostFamiliesThenTheStrokedFont) {
  services_->fonts.FillFromSystem();
  ASSERT_FALSE(services_->fonts.entries.empty());
  Open();
  const std::vector<std::string>& items = window->Run().Session().Window().status.fontCombo.items;
  ASSERT_EQ(items.size(), services_->fonts.entries.size() + 1);
  EXPECT_EQ(items.front(), services_->fonts.entries.front().name.str());
  EXPECT_EQ(items.back(), "Sartova");
  EXPECT_NE(std::find(items.begin(), items.end(), "DejaVu Sans"), items.end());
  auto* combo = window->findChild<QComboBox*>("FontCombo");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), static_cast<int>(items.size()));
  EXPECT_EQ(combo->currentText().toStdString(), "Sartova");
}

// The About command names the program as it is, on this platform.
TEST_F(MainWindow, AboutBoxNamesTheProgram) {
  Open();
  std::string title;
  form = [&title](QDialog& d) {
    if (auto* about = dynamic_cast<TABOUT*>(&d)) title = about->SartovaLabel()->text().toStdString();
    d.accept();
  };
  System().RunCommand("About", false);
  form = nullptr;
  EXPECT_EQ(title, "Sartova");
}

// The window's core has the platform's printer (the PDF printer standing in for none).
// Each form that shows a length rounded (a text's angle too) keeps the exact value behind it
// while its text is left as shown; a value typed into it is taken as typed: one within a
// thousandth of the exact value, and the shown text typed again.
TEST_F(MainWindow, AValueTypedIntoALengthFormIsTakenAsTyped) {
  Open();
  SystemImp& s = System();
  auto length = [](const ObjectClass* o) {
    double sum = 0;
    for (const PointClass* p = o->firstPoint; p && p->next; p = p->next) sum += p->DistanceTo(*p->next);
    return sum;
  };
  auto first = [] { return CurrentDrawing()->firstObject; };
  auto last = [] {
    ObjectClass* o = CurrentDrawing()->firstObject;
    while (o && o->next) o = o->next;
    return o;
  };
  auto rectangle = [] {
    ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
    for (auto [x, y] : std::initializer_list<std::pair<double, double>>{{0, 0}, {6, 0}, {6, 3}, {0, 3}})
      o->AddPoint(x, y, PointLine);
  };
  auto text = [](double size, double angle) {
    ObjectClass* o = CurrentDrawing()->NewObject(ObjectText);
    o->AddPoint(0, 0, PointLine);
    o->SetText("T");
    o->size = o->width = size;
    o->SetAngle(angle);
  };
  // The field typed into and the text typed; an empty text leaves the form as shown.
  int field = 0;
  std::string typed;
  std::vector<std::string> shownTexts;
  auto typeInto = [](QLineEdit* edit, const std::string& chars) {
    edit->setFocus();
    edit->selectAll();
    for (char c : chars) {
      QKeyEvent press(QEvent::KeyPress, c == '.' ? Qt::Key_Period : Qt::Key_0 + (c - '0'), Qt::NoModifier,
                      QString(QChar(c)));
      QApplication::sendEvent(edit, &press);
    }
  };
  form = [&](QDialog& d) {
    QLineEdit* edit = nullptr;
    QPushButton* ok = nullptr;
    if (auto* entry = dynamic_cast<TDialogForm*>(&d)) {
      edit = entry->Edit(field);
      ok = entry->OkButton();
    } else if (auto* pleat = dynamic_cast<TPleatForm*>(&d)) {
      edit = pleat->DepthEdit();
      ok = pleat->OkButton();
    }
    if (!edit) return d.reject();
    shownTexts.push_back(QStringToAnsi(edit->text()));
    if (!typed.empty()) typeInto(edit, typed);
    ok->click();
  };
  boxButton = QMessageBox::Yes;
  const double exact = std::sqrt(20.0);  // shown "4.47"
  const double angle = std::atan(0.5);   // 26.5651 degrees, shown "26.57"
  struct Case {
    const char* name;
    int field;
    std::function<void()> setUp, run;
    std::function<double()> value;
    double kept;
    const char* near;  // within a thousandth of the exact value
    const char* shown;
  } cases[] = {
      {"Dist", 0,
       [] {
         ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
         o->AddPoint(0, 0, PointLine);
         o->AddPoint(1, 2, PointLine);
         o->AddPoint(3, 3, PointOpen);
       },
       [&] {
         s.RunCommand("Dist", false);
         Click(0, 0);
         RightClick();
         Click(3, 3);
         RightClick();
       },
       [&] { return length(first()); }, 2 * std::sqrt(5.0), "4.4725", "4.47"},
      {"Offset", 0,
       [&] {
         rectangle();
         CurrentDrawing()->offsetDistance = exact;
       },
       [&] {
         s.RunCommand("Offset", false);
         Click(2, 0);
         RightClick();
       },
       [] { return CurrentDrawing()->offsetDistance; }, exact, "4.4725", "4.47"},
      {"Text", 1, [&] { s.TextSize = exact; },
       [&] {
         s.RunCommand("Text", false);
         Click(2, 3);
       },
       [&] { return first()->size; }, exact, "4.4725", "4.47"},
      {"ChangeText size", 1, [&] { text(exact, angle); },
       [&] {
         s.RunCommand("ChangeText", false);
         Click(0, 0);
         RightClick();
       },
       [&] { return first()->size; }, exact, "4.4725", "4.47"},
      {"ChangeText angle", 2, [&] { text(1, angle); },
       [&] {
         s.RunCommand("ChangeText", false);
         Click(0, 0);
         RightClick();
       },
       [&] { return first()->angle * 180 / M_PI; }, angle * 180 / M_PI, "26.56", "26.57"},
      {"SetMarkerArea", 0, [&] { CurrentDrawing()->markerArea.height = exact; },
       [&] { s.RunCommand("SetMarkerArea", false); }, [] { return CurrentDrawing()->markerArea.height; }, exact,
       "4.4725", "4.47"},
      {"SetYardage", 0, [&] { CurrentDrawing()->boltWidth = exact; }, [&] { s.RunCommand("SetYardage", false); },
       [] { return CurrentDrawing()->boltWidth; }, exact, "4.4725", "4.47"},
      {"DimSettings", 1, [&] { AbstractGraphics::Screen()->dimLineOffset = exact; },
       [&] { s.RunCommand("DimSettings", false); }, [] { return AbstractGraphics::Screen()->dimLineOffset; }, exact,
       "4.4725", "4.47"},
      {"Pleat", 0,
       [&] {
         rectangle();
         Drafting().memory.pleatDepth = exact;
         Drafting().memory.pleatDepthSet = true;
       },
       [&] {
         s.RunCommand("Pleat", false);
         Click(3, 3);
         RightClick();
         Click(3, 3);
         Click(3, 0);
       },
       [] { return Drafting().memory.pleatDepth; }, exact, "4.4725", "4.472"},  // its own form: three decimals
      {"HalfPleat", 0,
       [&] {
         rectangle();
         Drafting().memory.halfPleatWidth = exact;
       },
       [&] {
         s.RunCommand("HalfPleat", false);
         Click(0, 1.5);
         RightClick();
       },
       [] { return Drafting().memory.halfPleatWidth; }, exact, "4.4725", "4.47"},
      {"ButtonLine", 1,
       [&] {
         // A line at the exact distance first: the next one offers it.
         const std::string kept = typed;
         typed = "4.4721359549995796";
         field = 1;
         s.RunCommand("ButtonLine", false);
         Click(20, 20);
         typed = kept;
       },
       [&] {
         s.RunCommand("ButtonLine", false);
         Click(1, 5);
       },
       [&] { return length(last()); }, exact, "4.4725", "4.47"},
  };
  for (const Case& c : cases)
    for (const std::string& answer : {std::string(), std::string(c.near), std::string(c.shown)}) {
      SCOPED_TRACE(std::string(c.name) + " " + (answer.empty() ? "as shown" : answer));
      EndCommands();
      CurrentDrawing()->DeleteAllObjects();
      UndoData().ClearHistory();
      shownTexts.clear();
      typed = answer;
      c.setUp();
      field = c.field;
      c.run();
      EXPECT_EQ(s.CurrentCommand(), nullptr) << LastPrompt();
      ASSERT_FALSE(shownTexts.empty());
      EXPECT_EQ(shownTexts.back(), c.shown);
      // Kept to the last digits, or what was typed (as near as Dist's search comes).
      EXPECT_NEAR(c.value(), answer.empty() ? c.kept : std::stod(answer), answer.empty() ? 1e-12 : 1e-8);
    }
}

// Calculator starts the first calculator program found on the PATH; with none it says so.
TEST_F(MainWindow, CalculatorSaysWhenItCannotStartACalculatorProgram) {
  Open();
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const std::string bin = folder_ + "/bin";
  std::filesystem::create_directories(bin);
  setenv("PATH", bin.c_str(), 1);
  window->MenuAction("Calculator")->trigger();
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "No calculator program could be started: install gnome-calculator, kcalc, galculator, "
                       "mate-calc or xcalc"}));
  const std::string marker = folder_ + "/started";
  WriteAll(bin + "/xcalc", "#!/bin/sh\necho started > '" + marker + "'\n");
  std::filesystem::permissions(bin + "/xcalc", std::filesystem::perms::owner_all);
  boxes.clear();
  System().RunCommand("Calculator", false);
  setenv("PATH", path.c_str(), 1);
  for (int i = 0; i < 500 && ReadAll(marker).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadAll(marker), "started\n");
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(System().CurrentCommand(), nullptr);
}

TEST_F(MainWindow, HasPrinterAsksThePlatform) {
  Open();
  EXPECT_TRUE(System().HasPrinter());
}

// A first start fits the screen (at least 1024 x 700 where it allows); a dialog opens over the
// window; closing the window stores its layout before the settings file is written, and the
// next start restores it.
TEST_F(MainWindow, WindowLayoutReachesTheSettingsFile) {
  auto start = [this] {
    window.reset();
    window = std::make_unique<TForm1>(dialogImp_, *services_);
    DeskOptions options;
    options.settingsFile = folder_ + "/SV.cfg";
    options.commandLine = "x.dxf";
    window->Start(options);
    window->Idle().stop();
  };
  start();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(window->width(), std::min(area.width(), std::max(1024, area.width() * 4 / 5)));
  EXPECT_EQ(window->height(), std::min(area.height(), std::max(700, area.height() * 4 / 5)));
  window->resize(700, 500);
  window->move(30, 20);
  window->show();
  QApplication::processEvents();
  {
    TABOUT about(window.get());
    about.show();
    QApplication::processEvents();
    EXPECT_LE(std::abs(about.frameGeometry().center().x() - window->frameGeometry().center().x()), 2);
    EXPECT_LE(std::abs(about.frameGeometry().center().y() - window->frameGeometry().center().y()), 2);
  }
  ASSERT_TRUE(window->close());
  std::ifstream in(folder_ + "/SV.cfg");
  const std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(settings.find("Display_Form1Width: 700\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Display_Form1Height: 500\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Display_Form1Left: 30\n"), std::string::npos) << settings;
  start();
  EXPECT_EQ(window->size(), QSize(700, 500));
  EXPECT_EQ(window->pos(), QPoint(30, 20));
}

// What the defaults form shows after OK is what the settings keep, in this session and after a
// restart: the DXF units and each history's length under its own key.
TEST_F(MainWindow, DefaultsChosenInTheOptionsFormComeBackAfterARestart) {
  struct UndoLimitKept {
    int limit = UndoData().UndoLimit;
    ~UndoLimitKept() { UndoData().UndoLimit = limit; }
  } kept;
  struct Shown {
    std::string undo, files, dxf;
    double scale = 0;
  } shown;
  auto edit = [](QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); };
  // Reads what the form shows, then sets the values when asked, and closes it with OK.
  auto configure = [&](bool set) {
    form = [&, set](QDialog& d) {
      auto* options = dynamic_cast<TConfigureForm*>(&d);
      ASSERT_NE(options, nullptr);
      options->SetAdvanced(true);
      shown.undo = edit(d, "UndoHistoryEdit")->text().toStdString();
      shown.files = edit(d, "FileHistoryEdit")->text().toStdString();
      shown.dxf.clear();
      for (const char* name : {"DxfInches", "DxfCm", "DxfMm", "DxfOther"})
        if (d.findChild<QRadioButton*>(name)->isChecked()) shown.dxf = name;
      if (set) {
        d.findChild<QRadioButton*>("DxfCm")->click();
        for (const auto& [name, text] : {std::pair{"UndoHistoryEdit", "20"}, std::pair{"FileHistoryEdit", "4"}}) {
          edit(d, name)->setText(text);
          emit edit(d, name)->editingFinished();
        }
      }
      options->OkButton()->click();
    };
    System().RunCommand("ConfigureDefault", false);
    form = nullptr;
    shown.scale = System().DxfScale;
  };
  Open();
  configure(true);
  EXPECT_EQ(shown.dxf, "DxfInches");
  configure(false);
  EXPECT_EQ(shown.undo, "20");
  EXPECT_EQ(shown.files, "4");
  EXPECT_EQ(shown.dxf, "DxfCm");
  ASSERT_TRUE(window->close());
  const std::string settings = ReadAll(folder_ + "/SV.cfg");
  EXPECT_NE(settings.find("  DxfMode: 1\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("  DxfScale: 2.54\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("  MaxUndoHistory: 19\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("  MaxFileHistory: 4\n"), std::string::npos) << settings;
  UndoData().UndoLimit = kept.limit;
  Open();
  EXPECT_EQ(UndoData().UndoLimit, 19);
  EXPECT_EQ(System().MaxFileHistory, 4);
  EXPECT_EQ(System().DxfMode, 1);
  configure(false);
  EXPECT_EQ(shown.undo, "20");
  EXPECT_EQ(shown.files, "4");
  EXPECT_EQ(shown.dxf, "DxfCm");
  EXPECT_EQ(shown.scale, 2.54);
  EXPECT_EQ(dialogs.size(), 3u);
}

// At 1024 pixels and wider every status panel shows its text whole; the command line keeps
// room for a command's name also in a narrower window.
TEST_F(MainWindow, StatusPanelsShowTheirTextsWhole) {
  Open();
  StatusPanel& status = window->Status();
  System().SnapToMeasuredDistance();
  System().LastCommand = "SeamAllowance";
  Mouse(QEvent::MouseMove, Qt::NoButton, QPoint(700, 20));
  window->Sync();
  for (int width : {1024, 1280, 800}) {
    window->resize(width, 700);
    QApplication::processEvents();
    QLabel* command = status.Label("CommandEdit");
    ASSERT_NE(command, nullptr);
    EXPECT_GE(command->width(), 100) << width;
    if (width < 1024) continue;
    for (const char* name : {"ModeCombo", "LayerCombo", "SnapCombo", "FontCombo", "WidthCombo"}) {
      QComboBox* combo = status.Combo(name);
      ASSERT_NE(combo, nullptr) << name;
      QStyleOptionComboBox option;
      option.initFrom(combo);
      const QRect field =
          combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
      int text = combo->fontMetrics().horizontalAdvance(combo->currentText());
      if (std::string(name) == "LayerCombo") text += field.height();  // its colour square
      EXPECT_GE(field.width(), text) << name << " at " << width << ": " << combo->currentText().toStdString();
    }
    for (const char* name : {"MouseText", "YardText"}) {
      QLabel* label = status.Label(name);
      ASSERT_NE(label, nullptr) << name;
      ASSERT_FALSE(label->text().isEmpty()) << name;
      EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << name << " at " << width;
    }
  }
}

// The colour panel shows the current colour with its caption readable on it.
TEST_F(MainWindow, ColourPanelCaptionIsReadable) {
  Open();
  QLabel* panel = window->Status().Label("ColorPanel");
  ASSERT_NE(panel, nullptr);
  auto lightness = [](const QColor& c) { return (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000; };
  for (const char* colour : {"BLACK", "WHITE", "YELLOW", "BLUE"}) {
    CurrentDrawing()->currentColor = ColorType(colour);
    System().UpdateStatusBar(true);
    window->Sync();
    const QColor back = panel->palette().color(QPalette::Window);
    EXPECT_EQ(back.rgb() & 0xFFFFFF, QColor(ColorType(colour).red, ColorType(colour).green, ColorType(colour).blue).rgb() & 0xFFFFFF) << colour;
    EXPECT_GE(std::abs(lightness(panel->palette().color(QPalette::WindowText)) - lightness(back)), 100) << colour;
    EXPECT_EQ(panel->text().toStdString(), "Color");
  }
}

// A pan in the middle of Poly leaves no rubber-band line behind: the repaint draws the
// command's previews again where the new view puts them, and its next move takes them off.
TEST_F(MainWindow, PanInPolyLeavesNoStaleRubberBand) {
  Open();
  SystemImp& s = System();
  DrawFrame& frame = window->Frame();
  auto settle = [&frame] {
    QApplication::processEvents();
    frame.repaint();
  };
  auto world = [&frame](QPoint p) {
    double x = 0, y = 0;
    frame.Graphics().DeviceToWorld(p.x(), p.y(), x, y);
    return std::pair<double, double>(x, y);
  };
  // Any pixel that is not the background near the middle of the segment between two world
  // points, as the view now shows them.
  auto drawnAt = [&frame](std::pair<double, double> a, std::pair<double, double> b) {
    int ax, ay, bx, by;
    frame.Graphics().WorldToDevice(a.first, a.second, ax, ay);
    frame.Graphics().WorldToDevice(b.first, b.second, bx, by);
    const int mx = (ax + bx) / 2, my = (ay + by) / 2;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy)
        if (frame.Surface().valid(mx + dx, my + dy) && (frame.Surface().pixel(mx + dx, my + dy) & 0xFFFFFF) != 0xFFFFFF)
          return true;
    return false;
  };
  s.RunCommand("Poly", false);
  settle();
  const QPoint first(100, 400), second(300, 400), before(250, 200), after(350, 150);
  for (QPoint p : {first, second}) {
    Mouse(QEvent::MouseMove, Qt::NoButton, p);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, p);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, p);
  }
  const auto a = world(first), b = world(second);
  Mouse(QEvent::MouseMove, Qt::NoButton, before);
  const auto old = world(before);
  settle();
  ASSERT_TRUE(drawnAt(b, old));  // the rubber band
  s.PanLeft();
  settle();
  EXPECT_TRUE(drawnAt(a, b));
  EXPECT_TRUE(drawnAt(b, old)) << "the rubber band, where the view now shows it";
  Mouse(QEvent::MouseMove, Qt::NoButton, after);
  settle();
  const auto now = world(after);
  EXPECT_TRUE(drawnAt(a, b));
  EXPECT_TRUE(drawnAt(b, now));
  EXPECT_FALSE(drawnAt(b, old)) << "a stale rubber band";
  EXPECT_FALSE(drawnAt(old, a)) << "a stale closing line";
  window->MenuAction("PolyDone")->trigger();
  Mouse(QEvent::MouseMove, Qt::NoButton, after);
  EndCommands();
}

// Poly, Dart, Compass and SeamAllowance part-way, and every way the window offers to start
// another command: the buttons and menu items of commands that would end the waiting one, which
// the window does not offer during a command (their clicks, made all the same, are refused with a
// message), a user's macro button, hot keys (the layer form's, and one the user gave Circle, among
// them: each refused start names the waiting command), the view commands the window leaves live,
// and a command name typed on the command line. The waiting command keeps its work through all
// of them, ends as it would have, and one Undo takes its work back.
TEST_F(MainWindow, CommandPartWayKeepsItsWorkWhateverIsStartedMeanwhile) {
  Open();
  SystemImp& s = System();
  WriteAll(folder_ + "/more.mac", "main() {\n  object o;\n  point p;\n  o = newobject(\"poly\");\n"
                                  "  p = addpoint(30, 5, \"line\");\n  p = addpoint(32, 5, \"line\");\n}\n");
  // The seam form: "Continue" at 0.5, or the allowance left open.
  bool seamOpen = false;
  form = [&seamOpen](QDialog& d) {
    auto* seam = dynamic_cast<TSeamAllowance*>(&d);
    if (!seam) return d.reject();
    seam->Distance()->setText("0.5");
    if (seamOpen) seam->RadioOpen()->click();
    seam->OkButton()->click();
  };
  boxButton = QMessageBox::Yes;
  // What the running commands hold: their names, every point of the drawing, their picks.
  auto work = [&s] {
    std::string text;
    for (TFunction* f : s.CommandStack) {
      text += f->Name.str() + ":";
      for (SelBackup* r : {&f->FSelOne, &f->FSelTwo, &f->FSelThree})
        text += std::to_string(r->Selection ? r->Selection->EntryCount() : -1) + ",";
    }
    for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next)
      for (PointClass* p = o->firstPoint; p; p = p->next)
        text += " " + std::to_string(p->x) + "," + std::to_string(p->y);
    return text;
  };
  struct Outer {
    const char* name;
    std::function<void()> partWay, rest;
  } outers[] = {
      {"Poly", [&] { s.RunCommand("Poly", false); Click(12, 0); Click(16, 0); Click(16, 4); },
       [&] {
         window->MenuAction("PolyDone")->trigger();
         s.MouseMove(16, 4);
       }},
      {"Dart", [&] { s.RunCommand("Dart", false); Click(4, 0); RightClick(); },
       [&] { Click(8, 0); RightClick(); Click(8, 6); RightClick(); }},
      {"Compass",
       [&] {
         s.RunCommand("Compass", false);
         Click(14, 10);
         Type(&window->Frame(), "3");
       },
       [&] { Click(17, 10); Click(14, 13); }},
      {"SeamAllowance",
       [&] {
         seamOpen = false;
         s.RunCommand("SeamAllowance", false);
         Click(0, 0);
         RightClick();
         Click(4, 0);
         RightClick();
       },
       [&] {
         seamOpen = true;
         Click(8, 0);
         RightClick();
       }},
  };
  ToolButton macroButton;
  macroButton.Name = "TestButton0";
  macroButton.Command = "None";
  macroButton.Macro = AnsiString(folder_ + "/more.mac");
  ToolButton& eraseButton = *window->Run().Session().Window().layout.FindButton("EraseButton");
  ToolButton& openButton = *window->Run().Session().Window().layout.FindButton("OpenButton");
  ToolButton& zoomAllButton = *window->Run().Session().Window().layout.FindButton("ZoomAllButton");
  s.SetShortCut("Circle", "F8");
  window->Sync();
  struct Way {
    const char* name;
    std::function<void()> start;
    bool refused;  // a message says so
  } ways[] = {
      {"Erase button", [&] { window->ToolButtonClick(eraseButton); }, true},
      {"Open button", [&] { window->ToolButtonClick(openButton); }, true},
      {"user macro button", [&] { window->StartFunction(macroButton); }, true},
      {"Edit menu's Erase", [&] { window->MenuAction("Erase")->trigger(); }, false},
      {"Erase item's click", [&] { window->Run().Session().Window().menus.Find("Erase")->onClick(); }, true},
      {"Ctrl+N", [&] { Key(&window->Frame(), Qt::Key_N, QString(), Qt::ControlModifier); }, true},
      {"Ctrl+Z", [&] { Key(&window->Frame(), Qt::Key_Z, QString(), Qt::ControlModifier); }, true},
      {"Ctrl+M", [&] { Key(&window->Frame(), Qt::Key_M, QString(), Qt::ControlModifier); }, true},
      {"Ctrl+S", [&] { Key(&window->Frame(), Qt::Key_S, QString(), Qt::ControlModifier); }, true},
      {"F8, Circle's hot key", [&] { Key(&window->Frame(), Qt::Key_F8); }, true},
      {"Circle typed", [&] { Type(&window->Frame(), "Circle"); }, true},
      {"F11, the layer form", [&] { Key(&window->Frame(), Qt::Key_F11); }, true},
      {"Layers item's click", [&] { window->Run().Session().Window().menus.Find("Layer")->onClick(); }, true},
      {"Zoom All button", [&] { window->ToolButtonClick(zoomAllButton); }, false},
      {"F4, the grid", [&] { Key(&window->Frame(), Qt::Key_F4); Key(&window->Frame(), Qt::Key_F4); }, false},
  };
  for (const Outer& outer : outers) {
    SCOPED_TRACE(outer.name);
    // The drawing: a piece with a vertex in the middle of its lower side, and a triangle.
    UndoData().ClearHistory();
    CurrentDrawing()->DeleteAllObjects();
    for (const std::vector<std::pair<double, double>>& points :
         {std::vector<std::pair<double, double>>{{0, 0}, {4, 0}, {8, 0}, {8, 6}, {0, 6}},
          std::vector<std::pair<double, double>>{{20, 0}, {22, 0}, {22, 2}}}) {
      ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
      for (const auto& [x, y] : points) o->AddPoint(x, y, PointLine);
    }
    const int pieces = ObjectCount();
    outer.partWay();
    ASSERT_NE(s.CurrentCommand(), nullptr);
    ASSERT_EQ(s.CurrentCommand()->Name.str(), outer.name);
    const std::string before = work();
    // The buttons of commands that would end it are not on the pane while it waits.
    window->Sync();
    EXPECT_FALSE(window->Button("EraseButton")->isVisibleTo(window.get()));
    EXPECT_FALSE(window->MenuAction("Erase")->isEnabled());
    for (const Way& way : ways) {
      SCOPED_TRACE(way.name);
      dialogs.clear();
      way.start();
      EXPECT_EQ(work(), before);
      EXPECT_TRUE(dialogs.empty()) << dialogs.front();
      if (way.refused) {
        EXPECT_EQ(LastPrompt(), std::string("Can not run command now: finish or cancel ") + outer.name + " first");
      }
    }
    outer.rest();
    ASSERT_EQ(s.CurrentCommand(), nullptr);
    EXPECT_NE(work(), before);
    s.RunCommand("Undo", false);
    EXPECT_EQ(ObjectCount(), pieces);
    int points = 0;
    for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) points += o->PointCount();
    EXPECT_EQ(points, 8);
    // A command name typed on the command line (its "A" the Zoom All button's key meanwhile): no
    // command starts, and no piece is erased.
    outer.partWay();
    Type(&window->Frame(), "Erase");
    for (TFunction* f : s.CommandStack) EXPECT_EQ(f->Name.str(), outer.name);
    if (s.CurrentCommand() && std::string(outer.name) == "Poly") {
      window->MenuAction("PolyCancel")->trigger();
      s.MouseMove(16, 4);
    }
    EndCommands();
    EXPECT_GE(ObjectCount(), pieces);
  }
}

// Commands that change no object of the drawing run inside Poly, empty or holding points, from
// their menu items (enabled while Poly waits), buttons and typed names, as the view commands do:
// Poly keeps its points and waits on. The colour chosen meanwhile is the current colour, and
// stays so when Poly is cancelled or undone.
TEST_F(MainWindow, CommandsThatChangeNoObjectRunInsideAWaitingCommand) {
  Open();
  SystemImp& s = System();
  ToolButton& colourButton = *window->Run().Session().Window().layout.FindButton("SetColorButton");
  form = [](QDialog& d) { d.reject(); };
  const struct Way {
    const char* name;
    std::function<void()> start;
  } ways[] = {
      {"Arrows On item", [&] { window->MenuAction("ToggleArrowDisplay")->trigger(); }},
      {"Arrow Value item", [&] { window->MenuAction("ToggleArrowValue")->trigger(); }},
      {"Arrows Name item", [&] { window->MenuAction("ToggleArrowText")->trigger(); }},
      {"Marker Area item", [&] { window->MenuAction("ToggleMarkerArea")->trigger(); }},
      {"Calculator item", [&] { window->MenuAction("Calculator")->trigger(); }},
      // (A typed "A" or "W" is a button's key while a command runs: these start as a digitizer
      // button starts them.)
      {"ArrowOn", [&] { s.RunCommand("ArrowOn", false); }},
      {"ArrowOff", [&] { s.RunCommand("ArrowOff", false); }},
      {"ShowArrowName", [&] { s.RunCommand("ShowArrowName", false); }},
      {"ToggleBackground", [&] { s.RunCommand("ToggleBackground", false); }},
      {"Units typed", [&] { Type(&window->Frame(), "Units"); }},
      {"Set Color button", [&] { window->ToolButtonClick(colourButton); }},
  };
  for (int points : {0, 2}) {
    SCOPED_TRACE(points);
    s.RunCommand("Poly", false);
    for (int i = 0; i < points; ++i) {
      s.MouseMove(3 + 4 * i, 1);
      s.LeftButtonDown();
    }
    s.MouseMove(9, 9);
    TFunction* poly = s.CurrentCommand();
    ASSERT_NE(poly, nullptr);
    const int held = poly->FPreviewObject ? poly->FPreviewObject->PointCount() : 0;
    window->Sync();
    for (const Way& way : ways) {
      SCOPED_TRACE(way.name);
      way.start();
      ASSERT_EQ(s.CommandStack.size(), 1u);
      EXPECT_EQ(s.CurrentCommand(), poly);
      EXPECT_EQ(poly->FPreviewObject ? poly->FPreviewObject->PointCount() : 0, held);
      EXPECT_EQ(LastPrompt().find("Can not run command now"), std::string::npos) << LastPrompt();
    }
    // A colour chosen inside Poly outlives its cancel.
    const ColorType chosen = TColorForm::SwatchColour(3, 3 - points / 2);
    ASSERT_NE(CurrentDrawing()->currentColor.ToInt(), chosen.ToInt());
    form = [&chosen](QDialog& d) {
      auto* colours = dynamic_cast<TColorForm*>(&d);
      if (!colours) return d.reject();
      colours->SetColour(chosen);
      colours->OkButton()->click();
    };
    window->ToolButtonClick(colourButton);
    EXPECT_EQ(CurrentDrawing()->currentColor.ToInt(), chosen.ToInt());
    form = [](QDialog& d) { d.reject(); };
    EXPECT_EQ(s.CurrentCommand(), poly);
    window->MenuAction("PolyCancel")->trigger();
    s.MouseMove(9, 9);
    EXPECT_EQ(s.CurrentCommand(), nullptr);
    EndCommands();
    EXPECT_EQ(CurrentDrawing()->currentColor.ToInt(), chosen.ToInt());
    EXPECT_EQ(s.Units, 1);
  }
  EXPECT_EQ(ObjectCount(), 0);
}

TEST_F(MainWindow, IntervalIsOneMillisecondWhileWorkingAndHalfASecondIdle) {
  Open();
  Tick(2);
  EXPECT_EQ(window->Idle().interval(), 500);
  System().RunCommand("Line", false);
  Tick();
  EXPECT_EQ(window->Idle().interval(), 1);
  Tick();
  EXPECT_EQ(window->Idle().interval(), 1);
  System().Escape();
  Tick();
  EXPECT_EQ(window->Idle().interval(), 500);
}

TEST_F(MainWindow, EachRequestKindIsServedOnce) {
  Open();
  Tick(2);
  ScriptedPictureForms pictures;
  window->SetPictureForms(&pictures);
  MacroInterface& rec = TheMacroInterface();
  std::vector<AnsiString> labels;
  std::vector<AnsiString> values;
  for (int i = 0; i < 12; ++i) {
    labels.push_back(AnsiString("F" + std::to_string(i)));
    values.push_back(AnsiString("v" + std::to_string(i)));
  }
  int entryFields = 0;
  struct Case {
    int kind;
    std::function<void()> check;
  } cases[] = {
      {kWaitPrompt, [this] { EXPECT_EQ(LastPrompt(), "hello"); }},
      {kWaitMessage, [this] { EXPECT_EQ(boxes.back(), "hello"); }},
      {kWaitRefresh, [] {}},
      {kWaitListChoice, [&rec] { EXPECT_EQ(rec.result, -1); }},
      {kWaitInputFields,
       [&] {
         // The entry dialog holds ten fields: the ten first values come back, the rest stay.
         EXPECT_EQ(entryFields, 10);
         EXPECT_EQ(rec.result, 1);
         EXPECT_EQ(values[9].str(), "new");
         EXPECT_EQ(values[10].str(), "v10");
       }},
      {kWaitPictureChoice, [&] {
         EXPECT_EQ(pictures.choices, 1);
         EXPECT_EQ(rec.chosenPicture, 1);
       }},
      {kWaitPictureInput, [&] {
         EXPECT_EQ(pictures.measurements, 1);
         EXPECT_EQ(rec.result, 1);
       }},
  };
  form = [&entryFields](QDialog& d) {
    entryFields = 0;
    for (QLineEdit* edit : d.findChildren<QLineEdit*>())
      if (edit->isVisibleTo(&d)) {
        ++entryFields;
        edit->setText("new");
      }
    d.accept();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::thread thread = Post(c.kind, [&] {
      rec.prompt = "hello";
      rec.title = "hello";
      rec.items = &labels;
      rec.values = &values;
      rec.pictures = nullptr;
    });
    Tick();
    Answered(thread);
    c.check();
    // Served once: the next tick finds nothing.
    const std::size_t shown = boxes.size() + dialogs.size();
    Tick();
    EXPECT_EQ(boxes.size() + dialogs.size(), shown);
  }
  EXPECT_EQ(pictures.choices, 1);
  EXPECT_EQ(pictures.measurements, 1);
  rec.items = nullptr;
  rec.values = nullptr;
  window->SetPictureForms(nullptr);
}

TEST_F(MainWindow, RequestsWaitWhileAFormIsOpenAndAreServedAfterIt) {
  Open();
  Tick(2);
  MacroInterface& rec = TheMacroInterface();
  auto guard = std::make_unique<StopMouseEvent>();
  std::thread thread = Post(kWaitPrompt, [&rec] { rec.prompt = "later"; });
  Tick(3);
  EXPECT_EQ(rec.WaitKind(), kWaitPrompt);
  guard.reset();
  Tick();
  Answered(thread);
  EXPECT_EQ(LastPrompt(), "later");
}

TEST_F(MainWindow, CommandRequestsWithoutACurrentCommandNeitherHangNorCrash) {
  Open();
  Tick(2);
  MacroInterface& rec = TheMacroInterface();
  ASSERT_EQ(System().CurrentCommand(), nullptr);
  // A command that does not exist: nothing runs, the macro goes on at the next tick.
  std::thread thread = Post(kWaitRunCommand, [&rec] { rec.command = "NoSuchCommand"; });
  Tick();
  EXPECT_EQ(rec.WaitKind(), kWaitCommandEnd);
  Tick();
  Answered(thread);
  // A command that runs: the macro waits until it has ended.
  std::thread second = Post(kWaitRunCommand, [&rec] { rec.command = "Line"; });
  Tick(3);
  EXPECT_EQ(rec.WaitKind(), kWaitCommandEnd);
  System().MacroLoading = false;
  System().Escape();
  Tick();
  Answered(second);
  // The end of a run with no command current.
  rec.EndRun(AnsiString());
  Tick();
  EXPECT_EQ(rec.WaitKind(), kWaitNone);
  EXPECT_FALSE(rec.RunActive());
  // A point request waits for the click in the frame.
  std::thread point = Post(kWaitPoint, [&rec] { rec.prompt = "Pick"; });
  Tick(2);
  EXPECT_EQ(rec.WaitKind(), kWaitClick);
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(40, 40));
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(40, 40));
  Answered(point);
}

// A macro that loops without asking for anything: Esc in the frame, or closing the window,
// stops it at its next step with the cancel error; what it drew stays, and closing then asks
// to save it.
TEST_F(MainWindow, EscapeOrClosingStopsALoopingMacro) {
  WriteAll(folder_ + "/loop.mac",
           "main() {\n  newobject(\"poly\");\n  addpoint(1, 2, \"line\");\n  addpoint(3, 4, \"open\");\n"
           "  refresh_drawing();\n  while (1) {\n  }\n}\n");
  for (const bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "closing" : "Esc");
    Open();
    Tick(2);
    boxes.clear();
    MacroInterface& rec = TheMacroInterface();
    SetPendingMacroFile(AnsiString(folder_ + "/loop.mac"));
    System().RunCommand("Macro", false);
    SetPendingMacroFile(AnsiString());
    ASSERT_TRUE(rec.RunActive());
    // The piece is drawn once the redraw is asked for; from there on the run only loops.
    ASSERT_EQ(rec.WaitForRequest(std::chrono::seconds(20)), kWaitRefresh);
    Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Tick();
    ASSERT_TRUE(rec.RunActive());
    ASSERT_EQ(rec.WaitKind(), kWaitNone);
    // While the run only works, the window is refreshed every 40 ms, not every millisecond.
    EXPECT_EQ(window->Idle().interval(), 40);
    boxButton = QMessageBox::No;
    if (!closing) {
      Key(&window->Frame(), Qt::Key_Escape, "\x1b");
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (rec.RunActive() && std::chrono::steady_clock::now() < deadline) {
        rec.WaitForRequest(std::chrono::milliseconds(20));
        Tick();
      }
      EXPECT_FALSE(rec.RunActive());
      EXPECT_EQ(System().CurrentCommand(), nullptr);
      EXPECT_EQ(ObjectCount(), 1);
      ASSERT_EQ(boxes.size(), 1u);
    }
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(window->Run().Closed());
    EXPECT_FALSE(rec.RunActive());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("User Cancel"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("Save"), std::string::npos) << boxes[1];
  }
}

TEST_F(MainWindow, StartActionsWithAMissingDocument) {
  struct Case {
    int action;
    bool asksFile;   // a file dialog is asked (the commands Macro and Open)
    const char* box;     // the end of the box text, "" for none
    bool startForm;  // the start form is shown first (Exit shows it even with its flag off)
  } cases[] = {
      {0, true, "", false},
      {1, false, "", false},
      {2, true, "", false},
      {3, false, "/Documentation/New.html not found", false},
      {4, false, "/Documentation/QuickStartManual_Sartv7_5.pdf not found", false},
      {5, false, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    Open("");
    boxes.clear();
    dialogs.clear();
    System().StartFormOption = c.action;
    System().TipOfTheDay = false;
    System().ShowStartForm = false;
    int startForms = 0;
    form = [&startForms](QDialog& d) {
      if (dynamic_cast<TStartForm*>(&d)) ++startForms;
      d.reject();
    };
    Tick(2);
    EXPECT_EQ(startForms, c.startForm ? 1 : 0);
    EXPECT_EQ(dialogs.size(), (c.asksFile ? 1u : 0u) + startForms);
    if (*c.box) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].rfind("File file://", 0), 0u) << boxes[0];
      const std::string end = c.box;
      EXPECT_EQ(boxes[0].substr(boxes[0].size() - end.size()), end);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    // Action 5 closes the window before any request is served.
    QApplication::processEvents();
    EXPECT_EQ(window->isVisible(), c.action != 5);
    EndCommands();
  }
}

TEST_F(MainWindow, StartFormComesBeforeTheTipAndItsChoiceIsTheAction) {
  Open("");
  System().ShowStartForm = true;
  System().TipOfTheDay = true;
  System().StartFormOption = 2;  // Open, changed in the form to Nothing
  std::vector<std::string> shown;
  form = [&shown](QDialog& d) {
    if (auto* start = dynamic_cast<TStartForm*>(&d)) {
      shown.push_back("start");
      start->SelectItem(1)->setChecked(true);
      start->OkButton()->click();
      return;
    }
    shown.push_back(dynamic_cast<TDailyTipForm*>(&d) ? "tip" : "other");
    d.reject();
  };
  Tick(2);
  EXPECT_EQ(shown, (std::vector<std::string>{"start", "tip"}));
  EXPECT_EQ(System().StartFormOption, 1);
  EXPECT_EQ(System().CurrentCommand(), nullptr);

  // A command line (a test run, a replay) never shows the start form nor the tip.
  for (const char* line : {"-Test x.dxf", "-RunFile=none.yaml -DontSaveOnExit=1"}) {
    SCOPED_TRACE(line);
    Open(line);
    System().ShowStartForm = true;
    System().TipOfTheDay = true;
    System().StartFormOption = 5;
    dialogs.clear();
    Tick(3);
    EXPECT_TRUE(dialogs.empty());
    EndCommands();
  }
}

// Exit chosen in the start form quits at once, without the tip of the day first.
TEST_F(MainWindow, ExitInTheStartFormQuitsWithoutTheTip) {
  Open("");
  System().ShowStartForm = true;
  System().TipOfTheDay = true;
  System().StartFormOption = 1;
  std::vector<std::string> shown;
  form = [&shown](QDialog& d) {
    if (auto* start = dynamic_cast<TStartForm*>(&d)) {
      shown.push_back("start");
      start->SelectItem(5)->setChecked(true);
      start->OkButton()->click();
      return;
    }
    shown.push_back(dynamic_cast<TDailyTipForm*>(&d) ? "tip" : "other");
    d.reject();
  };
  Tick(2);
  EXPECT_EQ(shown, (std::vector<std::string>{"start"}));
  EXPECT_EQ(System().StartFormOption, 5);
  QApplication::processEvents();
  EXPECT_FALSE(window->isVisible());
}

// The documents the start actions and Help › Manuals open ship beside the editor: the
// Quick Start guide (a PDF that poppler reads, with the commands it teaches) and the What's New
// page, in the version data folder's "Documentation" and the program folder's.
TEST_F(MainWindow, StartDocumentsAndManualsShipWithTheEditor) {
  namespace fs = std::filesystem;
  const fs::path program = fs::path(SART_BINARY_DIR) / "src" / "shell";
  const fs::path data = fs::path(SART_BINARY_DIR) / "src" / "Sartova 7_5";
  ASSERT_TRUE(fs::is_directory(data)) << "build the sartdesk target";
  std::vector<QUrl> opened;
  auto saved = TForm1::DocumentOpener();
  TForm1::DocumentOpener() = [&opened](const QUrl& url) { opened.push_back(url); };
  for (int action : {3, 4}) {
    Open("");
    SetVersionDataFolder(AnsiString(data.string()));
    boxes.clear();
    System().StartFormOption = action;
    System().TipOfTheDay = false;
    System().ShowStartForm = false;
    Tick(2);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
    EndCommands();
  }
  SetVersionDataFolder(AnsiString());
  TForm1::DocumentOpener() = saved;
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].toLocalFile().toStdString(), (data / "Documentation/New.html").string());
  const fs::path manual = data / "Documentation/QuickStartManual_Sartv7_5.pdf";
  EXPECT_EQ(opened[1].toLocalFile().toStdString(), manual.string());
  for (const fs::path& folder : {data / "Documentation", program / "Documentation"}) {
    SCOPED_TRACE(folder.string());
    EXPECT_TRUE(fs::is_regular_file(folder / "New.html"));
    EXPECT_TRUE(fs::is_regular_file(folder / "QuickStartManual_Sartv7_5.pdf"));
  }
  std::string info, text;
  ASSERT_EQ(RunCapture("pdfinfo '" + manual.string() + "'", info), 0) << info;
  const std::size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  EXPECT_GE(std::stoi(info.substr(pages + 6)), 4) << info;
  EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
  ASSERT_EQ(RunCapture("pdftotext -layout '" + manual.string() + "' -", text), 0);
  for (const char* taught : {"Poly", "Arc through point (Z)", "Automatic Arc (Y)", "Dart", "Seam Allowance",
                             "Grade", "Marker", "Print", "DXF", "Skirt Block"})
    EXPECT_NE(text.find(taught), std::string::npos) << taught;
  // Its pictures are in it.
  std::string images;
  ASSERT_EQ(RunCapture("pdfimages -list '" + manual.string() + "'", images), 0);
  EXPECT_GE(std::count(images.begin(), images.end(), '\n'), 2 + 4) << images;
}

// Help › Contents opens the help page the build made from the Quick Start guide, a local file
// in the version data folder that holds the guide's text and its pictures.
TEST_F(MainWindow, HelpContentsOpensTheShippedHelpPage) {
  namespace fs = std::filesystem;
  const fs::path data = fs::path(SART_BINARY_DIR) / "src" / "Sartova 7_5";
  const fs::path help = data / "Sartv7_5.html";
  ASSERT_TRUE(fs::is_regular_file(help)) << "build the sartdesk target";
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler("file", &catcher, "Open");
  Open("");
  SetVersionDataFolder(AnsiString(data.string()));
  System().TipOfTheDay = false;
  System().ShowStartForm = false;
  Tick(2);  // the start-up's own document, if any, is not the help
  EndCommands();
  catcher.urls.clear();
  boxes.clear();
  window->MenuAction("Help")->trigger();
  Tick(2);
  SetVersionDataFolder(AnsiString());
  QDesktopServices::unsetUrlHandler("file");
  EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
  ASSERT_EQ(catcher.urls.size(), 1u);
  EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(QString::fromStdString(help.string())));
  const std::string page = ReadAll(help.string());
  for (const char* taught : {"<title>", "Poly", "Seam Allowance", "Marker", "Skirt Block"})
    EXPECT_NE(page.find(taught), std::string::npos) << taught;
  EXPECT_GE(CountOf(page, "src=\"data:image/png;base64,"), 4);
  EXPECT_EQ(page.find("src=\"qs-"), std::string::npos) << "every picture is in the page";
}

TEST_F(MainWindow, TabletOverTheFrameFeedsTheCoreOrTheDigitizerSetUp) {
  Open();
  TWinTab& tablet = window->Tablet();
  EXPECT_EQ(tablet.parentWidget(), &window->Frame());
  EXPECT_EQ(dialogImp_.tablet, &tablet);
  EXPECT_FALSE(tablet.Present());  // no tablet driver here: the core opened it and found none

  // A packet moves the core's pointer.
  tablet.Scale = 1;
  tablet.ProcessPacket({0, 2500, 3500});
  EXPECT_NEAR(AbstractGraphics::Screen()->mouseX, 2.5, 1e-9);
  EXPECT_NEAR(AbstractGraphics::Screen()->mouseY, 3.5, 1e-9);

  // While the digitizer set-up is shown, moves and releases go to it.
  QString coordinates;
  int chosen = -1;
  form = [&](QDialog& d) {
    auto* setUp = dynamic_cast<TConfigDigitizer*>(&d);
    ASSERT_NE(setUp, nullptr);
    tablet.ProcessPacket({0, 1000, 1000});
    tablet.ProcessPacket({(TabletButtonPressed << 16) | 3, 1000, 1000});
    tablet.ProcessPacket({(TabletButtonReleased << 16) | 3, 1000, 1000});
    coordinates = setUp->CoordLabel()->text();
    chosen = setUp->DigitizerButton()->currentIndex();
    d.reject();
  };
  bool cancelled = false;
  dialogImp_.ConfigureDigitizer(cancelled);
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(coordinates.startsWith("Digitizer Coordinates ")) << coordinates.toStdString();
  EXPECT_EQ(chosen, 3);
  EXPECT_NEAR(AbstractGraphics::Screen()->mouseX, 2.5, 1e-9);

  // The window gone, the dialog service has no tablet.
  window.reset();
  EXPECT_EQ(dialogImp_.tablet, nullptr);
}

TEST_F(MainWindow, IconPaneFollowsTheButtonsTheOptionsFormMakesAndRemoves) {
  Open();
  MainWindowLayout& layout = window->Run().Session().Window().layout;
  // Each record has exactly one widget in the pane and each widget shows a live record.
  auto paneMatchesLayout = [&] {
    std::vector<const ToolButton*> shown, records;
    for (TPatButton* b : window->IconPane()->findChildren<TPatButton*>()) shown.push_back(&b->Model());
    for (auto& r : layout.buttons) records.push_back(r.get());
    std::sort(shown.begin(), shown.end());
    std::sort(records.begin(), records.end());
    return shown == records;
  };
  ASSERT_TRUE(paneMatchesLayout());
  const std::size_t before = layout.buttons.size();
  {
    TConfigureForm form(window.get(), false);
    form.AddButtonClick();
    form.Row(0).Command->setEditText("Line");
    form.ApplyNowClick();
  }
  ASSERT_EQ(layout.buttons.size(), before + 1);
  TPatButton* made = window->Button("TestButton0");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Model().Command, "Line");
  EXPECT_TRUE(paneMatchesLayout());
  window->Sync();

  // Apply again: the user's button is removed and made anew; then deleted in the form.
  {
    TConfigureForm form(window.get(), false);
    form.ApplyNowClick();
    EXPECT_TRUE(paneMatchesLayout());
    ASSERT_NE(window->Button("TestButton0"), nullptr);
    ASSERT_TRUE(form.Row(0).Entry && form.Row(0).Entry->Button);
    ASSERT_EQ(form.Row(0).Entry->Button->Name, "TestButton0");
    form.DeleteRow(0);
    form.ApplyNowClick();
  }
  EXPECT_EQ(layout.buttons.size(), before);
  EXPECT_EQ(window->Button("TestButton0"), nullptr);
  EXPECT_TRUE(paneMatchesLayout());
  // The dropped widgets are gone without touching their records; the pane shows the rest.
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  window->Sync();
  window->IconPane()->grab();
}

TEST_F(MainWindow, OptionsFormSetsTheSnapThroughTheStatusBarsSnapBox) {
  Open();
  QComboBox* box = window->Status().Combo("SnapCombo");
  ASSERT_NE(box, nullptr);
  TConfigureForm form(window.get(), false);
  form.SnapCombo()->setCurrentIndex(3);
  emit form.SnapCombo()->activated(3);
  ASSERT_NE(System().Snap, nullptr);
  EXPECT_EQ(System().Snap->Id(), 4);
  // The box's handler ran: it shows the mode at once.
  EXPECT_EQ(box->currentIndex(), 3);
}

// The snap box shows a new snap mode at once, however it was chosen: hot keys, a menu item, the
// snap dialog from the typed command line and from a macro. The pointer does not move.
TEST_F(MainWindow, SnapBoxShowsEachNewSnapModeAtOnce) {
  Open();
  Tick(2);
  WriteAll(folder_ + "/snap.mac", "main() {\n  run_command(\"SnapMode\");\n}\n");
  QComboBox* box = window->Status().Combo("SnapCombo");
  ASSERT_NE(box, nullptr);
  int pick = 0;  // the snap dialog's choice, from 1
  form = [&pick](QDialog& d) {
    auto* list = dynamic_cast<TListDialog*>(&d);
    if (!list || pick < 1) return d.reject();
    list->List()->setCurrentRow(pick - 1);
    d.accept();
  };
  auto ctrl = [this](int key) { Key(&window->Frame(), key, QString(), Qt::ControlModifier); };
  MacroInterface& rec = TheMacroInterface();
  struct Case {
    const char* how;
    std::function<void()> change;
    const char* shown;
  };
  const Case cases[] = {
      {"Ctrl+F2", [&] { ctrl(Qt::Key_F2); }, "GRID"},
      {"Ctrl+F3", [&] { ctrl(Qt::Key_F3); }, "END-POINT"},
      {"Ctrl+F6", [&] { ctrl(Qt::Key_F6); }, "MID-POINT"},
      {"Ctrl+F1", [&] { ctrl(Qt::Key_F1); }, "SNAP OFF"},
      {"hot-key menu item", [this] { window->MenuAction("SnapNearest")->trigger(); }, "NEAREST"},
      {"typed command line",
       [&] {
         pick = 7;
         Type(&window->Frame(), "SnapMode");
       },
       "INTERSECTION"},
      {"a macro",
       [&] {
         pick = 5;
         SetPendingMacroFile(AnsiString(folder_ + "/snap.mac"));
         System().RunCommand("Macro", false);
         SetPendingMacroFile(AnsiString());
         const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         while (rec.RunActive() && std::chrono::steady_clock::now() < deadline) {
           rec.WaitForRequest(std::chrono::milliseconds(20));
           Tick();
         }
         EXPECT_FALSE(rec.RunActive());
       },
       "ORTHO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string before = box->currentText().toStdString();
    c.change();
    EXPECT_NE(before, c.shown);
    EXPECT_EQ(box->currentText().toStdString(), c.shown);
  }
  EXPECT_EQ(System().CurrentCommand(), nullptr);
}

// ---- saving as a user does: the save question, Save As and a failed save

class MainWindowSaving : public MainWindow {
 protected:
  void DrawLine() {
    System().RunCommand("Line", false);
    Type(&window->Frame(), "0,0");
    Type(&window->Frame(), "2,2");
    Key(&window->Frame(), Qt::Key_Escape, "\x1b");
  }
  // The file browser answered with a typed name and Save.
  void SaveAs(const std::string& typed) {
    form = [typed](QDialog& d) {
      auto* browser = dynamic_cast<TFileDialogForm*>(&d);
      ASSERT_NE(browser, nullptr) << d.windowTitle().toStdString();
      browser->NameBox()->setText(QString::fromStdString(typed));
      browser->SaveButton()->click();
      if (d.isVisible()) d.reject();
    };
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<AnsiString> History() { return window->Run().Session().Window().layout.recentFiles->Files(); }
};

TEST_F(MainWindowSaving, YesWithTheFileBrowserCancelledKeepsTheDrawingAndTheWindow) {
  Open();
  Tick(3);  // the command line named the drawing; it becomes an unnamed one
  System().SetFileName("NONAME.PAT");
  DrawLine();
  const int drawn = ObjectCount();
  ASSERT_GT(drawn, 0);
  ASSERT_EQ(System().FileName, "NONAME.PAT");
  boxButton = QMessageBox::Yes;  // "Save File NONAME.PAT?" Yes, then the browser is cancelled
  int browsers = 0;
  form = [&browsers](QDialog& d) {
    if (dynamic_cast<TFileDialogForm*>(&d)) ++browsers;
    d.reject();
  };
  // The close box.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->Run().Closed());
  // File > New and File > Open.
  for (const char* command : {"New", "Open"}) {
    System().RunCommand(command, false);
    EXPECT_EQ(ObjectCount(), drawn) << command;
    EXPECT_EQ(System().FileName, "NONAME.PAT") << command;
    EXPECT_EQ(CurrentDrawing()->changed, 1) << command;
  }
  EXPECT_EQ(boxes.size(), 3u);
  EXPECT_EQ(browsers, 3);
  EXPECT_EQ(dialogs.size(), 3u);
  // Named in the browser the drawing is saved, the prompt of the browser not as its notes.
  SaveAs(folder_ + "/trouser");
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(window->Run().Closed());
  EXPECT_NE(ReadAll(folder_ + "/trouser.pat"), "");
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/trouser.txt"));
}

// A DXF file opened is an unchanged drawing; edited, neither Save nor Yes to the close question
// writes the export over it: the browser comes up with the pattern name proposed beside it.
TEST_F(MainWindowSaving, AnImportedDxfIsSavedUnderThePatternNameTheBrowserProposes) {
  Open();
  System().ShowDxfOnLoad = false;  // no units question
  const std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nBack\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n";
  WriteAll(folder_ + "/piece.dxf", dxf);
  auto openPiece = [&] {
    System().PendingOpenFile = AnsiString(folder_ + "/piece.dxf");
    System().RunCommand("Open", false);
    ASSERT_EQ(System().FileName.str(), folder_ + "/piece.dxf");
    EXPECT_EQ(CurrentDrawing()->changed, 0);
  };
  std::vector<std::string> proposed;
  // The browser: what it proposes, then Save as proposed or with a name typed.
  auto browse = [&](const std::string& typed) {
    form = [&proposed, typed](QDialog& d) {
      auto* browser = dynamic_cast<TFileDialogForm*>(&d);
      ASSERT_NE(browser, nullptr) << d.windowTitle().toStdString();
      proposed.push_back(browser->NameBox()->text().toStdString());
      if (!typed.empty()) browser->NameBox()->setText(QString::fromStdString(typed));
      browser->SaveButton()->click();
      if (d.isVisible()) d.reject();
    };
  };
  openPiece();
  DrawLine();
  browse("");
  System().RunCommand("Save", false);
  EXPECT_EQ(proposed, std::vector<std::string>{"piece.pat"});
  EXPECT_EQ(System().FileName.str(), folder_ + "/piece.pat");
  EXPECT_NE(ReadAll(folder_ + "/piece.pat"), "");
  EXPECT_EQ(ReadAll(folder_ + "/piece.dxf"), dxf);

  openPiece();
  DrawLine();
  boxes.clear();
  boxButton = QMessageBox::Yes;  // "Save File .../piece.dxf?"
  browse(folder_ + "/second.pat");
  EXPECT_TRUE(window->close());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("piece.dxf"), std::string::npos) << boxes[0];
  EXPECT_EQ(proposed.size(), 2u);
  EXPECT_EQ(proposed.back(), "piece.pat");
  EXPECT_NE(ReadAll(folder_ + "/second.pat"), "");
  EXPECT_EQ(ReadAll(folder_ + "/piece.dxf"), dxf);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/piece.bak"));
}

// Closing while Poly waits with three clicked points, the pointer elsewhere: the points are work
// the save question weighs on a saved drawing too (the close box and File > Exit alike). Cancel
// goes back to Poly with its points; Yes saves the outline as drawn, without the point that
// follows the pointer.
TEST_F(MainWindowSaving, ClosingWhilePolyWaitsAsksAndSavesThePointsGiven) {
  struct Case {
    const char* name;
    bool changed;  // another change not saved yet
    bool menu;     // File > Exit rather than the close box
  } cases[] = {{"saved drawing, close box", false, false},
               {"changed drawing, close box", true, false},
               {"saved drawing, File > Exit", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    Tick(3);
    SystemImp& s = System();
    const std::string file = folder_ + "/poly" + std::to_string(&c - cases) + ".pat";
    DrawLine();
    SaveAs(file);
    s.RunCommand("SaveAs", false);
    ASSERT_EQ(s.FileName.str(), file);
    if (c.changed) DrawLine();
    ASSERT_EQ(CurrentDrawing()->changed != 0, c.changed);
    const std::string saved = ReadAll(file);
    int points = 0;
    for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) points += o->PointCount();
    s.RunCommand("Poly", false);
    for (auto [x, y] : {std::pair{12.0, 1.0}, {16.0, 1.0}, {16.0, 5.0}}) {
      s.MouseMove(x, y);
      s.LeftButtonDown();
    }
    s.MouseMove(7.25, 9.75);
    ASSERT_NE(s.CurrentCommand(), nullptr);
    auto close = [&] {
      if (!c.menu) return window->close();
      EXPECT_TRUE(window->MenuAction("Quit")->isEnabled());
      window->MenuAction("Quit")->trigger();
      QApplication::processEvents();
      return window->Run().Closed();
    };
    boxes.clear();
    boxButton = QMessageBox::Cancel;
    EXPECT_FALSE(close());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("poly"), std::string::npos) << boxes[0];
    EXPECT_FALSE(window->Run().Closed());
    ASSERT_NE(s.CurrentCommand(), nullptr);
    EXPECT_EQ(s.CurrentCommand()->Name.str(), "Poly");
    ASSERT_NE(s.CurrentCommand()->FPreviewObject, nullptr);
    EXPECT_EQ(s.CurrentCommand()->FPreviewObject->PointCount(), 4);  // three given, one following
    EXPECT_EQ(ReadAll(file), saved);
    boxButton = QMessageBox::Yes;
    EXPECT_TRUE(close());
    EXPECT_TRUE(window->Run().Closed());
    EXPECT_EQ(boxes.size(), 2u);
    const std::string pattern = ReadAll(file);
    for (const char* given : {"addpoint(12,1,", "addpoint(16,1,", "addpoint(16,5,"})
      EXPECT_EQ(CountOf(pattern, given), 1) << given << "\n" << pattern;
    EXPECT_EQ(CountOf(pattern, "7.25"), 0) << pattern;
    EXPECT_EQ(CountOf(pattern, "addpoint("), points + 3) << pattern;
  }
}

TEST_F(MainWindowSaving, SaveAsByTheTypedExtensionAndOneMessageForAFailedSave) {
  Open();
  System().ShowDxfOnLoad = false;  // no units question
  DrawLine();
  WriteAll(folder_ + "/trouser.pat", "the user's pattern\n");
  // The type box says pattern files; the typed extension chooses the writer.
  SaveAs(folder_ + "/trouser.dxf");
  System().RunCommand("SaveAs", false);
  EXPECT_EQ(System().FileName.str(), folder_ + "/trouser.dxf");
  EXPECT_NE(ReadAll(folder_ + "/trouser.dxf").find("ENTITIES"), std::string::npos);
  EXPECT_EQ(ReadAll(folder_ + "/trouser.pat"), "the user's pattern\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/trouser.bak"));
  SaveAs(folder_ + "/trouser.PLT");
  System().RunCommand("SaveAs", false);
  EXPECT_EQ(ReadAll(folder_ + "/trouser.PLT").rfind("IN;", 0), 0u);
  EXPECT_EQ(ReadAll(folder_ + "/trouser.pat"), "the user's pattern\n");
  EXPECT_TRUE(boxes.empty());

  // A folder that cannot be written (here a file stands where it should be): one message, about
  // the file the user chose; the name and the history stay.
  WriteAll(folder_ + "/blocked", "a file, not a folder");
  CurrentDrawing()->notes = "Created on  today\n";
  SaveAs(folder_ + "/blocked/trouser");
  System().RunCommand("SaveAs", false);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Could not save " + folder_ + "/blocked/trouser.pat"), std::string::npos) << boxes[0];
  EXPECT_EQ(boxes[0].find("trouser.txt"), std::string::npos) << boxes[0];
  EXPECT_EQ(System().FileName.str(), folder_ + "/trouser.PLT");
  SaveAs(folder_ + "/kept");
  System().RunCommand("SaveAs", false);
  EXPECT_EQ(ReadAll(folder_ + "/kept.txt"), "Created on  today\n");
  for (const AnsiString& file : History()) EXPECT_EQ(file.Pos("blocked"), 0) << file.str();
  EXPECT_EQ(boxes.size(), 1u);
}

// A note typed in the Save As pane belongs to that drawing: a pattern opened after it starts from
// its own notes file, and File > Save writes beside it what that held (the file stays as it was,
// with no backup); the pane of the next Save As shows the opened pattern's notes.
TEST_F(MainWindowSaving, AnOpenedPatternStartsFromItsOwnNotes) {
  Open();
  Tick(3);  // the start-up ticks serve the command line first
  boxes.clear();
  DrawLine();
  WriteAll(folder_ + "/B.pat", "main() { object o; point p; o = newobject(\"poly\"); p = addpoint(1, 1, \"line\"); "
                               "p = addpoint(3, 1, \"line\"); }\n");
  WriteAll(folder_ + "/B.txt", "Based on  garmentB\n");
  std::string shown;
  auto browse = [&](const std::string& note, const std::string& typed) {
    form = [&shown, note, typed](QDialog& d) {
      auto* browser = dynamic_cast<TFileDialogForm*>(&d);
      ASSERT_NE(browser, nullptr) << d.windowTitle().toStdString();
      shown = QStringToAnsi(browser->NoteMemo()->toPlainText());
      if (typed.empty()) {
        d.reject();
        return;
      }
      browser->NoteMemo()->setPlainText(QString::fromStdString(note));
      browser->NameBox()->setText(QString::fromStdString(typed));
      browser->SaveButton()->click();
      if (d.isVisible()) d.reject();
    };
  };
  browse("typed for A\n", folder_ + "/A.pat");
  window->MenuAction("SaveAs")->trigger();
  ASSERT_EQ(ReadAll(folder_ + "/A.txt"), "typed for A\n");
  form = nullptr;
  System().PendingOpenFile = AnsiString(folder_ + "/B.pat");
  System().RunCommand("Open", false);
  MacroInterface& rec = TheMacroInterface();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (rec.RunActive() && std::chrono::steady_clock::now() < deadline) {
    rec.WaitForRequest(std::chrono::milliseconds(20));
    Tick();
  }
  ASSERT_FALSE(rec.RunActive());
  Tick();
  ASSERT_EQ(System().FileName.str(), folder_ + "/B.pat");
  EXPECT_EQ(CurrentDrawing()->notes.str(), "Based on  garmentB\n");
  DrawLine();
  window->MenuAction("Save")->trigger();
  EXPECT_NE(ReadAll(folder_ + "/B.pat").find("addpoint(2,2,"), std::string::npos) << ReadAll(folder_ + "/B.pat");
  EXPECT_EQ(ReadAll(folder_ + "/B.txt"), "Based on  garmentB\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/B.txt.bak"));
  browse("", "");
  window->MenuAction("SaveAs")->trigger();
  EXPECT_EQ(shown, "Based on  garmentB\n");
  EXPECT_EQ(ReadAll(folder_ + "/A.txt"), "typed for A\n");
  EXPECT_TRUE(boxes.empty());
}

// File > Save As from the menu, the browser's note pane edited before Save: the pane shows the
// drawing's notes, and what it holds then becomes the drawing's notes, written once the drawing
// is (beside a DXF or HPGL file too), the user's own NAME.txt kept as NAME.txt.bak. File > Save
// after it, with the notes as they are and with a line added, keeps that backup.
TEST_F(MainWindowSaving, SaveAsWritesTheNotePaneAndKeepsTheUsersNotesFile) {
  Open();
  System().ShowDxfOnLoad = false;  // no units question
  DrawLine();
  const std::string made = "Created on  2026-12-14\nBased on  Skirt Block\n\n", edited = made + "Hip: 40\n";
  for (const std::string name : {"Bodice.dxf", "Sleeve.hpgl", "Skirt Block"}) {
    SCOPED_TRACE(name);
    const std::string notes = folder_ + "/" + std::filesystem::path(name).stem().string() + ".txt";
    WriteAll(notes, "my own notes\n");
    CurrentDrawing()->notes = made;
    std::string shown;
    form = [&](QDialog& d) {
      auto* browser = dynamic_cast<TFileDialogForm*>(&d);
      ASSERT_NE(browser, nullptr) << d.windowTitle().toStdString();
      shown = QStringToAnsi(browser->NoteMemo()->toPlainText());
      browser->NoteMemo()->setPlainText(QString::fromStdString(edited));
      browser->NameBox()->setText(QString::fromStdString(folder_ + "/" + name));
      browser->SaveButton()->click();
      if (d.isVisible()) d.reject();
    };
    window->MenuAction("SaveAs")->trigger();
    EXPECT_EQ(shown, made);
    EXPECT_EQ(CurrentDrawing()->notes.str(), edited);
    EXPECT_EQ(ReadAll(notes), edited);
    EXPECT_EQ(ReadAll(notes + ".bak"), "my own notes\n");
  }
  EXPECT_EQ(System().FileName.str(), folder_ + "/Skirt Block.pat");
  form = nullptr;
  for (const std::string added : {"", "Waist: 30\n"}) {
    CurrentDrawing()->notes += added.c_str();
    window->MenuAction("Save")->trigger();
    EXPECT_EQ(ReadAll(folder_ + "/Skirt Block.txt"), edited + added);
    EXPECT_EQ(ReadAll(folder_ + "/Skirt Block.txt.bak"), "my own notes\n");
  }
  EXPECT_TRUE(dialogs.size() == 3u && boxes.empty()) << boxes.size();
}

}  // namespace
