// The step machinery: order of steps in both modes, enter/leave, errors and their unwinding,
// exceptions of handlers, built-ins that evaluate their own arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp_util.h"
#include "macro/parsemacro.h"

namespace {

// Probe built-ins append to this log while a macro runs, and the tests compare the joined entries
// with the order they expect. FillProbes puts the probes into the built-in table, so it has to be
// installed before a program is built and taken out again afterwards. The parameterised tests do
// this in their fixture and run under three flag values. The InterpStepping tests that need probes
// do it by hand, because they drive a ParseMacro directly to look at its queue and error state.
std::vector<std::string> g_log;
// Counts the calls of FailOnce. It lives outside the interpreter, so it survives a second Start,
// and each test that relies on it resets it first.
int g_failures = 0;

std::string Joined() {
  std::string s;
  for (const std::string& e : g_log) s += (s.empty() ? "" : " ") + e;
  return s;
}

void LogStep(const char* text) { g_log.push_back(text); }

void StepX2(ParseMacro&, Symbol*, const GenericVarPtr&, const ParamTypePtr&) { LogStep("x2"); }
// Schedules a further step while it is itself a scheduled step, to show where nested steps land in
// the order.
void StepX(ParseMacro& p, Symbol* n, const GenericVarPtr& v, const ParamTypePtr&) {
  LogStep("x1");
  p.PushStep(StepX2, n, v);
}
void StepY(ParseMacro&, Symbol*, const GenericVarPtr&, const ParamTypePtr&) { LogStep("y"); }

// Queues x before y. The log must read a x1 x2 y: x2, scheduled later by x, still runs before y,
// so a step finishes together with all it schedules before its next sibling starts.
void ProbeA(ParseMacro& p, Symbol* n, const GenericVarPtr& v, const ParamTypePtr&) {
  LogStep("a");
  p.PushStep(StepX, n, v);
  p.PushStep(StepY, n, v);
}

void Log(ParseMacro&, Symbol*, const GenericVarPtr&, const ParamTypePtr& r) { g_log.push_back(r->GetString(0).str()); }

// Logs its argument and returns it.
void Mark(ParseMacro&, Symbol*, const GenericVarPtr& result, const ParamTypePtr& r) {
  g_log.push_back(r->GetString(0).str());
  result->Copy(*r->values[0]);
}

// Logs the type number beside the text, so a test can see whether an argument was converted to its
// declared type.
void Two(ParseMacro&, Symbol*, const GenericVarPtr&, const ParamTypePtr& r) {
  for (const GenericVarPtr& v : r->values) g_log.push_back(std::to_string(v->type) + ":" + v->AsText().str());
}

void Fail(ParseMacro& p, Symbol* n, const GenericVarPtr&, const ParamTypePtr& r) { p.Error(n, r->GetString(0)); }

// Fails on the first call only, which lets the same program fail once and then succeed when it is
// started again.
void FailOnce(ParseMacro& p, Symbol* n, const GenericVarPtr&, const ParamTypePtr&) {
  if (g_failures++ == 0) p.Error(n, "first time");
}

// Schedules y, fails, then schedules x.
void FailMid(ParseMacro& p, Symbol* n, const GenericVarPtr& v, const ParamTypePtr&) {
  p.PushStep(StepY, n, v);
  p.Error(n, "mid");
  // Scheduling after the error is deliberate: neither this step nor the one queued before it may
  // run.
  p.PushStep(StepX, n, v);
}

// The exception leaves the handler uncaught, and the step machinery has to turn it into a run
// error.
void Throw(ParseMacro&, Symbol*, const GenericVarPtr&, const ParamTypePtr&) {
  throw EConvertError("'q' is not a valid floating point value");
}

// Writes call depth, number of call names and the innermost name, as in 1/1/Inner. With no names
// the last part is left out, giving 0/0.
void Depth(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr&) {
  std::string s = std::to_string(p.CallDepth()) + "/" + std::to_string(p.CallNames().size());
  if (!p.CallNames().empty()) s += "/" + p.CallNames().back().name.str();
  g_log.push_back(s);
}

void Scopes(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr&) {
  g_log.push_back(std::to_string(p.BlockDepth()) + "/" + std::to_string(p.Variables().size()));
}

// Evaluates its second argument, then its first, over two stages.
void Lazy(ParseMacro& p, Symbol* n, const GenericVarPtr& result, const ParamTypePtr& r) {
  // The first stage only requests the arguments and then queues Lazy again with the same r, so the
  // second stage finds their values there.
  if (r->stage == 0) {
    p.EvaluateArgument(r, 1, kTypeString);
    p.EvaluateArgument(r, 0, kTypeDouble);
    // Must be set before the handler is entered again, or it would request its arguments once more
    // without end.
    r->stage = 1;
    p.PushStep(Lazy, n, result, r);
    return;
  }
  g_log.push_back(r->GetString(0).str() + "|" + r->GetString(1).str());
  result->SetDouble(42);
  // Lazy ends by scheduling EndScope itself; the strict probes return without doing so.
  p.PushStep(ParseMacro::EndScope, n, result);
}

// Strict built-ins receive evaluated arguments, checked against the listed types. Parameters are
// named in order, Parameter_a, Parameter_b and so on.
FuncListItem Builtin(const char* name, StepHandler h, std::vector<int> types, bool strict = true) {
  FuncListItem f;
  f.strict = strict;
  f.name = name;
  f.handler = h;
  char letter = 'a';
  for (int t : types) f.parameters.push_back(ParamDefType{t, AnsiString("Parameter_") + letter++});
  return f;
}

void FillProbes(FuncListType& t) {
  t.Add(Builtin("probe_a", ProbeA, {}));
  t.Add(Builtin("log", Log, {kTypeString}));
  t.Add(Builtin("mark", Mark, {kTypeString}));
  t.Add(Builtin("two", Two, {kTypeDouble, kTypeString}));
  t.Add(Builtin("fail", Fail, {kTypeString}));
  t.Add(Builtin("failonce", FailOnce, {}));
  t.Add(Builtin("failmid", FailMid, {}));
  t.Add(Builtin("throwit", Throw, {}));
  t.Add(Builtin("depth", Depth, {}));
  // The one probe without the strict flag. It declares no parameters although the test passes it
  // two arguments.
  t.Add(Builtin("lazy", Lazy, {}, false));
  t.Add(Builtin("scopes", Scopes, {}));
}

class InterpStep : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    SetBuiltinTableFiller(FillProbes);
    g_log.clear();
    g_failures = 0;
  }
  // Removes the probes, so that later tests in the same binary do not find them.
  void TearDown() override { SetBuiltinTableFiller(nullptr); }
  interp::RunResult Run(const std::string& text) { return interp::Run(text, {}, GetParam()); }
};

