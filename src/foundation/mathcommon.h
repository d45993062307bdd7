// Plane geometry primitives. Coordinates are doubles in inches, angles radians counter-clockwise
// from the positive x axis, y up. All functions are pure.
#pragma once

#include <algorithm>
#include <cmath>

constexpr double Pi = 3.141592653589793;
constexpr double InchesPerMetre = 39.37;
constexpr double CutTolerance = 0.001;

// A plain coordinate pair, for the curve functions and callers without a point object.
struct PointXY {
  double x = 0;
  double y = 0;
};

// Tolerances.
// Relative comparison: |a - b| <= max(|a|,|b|) / 10^digits (digits 0 means 1e13); a value
// compared with exact zero is equal only when below 1 / 10^digits in magnitude.
bool NearlyEqualDigits(double a, double b, double digits);
inline bool NearlyEqual(double a, double b, double digits = 0) {
  if (digits != 0.0) return NearlyEqualDigits(a, b, digits);
  const double m = std::max(std::fabs(a), std::fabs(b));
  if (m < 1.0 / 1e13 && (a == 0.0 || b == 0.0)) return true;
  return std::fabs(a - b) <= m / 1e13;
}
bool LessOrNearlyEqual(double a, double b, double digits = 0);
bool IsBetween(double bound1, double bound2, double value);
bool IsStrictlyBetween(double bound1, double bound2, double value);
bool SamePlaceXY(double x1, double y1, double x2, double y2);

// Distances and angles.
double Distance(double x1, double y1, double x2, double y2);
// mode 'H': |dx|, 'V': |dy|, anything else the straight distance.
double AxisDistance(double x1, double y1, double x2, double y2, char mode);
// Direction from the first point to the second in [0, 2pi).
double LineAngle(double x1, double y1, double x2, double y2);
double NormalizeAngle(double a);
void PolarXY(double x, double y, double r, double angle, double& outX, double& outY);
template <class P>
void PolarFromPoint(const P& point, double r, double angle, P& out) {
  PolarXY(point.x, point.y, r, angle, out.x, out.y);
}
bool IsLeftTurn(double x0, double y0, double x1, double y1, double x2, double y2);
int TurnsRight(double x0, double y0, double x1, double y1, double x2, double y2);

// Lines and segments.
// Intersection of the infinite lines P1P2 and P3P4; false (outputs untouched) only for a zero
// determinant.
bool IntersectLinesXY(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4, double& x, double& y);
// As IntersectLinesXY; with check, the point must lie on both segments, else (0, 0) and false.
bool LineIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4, int check, double& x, double& y);
bool PointWithinSegment(double px, double py, double x1, double y1, double x2, double y2,
                        bool inclusive);
// P3 lies on the segment P1P2.
bool AreCollinear(double x1, double y1, double x2, double y2, double x3, double y3);
// Segments P1P2 and P3P4 cross; without touching, segments that only share an end point don't.
bool SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3,
                         double x4, double y4, double& x, double& y, bool touching);
// Nearest point of segment AB to Q (slope-based rule).
void NearestPointOnLine(double& distance, double qx, double qy, double ax, double ay, double bx,
                        double by, double& x, double& y);
// (B - A) . (P - B)
double SegmentDot(double ax, double ay, double bx, double by, double px, double py);
// Nearest point of segment AB to P (projection rule); returns the distance.
double NearestOnSegment(double px, double py, double ax, double ay, double bx, double by,
                        double& x, double& y);

// Circles: 0 or 2 intersection points (outputs set to 0 first).
int CircleIntersections(double cx1, double cy1, double r1, double cx2, double cy2, double r2,
                        double& x1, double& y1, double& x2, double& y2);

// Constructions.
// Foot of the perpendicular from P on line AB; false (outputs untouched) for a degenerate line.
bool PerpendicularFoot(double ax, double ay, double bx, double by, double px, double py,
                       double& x, double& y);
// Mirror image of P across line AB.
void MirrorPoint(double& x, double& y, double ax, double ay, double bx, double by, double px,
                 double py);
// Point at distance |CE| from C continuing the direction A -> C.
void ExtendLine(double ax, double ay, double cx, double cy, double ex, double ey, double& x,
                double& y);
// Point at distance |CE| from C at right angles to A-C, on the side of E.
void SquareOffsetXY(double& x, double& y, double ax, double ay, double cx, double cy, double ex,
                    double ey);
// Moves (x, y) to distance 0.6 * |C(x,y)| from C in the direction A -> C.
void CornerGuideXY(double ax, double ay, double cx, double cy, double& x, double& y);
// Offset corner at vertex B between rays B->A and B->C: distance a from line BA and b from BC.
void BisectorPointXY(double ax, double ay, double bx, double by, double cx, double cy, double a,
                     double b, int side, double& x, double& y);
