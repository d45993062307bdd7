// Maths and geometry built-ins: trigonometry, angles and distances, and the constructions that
// leave their point in the run's ResultPoint.
#include <cmath>

#include "builtins/families.h"
#include "builtins/runstate.h"
#include "foundation/curves.h"
#include "foundation/mathcommon.h"

namespace {

// The point lives in the run's state, not in the result value, so each construction overwrites the
// previous one. A macro has to fetch both coordinates before it calls the next construction.
void SetResultPoint(double x, double y) {
  BuiltinRun& run = CurrentRun();
  run.resultX = x;
  run.resultY = y;
}

// Reads two neighbouring arguments, so XY(r, 2) takes arguments 2 and 3 and successive points
// start at even indexes.
PointXY XY(const ParamTypePtr& r, int i) { return PointXY{NumberArg(r, i), NumberArg(r, i + 1)}; }

// The crossing chosen by a whole number 1..max among count found (stored in found[]).
void PickCrossing(const GenericVarPtr& result, const PointXY* found, int count, int max, double inter) {
  // Asking for a crossing beyond those found answers 0 and keeps the old point: with count 2,
  // inter 3 stops here.
  if (count < inter) {
    result->SetDouble(0);
    return;
  }
  // Guards the array index. A choice of 0, a negative one or a fraction such as 1.5 passes the
  // test above but stops here, with neither the result nor the point written. The caller's max
  // must not exceed the size of its found array.
  if (inter >= 1 && inter <= max && inter == std::floor(inter)) {
    const int k = static_cast<int>(inter);
    SetResultPoint(found[k - 1].x, found[k - 1].y);
    result->SetDouble(1);
  }
}

}  // namespace

// Angles are in radians here and in the functions below. Outside -1 to 1 std::asin and std::acos
// yield NaN, as std::sqrt does below zero.
SART_BUILTIN(bi_asin) { result->SetDouble(std::asin(NumberArg(r, 0))); }
SART_BUILTIN(bi_acos) { result->SetDouble(std::acos(NumberArg(r, 0))); }
SART_BUILTIN(bi_sqrt) { result->SetDouble(std::sqrt(NumberArg(r, 0))); }
SART_BUILTIN(bi_sin) { result->SetDouble(std::sin(NumberArg(r, 0))); }
SART_BUILTIN(bi_cos) { result->SetDouble(std::cos(NumberArg(r, 0))); }
SART_BUILTIN(bi_integer) { result->SetDouble(TruncToInt(NumberArg(r, 0))); }

SART_BUILTIN(bi_atan) {
  const double a = NumberArg(r, 0);
  const double b = NumberArg(r, 1);
  // The first argument is the vertical part and the second the horizontal, so the quadrant is
  // kept: (1, -1) gives about 2.356. Two values near zero have no usable direction, and rounding
  // noise would otherwise pick one, so they answer 0.
  result->SetDouble(NearlyEqual(a, 0) && NearlyEqual(b, 0) ? 0 : std::atan2(a, b));
}

SART_BUILTIN(bi_polar) {
  double x = 0, y = 0;
  // The helper takes the last two values in the opposite order to the macro call, so argument 3
  // goes in before argument 2.
  PolarXY(NumberArg(r, 0), NumberArg(r, 1), NumberArg(r, 3), NumberArg(r, 2), x, y);
  SetResultPoint(x, y);
}

SART_BUILTIN(bi_getresultx) { result->SetDouble(CurrentRun().resultX); }
SART_BUILTIN(bi_getresulty) { result->SetDouble(CurrentRun().resultY); }

SART_BUILTIN(bi_angle) {
  result->SetDouble(LineAngle(NumberArg(r, 0), NumberArg(r, 1), NumberArg(r, 2), NumberArg(r, 3)));
}

SART_BUILTIN(bi_normalizeangle) { result->SetDouble(NormalizeAngle(NumberArg(r, 0))); }

SART_BUILTIN(bi_distance) {
  result->SetDouble(Distance(NumberArg(r, 0), NumberArg(r, 1), NumberArg(r, 2), NumberArg(r, 3)));
}

