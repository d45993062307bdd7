// Maths and geometry built-ins against the foundation primitives, with the run's ResultPoint.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "builtins_util.h"
#include "foundation/curves.h"
#include "foundation/mathcommon.h"

namespace {

class Maths : public bt::BuiltinsTest {
 protected:
  // Runs the statements in main with the global "double v[40]" and returns v.
  std::vector<double> Values(const std::string& statements) {
    bt::Outcome out = Run("double v[40]; main() { double n; " + statements + " }");
    EXPECT_EQ(out.errorText, "") << statements;
    std::vector<double> values;
    if (VarListItemPtr v = program->FindVariable("v"))
      for (const GenericVarPtr& e : v->values) values.push_back(e->number);
    return values;
  }
};

constexpr double kTol = 1e-12;

TEST_F(Maths, DoneWhenMacro) {
  bt::Outcome out = Run(
      "main() { double r; double x; double y; polar(1, 1, 1.5707963267949, 2); x = getresultx(); "
      "y = getresulty(); debug(x); debug(y); r = angle(0, 0, 0, -1); debug(r); r = distance(1, 1, 4, 5); debug(r); "
      "r = circlesintersect(0, 0, 5, 10, 0, 5, 1); x = getresultx(); debug(r); debug(x); }");
  EXPECT_EQ(out.errorText, "");
  EXPECT_EQ(out.Lines(), "x = 1|y = 3|r = 4.712389|r = 5|r = 2|x = 5");
}

TEST_F(Maths, PlainFunctions) {
  const double twoPi = 2 * Pi;
  std::vector<double> v = Values(
      "v[0] = getresultx(); v[1] = getresulty(); polar(0, 0, 0, 2); v[2] = getresultx(); v[3] = getresulty(); "
      "v[4] = atan(0, 0); v[5] = atan(1e-14, -1e-14); v[6] = atan(-1, -1); v[7] = angle(0, 0, -1, -1); "
      "v[8] = angle(3, 3, 3, 3); v[9] = angle(0, 0, 0, -1); v[10] = angle(0, 0, 1, 0); "
      "v[11] = normalizeangle(-0.5); v[12] = normalizeangle(6.283185307179586); "
      "v[13] = normalizeangle(-6292.1); v[14] = integer(-2.7); v[15] = integer(2.7); v[16] = integer(1e300); "
      "v[17] = integer(sqrt(-1)); v[18] = interceptline(0, 4, 5); v[19] = interceptline(0, 5, 4); "
      "v[20] = sqrt(2); v[21] = sin(1); v[22] = cos(1); v[23] = asin(0.5); v[24] = acos(0.5); "
      "v[25] = atan(1, 0); v[26] = distance(1, 1, 4, 5);");
  ASSERT_EQ(v.size(), 40u);
  const double expected[] = {0, 0, 2, 0, 0, 0, -3 * Pi / 4, 5 * Pi / 4, Pi / 2, 3 * Pi / 2, 0,
                             twoPi - 0.5, 0, NormalizeAngle(-6292.1), -2, 2, 2147483647, 0, 3, 3,
                             std::sqrt(2.0), std::sin(1.0), std::cos(1.0), std::asin(0.5), std::acos(0.5),
                             Pi / 2, 5};
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_NEAR(v[i], expected[i], kTol) << "v[" << i << "]";
  // More than 1000 turns away: only partly brought back.
  EXPECT_LT(v[13], 0);
}

TEST_F(Maths, LineCrossings) {
  std::vector<double> v = Values(
      // Parallel: 0, the point kept.
      "polar(7, 8, 0, 0); v[0] = intersect(0, 0, 1, 0, 0, 1, 1, 1, 1); v[1] = getresultx(); v[2] = getresulty(); "
      // Beyond a segment's end with the check on: 0 and (0, 0).
      "polar(7, 8, 0, 0); v[3] = intersect(0, 0, 1, 0, 3, -1, 3, 1, 1); v[4] = getresultx(); v[5] = getresulty(); "
      // The same lines without the check: the crossing.
      "v[6] = intersect(0, 0, 1, 0, 3, -1, 3, 1, 0); v[7] = getresultx(); v[8] = getresulty(); "
      // Exactly at a segment's end: within.
      "v[9] = intersect(0, 0, 2, 0, 2, -1, 2, 1, 1); v[10] = getresultx(); "
      // Collinear lines have no single crossing.
      "polar(7, 8, 0, 0); v[11] = intersect(0, 0, 1, 0, 2, 0, 3, 0, 0); v[12] = getresultx();");
  const double expected[] = {0, 7, 8, 0, 0, 0, 1, 3, 0, 1, 2, 0, 7};
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_NEAR(v[i], expected[i], kTol) << "v[" << i << "]";
}

TEST_F(Maths, CircleCrossings) {
  std::vector<double> v = Values(
      "v[0] = circlesintersect(0, 0, 5, 8, 0, 5, 1); v[1] = getresultx(); v[2] = getresulty(); "
      "v[3] = circlesintersect(0, 0, 5, 8, 0, 5, 0); v[4] = getresultx(); v[5] = getresulty(); "
      "v[6] = circlesintersect(0, 0, 5, 10, 0, 5, 1); v[7] = getresultx(); v[8] = getresulty(); "
      "polar(7, 8, 0, 0); v[9] = circlesintersect(0, 0, 5, 1, 0, 1, 1); v[10] = getresultx(); "
      "v[11] = circlesintersect(0, 0, 5, 0, 0, 5, 1); v[12] = getresultx(); v[13] = getresulty(); "
      // Touching after rounding: the height is 0, no NaN.
      "v[14] = circlesintersect(0, 0, 0.3, 0.8, 0, 0.5, 1); v[15] = getresulty();");
  const double expected[] = {2, 4, 3, 2, 4, -3, 2, 5, 0, 0, 7, 0, 7, 8, 2, 0};
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_NEAR(v[i], expected[i], kTol) << "v[" << i << "]";
}

TEST_F(Maths, CurveCrossingsNumberTheFoundationsCrossings) {
  // Quarter circle from (1, 0) to (0, 1) about the origin; a chord line crossing it twice.
  const PointXY S{1, 0}, K{1, 1}, E{0, 1};
  PointXY l1, l2;
  ASSERT_EQ(LineCurveIntersectXY(S, K, E, {0.2, 1.2}, {1.2, 0.2}, l1, l2, true), 2);
  PointXY c[4];
  const int arcs = CurveCurveIntersectXY(S, K, E, {0, 0}, {1.2, 0}, {1.2, 1.2}, c[0], c[1], c[2], c[3], true);
  ASSERT_GE(arcs, 1);
  std::vector<double> v = Values(
      "v[0] = arc_line_intersect(1, 0, 1, 1, 0, 1, 0.2, 1.2, 1.2, 0.2, 1); v[1] = getresultx(); v[2] = getresulty(); "
      "v[3] = arc_line_intersect(1, 0, 1, 1, 0, 1, 0.2, 1.2, 1.2, 0.2, 2); v[4] = getresultx(); v[5] = getresulty(); "
      // Beyond the count: 0, the point kept; Inter 0 and 1.5 set nothing.
      "polar(7, 8, 0, 0); v[6] = arc_line_intersect(1, 0, 1, 1, 0, 1, 0, 0, 2, 2, 2); v[7] = getresultx(); "
      "v[8] = 9; v[8] = arc_line_intersect(1, 0, 1, 1, 0, 1, 0.2, 1.2, 1.2, 0.2, 0); v[9] = getresultx(); "
      "v[10] = 9; v[10] = arc_line_intersect(1, 0, 1, 1, 0, 1, 0.2, 1.2, 1.2, 0.2, 1.5); v[11] = getresultx(); "
      // Inter 3 among two crossings: 0.
      "v[12] = arc_line_intersect(1, 0, 1, 1, 0, 1, 0.2, 1.2, 1.2, 0.2, 3); "
      "v[13] = arc_arc_intersect(1, 0, 1, 1, 0, 1, 0, 0, 1.2, 0, 1.2, 1.2, 1); v[14] = getresultx(); v[15] = getresulty(); "
      "v[16] = arc_arc_intersect(1, 0, 1, 1, 0, 1, 0, 0, 1.2, 0, 1.2, 1.2, 4);");
  EXPECT_EQ(v[0], 1);
  EXPECT_NEAR(v[1], l1.x, kTol);
  EXPECT_NEAR(v[2], l1.y, kTol);
  EXPECT_EQ(v[3], 1);
  EXPECT_NEAR(v[4], l2.x, kTol);
  EXPECT_NEAR(v[5], l2.y, kTol);
  EXPECT_EQ(v[6], 0);
  EXPECT_EQ(v[7], 7);
  EXPECT_EQ(v[9], 7);
  EXPECT_EQ(v[11], 7);
  EXPECT_EQ(v[12], 0);
  EXPECT_EQ(v[13], 1);
  EXPECT_NEAR(v[14], c[0].x, kTol);
  EXPECT_NEAR(v[15], c[0].y, kTol);
  EXPECT_EQ(v[16], arcs >= 4 ? 1 : 0);
}

TEST_F(Maths, CurveCrossingsFollowTheCurveStepCount) {
  // A line through a step point shared by two chords: its crossing depends on the chords.
  PointXY a, b;
  std::vector<double> at;
  for (int steps : {12, 36}) {
    SetCurveSteps(steps);
    LineCurveIntersectXY({1, 0}, {1, 1}, {0, 1}, {0, 0}, {2, 1}, a, b, true);
    std::vector<double> v = Values("v[0] = arc_line_intersect(1, 0, 1, 1, 0, 1, 0, 0, 2, 1, 1); v[1] = getresultx();");
    EXPECT_NEAR(v[1], a.x, kTol) << steps;
    at.push_back(v[1]);
  }
  SetCurveSteps(12);
  EXPECT_NE(at[0], at[1]);
}

TEST_F(Maths, PlaceCorner) {
  std::vector<double> v = Values(
      // Start, Mid and End on one line: the middle of the line points.
      "place_corner(0, 0, 1, 0, 2, 0, 4, 4, 6, 8); v[0] = getresultx(); v[1] = getresulty(); "
      // Line points at Start and End (End has v = 0 in the frame): Mid.
      "place_corner(1, 0, 1, 1, 0, 1, 1, 0, 0, 1); v[2] = getresultx(); v[3] = getresulty(); "
      // One line point twice: the two lines are one, the point is kept.
      "polar(7, 8, 0, 0); place_corner(1, 0, 1, 1, 0, 1, 0.6, 0.8, 0.6, 0.8); v[4] = getresultx(); v[5] = getresulty();");
  const double expected[] = {5, 6, 1, 1, 7, 8};
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_NEAR(v[i], expected[i], kTol) << "v[" << i << "]";
  // A piece of the curve: the corner of the foundation's construction.
  const PointXY corner = PlaceCorner({1, 0}, {1, 1}, {0, 1}, {1, 0}, {std::sqrt(0.5), std::sqrt(0.5)});
  v = Values("place_corner(1, 0, 1, 1, 0, 1, 1, 0, sqrt(0.5), sqrt(0.5)); v[0] = getresultx(); v[1] = getresulty();");
  EXPECT_NEAR(v[0], corner.x, kTol);
  EXPECT_NEAR(v[1], corner.y, kTol);
}

TEST_F(Maths, ResultPointStartsAtTheOriginInEachRun) {
  std::vector<double> v = Values("polar(0, 0, 0, 3);");
  v = Values("v[0] = getresultx();");
  EXPECT_EQ(v[0], 0);
}

}  // namespace
