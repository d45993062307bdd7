// The journal and run-file verbs of a headless editor run (see core/drive.h):
//   journal PATH    records the commands into PATH (as "-TraceCommand=")
//   replay RUNFILE  loads the run file (as "-RunFile=") and runs idle ticks until the player
//                   is done, serving macro runs between ticks
// Both set the inch override. The journal is written when the run finishes. While the run
// lasts, the dialogs are reached through the journal's layer (files/journaldialogs.h).
#pragma once

#include <functional>
#include <string>

#include "files/commandlogsv.h"
#include "files/journaldialogs.h"
#include "files/runyaml.h"

class DriveRun;

class JournalDrive {
 public:
  // Gives the run's system object the journal; make it before DriveRun::Start.
  explicit JournalDrive(DriveRun& run);
  ~JournalDrive();
  JournalDrive(const JournalDrive&) = delete;
  JournalDrive& operator=(const JournalDrive&) = delete;

  CommandLogSv& Journal() { return *journal_; }
  runYaml& Player() { return player_; }

  // Serves an active macro run until it has ended (the window's request service).
  void SetMacroServer(std::function<void()> serve) { serve_ = std::move(serve); }

  // A start-up option: "-TraceCommand=PATH" or "-RunFile=PATH"; false for any other. A run
  // file is replayed at the first tick (RunTicks).
  bool StartupOption(const std::string& option);
  void StartJournal(const std::string& path);
  // Loads the run file and ticks until the player is done; false when the replay stopped
  // (runYaml::StopMessage says where and why).
  bool Replay(const std::string& path);
  // Idle ticks as the window's timer runs them, until the player is done.
  void RunTicks();
  // One idle tick: false when the player has nothing more to do.
  bool Tick();

  // A script line of the two verbs: false when the line is no such verb; ok false with the
  // reason when the verb's arguments are wrong or the replay stopped.
  bool Line(const std::string& line, bool& ok, std::string& error);

  // Writes the journal (when recording); false with the reason.
  bool Finish(std::string& error);

 private:
  DriveRun& run_;
  CommandLogSv* journal_;
  runYaml player_;
  // Records the dialogs' answers and gives recorded ones back (made after the player).
  JournalDialogs dialogs_{player_};
  std::function<void()> serve_;
  std::string pendingRunFile_;
};
