// String values under the product key, kept in key-value files of our own:
//   current user: $XDG_CONFIG_HOME/Sartova/registry.ini (else $HOME/.config/Sartova/registry.ini)
//   machine:      registry.ini in the program's folder, read-only
// File layout: a line "[KEY]" opens a key; each value is a line NAME=VALUE, where "\" is written
// "\\", a line feed "\n", a carriage return "\r" and, in names, "=" as "\=" and a leading "[" as "\[".
#pragma once

#include <optional>
#include <stdexcept>

#include "foundation/ansistring.h"

// The product key ("SOFTWARE\Sartova\V75"), set before any registry access.
extern const char* ProductRegistryKey;

enum class RegistryRoot { LocalMachine, CurrentUser };

// Raised when a key cannot be opened or created for writing, or a value cannot be written.
class ERegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value of name under the product key; def when the key or the value is missing or empty.
AnsiString ReadRegistryString(const AnsiString& name, const AnsiString& def, RegistryRoot root);
// Writes the value at once, creating the key when missing. The machine root is read-only here
// and raises ERegistryException, as does a failed write.
void WriteRegistryString(const AnsiString& name, const AnsiString& value, RegistryRoot root);

// The file that holds the values of a root.
AnsiString RegistryFilePath(RegistryRoot root);

// Values of any key of a root, named by the key's full path ("Software\\Sartova\\Buttons"). A key
// name holds no line break. The machine root is read-only here.
bool RegistryKeyExists(const AnsiString& key, RegistryRoot root);
// True when the key exists and holds no value.
bool RegistryKeyIsEmpty(const AnsiString& key, RegistryRoot root);
// The value of name under key; none when the key or the value is missing (an empty value is "").
std::optional<AnsiString> ReadRegistryValue(const AnsiString& key, const AnsiString& name, RegistryRoot root);
// Writes the value at once, creating the key when missing; raises ERegistryException on failure.
void WriteRegistryValue(const AnsiString& key, const AnsiString& name, const AnsiString& value, RegistryRoot root);
// Removes a value, or a key with all its values; a missing one is no error. Raises
// ERegistryException when the file cannot be written.
void DeleteRegistryValue(const AnsiString& key, const AnsiString& name, RegistryRoot root);
void DeleteRegistryKey(const AnsiString& key, RegistryRoot root);
