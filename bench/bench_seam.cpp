// libs: sart_commands sart_core geos_c polyclipping
// A closed seam allowance of 0.25 round an outline of n points (a circle of radius 10 whose
// radius waves by 0.2 six times): through the SeamAllowance command on the headless editor
// (start and end picked, "Done/Closed"), beside the outline alone being drawn; and the walk
// alone (the first stretch from picks already made, closed at once), beside GEOS's buffer and
// Clipper's offset of the same outline with mitred corners.
#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/modulebuild.h"
#include "core/drive.h"
#include "foundation/mathcommon.h"
#include "geometry/drafting.h"
#include "geometry/seamwalk.h"
#include "model/abstractroot.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/selectsegment.h"
#include "model/undo.h"

namespace {

constexpr double Allowance = 0.25;

std::vector<PointXY> Outline(int n) {
  std::vector<PointXY> p;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * Pi * i / n;
    const double r = 10 + 0.2 * std::sin(6 * t);
    p.push_back(PointXY{r * std::cos(t), r * std::sin(t)});
  }
  return p;
}

ObjectClass* DrawOutline(const std::vector<PointXY>& points) {
  ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
  for (const PointXY& q : points) o->AddPoint(q.x, q.y, PointLine);
  return o;
}

// A started headless editor with the command modules and a view that shows the outline.
struct Editor {
  Editor() : run(out) {
    std::string error;
    ok = BuildCommandModules(run.Modules()) && run.Start(DriveOptions(), error);
    ok = ok && run.Script("set QuickMenu 0\nscreen 1000 1000\nview -12 -12 40\n", error);
  }
  std::ostringstream out;
  DriveRun run;
  bool ok = false;
};

void BM_OutlineDrawn(benchmark::State& state) {
  const auto points = Outline(static_cast<int>(state.range(0)));
  Editor editor;
  for (auto _ : state) {
    DrawOutline(points);
    state.PauseTiming();
    CurrentDrawing()->DeleteAllObjects();
    state.ResumeTiming();
  }
}

void BM_SeamAllowanceCommand(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto points = Outline(n);
  Editor editor;
  if (!editor.ok) {
    state.SkipWithError("the editor did not start");
    return;
  }
  // The start on the right, the end half round (both stretches walk half of the points), or a
  // third round clockwise (the first stretch walks back through the list).
  const std::size_t end = state.range(1) ? static_cast<std::size_t>(n - n / 3) : static_cast<std::size_t>(n / 2);
  char script[512];
  std::snprintf(script, sizeof script,
                "answer yes\nanswer seam %g closed\nanswer entry %g\ncmd SeamAllowance\n"
                "click %.17g %.17g\nrclick 50 50\nclick %.17g %.17g\nrclick 50 50\n",
                Allowance, Allowance, points[0].x, points[0].y, points[end].x, points[end].y);
  std::size_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    UndoData().ClearHistory();
    CurrentDrawing()->DeleteAllObjects();
    DrawOutline(points);
    state.ResumeTiming();
    std::string error;
    if (!editor.run.Script(script, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.PauseTiming();
    const ObjectClass* seam = CurrentDrawing()->lastObject;
    made = seam == CurrentDrawing()->firstObject ? 0 : static_cast<std::size_t>(seam->PointCount());
    state.ResumeTiming();
  }
  state.counters["points"] = static_cast<double>(made);
  UndoData().ClearHistory();
  CurrentDrawing()->DeleteAllObjects();
}

// The walk's services: the stretch is confirmed, the allowance closed at once, the rest of the
// outline at the same distance.
struct WalkPicks : SelectIterface {
  int AskYesNo(const AnsiString&) override { return 1; }
  double ViewScale() override { return 1000; }
};

struct WalkServices : DraftingServices, DialogAbs, WalkCommand {
  int AskSeamAllowance(double& distance) override {
    distance = Allowance;
    return 2;
  }
  bool ShowEntryDialog() override { return true; }
  SelectSegment* FirstSegment() override { return first.get(); }
  SelectSegment* SecondSegment() override { return second.get(); }
  ObjectClass* ResultObject() override { return result; }
  void SetResultObject(ObjectClass* object) override { result = object; }
  void SkipNextStep() override {}
  std::unique_ptr<SelectSegment> first, second;
  ObjectClass* result = nullptr;
};

void Pick(SelectSegment& s, const PointXY& p) {
  s.eventKind = EventClick;
  s.OnInput(p.x, p.y, 0);
  s.Advance();
}

void BM_SeamWalk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto points = Outline(n);
  DrawingData drawing;
  DrawingData* before = SetCurrentDrawing(&drawing);
  WalkPicks picks;
  WalkServices services;
  TheSelectInterface = &picks;
  TheDraftingServices = &services;
  TheDialog = &services;
  FuncSeamData walk;
  walk.Command = &services;
  std::size_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    drawing.DeleteAllObjects();
    DrawOutline(points);
    services.first = std::make_unique<SelectSegment>(0);
    services.second = std::make_unique<SelectSegment>(0);
    Pick(*services.first, points[0]);
    Pick(*services.first, points[static_cast<std::size_t>(state.range(1) ? n - n / 3 : n / 2)]);
    state.ResumeTiming();
    bool error = false;
    BeginSeamAllowance(walk, error);
    state.PauseTiming();
    made = error || !services.result ? 0 : static_cast<std::size_t>(services.result->PointCount());
    services.first.reset();
    services.second.reset();
    state.ResumeTiming();
  }
  state.counters["points"] = static_cast<double>(made);
  TheSelectInterface = nullptr;
  TheDraftingServices = nullptr;
  TheDialog = nullptr;
  drawing.DeleteAllObjects();
  SetCurrentDrawing(before);
}

void BM_GeosBufferMitre(benchmark::State& state) {
  const auto p = Outline(static_cast<int>(state.range(0)));
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(p.size() + 1), 2);
  for (std::size_t i = 0; i <= p.size(); ++i)
    GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), p[i % p.size()].x, p[i % p.size()].y);
  GEOSGeometry* g = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
  double area = 0;
  for (auto _ : state) {
    GEOSGeometry* b = GEOSBufferWithStyle_r(h, g, Allowance, 8, GEOSBUF_CAP_FLAT,
                                            GEOSBUF_JOIN_MITRE, 10);
    benchmark::DoNotOptimize(b);
    GEOSArea_r(h, b, &area);
    GEOSGeom_destroy_r(h, b);
  }
  state.counters["area"] = area;
  GEOSGeom_destroy_r(h, g);
  GEOS_finish_r(h);
}

void BM_ClipperOffsetMitre(benchmark::State& state) {
  constexpr double Scale = 1e9;
  ClipperLib::Path path;
  for (const PointXY& q : Outline(static_cast<int>(state.range(0))))
    path.push_back(ClipperLib::IntPoint(std::llround(q.x * Scale), std::llround(q.y * Scale)));
  std::size_t made = 0;
  for (auto _ : state) {
    ClipperLib::ClipperOffset offset(10.0);
    offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths result;
    offset.Execute(result, Allowance * Scale);
    made = result.empty() ? 0 : result[0].size();
  }
  state.counters["points"] = static_cast<double>(made);
}

}  // namespace

// The fastest of repeated runs shows the cost best on a busy machine.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_OutlineDrawn)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_SeamAllowanceCommand)->Args({5000, 0})->Args({50000, 0})->Args({5000, 1})->Args({50000, 1})->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_SeamWalk)->Args({5000, 0})->Args({50000, 0})->Args({5000, 1})->Args({50000, 1})->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_GeosBufferMitre)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_ClipperOffsetMitre)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

BENCHMARK_MAIN();
