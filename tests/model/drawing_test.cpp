// The drawing: defaults, the object list, layers and their locks, groups, display switches,
// copies and the object tests against the current drawing.
#include "model/drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/insertdata.h"
#include "model/object.h"
#include "model/outline.h"
#include "modeltest.h"

namespace {

// Follows the next links from firstObject only, so a wrong lastObject does not show here; the
// tests that move the end of the list check it separately.
std::vector<const ObjectClass*> Objects(const DrawingData& d) {
  std::vector<const ObjectClass*> v;
  for (const ObjectClass* o = d.firstObject; o; o = o->next) v.push_back(o);
  return v;
}

// Makes the drawing current for the scope.
class UseDrawing {
 public:
  // SetCurrentDrawing hands back the drawing that was current, and the destructor puts it back.
  // Declare the guard after its drawing: locals are destroyed in reverse order, so the old pointer
  // returns before the drawing goes.
  explicit UseDrawing(DrawingData& d) : before(SetCurrentDrawing(&d)) {}
  ~UseDrawing() { SetCurrentDrawing(before); }

 private:
  DrawingData* before;
};

TEST(DrawingData, DefaultsAndMarkerArea) {
  DrawingData d;
  EXPECT_EQ(d.changed, 0);
  EXPECT_TRUE(d.currentColor.UseLayer());
  EXPECT_EQ(d.currentPattern.name, "NONE");
  EXPECT_EQ(d.currentLineWidth, 1);
  EXPECT_EQ(d.notchScale, 1.0);
  EXPECT_EQ(d.gridScale, 1.0);
  EXPECT_EQ(d.showPlaid, 1);
  // One sum stands for five switches, each of which is 0 or 1, so 0 means that all of them are
  // off.
  EXPECT_EQ(d.showGrid + d.showPointNames + d.showMarkerArea + d.showVertices + d.offsetLines, 0);
  EXPECT_EQ(d.firstObject, nullptr);
  EXPECT_TRUE(d.groups.empty());
  EXPECT_TRUE(d.symbols.IsEmpty());
  EXPECT_TRUE(d.snapshotLabel.IsEmpty());
  const MarkerAreaClass& m = d.markerArea;
  EXPECT_EQ(m.height, 36.0);
  EXPECT_EQ(m.length, 0.0);
  EXPECT_EQ(m.nestle, 0);
  EXPECT_EQ(m.styleName, "Style name");
  EXPECT_EQ(m.fabricName, "Fabric name");
  // An unused note is a single blank, not an empty string.
  for (const AnsiString& note : m.notes) EXPECT_EQ(note, " ");
}

TEST(DrawingData, ObjectListOrder) {
  DrawingData d;
  ObjectClass* a = d.NewObject(ObjectPoly);
  ObjectClass* b = d.NewObject(ObjectText);
  ObjectClass* c = d.NewObject(ObjectPoly);
  EXPECT_EQ(Objects(d), (std::vector<const ObjectClass*>{a, b, c}));
  // The object is already in the list, so inserting it moves it: the call has to unlink it from
  // its old place first, or the list would hold it twice.
  d.InsertObjectBefore(c, d.firstObject);
  EXPECT_EQ(Objects(d), (std::vector<const ObjectClass*>{c, a, b}));
  d.InsertObjectBefore(c, nullptr);  // to the end
  EXPECT_EQ(Objects(d), (std::vector<const ObjectClass*>{a, b, c}));
  EXPECT_EQ(d.lastObject, c);
  // Here the object and its target are the same. Unlinking first and then looking for the target's
  // neighbours would go wrong, so this case has to leave the list alone.
  d.InsertObjectBefore(b, b);  // in front of itself: stays
  EXPECT_EQ(Objects(d), (std::vector<const ObjectClass*>{a, b, c}));

  auto* loose = new ObjectClass(ObjectPoly);  // the drawing takes it
  d.InsertObjectBefore(loose, b);
  EXPECT_EQ(Objects(d), (std::vector<const ObjectClass*>{a, loose, b, c}));
  // Unlinking takes the object out without deleting it, and the caller owns it from then on. That
  // is why the test deletes it itself below, after a second unlink has shown that an object
  // outside the list is ignored.
  d.UnlinkObject(loose);
  EXPECT_FALSE(d.HasObject(loose));
  d.UnlinkObject(loose);  // not in the list: nothing
  EXPECT_EQ(d.ObjectCount(), 3);
  delete loose;

  // Taking out the tail has to move lastObject back to b; otherwise the next insertion at the end
  // would hang on to an object that is no longer listed.
  d.UnlinkObject(c);
  EXPECT_EQ(d.lastObject, b);
  d.InsertObjectBefore(c, nullptr);
  EXPECT_EQ(d.lastObject, c);

  ObjectClass* preview = d.NewPreviewObject("drag");
  EXPECT_EQ(preview->GetName(), "drag");
  // Layer -1 is no entry of the layer table; IsLayerOn(-1) is true, so such an object does not
  // depend on any layer's switch.
  EXPECT_EQ(preview->layer, -1);
  EXPECT_TRUE(preview->state & ObjectTemporary);

  DrawingData single;
  ObjectClass* only = single.NewObject(ObjectPoly);
  // The only object is first and last at once, so moving it to the end empties the list for a
  // moment and must set both ends again.
  single.InsertObjectBefore(only, nullptr);
  EXPECT_EQ(Objects(single), (std::vector<const ObjectClass*>{only}));
  single.DeleteAllObjects();
  EXPECT_EQ(single.firstObject, nullptr);
  EXPECT_EQ(single.lastObject, nullptr);
}

TEST(DrawingData, ClearRemovesInsertionsAndBlocksOnly) {
  DrawingData d;
  d.NewObject(ObjectPoly);
  d.NewObject(ObjectInsertion);
  d.NewObject(ObjectText);
  d.NewObject(ObjectInsertion);
  d.NewObject(ObjectDimension);
  d.symbols.AddFront(std::make_unique<SymbolClass>("B"));
  d.Clear();
  // The kind constants are letters, so the kinds left over can be read as one string. It also
  // shows that the survivors P, T and D keep their order.
  std::string kinds;
  for (const ObjectClass* o : Objects(d)) kinds += static_cast<char>(o->kind);
  EXPECT_EQ(kinds, "PTD");
  EXPECT_TRUE(d.symbols.IsEmpty());
  EXPECT_EQ(d.changed, 1);
}

TEST(DrawingData, OpenTwoPointPolys) {
  DrawingData d;
  const int L = PointLine;
  ObjectClass* poly = Fill(d.NewObject(ObjectPoly), {{0, 0, L}, {1, 0, L}});
  ObjectClass* marker = Fill(d.NewObject(ObjectMarker), {{0, 0, L}, {1, 0, L}});
  ObjectClass* text = Fill(d.NewObject(ObjectText), {{0, 0, L}, {1, 0, L}});
  ObjectClass* dim = Fill(d.NewObject(ObjectDimension), {{0, 0, L}, {1, 0, L}});
  ObjectClass* three = Fill(d.NewObject(ObjectPoly), {{0, 0, L}, {1, 0, L}, {1, 1, L}});
  // Two conditions have to meet: the kind is poly or marker, and the outline has exactly two
  // points. Text and dimension fail the first, the three-point poly the second.
  d.OpenTwoPointPolys();
  EXPECT_EQ(poly->lastPoint->kind, PointOpen);
  EXPECT_EQ(marker->lastPoint->kind, PointOpen);
  EXPECT_EQ(text->lastPoint->kind, L);
  EXPECT_EQ(dim->lastPoint->kind, L);
  EXPECT_EQ(three->lastPoint->kind, L);
}

TEST(DrawingData, OffsetObjectIsOnTheSameSideWhateverTheDirection) {
  DrawingData d;
  d.offsetDistance = 1;
  const int L = PointLine;
  // The same 4 by 4 square, once in each direction. An offset that always went to the left of the
  // direction of travel would grow one and shrink the other.
  ObjectClass* cw = Fill(d.NewObject(ObjectPoly), {{0, 0, L}, {0, 4, L}, {4, 4, L}, {4, 0, L}});
  ObjectClass* ccw = Fill(d.NewObject(ObjectPoly), {{4, 0, L}, {4, 4, L}, {0, 4, L}, {0, 0, L}});
  ObjectClass* a = d.NewOffsetObject(cw);
  ObjectClass* b = d.NewOffsetObject(ccw);
  ASSERT_EQ(a->PointCount(), 4);
  // Two sources and two copies: NewOffsetObject puts its result into the drawing itself.
  ASSERT_EQ(d.ObjectCount(), 4);
  double ax, ay, bx, by;
  ObjectBoxCentre(*a, ax, ay);
  ObjectBoxCentre(*b, bx, by);
  EXPECT_NEAR(std::fabs(a->Area()), std::fabs(b->Area()), 1e-9);
  const double side = std::sqrt(std::fabs(a->Area()));
  // At distance 1 the side of 4 becomes 6 outwards or 2 inwards. Either is accepted, because the
  // equal areas above already force both copies to the same side.
  EXPECT_TRUE(std::fabs(side - 6) < 1e-9 || std::fabs(side - 2) < 1e-9) << side;
  // Both neighbouring sides move by 1, so each corner moves along the diagonal by the square root
  // of 2. The walk in step also shows that the copy keeps the order of the points.
  for (const PointClass *p = cw->firstPoint, *q = a->firstPoint; p; p = p->next, q = q->next)
    EXPECT_NEAR(p->DistanceTo(*q), std::sqrt(2.0), 1e-9);
}

// An open outline has no closing segment: its ends move square to their one segment, so a
// two-point line gives a parallel line at the distance and an open L its parallel L.
TEST(DrawingData, OffsetOfAnOpenOutlineMovesItsEndsSquare) {
  DrawingData d;
  d.offsetDistance = 0.5;
  const int L = PointLine, O = PointOpen;
  // A level line in both directions, a slanted one, and an L whose corner has to serve two
  // segments.
  struct Case {
    std::vector<PointClass> points;
  } cases[] = {{{{0, 0, L}, {4, 0, O}}}, {{{4, 0, L}, {0, 0, O}}}, {{{1, 1, L}, {3, 3, O}}},
               {{{0, 0, L}, {4, 0, L}, {4, 3, O}}}};
  for (const Case& c : cases) {
    ObjectClass* source = d.NewObject(ObjectPoly);
    for (const PointClass& p : c.points) source->AddPoint(p.x, p.y, p.kind);
    const ObjectClass* copy = d.NewOffsetObject(source);
    ASSERT_EQ(copy->PointCount(), source->PointCount());
    // Every segment of the copy is parallel to its source segment, at the distance, all on one side.
    int side = 0;
    // Stops at the last point instead of wrapping round, since an open outline has no segment from
    // its end back to its start.
    for (const PointClass *p = source->firstPoint, *q = copy->firstPoint; p->next; p = p->next, q = q->next) {
      const double dx = p->next->x - p->x, dy = p->next->y - p->y, length = std::hypot(dx, dy);
      // Both ends of the copied segment are measured against the source line. Equal distances on
      // the same side make the two parallel, so no angle has to be compared.
      for (const PointClass* r : {q, static_cast<const PointClass*>(q->next)}) {
        // The cross product divided by the segment length. For the segment 0,0 to 4,0 and a point
        // at 0,0.5 it is (4 * 0.5 - 0 * 0) / 4 = 0.5; a point at 0,-0.5 gives -0.5.
        const double cross = (dx * (r->y - p->y) - dy * (r->x - p->x)) / length;  // signed distance
        EXPECT_NEAR(std::fabs(cross), 0.5, 1e-9) << "at " << r->x << "," << r->y;
        const int s = cross > 0 ? 1 : -1;
        // side is 0 until the first point is measured and then carries on from segment to segment,
        // so the L cannot change sides at its corner.
        EXPECT_TRUE(side == 0 || side == s) << "one side";
        side = s;
      }
    }
    // The ends stay square to their segment: no shift along the line.
    const PointClass *p0 = source->firstPoint, *p1 = p0->next, *q0 = copy->firstPoint;
    // The dot product of the start point's shift with the direction of the first segment; it is 0
    // exactly when the shift is square to that segment.
    EXPECT_NEAR((q0->x - p0->x) * (p1->x - p0->x) + (q0->y - p0->y) * (p1->y - p0->y), 0, 1e-9);
  }
}

TEST(DrawingData, CollectNewObjects) {
  DrawingData before, after;
  for (double x : {0.0, 1.0, 2.0}) Fill(before.NewObject(ObjectPoly), {{x, 0, PointLine}});
  // The command put a new object first, changed the second and kept the others.
  ObjectClass* added = Fill(after.NewObject(ObjectPoly), {{9, 0, PointLine}});
  // Equal in content to the first object of the old drawing, though a different object at a
  // different address and place. Objects are matched by what they hold, not by pointer or
  // position.
  Fill(after.NewObject(ObjectPoly), {{0, 0, PointLine}});
  // The old object stood at 1,0. With y at 5 it has no equal in the old drawing, so a changed
  // object counts as new.
  ObjectClass* changed = Fill(after.NewObject(ObjectPoly), {{1, 5, PointLine}});
  Fill(after.NewObject(ObjectPoly), {{2, 0, PointLine}});
  Fill(after.NewObject(ObjectPoly), {{2, 0, PointLine}});  // a second copy of a known one
  InsertDataType list;
  after.CollectNewObjects(before, list);
  // The list keeps the order of the drawing. The second copy at 2,0 is missing from it because one
  // equal object in the old drawing covers both.
  EXPECT_EQ(std::vector<ObjectClass*>(list.objects.begin(), list.objects.end()),
            (std::vector<ObjectClass*>{added, changed}));
  // The objects still belong to the drawing here, so the list is emptied without deleting them;
  // with true they would be deleted under the drawing, which still links them.
  list.Clear(false);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(after.ObjectCount(), 5);

  InsertDataType owned;  // deleting the objects it lists
  // These two belong to no drawing, so the list is their only holder and Clear(true) has to free
  // them.
  owned.AddToHead(new ObjectClass(ObjectPoly));
  owned.AddToHead(new ObjectClass(ObjectText));
  EXPECT_EQ(owned.objects.front()->kind, ObjectText);
  owned.Clear(true);
  EXPECT_EQ(owned.Count(), 0);
}

TEST(DrawingData, Layers) {
  DrawingData d;
  DrawingIfc().InitLayers(d);
  d.Layer(7).name = "Front";
  d.Layer(3).name = "Front";
  // With a name used twice the lowest layer number wins: 3, although 7 was named first.
  EXPECT_EQ(d.FindLayer("Front"), 3);
  EXPECT_EQ(d.FindLayer("Layer5"), 5);
  EXPECT_EQ(d.FindLayer("Back"), -1);
  d.Layer(0).on = 0;
  d.Layer(4).on = 0;
  // Layer 0 is off at this point, so a true result shows that -1 is not read as layer 0 the way a
  // number past the table is.
  EXPECT_TRUE(d.IsLayerOn(-1));
  EXPECT_FALSE(d.IsLayerOn(0));
  EXPECT_FALSE(d.IsLayerOn(4));
  EXPECT_TRUE(d.IsLayerOn(5));
  ObjectClass* o = d.NewObject(ObjectPoly);
  o->layer = 4;
  d.Layer(4).cutRatio = 3;
  EXPECT_FALSE(d.IsObjectLayerOn(o));
  EXPECT_EQ(d.ObjectCutRatio(o), 3);
  // A layer number from a damaged file reads as layer 0 instead of past the table.
  EXPECT_EQ(&d.Layer(99), &d.Layer(0));
}

TEST(DrawingData, LayerLocksFollowGroups) {
  DrawingData d;
  DrawingIfc().InitLayers(d);
  // The group ids are set straight on the objects and the drawing's group list stays empty. Locks
  // therefore spread by the ids that objects carry, not by the listed groups.
  auto put = [&d](int layer, int group) {
    ObjectClass* o = d.NewObject(ObjectPoly);
    o->layer = layer;
    o->groupId = group;
  };
  put(2, 1);
  put(5, 1);
  put(5, 2);
  put(7, 2);
  // Id 0 means no group, so this object ties layer 9 to nothing; the next two lines link 9 with 11
  // through group 3.
  put(9, 0);
  put(9, 3);
  put(11, 3);
  d.SetLayerLock(2, true);
  std::string locked;
  for (int n = 0; n < LayerCount; ++n) locked += d.Layer(n).locked ? 'x' : '.';
  EXPECT_EQ(locked, "..x..x.x................");  // 2, and through groups 1 and 2: 5 and 7
  // Unlocking spreads as locking does. It starts in the middle of the chain and has to run both
  // ways: through group 1 to layer 2 and through group 2 to layer 7.
  d.SetLayerLock(5, false);
  EXPECT_EQ(d.Layer(2).locked, 0);
  EXPECT_EQ(d.Layer(7).locked, 0);
  d.ToggleLayerLock(11);
  EXPECT_EQ(d.Layer(11).locked, 1);
  EXPECT_EQ(d.Layer(9).locked, 1);
  d.ToggleLayerLock(11);
  EXPECT_EQ(d.Layer(9).locked, 0);
  // A chain 2 -> 5 -> 7 -> 20 through three groups, started from its far end.
  put(20, 2);
  // Layer 20 shares group 2 with layers 5 and 7, and layer 5 shares group 1 with layer 2, so a
  // single step is not enough to reach 2. Layer 9 is only tied to 11 and stays open.
  d.SetLayerLock(20, true);
  EXPECT_TRUE(d.Layer(2).locked && d.Layer(5).locked && d.Layer(7).locked);
  EXPECT_FALSE(d.Layer(9).locked);
}

TEST(DrawingData, Groups) {
  DrawingData d;
  // Each group goes in at the front, so 4, 2, 1 ends up listed as 1, 2, 4.
  for (int id : {4, 2, 1}) d.groups.insert(d.groups.begin(), std::make_shared<GroupClass>(id, "g"));
  // The smallest free id fills the gap at 3, and the new group is put at the front of the list.
  EXPECT_EQ(d.NewGroupId(), 3);
  ASSERT_EQ(d.groups.size(), 4u);
  EXPECT_EQ(d.groups.front()->id, 3);
  EXPECT_TRUE(d.GroupName(3).IsEmpty());
  d.SetGroupName(3, "Front");
  d.SetGroupName(8, "none");  // no such group
  EXPECT_EQ(d.GroupName(3), "Front");
  EXPECT_TRUE(d.GroupName(8).IsEmpty());
  // List order 3, 1, 2, 4; members of 2 and 4 only.
  EXPECT_EQ(d.FirstGroupId(), 0);
  ObjectClass* a = d.NewObject(ObjectPoly);
  ObjectClass* b = d.NewObject(ObjectPoly);
  ObjectClass* c = d.NewObject(ObjectPoly);
  ObjectClass* e = d.NewObject(ObjectPoly);
  ObjectClass* stray = d.NewObject(ObjectPoly);
  a->groupId = 4;
  b->groupId = 2;
  c->groupId = 4;
  e->groupId = 2;
  stray->groupId = 6;  // carries an id no group has
  // List order counts, not the id or the order of the objects. Groups 3 and 1 come first but are
  // empty and passed over, so the walk starts at 2 although the first object is in 4.
  EXPECT_EQ(d.FirstGroupId(), 2);
  EXPECT_EQ(d.NextGroupId(2), 4);
  EXPECT_EQ(d.NextGroupId(4), 0);
  // An empty group is still a valid place to go on from: after 3 comes 1, also empty, and then 2.
  EXPECT_EQ(d.NextGroupId(3), 2);
  EXPECT_EQ(d.NextGroupId(6), 0);
  // Members are numbered from 1, and the number after the last gives null, which is how a loop
  // over them ends.
  EXPECT_EQ(d.GroupMember(4, 1), a);
  EXPECT_EQ(d.GroupMember(4, 2), c);
  EXPECT_EQ(d.GroupMember(4, 3), nullptr);
  EXPECT_EQ(d.GroupMember(6, 1), nullptr);  // not listed
  // This query looks only at the ids on the objects, so it is true for an unlisted group, while
  // GroupMember above also asks for a list entry.
  EXPECT_TRUE(d.GroupHasMembers(6));
  // Counted group after group: 2 (b, e), then 4 (a, c).
  EXPECT_EQ(d.GroupedIndex(b), 0);
  EXPECT_EQ(d.GroupedIndex(e), 1);
  EXPECT_EQ(d.GroupedIndex(a), 2);
  EXPECT_EQ(d.GroupedIndex(c), 3);
  // 0 is also the index of b, the first member of all. A caller cannot tell from 0 alone whether
  // the object is in a listed group.
  EXPECT_EQ(d.GroupedIndex(stray), 0);
  std::vector<ObjectClass*> members;
  d.ForEachGroupMember(4, [&](ObjectClass* o) { members.push_back(o); });
  EXPECT_EQ(members, (std::vector<ObjectClass*>{a, c}));
  members.clear();
  d.ForEachGroupMember(0, [&](ObjectClass* o) { members.push_back(o); });
  EXPECT_TRUE(members.empty());
  // Group 2 loses e but still has b, so the purge below keeps it and drops only 3 and 1.
  d.Ungroup(e);
  EXPECT_EQ(e->groupId, 0);
  d.PurgeEmptyGroups();
  std::vector<int> ids;
  for (const pGroupClass& g : d.groups) ids.push_back(g->id);
  EXPECT_EQ(ids, (std::vector<int>{2, 4}));
  // The purge has freed id 1, and it is given out again as the smallest one not in the list.
  EXPECT_EQ(d.NewGroupId(), 1);
}

// The group walk by plain search: each listed id once, where it is first listed, when an object
// carries it; its members in object-list order, numbered group after group.
struct PlainWalk {
  std::vector<int> ids;
  std::map<int, std::vector<ObjectClass*>> members;
  // Running number of each grouped object across the whole walk; objects without a listed group
  // have no entry.
  std::map<const ObjectClass*, int> index;
};

PlainWalk WalkPlainly(const DrawingData& d) {
  PlainWalk w;
  std::vector<int> seen;
  for (const pGroupClass& g : d.groups) {
    // Id 0 is no group, and a repeated id was dealt with at its first listing. Counting it again
    // would number its members twice.
    if (g->id == 0 || std::find(seen.begin(), seen.end(), g->id) != seen.end()) continue;
    seen.push_back(g->id);
    std::vector<ObjectClass*> members;
    for (ObjectClass* o = d.firstObject; o; o = o->next)
      if (o->groupId == g->id) members.push_back(o);
    if (members.empty()) continue;
    w.ids.push_back(g->id);
    // The size is read before the object goes in, so the first object gets 0. The count runs on
    // into the next group: after two members in one, the next group starts at 2.
    for (ObjectClass* o : members) w.index.emplace(o, static_cast<int>(w.index.size()));
    w.members[g->id] = members;
  }
  return w;
}

// Every group query of the drawing against the plain walk. The walk by FirstGroupId and
// NextGroupId stops after more steps than there are groups (a walk that goes round).
void ExpectWalkAsPlain(const DrawingData& d, const std::string& where) {
  const PlainWalk plain = WalkPlainly(d);
  std::vector<int> walked;
  // The cap lets the walk take one step more than there are groups. A walk that goes round then
  // ends with too many ids and fails the comparison instead of hanging.
  for (int id = d.FirstGroupId(); id != 0 && walked.size() <= d.groups.size(); id = d.NextGroupId(id))
    walked.push_back(id);
  EXPECT_EQ(walked, plain.ids) << where;
  // From any listed group, empty or not, on to the next walked group listed after it.
  std::vector<int> firstListed;
  for (const pGroupClass& g : d.groups)
    if (std::find(firstListed.begin(), firstListed.end(), g->id) == firstListed.end()) firstListed.push_back(g->id);
  for (std::size_t k = 0; k < firstListed.size(); ++k) {
    int next = 0;
    for (std::size_t j = k + 1; j < firstListed.size() && next == 0; ++j)
      if (plain.members.count(firstListed[j]) != 0) next = firstListed[j];
    // Id 0 has to lead to 0 even where it is listed. For every other id the answer is the nearest
    // later one with members, counted from the place where the id is first listed.
    EXPECT_EQ(d.NextGroupId(firstListed[k]), firstListed[k] == 0 ? 0 : next) << where << " after " << firstListed[k];
  }
  // 0 for objects without a group, and 1000 as an id that the tests neither list nor put on an
  // object.
  std::set<int> ids{0, 1000};
  for (const ObjectClass* o = d.firstObject; o; o = o->next) ids.insert(o->groupId);
  for (const pGroupClass& g : d.groups) ids.insert(g->id);
  for (int id : ids) {
    std::vector<ObjectClass*> want;
    // For 0 and for unlisted ids the expected list stays empty, even when objects carry the id.
    if (id != 0 && d.FindGroup(id))
      for (ObjectClass* o = d.firstObject; o; o = o->next)
        if (o->groupId == id) want.push_back(o);
    EXPECT_EQ(d.GroupMembers(id), want) << where << " id " << id;
    std::vector<ObjectClass*> byNumber;
    for (int n = 1; ObjectClass* m = d.GroupMember(id, n); ++n) byNumber.push_back(m);
    if (id != 0) {
      EXPECT_EQ(byNumber, want) << where << " id " << id;
    }
  }
  for (const ObjectClass* o = d.firstObject; o; o = o->next) {
    const auto it = plain.index.find(o);
    // Objects outside the walk are expected to report 0, so the lookup must not insist on an entry
    // in the index.
    EXPECT_EQ(d.GroupedIndex(o), it == plain.index.end() ? 0 : it->second) << where;
  }
  const DrawingData::GroupWalk walk = d.WalkGroups();
  EXPECT_EQ(walk.ids, plain.ids) << where;
  using Members = std::map<int, std::vector<ObjectClass*>>;
  using Index = std::map<const ObjectClass*, int>;
  // Copied into ordered maps, so only the contents are compared and not the kind or order of the
  // containers in the walk.
  EXPECT_EQ(Members(walk.members.begin(), walk.members.end()), plain.members) << where;
  EXPECT_EQ(Index(walk.index.begin(), walk.index.end()), plain.index) << where;
}

// An id listed again further on (as a copy or a merge can leave it): every walk ends and meets
// the group once, where it is first listed, and the members of later groups are numbered on
// from the members of the groups before them, each counted once.
TEST(DrawingData, GroupWalkMeetsAnIdListedTwiceOnce) {
  DrawingData d;
  for (int id : {1, 2, 1, 3, 2}) d.groups.push_back(std::make_shared<GroupClass>(id, "g"));
  ObjectClass* a = d.NewObject(ObjectPoly);
  ObjectClass* b = d.NewObject(ObjectPoly);
  ObjectClass* c = d.NewObject(ObjectPoly);
  ObjectClass* e = d.NewObject(ObjectPoly);
  a->groupId = 3;
  b->groupId = 1;
  c->groupId = 2;
  e->groupId = 1;
  std::vector<int> walked;
  // A step that went on from the nearest entry would go from 2 to the second 1 and back to 2,
  // never reaching 3. The limit of 10 turns such a circle into a failed comparison.
  for (int id = d.FirstGroupId(); id != 0 && walked.size() < 10; id = d.NextGroupId(id)) walked.push_back(id);
  EXPECT_EQ(walked, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(d.GroupedIndex(b), 0);
  EXPECT_EQ(d.GroupedIndex(e), 1);
  EXPECT_EQ(d.GroupedIndex(c), 2);
  EXPECT_EQ(d.GroupedIndex(a), 3);  // not 5: group 1 is counted once
  ExpectWalkAsPlain(d, "1 2 1 3 2");
}

// The group list against a plain list searched from the front, through a long random run of
// new ids, groups listed directly (front, back, middle, ids repeated), names, purges and copies.
TEST(DrawingData, GroupsMatchAPlainListSearchedInOrder) {
  struct Entry {
    int id;
    std::string name;
  };
  std::vector<Entry> plain;
  // Gives the first entry with the id, or the end. With repeated ids this decides which group a
  // search or a new name belongs to.
  auto plainFirst = [&plain](int id) {
    return std::find_if(plain.begin(), plain.end(), [id](const Entry& e) { return e.id == id; });
  };
  DrawingData d;
  std::vector<ObjectClass*> objects;
  // A fixed seed, and mt19937 is defined to give the same numbers everywhere. With the plain
  // remainder in pick, a failing step number can be reached again on another machine.
  std::mt19937 random(7);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto same = [&](const DrawingData& drawing, int step) {
    std::vector<std::pair<int, std::string>> got, want;
    for (const pGroupClass& g : drawing.groups) got.emplace_back(g->id, g->GetName().str());
    for (const Entry& e : plain) want.emplace_back(e.id, e.name);
    // A fatal check inside a lambda leaves only the lambda. The run goes on after a mismatch, so
    // the first step reported is the one to look at.
    ASSERT_EQ(got, want) << "step " << step;
    // Covers the ids 0 to 61 that the steps below pick, and some beyond, so lookups that must fail
    // are tried as well as those that must succeed.
    for (int id = 0; id <= 70; ++id) {
      const auto first = plainFirst(id);
      const GroupClass* found = drawing.FindGroup(id);
      if (first == plain.end()) {
        ASSERT_EQ(found, nullptr) << "id " << id << " step " << step;
        continue;
      }
      ASSERT_NE(found, nullptr) << "id " << id << " step " << step;
      // The first listed group of the id, not a later one of the same id.
      const auto at = std::find_if(drawing.groups.begin(), drawing.groups.end(),
                                   [id](const pGroupClass& g) { return g->id == id; });
      ASSERT_EQ(found, at->get()) << "id " << id << " step " << step;
    }
  };
  for (int step = 0; step < 3000; ++step) {
    // Out of 100: 40 new ids, 15 groups listed directly, 15 names, 22 changes of membership, 6
    // purges and 2 copies.
    const int what = pick(100);
    if (what < 40) {
      // The expected id is found by counting up from 1 until the plain list does not have it.
      int want = 1;
      while (plainFirst(want) != plain.end()) ++want;
      ASSERT_EQ(d.NewGroupId(), want) << "step " << step;
      plain.insert(plain.begin(), Entry{want, ""});
    } else if (what < 55) {
      // The id may already be listed, which is how repeated ids come about. The group goes
      // straight into the vector, past the drawing's own methods, so lookups must notice changes
      // made from outside.
      const int id = 1 + pick(60);
      const std::string name = "g" + std::to_string(step);
      const int where = pick(3);
      // Front, back or a random place. The random place is drawn from size + 1 values, so it may
      // also be the end, and an empty list works.
      const std::size_t at = where == 0 ? 0 : where == 1 ? plain.size() : static_cast<std::size_t>(pick(static_cast<int>(plain.size()) + 1));
      d.groups.insert(d.groups.begin() + static_cast<std::ptrdiff_t>(at), std::make_shared<GroupClass>(id, AnsiString(name)));
      plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), Entry{id, name});
    } else if (what < 70) {
      // 0 to 61 includes ids that are not listed, for which nothing may change. With a repeated id
      // only the first entry takes the name.
      const int id = pick(62);
      const std::string name = "n" + std::to_string(step);
      d.SetGroupName(id, AnsiString(name));
      if (auto e = plainFirst(id); e != plain.end()) e->name = name;
    } else if (what < 92) {
      if (objects.empty() || pick(3) == 0) objects.push_back(d.NewObject(ObjectPoly));
      // One time in four the object leaves its group. Otherwise it takes an id from 1 to 60
      // whether or not that is listed, so stray ids occur too.
      objects[static_cast<std::size_t>(pick(static_cast<int>(objects.size())))]->groupId = pick(4) == 0 ? 0 : 1 + pick(60);
    } else if (what < 98) {
      d.PurgeEmptyGroups();
      // An entry goes when no object carries its id. Repeated entries of one id therefore stay or
      // go together.
      std::erase_if(plain, [&](const Entry& e) {
        return std::none_of(objects.begin(), objects.end(), [&e](const ObjectClass* o) { return o->groupId == e.id; });
      });
    } else {
      // The copy lives until the call returns. Only its groups are compared: the objects here have
      // no points, and Clone leaves such objects out.
      same(*d.Clone(), step);
    }
    same(d, step);
    // This comparison searches all objects for each id, so it runs on every 50th step and once
    // more at the end.
    if (step % 50 == 0) ExpectWalkAsPlain(d, "step " + std::to_string(step));
  }
  ExpectWalkAsPlain(d, "end");
}

