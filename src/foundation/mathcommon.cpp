/*
 * Compares coordinates with tolerances and computes angles, intersections, nearest points and
 * offset corners from plain doubles. The comparisons at the top decide betweenness and coincidence
 * for the segment tests further down. Directions come from LineAngle and turn back into
 * coordinates through PolarXY, while IntersectLinesXY solves the line crossings. Points come back
 * through reference parameters, which some failures leave unchanged, so callers need the return
 * value.
 */
#include "foundation/mathcommon.h"

#include <algorithm>
#include <cmath>

bool NearlyEqualDigits(double a, double b, double digits) {
  const double t = digits == 0.0 ? 1e13 : std::pow(10.0, digits);
  const double m = std::max(std::fabs(a), std::fabs(b));
  // Against exact zero the difference equals m, so the relative test below would reject even
  // 1e-20; an absolute limit takes its place.
  if (m < 1.0 / t && (a == 0.0 || b == 0.0)) return true;
  return std::fabs(a - b) <= m / t;
}

bool LessOrNearlyEqual(double a, double b, double digits) {
  return a < b || NearlyEqual(a, b, digits);
}

static bool GreaterOrNear(double a, double b) { return a >= b || NearlyEqual(a, b); }
static bool LessOrNear(double a, double b) { return a <= b || NearlyEqual(a, b); }

bool IsBetween(double bound1, double bound2, double value) {
  return (GreaterOrNear(bound1, value) && GreaterOrNear(value, bound2)) ||
         (LessOrNear(bound1, value) && LessOrNear(value, bound2));
}

bool IsStrictlyBetween(double bound1, double bound2, double value) {
  if (NearlyEqual(value, bound1) || NearlyEqual(value, bound2)) return false;
  return (bound1 > value && value > bound2) || (bound1 < value && value < bound2);
}

bool SamePlaceXY(double x1, double y1, double x2, double y2) {
  // The tolerance grows with the coordinates: about 0.01 at 100 inches, but 0.0001 against an
  // exact zero.
  return NearlyEqual(x1, x2, 4) && NearlyEqual(y1, y2, 4);
}

double Distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

double AxisDistance(double x1, double y1, double x2, double y2, char mode) {
  if (mode == 'H') return std::fabs(x2 - x1);
  if (mode == 'V') return std::fabs(y2 - y1);
  return Distance(x1, y1, x2, y2);
}

double LineAngle(double x1, double y1, double x2, double y2) {
  if (x2 == x1) return y2 < y1 ? 3 * Pi / 2 : Pi / 2;
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  double a = 0;
  if (!(NearlyEqual(dx, 0) && NearlyEqual(dy, 0))) a = std::atan2(dy, dx);
  return NormalizeAngle(a);
}

// The negative loop must run first: a tiny negative angle plus 2 * Pi can round to 2 * Pi itself,
// which the second loop brings to 0. Both share one limit of 1000 turns, so a huge angle comes
// back not fully reduced.
double NormalizeAngle(double a) {
  int count = 0;
  while (a < 0 && count < 1000) {
    a += 2 * Pi;
    ++count;
  }
  while (a >= 2 * Pi && count < 1000) {
    a -= 2 * Pi;
    ++count;
  }
  return a;
}

void PolarXY(double x, double y, double r, double angle, double& outX, double& outY) {
  outX = x + r * std::cos(angle);
  outY = y + r * std::sin(angle);
}

bool IsLeftTurn(double x0, double y0, double x1, double y1, double x2, double y2) {
  // A difference of 0, with P2 straight ahead, counts as left, whereas TurnsRight counts a zero
  // cross product as right.
  return NormalizeAngle(LineAngle(x0, y0, x2, y2) - LineAngle(x0, y0, x1, y1)) < Pi;
}

int TurnsRight(double x0, double y0, double x1, double y1, double x2, double y2) {
  const double cross = (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
  return cross <= 0 ? 1 : 0;
}

bool IntersectLinesXY(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4, double& x, double& y) {
  // a1 x + b1 y = c1, a2 x + b2 y = c2
  const double a1 = y1 - y2, b1 = x2 - x1, c1 = a1 * x1 + b1 * y1;
  const double a2 = y3 - y4, b2 = x4 - x3, c2 = a2 * x3 + b2 * y3;
  const double det = a1 * b2 - a2 * b1;
  if (det == 0) return false;
  x = (c1 * b2 - c2 * b1) / det;
  y = (a1 * c2 - a2 * c1) / det;
  return true;
}

bool LineIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4, int check, double& x, double& y) {
  double ix = 0, iy = 0;
  if (!IntersectLinesXY(x1, y1, x2, y2, x3, y3, x4, y4, ix, iy)) return false;
  if (check && !(PointWithinSegment(ix, iy, x1, y1, x2, y2, true) &&
                 PointWithinSegment(ix, iy, x3, y3, x4, y4, true))) {
    x = 0;
    y = 0;
    return false;
  }
  x = ix;
  y = iy;
  return true;
}

