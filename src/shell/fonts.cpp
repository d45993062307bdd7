#include "shell/fonts.h"

#include <QFontDatabase>

TrueTypeFontList* TheTrueTypeFonts = nullptr;

int TrueTypeFontList::Find(const AnsiString& name) const {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].name == name) return static_cast<int>(i);
  return -1;
}

void TrueTypeFontList::FillFromSystem() {
  for (const QString& family : QFontDatabase::families())
    if (QFontDatabase::isScalable(family)) Add(AnsiString(family.toLatin1().toStdString()));
}

TrueTypeFontEntry* TrueTypeFontList::EntryOf(const FontTypeClass& font) {
  if (!font.trueType || font.index < 0 || font.index >= static_cast<int>(entries.size())) return nullptr;
  TrueTypeFontEntry& entry = entries[static_cast<std::size_t>(font.index)];
  return entry.font ? &entry : nullptr;
}

double FontSizeImp::CharWidth(char c, double size, const FontTypeClass& font) {
  TrueTypeFontEntry* entry = TheTrueTypeFonts ? TheTrueTypeFonts->EntryOf(font) : nullptr;
  if (!entry) return FontSizeClass::CharWidth(c, size, font);
  TTTFToVectorConverter& converter = TheTrueTypeFonts->converter;
  converter.SetFont(*entry->font);
  converter.GetCharacterGlyphs(AnsiToUnicode(static_cast<unsigned char>(c)));  // metrics only
  return entry->scale * size * converter.Metrics().cellIncX;
}

void FontSizeImp::ResolveFont(FontTypeClass& font, const AnsiString& fontName) {
  if (!TheTrueTypeFonts) return;
  const int i = TheTrueTypeFonts->Find(fontName);
  if (i < 0) return;
  font.trueType = 1;
  font.index = i;
  TrueTypeFontEntry& entry = TheTrueTypeFonts->entries[static_cast<std::size_t>(i)];
  if (entry.font) return;
  entry.font = std::make_unique<QFont>(QString::fromLatin1(fontName.c_str()));
  TTTFToVectorConverter& converter = TheTrueTypeFonts->converter;
  converter.SetFont(*entry.font);
  converter.GetCharacterGlyphs('W');
  const double height = converter.Metrics().blackBoxY;
  entry.scale = height > 0 ? 1.0 / height : 0;
}

bool FontSizeImp::GlyphOutline(char32_t c, double size, const FontTypeClass& font, std::vector<PointXY>& segments,
                               double& advance) {
  TrueTypeFontEntry* entry = TheTrueTypeFonts ? TheTrueTypeFonts->EntryOf(font) : nullptr;
  if (!entry) return false;
  TTTFToVectorConverter& converter = TheTrueTypeFonts->converter;
  converter.SetFont(*entry->font);
  const std::unique_ptr<TStrokeCollection> strokes = converter.GetCharacterGlyphs(static_cast<int>(c));
  const double f = entry->scale * size;
  segments.clear();
  if (strokes)
    for (int i = 0; i < strokes->Count(); ++i) {
      const TFontStroke& s = strokes->Stroke(i);
      segments.push_back({s.Pt1.x() * f, s.Pt1.y() * f});
      segments.push_back({s.Pt2.x() * f, s.Pt2.y() * f});
    }
  advance = converter.Metrics().cellIncX * f;
  return true;
}
