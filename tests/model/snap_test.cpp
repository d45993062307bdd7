// Snap modes against a stub screen whose pixel size the tests set, a stub core and a stub
// dialog service.
#include "model/snap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "currentdrawing.h"
#include "model/dialogabs.h"
#include "model/graphics.h"
#include "null_graphics.h"
#include "model/systemabs.h"
#include "model/outline.h"

namespace {

// A screen of `pixel` inches per pixel; counts what the snap modes ask of it.
class StubScreen : public NullGraphics {
 public:
  explicit StubScreen(double inchesPerPixel) : pixel(inchesPerPixel) {}
  // The pointer starts out at the screen's own spare counter, so the increment needs no null
  // check; spare is still alive while the destructor body runs.
  ~StubScreen() override { ++*destroyed; }
  void DeviceToWorld(int dx, int dy, double& x, double& y) override {
    // Because of the added 7, a length is right only as the difference of two converted points.
    // With 0.01 inches per pixel, device x 0 gives 7 and 50 gives 7.5, so 50 pixels are 0.5
    // inches.
    x = dx * pixel + 7;  // an origin away from 0
    y = -dy * pixel;
  }
  void HideSnapMark() override { ++hides; }
  void DrawGrid() override { ++grids; }

  double pixel;
  int hides = 0;
  int grids = 0;
  int* destroyed = &spare;
  int spare = 0;
};

class StubSystem : public SystemAbstract {
 public:
  // With metric on, 2.54 display units are 1 internal unit and back again; the unit argument is
  // ignored.
  double ToInternalUnits(double v, int) override { return metric ? v / 2.54 : v; }
  double ToDisplayUnits(double v, int) override { return metric ? v * 2.54 : v; }
  void StatusText(const AnsiString& text) override { status.push_back(text.str()); }
  bool metric = false;
  std::vector<std::string> status;
};

// Plays one entry dialog at a time: the begin call empties the field list, each added field leaves
// the address of its value, and showing the dialog writes the scripted answers through those
// addresses. The values must therefore outlive the show call.
class StubDialog : public DialogAbs {
 public:
  void BeginEntryDialog(const AnsiString& caption) override {
    log += "[" + caption.str() + "]";
    fields.clear();
  }
  void AddNumberField(const AnsiString& label, double* value) override {
    // The value is logged when the field is added, so the log shows what the user would see before
    // any answer overwrites it.
    log += label.str() + FloatToStrGeneral(*value) + ";";
    fields.push_back(value);
  }
  bool ShowEntryDialog() override {
    // A refused dialog returns before anything is written, so the caller's values stay as they
    // were.
    if (!confirm) return false;
    // Answers go to fields in the order they were added. Fields beyond the last answer keep their
    // value, and surplus answers are ignored.
    for (std::size_t i = 0; i < fields.size() && i < answers.size(); ++i) *fields[i] = answers[i];
    return true;
  }
  bool confirm = true;
  std::vector<double> answers;
  std::vector<double*> fields;
  std::string log;
};

class Snap : public CurrentDrawingTest {
 protected:
  // The base fixture comes first, then the stubs. The starting screen has 0.01 inches per pixel,
  // which gives a snap radius of 0.5 for tests that set no other.
  void SetUp() override {
    CurrentDrawingTest::SetUp();
    TheSystem = &system;
    TheDialog = &dialog;
    SetPixelsPer50(0.5);
  }
  void TearDown() override {
    AbstractGraphics::SetScreen(nullptr);  // deletes the stub
    TheSystem = nullptr;
    TheDialog = nullptr;
    CurrentDrawingTest::TearDown();
  }
  // A new screen on which 50 pixels are `length` inches.
  void SetPixelsPer50(double length) {
    // The old stub is deleted here, so its counters and mouse position go with it and pointers to
    // it dangle. Tests must read them through screen again after a zoom change.
    AbstractGraphics::SetScreen(nullptr);
    screen = new StubScreen(length / 50);
    AbstractGraphics::SetScreen(screen);
  }
  // TrySnap's result and the point it gives.
  bool SnapAt(SnapType& mode, double x, double y, double& ox, double& oy) {
    // The odd start value shows whether TrySnap wrote the point at all: on failure the tests
    // expect the pick back, not -99.
    PointClass out(-99, -99);
    const bool r = mode.TrySnap(PointClass(x, y), out);
    ox = out.x;
    oy = out.y;
    return r;
  }
  std::string Describe(const SnapType& mode) { return mode.DescribeResult()->ToText().str(); }
  static bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
  }

  StubSystem system;
  StubDialog dialog;
  StubScreen* screen = nullptr;
};

