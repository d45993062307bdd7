// Step handlers of the interpreter: calls and scopes, statements, expressions and operators.
#include <algorithm>
#include <cmath>

#include "macro/exprlevels.h"
#include "macro/parsemacro.h"

namespace {

using P = ParseMacro;


// Ranks rise from assignment at 0 to array indexing at 8, from the loosest binding to the
// tightest. The order has to agree with LevelRank, since EvalExpressionStep feeds its result
// straight into this switch. Ranks outside 0 to 8 run DoValue, which is why BelowLevel can pass 9.
StepHandler LevelHandler(int rank) {
  switch (rank) {
    case 0: return P::DoAssign;
    case 1: return P::DoOr;
    case 2: return P::DoAnd;
    case 3: return P::DoEquate;
    case 4: return P::DoCompare;
    case 5: return P::DoAdd;
    case 6: return P::DoMult;
    case 7: return P::DoUnary;
    case 8: return P::DoArray;
    default: return P::DoValue;
  }
}

// The handler that a level below `rank` would end up running for the node.
StepHandler BelowLevel(int rank, const Symbol* node) {
  int k = LevelRank(node->id);
  // The comparison is strict so that a handler is not chosen again for a node it has just
  // declined, which would loop. With rank 5, a node of rank 6 goes to DoMult, while a node of rank
  // 5 or less goes to DoValue.
  return LevelHandler(k > rank ? k : 9);
}

// Left operand of an operator: the result, or the target of a compound assignment.
GenericVarType* LeftOf(const GenericVarPtr& result, const ParamTypePtr& r) {
  // A non-null result wins. The compound assignments in DoAssignApply pass a null result on
  // purpose, so that the operator works on the assigned element itself. Null comes back if no
  // target was set, for instance after a failed index, and the arithmetic handlers then do
  // nothing.
  if (result) return result.get();
  return r ? r->target.get() : nullptr;
}

GenericVarType* RightOf(const ParamTypePtr& r, std::size_t i = 0) {
  // Null means that there is no such operand. The comparison and logical handlers dereference the
  // result unchecked, so whoever schedules them must add the values to r first, as Binary and
  // DoEquate do.
  return r && r->values.size() > i ? r->values[i].get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Function bodies, calls and scopes.

void P::DoFunctionStart(P& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr&) {
  p.PrepareBody(node);
  // Child 2 tells the two forms apart: a closing parenthesis there means no parameters and the
  // body is child 3; a parameter or parameter list moves the body on to child 4.
  Symbol* c = p.GetNode(node, 2);
  if (c->id == SYM_RPAREN)
    p.Chain(DoBlock, p.GetNode(node, 3), result);
  else if (c->id == SYM_PARAM || c->id == SYM_PARAM_LIST)
    p.Chain(DoBlock, p.GetNode(node, 4), result);
}

// The function found is remembered on the call's node, together with the run it was found in. An
// entry of another run_ is ignored, so a pointer from an earlier run is not reused. A null result
// does not count as a hit, so a failed lookup is repeated at the next call.
FuncListItem* P::CallTarget(Symbol* valueNode, Symbol* nameNode) {
  NodeInfo& info = nodeInfo_.Get(valueNode);
  if (info.functionRun == run_ && info.function) return info.function;
  FuncListItem* f = FindFunction(GetSymbolText(nameNode), valueNode);
  info.function = f;
  info.functionRun = run_;
  return f;
}

// Schedules a call as a sequence of steps and runs nothing itself: the arguments, then
// DoEnterFunction, DoCall and DoLeaveFunction for a function with a macro body, or just DoCall for
// a native one. The handlers in this code rely on steps pushed together running in the order they
// were pushed.
void P::StartCall(Symbol* node, const GenericVarPtr& result) {
  Symbol* nameNode = GetNode(node, 0);
  FuncListItem* f = CallTarget(node, nameNode);
  AnsiString name = GetSymbolText(nameNode);
  if (errorFlag_ || !f) return;
  ParamTypePtr r = NewParamType();
  r->function = f;
  // Four children mean name, parenthesis, arguments, parenthesis. Without arguments there are
  // three, r stays empty, and DoCall checks the count.
  if (Symbol::ChildCount(node) == 4) {
    std::size_t used = 0;
    const std::size_t declared = f->parameters.size();
    auto bind = [&](Symbol* arg) {
      // A non-strict function receives its argument nodes unevaluated, and its declared parameters
      // put no limit on their number here.
      if (!f->strict) {
        r->args.push_back(arg);
        return true;
      }
      // Must come before the index below: with used equal to declared, the unsigned expression
      // declared - 1 - used would wrap around.
      if (used >= declared) {
        Error(node, "Too many parameters for function " + name);
        return false;
      }
      // Arguments arrive last first, so parameters are matched from the end. With three declared
      // and three given, the first pass takes parameters[2] and the last takes parameters[0]. The
      // type found here is the one the argument is evaluated into.
      const ParamDefType& param = f->parameters[declared - 1 - used];
      ++used;
      PushStep(EvalExpressionStep, arg, PushValue(r, param.type));
      return !errorFlag_;
    };
    // The argument list is a chain of comma lists ending in the first argument; arguments are
    // taken from the last to the first.
    Symbol* list = GetNode(node, 2);
    // For f(a, b, c) the tree is ((a, b), c): the loop binds c, then b, and stops with list at a,
    // which the bind after the loop takes.
    while (list->id == SYM_EXPR && !errorFlag_) {
      if (!bind(GetNode(list, 2))) return;
      list = GetNode(list, 0);
    }
    if (errorFlag_ || !bind(list)) return;
  }
  // Argument nodes and native values are put back into source order for the handler. Values for a
  // macro body stay last first, and DoCall reads them from the end; change one side and the other
  // must follow.
  if (!f->strict)
    std::reverse(r->args.begin(), r->args.end());
  else if (!f->body)
    std::reverse(r->values.begin(), r->values.end());

  if (!f->body) {
    PushStep(DoCall, node, result, r);
    return;
  }
  // Records the block depth at the time of the call, so that DoLeaveFunction can unwind to it
  // however many scopes the body has left open.
  ParamTypePtr saved = NewParamType();
  saved->AddValues(kTypeDouble, 1);
  saved->values[0]->number = blockDepth_;
  // The function name travels in the result slot of this step. Since the argument steps are
  // already queued, they run at the caller's depth, before callDepth_ is raised.
  PushStep(DoEnterFunction, node, NewTextValue(name));
  PushStep(DoCall, node, result, r);
  PushStep(DoLeaveFunction, node, result, saved);
}

void P::DoCall(P& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r) {
  FuncListItem* f = r->function;
  p.PushScope();
  // This path declares no parameter variables and checks no count; the handler works from the
  // nodes in r->args, beginning at stage 0.
  if (!f->strict) {
    r->stage = 0;
    p.PushStep(f->handler, node, result, r);
    return;
  }
  const std::size_t n = f->parameters.size();
  // StartCall has already refused surplus arguments, so for its calls this catches missing ones.
  // It also guards the indexing of r->values in the loop below.
  if (n != r->values.size()) {
    p.Error(node, "Wrong number of parameters");
    return;
  }
  Symbol* declNode = node && node->Parent() ? node->Parent()->Parent() : nullptr;
  for (std::size_t i = 0; i < n; ++i) {
    const ParamDefType& param = f->parameters[i];
    // Undoes the last-first order of a macro body's values. With n = 3, parameter 0 takes
    // values[2] and parameter 2 takes values[0]; native values were reversed in StartCall.
    const GenericVarPtr& value = f->body ? r->values[n - 1 - i] : r->values[i];
    // The atoms of the parameter names are kept with the function and built again when their
    // number does not match the parameters, so later calls skip the name lookups.
    if (f->atoms.size() != n) {
      f->atoms.clear();
      for (const ParamDefType& q : f->parameters) f->atoms.push_back(p.AtomOf(q.name));
    }
    p.DeclareVariableAtom(param.type, declNode, param.name, f->atoms[i], 1, value);
  }
  if (f->body) {
    p.PrepareBody(f->body);
    // The body's DoBlock opens a scope of its own inside the one that holds the parameters.
    for (Symbol* c = f->body->FirstChild(); c; c = c->NextSibling())
      if (c->id == SYM_BLOCK) p.PushStep(DoBlock, c, result);
  } else {
    p.PushStep(f->handler, node, result, r);
  }
  // Queued last so that the parameters outlive the body or the native handler.
  p.PushStep(EndScope, node, result);
}

// Counts the nesting and records the function's name. The depth is tested before anything changes,
// so a refused call leaves callDepth_ and callNames_ as they were.
void P::DoEnterFunction(P& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr&) {
  if (p.callDepth_ >= kMaxCallDepth) {
    // Endless recursion would take all memory.
    p.Error(node, "Too many nested function calls");
    return;
  }
  ++p.callDepth_;
  // Moves forward on entry and again on leaving, unlike callDepth_, which goes back to its former
  // value.
  ++p.varEpoch_;
  p.callNames_.push_back(FunctionStackType{result ? result->AsText() : AnsiString(), p.callDepth_});
}

// Takes back what DoEnterFunction did, then closes the scopes still open above the recorded depth.
// If the call began at depth 2 and the body stopped at depth 5, three scopes are popped; after a
// body that closed its own scopes the loop does nothing.
void P::DoLeaveFunction(P& p, Symbol*, const GenericVarPtr&, const ParamTypePtr& r) {
  if (!p.callNames_.empty()) p.callNames_.pop_back();
  --p.callDepth_;
  ++p.varEpoch_;
  if (r && !r->values.empty()) {
    int depth = TruncToInt(r->values[0]->AsDouble());
    while (depth < p.blockDepth_) p.PopScope();
  }
}

void P::EndScope(P& p, Symbol*, const GenericVarPtr&, const ParamTypePtr&) { p.PopScope(); }

// ---------------------------------------------------------------------------------------------
// Statements.

void P::DoBlock(P& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr&) {
  // The scope opens at once, while its end is a queued step, so declarations made by the
  // statements in between belong to this block.
  p.PushScope();
  p.PushStep(DoStatementList, p.GetNode(node, 1), result);
  p.PushStep(EndScope, node, result);
}

void P::DoStatementList(P& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr&) {
  // The direct path hands the whole list to ExecList. It needs a result to write to and is given
  // up while DeepNative() holds; the list then goes on as separate steps.
  if (p.directEvaluation && result && !p.DeepNative()) {
    p.ExecList(node, result);
    return;
  }
  if (node->id != SYM_STM_LIST) {
    p.Chain(DoStatement, node, result);
    return;
  }
  // A list node without children is either the end of the list or one that Materialize can still
  // fill in. The test of lazyLists_ avoids that call when nothing is waiting.
  if (!node->HasChildren() && (p.lazyLists_.empty() || !p.Materialize(node))) return;
  // One statement and the rest of the list: two steps replace this one, so the number of pending
  // steps does not grow with the length of the list.
  p.PushStep(DoStatement, p.GetNode(node, 0), result);
  p.PushStep(DoStatementList, p.GetNode(node, 1), result);
}

void P::DoStatement(P& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr&) {
  // The kind of a wrapped statement is read from its first child, but the parts below are taken
  // from node, so their indexes count the keyword as child 0.
  Symbol* d = node->id == SYM_STM ? p.GetNode(node, 0) : node;
  switch (d->id) {
    case SYM_FOR: {
      ParamTypePtr r = NewParamType();
      r->condition = p.GetNode(node, 4);
      r->stepNode = p.GetNode(node, 6);
      // One number serves the initializer, condition and step clauses. The condition is evaluated
      // last before each DoForNext, so that is the value the test sees.
      GenericVarPtr w = NewValue(kTypeDouble);
      p.PushStep(DoArg, p.GetNode(node, 2), w);
      p.PushStep(DoArg, r->condition, w);
      p.PushStep(DoForNext, p.GetNode(node, 8), w, r);
      break;
    }
    case SYM_IF: {
      GenericVarPtr w = NewValue(kTypeDouble);
      p.PushStep(EvalExpressionStep, p.GetNode(node, 2), w);
      // More than five children means that an else branch is present, with its statement at child
      // 6.
      if (Symbol::ChildCount(node) > 5) {
        // The else branch follows the condition as evaluated, whatever the then branch wrote.
        ParamTypePtr decision = NewParamType();
        p.PushStep(DoThen, p.GetNode(node, 4), w, decision);
        p.PushStep(DoElse, p.GetNode(node, 6), w, decision);
      } else {
        p.PushStep(DoThen, p.GetNode(node, 4), w);
      }
      break;
    }
    // The condition runs once before DoWhileNext, so a body whose condition starts out false is
    // not executed.
    case SYM_WHILE: {
      ParamTypePtr r = NewParamType();
      r->condition = p.GetNode(node, 2);
      GenericVarPtr w = NewValue(kTypeDouble);
      p.PushStep(EvalExpressionStep, r->condition, w);
      p.PushStep(DoWhileNext, p.GetNode(node, 4), w, r);
      break;
    }
    case SYM_BLOCK: p.Chain(DoBlock, node, result); break;
    case SYM_NORMAL_STM: p.Chain(DoNormalStatement, node, result); break;
    case SYM_VAR_DECL: p.Chain(DoVarDecl, node, result); break;
    default: break;
  }
}

void P::DoNormalStatement(P& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr&) {
  if (node->id != SYM_NORMAL_STM) {
    p.Chain(DoBlock, node, result);
    return;
  }
  Symbol* c = p.GetNode(node, 0);
  switch (c->id) {
    case SYM_ERROR:
    case SYM_SEMI: break;
    // The body is queued ahead of the first test, so it runs at least once. Its value goes to a
    // separate variant, leaving w to the condition.
    case SYM_DO: {
      ParamTypePtr r = NewParamType();
      r->condition = p.GetNode(node, 4);
      GenericVarPtr w = NewValue(kTypeDouble);
      Symbol* body = p.GetNode(node, 1);
      p.PushStep(DoStatement, body, NewValue(kTypeVariant));
      p.PushStep(EvalExpressionStep, r->condition, w);
      p.PushStep(DoDoNext, body, w, r);
      break;
    }
    case SYM_RETURN:
      // Cleared first, so that a return without an expression does not hand on the value of an
      // earlier one.
      p.returnValue_.reset();
      if (Symbol::ChildCount(node) > 2) {
        // The order matters: the expression is evaluated, its value stored, and returning_ set
        // last, because EvalExpressionStep does nothing once that flag is set. A bare return has
        // two children and skips the first two steps.
        p.PushStep(EvalExpressionStep, p.GetNode(node, 1), result);
        p.PushStep(DoSetReturn, node, result);
      }
      p.PushStep(DoStartReturn, node, result);
      break;
    case SYM_BLOCK: p.Chain(DoBlock, c, result); break;
    case SYM_EXPR: p.Chain(EvalExpressionStep, c, result); break;
    default:
      // Two children are an expression with its semicolon.
      if (Symbol::ChildCount(node) == 2)
        p.Chain(EvalExpressionStep, c, result);
      else
        p.Chain(DoBlock, c, result);
      break;
  }
}

// Reads w before the branch starts, because the branch receives w as its own result and may
// overwrite it. The choice goes into decision->stage for DoElse.
void P::DoThen(P& p, Symbol* node, const GenericVarPtr& w, const ParamTypePtr& decision) {
  bool taken = w->IsTrue();
  if (decision) decision->stage = taken ? 1 : 0;
  if (taken) p.Chain(DoStatement, node, w);
}

void P::DoElse(P& p, Symbol* node, const GenericVarPtr& w, const ParamTypePtr& decision) {
  // Without a decision record w itself is tested, which is right only if nothing has written to it
  // since the condition.
  bool taken = decision ? decision->stage != 0 : w->IsTrue();
  if (!taken) p.Chain(DoStatement, node, w);
}

// One round of the loop: test, then queue the body, the condition and this handler again.
// Repeating through queued steps keeps the native stack from growing with the number of rounds.
void P::DoWhileNext(P& p, Symbol* body, const GenericVarPtr& w, const ParamTypePtr& r) {
  if (!w->IsTrue()) return;
  p.PushStep(DoStatement, body, NewValue(kTypeVariant));
  p.PushStep(EvalExpressionStep, r->condition, w);
  p.PushStep(DoWhileNext, body, w, r);
}

void P::DoDoNext(P& p, Symbol* body, const GenericVarPtr& w, const ParamTypePtr& r) {
  // The body has already run once and the condition has been evaluated, so what remains is an
  // ordinary while loop.
  DoWhileNext(p, body, w, r);
}

// Loop bodies write their statements' values into a value of their own: w holds the condition.
void P::DoForNext(P& p, Symbol* body, const GenericVarPtr& w, const ParamTypePtr& r) {
  // For "for (i = 0; i < 2; i = i + 1)" the condition is tested at i = 0, 1 and 2, and the body
  // runs twice.
  if (!w->IsTrue()) return;
  p.PushStep(DoStatement, body, NewValue(kTypeVariant));
  // The step clause also writes to w, so it has to come before the condition, which replaces that
  // value.
  p.PushStep(DoArg, r->stepNode, w);
  p.PushStep(DoArg, r->condition, w);
  p.PushStep(DoForNext, body, w, r);
}

// Evaluates one clause of a for statement into v. An argument node without children evaluates
// nothing and leaves v as it was.
void P::DoArg(P& p, Symbol* node, const GenericVarPtr& v, const ParamTypePtr&) {
  if (node->id == SYM_SEMI) {
    // An empty clause of a for statement.
    p.Error(node->Parent() ? node->Parent() : node, "Missing expression in for statement");
    return;
  }
  if (node->id != SYM_ARG) {
    p.Chain(EvalExpressionStep, node, v);
    return;
  }
  if (node->HasChildren()) p.Chain(EvalExpressionStep, p.GetNode(node, 0), v);
}

void P::DoSetReturn(P& p, Symbol*, const GenericVarPtr& result, const ParamTypePtr&) { p.returnValue_ = result; }

void P::DoStartReturn(P& p, Symbol*, const GenericVarPtr&, const ParamTypePtr&) { p.returning_ = true; }

// Local declarations.

void P::DoVarDecl(P& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr&) {
  // One record is shared by every variable of the declaration. The type stays, while DoVar
  // replaces the name, the atom and targetVar for each variable in turn.
  ParamTypePtr r = NewParamType();
  r->type = p.GetNode(node, 0, 0)->id;
  p.PushStep(DoVar, p.GetNode(node, 1), result, r);
  p.PushStep(DoVarList, p.GetNode(node, 2), result, r);
}

void P::DoVarList(P& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r) {
  // A node without children ends the list.
  if (Symbol::ChildCount(node) == 0) return;
  p.PushStep(DoVar, p.GetNode(node, 1), result, r);
  p.PushStep(DoVarList, p.GetNode(node, 2), result, r);
}

void P::DoVar(P& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r) {
  Symbol* id = p.GetNode(node, 0);
  r->name = GetSymbolText(id);
  r->targetVar.reset();
  // For declarations, stage carries the atom of the variable's name; DoDeclareArray and
  // DoInitializer read it from there. The steps queued here must finish before the next DoVar
  // overwrites the shared record.
  r->stage = p.NodeAtom(id);
  p.PushStep(DoArraySize, p.GetNode(node, 1), result, r);
  // The initializer follows the size step because it writes into an element that must already be
  // declared.
  if (Symbol::ChildCount(node) > 2) p.PushStep(DoInitializer, p.GetNode(node, 3), result, r);
}

void P::DoArraySize(P& p, Symbol* node, const GenericVarPtr&, const ParamTypePtr& r) {
  // Without a size expression a plain variable with one element is declared at once; otherwise the
  // declaration waits until the size is known.
  if (Symbol::ChildCount(node) > 0) {
    GenericVarPtr t = NewValue(kTypeDouble);
    p.PushStep(EvalExpressionStep, p.GetNode(node, 1), t);
    p.PushStep(DoDeclareArray, node, t, r);
    return;
  }
  p.DeclareVariableAtom(r->type, node, r->name, r->stage, 1, GenericVarPtr());
}

void P::DoDeclareArray(P& p, Symbol* node, const GenericVarPtr& t, const ParamTypePtr& r) {
  double size = t->AsDouble();
  // The limit is tested on the double, before the conversion to int. The fraction is dropped
  // later, hence the + 1.0: if the limit were 10, a size of 10.9 would pass and become 10, while
  // 11 would be refused.
  if (size >= kMaxArrayElements + 1.0) {
    p.Error(node, "Array " + r->name + " too large: " + MacroNumberText(std::trunc(size)) + " elements");
    return;
  }
  p.DeclareVariableAtom(r->type, node, r->name, r->stage, TruncToInt(size), GenericVarPtr());
}

void P::DoInitializer(P& p, Symbol* node, const GenericVarPtr&, const ParamTypePtr& r) {
  // Evaluates straight into element 0, so an initialized array gets a value for its first element
  // alone. If the element cannot be found, the expression is not evaluated.
  GenericVarPtr e = p.ElementByAtom(r->stage, Symbol::GetChild(node->Parent(), 0), 0, node);
  if (e) p.Chain(EvalExpressionStep, node, e);
}

// ---------------------------------------------------------------------------------------------
// Expressions.

void EvalExpressionStep(P& p, Symbol* node, const GenericVarPtr& v, const ParamTypePtr&) {
  // Leaves v untouched for a missing node or value, for a comma list, and while an error or a
  // return is pending. This is how expression steps still queued after a return come to nothing.
  if (!node || !v || node->id == SYM_EXPR || p.errorFlag_ || p.returning_) return;
  // RunExpression gets the first chance; when it returns false, the node is evaluated through the
  // level handlers.
  if (p.RunExpression(node, v)) return;
  p.Chain(LevelHandler(LevelRank(node->id)), node, v);
}

namespace {
// The Symbol naming the variable of an assignment target or an indexed value.
Symbol* NameNodeOf(const Symbol* target) {
  // A plain target has the name as its first child; in an indexed one the name lies one level
  // deeper, inside the value that is indexed.
  if (target->id == SYM_VALUE) return Symbol::GetChild(target, 0);
  return Symbol::GetChild(Symbol::GetChild(target, 0), 0);
}
}  // namespace

// Looks up the variable first, then queues the right side and DoAssignApply. The index of an
// indexed target is evaluated after the right side, in DoAssignApply.
void P::DoAssign(P& p, Symbol* node, const GenericVarPtr& v, const ParamTypePtr&) {
  if (node->id != SYM_OP_ASSIGN) {
    p.Chain(BelowLevel(0, node), node, v);
    return;
  }
  Symbol* target = p.GetNode(node, 0);
  if (p.errorFlag_) return;
  Symbol* nameNode = NameNodeOf(target);
  VarListItemPtr var = nameNode ? p.FindVariableAtom(p.NodeAtom(nameNode)) : VarListItemPtr();
  if (!var) {
    p.Error(target, "Variable " + GetSymbolText(nameNode) + " not found");
    return;
  }
  if (var->values.empty()) {
    p.Error(target, "Variable " + var->name + " has no elements");
    return;
  }
  ParamTypePtr r = NewParamType();
  r->targetVar = var;
  // The right side is evaluated into a temporary of the type of the variable's first element, so
  // the variable keeps its old value until the operator is applied.
  r->AddValues(var->values[0]->type, 1);
  p.PushStep(DoAssign, p.GetNode(node, 2), r->values[0]);
  p.PushStep(DoAssignApply, node, v, r);
}

void P::DoAssignApply(P& p, Symbol* node, const GenericVarPtr& v, const ParamTypePtr& r) {
  Symbol* target = p.GetNode(node, 0);
  VarListItem& var = *r->targetVar;
  if (target->id == SYM_VALUE) {
    // Tested again because the right side has run since DoAssign made the same check.
    if (var.values.empty()) {
      p.Error(target, "Variable " + var.name + " has no elements");
      return;
    }
    r->SetTarget(var.values[0]);
  } else {
    GenericVarPtr t = NewValue(kTypeDouble);
    // These two steps are queued before the operator, so r->target is set by the time the operator
    // needs it.
    p.PushStep(EvalExpressionStep, p.GetNode(target, 2), t);
    p.PushStep(DoIndexTarget, target, t, r);
  }
  switch (p.GetNode(node, 1)->id) {
    case SYM_EQ: p.PushStep(DoStore, node, v, r); break;
    // The null result makes LeftOf fall back on r->target. For x += 2 the target is x's element,
    // values[0] holds 2, and Add changes x in place.
    case SYM_PLUSEQ: p.PushStep(DoAddApply, node, GenericVarPtr(), r); break;
    case SYM_MINUSEQ: p.PushStep(DoSubtractApply, node, GenericVarPtr(), r); break;
    case SYM_TIMESEQ: p.PushStep(DoMultiplyApply, node, GenericVarPtr(), r); break;
    case SYM_DIVEQ: p.PushStep(DoDivideApply, node, GenericVarPtr(), r); break;
    case SYM_PERCENTEQ: p.PushStep(DoModuloApply, node, GenericVarPtr(), r); break;
    default: break;
  }
}

void P::DoIndexTarget(P& p, Symbol* target, const GenericVarPtr& t, const ParamTypePtr& r) {
  VarListItem& var = *r->targetVar;
  GenericVarPtr e = p.ElementOf(var, var.name, t->number, target);
  // When ElementOf yields nothing, the target stays unset and the store or operator queued behind
  // this step has no effect.
  if (e) r->SetTarget(e);
}

void P::DoStore(P&, Symbol*, const GenericVarPtr&, const ParamTypePtr& r) {
  if (r->target) r->target->Copy(*r->values[0]);
}

namespace {
// Schedules left operand, right operand and the operator of a binary level.
void Binary(P& p, Symbol* node, const GenericVarPtr& v, StepHandler self, int rank, StepHandler op) {
  // The left operand is evaluated into v and the right one into a temporary of v's type; op then
  // combines them in v. The left goes back to the same level and the right to a level below, which
  // makes operators of equal rank group from the left.
  ParamTypePtr r = NewParamType();
  r->AddValues(v->type, 1);
  p.PushStep(self, p.GetNode(node, 0), v);
  Symbol* right = p.GetNode(node, 2);
  p.PushStep(BelowLevel(rank, right), right, r->values[0]);
  p.PushStep(op, node, v, r);
}
}  // namespace

void P::DoOr(P& p, Symbol* node, const GenericVarPtr& v, const ParamTypePtr&) {
  if (node->id != SYM_OP_OR) return p.Chain(BelowLevel(1, node), node, v);
  // Both operands are scheduled unconditionally, so the right side of an or is evaluated even when
  // the left is already true. The same holds for DoAnd.
  Binary(p, node, v, DoOr, 1, DoOrApply);
}

void P::DoAnd(P& p, Symbol* node, const GenericVarPtr& v, const ParamTypePtr&) {
  if (node->id != SYM_OP_AND) return p.Chain(BelowLevel(2, node), node, v);
  Binary(p, node, v, DoAnd, 2, DoAndApply);
}

void P::DoEquate(P& p, Symbol* node, const GenericVarPtr& v, const ParamTypePtr&) {
  if (node->id != SYM_OP_EQUATE) return p.Chain(BelowLevel(3, node), node, v);
  ParamTypePtr r = NewParamType();
  // Both operands get variants of their own instead of passing through v, so v's type does not
  // decide how they are held; v receives just the outcome.
  r->AddValues(kTypeVariant, 2);
  p.PushStep(DoEquate, p.GetNode(node, 0), r->values[0]);
  Symbol* right = p.GetNode(node, 2);
  p.PushStep(BelowLevel(3, right), right, r->values[1]);
  int op = p.GetNode(node, 1)->id;
  if (op == SYM_EQEQ)
    p.PushStep(DoEquals, node, v, r);
  else if (op == SYM_EXCLAMEQ)
    p.PushStep(DoNotEquals, node, v, r);
}

void P::DoCompare(P& p, Symbol* node, const GenericVarPtr& v, const ParamTypePtr&) {
  if (node->id != SYM_OP_COMPARE) return p.Chain(BelowLevel(4, node), node, v);
  StepHandler op = nullptr;
  switch (p.GetNode(node, 1)->id) {
    case SYM_LT: op = DoLess; break;
    case SYM_LTEQ: op = DoLessEq; break;
    case SYM_GT: op = DoGreater; break;
    case SYM_GTEQ: op = DoGreaterEq; break;
    default: break;
  }
  // The left operand passes through v, which the comparison then overwrites with 1 or 0.
  Binary(p, node, v, DoCompare, 4, op);
}

void P::DoAdd(P& p, Symbol* node, const GenericVarPtr& v, const ParamTypePtr&) {
  if (node->id != SYM_OP_ADD) return p.Chain(BelowLevel(5, node), node, v);
  int op = p.GetNode(node, 1)->id;
  // In 10 - 4 - 3 the left operand is the node 10 - 4, which comes back to DoAdd and leaves 6 in
  // v; subtracting 3 then gives 3.
  Binary(p, node, v, DoAdd, 5, op == SYM_PLUS ? DoAddApply : op == SYM_MINUS ? DoSubtractApply : nullptr);
}

void P::DoMult(P& p, Symbol* node, const GenericVarPtr& v, const ParamTypePtr&) {
  if (node->id != SYM_OP_MULT) return p.Chain(BelowLevel(6, node), node, v);
  StepHandler op = nullptr;
  switch (p.GetNode(node, 1)->id) {
    case SYM_PERCENT: op = DoModuloApply; break;
    case SYM_TIMES: op = DoMultiplyApply; break;
    case SYM_DIV: op = DoDivideApply; break;
    default: break;
  }
  Binary(p, node, v, DoMult, 6, op);
}

void P::DoUnary(P& p, Symbol* node, const GenericVarPtr& v, const ParamTypePtr&) {
  if (node->id != SYM_OP_UNARY) return p.Chain(BelowLevel(7, node), node, v);
  Symbol* c = p.GetNode(node, 0);
  switch (c->id) {
    case SYM_MINUS:
      // The operand is evaluated into v first, then the queued operator changes v in place. Going
      // back to DoUnary lets signs be stacked, as in !!x.
      p.PushStep(DoUnary, p.GetNode(node, 1), v);
      p.PushStep(DoNegate, node, v);
      break;
    case SYM_EXCLAM:
      p.PushStep(DoUnary, p.GetNode(node, 1), v);
      p.PushStep(DoNot, node, v);
      break;
    case SYM_PLUS: p.Chain(DoUnary, p.GetNode(node, 1), v); break;
    case SYM_VALUE: {
      Symbol* nameNode = p.GetNode(c, 0);
      int op = p.GetNode(node, 1)->id;
      if (p.errorFlag_) return;
      GenericVarPtr e = p.ElementByAtom(p.NodeAtom(nameNode), nameNode, 0, node);
      if (!e) return;
      // The old value is copied out before the element changes: with x at 5, x++ yields 5 and
      // leaves x at 6.
      v->Copy(*e);
      if (op == SYM_MINUSMINUS)
        e->number -= 1;
      else if (op == SYM_PLUSPLUS)
        e->number += 1;
      break;
    }
    default: break;
  }
}

void P::DoArray(P& p, Symbol* node, const GenericVarPtr& v, const ParamTypePtr&) {
  if (node->id != SYM_OP_ARRAY) return p.Chain(BelowLevel(8, node), node, v);
  ParamTypePtr r = NewParamType();
  r->AddValues(kTypeDouble, 1);
  // The index gets its own number, so v is not touched until DoArrayRead has found the element.
  p.PushStep(EvalExpressionStep, p.GetNode(node, 2), r->values[0]);
  p.PushStep(DoArrayRead, node, v, r);
}

void P::DoArrayRead(P& p, Symbol* node, const GenericVarPtr& v, const ParamTypePtr& r) {
  Symbol* nameNode = p.GetNode(node, 0, 0);
  if (p.errorFlag_) return;
  double index = r->values[0]->AsDouble();
  // The lookup happens after the index expression has run, so it sees the variables as that
  // expression left them.
  VarListItemPtr var = p.FindVariableAtom(p.NodeAtom(nameNode));
  if (!var) {
    p.Error(node, "Variable " + GetSymbolText(nameNode) + " not found");
    return;
  }
  GenericVarPtr e = p.ElementOf(*var, var->name, index, node);
  if (e) v->Copy(*e);
}

// Converts a literal's text once and keeps the number on its node. The separate hasNumber flag is
// needed because 0 is a valid literal. Unlike the entry in CallTarget, this one is not tied to a
// run.
double P::NumberLiteral(Symbol* literal) {
  NodeInfo& info = nodeInfo_.Get(literal);
  if (!info.hasNumber) {
    info.number = MacroTextToNumber(GetSymbolText(literal));
    info.hasNumber = true;
  }
  return info.number;
}

std::string MacroLiteralText(const std::string& s) {
  std::string t = s;
  // The part between the outer quotes, also of a literal that spans lines (a literal with a
  // prefix keeps its quotes) ...
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') t = s.substr(1, s.size() - 2);
  // ... with each \" made a quote and each \\ a backslash, left to right; no other escape is
  // read (\n stays two characters).
  std::string out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Skips the backslash, so that the character after it is appended as it is and cannot begin
    // another escape. Two backslashes followed by n thus become one backslash and n. A single
    // backslash at the very end fails the bounds test and is kept.
    if (t[i] == '\\' && i + 1 < t.size() && (t[i + 1] == '"' || t[i + 1] == '\\')) ++i;
    out += t[i];
  }
  return out;
}

const AnsiString& P::StringLiteralText(Symbol* literal) {
  NodeInfo& info = nodeInfo_.Get(literal);
  // The node stores a pointer to the text that KeepText holds, so that text has to live as long as
  // the node information does.
  if (!info.text) info.text = &KeepText(MacroLiteralText(literal->Text()));
  return *info.text;
}

void P::DoValue(P& p, Symbol* node, const GenericVarPtr& v, const ParamTypePtr&) {
  Symbol* c = p.GetNode(node, 0);
  if (p.errorFlag_) return;
  switch (c->id) {
    case SYM_DECLITERAL:
    case SYM_FLOATLITERAL: v->AssignDouble(p.NumberLiteral(c)); return;
    case SYM_STRINGLITERAL: v->AssignText(p.StringLiteralText(c)); return;
    case SYM_ID: {
      // Three children are a call without arguments, four a call with them, and one is a plain
      // variable, read after the switch.
      int n = Symbol::ChildCount(node);
      if (n == 3 || n == 4) {
        p.StartCall(node, v);
        return;
      }
      if (n != 1) {
        p.Chain(EvalExpressionStep, p.GetNode(node, 1), v);
        return;
      }
      break;
    }
    case SYM_LPAREN: p.Chain(EvalExpressionStep, p.GetNode(node, 1), v); return;
    default: break;
  }
  // Reads element 0, so an array named without an index gives its first element.
  GenericVarPtr e = p.ElementByAtom(p.NodeAtom(c), c, 0, node);
  if (e) v->Copy(*e);
}

// ---------------------------------------------------------------------------------------------
// Operators.

void P::DoOrApply(P&, Symbol*, const GenericVarPtr& v, const ParamTypePtr& r) {
  // v is still the left operand when Or reads it, and then takes the result as 1 or 0.
  v->SetDouble(v->Or(*RightOf(r)) ? 1 : 0);
}

void P::DoAndApply(P&, Symbol*, const GenericVarPtr& v, const ParamTypePtr& r) {
  v->SetDouble(v->And(*RightOf(r)) ? 1 : 0);
}

void P::DoEquals(P&, Symbol*, const GenericVarPtr& v, const ParamTypePtr& r) {
  // Both operands come from r, as DoEquate laid them out; the former content of v plays no part.
  v->SetDouble(RightOf(r, 0)->Equals(*RightOf(r, 1)) ? 1 : 0);
}

void P::DoNotEquals(P&, Symbol*, const GenericVarPtr& v, const ParamTypePtr& r) {
  v->SetDouble(RightOf(r, 0)->Differs(*RightOf(r, 1)) ? 1 : 0);
}

void P::DoLess(P&, Symbol*, const GenericVarPtr& v, const ParamTypePtr& r) {
  v->SetDouble(v->Less(*RightOf(r)) ? 1 : 0);
}

void P::DoLessEq(P&, Symbol*, const GenericVarPtr& v, const ParamTypePtr& r) {
  v->SetDouble(v->LessEq(*RightOf(r)) ? 1 : 0);
}

void P::DoGreater(P&, Symbol*, const GenericVarPtr& v, const ParamTypePtr& r) {
  v->SetDouble(v->Greater(*RightOf(r)) ? 1 : 0);
}

void P::DoGreaterEq(P&, Symbol*, const GenericVarPtr& v, const ParamTypePtr& r) {
  v->SetDouble(v->GreaterEq(*RightOf(r)) ? 1 : 0);
}

void P::DoAddApply(P&, Symbol*, const GenericVarPtr& v, const ParamTypePtr& r) {
  // Serves both a + b, where v is the left operand and receives the sum, and a += b, where v is
  // null and the target element is changed.
  if (GenericVarType* left = LeftOf(v, r)) left->Add(*RightOf(r));
}

void P::DoSubtractApply(P&, Symbol*, const GenericVarPtr& v, const ParamTypePtr& r) {
  // Left and right must not be swapped here or in the division and modulo handlers: the left value
  // is the one changed, so 7 - 2 leaves 5 in it.
  if (GenericVarType* left = LeftOf(v, r)) left->Subtract(*RightOf(r));
}

void P::DoMultiplyApply(P&, Symbol*, const GenericVarPtr& v, const ParamTypePtr& r) {
  if (GenericVarType* left = LeftOf(v, r)) left->Multiply(*RightOf(r));
}

void P::DoDivideApply(P&, Symbol*, const GenericVarPtr& v, const ParamTypePtr& r) {
  if (GenericVarType* left = LeftOf(v, r)) left->Divide(*RightOf(r));
}

void P::DoModuloApply(P&, Symbol*, const GenericVarPtr& v, const ParamTypePtr& r) {
  if (GenericVarType* left = LeftOf(v, r)) left->Modulo(*RightOf(r));
}

// Works on v in place, relying on DoUnary having queued the operand's evaluation ahead of it; the
// same goes for DoNegate.
void P::DoNot(P&, Symbol*, const GenericVarPtr& v, const ParamTypePtr&) { v->Not(); }

void P::DoNegate(P&, Symbol*, const GenericVarPtr& v, const ParamTypePtr&) { v->Negate(); }
