// What the pieces get back from the operands: arcs, names, notches, grading arrows, groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "arcpieces.h"
#include "foundation/curves.h"
#include "geometry/cutclass.h"
#include "geometry/cutorjoin.h"
#include "geometry/cuttest.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/outline.h"

namespace {

class CutAttributesTest : public CurrentDrawingTest {
 protected:
  void SetUp() override {
    CurrentDrawingTest::SetUp();
    steps = CurveSteps();
    SetCurveSteps(DefaultCurveSteps);
  }
  void TearDown() override {
    SetCurveSteps(steps);
    CurrentDrawingTest::TearDown();
  }
  ObjectClass* Circle(double r) {
    return Add({{r, 0, PointXarc}, {r, r, PointCorner}, {0, r, PointXarc}, {-r, r, PointCorner},
                {-r, 0, PointXarc}, {-r, -r, PointCorner}, {0, -r, PointXarc}, {r, -r, PointCorner}});
  }
  static ObjectClass* PieceWith(const std::vector<ObjectClass*>& pieces, double x, double y) {
    for (ObjectClass* p : pieces)
      if (p->FindPointNear(x, y, 1e-9)) return p;
    return nullptr;
  }

  TestCutLog log;
  int steps = 0;
};

// A line cutting a circle close to its tangent, across the joint of two of its arcs and across
// the middle of one, at radii from 0.05 to 50 in, from 0.99 r out to the tangent and beyond:
// every piece is sound (arcpieces::CircleCutFaults: well formed, no kink, no arc shorter than the
// engine's tolerance), the pieces' areas add up to the circle's, and the pieces are the same
// whatever the curve step count that draws arcs. A cap thinner than the engine's tolerance is no
// piece.
TEST_F(CutAttributesTest, CutsNearATangentGiveSoundPieces) {
  for (const double r : {0.05, 0.25, 1.0, 2.0, 10.0, 50.0}) {
    for (const double at : {0.99, 0.9999, 0.999999, 1 - 1e-9, 1.0, 1 + 1e-6}) {
      for (const double angle : {0.0, Pi / 4}) {
        std::string atDefault;
        for (const int n : {DefaultCurveSteps, 2}) {
          SCOPED_TRACE("r " + std::to_string(r) + ", at " + FloatToStrGeneral(at, 12) + " r, angle " +
                       std::to_string(angle) + ", " + std::to_string(n) + " steps");
          SetCurveSteps(n);
          drawing.DeleteAllObjects();
          ObjectClass* circle = Circle(r);
          const double area = std::fabs(arcpieces::RingArea(arcpieces::Sampled(*circle)));
          const PointXY a{at * r * std::cos(angle), at * r * std::sin(angle)}, d{-std::sin(angle), std::cos(angle)};
          ObjectClass* line = Add({{a.x - 3 * r * d.x, a.y - 3 * r * d.y, PointLine}, {a.x + 3 * r * d.x, a.y + 3 * r * d.y, PointOpen}});
          CutOrJoinResult result;
          ASSERT_TRUE(CutOrJoinObjects(circle, line, true, &result));
          ASSERT_GE(result.pieces.size(), 1u);
          double pieces = 0;
          std::string described;
          for (ObjectClass* p : result.pieces) {
            described += Describe(*p) + "|";
            EXPECT_EQ(arcpieces::CircleCutFaults(*p, r, a, d), "") << Describe(*p);
            pieces += std::fabs(arcpieces::RingArea(arcpieces::Sampled(*p)));
          }
          // The arcs of a part lie within the fitting's tolerance of the circle: a band along it.
          // The tests of the radius 2 circle take 0.1% of its area, a band 0.001 in wide.
          EXPECT_NEAR(pieces, area, 0.001 * std::max(area, 2 * Pi * r)) << described;
          if (n == DefaultCurveSteps)
            atDefault = described;
          else
            EXPECT_EQ(described, atDefault);
        }
      }
    }
  }
}

TEST_F(CutAttributesTest, ArcFollowedWholeComesBackWithItsCorner) {
  ObjectClass* a = Add({{0, 0, PointLine}, {4, 0, PointXarc}, {6, 0, PointCorner},
                        {6, 2, PointLine}, {6, 4, PointLine}, {0, 4, PointLine}});
  a->firstPoint->next->next->SetName("K");
  ObjectClass* b = Add({{2, -1, PointLine}, {2, 5, PointOpen}});
  CutOrJoinResult r;
  ASSERT_TRUE(CutOrJoinObjects(a, b, true, &r));
  ObjectClass* right = PieceWith(r.pieces, 6, 4);
  ASSERT_TRUE(right);
  // The piece runs the other way round: its arc starts at the source arc's end.
  PointClass* s = right->FindPointNear(6, 2, 1e-9);
  ASSERT_TRUE(s) << Describe(*right);
  EXPECT_EQ(s->kind, PointXarc);
  PointClass* k = right->NextPoint(s);
  EXPECT_EQ(k->kind, PointCorner);
  EXPECT_NEAR(k->x, 6, 1e-9);
  EXPECT_NEAR(k->y, 0, 1e-9);
  EXPECT_EQ(k->GetName(), AnsiString("K"));
  EXPECT_EQ(right->NextPoint(k), right->FindPointNear(4, 0, 1e-9));
  EXPECT_EQ(right->PointCount(), 6) << Describe(*right);
  const std::string text = log.ReportText();
  EXPECT_NE(text.find("Type: Corner\n"), std::string::npos) << text;
  EXPECT_NE(text.find("SegmentOneCorner:"), std::string::npos);
  EXPECT_NE(text.find("SegmentTwoCorner:"), std::string::npos);
}

// An outline with arcs cut by a line: a circle of four quarter arcs, crossing arcs once or one
// arc twice, and a rectangle whose right side is an arc, cut across the arc (x = 6.2 to 6.7). An
// arc the cut leaves whole comes back with its own corner; each part of an arc a piece keeps is a
// few arcs (start, corner, end) running on from each other without a kink, within 0.005 in of
// the curve it was cut from; line points stand only where the line crosses; the pieces' areas on
// their curves add up to the whole's; and the pieces are the same at any curve step count.
TEST_F(CutAttributesTest, CutArcsStayArcsOnTheirCurve) {
  struct Case {
    const char* name;
    PointXY from, to;  // the cutting line
    std::size_t pieces;
    int wholeArcs;  // arcs restored whole, over all pieces
    bool circle;    // else the rectangle with an arc
  };
  const Case cases[] = {
      {"two arcs crossed once each", {1, -3}, {1, 3}, 2, 2, true},
      {"near the circle's edge", {1.9, -3}, {1.9, 3}, 2, 2, true},
      {"through the arcs' ends", {0, -3}, {0, 3}, 2, 4, true},
      {"one arc crossed twice", {3, -0.4}, {-0.4, 3}, 2, 3, true},
      {"across the top, near the arcs' ends", {-3, 1.7}, {3, 1.7}, 2, 2, true},
      {"x = 6.2", {6.2, -1}, {6.2, 4}, 2, 0, false},
      {"x = 6.45", {6.45, -1}, {6.45, 4}, 2, 0, false},
      {"x = 6.7", {6.7, 4}, {6.7, -1}, 2, 0, false},
  };
  const PointXY S{6, 0}, K{8, 1.5}, E{6, 3};
  for (const Case& c : cases) {
    std::string atDefault;
    for (const int n : {DefaultCurveSteps, 2}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(n) + " steps");
      SetCurveSteps(n);
      drawing.DeleteAllObjects();
      ObjectClass* a = c.circle ? Circle(2)
                                : Add({{0, 0, PointLine}, {6, 0, PointXarc}, {8, 1.5, PointCorner}, {6, 3, PointLine},
                                       {0, 3, PointLine}});
      const double area = std::fabs(arcpieces::RingArea(arcpieces::Sampled(*a)));
      ObjectClass* b = Add({{c.from.x, c.from.y, PointLine}, {c.to.x, c.to.y, PointOpen}});
      CutOrJoinResult r;
      ASSERT_TRUE(CutOrJoinObjects(a, b, true, &r));
      ASSERT_EQ(r.pieces.size(), c.pieces);
      auto offLine = [&](PointXY q) {
        const double dx = c.to.x - c.from.x, dy = c.to.y - c.from.y;
        return std::fabs((q.x - c.from.x) * dy - (q.y - c.from.y) * dx) / std::hypot(dx, dy);
      };
      auto offCurve = [&](const PointXY& q) {
        return c.circle ? std::fabs(std::hypot(q.x, q.y) - 2) : arcpieces::OffArc(S, K, E, q);
      };
      const std::vector<PointXY> ends =
          c.circle ? std::vector<PointXY>{{2, 0}, {0, 2}, {-2, 0}, {0, -2}} : std::vector<PointXY>{S, E};
      double pieces = 0;
      int whole = 0;
      std::string described;
      for (ObjectClass* p : r.pieces) {
        SCOPED_TRACE(Describe(*p));
        described += Describe(*p) + "|";
        EXPECT_EQ(arcpieces::Malformed(*p), "");
        pieces += std::fabs(arcpieces::RingArea(arcpieces::Sampled(*p)));
        const arcpieces::PieceArcs arcs = arcpieces::ArcsOf(*p, offCurve, ends);
        EXPECT_LT(arcs.farthest, 0.005);
        EXPECT_TRUE(arcs.tangent);
        if (!c.circle) {  // on the circle a part runs on into whole arcs
          EXPECT_LE(arcs.longestRun, 6);
        }
        EXPECT_TRUE(arcs.lineOnCurve.empty());
        for (const PointClass* q = p->firstPoint; q; q = q->next) {
          const PointXY at{q->x, q->y};
          if (q->kind == PointCorner) {
            if (c.circle && std::fabs(std::fabs(q->x) - 2) < 1e-9 && std::fabs(std::fabs(q->y) - 2) < 1e-9) ++whole;
          } else if (q->kind == PointLine && !std::any_of(ends.begin(), ends.end(), [&](const PointXY& e) {
                       return std::hypot(e.x - at.x, e.y - at.y) < 1e-9;
                     }) && std::fabs(q->y) > 1e-9 && std::fabs(q->y - 3) > 1e-9) {
            // A line point is a crossing: on the cutting line, near the curve.
            EXPECT_LT(offLine(at), 1e-9) << q->x << "," << q->y;
            EXPECT_LT(offCurve(at), 1e-3) << q->x << "," << q->y;
          }
        }
      }
      EXPECT_EQ(whole, c.wholeArcs);
      // The arcs of a part lie inside the curve, by at most the tolerance: on the radius 2 circle
      // that is 0.1% of the area, on the rectangle 0.05%.
      EXPECT_NEAR(pieces, area, (c.circle ? 0.001 : 0.0005) * area);
      if (n == DefaultCurveSteps)
        atDefault = described;
      else
        EXPECT_EQ(described, atDefault);
    }
  }
}

