/*
 * Runs macros in tests without a window: the macro executes on its own thread while the test
 * thread answers its requests. Fill registers small built-ins whose handlers unpack their
 * parameters and forward them to the graphics, system or runCommand interface of the parser. When
 * such a call needs the window, the request shows up in TheMacroInterface(), where the serving
 * loops pick it up, let the test act on it, and otherwise pass it to ServeMacroRequest with the
 * scripted dialogs. The hand-off state is process-wide, so the fixture must reset it before each
 * test and detach its own doubles afterwards.
 */
#include "thread_util.h"

#include <unistd.h>

#include <exception>

#include "foundation/ansistring.h"
#include "model/abstractroot.h"

namespace thread_test {

namespace {

// Only the address of this int matters: it serves as a recognisable selection pointer that tests
// can compare. It must never be dereferenced as a SelectType.
int g_selectionToken = 0;
SelectType* ProbeSelection() { return reinterpret_cast<SelectType*>(&g_selectionToken); }
SelectType* g_resultSelection = nullptr;

// Parameters are counted from 0 and not checked here, so a handler may read only as many as its
// row in Fill declares.
double Num(const ParamTypePtr& r, int i) { return r->values[static_cast<std::size_t>(i)]->AsDouble(); }
AnsiString Text(const ParamTypePtr& r, int i) { return r->GetString(i); }

void Prompt(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr& r) { p.graphics->Prompt(Text(r, 0)); }
void Message(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr& r) { p.graphics->Message(Text(r, 0)); }
void PromptPoint(ParseMacro& p, Symbol*, const GenericVarPtr& result, const ParamTypePtr& r) {
  // Both coordinates start at -1, so a call that leaves them untouched shows up as "-1,-1" in the
  // result.
  double x = -1, y = -1;
  p.system->PromptPoint(Text(r, 0), x, y);
  result->SetString(FloatToStr(x) + "," + FloatToStr(y));
}
void RunCommand(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr& r) { p.runCommand->RunCommand(Text(r, 0)); }
void UserSelection(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr&) { p.system->UserSelection(ProbeSelection()); }
void VarPush(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr& r) { p.runCommand->PushNumber(Num(r, 0)); }
void VarPush2(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr& r) { p.runCommand->PushPoint(Num(r, 0), Num(r, 1)); }
void UserInput(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr&) { p.runCommand->PushUserInput(); }
void SelPush(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr&) { p.runCommand->PushSelection(ProbeSelection()); }
void Refresh(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr&) { p.runCommand->Refresh(); }
void PopUp(ParseMacro& p, Symbol*, const GenericVarPtr& result, const ParamTypePtr& r) {
  result->SetDouble(p.graphics->ChooseFromList(Text(r, 0), {Text(r, 1), Text(r, 2)}));
}
void Fields(ParseMacro& p, Symbol*, const GenericVarPtr& result, const ParamTypePtr& r) {
  // One value is supplied for two labels on purpose. Joining whatever the vector holds afterwards
  // shows both its final length and its contents, for example "accepted:a,b" for two values.
  std::vector<AnsiString> values{Text(r, 1)};
  bool ok = p.graphics->InputFields(Text(r, 0), {"A", "B"}, values);
  AnsiString out = ok ? "accepted:" : "cancelled:";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + values[i];
  result->SetString(out);
}
void ResultSelection(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr&) {
  // Without a selection set by the test, the probe address is passed, so the call never receives
  // null.
  p.runCommand->ResultSelection(g_resultSelection ? g_resultSelection : ProbeSelection());
}
void Grid(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr& r) { p.system->SetGrid(Num(r, 0) != 0); }
void Marker(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr& r) { p.system->SetMarkerArea(Num(r, 0) != 0); }
void Origin(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr& r) { p.system->SetViewOrigin(Num(r, 0), Num(r, 1)); }
void Scale(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr& r) { p.system->SetViewScale(Num(r, 0)); }
void Measure(ParseMacro& p, Symbol*, const GenericVarPtr& result, const ParamTypePtr& r) {
  result->SetDouble(p.system->MeasureTable(p, Text(r, 0)));
}
void Journal(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr& r) { p.system->JournalText(Text(r, 0)); }
void Convert(ParseMacro&, Symbol*, const GenericVarPtr& result, const ParamTypePtr& r) {
  result->SetDouble(StrToFloat(Text(r, 0)));  // raises the conversion error of a bad text
}

// Adds one table entry per row of defs. The type list of a row sets how many parameters the
// built-in takes and must cover every index its handler reads.
void Fill(FuncListType& table) {
  struct Def {
    const char* name;
    StepHandler handler;
    std::vector<int> types;
  };
  const int S = kTypeString, D = kTypeDouble;
  const Def defs[] = {
      {"prompt", Prompt, {S}},
      {"message", Message, {S}},
      {"prompt_point", PromptPoint, {S}},
      {"run_command", RunCommand, {S}},
      {"user_selection", UserSelection, {}},
      {"var_push", VarPush, {D}},
      {"var_push2", VarPush2, {D, D}},
      {"user_input", UserInput, {}},
      {"sel_push", SelPush, {}},
      {"refresh", Refresh, {}},
      {"pop_up", PopUp, {S, S, S}},
      {"fields", Fields, {S, S}},
      {"result_selection", ResultSelection, {}},
      {"grid", Grid, {D}},
      {"marker", Marker, {D}},
      {"origin", Origin, {D, D}},
      {"scale", Scale, {D}},
      {"measure", Measure, {S}},
      {"journal", Journal, {S}},
      {"convert", Convert, {S}},
  };
  for (const Def& d : defs) {
    FuncListItem item;
    item.name = d.name;
    item.handler = d.handler;
    char letter = 'a';
    // Parameter names only need to differ within one built-in, so the letter restarts at a for
    // each: pop_up gets Parameter_a, Parameter_b and Parameter_c.
    for (int t : d.types) item.parameters.push_back(ParamDefType{t, AnsiString("Parameter_") + AnsiString(std::string(1, letter++))});
    table.Add(std::move(item));
  }
}

// Collects the requests seen: a new request (serial) or a kind the window moved to.
struct Tracker {
  // Always false: lets the caller's action run.
  bool See(int kind) {
    const unsigned long serial = TheMacroInterface().RequestSerial();
    // Several ticks may find the same request still pending, so it is recorded only when the
    // serial or the kind changes. Kind 2 seen three times under one serial adds a single 2, a move
    // to kind 3 under that serial adds a 3, and a new serial with kind 3 adds another 3. Starting
    // lastKind at -1 makes the first request count even if its serial is 0.
    if (serial != lastSerial || kind != lastKind) seen.push_back(kind);
    lastSerial = serial;
    lastKind = kind;
    return false;
  }
  std::vector<int> seen;
  unsigned long lastSerial = 0;
  int lastKind = -1;
};

}  // namespace

void InstallProbeBuiltins() { SetBuiltinTableFiller(Fill); }
void SetResultSelection(SelectType* selection) { g_resultSelection = selection; }

std::vector<int> ServeUntilEnd(ScriptedDialogs& dialogs, const TickAction& act) {
  MacroInterface& rec = TheMacroInterface();
  Tracker track;
  // The time limit turns a hung macro into a test failure instead of a test program that never
  // finishes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    const int kind = rec.WaitForRequest(std::chrono::milliseconds(20));
    if (kind == kWaitNone) {
      // A wait that brings no request does not mean the run is over, since the macro may simply be
      // computing. The loop ends only when there is also no active run.
      if (!rec.RunActive()) break;
      continue;
    }
    // See comes first in the condition so that the request is recorded even when no action is
    // given or the action answers it.
    if (!track.See(kind) && act && act(kind)) continue;
    // The same object is passed twice because it plays both roles, the dialog service and the
    // picture forms.
    ServeMacroRequest(dialogs, dialogs);
  }
  std::vector<int> seen = track.seen;
  EXPECT_FALSE(rec.RunActive()) << "the run did not end";
  // After a timeout the run is aborted before the join, which could otherwise block on a macro
  // still waiting for an answer.
  if (rec.RunActive()) rec.AbortRun();
  rec.JoinThread();
  return seen;
}

