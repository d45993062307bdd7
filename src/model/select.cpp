/*
 * Keeps a selection's picks as entries of an object and an optional point, newest first, and turns
 * mouse and key input into picks. OnInput drives a small state machine for the selection window
 * and otherwise passes clicks to PickAt; virtual hooks decide what is eligible and how it is added
 * or removed. A count of references per item runs beside the entries, so entries must be added and
 * erased through AddFront and EraseEntry. ForgetItem drops the pointers to an item that is going
 * away, including those of the walk, window and chooser.
 */
#include "model/select.h"

#include <algorithm>

#include "foundation/mathcommon.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"

namespace {

// An empty reference matches nothing, not even a null item, so cleared slots are left alone.
bool Is(const DrawFlags* item, const DrawFlags* reference) { return reference && item == reference; }

}  // namespace

// The mode is the index into the table, so the names must stay in the order of the mode numbers: 5
// gives "One Segment", while 12 or -1 gives an empty string.
AnsiString SelectModeName(int mode) {
  static const char* const names[] = {"None",      "Point",          "One Point",
                                      "One Plaid", "Plaid",          "One Segment",
                                      "Segment",   "Object",         "One Object",
                                      "One Group", "One Marker Piece", "Object Without Group"};
  if (mode < 0 || mode >= static_cast<int>(std::size(names))) return AnsiString();
  return names[mode];
}

// ---- life

SelectType::SelectType(FuncOptions opts) : options(opts) {}

SelectType::~SelectType() {
  if (SelectIfc().ActiveSelection() == this) SelectIfc().SetActiveSelection(nullptr);
  DeleteBand(false);  // a window left open leaves no rectangle in the drawing
  StopWatching();
  // Other selections may list this one among their links; clearing those slots keeps ToggleCommon
  // from following a dead pointer.
  ForEachWatcher([this](ItemWatcher* w) {
    if (auto* s = dynamic_cast<SelectType*>(w)) {
      for (SelectType*& l : s->linked) {
        if (l == this) l = nullptr;
      }
    }
  });
  // Moved to a local so that the member is already empty while the copies are destroyed at the end
  // of the body.
  std::vector<DecurvedObject> copies = std::move(decurved);
  decurved.clear();
}

// ---- base bodies

void SelectType::PickObject(ObjectClass*, bool) {}
// The base refuses: it removes nothing, and AddEntry and IsEligible below also return false. A
// derived class has to override them for picks to take effect.
bool SelectType::Remove(ObjectClass*, bool, PointClass*, int) { return false; }
void SelectType::IdleHook() {}

void SelectType::Finish() {
  SelectIfc().SetActiveSelection(nullptr);
  SelectIfc().ShowStatus(" *OK* ");
  SelectIfc().RepeatMouseMove();
}

void SelectType::SayUnselected() {}
void SelectType::SaySelected() {}
// True tells PickInsideWindow that it is done with the object, so the base stops at its first
// point inside the window.
bool SelectType::PickIfNew(ObjectClass*, PointClass*) { return true; }
bool SelectType::IsEligible(ObjectClass*, PointClass*) { return false; }
std::vector<ObjectClass*> SelectType::PickedObjects() { return {}; }

// An object with the right name but no such point does not end the search; later objects of the
// same name are tried. True means a match was passed to PickEntry, not that the pick was accepted.
bool SelectType::PickByName(const AnsiString& objectName, const AnsiString& pointName) {
  for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) {
    if (o->GetName() != objectName) continue;
    if (pointName.IsEmpty()) {
      PickEntry(o, nullptr);
      return true;
    }
    for (PointClass* p : PickablePoints(o)) {
      if (p->GetName() == pointName) {
        PickEntry(o, p);
        return true;
      }
    }
  }
  return false;
}

bool SelectType::PickByPosition(int objectPosition, int pointPosition) {
  for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) {
    if (o->startPos != objectPosition) continue;
    // -1 stands for the object as a whole; any other value is matched against the startPos of its
    // points.
    if (pointPosition == -1) {
      PickEntry(o, nullptr);
      return true;
    }
    for (PointClass* p : PickablePoints(o)) {
      if (p->startPos == pointPosition) {
        PickEntry(o, p);
        return true;
      }
    }
  }
  return false;
}

