// Joining open outlines after a DXF import. The joins are those of the plain walk (for each
// object in list order, join the first other candidate in list order whose end meets one of its
// ends, and look again), found through an index of the candidates' ends instead of a scan of
// the whole list per join. The decisions depend only on where the ends are, so the walk runs on
// the ends alone; the point lists are then put together once per outline.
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

bool Same(const PointClass* a, const PointClass* b) { return NearlyEqual(a->x, b->x) && NearlyEqual(a->y, b->y); }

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

bool Finite(const PointClass* p) { return std::isfinite(p->x) && std::isfinite(p->y); }

// One candidate outline while the walk runs: its ends as they would be after the joins so far
// (Reverse swaps them), and the node of the join tree that holds its points.
struct Outline {
  PointClass* first = nullptr;
  PointClass* last = nullptr;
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
  PointClass* dropped;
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

  void Add(std::uint32_t outline, const PointClass* end) {
    std::uint32_t& head = heads_[Bucket(CellOf(end->x), CellOf(end->y))];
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

  void Remove(std::uint32_t outline, const PointClass* end) {
    std::uint32_t* link = &heads_[Bucket(CellOf(end->x), CellOf(end->y))];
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
  std::uint32_t First(const PointClass* p, std::uint32_t self, std::uint32_t limit, Meets meets) const {
    const std::int64_t cx = CellOf(p->x), cy = CellOf(p->y);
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

bool IsCandidate(const ObjectClass* o) {
  return o && (o->kind == ObjectPoly || o->kind == ObjectMarker) && o->lastPoint && o->lastPoint->kind == PointOpen &&
         o->firstPoint != o->lastPoint;
}

bool IsPlain(const ObjectClass* o) {
  for (const PointClass* p = o->firstPoint; p != o->lastPoint; p = p->next)
    if (p->kind != PointLine) return false;
  return true;
}

// The points of a joined plain outline in their final order, the dropped ones left out.
void CollectPoints(const std::vector<ObjectClass*>& objects, const std::vector<Node>& nodes, std::uint32_t root,
                   bool rootFlipped, std::vector<PointClass*>& out) {
  out.clear();
  const auto leaves = static_cast<std::uint32_t>(objects.size());
  std::vector<std::pair<std::uint32_t, bool>> work{{root, rootFlipped}};
  while (!work.empty()) {
    const auto [node, flipped] = work.back();
    work.pop_back();
    if (node < leaves) {
      const std::size_t from = out.size();
      for (PointClass* p = objects[node]->firstPoint; p; p = p->next)
        if (p->kind != PointNone) out.push_back(p);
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

void JoinOpenOutlines(std::vector<ObjectClass*>& objects) {
  const auto count = static_cast<std::uint32_t>(objects.size());
  std::vector<Outline> outlines(count);
  std::size_t ends = 0;
  std::vector<std::uint32_t> wild;  // candidates with an end off the finite plane: always looked at
  for (std::uint32_t i = 0; i < count; ++i) {
    Outline& o = outlines[i];
    o.node = i;
    ObjectClass* object = objects[i];
    if (!IsCandidate(object)) continue;
    o.candidate = true;
    o.first = object->firstPoint;
    o.last = object->lastPoint;
    o.plain = IsPlain(object);
    ends += 2;
  }
  EndIndex index(ends);
  auto add = [&](std::uint32_t i) {
    const Outline& o = outlines[i];
    if (!Finite(o.first) || !Finite(o.last)) {
      if (std::find(wild.begin(), wild.end(), i) == wild.end()) wild.push_back(i);
      return;
    }
    index.Add(i, o.first);
    index.Add(i, o.last);
  };
  auto remove = [&](std::uint32_t i) {
    const Outline& o = outlines[i];
    if (!Finite(o.first) || !Finite(o.last)) {
      wild.erase(std::remove(wild.begin(), wild.end(), i), wild.end());
      return;
    }
    index.Remove(i, o.first);
    index.Remove(i, o.last);
  };
  for (std::uint32_t i = 0; i < count; ++i)
    if (outlines[i].candidate) add(i);

  std::vector<Join> joins;
  std::vector<Node> nodes;
  for (std::uint32_t ai = 0; ai < count; ++ai) {
    if (!outlines[ai].alive || !outlines[ai].candidate) continue;
    for (;;) {
      Outline& a = outlines[ai];
      auto meets = [&](std::uint32_t bi) {
        const Outline& b = outlines[bi];
        return Same(b.first, a.first) || Same(b.last, a.first) || Same(b.first, a.last) || Same(b.last, a.last);
      };
      // The first other candidate in list order with an end on one of a's ends.
      std::uint32_t bi = count;
      if (!Finite(a.first) || !Finite(a.last)) {
        for (std::uint32_t k = 0; k < count && bi == count; ++k)
          if (k != ai && outlines[k].alive && outlines[k].candidate && meets(k)) bi = k;
      } else {
        bi = index.First(a.first, ai, bi, meets);
        bi = index.First(a.last, ai, bi, meets);
        for (std::uint32_t k : wild)
          if (k < bi && k != ai && meets(k)) bi = k;
      }
      if (bi == count) break;
      Outline& b = outlines[bi];
      bool reverseA = false, reverseB = false;
      if (Same(b.first, a.first)) {
        reverseA = true;
      } else if (Same(b.last, a.first)) {
        reverseA = reverseB = true;
      } else if (Same(b.first, a.last)) {
      } else {
        reverseB = true;
      }
      remove(ai);
      remove(bi);
      if (reverseA) {
        std::swap(a.first, a.last);
        a.flipped = !a.flipped;
      }
      if (reverseB) {
        std::swap(b.first, b.last);
        b.flipped = !b.flipped;
      }
      joins.push_back({ai, bi, reverseA, reverseB, a.last});
      nodes.push_back({a.node, b.node, a.flipped, b.flipped});
      a.node = count + static_cast<std::uint32_t>(nodes.size() - 1);
      a.flipped = false;
      a.last = b.last;
      a.plain = a.plain && b.plain;
      a.joined = true;
      b.alive = false;
      b.absorbedInto = ai;
      add(ai);
    }
  }
  if (joins.empty()) return;

  // The outline each object ended in.
  auto rootOf = [&](std::uint32_t i) {
    std::uint32_t root = i;
    while (outlines[root].absorbedInto != kNone) root = outlines[root].absorbedInto;
    while (outlines[i].absorbedInto != kNone) i = std::exchange(outlines[i].absorbedInto, root);
    return root;
  };
  // Plain outlines: points put in their final order at once; the kinds are those Reverse and
  // AppendPoints leave on such points (all 'L', the last 'O').
  for (const Join& j : joins)
    if (outlines[rootOf(j.a)].plain) j.dropped->kind = PointNone;
  std::vector<PointClass*> points, dropped;
  for (std::uint32_t i = 0; i < count; ++i) {
    const Outline& o = outlines[i];
    if (!o.alive || !o.joined || !o.plain) continue;
    CollectPoints(objects, nodes, o.node, o.flipped, points);
    for (PointClass* p : points) p->kind = PointLine;
    points.back()->kind = PointOpen;
    objects[i]->RelinkPoints(points);
  }
  // Other outlines (arcs among their points): the joins done on the objects, in the walk's order.
  for (const Join& j : joins) {
    if (outlines[rootOf(j.a)].plain) {
      dropped.push_back(j.dropped);
      continue;
    }
    if (j.reverseA) objects[j.a]->Reverse();
    if (j.reverseB) objects[j.b]->Reverse();
    objects[j.a]->AppendPoints(*objects[j.b]);
  }
  for (PointClass* p : dropped) delete p;

  std::vector<ObjectClass*> gone;
  for (std::uint32_t i = 0; i < count; ++i)
    if (!outlines[i].alive) {
      ObjectClass* o = objects[i];
      o->firstPoint = o->lastPoint = nullptr;  // its points live on in the outline that took it
      gone.push_back(o);
    }
  std::sort(gone.begin(), gone.end());
  DrawingData* drawing = CurrentDrawing();
  objectchain::UnlinkIf(drawing->firstObject, drawing->lastObject,
                        [&](const ObjectClass* o) { return std::binary_search(gone.begin(), gone.end(), o); });
  for (ObjectClass* o : gone) delete o;
  std::size_t kept = 0;
  for (std::uint32_t i = 0; i < count; ++i)
    if (outlines[i].alive) objects[kept++] = objects[i];
  objects.resize(kept);
}
