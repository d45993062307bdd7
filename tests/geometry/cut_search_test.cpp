// The indexed nearest searches (nearest, exact, within) against the literal scans, query by
// query, on coarse grids where equal distances are common, with queries on and between the grid
// points and far outside.
#include <gtest/gtest.h>

#include <random>

#include "foundation/curves.h"
#include "geometry/cutsearch.h"
#include "geometry/cuttest.h"
#include "model/currentdrawing.h"
#include "model/object.h"

namespace {

// Grid points, half-grid points, points anywhere near the grid and points far from it.
PointXY RandomQuery(std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, 9), coord(-2, 14);
  std::uniform_real_distribution<double> any(-2, 8), far(-1e4, 1e4);
  const int k = kind(rng);
  if (k < 4) return PointXY{0.5 * coord(rng), 0.5 * coord(rng)};
  if (k < 8) return PointXY{any(rng), any(rng)};
  if (k < 9) return PointXY{far(rng), any(rng)};
  return PointXY{far(rng), far(rng)};
}

TEST(CutSearch, NearestPointsAsTheScanFindsThem) {
  const LiteralCutSearch literal;
  std::mt19937 rng(361);
  std::uniform_int_distribution<int> count(0, 80), coord(0, 12);
  std::uniform_real_distribution<double> radius(0, 2);
  std::vector<int> indexed, scanned;
  for (int n = 0; n < 300; ++n) {
    std::vector<PointXY> points(static_cast<std::size_t>(count(rng)));
    // Half the sets on the grid (many equal points and distances), half on a finer one.
    const double unit = n % 2 ? 0.5 : 0.01;
    for (PointXY& p : points) p = PointXY{unit * coord(rng), unit * coord(rng)};
    const auto fast = IndexedCutSearch().MakeNearest(points);
    const auto slow = literal.MakeNearest(points);
    for (int q = 0; q < 50; ++q) {
      const PointXY at = RandomQuery(rng);
      double df = -1, ds = -1;
      ASSERT_EQ(fast->Nearest(at.x, at.y, df), slow->Nearest(at.x, at.y, ds)) << n << " " << q;
      ASSERT_EQ(df, ds);
      ASSERT_EQ(fast->Exact(at.x, at.y), slow->Exact(at.x, at.y)) << n << " " << q;
      if (!points.empty()) {
        // On a point of the set (-0 for 0, which equals it).
        const PointXY& p = points[static_cast<std::size_t>(q) % points.size()];
        const double x = p.x == 0 ? -0.0 : p.x;
        ASSERT_EQ(fast->Exact(x, p.y), slow->Exact(x, p.y)) << n << " " << q;
      }
      const double r = q % 3 ? ds : radius(rng);
      fast->Within(at.x, at.y, r, indexed);
      slow->Within(at.x, at.y, r, scanned);
      ASSERT_EQ(indexed, scanned) << n << " " << q;
    }
  }
}

class CutSegmentSearch : public CurrentDrawingTest {};

TEST_F(CutSegmentSearch, NearestPointOnObjectAsTheScanFindsIt) {
  const int steps = CurveSteps();
  SetCurveSteps(DefaultCurveSteps);
  const LiteralCutSearch literal;
  std::mt19937 rng(362);
  std::uniform_int_distribution<int> count(1, 60), coord(0, 12), kind(0, 9), coin(0, 1);
  int arcs = 0;
  for (int n = 0; n < 300; ++n) {
    // Lines, arcs (an X point, its corner, the next point) and, on open outlines, the open end.
    ObjectClass* o = drawing.NewObject(ObjectPoly);
    const double unit = n % 2 ? 1 : 0.02;
    const int points = count(rng);
    for (int i = 0; i < points; ++i) {
      const bool arc = i + 2 < points && kind(rng) == 0;
      o->AddPoint(unit * coord(rng), unit * coord(rng), arc ? PointXarc : PointLine);
      if (arc) {
        o->AddPoint(unit * coord(rng), unit * coord(rng), PointCorner);
        ++i;
        ++arcs;
      }
    }
    if (coin(rng) && o->lastPoint->kind == PointLine) o->lastPoint->kind = PointOpen;
    const auto fast = IndexedCutSearch().MakeSegmentNearest(*o);
    const auto slow = literal.MakeSegmentNearest(*o);
    for (int q = 0; q < 50; ++q) {
      const PointXY at = RandomQuery(rng);
      const PointClass P(at.x, at.y);
      double xf = -1, yf = -1, xs = -1, ys = -1;
      PointClass* sf = nullptr;
      PointClass* ss = nullptr;
      const double df = fast->Nearest(P, xf, yf, sf);
      const double ds = slow->Nearest(P, xs, ys, ss);
      ASSERT_EQ(df, ds) << n << " " << q;
      ASSERT_EQ(sf, ss) << n << " " << q;
      ASSERT_EQ(xf, xs);
      ASSERT_EQ(yf, ys);
    }
  }
  EXPECT_GT(arcs, 100);
  SetCurveSteps(steps);
}

}  // namespace
