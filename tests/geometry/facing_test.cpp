// Facings: the width dialogs and their remembered values, the ends moved onto the outline, arcs
// at the ends, both directions, and the curved facing with its widths, extension and refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "drafting_testing.h"
#include "geometry/facing.h"
#include "foundation/curves.h"
#include "model/object.h"
#include "model/objectcurves.h"

namespace {

// Drives MakeFacing and MakeCurvedFacing as a user would, with scripted replies instead of real
// dialogs. The fixture tests add an outline, pick a stretch by its two end places, queue the
// dialog answer, run the command, then look at command.result or at the refusal. The drawing, the
// remembered widths and the recorded dialog texts are shared by the runs inside one test, so loops
// clear what they check. A NaN reply accepts the offered width, which is why the first test gets a
// facing 1 wide.
constexpr double Keep = std::numeric_limits<double>::quiet_NaN();

using FacingTest = DraftingTest;

// Opposite directions count as the same, and the limit lies somewhere above 26.6 and at or below
// 45 degrees; the cases do not pin it closer than that.
TEST(DirectionsDiffer, ComparesTheDirectionsAngles) {
  struct Case {
    double ax, ay, bx, by, cx, cy, dx, dy;
    bool differ;
  };
  const Case cases[] = {
      {0, 0, 1, 0, 5, 5, 9, 5, false},   // parallel
      {0, 0, 1, 0, 5, 5, 1, 5, false},   // opposite
      {0, 0, 1, 0, 0, 0, 0, 1, true},    // square
      {0, 0, 1, 0, 0, 0, 1, 1, true},    // 45 degrees
      {0, 0, 1, 0, 0, 0, 2, 1, false},   // 26.6 degrees
      {0, 0, 1, 1, 0, 0, 1, -1, true},   // +45 and -45
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectionsDiffer(PointClass(c.ax, c.ay), PointClass(c.bx, c.by),
                               PointClass(c.cx, c.cy), PointClass(c.dx, c.dy)),
              c.differ)
        << c.cx << "," << c.cy << " " << c.dx << "," << c.dy;
  }
}

TEST_F(FacingTest, AFacingAlongAnEdgeBetweenSquareCornersInBothDirections) {
  struct Case {
    double x1, y1, x2, y2;
    // Handed on to PickFirst. The third case has the ends of the first with a longer list and must
    // give the same facing.
    std::deque<int> way;
  };
  const Case cases[] = {{6, 3, 0, 3, {1}}, {0, 3, 6, 3, {1}}, {6, 3, 0, 3, {0, 0, 1}}};
  for (const Case& c : cases) {
    drawing.DeleteAllObjects();
    // Each pass has to count as a first use, because the check on dialog.shown expects the default
    // of 1 and not a remembered width.
    ResetDraftingData();
    // The dialog adds to shown on every run, so without this the second pass would find two
    // values. Captions and labels are read with back() and need no clearing.
    dialog.shown.clear();
    command.skips = 0;
    ObjectClass* source = Add({{0, 0, 'L'}, {6, 0, 'L'}, {6, 3, 'L'}, {0, 3, 'L'}});
    PickFirst(c.x1, c.y1, c.x2, c.y2, c.way);
    dialog.entries = {{true, {Keep}}};
    bool error = false;
    MakeFacing(state, error);
    ASSERT_FALSE(error);
    EXPECT_EQ(dialog.captions.back(), "Width of Facing");
    EXPECT_EQ(dialog.labels.back(), "Width");
    EXPECT_EQ(dialog.shown, std::vector<double>{1.0});  // the first use offers 1
    EXPECT_EQ(command.skips, 1);
    const ObjectClass& R = *command.result;
    // The edge at y = 3 moves inwards by 1 to y = 2. The moved edge comes first and the copy of
    // the source edge closes the outline, in the same order whichever end was picked first.
    EXPECT_EQ(RoundedPlaces(R), "0,2 6,2 6,3 0,3") << c.x1;
    EXPECT_EQ(KindsOf(R), "LLLL");
    // The sign of the area gives the direction of the outline, so the facing must run the same way
    // round as its source.
    EXPECT_EQ(R.Area() < 0, source->Area() < 0);
  }
}

