#include "foundation/registry.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/atomicfile.h"
#include "foundation/datafolders.h"
#include "foundation/files.h"

const char* ProductRegistryKey = "SOFTWARE\\Sartova\\V75";

namespace {

std::mutex registryMutex;

struct Key {
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;
};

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
      out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else if (c == '=' && stopAtEquals) {
      break;
    } else {
      out += c;
    }
  }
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
    for (auto& v : values)
      if (v.first == name) {
        v.second = value;
        found = true;
      }
    if (!found) values.emplace_back(std::move(name), std::move(value));
  }
  return keys;
}

std::string Format(const std::vector<Key>& keys) {
  std::string out;
  for (const Key& key : keys) {
    if (!out.empty()) out += '\n';
    out += '[';
    out += key.name;
    out += "]\n";
    for (const auto& [name, value] : key.values) {
      std::string n = Escape(name, true);
      if (!n.empty() && n[0] == '[') n.insert(n.begin(), '\\');  // not a key line
      out += n;
      out += '=';
      out += Escape(value, false);
      out += '\n';
    }
  }
  return out;
}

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

AnsiString ReadRegistryString(const AnsiString& name, const AnsiString& def, RegistryRoot root) {
  AnsiString path = RegistryFilePath(root);
  if (path.IsEmpty()) return def;
  std::string text;
  {
    std::lock_guard<std::mutex> lock(registryMutex);
    try {
      text = ReadTextFile(path).str();
    } catch (const std::exception&) {
      return def;  // a key that cannot be opened reads as missing
    }
  }
  for (const Key& key : Parse(text)) {
    if (key.name != ProductRegistryKey) continue;
    for (const auto& [n, v] : key.values)
      if (n == name.str()) return v.empty() ? def : AnsiString(v);
    break;
  }
  return def;
}

void WriteRegistryString(const AnsiString& name, const AnsiString& value, RegistryRoot root) {
  if (root == RegistryRoot::LocalMachine)
    throw ERegistryException(std::string("Failed to create key ") + ProductRegistryKey +
                             ": the machine-wide values are read-only");
  AnsiString path = RegistryFilePath(root);
  if (path.IsEmpty())
    throw ERegistryException(std::string("Failed to create key ") + ProductRegistryKey +
                             ": no configuration folder (HOME is not set)");
  std::lock_guard<std::mutex> lock(registryMutex);
  std::string text;
  try {
    text = ReadTextFile(path).str();
  } catch (const std::exception& e) {
    throw ERegistryException(std::string("Failed to open key ") + ProductRegistryKey + ": " + e.what());
  }
  std::vector<Key> keys = Parse(text);
  Key* key = nullptr;
  for (Key& k : keys)
    if (k.name == ProductRegistryKey) key = &k;
  if (!key) {
    keys.push_back(Key{ProductRegistryKey, {}});
    key = &keys.back();
  }
  bool found = false;
  for (auto& v : key->values)
    if (v.first == name.str()) {
      v.second = value.str();
      found = true;
    }
  if (!found) key->values.emplace_back(name.str(), value.str());
  std::string error;
  if (!WriteFileAtomically(path, Format(keys), true, &error))
    throw ERegistryException("Failed to set data for '" + name.str() + "': " + error);
}
