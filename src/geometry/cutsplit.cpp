// The cut engine's data and its first stage: operands into segments, segments split until they
// meet only at shared end points.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "foundation/mathcommon.h"
#include "geometry/cutclass.h"
#include "geometry/cutsearch.h"
#include "model/object.h"

bool CutPointsEqual(const CutPoint& a, const CutPoint& b) {
  return NearlyEqual(a.x, b.x) && NearlyEqual(a.y, b.y);
}

namespace {
// Half-width of the x window that holds every value NearlyEqual to x.
double EqualWindow(double x) { return std::fabs(x) * 2e-13 + 2e-13; }
}  // namespace

// ---- CutPointList

struct CutPointList::Index {
  std::multimap<double, CutPoint*> byX;
};

CutPointList::CutPointList() : index(std::make_unique<Index>()) {}
CutPointList::~CutPointList() = default;

void CutPointList::IndexPoint(CutPoint* p) { index->byX.emplace(p->x, p); }

CutPoint* CutPointList::Append(double x, double y) {
  auto p = std::make_unique<CutPoint>();
  p->x = x;
  p->y = y;
  p->order = Count();
  CutPoint* raw = p.get();
  items.push_back(std::move(p));
  IndexPoint(raw);
  return raw;
}

CutPoint* CutPointList::Find(const CutPoint& p) const {
  const double w = EqualWindow(p.x);
  CutPoint* best = nullptr;
  for (auto it = index->byX.lower_bound(p.x - w); it != index->byX.end() && it->first <= p.x + w;
       ++it) {
    if (CutPointsEqual(*it->second, p) && (!best || it->second->order < best->order))
      best = it->second;
  }
  return best;
}

CutPoint* CutPointList::FindOrAdd(const CutPoint& p) {
  if (CutPoint* q = Find(p)) return q;
  return Append(p.x, p.y);
}

void CutPointList::MoveAllFrom(CutPointList& other) {
  for (auto& p : other.items) {
    p->order = Count();
    IndexPoint(p.get());
    items.push_back(std::move(p));
  }
  other.items.clear();
  other.index->byX.clear();
}

// ---- CutObject

CutObject::CutObject(const ObjectClass& source) {
  ObjectClass copy(source.kind);
  copy.CopyFrom(source);
  copy.Decurve();
  const PointClass* prev = nullptr;
  for (const PointClass* p = copy.firstPoint; p; p = p->next) {
    if (!prev || std::fabs(p->x - prev->x) > tolerance || std::fabs(p->y - prev->y) > tolerance)
      points.push_back(CutPoint{p->x, p->y, 0});
    prev = p;
  }
  if (copy.firstPoint && copy.lastPoint->kind != PointOpen) {
    const PointClass* f = copy.firstPoint;
    const PointClass* l = copy.lastPoint;
    if (std::fabs(f->x - l->x) > tolerance || std::fabs(f->y - l->y) > tolerance)
      points.push_back(CutPoint{f->x, f->y, 0});
  }
}

bool CutObject::Closed() const {
  return !points.empty() && CutPointsEqual(points.front(), points.back());
}

double CutObject::SignedArea() const {
  double area = 0;
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const CutPoint& a = points[i];
    const CutPoint& b = points[(i + 1) % n];
    area += (b.x - a.x) * (a.y + b.y) / 2;
  }
  return area;
}

bool CutObject::SharesPointWith(const CutObject& other, const CutSearch& search) const {
  return search.SharePoint(*this, other);
}

ObjectClass* CutObject::BuildObject() const {
  auto* piece = new ObjectClass(ObjectPoly);
  const PointClass* last = nullptr;
  for (const CutPoint& p : points) {
    if (last && NearlyEqual(last->x, p.x) && NearlyEqual(last->y, p.y)) continue;
    last = piece->AddPoint(p.x, p.y, PointLine);
  }
  if (!points.empty() && CutPointsEqual(points.front(), points.back())) {
    piece->DeletePoint(piece->lastPoint);
  } else if (piece->lastPoint) {
    piece->lastPoint->kind = PointOpen;
  }
  return piece;
}

// ---- segments

