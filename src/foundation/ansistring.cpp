#include "foundation/ansistring.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

std::string VFormat(const char* fmt, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  char buf[256];
  int n = std::vsnprintf(buf, sizeof buf, fmt, copy);
  va_end(copy);
  if (n < 0) return std::string();
  if (static_cast<std::size_t>(n) < sizeof buf) return std::string(buf, static_cast<std::size_t>(n));
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), fmt, ap);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

AnsiString::AnsiString(int v) : s_(std::to_string(v)) {}
AnsiString::AnsiString(long v) : s_(std::to_string(v)) {}
AnsiString::AnsiString(long long v) : s_(std::to_string(v)) {}
AnsiString::AnsiString(unsigned v) : s_(std::to_string(v)) {}
AnsiString::AnsiString(unsigned long v) : s_(std::to_string(v)) {}
AnsiString::AnsiString(double v) : s_(FloatToStrGeneral(v)) {}

AnsiString AnsiString::SubString(int index, int count) const {
  if (index < 1) index = 1;
  int len = Length();
  if (index > len || count <= 0) return AnsiString();
  int n = std::min(count, len - index + 1);
  return AnsiString(s_.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(n)));
}

int AnsiString::Pos(const AnsiString& sub) const {
  if (sub.s_.empty()) return 0;
  auto p = s_.find(sub.s_);
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

int AnsiString::LastDelimiter(const AnsiString& delimiters) const {
  auto p = s_.find_last_of(delimiters.s_);
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

AnsiString& AnsiString::Delete(int index, int count) {
  int len = Length();
  if (index < 1 || index > len || count <= 0) return *this;
  s_.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
  return *this;
}

AnsiString& AnsiString::Insert(const AnsiString& what, int index) {
  if (index < 1) index = 1;
  if (index > Length() + 1) index = Length() + 1;
  s_.insert(static_cast<std::size_t>(index - 1), what.s_);
  return *this;
}

AnsiString& AnsiString::SetLength(int n) {
  s_.resize(static_cast<std::size_t>(std::max(0, n)));
  return *this;
}

AnsiString AnsiString::UpperCase() const {
  std::string r = s_;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return AnsiString(std::move(r));
}

AnsiString AnsiString::LowerCase() const {
  std::string r = s_;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return AnsiString(std::move(r));
}

AnsiString AnsiString::Trim() const { return TrimLeft().TrimRight(); }

AnsiString AnsiString::TrimLeft() const {
  std::size_t i = 0;
  while (i < s_.size() && IsBlank(s_[i])) ++i;
  return AnsiString(s_.substr(i));
}

AnsiString AnsiString::TrimRight() const {
  std::size_t n = s_.size();
  while (n > 0 && IsBlank(s_[n - 1])) --n;
  return AnsiString(s_.substr(0, n));
}

double AnsiString::ToDouble() const { return StrToFloat(*this); }
int AnsiString::ToInt() const { return StrToInt(*this); }
int AnsiString::ToIntDef(int def) const { return StrToIntDef(*this, def); }

AnsiString& AnsiString::sprintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  s_ = VFormat(fmt, ap);
  va_end(ap);
  return *this;
}

AnsiString& AnsiString::cat_sprintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  s_ += VFormat(fmt, ap);
  va_end(ap);
  return *this;
}

AnsiString AnsiString::Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  AnsiString r(VFormat(fmt, ap));
  va_end(ap);
  return r;
}

AnsiString AnsiString::StringOfChar(char c, int count) {
  return AnsiString(std::string(static_cast<std::size_t>(std::max(0, count)), c));
}

int AnsiString::AnsiCompareIC(const AnsiString& o) const {
  return LowerCase().AnsiCompare(o.LowerCase());
}