int SelectType::HelpContext() { return 12; }
bool SelectType::NoGroupExpansion() { return false; }
void SelectType::ShowPrompt() {}
AnsiString SelectType::PromptText() { return AnsiString(); }
void SelectType::SetCursorKind() {}
bool SelectType::AddEntry(ObjectClass*, bool, PointClass*, int) { return false; }
bool SelectType::PicksPoints() { return false; }

void SelectType::Advance() {
  SelectIfc().SetActiveSelection(nullptr);
  SelectIfc().ShowIcons(2);
}

void SelectType::Clear(bool show, bool deleteItself) {
  // Done while the entries still name the objects; once they are gone the flag could not be found
  // again.
  SetPreviewFlag(true);
  while (!entries.empty()) {
    // A copy, because Remove may erase the entry it is called for.
    const SelectEntry front = entries.front();
    const std::size_t before = entries.size();
    // Each entry alone: every one goes, so a group's other members go with their own entries
    // (finding them from each entry walks the whole drawing).
    Remove(front.object, show, front.point, GroupAlone);
    if (entries.size() == before) EraseEntry(entries.begin());  // never stuck on an entry
  }
  // Only for a selection made with new; the caller must not touch it afterwards.
  if (deleteItself) delete this;
}

// ---- entries

void SelectType::AddFront(ObjectClass* object, PointClass* point) {
  entries.push_front(SelectEntry{object, point});
  if (object) ++refs[object];
  if (point) ++refs[point];
}

void SelectType::EraseEntry(EntryList::iterator it) {
  auto release = [this](const DrawFlags* item) {
    if (!item) return;
    auto r = refs.find(item);
    if (r != refs.end() && --r->second <= 0) refs.erase(r);
  };
  release(it->object);
  release(it->point);
  // If the walk would hand out this entry next, it steps on before the erase makes the iterator
  // invalid. That lets a NextEntry loop remove entries as it goes.
  if (walking && walkNext == it) ++walkNext;
  entries.erase(it);
}

SelectType::EntryList::iterator SelectType::FindEntry(const ObjectClass* object,
                                                      const PointClass* point) {
  const DrawFlags* key = point ? static_cast<const DrawFlags*>(point) : object;
  // The reference count rules out items without an entry before the linear search starts.
  if (!key || !References(key)) return entries.end();
  return std::find_if(entries.begin(), entries.end(), [&](const SelectEntry& e) {
    // With a point, the object is not compared. Without one, only an entry for the whole object
    // matches; a pick of one of its points does not count.
    return point ? e.point == point : (e.object == object && !e.point);
  });
}

bool SelectType::Holds(const ObjectClass* object, const PointClass* point) const {
  // The cast is only needed because FindEntry returns a mutable iterator; nothing is changed.
  return const_cast<SelectType*>(this)->FindEntry(object, point) != entries.end();
}

std::vector<PointClass*> SelectType::PickablePoints(const ObjectClass* object) const {
  std::vector<PointClass*> points;
  if (!object) return points;
  if (PicksPlaid()) {
    for (const auto& p : object->plaidPoints) points.push_back(p.get());
  } else {
    for (PointClass* p = object->firstPoint; p; p = p->next) points.push_back(p);
  }
  return points;
}

void SelectType::SetLinks(SelectType* first, SelectType* second, SelectType* third) {
  linked[0] = first;
  linked[1] = second;
  linked[2] = third;
}

// 0 also comes back when this selection is in none of the slots, so it does not prove that it is
// the first.
int SelectType::LinkIndex() const {
  for (int i = 0; i < 3; ++i) {
    if (linked[i] == this) return i;
  }
  return 0;
}

// Removes an item this selection holds, otherwise adds it if eligible. The links are scanned in
// order and the first holder decides: with links A and this, both holding the item and allowShared
// false, A is met first and the call returns false without removing anything.
bool SelectType::ToggleCommon(ObjectClass* object, bool show, PointClass* point, int groupMode,
                              bool allowShared) {
  SelectType* scan[4] = {linked[0], linked[1], linked[2], nullptr};
  if (std::find(scan, scan + 3, this) == scan + 3) scan[3] = this;  // own picks always count
  for (SelectType* s : scan) {
    if (!s || !s->Holds(object, point)) continue;
    if (s == this) return Remove(object, show, point, groupMode);
    if (!allowShared) return false;
  }
  if (!IsEligible(object, point)) return false;
  return AddEntry(object, show, point, groupMode);
}