namespace {
// P lies on the segment AB: AreCollinear, or, within AB's box, the two line values it compares
// differ by no more than their rounding. AreCollinear's tolerance is relative to the line values
// themselves, which vanish for a line through (or near) the origin: there it falls below the
// rounding of the products, and a point on the line passes or fails with the end the values are
// taken from, so that one copy of a segment is split at a crossing and its reverse is not.
bool OnCutSegment(double ax, double ay, double bx, double by, double px, double py) {
  if (AreCollinear(ax, ay, bx, by, px, py)) return true;
  if (!IsBetween(ax, bx, px) || !IsBetween(ay, by, py)) return false;
  const double dy = ay - by, dx = bx - ax;
  const double terms =
      std::fabs(dy * px) + std::fabs(dx * py) + std::fabs(dy * ax) + std::fabs(dx * ay);
  const double rounding = 16 * std::numeric_limits<double>::epsilon() * terms;
  return std::fabs((dy * px + dx * py) - (dy * ax + dx * ay)) <= rounding;
}
}  // namespace

bool CutSegment::HasInside(const CutPoint* p) const {
  if (p == start || p == end) return false;
  return OnCutSegment(start->x, start->y, end->x, end->y, p->x, p->y);
}

bool SameDirection(const CutSegment& s1, const CutSegment& s2) {
  const CutPoint &a = *s1.start, &b = *s1.end, &c = *s2.start, &d = *s2.end;
  const bool v1 = NearlyEqual(a.x, b.x), v2 = NearlyEqual(c.x, d.x);
  if (v1) return v2 && ((a.y > b.y) == (c.y > d.y));
  if (v2) return (a.y > b.y) == (c.y > d.y);
  if (NearlyEqual(a.y, b.y)) return NearlyEqual(c.y, d.y) && ((a.x > b.x) == (c.x > d.x));
  return (a.x > b.x) == (c.x > d.x);
}

// ---- the crossing list

struct CutContext::CrossingIndex {
  std::vector<std::pair<double, double>> byX;  // kind 5 reports, sorted by x
};

CutContext::CutContext(const CutSearch* s) : search(s ? s : &IndexedCutSearch()) {}
CutContext::~CutContext() = default;

// Only crossings are read back, so only they are kept.
void CutContext::Add(const IntersectionReport& report) {
  if (report.kind != CutCrossing) return;
  reports.push_back(report);
  crossings.reset();
}

bool CutContext::IsCrossingPoint(double x, double y) const {
  if (!crossings) {
    crossings = std::make_unique<CrossingIndex>();
    for (const IntersectionReport& r : reports)
      if (r.kind == CutCrossing) crossings->byX.emplace_back(r.x, r.y);
    std::sort(crossings->byX.begin(), crossings->byX.end());
  }
  const double w = EqualWindow(x);
  auto it = std::lower_bound(crossings->byX.begin(), crossings->byX.end(),
                             std::pair<double, double>(x - w, -std::numeric_limits<double>::infinity()));
  for (; it != crossings->byX.end() && it->first <= x + w; ++it) {
    if (NearlyEqual(it->first, x) && NearlyEqual(it->second, y)) return true;
  }
  return false;
}

// ---- the engine



CutSegment* CutClass::AddSegment(CutPoint* start, CutPoint* end, std::uint8_t first,
                                 std::uint8_t second) {
  auto s = std::make_unique<CutSegment>();
  s->start = start;
  s->end = end;
  s->first = first;
  s->second = second;
  s->seq = nextSeq++;
  segments.push_back(std::move(s));
  return segments.back().get();
}

void CutClass::Compact() {
  segments.erase(std::remove_if(segments.begin(), segments.end(),
                                [](const auto& s) { return !s->alive; }),
                 segments.end());
}

void CutClass::AddFaceFront(std::unique_ptr<CutObject> face) {
  faces.insert(faces.begin(), std::move(face));
}

void CutClass::BuildOperand(const CutObject& operand, std::uint8_t bit) {
  if (operand.points.empty()) return;
  const bool inside = operand.SignedArea() > 0;
  const std::uint8_t f = inside ? bit : 0, s = inside ? 0 : bit;
  CutPoint* c = points.FindOrAdd(operand.points.front());
  for (std::size_t i = 1; i < operand.points.size(); ++i) {
    CutPoint* d = points.FindOrAdd(operand.points[i]);
    if (d != c) AddSegment(c, d, f, s);
    c = d;
  }
}

void CutClass::BuildSegments() {
  if (B) BuildOperand(*B, 2);
  if (A) BuildOperand(*A, 1);
}

void CutClass::SplitAll() { Search().SplitAll(*this); }