// Flags 3: stepping mode; 1 and 0: direct mode (native recursion).
INSTANTIATE_TEST_SUITE_P(Modes, InterpStep, ::testing::Values(3, 1, 0));

TEST_P(InterpStep, StepsScheduledByAHandlerRunInOrderWithEverythingTheySchedule) {
  auto r = Run("main() { probe_a(); log(\"b\"); }");
  EXPECT_FALSE(r.error) << r.errorText;
  EXPECT_EQ(Joined(), "a x1 x2 y b");
}

TEST_P(InterpStep, MainRunsAtCallDepthZeroAndCallsEnterAndLeave) {
  // Inner() is written with a capital but defined as inner: the call is found regardless of case,
  // and the logged name is the one written in the call.
  auto r = Run("main() { depth(); Inner(); depth(); }\n inner() { depth(); deeper(); }\n deeper() { depth(); }");
  EXPECT_FALSE(r.error) << r.errorText;
  // Stepping mode runs enter, leave, then the body of main; direct mode runs enter, body, leave.
  if (GetParam() & 2)
    EXPECT_EQ(Joined(), "0/0 1/1/Inner 2/2/deeper 0/0");
  else
    EXPECT_EQ(Joined(), "1/1/main 2/2/Inner 3/3/deeper 1/1/main");
}

