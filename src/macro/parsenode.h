// Parse nodes: the parser's own tree, handed to the tree builder.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "macro/lexer.h"
#include "macro/nodearena.h"

// Most nodes have at most two children; the third and fourth of the others are kept aside.
// Leaves (constants, strings, identifiers) have no children and keep their value instead.
struct ParseNode {
  ParseNode* first = nullptr;
  ParseNode* second = nullptr;
  union {
    ParseNode** more = nullptr;  // third and fourth child; none when both are absent
    double number;               // kind 0
    const char* text;            // kinds 1 and 31, in the parse's arena
  };
  int line = 0;                  // node line counter when the node was made
  int kind = 0;                  // 0-60

  bool Leaf() const { return kind == 0 || kind == 1 || kind == 31 || kind == 61; }
  ParseNode* third() const { return !Leaf() && more ? more[0] : nullptr; }
  // The next top-level item for kinds 32 and 57.
  ParseNode* fourth() const { return !Leaf() && more ? more[1] : nullptr; }
  // The text of kinds 1 and 31; "" when none was set.
  const char* Text() const { return kind == 1 || kind == 31 ? (text ? text : "") : ""; }
};

// Parse node kinds.
enum ParseNodeKind : int {
  PN_CONSTANT = 0, PN_STRING = 1, PN_CALL = 2, PN_ID = 3, PN_ARRAY = 4, PN_NOT = 5,
  PN_NEG = 6, PN_POS = 7, PN_MUL = 8, PN_DIV = 9, PN_MOD = 10, PN_ADD = 11, PN_SUB = 12,
  PN_PRE_INC = 13, PN_POST_INC = 14, PN_PRE_DEC = 15, PN_POST_DEC = 16, PN_LT = 17,
  PN_GT = 18, PN_LE = 19, PN_GE = 20, PN_EQ = 21, PN_NE = 22, PN_AND = 23, PN_OR = 24,
  PN_ASSIGN = 25, PN_ADD_ASSIGN = 26, PN_SUB_ASSIGN = 27, PN_MUL_ASSIGN = 28,
  PN_DIV_ASSIGN = 29, PN_MOD_ASSIGN = 30, PN_IDENTIFIER = 31, PN_FUNCTION = 32,
  PN_PARAM_TYPE = 33, PN_PARAM = 34, PN_DOUBLE = 35, PN_VAR_DOUBLE = 36, PN_VAR_OBJECT = 37,
  PN_VAR_SELECTION = 38, PN_VAR_POINT = 39, PN_VAR_STRING = 40, PN_VAR_COLOR = 41,
  PN_VAR_LINE = 42, PN_VAR_PATTERN = 43, PN_NULL = 44, PN_RETURN = 45, PN_STATEMENT = 46,
  PN_VAR = 47, PN_VAR_LIST = 48, PN_RETURN_TYPE = 49, PN_OP_LIST = 50, PN_DO = 51, PN_IF = 52,
  PN_WHILE = 53, PN_FOR = 54, PN_STATEMENT_LIST = 55, PN_GLOBAL_FUNCTION = 56,
  PN_GLOBAL_VARIABLE = 57, PN_LOCAL_VARIABLE = 58, PN_EXPR_STATEMENT = 59, PN_PAREN = 60,
  PN_LAZY_BODY = 61,  // a function body read later: the number of its span in `number`
};

// Where a function body stands in the text: from its "{" to the end of its "}", the scanner's
// counters at the "{", and the line that the statements of its list take (the line where the
// parser completes the list).
struct BodySpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  MacroLexCounters start;
  int listLine = 0;
};

// Debug name of a kind; "Unknown" outside 0-58.
const char* ParseNodeKindName(int kind);

// A token read ahead of the parser, with what the parser's actions read of it.
struct TokenRecord {
  int code = 0;
  std::string text;          // lexeme of an IDENTIFIER, STRING_LITERAL or NUMBER
  std::size_t offset = 0;    // where it begins and ends in the scanned part
  std::size_t end = 0;
  MacroLexCounters start;    // the scanner's counters before it
  MacroLexCounters after;    // and after it
};

// The tokens read ahead, oldest first. Its room serves again once it has been emptied: a body
// read statement by statement allocates for its first statements only.
class TokenQueue {
 public:
  bool empty() const { return head_ == items_.size(); }
  std::size_t size() const { return items_.size() - head_; }
  TokenRecord& front() { return items_[head_]; }
  TokenRecord& back() { return items_.back(); }
  TokenRecord& operator[](std::size_t i) { return items_[head_ + i]; }
  void pop_front() { ++head_; }
  void swap(TokenQueue& other) noexcept {
    items_.swap(other.items_);
    std::swap(head_, other.head_);
  }
  void clear() {
    items_.clear();
    head_ = 0;
  }
  // A fresh record at the end; references to records last until the next emplace_back.
  TokenRecord& emplace_back() {
    if (empty()) clear();
    return items_.emplace_back();
  }

