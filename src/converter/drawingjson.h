// The YAML drawing document as JSON text for the script.
#pragma once

#include <string>

#include "foundation/yaml.h"

// Sequences become arrays, maps objects (members sorted by key, byte order), everything else
// a string of the node's text; texts are taken as Windows-1252 and given as UTF-8.
std::string yamlNodeToJsonText(const YamlNode& node);
// Loads the YAML file and converts its root; a file that cannot be read gives "\"\"".
std::string yamlFileToJsonText(const std::string& path);
