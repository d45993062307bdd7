/*
 * Decodes text that may mix UTF-8 with single Windows-1252 bytes, and converts characters back to
 * either form. NextTextCharacter does the decoding and moves the caller's index. ValidUtf8 loops
 * over it and encodes the stray bytes with AppendUtf8. A table of the 32 characters for 0x80..0x9F
 * serves both directions, with 0 marking a gap.
 */
#include "foundation/codepage.h"

namespace {

// Characters of 0x80..0x9F; 0 where the code page has none.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

char32_t Cp1252HighCharacter(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : 0;
}

unsigned char Cp1252HighByte(char32_t c) {
  // Must come before the search: the table's gaps hold 0, so character 0 would otherwise match the
  // first gap and give 0x81.
  if (c <= 0xFF) return 0;
  for (int k = 0; k < 32; ++k)
    if (kHigh[k] == c) return static_cast<unsigned char>(0x80 + k);
  return 0;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t NextTextCharacter(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // The lead byte gives the length. C0 and C1 could only begin overlong forms, and F5 upwards
  // would pass U+10FFFF, so they get 0 and are taken as single bytes.
  const std::size_t n = c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
  if (n > 0 && i + n <= text.size()) {
    char32_t cp = c & (0x7F >> n);
    bool valid = true;
    for (std::size_t k = 1; k < n && valid; ++k) {
      valid = (byte(i + k) & 0xC0) == 0x80;
      cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Smallest value that needs n bytes; anything below is an overlong form, such as E0 80 80 for
    // 0.
    const char32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (valid && cp >= least && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
      i += n;
      return cp;
    }
  }
  ++i;
  const char32_t high = Cp1252HighCharacter(c);
  return high ? high : c;
}

std::string ValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  std::string out(text.substr(0, i));
  while (i < text.size()) {
    const std::size_t from = i;
    const char32_t c = NextTextCharacter(text, i);
    // A single byte that gave 0x80 or more was no valid sequence, so only that case is encoded
    // anew: byte 0x80 becomes E2 82 AC.
    if (i - from > 1 || c < 0x80)
      out.append(text.substr(from, i - from));
    else
      AppendUtf8(out, c);
  }
  return out;
}

unsigned char Cp1252ByteOf(char32_t c) {
  // U+0080..U+009F fall through and give '?', since their byte values mean other characters.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  const unsigned char b = Cp1252HighByte(c);
  return b ? b : static_cast<unsigned char>('?');
}
