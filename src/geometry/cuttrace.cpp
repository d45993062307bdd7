// The cut engine's contour tracing and its cut and join of operands.
#include <algorithm>
#include <cmath>

#include "foundation/mathcommon.h"
#include "geometry/cutclass.h"
#include "geometry/cutsearch.h"

void CutClass::SegmentsAtPoint(const CutPoint* p, std::vector<CutSegment*>& out) const {
  out.clear();
  std::vector<double> angles;
  for (const auto& s : segments) {
    if (!s->alive || !s->Touches(p)) continue;
    const double a = SegmentAngleAt(*s, p);
    std::size_t at = 0;
    while (at < out.size() && !(angles[at] > a)) ++at;
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), s);
    angles.insert(angles.begin() + static_cast<std::ptrdiff_t>(at), a);
  }
}

void CutClass::JoinSegments() {
  CutAround around;
  Search().Around(*this, around);
  for (int i = 0; i < points.Count(); ++i) {
    const CutPoint* p = points.At(i);
    const auto list = around.At(i);
    for (std::size_t j = 0; j < list.size(); ++j) {
      CutSegment* s = list[j];
      CutSegment* n = list[(j + 1) % list.size()];
      const bool atStart = s->start == p;
      if (!atStart && s->end != p) throw CutLinkError("loose this segment in CutClass::JoinSegments()");
      if (!n->Touches(p)) {
        throw CutLinkError(atStart ? "loose next segment in CutClass::JoinSegments()"
                                   : "loose next segment (2) in CutClass::JoinSegments()");
      }
      const bool nAtEnd = n->start != p;
      (atStart ? s->nextAtStart : s->nextAtEnd) = CutLink{n, nAtEnd};
    }
  }
}

void CutClass::TraceContours(Faces keep) {
  // Segments are made unwalked: only a second trace needs them reset.
  if (traced)
    for (auto& s : segments) s->walkedFirst = s->walkedSecond = false;
  traced = true;
  std::size_t steps = 0;
  const std::size_t limit = 2 * segments.size() + 2;
  // Each face is walked into one list and copied out only when it is kept.
  CutVector<CutPoint> walk;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    CutSegment* S = segments[i];
    if (!S->alive) continue;
    for (const bool secondSide : {true, false}) {
      if (S->Walked(secondSide)) continue;
      walk.clear();
      std::uint8_t flags = 0;
      CutSegment* T = S;
      bool side = secondSide;
      do {
        if (T->Walked(side) || ++steps > limit)
          throw CutLinkError("loose next segment in CutClass::JoinSegments()");
        T->SetWalked(side);
        const CutPoint* V = side ? T->start : T->end;
        walk.push_back(CutPoint{V->x, V->y, 0});
        flags |= side ? T->second : T->first;
        const CutLink& next = (V == T->start) ? T->nextAtStart : T->nextAtEnd;
        if (!next.Segment()) throw CutLinkError("loose next segment in CutClass::JoinSegments()");
        T = next.Segment();
        side = next.AtEnd();
      } while (T != S || side != secondSide);
      if ((keep == Faces::Outside && flags != 0) || (keep == Faces::InsideA && (flags & 1) == 0)) continue;
      auto face = std::make_unique<CutObject>();
      face->points.reserve(walk.size() + 1);
      face->points.assign(walk.begin(), walk.end());
      face->points.push_back(walk.front());
      face->faceFlags = flags;
      AddFaceFront(std::move(face));
    }
  }
}

void CutClass::SplitLinkTrace(Faces keep) {
  SplitAll();
  JoinSegments();
  TraceContours(keep);
}

void CutClass::ResolveLoops(const CutObject& outline, std::vector<std::unique_ptr<CutObject>>& out) {
  // A closed outline that touches itself nowhere resolves into itself, running clockwise: as
  // given when it already does, else backwards from its last point.
  if (Search().SimpleRing(outline, *this)) {
    const double area = outline.SignedArea();
    if (area != 0) {
      const std::size_t n = outline.points.size() - 1;
      auto loop = std::make_unique<CutObject>();
      loop->points.reserve(n + 1);
      for (std::size_t i = 0; i < n; ++i) {
        const CutPoint& p = outline.points[area < 0 ? i : n - 1 - i];
        loop->points.push_back(CutPoint{p.x, p.y, 0});
      }
      loop->points.push_back(loop->points.front());
      loop->distinct = true;
      // Backwards, each segment runs the other way, which may round differently.
      loop->unsplit = area < 0;
      out.push_back(std::move(loop));
      return;
    }
  }
  CutClass scratch(*this);
  scratch.A = std::make_unique<CutObject>(outline);
  scratch.B = std::make_unique<CutObject>(outline);
  scratch.BuildSegments();
  scratch.SplitLinkTrace();
  scratch.MergeTouchingLoops(scratch.faces);
  for (auto& f : scratch.faces) out.push_back(std::move(f));
}

