/*
 * Writes a layer as a YAML map, with its colour as a nested block and locked as 1 or 0.
 */
#include "model/layer.h"

#include <memory>

pYamlStringList layerlist::ToYaml() const {
  auto list = std::make_shared<YamlStringList>();
  list->AddKeyBlock("color", color.ToYaml());
  list->AddKeyValue("cutratio", AnsiString(cutRatio));
  list->AddKeyValue("layer", AnsiString(number));
  list->AddKeyValue("locked", AnsiString(locked ? 1 : 0));
  list->AddKeyText("name", name);
  list->AddKeyValue("layerOn", AnsiString(on));
  return list;
}
