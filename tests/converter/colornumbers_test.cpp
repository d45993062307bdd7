// DXF colour numbers and the drawing document's colours (its palette and black): numbers 1 to 9
// keep their colour, every other number keeps its hue, greys stay grey, BYLAYER is the use-layer
// colour, and a colour goes to a number and back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "converter/colornumbers.h"

namespace {

// Hue in degrees, -1 for a grey.
double Hue(const ColorType& c) {
  const int high = std::max({c.red, c.green, c.blue}), low = std::min({c.red, c.green, c.blue});
  if (high == low) return -1;
  const double range = high - low;
  double h = high == c.red ? 60 * (c.green - c.blue) / range
             : high == c.green ? 60 * (2 + (c.blue - c.red) / range)
                               : 60 * (4 + (c.red - c.green) / range);
  return h < 0 ? h + 360 : h;
}

ColorType NumberColor(int number) { return ColorType::FromPacked(colorNumberPacked(number)); }

TEST(ColorNumbers, NumbersKeepTheirColourOrTheirHue) {
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(documentColorOfNumber(n), NumberColor(n)) << n;
  for (int n = 1; n <= 255; ++n) {
    SCOPED_TRACE(n);
    const ColorType c = documentColorOfNumber(n);
    EXPECT_FALSE(c.UseLayer());
    const double from = Hue(NumberColor(n)), to = Hue(c);
    // The document's hues lie 60 degrees apart: the nearest is at most 30 away.
    if (from < 0) {
      EXPECT_LT(to, 0);
    } else {
      ASSERT_GE(to, 0);
      const double d = std::fabs(from - to);
      EXPECT_LE(std::min(d, 360 - d), 30.5);
    }
    // Written back, the number reads as the same colour again.
    EXPECT_EQ(documentColorOfNumber(colorNumberOfColor(c)), c);
  }
  const struct {
    int number;
    const char* name;
  } cases[] = {{18, "RED"}, {30, "LIGHTRED"}, {140, "CYAN"}, {250, "DARKGRAY"}, {255, "WHITE"}, {172, "BLUE"}};
  for (const auto& c : cases) EXPECT_EQ(documentColorOfNumber(c.number), ColorType(c.name)) << c.number;
  for (int n : {0, 256, 257, -1}) EXPECT_TRUE(documentColorOfNumber(n).UseLayer()) << n;
}

TEST(ColorNumbers, DocumentColoursGoToANumberAndBack) {
  for (int i = 1; i < ColorType::PaletteSize; ++i) {
    const ColorType c = ColorType::FromPalette(i);
    EXPECT_EQ(documentColorOfNumber(colorNumberOfColor(c)), c) << c.Name().str();
  }
  const struct {
    ColorType color;
    int number;
  } cases[] = {{ColorType(0, 0, 0), 7},         {ColorType("LIGHTRED"), 1}, {ColorType("YELLOW"), 2},
               {ColorType("LIGHTBLUE"), 5},     {ColorType("DARKGRAY"), 8}, {ColorType("LIGHTGRAY"), 9},
               {ColorType(255, 127, 0), 30},    {ColorType("USELAYERCOLOR"), 256},
               {ColorType::FromPacked(-1), 256}, {ColorType::FromPacked(-16777215), 256}};
  for (const auto& c : cases) EXPECT_EQ(colorNumberOfColor(c.color), c.number) << c.color.ToInt();
}

}  // namespace
