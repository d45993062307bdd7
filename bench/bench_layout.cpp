// libs: sart_core sart_builtins sart_macro sart_model sart_foundation
// Icon pane: laying out the main icon list (101 buttons, the user's twenty shown too) on the
// system object, as ShowIconList and the pane's resize do. Goal: at most 0.1 ms a layout.
#include <benchmark/benchmark.h>

#include <sstream>

#include "core/layout.h"
#include "core/session.h"
#include "core/systemimp.h"

namespace {

void BM_LayoutMainIconPane(benchmark::State& state) {
  std::ostringstream out;
  HeadlessSession session(&out);
  session.Install();
  MainWindowLayout& layout = session.Window().layout;
  AddFormToolButtons(layout);
  SystemImp& system = session.System();
  system.CreateIconLists();
  // Every button shown: the most work a layout can have.
  for (auto& b : layout.buttons) b->Hide = false;
  system.CurrentIconList = fMainIcon;
  layout.iconPaneWidth = static_cast<int>(state.range(0));
  for (auto _ : state) {
    system.LayoutIconPane();
    benchmark::DoNotOptimize(layout.buttons.back()->Top);
  }
  state.counters["buttons"] = static_cast<double>(system.GetIconList(fMainIcon)->buttons.size());
  session.Uninstall();
}
BENCHMARK(BM_LayoutMainIconPane)->Arg(52)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
