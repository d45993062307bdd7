// Object drawing through the recording back end: outlines with notches and arcs, dots, the
// partial redraw, colours and styles, insertions, plaid points, point marks, grading arrows and
// their labels, texts in a small stroked font, dimensions; and the drawn lines of the drawing
// document.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "currentdrawing.h"
#include "foundation/curves.h"
#include "graphics_recorder.h"
#include "model/graphics.h"
#include "model/insertdata.h"
#include "model/yamldoc.h"

namespace {

using Strings = std::vector<std::string>;

// A stroked font of codes 32..255 (Windows-1252), cap height 10: 'A' one stroke, 'B' a move, a
// skipped pair and two strokes with a negative y, 'é' (233) a stroke of its own, 200 ('È') an
// empty glyph of width 0 (a character the font lacks); the others, digits, '.' and '%' among
// them, blank.
BorlandFont TestFont() {
  BorlandFont f;
  f.firstChar = 32;
  f.glyphCount = 224;
  f.capHeight = 10;
  f.glyphs.resize(224);
  for (auto& g : f.glyphs) {
    g.width = 8;
    g.strokes = {0, 0};
  }
  auto at = [&](int code) -> BorlandFont::Glyph& {
    return f.glyphs[static_cast<std::size_t>(code - 32)];
  };
  at('A').strokes = {0x80, 0x00, 0x88, 0x8A, 0, 0};
  at('B').width = 5;
  at('B').strokes = {0x81, 0x7D, 0x82, 0x80, 0x00, 0x85, 0x83, 0x80, 0, 0};
  at(233).strokes = {0x80, 0x00, 0x80, 0x85, 0, 0};
  at(200).width = 0;
  return f;
}

// Hides objects of layer 5 and records vertex-display switches.
class TestDrawingInterface : public DrawingInterface {
 public:
  bool IsObjectShown(const ObjectClass* o) override { return o->layer != 5; }
  void ShowVertices(bool on, bool) override { switches += on ? "+" : "-"; }
  std::string switches;
};

class ObjectDrawing : public CurrentDrawingTest {
 protected:
  void SetUp() override {
    CurrentDrawingTest::SetUp();
    font = TestFont();
    SvBorlandFont = &font;
    TheFontSize = &measurer;
    TheDrawingInterface = &shown;
    SetCurveSteps(InitialCurveSteps);
  }
  void TearDown() override {
    SvBorlandFont = nullptr;
    TheFontSize = nullptr;
    TheDrawingInterface = nullptr;
    SetCurveSteps(InitialCurveSteps);
    CurrentDrawingTest::TearDown();
  }
  void Draw(ObjectClass* o, int xorMode = 0, PointClass* point = nullptr) {
    g.DrawObject(o, ColorType("USELAYERCOLOR"), xorMode, point, 0, 0);
  }
  // The points of the only record.
  std::string OnlyRecord() {
    EXPECT_EQ(g.records.size(), 1u);
    return g.records.empty() ? "" : RecordingGraphics::Describe(g.records.front(), false);
  }
  ObjectClass* Square() { return Add({{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'L'}, {0, 4, 'L'}}); }

