// Single-byte Windows code pages of DXF files: texts of a file before 2007 are 8-bit in the code
// page that its $DWGCODEPAGE names. Both directions of a DXF text: decoded from a file's bytes
// into UTF-8, and encoded from UTF-8 for a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whether a $DWGCODEPAGE value names UTF-8 ("UTF-8", "UTF8", any letter case).
bool IsUtf8CodePage(std::string_view name);
// The code page number of a $DWGCODEPAGE value ("ANSI_1251" gives 1251); 1252 for a missing,
// unknown or multi-byte code page.
int DxfCodePage(std::string_view name);
// The character of a byte in a code page that DxfCodePage gives; 0 for a byte the code page
// leaves undefined.
char32_t CodePageCharacter(int page, unsigned char byte);

// A text value of a DXF file as UTF-8: "^@".."^_" are control characters, "^ " a caret,
// "\U+XXXX" a character by its number (a surrogate pair of two escapes one character, a lone
// half U+FFFD), "\M+nXXXX" a character of the double-byte code page n (1 Japanese, 2 Traditional
// Chinese, 3 Korean, 4 Korean Johab, 5 Simplified Chinese) by its two bytes; other bytes above
// 0x7F are UTF-8 when utf8 is set (a file from 2007 on, or one naming UTF-8) and they form a
// valid sequence, else characters of the code page (a byte it leaves undefined stands for
// itself). An escape that names no character stays as it is.
std::string DecodeDxfText(std::string_view raw, int codePage, bool utf8);

// A UTF-8 text (a byte of no valid sequence taken as Windows-1252) as a DXF file holds it:
// control characters as "^@".."^_", a caret that would begin one (or "^ ") as "^ "; in a UTF-8
// file (from 2007 on) every other character as it is; in an older one, whose header names
// Windows-1252, the characters of that code page as its bytes and the others as "\U+XXXX". A
// character beyond U+FFFF has no escape: in an older file it becomes "?" and is counted
// (DxfTextLostCharacters).
std::string EncodeDxfText(std::string_view text, bool utf8File);
// Characters that EncodeDxfText wrote as "?" on this thread since the last reset.
std::size_t DxfTextLostCharacters();
void ResetDxfTextLostCharacters();
