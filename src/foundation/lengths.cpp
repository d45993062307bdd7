/*
 * Converts lengths in inches to feet, inches and fractions and back, and writes decimal numbers as
 * text. SplitFeetInches breaks a length into the parts that FormatFeetInches joins into text.
 * ParseFeetInches reads such text again, and TextToNumber falls back on it when the text is not a
 * plain number. The rounding functions work on their own, and nothing here keeps state between
 * calls.
 */
#include "foundation/lengths.h"

#include <charconv>
#include <climits>
#include <cmath>

void SplitFeetInches(double length, int& feet, int& inches, int& numerator, int& denominator,
                     int denom) {
  // The negated comparison also catches NaN, and the INT_MAX bound keeps the cast of feet within
  // int.
  if (!(length >= 0) || !std::isfinite(length) || length / 12 >= INT_MAX) return;
  if (denom < 1) denom = 1;  // whole inches; keeps the carry below from dividing by zero
  feet = static_cast<int>(std::trunc(length * 0.083333333333333333));
  double rest = length - 12.0 * feet;
  inches = static_cast<int>(std::trunc(rest));
  // Rounding can bring the numerator up to the denominator: 11.99 in sixteenths gives 16/16,
  // reduced to 1/1, and the carry below makes it 1 foot 0 inches.
  numerator = static_cast<int>(std::trunc(denom * (rest - inches) + 0.5));
  denominator = denom;
  while (numerator % 2 == 0 && denominator > 1) {
    numerator /= 2;
    denominator /= 2;
  }
  if (numerator >= denominator) {
    inches += numerator / denominator;
    numerator %= denominator;
    feet += inches / 12;
    inches %= 12;
  }
}

AnsiString FormatFeetInches(int feet, int inches, int numerator, int denominator, bool negative) {
  AnsiString s;
  if (negative) s += "-";
  // Zero feet are written only when the whole length is zero, giving 0' rather than an empty text.
  if (feet != 0 || (inches == 0 && numerator == 0)) s.cat_sprintf("%d'", feet);
  if (inches != 0) s.cat_sprintf("%d", inches);
  if (numerator != 0 && (feet != 0 || inches != 0)) s += "-";
  if (numerator != 0) s.cat_sprintf("%d/%d", numerator, denominator);
  if (inches != 0 || numerator != 0) s += "\"";
  return s;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number starts at a digit, or at a point followed by a digit (.5).
bool StartsNumber(const std::string& t, std::size_t i) {
  return i < t.size() && (IsDigit(t[i]) || (t[i] == '.' && i + 1 < t.size() && IsDigit(t[i + 1])));
}

// Reads digits with an optional decimal point at i and moves i past the run of digits and points.
double ReadNumber(const std::string& t, std::size_t& i) {
  std::size_t b = i;
  while (i < t.size() && (IsDigit(t[i]) || t[i] == '.')) ++i;
  double v = 0;
  // Conversion stops at a second point, so 1.2.3 reads as 1.2 although i has passed the whole run.
  auto res = std::from_chars(t.data() + b, t.data() + i, v, std::chars_format::fixed);
  if (res.ec != std::errc()) return 0;
  return v;
}

void SkipSeparators(const std::string& t, std::size_t& i) {
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '-')) ++i;
}

}  // namespace

double ParseFeetInches(const AnsiString& text) {
  const std::string& t = text.str();
  std::size_t i = 0;
  bool negative = false;
  while (i < t.size() && !StartsNumber(t, i)) {
    if (t[i] == '-') negative = true;
    ++i;
  }
  double result = 0;
  // Parts: feet ending in an apostrophe, whole inches, a fraction; each adds to the inches.
  while (i < t.size()) {
    // Here i stands at the start of a number on each pass. In 5'3-1/2" the passes add 60, 3 and
    // 1/2, giving 63.5.
    double n = ReadNumber(t, i);
    if (i >= t.size()) {
      result += n;
      break;
    }
    char c = t[i];
    if (c == '\'') {
      result += 12 * n;
      ++i;
      SkipSeparators(t, i);
      if (!StartsNumber(t, i)) break;
      continue;
    }
    if (c == '/') {
      ++i;
      double d = StartsNumber(t, i) ? ReadNumber(t, i) : 0;
      // A missing or zero divisor adds nothing, so 3 1/0 gives 3.
      if (d != 0) result += n / d;
      break;
    }
    result += n;
    if (c == ' ' || c == '\t' || c == '-') {
      SkipSeparators(t, i);
      if (StartsNumber(t, i)) continue;
    }
    break;
  }
  return negative ? -result : result;
}

double TextToNumber(const AnsiString& text) {
  double v;
  if (TryStrToFloat(text.str(), v)) return v;
  return ParseFeetInches(text);
}

double RoundToPrecision(double x) {
  const double scale = 1e9;
  return std::floor(x * scale + 0.5) / scale;
}

AnsiString FormatThreeDecimals(double x) {
  double thousandths = x >= 0 ? std::trunc((x + 0.0005) * 1000) : std::trunc((x - 0.0005) * 1000);
  return AnsiString(FloatToStrGeneral(thousandths * 0.001));
}

AnsiString FormatDecimals(double x, int decimals) {
  if (!std::isfinite(x)) return AnsiString("0");
  const double scale = std::pow(10.0, decimals), half = 0.5 / scale;
  const double rounded = std::trunc((x >= 0 ? x + half : x - half) * scale) / scale;
  // Scaling can overflow for a huge x, which is then shown unrounded.
  if (!std::isfinite(rounded)) return AnsiString(FloatToStrGeneral(x));
  char buffer[400];
  const std::to_chars_result end =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals);
  std::string text(buffer, end.ptr);
  // Zeros are trimmed only after a decimal point: 2.50 becomes 2.5, but 100 stays 100.
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  // At 2 decimals -0.001 truncates to negative zero, which would show a minus sign.
  if (text == "-0") text = "0";
  return AnsiString(text);
}
