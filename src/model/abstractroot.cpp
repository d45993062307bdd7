/*
 * Lets the model ask for display, selection and text measuring when no window exists, and reads
 * the stroked font that text falls back on. The service pointers start null, and the Ifc functions
 * choose between an installed instance and a base one at the time of the call. A width request
 * goes from TextWidth through CharacterWidth, which tries a TrueType outline, the stroked font in
 * SvBorlandFont and then a fallback outline. BorlandFont fills its glyph table in one forward pass
 * over the file's bytes, so the order of the reads is the file layout.
 */
#include "model/abstractroot.h"

#include <filesystem>
#include <fstream>

#include "foundation/codepage.h"
#include "model/drawing.h"

namespace {
// Used where static initialisation order matters (fonts made by other units' globals).
constexpr const char* BuiltinFontText = "Sartova";
}  // namespace

const AnsiString BuiltinFontName = BuiltinFontText;
FontTypeClass DimensionFont;

DrawingInterface* TheDrawingInterface = nullptr;
SelectIterface* TheSelectInterface = nullptr;
FontSizeClass* TheFontSize = nullptr;
BorlandFont* SvBorlandFont = nullptr;

// The base object is a function-local static, made on first call, so this also works during static
// initialisation. The pointer is tested at each call: an instance installed later takes over, but
// a reference kept from before still leads to the base.
DrawingInterface& DrawingIfc() {
  static DrawingInterface base;
  return TheDrawingInterface ? *TheDrawingInterface : base;
}

SelectIterface& SelectIfc() {
  static SelectIterface base;
  return TheSelectInterface ? *TheSelectInterface : base;
}

FontSizeClass& FontSizeIfc() {
  static FontSizeClass base;
  return TheFontSize ? *TheFontSize : base;
}

// ---- FontTypeClass

FontTypeClass::FontTypeClass() : name(BuiltinFontText) {}

// Without an installed FontSizeClass the name is kept unresolved, with trueType and index at 0,
// and CharacterWidth then skips the TrueType step.
FontTypeClass::FontTypeClass(const AnsiString& fontName) : name(fontName) {
  if (name != BuiltinFontText && TheFontSize) TheFontSize->ResolveFont(*this, fontName);
}

// ---- DrawingInterface base bodies

bool DrawingInterface::IsObjectShown(const ObjectClass*) { return true; }
void DrawingInterface::ShowVertices(bool, bool) {}
void DrawingInterface::OffsetLines(bool) {}
void DrawingInterface::DisplayMarkerArea(bool) {}
void DrawingInterface::PrintArea(bool) {}
void DrawingInterface::DisplayPlaid() {}
void DrawingInterface::ShowPointNames() {}
void DrawingInterface::Grid(bool) {}
void DrawingInterface::DrawYard(bool) {}
AnsiString DrawingInterface::NewSymbolName() { return "Symbol"; }
void DrawingInterface::PurgeSymbols() {}

void DrawingInterface::InitLayers(DrawingData& drawing) {
  for (int n = 0; n < LayerCount; ++n) {
    layerlist& layer = drawing.Layer(n);
    layer.number = n;
    layer.name = AnsiString("Layer") + AnsiString(n);
    // Entries cycle through 1..15 and leave out 0: layer 13 gets 14, layer 14 gets 15 in place of
    // 0, and layer 15 starts again at 1.
    int entry = (n + 1) % 15;
    if (entry == 0) entry = 15;
    layer.color.SetPalette(entry);
    layer.on = 1;
    layer.cutRatio = 1;
    layer.locked = 0;
  }
  // Has to follow the loop, which gave layer 0 entry 1.
  drawing.Layer(0).color.SetPalette(0);
  drawing.currentLayer = 0;
}

// ---- SelectIterface base bodies

bool SelectIterface::ChooseFromList(SelectType*, const std::vector<SelectCandidate>& candidates,
                                    ObjectClass*& object, PointClass*& point) {
  // With no candidates, object and point keep the caller's values.
  if (candidates.empty()) return false;
  object = candidates.front().object;
  point = candidates.front().point;
  return true;
}
void SelectIterface::ShowIcons(int) {}
int SelectIterface::AskYesNo(const AnsiString&) { return -1; }
void SelectIterface::ShowStatus(const AnsiString&) {}
void SelectIterface::ShowPrompt(const AnsiString&) {}
double SelectIterface::ViewScale() { return 1.0; }
void SelectIterface::MarkPoint(PointClass*, ObjectClass*) {}
void SelectIterface::MarkObject(ObjectClass*, PointClass*, int) {}
SelectType* SelectIterface::ActiveSelection() { return nullptr; }
void SelectIterface::SetActiveSelection(SelectType*) {}
void SelectIterface::RepeatMouseMove() {}
ColorType SelectIterface::ForegroundColour() { return ColorType(); }
void SelectIterface::PopupSelectMenu() {}
void SelectIterface::PopupSegmentMenu() {}

