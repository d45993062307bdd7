// The view commands and display switches driven through the headless editor core: the zoom
// window, its key choices, the fixed zoom steps, Pan and the toggles.
#include <functional>

#include "commands/driven.h"
#include "core/session.h"
#include "model/graphics.h"

namespace {

class ViewCommandsTest : public DrivenTest {
 protected:
  void SetUp() override {
    DrivenTest::SetUp();
    SetView(0, 0, 14.3);
  }
  GraphicsTabData& View() { return run.Session().Screen().View(); }
  void SetView(double x, double y, double scale) {
    View().originX = x;
    View().originY = y;
    View().scale = scale;
  }
  // The dump's view line.
  std::string ViewLine() {
    out.str("");
    run.Dump();
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
      if (line.rfind("@ view ", 0) == 0) return line;
    return std::string();
  }
};

TEST_F(ViewCommandsTest, ZoomWindowInEitherDirectionFillsTheScreenWithWholeUnits) {
  for (const char* corners : {"click 0.4 0.7\nclick 6.9 2.2", "click 6.9 2.2\nclick 0.4 0.7"}) {
    SCOPED_TRACE(corners);
    SetView(0, 0, 14.3);
    Script(std::string("cmd Zoom\n") + corners);
    EXPECT_EQ(ViewLine(), "@ view 0 -1.25 133.333333");
    EXPECT_TRUE(run.System().CommandStack.empty());
    EXPECT_TRUE(Objects().empty()) << "the window rectangle is gone";
  }
}

TEST_F(ViewCommandsTest, ZoomWindowWithinOneUnitChangesNothing) {
  Script("cmd Zoom\nclick 0.2 0.7\nclick 0.9 3.2");
  EXPECT_EQ(ViewLine(), "@ view 0 0 14.3");
  EXPECT_TRUE(run.System().CommandStack.empty());
}

TEST_F(ViewCommandsTest, ZoomKeys) {
  Script("answer entry 3\ncmd Zoom\ntype F\nkey Enter");
  EXPECT_NEAR(View().scale, 42.9, 1e-9);
  EXPECT_TRUE(run.System().CommandStack.empty());
  // A factor of 0 is refused and the view stays.
  Script("answer entry 0\ncmd Zoom\ntype F\nkey Enter");
  EXPECT_NEAR(View().scale, 42.9, 1e-9);
  EXPECT_TRUE(run.System().CommandStack.empty());
  // 'P' swaps with the previous view.
  Script("cmd Zoom\ntype P\nkey Enter");
  EXPECT_NEAR(View().scale, 14.3, 1e-9);
  // 'N' then a point centres the view on it at the same scale.
  SetView(0, 0, 20);
  Script("cmd Zoom\ntype N\nkey Enter\nclick 10 10");
  EXPECT_NEAR(View().scale, 20, 1e-9);
  EXPECT_NEAR(View().originX, 10 - 400.0 / 20, 1e-9);
  EXPECT_NEAR(View().originY, 10 - 300.0 / 20, 1e-9);
}

TEST_F(ViewCommandsTest, PanCentresThePointAtTheSameScale) {
  SetView(0, 0, 20);
  Script("cmd Pan\nclick 10 -4");
  EXPECT_NEAR(View().scale, 20, 1e-12);
  EXPECT_NEAR(View().originX + 400.0 / 20, 10, 1e-9);
  EXPECT_NEAR(View().originY + 300.0 / 20, -4, 1e-9);
}

TEST_F(ViewCommandsTest, ZoomPreviousTwiceRestores) {
  Script("cmd ZoomIn");
  const double x = View().originX, y = View().originY, scale = View().scale;
  EXPECT_NEAR(scale, 14.3 * 1.2, 1e-9);
  Script("cmd ZoomPrevious");
  EXPECT_NEAR(View().scale, 14.3, 1e-9);
  Script("cmd ZoomPrevious");
  EXPECT_EQ(View().originX, x);
  EXPECT_EQ(View().originY, y);
  EXPECT_EQ(View().scale, scale);
}

TEST_F(ViewCommandsTest, DisplaySwitchesToggle) {
  struct Case {
    const char* command;
    std::function<bool()> flag;
  };
  DrawingData* d = CurrentDrawing();
  HeadlessScreen& screen = run.Session().Screen();
  const Case cases[] = {
      {"ToggleGrid", [d] { return d->GetGrid(); }},
      {"ShowVertex", [d] { return d->GetShowVertices(); }},
      {"ShowPointName", [d] { return d->GetShowPointNames(); }},
      {"OffsetLines", [d] { return d->GetOffsetLines(); }},
      {"ToggleYardage", [d] { return d->showYardage != 0; }},
      {"TogglePrintArea", [d] { return d->showPrintArea != 0; }},
      {"ToggleBackground", [&screen] { return screen.whiteBackground; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const bool before = c.flag();
    Script(std::string("cmd ") + c.command);
    EXPECT_NE(c.flag(), before);
    Script(std::string("cmd ") + c.command);
    EXPECT_EQ(c.flag(), before);
  }
}

}  // namespace
