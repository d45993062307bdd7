// DXF colour numbers and the drawing document's colours: every number 1 to 255 gives its own
// colour and comes back from it, BYLAYER is the use-layer colour, and any other colour goes to a
// number of its hue.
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

TEST(ColorNumbers, EveryNumberGivesItsOwnColourAndComesBack) {
  for (int n = 1; n <= 255; ++n) {
    SCOPED_TRACE(n);
    const ColorType c = documentColorOfNumber(n);
    EXPECT_FALSE(c.UseLayer());
    EXPECT_EQ(c, NumberColor(n));
    EXPECT_EQ(colorNumberOfColor(c), n);
  }
  // Numbers that the nearest of the document's palette colours used to replace.
  const struct {
    int number;
    ColorType color;
  } cases[] = {{18, ColorType(38, 0, 0)},    {30, ColorType(255, 127, 0)},   {140, ColorType(0, 191, 255)},
               {250, ColorType(84, 84, 84)}, {255, ColorType(252, 252, 252)}, {1, ColorType("LIGHTRED")},
               {7, ColorType(0, 0, 0)},      {8, ColorType("DARKGRAY")},       {9, ColorType("LIGHTGRAY")}};
  for (const auto& c : cases) EXPECT_EQ(documentColorOfNumber(c.number), c.color) << c.number;
  for (int n : {0, 256, 257, -1}) EXPECT_TRUE(documentColorOfNumber(n).UseLayer()) << n;
}

TEST(ColorNumbers, DocumentColoursGoToANumberOfTheirHue) {
  // Palette colours that are numbers' colours go to that number and back; the others to the
  // number nearest to them in hue (a grey to a grey).
  for (int i = 1; i < ColorType::PaletteSize; ++i) {
    const ColorType c = ColorType::FromPalette(i);
    SCOPED_TRACE(c.Name().str());
    const int number = colorNumberOfColor(c);
    ASSERT_GE(number, 1);
    ASSERT_LE(number, 255);
    const ColorType back = documentColorOfNumber(number);
    if (back == c) continue;
    const double from = Hue(c), to = Hue(back);
    if (from < 0) {
      EXPECT_LT(to, 0);
    } else {
      const double d = std::fabs(from - to);
      EXPECT_LE(std::min(d, 360 - d), 1.0);
    }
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
