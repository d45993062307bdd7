// Point built-ins: adding, inserting and removing points, walks, coordinates, kinds, names and
// notches, and the point of the selection loop.
#include "builtins/families.h"
#include "builtins/runstate.h"
#include "model/drawing.h"
#include "model/object.h"

namespace {

// The kind named (upper-cased): OPEN, LINE, XARC_START, XARC_CORNER; none for any other.
int KindByName(const AnsiString& upper) {
  if (upper == "OPEN") return PointOpen;
  if (upper == "LINE") return PointLine;
  if (upper == "XARC_START") return PointXarc;
  if (upper == "XARC_CORNER") return PointCorner;
  // NO_TYPE ends up here as well: bi_addpoint handles that name before it asks, and
  // bi_set_point_type takes PointNone to mean that the kind stays as it was.
  return PointNone;
}

// The index of a name is the notch type number passed to SetNotchType, so the order matters: TAB
// is 3. A name added here also needs the bounds in bi_notch_type and bi_get_notch_type raised.
const char* const kNotchNames[] = {"NONE", "NOTCH", "DBL_NOTCH", "TAB", "DBL_TAB", "BTN"};

void SetTruth(const GenericVarPtr& result, bool b) { result->SetDouble(b ? 1 : 0); }

}  // namespace

// Runs twice for one call. Stage 0 checks the argument count, asks for the arguments and pushes
// this same handler again with the same r; stage 1 finds the values in r and does the work.
SART_BUILTIN(bi_addpoint) {
  const int n = static_cast<int>(r->args.size());
  if (r->stage == 0) {
    if (n < 3) {
      p.Error(node, "Wrong number of parameters");
      return;
    }
    p.EvaluateArgument(r, 0, kTypeDouble);
    p.EvaluateArgument(r, 1, kTypeDouble);
    p.EvaluateArgument(r, 2, kTypeString);
    if (n > 3) p.EvaluateArgument(r, 3, kTypeObject);
    r->stage = 1;
    p.PushStep(bi_addpoint, node, result, r);
    return;
  }
  ObjectClass* o = nullptr;
  if (n > 3) {
    o = ObjectArg(p, node, r, 3);
    if (!o) return;
  } else {
    // With three arguments the point goes to the drawing's last object, and a drawing without one
    // raises an error.
    o = CurrentDrawing()->lastObject;
    if (!o) {
      p.Error(node, kExpectingType);
      return;
    }
  }
  // Checked before the point is made, so a nan or infinite coordinate leaves the object unchanged.
  if (!FiniteArgs(p, node, r, {0, 1})) return;
  PointClass* pt = o->InsertNewPoint(nullptr);
  pt->x = NumberArg(r, 0);
  pt->y = NumberArg(r, 1);
  const AnsiString name = TextArg(r, 2).UpperCase();
  // NO_TYPE makes a line point here, although KindByName does not know the name.
  pt->kind = name == "NO_TYPE" ? PointLine : KindByName(name);
  ReturnPoint(result, pt);
  if (pt->kind == PointNone) {
    p.Error(node, "Unknown Type");
    return;
  }
  p.PushStep(ParseMacro::EndScope, node, result);
}

SART_BUILTIN(bi_insert_point) {
  ObjectClass* o = ObjectArg(p, node, r, 0);
  PointClass* anchor = nullptr;
  if (!o || !OptionalPointArg(p, node, r, 1, anchor)) return;
  // Made only after both arguments passed their checks, so an error leaves no point without an
  // owner. An empty P is no error: the anchor is then null.
  auto* pt = new PointClass();
  o->LinkPointBefore(pt, anchor);
  ReturnPoint(result, pt);
}

SART_BUILTIN(bi_remove_point) {
  (void)result;
  ObjectClass* o = ObjectArg(p, node, r, 0);
  PointClass* pt = o ? PointArg(p, node, r, 1) : nullptr;
  if (!pt) return;
  // PointArg proves only that the point is alive and of the current drawing; it may still belong
  // to another object, which must not reach DeletePoint.
  if (!o->HasPoint(pt)) {
    p.Error(node, kExpectingType);
    return;
  }
  o->DeletePoint(pt);
}

SART_BUILTIN(bi_first_point) {
  if (ObjectClass* o = ObjectArg(p, node, r, 0)) ReturnPoint(result, o->firstPoint);
}

SART_BUILTIN(bi_last_point) {
  if (ObjectClass* o = ObjectArg(p, node, r, 0)) ReturnPoint(result, o->lastPoint);
}

SART_BUILTIN(bi_next_point) {
  ObjectClass* o = ObjectArg(p, node, r, 0);
  PointClass* pt = o ? PointArg(p, node, r, 1) : nullptr;
  if (!pt) return;
  // The last point gives an empty value without asking NextPoint, so a macro's walk from
  // first_point ends there.
  ReturnPoint(result, pt == o->lastPoint ? nullptr : o->NextPoint(pt));
}

SART_BUILTIN(bi_prev_point) {
  ObjectClass* o = ObjectArg(p, node, r, 0);
  PointClass* pt = o ? PointArg(p, node, r, 1) : nullptr;
  if (!pt) return;
  ReturnPoint(result, o->PrevPoint(pt));
}

