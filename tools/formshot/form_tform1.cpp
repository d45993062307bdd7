// formshot TForm1: the main window with the program's services and a core of its own.
// Options: --run-file J replays the run file J first (the window stays open when the journal
// ends with Quit; at most 60 seconds); --save-drawing PATH then writes the drawing document;
// --history-max N sets the file history's maximum for the run and --current FILE (repeatable)
// makes FILE the current file of the history, in order. The history is stored when the window
// goes, as at exit.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <stdexcept>

#include "core/systemimp.h"
#include "files/journaldrive.h"
#include "foundation/files.h"
#include "formshot.h"
#include "model/drawing.h"
#include "model/yamldoc.h"
#include "shell/filehistory.h"
#include "shell/mainform.h"

namespace {

std::unique_ptr<QWidget> MakeMainWindow(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  std::string runFile, saveDrawing, historyMax;
  std::vector<std::string> current;  // --current, in order
  const bool taken = formshot::TakeValues(
      options,
      [&](const std::string& o) {
        return o == "--run-file"       ? &runFile
               : o == "--save-drawing" ? &saveDrawing
               : o == "--history-max"  ? &historyMax
               : o == "--current"      ? &current.emplace_back()
                                       : nullptr;
      },
      error);
  if (!taken) return nullptr;
  int maxFiles = -1;
  if (!historyMax.empty()) {
    char* end = nullptr;
    const long n = std::strtol(historyMax.c_str(), &end, 10);
    if (*end != '\0' || n < 0 || n > 1000) {
      error = "--history-max needs a count";
      return nullptr;
    }
    maxFiles = static_cast<int>(n);
  }
  auto window = std::make_unique<TForm1>(host.Dialogs(), host.Services());
  DeskOptions desk;
  if (!runFile.empty()) desk.commandLine = "\"-RunFile=" + runFile + "\" -DontSaveOnExit=1";
  window->Start(desk);
  host.LoadLanguage();
  window->Base().Translate();
  // The file history: the maximum for this run, then the files made current in order.
  SystemImp& system = window->Run().System();
  if (auto* history = dynamic_cast<TFileHistory*>(system.Window().layout.recentFiles.get())) {
    if (maxFiles >= 0) {
      system.MaxFileHistory = maxFiles;
      history->MaxCount = maxFiles;
      history->Rebuild();
    }
    for (const std::string& file : current) system.AddToFileHistory(AnsiString(file));
  }
  if (!runFile.empty()) {
    // The replay ends with the window's close request, which keeps it open here.
    bool quit = false;
    window->Run().Session().Window().closeRequest = [&quit] { quit = true; };
    QElapsedTimer clock;
    clock.start();
    while (!quit && !window->ReplayFinished() && clock.elapsed() < 60000) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(1);
    }
    window->Run().Session().Window().closeRequest = nullptr;
  }
  window->Idle().stop();
  if (!saveDrawing.empty() &&
      !WriteTextFile(AnsiString(saveDrawing), DrawingToYaml(*CurrentDrawing(), false)->ToText()))
    throw std::runtime_error("cannot write " + saveDrawing);
  return window;
}

}  // namespace

FORMSHOT_FORM("TForm1", (formshot::Form{MakeMainWindow, nullptr}));
