// The Poly command driven through the headless core, with its option menu answered by
// "answer poly ENTRY" before the right click that opens it.
#include <cmath>

#include "commands/driven.h"
#include "commands/polydata.h"
#include "core/function.h"

namespace {

struct Pt {
  double x, y;
  int kind;
};

// The menu entry chosen at a right click on (x, y).
std::string Menu(const std::string& entry, double x = 0, double y = 0) {
  return "answer poly " + entry + "\nrclick " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

class PolyCommandTest : public DrivenTest {
 protected:
  static void ExpectPoints(const ObjectClass* o, const std::vector<Pt>& points) {
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->PointCount(), static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
      const PointClass* p = o->PointAt(static_cast<int>(i));
      EXPECT_NEAR(p->x, points[i].x, 1e-12) << "point " << i;
      EXPECT_NEAR(p->y, points[i].y, 1e-12) << "point " << i;
      EXPECT_EQ(p->kind, points[i].kind) << "point " << i;
    }
  }
  TFunction* Running() { return run.System().CurrentCommand(); }
  bool OutputHasLineEndingWith(const std::string& tail) {
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
      if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) return true;
    return false;
  }
};

const double kRoot2 = std::sqrt(2.0);

struct OutlineCase {
  const char* name;
  std::string script;  // after "cmd Poly"
  std::vector<Pt> points;
  friend void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }
};

class PolyOutline : public PolyCommandTest, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(PolyOutline, LeavesTheOutline) {
  Script("cmd Poly\n" + GetParam().script);
  EXPECT_EQ(Running(), nullptr) << "the command has ended";
  ASSERT_EQ(Objects().size(), 1u);
  EXPECT_EQ(Objects()[0]->state & ObjectTemporary, 0u);
  ExpectPoints(Objects()[0], GetParam().points);
}

// The corner of the automatic arc from C: along A -> C at 0.6 of |C pointer|.
Pt Guide(Pt a, Pt c, Pt pointer) {
  const double len = std::hypot(c.x - a.x, c.y - a.y);
  const double d = 0.6 * std::hypot(pointer.x - c.x, pointer.y - c.y);
  return {c.x + (c.x - a.x) / len * d, c.y + (c.y - a.y) / len * d, PointCorner};
}

const Pt kAuto1 = Guide({0, 0, 0}, {2, 0, 0}, {4, 2, 0});
const Pt kAuto2 = Guide(kAuto1, {4, 2, 0}, {4, 6, 0});
const Pt kAuto2Again = Guide(kAuto1, {4, 2, 0}, {5, 7, 0});

// The corner of the arc from S to E through Q at its middle.
Pt Through(Pt s, Pt e, Pt q) {
  const double h = 1 - kRoot2 / 2;
  return {(h * (s.x + e.x) - q.x) / (1 - kRoot2), (h * (s.y + e.y) - q.y) / (1 - kRoot2), PointCorner};
}