// The points a cut arc gets where it is split into arcs are no points of the operands: they take
// no names or notches from the points near them, and grading arrows as the crossings do, from the
// arrows around them.
TEST_F(CutAttributesTest, PointsPutOnACutArcTakeArrowsButNoNames) {
  ObjectClass* a = Circle(2);
  for (PointClass* p = a->firstPoint; p; p = p->next)
    if (p->kind == PointXarc) p->NewArrow("g", 1, 0);
  a->firstPoint->SetName("right");
  a->SetNotch(a->firstPoint, NotchSingle);
  ObjectClass* b = Add({{1, -3, PointLine}, {1, 3, PointOpen}});
  CutOrJoinResult r;
  ASSERT_TRUE(CutOrJoinObjects(a, b, true, &r));
  ObjectClass* small = PieceWith(r.pieces, 2, 0);
  ASSERT_TRUE(small);
  int put = 0, named = 0;
  for (ObjectClass* p : r.pieces)
    for (const PointClass* q = p->firstPoint; q; q = q->next) {
      named += q->HasName();
      if (p != small || q->kind != PointXarc || std::fabs(std::hypot(q->x, q->y) - 2) > 1e-9 || (q->x == 2 && q->y == 0))
        continue;
      ++put;
      EXPECT_EQ(q->GetNotchType(), NotchNone);
      ASSERT_TRUE(q->HasArrow()) << q->x << "," << q->y;
      EXPECT_NEAR(q->Arrow()->GetX(0), 1, 1e-9);  // every arrow moves by (1, 0)
      EXPECT_NEAR(q->Arrow()->GetY(0), 0, 1e-9);
    }
  EXPECT_GE(put, 2) << Describe(*small);
  EXPECT_EQ(named, 1);
  const PointClass* right = small->FindPointNear(2, 0, 1e-9);
  ASSERT_TRUE(right);
  EXPECT_EQ(right->GetName(), AnsiString("right"));
  EXPECT_EQ(right->GetNotchType(), NotchSingle);
}

