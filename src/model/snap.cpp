#include "model/snap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/mathcommon.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/outline.h"
#include "model/systemabs.h"

namespace {

constexpr unsigned PointHidden = 0x80;

bool Hidden(const PointClass* p) { return (p->drawState & PointHidden) != 0; }

// Shown objects of the current drawing that are not temporary and lie on a layer that is on.
std::vector<ObjectClass*> Candidates() {
  std::vector<ObjectClass*> list;
  const DrawingData* drawing = CurrentDrawing();
  for (ObjectClass* o = drawing->firstObject; o; o = o->next) {
    if (o->IsShown() && !(o->state & ObjectTemporary) && drawing->IsLayerOn(o->layer)) {
      list.push_back(o);
    }
  }
  return list;
}

double Distance2(const PointClass& a, double x, double y) {
  return (a.x - x) * (a.x - x) + (a.y - y) * (a.y - y);
}

pYamlStringList TypeNone() {
  auto list = std::make_shared<YamlStringList>();
  list->AddKeyValue("Type", "None");
  return list;
}

void AddPointBlock(YamlStringList& list, const char* key, const PointClass* p,
                   const ObjectClass* object) {
  list.AddKeyBlock(key, p->ToYamlRef(object));
}

// Whether the object is still in the current drawing and holds the point, the one of that
// serial. A snap keeps its result until the next one, and a command may delete those objects or
// points meanwhile (and make others at their addresses); only the drawing's own points are
// read, so a stale result is never read.
bool Live(const ObjectClass* object, const PointClass* point, std::uint64_t serial) {
  if (!object || !point) return false;
  for (const ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) {
    if (o != object) continue;
    for (const PointClass* p = o->firstPoint; p; p = p->next)
      if (p == point) return p->Serial() == serial;
    return false;
  }
  return false;
}

// "LineStyle" and the blocks of the segment that starts at p (Midpoint and Nearest).
void DescribeSegment(YamlStringList& list, const ObjectClass* object, const PointClass* p) {
  const PointClass* next = object->NextPoint(p);
  if (p->kind == PointXarc) {
    list.AddKeyValue("LineStyle", "Arc");
    AddPointBlock(list, "Start", p, object);
    AddPointBlock(list, "Corner", next, object);
    AddPointBlock(list, "End", object->NextPoint(next), object);
  } else {
    list.AddKeyValue("LineStyle", "Line");
    AddPointBlock(list, "Start", p, object);
    AddPointBlock(list, "End", next, object);
  }
}

double Angle(double dx, double dy) {
  if (NearlyEqual(dx, 0) && NearlyEqual(dy, 0)) return 0;
  return std::atan2(dy, dx);
}

}  // namespace

// ---- base

SnapType::~SnapType() {
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->HideSnapMark();
}

pYamlStringList SnapType::Describe() const { return TypeNone(); }

bool SnapType::IsCloseEnough(const PointClass& pick, const PointClass& out) const {
  return std::fabs(out.x - pick.x) + std::fabs(out.y - pick.y) < tolerance;
}

double SnapType::ScreenLength50() const {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (!screen) return tolerance;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  screen->DeviceToWorld(50, 50, x1, y1);
  screen->DeviceToWorld(0, 0, x0, y0);
  return x1 - x0;
}

bool SnapType::TrySnap(const PointClass& pick, PointClass& out) {
  tolerance = ScreenLength50();
  held_ = nullptr;
  // Copies: the caller may pass one point as both.
  const PointClass at(pick.x, pick.y);
  PointClass result(pick.x, pick.y);
  found = false;
  if (Compute(at, result) != 0 && IsCloseEnough(at, result)) {
    found = true;
    KeepSerials();
    out.x = result.x;
    out.y = result.y;
    return true;
  }
  out.x = at.x;
  out.y = at.y;
  return false;
}

pYamlStringList SnapType::DescribeResult() const {
  if (held_) return held_;
  return found ? Describe() : TypeNone();
}

// ---- grid

SnapTypeGrid::SnapTypeGrid() {
  DrawingData* drawing = CurrentDrawing();
  if (drawing->GetGrid()) return;
  drawing->showGrid = 1;
  DrawingIfc().Grid(true);
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->DrawGrid();
}

