// The indexed searches of the cut engine: uniform grids over boxes and points.
#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "geometry/cutclass.h"
#include "geometry/cutsearch.h"
#include "model/object.h"
#include "model/objectcurves.h"
#include "model/outline.h"

void CutBox::Add(double x, double y) {
  minX = std::min(minX, x);
  minY = std::min(minY, y);
  maxX = std::max(maxX, x);
  maxY = std::max(maxY, y);
}

void CutBox::Pad() {
  const double m = std::max({std::fabs(minX), std::fabs(minY), std::fabs(maxX), std::fabs(maxY)});
  const double pad = 1e-9 * (1 + m);
  minX -= pad;
  minY -= pad;
  maxX += pad;
  maxY += pad;
}

double SegmentAngleAt(const CutSegment& s, const CutPoint* p) {
  const CutPoint* o = s.OtherEnd(p);
  const double dx = o->x - p->x, dy = o->y - p->y;
  if (dx == 0 && dy == 0) return 0;
  return std::atan2(dy, dx);
}

namespace {

// The cells of a fixed area; coordinates outside it fall in the border cells.
struct GridFrame {
  GridFrame(const CutBox& area, std::size_t expected) : box(area) {
    const double w = std::max(box.maxX - box.minX, 1e-12), h = std::max(box.maxY - box.minY, 1e-12);
    const double n = static_cast<double>(std::max<std::size_t>(expected, 1));
    const double side = std::sqrt(w * h / n);
    // Cells about as many as expected, also over an area narrower than a square cell (the points
    // of one line).
    nx = w < side ? 1 : h < side ? GridSide(n) : GridSide(std::ceil(w / side));
    ny = h < side ? 1 : w < side ? GridSide(n) : GridSide(std::ceil(h / side));
    cw = w / nx;
    ch = h / ny;
    perW = 1 / cw;
    perH = 1 / ch;
  }
  // Cells along a side: 1 to 2048 (1 for a side that is not a number).
  static int GridSide(double v) { return !(v >= 1) ? 1 : v >= 2048 ? 2048 : static_cast<int>(v); }
  // The cell of a coordinate, clamped to the grid; a coordinate beyond any cell (NaN too)
  // falls in the nearest one.
  static int CellOf(double c, int n) {
    if (!(c > 0)) return 0;
    return c >= n - 1 ? n - 1 : static_cast<int>(c);
  }
  // Multiplied by the inverse side: a coordinate within a few units in the last place of an edge
  // may fall in the cell beside, which Slack covers.
  int CellX(double x) const { return CellOf(std::floor((x - box.minX) * perW), nx); }
  int CellY(double y) const { return CellOf(std::floor((y - box.minY) * perH), ny); }
  std::size_t CellCount() const { return static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny); }
  std::size_t CellIndex(int i, int j) const {
    return static_cast<std::size_t>(j) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(i);
  }
  // A lower bound (before Slack) of the distance from (x, y), in the clamped cell (cx, cy), to
  // anything in the cells of ring r (r >= 1) and beyond: the way out of the block of the inner
  // rings, on the sides where cells lie beyond it, with the way to the grid across (from a point
  // beside a narrow grid, each ring is hardly nearer than the one before).
  double RingBound(double x, double y, int cx, int cy, int r) const {
    const double acrossX = std::max({0.0, box.minX - x, x - box.maxX});
    const double acrossY = std::max({0.0, box.minY - y, y - box.maxY});
    double bound = std::numeric_limits<double>::infinity();
    auto side = [&](double out, double across) { bound = std::min(bound, std::hypot(std::max(out, 0.0), across)); };
    if (cx - r + 1 > 0) side(x - (box.minX + (cx - r + 1) * cw), acrossY);
    if (cx + r < nx) side(box.minX + (cx + r) * cw - x, acrossY);
    if (cy - r + 1 > 0) side(y - (box.minY + (cy - r + 1) * ch), acrossX);
    if (cy + r < ny) side(box.minY + (cy + r) * ch - y, acrossX);
    return bound;
  }
  // What a RingBound may be off by through the rounding of cell numbers and edges.
  double Slack(double x, double y) const {
    return 4e-12 * (1 + std::max({std::fabs(box.minX), std::fabs(box.maxX), std::fabs(box.minY),
                                  std::fabs(box.maxY), std::fabs(x), std::fabs(y)}));
  }
  // Visits the cells (i, j) around (x, y) ring by ring, nearest first, until done(bound) says
  // that whatever lies in the rings left, all at least bound away, need not be looked at.
  template <class Visit, class Done>
  void Rings(double x, double y, Visit visit, Done done) const {
    const int cx = CellX(x), cy = CellY(y);
    const double slack = Slack(x, y);
    const int maxRing = std::max({cx, cy, nx - 1 - cx, ny - 1 - cy});
    auto cell = [&](int i, int j) {
      if (i >= 0 && j >= 0 && i < nx && j < ny) visit(i, j);
    };
    for (int r = 0; r <= maxRing; ++r) {
      if (r > 0 && done(RingBound(x, y, cx, cy, r) - slack)) break;
      if (r == 0) {
        visit(cx, cy);
        continue;
      }
      for (int i = cx - r; i <= cx + r; ++i) {
        cell(i, cy - r);
        cell(i, cy + r);
      }
      for (int j = cy - r + 1; j <= cy + r - 1; ++j) {
        cell(cx - r, j);
        cell(cx + r, j);
      }
    }
  }

