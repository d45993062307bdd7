// erase and check_overlap on selections of the run (made here by a probe until the selection
// built-ins are used).
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "foundation/mathcommon.h"
#include "macro/objectsort.h"
#include "model/extents.h"

#include "builtins_util.h"
#include "model/object.h"
#include "model/selectkinds.h"

namespace {

// probe_objsel(): a selection of the run holding every object of the drawing, in list order.
void ObjectSelectionProbe(ParseMacro&, Symbol*, const GenericVarPtr& result, const ParamTypePtr&) {
  auto s = std::make_unique<SelectObj>(FuncOptions{0});
  for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) s->AddEntry(o, false, nullptr, GroupExpand);
  result->SetSelection(CurrentRun().Adopt(std::move(s)));
}

void FillWithProbe(FuncListType& table) {
  FillBuiltinTable(table);
  FuncListItem f;
  f.name = "probe_objsel";
  f.handler = ObjectSelectionProbe;
  table.Add(f);
}

class Overlap : public bt::BuiltinsTest {
 protected:
  void SetUp() override {
    BuiltinsTest::SetUp();
    SetBuiltinTableFiller(FillWithProbe);
  }
  // The macro text of a rectangle made a marker piece (or a poly line).
  static std::string Box(double x0, double y0, double x1, double y1, bool marker = true) {
    auto n = [](double v) { return std::to_string(v); };
    return "o = newobject(\"poly\"); addpoint(" + n(x0) + "," + n(y0) + ",\"line\"); addpoint(" + n(x1) + "," +
           n(y0) + ",\"line\"); addpoint(" + n(x1) + "," + n(y1) + ",\"line\"); addpoint(" + n(x0) + "," + n(y1) +
           ",\"line\"); " + (marker ? "marker_piece(o, 1); " : "");
  }
  ObjectClass* Nth(int i) {
    ObjectClass* o = drawing->firstObject;
    while (o && i--) o = o->next;
    return o;
  }
};

TEST_F(Overlap, SecondPieceMovesTheShorterWayOnce) {
  bt::Outcome out = Run("main() { object o; selection s; " + Box(0, 0, 10, 10) + Box(8, 1, 18, 11) +
                        "s = probe_objsel(); check_overlap(s); }");
  ASSERT_EQ(out.errorText, "");
  EXPECT_DOUBLE_EQ(Nth(0)->firstPoint->x, 0);
  EXPECT_DOUBLE_EQ(Nth(1)->firstPoint->x, 10);  // moved by dx = 2 only
  EXPECT_DOUBLE_EQ(Nth(1)->firstPoint->y, 1);
}

TEST_F(Overlap, TouchingPiecesArePushedUpOnlyInTheLastPasses) {
  // The second box sits on the first's top edge: the move chosen is 0 until the passes that
  // push upwards, which then find dy = 0 as well; a box overlapping from below moves up.
  bt::Outcome out = Run("main() { object o; selection s; " + Box(0, 0, 10, 10) + Box(0, 10, 10, 20) +
                        Box(20, 0, 30, 10) + Box(20.5, -9, 29, 1) + "s = probe_objsel(); check_overlap(s); }");
  ASSERT_EQ(out.errorText, "");
  EXPECT_DOUBLE_EQ(Nth(1)->firstPoint->y, 10);
  // Overlap of 1 from below: up = 10 - (-9) = 19 against down = 1, so the box goes down by 1
  // while c > 5; then the two touch and nothing moves.
  EXPECT_DOUBLE_EQ(Nth(3)->firstPoint->y, -10);
  EXPECT_DOUBLE_EQ(Nth(3)->firstPoint->x, 20.5);
}

TEST_F(Overlap, PolyLinesAndGroupsOfAMovedPiece) {
  // Poly lines are not pushed; a moved piece takes its group along.
  bt::Outcome out = Run("main() { object o; selection s; " + Box(0, 0, 10, 10, false) + Box(5, 0, 15, 10, false) +
                        Box(0, 20, 10, 30) + Box(9, 21, 19, 31) + Box(50, 50, 51, 51, false) +
                        "s = probe_objsel(); check_overlap(s); }");
  ASSERT_EQ(out.errorText, "");
  EXPECT_DOUBLE_EQ(Nth(1)->firstPoint->x, 5);
  EXPECT_DOUBLE_EQ(Nth(3)->firstPoint->x, 10);

  FreshDrawing();
  Run("main() { object o; " + Box(0, 0, 10, 10) + Box(8, 1, 18, 11) + Box(40, 40, 41, 41, false) + "}");
  const int group = drawing->NewGroupId();
  Nth(1)->groupId = group;
  Nth(2)->groupId = group;
  out = Run("main() { selection s; s = probe_objsel(); check_overlap(s); }");
  ASSERT_EQ(out.errorText, "");
  EXPECT_DOUBLE_EQ(Nth(1)->firstPoint->x, 10);
  EXPECT_DOUBLE_EQ(Nth(2)->firstPoint->x, 42);
}

