// Single-byte Windows code pages of DXF files: texts of a file before 2007 are 8-bit in the code
// page that its $DWGCODEPAGE names.
#pragma once

#include <string_view>

// Whether a $DWGCODEPAGE value names UTF-8 ("UTF-8", "UTF8", any letter case).
bool IsUtf8CodePage(std::string_view name);
// The code page number of a $DWGCODEPAGE value ("ANSI_1251" gives 1251); 1252 for a missing,
// unknown or multi-byte code page.
int DxfCodePage(std::string_view name);
// The character of a byte in a code page that DxfCodePage gives; 0 for a byte the code page
// leaves undefined.
char32_t CodePageCharacter(int page, unsigned char byte);