TEST_F(Snap, IdsNamesAndTheOffMode) {
  SnapTypeOff off;
  SnapTypeGrid grid;
  SnapTypeEnd end;
  SnapTypeNearest nearest;
  SnapTypeOrtho ortho;
  SnapTypeMidPoint mid;
  SnapTypeInter inter;
  SnapTypeOffset offset(false);
  SnapTypeMeasuredDist measured(false);
  // The order matters: a mode's id is its place in this list plus one, from 1 for Off to 9 for the
  // measured distance.
  const SnapType* modes[] = {&off, &grid, &end, &nearest, &ortho, &mid, &inter, &offset, &measured};
  const char* names[] = {"Off", "Grid", "EndPoint", "Nearest", "Ortho", "MidPoint",
                         "Intersection", "Offset", "Measured Distance"};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(modes[i]->Id(), i + 1);
    EXPECT_EQ(modes[i]->Name(), names[i]);
    EXPECT_EQ(modes[i]->IsOff(), i == 0);
    EXPECT_EQ(modes[i]->IsActive(), i != 0);
    // 1.0 is only the value from construction; a snap replaces it with the length of 50 pixels, as
    // the next tests check.
    EXPECT_EQ(modes[i]->tolerance, 1.0);
    EXPECT_FALSE(modes[i]->found);
  }
  Add({{0, 0, 'L'}, {1, 0, 'O'}});
  double x = 0, y = 0;
  // The pick lies 0.01 by 0.01 from an end point, well inside any radius used here, so the refusal
  // comes from the mode and not from the distance.
  EXPECT_FALSE(SnapAt(off, 0.01, 0.01, x, y));
  EXPECT_EQ(x, 0.01);
  EXPECT_EQ(Describe(off), "Type: None\n");
}

TEST_F(Snap, ToleranceIsFiftyPixels) {
  Add({{1, 1, 'L'}, {5, 1, 'O'}});
  SnapTypeEnd end;
  double x = 0, y = 0;
  // The distance is the sum of the x and y differences, 0.3 + 0.3. The straight distance, about
  // 0.42, would have been inside the radius.
  EXPECT_FALSE(SnapAt(end, 1.3, 1.3, x, y));  // 0.6 >= 0.5
  EXPECT_DOUBLE_EQ(end.tolerance, 0.5);
  EXPECT_EQ(x, 1.3);
  EXPECT_EQ(y, 1.3);
  EXPECT_EQ(Describe(end), "Type: None\n");
  // Now 0.2 + 0.2 = 0.4 is inside the radius of 0.5.
  EXPECT_TRUE(SnapAt(end, 1.2, 1.2, x, y));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(Describe(end),
            "Type: EndPoint\nEnd: \n  Name: \"\"\n  X: 1\n  Y: 1\n  NotchDir: 0\n  Notch: 0\n"
            "  PointType: Closed\n  StartPos: -1\n  EndPos: -1\n  StartObjPos: -1\n"
            "  EndObjPos: -1\n  Layer: 0\n");
  // Zoomed out, 50 pixels are 2 inches and the pick refused above snaps with the same mode object,
  // so the radius is worked out anew for each snap.
  SetPixelsPer50(2);
  EXPECT_TRUE(SnapAt(end, 1.3, 1.3, x, y));
}

TEST_F(Snap, GridSwitchesTheGridOnAndRounds) {
  drawing.gridScale = 1;
  SnapTypeGrid grid;
  // Constructing the mode is enough to switch the grid on and draw it; no snap is needed.
  EXPECT_TRUE(drawing.GetGrid());
  EXPECT_EQ(screen->grids, 1);
  SnapTypeGrid again;  // already on: nothing drawn
  EXPECT_EQ(screen->grids, 1);

  SetPixelsPer50(2);
  struct Case {
    double x, y;
    bool snapped;
    // With spacing 1 the half in 2.5 goes up to 3, where rounding to even would give 2. Negative
    // picks go to the nearest line as well: -0.6 to -1 and -1.4 to -1.
    double ox, oy;
  } cases[] = {{2.4, 3.6, true, 2, 4}, {2.5, 3.5, true, 3, 4}, {-0.6, -1.4, true, -1, -1}};
  for (const Case& c : cases) {
    double x = 0, y = 0;
    EXPECT_EQ(SnapAt(grid, c.x, c.y, x, y), c.snapped);
    EXPECT_EQ(x, c.ox);
    EXPECT_EQ(y, c.oy);
  }
  SetPixelsPer50(0.5);
  double x = 0, y = 0;
  EXPECT_FALSE(SnapAt(grid, 2.4, 3.6, x, y));  // 0.4 + 0.4 >= 0.5
  // The spacing is in display units.
  system.metric = true;
  // 2.54 display units are a spacing of 1 inch, so (2.9, 3.1) goes to (3, 3), 0.2 away. Taken as
  // inches, the nearest grid point would be (2.54, 2.54), 0.92 away and out of reach.
  drawing.gridScale = 2.54;
  EXPECT_TRUE(SnapAt(grid, 2.9, 3.1, x, y));
  EXPECT_DOUBLE_EQ(x, 3);
  // A spacing of zero has no grid points to round to, so the snap is refused.
  drawing.gridScale = 0;
  EXPECT_FALSE(SnapAt(grid, 2.9, 3.1, x, y));
}

