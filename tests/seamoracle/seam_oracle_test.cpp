// Closed seam allowances at one distance, built through the first stretch and "Done/Closed",
// against an independent polygon offsetter (mitred joins, miter limit 10) on seeded random
// convex and star-shaped outlines.
#include <gtest/gtest.h>

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "foundation/mathcommon.h"
#include "geometry/drafting_testing.h"
#include "geometry/seamwalk.h"
#include "model/object.h"

namespace {

constexpr double Scale = 1e9;
constexpr double Allowance = 0.5;

struct XY {
  double x, y;
};

// Interior angle at b (degrees) of a counter-clockwise outline a, b, c.
double InteriorAngle(const XY& a, const XY& b, const XY& c) {
  const double in = std::atan2(b.y - a.y, b.x - a.x);
  const double out = std::atan2(c.y - b.y, c.x - b.x);
  double turn = (out - in) * 180 / Pi;  // left turn positive
  while (turn <= -180) turn += 360;
  while (turn > 180) turn -= 360;
  return 180 - turn;
}

double SegmentDistance(const XY& p, const XY& a, const XY& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  t = std::fmax(0, std::fmin(1, t));
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Corners away from straight and from folded back, edges over ten allowances, and edges that
// do not meet at a corner kept apart: the offset then has no loops to trim.
bool WellShaped(const std::vector<XY>& v, double minAngle, double maxReflex) {
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) {
    const XY& a = v[(i + n - 1) % n];
    const XY& b = v[i];
    const XY& c = v[(i + 1) % n];
    const double angle = InteriorAngle(a, b, c);
    if (angle < minAngle || angle > maxReflex || std::fabs(angle - 180) < 15) return false;
    if (std::hypot(c.x - b.x, c.y - b.y) <= 10 * Allowance) return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      if (j == i || j == (i + 1) % n || (j + 1) % n == i) continue;
      const XY& a = v[i];
      const XY& b = v[(i + 1) % n];
      if (SegmentDistance(v[j], a, b) < 4 * Allowance) return false;
    }
  }
  return true;
}

std::vector<XY> RandomPolygon(std::mt19937& rng, bool convex) {
  std::uniform_int_distribution<int> count(3, convex ? 10 : 14);
  std::uniform_real_distribution<double> unit(0, 1);
  for (;;) {
    const int n = count(rng);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) angles.push_back(unit(rng) * 2 * Pi);
    std::sort(angles.begin(), angles.end());
    const double cx = unit(rng) * 40 - 20, cy = unit(rng) * 40 - 20;
    const double radius = 10 + unit(rng) * 40;
    std::vector<XY> v;
    for (double a : angles) {
      const double r = convex ? radius : radius * (0.4 + 0.6 * unit(rng));
      v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    if (WellShaped(v, 15, convex ? 180 : 300)) return v;
  }
}

class SeamOracleTest : public DraftingTest {
 protected:
  // The closed allowance of the outline; its points are the images of v[1], v[2], ... v[0].
  std::vector<XY> Walker(const std::vector<XY>& v) {
    drawing.DeleteAllObjects();
    ObjectClass* source = drawing.NewObject(ObjectPoly);
    for (const XY& p : v) source->AddPoint(p.x, p.y, PointLine);
    PickFirst(v[0].x, v[0].y, v[1].x, v[1].y, {1});
    services.answers = {{Allowance, 2}};
    dialog.entries = {{true, {Allowance}}};
    bool error = false;
    BeginSeamAllowance(state, error);
    std::vector<XY> out;
    if (error || !command.result) return out;
    for (const PointClass* p = command.result->firstPoint; p; p = p->next) {
      EXPECT_EQ(p->kind, PointLine);
      out.push_back({p->x, p->y});
    }
    return out;
  }
};

std::vector<XY> Oracle(const std::vector<XY>& v) {
  ClipperLib::Path path;
  for (const XY& p : v) {
    path.push_back(ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(std::llround(p.x * Scale)),
                                        static_cast<ClipperLib::cInt>(std::llround(p.y * Scale))));
  }
  ClipperLib::ClipperOffset offset(10.0);
  offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  ClipperLib::Paths result;
  offset.Execute(result, Allowance * Scale);
  std::vector<XY> out;
  if (result.size() != 1) return out;
  for (const ClipperLib::IntPoint& p : result[0])
    out.push_back({static_cast<double>(p.X) / Scale, static_cast<double>(p.Y) / Scale});
  return out;
}

void Compare(const std::vector<XY>& source, const std::vector<XY>& walked,
             const std::vector<XY>& oracle, const std::string& label) {
  ASSERT_EQ(walked.size(), source.size()) << label;
  ASSERT_EQ(oracle.size(), source.size()) << label;
  for (const XY& w : walked) {
    double best = 1e300;
    for (const XY& o : oracle) best = std::fmin(best, std::hypot(w.x - o.x, w.y - o.y));
    EXPECT_LT(best, 1e-8) << label << " at " << w.x << "," << w.y;
  }
  // Offset edge k joins the images of source points k + 1 and k + 2: parallel to that source
  // edge at the allowance.
  const std::size_t n = source.size();
  for (std::size_t k = 0; k < n; ++k) {
    const XY& a = source[(k + 1) % n];
    const XY& b = source[(k + 2) % n];
    for (const XY& q : {walked[k], walked[(k + 1) % n]}) {
      EXPECT_NEAR(LineDistance(q.x, q.y, a.x, a.y, b.x, b.y), Allowance, 1e-9) << label;
    }
  }
}

TEST_F(SeamOracleTest, ClosedAllowancesMatchMitredOffsets) {
  std::mt19937 rng(20261214);
  for (const bool convex : {true, false}) {
    for (int i = 0; i < 150; ++i) {
      const std::vector<XY> v = RandomPolygon(rng, convex);
      const std::string label = std::string(convex ? "convex " : "star ") + std::to_string(i);
      const std::vector<XY> oracle = Oracle(v);
      Compare(v, Walker(v), oracle, label + " ccw");
      // The same outline listed clockwise.
      std::vector<XY> reversed(v.rbegin(), v.rend());
      Compare(reversed, Walker(reversed), oracle, label + " cw");
    }
  }
}

}  // namespace
