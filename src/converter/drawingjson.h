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
// Loads the YAML file and converts its root; a file that cannot be read gives "\"\"", and so
// does a document that cannot be read, with the reason in error when given.
std::string yamlFileToJsonText(const std::string& path, std::string* error = nullptr);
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
    error_.clear();
    pending_ = false;
    return *this;
  }
  void FromFile(std::string path) {
    text_.clear();
    error_.clear();
    path_ = std::move(path);
    pending_ = true;
  }
  void clear() { *this = std::string(); }
  const std::string& Text() {
    if (pending_) {
      pending_ = false;
      std::string why;
      text_ = yamlFileToJsonText(path_, &why);
      if (!why.empty()) error_ = "cannot read the YAML document " + path_ + ": " + why;
    }
    return text_;
  }
  // Why the document that Text made could not be read; empty when it was (or is not made yet).
  const std::string& Error() const { return error_; }

 private:
  std::string text_, path_, error_;
  bool pending_ = false;
};
