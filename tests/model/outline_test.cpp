// Outline geometry: area, containment, crossings, nearest points, lengths and distances along
// the outline, flattening, shifting and notch directions.
#include "model/outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/curves.h"
#include "model/insertdata.h"
#include "model/object.h"
#include "modeltest.h"

namespace {

// The step count behind CurveSteps() outlives a single test, so the fixture saves it and puts it
// back. Tests that need other chords, such as 37 or 12 steps, can set them without disturbing
// later ones.
class Outline : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = CurveSteps();
    // n steps are n points on an arc with both ends included, hence n - 1 chords: 36 steps give 35
    // chords per quarter.
    SetCurveSteps(36);
  }
  void TearDown() override { SetCurveSteps(saved); }
  int saved = 0;
};

// The unit circle as four arcs running counter-clockwise, closed by the last arc.
std::unique_ptr<ObjectClass> Circle() {
  // Even indices start arcs and odd ones are their corners. The last arc has no end point of its
  // own: it runs from (0, -1) back to the first point (1, 0).
  return MakeOutline({{1, 0, PointXarc}, {1, 1, PointCorner}, {0, 1, PointXarc}, {-1, 1, PointCorner},
                      {-1, 0, PointXarc}, {-1, -1, PointCorner}, {0, -1, PointXarc}, {1, -1, PointCorner}});
}

// Spells the outline as one letter per point, so a whole sequence of kinds compares as a string. A
// kind of 0 would put a NUL into the string, so it is written as N.
std::string Kinds(const ObjectClass& o) {
  std::string s;
  for (const PointClass* p = o.firstPoint; p; p = p->next) s += p->kind ? static_cast<char>(p->kind) : 'N';
  return s;
}

