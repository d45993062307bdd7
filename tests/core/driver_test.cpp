// The command driver with small commands on the headless core: result words, errors, empty
// selections, journal hooks, macro runs, queued input and typed input.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <thread>

#include "core/modules.h"
#include "core/session.h"
#include "core/systemimp.h"
#include "macro/borlandsystem.h"
#include "macro/commandlog.h"
#include "macro/macrointerface.h"
#include "macro/macroserve.h"
#include "macro/macrothread.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/undo.h"

namespace {

class RecordingLog : public CommandLog {
 public:
  void NumberObjectsBefore() override { log.push_back("before"); }
  void NumberObjectsAfter() override { log.push_back("after"); }
  void LogCommand(TFunction* f) override { log.push_back("command " + f->Name.str()); }
  void LogBegin(DrawingData*) override { log.push_back("begin"); }
  void LogSelection(int n, SelectType*, int kind) override {
    log.push_back("selection " + std::to_string(n) + " " + std::to_string(kind));
  }
  void LogMouseInput(int n, SnapType*, double x, double y, bool relative) override {
    log.push_back("mouse " + std::to_string(n) + " " + FloatToStrGeneral(x) + " " + FloatToStrGeneral(y) +
                  (relative ? " r" : ""));
  }
  void LogTypedInput(int n, double x, double y) override {
    log.push_back("typed " + std::to_string(n) + " " + FloatToStrGeneral(x) + " " + FloatToStrGeneral(y));
  }
  void LogSingleInput(int n, double v) override {
    log.push_back("single " + std::to_string(n) + " " + FloatToStrGeneral(v));
  }
  void LogAccelerator(int n, const AnsiString& key) override {
    log.push_back("accel " + std::to_string(n) + " " + key.str());
  }
  void LogEnd(DrawingData*) override { log.push_back("end"); }
  void LogDrawing(DrawingData*) override { log.push_back("drawing"); }
  void CommitRecord(const AnsiString& name) override { log.push_back("commit " + name.str()); }
  void LogCancel(const AnsiString& name) override { log.push_back("cancel " + name.str()); }
  std::vector<std::string> log;
};

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    UndoData().ClearHistory();
    CurrentDrawing()->DeleteAllObjects();
    CurrentDrawing()->changed = 0;
    MacroInputs().Clear();
    delete System().Journal;
    System().Journal = journal = new RecordingLog;
    session.Install();
    SetCommandModules(&modules);
    System().QuickMenu = false;
    System().Units = 1;
    System().CreateIconLists();
  }
  void TearDown() override {
    SetCommandModules(nullptr);
    session.Uninstall();
    UndoData().ClearHistory();
    CurrentDrawing()->DeleteAllObjects();
    MacroInputs().Clear();
  }
  SystemImp& System() { return session.System(); }
  TFunction& Add(const char* name, TMoveEnumType flow) {
    TFunction& f = modules.basic.Add(name);
    f.Flow = flow;
    return f;
  }
  void Register() { System().RegisterCommands(); }
  std::vector<std::string> Printed() {
    session.Finish();
    return session.Output().Lines();
  }
  static void AddObject() {
    ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
    o->AddPoint(0, 0, PointLine);
  }
  static int Objects() { return CurrentDrawing()->ObjectCount(); }
  void Click(double x, double y) {
    System().MouseMove(x, y);
    System().LeftButtonDown();
  }

  HeadlessSession session;
  CommandModules modules;
  RecordingLog* journal = nullptr;
};

