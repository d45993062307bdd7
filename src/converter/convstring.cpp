#include "converter/convstring.h"

#include "foundation/atomicfile.h"
#include "foundation/codepage.h"

#include <algorithm>
#include <array>
#include <charconv>

AnsiString ConvNumberText(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  return AnsiString(buf, static_cast<std::size_t>(r.ptr - buf));
}

AnsiString ConvNumberText(int v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return AnsiString(buf, static_cast<std::size_t>(r.ptr - buf));
}

AnsiString ConvSubString(const AnsiString& text, int index, int count) {
  long long start = static_cast<long long>(index) - 1;
  long long end = start + count;
  if (start > end) std::swap(start, end);
  if (start < 0 || end > text.Length())
    throw ConvIndexError("Index Out Of Bounds Exception w/ substring" + text.str());
  return AnsiString(text.str().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

bool readTextFile(const std::string& path, AnsiString& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  text = AnsiString(std::move(data));
  return true;
}

bool writeTextFile(const std::string& path, const AnsiString& text, std::string* error) {
  if (path.empty()) {
    if (error) *error = "cannot write a file without a name";
    return false;
  }
  std::size_t end = text.str().find('\0');
  if (end == std::string::npos) return WriteFileAtomically(AnsiString(path), text, false, error);
  return WriteFileAtomically(AnsiString(path), AnsiString(text.str().substr(0, end)), false, error);
}

bool readLine(std::ifstream& in, AnsiString& line) {
  line = AnsiString();
  if (!in.is_open()) return false;
  std::string s;
  if (!std::getline(in, s)) {
    in.close();
    return false;
  }
  if (!s.empty() && s.back() == '\r') s.pop_back();
  line = AnsiString(std::move(s));
  return true;
}

namespace {


// Decodes one sequence at text[i]; returns its length, 0 when malformed. Surrogates are
// decoded too (the engine keeps characters beyond the first plane as surrogate pairs).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& c, bool allowSurrogates) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = b(i);
  std::size_t n;
  char32_t min;
  if (b0 < 0x80) {
    c = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    n = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b(i + k) & 0x3F);
  }
  if (c < min || c > 0x10FFFF) return 0;
  if (!allowSurrogates && c >= 0xD800 && c <= 0xDFFF) return 0;
  return n;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else if (b < 0xA0) {
      char32_t c = Cp1252HighCharacter(b);
      AppendUtf8(out, c ? c : 0xFFFD);
    } else {
      AppendUtf8(out, b);
    }
  }
  return out;
}

namespace {
std::size_t g_lostCharacters = 0;
}  // namespace

std::size_t Cp1252LostCharacters() { return g_lostCharacters; }
void ResetCp1252LostCharacters() { g_lostCharacters = 0; }

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t c;
    std::size_t n = DecodeUtf8(text, i, c, true);
    if (n == 0) {
      out += '?';
      ++g_lostCharacters;
      ++i;
      continue;
    }
    i += n;
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size()) {
      // A surrogate pair stands for one character, which has no Windows-1252 form.
      char32_t low;
      std::size_t m = DecodeUtf8(text, i, low, true);
      if (m && low >= 0xDC00 && low <= 0xDFFF) i += m;
      out += '?';
      ++g_lostCharacters;
      continue;
    }
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    unsigned char high = Cp1252HighByte(c);
    out += high ? static_cast<char>(high) : '?';
    if (!high) ++g_lostCharacters;
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t c;
    std::size_t n = DecodeUtf8(text, i, c, false);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string TextToUtf8(std::string_view text) {
  return IsValidUtf8(text) ? std::string(text) : Cp1252ToUtf8(text);
}