TEST_F(Overlap, EraseDeletesThePicksAndTheSelection) {
  bt::Outcome out = Run("main() { object o; object q; selection s; " + Box(0, 0, 1, 1) +
                        "q = o; s = probe_objsel(); erase(s); o = first_obj(); if (o) debug(\"some\"); else "
                        "debug(\"none\"); erase(s); }");
  EXPECT_EQ(out.Lines(), "none = none");
  EXPECT_EQ(out.errorText, "Error on code: erase(s)\nFunction expecting type");
  EXPECT_EQ(ObjectCount(), 0);
  out = Run("main() { selection s; check_overlap(s); }");
  EXPECT_EQ(out.errorText, "Error on code: check_overlap(s)\nFunction expecting type");
}

// The passes as written: records inserted one by one into a list sorted by left edge, every
// later record tested against each one.
void ReferenceOverlap(SelectType& s, DrawingData& d) {
  UpdateExtents(d);
  int c = 20;
  bool moved = true;
  while (moved) {
    moved = false;
    ObjectSortList list;
    std::vector<std::unique_ptr<ObjectSortType>> owned;
    ObjectClass* o = nullptr;
    PointClass* pt = nullptr;
    while (s.NextEntry(o, pt, false)) {
      if (o->kind != ObjectMarker) continue;
      owned.push_back(std::make_unique<ObjectSortType>());
      owned.back()->list = &list;
      owned.back()->object = o;
      owned.back()->UpdateExtents();
      owned.back()->InsertSorted();
    }
    for (auto a = list.begin(); a != list.end(); ++a)
      for (auto b = std::next(a); b != list.end(); ++b) {
        ObjectSortType& A = **a;
        ObjectSortType& B = **b;
        if (A.bottom > B.top || B.bottom > A.top || A.left > B.right || B.left > A.right) continue;
        double dx = A.right - B.left;
        const double up = A.top - B.bottom, down = B.top - A.bottom;
        double dy = up < down ? up : -down;
        if (c <= 5) dy = up;
        if (std::fabs(dy) > dx) dy = 0; else dx = 0;
        if (!NearlyEqual(dx, 0) || !NearlyEqual(dy, 0)) {
          B.Move(dx, dy);
          moved = true;
        }
      }
    if (c-- <= 0) break;
  }
}

TEST_F(Overlap, SameMovesAsThePassesWritten) {
  std::mt19937 random(11);
  for (int layout = 0; layout < 20; ++layout) {
    FreshDrawing();
    std::uniform_real_distribution<double> at(0, 10 + layout * 5);
    std::uniform_real_distribution<double> size(1, 8);
    for (int i = 0; i < 40; ++i) {
      ObjectClass* o = drawing->NewObject(i % 7 == 3 ? ObjectPoly : ObjectMarker);
      const double x = std::round(at(random)), y = std::round(at(random));  // equal edges too
      const double w = size(random), h = size(random);
      o->AddPoint(x, y, PointLine);
      o->AddPoint(x + w, y, PointLine);
      o->AddPoint(x + w, y + h, PointLine);
      o->AddPoint(x, y + h, PointLine);
    }
    // Some groups of two.
    for (ObjectClass* o = drawing->firstObject; o && o->next; o = o->next->next)
      if (random() % 4 == 0) {
        const int id = drawing->NewGroupId();
        o->groupId = id;
        o->next->groupId = id;
      }
    std::unique_ptr<DrawingData> copy = drawing->Clone();
    ASSERT_EQ(Run("main() { selection s; s = probe_objsel(); check_overlap(s); }").errorText, "");

    DrawingData* mine = SetCurrentDrawing(copy.get());
    SelectObj reference(FuncOptions{0});
    for (ObjectClass* o = copy->firstObject; o; o = o->next) reference.AddEntry(o, false, nullptr, GroupAlone);
    ReferenceOverlap(reference, *copy);
    SetCurrentDrawing(mine);

    for (ObjectClass *a = drawing->firstObject, *b = copy->firstObject; a && b; a = a->next, b = b->next)
      for (PointClass *p = a->firstPoint, *q = b->firstPoint; p && q; p = p->next, q = q->next) {
        ASSERT_EQ(p->x, q->x) << "layout " << layout;
        ASSERT_EQ(p->y, q->y) << "layout " << layout;
      }
  }
}

}  // namespace
