// sartcheck drive SCRIPT|- [--settings FILE] [--data DIR] [--program DIR] [-- ARG...]: starts the
// headless editor core as the editor starts, serving ARG... as its command line at the first
// start-up tick, and drives it one verb a line (see core/drive.h) with the probe module
// registered. The line `macro FILE` runs FILE through the command "Macro" and serves the run
// until it has finished (a run that any other line starts, as Macro, DebugMacro or Open of a
// pattern file do, is served the same way before the next line); `load FILE` opens a pattern
// or garment file (pattern files are saved as macro programs), or reads a .DXF or .HPGL file
// as Open does, without questions (a macro still running is stopped first);
// `dxf-scale S` sets the DXF scale and switches the units question off. The line `lines PATH`
// writes the drawing document with the drawn lines of every object ("DrawingLines"), as the
// command Test writes it, without its file dialog. The lines `project-load PATH`,
// `project-save PATH` and `resize-macro PATH` work the resize-macro project editor
// (files/projectdrive.h).
#include <exception>
#include <iostream>
#include <iterator>
#include <sstream>

#include "core/drive.h"
#include "core/saving.h"
#include "core/startup.h"
#include "core/systemimp.h"
#include "foundation/files.h"
#include "drive_exchange.h"
#include "drive_probe.h"
#include "files/editorstart.h"
#include "files/projectdrive.h"
#include "macro/macrointerface.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/yamldoc.h"
#include "drive_session.h"
#include "verb_macro_host.h"
#include "verbs.h"

namespace {

// `load PATH`: opens a pattern or garment file as the command Open does, without questions: an
// empty drawing named "NONAME.PAT" (a pattern file gives its own name), the file run as a macro
// with the output suspended, and the drawing unchanged at the end.
bool LoadDrawing(DriveRun& run, const std::string& rest, std::string& error) {
  const AnsiString path = AnsiString(rest).Trim();
  if (path.IsEmpty()) {
    error = "load: expected a file name";
    return false;
  }
  const AnsiString extension = ExtractExtension(ExtractNamePart(path)).UpperCase();
  if (extension == ".DXF" || extension == ".HPGL") return LoadExchangeDrawing(run, path, extension == ".DXF", error);
  if (!IsExistingFile(path)) {
    error = "load: no such file " + path.str();
    return false;
  }
  SystemImp& system = run.System();
  ClearDrawingForLoad(run, path);
  if (extension != ".MAC") {
    system.SetFileName(path);
    system.SetTitle(system.FileName);
  }
  CurrentDrawing()->changed = 0;
  bool failed = false;
  if (!RunMacroThroughCore(run, path.str(), failed, {}, "DebugMacro")) run.Session().Finish();
  CurrentDrawing()->changed = 0;
  return true;
}

// The journal and run-file verbs of the run (made with the run).
JournalDrive* g_journal = nullptr;

}  // namespace

bool DriveLine(DriveRun& run, const std::string& line, std::string& error) {
  std::istringstream words(line);
  std::string verb, file, extra;
  words >> verb;
  if (verb == "lines") {
    words >> file;
    if (file.empty() || (words >> extra)) {
      error = "lines: expected one file name";
      return false;
    }
    try {
      if (WriteTextFile(AnsiString(file), DrawingToYaml(*CurrentDrawing(), true)->ToText())) return true;
      error = "lines: cannot write " + file;
    } catch (const std::exception& e) {
      error = "lines: cannot write " + file + ": " + e.what();
    }
    return false;
  }
  if ((verb == "load" || verb == "macro" || verb == "journal" || verb == "replay") && run.Closed()) {
    error = "the editor has closed";
    return false;
  }
  if (bool ok = true; g_journal && g_journal->Line(line, ok, error)) return ok;
  if (bool ok = true; ProjectDriveLine(line, ok, error)) return ok;
  if (verb == "load") {
    std::string rest;
    std::getline(words, rest);
    run.StopMacroRun();
    return LoadDrawing(run, rest, error);
  }
  if (verb == "dxf-scale") {
    std::string rest;
    std::getline(words, rest);
    return SetDxfScaleVerb(run, rest, error);
  }
  if (verb != "macro") {
    const bool ok = run.Line(line, error);
    // A run the line started (Macro, DebugMacro, Open of a pattern file) is served to its end
    // before the next line, as the window's idle timer serves it.
    if (TheMacroInterface().RunActive()) ServeMacroRun(run);
    return ok;
  }
  words >> file;
  if (file.empty() || (words >> extra)) {
    error = "macro: expected one file name";
    return false;
  }
  bool failed = false;
  if (!RunMacroThroughCore(run, file, failed)) run.Session().Finish();
  return true;
}

namespace {

bool DriveScript(DriveRun& run, const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string why;
    if (!DriveLine(run, line, why)) {
      if (TheMacroInterface().RunActive()) ServeMacroRun(run);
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
    if (a == "--") {
      // The rest is the program's command line; a word with blanks is quoted.
      for (++i; i < args.size(); ++i) {
        const bool quote = args[i].find(' ') != std::string::npos;
        if (!options.commandLine.empty()) options.commandLine += ' ';
        options.commandLine += quote ? "\"" + args[i] + "\"" : args[i];
      }
      break;
    }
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
  return RunDrive(options, [&script](DriveRun& run, std::string& error) { return DriveScript(run, script, error); });
}

}  // namespace

int RunDrive(const DriveOptions& options, const std::function<bool(DriveRun&, std::string&)>& body) {
  EditorRun editor(std::cout);
  DriveRun& run = editor.Run();
  JournalDrive& journal = editor.Journal();
  journal.SetMacroServer([&run] { ServeMacroRun(run); });
  g_journal = &journal;
  CommandModule probes("Probes");
  BuildProbeModule(probes, run);
  run.Modules().extras.push_back(&probes);
  std::string error;
  bool started = run.Start(options, error);
  if (started) {
    // The first start-up tick: the command line, without the start form, tip and start action.
    StartTickHost host;
    host.runMacro = [&run](const AnsiString& file) {
      bool failed = false;
      if (!RunMacroThroughCore(run, file.str(), failed)) run.Session().Finish();
    };
    std::string runFile;
    host.loadRunFile = [&runFile](const AnsiString& file) { runFile = file.str(); };
    host.traceCommand = [&journal](const AnsiString& file) { journal.StartJournal(file.str()); };
    ServeStartCommandLine(run.System(), host);
    // The idle ticks after the first replay the run file to its end.
    if (!runFile.empty() && !journal.Replay(runFile)) {
      started = false;
      error = journal.Player().StopMessage().str();
    }
  }
  if (!started || !body(run, error)) {
    std::cout.flush();
    std::cerr << "drive: " << error << "\n";
    g_journal = nullptr;
    return 1;
  }
  g_journal = nullptr;
  // Shut-down when the script has not closed the editor: the "-SaveDrawing=" document, then
  // the journal.
  // A document that could not be written fails the run (the error is shown).
  bool saved = true;
  if (!run.Closed() && !run.System().SaveDrawingPath.IsEmpty()) {
    saved = run.System().PrepareExit(&error);
    run.Session().Finish();
    if (!saved) {
      std::cout.flush();
      std::cerr << "drive: " << error << "\n";
    }
  }
  if (!journal.Finish(error)) {
    std::cout.flush();
    std::cerr << "drive: " << error << "\n";
    return 1;
  }
  return saved ? 0 : 1;
}

SARTCHECK_VERB("drive", "SCRIPT|- [--settings FILE] [--data DIR] [--program DIR] [-- ARG...]", Drive);
