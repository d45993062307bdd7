// Drawing texts and the 8-bit code page of older files (Windows-1252). Drawing texts are
// UTF-8; a byte that begins no valid UTF-8 sequence (a text that came from an 8-bit file)
// stands for its Windows-1252 character wherever texts are decoded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Character of a byte 0x80..0x9F; 0 for the five bytes the code page leaves undefined and
// for any byte outside that range (the others stand for themselves).
char32_t Cp1252HighCharacter(unsigned char byte);
// Byte 0x80..0x9F standing for a character above 0xFF; 0 when the code page has none.
unsigned char Cp1252HighByte(char32_t c);
// Appends the character as UTF-8 (one to four bytes).
void AppendUtf8(std::string& out, char32_t c);

// The character that begins at text[i] (i < size), and i moved past it: a valid UTF-8 sequence
// (no overlong form, no surrogate), else the one byte as Windows-1252 (an undefined byte stands
// for itself).
char32_t NextTextCharacter(std::string_view text, std::size_t& i);
// The text as valid UTF-8: unchanged when it is, else each byte outside a valid sequence
// replaced by its Windows-1252 character.
std::string ValidUtf8(std::string_view text);
// The Windows-1252 byte of a character; '?' when the code page has none.
unsigned char Cp1252ByteOf(char32_t c);
