// Small drafting helpers: object order for ToFront and ToBack, the add-vertex split of an arc,
// and the global data with its reset hook.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drafting_testing.h"
#include "foundation/curves.h"
#include "geometry/drafting.h"
#include "model/object.h"
#include "model/objectcurves.h"

namespace {

using OrderTest = SelectTest;

std::string Order(const DrawingData& d) {
  std::string s;
  for (const ObjectClass* o = d.firstObject; o; o = o->next) s += o->GetName().str();
  return s;
}

TEST_F(OrderTest, ToFrontAndToBackMoveTheSelectionInItsOrder) {
  struct Case {
    const char* picks;  // in pick order; the selection yields the last pick first
    bool toBack;
    const char* order;
    const char* last;   // the drawing's tail
  };
  const Case cases[] = {
      {"C", true, "CAB", "B"},    {"A", true, "ABC", "C"},     {"C", false, "ABC", "C"},
      {"BA", false, "CAB", "B"},  {"AB", true, "BAC", "C"},    {"CBA", false, "ABC", "C"},
      {"ABC", true, "CBA", "A"},  {"", false, "ABC", "C"},
  };
  for (const Case& c : cases) {
    drawing.DeleteAllObjects();
    for (const char* n : {"A", "B", "C"}) Named(n, {{0, 0, 'L'}, {1, 0, 'O'}});
    SelectObj selection(0);
    for (const char* p = c.picks; *p; ++p) {
      for (ObjectClass* o : Objects()) {
        if (o->GetName().str() == std::string(1, *p))
          selection.TogglePick(o, false, nullptr, GroupAlone, false);
      }
    }
    FuncResizeData::MoveToFrontOrBack(selection, c.toBack);
    EXPECT_EQ(Order(drawing), c.order) << c.picks << " " << c.toBack;
    EXPECT_EQ(drawing.lastObject->GetName().str(), c.last) << c.picks;
    EXPECT_EQ(drawing.lastObject->next, nullptr);
  }
}

using AddVertexTest = CurrentDrawingTest;

TEST_F(AddVertexTest, InsertSplitsTheArcCopyAtThePointer) {
  // A quarter circle of radius 2 about the origin.
  ObjectClass* source = Add({{2, 0, 'X'}, {2, 2, 'C'}, {0, 2, 'L'}, {0, 0, 'L'}});
  ObjectClass* preview = Add({{2, 0, 'X'}, {2, 2, 'C'}, {1, 1, 'X'}, {2, 2, 'C'}, {0, 2, 'O'}});
  FuncAddVertexData data;
  data.Insert(1, 1);  // nothing to split yet
  ASSERT_TRUE(data.CopyArc(*source, *source->firstPoint));
  EXPECT_EQ(KindsOf(*data.ArcCopy), "XCO");
  EXPECT_FALSE(data.CopyArc(*source, *source->firstPoint->next));
  EXPECT_EQ(data.ArcCopy, nullptr);
  ASSERT_TRUE(data.CopyArc(*source, *source->firstPoint));
  data.PreviewStart = preview->firstPoint;
  data.PreviewCorner1 = preview->firstPoint->next;
  data.PreviewVertex = data.PreviewCorner1->next;
  data.PreviewCorner2 = data.PreviewVertex->next;
  // Pointer positions on the arc: the vertex goes there and the halves follow the arc.
  for (const double degrees : {45.0, 20.0, 70.0}) {
    const double x = 2 * std::cos(degrees * Pi / 180), y = 2 * std::sin(degrees * Pi / 180);
    data.Insert(x, y);
    const PointClass& V = *data.PreviewVertex;
    EXPECT_NEAR(V.x, x, 1e-9);
    EXPECT_NEAR(V.y, y, 1e-9);
    // The halves keep the ends' tangents and follow the circle.
    EXPECT_NEAR(data.PreviewCorner1->x, 2, 1e-9) << x;
    EXPECT_NEAR(data.PreviewCorner2->y, 2, 1e-9) << x;
    const PointClass* s = preview->firstPoint;
    for (int half = 0; half < 2; ++half, s = s->next->next) {
      for (int i = 0; i < 12; ++i) {
        const PointXY p = CurveStepPoint(XYOf(*s), XYOf(*s->next), XYOf(*s->next->next), i);
        EXPECT_NEAR(std::hypot(p.x, p.y), 2, 0.04) << x << " " << half << " " << i;
      }
    }
  }
  // The copy is not touched.
  EXPECT_EQ(RoundedPlaces(*data.ArcCopy), "2,0 2,2 0,2");
}

TEST(DraftingData, TheResetHookRestoresTheValuesOfProgramStart) {
  DraftingData& d = Drafting();
  d.memory.facingWidth = 3;
  d.memory.pleatDepthSet = true;
  d.memory.divideCount = 7;
  d.seam.Width = 2;
  d.resize.Factor1 = 5;
  ResetDraftingData();
  DraftingData& fresh = Drafting();
  EXPECT_EQ(fresh.memory.facingWidth, 0);
  EXPECT_EQ(fresh.memory.facingEndOneWidth, 0);
  EXPECT_EQ(fresh.memory.pleatDepth, 1.0);
  EXPECT_FALSE(fresh.memory.pleatDepthSet);
  EXPECT_EQ(fresh.memory.halfPleatWidth, 0);
  EXPECT_EQ(fresh.memory.measuredDistance, 1.0);
  EXPECT_EQ(fresh.memory.divideCount, 2.0);
  EXPECT_EQ(fresh.seam.Width, 0);
  EXPECT_EQ(fresh.resize.Factor1, 1.0);
  EXPECT_EQ(fresh.addVertex.ArcCopy, nullptr);
}

}  // namespace
