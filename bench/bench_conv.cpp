// libs: sart_converter
// Converting a generated DXF of 100,000 lines through the DXF-library path with a script of
// one function that turns each line into a drawing object.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "converter/dimepath.h"

namespace {

// Times complete runs of runDimePath over files on disk. Files writes the drawing and the script
// into a temporary directory, and the benchmark passes their paths on in each iteration. kLines
// sets both the number of LINE entities written and the rates reported, so the two stay in step.
constexpr int kLines = 100000;

struct Files {
  std::string dir, dxf, script, yaml;
  Files() {
    // mkdtemp overwrites the six X's in place, so the template must be a writable string ending in
    // them.
    std::string tmpl = (std::filesystem::temp_directory_path() / "bench-conv-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    dxf = dir + "/lines.dxf";
    script = dir + "/lines.js";
    yaml = dir + "/lines.yaml";
    std::ofstream d(dxf);
    d << "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < kLines; ++i)
      d << "0\nLINE\n8\n0\n10\n" << i << ".5\n20\n" << i % 100 << "\n11\n" << i + 1 << "\n21\n" << i % 7 << "\n";
    d << "0\nENDSEC\n0\nEOF\n";
    std::ofstream(script) << "function dime_entity_line(e) {\n"
                             "  var o = object_new('poly');\n"
                             "  object_add_point(o, dime_line_get_x(e, 0), dime_line_get_y(e, 0), 'open');\n"
                             "  object_add_point(o, dime_line_get_x(e, 1), dime_line_get_y(e, 1), 'open');\n"
                             "}\n";
  }
  ~Files() { std::filesystem::remove_all(dir); }
};

void BM_ConvertLines(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the
  // iteration count; the files are written once and removed at exit.
  static Files files;
  DimeRunOptions options;
  options.script = files.script;
  options.read = true;
  options.dxf = files.dxf;
  options.yaml = files.yaml;
  for (auto _ : state) {
    int result = runDimePath(options);
    if (result != 0) state.SkipWithError("conversion failed");
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.counters["entities/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLines, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
