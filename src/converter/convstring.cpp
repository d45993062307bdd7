/*
 * Formats numbers as short texts, cuts substrings, reads and writes text files and converts
 * between Windows-1252, the script engine's text and strict UTF-8. One decoder serves both UTF-8
 * paths: the validity check refuses surrogates, while the script conversion lets them through and
 * joins them into pairs. File text is judged once as a whole, whereas script text is repaired
 * sequence by sequence. The functions share no state, so buffers and streams belong to the caller,
 * and a stream's position carries from one line read to the next.
 */
#include "converter/convstring.h"

#include "foundation/atomicfile.h"
#include "foundation/codepage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

AnsiString ConvNumberText(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  return AnsiString(buf, static_cast<std::size_t>(r.ptr - buf));
}

// Scales the value to a six-digit whole number with integers, so rounding sees the exact binary
// value. For 1234567, m = 9876536, e = -3 and x starts at 6; 9876536 / 80 gives q = 123456 with
// rest 56, more than half of 80, so q becomes 123457 and the text 1.23457e+06. The returned view
// points into buf, has no closing zero byte and is good only while buf is.
std::string_view ConvFloatText(float f, char (&buf)[32]) {
  const double a = std::fabs(static_cast<double>(f));
  // The negated form also sends NaN here, since it fails the comparisons; zero, infinities and
  // magnitudes outside the range of the integer path come here as well.
  if (!(a >= 1e-5 && a < 1e15)) {
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(f), std::chars_format::general, 6);
    return std::string_view(buf, static_cast<std::size_t>(r.ptr - buf));
  }
  // a = m 2^e exactly, m below 2^24. Six digits q = a 10^(5 - x), x the decimal exponent,
  // rounded half to even on the exact quotient.
  static constexpr std::uint64_t kPow10[] = {1,          10,          100,         1000,
                                             10000,      100000,      1000000,     10000000,
                                             100000000,  1000000000,  10000000000, 100000000000};
  std::uint32_t bits = 0;  // a normal number in this range: a hidden leading bit
  std::memcpy(&bits, &f, sizeof bits);
  const std::uint64_t m = (bits & 0x7fffffu) | 0x800000u;
  const int e = static_cast<int>((bits >> 23) & 0xffu) - 150;
  int x = ((e + 23) * 78913) >> 18;  // floor((e + 23) log10 2), a below 2^(e + 24): x or one below it
  std::uint64_t q = 0;
  bool half = false, above = false;  // the rest against half a unit of the last digit
  for (;;) {
    const int k = 5 - x;  // from -9 to 11 in this range (x starts at most one low)
    if (k >= 0) {
      const std::uint64_t num = m * kPow10[k];  // below 2^61
      if (e >= 0) {
        q = num << e;  // a whole number below 10^6
        half = above = false;
      } else {
        const std::uint64_t rest = num & ((std::uint64_t{1} << -e) - 1), unit = std::uint64_t{1} << -e;
        q = num >> -e;
        half = 2 * rest == unit;
        above = 2 * rest > unit;
      }
    } else {
      using Wide = unsigned __int128;
      Wide num = m, den = kPow10[-k];
      if (e >= 0)
        num <<= e;
      else
        den <<= -e;
      const Wide rest = num % den;
      q = static_cast<std::uint64_t>(num / den);
      half = 2 * rest == den;
      above = 2 * rest > den;
    }
    // Without exactly six digits in q, x was off: 10 starts at x = 0 with q = 1000000, so x
    // becomes 1 and the next round gives 100000.
    if (q < 100000)
      --x;
    else if (q >= 1000000)
      ++x;
    else
      break;
  }
  // A tie goes to the even digit: 1000005 is 100000 and a half and gives 1e+06, 1000015 is 100001
  // and a half and gives 1.00002e+06.
  if (above || (half && (q & 1))) ++q;
  // Rounding can carry into a seventh digit: 999999.5 rounds to 1000000, kept as 100000 with x =
  // 6, hence 1e+06.
  if (q == 1000000) {
    q = 100000;
    ++x;
  }
  char digits[6];
  for (int i = 5; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + static_cast<int>(q % 10));
    q /= 10;
  }
  int last = 5;  // the last digit kept: trailing zeros go
  while (last > 0 && digits[last] == '0') --last;
  char* at = buf;
  if (f < 0) *at++ = '-';
  if (x < -4 || x >= 6) {
    *at++ = digits[0];
    if (last > 0) {
      *at++ = '.';
      for (int i = 1; i <= last; ++i) *at++ = digits[i];
    }
    *at++ = 'e';
    *at++ = x < 0 ? '-' : '+';
    const int ax = x < 0 ? -x : x;
    *at++ = static_cast<char>('0' + ax / 10);
    *at++ = static_cast<char>('0' + ax % 10);
  } else if (x >= 0) {
    // Runs up to x even beyond the last kept digit, so 1200 gets back the zeros trimmed above.
    for (int i = 0; i <= x; ++i) *at++ = digits[i];
    if (last > x) {
      *at++ = '.';
      for (int i = x + 1; i <= last; ++i) *at++ = digits[i];
    }
  } else {
    *at++ = '0';
    *at++ = '.';
    // One zero for each place between the point and the first digit: 0.00123 has x = -3 and gets
    // two.
    for (int i = -1; i > x; --i) *at++ = '0';
    for (int i = 0; i <= last; ++i) *at++ = digits[i];
  }
  return std::string_view(buf, static_cast<std::size_t>(at - buf));
}

AnsiString ConvNumberText(int v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return AnsiString(buf, static_cast<std::size_t>(r.ptr - buf));
}

AnsiString ConvSubString(const AnsiString& text, int index, int count) {
  // Computed in long long, so extreme int arguments cannot overflow. For "abcdef", index 4 and
  // count -2 give start 3 and end 1, swapped to the range 1 to 3, which is "bc". Index Length() +
  // 1 with count 0 is still allowed and gives an empty text.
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
  // A last line without a line feed still succeeds; the call after it fails and closes the stream.
  // An empty line returns true with an empty text, so callers must test the result, not the text.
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
  // Checked before the continuation bytes are read, so a sequence cut off at the end of the text
  // counts as malformed.
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b(i + k) & 0x3F);
  }
  // min refuses overlong forms: the bytes C0 80 decode to 0, which is below 0x80.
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
      // From 0xA0 on, a Windows-1252 byte equals its Unicode number.
      AppendUtf8(out, b);
    }
  }
  return out;
}

std::string ScriptTextToUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t c;
    std::size_t n = DecodeUtf8(text, i, c, true);
    if (n == 0) {
      std::size_t next = i;
      AppendUtf8(out, NextTextCharacter(text, next));
      i = next;
      continue;
    }
    i += n;
    if (c >= 0xD800 && c <= 0xDFFF) {
      char32_t low = 0;
      // Only a high half looks ahead. If no low half follows, i stays put and the next sequence is
      // decoded on its own.
      const std::size_t m = c <= 0xDBFF && i < text.size() ? DecodeUtf8(text, i, low, true) : 0;
      if (m && low >= 0xDC00 && low <= 0xDFFF) {
        // For example, D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += m;
      } else {
        c = 0xFFFD;
      }
    }
    AppendUtf8(out, c);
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
  // The choice covers the whole text: a single malformed byte makes even the well-formed sequences
  // around it be read as separate Windows-1252 characters.
  return IsValidUtf8(text) ? std::string(text) : Cp1252ToUtf8(text);
}
