// Deep and long input: parsing, building, source text and freeing never recurse on the
// machine stack.
#include <string>

#include <gtest/gtest.h>

#include "macro/symbol.h"

namespace {

// The full length is reserved first, so the appends never reallocate. Zero gives an empty string;
// n must not be negative, since the cast would turn it into a huge size.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct DeepCase {
  const char* name;
  std::string text;
};

TEST(FrontDeep, LongAndNestedPrograms) {
  // At 11 characters a statement, n makes a body of about 1.1 MB that is long but flat.
  const int n = 100000, depth = 10000;  // a long body; nesting and other lists
  const DeepCase cases[] = {
      {"statements", "m() {\n" + Repeat("x = x + 1;\n", n) + "}\n"},
      {"top-level items", Repeat("double a;\n", depth) + "m(){}"},
      {"parentheses", "m() { x = " + Repeat("(", depth) + "1" + Repeat(")", depth) + "; }"},
      {"unary minus", "m() { x = " + Repeat("- ", depth) + "1; }"},
      {"indexes", "m() { x = " + Repeat("a[", depth) + "1" + Repeat("]", depth) + "; }"},
      {"assignments", "m() { " + Repeat("a = ", depth) + "1; }"},
      {"calls", "m() { " + Repeat("f(", depth) + Repeat(")", depth) + "; }"},
      {"blocks", "m() " + Repeat("{", depth) + Repeat("}", depth)},
      {"ifs", "m() { " + Repeat("if (a) ", depth) + "x; }"},
      {"whiles and elses", "m() { " + Repeat("if (a) while (b) x; else ", depth) + "y; }"},
      {"parameters", "m(" + Repeat("double a, ", depth) + "point b) {}"},
      {"declarators", "double " + Repeat("a, ", depth) + "b;"},
      {"sum", "m() { x = 1" + Repeat(" + 1", depth) + "; }"},
  };
  for (const DeepCase& c : cases) {
    for (bool workStack : {true, false}) {
      // Starts as true, so the check below passes only if the parser itself clears it.
      bool error = true;
      auto root = ParseMacroText(AnsiString(c.text), error, workStack);
      EXPECT_FALSE(error) << c.name << ": " << ParseErrorMessage();
      // A parse that reports no error but builds nothing would fail here.
      EXPECT_GT(Symbol::ChildCount(root.get()), 0) << c.name;
      // The layout indents by nesting depth, so only the flat list is turned to text.
      if (workStack && c.name == std::string("statements")) {
        EXPECT_FALSE(SymbolToSource(root.get()).IsEmpty()) << c.name;
      }
    }
  }
}

TEST(FrontDeep, ParserStackLimit) {
  // More than 5,000,000 open parentheses exceed the parser's stack.
  bool error = false;
  // One parenthesis past 5,000,000. The flag starts as false this time, so the parser has to set
  // it.
  auto root = ParseMacroText(AnsiString("m(){} k() { x = " + std::string(5000001, '(')), error, true);
  EXPECT_TRUE(error);
  EXPECT_STREQ(ParseErrorMessage(), "memory exhausted");
  // The failed parse still returns a root, with two children under it.
  EXPECT_EQ(Symbol::ChildCount(root.get()), 2);
}

// Builds the tree by hand, without the parser. Each round adds a leaf and a list, and the list
// becomes the next parent: 300,000 levels, 600,000 nodes below the root.
TEST(FrontDeep, FreeingAVeryDeepTree) {
  auto root = NewRootSymbol(SYM_STM_LIST, "", 0, 0);
  Symbol* s = root.get();
  NodeArena& arena = Symbol::ArenaOf(s);
  for (int i = 0; i < 300000; ++i) {
    Symbol::AddChild(arena, s, SYM_SEMI, ";", i, true);
    s = Symbol::AddChild(arena, s, SYM_STM_LIST, "", i, true);
  }
  // Frees the whole tree, leaving s and arena unusable. Recursion per level could exhaust the
  // stack here, so getting past this line is the check.
  root.reset();
  SUCCEED();
}

}  // namespace