  CutBox box;
  int nx = 1, ny = 1;
  double cw = 1, ch = 1;
  double perW = 1, perH = 1;
};

// Cells over a fixed area holding item numbers.
class Grid : public GridFrame {
 public:
  Grid(const CutBox& area, std::size_t expected) : GridFrame(area, expected) {
    cells.resize(CellCount());
  }
  std::vector<int>& Cell(int i, int j) {
    return cells[static_cast<std::size_t>(j) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(i)];
  }
  const std::vector<int>& Cell(int i, int j) const {
    return cells[static_cast<std::size_t>(j) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(i)];
  }
  void Insert(int id, const CutBox& b) {
    for (int j = CellY(b.minY); j <= CellY(b.maxY); ++j)
      for (int i = CellX(b.minX); i <= CellX(b.maxX); ++i) Cell(i, j).push_back(id);
  }
  template <class F>
  void Query(const CutBox& b, F f) const {
    for (int j = CellY(b.minY); j <= CellY(b.maxY); ++j)
      for (int i = CellX(b.minX); i <= CellX(b.maxX); ++i)
        for (int id : Cell(i, j)) f(id);
  }

  std::vector<std::vector<int>> cells;
};

// Square cells of a given side, only those in use stored (hashed by column and row), each with
// a chain of ids in flat arrays. A box over more than a few cells goes to a list that every
// query visits, and a query over more than a few cells visits every id: both are rare when the
// side suits the boxes.
class ChainGrid {
 public:
  explicit ChainGrid(double side, std::size_t expected)
      : inverse(side > 0 && std::isfinite(side) ? 1 / side : 0) {
    std::size_t size = 64;
    while (size < 2 * expected) size *= 2;
    slots.assign(size, Slot{});
    entries.reserve(2 * expected);
  }
  // Width plus height; the mean of it over the boxes, times Side, makes the cells' side.
  static double Extent(const CutBox& b) { return (b.maxX - b.minX) + (b.maxY - b.minY); }
  void Insert(int id, const CutBox& b) {
    Range r;
    ++count;
    if (!RangeOf(b, r)) {
      big.push_back(id);
      return;
    }
    for (std::int64_t j = r.y0; j <= r.y1; ++j)
      for (std::int64_t i = r.x0; i <= r.x1; ++i) {
        int& head = Find(i, j, true)->head;
        entries.push_back(Entry{id, head});
        head = static_cast<int>(entries.size()) - 1;
      }
  }
  // Every id whose box may meet b (some more than once).
  template <class F>
  void Query(const CutBox& b, F f) const {
    for (int id : big) f(id);
    Range r;
    if (!RangeOf(b, r)) {
      for (int id = 0; id < count; ++id) f(id);
      return;
    }
    for (std::int64_t j = r.y0; j <= r.y1; ++j)
      for (std::int64_t i = r.x0; i <= r.x1; ++i) {
        const Slot* slot = Lookup(i, j);
        if (!slot) continue;
        for (int e = slot->head; e >= 0; e = entries[static_cast<std::size_t>(e)].next)
          f(entries[static_cast<std::size_t>(e)].id);
      }
  }