TEST_F(Driver, EveryResultWord) {
  struct Case {
    int result;
    std::vector<std::string> tail;  // the last prompt lines
    int objects;                     // the object the command added survives unless cancelled
    int entries;                     // undo history entries afterwards
    bool pending;                    // a snapshot is still pending
    bool cleanedUp;
    std::string lastHook;
  };
  const Case cases[] = {
      {0, {"*Cancel*", "Command :"}, 0, 1, false, true, "cancel T"},
      {1, {"Done", "Command :"}, 1, 2, false, true, "commit T"},
      {2, {"Done", "Command :"}, 1, 2, false, true, "commit T"},
      {3, {"Enter a point, <ESC> to cancel :", "Command :"}, 1, 1, true, false, "mouse 1 1 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    TearDown();
    modules.~CommandModules();
    new (&modules) CommandModules;
    session.Output().ClearLines();
    SetUp();
    bool cleaned = false, done = false;
    TFunction& f = Add("T", fMoveMove);
    f.OnStart = [](TFunction*, bool&) { AddObject(); };
    f.OnInputOne = [](TFunction*, double&, double&, SelBackup&, SelBackup&, SelBackup&, bool& e) { e = true; };
    f.OnError = [&](TFunction* s, SelBackup&, SelBackup&, SelBackup&, bool& e) {
      s->FResult = c.result;
      if (c.result == 2) {
        s->FStepIndex = 2;  // jump to the Done step
        e = false;          // else Done finds the error still set and cancels
      }
    };
    f.OnDone = [&](TFunction*, SelBackup&, SelBackup&, SelBackup&, bool&) { done = true; };
    f.OnCleanUp = [&](TFunction*, bool&) { cleaned = true; };
    Register();
    System().RunCommand("t", false);
    Click(1, 1);
    const std::vector<std::string> lines = Printed();
    ASSERT_GE(lines.size(), c.tail.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(c.tail.size()), lines.end()), c.tail);
    EXPECT_EQ(Objects(), c.objects);
    EXPECT_EQ(UndoData().EntryCount(), c.entries);
    EXPECT_EQ(UndoData().Pending() != nullptr, c.pending);
    EXPECT_EQ(cleaned, c.cleanedUp);
    EXPECT_EQ(done, c.result == 1 || c.result == 2);
    EXPECT_TRUE(System().CommandStack.empty());
    EXPECT_EQ(journal->log.back(), c.lastHook);
  }
}

TEST_F(Driver, ErrorInDoneCancelsWhateverTheResultWord) {
  bool errorFired = false;
  TFunction& f = Add("D", fDone);
  f.OnStart = [](TFunction*, bool&) { AddObject(); };
  f.OnDone = [](TFunction* s, SelBackup&, SelBackup&, SelBackup&, bool& e) {
    e = true;
    s->FResult = 1;
  };
  f.OnError = [&](TFunction*, SelBackup&, SelBackup&, SelBackup&, bool&) { errorFired = true; };
  Register();
  System().RunCommand("D", false);
  EXPECT_FALSE(errorFired);
  EXPECT_EQ(Objects(), 0);
  EXPECT_EQ(UndoData().EntryCount(), 1);
  EXPECT_EQ(System().Window().beeps, 1);
  EXPECT_EQ(Printed(), (std::vector<std::string>{"D", "*Cancel*", "Command :"}));
}

// A command that changes the drawing may leave no number that is not finite in it: at its done
// step, and when its error handler finishes it as done, it ends cancelled with the drawing as it
// was. Finite numbers, however large, are kept; a number that was there before is no reason.
TEST_F(Driver, ACommandLeavingANumberThatIsNotFiniteChangesNothing) {
  double value = 0;
  TFunction& f = Add("N", fDone);
  f.ChangedWhenDone = true;
  f.OnStart = [&](TFunction*, bool&) {
    AddObject();
    CurrentDrawing()->lastObject->firstPoint->x = value;
  };
  TFunction& g = Add("F", fMove);
  g.ChangedWhenDone = true;
  g.OnStart = [&](TFunction*, bool& e) {
    AddObject();
    CurrentDrawing()->lastObject->firstPoint->y = value;
    e = true;
  };
  g.OnError = [](TFunction* s, SelBackup&, SelBackup&, SelBackup&, bool&) { s->FResult = 1; };
  Register();
  const std::string refused = "A position or size would not be a finite number: nothing changed";
  for (const char* name : {"N", "F"}) {
    SCOPED_TRACE(name);
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
      session.Output().ClearLines();
      value = bad;
      System().RunCommand(name, false);
      EXPECT_EQ(Objects(), 0);
      EXPECT_TRUE(System().CommandStack.empty());
      EXPECT_EQ(journal->log.back(), std::string("cancel ") + name);
      const std::vector<std::string> lines = Printed();
      EXPECT_NE(std::find(lines.begin(), lines.end(), refused), lines.end());
      EXPECT_EQ(lines.back(), "Command :");
    }
    value = 1e308;
    System().RunCommand(name, false);
    ASSERT_EQ(Objects(), 1);
    EXPECT_EQ(journal->log.back(), std::string("commit ") + name);
    CurrentDrawing()->DeleteAllObjects();
  }
  // A drawing that holds such a number already: the command does its work.
  AddObject();
  CurrentDrawing()->firstObject->firstPoint->y = std::nan("");
  value = HUGE_VAL;
  System().RunCommand("N", false);
  EXPECT_EQ(Objects(), 2);
}

