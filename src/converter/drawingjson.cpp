// The only unit that includes the JSON library.
#include "converter/drawingjson.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "converter/convstring.h"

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
        json& slot = (*f.out)[Cp1252ToUtf8(key.str())];
        if (child)
          work.push_back({child.get(), &slot});
        else
          slot = "";
      }
    } else {
      *f.out = Cp1252ToUtf8(n.Text().str());
    }
  }
  return result;
}

}  // namespace

std::string yamlNodeToJsonText(const YamlNode& node) { return yamlNodeToJson(node).dump(); }

std::string yamlFileToJsonText(const std::string& path) {
  Yaml doc;
  doc.LoadFile(AnsiString(path));
  return yamlNodeToJsonText(*doc.Root());
}
