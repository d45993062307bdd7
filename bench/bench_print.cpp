// libs: sart_shell
// "Print" of the print preview: 2,000 closed outlines of 100 points (a 50 x 40 grid, 0.45 inch
// apart across and 0.95 up, about 22.5 x 38 inches) tiled at 100 % on 12 letter pages of the
// PDF printer (3 columns, 4 rows), with labels and alignment marks. The time is one whole print; pages/s is the rate per printed page.
// The form is built outside the timing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"
#include "shell/canvas.h"
#include "shell/printform.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_print";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication app(argc, argv);
  return app;
}

void Fill(DrawingData& drawing) {
  for (int k = 0; k < 2000; ++k) {
    ObjectClass* o = drawing.NewObject(ObjectPoly);
    const double cx = 0.5 + 0.45 * (k % 50), cy = 0.5 + 0.95 * (k / 50);
    for (int i = 0; i < 100; ++i) {
      const double a = 2 * Pi * i / 100;
      o->AddPoint(cx + 0.2 * std::cos(a), cy + 0.4 * std::sin(a), PointLine);
    }
  }
}

void BM_PrintTiledPages(benchmark::State& state) {
  App();
  DrawingData drawing;
  DrawingData* before = SetCurrentDrawing(&drawing);
  Fill(drawing);
  const std::string pdf = "/tmp/bench_print_" + std::to_string(getpid()) + ".pdf";
  UsePdfPrinter(QString::fromStdString(pdf));
  int pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<TPrintForm>(nullptr, 0, 0, 0, 0, 0);
    pages = form->Grid().Count();
    state.ResumeTiming();
    form->PrintButtonClick();
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pages);
  std::remove(pdf.c_str());
  ReleaseShellPrinter();
  SetCurrentDrawing(before);
}
BENCHMARK(BM_PrintTiledPages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
