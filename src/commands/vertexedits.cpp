// Handlers of the deluxe module's vertex and segment edits: DelVertex, CornerVertex,
// RoundVertex, DivideSegment, DeleteSegment, AlignX and AlignY.
#include <cmath>
#include <vector>

#include "commands/handlers.h"
#include "commands/homeshared.h"
#include "core/function.h"
#include "foundation/mathcommon.h"
#include "geometry/drafting.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/select.h"
#include "model/selectkinds.h"
#include "model/systemabs.h"

namespace {

// Plain pointers, good only until the object or point is deleted. Handlers test them for null
// before reading through them.
struct Pick {
  ObjectClass* object;
  PointClass* point;
};

// The picked entries of a selection, most recent first.
std::vector<Pick> Picks(SelectType* selection) {
  // The entries are copied out, so handlers can change points and selections while going through
  // them.
  std::vector<Pick> picks;
  if (selection == nullptr) return picks;
  ObjectClass* o = nullptr;
  PointClass* p = nullptr;
  while (selection->NextEntry(o, p, true)) picks.push_back({o, p});
  return picks;
}

// A display selection of points in the second selection's place (the driver discards it).
SelectType* DisplaySelection(TFunction* sender, FuncOptions options) {
  SelectType* display = new SelectPoint(options);
  sender->FSelTwo.Selection = display;
  return display;
}

void DelVertexSelOne(TFunction*, SelBackup& selOne, bool&) {
  if (selOne.Selection == nullptr) return;
  selOne.Selection->DeletePicked();  // the selection deletes itself
  selOne.Selection = nullptr;
}

void CornerVertexSelOne(TFunction* sender, SelBackup& selOne, bool&) {
  SelectType* selection = selOne.Selection;
  if (selection == nullptr) return;
  const std::vector<Pick> picks = Picks(selection);
  if (!selection->PicksPoints()) {
    for (const Pick& pick : picks) {
      if (pick.object == nullptr) continue;
      std::vector<PointClass*> points;
      // The chain is gathered first, so the walk along next is over before any conversion touches
      // the points.
      for (PointClass* p = pick.object->firstPoint; p; p = p->next) points.push_back(p);
      for (PointClass* p : points) ConvertArcToLine(pick.object, p);
    }
    return;
  }
  SelectType* display = DisplaySelection(sender, OptionBit(fHideNoPoly));
  for (const Pick& pick : picks)
    if (pick.object && pick.point)
      if (PointClass* before = pick.object->PrevPoint(pick.point))
        display->TogglePick(pick.object, true, before, GroupAlone, true);
  for (const Pick& pick : picks) ConvertArcToLine(pick.object, pick.point);
}

void RoundVertexSelOne(TFunction* sender, SelBackup& selOne, bool& error) {
  const std::vector<Pick> picks = Picks(selOne.Selection);
  SelectType* display = DisplaySelection(sender, OptionBit(fNoFlags));
  SystemAbstract& system = SystemIfc();
  for (const Pick& pick : picks) {
    if (pick.object == nullptr || pick.point == nullptr) continue;
    ObjectClass* o = pick.object;
    PointClass* p = pick.point;
    // An arc takes three points: start, corner and end. Objects with fewer are refused, and so is
    // a point that already starts an arc or is its corner. The first refusal ends the loop, and
    // picks converted before it stay converted.
    if (o->BaseKind() != ObjectPoly || o->PointCount() < 3 || p->kind == PointXarc ||
        p->kind == PointCorner) {
      system.ShowFunctionPrompt(sender, "This point can not be turned into a curve!");
      error = true;
      return;
    }
    PointClass* before = o->PrevPoint(p);
    if (before == nullptr) continue;
    display->TogglePick(o, true, before, GroupAlone, true);
    // An arc is stored as a start of kind PointXarc followed by a PointCorner. Picking B in the
    // lines A, B, C marks A and B this way and leaves one arc from A to C.
    before->kind = PointXarc;
    p->kind = PointCorner;
    system.ShowFunctionPrompt(sender, "Line converted to arc ");
  }
}

// Divisions a segment takes at most: finer than a pattern can be drawn, cut or saved (six
// significant digits) on the longest marker, and still quick to build and save.
constexpr int kMaxDivisions = 10000;

void DivideSegmentSelOne(TFunction*, SelBackup& selOne, bool& error) {
  const std::vector<Pick> picks = Picks(selOne.Selection);
  DialogAbs& dialog = DialogIfc();
  if (picks.empty() || picks.front().object == nullptr || picks.front().point == nullptr) {
    error = true;
    return;
  }
  ObjectClass* o = picks.front().object;
  PointClass* S = picks.front().point;
  // The kind of a point describes the segment that leaves it.
  if (S->kind != PointLine) {
    dialog.ShowError("Only lines can be divided");
    error = true;
    return;
  }
  PointClass* E = o->NextPoint(S);
  // A reference: the dialog is given the remembered count itself, so the old value is put aside
  // for the refusal below.
  double& kept = Drafting().memory.divideCount;
  const double offered = kept;
  dialog.BeginEntryDialog("Divide Segment");
  dialog.AddNumberField("Number of segments", &kept);
  if (!dialog.ShowEntryDialog()) {
    error = true;
    return;
  }
  // Truncated toward zero.
  const double truncated = std::trunc(kept);
  // Compared as double before the cast to int, which would be undefined for a huge or infinite
  // entry. 10000.9 is cut to 10000 and passes.
  if (truncated > kMaxDivisions) {
    // Refused: the count offered stays for the next time.
    kept = offered;
    dialog.ShowError(FormatTranslated(SystemIfc().TranslateText("You can not divide into more than %i segments"),
                                      "You can not divide into more than %i segments", kMaxDivisions));
    error = true;
    return;
  }
  // Written as a negation so that NaN is refused too. An entry of 1.9 is cut to 1 and refused; a
  // null E means there is no next point to divide towards.
  if (!(truncated >= 2) || E == nullptr) {
    if (std::isfinite(truncated)) kept = truncated;
    dialog.ShowError("You must divide into two or more segments");
    error = true;
    return;
  }
  kept = truncated;
  const int n = static_cast<int>(truncated);
  const double length = S->DistanceTo(*E);
  const double angle = LineAngle(S->x, S->y, E->x, E->y);
  const double sx = S->x, sy = S->y;
  // Counts down because each new point goes in directly after S and pushes the earlier ones on.
  // With n = 4 and a line from 0 to 8, points are placed at 6, 4 and 2 and read 0, 2, 4, 6, 8
  // along the object.
  for (int k = n - 1; k >= 1; --k) {
    PointClass* added = o->InsertNewPoint(S);
    if (added == nullptr) break;
    added->kind = PointLine;
    added->x = sx + k * length / n * std::cos(angle);
    added->y = sy + k * length / n * std::sin(angle);
  }
}

void DeleteSegmentSelOne(TFunction*, SelBackup& selOne, bool& error) {
  const std::vector<Pick> picks = Picks(selOne.Selection);
  if (picks.empty() || picks.front().object == nullptr || picks.front().point == nullptr) {
    error = true;
    return;
  }
  ObjectClass* o = picks.front().object;
  PointClass* S = picks.front().point;
  // Either half of an arc may be picked, and both ways remove the whole arc. With A its start, B
  // its corner and C its end, B is deleted and A becomes PointOpen, so no segment runs from A to
  // C.
  if (S->kind == PointCorner) {
    if (PointClass* before = o->PrevPoint(S)) before->kind = PointOpen;
    o->DeletePoint(S);
  } else {
    if (S->kind == PointXarc)
      if (PointClass* corner = o->NextPoint(S)) o->DeletePoint(corner);
    S->kind = PointOpen;
  }
  // Nothing of the selection is left for the driver before the object may go.
  selOne.Selection->Clear(false, true);
  selOne.Selection = nullptr;
  (void)o->SplitAtOpenPoints();
}

// Copies x or y from the first reference pick to the points of the second selection. With
// reference (3, 7), a point at (5, 1) goes to (3, 1) when alongX is true and to (5, 7) otherwise.
void Align(SelBackup& selOne, SelBackup& selTwo, bool alongX) {
  const std::vector<Pick> reference = Picks(selOne.Selection);
  if (reference.empty() || reference.front().point == nullptr) return;
  const PointClass* r = reference.front().point;
  for (const Pick& pick : Picks(selTwo.Selection)) {
    if (pick.point == nullptr) continue;
    (alongX ? pick.point->x : pick.point->y) = alongX ? r->x : r->y;
  }
}

void AlignXSelTwo(TFunction*, SelBackup& selOne, SelBackup& selTwo, bool&) { Align(selOne, selTwo, true); }
void AlignYSelTwo(TFunction*, SelBackup& selOne, SelBackup& selTwo, bool&) { Align(selOne, selTwo, false); }

}  // namespace

void AddVertexEditHandlers(HandlerTable& h) {
  h["DelVertexSelOne"] = TSelOneEvent(DelVertexSelOne);
  h["CornerVertexSelOne"] = TSelOneEvent(CornerVertexSelOne);
  h["RoundVertexSelOne"] = TSelOneEvent(RoundVertexSelOne);
  h["DivideSegmentSelOne"] = TSelOneEvent(DivideSegmentSelOne);
  h["DeleteSegmentSelOne"] = TSelOneEvent(DeleteSegmentSelOne);
  // Registered for the second selection, because Align needs the reference from the first one as
  // well.
  h["AlignXSelTwo"] = TSelTwoEvent(AlignXSelTwo);
  h["AlignYSelTwo"] = TSelTwoEvent(AlignYSelTwo);
}
