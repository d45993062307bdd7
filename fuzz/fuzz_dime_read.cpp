// libFuzzer target: the DXF-library path's read on any bytes that the CAD layer's reader
// reads whole (the path hands the library nothing else), every value of every entity asked
// as the scripts ask them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "cad/database.h"
#include "converter/dimedocument.h"

namespace {

volatile double sink;

void Touch(const DxfEntityView& e) {
  double s = e.Color() + static_cast<double>(e.LayerName().size()) + (e.Placed() ? 1 : 0);
  switch (e.Kind()) {
    case DxfKind::Polyline:
      for (int i = 0; i < e.PolyCount(); ++i) s += e.PolyX(i) + e.PolyY(i);
      break;
    case DxfKind::Text:
      s += e.TextX() + e.TextY() + e.TextHeight() + e.TextWidth() + e.TextAngle() +
           static_cast<double>(e.TextString().size()) + (e.HasTextString() ? 1 : 0);
      break;
    case DxfKind::Line:
      s += e.LineX(0) + e.LineY(0) + e.LineX(1) + e.LineY(1);
      break;
    case DxfKind::Circle:
      s += e.CircleX() + e.CircleY() + e.CircleRadius();
      break;
    case DxfKind::Arc:
      s += e.ArcX() + e.ArcY() + e.ArcRadius() + e.ArcStart() + e.ArcEnd();
      break;
    case DxfKind::Spline:
      s += e.SplineFlags() + e.SplineDegree() + e.SplineKnotTolerance() + e.SplineControlTolerance() +
           e.SplineFitTolerance();
      for (int i = 0; i < e.SplineKnotCount(); ++i) s += e.SplineKnot(i);
      for (int i = 0; i < e.SplineControlCount(); ++i) s += e.SplineControlX(i) + e.SplineControlY(i) + e.SplineWeight(i);
      s += e.SplineHasWeight() ? 1 : 0;
      break;
    case DxfKind::Other:
      break;
  }
  sink = s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    OdDbDatabase::readDxf(text);
  } catch (const OdError&) {
    return 0;
  }
  static const std::string path = "/tmp/fuzz_dime_read_" + std::to_string(::getpid()) + ".dxf";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  DimeDocument document;
  std::string error;
  if (document.Read(path, error)) {
    long handed = 0;
    // A nest of references can make a small file hand over very much: enough is enough.
    document.Walk([&](const DxfEntityView& e) {
      Touch(e);
      return ++handed < 100000;
    });
  }
  std::remove(path.c_str());
  return 0;
}
