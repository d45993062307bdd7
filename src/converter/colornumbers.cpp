/*
 * Converts colours between DXF colour numbers, packed integers and the document's ColorType, all
 * based on one table of 256 colours. Going from a colour to a number, an exact table match wins;
 * otherwise the search first narrows the table by hue and then takes the closest red, green and
 * blue. An entity's colour is a single integer that holds either a number or, from kTrueColorBase
 * upwards, a packed colour. The function that builds this integer and the one that reads it back
 * mirror each other, so the offset and the byte order must be changed in both together.
 */
#include "converter/colornumbers.h"

#include <algorithm>
#include <cmath>

namespace {

// Colour numbers of DXF entities: red, green, blue.
constexpr unsigned char kColorTable[256][3] = {
    {255, 255, 255}, {255, 0, 0},     {255, 255, 0},   {0, 255, 0},     {0, 255, 255},   {0, 0, 255},
    {255, 0, 255},   {0, 0, 0},       {128, 128, 128}, {192, 192, 192}, {255, 1, 1},     {255, 127, 127},
    {165, 0, 0},     {165, 82, 82},   {127, 0, 0},     {127, 63, 63},   {76, 0, 0},      {76, 38, 38},
    {38, 0, 0},      {38, 19, 19},    {255, 63, 0},    {255, 159, 127}, {165, 41, 0},    {165, 103, 82},
    {127, 31, 0},    {127, 79, 63},   {76, 19, 0},     {76, 47, 38},    {38, 9, 0},      {38, 23, 19},
    {255, 127, 0},   {255, 191, 127}, {165, 82, 0},    {165, 124, 82},  {127, 63, 0},    {127, 95, 63},
    {76, 38, 0},     {76, 57, 38},    {38, 19, 0},     {38, 28, 19},    {255, 191, 0},   {255, 223, 127},
    {165, 124, 0},   {165, 145, 82},  {127, 95, 0},    {127, 111, 63},  {76, 57, 0},     {76, 66, 38},
    {38, 28, 0},     {38, 33, 19},    {255, 255, 1},   {255, 255, 127}, {165, 165, 0},   {165, 165, 82},
    {127, 127, 0},   {127, 127, 63},  {76, 76, 0},     {76, 76, 38},    {38, 38, 0},     {38, 38, 19},
    {191, 255, 0},   {223, 255, 127}, {124, 165, 0},   {145, 165, 82},  {95, 127, 0},    {111, 127, 63},
    {57, 76, 0},     {66, 76, 38},    {28, 38, 0},     {33, 38, 19},    {127, 255, 0},   {191, 255, 127},
    {82, 165, 0},    {124, 165, 82},  {63, 127, 0},    {95, 127, 63},   {38, 76, 0},     {57, 76, 38},
    {19, 38, 0},     {28, 38, 19},    {63, 255, 0},    {159, 255, 127}, {41, 165, 0},    {103, 165, 82},
    {31, 127, 0},    {79, 127, 63},   {19, 76, 0},     {47, 76, 38},    {9, 38, 0},      {23, 38, 19},
    {1, 255, 1},     {127, 255, 127}, {0, 165, 0},     {82, 165, 82},   {0, 127, 0},     {63, 127, 63},
    {0, 76, 0},      {38, 76, 38},    {0, 38, 0},      {19, 38, 19},    {0, 255, 63},    {127, 255, 159},
    {0, 165, 41},    {82, 165, 103},  {0, 127, 31},    {63, 127, 79},   {0, 76, 19},     {38, 76, 47},
    {0, 38, 9},      {19, 38, 23},    {0, 255, 127},   {127, 255, 191}, {0, 165, 82},    {82, 165, 124},
    {0, 127, 63},    {63, 127, 95},   {0, 76, 38},     {38, 76, 57},    {0, 38, 19},     {19, 38, 28},
    {0, 255, 191},   {127, 255, 223}, {0, 165, 124},   {82, 165, 145},  {0, 127, 95},    {63, 127, 111},
    {0, 76, 57},     {38, 76, 66},    {0, 38, 28},     {19, 38, 33},    {1, 255, 255},   {127, 255, 255},
    {0, 165, 165},   {82, 165, 165},  {0, 127, 127},   {63, 127, 127},  {0, 76, 76},     {38, 76, 76},
    {0, 38, 38},     {19, 38, 38},    {0, 191, 255},   {127, 223, 255}, {0, 124, 165},   {82, 145, 165},
    {0, 95, 127},    {63, 111, 127},  {0, 57, 76},     {38, 66, 76},    {0, 28, 38},     {19, 33, 38},
    {0, 127, 255},   {127, 191, 255}, {0, 82, 165},    {82, 124, 165},  {0, 63, 127},    {63, 95, 127},
    {0, 38, 76},     {38, 57, 76},    {0, 19, 38},     {19, 28, 38},    {0, 63, 255},    {127, 159, 255},
    {0, 41, 165},    {82, 103, 165},  {0, 31, 127},    {63, 79, 127},   {0, 19, 76},     {38, 47, 76},
    {0, 9, 38},      {19, 23, 38},    {1, 1, 255},     {127, 127, 255}, {0, 0, 165},     {82, 82, 165},
    {0, 0, 127},     {63, 63, 127},   {0, 0, 76},      {38, 38, 76},    {0, 0, 38},      {19, 19, 38},
    {63, 0, 255},    {159, 127, 255}, {41, 0, 165},    {103, 82, 165},  {31, 0, 127},    {79, 63, 127},
    {19, 0, 76},     {47, 38, 76},    {9, 0, 38},      {23, 19, 38},    {127, 0, 255},   {191, 127, 255},
    {82, 0, 165},    {124, 82, 165},  {63, 0, 127},    {95, 63, 127},   {38, 0, 76},     {57, 38, 76},
    {19, 0, 38},     {28, 19, 38},    {191, 0, 255},   {223, 127, 255}, {124, 0, 165},   {145, 82, 165},
    {95, 0, 127},    {111, 63, 127},  {57, 0, 76},     {66, 38, 76},    {28, 0, 38},     {33, 19, 38},
    {255, 1, 255},   {255, 127, 255}, {165, 0, 165},   {165, 82, 165},  {127, 0, 127},   {127, 63, 127},
    {76, 0, 76},     {76, 38, 76},    {38, 0, 38},     {38, 19, 38},    {255, 0, 191},   {255, 127, 223},
    {165, 0, 124},   {165, 82, 145},  {127, 0, 95},    {127, 63, 111},  {76, 0, 57},     {76, 38, 66},
    {38, 0, 28},     {38, 19, 33},    {255, 0, 127},   {255, 127, 191}, {165, 0, 82},    {165, 82, 124},
    {127, 0, 63},    {127, 63, 95},   {76, 0, 38},     {76, 38, 57},    {38, 0, 19},     {38, 19, 28},
    {255, 0, 63},    {255, 127, 159}, {165, 0, 41},    {165, 82, 103},  {127, 0, 31},    {127, 63, 79},
    {76, 0, 19},     {76, 38, 47},    {38, 0, 9},      {38, 19, 23},    {84, 84, 84},    {118, 118, 118},
    {152, 152, 152}, {186, 186, 186}, {220, 220, 220}, {252, 252, 252}};

}  // namespace

