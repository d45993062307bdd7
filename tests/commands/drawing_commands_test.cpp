// The drawing commands driven through the headless editor core: shapes, lines, dimensions and
// texts, with the drawing they leave.
#include <cmath>
#include <numbers>
#include "commands/declarations.h"
#include "commands/driven.h"
#include "model/layer.h"

namespace {

// Scripted commands, clicks and typed answers run through the headless editor, and the objects
// left in the current drawing are then compared with expected coordinates and point kinds. Each
// test starts from an emptied drawing, but scripts within one test add to the same drawing, so a
// second command's result is read at index 1. Command settings and captured output also carry over
// between scripts of a test, which the button line and refusal checks rely on. The construction
// line tests first put their source objects straight into the drawing and then pick them by
// script.
struct Pt {
  double x, y;
  int kind;
};

class DrawingCommandsTest : public DrivenTest {
 protected:
  // The default tolerance of 0 makes EXPECT_NEAR demand exact equality, so computed coordinates
  // need a tolerance passed in. The count is asserted first to keep PointAt within range; a failed
  // ASSERT leaves only this helper and the calling test goes on.
  static void ExpectPoints(const ObjectClass* o, const std::vector<Pt>& points,
                           double tolerance = 0) {
    ASSERT_EQ(o->PointCount(), static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
      const PointClass* p = o->PointAt(static_cast<int>(i));
      EXPECT_NEAR(p->x, points[i].x, tolerance) << "point " << i;
      EXPECT_NEAR(p->y, points[i].y, tolerance) << "point " << i;
      EXPECT_EQ(p->kind, points[i].kind) << "point " << i;
    }
  }
};

TEST_F(DrawingCommandsTest, RectIsAClosedOutlineFromItsTwoCorners) {
  Script("cmd Rect\nclick -1 2\nclick 3 -0.5");
  const auto objects = Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->kind, ObjectPoly);
  EXPECT_EQ(objects[0]->state & ObjectTemporary, 0u) << "the mark is cleared at the done step";
  // The list starts at the second click's x with the first click's y, passes through the second
  // click and ends on the first click. With no PointOpen at the end, the last point joins back to
  // the first.
  ExpectPoints(objects[0], {{3, 2, PointLine}, {3, -0.5, PointLine}, {-1, -0.5, PointLine},
                            {-1, 2, PointLine}});
}

TEST_F(DrawingCommandsTest, DotIsOnePoint) {
  Script("cmd Dot\nclick 4 5");
  ASSERT_EQ(Objects().size(), 1u);
  ExpectPoints(Objects()[0], {{4, 5, PointLine}});
}

TEST_F(DrawingCommandsTest, CircleFromATypedRadiusOrAClick) {
  Script("cmd Circle\nclick 0 0\ntype 2.5\nkey Enter");
  ASSERT_EQ(Objects().size(), 1u);
  // Points on the circle alternate with corners of the square around it, counter-clockwise from
  // +x. The final corner leads back to the first point, so none is open.
  ExpectPoints(Objects()[0], {{2.5, 0, PointXarc}, {2.5, 2.5, PointCorner}, {0, 2.5, PointXarc},
                              {-2.5, 2.5, PointCorner}, {-2.5, 0, PointXarc},
                              {-2.5, -2.5, PointCorner}, {0, -2.5, PointXarc},
                              {2.5, -2.5, PointCorner}});
  Script("cmd Circle\nclick 10 0\nclick 10 3");
  ASSERT_EQ(Objects().size(), 2u);
  // The second click lies 3 above the centre (10, 0), and only that distance counts: points 0 and
  // 4 are still the +x and -x ends, 10 + 3 and 10 - 3.
  EXPECT_EQ(Objects()[1]->PointAt(0)->x, 13);
  EXPECT_EQ(Objects()[1]->PointAt(4)->x, 7);
}