namespace {

// The digits of a scientific text ([-]d[.ddd]e[+-]XX) into mant, trailing zeros dropped, and
// the decimal exponent of the first; returns how many digits there are.
int ReadScientific(const char* p, const char* end, char* mant, int& exp) {
  if (*p == '-') ++p;
  // The exponent is a sign and two or three digits, so the 'e' stands 4 or 5 from the end.
  const char* e = end[-4] == 'e' ? end - 4 : end - 5;
  int m = 1;
  mant[0] = *p;
  if (e - p > 2) {  // a point and further digits
    std::memcpy(mant + 1, p + 2, static_cast<std::size_t>(e - p - 2));
    m += static_cast<int>(e - p - 2);
  }
  exp = 0;
  for (const char* d = e + 2; d < end; ++d) exp = exp * 10 + (*d - '0');
  if (e[1] == '-') exp = -exp;
  while (m > 1 && mant[m - 1] == '0') --m;
  return m;
}

// The digits of a (positive, normal) correctly rounded to `digits` (1 to 15) by integer
// arithmetic on its bits: round(a * 10^k) with a = M * 2^-s exactly is (M * 10^k) >> s rounded
// by the bits shifted out. Returns 0 where it does not apply (a beyond about 2^52 or so small
// that 10^k leaves 64 bits, or a value exactly halfway between two results) and the text way
// decides.
int RoundedDigits(double a, int digits, char* mant, int& exp) {
  static constexpr std::uint64_t kPow10[20] = {
      1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull,
      1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull,
      100000000000000ull, 1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
      1000000000000000000ull, 10000000000000000000ull};
  std::uint64_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);  // a is positive
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = 1075 - biased;  // a = m * 2^-shift
  if (shift < 1 || shift > 120) return 0;
  // log10 of a lies in [b, b + 1) * log10(2) for a in [2^b, 2^(b+1)): the guess is off by one
  // at most.
  int e = ((biased - 1023) * 78913) >> 18;
  const std::uint64_t low = kPow10[digits - 1], high = kPow10[digits];
  for (int tries = 0; tries < 3; ++tries) {
    const int k = digits - 1 - e;
    if (k < 0 || k > 19) return 0;
    const unsigned __int128 p = static_cast<unsigned __int128>(m) * kPow10[k];
    std::uint64_t q = static_cast<std::uint64_t>(p >> shift);
    const unsigned __int128 rest = p - (static_cast<unsigned __int128>(q) << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (rest == half) return 0;
    if (rest > half) ++q;
    if (q < low) {
      --e;
    } else if (q >= high) {
      ++e;
    } else {
      // Sixteen digits with leading zeros, two at a time from independent parts of q.
      static constexpr char kPairs[] =
          "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
          "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
          "8081828384858687888990919293949596979899";
      char all[32] = {};
      const std::uint32_t parts[2] = {static_cast<std::uint32_t>(q / 100000000),
                                      static_cast<std::uint32_t>(q % 100000000)};
      for (int h = 0; h < 2; ++h) {
        const std::uint32_t upper = parts[h] / 10000, lower = parts[h] % 10000;
        const std::uint32_t pair[4] = {upper / 100, upper % 100, lower / 100, lower % 100};
        for (int j = 0; j < 4; ++j) std::memcpy(all + 8 * h + 2 * j, kPairs + 2 * pair[j], 2);
      }
      // A fixed-size copy (mant has room for 24); only the first `digits` count.
      std::memcpy(mant, all + 16 - digits, 16);
      int n = digits;
      while (n > 1 && q % 10 == 0) --n, q /= 10;
      exp = e;
      return n;
    }
  }
  return 0;
}

// The significant digits of a (positive, finite) rounded to `digits`, as ReadScientific gives
// them.
int SignificantDigits(double a, int digits, char* mant, int& exp) {
  if (digits <= 15 && a >= std::numeric_limits<double>::min())
    if (const int n = RoundedDigits(a, digits, mant, exp)) return n;
  char sci[64];
  if (digits <= 15 && a >= std::numeric_limits<double>::min()) {
    // The shortest text that reads back as a: with no more digits than asked for it is a
    // rounded (15 digits of a normal number lie more than an ulp apart). With more it is
    // rounded here, unless its last digit is the 5 of a midpoint one digit past the cut: a
    // shorter text would have been chosen had a midpoint lain between it and a, so only that
    // case needs a exactly.
    const char* end = std::to_chars(sci, sci + sizeof sci, a, std::chars_format::scientific).ptr;
    int m = ReadScientific(sci, end, mant, exp);
    if (m <= digits) return m;
    if (m > digits + 1 || mant[digits] != '5') {
      const bool up = mant[digits] >= '5';
      m = digits;
      if (up) {
        int i = m - 1;
        while (i >= 0 && mant[i] == '9') mant[i--] = '0';
        if (i >= 0) {
          ++mant[i];
        } else {
          mant[0] = '1';
          ++exp;
        }
      }
      while (m > 1 && mant[m - 1] == '0') --m;
      return m;
    }
  }
  const char* end = std::to_chars(sci, sci + sizeof sci, a, std::chars_format::scientific, digits - 1).ptr;
  return ReadScientific(sci, end, mant, exp);
}

}  // namespace

