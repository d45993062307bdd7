/*
 * Drives recording and replaying of commands without a window. A start-up option or script line
 * either names the journal to record into or loads a run file into the player, and RunTicks then
 * repeats Tick until it reports nothing left to do. A tick does one thing, in this order: serve an
 * active macro run, cancel a waiting command, or replay the next recorded command.
 */
#include "files/journaldrive.h"

#include <sstream>

#include "core/drive.h"
#include "core/systemimp.h"
#include "macro/macrointerface.h"

JournalDrive::JournalDrive(DriveRun& run) : run_(run), journal_(&InstallCommandLogSv(run.System())) {}

JournalDrive::~JournalDrive() { SetRunYamlArmed(false); }

bool JournalDrive::StartupOption(const std::string& option) {
  const std::string trace = "-TraceCommand=", runFile = "-RunFile=";
  if (option.rfind(trace, 0) == 0) {
    StartJournal(option.substr(trace.size()));
    return true;
  }
  if (option.rfind(runFile, 0) == 0) {
    run_.System().InchOverride = true;
    // The path is just kept here; RunTicks loads it once and then clears it, so a later option
    // replaces an earlier one.
    pendingRunFile_ = option.substr(runFile.size());
    return true;
  }
  return false;
}

void JournalDrive::StartJournal(const std::string& path) {
  run_.System().InchOverride = true;
  // The player keeps a run file of that path apart before the journal may write over it.
  player_.RecordingTo(AnsiString(path));
  journal_->SetFileName(AnsiString(path));
}

bool JournalDrive::Replay(const std::string& path) {
  run_.System().InchOverride = true;
  journal_->ReplayStarts(AnsiString(path));
  player_.Load(AnsiString(path));
  RunTicks();
  journal_->ReplayEnded(!player_.Stopped());
  return !player_.Stopped();
}

void JournalDrive::RunTicks() {
  if (!pendingRunFile_.empty()) {
    player_.Load(AnsiString(pendingRunFile_));
    pendingRunFile_.clear();
  }
  while (Tick()) {
  }
}

bool JournalDrive::Tick() {
  SystemImp& system = run_.System();
  if (TheMacroInterface().RunActive()) {
    if (serve_) serve_();
    // Nobody serves the run here: it is left to end on its own terms.
    if (!serve_ || TheMacroInterface().RunActive()) return false;
    return true;
  }
  // A command left waiting (nothing replays into it any more) is cancelled as Esc would.
  if (system.CurrentCommand()) {
    // The depths before and after show whether the cancel took effect. If the stack did not
    // shrink, the tick returns false, as RunTicks would otherwise repeat the same cancel for ever.
    const std::size_t depth = system.CommandStack.size();
    runYaml::CancelRunning(system);
    return system.CommandStack.size() < depth;
  }
  return player_.Armed() && player_.ReplayNextCommand();
}

// The return value tells whether the verb was recognised and ok whether it succeeded, so a bad
// argument still returns true. Words are split at blanks: "replay a b" is refused.
bool JournalDrive::Line(const std::string& line, bool& ok, std::string& error) {
  std::istringstream words(line);
  std::string verb, path, extra;
  words >> verb;
  if (verb != "journal" && verb != "replay") return false;
  words >> path;
  ok = !path.empty() && !(words >> extra);
  if (!ok) {
    error = verb + ": expected one file name";
    return true;
  }
  if (verb == "journal") {
    StartJournal(path);
  } else if (!Replay(path)) {
    ok = false;
    error = "replay: " + player_.StopMessage().str();
  }
  return true;
}

bool JournalDrive::Finish(std::string& error) { return journal_->WriteFile(error); }
