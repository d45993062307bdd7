/*
 * Draws one-pixel lines by stepping straight through the image memory. RasterLine picks the
 * template for the operation once, so the pixel loop does not have to test it. Line then sends a
 * segment wholly inside the image to an unchecked Walk and clips the others before a checked one.
 * RasterPixel uses the same Put for a single point.
 */
#include "shell/rasterline.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::uint32_t Opaque = 0xFF000000u;

// The high byte is forced to opaque in each mode. Xor and NotXor both undo themselves: putting the
// same colour twice gives back the low 24 bits that were there before.
template <RasterOp op>
inline void Put(std::uint32_t* p, std::uint32_t colour) {
  if constexpr (op == RasterOp::Copy) *p = colour | Opaque;
  else if constexpr (op == RasterOp::Xor) *p = ((*p ^ colour) & 0xFFFFFFu) | Opaque;
  else *p = (~(*p ^ colour) & 0xFFFFFFu) | Opaque;
}

// Bresenham over n pixels from (x, y); checked: test each pixel against the image.
template <RasterOp op, bool checked>
void Walk(const RasterTarget& t, int x, int y, int dx, int dy, std::uint32_t colour) {
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const long long ax = std::llabs(dx), ay = std::llabs(dy);
  const long long n = ax > ay ? ax : ay;
  const long long major = n, minor = ax > ay ? ay : ax;
  // Starting at half the long axis centres the side steps: dx = 5, dy = 2 starts err at 2 and
  // draws (0,0), (1,0), (2,1), (3,1), (4,2), leaving out (5,2).
  long long err = major / 2;
  const bool xMajor = ax > ay;
  for (long long i = 0; i < n; ++i) {
    // A negative coordinate becomes a huge unsigned one, so one comparison covers both bounds.
    if (!checked || (static_cast<unsigned>(x) < static_cast<unsigned>(t.width) &&
                     static_cast<unsigned>(y) < static_cast<unsigned>(t.height)))
      Put<op>(t.bits + static_cast<std::ptrdiff_t>(y) * t.stride + x, colour);
    err -= minor;
    if (err < 0) {
      err += major;
      if (xMajor) y += sy;
      else x += sx;
    }
    if (xMajor) x += sx;
    else y += sy;
  }
}

template <RasterOp op>
void Line(const RasterTarget& t, int x0, int y0, int x1, int y1, std::uint32_t colour) {
  const bool inside = x0 >= 0 && x0 < t.width && x1 >= 0 && x1 < t.width && y0 >= 0 &&
                      y0 < t.height && y1 >= 0 && y1 < t.height;
  // The walk stays in the box between its ends, so with both ends inside no pixel needs a test.
  if (inside) {
    Walk<op, false>(t, x0, y0, x1 - x0, y1 - y0, colour);
    return;
  }
  // Off the image on a side: nothing to draw.
  if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= t.width && x1 >= t.width) ||
      (y0 >= t.height && y1 >= t.height))
    return;
  // Clip to the image widened by a margin (Liang-Barsky), so that the steps taken stay few;
  // an end inside the widened image keeps its pixel position.
  const double margin = 4;
  const double lo[2] = {-margin, -margin};
  const double hi[2] = {t.width - 1 + margin, t.height - 1 + margin};
  const double p0[2] = {static_cast<double>(x0), static_cast<double>(y0)};
  // Widened before subtracting, because the difference of two ints can overflow.
  const double d[2] = {static_cast<double>(x1) - x0, static_cast<double>(y1) - y0};
  double t0 = 0, t1 = 1;
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (p0[k] < lo[k] || p0[k] > hi[k]) return;
      continue;
    }
    // a and b are where the line crosses the two bounds, as fractions of its length. For x from
    // -50 to 50 at width 100, a is 0.46, so the walk starts at -4 and takes 54 steps instead of
    // 100.
    double a = (lo[k] - p0[k]) / d[k], b = (hi[k] - p0[k]) / d[k];
    if (a > b) std::swap(a, b);
    if (a > t0) t0 = a;
    if (b < t1) t1 = b;
    if (t0 > t1) return;
  }
  const int cx0 = t0 > 0 ? static_cast<int>(std::lround(p0[0] + t0 * d[0])) : x0;
  const int cy0 = t0 > 0 ? static_cast<int>(std::lround(p0[1] + t0 * d[1])) : y0;
  const int cx1 = t1 < 1 ? static_cast<int>(std::lround(p0[0] + t1 * d[0])) : x1;
  const int cy1 = t1 < 1 ? static_cast<int>(std::lround(p0[1] + t1 * d[1])) : y1;
  Walk<op, true>(t, cx0, cy0, cx1 - cx0, cy1 - cy0, colour);
  // A clipped end is outside the image: its pixel (left out by the walk) would not show.
}

}  // namespace

void RasterLine(const RasterTarget& target, int x0, int y0, int x1, int y1, std::uint32_t colour,
                RasterOp op) {
  if (!target.bits) return;
  switch (op) {
    case RasterOp::Copy: Line<RasterOp::Copy>(target, x0, y0, x1, y1, colour); break;
    case RasterOp::Xor: Line<RasterOp::Xor>(target, x0, y0, x1, y1, colour); break;
    case RasterOp::NotXor: Line<RasterOp::NotXor>(target, x0, y0, x1, y1, colour); break;
  }
}

void RasterPixel(const RasterTarget& t, int x, int y, std::uint32_t colour, RasterOp op) {
  if (!t.bits || static_cast<unsigned>(x) >= static_cast<unsigned>(t.width) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(t.height))
    return;
  std::uint32_t* p = t.bits + static_cast<std::ptrdiff_t>(y) * t.stride + x;
  switch (op) {
    case RasterOp::Copy: Put<RasterOp::Copy>(p, colour); break;
    case RasterOp::Xor: Put<RasterOp::Xor>(p, colour); break;
    case RasterOp::NotXor: Put<RasterOp::NotXor>(p, colour); break;
  }
}
