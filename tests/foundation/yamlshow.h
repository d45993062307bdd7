// A compact form of a YAML tree for comparing trees in tests.
#pragma once

#include <string>

#include "foundation/yaml.h"

// 'text' scalar, [a,b] sequence, {k=v,...} map, ~ empty.
inline std::string Show(const pYamlNode& n) {
  if (!n) return "null";
  std::string out;
  switch (n->kind) {
    case YamlScalar:
      return "'" + n->text.str() + "'";
    case YamlEmpty:
      return "~";
    case YamlSequence:
      out = "[";
      for (std::size_t i = 0; i < n->items.size(); ++i) out += (i ? "," : "") + Show(n->items[i]);
      return out + "]";
    case YamlMap: {
      out = "{";
      bool first = true;
      for (const auto& [k, v] : n->entries) {
        out += (first ? "" : ",") + k.str() + "=" + Show(v);
        first = false;
      }
      return out + "}";
    }
  }
  return "?";
}
