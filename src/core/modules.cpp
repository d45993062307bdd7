/*
 * Keeps the command modules of a run and their components; the shared pointer is null until
 * SetCommandModules stores one.
 */
#include "core/modules.h"

TFunction& CommandModule::Add(const AnsiString& commandName) {
  components_.push_back(std::make_unique<TFunction>(commandName));
  // The vector moves only owning pointers, so this reference survives later additions.
  return *components_.back();
}

std::vector<CommandModule*> CommandModules::InOrder() {
  std::vector<CommandModule*> out{&basic, &deluxe, &home, &expert, &marker};
  out.insert(out.end(), extras.begin(), extras.end());
  return out;
}

namespace {
CommandModules* modulesOfRun = nullptr;
}

CommandModules* TheCommandModules() { return modulesOfRun; }
void SetCommandModules(CommandModules* modules) { modulesOfRun = modules; }
