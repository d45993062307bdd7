// Outline surgery: replacing a run of points, splicing two outlines, cutting out a stretch and
// aligning shared arc corners.
#include "model/surgery.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/curves.h"
#include "model/object.h"
#include "model/objectcurves.h"
#include "model/outline.h"

void ObjectClass::CopyPointRange(PointClass* from, PointClass* to, ObjectClass& removed,
                                 const PointClass* chain, const PointClass& kindSource) {
  if (&removed == this || !HasPoint(from) || !HasPoint(to)) return;
  const int toKind = to->kind;
  const int sourceKind = kindSource.kind;
  // Values first: the chain or kindSource may be points that are deleted below.
  std::vector<PointClass> chainCopies;
  for (const PointClass* c = chain; c; c = c->next) chainCopies.push_back(*c);

  std::vector<PointClass*> run;
  const int count = PointCount();
  PointClass* p = from;
  for (int i = 0; i < count; ++i) {
    run.push_back(p);
    if (p == to) break;
    p = NextPoint(p);
  }
  std::vector<PointClass> runCopies;
  for (const PointClass* q : run) runCopies.push_back(*q);
  PointClass* pred = PrevPoint(from);
  const bool predGone = std::find(run.begin(), run.end(), pred) != run.end();
  for (PointClass* q : run) DeletePoint(q);

  // With the predecessor gone (the run was the whole outline) the chain is appended.
  PointClass* after = predGone ? lastPoint : pred;
  PointClass* last = predGone ? nullptr : pred;
  for (const PointClass& c : chainCopies) {
    PointClass* np = InsertNewPoint(after);
    *np = c;
    after = last = np;
  }
  if (last) last->kind = toKind;

  removed.DeleteAllPoints();
  PointClass* r = nullptr;
  for (const PointClass& c : runCopies) {
    r = removed.InsertNewPoint(r);
    *r = c;
  }
  if (r) r->kind = sourceKind;
}

namespace {

enum Splice { SpliceNone = -1, SpliceA, SpliceB, SpliceC, SpliceD };

}  // namespace

void ObjectClass::FindClosestPoints(ObjectClass& other) {
  if (&other == this || !firstPoint || !other.firstPoint) return;
  PointClass* bestP = nullptr;
  PointClass* bestQ = nullptr;
  double bestD = 0;
  bool met = false;
  PointClass* matchP = nullptr;
  PointClass* matchQ = nullptr;
  int choice = SpliceNone;
  for (PointClass* p = firstPoint; p; p = p->next) {
    for (PointClass* q = other.firstPoint; q; q = q->next) {
      if (!met) {
        const double d = p->DistanceTo(*q);
        if (!bestP || d < bestD) {
          bestP = p;
          bestQ = q;
          bestD = d;
        }
      }
      if (!p->SamePlace(*q)) continue;
      met = true;
      const PointClass& np = *NextPoint(p);
      const PointClass& pp = *PrevPoint(p);
      const PointClass& nq = *other.NextPoint(q);
      const PointClass& pq = *other.PrevPoint(q);
      const bool matches[4] = {np.SamePlace(nq), np.SamePlace(pq), pp.SamePlace(nq),
                               pp.SamePlace(pq)};
      for (int k = 0; k < 4; ++k) {
        if (!matches[k]) continue;
        matchP = p;
        matchQ = q;
        choice = k;
      }
    }
  }
  PointClass* p = matchP;
  PointClass* q = matchQ;
  if (choice == SpliceNone) {
    p = bestP;
    q = bestQ;
    const double d[4] = {NextPoint(p)->DistanceTo(*other.NextPoint(q)),
                         NextPoint(p)->DistanceTo(*other.PrevPoint(q)),
                         PrevPoint(p)->DistanceTo(*other.NextPoint(q)),
                         PrevPoint(p)->DistanceTo(*other.PrevPoint(q))};
    choice = SpliceA;
    for (int k = 1; k < 4; ++k) {
      if (d[k] < d[choice]) choice = k;
    }
  }

  // The walk over other: its first and last point stay, the points strictly between move.
  PointClass* first = nullptr;
  PointClass* last = nullptr;
  bool forwards = true;
  PointClass* anchor = nullptr;
  switch (choice) {
    case SpliceA: first = q; last = other.NextPoint(q); forwards = false; anchor = NextPoint(p); break;
    case SpliceB: first = q; last = other.PrevPoint(q); forwards = true; anchor = NextPoint(p); break;
    case SpliceC: first = other.NextPoint(q); last = q; forwards = true; anchor = p; break;
    default: first = other.PrevPoint(q); last = q; forwards = false; anchor = p; break;
  }
  std::vector<PointClass*> moving;
  const int count = other.PointCount();
  PointClass* w = first;
  for (int i = 0; i < count; ++i) {
    w = forwards ? other.NextPoint(w) : other.PrevPoint(w);
    if (w == last || w == first) break;
    moving.push_back(w);
  }
  for (PointClass* m : moving) {
    const bool corner = forwards && m->kind == PointCorner;
    if (corner) {
      if (PointClass* before = other.PrevPoint(m); before && before != m) before->kind = PointLine;
    }
    other.UnlinkPoint(m);
    LinkPointBefore(m, anchor);
    if (corner) {
      if (PointClass* before = PrevPoint(m); before && before != m) before->kind = PointXarc;
    }
  }
}

