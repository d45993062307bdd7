// The seam-allowance walker: offset corners, arcs, sides, the first stretch with its dialogs and
// its closing, and the continuation of the walk in the second selection.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "drafting_testing.h"
#include "foundation/curves.h"
#include "geometry/seamwalk.h"
#include "model/object.h"
#include "model/objectcurves.h"

namespace {

constexpr double Keep = std::numeric_limits<double>::quiet_NaN();

std::string Rounded(const ObjectClass& o) {
  std::string s;
  for (const PointClass* p = o.firstPoint; p; p = p->next) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s(%.6g,%.6g)%c", s.empty() ? "" : " ", p->x + 0.0, p->y + 0.0,
                  static_cast<char>(p->kind ? p->kind : 'N'));
    s += buf;
  }
  return s;
}

using SeamTest = DraftingTest;

// Walks the given source points in order with their distances.
struct Walked {
  double x, y, d1, d2;
};

TEST_F(SeamTest, CornersLieAtTheIncomingAndOutgoingDistances) {
  // Each corner P between B and N of a counter-clockwise outline, walked forward.
  struct Case {
    double bx, by, px, py, nx, ny, d1, d2;
  };
  const Case cases[] = {
      {0, 0, 6, 0, 6, 3, 0.5, 1.0},    // right angle, distance grows
      {0, 0, 6, 0, 6, 3, 1.0, 0.25},   // and shrinks
      {0, 0, 6, 0, 2, 3, 0.5, 0.75},   // sharp corner
      {0, 0, 6, 0, 9, 2, 0.3, 0.6},    // blunt corner
      {0, 0, 6, 0, 6, 3, -0.5, -1.0},  // inside
  };
  int i = 0;
  for (const Case& c : cases) {
    drawing.DeleteAllObjects();
    ObjectClass* source = Add({{c.bx, c.by, 'L'}, {c.px, c.py, 'L'}, {c.nx, c.ny, 'L'}});
    ASSERT_LT(source->Area(), 0) << i;
    ObjectClass* R = drawing.NewObject(ObjectPoly);
    command.result = R;
    state.Side = 1;
    state.Step = WalkForward;
    AppendWalkedPoint(state, *source, source->firstPoint->next, c.d1, c.d2);
    ASSERT_EQ(R->PointCount(), 1) << i;
    const PointClass& Q = *R->firstPoint;
    EXPECT_EQ(Q.kind, PointOpen) << i;
    EXPECT_NEAR(LineDistance(Q.x, Q.y, c.bx, c.by, c.px, c.py), std::fabs(c.d1), 1e-12) << i;
    EXPECT_NEAR(LineDistance(Q.x, Q.y, c.px, c.py, c.nx, c.ny), std::fabs(c.d2), 1e-12) << i;
    // Outside (y below the first edge) for positive distances, inside for negative ones.
    EXPECT_EQ(Q.y < 0, c.d1 > 0) << i;
    ++i;
  }
}

TEST_F(SeamTest, AnArcIsAppendedWithItsCornerAndTheCornerFittedToTheEndTangents) {
  // Up the edge x = 4, then a quarter arc to (6, 2): it starts at a reflex corner.
  ObjectClass* source = Add({{4, -3, 'L'}, {4, 0, 'X'}, {6, 0, 'C'}, {6, 2, 'L'}, {6, 4, 'L'},
                             {0, 4, 'L'}, {0, -3, 'L'}});
  ASSERT_LT(source->Area(), 0);
  ObjectClass* R = drawing.NewObject(ObjectPoly);
  command.result = R;
  state.Side = 1;
  state.Step = WalkForward;
  PointClass* p0 = source->firstPoint;
  PointClass* arcStart = p0->next;
  PointClass* arcEnd = arcStart->next->next;
  AppendWalkedPoint(state, *source, p0, 0.5, 0.5);
  AppendWalkedPoint(state, *source, arcStart, 0.5, 1.0);
  EXPECT_EQ(Rounded(*R), "(4.5,-3.5)L (4.5,-1)X (7,-0.5)C");
  AppendWalkedPoint(state, *source, arcEnd, 1.0, 1.0);
  // The corner moved where the offset arc keeps the source's end tangents: level with its start,
  // plumb with its end.
  EXPECT_EQ(Rounded(*R), "(4.5,-3.5)L (4.5,-1)X (7,-1)C (7,2)O");
}

