/*
 * Holds a drawing's objects, symbols, groups, layers and display switches, and answers questions
 * about them. Objects form a linked chain that the drawing owns, and the objectchain helpers keep
 * both of its ends right. A group is an id on its objects plus a separate list entry with the
 * name, so group queries combine a scan of the chain with a look at that list. The current drawing
 * comes from the undo data, and the object tests near the end rely on it.
 */
#include "model/drawing.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "foundation/mathcommon.h"
#include "model/insertdata.h"
#include "model/object.h"
#include "model/objectchain.h"
#include "model/outline.h"
#include "model/undo.h"

DrawingData::DrawingData() { Reset(); }

DrawingData::~DrawingData() {
  // Objects go first, while the symbols and groups they may refer to still exist.
  DeleteAllObjects();
  symbols.Clear();
  groups.clear();
}

void DrawingData::Reset() {
  notchScale = 1.0;
  notes = AnsiString();
  showYardage = 0;
  // Drops the chain without deleting it, so a drawing that has objects needs DeleteAllObjects
  // before Reset. Symbols, groups and layers are not touched here.
  firstObject = lastObject = nullptr;
  currentColor = ColorType("USELAYERCOLOR");
  currentPattern = PatternType("NONE");
  currentLineStyle = LineType(0);
  currentLineWidth = 1;
  currentLayer = 0;
  changed = 0;
  showGrid = 0;
  showPointNames = 0;
  gridScale = 1.0;
  showPlaid = 1;
  showMarkerArea = 0;
  showVertices = 0;
}

// Makes an independent copy: objects, symbol blocks and group entries are new, so editing one
// drawing leaves the other alone. Object order and group ids are kept. A field added to the
// drawing must be added here as well, or undo snapshots lose it.
std::unique_ptr<DrawingData> DrawingData::Clone() const {
  auto d = std::make_unique<DrawingData>();
  d->notchScale = notchScale;
  d->notes = notes;

  for (const auto& block : symbols) d->symbols.Append(block->Clone());

  for (const ObjectClass* o = firstObject; o; o = o->next) {
    // Objects without points are left out, so the copy may hold fewer objects and positions in the
    // two chains may differ.
    if (!o->firstPoint) continue;
    ObjectClass* copy = d->NewObject(ObjectPoly);
    copy->CopyFrom(*o);
    copy->groupId = o->groupId;
    // Not part of CopyFrom, but a snapshot must not lose them.
    copy->picture = o->picture;
    copy->extent = o->extent;
    copy->extentValid = o->extentValid;
  }

  // New entries instead of shared pointers, since a rename through SetGroupName would otherwise
  // show in both drawings.
  for (const pGroupClass& g : groups)
    d->groups.push_back(std::make_shared<GroupClass>(g->id, g->GetName()));

  d->layers = layers;

  d->currentLineWidth = currentLineWidth;
  d->currentPattern = currentPattern;
  d->currentLineStyle = currentLineStyle;
  d->currentColor = currentColor;
  d->changed = changed;
  d->textFont = textFont;
  d->dimensionFont = dimensionFont;
  d->showYardage = showYardage;
  d->currentLayer = currentLayer;

  d->markerArea = markerArea;

  d->showPrintArea = showPrintArea;
  d->boltWidth = boltWidth;
  d->offsetDistance = offsetDistance;
  d->gradeLayer = gradeLayer;
  d->showGrid = showGrid;
  d->showPointNames = showPointNames;
  d->gridScale = gridScale;
  d->showMarkerArea = showMarkerArea;
  d->showVertices = showVertices;
  d->offsetLines = offsetLines;
  d->showPlaid = showPlaid;
  d->backgroundStretched = backgroundStretched;
  d->backgroundName = backgroundName;
  return d;
}

// ---- objects

ObjectClass* DrawingData::NewObject(int kind) {
  // The chain owns the object from here on, and the destructor deletes it. Appending leaves the
  // order of the others unchanged.
  auto* o = new ObjectClass(kind);
  objectchain::Append(firstObject, lastObject, o);
  return o;
}

ObjectClass* DrawingData::NewPreviewObject(const AnsiString& objectName) {
  ObjectClass* o = NewObject(ObjectPoly);
  o->SetName(objectName);
  o->SetPreviewLook();
  return o;
}