 private:
  struct Entry {
    int id, next;
  };
  struct Slot {
    std::int32_t x = 0, y = 0;
    int head = -1;
  };
  struct Range {
    std::int64_t x0, y0, x1, y1;
  };
  static constexpr double Limit = 1e9;  // cell numbers kept well inside 32 bits
  static constexpr std::int64_t MostCells = 16;
  bool RangeOf(const CutBox& b, Range& r) const {
    const double x0 = b.minX * inverse, x1 = b.maxX * inverse;
    const double y0 = b.minY * inverse, y1 = b.maxY * inverse;
    if (!(std::fabs(x0) < Limit && std::fabs(x1) < Limit && std::fabs(y0) < Limit && std::fabs(y1) < Limit))
      return false;
    r = Range{FloorInt(x0), FloorInt(y0), FloorInt(x1), FloorInt(y1)};
    return (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) <= MostCells;
  }
  static std::size_t Hash(std::int64_t i, std::int64_t j) {
    std::uint64_t h = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(j);
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
  // Slot heads: -1 free, -2 claimed without entries yet, else the newest entry.
  Slot* Find(std::int64_t i, std::int64_t j, bool add) {
    if (add && 2 * (used + 1) > slots.size()) Grow();
    const std::size_t mask = slots.size() - 1;
    for (std::size_t k = Hash(i, j) & mask;; k = (k + 1) & mask) {
      Slot& slot = slots[k];
      if (slot.head == -1) {
        if (!add) return nullptr;
        slot.x = static_cast<std::int32_t>(i);
        slot.y = static_cast<std::int32_t>(j);
        slot.head = -2;
        ++used;
        return &slot;
      }
      if (slot.x == i && slot.y == j) return &slot;
    }
  }
  const Slot* Lookup(std::int64_t i, std::int64_t j) const {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t k = Hash(i, j) & mask;; k = (k + 1) & mask) {
      const Slot& slot = slots[k];
      if (slot.head == -1) return nullptr;
      if (slot.x == i && slot.y == j) return &slot;
    }
  }
  void Grow() {
    CutVector<Slot> old = std::move(slots);
    slots.assign(old.size() * 2, Slot{});
    used = 0;
    for (const Slot& o : old)
      if (o.head != -1) Find(o.x, o.y, true)->head = o.head;
  }

  double inverse;
  CutVector<Slot> slots;
  std::size_t used = 0;
  CutVector<Entry> entries;
  CutVector<int> big;
  int count = 0;
};

// Cells of about twice the segments' mean width plus height.
constexpr double Side = 2;

CutBox BoxOf(const CutSegment& s) {
  CutBox b{s.start->x, s.start->y, s.start->x, s.start->y};
  b.Add(s.end->x, s.end->y);
  b.Pad();
  return b;
}

// Points in cells laid out flat, each cell's points in their order; the cells are finer than
// for boxes since points of outlines crowd along lines.
class GridNearest final : public NearestIndex {
 public:
  explicit GridNearest(std::vector<PointXY> p) : frame(Area(p), 4 * p.size()) {
    // Counted into the cell after each point's and summed: each cell's start. Filling moves
    // each start to its cell's end, the start of the next; a shift by one puts them back.
    first.assign(frame.CellCount() + 1, 0);
    CutVector<std::uint32_t> cellOf(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
      cellOf[i] = static_cast<std::uint32_t>(frame.CellIndex(frame.CellX(p[i].x), frame.CellY(p[i].y)));
      ++first[cellOf[i] + 1];
    }
    for (std::size_t c = 1; c < first.size(); ++c) first[c] += first[c - 1];
    entries.resize(p.size());
    for (std::size_t i = 0; i < p.size(); ++i)
      entries[static_cast<std::size_t>(first[cellOf[i]]++)] = Entry{p[i].x, p[i].y, static_cast<int>(i)};
    std::copy_backward(first.begin(), first.end() - 2, first.end() - 1);
    first[0] = 0;
  }
  int Nearest(double x, double y, double& distance) const override {
    distance = 0;
    if (entries.empty()) return -1;
    int best = -1;
    double bestD = std::numeric_limits<double>::infinity();
    double bound = bestD;
    frame.Rings(
        x, y,
        [&](int i, int j) {
          const std::size_t c = frame.CellIndex(i, j);
          for (int k = first[c]; k < first[c + 1]; ++k) {
            const Entry& q = entries[static_cast<std::size_t>(k)];
            // Clearly farther than the best so far: no need for the exact distance.
            const double dx = q.x - x, dy = q.y - y;
            if (best >= 0 && dx * dx + dy * dy > bound) continue;
            const double d = Distance(x, y, q.x, q.y);
            if (d < bestD || (d == bestD && q.id < best)) {
              bestD = d;
              best = q.id;
              bound = bestD * bestD * (1 + 1e-9) + 1e-300;
            }
          }
        },
        // The rings left lie farther than the best: nothing there wins or ties.
        [&](double ring) { return best >= 0 && ring > bestD; });
    distance = bestD;
    return best;
  }
  int Exact(double x, double y) const override {
    if (entries.empty()) return -1;
    const std::size_t c = frame.CellIndex(frame.CellX(x), frame.CellY(y));
    int best = -1;
    for (int k = first[c]; k < first[c + 1]; ++k) {
      const Entry& q = entries[static_cast<std::size_t>(k)];
      if (q.x == x && q.y == y && (best < 0 || q.id < best)) best = q.id;
    }
    return best;
  }
  void Within(double x, double y, double r, std::vector<int>& out) const override {
    out.clear();
    // Clearly farther than r: no need for the exact distance.
    const double limit = r * r * (1 + 1e-9) + 1e-300;
    const int i0 = frame.CellX(x - r), i1 = frame.CellX(x + r);
    const int j0 = frame.CellY(y - r), j1 = frame.CellY(y + r);
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) {
        const std::size_t c = frame.CellIndex(i, j);
        for (int k = first[c]; k < first[c + 1]; ++k) {
          const Entry& q = entries[static_cast<std::size_t>(k)];
          const double dx = q.x - x, dy = q.y - y;
          if (dx * dx + dy * dy > limit) continue;
          if (Distance(x, y, q.x, q.y) <= r) out.push_back(q.id);
        }
      }
    if (i0 != i1 || j0 != j1) std::sort(out.begin(), out.end());
  }

 private:
  struct Entry {
    double x, y;
    int id;
  };
  static CutBox Area(const std::vector<PointXY>& p) {
    if (p.empty()) return CutBox{0, 0, 1, 1};
    CutBox b{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const PointXY& q : p) b.Add(q.x, q.y);
    return b;
  }
  GridFrame frame;
  CutVector<int> first;  // where each cell's entries begin, and the end
  CutVector<Entry> entries;
};

