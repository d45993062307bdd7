// Object built-ins: making objects, walking the object list, kind tests, names, layers, marker
// pieces, fill pictures, erasing a selection and pushing overlapping marker pieces apart.
#include <algorithm>
#include <cmath>
#include <vector>

#include "builtins/families.h"
#include "builtins/runstate.h"
#include "foundation/mathcommon.h"
#include "macro/objectsort.h"
#include "model/drawing.h"
#include "model/extents.h"
#include "model/object.h"
#include "model/select.h"

namespace {

constexpr const char* kWrongCount = "Wrong number of parameters";

// A layer number an object may take: -1 (none) to 23; others leave the layer unchanged.
void SetLayerChecked(ObjectClass& o, int layer) {
  if (layer >= -1 && layer < LayerCount) o.layer = layer;
}

// The first four enumerators index kLetters in bi_newobject, so their order must match that array.
// kOther has no letter there and must stay last.
enum NewKind { kPoly, kText, kSymbol, kDim, kOther };

// Case does not matter. An unknown word becomes kOther, for which bi_newobject makes no object and
// raises no error.
NewKind KindOf(const AnsiString& text) {
  const AnsiString k = text.LowerCase();
  if (k == "poly") return kPoly;
  if (k == "text") return kText;
  if (k == "symbol") return kSymbol;
  if (k == "dim") return kDim;
  return kOther;
}

// Arguments of each kind after the kind text: 0-based argument index and the type requested.
struct KindArg {
  int index;
  int type;
};
// Indexes must rise within each table, since ValueOf stops at the first one past the call's
// arguments. The table order is also the order in which the values arrive.
const KindArg kPolyArgs[] = {{1, kTypeColor}, {2, kTypeString}, {3, kTypeString}, {4, kTypeDouble}, {5, kTypeDouble}};
// Indexes 7 and 8 are not listed, so those arguments are never evaluated; the layer comes from
// index 9.
const KindArg kTextArgs[] = {{1, kTypeString}, {2, kTypeDouble}, {3, kTypeDouble}, {4, kTypeDouble},
                             {5, kTypeString}, {6, kTypeColor}, {9, kTypeDouble}};
const KindArg kSymbolArgs[] = {{1, kTypeString}, {2, kTypeDouble}, {3, kTypeDouble}, {4, kTypeDouble}, {8, kTypeDouble}};
// Index 2 is evaluated although its value is not used. It still takes up a slot, which ValueOf
// counts.
const KindArg kDimArgs[] = {{1, kTypeColor}, {2, kTypeString}, {4, kTypeDouble}};

template <std::size_t N>
void RequestArgs(ParseMacro& p, const ParamTypePtr& r, const KindArg (&args)[N]) {
  // Arguments the call leaves out are skipped without an error, which makes the trailing ones
  // optional.
  const int n = static_cast<int>(r->args.size());
  for (const KindArg& a : args)
    if (a.index < n) p.EvaluateArgument(r, a.index, a.type);
}

// The value requested for argument index (values stand in the order requested), or none.
template <std::size_t N>
const GenericVarType* ValueOf(const ParamTypePtr& r, const KindArg (&args)[N], int index) {
  // Slot 0 holds the kind text evaluated in stage 0, so the table's values start at 1. For a dim
  // call with five arguments, index 4 is the third table entry and is found in slot 3.
  std::size_t slot = 1;
  const int n = static_cast<int>(r->args.size());
  for (const KindArg& a : args) {
    // This has to skip exactly what RequestArgs skipped, or the slots would no longer line up with
    // the values.
    if (a.index >= n) break;
    if (a.index == index) return slot < r->values.size() ? r->values[slot].get() : nullptr;
    ++slot;
  }
  return nullptr;
}

// A null from ValueOf means the argument was not given, and the property then keeps what NewObject
// set. The other Apply functions work the same way.
void ApplyPoly(ObjectClass& o, const ParamTypePtr& r) {
  if (auto v = ValueOf(r, kPolyArgs, 1)) o.color = v->AsColor();
  if (auto v = ValueOf(r, kPolyArgs, 2)) o.SetPattern(PatternType(v->AsText()));
  if (auto v = ValueOf(r, kPolyArgs, 3)) o.SetLineStyle(LineType(v->AsText()));
  if (auto v = ValueOf(r, kPolyArgs, 4)) SetLayerChecked(o, TruncToInt(v->AsDouble()));
  if (auto v = ValueOf(r, kPolyArgs, 5)) o.SetLineWidth(TruncToInt(v->AsDouble()));
}

void ApplyText(ObjectClass& o, const ParamTypePtr& r) {
  if (auto v = ValueOf(r, kTextArgs, 1)) o.SetText(v->AsText());
  if (auto v = ValueOf(r, kTextArgs, 2)) o.SetAngle(v->AsDouble());
  if (auto v = ValueOf(r, kTextArgs, 3)) o.size = v->AsDouble();
  if (auto v = ValueOf(r, kTextArgs, 4)) o.width = v->AsDouble();
  if (auto v = ValueOf(r, kTextArgs, 5)) o.SetFont(v->AsText());
  if (auto v = ValueOf(r, kTextArgs, 6)) o.color = v->AsColor();
  if (auto v = ValueOf(r, kTextArgs, 9)) SetLayerChecked(o, TruncToInt(v->AsDouble()));
}

void ApplySymbol(ObjectClass& o, const ParamTypePtr& r) {
  if (auto v = ValueOf(r, kSymbolArgs, 1)) o.SetSymbolName(v->AsText());
  if (auto v = ValueOf(r, kSymbolArgs, 2)) o.SetAngle(v->AsDouble());
  if (auto v = ValueOf(r, kSymbolArgs, 3)) o.size = v->AsDouble();
  if (auto v = ValueOf(r, kSymbolArgs, 4)) o.width = v->AsDouble();
  if (auto v = ValueOf(r, kSymbolArgs, 8)) SetLayerChecked(o, TruncToInt(v->AsDouble()));
}

void ApplyDim(ObjectClass& o, const ParamTypePtr& r) {
  if (auto v = ValueOf(r, kDimArgs, 1)) o.color = v->AsColor();
  // Argument 3 (the dimension type letter) is evaluated and not applied.
  if (auto v = ValueOf(r, kDimArgs, 4)) SetLayerChecked(o, TruncToInt(v->AsDouble()));
}

// The angle and the two sizes of a text or an insertion (arguments 3 to 5) are finite numbers;
// otherwise the error is raised.
template <std::size_t N>
bool FiniteSizes(ParseMacro& p, Symbol* node, const ParamTypePtr& r, const KindArg (&args)[N]) {
  // These indexes are 0-based while the error counts arguments from 1, hence index + 1. An omitted
  // argument passes. Both tables that use this check hold the angle and the sizes at indexes 2 to
  // 4.
  for (int index : {2, 3, 4})
    if (auto v = ValueOf(r, args, index); v && !FiniteNumber(p, node, v->AsDouble(), index + 1)) return false;
  return true;
}

void SetTruth(const GenericVarPtr& result, bool b) { result->SetDouble(b ? 1 : 0); }

}  // namespace

