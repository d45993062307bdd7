// The stroked font the programs carry: resources/sartova.chr of the build, compiled into the
// program as bytes, and the font read from them. The headless core and the window draw and
// measure texts with the same strokes.
#pragma once

#include <cstdint>
#include <vector>

#include "model/abstractroot.h"

// The font file's bytes (none when the build had no font to make).
const std::vector<std::uint8_t>& StrokeFontBytes();

// The stroked font of the program, read from its bytes. No bytes, or bytes that hold no font,
// throw std::runtime_error: the program cannot start without it.
class SvBorlandFont : public BorlandFont {
 public:
  SvBorlandFont();
};