TEST_F(SeamTest, TheSameArcWalkedBackwardGivesTheSamePointsReversed) {
  std::string forward, backward;
  for (const WalkStep step : {WalkForward, WalkBackward}) {
    drawing.DeleteAllObjects();
    ObjectClass* source =
        Add({{0, 0, 'L'}, {4, 0, 'X'}, {6, 0, 'C'}, {6, 2, 'L'}, {6, 4, 'L'}, {0, 4, 'L'}});
    ObjectClass* R = drawing.NewObject(ObjectPoly);
    command.result = R;
    state.Side = 1;
    state.Step = step;
    PointClass* a = source->firstPoint->next;  // (4, 0), the arc start
    PointClass* b = a->next->next;             // (6, 2), its end
    if (step == WalkBackward) std::swap(a, b);
    AppendWalkedPoint(state, *source, a, 0.5, 0.5);
    AppendWalkedPoint(state, *source, b, 0.5, 0.5);
    if (step == WalkBackward) R->Reverse();
    (step == WalkForward ? forward : backward) = PlacesOf(*R);
    // The offset arc is the source arc (centre (4, 2), radius 2) at 0.5 further out.
    const PointClass* s = R->firstPoint;
    for (int i = 0; i < 12; ++i) {
      const PointXY c = CurveStepPoint(XYOf(*s), XYOf(*s->next), XYOf(*s->next->next), i);
      EXPECT_NEAR(std::hypot(c.x - 4, c.y - 2), 2.5, 1e-9);
    }
  }
  EXPECT_EQ(forward, "4,-0.5 6.5,-0.5 6.5,2");
  EXPECT_EQ(backward, forward);
}

TEST_F(SeamTest, FirstStretchThenTheNextStretchWithAnotherDistance) {
  Add({{0, 0, 'L'}, {6, 0, 'L'}, {6, 3, 'L'}, {0, 3, 'L'}});
  drawing.offsetDistance = 0.5;
  state.Width = drawing.offsetDistance;
  PickFirst(0, 0, 6, 0);
  services.answers = {{Keep, 1}};
  bool error = false;
  BeginSeamAllowance(state, error);
  ASSERT_FALSE(error);
  EXPECT_EQ(services.offered, std::vector<double>{0.5});
  ASSERT_NE(command.result, nullptr);
  EXPECT_EQ(Rounded(*command.result), "(-0.5,-0.5)L (6.5,-0.5)O");
  EXPECT_EQ(command.skips, 0);
  EXPECT_EQ(state.StopPoint, drawing.firstObject->firstPoint);

  // The second selection only asks for the end, from (6, 0) on, without the question.
  SelectSegment& G = *command.second;
  EXPECT_TRUE(G.FixedDirection());
  EXPECT_TRUE(G.WalksForward());
  ui.active = &G;
  ui.questions.clear();
  Click(G, 6, 0);  // the start itself is refused as the end
  ASSERT_NE(G.EndPicker(), nullptr);
  EXPECT_FALSE(G.EndPicker()->HasSelection());
  EXPECT_EQ(G.StartPicker(), nullptr);
  Click(G, 6, 3);
  G.Advance();
  EXPECT_TRUE(ui.questions.empty());
  ObjectClass* source = WalkSource(*command.first);
  EXPECT_EQ(WalkStart(G), source->firstPoint->next);
  EXPECT_EQ(WalkEnd(G), source->firstPoint->next->next);
  ASSERT_EQ(G.EntryCount(), 1);
  EXPECT_EQ(G.Entries().front().point, source->firstPoint->next);

  // What the command does with it: the end is rebuilt with both distances.
  ObjectClass* R = command.result;
  R->DeletePoint(R->lastPoint);
  AppendWalkedPoint(state, *source, WalkStart(G), 0.5, 1.0);
  AppendWalkedPoint(state, *source, WalkEnd(G), 1.0, 1.0);
  EXPECT_EQ(Rounded(*R), "(-0.5,-0.5)L (7,-0.5)L (7,4)O");
}

