// Joining open outlines after a DXF import. The joins are those of the plain walk (for each
// object in list order, join the first other candidate in list order whose end meets one of its
// ends, and look again), found through an index of the candidates' ends instead of a scan of
// the whole list per join. The decisions depend only on where the ends are, so the walk runs on
// the ends alone; the point lists are then put together once per outline. Outlines an import
// held back (plain ones, kept as bare coordinates) take part like objects and become objects
// only when they remain. Only outlines of one layer are joined, and an end is not joined to an
// end whose piece (the outline it came from before any join) runs through the same points as
// its own: such a join would double an outline back over its duplicate.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "files/dxf.h"
#include "foundation/mathcommon.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/objectchain.h"
#include "model/point.h"
#include "model/systemabs.h"

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// An end of an outline: the point there, an object's or a held-back outline's (by index).
struct End {
  PointClass* point = nullptr;
  std::uint32_t index = 0;
};

// Where the ends are.
class EndPlaces {
 public:
  explicit EndPlaces(const PendingOutlines* held) : held_(held) {}
  PointXY operator()(const End& e) const { return e.point ? PointXY{e.point->x, e.point->y} : held_->points[e.index]; }
  bool Same(const End& a, const End& b) const {
    const PointXY p = (*this)(a), q = (*this)(b);
    return NearlyEqual(p.x, q.x) && NearlyEqual(p.y, q.y);
  }
  bool Finite(const End& e) const {
    const PointXY p = (*this)(e);
    return std::isfinite(p.x) && std::isfinite(p.y);
  }

 private:
  const PendingOutlines* held_;
};

// Cell of a coordinate: values that NearlyEqual (13 relative digits) holds for fall into the
// same or neighbouring cells. A cell spans 2^-40 of its value's binade, more than 1e-13 of any
// value in it; every magnitude below 2^-40 (zero too) shares cell 0.
std::int64_t CellOf(double v) {
  constexpr double kSmall = 0x1p-40;
  const double m = std::fabs(v);
  if (m < kSmall) return 0;
  std::uint64_t bits, small;
  std::memcpy(&bits, &m, sizeof bits);
  std::memcpy(&small, &kSmall, sizeof small);
  const auto cell = static_cast<std::int64_t>((bits >> 12) - (small >> 12)) + 1;
  return v < 0 ? -cell : cell;
}

// One candidate outline while the walk runs: its ends as they would be after the joins so far
// (Reverse swaps them), and the node of the join tree that holds its points.
struct Outline {
  End first, last;
  std::uint32_t firstPiece = 0, lastPiece = 0;  // the outlines of the list that hold the ends
  std::uint32_t node = 0;
  std::uint32_t absorbedInto = kNone;  // the outline that took it over
  bool candidate = false;
  bool alive = true;
  bool flipped = false;  // the node's points run backwards
  bool plain = false;    // every point 'L' but the last, which is 'O'
  bool joined = false;
};

// A join as the walk made it: a's points (reversed when reverseA), then b's (reversed when
// reverseB), a's last point dropped.
struct Join {
  std::uint32_t a, b;
  bool reverseA, reverseB;
  End dropped;
};

// A node of the join tree: a leaf is an object's own point list (nodes below the object count),
// an inner node the points of its left part, then those of its right part, each possibly
// reversed.
struct Node {
  std::uint32_t left, right;
  bool leftFlipped, rightFlipped;
};

// The ends of the candidates by cell: chained buckets whose entries are kept in list order, so
// the first entry that meets a point is the first such outline of the list.
class EndIndex {
 public:
  explicit EndIndex(std::size_t ends) {
    std::size_t size = 16;
    while (size < 2 * ends) size *= 2;
    heads_.assign(size, kNone);
    mask_ = size - 1;
    entries_.reserve(ends);
  }

  void Add(std::uint32_t outline, PointXY end) {
    std::uint32_t& head = heads_[Bucket(CellOf(end.x), CellOf(end.y))];
    std::uint32_t slot;
    if (free_ != kNone) {
      slot = free_;
      free_ = entries_[slot].next;
    } else {
      slot = static_cast<std::uint32_t>(entries_.size());
      entries_.push_back({});
    }
    std::uint32_t* link = &head;
    while (*link != kNone && entries_[*link].outline < outline) link = &entries_[*link].next;
    entries_[slot] = {outline, *link};
    *link = slot;
  }

