// The searches of the cut engine. The engine asks them through this interface; the indexed
// implementation answers with spatial grids and gives the same answers, in the same orders, as
// a scan of every pair or every point would.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "foundation/mathcommon.h"
#include "geometry/cutmemory.h"

class CutClass;
class CutObject;
class ObjectClass;
class PointClass;
struct CutSegment;
struct CutPoint;

// floor(v) for |v| well inside the int64 range, without a library call.
inline std::int64_t FloorInt(double v) {
  const auto t = static_cast<std::int64_t>(v);
  return static_cast<double>(t) > v ? t - 1 : t;
}

struct CutBox {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  void Add(double x, double y);
  // Grown by a margin above the engine's relative tolerance.
  void Pad();
  // A coordinate is not a number: the box meets none.
  bool HasNaN() const { return std::isnan(minX) || std::isnan(minY) || std::isnan(maxX) || std::isnan(maxY); }
  bool Meets(const CutBox& o) const {
    return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
  }
};

// A fixed set of points, numbered by their position.
class NearestIndex {
 public:
  virtual ~NearestIndex() = default;
  // The nearest point (Distance; the smaller number on equal distances) and its distance;
  // -1 when there are no points.
  virtual int Nearest(double x, double y, double& distance) const = 0;
  // The numbers, ascending, of the points within distance r (ends included).
  virtual void Within(double x, double y, double r, std::vector<int>& out) const = 0;
  // The smallest number of a point at exactly (x, y) (what Nearest gives at distance 0), or -1.
  virtual int Exact(double x, double y) const {
    double d = 0;
    const int i = Nearest(x, y, d);
    return i >= 0 && d == 0 ? i : -1;
  }
  // Within, r first cut down to the nearest point's distance grown by the factor 1 + grow and
  // by 1e-12: all that a scan which keeps the nearest point so far, and lets it give way to one
  // nearly as near, can still pick.
  void WithinReach(double x, double y, double r, double grow, std::vector<int>& out) const {
    double nearest = 0;
    if (Nearest(x, y, nearest) >= 0) r = std::min(r, nearest * (1 + grow) + 1e-12);
    Within(x, y, r, out);
  }
};

// The segments of one drawing object, which must not change while the index is in use.
class SegmentNearestIndex {
 public:
  virtual ~SegmentNearestIndex() = default;
  // NearestPointOnObject of P on the object: the distance (1e13 when no segment offers a
  // point), the nearest point into (x, y) and the point that starts the winning segment, the
  // first in the object's order on equal distances.
  virtual double Nearest(const PointClass& P, double& x, double& y,
                         PointClass*& segmentStart) const = 0;
};

// The segments at each point of an engine, flat: those at the point of order i are
// items[first[i]] up to items[first[i + 1]].
struct CutAround {
  CutVector<std::size_t> first;
  CutVector<CutSegment*> items;
  std::span<CutSegment* const> At(int i) const {
    const auto k = static_cast<std::size_t>(i);
    return {items.data() + first[k], first[k + 1] - first[k]};
  }
};

class CutSearch {
 public:
  virtual ~CutSearch() = default;
  // Splits until no pair of segments can be split: each time the first segment in list order
  // that has a partner after it, with its first partner.
  virtual void SplitAll(CutClass& engine) const = 0;
  // For every point of the engine's list (by its order) the segments at it, in increasing
  // angle order, list order on equal angles. Two segments at a point may come in either order:
  // each is the other's neighbour both ways, so their links are the same.
  virtual void Around(const CutClass& engine, CutAround& around) const = 0;
  virtual bool SharePoint(const CutObject& a, const CutObject& b) const = 0;
  // Every pair (i, j) whose boxes may meet, ordered by i, then j; pairs left out never meet.
  virtual void CandidatePairs(const std::vector<CutBox>& a, const std::vector<CutBox>& b,
                              std::vector<std::pair<int, int>>& out) const = 0;
  virtual std::unique_ptr<NearestIndex> MakeNearest(std::vector<PointXY> points) const = 0;
  virtual std::unique_ptr<SegmentNearestIndex> MakeSegmentNearest(const ObjectClass& object) const = 0;
  // The closed outline touches itself nowhere: its points are distinct and no two of its
  // segments would be split against each other (in either order; the engine judges pairs).
  // Such an outline resolves into itself. The default says no, and the loops are resolved by
  // splitting and tracing.
  virtual bool SimpleRing(const CutObject& ring, const CutClass& engine) const;
};

const CutSearch& IndexedCutSearch();

// The angle of a segment at one of its ends: atan2 towards the other end, 0 for no length.
double SegmentAngleAt(const CutSegment& s, const CutPoint* point);
