// Texts of DXF files by version and code page: 8-bit in the code page that $DWGCODEPAGE names
// before 2007, UTF-8 from 2007 on, \U+XXXX escapes in both; written in the code page that the
// written header names, with the characters it lacks as escapes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cad/codepages.h"
#include "cad/database.h"

namespace {

std::string FileWithText(const char* version, const char* codePage, const std::string& text) {
  std::string dxf = "  0\nSECTION\n  2\nHEADER\n";
  if (version) dxf += "  9\n$ACADVER\n  1\n" + std::string(version) + "\n";
  if (codePage) dxf += "  9\n$DWGCODEPAGE\n  3\n" + std::string(codePage) + "\n";
  return dxf + "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n 40\n1\n  1\n" + text +
         "\n  0\nENDSEC\n  0\nEOF\n";
}

std::string TextOf(const OdDbDatabase& db) {
  for (const OdDbObjectId& id : db.modelSpace()->newIterator())
    if (auto* t = OdDbText::cast(id.object())) return t->textString;
  return "(no text)";
}

TEST(CadCodePages, TextsAreReadInTheCodePageTheFileNames) {
  const struct {
    const char *version, *codePage, *text, *utf8;
  } cases[] = {
      {"AC1009", nullptr, "caf\xE9", "caf\xC3\xA9"},                 // none named: Windows-1252
      {nullptr, nullptr, "\x80 \x9F", "\xE2\x82\xAC \xC5\xB8"},      // no header at all
      {"AC1009", "ANSI_1252", "caf\xE9", "caf\xC3\xA9"},
      {"AC1009", "ANSI_1251", "\xCE\xEC\xE5\xE3\xE0", "\xD0\x9E\xD0\xBC\xD0\xB5\xD0\xB3\xD0\xB0"},  // Cyrillic
      {"AC1015", "ansi_1253", "\xD9\xEC", "\xCE\xA9\xCE\xBC"},                                    // Greek
      {"AC1018", "ANSI_1250", "\x8A\xE8", "\xC5\xA0\xC4\x8D"},
      // UTF-8 bytes in an 8-bit file are characters of its code page.
      {"AC1009", "ANSI_1252", "caf\xC3\xA9", "caf\xC3\x83\xC2\xA9"},
      // An older file that names UTF-8.
      {"AC1009", "UTF-8", "caf\xC3\xA9 \xE9", "caf\xC3\xA9 \xC3\xA9"},
      // A code page of several bytes a character, or none known: Windows-1252.
      {"AC1009", "ANSI_932", "caf\xE9", "caf\xC3\xA9"},
      {"AC1009", "DOS850", "caf\xE9", "caf\xC3\xA9"},
      // From 2007 on texts are UTF-8 whatever the header names; a byte of no UTF-8 sequence
      // is read in the code page.
      {"AC1027", "ANSI_1251", "\xD0\x9E \xCE\xA9", "\xD0\x9E \xCE\xA9"},
      {"AC1027", "ANSI_1251", "\xCE\xEC", "\xD0\x9E\xD0\xBC"},
      // Escapes in any version.
      {"AC1009", "ANSI_1251", "\\U+03A9\xCE", "\xCE\xA9\xD0\x9E"},
      {"AC1027", "ANSI_1252", "x\\U+00e9", "x\xC3\xA9"},
      // A character beyond U+FFFF as the escapes of its two surrogates; a half alone.
      {"AC1015", "ANSI_1252", "\\U+D83D\\U+DE00|\\U+D83D|\\U+DE00", "\xF0\x9F\x98\x80|\xEF\xBF\xBD|\xEF\xBF\xBD"},
      // Characters of the double-byte code pages by their two bytes: Japanese, Traditional
      // Chinese, Korean, Korean Johab, Simplified Chinese; an unknown page or a code without a
      // character stays as it is.
      {"AC1015", "ANSI_1252", "\\M+182A0\\M+2A4A4\\M+3B0A1\\M+48861\\M+5B0A1",
       "\xE3\x81\x82\xE4\xB8\xAD\xEA\xB0\x80\xEA\xB0\x80\xE5\x95\x8A"},
      {"AC1009", "ANSI_1252", "\\M+682A0 \\M+1FFFF \\M+182", "\\M+682A0 \\M+1FFFF \\M+182"},
      // "^ " is a caret; one before a character outside '@'..'_' or at the end stands for itself.
      {"AC1027", nullptr, "a^ b^ ^J^2^", "a^b^\n^2^"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.version ? c.version : "-") + " " + (c.codePage ? c.codePage : "-") + " " + c.text);
    const std::unique_ptr<OdDbDatabase> db = OdDbDatabase::readDxf(FileWithText(c.version, c.codePage, c.text));
    EXPECT_EQ(TextOf(*db), c.utf8);
  }
  EXPECT_EQ(DxfCodePage("ANSI_1251"), 1251);
  EXPECT_TRUE(IsUtf8CodePage("utf8"));
  EXPECT_FALSE(IsUtf8CodePage("ANSI_1252"));
  EXPECT_EQ(DxfCodePage("ANSI_"), 1252);
  EXPECT_EQ(DxfCodePage("ANSI_99999999999"), 1252);
  EXPECT_EQ(CodePageCharacter(1252, 0x81), 0u);  // undefined
  EXPECT_EQ(CodePageCharacter(874, 0xA1), 0x0E01u);
}

