// libs: sart_files sart_builtins sart_macro sart_model sart_foundation
// Replaying long journals: a drawing of 300 pieces (8 points each) opened by a Macro record,
// then 24 or 240 Rect commands, each record holding the drawing before and after it, as
// `sartcheck drive` records them. Each journal is replayed by sartdesk offscreen
// (`-RunFile=`, ending with its Quit) in a child process, for its wall time and peak memory;
// the growth from 24 to 240 commands is printed beside the journal's growth. A replay keeps the
// record it works on, so its memory follows the drawing (and the undo history), not the journal.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bigpatterns.h"
#include "childruns.h"
#include "files/savefile.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"

namespace fs = std::filesystem;

namespace {

using childruns::Best;
using childruns::InChild;
using childruns::Measure;

constexpr int kPieces = 300, kPoints = 8;

std::string PatternText() { return bigpatterns::RingsPattern(kPieces, kPoints); }

}  // namespace

int main(int argc, char** argv) {
  const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
  const fs::path desk = build / "src/shell/sartdesk", check = build / "tools/sartcheck";
  if (!fs::exists(desk) || !fs::exists(check)) {
    std::printf("sartdesk or sartcheck not built\n");
    return 0;
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const fs::path dir = childruns::DeskFolder("sart-replay");
  std::ofstream(dir / "pieces.pat", std::ios::binary) << PatternText();
  struct Row {
    int commands;
    double journalMb;
    Measure desk;
  };
  std::vector<Row> rows;
  for (int commands : {24, 240}) {
    const std::string name = "journal" + std::to_string(commands) + ".yaml";
    {
      std::ofstream script(dir / "record.txt");
      script << "set QuickMenu 0\njournal " << name << "\nmacro pieces.pat\n";
      for (int i = 0; i < commands; ++i) {
        const double x = 700 + (i % 20) * 3, y = (i / 20) * 3;
        script << "cmd Rect\nclick " << x << " " << y << "\nclick " << x + 2 << " " << y + 2 << "\n";
      }
      script << "cmd Quit\n";
    }
    const std::vector<std::string> record = {"/bin/sh", "-c", check.string() + " drive record.txt > record.out"};
    if (!InChild([] { return true; }, &record).ok) {
      std::fprintf(stderr, "recording failed\n");
      return 1;
    }
    Row row{commands, static_cast<double>(fs::file_size(dir / name)) / (1 << 20), {}};
    const std::vector<std::string> replay = {desk.string(), "-RunFile=" + name, "-DontSaveOnExit=1"};
    row.desk = Best([] { return true; }, runs, &replay);
    rows.push_back(row);
  }
  std::printf("%9s %11s | %9s %9s\n", "commands", "journal MB", "desk s", "desk MB");
  for (const Row& r : rows) std::printf("%9d %11.1f | %9.2f %9.1f\n", r.commands, r.journalMb, r.desk.seconds, r.desk.peakMb);
  std::printf("growth 24 -> 240 commands: journal %.1f, time %.2f, peak memory %.2f\n",
              rows[1].journalMb / rows[0].journalMb, rows[1].desk.seconds / rows[0].desk.seconds,
              rows[1].desk.peakMb / rows[0].desk.peakMb);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}
