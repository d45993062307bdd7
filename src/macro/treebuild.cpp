#include "macro/treebuild.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <new>

#include "macro/nodearena.h"

namespace {

// Context rules and the inner steps of the builder.
enum Rule : int {
  R_KIND = 61,        // the rule of the node's kind
  R_BLOCK = 62,       // body of a function
  R_STMT = 63,        // Statement or Global Variable node: wraps its first child
  R_DECL = 64,        // Var node that declares variables
  R_DECLARATOR = 65,  // Var node that names one variable
  R_BRANCH = 66,      // then- and else-branch of an "if"
  R_WRAPPED = 67,     // the node itself wrapped as a statement of a list
  R_BODY_BLOCK = 68,  // fills an opened Block: "{", the node as a body, "}"
};

constexpr int kMaxRecursion = 1000;  // calls of the recursive builder before it hands over

// Actions of one expansion, in order.
class Steps {
 public:
  explicit Steps(NodeArena& arena, std::vector<LazyStub>* stubs = nullptr) : arena_(arena), stubs_(stubs) {}
  std::vector<LazyStub>* stubs() const { return stubs_; }
  // Appends a Symbol under parent at once: a fixed token text or a nonterminal.
  Symbol* Add(Symbol* parent, int id, int line, const char* text = "") {
    return Symbol::AddChild(arena_, parent, id, text, line, true);
  }
  // Appends a terminal whose text is copied.
  Symbol* AddText(Symbol* parent, int id, const char* text, int line) {
    return Symbol::AddChild(arena_, parent, id, text ? text : "", line, false);
  }
  NodeArena& arena() { return arena_; }
  void Build(const ParseNode* node, Symbol* parent, int rule = R_KIND, int line = 0) {
    if (!node && rule != R_BODY_BLOCK) return;
    Push({Token::BUILD, rule, node, parent, 0, line, nullptr});
  }
  // The same, run after the statement done is built: the parse nodes made before it are read.
  void BuildAfter(const ParseNode* done, const ParseNode* node, Symbol* parent) {
    if (!node) return;
    Push({Token::BUILD, R_KIND, node, parent, 0, 0, nullptr, done});
  }
  void Term(Symbol* parent, int id, const char* text, int line) {
    Push({Token::TERMINAL, 0, nullptr, parent, id, line, text});
  }
  // Opens a nonterminal under parent after the steps before it, then builds node in it.
  void Open(Symbol* parent, int id, int line, const ParseNode* node, int rule) {
    Push({Token::OPEN, rule, node, parent, id, line, nullptr});
  }
  int size() const { return n_; }
  const Token& operator[](int i) const { return u_.items[i]; }

