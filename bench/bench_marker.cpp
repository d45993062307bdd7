// libs: sart_geometry sart_model sart_macro sart_foundation
// Marker layout: automatic placement (AutoPlaceSelected, which drags and nestles each piece) of
// 20 and 100 garment pieces on a marker 60 wide.
//
// With --layout-report=FILE it runs no benchmark: it lays out 20, 100 and 500 pieces once each
// and writes, per size, the width, the time, the pieces' flattened outlines as generated and
// as laid out, for bench/marker_report.py (which compares with independent nesters).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/curves.h"
#include "garments.h"
#include "geometry/arrange.h"
#include "model/drawing.h"
#include "model/object.h"

namespace {

constexpr double kWidth = 60;

struct Layout {
  std::vector<ObjectClass*> objects;
};

Layout SetUp(int n) {
  SetCurveSteps(12);
  DrawingData* drawing = CurrentDrawing();
  drawing->DeleteAllObjects();
  drawing->markerArea = MarkerAreaClass();
  drawing->markerArea.height = kWidth;
  return {garments::SetDown(garments::Pieces(n), kWidth)};
}

double Place(const Layout& layout, bool fast = true) {
  ArrangeState state;
  state.FastSweep = fast;
  state.LoadPieces();
  NestleCounter() = 0;
  const auto start = std::chrono::steady_clock::now();
  AutoPlaceSelected(state, layout.objects);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_AutoPlace(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  for (auto _ : st) {
    st.PauseTiming();
    const Layout layout = SetUp(n);
    st.ResumeTiming();
    Place(layout);
  }
  st.SetComplexityN(n);
}
BENCHMARK(BM_AutoPlace)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

// The outline as the engine sees it (arcs at their curve steps), in point order.
std::string Flattened(const ObjectClass& o) {
  VirtualObj outline;
  outline.Build(o);
  std::string s = "[";
  char buf[80];
  for (auto it = outline.Segments.rbegin(); it != outline.Segments.rend(); ++it) {
    std::snprintf(buf, sizeof buf, "%s[%.10g,%.10g]", it == outline.Segments.rbegin() ? "" : ",",
                  it->X1, it->Y1);
    s += buf;
  }
  return s + "]";
}

int Report(const char* path) {
  std::ofstream out(path);
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return 1;
  }
  out << "{\"sizes\":[";
  bool firstSize = true;
  for (int n : {20, 100, 500}) {
    const Layout layout = SetUp(n);
    std::vector<std::string> before;
    for (ObjectClass* o : layout.objects) before.push_back(Flattened(*o));
    const double seconds = Place(layout);
    // The plain engine (no sweep short cuts) must give the same layout.
    std::vector<std::string> fast;
    for (ObjectClass* o : layout.objects) fast.push_back(Flattened(*o));
    const Layout plain = SetUp(n);
    const double plainSeconds = Place(plain, false);
    bool same = true;
    for (std::size_t i = 0; i < plain.objects.size(); ++i) same = same && Flattened(*plain.objects[i]) == fast[i];
    std::fprintf(stderr, "%d pieces: plain engine %.3f s, %s layout\n", n, plainSeconds,
                 same ? "the same" : "a DIFFERENT");
    const Layout again = SetUp(n);
    Place(again);
    out << (firstSize ? "" : ",") << "{\"n\":" << n << ",\"width\":" << kWidth
        << ",\"time\":" << seconds << ",\"pieces\":[";
    for (std::size_t i = 0; i < before.size(); ++i) out << (i ? "," : "") << before[i];
    out << "],\"layout\":[";
    for (std::size_t i = 0; i < again.objects.size(); ++i)
      out << (i ? "," : "") << Flattened(*again.objects[i]);
    out << "]}";
    firstSize = false;
    std::fprintf(stderr, "laid out %d pieces in %.3f s\n", n, seconds);
  }
  out << "]}\n";
  return out.good() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* flag = "--layout-report=";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return Report(argv[i] + std::strlen(flag));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
