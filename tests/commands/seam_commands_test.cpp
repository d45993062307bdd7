// The seam-allowance, facing and outline-edit commands driven through the headless editor
// core on a 6 x 3 rectangle.
#include <cmath>
#include <string>

#include "commands/driven.h"
#include "geometry/drafting.h"

namespace {

class SeamCommandsTest : public DraftingTest {
 protected:

  ObjectClass* Rectangle() { return Poly({{0, 0}, {6, 0}, {6, 3}, {0, 3}}, false); }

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

// A distance of letters or a negative one is refused and the form asks again: the points picked
// stay picked and the allowance is made once a distance is taken.
TEST_F(SeamCommandsTest, RefusedDistanceKeepsThePickedPoints) {
  Rectangle();
  Script("answer yes\nanswer seam abc continue\nanswer seam -0.5 continue\nanswer seam 0.5 continue\n"
         "answer seam 1.0 open\n"
         "cmd SeamAllowance\nclick 0 0\nrclick 50 50\nclick 6 0\nrclick 50 50\n"
         "click 6 3\nrclick 50 50");
  EXPECT_EQ(OutputCount("error: 'abc' is not a valid floating point value"), 1) << out.str();
  EXPECT_EQ(OutputCount("error: A seam allowance cannot be negative"), 1) << out.str();
  ASSERT_EQ(Objects().size(), 2u) << Drawing() << out.str();
  EXPECT_EQ(Places(Object(1)), "-0.5,-0.5,L 7,-0.5,L 7,4,O");
  EXPECT_EQ(run.System().CurrentCommand(), nullptr);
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

TEST_F(SeamCommandsTest, QuickCutGivesTheNewObjectTheOutlineFromTheFirstClick) {
  ObjectClass* source = Rectangle();
  Script("cmd QuickCut\nclick 4 3\nrclick 50 50\nclick 4 3\nclick 4 0");
  ASSERT_EQ(Objects().size(), 2u) << Drawing() << out.str();
  EXPECT_EQ(Object(0), source);
  EXPECT_EQ(Places(source), "4,0,L 6,0,L 6,3,L 4,3,L");
  EXPECT_EQ(Places(Object(1)), "4,3,L 0,3,L 0,0,L 4,0,L");
}

TEST_F(SeamCommandsTest, AddMeasureVertexAtTheNearerMeasuredPlace) {
  struct Case {
    const char* distance;
    const char* pointer;
    const char* outline;
    const char* output;
  };
  const Case cases[] = {
      {"2", "1 0", "0,0,L 2,0,L 6,0,L 6,3,L 0,3,L", ""},
      {"2", "5 0", "0,0,L 4,0,L 6,0,L 6,3,L 0,3,L", ""},
      {"6", "5 0", "0,0,L 6,0,L 6,0,L 6,3,L 0,3,L", ""},
      {"6.5", "1 0", "0,0,L 6,0,L 6,3,L 0,3,L", "error: Distance greater than segment"},
      {"0", "1 0", "0,0,L 6,0,L 6,3,L 0,3,L", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    CurrentDrawing()->DeleteAllObjects();
    Rectangle();
    out.str("");
    Script(std::string("answer entry ") + c.distance +
           "\ncmd AddMeasureVertex\nclick 1 0\nrclick 50 50\nclick " + c.pointer + "\nkey Esc");
    EXPECT_EQ(Drawing(), std::string("[") + c.outline + "]") << out.str();
    if (*c.output) {
      EXPECT_EQ(OutputCount(c.output), 1) << out.str();
    }
  }
}

TEST_F(SeamCommandsTest, AddMeasureVertexSplitsAnArcOnTheArc) {
  // A quarter circle of radius 2 about (0, 0) from (2, 0) to (0, 2), then back to the centre.
  ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
  o->AddPoint(2, 0, PointXarc);
  o->AddPoint(2, 2, PointCorner);
  o->AddPoint(0, 2, PointLine);
  o->AddPoint(0, 0, PointLine);
  Script("answer entry 1\ncmd AddMeasureVertex\nclick 2 0\nrclick 50 50\nclick 2 0.5");
  ASSERT_EQ(o->PointCount(), 6) << Places(o) << out.str();
  const PointClass* v = o->PointAt(2);
  EXPECT_EQ(v->kind, PointXarc);
  EXPECT_EQ(o->PointAt(3)->kind, PointCorner);
  EXPECT_NEAR(std::hypot(v->x, v->y), 2, 0.05) << Places(o);
}

TEST_F(SeamCommandsTest, DistStretchesASectionBetweenFixedEnds) {
  struct Case {
    const char* target;
    double length;  // the section's length after the command
    const char* output;
  };
  const Case cases[] = {
      {"8", 8, ""},
      {"4.9", 7, "message: Can not make the length that short!"},
      {"7.0005", 7, ""},
      {"10000", 7, "message: Can not make the length that long!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    CurrentDrawing()->DeleteAllObjects();
    Poly({{0, 0}, {3, 0}, {3, 4}}, true);
    out.str("");
    Script(std::string("answer entry ") + c.target +
           "\ncmd Dist\nclick 0 0\nrclick 50 50\nclick 3 4\nrclick 50 50\nkey Esc");
    // A cancel puts back a copy of the drawing.
    ASSERT_EQ(Objects().size(), 1u);
    const ObjectClass* line = Object(0);
    ASSERT_EQ(line->PointCount(), 3);
    const PointClass* a = line->PointAt(0);
    const PointClass* m = line->PointAt(1);
    const PointClass* b = line->PointAt(2);
    EXPECT_EQ(a->x, 0);
    EXPECT_EQ(a->y, 0);
    EXPECT_EQ(b->x, 3);
    EXPECT_EQ(b->y, 4);
    EXPECT_NEAR(a->DistanceTo(*m) + m->DistanceTo(*b), c.length, 1e-6) << out.str();
    if (*c.output) {
      EXPECT_EQ(OutputCount(c.output), 1) << out.str();
    }
    EXPECT_EQ(run.System().CurrentCommand(), nullptr);
  }
}

TEST_F(SeamCommandsTest, DistOnOneStraightSegmentOnlyReportsItsLength) {
  Rectangle();
  // An unanswered way-round question is asked once, not again and again.
  Script("cmd Dist\nclick 0 0\nrclick 50 50\nclick 6 0\nrclick 50 50\nkey Esc");
  EXPECT_EQ(OutputCount("unanswered: question"), 1) << out.str();
  EXPECT_EQ(run.System().CurrentCommand(), nullptr);
  out.str("");
  Script("answer yes\ncmd Dist\nclick 0 0\nrclick 50 50\nclick 6 0\nrclick 50 50\nkey Esc");
  EXPECT_EQ(Drawing(), "[0,0,L 6,0,L 6,3,L 0,3,L]");
  EXPECT_EQ(OutputCount("message: Section Length=6.000000"), 1) << out.str();
}

TEST_F(SeamCommandsTest, CloseObjClosesOpenOutlines) {
  Poly({{0, 0}, {1, 0}, {1, 1}}, true);
  Script("cmd CloseObj\nclick 1 0.5\nrclick 50 50");
  EXPECT_EQ(Drawing(), "[0,0,L 1,0,L 1,1,L]");
}

}  // namespace