TEST_F(Driver, EmptySelectionCancelsAndRestoresTheSnapshot) {
  bool selOne = false;
  TFunction& f = Add("S", fSel);
  f.SelOneType = fSelectObj;
  f.OnStart = [](TFunction*, bool&) { AddObject(); };
  f.OnSelOne = [&](TFunction*, SelBackup&, bool&) { selOne = true; };
  Register();
  System().RunCommand("S", false);
  ASSERT_NE(System().ActiveSelection, nullptr);
  EXPECT_EQ(Objects(), 1);
  System().SelectionMenuDone();  // finishes with nothing picked
  System().RefreshMouse();
  EXPECT_FALSE(selOne);
  EXPECT_TRUE(System().CommandStack.empty());
  EXPECT_EQ(System().ActiveSelection, nullptr);
  EXPECT_EQ(Objects(), 0);
  const std::vector<std::string> lines = Printed();
  EXPECT_EQ(lines.back(), "Command :");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "*Cancel*"), lines.end());
}

TEST_F(Driver, JournalHooksInOrder) {
  Add("M", fMove);
  Register();
  System().RunCommand("M", false);
  Click(2, 3);
  EXPECT_EQ(journal->log, (std::vector<std::string>{"before", "command M", "begin", "mouse 1 2 3", "after",
                                                    "end", "commit M"}));
  journal->log.clear();
  System().RunCommand("M", false);
  System().Escape();
  EXPECT_EQ(journal->log, (std::vector<std::string>{"before", "command M", "begin", "cancel M"}));
  journal->log.clear();
  System().RunCommand("M", false);
  System().CommandLine = "1 2 3 4";  // no point: refused, the last point stays
  System().KeyPress(13);
  System().CommandLine = "@1,0";  // relative to the click at (2, 3)
  System().KeyPress(13);
  EXPECT_EQ(journal->log, (std::vector<std::string>{"before", "command M", "begin", "mouse 1 3 3 r", "after",
                                                    "end", "commit M"}));
}

TEST_F(Driver, MacroRunsTakeNoSnapshotAndMakeNoRecords) {
  TFunction& f = Add("N", fDone);
  f.ChangedWhenDone = true;
  f.OnStart = [](TFunction*, bool&) { AddObject(); };
  Register();
  System().RunCommand("N", true);
  EXPECT_EQ(journal->log, (std::vector<std::string>{"after"}));
  EXPECT_EQ(UndoData().EntryCount(), 1);
  EXPECT_EQ(UndoData().Pending(), nullptr);
  EXPECT_EQ(Objects(), 1);
  EXPECT_EQ(CurrentDrawing()->changed, 1);
}

TEST_F(Driver, TypedNumberServesOnlyItsOwnStep) {
  std::vector<std::string> seen;
  TFunction& f = Add("TWO", fMoveMove);
  f.OnSingleInputOne = [&](TFunction*, double& v, SelBackup&, SelBackup&, SelBackup&, bool&) {
    seen.push_back("single " + FloatToStrGeneral(v));
  };
  f.OnMovingTwo = [&](TFunction*, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
    seen.push_back("moving2 " + FloatToStrGeneral(x) + " " + FloatToStrGeneral(y));
  };
  Register();
  System().MouseMove(1, 1);
  System().RunCommand("TWO", false);
  for (char c : std::string("7")) System().TypeCharacter(c);
  System().KeyPress(13);
  EXPECT_EQ(seen, std::vector<std::string>{"single 7"});
  EXPECT_EQ(System().CurrentCommand()->FState, StateMovingTwo);
  System().MouseMove(3, 4);
  EXPECT_EQ(seen.back(), "moving2 3 4");
  const std::vector<std::string> lines = Printed();
  EXPECT_EQ(lines.back(), "Second point, <ESC> to cancel :");
}

