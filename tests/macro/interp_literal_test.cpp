// What a string literal of a program holds: the text between its quotes with \" and \\ read,
// left to right, and no other escape.
#include <gtest/gtest.h>

#include "interp_util.h"

namespace {

struct LiteralCase {
  const char* source;    // the literal as it stands in the program
  const char* expected;  // the text it holds
};

class StringLiteral : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(StringLiteral, HoldsItsReadText) {
  const LiteralCase& c = GetParam();
  const interp::RunResult r =
      interp::Run(std::string("string s;\nmain()\n{\n  s = ") + c.source + ";\n}\n", {"s"});
  ASSERT_FALSE(r.parseError);
  ASSERT_FALSE(r.error) << r.errorText;
  ASSERT_EQ(r.vars.count("s"), 1u);
  EXPECT_EQ(r.vars.at("s").at(0), c.expected) << c.source;
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, StringLiteral,
    ::testing::Values(LiteralCase{R"("plain")", "plain"},
                      LiteralCase{R"("say \"hi\"")", R"(say "hi")"},
                      // A backslash written doubled reads as one, so a saved text keeps its
                      // backslashes however often it is saved and loaded.
                      LiteralCase{R"("say \"hi\" \\ ok")", R"(say "hi" \ ok)"},
                      LiteralCase{R"("a\\\\b")", R"(a\\b)"},
                      // Left to right: \\ then a closing quote; \\\" is a backslash and a quote.
                      LiteralCase{R"("end\\")", R"(end\)"}, LiteralCase{R"("q\\\"")", R"(q\")"},
                      // No other escape is read.
                      LiteralCase{R"("a\nb\t")", R"(a\nb\t)"}, LiteralCase{R"("\x")", R"(\x)"},
                      // A literal spanning lines loses its quotes like any other.
                      LiteralCase{"\"two\nlines\"", "two\nlines"},
                      LiteralCase{"\"\\\"\nq\\\\\"", "\"\nq\\"},
                      LiteralCase{R"("")", ""}));

}  // namespace
