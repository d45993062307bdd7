// The arc of an outline (start S, corner K, end E) worked out from its formula, not by the
// editor's curve routines: its places and how far a point lies off it.
#pragma once

#include <algorithm>
#include <cmath>

#include "foundation/mathcommon.h"

namespace arcpieces {

// The arc S, K, E at frame angle t: M + (S - K) cos t + (E - K) sin t, M = S + E - K, t from
// -pi/2 at S to -pi at E.
inline PointXY ArcAt(const PointXY& S, const PointXY& K, const PointXY& E, double t) {
  return PointXY{S.x + E.x - K.x + (S.x - K.x) * std::cos(t) + (E.x - K.x) * std::sin(t),
                 S.y + E.y - K.y + (S.y - K.y) * std::cos(t) + (E.y - K.y) * std::sin(t)};
}

// Distance from q to the arc S, K, E: the nearest of a fine row of angles, narrowed between its
// neighbours.
inline double OffArc(const PointXY& S, const PointXY& K, const PointXY& E, const PointXY& q) {
  auto d = [&](double t) {
    const PointXY a = ArcAt(S, K, E, t);
    return std::hypot(a.x - q.x, a.y - q.y);
  };
  const int n = 2000;
  int best = 0;
  for (int i = 1; i <= n; ++i)
    if (d(-Pi / 2 - Pi / 2 * i / n) < d(-Pi / 2 - Pi / 2 * best / n)) best = i;
  double lo = -Pi / 2 - Pi / 2 * std::min(best + 1, n) / n, hi = -Pi / 2 - Pi / 2 * std::max(best - 1, 0) / n;
  for (int k = 0; k < 100; ++k) {
    const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
    if (d(a) < d(b))
      hi = b;
    else
      lo = a;
  }
  return d((lo + hi) / 2);
}

}  // namespace arcpieces
