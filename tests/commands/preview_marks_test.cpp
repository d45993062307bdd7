// Rubber-band marks of the drawing commands: every mark drawn in exclusive-or mode at a pointer
// position is drawn again (erased) when the pointer moves on.
#include <cmath>
#include <map>
#include <utility>

#include "commands/driven.h"
#include "core/headless.h"
#include "model/graphics.h"

namespace {

// The headless screen, counting the cross marks per place and size.
class MarkScreen : public HeadlessScreen {
 public:
  // Draw and erase are the same call, so the count only grows: even means erased, odd still
  // visible. Rounding to six decimals gives both one key even when the positions differ in their
  // last bits, as 0.9999999998 and 1 do.
  void CrossMark(double x, double y, int h) override {
    ++marks[{h, {std::round(x * 1e6) / 1e6, std::round(y * 1e6) / 1e6}}];
  }
  // Compares the doubles exactly, so x and y must be given to at most six decimals.
  int Count(int h, double x, double y) const {
    auto it = marks.find({h, {x, y}});
    return it == marks.end() ? 0 : it->second;
  }
  std::map<std::pair<int, std::pair<double, double>>, int> marks;
};

class PreviewMarksTest : public DrivenTest {
 protected:
  void SetUp() override {
    DrivenTest::SetUp();
    original_ = AbstractGraphics::Screen();
    ASSERT_NE(original_, nullptr);
    screen_.View() = original_->View();
    AbstractGraphics::SetScreen(&screen_);
    vertices_ = CurrentDrawing()->GetShowVertices();
  }
  // The screen goes back before the base teardown, because screen_ dies with the fixture and the
  // global pointer must not outlive it.
  void TearDown() override {
    if (CurrentDrawing()->GetShowVertices() != vertices_) CurrentDrawing()->ToggleShowVertices();
    AbstractGraphics::SetScreen(original_);
    DrivenTest::TearDown();
  }

  MarkScreen screen_;
  AbstractGraphics* original_ = nullptr;
  bool vertices_ = false;
};

TEST_F(PreviewMarksTest, RightAngleFootMarkFollowsThePointer) {
  Poly({{0, 0}, {4, 0}}, true);
  // The foot of (1, 1) on the line y = 0 is (1, 0), that of (3, 2) is (3, 0). The click repeats
  // the last move, so the last foot is checked by parity alone.
  Script("cmd RightAngle\nclick 2 0\nrclick 50 50\nmove 1 1\nmove 3 2\nclick 3 2");
  EXPECT_EQ(screen_.Count(5, 1, 0), 2) << "drawn and erased";
  EXPECT_EQ(screen_.Count(5, 3, 0) % 2, 1) << "the last foot stays marked";
  ASSERT_EQ(Objects().size(), 2u);
  EXPECT_EQ(Places(Objects()[1]).substr(Places(Objects()[1]).find(' ') + 1), "3,0,O");
}

TEST_F(PreviewMarksTest, LineMarksItsEndsWhileTheEndMoves) {
  // The toggle flips the setting, so it is called only when vertices are hidden; TearDown flips it
  // back.
  if (!CurrentDrawing()->GetShowVertices()) CurrentDrawing()->ToggleShowVertices();
  Script("cmd Line\nclick 0 0\nmove 1 1\nmove 2 1\nclick 2 1");
  EXPECT_EQ(screen_.Count(4, 1, 1), 2) << "the passed end's mark is erased";
  EXPECT_EQ(screen_.Count(4, 0, 0) % 2, 1) << "the start stays marked";
  EXPECT_EQ(screen_.Count(4, 2, 1) % 2, 1) << "the end stays marked";
  ASSERT_EQ(Objects().size(), 1u);
  EXPECT_EQ(Places(Objects()[0]), "0,0,L 2,1,O");
}

}  // namespace
