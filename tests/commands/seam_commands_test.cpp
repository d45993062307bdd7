// The seam-allowance, facing and outline-edit commands driven through the headless editor
// core on a 6 x 3 rectangle.
#include <cmath>
#include <string>

#include "commands/driven.h"
#include "geometry/drafting.h"

namespace {

class SeamCommandsTest : public DrivenTest {
 protected:
  void SetUp() override {
    DrivenTest::SetUp();
    ResetDraftingData();
  }
  void TearDown() override {
    ResetDraftingData();
    DrivenTest::TearDown();
  }

  ObjectClass* Poly(std::initializer_list<std::pair<double, double>> points, bool open) {
    ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
    for (auto [x, y] : points) o->AddPoint(x, y, PointLine);
    if (open) o->lastPoint->kind = PointOpen;
    return o;
  }
  ObjectClass* Rectangle() { return Poly({{0, 0}, {6, 0}, {6, 3}, {0, 3}}, false); }

  static std::string Places(const ObjectClass* o) {
    std::string s;
    for (const PointClass* p = o->firstPoint; p; p = p->next) {
      auto t = [](double v) {
        v = std::round(v * 1e9) / 1e9;
        return FloatToStrGeneral(v == 0 ? 0.0 : v, 10);
      };
      s += (s.empty() ? "" : " ") + t(p->x) + "," + t(p->y) + "," +
           std::string(1, static_cast<char>(p->kind ? p->kind : 'N'));
    }
    return s;
  }
  std::string Drawing() {
    std::string s;
    for (ObjectClass* o : Objects()) s += "[" + Places(o) + "]";
    return s;
  }
};

TEST_F(SeamCommandsTest, TwoStretchesAtTwoDistancesEndOpen) {
  Rectangle();
  Script("answer yes\nanswer seam 0.5 continue\nanswer seam 1.0 open\n"
         "cmd SeamAllowance\nclick 0 0\nrclick 50 50\nclick 6 0\nrclick 50 50\n"
         "click 6 3\nrclick 50 50");
  ASSERT_EQ(Objects().size(), 2u) << Drawing() << out.str();
  EXPECT_EQ(Places(Object(1)), "-0.5,-0.5,L 7,-0.5,L 7,4,O");
  EXPECT_EQ(run.System().CurrentCommand(), nullptr);
  EXPECT_EQ(CurrentDrawing()->offsetDistance, 1.0);
}

TEST_F(SeamCommandsTest, TheNextAllowanceOffersTheLastDistance) {
  Rectangle();
  Script("answer yes\nanswer seam 0.5 continue\nanswer seam 1.0 open\n"
         "cmd SeamAllowance\nclick 0 0\nrclick 50 50\nclick 6 0\nrclick 50 50\n"
         "click 6 3\nrclick 50 50");
  Script("answer yes\nanswer seam - open\n"
         "cmd SeamAllowance\nclick 0 3\nrclick 50 50\nclick 0 0\nrclick 50 50");
  ASSERT_EQ(Objects().size(), 3u) << Drawing() << out.str();
  EXPECT_EQ(Places(Object(2)), "-1,4,L -1,-1,O");
}

// A closed allowance at one distance gets the same corners whichever way it is picked (the
// walk runs the other way round).
TEST_F(SeamCommandsTest, DoneClosedAllowanceFromEitherEnd) {
  struct Case {
    const char* picks;
    const char* outline;
  };
  const Case cases[] = {
      {"click 0 0\nrclick 50 50\nclick 6 0\nrclick 50 50",
       "6.25,-0.25,L 6.25,3.25,L -0.25,3.25,L -0.25,-0.25,L"},
      {"click 6 0\nrclick 50 50\nclick 0 0\nrclick 50 50",
       "-0.25,-0.25,L -0.25,3.25,L 6.25,3.25,L 6.25,-0.25,L"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picks);
    CurrentDrawing()->DeleteAllObjects();
    Rectangle();
    Script(std::string("answer yes\nanswer seam 0.25 closed\nanswer entry 0.25\n"
                       "cmd SeamAllowance\n") + c.picks);
    ASSERT_EQ(Objects().size(), 2u) << Drawing() << out.str();
    EXPECT_EQ(Places(Object(1)), c.outline);
  }
}

TEST_F(SeamCommandsTest, CancelledAllowanceLeavesTheDrawing) {
  Rectangle();
  Script("answer yes\nanswer seam 0.5 continue\nanswer cancel\n"
         "cmd SeamAllowance\nclick 0 0\nrclick 50 50\nclick 6 0\nrclick 50 50\n"
         "click 6 3\nrclick 50 50");
  EXPECT_EQ(Drawing(), "[0,0,L 6,0,L 6,3,L 0,3,L]");
  EXPECT_EQ(run.System().CurrentCommand(), nullptr);
}

TEST_F(SeamCommandsTest, FacingAlongTheTopEdge) {
  Rectangle();
  Script("answer yes\nanswer entry -\ncmd Facing\nclick 6 3\nrclick 50 50\nclick 0 3\n"
         "rclick 50 50");
  ASSERT_EQ(Objects().size(), 2u) << Drawing() << out.str();
  EXPECT_EQ(Places(Object(1)), "0,2,L 6,2,L 6,3,L 0,3,L");
}

}  // namespace
