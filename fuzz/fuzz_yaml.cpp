// Any text reads as a YAML tree, and the tree writes and reads again, without a crash; any
// text written as a text value or item reads back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/yaml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AnsiString text(reinterpret_cast<const char*>(data), size);
  Yaml first(text);
  AnsiString written = YamlNodeDocumentText(first.Root());
  Yaml second(written);
  (void)YamlNodeDocumentText(second.Root());

  YamlStringList value, item;
  value.AddKeyText("k", text);
  item.AddItemText(text);
  Yaml valueBack(value.ToText());
  Yaml itemBack(item.ToText());
  if (valueBack.Root()->Child("k")->Text() != text || itemBack.Root()->Item(0)->Text() != text) std::abort();
  return 0;
}
