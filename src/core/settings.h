// The settings store of a core run: the keys of one section of a YAML document, read from a
// file or a text and written only when asked.
#pragma once

#include <memory>
#include <string>

#include "foundation/ansistring.h"
#include "foundation/yaml.h"

// A stored number as an int, truncated toward zero; def when it is no finite number or lies
// beyond the int range (such a value counts as absent).
int WholeSetting(double value, int def);

class SettingsStore {
 public:
  explicit SettingsStore(const AnsiString& section = "SARTOVA");
  // False when the file cannot be read (the store is then empty); LoadError says why when it
  // is a document that cannot be read or in an encoding the reader does not take.
  bool LoadFile(const AnsiString& path);
  const std::string& LoadError() const { return loadError_.empty() ? document_->Error() : loadError_; }
  void LoadText(const AnsiString& text);

  AnsiString GetString(const AnsiString& key, const AnsiString& def) const;
  void SetString(const AnsiString& key, const AnsiString& value);
  // def when missing or not a number ("." as separator); a flag word of YAML is 1 or 0.
  double GetNumber(const AnsiString& key, double def) const;
  // The number truncated toward zero; def when missing, not a number or beyond the int range.
  int GetInt(const AnsiString& key, int def) const;
  void SetNumber(const AnsiString& key, double value);
  bool Has(const AnsiString& key) const;
  // Removes the key and its value.
  void DeleteKey(const AnsiString& key);
  // True when the last LoadFile found no file: the core then answers defaults for the run.
  bool FileMissing() const { return fileMissing_; }
  // Writes the document (every value as the text it is) to a temporary file beside path and
  // renames it over path; false (path untouched) with the reason when that fails.
  bool SaveFile(const AnsiString& path, std::string* error = nullptr) const;

 private:
  const YamlNode* Lookup(const AnsiString& key) const;
  std::shared_ptr<Yaml> document_;
  AnsiString section_;
  bool fileMissing_ = false;
  std::string loadError_;  // why the file is in no encoding the reader takes
};
