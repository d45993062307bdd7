// libs: sart_model sart_foundation
// One redraw of a drawing of 2,000 closed outlines of 100 points each through a back end that
// only counts what it is asked to draw: plain line points (argument 0), a few arcs among them
// (1), and arcs with every tenth point notched (2).
#include <benchmark/benchmark.h>

#include <cmath>

#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"

namespace {

class CountingGraphics : public AbstractGraphics {
 public:
  void Line(double, double, double, double) override { ++lines; }
  ColorType SetPixel(double, double, const ColorType& c) override { return c; }
  ColorType GetPixel(double, double) override { return ColorType(); }
  void Polygon(int count, const PointXY*) override {
    ++polygons;
    points += count;
  }
  void Dot(const PointClass*) override {}
  double TrueTypeText(char, double, double, double, double, const FontTypeClass&) override {
    return 0;
  }
  void CrossMark(double, double, int) override {}
  double PageWidth() override { return 8; }
  double PageHeight() override { return 10; }
  bool HasPrinter() override { return false; }
  void PlusMark(double, double, int, int) override {}

  long lines = 0;
  long polygons = 0;
  long points = 0;
};

// Outlines of 100 points on circles; with arcs every 25th point starts an arc, with notches
// every 10th point carries one of the five notch types.
void Fill(DrawingData& drawing, int outlines, int pointsEach, bool arcs, bool notches) {
  for (int k = 0; k < outlines; ++k) {
    ObjectClass* o = drawing.NewObject(ObjectPoly);
    const double cx = (k % 50) * 10.0, cy = (k / 50) * 10.0;
    for (int i = 0; i < pointsEach; ++i) {
      const double a = 2 * Pi * i / pointsEach;
      int kind = PointLine;
      if (arcs && i % 25 == 0) kind = PointXarc;
      if (arcs && i % 25 == 1) kind = PointCorner;
      PointClass* p = o->AddPoint(cx + 4 * std::cos(a), cy + 4 * std::sin(a), kind);
      if (notches && i % 10 == 5) o->SetNotch(p, 1 + (i / 10) % 5);
    }
  }
}

void BM_DrawAllObjects(benchmark::State& state) {
  DrawingData drawing;
  DrawingData* before = SetCurrentDrawing(&drawing);
  Fill(drawing, 2000, 100, state.range(0) >= 1, state.range(0) >= 2);
  CountingGraphics g;
  for (auto _ : state) {
    g.DrawAllObjects();
    benchmark::DoNotOptimize(g.points);
  }
  state.counters["polygons/redraw"] =
      benchmark::Counter(static_cast<double>(g.polygons) / static_cast<double>(state.iterations()));
  state.counters["points/redraw"] =
      benchmark::Counter(static_cast<double>(g.points) / static_cast<double>(state.iterations()));
  SetCurrentDrawing(before);
}
BENCHMARK(BM_DrawAllObjects)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The floor: reading every point of the same drawing once.
void BM_WalkPoints(benchmark::State& state) {
  DrawingData drawing;
  DrawingData* before = SetCurrentDrawing(&drawing);
  Fill(drawing, 2000, 100, true, true);
  for (auto _ : state) {
    double sum = 0;
    for (ObjectClass* o = drawing.firstObject; o; o = o->next)
      for (PointClass* p = o->firstPoint; p; p = p->next) sum += p->x + p->kind;
    benchmark::DoNotOptimize(sum);
  }
  SetCurrentDrawing(before);
}
BENCHMARK(BM_WalkPoints)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
