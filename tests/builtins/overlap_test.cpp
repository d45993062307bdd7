// erase and check_overlap on selections of the run (made here by a probe until the selection
// built-ins are used).
#include <string>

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

}  // namespace