// Takes the object out of the chain without deleting it, so the caller becomes responsible for it.
void DrawingData::UnlinkObject(ObjectClass* object) {
  objectchain::Unlink(firstObject, lastObject, object);
}

// Serves a new object and one already in the chain, which is moved. In an empty drawing the anchor
// is ignored.
void DrawingData::InsertObjectBefore(ObjectClass* object, ObjectClass* anchor) {
  if (!object) return;
  if (!firstObject) {
    objectchain::Append(firstObject, lastObject, object);
    return;
  }
  // Tested before the unlinking below, which would take the anchor itself out of the chain.
  if (object == anchor) return;  // already in front of itself
  // Unlinking the sole object empties the chain, and then there is no anchor left to link in front
  // of.
  if (objectchain::Unlink(firstObject, lastObject, object) && !firstObject) {
    objectchain::Append(firstObject, lastObject, object);  // it was the only one
    return;
  }
  objectchain::LinkBefore(firstObject, lastObject, object, anchor);
}

void DrawingData::DeleteAllObjects() { objectchain::DeleteAll(firstObject, lastObject); }

// Removes the insertions and the symbols; objects of other kinds stay. The insertions go before
// the symbols are cleared.
void DrawingData::Clear() {
  ObjectClass* o = firstObject;
  while (o) {
    // Read now, because o may be deleted before the loop moves on.
    ObjectClass* n = o->next;
    if (o->kind == ObjectInsertion) {
      objectchain::Unlink(firstObject, lastObject, o);
      delete o;
    }
    o = n;
  }
  symbols.Clear();
  changed = 1;
}

// Opening the second point removes the closing segment back to the first, so the outline is a
// single line instead of a line there and back.
void DrawingData::OpenTwoPointPolys() {
  for (ObjectClass* o = firstObject; o; o = o->next) {
    // The count of 2 also guarantees that firstPoint and its next exist.
    if (o->BaseKind() != ObjectPoly || o->PointCount() != 2) continue;
    o->firstPoint->next->kind = PointOpen;
  }
}

// Adds a copy of the object, moved by offsetDistance, to the end of this drawing. Null gives null.
ObjectClass* DrawingData::NewOffsetObject(const ObjectClass* object) {
  if (!object) return nullptr;
  ObjectClass* copy = NewObject(object->kind);
  copy->CopyFrom(*object);
  // The sign of the area tells which way the outline runs, and the side is chosen from it so that
  // both directions are treated alike.
  const int side = object->Area() < 0 ? 1 : 0;
  // An open outline has no segment from an open point to the point after it: at such an end the
  // missing neighbour is the other one mirrored through the point, so the end moves square to
  // its one segment (and a two-point line moves parallel to itself).
  PointClass* q = copy->firstPoint;
  // Neighbours are read from the source and results written to the copy. Working on one object
  // would compute later points from neighbours that have already moved.
  for (const PointClass* p = object->firstPoint; p && q; p = p->next, q = q->next) {
    const PointClass* before = object->PrevPoint(p);
    const PointClass* after = object->NextPoint(p);
    const bool startsHere = before->kind == PointOpen, endsHere = p->kind == PointOpen;
    if (startsHere && endsHere) continue;  // a point with no segment stays where it is
    // A start at (0, 0) followed by (10, 0) gets (-10, 0) as its missing neighbour. The three
    // points lie on one line, so the move is square to it.
    const double ax = startsHere ? 2 * p->x - after->x : before->x;
    const double ay = startsHere ? 2 * p->y - after->y : before->y;
    const double cx = endsHere ? 2 * p->x - before->x : after->x;
    const double cy = endsHere ? 2 * p->y - before->y : after->y;
    BisectorPointXY(ax, ay, p->x, p->y, cx, cy, offsetDistance, offsetDistance, side, q->x, q->y);
  }
  return copy;
}

