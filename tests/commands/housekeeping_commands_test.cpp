// Grid, drawing order and groups driven through the headless editor core.
#include <string>

#include "commands/driven.h"

namespace {

class HousekeepingCommandsTest : public DrivenTest {
 protected:
  ObjectClass* Square(double x) {
    ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
    for (auto [dx, dy] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}) o->AddPoint(x + dx, dy, PointLine);
    return o;
  }
  // The drawing's objects by the x of their first point.
  std::string Order() {
    std::string s;
    for (ObjectClass* o : Objects()) s += (s.empty() ? "" : " ") + FloatToStrGeneral(o->firstPoint->x, 6);
    return s;
  }
};

TEST_F(HousekeepingCommandsTest, GridAcceptsItsRangeAndShowsTheGrid) {
  struct Case {
    const char* value;
    const char* prompt;
    double spacing;
  };
  const Case cases[] = {
      {"2500", "Grid set to 2500.000000 inches", 2500},
      {"0.001", "Grid set to 0.001000 inches", 0.001},
      {"10000", "Grid set to 10000.000000 inches", 10000},
      {"0.0005", "Grid must be between .001 and 10,000 inches", 10000},
      {"10000.5", "Grid must be between .001 and 10,000 inches", 10000},
  };
  CurrentDrawing()->showGrid = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    out.str("");
    Script(std::string("answer entry ") + c.value + "\ncmd Grid");
    EXPECT_EQ(OutputCount(c.prompt), 1) << out.str();
    EXPECT_EQ(CurrentDrawing()->gridScale, c.spacing);
    EXPECT_TRUE(CurrentDrawing()->GetGrid());
  }
}

TEST_F(HousekeepingCommandsTest, ToBackAndToFrontReorderTheDrawing) {
  Square(0);
  Square(2);
  Square(4);
  Script("cmd ToBack\nclick 4 0\nrclick 50 50");
  EXPECT_EQ(Order(), "4 0 2");
  Script("cmd ToFront\nclick 4 0\nrclick 50 50");
  EXPECT_EQ(Order(), "0 2 4");
  Script("cmd ToFront\nclick 0 0\nclick 2 0\nrclick 50 50");
  EXPECT_EQ(Order(), "4 2 0") << "in the order the selection yields them, the latest first";
}

TEST_F(HousekeepingCommandsTest, UnGroupFreesTheGroupsMembers) {
  ObjectClass* a = Square(0);
  ObjectClass* b = Square(2);
  Square(4)->SetGroup(9);
  a->SetGroup(5);
  b->SetGroup(5);
  Script("cmd UnGroup\nclick 0 0\nrclick 50 50");
  EXPECT_EQ(Object(0)->groupId, 0);
  EXPECT_EQ(Object(1)->groupId, 0);
  EXPECT_EQ(Object(2)->groupId, 9);
  EXPECT_EQ(OutputCount("Objects ungrouped."), 1) << out.str();
}

}  // namespace