namespace {

// Where a point meets base: the nearest place of base's outline (arcs by their curves, whatever
// steps draw them) and the segment there.
struct Place {
  PointClass* start = nullptr;  // the segment's start; none when base offers no segment
  double x = 0, y = 0;
  double angle = 0;  // the place's frame angle on an arc
  bool insideArc = false;
  bool insideLine = false;
  PointClass* at = nullptr;  // a point of base that is the place
};

Place Locate(ObjectClass& base, const PointClass& at) {
  Place place;
  NearestPointOnObject(at, base, place.x, place.y, place.start, true);
  PointClass* start = place.start;
  if (!start) return place;
  // A point that offered itself (no segment of its own) is the place.
  if (start->kind != PointLine && start->kind != PointXarc) {
    place.at = start;
    return place;
  }
  // At an end of the segment nothing is inserted or split.
  PointClass* end = base.NextPoint(start->kind == PointXarc ? base.NextPoint(start) : start);
  if (SamePlaceXY(place.x, place.y, start->x, start->y)) {
    place.at = start;
  } else if (SamePlaceXY(place.x, place.y, end->x, end->y)) {
    place.at = end;
  } else if (start->kind == PointLine) {
    place.insideLine = true;
  } else {
    PointClass* K = base.NextPoint(start);
    PointXY q;
    NearestPointOnTrueCurve(XYOf(*start), XYOf(*K), XYOf(*end), XYOf(at), q, place.angle);
    place.insideArc = true;
  }
  return place;
}

// The place made a point of base: a line is split there, an arc is split there into arcs that
// follow its parts.
PointClass* Realize(ObjectClass& base, const Place& place) {
  if (place.at || !place.start) return place.at;
  if (place.insideLine) return base.AddPoint(place.x, place.y, PointLine, place.start);
  return SplitCurveAt(base, place.start, {place.angle}).front();
}

}  // namespace

void ObjectClass::FitToNeighbour(ObjectClass& base, const ObjectClass& piece) {
  if (&base == this || &piece == this || &piece == &base || !piece.firstPoint) return;
  const Place first = Locate(base, *piece.lastPoint), second = Locate(base, *piece.firstPoint);
  if (!first.start || !second.start) return;
  // Both ends at one place: nothing lies between them to move (this stays empty, base as it was).
  if (SamePlaceXY(first.x, first.y, second.x, second.y)) return;
  PointClass* place1 = nullptr;
  PointClass* place2 = nullptr;
  if (first.insideArc && second.insideArc && first.start == second.start) {
    // Both inside one arc. Between them a part too short to stay an arc would be a straight line
    // (CurvePartHolds), leaving one side of nothing but that line: nothing is cut off.
    const PointClass* K = base.NextPoint(first.start);
    const PointXY S0 = XYOf(*first.start), K0 = XYOf(*K), E0 = XYOf(*base.NextPoint(K));
    std::vector<PointXY> part;
    FitCurvePart(S0, K0, E0, first.angle, second.angle, part);
    if (!CurvePartHolds(CurvePointAt(S0, K0, E0, first.angle), part, CurvePointAt(S0, K0, E0, second.angle))) return;
    // It is split at both at once, each part following the arc as it was.
    const std::vector<PointClass*> made = SplitCurveAt(base, first.start, {first.angle, second.angle});
    place1 = made[0];
    place2 = made[1];
  } else {
    place1 = Realize(base, first);
    // The second place is looked for again: the first may have split its segment.
    place2 = Realize(base, Locate(base, *piece.firstPoint));
  }
  if (!place1 || !place2 || place1 == place2) return;

  CopyAttributes(base);
  PointClass* r = InsertNewPoint(lastPoint);
  *r = *place1;
  const int count = base.PointCount();
  for (int i = 0; i < count; ++i) {
    PointClass* n = base.NextPoint(place1);
    if (n == place2 || n == place1) break;
    r = InsertNewPoint(r);
    *r = *n;
    base.DeletePoint(n);
  }
  r = InsertNewPoint(r);
  *r = *place2;
  if (place1->kind == PointXarc) place1->kind = PointLine;
  if (r->kind == PointXarc) r->kind = PointLine;
}

void MatchSharedCurveCorners(const ObjectClass& object, ObjectClass& other) {
  for (const PointClass* k = object.firstPoint; k; k = k->next) {
    if (k->kind != PointCorner) continue;
    const PointClass& a = *object.PrevPoint(k);
    const PointClass& b = *object.NextPoint(k);
    for (PointClass* k2 = other.firstPoint; k2; k2 = k2->next) {
      if (k2->kind != PointCorner || !k->SamePlace(*k2)) continue;
      const PointClass& a2 = *other.PrevPoint(k2);
      const PointClass& b2 = *other.NextPoint(k2);
      const bool aa = a.SamePlace(a2), ab = a.SamePlace(b2), ba = b.SamePlace(a2),
                 bb = b.SamePlace(b2);
      if ((aa && !bb) || (ab && !ba) || (ba && !ab) || (bb && !aa)) {
        PointXY moved = XYOf(*k2);
        AlignCurveCorner(XYOf(a), XYOf(*k), XYOf(b), XYOf(a2), moved, XYOf(b2));
        k2->x = moved.x;
        k2->y = moved.y;
      }
    }
  }
}
