// libs: sart_builtins sart_macro sart_model sart_foundation
// check_overlap on 500 marker pieces of 12 points each: laid out on a grid where every piece
// overlaps its neighbours, and scattered at random over a small area. Goal: at most 50 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>

#include "builtins/builtins.h"
#include "builtins/families.h"
#include "builtins/runstate.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/selectkinds.h"

namespace {

constexpr int kPieces = 500;

// A 10 x 10 piece of 12 points with its lower left corner at (x, y).
void AddPiece(DrawingData& d, double x, double y) {
  ObjectClass* o = d.NewObject(ObjectMarker);
  const double xs[] = {0, 3, 7, 10, 10, 10, 10, 7, 3, 0, 0, 0};
  const double ys[] = {0, 0, 0, 0, 3, 7, 10, 10, 10, 10, 7, 3};
  for (int i = 0; i < 12; ++i) o->AddPoint(x + xs[i], y + ys[i], PointLine);
}

void Run(benchmark::State& state, bool grid) {
  InstallBuiltins();
  ParseMacro program(3, "main() { }", nullptr, nullptr, nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    auto drawing = std::make_unique<DrawingData>();
    DrawingData* before = SetCurrentDrawing(drawing.get());
    program.Start();  // a fresh run
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0, 100);
    for (int i = 0; i < kPieces; ++i) {
      if (grid)
        AddPiece(*drawing, (i % 25) * 9.0, (i / 25) * 9.0);
      else
        AddPiece(*drawing, at(random), at(random));
    }
    auto owned = std::make_unique<SelectObj>(FuncOptions{0});
    for (ObjectClass* o = drawing->firstObject; o; o = o->next) owned->AddEntry(o, false, nullptr, GroupExpand);
    ParamTypePtr call = NewParamType();
    GenericVarPtr value = NewValue(kTypeSelection);
    value->SetSelection(CurrentRun().Adopt(std::move(owned)));
    call->values.push_back(value);
    GenericVarPtr result = NewValue(kTypeDouble);
    state.ResumeTiming();

    bi_check_overlap(program, nullptr, result, call);

    state.PauseTiming();
    EndBuiltinRun();
    SetCurrentDrawing(before);
    drawing.reset();
    state.ResumeTiming();
  }
}

void BM_CheckOverlapGrid(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_CheckOverlapGrid)->Unit(benchmark::kMillisecond);

void BM_CheckOverlapScattered(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_CheckOverlapScattered)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
