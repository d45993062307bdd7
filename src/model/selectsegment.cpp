/*
 * Turns two picked points on one object into picks of the segment starts between them. Input goes
 * to a start picker and, after one Advance, to an end picker confined to the start's object. The
 * next Advance reads both picks, drops the pickers, chooses a way round the outline, toggles the
 * path into this selection's own entries and asks for confirmation, trying the other way on a no.
 * ContinueFrom skips the first step and fixes the direction.
 */
#include "model/selectsegment.h"

#include <algorithm>
#include <vector>

#include "foundation/mathcommon.h"
#include "model/object.h"
#include "model/point.h"

namespace {
// A null reference matches nothing, so a null item cannot hit a pointer that is not set.
bool Is(const DrawFlags* item, const DrawFlags* reference) { return reference && item == reference; }
}  // namespace

SelectSegment::SelectSegment(FuncOptions opts)
    : SelectOneSegment(opts),
      optionsCopy(opts),
      startPicker(new SelectOnePoint(opts)),
      endPicker(new SelectOnePoint(opts)) {}

SelectSegment::~SelectSegment() {
  DropPicker(startPicker);
  DropPicker(endPicker);
}

void SelectSegment::DropPicker(SelectOnePoint*& picker) {
  SelectOnePoint* p = picker;
  // The member is nulled before Clear, so CurrentPicker cannot hand out a picker that is being
  // torn down, and a second call on the same member does nothing.
  picker = nullptr;
  if (p) p->Clear(true, true);
}

void SelectSegment::PickAt(double x, double y) {
  PointClass* p = nullptr;
  if (ObjectClass* o = FindAt(x, y, p)) TogglePick(o, true, p, GroupExpand, false);
}

void SelectSegment::PickEntry(ObjectClass* object, PointClass* point) {
  if (object) TogglePick(object, true, point, GroupExpand, false);
}

int SelectSegment::Confirm() {
  const int answer = SelectIfc().AskYesNo("Is this the correct selection?");
  return answer > 0 ? 1 : (answer == 0 ? 0 : -1);
}

// ---- input

void SelectSegment::OnInput(double x, double y, char key) {
  SelectOnePoint* picker = CurrentPicker();
  if (picker) {
    SelectType* links[3];
    for (int i = 0; i < 3; ++i) links[i] = linked[i] == this ? picker : linked[i];
    picker->SetLinks(links[0], links[1], links[2]);
    picker->eventKind = eventKind;
    picker->OnInput(x, y, key);
    eventKind = picker->eventKind;
  }
  // Keeps this object, not its picker, the active selection once the picker has handled the input.
  SelectIfc().SetActiveSelection(this);
}

void SelectSegment::PopupMenu(bool menusOn) {
  SelectOnePoint* picker = CurrentPicker();
  if (picker && picker->windowState != WindowNone) {  // cancels the picker's window
    picker->windowState = WindowCancel;
    OnInput(0, 0, 0);
    return;
  }
  if (!menusOn)
    Advance();
  else if (pickingStart)
    SelectIfc().PopupSegmentMenu();
  else
    SelectIfc().PopupSelectMenu();
}

PointClass* SelectSegment::Step(PointClass* point) const {
  if (!segmentObject || !point) return nullptr;
  return forward ? segmentObject->NextPoint(point) : segmentObject->PrevPoint(point);
}

// Follows NextPoint whatever the walk direction is, so the caller measures the way back by
// swapping the ends. An arc counts as the two straight steps through its corner. The guard ends
// the walk after one lap when the target is not met.
bool SelectSegment::WalkForward(PointClass* from, PointClass* to, double& length) const {
  length = 0;
  bool open = false;
  int guard = segmentObject->PointCount();
  for (PointClass* p = from; p && p != to && guard-- > 0;) {
    if (p->kind == PointOpen) open = true;
    PointClass* q = segmentObject->NextPoint(p);
    if (!q) break;
    length += Distance(p->x, p->y, q->x, q->y);
    p = q;
  }
  return open;
}

// Each segment is picked by the point it starts at in list order, so the two directions differ in
// which end they include. With points 0 to 4, start 1 and end 3, forward picks 2 and then 1;
// backward picks 0, 4 and then 3.
void SelectSegment::PickPath() {
  ObjectClass* o = segmentObject;
  if (!o || !startPoint || !endPoint) return;
  // An end on an arc's corner moves on to the arc's far end in the walk direction, so the whole
  // arc is included.
  PointClass* E = endPoint->kind == PointCorner ? Step(endPoint) : endPoint;
  int guard = o->PointCount();
  // Walking back, the points in list order give each step at once (the list links forward).
  std::vector<PointClass*> order;
  std::size_t at = 0;
  if (!forward) {
    for (PointClass* p = o->firstPoint; p; p = p->next) order.push_back(p);
    at = static_cast<std::size_t>(std::find(order.begin(), order.end(), startPoint) - order.begin());
  }
  auto step = [&](PointClass* p) {
    if (forward || at >= order.size()) return Step(p);
    at = (at + order.size() - 1) % order.size();
    return order[at];
  };
  for (PointClass* p = step(startPoint); p && p != E && guard-- > 0; p = step(p)) {
    if (p->kind != PointCorner) TogglePick(o, true, p, GroupExpand, true);
  }
  PointClass* last = forward ? startPoint : E;
  if (last) TogglePick(o, true, last, GroupExpand, true);
}

