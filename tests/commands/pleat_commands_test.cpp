// Darts and pleats driven through the headless editor core.
#include <cmath>
#include <string>
#include <vector>

#include "commands/driven.h"
#include "foundation/curves.h"
#include "geometry/drafting.h"

namespace {

// Plays dart and pleat commands on small polygons and reads the resulting objects back to compare
// outlines, areas, groups and line styles. Dialog answers are queued before the command that will
// ask for them, in the order of the questions. The arc tests run the same script at two curve step
// counts and hold the second result against the first. That count is shared state outside the
// drawing, so they save it at the start and restore it at the end.
class PleatCommandsTest : public DraftingTest {
 protected:
  // Gives the largest x when right is true, otherwise the smallest. The start values lose to any
  // real coordinate. Arc corners count as points too, so for a piece with arcs this is not the
  // extent of the curve.
  static double Span(const ObjectClass* o, bool right) {
    double v = right ? -1e300 : 1e300;
    for (const PointClass* p = o->firstPoint; p; p = p->next) v = right ? std::max(v, p->x) : std::min(v, p->x);
    return v;
  }
};

// The cap that folding (2, 0) onto (3, 0) about the apex (2.5, 2) gives, picked either way.
TEST_F(PleatCommandsTest, DartCapAndLegsFromEitherSide) {
  struct Case {
    const char* picks;
    const char* outline;
  };
  // The cap is the hem mirrored in a dart leg and cut at the centre line. Mirroring y = 0 in the
  // leg from (3, 0) to (2.5, 2) gives the direction (-0.882, -0.471); going 0.5 left to x = 2.5
  // drops 0.5 * 0.471 / 0.882 = 0.266667. The dart is symmetric, so both pick orders give the same
  // point, which replaces the apex in the outline.
  const Case cases[] = {
      {"click 2 0\nrclick 50 50\nclick 3 0\nrclick 50 50\nclick 2.5 2\nrclick 50 50",
       "0,0,L 2,0,L 2.5,-0.266667,L 3,0,L 5,0,L 5,4,L 0,4,L"},
      {"click 3 0\nrclick 50 50\nclick 2 0\nrclick 50 50\nclick 2.5 2\nrclick 50 50",
       "0,0,L 2,0,L 2.5,-0.266667,L 3,0,L 5,0,L 5,4,L 0,4,L"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picks);
    CurrentDrawing()->DeleteAllObjects();
    ObjectClass* piece = Poly({{0, 0}, {2, 0}, {2.5, 2}, {3, 0}, {5, 0}, {5, 4}, {0, 4}}, false);
    Script(std::string("cmd Dart\n") + c.picks);
    ASSERT_EQ(Objects().size(), 2u) << Drawing() << out.str();
    EXPECT_EQ(Object(0), piece);
    EXPECT_EQ(Places(piece, 6, 1e6), c.outline);
    const ObjectClass* legs = Object(1);
    EXPECT_EQ(legs->lastPoint->kind, PointOpen);
    EXPECT_EQ(legs->PointCount(), 3) << Places(legs);
    // Without this check, two objects that both had group 0 would pass the comparison below.
    EXPECT_NE(piece->groupId, 0);
    EXPECT_EQ(legs->groupId, piece->groupId);
  }
}

// A dart next to an arc: the cap follows the arc folded over, to where it meets the fold line
// on the curve itself, whatever the curve step count that draws arcs.
TEST_F(PleatCommandsTest, DartCapBesideAnArcIsTheSameAtAnyCurveStepCount) {
  const int kept = CurveSteps();
  std::vector<PointClass> atDefault;
  // The default count has to come first, because its pass records the points that the second pass
  // is compared with.
  for (const int steps : {DefaultCurveSteps, 2}) {
    SCOPED_TRACE(steps);
    SetCurveSteps(steps);
    CurrentDrawing()->DeleteAllObjects();
    Poly({{0, 0, PointXarc}, {1, -0.6, PointCorner}, {2, 0, PointLine}, {2.5, 2, PointLine}, {3, 0, PointLine},
          {5, 0, PointLine}, {5, 4, PointLine}, {0, 4, PointLine}});
    Script("cmd Dart\nclick 2 0\nrclick 50 50\nclick 3 0\nrclick 50 50\nclick 2.5 2\nrclick 50 50");
    ASSERT_EQ(Objects().size(), 2u) << Drawing() << out.str();
    const ObjectClass* piece = Object(0);
    if (steps == DefaultCurveSteps) {
      // Points are copied by value, since the next pass deletes the objects they belong to.
      for (const PointClass* p = piece->firstPoint; p; p = p->next) atDefault.push_back(*p);
      continue;
    }
    // Equal counts keep the index into the recorded points in range in the loop below.
    ASSERT_EQ(piece->PointCount(), static_cast<int>(atDefault.size())) << Places(piece);
    std::size_t i = 0;
    for (const PointClass* p = piece->firstPoint; p; p = p->next, ++i) {
      EXPECT_EQ(p->kind, atDefault[i].kind) << Places(piece);
      EXPECT_NEAR(p->x, atDefault[i].x, 1e-3) << Places(piece);
      EXPECT_NEAR(p->y, atDefault[i].y, 1e-3) << Places(piece);
    }
  }
  SetCurveSteps(kept);
}

TEST_F(PleatCommandsTest, DartOnPointsOfTwoObjectsIsRefused) {
  Poly({{0, 0}, {2, 0}, {2.5, 2}, {3, 0}, {5, 0}, {5, 4}, {0, 4}}, false);
  Poly({{10, 0}, {12, 0}, {12, 2}}, false);
  const std::string before = Drawing();
  // The second pick lands on the other polygon, whose corner is at (12, 0).
  Script("cmd Dart\nclick 2 0\nrclick 50 50\nclick 12 0\nrclick 50 50\nclick 2.5 2\nrclick 50 50");
  EXPECT_EQ(OutputCount("error: Points aren't on the same object"), 1) << out.str();
  EXPECT_EQ(Drawing(), before);
}

TEST_F(PleatCommandsTest, PleatSpreadsThePieceAndMarksThreeFoldLines) {
  Poly({{0, 0}, {6, 0}, {6, 3}, {0, 3}}, false);
  Script("answer entry 0.5\nanswer yes\ncmd Pleat\nclick 3 3\nrclick 50 50\nclick 3 3\nclick 3 0");
  const auto objects = Objects();
  ASSERT_EQ(objects.size(), 4u) << Drawing() << out.str();
  const ObjectClass* spread = objects[0];
  // The rectangle covers 6 * 3 = 18. An entry of 0.5 is laid in double, so the piece grows by 1 to
  // a width of 7 and an area of 7 * 3 = 21. The absolute value makes the outline's direction
  // irrelevant.
  EXPECT_NEAR(std::fabs(spread->Area()), 21, 1e-9) << Places(spread);
  EXPECT_NEAR(Span(spread, false), 0, 1e-9);
  EXPECT_NEAR(Span(spread, true), 7, 1e-9);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(objects[i]->GetLineStyle(), LineType(2)) << Places(objects[i]);
    EXPECT_EQ(objects[i]->groupId, spread->groupId);
  }
  EXPECT_EQ(OutputCount("question: Is this the right object to fold?"), 1);
}

