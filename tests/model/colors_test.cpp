/*
 * Holds colours, line types and fill patterns to fixed tables of numbers and names. A colour is
 * built by palette index, by name or from its packed integer, and the three routes have to meet in
 * equal values. The remaining tests pin what happens outside the tables: unknown names, indexes
 * out of range, and the exact text and key order written as YAML.
 */
#include "model/colors.h"

#include <gtest/gtest.h>

#include "model/layer.h"

namespace {

struct PaletteRow {
  int index;
  const char* name;
  int r, g, b;
};

// Row 0 is the one that stands for the layer colour: its RGB is black and only the flag sets it
// apart from plain black.
const PaletteRow kPalette[] = {
    {0, "USELAYERCOLOR", 0, 0, 0}, {1, "BLUE", 0, 0, 192},         {2, "GREEN", 0, 192, 0},
    {3, "CYAN", 0, 192, 192},      {4, "RED", 192, 0, 0},          {5, "MAGENTA", 192, 0, 192},
    {6, "BROWN", 128, 128, 0},     {7, "LIGHTGRAY", 192, 192, 192}, {8, "DARKGRAY", 128, 128, 128},
    {9, "LIGHTBLUE", 0, 0, 255},   {10, "LIGHTGREEN", 0, 255, 0},  {11, "LIGHTCYAN", 0, 255, 255},
    {12, "LIGHTRED", 255, 0, 0},   {13, "LIGHTMAGENTA", 255, 0, 255}, {14, "YELLOW", 255, 255, 0},
    {15, "WHITE", 255, 255, 255},
};

TEST(ColorType, PaletteByIndexAndByNameAgree) {
  for (const PaletteRow& row : kPalette) {
    SCOPED_TRACE(row.name);
    const ColorType byIndex = ColorType::FromPalette(row.index);
    EXPECT_EQ(byIndex.uselayer, row.index == 0);
    EXPECT_EQ(byIndex.red, row.r);
    EXPECT_EQ(byIndex.green, row.g);
    EXPECT_EQ(byIndex.blue, row.b);
    EXPECT_TRUE(ColorType(row.name) == byIndex);
    EXPECT_EQ(byIndex.Name("fallback"), row.name);
    EXPECT_TRUE(ColorType::FromPacked(byIndex.ToInt()) == byIndex);
  }
}

TEST(ColorType, NamesOutsideThePalette) {
  // Exact comparison: lower case is no name; BLACK is accepted but never produced.
  EXPECT_TRUE(ColorType("blue") == ColorType(0, 0, 0));
  // BLACK and an unknown name give the same value, so the result does not show whether the name
  // was known.
  EXPECT_TRUE(ColorType("BLACK") == ColorType(0, 0, 0));
  EXPECT_TRUE(ColorType("nonsense") == ColorType(0, 0, 0));
  EXPECT_EQ(ColorType(0, 0, 0).Name("USELAYERCOLOR"), "USELAYERCOLOR");
  EXPECT_EQ(ColorType(0, 0, 0).Name("X"), "X");
  EXPECT_EQ(ColorType(1, 2, 3).Name("fb"), "fb");
  EXPECT_EQ(ColorType(0, 0, 255).Name(), "LIGHTBLUE");
  // A flagged colour is always the layer colour, whatever its RGB.
  EXPECT_EQ(ColorType(192, 0, 0, true).Name("fb"), "USELAYERCOLOR");
}

TEST(ColorType, PaletteIndexesOutOfRange) {
  // 16 is the first index past the table. The colour starts as RED, so the test also shows that a
  // bad index resets the old value.
  for (int index : {16, -1, 1000}) {
    ColorType c("RED");
    c.SetPalette(index);
    EXPECT_TRUE(c == ColorType(0, 0, 0)) << index;
  }
}

TEST(ColorType, Packing) {
  struct Row {
    ColorType color;
    int packed;
  };
  // The packed form is red + 256 * green + 65536 * blue, negated when the flag is set. Flagged
  // black has no negative, so it takes 16777216, one above the largest plain colour 16777215.
  const Row rows[] = {
      {ColorType(0, 0, 0, true), 16777216},
      {ColorType(1, 0, 0, true), -1},
      {ColorType(0, 0, 0, false), 0},
      {ColorType(255, 255, 255, false), 16777215},
      {ColorType(192, 0, 0, false), 192},
      {ColorType(1, 2, 3, false), 1 + 2 * 256 + 3 * 65536},
      {ColorType(1, 2, 3, true), -(1 + 2 * 256 + 3 * 65536)},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.color.ToInt(), row.packed);
    EXPECT_TRUE(ColorType::FromPacked(row.packed) == row.color) << row.packed;
  }
  // Every component value survives the round trip, with and without the flag.
  for (int v = 0; v < 256; v += 15) {
    for (bool flag : {false, true}) {
      const ColorType c(v, 255 - v, (v * 7) % 256, flag);
      EXPECT_TRUE(ColorType::FromPacked(c.ToInt()) == c);
    }
  }
  // Extreme values unpack without trouble.
  const ColorType low = ColorType::FromPacked(INT32_MIN);
  EXPECT_TRUE(low.uselayer);
  // 2147483648 / 65536 is 32768: the top component is not cut to a byte.
  EXPECT_EQ(low.blue, 32768);
}

