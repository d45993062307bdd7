// Macro programs run through the interpreter: a table of programs with the texts of their
// variables afterwards, or their run error. Every program runs in stepping and in direct mode,
// with both tree builders, with and without the direct evaluation of call-free code, and must
// give the same result. (Direct mode, which runs only empty texts, runs "main" one call level
// deeper, so that a callee does not see main's variables there.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp_util.h"

namespace {

// Each program is run through interp::Run, which builds a fresh interpreter, starts it and reads
// the named variables back as text. The bulk of the cases sit in a table whose rows are compared
// under four combinations of flags and direct evaluation, so a row fixes one result for them all.
// The separate tests below cover what a row cannot express: messages checked only in part, globals
// that stop the run, and programs big or deep enough to strain the interpreter's stack.
struct ProgramCase {
  // Also becomes the test's name, so it must be unique in the table and hold only letters, digits
  // and underscores, as GoogleTest demands.
  const char* name;
  // Some rows pin results that differ from C. In AssignmentChain, x = y = 3 stores 3 in y but
  // leaves x at 0. In ComparisonsAndLogic both && and || evaluate their right side, so f() runs
  // twice and cnt is 2. In LocalDeclarations, double q2 = q2 + 1 already reads the new local,
  // which is 0, so r4 is 1 while the global q2 stays 5.
  const char* text;
  // The texts are joined in this order, so it must match the order in expected. Rows that expect a
  // run error leave it empty.
  std::vector<std::string> vars;
  // Elements of one variable are joined by commas, variables by a space. An error text has two
  // parts: the failing code printed back from the tree without its spaces, so p < 1 reads p<1,
  // then a newline and the message.
  const char* expected;  // variable texts, or the run error text
};

// Worked values: f(i++, i++) evaluates its last argument first, so b = 0 and a = 1 give 1 * 10 + 0
// = 10. In 7 % 3 + -7 % 3 * 10 the remainder keeps the sign of the dividend, so 1 + (-1) * 10 =
// -9. Array sizes are truncated, 2.9 to 2, and an initialiser fills element 0 only. Reading past
// the end grows an array: y = b[5] turns the two elements of b into six. A double takes over the
// text of a string variable (d = tmp gives x), while a text literal must convert or the run fails.
const ProgramCase kPrograms[] = {
    {"GlobalsAreEvaluatedLikeLocals",
     "double g = 2; string s = \"ab\"; double a[3], b; double c[2.9]; double m = -1;\n"
     "double h = 2 * 3 + 1; string q = \"say \\\"hi\\\"\"; double arr[1 + 1] = 5;\n"
     "main() { }",
     {"g", "s", "a", "b", "c", "m", "h", "q", "arr"},
     "g=2 s=ab a=0,0,0 b=0 c=0,0 m=-1 h=7 q=say \"hi\" arr=5,0"},
    {"GlobalInitialiserCallsAFunctionDefinedLater",
     "double base = 3; double twice = dbl(base);\n double dbl(double x) { return x * 2; }\n main() { }",
     {"twice"},
     "twice=6"},
    {"Loops",
     "double w; double d; double f; double n;\n"
     "main() { w = 0; while (0) { w = 1; } d = 0; do { d = d + 1; } while (0)\n"
     "  n = 0; for (f = 0; f < 3; f++) n = n + 10; }",
     {"w", "d", "f", "n"},
     "w=0 d=1 f=3 n=30"},
    {"LoopBodiesCallingFunctionsKeepLooping",
     "double nf; double nw; double nd; string s() { return \"abc\"; } double z() { return 0; }\n"
     "main() { double i; nf = 0; nw = 0; nd = 0;\n"
     "  for (i = 0; i < 3; i++) { s(); nf = nf + 1; }\n"
     "  i = 0; while (i < 3) { z(); i = i + 1; nw = nw + 1; }\n"
     "  i = 0; do { s(); i = i + 1; nd = nd + 1; } while (i < 3) }",
     {"nf", "nw", "nd"},
     "nf=3 nw=3 nd=3"},
    {"NestedLoopsWithIfElse",
     "double cnt; double evens; double odds;\n"
     "main() { double i; double j; cnt = 0; evens = 0; odds = 0;\n"
     "  for (i = 0; i < 4; i++) { for (j = 0; j < 3; j++) { cnt = cnt + 1;\n"
     "    if ((i + j) % 2 == 0) evens = evens + 1; else odds = odds + 1; } } }",
     {"cnt", "evens", "odds"},
     "cnt=12 evens=6 odds=6"},
    {"ElseFollowsTheConditionAsEvaluated",
     "double t; double e; double zero() { return 0; }\n"
     "main() { t = 0; e = 0; if (1) { t = 1; zero(); } else { e = 1; } }",
     {"t", "e"},
     "t=1 e=0"},
    {"Recursion", "double r; double fib(double n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n main() { r = fib(15); }",
     {"r"}, "r=610"},
    {"ArgumentsAreEvaluatedLastFirst",
     "double r; double i; f(double a, double b) { return a * 10 + b; }\n main() { i = 0; r = f(i++, i++); }",
     {"r", "i"},
     "r=10 i=2"},
    {"ParametersTakeTheirDeclaredType",
     "string r; string t(string s) { return s + \"!\"; }\n main() { r = t(3); }", {"r"}, "r=3!"},
    {"CalleeSeesMainVariables",
     "double r; inc() { y = y + 1; }\n main() { double y; y = 1; inc(); inc(); r = y; }", {"r"}, "r=3"},
    {"RecursiveCallsSeeOnlyTheirOwnLocals",
     "double r; double f(double n) { double loc; loc = n; if (n > 0) f(n - 1); return loc; }\n main() { r = f(3); }",
     {"r"},
     "r=3"},
    {"ReturnFromNestedBlocksAndLoop",
     "double r; double after;\n"
     "double find(double k) { double i; i = 0; while (1) { { if (i == k) { return i * 100; } } i = i + 1; } return -1; }\n"
     "main() { r = find(4); double v = 7; after = v; }",
     {"r", "after"},
     "r=400 after=7"},
    {"FunctionWithoutReturnGivesWhatItsStatementsWrote",
     "double r; double f() { 5; }\n main() { r = f(); }", {"r"}, "r=5"},
    {"AssignmentChain", "double x; double y; main() { x = 9; x = y = 3; }", {"x", "y"}, "x=0 y=3"},
    {"TypeFlow",
     "double d; string s; string t; double e; double k; string u; double z;\n"
     "main() { string tmp; tmp = \"x\"; d = tmp; s = 5; e = \"7.5\"; t = \"n=\" + 2; u = \"3\"; u = u * 2;\n"
     "  k = 7 % 3 + -7 % 3 * 10; z = 7.9 % 3; }",
     {"d", "s", "e", "t", "u", "k", "z"},
     "d=x s=5 e=7.5 t=n=2 u=3 k=-9 z=1"},
    {"TypeFlowOfEveryOperator",
     "string s = \"3\"; double d = 2; colortype c = \"RED\";\n"
     "double r1; double r2; double r3; double r4; double r5; double r6; double r7; double r8; double r9;\n"
     "double r10; double r11; double r12; double r13;\n"
     "main() { r1 = s + 1; r2 = s - 1; r3 = s * 2; r4 = s / 2; r5 = s % 2; r6 = d + \"4\"; r7 = d < s;\n"
     "  r8 = s < \"4\"; r9 = -s; r10 = !s; r11 = s == 3; r12 = s && 0; r13 = c + 1; }",
     {"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "r12", "r13"},
     "r1=31 r2=3 r3=3 r4=3 r5=3 r6=6 r7=0 r8=0 r9=3 r10=0 r11=1 r12=0 r13=RED"},
    {"CompoundAssignments",
     "double a; double b; double c; double d; double e; string s; double m[3];\n"
     "main() { a = 10; a += 5; b = 10; b -= 4; c = 3; c *= 4; d = 9; d /= 2; e = 17; e %= 5;\n"
     "  s = \"a\"; s += 1; m[1] = 8; m[1] %= 3; m[2] += 2; d /= 0; }",
     {"a", "b", "c", "d", "e", "s", "m"},
     "a=15 b=6 c=12 d=0 e=2 s=a1 m=0,2,2"},
    {"RemainderByZeroAndBeyondTheIntegerRange",
     "double a; double b; double c; double d;\n"
     "main() { a = 5 % 0; b = 5 % 0.4; c = -2147483648 % -1; d = 10000000000 % 3; }",
     {"a", "b", "c", "d"},
     "a=0 b=0 c=0 d=1"},
    {"ComparisonsAndLogic",
     "double l1; double l2; double l3; double l4; double cnt; double eq1; double eq2; double n1;\n"
     "f() { cnt = cnt + 1; return 1; }\n"
     "main() { cnt = 0; l1 = 1 < 2; l2 = 2 <= 1; l3 = 0 && f(); l4 = 1 || f(); eq1 = \"3\" == 3; eq2 = 3 != 4;\n"
     "  n1 = !0 + !5; }",
     {"l1", "l2", "l3", "l4", "cnt", "eq1", "eq2", "n1"},
     "l1=1 l2=0 l3=0 l4=1 cnt=2 eq1=1 eq2=1 n1=1"},
    {"IncrementAndGrowingArrays",
     "double a[3]; double b[2]; double old; double n; double x; double y;\n"
     "main() { n = 5; old = n++; n--; a[10] = 4; x = a[7]; y = b[5]; }",
     {"a", "b", "old", "n", "x", "y"},
     "a=0,0,0,0,0,0,0,0,0,0,4 b=0,0,0,0,0,0 old=5 n=5 x=0 y=0"},
    {"LocalDeclarations",
     "double r1; double r2; double r3; double cnt; double r4; double q2 = 5;\n"
     "main() { double p, q = 4; double arr[2.9]; r1 = p; r2 = q; r3 = arr[1]; cnt = 0;\n"
     "  double i; for (i = 0; i < 3; i++) { double tmp = i; cnt = cnt + tmp; }\n"
     "  double q2 = q2 + 1; r4 = q2; ; { } }",
     {"r1", "r2", "r3", "cnt", "r4", "q2"},
     "r1=0 r2=4 r3=0 cnt=3 r4=1 q2=5"},
    {"NamesIgnoreCase",
     "double Total; ADD(double v) { total = TOTAL + v; }\n main() { Total = 1; add(2); Add(3); }", {"total"},
     "total=6"},
    {"NumberLiteralsReadBackFromTheirText",
     "double a; double b; double c; main() { a = 2500000000000000; b = 0.12345678901234567 * 1000000; c = 1.50; }",
     {"a", "b", "c"},
     "a=2.5E15 b=123456.789012 c=1.5"},
    {"LaterDefinitionReplacesEarlier",
     "double r; f() { r = 1; } f() { r = 2; }\n main() { f(); }", {"r"}, "r=2"},
    {"LoopBodyWithoutCallsAndWithCalls",
     "double s; double t; double i; add(double v) { t = t + v; }\n"
     "main() { s = 0; t = 0; for (i = 0; i < 300; i = i + 1) { s = s + i; add(i); } i = 0;\n"
     "  while (i < 200) { s = s - 1; i = i + 1; } }",
     {"s", "t", "i"},
     "s=44650 t=44850 i=200"},

    {"UndeclaredAssignment", "main() { q = 1; }", {}, "Error on code: q\nVariable q not found"},
    {"UndeclaredRead", "double x; main() { x = nothere + 1; }", {}, "Error on code: nothere\nVariable nothere not found"},
    {"CalleeCannotSeeCallerLocals", "g1() { return x; } f() { double x; x = 5; return g1(); }\n main() { f(); }", {},
     "Error on code: x\nVariable x not found"},
    {"FunctionNotFound", "main() { nofunc(1); }", {}, "Error on code: nofunc(1)\nFunction nofunc not found"},
    {"TooManyParameters", "f(double a) { }\n main() { f(1, 2); }", {},
     "Error on code: f(1,2)\nToo many parameters for function f"},
    {"TooFewParameters", "f(double a, double b) { }\n main() { f(1); }", {},
     "Error on code: f(1)\nWrong number of parameters"},
    {"NegativeIndexRead", "double a[3]; double x; main() { x = a[-1]; }", {},
     "Error on code: a[-1]\nNegative index -1 of variable a"},
    {"NegativeIndexAssigned", "main() { double a[3]; a[0 - 2] = 1; }", {},
     "Error on code: a[0-2]\nNegative index -2 of variable a"},
    {"IndexTooLarge", "double a[3]; main() { a[1000000] = 1; }", {},
     "Error on code: a[1000000]\nIndex 1000000 of variable a is too large"},
    {"ReadOfVariableWithoutElements", "double e[0]; double x; main() { x = e; }", {},
     "Error on code: e\nVariable e has no elements"},
    {"AssignmentToVariableWithoutElements", "main() { double e[0]; e = 1; }", {},
     "Error on code: e\nVariable e has no elements"},
    {"IndexOfVariableWithoutElements", "main() { double e[-3]; e[0] = 1; }", {},
     "Error on code: e[0]\nVariable e has no elements"},
    {"IncrementOfVariableWithoutElements", "main() { double e[0]; e++; }", {},
     "Error on code: e++\nVariable e has no elements"},
    {"TypingError", "point p; double x; main() { x = p < 1; }", {}, "Error on code: p<1\nTyping Error"},
    {"ConversionError", "double x; main() { x = \"abc\"; }", {},
     "Error on code: \"abc\"\n'abc' is not a valid floating point value"},
    {"ConversionErrorInArithmetic", "double x; string s; main() { s = \"abc\"; x = 1 + s; }", {},
     "Error on code: 1+s\n'abc' is not a valid floating point value"},
    {"GlobalArraySizeIsEvaluated", "double d[n]; main() { }", {}, "Error on code: n\nVariable n not found"},
    {"GlobalInitialiserConversionError", "double g = \"x\"; double after; main() { after = 1; }", {},
     "Error on code: \"x\"\n'x' is not a valid floating point value"},
    {"ArrayDeclaredTooLarge", "main() { double big[2000000]; }", {},
     "Error on code: [2000000]\nArray big too large: 2000000 elements"},
};

class InterpProgram : public ::testing::TestWithParam<ProgramCase> {};

// Without this generator the tests would be numbered, and a failing row could not be picked out or
// filtered by its name.
INSTANTIATE_TEST_SUITE_P(Table, InterpProgram, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

TEST_P(InterpProgram, GivesTheExpectedResultInEveryMode) {
  const ProgramCase& c = GetParam();
  // Both values have the 2 bit set, which the step tests branch on for the stepping order, and
  // they differ in the 1 bit. Rows such as CalleeSeesMainVariables depend on the 2 bit, because
  // their callee reads a local of main.
  for (int flags : {3, 2}) {
    for (bool direct : {true, false}) {
      // Each call builds its own ParseMacro, so globals changed by one combination cannot leak
      // into the next.
      interp::RunResult r = interp::Run(c.text, c.vars, flags, direct);
      // An assertion rather than an expectation: after a parse error the result holds neither
      // variables nor an error text, so comparing it would only mislead.
      ASSERT_FALSE(r.parseError) << "parse error";
      // The error text takes the place of the variables, so a row expecting values that fails at
      // run time shows its message in the mismatch, and a row expecting an error that runs through
      // shows an empty text.
      std::string got = r.error ? r.errorText : r.Texts(c.vars);
      EXPECT_EQ(got, c.expected) << "flags " << flags << (direct ? " direct" : " steps");
    }
  }
}

// The three programs leave out the condition, the initialiser and the step in turn. An empty
// condition does not mean true, as it would in C.
TEST(InterpPrograms, EmptyForClauseIsARunError) {
  for (const char* text : {"main() { double i; for (i = 0; ; i++) { } }", "main() { double i; for (; i < 3; i++) { } }",
                           "main() { double i; for (i = 0; i < 3; ) { i = i + 1; } }"}) {
    interp::RunResult r = interp::Run(text, {});
    EXPECT_TRUE(r.error) << text;
    // rfind from position 0 is a prefix test. The rest of the quoted loop differs between the
    // three programs, so only its start and the message are compared.
    EXPECT_EQ(r.errorText.rfind("Error on code: for(", 0), 0u) << r.errorText;
    EXPECT_NE(r.errorText.find("\nMissing expression in for statement"), std::string::npos) << r.errorText;
  }
}

TEST(InterpPrograms, GlobalsFailingStopBeforeMain) {
  interp::RunResult r = interp::Run("double g = \"x\"; double after = 0; main() { after = 1; }", {"after"});
  EXPECT_TRUE(r.error);
  // Three outcomes can be told apart: 0 would mean the later global was still evaluated, 1 that
  // main ran, and the question mark that the variable does not exist.
  EXPECT_EQ(r.Texts({"after"}), "after=?");  // declared after the failing one: never reached
}

// These texts are malformed in ways the parser may or may not accept. Rejection, a run without
// error and a run error are all allowed; only the form of the error text is checked.
TEST(InterpPrograms, RunErrorsAlwaysCarryAMessage) {
  for (const char* text : {"main() { x[1] = ; }", "main() { double a; a = 1 +; }", "main() { for (;;) ; }",
                           "double x; main() { x = (); }"}) {
    ParseMacro p(3, text, nullptr, nullptr, nullptr);
    // The parse error flag belongs to no program object, so it is read right after the
    // construction it reports on and before another program is built.
    if (ParseErrorFlag()) continue;  // not a program
    p.Start();
    if (p.ErrorFlag()) {
      // The newline parts the quoted code from the message. Finding one that is not the last
      // character shows that a message follows it.
      EXPECT_NE(p.ErrorText().str().find('\n'), std::string::npos) << text;
      EXPECT_NE(p.ErrorText().str().back(), '\n') << text;
    }
  }
}

// The inner loop takes j = 0, 50 to 950, twenty values, so its body runs 20000 times with two
// calls in each pass. That mixes array access, user calls and nested loops at a realistic size.
TEST(InterpPrograms, GarmentLikeProgramOverArraysOfAThousand) {
  const char* text =
      "double xs[1000]; double ys[1000]; double total; double hits;\n"
      "double dist(double a, double b) { return a * a + b * b; }\n"
      "scale(double k) { double i; for (i = 0; i < 1000; i++) { xs[i] = xs[i] * k; } }\n"
      "main() { double i; double j;\n"
      "  for (i = 0; i < 1000; i++) { xs[i] = i; ys[i] = 1000 - i; }\n"
      "  scale(2);\n"
      "  total = 0; hits = 0;\n"
      "  for (i = 0; i < 1000; i = i + 1) {\n"
      "    for (j = 0; j < 1000; j = j + 50) {\n"
      "      total = total + dist(xs[i] / 1000, ys[j] / 1000);\n"
      "      if (dist(i, j) < 250000) hits = hits + 1;\n"
      "    }\n"
      "  }\n"
      "}\n";
  interp::RunResult r = interp::Run(text, {"total", "hits", "xs"});
  ASSERT_FALSE(r.error) << r.errorText;
  // After scale(2), xs[i] is 2i and ys[j] is 1000 - j. The xs part is 20 * 4 * 332833500 / 1000000
  // = 26626.68 and the ys part 1000 * 7.175 = 7175, together 33801.68. hits counts the pairs with
  // i * i + j * j below 500 squared.
  EXPECT_EQ(r.Texts({"total", "hits"}), "total=33801.68 hits=4134");
  // Asserted first, because the next line indexes the last element.
  ASSERT_EQ(r.vars["xs"].size(), 1000u);
  // 999 doubled by scale, which changes the global array in place.
  EXPECT_EQ(r.vars["xs"][999], "1998");
}

// The function has no end condition, so only the interpreter's own limit on nested calls stops it.
// That limit has to lie above the 20001 nested calls which the next test needs to succeed.
TEST(InterpPrograms, EndlessRecursionIsARunError) {
  interp::RunResult r = interp::Run("f(double n) { f(n + 1); }\n main() { f(0); }", {});
  // The quoted code is the call inside f, not f(0) in main, since the limit is hit while
  // recursing.
  EXPECT_EQ(r.errorText, "Error on code: f(n+1)\nToo many nested function calls");
}

// Two kinds of length are strained: calls that each still have an addition to do after returning,
// and a statement list of 20000 items. Native recursion for each call or each list item would need
// a stack as deep as the program is long.
TEST(InterpPrograms, DeepRecursionAndLongListsKeepAFlatStack) {
  std::string text = "double r; double down(double n) { if (n < 1) return 0; return down(n - 1) + 1; }\n main() { r = down(20000);\n";
  for (int i = 0; i < 20000; ++i) text += "r = r + 1;\n";
  text += "}\n";
  interp::RunResult r = interp::Run(text, {"r"});
  ASSERT_FALSE(r.error) << r.errorText;
  // down(20000) adds 1 at each level above n = 0, giving 20000, and the statements after it add
  // another 20000.
  EXPECT_EQ(r.Texts({"r"}), "r=40000");
}

}  // namespace
