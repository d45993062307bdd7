// Splitting pairs of segments and tracing the faces they bound.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/cutclass.h"
#include "geometry/cutsearch.h"
#include "geometry/cuttest.h"

namespace {

struct SplitCase {
  const char* name;
  PointXY s1a, s1b, s2a, s2b;
  std::uint8_t f1[2], f2[2];
  int kind;
  const char* pieces;  // the segments appended, in order
  int anyKind = -1;    // what SplitKind gives, when not kind (a crossing)
};

// Points of the x axis a..d, and two off it.
constexpr PointXY a{0, 0}, b{1, 0}, c{2, 0}, d{3, 0}, up{0, 1}, top{1, 1}, back{-1, 0};

const SplitCase kSplitCases[] = {
    {"1 coincide, bits on both sides go", a, c, a, c, {1, 0}, {2, 1}, 1, "0,0>2,0:2/0"},
    {"2 shared start, S2 end inside S1", a, c, a, b, {1, 0}, {2, 1}, 3, "0,0>1,0:3/1 1,0>2,0:1/0"},
    {"3 shared start, S1 end inside S2", a, b, a, c, {1, 0}, {2, 1}, 3, "0,0>1,0:3/1 1,0>2,0:2/1"},
    {"4 shared start only", a, b, a, up, {1, 0}, {2, 1}, 2, ""},
    {"5 shared end, S2 start inside S1", a, c, b, c, {1, 0}, {2, 1}, 3, "0,0>1,0:1/0 1,0>2,0:3/1"},
    {"6 shared end, S1 start inside S2", b, c, a, c, {1, 0}, {2, 1}, 3, "0,0>1,0:2/1 1,0>2,0:3/1"},
    {"7 shared end only", a, c, up, c, {1, 0}, {2, 1}, 2, ""},
    {"8 reversed, bits on both sides go", a, c, c, a, {1, 0}, {1, 2}, 1, "0,0>2,0:2/0"},
    {"9 reversed, Q start inside P", a, c, b, a, {1, 0}, {2, 0}, 3, "0,0>1,0:1/2 1,0>2,0:1/0"},
    {"9 in the second order", b, c, c, a, {1, 0}, {2, 0}, 3, "2,0>1,0:2/1 1,0>0,0:2/0"},
    {"10 reversed, P end inside Q", a, b, c, a, {1, 0}, {2, 0}, 3, "2,0>1,0:2/0 1,0>0,0:2/1"},
    {"11 end on start only", a, b, up, a, {1, 0}, {2, 0}, 2, ""},
    {"12 Q inside P, same way", a, d, b, c, {1, 0}, {2, 0}, 3, "0,0>1,0:1/0 1,0>2,0:3/0 2,0>3,0:1/0"},
    {"12 in the second order", b, c, a, d, {1, 0}, {2, 0}, 3, "0,0>1,0:2/0 1,0>2,0:3/0 2,0>3,0:2/0"},
    {"13 Q inside P, opposite", a, d, c, b, {1, 0}, {2, 0}, 3, "0,0>1,0:1/0 1,0>2,0:1/2 2,0>3,0:1/0"},
    {"14 overlap at P's start", a, c, b, back, {1, 0}, {2, 0}, 4, "1,0>2,0:1/0 0,0>1,0:1/2 0,0>-1,0:2/0"},
    {"15 overlap at P's end", a, c, b, d, {1, 0}, {2, 0}, 4, "0,0>1,0:1/0 1,0>2,0:3/0 2,0>3,0:2/0"},
    {"16 T-junction at Q's start", a, c, b, top, {1, 0}, {2, 0}, 6, "0,0>1,0:1/0 1,0>2,0:1/0 1,0>1,1:2/0"},
    {"16 in the second order", b, top, a, c, {1, 0}, {2, 0}, 6, "0,0>1,0:2/0 1,0>2,0:2/0 1,0>1,1:1/0"},
    {"17 overlap, opposite, at P's end", a, c, d, b, {1, 0}, {2, 0}, 4, "0,0>1,0:1/0 1,0>2,0:1/2 3,0>2,0:2/0"},
    {"18 T-junction at Q's end", a, c, top, b, {1, 0}, {2, 0}, 6, "1,1>1,0:2/0 1,0>2,0:1/0 0,0>1,0:1/0"},
    {"19 apart", a, b, up, top, {1, 0}, {2, 0}, 0, ""},
    {"19 crossing is not touching", a, c, PointXY{1, -1}, top, {1, 0}, {2, 0}, 0, "", 5},
};

TEST(CutSplitTouching, EveryCaseMakesItsPiecesAndKind) {
  for (const SplitCase& t : kSplitCases) {
    SCOPED_TRACE(t.name);
    CutClass engine;
    auto at = [&](PointXY p) { return engine.points.FindOrAdd(CutPoint{p.x, p.y, 0}); };
    CutSegment* s1 = engine.AddSegment(at(t.s1a), at(t.s1b), t.f1[0], t.f1[1]);
    CutSegment* s2 = engine.AddSegment(at(t.s2a), at(t.s2b), t.f2[0], t.f2[1]);
    EXPECT_EQ(engine.SplitKind(s1, s2), t.anyKind < 0 ? t.kind : t.anyKind);
    EXPECT_EQ(engine.SplitTouching(s1, s2), t.kind);
    engine.RemoveSegment(s1);
    engine.RemoveSegment(s2);
    EXPECT_EQ(SegmentsOf(engine), t.pieces);
  }
}

TEST(CutSplitAll, CrossingAndTJunction) {
  CutClass engine;
  auto at = [&](double x, double y) { return engine.points.FindOrAdd(CutPoint{x, y, 0}); };
  engine.AddSegment(at(0, 0), at(2, 2), 1, 0);
  engine.AddSegment(at(0, 2), at(2, 0), 2, 0);
  engine.AddSegment(at(3, 0), at(3, 2), 1, 0);
  engine.AddSegment(at(3, 1), at(4, 1), 2, 0);
  engine.SplitAll();
  EXPECT_EQ(SegmentsOf(engine),
            "0,0>1,1:1/0 1,1>2,2:1/0 0,2>1,1:2/0 1,1>2,0:2/0 3,0>3,1:1/0 3,1>3,2:1/0 3,1>4,1:2/0");
  // One crossing is reported; the T-junction is a touching.
  int crossings = 0;
  for (const IntersectionReport& r : engine.Context().reports) crossings += r.kind == CutCrossing;
  EXPECT_EQ(crossings, 1);
  EXPECT_TRUE(engine.Context().IsCrossingPoint(1, 1));
  EXPECT_FALSE(engine.Context().IsCrossingPoint(3, 1));
}

TEST(CutSplitAll, OppositeObliqueSegmentsSplitCrosswise) {
  CutClass engine;
  auto at = [&](double x, double y) { return engine.points.FindOrAdd(CutPoint{x, y, 0}); };
  engine.AddSegment(at(0, 0), at(3, 3), 1, 0);
  engine.AddSegment(at(2, 2), at(1, 1), 2, 0);
  engine.SplitAll();
  EXPECT_EQ(SegmentsOf(engine), "0,0>1,1:1/0 1,1>2,2:1/2 2,2>3,3:1/0");
}

TEST(CutSplitAll, DoubledLineKeepsNoBits) {
  CutClass engine;
  engine.A = std::make_unique<CutObject>();
  engine.A->points = {{0, 0, 0}, {2, 0, 0}, {5, 0, 0}, {2, 0, 0}, {0, 0, 0}};
  engine.BuildSegments();
  engine.SplitAll();
  EXPECT_EQ(SegmentsOf(engine), "0,0>2,0:0/0 2,0>5,0:0/0");
}

// A line out and back (an open cut line's loop) whose line passes 0.0075 from the origin: its
// line values are too small for the relative test of a point on it, yet the way back must be
// split where A's edge crosses it, as the way out was, so that the two merge and keep no bits.
TEST(CutSplitAll, LineNearTheOriginSplitsBothWays) {
  CutClass engine;
  auto at = [&](double x, double y) { return engine.points.FindOrAdd(CutPoint{x, y, 0}); };
  CutPoint* bend = at(-1.2728923232836931, 0.33790990961842615);
  CutPoint* end = at(8, -2.1178361951788469);
  engine.AddSegment(at(2.4516275039694579, -2.0952483146206586),
                    at(2.8269064089888589, 0.045771590475338755), 0, 1);
  engine.AddSegment(bend, end, 2, 0);
  engine.AddSegment(end, bend, 2, 0);
  engine.SplitAll();
  EXPECT_EQ(SegmentsOf(engine),
            "2.69397,-0.712637>2.82691,0.0457716:0/1 2.45163,-2.09525>2.69397,-0.712637:0/1 "
            "-1.27289,0.33791>2.69397,-0.712637:0/0 2.69397,-0.712637>8,-2.11784:0/0");
  EXPECT_EQ(engine.points.Count(), 5);
}

TEST(CutSplitAll, PointsWithinTheToleranceAreOne) {
  CutClass engine;
  engine.A = std::make_unique<CutObject>();
  // Counter-clockwise: the inside is on the second side.
  engine.A->points = {{1, 1, 0}, {1 + 1e-14, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 1, 0}};
  engine.BuildSegments();
  EXPECT_EQ(engine.points.Count(), 3);
  EXPECT_EQ(SegmentsOf(engine), "1,1>2,1:0/1 2,1>2,2:0/1 2,2>1,1:0/1");
}

// The hashed lookup against a scan for the first equal point: clusters of points a few
// tolerances apart at many magnitudes (the cells widen as larger points arrive), zero and
// values just off it, and coordinates that are not finite (equal to nothing).
TEST(CutPointListFind, GivesTheFirstEqualPointAsAScanDoes) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> step(-4, 4), pick(0, 9);
  const double bases[] = {0, 1e-14, 3e-13, 1, -2.5, 1e3, 7.77e6, -1e12, 1e300};
  CutPointList list;
  std::vector<CutPoint> probes;
  for (const double base : bases) {
    for (int k = 0; k < 200; ++k) {
      const double unit = (std::fabs(base) + 1) * 0.4e-13;
      const CutPoint p{base + step(rng) * unit, -base + step(rng) * unit, 0};
      probes.push_back(p);
      if (pick(rng) < 6) list.FindOrAdd(p);
    }
  }
  list.Append(std::nan(""), 1);
  list.Append(INFINITY, 1);
  probes.push_back(CutPoint{std::nan(""), 1, 0});
  probes.push_back(CutPoint{INFINITY, 1, 0});
  auto check = [&](const CutPointList& l) {
    for (const CutPoint& p : probes) {
      const CutPoint* scan = nullptr;
      for (int i = 0; i < l.Count() && !scan; ++i)
        if (CutPointsEqual(*l.At(i), p)) scan = l.At(i);
      ASSERT_EQ(l.Find(p), scan) << p.x << "," << p.y;
    }
  };
  check(list);
  // Moving keeps the points where they are and numbers them on.
  CutPointList other;
  CutPoint* kept = other.Append(5, 5);
  const CutPoint* moved = list.At(0);
  const int count = list.Count();
  other.MoveAllFrom(list);
  EXPECT_EQ(list.Count(), 0);
  ASSERT_EQ(other.Count(), count + 1);
  EXPECT_EQ(other.At(0), kept);
  EXPECT_EQ(other.At(1), moved);
  for (int i = 0; i < other.Count(); ++i) EXPECT_EQ(other.At(i)->order, i);
  check(other);
}

