/*
 * Keeps settings as the entries of one named section in a YAML document held in memory. The
 * getters go through Lookup, which treats a missing root, section or key alike, so the caller's
 * default comes back. Numbers are stored as text and parsed on each read.
 */
#include "core/settings.h"

#include <cmath>

#include "foundation/atomicfile.h"
#include "foundation/files.h"
#include "foundation/yamlvalues.h"

SettingsStore::SettingsStore(const AnsiString& section)
    : document_(std::make_shared<Yaml>()), section_(section) {}

bool SettingsStore::LoadFile(const AnsiString& path) {
  // The old document goes before anything can fail, so values of an earlier load do not mix with
  // this file's.
  document_ = std::make_shared<Yaml>();
  fileMissing_ = !IsExistingFile(path);
  loadError_.clear();
  // A file in an encoding YAML does not read is not read at all: read as lines, its settings
  // would be lost.
  if (!fileMissing_) loadError_ = YamlEncodingProblem(ReadTextFile(path).str());
  if (!loadError_.empty()) return false;
  return LoadSettingsDocument(*document_, path, section_) && document_->Error().empty();
}

void SettingsStore::LoadText(const AnsiString& text) {
  document_ = std::make_shared<Yaml>(text);
  fileMissing_ = false;
  loadError_.clear();
}

// An absent section or key is no error, and the document then stays as it was.
void SettingsStore::DeleteKey(const AnsiString& key) {
  pYamlNode& root = document_->Root();
  if (!root || !root->IsMap()) return;
  auto s = root->entries.find(section_);
  if (s == root->entries.end() || !s->second || !s->second->IsMap()) return;
  s->second->entries.erase(key);
}

bool SettingsStore::SaveFile(const AnsiString& path, std::string* error) const {
  return WriteFileAtomically(path, YamlDocumentTextAsIs(*document_), true, error);
}

// The result points into the document; a later load or DeleteKey can end its life, so use it at
// once.
const YamlNode* SettingsStore::Lookup(const AnsiString& key) const {
  const pYamlNode& root = document_->Root();
  if (!root || !root->IsMap()) return nullptr;
  auto s = root->entries.find(section_);
  if (s == root->entries.end() || !s->second || !s->second->IsMap()) return nullptr;
  auto k = s->second->entries.find(key);
  if (k == s->second->entries.end() || !k->second) return nullptr;
  return k->second.get();
}

bool SettingsStore::Has(const AnsiString& key) const { return Lookup(key) != nullptr; }

AnsiString SettingsStore::GetString(const AnsiString& key, const AnsiString& def) const {
  const YamlNode* node = Lookup(key);
  if (!node) return def;
  // A value keeps its blanks ("Notch " names a menu entry): the writer quotes such a value and
  // the reader trims only plain ones.
  return node->IsScalar() ? node->Text() : YamlNodeText(*node);
}

void SettingsStore::SetString(const AnsiString& key, const AnsiString& value) {
  document_->Child(section_)->Child(key)->SetText(value);
}

double SettingsStore::GetNumber(const AnsiString& key, double def) const {
  const YamlNode* node = Lookup(key);
  double value = 0;
  if (!node || !YamlNumber(YamlNodeText(*node).str(), value)) return def;
  return value;
}

int WholeSetting(double value, int def) {
  // The cast truncates, so the limits lie just outside the int range: 2147483647.9 still gives
  // 2147483647, and -2147483648.5 gives -2147483648. Beyond them the cast would be undefined. NaN
  // passes both comparisons, hence the test for finite values.
  if (!std::isfinite(value) || value <= -2147483649.0 || value >= 2147483648.0) return def;
  return static_cast<int>(value);
}

int SettingsStore::GetInt(const AnsiString& key, int def) const {
  // A double holds every 32-bit int exactly, so def comes back unchanged for an absent key.
  return WholeSetting(GetNumber(key, def), def);
}

void SettingsStore::SetNumber(const AnsiString& key, double value) {
  SetString(key, YamlSettingsNumber(value));
}
