/*
 * Checks the bounding boxes that objects compute for themselves and the overall extent and bolt
 * count of a drawing. Each test builds objects in the fixture's drawing, triggers the measurement,
 * then compares the stored box with hand-worked numbers. Text width and layer visibility come
 * through global pointers, which a test points at a local stub and must clear before that stub
 * goes out of scope.
 */
#include "model/extents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "currentdrawing.h"
#include "foundation/curves.h"
#include "model/symbol.h"

namespace {

// The tolerance absorbs rounding, for instance from a quarter turn, whose cosine is not exactly 0
// in floating point. EXPECT rather than ASSERT lets a failing test run on to the lines that reset
// the globals.
void ExpectBox(const ObjectClass& o, double left, double bottom, double right, double top) {
  EXPECT_NEAR(o.extent.left, left, 1e-12);
  EXPECT_NEAR(o.extent.bottom, bottom, 1e-12);
  EXPECT_NEAR(o.extent.right, right, 1e-12);
  EXPECT_NEAR(o.extent.top, top, 1e-12);
}

// Text widths of a fixed number per character.
class FixedWidths : public FontSizeClass {
 public:
  double TextWidth(const AnsiString& text, double, const FontTypeClass&) override {
    // The size argument is ignored, so "abcd" measures 4 * 0.75 = 3 at whatever size is asked.
    return 0.75 * text.Length();
  }
};

// Shows objects whose layer is on, as the window layer does.
class LayerShown : public DrawingInterface {
 public:
  bool IsObjectShown(const ObjectClass* o) override { return CurrentDrawing()->IsLayerOn(o->layer); }
};

using ObjectExtents = CurrentDrawingTest;

TEST_F(ObjectExtents, OutlineBoxTakesSampledArcNotItsCorner) {
  ObjectClass* square = Add({{0, 0, 'L'}, {2, 0, 'L'}, {2, 2, 'L'}, {0, 2, 'L'}});
  square->ComputeExtent();
  EXPECT_EQ(square->extentValid, 1);
  ExpectBox(*square, 0, 0, 2, 2);

  // The right side becomes an arc bulging to the right through the corner (3, 1).
  ObjectClass* bulge = Add({{0, 0, 'L'}, {2, 0, 'X'}, {3, 1, 'C'}, {2, 2, 'L'}, {0, 2, 'L'}});
  bulge->ComputeExtent();
  // The expected edge is the largest x among the sampled curve points, so it follows the current
  // step count. The bounds below show that the box passes the chord at x = 2 but stays short of
  // the corner at x = 3.
  double right = 0;
  for (int i = 0; i < CurveSteps(); ++i) {
    right = std::max(right, CurveStepPoint(PointXY{2, 0}, PointXY{3, 1}, PointXY{2, 2}, i).x);
  }
  ExpectBox(*bulge, 0, 0, right, 2);
  EXPECT_GT(right, 2.3);
  EXPECT_LT(right, 3);
}

// With no usable point or no measurer the box stays at 0, 0, 1, 1, yet it is still flagged valid.
TEST_F(ObjectExtents, NothingToMeasureKeepsTheBoxButMarksItValid) {
  ObjectClass* corners = Add({{5, 5, 'C'}, {7, 9, 0}});
  ObjectClass* empty = Add({});
  ObjectClass* text = Add({{5, 5, 'L'}}, ObjectText);  // no text service installed
  for (ObjectClass* o : {corners, empty, text}) {
    o->ComputeExtent();
    EXPECT_EQ(o->extentValid, 1);
    ExpectBox(*o, 0, 0, 1, 1);
  }
}

TEST_F(ObjectExtents, TextBoxFollowsItsAngle) {
  FixedWidths widths;
  TheFontSize = &widths;
  ObjectClass* t = Add({{0, 0, 'L'}}, ObjectText);
  t->SetText("abcd");  // width 3
  t->size = 1;
  t->ComputeExtent();
  ExpectBox(*t, 0, 0, 3, 1);
  // A quarter turn maps (x, y) to (-y, x), so the 3 by 1 box now spans x from -1 to 0 and y from 0
  // to 3.
  t->SetAngle(M_PI / 2);
  t->ComputeExtent();
  ExpectBox(*t, -1, 0, 0, 3);
  TheFontSize = nullptr;
}

TEST_F(ObjectExtents, DimensionBoxes) {
  struct Case {
    int type;
    double thirdY;
    double bottom, top;
  } cases[] = {{'A', 2, 0, 2}, {'A', -2, -2, 0}, {'H', 3, 0, 3}};
  for (const Case& c : cases) {
    ObjectClass* d = Add({{0, 0, 'L'}, {10, 0, 'L'}, {5, c.thirdY, 'L'}}, ObjectDimension);
    d->dimType = c.type;
    d->ComputeExtent();
    ExpectBox(*d, 0, c.bottom, 10, c.top);
  }
  // An aligned dimension needs three points.
  ObjectClass* two = Add({{0, 0, 'L'}, {10, 0, 'L'}}, ObjectDimension);
  two->ComputeExtent();
  ExpectBox(*two, 0, 0, 1, 1);
}

TEST_F(ObjectExtents, InsertionTransformsTheBlockBox) {
  SymbolClass* block = drawing.symbols.AddFront(std::make_unique<SymbolClass>("B"));
  ObjectClass* part = block->NewObject(ObjectPoly);
  part->AddPoint(0, 0, 'L');
  part->AddPoint(1, 0, 'L');
  part->AddPoint(1, 1, 'L');

  // The block's box is the unit square, scaled by w and h, turned, then moved to (10, 10). Width
  // -1 maps x 0..1 to -1..0, giving 9..10 with left still below right. An unknown name collapses
  // the box to the insertion point.
  struct Case {
    const char* name;
    double w, h, angle;
    double left, bottom, right, top;
  } cases[] = {
      {"B", 2, 1, 0, 10, 10, 12, 11},
      {"B", 1, 1, M_PI / 2, 9, 10, 10, 11},
      {"B", -1, 1, 0, 9, 10, 10, 11},   // mirrored
      {"missing", 2, 1, 0, 10, 10, 10, 10},
  };
  for (const Case& c : cases) {
    ObjectClass* ins = Add({{10, 10, 'L'}}, ObjectInsertion);
    ins->SetSymbolName(c.name);
    ins->width = c.w;
    ins->size = c.h;
    ins->SetAngle(c.angle);
    UpdateExtents(drawing);  // block objects first, so the insertion sees the block's box
    SCOPED_TRACE(c.name);
    ExpectBox(*ins, c.left, c.bottom, c.right, c.top);
  }
}

TEST_F(ObjectExtents, DrawingExtentOfShownPiecesAndBolts) {
  LayerShown shown;
  TheDrawingInterface = &shown;
  Add({{0, 0, 'L'}, {100, 5, 'L'}});
  Add({{20, -3, 'L'}, {150, 2, 'O'}}, ObjectMarker);
  // The text at x = -50 and the dimension reaching 300 and 40 must not widen the extent; only the
  // outline and the marker count.
  Add({{-50, 0, 'L'}}, ObjectText);
  Add({{0, 0, 'L'}, {300, 0, 'L'}, {150, 40, 'L'}}, ObjectDimension);
  ObjectClass* hidden = Add({{-90, 90, 'L'}, {0, 0, 'L'}});
  hidden->layer = 5;
  drawing.Layer(5).on = 0;

  // The extent is 150 wide, and 150 / 60 = 2.5 rounds up to 3 bolts.
  drawing.boltWidth = 60;
  DrawingExtent e = Extents(drawing);
  EXPECT_DOUBLE_EQ(e.left, 0);
  EXPECT_DOUBLE_EQ(e.right, 150);
  EXPECT_DOUBLE_EQ(e.bottom, -3);
  EXPECT_DOUBLE_EQ(e.top, 5);
  EXPECT_EQ(e.bolts, 3);

  drawing.boltWidth = 0;
  EXPECT_EQ(Extents(drawing).bolts, 0);
  drawing.boltWidth = 1e-12;  // a count beyond int
  EXPECT_NEAR(Extents(drawing).bolts, 150e12, 10);
  TheDrawingInterface = nullptr;

  DrawingData empty;
  DrawingExtent none = Extents(empty);
  EXPECT_EQ(none.left, 0);
  EXPECT_EQ(none.right, 0);
  EXPECT_EQ(none.top, 0);
  EXPECT_EQ(none.bottom, 0);
}

}  // namespace
