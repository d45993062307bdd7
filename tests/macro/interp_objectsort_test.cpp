// ObjectSortType: records sorted by their left edge, moving an object or its whole group.
#include <gtest/gtest.h>

#include <vector>

#include "macro/objectsort.h"
#include "model/drawing.h"
#include "model/object.h"

namespace {

// Two behaviours are pinned: records inserting themselves into a shared list by left edge, and a
// record moving the object it points to. A move reaches the object's whole group through the
// current drawing, so that must be set first.
TEST(InterpObjectSort, InsertSortedKeepsTheOrderOfEqualEdges) {
  ObjectSortList list;
  ObjectSortType records[4];
  const double lefts[4] = {5, 2, 5, 1};
  for (int i = 0; i < 4; ++i) {
    records[i].list = &list;
    records[i].left = lefts[i];
    records[i].InsertSorted();
  }
  std::vector<ObjectSortType*> order(list.begin(), list.end());
  // Lefts 5, 2, 5, 1 sort to 1, 2, 5, 5; the two fives keep their order of insertion, records[0]
  // before records[2].
  EXPECT_EQ(order, (std::vector<ObjectSortType*>{&records[3], &records[1], &records[0], &records[2]}));
}

TEST(InterpObjectSort, MoveTakesTheWholeGroupAndRefreshesTheExtent) {
  DrawingData drawing;
  SetCurrentDrawing(&drawing);
  ObjectClass* a = drawing.NewObject(ObjectPoly);
  a->AddPoint(0, 0, PointLine);
  a->AddPoint(1, 0, PointLine);
  a->AddPoint(1, 2, PointLine);
  ObjectClass* b = drawing.NewObject(ObjectPoly);
  b->AddPoint(5, 5, PointLine);
  b->AddPoint(6, 5, PointLine);
  ObjectClass* c = drawing.NewObject(ObjectPoly);
  c->AddPoint(10, 10, PointLine);
  c->AddPoint(11, 10, PointLine);
  int group = drawing.NewGroupId();
  a->SetGroup(group);
  b->SetGroup(group);

  ObjectSortType r;
  r.object = a;
  r.UpdateExtents();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 1);
  // y grows upwards here: top is the largest y, bottom the smallest.
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.bottom, 0);
  r.Move(2, 3);
  EXPECT_EQ(a->PointAt(0)->x, 2);
  EXPECT_EQ(a->PointAt(0)->y, 3);
  EXPECT_EQ(b->PointAt(1)->x, 8);
  EXPECT_EQ(c->PointAt(0)->x, 10);
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.right, 3);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.bottom, 3);

  // No UpdateExtents call comes first: Move itself fills left, 10 - 1 = 9.
  ObjectSortType alone;
  alone.object = c;
  alone.Move(-1, 0);
  EXPECT_EQ(c->PointAt(0)->x, 9);
  EXPECT_EQ(alone.left, 9);
  // The drawing is a local, so the global pointer must be dropped before it dies.
  SetCurrentDrawing(nullptr);
}

}  // namespace