// The written header names Windows-1252: before 2007 every character it has is one byte and the
// others are escapes; from 2007 on the text is UTF-8. A byte of no UTF-8 sequence in a text (one
// of an older 8-bit file) is its Windows-1252 character. Read back, the text is the same.
TEST(CadCodePages, TextsAreWrittenInTheCodePageTheHeaderNames) {
  const struct {
    const char *text, *r12, *r2013, *back;
  } cases[] = {
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"\xCE\xA9\xD0\xBC\xD0\xB5\xD0\xB3\xD0\xB0", "\\U+03A9\\U+043C\\U+0435\\U+0433\\U+0430",
       "\xCE\xA9\xD0\xBC\xD0\xB5\xD0\xB3\xD0\xB0", "\xCE\xA9\xD0\xBC\xD0\xB5\xD0\xB3\xD0\xB0"},
      {"caf\xE9", "caf\xE9", "caf\xC3\xA9", "caf\xC3\xA9"},
      // Beyond U+FFFF: no escape before 2007, counted.
      {"a\xF0\x9F\x98\x80", "a?", "a\xF0\x9F\x98\x80", nullptr},
      // A caret that would begin a control code (or "^ ") is "^ ": before '@'..'_', a space, a
      // control character or an escape.
      {"x^A y^_^@ ^ z^", "x^ A y^ _^ @ ^  z^", "x^ A y^ _^ @ ^  z^", "x^A y^_^@ ^ z^"},
      {"^^2\x01^\n", "^ ^2^A^ ^J", "^ ^2^A^ ^J", "^^2\x01^\n"},
      {"^\xCE\xA9", "^ \\U+03A9", "^\xCE\xA9", "^\xCE\xA9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (int version : {CadVersion::kR12, CadVersion::kR2013}) {
      OdDbDatabase db;
      auto text = std::make_unique<OdDbText>();
      text->setDatabaseDefaults(&db);
      text->textString = c.text;
      text->height = 1;
      db.modelSpace()->appendOdDbEntity(std::move(text));
      std::ostringstream out;
      ResetDxfTextLostCharacters();
      db.writeDxf(out, version);
      EXPECT_EQ(DxfTextLostCharacters(), version == CadVersion::kR12 && !c.back ? 1u : 0u) << version;
      const std::string dxf = out.str();
      EXPECT_NE(dxf.find("$DWGCODEPAGE\n  3\nANSI_1252\n"), std::string::npos);
      const std::string expected = std::string("\n  1\n") + (version == CadVersion::kR12 ? c.r12 : c.r2013) + "\n";
      EXPECT_NE(dxf.find(expected), std::string::npos) << version;
      if (c.back) {
        EXPECT_EQ(TextOf(*OdDbDatabase::readDxf(dxf)), c.back) << version;
      }
    }
  }
}

}  // namespace
