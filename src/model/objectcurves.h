// Object and point forms of the curve functions: the arc's corner and end are the points that
// follow its start in the object.
#pragma once

#include <vector>

#include "foundation/curves.h"
#include "model/point.h"

class ObjectClass;

inline PointXY XYOf(const PointClass& p) { return PointXY{p.x, p.y}; }

// The point after p in the object (wrapping); p itself when p is not in the object.
const PointClass& CurveSuccessor(const ObjectClass& object, const PointClass& p);

// (c, s) replaced by the curve point; E is the point after K in the object.
void EvaluateCurveOfObject(double& c, double& s, const ObjectClass& object, const PointClass& S,
                           const PointClass& K);
// (x, y) replaced by its frame coordinates; false as CurveFrameCoordinates.
bool CurveFrameCoordinatesOf(double& x, double& y, const PointClass& S, const PointClass& K,
                             const PointClass& E);
bool CurveFrameCoordinatesOfObject(double& x, double& y, const ObjectClass& object,
                                   const PointClass& S, const PointClass& K);

// Nearest point of the arc starting at S to P into out; returns the distance.
double NearestPointOnCurve(const ObjectClass& object, const PointClass& S, const PointClass& P,
                           PointClass& out);
// Crossings of segment L1L2 with the arc starting at S; returns the count. cutSteps: the arcs
// by the chords of their cut steps (CutCurveSteps), not of the curve step count that draws them.
int LineCurveIntersect(const ObjectClass& curveObject, const PointClass& S, const PointClass& L1,
                       const PointClass& L2, PointClass& out1, PointClass& out2, bool touching,
                       bool cutSteps = false);
// The same with the line from lineStart to its successor in lineObject.
int LineCurveIntersection(const ObjectClass& curveObject, const PointClass& S,
                          const ObjectClass& lineObject, const PointClass& lineStart,
                          PointClass& out1, PointClass& out2, bool touching, bool cutSteps = false);
// Crossings of the arcs starting at S1 and S2, in the order of the second arc.
int CurveCurveIntersection(const ObjectClass& object1, const PointClass& S1,
                           const ObjectClass& object2, const PointClass& S2, PointClass& out1,
                           PointClass& out2, PointClass& out3, PointClass& out4, bool touching,
                           bool cutSteps = false);
// A second point on the tangent at P of the arc S, K (end after K in the object).
bool ProjectOnCurve(const ObjectClass& object, const PointClass& S, const PointClass& K,
                    const PointClass& P, PointClass& out);
// Splits the arc S-K-E at (x, y): corner1 (the arc's own corner), splitPoint and corner2 get
// the positions of the two arcs S, corner1, splitPoint and splitPoint, corner2, E.
void FitCurveCorner(const PointClass& S, const PointClass& K, const PointClass& E,
                    PointClass& corner1, PointClass& splitPoint, PointClass& corner2, double x,
                    double y);

// Splits the arc that starts at start (its corner the next point, its end the one after) at the
// frame angles given (any order, strictly between the ends): each part becomes the arcs that
// follow it (FitCurvePart), the arc's corner point the first of their corners; a part too short
// for arcs (CurvePartHolds) becomes a straight line, its first point a line point (the corner
// point goes when no part keeps an arc). Returns the new point at each angle, in the order given.
std::vector<PointClass*> SplitCurveAt(ObjectClass& object, PointClass* start,
                                      const std::vector<double>& angles);