TEST_P(InterpStep, StrictBuiltinsGetTypedArgumentsInSourceOrderEvaluatedLastFirst) {
  auto r = Run("main() { two(\"5\", 3); two(mark(\"first\"), mark(\"second\")); }");
  EXPECT_FALSE(r.error) << r.errorText;
  // The literals are converted: "5" reaches the double parameter with type 38 and 3 the string
  // parameter with type 50. The mark calls run second before first, yet their values arrive in
  // source order, and both keep their string type.
  EXPECT_EQ(Joined(), "38:5 50:3 second first 50:first 50:second");
}

TEST_P(InterpStep, BuiltinWithoutStrictFlagEvaluatesItsOwnArguments) {
  auto r = interp::Run("double x; main() { x = lazy(1 + 1, \"t\" + 1); }", {"x"}, GetParam());
  EXPECT_FALSE(r.error) << r.errorText;
  // The values lie in the order of evaluation, not of the source. The second argument was
  // requested first, so its t1 is at index 0 and the 2 from 1 + 1 at index 1.
  EXPECT_EQ(Joined(), "t1|2");
  EXPECT_EQ(r.Texts({"x"}), "x=42");
}

TEST_P(InterpStep, BuiltinsComeBeforeUserFunctionsOfTheSameName) {
  // LOG also shows that built-ins are found regardless of case. Had the user function won, its
  // fail call would have ended the run with an error.
  auto r = Run("log(string s) { fail(\"user function called\"); }\n main() { LOG(\"builtin\"); }");
  EXPECT_FALSE(r.error) << r.errorText;
  EXPECT_EQ(Joined(), "builtin");
}

TEST_P(InterpStep, AnErrorStopsTheRunWithTheCodeAndMessage) {
  auto r = Run("main() { log(\"1\"); fail(\"boom\"); log(\"2\"); }");
  EXPECT_TRUE(r.error);
  EXPECT_EQ(r.errorText, "Error on code: fail(\"boom\")\nboom");
  EXPECT_EQ(Joined(), "1");
}

TEST_P(InterpStep, AnExceptionOfAHandlerBecomesTheRunError) {
  auto r = Run("main() { throwit(); log(\"after\"); }");
  EXPECT_TRUE(r.error);
  EXPECT_EQ(r.errorText, "Error on code: throwit()\n'q' is not a valid floating point value");
  EXPECT_EQ(Joined(), "");
}

TEST_P(InterpStep, ReturnFromNestedBlocksRestoresTheScopes) {
  // The return leaves a loop, three nested blocks and the function at once, with y and z still
  // declared. Block depth and variable count must match before and after the call, and a is
  // declared before the first reading so that it does not disturb the comparison.
  auto r = Run("double f(double x) { double y; { double z; { while (1) { return x; } } } }\n"
               "main() { double a; scopes(); a = f(1); scopes(); }");
  EXPECT_FALSE(r.error) << r.errorText;
  ASSERT_EQ(g_log.size(), 2u);
  EXPECT_EQ(g_log[0], g_log[1]);
}

TEST_P(InterpStep, ReturnInMainEndsTheRunWithoutError) {
  auto r = Run("main() { log(\"1\"); if (1) { return; } log(\"2\"); }");
  EXPECT_FALSE(r.error) << r.errorText;
  EXPECT_EQ(Joined(), "1");
}

TEST(InterpStepping, StepsScheduledBeforeAnErrorStayQueuedAndNeverRun) {
  SetBuiltinTableFiller(FillProbes);
  g_log.clear();
  ParseMacro p(3, "main() { failmid(); log(\"after\"); }", nullptr, nullptr, nullptr);
  p.Start();
  EXPECT_TRUE(p.ErrorFlag());
  EXPECT_EQ(p.ErrorText(), "Error on code: failmid()\nmid");
  EXPECT_EQ(Joined(), "");
  // The step queued before the error is still there; the error blocks it rather than removing it.
  EXPECT_GT(p.PendingSteps(), 0u);
  // A further Step reports false and runs nothing, as the unchanged log confirms.
  EXPECT_FALSE(p.Step());
  EXPECT_EQ(Joined(), "");
  SetBuiltinTableFiller(nullptr);
}

