// Programs with user functions run compiled (calls, returns, recursion, local declarations)
// against the same programs run through the steps of every construct; function bodies read
// from the text a part at a time as they run; numbers at the edge of the doubles.
#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <string>
#include <vector>

#include "interp_util.h"

namespace {

// Random programs of functions calling one another; every call ends (the recursion is bounded).
class CallGenerator {
 public:
  explicit CallGenerator(unsigned seed) : rng_(seed) {}

  std::string Program() {
    std::string text =
        "double a = 3; double b = -2.5; string s = \"4\"; string t = \"x\"; double arr[3]; double n; point p;\n";
    // Functions call only those defined before them (r, w and h call nothing): every call ends.
    calls_ = 2;
    text += "string g(string u) { " + Body({"u"}, 1) + "return u + " + Leaf({"u"}) + "; }\n";
    calls_ = 3;
    text += "double f(double x, double y) { " + Body({"x", "y"}, 2) + "return " + Expr(0, {"x", "y"}) + "; }\n";
    text += "double r(double k) { if (k < 1) return " + Leaf({"k"}) + "; return r(k - 1) + " + Leaf({"k"}) + "; }\n";
    calls_ = 1;
    text += "h() { a = a + 1; " + Expr(1, {}) + "; }\n";
    calls_ = 4;
    text += "double w(double k) { double z; z = 0; while (z < k) { z = z + 1; if (z > 2) return z * 10; } return -1; }\n";
    text += "main() { double i; i = 1;\n";
    for (int k = 3 + Pick(6); k > 0; --k) text += "  " + Statement(0) + "\n";
    text += "}\n";
    return text;
  }

 private:
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  std::string Body(const std::vector<std::string>& params, int count) {
    std::string out;
    for (int k = Pick(count + 1); k > 0; --k) {
      switch (Pick(4)) {
        case 0: out += "a = " + Expr(1, params) + "; "; break;
        case 1: out += "double q = " + Expr(1, params) + "; b = b + q; "; break;
        case 2: out += "if (" + Expr(1, params) + ") { s = s + " + Leaf(params) + "; } "; break;
        default: out += Expr(1, params) + "; "; break;
      }
    }
    return out;
  }

  std::string Call(int depth, const std::vector<std::string>& params) {
    if (calls_ < 4) {
      // Inside a function body: r, w and h (r alone from h), and g from f.
      switch (Pick(calls_)) {
        case 0: return "r(" + std::to_string(Pick(5)) + ")";
        case 1: return Pick(2) ? "w(" + std::to_string(Pick(6)) + ")" : "h()";
        default: return "g(" + Expr(depth + 1, params) + ")";
      }
    }
    switch (Pick(8)) {
      case 0: return "f(" + Expr(depth + 1, params) + ", " + Expr(depth + 1, params) + ")";
      case 1: return "g(" + Expr(depth + 1, params) + ")";
      case 2: return "r(" + std::to_string(Pick(5)) + ")";
      case 3: return "h()";
      case 4: return "w(" + std::to_string(Pick(6)) + ")";
      case 5: return Pick(2) ? "f(1)" : "g(1, 2)";  // wrong numbers of arguments
      case 6: return Pick(4) ? "f(a, g(t))" : "nope(1)";
      default: return "f(f(1, 2), r(2))";
    }
  }

  std::string Statement(int depth) {
    // A branch of an if cannot be a declaration.
    switch (depth > 0 ? Pick(6) % 5 : Pick(9)) {
      case 0:
      case 1: {
        const char* targets[] = {"a", "b", "s", "t", "n", "arr[1]", "arr[2]"};
        const char* ops[] = {"=", "=", "+=", "-=", "*="};
        return std::string(targets[Pick(7)]) + " " + ops[Pick(5)] + " " + Expr(0, {}) + ";";
      }
      case 2: return Call(0, {}) + ";";
      case 3: return "if (" + Expr(0, {}) + ") " + Statement(depth + 1) + " else { " + Statement(depth + 1) + " }";
      case 4: return "s = s + " + Leaf({}) + ";";
      case 5: return "double d" + std::to_string(Pick(3)) + " = " + Expr(0, {}) + "; n = n + 1;";
      case 6: return "for (i = 0; i < " + Call(1, {}) + " && i < 4; i++) { a = a + f(i, 1); }";
      case 7: return "while (i < 3) { i = i + 1; t = g(t); }";
      default: return "{ string z = g(t); t = z; }";
    }
  }