// Lists the objects here that have no equal in the other drawing. Equals decides and not the
// address, so objects of a Clone can match. One object there can match several here, so an exact
// duplicate counts as known.
void DrawingData::CollectNewObjects(const DrawingData& other, InsertDataType& list) const {
  // The object at the same place in the other list is tried first: after a command most
  // objects are still there, so the full search is needed only for the rest.
  const ObjectClass* same = other.firstObject;
  for (ObjectClass* o = firstObject; o; o = o->next) {
    bool known = same && same->Equals(*o);
    for (const ObjectClass* q = other.firstObject; q && !known; q = q->next) known = q->Equals(*o);
    if (!known) list.Add(o);
    // Moves on after a mismatch too, which keeps the two chains in step by position.
    if (same) same = same->next;
  }
}

bool DrawingData::HasObject(const ObjectClass* object) const {
  return objectchain::Contains(firstObject, object);
}

int DrawingData::ObjectCount() const { return objectchain::Count(firstObject); }

// ---- layers

int DrawingData::FindLayer(const AnsiString& layerName) const {
  // If two layers share a name, the lowest number wins.
  for (int n = 0; n < LayerCount; ++n) {
    if (layers[static_cast<std::size_t>(n)].name == layerName) return n;
  }
  return -1;
}

// Number -1 counts as on and is answered before Layer(n) is looked up.
bool DrawingData::IsLayerOn(int n) const { return n == -1 || Layer(n).on != 0; }

bool DrawingData::IsObjectLayerOn(const ObjectClass* object) const {
  return object && IsLayerOn(object->layer);
}

int DrawingData::ObjectCutRatio(const ObjectClass* object) const {
  return object ? LayerCutRatio(object->layer) : 0;
}

// Sets the lock of one layer and of the layers tied to it through groups. With group 5 on layers 1
// and 2 and group 6 on layers 2 and 3, locking 1 locks 2 through group 5, and then 3 through group
// 6. Unlocking spreads in the same way.
void DrawingData::SetLayerLock(int n, bool locked) {
  const std::uint8_t value = locked ? 1 : 0;
  Layer(n).locked = value;
  // The layers each group has members on, as bit masks.
  std::unordered_map<int, std::uint32_t> groupLayers;
  for (const ObjectClass* o = firstObject; o; o = o->next) {
    // Members on layers 1 and 3 give the mask 2 + 8 = 10. A mask has 32 bits, so layer indexes
    // must stay below 32.
    if (o->groupId != 0) groupLayers[o->groupId] |= 1u << LayerIndex(o->layer);
  }
  // Carry the lock through groups, layer by layer, until no group spans both states.
  std::deque<std::size_t> pending{LayerIndex(n)};
  while (!pending.empty()) {
    const std::uint32_t bit = 1u << pending.front();
    pending.pop_front();
    for (const auto& [id, mask] : groupLayers) {
      if (!(mask & bit)) continue;
      for (std::size_t layer = 0; layer < static_cast<std::size_t>(LayerCount); ++layer) {
        // A layer is queued just when its state changes, and it changes at most once per call, so
        // the loop ends even when groups tie layers in a ring.
        if (!(mask & (1u << layer)) || layers[layer].locked == value) continue;
        layers[layer].locked = value;
        pending.push_back(layer);
      }
    }
  }
}

// ---- groups

GroupClass* DrawingData::FindGroup(int id) const { return groups.Find(id); }

// Lists the group at once, with an empty name and in front of the older ones. Until an object
// carries the id, PurgeEmptyGroups would remove it again.
int DrawingData::NewGroupId() {
  const int id = groups.FreeId();
  groups.insert(groups.begin(), std::make_shared<GroupClass>(id, AnsiString()));
  return id;
}

AnsiString DrawingData::GroupName(int id) const {
  const GroupClass* g = FindGroup(id);
  return g ? g->GetName() : AnsiString();
}

void DrawingData::SetGroupName(int id, const AnsiString& groupName) {
  if (GroupClass* g = FindGroup(id)) g->SetName(groupName);
}

// Counts from 1 in chain order; 0, a negative n or one past the last member gives null.
ObjectClass* DrawingData::GroupMember(int id, int n) const {
  if (n < 1 || !FindGroup(id)) return nullptr;
  for (ObjectClass* o = firstObject; o; o = o->next) {
    // The countdown runs just for members, because the id test comes first.
    if (o->groupId == id && --n == 0) return o;
  }
  return nullptr;
}

