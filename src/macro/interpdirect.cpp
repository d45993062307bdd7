// Direct execution: statements and expressions compiled on first use and run within the step
// that reaches them, calls of user functions and of built-ins included. Every construct does
// exactly what its step handlers do (the same operations in the same order, the same values,
// the same run errors quoting the same nodes); only the scheduling is left out. What cannot run
// this way is handed to the steps and run to its end at once (RunNested): a built-in that
// evaluates its own arguments, a construct nested too deeply to compile, and every call made
// while the machine stack is already deep, so that deep recursion runs on the flat steps.
#include <algorithm>
#include <cmath>
#include <exception>

#include "macro/exprlevels.h"
#include "macro/parsemacro.h"

namespace {

using P = ParseMacro;
using C = MacroCodeNode;
using S = MacroStmtCode;

constexpr int kMaxDepth = 200;  // deeper constructs keep their steps (flat native stack)

Symbol* Child(const Symbol* s, int i) { return Symbol::GetChild(s, i); }

// Restores the scratch stack of temporaries on every way out of an evaluation.
struct ScratchMark {
  explicit ScratchMark(std::size_t& top) : top_(top), saved_(top) {}
  ~ScratchMark() { top_ = saved_; }
  std::size_t& top_;
  std::size_t saved_;
};

// Compiles into an arena for the life of this object, then restores the arena in use.
struct CodeArenaScope {
  CodeArenaScope(NodeArena*& slot, NodeArena& arena) : slot_(slot), saved_(slot) { slot_ = &arena; }
  ~CodeArenaScope() { slot_ = saved_; }
  NodeArena*& slot_;
  NodeArena* saved_;
};

// Gives back the code made for one run when it has run.
struct TransientCode {
  explicit TransientCode(NodeArena& arena) : arena_(arena), mark_(arena.GetMark()) {}
  ~TransientCode() { arena_.Release(mark_); }
  NodeArena& arena_;
  NodeArena::Mark mark_;
};

// Whether evaluating the code can change a variable (assignment, increment, call).
bool Writes(const C* c) {
  if (!c) return false;
  switch (c->kind) {
    case C::kAssign:
    case C::kPostfix:
    case C::kCall: return true;
    default: return Writes(c->a) || Writes(c->b);
  }
}

// A value as a statement's result that loop bodies share: fresh (a cleared Variant) each time.
void Refresh(GenericVarPtr& v) {
  if (v.use_count() > 1) {
    v = NewValue(kTypeVariant);  // someone holds it (a returned value): leave it to them
    return;
  }
  GenericVarType& x = *v;
  if (x.type == kTypeVariant && x.number == 0 && !x.object && !x.point && !x.selection && x.text.IsEmpty())
    return;  // nothing wrote into it
  x.Clear();
  x.type = kTypeVariant;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The machinery around it.

bool P::DeepNative() const {
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  return stackBase_ != 0 && stackBase_ > here && stackBase_ - here > kNativeStackBudget;
}

void P::RunNested(StepHandler handler, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& work) {
  if (errorFlag_) return;
  if (!stepping_) {
    PushStep(handler, node, result, work);
    return;
  }
  // The steps of the handler run above the present top of the stack, apart from anything the
  // running handler has scheduled so far.
  MacroFuncStackType saved;
  saved.swap(*staging_);
  const std::size_t height = stack_->size();
  PushStep(handler, node, result, work);
  MoveStaging();
  ++nestedRuns_;
  while (stack_->size() > height && Step()) {
  }
  --nestedRuns_;
  staging_->swap(saved);
}

const AnsiString& P::KeepText(std::string text) {
  const std::uint64_t hash = FlatIndex<const AnsiString>::Hash(text);
  if (const AnsiString* kept = textIndex_.Find(hash, [&](const AnsiString& t) { return t.str() == text; }))
    return *kept;
  texts_.emplace_back(std::move(text));
  textIndex_.Insert(hash, &texts_.back());
  return texts_.back();
}

GenericVarType* P::Scratch(int typeCode) {
  if (scratchTop_ == scratch_.size()) scratch_.push_back(NewValue(typeCode));
  GenericVarType* t = scratch_[scratchTop_++].get();
  t->Clear();
  t->type = typeCode;
  return t;
}

MacroCodeNode* P::NewCode(C::Kind kind, Symbol* node) {
  C* c = codeArena_->New<C>();
  c->kind = kind;
  c->node = node;
  return c;
}

// ---------------------------------------------------------------------------------------------
// Compiling expressions.

MacroCodeNode* P::CompileExpression(Symbol* expr, NodeArena& arena) {
  CodeArenaScope scope(codeArena_, arena);
  if (expr->id == SYM_EXPR) return NewCode(C::kNop, expr);
  return Compile(expr, 0, 0);
}

MacroCodeNode* P::Compile(Symbol* node, int rank, int depth) {
  if (!node || depth > kMaxDepth) return nullptr;
  int k = LevelRank(node->id);
  int h = k >= rank ? k : 9;
  // An expression evaluated through the entry: a comma list evaluates nothing.
  auto entry = [&](Symbol* e) -> C* {
    if (e && e->id == SYM_EXPR) return NewCode(C::kNop, e);
    return Compile(e, 0, depth + 1);
  };
  auto NameAtom = [this](Symbol* name) { return AtomOf(AnsiString(name->Text())); };
  const int n = Symbol::ChildCount(node);
  switch (h) {
    case 0: {
      if (n != 3) return nullptr;
      Symbol* target = Child(node, 0);
      Symbol* nameNode = target->id == SYM_VALUE ? Child(target, 0) : Child(Child(target, 0), 0);
      if (!nameNode) return nullptr;
      C* value = Compile(Child(node, 2), 0, depth + 1);
      if (!value) return nullptr;
      C* index = nullptr;
      if (target->id != SYM_VALUE) {
        if (Symbol::ChildCount(target) < 3) return nullptr;
        index = entry(Child(target, 2));
        if (!index) return nullptr;
      }
      C* c = NewCode(C::kAssign, node);
      c->op = Child(node, 1)->id;
      c->nameNode = nameNode;
      c->atom = NameAtom(nameNode);
      c->a = value;
      c->b = index;
      c->calls = value->calls || (index && index->calls);
      c->plainTarget = !index && (c->op == SYM_EQ || c->op == SYM_PLUSEQ || c->op == SYM_MINUSEQ);
      // "x = x + e" with e changing no variable: e's text goes onto x's own text.
      c->inPlace = c->op == SYM_EQ && !index && value->kind == C::kBinary && value->op == SYM_PLUS &&
                   value->a->kind == C::kVariable && value->a->atom == c->atom && !Writes(value->b);
      return c;
    }
    case 1:
    case 2:
    case 4:
    case 5:
    case 6: {
      if (n != 3) return nullptr;
      C* left = Compile(Child(node, 0), h, depth + 1);
      C* right = left ? Compile(Child(node, 2), h + 1, depth + 1) : nullptr;
      if (!right) return nullptr;
      C* c = NewCode(C::kBinary, node);
      c->op = h == 1 ? SYM_PIPEPIPE : h == 2 ? SYM_AMPAMP : static_cast<int>(Child(node, 1)->id);
      c->a = left;
      c->b = right;
      c->calls = left->calls || right->calls;
      return c;
    }
    case 3: {
      if (n != 3) return nullptr;
      C* left = Compile(Child(node, 0), 3, depth + 1);
      C* right = left ? Compile(Child(node, 2), 4, depth + 1) : nullptr;
      if (!right) return nullptr;
      C* c = NewCode(C::kEquate, node);
      c->op = Child(node, 1)->id;
      c->a = left;
      c->b = right;
      c->calls = left->calls || right->calls;
      return c;
    }
    case 7: {
      if (n < 1) return nullptr;
      Symbol* c0 = Child(node, 0);
      switch (c0->id) {
        case SYM_MINUS:
        case SYM_EXCLAM: {
          C* operand = Compile(Child(node, 1), 7, depth + 1);
          if (!operand) return nullptr;
          C* c = NewCode(c0->id == SYM_MINUS ? C::kNegate : C::kNot, node);
          c->a = operand;
          c->calls = operand->calls;
          return c;
        }
        case SYM_PLUS: return Compile(Child(node, 1), 7, depth + 1);
        case SYM_VALUE: {
          if (n < 2 || Symbol::ChildCount(c0) < 1) return nullptr;
          C* c = NewCode(C::kPostfix, node);
          c->nameNode = Child(c0, 0);
          c->atom = NameAtom(c->nameNode);
          c->op = Child(node, 1)->id;
          return c;
        }
        default: return NewCode(C::kNop, node);
      }
    }
    case 8: {
      Symbol* nameNode = Child(Child(node, 0), 0);
      if (n < 3 || !nameNode) return nullptr;
      C* index = entry(Child(node, 2));
      if (!index) return nullptr;
      C* c = NewCode(C::kIndex, node);
      c->nameNode = nameNode;
      c->atom = NameAtom(nameNode);
      c->a = index;
      c->calls = index->calls;
      return c;
    }
    default: {
      if (node->id != SYM_VALUE || n < 1) return nullptr;
      Symbol* c0 = Child(node, 0);
      switch (c0->id) {
        case SYM_DECLITERAL:
        case SYM_FLOATLITERAL: {
          double x = 0;
          try {
            x = MacroTextToNumber(AnsiString(c0->Text()));
          } catch (const std::exception&) {
            return nullptr;  // the step reports it
          }
          C* c = NewCode(C::kNumber, node);
          c->number = x;
          return c;
        }
        case SYM_STRINGLITERAL: {
          C* c = NewCode(C::kText, node);
          c->text = &KeepText(MacroLiteralText(c0->Text()));
          return c;
        }
        case SYM_ID:
          if (n == 3 || n == 4) return CompileCall(node, depth);
          if (n != 1) return n >= 2 ? entry(Child(node, 1)) : nullptr;
          break;
        case SYM_LPAREN: return n >= 2 ? entry(Child(node, 1)) : nullptr;
        default: break;
      }
      C* c = NewCode(C::kVariable, node);
      c->nameNode = c0;
      c->atom = NameAtom(c0);
      return c;
    }
  }
}

MacroCodeNode* P::CompileCall(Symbol* node, int depth) {
  // The argument list is a chain of comma lists ending in the first argument; a call of a few
  // arguments lists them without the heap.
  constexpr std::size_t kFew = 16;
  Symbol* few[kFew];
  std::vector<Symbol*> more;
  std::size_t argc = 0;
  auto add = [&](Symbol* arg) {
    if (argc < kFew) {
      few[argc] = arg;
    } else {
      if (argc == kFew) more.assign(few, few + kFew);
      more.push_back(arg);
    }
    ++argc;
  };
  if (Symbol::ChildCount(node) == 4) {
    Symbol* list = Child(node, 2);
    while (list && list->id == SYM_EXPR) {
      Symbol* last = Child(list, 2);
      if (!last) return nullptr;
      add(last);
      list = Child(list, 0);
    }
    if (!list) return nullptr;
    add(list);
  }
  Symbol* const* reversed = argc <= kFew ? few : more.data();
  C* c = NewCode(C::kCall, node);
  c->nameNode = Child(node, 0);
  c->text = &KeepText(c->nameNode->Text());
  c->op = static_cast<int>(argc);
  c->calls = true;
  c->args = static_cast<C**>(codeArena_->Allocate(std::max<std::size_t>(argc, 1) * sizeof(C*), alignof(C*)));
  c->argNodes = static_cast<Symbol**>(codeArena_->Allocate(std::max<std::size_t>(argc, 1) * sizeof(Symbol*), alignof(Symbol*)));
  for (std::size_t i = 0; i < argc; ++i) {
    Symbol* arg = reversed[argc - 1 - i];
    c->argNodes[i] = arg;
    C* a = arg->id == SYM_EXPR ? NewCode(C::kNop, arg) : Compile(arg, 0, depth + 1);
    if (!a) return nullptr;
    c->args[i] = a;
  }
  return c;
}

// ---------------------------------------------------------------------------------------------
// Compiling statements: the shapes DoStatement, DoNormalStatement, DoBlock and DoVarDecl read.

MacroStmtCode* P::CompileStatement(Symbol* stm, int depth) {
  if (!stm || depth > kMaxDepth) return nullptr;
  auto make = [&](S::Kind kind) {
    S* s = codeArena_->New<S>();
    s->kind = kind;
    s->node = stm;
    return s;
  };
  // A part that does not compile runs through its steps.
  auto part = [&](Symbol* x) -> S* {
    S* s = CompileStatement(x, depth + 1);
    if (s) return s;
    s = codeArena_->New<S>();
    s->kind = S::kSteps;
    s->node = x;
    s->calls = true;
    return s;
  };
  auto expr = [&](Symbol* e) -> C* {
    if (!e) return nullptr;
    if (e->id == SYM_EXPR) return NewCode(C::kNop, e);
    return Compile(e, 0, depth + 1);
  };
  // A clause of a for statement, as DoArg evaluates it.
  auto clause = [&](Symbol* e) -> C* {
    if (!e) return nullptr;
    if (e->id == SYM_SEMI) return NewCode(C::kMissing, e);
    if (e->id == SYM_ARG) return e->HasChildren() ? expr(Child(e, 0)) : NewCode(C::kNop, e);
    return expr(e);
  };
  const int n = Symbol::ChildCount(stm);
  switch (stm->id) {
    case SYM_STM: {
      Symbol* d = Child(stm, 0);
      if (!d) return nullptr;
      switch (d->id) {
        case SYM_FOR: {
          if (n < 9) return nullptr;
          S* s = make(S::kFor);
          s->init = clause(Child(stm, 2));
          s->expr = clause(Child(stm, 4));
          s->step = clause(Child(stm, 6));
          if (!s->init || !s->expr || !s->step) return nullptr;
          s->body = part(Child(stm, 8));
          s->calls = s->init->calls || s->expr->calls || s->step->calls || s->body->calls;
          return s;
        }
        case SYM_IF: {
          if (n < 5 || (n > 5 && n < 7)) return nullptr;
          S* s = make(S::kIf);
          s->expr = expr(Child(stm, 2));
          if (!s->expr) return nullptr;
          s->body = part(Child(stm, 4));
          s->other = n > 5 ? part(Child(stm, 6)) : nullptr;
          s->calls = s->expr->calls || s->body->calls || (s->other && s->other->calls);
          return s;
        }
        case SYM_WHILE: {
          if (n < 5) return nullptr;
          S* s = make(S::kWhile);
          s->expr = expr(Child(stm, 2));
          if (!s->expr) return nullptr;
          s->body = part(Child(stm, 4));
          s->calls = s->expr->calls || s->body->calls;
          return s;
        }
        default: return make(S::kNop);
      }
    }
    case SYM_BLOCK: return CompileBlock(stm, depth);
    case SYM_VAR_DECL: {
      Symbol* type = Child(Child(stm, 0), 0);
      if (!type || n < 3) return nullptr;
      std::vector<Symbol*> vars{Child(stm, 1)};
      for (Symbol* list = Child(stm, 2); list && list->HasChildren(); list = Child(list, 2)) {
        if (Symbol::ChildCount(list) < 3) return nullptr;
        vars.push_back(Child(list, 1));
      }
      S* s = make(S::kDecl);
      s->type = type->id;
      s->count = static_cast<int>(vars.size());
      s->decls = static_cast<MacroDeclarator*>(
          codeArena_->Allocate(vars.size() * sizeof(MacroDeclarator), alignof(MacroDeclarator)));
      for (std::size_t i = 0; i < vars.size(); ++i) {
        Symbol* var = vars[i];
        MacroDeclarator& d = *new (&s->decls[i]) MacroDeclarator();
        d.nameNode = Child(var, 0);
        d.arrayNode = Child(var, 1);
        if (!d.nameNode || !d.arrayNode) return nullptr;
        d.name = &KeepText(d.nameNode->Text());
        d.atom = AtomOf(*d.name);
        if (d.arrayNode->HasChildren()) {
          d.size = expr(Child(d.arrayNode, 1));
          if (!d.size) return nullptr;
          s->calls = s->calls || d.size->calls;
        }
        if (Symbol::ChildCount(var) > 2) {
          d.initNode = Child(var, 3);
          d.init = expr(d.initNode);
          if (!d.init) return nullptr;
          s->calls = s->calls || d.init->calls;
        }
      }
      return s;
    }
    case SYM_NORMAL_STM: {
      Symbol* c0 = Child(stm, 0);
      if (!c0) return nullptr;
      switch (c0->id) {
        case SYM_ERROR:
        case SYM_SEMI:
        case SYM_EXPR: return make(S::kNop);
        case SYM_DO: {
          if (n < 5) return nullptr;
          S* s = make(S::kDo);
          s->expr = expr(Child(stm, 4));
          if (!s->expr) return nullptr;
          s->body = part(Child(stm, 1));
          s->calls = s->expr->calls || s->body->calls;
          return s;
        }
        case SYM_RETURN: {
          S* s = make(S::kReturn);
          s->count = n > 2 ? 1 : 0;
          if (n > 2) {
            s->expr = expr(Child(stm, 1));
            if (!s->expr) return nullptr;
            s->calls = s->expr->calls;
          }
          return s;
        }
        case SYM_BLOCK: {
          S* s = CompileBlock(c0, depth + 1);
          return s;
        }
        default: {
          if (n != 2) return nullptr;  // DoBlock on something else: its steps
          S* s = make(S::kExpr);
          s->expr = Compile(c0, 0, depth + 1);
          if (!s->expr) return nullptr;
          s->calls = s->expr->calls;
          return s;
        }
      }
    }
    default: return make(S::kNop);
  }
}

MacroStmtCode* P::CompileBlock(Symbol* block, int depth) {
  if (!block || depth > kMaxDepth || Symbol::ChildCount(block) < 2) return nullptr;
  Symbol* middle = Child(block, 1);
  std::vector<Symbol*> items;
  if (middle->id != SYM_STM_LIST) {
    items.push_back(middle);
  } else {
    for (Symbol* list = middle; list->HasChildren(); list = Child(list, 1)) {
      Symbol* next = Child(list, 1);
      if (!next || next->id != SYM_STM_LIST) return nullptr;
      items.push_back(Child(list, 0));
    }
  }
  S* s = codeArena_->New<S>();
  s->kind = S::kBlock;
  s->node = block;
  s->count = static_cast<int>(items.size());
  s->items = static_cast<S**>(codeArena_->Allocate(std::max<std::size_t>(items.size(), 1) * sizeof(S*), alignof(S*)));
  for (std::size_t i = 0; i < items.size(); ++i) {
    S* item = CompileStatement(items[i], depth + 1);
    if (!item) {
      item = codeArena_->New<S>();
      item->kind = S::kSteps;
      item->node = items[i];
      item->calls = true;
    }
    s->items[i] = item;
    s->calls = s->calls || item->calls;
  }
  return s;
}

// ---------------------------------------------------------------------------------------------
// Running expressions.

void P::Relookup(MacroCodeNode* c) {
  // An element's value object stays while its variable lives; removing a variable changes
  // the epoch.
  VarListItem* v = FindVariableRaw(c->atom);
  c->var = v;
  c->element = v && !v->values.empty() ? v->values[0].get() : nullptr;
  c->epoch = varEpoch_;
}

bool P::RunExpression(Symbol* expr, const GenericVarPtr& v) {
  if (!directEvaluation) return false;
  NodeInfo& info = nodeInfo_.Get(expr);
  switch (info.compiled) {
    case -1: return false;
    case 1:
      if (info.code->calls && DeepNative()) return false;
      RunCompiled(info.code, *v);
      return true;
    case 3: {
      // Its second run: the code is kept from now on.
      MacroCodeNode* code = CompileExpression(expr, code_);
      NodeInfo& again = nodeInfo_.Get(expr);
      again.code = code;
      again.compiled = code ? 1 : -1;
      if (!code || (code->calls && DeepNative())) return false;
      RunCompiled(code, *v);
      return true;
    }
    default: {
      TransientCode transient(transientCode_);
      MacroCodeNode* code = CompileExpression(expr, transientCode_);
      if (!code) {
        nodeInfo_.Get(expr).compiled = -1;
        MarkTall(expr);
        return false;
      }
      if (code->calls && DeepNative()) return false;
      nodeInfo_.Get(expr).compiled = 3;
      RunCompiled(code, *v);
      return true;
    }
  }
}

void P::MarkTall(Symbol* expr) {
  // The steps of a deep expression evaluate its parts one by one, each through this entry: a
  // part too tall to compile is marked at once, not found so again part by part.
  struct Item {
    Symbol* node;
    Symbol* next;  // child to visit next
    int height;    // tallest child so far
  };
  std::vector<Item> stack{{expr, expr->FirstChild(), 0}};
  while (!stack.empty()) {
    Item& top = stack.back();
    if (top.next) {
      Symbol* child = top.next;
      top.next = child->NextSibling();
      if (child->HasChildren())
        stack.push_back({child, child->FirstChild(), 0});
      continue;
    }
    const int height = top.height + 1;
    if (height > kMaxDepth) nodeInfo_.Get(top.node).compiled = -1;
    stack.pop_back();
    if (!stack.empty()) stack.back().height = std::max(stack.back().height, height);
  }
}

void P::RunCompiled(MacroCodeNode* c, GenericVarType& v) {
  const std::size_t mark = scratchTop_;
  failNode_ = c->node;
  try {
    Eval(c, v);
  } catch (const std::exception& e) {
    scratchTop_ = mark;
    Error(failNode_, *e.what() ? e.what() : "Unknown error");
  }
}

namespace {

void ApplyBinary(int op, GenericVarType& v, GenericVarType& t) {
  const bool numbers = v.type == kTypeDouble && t.type == kTypeDouble;
  switch (op) {
    case SYM_PLUS:
      if (numbers)
        v.number += t.number;
      else
        v.Add(t);
      break;
    case SYM_MINUS: v.Subtract(t); break;
    case SYM_TIMES: v.Multiply(t); break;
    case SYM_DIV: v.Divide(t); break;
    case SYM_PERCENT: v.Modulo(t); break;
    case SYM_LT: v.SetDouble(v.Less(t) ? 1 : 0); break;
    case SYM_LTEQ: v.SetDouble(v.LessEq(t) ? 1 : 0); break;
    case SYM_GT: v.SetDouble(v.Greater(t) ? 1 : 0); break;
    case SYM_GTEQ: v.SetDouble(v.GreaterEq(t) ? 1 : 0); break;
    case SYM_PIPEPIPE: v.SetDouble(v.Or(t) ? 1 : 0); break;
    case SYM_AMPAMP: v.SetDouble(v.And(t) ? 1 : 0); break;
    default: break;
  }
}

// a op b for the operators whose result on two numbers needs no conversion; false for the
// others.
inline __attribute__((always_inline)) bool NumberOp(int op, double a, double b, double& out) {
  switch (op) {
    case SYM_PLUS: out = a + b; return true;
    case SYM_MINUS: out = a - b; return true;
    case SYM_TIMES: out = a * b; return true;
    case SYM_DIV: out = std::fabs(b) < 1e-13 ? 0 : a / b; return true;
    case SYM_LT: out = a < b ? 1 : 0; return true;
    case SYM_LTEQ: out = a <= b ? 1 : 0; return true;
    case SYM_GT: out = a > b ? 1 : 0; return true;
    case SYM_GTEQ: out = a >= b ? 1 : 0; return true;
    case SYM_PIPEPIPE: out = (a != 0 || b != 0) ? 1 : 0; return true;
    case SYM_AMPAMP: out = (a != 0 && b != 0) ? 1 : 0; return true;
    default: return false;
  }
}

// v (a number) op x.
inline __attribute__((always_inline)) bool ApplyNumbers(int op, GenericVarType& v, double x) {
  return NumberOp(op, v.number, x, v.number);
}

}  // namespace

void P::VariableError(Symbol* node, Symbol* nameNode, bool found) {
  Error(node, "Variable " + GetSymbolText(nameNode) + (found ? " has no elements" : " not found"));
}

void P::Eval(MacroCodeNode* c, GenericVarType& v) {
  switch (c->kind) {
    case C::kNop: return;
    case C::kMissing:
      // An empty clause of a for statement.
      Error(c->node->Parent() ? c->node->Parent() : c->node, "Missing expression in for statement");
      return;
    case C::kNumber: v.AssignDouble(c->number); return;
    case C::kText:
      failNode_ = c->node;
      v.AssignText(*c->text);
      return;
    case C::kVariable: {
      VarListItem* var = Lookup(c);
      if (!var || var->values.empty()) return VariableError(c->node, c->nameNode, var != nullptr);
      const GenericVarType& e = *var->values[0];
      if (e.type == kTypeDouble) {
        v.number = e.number;
        v.type = kTypeDouble;
      } else {
        v.Copy(e);
      }
      return;
    }
    case C::kNegate:
      Eval(c->a, v);
      if (!errorFlag_) v.Negate();
      return;
    case C::kNot:
      Eval(c->a, v);
      if (!errorFlag_) v.Not();
      return;
    case C::kIndex: return EvalIndex(c, v);
    case C::kPostfix: return EvalPostfix(c, v);
    case C::kBinary: return EvalBinary(c, v);
    case C::kEquate: return EvalEquate(c, v);
    case C::kAssign: return EvalAssign(c, v);
    case C::kCall: return EvalCall(c, v);
  }
}

// The number that evaluating c into a fresh value of the type would leave there, when that
// value surely ends as a plain number: literals into a number or Variant, number variables and
// arithmetic of those. Reads only; false (and nothing done) otherwise.
inline bool P::NumberOperand(MacroCodeNode* c, int type, double& out) {
  if (c->kind == C::kVariable) {
    const GenericVarType* e = Element0(c);
    if (!e || e->type != kTypeDouble) return false;
    out = e->number;
    return true;
  }
  if (c->kind == C::kNumber) {
    if (type != kTypeDouble && type != kTypeVariant) return false;
    out = c->number;
    return true;
  }
  return c->kind == C::kBinary && EvalNumberTree(c, type, out);
}

inline bool P::EvalNumber(MacroCodeNode* c, int type, double& out) {
  if (c->kind != C::kBinary) return NumberOperand(c, type, out);
  double left, right;
  return NumberOperand(c->a, type, left) && NumberOperand(c->b, type, right) && NumberOp(c->op, left, right, out);
}

// The same for an operand that is itself an operation.
[[gnu::noinline]] bool P::EvalNumberTree(MacroCodeNode* c, int type, double& out) { return EvalNumber(c, type, out); }

inline bool P::RunStatementExpression(MacroCodeNode* c, GenericVarType& v) {
  if (c->plainTarget) {
    GenericVarType* t = Element0(c);
    double x;
    if (t && t->type == kTypeDouble && EvalNumber(c->a, kTypeDouble, x)) {
      if (c->op == SYM_EQ)
        t->number = x;
      else if (c->op == SYM_PLUSEQ)
        t->number += x;
      else
        t->number -= x;
      return true;
    }
  }
  RunCompiled(c, v);
  return !errorFlag_ && !returning_;
}

void P::EvalIndex(MacroCodeNode* c, GenericVarType& v) {
  ScratchMark mark(scratchTop_);
  GenericVarType* t = Scratch(kTypeDouble);
  Eval(c->a, *t);
  if (errorFlag_) return;
  failNode_ = c->node;
  double index = t->AsDouble();
  VarListItem* var = Lookup(c);
  if (!var) return VariableError(c->node, c->nameNode, false);
  GenericVarPtr e = ElementOf(*var, var->name, index, c->node);
  if (e) v.Copy(*e);
}

void P::EvalPostfix(MacroCodeNode* c, GenericVarType& v) {
  VarListItem* var = Lookup(c);
  if (!var || var->values.empty()) return VariableError(c->node, c->nameNode, var != nullptr);
  GenericVarType& e = *var->values[0];
  v.Copy(e);
  if (c->op == SYM_MINUSMINUS)
    e.number -= 1;
  else if (c->op == SYM_PLUSPLUS)
    e.number += 1;
}

void P::EvalBinary(MacroCodeNode* c, GenericVarType& v) {
  const int rightType = v.type;  // the right operand's temporary takes v's type as it is now
  if (rightType == kTypeDouble || rightType == kTypeVariant) {
    // Numbers all the way: v ends as that number.
    double x = 0;
    if (EvalNumber(c, rightType, x)) {
      v.number = x;
      v.type = kTypeDouble;
      return;
    }
  }
  Eval(c->a, v);
  if (errorFlag_) return;
  if (v.type == kTypeDouble) {
    // Two numbers: the operation on the numbers, as the temporary would give it.
    MacroCodeNode* b = c->b;
    if (b->kind == C::kNumber && (rightType == kTypeDouble || rightType == kTypeVariant)) {
      if (ApplyNumbers(c->op, v, b->number)) return;
    } else if (b->kind == C::kVariable) {
      VarListItem* var = Lookup(b);
      if (var && !var->values.empty() && var->values[0]->type == kTypeDouble &&
          ApplyNumbers(c->op, v, var->values[0]->number))
        return;
    }
  }
  ScratchMark mark(scratchTop_);
  GenericVarType* t = Scratch(rightType);
  Eval(c->b, *t);
  if (errorFlag_) return;
  failNode_ = c->node;
  ApplyBinary(c->op, v, *t);
}

void P::EvalEquate(MacroCodeNode* c, GenericVarType& v) {
  ScratchMark mark(scratchTop_);
  GenericVarType* t0 = Scratch(kTypeVariant);
  GenericVarType* t1 = Scratch(kTypeVariant);
  Eval(c->a, *t0);
  if (errorFlag_) return;
  Eval(c->b, *t1);
  if (errorFlag_) return;
  failNode_ = c->node;
  if (c->op == SYM_EQEQ)
    v.SetDouble(t0->Equals(*t1) ? 1 : 0);
  else if (c->op == SYM_EXCLAMEQ)
    v.SetDouble(t0->Differs(*t1) ? 1 : 0);
}

void P::EvalAssign(MacroCodeNode* c, GenericVarType&) {
  VarListItem* var = Lookup(c);
  if (!var || var->values.empty()) {
    Symbol* targetNode = c->node->FirstChild();
    if (!var) return VariableError(targetNode, c->nameNode, false);
    Error(targetNode, "Variable " + var->name + " has no elements");
    return;
  }
  if (!c->b) {
    GenericVarType& t = *var->values[0];
    if (t.type == kTypeDouble) {
      // A number into a number variable: no temporary.
      double x = 0;
      if ((c->op == SYM_EQ || c->op == SYM_PLUSEQ || c->op == SYM_MINUSEQ) && EvalNumber(c->a, kTypeDouble, x)) {
        if (c->op == SYM_EQ)
          t.number = x;
        else if (c->op == SYM_PLUSEQ)
          t.number += x;
        else
          t.number -= x;
        return;
      }
    } else if (c->inPlace && t.type == kTypeString) {
      // "x = x + e": the sum would copy x's text to append e's and copy it back; e changes no
      // variable, so appending to x itself ends the same (and fails the same way).
      ScratchMark mark(scratchTop_);
      GenericVarType* right = Scratch(kTypeString);
      Eval(c->a->b, *right);
      if (errorFlag_) return;
      failNode_ = c->a->node;
      AppendText(t.text, right->AsText());
      return;
    }
  }
  ScratchMark mark(scratchTop_);
  // The target is the variable found before the right side runs (a call there may change the
  // variables); it stays while it is written.
  VarListItemPtr hold = c->calls ? VarListItemPtr(var) : VarListItemPtr();
  GenericVarType* value = Scratch(var->values[0]->type);
  Eval(c->a, *value);
  if (errorFlag_) return;
  if (var->values.empty()) {
    Error(c->node->FirstChild(), "Variable " + var->name + " has no elements");
    return;
  }
  GenericVarType* t;
  GenericVarPtr element;
  if (!c->b) {
    t = var->values[0].get();
  } else {
    GenericVarType* index = Scratch(kTypeDouble);
    Eval(c->b, *index);
    if (errorFlag_) return;
    element = ElementOf(*var, var->name, index->number, c->node->FirstChild());
    if (!element) return;
    t = element.get();
  }
  failNode_ = c->node;
  switch (c->op) {
    case SYM_EQ:
      if (value->type == kTypeDouble) {
        t->number = value->number;
        t->type = kTypeDouble;
      } else {
        t->Copy(*value);
      }
      break;
    case SYM_PLUSEQ:
      if (t->type == kTypeDouble && value->type == kTypeDouble)
        t->number += value->number;
      else
        t->Add(*value);
      break;
    case SYM_MINUSEQ: t->Subtract(*value); break;
    case SYM_TIMESEQ: t->Multiply(*value); break;
    case SYM_DIVEQ: t->Divide(*value); break;
    case SYM_PERCENTEQ: t->Modulo(*value); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Calls.

void P::EvalCall(MacroCodeNode* c, GenericVarType& v) {
  GenericVarPtr result(&v);
  if (DeepNative()) {
    RunNested(DoValue, c->node, result);
    return;
  }
  FuncListItem* f = CallTarget(c->node, c->nameNode);
  if (errorFlag_ || !f) return;
  if (!f->strict) {
    // A built-in that evaluates its own arguments runs its steps; one that takes them in order
    // has them evaluated here.
    if (f->inOrder >= 0 && c->op >= f->inOrder && static_cast<std::size_t>(c->op) <= f->parameters.size())
      CallInOrder(c, f, result);
    else
      RunNested(DoValue, c->node, result);
    return;
  }
  CallFunctionNow(c, f, result);
}

// StartCall and DoCall of a built-in without the strict flag, its stage 0 (the evaluation of
// its arguments in order), then its stage 1, which closes the call's scope.
void P::CallInOrder(MacroCodeNode* c, FuncListItem* f, const GenericVarPtr& result) {
  const std::size_t argc = static_cast<std::size_t>(c->op);
  ParamTypePtr r = NewParamType();
  r->function = f;
  r->args.assign(c->argNodes, c->argNodes + argc);
  PushScope();
  for (std::size_t i = 0; i < argc; ++i) {
    GenericVarPtr value = PushValue(r, f->parameters[i].type);
    RunCompiled(c->args[i], *value);
    if (errorFlag_) return;
  }
  if (!Tick(c->node)) return;
  r->stage = 1;
  RunNested(f->handler, c->node, result, r);
}

// StartCall, DoEnterFunction, DoCall, the body, EndScope and DoLeaveFunction of a strict
// function, in that order.
void P::CallFunctionNow(MacroCodeNode* c, FuncListItem* f, const GenericVarPtr& result) {
  Symbol* node = c->node;
  const std::size_t declared = f->parameters.size();
  const std::size_t argc = static_cast<std::size_t>(c->op);
  if (argc > declared) {
    Error(node, "Too many parameters for function " + *c->text);
    return;
  }
  // Arguments from the last to the first, each into a fresh value of its parameter's type.
  constexpr std::size_t kInline = 8;
  GenericVarPtr inlineValues[kInline];
  std::vector<GenericVarPtr> moreValues;
  GenericVarPtr* values = inlineValues;
  if (argc > kInline) {
    moreValues.resize(argc);
    values = moreValues.data();
  }
  for (std::size_t used = 0; used < argc; ++used) {
    values[used] = NewValue(f->parameters[declared - 1 - used].type);
    RunCompiled(c->args[argc - 1 - used], *values[used]);
    if (errorFlag_) return;
  }
  if (!Tick(node)) return;
  if (f->atoms.size() != declared) {
    f->atoms.clear();
    for (const ParamDefType& q : f->parameters) f->atoms.push_back(AtomOf(q.name));
  }
  Symbol* declNode = node->Parent() ? node->Parent()->Parent() : nullptr;
  if (!f->body) {
    // A built-in reads its arguments, in source order, from its call record.
    ParamTypePtr r = NewParamType();
    r->function = f;
    for (std::size_t i = argc; i-- > 0;) r->values.push_back(values[i]);
    PushScope();
    if (declared != argc) {
      Error(node, "Wrong number of parameters");
      return;
    }
    for (std::size_t i = 0; i < declared; ++i)
      DeclareVariableAtom(f->parameters[i].type, declNode, f->parameters[i].name, f->atoms[i], 1, r->values[i]);
    RunNested(f->handler, node, result, r);
    if (!errorFlag_ && !returning_) PopScope();
    return;
  }
  const int saved = blockDepth_;
  if (callDepth_ >= kMaxCallDepth) {
    Error(node, "Too many nested function calls");
    return;
  }
  ++callDepth_;
  ++varEpoch_;
  callNames_.push_back(FunctionStackType{*c->text, callDepth_});
  PushScope();
  if (declared != argc) {
    Error(node, "Wrong number of parameters");
    return;
  }
  // Each parameter's element is its argument's value, which nothing else holds.
  for (std::size_t i = 0; i < declared; ++i) {
    DeclareParameter(f->parameters[i].type, declNode, f->parameters[i].name, f->atoms[i],
                     std::move(values[declared - 1 - i]));
    if (errorFlag_) return;
  }
  // The body's Blocks as they stand now: a call inside may read the body anew for itself.
  PrepareBody(f->body);
  Symbol* blocks[4];
  int count = 0;
  for (Symbol* b = f->body->FirstChild(); b && count < 4; b = b->NextSibling())
    if (b->id == SYM_BLOCK) blocks[count++] = b;
  for (int i = 0; i < count && !errorFlag_ && !returning_; ++i) ExecBlockNode(blocks[i], result);
  if (errorFlag_) return;
  if (returning_) {
    if (returnValue_) result->Copy(*returnValue_);
    returning_ = false;
  } else {
    PopScope();
  }
  if (!callNames_.empty()) callNames_.pop_back();
  --callDepth_;
  ++varEpoch_;
  while (saved < blockDepth_) PopScope();
}

// ---------------------------------------------------------------------------------------------
// Running statements.

void P::ExecBlockNode(Symbol* block, const GenericVarPtr& result) {
  // A body that runs again runs its kept code; its first run takes its statements one by one.
  NodeInfo& info = nodeInfo_.Get(block);
  if (info.compiled == 1) {
    Exec(info.stmt, result);
    return;
  }
  if (info.compiled == 3 && directEvaluation && MaterializeRest(Symbol::GetChild(block, 1))) {
    MacroStmtCode* code;
    {
      CodeArenaScope scope(codeArena_, code_);
      code = CompileBlock(block, 0);
    }
    NodeInfo& again = nodeInfo_.Get(block);
    again.stmt = code;
    again.compiled = code ? 1 : -1;
    if (code) {
      Exec(code, result);
      return;
    }
  } else if (info.compiled == 0) {
    info.compiled = 3;
  }
  PushScope();
  Symbol* list = GetNode(block, 1);
  if (errorFlag_) return;
  ExecList(list, result);
  if (!errorFlag_ && !returning_) PopScope();
}

void P::ExecList(Symbol* list, const GenericVarPtr& result) {
  Symbol* x = list;
  while (!errorFlag_ && !returning_) {
    if (x->id != SYM_STM_LIST) {
      ExecStatementNode(x, result);
      return;
    }
    if (!x->HasChildren() && (lazyLists_.empty() || !Materialize(x))) return;
    Symbol* first = GetNode(x, 0);
    Symbol* rest = GetNode(x, 1);
    if (errorFlag_) return;
    ExecStatementNode(first, result);
    x = rest;
  }
}

void P::ExecStatementNode(Symbol* stm, const GenericVarPtr& result) {
  if (!Tick(stm)) return;
  NodeInfo& info = nodeInfo_.Get(stm);
  switch (info.compiled) {
    case 1: Exec(info.stmt, result); return;
    case -1: RunNested(DoStatement, stm, result); return;
    case 3: {
      // Its second run: the code is kept from now on.
      MacroStmtCode* code;
      {
        CodeArenaScope scope(codeArena_, code_);
        code = CompileStatement(stm, 0);
      }
      NodeInfo& again = nodeInfo_.Get(stm);
      again.stmt = code;
      again.compiled = code ? 1 : -1;
      if (code)
        Exec(code, result);
      else
        RunNested(DoStatement, stm, result);
      return;
    }
    default: {
      TransientCode transient(transientCode_);
      MacroStmtCode* code;
      {
        CodeArenaScope scope(codeArena_, transientCode_);
        code = CompileStatement(stm, 0);
      }
      nodeInfo_.Get(stm).compiled = code ? 3 : -1;
      if (code)
        Exec(code, result);
      else
        RunNested(DoStatement, stm, result);
      return;
    }
  }
}

inline bool P::Condition(MacroCodeNode* c, const GenericVarPtr& w) {
  // What Eval leaves for a literal, a number variable and number arithmetic.
  GenericVarType& v = *w;
  double x = 0;
  if ((v.type == kTypeDouble || v.type == kTypeVariant) && EvalNumber(c, v.type, x)) {
    v.number = x;
    v.type = kTypeDouble;
    return true;
  }
  RunCompiled(c, v);
  return !errorFlag_ && !returning_;
}

void P::Exec(MacroStmtCode* s, const GenericVarPtr& result) {
  if (errorFlag_ || returning_) return;
  if (s->calls && DeepNative()) {
    RunNested(DoStatement, s->node, result);
    return;
  }
  switch (s->kind) {
    case S::kNop: return;
    case S::kSteps: RunNested(DoStatement, s->node, result); return;
    case S::kExpr: RunStatementExpression(s->expr, *result); return;
    case S::kBlock:
      PushScope();
      for (int i = 0; i < s->count && !errorFlag_ && !returning_; ++i) Exec(s->items[i], result);
      if (!errorFlag_ && !returning_) PopScope();
      return;
    case S::kIf: {
      GenericVarPtr w = NewValue(kTypeDouble);
      if (!Condition(s->expr, w)) return;
      if (w->IsTrue())
        Exec(s->body, w);
      else if (s->other)
        Exec(s->other, w);
      return;
    }
    case S::kWhile:
    case S::kDo:
    case S::kFor: ExecLoop(s); return;
    case S::kReturn:
      returnValue_.reset();
      if (s->count) {
        RunCompiled(s->expr, *result);
        if (errorFlag_) return;
        returnValue_ = result;
      }
      returning_ = true;
      return;
    case S::kDecl: ExecDecl(s, result); return;
  }
}

void P::ExecLoop(MacroStmtCode* s) {
  // The loop's value w holds the condition (and the clauses of a for); its body writes into a
  // value of its own, fresh in every iteration.
  GenericVarPtr w = NewValue(kTypeDouble);
  GenericVarPtr body = NewValue(kTypeVariant);
  if (s->kind == S::kFor) {
    if (!Condition(s->init, w) || !Condition(s->expr, w)) return;
  } else if (s->kind == S::kDo) {
    Exec(s->body, body);
    if (errorFlag_ || returning_ || !Condition(s->expr, w)) return;
  } else if (!Condition(s->expr, w)) {
    return;
  }
  MacroStmtCode* b = s->body;
  const bool plain = b->kind == S::kBlock && !b->calls;  // its statements run here, one by one
  // Assignments leave the value of their statement as it was.
  bool writes = !plain;
  for (int i = 0; plain && i < b->count; ++i)
    writes = writes || b->items[i]->kind != S::kExpr || b->items[i]->expr->kind != C::kAssign;
  while (w->IsTrue()) {
    if (!Tick(s->node)) return;
    if (writes) Refresh(body);
    if (plain) {
      PushScope();
      for (int i = 0; i < b->count; ++i) {
        MacroStmtCode* item = b->items[i];
        if (item->kind == S::kExpr) {
          if (!RunStatementExpression(item->expr, *body)) return;
        } else {
          Exec(item, body);
          if (errorFlag_ || returning_) return;
        }
      }
      PopScope();
    } else {
      Exec(b, body);
    }
    if (errorFlag_ || returning_) return;
    if (s->kind == S::kFor && !Condition(s->step, w)) return;
    if (!Condition(s->expr, w)) return;
  }
}

void P::ExecDecl(MacroStmtCode* s, const GenericVarPtr&) {
  for (int i = 0; i < s->count && !errorFlag_; ++i) {
    const MacroDeclarator& d = s->decls[i];
    if (d.size) {
      ScratchMark mark(scratchTop_);
      GenericVarType* t = Scratch(kTypeDouble);
      RunCompiled(d.size, *t);
      if (errorFlag_) return;
      double size = 0;
      try {
        size = t->AsDouble();
      } catch (const std::exception& e) {
        Error(d.arrayNode, *e.what() ? e.what() : "Unknown error");
        return;
      }
      if (size >= kMaxArrayElements + 1.0) {
        Error(d.arrayNode, "Array " + *d.name + " too large: " + MacroNumberText(std::trunc(size)) + " elements");
        return;
      }
      DeclareVariableAtom(s->type, d.arrayNode, *d.name, d.atom, TruncToInt(size), GenericVarPtr());
    } else {
      DeclareVariableAtom(s->type, d.arrayNode, *d.name, d.atom, 1, GenericVarPtr());
    }
    if (errorFlag_ || !d.init) continue;
    GenericVarPtr e = ElementByAtom(d.atom, d.nameNode, 0, d.initNode);
    if (e) RunCompiled(d.init, *e);
  }
}
