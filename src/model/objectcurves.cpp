/*
 * Lets curve functions that work on plain coordinates be used with the points of an object. An arc
 * is three points in a row, its start S, corner K and end E; the forms that take an object look up
 * the missing ones through CurveSuccessor, convert them with XYOf and copy results back with Put.
 * SplitCurveAt goes further and changes the object's points: it cuts one arc into parts, reusing
 * the old corner point and adding the rest.
 */
#include "model/objectcurves.h"

#include <algorithm>

#include "model/object.h"

namespace {

// Writes the coordinates alone, so a point that is already part of an outline keeps its kind and
// its links.
void Put(PointClass& p, const PointXY& v) {
  p.x = v.x;
  p.y = v.y;
}

}  // namespace

// Falling back to p spares the callers a null test when they chain two calls to get K and E; a
// missing successor shows up as coinciding points.
const PointClass& CurveSuccessor(const ObjectClass& object, const PointClass& p) {
  const PointClass* n = object.NextPoint(&p);
  return n ? *n : p;
}

void EvaluateCurveOfObject(double& c, double& s, const ObjectClass& object, const PointClass& S,
                           const PointClass& K) {
  EvaluateCurve(c, s, XYOf(S), XYOf(K), XYOf(CurveSuccessor(object, K)));
}

bool CurveFrameCoordinatesOf(double& x, double& y, const PointClass& S, const PointClass& K,
                             const PointClass& E) {
  return CurveFrameCoordinates(x, y, XYOf(S), XYOf(K), XYOf(E));
}

bool CurveFrameCoordinatesOfObject(double& x, double& y, const ObjectClass& object,
                                   const PointClass& S, const PointClass& K) {
  return CurveFrameCoordinatesOf(x, y, S, K, CurveSuccessor(object, K));
}

double NearestPointOnCurve(const ObjectClass& object, const PointClass& S, const PointClass& P,
                           PointClass& out) {
  const PointClass& K = CurveSuccessor(object, S);
  const PointClass& E = CurveSuccessor(object, K);
  // Starts at out's own position, so out stays where it is if the curve function leaves o
  // unwritten.
  PointXY o{out.x, out.y};
  const double d = NearestPointOnCurve(XYOf(S), XYOf(K), XYOf(E), XYOf(P), o);
  Put(out, o);
  return d;
}

int LineCurveIntersect(const ObjectClass& curveObject, const PointClass& S, const PointClass& L1,
                       const PointClass& L2, PointClass& out1, PointClass& out2, bool touching,
                       bool cutSteps) {
  const PointClass& K = CurveSuccessor(curveObject, S);
  const PointClass& E = CurveSuccessor(curveObject, K);
  PointXY o1{out1.x, out1.y}, o2{out2.x, out2.y};
  // Zero steps asks for the curve steps that draw the arc; otherwise the count comes from the
  // shape of this arc.
  const int steps = cutSteps ? CutCurveSteps(XYOf(S), XYOf(K), XYOf(E)) : 0;
  const int n = LineCurveIntersectXY(XYOf(S), XYOf(K), XYOf(E), XYOf(L1), XYOf(L2), o1, o2, touching, steps);
  Put(out1, o1);
  Put(out2, o2);
  return n;
}

int LineCurveIntersection(const ObjectClass& curveObject, const PointClass& S,
                          const ObjectClass& lineObject, const PointClass& lineStart,
                          PointClass& out1, PointClass& out2, bool touching, bool cutSteps) {
  return LineCurveIntersect(curveObject, S, lineStart, CurveSuccessor(lineObject, lineStart), out1,
                            out2, touching, cutSteps);
}

int CurveCurveIntersection(const ObjectClass& object1, const PointClass& S1,
                           const ObjectClass& object2, const PointClass& S2, PointClass& out1,
                           PointClass& out2, PointClass& out3, PointClass& out4, bool touching,
                           bool cutSteps) {
  const PointClass& K1 = CurveSuccessor(object1, S1);
  const PointClass& E1 = CurveSuccessor(object1, K1);
  const PointClass& K2 = CurveSuccessor(object2, S2);
  const PointClass& E2 = CurveSuccessor(object2, K2);
  PointXY o1{out1.x, out1.y}, o2{out2.x, out2.y}, o3{out3.x, out3.y}, o4{out4.x, out4.y};
  // Each arc gets its own count, since two arcs of different shape may need different cut steps.
  const int steps1 = cutSteps ? CutCurveSteps(XYOf(S1), XYOf(K1), XYOf(E1)) : 0;
  const int steps2 = cutSteps ? CutCurveSteps(XYOf(S2), XYOf(K2), XYOf(E2)) : 0;
  const int n = CurveCurveIntersectXY(XYOf(S1), XYOf(K1), XYOf(E1), XYOf(S2), XYOf(K2), XYOf(E2),
                                      o1, o2, o3, o4, touching, steps1, steps2);
  Put(out1, o1);
  Put(out2, o2);
  Put(out3, o3);
  Put(out4, o4);
  return n;
}

bool ProjectOnCurve(const ObjectClass& object, const PointClass& S, const PointClass& K,
                    const PointClass& P, PointClass& out) {
  PointXY o{out.x, out.y};
  const bool ok = ProjectOnCurve(XYOf(S), XYOf(K), XYOf(CurveSuccessor(object, K)), XYOf(P), o);
  Put(out, o);
  return ok;
}

