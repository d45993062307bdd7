// Numbers of the journal and run files: "." as the decimal separator whatever the locale.
#pragma once

#include <string_view>

#include "foundation/ansistring.h"

// 15 significant digits, or 17 where 15 do not read back to the same value; no trailing zeros
// ("0.1", "2", "-1.25", "1e+20", "0.30000000000000004").
AnsiString JournalNumber(double value);
// A whole number in decimal.
AnsiString JournalInteger(int value);
// The number of a trimmed text, a flag word of YAML ("true", "off", ...) as 1 or 0, as YAML
// reads it; false when the text is no number.
bool ParseJournalNumber(std::string_view text, double& value);
// A decimal integer of a trimmed text, a flag word as 1 or 0; false when the text is neither.
bool ParseJournalInteger(std::string_view text, int& value);
// A flag of a trimmed text: a flag word of YAML ("True", "true", "yes", "Off", ...), as YAML
// reads it; false when the text is none.
bool ParseJournalFlag(std::string_view text, bool& value);
// Whether the text is a flag word that YAML reads as true (as false).
bool IsJournalTrue(std::string_view text);
bool IsJournalFalse(std::string_view text);