// Red sits in the lowest byte, then green, then blue: number 1 gives 255, number 3 gives 255 * 256
// = 65280 and number 5 gives 255 * 65536 = 16711680. A number outside the table gives 0, which is
// also the value of the black entry 7, so 0 alone does not tell an error.
int colorNumberPacked(int number) {
  if (number < 0 || number > 255) return 0;
  const unsigned char* c = kColorTable[number];
  return c[0] + c[1] * 256 + c[2] * 65536;
}

namespace {

// Plain ints, so that differences between components can go negative.
struct Rgb {
  int r, g, b;
};

// Hue in degrees 0..360; -1 for a grey.
double Hue(const Rgb& c) {
  const int high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
  const double range = high - low;
  // Greys have equal components and no hue. Returning here also keeps the divisions below from
  // dividing by zero.
  if (range == 0) return -1;
  double h;
  // Each branch measures from the strongest component: red at 0 degrees, green at 120, blue at
  // 240. On a tie the earlier branch wins, and both would give the same angle.
  if (high == c.r)
    h = 60 * (c.g - c.b) / range;
  else if (high == c.g)
    h = 60 * (2 + (c.b - c.r) / range);
  else
    h = 60 * (4 + (c.r - c.g) / range);
  // Only the red branch can go below zero, when blue exceeds green. For (255, 0, 191) it gives
  // about -44.9, which becomes 315.1.
  return h < 0 ? h + 360 : h;
}

// The hue circle closes at 360, so the shorter way round counts: 350 and 10 are 20 degrees apart,
// not 340. The inputs must be real hues, not the -1 of a grey.
double HueDistance(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, 360 - d);
}