TEST(CutTrace, EqualAnglesKeepListOrder) {
  CutClass engine;
  auto at = [&](double x, double y) { return engine.points.FindOrAdd(CutPoint{x, y, 0}); };
  CutPoint* p = at(0, 0);
  CutSegment* far = engine.AddSegment(p, at(2, 2), 1, 0);
  CutSegment* right = engine.AddSegment(at(1, 0), p, 1, 0);
  CutSegment* near = engine.AddSegment(p, at(1, 1), 1, 0);
  CutSegment* left = engine.AddSegment(p, at(-1, 0), 1, 0);
  const std::vector<CutSegment*> want = {right, far, near, left};
  std::vector<CutSegment*> got;
  engine.SegmentsAtPoint(p, got);
  EXPECT_EQ(got, want);
  CutAround around;
  IndexedCutSearch().Around(engine, around);
  const auto listed = around.At(p->order);
  EXPECT_EQ(std::vector<CutSegment*>(listed.begin(), listed.end()), want);
}

std::vector<std::string> FacesOf(const CutClass& engine) {
  std::vector<std::string> faces;
  for (const auto& f : engine.faces) {
    std::string s = std::to_string(f->faceFlags) + ":";
    for (const CutPoint& p : f->points) s += " " + FloatToStrGeneral(p.x, 6) + "," + FloatToStrGeneral(p.y, 6);
    faces.push_back(s);
  }
  return faces;
}

