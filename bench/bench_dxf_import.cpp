// libs: sart_files
// The editor's DXF import (DXFHolder::ReadText: the CAD layer's reader, the entity walk and the
// join of open outlines) of generated drawings of 10,000 and 100,000 lines that form outlines,
// beside its floor, the CAD layer's reader alone on the same text; and over every DXF file of
// the librecad-data package and its largest file alone (skipped when the package is not
// installed).
//
// With --write-lines FILE N it runs no benchmark: it writes the drawing of N lines to FILE (for
// bench/bigfiles_report.py, which times `sartcheck drive` loading it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bigfiles.h"
#include "cad/database.h"
#include "files/dxf.h"
#include "model/drawing.h"

namespace {

namespace fs = std::filesystem;

const std::vector<fs::path>& Files() {
  static const std::vector<fs::path> files = [] {
    std::vector<fs::path> list;
    std::error_code ec;
    for (fs::recursive_directory_iterator it("/usr/share/librecad", ec), end; !ec && it != end; it.increment(ec)) {
      std::string ext = it->path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
      if (it->is_regular_file() && ext == ".dxf") list.push_back(it->path());
    }
    std::sort(list.begin(), list.end());
    return list;
  }();
  return files;
}

long ReadInto(DrawingData& drawing, const fs::path& file) {
  drawing.DeleteAllObjects();
  drawing.Clear();
  DXFHolder holder;
  holder.Read(AnsiString(file.string()));
  return holder.ImportedCount();
}

const std::string& Lines(int n) {
  static std::map<int, std::string> texts;
  std::string& text = texts[n];
  if (text.empty()) text = bigfiles::LinesDxf(n);
  return text;
}

void BM_ImportLines(benchmark::State& state) {
  const std::string& text = Lines(static_cast<int>(state.range(0)));
  DrawingData drawing;
  SetCurrentDrawing(&drawing);
  long objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    drawing.DeleteAllObjects();
    drawing.Clear();
    state.ResumeTiming();
    DXFHolder holder;
    if (!holder.ReadText(text, "lines.dxf")) state.SkipWithError("the import failed");
    objects = 0;
    for (ObjectClass* o = drawing.firstObject; o; o = o->next) ++objects;
  }
  drawing.DeleteAllObjects();
  SetCurrentDrawing(nullptr);
  state.counters["lines"] = static_cast<double>(state.range(0));
  state.counters["objects"] = static_cast<double>(objects);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ImportLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->ComputeStatistics("min", bigfiles::Fastest)->ReportAggregatesOnly(true);

// The floor: the same text read into the CAD layer's database, nothing made of it.
void BM_ReadLinesIntoTheDatabase(benchmark::State& state) {
  const std::string& text = Lines(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(OdDbDatabase::readDxf(text).get());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadLinesIntoTheDatabase)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->ComputeStatistics("min", bigfiles::Fastest)->ReportAggregatesOnly(true);

void BM_ImportAllLibrecadFiles(benchmark::State& state) {
  if (Files().empty()) {
    state.SkipWithError("librecad-data is not installed");
    return;
  }
  DrawingData drawing;
  SetCurrentDrawing(&drawing);
  long objects = 0;
  for (auto _ : state)
    for (const fs::path& f : Files()) objects += ReadInto(drawing, f);
  drawing.DeleteAllObjects();
  SetCurrentDrawing(nullptr);
  state.counters["files"] = static_cast<double>(Files().size());
  state.counters["objects"] = benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ImportAllLibrecadFiles)->Unit(benchmark::kMillisecond);

void BM_ImportLargestLibrecadFile(benchmark::State& state) {
  if (Files().empty()) {
    state.SkipWithError("librecad-data is not installed");
    return;
  }
  const fs::path largest = *std::max_element(Files().begin(), Files().end(), [](const fs::path& a, const fs::path& b) {
    return fs::file_size(a) < fs::file_size(b);
  });
  DrawingData drawing;
  SetCurrentDrawing(&drawing);
  long objects = 0;
  for (auto _ : state) objects = ReadInto(drawing, largest);
  drawing.DeleteAllObjects();
  SetCurrentDrawing(nullptr);
  state.SetLabel(largest.filename().string());
  state.counters["bytes"] = static_cast<double>(fs::file_size(largest));
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_ImportLargestLibrecadFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--write-lines") == 0)
    return bigfiles::WriteFile(argv[2], bigfiles::LinesDxf(std::atoi(argv[3]))) ? 0 : 1;
  return bigfiles::RunBenchmarks(argc, argv);
}
