// libs: sart_builtins sart_macro sart_model sart_foundation
// Built-in calls against user-function calls with the same arguments: a macro building poly
// objects of 4 points, and the same loop calling two empty user functions. Prints the ratios
// (built-ins / user functions at 10,000 objects, and 20,000 objects / 10,000 objects). Each
// figure is the best of five runs on a fresh drawing.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "builtins/builtins.h"
#include "builtins/runstate.h"
#include "macro/parsemacro.h"
#include "model/drawing.h"

namespace {

std::string Loop(long n, bool builtins) {
  const std::string make = builtins ? "newobject" : "newobj";
  const std::string add = builtins ? "addpoint" : "addpt";
  return std::string(builtins ? ""
                              : "object newobj(string k, colortype c, string f, string l, double la, double w) { }\n"
                                "point addpt(double x, double y, string t) { }\n") +
         "main() { double i; object o; point p;\n"
         "  for (i = 0; i < " + std::to_string(n) + "; i = i + 1) {\n"
         "    o = " + make + "(\"poly\", \"RED\", \"NONE\", \"SOLID_LINE\", 1, 1);\n"
         "    p = " + add + "(i, 0, \"line\"); p = " + add + "(i + 1, 0, \"line\"); p = " + add +
         "(i + 1, 1, \"line\"); p = " + add + "(i, 1, \"open\");\n"
         "  }\n}\n";
}

// One run on a fresh drawing; the drawing is dropped outside the timing.
double RunOnce(const std::string& text, long objects, bool builtins) {
  auto drawing = std::make_unique<DrawingData>();
  DrawingData* before = SetCurrentDrawing(drawing.get());
  auto t0 = std::chrono::steady_clock::now();
  {
    ParseMacro program(3, AnsiString(text), nullptr, nullptr, nullptr);
    program.Start();
    if (program.ErrorFlag()) {
      std::fprintf(stderr, "macro failed: %s\n", program.ErrorText().c_str());
      std::abort();
    }
  }
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (builtins && drawing->ObjectCount() != objects) {
    std::fprintf(stderr, "%d objects made, %ld expected\n", drawing->ObjectCount(), objects);
    std::abort();
  }
  EndBuiltinRun();
  SetCurrentDrawing(before);
  return s;
}

double Best(long objects, bool builtins, int runs) {
  const std::string text = Loop(objects, builtins);
  double best = 1e300;
  for (int i = 0; i < runs; ++i) best = std::min(best, RunOnce(text, objects, builtins));
  return best;
}

void BM_BuiltinObjects(benchmark::State& state) {
  const std::string text = Loop(state.range(0), true);
  for (auto _ : state) benchmark::DoNotOptimize(RunOnce(text, state.range(0), true));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuiltinObjects)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_UserFunctionCalls(benchmark::State& state) {
  const std::string text = Loop(state.range(0), false);
  for (auto _ : state) benchmark::DoNotOptimize(RunOnce(text, state.range(0), false));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UserFunctionCalls)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Freed drawings stay with the process: on this machine first-touch page faults cost more
  // than the runs themselves, and every run would pay them again after a trim.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  InstallBuiltins();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const double b10 = Best(10000, true, 5);
  const double b20 = Best(20000, true, 5);
  const double u10 = Best(10000, false, 5);
  std::printf("10,000 objects %.1f ms, 20,000 objects %.1f ms, user calls %.1f ms; "
              "built-ins/user %.2f (at most 3), 20,000/10,000 %.2f (at most 2.2)\n",
              b10 * 1e3, b20 * 1e3, u10 * 1e3, b10 / u10, b20 / b10);
  benchmark::Shutdown();
  return 0;
}
