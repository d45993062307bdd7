// The stroked-font loader on synthetic CHR files, and the shipped font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "model/abstractroot.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The parts of a CHR file; Build() lays them out as the loader reads them.
struct Chr {
  Bytes description = Bytes(128, 0);
  int count = 0;
  int first = 32;
  int cap = 10;
  int base = 0;
  int desc = -3;
  std::vector<int> offsets;
  std::vector<int> widths;
  Bytes strokes;

  Bytes Build() const {
    Bytes b = description;
    b.push_back('+');
    b.push_back(static_cast<std::uint8_t>(count & 0xFF));
    b.push_back(static_cast<std::uint8_t>((count >> 8) & 0xFF));
    b.push_back(0);
    b.push_back(static_cast<std::uint8_t>(first));
    b.push_back(0x55);  // stroke offset: ignored
    b.push_back(0x55);
    b.push_back(0);
    b.push_back(static_cast<std::uint8_t>(cap));
    b.push_back(static_cast<std::uint8_t>(base));
    b.push_back(static_cast<std::uint8_t>(desc));
    for (char c : std::string("TEST")) b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(0);
    for (int o : offsets) {
      b.push_back(static_cast<std::uint8_t>(o & 0xFF));
      b.push_back(static_cast<std::uint8_t>((o >> 8) & 0xFF));
    }
    for (int w : widths) b.push_back(static_cast<std::uint8_t>(w));
    b.insert(b.end(), strokes.begin(), strokes.end());
    return b;
  }
};

// Move to (x, y), draw to (x + 1, y), end.
Bytes SimpleGlyph(int x, int y) {
  return {static_cast<std::uint8_t>(0x80 | x), static_cast<std::uint8_t>(y),
          static_cast<std::uint8_t>(0x80 | (x + 1)), static_cast<std::uint8_t>(0x80 | y), 0, 0};
}