// Every pair of boxes that meet, found by a sweep from left to right: a box meets only boxes
// that began before it (in x) and have not ended yet. The boxes go into as many buckets of equal
// width by where they begin (the buckets in order of x, the boxes of one bucket in any order); a
// box is let go once it ends before the least beginning in the current bucket, which no box of
// this or a later bucket begins before. A box with a coordinate that is not a number meets none
// and is left out. meet(i, j) is called once for each pair, in no particular order, and stops
// the sweep by returning true (then the sweep returns true).
template <class Meet>
bool SweepMeetingBoxes(const CutVector<CutBox>& boxes, Meet meet) {
  CutVector<std::uint32_t> valid;
  valid.reserve(boxes.size());
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const CutBox& r = boxes[i];
    if (r.HasNaN()) continue;
    valid.push_back(static_cast<std::uint32_t>(i));
    lo = std::min(lo, r.minX);
    hi = std::max(hi, r.minX);
  }
  const std::size_t m = valid.size();
  const double width = std::isfinite(lo) && std::isfinite(hi) && m > 0 ? (hi - lo) / static_cast<double>(m) : 0;
  auto bucket = [&](double x) -> std::size_t {
    if (!(width > 0)) return 0;
    const double k = (x - lo) / width;
    return k >= static_cast<double>(m - 1) ? m - 1 : static_cast<std::size_t>(k);
  };
  CutVector<std::uint32_t> first(m + 1, 0), order(m);
  for (const std::uint32_t i : valid) ++first[bucket(boxes[i].minX) + 1];
  for (std::size_t k = 0; k < m; ++k) first[k + 1] += first[k];
  {
    CutVector<std::uint32_t> fill(first.begin(), first.end() - 1);
    for (const std::uint32_t i : valid) order[fill[bucket(boxes[i].minX)]++] = i;
  }
  CutVector<std::uint32_t> active;  // boxes that may still meet the next ones
  for (std::size_t k = 0; k < m; ++k) {
    if (first[k] == first[k + 1]) continue;
    double begin = std::numeric_limits<double>::infinity();
    for (std::uint32_t e = first[k]; e < first[k + 1]; ++e) begin = std::min(begin, boxes[order[e]].minX);
    std::size_t kept = 0;
    for (const std::uint32_t j : active)
      if (!(boxes[j].maxX < begin)) active[kept++] = j;
    active.resize(kept);
    for (std::uint32_t e = first[k]; e < first[k + 1]; ++e) {
      const std::uint32_t i = order[e];
      const CutBox& b = boxes[i];
      for (const std::uint32_t j : active)
        if (b.Meets(boxes[j]) && meet(i, j)) return true;
      active.push_back(i);
    }
  }
  return false;
}