TEST_F(Snap, EndPointTiesGoToTheLowestLayer) {
  // Both orders of creation are tried with the layers exchanged, so the winner can only come from
  // the layer and not from the place in the drawing's list.
  for (bool lowFirst : {false, true}) {
    drawing.DeleteAllObjects();
    ObjectClass* a = Add({{3, 3, 'L'}, {6, 3, 'O'}});
    ObjectClass* b = Add({{3, 3, 'L'}, {3, 6, 'O'}});
    (lowFirst ? a : b)->layer = 2;
    (lowFirst ? b : a)->layer = 5;
    SnapTypeEnd end;
    double x = 0, y = 0;
    EXPECT_TRUE(SnapAt(end, 3.1, 3, x, y));
    EXPECT_EQ(end.object->layer, 2);
    EXPECT_EQ(end.point, end.object->firstPoint);
  }
  // Strictly nearer wins; a tie in distance keeps the first point found.
  drawing.DeleteAllObjects();
  ObjectClass* a = Add({{0, 0, 'L'}, {2, 0, 'O'}});
  SnapTypeEnd end;
  double x = 0, y = 0;
  // The pick (1, 0) is 1 inch from both ends of the line, and both belong to one object, so the
  // layer cannot settle the tie.
  SetPixelsPer50(4);
  EXPECT_TRUE(SnapAt(end, 1, 0, x, y));
  EXPECT_EQ(end.point, a->firstPoint);
}

TEST_F(Snap, CandidatesAndHiddenPoints) {
  ObjectClass* temp = Add({{0, 0, 'L'}, {1, 0, 'O'}});
  temp->state |= ObjectTemporary;
  ObjectClass* off = Add({{0, 0.1, 'L'}, {1, 0, 'O'}});
  off->layer = 6;
  drawing.Layer(6).on = 0;
  ObjectClass* flat = Add({{0, 0.05, 'L'}, {0, 0.05, 'O'}});  // all on its first point
  (void)flat;
  ObjectClass* hidden = Add({{0, 0.2, 'L'}, {3, 0, 'O'}});
  // Only the first point is hidden. The other end stays a candidate, but at 3 inches it is outside
  // the radius of 2.
  hidden->firstPoint->drawState |= 0x80;
  ObjectClass* preview = Add({{0.3, 0.3, 'L'}});  // one point counts
  // Layer -1 is no obstacle to snapping: a preview object there still counts.
  preview->layer = -1;
  SetPixelsPer50(2);
  SnapTypeEnd end;
  double x = 0, y = 0;
  EXPECT_TRUE(SnapAt(end, 0, 0, x, y));
  EXPECT_EQ(end.object, preview);
}

TEST_F(Snap, NearestOnTheOutline) {
  SnapTypeNearest nearest;
  double x = -1, y = -1;
  EXPECT_FALSE(SnapAt(nearest, 0, 0, x, y));  // no objects: the pick stays
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);

  // The outline is closed, so a third segment runs from (4, 4) back to (0, 0).
  ObjectClass* o = Add({{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'L'}});
  EXPECT_TRUE(SnapAt(nearest, 3, 0.3, x, y));
  EXPECT_DOUBLE_EQ(x, 3);
  EXPECT_DOUBLE_EQ(y, 0);
  EXPECT_EQ(nearest.point, o->firstPoint);
  // point is the start of the segment found, while nearerEnd is whichever end is closer to the
  // result: (3, 0) is 1 from (4, 0) and 3 from (0, 0).
  EXPECT_EQ(nearest.nearerEnd, o->firstPoint->next);
  const std::string d = Describe(nearest);
  EXPECT_TRUE(StartsWith(d, "Type: Nearest\nLineStyle: Line\nStart: \n  Nam"));
  EXPECT_NE(d.find("End: \n  Name: \"\"\n  X: 4\n  Y: 0\n"), std::string::npos);
  // An object whose nearest segment has a hidden end does not count at all.
  ObjectClass* far = Add({{0, 3, 'L'}, {4, 3, 'O'}});
  // This hides one end of the bottom segment. The closing diagonal has two visible ends and is
  // about 1.9 from the pick, nearer than the other object at 2.7, yet it must not stand in for the
  // hidden segment.
  o->firstPoint->next->drawState |= 0x80;
  SetPixelsPer50(10);
  EXPECT_TRUE(SnapAt(nearest, 3, 0.3, x, y));
  EXPECT_EQ(nearest.object, far);
  EXPECT_DOUBLE_EQ(y, 3);
}

