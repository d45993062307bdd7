/*
 * Checks an offset that varies by layer, stored as a list of breaks sorted by layer. Reading a
 * layer uses the nearest break at or below it, so one break applies upward until the next one. The
 * setters insert or replace breaks in that list, and the tests watch the effect both through the
 * raw list and through the values read back. Comparing, copying and YAML output work on the stored
 * breaks, not on the values read at each layer.
 */
#include "model/arrow.h"

#include <gtest/gtest.h>

namespace {

// The offsets at every layer -1..23 as (x, y) pairs.
std::vector<std::pair<double, double>> AllLayers(const ArrowPointClass& a) {
  // Yields 25 pairs, which lets a test show that an operation changed no readable value at all.
  std::vector<std::pair<double, double>> v;
  for (int l = -1; l < 24; ++l) v.emplace_back(a.GetX(l), a.GetY(l));
  return v;
}

TEST(ArrowPointClass, ValueRuleAtEveryLayer) {
  ArrowPointClass a;
  a.SetBreak(0, 0.1, 0.2);
  a.SetBreak(5, 0.25, 0);
  a.SetBreak(17, -1, 3);
  for (int l = -1; l < 24; ++l) {
    SCOPED_TRACE(l);
    // Layer 16 still reads 0.25 from the break at 5, and layer 17 switches to -1. Layer -1 reads
    // the same as layer 0.
    const double x = l < 5 ? 0.1 : l < 17 ? 0.25 : -1;
    // The 0 stored at layer 5 is a value in its own right and does not let the 0.2 from layer 0
    // through.
    const double y = l < 5 ? 0.2 : l < 17 ? 0.0 : 3;
    EXPECT_EQ(a.GetX(l), x);
    EXPECT_EQ(a.GetY(l), y);
    EXPECT_EQ(a.HasBreak(l), l == 0 || l == 5 || l == 17);
  }
}

TEST(ArrowPointClass, WithoutBreakBelowTheLayerReadsZero) {
  ArrowPointClass a;
  EXPECT_TRUE(a.HasBreak(0));  // always: the base offset exists, possibly (0, 0)
  EXPECT_EQ(a.GetX(10), 0);
  a.SetBreak(5, 1, 2);
  EXPECT_EQ(a.GetX(4), 0);
  EXPECT_EQ(a.GetY(-1), 0);
  EXPECT_EQ(a.GetX(5), 1);
}

TEST(ArrowPointClass, SetBreakKeepsLayerOrderAndReplaces) {
  ArrowPointClass a;
  a.SetBreak(9, 9, 9);
  a.SetBreak(3, 3, 3);
  a.SetBreak(12, 12, 12);
  a.SetBreak(0, 0.5, 0.5);  // below all: first
  a.SetBreak(3, 33, 34);    // replaced in place
  // Five calls leave four breaks because the second one for layer 3 replaces the first. Asserting
  // the count also guards the indexing below.
  ASSERT_EQ(a.BreakCount(), 4);
  const int layers[] = {0, 3, 9, 12};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a.Breaks()[i].layer, layers[i]);
  EXPECT_EQ(a.Breaks()[1].x, 33);
  EXPECT_EQ(a.Breaks()[1].y, 34);
}

TEST(ArrowPointClass, SetXYCreateBreaksKeepingTheOtherCoordinate) {
  ArrowPointClass a;
  a.SetBreak(0, 0.5, 0.5);
  // The new break at 7 needs a y as well and takes the 0.5 that layer 7 read until now, so setting
  // one coordinate leaves the other unchanged.
  a.SetX(1.0, 7);
  EXPECT_TRUE(a.HasBreak(7));
  EXPECT_EQ(a.GetX(7), 1.0);
  EXPECT_EQ(a.GetY(7), 0.5);
  a.SetY(2.0, 9);
  EXPECT_EQ(a.GetX(9), 1.0);  // taken from layer 7
  EXPECT_EQ(a.GetY(9), 2.0);
  // Layer -1 writes layer 0 through SetX, while SetBreakAt ignores it.
  a.SetX(-4, -1);
  EXPECT_EQ(a.GetX(0), -4);
  const auto before = AllLayers(a);
  a.SetBreakAt(100, 100, -1);
  EXPECT_EQ(AllLayers(a), before);
  // A valid layer does create a break, and layer 23 reads it because no later break follows.
  a.SetBreakAt(100, 101, 20);
  EXPECT_EQ(a.GetY(23), 101);
}

TEST(ArrowPointClass, RemoveBreakKeepsTheOthersInOrder) {
  ArrowPointClass a;
  for (int l : {0, 4, 8, 12}) a.SetBreak(l, l, -l);
  a.RemoveBreak(8);
  a.RemoveBreak(13);  // absent: nothing
  ASSERT_EQ(a.BreakCount(), 3);
  EXPECT_EQ(a.Breaks()[2].layer, 12);
  // With the break at 8 gone, layer 10 falls back to the one at 4.
  EXPECT_EQ(a.GetX(10), 4);
}

TEST(ArrowPointClass, EqualsIsOneSided) {
  ArrowPointClass p("A"), q("A");
  p.SetBreak(0, 1, 1);
  q.SetBreak(0, 1, 1);
  p.SetBreak(6, 2, 2);
  EXPECT_TRUE(q.Equals(q));
  // The argument's breaks must all exist in the object with identical coordinates, and the names
  // must match. Extra breaks in the object are ignored, so swapping the two sides can change the
  // answer.
  EXPECT_TRUE(p.Equals(q));   // q's breaks are all in p
  EXPECT_FALSE(q.Equals(p));  // p's break at 6 is missing in q
  q.SetName("B");
  EXPECT_FALSE(p.Equals(q));
  q.SetName("A");
  q.SetBreak(0, 1, 1.0000001);
  EXPECT_FALSE(p.Equals(q));  // exact comparison
}

TEST(ArrowPointClass, CopyBreaksFromKeepsOwnExtraBreaks) {
  ArrowPointClass src("src");
  src.SetBreak(0, 1, 2);
  src.SetBreak(4, 3, 4);
  ArrowPointClass dst("dst");
  dst.SetBreak(0, 9, 9);
  dst.SetBreak(2, 7, 7);
  dst.SetBreak(4, 8, 8);
  // Breaks are merged: those at 0 and 4 are overwritten and the one at 2 survives. The final
  // Equals holds only because it ignores that extra break; the reverse comparison would fail.
  dst.CopyBreaksFrom(src);
  EXPECT_EQ(dst.GetName(), "src");
  EXPECT_EQ(dst.GetX(0), 1);
  EXPECT_EQ(dst.GetY(0), 2);
  EXPECT_EQ(dst.GetX(2), 7);  // kept
  EXPECT_EQ(dst.GetY(4), 4);
  EXPECT_TRUE(dst.Equals(src));
}

TEST(ArrowPointClass, YamlRecords) {
  ArrowPointClass a;
  a.SetBreak(5, 0.25, -1e-7);
  a.SetBreak(0, 0.1, 2.0);
  // Records follow layer order, not the order of the calls. Whole numbers lose their decimals, and
  // small ones use an exponent, as in -1.0E-7.
  EXPECT_EQ(a.ToYaml()->ToText(),
            "- Layer: 0\n  X: 0.1\n  Y: 2\n- Layer: 5\n  X: 0.25\n  Y: -1.0E-7\n");
  EXPECT_EQ(ArrowPointClass().ToYaml()->ToText(), "");
}

}  // namespace
