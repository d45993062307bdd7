// The 8-bit code page of drawing texts (Windows-1252) and UTF-8.
#pragma once

#include <string>

// Character of a byte 0x80..0x9F; 0 for the five bytes the code page leaves undefined and
// for any byte outside that range (the others stand for themselves).
char32_t Cp1252HighCharacter(unsigned char byte);
// Byte 0x80..0x9F standing for a character above 0xFF; 0 when the code page has none.
unsigned char Cp1252HighByte(char32_t c);
// Appends the character as UTF-8 (one to four bytes).
void AppendUtf8(std::string& out, char32_t c);