TEST_F(CutAttributesTest, EqualDistanceGoesToThePointWithAnArrow) {
  ObjectClass* a = Add({{0, 0, PointLine}, {0, 4, PointLine}, {4, 4, PointLine}, {4, 0, PointLine}});
  ObjectClass* b = Add({{2, 0, PointLine}, {2, 4, PointLine}, {6, 4, PointLine}, {6, 0, PointLine}});
  a->PointAt(0)->SetName("a0");
  b->PointAt(0)->SetName("b0");
  ObjectClass* piece = Add({{1, 0, PointLine}, {1, 4, PointLine}, {3, 4, PointLine}});
  CutClass engine;
  engine.CopyPointAttributes(*piece, *a, *b);
  EXPECT_EQ(piece->PointAt(0)->GetName(), AnsiString("a0"));  // as near to a0 as to b0
  EXPECT_FALSE(piece->PointAt(0)->HasArrow());
  b->PointAt(0)->NewArrow("arrow", 0.5, 0.25);
  engine.CopyPointAttributes(*piece, *a, *b);
  EXPECT_EQ(piece->PointAt(0)->GetName(), AnsiString("b0"));
  ASSERT_TRUE(piece->PointAt(0)->HasArrow());
  EXPECT_EQ(piece->PointAt(0)->Arrow()->GetX(0), 0.5);
  EXPECT_EQ(piece->PointAt(0)->kind, PointLine);  // the piece keeps its own kinds
}

