// Direct evaluation of expressions that call no function, and of statement lists and loop
// iterations made only of such expressions. The steps of these constructs can never wait for
// the user, so they run within the step that reaches them, with exactly the operations, order,
// temporaries and run errors of their step handlers, but without scheduling.
#include <cmath>
#include <exception>

#include "macro/exprlevels.h"
#include "macro/parsemacro.h"

namespace {

using P = ParseMacro;
using C = MacroCodeNode;

constexpr int kMaxDepth = 200;  // deeper expressions keep their steps (flat native stack)


Symbol* Child(const Symbol* s, int i) { return Symbol::GetChild(s, i); }

// Restores the scratch stack of temporaries on every way out of an evaluation.
struct ScratchMark {
  explicit ScratchMark(std::size_t& top) : top_(top), saved_(top) {}
  ~ScratchMark() { top_ = saved_; }
  std::size_t& top_;
  std::size_t saved_;
};

}  // namespace

GenericVarType* P::Scratch(int typeCode) {
  if (scratchTop_ == scratch_.size()) scratch_.push_back(std::make_unique<GenericVarType>());
  GenericVarType* t = scratch_[scratchTop_++].get();
  t->Clear();
  t->type = typeCode;
  return t;
}

MacroCodeNode* P::CompileExpression(Symbol* expr, NodeArena& arena) {
  NodeArena* kept = codeArena_;
  codeArena_ = &arena;
  MacroCodeNode* code = nullptr;
  try {
    if (expr->id == SYM_EXPR) {
      code = arena.New<MacroCodeNode>();
      code->node = expr;
    } else {
      code = Compile(expr, 0, 0);
    }
  } catch (...) {
    codeArena_ = kept;
    throw;
  }
  codeArena_ = kept;
  return code;
}

MacroCodeNode* P::Compiled(Symbol* expr) {
  if (!expr || !directEvaluation) return nullptr;
  NodeInfo& info = nodeInfo_.Get(expr);
  if (info.compiled != 1 && info.compiled != -1) {
    MacroCodeNode* code = CompileExpression(expr, code_);
    NodeInfo& again = nodeInfo_.Get(expr);
    again.code = code;
    again.compiled = code ? 1 : -1;
    return code;
  }
  return info.code;
}

MacroCodeNode* P::CompileTransient(Symbol* expr) {
  pendingExpr_ = nullptr;
  transientCode_.Reset();
  MacroCodeNode* code = CompileExpression(expr, transientCode_);
  if (code) pendingExpr_ = expr;
  pendingCode_ = code;
  return code;
}

bool P::Compilable(Symbol* expr) {
  if (!expr || !directEvaluation) return false;
  if (nodeInfo_.Get(expr).compiled == 0) {
    MacroCodeNode* code = CompileTransient(expr);
    nodeInfo_.Get(expr).compiled = code ? 2 : -1;
  }
  return nodeInfo_.Get(expr).compiled != -1;
}

MacroCodeNode* P::CodeToRun(Symbol* expr) {
  NodeInfo& info = nodeInfo_.Get(expr);
  if (info.compiled != 2) return Compiled(expr);
  // Its first run: the code is made again (and kept) only when it runs again.
  info.compiled = 3;
  return pendingExpr_ == expr ? pendingCode_ : CompileTransient(expr);
}