void SelectType::ReplacePick(ObjectClass* object, PointClass* point, int newGroupMode) {
  if (!object) return;
  // Works on a snapshot because TogglePick changes the entries during the loop.
  const std::vector<SelectEntry> old(entries.begin(), entries.end());
  bool same = false;
  for (const SelectEntry& e : old) {
    if (!Holds(e.object, e.point)) continue;  // went with an earlier group member
    // A pick of the whole object also counts as the same pick for any of its points. Picking it
    // again therefore only deselects, while picking something else replaces the old picks.
    if (e.object == object && (e.point == point || !e.point)) same = true;
    TogglePick(e.object, true, e.point, GroupAlone, false);
  }
  if (!same) TogglePick(object, true, point, newGroupMode, false);
}

// ---- walk

bool SelectType::NextEntry(ObjectClass*& object, PointClass*& point, bool asStored) {
  if (!walking) {
    walking = true;
    walkNext = entries.begin();
  }
  if (walkNext == entries.end()) {
    walking = false;
    walkedCopy = SelectEntry{};
    return false;
  }
  walkedCopy = *walkNext;
  ++walkNext;
  object = walkedCopy.object;
  point = walkedCopy.point;
  if (!asStored) {
    if (ObjectClass* copy = CopyOf(object)) {
      if (!point) {
        object = copy;
      } else if (PointClass* p = copy->FindPointAt(point->x, point->y)) {
        object = copy;
        point = p;
      }
    }
  }
  return true;
}

ObjectClass* SelectType::CopyOf(const ObjectClass* source) const {
  if (!source) return nullptr;
  for (const DecurvedObject& d : decurved) {
    if (d.source == source) return d.copy.get();
  }
  return nullptr;
}

// Searches by position through all copies; the first one with a point there wins, whichever object
// it was made from.
PointClass* SelectType::CopyPointAt(const PointClass* point) const {
  if (!point) return nullptr;
  for (const DecurvedObject& d : decurved) {
    if (!d.copy) continue;
    if (PointClass* p = d.copy->FindPointAt(point->x, point->y)) return p;
  }
  return nullptr;
}

void SelectType::BuildDecurvedObjects() {
  std::vector<DecurvedObject> old = std::move(decurved);
  decurved.clear();
  old.clear();  // the old copies go before the new ones are made
  std::vector<DecurvedObject> made;
  for (const SelectEntry& e : entries) {
    if (!e.object) continue;
    // An object picked through several points gets one copy only.
    if (std::any_of(made.begin(), made.end(),
                    [&](const DecurvedObject& d) { return d.source == e.object; }))
      continue;
    DecurvedObject d;
    d.source = e.object;
    d.copy = std::make_unique<ObjectClass>(e.object->kind);
    // The curves are broken up on the copy, so the picked object keeps its arcs. Rebuilding
    // destroys earlier copies, and pointers NextEntry gave into them die too.
    d.copy->CopyFrom(*e.object);
    d.copy->Decurve();
    made.push_back(std::move(d));
  }
  decurved = std::move(made);
}

PointClass* SelectType::DecurvedPoint(PointClass* point) const {
  if (!point) return point;
  for (const DecurvedObject& d : decurved) {
    if (!d.source) continue;
    // The search is in the source objects, not the copies: a copy's point is led back to the
    // source point at the same place. Without a match the argument is returned.
    if (PointClass* p = d.source->FindPointAt(point->x, point->y)) return p;
  }
  return point;
}

void SelectType::SetPreviewFlag(bool clear) {
  for (const SelectEntry& e : entries) {
    if (!e.object) continue;
    if (clear)
      e.object->state &= ~static_cast<unsigned>(ObjectTemporary);
    else
      e.object->state |= ObjectTemporary;
  }
}

// ---- chooser

void SelectType::SetCandidates(const std::vector<SelectCandidate>& list) { candidates = list; }

