// The marker arrangement engine: packs, drags, stripes, nestling and automatic placement on
// small fixtures, and the fast sweep against the plain one on the report's garment pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "../../bench/garments.h"
#include "foundation/curves.h"
#include "geometry/arrange.h"
#include "model/drawing.h"
#include "model/object.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

class ArrangeEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentDrawing()->DeleteAllObjects();
    MarkerAreaClass& a = Area();
    a = MarkerAreaClass();
    a.height = 10;
    saved = CurveSteps();
  }
  void TearDown() override {
    state.Pieces.clear();
    CurrentDrawing()->DeleteAllObjects();
    CurrentDrawing()->markerArea = MarkerAreaClass();
    SetCurveSteps(saved);
  }
  static MarkerAreaClass& Area() { return CurrentDrawing()->markerArea; }

  ObjectClass* Piece(const Points& points) {
    ObjectClass* o = CurrentDrawing()->NewObject(ObjectMarker);
    for (auto [x, y] : points) o->AddPoint(x, y, PointLine);
    o->ComputeExtent();
    return o;
  }
  static Points Box(double x, double y, double w, double h) {
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  }
  MarkerRect& Entry(const ObjectClass* o) {
    for (auto& e : state.Pieces)
      if (e->Object == o) return *e;
    throw std::runtime_error("no entry");
  }
  // Loads the pieces, every one an obstacle.
  void Load() {
    state.LoadPieces();
    for (auto& e : state.Pieces) e->Obstacle = true;
  }

  ArrangeState state;
  int saved = 12;
};

enum class Op { Left, Down, Up };

struct PackCase {
  const char* name;
  Points piece;
  std::vector<Points> obstacles;
  double width, stepX, stepY;
  bool plaid;
  Op op;
  double dx, dy;  // the reported displacement
};

TEST_F(ArrangeEngine, PacksMoveUpToContactOrEdgeLessTheClearance) {
  const Points triangle = {{0, 0}, {4, 0}, {0, 4}};
  const PackCase cases[] = {
      // The square's lower left corner meets the triangle's slanted edge at (3, 1).
      {"square against triangle", {{5, 1}, {6, 1}, {6, 2}, {5, 2}}, {triangle}, 10, 0, 0, false,
       Op::Left, -1.995, 0},
      {"down, nothing below", Box(2, 3, 1, 1), {}, 10, 0, 0, false, Op::Down, 0, -2.995},
      {"up to the width", Box(2, 4.5, 1, 2), {}, 10, 0, 0, false, Op::Up, 0, 3.495},
      {"plaid left by whole stripes", Box(2.9, 1, 1, 1), {}, 10, 0.75, 0, true, Op::Left, -2.245, 0},
      {"plaid, stripe 1.0", Box(3.7, 1, 1, 1), {}, 10, 1.0, 0, true, Op::Left, -2.995, 0},
      {"within the clearance of the edge", Box(0.004, 1, 1, 1), {}, 10, 0, 0, false, Op::Left, 0, 0},
      {"obstacle across is ignored", Box(5, 1, 1, 1), {Box(0, 3, 1, 1)}, 10, 0, 0, false, Op::Left,
       -4.995, 0},
      {"down onto a box", Box(2, 5, 1, 1), {Box(1.5, 0, 3, 2)}, 10, 0, 0, false, Op::Down, 0, -2.995},
      // Touching: the trial step of 0.1 into the obstacle finds contact again; back, no move.
      {"in contact stays", Box(4, 0.5, 1, 1), {Box(2, 0, 2, 2)}, 10, 0, 0, false, Op::Left, 0, 0},
      // A gap of 0.2 closes to the clearance near the start of the marker and far along it.
      {"gap of 0.2 at x = 3", Box(3.2, 1, 1, 1), {Box(2, 0, 1, 3)}, 10, 0, 0, false, Op::Left, -0.195, 0},
      {"gap of 0.2 at x = 300", Box(300.2, 1, 1, 1), {Box(299, 0, 1, 3)}, 10, 0, 0, false, Op::Left, -0.195, 0},
      {"in contact far along stays", Box(300.003, 0.5, 1, 1), {Box(298, 0, 2.003, 2)}, 10, 0, 0, false, Op::Left,
       0, 0},
  };
  for (const PackCase& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentDrawing()->DeleteAllObjects();
    Area().height = c.width;
    Area().stepX = c.stepX;
    Area().stepY = c.stepY;
    for (const Points& o : c.obstacles) Piece(o);
    ObjectClass* p = Piece(c.piece);
    if (c.plaid) p->AddPlaidPoint(c.piece[0].first, c.piece[0].second);
    Load();
    const double x0 = p->firstPoint->x, y0 = p->firstPoint->y;
    Displacement d{99, 99};
    MarkerRect& r = Entry(p);
    const double moved = c.op == Op::Left   ? PackPieceLeft(state, r, false, &d)
                         : c.op == Op::Down ? PackPieceDown(state, r, false, &d)
                                            : PackPieceUp(state, r, false, &d);
    EXPECT_NEAR(d.x, c.dx, 1e-9);
    EXPECT_NEAR(d.y, c.dy, 1e-9);
    EXPECT_NEAR(moved, std::hypot(c.dx, c.dy), 1e-9);
    // The object and the box moved with the report.
    EXPECT_NEAR(p->firstPoint->x - x0, c.dx, 1e-9);
    EXPECT_NEAR(p->firstPoint->y - y0, c.dy, 1e-9);
    EXPECT_NEAR(r.MinX, c.piece[0].first + c.dx, 1e-9);
    state.Pieces.clear();
  }
}

