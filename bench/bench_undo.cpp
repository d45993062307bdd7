// libs: sart_model sart_foundation
// Undo snapshots: copying a drawing of 2,000 objects of 100 points each.
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/curves.h"
#include "model/drawing.h"
#include "model/extents.h"
#include "model/object.h"
#include "model/undo.h"

namespace {

void FillDrawing(DrawingData& d, int objects, int points) {
  for (int i = 0; i < objects; ++i) {
    ObjectClass* o = d.NewObject(i % 10 == 0 ? ObjectMarker : ObjectPoly);
    o->SetName("piece");
    for (int j = 0; j < points; ++j) {
      PointClass* p = o->AddPoint(i + 0.01 * j, j * 0.5, j % 3 == 1 ? PointCorner : (j % 3 == 0 ? PointXarc : PointLine));
      if (j == 0) p->NewArrow("A", 0.1, 0.2);
    }
  }
}

void BM_CloneDrawing(benchmark::State& state) {
  DrawingData d;
  FillDrawing(d, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    std::unique_ptr<DrawingData> copy = d.Clone();
    benchmark::DoNotOptimize(copy.get());
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_CloneDrawing)->Args({2000, 100})->Unit(benchmark::kMillisecond);

// A whole user command's history work: snapshot, commit, and the oldest entry dropped.
void BM_SnapshotCommit(benchmark::State& state) {
  UndoDataClass undo;
  undo.UndoLimit = 2;
  FillDrawing(*undo.Current(), 2000, 100);
  for (auto _ : state) {
    undo.Snapshot("Move");
    undo.Commit();
  }
}
BENCHMARK(BM_SnapshotCommit)->Unit(benchmark::kMillisecond);

// What recomputing the extents of such a drawing costs (Clone copies them instead), at the
// curve step count of the argument (36 is the setting's default).
void BM_UpdateExtents(benchmark::State& state) {
  const int saved = CurveSteps();
  SetCurveSteps(static_cast<int>(state.range(0)));
  DrawingData d;
  FillDrawing(d, 2000, 100);
  for (auto _ : state) UpdateExtents(d);
  SetCurveSteps(saved);
}
BENCHMARK(BM_UpdateExtents)->Arg(12)->Arg(36)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
