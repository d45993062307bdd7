/*
 * Answers the engine's search questions by plain loops, while the splitting, comparing and
 * distance geometry stays in the routines it calls. Splitting rewrites the engine's segment list;
 * the other searches leave the engine alone and hand back offsets, pairs or a nearest-point index.
 * The remaining helpers number the current drawing in two passes, build outlines, and turn
 * outlines and segments into text that tests can compare.
 */
#include "geometry/cuttest.h"

#include "foundation/mathcommon.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/outline.h"

void LiteralCutSearch::SplitAll(CutClass& engine) const {
  auto& segs = engine.segments;
  for (;;) {
    // The pair loops do not look at alive, so removed segments have to leave the list before each
    // new scan.
    engine.Compact();
    bool split = false;
    for (std::size_t i = 0; i < segs.size() && !split; ++i) {
      for (std::size_t j = i + 1; j < segs.size() && !split; ++j) {
        CutSegment* s1 = segs[i];
        CutSegment* s2 = segs[j];
        int k = engine.SplitTouching(s1, s2);
        if (k == 0) k = engine.SplitCrossing(s1, s2);
        // A pair that only shares an end gets no pieces: removing it would lose both segments, and
        // counting it as a split would restart the scan forever. Crossing 0,0>2,2 with 0,2>2,0
        // leaves four pieces meeting at 1,1, which later scans pass over here.
        if (k != 0 && k != CutSharedEnd) {
          engine.RemoveSegment(s1);
          engine.RemoveSegment(s2);
          split = true;
        }
      }
    }
    if (!split) return;
  }
}

// Segments of point i lie in items from first[i] up to first[i + 1], so first has one entry more
// than there are points. Lists of 2, 0 and 3 segments give 0, 2, 2, 5.
void LiteralCutSearch::Around(const CutClass& engine, CutAround& around) const {
  around.first.assign(1, 0);
  around.items.clear();
  std::vector<CutSegment*> list;
  for (int i = 0; i < engine.points.Count(); ++i) {
    engine.SegmentsAtPoint(engine.points.At(i), list);
    around.items.insert(around.items.end(), list.begin(), list.end());
    around.first.push_back(around.items.size());
  }
}

bool LiteralCutSearch::SharePoint(const CutObject& a, const CutObject& b) const {
  for (const CutPoint& p : a.points)
    for (const CutPoint& q : b.points)
      if (CutPointsEqual(p, q)) return true;
  return false;
}

void LiteralCutSearch::CandidatePairs(const std::vector<CutBox>& a, const std::vector<CutBox>& b,
                                      std::vector<std::pair<int, int>>& out) const {
  out.clear();
  for (int i = 0; i < static_cast<int>(a.size()); ++i)
    for (int j = 0; j < static_cast<int>(b.size()); ++j) out.emplace_back(i, j);
}

namespace {
class LiteralNearest final : public NearestIndex {
 public:
  explicit LiteralNearest(std::vector<PointXY> p) : pts(std::move(p)) {}
  int Nearest(double x, double y, double& distance) const override {
    int best = -1;
    distance = 0;
    for (int i = 0; i < static_cast<int>(pts.size()); ++i) {
      const double d = Distance(x, y, pts[static_cast<std::size_t>(i)].x, pts[static_cast<std::size_t>(i)].y);
      // The test on best admits the first point, as no distance is below the initial 0; the strict
      // comparison keeps the lowest index on a tie.
      if (best < 0 || d < distance) {
        best = i;
        distance = d;
      }
    }
    return best;
  }
  void Within(double x, double y, double r, std::vector<int>& out) const override {
    out.clear();
    for (int i = 0; i < static_cast<int>(pts.size()); ++i)
      if (Distance(x, y, pts[static_cast<std::size_t>(i)].x, pts[static_cast<std::size_t>(i)].y) <= r)
        out.push_back(i);
  }

 private:
  std::vector<PointXY> pts;
};
}  // namespace

std::unique_ptr<NearestIndex> LiteralCutSearch::MakeNearest(std::vector<PointXY> points) const {
  return std::make_unique<LiteralNearest>(std::move(points));
}

namespace {
class LiteralSegmentNearest final : public SegmentNearestIndex {
 public:
  explicit LiteralSegmentNearest(const ObjectClass& o) : object(o) {}
  double Nearest(const PointClass& P, double& x, double& y, PointClass*& segmentStart) const override {
    return NearestPointOnObject(P, object, x, y, segmentStart);
  }

 private:
  // Borrowed, so the object must outlive the index.
  const ObjectClass& object;
};
}  // namespace

std::unique_ptr<SegmentNearestIndex> LiteralCutSearch::MakeSegmentNearest(const ObjectClass& object) const {
  return std::make_unique<LiteralSegmentNearest>(object);
}

// The first pass sets endPos to -1, which stays on whatever has left the lists by the second. If
// the middle one of three objects goes, the last ends with startPos 2 and endPos 1.
void TestCutLog::Number(bool start) {
  int n = 0;
  for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next, ++n) {
    (start ? o->startPos : o->endPos) = n;
    if (start) o->endPos = -1;
    int k = 0;
    for (PointClass* p = o->firstPoint; p; p = p->next, ++k) {
      (start ? p->startPos : p->endPos) = k;
      if (start) p->endPos = -1;
    }
  }
}

ObjectClass* AddPolygon(DrawingData& drawing, const std::vector<PointXY>& points, bool closed) {
  ObjectClass* o = drawing.NewObject(ObjectPoly);
  for (std::size_t i = 0; i < points.size(); ++i)
    o->AddPoint(points[i].x, points[i].y, !closed && i + 1 == points.size() ? PointOpen : PointLine);
  return o;
}

std::string Describe(const ObjectClass& o) {
  std::string s;
  for (const PointClass* p = o.firstPoint; p; p = p->next) {
    if (!s.empty()) s += ' ';
    s += FloatToStrGeneral(p->x, 15) + "," + FloatToStrGeneral(p->y, 15) + "," +
         (p->kind ? std::string(1, static_cast<char>(p->kind)) : std::string("N")) + "," +
         p->GetName().c_str();
  }
  return s;
}

std::string SegmentsOf(const CutClass& engine) {
  std::string s;
  for (const auto& g : engine.segments) {
    // Removed segments may still be listed until Compact runs.
    if (!g->alive) continue;
    if (!s.empty()) s += ' ';
    s += FloatToStrGeneral(g->start->x, 6) + "," + FloatToStrGeneral(g->start->y, 6) + ">" +
         FloatToStrGeneral(g->end->x, 6) + "," + FloatToStrGeneral(g->end->y, 6) + ":" +
         std::to_string(g->first) + "/" + std::to_string(g->second);
  }
  return s;
}
