// The indexed nearest searches (nearest, exact, within) against the literal scans, query by
// query, on coarse grids where equal distances are common, with queries on and between the grid
// points and far outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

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

// The ring self-touch test against every pair judged as the engine judges pairs (only pairs
// whose padded boxes meet can split or share a point), on rings of a coarse grid that double
// back, run along themselves, cross and touch themselves at vertices (the wrap pair too), on
// long stacked rungs whose boxes overlap in x, and on the same rings scaled far from the origin.
TEST(CutSearch, RingSelfTouchAsEveryPairJudgesIt) {
  auto allPairs = [](const CutObject& ring, const CutClass& engine) {
    if (!ring.Closed() || ring.points.size() < 4) return false;
    const std::size_t n = ring.points.size() - 1;
    auto* pts = const_cast<CutPoint*>(ring.points.data());
    auto segment = [&](std::size_t i) {
      CutSegment s;
      s.start = &pts[i];
      s.end = &pts[(i + 1) % n];
      return s;
    };
    auto box = [&](std::size_t i) {
      CutBox b{pts[i].x, pts[i].y, pts[i].x, pts[i].y};
      b.Add(pts[(i + 1) % n].x, pts[(i + 1) % n].y);
      b.Pad();
      return b;
    };
    for (std::size_t i = 0; i < n; ++i)
      if (CutPointsEqual(pts[i], pts[(i + 1) % n])) return false;
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < i; ++j) {
        if (!box(i).Meets(box(j))) continue;
        CutSegment si = segment(i), sj = segment(j);
        for (const CutPoint* p : {sj.start, sj.end})
          for (const CutPoint* q : {si.start, si.end})
            if (p != q && CutPointsEqual(*p, *q)) return false;
        for (const auto& [s1, s2] : {std::pair{&sj, &si}, std::pair{&si, &sj}}) {
          const int k = engine.SplitKind(s1, s2);
          if (k != 0 && k != CutSharedEnd) return false;
        }
      }
    return true;
  };
  std::mt19937 rng(4242);
  std::uniform_int_distribution<int> count(3, 40), coord(0, 8), step(-1, 1), kind(0, 3);
  CutClass engine(1);
  int simple = 0, touching = 0;
  for (int n = 0; n < 600; ++n) {
    std::vector<PointXY> p;
    const int k = kind(rng), m = count(rng);
    if (k == 0) {  // a walk of unit steps
      PointXY at{double(coord(rng)), double(coord(rng))};
      for (int i = 0; i < m; ++i) {
        p.push_back(at);
        at.x += step(rng);
        at.y += step(rng);
      }
    } else if (k == 1) {  // a star of points anywhere round a point: mostly simple
      std::uniform_real_distribution<double> any(0, 8);
      const double cx = 4 + any(rng) / 8, cy = 4 + any(rng) / 8;
      for (int i = 0; i < m; ++i) p.push_back(PointXY{any(rng), any(rng)});
      std::sort(p.begin(), p.end(), [&](const PointXY& a, const PointXY& b) {
        return std::atan2(a.y - cy, a.x - cx) < std::atan2(b.y - cy, b.x - cx);
      });
    } else if (k == 2) {  // rungs: long segments one above the other, joined at alternate ends
      for (int i = 0; i < m; ++i) {
        p.push_back(PointXY{i % 2 == 0 ? 0.0 : 20.0, i * 0.5});
        p.push_back(PointXY{i % 2 == 0 ? 20.0 : 0.0, i * 0.5});
      }
      // Over the top and back down on the left, or down through the rungs onto the first.
      const double x = std::uniform_int_distribution<int>(0, 2)(rng) == 0 ? 10 : -1;
      p.push_back(PointXY{p.back().x, m * 0.5});
      p.push_back(PointXY{x, m * 0.5});
      p.push_back(PointXY{x, 0});
    } else {  // points anywhere on the grid
      for (int i = 0; i < m; ++i) p.push_back(PointXY{double(coord(rng)), double(coord(rng))});
    }
    for (const double scale : {1.0, 1e6}) {
      CutObject ring;
      for (const PointXY& q : p) ring.points.push_back(CutPoint{q.x * scale + scale, q.y * scale, 0});
      ring.points.push_back(ring.points.front());
      const bool expected = allPairs(ring, engine);
      ASSERT_EQ(IndexedCutSearch().SimpleRing(ring, engine), expected) << "case " << n << " scale " << scale;
      (expected ? simple : touching) += 1;
    }
  }
  EXPECT_GT(simple, 300);
  EXPECT_GT(touching, 300);
}

}  // namespace
