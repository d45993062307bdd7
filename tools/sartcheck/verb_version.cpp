/*
 * Prints a fixed version line to stdout, ignoring any arguments.
 */
#include <cstdio>

#include "verbs.h"

SARTCHECK_VERB("version", "", [](const std::vector<std::string>&) {
  std::puts("sartcheck 7.5");
  return 0;
});