TEST_F(Driver, QueueIntake) {
  struct Case {
    int queued;  // PassToFuncType kind, -1 for an empty queue
    int state;
    bool result;
    int kind;
    double x;
    int left;  // records left in the queue
  };
  const Case cases[] = {
      {-1, StateMovingOne, false, 0, 9, 0}, {-1, StateInputOne, true, 0, 9, 0},
      {0, StateMovingTwo, true, 4, 5, 0},   {0, StateInputTwo, true, 4, 5, 0},
      {1, StateMovingOne, true, 0, 5, 0},   {2, StateMovingOne, false, 0, 9, 1},
      {2, StateInputOne, true, 0, 9, 0},    {5, StateMovingOne, false, 0, 9, 1},
  };
  Register();
  for (const Case& c : cases) {
    MacroInputs().Clear();
    if (c.queued >= 0) {
      PassToFuncType r;
      r.kind = c.queued;
      r.x = 5;
      r.y = 6;
      MacroInputs().PushBack(r);
    }
    int kind = 0;
    double x = 9, y = 9;
    EXPECT_EQ(System().TakeMacroInput(kind, x, y, c.state), c.result) << c.queued << "/" << c.state;
    EXPECT_EQ(kind, c.kind) << c.queued << "/" << c.state;
    EXPECT_EQ(x, c.x) << c.queued << "/" << c.state;
    EXPECT_EQ(MacroInputs().Count(), c.left) << c.queued << "/" << c.state;
  }
}

TEST_F(Driver, QueuedNumberIsTakenAtOnceByAMovingStep) {
  std::vector<std::string> seen;
  TFunction& f = Add("Q", fMove);
  f.OnSingleInputOne = [&](TFunction*, double& v, SelBackup&, SelBackup&, SelBackup&, bool&) {
    seen.push_back(FloatToStrGeneral(v));
  };
  Register();
  PassToFuncType r;
  r.kind = PassToFuncType::Number;
  r.x = 4.5;
  MacroInputs().PushBack(r);
  System().RunCommand("Q", true);
  EXPECT_EQ(seen, std::vector<std::string>{"4.5"});
  EXPECT_TRUE(System().CommandStack.empty());
}

TEST_F(Driver, TypedInputGrammar) {
  struct Case {
    const char* text;
    int units;
    int result;
    double x, y;  // the point handed on, or the number in x
  };
  // Pointer at (7, 8), last point at (2, 2).
  const Case cases[] = {
      {"5", 1, 1, 5, 8},        {"3,4", 1, 2, 3, 4},       {"3 4", 1, 2, 3, 4},
      {"@1,0", 1, 3, 3, 2},     {"r2<90", 1, 3, 2, 4},     {"2<0", 1, 2, 2, 0},
      {"@5", 1, 0, 7, 8},       {"1 2 3", 1, 3, 1, 2},     {"", 1, 2, 7, 8},
      {"abc", 1, 0, 7, 8},      {"10<90", 4, 2, 0, 10 / 2.54}, {"2.54,5.08", 4, 2, 1, 2},
      {"Erase", 1, 0, 7, 8},    {"  ", 1, 2, 7, 8},        {"r2", 1, 0, 7, 8},
      {"+", 1, 0, 7, 8},        {"-1.5 -2", 1, 2, -1.5, -2}, {"3'4\"", 1, 2, 3, 4},
      {"1.5.5", 1, 2, 1.5, 0.5},
  };
  for (const Case& c : cases) {
    System().Units = c.units;
    session.Screen().snappedX = 7;
    session.Screen().snappedY = 8;
    System().lastClickX = 2;
    System().lastClickY = 2;
    double x = 0, y = 0;
    EXPECT_EQ(System().ParseCommandLine(c.text, x, y), c.result) << c.text;
    EXPECT_NEAR(x, c.x, 1e-12) << c.text;
    // No point or number: the last point stays.
    if (c.result == 0) {
      EXPECT_TRUE(System().lastClickX == 2 && System().lastClickY == 2) << c.text;
    }
    if (c.result != 1) {
      EXPECT_NEAR(y, c.y, 1e-12) << c.text;
    } else {
      EXPECT_EQ(System().lastClickY, 8) << c.text;  // y from the pointer
    }
  }
}

