// The only unit that includes the JSON library.
#include "converter/drawingjson.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "converter/convstring.h"

namespace {

using nlohmann::json;

// Converts without recursion on the machine stack: deep documents cannot overflow it. Node is
// a tree of shared nodes (const YamlNode*) or a YamlTree::Ref.
bool IsSequence(const YamlNode* n) { return n->IsSequence(); }
bool IsMap(const YamlNode* n) { return n->IsMap(); }
std::string_view TextOf(const YamlNode* n) { return n->Text().str(); }
template <class F>
void ForEachItem(const YamlNode* n, F&& f) {
  for (const pYamlNode& item : n->items) f(item.get());
}
template <class F>
void ForEachEntry(const YamlNode* n, F&& f) {
  for (const auto& [key, child] : n->entries) f(std::string_view(key.str()), child.get());
}

bool IsSequence(YamlTree::Ref n) { return n.IsSequence(); }
bool IsMap(YamlTree::Ref n) { return n.IsMap(); }
std::string_view TextOf(YamlTree::Ref n) { return n.Text(); }
template <class F>
void ForEachItem(YamlTree::Ref n, F&& f) {
  n.ForEachItem(f);
}
template <class F>
void ForEachEntry(YamlTree::Ref n, F&& f) {
  for (const auto& [key, child] : n.Entries()) f(key, child);
}

template <class Node>
json yamlNodeToJson(Node root) {
  struct Frame {
    Node node;
    json* out;
  };
  json result;
  std::vector<Frame> work{{root, &result}};
  while (!work.empty()) {
    Frame f = work.back();
    work.pop_back();
    const Node n = f.node;
    if (IsSequence(n)) {
      *f.out = json::array();
      auto& array = f.out->template get_ref<json::array_t&>();
      ForEachItem(n, [&](Node item) {
        array.emplace_back();
        if (!item) array.back() = "";
      });
      std::size_t i = 0;
      ForEachItem(n, [&](Node item) {
        if (item) work.push_back({item, &array[i]});
        ++i;
      });
    } else if (IsMap(n)) {
      *f.out = json::object();
      ForEachEntry(n, [&](std::string_view key, Node child) {
        json& slot = (*f.out)[Cp1252ToUtf8(key)];
        if (child)
          work.push_back({child, &slot});
        else
          slot = "";
      });
    } else {
      *f.out = Cp1252ToUtf8(TextOf(n));
    }
  }
  return result;
}

}  // namespace

std::string yamlNodeToJsonText(const YamlNode& node) { return yamlNodeToJson<const YamlNode*>(&node).dump(); }

std::string yamlFileToJsonText(const std::string& path) {
  YamlTree doc;
  doc.LoadFile(AnsiString(path));
  return yamlNodeToJson(doc.Root()).dump();
}
