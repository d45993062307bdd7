// The keys of "SV.cfg" that the core reads and writes: the main configuration
// (ReadConfiguration, WriteConfiguration), the secondary settings (LoadSettings, SaveSettings)
// and the few keys of neither group. Each key knows how it is stored, its default, how a read
// value reaches the core and where the writers take the value from.
#pragma once

#include <vector>

#include "foundation/ansistring.h"

class SystemAbstract;

enum class ConfigKind {
  Number,  // stored and used as it is
  Flag,    // any stored value other than 0 is true; written 0 or 1
  Int,     // truncated toward zero
  Length,  // a display length: stored in centimetres when the units are metric
  String,
};

struct ConfigValue {
  double number = 0;
  AnsiString text;
};

struct ConfigKey {
  const char* key;
  ConfigKind kind;
  double number;     // default of a number key (in display units for a length)
  const char* text;  // default of a string key
  // Stores a value read from the store (flags 0/1, integers truncated, lengths in inches) in
  // its target and runs the step that follows it.
  void (*apply)(SystemAbstract& system, const ConfigValue& value);
  // The value the writers store (lengths in inches).
  ConfigValue (*current)(SystemAbstract& system);
};

// The main configuration and the secondary settings, each in reading order.
const std::vector<ConfigKey>& MainConfigurationKeys();
const std::vector<ConfigKey>& SecondarySettingKeys();
// The keys that WriteConfiguration and SaveSettings write, in their order.
const std::vector<const char*>& WriteConfigurationOrder();
const std::vector<const char*>& SaveSettingsOrder();

// A key of either table or one of the other keys the core keeps ("Units", "ShowVertices",
// "PrintAreaOn", "DrawYard", "PromptPaneOnTop"); none for any other key.
const ConfigKey* FindConfigKey(const AnsiString& key);

// Reads one key from the store as its reader does (both readers for a key of both tables);
// false for a key that no reader knows.
bool ApplyConfigKey(SystemAbstract& system, const AnsiString& key);
// The core's value of the key as a text (numbers as the driver prints them, lengths in
// inches); false for an unknown key.
bool ConfigValueText(SystemAbstract& system, const AnsiString& key, AnsiString& text);