// Digits beyond every number read as infinite: no point and no number, the last point stays;
// so does a relative point that would end beyond every number.
TEST_F(Driver, TypedNumbersBeyondEveryNumberAreNoInput) {
  const std::string huge = "1" + std::string(400, '0');
  const std::string largest = "1" + std::string(308, '0');
  for (const std::string& text : {huge, huge + ",5", "5," + huge, "-" + huge + " 1", huge + "<30", "@" + largest + ",0",
                                  std::string("inf"), std::string("nan,nan")}) {
    SCOPED_TRACE(text.substr(0, 20));
    session.Screen().snappedX = 7;
    session.Screen().snappedY = 8;
    System().lastClickX = 1e308;
    System().lastClickY = 2;
    double x = 0, y = 0;
    EXPECT_EQ(System().ParseCommandLine(AnsiString(text), x, y), 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(System().lastClickX, 1e308);
    EXPECT_EQ(System().lastClickY, 2);
  }
  // The largest typed number is a number.
  double x = 0, y = 0;
  EXPECT_EQ(System().ParseCommandLine(AnsiString(largest + ",1"), x, y), 2);
  EXPECT_EQ(x, 1e308);
}

TEST_F(Driver, CommandLineKeepsAtMost999Characters) {
  Register();
  for (int i = 0; i < 5000; ++i) System().TypeCharacter('x');
  EXPECT_EQ(System().CommandLine.Length(), 999);
  System().TypeCharacter(8);
  EXPECT_EQ(System().CommandLine.Length(), 998);
  System().KeyPress(13);
  EXPECT_TRUE(System().CommandLine.IsEmpty());
  const std::vector<std::string> lines = Printed();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(998, 'x'));
  EXPECT_EQ(lines[1], "Unknown Function");
  EXPECT_EQ(lines[2], "Command :");
}

TEST_F(Driver, ClickInIdleDrawingRepeatsTheLastCommand) {
  int inputs = 0;
  TFunction& f = Add("R", fMove);
  f.Repeat = true;
  f.OnInputOne = [&](TFunction*, double&, double&, SelBackup&, SelBackup&, SelBackup&, bool&) { ++inputs; };
  Register();
  Click(1, 1);  // nothing remembered yet
  EXPECT_EQ(inputs, 0);
  System().RunCommand("r", false);
  EXPECT_EQ(System().LastCommand, "r");
  Click(1, 1);
  Click(2, 2);
  EXPECT_EQ(inputs, 2);
  EXPECT_EQ(System().lastClickX, 2);
}

TEST_F(Driver, QuickMenuEscape) {
  Add("POLY", fMove);
  Add("OTHER", fMove);
  Register();
  System().QuickMenu = true;
  System().RunCommand("OTHER", false);
  System().Escape();  // opens the command menu
  EXPECT_EQ(System().CommandStack.size(), 1u);
  System().QuickMenu = false;
  System().Escape();
  EXPECT_TRUE(System().CommandStack.empty());
  System().QuickMenu = true;
  System().RunCommand("POLY", false);
  System().Escape();  // Poly cancels even with menus
  EXPECT_TRUE(System().CommandStack.empty());
}

// The macro side runs on a thread of its own: it fills the queue and asks for a command,
// which the user cancels.
TEST_F(Driver, CancelledMacroCommandEndsTheRunAndTheQueueIsEmptied) {
  TFunction& outer = Add("MACRO", fMove);
  outer.OnStart = [](TFunction*, bool&) { AddObject(); };
  TFunction& inner = Add("STEP", fMove);
  inner.OnStart = [](TFunction*, bool&) { AddObject(); };
  Register();
  System().RunCommand("MACRO", false);  // the command a macro runs in
  ASSERT_EQ(Objects(), 1);
  MacroInterface& rec = TheMacroInterface();
  rec.remembered = nullptr;
  std::atomic<bool> done{false};
  std::string error;
  std::thread side([&] {
    PassToFuncType user;
    user.kind = PassToFuncType::UserInput;
    MacroInputs().PushBack(user);  // the step waits for the user
    try {
      BorlandRunCommand().RunCommand("STEP");
    } catch (const std::exception& e) {
      error = e.what();
    }
    PassToFuncType number;
    number.kind = PassToFuncType::Number;
    for (int i = 0; i < 50; ++i) MacroInputs().PushBack(number);  // left behind by the run
    done = true;
  });
  bool cancelled = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    const int kind = rec.WaitForRequest(std::chrono::milliseconds(5));
    if (kind == kWaitNone) continue;
    if (kind == kWaitCommandEnd && !cancelled && System().CurrentCommand() == &inner) {
      EXPECT_EQ(Objects(), 2);
      System().Escape();  // the user cancels the macro's command
      cancelled = true;
    }
    ServeMacroRequest(session.Dialogs(), session.Forms());
  }
  side.join();
  ASSERT_TRUE(done.load());
  EXPECT_EQ(error, "Macro Parsing Error: User Cancel");
  EXPECT_EQ(Objects(), 0);  // rolled back to before the enclosing command
  EXPECT_EQ(UndoData().Pending(), nullptr);
  EXPECT_EQ(System().CurrentCommand(), &outer);
  EXPECT_EQ(MacroInputs().Count(), 51);  // the user-input record and what the run left
  MacroCore().FinishMacroCommand();  // the run ended: the queue goes first
  EXPECT_EQ(MacroInputs().Count(), 0);
  EXPECT_TRUE(System().CommandStack.empty());
  EXPECT_EQ(UndoData().EntryCount(), 1);  // nothing committed twice
  rec.snapshot.reset();
}


