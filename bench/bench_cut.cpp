// libs: sart_geometry geos_c
// Cut and Join of two outlines of n flattened segments whose boundaries cross at about 2 % of
// their segments, beside GEOS on the same operands: intersection and difference for the cut,
// union for the join. The counters give the areas: the cut's pieces together (A's area) and
// the join's outline; GEOS's A and B together and union, of the outlines as drawn and of the
// outlines as the cut takes them (a point within 0.001 of the one before it in x and in y is
// left out: at 50,000 segments the points lie about 0.0013 apart).
#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/mathcommon.h"
#include "geometry/cutclass.h"
#include "geometry/cutorjoin.h"
#include "model/drawing.h"
#include "model/object.h"

namespace {

// A: a circle of radius 10; B: a radius waving by 0.5 with 0.01 n waves, so 0.02 n crossings.
std::vector<PointXY> Outline(int n, bool wavy) {
  std::vector<PointXY> p;
  const int waves = std::max(1, n / 100);
  for (int i = 0; i < n; ++i) {
    const double t = 2 * Pi * (i + (wavy ? 0.37 : 0)) / n;
    const double r = wavy ? 10 + 0.5 * std::sin(waves * t) : 10;
    p.push_back(PointXY{r * std::cos(t) + (wavy ? 0.013 : 0), r * std::sin(t)});
  }
  return p;
}

ObjectClass* AddOutline(DrawingData& drawing, const std::vector<PointXY>& points) {
  ObjectClass* o = drawing.NewObject(ObjectPoly);
  for (const PointXY& q : points) o->AddPoint(q.x, q.y, PointLine);
  return o;
}

struct Operands {
  explicit Operands(int n) : before(SetCurrentDrawing(&drawing)) {
    a = AddOutline(drawing, Outline(n, false));
    b = AddOutline(drawing, Outline(n, true));
    cutA = std::make_unique<CutObject>(*a);
    cutB = std::make_unique<CutObject>(*b);
  }
  ~Operands() { SetCurrentDrawing(before); }
  DrawingData drawing;
  DrawingData* before;
  ObjectClass* a = nullptr;
  ObjectClass* b = nullptr;
  std::unique_ptr<CutObject> cutA, cutB;
};

void BM_SplitSegments(benchmark::State& state) {
  Operands ops(static_cast<int>(state.range(0)));
  std::size_t faces = 0;
  for (auto _ : state) {
    CutClass engine(1);
    engine.A = std::make_unique<CutObject>(*ops.cutA);
    engine.B = std::make_unique<CutObject>(*ops.cutB);
    engine.SplitSegments();
    faces = engine.faces.size();
  }
  state.counters["pieces"] = static_cast<double>(faces);
}

void BM_JoinObjects(benchmark::State& state) {
  Operands ops(static_cast<int>(state.range(0)));
  std::size_t faces = 0;
  for (auto _ : state) {
    CutClass engine(1);
    engine.A = std::make_unique<CutObject>(*ops.cutA);
    engine.B = std::make_unique<CutObject>(*ops.cutB);
    engine.JoinObjects();
    faces = engine.faces.size();
  }
  state.counters["pieces"] = static_cast<double>(faces);
}

void BM_CutOrJoin(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool cut = state.range(1) != 0;
  const auto pa = Outline(n, false), pb = Outline(n, true);
  std::size_t pieces = 0;
  double area = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto drawing = std::make_unique<DrawingData>();
    DrawingData* before = SetCurrentDrawing(drawing.get());
    ObjectClass* a = AddOutline(*drawing, pa);
    ObjectClass* b = AddOutline(*drawing, pb);
    state.ResumeTiming();
    CutOrJoinResult r;
    CutOrJoinObjects(a, b, cut, &r);
    pieces = r.pieces.size();
    state.PauseTiming();
    area = 0;
    for (const ObjectClass* piece : r.pieces) area += std::fabs(piece->Area());
    SetCurrentDrawing(before);
    drawing.reset();
    state.ResumeTiming();
  }
  state.counters["pieces"] = static_cast<double>(pieces);
  state.counters["area"] = area;
}

GEOSGeometry* Polygon(GEOSContextHandle_t h, const std::vector<PointXY>& p) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(p.size() + 1), 2);
  for (std::size_t i = 0; i <= p.size(); ++i) {
    const PointXY& q = p[i % p.size()];
    GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), q.x, q.y);
  }
  return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
}

// The points the cut takes of a closed outline.
std::vector<PointXY> Taken(const std::vector<PointXY>& points) {
  DrawingData drawing;
  std::vector<PointXY> taken;
  for (const CutPoint& p : CutObject(*AddOutline(drawing, points)).points) taken.push_back({p.x, p.y});
  taken.pop_back();  // the first point again
  return taken;
}

double Area(GEOSContextHandle_t h, const GEOSGeometry* g) {
  double area = 0;
  GEOSArea_r(h, g, &area);
  return area;
}

struct Geos {
  Geos(int n, bool taken) : h(GEOS_init_r()) {
    a = Polygon(h, taken ? Taken(Outline(n, false)) : Outline(n, false));
    b = Polygon(h, taken ? Taken(Outline(n, true)) : Outline(n, true));
  }
  ~Geos() {
    GEOSGeom_destroy_r(h, a);
    GEOSGeom_destroy_r(h, b);
    GEOS_finish_r(h);
  }
  GEOSContextHandle_t h;
  GEOSGeometry* a;
  GEOSGeometry* b;
};

void BM_GeosIntersectionAndDifference(benchmark::State& state) {
  Geos g(static_cast<int>(state.range(0)), state.range(1) != 0);
  double area = 0;
  for (auto _ : state) {
    GEOSGeometry* inside = GEOSIntersection_r(g.h, g.a, g.b);
    GEOSGeometry* outside = GEOSDifference_r(g.h, g.a, g.b);
    benchmark::DoNotOptimize(inside);
    benchmark::DoNotOptimize(outside);
    state.PauseTiming();
    area = Area(g.h, inside) + Area(g.h, outside);
    state.ResumeTiming();
    GEOSGeom_destroy_r(g.h, inside);
    GEOSGeom_destroy_r(g.h, outside);
  }
  state.counters["area"] = area;
}

void BM_GeosUnion(benchmark::State& state) {
  Geos g(static_cast<int>(state.range(0)), state.range(1) != 0);
  double area = 0;
  for (auto _ : state) {
    GEOSGeometry* u = GEOSUnion_r(g.h, g.a, g.b);
    benchmark::DoNotOptimize(u);
    state.PauseTiming();
    area = Area(g.h, u);
    state.ResumeTiming();
    GEOSGeom_destroy_r(g.h, u);
  }
  state.counters["area"] = area;
}

}  // namespace

// The fastest of repeated runs shows the cost best on a busy machine.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_SplitSegments)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_GeosIntersectionAndDifference)->Args({500, 0})->Args({5000, 0})->Args({50000, 0})
    ->Args({50000, 1})->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_JoinObjects)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_GeosUnion)->Args({500, 0})->Args({5000, 0})->Args({50000, 0})->Args({50000, 1})
    ->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_CutOrJoin)->Args({500, 1})->Args({5000, 1})->Args({50000, 1})->Args({500, 0})
    ->Args({5000, 0})->Args({50000, 0})->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

// SART_BENCH_KEEP_MEMORY=1 keeps freed memory in the process (for both peers), so that the runs
// measure the work rather than the kernel's page faults after the heap was trimmed.
int main(int argc, char** argv) {
  if (const char* keep = std::getenv("SART_BENCH_KEEP_MEMORY"); keep && std::string(keep) == "1") {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