// Runs in three passes over the same r: evaluate the kind text, evaluate the arguments that kind
// uses, then build the object. The split is needed because the kind decides which arguments are
// evaluated and as what type.
SART_BUILTIN(bi_newobject) {
  const int n = static_cast<int>(r->args.size());
  switch (r->stage) {
    case 0:
      if (n < 1) {
        p.Error(node, kWrongCount);
        return;
      }
      p.EvaluateArgument(r, 0, kTypeString);
      break;
    case 1: {
      const NewKind kind = KindOf(TextArg(r, 0));
      // A text needs its content and a symbol its name, while a poly or a dim can be made from the
      // kind alone.
      if ((kind == kText || kind == kSymbol) && n < 2) {
        p.Error(node, kWrongCount);
        return;
      }
      if (kind == kPoly) RequestArgs(p, r, kPolyArgs);
      if (kind == kText) RequestArgs(p, r, kTextArgs);
      if (kind == kSymbol) RequestArgs(p, r, kSymbolArgs);
      if (kind == kDim) RequestArgs(p, r, kDimArgs);
      break;
    }
    default: {
      // Indexed by NewKind, so the order is poly, text, symbol, dim.
      static const int kLetters[] = {ObjectPoly, ObjectText, ObjectInsertion, ObjectDimension};
      const NewKind kind = KindOf(TextArg(r, 0));
      // Checked before NewObject runs, so that a number that is not finite stops the call without
      // leaving a half-built object in the drawing.
      if ((kind == kText && !FiniteSizes(p, node, r, kTextArgs)) ||
          (kind == kSymbol && !FiniteSizes(p, node, r, kSymbolArgs)))
        return;
      if (kind != kOther) {
        ObjectClass* o = CurrentDrawing()->NewObject(kLetters[kind]);
        if (kind == kPoly) ApplyPoly(*o, r);
        if (kind == kText) ApplyText(*o, r);
        if (kind == kSymbol) ApplySymbol(*o, r);
        if (kind == kDim) ApplyDim(*o, r);
        ReturnObject(result, o);
      }
      // An unknown kind also ends here, with the result left as it was.
      p.PushStep(ParseMacro::EndScope, node, result);
      return;
    }
  }
  // The evaluation steps were requested above, before this handler queues itself again; keep that
  // order, because the next stage reads their values.
  ++r->stage;
  p.PushStep(bi_newobject, node, result, r);
}

