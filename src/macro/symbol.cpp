#include "macro/symbol.h"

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

Symbol::Symbol(int terminal) : terminal(terminal) {}

Symbol::~Symbol() {
  std::vector<Symbol*> work;
  if (!TakeChildren(work)) return;
  while (!work.empty()) {
    Symbol* s = work.back();
    work.pop_back();
    s->TakeChildren(work);
    delete s;  // has no children any more
  }
}

Symbol* Symbol::AddChild(Symbol* parent, int id, const AnsiString& text, int line, int column) {
  auto* s = new Symbol(text.IsEmpty() ? 0 : 1);
  s->parent = parent;
  s->id = id;
  s->name = GrammarSymbolName(id);
  s->line = line;
  s->column = column;
  s->text = text;
  if (parent->children.capacity() == 0) parent->children.reserve(4);  // most have 1-4
  parent->children.push_back(s);
  return s;
}

bool Symbol::TakeChildren(std::vector<Symbol*>& list) {
  if (children.empty()) return false;
  list.insert(list.end(), children.begin(), children.end());
  children.clear();
  return true;
}

int Symbol::ChildCount(const Symbol* s) {
  if (!s || s->terminal) return 0;
  return static_cast<int>(s->children.size());
}

Symbol* Symbol::GetChild(const Symbol* s, int index) {
  if (!s || s->terminal) return nullptr;
  if (static_cast<unsigned>(index) >= s->children.size()) return nullptr;
  return s->children[static_cast<unsigned>(index)];
}

std::unique_ptr<Symbol> NewRootSymbol(int id, const AnsiString& text, int line, int column) {
  auto s = std::make_unique<Symbol>(text.IsEmpty() ? 0 : 1);
  s->id = id;
  s->name = GrammarSymbolName(id);
  s->line = line;
  s->column = column;
  s->text = text;
  return s;
}

AnsiString GetSymbolText(const Symbol* s) {
  if (!s || !s->terminal) return AnsiString();
  return s->text;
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
  auto emit = [&](const AnsiString& token) {
    const std::string& t = token.str();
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
    std::size_t next;
  };
  std::vector<Item> stack{{s, 0}};
  while (!stack.empty()) {
    Item& top = stack.back();
    if (top.next < top.sym->children.size()) {
      const Symbol* child = top.sym->children[top.next++];
      stack.push_back({child, 0});
      continue;
    }
    emit(top.sym->text);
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
