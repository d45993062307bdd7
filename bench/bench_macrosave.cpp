// libs: sart_files
// The resize macro of a 2,000-object drawing (10 points each, over 10 layers, every other
// object in a group of four, every tenth named) with 10 options: the writer's whole text, and
// for comparison the group test of OptionMatches asked object by object (quadratic).
#include <benchmark/benchmark.h>

#include <memory>

#include "files/macrosavefile.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"

namespace {

struct Fixture {
  Fixture() {
    DrawingIfc().InitLayers(drawing);
    SetCurrentDrawing(&drawing);
    int group = 0;
    for (int i = 0; i < 2000; ++i) {
      ObjectClass* o = drawing.NewObject(ObjectPoly);
      o->layer = i % 10;
      for (int k = 0; k < 10; ++k) o->AddPoint(i * 0.1 + k, k * 0.5, PointLine);
      if (i % 10 == 3) o->SetName(AnsiString("P") + AnsiString(i));
      if (i % 2 == 0) {
        if (i % 8 == 0) group = drawing.NewGroupId();
        o->SetGroup(group);
      }
    }
    for (int n = 0; n < 8; ++n) Add("Layer", n, "");
    Add("Named", 3, "P13");
    Add("Named", 3, "P23");
  }
  void Add(const char* title, int layer, const char* name) {
    auto o = std::make_unique<MacroResizeDataType>();
    o->Title = title;
    o->Layer = layer;
    o->ObjectName = name;
    info.list.Append(std::move(o));
  }
  DrawingData drawing;
  MacroResizeInfoType info;
};

Fixture& Shared() {
  static Fixture f;
  f.info.ResizeType = 5;
  f.info.Align = true;
  return f;
}

void BM_MacroOfTwoThousandObjects(benchmark::State& state) {
  Fixture& f = Shared();
  std::size_t bytes = 0;
  for (auto _ : state) {
    MacroSaveFile writer(f.info);
    bytes = writer.Program(0, 0, 1).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MacroOfTwoThousandObjects)->Unit(benchmark::kMillisecond);

void BM_OptionMatchesObjectByObject(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    int matched = 0;
    for (const MacroResizeDataType* o = f.info.list.First(); o; o = MacroResizeDataList::Next(o))
      for (const ObjectClass* obj = f.drawing.firstObject; obj; obj = obj->next)
        matched += MacroSaveFile::OptionMatches(*obj, *o, true, false);
    benchmark::DoNotOptimize(matched);
  }
}
BENCHMARK(BM_OptionMatchesObjectByObject)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
