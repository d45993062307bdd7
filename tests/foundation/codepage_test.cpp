#include "foundation/codepage.h"

#include <gtest/gtest.h>

#include <string>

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

// Drawing texts are UTF-8; a byte of no valid sequence (a text of an older 8-bit file) reads as
// its Windows-1252 character.
TEST(CodePage, TextCharactersAndValidUtf8) {
  const struct {
    const char* text;
    std::u32string characters;
    const char* valid;
  } cases[] = {
      {"caf\xC3\xA9", U"café", "caf\xC3\xA9"},
      {"caf\xE9", U"café", "caf\xC3\xA9"},
      {"\xCE\xA9\xD0\xBC", U"Ωм", "\xCE\xA9\xD0\xBC"},
      {"\x80\x81", U"€\x81", "\xE2\x82\xAC\xC2\x81"},          // an undefined byte stands for itself
      {"\xC3", U"Ã", "\xC3\x83"},                              // cut short
      {"\xC0\xAF", U"À¯", "\xC3\x80\xC2\xAF"},                 // an overlong form is no character
      {"\xED\xA0\x80", U"í\xA0€", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // nor a surrogate
      {"\xF0\x9F\x98\x80!", U"\U0001F600!", "\xF0\x9F\x98\x80!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = c.text;
    std::u32string characters;
    for (std::size_t i = 0; i < text.size();) characters.push_back(NextTextCharacter(text, i));
    EXPECT_EQ(characters, c.characters);
    EXPECT_EQ(ValidUtf8(text), c.valid);
  }
  EXPECT_EQ(Cp1252ByteOf(U'é'), 0xE9);
  EXPECT_EQ(Cp1252ByteOf(U'€'), 0x80);
  EXPECT_EQ(Cp1252ByteOf(U'Ω'), '?');
  EXPECT_EQ(Cp1252ByteOf(U'A'), 'A');
}
