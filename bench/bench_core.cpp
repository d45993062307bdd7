// libs: sart_core sart_macro sart_model sart_foundation
// Editor core: command availability over a large drawing (facts collected once a round).
#include <benchmark/benchmark.h>

#include <memory>

#include "core/availability.h"
#include "core/modules.h"
#include "core/services.h"
#include "core/systemimp.h"
#include "model/drawing.h"
#include "model/object.h"

namespace {

// Times one round of availability checks: the facts are gathered from the drawing, then
// CommandHiddenBy is asked about each command with them. The drawing is mostly polys, with a
// marker as every tenth object. The current drawing, TheSystem and TheDrawingInterface are globals
// pointing at locals of the benchmark, so they are set before the loop and put back before those
// locals go.
void FillDrawing(DrawingData& d, int objects, int points) {
  for (int i = 0; i < objects; ++i) {
    ObjectClass* o = d.NewObject(i % 10 == 0 ? ObjectMarker : ObjectPoly);
    for (int j = 0; j < points; ++j) o->AddPoint(i + 0.01 * j, j * 0.5, PointLine);
  }
}

// 200 commands with every hiding option in turn, in pairs and alone.
std::vector<std::unique_ptr<TFunction>> Commands() {
  std::vector<std::unique_ptr<TFunction>> commands;
  for (int i = 0; i < 200; ++i) {
    auto f = std::make_unique<TFunction>("C" + std::to_string(i));
    // Both values stay within 1 to 19, and b also reaches all of them since 7 and 19 share no
    // factor. Command 3 gets options 4 and 3; even commands use a alone, and at 19 both are 1.
    const int a = 1 + i % 19, b = 1 + (i * 7) % 19;
    f->Option = OptionBit(static_cast<EFuncOptions>(a)) | (i % 2 ? OptionBit(static_cast<EFuncOptions>(b)) : 0);
    commands.push_back(std::move(f));
  }
  return commands;
}

void BM_Availability200Commands(benchmark::State& state) {
  DrawingData drawing;
  FillDrawing(drawing, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  DrawingData* before = SetCurrentDrawing(&drawing);
  WindowModel window;
  SystemImp system(window);
  CoreDrawing shown;
  TheSystem = &system;
  TheDrawingInterface = &shown;
  shown.InitLayers(drawing);
  const auto commands = Commands();
  for (auto _ : state) {
    // Built inside the loop so that gathering the facts is timed with the checks.
    AvailabilityFacts facts(drawing);
    int hidden = 0;
    for (const auto& command : commands) hidden += CommandHiddenBy(system, *command, facts) ? 1 : 0;
    benchmark::DoNotOptimize(hidden);
  }
  TheDrawingInterface = nullptr;
  TheSystem = nullptr;
  SetCurrentDrawing(before);
}
BENCHMARK(BM_Availability200Commands)->Args({2000, 100})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
