// libs: sart_core sart_macro sart_model sart_foundation
// Editor core: command availability over a large drawing (facts collected once a round).
#include <benchmark/benchmark.h>

#include <memory>

#include "core/availability.h"
#include "core/modules.h"
#include "core/session.h"
#include "model/undo.h"
#include "core/services.h"
#include "core/systemimp.h"
#include "model/drawing.h"
#include "model/object.h"

namespace {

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
    std::string name = "C";
    name += std::to_string(i);  // (not "C" + ...: a false -Wrestrict report of GCC 12)
    auto f = std::make_unique<TFunction>(AnsiString(name));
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

// Running an fDone command by name from the idle editor: look-up, availability, snapshot,
// the steps, commit and prompts. The history is cut back after each run outside the timing.
void BM_RunDoneCommand(benchmark::State& state) {
  UndoData().ClearHistory();
  DrawingData* drawing = CurrentDrawing();
  drawing->DeleteAllObjects();
  FillDrawing(*drawing, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  HeadlessSession session;
  session.Install();
  CommandModules modules;
  for (int i = 0; i < 160; ++i) {
    std::string name = "Filler";
    name += std::to_string(i);
    modules.basic.Add(AnsiString(name)).Flow = fMove;
  }
  TFunction& done = modules.home.Add("Refresh");
  done.Flow = fDone;
  SetCommandModules(&modules);
  SystemImp& system = session.System();
  system.RegisterCommands();
  system.CreateIconLists();
  system.Started = true;
  for (auto _ : state) {
    system.RunCommand("refresh", false);
    state.PauseTiming();
    UndoData().ClearHistory();
    session.Pane().Clear();
    session.Output().ClearLines();
    state.ResumeTiming();
  }
  SetCommandModules(nullptr);
  session.Uninstall();
  UndoData().ClearHistory();
  CurrentDrawing()->DeleteAllObjects();
}
BENCHMARK(BM_RunDoneCommand)->Args({0, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunDoneCommand)->Args({2000, 100})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
