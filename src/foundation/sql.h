// Sql: the editor's settings, key-value texts under one section of a YAML file in the user's
// personal-files folder. Read when created, written back whole when saved or destroyed.
#pragma once

#include <memory>
#include <string>

#include "foundation/ansistring.h"
#include "foundation/yaml.h"

// True until a store finds its file; set by every Sql::Load.
extern bool SettingsFileMissing;

class Sql {
 public:
  // file: path under the personal-files folder, e.g. "Config/SV.cfg"; section: "SARTOVA".
  Sql(const AnsiString& file, const AnsiString& section);
  // Saves; a failure is written to the standard error output and the old file stays whole.
  ~Sql();
  Sql(const Sql&) = delete;
  Sql& operator=(const Sql&) = delete;

  void Load(const AnsiString& file);
  // Writes the document to a temporary file beside the settings file and renames it over the
  // old one, creating the folder when missing. False (old file untouched) when it fails, or
  // when the file was a document that could not be read (LastError then says why).
  bool Save();
  // Why the last Save failed.
  const std::string& LastError() const { return lastError_; }

  // The trimmed value, or def when the section or the key is missing. Creates nothing.
  AnsiString GetString(const AnsiString& key, const AnsiString& def);
  // Raises YamlTypeError when the key holds a map or a sequence.
  void SetString(const AnsiString& key, const AnsiString& value);
  // The value read with "." as decimal separator (a flag word of YAML as 1 or 0); def when
  // missing. Raises EConvertError for a value that is not a number.
  double GetNumber(const AnsiString& key, double def);
  void SetNumber(const AnsiString& key, double value);
  // Removes the key and its value.
  void DeleteKey(const AnsiString& key);

  const AnsiString& FilePath() const { return filePath_; }
  const std::shared_ptr<Yaml>& Document() const { return document_; }

 private:
  const YamlNode* Lookup(const AnsiString& key) const;

  std::shared_ptr<Yaml> document_;
  AnsiString filePath_;
  AnsiString section_;
  std::string lastError_;
  std::string loadError_;  // why the file read could not be read
};