TEST_F(CutAttributesTest, NotchDirectionFlipsOnAPieceRunningTheOtherWay) {
  ObjectClass* a = Add({{0, 0, PointLine}, {0, 4, PointLine}, {4, 4, PointLine}, {4, 0, PointLine}});
  ObjectClass* b = Add({{10, 10, PointLine}, {11, 10, PointOpen}});
  a->SetNotch(a->PointAt(1), NotchSingle);
  ASSERT_EQ(a->PointAt(1)->notchDir, 0);
  struct Row {
    const char* name;
    std::vector<PointXY> piece;
    int notchDir;
  } rows[] = {
      {"same way", {{0, 0}, {0, 4}, {4, 4}}, 0},
      {"the other way", {{4, 4}, {0, 4}, {0, 0}}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ObjectClass* piece = AddPolygon(drawing, row.piece, true);
    CutClass engine;
    engine.CopyPointAttributes(*piece, *a, *b);
    PointClass* p = piece->FindPointNear(0, 4, 1e-9);
    EXPECT_EQ(p->GetNotchType(), NotchSingle);
    EXPECT_EQ(p->notchDir, row.notchDir);
  }
}

TEST_F(CutAttributesTest, CrossingPointsGetArrowsFromTheCutOutline) {
  ObjectClass* a = Add({{0, 0, PointLine}, {0, 4, PointLine}, {4, 4, PointLine}, {4, 0, PointLine}});
  for (int i = 0; i < 4; ++i) a->PointAt(i)->NewArrow("g", 1, 0);
  a->PointAt(0)->SetName("corner");
  ObjectClass* b = Add({{2, -1, PointLine}, {2, 5, PointOpen}});
  CutOrJoinResult r;
  ASSERT_TRUE(CutOrJoinObjects(a, b, true, &r));
  ASSERT_EQ(r.pieces.size(), 2u);
  for (ObjectClass* p : r.pieces) {
    for (const double y : {0.0, 4.0}) {
      PointClass* cross = p->FindPointNear(2, y, 1e-9);
      ASSERT_TRUE(cross) << Describe(*p);
      EXPECT_FALSE(cross->HasName());
      ASSERT_TRUE(cross->HasArrow());
      EXPECT_NEAR(cross->Arrow()->GetX(0), 1, 1e-9);  // every arrow moves by (1, 0)
      EXPECT_NEAR(cross->Arrow()->GetY(0), 0, 1e-9);
    }
  }
  PointClass* corner = PieceWith(r.pieces, 0, 0)->FindPointNear(0, 0, 1e-9);
  EXPECT_EQ(corner->GetName(), AnsiString("corner"));
}

TEST_F(CutAttributesTest, RegroupingByTheCuttingLine) {
  ObjectClass* a = Add({{0, 0, PointLine}, {0, 4, PointLine}, {4, 4, PointLine}, {4, 0, PointLine}});
  ObjectClass* leftMember = Add({{-10, 0, PointLine}, {-9, 0, PointOpen}});
  ObjectClass* rightMember = Add({{10, 0, PointLine}, {11, 0, PointOpen}});
  ObjectClass* b = Add({{2, -1, PointLine}, {2, 5, PointOpen}});
  const int group = drawing.NewGroupId();
  for (ObjectClass* o : {a, leftMember, rightMember}) o->SetGroup(group);
  CutOrJoinResult r;
  ASSERT_TRUE(CutOrJoinObjects(a, b, true, &r));
  ObjectClass* left = PieceWith(r.pieces, 0, 0);
  ObjectClass* right = PieceWith(r.pieces, 4, 0);
  ASSERT_TRUE(left && right);
  // B runs upwards: its right side is x > 2.
  EXPECT_EQ(right->groupId, group);
  EXPECT_EQ(rightMember->groupId, group);
  EXPECT_NE(left->groupId, group);
  EXPECT_NE(left->groupId, 0);
  EXPECT_EQ(leftMember->groupId, left->groupId);
  EXPECT_EQ(b->groupId, 0);
}

TEST_F(CutAttributesTest, ReportWithoutCrossings) {
  ObjectClass* a = Add({{0, 0, PointLine}, {0, 6, PointLine}, {6, 6, PointLine}, {6, 0, PointLine}});
  ObjectClass* b = Add({{2, 2, PointLine}, {2, 3, PointLine}, {3, 3, PointLine}, {3, 2, PointLine}});
  CutOrJoinResult r;
  ASSERT_TRUE(CutOrJoinObjects(a, b, true, &r));
  // B inside A without touching: the one piece is A again.
  ASSERT_EQ(r.pieces.size(), 1u);
  EXPECT_EQ(PlacesOf(*r.pieces[0]), "6,0 0,0 0,6 6,6");
  const std::string text = log.ReportText();
  EXPECT_EQ(text.find("Index:"), std::string::npos) << text;
  EXPECT_EQ(text.find("Type: Intersection"), std::string::npos);
  EXPECT_EQ(text.find("Type: With Object"), std::string::npos);
  EXPECT_NE(text.find("Type: Cut Object\n    Position: 3"), std::string::npos) << text;
}

}  // namespace

