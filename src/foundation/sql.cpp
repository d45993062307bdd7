/*
 * Holds settings as a YAML document in memory: Load fills it, the getters and setters work on one
 * section of it, and Save or the destructor writes it back whole. Setters change only the
 * document, so nothing reaches the disk before a save. A file that cannot be read sets loadError_,
 * which blocks every save until another Load clears it.
 */
#include "foundation/sql.h"

#include <cstdio>

#include "foundation/atomicfile.h"
#include "foundation/datafolders.h"
#include "foundation/files.h"
#include "foundation/yamlvalues.h"

bool SettingsFileMissing = true;

Sql::Sql(const AnsiString& file, const AnsiString& section) : section_(section) { Load(file); }

Sql::~Sql() {
  // An exception leaving a destructor would end the program, so failures are only reported.
  try {
    if (!Save()) std::fprintf(stderr, "Settings not saved: %s\n", lastError_.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Settings not saved: %s\n", e.what());
  }
}

void Sql::Load(const AnsiString& file) {
  filePath_ = DataFolderFile(file);
  bool exists = IsExistingFile(filePath_);
  // A new object, so whoever still holds the pointer from Document() keeps the earlier document.
  document_ = std::make_shared<Yaml>();
  SettingsFileMissing = !exists;
  loadError_.clear();
  // A missing file is no error: the document starts empty and the next save creates the file.
  if (!exists) return;
  // A file in an encoding YAML does not read is not read at all: read as lines, its settings
  // would be lost.
  if (const std::string problem = YamlEncodingProblem(ReadTextFile(filePath_).str()); !problem.empty())
    loadError_ = "Cannot read file " + filePath_.str() + ": " + problem;
  else if (LoadSettingsDocument(*document_, filePath_, section_) && !document_->Error().empty())
    loadError_ = "Cannot read file " + filePath_.str() + ": " + document_->Error();
}

bool Sql::Save() {
  lastError_.clear();
  // A file that could not be read stays as it is: the store holds none of its settings.
  if (!loadError_.empty()) {
    lastError_ = loadError_;
    return false;
  }
  if (WriteFileAtomically(filePath_, YamlDocumentTextAsIs(*document_), true, &lastError_)) return true;
  if (lastError_.empty()) lastError_ = "Cannot write file " + filePath_.str();
  return false;
}

// Walks root, section and key without changing the document. A null or non-map level counts as
// missing, so the getters return their default.
const YamlNode* Sql::Lookup(const AnsiString& key) const {
  const pYamlNode& root = document_->Root();
  if (!root || !root->IsMap()) return nullptr;
  auto s = root->entries.find(section_);
  if (s == root->entries.end() || !s->second || !s->second->IsMap()) return nullptr;
  auto k = s->second->entries.find(key);
  if (k == s->second->entries.end() || !k->second) return nullptr;
  return k->second.get();
}

AnsiString Sql::GetString(const AnsiString& key, const AnsiString& def) {
  const YamlNode* node = Lookup(key);
  return node ? YamlNodeText(*node) : def;
}

void Sql::SetString(const AnsiString& key, const AnsiString& value) {
  document_->Child(section_)->Child(key)->SetText(value);
}

double Sql::GetNumber(const AnsiString& key, double def) {
  const YamlNode* node = Lookup(key);
  if (!node) return def;
  const AnsiString text = YamlNodeText(*node);
  // Flag words are tested first because StrToFloat would reject them as non-numbers.
  if (bool flag = false; YamlFlagWord(text.str(), flag)) return flag ? 1 : 0;
  return StrToFloat(text);
}

void Sql::SetNumber(const AnsiString& key, double value) { SetString(key, YamlSettingsNumber(value)); }

void Sql::DeleteKey(const AnsiString& key) {
  pYamlNode& root = document_->Root();
  if (!root || !root->IsMap()) return;
  auto s = root->entries.find(section_);
  if (s == root->entries.end() || !s->second || !s->second->IsMap()) return;
  s->second->entries.erase(key);
}