std::vector<ObjectClass*> DrawingData::GroupMembers(int id) const {
  std::vector<ObjectClass*> members;
  // An id that is not listed gives no members even if objects carry it. GroupHasMembers and
  // ForEachGroupMember look at the objects alone.
  if (!FindGroup(id)) return members;
  for (ObjectClass* o = firstObject; o; o = o->next)
    if (o->groupId == id) members.push_back(o);
  return members;
}

bool DrawingData::GroupHasMembers(int id) const {
  for (const ObjectClass* o = firstObject; o; o = o->next) {
    if (o->groupId == id) return true;
  }
  return false;
}

namespace {

// Gathered in one pass, so the group walks need not scan the chain again for each group. Id 0,
// meaning no group, is left out.
std::unordered_set<int> IdsInUse(const ObjectClass* first) {
  std::unordered_set<int> ids;
  for (const ObjectClass* o = first; o; o = o->next)
    if (o->groupId != 0) ids.insert(o->groupId);
  return ids;
}

}  // namespace

// A group counts in the walk where its id is first listed (the one FindGroup gives); a later
// listing of the same id is passed over, so no walk meets a group twice or goes round for ever.
bool DrawingData::IsWalked(const GroupClass& group) const { return group.id != 0 && FindGroup(group.id) == &group; }

// Starts the walk that NextGroupId continues: the first listed group with a member, or 0 when
// there is none.
int DrawingData::FirstGroupId() const {
  if (groups.empty()) return 0;
  const std::unordered_set<int> used = IdsInUse(firstObject);
  for (const pGroupClass& g : groups)
    if (IsWalked(*g) && used.count(g->id) != 0) return g->id;
  return 0;
}

// With groups 3, 5 and 8 listed and 5 empty, 3 leads to 8 and 8 leads to 0. The id passed in must
// still be listed, so a caller that removes groups on the way has to fetch the next id first.
int DrawingData::NextGroupId(int id) const {
  const GroupClass* from = id == 0 ? nullptr : FindGroup(id);
  if (!from) return 0;
  auto it = std::find_if(groups.begin(), groups.end(), [from](const pGroupClass& g) { return g.get() == from; });
  if (it == groups.end()) return 0;
  const std::unordered_set<int> used = IdsInUse(firstObject);
  for (++it; it != groups.end(); ++it)
    if (IsWalked(**it) && used.count((*it)->id) != 0) return (*it)->id;
  return 0;
}

// Gives the object's 0-based place when the walked groups are laid end to end. If group 3 has two
// members and group 5 follows, the second member of 5 is at 2 + 1 = 3. The result 0 also stands
// for an object that is ungrouped or not in this drawing.
int DrawingData::GroupedIndex(const ObjectClass* object) const {
  if (!object || object->groupId == 0 || !FindGroup(object->groupId)) return 0;
  // The members each id has, and the object's rank among the members of its own.
  std::unordered_map<int, int> counts;
  int rank = -1;
  for (const ObjectClass* o = firstObject; o; o = o->next) {
    if (o->groupId == 0) continue;
    int& count = counts[o->groupId];
    // Taken before the count goes up, so the first member has rank 0.
    if (o == object) rank = count;
    ++count;
  }
  if (rank < 0) return 0;  // not in this drawing
  int index = 0;
  for (const pGroupClass& g : groups) {
    if (!IsWalked(*g)) continue;
    if (g->id == object->groupId) return index + rank;
    const auto it = counts.find(g->id);
    if (it != counts.end()) index += it->second;
  }
  return 0;
}

// Builds the whole group walk with one pass over the objects, for callers that would otherwise ask
// step by step. The ids follow the order of FirstGroupId and NextGroupId, and the indexes agree
// with GroupedIndex. The result holds plain pointers, so it goes stale when objects are deleted or
// regrouped.
DrawingData::GroupWalk DrawingData::WalkGroups() const {
  GroupWalk walk;
  std::unordered_map<int, std::vector<ObjectClass*>> byId;
  for (ObjectClass* o = firstObject; o; o = o->next)
    if (o->groupId != 0) byId[o->groupId].push_back(o);
  int index = 0;
  for (const pGroupClass& g : groups) {
    if (!IsWalked(*g)) continue;
    const auto it = byId.find(g->id);
    if (it == byId.end()) continue;
    // The indexes are taken before the member list is moved into the result below, which leaves it
    // empty.
    for (const ObjectClass* o : it->second) walk.index.emplace(o, index++);
    walk.ids.push_back(g->id);
    walk.members.emplace(g->id, std::move(it->second));
    byId.erase(it);
  }
  return walk;
}