TEST_F(Snap, OrthoAroundTheLastClick) {
  SetPixelsPer50(0.5);
  system.lastClickX = 0;
  system.lastClickY = 0;
  SnapTypeOrtho ortho;
  double x = 0, y = 0;
  // Only x is within 0.5 of the last click, so x is taken from the click and y stays with the
  // pick, giving a point straight above it.
  EXPECT_TRUE(SnapAt(ortho, 0.1, 5, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 5);
  // Neither coordinate is near the last click's, so the pick comes back unchanged.
  EXPECT_FALSE(SnapAt(ortho, 3, 5, x, y));
  EXPECT_EQ(x, 3);
  EXPECT_TRUE(SnapAt(ortho, 5, -0.2, x, y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 0);
  // This follows a successful snap: the result rests on the last click and not on a drawing point,
  // so there is nothing to describe.
  EXPECT_EQ(Describe(ortho), "Type: None\n");
}

TEST_F(Snap, MidPointsOfLinesAndArcs) {
  Add({{0, 0, 'L'}, {2, 0, 'L'}, {2, 2, 'L'}, {0, 2, 'L'}});
  SnapTypeMidPoint mid;
  double x = 0, y = 0;
  // The pick is 0.1 from the middle of the bottom edge; the result text calls a midpoint "Center".
  EXPECT_TRUE(SnapAt(mid, 1, 0.1, x, y));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 0);
  EXPECT_TRUE(StartsWith(Describe(mid), "Type: Center\nLineStyle: Line\nStart: \n  "));

  // A quarter circle about (10, 0): its middle.
  drawing.DeleteAllObjects();
  // The arc is given by its start, its corner (11, 1) and its end. The corner is off the curve,
  // whose middle is at about (10.707, 0.707).
  Add({{11, 0, 'X'}, {11, 1, 'C'}, {10, 1, 'O'}});
  SetPixelsPer50(2);
  EXPECT_TRUE(SnapAt(mid, 10.8, 0.8, x, y));
  EXPECT_NEAR(x, 10 + std::sqrt(0.5), 0.02);
  EXPECT_NEAR(y, std::sqrt(0.5), 0.02);
  const std::string d = Describe(mid);
  EXPECT_TRUE(StartsWith(d, "Type: Center\nLineStyle: Arc\nStart: "));
  EXPECT_NE(d.find("Corner: \n  Name: \"\"\n  X: 11\n  Y: 1\n"), std::string::npos);
  EXPECT_NE(d.find("End: \n  Name: \"\"\n  X: 10\n  Y: 1\n"), std::string::npos);
  // Text objects offer no midpoints.
  drawing.DeleteAllObjects();
  Add({{0, 0, 'L'}, {2, 0, 'L'}}, ObjectText);
  // The pick is exactly in the middle of the two points, so distance cannot be the cause of the
  // refusal.
  EXPECT_FALSE(SnapAt(mid, 1, 0, x, y));
}

// A snap keeps its result until the next one; once its points or its objects are gone (a
// preview rebuilt, a drawing cleared by Open) it describes itself as none and reads nothing freed.
TEST_F(Snap, AResultWhosePointsAreGoneDescribesNone) {
  SetPixelsPer50(1);
  SnapTypeEnd end;
  SnapTypeNearest nearest;
  SnapTypeMidPoint middle;
  SnapTypeInter inter;
  const struct {
    SnapType* mode;
    double x, y;
  } rows[] = {{&end, 0.05, 0.05}, {&nearest, 0.5, 0.55}, {&middle, 0.5, 0.55}, {&inter, 0.5, 0.55}};
  for (const auto& row : rows) {
    ObjectClass* o = Add({{0, 0, 'L'}, {1, 1, 'O'}});
    Add({{0, 1, 'L'}, {1, 0, 'O'}});
    double x = 0, y = 0;
    ASSERT_TRUE(SnapAt(*row.mode, row.x, row.y, x, y)) << row.mode->Name().str();
    EXPECT_FALSE(StartsWith(Describe(*row.mode), "Type: None")) << row.mode->Name().str();
    // The points are replaced by new ones at the same places, so comparing coordinates would not
    // notice. Only the first object is rebuilt, so the test relies on each mode's result naming
    // that object.
    o->DeleteAllPoints();
    o->AddPoint(0, 0, 'L');
    o->AddPoint(1, 1, 'O');
    EXPECT_EQ(Describe(*row.mode), "Type: None\n") << row.mode->Name().str();
    // Now the objects go too, so the description must find out that they are gone without reading
    // through the pointers it kept.
    drawing.DeleteAllObjects();
    EXPECT_EQ(Describe(*row.mode), "Type: None\n") << row.mode->Name().str();
  }
}

TEST_F(Snap, IntersectionOrTheNearerEndPoint) {
  Add({{0, 0, 'L'}, {1, 1, 'O'}});
  Add({{0, 1, 'L'}, {1, 0, 'O'}});
  SetPixelsPer50(1);
  SnapTypeInter inter;
  double x = 0, y = 0;
  // The lines cross at (0.5, 0.5), 0.05 from the pick, far nearer than any end point.
  EXPECT_TRUE(SnapAt(inter, 0.5, 0.55, x, y));
  EXPECT_DOUBLE_EQ(x, 0.5);
  EXPECT_DOUBLE_EQ(y, 0.5);
  EXPECT_TRUE(inter.intersection);
  std::string d = Describe(inter);
  EXPECT_TRUE(StartsWith(d, "Type: Intersect\nLineStyle1: Line\nStart1: "));
  EXPECT_NE(d.find("LineStyle2: Line\nStart2: \n"), std::string::npos);
  EXPECT_NE(d.find("End2: \n  Name: \"\"\n  X: 1\n  Y: 0\n"), std::string::npos);

  EXPECT_TRUE(SnapAt(inter, 0.9, 0.85, x, y));  // the end (1, 1) is nearer than the crossing
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  // The same mode object found a crossing just before, so the flag must drop again when an end
  // point wins.
  EXPECT_FALSE(inter.intersection);
  EXPECT_TRUE(StartsWith(Describe(inter), "Type: EndPoint\nEnd: \n"));
}

TEST_F(Snap, IntersectionOfAnArcAndALine) {
  Add({{1, 0, 'X'}, {1, 1, 'C'}, {0, 1, 'O'}});
  Add({{0, 0, 'L'}, {2, 2, 'O'}});
  SetPixelsPer50(1);
  SnapTypeInter inter;
  double x = 0, y = 0;
  EXPECT_TRUE(SnapAt(inter, 0.72, 0.7, x, y));
  EXPECT_NEAR(x, std::sqrt(0.5), 0.01);
  EXPECT_NEAR(y, std::sqrt(0.5), 0.01);
  const std::string d = Describe(inter);
  // With an arc first, the points of the first segment come before its line style; for two
  // straight lines, as in the test above, the style comes first.
  EXPECT_TRUE(StartsWith(d, "Type: Intersect\nStart1: "));
  EXPECT_NE(d.find("LineStyle1: Arc\nLineStyle2: Line\n"), std::string::npos);
}

// The two distances belong to the two edges at a corner, so (1, 0.5) and (0.5, 1) give different
// points. The pick is next to (0.5, 1), which is 0.5 from the left edge and 1 from the bottom
// edge.
TEST_F(Snap, OffsetSearchesBothOrdersOfUnequalDistances) {
  Add({{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'L'}, {0, 4, 'L'}});
  SetPixelsPer50(2);
  system.snapOffset1 = 1;
  system.snapOffset2 = 0.5;
  SnapTypeOffset offset(false);
  double x = 0, y = 0;
  PointClass a(0, 4), v(0, 0), c(4, 0);
  for (double d1 : {1.0, 0.5}) {
    // The sum of 1.5 turns one distance into the other: 1 goes with 0.5 and 0.5 with 1.
    const double d2 = 1.5 - d1;
    PointClass best;
    double bestD = 1e9;
    // The corner's offset point is computed for both sides, and the one nearer to the pick is kept
    // as the reference.
    for (int side = 0; side <= 1; ++side) {
      PointClass p;
      p.SetBisectorPoint(a, v, c, d1, d2, side);
      if (p.DistanceTo(PointClass(0.55, 1.05)) < bestD) {
        bestD = p.DistanceTo(PointClass(0.55, 1.05));
        best = p;
      }
    }
    SCOPED_TRACE(d1);
    // The nearest offset of either order is found whichever distance comes first.
    system.snapOffset1 = d1;
    system.snapOffset2 = d2;
    EXPECT_TRUE(SnapAt(offset, 0.55, 1.05, x, y));
    EXPECT_NEAR(x, 0.5, 1e-9);
    EXPECT_NEAR(y, 1, 1e-9);
    // Only this order reaches (0.5, 1) directly, so only here does the reference match. With 1
    // first, the snap must get there by trying the distances exchanged.
    if (d1 == 0.5) {
      EXPECT_NEAR(best.x, x, 1e-12);
      EXPECT_NEAR(best.y, y, 1e-12);
    }
  }
  // Equal distances: one search; corners farther than the radius offer nothing.
  system.snapOffset1 = system.snapOffset2 = 0.25;
  SetPixelsPer50(0.1);
  // The pick is the centre of the square, 2 inches from each corner in both x and y, against a
  // radius of 0.1.
  EXPECT_FALSE(SnapAt(offset, 2, 2, x, y));
  EXPECT_EQ(Describe(offset), "Type: None\n");
}

TEST_F(Snap, OffsetDialog) {
  system.metric = true;
  system.snapOffset1 = 1;
  system.snapOffset2 = 0;
  // The answers are in display units: 5.08 and 2.54 are stored as 2 and 1 inches, just as the
  // stored 1 is shown as 2.54.
  dialog.answers = {5.08, 2.54};
  SnapTypeOffset offset(true);
  EXPECT_EQ(dialog.log, "[Snap to Offset]Distance :2.54;Distance :0;");
  EXPECT_EQ(offset.accepted, 1);
  EXPECT_DOUBLE_EQ(system.snapOffset1, 2);
  EXPECT_DOUBLE_EQ(system.snapOffset2, 1);
  dialog.confirm = false;
  SnapTypeOffset cancelled(true);
  // The mode object still exists after a refusal, so its creator has to look at accepted to learn
  // that the dialog was cancelled.
  EXPECT_EQ(cancelled.accepted, 0);
  EXPECT_DOUBLE_EQ(system.snapOffset1, 2);
  EXPECT_DOUBLE_EQ(system.snapOffset2, 1);
}

TEST_F(Snap, MeasuredDistanceTakesAReferenceThenPassesTheClickOn) {
  ObjectClass* o = Add({{0, 0, 'L'}, {10, 0, 'L'}, {10, 10, 'O'}});
  system.snapDistance = 1;
  dialog.answers = {3};
  SnapTypeMeasuredDist measured(true);
  EXPECT_EQ(dialog.log, "[Snap to Measured Distance]Distance :1;");
  EXPECT_EQ(measured.accepted, 1);
  EXPECT_DOUBLE_EQ(system.snapDistance, 3);
  ASSERT_EQ(system.status.size(), 1u);
  // The prompt from construction has a space at both ends; the one after a completed click,
  // checked further down, has none.
  EXPECT_EQ(system.status[0], " *Select reference point* ");

  // First click on an end point: it fixes the reference and is not passed on.
  screen->mouseX = 0.1;
  screen->mouseY = 0.1;
  // The click position is read from the screen's mouse and not passed in. It is 0.1 + 0.1 from (0,
  // 0), inside the radius of 0.5. False tells the caller not to use this click as a point.
  EXPECT_FALSE(measured.AcceptPoint());
  EXPECT_EQ(system.status.back(), "*Reference point selected*");
  EXPECT_EQ(measured.reference, 1);
  EXPECT_EQ(measured.object, o);
  // Now the pick lands 3 along the outline from the reference, on the side of the pick.
  SetPixelsPer50(20);
  double x = 0, y = 0;
  // The reference is (0, 0), and 3 inches from there along the bottom edge is (3, 0), 0.5 + 1 =
  // 1.5 from the pick.
  EXPECT_TRUE(SnapAt(measured, 2.5, 1, x, y));
  EXPECT_DOUBLE_EQ(x, 3);
  EXPECT_DOUBLE_EQ(y, 0);
  EXPECT_TRUE(StartsWith(Describe(measured), "Type: EndPoint\nEnd: \n"));
  // The second click is passed on and clears the reference.
  EXPECT_TRUE(measured.AcceptPoint());
  EXPECT_EQ(system.status.back(), "*Select reference point*");
  EXPECT_EQ(measured.reference, 0);
  // Reset clears it too.
  EXPECT_FALSE(measured.AcceptPoint());
  measured.Reset();
  EXPECT_EQ(measured.reference, 0);
  // The reference's object leaving the drawing ends the snapping without harm.
  EXPECT_FALSE(measured.AcceptPoint());
  // The object is unlinked before it is deleted so that the drawing never lists freed memory. The
  // mode still holds it as its reference and has to notice the loss by itself.
  drawing.UnlinkObject(o);
  delete o;
  EXPECT_FALSE(SnapAt(measured, 2.5, 1, x, y));
}

TEST_F(Snap, MeasuredDistanceNeedsAnEndOfALine) {
  Add({{0, 0, 'X'}, {1, 1, 'C'}, {2, 0, 'O'}});
  SnapTypeMeasuredDist measured(false);
  EXPECT_EQ(measured.accepted, 0);
  double x = 0, y = 0;
  SetPixelsPer50(0.5);
  EXPECT_TRUE(SnapAt(measured, 0.1, 0, x, y));   // the arc start
  // The corner is only 0.1 away but is not a point of the curve's ends, so it is no end point.
  EXPECT_FALSE(SnapAt(measured, 1, 0.9, x, y));  // the arc corner
  PointClass out;
  int kind = 0;
  // The pick lies exactly on the arc start that TrySnap accepted above, yet this search refuses it
  // because no straight line ends there.
  EXPECT_FALSE(measured.FindEndPoint(PointClass(0, 0), out, kind));

  dialog.confirm = false;
  system.snapDistance = 2;
  // Clearing the list lets the last check prove that a cancelled dialog does not ask for a
  // reference point.
  system.status.clear();
  SnapTypeMeasuredDist cancelled(true);
  EXPECT_EQ(cancelled.accepted, 0);
  EXPECT_EQ(system.snapDistance, 2);
  EXPECT_TRUE(system.status.empty());
}

TEST_F(Snap, DestructorHidesTheSnapMark) {
  {
    // The inner block ends the mode's life while the screen is still there to count the call.
    SnapTypeEnd end;
  }
  EXPECT_EQ(screen->hides, 1);
  // This deletes the stub, so the fixture's pointer is cleared as well. TearDown later sets a null
  // screen a second time.
  AbstractGraphics::SetScreen(nullptr);
  screen = nullptr;
  SnapTypeEnd without;  // no screen: nothing to hide, tolerance stays
  PointClass out;
  EXPECT_FALSE(without.TrySnap(PointClass(0, 0), out));
  EXPECT_EQ(without.tolerance, 1.0);
}

// The intersection search as it tried every pair of segments of every two near objects.
class LiteralInter : public SnapTypeInter {
 public:
  // A slow reference for the real search: it collects the near objects in drawing order, tries
  // each pair of their segments, then lets a nearer end point win. It raises the intersection flag
  // but does not clear it at the start, so each pick needs a new object.
  int Compute(const PointClass& pick, PointClass& out) override {
    bool have = false;
    double best = 0;
    object1 = object2 = nullptr;
    start1 = start2 = nullptr;
    std::vector<ObjectClass*> near;
    for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) {
      if (!o->IsShown() || (o->state & ObjectTemporary) || !CurrentDrawing()->IsLayerOn(o->layer))
        continue;
      double x = 0, y = 0;
      PointClass* start = nullptr;
      // An object joins only if its nearest point is strictly inside the tolerance; a distance
      // that is not a number fails the comparison and leaves it out.
      if (NearestPointOnObject(pick, *o, x, y, start) < tolerance) near.push_back(o);
    }
    PointClass scratch[4];
    for (std::size_t i = 0; i < near.size(); ++i) {
      for (std::size_t j = i + 1; j < near.size(); ++j) {
        // Every point is offered as a segment start, also the last one and arc corners;
        // IntersectSegments is left to decide which of them begin a segment.
        for (PointClass* a = near[i]->firstPoint; a; a = a->next) {
          for (PointClass* b = near[j]->firstPoint; b; b = b->next) {
            const int n = IntersectSegments(*near[i], *a, *near[j], *b, scratch[0], scratch[1],
                                            scratch[2], scratch[3], true);
            intersection = intersection || n > 0;
            // The count is capped at the four scratch points. Going down from the last means that,
            // of equally near crossings of one pair, the one with the highest index is kept.
            for (int k = std::min(n, 4) - 1; k >= 0; --k) {
              const double d = pick.DistanceTo(scratch[k]);
              // The first crossing is taken whatever its distance. After that only a strictly
              // nearer one replaces it, so ties stay with the earliest pair of objects, then the
              // earliest segments.
              if (!have || d < best) {
                have = true;
                best = d;
                out.x = scratch[k].x;
                out.y = scratch[k].y;
                object1 = near[i];
                start1 = a;
                object2 = near[j];
                start2 = b;
              }
            }
          }
        }
      }
    }
    PointClass end;
    int kind = 0;
    // An end point must be strictly nearer than the crossing to win. The pair of segments found
    // before stays in object1 to start2 even then, and the comparison test expects the same of the
    // real search.
    if (FindEndPoint(pick, end, kind) && (!have || pick.DistanceTo(end) < best)) {
      out.x = end.x;
      out.y = end.y;
      intersection = false;
      return 1;
    }
    if (have) {
      // Set after the end point search, so the first segment of the crossing stands whatever that
      // search did with these two.
      object = object1;
      point = start1;
    }
    return have ? 1 : 0;
  }
};

