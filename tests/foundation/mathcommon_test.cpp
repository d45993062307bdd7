#include "foundation/mathcommon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kEps = 1e-12;

TEST(Geometry, NearlyEqual) {
  struct {
    double a, b, digits;
    bool equal;
  } cases[] = {
      {1e-14, 0, 0, true},  {1e-12, 0, 0, false},  {0, 0, 0, true},
      {1000000, 1000000.00001, 0, false}, {1000000, 1000000.00001, 4, true},
      {1, 1 + 1e-14, 0, true}, {1, 1 + 1e-12, 0, false}, {-1, 1, 0, false},
      {0, -5e-5, 4, true},  {2e-4, 0, 4, false},  {1e-14, 2e-14, 0, false},  // relative near 0
      {100, 100.009, 4, true}, {100, 100.02, 4, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NearlyEqual(c.a, c.b, c.digits), c.equal) << c.a << " " << c.b << " " << c.digits;
  EXPECT_TRUE(LessOrNearlyEqual(1, 2));
  EXPECT_TRUE(LessOrNearlyEqual(1 + 1e-15, 1));
  EXPECT_FALSE(LessOrNearlyEqual(1.1, 1));
}

TEST(Geometry, Between) {
  struct {
    double b1, b2, v;
    bool between, strictly;
  } cases[] = {
      {0, 10, 5, true, true},    {10, 0, 5, true, true},  {0, 10, 0, true, false},
      {0, 10, 10 + 1e-14, true, false}, {0, 10, 11, false, false}, {0, 10, -1e-9, false, false},
      {3, 3, 3, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsBetween(c.b1, c.b2, c.v), c.between) << c.b1 << " " << c.b2 << " " << c.v;
    EXPECT_EQ(IsStrictlyBetween(c.b1, c.b2, c.v), c.strictly) << c.b1 << " " << c.b2 << " " << c.v;
  }
  EXPECT_TRUE(SamePlaceXY(100, 0, 100.005, 5e-5));
  EXPECT_FALSE(SamePlaceXY(100, 0, 100.02, 0));
  EXPECT_FALSE(SamePlaceXY(0, 0, 0, 2e-4));
}

TEST(Geometry, DistancesAndAngles) {
  EXPECT_DOUBLE_EQ(Distance(1, 1, 4, 5), 5);
  EXPECT_DOUBLE_EQ(AxisDistance(1, 1, 4, -3, 'H'), 3);
  EXPECT_DOUBLE_EQ(AxisDistance(1, 1, 4, -3, 'V'), 4);
  EXPECT_DOUBLE_EQ(AxisDistance(1, 1, 4, -3, 'h'), 5);  // lower case is not an axis

  struct {
    double x1, y1, x2, y2, angle;
  } angles[] = {
      {0, 0, 0, 0, Pi / 2},       {0, 0, 0, -1, 3 * Pi / 2}, {0, 0, -1, 0, Pi},
      {0, 0, 1, 0, 0},            {0, 0, 1, 1, Pi / 4},      {0, 0, 1, -1, 7 * Pi / 4},
      {1e-20, 0, 2e-20, 1e-20, 0},  // differences both nearly zero: 0
      {0, 0, 1, -1e-20, 0},       // just below the axis: never 2*pi
  };
  for (const auto& a : angles) {
    double got = LineAngle(a.x1, a.y1, a.x2, a.y2);
    EXPECT_NEAR(got, a.angle, kEps) << a.x2 << "," << a.y2;
    EXPECT_LT(got, 2 * Pi);
  }

  EXPECT_NEAR(NormalizeAngle(-0.1), 2 * Pi - 0.1, kEps);
  EXPECT_EQ(NormalizeAngle(2 * Pi), 0);
  EXPECT_NEAR(NormalizeAngle(9 * Pi), Pi, 1e-9);
  EXPECT_NEAR(NormalizeAngle(-7 * Pi / 2), Pi / 2, 1e-9);
  // At most 1000 corrections: far-out angles come back outside the range.
  EXPECT_GE(NormalizeAngle(2 * Pi * 1500), 2 * Pi);

  double x = 0, y = 0;
  PolarXY(1, 2, 2, Pi / 2, x, y);
  EXPECT_NEAR(x, 1, kEps);
  EXPECT_NEAR(y, 4, kEps);
  PointXY p{1, 1}, out;
  PolarFromPoint(p, std::sqrt(2.0), Pi / 4, out);
  EXPECT_NEAR(out.x, 2, kEps);
  EXPECT_NEAR(out.y, 2, kEps);
}

TEST(Geometry, Turns) {
  // Left of 0->(1,0): above; straight ahead counts as left, straight behind as right.
  EXPECT_TRUE(IsLeftTurn(0, 0, 1, 0, 0.5, 1));
  EXPECT_FALSE(IsLeftTurn(0, 0, 1, 0, 0.5, -1));
  EXPECT_TRUE(IsLeftTurn(0, 0, 1, 0, 2, 0));
  EXPECT_FALSE(IsLeftTurn(0, 0, 1, 0, -2, 0));
  EXPECT_EQ(TurnsRight(0, 0, 1, 0, 0.5, -1), 1);
  EXPECT_EQ(TurnsRight(0, 0, 1, 0, 0.5, 1), 0);
  EXPECT_EQ(TurnsRight(0, 0, 1, 0, 2, 0), 1);  // collinear counts as right
}

TEST(Geometry, LineIntersections) {
  double x = 7, y = 8;
  EXPECT_FALSE(IntersectLinesXY(0, 0, 1, 0, 0, 1, 1, 1, x, y));  // parallel
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  EXPECT_FALSE(LineIntersection(0, 0, 1, 1, 2, 2, 3, 3, 1, x, y));  // collinear: zero determinant
  EXPECT_EQ(x, 7);
  ASSERT_TRUE(IntersectLinesXY(0, 0, 1, 1, 0, 2, 2, 0, x, y));
  EXPECT_NEAR(x, 1, kEps);
  EXPECT_NEAR(y, 1, kEps);
  // The lines meet at (3, 0), outside the second segment.
  EXPECT_TRUE(LineIntersection(0, 0, 4, 0, 3, 1, 3, 2, 0, x, y));
  EXPECT_NEAR(x, 3, kEps);
  EXPECT_FALSE(LineIntersection(0, 0, 4, 0, 3, 1, 3, 2, 1, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_TRUE(LineIntersection(0, 0, 4, 0, 3, 0, 3, 2, 1, x, y));  // end on the segment counts

  EXPECT_TRUE(PointWithinSegment(1, 0, 0, 0, 2, 0, false));
  EXPECT_FALSE(PointWithinSegment(0, 0, 0, 0, 2, 0, false));
  EXPECT_TRUE(PointWithinSegment(0, 0, 0, 0, 2, 0, true));
  EXPECT_TRUE(PointWithinSegment(5, 1, 5, 0, 5, 2, false));  // vertical: y only
  EXPECT_FALSE(PointWithinSegment(1, 1, 0, 0, 2, 1, false));  // on the y bound

  EXPECT_TRUE(AreCollinear(0, 0, 2, 2, 1, 1));
  EXPECT_FALSE(AreCollinear(0, 0, 2, 2, 3, 3));  // on the line, beyond the segment
  EXPECT_FALSE(AreCollinear(0, 0, 2, 2, 1, 1.001));
}

TEST(Geometry, SegmentIntersection) {
  struct {
    double x1, y1, x2, y2, x3, y3, x4, y4;
    bool touching, crosses;
    double x, y;
  } cases[] = {
      {0, 0, 2, 2, 0, 2, 2, 0, false, true, 1, 1},      // X
      {0, 0, 2, 0, 2, 0, 3, 5, false, false, 2, 0},     // share only an end point
      {0, 0, 2, 0, 2, 0, 3, 5, true, true, 2, 0},
      {0, 0, 2, 0, 1, 0, 1, 5, false, true, 1, 0},      // T-junction
      {0, 0, 2, 0, 3, -1, 3, 1, false, false, 0, 0},    // lines meet beyond the first
      {0, 0, 2, 0, 0, 1, 2, 1, true, false, 0, 0},      // parallel
  };
  for (const auto& c : cases) {
    double x = 0, y = 0;
    bool got = SegmentIntersection(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, x, y, c.touching);
    EXPECT_EQ(got, c.crosses) << c.x3 << "," << c.y3 << " " << c.x4 << "," << c.y4;
    if (got) {
      EXPECT_NEAR(x, c.x, kEps);
      EXPECT_NEAR(y, c.y, kEps);
    }
  }
}

TEST(Geometry, NearestPoints) {
  struct {
    double qx, qy, ax, ay, bx, by, x, y, d;
  } lineCases[] = {
      {0, 0, 0, 0, 5, 5, 0, 0, 0},          // Q is A
      {3, 1, 0, 0, 0, 4, 0, 1, 3},          // vertical
      {3, 7, 0, 0, 0, 4, 0, 4, std::sqrt(18.0)},  // vertical, beyond B
      {1, -2, 0, 0, 4, 0, 1, 0, 2},         // horizontal
      {0, 2, 0, 0, 2, 2, 1, 1, std::sqrt(2.0)},  // foot of the perpendicular
      {-1, -3, 0, 0, 2, 2, 0, 0, std::sqrt(10.0)},  // foot outside: nearer end
  };
  for (const auto& c : lineCases) {
    double d = -1, x = -1, y = -1;
    NearestPointOnLine(d, c.qx, c.qy, c.ax, c.ay, c.bx, c.by, x, y);
    EXPECT_NEAR(x, c.x, 1e-9) << c.qx << "," << c.qy;
    EXPECT_NEAR(y, c.y, 1e-9) << c.qx << "," << c.qy;
    EXPECT_NEAR(d, c.d, 1e-9) << c.qx << "," << c.qy;
  }
  struct {
    double px, py, ax, ay, bx, by, x, y;
  } segCases[] = {
      {1, 5, 0, 0, 4, 0, 1, 0},  {6, 1, 0, 0, 4, 0, 4, 0}, {-2, 1, 0, 0, 4, 0, 0, 0},
      {0, 2, 0, 0, 2, 2, 1, 1},  {3, 3, 1, 1, 1, 1, 1, 1},  // degenerate segment
  };
  for (const auto& c : segCases) {
    double x = -1, y = -1;
    double d = NearestOnSegment(c.px, c.py, c.ax, c.ay, c.bx, c.by, x, y);
    EXPECT_NEAR(x, c.x, 1e-9);
    EXPECT_NEAR(y, c.y, 1e-9);
    EXPECT_NEAR(d, Distance(c.px, c.py, c.x, c.y), 1e-9);
  }
  EXPECT_GT(SegmentDot(0, 0, 1, 0, 2, 0), 0);
  EXPECT_LT(SegmentDot(0, 0, 1, 0, 0.5, 0), 0);
}

TEST(Geometry, CircleIntersections) {
  double x1 = 9, y1 = 9, x2 = 9, y2 = 9;
  EXPECT_EQ(CircleIntersections(0, 0, 1, 2, 0, 1, x1, y1, x2, y2), 2);  // touching
  EXPECT_NEAR(x1, 1, 1e-9);
  EXPECT_NEAR(y1, 0, 1e-9);
  EXPECT_NEAR(x2, 1, 1e-9);
  EXPECT_NEAR(y2, 0, 1e-9);
  EXPECT_EQ(CircleIntersections(0, 0, 1, 2.1, 0, 1, x1, y1, x2, y2), 0);
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(x2, 0);
  EXPECT_EQ(y2, 0);
  EXPECT_EQ(CircleIntersections(0, 0, 5, 8, 0, 5, x1, y1, x2, y2), 2);
  EXPECT_NEAR(x1, 4, 1e-9);
  EXPECT_NEAR(y1, 3, 1e-9);  // first point left of the centre line
  EXPECT_NEAR(x2, 4, 1e-9);
  EXPECT_NEAR(y2, -3, 1e-9);
  EXPECT_EQ(CircleIntersections(0, 0, 5, 1, 0, 1, x1, y1, x2, y2), 0);  // inside
  EXPECT_EQ(CircleIntersections(0, 0, 1, 0, 0, 1, x1, y1, x2, y2), 0);  // same circle
  // Internal tangency rounds to a tiny negative square: still a point, never NaN.
  EXPECT_EQ(CircleIntersections(0, 0, 3, 0.1, 0.2, 3 - std::hypot(0.1, 0.2), x1, y1, x2, y2), 2);
  EXPECT_FALSE(std::isnan(x1) || std::isnan(y1));
}

TEST(Geometry, Constructions) {
  double x = 0, y = 0;
  ASSERT_TRUE(PerpendicularFoot(0, 0, 4, 0, 1, 3, x, y));
  EXPECT_NEAR(x, 1, kEps);
  EXPECT_NEAR(y, 0, kEps);
  MirrorPoint(x, y, 0, 0, 1, 1, 2, 0);  // across the diagonal
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, 2, 1e-9);
  ExtendLine(0, 0, 1, 1, 1, 3, x, y);  // |CE| = 2 on from C along A->C
  EXPECT_NEAR(x, 1 + std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(y, 1 + std::sqrt(2.0), 1e-9);
  // Square offset at C of line A-C, on E's side, at distance |CE|.
  SquareOffsetXY(x, y, 0, 0, 2, 0, 3, 1);
  EXPECT_NEAR(x, 2, 1e-9);
  EXPECT_NEAR(y, std::sqrt(2.0), 1e-9);
  SquareOffsetXY(x, y, 0, 0, 2, 0, 3, -1);
  EXPECT_NEAR(x, 2, 1e-9);
  EXPECT_NEAR(y, -std::sqrt(2.0), 1e-9);
  x = 5;
  y = 0;
  CornerGuideXY(0, 0, 0, 1, x, y);  // 0.6 * |C P| from C towards +y
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, 1 + 0.6 * std::sqrt(26.0), 1e-9);
}

TEST(Geometry, BisectorPoint) {
  // Right angle at the origin between rays to (1,0) and (0,1): offsets a from BA, b from BC.
  struct {
    double a, b;
    int side;
    double x, y;
  } cases[] = {{1, 1, 0, -1, -1}, {1, 2, 0, -2, -1}, {1, 2, 1, 2, 1}, {0.5, 0.5, 1, 0.5, 0.5}};
  for (const auto& c : cases) {
    double x = 0, y = 0;
    BisectorPointXY(1, 0, 0, 0, 0, 1, c.a, c.b, c.side, x, y);
    EXPECT_NEAR(x, c.x, 1e-9) << c.a << " " << c.b << " " << c.side;
    EXPECT_NEAR(y, c.y, 1e-9) << c.a << " " << c.b << " " << c.side;
  }
  // Straight through (angle pi): the point is at distance a along the bisector.
  double x = 0, y = 0;
  BisectorPointXY(-1, 0, 0, 0, 1, 0, 2, 3, 0, x, y);
  EXPECT_NEAR(std::hypot(x, y), 2, 1e-9);
  EXPECT_NEAR(std::fabs(y), 2, 1e-9);
}

}  // namespace
