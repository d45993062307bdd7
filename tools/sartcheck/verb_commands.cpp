// sartcheck commands [NAME]: the commands of the five command modules in registration order,
// one line each; with NAME also that command's prompts and bound events.
#include <cstdio>
#include <string>

#include "commands/declarations.h"
#include "verbs.h"

namespace {

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) {
    if (!out.empty()) out += ',';
    out += s;
  }
  return out;
}

std::string CommandLine(const CommandDeclaration& d) {
  std::string line = std::string(d.module) + ' ' + d.name + ' ' + d.flow;
  std::vector<std::string> options;
  for (EFuncOptions o : d.options) options.push_back(OptionNames()[o]);
  if (!options.empty()) line += " options=" + Join(options);
  const FuncSelEnum kinds[] = {d.selOne, d.selTwo, d.selThree};
  int last = 2;
  while (last >= 0 && kinds[last] == fNone) --last;
  std::vector<std::string> sel;
  for (int i = 0; i <= last; ++i) sel.push_back(SelectionKindNames()[kinds[i]]);
  if (!sel.empty()) line += " sel=" + Join(sel);
  if (d.flags != 0) line += " flags=" + FlagNames(d.flags);
  if (d.help != 0) line += " help=" + std::to_string(d.help);
  if (d.tag != 0) line += " tag=" + std::to_string(d.tag);
  line += d.built ? " built=yes" : " built=no";
  return line;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() > 1) {
    std::fprintf(stderr, "usage: sartcheck commands [NAME]\n");
    return 2;
  }
  if (args.empty()) {
    for (const CommandDeclaration& d : CommandDeclarations())
      std::printf("%s\n", CommandLine(d).c_str());
    return 0;
  }
  const CommandDeclaration* d = FindDeclaration(args[0]);
  if (d == nullptr) {
    std::fprintf(stderr, "sartcheck: no command '%s'\n", args[0].c_str());
    return 1;
  }
  std::printf("%s\n", CommandLine(*d).c_str());
  for (const char* property : PromptPropertyNames()) {
    std::string_view text = d->Prompt(property);
    if (!text.empty())
      std::printf("%s: %.*s\n", property, static_cast<int>(text.size()), text.data());
  }
  for (std::size_t i = 0; i < d->texts.size(); ++i)
    std::printf("Prompts[%zu]: %s\n", i, d->texts[i]);
  for (const char* event : EventNames()) {
    std::string_view handler = d->Handler(event);
    if (!handler.empty())
      std::printf("%s: %.*s\n", event, static_cast<int>(handler.size()), handler.data());
  }
  return 0;
}

}  // namespace

SARTCHECK_VERB("commands", "[NAME]", Run);
