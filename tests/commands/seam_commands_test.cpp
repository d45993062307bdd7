// The seam-allowance, facing and outline-edit commands driven through the headless editor
// core on a 6 x 3 rectangle.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

// The outline sampled finely from the arc's own definition (M + (S - K) cos t + (E - K) sin t,
// M = S + E - K, t from -pi/2 at S to -pi at E), each arc with its points in order.
std::vector<PointXY> Sampled(const ObjectClass& o) {
  std::vector<PointXY> ring;
  for (const PointClass* p = o.firstPoint; p; p = p->next) {
    if (p->kind == PointCorner) continue;
    ring.push_back(PointXY{p->x, p->y});
    if (p->kind != PointXarc) continue;
    const PointClass& k = *o.NextPoint(p);
    const PointClass& e = *o.NextPoint(&k);
    const double mx = p->x + e.x - k.x, my = p->y + e.y - k.y;
    const int n = 2000;
    for (int i = 1; i < n; ++i) {
      const double t = -Pi / 2 - Pi / 2 * i / n;
      ring.push_back(PointXY{mx + (p->x - k.x) * std::cos(t) + (e.x - k.x) * std::sin(t),
                             my + (p->y - k.y) * std::cos(t) + (e.y - k.y) * std::sin(t)});
    }
  }
  return ring;
}

double RingArea(const std::vector<PointXY>& ring) {
  double twice = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const PointXY& a = ring[i];
    const PointXY& b = ring[(i + 1) % ring.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2;
}

// A closed outline of three points or more: each arc start followed by its corner and a point
// that ends the arc, each corner after an arc start, no point doubled.
std::string Malformed(const ObjectClass& o) {
  const int count = o.PointCount();
  if (count < 3) return "fewer than three points";
  for (const PointClass* p = o.firstPoint; p; p = p->next) {
    const PointClass& next = *o.NextPoint(p);
    if (p->kind == PointOpen) return "an open point";
    if (p->kind == PointXarc && (next.kind != PointCorner || o.NextPoint(&next)->kind == PointCorner))
      return "an arc start without its corner and end";
    if (p->kind == PointCorner && o.PrevPoint(p)->kind != PointXarc) return "a corner after no arc start";
    if (p->SamePlace(next)) return "a point doubled";
  }
  return "";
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

// Distance from q to the closed ring's outline.
double DistanceToRing(const PointXY& q, const std::vector<PointXY>& ring) {
  double best = 1e300;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const PointXY& a = ring[i];
    const PointXY& b = ring[(i + 1) % ring.size()];
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(q.x - (a.x + t * dx), q.y - (a.y + t * dy)));
  }
  return best;
}

// The outline as the editor draws and measures it: each arc by its curve steps.
std::vector<PointXY> Drawn(const ObjectClass& o) {
  ObjectClass copy(ObjectPoly);
  copy.CopyFrom(o);
  copy.Decurve();
  std::vector<PointXY> ring;
  for (const PointClass* p = copy.firstPoint; p; p = p->next) ring.push_back(PointXY{p->x, p->y});
  return ring;
}

// QuickCut through the arc of a piece, its cut line crossing the arc twice or once: the pieces
// follow the arc exactly where it was drawn. Every point of a piece lies on the outline as drawn
// before (on the curve itself, bar the two places where the cut meets it), so does every side but
// the cut, and the areas add up to the whole's.
TEST_F(SeamCommandsTest, QuickCutThroughAnArcFollowsTheCurve) {
  ASSERT_EQ(CurveSteps(), DefaultCurveSteps);  // the arc pieces of the settings the editor starts with
  struct Case {
    const char* first;
    const char* second;
    double crossingX;  // where the pointer meets the arc, for both ends; 0: not checked
  };
  const Case cases[] = {
      {"7.4 2.6", "7.4 0.4", 6.6561},  {"7.4 0.4", "7.4 2.6", 6.6561},  // twice, the sliver small
      {"6.5 2.492", "6.5 0.508", 0}, {"6.5 0.508", "6.5 2.492", 0},    // twice, near the ends
      {"6.8 1.2", "2 0", 0},           {"3 3", "6.5 0.508", 0},           // once
      {"6.1 2.921", "1 3", 0},                                            // once, close to the end
  };
  const PointXY S{6, 0}, K{8, 1.5}, E{6, 3};
  auto onCurve = [&](PointXY q) {
    double c = q.x, s = q.y;
    return CurveFrameCoordinates(c, s, S, K, E) && std::fabs(std::hypot(c, s) - 1) < 1e-9 && c < 1e-9 && s < 1e-9;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " to " + c.second);
    CurrentDrawing()->DeleteAllObjects();
    ObjectClass* source = Poly({{0, 0, PointLine}, {6, 0, PointXarc}, {8, 1.5, PointCorner}, {6, 3, PointLine},
                                {0, 3, PointLine}});
    const std::vector<PointXY> whole = Sampled(*source), drawn = Drawn(*source);
    const double area = std::fabs(source->Area()), trueArea = std::fabs(RingArea(whole));
    Script(std::string("cmd QuickCut\nclick ") + c.first + "\nrclick 50 50\nclick " + c.first + "\nclick " +
           c.second);
    ASSERT_EQ(Objects().size(), 2u) << Drawing() << out.str();
    double pieces = 0, truePieces = 0;
    for (const ObjectClass* piece : Objects()) {
      SCOPED_TRACE(Places(piece));
      EXPECT_EQ(Malformed(*piece), "");
      pieces += std::fabs(piece->Area());
      truePieces += std::fabs(RingArea(Sampled(*piece)));
      // The places where the cut meets the arc: the piece's points that the drawn outline had not.
      const std::vector<PointXY> ring = Drawn(*piece);
      auto cut = [&](PointXY q) {
        return std::none_of(drawn.begin(), drawn.end(), [&](PointXY d) { return std::hypot(d.x - q.x, d.y - q.y) < 1e-9; });
      };
      int cuts = 0;
      for (std::size_t i = 0; i < ring.size(); ++i) {
        const PointXY q = ring[i], next = ring[(i + 1) % ring.size()];
        EXPECT_LT(DistanceToRing(q, drawn), 1e-9) << q.x << "," << q.y;
        if (cut(q)) {
          ++cuts;
          EXPECT_LT(DistanceToRing(q, whole), 1e-3) << q.x << "," << q.y;  // on a chord of the arc
          if (c.crossingX != 0) {
            EXPECT_NEAR(q.x, c.crossingX, 1e-3);
          }
        } else if (q.x > 6 + 1e-9) {
          EXPECT_TRUE(onCurve(q)) << q.x << "," << q.y;
        }
        if (!(cut(q) && cut(next))) {
          const PointXY middle{(q.x + next.x) / 2, (q.y + next.y) / 2};
          EXPECT_LT(DistanceToRing(middle, drawn), 1e-9) << middle.x << "," << middle.y;
        }
      }
      EXPECT_LE(cuts, 2);
    }
    EXPECT_NEAR(pieces, area, 1e-4 * area) << Drawing();
    EXPECT_NEAR(truePieces, trueArea, 1e-4 * trueArea) << Drawing();
  }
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
