#include "shell/program.h"

#include <clocale>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/startup.h"
#include "foundation/datafolders.h"
#include "foundation/registry.h"
#include "model/dialogabs.h"
#include "shell/canvas.h"
#include "shell/dialogimp.h"
#include "shell/mainform.h"
#include "shell/modelservices.h"

AnsiString ReadMachineRegistryString(const AnsiString& name, const AnsiString& def) {
  return ReadRegistryString(name, def, RegistryRoot::LocalMachine);
}

void WriteMachineRegistryString(const AnsiString& name, const AnsiString& value) {
  WriteRegistryString(name, value, RegistryRoot::LocalMachine);
}

SartApplication::SartApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool SartApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    DialogIfc().ShowError(AnsiString(e.what()));
  } catch (...) {
    DialogIfc().ShowError("Unknown error");
  }
  return false;
}

int SartdeskMain(int argc, char** argv) {
  DeskOptions options;
  options.commandLine = JoinCommandLine(std::vector<std::string>(argv + 1, argv + argc)).str();
  options.settingsFile = DataFolderFile("Config/SV.cfg").str();

  SartApplication app(argc, argv);
  // No display name: the window system would append it to every title.
  QApplication::setApplicationName("Sartova");
  // Qt sets the locale from the environment; numbers are read and written with ".".
  std::setlocale(LC_NUMERIC, "C");

  // The process-wide services in their order: the dialog service, then the stroked font, the
  // text measurer, the drawing and selection services (the system object is the main
  // window's run).
  DialogImp dialogs;
  std::unique_ptr<ShellServices> services;
  int code = 0;
  try {
    services = std::make_unique<ShellServices>();
    services->fonts.FillFromSystem();
    TForm1 window(dialogs, *services);
    window.Start(options);
    window.show();
    QApplication::exec();
    code = window.ExitCode();
  } catch (const std::exception& e) {
    TheDialog = &dialogs;
    dialogs.ShowError(AnsiString(e.what()));
    TheDialog = nullptr;
    code = 1;
  }
  services.reset();
  ReleaseShellPrinter();
  return code;
}
