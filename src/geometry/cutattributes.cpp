// The cut engine's finishing steps: intersection records, point names and attributes, arcs and
// grading arrows of the pieces.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "foundation/curves.h"
#include "foundation/mathcommon.h"
#include "geometry/cutclass.h"
#include "geometry/cutsearch.h"
#include "macro/commandlog.h"
#include "model/object.h"
#include "model/objectcurves.h"
#include "model/outline.h"

double CutIntersectType::NearestTo(double x, double y, int* which) {
  double best = std::numeric_limits<double>::infinity();
  int w = 0;
  auto consider = [&](double px0, double py0, int slot) {
    const double d = Distance(x, y, px0, py0);
    if (d < best) {
      best = d;
      w = slot;
    }
  };
  if (count > 0) {
    for (int k = 0; k < count; ++k) consider(px[k], py[k], k);
  } else {
    if (start1) consider(start1->x, start1->y, 0);
    if (end1) consider(end1->x, end1->y, 1);
    if (start2) consider(start2->x, start2->y, 2);
    if (end2) consider(end2->x, end2->y, 3);
  }
  distance = best;
  if (which) *which = w;
  return best;
}

struct CutClass::Searches {
  std::unique_ptr<NearestIndex> records;  // every point a record's NearestTo looks at
  std::vector<std::pair<int, int>> recordOf;  // (record, slot) of each indexed point
  std::unique_ptr<NearestIndex> crossings;    // intersection points of records with a count
  // Intersection points of the used records, for as many used records as usedCount.
  int usedCount = -1;
  std::unique_ptr<NearestIndex> used;
  std::vector<std::pair<int, int>> usedOf;
  // The points of the operands of CopyPointAttributes.
  const ObjectClass* sourceA = nullptr;
  const ObjectClass* sourceB = nullptr;
  std::vector<PointClass*> ptsA, ptsB;
  std::unique_ptr<NearestIndex> indexA, indexB;
  double areaA = 0, areaB = 0;
  // The arc starts of the sources of RestoreArcs, in their order.
  std::vector<std::pair<const ObjectClass*, std::vector<PointClass*>>> arcStarts;
  // Piece points that start arcs following a part of a source's arc (points on its curve that
  // the source did not have), with that source.
  std::unordered_map<const PointClass*, const ObjectClass*> curveSteps;
  // The segments of the operand of AddCrossingArrows.
  const ObjectClass* snapSource = nullptr;
  std::unique_ptr<SegmentNearestIndex> snap;
  const ObjectClass* arrowSource = nullptr;
  int arrowCount = 0;
};

CutClass::CutClass(int m, const CutSearch* search)
    : ownContext(std::make_unique<CutContext>(search)), context(ownContext.get()), mode(m) {}

CutClass::CutClass(CutClass& parent) : context(parent.context), mode(0) {}

CutClass::~CutClass() = default;

CutIntersectType* CutClass::NewRecord() {
  if (recordStore.empty() || recordStore.back().size() == recordStore.back().capacity()) {
    const std::size_t last = recordStore.empty() ? 0 : recordStore.back().capacity();
    recordStore.emplace_back().reserve(std::clamp<std::size_t>(2 * last, 64, 4096));
  }
  // Within the block's room: the records already made keep their addresses.
  return &recordStore.back().emplace_back();
}

bool CutClass::IsCrossingPoint(const PointClass& p) const {
  return context->IsCrossingPoint(p.x, p.y);
}

const ObjectClass* CutClass::CurveStepSource(const PointClass& p) const {
  if (!searches) return nullptr;
  const auto at = searches->curveSteps.find(&p);
  return at == searches->curveSteps.end() ? nullptr : at->second;
}

namespace {

// The segment that starts at p: a line to the next point, or an arc when the next point is an
// arc corner.
void SegmentOf(const ObjectClass& o, PointClass* p, PointClass*& end, PointClass*& corner) {
  PointClass* n = o.NextPoint(p);
  if (n && n->kind == PointCorner) {
    corner = n;
    end = o.NextPoint(n);
  } else {
    corner = nullptr;
    end = n;
  }
}

CutBox BoxOf(const ObjectClass& o, PointClass* p) {
  CutBox b{p->x, p->y, p->x, p->y};
  PointClass* n = o.NextPoint(p);
  b.Add(n->x, n->y);
  if (n->kind == PointCorner || p->kind == PointXarc) {
    PointClass* e = o.NextPoint(n);
    b.Add(e->x, e->y);
  }
  b.Pad();
  return b;
}

}  // namespace