int SnapTypeGrid::Compute(const PointClass& pick, PointClass& out) {
  const double g = SystemIfc().ToInternalUnits(CurrentDrawing()->gridScale, 0);
  if (g == 0 || !std::isfinite(g)) return 0;
  out.x = g * std::floor(pick.x / g + 0.5);
  out.y = g * std::floor(pick.y / g + 0.5);
  return 1;
}

// ---- end point

bool SnapTypeEnd::FindEndPoint(const PointClass& pick, PointClass& out, int& kind) {
  kind = 0;
  object = nullptr;
  point = nullptr;
  double best = 0;
  for (ObjectClass* o : Candidates()) {
    const PointClass* first = o->firstPoint;
    if (!first) continue;
    if (first->next) {
      double far = 0;
      for (const PointClass* p = first; p; p = p->next) far = std::max(far, first->DistanceTo(*p));
      if (NearlyEqual(far, 0)) continue;
    }
    for (PointClass* p = o->firstPoint; p; p = p->next) {
      if (Hidden(p)) continue;
      const double d2 = Distance2(*p, pick.x, pick.y);
      if (point && p->Coincides(*point) && o->layer < object->layer) {
        object = o;
        point = p;
      } else if (!point || best * best > d2) {
        out.x = p->x;
        out.y = p->y;
        best = std::sqrt(d2);
        kind = p->kind;
        object = o;
        point = p;
      }
    }
  }
  return object != nullptr;
}

int SnapTypeEnd::Compute(const PointClass& pick, PointClass& out) {
  int kind = 0;
  return SnapTypeEnd::FindEndPoint(pick, out, kind) ? 1 : 0;
}

pYamlStringList SnapTypeEnd::Describe() const {
  if (!Live(object, point, pointSerial)) return TypeNone();
  auto list = std::make_shared<YamlStringList>();
  list->AddKeyValue("Type", "EndPoint");
  AddPointBlock(*list, "End", point, object);
  return list;
}

// ---- nearest

int SnapTypeNearest::Compute(const PointClass& pick, PointClass& out) {
  object = nullptr;
  point = nullptr;
  nearerEnd = nullptr;
  bool counted = false;
  double best = 0;
  for (ObjectClass* o : Candidates()) {
    PointClass at;
    PointClass* start = nullptr;
    const double d = at.SnapToObject(pick, *o, start);
    if (!start || Hidden(start) || Hidden(o->NextPoint(start))) continue;
    if (counted && !(d < best)) continue;
    counted = true;
    best = d;
    out.x = at.x;
    out.y = at.y;
    object = o;
    point = start;
    PointClass* next = o->NextVertex(start);
    nearerEnd = pick.DistanceTo(*start) < pick.DistanceTo(*next) ? start : next;
  }
  return counted ? 1 : 0;
}

pYamlStringList SnapTypeNearest::Describe() const {
  if (!Live(object, point, pointSerial)) return TypeNone();
  auto list = std::make_shared<YamlStringList>();
  list->AddKeyValue("Type", "Nearest");
  DescribeSegment(*list, object, point);
  return list;
}

// ---- ortho

int SnapTypeOrtho::Compute(const PointClass& pick, PointClass& out) {
  const SystemAbstract& system = SystemIfc();
  const double rx = system.lastClickX, ry = system.lastClickY;
  if (std::fabs(pick.x - rx) < std::fabs(pick.y - ry)) {
    out.x = rx;
    out.y = pick.y;
  } else {
    out.x = pick.x;
    out.y = ry;
  }
  return 1;
}

bool SnapTypeOrtho::IsCloseEnough(const PointClass& pick, const PointClass& out) const {
  return (NearlyEqual(out.x, pick.x) && std::fabs(out.y - pick.y) < tolerance) ||
         (NearlyEqual(out.y, pick.y) && std::fabs(out.x - pick.x) < tolerance);
}

// ---- midpoint