  std::string Expr(int depth, const std::vector<std::string>& params) {
    if (depth > 2) return Leaf(params);
    switch (Pick(7)) {
      case 0:
      case 1: return Leaf(params);
      case 2:
      case 3: return Call(depth, params);
      case 4: {
        const char* ops[] = {"+", "-", "*", "/", "<", ">=", "==", "!=", "&&", "||"};
        return Expr(depth + 1, params) + " " + ops[Pick(10)] + " " + Expr(depth + 1, params);
      }
      case 5: return "(" + Expr(depth + 1, params) + ")";
      default: return "-" + Leaf(params);
    }
  }

  std::string Leaf(const std::vector<std::string>& params) {
    const char* leaves[] = {"a", "b", "s", "t", "i", "p", "0", "1", "2.5", "\"3\"", "\"x\"", "arr[1]", "n"};
    if (!params.empty() && Pick(2)) return params[static_cast<std::size_t>(Pick(static_cast<int>(params.size())))];
    return leaves[Pick(13)];
  }

  std::mt19937 rng_;
  int calls_ = 4;  // which functions an expression may call
};

TEST(InterpCalls, CompiledCallsMatchTheSteps) {
  const std::vector<std::string> vars = {"a", "b", "s", "t", "arr", "n"};
  CallGenerator gen(20261215);
  int errors = 0;
  for (int k = 0; k < 300; ++k) {
    const std::string text = gen.Program();
    const interp::RunResult steps = interp::Run(text, vars, 3, false);
    const interp::RunResult direct = interp::Run(text, vars, 3, true);
    ASSERT_FALSE(steps.parseError) << text;
    EXPECT_EQ(direct.error, steps.error) << text;
    EXPECT_EQ(direct.errorText, steps.errorText) << text;
    EXPECT_EQ(direct.Texts(vars), steps.Texts(vars)) << text;
    errors += steps.error ? 1 : 0;
  }
  // The mix reaches both ends: runs that finish and runs that stop on an error.
  EXPECT_GT(errors, 20);
  EXPECT_LT(errors, 280);
}

std::string Lines(const std::string& line, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line;
  return out;
}

// Bodies longer than the part read at a time: a first run gives back what it has run, a
// recursive call reads the body anew while the first run goes on, an early return leaves the
// rest unread, and later calls read the body once more.
TEST(InterpCalls, LongBodiesReadInPartsRunAsWritten) {
  const std::string text = "double x; double y; double calls;\n"
                           "step(double k) {\n" + Lines("  x = x + 1;\n", 600) +
                           "  if (k > 0) step(k - 1);\n" + Lines("  y = y + 1;\n", 300) +
                           "  calls = calls + 1;\n}\n"
                           "double early(double k) {\n" + Lines("  x = x + 2;\n", 300) +
                           "  if (k) return 5;\n" + Lines("  y = y + 2;\n", 300) + "  return 7;\n}\n"
                           "main() {\n" + Lines("  x = x + 1;\n", 700) +
                           "  step(2); step(0);\n"
                           "  y = y + early(1) + early(0) + early(1) + early(0);\n"
                           "  double last; last = x;\n" + Lines("  x = x + 1;\n", 300) + "}\n";
  for (bool direct : {true, false}) {
    const interp::RunResult r = interp::Run(text, {"x", "y", "calls"}, 3, direct);
    ASSERT_FALSE(r.error) << r.errorText;
    // x: 700 + 600 * 4 + 300 * 2 * 4 + 300; y: 300 * 4 read before the calls of early add to it,
    // then 5 + 7 + 5 + 7.
    EXPECT_EQ(r.Texts({"x", "y", "calls"}), "x=5800 y=1224 calls=4") << (direct ? "direct" : "steps");
  }
}

// An error in a part read late quotes its statement as written.
TEST(InterpCalls, ErrorInALatePartQuotesItsStatement) {
  const std::string text = "double x;\nmain() {\n" + Lines("  x = x + 1;\n", 1000) + "  x = nope(x);\n}\n";
  for (bool direct : {true, false}) {
    const interp::RunResult r = interp::Run(text, {"x"}, 3, direct);
    EXPECT_TRUE(r.error);
    EXPECT_EQ(r.errorText, "Error on code: nope(x)\nFunction nope not found");
    EXPECT_EQ(r.Texts({"x"}), "x=1000");
  }
}

// A global written at every level of a deep recursion, and read back as it unwinds.
TEST(InterpCalls, DeepRecursionWritesAGlobal) {
  const std::string text =
      "double g; double deepest;\n"
      "double down(double k) { g = k; if (k > deepest) deepest = k; if (k >= 30000) return k; return down(k + 1); }\n"
      "main() { g = 0; deepest = down(1); }\n";
  const interp::RunResult r = interp::Run(text, {"g", "deepest"});
  ASSERT_FALSE(r.error) << r.errorText;
  EXPECT_EQ(r.Texts({"g", "deepest"}), "g=30000 deepest=30000");
}

// "s = s + x" appends in place: the same text and the same limit as the sum.
TEST(InterpCalls, AppendingToATextKeepsItsResultAndItsLimit) {
  const interp::RunResult r = interp::Run(
      "string s; string u; double i; main() { for (i = 0; i < 5000; i++) { s = s + \"ab\"; u = u + i; } s = s + s; }",
      {"s", "u"});
  ASSERT_FALSE(r.error) << r.errorText;
  ASSERT_EQ(r.vars.at("s").size(), 1u);
  EXPECT_EQ(r.vars.at("s")[0].size(), 20000u);
  EXPECT_EQ(r.vars.at("s")[0].substr(0, 6), "ababab");
  EXPECT_EQ(r.vars.at("u")[0].substr(0, 12), "012345678910");
}

struct NumberCase {
  const char* name;
  const char* text;  // sets x and t
  const char* expected;
};

// Every finite number reads and prints as a finite number, the largest double included.
TEST(InterpNumbers, FiniteValuesReadAndPrintAsNumbers) {
  const NumberCase cases[] = {
      {"largest literal", "x = 1.7976931348623157e308; t = t + x;", "x=1.79769313486232E308 t=v1.79769313486232E308"},
      {"its text reads back", "x = \"1.79769313486232E308\"; x = x / 2; t = t + x;", "x=8.98846567431158E307 t=v8.98846567431158E307"},
      {"largest negative", "x = -1.7976931348623157e308; t = x;", "x=-1.79769313486232E308 t=-1.79769313486232E308"},
      {"huge values print", "x = 1e302; t = t + x + \" \" + 2e305;", "x=1E302 t=v1E302 2E305"},
      {"below stays rounded", "x = 1e301; t = t + x;", "x=1E301 t=v1E301"},
      {"huge arithmetic", "x = 1e300 * 1e5; t = t + x * 10;", "x=1E305 t=v1E306"},
  };
  for (const NumberCase& c : cases) {
    for (bool direct : {true, false}) {
      const interp::RunResult r =
          interp::Run(std::string("double x; string t = \"v\"; main() { ") + c.text + " }", {"x", "t"}, 3, direct);
      ASSERT_FALSE(r.error) << c.name << ": " << r.errorText;
      EXPECT_EQ(r.Texts({"x", "t"}), c.expected) << c.name;
    }
  }
  // What lies beyond the doubles is still no number.
  const interp::RunResult beyond = interp::Run("double x; main() { x = 1.8e308; }", {"x"});
  EXPECT_TRUE(beyond.error);
  EXPECT_EQ(beyond.errorText, "Error on code: INF\n'INF' is not a valid floating point value");
  const interp::RunResult text = interp::Run("double x; main() { x = \"1.8e308\"; }", {"x"});
  EXPECT_EQ(text.errorText, "Error on code: \"1.8e308\"\n'1.8e308' is not a valid floating point value");
}

}  // namespace
