// Helpers of the interpreter tests: run a macro text and collect variable texts.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "macro/parsemacro.h"

namespace interp {

struct RunResult {
  bool parseError = false;
  bool error = false;
  std::string errorText;
  std::map<std::string, std::vector<std::string>> vars;  // AsText of each element

  // "a=1,2 b=x" for the variables asked for, in the order asked.
  std::string Texts(const std::vector<std::string>& names) const {
    std::string out;
    for (const std::string& n : names) {
      if (!out.empty()) out += ' ';
      out += n + "=";
      auto it = vars.find(n);
      if (it == vars.end()) {
        out += "?";
        continue;
      }
      for (std::size_t i = 0; i < it->second.size(); ++i) out += (i ? "," : "") + it->second[i];
    }
    return out;
  }
};

// Runs the text as the macro thread does (flags 3, or the flags given) and reads the named
// variables afterwards.
inline RunResult Run(const std::string& text, const std::vector<std::string>& names, int flags = 3,
                     bool direct = true) {
  RunResult r;
  ParseMacro program(flags, AnsiString(text), nullptr, nullptr, nullptr);
  r.parseError = ParseErrorFlag();
  if (r.parseError) return r;
  program.directEvaluation = direct;
  program.Start();
  r.error = program.ErrorFlag();
  r.errorText = program.ErrorText().str();
  for (const std::string& n : names) {
    VarListItemPtr v = program.FindVariable(AnsiString(n));
    if (!v) continue;
    std::vector<std::string>& texts = r.vars[n];
    for (const GenericVarPtr& e : v->values) texts.push_back(e->AsText().str());
  }
  return r;
}

}  // namespace interp