void Trace(CutClass& engine) {
  engine.BuildSegments();
  engine.SplitAll();
  engine.JoinSegments();
  engine.TraceContours();
}

TEST(CutTrace, SquareGivesItsInsideAndItsOutside) {
  CutClass engine;
  engine.A = std::make_unique<CutObject>();
  // Clockwise with y up: the inside is on the first side.
  engine.A->points = {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}, {0, 0, 0}};
  Trace(engine);
  // Newest first: the first segment's second side (outside) was walked first.
  EXPECT_EQ(FacesOf(engine), (std::vector<std::string>{"1: 0,2 2,2 2,0 0,0 0,2",
                                                       "0: 0,0 2,0 2,2 0,2 0,0"}));
}

TEST(CutTrace, DanglingLineBecomesASpike) {
  CutClass engine;
  engine.A = std::make_unique<CutObject>();
  engine.A->points = {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}, {0, 0, 0}};
  engine.B = std::make_unique<CutObject>();
  engine.B->points = {{4, 4, 0}, {2, 2, 0}};
  Trace(engine);
  const auto faces = FacesOf(engine);
  ASSERT_EQ(faces.size(), 2u);
  // The line's bit (area 0: its second side) shows on the face it lies in.
  EXPECT_EQ(faces[0], "0: 0,0 4,0 4,4 0,4 0,0");
  EXPECT_EQ(faces[1], "3: 4,4 4,0 0,0 0,4 4,4 2,2 4,4");
}

