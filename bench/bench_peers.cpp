// libs: dime dxflib yaml-cpp sart_model sart_cad sart_foundation
// Peers of the big-file readers, on the same generated inputs as bench_cad and bench_yaml: the
// DXF libraries dime and dxflib reading the 100,000-entity drawing, and yaml-cpp loading the
// drawing document of 200,000 points.
//
// With --dime FILE, --dxflib FILE or --yaml-cpp FILE it runs no benchmark: it reads the file
// once and prints "ms N" (for bench/bigfiles_report.py, which measures each reader in a fresh
// process).
#include <benchmark/benchmark.h>
#include <dime/Input.h>
#include <dime/Model.h>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <yaml-cpp/yaml.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bigfiles.h"

namespace {

bool DimeRead(const std::string& path) {
  dimeInput in;
  if (!in.setFile(path.c_str())) return false;
  dimeModel model;
  return model.read(&in);
}

struct Counter : DL_CreationAdapter {
  long entities = 0;
  void addLine(const DL_LineData&) override { ++entities; }
  void addCircle(const DL_CircleData&) override { ++entities; }
  void addArc(const DL_ArcData&) override { ++entities; }
  void addPolyline(const DL_PolylineData&) override { ++entities; }
  void addText(const DL_TextData&) override { ++entities; }
};

bool DxflibRead(const std::string& path) {
  Counter counter;
  DL_Dxf dxf;
  return dxf.in(path, &counter);
}

bool YamlCppLoad(const std::string& path) {
  const YAML::Node doc = YAML::LoadFile(path);
  return doc.IsDefined();
}

struct TempFile {
  std::string path;
  explicit TempFile(const std::string& name, const std::string& text)
      : path((std::filesystem::temp_directory_path() / name).string()) {
    bigfiles::WriteFile(path, text);
  }
  ~TempFile() { std::filesystem::remove(path); }
};

const std::string& MixedDxfPath() {
  static const TempFile file("sart_bench_peers_mixed.dxf", bigfiles::MixedDxf(100000));
  return file.path;
}

const std::string& DocumentPath() {
  static const TempFile file("sart_bench_peers_document.yaml", bigfiles::DrawingDocument(2000, 100));
  return file.path;
}

void BM_DimeRead100k(benchmark::State& state) {
  const std::string& path = MixedDxfPath();
  for (auto _ : state)
    if (!DimeRead(path)) state.SkipWithError("dime could not read the file");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_DimeRead100k)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", bigfiles::Fastest)->ReportAggregatesOnly(true);

void BM_DxflibRead100k(benchmark::State& state) {
  const std::string& path = MixedDxfPath();
  for (auto _ : state)
    if (!DxflibRead(path)) state.SkipWithError("dxflib could not read the file");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_DxflibRead100k)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", bigfiles::Fastest)->ReportAggregatesOnly(true);

void BM_YamlCppLoadDocument(benchmark::State& state) {
  const std::string& path = DocumentPath();
  for (auto _ : state)
    if (!YamlCppLoad(path)) state.SkipWithError("yaml-cpp could not load the file");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_YamlCppLoadDocument)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ComputeStatistics("min", bigfiles::Fastest)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) {
    bool (*read)(const std::string&) = nullptr;
    if (std::strcmp(argv[1], "--dime") == 0) read = DimeRead;
    if (std::strcmp(argv[1], "--dxflib") == 0) read = DxflibRead;
    if (std::strcmp(argv[1], "--yaml-cpp") == 0) read = YamlCppLoad;
    if (read) return bigfiles::TimedOnce([&] { return read(argv[2]); });
  }
  return bigfiles::RunBenchmarks(argc, argv);
}
