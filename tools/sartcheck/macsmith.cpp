/*
 * Runs one macro file to its end without a window, in test mode. DispatchMacsmith picks the file
 * and log path out of the verb's arguments; RunMacsmith installs its own core, starts the run and
 * then answers the run's requests in a loop until it is no longer active. The core and the dialogs
 * are locals of RunMacsmith, so the order at its end matters: join the thread, then take the core
 * away.
 */
#include "macsmith.h"

#include <chrono>
#include <cstdio>

#include "macro/macrocore.h"
#include "macro/macroforms.h"
#include "macro/macrointerface.h"
#include "macro/macroserve.h"
#include "macro/macrothread.h"
#include "model/dialogabs.h"

namespace {

// The editor started with "-Macsmith" and "-SaveDrawing=LOGPATH", without a window.
class HeadlessCore : public MacroCoreServices {
 public:
  explicit HeadlessCore(const std::string& path) : savePath_(path) {}
  AnsiString SaveDrawingPath() override { return AnsiString(savePath_); }
  bool Macsmith() override { return true; }

 private:
  std::string savePath_;
};

// Error boxes are printed; every other dialog answers as a user who cancels.
class PrintingDialogs : public DialogAbs {
 public:
  // Only the latest text is kept, so a second error box replaces the first; RunMacsmith prints it
  // after the run.
  void ShowError(const AnsiString& text) override { error = text.str(); }
  std::string error;
};

}  // namespace

int RunMacsmith(const std::string& file, const std::string& logPath) {
  HeadlessCore core(logPath);
  PrintingDialogs dialogs;
  MacroPictureForms forms;
  SetMacroCore(&core);
  SetMacroTestMode(true);
  MacroInterface& rec = TheMacroInterface();
  if (!RunMacroFile(AnsiString(file))) {
    std::fprintf(stderr, "sartcheck: a macro is already running\n");
    SetMacroCore(nullptr);
    return 2;
  }
  while (rec.RunActive()) {
    // The wait is limited to 50 ms so that RunActive is tested again even when no request arrives.
    int kind = rec.WaitForRequest(std::chrono::milliseconds(50));
    if (kind == kWaitClick)
      rec.ResumeOnDrawingClick();  // a click at the origin
    else if (kind != kWaitNone)
      ServeMacroRequest(dialogs, forms);
  }
  // The run may use core until its thread has ended, so the join must come before the pointer is
  // cleared.
  rec.JoinThread();
  SetMacroCore(nullptr);
  if (!dialogs.error.empty()) {
    std::printf("%s\n", dialogs.error.c_str());
    return 1;
  }
  return 0;
}

bool DispatchMacsmith(const std::vector<std::string>& args, int& result) {
  std::string file, logPath;
  bool given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--macsmith") {
      given = true;
      // As the last word, "--macsmith" leaves logPath empty, which leads to the usage line and
      // result 2.
      if (i + 1 < args.size()) logPath = args[++i];
    } else if (file.empty()) {
      file = args[i];
    }
  }
  if (!given) return false;
  if (file.empty() || logPath.empty()) {
    std::fprintf(stderr, "usage: sartcheck run FILE --macsmith LOGPATH\n");
    result = 2;
    return true;
  }
  result = RunMacsmith(file, logPath);
  return true;
}
