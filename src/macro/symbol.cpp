#include "macro/symbol.h"

#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "macro/nodearena.h"

namespace {

const char* const kSymbolNames[] = {
    "EOF", "Error", "Whitespace", "Comment End", "Comment Line", "Comment Start",
    "-", "--", "!", "!=", "%", "&&", "(", ")", "*", "*=", ",", "/", "/=", ";", "[", "]", "{",
    "||", "}", "+", "++", "+=", "<", "<=", "=", "-=", "==", ">", ">=",
    "colortype", "DecLiteral", "do", "double", "else", "FloatLiteral", "for", "Id", "if",
    "linetype", "object", "patterntype", "point", "return", "selection", "string",
    "StringLiteral", "while",
    "Arg", "Array", "Block", "Decl", "Decls", "Expr", "Func Decl", "Func ID", "Normal Stm",
    "Op Add", "Op And", "Op Array", "Op Assign", "Op Compare", "Op Equate", "Op Mult", "Op Or",
    "Op Unary", "Param", "Param", "Stm", "Stm List", "Then Stm", "Type", "Value", "Var",
    "Var Decl", "Var List", "Unknown", "Variant", "%="};
static_assert(sizeof(kSymbolNames) / sizeof(kSymbolNames[0]) == SYM_PERCENTEQ + 1);

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

AnsiString GrammarSymbolName(int id) {
  if (id < 0 || id > SYM_PERCENTEQ) return AnsiString("Unknown");
  return AnsiString(kSymbolNames[id]);
}

Symbol::~Symbol() {
  delete OwnArena();
}

NodeArena& Symbol::ArenaOf(Symbol* s) {
  while (Symbol* p = s->Parent()) s = p;
  if (!s->OwnArena()) s->link_ = reinterpret_cast<std::uintptr_t>(new NodeArena) | kArenaTag;
  return *s->OwnArena();
}

Symbol* Symbol::AddChild(NodeArena& arena, Symbol* parent, int id, const char* text, int line,
                         bool staticText) {
  static_assert(sizeof(Symbol) <= 32, "the tree's size is mostly its nodes");
  if (parent->terminal) return nullptr;
  auto* s = new (arena.Allocate(sizeof(Symbol), alignof(Symbol))) Symbol(*text ? 1 : 0);
  if (reinterpret_cast<std::uintptr_t>(s) & ~kAddressMask) throw std::bad_alloc();  // no room for the note
  s->link_ = reinterpret_cast<std::uintptr_t>(parent);
  s->id = static_cast<std::uint8_t>(id);
  s->line = line;
  if (s->terminal) s->text_ = staticText ? text : arena.ShareText(text, std::strlen(text));
  if (parent->last_) {
    s->SetNext(parent->last_->Next());
    parent->last_->SetNext(s);
  } else {
    s->SetNext(s);
  }
  parent->last_ = s;
  return s;
}

Symbol* Symbol::AddChild(Symbol* parent, int id, const AnsiString& text, int line, int column) {
  Symbol* s = AddChild(ArenaOf(parent), parent, id, text.c_str(), line, false);
  if (s) s->column = static_cast<std::uint16_t>(column);
  return s;
}

Symbol* Symbol::NewNode(NodeArena& arena, int id, int line) {
  auto* s = new (arena.Allocate(sizeof(Symbol), alignof(Symbol))) Symbol(0);
  if (reinterpret_cast<std::uintptr_t>(s) & ~kAddressMask) throw std::bad_alloc();
  s->id = static_cast<std::uint8_t>(id);
  s->line = line;
  return s;
}

void Symbol::ReplaceChild(Symbol* parent, Symbol* old, Symbol* replacement) {
  Symbol* prev = parent->last_;
  while (prev->Next() != old) prev = prev->Next();
  Symbol* next = old->Next();
  replacement->link_ = (replacement->link_ & ~kAddressMask) | reinterpret_cast<std::uintptr_t>(parent);
  if (prev == old) {
    replacement->SetNext(replacement);  // the only child
  } else {
    replacement->SetNext(next);
    prev->SetNext(replacement);
  }
  if (parent->last_ == old) parent->last_ = replacement;
}

int Symbol::ChildCount(const Symbol* s) {
  if (!s || s->terminal) return 0;
  int n = 0;
  for (const Symbol* c = s->FirstChild(); c; c = c->NextSibling()) ++n;
  return n;
}

Symbol* Symbol::GetChild(const Symbol* s, int index) {
  if (!s || s->terminal || index < 0) return nullptr;
  Symbol* c = s->FirstChild();
  for (; c && index > 0; --index) c = c->NextSibling();
  return c;
}

AnsiString Symbol::Name() const { return GrammarSymbolName(id); }

std::unique_ptr<Symbol> NewRootSymbol(int id, const AnsiString& text, int line, int column) {
  auto s = std::make_unique<Symbol>(text.IsEmpty() ? 0 : 1);
  s->id = static_cast<std::uint8_t>(id);
  s->line = line;
  s->column = static_cast<std::uint16_t>(column);
  NodeArena& arena = Symbol::ArenaOf(s.get());
  if (!text.IsEmpty()) s->text_ = arena.CopyText(text.c_str(), text.str().size());
  return s;
}

AnsiString GetSymbolText(const Symbol* s) {
  if (!s || !s->terminal) return AnsiString();
  return AnsiString(s->Text());
}

// The joined text of the children with a blank between two adjacent words, then the node's own
// token text laid out by the indentation level. Built in one pass over the terminals in tree
// order: the blank rule between a child and the text before it within its parent reduces to
// comparing the last character written so far with the first character of the next token,
// since a child's text starts with the first token it writes.
AnsiString SymbolToSource(const Symbol* s) { return SymbolToSource(s, std::string::npos); }

AnsiString SymbolToSource(const Symbol* s, std::size_t maxLength) {
  std::string out;
  if (!s) return AnsiString();
  int level = 0;
  auto blanks = [&](int l) {
    if (l > 0) out.append(static_cast<std::size_t>(2 * l), ' ');
  };
  auto emit = [&](std::string_view t) {
    if (t.empty()) return;
    char first = t == "{" || t == "}" ? '\n' : t[0];
    if (!out.empty() && IsAsciiAlnum(out.back()) && IsAsciiAlnum(first)) out += ' ';
    if (t == ";") {
      out += ";\n";
      blanks(level);
    } else if (t == "{") {
      ++level;
      out += '\n';
      blanks(level);
      out += "{\n";
      blanks(level);
    } else if (t == "}") {
      out += '\n';
      blanks(level);
      out += "}\n";
      --level;
      blanks(level);
    } else {
      out += t;
    }
  };
  // Pre-order walk; a node's own text follows its children, which only terminals have.
  struct Item {
    const Symbol* sym;
    const Symbol* next;  // child to visit next
  };
  std::vector<Item> stack{{s, s->FirstChild()}};
  while (!stack.empty()) {
    Item& top = stack.back();
    if (top.next) {
      const Symbol* child = top.next;
      top.next = child->NextSibling();
      stack.push_back({child, child->FirstChild()});
      continue;
    }
    emit(top.sym->Text());
    stack.pop_back();
    if (out.size() > maxLength && !stack.empty()) {
      // The layout indents by nesting depth: a deep tree's text grows with its square.
      out.resize(maxLength);
      out += " ...";
      break;
    }
  }
  return AnsiString(std::move(out));
}
