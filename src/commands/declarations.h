// The declarations of every command of the five command modules: one row per command with
// its flow, options, selection kinds, flags, help number, tag, prompts, prompt texts and the
// handlers bound to its events by name. The modules build their command components from it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/select.h"

// The five command modules, in the order the program creates them.
inline constexpr const char* kBasicModule = "TBasicFunctions";
inline constexpr const char* kDeluxeModule = "TDeluxeFunctions";
inline constexpr const char* kHomeModule = "THomeFunctions";
inline constexpr const char* kExpertModule = "TExpertFunctions";
inline constexpr const char* kMarkerModule = "TMarkerFunctions";
std::span<const char* const> CommandModuleNames();

// Flags of a command that take effect when it ends.
enum CommandFlag : unsigned {
  kRefreshWhenDone = 1,
  kChangedWhenDone = 2,
  kRepeat = 4,
};

// A prompt property ("MovingOnePrompt", ...) with its text.
struct PromptDecl {
  const char* property;
  const char* text;
};

// An event ("OnInputOne", ...) with the name of the module's handler bound to it.
struct EventDecl {
  const char* event;
  const char* handler;
};

struct CommandDeclaration {
  const char* module = "";
  const char* name = "";
  const char* flow = "fDone";  // a TMoveEnumType enumerator
  std::vector<EFuncOptions> options = {};
  FuncSelEnum selOne = fNone;
  FuncSelEnum selTwo = fNone;
  FuncSelEnum selThree = fNone;
  unsigned flags = 0;  // CommandFlag bits
  int help = 0;
  int tag = 0;
  std::vector<PromptDecl> prompts = {};  // only the properties that are set
  std::vector<const char*> texts = {};   // Prompts.Strings
  std::vector<EventDecl> events = {};
  bool built = false;  // its handlers exist; an unbuilt command is refused

  FuncOptions OptionSet() const;
  // The text of a prompt property, empty when not set.
  std::string_view Prompt(std::string_view property) const;
  // The handler bound to an event, empty when none.
  std::string_view Handler(std::string_view event) const;
};

// Every command of the five modules, module by module in creation order, each module's in
// its component order. The basic module's second declaration of Grade (the expert module's
// properties without handlers) is not a row: the basic module adds it unregistered.
const std::vector<CommandDeclaration>& CommandDeclarations();

// The row of a name (compared in upper case), or null.
const CommandDeclaration* FindDeclaration(std::string_view name);

// Names of the enumerators and properties, in their declared order.
std::span<const char* const> FlowNames();          // TMoveEnumType
std::span<const char* const> SelectionKindNames();  // FuncSelEnum
std::span<const char* const> OptionNames();         // EFuncOptions
std::span<const char* const> PromptPropertyNames();  // in step order
std::span<const char* const> EventNames();           // in step order
// Index of a name in its list, -1 when absent.
int NameIndex(std::span<const char* const> names, std::string_view name);

// The flag names of a flags value, comma-separated ("RefreshWhenDone,Repeat").
std::string FlagNames(unsigned flags);
