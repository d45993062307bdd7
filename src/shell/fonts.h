// The TrueType fonts that texts can name, with the outline converter that measures and draws
// them, and the text measurer on top of them (FontSizeImp).
#pragma once

#include <QFont>
#include <memory>
#include <vector>

#include "foundation/ansistring.h"
#include "model/abstractroot.h"
#include "shell/ttf2vector.h"

// One TrueType font: its name, the font object (made on first use) and the scale that makes a
// text of size s have capitals s high.
struct TrueTypeFontEntry {
  AnsiString name;
  std::unique_ptr<QFont> font;
  double scale = 0;
};

// The fonts in order, served by one outline converter.
class TrueTypeFontList {
 public:
  // Index of the entry of that name (equal texts), or -1.
  int Find(const AnsiString& name) const;
  void Add(const AnsiString& name) { entries.push_back(TrueTypeFontEntry{name, nullptr, 0}); }
  // The font families the system has, in the font database's order.
  void FillFromSystem();
  // The entry of a TrueType font reference with its font object made, or none.
  TrueTypeFontEntry* EntryOf(const FontTypeClass& font);

  std::vector<TrueTypeFontEntry> entries;
  TTTFToVectorConverter converter;
};

// The list of the run; none until the shell's services are installed. Not owned.
extern TrueTypeFontList* TheTrueTypeFonts;

class FontSizeImp : public FontSizeClass {
 public:
  // Advance of a TrueType character: entry scale * size * the glyph's cell advance. A font that
  // is not a resolved TrueType font measures as the base does.
  double CharWidth(char c, double size, const FontTypeClass& font) override;
  // Marks the font as TrueType at the list index of that name and makes its font object and
  // scale (from the height of "W"); a name not in the list leaves the font as it was.
  void ResolveFont(FontTypeClass& font, const AnsiString& fontName) override;
  // The glyph's outline strokes from the converter, scaled as a screen text of that size.
  bool GlyphOutline(char32_t c, double size, const FontTypeClass& font, std::vector<PointXY>& segments,
                    double& advance) override;
};
