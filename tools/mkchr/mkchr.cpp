// mkchr: converts a Hershey font in the ".jhf" text layout into a stroked font in the BGI
// stroked-font (CHR) layout that the editor draws and measures texts with.
//
//   mkchr INPUT.jhf OUTPUT.chr [FIRST-CHARACTER]
//
// The glyphs of the input are taken in file order as the characters FIRST-CHARACTER (default
// 32, the blank) onwards, up to 127. Hershey coordinates are letters offset from 'R', y pointing
// down; the output has its origin on the baseline at the glyph's left edge, y pointing up.
//
// When the input gives the printable ASCII characters, the font goes on to 255 in the layout
// of Windows-1252: the accented letters are the base letter's strokes with the accent drawn as
// strokes above (or, for a cedilla, below) it, in the font's own units; the other letters and
// signs are made from the strokes of ASCII glyphs or drawn here. A code the font gives no
// strokes for is an empty glyph of width 0 (the program draws such characters from elsewhere).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Rows of the Hershey simplex fonts: capital top, lower-case top and baseline.
constexpr int HersheyCapTop = -12;
constexpr int HersheyBaseline = 9;

struct Pt {
  int x = 0;
  int y = 0;
};
using Polyline = std::vector<Pt>;

// A glyph in Hershey coordinates: its left and right edges and its polylines.
struct Glyph {
  bool present = true;  // false: no strokes in this font
  int left = 0;
  int right = 0;
  std::vector<Polyline> lines;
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
    Glyph g;
    g.left = takeChar() - 'R';
    g.right = takeChar() - 'R';
    bool penDown = false;
    for (int i = 1; i < count; ++i) {
      const char cx = takeChar();
      const char cy = takeChar();
      if (cx == ' ' && cy == 'R') {
        penDown = false;
        continue;
      }
      if (!penDown) g.lines.emplace_back();
      g.lines.back().push_back({cx - 'R', cy - 'R'});
      penDown = true;
    }
    glyphs.push_back(std::move(g));
  }
  return glyphs;
}

// ---- glyphs made from others

struct Box {
  int left = 0, right = 0, top = 0, bottom = 0;  // y down: top is the smallest y
};

Box InkBox(const Glyph& g) {
  Box b;
  bool any = false;
  for (const Polyline& l : g.lines)
    for (const Pt& p : l) {
      if (!any) {
        b = {p.x, p.x, p.y, p.y};
        any = true;
      }
      b.left = std::min(b.left, p.x);
      b.right = std::max(b.right, p.x);
      b.top = std::min(b.top, p.y);
      b.bottom = std::max(b.bottom, p.y);
    }
  return b;
}

Glyph Shifted(Glyph g, int dx, int dy) {
  for (Polyline& l : g.lines)
    for (Pt& p : l) {
      p.x += dx;
      p.y += dy;
    }
  g.left += dx;
  g.right += dx;
  return g;
}

// Turned half round about the middle of its ink box (kept on whole units), then moved by dy.
Glyph Turned(Glyph g, int dy) {
  const Box b = InkBox(g);
  for (Polyline& l : g.lines)
    for (Pt& p : l) {
      p.x = b.left + b.right - p.x;
      p.y = b.top + b.bottom - p.y + dy;
    }
  return g;
}

// The lines of both; the edges span both.
Glyph Joined(Glyph a, const Glyph& b) {
  a.lines.insert(a.lines.end(), b.lines.begin(), b.lines.end());
  a.left = std::min(a.left, b.left);
  a.right = std::max(a.right, b.right);
  return a;
}

// Edges of the given glyph with the drawn lines.
Glyph Drawn(int left, int right, std::vector<Polyline> lines) {
  Glyph g;
  g.left = left;
  g.right = right;
  g.lines = std::move(lines);
  return g;
}

// A small dot as the font draws its full stop: a diamond of radius 1.
Polyline Dot(int x, int y) { return {{x, y - 1}, {x - 1, y}, {x, y + 1}, {x + 1, y}, {x, y - 1}}; }

