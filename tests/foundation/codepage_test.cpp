#include "foundation/codepage.h"

#include <gtest/gtest.h>

TEST(CodePage, HighBytesBothWays) {
  struct Case { unsigned char byte; char32_t c; } cases[] = {
      {0x80, 0x20AC}, {0x8A, 0x0160}, {0x96, 0x2013}, {0x9F, 0x0178},
      {0x81, 0}, {0x8D, 0}, {0x8F, 0}, {0x90, 0}, {0x9D, 0},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Cp1252HighCharacter(c.byte), c.c) << int(c.byte);
    if (c.c) {
      EXPECT_EQ(Cp1252HighByte(c.c), c.byte);
    }
  }
  EXPECT_EQ(Cp1252HighCharacter(0x41), 0u);
  EXPECT_EQ(Cp1252HighCharacter(0xE9), 0u);
  EXPECT_EQ(Cp1252HighByte(0xE9), 0);   // stands for itself
  EXPECT_EQ(Cp1252HighByte(0x81), 0);
  EXPECT_EQ(Cp1252HighByte(0x4E2D), 0);
}

TEST(CodePage, Utf8Lengths) {
  struct Case { char32_t c; const char* utf8; } cases[] = {
      {0x41, "A"}, {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"},
  };
  for (auto& c : cases) {
    std::string out;
    AppendUtf8(out, c.c);
    EXPECT_EQ(out, c.utf8);
  }
}