TEST(DrawingData, SelectableThroughGroups) {
  DrawingData d;
  DrawingIfc().InitLayers(d);
  // The object tests below read layers and groups from the current drawing, so d has to be
  // installed before they are called.
  UseDrawing use(d);
  const int id = d.NewGroupId();
  ObjectClass* a = d.NewObject(ObjectPoly);
  ObjectClass* b = d.NewObject(ObjectMarker);
  ObjectClass* alone = d.NewObject(ObjectPoly);
  a->layer = 1;
  b->layer = 2;
  alone->layer = 2;
  a->groupId = b->groupId = id;
  d.Layer(2).locked = 1;
  EXPECT_FALSE(a->IsSelectable(true));  // its group reaches the locked layer
  // With false only the object's own layer counts. Layer 1 is open, so a can be selected although
  // b, in the same group, cannot.
  EXPECT_TRUE(a->IsSelectable(false));
  EXPECT_FALSE(b->IsSelectable(false));
  EXPECT_FALSE(alone->IsSelectable(true));
  alone->groupId = 99;  // a group that is not listed
  // The answer comes from its own layer 2, which is locked; the unlisted group neither helps nor
  // fails.
  EXPECT_FALSE(alone->IsSelectable(true));
  d.Layer(2).locked = 0;
  EXPECT_TRUE(a->IsSelectable(true));
  // The question is about the other members: a is a plain poly but finds the marker b in its
  // group.
  EXPECT_TRUE(a->GroupHasMarkerPiece());
  EXPECT_FALSE(b->GroupHasMarkerPiece());  // only itself is one
  EXPECT_FALSE(alone->GroupHasMarkerPiece());
}

