// The indexed engine against the literal searches on seeded random outlines of a coarse grid,
// where overlaps, T-junctions and shared vertices are common.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "foundation/curves.h"
#include "geometry/cutorjoin.h"
#include "geometry/cuttest.h"
#include "model/arrow.h"
#include "model/drawing.h"
#include "model/object.h"

namespace {

struct Outcome {
  std::string error;
  std::vector<std::string> objects;
  std::vector<std::string> arrows;
  std::string report;
};

// A grading arrow: point number in its operand and its offset in the first two layers.
struct ArrowAt {
  int point;
  double x0, y0, x1, y1;
};

struct Case {
  std::vector<PointXY> a, b;
  bool closedA = true, closedB = true, cut = true;
  std::vector<ArrowAt> arrowsA, arrowsB;
};

// One outline of n segments on the grid: star-shaped around a grid point, a walk of unit steps
// (which doubles back and runs along itself), or, small, points anywhere.
std::vector<PointXY> RandomOutline(std::mt19937& rng, int n, bool closed, double shift) {
  std::uniform_int_distribution<int> coord(0, 6), kind(0, 9), step(-1, 1);
  std::vector<PointXY> p;
  const int count = n + (closed ? 0 : 1);
  const int k = kind(rng);
  if (k < 5) {
    const double cx = coord(rng) * 0.5 + 1.5, cy = coord(rng) * 0.5 + 1.5;
    for (int i = 0; i < count; ++i) p.push_back(PointXY{double(coord(rng)), double(coord(rng))});
    std::stable_sort(p.begin(), p.end(), [&](const PointXY& a, const PointXY& b) {
      return std::atan2(a.y - cy, a.x - cx) < std::atan2(b.y - cy, b.x - cx);
    });
  } else if (k < 8) {
    PointXY at{double(coord(rng)), double(coord(rng))};
    for (int i = 0; i < count; ++i) {
      p.push_back(at);
      at.x = std::clamp(at.x + step(rng), 0.0, 6.0);
      at.y = std::clamp(at.y + step(rng), 0.0, 6.0);
    }
  } else {
    for (int i = 0; i < std::min(count, 12); ++i) p.push_back(PointXY{double(coord(rng)), double(coord(rng))});
  }
  for (PointXY& q : p) q.x += shift;
  return p;
}

Case RandomCase(std::mt19937& rng) {
  std::uniform_int_distribution<int> coin(0, 3), total(4, 60);
  Case c;
  const int segments = total(rng);
  const int na = std::uniform_int_distribution<int>(2, segments - 2)(rng);
  c.closedA = coin(rng) != 0;
  c.closedB = coin(rng) != 0;
  c.cut = coin(rng) < 2;
  c.a = RandomOutline(rng, na, c.closedA, 0);
  c.b = RandomOutline(rng, segments - na, c.closedB, coin(rng) == 0 ? 0.5 : 0);
  return c;
}

// Arrows on about a third of the operands' points in half of the cases, drawn from their own
// generator so that the outlines stay those of the seed.
void AddRandomArrows(std::mt19937& rng, Case& c) {
  std::uniform_int_distribution<int> coin(0, 1), third(0, 2), offset(-2, 2);
  if (coin(rng) == 0) return;
  for (auto [points, arrows] : {std::pair{&c.a, &c.arrowsA}, std::pair{&c.b, &c.arrowsB}}) {
    for (int i = 0; i < static_cast<int>(points->size()); ++i)
      if (third(rng) == 0)
        arrows->push_back(ArrowAt{i, 0.25 * offset(rng), 0.25 * offset(rng), 0.25 * offset(rng),
                                  0.25 * offset(rng)});
  }
}

void PutArrows(ObjectClass& o, const std::vector<ArrowAt>& arrows) {
  for (const ArrowAt& w : arrows) {
    PointClass* p = o.PointAt(w.point);
    if (!p) continue;
    ArrowPointClass* arrow = p->NewArrow("g", w.x0, w.y0);
    arrow->SetX(w.x1, 1);
    arrow->SetY(w.y1, 1);
  }
}

// Every arrow of the object as "point:x0,y0/x1,y1".
std::string ArrowsOf(const ObjectClass& o) {
  std::string s;
  int k = 0;
  for (const PointClass* p = o.firstPoint; p; p = p->next, ++k) {
    if (!p->HasArrow()) continue;
    const ArrowPointClass& w = *p->Arrow();
    s += std::to_string(k) + ":" + FloatToStrGeneral(w.GetX(0), 15) + "," +
         FloatToStrGeneral(w.GetY(0), 15) + "/" + FloatToStrGeneral(w.GetX(1), 15) + "," +
         FloatToStrGeneral(w.GetY(1), 15) + " ";
  }
  return s;
}

Outcome RunCase(const Case& c, const CutSearch* search) {
  DrawingData drawing;
  DrawingData* before = SetCurrentDrawing(&drawing);
  Outcome out;
  {
    TestCutLog log;
    ObjectClass* a = AddPolygon(drawing, c.a, c.closedA);
    ObjectClass* b = AddPolygon(drawing, c.b, c.closedB);
    PutArrows(*a, c.arrowsA);
    PutArrows(*b, c.arrowsB);
    try {
      CutOrJoinObjects(a, b, c.cut, nullptr, {}, search);
    } catch (const CutLinkError& e) {
      out.error = e.what();
    }
    for (ObjectClass* o = drawing.firstObject; o; o = o->next) {
      out.objects.push_back(Describe(*o));
      out.arrows.push_back(ArrowsOf(*o));
    }
    out.report = log.ReportText();
  }
  SetCurrentDrawing(before);
  return out;
}

// Four seeds of 500 cases each, so that the runs spread over the test workers.
class CutDifferential : public ::testing::TestWithParam<unsigned> {};

TEST_P(CutDifferential, IndexedEngineGivesTheLiteralResults) {
  const int saved = CurveSteps();
  SetCurveSteps(DefaultCurveSteps);
  const LiteralCutSearch literal;
  std::mt19937 rng(GetParam()), arrowRng(GetParam() + 1000);
  int pieces = 0, errors = 0, arrows = 0;
  for (int n = 0; n < 500; ++n) {
    Case c = RandomCase(rng);
    AddRandomArrows(arrowRng, c);
    const Outcome indexed = RunCase(c, nullptr);
    const Outcome reference = RunCase(c, &literal);
    ASSERT_EQ(indexed.error, reference.error) << "case " << n;
    ASSERT_EQ(indexed.objects, reference.objects) << "case " << n;
    ASSERT_EQ(indexed.arrows, reference.arrows) << "case " << n;
    ASSERT_EQ(indexed.report, reference.report) << "case " << n;
    pieces += static_cast<int>(indexed.objects.size());
    errors += indexed.error.empty() ? 0 : 1;
    for (const std::string& w : indexed.arrows) arrows += w.empty() ? 0 : 1;
  }
  // The inputs must exercise the engine, not fail or vanish.
  EXPECT_GT(pieces, 1000);
  EXPECT_LT(errors, 5);
  EXPECT_GT(arrows, 500);
  SetCurveSteps(saved);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CutDifferential, ::testing::Values(36u, 37u, 38u, 39u));

// A star-shaped outline of n points at sorted random angles, clockwise or not, starting at any
// of its points; some runs of three points lie on one line.
std::vector<PointXY> StarOutline(std::mt19937& rng, int n, double cx, double cy) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> angles;
  for (int i = 0; i < n; ++i) angles.push_back(unit(rng) * 2 * Pi);
  std::sort(angles.begin(), angles.end());
  std::vector<PointXY> p;
  for (const double t : angles) {
    const double r = 2 + 3 * unit(rng);
    p.push_back(PointXY{cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  for (std::size_t i = 1; i + 1 < p.size(); i += 7) {  // the middle of its neighbours
    p[i].x = (p[i - 1].x + p[i + 1].x) / 2;
    p[i].y = (p[i - 1].y + p[i + 1].y) / 2;
  }
  if (unit(rng) < 0.5) std::reverse(p.begin(), p.end());
  std::rotate(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(unit(rng) * n), p.end());
  return p;
}

// Outlines that touch themselves nowhere skip the loop resolution's split and trace; the loop
// must be the one the split and trace give.
TEST(CutDifferentialSimple, SimpleOutlinesResolveAsTheLiteralEngineDoes) {
  const LiteralCutSearch literal;
  std::mt19937 rng(41);
  int simple = 0;
  for (int n = 0; n < 400; ++n) {
    const int count = 3 + n % 60;
    CutObject outline;
    for (const PointXY& q : StarOutline(rng, count, 0, 0)) outline.points.push_back(CutPoint{q.x, q.y, 0});
    // Some touch themselves: a later point on an earlier one, or a point again within the
    // engine's tolerance.
    const std::size_t k = outline.points.size() / 2;
    if (n % 8 == 6 && k >= 2) outline.points[k] = outline.points[0];
    if (n % 8 == 7) outline.points.insert(outline.points.begin() + static_cast<std::ptrdiff_t>(k),
                                          CutPoint{outline.points[k].x * (1 + 1e-14), outline.points[k].y, 0});
    outline.points.push_back(outline.points.front());
    std::vector<std::unique_ptr<CutObject>> fast, reference;
    CutClass indexedEngine(1), literalEngine(1, &literal);
    indexedEngine.ResolveLoops(outline, fast);
    literalEngine.ResolveLoops(outline, reference);
    ASSERT_EQ(fast.size(), reference.size()) << "case " << n;
    for (std::size_t i = 0; i < fast.size(); ++i) {
      ASSERT_EQ(fast[i]->faceFlags, reference[i]->faceFlags) << "case " << n;
      ASSERT_EQ(fast[i]->points.size(), reference[i]->points.size()) << "case " << n;
      for (std::size_t k = 0; k < fast[i]->points.size(); ++k) {
        ASSERT_EQ(fast[i]->points[k].x, reference[i]->points[k].x) << "case " << n << " point " << k;
        ASSERT_EQ(fast[i]->points[k].y, reference[i]->points[k].y) << "case " << n << " point " << k;
      }
    }
    simple += IndexedCutSearch().SimpleRing(outline, indexedEngine) ? 1 : 0;
  }
  // Most star shapes are simple, so the shortcut is what is being compared.
  EXPECT_GT(simple, 250);
  EXPECT_LT(simple, 360);
}

// Whole cuts and joins of such outlines, crossing each other, against the literal engine.
TEST(CutDifferentialSimple, CutsAndJoinsOfSimpleOutlinesAreTheLiteralOnes) {
  const int saved = CurveSteps();
  SetCurveSteps(DefaultCurveSteps);
  const LiteralCutSearch literal;
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> shift(-3, 3);
  for (int n = 0; n < 150; ++n) {
    Case c;
    c.a = StarOutline(rng, 3 + n % 40, 0, 0);
    c.b = StarOutline(rng, 3 + (n * 7) % 40, shift(rng), shift(rng));
    c.cut = n % 2 == 0;
    const Outcome indexed = RunCase(c, nullptr);
    const Outcome reference = RunCase(c, &literal);
    ASSERT_EQ(indexed.error, reference.error) << "case " << n;
    ASSERT_EQ(indexed.objects, reference.objects) << "case " << n;
    ASSERT_EQ(indexed.report, reference.report) << "case " << n;
  }
  SetCurveSteps(saved);
}

// Long outlines crossing each other many times: a circle and wavy circles, so that the split
// pairs segments far apart in the lists, and pieces with segments and with other pieces.
TEST(CutDifferentialSimple, LongOutlinesCrossingManyTimesAreTheLiteralOnes) {
  const LiteralCutSearch literal;
  auto outline = [](int n, int waves, double phase, double dx) {
    std::vector<PointXY> p;
    for (int i = 0; i < n; ++i) {
      const double t = 2 * Pi * (i + phase) / n;
      const double r = 10 + (waves ? 0.5 * std::sin(waves * t) : 0);
      p.push_back(PointXY{r * std::cos(t) + dx, r * std::sin(t)});
    }
    return p;
  };
  const struct {
    int na, nb, waves;
    double phase, dx;
  } cases[] = {{400, 400, 4, 0.37, 0.013}, {333, 250, 9, 0.5, 0}, {64, 600, 12, 0.1, 0.2}, {17, 9, 1, 0.25, 3}};
  for (const auto& k : cases)
    for (const bool cut : {false, true}) {
      Case c;
      c.a = outline(k.na, 0, 0, 0);
      c.b = outline(k.nb, k.waves, k.phase, k.dx);
      c.cut = cut;
      const Outcome indexed = RunCase(c, nullptr);
      const Outcome reference = RunCase(c, &literal);
      ASSERT_EQ(indexed.error, reference.error) << k.na << " " << k.nb << " " << cut;
      ASSERT_EQ(indexed.objects, reference.objects) << k.na << " " << k.nb << " " << cut;
      ASSERT_EQ(indexed.report, reference.report) << k.na << " " << k.nb << " " << cut;
      EXPECT_GT(indexed.objects.size(), 0u);
    }
}

}  // namespace