  BorlandFont font;
  FontSizeClass measurer;
  TestDrawingInterface shown;
  RecordingGraphics g;
};

TEST_F(ObjectDrawing, NotchTypesAtALinePoint) {
  struct Case {
    int type;
    const char* polygon;
  };
  // The square runs anticlockwise (notch direction 1); the notch sits at (4, 0), scale 1.
  const Case cases[] = {
      {0, "Polygon 0,0 4,0 4,4 0,4"},
      {1, "Polygon 0,0 4,0 3.82322,0.176777 4,0 4,4 0,4"},
      {2, "Polygon 0,0 3.83333,0 3.65656,0.176777 3.83333,0 4,0.166667 3.82322,0.343443 "
          "4,0.166667 4,4 0,4"},
      {3, "Polygon 0,0 3.83333,0 4.17678,-0.176777 4,0.166667 4,4 0,4"},
      {4, "Polygon 0,0 3.75,0 4.01179,-0.223917 4.22392,-0.0117851 4,0.25 4,4 0,4"},
      {5, "Polygon 0,0 4,0 3.75,0 4.25,0 4,0 4,0.25 4,-0.25 4,0 4,4 0,4"},
  };
  for (const Case& c : cases) {
    g.records.clear();
    ObjectClass* o = Square();
    PointClass* p = o->PointAt(1);
    o->SetNotch(p, c.type == 0 ? 6 : c.type);
    int n = -1, m = -1;
    AbstractGraphics::OutlinePointCount(*p, n, m);
    Draw(o);
    EXPECT_EQ(OnlyRecord(), c.polygon) << "type " << c.type;
    // The counts size the array: 3 plain points and the notched one.
    EXPECT_EQ(static_cast<int>(g.records.front().points.size()), 3 + n + m) << "type " << c.type;
  }
}

TEST_F(ObjectDrawing, NotchTypesAtAnArcStart) {
  for (int type = 0; type <= 5; ++type) {
    g.records.clear();
    ObjectClass* o = Add({{0, 0, 'X'}, {2, -2, 'C'}, {4, 0, 'L'}, {4, 4, 'L'}, {0, 4, 'L'}});
    PointClass* start = o->firstPoint;
    o->SetNotch(start, type == 0 ? 6 : type);
    std::vector<PointXY> own;
    AbstractGraphics::OutlinePoints(*o, *start, own);
    int n = -1, m = -1;
    AbstractGraphics::OutlinePointCount(*start, n, m);
    const int notch = type == 0 ? 0 : static_cast<int>(own.size()) - 12;
    EXPECT_EQ(static_cast<int>(own.size()), n + m) << type;
    EXPECT_EQ(notch, std::vector<int>({0, 3, 6, 3, 4, 7})[static_cast<std::size_t>(type)]) << type;
    const PointXY base = AbstractGraphics::NotchBase(*o, *start, 0);
    const PointXY first = own[static_cast<std::size_t>(notch)];
    if (type == 2 || type == 3 || type == 4) {
      // The arc begins at the notch opening towards the corner.
      EXPECT_EQ(first.x, base.x) << type;
      EXPECT_EQ(first.y, base.y) << type;
      EXPECT_GT(std::hypot(base.x, base.y), 0.1) << type;
    } else {
      EXPECT_EQ(first.x, 0) << type;
      EXPECT_EQ(first.y, 0) << type;
    }
    // The last step is the arc's end.
    EXPECT_EQ(own.back().x, 4) << type;
    EXPECT_EQ(own.back().y, 0) << type;
    Draw(o);
    EXPECT_EQ(g.records.front().points.size(), own.size() + 3) << type;
  }
  // A notch at the arc's end pulls the last steps back to its opening.
  ObjectClass* o = Add({{0, 0, 'X'}, {2, -2, 'C'}, {4, 0, 'L'}, {4, 4, 'L'}, {0, 4, 'L'}});
  o->SetNotch(o->PointAt(2), 3);
  std::vector<PointXY> arc;
  AbstractGraphics::ArcPoints(*o, *o->firstPoint, arc);
  const PointXY base = AbstractGraphics::NotchBase(*o, *o->PointAt(2), 1);
  EXPECT_EQ(arc.back().x, base.x);
  EXPECT_EQ(arc.back().y, base.y);
  EXPECT_EQ(arc.front().x, 0);
}

TEST_F(ObjectDrawing, ArcsFollowTheCurveStepCount) {
  SetCurveSteps(36);
  ObjectClass* o = Add({{0, 0, 'X'}, {2, -2, 'C'}, {4, 0, 'L'}, {2, 3, 'L'}});
  o->SetNotch(o->firstPoint, 2);
  int n = 0, m = 0;
  AbstractGraphics::OutlinePointCount(*o->firstPoint, n, m);
  EXPECT_EQ(n + m, 6 + 36);
  Draw(o);
  EXPECT_EQ(g.records.front().points.size(), 6u + 36u + 2u);
}

TEST_F(ObjectDrawing, OpenClosedFillDotAndColours) {
  ObjectClass* closed = Square();
  closed->SetPattern(PatternType("SOLID"));
  closed->layer = 1;  // GREEN
  closed->lineWidth = 3;
  closed->lineStyle = 2;
  Draw(closed);
  EXPECT_EQ(g.Lines().back(), "Polygon 0,0 4,0 4,4 0,4 | GREEN s2 w3 x0 fSOLID");
  Draw(closed, 1);  // XOR never fills
  EXPECT_EQ(g.Lines().back(), "Polygon 0,0 4,0 4,4 0,4 | GREEN s2 w3 x1 fNONE");

  g.records.clear();
  ObjectClass* open = Add({{0, 0, 'L'}, {1, 0, 'L'}, {1, 1, 'L'}, {0, 1, 'O'}});
  open->color = ColorType("RED");
  Draw(open);
  EXPECT_EQ(g.Lines(), (Strings{"Line 0,0 1,0 | RED s0 w1 x0 fNONE",
                                "Line 1,0 1,1 | RED s0 w1 x0 fNONE",
                                "Line 1,1 0,1 | RED s0 w1 x0 fNONE"}));

  g.records.clear();
  ObjectClass* dot = Add({{2, 3, 'L'}});
  Draw(dot);
  Draw(dot, 1);
  EXPECT_EQ(g.Lines(),
            (Strings{"Dot 2,3 | BLACK s0 w1 x0 fNONE", "Dot 2,3 | BLACK s0 w1 x1 fNONE"}));

  // White layers draw in the foreground colour; a selected object is highlighted in XOR.
  g.records.clear();
  drawing.Layer(2).color = ColorType("WHITE");
  closed->layer = 2;
  closed->drawState = DrawPickedSecond;
  g.whiteBackground = false;
  Draw(closed);
  EXPECT_EQ(g.Lines().back(), "Polygon 0,0 4,0 4,4 0,4 | WHITE s0 w4 x1 fNONE");
  EXPECT_EQ(AbstractGraphics::highlightWidth, 4);

  // Hidden objects are drawn only when forced; suspended output draws nothing.
  g.records.clear();
  closed->layer = 5;
  Draw(closed);
  EXPECT_TRUE(g.records.empty());
  g.DrawObject(closed, ColorType("USELAYERCOLOR"), 0, nullptr, 0, 1);
  EXPECT_EQ(g.records.size(), 1u);
  g.suspended = true;
  Draw(open);
  EXPECT_EQ(g.records.size(), 1u);
}

// The fill is each object's own: a filled outline leaves no fill to the dot, text, open line or
// dimension drawn after it.
TEST_F(ObjectDrawing, AFillDoesNotOutliveItsObject) {
  ObjectClass* filled = Square();
  filled->SetPattern(PatternType("SOLID"));
  ObjectClass* dot = Add({{9, 9, 'L'}});
  ObjectClass* text = Add({{0, 0, 'L'}}, ObjectText);
  text->text = "AB";
  text->size = 2;
  text->width = 1;
  ObjectClass* open = Add({{0, 0, 'L'}, {1, 0, 'O'}});
  ObjectClass* dim = Add({{0, 0, 'L'}, {4, 0, 'L'}, {2, 2, 'L'}}, ObjectDimension);
  dim->dimType = 'A';
  for (ObjectClass* after : {dot, text, open, dim}) {
    g.records.clear();
    Draw(filled);
    ASSERT_EQ(g.Lines().front().substr(g.Lines().front().size() - 6), "fSOLID");
    g.records.clear();
    Draw(after);
    ASSERT_FALSE(g.records.empty());
    for (const RecordingGraphics::Record& r : g.records) EXPECT_EQ(r.fill, "NONE") << r.type << " of kind " << after->kind;
  }
}

TEST_F(ObjectDrawing, PartialRedrawIndexRangeAndNotchDoneBit) {
  ObjectClass* o = Square();
  PointClass* p1 = o->PointAt(0);
  PointClass* p2 = o->PointAt(1);
  o->SetNotch(p2, 1);
  const ColorType c("RED");
  // From p2: its notch, then on to p3.
  g.DrawObject(o, c, 0, p2, 0, 0);
  EXPECT_EQ(g.Lines(false), (Strings{"Line 4,0 3.82322,0.176777", "Line 3.82322,0.176777 4,0",
                                     "Line 4,0 4,4"}));
  EXPECT_TRUE(p2->drawState & DrawNotchDone);
  EXPECT_TRUE(g.records.front().xorMode);
  // Again: the notch is not drawn twice.
  g.records.clear();
  g.DrawObject(o, c, 0, p2, 0, 0);
  EXPECT_EQ(g.Lines(false), Strings{"Line 4,0 4,4"});
  // From p1 the segment stops at p2's notch once that is drawn, else runs through it.
  g.records.clear();
  g.DrawObject(o, c, 0, p1, 0, 0);
  EXPECT_EQ(g.Lines(false), Strings{"Line 0,0 4,0"});
  p2->drawState &= ~DrawNotchDone;
  g.records.clear();
  g.DrawObject(o, c, 0, p1, 0, 0);
  EXPECT_EQ(g.Lines(false).size(), 3u);
  // Drawing the object whole clears the bit on every point.
  Draw(o);
  for (PointClass* p = o->firstPoint; p; p = p->next) EXPECT_FALSE(p->drawState & DrawNotchDone);
  // An arc corner stands for the arc start before it.
  ObjectClass* arc = Add({{0, 0, 'X'}, {2, -2, 'C'}, {4, 0, 'L'}, {2, 3, 'L'}});
  g.records.clear();
  g.DrawObject(arc, c, 0, arc->PointAt(1), 0, 0);
  EXPECT_EQ(g.records.size(), 12u);
}

TEST_F(ObjectDrawing, InsertionPlaidAndPointMarks) {
  ObjectClass part(ObjectPoly);
  part.AddPoint(0, 0, 'L');
  part.AddPoint(1, 0, 'O');
  InsertDataType parts;
  parts.Add(&part);
  drawing.DefineSymbol(parts, "S", 0, 0);
  ObjectClass* ins = drawing.NewObject(ObjectInsertion);
  ins->SetSymbolName("S");
  ins->AddPoint(5, 5, 'L');
  drawing.showVertices = 1;
  Draw(ins);
  // The block's object moved, without vertex marks; then the insertion's own point mark.
  EXPECT_EQ(g.Lines(false), (Strings{"Line 5,5 6,5", "Cross4 5,5"}));
  EXPECT_EQ(shown.switches, "-+");
  EXPECT_EQ(drawing.showVertices, 1);

  // Plaid points: the current one red, the others yellow.
  g.records.clear();
  drawing.showVertices = 0;
  ObjectClass* o = Add({{0, 0, 'L'}, {1, 0, 'L'}, {1, 1, 'L'}});
  o->AddPlaidPoint(0.5, 0.5);
  PointClass* second = o->AddPlaidPoint(0.7, 0.2);
  o->SetCurrentPlaid(second);
  Draw(o);
  EXPECT_EQ(g.Lines(), (Strings{"Polygon 0,0 1,0 1,1 | BLACK s0 w1 x0 fNONE",
                                "Plus3/0 0.5,0.5 | YELLOW s0 w1 x0 fNONE",
                                "Plus3/0 0.7,0.2 | RED s0 w1 x0 fNONE"}));

  // Marks: marked points get a cross of 5, vertices of 4 (green at an arc corner).
  g.records.clear();
  o->plaidPoints.clear();
  o->currentPlaid = nullptr;
  drawing.showVertices = 1;
  o->firstPoint->drawState = DrawMarked | DrawPicked;
  o->PointAt(1)->kind = 'X';
  o->PointAt(2)->kind = 'C';
  g.DrawPointMarks(o->firstPoint, o, 0);
  g.DrawPointMarks(o->PointAt(1), o, 0);
  g.DrawPointMarks(o->PointAt(2), o, 0);
  EXPECT_EQ(g.Lines(), (Strings{"Cross5 0,0 | LIGHTRED s0 w1 x1 fNONE",
                                "Cross4 1,0 | LIGHTCYAN s0 w1 x1 fNONE",
                                "Cross4 1,1 | GREEN s0 w1 x1 fNONE"}));

  // A segment mark redraws the part leaving the point, one pixel wider, unless mode -1.
  g.records.clear();
  drawing.showVertices = 0;
  PointClass* p = o->firstPoint;
  p->drawState = DrawMode20 | DrawPickedSecond;
  p->kind = 'L';
  o->PointAt(1)->kind = 'L';
  o->PointAt(2)->kind = 'L';
  g.DrawPointMarks(p, o, -1);
  EXPECT_TRUE(g.records.empty());
  g.DrawPointMarks(p, o, 0);
  EXPECT_EQ(g.Lines(), Strings{"Line 0,0 1,0 | LIGHTGREEN s0 w2 x1 fNONE"});
  EXPECT_EQ(o->GetLineWidth(), 1);
}

TEST_F(ObjectDrawing, PointNamesAsGlyphsOrBoxWhenSelected) {
  ObjectClass* o = Add({{1, 1, 'L'}, {3, 1, 'L'}, {3, 3, 'L'}});
  PointClass* p = o->firstPoint;
  p->SetName("A");
  g.dimTextSize = 0.5;
  g.DrawPointMarks(p, o, 0);
  EXPECT_TRUE(g.records.empty());  // names hidden
  drawing.showPointNames = 1;
  g.DrawPointMarks(p, o, 0);
  EXPECT_EQ(g.Lines(false), Strings{"Line 1.2,1 1.6,1.5"});
  EXPECT_FALSE(g.records.back().xorMode);
  // A selected point writes its name as a box in XOR.
  g.records.clear();
  p->drawState = DrawPickedThird;
  g.DrawPointMarks(p, o, 0);
  ASSERT_EQ(g.records.size(), 4u);
  EXPECT_EQ(g.Lines(false)[0], "Line 1.6,1 1.6,1.5");
  EXPECT_TRUE(g.records.back().xorMode);
}

TEST_F(ObjectDrawing, GradingArrowsTackAndLabels) {
  ObjectClass* o = Add({{1, 1, 'L'}, {3, 1, 'L'}, {3, 3, 'L'}});
  PointClass* p = o->firstPoint;
  ArrowPointClass* arrow = p->NewArrow("Hip", 0, 0);
  arrow->SetBreak(2, 3, 4);
  g.dimTextSize = 0.5;
  drawing.currentLayer = 2;
  g.DrawPointMarks(p, o, 0);
  // The arrow by (3, 4) with its head, then name and label texts (blank glyphs here).
  ASSERT_GE(g.records.size(), 3u);
  EXPECT_EQ(g.Lines()[0], "Line 1,1 4,5 | BROWN s0 w1 x1 fNONE");
  EXPECT_EQ(g.records.size(), 3u);

  // No offset at the layer: the tack mark.
  g.records.clear();
  drawing.currentLayer = 0;
  g.arrowOptions = 1;
  g.DrawPointMarks(p, o, 0);
  EXPECT_EQ(g.Lines(false), (Strings{"Line 1,1 1,1.6", "Line 0.4,2.8 1.6,2.8",
                                     "Line 0.4,1.6 1.6,1.6", "Line 0.4,2.8 1.6,1.6",
                                     "Line 0.4,1.6 1.6,2.8"}));

  // Arrow heads: style 1 at the end, style 2 at both ends; nothing between equal points.
  g.records.clear();
  g.DrawArrow(0, 0, 2, 0, 1, 2);
  g.DrawArrow(5, 5, 5, 5, 1, 2);
  EXPECT_EQ(g.Lines(false), (Strings{"Line 0,0 2,0", "Line 0,0 0.866025,0.5",
                                     "Line 0,0 0.866025,-0.5", "Line 2,0 1.13397,-0.5",
                                     "Line 2,0 1.13397,0.5"}));

  // Labels by mode at layer 3 (breaks at 0, 2 and 3), with and without blanking.
  ArrowPointClass a("A");
  a.SetBreak(0, 0, 1);
  a.SetBreak(2, 3, 4);
  a.SetBreak(3, 3, 4);
  struct Case {
    int mode, layer;
    bool always;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {0, 2, true, "5.00", "53"},      {0, 1, false, "", " "},      {0, 1, true, "1.00", "90"},
      {1, 2, false, "3.00", "4.00"},   {1, 1, false, "", " "},      {1, 0, false, "0.00", "1.00"},
      {2, 2, false, "3.00", "4.00"},   {2, 1, false, "0.00", "1.00"}, {2, 3, false, "", " "},
      {2, 3, true, "3.00", "4.00"},    {3, 3, false, "6.00", "9.00"}, {3, 0, false, "0.00", "0.00"},
      {4, 2, false, "4.00", "323"},    {4, 0, false, "0.00", "0"},
  };
  for (const Case& c : cases) {
    g.labelMode = c.mode;
    EXPECT_EQ(g.GradingArrowLabel(a, c.layer, c.always).str(), c.first)
        << "mode " << c.mode << " layer " << c.layer;
    EXPECT_EQ(g.GradingArrowSecondLabel(a, c.layer, c.always).str(), c.second)
        << "mode " << c.mode << " layer " << c.layer;
  }
  // Display units: values are converted before formatting.
  g.labelMode = 1;
  g.displayFactor = 2.54;
  EXPECT_EQ(g.GradingArrowLabel(a, 2, true).str(), "7.62");
}

TEST_F(ObjectDrawing, ArrowValuesFractionsAndLengths) {
  struct Value {
    int fraction;
    double v;
    const char* text;
    int denominator;
  };
  const Value values[] = {
      {0, 1.2345, "1.23", 2},   {0, -0.005, "-0.01", 2},  {0, 123.456, "123.50", 2},
      {7, 2.5, "2.50", 1},      {6, 0.25, "2.50", 10},    {1, 1.5, "1-1/2\"", 2},
      {2, -0.75, "-3/4\"", 4},  {3, 13.125, "1'1-1/8\"", 8}, {4, 0.0625, "1/16\"", 16},
      {5, 2.03125, "2-1/32\"", 32}, {9, 1, "1.00", 2},
  };
  for (const Value& c : values) {
    g.fraction = c.fraction;
    EXPECT_EQ(g.FormatArrowValue(c.v).str(), c.text) << c.fraction << " " << c.v;
    EXPECT_EQ(g.FractionDenominator(), c.denominator) << c.fraction;
  }
  g.fraction = 6;
  EXPECT_DOUBLE_EQ(g.ParseLength("25"), 2.5);
  g.fraction = 2;
  EXPECT_DOUBLE_EQ(g.ParseLength("1'3-1/2\""), 15.5);

  struct Length {
    int units;
    const char* text;
  };
  const Length lengths[] = {{0, "13.500"}, {1, "13.500\""}, {2, "1'1-1/2\""},
                            {3, " 0.343 m"}, {4, " 34.29 cm"}, {7, "13.500"}};
  for (const Length& c : lengths) {
    g.units = c.units;
    EXPECT_EQ(g.FormatLength(13.5).str(), c.text) << c.units;
  }
}

TEST_F(ObjectDrawing, TextsAsGlyphsAndAsBox) {
  const FontTypeClass f;
  // Mode 0: glyphs, height 2 and width 1 at cap height 10; 'B' has a move, a skipped pair and
  // a negative y.
  g.DrawText(1, 1, 0, 2, 1, 0, f, "AB");
  EXPECT_EQ(g.Lines(), (Strings{"Line 1,1 1.8,3 | USELAYERCOLOR s0 w1 x0 fNONE",
                                "Line 1.9,0.4 2,1 | USELAYERCOLOR s0 w1 x0 fNONE",
                                "Line 2,1 2.1,1 | USELAYERCOLOR s0 w1 x0 fNONE"}));
  // Mode 3 in XOR, turned by 90 degrees.
  g.records.clear();
  g.DrawText(0, 0, Pi / 2, 2, 1, 3, f, "A");
  EXPECT_EQ(g.Lines(), Strings{"Line 0,0 -2,0.8 | USELAYERCOLOR s0 w1 x1 fNONE"});
  // Mode 1: the box, W the stroked widths as drawn (8 * 1 / 10 each: the width scales them),
  // H the height.
  g.records.clear();
  AbstractGraphics::highlightWidth = 2;
  g.DrawText(1, 1, 0, 2, 1, 1, f, "AA");
  EXPECT_EQ(g.Lines(), (Strings{"Line 2.6,1 2.6,3 | USELAYERCOLOR s0 w2 x1 fNONE",
                                "Line 2.6,3 1,3 | USELAYERCOLOR s0 w2 x1 fNONE",
                                "Line 1,3 1,1 | USELAYERCOLOR s0 w2 x1 fNONE",
                                "Line 1,1 2.6,1 | USELAYERCOLOR s0 w2 x1 fNONE"}));
  // The font is laid out as Windows-1252: "é" draws glyph 233; a character beyond the code
  // page is outside the font and draws nothing. The measurer gives each the width it is drawn
  // with, so "AéA" (UTF-8 or a Windows-1252 byte) is boxed three glyphs wide.
  g.records.clear();
  EXPECT_DOUBLE_EQ(g.DrawStrokeChar(233, 0, 0, 0, 10, 10, 0.1), 8);
  EXPECT_DOUBLE_EQ(g.DrawStrokeChar(U'\u0416', 0, 0, 0, 10, 10, 0.1), 0);
  EXPECT_EQ(g.Lines(false), Strings{"Line 0,0 0,5"});
  EXPECT_DOUBLE_EQ(measurer.StrokeCharWidth('\xE9', 10, f), 8);
  EXPECT_DOUBLE_EQ(measurer.CharacterWidth(U'\u00C8', 10, f), 0);
  for (const char* text : {"A\xE9" "A", "A\xC3\xA9" "A"}) {
    g.records.clear();
    g.DrawText(1, 1, 0, 2, 1, 1, f, text);
    EXPECT_EQ(g.Lines(false)[0], "Line 3.4,1 3.4,3") << text;
  }
  // Without a measurer no box; an empty text nothing.
  g.records.clear();
  TheFontSize = nullptr;
  g.DrawText(1, 1, 0, 2, 1, 1, f, "A");
  g.DrawText(1, 1, 0, 2, 1, 0, f, "");
  EXPECT_TRUE(g.records.empty());
  TheFontSize = &measurer;

  // A text object's text is drawn literally, never as a format.
  ObjectClass* t = Add({{0, 0, 'L'}}, ObjectText);
  t->text = "%s%n%sAAAA";
  t->size = 2;
  t->width = 1;
  Draw(t, 1);
  ASSERT_EQ(g.records.size(), 4u);
  EXPECT_EQ(g.Lines(false)[0], "Line 8,0 8,2");  // 10 characters of width 0.8
  // A formatted text has no length limit.
  g.records.clear();
  g.DrawTextF(0, 0, 0, 2, 1, 1, f, "%s", std::string(200, 'A').c_str());
  EXPECT_EQ(g.Lines(false)[0], "Line 160,0 160,2");
}

// A measurer with outlines: a TrueType font with the capitals only, each one stroke (0, 0) to
// (size / 2, size) and an advance of size; and a fallback font with "Д" only, two strokes and an
// advance of 2 size.
struct OutlineMeasurer : FontSizeClass {
  bool GlyphOutline(char32_t c, double size, const FontTypeClass& font, std::vector<PointXY>& segments,
                    double& advance) override {
    if (!font.trueType || c < U'A' || c > U'Z') return false;
    segments = {{0, 0}, {size / 2, size}};
    advance = size;
    return true;
  }
  bool FallbackOutline(char32_t c, double size, std::vector<PointXY>& segments, double& advance) override {
    if (c != U'\u0414') return false;
    segments = {{0, 0}, {size, 0}, {size, 0}, {size, size}};
    advance = 2 * size;
    return true;
  }
};

// Every character is drawn and measured as it is drawn: the stroked font's glyphs, the fallback
// outline for a character the stroked font lacks, and the TrueType font's outlines for a text
// in that font (the stroked glyph where the font lacks the character). Outlines are stretched
// in x by width / height as stroked glyphs are.
TEST_F(ObjectDrawing, TextsDrawEveryCharacterAsMeasured) {
  OutlineMeasurer outlines;
  TheFontSize = &outlines;
  const FontTypeClass stroked;
  FontTypeClass trueType;
  trueType.name = "Outline";
  trueType.trueType = 1;
  const std::string de = "\xD0\x94";  // Д
  struct Case {
    const char* name;
    std::string text;
    const FontTypeClass& font;
    double angle, height, width;
    Strings lines;
    double advance;
  } cases[] = {
      {"stroked and fallback", "A" + de, stroked, 0, 2, 1,
       {"Line 1,1 1.8,3", "Line 1.8,1 2.8,1", "Line 2.8,1 2.8,3"}, 0.8 + 2},
      {"TrueType", "AB", trueType, 0, 2, 2, {"Line 1,1 2,3", "Line 3,1 4,3"}, 4},
      {"TrueType lacking a character", "A\xC3\xA9", trueType, 0, 2, 2, {"Line 1,1 2,3", "Line 3,1 3,2"}, 2 + 1.6},
      {"TrueType turned and narrowed", "A", trueType, Pi / 2, 2, 1, {"Line 1,1 -1,1.5"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.records.clear();
    g.DrawText(1, 1, c.angle, c.height, c.width, 0, c.font, c.text);
    EXPECT_EQ(g.Lines(false), c.lines);
    EXPECT_NEAR(outlines.TextWidth(c.text, c.width, c.font), c.advance, 1e-12);
    PointXY start, baseEnd, topEnd, topStart;
    ASSERT_TRUE(g.TextBox(c.text, c.angle, c.height, c.width, c.font, start, baseEnd, topEnd, topStart));
    EXPECT_NEAR(std::hypot(baseEnd.x, baseEnd.y), c.advance, 1e-12);
  }
  // Without a fallback font the character the stroked font lacks draws nothing and takes no room.
  TheFontSize = &measurer;
  g.records.clear();
  g.DrawText(1, 1, 0, 2, 1, 0, FontTypeClass(), "A" + de);
  EXPECT_EQ(g.Lines(false), Strings{"Line 1,1 1.8,3"});
  EXPECT_DOUBLE_EQ(measurer.TextWidth("A" + de, 1, FontTypeClass()), 0.8);
}

TEST_F(ObjectDrawing, Dimensions) {
  g.dimTextSize = 0.5;  // offset 0.5, overshoot 1, arrows 0.7 text sizes
  // Horizontal with room: extension lines, arrows from the points to the text gap.
  g.DrawDimension(0, 0, 10, 0, 5, 3, "", 'H', 1);
  Strings l = g.Lines(false);
  ASSERT_EQ(l.size(), 2u + 6u + 4u);
  EXPECT_EQ(l[0], "Line 0,0.25 0,3.5");
  EXPECT_EQ(l[1], "Line 10,0.25 10,3.5");
  EXPECT_EQ(l[2], "Line 10,3 6.45,3");  // text "10.000": 0.5 + 6 * 0.4
  EXPECT_EQ(l[5], "Line 0,3 3.55,3");
  EXPECT_EQ(l[8], "Line 6.2,2.7619 6.2,3.2619");  // the box of the text from (3.8, 2.76)
  // Without room: arrows from outside, text beyond the second point.
  g.records.clear();
  g.DrawDimension(1, 0, 0, 0, 5, -3, "", 'H', 1);  // points swapped by x
  l = g.Lines(false);
  ASSERT_EQ(l.size(), 12u);
  EXPECT_EQ(l[0], "Line 0,-0.25 0,-3.5");
  EXPECT_EQ(l[2], "Line 2,-3 1,-3");
  EXPECT_EQ(l[5], "Line -1,-3 0,-3");
  EXPECT_EQ(l[11], "Line 2.25,-3.2381 4.65,-3.2381");  // " 1.000" from (2.25, -3.24)
  // Vertical, text given, drawn as glyphs when not XOR (blank glyphs: no lines).
  g.records.clear();
  g.DrawDimension(0, 0, 0, 10, -3, 5, "AA", 'V', 0);
  l = g.Lines(false);
  ASSERT_EQ(l.size(), 2u + 6u + 2u);
  EXPECT_EQ(l[0], "Line -0.25,0 -3.5,0");
  EXPECT_EQ(l[1], "Line -0.25,10 -3.5,10");
  EXPECT_EQ(l[2], "Line -3,10 -3,5.65");
  // Aligned, the line 2 away on the left; then closer than the overshoot.
  g.records.clear();
  g.DrawDimension(0, 0, 4, 3, -1.2, 1.6, "A", 'A', 1);
  l = g.Lines(false);
  EXPECT_EQ(l[0], "Line -0.15,0.2 -1.5,2");
  EXPECT_EQ(l[1], "Line 3.85,3.2 2.5,5");
  EXPECT_EQ(l[2], "Line 2.8,4.6 1.16,3.37");  // from (2.8, 4.6) to the gap
  g.records.clear();
  g.DrawDimension(0, 0, 4, 3, -0.12, 0.16, "A", 'A', 1);
  EXPECT_EQ(g.Lines(false)[0], "Line 0.3,-0.4 -0.3,0.4");
  // Zero length and no text: lines and arrows only; no measurer: extension lines only.
  g.records.clear();
  g.DrawDimension(2, 2, 2, 5, 4, 3, "", 'H', 1);
  EXPECT_EQ(g.records.size(), 2u + 6u);
  g.records.clear();
  TheFontSize = nullptr;
  g.DrawDimension(0, 0, 10, 0, 5, 3, "", 'H', 1);
  EXPECT_EQ(g.records.size(), 2u);
  TheFontSize = &measurer;
  // A dimension object needs its three points.
  g.records.clear();
  ObjectClass* d = Add({{0, 0, 'L'}, {10, 0, 'L'}}, ObjectDimension);
  Draw(d, 1);
  EXPECT_TRUE(g.records.empty());
  d->AddPoint(5, 3, 'L');
  d->dimType = 'H';
  Draw(d, 1);
  EXPECT_EQ(g.records.size(), 12u);
}

TEST_F(ObjectDrawing, SquareWithDoubleNotchInTheDrawingDocument) {
  ObjectClass* o = Add({{0, 0, 'L'}, {2, 0, 'L'}, {2, 2, 'L'}, {0, 2, 'L'}});
  o->SetNotch(o->PointAt(1), 2);
  drawing.notchScale = 1;
  const std::string doc = DrawingToYaml(drawing, true)->ToText().str();
  Yaml back{AnsiString(doc)};
  pYamlNode lines = back.Child("Objects")->Item(0)->Child("DrawingLines");
  ASSERT_EQ(lines->ItemCount(), 1);
  EXPECT_EQ(lines->Item(0)->Child("Type")->Text(), "Polygone");
  pYamlNode points = lines->Item(0)->Child("Points");
  ASSERT_EQ(points->ItemCount(), 10);
  auto at = [&](int i) {
    pYamlNode p = points->Item(i);
    return p->Child("X")->Text().str() + "," + p->Child("Y")->Text().str();
  };
  EXPECT_EQ(at(0), "0,0");
  EXPECT_EQ(at(1), "1.83333333333333,0");
  EXPECT_EQ(at(3), "1.83333333333333,0");
  EXPECT_EQ(at(4), "2,0.166666666666667");
  EXPECT_EQ(at(7), "2,2");
  EXPECT_EQ(at(9), "0,0");
}

TEST_F(ObjectDrawing, DrawAllObjectsAndPaintOrder) {
  ObjectClass* a = Add({{0, 0, 'L'}, {1, 0, 'L'}, {1, 1, 'L'}});
  a->drawState = DrawPicked;  // drawn in XOR, highlighted
  Add({{5, 5, 'L'}});
  ObjectClass* hidden = Add({{2, 2, 'L'}});
  hidden->layer = 5;
  g.DrawAllObjects();
  EXPECT_EQ(g.Types(), (Strings{"Polygon", "Dot"}));
  // A filter decides instead of the drawing interface.
  g.records.clear();
  g.drawFilter = [&](ObjectClass* o, int) { return o->firstPoint->x != 0; };
  g.DrawAllObjects();
  EXPECT_EQ(g.Lines(false), Strings{"Dot 5,5"});  // the hidden layer stays hidden
  g.drawFilter = nullptr;

  drawing.showYardage = 1;
  drawing.boltWidth = 36;
  drawing.showPrintArea = 1;
  drawing.showMarkerArea = 1;
  drawing.showGrid = 1;
  g.deviceWidth = g.deviceHeight = 30;
  g.View().scale = 10;  // 3 x 3 inches
  g.snappedX = 1;
  g.ShowSnapMark();
  g.records.clear();
  PaintDrawing(g, true);
  Strings kinds;
  for (const auto& r : g.records) {
    const std::string what = r.type + " " + RecordingGraphics::ColourName(r.colour);
    if (kinds.empty() || kinds.back() != what) kinds.push_back(what);
  }
  EXPECT_EQ(kinds, (Strings{"Line LIGHTRED", "Line BLUE", "Line DARKGRAY", "Line LIGHTRED",
                            "Polygon BLACK", "Dot BLACK", "Pixel BLACK", "Cross5 BROWN"}));
  g.records.clear();
  g.suspended = true;
  PaintDrawing(g, true);
  EXPECT_TRUE(g.records.empty());
}

}  // namespace
