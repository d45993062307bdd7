// The five command modules: plain objects holding their TFunction components in order, built
// in code by the command sets. RegisterCommands walks them in the order TBasicFunctions,
// TDeluxeFunctions, THomeFunctions, TExpertFunctions, TMarkerFunctions, then the extra
// modules a test driver adds.
#pragma once

#include <memory>
#include <vector>

#include "core/function.h"

class CommandModule {
 public:
  explicit CommandModule(const char* moduleName) : name(moduleName) {}
  virtual ~CommandModule() = default;
  CommandModule(const CommandModule&) = delete;
  CommandModule& operator=(const CommandModule&) = delete;

  // A new component of the module, after those added before.
  TFunction& Add(const AnsiString& commandName);
  const std::vector<std::unique_ptr<TFunction>>& Components() const { return components_; }

  AnsiString name;

 private:
  std::vector<std::unique_ptr<TFunction>> components_;
};

class TBasicFunctions : public CommandModule {
 public:
  TBasicFunctions() : CommandModule("TBasicFunctions") {}
};
class TDeluxeFunctions : public CommandModule {
 public:
  TDeluxeFunctions() : CommandModule("TDeluxeFunctions") {}
};
class THomeFunctions : public CommandModule {
 public:
  THomeFunctions() : CommandModule("THomeFunctions") {}
};
class TExpertFunctions : public CommandModule {
 public:
  TExpertFunctions() : CommandModule("TExpertFunctions") {}
};
class TMarkerFunctions : public CommandModule {
 public:
  TMarkerFunctions() : CommandModule("TMarkerFunctions") {}
};

// The modules of a run, created in the order the program entry creates them.
struct CommandModules {
  TBasicFunctions basic;
  TDeluxeFunctions deluxe;
  THomeFunctions home;
  TExpertFunctions expert;
  TMarkerFunctions marker;
  std::vector<CommandModule*> extras;  // not owned; registered after the five

  // The modules in registration order.
  std::vector<CommandModule*> InOrder();
};

// The modules RegisterCommands walks; none registers nothing. Not owned.
CommandModules* TheCommandModules();
void SetCommandModules(CommandModules* modules);