// Segments of an outline taken together, in list order.
constexpr std::size_t RunLength = 8;

// The box around boxes[from, to); boxes that meet none (a coordinate not a number) are left
// out, and when all are, the box meets none either.
CutBox RunBox(const CutVector<CutBox>& boxes, std::size_t from, std::size_t to) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CutBox u{nan, nan, nan, nan};
  bool any = false;
  for (std::size_t i = from; i < to; ++i) {
    const CutBox& b = boxes[i];
    if (b.HasNaN()) continue;
    if (!any) {
      u = b;
      any = true;
      continue;
    }
    u.Add(b.minX, b.minY);
    u.Add(b.maxX, b.maxY);
  }
  return u;
}

// Every pair of boxes that meet, as SweepMeetingBoxes finds them, for boxes that mostly come in
// runs of neighbours (the segments of an outline in order): the runs of Run boxes are swept by
// the boxes around them, and boxes are compared only within a run and between runs that meet.
// Where a sweep line crosses an outline many times (waves), far fewer boxes are in its way.
template <class Meet>
bool MeetingBoxesInRuns(const CutVector<CutBox>& boxes, Meet meet) {
  constexpr std::size_t Run = RunLength;
  const std::size_t runs = (boxes.size() + Run - 1) / Run;
  auto end = [&](std::size_t r) { return std::min(boxes.size(), (r + 1) * Run); };
  CutVector<CutBox> around(runs);
  for (std::size_t r = 0; r < runs; ++r) around[r] = RunBox(boxes, r * Run, end(r));
  for (std::size_t r = 0; r < runs; ++r)
    for (std::size_t i = r * Run; i < end(r); ++i)
      for (std::size_t j = i + 1; j < end(r); ++j)
        if (boxes[i].Meets(boxes[j]) && meet(static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(i)))
          return true;
  return SweepMeetingBoxes(around, [&](std::uint32_t r, std::uint32_t s) {
    for (std::size_t i = r * Run; i < end(r); ++i)
      for (std::size_t j = s * Run; j < end(s); ++j)
        if (boxes[i].Meets(boxes[j]) && meet(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)))
          return true;
    return false;
  });
}

class IndexedSearch final : public CutSearch {
 public:
  bool SimpleRing(const CutObject& ring, const CutClass& engine) const override;
  void SplitAll(CutClass& engine) const override;
  void Around(const CutClass& engine, CutAround& around) const override;
  bool SharePoint(const CutObject& a, const CutObject& b) const override;
  void CandidatePairs(const std::vector<CutBox>& a, const std::vector<CutBox>& b,
                      std::vector<std::pair<int, int>>& out) const override;
  std::unique_ptr<NearestIndex> MakeNearest(std::vector<PointXY> points) const override {
    return std::make_unique<GridNearest>(std::move(points));
  }
  std::unique_ptr<SegmentNearestIndex> MakeSegmentNearest(const ObjectClass& object) const override;
};