void CutClass::FindIntersections(const ObjectClass& a, const ObjectClass& b) {
  if (CommandLog* log = TheCommandLog()) log->NumberObjectsBefore();
  searches.reset();
  std::vector<PointClass*> pa, pb;
  std::vector<CutBox> ba, bb;
  for (PointClass* p = a.firstPoint; p; p = p->next)
    if (p->kind != PointOpen && p->kind != PointCorner) {
      pa.push_back(p);
      ba.push_back(BoxOf(a, p));
    }
  for (PointClass* q = b.firstPoint; q; q = q->next)
    if (q->kind != PointOpen && q->kind != PointCorner) {
      pb.push_back(q);
      bb.push_back(BoxOf(b, q));
    }
  std::vector<std::pair<int, int>> pairs;
  Search().CandidatePairs(ba, bb, pairs);
  // Made in order; each goes to the front of the list.
  std::vector<CutIntersectType*> made;
  made.reserve(pairs.size() + pa.size() + pb.size());
  for (const auto& [i, j] : pairs) {
    PointClass* p = pa[static_cast<std::size_t>(i)];
    PointClass* q = pb[static_cast<std::size_t>(j)];
    PointClass o[4];
    const int count = IntersectSegments(a, *p, b, *q, o[0], o[1], o[2], o[3], true, true);
    const int kept = std::min(count, 4);
    bool crossing = false;
    for (int k = 0; k < kept && !crossing; ++k) crossing = IsCrossingPoint(o[k]);
    if (!crossing) continue;
    CutIntersectType* r = NewRecord();
    r->count = kept;
    for (int k = 0; k < kept; ++k) {
      r->px[k] = o[k].x;
      r->py[k] = o[k].y;
    }
    r->object1 = &a;
    r->start1 = p;
    SegmentOf(a, p, r->end1, r->corner1);
    r->object2 = &b;
    r->start2 = q;
    SegmentOf(b, q, r->end2, r->corner2);
    made.push_back(r);
  }
  for (const ObjectClass* o : {&a, &b}) {
    for (PointClass* p = o->firstPoint; p; p = p->next) {
      if (p->kind != PointLine && p->kind != PointXarc) continue;
      CutIntersectType* r = NewRecord();
      r->object1 = o;
      r->start1 = p;
      if (p->kind == PointLine) {
        r->end1 = o->NextPoint(p);
      } else {
        r->corner1 = o->NextPoint(p);
        r->end1 = o->NextPoint(r->corner1);
      }
      made.push_back(r);
    }
  }
  intersections.insert(intersections.begin(), made.rbegin(), made.rend());
}

void CutClass::PrepareSearches() {
  if (searches) return;
  searches = std::make_unique<Searches>();
  std::vector<PointXY> all, cross;
  for (int r = 0; r < static_cast<int>(intersections.size()); ++r) {
    const CutIntersectType& rec = *intersections[static_cast<std::size_t>(r)];
    if (rec.count > 0) {
      for (int k = 0; k < rec.count; ++k) {
        all.push_back(PointXY{rec.px[k], rec.py[k]});
        searches->recordOf.emplace_back(r, k);
        cross.push_back(PointXY{rec.px[k], rec.py[k]});
      }
    } else {
      const PointClass* ends[4] = {rec.start1, rec.end1, rec.start2, rec.end2};
      for (int k = 0; k < 4; ++k) {
        if (!ends[k]) continue;
        all.push_back(PointXY{ends[k]->x, ends[k]->y});
        searches->recordOf.emplace_back(r, k);
      }
    }
  }
  searches->records = Search().MakeNearest(std::move(all));
  searches->crossings = Search().MakeNearest(std::move(cross));
}

int CutClass::NearestRecord(double x, double y, double& distance, int& which) {
  PrepareSearches();
  // Most points asked for are record points themselves; the exact lookup gives them at once.
  int i = searches->records->Exact(x, y);
  if (i >= 0)
    distance = 0;
  else
    i = searches->records->Nearest(x, y, distance);
  if (i < 0) return -1;
  // Points are numbered record by record, so the smallest number on a tie is the first record.
  const auto [record, slot] = searches->recordOf[static_cast<std::size_t>(i)];
  which = slot;
  intersections[static_cast<std::size_t>(record)]->distance = distance;
  return record;
}

