// Grading arrow and plaid point built-ins.
#include <algorithm>

#include "builtins/families.h"
#include "builtins/runstate.h"
#include "model/object.h"
#include "model/point.h"

namespace {

// The point of argument i with its arrow, or none after raising "Function expecting type".
PointClass* ArrowPointArg(ParseMacro& p, Symbol* node, const ParamTypePtr& r, int i) {
  PointClass* pt = PointArg(p, node, r, i);
  if (pt && !pt->HasArrow()) {
    p.Error(node, kExpectingType);
    return nullptr;
  }
  return pt;
}

}  // namespace

// Runs in two passes told apart by r->stage: the first checks the count, asks for the arguments
// and pushes this same function with the same r; the second takes the values from r and adds the
// arrow. The fifth argument, the name, may be left out and is then empty.
SART_BUILTIN(bi_addarrow) {
  const int n = static_cast<int>(r->args.size());
  if (r->stage == 0) {
    if (n < 4) {
      p.Error(node, "Wrong number of parameters");
      return;
    }
    p.EvaluateArgument(r, 0, kTypePoint);
    p.EvaluateArgument(r, 1, kTypeObject);
    p.EvaluateArgument(r, 2, kTypeDouble);
    p.EvaluateArgument(r, 3, kTypeDouble);
    if (n > 4) p.EvaluateArgument(r, 4, kTypeString);
    r->stage = 1;
    p.PushStep(bi_addarrow, node, result, r);
    return;
  }
  PointClass* pt = PointArg(p, node, r, 0);
  if (!pt || !FiniteArgs(p, node, r, {2, 3})) return;
  pt->NewArrow(n > 4 ? TextArg(r, 4) : AnsiString(), NumberArg(r, 2), NumberArg(r, 3));
  p.PushStep(ParseMacro::EndScope, node, result);
}

SART_BUILTIN(bi_arrow_break) {
  PointClass* pt = ArrowPointArg(p, node, r, 0);
  // Both coordinates are checked before either is written, so a refused y cannot leave the arrow
  // with only its x changed.
  if (!pt || !FiniteArgs(p, node, r, {2, 3})) return;
  int layer = IntArg(r, 1);
  // Layer -1 is taken as layer 0, so calls with -1 and 0 write the same entry.
  if (layer == -1) layer = 0;
  pt->Arrow()->SetX(NumberArg(r, 2), layer);
  pt->Arrow()->SetY(NumberArg(r, 3), layer);
}

SART_BUILTIN(bi_arrow_x) {
  PointClass* pt = PointArg(p, node, r, 0);
  // A point without an arrow reads as 0 here, where bi_arrow_break raises an error; with no point
  // at all, result is left untouched.
  if (pt) result->SetDouble(pt->HasArrow() ? pt->Arrow()->GetX(IntArg(r, 1)) : 0);
}

SART_BUILTIN(bi_arrow_y) {
  PointClass* pt = PointArg(p, node, r, 0);
  if (pt) result->SetDouble(pt->HasArrow() ? pt->Arrow()->GetY(IntArg(r, 1)) : 0);
}

SART_BUILTIN(bi_get_arrow_name) {
  PointClass* pt = PointArg(p, node, r, 0);
  if (pt) result->AssignText(pt->HasArrow() ? pt->Arrow()->GetName() : AnsiString());
}

// Object, x, y and the current flag, which may be left out (0). Other counts fail as a call
// of a four-parameter entry does; arguments are evaluated from the last, as for such a call.
SART_BUILTIN(bi_plaid_point) {
  const int n = static_cast<int>(r->args.size());
  if (r->stage == 0) {
    if (n > 4) {
      p.Error(node, "Too many parameters for function " + GetSymbolText(p.GetNode(node, 0)));
      return;
    }
    if (n < 3) {
      p.Error(node, "Wrong number of parameters");
      return;
    }
    for (int i = n - 1; i >= 0; --i) p.EvaluateArgument(r, i, i == 0 ? kTypeObject : kTypeDouble);
    r->stage = 1;
    p.PushStep(bi_plaid_point, node, result, r);
    return;
  }
  // The values were gathered from the last argument to the first: three arguments stand as y, x,
  // object, and reversing makes them object, x, y, the order that the indexes below count on.
  std::reverse(r->values.begin(), r->values.end());
  ObjectClass* o = ObjectArg(p, node, r, 0);
  if (!o || !FiniteArgs(p, node, r, {1, 2})) return;
  PointClass* plaid = o->AddPlaidPoint(NumberArg(r, 1), NumberArg(r, 2));
  // The count is tested first because a call of three arguments has no fourth value to read.
  if (n > 3 && NumberArg(r, 3) != 0) o->SetCurrentPlaid(plaid);
  p.PushStep(ParseMacro::EndScope, node, result);
}

SART_BUILTIN(bi_get_plaid_point) {
  ObjectClass* o = ObjectArg(p, node, r, 0);
  if (!o) return;
  PointClass* plaid = o->GetCurrentPlaid();
  // The coordinates go out through the run state and result carries only 1 or 0; without a current
  // plaid point, resultX and resultY keep their earlier values.
  if (plaid) {
    CurrentRun().resultX = plaid->x;
    CurrentRun().resultY = plaid->y;
  }
  result->SetDouble(plaid ? 1 : 0);
}