SART_BUILTIN(bi_interceptline) {
  const double d = NumberArg(r, 1) - NumberArg(r, 0);
  const double b = NumberArg(r, 2);
  // Takes the other leg of a right triangle with hypotenuse b: arguments 0, 3, 5 give d = 3 and
  // the root of 25 - 9, which is 4. The absolute value keeps the root real when d is longer than
  // b.
  result->SetDouble(std::sqrt(std::fabs(b * b - d * d)));
}

SART_BUILTIN(bi_intersect) {
  BuiltinRun& run = CurrentRun();
  // Starting from the current point means that writing x and y back changes nothing when the
  // helper leaves them alone.
  double x = run.resultX, y = run.resultY;
  const bool check = IntArg(r, 8) != 0;
  const bool found = LineIntersection(NumberArg(r, 0), NumberArg(r, 1), NumberArg(r, 2), NumberArg(r, 3),
                                      NumberArg(r, 4), NumberArg(r, 5), NumberArg(r, 6), NumberArg(r, 7),
                                      check ? 1 : 0, x, y);
  // Parallel lines leave the point; a crossing off a segment sets (0, 0).
  SetResultPoint(x, y);
  result->SetDouble(found ? 1 : 0);
}

SART_BUILTIN(bi_arc_arc_intersect) {
  // Four slots match the maximum passed to PickCrossing. Six points fill arguments 0 to 11, which
  // puts the choice in argument 12.
  PointXY found[4];
  const int count = CurveCurveIntersectXY(XY(r, 0), XY(r, 2), XY(r, 4), XY(r, 6), XY(r, 8), XY(r, 10), found[0],
                                          found[1], found[2], found[3], true);
  PickCrossing(result, found, count, 4, NumberArg(r, 12));
}

SART_BUILTIN(bi_arc_line_intersect) {
  // Here five points fill arguments 0 to 9, the choice is argument 10 and at most two crossings
  // exist.
  PointXY found[2];
  const int count = LineCurveIntersectXY(XY(r, 0), XY(r, 2), XY(r, 4), XY(r, 6), XY(r, 8), found[0], found[1], true);
  PickCrossing(result, found, count, 2, NumberArg(r, 10));
}

SART_BUILTIN(bi_circlesintersect) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Equal centres give no crossing; a touching pair whose rounding makes the height's square
  // slightly negative takes height 0.
  if (CircleIntersections(NumberArg(r, 0), NumberArg(r, 1), NumberArg(r, 2), NumberArg(r, 3), NumberArg(r, 4),
                          NumberArg(r, 5), x1, y1, x2, y2) != 2) {
    result->SetDouble(0);
    return;
  }
  if (NumberArg(r, 6) != 0)
    SetResultPoint(x1, y1);
  else
    SetResultPoint(x2, y2);
  // Success answers 2, the number of crossings, and not 1 as in the other intersection built-ins.
  result->SetDouble(2);
}

SART_BUILTIN(bi_place_corner) {
  const PointXY S = XY(r, 0), K = XY(r, 2), E = XY(r, 4), G = XY(r, 6), H = XY(r, 8);
  // With S, K and E on one line the corner falls back to the midpoint of G and H: (0, 0) and (4,
  // 2) give (2, 1). The test is made in three orders and one success is enough.
  if (AreCollinear(S.x, S.y, E.x, E.y, K.x, K.y) || AreCollinear(E.x, E.y, K.x, K.y, S.x, S.y) ||
      AreCollinear(S.x, S.y, K.x, K.y, E.x, E.y)) {
    SetResultPoint((G.x + H.x) / 2, (G.y + H.y) / 2);
    return;
  }
  // Each line point's tangent (Mid where the frame gives none); parallel lines keep the point.
  PointXY tg, th;
  ProjectOnCurve(S, K, E, G, tg);
  ProjectOnCurve(S, K, E, H, th);
  double x = 0, y = 0;
  if (IntersectLinesXY(G.x, G.y, tg.x, tg.y, H.x, H.y, th.x, th.y, x, y)) SetResultPoint(x, y);
}
