#include "converter/convstring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "convtest.h"

using convtest::TempDir;

TEST(ConvString, NumberTexts) {
  struct {
    double v;
    const char* text;
  } cases[] = {{2.5, "2.5"},          {0.1, "0.1"},   {1234567.0, "1.23457e+06"}, {0.00001, "1e-05"},
               {12.3456789, "12.3457"}, {-0.0, "-0"}, {100000, "100000"},         {1e6, "1e+06"},
               {0.0001, "0.0001"},    {static_cast<double>(0.1f), "0.1"}};
  for (const auto& c : cases) EXPECT_EQ(ConvNumberText(c.v).str(), c.text) << c.v;
  EXPECT_EQ(ConvNumberText(-3).str(), "-3");
  EXPECT_EQ(ConvNumberText(12).Length(), 2);
}

// The single-precision texts are the general formatter's, bit for bit: across the whole range
// of values, next to every power of ten (where the exponent and the notation change), and at
// exact halves (rounded to the even digit).
TEST(ConvString, SinglePrecisionTextsAreTheGeneralFormattersTexts) {
  std::vector<float> values = {0.0f, -0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
  for (std::uint32_t bits = 0; bits < 0x7f800000u; bits += 8191) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    values.push_back(f);
  }
  for (int k = -7; k <= 16; ++k) {
    float up = static_cast<float>(std::pow(10.0, k)), down = up;
    for (int i = 0; i < 300; ++i) {
      values.push_back(up);
      values.push_back(down);
      up = std::nextafter(up, std::numeric_limits<float>::infinity());
      down = std::nextafter(down, 0.0f);
    }
  }
  for (float f = 999000; f < 1001000; f += 1) values.push_back(f);           // 1000005 and the like
  for (float f = 1234000; f < 1236000; f += 1) values.push_back(f);
  for (float f = 100000; f < 100064; f += 0.125f) values.push_back(f);       // 100000.5 and the like
  for (float f = 0.0625f; f < 64; f *= 1.5f) values.push_back(f);
  std::size_t differing = 0;
  for (float v : {1.0f, -1.0f})
    for (float f : values) {
      char buf[32];
      const float g = v * f;
      const std::string text(ConvFloatText(g, buf));
      const std::string expected = ConvNumberText(static_cast<double>(g)).str();
      if (text != expected && ++differing <= 10) ADD_FAILURE() << expected << " written as " << text;
    }
  EXPECT_EQ(differing, 0u);
}

TEST(ConvString, SubStringThrowsOutsideTheText) {
  AnsiString s("abcdef");
  EXPECT_EQ(ConvSubString(s, 2, 3).str(), "bcd");
  EXPECT_EQ(ConvSubString(s, 1, 0).str(), "");
  EXPECT_EQ(ConvSubString(s, 4, -2).str(), "bc");
  EXPECT_EQ(ConvSubString(s, 1, 6).str(), "abcdef");
  EXPECT_EQ(ConvSubString(s, 7, 0).str(), "");
  for (auto [index, count] : std::vector<std::pair<int, int>>{{5, 3}, {0, 2}, {-1, 1}, {1, -1}, {8, 0}}) {
    try {
      ConvSubString(s, index, count);
      ADD_FAILURE() << index << "," << count;
    } catch (const ConvIndexError& e) {
      EXPECT_STREQ(e.what(), "Index Out Of Bounds Exception w/ substringabcdef");
    }
  }
}

TEST(ConvString, TextFiles) {
  TempDir dir;
  AnsiString text;
  EXPECT_FALSE(readTextFile(dir / "missing.js", text));
  EXPECT_TRUE(readTextFile(dir.Write("empty", ""), text));
  EXPECT_EQ(text.str(), "");
  EXPECT_TRUE(readTextFile(dir.Write("bytes", std::string("a\0b\r\n\xff", 6)), text));
  EXPECT_EQ(text.str(), std::string("a\0b\r\n\xff", 6));

  // Written whole, up to the first zero byte, replacing the old file.
  std::string path = dir.Write("out.yaml", "old");
  EXPECT_TRUE(writeTextFile(path, AnsiString(std::string("new\0tail", 8))));
  EXPECT_EQ(convtest::ReadFile(path), "new");
  std::string error;
  EXPECT_FALSE(writeTextFile(dir / "no/such/folder.yaml", "x", &error));
  EXPECT_NE(error.find("no/such/folder.yaml"), std::string::npos) << error;
  EXPECT_FALSE(writeTextFile("", "x", &error));
}

TEST(ConvString, ReadLine) {
  TempDir dir;
  std::string longLine(5000, 'x');
  std::ifstream in(dir.Write("lines", "one\r\n" + longLine + "\nlast"));
  AnsiString line;
  EXPECT_TRUE(readLine(in, line));
  EXPECT_EQ(line.str(), "one");
  EXPECT_TRUE(readLine(in, line));  // over-long lines are read whole
  EXPECT_EQ(line.str(), longLine);
  EXPECT_TRUE(readLine(in, line));
  EXPECT_EQ(line.str(), "last");
  EXPECT_FALSE(readLine(in, line));
  EXPECT_FALSE(in.is_open());
  EXPECT_FALSE(readLine(in, line));
  EXPECT_EQ(line.str(), "");
}

TEST(ConvString, CodePages) {
  EXPECT_EQ(Cp1252ToUtf8("caf\xe9 \x80 \x81"), "caf\xc3\xa9 \xe2\x82\xac \xef\xbf\xbd");
  // The engine's texts: valid UTF-8 stays; a character beyond the first plane as the forms of
  // its two surrogates is one character again, a half alone U+FFFD; bytes of no sequence are
  // Windows-1252.
  EXPECT_EQ(ScriptTextToUtf8("caf\xc3\xa9 \xce\xa9 \xf0\x9f\x98\x80"), "caf\xc3\xa9 \xce\xa9 \xf0\x9f\x98\x80");
  EXPECT_EQ(ScriptTextToUtf8("\xed\xa0\xbd\xed\xb8\x80|\xed\xa0\xbd|\xed\xb8\x80|\xe9\x80"),
            "\xf0\x9f\x98\x80|\xef\xbf\xbd|\xef\xbf\xbd|\xc3\xa9\xe2\x82\xac");
  EXPECT_TRUE(IsValidUtf8("plain \xc3\xa9"));
  EXPECT_FALSE(IsValidUtf8("caf\xe9"));
  EXPECT_FALSE(IsValidUtf8("\xed\xa0\xbd"));  // a lone surrogate
  EXPECT_EQ(TextToUtf8("caf\xe9"), "caf\xc3\xa9");
  EXPECT_EQ(TextToUtf8("caf\xc3\xa9"), "caf\xc3\xa9");
}