// The results reach the points after the curve function has returned, so corner1 may be the same
// point as K.
void FitCurveCorner(const PointClass& S, const PointClass& K, const PointClass& E,
                    PointClass& corner1, PointClass& splitPoint, PointClass& corner2, double x,
                    double y) {
  PointXY c1{corner1.x, corner1.y}, sp{splitPoint.x, splitPoint.y}, c2{corner2.x, corner2.y};
  FitCurveCorner(XYOf(S), XYOf(K), XYOf(E), x, y, c1, sp, c2);
  Put(corner1, c1);
  Put(splitPoint, sp);
  Put(corner2, c2);
}

// ---- point forms

void PointClass::SetCurveStep(const PointClass& S, const PointClass& K, const PointClass& E, int i) {
  Put(*this, CurveStepPoint(XYOf(S), XYOf(K), XYOf(E), i));
}

void PointClass::EvaluateOnCurve(const ObjectClass& object, const PointClass& S, const PointClass& K) {
  EvaluateCurveOfObject(x, y, object, S, K);
}

void PointClass::SetCurvePoint(const PointClass& S, const PointClass& K, const PointClass& E) {
  EvaluateCurve(x, y, XYOf(S), XYOf(K), XYOf(E));
}

// The current position is an input: it is the place whose nearest sampled curve point is looked
// up, and the point then moves there. SetCurvePoint differs in reading x and y as values to
// evaluate on the curve.
void PointClass::SetFromThreePoints(const PointClass& S, const PointClass& K, const PointClass& E) {
  PointXY o{x, y};
  NearestOnCurveSampled(XYOf(S), XYOf(K), XYOf(E), PointXY{x, y}, o);
  Put(*this, o);
}

void PointClass::PlaceCorner(const PointClass& S, const PointClass& K, const PointClass& E,
                             const PointClass& G, const PointClass& H) {
  // The leading :: picks the free function; the plain name would find this member instead.
  Put(*this, ::PlaceCorner(XYOf(S), XYOf(K), XYOf(E), XYOf(G), XYOf(H)));
}

std::vector<PointClass*> SplitCurveAt(ObjectClass& object, PointClass* start,
                                      const std::vector<double>& angles) {
  std::vector<PointClass*> made(angles.size(), nullptr);
  PointClass* K = object.NextPoint(start);
  PointClass* E = K ? object.NextPoint(K) : nullptr;
  // Anything but a complete arc leaves the object as it was and gives a null for each angle.
  if (!start || start->kind != PointXarc || !K || K->kind != PointCorner || !E) return made;
  // Copies of the whole arc, because K is moved to the first new corner while later parts are
  // still to be fitted to the original curve.
  const PointXY S0 = XYOf(*start), K0 = XYOf(*K), E0 = XYOf(*E);
  // Along the arc from its start: frame angles from -pi/2 down to -pi.
  std::vector<std::size_t> order(angles.size());
  // Indexes are sorted instead of the angles, so each new point can be stored at its caller's
  // place: -2.8, -1.8, -2.2 are handled in the order 1, 2, 0.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return angles[a] > angles[b]; });
  PointClass* partStart = start;
  // The point behind which the next one is inserted. Until K is used it directly follows this
  // point, even after parts that became straight lines, so it can still serve as the corner of a
  // later part.
  PointClass* after = start;
  bool cornerUsed = false;
  double from = -Pi / 2;
  std::vector<PointXY> part;
  // The part from partStart (at from) to the place at, as arcs; a part too short for arcs
  // (CurvePartHolds) becomes a straight line.
  auto addPart = [&](double to, const PointXY& at) {
    FitCurvePart(S0, K0, E0, from, to, part);
    if (!CurvePartHolds(XYOf(*partStart), part, at)) part.clear();
    partStart->kind = part.empty() ? PointLine : PointXarc;
    for (std::size_t i = 0; i < part.size(); ++i) {
      // Corners and arc starts alternate: three entries give corner, arc start, corner, and the
      // part's end is added separately by the caller.
      const bool corner = i % 2 == 0;
      if (corner && !cornerUsed) {
        K->x = part[i].x;
        K->y = part[i].y;
        after = K;
        cornerUsed = true;
      } else {
        after = object.AddPoint(part[i].x, part[i].y, corner ? PointCorner : PointXarc, after);
      }
    }
    from = to;
  };
  PointClass* previous = nullptr;
  for (const std::size_t i : order) {
    // An angle outside the arc is moved to the nearer end.
    const double t = std::clamp(angles[i], -Pi, -Pi / 2);
    // Equal angles are neighbours after sorting, so -2, -2 makes one point and returns it twice.
    // The test of previous is needed because from begins at -pi/2 before a point has been made
    // there.
    if (previous && t == from) {
      made[i] = previous;
      continue;
    }
    const PointXY q = CurvePointAt(S0, K0, E0, t);
    addPart(t, q);
    // The kind given here is provisional: the next addPart starts at this point and sets it to arc
    // or line.
    previous = made[i] = partStart = after = object.AddPoint(q.x, q.y, PointXarc, after);
  }
  // The last part runs to E, which is in the object already, so no point is added for its end.
  addPart(-Pi, E0);
  // No part kept an arc: the arc's corner has none to be.
  if (!cornerUsed) object.DeletePoint(K);
  return made;
}
