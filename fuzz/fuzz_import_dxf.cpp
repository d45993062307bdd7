// libFuzzer target: the DXF import (DXFHolder::ReadText, the CAD layer's reader, the entity
// walk with inserted blocks and the join) on any bytes, then the export of what it read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/dxf.h"
#include "model/drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static DrawingData drawing;
  SetCurrentDrawing(&drawing);
  drawing.DeleteAllObjects();
  drawing.Clear();
  {
    DXFHolder holder;
    holder.ReadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.dxf");
  }
  {
    DXFHolder holder;
    (void)holder.Text();
  }
  drawing.DeleteAllObjects();
  return 0;
}
