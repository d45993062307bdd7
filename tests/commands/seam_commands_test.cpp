// The seam-allowance, facing and outline-edit commands driven through the headless editor
// core on a 6 x 3 rectangle.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <string>
#include <vector>

#include "arcpieces.h"
#include "commands/driven.h"
#include "foundation/curves.h"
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

// The same point picked as the start and the end of the first stretch selects the whole outline
// (so the selection shows it): the allowance runs round it from that point. "Done/Closed" closes
// it, "Done/Open" ends it open where it began, "Continue" asks whether to close it (nothing is
// left to continue with). On an open outline no stretch runs round: the command says so and
// leaves the drawing as it was.
TEST_F(SeamCommandsTest, AllowanceFromAPointToItselfRunsRoundTheOutline) {
  struct Case {
    const char* answers;
    const char* outline;
  };
  const Case cases[] = {
      {"answer seam 0.5 closed\nanswer entry 0.5\n", "6.5,-0.5,L 6.5,3.5,L -0.5,3.5,L -0.5,-0.5,L"},
      {"answer seam 0.5 open\n", "-0.5,-0.5,L 6.5,-0.5,L 6.5,3.5,L -0.5,3.5,L -0.5,-0.5,O"},
      {"answer seam 0.5 continue\nanswer yes\nanswer entry 0.5\n", "6.5,-0.5,L 6.5,3.5,L -0.5,3.5,L -0.5,-0.5,L"},
      {"answer seam 0.5 continue\nanswer no\n", "-0.5,-0.5,L 6.5,-0.5,L 6.5,3.5,L -0.5,3.5,L -0.5,-0.5,O"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    CurrentDrawing()->DeleteAllObjects();
    Rectangle();
    Script(std::string("answer yes\n") + c.answers + "cmd SeamAllowance\nclick 0 0\nrclick 50 50\nclick 0 0\nrclick 50 50");
    ASSERT_EQ(Objects().size(), 2u) << Drawing() << out.str();
    EXPECT_EQ(Places(Object(1)), c.outline);
    EXPECT_EQ(run.System().CurrentCommand(), nullptr);
  }
  CurrentDrawing()->DeleteAllObjects();
  Poly({{0, 0}, {6, 0}, {6, 3}, {0, 3}}, true);
  const std::string before = Drawing();
  Script("answer yes\nanswer seam 0.5 closed\nanswer entry 0.5\n"
         "cmd SeamAllowance\nclick 6 0\nrclick 50 50\nclick 6 0\nrclick 50 50");
  EXPECT_EQ(Drawing(), before) << out.str();
  EXPECT_EQ(OutputCount("error: A stretch of an open outline cannot end where it starts"), 1) << out.str();
  EXPECT_EQ(run.System().CurrentCommand(), nullptr);
}

// A facing runs along a stretch with two ends: one from a point to itself is refused with a
// message, and the drawing stays as it was (it was a sliver of one or two places).
TEST_F(SeamCommandsTest, FacingFromAPointToItselfIsRefused) {
  for (const char* command : {"Facing", "CurvedFacing"}) {
    SCOPED_TRACE(command);
    CurrentDrawing()->DeleteAllObjects();
    Rectangle();
    const std::string before = Drawing();
    const int refusals = OutputCount("error: A facing cannot end where it starts");
    Script(std::string("answer yes\ncmd ") + command + "\nclick 6 3\nrclick 50 50\nclick 6 3\nrclick 50 50");
    EXPECT_EQ(Drawing(), before) << out.str();
    EXPECT_EQ(OutputCount("error: A facing cannot end where it starts"), refusals + 1) << out.str();
    EXPECT_EQ(run.System().CurrentCommand(), nullptr);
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

// A cut line whose ends meet the outline at one place cuts nothing off: the command is
// cancelled and the piece stays as it was, on a line and on an arc.
TEST_F(SeamCommandsTest, QuickCutBetweenOnePlaceAndItselfCutsNothing) {
  for (const char* at : {"4 3", "6 0", "6.829 1.5"}) {
    SCOPED_TRACE(at);
    CurrentDrawing()->DeleteAllObjects();
    Poly({{0, 0, PointLine}, {6, 0, PointXarc}, {8, 1.5, PointCorner}, {6, 3, PointLine}, {0, 3, PointLine}});
    const std::string before = Drawing();
    Script(std::string("cmd QuickCut\nclick ") + at + "\nrclick 50 50\nclick " + at + "\nclick " + at);
    EXPECT_EQ(Drawing(), before) << out.str();
    EXPECT_TRUE(run.System().CommandStack.empty());
  }
}

// The piece of the drawing: a rectangle whose right side is the arc S (6, 0), K (8, 1.5),
// E (6, 3).
const PointXY kS{6, 0}, kK{8, 1.5}, kE{6, 3};

// The places where the vertical line at x meets that arc, the upper first.
std::pair<PointXY, PointXY> ArcAtX(double x) {
  // x = 4 - 2 (cos t + sin t), so sin(t + pi/4) = (4 - x) / (2 sqrt 2), t from -pi/2 to -pi.
  const double a = std::asin((4 - x) / (2 * std::sqrt(2.0)));
  PointXY p = arcpieces::ArcAt(kS, kK, kE, a - Pi / 4);
  PointXY q = arcpieces::ArcAt(kS, kK, kE, -Pi - a - Pi / 4);
  if (p.y < q.y) std::swap(p, q);
  return {p, q};
}

// A point typed as the user would: "x,y".
std::string At(const PointXY& p) {
  char text[64];
  std::snprintf(text, sizeof text, "%.12f,%.12f", p.x, p.y);
  return text;
}

// QuickCut through the arc, the cut line crossing it twice (x = 6.2 to 6.7) or once: each part
// of the arc a piece keeps is a few arcs (start, corner, end), each running on from the one
// before without a kink, all within 0.005 in of the arc as it was; no line point stands on the
// curve but where the cut meets it; the pieces' areas on their curves add up to the whole's; and
// the pieces are the same whatever the curve step count that draws arcs ("XarcPieces").
TEST_F(SeamCommandsTest, QuickCutThroughAnArcKeepsArcsOnTheCurve) {
  std::vector<std::pair<std::string, std::string>> cuts;
  for (const double x : {6.2, 6.3, 6.45, 6.6, 6.7}) {
    const auto [upper, lower] = ArcAtX(x);
    cuts.emplace_back(At(upper), At(lower));
  }
  cuts.emplace_back(At(ArcAtX(6.45).second), At(ArcAtX(6.45).first));  // the other way
  cuts.emplace_back(At(arcpieces::ArcAt(kS, kK, kE, -2.2)), "2,0");      // once
  cuts.emplace_back("3,3", At(ArcAtX(6.5).second));
  const int keptSteps = CurveSteps();
  for (const auto& [first, second] : cuts) {
    SCOPED_TRACE(first + " to " + second);
    std::string atDefault;
    for (const int steps : {DefaultCurveSteps, 2}) {
      SCOPED_TRACE(steps);
      SetCurveSteps(steps);
      CurrentDrawing()->DeleteAllObjects();
      ObjectClass* source = Poly({{0, 0, PointLine}, {6, 0, PointXarc}, {8, 1.5, PointCorner}, {6, 3, PointLine},
                                  {0, 3, PointLine}});
      const double whole = std::fabs(arcpieces::RingArea(arcpieces::Sampled(*source)));
      Script("cmd QuickCut\nclick 1 0\nrclick 50 50\ntype " + first + "\nkey Enter\ntype " + second + "\nkey Enter");
      ASSERT_EQ(Objects().size(), 2u) << Drawing() << out.str();
      double pieces = 0;
      for (const ObjectClass* piece : Objects()) {
        SCOPED_TRACE(Places(piece));
        EXPECT_EQ(arcpieces::Malformed(*piece), "");
        pieces += std::fabs(arcpieces::RingArea(arcpieces::Sampled(*piece)));
        const arcpieces::PieceArcs arcs = arcpieces::ArcsOf(*piece, kS, kK, kE);
        EXPECT_GE(arcs.longestRun, 1);
        EXPECT_LE(arcs.longestRun, 6);
        EXPECT_LT(arcs.farthest, 0.005);
        EXPECT_TRUE(arcs.tangent);
        EXPECT_LE(arcs.lineOnCurve.size(), 1u);  // where the cut meets the arc, at most
      }
      EXPECT_NEAR(pieces, whole, 0.0005 * whole) << Drawing();
      if (steps == DefaultCurveSteps)
        atDefault = Drawing();
      else
        EXPECT_EQ(Drawing(), atDefault);
    }
  }
  SetCurveSteps(keptSteps);
}

// QuickCut along a chord close to a circle's tangent, across the joint of two of its arcs and
// across the middle of one, at radii from 0.05 to 50 in, from 0.99 r out to the tangent and
// beyond: the two pieces are sound (arcpieces::CircleCutFaults: well formed, no kink, no arc
// shorter than the cut's tolerance, on the circle) and their areas add up to the circle's; where
// nothing but a straight line lies between the ends (a part of an arc too short to stay one, the
// ends at one place) nothing is cut off and the drawing stays as it was. The same whatever the
// curve step count that draws arcs.
TEST_F(SeamCommandsTest, QuickCutNearATangentGivesSoundPieces) {
  auto typed = [](double x, double y) {
    char text[96];
    std::snprintf(text, sizeof text, "%.15f,%.15f", x, y);
    return std::string(text);
  };
  const int keptSteps = CurveSteps();
  for (const double r : {0.05, 0.25, 1.0, 2.0, 10.0, 50.0}) {
    for (const double at : {0.99, 0.9999, 0.999999, 1 - 1e-9, 1.0, 1 + 1e-6}) {
      for (const double angle : {0.0, Pi / 4}) {
        std::string atDefault;
        for (const int steps : {DefaultCurveSteps, 2}) {
          SCOPED_TRACE("r " + std::to_string(r) + ", at " + FloatToStrGeneral(at, 12) + " r, angle " +
                       std::to_string(angle) + ", " + std::to_string(steps) + " steps");
          SetCurveSteps(steps);
          CurrentDrawing()->DeleteAllObjects();
          ObjectClass* circle = Poly({{r, 0, PointXarc}, {r, r, PointCorner}, {0, r, PointXarc}, {-r, r, PointCorner},
                                      {-r, 0, PointXarc}, {-r, -r, PointCorner}, {0, -r, PointXarc}, {r, -r, PointCorner}});
          const double whole = std::fabs(arcpieces::RingArea(arcpieces::Sampled(*circle)));
          const std::string before = Drawing();
          // The chord's ends on the circle.
          const PointXY a{at * r * std::cos(angle), at * r * std::sin(angle)}, d{-std::sin(angle), std::cos(angle)};
          const double h = r * std::sqrt(std::max(0.0, 1 - at * at));
          Script("cmd QuickCut\nclick " + FloatToStrGeneral(-r, 12) + " 0\nrclick 50 50\ntype " +
                 typed(a.x + h * d.x, a.y + h * d.y) + "\nkey Enter\ntype " + typed(a.x - h * d.x, a.y - h * d.y) +
                 "\nkey Enter");
          EXPECT_TRUE(run.System().CommandStack.empty());
          const auto objects = Objects();
          if (objects.size() == 1) {
            EXPECT_EQ(Drawing(), before);
          } else {
            ASSERT_EQ(objects.size(), 2u) << Drawing();
            EXPECT_LT(at, 1);
            double pieces = 0;
            for (const ObjectClass* piece : objects) {
              EXPECT_EQ(arcpieces::CircleCutFaults(*piece, r, a, d), "") << Places(piece);
              pieces += std::fabs(arcpieces::RingArea(arcpieces::Sampled(*piece)));
            }
            // As the cut of the circle asks: 0.1% of its area, or a band 0.001 in wide along it.
            EXPECT_NEAR(pieces, whole, 0.001 * std::max(whole, 2 * Pi * r)) << Drawing();
          }
          if (steps == DefaultCurveSteps)
            atDefault = Drawing();
          else
            EXPECT_EQ(Drawing(), atDefault);
        }
      }
    }
  }
  SetCurveSteps(keptSteps);
}

// Enter ends a point selection as the right button does (menus off): it never picks the point
// at (0, 0), which each piece here has, nor any other the user did not point at.
TEST_F(SeamCommandsTest, EnterEndsAPointSelectionAndPicksNothing) {
  struct Case {
    const char* command;
    std::vector<std::pair<double, double>> piece;
    const char* script;  // "END" where a selection ends
  };
  const Case cases[] = {
      {"Dart", {{0, 0}, {2, 0}, {2.5, 2}, {3, 0}, {5, 0}, {5, 4}, {0, 4}},
       "cmd Dart\nclick 2 0\nEND\nclick 3 0\nEND\nclick 2.5 2\nEND"},
      {"SeamAllowance", {{0, 0}, {6, 0}, {6, 3}, {0, 3}},
       "answer yes\nanswer seam 0.5 open\ncmd SeamAllowance\nclick 6 0\nEND\nclick 6 3\nEND"},
      {"AddArrow", {{0, 0}, {4, 0}, {4, 4}}, "set ShowAddArrowForm 0\ncmd AddArrow\nclick 4 4\nEND\nmove 5 5\nclick 5 6"},
  };
  auto replaced = [](std::string script, const std::string& end) {
    for (std::size_t at = script.find("END"); at != std::string::npos; at = script.find("END", at))
      script.replace(at, 3, end);
    return script;
  };
  auto arrows = [this] {
    std::string s;
    for (const ObjectClass* o : Objects())
      for (const PointClass* p = o->firstPoint; p; p = p->next)
        if (p->HasArrow())
          s += FloatToStrGeneral(p->x, 6) + "," + FloatToStrGeneral(p->y, 6) + ":" +
               FloatToStrGeneral(p->Arrow()->GetX(0), 6) + "," + FloatToStrGeneral(p->Arrow()->GetY(0), 6) + " ";
    return s;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::string before, results[2];
    const char* ends[2] = {"rclick 50 50", "key Enter"};
    for (int i = 0; i < 2; ++i) {
      CurrentDrawing()->DeleteAllObjects();
      ResetDraftingData();
      ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
      for (auto [x, y] : c.piece) o->AddPoint(x, y, PointLine);
      before = Drawing() + " " + arrows();
      Script("move 0 0\n" + replaced(c.script, ends[i]));
      EXPECT_TRUE(run.System().CommandStack.empty()) << out.str();
      results[i] = Drawing() + " " + arrows();
    }
    EXPECT_NE(results[0], before) << "the command did nothing";
    EXPECT_EQ(results[1], results[0]) << out.str();
  }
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
      {"7.0005", 7.0005, ""},  // typed within a thousandth of an inch: taken as typed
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

// The form shows the length 4.4721 rounded (4.47, or 11.36 in centimetres); accepted as shown
// it changes nothing and leaves no undo step; a length typed, even the one shown, is taken.
TEST_F(SeamCommandsTest, DistAcceptedAsShownChangesNothing) {
  const struct {
    int units;
    const char* answer;
    double length;
  } cases[] = {
      {1, "-", std::sqrt(20.0)}, {4, "-", std::sqrt(20.0)}, {1, "4.47", 4.47}, {4, "12", 12 / 2.54}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.units) + " " + c.answer);
    CurrentDrawing()->DeleteAllObjects();
    UndoData().ClearHistory();
    Poly({{0, 0}, {1, 2}, {3, 3}}, true);
    run.System().Units = c.units;
    Script(std::string("answer entry ") + c.answer + "\ncmd Dist\nclick 0 0\nrclick 50 50\nclick 3 3\nrclick 50 50");
    run.System().Units = 1;
    ASSERT_EQ(Objects().size(), 1u);
    const ObjectClass* line = Object(0);
    ASSERT_EQ(line->PointCount(), 3);
    const PointClass* m = line->PointAt(1);
    EXPECT_NEAR(line->PointAt(0)->DistanceTo(*m) + m->DistanceTo(*line->PointAt(2)), c.length, 1e-6);
    if (std::string(c.answer) == "-") {
      EXPECT_EQ(m->x, 1);
      EXPECT_EQ(m->y, 2);
      EXPECT_FALSE(UndoData().CanUndo());
    } else {
      EXPECT_TRUE(UndoData().CanUndo());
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