class RecordingDisplay : public DrawingInterface {
 public:
  // Each override adds a word to the log, with the switch value where the call has one, so a
  // single string shows which calls came, with what and in which order.
  void ShowVertices(bool on, bool) override { log += "vertices" + std::to_string(on) + " "; }
  void OffsetLines(bool on) override { log += "offset" + std::to_string(on) + " "; }
  void DisplayMarkerArea(bool on) override { log += "marker" + std::to_string(on) + " "; }
  void DisplayPlaid() override { log += "plaid "; }
  void ShowPointNames() override { log += "names "; }
  void Grid(bool on) override { log += "grid" + std::to_string(on) + " "; }
  void DrawYard(bool on) override { log += "yard" + std::to_string(on) + " "; }
  std::string log;
};

TEST(DrawingData, DisplayTogglesChangeOnlyTheirFlag) {
  RecordingDisplay display;
  // The display is a global pointer and the recorder a local object, so the old pointer is put
  // back at the end of the test before the recorder is gone.
  DrawingInterface* saved = TheDrawingInterface;
  TheDrawingInterface = &display;
  DrawingData d;
  // One digit per switch, in the order vertices, offset lines, marker area, plaid, point names,
  // grid, yardage. Comparing the whole string shows that a toggle left the other six alone.
  auto flags = [&d] {
    return std::to_string(d.showVertices) + std::to_string(d.offsetLines) + std::to_string(d.showMarkerArea) +
           std::to_string(d.showPlaid) + std::to_string(d.showPointNames) + std::to_string(d.showGrid) +
           std::to_string(d.showYardage);
  };
  EXPECT_EQ(flags(), "0001000");
  d.ToggleShowVertices();
  EXPECT_EQ(flags(), "1001000");
  EXPECT_TRUE(d.GetShowVertices());
  d.ToggleOffsetLines();
  EXPECT_EQ(flags(), "1101000");
  EXPECT_TRUE(d.GetOffsetLines());
  d.ToggleMarkerArea();
  EXPECT_EQ(flags(), "1111000");
  EXPECT_TRUE(d.GetMarkerArea());
  // Plaid is the one switch that starts at 1, so its first toggle turns it off.
  d.TogglePlaid();
  EXPECT_EQ(flags(), "1110000");
  EXPECT_FALSE(d.GetShowPlaid());
  d.TogglePointNames();
  EXPECT_EQ(flags(), "1110100");
  d.ToggleGrid();
  EXPECT_EQ(flags(), "1110110");
  EXPECT_TRUE(d.GetGrid() && d.GetShowPointNames());
  d.ToggleYardage();
  EXPECT_EQ(flags(), "1110111");
  // A second toggle of the same switch brings it back to 0 while the others keep their state.
  d.ToggleOffsetLines();
  EXPECT_EQ(flags(), "1010111");
  // One call for each toggle, made with the new value. Plaid and names carry no digit because
  // their calls take no argument.
  EXPECT_EQ(display.log, "vertices1 offset1 marker1 plaid names grid1 yard1 offset0 ");
  TheDrawingInterface = saved;
}

