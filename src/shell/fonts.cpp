/*
 * Measures and outlines TrueType characters through one shared converter and keeps the outlines it
 * has made. ResolveFont turns a font name into a list index and makes the font; CharWidth and
 * GlyphOutline later go from that index through EntryOf to Glyph and scale what it returns.
 * FallbackOutline takes a similar path with an entry outside the list. glyphsLock_ covers font
 * making, the converter and the kept outlines, but not the growth of the list.
 */
#include "shell/fonts.h"

#include <QFontDatabase>

TrueTypeFontList* TheTrueTypeFonts = nullptr;
const char* const FallbackFontName = "DejaVu Sans";

int TrueTypeFontList::Find(const AnsiString& name) const {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].name == name) return static_cast<int>(i);
  return -1;
}

void TrueTypeFontList::FillFromSystem() {
  for (const QString& family : QFontDatabase::families())
    if (QFontDatabase::isScalable(family)) Add(AnsiString(family.toLatin1().toStdString()));
}

// Gives null for an index out of range and for an entry whose font is not made yet. The pointer
// leads into the vector, so it holds only until an entry is added.
TrueTypeFontEntry* TrueTypeFontList::EntryOf(const FontTypeClass& font) {
  if (!font.trueType || font.index < 0 || font.index >= static_cast<int>(entries.size())) return nullptr;
  TrueTypeFontEntry& entry = entries[static_cast<std::size_t>(font.index)];
  const std::lock_guard<std::mutex> lock(glyphsLock_);
  return entry.font ? &entry : nullptr;
}

void TrueTypeFontList::Make(TrueTypeFontEntry& entry) {
  const std::lock_guard<std::mutex> lock(glyphsLock_);
  if (!entry.font) MakeFont(entry);
}

double FontSizeImp::CharWidth(char c, double size, const FontTypeClass& font) {
  TrueTypeFontEntry* entry = TheTrueTypeFonts ? TheTrueTypeFonts->EntryOf(font) : nullptr;
  if (!entry) return FontSizeClass::CharWidth(c, size, font);
  const CachedGlyph glyph =
      TheTrueTypeFonts->Glyph(font.index, *entry, AnsiToUnicode(static_cast<unsigned char>(c)));
  return entry->scale * size * glyph.advance;
}

TrueTypeFontEntry& TrueTypeFontList::Fallback() {
  const std::lock_guard<std::mutex> lock(glyphsLock_);
  if (!fallback_.font) {
    // The lock is already held and the mutex is not recursive, so calling Make here would block;
    // MakeFont takes no lock.
    fallback_.name = FallbackFontName;
    MakeFont(fallback_);
  }
  return fallback_;
}

void TrueTypeFontList::MakeFont(TrueTypeFontEntry& entry) {
  entry.font = std::make_unique<QFont>(QString::fromLatin1(entry.name.c_str()));
  converter.SetFont(*entry.font);
  converter.GetCharacterGlyphs('W');
  const double height = converter.Metrics().blackBoxY;
  // A "W" 700 units high gives 1/700, so size 14 multiplies outline units by 0.02. A height of
  // zero gives scale 0 instead of a division by zero.
  entry.scale = height > 0 ? 1.0 / height : 0;
}

// Returns a copy, because another thread may clear the map once the lock is released.
CachedGlyph TrueTypeFontList::Glyph(int key, TrueTypeFontEntry& entry, char32_t c) {
  const std::lock_guard<std::mutex> lock(glyphsLock_);
  if (glyphsPrecision_ != converter.Precision()) {
    glyphs_.clear();
    glyphsPrecision_ = converter.Precision();
  }
  const auto found = glyphs_.find({key, c});
  if (found != glyphs_.end()) return found->second;
  // The entry is kept even when the font lacks the character, so the converter is not asked again.
  CachedGlyph& g = glyphs_[{key, c}];
  // The converter may still hold the font of an earlier call, so it is set before each conversion.
  converter.SetFont(*entry.font);
  const std::unique_ptr<TStrokeCollection> strokes = converter.GetCharacterGlyphs(static_cast<int>(c));
  g.found = converter.Metrics().found;
  g.advance = converter.Metrics().cellIncX;
  if (strokes)
    for (int i = 0; i < strokes->Count(); ++i) {
      g.points.push_back(strokes->Stroke(i).Pt1);
      g.points.push_back(strokes->Stroke(i).Pt2);
    }
  return g;
}

void FontSizeImp::ResolveFont(FontTypeClass& font, const AnsiString& fontName) {
  if (!TheTrueTypeFonts) return;
  const int i = TheTrueTypeFonts->Find(fontName);
  if (i < 0) return;
  font.trueType = 1;
  font.index = i;
  // Without this EntryOf would keep returning null for the reference just marked.
  TheTrueTypeFonts->Make(TheTrueTypeFonts->entries[static_cast<std::size_t>(i)]);
}

namespace {

// A kept outline scaled so that capitals are `size` high.
bool ScaledOutline(const CachedGlyph& glyph, const TrueTypeFontEntry& entry, double size,
                   std::vector<PointXY>& segments, double& advance) {
  if (!glyph.found) return false;
  const double f = entry.scale * size;
  segments.clear();
  for (const QPoint& p : glyph.points) segments.push_back({p.x() * f, p.y() * f});
  advance = glyph.advance * f;
  return true;
}

}  // namespace

bool FontSizeImp::GlyphOutline(char32_t c, double size, const FontTypeClass& font, std::vector<PointXY>& segments,
                               double& advance) {
  TrueTypeFontEntry* entry = TheTrueTypeFonts ? TheTrueTypeFonts->EntryOf(font) : nullptr;
  if (!entry) return false;
  return ScaledOutline(TheTrueTypeFonts->Glyph(font.index, *entry, c), *entry, size, segments, advance);
}

bool FontSizeImp::FallbackOutline(char32_t c, double size, std::vector<PointXY>& segments, double& advance) {
  if (!TheTrueTypeFonts) return false;
  TrueTypeFontEntry& entry = TheTrueTypeFonts->Fallback();
  return ScaledOutline(TheTrueTypeFonts->Glyph(-1, entry, c), entry, size, segments, advance);
}
