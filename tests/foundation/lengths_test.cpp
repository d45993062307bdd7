/*
 * Exercises the helpers that turn a number of inches into feet, inches and a fraction, print those
 * parts as text and read such text back. Splitting, printing and parsing are first checked
 * separately against tables, then chained in a round trip that must give the rounded length again.
 * The last tests cover plain number reading and printing, under a comma locale too, and rounding.
 * The numeric locale belongs to the whole process, so the test that changes it puts it back.
 */
#include "foundation/lengths.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

struct Split {
  double length;
  int denom;
  int feet, inches, num, den;
};

TEST(Lengths, SplitFeetInches) {
  const Split cases[] = {
      {63.5, 32, 5, 3, 1, 2},
      {11.99, 32, 1, 0, 0, 1},  // fraction rounds up to a whole inch, which carries into the feet
      {0.3, 4, 0, 0, 1, 4},
      {0, 32, 0, 0, 0, 1},
      {24, 16, 2, 0, 0, 1},
      {35.97, 16, 3, 0, 0, 1},   // carry through inches into feet
      {5.4375, 16, 0, 5, 7, 16},
      {5.4375, 4, 0, 5, 1, 2},   // 1.75 quarters rounds to 2/4, reduced to 1/2
      {12, 32, 1, 0, 0, 1},
      {144, 8, 12, 0, 0, 1},
      {7.2, 1, 0, 7, 0, 1},
      {7.6, 1, 0, 8, 0, 1},
      {7.6, 0, 0, 8, 0, 1},      // a zero denominator means whole inches
  };
  for (const auto& c : cases) {
    // No row expects -9, so an output that the split fails to assign shows up as a mismatch.
    int f = -9, i = -9, n = -9, d = -9;
    SplitFeetInches(c.length, f, i, n, d, c.denom);
    EXPECT_EQ(f, c.feet) << c.length << " /" << c.denom;
    EXPECT_EQ(i, c.inches) << c.length << " /" << c.denom;
    EXPECT_EQ(n, c.num) << c.length << " /" << c.denom;
    EXPECT_EQ(d, c.den) << c.length << " /" << c.denom;
  }
}

TEST(Lengths, SplitLeavesOutputsForNegativeAndNonFinite) {
  for (double v : {-1.0, -0.0001, std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN(), 1e300}) {
    int f = 7, i = 7, n = 7, d = 7;
    SplitFeetInches(v, f, i, n, d, 32);
    // Four sevens make 28, so a single overwritten output moves the sum. 1e300 is finite but its
    // feet would not fit an int.
    EXPECT_EQ(f + i + n + d, 28) << v;
  }
}

TEST(Lengths, FormatFeetInches) {
  struct Case {
    int f, i, n, d;
    bool neg;
    const char* text;
  } cases[] = {
      {5, 3, 1, 2, false, "5'3-1/2\""}, {0, 3, 0, 1, false, "3\""},   {5, 0, 0, 1, false, "5'"},
      {0, 0, 0, 1, false, "0'"},        {0, 0, 1, 2, false, "1/2\""}, {5, 0, 1, 2, false, "5'-1/2\""},
      {0, 3, 1, 4, false, "3-1/4\""},   {5, 3, 1, 2, true, "-5'3-1/2\""}, {0, 0, 0, 1, true, "-0'"},
      {0, 0, 3, 8, true, "-3/8\""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFeetInches(c.f, c.i, c.n, c.d, c.neg), c.text) << c.text;
}

// A hyphen after the feet separates and does not subtract: "5'-1/2\"" is 60 + 0.5. A leading minus
// covers the whole length, so "-5'3-1/2\"" is -(60 + 3 + 0.5) = -63.5.
TEST(Lengths, ParseFeetInches) {
  struct Case {
    const char* text;
    double inches;
  } cases[] = {
      {"5'", 60},         {"3\"", 3},          {"1/2", 0.5},        {"7.25", 7.25},
      {"-3\"", -3},       {"1/0", 0},          {"", 0},             {"abc", 0},
      {"  12", 12},       {".5", 0.5},         {"5'3\"", 63},       {"3-1/2\"", 3.5},
      {"3 1/2", 3.5},     {"5'3-1/2\"", 63.5}, {"5'-1/2\"", 60.5},  {"-5'3-1/2\"", -63.5},
      {"1.5'", 18},       {"2x", 2},           {"1/", 0},           {"- 4", -4},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseFeetInches(c.text), c.inches) << c.text;
}

TEST(Lengths, FormattedTextsReadBack) {
  for (int denom : {1, 2, 4, 8, 16, 32, 64}) {
    for (double len = 0; len < 200; len += 0.37) {
      for (bool neg : {false, true}) {
        int f = 0, i = 0, n = 0, d = 1;
        SplitFeetInches(len, f, i, n, d, denom);
        AnsiString text = FormatFeetInches(f, i, n, d, neg);
        // The expectation is rebuilt from the split parts because splitting rounds: 0.37 in
        // quarters is 1.48, which becomes 1/4, so the text must read back as 0.25.
        double expect = f * 12.0 + i + static_cast<double>(n) / d;
        EXPECT_DOUBLE_EQ(ParseFeetInches(text), neg ? -expect : expect) << text.c_str();
      }
    }
  }
}

TEST(Lengths, TextToNumberIgnoresLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, since a later setlocale call may overwrite the string that the pointer refers to.
  std::string saved = old ? old : "C";
  // A comma locale, where one is installed; the results must not change either way.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_DOUBLE_EQ(TextToNumber("2.5"), 2.5);
  EXPECT_DOUBLE_EQ(TextToNumber("1E3"), 1000);
  EXPECT_DOUBLE_EQ(TextToNumber("5'3\""), 63);
  EXPECT_DOUBLE_EQ(TextToNumber("2,5"), 2);  // not a number: the lenient reader stops at the comma
  EXPECT_EQ(FormatThreeDecimals(2.5), "2.5");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Lengths, Rounding) {
  // Compared exactly: the plain sum 0.1 + 0.2 differs from 0.3 in its last bits, so only a rounded
  // result passes.
  EXPECT_EQ(RoundToPrecision(0.1 + 0.2), 0.3);
  EXPECT_EQ(RoundToPrecision(1.0000000004), 1.0);
  EXPECT_EQ(RoundToPrecision(-2.5e-10), 0.0);
  struct Case {
    double x;
    const char* text;
  } cases[] = {{1.5, "1.5"},   {2, "2"},         {0.1234, "0.123"},  {0.1235, "0.124"},
               {-1.2346, "-1.235"}, {-0.0004, "0"}, {1e6 + 0.0006, "1000000.001"}};
  for (const auto& c : cases) EXPECT_EQ(FormatThreeDecimals(c.x), c.text) << c.x;
}

}  // namespace