TEST_F(FacingTest, TheWidthIsRememberedInDisplayUnitsAndCancelIsAnError) {
  MetricSystem metric;
  TheSystem = &metric;
  Add({{0, 0, 'L'}, {6, 0, 'L'}, {6, 3, 'L'}, {0, 3, 'L'}});
  PickFirst(6, 3, 0, 3);
  dialog.entries = {{true, {1.27}}};  // centimetres
  bool error = false;
  MakeFacing(state, error);
  ASSERT_FALSE(error);
  // 1.27 cm / 2.54 = 0.5 drawing units, so the inner edge lies at 3 - 0.5 = 2.5.
  EXPECT_EQ(RoundedPlaces(*command.result), "0,2.5 6,2.5 6,3 0,3");
  // The memory holds drawing units, not the centimetres typed; the value is converted back when it
  // is offered again.
  EXPECT_NEAR(Drafting().memory.facingWidth, 0.5, 1e-12);

  PickFirst(6, 3, 0, 3);
  dialog.entries = {{false, {}}};
  // Cleared so that a null result afterwards proves the cancelled run built nothing, rather than
  // leaving the first facing in place.
  command.result = nullptr;
  MakeFacing(state, error);
  EXPECT_TRUE(error);
  EXPECT_EQ(command.result, nullptr);
  ASSERT_EQ(dialog.shown.size(), 2u);
  EXPECT_NEAR(dialog.shown[1], 1.27, 1e-12);  // the last width, shown again
}

TEST_F(FacingTest, EndsOnAStraightRunStayAtTheOffsetCorners) {
  // The picked points lie in the middle of the straight bottom edge. The neighbouring edges run
  // straight on, so they give no side for the ends to move onto, and the ends stay square above
  // (2, 0) and (4, 0).
  Add({{0, 0, 'L'}, {2, 0, 'L'}, {4, 0, 'L'}, {6, 0, 'L'}, {6, 3, 'L'}, {0, 3, 'L'}});
  PickFirst(2, 0, 4, 0);
  dialog.entries = {{true, {0.5}}};
  bool error = false;
  MakeFacing(state, error);
  ASSERT_FALSE(error);
  EXPECT_EQ(RoundedPlaces(*command.result), "4,0.5 2,0.5 2,0 4,0");
}

TEST_F(FacingTest, AStretchStartingOnAnArcGetsAnArcEdgeThere) {
  // The stretch (4, 4) -> (0, 4) is reached through the arc (6, 2), (4, 2), (4, 4) (centre
  // (6, 4), radius 2), which meets it square.
  ObjectClass* source = Add({{0, 0, 'L'}, {6, 0, 'L'}, {6, 2, 'X'}, {4, 2, 'C'}, {4, 4, 'L'},
                             {0, 4, 'L'}});
  PickFirst(4, 4, 0, 4);
  dialog.entries = {{true, {1.0}}};
  bool error = false;
  MakeFacing(state, error);
  ASSERT_FALSE(error);
  const ObjectClass& R = *command.result;
  // Asserted, not just expected, because the pointer walk below relies on exactly these five
  // points.
  ASSERT_EQ(KindsOf(R), "LXCLL");
  const PointClass* copyOfS = R.firstPoint->next->next->next;
  EXPECT_EQ(copyOfS->x, 4);
  EXPECT_EQ(copyOfS->y, 4);
  // The start end moved onto the arc, and the edge from it to the stretch follows the arc.
  const PointClass* H = R.firstPoint->next;
  const PointClass* K = H->next;
  EXPECT_NEAR(std::hypot(H->x - 6, H->y - 4), 2.0, 0.01);
  // A straight edge from about (4.27, 3) to (4, 4) would miss the circle by about 0.07 at its
  // middle, so the limit of 0.02 tells an arc from a chord.
  for (int i = 0; i < 12; ++i) {
    const PointXY p = CurveStepPoint(XYOf(*H), XYOf(*K), XYOf(*K->next), i);
    EXPECT_NEAR(std::hypot(p.x - 6, p.y - 4), 2.0, 0.02) << i;
  }
  EXPECT_EQ(R.Area() < 0, source->Area() < 0);
}

