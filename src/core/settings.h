// The settings store of a core run: the keys of one section of a YAML document, read from a
// file or a text and written only when asked.
#pragma once

#include <memory>
#include <string>

#include "foundation/ansistring.h"
#include "foundation/yaml.h"

class SettingsStore {
 public:
  explicit SettingsStore(const AnsiString& section = "SARTOVA");
  // False when the file cannot be read (the store is then empty).
  bool LoadFile(const AnsiString& path);
  void LoadText(const AnsiString& text);

  AnsiString GetString(const AnsiString& key, const AnsiString& def) const;
  void SetString(const AnsiString& key, const AnsiString& value);
  // def when missing or not a number ("." as separator).
  double GetNumber(const AnsiString& key, double def) const;
  void SetNumber(const AnsiString& key, double value);
  bool Has(const AnsiString& key) const;
  // Removes the key; nothing when it is not stored.
  void Remove(const AnsiString& key);
  // Writes the whole store to the file through a temporary file; false with the reason.
  bool SaveFile(const AnsiString& path, std::string* error = nullptr) const;

 private:
  const YamlNode* Lookup(const AnsiString& key) const;
  std::shared_ptr<Yaml> document_;
  AnsiString section_;
};