  void Remove(std::uint32_t outline, PointXY end) {
    std::uint32_t* link = &heads_[Bucket(CellOf(end.x), CellOf(end.y))];
    while (*link != kNone && entries_[*link].outline != outline) link = &entries_[*link].next;
    if (*link == kNone) return;
    const std::uint32_t slot = *link;
    *link = entries_[slot].next;
    entries_[slot].next = free_;
    free_ = slot;
  }

  // The first outline before `limit` in list order, other than `self`, for which meets holds,
  // among those with an end in a cell next to the point's (or in it); else `limit`.
  template <class Meets>
  std::uint32_t First(PointXY p, std::uint32_t self, std::uint32_t limit, Meets meets) const {
    const std::int64_t cx = CellOf(p.x), cy = CellOf(p.y);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy)
        for (std::uint32_t e = heads_[Bucket(cx + dx, cy + dy)]; e != kNone; e = entries_[e].next) {
          const std::uint32_t o = entries_[e].outline;
          if (o >= limit) break;
          if (o != self && meets(o)) {
            limit = o;
            break;
          }
        }
    return limit;
  }

 private:
  struct Entry {
    std::uint32_t outline, next;
  };

  std::size_t Bucket(std::int64_t cx, std::int64_t cy) const {
    std::uint64_t h = static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(cy) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h *= 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(h ^ (h >> 31)) & mask_;
  }

  std::vector<std::uint32_t> heads_;
  std::vector<Entry> entries_;
  std::uint32_t free_ = kNone;
  std::size_t mask_ = 0;
};

// The points of an outline of the list before any join: a held-back outline's where they are,
// an object's copied into `copy`.
std::pair<const PointXY*, std::size_t> PiecePoints(const ImportedOutline& item, const PendingOutlines* held,
                                                    std::vector<PointXY>& copy) {
  if (const ObjectClass* object = item.object) {
    copy.clear();
    for (const PointClass* p = object->firstPoint; p; p = p->next) copy.push_back({p->x, p->y});
    return {copy.data(), copy.size()};
  }
  const PendingOutline& h = held->outlines[item.pending];
  return {held->points.data() + h.first, h.count};
}

// Whether two outlines of the list run through the same points, in either direction.
bool SamePiece(const std::vector<ImportedOutline>& items, const PendingOutlines* held, std::uint32_t a,
               std::uint32_t b) {
  if (a == b) return true;
  auto count = [&](const ImportedOutline& item) {
    return item.object ? static_cast<std::size_t>(item.object->PointCount()) : held->outlines[item.pending].count;
  };
  if (count(items[a]) != count(items[b])) return false;
  std::vector<PointXY> copyA, copyB;
  const auto [p, n] = PiecePoints(items[a], held, copyA);
  const auto [q, m] = PiecePoints(items[b], held, copyB);
  if (n != m) return false;
  auto same = [](PointXY u, PointXY v) { return NearlyEqual(u.x, v.x) && NearlyEqual(u.y, v.y); };
  bool forward = true, backward = true;
  for (std::size_t k = 0; k < n && (forward || backward); ++k) {
    forward = forward && same(p[k], q[k]);
    backward = backward && same(p[k], q[n - 1 - k]);
  }
  return forward || backward;
}

bool IsCandidate(const ObjectClass* o) {
  return o && (o->kind == ObjectPoly || o->kind == ObjectMarker) && o->lastPoint && o->lastPoint->kind == PointOpen &&
         o->firstPoint != o->lastPoint;
}

bool IsPlain(const ObjectClass* o) {
  for (const PointClass* p = o->firstPoint; p != o->lastPoint; p = p->next)
    if (p->kind != PointLine) return false;
  return true;
}