// Clockwise outlines have positive area, counter-clockwise ones negative. Each side adds (x2 - x1)
// * (y1 + y2) / 2, so the closed triangle gives 1.5 + 1.5 - 2 = 1.
TEST_F(Outline, AreaSigns) {
  const int L = PointLine, O = PointOpen;
  struct Case {
    const char* name;
    std::unique_ptr<ObjectClass> object;
    double area;
    double tolerance;
  } cases[] = {
      {"unit square clockwise", MakeOutline({{0, 0, L}, {0, 1, L}, {1, 1, L}, {1, 0, L}}), 1, 0},
      {"unit square counter-clockwise", MakeOutline({{1, 0, L}, {1, 1, L}, {0, 1, L}, {0, 0, L}}), -1, 0},
      {"closed triangle", MakeOutline({{0, 1, L}, {1, 2, L}, {2, 1, L}}), 1, 0},
      // The gap after an open point adds nothing: 1.5 + 1.5 without the closing -2.
      {"open triangle", MakeOutline({{0, 1, L}, {1, 2, L}, {2, 1, O}}), 3, 0},
      {"no points", MakeOutline({}), 0, 0},
      // 140 chords inscribed in the unit circle, counter-clockwise.
      {"circle of arcs", Circle(), -M_PI, 2e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The polygon rows are exact and have tolerance 0. The circle needs slack because 140 equal
    // chords enclose about 0.00105 less than pi.
    EXPECT_NEAR(c.object->Area(), c.area, c.tolerance);
  }
}

// The test ray runs up and to the left, and a vertex on it must count once when the outline passes
// from one side to the other there. For (2.5, 0.5) in the C the ray meets (2, 1), (1, 2) and (0,
// 3): three crossings, odd, so inside. Counting both sides at each vertex would give five here,
// but two instead of one for the square's centre, which would then read as outside.
TEST_F(Outline, ContainsPointCountsEachCrossingOnce) {
  const int L = PointLine;
  auto square = MakeOutline({{0, 0, L}, {0, 2, L}, {2, 2, L}, {2, 0, L}});
  auto squareReversed = MakeOutline({{2, 0, L}, {2, 2, L}, {0, 2, L}, {0, 0, L}});
  // The ray of (1, 3) runs to (-1, 5) through the vertex (0, 4).
  auto triangle = MakeOutline({{0, 0, L}, {0, 4, L}, {6, 0, L}});
  // A "C" open to the right; rays of (1.5, 1.5) and (2.5, 0.5) pass the vertices (1, 2) and (0, 3).
  auto concave = MakeOutline({{0, 0, L}, {0, 3, L}, {3, 3, L}, {3, 2, L}, {1, 2, L}, {1, 1, L}, {3, 1, L}, {3, 0, L}});
  auto circle = Circle();
  struct Case {
    const char* name;
    const ObjectClass* object;
    double x, y;
    bool inside;
  } cases[] = {
      {"square centre (ray through a corner)", square.get(), 1, 1, true},
      {"reversed square centre", squareReversed.get(), 1, 1, true},
      {"square off-centre", square.get(), 0.5, 1.7, true},
      {"right of square", square.get(), 3, 1, false},
      {"left of square", square.get(), -0.5, 1, false},
      {"above square", square.get(), 1, 2.5, false},
      {"below square on the corner diagonal", square.get(), 3, -1, false},
      {"triangle, ray through the apex", triangle.get(), 1, 3, true},
      {"triangle inside", triangle.get(), 2, 1, true},
      {"beyond the hypotenuse", triangle.get(), 5, 2, false},
      {"in the notch, ray through two vertices", concave.get(), 1.5, 1.5, false},
      {"lower arm, ray through two vertices", concave.get(), 2.5, 0.5, true},
      {"upper arm", concave.get(), 2, 2.5, true},
      {"spine", concave.get(), 0.5, 1.5, true},
      {"right of the notch", concave.get(), 3.5, 1.5, false},
      {"circle centre", circle.get(), 0, 0, true},
      {"inside the circle near its edge", circle.get(), 0.6, 0.6, true},
      {"outside the circle inside its box", circle.get(), 0.9, 0.9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.object->ContainsPoint(c.x, c.y), c.inside);
  }
  // Without points there is nothing to cross, so not even the origin is inside.
  EXPECT_FALSE(MakeOutline({})->ContainsPoint(0, 0));
}

TEST_F(Outline, CrossingCountsAndSegmentIntersections) {
  const int L = PointLine, O = PointOpen;
  auto square = MakeOutline({{0, 0, L}, {0, 2, L}, {2, 2, L}, {2, 0, L}});
  // A ray through the vertex (0, 2) crosses both segments that meet there.
  EXPECT_EQ(CountCrossings(*square, 1, 1, -1, 3), 2);
  // Straight up from (1, 1) only the top side is in the way. The next line passes right through,
  // meeting the left and the right side.
  EXPECT_EQ(CountCrossings(*square, 1, 1, 1, 5), 1);
  EXPECT_EQ(CountCrossings(*square, -1, 1, 3, 1), 2);
  // The gap of an open outline is no segment.
  auto open = MakeOutline({{0, 0, L}, {0, 2, L}, {2, 2, L}, {2, 0, O}});
  // The ray goes down through the place where the bottom side would be. Since (2, 0) is an open
  // point, no side closes the outline and the count stays 0.
  EXPECT_EQ(CountCrossings(*open, 1, 1, 1, -5), 0);

  auto line = MakeOutline({{-1, 1, L}, {3, 1, O}});
  PointClass o1, o2, o3, o4;
  // Each segment is named by its outline and its starting point; the return value says how many of
  // the output points hold a crossing. Here the left side x = 0 meets y = 1 in (0, 1).
  ASSERT_EQ(IntersectSegments(*square, *square->firstPoint, *line, *line->firstPoint, o1, o2, o3, o4, false), 1);
  EXPECT_NEAR(o1.x, 0, 1e-12);
  EXPECT_NEAR(o1.y, 1, 1e-12);
  // The last point of the line is open, so no segment starts there and nothing can cross.
  EXPECT_EQ(IntersectSegments(*square, *square->firstPoint, *line, *line->lastPoint, o1, o2, o3, o4, false), 0);
  auto circle = Circle();
  auto chord = MakeOutline({{-2, 0.5, L}, {2, 0.5, O}});
  // Line against the first arc (one crossing) and the second (one); the corner starts nothing.
  EXPECT_EQ(IntersectSegments(*chord, *chord->firstPoint, *circle, *circle->PointAt(0), o1, o2, o3, o4, false), 1);
  // At y = 0.5 the unit circle has x = sqrt(1 - 0.25), positive on the first arc and negative on
  // the second. The tolerance leaves room for chords standing in for the arc.
  EXPECT_NEAR(o1.x, std::sqrt(0.75), 2e-3);
  EXPECT_EQ(IntersectSegments(*circle, *circle->PointAt(2), *chord, *chord->firstPoint, o1, o2, o3, o4, false), 1);
  EXPECT_NEAR(o1.x, -std::sqrt(0.75), 2e-3);
  EXPECT_EQ(IntersectSegments(*circle, *circle->PointAt(1), *chord, *chord->firstPoint, o1, o2, o3, o4, false), 0);
}

// The return value is the distance, x and y receive the nearest place, and the segment is reported
// by the point it starts from. So (12, 5), nearest to the right side at (10, 5), yields the second
// point.
TEST_F(Outline, NearestPointOnObject) {
  const int L = PointLine, O = PointOpen;
  auto poly = MakeOutline({{0, 0, L}, {10, 0, L}, {10, 10, O}});
  PointClass* segment = nullptr;
  double x = -1, y = -1;
  EXPECT_NEAR(NearestPointOnObject(PointClass(4, 3), *poly, x, y, segment), 3, 1e-12);
  EXPECT_NEAR(x, 4, 1e-12);
  EXPECT_NEAR(y, 0, 1e-12);
  EXPECT_EQ(segment, poly->firstPoint);
  EXPECT_NEAR(NearestPointOnObject(PointClass(12, 5), *poly, x, y, segment), 2, 1e-12);
  EXPECT_EQ(segment, poly->PointAt(1));

  // Points of no kind offer themselves.
  auto text = MakeOutline({{0, 0, PointNone}, {5, 5, PointNone}}, ObjectText);
  EXPECT_NEAR(NearestPointOnObject(PointClass(4, 4), *text, x, y, segment), std::sqrt(2.0), 1e-12);
  EXPECT_EQ(segment, text->PointAt(1));
  EXPECT_EQ(x, 5);

  auto empty = MakeOutline({});
  // An empty outline returns the huge distance 1e13, so it loses against any ordinary candidate.
  // The outputs are reset as well: segment becomes null and x becomes 0, although both held
  // results from the call before.
  EXPECT_EQ(NearestPointOnObject(PointClass(4, 4), *empty, x, y, segment), 1e13);
  EXPECT_EQ(segment, nullptr);
  EXPECT_EQ(x, 0);

  PointClass snap(1, 1);
  auto circle = Circle();
  // The distance is measured from the argument (2, 2), not from the old position of snap, which
  // would give about 0.41. The point itself then moves onto the arc.
  EXPECT_NEAR(snap.SnapToObject(PointClass(2, 2), *circle, segment), 2 * std::sqrt(2.0) - 1, 1e-3);
  EXPECT_NEAR(snap.x, std::sqrt(0.5), 1e-3);
  EXPECT_EQ(segment, circle->firstPoint);

  // The lookup wants a point at that place, not merely a nearby one: half a unit off gives null.
  EXPECT_EQ(poly->FindPointAt(10, 0), poly->PointAt(1));
  EXPECT_EQ(poly->FindPointAt(10, 0.5), nullptr);
}

TEST_F(Outline, SegmentLengthsAndPointsAlong) {
  const int L = PointLine;
  auto poly = MakeOutline({{0, 0, L}, {3, 4, L}, {3, 4, PointOpen}});
  EXPECT_DOUBLE_EQ(SegmentLength(*poly, *poly->firstPoint), 5);
  // An open last point starts no segment, so its length is 0 rather than an error. A corner point
  // behaves the same way further down.
  EXPECT_EQ(SegmentLength(*poly, *poly->lastPoint), 0);
  PointClass out(7, 7);
  EXPECT_TRUE(PointAlongSegment(*poly, *poly->firstPoint, 2.5, out));
  EXPECT_NEAR(out.x, 1.5, 1e-12);
  EXPECT_NEAR(out.y, 2, 1e-12);
  EXPECT_FALSE(PointAlongSegment(*poly, *poly->firstPoint, 6, out));  // past the end
  EXPECT_FALSE(PointAlongSegment(*poly, *poly->lastPoint, 1, out));

  SetCurveSteps(37);  // an even number of chords: a step in the middle
  auto arc = MakeOutline({{1, 0, PointXarc}, {1, 1, PointCorner}, {0, 1, L}});
  const double length = SegmentLength(*arc, *arc->firstPoint);
  // The length is the sum of the chords, so it stays just below the true quarter: 36 chords fall
  // short of pi / 2 by about 0.00012.
  EXPECT_NEAR(length, M_PI / 2, 1e-3);
  EXPECT_LT(length, M_PI / 2);
  EXPECT_EQ(SegmentLength(*arc, *arc->PointAt(1)), 0);
  // Half the length is 18 of 36 chords, which ends exactly on a step and so on the true circle;
  // that is why 1e-9 holds. With 35 chords the middle would fall inside a chord, about 0.00025
  // off.
  ASSERT_TRUE(PointAlongSegment(*arc, *arc->firstPoint, length / 2, out));
  EXPECT_NEAR(out.x, std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(out.y, std::sqrt(0.5), 1e-9);
  // A distance beyond the end must leave the output as it was, which the marker value 9 shows.
  out.x = out.y = 9;
  EXPECT_FALSE(PointAlongSegment(*arc, *arc->firstPoint, length + 0.01, out));
  EXPECT_EQ(out.x, 9);
}

// From the start point the walk goes d along the outline in both directions, and the reference
// point chooses between the two results. On the square, d = 5 from (0, 0) offers (0, 5) forward
// and (5, 0) backward; the reference (0, 4) picks the first. An open outline does not wrap, so a
// direction that runs out of length drops out.
TEST_F(Outline, PointAtDistanceWalksBothWays) {
  const int L = PointLine, O = PointOpen;
  auto open = MakeOutline({{0, 0, L}, {10, 0, L}, {10, 10, O}});
  auto square = MakeOutline({{0, 0, L}, {0, 10, L}, {10, 10, L}, {10, 0, L}});
  struct Case {
    const char* name;
    const ObjectClass* object;
    double px, py, d, rx, ry;
    bool found;
    double x, y;
  } cases[] = {
      {"open, forward only", open.get(), 0, 0, 5, 5, 0, true, 5, 0},
      {"open, over a vertex", open.get(), 0, 0, 15, 0, 0, true, 10, 5},
      {"open, backward only", open.get(), 10, 10, 5, 10, 4, true, 10, 5},
      {"open, longer than the outline both ways", open.get(), 0, 0, 100, 0, 0, false, 0, 0},
      {"closed, forward nearer the reference", square.get(), 0, 0, 5, 0, 4, true, 0, 5},
      {"closed, backward nearer the reference", square.get(), 0, 0, 5, 4, 0, true, 5, 0},
      {"closed, tie goes backward", square.get(), 0, 0, 5, 2.5, 2.5, true, 5, 0},
      {"closed, many rounds", square.get(), 0, 0, 40e9 + 5, 0, 4, true, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointClass out(-7, -7);
    EXPECT_EQ(ObjectClass::PointAtDistance(c.object, PointClass(c.px, c.py), c.d, PointClass(c.rx, c.ry), out),
              c.found);
    // The coordinates in a row without a result are only fillers, so they are not compared.
    if (c.found) {
      EXPECT_NEAR(out.x, c.x, 1e-9);
      EXPECT_NEAR(out.y, c.y, 1e-9);
    }
  }
  PointClass out;
  // Without an object the call fails but still writes the reference point to the output.
  EXPECT_FALSE(ObjectClass::PointAtDistance(nullptr, PointClass(), 1, PointClass(3, 4), out));
  EXPECT_EQ(out.x, 3);
  EXPECT_EQ(out.y, 4);
}

// The argument is rewritten: its two points move to where its line meets the outline. Their order
// follows the box edges, not the line's own direction, so the line drawn upwards gets its upper
// point first.
TEST_F(Outline, BoxEdgeCrossings) {
  const int L = PointLine;
  auto square = MakeOutline({{0, 0, L}, {0, 10, L}, {10, 10, L}, {10, 0, L}});
  auto vertical = MakeOutline({{5, -100, L}, {5, 100, L}});
  square->BoxEdgeCrossings(*vertical);
  EXPECT_NEAR(vertical->PointAt(0)->x, 5, 1e-12);
  EXPECT_NEAR(vertical->PointAt(0)->y, 10, 1e-12);  // the top edge is met first
  EXPECT_NEAR(vertical->PointAt(1)->y, 0, 1e-12);
  auto horizontal = MakeOutline({{-5, 3, L}, {20, 3, L}});
  square->BoxEdgeCrossings(*horizontal);
  EXPECT_NEAR(horizontal->PointAt(0)->x, 0, 1e-12);
  EXPECT_NEAR(horizontal->PointAt(1)->x, 10, 1e-12);
  EXPECT_NEAR(horizontal->PointAt(1)->y, 3, 1e-12);
  // A line that meets the outline once keeps its box-edge points.
  auto corner = MakeOutline({{0, 0, L}, {10, 0, L}, {10, 10, PointOpen}});
  auto across = MakeOutline({{0, 5, L}, {1, 5, L}});
  // The line is extended past its ends: it only reaches from x = 0 to 1, yet its second point
  // lands at x = 10. The outline has no left side, so only (10, 5) is a real crossing.
  corner->BoxEdgeCrossings(*across);
  EXPECT_NEAR(across->PointAt(0)->x, 0, 1e-12);
  EXPECT_NEAR(across->PointAt(0)->y, 5, 1e-12);
  EXPECT_NEAR(across->PointAt(1)->x, 10, 1e-12);
}

// With 12 steps an arc becomes 12 line points, start and end included and each present once, while
// the corner disappears. An outline without arcs must come out unchanged.
TEST_F(Outline, DecurveTurnsEachArcIntoLinePoints) {
  SetCurveSteps(12);
  auto plain = MakeOutline({{0, 0, PointLine}, {1, 0, PointLine}, {1, 1, PointOpen}});
  plain->Decurve();
  EXPECT_EQ(Kinds(*plain), "LLO");
  EXPECT_EQ(plain->PointAt(1)->x, 1);

  auto arc = MakeOutline({{1, 0, PointXarc}, {1, 1, PointCorner}, {0, 1, PointLine}, {0, 0, PointLine}});
  arc->Decurve();
  EXPECT_EQ(Kinds(*arc), std::string(13, 'L'));  // 12 from S to E, then (0, 0)
  for (int i = 0; i < 12; ++i) {
    const PointClass* p = arc->PointAt(i);
    EXPECT_NEAR(std::hypot(p->x, p->y), 1, 1e-12) << i;
  }
  EXPECT_EQ(arc->PointAt(11)->y, 1);

  // An arc closing the outline has its corner at the first point.
  auto closing = MakeOutline({{1, 1, PointCorner}, {0, 1, PointLine}, {1, 0, PointXarc}});
  closing->Decurve();
  // The arc runs from the last point (1, 0) around the corner at the front to (0, 1). Both ends
  // are among the 12 steps, so the three points become exactly 12.
  EXPECT_EQ(closing->PointCount(), 12);
  EXPECT_EQ(Kinds(*closing), std::string(12, 'L'));
}

TEST_F(Outline, MoveFromShiftsPointsAndPlaidPoints) {
  auto source = MakeOutline({{0, 0, PointLine}, {1, 2, PointXarc}, {3, 3, PointCorner}});
  source->AddPlaidPoint(5, 5);
  auto target = MakeOutline({{9, 9, PointOpen}, {9, 9, PointOpen}});
  target->AddPlaidPoint(0, 0);
  // Positions are taken from the source plus the shift, pairing points in order: (1, 2) becomes
  // (2, 1). The target has two points against three in the source, and it does not grow.
  target->MoveFrom(*source, 1, -1);
  EXPECT_EQ(target->PointCount(), 2);
  EXPECT_EQ(target->PointAt(1)->x, 2);
  EXPECT_EQ(target->PointAt(1)->y, 1);
  EXPECT_EQ(target->PointAt(1)->kind, PointOpen);  // kinds stay
  EXPECT_EQ(target->plaidPoints[0]->x, 6);
  // Source and target may be the same object; each point is then shifted just once, so 3 becomes
  // 4.
  source->MoveFrom(*source, 1, 1);
  EXPECT_EQ(source->PointAt(2)->x, 4);
}

TEST_F(Outline, NotchDirectionsFollowTheAreaSign) {
  const int L = PointLine;
  auto cw = MakeOutline({{0, 0, L}, {0, 1, L}, {1, 1, L}, {1, 0, L}});
  auto ccw = MakeOutline({{1, 0, L}, {1, 1, L}, {0, 1, L}, {0, 0, L}});
  struct Case {
    int type, before, after;
  } cases[] = {{1, 0, 1}, {5, 0, 5}, {6, 3, 0}, {0, 3, 3}, {7, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    PointClass* p = ccw->firstPoint;
    p->SetNotchType(c.before);
    p->notchDir = 0;
    // Types 1 and 5 are stored, 6 clears the notch, and 0 and 7 leave the old type alone. The
    // direction is set in all five rows, whatever happens to the type.
    ccw->SetNotch(p, c.type);
    EXPECT_EQ(p->GetNotchType(), c.after);
    EXPECT_EQ(p->notchDir, 1);  // counter-clockwise: negative area
  }
  cw->firstPoint->notchDir = 1;
  // Type 0 changes no type but still refreshes the direction: positive area turns the 1 back into
  // 0.
  cw->SetNotch(cw->firstPoint, 0);
  EXPECT_EQ(cw->firstPoint->notchDir, 0);

  ccw->UpdateNotchDirections();
  for (const PointClass* p = ccw->firstPoint; p; p = p->next) EXPECT_EQ(p->notchDir, 1);
  auto open = MakeOutline({{1, 0, L}, {1, 1, L}, {0, 1, PointOpen}});
  open->UpdateNotchDirections();
  // The sides of this open outline add up to an area of -1, so the sign alone would give 1. The
  // direction is still 0 because the outline is not closed.
  EXPECT_EQ(open->firstPoint->notchDir, 0);
}

TEST_F(Outline, BoxCentresAndCentroids) {
  auto a = MakeOutline({{0, 0, PointLine}, {4, 0, PointLine}, {4, 2, PointLine}});
  auto b = MakeOutline({{10, 10, PointXarc}, {12, 14, PointCorner}});
  double x, y;
  ObjectBoxCentre(*a, x, y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
  // The centroid is the plain mean of the points, not of the enclosed area: x = (0 + 4 + 4) / 3.
  ObjectCentroid(*a, x, y);
  EXPECT_DOUBLE_EQ(x, 8.0 / 3);
  EXPECT_DOUBLE_EQ(y, 2.0 / 3);
  InsertDataType list;
  list.Add(a.get());
  list.Add(b.get());
  PointClass p;
  // One box is laid around both objects, 0 to 12 by 0 to 14, and its centre is (6, 7).
  p.SetToBoxCentre(list);  // control points, not curve steps
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 7);
  // All five points weigh the same, so x = (0 + 4 + 4 + 10 + 12) / 5 = 6. Averaging the two object
  // centroids would give about 6.83.
  ObjectListCentroid(list, x, y);
  EXPECT_DOUBLE_EQ(x, 30.0 / 5);
  EXPECT_DOUBLE_EQ(y, 26.0 / 5);
  p.SetToCentroid(*b);
  EXPECT_EQ(p.x, 11);
  auto empty = MakeOutline({});
  // No points would mean dividing by zero; the result is defined as (0, 0) instead.
  ObjectCentroid(*empty, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

}  // namespace