SART_BUILTIN(bi_first_obj) {
  (void)p, (void)node, (void)r;
  ReturnObject(result, CurrentDrawing()->firstObject);
}

SART_BUILTIN(bi_last_obj) {
  (void)p, (void)node, (void)r;
  ReturnObject(result, CurrentDrawing()->lastObject);
}

// On the last object a null next goes to ReturnObject. When ObjectArg yields no object the result
// is not written, which also holds for the tests and getters below.
SART_BUILTIN(bi_next_obj) {
  if (ObjectClass* o = ObjectArg(p, node, r, 0)) ReturnObject(result, o->next);
}

// A marker piece counts as a poly too, so a macro needs bi_is_marker to tell the two apart.
SART_BUILTIN(bi_is_poly) {
  if (ObjectClass* o = ObjectArg(p, node, r, 0)) SetTruth(result, o->kind == ObjectPoly || o->kind == ObjectMarker);
}

SART_BUILTIN(bi_is_marker) {
  if (ObjectClass* o = ObjectArg(p, node, r, 0)) SetTruth(result, o->kind == ObjectMarker);
}

SART_BUILTIN(bi_is_text) {
  if (ObjectClass* o = ObjectArg(p, node, r, 0)) SetTruth(result, o->kind == ObjectText);
}

SART_BUILTIN(bi_is_dim) {
  if (ObjectClass* o = ObjectArg(p, node, r, 0)) SetTruth(result, o->kind == ObjectDimension);
}

SART_BUILTIN(bi_is_insertion) {
  if (ObjectClass* o = ObjectArg(p, node, r, 0)) SetTruth(result, o->kind == ObjectInsertion);
}

// Relies on the sign of Area(); an object with zero area answers 0.
SART_BUILTIN(bi_is_clockwise) {
  if (ObjectClass* o = ObjectArg(p, node, r, 0)) SetTruth(result, o->Area() > 0);
}

SART_BUILTIN(bi_get_object_name) {
  if (ObjectClass* o = ObjectArg(p, node, r, 0)) result->AssignText(o->GetName());
}

SART_BUILTIN(bi_name_object) {
  if (ObjectClass* o = ObjectArg(p, node, r, 0)) o->SetName(TextArg(r, 1));
}

SART_BUILTIN(bi_getlayer) {
  if (ObjectClass* o = ObjectArg(p, node, r, 0)) result->SetDouble(o->layer);
}

SART_BUILTIN(bi_layer) {
  if (ObjectClass* o = ObjectArg(p, node, r, 0)) SetLayerChecked(*o, IntArg(r, 1));
}

// Reads the object's own cutRatio, as set by bi_marker_piece, not the ratio stored with its layer.
SART_BUILTIN(bi_get_bundle) {
  if (ObjectClass* o = ObjectArg(p, node, r, 0)) result->SetDouble(o->cutRatio);
}

// Converts the object in place and returns that same object, not a copy.
SART_BUILTIN(bi_marker_piece) {
  if (ObjectClass* o = ObjectArg(p, node, r, 0)) {
    o->SetKind(ObjectMarker);
    o->cutRatio = IntArg(r, 1);
    ReturnObject(result, o);
  }
}

SART_BUILTIN(bi_set_marker) {
  (void)result;
  if (ObjectClass* o = ObjectArg(p, node, r, 0)) o->SetKind(NumberArg(r, 1) == 0 ? ObjectPoly : ObjectMarker);
}