int SnapTypeMidPoint::Compute(const PointClass& pick, PointClass& out) {
  object = nullptr;
  point = nullptr;
  firstCandidate = true;
  for (ObjectClass* o : Candidates()) {
    if (o->BaseKind() != ObjectPoly) continue;
    for (PointClass* p = o->firstPoint; p; p = p->next) {
      double mx = 0, my = 0;
      if (p->kind == PointLine) {
        const PointClass* n = o->NextPoint(p);
        mx = (p->x + n->x) / 2;
        my = (p->y + n->y) / 2;
      } else if (p->kind == PointXarc) {
        const PointClass& K = *o->NextPoint(p);
        const PointClass& E = *o->NextPoint(&K);
        PointClass centre;
        centre.SetCurvePoint(*p, K, E);
        double a1 = Angle(p->x - centre.x, p->y - centre.y);
        double a2 = Angle(E.x - centre.x, E.y - centre.y);
        if (std::fabs(a1) == M_PI) a1 = a2 >= 0 ? M_PI : -M_PI;
        if (std::fabs(a2) == M_PI) a2 = a1 >= 0 ? M_PI : -M_PI;
        const double m = (a1 + a2) / 2;
        PointClass middle(centre.x + std::cos(m), centre.y + std::sin(m));
        middle.SetFromThreePoints(*p, K, E);
        mx = middle.x;
        my = middle.y;
      } else {
        continue;
      }
      const double d2 = (mx - pick.x) * (mx - pick.x) + (my - pick.y) * (my - pick.y);
      if (firstCandidate || d2 < bestDistance2) {
        firstCandidate = false;
        bestDistance2 = d2;
        resultX = mx;
        resultY = my;
        object = o;
        point = p;
      }
    }
  }
  if (firstCandidate) return 0;
  out.x = resultX;
  out.y = resultY;
  return 1;
}

pYamlStringList SnapTypeMidPoint::Describe() const {
  if (!Live(object, point, pointSerial)) return TypeNone();
  auto list = std::make_shared<YamlStringList>();
  list->AddKeyValue("Type", "Center");
  DescribeSegment(*list, object, point);
  return list;
}

// ---- intersection

namespace {

// A segment as IntersectSegments takes it from a candidate: a line point to the point after
// it, an arc start through its corner to the point after that (the arc's pieces lie in the
// triangle of the three). Its box, grown by a margin well above the tolerances of the crossing
// tests, holds every crossing the segment can report.
struct CrossingSegment {
  double minX, minY, maxX, maxY;
  int object;  // the candidate's place in the list
  PointClass* start;
  int level;   // of the search grid; -1: a coordinate is not finite
};

bool Meet(const CrossingSegment& a, const CrossingSegment& b) {
  return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

bool SegmentAt(const ObjectClass& o, PointClass* p, int object, CrossingSegment& s) {
  if (p->kind != PointLine && p->kind != PointXarc) return false;
  auto after = [&o](const PointClass* q) {
    const PointClass* n = o.NextPoint(q);
    return n ? n : q;
  };
  const PointClass* k = after(p);
  s = CrossingSegment{std::min(p->x, k->x), std::min(p->y, k->y), std::max(p->x, k->x),
                      std::max(p->y, k->y), object, p, 0};
  if (p->kind == PointXarc) {
    const PointClass* e = after(k);
    s.minX = std::min(s.minX, e->x);
    s.minY = std::min(s.minY, e->y);
    s.maxX = std::max(s.maxX, e->x);
    s.maxY = std::max(s.maxY, e->y);
  }
  const double m = std::max({std::fabs(s.minX), std::fabs(s.minY), std::fabs(s.maxX), std::fabs(s.maxY)});
  const double pad = 1e-9 * (1 + m);
  s.minX -= pad;
  s.minY -= pad;
  s.maxX += pad;
  s.maxY += pad;
  if (!std::isfinite(s.minX + s.minY + s.maxX + s.maxY)) s.level = -1;
  return true;
}

// The pairs of segments of different objects whose boxes meet, in the order in which a search
// of every pair meets them: by the first object's place, the second's, then the segments'
// places (the segments come in that order). Grids of square cells whose sides double from one
// level to the next: a segment lies in the cells of the first level whose side its box's
// extent does not exceed (at most two by two), and looks for partners in the cells of its own
// level and of every coarser one. A pair is taken in the one cell that holds the lower left
// corner of where the two boxes meet.
std::vector<std::pair<int, int>> MeetingPairs(std::vector<CrossingSegment>& segments) {
  std::vector<std::pair<int, int>> pairs;
  std::vector<double> extents;
  double far = 0;
  for (const CrossingSegment& s : segments) {
    if (s.level < 0) continue;
    const double e = std::max(s.maxX - s.minX, s.maxY - s.minY);
    if (e > 0) extents.push_back(e);
    far = std::max({far, std::fabs(s.minX), std::fabs(s.minY), std::fabs(s.maxX), std::fabs(s.maxY)});
  }
  // The finest side: the median extent, kept large enough that cell numbers stay far inside
  // 64 bits.
  double side0 = 1;
  if (!extents.empty()) {
    auto middle = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
    std::nth_element(extents.begin(), middle, extents.end());
    side0 = *middle;
  }
  side0 = std::max(side0, std::ldexp(far, -40));
  auto sideOf = [side0](int level) { return std::ldexp(side0, level); };
  auto cell = [](double v, double side) { return static_cast<std::int64_t>(std::floor(v / side)); };

  struct Entry {
    int level;
    std::int64_t x, y;
    int segment;
    bool operator<(const Entry& o) const {
      return std::tie(level, x, y, segment) < std::tie(o.level, o.x, o.y, o.segment);
    }
  };
  std::vector<Entry> entries;
  std::vector<int> levels, wild;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    CrossingSegment& s = segments[i];
    if (s.level > 0) s.level = 0;
    if (s.level < 0) {
      wild.push_back(static_cast<int>(i));
      continue;
    }
    const double e = std::max(s.maxX - s.minX, s.maxY - s.minY);
    while (sideOf(s.level) < e) ++s.level;
    const double side = sideOf(s.level);
    for (std::int64_t y = cell(s.minY, side); y <= cell(s.maxY, side); ++y)
      for (std::int64_t x = cell(s.minX, side); x <= cell(s.maxX, side); ++x)
        entries.push_back(Entry{s.level, x, y, static_cast<int>(i)});
    levels.push_back(s.level);
  }
  std::sort(entries.begin(), entries.end());
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());

