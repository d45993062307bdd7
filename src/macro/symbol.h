// Syntax tree of a macro program: Symbol nodes carrying grammar-symbol ids, the parse
// driver that builds a tree from a program text, the parse-error state and the tree queries.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/ansistring.h"

// Grammar-symbol ids. 0-52 terminals, 53-80 nonterminals; the ids of the eight type keywords
// and SYM_VARIANT are also the type codes of macro values.
enum GrammarSymbolId : int {
  SYM_EOF = 0,
  SYM_ERROR = 1,
  SYM_WHITESPACE = 2,
  SYM_COMMENT_END = 3,
  SYM_COMMENT_LINE = 4,
  SYM_COMMENT_START = 5,
  SYM_MINUS = 6,            // "-"
  SYM_MINUSMINUS = 7,       // "--"
  SYM_EXCLAM = 8,           // "!"
  SYM_EXCLAMEQ = 9,         // "!="
  SYM_PERCENT = 10,         // "%"
  SYM_AMPAMP = 11,          // "&&"
  SYM_LPAREN = 12,          // "("
  SYM_RPAREN = 13,          // ")"
  SYM_TIMES = 14,           // "*"
  SYM_TIMESEQ = 15,         // "*="
  SYM_COMMA = 16,           // ","
  SYM_DIV = 17,             // "/"
  SYM_DIVEQ = 18,           // "/="
  SYM_SEMI = 19,            // ";"
  SYM_LBRACKET = 20,        // "["
  SYM_RBRACKET = 21,        // "]"
  SYM_LBRACE = 22,          // "{"
  SYM_PIPEPIPE = 23,        // "||"
  SYM_RBRACE = 24,          // "}"
  SYM_PLUS = 25,            // "+"
  SYM_PLUSPLUS = 26,        // "++"
  SYM_PLUSEQ = 27,          // "+="
  SYM_LT = 28,              // "<"
  SYM_LTEQ = 29,            // "<="
  SYM_EQ = 30,              // "="
  SYM_MINUSEQ = 31,         // "-="
  SYM_EQEQ = 32,            // "=="
  SYM_GT = 33,              // ">"
  SYM_GTEQ = 34,            // ">="
  SYM_COLORTYPE = 35,
  SYM_DECLITERAL = 36,
  SYM_DO = 37,
  SYM_DOUBLE = 38,
  SYM_ELSE = 39,
  SYM_FLOATLITERAL = 40,
  SYM_FOR = 41,
  SYM_ID = 42,
  SYM_IF = 43,
  SYM_LINETYPE = 44,
  SYM_OBJECT = 45,
  SYM_PATTERNTYPE = 46,
  SYM_POINT = 47,
  SYM_RETURN = 48,
  SYM_SELECTION = 49,
  SYM_STRING = 50,
  SYM_STRINGLITERAL = 51,
  SYM_WHILE = 52,
  SYM_ARG = 53,
  SYM_ARRAY = 54,
  SYM_BLOCK = 55,
  SYM_DECL = 56,
  SYM_DECLS = 57,
  SYM_EXPR = 58,
  SYM_FUNC_DECL = 59,
  SYM_FUNC_ID = 60,
  SYM_NORMAL_STM = 61,
  SYM_OP_ADD = 62,
  SYM_OP_AND = 63,
  SYM_OP_ARRAY = 64,
  SYM_OP_ASSIGN = 65,
  SYM_OP_COMPARE = 66,
  SYM_OP_EQUATE = 67,
  SYM_OP_MULT = 68,
  SYM_OP_OR = 69,
  SYM_OP_UNARY = 70,
  SYM_PARAM = 71,           // one parameter (type and name)
  SYM_PARAM_LIST = 72,      // parameter list; its name is also "Param"
  SYM_STM = 73,
  SYM_STM_LIST = 74,
  SYM_THEN_STM = 75,
  SYM_TYPE = 76,
  SYM_VALUE = 77,
  SYM_VAR = 78,
  SYM_VAR_DECL = 79,
  SYM_VAR_LIST = 80,
  SYM_NONE = 81,            // no symbol ("Unknown")
  SYM_VARIANT = 82,         // type code of an untyped macro value
  SYM_PERCENTEQ = 83,       // "%=": the remainder assignment has an id of its own
};

// Name of a grammar-symbol id; "Unknown" for 81 and ids out of range.
AnsiString GrammarSymbolName(int id);

class NodeArena;

// A node of the syntax tree. The nodes of a tree live in an arena that its root owns: deleting
// the root frees the whole tree at once. A terminal has a text and no children; the children of
// a nonterminal form a ring: it points at its last child, and each child at the next one (the
// last child back at the first). Whether a node is a terminal is fixed when it is made.
class Symbol {
 public:
  // A node outside any tree (it gets an arena of its own when a child is added).
  explicit Symbol(int terminal = 0) : terminal(terminal ? 1 : 0) {
    if (terminal)
      text_ = "";
    else
      last_ = nullptr;
  }
  ~Symbol();
  Symbol(const Symbol&) = delete;
  Symbol& operator=(const Symbol&) = delete;

