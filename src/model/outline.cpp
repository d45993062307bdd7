/*
 * Measures, searches and edits object outlines, mostly by breaking them into straight pieces. The
 * kind of a point tells what begins there: a line to its successor, an arc whose corner and end
 * are the next two points, or nothing for a corner or an open point. Arcs become chords between
 * step points, so area, length and the inside test follow the drawn shape; box and intersection
 * code can use cut steps instead. PointAtDistance combines the parts: it finds a vertex, walks
 * along the outline by SegmentLength and places the result with PointAlongSegment.
 */
#include "model/outline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/curves.h"
#include "foundation/mathcommon.h"
#include "model/insertdata.h"
#include "model/object.h"
#include "model/objectcurves.h"

namespace {

// The successor wraps, which gives the last point of a closed outline its segment back to the
// first.
const PointClass& Succ(const ObjectClass& object, const PointClass& p) {
  return CurveSuccessor(object, p);
}

// Calls f(a, b) for every straight piece of the drawn outline: line segments and the chords of
// arcs between their curve steps. Corners, open points and points of no kind draw nothing.
template <class F>
void ForEachDrawnPiece(const ObjectClass& object, F f) {
  // The count includes both ends of an arc, so 5 steps give 4 chords: step 0 is the start and step
  // 4 the end.
  const int n = CurveSteps();
  for (const PointClass* p = object.firstPoint; p; p = p->next) {
    if (p->kind == PointLine) {
      f(XYOf(*p), XYOf(Succ(object, *p)));
    } else if (p->kind == PointXarc) {
      const PointXY S = XYOf(*p);
      const PointClass& K = Succ(object, *p);
      const PointXY E = XYOf(Succ(object, K));
      PointXY prev = S;
      for (int i = 1; i < n; ++i) {
        const PointXY q = CurveStepPoint(S, XYOf(K), E, i);
        f(prev, q);
        prev = q;
      }
    }
  }
}

// Adds up the same chords that PointAlongSegment walks, so a distance measured here can be placed
// there without a gap at the arc's end.
double ArcLength(const PointXY& S, const PointXY& K, const PointXY& E) {
  const int n = CurveSteps();
  double sum = 0;
  PointXY prev = S;
  for (int i = 1; i < n; ++i) {
    const PointXY q = CurveStepPoint(S, K, E, i);
    sum += Distance(prev.x, prev.y, q.x, q.y);
    prev = q;
  }
  return sum;
}

// The step points of the arc S, K, E (ends included): its cut steps (CutCurveSteps), or the
// curve steps that draw it.
struct ArcSteps {
  // Held by value, so the step points stay those of the original arc while DecurveArc changes the
  // object.
  PointXY S, K, E;
  bool cutSteps;
  int n;
  ArcSteps(const PointXY& s, const PointXY& k, const PointXY& e, bool cut)
      : S(s), K(k), E(e), cutSteps(cut), n(cut ? CutCurveSteps(s, k, e) : CurveSteps()) {}
  PointXY operator()(int i) const {
    return cutSteps ? CurveStepPointOf(S, K, E, i, n) : CurveStepPoint(S, K, E, i);
  }
};

// Collects points for two kinds of middle: Centre uses the extremes, Mean weighs each added point.
// For x values 0, 0 and 9 they give 4.5 and 3. Both give 0 when nothing was added.
struct Range {
  bool any = false;
  double minX = 0, maxX = 0, minY = 0, maxY = 0, sumX = 0, sumY = 0;
  long count = 0;
  void Add(double x, double y) {
    // The first point sets the limits; starting from the zeros would stretch a box over 50 to 80
    // down to 0.
    if (!any) {
      minX = maxX = x;
      minY = maxY = y;
      any = true;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
    sumX += x;
    sumY += y;
    ++count;
  }
  // Arc corners count here although they need not lie on the drawn curve, so this range can be
  // larger than the box from OutlineBoxOf.
  void AddObject(const ObjectClass& o) {
    for (const PointClass* p = o.firstPoint; p; p = p->next) Add(p->x, p->y);
  }
  void Centre(double& x, double& y) const {
    x = any ? (minX + maxX) / 2 : 0;
    y = any ? (minY + maxY) / 2 : 0;
  }
  void Mean(double& x, double& y) const {
    x = count ? sumX / static_cast<double>(count) : 0;
    y = count ? sumY / static_cast<double>(count) : 0;
  }
};

}  // namespace

// Returns false and leaves box untouched when the object has no line, arc or open point.
bool OutlineBoxOf(const ObjectClass& object, OutlineBox& box, bool cutSteps) {
  Range r;
  for (const PointClass* p = object.firstPoint; p; p = p->next) {
    // An open point starts no segment but is where the last one ends, so leaving it out could cut
    // off the end of an open outline.
    if (p->kind == PointLine || p->kind == PointOpen) {
      r.Add(p->x, p->y);
    } else if (p->kind == PointXarc) {
      const PointClass& K = Succ(object, *p);
      const ArcSteps step(XYOf(*p), XYOf(K), XYOf(Succ(object, K)), cutSteps);
      for (int i = 0; i < step.n; ++i) {
        const PointXY q = step(i);
        r.Add(q.x, q.y);
      }
    }
  }
  if (!r.any) return false;
  // y grows upwards, so top is the largest value.
  box.top = r.maxY;
  box.bottom = r.minY;
  box.right = r.maxX;
  box.left = r.minX;
  return true;
}

// ---- measures

double ObjectClass::Area() const {
  // Sums the signed trapezoids between each piece and the x axis. The square (0,0), (0,2), (2,2),
  // (2,0) gives 4 from its top edge and 0 from the others; walked the other way round it gives -4.
  // The notch code relies on this sign.
  double area = 0;
  ForEachDrawnPiece(*this, [&area](const PointXY& a, const PointXY& b) {
    area += (b.x - a.x) * (b.y + a.y) / 2;
  });
  return area;
}

double SegmentLength(const ObjectClass& object, const PointClass& point) {
  if (point.kind == PointCorner || point.kind == PointOpen) return 0;
  const PointClass& next = Succ(object, point);
  if (point.kind == PointLine) return point.DistanceTo(next);
  return ArcLength(XYOf(point), XYOf(next), XYOf(Succ(object, next)));
}

bool PointAlongSegment(const ObjectClass& object, const PointClass& point, double d, PointClass& out) {
  if (point.kind == PointCorner || point.kind == PointOpen) return false;
  const PointClass& next = Succ(object, point);
  if (point.kind == PointLine) {
    // out is written before the test, so it may have changed even when the result is false.
    out.SetPolar(point.x, point.y, d, point.AngleTo(next));
    return AreCollinear(point.x, point.y, next.x, next.y, out.x, out.y);
  }
  const PointXY S = XYOf(point), K = XYOf(next), E = XYOf(Succ(object, next));
  const int n = CurveSteps();
  double sum = 0;
  PointXY prev = S;
  for (int i = 1; i < n; ++i) {
    const PointXY q = CurveStepPoint(S, K, E, i);
    const double chord = Distance(prev.x, prev.y, q.x, q.y);
    // With chords of length 3 and d = 7, the first two bring sum to 6 and the point lands 1 along
    // the third. A distance beyond the last chord ends in false.
    if (sum + chord >= d) {
      out.SetPolar(prev.x, prev.y, d - sum, LineAngle(prev.x, prev.y, q.x, q.y));
      return true;
    }
    sum += chord;
    prev = q;
  }
  return false;
}

void ObjectBoxCentre(const ObjectClass& object, double& x, double& y) {
  Range r;
  r.AddObject(object);
  r.Centre(x, y);
}

// One range covers the points of all listed objects, so the result is the centre of their common
// box and not the average of their centres. Null entries are skipped.
void ObjectListBoxCentre(const InsertDataType& list, double& x, double& y) {
  Range r;
  for (const ObjectClass* o : list.objects) {
    if (o) r.AddObject(*o);
  }
  r.Centre(x, y);
}

void ObjectCentroid(const ObjectClass& object, double& x, double& y) {
  Range r;
  r.AddObject(object);
  r.Mean(x, y);
}

// Each point weighs the same, so an object with many points pulls the result more than one with
// few.
void ObjectListCentroid(const InsertDataType& list, double& x, double& y) {
  Range r;
  for (const ObjectClass* o : list.objects) {
    if (o) r.AddObject(*o);
  }
  r.Mean(x, y);
}

void PointClass::SetToBoxCentre(const InsertDataType& list) { ObjectListBoxCentre(list, x, y); }

void PointClass::SetToCentroid(const ObjectClass& object) { ObjectCentroid(object, x, y); }

// ---- tests and searches

bool ObjectClass::ContainsPoint(double px, double py) const {
  OutlineBox box;
  if (!OutlineBoxOf(*this, box)) return false;
  // The ray runs towards a point just outside the box's upper-left corner. Each piece is
  // counted by the half-open rule: an end exactly on the ray's line counts as lying on its
  // right-hand side, so a ray through a vertex counts the crossing there once (or not at all
  // when the outline only touches the line).
  const double dx = (box.left - 1) - px, dy = (box.top + 1) - py;
  // The point is the ray's target itself, which lies outside the box, and a ray of no length has
  // no direction to test.
  if (dx == 0 && dy == 0) return false;
  bool inside = false;
  ForEachDrawnPiece(*this, [&](const PointXY& a, const PointXY& b) {
    // The sign of sa and sb tells on which side of the ray's line each end of the piece lies.
    const double sa = dx * (a.y - py) - dy * (a.x - px);
    const double sb = dx * (b.y - py) - dy * (b.x - px);
    if ((sa > 0) == (sb > 0)) return;
    // The fraction along the piece where it meets the line: sa = 3 and sb = -1 give 0.75. The
    // divisor cannot be zero, as one value is positive and the other is not.
    const double u = sa / (sa - sb);
    const double cx = a.x + (b.x - a.x) * u - px, cy = a.y + (b.y - a.y) * u - py;
    // The line runs both ways from the point, so crossings behind it are left out. An odd number
    // of crossings ahead means inside.
    if (cx * dx + cy * dy > 0) inside = !inside;
  });
  return inside;
}

// Which outputs can be filled depends on the pair: out1 for two lines, out1 and out2 for a line
// with an arc, four for two arcs. Read no more of them than the returned count. A corner or open
// point gives 0.
int IntersectSegments(const ObjectClass& object1, const PointClass& point1,
                      const ObjectClass& object2, const PointClass& point2, PointClass& out1,
                      PointClass& out2, PointClass& out3, PointClass& out4, bool touching,
                      bool cutSteps) {
  const bool line1 = point1.kind == PointLine, arc1 = point1.kind == PointXarc;
  const bool line2 = point2.kind == PointLine, arc2 = point2.kind == PointXarc;
  if (line1 && line2)
    return out1.SegmentCrossing(point1, Succ(object1, point1), point2, Succ(object2, point2), touching) ? 1 : 0;
  // The arc goes first in the call, whichever argument it came from.
  if (line1 && arc2) return LineCurveIntersection(object2, point2, object1, point1, out1, out2, touching, cutSteps);
  if (arc1 && line2) return LineCurveIntersection(object1, point1, object2, point2, out1, out2, touching, cutSteps);
  if (arc1 && arc2)
    return CurveCurveIntersection(object1, point1, object2, point2, out1, out2, out3, out4, touching, cutSteps);
  return 0;
}

int CountCrossings(const ObjectClass& object, double x1, double y1, double x2, double y2) {
  // The test line is wrapped in an object because segment ends are looked up as successors. Its
  // second point is open, so it starts no segment back to the first.
  ObjectClass ray(ObjectPoly);
  PointClass* start = ray.AddPoint(x1, y1, PointLine);
  ray.AddPoint(x2, y2, PointOpen);
  PointClass o1, o2, o3, o4;
  int count = 0;
  for (const PointClass* p = object.firstPoint; p; p = p->next)
    count += IntersectSegments(object, *p, ray, *start, o1, o2, o3, o4, false);
  return count;
}

// Handles the one segment that starts at p. On false, d, x and y are left as they were.
bool NearestPointOnSegment(const PointClass& P, const ObjectClass& object, const PointClass& p,
                           double& d, double& x, double& y, bool trueCurves) {
  if (p.kind == PointLine) {
    const PointClass& n = Succ(object, p);
    NearestPointOnLine(d, P.x, P.y, p.x, p.y, n.x, n.y, x, y);
  } else if (p.kind == PointXarc) {
    // Arcs are searched in objects whose base kind is ObjectPoly; in others they are passed over.
    if (object.BaseKind() != ObjectPoly) return false;
    if (trueCurves) {
      const PointClass& K = Succ(object, p);
      PointXY q;
      double t = 0;
      d = NearestPointOnTrueCurve(XYOf(p), XYOf(K), XYOf(Succ(object, K)), XYOf(P), q, t);
      x = q.x;
      y = q.y;
      return true;
    }
    PointClass q;
    d = NearestPointOnCurve(object, p, P, q);
    x = q.x;
    y = q.y;
  } else if (p.kind == PointCorner || p.kind == PointOpen) {
    return false;
  } else {
    // A point of no kind draws nothing and counts as a single place.
    d = P.DistanceTo(p);
    x = p.x;
    y = p.y;
  }
  return true;
}

double NearestPointOnObject(const PointClass& P, const ObjectClass& object, double& x, double& y,
                            PointClass*& segmentStart, bool trueCurves) {
  // Also the result when no segment qualifies, together with position (0, 0) and a null
  // segmentStart; callers can tell by the null.
  double best = 1e13;
  x = y = 0;
  segmentStart = nullptr;
  for (PointClass* p = object.firstPoint; p; p = p->next) {
    double d = 0, qx = 0, qy = 0;
    if (!NearestPointOnSegment(P, object, *p, d, qx, qy, trueCurves)) continue;
    // The strict comparison keeps the earlier segment on a tie, as when the nearest place is a
    // vertex shared by two segments.
    if (d < best) {
      best = d;
      x = qx;
      y = qy;
      segmentStart = p;
    }
  }
  return best;
}

double PointClass::SnapToObject(const PointClass& P, const ObjectClass& object,
                                PointClass*& segmentStart) {
  // The search zeroes its outputs before it reads P, so passing x and y directly would spoil P
  // when it is this same point.
  double nx = 0, ny = 0;
  const double d = NearestPointOnObject(P, object, nx, ny, segmentStart);
  x = nx;
  y = ny;
  return d;
}

PointClass* ObjectClass::FindPointAt(double px, double py) const {
  for (PointClass* p = firstPoint; p; p = p->next) {
    if (SamePlaceXY(p->x, p->y, px, py)) return p;
  }
  return nullptr;
}

namespace {

// Walks vertex to vertex from start while each segment is shorter than the rest of the
// distance (and not of zero length), taking its length off. A walk that comes round to its
// start again takes whole rounds off at once, so a huge distance on a closed outline ends.
// Returns the vertex whose segment holds the rest.
template <class Step>
const PointClass* WalkOutline(const ObjectClass& object, const PointClass* start, double& rest,
                              Step step) {
  const PointClass* cur = start;
  double round = 0;
  bool cut = false;
  // Ends a walk that never returns to start; with 10 points it stops after about 50 steps.
  const long limit = 4L * object.PointCount() + 8;
  for (long guard = 0; cur; ++guard) {
    const double len = SegmentLength(object, *cur);
    // A zero length stops the walk too: corner and open points have it, and stepping over them
    // would use up no distance. The negated comparison also stops on a length that is not a
    // number.
    if (!(len < rest) || NearlyEqual(len, 0)) break;
    rest -= len;
    round += len;
    cur = step(cur);
    // Done at the first return to start, when round holds exactly one lap. For a lap of 40 and a
    // distance of 1010, 970 is left after the first lap and fmod reduces it to 10, so less than
    // one more lap is walked.
    if (cur == start && !cut) {
      cut = true;
      if (round > 0 && rest > round) rest = std::fmod(rest, round);
    }
    if (guard > limit) break;
  }
  return cur;
}

}  // namespace

// Measures d from the vertex nearest to P in both directions and takes the result closer to
// reference. With no vertex, out gets reference's position and the result is false; if both walks
// fail later, out is not changed.
bool ObjectClass::PointAtDistance(const ObjectClass* object, const PointClass& P, double d,
                                  const PointClass& reference, PointClass& out) {
  double nearest = 0;
  const PointClass* V = object ? object->NearestPoint(P, nearest) : nullptr;
  if (!V) {
    out.x = reference.x;
    out.y = reference.y;
    return false;
  }
  PointClass forward, backward;
  double rest = d;
  const PointClass* f = WalkOutline(*object, V, rest, [object](const PointClass* p) {
    return static_cast<const PointClass*>(object->NextVertex(p));
  });
  const bool haveForward = f && PointAlongSegment(*object, *f, rest, forward);

  // The forward walk has used up rest, so the backward one starts again from the full distance.
  rest = d;
  // A segment belongs to the vertex it starts from, so the first one going backwards is that of
  // the vertex before V.
  const PointClass* startBack = object->PrevVertex(V);
  const PointClass* b = startBack ? WalkOutline(*object, startBack, rest, [object](const PointClass* p) {
    return static_cast<const PointClass*>(object->PrevVertex(p));
  }) : nullptr;
  // The rest is counted from the segment's far end: with length 10 and rest 3 the point lies 7
  // from its start.
  const bool haveBackward = b && PointAlongSegment(*object, *b, SegmentLength(*object, *b) - rest, backward);

  const PointClass* winner = nullptr;
  if (haveForward && haveBackward) {
    // The sum of the x and y differences is enough for comparing the two; on a tie the backward
    // point wins.
    const double df = std::fabs(forward.x - reference.x) + std::fabs(forward.y - reference.y);
    const double db = std::fabs(backward.x - reference.x) + std::fabs(backward.y - reference.y);
    winner = df < db ? &forward : &backward;
  } else if (haveForward) {
    winner = &forward;
  } else if (haveBackward) {
    winner = &backward;
  }
  if (!winner) return false;
  out.x = winner->x;
  out.y = winner->y;
  return true;
}

// Moves the first two points of line to where it crosses this outline. It is first stretched to
// the box, so that a short line still reaches across the shape.
void ObjectClass::BoxEdgeCrossings(ObjectClass& line) const {
  PointClass* a = line.firstPoint;
  PointClass* b = a ? a->next : nullptr;
  if (!b) return;
  // The box and the crossings of the curves by their cut steps, whatever steps draw them.
  OutlineBox box;
  if (!OutlineBoxOf(*this, box, true)) return;
  double tx, ty, bx, by;
  // The added 1 just gives each edge's line a direction, which works even for a box of no width.
  // Top and bottom come first; a level line crosses neither, so left and right are used. At y = 5
  // in a box from 0 to 10 its ends become (0,5) and (10,5).
  if (IntersectLinesXY(a->x, a->y, b->x, b->y, box.left, box.top, box.left + 1, box.top, tx, ty) &&
      IntersectLinesXY(a->x, a->y, b->x, b->y, box.left, box.bottom, box.left + 1, box.bottom, bx, by)) {
    a->x = tx, a->y = ty, b->x = bx, b->y = by;
  } else if (IntersectLinesXY(a->x, a->y, b->x, b->y, box.left, box.bottom, box.left, box.bottom + 1, tx, ty) &&
             IntersectLinesXY(a->x, a->y, b->x, b->y, box.right, box.bottom, box.right, box.bottom + 1, bx, by)) {
    a->x = tx, a->y = ty, b->x = bx, b->y = by;
  }
  ObjectClass segment(ObjectPoly);
  PointClass* start = segment.AddPoint(a->x, a->y, PointLine);
  segment.AddPoint(b->x, b->y, PointOpen);
  std::vector<PointXY> hits;
  PointClass o1, o2, o3, o4;
  // Takes one crossing from each segment, in outline order, until there are two. The first goes to
  // a, so the line's direction may turn round.
  for (const PointClass* p = firstPoint; p && hits.size() < 2; p = p->next) {
    if (IntersectSegments(*this, *p, segment, *start, o1, o2, o3, o4, true, true) > 0) hits.push_back(XYOf(o1));
  }
  // The line then keeps the ends it was given at the box edges.
  if (hits.size() < 2) return;
  a->x = hits[0].x, a->y = hits[0].y;
  b->x = hits[1].x, b->y = hits[1].y;
}

// ---- simple edits

void ObjectClass::Decurve() {
  // Changing the list during the walk works because DecurveArc keeps p and adds or removes points
  // behind it; the added ones are lines and are passed over.
  for (PointClass* p = firstPoint; p; p = p->next)
    if (p->kind == PointXarc) DecurveArc(*this, p);
}

void DecurveArc(ObjectClass& object, PointClass* start, bool cutSteps) {
  if (!start || start->kind != PointXarc) return;
  PointClass* K = object.NextPoint(start);
  const ArcSteps step(XYOf(*start), XYOf(*K), XYOf(*object.NextPoint(K)), cutSteps);
  const int n = step.n;
  start->kind = PointLine;
  // Fewer than 3 steps means no step point between the ends, so the corner goes and one straight
  // line remains.
  if (n < 3) {
    object.DeletePoint(K);
    return;
  }
  PointClass* after = K;
  // The corner point becomes step 1 and the end is step n - 1 already, so new points are needed
  // for 2 to n - 2. With n = 5 that is steps 2 and 3, giving four lines in all.
  for (int i = 2; i <= n - 2; ++i) {
    const PointXY q = step(i);
    after = object.AddPoint(q.x, q.y, PointLine, after);
  }
  const PointXY first = step(1);
  K->x = first.x;
  K->y = first.y;
  K->kind = PointLine;
}

// Pairs the points by order and stops at the shorter list. Positions are set from source and not
// added to the current ones, so repeated calls during a move do not build up.
void ObjectClass::MoveFrom(const ObjectClass& source, double dx, double dy) {
  PointClass* p = firstPoint;
  for (const PointClass* q = source.firstPoint; p && q; p = p->next, q = q->next) {
    p->x = q->x + dx;
    p->y = q->y + dy;
  }
  const std::size_t n = std::min(plaidPoints.size(), source.plaidPoints.size());
  for (std::size_t i = 0; i < n; ++i) {
    plaidPoints[i]->x = source.plaidPoints[i]->x + dx;
    plaidPoints[i]->y = source.plaidPoints[i]->y + dy;
  }
}

// ---- notch directions

void ObjectClass::SetNotch(PointClass* point, int type) {
  if (!point) return;
  point->notchDir = Area() < 0 ? 1 : 0;
  // A type outside this range, other than 6, leaves the notch type alone, but the direction above
  // has been renewed by then.
  if (type >= NotchSingle && type <= NotchButton)
    point->SetNotchType(type);
  else if (type == 6)
    point->SetNotchType(NotchNone);
}

void ObjectClass::UpdateNotchDirections() {
  // An outline ending in an open point encloses no area whose sign could give a direction, so its
  // notches keep theirs.
  if (!lastPoint || lastPoint->kind == PointOpen) return;
  // The sign of the area tells which way round the points run, so this has to be called again
  // after an edit that reverses them.
  const int dir = Area() < 0 ? 1 : 0;
  for (PointClass* p = firstPoint; p; p = p->next) p->notchDir = dir;
}