  for (std::size_t i = 0; i < segments.size(); ++i) {
    const CrossingSegment& a = segments[i];
    if (a.level < 0) continue;
    for (auto level = std::lower_bound(levels.begin(), levels.end(), a.level); level != levels.end(); ++level) {
      const double side = sideOf(*level);
      for (std::int64_t y = cell(a.minY, side); y <= cell(a.maxY, side); ++y)
        for (std::int64_t x = cell(a.minX, side); x <= cell(a.maxX, side); ++x) {
          auto it = std::lower_bound(entries.begin(), entries.end(), Entry{*level, x, y, -1});
          for (; it != entries.end() && it->level == *level && it->x == x && it->y == y; ++it) {
            const std::size_t j = static_cast<std::size_t>(it->segment);
            const CrossingSegment& b = segments[j];
            if ((b.level == a.level && j <= i) || b.object == a.object || !Meet(a, b)) continue;
            if (cell(std::max(a.minX, b.minX), side) != x || cell(std::max(a.minY, b.minY), side) != y)
              continue;
            pairs.emplace_back(static_cast<int>(std::min(i, j)), static_cast<int>(std::max(i, j)));
          }
        }
    }
  }
  // A box that is not a number may meet anything: its segment is tried with every other.
  for (int w : wild) {
    for (int j = 0; j < static_cast<int>(segments.size()); ++j) {
      if (segments[static_cast<std::size_t>(j)].object != segments[static_cast<std::size_t>(w)].object)
        pairs.emplace_back(std::min(w, j), std::max(w, j));
    }
  }
  auto objectOf = [&segments](int k) { return segments[static_cast<std::size_t>(k)].object; };
  std::sort(pairs.begin(), pairs.end(), [&](const std::pair<int, int>& p, const std::pair<int, int>& q) {
    return std::make_tuple(objectOf(p.first), objectOf(p.second), p.first, p.second) <
           std::make_tuple(objectOf(q.first), objectOf(q.second), q.first, q.second);
  });
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  return pairs;
}