// The points of a joined plain outline in their final order, the dropped ones left out; held-back
// outlines' points are made here.
void CollectPoints(const std::vector<ImportedOutline>& items, const PendingOutlines* held,
                   const std::vector<bool>& droppedHeld, const std::vector<Node>& nodes, std::uint32_t root,
                   bool rootFlipped, std::vector<PointClass*>& out) {
  out.clear();
  const auto leaves = static_cast<std::uint32_t>(items.size());
  std::vector<std::pair<std::uint32_t, bool>> work{{root, rootFlipped}};
  while (!work.empty()) {
    const auto [node, flipped] = work.back();
    work.pop_back();
    if (node < leaves) {
      const std::size_t from = out.size();
      if (const ObjectClass* object = items[node].object) {
        for (PointClass* p = object->firstPoint; p; p = p->next)
          if (p->kind != PointNone) out.push_back(p);
      } else {
        const PendingOutline& h = held->outlines[items[node].pending];
        for (std::uint32_t k = h.first; k < h.first + h.count; ++k)
          if (!droppedHeld[k]) out.push_back(new PointClass(held->points[k].x, held->points[k].y, PointLine));
      }
      if (flipped) std::reverse(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
      continue;
    }
    const Node& n = nodes[node - leaves];
    const std::pair<std::uint32_t, bool> left{n.left, flipped != n.leftFlipped}, right{n.right, flipped != n.rightFlipped};
    // Last pushed, first taken.
    if (flipped) {
      work.push_back(left);
      work.push_back(right);
    } else {
      work.push_back(right);
      work.push_back(left);
    }
  }
}

}  // namespace

