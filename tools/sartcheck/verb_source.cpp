// sartcheck source FILE: the source text rebuilt from the Symbol tree of a macro text.
#include <cstdio>
#include <utility>

#include "macro/parsemacro.h"
#include "macro/symbol.h"
#include "verbs.h"

SARTCHECK_VERB("source", "FILE", [](const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: sartcheck source FILE\n");
    return 2;
  }
  std::string text;
  if (!sartcheck::ReadFileBytes(args[0], text)) {
    std::fprintf(stderr, "sartcheck: cannot read %s\n", args[0].c_str());
    return 2;
  }
  bool error = false;
  auto root = ParseMacroText(AnsiString(std::move(text)), error, true);
  // A parse error is printed to stdout with result 1, whereas usage and read failures go to stderr
  // with result 2.
  if (error) {
    std::printf("%s\n", ParseErrorReport().c_str());
    return 1;
  }
  AnsiString source = SymbolToSource(root.get());
  // Writing by length adds no trailing line feed and, unlike %s, does not stop at a NUL byte.
  std::fwrite(source.c_str(), 1, static_cast<std::size_t>(source.Length()), stdout);
  return 0;
});
