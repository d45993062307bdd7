// Text rules of the converter: its number texts, its strict substring, its text-file
// helpers and the code-page conversions at the script boundary.
#pragma once

#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/ansistring.h"

// Raised by ConvSubString for a range outside the text.
class ConvIndexError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// "%g": six significant digits, no trailing zeros, exponent below 1e-4 and from 1e6 on.
AnsiString ConvNumberText(double v);
// "%i".
AnsiString ConvNumberText(int v);
// The text of ConvNumberText for a single-precision value, written into buf (points of a
// drawing are single precision: their texts are made without the general formatter).
std::string_view ConvFloatText(float v, char (&buf)[32]);

// Characters from 1-based position index, count of them; a negative count takes the
// characters before the start. A range reaching outside the text (also an index below 1)
// throws ConvIndexError "Index Out Of Bounds Exception w/ substring" + the text.
AnsiString ConvSubString(const AnsiString& text, int index, int count);

// The whole file, byte for byte; false when it cannot be read.
bool readTextFile(const std::string& path, AnsiString& text);
// Writes the text (up to its first zero byte) to a temporary file beside the target and
// renames it over the target; on failure the target is untouched and error names the path.
bool writeTextFile(const std::string& path, const AnsiString& text, std::string* error = nullptr);
// The next line of an open stream, whole, without its line feed (and without a carriage
// return before it). At the end of the file it closes the stream and returns false.
bool readLine(std::ifstream& in, AnsiString& line);

// Windows-1252 bytes to UTF-8. Bytes without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become U+FFFD.
std::string Cp1252ToUtf8(std::string_view text);
// A text of the script engine as valid UTF-8: the engine keeps a character beyond U+FFFF as
// the UTF-8 forms of its two surrogates, which become the one character again (a half alone
// U+FFFD); a byte of no valid sequence is its Windows-1252 character.
std::string ScriptTextToUtf8(std::string_view text);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view text);
// Text of a file for the script: kept when it is valid UTF-8, else read as Windows-1252.
std::string TextToUtf8(std::string_view text);
