/*
 * Translates colours, line styles and fill patterns between names, indexes and packed integers.
 * The position of an entry in its table is its index, so reordering a table changes what stored
 * numbers mean. Colour names are found by comparing packed values, which ties Name to ToInt and
 * SetPalette. Unknown names fall back to a default instead of reporting an error.
 */
#include "model/colors.h"

#include <memory>

#include "model/convyaml.h"

namespace {

struct PaletteEntry {
  const char* name;
  int r, g, b;
};

// Entry 0 must stay the layer colour: SetPalette sets the flag for index 0, and the name search in
// the constructor starts at 1.
constexpr PaletteEntry Palette[ColorType::PaletteSize] = {
    {"USELAYERCOLOR", 0, 0, 0}, {"BLUE", 0, 0, 192},        {"GREEN", 0, 192, 0},
    {"CYAN", 0, 192, 192},      {"RED", 192, 0, 0},         {"MAGENTA", 192, 0, 192},
    {"BROWN", 128, 128, 0},     {"LIGHTGRAY", 192, 192, 192}, {"DARKGRAY", 128, 128, 128},
    {"LIGHTBLUE", 0, 0, 255},   {"LIGHTGREEN", 0, 255, 0},  {"LIGHTCYAN", 0, 255, 255},
    {"LIGHTRED", 255, 0, 0},    {"LIGHTMAGENTA", 255, 0, 255}, {"YELLOW", 255, 255, 0},
    {"WHITE", 255, 255, 255},
};

const char* const LineNames[LineType::Count] = {"SOLID_LINE", "DOTTED_LINE", "CENTER_LINE",
                                                "DASHED_LINE", "USERBIT_LINE"};

const char* const FillNames[PatternType::Count] = {"NONE",      "SOLID", "LINE",  "LTSLASH",
                                                   "SLASH",     "BKSLASH", "LTBKSLASH", "HATCH",
                                                   "PICTURE"};

}  // namespace

ColorType::ColorType(const AnsiString& name) {
  if (name == "USELAYERCOLOR") {
    uselayer = true;
    return;
  }
  // The member defaults are already black with the flag clear, so nothing needs setting.
  if (name == "BLACK") return;
  for (int i = 1; i < PaletteSize; ++i) {
    if (name == Palette[i].name) {
      SetPalette(i);
      return;
    }
  }
}

void ColorType::SetPalette(int index) {
  *this = ColorType();
  if (index < 0 || index >= PaletteSize) return;
  const PaletteEntry& e = Palette[index];
  uselayer = index == 0;
  red = e.r;
  green = e.g;
  blue = e.b;
}

ColorType ColorType::FromPalette(int index) {
  ColorType c;
  c.SetPalette(index);
  return c;
}

AnsiString ColorType::PaletteName(int index) {
  if (index < 0 || index >= PaletteSize) return AnsiString();
  return Palette[index].name;
}

// Blue 192 packs to 192 * 65536 = 12582912 and matches BLUE. Plain black packs to 0, which no
// entry has because entry 0 packs to 16777216, so it gives the fallback.
AnsiString ColorType::Name(const AnsiString& fallback) const {
  if (uselayer) return "USELAYERCOLOR";
  const int packed = ToInt();
  for (int i = 0; i < PaletteSize; ++i) {
    if (FromPalette(i).ToInt() == packed) return Palette[i].name;
  }
  return fallback;
}

int ColorType::ToInt() const {
  // Unsigned arithmetic: components outside 0..255 (possible after FromInt of odd values)
  // must not overflow.
  const unsigned v = static_cast<unsigned>(red) + static_cast<unsigned>(green) * 256u +
                     static_cast<unsigned>(blue) * 65536u;
  if (!uselayer) return static_cast<int>(v);
  // Zero has no negative, so the flag with RGB 0 needs a value of its own.
  if (v == 0) return PackedUseLayer;
  return static_cast<int>(0u - v);
}

void ColorType::FromInt(int n) {
  // The wider type lets the smallest int be negated without overflow.
  long long v = n;
  uselayer = v < 0;
  if (v < 0) v = -v;
  // One above white (16777215). The test follows the sign change, so the negative form is accepted
  // too.
  if (v == PackedUseLayer) {
    uselayer = true;
    v = 0;
  }
  red = static_cast<int>(v % 256);
  green = static_cast<int>((v / 256) % 256);
  // Blue is not reduced modulo 256, so larger values survive a round trip: 16777217 gives red 1,
  // green 0, blue 256, which packs to 16777217 again.
  blue = static_cast<int>(v / 65536);
}

ColorType ColorType::FromPacked(int n) {
  ColorType c;
  c.FromInt(n);
  return c;
}

// Goes through the line writer form of writeColorYaml, so both forms share one set of keys.
pYamlStringList ColorType::ToYaml() const {
  std::string text;
  YamlLineWriter out(text);
  writeColorYaml(out, *this);
  return YamlLinesOf(text);
}

LineType::LineType(const AnsiString& name) {
  for (int i = 0; i < Count; ++i) {
    if (name == LineNames[i]) {
      style = i;
      return;
    }
  }
}

AnsiString LineType::Name(int s) {
  if (s < 0 || s >= Count) return LineNames[0];
  return LineNames[s];
}

PatternType::PatternType(int index) : name(IndexName(index)) {}

AnsiString PatternType::IndexName(int index) {
  if (index < 0 || index >= Count) return "USER_FILL";
  return FillNames[index];
}

int PatternType::Index() const {
  for (int i = 0; i < Count; ++i) {
    if (name == FillNames[i]) return i;
  }
  return 0;
}
