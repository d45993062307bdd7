/*
 * Finds, filters, stores and deletes the picks of the concrete selection kinds. A click goes from
 * PickAt to FindAt, which looks for the nearest point, plaid point or outline, then through
 * TogglePick or ReplacePick to the base class's pick rule, which comes back to IsEligible,
 * AddEntry and Remove here. Point kinds key an entry by its point; object kinds store no point and
 * can spread one pick over a whole group. An entry and the mode on its item must change together,
 * so AddEntry and Remove handle both. DeletePicked ends by deleting the selection itself.
 */
#include "model/selectkinds.h"

#include <algorithm>

#include "foundation/mathcommon.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/outline.h"
#include "model/point.h"

namespace {

// True for an object with exactly one point; an object without points is not a dot.
bool IsDot(const ObjectClass* o) { return o->firstPoint && o->firstPoint == o->lastPoint; }

// Compares addresses only, so p is not dereferenced and may belong to another object.
bool IsPlaidOf(const ObjectClass* o, const PointClass* p) {
  return std::any_of(o->plaidPoints.begin(), o->plaidPoints.end(),
                     [p](const auto& q) { return q.get() == p; });
}

// The members of the object's group in list order; the object alone when it carries no group
// or is not among the drawing's objects of its id.
std::vector<ObjectClass*> GroupOf(ObjectClass* object) {
  std::vector<ObjectClass*> members;
  if (object->groupId != 0)
    CurrentDrawing()->ForEachGroupMember(object->groupId,
                                         [&](ObjectClass* m) { members.push_back(m); });
  // Guarantees that the result contains the object itself and is never empty, so group picks and
  // unpicks always reach the object they were called for.
  if (std::find(members.begin(), members.end(), object) == members.end()) return {object};
  return members;
}

}  // namespace

// The kind filters add up: an object passes when it matches one of those set, or when none is set.
// With fHideNoMarker and fHideNoText, a text fails the first test, matches the second and passes,
// while an insertion matches neither and is refused. fSelNoDot is a veto and is tested before
// them. Options outside the order table, such as fHideNoArrow, do not count as kind filters here;
// the point kinds test some of those in IsEligible.
bool ObjectPassesOptions(const ObjectClass* object, FuncOptions options) {
  if (!object) return false;
  auto has = [options](EFuncOptions o) { return (options & OptionBit(o)) != 0; };
  const bool dot = IsDot(object);
  if (has(fSelNoDot) && dot) return false;
  const int k = object->kind;
  const bool poly = k == ObjectPoly || k == ObjectMarker;
  bool anyKindFilter = false;
  static const EFuncOptions order[] = {fHideNoMarker, fHideNoPolyOrSymbol, fHideNoSymbol,
                                       fHideNoGroup,  fHideNoText,         fHideNoPoly,
                                       fHideNoDot};
  for (EFuncOptions f : order) {
    if (!has(f)) continue;
    anyKindFilter = true;
    switch (f) {
      case fHideNoMarker:
        if (k == ObjectMarker) return true;
        break;
      case fHideNoPolyOrSymbol:
        if (poly || k == ObjectInsertion) return true;
        break;
      case fHideNoSymbol:
        if (k == ObjectInsertion) return true;
        break;
      case fHideNoGroup:
        if (object->groupId != 0) return true;
        break;
      case fHideNoText:
        if (k == ObjectText) return true;
        break;
      case fHideNoPoly:
        if (poly) return true;
        break;
      case fHideNoDot:
        // Last in the table, so it is reached only when no earlier filter matched, and being a dot
        // then settles the result.
        return dot;
      default:
        break;
    }
  }
  return !anyKindFilter;
}

// The radius is fixed after scaling, so zooming changes the reach in drawing units. At a view
// scale of 2 a distance of 49 gives 98 and is within reach; 50 gives 100 and is not.
bool WithinPickRadius(double distance) { return SelectIfc().ViewScale() * distance < 100; }

// ---- SelectPoint

SelectPoint::SelectPoint(FuncOptions opts) : SelectType(opts) {}