MacroCodeNode* P::Compile(Symbol* node, int rank, int depth) {
  if (!node || depth > kMaxDepth) return nullptr;
  int k = LevelRank(node->id);
  int h = k >= rank ? k : 9;
  auto make = [&](C::Kind kind) {
    C* c = codeArena_->New<C>();
    c->kind = kind;
    c->node = node;
    return c;
  };
  // An expression evaluated through the entry: a comma list evaluates nothing.
  auto entry = [&](Symbol* e) -> C* {
    if (e && e->id == SYM_EXPR) {
      C* c = make(C::kNop);
      c->node = e;
      return c;
    }
    return Compile(e, 0, depth + 1);
  };
  // Compiled once per expression: names and numbers are read here, not noted in their nodes.
  auto NameAtom = [this](Symbol* name) { return AtomOf(GetSymbolText(name)); };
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
      C* c = make(C::kAssign);
      c->op = Child(node, 1)->id;
      c->nameNode = nameNode;
      c->atom = NameAtom(nameNode);
      c->a = value;
      c->b = index;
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
      C* c = make(C::kBinary);
      c->op = h == 1 ? SYM_PIPEPIPE : h == 2 ? SYM_AMPAMP : static_cast<int>(Child(node, 1)->id);
      c->a = left;
      c->b = right;
      return c;
    }
    case 3: {
      if (n != 3) return nullptr;
      C* left = Compile(Child(node, 0), 3, depth + 1);
      C* right = left ? Compile(Child(node, 2), 4, depth + 1) : nullptr;
      if (!right) return nullptr;
      C* c = make(C::kEquate);
      c->op = Child(node, 1)->id;
      c->a = left;
      c->b = right;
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
          C* c = make(c0->id == SYM_MINUS ? C::kNegate : C::kNot);
          c->a = operand;
          return c;
        }
        case SYM_PLUS: return Compile(Child(node, 1), 7, depth + 1);
        case SYM_VALUE: {
          if (n < 2 || Symbol::ChildCount(c0) < 1) return nullptr;
          C* c = make(C::kPostfix);
          c->nameNode = Child(c0, 0);
          c->atom = NameAtom(c->nameNode);
          c->op = Child(node, 1)->id;
          return c;
        }
        default: return make(C::kNop);
      }
    }
    case 8: {
      Symbol* nameNode = Child(Child(node, 0), 0);
      if (n < 3 || !nameNode) return nullptr;
      C* index = entry(Child(node, 2));
      if (!index) return nullptr;
      C* c = make(C::kIndex);
      c->nameNode = nameNode;
      c->atom = NameAtom(nameNode);
      c->a = index;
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
            x = StrToFloat(GetSymbolText(c0));
          } catch (const std::exception&) {
            return nullptr;  // the step reports it
          }
          C* c = make(C::kNumber);
          c->number = x;
          return c;
        }
        case SYM_STRINGLITERAL: {
          C* c = make(C::kText);
          c->text = &StringLiteralText(c0);
          return c;
        }
        case SYM_ID:
          if (n == 3 || n == 4) return nullptr;  // a call
          if (n != 1) return n >= 2 ? entry(Child(node, 1)) : nullptr;
          break;
        case SYM_LPAREN: return n >= 2 ? entry(Child(node, 1)) : nullptr;
        default: break;
      }
      C* c = make(C::kVariable);
      c->nameNode = c0;
      c->atom = NameAtom(c0);
      return c;
    }
  }
}

VarListItem* P::Lookup(MacroCodeNode* c) {
  if (c->epoch != varEpoch_) {
    c->var = FindVariableAtom(c->atom).get();
    c->epoch = varEpoch_;
  }
  return c->var;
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

// v (a number) op x for the operators whose result on two numbers needs no conversion; false
// for the others.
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
  }
}

// The number that evaluating c into a fresh value of the type would leave there, when that
// value surely ends as a plain number: literals into a number or Variant, number variables and
// arithmetic of those. Reads only; false (and nothing done) otherwise.
bool P::EvalNumber(MacroCodeNode* c, int type, double& out) {
  switch (c->kind) {
    case C::kNumber:
      if (type != kTypeDouble && type != kTypeVariant) return false;
      out = c->number;
      return true;
    case C::kVariable: {
      VarListItem* var = Lookup(c);
      if (!var || var->values.empty() || var->values[0]->type != kTypeDouble) return false;
      out = var->values[0]->number;
      return true;
    }
    case C::kBinary: {
      double left = 0, right = 0;
      if (!EvalNumber(c->a, type, left) || !EvalNumber(c->b, type, right)) return false;
      return NumberOp(c->op, left, right, out);
    }
    default: return false;
  }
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
    // A number into a number variable: no temporary.
    GenericVarType& t = *var->values[0];
    double x = 0;
    if (t.type == kTypeDouble && (c->op == SYM_EQ || c->op == SYM_PLUSEQ || c->op == SYM_MINUSEQ) &&
        EvalNumber(c->a, kTypeDouble, x)) {
      if (c->op == SYM_EQ)
        t.number = x;
      else if (c->op == SYM_PLUSEQ)
        t.number += x;
      else
        t.number -= x;
      return;
    }
  }
  ScratchMark mark(scratchTop_);
  GenericVarType* value = Scratch(var->values[0]->type);
  Eval(c->a, *value);
  if (errorFlag_) return;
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
// Statements.