 private:
  void Push(const Token& t) {
    assert(n_ < kCapacity);
    new (&u_.items[n_++]) Token(t);
  }
  static constexpr int kCapacity = 12;
  NodeArena& arena_;
  std::vector<LazyStub>* stubs_;
  // Records are written before they are read: the array is not cleared for every expansion.
  union Items {
    Items() {}
    Token items[kCapacity];
  } u_;
  int n_ = 0;
};

struct Keyword {
  int id;
  const char* text;
};

// Type keyword of a type node (kinds 36-43).
bool TypeKeyword(const ParseNode* n, Keyword& k) {
  static const Keyword kTypes[] = {{SYM_DOUBLE, "double"},     {SYM_OBJECT, "object"},
                                   {SYM_SELECTION, "selection"}, {SYM_POINT, "point"},
                                   {SYM_STRING, "string"},     {SYM_COLORTYPE, "colortype"},
                                   {SYM_LINETYPE, "linetype"}, {SYM_PATTERNTYPE, "patterntype"}};
  if (!n || n->kind < PN_VAR_DOUBLE || n->kind > PN_VAR_PATTERN) return false;
  k = kTypes[n->kind - PN_VAR_DOUBLE];
  return true;
}

// Operator of a binary node: the nonterminal it makes and its terminal.
bool BinaryOperator(int kind, int& group, Keyword& op) {
  struct Entry {
    int kind, group, id;
    const char* text;
  };
  static const Entry kOps[] = {
      {PN_MUL, SYM_OP_MULT, SYM_TIMES, "*"},         {PN_DIV, SYM_OP_MULT, SYM_DIV, "/"},
      {PN_MOD, SYM_OP_MULT, SYM_PERCENT, "%"},       {PN_ADD, SYM_OP_ADD, SYM_PLUS, "+"},
      {PN_SUB, SYM_OP_ADD, SYM_MINUS, "-"},          {PN_LT, SYM_OP_COMPARE, SYM_LT, "<"},
      {PN_GT, SYM_OP_COMPARE, SYM_GT, ">"},          {PN_LE, SYM_OP_COMPARE, SYM_LTEQ, "<="},
      {PN_GE, SYM_OP_COMPARE, SYM_GTEQ, ">="},       {PN_EQ, SYM_OP_EQUATE, SYM_EQEQ, "=="},
      {PN_NE, SYM_OP_EQUATE, SYM_EXCLAMEQ, "!="},    {PN_AND, SYM_OP_AND, SYM_AMPAMP, "&&"},
      {PN_OR, SYM_OP_OR, SYM_PIPEPIPE, "||"},        {PN_ASSIGN, SYM_OP_ASSIGN, SYM_EQ, "="},
      {PN_ADD_ASSIGN, SYM_OP_ASSIGN, SYM_PLUSEQ, "+="},
      {PN_SUB_ASSIGN, SYM_OP_ASSIGN, SYM_MINUSEQ, "-="},
      {PN_MUL_ASSIGN, SYM_OP_ASSIGN, SYM_TIMESEQ, "*="},
      {PN_DIV_ASSIGN, SYM_OP_ASSIGN, SYM_DIVEQ, "/="},
      {PN_MOD_ASSIGN, SYM_OP_ASSIGN, SYM_PERCENTEQ, "%="},
      {PN_OP_LIST, SYM_EXPR, SYM_COMMA, ","},
  };
  for (const Entry& e : kOps)
    if (e.kind == kind) {
      group = e.group;
      op = {e.id, e.text};
      return true;
    }
  return false;
}

bool IsNull(const ParseNode* n) { return n && n->kind == PN_NULL; }

// S wrapped as a statement of a list; a declaration's Var Decl takes declLine.
void Wrap(const ParseNode* s, Symbol* parent, int declLine, Steps& out) {
  if (!s) return;
  switch (s->kind) {
    case PN_VAR: {
      Symbol* decl = out.Add(parent, SYM_VAR_DECL, declLine);
      out.Build(s, decl, R_DECL);
      out.Term(decl, SYM_SEMI, ";", declLine);
      break;
    }
    case PN_IF:
    case PN_WHILE:
    case PN_FOR:
      out.Build(s, out.Add(parent, SYM_STM, s->line));
      break;
    case PN_STATEMENT: {
      Symbol* stm = out.Add(parent, SYM_NORMAL_STM, s->line);
      Symbol* block = out.Add(stm, SYM_BLOCK, s->line);
      out.Add(block, SYM_LBRACE, s->line, "{");
      out.Build(s, block);
      out.Term(block, SYM_RBRACE, "}", s->line);
      break;
    }
    default:
      out.Build(s, out.Add(parent, SYM_NORMAL_STM, s->line));
      break;
  }
}

// The node as the body of a loop or branch, inside its Block.
void Body(const ParseNode* b, Symbol* parent, Steps& out) {
  if (!b) return;
  if (b->kind == PN_STATEMENT || b->kind == PN_NULL)
    out.Build(b, parent);
  else
    out.Build(b, parent, R_WRAPPED);
}

// Appends what a rule builds immediately and lists the rest as steps, in order. Symbols are
// made here only where everything before them under the same parent is already built.
void Expand(const Token& t, Steps& out) {
  const ParseNode* n = t.node;
  Symbol* p = t.parent;
  switch (t.rule) {
    case R_BLOCK: {
      if (!n) return;
      Symbol* block = out.Add(p, SYM_BLOCK, n->line);
      out.Add(block, SYM_LBRACE, n->line, "{");
      if (n->kind == PN_LAZY_BODY) {
        Symbol* stub = out.Add(block, SYM_STM_LIST, n->line);
        out.Add(block, SYM_RBRACE, n->line, "}");
        if (out.stubs()) out.stubs()->push_back({stub, static_cast<int>(n->number)});
      } else if (n->kind == PN_NULL) {
        out.Add(block, SYM_STM_LIST, n->line);
        out.Add(block, SYM_RBRACE, n->line, "}");
      } else {
        out.Build(n, block);
        out.Term(block, SYM_RBRACE, "}", n->line);
      }
      return;
    }
    case R_STMT:
      if (n) Wrap(n->first, p, n->line, out);
      return;
    case R_WRAPPED:
      if (n) Wrap(n, p, n->line, out);
      return;
    case R_BODY_BLOCK:
      out.Add(p, SYM_LBRACE, t.line, "{");
      Body(n, p, out);
      out.Term(p, SYM_RBRACE, "}", t.line);
      return;
    case R_BRANCH: {
      if (!n) return;
      if (n->kind == PN_EXPR_STATEMENT) {
        out.Build(n, out.Add(p, SYM_NORMAL_STM, n->line));
      } else {
        Symbol* block = out.Add(p, SYM_BLOCK, n->line);
        out.Add(block, SYM_LBRACE, n->line, "{");
        Body(n, block, out);
        out.Term(block, SYM_RBRACE, "}", n->line);
      }
      return;
    }
    case R_DECL: {
      if (!n) return;
      Symbol* type = out.Add(p, SYM_TYPE, n->line);
      Keyword k;
      if (TypeKeyword(n->first, k)) out.Add(type, k.id, n->line, k.text);
      out.Build(n->second, p, R_DECLARATOR);
      out.Open(p, SYM_VAR_LIST, n->line, IsNull(n->third()) ? nullptr : n->third(), R_KIND);
      return;
    }
    case R_DECLARATOR: {
      if (!n) return;
      Symbol* var = out.Add(p, SYM_VAR, n->line);
      const ParseNode* name = n->first;
      out.AddText(var, SYM_ID, name ? name->Text() : "", name ? name->line : n->line);
      Symbol* array = out.Add(var, SYM_ARRAY, n->line);
      if (n->second && n->second->kind == PN_ARRAY) {
        out.Add(array, SYM_LBRACKET, n->line, "[");
        out.Build(n->second->first, array);
        out.Term(array, SYM_RBRACKET, "]", n->line);
      }
      if (n->third() && !IsNull(n->third())) {
        out.Term(var, SYM_EQ, "=", n->line);
        out.Build(n->third(), var);
      }
      return;
    }
    default:
      break;
  }

  // R_KIND
  if (!n) return;
  const int ln = n->line;
  int group = 0;
  Keyword op;
  if (BinaryOperator(n->kind, group, op)) {
    Symbol* s = out.Add(p, group, ln);
    out.Build(n->first, s);
    out.Term(s, op.id, op.text, ln);
    out.Build(n->second, s);
    return;
  }
  Keyword k;
  if (TypeKeyword(n, k)) {
    out.Add(out.Add(p, SYM_TYPE, ln), k.id, ln, k.text);
    return;
  }
  switch (n->kind) {
    case PN_CONSTANT:
    {
      NumberBuffer text;
      const std::string_view t = MacroConstantText(n->number, text);
      if (t.data() == text) text[t.size()] = 0;  // otherwise one of its own texts
      out.AddText(out.Add(p, SYM_VALUE, ln), SYM_DECLITERAL, t.data(), ln);
    }
      break;
    case PN_STRING:
      out.AddText(out.Add(p, SYM_VALUE, ln), SYM_STRINGLITERAL, n->Text(), ln);
      break;
    case PN_CALL: {
      Symbol* v = out.Add(p, SYM_VALUE, ln);
      const ParseNode* name = n->first;
      int nl = name ? name->line : ln;
      out.AddText(v, SYM_ID, name ? name->Text() : "", nl);
      out.Add(v, SYM_LPAREN, nl, "(");
      out.Build(n->second, v);
      out.Term(v, SYM_RPAREN, ")", nl);
      break;
    }
    case PN_ARRAY: {
      Symbol* s = out.Add(p, SYM_OP_ARRAY, ln);
      out.Build(n->first, s);
      out.Term(s, SYM_LBRACKET, "[", ln);
      out.Build(n->second, s);
      out.Term(s, SYM_RBRACKET, "]", ln);
      break;
    }
    case PN_NOT:
    case PN_NEG:
    case PN_POS: {
      Symbol* s = out.Add(p, SYM_OP_UNARY, ln);
      if (n->kind == PN_NOT)
        out.Add(s, SYM_EXCLAM, ln, "!");
      else if (n->kind == PN_NEG)
        out.Add(s, SYM_MINUS, ln, "-");
      else
        out.Add(s, SYM_PLUS, ln, "+");
      out.Build(n->first, s);
      break;
    }
    case PN_POST_INC:
    case PN_POST_DEC: {
      Symbol* s = out.Add(p, SYM_OP_UNARY, ln);
      out.Build(n->first, s);
      if (n->kind == PN_POST_INC)
        out.Term(s, SYM_PLUSPLUS, "++", ln);
      else
        out.Term(s, SYM_MINUSMINUS, "--", ln);
      break;
    }
    case PN_IDENTIFIER:
      out.AddText(p, SYM_ID, n->Text(), ln);
      break;
    case PN_FUNCTION:
    case PN_RETURN_TYPE: {
      Symbol* func = out.Add(p, SYM_FUNC_DECL, ln);
      Symbol* decls = out.Add(p, SYM_DECLS, ln);
      Symbol* head = out.Add(func, SYM_FUNC_ID, ln);
      const ParseNode* first = n->first;
      int hl = first ? first->line : ln;
      if (first && first->kind == PN_RETURN_TYPE) {
        out.Build(first->first, head);
        out.Build(first->second, head);
      } else {
        out.Build(first, head);
      }
      out.Term(func, SYM_LPAREN, "(", hl);
      out.Build(n->second, func);
      out.Term(func, SYM_RPAREN, ")", hl);
      out.Build(n->third(), func, R_BLOCK);
      out.Build(n->fourth(), decls);
      break;
    }
    case PN_PARAM_TYPE: {
      Symbol* s = out.Add(p, SYM_PARAM, ln);
      out.Build(n->first, s);
      out.Build(n->second, s);
      break;
    }
    case PN_PARAM:
      if (n->second) {
        Symbol* s = out.Add(p, SYM_PARAM_LIST, ln);
        out.Build(n->first, s);
        out.Term(s, SYM_COMMA, ",", ln);
        out.Build(n->second, s);
      } else {
        out.Build(n->first, p);
      }
      break;
    case PN_NULL:
      out.Add(p, SYM_SEMI, ln, ";");
      break;
    case PN_RETURN:
      out.Add(p, SYM_RETURN, ln, "return");
      out.Build(n->first, p);
      out.Term(p, SYM_SEMI, ";", ln);
      break;
    case PN_STATEMENT: {
      Symbol* list = out.Add(p, SYM_STM_LIST, ln);
      out.Build(n, list, R_STMT);
      if (n->second)
        out.BuildAfter(n->first, n->second, list);
      else
        out.Open(list, SYM_STM_LIST, ln, nullptr, R_KIND);
      break;
    }
    case PN_VAR:
      out.Build(n->first, out.Add(p, SYM_VALUE, ln));
      break;
    case PN_VAR_LIST:
      out.Add(p, SYM_COMMA, ln, ",");
      out.Build(n->second, p, R_DECLARATOR);
      out.Open(p, SYM_VAR_LIST, ln, IsNull(n->third()) ? nullptr : n->third(), R_KIND);
      break;
    case PN_DO:
      out.Add(p, SYM_DO, ln, "do");
      out.Open(p, SYM_BLOCK, ln, n->third(), R_BODY_BLOCK);
      out.Term(p, SYM_WHILE, "while", ln);
      out.Term(p, SYM_LPAREN, "(", ln);
      out.Build(n->first, p);
      out.Term(p, SYM_RPAREN, ")", ln);
      break;
    case PN_IF:
      out.Add(p, SYM_IF, ln, "if");
      out.Add(p, SYM_LPAREN, ln, "(");
      out.Build(n->first, p);
      out.Term(p, SYM_RPAREN, ")", ln);
      out.Build(n->third(), p, R_BRANCH);
      if (n->fourth()) {
        out.Term(p, SYM_ELSE, "else", ln);
        out.Build(n->fourth(), p, R_BRANCH);
      }
      break;
    case PN_WHILE:
      out.Add(p, SYM_WHILE, ln, "while");
      out.Add(p, SYM_LPAREN, ln, "(");
      out.Build(n->first, p);
      out.Term(p, SYM_RPAREN, ")", ln);
      out.Open(p, SYM_BLOCK, ln, n->third(), R_BODY_BLOCK);
      break;
    case PN_FOR:
      out.Add(p, SYM_FOR, ln, "for");
      out.Add(p, SYM_LPAREN, ln, "(");
      out.Build(n->first, p);
      out.Term(p, SYM_SEMI, ";", ln);
      out.Build(n->second, p);
      out.Term(p, SYM_SEMI, ";", ln);
      out.Build(n->third(), p);
      out.Term(p, SYM_RPAREN, ")", ln);
      out.Open(p, SYM_BLOCK, ln, n->fourth(), R_BODY_BLOCK);
      break;
    case PN_GLOBAL_VARIABLE:
      out.Build(n, p, R_STMT);
      out.Open(p, SYM_DECLS, ln, n->fourth(), R_KIND);
      break;
    case PN_EXPR_STATEMENT:
      out.Build(n->first, p);
      out.Term(p, SYM_SEMI, ";", ln);
      break;
    case PN_PAREN: {
      Symbol* v = out.Add(p, SYM_VALUE, ln);
      out.Add(v, SYM_LPAREN, ln, "(");
      out.Build(n->first, v);
      out.Term(v, SYM_RPAREN, ")", ln);
      break;
    }
    default:  // kinds the grammar does not make: nothing, children not visited
      break;
  }
}

// Runs one record: a terminal or an opened nonterminal is appended at once; a build is
// expanded into the steps that follow it.
void Perform(const Token& t, Steps& out) {
  switch (t.op) {
    case Token::TERMINAL:
      out.Add(t.parent, t.id, t.line, t.text);
      break;
    case Token::OPEN: {
      Symbol* s = out.Add(t.parent, t.id, t.line);
      out.Build(t.node, s, t.rule, t.line);
      break;
    }
    case Token::BUILD:
      Expand(t, out);
      break;
  }
}

void RunStack(std::vector<Token>& stack, NodeArena& arena, NodeArena* parseNodes = nullptr,
              std::vector<LazyStub>* stubs = nullptr) {
  while (!stack.empty()) {
    Token t = stack.back();
    stack.pop_back();
    // Every parse node made before that statement is built: the text before it is.
    if (parseNodes && t.done) parseNodes->ReleaseBefore(t.done);
    Steps steps(arena, stubs);
    Perform(t, steps);
    for (int i = steps.size() - 1; i >= 0; --i) stack.push_back(steps[i]);
  }
}

// Call statements of the simple form a body reader takes without the grammar ("name(args);" or
// "target = name(args);" whose arguments are numbers, negated numbers, texts or names) are built
// here directly, into the tree the steps above give them.
class SimpleCallBuilder {
 public:
  explicit SimpleCallBuilder(NodeArena& arena) : arena_(arena) {}