INSTANTIATE_TEST_SUITE_P(
    Menu, PolyOutline,
    ::testing::Values(
        OutlineCase{"DoneClosesOpenLeavesOpen",
                    "click 0 0\nclick 2 0\nclick 2 2\nmove 5 5\n" + Menu("Done"),
                    {{0, 0, PointLine}, {2, 0, PointLine}, {2, 2, PointLine}}},
        OutlineCase{"Tangent", "click 0 0\nclick 1 0\n" + Menu("Tangent") + "click 3 2\n" +
                                   Menu("Open"),
                    {{0, 0, PointLine}, {1, 0, PointLine}, {1 + 2 * kRoot2, 0, PointOpen}}},
        // Perpendicular acts for one click, then the next click is a plain line point.
        OutlineCase{"PerpendicularForOneClick", "click 0 0\nclick 2 0\n" + Menu("Perpendicular") +
                                                    "click 3 1\nclick 4 4\n" + Menu("Open"),
                    {{0, 0, PointLine}, {2, 0, PointLine}, {2, kRoot2, PointLine}, {4, 4, PointOpen}}},
        // Before a segment exists both fall back to Line.
        OutlineCase{"TangentAndPerpendicularNeedASegment",
                    "click 0 0\n" + Menu("Tangent") + Menu("Perpendicular") +
                        "click 1 1\nclick 3 1\n" + Menu("Open"),
                    {{0, 0, PointLine}, {1, 1, PointLine}, {3, 1, PointOpen}}},
        OutlineCase{"XarcCornerThenEnd", "click 0 0\nclick 2 0\n" + Menu("Xarc") +
                                             "click 3 0\nclick 3 1\n" + Menu("Open"),
                    {{0, 0, PointLine}, {2, 0, PointXarc}, {3, 0, PointCorner}, {3, 1, PointOpen}}},
        OutlineCase{"AutomaticArcsChain", "click 0 0\nclick 2 0\n" + Menu("Yarc") +
                                              "click 4 2\nclick 4 6\n" + Menu("Open"),
                    {{0, 0, PointLine}, {2, 0, PointXarc}, kAuto1, {4, 2, PointXarc}, kAuto2, {4, 6, PointOpen}}},
        // Switching away from an automatic arc drops its pending corner.
        OutlineCase{"LineAfterAutomaticArc", "click 0 0\nclick 2 0\n" + Menu("Yarc") +
                                                 Menu("Line") + "click 2 3\n" +
                                                 Menu("Open"),
                    {{0, 0, PointLine}, {2, 0, PointLine}, {2, 3, PointOpen}}},
        // Open while an arc waits for its end drops the unfinished arc.
        OutlineCase{"OpenDropsAnUnfinishedArc", "click 0 0\nclick 2 0\n" + Menu("Xarc") +
                                                    "click 3 0\n" + Menu("Open"),
                    {{0, 0, PointLine}, {2, 0, PointOpen}}},
        // Done in that state closes with an arc through the point given.
        OutlineCase{"DoneClosesAnArcThroughItsPoint", "click 0 0\nclick 2 0\n" + Menu("Zarc") +
                                                          "click 3 1\n" + Menu("Done", 7, 7),
                    {{0, 0, PointLine}, {2, 0, PointXarc}, Through({2, 0, 0}, {0, 0, 0}, {3, 1, 0})}},
        // Undo right after an arc's end returns to placing that end.
        OutlineCase{"UndoBackToAHalfPlacedArc", "click 0 0\nclick 2 0\n" + Menu("Xarc") +
                                                    "click 3 0\nclick 3 1\n" + Menu("Undo") +
                                                    "click 4 1\n" + Menu("Open"),
                    {{0, 0, PointLine}, {2, 0, PointXarc}, {3, 0, PointCorner}, {4, 1, PointOpen}}},
        // A second Undo removes the corner too: line input from the arc's start.
        OutlineCase{"SecondUndoRemovesTheCorner",
                    "click 0 0\nclick 2 0\n" + Menu("Xarc") + "click 3 0\nclick 3 1\n" +
                        Menu("Undo") + Menu("Undo") +
                        Menu("Line") + "click 5 5\n" + Menu("Open"),
                    {{0, 0, PointLine}, {2, 0, PointLine}, {5, 5, PointOpen}}},
        // Undo in a chain of automatic arcs goes back to placing the end of the arc before.
        OutlineCase{"UndoInAnAutomaticArcChain", "click 0 0\nclick 2 0\n" + Menu("Yarc") +
                                                     "click 4 2\nclick 4 6\n" + Menu("Undo") + "click 5 7\n" +
                                                     Menu("Open"),
                    {{0, 0, PointLine}, {2, 0, PointXarc}, kAuto1, {4, 2, PointXarc}, kAuto2Again, {5, 7, PointOpen}}},
        OutlineCase{"UndoOfALinePoint", "click 0 0\nclick 2 0\nclick 2 2\n" + Menu("Undo") +
                                            "click 3 3\n" + Menu("Open"),
                    {{0, 0, PointLine}, {2, 0, PointLine}, {3, 3, PointOpen}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Typed text that is no point, and a letter key of the command's tool buttons that the command
// does not take, add nothing: the prompt line says so, and the point is still asked for (a
// pointer move afterwards places nothing either).
TEST_F(PolyCommandTest, TextThatIsNoPointAddsNothing) {
  Script("cmd Poly\nmove 7 7\ntype 0,45\nkey Enter\ntype 20,45\nkey Enter");
  const struct {
    const char* typed;
    int refusals;
  } rows[] = {
      {"type xyz\nkey Enter", 1},
      {"type @5\nkey Enter", 1},
      {"type +\nkey Enter", 1},
      {"type 1 2 3 4\nkey Enter", 1},
      // A command name typed key by key: "a" is the run buttons' Zoom All key.
      {"key E\nkey r\nkey a\nkey s\nkey e\nkey Enter", 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    const int before = OutputCount("not a point");
    Script(row.typed);
    Script("move 9 9");
    ASSERT_NE(Running(), nullptr);
    EXPECT_EQ(OutputCount("not a point"), before + row.refusals) << out.str();
    EXPECT_TRUE(run.System().CommandLine.IsEmpty());
  }
  Script("type 20,50\nkey Enter\n" + Menu("Open"));
  EXPECT_EQ(Running(), nullptr);
  ASSERT_EQ(Objects().size(), 1u);
  ExpectPoints(Objects()[0], {{0, 45, PointLine}, {20, 45, PointLine}, {20, 50, PointOpen}});
}

TEST_F(PolyCommandTest, TangentShowsItsStatusText) {
  Script("cmd Poly\nclick 0 0\nclick 1 0\n" + Menu("Tangent"));
  EXPECT_TRUE(OutputHasLineEndingWith(" Option : Tangent line")) << out.str();
  EXPECT_EQ(PolyData().CurrentOption, 2);
}

TEST_F(PolyCommandTest, EndingWithoutAFixedPointKeepsNothing) {
  // One click then Undo cancels at once; Done before the first click keeps nothing.
  for (const std::string& script : {"click 0 0\n" + Menu("Undo"), Menu("Done"), "click 1 1\n" + Menu("Cancel"),
                                    "click 1 1\n" + Menu("Yarc") + Menu("Undo")}) {
    SCOPED_TRACE(script);
    CurrentDrawing()->changed = 0;
    Script("cmd Poly\n" + script);
    EXPECT_EQ(Running(), nullptr);
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(CurrentDrawing()->changed, 0) << "the drawing is as it was";
  }
}

TEST_F(PolyCommandTest, MenuKeepsTheCommandAtItsStep) {
  Script("cmd Poly\n" + Menu("Line"));
  ASSERT_NE(Running(), nullptr);
  EXPECT_EQ(Running()->FState, StateMovingOne);
  Script("click 0 0\n" + Menu("Xarc") + "click 1 0");
  EXPECT_EQ(Running()->FState, StateMovingThree) << "the arc waits for its end";
  Script(Menu("No Notch"));
  EXPECT_EQ(Running()->FState, StateMovingThree);
  EXPECT_EQ(PolyData().ArcPhase, 2);
  // Automatic arc with no point yet changes nothing.
  Script(Menu("Cancel") + "cmd Poly\n" + Menu("Yarc"));
  EXPECT_TRUE(OutputHasLineEndingWith("Place a point before selecting automatic arcs")) << out.str();
  EXPECT_EQ(PolyData().CurrentOption, 1);
}

TEST_F(PolyCommandTest, NotchGoesToTheNextFixedPointOnly) {
  // Clockwise with y up: the signed area is positive, the direction false.
  Script("cmd Poly\nclick 0 0\n" + Menu("Notch") + "click 0 2\nclick 2 2\n" + Menu("Double Notch") +
         Menu("Xarc") + "click 3 1\nclick 2 0\n" + Menu("Open"));
  ASSERT_EQ(Objects().size(), 1u);
  const ObjectClass* o = Objects()[0];
  ASSERT_EQ(o->PointCount(), 5);
  const int expected[] = {0, NotchSingle, 0, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(o->PointAt(i)->GetNotchType(), expected[i]) << "point " << i;
  EXPECT_EQ(o->PointAt(3)->kind, PointCorner) << "the notch chosen for the corner's click is dropped";
  EXPECT_EQ(o->PointAt(1)->notchDir, 0);
  Script("cmd Poly\nclick 0 0\nclick 2 0\n" + Menu("Tab Notch") + "click 2 2\n" + Menu("Open"));
  const ObjectClass* ccw = Objects()[1];
  EXPECT_EQ(ccw->PointAt(2)->GetNotchType(), NotchTab);
  EXPECT_EQ(ccw->PointAt(2)->notchDir, 1) << "counter-clockwise: negative signed area";
  EXPECT_EQ(ccw->PointAt(1)->GetNotchType(), 0);
}

// Esc before the first point ends the command; with a point placed it brings up the menu, and
// the right button brings it up at the first point step too.
TEST_F(PolyCommandTest, EscBeforeTheFirstPointEndsTheCommand) {
  Script("cmd Poly\nmove 1 1\nkey Esc");
  EXPECT_EQ(Running(), nullptr);
  EXPECT_TRUE(Objects().empty());
  EXPECT_EQ(OutputCount("*Cancel*"), 1) << out.str();
  Script("cmd Poly\nanswer poly Xarc\nrclick 1 1");
  ASSERT_NE(Running(), nullptr);
  EXPECT_EQ(PolyData().CurrentOption, 4);
  Script("click 0 0\nanswer poly Line\nkey Esc");
  ASSERT_NE(Running(), nullptr);
  EXPECT_EQ(PolyData().CurrentOption, 1);
  EXPECT_EQ(Running()->FState, StateMovingTwo);
}

TEST_F(PolyCommandTest, HiddenLayerCancelsAtTheMenu) {
  Script("cmd Poly\nclick 0 0\n" + Menu("Line") + "click 1 0");
  CurrentDrawing()->Layer(0).on = 0;
  Script("rclick 1 1");
  EXPECT_EQ(Running(), nullptr);
  EXPECT_TRUE(Objects().empty());
}

// Closing the editor while Poly runs keeps the outline drawn so far, ended open at its last
// fixed point; an arc still waiting for its end is dropped, and a lone first point is not kept.
class PolyAtExit : public PolyCommandTest, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(PolyAtExit, KeepsTheOutlineDrawnSoFar) {
  CurrentDrawing()->changed = 0;
  Script("cmd Poly\n" + GetParam().script + "answer no");
  std::string error;
  ASSERT_TRUE(run.Exit(error)) << error;
  EXPECT_EQ(Running(), nullptr);
  if (GetParam().points.empty()) {
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(CurrentDrawing()->changed, 0);
    return;
  }
  ASSERT_EQ(Objects().size(), 1u);
  EXPECT_EQ(Objects()[0]->state & ObjectTemporary, 0u) << "committed";
  ExpectPoints(Objects()[0], GetParam().points);
  EXPECT_NE(CurrentDrawing()->changed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Exit, PolyAtExit,
    ::testing::Values(OutlineCase{"Lines", "click 0 0\nclick 1 0\nclick 1 1\nmove 5 5\n",
                                  {{0, 0, PointLine}, {1, 0, PointLine}, {1, 1, PointOpen}}},
                      OutlineCase{"HalfPlacedArc", "click 0 0\nclick 2 0\n" + Menu("Xarc") + "click 3 0\nmove 3 1\n",
                                  {{0, 0, PointLine}, {2, 0, PointOpen}}},
                      OutlineCase{"AutomaticArcFromTheFirstPoint", "click 0 0\n" + Menu("Yarc") + "move 3 3\n", {}},
                      OutlineCase{"FirstPointOnly", "click 0 0\nmove 3 3\n", {}},
                      OutlineCase{"NoPoint", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The arcs Poly leaves, sampled densely from their own definition (start S, corner K, end E:
// M + (S - K) cos t + (E - K) sin t, M = S + E - K, t from -pi/2 to -pi), not through the
// drawing code's step tables.
struct Sampled {
  std::vector<Pt> points;
  // The distance from q to the nearest sample, and that sample's parameter in [0, 1].
  double DistanceTo(Pt q, double* at = nullptr) const {
    double best = 1e300;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double d = std::hypot(points[i].x - q.x, points[i].y - q.y);
      if (d < best) {
        best = d;
        if (at) *at = static_cast<double>(i) / static_cast<double>(points.size() - 1);
      }
    }
    return best;
  }
};

Sampled SampleArc(const PointClass& s, const PointClass& k, const PointClass& e) {
  Sampled out;
  const int n = 20000;
  const double pi = std::acos(-1.0);
  for (int i = 0; i <= n; ++i) {
    const double t = -pi / 2 - pi / 2 * i / n;
    out.points.push_back({s.x + e.x - k.x + (s.x - k.x) * std::cos(t) + (e.x - k.x) * std::sin(t),
                          s.y + e.y - k.y + (s.y - k.y) * std::cos(t) + (e.y - k.y) * std::sin(t), 0});
  }
  return out;
}

// The unit direction from a to b.
Pt Direction(Pt a, Pt b) {
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  return {(b.x - a.x) / len, (b.y - a.y) / len, 0};
}

struct ArcCase {
  const char* name;
  std::string script;  // after "cmd Poly"; leaves one outline whose arc starts at point `start`
  int start;
  Pt through;  // option Z: the point the arc must pass at its middle (kind 1: checked)
  Pt leaving;  // the direction the arc must leave its start in (kind 1: checked)
  Pt end;      // where the arc must end
  friend void PrintTo(const ArcCase& c, std::ostream* os) { *os << c.name; }
};

class PolyArc : public PolyCommandTest, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(PolyArc, FollowsTheCurveAsked) {
  const ArcCase& c = GetParam();
  Script("cmd Poly\n" + c.script);
  ASSERT_EQ(Objects().size(), 1u);
  const ObjectClass* o = Objects()[0];
  ASSERT_GT(o->PointCount(), c.start + 1);
  const PointClass& s = *o->PointAt(c.start);
  const PointClass& k = *o->PointAt(c.start + 1);
  const PointClass& e = *o->PointAt((c.start + 2) % o->PointCount());  // a closing arc ends at the first point
  ASSERT_EQ(s.kind, PointXarc);
  ASSERT_EQ(k.kind, PointCorner);
  EXPECT_NEAR(e.x, c.end.x, 1e-9);
  EXPECT_NEAR(e.y, c.end.y, 1e-9);
  const Sampled curve = SampleArc(s, k, e);
  if (c.through.kind) {
    double at = 0;
    EXPECT_LT(curve.DistanceTo(c.through, &at), 1e-3) << "the arc misses the point given";
    EXPECT_NEAR(at, 0.5, 1e-3) << "the point given is the arc's middle";
  }
  if (c.leaving.kind) {
    const Pt d = Direction(curve.points[0], curve.points[1]);
    EXPECT_NEAR(d.x, c.leaving.x, 1e-3);
    EXPECT_NEAR(d.y, c.leaving.y, 1e-3);
  }
  // Every arc leaves its start towards its corner and reaches its end coming from it.
  const Pt out = Direction(curve.points[0], curve.points[1]), toK = Direction({s.x, s.y, 0}, {k.x, k.y, 0});
  EXPECT_NEAR(out.x * toK.y - out.y * toK.x, 0, 1e-3);
  const std::size_t last = curve.points.size() - 1;
  const Pt in = Direction(curve.points[last - 1], curve.points[last]), fromK = Direction({k.x, k.y, 0}, {e.x, e.y, 0});
  EXPECT_NEAR(in.x * fromK.y - in.y * fromK.x, 0, 1e-3);
}

const double kHalf = std::sqrt(0.5);

INSTANTIATE_TEST_SUITE_P(
    Options, PolyArc,
    ::testing::Values(
        // Arc (X): the second click is the corner, so the arc leaves its start towards it.
        ArcCase{"XarcCornerClicked", "click 0 0\nclick 2 0\n" + Menu("Xarc") + "click 4 0\nclick 4 3\n" + Menu("Open"),
                1, {0, 0, 0}, {1, 0, 1}, {4, 3, 0}},
        ArcCase{"XarcSlanted", "click 0 0\nclick 2 0\n" + Menu("Xarc") + "click 5 3\nclick 2 6\n" + Menu("Open"),
                1, {0, 0, 0}, {kHalf, kHalf, 1}, {2, 6, 0}},
        // Automatic arc (Y): it leaves its start along the segment before it.
        ArcCase{"AutomaticArcTangent", "click 0 0\nclick 2 2\n" + Menu("Yarc") + "click 6 2\n" + Menu("Open"),
                1, {0, 0, 0}, {kHalf, kHalf, 1}, {6, 2, 0}},
        // Arc through point (Z): the arc passes the point given, by pointer and typed.
        ArcCase{"ZarcThroughThePointByPointer",
                "click 30 10\n" + Menu("Zarc") + "click 35 15\nclick 30 30\n" + Menu("Open"), 0,
                {35, 15, 1}, {0, 0, 0}, {30, 30, 0}},
        ArcCase{"ZarcThroughThePointTyped",
                "type 30,10\nkey Enter\n" + Menu("Zarc") + "type 35,15\nkey Enter\ntype 30,30\nkey Enter\n" +
                    Menu("Open"),
                0, {35, 15, 1}, {0, 0, 0}, {30, 30, 0}},
        // The end clicked without a pointer move to it.
        ArcCase{"ZarcEndWithoutAMove",
                "click 0 0\n" + Menu("Zarc") + "click 3 1\nmove 9 9\ntype 0,4\nkey Enter\n" + Menu("Open"), 0,
                {3, 1, 1}, {0, 0, 0}, {0, 4, 0}},
        // Done while a Z arc waits for its end closes with an arc through the point given.
        ArcCase{"ZarcClosingArc", "click 0 0\nclick 2 0\n" + Menu("Zarc") + "click 3 1\n" + Menu("Done", 7, 7), 1,
                {3, 1, 1}, {0, 0, 0}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// An arc waiting for its end is dropped by another option or by Open, and the prompt line says
// so; a finished arc stays whatever comes after it.
TEST_F(PolyCommandTest, DroppedArcIsNamedOnThePromptLine) {
  Script("cmd Poly\nclick 0 0\nclick 2 0\n" + Menu("Xarc") + "click 3 0\n" + Menu("Line"));
  EXPECT_TRUE(OutputHasLineEndingWith(" Unfinished arc removed. Option : Line")) << out.str();
  Script("click 3 3\n" + Menu("Zarc") + "click 4 4\n" + Menu("Open"));
  EXPECT_TRUE(OutputHasLineEndingWith(" Unfinished arc removed. Done")) << out.str();
  ASSERT_EQ(Objects().size(), 1u);
  ExpectPoints(Objects()[0], {{0, 0, PointLine}, {2, 0, PointLine}, {3, 3, PointOpen}});

  out.str("");
  Script("cmd Poly\nclick 0 0\nclick 2 0\n" + Menu("Xarc") + "click 3 0\nclick 3 1\n" + Menu("Line") +
         "click 5 5\n" + Menu("Open"));
  EXPECT_EQ(out.str().find("Unfinished arc removed"), std::string::npos) << out.str();
  ASSERT_EQ(Objects().size(), 2u);
  ExpectPoints(Objects()[1], {{0, 0, PointLine}, {2, 0, PointXarc}, {3, 0, PointCorner}, {3, 1, PointLine}, {5, 5, PointOpen}});

  // Cancel says nothing of the arc: the whole outline goes.
  out.str("");
  Script("cmd Poly\nclick 0 0\n" + Menu("Xarc") + "click 3 0\n" + Menu("Cancel"));
  EXPECT_EQ(out.str().find("Unfinished arc removed"), std::string::npos) << out.str();
}

TEST_F(PolyCommandTest, MenuEntriesOutsideAPolyRunDoNothing) {
  Script("cmd Rect\nclick 0 0");
  DialogIfc().PolyOption("Done");
  ASSERT_NE(Running(), nullptr);
  EXPECT_EQ(Running()->Name, "Rect");
  EXPECT_EQ(Running()->FState, StateMovingTwo);
}

}  // namespace
