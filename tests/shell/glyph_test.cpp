// TrueType characters as strokes: contours, blanks, flattening, rounding, the collection's
// index rules and the filled region.
#include <gtest/gtest.h>

#include "shell/ttf2vector.h"

namespace {

// The strokes of all contours lie in one array, contour after contour, so the second starts at the
// index that equals the first one's stroke count.
TEST(GlyphTest, LetterOHasTwoContours) {
  TTTFToVectorConverter converter;
  const auto strokes = converter.GetCharacterGlyphs('o');
  ASSERT_TRUE(strokes);
  EXPECT_EQ(strokes->NumGlyphs(), 2);
  EXPECT_EQ(strokes->StartOfGlyph(0), 0);
  EXPECT_EQ(strokes->StartOfGlyph(1), strokes->GlyphNumStrokes(0));
  EXPECT_EQ(strokes->GlyphNumStrokes(0) + strokes->GlyphNumStrokes(1), strokes->Count());
  // Each contour is closed: its last stroke ends where its first starts, and strokes chain.
  for (int g = 0; g < 2; ++g) {
    // The chain is checked inside one contour: the loop stops before the last stroke, because the
    // next index belongs to the other contour or is past the end.
    const int start = strokes->StartOfGlyph(g), n = strokes->GlyphNumStrokes(g);
    EXPECT_EQ(strokes->Stroke(start + n - 1).Pt2, strokes->Stroke(start).Pt1) << g;
    for (int i = start; i + 1 < start + n; ++i) EXPECT_EQ(strokes->Stroke(i).Pt2, strokes->Stroke(i + 1).Pt1);
  }
  // y grows upward: the "o" sits on the baseline.
  const QRect b = strokes->GetBounds();
  // QRect calls the smaller y "top", so with y upward top() is the letter's lowest edge. The
  // margin of 30 allows for a round letter dipping a little under the baseline.
  EXPECT_GE(b.top(), -30);
  EXPECT_GT(b.bottom(), 400);
  EXPECT_GT(converter.Metrics().cellIncX, 0);
}

TEST(GlyphTest, BlankHasNoStrokesButAnAdvance) {
  TTTFToVectorConverter converter;
  // Converting "o" first fills the metrics, so the blank must replace them and can't pass on a
  // fresh converter's values.
  converter.GetCharacterGlyphs('o');
  EXPECT_FALSE(converter.GetCharacterGlyphs(' '));
  EXPECT_GT(converter.Metrics().cellIncX, 100);
  EXPECT_EQ(converter.Metrics().blackBoxY, 0);
}

TEST(GlyphTest, PrecisionAcceptsOneToHundred) {
  TTTFToVectorConverter converter;
  EXPECT_EQ(converter.Precision(), 8);
  // A value out of range is ignored, not clamped: 101 leaves 8, not 100.
  for (int ignored : {0, 101, -3}) {
    converter.SetPrecision(ignored);
    EXPECT_EQ(converter.Precision(), 8) << ignored;
  }
  for (int accepted : {1, 100}) {
    converter.SetPrecision(accepted);
    EXPECT_EQ(converter.Precision(), accepted);
  }
}

// A quadratic piece becomes precision strokes, the last ending on the piece's end; lines and
// the closing stroke one each; strokes of no length are left out.
TEST(GlyphTest, QuadraticPieceFlattening) {
  // The piece has x = 1000 t, so even 100 equal steps are 10 units long and none is dropped for
  // having no length.
  struct Case {
    int precision;
    int strokes;
  } cases[] = {{1, 1}, {3, 3}, {8, 8}, {10, 10}, {100, 100}};
  for (const Case& c : cases) {
    TStrokeCollection out;
    OutlineStrokes walk(out, c.precision);
    walk.Start(QPointF(0, 0));
    walk.QuadTo(QPointF(500, 1000), QPointF(1000, 0));
    // Finish adds the stroke back to the start point, which is why the count is one more than the
    // precision.
    walk.Finish();
    ASSERT_EQ(out.Count(), c.strokes + 1) << c.precision;  // and the closing stroke
    EXPECT_EQ(out.Stroke(c.strokes - 1).Pt2, QPoint(1000, 0)) << c.precision;
    EXPECT_EQ(out.Stroke(c.strokes).Pt2, QPoint(0, 0));
  }
  // Precision 2: the middle point is (500, 500).
  TStrokeCollection out;
  // At t = 0.5 the control point weighs one half and the end points a quarter each: x = 250 + 250
  // = 500, y = 500 + 0 = 500.
  OutlineStrokes walk(out, 2);
  walk.Start(QPointF(0, 0));
  walk.QuadTo(QPointF(500, 1000), QPointF(1000, 0));
  walk.LineTo(QPointF(1000, 0));  // no length: left out
  walk.Finish();
  ASSERT_EQ(out.Count(), 3);
  EXPECT_EQ(out.Stroke(0).Pt2, QPoint(500, 500));
  EXPECT_EQ(out.NumGlyphs(), 1);

  // With q quadratic pieces and r other strokes the count is r + q * precision. Going from 1 to 2
  // adds q and going from 1 to 8 adds 7 q, so the check needs no knowledge of the font's outline.
  TTTFToVectorConverter converter;
  converter.SetPrecision(1);
  const int one = converter.GetCharacterGlyphs('o')->Count();
  converter.SetPrecision(2);
  const int two = converter.GetCharacterGlyphs('o')->Count();
  converter.SetPrecision(8);
  const int eight = converter.GetCharacterGlyphs('o')->Count();
  EXPECT_GT(two, one);
  EXPECT_EQ(eight - one, 7 * (two - one));  // (two - one) quadratic pieces
}

TEST(GlyphTest, PointsRoundHalfToEven) {
  TStrokeCollection out;
  OutlineStrokes walk(out, 8);
  walk.Start(QPointF(0.5, 1.5));
  walk.LineTo(QPointF(2.5, -0.5));
  walk.LineTo(QPointF(-1.5, 3.49));
  walk.Finish();
  ASSERT_EQ(out.Count(), 3);
  EXPECT_EQ(out.Stroke(0).Pt1, QPoint(0, 2));
  EXPECT_EQ(out.Stroke(0).Pt2, QPoint(2, 0));
  EXPECT_EQ(out.Stroke(1).Pt2, QPoint(-2, 3));
}

TEST(GlyphTest, OutOfRangeIndexes) {
  TStrokeCollection empty;
  EXPECT_EQ(empty.NumGlyphs(), 0);
  EXPECT_EQ(empty.StartOfGlyph(0), -1);
  // Two equal corners make a rectangle of 1 x 1 in Qt, which differs from a default QRect().
  EXPECT_EQ(empty.GetBounds(), QRect(QPoint(0, 0), QPoint(0, 0)));

  TTTFToVectorConverter converter;
  const auto o = converter.GetCharacterGlyphs('o');
  ASSERT_TRUE(o);
  // "o" has contours 0 and 1, so 2 is the first index past the end.
  for (int g : {-1, 2, 99}) {
    EXPECT_EQ(o->StartOfGlyph(g), -1) << g;
    EXPECT_EQ(o->GlyphNumStrokes(g), -1) << g;
  }
  // Filled with marker values beforehand, because a bad index must leave the caller's stroke
  // untouched.
  TFontStroke kept{7, QPoint(1, 2), QPoint(3, 4)};
  for (int i : {-1, o->Count()}) {
    o->GetFontStroke(i, kept);
    EXPECT_EQ(kept.GlyphNumber, 7) << i;
    EXPECT_EQ(kept.Pt1, QPoint(1, 2));
  }
  o->GetFontStroke(0, kept);
  EXPECT_EQ(kept.Pt1, o->Stroke(0).Pt1);

  int seen = 0;
  // Returning false stops the walk after the current stroke: indexes 0 and 1 go on, index 2 stops,
  // so three calls are seen.
  o->EnumStrokes([&](int index, const TFontStroke&) {
    ++seen;
    return index < 2;
  });
  EXPECT_EQ(seen, 3);
  // A null callback must simply return.
  o->EnumStrokes(nullptr);
}

TEST(GlyphTest, RegionFillsWithTheWindingRule) {
  TTTFToVectorConverter converter;
  // The region is fitted into 100 x 100 at (10, 20), so it should span 10 to 110 and 20 to 120.
  const QPainterPath region = converter.GetCharacterRegion('o', 100, 100, 10, 20);
  EXPECT_EQ(region.fillRule(), Qt::WindingFill);
  const QRectF box = region.boundingRect();
  EXPECT_NEAR(box.left(), 10, 1);
  EXPECT_NEAR(box.top(), 20, 1);
  EXPECT_NEAR(box.right(), 110, 2);
  EXPECT_NEAR(box.bottom(), 120, 2);
  // Under the winding rule the middle is empty only when the two contours run in opposite
  // directions and their windings cancel. Reversing one of them would fill the hole.
  EXPECT_FALSE(region.contains(QPointF(60, 70)));  // the hole
  EXPECT_TRUE(region.contains(QPointF(13, 70)));   // the ring
  EXPECT_TRUE(converter.GetCharacterRegion(' ', 100, 100, 0, 0).isEmpty());
}

// 0x80 is the euro sign in Windows-1252, and 0xE9 has the same value in Unicode. 0x81 has no
// character there and passes through unchanged.
TEST(GlyphTest, AnsiCharactersAsUnicode) {
  EXPECT_EQ(AnsiToUnicode('A'), 'A');
  EXPECT_EQ(AnsiToUnicode(0x80), 0x20AC);
  EXPECT_EQ(AnsiToUnicode(0xE9), 0xE9);
  EXPECT_EQ(AnsiToUnicode(0x81), 0x81);
}

}  // namespace
