// Deeply nested and very long programs from outside: the interpreter never exhausts the native
// stack. Stepping runs them to their end, on the calling thread and on the macro thread; direct
// mode, where every step runs at once, stops them with a run error.
#include <string>

#include "interp_util.h"
#include "thread_util.h"

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct DeepCase {
  const char* name;
  std::string text;  // leaves its result in the global X
  const char* x;
};

std::vector<DeepCase> DeepCases() {
  const int deep = 60000, nested = 20000;
  const std::string head = "double X; double zero; double f(double v) { return v; }\n";
  return {
      {"parentheses", head + "main() { X = " + Repeat("(", deep) + "7" + Repeat(")", deep) + "; }", "7"},
      {"parenthesised statement", head + "main() { X = 5; " + Repeat("(", deep) + "X" + Repeat(")", deep) + "; }", "5"},
      {"unary minus", head + "main() { X = " + Repeat("- ", deep + 1) + "2; }", "-2"},
      {"unary plus", head + "main() { X = " + Repeat("+ ", deep) + "2; }", "2"},
      {"not", head + "main() { X = " + Repeat("!", deep + 1) + "zero; }", "1"},
      {"blocks", head + "main() " + Repeat("{", nested) + "X = 3;" + Repeat("}", nested), "3"},
      {"ifs", head + "main() { zero = 1; " + Repeat("if (zero) ", nested) + "X = 4; }", "4"},
      {"calls as arguments", head + "main() { X = " + Repeat("f(", nested) + "6" + Repeat(")", nested) + "; }", "6"},
      {"sum", head + "main() { X = 0" + Repeat(" + 1", 100000) + "; }", "100000"},
      {"indexes", head + "main() { double a[2]; a[1] = 1; X = " + Repeat("a[", nested) + "1" + Repeat("]", nested) + "; }",
       "1"},
      {"assignments", head + "main() { " + Repeat("zero = ", nested) + "1; X = zero + 8; }", "8"},
  };
}

TEST(InterpDeep, SteppingRunsDeepProgramsToTheirEnd) {
  for (const DeepCase& c : DeepCases()) {
    for (bool direct : {true, false}) {
      interp::RunResult r = interp::Run(c.text, {"X"}, 3, direct);
      ASSERT_FALSE(r.parseError) << c.name;
      EXPECT_FALSE(r.error) << c.name << ": " << r.errorText.substr(0, 200);
      EXPECT_EQ(r.Texts({"X"}), std::string("X=") + c.x) << c.name << (direct ? " direct" : " steps");
    }
  }
}

TEST(InterpDeep, DirectModeStopsDeepProgramsWithARunError) {
  for (const DeepCase& c : DeepCases()) {
    interp::RunResult r = interp::Run(c.text, {"X"}, 1);
    ASSERT_FALSE(r.parseError) << c.name;
    EXPECT_TRUE(r.error) << c.name;
    EXPECT_EQ(r.errorText.rfind("Error on code: ", 0), 0u) << c.name;
    const std::string tail = "\nExpression too deeply nested";
    ASSERT_GE(r.errorText.size(), tail.size()) << c.name;
    EXPECT_EQ(r.errorText.substr(r.errorText.size() - tail.size()), tail) << c.name;
    // The quoted source is cut: a deep node's text grows with the square of its depth.
    EXPECT_LT(r.errorText.size(), ParseMacro::kMaxQuotedSource + 100) << c.name;
  }
}

class InterpDeepThread : public thread_test::ThreadFixture {};

TEST_F(InterpDeepThread, MacroThreadRunsDeepProgramsToTheirEnd) {
  core.macsmith = true;
  core.savePath = (dir / "out.yaml").string();
  for (const DeepCase& c : DeepCases()) {
    std::filesystem::remove(dir / "out.log");
    dialogs.log.clear();
    RunMacro(c.text);
    EXPECT_TRUE(dialogs.log.empty()) << c.name << ": " << (dialogs.log.empty() ? "" : dialogs.log[0].substr(0, 200));
    const std::string log = ReadFile((dir / "out.log").string());
    EXPECT_NE(log.find(std::string("\nX: \n- ") + c.x + "\n"), std::string::npos) << c.name << ": " << log;
  }
}

