// What the pieces get back from the operands: arcs, names, notches, grading arrows, groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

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
  // The largest distance from the circle of radius r of the restored arcs' curve steps.
  static double OffCircle(const ObjectClass& piece, double r) {
    double worst = 0;
    for (const PointClass* s = piece.firstPoint; s; s = s->next) {
      if (s->kind != PointXarc) continue;
      const PointClass* k = piece.NextPoint(s);
      const PointClass* e = piece.NextPoint(k);
      for (int i = 0; i < CurveSteps(); ++i) {
        const PointXY q = CurveStepPoint(PointXY{s->x, s->y}, PointXY{k->x, k->y}, PointXY{e->x, e->y}, i);
        worst = std::max(worst, std::fabs(std::hypot(q.x, q.y) - r));
      }
    }
    return worst;
  }

  TestCutLog log;
  int steps = 0;
};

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

TEST_F(CutAttributesTest, ArcCutThroughTheMiddleLeavesShorterArcs) {
  for (const int n : {DefaultCurveSteps, 24}) {
    SCOPED_TRACE(n);
    SetCurveSteps(n);
    drawing.DeleteAllObjects();
    ObjectClass* a = Circle(2);
    ObjectClass* b = Add({{1, -3, PointLine}, {1, 3, PointOpen}});
    CutOrJoinResult r;
    ASSERT_TRUE(CutOrJoinObjects(a, b, true, &r));
    ASSERT_EQ(r.pieces.size(), 2u);
    const double y = std::sqrt(3.0);
    for (ObjectClass* p : r.pieces) {
      // The cut points are close to the circle (flattened chords), and arcs start or end there.
      const PointClass* top = p->FindPointNear(1, y, 0.01);
      ASSERT_TRUE(top) << Describe(*p);
      const std::string kinds = KindsOf(*p);
      EXPECT_GE(std::count(kinds.begin(), kinds.end(), 'X'), 1) << Describe(*p);
      EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'X'), std::count(kinds.begin(), kinds.end(), 'C'));
      // A shorter arc of this curve form is not circular; it stays close to the circle.
      EXPECT_LT(OffCircle(*p, 2), 0.05) << Describe(*p);
    }
    // The small piece: two arcs meeting at (2, 0), each ending at a cut point, and the cut.
    ObjectClass* small = PieceWith(r.pieces, 2, 0);
    ASSERT_TRUE(small);
    EXPECT_EQ(KindsOf(*small), "XCLXC") << Describe(*small);
    EXPECT_EQ(small->FindPointNear(2, 0, 1e-9)->kind, PointXarc);
    // The large one keeps the two quarter arcs on the left whole.
    ObjectClass* large = PieceWith(r.pieces, -2, 0);
    ASSERT_TRUE(large);
    EXPECT_EQ(KindsOf(*large), "LXCXCXCXC") << Describe(*large);
    EXPECT_EQ(large->FindPointNear(-2, 2, 1e-9)->kind, PointCorner);
  }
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

// A self-crossing outline of arcs joined with an open line: a later arc restored on a piece
// takes in the points of an arc restored before, whose corner is then no longer in the piece.
TEST_F(CutAttributesTest, ArcTakingInAnEarlierArcDropsThatCorner) {
  const char L = PointLine, X = PointXarc, C = PointCorner, O = PointOpen;
  ObjectClass* a = Add({{3.5, 2.5, X}, {1, 0, C}, {2.5, 4, X}, {2, 0.5, C}, {2.5, 4, L}, {3.5, 0, X},
                        {2, 2.5, C}, {0.5, 0, L}, {0.5, 0.5, L}, {1, 3.5, L}, {3, 1.5, L}, {1.5, 3.5, L},
                        {2.5, 3.5, L}, {3.5, 0, L}, {4, 2, L}, {1.5, 4, X}, {2, 3, C}, {2, 1, L}});
  ObjectClass* b = Add({{4, 0.5, L}, {0.5, 1, X}, {2.5, 0, C}, {3.5, 3, X}, {2.5, 4, C}, {1, 3, L},
                        {2.5, 1.5, L}, {1.5, 0, L}, {4, 2.5, L}, {0, 1.5, L}, {2.5, 1.5, X}, {3, 0.5, C},
                        {1.5, 4, X}, {3.5, 0, C}, {0.5, 3, O}});
  CutOrJoinResult r;
  ASSERT_TRUE(CutOrJoinObjects(a, b, false, &r));
  // Every corner the report's Corners list names is a corner point of a piece.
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
  EXPECT_GT(listed, 0);
}

}  // namespace
