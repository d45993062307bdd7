// Colours, line styles and fill patterns: the small value types that say how an object or a
// layer is drawn.
#pragma once

#include "foundation/ansistring.h"
#include "foundation/yaml.h"

// A colour, or the instruction to take the colour of the object's layer.
class ColorType {
 public:
  static constexpr int PaletteSize = 16;
  // Packed value of the use-layer colour with RGB 0 (not 16777215, which is white).
  static constexpr int PackedUseLayer = 16777216;

  ColorType() = default;
  // From a palette name ("USELAYERCOLOR", "BLUE" .. "WHITE", "BLACK"); exact comparison, any
  // other text gives black with the flag clear.
  explicit ColorType(const AnsiString& name);
  explicit ColorType(const char* name) : ColorType(AnsiString(name)) {}
  ColorType(int r, int g, int b, bool useLayerFlag = false)
      : uselayer(useLayerFlag), red(r), green(g), blue(b) {}

  // Palette entry 0..15; any other index gives black with the flag clear.
  void SetPalette(int index);
  static ColorType FromPalette(int index);
  // "USELAYERCOLOR" when the flag is set; else the name of the palette entry with this packed
  // value; else the fallback.
  AnsiString Name(const AnsiString& fallback = "USELAYERCOLOR") const;
  // red + green*256 + blue*65536; negated when the flag is set, 16777216 for the flag with 0.
  int ToInt() const;
  void FromInt(int n);
  static ColorType FromPacked(int n);
  bool UseLayer() const { return uselayer; }

  // The colour's YAML map: "red", "blue", "green", "name", "useLayer" (in this order).
  pYamlStringList ToYaml() const;

  // Palette name of an index 0..15, empty for any other index.
  static AnsiString PaletteName(int index);

  friend bool operator==(const ColorType& a, const ColorType& b) {
    return a.uselayer == b.uselayer && a.red == b.red && a.green == b.green && a.blue == b.blue;
  }

  bool uselayer = false;
  int red = 0;
  int green = 0;
  int blue = 0;
};

// One of five line styles, held as an int.
class LineType {
 public:
  static constexpr int Count = 5;

  LineType() = default;
  LineType(int s) : style(s) {}
  // 0..4 for "SOLID_LINE", "DOTTED_LINE", "CENTER_LINE", "DASHED_LINE", "USERBIT_LINE";
  // any other text gives 0.
  explicit LineType(const AnsiString& name);
  explicit LineType(const char* name) : LineType(AnsiString(name)) {}

  operator int() const { return style; }
  // The name of 0..4; any other value gives "SOLID_LINE".
  static AnsiString Name(int style);
  AnsiString Name() const { return Name(style); }

  int style = 0;
};

// The fill of a closed outline, held by its name.
class PatternType {
 public:
  static constexpr int Count = 9;

  PatternType() : name("NONE") {}
  // The name of index 0..8 ("NONE" .. "PICTURE"); any other index gives "USER_FILL".
  explicit PatternType(int index);
  // Keeps the text unchanged; no check against the known names.
  PatternType(const AnsiString& text) : name(text) {}
  PatternType(const char* text) : name(text) {}

  // 0..8 for the indexed names (exact comparison); any other text, "USER_FILL" included, 0.
  int Index() const;
  const AnsiString& Name() const { return name; }
  static AnsiString IndexName(int index);

  friend bool operator==(const PatternType& a, const PatternType& b) { return a.name == b.name; }

  AnsiString name;
};