TEST_F(SeamTest, DoneClosedClosesAtOnceWithTheDistanceOfTheRest) {
  struct Case {
    double x1, y1, x2, y2;
    double last;
    bool metric;
    const char* outline;
  };
  const Case cases[] = {
      {0, 0, 6, 0, 0.25, false, "(6.25,-0.25)L (6.25,3.25)L (-0.25,3.25)L (-0.25,-0.25)L"},
      // Picked the other way round: the same corners, walked backward.
      {6, 0, 0, 0, 0.25, false, "(-0.25,-0.25)L (-0.25,3.25)L (6.25,3.25)L (6.25,-0.25)L"},
      // The rest at 0.5: the corners where it meets the first stretch take both distances.
      {0, 0, 6, 0, 0.5, false, "(6.5,-0.25)L (6.5,3.5)L (-0.5,3.5)L (-0.5,-0.25)L"},
      {0, 0, 6, 0, 0.5, true, "(6.5,-0.25)L (6.5,3.5)L (-0.5,3.5)L (-0.5,-0.25)L"},
  };
  MetricSystem metric;
  int i = 0;
  for (const Case& c : cases) {
    drawing.DeleteAllObjects();
    dialog.captions.clear();
    dialog.labels.clear();
    dialog.shown.clear();
    command.skips = 0;
    TheSystem = c.metric ? &metric : nullptr;
    const double scale = c.metric ? 2.54 : 1.0;
    Add({{0, 0, 'L'}, {6, 0, 'L'}, {6, 3, 'L'}, {0, 3, 'L'}});
    state.Width = 0.25;
    PickFirst(c.x1, c.y1, c.x2, c.y2);
    services.answers = {{Keep, 2}};
    dialog.entries = {{true, {c.last * scale}}};
    bool error = false;
    BeginSeamAllowance(state, error);
    ASSERT_FALSE(error) << i;
    EXPECT_EQ(dialog.captions, std::vector<std::string>{"Offset last segment"}) << i;
    EXPECT_EQ(dialog.labels, std::vector<std::string>{"Offset Distance:"}) << i;
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_NEAR(dialog.shown[0], 0.25 * scale, 1e-12) << i;
    EXPECT_EQ(Rounded(*command.result), c.outline) << i;
    EXPECT_NEAR(state.Width, c.last, 1e-12) << i;
    EXPECT_EQ(command.skips, 1) << i;
    ++i;
  }
}

TEST_F(SeamTest, CancelInEitherDialogIsAnError) {
  for (const bool inSecond : {false, true}) {
    drawing.DeleteAllObjects();
    Add({{0, 0, 'L'}, {6, 0, 'L'}, {6, 3, 'L'}, {0, 3, 'L'}});
    PickFirst(0, 0, 6, 0);
    services.answers = {{Keep, inSecond ? 2 : 0}};
    dialog.entries = {{false, {}}};
    command.skips = 0;
    bool error = false;
    BeginSeamAllowance(state, error);
    EXPECT_TRUE(error) << inSecond;
    EXPECT_EQ(command.skips, 0) << inSecond;
  }
}

