/*
 * Keeps named string values grouped under keys in one text file per root. Each call reads and
 * parses the whole file anew, so no parsed state lives between calls. Lookups go through LoadKeys
 * and FindKey; changes go through EditKeys, which parses the file, hands the keys to a callback
 * and writes the text from Format back in place of the old file. One mutex covers the file read of
 * a lookup and the whole read, edit and write of a change, so threads of this process do not
 * overwrite each other's updates.
 */
#include "foundation/registry.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/atomicfile.h"
#include "foundation/datafolders.h"
#include "foundation/files.h"

const char* ProductRegistryKey = "SOFTWARE\\Sartova\\V75";

namespace {

// Not recursive: EditKeys holds it while the edit callback runs, so a callback must not call
// another function here that reads or writes the file.
std::mutex registryMutex;

// One "[KEY]" block with its values in file order; names are compared byte for byte, so case
// matters.
struct Key {
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;
};

// An "=" is escaped in names only, because Parse splits a line at the first unescaped one: name
// "a=b" with value "c=d" becomes "a\=b=c=d" and reads back the same.
std::string Escape(const std::string& s, bool isName) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '=':
        if (isName) {
          out += "\\=";
          break;
        }
        [[fallthrough]];
      default: out += c;
    }
  }
  return out;
}

// Unescapes s; with stopAtEquals, stops at the first unescaped "=" and returns its position.
std::string Unescape(const std::string& s, bool stopAtEquals, std::size_t* stop = nullptr) {
  std::string out;
  std::size_t i = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      // Any character other than n and r stands for itself after a backslash, which covers "\\",
      // "\=" and "\[". A single backslash at the very end has nothing to escape and is kept as it
      // is.
      out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else if (c == '=' && stopAtEquals) {
      break;
    } else {
      out += c;
    }
  }
  // Equals s.size() when no unescaped "=" was met, which is how Parse recognises a line to skip.
  if (stop) *stop = i;
  return out;
}

std::vector<Key> Parse(const std::string& text) {
  std::vector<Key> keys;
  std::size_t b = 0;
  while (b < text.size()) {
    std::size_t e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    std::string line = text.substr(b, e - b);
    b = e + 1;
    // Format writes a carriage return inside a value as an escape, so a raw one at the end of a
    // line belongs to a CRLF line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      keys.push_back(Key{line.substr(1, line.size() - 2), {}});
      continue;
    }
    if (keys.empty()) continue;  // values outside a key are ignored
    std::size_t eq;
    std::string name = Unescape(line, true, &eq);
    if (eq >= line.size()) continue;  // not a NAME=VALUE line
    std::string value = Unescape(line.substr(eq + 1), false);
    auto& values = keys.back().values;
    bool found = false;
    // A name repeated within one block keeps its first position and takes the last value.
    for (auto& v : values)
      if (v.first == name) {
        v.second = value;
        found = true;
      }
    if (!found) values.emplace_back(std::move(name), std::move(value));
  }
  return keys;
}

// Writes only what Parse kept, so lines that it skipped are gone after the next change. Key names
// go out unescaped, which is why ValidKeyName refuses line breaks in them.
std::string Format(const std::vector<Key>& keys) {
  std::string out;
  for (const Key& key : keys) {
    if (!out.empty()) out += '\n';
    out += '[';
    out += key.name;
    out += "]\n";
    for (const auto& [name, value] : key.values) {
      std::string n = Escape(name, true);
      // Without the backslash, name "[a" with value "b]" would be written as "[a=b]" and read back
      // as a key called "a=b".
      if (!n.empty() && n[0] == '[') n.insert(n.begin(), '\\');  // not a key line
      out += n;
      out += '=';
      out += Escape(value, false);
      out += '\n';
    }
  }
  return out;
}

// XDG_CONFIG_HOME counts only as an absolute path; when it is unset, empty or relative, HOME
// decides. An empty result means there is no place for the user's file: lookups then find nothing
// and changes raise.
AnsiString ConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') return CombineFullPath(xdg, "Sartova");
  const char* home = std::getenv("HOME");
  if (home && *home) return CombineFullPath(home, ".config", "Sartova");
  return AnsiString();
}

}  // namespace

AnsiString RegistryFilePath(RegistryRoot root) {
  if (root == RegistryRoot::LocalMachine) return CombineFullPath(GetProgramFolder(), "registry.ini");
  AnsiString folder = ConfigFolder();
  return folder.IsEmpty() ? AnsiString() : CombineFullPath(folder, "registry.ini");
}

