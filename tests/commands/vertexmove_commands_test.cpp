// AddVertex, MoveVertex and RotateVertex driven through the headless editor core.
#include <cmath>
#include <string>

#include "commands/driven.h"
#include "foundation/curves.h"
#include "geometry/drafting.h"
#include "model/objectcurves.h"

namespace {

// Drives the three vertex commands with scripted clicks, moves and keys, then checks the drawing
// they leave. Each test lays down points with Poly, feeds a command through Script, and compares
// the text from Drawing() or walks the points themselves. In each script a right click at 50 50
// ends the picking, and the clicks after it supply the positions. State carries over between
// scripts in one test, so a later expected string builds on the earlier result.
class VertexMoveCommandsTest : public DraftingTest {
 protected:
  // A quarter circle of radius 2 about the origin, from (2, 0) to (0, 2).
  void QuarterArc() { Poly({{2, 0, PointXarc}, {2, 2, PointCorner}, {0, 2, PointOpen}}); }
};

TEST_F(VertexMoveCommandsTest, AddVertexOnALineSegment) {
  Poly({{0, 0, PointLine}, {4, 0, PointLine}, {4, 3, PointOpen}});
  Script("cmd AddVertex\nclick 2 0\nrclick 50 50\nmove 1 1\nclick 2 1");
  EXPECT_EQ(Drawing(), "[0,0,L 2,1,L 4,0,L 4,3,O]");
  EXPECT_EQ(run.System().CurrentCommand(), nullptr);
}

TEST_F(VertexMoveCommandsTest, AddVertexSplitsAnArcOnTheArc) {
  QuarterArc();
  // The point at 30 degrees on the circle, about (1.732, 1). Printing it with 17 significant
  // digits lets the script text give back the same doubles, which the 1e-9 checks below rely on.
  const double x = 2 * std::cos(Pi / 6), y = 2 * std::sin(Pi / 6);
  char click[80];
  std::snprintf(click, sizeof click, "click %.17g %.17g", x, y);
  // The script stops before the placing click, so the command is still current and its preview can
  // be inspected.
  Script("cmd AddVertex\nclick 1.4142 1.4142\nrclick 50 50\nmove 1 1.9");
  // The display selection marks the preview's first corner, new vertex and second corner.
  const TFunction* command = run.System().CurrentCommand();
  ASSERT_NE(command, nullptr);
  ASSERT_NE(command->FSelTwo.Selection, nullptr);
  std::string marked;
  ObjectClass* shown = nullptr;
  PointClass* point = nullptr;
  while (command->FSelTwo.Selection->NextEntry(shown, point, true)) marked += char(point->kind);
  EXPECT_EQ(marked, "CXC");
  EXPECT_EQ(shown, command->FTempObject);
  Script(click);
  ASSERT_EQ(Objects().size(), 1u);
  const ObjectClass* o = Objects().front();
  // Splitting turns three points into five, as both halves share the new vertex. The assertion
  // also guards the chain of next pointers below.
  ASSERT_EQ(o->PointCount(), 5);
  const PointClass* s = o->firstPoint;
  const PointClass* c1 = s->next;
  const PointClass* v = c1->next;
  const PointClass* c2 = v->next;
  const PointClass* e = c2->next;
  EXPECT_EQ(std::string({char(s->kind), char(c1->kind), char(v->kind), char(c2->kind), char(e->kind)}),
            "XCXCO");
  EXPECT_NEAR(v->x, x, 1e-9);
  EXPECT_NEAR(v->y, y, 1e-9);
  // The ends stay, and so do their tangents (vertical at the start, horizontal at the end).
  EXPECT_EQ(s->x, 2);
  EXPECT_EQ(s->y, 0);
  EXPECT_EQ(e->x, 0);
  EXPECT_EQ(e->y, 2);
  EXPECT_NEAR(c1->x, 2, 1e-9);
  EXPECT_NEAR(c2->y, 2, 1e-9);
  // The halves start at s and v, and each is spanned by its start, corner and end. Sampled points
  // may stray 0.04 from the radius of 2, which is 2 percent.
  for (const PointClass* a : {s, v}) {
    for (int i = 0; i < 12; ++i) {
      const PointXY p = CurveStepPoint(XYOf(*a), XYOf(*a->next), XYOf(*a->next->next), i);
      EXPECT_NEAR(std::hypot(p.x, p.y), 2, 0.04) << i;
    }
  }
}

TEST_F(VertexMoveCommandsTest, EscAtEveryStepOfAddVertexPutsTheDrawingBack) {
  for (const bool arc : {false, true}) {
    const std::string pick = arc ? "\nclick 1.4142 1.4142\nrclick 50 50" : "\nclick 1 1\nrclick 50 50";
    // Esc is tried before a pick, after it, and with the preview showing.
    for (const std::string& steps : {std::string(), pick, pick + "\nmove 1 1"}) {
      SCOPED_TRACE(std::string(arc ? "arc" : "line") + steps);
      CurrentDrawing()->DeleteAllObjects();
      if (arc) {
        QuarterArc();
      } else {
        Poly({{2, 0, PointLine}, {0, 2, PointOpen}});
      }
      const std::string before = Drawing();
      Script("cmd AddVertex" + steps + "\nkey Esc");
      EXPECT_EQ(Drawing(), before);
      EXPECT_EQ(run.System().CurrentCommand(), nullptr);
    }
  }
}

TEST_F(VertexMoveCommandsTest, MoveVertexShiftsThePickedPointsOnly) {
  Poly({{0, 0, PointLine}, {4, 0, PointLine}, {4, 3, PointOpen}});
  Poly({{6, 0, PointLine}, {7, 0, PointOpen}});
  // The shift is the last click minus the base point, (1, 2), so (4, 0) becomes (5, 2). The moves
  // in between must not add up.
  Script("cmd MoveVertex\nclick 4 0\nclick 7 0\nrclick 50 50\nclick 0 0\nmove 3 3\nmove 2 2\nclick 1 2");
  EXPECT_EQ(Drawing(), "[0,0,L 5,2,L 4,3,O][6,0,L 8,2,O]");
  // Esc while dragging puts them back.
  Script("cmd MoveVertex\nclick 5 2\nrclick 50 50\nclick 0 0\nmove 3 3\nkey Esc");
  EXPECT_EQ(Drawing(), "[0,0,L 5,2,L 4,3,O][6,0,L 8,2,O]");
  EXPECT_EQ(run.System().CurrentCommand(), nullptr);
}

TEST_F(VertexMoveCommandsTest, RotateVertexTurnsThePickedPointsThroughTheRotateHandlers) {
  // Pivot, base point and end point by pointer: a quarter turn about the origin.
  Poly({{0, 0, PointLine}, {4, 0, PointLine}, {4, 3, PointOpen}});
  Script("cmd RotateVertex\nclick 4 0\nrclick 50 50\nclick 0 0\nclick 4 0\nmove 2 2\nclick 0 4");
  EXPECT_EQ(Drawing(), "[0,0,L 0,4,L 4,3,O]");
  // A typed angle at the second point step.
  Script("cmd RotateVertex\nclick 4 3\nrclick 50 50\nclick 4 0\ntype 90\nkey Enter");
  // About the pivot (4, 0) the offset (0, 3) turns to (-3, 0), giving (1, 0).
  EXPECT_EQ(Drawing(), "[0,0,L 0,4,L 1,0,O]");
  EXPECT_EQ(run.System().CurrentCommand(), nullptr);
}

}  // namespace