TEST_F(SeamTest, TheAllowanceLiesOutsideClockwiseAndCounterClockwiseOutlines) {
  struct Case {
    std::initializer_list<OutlinePoint> outline;
    double x1, y1, x2, y2;
    std::deque<int> answers;  // the way round
  };
  const Case cases[] = {
      {{{0, 0, 'L'}, {6, 0, 'L'}, {6, 3, 'L'}, {0, 3, 'L'}}, 6, 0, 0, 3, {1}},
      {{{0, 0, 'L'}, {6, 0, 'L'}, {6, 3, 'L'}, {0, 3, 'L'}}, 6, 0, 0, 3, {0, 1}},
      {{{0, 0, 'L'}, {0, 3, 'L'}, {6, 3, 'L'}, {6, 0, 'L'}}, 6, 0, 0, 3, {1}},
      {{{0, 0, 'L'}, {0, 3, 'L'}, {6, 3, 'L'}, {6, 0, 'L'}}, 6, 0, 0, 3, {0, 1}},
  };
  int i = 0;
  for (const Case& c : cases) {
    drawing.DeleteAllObjects();
    ObjectClass* source = Add(c.outline);
    PickFirst(c.x1, c.y1, c.x2, c.y2, c.answers);
    services.answers = {{0.5, 3}};
    bool error = false;
    BeginSeamAllowance(state, error);
    ASSERT_FALSE(error) << i;
    const ObjectClass& R = *command.result;
    EXPECT_EQ(R.PointCount(), 3) << i;
    for (const PointClass* p = R.firstPoint; p; p = p->next) {
      EXPECT_FALSE(source->ContainsPoint(p->x, p->y)) << i;
      EXPECT_TRUE(std::fabs(std::fabs(p->x - 3) - 3.5) < 1e-12 &&
                  std::fabs(std::fabs(p->y - 1.5) - 2) < 1e-12)
          << i << " " << PlacesOf(R);
    }
    ++i;
  }
}

TEST_F(SeamTest, AFirstStretchThatReachesTheStopPointEndsTheCommandOpenUnlessClosed) {
  // From (0,0) forward round to (0,3), the point just before the start.
  for (const int answer : {1, 3}) {
    drawing.DeleteAllObjects();
    command.skips = 0;
    Add({{0, 0, 'L'}, {6, 0, 'L'}, {6, 3, 'L'}, {0, 3, 'L'}});
    PickFirst(0, 0, 0, 3, {0, 1});  // the long way
    ASSERT_TRUE(command.first->WalksForward());
    services.answers = {{0.5, answer}};
    bool error = false;
    BeginSeamAllowance(state, error);
    ASSERT_FALSE(error);
    EXPECT_EQ(command.skips, 1) << answer;
    EXPECT_EQ(Rounded(*command.result), "(-0.5,-0.5)L (6.5,-0.5)L (6.5,3.5)L (-0.5,3.5)O");
  }
}

TEST_F(SeamTest, AStretchEndingAtAnArcStartEndsOnTheArcStart) {
  ObjectClass* source =
      Add({{0, 0, 'L'}, {4, 0, 'X'}, {6, 0, 'C'}, {6, 2, 'L'}, {6, 4, 'L'}, {0, 4, 'L'}});
  PickFirst(0, 0, 4, 0);
  services.answers = {{0.5, 1}};
  bool error = false;
  BeginSeamAllowance(state, error);
  ASSERT_FALSE(error);
  // The arc corner appended with the arc start is dropped: the stretch ends open there.
  EXPECT_EQ(Rounded(*command.result), "(-0.5,-0.5)L (4,-0.5)O");
  EXPECT_EQ(WalkStart(*command.second), source->firstPoint->next);
}

// The command's further stretches: a new second selection from the end reached.
class StretchTest : public SeamTest {
 protected:
  void NextStretch(double x, double y) {
    command.second = std::make_unique<SelectSegment>(0);
    StartSegmentWalk(state, WalkEnd(*command.first));
    if (last) StartSegmentWalk(state, last);
    SelectSegment& G = *command.second;
    ui.active = &G;
    Click(G, x, y);
    G.Advance();
    last = WalkEnd(G);
  }
  PointClass* last = nullptr;
};

