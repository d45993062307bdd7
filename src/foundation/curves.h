// Arc segments: start S (kind 'X'), corner K (kind 'C') and end E describe the curve
//   P(t) = M + (S - K) cos t + (E - K) sin t,  M = S + E - K,  t from -pi/2 (at S) to -pi (at E).
// Curves are drawn, measured and intersected through n step points (the curve step count).
//
// The step count is process-wide; each thread keeps its own step tables (rebuilt when the
// count changes) and its own evaluator cache, so the functions may run on several threads.
#pragma once

#include <vector>

#include "foundation/mathcommon.h"

constexpr int InitialCurveSteps = 12;   // count at start-up
constexpr int DefaultCurveSteps = 36;   // default of the setting "XarcPieces"
constexpr int MinCurveSteps = 2;
constexpr int MaxCurveSteps = 1000;

// The curve step count n (ends included).
int CurveSteps();
// Sets the count, clamped to [MinCurveSteps, MaxCurveSteps], and rebuilds the tables.
void SetCurveSteps(int n);
// The count for a setting's number: truncated towards zero and clamped (NaN gives the default).
int CurveStepsFromSetting(double value);
// Rebuilds the step tables for the current count (every thread sees the new tables).
void InitCurveSteps();

// Step i of the curve: S for i <= 0, E for i >= n - 1, else the curve at table angle i.
void CurveStepPoint(double& x, double& y, const PointXY& S, const PointXY& K, const PointXY& E,
                    int i);
PointXY CurveStepPoint(const PointXY& S, const PointXY& K, const PointXY& E, int i);

// Replaces frame coordinates (c, s) by the curve point M + (S - K) c + (E - K) s.
void EvaluateCurveXY(double& c, double& s, double sx, double sy, double kx, double ky, double ex,
                     double ey);
void EvaluateCurve(double& c, double& s, const PointXY& S, const PointXY& K, const PointXY& E);
// Inverse map: replaces (x, y) by its frame coordinates (c, s). False when the control points
// all coincide (outputs become K) or are collinear (outputs untouched).
bool CurveFrameCoordinates(double& x, double& y, const PointXY& S, const PointXY& K,
                           const PointXY& E);
// -pi/2 for an arc start ('X'), -pi for an arc corner ('C'), 0 for any other kind.
double CurveParameterOf(int kind);

// Nearest point of the curve to P; returns the distance.
double NearestPointOnCurve(const PointXY& S, const PointXY& K, const PointXY& E, const PointXY& P,
                           PointXY& out);
// Nearest point on the chords between the step points; returns the distance.
double NearestOnCurveSampled(const PointXY& S, const PointXY& K, const PointXY& E,
                             const PointXY& P, PointXY& out);

// Crossings of segment L1L2 with the curve's chords: first in out1, later ones in out2; returns
// the count. steps: the chords' step count, 0 for the curve step count (CurveSteps).
int LineCurveIntersectXY(const PointXY& S, const PointXY& K, const PointXY& E, const PointXY& L1,
                         const PointXY& L2, PointXY& out1, PointXY& out2, bool touching,
                         int steps = 0);
// Crossings of two curves, in the order of the second curve's chords; outputs beyond the fourth
// are dropped but counted. steps1, steps2: the curves' step counts, 0 for CurveSteps.
int CurveCurveIntersectXY(const PointXY& S1, const PointXY& K1, const PointXY& E1,
                          const PointXY& S2, const PointXY& K2, const PointXY& E2, PointXY& out1,
                          PointXY& out2, PointXY& out3, PointXY& out4, bool touching,
                          int steps1 = 0, int steps2 = 0);

// ---- curves as cuts take them: independent of the curve step count, which only draws

// How far a cut's chords and the arcs that follow a part of a curve may lie off the curve.
constexpr double CutChordTolerance = 2e-4;
constexpr double CurvePartTolerance = 0.003;

// The curve at frame angle t (-pi/2 at S, -pi at E).
PointXY CurvePointAt(const PointXY& S, const PointXY& K, const PointXY& E, double t);
// Step i of n at equal frame angles: S for i <= 0, E for i >= n - 1.
PointXY CurveStepPointOf(const PointXY& S, const PointXY& K, const PointXY& E, int i, int n);
// The step count whose chords lie within CutChordTolerance of the curve (at least
// DefaultCurveSteps, at most MaxCurveSteps).
int CutCurveSteps(const PointXY& S, const PointXY& K, const PointXY& E);
// Nearest point of the curve itself to P (not of its chords) into out and its frame angle into
// t; returns the distance.
double NearestPointOnTrueCurve(const PointXY& S, const PointXY& K, const PointXY& E,
                               const PointXY& P, PointXY& out, double& t);
// The arcs of this curve form that follow the curve from frame angle t0 to t1 (either way)
// within CurvePartTolerance, each tangent to the curve at both ends, so that one runs on from
// the other without a kink: as few as do, their ends placed for the least largest distance.
// out receives the first arc's corner, then for each further arc its start (on the curve) and
// its corner. From one end of the curve to the other it is the curve's own corner K.
void FitCurvePart(const PointXY& S, const PointXY& K, const PointXY& E, double t0, double t1,
                  std::vector<PointXY>& out);
// Whether the arcs that FitCurvePart gave (part) for the stretch of an outline from one point to
// another are arcs to keep: the stretch at least CutTolerance long and no two of the points in a
// row at one place (SamePlaceXY). Shorter arcs could be neither seen nor edited: such a stretch
// stays a straight line.
bool CurvePartHolds(const PointXY& from, const std::vector<PointXY>& part, const PointXY& to);

// Corner for which the curve from S to E passes through Q at its middle (t = -3pi/4).
PointXY QuarterCurveCorner(const PointXY& S, const PointXY& E, const PointXY& Q);
// Corner of the piece of the curve S-K-E between its points G and H.
PointXY PlaceCorner(const PointXY& S, const PointXY& K, const PointXY& E, const PointXY& G,
                    const PointXY& H);
// A second point on the curve's tangent at P (P on the curve); false (out = K) where the
// tangent is undefined in the frame.
bool ProjectOnCurve(const PointXY& S, const PointXY& K, const PointXY& E, const PointXY& P,
                    PointXY& out);
// Moves K2 to the crossing of the line through A2 parallel to K->A and the line through B2
// parallel to B->K; K2 stays when they are parallel.
void AlignCurveCorner(const PointXY& A, const PointXY& K, const PointXY& B, const PointXY& A2,
                      PointXY& K2, const PointXY& B2);
// Splits the arc S-K-E at (x, y): the first part becomes S, corner1, splitPoint and the second
// splitPoint, corner2, E.
void FitCurveCorner(const PointXY& S, const PointXY& K, const PointXY& E, double x, double y,
                    PointXY& corner1, PointXY& splitPoint, PointXY& corner2);
