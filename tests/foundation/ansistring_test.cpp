/*
 * Checks the conversions between numbers and text and the one-based string operations of
 * AnsiString. Number formatting is tested twice: against a short table of expected texts, then
 * against an independent reference built from the C library's digits, over fixed edge values and
 * tens of thousands of generated ones. The remaining tests pin string positions, trimming and
 * which texts are refused as numbers.
 */
#include "foundation/ansistring.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

TEST(AnsiString, GeneralNumberFormat) {
  struct Case { double v; const char* text; } cases[] = {
      {0, "0"},         {1, "1"},           {0.5, "0.5"},       {-2.25, "-2.25"},
      {0.1, "0.1"},     {2.54, "2.54"},     {1e-7, "1E-7"},     {1e20, "1E20"},
      {0.00001, "0.00001"}, {0.000001, "1E-6"}, {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},   {1.5e-7, "1.5E-7"}, {0.12345678901234567, "0.123456789012346"},
      {1234567.0, "1234567"}, {-0.001, "-0.001"},
  };
  // Without a digit count the result has at most 15 significant digits, so 0.12345678901234567
  // ends in 346.
  for (auto& c : cases) EXPECT_EQ(FloatToStrGeneral(c.v), c.text) << c.v;
}

namespace {

// The C library's correctly rounded digits ("%.*e"), laid out as FloatToStrGeneral lays them.
std::string PrintfGeneral(double v, int digits) {
  // Negative zero also compares equal to 0, so it gives "0" without a sign.
  if (v == 0) return "0";
  char sci[64];
  // %e puts one digit before the point, hence digits - 1 after it. The sign is left off here and
  // added back below.
  std::snprintf(sci, sizeof sci, "%.*e", digits - 1, std::fabs(v));
  std::string mant;
  const char* p = sci;
  for (; *p != 'e'; ++p)
    if (*p != '.') mant += *p;
  // The loop stopped on the 'e', so the exponent with its sign follows: "e-07" reads as -7.
  const int exp = std::atoi(p + 1);
  while (mant.size() > 1 && mant.back() == '0') mant.pop_back();
  std::string out = v < 0 ? "-" : "";
  const int m = static_cast<int>(mant.size());
  // With 15 digits, 0.00001 (exponent -5) stays plain, while 1e-6 and 1e15 take the E form.
  if (exp < -5 || exp >= digits) {
    out += mant[0];
    if (m > 1) out += "." + mant.substr(1);
    out += "E" + std::to_string(exp);
  } else if (exp < 0) {
    // For 0.00001 the exponent -5 gives four zeros before the digit 1.
    out += "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + mant;
  } else if (m <= exp + 1) {
    // The stripped zeros come back: 1200 has digits "12" and exponent 3, so two are added.
    out += mant + std::string(static_cast<std::size_t>(exp + 1 - m), '0');
  } else {
    out += mant.substr(0, static_cast<std::size_t>(exp + 1)) + "." + mant.substr(static_cast<std::size_t>(exp + 1));
  }
  return out;
}

}  // namespace

// Digits are taken from the shortest text that reads back where that is safe; every value must
// still give the correctly rounded digits of the C library.
TEST(AnsiString, GeneralNumberFormatMatchesCorrectRounding) {
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 rng(20261215);
  std::vector<double> values = {DBL_MIN, DBL_MAX, DBL_TRUE_MIN, 5e-324, 1e-310, 9.999999999999995e5,
                                9.9999999999999995e5, 123456789012345.5, 0.1 + 0.2, 1e15 - 0.5,
                                999999999999999.4, 999999999999999.6};
  auto digitsText = [&](int n) {
    std::string t = std::to_string(1 + rng() % 9);
    for (int i = 1; i < n; ++i) t += static_cast<char>('0' + rng() % 10);
    return t;
  };
  for (int i = 0; i < 40000; ++i) {
    // Any finite bit pattern.
    std::uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
    // Decimal texts of 14 to 18 digits, some ending in a 5 one past the 15th digit.
    std::string t = digitsText(14 + static_cast<int>(rng() % 5));
    // The 16th digit is a final 5, so rounding to 15 digits depends on which side of the tie the
    // stored double lies.
    if (rng() % 4 == 0 && t.size() >= 16) t = t.substr(0, 15) + "5";
    const int e = static_cast<int>(rng() % 40) - 20;
    values.push_back(std::strtod((t.substr(0, 1) + "." + t.substr(1) + "e" + std::to_string(e)).c_str(), nullptr));
    // Sums and quotients like coordinates.
    values.push_back(std::uniform_real_distribution<double>(-1000, 1000)(rng) / 7.0);
    // Neighbours of a power of ten, where rounding up can carry into a new digit and change the
    // exponent.
    values.push_back(std::nextafter(std::pow(10.0, e), rng() % 2 ? 0.0 : 1e300));
  }
  int failed = 0;
  for (double v : values) {
    for (int digits : {15, 1, 6, 14, 16, 17}) {
      const std::string got = FloatToStrGeneral(v, digits);
      const std::string want = PrintfGeneral(v, digits);
      // The count rises only on a mismatch, and both checks share it, so at most ten are printed.
      if (got != want && ++failed <= 10) ADD_FAILURE() << v << " digits " << digits << ": " << got << " != " << want;
      const std::string other = FloatToStrGeneral(-v, digits);
      if (other != PrintfGeneral(-v, digits) && ++failed <= 10)
        ADD_FAILURE() << -v << " digits " << digits << ": " << other;
    }
  }
}

TEST(AnsiString, SubStringPosAndTrim) {
  AnsiString s("abcdef");
  EXPECT_EQ(s.SubString(2, 3), "bcd");
  EXPECT_EQ(s.SubString(1, 0), "");
  EXPECT_EQ(s.SubString(5, 10), "ef");
  // A start just past the end gives an empty text.
  EXPECT_EQ(s.SubString(7, 1), "");
  EXPECT_EQ(s.Pos("cd"), 3);
  // Positions count from 1, which leaves 0 to mean not found.
  EXPECT_EQ(s.Pos("x"), 0);
  EXPECT_EQ(AnsiString("  a b\t\n").Trim(), "a b");
  EXPECT_EQ(AnsiString("poly").UpperCase(), "POLY");
  EXPECT_EQ(AnsiString("a/b/c").LastDelimiter("/"), 4);
}

TEST(AnsiString, NumberConversions) {
  EXPECT_DOUBLE_EQ(AnsiString(" 2.5 ").ToDouble(), 2.5);
  EXPECT_DOUBLE_EQ(AnsiString("1E-5").ToDouble(), 1e-5);
  EXPECT_THROW(AnsiString("2,5").ToDouble(), EConvertError);
  EXPECT_THROW(AnsiString("").ToDouble(), EConvertError);
  EXPECT_THROW(AnsiString("nan").ToDouble(), EConvertError);
  EXPECT_THROW(AnsiString("inf").ToDouble(), EConvertError);
  EXPECT_THROW(AnsiString("1e999").ToDouble(), EConvertError);
  EXPECT_EQ(AnsiString("-12").ToInt(), -12);
  EXPECT_EQ(AnsiString("1.5").ToIntDef(7), 7);
  // The value exceeds a 32-bit int and must throw, not wrap.
  EXPECT_THROW(AnsiString("99999999999").ToInt(), EConvertError);
}
