// mkchr: converts a Hershey font in the ".jhf" text layout into a stroked font in the BGI
// stroked-font (CHR) layout that the editor draws and measures texts with.
//
//   mkchr INPUT.jhf OUTPUT.chr [FIRST-CHARACTER]
//
// The glyphs of the input are taken in file order as the characters FIRST-CHARACTER (default
// 32, the blank) onwards. Hershey coordinates are letters offset from 'R', y pointing down; the
// output has its origin on the baseline at the glyph's left edge, y pointing up.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Rows of the Hershey simplex fonts: capital top and baseline.
constexpr int HersheyCapTop = -12;
constexpr int HersheyBaseline = 9;

struct Glyph {
  int width = 0;
  std::vector<std::uint8_t> strokes;  // pairs, ending with the terminating pair
};

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "mkchr: " << message << "\n";
  std::exit(1);
}

// A 7-bit signed coordinate with the operation bit.
std::uint8_t Coord(int v, bool op) {
  if (v < -64 || v > 63) Fail("coordinate " + std::to_string(v) + " does not fit 7 bits");
  return static_cast<std::uint8_t>((v & 0x7F) | (op ? 0x80 : 0));
}

// Parses the records of a .jhf text: 5 columns glyph number, 3 columns pair count, then the
// pairs (the first one the left and right edges); a record may run over several lines.
std::vector<Glyph> ParseJhf(const std::string& text) {
  std::vector<Glyph> glyphs;
  std::size_t pos = 0;
  auto skipLineBreaks = [&]() {
    while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r')) ++pos;
  };
  auto takeChar = [&]() -> char {
    skipLineBreaks();
    if (pos >= text.size()) Fail("record cut short");
    return text[pos++];
  };
  for (;;) {
    skipLineBreaks();
    if (pos >= text.size()) break;
    if (text.size() - pos < 8) Fail("record header cut short");
    const int count = std::atoi(text.substr(pos + 5, 3).c_str());
    pos += 8;
    if (count < 1) Fail("record without edges");
    const int left = takeChar() - 'R';
    const int right = takeChar() - 'R';
    Glyph g;
    g.width = right - left;
    bool penDown = false;
    for (int i = 1; i < count; ++i) {
      const char cx = takeChar();
      const char cy = takeChar();
      if (cx == ' ' && cy == 'R') {
        penDown = false;
        continue;
      }
      const int x = (cx - 'R') - left;
      const int y = HersheyBaseline - (cy - 'R');
      g.strokes.push_back(Coord(x, true));
      g.strokes.push_back(Coord(y, penDown));  // 1,0 move to; 1,1 draw to
      penDown = true;
    }
    g.strokes.push_back(0);
    g.strokes.push_back(0);
    glyphs.push_back(std::move(g));
  }
  return glyphs;
}

void Put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

std::vector<std::uint8_t> BuildChr(const std::vector<Glyph>& glyphs, int first) {
  std::vector<std::uint8_t> out;
  const std::string description =
      "PK\x08\x08" "BGI Stroked Font V1.1 - Sartova stroked font, made from the Hershey fonts";
  out.assign(description.begin(), description.end());
  out.push_back(0x1A);
  Put16(out, 0x80);  // header size
  for (char c : std::string("SART")) out.push_back(static_cast<std::uint8_t>(c));
  const std::size_t sizeAt = out.size();
  Put16(out, 0);  // data size, filled in below
  out.push_back(1);  // version 1.0, needs 1.0
  out.push_back(0);
  out.push_back(1);
  out.push_back(0);
  if (out.size() > 128) Fail("description too long");
  out.resize(128, 0);

  const int count = static_cast<int>(glyphs.size());
  const int capHeight = HersheyBaseline - HersheyCapTop;
  const int descender = -7;
  out.push_back('+');  // signature
  Put16(out, count);
  out.push_back(0);
  out.push_back(static_cast<std::uint8_t>(first));
  Put16(out, 16 + 3 * count);  // stroke definitions, from the start of this header
  out.push_back(0);            // scan flag
  out.push_back(static_cast<std::uint8_t>(capHeight));
  out.push_back(0);  // baseline
  out.push_back(static_cast<std::uint8_t>(descender & 0xFF));
  for (char c : std::string("SART")) out.push_back(static_cast<std::uint8_t>(c));
  out.push_back(0);

  int offset = 0;
  for (const Glyph& g : glyphs) {
    Put16(out, offset);
    offset += static_cast<int>(g.strokes.size());
  }
  if (offset > 0x7FFF) Fail("stroke definitions too long");
  for (const Glyph& g : glyphs) {
    if (g.width < 0 || g.width > 127) Fail("glyph width out of range");
    out.push_back(static_cast<std::uint8_t>(g.width));
  }
  for (const Glyph& g : glyphs) out.insert(out.end(), g.strokes.begin(), g.strokes.end());

  const std::size_t dataSize = out.size() - 128;
  out[sizeAt] = static_cast<std::uint8_t>(dataSize & 0xFF);
  out[sizeAt + 1] = static_cast<std::uint8_t>((dataSize >> 8) & 0xFF);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: mkchr INPUT.jhf OUTPUT.chr [FIRST-CHARACTER]\n";
    return 2;
  }
  const int first = argc == 4 ? std::atoi(argv[3]) : 32;
  if (first < 0 || first > 127) Fail("first character out of range");

  std::ifstream in(argv[1], std::ios::binary);
  if (!in) Fail(std::string("cannot read ") + argv[1]);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  std::vector<Glyph> glyphs = ParseJhf(text);
  if (glyphs.empty()) Fail("no glyphs");
  if (first + static_cast<int>(glyphs.size()) > 128) glyphs.resize(static_cast<std::size_t>(128 - first));

  const std::vector<std::uint8_t> chr = BuildChr(glyphs, first);
  const std::string tmp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) Fail("cannot write " + tmp);
    out.write(reinterpret_cast<const char*>(chr.data()), static_cast<std::streamsize>(chr.size()));
    if (!out) Fail("cannot write " + tmp);
  }
  if (std::rename(tmp.c_str(), argv[2]) != 0) Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
