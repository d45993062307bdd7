// sartcheck: exercises the libraries without a window. Usage: sartcheck VERB ARGS...
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

#include "verbs.h"

namespace sartcheck {
// As a function's static the map is built at the first call, so code that runs before main can
// already use it, whatever the order in which source files are initialised.
std::map<std::string, Verb>& Verbs() {
  static std::map<std::string, Verb> verbs;
  return verbs;
}

// On failure out keeps its old value. An empty file still succeeds with an empty string, because
// copying no characters sets failbit on ss and not badbit on in.
bool ReadFileBytes(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  out = ss.str();
  return true;
}
}  // namespace sartcheck

static void Usage() {
  std::fprintf(stderr, "usage: sartcheck VERB ARGS...\nverbs:\n");
  for (auto& [name, verb] : sartcheck::Verbs())
    std::fprintf(stderr, "  %s %s\n", name.c_str(), verb.usage.c_str());
}

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage();
    return 2;
  }
  auto it = sartcheck::Verbs().find(argv[1]);
  if (it == sartcheck::Verbs().end()) {
    std::fprintf(stderr, "sartcheck: unknown verb '%s'\n", argv[1]);
    Usage();
    return 2;
  }
  // The verb's own arguments start after the program name and the verb; with argc 2 the vector is
  // empty.
  std::vector<std::string> args(argv + 2, argv + argc);
  try {
    return it->second.run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sartcheck: %s\n", e.what());
    return 2;
  }
}