// ---- FontSizeClass base bodies

double FontSizeClass::CharWidth(char, double, const FontTypeClass&) { return 1.0; }

double FontSizeClass::TextWidth(const AnsiString& text, double size, const FontTypeClass& font) {
  double sum = 0;
  const std::string& t = text.str();
  // The loop has no step of its own: NextTextCharacter moves i past the character it returns,
  // which may take several bytes.
  for (std::size_t i = 0; i < t.size();) sum += CharacterWidth(NextTextCharacter(t, i), size, font);
  return sum;
}

double FontSizeClass::StrokeCharWidth(char c, double size, const FontTypeClass&) {
  const BorlandFont* f = SvBorlandFont;
  if (!f || f->capHeight == 0) return 0;
  // The cast keeps codes above 127 positive; where char is signed, byte 233 would otherwise look
  // up -23.
  const BorlandFont::Glyph* g = f->GlyphOf(static_cast<unsigned char>(c));
  if (!g) return 0;
  // Scales so that a capital is size high: width 20 with cap height 40 at size 0.5 gives 0.25.
  return g->width * size / f->capHeight;
}

double FontSizeClass::CharacterWidth(char32_t c, double size, const FontTypeClass& font) {
  std::vector<PointXY> segments;
  double advance = 0;
  if (font.trueType && GlyphOutline(c, size, font, segments, advance)) return advance;
  const int code = StrokeFontCode(c);
  // StrokeGlyphOf rather than GlyphOf, so that an empty placeholder glyph of width 0 still lets
  // the fallback outline have its turn.
  if (code >= 0 && SvBorlandFont && SvBorlandFont->StrokeGlyphOf(c))
    return StrokeCharWidth(static_cast<char>(code), size, font);
  if (FallbackOutline(c, size, segments, advance)) return advance;
  // In the base StrokeCharWidth this comes to 0, since the glyph is absent or has width 0 by now;
  // an override may answer otherwise.
  return code >= 0 ? StrokeCharWidth(static_cast<char>(code), size, font) : 0;
}

double FontSizeClass::TextHeight(double size) { return size; }
void FontSizeClass::ResolveFont(FontTypeClass&, const AnsiString&) {}
bool FontSizeClass::GlyphOutline(char32_t, double, const FontTypeClass&, std::vector<PointXY>&, double&) {
  return false;
}
bool FontSizeClass::FallbackOutline(char32_t, double, std::vector<PointXY>&, double&) { return false; }

// ---- BorlandFont

int StrokeFontCode(char32_t c) {
  // These two ranges have the same numbers in Unicode and Windows-1252; other characters need the
  // table lookup, where 0 means no such byte.
  if ((c >= 32 && c < 128) || (c >= 160 && c < 256)) return static_cast<int>(c);
  const unsigned char high = Cp1252HighByte(c);
  return high != 0 ? high : -1;
}

const BorlandFont::Glyph* BorlandFont::StrokeGlyphOf(char32_t c) const {
  const Glyph* g = GlyphOf(StrokeFontCode(c));
  if (!g) return nullptr;
  // A first pair with both high bits clear is already the terminator, so there is nothing to draw.
  // A space passes the test below through its width alone.
  const bool strokes = g->strokes.size() >= 2 && ((g->strokes[0] | g->strokes[1]) & 0x80) != 0;
  return g->width != 0 || strokes ? g : nullptr;
}

BorlandFont::BorlandFont(const AnsiString& fileName) {
  if (!fileName.IsEmpty()) Load(fileName);
}

