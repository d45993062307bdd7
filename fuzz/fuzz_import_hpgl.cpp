// libFuzzer target: the HPGL reader on any bytes adds outlines to a drawing without a crash,
// and what it read writes back as HPGL.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/hpgl.h"
#include "model/drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static DrawingData drawing;
  SetCurrentDrawing(&drawing);
  drawing.DeleteAllObjects();
  drawing.Clear();
  std::string left;
  ImportHpglText(std::string(reinterpret_cast<const char*>(data), size), left);
  HPGLgraphic graphic;
  graphic.DrawDrawing();
  (void)graphic.Text();
  drawing.DeleteAllObjects();
  return 0;
}
