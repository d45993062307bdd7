// The cut engine's data and its first stage: operands into segments, segments split until they
// meet only at shared end points.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "foundation/mathcommon.h"
#include "geometry/cutclass.h"
#include "geometry/cutsearch.h"
#include "model/object.h"
#include "model/outline.h"

bool CutPointsEqual(const CutPoint& a, const CutPoint& b) {
  return NearlyEqual(a.x, b.x) && NearlyEqual(a.y, b.y);
}

namespace {
// Half-width of the x window that holds every value NearlyEqual to x.
double EqualWindow(double x) { return std::fabs(x) * 2e-13 + 2e-13; }
}  // namespace

// ---- CutPointList

// Cells of width 6.4e-12 (bound + 1) keyed by their column and row in an open-address
// table; the points of one cell are chained newest first. Every indexed coordinate lies within
// +-bound, so the window of any point that can be equal to one of them spans at most two cells
// a side, and mostly one (a lookup then reads one slot). Points with a coordinate that is not
// finite equal nothing and are not indexed.
struct CutPointList::Index {
  explicit Index(const CutVector<CutPoint*>& list) : items(list) {}
  struct Slot {
    std::uint32_t tag = 0;
    int head = -1;  // the newest point of the cell; -1: a free slot
  };
  const CutVector<CutPoint*>& items;
  double bound = 0;
  double inverse = 1;  // 1 / cell width
  CutVector<Slot> slots;
  std::size_t used = 0;
  CutVector<int> next;  // by point order

  static std::uint64_t Hash(std::int64_t ix, std::int64_t iy) {
    std::uint64_t h = static_cast<std::uint64_t>(ix) * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(iy);
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
  }
  // Indexed and looked-up coordinates lie within twice the bound: some 1e12 cells at most.
  std::int64_t Key(double v) const { return FloorInt(v * inverse); }
  bool InCell(int order, std::int64_t ix, std::int64_t iy) const {
    const CutPoint* p = items[static_cast<std::size_t>(order)];
    return Key(p->x) == ix && Key(p->y) == iy;
  }
  // The slot of a cell; a free slot for it when add, else none.
  Slot* Lookup(std::int64_t ix, std::int64_t iy, bool add) {
    if (slots.empty()) return nullptr;
    const std::uint64_t h = Hash(ix, iy);
    const auto tag = static_cast<std::uint32_t>(h >> 32);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask) {
      Slot& slot = slots[i];
      if (slot.head < 0) {
        if (!add) return nullptr;
        slot.tag = tag;
        ++used;
        return &slot;
      }
      if (slot.tag == tag && InCell(slot.head, ix, iy)) return &slot;
    }
  }
  void Put(const CutPoint& p) {
    if (2 * (used + 1) > slots.size()) Grow();
    Slot* slot = Lookup(Key(p.x), Key(p.y), true);
    next[static_cast<std::size_t>(p.order)] = slot->head;
    slot->head = p.order;
  }
  void Grow(std::size_t atLeast = 0) {
    CutVector<Slot> old = std::move(slots);
    std::size_t size = std::max<std::size_t>(64, old.size() * 2);
    while (size < atLeast) size *= 2;
    slots.assign(size, Slot{});
    const std::size_t mask = slots.size() - 1;
    for (const Slot& o : old) {
      if (o.head < 0) continue;
      const CutPoint* p = items[static_cast<std::size_t>(o.head)];
      std::size_t i = static_cast<std::size_t>(Hash(Key(p->x), Key(p->y))) & mask;
      while (slots[i].head >= 0) i = (i + 1) & mask;
      slots[i] = o;
    }
  }
};

