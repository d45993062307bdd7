// Commands give the same drawing, and snaps the same descriptions, whether or not freed memory
// is handed out again at once.
#include <string>

#include "commands/driven.h"
#include "model/snap.h"
#include "recycling.h"

namespace {

class RecycledCommandsTest : public DraftingTest {
 protected:
  void TearDown() override {
    SetRecycling(true);
    DraftingTest::TearDown();
  }

  // Each object's points with their attributes, in drawing order.
  std::string Attributes() {
    std::string s;
    for (ObjectClass* o : Objects()) {
      s += "[";
      for (const PointClass* p = o->firstPoint; p; p = p->next)
        s += FloatToStrGeneral(p->x, 10) + "," + FloatToStrGeneral(p->y, 10) + "," +
             std::string(1, static_cast<char>(p->kind)) + " dir " + std::to_string(p->notchDir) + " notch " +
             std::to_string(p->GetNotchType()) + " " + p->GetName().str() + "; ";
      s += "]";
    }
    return s;
  }
};

// HalfPleat cuts the folded piece into several and keeps one; the cut knows the points it put on
// arcs by their addresses, which a dropped piece handed on to the next one's points (a crossing
// kept its default notch direction instead of the one of the outline it came from).
TEST_F(RecycledCommandsTest, HalfPleatOnAPieceWithAnArc) {
  std::string drawings[2];
  for (const bool recycled : {false, true}) {
    SCOPED_TRACE(recycled);
    SetRecycling(recycled);
    CurrentDrawing()->DeleteAllObjects();
    ObjectClass* piece = Poly({{5.25, 2, PointLine},
                               {3.5, 0.75, PointLine},
                               {5.25, 0.5, PointLine},
                               {4.75, 0.25, PointLine},
                               {2.75, 1.5, PointXarc},
                               {-3.24264068711928, -3.68198051533946, PointCorner}});
    piece->UpdateNotchDirections();
    Script("answer entry 0.25\ncmd HalfPleat\nclick 4.375 0.625\nrclick 50 50");
    ASSERT_EQ(Objects().size(), 2u) << Drawing() << out.str();
    drawings[recycled] = Attributes();
  }
  EXPECT_EQ(drawings[1], drawings[0]);
}

// A snap keeps its result until the next one: once the points it names are gone it describes
// itself as none, though new points took their places in memory (it described those).
TEST_F(RecycledCommandsTest, ASnapWhosePointsWereMadeAnewDescribesNone) {
  SnapTypeEnd end;
  SnapTypeInter crossing;
  for (SnapType* mode : {static_cast<SnapType*>(&end), static_cast<SnapType*>(&crossing)}) {
    SCOPED_TRACE(mode->Name().str());
    CurrentDrawing()->DeleteAllObjects();
    ObjectClass* a = Poly({{0, 0}, {1, 1}}, true);
    ObjectClass* b = Poly({{0, 1}, {1, 0}}, true);
    PointClass out;
    ASSERT_TRUE(mode->TrySnap(mode == &end ? PointClass(0.01, 0.01) : PointClass(0.5, 0.51), out));
    ASSERT_NE(mode->DescribeResult()->ToText().str(), "Type: None\n");
    for (ObjectClass* o : {a, b}) {
      const PointClass first = *o->firstPoint, last = *o->lastPoint;
      o->DeleteAllPoints();
      o->AddPoint(first.x, first.y, first.kind);
      o->AddPoint(last.x, last.y, last.kind);
    }
    EXPECT_EQ(mode->DescribeResult()->ToText().str(), "Type: None\n");
  }
}

}  // namespace
