// Scanner of the macro language: cuts a program text into tokens and keeps the line, column
// and node-line counters. Each MacroLexer is independent of every other.
#pragma once

#include <stdexcept>
#include <string>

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
};

// The fatal scanner error of a lexeme of 8192 characters or more.
class MacroScanError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Counters and token value shared by the scanner's actions.
struct MacroLexState {
  int line = 1;       // newlines outside string literals and character constants
  int column = 0;
  int nodeLine = 1;   // every newline consumed so far
  double number = 0;  // value of a NUMBER
  std::string text;   // lexeme of an IDENTIFIER or STRING_LITERAL
};

class MacroLexer {
 public:
  // Scans a copy of the text up to its first NUL character.
  explicit MacroLexer(const AnsiString& text);
  ~MacroLexer();
  MacroLexer(const MacroLexer&) = delete;
  MacroLexer& operator=(const MacroLexer&) = delete;

  // Code of the next token, 0 at the end of the text. Throws MacroScanError with
  // "token too large, exceeds YYLMAX" for an over-long lexeme; the lexer is then spent.
  int Next();

  double Number() const { return state_.number; }
  const std::string& Text() const { return state_.text; }
  int Line() const { return state_.line; }
  int Column() const { return state_.column; }
  int NodeLine() const { return state_.nodeLine; }

 private:
  MacroLexState state_;
  void* scanner_ = nullptr;
  bool spent_ = false;
};