std::vector<SelectCandidate> SelectType::TakeCandidates() {
  std::vector<SelectCandidate> list = std::move(candidates);
  // A moved-from vector is only guaranteed to be valid, so it is emptied explicitly.
  candidates.clear();
  return list;
}

void SelectType::UnhighlightCandidate() {
  if (!highlighted) return;
  ObjectClass* o = highlighted;
  SelectIfc().MarkObject(o, nullptr, 0);
  // The state change sits between two MarkObject calls, as in HighlightCandidate; keep the three
  // steps in this order.
  o->drawState = savedDrawState;
  SelectIfc().MarkObject(o, nullptr, 0);
  highlighted = nullptr;
}

void SelectType::HighlightCandidate(int n) {
  // There is a single slot for the saved state, so the previous candidate must be restored before
  // the slot is reused. This also makes 0 or an out-of-range number a way to just drop the
  // highlight, as candidates count from 1.
  UnhighlightCandidate();
  if (n < 1 || n > static_cast<int>(candidates.size())) return;
  ObjectClass* o = candidates[static_cast<std::size_t>(n - 1)].object;
  if (!o) return;
  SelectIfc().MarkObject(o, nullptr, 0);
  savedDrawState = o->drawState;
  o->SetMode(0);
  SelectIfc().MarkObject(o, nullptr, 0);
  highlighted = o;
}

// ---- forgetting destroyed items

void SelectType::ForgetItem(const DrawFlags* item) {
  if (refs.find(item) != refs.end()) {
    for (auto it = entries.begin(); it != entries.end();) {
      if (Is(item, it->object) || Is(item, it->point))
        EraseEntry(it++);
      else
        ++it;
    }
  }
  // Losing the object empties the whole pair; losing only the point keeps the object. Candidates
  // are treated the same way below.
  if (Is(item, walkedCopy.object)) walkedCopy = SelectEntry{};
  if (Is(item, walkedCopy.point)) walkedCopy.point = nullptr;
  if (Is(item, band)) {
    // The corners are points of the band and go with it. Nothing is deleted here, since the item
    // is already being destroyed.
    band = nullptr;
    cornerB = cornerC = cornerD = nullptr;
  }
  if (Is(item, cornerB)) cornerB = nullptr;
  if (Is(item, cornerC)) cornerC = nullptr;
  if (Is(item, cornerD)) cornerD = nullptr;
  if (Is(item, highlighted)) highlighted = nullptr;
  for (SelectCandidate& c : candidates) {
    if (Is(item, c.object)) c = SelectCandidate{};
    if (Is(item, c.point)) c.point = nullptr;
  }
  for (DecurvedObject& d : decurved) {
    // The copy stays but CopyOf can no longer find it.
    if (Is(item, d.source)) d.source = nullptr;
  }
}

// ---- input

void SelectType::DeleteBand(bool redraw) {
  ObjectClass* b = band;
  if (!b) return;
  if (redraw) SelectIfc().MarkObject(b, nullptr, 0);
  // The pointers are cleared before the delete so that nothing here refers to the band while it is
  // destroyed.
  band = nullptr;
  cornerB = cornerC = cornerD = nullptr;
  // Unlinked from the drawing it was created in, which need not be the current one any more.
  if (bandDrawing) bandDrawing->UnlinkObject(b);
  bandDrawing = nullptr;
  delete b;
}

void SelectType::PickInsideWindow() {
  const bool withGroup = NoGroupExpansion();
  for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) {
    if (!o->IsSelectable(withGroup)) continue;
    for (PointClass* p : PickablePoints(o)) {
      // The first point accepted by PickIfNew settles the object; a refusal moves on to its next
      // point.
      if (PointWithinSegment(p->x, p->y, left, top, right, bottom, false) && PickIfNew(o, p)) break;
    }
  }
}

