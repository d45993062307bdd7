// libs: sart_builtins sart_macro sart_model sart_foundation
// A run_command round trip: the macro side asks for a command, the window side serves the
// request (snapshot of the drawing, the command run, the wait for its end) as fast as it can
// poll, and the macro side goes on. The goal is at most 50 µs a round trip.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "macro/borlandsystem.h"
#include "macro/macrocore.h"
#include "macro/macroforms.h"
#include "macro/macrointerface.h"
#include "macro/macroserve.h"
#include "model/dialogabs.h"
#include "model/drawing.h"

namespace {

// A core whose commands end at once: the innermost command is always the macro's own.
class InstantCore : public MacroCoreServices {
 public:
  TFunction* CurrentCommand() override { return reinterpret_cast<TFunction*>(&macroCommand_); }
  bool HasCommand(const AnsiString&) override { return true; }
  void RunCommand(const AnsiString&) override { ++runs; }
  long runs = 0;

 private:
  int macroCommand_ = 0;
};

void BM_RunCommandRoundTrip(benchmark::State& state) {
  InstantCore core;
  SetMacroCore(&core);
  DialogAbs dialogs;
  MacroPictureForms forms;
  MacroInterface& rec = TheMacroInterface();
  std::atomic<bool> stop{false};
  std::thread window([&] {
    while (!stop.load()) {
      if (rec.WaitForRequest(std::chrono::milliseconds(1)) != kWaitNone) ServeMacroRequest(dialogs, forms);
    }
  });
  BorlandRunCommand commands;
  for (auto _ : state) commands.RunCommand("PDONE");
  stop = true;
  window.join();
  state.counters["commands"] = static_cast<double>(core.runs);
  rec.snapshot.reset();
  SetMacroCore(nullptr);
}
BENCHMARK(BM_RunCommandRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
