// Outline surgery: replacing a run, splicing two outlines, cutting out a stretch, shared corners.
#include "model/surgery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "arcpieces.h"
#include "foundation/curves.h"

#include "currentdrawing.h"

namespace {

using OutlineSurgery = CurrentDrawingTest;

// An object of no drawing with the points in order.
std::unique_ptr<ObjectClass> MakeOutline(std::initializer_list<OutlinePoint> points) {
  auto o = std::make_unique<ObjectClass>(ObjectPoly);
  for (const OutlinePoint& p : points) o->AddPoint(p.x, p.y, p.kind);
  return o;
}

TEST_F(OutlineSurgery, CopyPointRangeReplacesTheRunAndKeepsIt) {
  auto o = MakeOutline({{0, 0, 'L'}, {1, 0, 'L'}, {2, 0, 'X'}, {3, 1, 'C'}, {4, 0, 'L'}, {5, 0, 'L'}});
  auto chain = MakeOutline({{7, 7, 'L'}, {8, 8, 'X'}});
  auto removed = MakeOutline({{99, 99, 'L'}});
  PointClass kindSource(0, 0, 'O');
  o->CopyPointRange(o->PointAt(1), o->PointAt(3), *removed, chain->firstPoint, kindSource);
  EXPECT_EQ(PlacesOf(*o), "0,0 7,7 8,8 4,0 5,0");
  EXPECT_EQ(KindsOf(*o), "LLCLL");  // the last inserted point takes the kind 'to' had
  EXPECT_EQ(PlacesOf(*removed), "1,0 2,0 3,1");
  EXPECT_EQ(KindsOf(*removed), "LXO");
  EXPECT_EQ(PlacesOf(*chain), "7,7 8,8");  // the chain is copied, not moved
}

TEST_F(OutlineSurgery, CopyPointRangeWrapsAndTakesAnEmptyChain) {
  auto o = MakeOutline({{0, 0, 'L'}, {1, 0, 'L'}, {2, 0, 'L'}, {3, 0, 'X'}});
  ObjectClass removed(ObjectPoly);
  // The run wraps past the last point; without a chain the predecessor takes 'to's kind.
  o->CopyPointRange(o->PointAt(3), o->PointAt(0), removed, nullptr, *o->PointAt(2));
  EXPECT_EQ(PlacesOf(*o), "1,0 2,0");
  EXPECT_EQ(KindsOf(*o), "LL");
  EXPECT_EQ(PlacesOf(removed), "3,0 0,0");
  EXPECT_EQ(KindsOf(removed), "XL");  // kindSource was read before it could go

  // The whole outline: the chain is appended to what is left.
  auto all = MakeOutline({{0, 0, 'L'}, {1, 0, 'L'}});
  auto chain = MakeOutline({{5, 5, 'L'}, {6, 6, 'L'}});
  all->CopyPointRange(all->PointAt(1), all->PointAt(0), removed, chain->firstPoint,
                     PointClass(0, 0, 'O'));
  EXPECT_EQ(PlacesOf(*all), "5,5 6,6");
  EXPECT_EQ(PlacesOf(removed), "1,0 0,0");
}

TEST_F(OutlineSurgery, FindClosestPointsJoinsSquaresSharingAnEdge) {
  // Both counter-clockwise: the shared edge (1,0)-(1,1) runs up in a and down in b.
  auto a = MakeOutline({{0, 0, 'L'}, {1, 0, 'L'}, {1, 1, 'L'}, {0, 1, 'L'}});
  auto b = MakeOutline({{1, 0, 'L'}, {2, 0, 'L'}, {2, 1, 'L'}, {1, 1, 'L'}});
  a->FindClosestPoints(*b);
  EXPECT_EQ(PlacesOf(*a), "0,0 1,0 2,0 2,1 1,1 0,1");
  EXPECT_EQ(PlacesOf(*b), "1,0 1,1");  // the walk's ends stay in b
}

TEST_F(OutlineSurgery, FindClosestPointsWithoutSharedEdgeUsesTheNearestPair) {
  auto a = MakeOutline({{0, 0, 'L'}, {1, 0, 'L'}, {1, 1, 'L'}, {0, 1, 'L'}});
  auto b = MakeOutline({{1.1, 0, 'L'}, {2, 0, 'L'}, {2, 1, 'L'}, {1.1, 1, 'L'}});
  a->FindClosestPoints(*b);
  EXPECT_EQ(a->PointCount() + b->PointCount(), 8);
  EXPECT_EQ(a->PointCount(), 6);
}

TEST_F(OutlineSurgery, FindClosestPointsMovesArcsForwards) {
  auto a = MakeOutline({{0, 0, 'L'}, {1, 0, 'L'}, {1, 1, 'L'}, {0, 1, 'L'}});
  // b's first segment after the shared vertex is an arc: its start stays in b.
  auto b = MakeOutline({{1, 0, 'X'}, {2, -1, 'C'}, {2, 0, 'L'}, {2, 1, 'L'}, {1, 1, 'L'}});
  a->FindClosestPoints(*b);
  EXPECT_EQ(PlacesOf(*a), "0,0 1,0 2,-1 2,0 2,1 1,1 0,1");
  EXPECT_EQ(KindsOf(*a), "LXCLLLL");
  EXPECT_EQ(KindsOf(*b), "LL");
}

TEST_F(OutlineSurgery, FitToNeighbourOnLineSegments) {
  ObjectClass* base = Add({{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'L'}, {0, 4, 'L'}});
  base->color = ColorType("RED");
  // A piece from (4, 3) to (4, 1): its ends lie on the base's right side.
  auto piece = MakeOutline({{1, 1, 'L'}, {3, 2, 'L'}, {3, 3, 'O'}});
  piece->firstPoint->x = 4;
  piece->lastPoint->x = 4;
  ObjectClass result(ObjectPoly);
  result.FitToNeighbour(*base, *piece);
  // The places: the piece's last point (4, 3), then its first (4, 1), both inserted into
  // base; the stretch from the first place on to the second moves into the result.
  EXPECT_EQ(PlacesOf(*base), "4,1 4,3");
  EXPECT_EQ(PlacesOf(result), "4,3 4,4 0,4 0,0 4,0 4,1");
  EXPECT_EQ(result.color, ColorType("RED"));
}

TEST_F(OutlineSurgery, FitToNeighbourSplitsAnArc) {
  // The right side is a quarter arc from (1, 0) to (0, 1) about the origin.
  ObjectClass* base = Add({{0, 0, 'L'}, {1, 0, 'X'}, {1, 1, 'C'}, {0, 1, 'L'}});
  const double r = std::sqrt(0.5);
  auto piece = MakeOutline({{0.5, 0, 'L'}, {0.5, 0.5, 'L'}, {r, r, 'O'}});
  const int steps = CurveSteps();
  for (const int n : {steps, 2}) {
    SCOPED_TRACE(n);
    SetCurveSteps(n);
    base->DeleteAllPoints();
    for (const OutlinePoint& p : {OutlinePoint{0, 0, 'L'}, OutlinePoint{1, 0, 'X'}, OutlinePoint{1, 1, 'C'}, OutlinePoint{0, 1, 'L'}})
      base->AddPoint(p.x, p.y, p.kind);
    ObjectClass result(ObjectPoly);
    result.FitToNeighbour(*base, *piece);
    // The arc is split at its middle, on the curve itself whatever steps draw it; the result runs
    // from there over (0, 1) and (0, 0) to (0.5, 0). Each side keeps its part of the arc as arcs
    // that follow the quarter circle, running on from each other without a kink.
    EXPECT_EQ(PlacesOf(*base).substr(0, 10), "0.5,0 1,0 ");
    EXPECT_EQ(PlacesOf(result).substr(PlacesOf(result).size() - 13), "0,1 0,0 0.5,0");
    EXPECT_NEAR(result.firstPoint->x, r, 1e-12);
    EXPECT_NEAR(result.firstPoint->y, r, 1e-12);
    EXPECT_EQ(result.firstPoint->kind, 'X');
    EXPECT_TRUE(base->lastPoint->SamePlace(*result.firstPoint));
    EXPECT_EQ(base->lastPoint->kind, 'L');
    for (const ObjectClass* o : {static_cast<const ObjectClass*>(base), static_cast<const ObjectClass*>(&result)}) {
      SCOPED_TRACE(PlacesOf(*o) + " " + KindsOf(*o));
      EXPECT_NE(KindsOf(*o).find("XC"), std::string::npos);
      const arcpieces::PieceArcs arcs = arcpieces::ArcsOf(
          *o, [](const PointXY& q) { return std::fabs(std::hypot(q.x, q.y) - 1); }, {{1, 0}, {0, 1}, {r, r}});
      EXPECT_LT(arcs.farthest, 0.005);
      EXPECT_TRUE(arcs.tangent);
      EXPECT_TRUE(arcs.lineOnCurve.empty());
    }
  }
  SetCurveSteps(steps);
}

TEST_F(OutlineSurgery, MatchSharedCurveCorners) {
  // Two arcs with the corner (1, 1) and the start (1, 0) in common but different ends.
  auto a = MakeOutline({{1, 0, 'X'}, {1, 1, 'C'}, {0, 1, 'O'}});
  auto b = MakeOutline({{1, 0, 'X'}, {1, 1, 'C'}, {0, 2, 'O'}});
  MatchSharedCurveCorners(*a, *b);
  // b's corner moves to where the vertical through (1, 0) meets the horizontal through (0, 2).
  EXPECT_DOUBLE_EQ(b->PointAt(1)->x, 1);
  EXPECT_DOUBLE_EQ(b->PointAt(1)->y, 2);
  EXPECT_TRUE(a->PointAt(1)->SamePlace(PointClass(1, 1)));

  // Identical arcs, and arcs that share only the corner: left alone.
  auto c = MakeOutline({{1, 0, 'X'}, {1, 1, 'C'}, {0, 1, 'O'}});
  auto d = MakeOutline({{1, 0, 'X'}, {1, 1, 'C'}, {0, 1, 'O'}});
  auto e = MakeOutline({{2, 0, 'X'}, {1, 1, 'C'}, {0, 3, 'O'}});
  MatchSharedCurveCorners(*c, *d);
  MatchSharedCurveCorners(*c, *e);
  EXPECT_EQ(PlacesOf(*d), "1,0 1,1 0,1");
  EXPECT_EQ(PlacesOf(*e), "2,0 1,1 0,3");
}

}  // namespace