void DrawingData::ForEachGroupMember(int id, const std::function<void(ObjectClass*)>& action) const {
  if (id == 0) return;
  for (ObjectClass* o = firstObject; o;) {
    // Fetched before the action, which may therefore unlink or delete the object it is given, but
    // not the one after it.
    ObjectClass* n = o->next;
    if (o->groupId == id) action(o);
    o = n;
  }
}

// Drops groups that no object refers to. The ids in use are collected first, so the erasing needs
// one lookup per group.
void DrawingData::PurgeEmptyGroups() {
  std::unordered_set<int> used;
  for (const ObjectClass* o = firstObject; o; o = o->next) used.insert(o->groupId);
  groups.EraseIf([&used](const GroupClass& g) { return used.count(g.id) == 0; });
}

void DrawingData::Ungroup(ObjectClass* object) {
  if (object) object->Ungroup();
}

// ---- display switches

void DrawingData::ToggleShowVertices() {
  // Stored before the display is told, so code that reads the drawing during the call sees the new
  // state. The other toggles keep this order.
  showVertices = showVertices ? 0 : 1;
  DrawingIfc().ShowVertices(showVertices != 0, false);
}

void DrawingData::ToggleOffsetLines() {
  offsetLines = offsetLines ? 0 : 1;
  DrawingIfc().OffsetLines(offsetLines != 0);
}

DrawingData::Settings DrawingData::CurrentSettings() const {
  // Filled by position, so the values must follow the field order of Settings.
  return {currentColor, showGrid, showPointNames, showPlaid, showMarkerArea, showVertices, showPrintArea, showYardage};
}

// Applies just what changed between two snapshots. If the grid went from 0 to 1, it becomes 1
// here; if plaid is equal in both, this drawing keeps its own value, even one that differs from
// them.
void DrawingData::TakeChangedSettings(const Settings& before, const Settings& after) {
  if (!(before.color == after.color)) currentColor = after.color;
  auto take = [](std::uint8_t was, std::uint8_t now, std::uint8_t& field) {
    if (was != now) field = now;
  };
  take(before.grid, after.grid, showGrid);
  take(before.pointNames, after.pointNames, showPointNames);
  take(before.plaid, after.plaid, showPlaid);
  take(before.markerArea, after.markerArea, showMarkerArea);
  take(before.vertices, after.vertices, showVertices);
  take(before.printArea, after.printArea, showPrintArea);
  take(before.yardage, after.yardage, showYardage);
}

void DrawingData::ToggleMarkerArea() {
  showMarkerArea = showMarkerArea ? 0 : 1;
  DrawingIfc().DisplayMarkerArea(showMarkerArea != 0);
}

void DrawingData::TogglePlaid() {
  showPlaid = showPlaid ? 0 : 1;
  // DisplayPlaid is given no state, so the field has to hold the new value by now.
  DrawingIfc().DisplayPlaid();
}

void DrawingData::TogglePointNames() {
  showPointNames = showPointNames ? 0 : 1;
  DrawingIfc().ShowPointNames();
}

void DrawingData::ToggleGrid() {
  showGrid = showGrid ? 0 : 1;
  DrawingIfc().Grid(showGrid != 0);
}

void DrawingData::ToggleYardage() {
  showYardage = showYardage ? 0 : 1;
  DrawingIfc().DrawYard(showYardage != 0);
}

// ---- object tests against the current drawing

bool ObjectClass::IsSelectable(bool withGroup) const {
  // Hidden objects cannot be selected. The layer tests below use the current drawing, so the
  // object should belong to it.
  if (!IsShown()) return false;
  const DrawingData* d = CurrentDrawing();
  // The object's own layer counts also when its group is not listed (no members found).
  if (d->Layer(layer).locked) return false;
  // One member on a locked layer makes the whole group unselectable.
  if (withGroup && groupId != 0) {
    for (const ObjectClass* m : d->GroupMembers(groupId))
      if (d->Layer(m->layer).locked) return false;
  }
  return true;
}

