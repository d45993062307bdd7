// Any text reads as a YAML tree, and the tree writes and reads again, without a crash.
#include <cstddef>
#include <cstdint>

#include "foundation/yaml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AnsiString text(reinterpret_cast<const char*>(data), size);
  Yaml first(text);
  AnsiString written = YamlNodeDocumentText(first.Root());
  Yaml second(written);
  (void)YamlNodeDocumentText(second.Root());
  return 0;
}
