// Symbol nodes, the two tree builders, tree queries and source text.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "front_util.h"
#include "macro/parsenode.h"
#include "macro/treebuild.h"

namespace {

using front::Dump;

// Programs shared by several tests. SampleProgramShapes picks the one at index 2 by number, so new
// entries belong after it. The last one fails to parse on purpose and gives the comparisons an
// error case.
const char* const kPrograms[] = {
    "",
    "double g = 2;\nmain() { g = g + 1; }",
    "double a, b[3], c = 1;\n"
    "main() {\n"
    "  if (x) y = 1; else { }\n"
    "  for (i = 0; i < 3; i++) f(i);\n"
    "  do x = x - 1; while (x > 0)\n"
    "  z = 1.50;\n"
    "  { z = 2; }\n"
    "  if (z) return z;\n"
    "}\n",
    "double f(double a, point b, string c)\n{\n  return a;\n}\nobject o[2];\n",
    "m() {\n while (a)\n  if (b) { x; }\n  else for (;;) do\n ; while (c)\n"
    " if (d) double q[2] = 3, r; else while (e) {}\n"
    " { double z; { } }\n x %= f(a, b,\n c)[2] - -y++ * (z);\n}\n",
    "m(){ if (a) if (b) if (c) x; else y; else z; }",
    "linetype l; patterntype p = \"x\" ; colortype c; selection s;\nk(){;;;}",
    "m(){ x = 1; } n( { }",  // error after the first function
};

// The second argument of Parse chooses the builder, true for the one with a work stack and false
// for the recursive one. The dumps include lines, so a node with the right shape but a wrong line
// is caught as well.
TEST(FrontTree, BuildersGiveIdenticalTreesAndLines) {
  for (const char* text : kPrograms)
    EXPECT_EQ(front::Parse(text, true, true), front::Parse(text, false, true)) << "text: " << text;
}

// Programs whose parse nodes fill many arena blocks: the work-stack builder gives blocks back
// while it builds, and must build the same tree as the recursive one (ASan sees any node read
// after its block went back).
TEST(FrontTree, BigProgramsBuildTheSameTreeWhileParseNodesAreGivenBack) {
  const char* const pieces[] = {
      "x = x + 1;\n",
      "if (x > 2) { y = y - 1; z = \"t\"; } else { y = 2; if (y) { } }\n",
      "while (x < 3) { x = x + 1; { w = -w; } }\n",
      "do { q(1, f(2, 3)[0]); } while (x < 0)\n",
      "for (i = 0; i < 2; i++) { a[i] = !i; }\n",
      "{ double w = 1, v[2]; { w = 2; ; } }\n",
  };
  std::string body;
  // A thousand copies of each piece, in rotation, so blocks, loops and plain statements alternate
  // throughout the body.
  for (int i = 0; i < 6000; ++i) body += pieces[i % 6];
  // The texts place the big bodies differently: two functions in a row, both branches of one "if",
  // and a second function that fails only at its very end, when many nodes have already been
  // built.
  const std::string texts[] = {
      "double a[3];\nmain() {\n" + body + "}\nf(double p) {\n" + body + "return p;\n}\n",
      "main() { if (a) {\n" + body + "} else {\n" + body + "} }\ng() { x = 1; }\n",
      "main() {\n" + body + "}\nbroken() {\n" + body + "x = ;\n}\n",  // syntax error late
  };
  for (const std::string& text : texts) {
    const std::string tree = front::Parse(text, true, true);
    EXPECT_NE(tree, "BUILDERS DIFFER");
    // The third text is recognised by its address, which works only while the loop variable is a
    // reference into the array. For the other two, a dump longer than the program rules out a
    // short error string.
    if (&text == &texts[2])
      EXPECT_EQ(tree.rfind("ERROR", 0), 0u);
    else
      EXPECT_GT(tree.size(), text.size());
  }
}

TEST(FrontTree, SampleProgramShapes) {
  bool error = false;
  auto root = ParseMacroText(AnsiString(kPrograms[2]), error, true);
  ASSERT_FALSE(error);
  // Child 1 of the root is the next Decls link, whose child 0 is the function; child 0 of the root
  // is the variable declaration.
  const Symbol* func = Symbol::GetChild(Symbol::GetChild(root.get(), 1), 0);
  EXPECT_EQ(Dump(Symbol::GetChild(root.get(), 0)),
            "Var Decl{Type{double} Var{a Array{}} Var List{, Var{b Array{[ Value{3} ]}} Var List{, "
            "Var{c Array{} = Value{1}} Var List{}}} ;}");
  // Statements of the body in order, each the first child of its Stm List.
  std::vector<std::string> stms;
  // A link in use has two children, the statement and the next link. The empty list at the end has
  // none, which stops the walk before its missing children are read.
  for (const Symbol* list = Symbol::GetChild(Symbol::GetChild(func, 3), 1);
       Symbol::ChildCount(list) == 2; list = Symbol::GetChild(list, 1))
    stms.push_back(Dump(Symbol::GetChild(list, 0)));
  // Some source forms are normalised: the empty "{ }" after "else" becomes a Block holding ";",
  // the lone "return z;" under "if" gains a Block, and 1.50 prints as 1.5.
  const char* expected[] = {
      "Stm{if ( Value{x} ) Normal Stm{Op Assign{Value{y} = Value{1}} ;} else Block{{ ; }}}",
      "Stm{for ( Op Assign{Value{i} = Value{0}} ; Op Compare{Value{i} < Value{3}} ; "
      "Op Unary{Value{i} ++} ) Block{{ Normal Stm{Value{f ( Value{i} )} ;} }}}",
      "Normal Stm{do Block{{ Normal Stm{Op Assign{Value{x} = Op Add{Value{x} - Value{1}}} ;} }} "
      "while ( Op Compare{Value{x} > Value{0}} )}",
      "Normal Stm{Op Assign{Value{z} = Value{1.5}} ;}",
      "Normal Stm{Block{{ Stm List{Normal Stm{Op Assign{Value{z} = Value{2}} ;} Stm List{}} }}}",
      "Stm{if ( Value{z} ) Block{{ Normal Stm{return Value{z} ;} }}}",
  };
  // Fatal, since the loop below indexes expected by the position in stms.
  ASSERT_EQ(stms.size(), std::size(expected));
  for (std::size_t i = 0; i < stms.size(); ++i) EXPECT_EQ(stms[i], expected[i]);
}

// A constant's text in the tree is the general 15-digit text of its value; values of a few
// decimals take a shorter way to it.
TEST(FrontTree, ConstantTextIsTheGeneralText) {
  auto expectSame = [](double v) {
    // The buffer is the caller's, so the text is copied into a std::string while the buffer is
    // still in scope.
    NumberBuffer out;
    EXPECT_EQ(std::string(MacroConstantText(v, out)), FloatToStrGeneral(v, 15)) << v;
  };
  // Hand-picked values sit on both sides of places where the form of the text may change, such as
  // 1e-5 against 9.99999e-6 and 999999999.5 against 1e9. They include both zeros and 0.1 + 0.2,
  // which needs rounding to 15 digits to print as 0.3.
  for (double v : {0.0, -0.0, 1.0, -1.0, 100.0, 1e-5, 1.5e-5, 9.99999e-6, 1e-6, 0.1, 0.3, 0.456, 12.623,
                   -0.659281, 999999999.0, 999999999.5, 1e9, 123456.789012, 0.000123, 16777216.0, 1e15,
                   123456789.123456, 0.1 + 0.2, 1.0 / 3, 2.5e-7, 1e300})
    expectSame(v);
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 random(7);
  const double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  for (int i = 0; i < 200000; ++i) {
    // Decimals as pattern files write them, and neighbours a few ulps away.
    const auto n = static_cast<std::int64_t>(random() % 2000000000000ull) - 1000000000000ll;
    // n divided by a power of ten gives up to eight decimals: 12623 over 1e3 is 12.623. A third of
    // the values stay like this.
    double v = static_cast<double>(n) / powers[random() % 9];
    // Another third moves by one step of the double's precision, away from zero, so that the value
    // is close to a short decimal without being one.
    if (i % 3 == 1) v = std::nextafter(v, v < 0 ? -1e300 : 1e300);
    if (i % 3 == 2) {
      std::uint64_t bits = random();
      // The last third takes arbitrary bits, which reaches very large, very small and subnormal
      // values. Infinities and NaNs are skipped, as they are no constants.
      std::memcpy(&v, &bits, sizeof v);
      if (!std::isfinite(v)) continue;
    }
    expectSame(v);
  }
}

// A body's statements as its reader hands them over: call statements of the simple form are
// built straight into their tree, which must be the tree the steps build (shape, texts, lines).
TEST(FrontTree, BodyStatementsBuildAsTheSteps) {
  std::string many;
  // Seventy arguments of mixed form: a multiple of 3 is negated and a multiple of 7 gains ".5", so
  // 3 gives "-3", 7 gives "7.5" and 21 gives "-21.5".
  for (int i = 0; i < 70; ++i) many += (i ? ", " : "") + std::to_string(i % 3 ? i : -i) + (i % 7 ? "" : ".5");
  // The table has calls with exactly 64 arguments and with 70, so both sides of that count are
  // covered. Line breaks inside a call check that its nodes still get the right lines.
  const std::string statements[] = {
      "addpoint(12.623,0.456,\"XARC_START\");",
      "current_point=addpoint(-2.98272,17.1641,\"LINE\");",
      "notch_type(current_point,\"NOTCH\",0);",
      "f();",
      "g(-1, - 2.5e-7, x, \"a\\\"b\", 'c', 1e300, -0, 0.1, 123456789.123456);",
      "f(\n1,\n-\n2,\n\"t\"\n)\n;",
      "y\n=\nh(\nz\n);",
      "k(" + many.substr(0, many.find(", 64")) + ");",  // 64 arguments
      "k(" + many + ");",
      // Forms built by the steps alone.
      "f(-x);", "x = f(1) + 1;", "f(g(1));", "f((1));", "x[1] = f(2);", "x += f(3);", "f(1 + 2, \"s\");",
      "if (x) f(1);", "x = 2;", "f;",
  };
  std::string body;
  for (const std::string& s : statements) body += "  " + s + "\n";
  const std::string text = "double x;\nmain()\n{\n" + body + "}\n";
  std::vector<BodySpan> spans;
  std::vector<LazyStub> stubs;
  // The outline parse leaves the function bodies unread and records in spans where they are; a
  // BodyParser then reads one of them from the same text.
  auto outline = ParseMacroOutline(text, spans, stubs);
  ASSERT_FALSE(ParseErrorFlag()) << ParseErrorMessage();
  ASSERT_EQ(spans.size(), 1u);
  BodyParser reader(text, spans[0]);
  std::size_t seen = 0;
  // The count is far above the number of statements in the table, so a single call hands over the
  // whole body and no loop is needed.
  reader.Read(1000, [&](ParseNode* statement) {
    // Works on a copy, so the reader's own node is not changed. Clearing second cuts the copy off
    // from the rest of the list, and the steps then build this one statement.
    ParseNode alone = *statement;
    alone.second = nullptr;
    // The two ways start from different roots. BuildStatementItem puts the statement directly
    // under the given list, while Tokenizer makes the Stm List itself under the Decls. That is why
    // the comparison takes child 0 of direct but child 0 of the list found in steps.
    auto direct = NewRootSymbol(SYM_STM_LIST, "", 0, 0);
    BuildStatementItem(&alone, direct.get(), Symbol::ArenaOf(direct.get()));
    auto steps = NewRootSymbol(SYM_DECLS, "", 0, 0);
    Tokenizer(&alone, steps.get());
    ASSERT_EQ(Symbol::ChildCount(direct.get()), 1);
    const Symbol* list = Symbol::GetChild(steps.get(), 0);
    ASSERT_NE(list, nullptr);
    // The index in the message is clamped: if the reader hands over more statements than the table
    // has, the text shown is the last one and not a read past the array.
    EXPECT_EQ(Dump(Symbol::GetChild(direct.get(), 0), true), Dump(Symbol::GetChild(list, 0), true))
        << statements[std::min(seen, std::size(statements) - 1)];
    ++seen;
  });
  EXPECT_FALSE(reader.Failed());
  // The comparison runs only for statements that arrive, so a lost one would go unnoticed without
  // this count.
  EXPECT_EQ(seen, std::size(statements));
}

// Function bodies read when they run (an outline, then each body a statement at a time, simple
// statements taken without the grammar's parser) must build what the whole text's parse builds:
// the same statements with the same lines.
namespace lazy {

// The Stm List of each function body, in text order.
void BodyLists(const Symbol* s, std::vector<const Symbol*>& out) {
  // A stack of its own in place of recursion: top-level items nest one level deeper each, so a
  // long program would otherwise mean equally deep calls.
  std::vector<const Symbol*> stack{s};
  std::vector<const Symbol*> found;
  while (!stack.empty()) {
    const Symbol* x = stack.back();
    stack.pop_back();
    if (x->terminal) continue;
    if (x->id == SYM_FUNC_DECL) {
      // The Block is found by id because its position depends on whether the function has
      // parameters. The walk does not go further into a function.
      for (const Symbol* c = x->FirstChild(); c; c = c->NextSibling())
        if (c->id == SYM_BLOCK) out.push_back(Symbol::GetChild(c, 1));
      continue;
    }
    std::vector<const Symbol*> children;
    for (const Symbol* c = x->FirstChild(); c; c = c->NextSibling()) children.push_back(c);
    // Pushed last to first, so the first child is popped first and the lists come out in text
    // order. Compare() relies on that when it pairs list k with body k.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
}

// "" when every body reads as the whole parse builds it, else what differs.
std::string Compare(const std::string& text) {
  bool error = false;
  auto whole = ParseMacroText(AnsiString(text), error, true);
  if (error) return "";  // the outline reports it
  std::vector<const Symbol*> lists;
  BodyLists(whole.get(), lists);
  std::vector<BodySpan> spans;
  std::vector<LazyStub> stubs;
  auto outline = ParseMacroOutline(text, spans, stubs);
  if (ParseErrorFlag()) return std::string("outline: ") + ParseErrorMessage();
  // Checked before the loop, which uses one index for both vectors.
  if (spans.size() != lists.size()) return "bodies " + std::to_string(spans.size()) + " != " + std::to_string(lists.size());
  for (std::size_t k = 0; k < spans.size(); ++k) {
    // The root stands in for the body's outermost Stm List and takes its line from the whole
    // parse, as the dumps compared below include lines.
    auto root = NewRootSymbol(SYM_STM_LIST, "", lists[k]->line, 0);
    NodeArena& arena = Symbol::ArenaOf(root.get());
    Symbol* at = root.get();
    // The list that received the latest statement, or null before the first. A new link is added
    // only when another statement arrives, so the first one goes into the root itself.
    Symbol* filled = nullptr;
    BodyParser reader(text, spans[k]);
    // Small batches of 3 make the reader stop and resume in the middle of a body. Read returns
    // true once the body is finished, so the loop needs no work of its own.
    while (!reader.Read(3, [&](ParseNode* statement) {
      if (filled) at = Symbol::AddChild(arena, filled, SYM_STM_LIST, "", spans[k].listLine, true);
      BuildStatementItem(statement, at, arena);
      filled = at;
    })) {
    }
    if (reader.Failed()) return "body " + std::to_string(k) + ": " + reader.Message();
    // Closes the chain with an empty list: two statements a and b give root{a, list{b, list{}}}. A
    // body without statements gets no link, since the childless root already is the empty list.
    if (filled) Symbol::AddChild(arena, filled, SYM_STM_LIST, "", spans[k].listLine, true);
    const std::string a = Dump(lists[k], true), b = Dump(root.get(), true);
    if (a != b) return "body " + std::to_string(k) + "\nwhole: " + a + "\nread:  " + b;
  }
  return "";
}

}  // namespace lazy

TEST(FrontTree, LazyBodiesBuildAsTheWholeParse) {
  std::vector<std::string> texts(std::begin(kPrograms), std::end(kPrograms));
  // Statements of the forms taken without the parser, among others, at every depth, with a
  // line break between any two tokens.
  const char* const statements[] = {
      "f();", "f(1, -2, x, \"t\");", "x = f(a[1], b[i], -3.5);", "a[2] = x;", "a[i] = f(\"s\");",
      "x = y;", "x = -4;", "x = \"t\";", "a[0] = b[1];", "g(a[1])[2];", "x = f(1) + 2;", "a[1 + 2] = 3;",
      "a[-1] = 2;", "x = a[1];", "f(-x);", "x += f(1);", "a[1] += 2;", "f(a[1][2]);", "a[1][2] = 3;",
  };
  // flat has one statement to a line. broken holds the same statements with line breaks between
  // their tokens, which tests the line given to each node.
  std::string flat, broken;
  for (const char* s : statements) {
    flat += std::string("  ") + s + "\n";
    for (const char* c = s; *c; ++c) {
      if (*c == ' ') continue;
      broken += *c;
      // Breaks come after punctuation and before it. "x = y;" is spread over several lines, while
      // "+=" stays whole because its "+" is neither in the first set nor followed by a character
      // of the second. The test of c[1] is needed because strchr also finds the terminating NUL
      // and would report a match at the end of the statement.
      if (std::strchr("(),;[]=", *c) || (c[1] && std::strchr("(),;[] ", c[1]))) broken += "\n ";
    }
    broken += "\n";
  }
  for (const std::string& body : {flat, broken}) {
    texts.push_back("double x, y, a[9], b[9], i;\nmain()\n{\n" + body + "}\n");
    // The same body again inside "if", "else", loops and bare blocks, so that a statement's depth
    // can't change how it is read.
    texts.push_back("double x, y, a[9], b[9], i;\nmain()\n{\n  if (x) {\n" + body + "  } else {\n" + body +
                    "  }\n  if (y)\n  {\n" + body + "  }\n  f();\n  while (x) { { " + body + " } " + body +
                    " }\n  if (x) f(); g();\n  if (x) { f(); } " + body + "  do f(); while (x)\n" + body + "}\n");
  }
  for (const char* dir : {"/fuzz/seeds/run_macro", "/tests/files/golden", "/tests/files/golden/macro"}) {
    // dir + 1 skips the leading slash. With the slash the right side would be an absolute path,
    // and the "/" operator would drop SART_SOURCE_DIR.
    const std::filesystem::path folder = std::filesystem::path(SART_SOURCE_DIR) / (dir + 1);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".mac" && ext != ".pat") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  // Guards against a corpus that has gone missing: kPrograms and the generated texts make just 12,
  // so at least 89 must have come from the folders.
  ASSERT_GT(texts.size(), 100u);
  // Compare() returns the difference as text, empty when there is none, so a failure prints both
  // trees. The program itself is cut to 2000 characters.
  for (const std::string& text : texts) EXPECT_EQ(lazy::Compare(text), "") << text.substr(0, 2000);
}

TEST(FrontTree, BuildersOnHandMadeNodes) {
  // Absent nodes and kinds the grammar never makes build nothing.
  for (int kind : std::initializer_list<int>{PN_ID, PN_PRE_INC, PN_PRE_DEC, PN_DOUBLE, PN_STATEMENT_LIST,
                   PN_GLOBAL_FUNCTION, PN_LOCAL_VARIABLE, 61, -1}) {
    // The child is a constant the builders do know. If one of them descended through an unknown
    // kind in place of skipping it, the child would turn up in the count.
    ParseNode child;
    child.kind = PN_CONSTANT;
    ParseNode n;
    n.kind = kind;
    n.first = &child;
    auto a = NewRootSymbol(SYM_DECLS, "", 0, 0);
    auto b = NewRootSymbol(SYM_DECLS, "", 0, 0);
    Tokenizer(&n, a.get());
    BuildSymbolTree(&n, b.get());
    EXPECT_EQ(Symbol::ChildCount(a.get()), 0) << kind;
    EXPECT_EQ(Symbol::ChildCount(b.get()), 0) << kind;
  }
  auto root = NewRootSymbol(SYM_DECLS, "", 0, 0);
  // A null node is accepted by both builders and leaves the root as it was.
  Tokenizer(nullptr, root.get());
  BuildSymbolTree(nullptr, root.get());
  EXPECT_EQ(Symbol::ChildCount(root.get()), 0);
  // The name at 47 ends in a blank, which is part of the string. A number without a kind, such as
  // 59, gives "Unknown" and not a null pointer.
  EXPECT_STREQ(ParseNodeKindName(47), "Var ");
  EXPECT_STREQ(ParseNodeKindName(59), "Unknown");
  EXPECT_STREQ(ParseNodeKindName(14), "Post ++");
}

// Names come from the id by lookup. Two ids may share a name, as 71 and 72 do, so a name does not
// identify a symbol. Gaps and ids outside the table give "Unknown".
TEST(FrontSymbol, NamesAndConstruction) {
  EXPECT_EQ(GrammarSymbolName(0), "EOF");
  EXPECT_EQ(GrammarSymbolName(34), ">=");
  EXPECT_EQ(GrammarSymbolName(42), "Id");
  EXPECT_EQ(GrammarSymbolName(71), "Param");
  EXPECT_EQ(GrammarSymbolName(72), "Param");
  EXPECT_EQ(GrammarSymbolName(80), "Var List");
  EXPECT_EQ(GrammarSymbolName(81), "Unknown");
  EXPECT_EQ(GrammarSymbolName(82), "Variant");
  EXPECT_EQ(GrammarSymbolName(83), "%=");
  EXPECT_EQ(GrammarSymbolName(84), "Unknown");
  EXPECT_EQ(GrammarSymbolName(-1), "Unknown");

  auto root = NewRootSymbol(SYM_VALUE, "", 3, 4);
  EXPECT_EQ(root->terminal, 0);
  // AddChild sets terminal from the text: not empty means terminal. The same id can therefore
  // stand for either, as the next line shows.
  Symbol* t = Symbol::AddChild(root.get(), SYM_ID, "x", 5, 6);
  Symbol* n = Symbol::AddChild(root.get(), SYM_ID, "", 7, 0);  // empty text: nonterminal
  EXPECT_EQ(t->terminal, 1);
  EXPECT_EQ(n->terminal, 0);
  EXPECT_EQ(t->Parent(), root.get());
  EXPECT_EQ(t->Name(), "Id");
  EXPECT_EQ(t->line, 5);
  EXPECT_EQ(t->column, 6);
  Symbol::AddChild(n, SYM_SEMI, ";", 0, 0);

  EXPECT_EQ(Symbol::ChildCount(root.get()), 2);
  EXPECT_EQ(Symbol::ChildCount(t), 0);
  EXPECT_EQ(Symbol::GetChild(root.get(), 1), n);
  // An index outside the children, a parent without children and a null parent all give null. The
  // chained GetChild calls in these tests depend on it.
  EXPECT_EQ(Symbol::GetChild(root.get(), 2), nullptr);
  EXPECT_EQ(Symbol::GetChild(root.get(), -1), nullptr);
  EXPECT_EQ(Symbol::GetChild(t, 0), nullptr);
  EXPECT_EQ(Symbol::GetChild(nullptr, 0), nullptr);
  EXPECT_EQ(GetSymbolText(t), "x");
  // n has a child ";" by now, but GetSymbolText gives a node's own text and does not gather that
  // of its children.
  EXPECT_EQ(GetSymbolText(n), "");

  // Children in order, each knowing its parent; a node outside any tree takes children too
  // and frees them with itself.
  std::vector<Symbol*> order;
  for (Symbol* c = root->FirstChild(); c; c = c->NextSibling()) order.push_back(c);
  EXPECT_EQ(order, (std::vector<Symbol*>{t, n}));
  EXPECT_EQ(n->FirstChild()->Parent(), n);
  EXPECT_EQ(n->FirstChild()->NextSibling(), nullptr);
  EXPECT_EQ(root->Parent(), nullptr);
  Symbol loose;
  for (int i = 0; i < 5; ++i) Symbol::AddChild(&loose, SYM_ID, AnsiString(i), i, 0);
  EXPECT_EQ(Symbol::ChildCount(&loose), 5);
  EXPECT_STREQ(Symbol::GetChild(&loose, 4)->Text(), "4");
  EXPECT_EQ(Symbol::GetChild(&loose, 5), nullptr);
}

TEST(FrontSource, Texts) {
  // source is the program written back from the tree, with the writer's spacing in place of the
  // input's: no blanks around operators or after commas, but one kept between words, as in "return
  // f".
  struct Case {
    const char* text;
    const char* source;
  };
  // A Block puts its braces on lines of their own, two blanks further in than the statement that
  // owns it, so the inner block of the "if" case stands at four. A lone statement after "else"
  // stays on the same line.
  const Case cases[] = {
      {"", ""},
      {"double x;", "double x;\n"},
      {"double g = 2;\nmain() { g = g + 1; }", "double g=2;\nmain()\n  {\n  g=g+1;\n  \n  }\n"},
      {"m(){ return f(a)[i] - -2; }", "m()\n  {\n  return f(a)[i]--2;\n  \n  }\n"},
      {"m(){ if (a) { b; } else c; }",
       "m()\n  {\n  if(a)\n    {\n    b;\n    \n    }\n  else c;\n  \n  }\n"},
      {"point p(object o, string s) { s = \"a b\" + L\"c\"; }",
       "point p(object o,string s)\n  {\n  s=\"a b\"+L\"c\";\n  \n  }\n"},
  };
  for (const Case& c : cases) {
    bool error = false;
    auto root = ParseMacroText(AnsiString(c.text), error, true);
    ASSERT_FALSE(error) << c.text;
    EXPECT_EQ(SymbolToSource(root.get()), c.source) << "text: " << c.text;
  }
}

// SymbolToSource takes any node and not just a root. What surrounds the text depends on the node:
// a Block starts with a line break, a statement ends with one, and an expression has neither.
TEST(FrontSource, SubtreesAndLayout) {
  bool error = false;
  auto root = ParseMacroText(AnsiString("m(){ x = 1; return x; }"), error, true);
  const Symbol* block = Symbol::GetChild(Symbol::GetChild(root.get(), 0), 3);
  EXPECT_EQ(SymbolToSource(block), "\n  {\n  x=1;\n  return x;\n  \n  }\n");
  const Symbol* list = Symbol::GetChild(block, 1);
  EXPECT_EQ(SymbolToSource(Symbol::GetChild(list, 0)), "x=1;\n");
  const Symbol* assign = Symbol::GetChild(Symbol::GetChild(list, 0), 0);
  EXPECT_EQ(SymbolToSource(assign), "x=1");
  // The empty Stm List at the end, and an empty Array.
  const Symbol* last = Symbol::GetChild(Symbol::GetChild(list, 1), 1);
  // The list that ends the chain contributes no text by itself.
  EXPECT_EQ(Symbol::ChildCount(last), 0);
  EXPECT_EQ(SymbolToSource(last), "");
  EXPECT_EQ(SymbolToSource(nullptr), "");
  // A node put together by hand, with neighbours the grammar would not produce, to show where the
  // writer inserts a blank: between two letters or digits, as in "1 e" and "f g", but not before
  // the underscore, so "e" and "_f" run together.
  auto value = NewRootSymbol(SYM_VALUE, "", 0, 0);
  Symbol::AddChild(value.get(), SYM_DECLITERAL, "1", 0, 0);
  Symbol::AddChild(value.get(), SYM_ID, "e", 0, 0);
  Symbol::AddChild(value.get(), SYM_ID, "_f", 0, 0);
  Symbol::AddChild(value.get(), SYM_ID, "g", 0, 0);
  EXPECT_EQ(SymbolToSource(value.get()), "1 e_f g");
}

}  // namespace
