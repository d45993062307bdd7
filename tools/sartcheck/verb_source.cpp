// sartcheck source FILE: the source text rebuilt from the Symbol tree of a macro text.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "macro/symbol.h"
#include "verbs.h"

SARTCHECK_VERB("source", "FILE", [](const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: sartcheck source FILE\n");
    return 2;
  }
  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "sartcheck: cannot read %s\n", args[0].c_str());
    return 2;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  bool error = false;
  auto root = ParseMacroText(AnsiString(ss.str()), error, true);
  if (error) {
    std::printf("%s\nLine: %d\nColumn: %d\n", ParseErrorMessage(), ParseErrorLine(),
                ParseErrorColumn());
    return 1;
  }
  AnsiString source = SymbolToSource(root.get());
  std::fwrite(source.c_str(), 1, static_cast<std::size_t>(source.Length()), stdout);
  return 0;
});