void CutClass::MergeTouchingLoops(std::vector<std::unique_ptr<CutObject>>& loops) {
  for (;;) {
    bool merged = false;
    for (std::size_t r = 0; r < loops.size() && !merged; ++r) {
      for (std::size_t c = r + 1; c < loops.size() && !merged; ++c) {
        if (!loops[r]->SharesPointWith(*loops[c], Search())) continue;
        CutClass scratch(*this);
        scratch.A = std::move(loops[r]);
        scratch.B = std::move(loops[c]);
        scratch.BuildSegments();
        scratch.SplitLinkTrace(Faces::Outside);
        loops.erase(loops.begin() + static_cast<std::ptrdiff_t>(c));
        loops.erase(loops.begin() + static_cast<std::ptrdiff_t>(r));
        for (auto& f : scratch.faces) loops.push_back(std::move(f));
        merged = true;
      }
    }
    if (!merged) return;
  }
}

// Both operands resolved into loops, the loops of A as operand 1 and of B as operand 2, split,
// linked and traced; then the faces inside A (cut) or outside both (join) move to this engine.
void CutClass::ClosedFaces(bool cut) {
  std::vector<std::unique_ptr<CutObject>> loopsA, loopsB;
  ResolveLoops(*A, loopsA);
  ResolveLoops(*B, loopsB);
  CutClass scratch(*this);
  // Room for every point and segment of both operands at once, so the point index grows once.
  std::size_t total = 0;
  for (const auto* loops : {&loopsA, &loopsB})
    for (const auto& loop : *loops) total += loop->points.size();
  scratch.points.Reserve(total);
  scratch.segments.reserve(total);
  // A loop of distinct points (one that resolved into itself): its points in order, each new
  // or looked up, and segments joining them round.
  // The segments of an unsplit loop are marked as one loop when every point kept its place and
  // its coordinates: then no two of them split each other here either.
  std::vector<CutPoint*> at;
  std::uint32_t loops = 0;
  auto addDistinct = [&](const CutObject& loop, std::uint8_t bit, bool lookUp) {
    const std::size_t n = loop.points.size() - 1;
    const bool inside = loop.SignedArea() > 0;
    at.resize(n);
    bool kept = loop.unsplit;
    for (std::size_t i = 0; i < n; ++i) {
      const CutPoint& p = loop.points[i];
      at[i] = lookUp ? scratch.points.FindOrAdd(p) : scratch.points.Append(p.x, p.y);
      kept = kept && at[i]->x == p.x && at[i]->y == p.y;
    }
    const std::uint32_t mark = kept ? ++loops : 0;
    for (std::size_t i = 0; i < n; ++i) {
      CutPoint* a = at[i];
      CutPoint* b = at[(i + 1) % n];
      if (a != b) scratch.AddSegment(a, b, inside ? bit : 0, inside ? 0 : bit)->loop = mark;
    }
  };
  for (const auto& loop : loopsA) {
    // Each loop of A has its own points; the first is built in place, where no other is yet.
    if (scratch.points.Count() == 0 && scratch.segments.empty()) {
      if (loop->distinct)
        addDistinct(*loop, 1, false);
      else
        scratch.BuildOperand(*loop, 1);
      continue;
    }
    CutClass one(*this);
    one.BuildOperand(*loop, 1);
    scratch.points.MoveAllFrom(one.points);
    for (auto& s : one.segments) scratch.AddSegment(s->start, s->end, s->first, s->second);
  }
  // The loops of B share the points of A. A point's first equal never changes once found, so
  // each point of a loop is looked up once.
  for (const auto& loop : loopsB) {
    if (loop->distinct) {
      addDistinct(*loop, 2, true);
      continue;
    }
    CutClass one(*this);
    one.BuildOperand(*loop, 2);
    at.assign(static_cast<std::size_t>(one.points.Count()), nullptr);
    auto map = [&](const CutPoint* p) {
      CutPoint*& q = at[static_cast<std::size_t>(p->order)];
      if (!q) q = scratch.points.FindOrAdd(*p);
      return q;
    };
    for (auto& s : one.segments) {
      CutPoint* a = map(s->start);
      CutPoint* b = map(s->end);
      if (a != b) scratch.AddSegment(a, b, s->first, s->second);
    }
  }
  scratch.SplitLinkTrace(cut ? Faces::InsideA : Faces::Outside);
  for (auto& f : scratch.faces) faces.push_back(std::move(f));
}

