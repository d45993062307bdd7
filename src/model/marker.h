// The marker area: the rectangle of fabric the marker pieces are laid out on, its stripe repeat
// and the texts printed on the marker.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/ansistring.h"

class MarkerAreaClass {
 public:
  MarkerAreaClass() = default;
  virtual ~MarkerAreaClass() = default;
  MarkerAreaClass(const MarkerAreaClass&) = default;
  MarkerAreaClass& operator=(const MarkerAreaClass&) = default;

  std::uint8_t nestle = 0;
  double height = 36.0;  // fabric width: the area runs from y = 0 to y = height
  double length = 0;     // used length, set by the output's marker check
  double baseX = 0;      // where the stripe pattern starts
  double baseY = 0;
  double stepX = 0;      // stripe repeat, 0 for none
  double stepY = 0;
  AnsiString styleName = "Style name";
  AnsiString fabricName = "Fabric name";
  std::array<AnsiString, 3> notes{AnsiString(" "), AnsiString(" "), AnsiString(" ")};
};
