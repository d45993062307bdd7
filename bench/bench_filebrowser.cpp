// libs: sart_shell
// The file browser entering a folder of 10,000 pattern files (and 20 folders): the list read,
// sorted and filled, the name box's suggestions refreshed. Argument: the view style (0 large
// icons, 3 details). Leaving to an empty folder between two entries is not timed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/session.h"
#include "foundation/datafolders.h"
#include "shell/filedialogform.h"

namespace fs = std::filesystem;

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_filebrowser";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication app(argc, argv);
  return app;
}

void BM_EnterFolderOf10000Patterns(benchmark::State& state) {
  App();
  char pattern[] = "/tmp/bench_filebrowser_XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string root = made;
  setenv("XDG_DOCUMENTS_DIR", root.c_str(), 1);
  const std::string big = root + "/big", empty = root + "/empty";
  fs::create_directories(big);
  fs::create_directories(empty);
  for (int i = 0; i < 10000; ++i) {
    // Names out of order, of mixed case.
    const int k = (i * 7919) % 10000;
    std::ofstream(big + "/" + (k % 2 ? "Pattern " : "pattern ") + std::to_string(k) + ".pat") << "x";
  }
  for (int i = 0; i < 20; ++i) fs::create_directories(big + "/Folder " + std::to_string(i));
  {
    HeadlessSession session;
    session.Install();
    PatDirType record;
    record.name = "Patterns";
    PatExtType kind;
    kind.caption = "Pattern Files";
    kind.path = AnsiString(root + "/Pattern");
    kind.extension = "pat";
    record.kinds = {kind};
    record.folder = AnsiString(empty + "/");
    TFileDialogForm form(nullptr, AnsiString(), AnsiString(), record, false);
    form.FormShow();
    form.SetViewStyle(static_cast<int>(state.range(0)));
    std::size_t listed = 0;
    for (auto _ : state) {
      form.EnterFolder(AnsiString(big));
      listed = form.Entries().size();
      state.PauseTiming();
      form.EnterFolder(AnsiString(empty));
      state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(listed);
    session.Uninstall();
  }
  fs::remove_all(root);
}
BENCHMARK(BM_EnterFolderOf10000Patterns)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
