// sartcheck yaml FILE: reads FILE into a YAML tree and prints the tree as the writer writes it.
#include <cstdio>

#include "foundation/yaml.h"
#include "verbs.h"

SARTCHECK_VERB("yaml", "FILE", [](const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: sartcheck yaml FILE\n");
    return 2;
  }
  YamlTree doc;
  if (!doc.LoadFile(AnsiString(args[0]))) {
    std::fprintf(stderr, "sartcheck yaml: cannot read %s\n", args[0].c_str());
    return 2;
  }
  if (!doc.Error().empty()) {
    std::fprintf(stderr, "sartcheck yaml: cannot read %s: %s\n", args[0].c_str(), doc.Error().c_str());
    return 2;
  }
  const AnsiString text = AnsiString("---\n") + doc.Root().AsText();
  std::fwrite(text.c_str(), 1, text.str().size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 2;
});
