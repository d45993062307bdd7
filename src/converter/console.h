// The converter's console: message lines on standard output and the key waits.
#pragma once

#include <string>

namespace conv {

// Writes the line and a line feed to standard output and flushes it.
void Say(const std::string& line);
// Prints the prompt (when given) and waits for one character, but only when a user sits at
// a terminal.
void WaitForKey(bool interactive, const char* prompt = nullptr);

}  // namespace conv
