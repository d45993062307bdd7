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

}  // namespace