// The crossing the search settles on: the first met of the nearest to the pick.
struct CrossingFound {
  bool any = false;  // some pair of segments crossed
  double distance = 0;
  double x = 0, y = 0;
  int first = -1, second = -1;  // the segments, the earlier object's first
};

// The segment pair's crossings into scratch, by IntersectSegments with the earlier object's
// segment first; the count.
int Cross(const std::vector<ObjectClass*>& candidates, const CrossingSegment& a,
          const CrossingSegment& b, PointClass* scratch) {
  return IntersectSegments(*candidates[static_cast<std::size_t>(a.object)], *a.start,
                           *candidates[static_cast<std::size_t>(b.object)], *b.start, scratch[0],
                           scratch[1], scratch[2], scratch[3], true);
}

// Every pair of segments of two candidates, each pair of objects once, as if tried in turn
// (the earlier object's segments outermost), the first crossing strictly nearer than those
// before it taken. Pairs whose boxes do not meet cross nowhere and write no scratch point, so
// they are passed over; the four scratch points carry over from one pair to the next (a pair
// may count more crossings than it writes).
void EveryPair(const PointClass& pick, const std::vector<ObjectClass*>& candidates,
               std::vector<CrossingSegment>& segments, CrossingFound& found) {
  PointClass scratch[4];
  for (const auto& [u, v] : MeetingPairs(segments)) {
    const int n = Cross(candidates, segments[static_cast<std::size_t>(u)],
                        segments[static_cast<std::size_t>(v)], scratch);
    for (int k = std::min(n, 4) - 1; k >= 0; --k) {
      const double d = pick.DistanceTo(scratch[k]);
      if (found.any && !(d < found.distance)) continue;
      found = CrossingFound{true, d, scratch[k].x, scratch[k].y, u, v};
    }
  }
}

// The same crossing, found from the segments nearest to the pick outward: the crossings within
// some distance lie in boxes within it, so trying every pair of those segments finds them all,
// and what every pair gives is the one of the nearest crossings met first. False when that
// cannot be told so: a coordinate that is not a number, or a pair that would leave a scratch
// point of an earlier pair in its count.
bool NearestFirst(const PointClass& pick, const std::vector<ObjectClass*>& candidates,
                  const std::vector<CrossingSegment>& segments, CrossingFound& found) {
  if (!std::isfinite(pick.x) || !std::isfinite(pick.y)) return false;
  std::vector<std::pair<double, int>> byReach;  // a box's distance from the pick
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const CrossingSegment& s = segments[i];
    if (s.level < 0) return false;
    const double dx = std::max({s.minX - pick.x, pick.x - s.maxX, 0.0});
    const double dy = std::max({s.minY - pick.y, pick.y - s.maxY, 0.0});
    byReach.emplace_back(std::hypot(dx, dy), static_cast<int>(i));
  }
  std::sort(byReach.begin(), byReach.end());
  const std::size_t all = byReach.size();
  std::vector<int> chosen;
  std::vector<CrossingSegment> near;
  for (std::size_t m = std::min<std::size_t>(64, all);; m = std::min(2 * m, all)) {
    // Every segment whose box lies nearer than reach is among the m.
    const double reach = m < all ? byReach[m].first : HUGE_VAL;
    chosen.clear();
    for (std::size_t i = 0; i < m; ++i) chosen.push_back(byReach[i].second);
    std::sort(chosen.begin(), chosen.end());  // their order among all segments
    near.clear();
    for (int i : chosen) near.push_back(segments[static_cast<std::size_t>(i)]);
    CrossingFound best;
    // Where a crossing is met: the two objects, the two segments, the crossing's turn.
    using Place = std::tuple<int, int, int, int, int>;
    Place bestPlace{};
    PointClass scratch[4];
    for (const auto& [u, v] : MeetingPairs(near)) {
      for (PointClass& q : scratch) q.x = q.y = std::nan("");
      const int n = Cross(candidates, near[static_cast<std::size_t>(u)], near[static_cast<std::size_t>(v)], scratch);
      const int k0 = std::min(n, 4) - 1;
      for (int k = k0; k >= 0; --k) {
        if (std::isnan(scratch[k].x) || std::isnan(scratch[k].y)) return false;
        const double d = pick.DistanceTo(scratch[k]);
        const CrossingSegment& a = near[static_cast<std::size_t>(u)];
        const CrossingSegment& b = near[static_cast<std::size_t>(v)];
        const Place place{a.object, b.object, chosen[static_cast<std::size_t>(u)],
                          chosen[static_cast<std::size_t>(v)], k0 - k};
        if (best.any && !(d < best.distance || (d == best.distance && place < bestPlace))) continue;
        best = CrossingFound{true, d, scratch[k].x, scratch[k].y, std::get<2>(place), std::get<3>(place)};
        bestPlace = place;
      }
    }
    if ((best.any && best.distance < reach) || m == all) {
      found = best;
      return true;
    }
  }
}

}  // namespace