void SelectSegment::Advance() {
  SelectIterface& ui = SelectIfc();
  if (pickingStart) {
    pickingStart = 0;
    if (!startPicker || !startPicker->HasSelection()) {
      ui.SetActiveSelection(nullptr);
      return;
    }
    if (endPicker) endPicker->SetRestrictedObject(startPicker->Entries().front().object);
    ui.ShowPrompt("Select end of segment :");
    return;
  }
  if (!endPicker || !endPicker->HasSelection() ||
      (firstSegment && (!startPicker || !startPicker->HasSelection()))) {
    DropPicker(startPicker);
    ui.SetActiveSelection(nullptr);
    return;
  }
  if (firstSegment) {
    // This refers into the picker's entries, so the point and object are copied out before the
    // picker is dropped.
    const SelectEntry& start = startPicker->Entries().front();
    startPoint = start.point;
    segmentObject = start.object;
    savedStart = startPoint;
    say = 0;
    startPicker->say = 0;
    endPicker->say = 0;
    DropPicker(startPicker);
  }
  endPoint = endPicker->Entries().front().point;
  DropPicker(endPicker);

  if (firstSegment && !cancelled && segmentObject && startPoint && endPoint) {
    double ahead = 0, back = 0;
    openForward = WalkForward(startPoint, endPoint, ahead) ? 1 : 0;
    openBackward = WalkForward(endPoint, startPoint, back) ? 1 : 0;
    // A way that meets an open point is avoided, the forward one being tested first. Otherwise the
    // shorter way wins and a tie goes forward: 30 ahead against 10 back walks backward.
    if (openForward)
      forward = false;
    else if (openBackward)
      forward = true;
    else
      forward = !(back < ahead);
  }
  const bool fixedByOpen = openForward || openBackward || fixedDirection;
  for (;;) {
    PickPath();
    if (fixedByOpen || cancelled) break;
    // The pickers are gone by now, so after no answer the next Advance stops at the check for an
    // end pick and closes the selection.
    const int answer = Confirm();
    if (answer == 1) break;
    if (answer == -1) return;  // no answer: the picks stay, the selection stays active
    Clear(true, false);
    forward = !forward;
  }
  // Done only after the loop, since a no reverses the walk and the corner then leads to the arc's
  // other end.
  if (endPoint && endPoint->kind == PointCorner) endPoint = Step(endPoint);
  firstSegment = 0;
  startPoint = savedStart;
  ui.SetActiveSelection(nullptr);
}

// ---- ends and walk

PointClass* SelectSegment::OnCopy(PointClass* point) const {
  if (!point || !HasDecurvedObjects()) return point;
  PointClass* p = CopyPointAt(point);
  return p ? p : point;
}

PointClass* SelectSegment::StartPoint() const { return OnCopy(startPoint); }
PointClass* SelectSegment::EndPoint() const { return OnCopy(endPoint); }
void SelectSegment::SetStartPoint(PointClass* point) { startPoint = DecurvedPoint(point); }

// With firstSegment at 0, Advance needs only an end pick and leaves the direction given here
// alone.
void SelectSegment::ContinueFrom(PointClass* start, ObjectClass* object, bool walkForward) {
  DropPicker(startPicker);
  pickingStart = 0;
  firstSegment = 0;
  fixedDirection = true;
  forward = walkForward;
  segmentObject = object;
  startPoint = savedStart = start;
  if (endPicker) {
    endPicker->SetRestrictedObject(object);
    endPicker->SetExcludedPoint(start);
  }
}

bool SelectSegment::NextEntry(ObjectClass*& object, PointClass*& point, bool asStored) {
  if (walkingArc) {
    PointClass* n = (walkObject && walkPoint) ? walkObject->NextPoint(walkPoint) : nullptr;
    // On a copy running S, a, b, E the base walk gives S and this branch a and b; E is left out
    // because the arc's last chord ends there. If the end was not found on the copy, coming back
    // to S or running out of steps stops the walk.
    if (n && n != arcEndOnCopy && n != arcStartOnCopy && arcSteps-- > 0) {
      walkPoint = n;
      object = walkObject;
      point = n;
      return true;
    }
    walkingArc = false;
  }
  if (!SelectOneSegment::NextEntry(object, point, asStored)) {
    walkingArc = false;
    return false;
  }
  const SelectEntry* stored = LastWalked();
  if (!asStored && stored && stored->point && stored->object && object != stored->object &&
      stored->point->kind == PointXarc) {
    PointClass* corner = stored->object->NextPoint(stored->point);
    PointClass* end = corner ? stored->object->NextPoint(corner) : nullptr;
    walkObject = object;
    walkPoint = point;
    arcStartOnCopy = point;
    arcEndOnCopy = end ? object->FindPointAt(end->x, end->y) : nullptr;
    arcSteps = object->PointCount();
    walkingArc = true;
  }
  return true;
}

void SelectSegment::ForgetItem(const DrawFlags* item) {
  SelectOneSegment::ForgetItem(item);
  if (Is(item, walkObject)) {
    walkObject = nullptr;
    walkPoint = arcEndOnCopy = arcStartOnCopy = nullptr;
    walkingArc = false;
  }
  // With no walkPoint, NextEntry finds no next chord and goes back to the base walk.
  if (Is(item, walkPoint)) walkPoint = nullptr;
  if (Is(item, arcEndOnCopy)) arcEndOnCopy = nullptr;
  if (Is(item, arcStartOnCopy)) arcStartOnCopy = nullptr;
  if (Is(item, savedStart)) savedStart = nullptr;
  if (Is(item, endPoint)) endPoint = nullptr;
  if (Is(item, startPoint)) startPoint = nullptr;
  if (Is(item, segmentObject)) segmentObject = nullptr;
}