// A command with a rubber band (temporary object) and a result object (preview) in the drawing,
// waiting for its second point; the drawing holds one object before it.
TFunction& AddBandCommand(CommandModules& modules) {
  TFunction& f = modules.basic.Add("BAND");
  f.Flow = fMoveMove;
  f.ChangedWhenDone = true;
  f.OnInputOne = [](TFunction* s, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
    ObjectClass* result = CurrentDrawing()->NewObject(ObjectPoly);
    result->AddPoint(x, y, PointLine);
    result->state |= ObjectTemporary;
    s->FPreviewObject = result;
    ObjectClass* band = CurrentDrawing()->NewPreviewObject("Band");
    band->AddPoint(x, y, PointLine);
    s->FTempObject = band;
  };
  f.OnMovingTwo = [](TFunction* s, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
    s->FTempObject->lastPoint->x = x;  // reads both objects, as rubber bands do
    s->FPreviewObject->lastPoint->y = y;
  };
  return f;
}

int TemporaryObjects() {
  int n = 0;
  for (const ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) n += (o->state & ObjectTemporary) != 0;
  return n;
}

// What a command started inside a waiting command does to it: a view command leaves it going;
// any other is refused while it holds the user's input (its band and result), and else ends it
// first, as cancelled, its objects removed while their drawing still lived, and then runs: one
// that fails puts the drawing back as before, Undo switches it, another empties it.
TEST_F(Driver, InnerCommandsAndTheCommandTheyInterrupt) {
  struct Case {
    const char* name;
    bool changes;       // ChangedWhenDone
    bool fails;         // its start fails
    int action;         // 0 nothing, 1 Undo, 2 empties the drawing
    bool clicked;       // the outer command has its first point
    bool outerGoesOn;
    int objectsAfter;   // when the outer command has ended (after its second click if it goes on)
    int entriesAfter;
  };
  const Case cases[] = {
      {"REFRESH", false, false, 0, true, true, 2, 3},  // done: the outer one goes on and commits
      {"REFRESH", false, true, 0, true, true, 2, 3},   // cancelled: nothing to put back
      {"EDIT", true, true, 0, true, true, 2, 3},       // refused, as are the next two
      {"UNDO", true, false, 1, true, true, 2, 3},
      {"NEW", false, false, 2, true, true, 2, 3},
      {"EDIT", true, true, 0, false, false, 1, 2},  // cancelled: the drawing as before the outer one
      {"UNDO", true, false, 1, false, false, 0, 2},  // Undo: the entry before; Redo gives back one object
      {"NEW", false, false, 2, false, false, 0, 3},  // emptied: its undo entry holds the drawing before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.fails ? " failing" : "") + (c.clicked ? " after a click" : ""));
    TearDown();
    modules.~CommandModules();
    new (&modules) CommandModules;
    SetUp();
    Add("FIRST", fDone).OnStart = [](TFunction*, bool&) { AddObject(); };
    AddBandCommand(modules);
    TFunction& inner = Add(c.name, fDone);
    inner.ChangedWhenDone = c.changes;
    int starts = 0;
    inner.OnStart = [&c, &starts](TFunction*, bool& error) {
      ++starts;
      error = c.fails;
      if (c.action == 1) UndoData().Undo();
      if (c.action == 2) {
        UndoData().NotifyReplacing();
        CurrentDrawing()->DeleteAllObjects();
      }
    };
    Register();
    System().RunCommand("FIRST", false);  // one undo entry holds the empty drawing
    ASSERT_EQ(UndoData().EntryCount(), 2);
    System().RunCommand("BAND", false);
    if (c.clicked) {
      Click(1, 1);
      ASSERT_EQ(Objects(), 3);
    }
    journal->log.clear();
    System().RunCommand(c.name, false);
    const bool refused = c.clicked && std::string(c.name) != "REFRESH";
    EXPECT_EQ(starts, refused ? 0 : 1);
    if (refused) {
      EXPECT_EQ(Printed().back(), "Can not run command now: finish or cancel BAND first");
    }
    System().MouseMove(4, 5);
    if (c.outerGoesOn) {
      ASSERT_EQ(System().CurrentCommand()->Name, "BAND");
      Click(4, 5);
    }
    EXPECT_TRUE(System().CommandStack.empty());
    EXPECT_EQ(Objects(), c.objectsAfter);
    EXPECT_EQ(TemporaryObjects(), 0);
    EXPECT_EQ(UndoData().EntryCount(), c.entriesAfter);
    EXPECT_EQ(UndoData().Pending(), nullptr);
    if (!c.outerGoesOn) {
      // Ended first, as Esc would end it, the inner command then starts as one of its own: its
      // name on the prompt line (it ran quietly before), its record after the outer one's.
      EXPECT_NE(std::find(Printed().begin(), Printed().end(), c.name), Printed().end());
      ASSERT_FALSE(journal->log.empty());
      EXPECT_EQ(journal->log.front(), "cancel BAND");
      EXPECT_EQ(std::count(journal->log.begin(), journal->log.end(), "cancel BAND"), 1);
    }
    if (c.action == 1 && !c.outerGoesOn) {
      UndoData().Redo();  // the drawing as it was before BAND: no band, no result
      EXPECT_EQ(Objects(), 1);
      EXPECT_EQ(TemporaryObjects(), 0);
    }
    // No snapshot holds another command's objects.
    for (int i = 0; i < UndoData().EntryCount(); ++i)
      for (const ObjectClass* o = UndoData().Entry(i)->firstObject; o; o = o->next)
        EXPECT_EQ(o->state & ObjectTemporary, 0u) << "entry " << i;
  }
}

