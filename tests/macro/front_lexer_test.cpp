// Scanner of the macro language: token codes and values, counters, the lexeme limit.
#include <charconv>
#include <string>

#include <gtest/gtest.h>

#include "macro/lexer.h"

namespace {

// Tokens as "code" or "code:value", blank-separated, up to the end (not included).
std::string Scan(const std::string& text) {
  MacroLexer lexer{AnsiString(text)};
  std::string out;
  for (int code; (code = lexer.Next()) != 0;) {
    if (!out.empty()) out += ' ';
    out += std::to_string(code);
    if (code == TOKEN_NUMBER) {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, lexer.Number());
      out += ':' + std::string(buf, r.ptr);
    } else if (code == TOKEN_IDENTIFIER || code == TOKEN_STRING_LITERAL) {
      out += ':' + lexer.Text();
    }
  }
  return out;
}

struct LexCase {
  const char* text;
  const char* tokens;
};

TEST(FrontLexer, TokenTable) {
  const LexCase cases[] = {
      {"", ""},
      {"a+++b", "259:a 262 43 259:b"},
      {"x--y", "259:x 263 259:y"},
      {"1.2.3", "258:1.2 258:0.3"},
      {"1e", "258:1 259:e"},
      {"1e+", "258:1 259:e 43"},
      {"'a'", "258:0"},
      {"L'\\n'", "258:0"},
      {"0777u", "258:777"},
      {"12UL 12.5e3f 5. 12.e1 .5 1E-5L", "258:12 258:12500 258:5 258:120 258:0.5 258:1e-05"},
      {"0x1F", "258:0 259:x1F"},
      {"L\"ab\" L \"c\"", "260:L\"ab\" 259:L 260:\"c\""},
      {"\"a\nb\"", "260:\"a\nb\""},
      // A quote that begins no complete string literal is a token of its own.
      {"\"a\\\nb\"", "308 259:a 259:b 308"},
      {"s = \"open;", "259:s 61 308 259:open 59"},
      {"L\"open", "259:L 308 259:open"},
      {"\"x\\\"y\"", "260:\"x\\\"y\""},
      {"/* a /* b */ c */", "259:c 42 47"},
      {"x // c\ny", "259:x 259:y"},
      {"x // c d", "259:x 47 47 259:c 259:d"},
      {"a<:1:>", "259:a 91 258:1 93"},
      {"a%>b <%", "259:a 125 259:b 123"},
      {"#include", "259:include"},
      {"ab\xe9" "cd", "259:ab 259:cd"},
      {"\"\xe9\"", "260:\"\xe9\""},
      {"'' x", "259:x"},
      {"doubles double do", "259:doubles 290 300"},
      {"object selection point string colortype linetype patterntype",
       "283 284 285 286 287 288 289"},
      {"struct union case default if else switch while for goto continue break return",
       "291 292 294 295 296 297 298 299 301 302 303 304 305"},
      {"-> ++ -- << >> <= >= == != && || *= /= %= += -= <<= >>= &= ^= |= ...",
       "261 262 263 264 265 266 267 268 269 270 271 272 273 274 275 276 277 278 279 280 281 293"},
      {"; { } , : = ( ) [ ] . & ! ~ - + * / % < > ^ | ?",
       "59 123 125 44 58 61 40 41 91 93 46 38 33 126 45 43 42 47 37 60 62 94 124 63"},
      {"$ @ ` \\ \x01\x7f\xff x", "259:x"},
      {"/* never closed", ""},
      {"1e999", "258:inf"},
  };
  for (const LexCase& c : cases) EXPECT_EQ(Scan(c.text), c.tokens) << "text: " << c.text;
}

