// The model's view of the window layer: three small service classes whose base bodies let the
// model run without a window, the font reference of text objects and the stroked font.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/ansistring.h"
#include "foundation/mathcommon.h"
#include "model/colors.h"

class DrawingData;
class ObjectClass;
class PointClass;
class SelectType;

// Name of the built-in stroked font.
extern const AnsiString BuiltinFontName;  // "Sartova"

// The font of a text object.
class FontTypeClass {
 public:
  // The built-in font: "Sartova", not TrueType.
  FontTypeClass();
  // The name; unless it is the built-in name, the process-wide FontSizeClass (when there is
  // one) is asked to resolve it among the TrueType fonts.
  explicit FontTypeClass(const AnsiString& fontName);

  friend bool operator==(const FontTypeClass& a, const FontTypeClass& b) {
    return a.name == b.name && a.trueType == b.trueType && a.index == b.index;
  }

  AnsiString name;
  std::uint8_t trueType = 0;  // found among the system's TrueType fonts
  int index = 0;              // index in the core's TrueType font list, 0 when not TrueType
};

// The font of dimension texts (the options dialog assigns the drawing's to it).
extern FontTypeClass DimensionFont;

// Display switches and layer defaults.
class DrawingInterface {
 public:
  virtual ~DrawingInterface() = default;
  virtual bool IsObjectShown(const ObjectClass* object);
  virtual void ShowVertices(bool on, bool noRedraw);
  virtual void OffsetLines(bool on);
  virtual void DisplayMarkerArea(bool on);
  virtual void PrintArea(bool on);
  virtual void DisplayPlaid();
  virtual void ShowPointNames();
  virtual void Grid(bool on);
  virtual void DrawYard(bool on);
  virtual AnsiString NewSymbolName();
  // Layer n: number n, "Layer" + n, palette colour (n + 1) mod 15 (0 -> 15), on, cut ratio 1,
  // unlocked; then layer 0 takes the use-layer colour and the current layer becomes 0.
  virtual void InitLayers(DrawingData& drawing);
  virtual void PurgeSymbols();
};

// One candidate of the which-object chooser.
struct SelectCandidate {
  ObjectClass* object = nullptr;
  PointClass* point = nullptr;
};

// What a selection needs of the user interface.
class SelectIterface {
 public:
  virtual ~SelectIterface() = default;
  // Base: the first candidate, true (false for an empty list).
  virtual bool ChooseFromList(SelectType* selection, const std::vector<SelectCandidate>& candidates,
                              ObjectClass*& object, PointClass*& point);
  virtual void ShowIcons(int kind);
  virtual int AskYesNo(const AnsiString& question);
  virtual void ShowStatus(const AnsiString& text);
  virtual void ShowPrompt(const AnsiString& text);
  virtual double ViewScale();
  virtual void MarkPoint(PointClass* point, ObjectClass* object);
  virtual void MarkObject(ObjectClass* object, PointClass* point, int mode);
  virtual SelectType* ActiveSelection();
  virtual void SetActiveSelection(SelectType* selection);
  virtual void RepeatMouseMove();
  virtual ColorType ForegroundColour();
  virtual void PopupSelectMenu();
  virtual void PopupSegmentMenu();
};

// Character and text widths in drawing units.
class FontSizeClass {
 public:
  virtual ~FontSizeClass() = default;
  virtual double CharWidth(char c, double size, const FontTypeClass& font);
  // Sum of CharacterWidth over the characters of the UTF-8 text.
  virtual double TextWidth(const AnsiString& text, double size, const FontTypeClass& font);
  // Advance of a Windows-1252 character (a byte) in the built-in stroked font (SvBorlandFont)
  // scaled to size; 0 when the font has no glyph for it.
  virtual double StrokeCharWidth(char c, double size, const FontTypeClass& font);
  // Advance of a character as texts draw it (AbstractGraphics::DrawText): the glyph of the
  // text's TrueType font; else the stroked font's (StrokeCharWidth); else the fallback outline's;
  // 0 when none has it.
  virtual double CharacterWidth(char32_t c, double size, const FontTypeClass& font);
  virtual double TextHeight(double size);
  virtual void ResolveFont(FontTypeClass& font, const AnsiString& fontName);
  // The outline of a character of a TrueType font at a size (capitals size high), as segments
  // (each two points in `segments`) from the character's origin, unturned, and its advance.
  // False, and nothing given, when the font is no TrueType font the measurer has (the base has
  // none) or the font has no glyph for the character.
  virtual bool GlyphOutline(char32_t c, double size, const FontTypeClass& font, std::vector<PointXY>& segments,
                            double& advance);
  // The same from the TrueType font that draws the characters the stroked font lacks. The base
  // has none.
  virtual bool FallbackOutline(char32_t c, double size, std::vector<PointXY>& segments, double& advance);
};

// The stroked font's code of a character: the font is laid out as Windows-1252 (codes 32..255,
// "é" 233, the en dash 150); -1 for a character that code page does not have.
int StrokeFontCode(char32_t c);

// A stroked vector font read from a file in the BGI stroked-font (CHR) layout.
class BorlandFont {
 public:
  struct Glyph {
    int offset = 0;                     // stroke-definition offset as read
    std::int8_t width = 0;              // advance width
    std::vector<std::uint8_t> strokes;  // pairs, ending with the terminating pair; or empty
  };

  // Loads the file when the name is not empty.
  explicit BorlandFont(const AnsiString& fileName = AnsiString());
  virtual ~BorlandFont() = default;

  // Reads the font; nothing when the file is missing or unreadable. A file that ends early
  // keeps what was read whole.
  void Load(const AnsiString& fileName);
  // The same from the font file's bytes in memory.
  void LoadBytes(const std::vector<std::uint8_t>& data);

  bool HasGlyph(int code) const { return code >= firstChar && code < firstChar + glyphCount; }
  const Glyph* GlyphOf(int code) const {
    return HasGlyph(code) ? &glyphs[static_cast<std::size_t>(code - firstChar)] : nullptr;
  }
  // The glyph that draws a character (StrokeFontCode): one with an advance or strokes. None when
  // the font lacks the character (no such code, or an empty glyph of width 0).
  const Glyph* StrokeGlyphOf(char32_t c) const;

  int glyphCount = 0;
  std::int8_t firstChar = 0;
  std::int8_t capHeight = 0;  // origin to the top of a capital
  std::int8_t baseline = 0;   // origin to the baseline
  double xScale = 0;          // 1 / cap height
  double yScale = 0;
  std::int8_t descender = 0;  // origin to the bottom of a descender
  std::vector<Glyph> glyphs;  // glyphCount records
};

// Process-wide service instances, made by the program entry (none in a headless run: the
// model then uses the base bodies). Not owned here.
extern DrawingInterface* TheDrawingInterface;
extern SelectIterface* TheSelectInterface;
extern FontSizeClass* TheFontSize;
extern BorlandFont* SvBorlandFont;

// The instance, or a base instance when none is installed.
DrawingInterface& DrawingIfc();
SelectIterface& SelectIfc();
FontSizeClass& FontSizeIfc();
