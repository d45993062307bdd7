// Grammar and parse driver: accepted programs and their trees, rejected programs with their
// error positions, the parse-error state.
#include <string>

#include <gtest/gtest.h>

#include "front_util.h"

namespace {

using front::Dump;
using front::First;
using front::Parse;

// A pair for First(): text is a whole program, tree the expected dump. In a dump a nonterminal
// prints as Name{children}, with a blank between children, and a terminal prints as its bare text,
// so an empty nonterminal shows as "Stm List{}".
struct ShapeCase {
  const char* text;
  const char* tree;  // dump of the first top-level item
};

// Pins associativity, precedence and the nodes the builder adds or drops. Lists are chains: a Stm
// List holds one statement and the next Stm List, and an empty one ends the chain, so code that
// walks a body stops at the list without children.
TEST(FrontParser, TreeShapes) {
  // Nesting shows the grouping: "a - b - c" gives Op Add{Op Add{a - b} - c}, grouped from the
  // left, while "x = y = z" puts the second Op Assign inside the first, grouped from the right.
  // Loop bodies come wrapped in a Block even when they are one statement. Constants are kept as
  // values, so 2.0 prints as 2 and 0.12345678901234567 is rounded to 15 digits. In "for(;;)" the
  // three absent expressions print as ";" beside the two separators, which makes five.
  const ShapeCase cases[] = {
      {"main(){}", "Func Decl{Func ID{main} ( ) Block{{ Stm List{} }}}"},
      {"double f(double a, point b) { return a; }",
       "Func Decl{Func ID{Type{double} f} ( Param{Param{Type{double} a} , Param{Type{point} b}} ) "
       "Block{{ Stm List{Normal Stm{return Value{a} ;} Stm List{}} }}}"},
      {"string s(object o) { return; }",
       "Func Decl{Func ID{Type{string} s} ( Param{Type{object} o} ) "
       "Block{{ Stm List{Normal Stm{return ;} Stm List{}} }}}"},
      {"double a[2] = 1, b;",
       "Var Decl{Type{double} Var{a Array{[ Value{2} ]} = Value{1}} Var List{, Var{b Array{}} Var List{}} ;}"},
      {"selection s; ", "Var Decl{Type{selection} Var{s Array{}} Var List{} ;}"},
      {"colortype c = x || y;",
       "Var Decl{Type{colortype} Var{c Array{} = Op Or{Value{x} || Value{y}}} Var List{} ;}"},
      // A prefix operator's operand takes the postfix operator first.
      {"m(){ -a++; !a--; +a; }",
       "Func Decl{Func ID{m} ( ) Block{{ Stm List{Normal Stm{Op Unary{- Op Unary{Value{a} ++}} ;} "
       "Stm List{Normal Stm{Op Unary{! Op Unary{Value{a} --}} ;} Stm List{Normal Stm{Op Unary{+ Value{a}} ;} "
       "Stm List{}}}} }}}"},
      {"m(){ x = y = z; }",
       "Func Decl{Func ID{m} ( ) Block{{ Stm List{Normal Stm{Op Assign{Value{x} = Op Assign{Value{y} = Value{z}}} ;} "
       "Stm List{}} }}}"},
      {"m(){ a - b - c; }",
       "Func Decl{Func ID{m} ( ) Block{{ Stm List{Normal Stm{Op Add{Op Add{Value{a} - Value{b}} - Value{c}} ;} "
       "Stm List{}} }}}"},
      {"m(){ f(a, b, c); }",
       "Func Decl{Func ID{m} ( ) Block{{ Stm List{Normal Stm{Value{f ( Expr{Expr{Value{a} , Value{b}} , Value{c}} )} ;} "
       "Stm List{}} }}}"},
      {"m(){ a + b = c; }",
       "Func Decl{Func ID{m} ( ) Block{{ Stm List{Normal Stm{Op Assign{Op Add{Value{a} + Value{b}} = Value{c}} ;} "
       "Stm List{}} }}}"},
      {"m(){ a[1][2]++--; }",
       "Func Decl{Func ID{m} ( ) Block{{ Stm List{Normal Stm{Op Unary{Op Unary{Op Array{Op Array{Value{a} [ Value{1} ]} "
       "[ Value{2} ]} ++} --} ;} Stm List{}} }}}"},
      {"m(){ x = a || b && c == d < e + f * -g % (h) / i != j >= k - l <= m > n; }",
       "Func Decl{Func ID{m} ( ) Block{{ Stm List{Normal Stm{Op Assign{Value{x} = Op Or{Value{a} || "
       "Op And{Value{b} && Op Equate{Op Equate{Value{c} == Op Compare{Value{d} < Op Add{Value{e} + "
       "Op Mult{Op Mult{Op Mult{Value{f} * Op Unary{- Value{g}}} % Value{( Value{h} )}} / Value{i}}}}} != "
       "Op Compare{Op Compare{Op Compare{Value{j} >= Op Add{Value{k} - Value{l}}} <= Value{m}} > Value{n}}}}}} ;} "
       "Stm List{}} }}}"},
      {"m(){ x += 1; x -= 2; x *= 3; x /= 4; x %= 5; }",
       "Func Decl{Func ID{m} ( ) Block{{ Stm List{Normal Stm{Op Assign{Value{x} += Value{1}} ;} "
       "Stm List{Normal Stm{Op Assign{Value{x} -= Value{2}} ;} Stm List{Normal Stm{Op Assign{Value{x} *= Value{3}} ;} "
       "Stm List{Normal Stm{Op Assign{Value{x} /= Value{4}} ;} Stm List{Normal Stm{Op Assign{Value{x} %= Value{5}} ;} "
       "Stm List{}}}}}} }}}"},
      {"m(){ for(;;); }",
       "Func Decl{Func ID{m} ( ) Block{{ Stm List{Stm{for ( ; ; ; ; ; ) Block{{ ; }}} Stm List{}} }}}"},
      // "do" takes no ";": a ";" after it is an empty statement of its own.
      {"m(){ do x; while (y); }",
       "Func Decl{Func ID{m} ( ) Block{{ Stm List{Normal Stm{do Block{{ Normal Stm{Value{x} ;} }} while ( Value{y} )} "
       "Stm List{Normal Stm{;} Stm List{}}} }}}"},
      // An "else" belongs to the nearest open "if".
      {"m(){ if (a) if (b) x; else y; }",
       "Func Decl{Func ID{m} ( ) Block{{ Stm List{Stm{if ( Value{a} ) Block{{ Stm{if ( Value{b} ) "
       "Normal Stm{Value{x} ;} else Normal Stm{Value{y} ;}} }}} Stm List{}} }}}"},
      {"m(){ if (a) double x; }",
       "Func Decl{Func ID{m} ( ) Block{{ Stm List{Stm{if ( Value{a} ) Block{{ Var Decl{Type{double} "
       "Var{x Array{}} Var List{} ;} }}} Stm List{}} }}}"},
      {"m(){ while (a) { x; y; } if (b) ; else {} { } {x;} }",
       "Func Decl{Func ID{m} ( ) Block{{ Stm List{Stm{while ( Value{a} ) Block{{ Stm List{Normal Stm{Value{x} ;} "
       "Stm List{Normal Stm{Value{y} ;} Stm List{}}} }}} Stm List{Stm{if ( Value{b} ) Block{{ ; }} else "
       "Block{{ ; }}} Stm List{Normal Stm{;} Stm List{Normal Stm{Block{{ Stm List{Normal Stm{Value{x} ;} "
       "Stm List{}} }}} Stm List{}}}}} }}}"},
      {"m(){ while (a) if (b) x; else while (c) y; }",
       "Func Decl{Func ID{m} ( ) Block{{ Stm List{Stm{while ( Value{a} ) Block{{ Stm{if ( Value{b} ) "
       "Normal Stm{Value{x} ;} else Block{{ Stm{while ( Value{c} ) Block{{ Normal Stm{Value{y} ;} }}} }}} }}} "
       "Stm List{}} }}}"},
      {"m(){ x = \"a\\\"b\" + L\"c\" + 'q' + 0.12345678901234567 + 2.0 + 1e300; }",
       "Func Decl{Func ID{m} ( ) Block{{ Stm List{Normal Stm{Op Assign{Value{x} = Op Add{Op Add{Op Add{Op Add{"
       "Op Add{Value{\"a\\\"b\"} + Value{L\"c\"}} + Value{0}} + Value{0.123456789012346}} + Value{2}} + "
       "Value{1E300}}} ;} Stm List{}} }}}"},
  };
  // The text is streamed into the message because the table has no case names; EXPECT lets the
  // remaining cases run after a mismatch.
  for (const ShapeCase& c : cases) EXPECT_EQ(First(c.text), c.tree) << "text: " << c.text;
}

// Top-level items form the same kind of chain as statements: a Decls holds an item and the next
// Decls, and the last is empty. A text without items, or with comments alone, is therefore a valid
// program with a childless root.
TEST(FrontParser, ProgramSequenceAndRoot) {
  EXPECT_EQ(Parse(""), "Decls{}");
  EXPECT_EQ(Parse("// only a comment\n/* and a block */"), "Decls{}");
  EXPECT_EQ(Parse("double a; m(){} point p;"),
            "Decls{Var Decl{Type{double} Var{a Array{}} Var List{} ;} Decls{Func Decl{Func ID{m} ( ) "
            "Block{{ Stm List{} }}} Decls{Var Decl{Type{point} Var{p Array{}} Var List{} ;} Decls{}}}}");
  // Starts as true so that the check below proves the parse clears it, not just that it leaves it
  // alone.
  bool error = true;
  auto root = ParseMacroText(AnsiString(""), error, false);
  EXPECT_FALSE(error);
  EXPECT_EQ(root->id, SYM_DECLS);
  EXPECT_EQ(root->Name(), "Decls");
  EXPECT_EQ(root->Parent(), nullptr);
  EXPECT_EQ(root->terminal, 0);
  // The root is made before any text is read, so its line is 0, while the nested Decls carry lines
  // of the text.
  EXPECT_EQ(root->line, 0);
  EXPECT_STREQ(ParseErrorMessage(), "");
  // The position getters work after a parse without error too: the line counts from 1, and the
  // column is the number of characters read on that line, 0 for an empty text.
  EXPECT_EQ(ParseErrorLine(), 1);
  EXPECT_EQ(ParseErrorColumn(), 0);
}

// A dump prints a terminal's text and not its id, so the "%=" case in TreeShapes would pass with a
// wrong id. This test looks at the id itself.
TEST(FrontParser, RemainderAssignmentHasItsOwnId) {
  bool error = false;
  auto root = ParseMacroText(AnsiString("m(){ x %= 3; }"), error, true);
  ASSERT_FALSE(error);
  // Func Decl, Block, Stm List, Normal Stm, Op Assign, operator
  const Symbol* block = Symbol::GetChild(Symbol::GetChild(root.get(), 0), 3);
  // Child 1 of the Block is its Stm List, since child 0 is the brace. The Block in turn is child 3
  // of the Func Decl only because m has no parameters; a Param node would move it to 4.
  const Symbol* assign = Symbol::GetChild(
      Symbol::GetChild(Symbol::GetChild(block, 1), 0), 0);
  // GetChild gives null for a missing child and accepts a null parent, so a wrong shape anywhere
  // on the path ends here and not in a null dereference below.
  ASSERT_NE(assign, nullptr);
  EXPECT_EQ(assign->id, SYM_OP_ASSIGN);
  const Symbol* op = Symbol::GetChild(assign, 1);
  EXPECT_EQ(op->id, SYM_PERCENTEQ);
  EXPECT_NE(op->id, SYM_PLUSEQ);
  EXPECT_STREQ(op->Text(), "%=");
  EXPECT_EQ(op->Name(), "%=");
}

// A pair for Parse(), which returns the error line in place of a dump when the parse fails. For a
// text that is accepted after all, the error field holds the whole dump from Decls on.
struct ErrorCase {
  const char* text;
  const char* error;  // "ERROR message line column"
};

// Each rejected text shows a limit of the grammar as well as a position: no "void", no prefix
// "++", no array parameters, no member access, no "break", no joining of adjacent strings.
TEST(FrontParser, RejectedPrograms) {
  // The column is that of the last character of the token that was refused, counted from 1. In
  // "void main() {}" the parser stops at "main", which ends in column 9. At the end of the text
  // nothing has been read on the last line, which gives "3 0" for the body that is never closed.
  // After a string over several lines the column counts from the string's last line break. An
  // unclosed comment is reported at its opening, not at the end of the text.
  const ErrorCase cases[] = {
      {"main() { y = ;", "ERROR syntax error 1 14"},
      {"main()\r\n{ y = ;", "ERROR syntax error 2 7"},
      {"void main() {}", "ERROR syntax error 1 9"},
      {"x = 1;", "ERROR syntax error 1 3"},
      {"m(){ if (a) double x; else y; }", "ERROR syntax error 1 26"},
      {"m(){ ++a; }", "ERROR syntax error 1 7"},
      {"m(){ f()(); }", "ERROR syntax error 1 9"},
      {"m(){ x = \"a\" \"b\"; }", "ERROR syntax error 1 16"},
      {"f(double a[2]) {}", "ERROR syntax error 1 11"},
      {"m(){ a ? b : c; }", "ERROR syntax error 1 8"},
      {"m(){ a.b; }", "ERROR syntax error 1 7"},
      {"m(){ a & b; }", "ERROR syntax error 1 8"},
      {"m(){ a << b; }", "ERROR syntax error 1 9"},
      {"m(){ break; }", "ERROR syntax error 1 10"},
      {"struct s;", "ERROR syntax error 1 6"},
      {"m(){ x = 1 }", "ERROR syntax error 1 12"},
      {"m() {\n  x = 1;\n", "ERROR syntax error 3 0"},
      {"m(){ /* unclosed", "ERROR syntax error 1 7"},
      // An unclosed character constant: its quote is skipped, "a" is an identifier.
      {"m(){ x = 'a; }",
       "Decls{Func Decl{Func ID{m} ( ) Block{{ Stm List{Normal Stm{Op Assign{Value{x} = Value{a}} ;} "
       "Stm List{}} }}} Decls{}}"},
      {"m(){ f(x,); }", "ERROR syntax error 1 10"},
      // An error after a string over several lines is on its own line.
      {"m(){ s = \"one\ntwo\nthree\";\n x = ; }", "ERROR syntax error 4 6"},
      {"m(){ s = \"a\nb\" + ; }", "ERROR syntax error 2 6"},
      // A quote that begins no complete string is an error where it stands, also when the name
      // after it is declared, and when a backslash breaks the string at the end of its line.
      {"m(){ s = \"open;\n}\n", "ERROR syntax error, unterminated string 1 10"},
      {"double open;\nm(){\n  string s;\n  s = \"open;\n  f(s);\n}\n",
       "ERROR syntax error, unterminated string 4 7"},
      {"m(){ s = \"a\\\nb\"; }", "ERROR syntax error, unterminated string 1 10"},
      {"m(){ for (a) x; }", "ERROR syntax error 1 12"},
      {"double;", "ERROR syntax error 1 7"},
  };
  for (const ErrorCase& c : cases) EXPECT_EQ(Parse(c.text), c.error) << "text: " << c.text;
}

// A syntax error does not throw away the tree: the caller still gets a root with the items
// completed before the error. Here a and m stay, n is dropped because its body fails, and k is
// never reached.
TEST(FrontParser, ErrorKeepsCompletedItems) {
  // Both builders must keep the same part of the program, so the whole check runs once for each.
  for (bool workStack : {true, false}) {
    bool error = false;
    auto root = ParseMacroText(AnsiString("double a;\nm() { x = 1; }\nn() { y = ; }\nk() {}"),
                               error, workStack);
    EXPECT_TRUE(error);
    EXPECT_TRUE(ParseErrorFlag());
    EXPECT_STREQ(ParseErrorMessage(), "syntax error");
    EXPECT_EQ(ParseErrorLine(), 3);
    // In "n() { y = ; }" the refused ";" is the eleventh character.
    EXPECT_EQ(ParseErrorColumn(), 11);
    // A fatal check, because the lines below read through the children without testing them for
    // null.
    ASSERT_EQ(Symbol::ChildCount(root.get()), 2);
    EXPECT_EQ(Symbol::GetChild(root.get(), 0)->id, SYM_VAR_DECL);
    const Symbol* next = Symbol::GetChild(root.get(), 1);
    ASSERT_EQ(Symbol::ChildCount(next), 2);
    EXPECT_EQ(Symbol::GetChild(next, 0)->id, SYM_FUNC_DECL);
    // The chain still ends in an empty Decls after an error, so code that walks the items needs no
    // special case for a failed parse.
    EXPECT_EQ(Symbol::ChildCount(Symbol::GetChild(next, 1)), 0);
  }
}

// The 9000 letters are more than the lexer takes in one token. This must come back through the
// usual error state, with its own message and the line of the token, and must leave the caller a
// usable tree.
TEST(FrontParser, OverlongLexemeIsAParseError) {
  bool error = false;
  auto root = ParseMacroText(
      AnsiString("double a;\nm() { x = \"" + std::string(9000, 'a') + "\"; }"), error, true);
  EXPECT_TRUE(error);
  EXPECT_STREQ(ParseErrorMessage(), "token too large, exceeds YYLMAX");
  EXPECT_EQ(ParseErrorLine(), 2);
  EXPECT_EQ(Symbol::ChildCount(root.get()), 2);  // the declaration before it is kept
}

// The error flag, message and position are read through free functions and so outlive a parse. The
// failed parse comes first on purpose: whatever the second one fails to reset would show up as its
// own result.
TEST(FrontParser, ConsecutiveParsesStartAfresh) {
  EXPECT_EQ(Parse("m(){ x = ; }\n\n"), "ERROR syntax error 1 10");
  bool error = true;
  auto root = ParseMacroText(AnsiString("k(){}"), error, true);
  EXPECT_FALSE(error);
  EXPECT_FALSE(ParseErrorFlag());
  EXPECT_STREQ(ParseErrorMessage(), "");
  EXPECT_EQ(ParseErrorLine(), 1);
  // All five characters of "k(){}" have been read; the 10 of the parse before it must be gone.
  EXPECT_EQ(ParseErrorColumn(), 5);
  EXPECT_EQ(Dump(root.get()), "Decls{Func Decl{Func ID{k} ( ) Block{{ Stm List{} }}} Decls{}}");
}

TEST(FrontParser, TextEndsAtNul) {
  // The length is given because a std::string made from the bare literal would stop at the NUL and
  // the test would check nothing. It is 5 for the program, 1 for the NUL, 19 for the words after
  // it and 1 for the literal's own terminator.
  EXPECT_EQ(Parse(std::string("m(){}\0 this is no program", 26)),
            "Decls{Func Decl{Func ID{m} ( ) Block{{ Stm List{} }}} Decls{}}");
}

// The third argument of Parse adds "@line" to the nodes. A node's line is not simply where its
// text begins, and code that reports positions from the tree depends on the rules pinned here.
TEST(FrontParser, NodeLines) {
  const char* text =
      "double g = 2;\n"
      "main()\n"
      "{\n"
      "  g = g +\n"
      "    1;\n"
      "}\n";
  EXPECT_EQ(Parse(text, true, true),
            "Decls@0{Var Decl@1{Type@1{double@1} Var@1{g@1 Array@1{} =@1 Value@1{2@1}} Var List@1{} ;@1} "
            "Decls@1{Func Decl@6{Func ID@6{main@2} (@2 )@2 Block@6{{@6 Stm List@6{Normal Stm@5{"
            "Op Assign@5{Value@4{g@4} =@5 Op Add@5{Value@4{g@4} +@5 Value@5{1@5}}} ;@5} Stm List@6{}} }@6}} "
            "Decls@6{}}}");
  // Newlines inside literals count for the lines of the nodes that follow them.
  EXPECT_EQ(Parse("m(){ x = \"a\nb\"; y = 1; }", true, true),
            "Decls@0{Func Decl@2{Func ID@2{m@1} (@1 )@1 Block@2{{@2 Stm List@2{Normal Stm@2{Op Assign@2{"
            "Value@1{x@1} =@2 Value@2{\"a\nb\"@2}} ;@2} Stm List@2{Normal Stm@2{Op Assign@2{Value@2{y@2} =@2 "
            "Value@2{1@2}} ;@2} Stm List@2{}}} }@2}} Decls@2{}}");
  // The links of a statement list take the line where the list ends, not their statement's.
  EXPECT_EQ(Parse("m(){\n a;\n b;\n}\n", true, true),
            "Decls@0{Func Decl@4{Func ID@4{m@1} (@1 )@1 Block@4{{@4 Stm List@4{Normal Stm@2{Value@2{a@2} ;@2} "
            "Stm List@4{Normal Stm@3{Value@3{b@3} ;@3} Stm List@4{}}} }@4}} Decls@4{}}");
}

}  // namespace
