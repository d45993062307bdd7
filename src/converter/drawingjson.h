// The YAML drawing document as JSON text for the script.
#pragma once

#include <string>
#include <utility>

#include "foundation/yaml.h"

// Sequences become arrays, maps objects (members sorted by key, byte order), everything else
// a string of the node's text; texts are taken as Windows-1252 and given as UTF-8.
std::string yamlNodeToJsonText(const YamlNode& node);
// The same text for a node of a compact tree, written straight from the tree.
std::string yamlTreeToJsonText(YamlTree::Ref node);
// Loads the YAML file and converts its root; a file that cannot be read gives "\"\"".
std::string yamlFileToJsonText(const std::string& path);
// Loads the YAML file that a write converts and gives its JSON text; false with the reason
// when it cannot be read or holds no drawing document (a map with "Objects", "Layers" or
// "Symbols", as every drawing document has; a journal, a settings file or notes have none).
bool drawingFileToJsonText(const std::string& path, std::string& json, std::string& error);

// The JSON text a script may ask for: given as a text, or made from a YAML document file the
// first time it is asked for (a script that never asks never pays for it).
class ScriptJsonText {
 public:
  ScriptJsonText& operator=(std::string text) {
    text_ = std::move(text);
    path_.clear();
    pending_ = false;
    return *this;
  }
  void FromFile(std::string path) {
    text_.clear();
    path_ = std::move(path);
    pending_ = true;
  }
  void clear() { *this = std::string(); }
  const std::string& Text() {
    if (pending_) {
      pending_ = false;
      text_ = yamlFileToJsonText(path_);
    }
    return text_;
  }

 private:
  std::string text_, path_;
  bool pending_ = false;
};