bool CutClass::NearestUsedIntersection(double x, double y, double& distance, int& usedIndex,
                                       int& which) {
  PrepareSearches();
  const int used = usedRecords;
  distance = 0;
  if (used == 0) return false;
  if (searches->usedCount != used) {
    std::vector<PointXY> pts;
    searches->usedOf.clear();
    int k = 0;
    for (const auto& rec : intersections) {
      if (!rec->used) continue;
      for (int j = 0; j < rec->count; ++j) {
        pts.push_back(PointXY{rec->px[j], rec->py[j]});
        searches->usedOf.emplace_back(k, j);
      }
      ++k;
    }
    searches->used = Search().MakeNearest(std::move(pts));
    searches->usedCount = used;
  }
  const int i = searches->used->Nearest(x, y, distance);
  if (i < 0) {
    distance = 0;
    usedIndex = -1;
    return true;
  }
  usedIndex = searches->usedOf[static_cast<std::size_t>(i)].first;
  which = searches->usedOf[static_cast<std::size_t>(i)].second;
  return true;
}

void CutClass::NamePoints(ObjectClass& piece) {
  for (PointClass* p = piece.firstPoint; p; p = p->next) {
    if (p->kind == PointCorner || CurveStepSource(*p)) continue;
    double d = 0;
    int which = 0;
    const int r = NearestRecord(p->x, p->y, d, which);
    if (r < 0) continue;
    CutIntersectType& rec = *intersections[static_cast<std::size_t>(r)];
    if (rec.count == 0) continue;
    p->SetName(AnsiString());  // intersection points carry no name
    if (!rec.used) {
      rec.number = runningNumber++;
      rec.used = true;
      ++usedRecords;
    }
  }
}

void CutClass::OperandIndexes(const ObjectClass& a, const ObjectClass& b, const NearestIndex*& indexA,
                              const NearestIndex*& indexB) {
  PrepareSearches();
  Searches& q = *searches;
  if (q.sourceA != &a || q.sourceB != &b || !q.indexA) {
    q.sourceA = &a;
    q.sourceB = &b;
    q.areaA = a.Area();
    q.areaB = b.Area();
    q.ptsA.clear();
    q.ptsB.clear();
    std::vector<PointXY> xyA, xyB;
    for (PointClass* p = a.firstPoint; p; p = p->next) {
      q.ptsA.push_back(p);
      xyA.push_back(PointXY{p->x, p->y});
    }
    for (PointClass* p = b.firstPoint; p; p = p->next) {
      q.ptsB.push_back(p);
      xyB.push_back(PointXY{p->x, p->y});
    }
    q.indexA = Search().MakeNearest(std::move(xyA));
    q.indexB = Search().MakeNearest(std::move(xyB));
  }
  indexA = q.indexA.get();
  indexB = q.indexB.get();
}

