// Object and point forms of the curve functions on a quarter circle.
#include "model/objectcurves.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/object.h"
#include "modeltest.h"

namespace {

const double R2 = std::sqrt(2.0) / 2;

// S = (1, 0), K = (1, 1), E = (0, 1): the quarter of the unit circle in the first quadrant.
class QuarterCircle : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = CurveSteps();
    arc = MakeOutline({{1, 0, PointXarc}, {1, 1, PointCorner}, {0, 1, PointLine}});
    S = arc->PointAt(0);
    K = arc->PointAt(1);
    E = arc->PointAt(2);
  }
  void TearDown() override { SetCurveSteps(saved); }

  int saved = 0;
  std::unique_ptr<ObjectClass> arc;
  PointClass *S = nullptr, *K = nullptr, *E = nullptr;
};

TEST_F(QuarterCircle, StepsLieOnTheCircleWithExactEnds) {
  for (int n : {2, 3, 12, 36}) {
    SCOPED_TRACE(n);
    SetCurveSteps(n);
    for (int i = -2; i <= n + 2; ++i) {
      PointClass q;
      q.SetCurveStep(*S, *K, *E, i);
      EXPECT_NEAR(std::hypot(q.x, q.y), 1.0, 1e-12) << i;
      if (i <= 0) {
        EXPECT_EQ(q.x, 1.0);
        EXPECT_EQ(q.y, 0.0);
      }
      if (i >= n - 1) {
        EXPECT_EQ(q.x, 0.0);
        EXPECT_EQ(q.y, 1.0);
      }
    }
  }
  SetCurveSteps(3);
  PointClass middle;
  middle.SetCurveStep(*S, *K, *E, 1);
  EXPECT_NEAR(middle.x, R2, 1e-12);
  EXPECT_NEAR(middle.y, R2, 1e-12);
}

TEST_F(QuarterCircle, EvaluationAndFrameThroughTheObject) {
  // Frame (c, s) = (-R2, -R2) is the middle of the arc; the end comes from the object.
  PointClass p(-R2, -R2);
  p.EvaluateOnCurve(*arc, *S, *K);
  EXPECT_NEAR(p.x, R2, 1e-12);
  EXPECT_NEAR(p.y, R2, 1e-12);
  PointClass q(-R2, -R2);
  q.SetCurvePoint(*S, *K, *E);
  EXPECT_NEAR(q.x, R2, 1e-12);
  double c = 0, s = -1;  // t = -pi/2 is S
  EvaluateCurveOfObject(c, s, *arc, *S, *K);
  EXPECT_NEAR(c, 1.0, 1e-12);
  EXPECT_NEAR(s, 0.0, 1e-12);
  c = -1, s = 0;  // t = -pi is E, the point after K
  EvaluateCurveOfObject(c, s, *arc, *S, *K);
  EXPECT_NEAR(c, 0.0, 1e-12);
  EXPECT_NEAR(s, 1.0, 1e-12);

  double x = p.x, y = p.y;
  ASSERT_TRUE(CurveFrameCoordinatesOfObject(x, y, *arc, *S, *K));
  EXPECT_NEAR(x, -R2, 1e-12);
  EXPECT_NEAR(y, -R2, 1e-12);
  PointClass a(0, 0), b(1, 1), d(2, 2);
  x = 5, y = 7;
  EXPECT_FALSE(CurveFrameCoordinatesOf(x, y, a, b, d));  // collinear: untouched
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 7);
}

TEST_F(QuarterCircle, NearestTangentAndCorners) {
  SetCurveSteps(36);
  PointClass out;
  const double d = NearestPointOnCurve(*arc, *S, PointClass(2, 2), out);
  EXPECT_NEAR(out.x, R2, 1e-3);
  EXPECT_NEAR(out.y, R2, 1e-3);
  EXPECT_NEAR(d, 2 * std::sqrt(2.0) - 1, 1e-3);

  PointClass sampled(2, 2);
  sampled.SetFromThreePoints(*S, *K, *E);
  EXPECT_NEAR(sampled.x, R2, 1e-3);
  EXPECT_NEAR(sampled.y, R2, 1e-3);

  // The tangent at the middle is the line x + y = sqrt(2).
  PointClass t;
  ASSERT_TRUE(ProjectOnCurve(*arc, *S, *K, PointClass(R2, R2), t));
  EXPECT_NEAR(t.x + t.y, std::sqrt(2.0), 1e-9);
  EXPECT_GT(std::hypot(t.x - R2, t.y - R2), 1e-3);

  // The corner of the whole arc is K; split in the middle, the corners sit on the tangents.
  PointClass k;
  k.PlaceCorner(*S, *K, *E, *S, *E);
  EXPECT_NEAR(k.x, 1, 1e-9);
  EXPECT_NEAR(k.y, 1, 1e-9);
  PointClass c1, split, c2;
  FitCurveCorner(*S, *K, *E, c1, split, c2, R2, R2);
  EXPECT_NEAR(split.x, R2, 1e-9);
  EXPECT_NEAR(split.y, R2, 1e-9);
  EXPECT_NEAR(c1.x, 1, 1e-9);
  EXPECT_NEAR(c1.y, std::sqrt(2.0) - 1, 1e-9);
  EXPECT_NEAR(c2.x, std::sqrt(2.0) - 1, 1e-9);
  EXPECT_NEAR(c2.y, 1, 1e-9);
}

TEST_F(QuarterCircle, CrossingsWithLinesAndArcs) {
  SetCurveSteps(36);
  // x + y = 1.2 crosses the arc twice; the crossing nearer S comes first.
  auto line = MakeOutline({{0, 1.2, PointLine}, {1.2, 0, PointOpen}});
  PointClass o1, o2;
  ASSERT_EQ(LineCurveIntersection(*arc, *S, *line, *line->firstPoint, o1, o2, false), 2);
  const double far = (1.2 + std::sqrt(0.56)) / 2, near = (1.2 - std::sqrt(0.56)) / 2;
  EXPECT_NEAR(o1.x, far, 2e-3);
  EXPECT_NEAR(o1.y, near, 2e-3);
  EXPECT_NEAR(o2.x, near, 2e-3);
  EXPECT_NEAR(o2.y, far, 2e-3);
  EXPECT_EQ(LineCurveIntersect(*arc, *S, PointClass(0, 0), PointClass(0.5, 0.5), o1, o2, false), 0);

  // The quarter of the circle about (1, 0) from (0, 0) to (1, 1) meets ours at (0.5, sqrt(3)/2).
  auto other = MakeOutline({{0, 0, PointXarc}, {0, 1, PointCorner}, {1, 1, PointOpen}});
  PointClass c1, c2, c3, c4;
  ASSERT_EQ(CurveCurveIntersection(*arc, *S, *other, *other->firstPoint, c1, c2, c3, c4, false), 1);
  EXPECT_NEAR(c1.x, 0.5, 2e-3);
  EXPECT_NEAR(c1.y, std::sqrt(3.0) / 2, 2e-3);
}

}  // namespace