TEST(DrawingData, CloneIsDeepAndComplete) {
  DrawingData s;
  DrawingIfc().InitLayers(s);
  // The values set from here on differ from known defaults, such as line width 1 or plaid 1, so a
  // field that the copy forgot would show up as its default.
  s.Layer(6).locked = 1;
  s.Layer(6).name = "Back";
  s.notchScale = 2;
  s.notes = "Created on";
  s.changed = 1;
  s.currentLineWidth = 3;
  s.currentPattern = PatternType("HATCH");
  s.currentLineStyle = 2;
  s.currentColor = ColorType("RED");
  s.currentLayer = 4;
  s.textFont = FontTypeClass(AnsiString("Serif"));
  s.showYardage = 1;
  s.showPrintArea = 1;
  s.boltWidth = 60;
  s.offsetDistance = 0.5;
  s.gradeLayer = 3;
  s.showGrid = 1;
  s.showPointNames = 1;
  s.gridScale = 2;
  s.showMarkerArea = 1;
  s.showVertices = 1;
  s.offsetLines = 1;
  s.showPlaid = 0;
  s.backgroundStretched = 1;
  s.backgroundName = "cloth.png";
  // The one value set here that must not be copied: the clone is checked below for an empty label.
  s.snapshotLabel = "Move";
  s.markerArea.height = 58;
  s.markerArea.stepX = 1.5;
  s.markerArea.notes[1] = "cut on fold";
  s.markerArea.styleName = "Jacket";
  const int group = s.NewGroupId();
  s.SetGroupName(group, "Sleeve");
  ObjectClass* a = Fill(s.NewObject(ObjectMarker), {{0, 0, PointLine}, {1, 1, PointOpen}});
  a->groupId = group;
  a->picture.name = "fabric.bmp";
  a->AddPlaidPoint(0.5, 0.5);
  a->firstPoint->NewArrow("A1", 0.1, 0.2);
  s.NewObject(ObjectPoly);  // without points: not copied
  ObjectClass* t = Fill(s.NewObject(ObjectText), {{2, 2, PointNone}});
  t->SetText("Label");
  SymbolClass* block = s.symbols.AddFront(std::make_unique<SymbolClass>("B"));
  Fill(block->NewObject(ObjectPoly), {{0, 0, PointLine}});

  std::unique_ptr<DrawingData> d = s.Clone();
  ASSERT_EQ(d->ObjectCount(), 2);
  const ObjectClass* ca = d->firstObject;
  const ObjectClass* ct = ca->next;
  EXPECT_NE(ca, a);
  // Equal in content but at another address, as the pointer check before it shows; together they
  // make it a deep copy.
  EXPECT_TRUE(ca->Equals(*a));
  EXPECT_TRUE(ct->Equals(*t));
  EXPECT_NE(ca->firstPoint, a->firstPoint);
  EXPECT_EQ(ca->groupId, group);
  EXPECT_EQ(ca->picture.name, "fabric.bmp");
  ASSERT_EQ(d->groups.size(), 1u);
  // The list holds shared pointers. Copying the vector alone would leave both drawings with the
  // same groups, and a new name in one would change the other.
  EXPECT_NE(d->groups.front().get(), s.groups.front().get());
  EXPECT_EQ(d->GroupName(group), "Sleeve");
  ASSERT_EQ(d->symbols.Count(), 1);
  const SymbolClass* cb = d->FindSymbol("B");
  ASSERT_NE(cb, nullptr);
  EXPECT_NE(cb, block);
  EXPECT_TRUE(cb->firstObject->Equals(*block->firstObject));

  for (int n = 0; n < LayerCount; ++n) {
    EXPECT_EQ(d->Layer(n).name, s.Layer(n).name);
    EXPECT_EQ(d->Layer(n).locked, s.Layer(n).locked);
    EXPECT_TRUE(d->Layer(n).color == s.Layer(n).color);
  }
  EXPECT_EQ(d->notchScale, 2);
  EXPECT_EQ(d->notes, "Created on");
  EXPECT_EQ(d->changed, 1);
  EXPECT_EQ(d->currentLineWidth, 3);
  EXPECT_EQ(d->currentPattern.name, "HATCH");
  EXPECT_EQ(static_cast<int>(d->currentLineStyle), 2);
  EXPECT_TRUE(d->currentColor == ColorType("RED"));
  EXPECT_EQ(d->currentLayer, 4);
  EXPECT_EQ(d->textFont.name, "Serif");
  EXPECT_EQ(d->showYardage, 1);
  EXPECT_EQ(d->showPrintArea, 1);
  EXPECT_EQ(d->boltWidth, 60);
  EXPECT_EQ(d->offsetDistance, 0.5);
  EXPECT_EQ(d->gradeLayer, 3);
  // Five switches that were each set to 1, so the sum is 5 only if all of them were copied.
  EXPECT_EQ(d->showGrid + d->showPointNames + d->showMarkerArea + d->showVertices + d->offsetLines, 5);
  EXPECT_EQ(d->showPlaid, 0);
  EXPECT_EQ(d->gridScale, 2);
  EXPECT_EQ(d->backgroundStretched, 1);
  EXPECT_EQ(d->backgroundName, "cloth.png");
  EXPECT_TRUE(d->snapshotLabel.IsEmpty());
  EXPECT_EQ(d->markerArea.height, 58);
  EXPECT_EQ(d->markerArea.stepX, 1.5);
  EXPECT_EQ(d->markerArea.styleName, "Jacket");
  EXPECT_EQ(d->markerArea.notes[1], "cut on fold");
  // Writing to the copy and reading the source again shows that the marker area and its notes are
  // not shared.
  d->markerArea.styleName = "Coat";
  d->markerArea.notes[1] = "x";
  EXPECT_EQ(s.markerArea.styleName, "Jacket");
  EXPECT_EQ(s.markerArea.notes[1], "cut on fold");
}

}  // namespace
