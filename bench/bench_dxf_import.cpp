// libs: sart_files
// The editor's DXF import (DXFHolder::Read: the CAD layer's reader, the entity walk and the
// join of open outlines) over every DXF file of the librecad-data package, and over its
// largest file alone. Skipped when the package is not installed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

BENCHMARK_MAIN();