TEST_F(Driver, EmptyingTheDrawingWithNoStepRunningEndsTheCommandsAtOnce) {
  AddBandCommand(modules);
  Register();
  System().RunCommand("BAND", false);
  Click(1, 1);
  ASSERT_EQ(Objects(), 2);
  UndoData().NotifyReplacing();  // a file loaded from outside any command
  EXPECT_TRUE(System().CommandStack.empty());
  EXPECT_EQ(Objects(), 0);
  EXPECT_EQ(journal->log.back(), "cancel BAND");
  System().MouseMove(3, 3);
}

TEST_F(Driver, ACommandRunsOnceAtATime) {
  int starts = 0;
  Add("M", fMove).OnStart = [&](TFunction*, bool&) { ++starts; };
  Register();
  System().RunCommand("M", false);
  System().RunCommand("M", false);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(System().CommandStack.size(), 1u);
  EXPECT_EQ(Printed().back(), "Can not run command now: finish or cancel M first");
}

// While a run goes on, what it queues is for the commands it starts: the command it runs under
// (whose moving step a busy machine may reach after the run has queued) and one the user starts
// leave it.
TEST_F(Driver, WhileAMacroRunsItsQueueIsOnlyForItsCommands) {
  std::vector<std::string> seen;
  TFunction& f = Add("Q", fMove);
  f.OnInputOne = [&](TFunction*, double& x, double&, SelBackup&, SelBackup&, SelBackup&, bool&) {
    seen.push_back(FloatToStrGeneral(x));
  };
  Register();
  MacroInterface& rec = TheMacroInterface();
  ASSERT_TRUE(rec.BeginRun(std::make_unique<MacroThread>("never-started.mac")));
  PassToFuncType point;
  point.kind = PassToFuncType::Point;
  point.x = 7;
  MacroInputs().PushBack(point);
  System().RunCommand("Q", false);
  EXPECT_EQ(System().CurrentCommand(), &f);
  EXPECT_EQ(MacroInputs().Count(), 1);
  EXPECT_TRUE(seen.empty());
  System().Escape();
  System().RunCommand("Q", true);  // as the run asks for it
  EXPECT_EQ(seen, std::vector<std::string>{"7"});
  EXPECT_EQ(MacroInputs().Count(), 0);
  rec.RunFinished();
}

}  // namespace