TEST(CutTrace, ResolvingLoops) {
  struct LoopCase {
    const char* name;
    std::vector<CutPoint> outline;
    std::vector<std::string> loops;
  } cases[] = {
      {"simple outline: one loop around it",
       {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}, {0, 0, 0}},
       {"0: 2,0 2,2 0,2 0,0 2,0"}},
      // Its two lobes share the crossing, so they merge into the walk around both.
      {"figure eight: one loop around both lobes",
       {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 0}},
       {"0: 2,2 1,1 0,2 0,0 1,1 2,0 2,2"}},
      {"two squares joined by a line run twice: one loop with the bridge",
       {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {4, 1, 0},
        {4, 0, 0}, {3, 0, 0}, {0, 0, 0}},
       {"0: 4,0 4,1 3,1 3,0 1,0 1,1 0,1 0,0 1,0 3,0 4,0"}},
      {"open line: along it and back", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {"3: 0,0 1,0 1,1 1,0 0,0"}},
  };
  for (const LoopCase& t : cases) {
    SCOPED_TRACE(t.name);
    CutClass engine;
    CutObject outline;
    outline.points.assign(t.outline.begin(), t.outline.end());
    std::vector<std::unique_ptr<CutObject>> loops;
    engine.ResolveLoops(outline, loops);
    std::vector<std::string> got;
    for (const auto& l : loops) {
      std::string s = std::to_string(l->faceFlags) + ":";
      for (const CutPoint& p : l->points) s += " " + FloatToStrGeneral(p.x, 6) + "," + FloatToStrGeneral(p.y, 6);
      got.push_back(s);
    }
    EXPECT_EQ(got, t.loops);
  }
}

}  // namespace

namespace {

// Flattened outlines have short segments; a crossing 1e-4 away from a vertex of each is still a
// crossing.
TEST(CutSplitAll, CrossingCloseToVerticesOfBoth) {
  CutClass engine;
  auto at = [&](double x, double y) { return engine.points.FindOrAdd(CutPoint{x, y, 0}); };
  CutSegment* s1 = engine.AddSegment(at(-8.902922986372257, 4.5538952885111987),
                                     at(-8.9100652418836788, 4.5399049973954684), 0, 1);
  CutSegment* s2 = engine.AddSegment(at(-8.8749468541864509, 4.5397196971218783),
                                     at(-8.9100614017977904, 4.5399963905723348), 0, 2);
  EXPECT_EQ(engine.SplitKind(s1, s2), CutCrossing);
  engine.SplitAll();
  EXPECT_EQ(engine.segments.size(), 4u);
  EXPECT_TRUE(engine.Context().IsCrossingPoint(-8.9100187558356616, 4.5399960545333089));
}

}  // namespace