// Seeded drawings of lines, poly lines and arcs on a coarse lattice (crossings shared by many
// pairs, touching ends, overlaps, objects drawn twice), some far from the picks, one with a
// point that is not a number and one at infinity: the search gives the point, the segments
// and the description that trying every pair gives, near and zoomed far out.
TEST_F(Snap, IntersectionSearchGivesWhatTryingEveryPairGives) {
  // The fixed seed repeats the same random numbers in each run, so a failure can be found again by
  // its drawing and pick number.
  std::mt19937 rng(73);
  std::uniform_int_distribution<int> lattice(0, 8), kindOf(0, 9), count(2, 6);
  std::uniform_real_distribution<double> place(-1, 9);
  int crossings = 0, fallbacks = 0, picks = 0;
  for (int drawingNo = 0; drawingNo < 40; ++drawingNo) {
    drawing.DeleteAllObjects();
    // The first 34 drawings have 3 to 22 objects and the last six have 120, not counting the twins
    // added below.
    const int objects = drawingNo < 34 ? 3 + drawingNo % 20 : 120;
    for (int k = 0; k < objects; ++k) {
      ObjectClass* o = drawing.NewObject(ObjectPoly);
      const double shift = k % 7 == 6 ? 40 : 0;  // away from every pick
      const int points = count(rng);
      for (int i = 0; i < points; ++i) {
        // An arc start needs room for its corner and one more point. With 3 points an arc can
        // start only at the first; with 2 there is none. The last point is thus a plain one, which
        // may be made open below.
        const int kind = kindOf(rng) < 2 && i + 2 < points ? PointXarc : PointLine;
        o->AddPoint(lattice(rng) * 0.5 + shift, lattice(rng) * 0.5, kind);
        if (kind == PointXarc) {
          o->AddPoint(lattice(rng) * 0.5 + shift, lattice(rng) * 0.5, PointCorner);
          ++i;
        }
      }
      if (k % 3 == 0) o->lastPoint->kind = PointOpen;
      if (k % 5 == 4) {  // the object before, once more
        // The twin lies exactly on its original, so each crossing with a third object occurs twice
        // at the same distance and only the tie rule can choose.
        ObjectClass* twin = drawing.NewObject(ObjectPoly);
        twin->CopyFrom(*o);
      }
    }
    if (drawingNo == 11) Add({{1, 1, 'L'}, {std::nan(""), 2, 'L'}, {3, 1, 'L'}, {2, 4, 'O'}});
    if (drawingNo == 12) Add({{1, 1, 'L'}, {HUGE_VAL, 2, 'L'}, {3, 1, 'L'}, {2, 4, 'O'}});
    for (int k = 0; k < 12; ++k) {
      // Half of the picks on the lattice, where crossings of many pairs are equally near.
      const PointClass pick = k % 2 ? PointClass(place(rng), place(rng))
                                    : PointClass(lattice(rng) * 0.5, lattice(rng) * 0.5);
      for (double tolerance : {0.3, 1e6}) {
        // Compute is called directly because TrySnap would replace the tolerance by the screen's.
        // At 0.3 few objects take part; at 1e6 even those shifted by 40 do.
        SnapTypeInter inter;
        LiteralInter literal;
        inter.tolerance = literal.tolerance = tolerance;
        PointClass got(-99, -99), want(-99, -99);
        const int result = inter.Compute(pick, got);
        ASSERT_EQ(result, literal.Compute(pick, want)) << drawingNo << " " << k;
        EXPECT_EQ(got.x, want.x) << drawingNo << " " << k;
        EXPECT_EQ(got.y, want.y) << drawingNo << " " << k;
        EXPECT_EQ(inter.intersection, literal.intersection) << drawingNo << " " << k;
        EXPECT_EQ(inter.object1, literal.object1) << drawingNo << " " << k;
        EXPECT_EQ(inter.start1, literal.start1) << drawingNo << " " << k;
        EXPECT_EQ(inter.object2, literal.object2) << drawingNo << " " << k;
        EXPECT_EQ(inter.start2, literal.start2) << drawingNo << " " << k;
        EXPECT_EQ(inter.object, literal.object) << drawingNo << " " << k;
        EXPECT_EQ(inter.point, literal.point) << drawingNo << " " << k;
        EXPECT_EQ(inter.Describe()->ToText().str(), literal.Describe()->ToText().str());
        // 40 drawings, 12 picks and 2 tolerances make 960 picks, so each kind of result must occur
        // more than 120 times.
        ++picks;
        crossings += result && inter.intersection;
        fallbacks += result && !inter.intersection;
      }
    }
  }
  // Both ways of snapping are common.
  EXPECT_GT(crossings, picks / 8) << fallbacks;
  EXPECT_GT(fallbacks, picks / 8) << crossings;
}