TEST_F(StretchTest, TwoStretchesMeetWithBothDistancesAndTheNextOffersTheLast) {
  Add({{0, 0, 'L'}, {6, 0, 'L'}, {6, 3, 'L'}, {0, 3, 'L'}});
  state.Width = 0.5;
  PickFirst(0, 0, 6, 0);
  services.answers = {{Keep, 1}, {1.0, 3}};
  bool error = false;
  BeginSeamAllowance(state, error);
  NextStretch(6, 3);
  EXPECT_EQ(WalkSeamStretch(state, error), 3);
  ASSERT_FALSE(error);
  EXPECT_EQ(Rounded(*command.result), "(-0.5,-0.5)L (7,-0.5)L (7,4)O");
  EXPECT_EQ(services.offered, (std::vector<double>{0.5, 0.5}));
  EXPECT_EQ(state.Width, 1.0);
}

TEST_F(StretchTest, AContinueThatReachesTheStopPointAsksToClose) {
  struct Case {
    bool yes;
    int result;
    const char* outline;
  };
  const Case cases[] = {
      {false, 0, "(-0.5,-0.5)L (6.5,-0.5)L (6.5,3.5)L (-0.5,3.5)O"},
      {true, 2, "(6.5,-0.5)L (6.5,3.5)L (-0.25,3.5)L (-0.25,-0.5)L"},  // the rest at 0.25
  };
  for (const Case& c : cases) {
    drawing.DeleteAllObjects();
    last = nullptr;
    dialog.questions.clear();
    Add({{0, 0, 'L'}, {6, 0, 'L'}, {6, 3, 'L'}, {0, 3, 'L'}});
    state.Width = 0.5;
    PickFirst(0, 0, 6, 0);
    services.answers = {{Keep, 1}, {Keep, 1}, {Keep, 1}};
    dialog.entries = {{true, {0.25}}};
    dialog.yesNo = {c.yes};
    bool error = false;
    BeginSeamAllowance(state, error);
    NextStretch(6, 3);
    EXPECT_EQ(WalkSeamStretch(state, error), 1);
    EXPECT_TRUE(dialog.questions.empty());
    NextStretch(0, 3);
    EXPECT_EQ(WalkSeamStretch(state, error), c.result);
    ASSERT_FALSE(error);
    EXPECT_EQ(dialog.questions, std::vector<std::string>{"Close the object?"});
    EXPECT_EQ(Rounded(*command.result), c.outline) << c.yes;
  }
}

TEST_F(StretchTest, AStretchOverAnArcFitsItsCornerAndCancelIsAnError) {
  Add({{0, 0, 'L'}, {4, 0, 'X'}, {6, 0, 'C'}, {6, 2, 'L'}, {6, 4, 'L'}, {0, 4, 'L'}});
  state.Width = 0.5;
  PickFirst(0, 0, 4, 0);
  services.answers = {{Keep, 1}, {Keep, 1}, {Keep, 0}};
  bool error = false;
  BeginSeamAllowance(state, error);
  NextStretch(6, 4);
  EXPECT_EQ(WalkSeamStretch(state, error), 1);
  ASSERT_FALSE(error);
  EXPECT_EQ(Rounded(*command.result), "(-0.5,-0.5)L (4,-0.5)X (6.5,-0.5)C (6.5,2)L (6.5,4.5)O");
  NextStretch(0, 4);
  EXPECT_EQ(WalkSeamStretch(state, error), 0);
  EXPECT_TRUE(error);
}