void JoinOpenOutlines(std::vector<ImportedOutline>& items, PendingOutlines* held) {
  const auto count = static_cast<std::uint32_t>(items.size());
  const EndPlaces at(held);
  std::vector<Outline> outlines(count);
  std::size_t ends = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    Outline& o = outlines[i];
    o.node = i;
    o.firstPiece = o.lastPiece = i;
    if (ObjectClass* object = items[i].object) {
      if (!IsCandidate(object)) continue;
      o.first = {object->firstPoint, 0};
      o.last = {object->lastPoint, 0};
      o.plain = IsPlain(object);
    } else {
      const PendingOutline& h = held->outlines[items[i].pending];
      if (h.count < 2) continue;
      o.first = {nullptr, h.first};
      o.last = {nullptr, h.first + h.count - 1};
      o.plain = true;
    }
    o.candidate = true;
    ends += 2;
  }

  std::vector<Join> joins;
  std::vector<Node> nodes;
  {
    EndIndex index(ends);
    std::vector<std::uint32_t> wild;  // candidates with an end off the finite plane: always looked at
    auto add = [&](std::uint32_t i) {
      const Outline& o = outlines[i];
      if (!at.Finite(o.first) || !at.Finite(o.last)) {
        if (std::find(wild.begin(), wild.end(), i) == wild.end()) wild.push_back(i);
        return;
      }
      index.Add(i, at(o.first));
      index.Add(i, at(o.last));
    };
    auto remove = [&](std::uint32_t i) {
      const Outline& o = outlines[i];
      if (!at.Finite(o.first) || !at.Finite(o.last)) {
        wild.erase(std::remove(wild.begin(), wild.end(), i), wild.end());
        return;
      }
      index.Remove(i, at(o.first));
      index.Remove(i, at(o.last));
    };
    for (std::uint32_t i = 0; i < count; ++i)
      if (outlines[i].candidate) add(i);

    for (std::uint32_t ai = 0; ai < count; ++ai) {
      if (!outlines[ai].alive || !outlines[ai].candidate) continue;
      for (;;) {
        Outline& a = outlines[ai];
        // How b joins a: 0 b's first on a's first, 1 b's last on a's first, 2 b's first on a's
        // last, 3 b's last on a's last, the first of these that holds; -1 none.
        auto how = [&](std::uint32_t bi) {
          const Outline& b = outlines[bi];
          if (items[bi].layer != items[ai].layer) return -1;
          const End* aEnds[4] = {&a.first, &a.first, &a.last, &a.last};
          const End* bEnds[4] = {&b.first, &b.last, &b.first, &b.last};
          const std::uint32_t aPieces[4] = {a.firstPiece, a.firstPiece, a.lastPiece, a.lastPiece};
          const std::uint32_t bPieces[4] = {b.firstPiece, b.lastPiece, b.firstPiece, b.lastPiece};
          for (int k = 0; k < 4; ++k)
            if (at.Same(*bEnds[k], *aEnds[k]) && !SamePiece(items, held, aPieces[k], bPieces[k])) return k;
          return -1;
        };
        auto meets = [&](std::uint32_t bi) { return how(bi) >= 0; };
        // The first other candidate in list order with an end on one of a's ends.
        std::uint32_t bi = count;
        if (!at.Finite(a.first) || !at.Finite(a.last)) {
          for (std::uint32_t k = 0; k < count && bi == count; ++k)
            if (k != ai && outlines[k].alive && outlines[k].candidate && meets(k)) bi = k;
        } else {
          bi = index.First(at(a.first), ai, bi, meets);
          bi = index.First(at(a.last), ai, bi, meets);
          for (std::uint32_t k : wild)
            if (k < bi && k != ai && meets(k)) bi = k;
        }
        if (bi == count) break;
        Outline& b = outlines[bi];
        const int k = how(bi);
        const bool reverseA = k == 0 || k == 1, reverseB = k == 1 || k == 3;
        remove(ai);
        remove(bi);
        if (reverseA) {
          std::swap(a.first, a.last);
          std::swap(a.firstPiece, a.lastPiece);
          a.flipped = !a.flipped;
        }
        if (reverseB) {
          std::swap(b.first, b.last);
          std::swap(b.firstPiece, b.lastPiece);
          b.flipped = !b.flipped;
        }
        joins.push_back({ai, bi, reverseA, reverseB, a.last});
        nodes.push_back({a.node, b.node, a.flipped, b.flipped});
        a.node = count + static_cast<std::uint32_t>(nodes.size() - 1);
        a.flipped = false;
        a.last = b.last;
        a.lastPiece = b.lastPiece;
        a.plain = a.plain && b.plain;
        a.joined = true;
        b.alive = false;
        b.absorbedInto = ai;
        add(ai);
      }
    }
  }

  // The object of an outline, made now for a held-back one.
  auto objectOf = [&](std::uint32_t i) {
    if (!items[i].object) items[i].object = MakeHeldOutline(*held, items[i].pending);
    return items[i].object;
  };
  std::vector<bool> alive(count);
  for (std::uint32_t i = 0; i < count; ++i) alive[i] = outlines[i].alive;
  if (!joins.empty()) {
    // The outline each object ended in.
    auto rootOf = [&](std::uint32_t i) {
      std::uint32_t root = i;
      while (outlines[root].absorbedInto != kNone) root = outlines[root].absorbedInto;
      while (outlines[i].absorbedInto != kNone) i = std::exchange(outlines[i].absorbedInto, root);
      return root;
    };
    // Plain outlines: points put in their final order at once; the kinds are those Reverse and
    // AppendPoints leave on such points (all 'L', the last 'O'). Other outlines (arcs among
    // their points): the joins done on the objects, in the walk's order.
    std::vector<bool> droppedHeld(held ? held->points.size() : 0);
    std::vector<PointClass*> dropped;
    std::vector<Join> others;
    for (const Join& j : joins) {
      if (!outlines[rootOf(j.a)].plain) {
        others.push_back(j);
      } else if (j.dropped.point) {
        j.dropped.point->kind = PointNone;
        dropped.push_back(j.dropped.point);
      } else {
        droppedHeld[j.dropped.index] = true;
      }
    }
    std::vector<Join>().swap(joins);
    struct Root {
      std::uint32_t item, node;
      bool flipped;
    };
    std::vector<Root> plainRoots;
    for (std::uint32_t i = 0; i < count; ++i)
      if (const Outline& o = outlines[i]; o.alive && o.joined && o.plain) plainRoots.push_back({i, o.node, o.flipped});
    std::vector<Outline>().swap(outlines);  // the points to come take its room

    std::vector<PointClass*> points;
    for (const Root& r : plainRoots) {
      CollectPoints(items, held, droppedHeld, nodes, r.node, r.flipped, points);
      for (PointClass* p : points) p->kind = PointLine;
      points.back()->kind = PointOpen;
      if (!items[r.item].object) items[r.item].object = MakeHeldOutline(*held, items[r.item].pending, false);
      items[r.item].object->RelinkPoints(points);
    }
    for (const Join& j : others) {
      ObjectClass* a = objectOf(j.a);
      ObjectClass* b = objectOf(j.b);
      if (j.reverseA) a->Reverse();
      if (j.reverseB) b->Reverse();
      a->AppendPoints(*b);
    }
    for (PointClass* p : dropped) delete p;

    std::vector<ObjectClass*> gone;
    for (std::uint32_t i = 0; i < count; ++i)
      if (!alive[i] && items[i].object) {
        ObjectClass* o = items[i].object;
        o->firstPoint = o->lastPoint = nullptr;  // its points live on in the outline that took it
        gone.push_back(o);
      }
    std::sort(gone.begin(), gone.end());
    DrawingData* drawing = CurrentDrawing();
    objectchain::UnlinkIf(drawing->firstObject, drawing->lastObject,
                          [&](const ObjectClass* o) { return std::binary_search(gone.begin(), gone.end(), o); });
    for (ObjectClass* o : gone) delete o;
  }
  std::size_t kept = 0;
  for (std::uint32_t i = 0; i < count; ++i)
    if (alive[i]) {
      objectOf(i);
      items[kept++] = items[i];
    }
  items.resize(kept);
}