// Three crossings one inch from the pick: the first object's right edge with the second
// object, its left edge with the third, and the second with the third. The earlier pair of
// objects wins, whichever edge comes first in the first object.
TEST_F(Snap, EquallyNearCrossingsGoToTheEarlierPairOfObjects) {
  // The outline is open, so it has a left, a top and a right edge but no bottom one. Its ends are
  // about 1.41 from the pick, farther than the crossings.
  ObjectClass* a = Add({{-1, -1, 'L'}, {-1, 1, 'L'}, {1, 1, 'L'}, {1, -1, 'O'}});
  ObjectClass* b1 = Add({{3, 2, 'L'}, {-1, -2, 'O'}});
  Add({{-3, 2, 'L'}, {1, -2, 'O'}});
  SnapTypeInter inter;
  LiteralInter literal;
  inter.tolerance = literal.tolerance = 10;
  PointClass got, want;
  ASSERT_EQ(inter.Compute(PointClass(0, 0), got), 1);
  ASSERT_EQ(literal.Compute(PointClass(0, 0), want), 1);
  // The crossings are (1, 0), (-1, 0) and (0, -1). A search that finished each edge of the first
  // object before the next would meet (-1, 0) on the left edge first and wrongly keep it.
  EXPECT_EQ(got.x, 1);
  EXPECT_EQ(got.y, 0);
  EXPECT_EQ(inter.object1, a);
  // The third point, (1, 1), starts the right edge.
  EXPECT_EQ(inter.start1, a->firstPoint->next->next);
  EXPECT_EQ(inter.object2, b1);
  EXPECT_EQ(inter.Describe()->ToText().str(), literal.Describe()->ToText().str());
  EXPECT_EQ(want.x, got.x);
  EXPECT_EQ(want.y, got.y);
}

}  // namespace
