// libs: sart_builtins sart_core
// How soon Esc ends a macro that loops without asking for anything: the time from the key to
// the run's end (wait kind 4), for a loop of plain arithmetic and one that calls a built-in.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "builtins/builtins.h"
#include "core/drive.h"
#include "core/macrocommands.h"
#include "core/systemimp.h"
#include "macro/macrointerface.h"
#include "macro/macroserve.h"

namespace {

void BM_EscapeStopsALoopingMacro(benchmark::State& state) {
  InstallBuiltins();
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("bench_loop_" + std::to_string(::getpid()) + ".mac");
  std::ofstream(file) << (state.range(0) == 0 ? "main() { double x; x = 0; while (1) { x = x + 1; } }\n"
                                              : "main() { double x; while (1) { x = sqrt(2); } }\n");
  std::ostringstream out;
  DriveRun run(out);
  AddMacroCommands(run.Modules().basic);
  std::string error;
  if (!run.Start(DriveOptions(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  MacroInterface& rec = TheMacroInterface();
  for (auto _ : state) {
    SetPendingMacroFile(AnsiString(file.string()));
    run.System().RunCommand("DebugMacro", false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // well into the loop
    const auto pressed = std::chrono::steady_clock::now();
    run.System().Escape();
    const int kind = rec.WaitForRequest(std::chrono::seconds(10));
    const auto ended = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(ended - pressed).count());
    if (kind != kWaitRunEnded) state.SkipWithError("the run did not end");
    ServeMacroRequest(run.Session().Dialogs(), run.Session().Forms());
    rec.JoinThread();
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_EscapeStopsALoopingMacro)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