  // The expression of the statement when it has that form (a bounded number of arguments).
  static const ParseNode* Match(const ParseNode* statement) {
    const ParseNode* es = statement ? statement->first : nullptr;
    if (!es || es->kind != PN_EXPR_STATEMENT || !es->first) return nullptr;
    const ParseNode* expr = es->first;
    const ParseNode* call = expr;
    if (expr->kind == PN_ASSIGN) {
      if (!Name(expr->first)) return nullptr;
      call = expr->second;
    }
    if (!call || call->kind != PN_CALL || !call->first || call->first->kind != PN_IDENTIFIER) return nullptr;
    int count = 0;
    const ParseNode* a = call->second;
    while (a && a->kind == PN_OP_LIST) {
      if (++count > kMaxArguments || !Argument(a->second)) return nullptr;
      a = a->first;
    }
    return !a || Argument(a) ? expr : nullptr;
  }

  void Statement(const ParseNode* statement, const ParseNode* expr, Symbol* list) {
    const ParseNode* es = statement->first;
    Symbol* stm = Add(list, SYM_NORMAL_STM, es->line);
    if (expr->kind == PN_ASSIGN) {
      Symbol* assign = Add(stm, SYM_OP_ASSIGN, expr->line);
      Value(expr->first, assign);
      Add(assign, SYM_EQ, expr->line, "=");
      Call(expr->second, assign);
    } else {
      Call(expr, stm);
    }
    Add(stm, SYM_SEMI, es->line, ";");
  }