TEST_F(ArrangeEngine, SnapToStripesRoundsHalfUpTruncatingTowardZero) {
  struct Case {
    double step, base, x, want;
  } const cases[] = {
      {1.5, 0.25, 2.1, 1.75}, {1.5, 0.25, -1.0, 0.25}, {1.5, 0.25, -2.0, -1.25},
      {2, 1, 4.2, 5.0},       {2, 1, -0.9, 1.0},       {2, 1, -2.5, -1.0},
      {0, 1, 4.2, 4.2},  // no stripes across x
  };
  for (const Case& c : cases) {
    Area().stepX = c.step;
    Area().baseX = c.base;
    Area().stepY = 0;
    double x = c.x, y = 7.3;
    SnapToStripes(x, y);
    EXPECT_DOUBLE_EQ(x, c.want) << c.step << " " << c.base << " " << c.x;
    EXPECT_EQ(y, 7.3);
  }
}

TEST_F(ArrangeEngine, SweepMeetsTheNearerEndOfACollinearSegmentAndTakesTheFirstOfEqualDistances) {
  VirtualPoint a;  // vertical segment x = 2, y 1..3
  a.X1 = 2, a.Y1 = 1, a.X2 = 2, a.Y2 = 3;
  a.SetLine();
  VirtualPoint b;  // from (2, 6) straight down
  b.X1 = 2, b.Y1 = 6, b.X2 = 2, b.Y2 = 7;
  b.SetLine();
  double d = -1;
  ASSERT_TRUE(SegmentSweep(a, b, 0, -1, d));
  EXPECT_DOUBLE_EQ(d, 3);  // to (2, 3)
  EXPECT_FALSE(SegmentSweep(a, b, 0, 1, d));  // moving away
  // An outline without segments meets nothing.
  VirtualObj empty, square;
  ObjectClass* o = Piece(Box(0, 0, 1, 1));
  square.Build(*o);
  EXPECT_EQ(square.Segments.size(), 4u);
  EXPECT_FALSE(empty.SweepDistance(square, 1, 0, d));
  // Two obstacles at one distance: the same value either way.
  ObjectClass* p = Piece(Box(5, 0, 1, 1));
  ObjectClass* q = Piece(Box(5, 2, 1, 1));
  ObjectClass* m = Piece(Box(0, 0, 1, 3));
  Load();
  MarkerRect& r = Entry(m);
  double s1 = 0, s2 = 0;
  ASSERT_TRUE(r.Outline.SweepDistance(Entry(p).Outline, 1, 0, s1));
  ASSERT_TRUE(r.Outline.SweepDistance(Entry(q).Outline, 1, 0, s2));
  EXPECT_DOUBLE_EQ(s1, 4);
  EXPECT_DOUBLE_EQ(s2, 4);
}

TEST_F(ArrangeEngine, DragsStopShortOfObstaclesAndDropTinyMoves) {
  ObjectClass* wall = Piece(Box(5, 0, 1, 10));
  ObjectClass* p = Piece(Box(0, 2, 1, 1));
  Load();
  Displacement d{9, 9};
  // A drag of 0.08 is shorter than the pre-step: nothing moves.
  EXPECT_EQ(DragPiece(state, Entry(p), 0.08, 0, &d), 0);
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);
  EXPECT_DOUBLE_EQ(p->firstPoint->x, 0);
  // A zero request reports nothing.
  EXPECT_EQ(DragPiece(state, Entry(p), 0, 0, &d), 0);
  // Stopped by the wall 0.005 short of contact.
  // Only a destination that overlaps an obstacle is stopped.
  EXPECT_NEAR(DragPiece(state, Entry(p), 5, 0, &d), 3.995, 1e-9);
  EXPECT_NEAR(d.x, 3.995, 1e-9);
  EXPECT_NEAR(p->firstPoint->x, 3.995, 1e-9);
  // Clamped at the bottom edge (no clearance there).
  EXPECT_NEAR(DragPiece(state, Entry(p), 0, -5, &d), 2, 1e-9);
  EXPECT_NEAR(Entry(p).MinY, 0, 1e-9);
  (void)wall;
}

TEST_F(ArrangeEngine, PlaidDragBetweenTheEdgesGivesUpWhereItBegan) {
  // 9.5 high on a width of 10 with stripes every 3 across y: up breaks the top edge, one
  // stripe down breaks the bottom edge, and so on.
  Area().stepY = 3;
  ObjectClass* p = Piece(Box(1, 0.25, 2, 9.5));
  p->AddPlaidPoint(1, 0.25);
  Load();
  Displacement d{9, 9};
  EXPECT_EQ(DragPiece(state, Entry(p), 0, 1, &d), 0);
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);
  EXPECT_DOUBLE_EQ(p->firstPoint->y, 0.25);
}