// Bits added to the mode of a picked point. SelectOneSegment adds 0x20 to this value, and
// RedrawPicked tests that bit to choose between marking the segment and marking the point.
int SelectPoint::PointFilter() { return HasOption(fHideNoArrow) ? 0x10 : 0; }

void SelectPoint::RedrawPicked(ObjectClass* object, PointClass* point) {
  if (PointFilter() & 0x20)
    SelectIfc().MarkObject(object, point, 0);
  else
    SelectIfc().MarkPoint(point, object);
}

bool SelectPoint::IsEligible(ObjectClass* object, PointClass* point) {
  if (!object || !point) return false;
  // Once the restricting object has been destroyed, every point is refused. Looking at restricted
  // alone would turn the lost restriction into none at all.
  if (restrictedGone || (restricted && restricted != object)) return false;
  if (point == excluded) return false;
  // The point must be one this kind picks, of this object.
  if (PicksPlaid() ? !IsPlaidOf(object, point) : !object->HasPoint(point)) return false;
  if (HasOption(fHideNoArrow) && !point->HasArrow()) return false;
  if (HasOption(fHideNoNotch) && point->GetNotchType() == 0) return false;
  if (HasOption(fSelNoXarcCorner) && point->kind == PointCorner) return false;
  if (HasOption(fHideArrow) && point->HasArrow()) return false;
  return ObjectPassesOptions(object, options);
}

// Does not look for an existing entry, so callers must first make sure that the point is not held.
// The group mode is ignored, since a point pick never spreads over a group.
bool SelectPoint::AddEntry(ObjectClass* object, bool show, PointClass* point, int) {
  if (!object || !point) return false;
  AddFront(object, point);
  if (show) {
    if (say) SaySelected();
    RedrawPicked(object, point);
  }
  // The link index (0 to 2) fits below the filter bits, so the sum keeps both parts apart: a
  // segment kind with fHideNoArrow, third among its linked selections, gives 0x30 + 2 = 0x32.
  point->SetMode(static_cast<unsigned>(PointFilter() + LinkIndex()));
  if (show) SelectIfc().MarkPoint(point, object);
  return true;
}

// Looks the entry up by point alone and ignores the object passed in; the object used for drawing
// is the stored one. It is read before EraseEntry, which ends the iterator.
bool SelectPoint::Remove(ObjectClass*, bool show, PointClass* point, int) {
  if (!point) return false;
  auto it = FindEntry(nullptr, point);
  if (it == entries.end()) return false;
  ObjectClass* object = it->object;
  if (show) {
    if (say) SayUnselected();
    SelectIfc().MarkPoint(point, object);
  }
  point->ClearMode();
  if (show) RedrawPicked(object, point);
  EraseEntry(it);
  return true;
}

bool SelectPoint::TogglePick(ObjectClass* object, bool show, PointClass* point, int groupMode,
                             bool allowShared) {
  if (!object || !point) return false;
  return ToggleCommon(object, show, point, groupMode, allowShared);
}

// Only adds: without the References test, TogglePick would unpick a point that is already held.
// Returns false so that the object's other points are still offered.
bool SelectPoint::PickIfNew(ObjectClass* object, PointClass* point) {
  if (!References(point)) TogglePick(object, true, point, GroupExpand, false);
  return false;
}

void SelectPoint::SelectAll() {
  for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) {
    for (PointClass* p : PickablePoints(o)) {
      if (!References(p) && IsEligible(o, p)) AddEntry(o, true, p, GroupExpand);
    }
  }
}

// Works only from a filled selection into an empty one. An entry without a point, as the object
// kinds store it, becomes all pickable points of its object, each still subject to the checks of
// TogglePick.
void SelectPoint::TakeOver(SelectType* other) {
  if (!other || other == this || !other->HasSelection() || HasSelection()) return;
  // A reversed copy, because AddFront puts each new pick first. If the other list reads C, B, A,
  // picking A, B, C here gives C, B, A again.
  const std::vector<SelectEntry> theirs(other->Entries().rbegin(), other->Entries().rend());
  for (const SelectEntry& e : theirs) {  // oldest first, so the order stays
    if (e.point) {
      TogglePick(e.object, false, e.point, GroupExpand, false);
      continue;
    }
    for (PointClass* p : PickablePoints(e.object)) {
      if (!References(p)) TogglePick(e.object, false, p, GroupExpand, false);
    }
  }
}

