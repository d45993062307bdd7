// libs: sart_shell
// One redraw of 2,000 closed outlines of 100 points into a 1920 x 1080 image through the canvas
// back end, in copy mode (argument 0) and in XOR (1): all outlines on the surface, in a 50 x 40
// grid. The culled case draws the same drawing at the scale that leaves most outlines off the
// surface. The painter case draws each outline as a QPainter polygon, the comparison the fast
// path is measured against.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "model/drawing.h"
#include "model/object.h"
#include "shell/canvas.h"
#include "shell/graphicsimp.h"

namespace {

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "bench_canvas";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication app(argc, argv);
  return app;
}

// Outlines of 100 points on circles of radius 0.4 inch, centres 1 inch apart.
void Fill(DrawingData& drawing) {
  for (int k = 0; k < 2000; ++k) {
    ObjectClass* o = drawing.NewObject(ObjectPoly);
    const double cx = 0.5 + (k % 50), cy = 0.5 + (k / 50);
    for (int i = 0; i < 100; ++i) {
      const double a = 2 * Pi * i / 100;
      o->AddPoint(cx + 0.4 * std::cos(a), cy + 0.4 * std::sin(a), PointLine);
    }
  }
}

struct Scene {
  Scene(double scale) : image(1920, 1080, QImage::Format_RGB32), canvas(image), g(&canvas) {
    App();
    before = SetCurrentDrawing(&drawing);
    Fill(drawing);
    image.fill(Qt::white);
    g.deviceWidth = 1920;
    g.deviceHeight = 1080;
    g.View().scale = scale;
  }
  ~Scene() { SetCurrentDrawing(before); }

  DrawingData drawing;
  DrawingData* before = nullptr;
  QImage image;
  Canvas canvas;
  GraphicsImp g;
};

void RunRedraw(benchmark::State& state, double scale) {
  Scene s(scale);
  const bool xorMode = state.range(0) == 1;
  for (auto _ : state) {
    if (xorMode) {
      // The objects drawn as rubber bands: XOR, each object's colour.
      for (ObjectClass* o : s.g.VisibleObjects(0)) s.g.DrawObject(*o);
    } else {
      s.g.DrawAllObjects();
    }
    s.canvas.Flush();
    benchmark::DoNotOptimize(s.image.constBits());
  }
}

void BM_CanvasRedraw(benchmark::State& state) { RunRedraw(state, 21.6); }
BENCHMARK(BM_CanvasRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CanvasRedrawCulled(benchmark::State& state) { RunRedraw(state, 200); }
BENCHMARK(BM_CanvasRedrawCulled)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same outlines as QPainter polygons with a 1-pixel cosmetic pen.
void BM_PainterPolygons(benchmark::State& state) {
  Scene s(21.6);
  std::vector<std::vector<QPoint>> outlines;
  for (ObjectClass* o = s.drawing.firstObject; o; o = o->next) {
    std::vector<QPoint> pts;
    for (PointClass* p = o->firstPoint; p; p = p->next) {
      int dx, dy;
      s.g.WorldToDevice(p->x, p->y, dx, dy);
      pts.emplace_back(dx, dy);
    }
    outlines.push_back(std::move(pts));
  }
  const bool xorMode = state.range(0) == 1;
  for (auto _ : state) {
    QPainter painter(&s.image);
    QPen pen(Qt::red);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    if (xorMode) painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    for (const auto& pts : outlines) painter.drawPolygon(pts.data(), static_cast<int>(pts.size()));
    painter.end();
    benchmark::DoNotOptimize(s.image.constBits());
  }
}
BENCHMARK(BM_PainterPolygons)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
