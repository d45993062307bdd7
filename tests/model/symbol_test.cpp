// Symbol blocks: defining, replacing, the insertion transform and explosion.
#include "model/symbol.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/drawing.h"
#include "model/insertdata.h"
#include "model/object.h"
#include "modeltest.h"

namespace {

// Tests how a drawing turns its objects into named symbol blocks and shows them again through
// insertions. Objects gathered in a list become a block relative to a base point, and an insertion
// refers to that block by name. The insertion's point, scales and angle decide where each block
// object appears, whether it is fetched singly by index or exploded into the drawing. Each test
// builds its own drawing or block, and the helper here adds a ready-made insertion to a given
// drawing.
ObjectClass* Insertion(DrawingData& d, const char* block, double x, double y, double w, double h,
                       double angle) {
  ObjectClass* i = Fill(d.NewObject(ObjectInsertion), {{x, y, PointNone}});
  i->SetSymbolName(block);
  // An insertion keeps its horizontal scale in width and its vertical scale in size; a negative
  // value mirrors.
  i->width = w;
  i->size = h;
  i->SetAngle(angle);
  return i;
}

TEST(SymbolBlocks, DefineShiftsNamesAndDropsArrows) {
  DrawingData d;
  const int L = PointLine;
  ObjectClass* a = Fill(d.NewObject(ObjectPoly), {{1, 1, L}, {3, 2, L}});
  ObjectClass* b = Fill(d.NewObject(ObjectMarker), {{2, 5, L}});
  a->firstPoint->NewArrow("A", 0.5, 0.5);
  InsertDataType list;
  list.Add(a);
  list.Add(b);
  // The base point (1, 1) is subtracted from every point: (3, 2) is stored as (2, 1) and the
  // marker's (2, 5) as (1, 4).
  d.DefineSymbol(list, "B", 1, 1);

  const SymbolClass* block = d.FindSymbol("B");
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->ObjectCount(), 2);
  const ObjectClass* first = block->ObjectAt(0);
  const ObjectClass* second = block->ObjectAt(1);
  EXPECT_EQ(first->GetName(), "B_OBJ#1");
  EXPECT_EQ(second->GetName(), "B_OBJ#2");
  EXPECT_EQ(second->kind, ObjectMarker);
  EXPECT_EQ(first->firstPoint->x, 0);
  EXPECT_EQ(first->firstPoint->y, 0);
  EXPECT_EQ(first->lastPoint->x, 2);
  EXPECT_EQ(first->lastPoint->y, 1);
  EXPECT_EQ(second->firstPoint->y, 4);
  EXPECT_EQ(first->CountArrows(), 0);
  // The drawing's objects are as they were.
  EXPECT_EQ(d.ObjectCount(), 2);
  EXPECT_EQ(a->firstPoint->x, 1);
  EXPECT_TRUE(a->firstPoint->HasArrow());
  EXPECT_TRUE(a->GetName().IsEmpty());
  EXPECT_FALSE(d.IsSymbolUsed(block));
}

TEST(SymbolBlocks, RedefiningReplacesTheBlock) {
  DrawingData d;
  ObjectClass* a = Fill(d.NewObject(ObjectPoly), {{1, 1, PointLine}});
  InsertDataType list;
  list.Add(a);
  d.DefineSymbol(list, "B", 0, 0);
  d.DefineSymbol(list, "C", 0, 0);
  const SymbolClass* old = d.FindSymbol("B");
  // The new base tells the two definitions apart: the point (1, 1) gets x = 0 here, where the
  // first definition of B gave it x = 1.
  d.DefineSymbol(list, "B", 1, 0);
  ASSERT_EQ(d.symbols.Count(), 2);
  const SymbolClass* now = d.FindSymbol("B");
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->firstObject->firstPoint->x, 0);
  int named = 0;
  // Walks the whole list, so a leftover block of the same name would be counted even if the lookup
  // never reached it.
  for (const auto& block : d.symbols) named += block->GetName() == "B";
  EXPECT_EQ(named, 1);
  EXPECT_EQ((*d.symbols.begin())->GetName(), "B");  // new blocks go to the front
  (void)old;
}

