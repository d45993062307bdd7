// sartcheck run FILE [VAR...]: parses and runs a macro program headless, then prints the
// elements of the named variables, one "VAR[i]=text" line each.
#include <cstdio>

#include "macro/parsemacro.h"
#include "macsmith.h"
#include "verbs.h"

namespace {

int RunVerb(const std::vector<std::string>& args) {
  int macsmithResult = 0;
  if (DispatchMacsmith(args, macsmithResult)) return macsmithResult;
  if (args.empty()) {
    std::fprintf(stderr, "usage: sartcheck run FILE [VAR...]\n");
    return 2;
  }
  std::string text;
  if (!sartcheck::ReadFileBytes(args[0], text)) {
    std::fprintf(stderr, "sartcheck: cannot read %s\n", args[0].c_str());
    return 2;
  }

  ParseMacro program(text.empty() ? 0 : 3, AnsiString(text), nullptr, nullptr, nullptr);
  if (ParseErrorFlag()) {
    // The same text as "sartcheck parse" prints for a parse error.
    std::printf("%s\n", ParseErrorReport().c_str());
    return 1;
  }
  program.Start();
  if (program.ErrorFlag()) {
    std::printf("%s\n", program.ErrorText().c_str());
    return 1;
  }
  for (std::size_t a = 1; a < args.size(); ++a) {
    VarListItemPtr v = program.FindVariable(AnsiString(args[a]));
    if (!v) continue;
    for (std::size_t i = 0; i < v->values.size(); ++i)
      std::printf("%s[%zu]=%s\n", args[a].c_str(), i, v->values[i]->AsText().c_str());
  }
  return 0;
}

}  // namespace

SARTCHECK_VERB("run", "FILE [VAR...]", RunVerb);