TEST_F(FacingTest, CurvedFacingWithTwoWidths) {
  // A trapezoid: the end lines, square to its slanted sides, meet inside.
  ObjectClass* source = Add({{0, 0, 'L'}, {6, 0, 'L'}, {5, 3, 'L'}, {1, 3, 'L'}});
  PickFirst(5, 3, 1, 3);
  // One dialog asks for both widths: the first belongs to the end picked first, (5, 3), the second
  // to (1, 3).
  dialog.entries = {{true, {1.0, 0.5}}};
  bool error = false;
  MakeCurvedFacing(state, error);
  ASSERT_FALSE(error);
  EXPECT_EQ(dialog.labels, (std::vector<std::string>{"End One", "End Two"}));
  EXPECT_EQ(dialog.shown, (std::vector<double>{1.0, 1.0}));
  // Both sides turn away at the picked ends, so there is no straight run to extend along and
  // nothing is asked.
  EXPECT_TRUE(dialog.questions.empty());
  const ObjectClass& R = *command.result;
  ASSERT_EQ(KindsOf(R), "XCLLL");
  // The outline starts at end two, goes over the arc corner to end one and closes along the copied
  // stretch.
  const PointClass* T2 = R.firstPoint;
  const PointClass* K = T2->next;
  const PointClass* T1 = K->next;
  // Each end on its side at its width, the arc square to the side there.
  EXPECT_NEAR(std::hypot(T1->x - 5, T1->y - 3), 1.0, 1e-9);
  EXPECT_NEAR(LineDistance(T1->x, T1->y, 6, 0, 5, 3), 0, 1e-9);
  EXPECT_NEAR(std::hypot(T2->x - 1, T2->y - 3), 0.5, 1e-9);
  EXPECT_NEAR(LineDistance(T2->x, T2->y, 0, 0, 1, 3), 0, 1e-9);
  // The sides run along (-1, 3) and (1, 3); a zero dot product with the leg to the corner means a
  // right angle. Here the corner comes out near (3.79, 1.54), inside the piece.
  EXPECT_NEAR((K->x - T1->x) * (-1) + (K->y - T1->y) * 3, 0, 1e-9);
  EXPECT_NEAR((K->x - T2->x) * 1 + (K->y - T2->y) * 3, 0, 1e-9);
  EXPECT_TRUE(source->ContainsPoint(K->x, K->y));
  EXPECT_EQ(T1->next->x, 5);
  EXPECT_EQ(T1->next->next, R.lastPoint);
  EXPECT_EQ(R.lastPoint->x, 1);
  EXPECT_EQ(services.beeps, 0);
  // Remembered for the next run.
  EXPECT_EQ(Drafting().memory.facingEndOneWidth, 1.0);
  EXPECT_EQ(Drafting().memory.facingEndTwoWidth, 0.5);
}

TEST_F(FacingTest, CurvedFacingOffersToExtendAlongAStraightRun) {
  // (3, 3) lies on the top edge: the facing may run on to (1, 3).
  struct Case {
    bool extend;
    const char* stretch;  // the copies of the source closing the facing
    int points;
  };
  const Case cases[] = {{true, "5,3 3,3 1,3", 7}, {false, "5,3 3,3", 5}};
  for (const Case& c : cases) {
    drawing.DeleteAllObjects();
    dialog.questions.clear();
    Add({{0, 0, 'L'}, {6, 0, 'L'}, {5, 3, 'L'}, {3, 3, 'L'}, {1, 3, 'L'}});
    PickFirst(5, 3, 3, 3);
    dialog.entries = {{true, {1.0, 1.0}}};
    dialog.yesNo = {c.extend};
    bool error = false;
    MakeCurvedFacing(state, error);
    ASSERT_FALSE(error);
    EXPECT_EQ(dialog.questions, std::vector<std::string>{"Do you want to extend this facing?"});
    const ObjectClass& R = *command.result;
    // Two ends, the arc corner and two copies make 5. With the extension there are three copies
    // after four other points, so 7.
    EXPECT_EQ(R.PointCount(), c.points);
    const std::string places = RoundedPlaces(R);
    // Compares the tail alone, since the places before it depend on the arc while the copied
    // stretch is known exactly.
    EXPECT_EQ(places.substr(places.size() - std::string(c.stretch).size()), c.stretch) << places;
  }
}

TEST_F(FacingTest, CurvedFacingRefusesParallelEndLines) {
  Add({{0, 0, 'L'}, {6, 0, 'L'}, {6, 3, 'L'}, {0, 3, 'L'}});
  // Both sides are upright, so the lines square to them lie level at y = 2 and y = 2.5 and never
  // meet: there is no corner for the arc. The refusal comes although the dialog was accepted.
  PickFirst(6, 3, 0, 3);
  dialog.entries = {{true, {1.0, 0.5}}};
  bool error = false;
  MakeCurvedFacing(state, error);
  EXPECT_TRUE(error);
  EXPECT_EQ(dialog.errors, std::vector<std::string>{"Can not make a curved facing here"});
}

TEST_F(FacingTest, CurvedFacingWithItsCornerOutsideBeepsAndBuildsIt) {
  // Sides flaring outwards: the lines square to them meet above the piece.
  ObjectClass* source = Add({{2, 0, 'L'}, {4, 0, 'L'}, {6, 3, 'L'}, {0, 3, 'L'}});
  PickFirst(6, 3, 0, 3);
  dialog.entries = {{true, {1.0, 1.0}}};
  bool error = false;
  MakeCurvedFacing(state, error);
  ASSERT_FALSE(error);
  // The lines meet near (3, 3.80), above the top edge at y = 3. That is a warning and not an
  // error: one beep and a prompt, and the facing is still built with that corner.
  EXPECT_EQ(services.beeps, 1);
  EXPECT_EQ(services.prompts, std::vector<std::string>{"Facing corner point should be moved :"});
  const PointClass* K = command.result->firstPoint->next;
  EXPECT_EQ(K->kind, PointCorner);
  EXPECT_FALSE(source->ContainsPoint(K->x, K->y));
}

}  // namespace
