// libs: sart_files sart_builtins sart_macro sart_model sart_foundation
// Opening a big pattern file: drawings of 200, 2,000 and 20,000 named pieces of 100 points each (a
// notch every 25 points, an arc start every 10), written by the pattern-file writer, then
//  - run by the macro engine with the built-ins on a fresh drawing,
//  - opened by the editor itself: sartdesk offscreen replaying a journal whose "Macro" record
//    runs the file, then "Quit",
// each in a child process of its own for its wall time and peak memory, beside the floors: the
// drawing built without the engine, and sartdesk from start-up to quit running an empty macro.
// The growth is each figure over the one of a tenth the pieces (the file grows 10 times).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bigpatterns.h"
#include "childruns.h"
#include "builtins/builtins.h"
#include "builtins/runstate.h"
#include "macro/parsemacro.h"
#include "model/drawing.h"

namespace fs = std::filesystem;

namespace {

using childruns::Best;
using childruns::Measure;

using bigpatterns::BuildDrawing;
using bigpatterns::PatternText;

bool RunEngine(const std::string& text, int pieces) {
  DrawingData drawing;
  SetCurrentDrawing(&drawing);
  ParseMacro program(3, AnsiString(text), nullptr, nullptr, nullptr);
  program.Start();
  const bool ok = !program.ErrorFlag() && drawing.ObjectCount() == pieces;
  if (!ok) std::fprintf(stderr, "engine: %s (%d objects)\n", program.ErrorText().c_str(), drawing.ObjectCount());
  return ok;
}

struct Row {
  int pieces = 0;
  double fileMb = 0;
  Measure engine, desk, drawing;
};

}  // namespace

int main(int argc, char** argv) {
  InstallBuiltins();
  // For a profiler: the engine alone on the pattern file of N pieces, in this process.
  if (argc == 3 && std::string(argv[1]) == "--engine") return RunEngine(PatternText(std::atoi(argv[2])), std::atoi(argv[2])) ? 0 : 1;
  // The pattern file of N pieces written to FILE.
  if (argc == 4 && std::string(argv[1]) == "--write") {
    std::ofstream(argv[3], std::ios::binary) << PatternText(std::atoi(argv[2]));
    return 0;
  }
  const fs::path desk = fs::canonical("/proc/self/exe").parent_path().parent_path() / "src/shell/sartdesk";
  const bool haveDesk = fs::exists(desk);
  const fs::path dir = childruns::DeskFolder("sart-pattern-open");
  std::ofstream(dir / "empty.mac") << "main() { }\n";

  auto journal = [&](const std::string& file) {
    const std::string name = file + ".yaml";
    std::ofstream(dir / name) << "- Command: Macro\n  Flow:\n  - Moving One\n  - Done\n  Inputs:\n  - Type: Macro File\n"
                                 "    FileName: " << file << "\n- Command: Quit\n  Flow:\n  - Done\n";
    return std::vector<std::string>{desk.string(), "-RunFile=" + name, "-DontSaveOnExit=1"};
  };
  const int runs = 3;
  Measure idle = Best([] { return true; }, runs);
  Measure start;
  if (haveDesk) {
    const std::vector<std::string> argv = journal("empty.mac");
    start = Best([] { return true; }, runs, &argv);
  }
  std::vector<Row> rows;
  for (int pieces : {200, 2000, 20000}) {
    Row row;
    row.pieces = pieces;
    const std::string text = PatternText(pieces);
    row.fileMb = static_cast<double>(text.size()) / (1 << 20);
    const std::string file = std::to_string(pieces) + ".pat";
    std::ofstream(dir / file, std::ios::binary) << text;
    row.engine = Best([&] { return RunEngine(text, pieces); }, runs);
    row.drawing = Best([&] {
      DrawingData drawing;
      BuildDrawing(drawing, pieces);
      return drawing.ObjectCount() == pieces;
    }, runs);
    if (haveDesk) {
      const std::vector<std::string> argv = journal(file);
      row.desk = Best([] { return true; }, runs, &argv);
    }
    rows.push_back(row);
  }
  std::printf("idle child: peak %.1f MB; sartdesk start-up to quit: %.3f s, peak %.1f MB%s\n", idle.peakMb,
              start.seconds, start.peakMb, haveDesk ? "" : " (sartdesk not built)");
  std::printf("%7s %8s | %9s %9s %9s | %9s %9s | %10s %10s\n", "pieces", "file MB", "engine s", "cpu s",
              "engine MB", "desk s", "desk MB", "drawing s", "drawing MB");
  for (const Row& r : rows)
    std::printf("%7d %8.2f | %9.3f %9.3f %9.1f | %9.3f %9.1f | %10.3f %10.1f\n", r.pieces, r.fileMb, r.engine.seconds,
                r.engine.cpuSeconds, r.engine.peakMb - idle.peakMb, r.desk.seconds, r.desk.peakMb, r.drawing.seconds,
                r.drawing.peakMb - idle.peakMb);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const Row& a = rows[i - 1];
    const Row& b = rows[i];
    std::printf("growth %d -> %d pieces: engine time %.2f, engine memory %.2f, desk time %.2f, desk memory %.2f\n",
                a.pieces, b.pieces, b.engine.seconds / a.engine.seconds,
                (b.engine.peakMb - idle.peakMb) / (a.engine.peakMb - idle.peakMb),
                b.desk.seconds / std::max(a.desk.seconds, 1e-9),
                (b.desk.peakMb - start.peakMb) / std::max(a.desk.peakMb - start.peakMb, 1e-9));
  }
  if (rows.size() == 3) {
    std::printf("2,000 pieces in sartdesk: %.3f s (goal 1 s), peak %.1f MB (goal 80 MB)\n", rows[1].desk.seconds,
                rows[1].desk.peakMb);
    std::printf("20,000 pieces in sartdesk: %.3f s (goal 5 s, and 12 times the 2,000 pieces at most)\n",
                rows[2].desk.seconds);
  }
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}
