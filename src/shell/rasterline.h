// One-pixel solid lines straight into an RGB32 image: the canvas's fast path for the outlines
// that make up most of a redraw. A line covers its start pixel and leaves out its end pixel, so
// the segments of a polyline meet without drawing a joint twice (XOR keeps every joint).
#pragma once

#include <cstdint>

enum class RasterOp { Copy, Xor, NotXor };

struct RasterTarget {
  std::uint32_t* bits = nullptr;
  int stride = 0;  // pixels a row
  int width = 0;
  int height = 0;
};

// The line from (x0, y0) towards (x1, y1) in the colour (0xRRGGBB). Parts outside the image are
// clipped away; any coordinates are safe.
void RasterLine(const RasterTarget& target, int x0, int y0, int x1, int y1, std::uint32_t colour,
                RasterOp op);
// One pixel, when inside the image.
void RasterPixel(const RasterTarget& target, int x, int y, std::uint32_t colour, RasterOp op);
