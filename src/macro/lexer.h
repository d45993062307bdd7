// Scanner of the macro language: cuts a program text into tokens and keeps the line, column
// and node-line counters. Each MacroLexer is independent of every other.
#pragma once

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include <algorithm>

#include "foundation/ansistring.h"

// Token codes other than single characters (a single-character token has its own code).
enum MacroTokenCode : int {
  TOKEN_END = 0,
  TOKEN_NUMBER = 258,
  TOKEN_IDENTIFIER = 259,
  TOKEN_STRING_LITERAL = 260,
  TOKEN_PTR_OP = 261,       // ->
  TOKEN_INC_OP = 262,       // ++
  TOKEN_DEC_OP = 263,       // --
  TOKEN_LEFT_OP = 264,      // <<
  TOKEN_RIGHT_OP = 265,     // >>
  TOKEN_LE_OP = 266,        // <=
  TOKEN_GE_OP = 267,        // >=
  TOKEN_EQ_OP = 268,        // ==
  TOKEN_NE_OP = 269,        // !=
  TOKEN_AND_OP = 270,       // &&
  TOKEN_OR_OP = 271,        // ||
  TOKEN_MUL_ASSIGN = 272,   // *=
  TOKEN_DIV_ASSIGN = 273,   // /=
  TOKEN_MOD_ASSIGN = 274,   // %=
  TOKEN_ADD_ASSIGN = 275,   // +=
  TOKEN_SUB_ASSIGN = 276,   // -=
  TOKEN_LEFT_ASSIGN = 277,  // <<=
  TOKEN_RIGHT_ASSIGN = 278, // >>=
  TOKEN_AND_ASSIGN = 279,   // &=
  TOKEN_XOR_ASSIGN = 280,   // ^=
  TOKEN_OR_ASSIGN = 281,    // |=
  TOKEN_TYPE_NAME = 282,    // reserved, never produced
  TOKEN_OBJECT = 283,
  TOKEN_SELECTION = 284,
  TOKEN_POINT = 285,
  TOKEN_STRING = 286,
  TOKEN_COLORTYPE = 287,
  TOKEN_LINETYPE = 288,
  TOKEN_PATTERNTYPE = 289,
  TOKEN_DOUBLE = 290,
  TOKEN_STRUCT = 291,
  TOKEN_UNION = 292,
  TOKEN_ELLIPSIS = 293,     // ...
  TOKEN_CASE = 294,
  TOKEN_DEFAULT = 295,
  TOKEN_IF = 296,
  TOKEN_ELSE = 297,
  TOKEN_SWITCH = 298,
  TOKEN_WHILE = 299,
  TOKEN_DO = 300,
  TOKEN_FOR = 301,
  TOKEN_GOTO = 302,
  TOKEN_CONTINUE = 303,
  TOKEN_BREAK = 304,
  TOKEN_RETURN = 305,
  TOKEN_SIMPLE_STATEMENT = 307,  // never scanned: a simple statement read without the parser
  TOKEN_UNCLOSED_STRING = 308,   // a double quote that begins no complete string literal
};

// The fatal scanner error of a lexeme of 8192 characters or more.
class MacroScanError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The three position counters of the scanner.
struct MacroLexCounters {
  int line = 1;       // every newline consumed so far
  int column = 0;     // after the last lexeme on the line (skipped characters do not count)
  int nodeLine = 1;   // every newline consumed so far
};

// Counters, input and token value shared by the scanner's actions.
struct MacroLexState : MacroLexCounters {
  std::string text;   // lexeme of an IDENTIFIER, STRING_LITERAL or NUMBER
  const char* in = nullptr;  // the text not read yet
  const char* end = nullptr;
  std::size_t offset = 0;        // characters matched so far
  std::size_t tokenOffset = 0;   // where the last match began
  MacroLexCounters tokenStart;   // the counters before the last match

  std::size_t Read(char* buffer, std::size_t max) {
    const std::size_t n = std::min(max, static_cast<std::size_t>(end - in));
    if (n) std::memcpy(buffer, in, n);
    in += n;
    return n;
  }
  // Called before every rule's action with the length of its match.
  void Match(std::size_t length) {
    tokenOffset = offset;
    offset += length;
    tokenStart = *this;
  }
};

class MacroLexer {
 public:
  // Scans a copy of the text up to its first NUL character.
  explicit MacroLexer(const AnsiString& text);
  // Scans a part of a text in place (the text outlives the lexer), starting with the counters
  // given: the part as the scanner met it within the whole.
  MacroLexer(std::string_view part, const MacroLexCounters& start);
  ~MacroLexer();
  MacroLexer(const MacroLexer&) = delete;
  MacroLexer& operator=(const MacroLexer&) = delete;

  // Code of the next token, 0 at the end of the text. Throws MacroScanError with
  // "token too large, exceeds YYLMAX" for an over-long lexeme; the lexer is then spent.
  int Next();

  // The value of the NUMBER just read (read from its lexeme when asked for).
  double Number() const { return NumberOf(state_.text); }
  // The value of a NUMBER lexeme: its longest leading decimal number; 0 for a character
  // constant.
  static double NumberOf(const std::string& lexeme);
  const std::string& Text() const { return state_.text; }
  int Line() const { return state_.line; }
  int Column() const { return state_.column; }
  int NodeLine() const { return state_.nodeLine; }
  // Where the last token began and ended within the part scanned, and the counters before it.
  std::size_t TokenOffset() const { return state_.tokenOffset; }
  std::size_t TokenEnd() const { return state_.offset; }
  const MacroLexCounters& TokenStart() const { return state_.tokenStart; }

 private:
  void Begin(std::string_view part);
  std::string copy_;
  MacroLexState state_;
  void* scanner_ = nullptr;
  bool spent_ = false;
};