// Every splittable pair, ordered by the list order of its first and then its second segment;
// the first pair is the one the full scan would find next. Whether a pair splits depends on
// the pair alone, so a pair's standing never changes while both live.
// The list's segments go into the grid by runs of RunLength neighbours (an outline's segments
// come in order, so a run's box is small), each piece made on the way by itself: a unit of the
// grid is a run or a piece.
void IndexedSearch::SplitAll(CutClass& engine) const {
  engine.Compact();
  auto& segs = engine.segments;  // ids follow the list order (pieces come last)
  if (segs.size() < 2) return;
  const std::size_t n = segs.size();
  const std::size_t runs = (n + RunLength - 1) / RunLength;
  CutVector<CutBox> boxes;  // by segment id
  CutVector<std::uint32_t> loopOf;
  boxes.reserve(n * 5 / 4);
  loopOf.reserve(n * 5 / 4);
  for (const CutSegment* s : segs) {
    boxes.push_back(BoxOf(*s));
    loopOf.push_back(s->loop);
  }
  // Units: the runs, then the pieces; unit u holds the segments firstOf(u) up to endOf(u). A
  // run's loop is the loop all its segments share, else 0.
  auto firstOf = [&](std::size_t u) { return u < runs ? u * RunLength : n + (u - runs); };
  auto endOf = [&](std::size_t u) { return u < runs ? std::min(n, (u + 1) * RunLength) : n + (u - runs) + 1; };
  CutVector<CutBox> unitBox(runs);
  CutVector<std::uint32_t> unitLoop(runs), unitSeen(runs, 0);
  double extent = 0;
  for (std::size_t r = 0; r < runs; ++r) {
    unitBox[r] = RunBox(boxes, firstOf(r), endOf(r));
    std::uint32_t loop = loopOf[firstOf(r)];
    for (std::size_t i = firstOf(r); i < endOf(r); ++i)
      if (loopOf[i] != loop) loop = 0;
    unitLoop[r] = loop;
    if (!unitBox[r].HasNaN()) extent += ChainGrid::Extent(unitBox[r]);
  }
  ChainGrid grid(Side * extent / static_cast<double>(runs), runs + n / 8);
  // Pairs by the list order of both segments, smallest first; a pair whose segment was split
  // meanwhile is dropped when it comes up.
  using Pair = std::pair<int, int>;
  std::priority_queue<Pair, CutVector<Pair>, std::greater<Pair>> pairs;
  // Segment i before segment j: a pair when not of one loop, their boxes meet and they split.
  auto judge = [&](std::size_t i, std::size_t j) {
    if (loopOf[j] != 0 && loopOf[i] == loopOf[j]) return;
    if (!boxes[i].Meets(boxes[j])) return;
    CutSegment* o = segs[i];
    if (!o->alive) return;
    const int k = engine.SplitKind(o, segs[j]);
    if (k == 0 || k == CutSharedEnd) return;
    pairs.emplace(static_cast<int>(i), static_cast<int>(j));
  };
  std::uint32_t stamp = 0;
  // Every unit in the grid that may meet unit u, each once.
  auto meetingUnits = [&](std::size_t u, auto f) {
    ++stamp;
    const CutBox& b = unitBox[u];
    grid.Query(b, [&](int other) {
      const auto v = static_cast<std::size_t>(other);
      if (unitSeen[v] == stamp) return;
      unitSeen[v] = stamp;
      if (unitLoop[u] != 0 && unitLoop[v] == unitLoop[u]) return;
      if (b.Meets(unitBox[v])) f(v);
    });
  };
  for (std::size_t r = 0; r < runs; ++r) {
    const std::size_t from = firstOf(r), to = endOf(r);
    meetingUnits(r, [&](std::size_t v) {
      for (std::size_t i = firstOf(v); i < endOf(v); ++i)
        for (std::size_t j = from; j < to; ++j) judge(i, j);
    });
    if (unitLoop[r] == 0)
      for (std::size_t i = from; i < to; ++i)
        for (std::size_t j = i + 1; j < to; ++j) judge(i, j);
    grid.Insert(static_cast<int>(r), unitBox[r]);
  }
  // A piece: its pairs with every live segment before it, then it joins the grid.
  auto addPiece = [&](CutSegment* s) {
    const std::size_t id = boxes.size();
    boxes.push_back(BoxOf(*s));
    loopOf.push_back(s->loop);
    const std::size_t u = unitBox.size();
    unitBox.push_back(boxes.back());
    unitLoop.push_back(s->loop);
    unitSeen.push_back(0);
    meetingUnits(u, [&](std::size_t v) {
      for (std::size_t i = firstOf(v); i < endOf(v); ++i) judge(i, id);
    });
    grid.Insert(static_cast<int>(u), unitBox[u]);
  };

  while (!pairs.empty()) {
    const auto [id1, id2] = pairs.top();
    pairs.pop();
    CutSegment* s1 = segs[static_cast<std::size_t>(id1)];
    CutSegment* s2 = segs[static_cast<std::size_t>(id2)];
    if (!s1->alive || !s2->alive) continue;
    const std::size_t before = segs.size();
    if (engine.SplitTouching(s1, s2) == 0) engine.SplitCrossing(s1, s2);
    engine.RemoveSegment(s1);
    engine.RemoveSegment(s2);
    for (std::size_t i = before; i < segs.size(); ++i) addPiece(segs[i]);
  }
  engine.Compact();
}

