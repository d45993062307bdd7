// libs: sart_cad sart_model
// Reading a generated 2013 DXF of 100,000 entities (lines, circles, arcs, light-weight
// polylines and texts) into the CAD database, beside its floor: a bare tokenizer that only
// cuts the same text into group codes and values. (The DXF libraries reading the same drawing
// are in bench_peers.)
//
// Modes for bench/bigfiles_report.py, which measures each reader in a fresh process:
//   --write-mixed FILE N   writes the drawing of N entities to FILE
//   --read FILE            reads FILE into the database once and prints "ms N"
//   --tokens FILE          tokenizes FILE once and prints "ms N"
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "bigfiles.h"
#include "cad/database.h"

namespace {

constexpr int kEntities = 100000;

const std::string& drawing() {
  static const std::string text = bigfiles::MixedDxf(kEntities);
  return text;
}

// The floor of any DXF reader: every group code parsed as a number, every value cut out.
long Tokenize(std::string_view text) {
  long groups = 0, sum = 0;
  std::size_t pos = 0;
  auto line = [&](std::string_view& out) {
    if (pos >= text.size()) return false;
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    out = text.substr(pos, end - pos);
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    pos = end + 1;
    return true;
  };
  std::string_view code, value;
  while (line(code) && line(value)) {
    while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
    int c = 0;
    std::from_chars(code.data(), code.data() + code.size(), c);
    sum += c + static_cast<long>(value.size());
    ++groups;
  }
  return groups + (sum & 1);
}

void BM_ReadDxf100k(benchmark::State& state) {
  const std::string& text = drawing();
  for (auto _ : state) {
    std::unique_ptr<OdDbDatabase> db = OdDbDatabase::readDxf(text);
    benchmark::DoNotOptimize(db.get());
  }
  state.counters["entities/s"] = benchmark::Counter(kEntities, benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadDxf100k)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ComputeStatistics("min", bigfiles::Fastest)->ReportAggregatesOnly(true);

void BM_TokenizeDxf100k(benchmark::State& state) {
  const std::string& text = drawing();
  for (auto _ : state) benchmark::DoNotOptimize(Tokenize(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_TokenizeDxf100k)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ComputeStatistics("min", bigfiles::Fastest)->ReportAggregatesOnly(true);

// --read: the database from the file; --tokens: the file's text tokenized.
int Once(const char* mode, const char* path) {
  return bigfiles::TimedOnce([&] {
    if (std::strcmp(mode, "--tokens") == 0) {
      const std::string text = bigfiles::ReadFile(path);
      benchmark::DoNotOptimize(Tokenize(text));
      return true;
    }
    try {
      return OdDbDatabase::readFile(path) != nullptr;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return false;
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--write-mixed") == 0)
    return bigfiles::WriteFile(argv[2], bigfiles::MixedDxf(std::atoi(argv[3]))) ? 0 : 1;
  if (argc == 3 && (std::strcmp(argv[1], "--read") == 0 || std::strcmp(argv[1], "--tokens") == 0))
    return Once(argv[1], argv[2]);
  return bigfiles::RunBenchmarks(argc, argv);
}
