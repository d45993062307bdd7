// The view commands and display switches driven through the headless editor core: the zoom
// window, its key choices, the fixed zoom steps, Pan and the toggles.
#include <functional>

#include "commands/driven.h"
#include "core/session.h"
#include "model/graphics.h"
#include "model/snap.h"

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

// The status bar's snap box shows each new snap mode as soon as it is in force, whichever way
// it was chosen: no pointer move (which refills the status bar) comes between. (A macro's
// run_command reaches the same commands; the main window's test runs one.)
TEST_F(ViewCommandsTest, SnapBoxFollowsEveryChangeOfTheSnapMode) {
  SystemImp& s = run.System();
  WindowModel& window = run.Session().Window();
  struct Case {
    const char* how;
    std::function<void()> change;
    int id;
  };
  // The snap dialog's answer "pick N" takes the entry at place N, from 0.
  const Case cases[] = {
      {"Ctrl+F2", [this] { Script("key Ctrl+F2"); }, 2},
      {"Ctrl+F3", [this] { Script("key Ctrl+F3"); }, 3},
      {"Ctrl+F6", [this] { Script("key Ctrl+F6"); }, 6},
      {"Ctrl+F1", [this] { Script("key Ctrl+F1"); }, 1},
      {"hot-key menu item", [&window] { window.menus.Find("SnapOrtho")->onClick(); }, 5},
      {"snap dialog", [this] { Script("answer pick 6\ncmd SnapMode"); }, 7},
      {"snap dialog by its key", [this] { Script("answer pick 3\nkey F6"); }, 4},
      {"typed command line", [this] { Script("answer pick 1\ntype SnapMode\nkey Enter"); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    s.UpdateStatusBar(false);  // the box as a pointer move leaves it
    const int before = window.status.snapCombo.itemIndex;
    c.change();
    ASSERT_NE(s.Snap, nullptr);
    ASSERT_EQ(s.Snap->Id(), c.id) << out.str();
    EXPECT_NE(before, c.id - 1);
    EXPECT_EQ(window.status.snapCombo.itemIndex, c.id - 1);
  }
}

}  // namespace