bool IndexedSearch::SimpleRing(const CutObject& ring, const CutClass& engine) const {
  if (!ring.Closed() || ring.points.size() < 4) return false;
  const std::size_t n = ring.points.size() - 1;
  if (n >= std::numeric_limits<std::uint32_t>::max()) return false;
  // The segments as the engine would build them, the ring closed on its first point; made
  // only for the pairs whose boxes meet.
  // The engine only compares the points and reads them.
  auto* pts = const_cast<CutPoint*>(ring.points.data());
  auto after = [n](std::size_t i) { return i + 1 == n ? 0 : i + 1; };
  // A segment between equal points: the ring touches itself.
  for (std::size_t i = 0; i < n; ++i)
    if (CutPointsEqual(pts[i], pts[after(i)])) return false;
  CutVector<CutBox> boxes(n);
  for (std::size_t i = 0; i < n; ++i) {
    const CutPoint &a = pts[i], &b = pts[after(i)];
    CutBox& r = boxes[i];
    r = CutBox{a.x, a.y, a.x, a.y};
    r.Add(b.x, b.y);
    r.Pad();
  }
  CutSegment si, sj;
  auto splits = [&](CutSegment* s1, CutSegment* s2) {
    const int k = engine.SplitKind(s1, s2);
    return k != 0 && k != CutSharedEnd;
  };
  // Two equal points of the ring (the last is the first again) start segments whose boxes meet,
  // so the pairs below see them.
  auto samePoint = [&](const CutSegment& a, const CutSegment& b) {
    for (const CutPoint* p : {a.start, a.end})
      for (const CutPoint* q : {b.start, b.end})
        if (p != q && CutPointsEqual(*p, *q)) return true;
    return false;
  };
  // Segments j < i of the ring, judged in either order.
  auto pairSplits = [&](std::size_t j, std::size_t i) {
    sj.start = &pts[j];
    sj.end = &pts[after(j)];
    si.start = &pts[i];
    si.end = &pts[after(i)];
    // Neighbours on the ring: the pair splits, in either order, only when one holds the other's
    // far end; each segment's own ends were compared above, so only the far ends are left to
    // compare.
    if (j + 1 == i)
      return CutPointsEqual(*sj.start, *si.end) || si.HasInside(sj.start) || sj.HasInside(si.end);
    if (j == 0 && i + 1 == n)
      return CutPointsEqual(*sj.end, *si.start) || sj.HasInside(si.start) || si.HasInside(sj.end);
    return samePoint(sj, si) || splits(&sj, &si) || splits(&si, &sj);
  };
  return !MeetingBoxesInRuns(boxes, [&](std::uint32_t i, std::uint32_t j) {
    return pairSplits(std::min(i, j), std::max(i, j));
  });
}

void IndexedSearch::Around(const CutClass& engine, CutAround& around) const {
  const auto count = static_cast<std::size_t>(engine.points.Count());
  around.first.assign(count + 1, 0);
  for (const CutSegment* s : engine.segments) {
    if (!s->alive) continue;
    ++around.first[static_cast<std::size_t>(s->start->order) + 1];
    if (s->end != s->start) ++around.first[static_cast<std::size_t>(s->end->order) + 1];
  }
  for (std::size_t i = 0; i < count; ++i) around.first[i + 1] += around.first[i];
  around.items.assign(around.first[count], nullptr);
  CutVector<std::size_t> fill(around.first.begin(), around.first.end() - 1);
  for (CutSegment* s : engine.segments) {
    if (!s->alive) continue;
    around.items[fill[static_cast<std::size_t>(s->start->order)]++] = s;
    if (s->end != s->start) around.items[fill[static_cast<std::size_t>(s->end->order)]++] = s;
  }
  std::vector<std::pair<double, CutSegment*>> keyed;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t from = around.first[i], to = around.first[i + 1];
    if (to - from < 3) continue;
    const CutPoint* p = engine.points.At(static_cast<int>(i));
    keyed.clear();
    for (std::size_t j = from; j < to; ++j) keyed.emplace_back(SegmentAngleAt(*around.items[j], p), around.items[j]);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t j = from; j < to; ++j) around.items[j] = keyed[j - from].second;
  }
}

bool IndexedSearch::SharePoint(const CutObject& a, const CutObject& b) const {
  if (a.points.empty() || b.points.empty()) return false;
  CutVector<std::pair<double, std::size_t>> byX;
  byX.reserve(b.points.size());
  for (std::size_t i = 0; i < b.points.size(); ++i) byX.emplace_back(b.points[i].x, i);
  std::sort(byX.begin(), byX.end());
  for (const CutPoint& p : a.points) {
    const double eps = std::fabs(p.x) * 2e-13 + 2e-13;
    auto it = std::lower_bound(byX.begin(), byX.end(), std::make_pair(p.x - eps, std::size_t{0}));
    for (; it != byX.end() && it->first <= p.x + eps; ++it) {
      if (CutPointsEqual(p, b.points[it->second])) return true;
    }
  }
  return false;
}