namespace {

// Every corner the report's Corners list names is a corner point of a piece, and the other way
// round: on a self-crossing outline of arcs joined with an open line (a later arc restored on a
// piece may take in the points of an arc restored before, whose corner is then gone), and on two
// overlapping circles, whose arcs outside the other come back whole.
TEST_F(CutAttributesTest, ReportedCornersAreTheCornersOfThePieces) {
  const char L = PointLine, X = PointXarc, C = PointCorner, O = PointOpen;
  struct Case {
    const char* name;
    std::vector<OutlinePoint> a, b;
    int corners;  // restored, at least
  };
  const Case cases[] = {
      {"self-crossing",
       {{3.5, 2.5, X}, {1, 0, C}, {2.5, 4, X}, {2, 0.5, C}, {2.5, 4, L}, {3.5, 0, X}, {2, 2.5, C}, {0.5, 0, L},
        {0.5, 0.5, L}, {1, 3.5, L}, {3, 1.5, L}, {1.5, 3.5, L}, {2.5, 3.5, L}, {3.5, 0, L}, {4, 2, L}, {1.5, 4, X},
        {2, 3, C}, {2, 1, L}},
       {{4, 0.5, L}, {0.5, 1, X}, {2.5, 0, C}, {3.5, 3, X}, {2.5, 4, C}, {1, 3, L}, {2.5, 1.5, L}, {1.5, 0, L},
        {4, 2.5, L}, {0, 1.5, L}, {2.5, 1.5, X}, {3, 0.5, C}, {1.5, 4, X}, {3.5, 0, C}, {0.5, 3, O}},
       0},
      {"two circles",
       {{2, 0, X}, {2, 2, C}, {0, 2, X}, {-2, 2, C}, {-2, 0, X}, {-2, -2, C}, {0, -2, X}, {2, -2, C}},
       {{5, 0, X}, {5, 2, C}, {3, 2, X}, {1, 2, C}, {1, 0, X}, {1, -2, C}, {3, -2, X}, {5, -2, C}},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drawing.DeleteAllObjects();
    auto add = [this](const std::vector<OutlinePoint>& points) {
      ObjectClass* o = drawing.NewObject(ObjectPoly);
      for (const OutlinePoint& p : points) o->AddPoint(p.x, p.y, p.kind);
      return o;
    };
    ObjectClass* a = add(c.a);
    ObjectClass* b = add(c.b);
    CutOrJoinResult r;
    ASSERT_TRUE(CutOrJoinObjects(a, b, false, &r));
    const std::string report = log.ReportText();
    const auto from = report.find("\nCorners: \n");
    ASSERT_NE(from, std::string::npos) << report;
    std::istringstream in(report.substr(from + 1));
    int listed = 0;
    bool inCorner = false;
    double x = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("  Segment", 0) == 0 || line.rfind("- Segment", 0) == 0)
        inCorner = line.find("SegmentTwoCorner:") != std::string::npos;
      if (!inCorner) continue;
      if (line.rfind("    X: ", 0) == 0) x = std::stod(line.substr(7));
      if (line.rfind("    Y: ", 0) != 0) continue;
      const double y = std::stod(line.substr(7));
      ++listed;
      const PointClass* found = nullptr;
      for (const ObjectClass* piece : r.pieces)
        for (const PointClass* p = piece->firstPoint; p && !found; p = p->next)
          if (p->kind == PointCorner && std::fabs(p->x - x) < 1e-9 && std::fabs(p->y - y) < 1e-9) found = p;
      EXPECT_TRUE(found) << x << "," << y;
    }
    int corners = 0;
    for (const ObjectClass* piece : r.pieces)
      for (const PointClass* p = piece->firstPoint; p; p = p->next) corners += p->kind == PointCorner;
    EXPECT_EQ(listed, corners);
    EXPECT_GE(listed, c.corners);
  }
}

}  // namespace