namespace {
bool Finite(const CutPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
constexpr std::size_t FirstChunk = 32, LastChunk = 4096;
}  // namespace

CutPointList::CutPointList() : index(std::make_unique<Index>(items)) {}
CutPointList::~CutPointList() = default;

CutPoint* CutPointList::NewPoint() {
  if (chunkUsed >= chunkCap) {
    chunkCap = chunkCap == 0 ? FirstChunk : std::min(LastChunk, 2 * chunkCap);
    chunks.emplace_back().reserve(chunkCap);
    chunkUsed = 0;
  }
  // Within the chunk's room: the points already made keep their addresses.
  ++chunkUsed;
  return &chunks.back().emplace_back();
}

void CutPointList::IndexPoint(CutPoint* p) {
  Index& ix = *index;
  ix.next.push_back(-1);
  if (!Finite(*p)) return;
  const double m = std::max(std::fabs(p->x), std::fabs(p->y));
  if (m > ix.bound) {
    // A wider range: wider cells, every point again.
    ix.bound = std::max({2 * ix.bound, 2 * m, 1.0});
    ix.inverse = 1 / (6.4e-12 * (ix.bound + 1));
    std::fill(ix.slots.begin(), ix.slots.end(), Index::Slot{});
    ix.used = 0;
    for (CutPoint* q : items)
      if (Finite(*q)) ix.Put(*q);
    return;
  }
  ix.Put(*p);
}

void CutPointList::Reserve(std::size_t more) {
  items.reserve(items.size() + more);
  index->next.reserve(index->next.size() + more);
  const std::size_t want = 2 * (index->used + more);
  if (index->slots.size() < want) index->Grow(want);
}

CutPoint* CutPointList::Append(double x, double y) {
  CutPoint* p = NewPoint();
  p->x = x;
  p->y = y;
  p->order = Count();
  items.push_back(p);
  IndexPoint(p);
  return p;
}

CutPoint* CutPointList::Find(const CutPoint& p) const {
  const Index& ix = *index;
  if (ix.used == 0 || !Finite(p)) return nullptr;
  // Beyond twice the bound nothing indexed can be equal.
  if (std::max(std::fabs(p.x), std::fabs(p.y)) > 2 * ix.bound) return nullptr;
  const double wx = EqualWindow(p.x), wy = EqualWindow(p.y);
  const std::int64_t x0 = ix.Key(p.x - wx), x1 = ix.Key(p.x + wx);
  const std::int64_t y0 = ix.Key(p.y - wy), y1 = ix.Key(p.y + wy);
  CutPoint* best = nullptr;
  for (std::int64_t i = x0; i <= x1; ++i) {
    for (std::int64_t j = y0; j <= y1; ++j) {
      const Index::Slot* slot = const_cast<Index&>(ix).Lookup(i, j, false);
      if (!slot) continue;
      for (int k = slot->head; k >= 0; k = ix.next[static_cast<std::size_t>(k)]) {
        CutPoint* q = items[static_cast<std::size_t>(k)];
        if ((!best || q->order < best->order) && CutPointsEqual(*q, p)) best = q;
      }
    }
  }
  return best;
}

CutPoint* CutPointList::FindOrAdd(const CutPoint& p) {
  if (CutPoint* q = Find(p)) return q;
  return Append(p.x, p.y);
}

void CutPointList::MoveAllFrom(CutPointList& other) {
  for (CutPoint* p : other.items) {
    p->order = Count();
    items.push_back(p);
    IndexPoint(p);
  }
  for (auto& c : other.chunks) chunks.insert(chunks.begin(), std::move(c));
  other.items.clear();
  other.chunks.clear();
  other.chunkUsed = other.chunkCap = 0;
  other.index = std::make_unique<Index>(other.items);
}

// ---- CutObject

CutObject::CutObject(const ObjectClass& source) {
  // Arcs are flattened on a copy, at their cut steps whatever steps draw them; an outline
  // without arcs is read as it is.
  std::unique_ptr<ObjectClass> decurved;
  for (const PointClass* p = source.firstPoint; p && !decurved; p = p->next) {
    if (p->kind != PointXarc) continue;
    decurved = std::make_unique<ObjectClass>(source.kind);
    decurved->CopyFrom(source);
    for (PointClass* q = decurved->firstPoint; q; q = q->next)
      if (q->kind == PointXarc) DecurveArc(*decurved, q, true);
  }
  const ObjectClass* from = decurved ? decurved.get() : &source;
  const PointClass* prev = nullptr;
  for (const PointClass* p = from->firstPoint; p; p = p->next) {
    if (!prev || std::fabs(p->x - prev->x) > tolerance || std::fabs(p->y - prev->y) > tolerance)
      points.push_back(CutPoint{p->x, p->y, 0});
    prev = p;
  }
  if (from->firstPoint && from->lastPoint->kind != PointOpen) {
    const PointClass* f = from->firstPoint;
    const PointClass* l = from->lastPoint;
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

ObjectClass* CutObject::BuildObject(const CutClass& engine) const {
  const bool closed = !points.empty() && CutPointsEqual(points.front(), points.back());
  if (closed && std::all_of(points.begin(), points.end(), [&](const CutPoint& p) {
        return std::fabs(p.x - points.front().x) <= tolerance && std::fabs(p.y - points.front().y) <= tolerance;
      }))
    return nullptr;
  auto crossings = [&](const PointClass& a, double x, double y) {
    return SamePlaceXY(a.x, a.y, x, y) && engine.IsCrossingPoint(PointClass(x, y)) && engine.IsCrossingPoint(a);
  };
  auto* piece = new ObjectClass(ObjectPoly);
  const PointClass* last = nullptr;
  bool touching = false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const CutPoint& p = points[i];
    if (last && NearlyEqual(last->x, p.x) && NearlyEqual(last->y, p.y)) continue;
    if (last && !(closed && i + 1 == points.size()) && crossings(*last, p.x, p.y)) {
      touching = true;
      continue;
    }
    last = piece->AddPoint(p.x, p.y, PointLine);
  }
  if (closed) {
    piece->DeletePoint(piece->lastPoint);
    if (piece->lastPoint != piece->firstPoint && crossings(*piece->firstPoint, piece->lastPoint->x, piece->lastPoint->y)) {
      piece->DeletePoint(piece->lastPoint);
      touching = true;
    }
    if (touching && piece->PointCount() < 3) {
      delete piece;
      return nullptr;
    }
  } else if (piece->lastPoint) {
    piece->lastPoint->kind = PointOpen;
  }
  return piece;
}

// ---- segments

namespace {
// v lies clearly below lo: not even nearly equal to it.
bool ClearlyBelow(double v, double lo) {
  return v < lo - ((std::fabs(lo) + std::fabs(v)) * 1.5e-13 + 1.5e-13);
}
// v lies clearly outside [min(a, b), max(a, b)].
bool ClearlyOutside(double v, double a, double b) {
  return ClearlyBelow(v, std::min(a, b)) || ClearlyBelow(-v, -std::max(a, b));
}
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
  // Lying on the segment also asks the point to lie between the ends.
  if (ClearlyOutside(p->x, start->x, end->x) || ClearlyOutside(p->y, start->y, end->y)) return false;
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
  if (storeUsed >= storeCap) {
    storeCap = storeCap == 0 ? 16 : std::min<std::size_t>(512, 2 * storeCap);
    segmentStore.emplace_back().reserve(storeCap);
    storeUsed = 0;
  }
  // Within the chunk's room: the segments already made keep their addresses.
  ++storeUsed;
  CutSegment* s = &segmentStore.back().emplace_back();
  s->start = start;
  s->end = end;
  s->first = first;
  s->second = second;
  segments.push_back(s);
  return s;
}

void CutClass::Compact() {
  if (removed == 0) return;
  removed = 0;
  segments.erase(std::remove_if(segments.begin(), segments.end(),
                                [](const CutSegment* s) { return !s->alive; }),
                 segments.end());
}

void CutClass::AddFaceFront(std::unique_ptr<CutObject> face) {
  faces.insert(faces.begin(), std::move(face));
}

void CutClass::BuildOperand(const CutObject& operand, std::uint8_t bit) {
  if (operand.points.empty()) return;
  const bool inside = operand.SignedArea() > 0;
  const std::uint8_t f = inside ? bit : 0, s = inside ? 0 : bit;
  points.Reserve(operand.points.size());
  segments.reserve(segments.size() + operand.points.size());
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
  s->nextAtStart = from.nextAtStart;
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
  // The pair as it was (pieces may grow the list); only read when nothing is applied.
  CutSegment copyA, copyB;
  const CutSegment& a = apply ? (copyA = *s1) : *s1;
  const CutSegment& b = apply ? (copyB = *s2) : *s2;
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