void CutClass::CopyPointAttributes(ObjectClass& piece, const ObjectClass& a, const ObjectClass& b) {
  const NearestIndex* indexA = nullptr;
  const NearestIndex* indexB = nullptr;
  OperandIndexes(a, b, indexA, indexB);
  Searches& q = *searches;
  const double pieceArea = piece.Area();
  auto turned = [&](double area) {
    return !((area < 0 && pieceArea < 0) || (area > 0 && pieceArea > 0));
  };
  const bool aTurned = turned(q.areaA), bTurned = turned(q.areaB);
  const std::vector<PointClass*>& ptsA = q.ptsA;
  const std::vector<PointClass*>& ptsB = q.ptsB;
  std::vector<int> near;
  for (PointClass* P = piece.firstPoint; P; P = P->next) {
    PointClass* chosen = nullptr;
    bool fromB = false;
    double d = 0;
    // A point of A is its own nearest; only points of B within 1e-12 can replace it. A point of
    // B with no point of A within 1e-9 ends with a point of B within 1e-9: whatever nearer points
    // of A or farther ones of B the scan meets first, that point takes over, and after it only
    // points as near do.
    const int exactA = indexA->Exact(P->x, P->y);
    bool found = false;  // the points of B that may replace it are in near
    if (exactA >= 0) {
      chosen = ptsA[static_cast<std::size_t>(exactA)];
      indexB->Within(P->x, P->y, 1e-12, near);
      found = true;
    } else if (indexB->Exact(P->x, P->y) >= 0) {
      indexA->Within(P->x, P->y, 1e-9, near);
      const bool alone = near.empty();
      near.clear();
      if (alone) {
        indexB->Within(P->x, P->y, 1e-9, near);
        found = true;
      }
    }
    if (!found) {
      const int ia = indexA->Nearest(P->x, P->y, d);
      if (ia >= 0) chosen = ptsA[static_cast<std::size_t>(ia)];
    }
    // Points of B that may replace it, in B's order: strictly nearer, or as near with an arrow.
    if (found) {
      // Found above.
    } else if (!chosen) {
      for (std::size_t j = 0; j < ptsB.size(); ++j) near.push_back(static_cast<int>(j));
    } else {
      // Once the scan has met B's nearest point its distance can only creep up, by a factor
      // of at most 1 + 1e-13 a step, along points as near that carry arrows: no point farther
      // than that ends up chosen.
      indexB->WithinReach(P->x, P->y, d * (1 + 1e-9) + 1e-12,
                          1e-9 + 2e-13 * static_cast<double>(ptsB.size()), near);
    }
    for (int j : near) {
      PointClass* q = ptsB[static_cast<std::size_t>(j)];
      const double dq = P->DistanceTo(*q);
      if (!chosen || dq < d || (NearlyEqual(dq, d) && q->HasArrow())) {
        chosen = q;
        d = dq;
        fromB = true;
      }
    }
    near.clear();
    if (!chosen) continue;
    // A point put on an arc followed in part is no point of the operands: it takes the
    // attributes only of one at its place.
    if (d > 1e-9 && CurveStepSource(*P)) continue;
    double di = 0;
    if (d > 0 && searches->crossings->Nearest(P->x, P->y, di) >= 0 && di < d) continue;
    const int kind = P->kind;
    P->CopyAttributes(*chosen);
    P->kind = kind;
    if (fromB ? bTurned : aTurned) P->notchDir = P->notchDir ? 0 : 1;
  }
}

namespace {

// Step i of the arc's cut steps (the steps the engine flattened it at).
PointXY StepPoint(const PointClass& S, const PointClass& K, const PointClass& E, int i, int n) {
  return CurveStepPointOf(XYOf(S), XYOf(K), XYOf(E), i, n);
}

// How near, in x and in y, a piece point stands for an arc's step.
constexpr double StepReach = 0.001;

// The piece's points by place, for the searches near the arcs' steps: the nearest point within
// StepReach in x and in y, as ObjectClass::FindPointNear finds it (of points equally near, the one
// of least x, then y), without a walk of the whole piece for each step.
class PiecePoints {
 public:
  explicit PiecePoints(const ObjectClass& piece) {
    for (PointClass* p = piece.firstPoint; p; p = p->next) Add(p);
  }
  void Add(PointClass* p) { cells[KeyOf(p->x, p->y)].push_back(p); }
  void Remove(PointClass* p) {
    const auto at = cells.find(KeyOf(p->x, p->y));
    if (at != cells.end()) std::erase(at->second, p);
  }
  // Points that skip says are no candidates are passed over.
  template <class Skip>
  PointClass* Near(double x, double y, const Skip& skip) const {
    constexpr double reach = StepReach;
    PointClass* best = nullptr;
    double bestDistance = 0;
    const std::int64_t cx = Cell(x), cy = Cell(y);
    for (std::int64_t i = cx - 1; i <= cx + 1; ++i)
      for (std::int64_t j = cy - 1; j <= cy + 1; ++j) {
        const auto at = cells.find(Key(i, j));
        if (at == cells.end()) continue;
        for (PointClass* p : at->second) {
          if (!IsBetween(x - reach, x + reach, p->x) || !IsBetween(y - reach, y + reach, p->y) || skip(*p)) continue;
          const double d = Distance(x, y, p->x, p->y);
          if (!best || d < bestDistance ||
              (d == bestDistance && (p->x < best->x || (p->x == best->x && p->y < best->y)))) {
            best = p;
            bestDistance = d;
          }
        }
      }
    return best;
  }

