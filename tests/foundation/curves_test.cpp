#include "foundation/curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "arcdistance.h"

namespace {

const PointXY S{1, 0}, K{1, 1}, E{0, 1};  // quarter of the unit circle round the origin
const double R2 = std::sqrt(2.0) / 2;

// Restores the step count a test changed.
class CurvesTest : public ::testing::Test {
 protected:
  void TearDown() override { SetCurveSteps(InitialCurveSteps); }
};

TEST_F(CurvesTest, QuarterCircleSteps) {
  for (int n : {2, 3, 12, 36, 1000}) {
    SetCurveSteps(n);
    ASSERT_EQ(CurveSteps(), n);
    for (int i = 0; i < n; ++i) {
      PointXY p = CurveStepPoint(S, K, E, i);
      EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-12) << "n " << n << " step " << i;
      EXPECT_GE(p.x, -1e-15);
      EXPECT_GE(p.y, -1e-15);
    }
    // The ends are the control points exactly; beyond them too.
    for (int i : {-3, 0}) {
      PointXY p = CurveStepPoint(S, K, E, i);
      EXPECT_EQ(p.x, S.x);
      EXPECT_EQ(p.y, S.y);
    }
    for (int i : {n - 1, n, n + 8}) {
      PointXY p = CurveStepPoint(S, K, E, i);
      EXPECT_EQ(p.x, E.x);
      EXPECT_EQ(p.y, E.y);
    }
  }
  SetCurveSteps(3);  // the middle step is the middle of the curve
  PointXY mid = CurveStepPoint(S, K, E, 1);
  EXPECT_NEAR(mid.x, R2, 1e-12);
  EXPECT_NEAR(mid.y, R2, 1e-12);
  // Steps advance monotonically from S to E.
  SetCurveSteps(12);
  double last = -1;
  for (int i = 0; i < 12; ++i) {
    PointXY p = CurveStepPoint(S, K, E, i);
    double a = std::atan2(p.y, p.x);
    EXPECT_GT(a, last);
    last = a;
  }
}

TEST_F(CurvesTest, StepCountIsClamped) {
  struct {
    int set, got;
  } cases[] = {{0, 2}, {1, 2}, {-7, 2}, {2, 2}, {36, 36}, {MaxCurveSteps, MaxCurveSteps},
               {5000000, MaxCurveSteps}};
  for (const auto& c : cases) {
    SetCurveSteps(c.set);
    EXPECT_EQ(CurveSteps(), c.got) << c.set;
  }
  EXPECT_EQ(CurveStepsFromSetting(36.9), 36);
  EXPECT_EQ(CurveStepsFromSetting(-1e300), MinCurveSteps);
  EXPECT_EQ(CurveStepsFromSetting(1e300), MaxCurveSteps);
  EXPECT_EQ(CurveStepsFromSetting(std::nan("")), DefaultCurveSteps);
  EXPECT_EQ(CurveStepsFromSetting(1.5), MinCurveSteps);
  // The smallest count still gives a usable chord walk: one chord from S to E.
  SetCurveSteps(0);
  PointXY o1, o2;
  EXPECT_EQ(LineCurveIntersectXY(S, K, E, {0, 0}, {1, 1}, o1, o2, false), 1);
  EXPECT_NEAR(o1.x, 0.5, 1e-12);
  PointXY near;
  EXPECT_NEAR(NearestOnCurveSampled(S, K, E, {0, 0}, near), R2, 1e-12);
}