TEST_F(ArrangeEngine, BlockedPlaidDragWithoutHorizontalStripesMovesVerticallyThenPacksLeft) {
  Area().stepY = 1;
  Piece(Box(3, 0, 1, 10));
  ObjectClass* p = Piece(Box(6, 1, 1, 1));
  p->AddPlaidPoint(6, 1);
  Load();
  Displacement d;
  DragPiece(state, Entry(p), -2.5, 2, &d);
  EXPECT_NEAR(d.y, 2, 1e-9);
  EXPECT_NEAR(d.x, -1.995, 1e-9);  // packed left against the wall
  EXPECT_NEAR(p->firstPoint->x, 4.005, 1e-9);
  EXPECT_NEAR(p->firstPoint->y, 3, 1e-9);
}

TEST_F(ArrangeEngine, NestleOrderFollowsTheCounter) {
  // A free piece: packing up leaves it at the top, down at the bottom; the last pack wins.
  struct Case {
    int counter;
    double minY;
    int after;
  } const cases[] = {{5, 0.005, 8}, {0, 10 - 0.005 - 1, 3}, {17, 10 - 0.005 - 1, 1}};
  for (const Case& c : cases) {
    CurrentDrawing()->DeleteAllObjects();
    ObjectClass* p = Piece(Box(3, 4, 1, 1));
    Load();
    NestleCounter() = c.counter;
    NestlePiece(state, Entry(p));
    EXPECT_NEAR(Entry(p).MinY, c.minY, 1e-9) << c.counter;
    EXPECT_NEAR(Entry(p).MinX, 0.005, 1e-9);
    EXPECT_EQ(NestleCounter(), c.after);
    state.Pieces.clear();
  }
  NestleCounter() = 0;
}

TEST_F(ArrangeEngine, AutoPlaceRowsAcrossTheWidth) {
  // W 12, height 5: rows 0 and 1 in turn.
  EXPECT_EQ(AutoPlaceRow(12, 5, 0), 0);
  EXPECT_EQ(AutoPlaceRow(12, 5, 1), 1);
  EXPECT_EQ(AutoPlaceRow(12, 5, 2), 0);
  EXPECT_EQ(AutoPlaceRow(12, 5, 7), 1);
  EXPECT_EQ(AutoPlaceRow(10, 3, 5), 2);
  EXPECT_EQ(AutoPlaceRow(12, 13, 5), 0);  // higher than the width
  EXPECT_EQ(AutoPlaceRow(12, 0, 5), 0);   // no height
}

TEST_F(ArrangeEngine, AutoPlaceSetsPiecesDownBeyondTheUsedLengthAndKeepsOverHighOnes) {
  Area().height = 12;
  ObjectClass* low = Piece(Box(0, 20, 4, 5));
  ObjectClass* high = Piece(Box(10, 20, 3, 13));
  Load();
  for (auto& e : state.Pieces) e->Obstacle = false;
  NestleCounter() = 0;
  EXPECT_TRUE(AutoPlaceSelected(state, {low, high}));
  for (ObjectClass* o : {low, high}) {
    MarkerRect& r = Entry(o);
    EXPECT_TRUE(r.Obstacle);
    EXPECT_GE(r.MinX, 0);
    EXPECT_GE(r.MinY, -1e-9);
  }
  // The low piece lies within the width, the high one starts in row 0.
  EXPECT_LE(Entry(low).MaxY, 12);
  EXPECT_NEAR(Entry(high).MinY, 0, 1e-9);
  EXPECT_FALSE(BoxesOverlap(Entry(low), Entry(high)));
  NestleCounter() = 0;
}

// The fast sweep skips only what cannot change the result: the layouts of the report's piece
// sets are the same to the last bit.
TEST_F(ArrangeEngine, FastSweepLaysOutTheReportPiecesAsThePlainEngine) {
  SetCurveSteps(12);
  for (int n : {20, 100}) {
    std::vector<std::vector<double>> layouts[2];
    for (int fast = 0; fast < 2; ++fast) {
      CurrentDrawing()->DeleteAllObjects();
      Area().height = 60;
      Area().length = 0;
      const std::vector<ObjectClass*> objects = garments::SetDown(garments::Pieces(n), 60);
      state.FastSweep = fast == 1;
      state.LoadPieces();
      NestleCounter() = 0;
      AutoPlaceSelected(state, objects);
      for (ObjectClass* o : objects) {
        std::vector<double> v;
        for (PointClass* p = o->firstPoint; p; p = p->next) v.insert(v.end(), {p->x, p->y});
        layouts[fast].push_back(v);
      }
      state.Pieces.clear();
    }
    EXPECT_EQ(layouts[0], layouts[1]) << n << " pieces";
  }
  state.FastSweep = true;
  NestleCounter() = 0;
}

}  // namespace
