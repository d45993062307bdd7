// The only unit that includes the JSON library.
#include "converter/drawingjson.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "foundation/codepage.h"

namespace {

using nlohmann::json;

// Converts without recursion on the machine stack: deep documents cannot overflow it.
json yamlNodeToJson(const YamlNode& root) {
  struct Frame {
    const YamlNode* node;
    json* out;
  };
  json result;
  std::vector<Frame> work{{&root, &result}};
  while (!work.empty()) {
    Frame f = work.back();
    work.pop_back();
    const YamlNode& n = *f.node;
    if (n.IsSequence()) {
      *f.out = json::array();
      f.out->get_ref<json::array_t&>().resize(n.items.size());
      for (std::size_t i = 0; i < n.items.size(); ++i) {
        json& slot = (*f.out)[i];
        if (n.items[i])
          work.push_back({n.items[i].get(), &slot});
        else
          slot = "";
      }
    } else if (n.IsMap()) {
      *f.out = json::object();
      for (const auto& [key, child] : n.entries) {
        json& slot = (*f.out)[ValidUtf8(key.str())];
        if (child)
          work.push_back({child.get(), &slot});
        else
          slot = "";
      }
    } else {
      *f.out = ValidUtf8(n.Text().str());
    }
  }
  return result;
}

// A text as a JSON string, as the JSON library writes it: a document's text is UTF-8, and a
// byte of no valid sequence (of an older 8-bit document) its Windows-1252 character, as the
// editor reads texts (a text known to be valid UTF-8 is taken as it stands); quote, backslash
// and control characters escaped.
void AppendJsonString(std::string& out, std::string_view text, bool utf8 = false) {
  bool ascii = true;
  if (!utf8)
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  std::string converted;
  if (!ascii) {
    converted = ValidUtf8(text);
    text = converted;
  }
  out += '"';
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          static const char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// The tree's JSON text written straight from the tree, with no document of the JSON library
// in between: the same text as yamlNodeToJson(...).dump(). The tree is at most as deep as the
// reader's column table.
void AppendJson(std::string& out, YamlTree::Ref n) {
  if (n.IsSequence()) {
    out += '[';
    bool first = true;
    n.ForEachItem([&](YamlTree::Ref item) {
      if (!first) out += ',';
      first = false;
      AppendJson(out, item);
    });
    out += ']';
  } else if (n.IsMap()) {
    // Members in the byte order of their UTF-8 names, as the library keeps them.
    std::vector<std::pair<std::string, YamlTree::Ref>> members;
    for (const auto& [key, child] : n.Entries()) members.emplace_back(ValidUtf8(key), child);
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out += '{';
    bool first = true;
    for (const auto& [key, child] : members) {
      if (!first) out += ',';
      first = false;
      AppendJsonString(out, key, true);
      out += ':';
      AppendJson(out, child);
    }
    out += '}';
  } else {
    AppendJsonString(out, n.Text());
  }
}

}  // namespace

std::string yamlTreeToJsonText(YamlTree::Ref node) {
  std::string out;
  AppendJson(out, node);
  return out;
}

std::string yamlNodeToJsonText(const YamlNode& node) { return yamlNodeToJson(node).dump(); }

std::string yamlFileToJsonText(const std::string& path, std::string* error) {
  YamlTree doc;
  doc.LoadFile(AnsiString(path));
  if (error) *error = doc.Error();
  return yamlTreeToJsonText(doc.Root());
}

bool drawingFileToJsonText(const std::string& path, std::string& json, std::string& error) {
  YamlTree doc;
  if (!doc.LoadFile(AnsiString(path))) {
    error = "cannot read the YAML file " + path;
    return false;
  }
  if (!doc.Error().empty()) {
    error = "cannot read the YAML document " + path + ": " + doc.Error();
    return false;
  }
  const YamlTree::Ref root = doc.Root();
  if (!root.IsMap() || !(root.Child("Objects") || root.Child("Layers") || root.Child("Symbols"))) {
    error = "the YAML file " + path + " holds no drawing (no Objects, Layers or Symbols)";
    return false;
  }
  json = yamlTreeToJsonText(root);
  return true;
}