TEST_F(DrawingCommandsTest, CompassArcFromAClickAtTheDistanceAndATypedAngle) {
  Script("cmd Compass\nclick 0 0\nclick 1 0\ntype 90\nkey Enter");
  const auto objects = Objects();
  ASSERT_EQ(objects.size(), 1u) << "the compass line is gone";
  const ObjectClass* arc = objects[0];
  // 90 degrees is about 1.571 radians. Steps of 0.1 give 16 points from 0 to 1.5, and the exact
  // end makes 17.
  ASSERT_EQ(arc->PointCount(), 17);
  for (int i = 0; i < 16; ++i) {
    const PointClass* p = arc->PointAt(i);
    EXPECT_NEAR(p->x, std::cos(0.1 * i), 1e-12) << i;
    EXPECT_NEAR(p->y, std::sin(0.1 * i), 1e-12) << i;
    EXPECT_EQ(p->kind, PointLine) << i;
  }
  // The last point sits at the exact end angle, not at the next full step of 1.6, and is open so
  // the arc does not close into a loop.
  EXPECT_NEAR(arc->lastPoint->x, 0, 1e-12);
  EXPECT_NEAR(arc->lastPoint->y, 1, 1e-12);
  EXPECT_EQ(arc->lastPoint->kind, PointOpen);
}

TEST_F(DrawingCommandsTest, CompassWithATypedRadiusAndClickedEnd) {
  // Radius 2 typed; start direction along +x; the end clicked at -90 degrees: the arc runs
  // counter-clockwise through three quarters of the circle.
  Script("cmd Compass\nclick 1 1\ntype 2\nkey Enter\nclick 5 1\nclick 1 0");
  ASSERT_EQ(Objects().size(), 1u);
  const ObjectClass* arc = Objects()[0];
  // The click at (5, 1) is 4 from the centre but gives only the direction, since the radius was
  // typed: 1 + 2 = 3. Likewise the end click at (1, 0) lands on the circle at (1, -1).
  EXPECT_NEAR(arc->PointAt(0)->x, 3, 1e-12);
  EXPECT_NEAR(arc->PointAt(0)->y, 1, 1e-12);
  EXPECT_NEAR(arc->lastPoint->x, 1, 1e-12);
  EXPECT_NEAR(arc->lastPoint->y, -1, 1e-12);
  // 1.5 pi is about 4.712, so 47.12 steps round up to 48 segments, which need 49 points.
  EXPECT_EQ(arc->PointCount(), static_cast<int>(std::ceil(1.5 * std::numbers::pi / 0.1)) + 1);
}

TEST_F(DrawingCommandsTest, CompassRefusesAnUnboundedAngle) {
  // The passes share one drawing, so it must stay empty after each; 3601 is just past the ten
  // turns accepted below.
  for (const char* angle : {"3601", "-4000", "100000"}) {
    SCOPED_TRACE(angle);
    Script(std::string("cmd Compass\nclick 0 0\nclick 1 0\ntype ") + angle + "\nkey Enter");
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(run.System().CurrentCommand(), nullptr) << "cancelled";
  }
  Script("cmd Compass\nclick 0 0\nclick 1 0\ntype -3600\nkey Enter");
  ASSERT_EQ(Objects().size(), 1u) << "ten full turns back are still an arc";
}

TEST_F(DrawingCommandsTest, LineAndDim) {
  Script("cmd Line\nclick 0 0\nclick 2 1");
  ASSERT_EQ(Objects().size(), 1u);
  ExpectPoints(Objects()[0], {{0, 0, PointLine}, {2, 1, PointOpen}});
  Script("cmd Dim\nclick 0 0\nclick 3 0\nclick 1.5 1");
  ASSERT_EQ(Objects().size(), 2u);
  const ObjectClass* dim = Objects()[1];
  EXPECT_EQ(dim->kind, ObjectDimension);
  EXPECT_EQ(dim->dimType, 'A');
  // The points are stored with the second measured point first, then the first, then the label
  // position.
  ExpectPoints(dim, {{3, 0, PointLine}, {0, 0, PointLine}, {1.5, 1, PointLine}});
}