 private:
  static constexpr double kCell = 0.002;  // wider than the reach: a search looks at 3 x 3 cells
  static std::int64_t Cell(double v) {
    const double c = std::floor(v / kCell);
    return c < -4e18 ? std::int64_t{-4000000000000000000} : c > 4e18 ? std::int64_t{4000000000000000000} : static_cast<std::int64_t>(c);
  }
  static std::uint64_t Key(std::int64_t i, std::int64_t j) {
    return static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(j);
  }
  static std::uint64_t KeyOf(double x, double y) { return Key(Cell(x), Cell(y)); }
  std::unordered_map<std::uint64_t, std::vector<PointClass*>> cells;
};

// The piece point that stands for step i: the nearest within reach. A point made where the
// operands cross stands for no step but the one it falls on: near a step whose point went to
// another piece (a cut close to a tangent), it is where the cut meets the arc.
PointClass* NearStep(const CutClass& engine, const PiecePoints& points, const PointClass& S,
                     const PointClass& K, const PointClass& E, int i, int n) {
  const PointXY q = StepPoint(S, K, E, i, n);
  return points.Near(q.x, q.y, [&](const PointClass& p) {
    return !(NearlyEqual(p.x, q.x, 0) && NearlyEqual(p.y, q.y, 0)) && engine.IsCrossingPoint(p);
  });
}

// The frame angle of the arc's place nearest to p.
double AngleOn(const PointClass& S, const PointClass& K, const PointClass& E, const PointClass& p) {
  PointXY q;
  double t = 0;
  NearestPointOnTrueCurve(XYOf(S), XYOf(K), XYOf(E), XYOf(p), q, t);
  return t;
}

}  // namespace

