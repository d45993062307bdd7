// Outline repair, splitting at open points and explosion. Objects that these operations
// delete are checked through the drawing's list only (AddressSanitizer catches any use).
#include <gtest/gtest.h>

#include "currentdrawing.h"

namespace {

using OutlineRepair = CurrentDrawingTest;

TEST_F(OutlineRepair, RepairTable) {
  struct Case {
    const char* kinds;
    bool openEnd;
    const char* result;  // kinds after repair; "-" when the object is deleted
  } cases[] = {
      {"XLL", false, "LLL"},    // an arc start not followed by a corner
      {"XCCL", false, "XCL"},   // two corners in a row
      {"LXC", true, "LO"},      // ending in a corner: it goes, the point before opens
      {"LLL", true, "LLO"},
      {"LLX", true, "LLO"},
      {"LLO", true, "LLO"},
      {"LLL", false, "LLL"},
      {"L", true, "-"},          // a single remaining point
      {"O", true, "O"},
      {"C", false, "-"},         // a corner after a corner: itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kinds);
    ObjectClass* o = drawing.NewObject(ObjectPoly);
    for (const char* k = c.kinds; *k; ++k) o->AddPoint(k - c.kinds, 0, *k);
    const bool alive = o->Repair(c.openEnd);
    if (c.result[0] == '-') {
      EXPECT_FALSE(alive);
      EXPECT_EQ(drawing.ObjectCount(), 0);
    } else {
      ASSERT_TRUE(alive);
      EXPECT_EQ(KindsOf(*o), c.result);
      drawing.UnlinkObject(o);
      delete o;
    }
  }
}

TEST_F(OutlineRepair, RepairSplitsAtInnerOpenPointsAndStops) {
  ObjectClass* before = Add({{9, 9, 'L'}, {9, 8, 'O'}});
  ObjectClass* o = Add({{0, 0, 'L'}, {1, 0, 'O'}, {2, 0, 'L'}, {3, 0, 'L'}, {4, 0, 'O'}});
  ObjectClass* after = Add({{8, 8, 'L'}, {8, 7, 'O'}});
  EXPECT_FALSE(o->Repair(true));
  auto objects = Objects();
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(objects[0], before);
  EXPECT_EQ(PlacesOf(*objects[1]), "0,0 1,0");
  EXPECT_EQ(KindsOf(*objects[1]), "LO");
  EXPECT_EQ(PlacesOf(*objects[2]), "2,0 3,0 4,0");
  EXPECT_EQ(objects[3], after);
}

TEST_F(OutlineRepair, CallerWalkingTheListRepairsEveryObject) {
  // The walk a command makes: the follower is taken before the call, since the object may go.
  Add({{0, 0, 'L'}});                                        // deleted
  Add({{0, 0, 'L'}, {1, 0, 'O'}, {2, 0, 'L'}, {3, 0, 'O'}});  // split in two
  Add({{0, 0, 'L'}, {1, 0, 'X'}, {2, 1, 'C'}});              // corner at the end
  Add({{0, 0, 'C'}});                                        // deleted
  int gone = 0;
  for (ObjectClass* o = drawing.firstObject; o;) {
    ObjectClass* follower = o->next;
    if (!o->Repair(true)) ++gone;
    o = follower;
  }
  EXPECT_EQ(gone, 3);
  std::string kinds;
  for (ObjectClass* o : Objects()) kinds += KindsOf(*o) + " ";
  EXPECT_EQ(kinds, "LO LO LO ");
}

TEST_F(OutlineRepair, ObjectOutsideTheDrawingIsNeverDeleted) {
  ObjectClass loose(ObjectPoly);
  loose.AddPoint(0, 0, 'L');
  loose.AddPoint(1, 0, 'O');
  loose.AddPoint(2, 0, 'L');
  loose.AddPoint(3, 0, 'O');
  EXPECT_TRUE(loose.SplitAtOpenPoints());
  EXPECT_EQ(loose.PointCount(), 4);
  EXPECT_TRUE(loose.Repair(true));
  EXPECT_EQ(drawing.ObjectCount(), 0);

  ObjectClass single(ObjectPoly);
  single.AddPoint(0, 0, 'L');
  EXPECT_TRUE(single.Repair(true));
  EXPECT_EQ(KindsOf(single), "O");
}

TEST_F(OutlineRepair, RemoveDuplicatePoints) {
  // A closed outline whose last point repeats the first: the first goes.
  ObjectClass* closed = Add({{0, 0, 'L'}, {1, 0, 'L'}, {1, 1, 'L'}, {0, 0, 'L'}});
  closed->firstPoint->SetName("first");
  EXPECT_TRUE(closed->RemoveDuplicatePoints());
  EXPECT_EQ(PlacesOf(*closed), "1,0 1,1 0,0");
  EXPECT_EQ(KindsOf(*closed), "LLL");
  EXPECT_EQ(closed->lastPoint->GetName(), "");

  struct Case {
    std::initializer_list<OutlinePoint> points;
    bool result;
    const char* places;
    const char* kinds;
  } cases[] = {
      // the next point's kind decides the surviving kind
      {{{0, 0, 'L'}, {0, 0, 'O'}, {5, 0, 'L'}}, true, "0,0 5,0", "OL"},
      {{{0, 0, 'X'}, {0, 0, 'C'}, {5, 0, 'L'}}, true, "0,0 5,0", "LL"},
      {{{0, 0, 'L'}, {0, 0, 'X'}, {2, 2, 'C'}, {5, 0, 'O'}}, true, "0,0 5,0", "LO"},
      {{{0, 0, 'O'}, {0, 0, 0}, {5, 0, 'L'}}, true, "0,0 5,0", "OL"},
      // a tiny arc is refused but kept
      {{{0, 0, 'X'}, {0.05, 0.05, 'C'}, {0.09, 0, 'O'}}, false, "0,0 0.05,0.05 0.09,0", "XCO"},
      {{{0, 0, 'X'}, {0.5, 0.5, 'C'}, {0.09, 0, 'O'}}, true, "0,0 0.5,0.5 0.09,0", "XCO"},
      // a single point compares with itself and goes
      {{{3, 3, 'L'}}, false, "", ""},
      {{{3, 3, 'X'}}, false, "", ""},
      {{{3, 3, 'L'}, {3, 3, 'X'}}, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.places);
    ObjectClass* o = Add(c.points);
    EXPECT_EQ(o->RemoveDuplicatePoints(), c.result);
    EXPECT_EQ(PlacesOf(*o), c.places);
    EXPECT_EQ(KindsOf(*o), c.kinds);
  }
  EXPECT_EQ(drawing.ObjectCount(), 10);  // never deleted here
}

TEST_F(OutlineRepair, SplitAtOpenPoints) {
  ObjectClass* o = Add({{0, 0, 'L'}, {1, 0, 'O'}, {2, 0, 'L'}, {3, 0, 'L'}, {4, 0, 'O'}},
                       ObjectMarker);
  o->SetName("piece");
  o->layer = 3;
  o->groupId = 7;
  o->AddPlaidPoint(1, 1);
  EXPECT_FALSE(o->SplitAtOpenPoints());
  auto objects = Objects();
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(KindsOf(*objects[0]), "LO");
  EXPECT_EQ(KindsOf(*objects[1]), "LLO");
  for (ObjectClass* piece : objects) {
    EXPECT_EQ(piece->kind, ObjectMarker);
    EXPECT_EQ(piece->layer, 3);
    EXPECT_EQ(piece->GetName(), "piece");
    EXPECT_EQ(piece->groupId, 0);
    EXPECT_EQ(piece->PlaidCount(), 0);
  }
}

TEST_F(OutlineRepair, SplitTable) {
  struct Case {
    const char* kinds;
    bool alive;
    const char* result;  // places of the one object left, or of the pieces separated by "|"
  } cases[] = {
      {"LOOL", true, "3,0 0,0 1,0"},   // the second open point goes; rotated to end open
      {"OLLO", true, "1,0 2,0 3,0"},   // around the end: the first point goes
      {"LOOOL", true, "4,0 0,0 1,0"},  // a longer row counts as one
      {"LL", true, "0,0 1,0"},         // no open point: nothing to do
      {"OO", false, ""},               // one point would be left
      {"O", true, "0,0"},
      {"LOLOLO", false, "0,0 1,0|2,0 3,0|4,0 5,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kinds);
    drawing.DeleteAllObjects();
    ObjectClass* o = drawing.NewObject(ObjectPoly);
    for (const char* k = c.kinds; *k; ++k) o->AddPoint(k - c.kinds, 0, *k);
    EXPECT_EQ(o->SplitAtOpenPoints(), c.alive);
    std::string all;
    for (ObjectClass* p : Objects()) all += (all.empty() ? "" : "|") + PlacesOf(*p);
    EXPECT_EQ(all, c.result);
  }
}

TEST_F(OutlineRepair, ExplodeClosedTriangle) {
  ObjectClass* t = Add({{0, 0, 'L'}, {4, 0, 'L'}, {0, 3, 'L'}});
  ObjectClass* after = Add({{9, 9, 'L'}});
  t->firstPoint->SetNotchType(NotchSingle);
  t->firstPoint->NewArrow("g", 0.5, 0.25);
  t->color = ColorType("GREEN");
  EXPECT_TRUE(t->Explode());
  auto objects = Objects();
  ASSERT_EQ(objects.size(), 5u);
  EXPECT_EQ(objects[0], t);
  EXPECT_EQ(KindsOf(*t), "LLL");  // unchanged
  EXPECT_EQ(PlacesOf(*objects[1]), "0,0 4,0");
  EXPECT_EQ(PlacesOf(*objects[2]), "4,0 0,3");
  EXPECT_EQ(PlacesOf(*objects[3]), "0,3 0,0");  // the closing segment
  EXPECT_EQ(objects[4], after);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(KindsOf(*objects[i]), "LO");
    EXPECT_EQ(objects[i]->color, ColorType("GREEN"));
  }
  EXPECT_EQ(objects[1]->firstPoint->GetNotchType(), NotchSingle);
  ASSERT_TRUE(objects[1]->firstPoint->HasArrow());
  EXPECT_EQ(objects[1]->firstPoint->Arrow()->GetX(0), 0.5);
  ASSERT_TRUE(objects[3]->lastPoint->HasArrow());  // the copy of the first point
}

TEST_F(OutlineRepair, ExplodeOpenOutlineWithArc) {
  ObjectClass* o = Add({{0, 0, 'L'}, {2, 0, 'X'}, {3, 1, 'C'}, {2, 2, 'O'}}, ObjectMarker);
  EXPECT_TRUE(o->Explode());
  auto objects = Objects();
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(PlacesOf(*objects[1]), "0,0 2,0");
  EXPECT_EQ(KindsOf(*objects[1]), "LO");
  EXPECT_EQ(PlacesOf(*objects[2]), "2,0 3,1 2,2");
  EXPECT_EQ(KindsOf(*objects[2]), "XCO");
  EXPECT_EQ(objects[2]->kind, ObjectMarker);
}

}  // namespace
