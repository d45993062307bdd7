// The TrueType fonts that texts can name, with the outline converter that measures and draws
// them, and the text measurer on top of them (FontSizeImp).
#pragma once

#include <QFont>
#include <QPoint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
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

// The TrueType font that draws the characters the stroked font lacks.
extern const char* const FallbackFontName;  // "DejaVu Sans"

// One character's outline at the converter's outline size, as the converter gave it.
struct CachedGlyph {
  bool found = false;  // the font has the character
  double advance = 0;  // cell advance in x
  std::vector<QPoint> points;  // stroke ends, two a stroke
};

// The fonts in order, served by one outline converter. The window and a macro run measure and
// draw texts from their own threads: the converter, the kept outlines and the making of fonts
// go one at a time.
class TrueTypeFontList {
 public:
  // Index of the entry of that name (equal texts), or -1.
  int Find(const AnsiString& name) const;
  void Add(const AnsiString& name) { entries.push_back(TrueTypeFontEntry{name, nullptr, 0}); }
  // The font families the system has, in the font database's order.
  void FillFromSystem();
  // The entry of a TrueType font reference with its font object made, or none.
  TrueTypeFontEntry* EntryOf(const FontTypeClass& font);
  // The fallback font's entry, made on first use (the font database gives its nearest font
  // when the system lacks it).
  TrueTypeFontEntry& Fallback();
  // Makes the entry's font object of its name and its scale, from the height of "W", unless made.
  void Make(TrueTypeFontEntry& entry);
  // The outline of a character of the entry's font (made), kept for the next time: the fonts
  // draw the same characters on every repaint. `key` tells the entry apart (its list index,
  // -1 for the fallback).
  CachedGlyph Glyph(int key, TrueTypeFontEntry& entry, char32_t c);

  // Filled before use; an entry's font and scale, once made, stay.
  std::vector<TrueTypeFontEntry> entries;
  // Shared by every thread that measures or draws: used under glyphsLock_ only.
  TTTFToVectorConverter converter;

 private:
  // Make without the lock: the caller holds it.
  void MakeFont(TrueTypeFontEntry& entry);

  TrueTypeFontEntry fallback_;
  std::mutex glyphsLock_;
  std::map<std::pair<int, char32_t>, CachedGlyph> glyphs_;
  int glyphsPrecision_ = 0;  // the converter's precision the kept outlines were made with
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
  // The glyph's outline strokes from the converter, scaled as a screen text of that size; false
  // when the font lacks the character.
  bool GlyphOutline(char32_t c, double size, const FontTypeClass& font, std::vector<PointXY>& segments,
                    double& advance) override;
  // The same in the fallback font.
  bool FallbackOutline(char32_t c, double size, std::vector<PointXY>& segments, double& advance) override;
};
