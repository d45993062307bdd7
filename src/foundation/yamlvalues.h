// Values of YAML scalars as YAML 1.1 readers resolve them where the program takes a number or a
// flag, and the settings file's text, which keeps every value as the text it is.
#pragma once

#include <string>
#include <string_view>

#include "foundation/ansistring.h"

class Yaml;

// Whether the text (blanks around it aside) is one of YAML 1.1's flag words: true, True, TRUE,
// yes, Yes, YES, on, On, ON (value true) or false, False, FALSE, no, No, NO, off, Off, OFF
// (value false). Other spellings ("tRUE", "y", "n") are texts, as they are to YAML 1.1 readers.
bool YamlFlagWord(std::string_view text, bool& value);

// The number of a scalar's text where a number is taken: a flag word is 1 or 0, as YAML reads
// it; any other text is read with "." as the decimal separator. False when it is neither.
bool YamlNumber(std::string_view text, double& value);

// Why a file's bytes are in no encoding the YAML reader takes (UTF-8, UTF-16 with its byte-order
// mark, or 8-bit): UTF-32, or a NUL byte as UTF-16 without its mark has in every other character.
// Empty when they are.
std::string YamlEncodingProblem(std::string_view bytes);

// The number's text as the settings store keeps it: 15 significant digits, and an exponent in
// the form every YAML reader takes for a number ("1.0E+20", not "1E20").
AnsiString YamlSettingsNumber(double value);

// "---", a line feed, then the document's tree as YamlDocumentText writes it, except that a
// scalar is written as the text it is: a number whose exponent other readers would not read as
// one ("1e3", which YAML 1.1 reads as a text) is quoted, not made into "1.0e+3". (Defined with
// the writer.)
AnsiString YamlDocumentTextAsIs(const Yaml& doc);
