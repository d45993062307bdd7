/*
 * Builds the YAML records for colours, layers and arrow breaks, where the order of the Add calls
 * is the order of the keys. A nested record is made by its own writer and then added as a block or
 * a list item. The list form of writeColorYaml passes through ColorType::ToYaml back to the line
 * writer form.
 */
#include "model/convyaml.h"

#include <charconv>
#include <memory>

// Six significant digits: 0.1234567 gives 0.123457 and 1234567 gives 1.23457e+06. to_chars writes
// no terminating zero, so the length is passed along.
AnsiString FormatG(double v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  return AnsiString(buf, static_cast<std::size_t>(res.ptr - buf));
}

pYamlStringList writeColorYaml(const ColorType& color) { return color.ToYaml(); }

void writeColorYaml(YamlLineWriter& out, const ColorType& color) {
  out.AddKeyValue("red", AnsiString(color.red));
  out.AddKeyValue("blue", AnsiString(color.blue));
  out.AddKeyValue("green", AnsiString(color.green));
  // A colour outside the palette also gets this name, so a reader must go by useLayer.
  out.AddKeyValue("name", color.Name("USELAYERCOLOR"));
  out.AddKeyValue("useLayer", AnsiString(color.UseLayer() ? 1 : 0));
}

pYamlStringList writeLayerYaml(const layerlist& layer) {
  auto list = std::make_shared<YamlStringList>();
  list->AddKeyBlock("color", writeColorYaml(layer.color));
  list->AddKeyValue("cutratio", AnsiString(layer.cutRatio));
  list->AddKeyValue("layer", AnsiString(layer.number));
  list->AddKeyValue("locked", AnsiString(layer.locked ? 1 : 0));
  list->AddKeyText("name", layer.name);
  list->AddKeyValue("layerOn", AnsiString(layer.on));
  return list;
}

pYamlStringList writeArrowBreakYaml(const ArrowBreakPoint& brk) {
  auto list = std::make_shared<YamlStringList>();
  list->AddKeyValue("Layer", AnsiString(brk.layer));
  list->AddKeyValue("X", FormatG(brk.x));
  list->AddKeyValue("Y", FormatG(brk.y));
  return list;
}

pYamlStringList writeArrowYaml(const ArrowBreakList& breaks) {
  auto list = std::make_shared<YamlStringList>();
  if (breaks.empty()) {
    list->AddItem(AnsiString());
    return list;
  }
  for (const ArrowBreakPoint& b : breaks) list->AddListItem(writeArrowBreakYaml(b));
  return list;
}
