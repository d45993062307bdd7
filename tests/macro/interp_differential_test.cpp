// Random programs of mixed types run once through the steps of every construct and once with
// the direct evaluation of call-free code: both must leave the same variables, or the same
// run error.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "interp_util.h"

namespace {

// Builds random macro programs from a fixed grammar and checks that two evaluation modes agree on
// them. Program writes the shared globals and a main; Statement, Target, Expr and Leaf fill it in
// by recursion, every choice drawn from one seeded engine, so the programs follow from the seed
// and the order of draws. The test runs each text in both modes and compares error flag, error
// text and final variables.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  std::string Program() {
    std::string text =
        "double a = 3; double b = -2.5; string s = \"4\"; string t = \"x\"; colortype c = \"RED\"; point p;\n"
        "double arr[3]; double i; double w;\n"
        "main() {\n";
    int statements = 2 + Pick(6);
    for (int k = 0; k < statements; ++k) text += "  " + Statement(0) + "\n";
    text += "}\n";
    return text;
  }

 private:
  // Gives 0 to n - 1; n must be above zero, since it is the divisor.
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  std::string Statement(int depth) {
    // Loops come only at depth 0: all of them count in the globals i and w, so a nested loop could
    // reset the counter of the one around it and never end.
    int k = Pick(depth > 0 ? 4 : 6);
    switch (k) {
      case 0:
      case 1: {
        const char* ops[] = {"=", "=", "+=", "-=", "*=", "/=", "%="};
        return Target() + " " + ops[Pick(7)] + " " + Expr(0) + ";";
      }
      case 2: return Expr(0) + ";";
      case 3: return (Pick(2) ? "a++;" : "b--;");
      case 4: {
        std::string body;
        for (int n = 1 + Pick(3); n > 0; --n) body += Statement(depth + 1) + " ";
        return "for (i = 0; i < " + std::to_string(1 + Pick(4)) + "; i++) { " + body + "}";
      }
      default: {
        std::string body;
        for (int n = 1 + Pick(2); n > 0; --n) body += Statement(depth + 1) + " ";
        return "w = 0; while (w < 3) { " + body + "w = w + 1; }";
      }
    }
  }

  std::string Target() {
    const char* names[] = {"a", "b", "s", "t"};
    int k = Pick(6);
    // Indexes run from 0 to 4 while arr is declared with 3 elements, so writes at 3 and 4 land
    // past its end.
    if (k >= 4) return "arr[" + std::to_string(Pick(5)) + "]";
    return names[k];
  }

  std::string Expr(int depth) {
    if (depth > 3) return Leaf();
    switch (Pick(9)) {
      case 0:
      case 1:
      case 2: return Leaf();
      case 3: {
        const char* ops[] = {"+", "-", "*", "/", "%", "<", "<=", ">", ">=", "==", "!=", "&&", "||"};
        // The spaces keep a minus before a negated leaf from joining into a decrement. No
        // parentheses are added, so the parser's precedence decides the grouping.
        return Expr(depth + 1) + " " + ops[Pick(13)] + " " + Expr(depth + 1);
      }
      case 4: return "(" + Expr(depth + 1) + ")";
      case 5: return "-" + Leaf();
      case 6: return "!" + Leaf();
      case 7: return "arr[" + Expr(depth + 1) + "]";
      default: return Pick(2) ? "a++" : "b--";
    }
  }

  std::string Leaf() {
    const char* leaves[] = {"a", "b", "s", "t", "c", "p", "0", "1", "2.5", "7", "\"3\"", "\"x\"", "\"\"", "i", "w"};
    return leaves[Pick(15)];
  }

  std::mt19937 rng_;
};

TEST(InterpDifferential, DirectEvaluationMatchesTheSteps) {
  const std::vector<std::string> vars = {"a", "b", "s", "t", "c", "p", "arr", "i", "w"};
  Generator gen(20261214);
  int errors = 0;
  for (int n = 0; n < 400; ++n) {
    std::string text = gen.Program();
    interp::RunResult steps = interp::Run(text, vars, 3, false);
    interp::RunResult direct = interp::Run(text, vars, 3, true);
    // A text that fails to parse would compare nothing of the evaluation, so it ends the test.
    ASSERT_FALSE(steps.parseError) << text;
    EXPECT_EQ(direct.error, steps.error) << text;
    EXPECT_EQ(direct.errorText, steps.errorText) << text;
    EXPECT_EQ(direct.Texts(vars), steps.Texts(vars)) << text;
    errors += steps.error ? 1 : 0;
  }
  // The mix reaches both ends: runs that finish and runs that stop on an error.
  EXPECT_GT(errors, 20);
  EXPECT_LT(errors, 380);
}

}  // namespace