std::string WriteFile(const std::string& name, const Bytes& bytes) {
  const std::string path = testing::TempDir() + "font_test_" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Three glyphs with offsets 0, 0, 10: the first reads its strokes, the second is empty, the
// third reads the pairs that follow.
Chr ThreeGlyphs() {
  Chr c;
  c.count = 3;
  c.first = 65;
  c.offsets = {0, 0, 10};
  c.widths = {4, 5, 6};
  const Bytes g0 = SimpleGlyph(1, 2), g2 = SimpleGlyph(3, 4);
  c.strokes = g0;
  c.strokes.insert(c.strokes.end(), g2.begin(), g2.end());
  return c;
}

class StrokeFont : public testing::Test {
 protected:
  void TearDown() override { SvBorlandFont = saved_; }
  BorlandFont* saved_ = SvBorlandFont;
};

TEST_F(StrokeFont, ReadsHeaderWidthsAndStrokes) {
  BorlandFont f(AnsiString(WriteFile("three", ThreeGlyphs().Build())));
  ASSERT_EQ(f.glyphCount, 3);
  EXPECT_EQ(f.firstChar, 65);
  EXPECT_EQ(f.capHeight, 10);
  EXPECT_EQ(f.baseline, 0);
  EXPECT_EQ(f.descender, -3);
  EXPECT_DOUBLE_EQ(f.xScale, 0.1);
  EXPECT_DOUBLE_EQ(f.yScale, 0.1);
  EXPECT_EQ(f.glyphs[0].strokes, SimpleGlyph(1, 2));
  EXPECT_EQ(f.glyphs[1].strokes, (Bytes{0, 0}));
  EXPECT_EQ(f.glyphs[2].strokes, SimpleGlyph(3, 4));
  EXPECT_EQ(f.glyphs[2].offset, 10);
  EXPECT_EQ(f.glyphs[1].width, 5);
  EXPECT_EQ(f.GlyphOf('B'), &f.glyphs[1]);
  EXPECT_EQ(f.GlyphOf('D'), nullptr);
}

TEST_F(StrokeFont, DescriptionIsSkippedWhateverItHolds) {
  Chr c = ThreeGlyphs();
  const std::string text = "PK\x08\x08short\x1A";  // terminator far before 128
  std::copy(text.begin(), text.end(), c.description.begin());
  c.description[127] = 0x1A;
  BorlandFont f(AnsiString(WriteFile("desc", c.Build())));
  EXPECT_EQ(f.glyphCount, 3);
  EXPECT_EQ(f.glyphs[2].strokes, SimpleGlyph(3, 4));
}

TEST_F(StrokeFont, LongGlyphIsReadWhole) {
  Chr c;
  c.count = 1;
  c.offsets = {0};
  c.widths = {9};
  for (int i = 0; i < 2000; ++i) {
    c.strokes.push_back(static_cast<std::uint8_t>(0x80 | (i % 64)));
    c.strokes.push_back(static_cast<std::uint8_t>(0x80 | ((i * 7) % 64)));
  }
  c.strokes.push_back(0);
  c.strokes.push_back(0);
  BorlandFont f(AnsiString(WriteFile("long", c.Build())));
  ASSERT_EQ(f.glyphCount, 1);
  EXPECT_EQ(f.glyphs[0].strokes, c.strokes);
}

TEST_F(StrokeFont, ShortMissingAndBogusFilesGiveNoGlyphs) {
  const Bytes full = ThreeGlyphs().Build();
  const std::vector<std::string> paths = {
      WriteFile("empty", {}),
      WriteFile("128", Bytes(full.begin(), full.begin() + 128)),
      WriteFile("130", Bytes(full.begin(), full.begin() + 130)),
      testing::TempDir() + "font_test_does_not_exist.chr",
      testing::TempDir(),  // a folder
  };
  for (const std::string& path : paths) {
    BorlandFont f(AnsiString(path.c_str()));
    EXPECT_EQ(f.glyphCount, 0) << path;
    EXPECT_TRUE(f.glyphs.empty());
  }
  Chr negative = ThreeGlyphs();
  negative.count = -5;
  BorlandFont f(AnsiString(WriteFile("negative", negative.Build())));
  EXPECT_EQ(f.glyphCount, 0);
}

TEST_F(StrokeFont, TruncatedFilesKeepOnlyWholeGlyphs) {
  const Chr chr = ThreeGlyphs();
  const Bytes full = chr.Build();
  const BorlandFont whole(AnsiString(WriteFile("whole", full)));
  for (std::size_t n = 0; n <= full.size(); ++n) {
    SCOPED_TRACE(n);
    BorlandFont f(AnsiString(WriteFile("cut", Bytes(full.begin(), full.begin() + static_cast<long>(n)))));
    ASSERT_TRUE(f.glyphCount == 0 || f.glyphCount == 3);
    for (int i = 0; i < f.glyphCount; ++i) {
      const Bytes& s = f.glyphs[static_cast<std::size_t>(i)].strokes;
      // Either nothing or exactly the glyph's whole definition.
      EXPECT_TRUE(s.empty() || s == whole.glyphs[static_cast<std::size_t>(i)].strokes) << i;
    }
    if (n == full.size()) {
      EXPECT_EQ(f.glyphs[2].strokes, SimpleGlyph(3, 4));
    }
  }
}

TEST_F(StrokeFont, CountsAndOffsetsPastTheEndReadNothingOutside) {
  // A count far beyond the data and stroke bytes that never terminate.
  Chr c;
  c.count = 32767;
  c.offsets = {0, 300, 60000};
  c.widths = {};
  c.strokes = Bytes(40, 0x81);
  BorlandFont f(AnsiString(WriteFile("huge", c.Build())));
  EXPECT_EQ(f.glyphCount, 32767);
  for (const BorlandFont::Glyph& g : f.glyphs) EXPECT_TRUE(g.strokes.empty());
  // Random bytes.
  Bytes noise(700);
  unsigned seed = 12345;
  for (auto& b : noise) b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
  BorlandFont g(AnsiString(WriteFile("noise", noise)));
  EXPECT_EQ(g.glyphCount, static_cast<int>(g.glyphs.size()));
}

TEST_F(StrokeFont, ReloadReplacesTheFont) {
  BorlandFont f(AnsiString(WriteFile("three2", ThreeGlyphs().Build())));
  Chr one;
  one.count = 1;
  one.offsets = {0};
  one.widths = {7};
  one.strokes = SimpleGlyph(0, 0);
  f.Load(AnsiString(WriteFile("one", one.Build())));
  EXPECT_EQ(f.glyphCount, 1);
  EXPECT_EQ(f.glyphs.size(), 1u);
  f.Load(AnsiString(testing::TempDir() + "font_test_missing"));  // missing: unchanged
  EXPECT_EQ(f.glyphCount, 1);
}

TEST_F(StrokeFont, StrokeWidthsThroughTheBaseMeasurer) {
  Chr c;
  c.count = 96;
  c.first = 32;
  c.cap = 8;
  for (int i = 0; i < 96; ++i) {
    c.offsets.push_back(i * 6);
    c.widths.push_back(1 + i % 20);
    const Bytes g = SimpleGlyph(0, 0);
    c.strokes.insert(c.strokes.end(), g.begin(), g.end());
  }
  BorlandFont font(AnsiString(WriteFile("ascii", c.Build())));
  SvBorlandFont = &font;
  FontSizeClass measure;
  const FontTypeClass anyFont(AnsiString("Whatever"));
  for (int code = 32; code < 128; ++code)
    EXPECT_DOUBLE_EQ(measure.StrokeCharWidth(static_cast<char>(code), 2.0, anyFont),
                     (1 + (code - 32) % 20) * 2.0 / 8) << code;
  // The upper half of Windows-1252 is beyond this font: 0.
  EXPECT_EQ(measure.StrokeCharWidth(static_cast<char>(128), 1.0, anyFont), 0);
  EXPECT_EQ(measure.StrokeCharWidth(static_cast<char>(200), 1.0, anyFont), 0);
  EXPECT_EQ(measure.StrokeCharWidth(static_cast<char>(31), 1.0, anyFont), 0);
  const double wA = 1 + ('A' - 32) % 20, wB = 1 + ('B' - 32) % 20;
  EXPECT_DOUBLE_EQ(measure.TextWidth("AB", 2.0, anyFont), 2.0 * (wA + wB) / 8);
  EXPECT_EQ(measure.TextWidth("", 2.0, anyFont), 0);
  SvBorlandFont = nullptr;
  EXPECT_EQ(measure.StrokeCharWidth('A', 1.0, anyFont), 0);
}

TEST_F(StrokeFont, TextWidthUsesTheOverriddenCharacterWidth) {
  struct Fixed : FontSizeClass {
    double StrokeCharWidth(char, double size, const FontTypeClass&) override { return size * 3; }
  } fixed;
  EXPECT_DOUBLE_EQ(fixed.TextWidth("abcd", 0.5, FontTypeClass()), 6.0);
}

TEST_F(StrokeFont, ShippedFontMeasuresTexts) {
  const char* dir = std::getenv("SART_BINARY_DIR");
  const std::string path = std::string(dir ? dir : SART_BINARY_DIR) + "/resources/sartova.chr";
  BorlandFont font(AnsiString(path.c_str()));
  ASSERT_GE(font.glyphCount, 95) << path;
  EXPECT_EQ(font.firstChar, 32);
  ASSERT_GT(font.capHeight, 0);
  for (int code = 33; code < 127; ++code) {
    const BorlandFont::Glyph* g = font.GlyphOf(code);
    ASSERT_NE(g, nullptr) << code;
    EXPECT_GT(g->width, 0) << code;
    ASSERT_GE(g->strokes.size(), 4u) << code;  // at least a move and the end
    EXPECT_EQ(g->strokes.size() % 2, 0u);
    const std::size_t n = g->strokes.size();
    EXPECT_EQ(g->strokes[n - 2] & 0x80, 0) << code;
    EXPECT_EQ(g->strokes[n - 1] & 0x80, 0) << code;
  }
  SvBorlandFont = &font;
  FontSizeClass measure;
  const double width = measure.TextWidth("Sartova", 1.0, FontTypeClass());
  double expected = 0;
  for (char c : std::string("Sartova")) expected += font.GlyphOf(c)->width;
  EXPECT_DOUBLE_EQ(width, expected / font.capHeight);
  // A capital letter is about as wide as it is high; "W" is wider than "i".
  EXPECT_GT(width, 3.0);
  EXPECT_LT(width, 7.0);
  EXPECT_GT(measure.StrokeCharWidth('W', 1.0, FontTypeClass()),
            measure.StrokeCharWidth('i', 1.0, FontTypeClass()));
}

// The shipped font draws the letters of Windows-1252 with their accents: each accented letter
// is its base letter's strokes with strokes added above it (a cedilla below), "ß" has strokes of
// its own, the dashes are level lines; and a text is measured as wide as its glyphs advance.
TEST_F(StrokeFont, ShippedFontDrawsAccentedLettersAndSigns) {
  const char* dir = std::getenv("SART_BINARY_DIR");
  const std::string path = std::string(dir ? dir : SART_BINARY_DIR) + "/resources/sartova.chr";
  BorlandFont font(AnsiString(path.c_str()));
  SvBorlandFont = &font;
  // The pen's points of a glyph: draws (1,1) and moves (1,0) alike.
  auto points = [&](char32_t c) {
    std::vector<std::pair<int, int>> out;
    const BorlandFont::Glyph* g = font.StrokeGlyphOf(c);
    if (!g) return out;
    for (std::size_t i = 0; i + 1 < g->strokes.size(); i += 2) {
      const int a = g->strokes[i], b = g->strokes[i + 1];
      if (!(a & 0x80) && !(b & 0x80)) break;
      auto s7 = [](int v) { return (v & 0x40) ? (v & 0x7F) - 128 : (v & 0x7F); };
      if (a & 0x80) out.push_back({s7(a), s7(b)});
    }
    return out;
  };
  auto top = [](const std::vector<std::pair<int, int>>& p) {
    int t = -100;
    for (const auto& q : p) t = std::max(t, q.second);
    return t;
  };
  struct Accented {
    char32_t letter;
    char base;
    bool below;  // the added strokes lie under the baseline (a cedilla)
  } accented[] = {{U'\u00E9', 'e', false}, {U'\u00F6', 'o', false}, {U'\u00FC', 'u', false},
                  {U'\u00F1', 'n', false}, {U'\u00C5', 'A', false}, {U'\u00C9', 'E', false},
                  {U'\u0160', 'S', false}, {U'\u00E7', 'c', true},  {U'\u00C7', 'C', true}};
  for (const Accented& a : accented) {
    SCOPED_TRACE(static_cast<int>(a.letter));
    const auto letter = points(a.letter);
    const auto base = points(static_cast<unsigned char>(a.base));
    ASSERT_GT(letter.size(), base.size());
    // The base letter's pen path first, moved by as much as the glyph widened on the left.
    const int dx = letter[0].first - base[0].first;
    for (std::size_t i = 0; i < base.size(); ++i) {
      EXPECT_EQ(letter[i].first, base[i].first + dx) << i;
      EXPECT_EQ(letter[i].second, base[i].second) << i;
    }
    int added = a.below ? 100 : -100;
    for (std::size_t i = base.size(); i < letter.size(); ++i)
      added = a.below ? std::min(added, letter[i].second) : std::max(added, letter[i].second);
    if (a.below) {
      EXPECT_LT(added, 0);  // under the baseline
    } else {
      EXPECT_GT(added, top(base));
    }
  }
  // "ß" is no "B"; the dashes are one level line, the en dash no "%".
  ASSERT_FALSE(points(U'\u00DF').empty());
  EXPECT_NE(points(U'\u00DF'), points('B'));
  for (char32_t dash : {U'\u2013', U'\u2014'}) {
    const auto p = points(dash);
    ASSERT_EQ(p.size(), 2u) << static_cast<int>(dash);
    EXPECT_EQ(p[0].second, p[1].second);
    EXPECT_GT(p[1].first - p[0].first, 10);
  }
  // Every letter of the code page's upper half has strokes.
  for (char32_t c = 0xC0; c <= 0xFF; ++c) {
    if (c == 0xD7 || c == 0xF7) continue;  // × and ÷
    EXPECT_GT(points(c).size(), 2u) << static_cast<int>(c);
  }
  // The text is as wide as its glyphs advance; each glyph takes room.
  FontSizeClass measure;
  const std::string text = "Gr\xC3\xB6\xC3\x9F" "e 38 \xE2\x80\x93 \xC3\xA9";  // Größe 38 – é
  double sum = 0;
  for (char32_t c : {U'G', U'r', U'\u00F6', U'\u00DF', U'e', U' ', U'3', U'8', U' ', U'\u2013', U' ', U'\u00E9'}) {
    const BorlandFont::Glyph* g = font.StrokeGlyphOf(c);
    ASSERT_NE(g, nullptr) << static_cast<int>(c);
    EXPECT_GT(g->width, 0);
    sum += g->width;
  }
  EXPECT_DOUBLE_EQ(measure.TextWidth(text, 1.0, FontTypeClass()), sum / font.capHeight);
}

}  // namespace