 private:
  static constexpr int kMaxArguments = 64;

  static bool Name(const ParseNode* n) {
    return n && n->kind == PN_VAR && n->first && n->first->kind == PN_IDENTIFIER;
  }
  static bool Argument(const ParseNode* n) {
    if (!n) return false;
    if (n->kind == PN_NEG) n = n->first;
    else if (n->kind == PN_STRING || Name(n)) return true;
    return n && n->kind == PN_CONSTANT;
  }

  Symbol* Add(Symbol* parent, int id, int line, const char* text = "") {
    return Symbol::AddChild(arena_, parent, id, text, line, true);
  }
  Symbol* AddText(Symbol* parent, int id, const char* text, int line) {
    return Symbol::AddChild(arena_, parent, id, text ? text : "", line, false);
  }

  void Value(const ParseNode* var, Symbol* parent) {
    AddText(Add(parent, SYM_VALUE, var->line), SYM_ID, var->first->Text(), var->first->line);
  }
  void Call(const ParseNode* call, Symbol* parent) {
    Symbol* v = Add(parent, SYM_VALUE, call->line);
    const int nl = call->first->line;
    AddText(v, SYM_ID, call->first->Text(), nl);
    Add(v, SYM_LPAREN, nl, "(");
    if (call->second) Arguments(call->second, v);
    Add(v, SYM_RPAREN, nl, ")");
  }
  void Arguments(const ParseNode* n, Symbol* parent) {
    if (n->kind != PN_OP_LIST) {
      Argument(n, parent);
      return;
    }
    Symbol* s = Add(parent, SYM_EXPR, n->line);
    Arguments(n->first, s);
    Add(s, SYM_COMMA, n->line, ",");
    Argument(n->second, s);
  }
  void Argument(const ParseNode* n, Symbol* parent) {
    switch (n->kind) {
      case PN_NEG: {
        Symbol* s = Add(parent, SYM_OP_UNARY, n->line);
        Add(s, SYM_MINUS, n->line, "-");
        Argument(n->first, s);
        break;
      }
      case PN_CONSTANT: {
        NumberBuffer text;
        const std::string_view t = MacroConstantText(n->number, text);
        if (t.data() == text) text[t.size()] = 0;
        AddText(Add(parent, SYM_VALUE, n->line), SYM_DECLITERAL, t.data(), n->line);
        break;
      }
      case PN_STRING:
        AddText(Add(parent, SYM_VALUE, n->line), SYM_STRINGLITERAL, n->Text(), n->line);
        break;
      default:  // a name
        Value(n, parent);
        break;
    }
  }