void CutClass::RestoreArcs(ObjectClass& piece, const ObjectClass& source, CutCornerList* corners) {
  PrepareSearches();
  auto& cached = searches->arcStarts;
  auto known = std::find_if(cached.begin(), cached.end(), [&](const auto& c) { return c.first == &source; });
  if (known == cached.end()) {
    std::vector<PointClass*> starts;
    for (PointClass* S = source.firstPoint; S; S = S->next)
      if (S->kind == PointXarc) starts.push_back(S);
    cached.emplace_back(&source, std::move(starts));
    known = cached.end() - 1;
  }
  if (known->second.empty()) return;
  std::vector<PointXY> part;
  PiecePoints points(piece);
  for (PointClass* S : known->second) {
    PointClass* K = source.NextPoint(S);
    PointClass* E = source.NextPoint(K);
    const int n = CutCurveSteps(XYOf(*S), XYOf(*K), XYOf(*E));
    for (const bool forward : {true, false}) {
      PointClass* F = nullptr;
      PointClass* L = nullptr;
      auto restore = [&] {
        if (!F) return;
        PointClass* first = F;
        PointClass* last = L;
        F = L = nullptr;
        const bool whole = (first == NearStep(*this, points, *S, *K, *E, 0, n) && last == NearStep(*this, points, *S, *K, *E, n - 1, n)) ||
                           (first == NearStep(*this, points, *S, *K, *E, n - 1, n) && last == NearStep(*this, points, *S, *K, *E, 0, n));
        if (!whole) {
          // A part of the arc: the run takes in a neighbour on the arc between its end and the
          // next step, such as a point where the arc was cut.
          PointClass* Pb = piece.PrevPoint(first);
          if (Pb && Pb->kind == PointOpen) Pb = nullptr;
          PointClass* Pa = last->kind == PointOpen ? nullptr : piece.NextPoint(last);
          for (int i = 0; i < n; ++i) {
            PointClass* found = NearStep(*this, points, *S, *K, *E, i, n);
            // A crossing within reach of the next step stands where that step was, on either side.
            auto takeIn = [&](PointClass*& end, PointClass* neighbour) {
              for (const int j : {i - 1, i + 1}) {
                if (j < 0 || j > n - 1) continue;
                const PointXY q = StepPoint(*S, *K, *E, j, n);
                if (PointWithinSegment(neighbour->x, neighbour->y, q.x, q.y, end->x, end->y, true) ||
                    (std::fabs(neighbour->x - q.x) <= StepReach && std::fabs(neighbour->y - q.y) <= StepReach &&
                     IsCrossingPoint(*neighbour)))
                  end = neighbour;
              }
            };
            // An arc's corner is no place on this arc, though it may lie beside its steps.
            if (found && found == first && Pb && Pb != last && Pb->kind != PointCorner) takeIn(first, Pb);
            if (found && found == last && Pa && Pa != first && Pa->kind != PointCorner) takeIn(last, Pa);
          }
          if (first == last) return;
        }
        // The run's points give way to arcs: the source arc's own corner for the whole arc, else
        // the arcs that follow its part from one end of the run to the other.
        if (whole) {
          PointClass corner;
          corner.PlaceCorner(*S, *K, *E, *first, *last);
          part.assign(1, XYOf(corner));
        } else {
          FitCurvePart(XYOf(*S), XYOf(*K), XYOf(*E), AngleOn(*S, *K, *E, *first), AngleOn(*S, *K, *E, *last), part);
          // Too short a part keeps its straight pieces.
          if (!CurvePartHolds(XYOf(*first), part, XYOf(*last))) return;
        }
        for (PointClass* p = piece.NextPoint(first); p && p != last;) {
          PointClass* after = piece.NextPoint(p);
          // An arc restored before whose points this one takes over is gone from the piece.
          if (corners)
            std::erase_if(*corners, [&](const std::unique_ptr<CutCorner>& c) {
              return c->piece == &piece && (c->first == p || c->corner == p || c->last == p);
            });
          searches->curveSteps.erase(p);
          points.Remove(p);
          piece.DeletePoint(p);
          p = after;
        }
        PointClass* at = first;
        for (std::size_t k = 0; k < part.size(); k += 2) {
          PointClass* made = piece.AddPoint(part[k].x, part[k].y, PointCorner, at);
          points.Add(made);
          PointClass* end = last;
          if (k + 1 < part.size()) {
            // The next arc's start: a point on the source's curve that the source did not have.
            end = piece.AddPoint(part[k + 1].x, part[k + 1].y, PointXarc, made);
            points.Add(end);
            searches->curveSteps[end] = &source;
          }
          if (corners) {
            auto c = std::make_unique<CutCorner>();
            c->source = &source;
            c->piece = &piece;
            c->S = S;
            c->K = K;
            c->E = E;
            c->first = at;
            c->corner = made;
            c->last = end;
            c->lines = std::make_shared<YamlStringList>();
            c->lines->AddKeyBlock("SegmentOneStart", S->ToYamlRef(&source));
            c->lines->AddKeyBlock("SegmentOneCorner", K->ToYamlRef(&source));
            c->lines->AddKeyBlock("SegmentOneEnd", E->ToYamlRef(&source));
            corners->push_back(std::move(c));
          }
          if (!NearlyEqual(made->x, K->x) && !NearlyEqual(made->y, K->y)) made->CopyAttributes(*K);
          at->kind = PointXarc;
          at = end;
        }
      };
      for (int step = 0; step < n; ++step) {
        const int i = forward ? step : n - 1 - step;
        PointClass* found = NearStep(*this, points, *S, *K, *E, i, n);
        // An end of the arc may start the next arc already (restored on a piece that runs the
        // other way): it ends the run there.
        const bool startsArc = found && found->kind == PointXarc;
        if (startsArc && F && (i == 0 || i == n - 1) && found == piece.NextPoint(L)) {
          L = found;
        } else if (found && !startsArc && found->kind != PointCorner) {
          if (!F) {
            F = L = found;
          } else if (found == F || found == L) {
            // A step too close to the one before to have a point of its own.
          } else if (found == piece.NextPoint(L)) {
            L = found;
          } else if (found == piece.PrevPoint(F)) {
            F = found;
          } else if (F != L) {
            restore();
          }
        } else if (F) {
          restore();
        }
      }
      restore();
    }
  }
}

void CutClass::AddCrossingArrows(ObjectClass& piece, const ObjectClass& a) {
  PrepareSearches();
  Searches& q = *searches;
  // A's arrows are counted once for all the pieces.
  if (q.arrowSource != &a) {
    q.arrowSource = &a;
    q.arrowCount = a.CountArrows();
  }
  // Without arrows on A no crossing gets one: its neighbours on A have none.
  if (q.arrowCount == 0) return;
  if (q.snapSource != &a || !q.snap) {
    q.snapSource = &a;
    q.snap = Search().MakeSegmentNearest(a);
  }
  for (PointClass* P = piece.firstPoint; P; P = P->next) {
    // Points on A's outline that A did not have: crossings and the points put on A's arcs.
    if (!IsCrossingPoint(*P) && CurveStepSource(*P) != &a) continue;
    PointClass snapped;
    PointClass* start = nullptr;
    q.snap->Nearest(*P, snapped.x, snapped.y, start);
    if (!start) continue;
    PointClass* next = a.NextPoint(start);
    PointClass* before = a.PrevArrowPoint(start);
    PointClass* after = a.NextArrowPoint(next);
    P->ArrowFromNeighbours(before, after);
  }
}