TEST_F(CurvesTest, EvaluationAndFrame) {
  // An ellipse quarter and the circle quarter evaluated in turn use the right coefficients.
  const PointXY S2{4, 1}, K2{4, 3}, E2{2, 3};
  for (int round = 0; round < 2; ++round) {
    double c = -1, s = 0;
    EvaluateCurve(c, s, S, K, E);
    EXPECT_NEAR(c, 0, 1e-15);
    EXPECT_NEAR(s, 1, 1e-15);
    c = std::cos(-3 * Pi / 4);
    s = std::sin(-3 * Pi / 4);
    EvaluateCurveXY(c, s, S2.x, S2.y, K2.x, K2.y, E2.x, E2.y);
    EXPECT_NEAR(c, 2 + 2 * R2, 1e-12);
    EXPECT_NEAR(s, 1 + 2 * R2, 1e-12);
  }
  // The frame coordinates invert the evaluation.
  double x = 0.3, y = -2.5;
  ASSERT_TRUE(CurveFrameCoordinates(x, y, S2, K2, E2));
  EvaluateCurve(x, y, S2, K2, E2);
  EXPECT_NEAR(x, 0.3, 1e-12);
  EXPECT_NEAR(y, -2.5, 1e-12);
  // Collinear control points: false, point untouched; all in one place: false, point = K.
  x = 5;
  y = 6;
  EXPECT_FALSE(CurveFrameCoordinates(x, y, {0, 0}, {1, 1}, {3, 3}));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  EXPECT_FALSE(CurveFrameCoordinates(x, y, {2, 2}, {2, 2}, {2, 2}));
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);

  EXPECT_EQ(CurveParameterOf('X'), -Pi / 2);
  EXPECT_EQ(CurveParameterOf('C'), -Pi);
  EXPECT_EQ(CurveParameterOf('L'), 0);
}

TEST_F(CurvesTest, NearestPoint) {
  SetCurveSteps(36);
  PointXY out;
  // Outside the angular range near the end: the end point exactly.
  double d = NearestPointOnCurve(S, K, E, {-0.5, 1.1}, out);
  EXPECT_EQ(out.x, E.x);
  EXPECT_EQ(out.y, E.y);
  EXPECT_NEAR(d, std::hypot(0.5, 0.1), 1e-12);
  d = NearestPointOnCurve(S, K, E, {1.1, -0.5}, out);
  EXPECT_EQ(out.x, S.x);
  EXPECT_EQ(out.y, S.y);
  // Inside the range: on the chords, close to the true nearest point.
  d = NearestPointOnCurve(S, K, E, {2, 2}, out);
  EXPECT_NEAR(out.x, R2, 1e-3);
  EXPECT_NEAR(out.y, R2, 1e-3);
  EXPECT_NEAR(d, 2 * std::sqrt(2.0) - 1, 1e-3);
  // Collinear control points: the nearest point of the chord S-K.
  d = NearestPointOnCurve({0, 0}, {2, 0}, {4, 0}, {1, 3}, out);
  EXPECT_NEAR(out.x, 1, 1e-12);
  EXPECT_NEAR(out.y, 0, 1e-12);
  EXPECT_NEAR(d, 3, 1e-12);
}

TEST_F(CurvesTest, LineCrossings) {
  SetCurveSteps(36);
  PointXY o1{9, 9}, o2{9, 9};
  // Twice, in the order of the curve from start to end.
  ASSERT_EQ(LineCurveIntersectXY(S, K, E, {-0.5, 1.7}, {1.7, -0.5}, o1, o2, false), 2);
  EXPECT_LT(o1.y, o2.y);
  for (const PointXY& p : {o1, o2}) {
    EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-3);
    EXPECT_NEAR(p.x + p.y, 1.2, 1e-12);
  }
  // Once; and not at all for a segment that stops short.
  ASSERT_EQ(LineCurveIntersectXY(S, K, E, {-1, 0.5}, {2, 0.5}, o1, o2, false), 1);
  EXPECT_NEAR(o1.x, std::sqrt(0.75), 1e-3);
  EXPECT_EQ(LineCurveIntersectXY(S, K, E, {0, 0}, {0.5, 0.5}, o1, o2, true), 0);
  // A line through the step point shared by two chords crosses once.
  SetCurveSteps(3);
  ASSERT_EQ(LineCurveIntersectXY(S, K, E, {0, 0}, {2, 2}, o1, o2, false), 1);
  EXPECT_NEAR(o1.x, R2, 1e-12);
  EXPECT_NEAR(o1.y, R2, 1e-12);
  // A segment that ends on the curve's end point touches it only with touching set.
  SetCurveSteps(12);
  EXPECT_EQ(LineCurveIntersectXY(S, K, E, {0, 2}, {0, 1}, o1, o2, false), 0);
  EXPECT_EQ(LineCurveIntersectXY(S, K, E, {0, 2}, {0, 1}, o1, o2, true), 1);
}

