// libs: sart_files sart_builtins sart_macro sart_model sart_foundation
// What a replay costs, at 1x and 10x input, each run in sartdesk offscreen (`-RunFile=`) under
// peakrun for its wall time, processor time and peak memory:
//  - opening a pattern file of 2,000 and of 20,000 pieces (a "Macro" record runs it) and quitting
//    (a "Quit" record, which runs as the user's Quit runs), beside the floor: start-up to quit
//    running an empty macro;
//  - replaying journals of 20 and of 200 commands (a Rect, then its Undo, in turn, so that the
//    drawing keeps its size) on a drawing of 50 pieces, each record holding the drawing before
//    and after it, as `sartcheck drive` records them.
// The growth is each figure over the one of a tenth the input (above 12 is a fault). Then the
// run file's reader alone (opening, and reading every record) on the 200-command journal in the
// forms a run file may have: its bytes a second are the scanner's cost per byte.
//
//   --write DIR   writes the files (pattern files, run files, journals) into DIR, for a profiler:
//                 cd DIR && sartdesk -RunFile=open2000.yaml -DontSaveOnExit=1
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bigpatterns.h"
#include "childruns.h"
#include "files/runfile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kJournalPieces = 50, kJournalPoints = 8;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The drawing the journals' commands work on: 50 pieces of 8 points.
std::string JournalPattern() { return bigpatterns::RingsPattern(kJournalPieces, kJournalPoints); }

// A run file that opens the file (a "Macro" record runs it), then quits.
std::string OpenAndQuit(const std::string& file) {
  return "- Command: Macro\n  Flow:\n  - Moving One\n  - Done\n  Inputs:\n  - Type: Macro File\n    FileName: " + file +
         "\n- Command: Quit\n  Flow:\n  - Done\n";
}

// Runs the command line in folder with its standard output and error to log; false when it
// fails.
bool Run(const fs::path& folder, const std::vector<std::string>& argv, const fs::path& log, rusage* usage = nullptr) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) _exit(3);
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0) _exit(3);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(2);
  }
  int status = 0;
  rusage own{};
  if (pid < 0 || wait4(pid, &status, 0, usage ? usage : &own) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Figures {
  double seconds = 0, cpuSeconds = 0, peakMb = 0;
};

// The best of runs of sartdesk replaying the run file in folder, under peakrun (which reads the
// peak of sartdesk itself, not floored by this process's memory).
Figures Replay(const fs::path& peakrun, const fs::path& desk, const fs::path& folder, const std::string& runFile,
               int runs) {
  Figures best;
  for (int i = 0; i < runs; ++i) {
    rusage usage{};
    const fs::path log = folder / (runFile + ".log");
    const bool ok = Run(folder, {peakrun.string(), desk.string(), "-RunFile=" + runFile, "-DontSaveOnExit=1"}, log, &usage);
    const std::string text = ReadFile(log);
    const std::size_t at = text.rfind("peakrun: ");
    double wall = 0, kb = 0;
    int code = -1;
    if (!ok || at == std::string::npos || std::sscanf(text.c_str() + at, "peakrun: %lf %lf %d", &wall, &kb, &code) != 3) {
      std::fprintf(stderr, "the replay of %s failed:\n%s\n", runFile.c_str(), text.c_str());
      std::exit(1);
    }
    const Figures f{wall, childruns::Seconds(usage.ru_utime) + childruns::Seconds(usage.ru_stime), kb / 1024.0};
    if (i == 0 || f.seconds < best.seconds) best = f;
  }
  return best;
}

// The files of the measures: pattern files and their open-and-quit run files, the journal
// pattern and its journals of 20 and 200 commands (recorded by sartcheck drive).
bool WriteFiles(const fs::path& dir, const fs::path& check) {
  std::ofstream(dir / "empty.mac") << "main() { }\n";
  std::ofstream(dir / "start.yaml") << OpenAndQuit("empty.mac");
  for (int pieces : {2000, 20000}) {
    const std::string name = std::to_string(pieces) + ".pat";
    std::ofstream(dir / name, std::ios::binary) << bigpatterns::PatternText(pieces);
    std::ofstream(dir / ("open" + std::to_string(pieces) + ".yaml")) << OpenAndQuit(name);
  }
  std::ofstream(dir / "pieces.pat", std::ios::binary) << JournalPattern();
  for (int commands : {20, 200}) {
    std::ostringstream script;
    script << "set QuickMenu 0\njournal journal" << commands << ".yaml\nmacro pieces.pat\n";
    for (int i = 0; i < commands; ++i) {
      const double x = 700 + (i % 20) * 3, y = (i / 20) * 3;
      if (i % 2) script << "cmd Undo\n";
      else script << "cmd Rect\nclick " << x << " " << y << "\nclick " << x + 2 << " " << y + 2 << "\n";
    }
    script << "cmd Quit\n";
    std::ofstream(dir / "record.txt") << script.str();
    if (!Run(dir, {check.string(), "drive", "record.txt"}, dir / "record.out")) {
      std::fprintf(stderr, "recording failed:\n%s\n", ReadFile(dir / "record.out").c_str());
      return false;
    }
  }
  return true;
}

// ---- the run file's reader

std::string Utf16Little(const std::string& utf8) {
  std::string out = "\xFF\xFE";
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t code = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n; ++k) code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<std::size_t>(n);
    auto unit = [&](char32_t u) {
      out += static_cast<char>(u & 0xFF);
      out += static_cast<char>(u >> 8);
    };
    if (code < 0x10000) {
      unit(code);
    } else {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::string Replaced(const std::string& text, const std::string& lineEnd) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\n') out += lineEnd;
    else out += c;
  }
  return out;
}

