// The converter's console: message lines on standard output (standard error when the output
// file is standard output) and the key waits.
#pragma once

#include <string>

namespace conv {

// Writes the line and a line feed to standard output and flushes it.
void Say(const std::string& line);
// From now on every message of the run (the converter's, the script's, the DXF library's)
// goes to standard error: standard output carries the output file alone.
void SayOnStandardError();
// Prints the prompt (when given) and waits for one character, but only when a user sits at
// a terminal.
void WaitForKey(bool interactive, const char* prompt = nullptr);

}  // namespace conv