bool ObjectClass::GroupHasMarkerPiece() const {
  if (groupId == 0) return false;
  // The object itself is passed over, so a marker piece alone in its group gives false.
  for (const ObjectClass* m : CurrentDrawing()->GroupMembers(groupId))
    if (m != this && m->kind == ObjectMarker) return true;
  return false;
}

// ---- grading arrows

namespace {

// (dx, dy) rotated counter-clockwise by angle about the origin, through the distance and the
// angle measured from the y axis towards the x axis.
void RotateOffset(double dx, double dy, double angle, double& outX, double& outY) {
  // The angle is in radians. Because alpha is measured from the y axis, turning counter-clockwise
  // subtracts: (1, 0) has alpha pi/2, and turned by pi/2 it gives sin 0 = 0 and cos 0 = 1, which
  // is (0, 1).
  const double r = Distance(0, 0, dx, dy);
  // An offset of about zero has no direction, so the angle is fixed at 0.
  const double alpha = (NearlyEqual(dx, 0) && NearlyEqual(dy, 0)) ? 0.0 : std::atan2(dx, dy);
  outX = r * std::sin(alpha - angle);
  outY = r * std::cos(alpha - angle);
}

}  // namespace

// Places the copy's points by rotating the source's. Since each position comes from the source,
// calling again with another angle replaces the earlier rotation instead of adding to it. Points
// are matched by order, and the walk ends with the shorter outline.
void DrawingData::RotateArrows(ObjectClass* copy, ObjectClass* source, double angle,
                               const PointClass& centre) {
  if (!copy || !source) return;
  for (PointClass *t = copy->firstPoint, *u = source->firstPoint; t && u; t = t->next, u = u->next)
    RotateArrow(copy, t, source, u, angle, centre);
  // The plaid points are matched by position too, and surplus ones on either side are left alone.
  const std::size_t n = std::min(copy->plaidPoints.size(), source->plaidPoints.size());
  for (std::size_t i = 0; i < n; ++i)
    RotateArrow(copy, copy->plaidPoints[i].get(), source, source->plaidPoints[i].get(), angle, centre);
}

void DrawingData::RotateArrow(ObjectClass* copyObject, PointClass* copyPoint,
                              ObjectClass* sourceObject, PointClass* sourcePoint, double angle,
                              const PointClass& centre) {
  if (copyPoint && sourcePoint) {
    double rx, ry;
    RotateOffset(sourcePoint->x - centre.x, sourcePoint->y - centre.y, angle, rx, ry);
    const double cx = centre.x, cy = centre.y;  // centre may be one of the points
    copyPoint->x = cx + rx;
    copyPoint->y = cy + ry;
    if (copyPoint->arrow && sourcePoint->arrow) {
      for (int layer = 0; layer < ArrowPointClass::SizeLayers; ++layer) {
        if (!copyPoint->arrow->HasBreak(layer)) continue;
        double ox, oy;
        // The break is stored relative to its point, so it turns about the origin and the centre
        // is not subtracted.
        RotateOffset(sourcePoint->arrow->GetX(layer), sourcePoint->arrow->GetY(layer), angle, ox, oy);
        copyPoint->arrow->SetX(ox, layer);
        copyPoint->arrow->SetY(oy, layer);
      }
    }
  }
  if (copyObject && sourceObject) {
    const int k = copyObject->BaseKind();
    // Runs once per point, but starts from the source's angle, so with two separate objects each
    // pass gives the same sum, such as 0.5 + 0.2 = 0.7.
    if (k == ObjectText || k == ObjectInsertion) copyObject->SetAngle(sourceObject->angle + angle);
  }
}

// ---- the current drawing

DrawingData* CurrentDrawing() { return UndoData().Current(); }

// Makes a drawing current and returns the one before, which the caller can pass back to restore
// it.
DrawingData* SetCurrentDrawing(DrawingData* drawing) {
  UndoDataClass& undo = UndoData();
  DrawingData* before = undo.Current();
  // The drawing at the undo position needs no override. Clearing it lets the current drawing
  // follow the undo position again, where an override would hold it fast.
  if (drawing == undo.Entry(undo.Position())) drawing = nullptr;
  undo.SetOverride(drawing);
  return before;
}