TEST_F(CurvesTest, CurveCrossings) {
  SetCurveSteps(36);
  // Lower-left quarter of the circle of radius 0.8 round (1, 1).
  const PointXY S2{1, 0.2}, K2{0.2, 0.2}, E2{0.2, 1};
  PointXY o[4];
  for (PointXY& p : o) p = {9, 9};
  ASSERT_EQ(CurveCurveIntersectXY(S, K, E, S2, K2, E2, o[0], o[1], o[2], o[3], false), 2);
  const double hi = (1.18 + std::sqrt(1.18 * 1.18 - 4 * 0.1962)) / 2, lo = 1.18 - hi;
  EXPECT_NEAR(o[0].x, hi, 2e-3);  // in the order of the second curve, from its start
  EXPECT_NEAR(o[0].y, lo, 2e-3);
  EXPECT_NEAR(o[1].x, lo, 2e-3);
  EXPECT_NEAR(o[1].y, hi, 2e-3);
  EXPECT_EQ(o[2].x, 9);
  // Two curves crossing at a step point of both count one crossing, not one per chord.
  SetCurveSteps(3);
  const double r = std::sqrt(2.0);
  ASSERT_EQ(CurveCurveIntersectXY(S, K, E, {r, 1}, {r - 1, 1}, {r - 1, 0}, o[0], o[1], o[2], o[3],
                                  true),
            1);
  EXPECT_NEAR(o[0].x, R2, 1e-12);
  EXPECT_NEAR(o[0].y, R2, 1e-12);
  // Disjoint curves.
  EXPECT_EQ(CurveCurveIntersectXY(S, K, E, {5, 5}, {5, 6}, {4, 6}, o[0], o[1], o[2], o[3], true),
            0);
}

TEST_F(CurvesTest, Corners) {
  PointXY k = QuarterCurveCorner(S, E, {R2, R2});
  EXPECT_NEAR(k.x, 1, 1e-12);
  EXPECT_NEAR(k.y, 1, 1e-12);

  // Tangent at the middle: x + y = sqrt(2).
  PointXY t;
  ASSERT_TRUE(ProjectOnCurve(S, K, E, {R2, R2}, t));
  EXPECT_NEAR(t.x + t.y, std::sqrt(2.0), 1e-12);
  EXPECT_GT(std::hypot(t.x - R2, t.y - R2), 0.5);
  EXPECT_FALSE(ProjectOnCurve(S, K, E, E, t));  // s = 0 at the end
  EXPECT_EQ(t.x, K.x);
  EXPECT_EQ(t.y, K.y);

  struct {
    PointXY g, h, corner;
  } places[] = {
      {S, E, {1, 1}},
      {S, {R2, R2}, {1, std::sqrt(2.0) - 1}},
      {{R2, R2}, E, {std::sqrt(2.0) - 1, 1}},
  };
  for (const auto& p : places) {
    PointXY c = PlaceCorner(S, K, E, p.g, p.h);
    EXPECT_NEAR(c.x, p.corner.x, 1e-9);
    EXPECT_NEAR(c.y, p.corner.y, 1e-9);
  }
  PointXY c = PlaceCorner({0, 0}, {1, 0}, {2, 0}, {0, 0}, {2, 2});  // collinear: midpoint
  EXPECT_NEAR(c.x, 1, 1e-12);
  EXPECT_NEAR(c.y, 1, 1e-12);

  PointXY k2{7, 7};
  AlignCurveCorner(S, K, E, {2, 0}, k2, {0, 2});
  EXPECT_NEAR(k2.x, 2, 1e-12);
  EXPECT_NEAR(k2.y, 2, 1e-12);
  k2 = {7, 7};
  AlignCurveCorner({0, 0}, {1, 0}, {2, 0}, {0, 1}, k2, {2, 1});  // parallel: stays
  EXPECT_EQ(k2.x, 7);
  EXPECT_EQ(k2.y, 7);
}