TEST(ColorType, YamlMapKeyOrder) {
  layerlist layer;
  layer.color.SetPalette(4);
  EXPECT_EQ(layer.color.ToYaml()->ToText(),
            "red: 192\nblue: 0\ngreen: 0\nname: RED\nuseLayer: 0\n");
  EXPECT_EQ(ColorType("USELAYERCOLOR").ToYaml()->ToText(),
            "red: 0\nblue: 0\ngreen: 0\nname: USELAYERCOLOR\nuseLayer: 1\n");
  // A colour outside the palette is written with the name USELAYERCOLOR too; here only useLayer 0
  // tells it from the layer colour.
  EXPECT_EQ(ColorType(0, 0, 200).ToYaml()->ToText(),
            "red: 0\nblue: 200\ngreen: 0\nname: USELAYERCOLOR\nuseLayer: 0\n");
}

TEST(LineType, Names) {
  const char* names[] = {"SOLID_LINE", "DOTTED_LINE", "CENTER_LINE", "DASHED_LINE", "USERBIT_LINE"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(LineType::Name(i), names[i]);
    EXPECT_EQ(static_cast<int>(LineType(AnsiString(names[i]))), i);
  }
  // 5 is the first index past the names.
  for (int bad : {7, -1, 5}) EXPECT_EQ(LineType::Name(bad), "SOLID_LINE");
  for (const char* bad : {"DASH", "dashed_line", ""}) EXPECT_EQ(static_cast<int>(LineType(bad)), 0);
}

TEST(PatternType, IndexesAndNames) {
  const char* names[] = {"NONE", "SOLID", "LINE", "LTSLASH", "SLASH", "BKSLASH", "LTBKSLASH", "HATCH",
                         "PICTURE"};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(PatternType(i).name, names[i]);
    EXPECT_EQ(PatternType(AnsiString(names[i])).Index(), i);
  }
  // This direction does not come back: 9 gives USER_FILL, but USER_FILL gives index 0, as unknown
  // names do.
  EXPECT_EQ(PatternType(9).name, "USER_FILL");
  EXPECT_EQ(PatternType(-1).name, "USER_FILL");
  EXPECT_EQ(PatternType("USER_FILL").Index(), 0);
  EXPECT_EQ(PatternType("picture").Index(), 0);
  // A text is kept as it is.
  EXPECT_EQ(PatternType(AnsiString("my fabric.bmp")).name, "my fabric.bmp");
  EXPECT_EQ(PatternType().name, "NONE");
}

}  // namespace