  NodeArena& arena_;
};

void BuildRecursive(const Token& t, int depth, NodeArena& arena) {
  if (depth > kMaxRecursion) {
    std::vector<Token> stack{t};
    RunStack(stack, arena);
    return;
  }
  Steps steps(arena);
  Perform(t, steps);
  for (int i = 0; i < steps.size(); ++i) BuildRecursive(steps[i], depth + 1, arena);
}

}  // namespace

std::string_view MacroConstantText(double v, NumberBuffer& out) {
  // A value of at most six decimals below a billion is the decimal n / 10^k when that quotient,
  // rounded once, is the value: a decimal of at most 15 digits is the only one of its length
  // that rounds to its double, so it is what the general path would give.
  static const double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  const double a = std::fabs(v);
  if (a >= 1e-5 && a < 1e9) {
    for (int k = 0; k <= 6; ++k) {
      const double n = std::nearbyint(a * kPowers[k]);
      if (n / kPowers[k] != a) continue;
      char digits[24];
      const int len = static_cast<int>(std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(n)).ptr - digits);
      int last = len;  // the fraction ends at its last digit other than 0
      while (last > len - k && digits[last - 1] == '0') --last;
      int o = 0;
      if (v < 0) out[o++] = '-';
      if (len > k) {
        for (int i = 0; i < len - k; ++i) out[o++] = digits[i];
      } else {
        out[o++] = '0';
      }
      if (last > len - k) {
        out[o++] = '.';
        for (int i = len; i < k; ++i) out[o++] = '0';
        for (int i = std::max(len - k, 0); i < last; ++i) out[o++] = digits[i];
      }
      return std::string_view(out, static_cast<std::size_t>(o));
    }
  }
  return FormatGeneral(v, out, 15);
}

Tokenizer::Tokenizer(const ParseNode* head, Symbol* parent, NodeArena* parseNodes, std::vector<LazyStub>* stubs) {
  if (!head || !parent) return;
  stack_.push_back({Token::BUILD, R_KIND, head, parent, 0, head->line, nullptr});
  RunStack(stack_, Symbol::ArenaOf(parent), parseNodes, stubs);
}

void BuildStatementItem(const ParseNode* statement, Symbol* list, NodeArena& arena) {
  if (const ParseNode* expr = SimpleCallBuilder::Match(statement)) {
    SimpleCallBuilder(arena).Statement(statement, expr, list);
    return;
  }
  std::vector<Token> stack{{Token::BUILD, R_STMT, statement, list, 0, statement->line, nullptr}};
  RunStack(stack, arena);
}

Tokenizer::~Tokenizer() = default;

void BuildSymbolTree(const ParseNode* node, Symbol* parent) {
  if (!node || !parent) return;
  BuildRecursive({Token::BUILD, R_KIND, node, parent, 0, node->line, nullptr}, 0, Symbol::ArenaOf(parent));
}