// Pairs of segments of two near candidates are searched for crossings; see EveryPair for which
// one is taken, and NearestFirst for how it is found without trying every pair.
int SnapTypeInter::Compute(const PointClass& pick, PointClass& out) {
  object1 = object2 = nullptr;
  start1 = start2 = nullptr;
  const std::vector<ObjectClass*> candidates = Candidates();
  std::vector<CrossingSegment> segments;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    double x = 0, y = 0;
    PointClass* start = nullptr;
    if (!(NearestPointOnObject(pick, *candidates[i], x, y, start) < tolerance)) continue;
    CrossingSegment s{};
    for (PointClass* p = candidates[i]->firstPoint; p; p = p->next)
      if (SegmentAt(*candidates[i], p, static_cast<int>(i), s)) segments.push_back(s);
  }
  CrossingFound found;
  if (!NearestFirst(pick, candidates, segments, found)) {
    found = CrossingFound{};
    EveryPair(pick, candidates, segments, found);
  }
  const bool have = found.any;
  if (have) {
    intersection = true;
    out.x = found.x;
    out.y = found.y;
    const CrossingSegment& a = segments[static_cast<std::size_t>(found.first)];
    const CrossingSegment& b = segments[static_cast<std::size_t>(found.second)];
    object1 = candidates[static_cast<std::size_t>(a.object)];
    start1 = a.start;
    object2 = candidates[static_cast<std::size_t>(b.object)];
    start2 = b.start;
  }
  PointClass end;
  int kind = 0;
  if (SnapTypeEnd::FindEndPoint(pick, end, kind) && (!have || pick.DistanceTo(end) < found.distance)) {
    out.x = end.x;
    out.y = end.y;
    intersection = false;
    return 1;
  }
  if (have) {
    object = object1;
    point = start1;
  }
  return have ? 1 : 0;
}

void SnapTypeInter::KeepSerials() {
  SnapType::KeepSerials();
  serial1 = start1 ? start1->Serial() : 0;
  serial2 = start2 ? start2->Serial() : 0;
}

pYamlStringList SnapTypeInter::Describe() const {
  if (!intersection) return SnapTypeEnd::Describe();
  if (!Live(object1, start1, serial1) || !Live(object2, start2, serial2)) return TypeNone();
  auto list = std::make_shared<YamlStringList>();
  list->AddKeyValue("Type", "Intersect");
  const PointClass* next1 = object1->NextPoint(start1);
  if (start1->kind == PointXarc) {
    AddPointBlock(*list, "Start1", start1, object1);
    AddPointBlock(*list, "Corner1", next1, object1);
    AddPointBlock(*list, "End1", object1->NextPoint(next1), object1);
    list->AddKeyValue("LineStyle1", "Arc");
  } else {
    list->AddKeyValue("LineStyle1", "Line");
    AddPointBlock(*list, "Start1", start1, object1);
    AddPointBlock(*list, "End1", next1, object1);
  }
  const PointClass* next2 = object2->NextPoint(start2);
  if (start2->kind == PointXarc) {
    list->AddKeyValue("LineStyle2", "Arc");
    AddPointBlock(*list, "Start2", start2, object2);
    AddPointBlock(*list, "Corner2", next2, object2);
    AddPointBlock(*list, "End2", object2->NextPoint(next2), object2);
  } else {
    list->AddKeyValue("LineStyle2", "Line");
    AddPointBlock(*list, "Start2", start2, object2);
    AddPointBlock(*list, "End2", next2, object2);
  }
  return list;
}