TEST(FrontLexer, CountersFollowNewlinesBlanksAndComments) {
  // Line and column after each token; newlines inside literals count as any other, and the
  // column then counts from the last of them.
  MacroLexer lexer{AnsiString("ab  c\r\n/* x\ny */ \"s\nt\" d\n// end\n'\n' e \"u\nv\nw")};
  struct Expect {
    int code, line, column, nodeLine;
  };
  const Expect expected[] = {
      {TOKEN_IDENTIFIER, 1, 2, 1},      // ab
      {TOKEN_IDENTIFIER, 1, 5, 1},      // c
      {TOKEN_STRING_LITERAL, 4, 2, 4},  // "*/", a blank, then the literal across a newline
      {TOKEN_IDENTIFIER, 4, 4, 4},      // d
      {TOKEN_NUMBER, 7, 1, 7},          // the character constant across a newline
      {TOKEN_IDENTIFIER, 7, 3, 7},      // e
      {TOKEN_UNCLOSED_STRING, 7, 5, 7}, // a quote that no other closes
      {TOKEN_IDENTIFIER, 7, 6, 7},      // u
      {TOKEN_IDENTIFIER, 8, 1, 8},      // v
      {TOKEN_IDENTIFIER, 9, 1, 9},      // w
      {0, 9, 1, 9},
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(lexer.Next(), e.code);
    EXPECT_EQ(lexer.Line(), e.line);
    EXPECT_EQ(lexer.Column(), e.column);
    EXPECT_EQ(lexer.NodeLine(), e.nodeLine);
  }
}

TEST(FrontLexer, ScanningStopsAtNul) {
  EXPECT_EQ(Scan(std::string("a b\0c d", 7)), "259:a 259:b");
}

TEST(FrontLexer, LexemeLimit) {
  const std::string longest(8191, 'a');
  EXPECT_EQ(Scan(longest), "259:" + longest);
  EXPECT_EQ(Scan(longest + " "), "259:" + longest);
  EXPECT_EQ(Scan("\"" + std::string(8189, 'a') + "\""), "260:\"" + std::string(8189, 'a') + "\"");
  for (const std::string& text : {std::string(8192, 'a'), std::string(8192, 'a') + ";",
                                  "//" + std::string(8190, 'c') + "\n", "\"" + std::string(9000, 'a') + "\""}) {
    MacroLexer lexer{AnsiString(text)};
    EXPECT_THROW(lexer.Next(), MacroScanError) << text.size();
  }
  MacroLexer lexer{AnsiString("x " + std::string(8192, 'a'))};
  EXPECT_EQ(lexer.Next(), TOKEN_IDENTIFIER);
  try {
    lexer.Next();
    FAIL() << "no error for an over-long lexeme";
  } catch (const MacroScanError& e) {
    EXPECT_STREQ(e.what(), "token too large, exceeds YYLMAX");
  }
  EXPECT_EQ(lexer.Next(), 0);  // spent
}

// Lexers made one after another each scan their own text from its start, whatever the one
// before stopped in: a comment, the middle of a text read ahead, a grown lexeme, a fault.
TEST(FrontLexer, EachLexerStartsAfreshAfterTheOneBefore) {
  struct Before {
    std::string text;
    int tokens;  // read before it goes
  };
  const std::string many = "a " + std::string(40000, ';');
  const Before befores[] = {
      {"x /* open", 5},
      {many, 1},
      {"\"" + std::string(8000, 's') + "\" y", 1},
      {"a" + std::string(20000, ' ') + "b", 2},  // a blank run longer than the input buffer
      {std::string(9000, 'q'), 1},  // throws: the lexer is spent
      {"", 1},
  };
  const std::string text = "f(1.5, \"T\"); /* c */ g";
  const std::string tokens = "259:f 40 258:1.5 44 260:\"T\" 41 59 259:g";
  for (const Before& b : befores) {
    {
      MacroLexer before{AnsiString(b.text)};
      try {
        for (int i = 0; i < b.tokens && before.Next() != 0; ++i) {
        }
      } catch (const MacroScanError&) {
      }
    }
    EXPECT_EQ(Scan(text), tokens) << b.text.substr(0, 12);
    // A part of a text, with the counters it starts with.
    const std::string whole = "skip\n  " + text;
    MacroLexer part(std::string_view(whole).substr(7), MacroLexCounters{2, 2, 2});
    int code = part.Next();
    EXPECT_EQ(code, TOKEN_IDENTIFIER);
    EXPECT_EQ(part.Line(), 2);
    EXPECT_EQ(part.Column(), 3);
    while ((code = part.Next()) != 0) {
    }
    EXPECT_EQ(part.Text(), "g");
  }
}

}  // namespace
