// sartcheck commands [NAME]: the registered commands of the five command modules in
// registration order, one line each; with NAME also that command's prompts and events.
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "commands/modulebuild.h"
#include "core/drive.h"
#include "core/systemimp.h"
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

std::string CommandLine(const std::string& module, const TFunction& f,
                        const CommandDeclaration& row) {
  std::string line = module + ' ' + f.Name.c_str() + ' ' + FlowNames()[f.Flow];
  std::vector<std::string> options;
  // Option is a set of bits. The index into OptionNames is cast to EFuncOptions, so the names must
  // stay in the order of that enum.
  for (std::size_t i = 0; i < OptionNames().size(); ++i)
    if (f.Option & OptionBit(static_cast<EFuncOptions>(i))) options.push_back(OptionNames()[i]);
  if (!options.empty()) line += " options=" + Join(options);
  const FuncSelEnum kinds[] = {f.SelOneType, f.SelTwoType, f.SelThreeType};
  // Trailing fNone kinds are dropped, but one before a used kind stays so that positions are kept:
  // fNone, X, fNone gives last = 1 and prints two names, while three fNone give last = -1 and no
  // "sel=" at all.
  int last = 2;
  while (last >= 0 && kinds[last] == fNone) --last;
  std::vector<std::string> sel;
  for (int i = 0; i <= last; ++i) sel.push_back(SelectionKindNames()[kinds[i]]);
  if (!sel.empty()) line += " sel=" + Join(sel);
  // The three booleans are packed into bits again because FlagNames takes a mask; a mask of 0
  // leaves the field out.
  const unsigned flags = (f.RefreshWhenDone ? kRefreshWhenDone : 0u) |
                         (f.ChangedWhenDone ? kChangedWhenDone : 0u) | (f.Repeat ? kRepeat : 0u);
  if (flags != 0) line += " flags=" + FlagNames(flags);
  if (f.Help != 0) line += " help=" + std::to_string(f.Help);
  if (row.tag != 0) line += " tag=" + std::to_string(row.tag);
  line += row.built ? " built=yes" : " built=no";
  return line;
}

void PrintDetails(const TFunction& f, const CommandDeclaration& row) {
  // PromptPropertyNames is read with the same index, so this order must match that list.
  const AnsiString* prompts[] = {&f.StartPrompt,       &f.SelOnePrompt,     &f.SelTwoPrompt,
                                 &f.SelThreePrompt,    &f.MovingOnePrompt,  &f.MovingTwoPrompt,
                                 &f.MovingThreePrompt, &f.MovingFourPrompt, &f.DonePrompt,
                                 &f.ErrorPrompt};
  for (std::size_t i = 0; i < std::size(prompts); ++i)
    if (!prompts[i]->IsEmpty())
      std::printf("%s: %s\n", PromptPropertyNames()[i], prompts[i]->c_str());
  for (std::size_t i = 0; i < f.Prompts.size(); ++i)
    std::printf("Prompts[%zu]: %s\n", i, f.Prompts[i].c_str());
  for (const char* event : EventNames()) {
    // A string_view need not end in a null character, so printf gets its length along with the
    // pointer.
    std::string_view handler = row.Handler(event);
    if (!handler.empty())
      std::printf("%s: %.*s\n", event, static_cast<int>(handler.size()), handler.data());
  }
}

// Returns 2 for too many arguments and 1 when the core does not start or NAME matches nothing.
int Run(const std::vector<std::string>& args) {
  if (args.size() > 1) {
    std::fprintf(stderr, "usage: sartcheck commands [NAME]\n");
    return 2;
  }
  // What the run itself prints goes into this stream and is dropped, leaving only the listing on
  // standard output.
  std::ostringstream quiet;
  DriveRun run(quiet);
  BuildCommandModules(run.Modules());
  std::string error;
  if (!run.Start(DriveOptions(), error)) {
    std::fprintf(stderr, "sartcheck: %s\n", error.c_str());
    return 1;
  }
  // The table holds the last registered first; the five modules are all it holds here.
  const std::vector<TFunction*>& table = run.System().CommandTable;
  // Finds a command's module by the address of its TFunction, which both the table and the modules
  // point to.
  std::map<const TFunction*, std::string> moduleOf;
  for (CommandModule* m : run.Modules().InOrder())
    for (const auto& f : m->Components()) moduleOf[f.get()] = m->name.c_str();
  bool found = false;
  for (auto it = table.rbegin(); it != table.rend(); ++it) {
    const TFunction& f = **it;
    const CommandDeclaration* row = DeclarationOf(f);
    // Entries without a declaration are skipped, since both printing functions need the row.
    if (row == nullptr) continue;
    // The name is compared without regard to case, and the loop goes on after a match, so commands
    // sharing a name are all printed.
    if (!args.empty() && f.Name.UpperCase() != AnsiString(args[0]).UpperCase()) continue;
    found = true;
    std::printf("%s\n", CommandLine(moduleOf[&f], f, *row).c_str());
    if (!args.empty()) PrintDetails(f, *row);
  }
  if (!args.empty() && !found) {
    std::fprintf(stderr, "sartcheck: no command '%s'\n", args[0].c_str());
    return 1;
  }
  return 0;
}

}  // namespace

SARTCHECK_VERB("commands", "[NAME]", Run);