SART_BUILTIN(bi_pointx) {
  if (PointClass* pt = PointArg(p, node, r, 0)) result->SetDouble(pt->x);
}

SART_BUILTIN(bi_pointy) {
  if (PointClass* pt = PointArg(p, node, r, 0)) result->SetDouble(pt->y);
}

SART_BUILTIN(bi_set_x) {
  (void)result;
  PointClass* pt = PointArg(p, node, r, 0);
  // The point is tested first, so a call with both arguments bad raises one error. A value that is
  // not finite leaves the old coordinate.
  if (pt && FiniteArgs(p, node, r, {1})) pt->x = NumberArg(r, 1);
}

SART_BUILTIN(bi_set_y) {
  (void)result;
  PointClass* pt = PointArg(p, node, r, 0);
  if (pt && FiniteArgs(p, node, r, {1})) pt->y = NumberArg(r, 1);
}

SART_BUILTIN(bi_set_point_type) {
  (void)result;
  if (PointClass* pt = PointArg(p, node, r, 0)) {
    const int kind = KindByName(TextArg(r, 1).UpperCase());
    // An unknown name leaves the kind alone and raises nothing, unlike in bi_addpoint.
    if (kind != PointNone) pt->kind = kind;
  }
}

#define POINT_KIND_SETTER(name, letter)                                \
  SART_BUILTIN(name) {                                                 \
    (void)result;                                                      \
    if (PointClass* pt = PointArg(p, node, r, 0)) pt->kind = letter;   \
  }
// When the point argument fails, PointArg has raised the error and the result is left unset.
#define POINT_KIND_TEST(name, letter)                                              \
  SART_BUILTIN(name) {                                                             \
    if (PointClass* pt = PointArg(p, node, r, 0)) SetTruth(result, pt->kind == letter); \
  }

POINT_KIND_SETTER(bi_set_line, PointLine)
POINT_KIND_SETTER(bi_set_open, PointOpen)
POINT_KIND_SETTER(bi_set_xarc, PointXarc)
POINT_KIND_SETTER(bi_set_corner, PointCorner)
POINT_KIND_TEST(bi_is_line, PointLine)
POINT_KIND_TEST(bi_is_open, PointOpen)
POINT_KIND_TEST(bi_is_xarc, PointXarc)
POINT_KIND_TEST(bi_is_corner, PointCorner)

SART_BUILTIN(bi_get_point_type) {
  PointClass* pt = PointArg(p, node, r, 0);
  if (!pt) return;
  switch (pt->kind) {
    case PointOpen: result->AssignText("OPEN"); break;
    case PointLine: result->AssignText("LINE"); break;
    case PointXarc: result->AssignText("XARC_START"); break;
    case PointCorner: result->AssignText("XARC_CORNER"); break;
    // Gives back the names KindByName reads, and NO_TYPE for any other kind. Passing that NO_TYPE
    // on to addpoint makes a line point.
    default: result->AssignText("NO_TYPE"); break;
  }
}

SART_BUILTIN(bi_name_point) {
  (void)result;
  if (PointClass* pt = PointArg(p, node, r, 0)) pt->SetName(TextArg(r, 1));
}

SART_BUILTIN(bi_get_point_name) {
  if (PointClass* pt = PointArg(p, node, r, 0)) result->AssignText(pt->GetName());
}

SART_BUILTIN(bi_notch_type) {
  (void)result;
  PointClass* pt = PointArg(p, node, r, 0);
  if (!pt) return;
  const AnsiString name = TextArg(r, 1).UpperCase();
  int type = -1;
  for (int i = 0; i < 6 && type < 0; ++i)
    if (name == kNotchNames[i]) type = i;
  if (type >= 0)
    pt->SetNotchType(type);
  else
    p.Error(node, "Unknown notch type");
  pt->notchDir = IntArg(r, 2) != 0 ? 1 : 0;
}

SART_BUILTIN(bi_get_notch_type) {
  PointClass* pt = PointArg(p, node, r, 0);
  if (!pt) return;
  const int type = pt->GetNotchType();
  // A type outside the name table leaves the result unset.
  if (type >= 0 && type <= 5) result->AssignText(kNotchNames[type]);
}

SART_BUILTIN(bi_get_notch_dir) {
  if (PointClass* pt = PointArg(p, node, r, 0)) result->SetDouble(pt->notchDir);
}

SART_BUILTIN(bi_is_break) {
  PointClass* pt = PointArg(p, node, r, 0);
  if (!pt) return;
  const int layer = IntArg(r, 1);
  // Layer 0 is true for every point, with or without an arrow; as IntArg truncates, 0.9 counts as
  // 0 too. For other layers HasArrow has to come before Arrow() is used.
  SetTruth(result, layer == 0 || (pt->HasArrow() && pt->Arrow()->HasBreak(layer)));
}

SART_BUILTIN(bi_get_sel_point) {
  (void)p, (void)node, (void)r;
  // Empty when the loop's selection does not pick points, since bi_loop_sel then stores none, and
  // once the point has been destroyed.
  ReturnPoint(result, CurrentRun().SelPoint());
}