// Tests only the box spanned by the end points, so the point must already be known to lie on the
// line.
bool PointWithinSegment(double px, double py, double x1, double y1, double x2, double y2,
                        bool inclusive) {
  if (inclusive) return IsBetween(y1, y2, py) && IsBetween(x1, x2, px);
  // A vertical or horizontal segment has no extent in one direction, where a strict test would
  // reject every point, so only the other coordinate is compared.
  if (NearlyEqual(x1, x2)) return IsStrictlyBetween(y1, y2, py);
  if (NearlyEqual(y1, y2)) return IsStrictlyBetween(x1, x2, px);
  return IsStrictlyBetween(y1, y2, py) && IsStrictlyBetween(x1, x2, px);
}

bool AreCollinear(double x1, double y1, double x2, double y2, double x3, double y3) {
  // Line P1P2: (y1 - y2) x + (x2 - x1) y = (y1 - y2) x1 + (x2 - x1) y1, evaluated at P3.
  const double lhs = (y1 - y2) * x3 + (x2 - x1) * y3;
  const double rhs = (y1 - y2) * x1 + (x2 - x1) * y1;
  return NearlyEqual(lhs, rhs) && IsBetween(x1, x2, x3) && IsBetween(y1, y2, y3);
}

bool SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3,
                         double x4, double y4, double& x, double& y, bool touching) {
  double ix = 0, iy = 0;
  if (!IntersectLinesXY(x1, y1, x2, y2, x3, y3, x4, y4, ix, iy)) return false;
  if (!AreCollinear(x1, y1, x2, y2, ix, iy) || !AreCollinear(x3, y3, x4, y4, ix, iy)) return false;
  // Set before the shared-end test, so x and y hold the meeting point even when that test makes
  // the result false.
  x = ix;
  y = iy;
  if (touching) return true;
  auto sharedEnd = [&](double ex, double ey) {
    return SamePlaceXY(ix, iy, ex, ey) &&
           (SamePlaceXY(ex, ey, x3, y3) || SamePlaceXY(ex, ey, x4, y4));
  };
  // Without touching, (0,0)-(10,0) and (10,0)-(10,5) give false, while (0,0)-(10,0) and
  // (5,0)-(5,5) give true, because (5,0) is an end of only one segment.
  return !(sharedEnd(x1, y1) || sharedEnd(x2, y2));
}

void NearestPointOnLine(double& distance, double qx, double qy, double ax, double ay, double bx,
                        double by, double& x, double& y) {
  if (qx == ax && qy == ay) {
    distance = 0;
    x = qx;
    y = qy;
    return;
  }
  if (NearlyEqual(ax, bx)) {
    if (IsStrictlyBetween(ay, by, qy)) {
      x = ax;
      y = qy;
      distance = std::fabs(qx - ax);
      return;
    }
  } else if (NearlyEqual(ay, by)) {
    if (IsStrictlyBetween(ax, bx, qx)) {
      x = qx;
      y = ay;
      distance = std::fabs(qy - ay);
      return;
    }
  } else {
    const double h = (by - ay) / (bx - ax);
    const double k = -1 / h;
    // Equates the segment's line with the perpendicular through Q. For A (0,0), B (4,4) and Q
    // (4,0), h is 1 and k is -1, and the foot is (2,2).
    const double fx = ((qy - k * qx) - (by - bx * h)) / (h - k);
    const double fy = (qy - k * qx) + k * fx;
    if (IsStrictlyBetween(ax, bx, fx) && IsStrictlyBetween(ay, by, fy)) {
      x = fx;
      y = fy;
      distance = Distance(qx, qy, fx, fy);
      return;
    }
  }
  const double da = Distance(qx, qy, ax, ay);
  const double db = Distance(qx, qy, bx, by);
  if (da < db) {
    x = ax;
    y = ay;
    distance = da;
  } else {
    x = bx;
    y = by;
    distance = db;
  }
}

double SegmentDot(double ax, double ay, double bx, double by, double px, double py) {
  return (bx - ax) * (px - bx) + (by - ay) * (py - by);
}

// A positive SegmentDot means P lies past the second point passed, so calling it with the ends in
// both orders finds when an end is nearest. Otherwise AB is crossed with its perpendicular through
// P.
double NearestOnSegment(double px, double py, double ax, double ay, double bx, double by,
                        double& x, double& y) {
  if (SamePlaceXY(ax, ay, bx, by)) {
    x = ax;
    y = ay;
  } else if (SegmentDot(ax, ay, bx, by, px, py) > 0) {
    x = bx;
    y = by;
  } else if (SegmentDot(bx, by, ax, ay, px, py) > 0) {
    x = ax;
    y = ay;
  } else if (!IntersectLinesXY(ax, ay, bx, by, px, py, px - (by - ay), py + (bx - ax), x, y)) {
    // Cannot happen for a segment of non-zero length; keep the start as the answer.
    x = ax;
    y = ay;
  }
  return Distance(px, py, x, y);
}