// A small ring of radius 2 with its bottom at y.
Polyline Ring(int x, int y) {
  return {{x - 1, y - 4}, {x - 2, y - 3}, {x - 2, y - 1}, {x - 1, y}, {x + 1, y},
          {x + 2, y - 1}, {x + 2, y - 3}, {x + 1, y - 4}, {x - 1, y - 4}};
}

enum class Accent { Grave, Acute, Circumflex, Tilde, Diaeresis, Ring, Caron, Cedilla, Slash, Bar };

// The accent's strokes over the middle x of a letter whose accent sits on row `bottom` (y down).
std::vector<Polyline> AccentLines(Accent a, int x, int bottom) {
  const int b = bottom;
  switch (a) {
    case Accent::Grave: return {{{x + 1, b}, {x - 2, b - 4}}};
    case Accent::Acute: return {{{x - 1, b}, {x + 2, b - 4}}};
    case Accent::Circumflex: return {{{x - 3, b}, {x, b - 3}, {x + 3, b}}};
    case Accent::Caron: return {{{x - 3, b - 3}, {x, b}, {x + 3, b - 3}}};
    case Accent::Tilde:
      return {{{x - 4, b - 1}, {x - 3, b - 2}, {x - 2, b - 3}, {x - 1, b - 3}, {x + 1, b - 1}, {x + 2, b - 1},
               {x + 3, b - 2}, {x + 4, b - 3}}};
    case Accent::Diaeresis: return {Dot(x - 3, b - 1), Dot(x + 3, b - 1)};
    case Accent::Ring: return {Ring(x, b)};
    case Accent::Cedilla:
      return {{{x, HersheyBaseline}, {x, HersheyBaseline + 2}, {x + 2, HersheyBaseline + 3},
               {x + 2, HersheyBaseline + 5}, {x, HersheyBaseline + 6}, {x - 2, HersheyBaseline + 6}}};
    case Accent::Slash:
    case Accent::Bar: break;
  }
  return {};
}

// Rows the accents sit on: above the capitals, above the lower-case letters.
constexpr int CapitalAccentRow = HersheyCapTop - 2;
constexpr int SmallAccentRow = -8;

// The letter with the accent; the edges widen to keep the accent inside them.
Glyph Accented(Glyph base, bool capital, Accent a) {
  const Box ink = InkBox(base);
  const int middle = (ink.left + ink.right) / 2;
  if (a == Accent::Slash) {
    base.lines.push_back({{ink.left - 1, ink.bottom + 1}, {ink.right + 1, ink.top - 1}});
  } else if (a == Accent::Bar) {
    const int row = (HersheyCapTop + HersheyBaseline - 1) / 2;
    base.lines.push_back({{ink.left - 3, row}, {ink.left + 5, row}});
  } else {
    for (Polyline& l : AccentLines(a, middle, capital ? CapitalAccentRow : SmallAccentRow))
      base.lines.push_back(std::move(l));
  }
  const Box all = InkBox(base);
  base.left = std::min(base.left, all.left - 1);
  base.right = std::max(base.right, all.right + 1);
  return base;
}

// The accent alone, as a character of its own.
Glyph Spacing(Accent a) { return Accented(Drawn(-5, 5, {}), false, a); }

// The lower-case i without its dot.
Glyph Dotless(Glyph i) {
  std::vector<Polyline> kept;
  for (Polyline& l : i.lines) {
    bool aboveSmallLetters = true;
    for (const Pt& p : l) aboveSmallLetters = aboveSmallLetters && p.y < -5;
    if (!aboveSmallLetters) kept.push_back(std::move(l));
  }
  i.lines = std::move(kept);
  return i;
}