namespace {

bool ValidKeyName(const AnsiString& key) { return key.str().find_first_of("\r\n") == std::string::npos; }

// The keys of a root's file; false when the file cannot be read (a missing file reads as empty).
bool LoadKeys(RegistryRoot root, std::vector<Key>& keys) {
  AnsiString path = RegistryFilePath(root);
  if (path.IsEmpty()) return false;
  std::string text;
  {
    // Parsing works on a private copy of the text, so the lock is needed only for the read.
    std::lock_guard<std::mutex> lock(registryMutex);
    try {
      text = ReadTextFile(path).str();
    } catch (const std::exception&) {
      // Lookups treat an unreadable file like a missing key. EditKeys raises in the same case,
      // since going on would replace the file's contents with just the new value.
      return false;
    }
  }
  keys = Parse(text);
  return true;
}

// The result points into keys and is valid only while that vector lives unchanged.
const Key* FindKey(const std::vector<Key>& keys, const AnsiString& key) {
  for (const Key& k : keys)
    if (k.name == key.str()) return &k;
  return nullptr;
}

// Reads the current user's file, lets edit change its keys and writes it back when edit says so.
void EditKeys(const AnsiString& keyName, const AnsiString& valueName, RegistryRoot root,
              const std::function<bool(std::vector<Key>&)>& edit) {
  if (root == RegistryRoot::LocalMachine)
    throw ERegistryException("Failed to create key " + keyName.str() + ": the machine-wide values are read-only");
  if (!ValidKeyName(keyName)) throw ERegistryException("Failed to create key " + keyName.str() + ": invalid key name");
  AnsiString path = RegistryFilePath(root);
  if (path.IsEmpty())
    throw ERegistryException("Failed to create key " + keyName.str() + ": no configuration folder (HOME is not set)");
  std::lock_guard<std::mutex> lock(registryMutex);
  std::string text;
  try {
    text = ReadTextFile(path).str();
  } catch (const std::exception& e) {
    throw ERegistryException("Failed to open key " + keyName.str() + ": " + e.what());
  }
  std::vector<Key> keys = Parse(text);
  // False from edit means nothing changed, so deleting a missing value or key neither rewrites the
  // file nor creates one.
  if (!edit(keys)) return;
  std::string error;
  if (!WriteFileAtomically(path, Format(keys), true, &error))
    throw ERegistryException("Failed to set data for '" + valueName.str() + "': " + error);
}

}  // namespace

bool RegistryKeyExists(const AnsiString& key, RegistryRoot root) {
  std::vector<Key> keys;
  return ValidKeyName(key) && LoadKeys(root, keys) && FindKey(keys, key);
}

bool RegistryKeyIsEmpty(const AnsiString& key, RegistryRoot root) {
  std::vector<Key> keys;
  if (!ValidKeyName(key) || !LoadKeys(root, keys)) return false;
  const Key* k = FindKey(keys, key);
  return k && k->values.empty();
}

std::optional<AnsiString> ReadRegistryValue(const AnsiString& key, const AnsiString& name, RegistryRoot root) {
  std::vector<Key> keys;
  if (!ValidKeyName(key) || !LoadKeys(root, keys)) return std::nullopt;
  if (const Key* k = FindKey(keys, key))
    for (const auto& [n, v] : k->values)
      if (n == name.str()) return AnsiString(v);
  return std::nullopt;
}

void WriteRegistryValue(const AnsiString& key, const AnsiString& name, const AnsiString& value, RegistryRoot root) {
  EditKeys(key, name, root, [&](std::vector<Key>& keys) {
    Key* k = nullptr;
    for (Key& each : keys)
      if (each.name == key.str()) k = &each;
    if (!k) {
      keys.push_back(Key{key.str(), {}});
      // Taken after push_back, which may move the elements and leave earlier pointers dangling.
      k = &keys.back();
    }
    for (auto& v : k->values)
      if (v.first == name.str()) {
        v.second = value.str();
        return true;
      }
    k->values.emplace_back(name.str(), value.str());
    return true;
  });
}

void DeleteRegistryValue(const AnsiString& key, const AnsiString& name, RegistryRoot root) {
  EditKeys(key, name, root, [&](std::vector<Key>& keys) {
    bool changed = false;
    for (Key& k : keys) {
      if (k.name != key.str()) continue;
      // remove_if only moves the kept values to the front; the erase below drops the rest, and an
      // end that differs from k.values.end() shows that something matched.
      const auto end = std::remove_if(k.values.begin(), k.values.end(), [&](const auto& v) { return v.first == name.str(); });
      changed = changed || end != k.values.end();
      k.values.erase(end, k.values.end());
    }
    return changed;
  });
}

void DeleteRegistryKey(const AnsiString& key, RegistryRoot root) {
  // The key name is passed a second time as the value name, which EditKeys uses only in its write
  // error. Whole names are compared, so deleting "A" leaves "A\B" in place.
  EditKeys(key, key, root, [&](std::vector<Key>& keys) {
    const auto end = std::remove_if(keys.begin(), keys.end(), [&](const Key& k) { return k.name == key.str(); });
    const bool changed = end != keys.end();
    keys.erase(end, keys.end());
    return changed;
  });
}

AnsiString ReadRegistryString(const AnsiString& name, const AnsiString& def, RegistryRoot root) {
  std::optional<AnsiString> value = ReadRegistryValue(ProductRegistryKey, name, root);
  return value && !value->IsEmpty() ? *value : def;
}

void WriteRegistryString(const AnsiString& name, const AnsiString& value, RegistryRoot root) {
  WriteRegistryValue(ProductRegistryKey, name, value, root);
}