// The window runs from requested through first and second corner back to none. A selects all only
// on a click, while W starts a window on any event. Handled clicks are turned into EventMove so
// that a further call does not act on them again.
void SelectType::OnInput(double x, double y, char key) {
  SelectIterface& ui = SelectIfc();
  if (eventKind == EventClick && (key == 'A' || key == 'a')) {
    eventKind = EventMove;
    SelectAll();
    return;
  }
  if (key == 'W' || key == 'w') {
    eventKind = EventMove;
    windowState = WindowRequested;
    ui.ShowIcons(2);
    return;
  }
  ui.SetActiveSelection(this);
  switch (windowState) {
    case WindowNone:
      if (eventKind == EventCancelled) {
        IdleHook();
        eventKind = EventMove;
      } else if (eventKind == EventClick) {
        PickAt(x, y);
        eventKind = EventMove;
      } else if (eventKind == EventDone) {
        Finish();
      }
      break;
    case WindowRequested:
      // This input only brings up the prompt; its coordinates are not used, and the first corner
      // is taken from a later click.
      ui.ShowPrompt("First point of selection window :");
      windowState = WindowFirstCorner;
      break;
    case WindowFirstCorner: {
      if (eventKind != EventClick) break;
      eventKind = EventMove;
      DeleteBand(false);
      DrawingData* d = CurrentDrawing();
      ObjectClass* b = d->NewObject(ObjectPoly);
      b->SetPreviewLook();
      // Four points start on the click. The first stays as the anchor, B follows the mouse in x, D
      // in y and C in both: anchor (2, 3) and mouse (7, 9) give B (7, 3), C (7, 9) and D (2, 9).
      b->AddPoint(x, y, PointLine);
      cornerB = b->AddPoint(x, y, PointLine);
      cornerC = b->AddPoint(x, y, PointLine);
      cornerD = b->AddPoint(x, y, PointLine);
      band = b;
      bandDrawing = d;
      // Until the second click, left and top simply hold the anchor.
      left = right = x;
      top = bottom = y;
      windowState = WindowSecondCorner;
      ui.ShowPrompt("Second point of selection window :");
      break;
    }
    case WindowSecondCorner: {
      if (band) ui.MarkObject(band, nullptr, 0);
      if (cornerB) cornerB->x = x;
      if (cornerC) {
        cornerC->x = x;
        cornerC->y = y;
      }
      if (cornerD) cornerD->y = y;
      if (band) ui.MarkObject(band, nullptr, 0);
      if (eventKind != EventClick) break;
      // The band is an object of the drawing, so it has to go before PickInsideWindow walks the
      // objects, or it could be picked itself.
      DeleteBand(true);
      windowState = WindowNone;
      SetCursorKind();
      eventKind = EventMove;
      // The anchor is saved first because left and top are overwritten below. Corners may come in
      // any order, with y growing upwards: (7, 3) and (2, 9) give left 2, right 7, top 9 and
      // bottom 3.
      const double x1 = left, y1 = top;
      left = std::min(x1, x);
      right = std::max(x1, x);
      top = std::max(y1, y);
      bottom = std::min(y1, y);
      PickInsideWindow();
      break;
    }
    case WindowCancel:
      DeleteBand(true);
      windowState = WindowNone;
      SetCursorKind();
      // Left set on purpose: the next input finds no window open and runs IdleHook for it.
      eventKind = EventCancelled;
      ui.ShowPrompt("Selection window cancelled ");
      break;
    default:
      break;
  }
}

void SelectType::PopupMenu(bool menusOn) {
  SelectType* active = SelectIfc().ActiveSelection();
  if (active && active->windowState != WindowNone) {
    // Cancelling goes through OnInput so that the cleanup stays in one place. The key 0 matches
    // neither shortcut, and the coordinates are not used in that state.
    active->windowState = WindowCancel;
    active->OnInput(0, 0, 0);
    return;
  }
  if (!menusOn)
    Advance();
  else
    SelectIfc().PopupSelectMenu();
}

// ---- journal

pYamlStringList SelectionToYaml(SelectType* selection) {
  auto list = std::make_shared<YamlStringList>();
  if (!selection) return list;
  const bool points = selection->PicksPoints();
  ObjectClass* object = nullptr;
  PointClass* point = nullptr;
  // Where decurved copies exist, their positions are written instead of the source's. The loop
  // runs to the end, which leaves the selection's walk reset; a walk already under way would be
  // continued from its place.
  while (selection->NextEntry(object, point, false)) {
    if (points && point)
      list->AddListItem(point->ToYamlRef(object));
    else if (object)
      list->AddListItem(object->ToYaml());
  }
  return list;
}