// Fills the codes 128..255 (Windows-1252) from the ASCII glyphs at font[32..126].
void AddUpperHalf(std::vector<Glyph>& font) {
  auto ascii = [&](char c) { return font[static_cast<std::size_t>(static_cast<unsigned char>(c))]; };
  std::map<int, Glyph> made;
  struct Letter {
    int code;
    char base;
    Accent accent;
  };
  static const Letter letters[] = {
      {192, 'A', Accent::Grave}, {193, 'A', Accent::Acute}, {194, 'A', Accent::Circumflex},
      {195, 'A', Accent::Tilde}, {196, 'A', Accent::Diaeresis}, {197, 'A', Accent::Ring},
      {199, 'C', Accent::Cedilla}, {200, 'E', Accent::Grave}, {201, 'E', Accent::Acute},
      {202, 'E', Accent::Circumflex}, {203, 'E', Accent::Diaeresis}, {204, 'I', Accent::Grave},
      {205, 'I', Accent::Acute}, {206, 'I', Accent::Circumflex}, {207, 'I', Accent::Diaeresis},
      {208, 'D', Accent::Bar}, {209, 'N', Accent::Tilde}, {210, 'O', Accent::Grave},
      {211, 'O', Accent::Acute}, {212, 'O', Accent::Circumflex}, {213, 'O', Accent::Tilde},
      {214, 'O', Accent::Diaeresis}, {216, 'O', Accent::Slash}, {217, 'U', Accent::Grave},
      {218, 'U', Accent::Acute}, {219, 'U', Accent::Circumflex}, {220, 'U', Accent::Diaeresis},
      {221, 'Y', Accent::Acute}, {224, 'a', Accent::Grave}, {225, 'a', Accent::Acute},
      {226, 'a', Accent::Circumflex}, {227, 'a', Accent::Tilde}, {228, 'a', Accent::Diaeresis},
      {229, 'a', Accent::Ring}, {231, 'c', Accent::Cedilla}, {232, 'e', Accent::Grave},
      {233, 'e', Accent::Acute}, {234, 'e', Accent::Circumflex}, {235, 'e', Accent::Diaeresis},
      {236, 'i', Accent::Grave}, {237, 'i', Accent::Acute}, {238, 'i', Accent::Circumflex},
      {239, 'i', Accent::Diaeresis}, {241, 'n', Accent::Tilde}, {242, 'o', Accent::Grave},
      {243, 'o', Accent::Acute}, {244, 'o', Accent::Circumflex}, {245, 'o', Accent::Tilde},
      {246, 'o', Accent::Diaeresis}, {248, 'o', Accent::Slash}, {249, 'u', Accent::Grave},
      {250, 'u', Accent::Acute}, {251, 'u', Accent::Circumflex}, {252, 'u', Accent::Diaeresis},
      {253, 'y', Accent::Acute}, {255, 'y', Accent::Diaeresis}, {138, 'S', Accent::Caron},
      {154, 's', Accent::Caron}, {142, 'Z', Accent::Caron}, {158, 'z', Accent::Caron},
      {159, 'Y', Accent::Diaeresis},
  };
  for (const Letter& l : letters) {
    const Glyph base = l.base == 'i' ? Dotless(ascii('i')) : ascii(l.base);
    made[l.code] = Accented(base, std::isupper(static_cast<unsigned char>(l.base)) != 0, l.accent);
  }

  // Ligatures: the second letter's left side over the first one's right side.
  auto ligature = [&](char first, char second, int overlap) {
    const Glyph a = ascii(first);
    const Glyph b = ascii(second);
    const Box ia = InkBox(a), ib = InkBox(b);
    return Joined(Shifted(a, -(ia.right - overlap / 2), 0), Shifted(b, -(ib.left + overlap / 2) + overlap, 0));
  };
  made[230] = ligature('a', 'e', 2);  // æ
  made[156] = ligature('o', 'e', 2);  // œ
  made[198] = Drawn(-12, 12, {{{-9, 9}, {1, -12}, {9, -12}}, {{1, -12}, {1, 9}, {9, 9}}, {{1, -2}, {7, -2}},
                              {{-5, 2}, {1, 2}}});  // Æ
  made[140] = Drawn(-12, 13, {{{2, -12}, {-2, -12}, {-5, -11}, {-7, -9}, {-8, -6}, {-9, -2}, {-9, 1}, {-8, 4},
                               {-7, 6}, {-5, 8}, {-2, 9}, {2, 9}},
                              {{2, -12}, {2, 9}, {10, 9}}, {{2, -12}, {10, -12}}, {{2, -2}, {8, -2}}});  // Œ
  made[223] = Drawn(-10, 10, {{{-6, 9}, {-6, -6}, {-5, -9}, {-4, -11}, {-2, -12}, {1, -12}, {3, -11}, {4, -9},
                               {4, -7}, {3, -5}, {0, -4}, {3, -3}, {5, -1}, {6, 2}, {6, 4}, {5, 7}, {3, 9},
                               {0, 9}}});  // ß
  {
    // Þ: the P's bowl moved down to the middle of the stem.
    Glyph p = ascii('P');
    std::vector<Polyline> lines;
    const Box ink = InkBox(p);
    lines.push_back({{ink.left, HersheyCapTop}, {ink.left, HersheyBaseline}});
    for (Polyline l : p.lines) {
      const bool stem = l.size() == 2 && l[0].x == ink.left && l[1].x == ink.left;
      if (stem) continue;
      for (Pt& q : l) q.y += 4;
      lines.push_back(l);
    }
    made[222] = Drawn(p.left, p.right, lines);
    // þ: the p with its stem up to the capitals' height.
    Glyph t = ascii('p');
    const Box tb = InkBox(t);
    t.lines.push_back({{tb.left, HersheyCapTop}, {tb.left, -5}});
    made[254] = t;
  }
  {
    // ð: the o with a crossed stroke rising from its right side.
    Glyph o = ascii('o');
    const Box ob = InkBox(o);
    o.lines.push_back({{ob.left + 3, -13}, {ob.left + 7, -11}, {ob.right - 2, -8}, {ob.right, -3}, {ob.right, 1}});
    o.lines.push_back({{ob.left + 4, -8}, {ob.right, -12}});
    made[240] = o;
  }
  // µ: the u with its left stem down to the descenders.
  {
    Glyph u = ascii('u');
    const Box ub = InkBox(u);
    u.lines.push_back({{ub.left, -5}, {ub.left, 16}});
    made[181] = u;
  }

  // Signs.
  made[160] = ascii(' ');  // no-break space
  made[173] = ascii('-');  // soft hyphen
  made[176] = font[127];   // the Hershey set's degree ring at 127
  made[161] = Turned(ascii('!'), 2);
  made[191] = Turned(ascii('?'), 2);
  made[145] = Turned(ascii('\''), 0);  // ‘
  made[146] = ascii('\'');             // ’
  made[130] = ascii(',');              // ‚
  auto doubled = [&](const Glyph& g) { return Joined(Shifted(g, -2, 0), Shifted(g, 2, 0)); };
  made[147] = doubled(made[145]);  // “
  made[148] = doubled(made[146]);  // ”
  made[132] = doubled(made[130]);  // „
  made[133] = Drawn(-12, 12, {Dot(-8, 8), Dot(0, 8), Dot(8, 8)});  // …
  made[150] = Drawn(-11, 11, {{{-10, 0}, {10, 0}}});               // –
  made[151] = Drawn(-17, 17, {{{-16, 0}, {16, 0}}});               // —
  made[139] = Drawn(-6, 5, {{{2, -3}, {-3, 2}, {2, 7}}});          // ‹
  made[155] = Drawn(-5, 6, {{{-2, -3}, {3, 2}, {-2, 7}}});         // ›
  made[171] = Drawn(-8, 8, {{{0, -3}, {-5, 2}, {0, 7}}, {{5, -3}, {0, 2}, {5, 7}}});    // «
  made[187] = Drawn(-8, 8, {{{-5, -3}, {0, 2}, {-5, 7}}, {{0, -3}, {5, 2}, {0, 7}}});   // »
  made[149] = Drawn(-6, 6, {Ring(0, 4), Dot(0, 2), {{-1, 1}, {1, 3}}, {{1, 1}, {-1, 3}}});  // •
  made[183] = Drawn(-5, 5, {Dot(0, 1)});                                                  // ·
  made[215] = Drawn(-10, 10, {{{-6, -6}, {6, 6}}, {{6, -6}, {-6, 6}}});                  // ×
  made[247] = Drawn(-13, 13, {{{-9, 0}, {9, 0}}, Dot(0, -6), Dot(0, 6)});                // ÷
  made[177] = Drawn(-13, 13, {{{0, -9}, {0, 5}}, {{-9, -2}, {9, -2}}, {{-9, 9}, {9, 9}}});  // ±
  made[172] = Drawn(-13, 13, {{{-9, -2}, {9, -2}, {9, 3}}});                             // ¬
  made[166] = Drawn(-4, 4, {{{0, -12}, {0, -2}}, {{0, 2}, {0, 12}}});                   // ¦
  made[134] = Drawn(-8, 8, {{{0, -12}, {0, 12}}, {{-6, -5}, {6, -5}}});                 // †
  made[135] = Drawn(-8, 8, {{{0, -12}, {0, 12}}, {{-6, -5}, {6, -5}}, {{-6, 5}, {6, 5}}});  // ‡
  {
    Glyph c = ascii('c');
    const Box cb = InkBox(c);
    c.lines.push_back({{(cb.left + cb.right) / 2, cb.top - 3}, {(cb.left + cb.right) / 2, cb.bottom + 3}});
    made[162] = c;  // ¢
    Glyph y = ascii('Y');
    y.lines.push_back({{-5, 1}, {5, 1}});
    y.lines.push_back({{-5, 5}, {5, 5}});
    made[165] = y;  // ¥
    Glyph e = ascii('C');
    const Box eb = InkBox(e);
    e.lines.push_back({{eb.left - 3, -4}, {eb.left + 9, -4}});
    e.lines.push_back({{eb.left - 3, 0}, {eb.left + 9, 0}});
    e.left = std::min(e.left, eb.left - 4);
    made[128] = e;  // €
  }
  made[180] = Spacing(Accent::Acute);       // ´
  made[168] = Spacing(Accent::Diaeresis);   // ¨
  made[184] = Spacing(Accent::Cedilla);     // ¸
  made[136] = Spacing(Accent::Circumflex);  // ˆ
  made[152] = Spacing(Accent::Tilde);       // ˜
  made[175] = Drawn(-6, 6, {{{-4, SmallAccentRow - 1}, {4, SmallAccentRow - 1}}});  // ¯

  font.resize(256);
  for (int code = 128; code < 256; ++code) {
    auto it = made.find(code);
    Glyph& g = font[static_cast<std::size_t>(code)];
    if (it != made.end()) {
      g = it->second;
      g.present = true;
    } else {
      g = Glyph();
      g.present = false;
    }
  }
}