// The allowance appended point by point, with no walk ring: AppendWalkedPoint then steps the
// source through its list and finds the result's points before its last by walking it. From S
// to E (every point but arc corners), then either open or closed at once with the rest at
// `rest`, as the first stretch's steps give them.
class PointByPointTest : public SeamTest {
 protected:
  std::string PointByPoint(ObjectClass& source, PointClass* S, PointClass* E, WalkStep step,
                           double w, double rest, bool closed) {
    FuncSeamData walk;
    TestWalkCommand walker;
    walk.Command = &walker;
    walk.Step = step;
    walk.Side = source.Area() < 0 ? 1 : 0;
    ObjectClass* R = drawing.NewObject(source.kind);
    walker.result = R;
    for (PointClass* p = S;; p = step(source, p)) {
      if (p->kind != PointCorner) AppendWalkedPoint(walk, source, p, w, w);
      if (p == E) break;
    }
    if (R->lastPoint->kind == PointCorner) {
      R->DeletePoint(R->lastPoint);
      R->lastPoint->kind = PointOpen;
    }
    if (closed) {
      if (R->lastPoint->kind == PointCorner) R->DeletePoint(R->lastPoint);
      R->DeletePoint(R->lastPoint);
      double width = w;
      for (PointClass* p = E; p != S; p = step(source, p)) {
        if (p->kind == PointCorner) continue;
        AppendWalkedPoint(walk, source, p, width, rest);
        width = rest;
      }
      R->DeletePoint(R->firstPoint);
      if (R->firstPoint->kind == PointCorner) R->DeletePoint(R->firstPoint);
      AppendWalkedPoint(walk, source, S, rest, w);
      R->lastPoint->kind = PointLine;
    }
    const std::string text = Exact(*R);
    drawing.UnlinkObject(R);
    delete R;
    return text;
  }
  // Every point's coordinates to the last bit and its kind.
  static std::string Exact(const ObjectClass& o) {
    std::string s;
    for (const PointClass* p = o.firstPoint; p; p = p->next) {
      char buf[80];
      std::snprintf(buf, sizeof buf, "%a,%a,%c ", p->x, p->y, static_cast<char>(p->kind));
      s += buf;
    }
    return s;
  }
};

// Long star-shaped outlines with many arcs, walked both ways round, left open or closed with a
// second distance: the walk gives the points that appending them one by one gives.
TEST_F(PointByPointTest, LongWalksGiveThePointsThatAppendingOneByOneGives) {
  std::mt19937 rng(121);
  std::uniform_real_distribution<double> radius(8, 12), chance(0, 1);
  int backward = 0;
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    drawing.DeleteAllObjects();
    command.result = nullptr;
    const int count = 1500 + 100 * n;
    ObjectClass* source = drawing.NewObject(ObjectPoly);
    std::vector<PointClass*> vertices;
    for (int i = 0; i < count; ++i) {
      const double t = (n % 2 ? -2 : 2) * Pi * i / count;  // clockwise or counter-clockwise
      const bool arc = i + 2 < count && chance(rng) < 0.3;
      PointClass* p = source->AddPoint(radius(rng) * std::cos(t), radius(rng) * std::sin(t),
                                       arc ? PointXarc : PointLine);
      vertices.push_back(p);
      if (arc) {
        const double u = (n % 2 ? -2 : 2) * Pi * (i + 0.5) / count;
        source->AddPoint(13 * std::cos(u), 13 * std::sin(u), PointCorner);
      }
    }
    PointClass* S = vertices[static_cast<std::size_t>(n * 37 % count)];
    PointClass* E = vertices[static_cast<std::size_t>((n * 37 + count / 3 + n * 50) % count)];
    const bool turn = n % 4 >= 2;  // the longer way round
    const bool closed = n % 3 != 0;
    state.Width = 0.25;
    PickFirst(S->x, S->y, E->x, E->y, {turn ? 0 : 1});
    ASSERT_EQ(WalkStart(*command.first), S);
    ASSERT_EQ(WalkEnd(*command.first), E);
    services.answers = {{Keep, closed ? 2 : 3}};
    dialog.entries = {{true, {0.5}}};
    bool error = false;
    BeginSeamAllowance(state, error);
    ASSERT_FALSE(error);
    ASSERT_NE(command.result, nullptr);
    const std::string walked = Exact(*command.result);
    const WalkStep step = command.first->WalksForward() ? WalkForward : WalkBackward;
    backward += step == WalkBackward;
    EXPECT_EQ(walked, PointByPoint(*source, S, E, step, 0.25, 0.5, closed));
    EXPECT_GT(command.result->PointCount(), count / 4);
  }
  // Both ways round.
  EXPECT_GT(backward, 1);
  EXPECT_LT(backward, 7);
}

}  // namespace