// Comment lines before each record and after its first line, a directive and the document's
// start and end, as YAML tools write them.
std::string Commented(const std::string& text) {
  std::string out = "%YAML 1.1\n--- # recorded\n";
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("- ", 0) == 0) out += "# the next record\n" + line + "\n  # its keys\n";
    else out += line + "\n";
  }
  return out + "...\n";
}

fs::path g_readerFolder;

void BM_RunFileRead(benchmark::State& state, const std::string& file) {
  const std::string path = (g_readerFolder / file).string();
  const auto bytes = static_cast<std::int64_t>(fs::file_size(path));
  std::string text;
  for (auto _ : state) {
    RunFileRecords records;
    if (records.Open(path) != RunFileRecords::Opened::Ok) {
      state.SkipWithError("not a run file");
      return;
    }
    std::size_t kept = 0;
    for (int i = 0; i < records.Count(); ++i) {
      records.Read(i, text);
      kept += text.size();
    }
    benchmark::DoNotOptimize(kept);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
  const fs::path desk = build / "src/shell/sartdesk", check = build / "tools/sartcheck",
                 peakrun = build / "bench/peakrun";
  if (argc == 3 && std::string(argv[1]) == "--write") {
    fs::create_directories(argv[2]);
    return WriteFiles(fs::absolute(argv[2]), check) ? 0 : 1;
  }
  if (!fs::exists(desk) || !fs::exists(check) || !fs::exists(peakrun)) {
    std::printf("sartdesk, sartcheck or peakrun not built\n");
    return 0;
  }
  const fs::path dir = childruns::DeskFolder("sart-replay-cost");
  if (!WriteFiles(dir, check)) return 1;
  const int runs = 3;
  const Figures start = Replay(peakrun, desk, dir, "start.yaml", runs);
  struct Row {
    std::string what;
    double inputMb;
    Figures f;
  };
  std::vector<Row> rows;
  for (int pieces : {2000, 20000})
    rows.push_back({std::to_string(pieces) + " pieces opened, Quit",
                    static_cast<double>(fs::file_size(dir / (std::to_string(pieces) + ".pat"))) / (1 << 20),
                    Replay(peakrun, desk, dir, "open" + std::to_string(pieces) + ".yaml", runs)});
  for (int commands : {20, 200}) {
    const std::string name = "journal" + std::to_string(commands) + ".yaml";
    rows.push_back({std::to_string(commands) + " commands replayed",
                    static_cast<double>(fs::file_size(dir / name)) / (1 << 20), Replay(peakrun, desk, dir, name, runs)});
  }
  std::printf("sartdesk start-up to quit: %.3f s, processor %.3f s, peak %.1f MB\n", start.seconds, start.cpuSeconds,
              start.peakMb);
  std::printf("%-28s %9s | %8s %8s %8s\n", "replay", "input MB", "wall s", "cpu s", "peak MB");
  for (const Row& r : rows)
    std::printf("%-28s %9.2f | %8.3f %8.3f %8.1f\n", r.what.c_str(), r.inputMb, r.f.seconds, r.f.cpuSeconds, r.f.peakMb);
  for (std::size_t i = 0; i + 1 < rows.size(); i += 2) {
    const Figures& a = rows[i].f;
    const Figures& b = rows[i + 1].f;
    std::printf("growth %s -> %s (input %.1f): processor time %.2f (%.2f above start-up), peak memory %.2f (%.2f above "
                "start-up)\n",
                rows[i].what.c_str(), rows[i + 1].what.c_str(), rows[i + 1].inputMb / rows[i].inputMb,
                b.cpuSeconds / a.cpuSeconds,
                (b.cpuSeconds - start.cpuSeconds) / std::max(a.cpuSeconds - start.cpuSeconds, 1e-9),
                b.peakMb / a.peakMb, (b.peakMb - start.peakMb) / std::max(a.peakMb - start.peakMb, 1e-9));
  }
  std::printf("2,000 pieces opened and quit: peak %.1f MB (goal 80 MB)\n", rows[0].f.peakMb);
  std::fflush(stdout);

  // The reader on the 200-command journal in each form.
  g_readerFolder = dir;
  const std::string journal = ReadFile(dir / "journal200.yaml");
  const struct {
    const char* name;
    std::string bytes;
  } forms[] = {
      {"LF", journal},
      {"CRLF", Replaced(journal, "\r\n")},
      {"CR", Replaced(journal, "\r")},
      {"UTF-8 mark, commented", "\xEF\xBB\xBF" + Commented(journal)},
      {"UTF-16", Utf16Little(journal)},
  };
  for (const auto& form : forms) {
    const std::string file = std::string("reader-") + form.name + ".yaml";
    std::ofstream(dir / file, std::ios::binary) << form.bytes;
    benchmark::RegisterBenchmark((std::string("BM_RunFileRead/") + form.name).c_str(), BM_RunFileRead, file)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}
