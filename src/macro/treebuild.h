// Tree building: turns the parse nodes of a program into Symbols under a parent.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "macro/parsenode.h"
#include "macro/symbol.h"

// The text of a constant in the tree: FloatToStrGeneral(v, 15), in out or a text of its own.
std::string_view MacroConstantText(double v, NumberBuffer& out);

// One pending piece of work of the tree builder: build a parse node by a rule under a parent
// Symbol, append a terminal, or open a nonterminal and build a node inside it.
struct Token {
  enum Op : unsigned char { BUILD, TERMINAL, OPEN };
  Op op = BUILD;
  int rule = 61;                     // 61 by kind, 62-66 context rules, above: inner steps
  const ParseNode* node = nullptr;
  Symbol* parent = nullptr;
  int id = 0;                        // TERMINAL, OPEN: grammar-symbol id
  int line = 0;                      // line of the Symbols this record makes
  const char* text = nullptr;        // TERMINAL: fixed token text
  const ParseNode* done = nullptr;   // BUILD: a statement whose tree is complete when this runs
};

// A function body left to be read later: the empty statement list standing for it in its Block,
// and the number of its span.
struct LazyStub {
  Symbol* stub;
  int span;
};

// Builds the tree of the top-level list starting at head under parent, keeping all pending
// work on a heap stack: the machine stack does not grow with the depth of the tree.
class Tokenizer {
 public:
  // Given the arena of the parse nodes, gives its blocks back as soon as the statements in
  // them are built (the parser makes nodes in text order, and they are built in that order).
  // The bodies of an outline (PN_LAZY_BODY) are noted in stubs.
  Tokenizer(const ParseNode* head, Symbol* parent, NodeArena* parseNodes = nullptr,
            std::vector<LazyStub>* stubs = nullptr);
  ~Tokenizer();
  Tokenizer(const Tokenizer&) = delete;
  Tokenizer& operator=(const Tokenizer&) = delete;

 private:
  std::vector<Token> stack_;
};

// Builds a statement of a list (a Statement node, kind 46) wrapped under the list's Stm List,
// in the arena given; its list link is left to the caller.
void BuildStatementItem(const ParseNode* statement, Symbol* list, NodeArena& arena);

// Parses a program text (up to its first NUL) in outline: checked as a whole, with function
// bodies left out (each Block holds an empty Stm List noted in stubs, to be read from its span
// when the function runs). The parse-error state is that of ParseMacroText.
std::unique_ptr<Symbol> ParseMacroOutline(std::string_view text, std::vector<BodySpan>& spans,
                                          std::vector<LazyStub>& stubs);

// The recursive builder; builds the same tree. Past a fixed call depth it hands the rest of
// a subtree to the work-stack loop, so deep input cannot exhaust the machine stack.
void BuildSymbolTree(const ParseNode* node, Symbol* parent);
