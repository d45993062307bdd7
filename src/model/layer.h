// The record of one of a drawing's 24 layers.
#pragma once

#include <cstdint>

#include "foundation/ansistring.h"
#include "foundation/yaml.h"
#include "model/colors.h"

constexpr int LayerCount = 24;

class layerlist {
 public:
  // Colour of the objects on this layer whose colour is "USELAYERCOLOR".
  ColorType color = ColorType("USELAYERCOLOR");
  int number = 0;     // its own index 0..23
  AnsiString name;    // unique by convention
  int on = 0;         // non-zero: shown
  int cutRatio = 0;   // how many times the marker layout cuts the pieces of this layer
  std::uint8_t locked = 0;

  // "color" (the colour map), "cutratio", "layer", "locked", "name", "layerOn".
  pYamlStringList ToYaml() const;
};