// A pleat whose fold line crosses an arc twice: the spread piece keeps the arc as arcs (no line
// points along the curve), and the pleat is the same whatever the curve step count that draws arcs.
TEST_F(PleatCommandsTest, PleatThroughAnArcKeepsArcs) {
  const int kept = CurveSteps();
  std::string atDefault;
  for (const int steps : {DefaultCurveSteps, 2}) {
    SCOPED_TRACE(steps);
    SetCurveSteps(steps);
    CurrentDrawing()->DeleteAllObjects();
    // The arc bulges from x = 6 to about 6.83, so the vertical fold line typed at x = 6.45 cuts it
    // twice, near y = 0.44 and y = 2.56.
    Poly({{0, 0, PointLine}, {6, 0, PointXarc}, {8, 1.5, PointCorner}, {6, 3, PointLine}, {0, 3, PointLine}});
    Script("answer entry 0.25\nanswer yes\ncmd Pleat\nclick 1 0\nrclick 50 50\n"
           "type 6.45,2.676776695\nkey Enter\ntype 6.45,0.323223305\nkey Enter");
    const auto objects = Objects();
    ASSERT_EQ(objects.size(), 4u) << Drawing() << out.str();
    // The spread piece: the rectangle's corners, the two ends of the fold and where the underlay
    // meets the fold are its line points; all else is arcs.
    int lines = 0, arcs = 0;
    // Corner points fall in neither count. An arc flattened into chords would push the line count
    // past its limit and leave too few arc starts.
    for (const PointClass* p = objects[0]->firstPoint; p; p = p->next) {
      lines += p->kind == PointLine || p->kind == PointOpen;
      arcs += p->kind == PointXarc;
    }
    EXPECT_GE(arcs, 4) << Places(objects[0]);
    EXPECT_LE(lines, 6) << Places(objects[0]);
    if (steps == DefaultCurveSteps)
      atDefault = Drawing();
    else
      EXPECT_EQ(Drawing(), atDefault);
  }
  SetCurveSteps(kept);
}