ObjectClass* MakeHeldOutline(const PendingOutlines& held, std::uint32_t index, bool withPoints) {
  const PendingOutline& h = held.outlines[index];
  auto* o = new ObjectClass(ObjectPoly);
  o->SetGroup(h.groupId);
  o->color = DxfColourToColor(h.colour);
  if (!withPoints) return o;
  std::vector<PointClass*> points;
  points.reserve(h.count);
  for (std::uint32_t k = h.first; k < h.first + h.count; ++k)
    points.push_back(new PointClass(held.points[k].x, held.points[k].y, k + 1 < h.first + h.count ? PointLine : PointOpen));
  o->RelinkPoints(points);
  return o;
}

void JoinOpenOutlines(std::vector<ObjectClass*>& objects) {
  std::vector<ImportedOutline> items;
  items.reserve(objects.size());
  for (ObjectClass* o : objects) items.push_back({o, ImportedOutline::kNotHeld, o ? static_cast<std::uint32_t>(o->layer) : 0});
  JoinOpenOutlines(items, nullptr);
  objects.clear();
  for (const ImportedOutline& item : items) objects.push_back(item.object);
}

void LinkHeldOutlines(std::vector<ImportedOutline>& made, const PendingOutlines& held, ObjectClass* before) {
  DrawingData* drawing = CurrentDrawing();
  std::size_t objects = 0, holdBacks = 0;
  for (ImportedOutline& item : made) {
    if (item.pending == ImportedOutline::kNotHeld) {
      ++objects;
      continue;
    }
    if (!item.object) item.object = MakeHeldOutline(held, item.pending);
    ++holdBacks;
  }
  if (holdBacks == 0) return;
  ObjectClass* tail = before ? before->next : drawing->firstObject;
  std::size_t after = 0;
  for (ObjectClass* o = tail; o; o = o->next) ++after;
  if (after == objects) {
    // The usual case: the list after `before` is the objects made; it is laid anew in order.
    ObjectClass* last = before;
    for (const ImportedOutline& item : made) {
      (last ? last->next : drawing->firstObject) = item.object;
      last = item.object;
    }
    if (last) last->next = nullptr;
    drawing->lastObject = last;
    return;
  }
  // Something else joined the list meanwhile: each held outline before the next object made.
  ObjectClass* anchor = nullptr;
  for (std::size_t i = made.size(); i-- > 0;) {
    if (made[i].pending == ImportedOutline::kNotHeld) {
      anchor = made[i].object;
      continue;
    }
    objectchain::LinkBefore(drawing->firstObject, drawing->lastObject, made[i].object, anchor);
    anchor = made[i].object;
  }
}