// ---- output

void Put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// The stroke pairs of a glyph: a move to each polyline's start, lines to its other points, and
// the terminating pair.
std::vector<std::uint8_t> StrokePairs(const Glyph& g) {
  std::vector<std::uint8_t> s;
  if (g.present)
    for (const Polyline& l : g.lines)
      for (std::size_t i = 0; i < l.size(); ++i) {
        s.push_back(Coord(l[i].x - g.left, true));
        s.push_back(Coord(HersheyBaseline - l[i].y, i > 0));  // 1,0 move to; 1,1 draw to
      }
  s.push_back(0);
  s.push_back(0);
  return s;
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

  std::vector<std::vector<std::uint8_t>> strokes;
  for (const Glyph& g : glyphs) strokes.push_back(StrokePairs(g));
  int offset = 0;
  for (const std::vector<std::uint8_t>& s : strokes) {
    Put16(out, offset);
    offset += static_cast<int>(s.size());
  }
  if (offset > 0x7FFF) Fail("stroke definitions too long");
  for (const Glyph& g : glyphs) {
    const int width = g.present ? g.right - g.left : 0;
    if (width < 0 || width > 127) Fail("glyph width out of range");
    out.push_back(static_cast<std::uint8_t>(width));
  }
  for (const std::vector<std::uint8_t>& s : strokes) out.insert(out.end(), s.begin(), s.end());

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

  std::vector<Glyph> parsed = ParseJhf(text);
  if (parsed.empty()) Fail("no glyphs");
  if (first + static_cast<int>(parsed.size()) > 128) parsed.resize(static_cast<std::size_t>(128 - first));

  // Indexed by character code from here on; the codes below the first one are left out again.
  std::vector<Glyph> font(static_cast<std::size_t>(first));
  font.insert(font.end(), parsed.begin(), parsed.end());
  if (first <= 32 && font.size() == 128) AddUpperHalf(font);
  const std::vector<Glyph> glyphs(font.begin() + first, font.end());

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