std::string_view FormatGeneral(double v, NumberBuffer& out, int digits) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (v == 0) return "0";
  if (digits < 1) digits = 1;
  if (digits > 17) digits = 17;
  const bool neg = v < 0;
  char mant[24];
  int exp = 0;
  const int m = SignificantDigits(std::fabs(v), digits, mant, exp);
  int o = 0;
  if (neg) out[o++] = '-';
  if (exp < -5 || exp >= digits) {
    out[o++] = mant[0];
    if (m > 1) {
      out[o++] = '.';
      for (int i = 1; i < m; ++i) out[o++] = mant[i];
    }
    out[o++] = 'E';
    if (exp < 0) out[o++] = '-';
    o = static_cast<int>(std::to_chars(out + o, out + sizeof out, exp < 0 ? -exp : exp).ptr - out);
  } else if (exp < 0) {
    out[o++] = '0';
    out[o++] = '.';
    for (int i = 0; i < -exp - 1; ++i) out[o++] = '0';
    for (int i = 0; i < m; ++i) out[o++] = mant[i];
  } else {
    const int intDigits = exp + 1;
    if (m <= intDigits) {
      for (int i = 0; i < m; ++i) out[o++] = mant[i];
      for (int i = m; i < intDigits; ++i) out[o++] = '0';
    } else {
      for (int i = 0; i < intDigits; ++i) out[o++] = mant[i];
      out[o++] = '.';
      for (int i = intDigits; i < m; ++i) out[o++] = mant[i];
    }
  }
  return std::string_view(out, static_cast<std::size_t>(o));
}

std::string FloatToStrGeneral(double v, int digits) {
  NumberBuffer out;
  return std::string(FormatGeneral(v, out, digits));
}

bool TryStrToFloat(std::string_view text, double& out) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  if (b == e) return false;
  if (text[b] == '+') {
    ++b;
    if (b == e || text[b] == '-' || text[b] == '+') return false;
  }
  double v = 0;
  auto res = std::from_chars(text.data() + b, text.data() + e, v, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Underflow reads as 0; overflow is not a number.
    std::string tmp(text.substr(b, e - b));
    v = std::strtod(tmp.c_str(), nullptr);
    if (std::isinf(v)) return false;
    out = v;
    return res.ptr == text.data() + e;
  }
  if (res.ec != std::errc() || res.ptr != text.data() + e) return false;
  if (!std::isfinite(v)) return false;  // "nan", "inf" are no numbers here
  out = v;
  return true;
}

std::string NotAFloatText(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 40);
  message += '\'';
  message += text;
  message += "' is not a valid floating point value";
  return message;
}

double StrToFloat(const AnsiString& s) {
  double v;
  if (!TryStrToFloat(s.str(), v)) throw EConvertError(NotAFloatText(s.str()));
  return v;
}

double StrToFloatDef(const AnsiString& s, double def) {
  double v;
  return TryStrToFloat(s.str(), v) ? v : def;
}

namespace {
bool TryStrToInt(std::string_view text, int& out) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  if (b < e && text[b] == '+') ++b;
  if (b == e) return false;
  int base = 10;
  bool neg = false;
  if (text[b] == '-') {
    neg = true;
    ++b;
  }
  if (b < e && text[b] == '$') {
    base = 16;
    ++b;
  } else if (e - b > 2 && text[b] == '0' && (text[b + 1] == 'x' || text[b + 1] == 'X')) {
    base = 16;
    b += 2;
  }
  if (b == e) return false;
  long long v = 0;
  auto res = std::from_chars(text.data() + b, text.data() + e, v, base);
  if (res.ec != std::errc() || res.ptr != text.data() + e) return false;
  if (neg) v = -v;
  if (v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}
}  // namespace

int StrToInt(const AnsiString& s) {
  int v;
  if (!TryStrToInt(s.str(), v)) throw EConvertError("'" + s.str() + "' is not a valid integer value");
  return v;
}

int StrToIntDef(const AnsiString& s, int def) {
  int v;
  return TryStrToInt(s.str(), v) ? v : def;
}