TEST(InterpStepping, StartClearsTheErrorAndTheQueuedSteps) {
  SetBuiltinTableFiller(FillProbes);
  g_log.clear();
  g_failures = 0;
  ParseMacro p(3, "main() { failonce(); log(\"done\"); }", nullptr, nullptr, nullptr);
  p.Start();
  EXPECT_TRUE(p.ErrorFlag());
  EXPECT_GT(p.PendingSteps(), 0u);
  // The second Start reuses the parsed program. g_failures is now 1, so failonce passes and the
  // run reaches log, with nothing left over from the first attempt.
  p.Start();
  EXPECT_FALSE(p.ErrorFlag()) << p.ErrorText().str();
  EXPECT_EQ(p.PendingSteps(), 0u);
  EXPECT_EQ(Joined(), "done");
  SetBuiltinTableFiller(nullptr);
}

TEST(InterpStepping, AMissingChildStopsTheRunWithAMessage) {
  ParseMacro p(3, "main() { }", nullptr, nullptr, nullptr);
  p.Start();
  // Makes sure that the error seen below comes from GetNode and not from the run.
  ASSERT_FALSE(p.ErrorFlag());
  // The root has no child 7. The answer is an Error node without children instead of null, so
  // callers can go on reading it, and the program is marked as failed.
  Symbol* missing = p.GetNode(p.Root(), 7);
  EXPECT_EQ(missing->id, SYM_ERROR);
  EXPECT_EQ(Symbol::ChildCount(missing), 0);
  EXPECT_TRUE(p.ErrorFlag());
  EXPECT_FALSE(p.ErrorText().IsEmpty());
  // From then on every access answers with the Error node, and steps are dropped.
  EXPECT_EQ(p.GetNode(p.Root(), 0)->id, SYM_ERROR);
  EXPECT_FALSE(p.Step());
}

TEST(InterpStepping, ProgramsWithoutMainOrTextRunNothing) {
  ParseMacro empty(0, "", nullptr, nullptr, nullptr);
  empty.Start();
  EXPECT_FALSE(empty.ErrorFlag());
  // Even an empty text yields a root that can be asked for its children.
  EXPECT_EQ(Symbol::ChildCount(empty.Root()), 0);
  EXPECT_EQ(empty.PendingSteps(), 0u);

  // The globals are evaluated although there is no main, and f is not called, so g keeps 4.
  auto r = interp::Run("double g = 4; f() { g = 5; }", {"g"});
  EXPECT_FALSE(r.error) << r.errorText;
  EXPECT_EQ(r.Texts({"g"}), "g=4");
}

// The parameter records are read after Start, in the order of the declaration and with the names
// stripped of their types.
TEST(InterpStepping, UserFunctionsGetTheirParameterRecords) {
  ParseMacro p(3, "f(double x, point p, string s) { }\n g() { }\n main() { }", nullptr, nullptr, nullptr);
  p.Start();
  ASSERT_FALSE(p.ErrorFlag()) << p.ErrorText().str();
  FuncListItem* f = p.UserFunctions()->Find("f");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->parameters.size(), 3u);
  EXPECT_EQ(f->parameters[0].type, kTypeDouble);
  EXPECT_EQ(f->parameters[0].name, "x");
  EXPECT_EQ(f->parameters[1].type, kTypePoint);
  EXPECT_EQ(f->parameters[1].name, "p");
  EXPECT_EQ(f->parameters[2].type, kTypeString);
  EXPECT_EQ(f->parameters[2].name, "s");
  EXPECT_TRUE(f->strict);
  EXPECT_EQ(p.UserFunctions()->Find("g")->parameters.size(), 0u);
}

}  // namespace