SART_BUILTIN(bi_fill_picture) {
  (void)result;
  ObjectClass* o = ObjectArg(p, node, r, 0);
  // Both numbers are checked before the first assignment, so a failing call leaves the old picture
  // whole.
  if (o && FiniteArgs(p, node, r, {5, 6})) {
    o->picture.name = TextArg(r, 1);
    o->picture.switch1 = NumberArg(r, 2) != 0;
    o->picture.switch2 = NumberArg(r, 3) != 0;
    o->picture.switch3 = NumberArg(r, 4) != 0;
    o->picture.number1 = NumberArg(r, 5);
    o->picture.number2 = NumberArg(r, 6);
  }
}

SART_BUILTIN(bi_erase) {
  (void)result;
  // DeletePicked frees the selection itself, so the run must first give up ownership and the smart
  // pointer must let go too; otherwise the selection would be deleted twice.
  SelectType* s = SelectionArg(p, node, r, 0);
  if (!s) return;
  // The selection deletes itself.
  CurrentRun().Release(s).release()->DeletePicked();
}

// Makes up to 21 passes, with c from 20 down to 0, because pushing one piece clear can drive it
// into another. A pass that moves nothing ends the work early. Overlap is judged by bounding
// boxes, not outlines.
SART_BUILTIN(bi_check_overlap) {
  SelectType* s = SelectionArg(p, node, r, 0);
  if (!s) return;
  UpdateExtents(*CurrentDrawing());
  std::vector<ObjectSortType> records;
  // Keeps the left edges as they were when sorted. The early break below needs a rising sequence,
  // which the records may no longer form once pieces have moved.
  std::vector<double> sortedLeft;
  for (int c = 20;; --c) {
    bool moved = false;
    records.clear();
    ObjectClass* o = nullptr;
    PointClass* pt = nullptr;
    while (s->NextEntry(o, pt, false)) {
      // Only marker pieces take part; other selected objects neither move nor push.
      if (!o || o->kind != ObjectMarker) continue;
      ObjectSortType& rec = records.emplace_back();
      rec.object = o;
      rec.UpdateExtents();
    }
    // By left edge; equal edges keep the selection's order (as inserting each record before
    // the first with a greater edge does).
    std::stable_sort(records.begin(), records.end(),
                     [](const ObjectSortType& a, const ObjectSortType& b) { return a.left < b.left; });
    sortedLeft.clear();
    for (const ObjectSortType& rec : records) sortedLeft.push_back(rec.left);
    for (std::size_t a = 0; a < records.size(); ++a) {
      const ObjectSortType& A = records[a];
      // Within a pair only the later record moves, so the piece further left when sorted stays
      // put.
      for (std::size_t b = a + 1; b < records.size(); ++b) {
        // Pieces only move right along x, so a record whose left edge was past A's right edge
        // when sorted, and every one after it, stays clear of A.
        if (sortedLeft[b] > A.right) break;
        ObjectSortType& B = records[b];
        if (A.bottom > B.top || B.bottom > A.top || A.left > B.right || B.left > A.right) continue;
        // The candidate shifts put B's left edge on A's right edge, or B just above or just below
        // A, whichever is nearer. With A from 0 to 10 both ways and B from 4 across and 7 to 17
        // up, dx is 6, up is 3 and down is 17, so dy is 3.
        double dx = A.right - B.left;
        const double up = A.top - B.bottom;
        const double down = B.top - A.bottom;
        double dy = up < down ? up : -down;
        // The last six passes push only upwards, so a piece caught between two neighbours is no
        // longer sent up and down in turn.
        if (c <= 5) dy = up;
        // Only the shorter shift is kept, and a tie goes to the vertical one. In the example above
        // 3 is not more than 6, so B moves up by 3; with B's left edge at 8, dx would be 2 and B
        // would move right.
        if (std::fabs(dy) > dx)
          dy = 0;
        else
          dx = 0;
        // Edges that merely touch can give a shift of almost zero. Not counting it as a move lets
        // the passes come to an end.
        if (!NearlyEqual(dx, 0) || !NearlyEqual(dy, 0)) {
          B.Move(dx, dy);
          moved = true;
        }
      }
    }
    if (c <= 0 || !moved) break;
  }
}

// The object comes from the run's state, not from an argument.
SART_BUILTIN(bi_get_sel_obj) {
  (void)p, (void)node, (void)r;
  ReturnObject(result, CurrentRun().SelObject());
}