TEST_F(PleatCommandsTest, PleatAsksUntilYesAndAClosedQuestionCancels) {
  Poly({{0, 0}, {6, 0}, {6, 3}, {0, 3}}, false);
  Script("answer entry 0.5\nanswer no\nanswer no\nanswer yes\n"
         "cmd Pleat\nclick 3 3\nrclick 50 50\nclick 3 3\nclick 3 0");
  // Each "no" brings the question again, so two refusals and the final "yes" make three.
  EXPECT_EQ(OutputCount("question: Is this the right object to fold?"), 3);
  ASSERT_EQ(Objects().size(), 4u) << Drawing();
  EXPECT_NEAR(std::fabs(Object(0)->Area()), 21, 1e-9);

  CurrentDrawing()->DeleteAllObjects();
  Poly({{0, 0}, {6, 0}, {6, 3}, {0, 3}}, false);
  const std::string before = Drawing();
  Script("answer entry 0.5\nanswer no\nanswer cancel\n"
         "cmd Pleat\nclick 3 3\nrclick 50 50\nclick 3 3\nclick 3 0");
  EXPECT_EQ(Drawing(), before);
  // The cancelled question must also end the command, not leave it waiting for another pick.
  EXPECT_EQ(run.System().CurrentCommand(), nullptr);
}

TEST_F(PleatCommandsTest, HalfPleatAddsAnUnderlayBeyondTheEdge) {
  Poly({{0, 0}, {6, 0}, {6, 3}, {0, 3}}, false);
  Script("answer entry 0.5\ncmd HalfPleat\nclick 0 1.5\nrclick 50 50");
  const auto objects = Objects();
  ASSERT_EQ(objects.size(), 2u) << Drawing() << out.str();
  // The order differs from the full pleat: here the edge line comes first and the piece second.
  const ObjectClass* edge = objects[0];
  const ObjectClass* piece = objects[1];
  // The underlay is a single layer here: 18 + 0.5 * 3 = 19.5, half of what the full pleat adds.
  EXPECT_NEAR(std::fabs(piece->Area()), 19.5, 1e-9) << Places(piece);
  EXPECT_EQ(edge->GetLineStyle(), LineType(2));
  EXPECT_EQ(Places(edge), "0,0,L 0,3,L") << "the edge the underlay was folded on";
  EXPECT_EQ(edge->groupId, piece->groupId);
}

}  // namespace