// A is open: each stretch of A between the points where B meets it becomes one open piece.
void CutClass::CutOpen() {
  CutObject* piece = nullptr;
  auto startPiece = [&] {
    auto p = std::make_unique<CutObject>();
    p->faceFlags = 1;
    piece = p.get();
    AddFaceFront(std::move(p));
  };
  const auto& pts = A->points;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    CutClass scratch(*this);
    scratch.BuildOperand(*B, 2);
    const bool isBreak = i == 0 || scratch.points.Find(pts[i]) != nullptr;
    CutPoint* P = scratch.points.FindOrAdd(pts[i]);
    CutPoint* Q = scratch.points.FindOrAdd(pts[i + 1]);
    if (P == Q) continue;
    scratch.AddSegment(P, Q, 1, 0);
    // The stretch goes to the front of the list.
    std::rotate(scratch.segments.begin(), scratch.segments.end() - 1, scratch.segments.end());
    scratch.SplitAll();
    for (auto& s : scratch.segments)
      if (((s->first | s->second) & 1) == 0) scratch.RemoveSegment(s);
    scratch.Compact();
    if (isBreak || !piece) startPiece();
    piece->points.push_back(CutPoint{P->x, P->y, 0});
    // Walk from P along the remaining pieces of P-Q.
    const CutPoint* at = P;
    const CutSegment* current = nullptr;
    for (auto& s : scratch.segments)
      if (s->Touches(at)) {
        current = s;
        break;
      }
    std::size_t guard = scratch.segments.size() + 1;
    while (current && guard-- > 0) {
      const CutPoint* E = current->OtherEnd(at);
      const CutSegment* other = nullptr;
      for (auto& s : scratch.segments)
        if (s != current && s->Touches(E)) {
          other = s;
          break;
        }
      piece->points.push_back(CutPoint{E->x, E->y, 0});
      if (!other) break;
      startPiece();
      piece->points.push_back(CutPoint{E->x, E->y, 0});
      at = E;
      current = other;
    }
  }
}

void CutClass::SplitSegments() {
  if (!A || !B) return;
  if (A->Closed())
    ClosedFaces(true);
  else
    CutOpen();
}

bool CutClass::JoinObjects() {
  if (!A || !B) return false;
  if (A->Closed() || B->Closed()) {
    ClosedFaces(false);
    return true;
  }
  if (A->points.empty() || B->points.empty()) return false;
  auto dist = [](const CutPoint& p, const CutPoint& q) {
    return static_cast<float>(Distance(p.x, p.y, q.x, q.y));
  };
  const CutPoint &a0 = A->points.front(), &a1 = A->points.back();
  const CutPoint &b0 = B->points.front(), &b1 = B->points.back();
  const float d1 = dist(b0, a0), d2 = dist(b0, a1), d3 = dist(b1, a0), d4 = dist(b1, a1);
  if (d1 > 24.0f && d2 > 24.0f && d3 > 24.0f && d4 > 24.0f) return false;
  CutVector<CutPoint> ra(A->points.rbegin(), A->points.rend());
  CutVector<CutPoint> rb(B->points.rbegin(), B->points.rend());
  auto piece = std::make_unique<CutObject>();
  auto put = [&](const CutVector<CutPoint>& p) {
    piece->points.insert(piece->points.end(), p.begin(), p.end());
  };
  if (d1 < d2 && d1 < d3 && d1 < d4) {
    put(ra), put(B->points);
  } else if (d2 <= d1 && d2 <= d3 && d2 <= d4) {
    put(A->points), put(B->points);
  } else if (d3 <= d1 && d3 <= d2 && d3 <= d4) {
    put(B->points), put(A->points);
  } else {
    put(A->points), put(rb);
  }
  piece->faceFlags = 0;
  AddFaceFront(std::move(piece));
  return true;
}