// Draws the segment that leaves each picked point and the one that arrives at it. Neighbouring
// picks share a segment, so a temporary bit in drawState marks the start points already drawn; the
// bits must be cleared again before returning.
void SelectPoint::HighlightPicked() {
  SelectIterface& ui = SelectIfc();
  constexpr unsigned drawn = 0x100, drawnEnd = 0x200;
  std::vector<PointClass*> touched;
  auto mark = [&](PointClass* p) {
    // Tested before the bit is set, so each point is listed once for the cleanup.
    if (!(p->drawState & drawn)) touched.push_back(p);
    p->drawState |= drawn;
  };
  auto drawSegment = [&](ObjectClass* o, PointClass* start) {
    if (start->drawState & drawn) return;
    if (start->kind == PointOpen)
      ui.MarkPoint(start, o);
    else
      ui.MarkObject(o, start, 0);
    mark(start);
    // An arc has two points here, its start and its corner, and can be reached through either.
    // Marking the partner too keeps it from being drawn a second time.
    if (start->kind == PointXarc) {
      if (PointClass* corner = o->NextPoint(start)) mark(corner);
    } else if (start->kind == PointCorner) {
      if (PointClass* arcStart = o->PrevPoint(start)) mark(arcStart);
    }
  };
  for (const SelectEntry& e : entries) {
    ObjectClass* o = e.object;
    PointClass* p = e.point;
    if (!o || !p) continue;
    drawSegment(o, p);
    if (o->kind == ObjectDimension || p->kind == PointCorner) continue;
    PointClass* before = o->PrevPoint(p);
    // A previous point of kind PointOpen starts no segment towards this one; drawSegment would
    // merely mark that point, which need not be picked.
    if (before && before != p && before->kind != PointOpen) drawSegment(o, before);
  }
  for (PointClass* p : touched) p->drawState &= ~(drawn | drawnEnd);
}

void SelectPoint::DeletePicked() {
  // Collects each affected object once, with whether its outline ended in an open point. This has
  // to happen before the deletions, which can change or remove the last point.
  pendingRepair.clear();
  for (const SelectEntry& e : entries) {
    if (!e.object) continue;
    if (std::any_of(pendingRepair.begin(), pendingRepair.end(),
                    [&](const auto& r) { return r.first == e.object; }))
      continue;
    const bool open = e.object->lastPoint && e.object->lastPoint->kind == PointOpen;
    pendingRepair.emplace_back(e.object, open);
  }
  while (!entries.empty()) {
    // A copy, since Remove erases the entry while its object and point are still needed below.
    // Remove must also run before DeletePoint because it clears the mode on the point.
    const SelectEntry e = entries.front();
    const std::size_t before = entries.size();
    Remove(e.object, false, e.point, GroupExpand);
    // Remove refuses an entry without a point. Erasing it directly makes the list shrink on every
    // pass, so the loop ends.
    if (entries.size() == before) EraseEntry(entries.begin());
    if (!e.point) continue;
    ObjectClass* owner = e.point->Owner() ? e.point->Owner() : e.object;
    owner->DeletePoint(e.point);
  }
  // A repair may delete its object (and a destroyed object leaves this list as none).
  for (std::size_t i = 0; i < pendingRepair.size(); ++i) {
    ObjectClass* o = pendingRepair[i].first;
    if (o) (void)o->Repair(pendingRepair[i].second);
  }
  pendingRepair.clear();
  // The selection is gone after this; a caller must not use it again. The same holds for the other
  // DeletePicked methods.
  delete this;
}

// Compares addresses only, as the item is already being destroyed. Repair list entries are set to
// none rather than erased, which keeps the indexes valid for the loop in DeletePicked when a
// repair destroys an object.
void SelectPoint::ForgetItem(const DrawFlags* item) {
  SelectType::ForgetItem(item);
  if (excluded && item == static_cast<const DrawFlags*>(excluded)) excluded = nullptr;
  if (restricted && item == static_cast<const DrawFlags*>(restricted)) {
    restricted = nullptr;
    restrictedGone = true;
  }
  for (auto& r : pendingRepair) {
    if (r.first && item == static_cast<const DrawFlags*>(r.first)) r.first = nullptr;
  }
}

