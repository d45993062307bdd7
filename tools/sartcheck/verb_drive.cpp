// sartcheck drive SCRIPT|- [--settings FILE] [--data DIR] [--program DIR]: drives the headless
// editor core one verb a line (see core/drive.h) with the probe module registered. The line
// `macro FILE` runs FILE through the command "Macro" and serves the run until it has finished.
#include <iostream>
#include <iterator>
#include <sstream>

#include "builtins/builtins.h"
#include "commands/modulebuild.h"
#include "core/drive.h"
#include "core/macrocommands.h"
#include "drive_probe.h"
#include "files/journaldrive.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "verb_macro_host.h"
#include "verbs.h"

namespace {

// The journal and run-file verbs of the run (made with the run).
JournalDrive* g_journal = nullptr;

// One script line; the `macro` line is served here, every other by the run.
bool DriveLine(DriveRun& run, const std::string& line, std::string& error) {
  if (bool ok = true; g_journal && g_journal->Line(line, ok, error)) return ok;
  std::istringstream words(line);
  std::string verb, file, extra;
  words >> verb;
  if (verb != "macro") return run.Line(line, error);
  words >> file;
  if (file.empty() || (words >> extra)) {
    error = "macro: expected one file name";
    return false;
  }
  bool failed = false;
  if (!RunMacroThroughCore(run, file, failed)) run.Session().Finish();
  return true;
}

bool DriveScript(DriveRun& run, const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string why;
    if (!DriveLine(run, line, why)) {
      run.Session().Finish();
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  run.Session().Finish();
  return true;
}

int Drive(const std::vector<std::string>& args) {
  std::string scriptPath;
  DriveOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    bool ok = true;
    if (a == "--settings") ok = value(options.settingsFile);
    else if (a == "--data") ok = value(options.dataFolder);
    else if (a == "--program") ok = value(options.programFolder);
    else if (scriptPath.empty()) scriptPath = a;
    else ok = false;
    if (!ok) {
      std::cerr << "drive: bad argument " << a << "\n";
      return 1;
    }
  }
  if (scriptPath.empty()) {
    std::cerr << "drive: no script\n";
    return 1;
  }
  std::string script;
  if (scriptPath == "-") {
    script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else if (!sartcheck::ReadFileBytes(scriptPath, script)) {
    std::cerr << "drive: cannot read " << scriptPath << "\n";
    return 1;
  }
  InstallBuiltins();
  DriveRun run(std::cout);
  JournalDrive journal(run);
  journal.SetMacroServer([&run] { ServeMacroRun(run); });
  g_journal = &journal;
  BuildCommandModules(run.Modules());
  AddMacroCommands(run.Modules().basic);
  CommandModule probes("Probes");
  BuildProbeModule(probes, run);
  run.Modules().extras.push_back(&probes);
  std::string error;
  bool started = run.Start(options, error);
  // The drawing as the editor's start-up gives it.
  if (started) DrawingIfc().InitLayers(*CurrentDrawing());
  if (!started || !DriveScript(run, script, error)) {
    std::cout.flush();
    std::cerr << "drive: " << error << "\n";
    g_journal = nullptr;
    return 1;
  }
  g_journal = nullptr;
  // Shut-down: the journal is written.
  if (!journal.Finish(error)) {
    std::cout.flush();
    std::cerr << "drive: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

SARTCHECK_VERB("drive", "SCRIPT|- [--settings FILE] [--data DIR] [--program DIR]", Drive);