TEST(SymbolBlocks, InsertionTransform) {
  DrawingData d;
  SymbolClass* block = d.symbols.AddFront(std::make_unique<SymbolClass>("B"));
  Fill(block->NewObject(ObjectPoly), {{1, 1, PointLine}, {0, 0, PointLine}});
  ObjectClass* text = Fill(block->NewObject(ObjectText), {{0, 1, PointNone}});
  text->SetAngle(0.25);
  text->size = 2;
  text->width = 2;
  const double pi = M_PI;
  // The expected places follow from turning first, then scaling, then moving. With scale 2 by 1
  // and a quarter turn, (1, 1) turns to (-1, 1), scales to (-2, 1) and lands at (8, 1); scaling
  // first would give (9, 2). When exactly one scale is negative the angle is negated before the
  // turn: for width -1, (1, 1) turns to (1, -1), flips to (-1, -1) and lands at (9, -1).
  struct Case {
    const char* name;
    double ix, iy, w, h, angle;
    double x, y;  // where the block point (1, 1) shows
  } cases[] = {
      {"scaled", 10, 0, 2, 1, 0, 12, 1},
      {"scaled and turned", 10, 0, 2, 1, pi / 2, 8, 1},
      {"mirrored: negated angle", 10, 0, -1, 1, pi / 2, 9, -1},
      {"mirrored vertically", 0, 0, 1, -1, pi / 2, 1, 1},
      {"turned half", 5, 5, 1, 1, pi, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectClass* ins = Insertion(d, "B", c.ix, c.iy, c.w, c.h, c.angle);
    ObjectClass target(ObjectPoly);
    ASSERT_TRUE(d.InsertionObject(ins, &target, 0));
    EXPECT_NEAR(target.firstPoint->x, c.x, 1e-12);
    EXPECT_NEAR(target.firstPoint->y, c.y, 1e-12);
    // The block origin lands on the insertion point exactly.
    EXPECT_EQ(target.lastPoint->x, c.ix);
    EXPECT_EQ(target.lastPoint->y, c.iy);
    EXPECT_TRUE(target.symbolName.IsEmpty());

    ObjectClass shownText(ObjectPoly);
    ASSERT_TRUE(d.InsertionObject(ins, &shownText, 1));
    const double theta = c.w * c.h < 0 ? -c.angle : c.angle;
    // Adding two full turns keeps the fmod argument positive, so the expected angle falls in [0,
    // 2π) even when theta is negative.
    double expected = std::fmod(0.25 + theta + 4 * pi, 2 * pi);
    // A mirror reverses the sense of the text's own angle as well. For a quarter turn, 0.25 - π/2
    // is negated to π/2 - 0.25, about 1.32.
    if (c.w * c.h < 0) expected = std::fmod(4 * pi - expected, 2 * pi);
    EXPECT_NEAR(shownText.angle, expected, 1e-12);
    // The scale's sign carries over, so a height scale of -1 gives a text size of -2.
    EXPECT_EQ(shownText.size, 2 * c.h);
    EXPECT_EQ(shownText.width, 2 * c.w);

    ObjectClass untouched(ObjectPoly);
    // The block has two objects, so index 2 is past the end: the call reports false and leaves the
    // target without points.
    EXPECT_FALSE(d.InsertionObject(ins, &untouched, 2));
    EXPECT_EQ(untouched.firstPoint, nullptr);
  }
  ObjectClass* missing = Insertion(d, "Nope", 0, 0, 1, 1, 0);
  ObjectClass target(ObjectPoly);
  EXPECT_FALSE(d.InsertionObject(missing, &target, 0));
}

TEST(SymbolBlocks, ExplodeAndUse) {
  DrawingData d;
  SymbolClass* block = d.symbols.AddFront(std::make_unique<SymbolClass>("B"));
  for (int i = 0; i < 3; ++i) Fill(block->NewObject(ObjectPoly), {{double(i), 0, PointLine}});
  SymbolClass* other = d.symbols.AddFront(std::make_unique<SymbolClass>("Other"));
  ObjectClass* nested = other->NewObject(ObjectInsertion);
  nested->SetSymbolName("B");
  EXPECT_FALSE(d.IsSymbolUsed(block));  // only another block refers to it

  ObjectClass* ins = Insertion(d, "B", 10, 10, 1, 1, 0);
  EXPECT_TRUE(d.IsSymbolUsed(block));
  EXPECT_EQ(d.SymbolOf(ins), block);
  // Exploding appends one object per block object behind the insertion: 1 + 3 gives 4, and the
  // last one, at x = 2 in the block, lands at 10 + 2 = 12.
  d.ExplodeInsertion(ins);
  ASSERT_EQ(d.ObjectCount(), 4);
  EXPECT_EQ(d.firstObject, ins);  // stays
  EXPECT_EQ(d.lastObject->firstPoint->x, 12);
  EXPECT_EQ(d.lastObject->kind, ObjectPoly);

  ObjectClass* lost = Insertion(d, "Missing", 0, 0, 1, 1, 0);
  // With no block of that name nothing is added; the fifth object is the insertion itself.
  d.ExplodeInsertion(lost);
  EXPECT_EQ(d.ObjectCount(), 5);
  EXPECT_EQ(d.lastObject, lost);

  block->DeleteObject(d.firstObject);  // not the block's: nothing
  EXPECT_EQ(block->ObjectCount(), 3);
  block->DeleteObject(block->firstObject);
  EXPECT_EQ(block->ObjectCount(), 2);
}

TEST(SymbolBlocks, DefineExpandsInsertions) {
  DrawingData d;
  SymbolClass* inner = d.symbols.AddFront(std::make_unique<SymbolClass>("Inner"));
  Fill(inner->NewObject(ObjectPoly), {{1, 0, PointLine}});
  Fill(inner->NewObject(ObjectPoly), {{0, 1, PointLine}});
  ObjectClass* ins = Insertion(d, "Inner", 5, 5, 2, 2, 0);
  InsertDataType list;
  list.Add(ins);
  // The inner point (1, 0) doubles to (2, 0), moves to (7, 5) and, less the base (5, 5), is stored
  // as (2, 0). Likewise (0, 1) ends as (0, 2).
  d.DefineSymbol(list, "Outer", 5, 5);
  const SymbolClass* outer = d.FindSymbol("Outer");
  ASSERT_NE(outer, nullptr);
  ASSERT_EQ(outer->ObjectCount(), 2);
  for (const ObjectClass* o = outer->firstObject; o; o = o->next) EXPECT_NE(o->kind, ObjectInsertion);
  EXPECT_EQ(outer->ObjectAt(0)->firstPoint->x, 2);
  EXPECT_EQ(outer->ObjectAt(1)->firstPoint->y, 2);
  EXPECT_EQ(outer->ObjectAt(1)->GetName(), "Outer_OBJ#2");

  // Redefining a block from an insertion of itself expands the old block and ends.
  InsertDataType self;
  self.Add(Insertion(d, "Outer", 0, 0, 1, 1, 0));
  d.DefineSymbol(self, "Outer", 0, 0);
  const SymbolClass* again = d.FindSymbol("Outer");
  ASSERT_EQ(again->ObjectCount(), 2);
  EXPECT_EQ(again->ObjectAt(0)->firstPoint->x, 2);
}

TEST(SymbolBlocks, CloneCopiesObjectsInOrder) {
  SymbolClass block("B");
  Fill(block.NewObject(ObjectPoly), {{1, 2, PointLine}});
  block.NewObject(ObjectText)->SetText("T");
  std::unique_ptr<SymbolClass> copy = block.Clone();
  EXPECT_EQ(copy->GetName(), "B");
  ASSERT_EQ(copy->ObjectCount(), 2);
  EXPECT_TRUE(copy->ObjectAt(0)->Equals(*block.ObjectAt(0)));
  EXPECT_EQ(copy->ObjectAt(1)->text, "T");
  // Emptying the source shows that the clone holds objects of its own.
  block.Clear();
  EXPECT_EQ(block.ObjectCount(), 0);
  EXPECT_EQ(copy->ObjectCount(), 2);
}

}  // namespace