// Looks for the nearest outline point and leaves point as none whenever it returns none. With a
// restricting object only that object is searched; otherwise each selectable object offers its
// nearest point, and equally near candidates from different objects go to the user's chooser.
ObjectClass* SelectPoint::FindNearestPoint(double x, double y, PointClass*& point) {
  point = nullptr;
  const bool withGroup = NoGroupExpansion();
  auto nearestOf = [x, y](ObjectClass* o, double& distance) {
    PointClass* best = nullptr;
    for (PointClass* p = o->firstPoint; p; p = p->next) {
      const double d = Distance(x, y, p->x, p->y);
      if (!best || d <= distance) {  // the later of equally near points
        best = p;
        distance = d;
      }
    }
    return best;
  };

  if (restricted || restrictedGone) {
    ObjectClass* o = restricted;
    // The test for layer -1 must come before the lookup, so that -1 is never used as a layer
    // index.
    if (!o || !o->IsSelectable(withGroup) || o->layer == -1 ||
        CurrentDrawing()->Layer(o->layer).locked)
      return nullptr;
    double d = 0;
    PointClass* p = nearestOf(o, d);
    if (!p || !WithinPickRadius(d)) return nullptr;
    point = p;
    return o;
  }

  std::vector<SelectCandidate> found;
  double best = 0;
  for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) {
    if (!o->IsSelectable(withGroup)) continue;
    double d = 0;
    PointClass* p = nearestOf(o, d);
    if (!p) continue;
    // A clearly nearer point restarts the list, a nearly equal one joins it. Distances 5, 3, 3
    // leave the second and third objects as candidates with best at 3, and the chooser is asked.
    if (found.empty() || (!NearlyEqual(d, best) && d < best)) {
      found.assign(1, SelectCandidate{o, p});
      best = d;
    } else if (NearlyEqual(d, best)) {
      found.push_back(SelectCandidate{o, p});
    }
  }
  if (found.empty()) return nullptr;
  ObjectClass* object = found.front().object;
  PointClass* chosen = found.front().point;
  if (found.size() > 1) {
    // The base class keeps its own copy of the candidates while the chooser is open, so that one
    // destroyed meanwhile turns into none there. The local list is not updated.
    SetCandidates(found);
    ObjectClass* o = nullptr;
    PointClass* p = nullptr;
    const bool ok = SelectIfc().ChooseFromList(this, found, o, p);
    UnhighlightCandidate();
    // Only a candidate that still exists counts.
    const std::vector<SelectCandidate> still = TakeCandidates();
    // The answer is only compared by address with the surviving candidates before it is used, so a
    // pointer to a destroyed object is never followed.
    const bool known = std::any_of(still.begin(), still.end(), [&](const SelectCandidate& c) {
      return c.object && c.object == o && c.point == p;
    });
    if (!ok || !known) return nullptr;
    object = o;
    chosen = p;
  }
  if (!WithinPickRadius(best)) return nullptr;
  point = chosen;
  return object;
}

// Has no chooser: of equally near plaid points the later one in drawing order wins.
ObjectClass* SelectPoint::FindNearestPlaid(double x, double y, PointClass*& point) {
  point = nullptr;
  const bool withGroup = NoGroupExpansion();
  ObjectClass* object = nullptr;
  double best = 0;
  for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) {
    if (!o->IsSelectable(withGroup)) continue;
    for (const auto& q : o->plaidPoints) {
      const double d = Distance(x, y, q->x, q->y);
      if (!object || d <= best) {
        object = o;
        point = q.get();
        best = d;
      }
    }
  }
  if (!object || !WithinPickRadius(best)) {
    // The search has already stored its best point, so a miss must reset it.
    point = nullptr;
    return nullptr;
  }
  return object;
}

