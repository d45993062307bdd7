// libs: sart_core sart_macro sart_model sart_foundation
// Menus: UpdateCommandStates over the whole menu tree and the tool buttons, with the commands
// of the menu items registered (161 in all, with hiding options) on a drawing of 2,000 objects.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "core/iconlist.h"
#include "core/modules.h"
#include "core/session.h"
#include "core/systemimp.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/undo.h"

namespace {

void BM_UpdateCommandStates(benchmark::State& state) {
  UndoData().ClearHistory();
  DrawingData* drawing = CurrentDrawing();
  drawing->DeleteAllObjects();
  for (int i = 0; i < state.range(0); ++i) {
    ObjectClass* o = drawing->NewObject(i % 10 == 0 ? ObjectMarker : ObjectPoly);
    for (int j = 0; j < 20; ++j) o->AddPoint(i + 0.01 * j, j * 0.5, PointLine);
  }
  HeadlessSession session;
  session.Install();
  CommandModules modules;
  // The commands of the menu's leaves, then fillers up to the count.
  std::vector<std::string> names;
  std::function<void(const MenuItem&)> walk = [&](const MenuItem& item) {
    for (const MenuItem& child : item.items) {
      if (child.IsLeaf() && !child.IsSeparator()) names.push_back(child.name);
      walk(child);
    }
  };
  for (const MenuItem& menu : session.Window().menus.main) walk(menu);
  for (int i = 0; static_cast<int>(names.size()) < state.range(1); ++i) {
    std::string name = "Filler";
    name += std::to_string(i);  // (not "Filler" + ...: a false -Wrestrict report of GCC 12)
    names.push_back(name);
  }
  names.resize(static_cast<std::size_t>(state.range(1)));
  for (std::size_t i = 0; i < names.size(); ++i) {
    TFunction& f = modules.basic.Add(AnsiString(names[i]));
    f.Option = OptionBit(static_cast<EFuncOptions>(1 + i % 19));
  }
  SetCommandModules(&modules);
  SystemImp& system = session.System();
  system.SetUpCommands();
  system.CreateIconLists();
  // 101 tool buttons on their commands.
  auto& buttons = system.GetIconList(fMainIcon)->buttons;
  for (int i = 0; i < 101; ++i) {
    buttons.push_back(std::make_unique<AbstractIcon>());
    buttons.back()->command = AnsiString(names[static_cast<std::size_t>(i) % names.size()]);
  }
  for (auto _ : state) system.UpdateCommandStates();
  SetCommandModules(nullptr);
  system.DeleteIconLists();
  drawing->DeleteAllObjects();
}
BENCHMARK(BM_UpdateCommandStates)->Args({2000, 161})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