bool P::SimpleStatement(Symbol* stm) {
  if (!stm || stm->id != SYM_NORMAL_STM || !directEvaluation) return false;
  // Nothing is kept for the statement itself (a straight-line program has many): its
  // expression keeps whether it compiles.
  Symbol* c0 = Child(stm, 0);
  if (!c0) return false;
  switch (c0->id) {
    case SYM_SEMI: return true;
    case SYM_ERROR:
    case SYM_DO:
    case SYM_RETURN:
    case SYM_BLOCK:
    case SYM_EXPR: return false;
    default: return Symbol::ChildCount(stm) == 2 && Compilable(c0);
  }
}

bool P::SimpleList(Symbol* list) {
  if (!list) return false;
  if (list->id == SYM_SEMI) return true;
  if (list->id == SYM_NORMAL_STM) return SimpleStatement(list);
  if (list->id != SYM_STM_LIST) return false;
  for (Symbol* s = list; s; s = Child(s, 1)) {
    if (s->id != SYM_STM_LIST) return false;
    if (!s->HasChildren()) return true;
    if (!Child(s, 1) || !SimpleStatement(Child(s, 0))) return false;
  }
  return false;
}

void P::RunSimpleList(Symbol* list, GenericVarType& v) {
  auto run = [&](Symbol* stm) {
    Symbol* c0 = Child(stm, 0);
    if (c0->id != SYM_SEMI) RunCompiled(CodeToRun(c0), v);
  };
  if (list->id == SYM_NORMAL_STM) {
    run(list);
    return;
  }
  while (list && list->id == SYM_STM_LIST && list->HasChildren() && !errorFlag_) {
    run(Child(list, 0));
    list = Child(list, 1);
  }
}

const P::LoopPlan* P::PlanOf(const ParamTypePtr& loop, Symbol* body) {
  if (!directEvaluation) return nullptr;
  if (loop->stage > 0) return &plans_[static_cast<std::size_t>(loop->stage - 1)];
  if (loop->stage < 0 || !body) return nullptr;
  NodeInfo& info = nodeInfo_.Get(body);
  if (info.plan == 0) {
    int plan = -1;
    Symbol* condition = loop->condition;
    Symbol* step = loop->stepNode;
    Symbol* x = Child(body, 1);
    if (body->id == SYM_BLOCK && Symbol::ChildCount(body) == 3 && SimpleList(x) && condition &&
        condition->id != SYM_ARG && Compiled(condition) &&
        (!step || (step->id != SYM_ARG && Compiled(step)))) {
      LoopPlan p;
      p.condition = Compiled(condition);
      p.step = step ? Compiled(step) : nullptr;
      auto add = [&](Symbol* stm) {
        Symbol* c0 = Child(stm, 0);
        if (c0->id != SYM_SEMI) p.body.push_back(Compiled(c0));
      };
      if (x->id == SYM_NORMAL_STM) {
        add(x);
      } else if (x->id == SYM_STM_LIST) {
        for (Symbol* s = x; s && s->HasChildren(); s = Child(s, 1)) add(Child(s, 0));
      }
      plans_.push_back(std::move(p));
      plan = static_cast<int>(plans_.size());
    }
    nodeInfo_.Get(body).plan = plan;
  }
  loop->stage = nodeInfo_.Get(body).plan;
  return loop->stage > 0 ? &plans_[static_cast<std::size_t>(loop->stage - 1)] : nullptr;
}

void P::RunIteration(const LoopPlan& plan, GenericVarType& w) {
  // The body's block (its values kept apart from the loop's control value w), the step clause,
  // then the condition. The block declares nothing, so its scope removes nothing while the
  // variables stand in depth order.
  const bool scope = !depthsSorted_;
  if (scope) PushScope();
  if (!loopBodyValue_) loopBodyValue_ = NewValue(kTypeVariant);
  loopBodyValue_->Clear();
  loopBodyValue_->type = kTypeVariant;
  for (MacroCodeNode* code : plan.body) {
    RunCompiled(code, *loopBodyValue_);
    if (errorFlag_) return;
  }
  if (scope) PopScope();
  if (plan.step) {
    RunCompiled(plan.step, w);
    if (errorFlag_) return;
  }
  RunCompiled(plan.condition, w);
}