// A copy of from (flags and links) between new ends. Pieces of no length are not made.
CutSegment* CutClass::Piece(CutPoint* start, CutPoint* end, const CutSegment& from) {
  if (start == end) return nullptr;
  CutSegment* s = AddSegment(start, end, from.first, from.second);
  s->nextAtEnd = from.nextAtEnd;
  s->prevAtEnd = from.prevAtEnd;
  s->nextAtStart = from.nextAtStart;
  s->prevAtStart = from.prevAtStart;
  return s;
}

namespace {

void MergeSame(CutSegment* s, const CutSegment& o) {
  if (!s) return;
  s->first |= o.first;
  s->second |= o.second;
}
void MergeCross(CutSegment* s, const CutSegment& o) {
  if (!s) return;
  s->first |= o.second;
  s->second |= o.first;
}
void DropBothSides(CutSegment* s) {
  if (!s) return;
  const std::uint8_t both = s->first & s->second;
  s->first &= static_cast<std::uint8_t>(~both);
  s->second &= static_cast<std::uint8_t>(~both);
}

IntersectionReport Report(double x, double y, int kind, const CutSegment& s1, const CutSegment& s2) {
  return IntersectionReport{x, y, kind, *s1.start, *s1.end, *s2.start, *s2.end};
}

}  // namespace

int CutClass::Touching(CutSegment* s1, CutSegment* s2, bool apply) {
  const CutSegment a = *s1, b = *s2;  // the pair as it was (pieces may grow the list)
  auto report = [&](const CutPoint* p, int kind) {
    context->Add(Report(p->x, p->y, kind, a, b));
  };
  if (a.start == b.start) {
    if (a.end == b.end) {
      if (apply) {
        CutSegment* s = Piece(a.start, a.end, a);
        MergeSame(s, b);
        DropBothSides(s);
        report(a.start, CutCoincide);
      }
      return CutCoincide;
    }
    if (a.HasInside(b.end)) {
      if (apply) {
        MergeSame(Piece(a.start, b.end, a), b);
        Piece(b.end, a.end, a);
        report(b.end, CutOverlapFromEnd);
      }
      return CutOverlapFromEnd;
    }
    if (b.HasInside(a.end)) {
      if (apply) {
        MergeSame(Piece(b.start, a.end, b), a);
        Piece(a.end, b.end, b);
        report(a.end, CutOverlapFromEnd);
      }
      return CutOverlapFromEnd;
    }
    return CutSharedEnd;
  }
  if (a.end == b.end) {
    if (a.HasInside(b.start)) {
      if (apply) {
        Piece(a.start, b.start, a);
        MergeSame(Piece(b.start, a.end, a), b);
        report(b.start, CutOverlapFromEnd);
      }
      return CutOverlapFromEnd;
    }
    if (b.HasInside(a.start)) {
      if (apply) {
        Piece(b.start, a.start, b);
        MergeSame(Piece(a.start, b.end, b), a);
        report(a.start, CutOverlapFromEnd);
      }
      return CutOverlapFromEnd;
    }
    return CutSharedEnd;
  }
  const CutSegment* order[2][2] = {{&a, &b}, {&b, &a}};
  for (auto& pq : order) {
    const CutSegment& P = *pq[0];
    const CutSegment& Q = *pq[1];
    if (P.start != Q.end) continue;
    if (P.end == Q.start) {
      if (apply) {
        CutSegment* s = Piece(P.start, P.end, P);
        MergeCross(s, Q);
        DropBothSides(s);
        report(P.start, CutCoincide);
      }
      return CutCoincide;
    }
    if (P.HasInside(Q.start)) {
      if (apply) {
        MergeCross(Piece(P.start, Q.start, P), Q);
        Piece(Q.start, P.end, P);
        report(Q.start, CutOverlapFromEnd);
      }
      return CutOverlapFromEnd;
    }
    if (Q.HasInside(P.end)) {
      if (apply) {
        Piece(Q.start, P.end, Q);
        MergeCross(Piece(P.end, Q.end, Q), P);
        report(P.end, CutOverlapFromEnd);
      }
      return CutOverlapFromEnd;
    }
    return CutSharedEnd;
  }
  for (auto& pq : order) {
    const CutSegment& P = *pq[0];
    const CutSegment& Q = *pq[1];
    const bool qs = P.HasInside(Q.start), qe = P.HasInside(Q.end);
    if (qs && qe) {
      if (apply) {
        if (SameDirection(P, Q)) {
          Piece(P.start, Q.start, P);
          MergeSame(Piece(Q.start, Q.end, Q), P);
          Piece(Q.end, P.end, P);
        } else {
          Piece(P.start, Q.end, P);
          MergeCross(Piece(Q.end, Q.start, P), Q);
          Piece(Q.start, P.end, P);
        }
        report(Q.start, CutOverlapFromEnd);
        report(Q.end, CutOverlapFromEnd);
      }
      return CutOverlapFromEnd;
    }
    if (qs) {
      if (Q.HasInside(P.start)) {
        if (apply) {
          Piece(Q.start, P.end, P);
          MergeCross(Piece(P.start, Q.start, P), Q);
          Piece(P.start, Q.end, Q);
          report(Q.start, CutOverlapPartly);
          report(P.start, CutOverlapPartly);
        }
        return CutOverlapPartly;
      }
      if (Q.HasInside(P.end)) {
        if (apply) {
          Piece(P.start, Q.start, P);
          MergeSame(Piece(Q.start, P.end, P), Q);
          Piece(P.end, Q.end, Q);
          report(Q.start, CutOverlapPartly);
          report(P.end, CutOverlapPartly);
        }
        return CutOverlapPartly;
      }
      if (apply) {
        Piece(P.start, Q.start, P);
        Piece(Q.start, P.end, P);
        Piece(Q.start, Q.end, Q);
        report(Q.start, CutTouching);
      }
      return CutTouching;
    }
    if (qe && !Q.HasInside(P.start)) {
      if (Q.HasInside(P.end)) {
        if (apply) {
          Piece(P.start, Q.end, P);
          MergeCross(Piece(Q.end, P.end, P), Q);
          Piece(Q.start, P.end, Q);
          report(Q.end, CutOverlapPartly);
          report(P.end, CutOverlapPartly);
        }
        return CutOverlapPartly;
      }
      if (apply) {
        Piece(Q.start, Q.end, Q);
        Piece(Q.end, P.end, P);
        Piece(P.start, Q.end, P);
        report(Q.end, CutTouching);
      }
      return CutTouching;
    }
  }
  return 0;
}

