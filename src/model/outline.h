// Measures and searches on an object's point list read as an outline: segment lengths, points
// along segments, crossings, nearest points, box centres and centroids. The members of
// ObjectClass and PointClass of this kind (Area, ContainsPoint, Decurve, ...) are declared in
// their classes.
#pragma once

#include "model/point.h"

class ObjectClass;
class InsertDataType;

// Bounding box of the outline as drawn: line and open points, and the curve steps of arcs (with
// cutSteps their cut steps, CutCurveSteps). False (box untouched) when no point counts.
struct OutlineBox {
  double top = 0, bottom = 0, right = 0, left = 0;
};
bool OutlineBoxOf(const ObjectClass& object, OutlineBox& box, bool cutSteps = false);

// 0 for an arc corner or open point; the chord to the next point for a line point; for any
// other kind the length of the arc it starts (the sum of its chords).
double SegmentLength(const ObjectClass& object, const PointClass& point);
// The point at distance d along the segment the point starts into out (x and y). False for an
// arc corner or open point, for a line point whose result is off the segment, and for an arc
// shorter than d (out untouched).
bool PointAlongSegment(const ObjectClass& object, const PointClass& point, double d, PointClass& out);

// The arc that starts at start becomes line points at its curve steps (as ObjectClass::Decurve
// does to every arc): its corner point stays, as the first step after the start, and is removed
// where no step lies between the ends. cutSteps: at the steps a cut takes the arc by
// (CutCurveSteps), not at the curve step count that draws it.
void DecurveArc(ObjectClass& object, PointClass* start, bool cutSteps = false);

// Middle of the range of x and of y over the points (control points, not curve steps); (0, 0)
// without points.
void ObjectBoxCentre(const ObjectClass& object, double& x, double& y);
void ObjectListBoxCentre(const InsertDataType& list, double& x, double& y);
// Mean of the points; (0, 0) without points.
void ObjectCentroid(const ObjectClass& object, double& x, double& y);
void ObjectListCentroid(const InsertDataType& list, double& x, double& y);

// Crossings of the outline with the segment (x1, y1)-(x2, y2), segments sharing only an end
// point not counted.
int CountCrossings(const ObjectClass& object, double x1, double y1, double x2, double y2);
// Crossings of the segments starting at point1 and point2 by their kinds (line-line,
// line-arc, arc-arc); 0 when either starts no segment. cutSteps: curves by the chords of their
// cut steps (CutCurveSteps), not of the curve step count that draws them.
int IntersectSegments(const ObjectClass& object1, const PointClass& point1,
                      const ObjectClass& object2, const PointClass& point2, PointClass& out1,
                      PointClass& out2, PointClass& out3, PointClass& out4, bool touching,
                      bool cutSteps = false);
// Nearest point to P of the segment that starts at p (a line, an arc of a poly, or p itself for
// a point of another kind) into (x, y) and its distance into d; false when p starts none there
// (a corner, an open end). An arc is taken by its chords as drawn, or with trueCurves by the
// curve itself (NearestPointOnTrueCurve).
bool NearestPointOnSegment(const PointClass& P, const ObjectClass& object, const PointClass& p,
                           double& d, double& x, double& y, bool trueCurves = false);
// Nearest point of the outline to P into (x, y) and the point that starts the winning segment;
// returns the distance (1e13, (0, 0) and none when nothing offers a point).
double NearestPointOnObject(const PointClass& P, const ObjectClass& object, double& x, double& y,
                            PointClass*& segmentStart, bool trueCurves = false);
