// libs: sart_files sart_commands sart_core sart_model sart_foundation
// The journal's numbering of a drawing's objects and points at a command's start and end, on
// a drawing of 2,000 objects of 100 points each, recording or not.
#include <benchmark/benchmark.h>

#include "files/commandlogsv.h"
#include "model/drawing.h"
#include "model/object.h"

namespace {

void FillDrawing(int objects, int points) {
  DrawingData* drawing = CurrentDrawing();
  drawing->DeleteAllObjects();
  for (int i = 0; i < objects; ++i) {
    ObjectClass* o = drawing->NewObject(ObjectPoly);
    for (int k = 0; k < points; ++k) o->AddPoint(i, k, PointLine);
  }
}

void BM_NumberingBeforeAndAfter(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const int points = static_cast<int>(state.range(1));
  FillDrawing(objects, points);
  CommandLogSv log;
  for (auto _ : state) {
    log.NumberObjectsBefore();
    log.NumberObjectsAfter();
    benchmark::DoNotOptimize(CurrentDrawing()->lastObject->lastPoint->endPos);
  }
  state.SetItemsProcessed(state.iterations() * objects * (points + 1));
  CurrentDrawing()->DeleteAllObjects();
}
BENCHMARK(BM_NumberingBeforeAndAfter)->Args({2000, 100})->Args({200, 100})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