void IndexedSearch::CandidatePairs(const std::vector<CutBox>& a, const std::vector<CutBox>& b,
                                   std::vector<std::pair<int, int>>& out) const {
  out.clear();
  if (a.empty() || b.empty()) return;
  CutBox area = b.front();
  for (const CutBox& q : b) {
    area.Add(q.minX, q.minY);
    area.Add(q.maxX, q.maxY);
  }
  double extent = 0;
  for (const CutBox& q : b) extent += ChainGrid::Extent(q);
  ChainGrid grid(Side * extent / static_cast<double>(b.size()), b.size());
  for (int j = 0; j < static_cast<int>(b.size()); ++j) grid.Insert(j, b[static_cast<std::size_t>(j)]);
  std::vector<int> found;
  for (int i = 0; i < static_cast<int>(a.size()); ++i) {
    const CutBox& q = a[static_cast<std::size_t>(i)];
    if (!q.Meets(area)) continue;
    found.clear();
    grid.Query(q, [&](int j) {
      if (q.Meets(b[static_cast<std::size_t>(j)])) found.push_back(j);
    });
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (int j : found) out.emplace_back(i, j);
  }
}

}  // namespace

bool CutSearch::SimpleRing(const CutObject&, const CutClass&) const { return false; }

const CutSearch& IndexedCutSearch() {
  static const IndexedSearch search;
  return search;
}

namespace {

// The segments of an object in a grid by their boxes; arcs, whose nearest points come from
// their curve steps, are weighed for every query.
class GridSegmentNearest final : public SegmentNearestIndex {
 public:
  explicit GridSegmentNearest(const ObjectClass& o) : object(o) {
    std::vector<CutBox> boxes;
    std::vector<int> ids;
    for (PointClass* p = o.firstPoint; p; p = p->next) {
      const int id = static_cast<int>(starts.size());
      starts.push_back(p);
      if (p->kind == PointCorner || p->kind == PointOpen) continue;
      if (p->kind == PointXarc) {
        if (o.BaseKind() == ObjectPoly) always.push_back(id);
        continue;
      }
      CutBox b{p->x, p->y, p->x, p->y};
      if (p->kind == PointLine) {
        const PointClass& n = CurveSuccessor(o, *p);
        b.Add(n.x, n.y);
      }
      b.Pad();
      boxes.push_back(b);
      ids.push_back(id);
    }
    CutBox area{0, 0, 1, 1};
    if (!boxes.empty()) {
      area = boxes.front();
      for (const CutBox& b : boxes) {
        area.Add(b.minX, b.minY);
        area.Add(b.maxX, b.maxY);
      }
    }
    grid = std::make_unique<Grid>(area, 4 * boxes.size());
    for (std::size_t k = 0; k < boxes.size(); ++k) grid->Insert(ids[k], boxes[k]);
    seen.assign(starts.size(), 0);
  }

  double Nearest(const PointClass& P, double& x, double& y,
                 PointClass*& segmentStart) const override {
    const double none = 1e13;  // what the scan starts from: no farther segment wins
    int best = -1;
    double bestD = none, bestX = 0, bestY = 0;
    auto consider = [&](int id) {
      double d = 0, qx = 0, qy = 0;
      if (!NearestPointOnSegment(P, object, *starts[static_cast<std::size_t>(id)], d, qx, qy)) return;
      if (d < bestD || (best >= 0 && d == bestD && id < best)) {
        best = id;
        bestD = d;
        bestX = qx;
        bestY = qy;
      }
    };
    for (int id : always) consider(id);
    const Grid& g = *grid;
    if (++stamp == 0) {
      std::fill(seen.begin(), seen.end(), 0);
      stamp = 1;
    }
    g.Rings(
        P.x, P.y,
        [&](int i, int j) {
          for (int id : g.Cell(i, j)) {
            unsigned& mark = seen[static_cast<std::size_t>(id)];
            if (mark == stamp) continue;
            mark = stamp;
            consider(id);
          }
        },
        // Segments met first in the rings left lie farther than the best: none wins or ties.
        [&](double ring) { return best >= 0 && ring > bestD; });
    x = bestX;
    y = bestY;
    segmentStart = best >= 0 ? starts[static_cast<std::size_t>(best)] : nullptr;
    return bestD;
  }

 private:
  const ObjectClass& object;
  std::vector<PointClass*> starts;  // every point in list order: the numbers of the segments
  std::vector<int> always;
  std::unique_ptr<Grid> grid;
  mutable std::vector<unsigned> seen;
  mutable unsigned stamp = 0;
};

std::unique_ptr<SegmentNearestIndex> IndexedSearch::MakeSegmentNearest(const ObjectClass& o) const {
  return std::make_unique<GridSegmentNearest>(o);
}

}  // namespace