// ---- offset

SnapTypeOffset::SnapTypeOffset(bool ask) {
  if (!ask) return;
  SystemAbstract& system = SystemIfc();
  double d1 = system.ToDisplayUnits(system.snapOffset1, 0);
  double d2 = system.ToDisplayUnits(system.snapOffset2, 0);
  DialogAbs& dialog = DialogIfc();
  dialog.BeginEntryDialog("Snap to Offset");
  dialog.AddNumberField("Distance :", &d1);
  dialog.AddNumberField("Distance :", &d2);
  accepted = dialog.ShowEntryDialog() ? 1 : 0;
  system.snapOffset1 = system.ToInternalUnits(d1, 0);
  system.snapOffset2 = system.ToInternalUnits(d2, 0);
}

int SnapTypeOffset::Compute(const PointClass& pick, PointClass& out) {
  const SystemAbstract& system = SystemIfc();
  const double d1 = system.snapOffset1, d2 = system.snapOffset2;
  const double radius = std::max(4 * std::max(d1, d2), ScreenLength50());
  bool have = false;
  double best = 0;
  PointClass offset;
  auto search = [&](const ObjectClass& o, double da, double db) {
    for (const PointClass* v = o.firstPoint; v; v = v->next) {
      if (!(pick.DistanceTo(*v) < radius)) continue;
      const PointClass& a = *o.PrevPoint(v);
      const PointClass& c = *o.NextPoint(v);
      for (int side = 0; side <= 1; ++side) {
        offset.SetBisectorPoint(a, *v, c, da, db, side);
        const double d = pick.DistanceTo(offset);
        if (have && !(d < best)) continue;
        have = true;
        best = d;
        out.x = offset.x;
        out.y = offset.y;
      }
    }
  };
  for (ObjectClass* o : Candidates()) {
    if (o->BaseKind() != ObjectPoly || o->PointCount() < 2) continue;
    search(*o, d1, d2);
    if (!NearlyEqual(d1, d2)) search(*o, d2, d1);
  }
  return have ? 1 : 0;
}

// ---- measured distance

SnapTypeMeasuredDist::SnapTypeMeasuredDist(bool ask) {
  if (!ask) return;
  SystemAbstract& system = SystemIfc();
  double d = system.ToDisplayUnits(system.snapDistance, 0);
  DialogAbs& dialog = DialogIfc();
  dialog.BeginEntryDialog("Snap to Measured Distance");
  dialog.AddNumberField("Distance :", &d);
  accepted = dialog.ShowEntryDialog() ? 1 : 0;
  if (!accepted) return;
  system.ShowStatusF(" *Select reference point* ");
  system.snapDistance = system.ToInternalUnits(d, 0);
}

int SnapTypeMeasuredDist::Compute(const PointClass& pick, PointClass& out) {
  if (!reference) {
    int kind = 0;
    if (!SnapTypeEnd::FindEndPoint(pick, out, kind)) return 0;
    return kind == PointLine || kind == PointOpen || kind == PointXarc ? 1 : 0;
  }
  // The reference's object may have gone since the reference was taken.
  if (!object || !CurrentDrawing()->HasObject(object)) return 0;
  PointClass at;
  if (!ObjectClass::PointAtDistance(object, referencePoint, SystemIfc().snapDistance, pick, at)) {
    return 0;
  }
  out.x = at.x;
  out.y = at.y;
  return 1;
}

bool SnapTypeMeasuredDist::AcceptPoint() {
  SystemAbstract& system = SystemIfc();
  if (reference) {
    reference = 0;
    system.ShowStatusF("*Select reference point*");
    return true;
  }
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (!screen) return true;
  const PointClass last(screen->mouseX, screen->mouseY);
  PointClass snapped;
  if (TrySnap(last, snapped) && IsCloseEnough(last, snapped)) {
    referencePoint.x = snapped.x;
    referencePoint.y = snapped.y;
    reference = 1;
    system.ShowStatusF("*Reference point selected*");
    return false;
  }
  return true;
}