// The square of the distance is enough for comparing and stays in whole numbers. It is 0 only for
// equal colours, which colorNumberOfColor uses as its test for an exact match, and at most 3 * 255
// * 255 = 195075.
long Distance(const Rgb& a, const Rgb& b) {
  const long dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// The candidate (by its index in 0..count-1) nearest to c: a grey among the greys, a colour
// among those within a degree of the nearest hue; then by red, green and blue, the first of
// equals.
template <class At>
int Nearest(const Rgb& c, int count, At at) {
  const double hue = Hue(c);
  // Larger than any hue distance, which can't exceed 180, so the first candidate of the right kind
  // replaces it.
  double bestHue = 360;
  for (int i = 0; i < count; ++i) {
    const double h = Hue(at(i));
    // Greys are compared only with greys and colours only with colours. For a grey the best hue
    // distance is simply 0, as there is no angle to measure.
    if ((h < 0) == (hue < 0)) bestHue = std::min(bestHue, hue < 0 ? 0 : HueDistance(h, hue));
  }
  // Stays -1 if no candidate is of the same kind as c. The numbers 1 to 255 contain both greys and
  // colours, so this does not happen for the table.
  int best = -1;
  long bestDistance = 0;
  for (int i = 0; i < count; ++i) {
    const Rgb candidate = at(i);
    const double h = Hue(candidate);
    // The extra degree makes up for rounding in the dark shades: (255, 63, 0) has a hue of 14.8
    // and its dark relative (38, 9, 0) one of 14.2. Without it a dark colour could lose its dark
    // match to a bright one whose hue is a fraction closer.
    if ((h < 0) != (hue < 0) || (hue >= 0 && HueDistance(h, hue) > bestHue + 1)) continue;
    const long d = Distance(c, candidate);
    // The test for best < 0 accepts the first candidate whatever its distance, since bestDistance
    // starts at 0 and nothing could be below that.
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// Does not check the range; its callers pass 1 to 255 only.
Rgb NumberColor(int number) {
  const unsigned char* c = kColorTable[number];
  return {c[0], c[1], c[2]};
}

}  // namespace

ColorType documentColorOfNumber(int number) {
  // Number 0 is turned away here although the table has an entry for it, and so is 256, the number
  // colorNumberOfColor returns for a layer colour. All of these become palette colour 0.
  if (number < 1 || number > 255) return ColorType::FromPalette(0);
  const Rgb c = NumberColor(number);
  return ColorType(c.r, c.g, c.b);
}

int colorNumberOfColor(const ColorType& color) {
  // 256 lies just outside the table, so a colour taken from the layer can't be confused with one
  // of its entries.
  if (color.UseLayer()) return 256;
  // Components out of range are pulled to the nearest limit, so 300 counts as 255.
  const Rgb c{std::clamp(color.red, 0, 255), std::clamp(color.green, 0, 255), std::clamp(color.blue, 0, 255)};
  // The numbers' colours differ from each other: a number's own colour finds it at once.
  for (int number = 1; number <= 255; ++number)
    if (Distance(c, NumberColor(number)) == 0) return number;
  // Nearest counts from 0 and the numbers from 1, hence the shift in both directions. For (250, 0,
  // 0) the closest entry of hue 0 is (255, 0, 0) with distance 25, ahead of (255, 1, 1) with 27,
  // so the result is number 1.
  return 1 + Nearest(c, 255, [](int i) { return NumberColor(i + 1); });
}

int entityColorOfTrueColor(int red, int green, int blue) {
  // Only the low byte of each component is kept, so 256 becomes 0 here, unlike the clamping in
  // colorNumberOfColor.
  const ColorType rgb(red & 0xFF, green & 0xFF, blue & 0xFF);
  const int number = colorNumberOfColor(rgb);
  // The number is used only if it stands for exactly this colour, so no colour is changed by
  // rounding to the table. (255, 0, 0) becomes number 1; (250, 0, 0) also finds number 1, but 255
  // is not 250, so it is stored as kTrueColorBase + 250.
  return colorNumberPacked(number) == rgb.ToInt() ? number : kTrueColorBase + rgb.ToInt();
}

ColorType documentColorOfEntityColor(int value) {
  // Values outside the range of packed colours are treated as colour numbers, and
  // documentColorOfNumber settles those that are no valid number either.
  if (value < kTrueColorBase || value > kTrueColorBase + 0xFFFFFF) return documentColorOfNumber(value);
  const int rgb = value - kTrueColorBase;
  // Takes the bytes apart in the order they were packed, red lowest: kTrueColorBase + 250 gives
  // back (250, 0, 0).
  return ColorType(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