std::vector<int> RunOnMacroSide(const std::function<void()>& op, ScriptedDialogs& dialogs, const TickAction& act) {
  MacroInterface& rec = TheMacroInterface();
  std::atomic<bool> done{false};
  std::exception_ptr failure;
  std::thread side([&] {
    try {
      op();
    } catch (...) {
      // An exception leaving a thread function would terminate the program, so it is stored here
      // and rethrown on the calling thread after the join. Tests can then expect it as if op had
      // been called directly.
      failure = std::current_exception();
    }
    // Set on both the normal and the failing path, otherwise a throwing operation would keep the
    // serving loop going until the time limit.
    done = true;
  });
  Tracker track;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    const int kind = rec.WaitForRequest(std::chrono::milliseconds(5));
    if (kind == kWaitNone) continue;
    if (!track.See(kind) && act && act(kind)) continue;
    ServeMacroRequest(dialogs, dialogs);
  }
  std::vector<int> seen = track.seen;
  EXPECT_TRUE(done.load()) << "the macro side did not return";
  if (!done) rec.AbortRun();
  // The thread refers to op, done and failure in this frame, so it must have ended before the
  // function returns or rethrows.
  side.join();
  if (failure) std::rethrow_exception(failure);
  return seen;
}

void ThreadFixture::SetUp() {
  MacroInterface& rec = TheMacroInterface();
  // A run left over from an earlier test has to end before the state it may still be using is
  // reset below.
  rec.AbortRun();
  rec.snapshot.reset();
  rec.pictures = nullptr;
  rec.remembered = nullptr;
  MacroInputs().Clear();
  SetMacroTestMode(false);
  SetReplayAnswers(false);
  ClearRecordedPictureIndexes();
  ClearRecordedValueSets();
  SetRunYamlArmed(false);
  SetMacroCore(&core);
  SetCommandLog(nullptr);
  InstallProbeBuiltins();
  AbstractGraphics::SetScreen(new TestScreen);
  DrawingData* drawing = CurrentDrawing();
  drawing->DeleteAllObjects();
  drawing->notes = AnsiString();
  drawing->showGrid = 0;
  drawing->showMarkerArea = 0;
  // Process id, suite and test name together give each test its own folder, even when test
  // processes run in parallel.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir = std::filesystem::temp_directory_path() /
        ("sart_thread_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
}

void ThreadFixture::TearDown() {
  // The run is stopped before anything is detached, because the macro thread may still be calling
  // core or the screen. The detaching then keeps the globals from pointing at fixture members that
  // are about to be destroyed.
  TheMacroInterface().AbortRun();
  TheMacroInterface().snapshot.reset();
  MacroInputs().Clear();
  SetBuiltinTableFiller(nullptr);
  SetResultSelection(nullptr);
  SetMacroCore(nullptr);
  SetCommandLog(nullptr);
  AbstractGraphics::SetScreen(nullptr);
  SetMacroTestMode(false);
  SetReplayAnswers(false);
  CurrentDrawing()->DeleteAllObjects();
  std::filesystem::remove_all(dir);
}

void ThreadFixture::SetPointer(double x, double y) {
  // Needs the screen that SetUp installs.
  AbstractGraphics::Screen()->snappedX = x;
  AbstractGraphics::Screen()->snappedY = y;
}

std::string ThreadFixture::WriteMacro(const std::string& name, const std::string& text) {
  std::filesystem::path p = dir / name;
  // The temporary stream is closed at the end of this statement, so the file is complete when its
  // path is returned.
  std::ofstream(p, std::ios::binary) << text;
  return p.string();
}

std::string ThreadFixture::ReadFile(const std::string& path) {
  // A missing file reads as an empty string, so tests that care about the difference must check
  // for existence separately.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each call overwrites run.mac, so one test can run several macros in turn. The call returns only
// after the run has ended, and a macro with a syntax error is still expected to start.
std::vector<int> ThreadFixture::RunMacro(const std::string& text, const TickAction& act) {
  const std::string path = WriteMacro("run.mac", text);
  EXPECT_TRUE(RunMacroFile(AnsiString(path)));
  return ServeUntilEnd(dialogs, act);
}

}  // namespace thread_test
