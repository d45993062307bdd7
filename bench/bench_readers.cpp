// libs: sart_files sart_foundation
// The measurement-table reader and the resize-macro project loader at three sizes each: the
// time per row (or item) stays the same as the file grows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/macroproject.h"
#include "foundation/mmt.h"

namespace {

// Builds the whole table in memory, so that reading it involves no disk. One heading line comes
// first, then tab-separated rows. The row number goes into the name and the bracketed field, so no
// two rows are alike, while the measure cycles through 50 values: row 53 gets 20 + 3, written
// 23.25.
std::string TableText(int rows) {
  std::string text = "Women\tMisses 12\t0\n";
  for (int i = 0; i < rows; ++i)
    text += "Waist " + std::to_string(i) + "\t" + std::to_string(20 + i % 50) + ".25\twaist[" + std::to_string(i) +
            "]\twaist\n";
  return text;
}

void BM_ReadMeasurementTable(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const AnsiString text(TableText(rows));
  // One table serves all passes, so the row count below holds only if a read replaces the rows of
  // the pass before instead of adding to them.
  MmtData table;
  for (auto _ : state) {
    const bool ok = ReadTableText(table, text);
    benchmark::DoNotOptimize(ok);
    if (!ok || table.Count() != rows) state.SkipWithError("table not read");
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["bytes"] = static_cast<double>(text.Length());
}
BENCHMARK(BM_ReadMeasurementTable)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_LoadMacroProject(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  // The process id and item count in the name keep parallel runs and the three sizes off each
  // other's files.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("bench_project_" + std::to_string(::getpid()) + "_" + std::to_string(items) + ".mif"))
                               .string();
  {
    // The enclosing block closes the stream, which puts the last buffered items on disk before the
    // first load.
    std::ofstream out(path, std::ios::binary);
    out << "<Header>Skirt</Header><Align>1</Align><ResizeType>2</ResizeType>";
    for (int i = 0; i < items; ++i)
      out << "<Item><Title>Option " << i << "</Title><Layer>" << i % 24 << "</Layer><OptionPict>p" << i
          << "</OptionPict><ObjectName>Piece " << i << "</ObjectName></Item>\n";
  }
  for (auto _ : state) {
    // A new loader for each pass starts with its own list, so its set-up and destruction are timed
    // too.
    MacroProjectLoad load{AnsiString(path)};
    std::string error;
    const bool ok = load.Read(error);
    benchmark::DoNotOptimize(ok);
    if (!ok || load.List.Count() != items) state.SkipWithError("project not read");
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_LoadMacroProject)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