int CutClass::SplitTouching(CutSegment* s1, CutSegment* s2) { return Touching(s1, s2, true); }

namespace {

// The crossing of two segments, touching ends not counted: a meeting point equal to an end of
// s1 that is also an end of s2 (the same point) is none. (The foundation's rule of "the same
// place" is far coarser and would drop real crossings next to the vertices of dense outlines.)
bool Crossing(const CutSegment& s1, const CutSegment& s2, const CutPointList& points, double& x,
              double& y) {
  // SegmentIntersection with touching ends counted, its test on the segments that of HasInside.
  if (!IntersectLinesXY(s1.start->x, s1.start->y, s1.end->x, s1.end->y, s2.start->x, s2.start->y,
                        s2.end->x, s2.end->y, x, y) ||
      !OnCutSegment(s1.start->x, s1.start->y, s1.end->x, s1.end->y, x, y) ||
      !OnCutSegment(s2.start->x, s2.start->y, s2.end->x, s2.end->y, x, y))
    return false;
  const CutPoint probe{x, y, 0};
  for (const CutPoint* e : {s1.start, s1.end})
    if (s2.Touches(e) && CutPointsEqual(*e, probe)) return false;
  // A crossing that falls on an end of both segments splits nothing (the pair would come back
  // unchanged for ever).
  if (const CutPoint* found = points.Find(probe))
    if (s1.Touches(found) && s2.Touches(found)) return false;
  return true;
}

}  // namespace

int CutClass::SplitCrossing(CutSegment* s1, CutSegment* s2) {
  double x = 0, y = 0;
  if (!Crossing(*s1, *s2, points, x, y)) return 0;
  CutPoint* X = points.FindOrAdd(CutPoint{x, y, 0});
  const CutSegment a = *s1, b = *s2;
  Piece(a.start, X, a);
  Piece(X, a.end, a);
  Piece(b.start, X, b);
  Piece(X, b.end, b);
  context->Add(Report(x, y, CutCrossing, a, b));
  return CutCrossing;
}

int CutClass::SplitKind(CutSegment* s1, CutSegment* s2) const {
  auto* self = const_cast<CutClass*>(this);
  const int k = self->Touching(s1, s2, false);
  if (k != 0) return k;
  double x = 0, y = 0;
  return Crossing(*s1, *s2, points, x, y) ? CutCrossing : 0;
}