  // Makes a Symbol (terminal when text is not empty) and appends it as parent's last child;
  // none when parent is a terminal. Finds the arena through the parents (linear in the depth):
  // builders of deep trees use the overload below.
  static Symbol* AddChild(Symbol* parent, int id, const AnsiString& text, int line, int column);
  // The same in the tree's arena, known to the caller; a static text is kept, not copied.
  static Symbol* AddChild(NodeArena& arena, Symbol* parent, int id, const char* text, int line,
                          bool staticText);
  // The arena of the tree the node belongs to (made for a node outside any tree).
  static NodeArena& ArenaOf(Symbol* s);
  // A nonterminal without parent in the arena given (to be put into a tree by ReplaceChild).
  static Symbol* NewNode(NodeArena& arena, int id, int line);
  // Puts a node without siblings (made under any parent, in any arena that outlives its use)
  // in the place of the child old of parent; old is left out of the tree.
  static void ReplaceChild(Symbol* parent, Symbol* old, Symbol* replacement);

  // Number of children of a nonterminal, 0 for a terminal or none.
  static int ChildCount(const Symbol* s);
  // Child at a 0-based index of a nonterminal; none for a terminal or an index out of range.
  static Symbol* GetChild(const Symbol* s, int index);

  Symbol* Parent() const {
    return (link_ & kArenaTag) ? nullptr : reinterpret_cast<Symbol*>(link_ & kAddressMask);
  }
  // Children in order: FirstChild, then NextSibling until none.
  Symbol* FirstChild() const { return HasChildren() ? last_->Next() : nullptr; }
  Symbol* NextSibling() const {
    Symbol* p = Parent();
    return p && p->last_ != this ? Next() : nullptr;
  }
  bool HasChildren() const { return !terminal && last_ != nullptr; }
  // Grammar-symbol name of the id.
  AnsiString Name() const;
  // Token text; "" for a nonterminal.
  const char* Text() const { return terminal ? text_ : ""; }

  // Number + 1 of the interpreter's record of this node in the program that owns the tree;
  // 0 for none. Kept in the unused top bits of the two links: a node takes 32 bytes.
  std::uint32_t Note() const {
    return static_cast<std::uint32_t>((link_ >> kAddressBits) << 16 | next_ >> kAddressBits);
  }
  void SetNote(std::uint32_t note) {
    link_ = (link_ & kAddressMask) | std::uintptr_t{note >> 16} << kAddressBits;
    next_ = (next_ & kAddressMask) | std::uintptr_t{note & 0xffffu} << kAddressBits;
  }

  std::int32_t line = 0;
  std::uint16_t column = 0;
  std::uint8_t id = 0;
  std::uint8_t terminal = 0;

 private:
  static constexpr std::uintptr_t kArenaTag = 1;
  // User-space addresses fit in 48 bits; the 16 above them hold half of the note each.
  static constexpr int kAddressBits = 48;
  static constexpr std::uintptr_t kAddressMask = (std::uintptr_t{1} << kAddressBits) - 1;
  static_assert(sizeof(std::uintptr_t) == 8, "the note is kept in the top bits of 64-bit links");
  Symbol* Next() const { return reinterpret_cast<Symbol*>(next_ & kAddressMask); }
  void SetNext(Symbol* s) { next_ = (next_ & ~kAddressMask) | reinterpret_cast<std::uintptr_t>(s); }
  NodeArena* OwnArena() const {
    return (link_ & kArenaTag) ? reinterpret_cast<NodeArena*>(link_ & kAddressMask & ~kArenaTag) : nullptr;
  }

  // The parent, or for a root the arena it owns, tagged with kArenaTag.
  std::uintptr_t link_ = 0;
  union {
    Symbol* last_;      // nonterminal: last child
    const char* text_;  // terminal: token text
  };
  std::uintptr_t next_ = 0;  // next sibling; the last child links back to the first

  friend std::unique_ptr<Symbol> NewRootSymbol(int id, const AnsiString& text, int line, int column);
};

// Appends the children of s to a work stack so that the first child is on top.
template <class Ptr>
void PushChildrenReversed(const Symbol* s, std::vector<Ptr>& work) {
  const std::size_t at = work.size();
  for (Symbol* c = s->FirstChild(); c; c = c->NextSibling()) work.push_back(c);
  std::reverse(work.begin() + static_cast<std::ptrdiff_t>(at), work.end());
}

// A Symbol without a parent; the caller owns it.
std::unique_ptr<Symbol> NewRootSymbol(int id, const AnsiString& text, int line, int column);

// Token text of a terminal, empty for a nonterminal or none.
AnsiString GetSymbolText(const Symbol* s);
// Source text of a subtree rebuilt from its terminals (the text run-time errors quote).
AnsiString SymbolToSource(const Symbol* s);
// The same text cut after about maxLength characters, then " ..." when anything was left out.
AnsiString SymbolToSource(const Symbol* s, std::size_t maxLength);

// Parses a program text (up to its first NUL) into a tree under a root "Decls" (57). The root
// holds the top-level items completed before a syntax error, if any. The tree is built with
// an explicit work stack when useWorkStack is true, else by the recursive builder.
std::unique_ptr<Symbol> ParseMacroText(const AnsiString& text, bool& error, bool useWorkStack);
std::unique_ptr<Symbol> ParseMacroText(const AnsiString& text, bool useWorkStack);

// Parse-error state of the last parse on this thread.
void ReportParseError(const AnsiString& message);
bool ParseErrorFlag();
const char* ParseErrorMessage();  // "" when none
int ParseErrorLine();             // 1-based
int ParseErrorColumn();