 private:
  std::vector<TokenRecord> items_;
  std::size_t head_ = 0;
};

// State of one parse: the scanner, the nodes made so far (all in an arena owned here, released
// together when the parse ends, also those of an unfinished construct) and the top-level list.
class MacroLexer;
class BodyParser;
struct ParseState {
  explicit ParseState(MacroLexer& lexer) : lexer(lexer) {}
  MacroLexer& lexer;
  NodeArena nodes;
  ParseNode* head = nullptr;
  ParseNode* last = nullptr;
  bool failed = false;
  std::string message;
  // An outline parse checks the whole text but makes no nodes inside function bodies: it notes
  // where each body stands instead, and each function's body becomes a PN_LAZY_BODY node.
  bool outline = false;
  int depth = 0;  // braces open, counted as the scanner reads them
  std::vector<BodySpan> spans;
  ParseNode scratch;  // what an outline parse makes inside bodies
  BodyParser* sink = nullptr;  // takes the statements of a body parse
  // Simple statements inside a function body are taken without the parser: "name(args);",
  // "target = name(args);" and "target = arg;", where a target is a name or an element
  // "name[index]" (the index a number or a name) and an argument a number, a negated number, a
  // text, a name or an element. An outline checks one as the empty statement it is equivalent
  // to; a body parse makes its nodes at once, or hands it to the parser as one token
  // (SIMPLE_STATEMENT) whose nodes are made when the parser takes it.
  bool shortcut = false;
  TokenQueue ahead;  // read ahead, for the parser before the scanner's next
  TokenQueue simple;  // the tokens of the simple statement handed to the parser as one
  TokenRecord held;               // the token handed over last from ahead
  const TokenRecord* current = nullptr;  // held, while the parser reads it
  int prev = 0;                   // the token handed over last
  int parens = 0;                 // parentheses open
  bool clean = false;             // a body parse: the parser holds no token of a statement
  MacroLexCounters lastAfter;     // the counters after the token handed over last

  // The next token for the parser.
  int NextToken();
  // What the actions read of the token handed over last.
  const std::string& TokenText() const { return current ? current->text : lexer.Text(); }
  int NodeLine() const { return current ? current->after.nodeLine : lexer.NodeLine(); }
  // Notes the braces of an outline parse.
  void Outline(int code);
  void EmitStatement(ParseNode* statement);

  ParseNode* Make(int kind, ParseNode* a = nullptr, ParseNode* b = nullptr,
                  ParseNode* c = nullptr, ParseNode* d = nullptr);
  ParseNode* MakeNumber();  // the NUMBER just read
  // Reads a simple statement from the scanner, the identifier that begins it read already, into
  // ahead; true when it is one.
  bool SimpleStatement();
  // The expression statement (PN_EXPR_STATEMENT) of the simple statement whose tokens are in
  // `tokens`, each node with the node line the grammar gives it.
  ParseNode* BuildSimpleStatement(TokenQueue& tokens);
  // The statement handed to the parser as SIMPLE_STATEMENT, built now.
  ParseNode* TakeSimple();
  void Record(TokenRecord& r, int code) const;
  // A body parse whose parser has completed every statement: reads the next token and, when it
  // begins a simple statement of the body's own list, takes that statement (true); otherwise
  // what was read waits in ahead for the parser.
  bool TakeSimpleStatement();
  ParseNode* MakeText(int kind, const std::string& text);
  void SetFourth(ParseNode* node, ParseNode* fourth);
  // Links a statement's node to the rest of its list; it takes the line a node made now has.
  ParseNode* LinkStatement(ParseNode* statement, ParseNode* rest);
  void LinkTopLevelItem(ParseNode* node);
  void Report(const char* msg);
};

// Runs the parser over the lexer's text: 0 for a program, 1 after a syntax error (or an
// over-long lexeme), 2 when the parser's stack is exhausted.
int ParseTokens(ParseState& state);

// Reads one function body of a text an outline parse has checked, a few statements at a time.
class BodyParser {
 public:
  // The text outlives the parser.
  BodyParser(std::string_view text, const BodySpan& span);
  ~BodyParser();
  BodyParser(const BodyParser&) = delete;
  BodyParser& operator=(const BodyParser&) = delete;

  // Hands the statements of the body's list to build, in order, until `limit` more were built
  // or the body ended (true then). A statement's parse nodes are given back once it is built.
  bool Read(std::size_t limit, const std::function<void(ParseNode*)>& build);
  // The parser's message when the body did not parse (it had been checked: only a lack of
  // memory can cause it).
  const std::string& Message() const { return state_.message; }
  bool Failed() const { return state_.failed || !state_.message.empty(); }

 private:
  friend struct ParseState;
  void Statement(ParseNode* statement);
  MacroLexer lexer_;
  ParseState state_;
  BodySpan span_;
  void* pstate_ = nullptr;
  bool done_ = false;
  std::size_t count_ = 0;
  const std::function<void(ParseNode*)>* build_ = nullptr;
};