TEST_F(DrawingCommandsTest, ButtonLineKeepsItsSettingsAndRefusesABadNumber) {
  Script("cmd ButtonLine\nanswer entry 4 3\nclick 1 5");
  ASSERT_EQ(Objects().size(), 1u);
  const ObjectClass* buttons = Objects()[0];
  // Four buttons over a length of 3 leave three gaps of 3 / (4 - 1) = 1, running down from the
  // click. Only the last point is open.
  ExpectPoints(buttons, {{1, 5, PointLine}, {1, 4, PointLine}, {1, 3, PointLine},
                         {1, 2, PointOpen}});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(buttons->PointAt(i)->GetNotchType(), 5);
  EXPECT_EQ(buttons->state & ObjectTemporary, 0u);

  // "-" keeps a field as offered: the second line gets 4 buttons over 3 again.
  Script("cmd ButtonLine\nanswer entry - -\nclick 10 5");
  ASSERT_EQ(Objects().size(), 2u);
  ExpectPoints(Objects()[1], {{10, 5, PointLine}, {10, 4, PointLine}, {10, 3, PointLine},
                              {10, 2, PointOpen}});

  // The values lie on both sides of the accepted range of 2 to 1000. The count must stay at the
  // two lines already drawn.
  for (const char* number : {"1", "0", "-3", "1001"}) {
    SCOPED_TRACE(number);
    Script(std::string("cmd ButtonLine\nanswer entry ") + number + " 3\nclick 1 5");
    EXPECT_EQ(Objects().size(), 2u);
  }
  // OutputCount scans everything printed since the run started, so the four refusals add up here.
  EXPECT_EQ(OutputCount("error: Number of buttons must be from 2 to 1000"), 4);
  Script("cmd ButtonLine\nanswer entry - -\nclick 20 0");
  ASSERT_EQ(Objects().size(), 3u);
  EXPECT_EQ(Objects()[2]->PointCount(), 4) << "a refused number is not kept";
}

TEST_F(DrawingCommandsTest, TextTakesItsEntryAndRefusesASizeOfZero) {
  Script("cmd Text\nanswer entry Hem 0.25 45\nclick 2 3");
  ASSERT_EQ(Objects().size(), 1u);
  const ObjectClass* text = Objects()[0];
  EXPECT_EQ(text->kind, ObjectText);
  EXPECT_EQ(text->text, "Hem");
  EXPECT_EQ(text->size, 0.25);
  // The entry takes the angle in degrees and the object keeps it in radians: 45 becomes pi / 4.
  EXPECT_NEAR(text->angle, 0.785398163397448, 1e-12);
  ExpectPoints(text, {{2, 3, PointLine}});
  // The entered size also becomes the system's current text size, not just this object's.
  EXPECT_EQ(run.System().TextSize, 0.25);

  Script("cmd Text\nanswer entry Cuff 0 0\nclick 5 5");
  EXPECT_EQ(Objects().size(), 1u);
  EXPECT_EQ(OutputCount("message: Text object must have a size greater than zero"), 1);
}

TEST_F(DrawingCommandsTest, DrawingCommandsRefuseAHiddenCurrentLayer) {
  DrawingData* d = CurrentDrawing();
  // SetUp initialises the layers again for each test, so this change needs no undoing.
  d->Layer(d->currentLayer).on = 0;
  // Refused at their start (a click in the idle drawing would repeat the last command).
  Script("cmd Rect\ncmd Line\ncmd Text");
  EXPECT_TRUE(Objects().empty());
  EXPECT_EQ(OutputCount("error: Turn the current layer on"), 3);
}

// An open straight segment from (0, 0) to (4, 0) and a quarter arc from (1, 0) round (0, 0) to
// (0, 1), each picked with one click and the right button.
class ConstructionLinesTest : public DrawingCommandsTest {
 protected:
  // Added directly to the model, the source becomes object 0, so the first constructed line is
  // object 1.
  void Straight() {
    ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
    o->AddPoint(0, 0, PointLine);
    o->AddPoint(4, 0, PointOpen);
  }
  // The middle point (1, 1) is the corner that shapes the curve and does not lie on it.
  void Arc() {
    ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
    o->AddPoint(1, 0, PointXarc);
    o->AddPoint(1, 1, PointCorner);
    o->AddPoint(0, 1, PointOpen);
  }
};

TEST_F(ConstructionLinesTest, RightAngleOnAStraightSegment) {
  Straight();
  Script("cmd RightAngle\nclick 2 0\nrclick 50 50\nclick 1 3\nclick 1.5 2");
  ASSERT_EQ(Objects().size(), 2u);
  // The click at (1, 3) fixes the foot at x = 1, and (1.5, 2) gives only the height, so its x is
  // dropped. The line is stored from its free end to its foot.
  ExpectPoints(Objects()[1], {{1, 2, PointLine}, {1, 0, PointOpen}}, 1e-12);
  // Below the segment the line goes down.
  Script("cmd RightAngle\nclick 2 0\nrclick 50 50\nclick 3 -1\nclick 3 -0.5");
  ASSERT_EQ(Objects().size(), 3u);
  ExpectPoints(Objects()[2], {{3, -0.5, PointLine}, {3, 0, PointOpen}}, 1e-12);
}