namespace {

// Sequential reader over the file's bytes; once a read runs past the end every later read
// fails too.
class ByteReader {
 public:
  explicit ByteReader(const std::vector<std::uint8_t>& data) : data_(data) {}
  // Turns true when a read fails, not when the last byte is consumed.
  bool AtEnd() const { return ended_; }
  bool Skip(std::size_t n) {
    // Compares with the bytes left instead of adding to pos_, which a large n could overflow; pos_
    // never passes the size, so the subtraction cannot wrap.
    if (ended_ || data_.size() - pos_ < n) return Fail();
    pos_ += n;
    return true;
  }
  bool Byte(std::uint8_t& out) {
    if (ended_ || pos_ >= data_.size()) return Fail();
    out = data_[pos_++];
    return true;
  }
  bool Signed8(std::int8_t& out) {
    std::uint8_t b;
    if (!Byte(b)) return false;
    out = static_cast<std::int8_t>(b);
    return true;
  }
  // Low byte first, signed.
  bool Signed16(int& out) {
    std::uint8_t lo, hi;
    if (!Byte(lo) || !Byte(hi)) return false;
    // Bytes 0x34, 0x12 give 4660; 0xFF, 0xFF give -1 through the 16-bit signed cast.
    out = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    return true;
  }

 private:
  bool Fail() {
    ended_ = true;
    pos_ = data_.size();
    return false;
  }
  // Held by reference: the vector must outlive the reader.
  const std::vector<std::uint8_t>& data_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

}  // namespace

namespace {

// The whole file; false when it is no readable regular file.
bool ReadWholeFile(const AnsiString& fileName, std::vector<std::uint8_t>& data) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName.str(), ec)) return false;
  std::ifstream in(fileName.c_str(), std::ios::binary);
  if (!in) return false;
  char buf[4096];
  // The last block is usually short and sets the fail state, so gcount decides whether it is kept:
  // 5000 bytes arrive as 4096 and 904, then a read of 0 ends the loop.
  while (in.read(buf, sizeof buf) || in.gcount() > 0)
    data.insert(data.end(), buf, buf + in.gcount());
  return !in.bad();
}

}  // namespace

void BorlandFont::Load(const AnsiString& fileName) {
  std::vector<std::uint8_t> data;
  // Leaves before LoadBytes, so a failed read keeps the font loaded earlier.
  if (!ReadWholeFile(fileName, data)) return;
  LoadBytes(data);
}

void BorlandFont::LoadBytes(const std::vector<std::uint8_t>& data) {
  // A reload replaces the font.
  *this = BorlandFont();
  ByteReader r(data);

  // Results of most header reads are ignored on purpose of the reader's sticky failure: fields
  // past the end keep their default 0. The header takes 144 bytes in all, after which the offset
  // table starts.
  r.Skip(128);  // description and file header, whatever they hold
  r.Skip(1);    // signature
  int count = 0;
  if (!r.Signed16(count)) return;
  r.Skip(1);
  r.Signed8(firstChar);
  r.Skip(2);  // offset of the stroke definitions: taken to follow the width table
  r.Skip(1);  // scan flag
  r.Signed8(capHeight);
  r.Signed8(baseline);
  r.Signed8(descender);
  r.Skip(5);  // font name and an undefined byte
  xScale = yScale = capHeight != 0 ? 1.0 / capHeight : 0.0;

  if (count <= 0) return;
  // Set together with the size of glyphs, because HasGlyph checks against glyphCount and GlyphOf
  // then indexes the vector.
  glyphCount = count;
  glyphs.assign(static_cast<std::size_t>(count), Glyph());

  // The file holds all offsets first and then all widths, hence two passes.
  for (Glyph& g : glyphs) {
    if (!r.Signed16(g.offset)) break;
  }
  for (Glyph& g : glyphs) {
    if (!r.Signed8(g.width)) break;
  }
  std::vector<std::uint8_t> pairs;
  for (std::size_t i = 0; i < glyphs.size() && !r.AtEnd(); ++i) {
    Glyph& g = glyphs[i];
    // Offsets are not used for seeking, as strokes are read in sequence. A zero offset past the
    // first glyph marks one without a definition: it gets a bare terminator and consumes no bytes.
    // For the first glyph 0 is a normal offset.
    if (g.offset == 0 && i != 0) {
      g.strokes = {0, 0};
      continue;
    }
    pairs.clear();
    for (;;) {
      std::uint8_t a, b;
      if (!r.Byte(a) || !r.Byte(b)) break;
      pairs.push_back(a);
      pairs.push_back(b);
      // Both high bits clear ends the glyph: 0x85, 0x03 continues, 0x00, 0x00 stops.
      if (!(a & 0x80) && !(b & 0x80)) {
        // Whole glyph, terminating pair included; a glyph cut off by the end keeps none.
        g.strokes.assign(pairs.begin(), pairs.end());
        break;
      }
    }
  }
}