namespace {

// The object finder: the nearest outline of the selectable objects (groups checked), the later
// of equally near ones; the point is the start of the nearest segment.
ObjectClass* FindObjectAt(double x, double y, PointClass*& point) {
  point = nullptr;
  const PointClass pick(x, y);
  ObjectClass* object = nullptr;
  double best = 0;
  for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) {
    if (!o->IsSelectable(true)) continue;
    double px = 0, py = 0;
    PointClass* start = nullptr;
    const double d = NearestPointOnObject(pick, *o, px, py, start);
    // An object for which no segment start was found takes no part; its distance is not used.
    if (!start) continue;
    if (!object || d <= best) {
      object = o;
      point = start;
      best = d;
    }
  }
  if (!object || !WithinPickRadius(best)) {
    point = nullptr;
    return nullptr;
  }
  return object;
}

}  // namespace

ObjectClass* SelectPoint::FindSegmentStart(double x, double y, PointClass*& point) {
  ObjectClass* o = FindObjectAt(x, y, point);
  // A corner lies inside an arc, so the pick moves back to the point where the arc starts. A
  // segment is thus always named by its start.
  if (o && point && point->kind == PointCorner) point = o->PrevPoint(point);
  return o;
}

ObjectClass* SelectPoint::FindAt(double x, double y, PointClass*& point) {
  return FindNearestPoint(x, y, point);
}

void SelectPoint::PickAt(double x, double y) {
  PointClass* p = nullptr;
  if (ObjectClass* o = FindAt(x, y, p)) TogglePick(o, true, p, GroupExpand, false);
}

void SelectPoint::PickEntry(ObjectClass* object, PointClass* point) {
  if (object) TogglePick(object, true, point, GroupExpand, false);
}

void SelectPoint::SayUnselected() { SelectIfc().ShowStatus(" Point unselected -"); }
void SelectPoint::SaySelected() { SelectIfc().ShowStatus(" Point selected -"); }
void SelectPoint::ShowPrompt() { SelectIfc().ShowPrompt("Select Point(s) : "); }
AnsiString SelectPoint::PromptText() { return "Select point (selection done is RightMouse) :"; }
void SelectPoint::SetCursorKind() { SelectIfc().ShowIcons(1); }

// ---- SelectOnePoint

void SelectOnePoint::PickAt(double x, double y) {
  PointClass* p = nullptr;
  ObjectClass* o = FindAt(x, y, p);
  // A miss is passed on as well, unlike in SelectPoint::PickAt, and is left to ReplacePick.
  PickEntry(o, p);
}

void SelectOnePoint::PickEntry(ObjectClass* object, PointClass* point) {
  ReplacePick(object, point, GroupAlone);
}

void SelectOnePoint::ShowPrompt() { SelectIfc().ShowPrompt("Select a Point : "); }
void SelectOnePoint::SetCursorKind() { SelectIfc().ShowIcons(2); }

// ---- plaid kinds

ObjectClass* SelectOnePlaid::FindAt(double x, double y, PointClass*& point) {
  return FindNearestPlaid(x, y, point);
}

void SelectOnePlaid::HighlightPicked() {
  for (const SelectEntry& e : entries) {
    if (e.object && e.point) SelectIfc().MarkPoint(e.point, e.object);
  }
}

// Plaid points are owned by their object's list, apart from the outline, so erasing the list
// element destroys the point and no outline repair follows.
void SelectOnePlaid::DeletePicked() {
  while (!entries.empty()) {
    const SelectEntry e = entries.front();
    const std::size_t before = entries.size();
    Remove(e.object, false, e.point, GroupExpand);
    if (entries.size() == before) EraseEntry(entries.begin());
    if (!e.object || !e.point) continue;
    PlaidList& plaid = e.object->plaidPoints;
    auto it = std::find_if(plaid.begin(), plaid.end(),
                           [&](const auto& q) { return q.get() == e.point; });
    if (it == plaid.end()) continue;
    // Must precede the erase, or the object would keep a pointer to the destroyed point.
    if (e.object->currentPlaid == e.point) e.object->currentPlaid = nullptr;
    plaid.erase(it);
  }
  delete this;
}

void SelectPlaid::PickAt(double x, double y) {
  PointClass* p = nullptr;
  if (ObjectClass* o = FindAt(x, y, p)) TogglePick(o, true, p, GroupExpand, false);
}