// Limits that a hostile file would otherwise push until memory runs out. The limits are
// lowered here, as a harness with little memory does; the defaults are 256 MB of text and
// 4,000,000 elements.
struct LimitRun {
  explicit LimitRun(const std::string& text, std::size_t elements = 40000) : program(3, AnsiString(text), nullptr, nullptr, nullptr) {
    SetMacroTextLimit(1 << 16);
    program.maxElements = elements;
    program.Start();
    SetMacroTextLimit(kMaxTextLength);
  }
  ParseMacro program;
};

TEST(InterpDeep, ResourceLimitsEndTheRunWithAnError) {
  struct LimitCase {
    const char* name;
    std::string text;
    const char* error;
  };
  const LimitCase cases[] = {
      {"doubling text", "string s; main() { s = \"ab\"; while (1) s = s + s; }",
       "Error on code: s+s\nText too long: more than 65536 characters"},
      {"compound doubling", "string s; main() { s = \"ab\"; while (1) s += s; }",
       "Error on code: s+=s\nText too long: more than 65536 characters"},
      {"text in steps", "string s; string id(string t) { return t; } main() { s = \"ab\"; while (1) s = id(s) + s; }",
       "Error on code: id(s)+s\nText too long: more than 65536 characters"},
      {"plain variables of deep calls", "g(double n) { double a, b, c; g(n + 1); }\nmain() { g(0); }",
       "Error on code: g(n+1);\n\nToo many variable elements: more than 40000 in all"},
      {"arrays within their own limit", "g(double n) { double a[10000]; a[0] = n; g(n + 1); }\nmain() { g(0); }",
       "Error on code: [10000]\nToo many variable elements: more than 40000 in all"},
      {"growing by index", "main() { double a; double b; double c; double d; double e; a[9999] = 1; b[9999] = 1;\n"
                           " c[9999] = 1; d[9999] = 1; e[9999] = 1; }",
       "Error on code: d[9999]\nToo many variable elements: more than 40000 in all"},
      {"growing by index in steps", "double id(double t) { return t; } main() { double a; double b; double c;\n"
                                    " double d; double e; a[id(9999)] = 1; b[id(9999)] = 1; c[id(9999)] = 1; d[id(9999)] = 1; }",
       "Error on code: d[id(9999)]\nToo many variable elements: more than 40000 in all"},
  };
  for (const LimitCase& c : cases) {
    LimitRun run(c.text);
    EXPECT_TRUE(run.program.ErrorFlag()) << c.name;
    EXPECT_EQ(run.program.ErrorText().str(), c.error) << c.name;
  }
  // A harness's step budget ends a program that would never end, also one whose loop runs
  // without steps of its own.
  for (const char* text : {"double f() { return 1; } main() { while (f()) { } }", "main() { while (1) { } }"}) {
    ParseMacro endless(3, AnsiString(text), nullptr, nullptr, nullptr);
    endless.stepLimit = 5000;
    endless.Start();
    EXPECT_TRUE(endless.ErrorFlag()) << text;
    EXPECT_NE(endless.ErrorText().str().find("\nStep limit reached"), std::string::npos) << text;
  }
  // Elements of left scopes are given back: the same arrays again and again fit.
  LimitRun again("double n; g() { double a[10000]; n = n + 1; }\nmain() { double i; for (i = 0; i < 6; i++) g(); }");
  EXPECT_FALSE(again.program.ErrorFlag()) << again.program.ErrorText().str();
  EXPECT_EQ(again.program.FindVariable("n")->values[0]->AsText(), "6");
  // An error on a construct holding deep blocks quotes a cut text.
  const int deepBlocks = 20000;
  interp::RunResult r = interp::Run("main() { for (;;) " + Repeat("{", deepBlocks) + Repeat("}", deepBlocks) + " }", {});
  EXPECT_TRUE(r.error);
  EXPECT_EQ(r.errorText.rfind("Error on code: for(;", 0), 0u);
  EXPECT_NE(r.errorText.find(" ...\nMissing expression in for statement"), std::string::npos);
  EXPECT_LT(r.errorText.size(), ParseMacro::kMaxQuotedSource + 100);
}

}  // namespace
