// AnsiString: the 8-bit text string of the editor's code, with 1-based positions.
// Texts are bytes; nothing here depends on the C locale.
#pragma once

#include <compare>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

// Raised when a text is not a valid number.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AnsiString {
 public:
  AnsiString() = default;
  AnsiString(const char* s) : s_(s ? s : "") {}
  AnsiString(const char* s, std::size_t n) : s_(s, n) {}
  AnsiString(const std::string& s) : s_(s) {}
  AnsiString(std::string&& s) : s_(std::move(s)) {}
  AnsiString(std::string_view s) : s_(s) {}
  explicit AnsiString(char c) : s_(1, c) {}
  AnsiString(int v);
  AnsiString(long v);
  AnsiString(long long v);
  AnsiString(unsigned v);
  AnsiString(unsigned long v);
  AnsiString(double v);  // general format, 15 significant digits

  const char* c_str() const { return s_.c_str(); }
  const std::string& str() const { return s_; }
  std::string& str() { return s_; }
  operator std::string_view() const { return s_; }
  int Length() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }

  // 1-based character access (no bounds check beyond the debug assertion of std::string).
  char& operator[](int i) { return s_[static_cast<std::size_t>(i - 1)]; }
  char operator[](int i) const { return s_[static_cast<std::size_t>(i - 1)]; }

  // Characters from 1-based position index, count of them; clamped to the text.
  AnsiString SubString(int index, int count) const;
  // 1-based position of the first occurrence of sub, 0 when absent.
  int Pos(const AnsiString& sub) const;
  // 1-based position of the last character that is one of delimiters, 0 when none.
  int LastDelimiter(const AnsiString& delimiters) const;
  AnsiString& Delete(int index, int count);
  AnsiString& Insert(const AnsiString& what, int index);
  AnsiString& SetLength(int n);

  AnsiString UpperCase() const;  // ASCII letters only
  AnsiString LowerCase() const;
  AnsiString Trim() const;       // blanks and control characters (<= ' ')
  AnsiString TrimLeft() const;
  AnsiString TrimRight() const;

  double ToDouble() const;       // throws EConvertError
  int ToInt() const;             // throws EConvertError
  int ToIntDef(int def) const;

  // printf-style formatting ("C" locale).
  AnsiString& sprintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  AnsiString& cat_sprintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  static AnsiString Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
  static AnsiString StringOfChar(char c, int count);

  int AnsiCompare(const AnsiString& o) const { return s_.compare(o.s_) < 0 ? -1 : s_ == o.s_ ? 0 : 1; }
  int AnsiCompareIC(const AnsiString& o) const;

  AnsiString& operator+=(const AnsiString& o) { s_ += o.s_; return *this; }
  AnsiString& operator+=(const char* o) { s_ += o ? o : ""; return *this; }
  AnsiString& operator+=(char c) { s_ += c; return *this; }

  friend AnsiString operator+(const AnsiString& a, const AnsiString& b) { return AnsiString(a.s_ + b.s_); }
  friend AnsiString operator+(const AnsiString& a, const char* b) { return AnsiString(a.s_ + (b ? b : "")); }
  friend AnsiString operator+(const char* a, const AnsiString& b) { return AnsiString((a ? a : "") + b.s_); }
  friend AnsiString operator+(const AnsiString& a, char c) { return AnsiString(a.s_ + c); }
  friend bool operator==(const AnsiString& a, const AnsiString& b) { return a.s_ == b.s_; }
  friend bool operator==(const AnsiString& a, const char* b) { return a.s_ == (b ? b : ""); }
  friend std::strong_ordering operator<=>(const AnsiString& a, const AnsiString& b) { return a.s_ <=> b.s_; }

 private:
  std::string s_;
};

// Number texts in the platform's general format: shortest form with at most `digits`
// significant digits, "." as separator, fixed notation for magnitudes from 0.00001 with at
// most `digits` integer digits, otherwise mantissa, "E", exponent (1E-6, 1.5E20).
std::string FloatToStrGeneral(double v, int digits = 15);
// The same text written into a buffer, without allocating.
using NumberBuffer = char[64];
std::string_view FormatGeneral(double v, NumberBuffer& out, int digits = 15);
// Text to number, "." as separator, surrounding blanks allowed; false when not a number.
bool TryStrToFloat(std::string_view text, double& out);

inline AnsiString FloatToStr(double v) { return AnsiString(FloatToStrGeneral(v)); }
inline AnsiString IntToStr(long long v) { return AnsiString(v); }
double StrToFloat(const AnsiString& s);  // throws EConvertError
// The conversion error's text of a text that is no number: "'abc' is not a valid floating point value".
std::string NotAFloatText(std::string_view text);
int StrToInt(const AnsiString& s);       // throws EConvertError
int StrToIntDef(const AnsiString& s, int def);
double StrToFloatDef(const AnsiString& s, double def);

template <>
struct std::hash<AnsiString> {
  std::size_t operator()(const AnsiString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