void SelectPlaid::PickEntry(ObjectClass* object, PointClass* point) {
  if (object) TogglePick(object, true, point, GroupExpand, false);
}

void SelectPlaid::ShowPrompt() { SelectIfc().ShowPrompt("Select Point(s) : "); }
void SelectPlaid::SetCursorKind() { SelectIfc().ShowIcons(1); }

// ---- SelectOneSegment

ObjectClass* SelectOneSegment::FindAt(double x, double y, PointClass*& point) {
  return FindSegmentStart(x, y, point);
}

// An object with no points or a single one has no segment to pick.
bool SelectOneSegment::IsEligible(ObjectClass* object, PointClass* point) {
  if (!object || !object->firstPoint || object->firstPoint == object->lastPoint) return false;
  return SelectOnePoint::IsEligible(object, point);
}

int SelectOneSegment::PointFilter() { return SelectOnePoint::PointFilter() + 0x20; }
void SelectOneSegment::SayUnselected() { SelectIfc().ShowStatus(" Segment unselected -"); }
void SelectOneSegment::SaySelected() { SelectIfc().ShowStatus(" Segment selected -"); }
void SelectOneSegment::ShowPrompt() { SelectIfc().ShowPrompt("Select start of segment :"); }
AnsiString SelectOneSegment::PromptText() { return "Select first point of a segment :"; }

// ---- SelectObj

bool SelectObj::IsEligible(ObjectClass* object, PointClass*) {
  return ObjectPassesOptions(object, options);
}

// A group pick calls itself for each member with GroupAlone, which ends the recursion after one
// level. Members already held count as success and are not entered twice.
bool SelectObj::AddEntry(ObjectClass* object, bool show, PointClass*, int groupMode) {
  if (!object) return false;
  if (object->groupId != 0 && groupMode != GroupAlone) {
    bool all = true;
    // The call stands before all in the expression so that every member is tried even after one
    // has failed. Remove relies on the same order.
    for (ObjectClass* m : GroupOf(object)) all = AddEntry(m, show, nullptr, GroupAlone) && all;
    return all;
  }
  if (Holds(object, nullptr)) return true;  // already picked with its group
  SelectIterface& ui = SelectIfc();
  if (show) ui.MarkObject(object, nullptr, 1);
  AddFront(object, nullptr);
  object->SetMode(static_cast<unsigned>(LinkIndex()));
  if (show && say) SaySelected();
  if (show) ui.MarkObject(object, nullptr, 0);
  return true;
}

// Mirrors AddEntry, but a member that is not held makes the result false. With two of three
// members held, both are unpicked and false is returned.
bool SelectObj::Remove(ObjectClass* object, bool show, PointClass*, int groupMode) {
  if (!object) return false;
  if (object->groupId != 0 && groupMode != GroupAlone) {
    bool all = true;
    for (ObjectClass* m : GroupOf(object)) all = Remove(m, show, nullptr, GroupAlone) && all;
    return all;
  }
  auto it = FindEntry(object, nullptr);
  if (it == entries.end()) return false;
  SelectIterface& ui = SelectIfc();
  // The last argument follows the mode: 0 while the object is marked as picked, 1 while it is not.
  // AddEntry makes the same two calls in the opposite order.
  if (show) ui.MarkObject(object, nullptr, 0);
  object->ClearMode();
  if (show) ui.MarkObject(object, nullptr, 1);
  EraseEntry(it);
  if (show && say) SayUnselected();
  return true;
}

bool SelectObj::TogglePick(ObjectClass* object, bool show, PointClass*, int groupMode,
                           bool allowShared) {
  if (!object) return false;
  return ToggleCommon(object, show, nullptr, groupMode, allowShared);
}

// Only adds. When SelectAll reaches the first member of a group, the whole group is picked; the
// later members are then held and return here, where a toggle would unpick the group again.
void SelectObj::PickObject(ObjectClass* object, bool show) {
  if (!object || Holds(object, nullptr)) return;
  TogglePick(object, show, nullptr, GroupExpand, false);
}

bool SelectObj::PickIfNew(ObjectClass* object, PointClass*) {
  PickObject(object, true);
  return true;
}

