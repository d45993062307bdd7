// Fuzz target of the interpreter: any bytes that parse run in stepping mode with a step budget
// and small memory limits, with the direct evaluation of call-free code on and off. Both runs
// must end (a run error is fine) and leave the same globals, unless the budget ran out.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "macro/genericvar.h"
#include "macro/parsemacro.h"

namespace {

constexpr std::uint64_t kStepBudget = 20000;

struct Outcome {
  bool error = false;
  bool budget = false;
  std::vector<std::string> globals;
};

Outcome RunOnce(const AnsiString& text, bool direct) {
  Outcome out;
  ParseMacro program(3, text, nullptr, nullptr, nullptr);
  if (ParseErrorFlag()) return out;
  program.directEvaluation = direct;
  program.stepLimit = kStepBudget;
  program.maxElements = 20000;
  program.Start();
  out.error = program.ErrorFlag();
  if (out.error && program.ErrorText().IsEmpty()) std::abort();
  out.budget = program.ErrorText().str().find("Step limit reached") != std::string::npos;
  for (const VarListItemPtr& v : program.Variables()) {
    std::string line = v->name.str() + '=';
    for (const GenericVarPtr& e : v->values) line += e->AsText().str() + ',';
    out.globals.push_back(std::move(line));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetMacroTextLimit(1 << 16);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AnsiString text(reinterpret_cast<const char*>(data), size);
  Outcome a = RunOnce(text, true);
  Outcome b = RunOnce(text, false);
  if (a.budget || b.budget) return 0;
  if (a.error != b.error || a.globals != b.globals) std::abort();
  return 0;
}