TEST_F(CurvesTest, FitCurveCornerSplitsTheArc) {
  // On the circle at 30 and 45 degrees: the corners are where the tangents meet.
  struct {
    double deg;
  } cases[] = {{30}, {45}, {70}};
  for (const auto& cs : cases) {
    const double a = cs.deg * Pi / 180;
    PointXY c1, split, c2;
    FitCurveCorner(S, K, E, std::cos(a), std::sin(a), c1, split, c2);
    EXPECT_NEAR(split.x, std::cos(a), 1e-12);
    EXPECT_NEAR(split.y, std::sin(a), 1e-12);
    EXPECT_NEAR(c1.x, 1, 1e-9) << cs.deg;
    EXPECT_NEAR(c1.y, (1 - std::cos(a)) / std::sin(a), 1e-9) << cs.deg;
    EXPECT_NEAR(c2.x, (1 - std::sin(a)) / std::cos(a), 1e-9) << cs.deg;
    EXPECT_NEAR(c2.y, 1, 1e-9) << cs.deg;
  }
  // No tangent at the end point: corners offset from S and E by the distance to the chord.
  PointXY c1, split, c2;
  FitCurveCorner(S, K, E, 0, 1, c1, split, c2);
  EXPECT_EQ(split.x, 0);
  EXPECT_EQ(split.y, 1);
  EXPECT_NEAR(c1.x, S.x, 1e-12);
  EXPECT_NEAR(c2.y, E.y, 1e-12);
}

// The nearest place of the curve itself, whatever the step count: a place of the curve is its
// own nearest, one off it along the normal is as far as it was put.
TEST_F(CurvesTest, NearestPointOnTheTrueCurve) {
  const PointXY s{6, 0}, k{8, 1.5}, e{6, 3};
  for (const int n : {2, 36}) {
    SetCurveSteps(n);
    for (const double t : {-Pi / 2, -1.7, -2.2, -2.9, -Pi}) {
      SCOPED_TRACE(std::to_string(n) + " steps, t " + std::to_string(t));
      const PointXY on = CurvePointAt(s, k, e, t);
      PointXY found;
      double at = 0;
      EXPECT_LT(NearestPointOnTrueCurve(s, k, e, on, found, at), 1e-9);
      EXPECT_NEAR(at, t, 1e-6);
      // Outward along the normal (the tangent turned): 0.1 off.
      const double tx = -(s.x - k.x) * std::sin(t) + (e.x - k.x) * std::cos(t);
      const double ty = -(s.y - k.y) * std::sin(t) + (e.y - k.y) * std::cos(t);
      const double length = std::hypot(tx, ty);
      const PointXY off{on.x - 0.1 * ty / length, on.y + 0.1 * tx / length};
      if (t != -Pi / 2 && t != -Pi) {
        EXPECT_NEAR(NearestPointOnTrueCurve(s, k, e, off, found, at), 0.1, 1e-9);
        EXPECT_NEAR(at, t, 1e-6);
      }
    }
  }
}