void SelectObj::SelectAll() {
  const bool withGroup = NoGroupExpansion();
  for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) {
    if (o->IsSelectable(withGroup) && IsEligible(o, nullptr)) PickObject(o, true);
  }
}

std::vector<ObjectClass*> SelectObj::PickedObjects() {
  std::vector<ObjectClass*> list;
  for (const SelectEntry& e : entries) {
    if (e.object && std::find(list.begin(), list.end(), e.object) == list.end())
      list.push_back(e.object);
  }
  return list;
}

void SelectObj::TakeOver(SelectType* other) {
  if (!other || other == this || !other->HasSelection() || HasSelection()) return;
  const std::vector<SelectEntry> theirs(other->Entries().rbegin(), other->Entries().rend());
  for (const SelectEntry& e : theirs) {  // oldest first, so the order stays
    // The other selection may hold several points of one object, or several members of one group.
    // Without the Holds test the second entry would toggle the first pick off.
    if (e.object && !Holds(e.object, nullptr))
      TogglePick(e.object, false, nullptr, GroupExpand, false);
  }
}

void SelectObj::HighlightPicked() {
  for (const SelectEntry& e : entries) SelectIfc().MarkObject(e.object, nullptr, 0);
}

void SelectObj::DeletePicked() {
  while (!entries.empty()) {
    const SelectEntry e = entries.front();
    const std::size_t before = entries.size();
    // GroupAlone limits the deletion to the objects really picked; group members outside the
    // selection stay in the drawing. Remove comes first because it still changes the object's
    // mode.
    Remove(e.object, false, nullptr, GroupAlone);
    if (entries.size() == before) EraseEntry(entries.begin());
    if (!e.object) continue;
    // The object has to leave the drawing's list before it is deleted, or the list would lead to
    // freed memory.
    CurrentDrawing()->UnlinkObject(e.object);
    delete e.object;  // every other selection forgets it
  }
  delete this;
}

ObjectClass* SelectObj::FindAt(double x, double y, PointClass*& point) {
  return FindObjectAt(x, y, point);
}

void SelectObj::PickAt(double x, double y) {
  PointClass* p = nullptr;
  ObjectClass* o = FindAt(x, y, p);
  // Goes through the virtual PickEntry, so a derived kind can change what a click does by
  // overriding that method alone.
  PickEntry(o, p);
}

void SelectObj::PickEntry(ObjectClass* object, PointClass*) {
  if (object) TogglePick(object, true, nullptr, GroupExpand, false);
}

void SelectObj::SayUnselected() { SelectIfc().ShowStatus(" Object unselected -"); }
void SelectObj::SaySelected() { SelectIfc().ShowStatus(" Object selected -"); }
void SelectObj::ShowPrompt() { SelectIfc().ShowPrompt("Select Object(s) :"); }
AnsiString SelectObj::PromptText() { return "Select object (selection done is RightMouse) :"; }
void SelectObj::SetCursorKind() { SelectIfc().ShowIcons(0); }

void SelectOneObj::PickEntry(ObjectClass* object, PointClass* point) {
  ReplacePick(object, point, GroupAlone);
}
void SelectOneObj::ShowPrompt() { SelectIfc().ShowPrompt("Select an Object :"); }
void SelectOneObj::SetCursorKind() { SelectIfc().ShowIcons(2); }

void SelectOneGroup::PickEntry(ObjectClass* object, PointClass* point) {
  // GroupExpand makes the replacing pick take the whole group, where SelectOneObj takes just the
  // object hit.
  ReplacePick(object, point, GroupExpand);
}
void SelectOneGroup::ShowPrompt() { SelectIfc().ShowPrompt("Select a Group :"); }
AnsiString SelectOneGroup::PromptText() { return "Select a Group :"; }

void SelectOneMarkerPiece::ShowPrompt() { SelectIfc().ShowPrompt("Select a Piece :"); }

// Toggles the single object even when it belongs to a group, and keeps the earlier picks, unlike
// the kinds that use ReplacePick.
void SelectObjectWithoutGroup::PickEntry(ObjectClass* object, PointClass*) {
  if (object) TogglePick(object, true, nullptr, GroupAlone, false);
}
