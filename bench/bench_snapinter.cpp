// libs: sart_core sart_macro sart_model sart_foundation
// One pointer move with the snap to intersection on the headless core, zoomed out so far that
// every object lies within the snap's reach: on n two-point lines of 1 to 3 inches scattered
// over 100 by 100 inches, and on two outlines of n / 2 points each that cross at about 2 % of
// their segments. Goal: at most 50 ms a move at 30,000 segments.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/session.h"
#include "core/systemimp.h"
#include "foundation/mathcommon.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/snap.h"

namespace {

void Lines(DrawingData& drawing, int n) {
  std::mt19937 rng(30000);
  std::uniform_real_distribution<double> place(0, 100), length(1, 3), angle(0, 2 * Pi);
  for (int i = 0; i < n; ++i) {
    ObjectClass* o = drawing.NewObject(ObjectPoly);
    const double x = place(rng), y = place(rng), l = length(rng), a = angle(rng);
    o->AddPoint(x, y, PointLine);
    o->AddPoint(x + l * std::cos(a), y + l * std::sin(a), PointOpen);
  }
}

// A circle of radius 40 round (50, 50) and one whose radius waves by 2 with n / 100 waves.
void Outlines(DrawingData& drawing, int n) {
  for (const bool wavy : {false, true}) {
    ObjectClass* o = drawing.NewObject(ObjectPoly);
    const int points = n / 2, waves = std::max(1, n / 100);
    for (int i = 0; i < points; ++i) {
      const double t = 2 * Pi * (i + (wavy ? 0.37 : 0)) / points;
      const double r = wavy ? 40 + 2 * std::sin(waves * t) : 40;
      o->AddPoint(50 + r * std::cos(t), 50 + r * std::sin(t), PointLine);
    }
  }
}

void BM_SnapToIntersectionMove(benchmark::State& state) {
  HeadlessSession session;
  session.Install();
  SystemImp& system = session.System();
  DrawingData& drawing = *CurrentDrawing();
  drawing.Layer(0).on = 1;
  const int n = static_cast<int>(state.range(0));
  if (state.range(1) == 0)
    Lines(drawing, n);
  else
    Outlines(drawing, n);
  delete system.Snap;
  auto* inter = new SnapTypeInter;
  system.Snap = inter;
  session.Screen().View().scale = 0.4;  // 50 pixels: 125 inches
  int i = 0, crossings = 0;
  for (auto _ : state) {
    const double x = 10 + (i * 7 % 80), y = 10 + (i * 13 % 80);
    system.MouseMove(x, y);
    crossings += inter->intersection;
    ++i;
  }
  state.counters["crossing snaps"] = static_cast<double>(crossings);
  drawing.DeleteAllObjects();
  drawing.Reset();
}
}  // namespace

// The fastest of repeated runs shows the cost best on a busy machine.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_SnapToIntersectionMove)
    ->Args({3000, 0})->Args({30000, 0})->Args({3000, 1})->Args({30000, 1})
    ->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

BENCHMARK_MAIN();
