// libs: sart_core sart_macro sart_model sart_foundation
// One pointer move over a drawing of 2,000 shown poly objects on the headless core: the snap
// mode in force, the end point under the pointer for the object panel, the object panel, the
// cursor text and the status bar. Goal: at most 2 ms a move.
#include <benchmark/benchmark.h>

#include "core/session.h"
#include "core/systemimp.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/snap.h"

namespace {

void BM_PointerMove2000Objects(benchmark::State& state) {
  HeadlessSession session;
  session.Install();
  SystemImp& system = session.System();
  DrawingData& drawing = *CurrentDrawing();
  drawing.Layer(0).on = 1;
  drawing.boltWidth = 60;
  for (int i = 0; i < 2000; ++i) {
    ObjectClass* o = drawing.NewObject(ObjectPoly);
    const double x = (i % 50) * 3.0, y = (i / 50) * 3.0;
    for (int j = 0; j < 8; ++j) o->AddPoint(x + (j % 4) * 0.5, y + (j / 4) * 1.5, PointLine);
  }
  delete system.Snap;
  system.Snap = static_cast<int>(state.range(0)) == 3 ? static_cast<SnapType*>(new SnapTypeEnd)
                                                       : static_cast<SnapType*>(new SnapTypeNearest);
  session.Screen().View().scale = 14.3;
  int i = 0;
  for (auto _ : state) {
    const double x = (i % 150) * 1.01, y = (i / 150 % 120) * 1.01;
    system.MouseMove(x, y);
    ++i;
  }
  drawing.DeleteAllObjects();
  drawing.Reset();
}
BENCHMARK(BM_PointerMove2000Objects)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
