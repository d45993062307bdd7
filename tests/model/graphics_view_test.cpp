// The view of the drawing output (conversions, view changes) and its decorations (grid, page
// tiles, yardage, marker area and its check, mirror axis, snap mark), through the recording
// back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "currentdrawing.h"
#include "graphics_recorder.h"
#include "model/extents.h"
#include "model/graphics.h"

namespace {

using Strings = std::vector<std::string>;

class GraphicsView : public CurrentDrawingTest {
 protected:
  // Device 700 x 500 pixels at `scale` with the given origin.
  void SetView(double ox, double oy, double scale) {
    g.View().originX = ox;
    g.View().originY = oy;
    g.View().scale = scale;
  }
  PointXY Centre() {
    return {(g.ViewLeft() + g.ViewRight()) / 2, (g.ViewTop() + g.ViewBottom()) / 2};
  }
  RecordingGraphics g;
};

TEST_F(GraphicsView, FreshViewAndConversionsBothWays) {
  // World (0, 0) at the bottom-left corner, 14.3 pixels per inch, previous view the same.
  int dx = -1, dy = -1;
  g.WorldToDevice(0, 0, dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 500);
  EXPECT_DOUBLE_EQ(g.ViewRight(), 700 / 14.3);
  g.View().SwapWithPrevious();
  EXPECT_DOUBLE_EQ(g.View().scale, 14.3);
  EXPECT_EQ(g.View().originX, 0);

  SetView(2, -1, 10);
  struct Case {
    double x, y;
    int dx, dy;
  };
  // Rounding adds 0.5 and truncates toward zero (not down): -0.1 gives 0, -0.6 gives 0,
  // -1.6 gives -1.
  const Case cases[] = {
      {2, -1, 0, 500},      {3.04, 0, 10, 490},   {1.99, -1, 0, 500},
      {1.94, -0.94, 0, 499}, {1.84, 49, -1, 0},   {2.26, -1.26, 3, 503},
      {72, 49, 700, 0},
  };
  for (const Case& c : cases) {
    g.WorldToDevice(c.x, c.y, dx, dy);
    EXPECT_EQ(dx, c.dx) << c.x << "," << c.y;
    EXPECT_EQ(dy, c.dy) << c.x << "," << c.y;
  }
  double x = 0, y = 0;
  g.DeviceToWorld(10, 490, x, y);
  EXPECT_DOUBLE_EQ(x, 3);
  EXPECT_DOUBLE_EQ(y, 0);
  g.DeviceToWorld(-5, 505, x, y);
  EXPECT_DOUBLE_EQ(x, 1.5);
  EXPECT_DOUBLE_EQ(y, -1.5);
  // Far outside the int range the device value is clamped, not undefined.
  g.WorldToDevice(1e300, -1e300, dx, dy);
  EXPECT_EQ(dx, INT_MAX);
  EXPECT_EQ(dy, INT_MAX);
}

TEST_F(GraphicsView, ZoomChangesKeepThePreviousView) {
  SetView(1, 2, 10);  // 70 x 50 inches
  GraphicsTabData& v = g.View();
  v.ZoomAbout(g, 2, 10, 20);
  EXPECT_DOUBLE_EQ(v.scale, 20);
  EXPECT_DOUBLE_EQ(v.originX, 10 - 17.5);  // (10, 20) is the centre at the new scale
  EXPECT_DOUBLE_EQ(v.originY, 20 - 12.5);
  // Factor 0 changes nothing, not even the previous view.
  v.ZoomAbout(g, 0, 99, 99);
  EXPECT_DOUBLE_EQ(v.scale, 20);
  EXPECT_DOUBLE_EQ(v.previousScale, 10);
  v.SwapWithPrevious();
  EXPECT_DOUBLE_EQ(v.scale, 10);
  EXPECT_DOUBLE_EQ(v.originX, 1);
  EXPECT_DOUBLE_EQ(v.originY, 2);
  v.SwapWithPrevious();
  EXPECT_DOUBLE_EQ(v.scale, 20);

  // Zero factors are ignored by every zoom.
  SetView(1, 2, 10);
  v.previousScale = 3;
  v.SetZoom(g, 0);
  v.ZoomAtPoint(0, 5, 5);
  v.ZoomAtCentre(g, 0);
  EXPECT_DOUBLE_EQ(v.scale, 10);
  EXPECT_DOUBLE_EQ(v.previousScale, 3);
}

TEST_F(GraphicsView, SetZoomZoomAtCentreAndZoomAtPointKeepTheirPoint) {
  struct Case {
    const char* name;
    double factor;
  };
  for (const Case& c : {Case{"one", 1}, Case{"two", 2}, Case{"quarter", 0.25}}) {
    SetView(-3, 4, 37);
    const PointXY before = Centre();
    g.View().SetZoom(g, c.factor);
    EXPECT_DOUBLE_EQ(g.View().scale, c.factor * 14.3) << c.name;
    EXPECT_NEAR(Centre().x, before.x, 1e-12) << c.name;
    EXPECT_NEAR(Centre().y, before.y, 1e-12) << c.name;
    EXPECT_DOUBLE_EQ(g.View().previousScale, 37) << c.name;

    SetView(-3, 4, 37);
    g.View().ZoomAtCentre(g, c.factor);
    EXPECT_DOUBLE_EQ(g.View().scale, 37 * c.factor) << c.name;
    EXPECT_NEAR(Centre().x, before.x, 1e-12) << c.name;
    EXPECT_NEAR(Centre().y, before.y, 1e-12) << c.name;

    SetView(-3, 4, 37);
    int dx0 = 0, dy0 = 0, dx1 = 0, dy1 = 0;
    g.WorldToDevice(1.5, 6.25, dx0, dy0);
    g.View().ZoomAtPoint(c.factor, 1.5, 6.25);
    g.WorldToDevice(1.5, 6.25, dx1, dy1);
    EXPECT_EQ(dx1, dx0) << c.name;
    EXPECT_EQ(dy1, dy0) << c.name;
  }
}

TEST_F(GraphicsView, PanMovesBySixthsOfTheView) {
  SetView(0, 0, 10);  // 70 x 50
  g.View().Pan(g, 1, -1);
  EXPECT_DOUBLE_EQ(g.View().originX, 70.0 / 6);
  EXPECT_DOUBLE_EQ(g.View().originY, -50.0 / 6);
  g.View().Pan(g, 0, 0);  // still a change: the previous view is the panned one
  EXPECT_DOUBLE_EQ(g.View().previousOriginX, 70.0 / 6);
}

TEST_F(GraphicsView, ZoomToFitFactorAndWhatIsNotFitted) {
  SetView(0, 0, 10);  // 70 x 50
  ObjectClass* a = Add({{0, 0, 'L'}, {10, 0, 'L'}, {10, 5, 'L'}});
  ObjectClass* b = Add({{20, -5, 'L'}, {25, 0, 'L'}});
  g.View().ZoomToFit(g, {a, b}, 0, 0, 0, 0);
  // Box 0..25 x -5..5: f = min(70 / 27.5, 50 / 11).
  EXPECT_DOUBLE_EQ(g.View().scale, 10 * (70 / 27.5));
  EXPECT_NEAR(Centre().x, 12.5, 1e-9);
  EXPECT_NEAR(Centre().y, 0, 1e-9);

  // Given limits widen the box.
  SetView(0, 0, 10);
  g.View().ZoomToFit(g, {a}, -30, 10, 5, 0);
  EXPECT_DOUBLE_EQ(g.View().scale, 10 * (70 / 44.0));

  // A horizontal line, a vertical line, a point or no object: no fit.
  ObjectClass* h = Add({{0, 1, 'L'}, {5, 1, 'O'}});
  ObjectClass* v = Add({{2, 0, 'L'}, {2, 5, 'O'}});
  ObjectClass* p = Add({{3, 3, 'L'}});
  for (const std::vector<ObjectClass*>& list :
       {std::vector<ObjectClass*>{h}, {v}, {p}, {}}) {
    SetView(1, 1, 10);
    g.View().previousScale = 7;
    g.View().ZoomToFit(g, list, 0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(g.View().scale, 10);
    EXPECT_DOUBLE_EQ(g.View().previousScale, 7);
  }
}

TEST_F(GraphicsView, GridRoundsToSpacingAndStopsAt10000Points) {
  SetView(-0.3, -0.2, 100);  // -0.3..6.7 x -0.2..4.8
  g.DrawGrid();
  EXPECT_TRUE(g.records.empty());  // grid off
  drawing.showGrid = 1;
  g.DrawGrid();
  // Columns -1..7, rows -1..5.
  ASSERT_EQ(g.records.size(), 9u * 7u);
  EXPECT_EQ(g.Lines().front(), "Pixel -1,-1 | BLACK s0 w1 x0 fNONE");
  EXPECT_EQ(g.Lines()[1], "Pixel -1,0 | BLACK s0 w1 x0 fNONE");
  EXPECT_EQ(g.Lines().back(), "Pixel 7,5 | BLACK s0 w1 x0 fNONE");

  // Negative edges on multiples, spacing 2.5.
  g.records.clear();
  g.grid = 2.5;
  SetView(-5, -7.5, 100);  // -5..2 x -7.5..-2.5
  g.DrawGrid();
  EXPECT_EQ(g.Lines(false).front(), "Pixel -7.5,-10");
  EXPECT_EQ(g.Lines(false).back(), "Pixel 2.5,0");

  // A 97-inch square view needs 100 x 100 points; a 98-inch one more than 10000: none.
  g.grid = 1;
  g.deviceWidth = g.deviceHeight = 970;
  SetView(0, 0, 10);
  g.records.clear();
  g.DrawGrid();
  EXPECT_EQ(g.records.size(), 10000u);
  g.deviceWidth = g.deviceHeight = 980;
  g.records.clear();
  g.DrawGrid();
  EXPECT_TRUE(g.records.empty());

  // On a black background the points are white.
  g.whiteBackground = false;
  g.deviceWidth = g.deviceHeight = 10;
  g.DrawGrid();
  EXPECT_EQ(RecordingGraphics::ColourName(g.records.front().colour), "WHITE");
}

TEST_F(GraphicsView, PageTiles) {
  SetView(-3, 5, 35);  // 20 x 12 inches from (-3, 5)
  g.DrawPageTiles();
  const Strings expected = {
      "Line -8,0 -8,20 | BLUE s4 w1 x0 fNONE", "Line 0,0 0,20 | BLUE s4 w1 x0 fNONE",
      "Line 8,0 8,20 | BLUE s4 w1 x0 fNONE",   "Line 16,0 16,20 | BLUE s4 w1 x0 fNONE",
      "Line -8,0 24,0 | BLUE s4 w1 x0 fNONE",  "Line -8,10 24,10 | BLUE s4 w1 x0 fNONE",
  };
  EXPECT_EQ(g.Lines(), expected);
  // No printer, or no page size: no tiles.
  for (int i = 0; i < 2; ++i) {
    g.records.clear();
    g.printer = i == 1;
    g.pageWidth = 0;
    g.DrawPageTiles();
    EXPECT_TRUE(g.records.empty());
  }
}

TEST_F(GraphicsView, YardageRuler) {
  g.DrawYardage(0, 0);
  EXPECT_TRUE(g.records.empty());  // no objects
  Add({{1, 2, 'L'}, {4.5, 2, 'L'}, {4.5, 3, 'L'}});
  drawing.boltWidth = 2;  // (4.5 - 1) / 2 + 1 = 2 yards
  g.DrawYardage(1, -1);
  const Strings expected = {
      "Line 2,1 6,1 | LIGHTRED s4 w1 x0 fNONE", "Line 2,2 6,2 | LIGHTRED s4 w1 x0 fNONE",
      "Line 2,2 2,1 | LIGHTRED s4 w1 x0 fNONE", "Line 4,2 4,1 | LIGHTRED s4 w1 x0 fNONE",
      "Line 6,2 6,1 | LIGHTRED s4 w1 x0 fNONE",
  };
  EXPECT_EQ(g.Lines(), expected);
  // Without a yard length: no yards, the first mark only.
  g.records.clear();
  drawing.boltWidth = 0;
  g.DrawYardage(0, 0);
  EXPECT_EQ(g.Lines(false), (Strings{"Line 1,2 1,2", "Line 1,3 1,3", "Line 1,3 1,2"}));
  // A tiny yard length (3.5 million yards here, and counts beyond int): the band is drawn with a
  // line per device pixel at most, from the first mark to the last.
  for (const double yard : {1e-6, 1e-12}) {
    g.records.clear();
    drawing.boltWidth = yard;
    const double bolts = Extents(drawing).bolts;
    EXPECT_DOUBLE_EQ(bolts, std::trunc(3.5 / yard + 1)) << yard;
    g.DrawYardage(0, 0);
    const double pixels = 3.5 * g.View().scale;
    EXPECT_LE(g.records.size(), pixels + 5) << yard;
    EXPECT_EQ(g.Lines(false).back(), "Line " + RecordingGraphics::Num(1 + bolts * yard) + ",3 " +
                                         RecordingGraphics::Num(1 + bolts * yard) + ",2");
  }
}

class MarkerCheck : public GraphicsView {
 protected:
  void SetUp() override {
    GraphicsView::SetUp();
    drawing.markerArea.height = 10;
  }
  ObjectClass* Piece(double x, double y, double w, double h) {
    return Add({{x, y, 'L'}, {x + w, y, 'L'}, {x + w, y + h, 'L'}, {x, y + h, 'L'}},
               ObjectMarker);
  }
};

TEST_F(MarkerCheck, InsidePartialOutsideAndUsage) {
  Piece(0, 0, 4, 5);       // inside, area 20
  Piece(5, 5, 3, 5);       // inside to the top edge, area 15
  Piece(-10, 0, 2, 2);     // outside
  Add({{0, 0, 'L'}, {50, 0, 'L'}, {50, 9, 'L'}});  // a poly line: not a marker piece
  double usage = -1, used = -1;
  int in = -1, out = -1;
  EXPECT_TRUE(g.CheckMarkerPieces(true, &usage, &in, &out, &used));
  EXPECT_EQ(in, 2);
  EXPECT_EQ(out, 1);
  EXPECT_DOUBLE_EQ(used, 8);
  EXPECT_DOUBLE_EQ(usage, 35 * 100 / (10 * 8.0));
  EXPECT_DOUBLE_EQ(drawing.markerArea.length, 8);
  EXPECT_EQ(g.events, Strings{"usage 43.75"});

  // A point 0.0005 below the edge is neither in nor out: the piece stays inside.
  ObjectClass* edge = Piece(9, 1, 1, 1);
  edge->firstPoint->y = -0.0005;
  EXPECT_TRUE(g.CheckMarkerPieces(false, nullptr, &in, nullptr, nullptr));
  EXPECT_EQ(in, 3);

  // 0.002 below: partial; the status says so instead of the usage.
  edge->firstPoint->y = -0.002;
  g.events.clear();
  EXPECT_FALSE(g.CheckMarkerPieces(true, nullptr, &in, &out, nullptr));
  EXPECT_EQ(in, 2);
  EXPECT_EQ(out, 1);
  EXPECT_EQ(g.events, Strings{"status Piece partially out of marker area"});
}

TEST_F(MarkerCheck, ArcStepsAreTestedAndNothingInsideGivesUsageZero) {
  // An arc bulging below y = 0 from (1, 0) over the corner (1.5, -1) to (2, 0)...
  ObjectClass* arc = Add({{1, 0, 'X'}, {1.5, -1, 'C'}, {2, 0, 'L'}, {2, 3, 'L'}, {1, 3, 'L'}},
                         ObjectMarker);
  double usage = -1, used = -1;
  EXPECT_FALSE(g.CheckMarkerPieces(false, &usage, nullptr, nullptr, &used));
  // ... and the same piece moved out entirely: nothing inside.
  for (PointClass* p = arc->firstPoint; p; p = p->next) p->x -= 10;
  g.events.clear();
  int in = -1, out = -1;
  EXPECT_TRUE(g.CheckMarkerPieces(true, &usage, &in, &out, &used));
  EXPECT_EQ(usage, 0);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(in, 0);
  EXPECT_EQ(out, 1);
  EXPECT_EQ(g.events, Strings{"usage 0"});
}

TEST_F(MarkerCheck, MarkerAreaDrawsBandThenUsedLength) {
  SetView(-1, -1, 10);  // right edge 69
  Piece(0, 0, 4, 5);
  g.DrawMarkerArea();
  const Strings expected = {
      "Line 69,10 0,10 | DARKGRAY s0 w3 x0 fNONE", "Line 0,10 0,0 | DARKGRAY s0 w3 x0 fNONE",
      "Line 0,0 69,0 | DARKGRAY s0 w3 x0 fNONE",   "Line 69,10 0,10 | LIGHTRED s0 w1 x0 fNONE",
      "Line 0,10 0,0 | LIGHTRED s0 w1 x0 fNONE",   "Line 0,0 69,0 | LIGHTRED s0 w1 x0 fNONE",
      "Line 4,10 4,0 | GREEN s0 w1 x0 fNONE",
  };
  EXPECT_EQ(g.Lines(), expected);
  EXPECT_TRUE(g.events.empty());  // the check shows nothing here
}

TEST_F(GraphicsView, MirrorAxisCrossesTheViewEdges) {
  SetView(0, 0, 100);  // 0..7 x 0..5
  struct Case {
    PointXY a, b, wantA, wantB;
  };
  const Case cases[] = {
      // Horizontal: left then right edge.
      {{1, 2}, {3, 2}, {0, 2}, {7, 2}},
      // Diagonal through the corner (0, 0): only the top edge is crossed strictly inside.
      {{1, 1}, {2, 2}, {5, 5}, {2, 2}},
      // Steep line: top, then bottom.
      {{3, 1}, {4, 3}, {5, 5}, {2.5, 0}},
      // Outside the view: both points stay.
      {{10, 10}, {11, 10}, {10, 10}, {11, 10}},
  };
  for (const Case& c : cases) {
    PointClass a(c.a.x, c.a.y), b(c.b.x, c.b.y);
    g.DrawMirrorAxis(a, b);
    EXPECT_NEAR(a.x, c.wantA.x, 1e-12);
    EXPECT_NEAR(a.y, c.wantA.y, 1e-12);
    EXPECT_NEAR(b.x, c.wantB.x, 1e-12);
    EXPECT_NEAR(b.y, c.wantB.y, 1e-12);
  }
  EXPECT_TRUE(g.records.empty());
}

TEST_F(GraphicsView, SnapMarkShowHideRedrawForget) {
  g.snappedX = 1.5;
  g.snappedY = 2;
  g.ShowSnapMark();
  g.colour = ColorType("BLUE");
  g.HideSnapMark();
  g.HideSnapMark();  // already hidden: nothing
  EXPECT_EQ(g.Lines(), (Strings{"Cross5 1.5,2 | BROWN s0 w1 x1 fNONE",
                                "Cross5 1.5,2 | BROWN s0 w1 x1 fNONE"}));
  EXPECT_FALSE(g.snapMarkShown);

  // Redraw keeps it shown; forget draws nothing; the mark colour follows the background.
  g.records.clear();
  g.whiteBackground = false;
  g.ShowSnapMark();
  g.RedrawSnapMark();
  EXPECT_TRUE(g.snapMarkShown);
  g.ForgetSnapMark();
  g.HideSnapMark();
  EXPECT_EQ(g.Lines(false), (Strings{"Cross5 1.5,2", "Cross5 1.5,2"}));
  EXPECT_EQ(RecordingGraphics::ColourName(g.records[0].colour), "YELLOW");

  // Snap off: nothing at all.
  g.records.clear();
  g.snapOff = true;
  g.ShowSnapMark();
  EXPECT_FALSE(g.snapMarkShown);
  EXPECT_TRUE(g.records.empty());
}

TEST_F(GraphicsView, StyleColoursAndBackground) {
  g.SetXorMode(1);
  g.SetXorMode(2);  // ignored
  EXPECT_TRUE(g.xorMode);
  g.SetXorMode(0);
  EXPECT_FALSE(g.xorMode);
  g.SetPenWidth(4);
  g.SetLineStyle(3);
  g.SetLineStyle(9);  // ignored
  EXPECT_EQ(g.lineStyle, 3);
  EXPECT_EQ(g.penWidth, 4);
  AbstractGraphics::highlightWidth = 6;
  g.SetLineStyle(5);
  EXPECT_EQ(g.lineStyle, 0);
  EXPECT_EQ(g.penWidth, 6);
  AbstractGraphics::highlightWidth = 2;

  EXPECT_EQ(g.DisplayColour(ColorType("WHITE")), ColorType("BLACK"));
  EXPECT_EQ(g.DisplayColour(ColorType("BLACK")), ColorType("BLACK"));
  EXPECT_EQ(g.DisplayColour(ColorType("RED")), ColorType("RED"));
  g.SetWhiteBackground(true);  // unchanged: no call
  EXPECT_TRUE(g.events.empty());
  g.SetWhiteBackground(false);
  EXPECT_EQ(g.events, Strings{"background black"});
  EXPECT_EQ(g.DisplayColour(ColorType("BLACK")), ColorType("WHITE"));
  EXPECT_EQ(g.ForegroundColour(), ColorType("WHITE"));
  EXPECT_EQ(g.ArrowColour(), ColorType("YELLOW"));
  g.colour = ColorType(255, 255, 255, true);  // use-layer flag does not matter
  EXPECT_TRUE(g.ColourIsWhite());
}

TEST_F(GraphicsView, CopySettingsLeavesTheViews) {
  RecordingGraphics other;
  other.mouseX = 1;
  other.snappedY = 2;
  other.snapMarkX = 3;
  other.dotWidth = 0.4;
  other.fill = PatternType("SOLID");
  other.lineStyle = 2;
  other.penWidth = 3;
  other.colour = ColorType("RED");
  other.dimTextSize = 0.9;
  other.dimLineOffset = 0.8;
  other.extensionOvershoot = 0.7;
  other.dimArrowSize = 0.6;
  other.whiteBackground = false;
  other.pageFactor = 2;
  other.View().scale = 99;
  other.xorMode = true;
  g.CopySettings(other);
  EXPECT_EQ(g.mouseX, 1);
  EXPECT_EQ(g.snappedY, 2);
  EXPECT_EQ(g.snapMarkX, 3);
  EXPECT_EQ(g.dotWidth, 0.4);
  EXPECT_EQ(g.fill.Name(), "SOLID");
  EXPECT_EQ(g.lineStyle, 2);
  EXPECT_EQ(g.penWidth, 3);
  EXPECT_EQ(g.colour, ColorType("RED"));
  EXPECT_EQ(g.dimTextSize, 0.9);
  EXPECT_EQ(g.dimLineOffset, 0.8);
  EXPECT_EQ(g.extensionOvershoot, 0.7);
  EXPECT_EQ(g.dimArrowSize, 0.6);
  EXPECT_FALSE(g.whiteBackground);
  EXPECT_EQ(g.pageFactor, 2);
  EXPECT_DOUBLE_EQ(g.View().scale, 14.3);
  EXPECT_FALSE(g.xorMode);
}

// A file back end with the screen answering its device questions.
class NullFile : public SaveGraphics {
 public:
  void Line(double, double, double, double) override { ++lines; }
  void Polygon(int, const PointXY*) override { ++lines; }
  int lines = 0;
};

TEST_F(GraphicsView, ScreenAndFileBackEndBase) {
  auto* screen = new RecordingGraphics;
  screen->View().scale = 10;
  screen->pageWidth = 8.5;
  AbstractGraphics::SetScreen(screen);
  NullFile file;
  EXPECT_EQ(file.PageWidth(), 8.5);
  EXPECT_TRUE(file.HasPrinter());
  double x = 0, y = 0;
  file.DeviceToWorld(10, 490, x, y);
  EXPECT_DOUBLE_EQ(x, 1);
  EXPECT_DOUBLE_EQ(y, 1);
  screen->View().ZoomAtPoint(2, 0, 0);  // follows the screen
  file.DeviceToWorld(10, 490, x, y);
  EXPECT_DOUBLE_EQ(x, 0.5);
  EXPECT_DOUBLE_EQ(file.ViewWidth(), 35);
  // Pixels and dots are dropped; marks go to the screen.
  EXPECT_EQ(file.SetPixel(1, 1, ColorType("RED")), ColorType("RED"));
  EXPECT_EQ(file.GetPixel(1, 1), ColorType::FromPacked(0));
  PointClass p(1, 1);
  file.Dot(&p);
  file.CrossMark(1, 2, 5);
  file.PlusMark(3, 4, 3, 0);
  EXPECT_EQ(file.lines, 0);
  EXPECT_EQ(screen->Lines(false), (Strings{"Cross5 1,2", "Plus3/0 3,4"}));

  // Another screen does not delete the previous one; none deletes the current one.
  RecordingGraphics keep;
  AbstractGraphics::SetScreen(&keep);
  EXPECT_EQ(AbstractGraphics::Screen(), &keep);
  AbstractGraphics::SetScreen(screen);
  AbstractGraphics::SetScreen(nullptr);  // deletes `screen` (ASan checks)
  EXPECT_EQ(AbstractGraphics::Screen(), nullptr);
  EXPECT_EQ(file.PageWidth(), 0);  // without a screen
}

const double MinScale = MinViewZoom * InitialViewScale;
const double MaxScale = MaxViewZoom * InitialViewScale;

// Views far from the origin and at the ends of the zoom range: every decoration that steps
// through world coordinates ends, and every view change keeps the view in its range.
class FarView : public GraphicsView {
 protected:
  void SetUp() override {
    GraphicsView::SetUp();
    g.limit = 200000;
  }
  std::size_t Count(const std::string& type) const {
    const Strings types = g.Types();
    return static_cast<std::size_t>(std::count(types.begin(), types.end(), type));
  }
};

TEST_F(FarView, GridAndPageTilesEnd) {
  drawing.showGrid = 1;
  struct Case {
    const char* name;
    double ox, oy, scale, spacing;
    std::size_t pixels;  // grid points drawn
    std::size_t lines;   // page tile lines drawn
  };
  // 700 x 500 pixels; pages 8 x 10 inches.
  const Case cases[] = {
      // A whole-inch spacing is below a double's resolution at 1e20 (16384) and beyond.
      {"1e20", 1e20, 0, 14.3, 1, 0, 0},
      {"1e300", 1e300, -1e300, 14.3, 1, 0, 0},
      // A spacing above the resolution still draws there (2 x 3 points); the page numbers
      // there are past whole-number steps.
      {"-1e20 coarse grid", -1e20, 0, 14.3, 65536, 2 * 3, 0},
      // At 2^52 inches whole inches are still apart: 51 x 37 points, 7 + 4 tile lines.
      {"2^52", 4503599627370496.0, 0, 14.3, 1, 51 * 37, 7 + 4},
      // Zoomed out to the end: more points and tiles than pixels, none drawn.
      {"zoomed out", 0, 0, MinScale, 1, 0, 0},
      {"zoomed out far", -1e300, 1e300, MinScale, 1e290, 0, 0},
      // Zoomed in to the end: the points around the view's corner.
      {"zoomed in", 0, 0, MaxScale, 1, 3 * 3, 1 + 1},
      {"zoomed in far", 1e20, 1e20, MaxScale, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetView(c.ox, c.oy, c.scale);
    g.grid = c.spacing;
    g.records.clear();
    ASSERT_NO_THROW(g.DrawGrid());
    EXPECT_EQ(g.records.size(), c.pixels);
    for (const RecordingGraphics::Record& r : g.records) {
      ASSERT_TRUE(std::isfinite(r.points[0].x) && std::isfinite(r.points[0].y));
    }
    g.records.clear();
    ASSERT_NO_THROW(g.DrawPageTiles());
    EXPECT_EQ(Count("Line"), c.lines);
  }
}

TEST_F(FarView, ZoomsClampTheScaleAndKeepTheirPoint) {
  GraphicsTabData& v = g.View();
  struct Case {
    const char* name;
    double factor;
    double scale;  // after two zooms from 14.3
  };
  for (const Case& c : {Case{"in", 1e300, MaxScale}, Case{"out", 1e-300, MinScale}}) {
    SCOPED_TRACE(c.name);
    SetView(0, 0, 14.3);
    v.ZoomAtCentre(g, c.factor);
    v.ZoomAtCentre(g, c.factor);
    EXPECT_EQ(v.scale, c.scale);
    EXPECT_TRUE(std::isfinite(g.ViewLeft()) && std::isfinite(g.ViewRight()));

    // The point stays where it was; zoomed in that far, to within what the world coordinates
    // can resolve (the origin moves onto it).
    SetView(3, 4, 14.3);
    int dx0 = 0, dy0 = 0, dx1 = 0, dy1 = 0;
    g.WorldToDevice(5, 6, dx0, dy0);
    v.ZoomAtPoint(c.factor, 5, 6);
    v.ZoomAtPoint(c.factor, 5, 6);
    EXPECT_EQ(v.scale, c.scale);
    g.WorldToDevice(5, 6, dx1, dy1);
    EXPECT_NEAR(dx1, dx0, c.factor > 1 ? 29 : 0);
    EXPECT_NEAR(dy1, dy0, c.factor > 1 ? 29 : 0);

    SetView(0, 0, 14.3);
    v.ZoomAbout(g, c.factor, 1, 2);
    v.ZoomAbout(g, c.factor, 1, 2);
    EXPECT_EQ(v.scale, c.scale);
    EXPECT_NEAR((g.ViewLeft() + g.ViewRight()) / 2, 1, 1e-9 + std::fabs(g.ViewWidth()) * 1e-12);

    SetView(0, 0, 14.3);
    v.SetZoom(g, c.factor > 1 ? c.factor * 10 : c.factor / 10);
    EXPECT_EQ(v.scale, c.scale);
    EXPECT_EQ(v.previousScale, 14.3);
  }
  // Back from the end, every step zooms again.
  SetView(0, 0, MaxScale);
  v.ZoomAtCentre(g, 0.5);
  EXPECT_EQ(v.scale, MaxScale * 0.5);
  // A factor that is not above 0 is no zoom, and keeps the previous view.
  SetView(1, 2, 10);
  v.previousScale = 3;
  for (const double f : {-2.0, 0.0, std::nan("")}) {
    v.ZoomAbout(g, f, 0, 0);
    v.SetZoom(g, f);
    v.ZoomAtPoint(f, 0, 0);
    v.ZoomAtCentre(g, f);
  }
  EXPECT_EQ(v.scale, 10);
  EXPECT_EQ(v.originX, 1);
  EXPECT_EQ(v.previousScale, 3);
}

TEST_F(FarView, SetValuesAndPansStayInRange) {
  GraphicsTabData& v = g.View();
  struct Case {
    double x, y, scale;
    double ox, oy, s;  // the view after SetOrigin and SetScale from (1, 2, 10)
  };
  const double nan = std::nan(""), inf = INFINITY;
  const Case cases[] = {
      {1e20, -1e300, 1e300, 1e20, -1e300, 1e300},
      {inf, -inf, inf, MaxViewOrigin, -MaxViewOrigin, MaxScale},
      {1e308, nan, 1e-320, MaxViewOrigin, 2, MinScale},
      {-1.7e308, 1e305, 1e-301, -MaxViewOrigin, MaxViewOrigin, MinScale},
      {nan, 5, 0, 1, 5, 10},
      {7, 8, -3, 7, 8, 10},
      {7, 8, nan, 7, 8, 10},
  };
  for (const Case& c : cases) {
    SetView(1, 2, 10);
    v.SetOrigin(c.x, c.y);
    v.SetScale(c.scale);
    EXPECT_EQ(v.originX, c.ox) << c.x;
    EXPECT_EQ(v.originY, c.oy) << c.y;
    EXPECT_EQ(v.scale, c.s) << c.scale;
  }
  // Panning at the range's edge stops there.
  SetView(MaxViewOrigin, -MaxViewOrigin, MinScale);
  v.Pan(g, 1, -1);
  EXPECT_EQ(v.originX, MaxViewOrigin);
  EXPECT_EQ(v.originY, -MaxViewOrigin);
  EXPECT_TRUE(std::isfinite(g.ViewRight()) && std::isfinite(g.ViewTop()));
}

TEST_F(FarView, RepaintEndsWithEveryDecoration) {
  Add({{0, 0, 'L'}, {10, 0, 'L'}, {10, 5, 'X'}, {12, 8, 'L'}, {0, 5, 'L'}});
  drawing.showGrid = 1;
  drawing.showYardage = 1;
  drawing.showPrintArea = 1;
  drawing.boltWidth = 36;
  for (const double origin : {1e20, -1e20, 1e300, -1e300}) {
    for (const double scale : {14.3, MinScale, MaxScale}) {
      SCOPED_TRACE(std::to_string(origin) + " at " + std::to_string(scale));
      for (const double spacing : {1.0, 0.001, 1e6}) {
        SetView(origin, origin / 2, scale);
        g.grid = spacing;
        g.records.clear();
        ASSERT_NO_THROW(PaintDrawing(g, true));
        EXPECT_GT(g.records.size(), 0u);  // the object and the rulers at least
      }
    }
  }
}

}  // namespace