// Arcs fitted to a part of the curve: the curve's own corner for all of it; else as few arcs as
// keep within the tolerance, the first starting and the last ending at the part's ends, each on
// from the one before without a kink, all whatever the step count.
TEST_F(CurvesTest, FitCurvePartFollowsThePart) {
  const PointXY s{6, 0}, k{8, 1.5}, e{6, 3};
  std::vector<PointXY> out;
  FitCurvePart(s, k, e, -Pi / 2, -Pi, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].x, k.x);
  EXPECT_EQ(out[0].y, k.y);
  auto offCurve = [&](const PointXY& q) { return arcpieces::OffArc(s, k, e, q); };
  struct Part {
    double t0, t1;
    std::size_t most;  // arcs at most
  };
  // The middles and ends that the line x = 6.2 (6.45) leaves of the curve, either way.
  const Part parts[] = {{-1.6764, -3.0360, 6}, {-3.0360, -1.6764, 6}, {-1.8330, -2.8794, 5},
                        {-Pi / 2, -1.8330, 2},  {-2.8794, -Pi, 2},     {-2.0, -2.001, 1}};
  for (const Part& part : parts) {
    SCOPED_TRACE(std::to_string(part.t0) + " to " + std::to_string(part.t1));
    std::vector<PointXY> at[2];
    for (const int n : {36, 2}) {
      SetCurveSteps(n);
      FitCurvePart(s, k, e, part.t0, part.t1, at[n == 2]);
    }
    ASSERT_EQ(at[0].size(), at[1].size());
    for (std::size_t i = 0; i < at[0].size(); ++i) {
      EXPECT_EQ(at[0][i].x, at[1][i].x);
      EXPECT_EQ(at[0][i].y, at[1][i].y);
    }
    const std::vector<PointXY>& fit = at[0];
    ASSERT_EQ(fit.size() % 2, 1u);
    const std::size_t arcs = (fit.size() + 1) / 2;
    EXPECT_LE(arcs, part.most);
    double farthest = 0;
    PointXY start = CurvePointAt(s, k, e, part.t0);
    for (std::size_t i = 0; i < fit.size(); i += 2) {
      const PointXY corner = fit[i];
      const PointXY end = i + 1 < fit.size() ? fit[i + 1] : CurvePointAt(s, k, e, part.t1);
      EXPECT_LT(offCurve(end), 1e-9);
      if (i + 2 < fit.size()) {  // the next arc leaves in the direction this one ends
        const PointXY next = fit[i + 2];
        const double ux = end.x - corner.x, uy = end.y - corner.y, vx = next.x - end.x, vy = next.y - end.y;
        EXPECT_NEAR((ux * vy - uy * vx) / (std::hypot(ux, uy) * std::hypot(vx, vy)), 0, 1e-9);
        EXPECT_GT(ux * vx + uy * vy, 0);
      }
      for (int j = 0; j <= 40; ++j) {
        double c = std::cos(-Pi / 2 - Pi / 2 * j / 40), sn = std::sin(-Pi / 2 - Pi / 2 * j / 40);
        EvaluateCurve(c, sn, start, corner, end);
        farthest = std::max(farthest, offCurve(PointXY{c, sn}));
      }
      start = end;
    }
    EXPECT_LE(farthest, CurvePartTolerance * 1.01);
  }
}

TEST_F(CurvesTest, TwoThreads) {
  SetCurveSteps(20);
  auto walk = [](PointXY s, PointXY k, PointXY e, double radius, PointXY centre, bool* ok) {
    *ok = CurveSteps() == 20;
    for (int round = 0; round < 300; ++round)
      for (int i = 0; i < 20; ++i) {
        PointXY p = CurveStepPoint(s, k, e, i);
        if (std::fabs(std::hypot(p.x - centre.x, p.y - centre.y) - radius) > 1e-9) *ok = false;
      }
  };
  bool ok1 = false, ok2 = false;
  std::thread a(walk, S, K, E, 1.0, PointXY{0, 0}, &ok1);
  std::thread b(walk, PointXY{5, 3}, PointXY{5, 5}, PointXY{3, 5}, 2.0, PointXY{3, 3}, &ok2);
  a.join();
  b.join();
  EXPECT_TRUE(ok1);
  EXPECT_TRUE(ok2);
  // A count changed on one thread reaches the tables of another.
  std::thread c([] { SetCurveSteps(5); });
  c.join();
  PointXY p = CurveStepPoint(S, K, E, 4);
  EXPECT_EQ(p.x, E.x);
  p = CurveStepPoint(S, K, E, 2);
  EXPECT_NEAR(p.x, R2, 1e-12);
}

}  // namespace