int CircleIntersections(double cx1, double cy1, double r1, double cx2, double cy2, double r2,
                        double& x1, double& y1, double& x2, double& y2) {
  x1 = y1 = x2 = y2 = 0;
  const double d = Distance(cx1, cy1, cx2, cy2);
  if (r1 + r2 < d || r1 + d < r2 || r1 > r2 + d) return 0;
  if (d == 0) return 0;  // coinciding centres: no defined chord
  const double m = LineAngle(cx1, cy1, cx2, cy2);
  // Distance from the first centre to the common chord. Radii 5 and 5 with centres 6 apart give o
  // = 3 and h = 4.
  const double o = (r1 * r1 - r2 * r2) / (2 * d) + d / 2;
  double mx = 0, my = 0;
  PolarXY(cx1, cy1, o, m, mx, my);
  // For touching circles rounding can make the difference slightly negative; h is then 0, both
  // points coincide and the count is still 2.
  const double h = std::sqrt(std::max(0.0, r1 * r1 - o * o));
  PolarXY(mx, my, h, m + Pi / 2, x1, y1);
  PolarXY(mx, my, h, m - Pi / 2, x2, y2);
  return 2;
}

bool PerpendicularFoot(double ax, double ay, double bx, double by, double px, double py,
                       double& x, double& y) {
  double qx = 0, qy = 0;
  PolarXY(px, py, 1, LineAngle(ax, ay, bx, by) + Pi / 2, qx, qy);
  return LineIntersection(ax, ay, bx, by, px, py, qx, qy, 0, x, y);
}

void MirrorPoint(double& x, double& y, double ax, double ay, double bx, double by, double px,
                 double py) {
  // Starting from P makes a degenerate line return P itself, since PerpendicularFoot then leaves
  // fx and fy unchanged.
  double fx = px, fy = py;
  PerpendicularFoot(ax, ay, bx, by, px, py, fx, fy);
  PolarXY(fx, fy, Distance(fx, fy, px, py), LineAngle(px, py, fx, fy), x, y);
}

void ExtendLine(double ax, double ay, double cx, double cy, double ex, double ey, double& x,
                double& y) {
  PolarXY(cx, cy, Distance(cx, cy, ex, ey), LineAngle(ax, ay, cx, cy), x, y);
}

void SquareOffsetXY(double& x, double& y, double ax, double ay, double cx, double cy, double ex,
                    double ey) {
  const double dx = ax - cx;
  const double dy = ay - cy;
  double theta = 0;
  if (!(NearlyEqual(dx, 0) && NearlyEqual(dy, 0))) theta = std::atan2(dy, dx);
  // The formulas below turn the direction C -> A a quarter left, which is the right side of A ->
  // C; half a turn more reaches the left side when E is there. A (0,0), C (10,0) and E (13,4) give
  // (10,5).
  if (IsLeftTurn(ax, ay, cx, cy, ex, ey)) theta += Pi;
  const double r = Distance(cx, cy, ex, ey);
  x = cx - r * std::sin(theta);
  y = cy + r * std::cos(theta);
}

void CornerGuideXY(double ax, double ay, double cx, double cy, double& x, double& y) {
  // The distance must be taken before PolarXY overwrites x and y.
  const double r = 0.6 * Distance(cx, cy, x, y);
  PolarXY(cx, cy, r, LineAngle(ax, ay, cx, cy), x, y);
}

void BisectorPointXY(double ax, double ay, double bx, double by, double cx, double cy, double a,
                     double b, int side, double& x, double& y) {
  const double h = NormalizeAngle(LineAngle(bx, by, ax, ay));
  const double g = NormalizeAngle(LineAngle(bx, by, cx, cy));
  // Halves the clockwise sweep from BA to BC; a positive side takes the opposite direction.
  double m = h > g ? (h + g) / 2 : (h + g) / 2 + Pi;
  if (side > 0) m += Pi;
  const double s = std::fabs(std::sin(h - m));
  // Dividing by a small s would throw the point far out, so it stays at distance a from B.
  if (s < 0.1) {
    PolarXY(bx, by, a, m, x, y);
    return;
  }
  PolarXY(bx, by, a / s, m, x, y);
  const double t = std::sin(g - h);
  if (std::fabs(t) >= 0.1) {
    const double dir = side == 0 ? h + Pi : h;
    // Sliding along BA keeps the distance a from it and brings the distance from BC to b. With A
    // (10,0), B (0,0), C (0,10), a = 1, b = 2 and side 0, (-1,-1) moves to (-2,-1).
    PolarXY(x, y, (b - a) / t, dir, x, y);
  }
}