TEST_F(ConstructionLinesTest, RightAngleOnAnArcStandsOnItsTangent) {
  Arc();
  Script("cmd RightAngle\nclick 0.7 0.7\nrclick 50 50\nclick 2 2\nclick 1.5 1.5");
  ASSERT_EQ(Objects().size(), 2u);
  const ObjectClass* line = Objects()[1];
  ASSERT_EQ(line->PointCount(), 2);
  // The foot is on the curve's chords near 45 degrees; the line runs out along the radius.
  const PointClass* foot = line->lastPoint;
  EXPECT_NEAR(std::atan2(foot->y, foot->x), std::numbers::pi / 4, 1e-9);
  // A chord runs slightly inside the true circle, hence the loose radius tolerance, while the
  // foot's direction is held to 1e-9.
  EXPECT_NEAR(std::hypot(foot->x, foot->y), 1, 0.01);
  EXPECT_NEAR(line->firstPoint->x, 1.5, 1e-9);
  EXPECT_NEAR(line->firstPoint->y, 1.5, 1e-9);
}

TEST_F(ConstructionLinesTest, ContinueAStraightSegmentAndAnArcAlongItsTangent) {
  Straight();
  Script("cmd Continue\nclick 2 0\nrclick 50 50\nclick 5 -0.5");
  ASSERT_EQ(Objects().size(), 2u);
  // The click at (5, -0.5) is projected onto the segment's direction, giving (5, 0). The new line
  // starts at the end on the click's side, so a click at x = -2 starts from (0, 0) instead.
  ExpectPoints(Objects()[1], {{4, 0, PointLine}, {5, 0, PointOpen}}, 1e-12);
  Script("cmd Continue\nclick 2 0\nrclick 50 50\nclick -2 0.5");
  ASSERT_EQ(Objects().size(), 3u);
  ExpectPoints(Objects()[2], {{0, 0, PointLine}, {-2, 0, PointOpen}}, 1e-12);

  // Clearing the drawing makes the arc object 0, so the indices below start over.
  CurrentDrawing()->DeleteAllObjects();
  Arc();
  Script("cmd Continue\nclick 0.7 0.7\nrclick 50 50\nclick -2 1.2");
  ASSERT_EQ(Objects().size(), 2u);
  // The tangent at (0, 1) is horizontal, so the click's height of 1.2 is dropped and the line
  // stays at y = 1.
  ExpectPoints(Objects()[1], {{0, 1, PointLine}, {-2, 1, PointOpen}}, 1e-12);
}

TEST_F(DrawingCommandsTest, AnUnbuiltCommandIsRefusedPlainly) {
  Script("cmd ConfigureDigitizer");
  EXPECT_EQ(OutputCount("Can not run command now"), 1);
  EXPECT_EQ(OutputCount("*Cancel*"), 0) << out.str();
  EXPECT_EQ(run.System().CurrentCommand(), nullptr);
  // A declared cancel prompt of an unbuilt command is kept for when the command is built.
  const CommandDeclaration* declared = nullptr;
  for (const CommandDeclaration& d : CommandDeclarations()) {
    const std::string_view prompt = d.Prompt("ErrorPrompt");
    // A declared prompt of "*" is passed over because it equals the value Start puts in, and the
    // swap and restore could not be told apart. Without a break, the last match is used.
    if (!d.built && !prompt.empty() && prompt != "*") declared = &d;
  }
  if (!declared) GTEST_SKIP() << "every command with a cancel prompt of its own is built";
  TFunction* unbuilt = run.System().FindCommand(AnsiString(declared->name).UpperCase());
  ASSERT_NE(unbuilt, nullptr);
  // Calling Start directly shows the state between start and clean-up: the error flag is set and
  // the prompt replaced by "*", until CleanUp puts the declared prompt back.
  unbuilt->Start();
  EXPECT_TRUE(unbuilt->FError);
  EXPECT_EQ(unbuilt->ErrorPrompt, "*");
  unbuilt->CleanUp();
  EXPECT_EQ(std::string(unbuilt->ErrorPrompt.c_str()), std::string(declared->Prompt("ErrorPrompt")));
}

}  // namespace
