#include "converter/console.h"

#include <cstdio>

namespace conv {

void Say(const std::string& line) {
  std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void SayOnStandardError() {
  std::fflush(stdout);
  // The C library's stdout is a variable that every printing function reads when it prints.
  stdout = stderr;
}

void WaitForKey(bool interactive, const char* prompt) {
  if (!interactive) return;
  if (prompt) Say(prompt);
  std::fflush(stdout);
  (void)std::getchar();
}

}  // namespace conv
