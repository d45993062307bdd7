// formshot TForm1: the main window with the program's services and a core of its own.
// Options: --run-file J replays the run file J first (the window stays open when the journal
// ends with Quit; at most 60 seconds); --save-drawing PATH then writes the drawing document;
// --history-max N sets the file history's maximum for the run and --current FILE (repeatable)
// makes FILE the current file of the history, in order; --drawing FILE runs that macro file in
// the window's core first and --view X,Y,PPI sets the drawing frame's view. The window reads the
// settings file as the editor does and closes as the editor's does at the end, writing it.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "core/systemimp.h"
#include "files/journaldrive.h"
#include "foundation/datafolders.h"
#include "foundation/files.h"
#include "formoptions.h"
#include "formshot.h"
#include "model/drawing.h"
#include "model/yamldoc.h"
#include "shell/drawframe.h"
#include "shell/graphicsimp.h"
#include "shell/mainform.h"
#include "verb_macro_host.h"

namespace {

std::unique_ptr<QWidget> MakeMainWindow(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  formshot::OptionList values;
  if (!formshot::TakeOptions(options,
                             {"--run-file", "--save-drawing", "--history-max", "--current", "--drawing", "--view"},
                             values, error))
    return nullptr;
  std::string runFile, saveDrawing, historyMax, drawing, view;
  std::vector<std::string> current;  // --current, in order
  for (const auto& [option, value] : values) {
    if (option == "--current") current.push_back(value);
    else (option == "--run-file"       ? runFile
          : option == "--save-drawing" ? saveDrawing
          : option == "--history-max"  ? historyMax
          : option == "--drawing"      ? drawing
                                       : view) = value;
  }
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
  double viewX = 0, viewY = 0, viewScale = 0;
  if (!view.empty()) {
    std::vector<std::string> parts;
    std::stringstream in(view);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    if (parts.size() != 3 || !formshot::NumberOption("--view", parts[0], viewX, error) ||
        !formshot::NumberOption("--view", parts[1], viewY, error) ||
        !formshot::NumberOption("--view", parts[2], viewScale, error) || viewScale <= 0) {
      error = "--view needs X,Y,PPI";
      return nullptr;
    }
  }
  auto window = std::make_unique<TForm1>(host.Dialogs(), host.Services());
  DeskOptions desk;
  if (!runFile.empty()) desk.commandLine = "\"-RunFile=" + runFile + "\" -DontSaveOnExit=1";
  // The settings file as the editor reads it (a missing one starts in inches, asking nothing);
  // the history's maximum is a setting read when the history is built.
  desk.settingsFile = DataFolderFile("Config/SV.cfg").str();
  desk.firstRunSettings = formshot::FirstRunSettings;
  if (maxFiles >= 0)
    desk.prepare = [maxFiles](SystemImp& system) { system.SetConfigNumber("MaxFileHistory", maxFiles); };
  window->Start(desk);
  // The window closes as the editor's does when the picture is taken, writing the settings;
  // it never saves the drawing.
  window->Run().System().SaveOnExit = false;
  // Without a run file the idle tick never runs here: no start form, tip or start action.
  if (runFile.empty()) window->Idle().stop();
  host.LoadLanguage();
  window->Base().Translate();
  // The drawing runs in the window's core, as the editor runs a macro file.
  if (!drawing.empty()) {
    bool failed = false;
    if (!RunMacroThroughCore(window->Run(), drawing, failed) || failed)
      throw std::runtime_error("the drawing " + drawing + " did not run");
  }
  // The files made current in order.
  SystemImp& system = window->Run().System();
  for (const std::string& file : current) system.AddToFileHistory(AnsiString(file));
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
  if (!view.empty()) {
    GraphicsTabData& shown = window->Frame().Graphics().View();
    shown.originX = viewX;
    shown.originY = viewY;
    shown.scale = viewScale;
    window->Frame().Invalidate();
  }
  if (!saveDrawing.empty() &&
      !WriteTextFile(AnsiString(saveDrawing), DrawingToYaml(*CurrentDrawing(), false)->ToText()))
    throw std::runtime_error("cannot write " + saveDrawing);
  return window;
}

void CloseMainWindow(QWidget& window) { window.close(); }

}  // namespace

FORMSHOT_FORM("TForm1", (formshot::Form{MakeMainWindow, nullptr, CloseMainWindow}));
