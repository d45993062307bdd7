// The edit commands driven through the headless editor core: Rotate, Offset, Move, MoveTexture
// and Erase, with the drawing they leave.
#include <cmath>
#include <numbers>

#include "commands/driven.h"

namespace {

// Each test draws simple objects by script, runs an edit command on them with a pick click and a
// right click to end picking, and checks the points that remain. Objects are looked up by their
// place in the drawing, which shifts when an earlier one is deleted. Several tests also check that
// the command stack is empty, meaning that the command has ended and is not waiting for more
// input.
class EditCommandsTest : public DrivenTest {
 protected:
  // The object is looked up anew on each call, so no pointer is held across a script that may
  // replace the drawing's objects.
  void ExpectPoint(int object, int point, double x, double y) {
    ObjectClass* o = Object(object);
    ASSERT_NE(o, nullptr);
    ASSERT_LT(point, o->PointCount());
    EXPECT_NEAR(o->PointAt(point)->x, x, 1e-9) << "object " << object << " point " << point;
    EXPECT_NEAR(o->PointAt(point)->y, y, 1e-9) << "object " << object << " point " << point;
  }
  // Finds the text anywhere in all output since the run started, even inside a longer line, unlike
  // OutputCount.
  bool Printed(const std::string& text) { return out.str().find(text) != std::string::npos; }
};

TEST_F(EditCommandsTest, RotateByAnAngleTypedAtStepTwoInAnyUnits) {
  // An angle must not be scaled as a length would be, so both unit settings have to give the same
  // result.
  for (const char* units : {"1", "4"}) {
    SCOPED_TRACE(std::string("units ") + units);
    CurrentDrawing()->DeleteAllObjects();
    Script(std::string("set Units ") + units);
    Script("cmd Line\nclick 2 0\nclick 3 0");
    Script("cmd Rotate\nclick 2.5 0\nrclick 50 50\nclick 1 0\ntype 90\nkey Enter");
    ASSERT_EQ(Objects().size(), 1u);
    // About the base point (1, 0), the ends lie 1 and 2 to the right, and a turn of 90 degrees
    // puts them 1 and 2 above it.
    ExpectPoint(0, 0, 1, 1);
    ExpectPoint(0, 1, 1, 2);
  }
}

TEST_F(EditCommandsTest, RotateByATypedChordOnTheBasePointsCircle) {
  // The click at (2, 0) sets a circle of radius 2 about the base point. A chord of 2 on it spans 2
  // * asin(2 / 4), which is 60 degrees.
  const double c = std::cos(std::numbers::pi / 3), s = std::sin(std::numbers::pi / 3);
  // With or without a pointer move before the chord (a replay has none).
  for (const char* move : {"move 1 1\n", ""}) {
    SCOPED_TRACE(move);
    CurrentDrawing()->DeleteAllObjects();
    Script("cmd Line\nclick 2 0\nclick 3 0");
    Script(std::string("cmd Rotate\nclick 2.5 0\nrclick 50 50\nclick 0 0\nclick 2 0\n") + move +
           "type 2\nkey Enter");
    ExpectPoint(0, 0, 2 * c, 2 * s);
    ExpectPoint(0, 1, 3 * c, 3 * s);
  }
}

TEST_F(EditCommandsTest, RotateRefusesAChordLongerThanTheDiameter) {
  Script("cmd Line\nclick 2 0\nclick 3 0");
  // The circle has radius 2, so no chord can exceed 4, and 4.1 has no matching angle.
  Script("cmd Rotate\nclick 2.5 0\nrclick 50 50\nclick 0 0\nclick 2 0\ntype 4.1\nkey Enter");
  EXPECT_TRUE(Printed("Can not rotate that far!")) << out.str();
  EXPECT_TRUE(run.System().CommandStack.empty());
  ExpectPoint(0, 0, 2, 0);
  ExpectPoint(0, 1, 3, 0);
}

TEST_F(EditCommandsTest, RotateByANumberAtStepOneTurnsAboutTheMeanPoint) {
  Script("cmd Line\nclick 2 0\nclick 4 0");
  Script("cmd Rotate\nclick 3 0\nrclick 50 50\ntype 180\nkey Enter");
  ASSERT_EQ(Objects().size(), 1u) << "the rubber band is gone";
  // The mean of (2, 0) and (4, 0) is (3, 0), so half a turn swaps the two ends.
  ExpectPoint(0, 0, 4, 0);
  ExpectPoint(0, 1, 2, 0);
}

TEST_F(EditCommandsTest, OffsetCopiesObjectsOfTwoPointsOrMoreAndMakesTheSourcesPlain) {
  Script("cmd Dot\nclick 5 5");
  // The answer is queued before the command, ready for when its dialog asks.
  Script("answer entry 1\ncmd Offset\nclick 5 5\nrclick 50 50");
  EXPECT_EQ(Objects().size(), 1u) << "a one-point object gives no offset";
  EXPECT_FALSE(Printed("error:"));
  Script("cmd Rect\nclick 0 0\nclick 4 2");
  // The kind is changed by hand so that the turn back into a plain poly can be seen.
  Object(1)->SetKind(ObjectMarker);
  Script("answer entry 0.5\ncmd Offset\nclick 2 0\nrclick 50 50");
  ASSERT_EQ(Objects().size(), 3u);
  EXPECT_EQ(Object(1)->kind, ObjectPoly) << "the marker piece became a plain poly";
  EXPECT_NEAR(CurrentDrawing()->offsetDistance, 0.5, 1e-12);
  ASSERT_EQ(Object(2)->PointCount(), 4);
  // The offset outline lies half an inch beside the rectangle's sides.
  double left = 1e9, right = -1e9;
  for (PointClass* p = Object(2)->firstPoint; p; p = p->next) {
    left = std::min(left, p->x);
    right = std::max(right, p->x);
  }
  // The sides move by 0.5 each, so the width becomes 5 or 3; the absolute value accepts an offset
  // to either side.
  EXPECT_NEAR(std::fabs(right - left - 4), 1, 1e-9);
}

TEST_F(EditCommandsTest, OffsetWithTheDialogCancelledMakesNothing) {
  Script("cmd Line\nclick 0 0\nclick 4 0");
  Script("answer cancel\ncmd Offset\nclick 2 0\nrclick 50 50");
  EXPECT_EQ(Objects().size(), 1u);
  EXPECT_TRUE(run.System().CommandStack.empty());
}

TEST_F(EditCommandsTest, MoveFollowsThePointerAndMoveTextureMovesAtTheLastClick) {
  struct Case {
    const char* command;
    bool follows;
  };
  for (const Case& c : {Case{"Move", true}, Case{"MoveTexture", false}}) {
    SCOPED_TRACE(c.command);
    CurrentDrawing()->DeleteAllObjects();
    Script("cmd Line\nclick 0 0\nclick 1 0");
    Script(std::string("cmd ") + c.command + "\nclick 0.5 0\nrclick 50 50\nclick 0 0\nmove 5 5");
    // Move has already carried the line to the pointer, while MoveTexture leaves it in place until
    // the click.
    ExpectPoint(0, 0, c.follows ? 5 : 0, c.follows ? 5 : 0);
    Script("click 3 2");
    ASSERT_EQ(Objects().size(), 1u);
    // The shift is measured from the base click at (0, 0), not from the pointer's stop at (5, 5),
    // so the far end goes from (1, 0) to (4, 2).
    ExpectPoint(0, 0, 3, 2);
    ExpectPoint(0, 1, 4, 2);
  }
}

TEST_F(EditCommandsTest, MoveCancelledPutsTheObjectsBack) {
  Script("cmd Line\nclick 0 0\nclick 1 0");
  Script("cmd Move\nclick 0.5 0\nrclick 50 50\nclick 0 0\nmove 5 5\nkey Esc");
  ASSERT_EQ(Objects().size(), 1u);
  // The drag had already moved the line to (5, 5), so finding it here shows that the cancel
  // restored it.
  ExpectPoint(0, 0, 0, 0);
  ExpectPoint(0, 1, 1, 0);
}

TEST_F(EditCommandsTest, EraseDeletesThePickedObjects) {
  Script("cmd Line\nclick 0 0\nclick 1 0\ncmd Line\nclick 0 3\nclick 1 3");
  Script("cmd Erase\nclick 0.5 0\nrclick 50 50");
  // Either spacing of the message is accepted, but it must be printed exactly once.
  EXPECT_EQ(OutputCount(" - Erased - ") + OutputCount("- Erased -"), 1) << out.str();
  ASSERT_EQ(Objects().size(), 1u);
  // The second line moves up to index 0, and its y of 3 shows that the picked one was deleted.
  ExpectPoint(0, 0, 0, 3);
  EXPECT_TRUE(run.System().CommandStack.empty());
}

}  // namespace
