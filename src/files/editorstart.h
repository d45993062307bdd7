// The editor's start-up: every service the editor needs is installed here, once, for every
// program that runs the editor's core: sartdesk, sartcheck drive and macro, formshot and the
// tests. A service the editor needs goes into InstallEditorServices (process-wide) or into
// EditorRun (per core), never into one of the callers alone, so that the harnesses test the
// program that ships.
#pragma once

#include <iosfwd>
#include <string>

#include "core/drive.h"
#include "files/journaldrive.h"

// The process-wide services (installing them again changes nothing):
// - the macro built-ins;
// - the save road's writers: pattern files, DXF and HPGL;
// - the importers of Open and Merge: DXF and HPGL;
// - the stroked font the programs carry (core/strokefont.h), with which texts are drawn and
//   measured, headless or not.
void InstallEditorServices();

// One editor core as sartdesk runs it: InstallEditorServices, then the headless run
// (core/drive.h) with the five command modules, the macro commands and the command journal.
// Add extra modules and the window's own services (DriveOptions::installServices) before Start.
class EditorRun {
 public:
  explicit EditorRun(std::ostream& out);
  EditorRun(const EditorRun&) = delete;
  EditorRun& operator=(const EditorRun&) = delete;

  DriveRun& Run() { return run_; }
  JournalDrive& Journal() { return journal_; }
  SystemImp& System() { return run_.System(); }

  // The core's start-up (DriveRun::Start).
  bool Start(const DriveOptions& options, std::string& error) { return run_.Start(options, error); }

 private:
  DriveRun run_;
  JournalDrive journal_;  // goes before the run it records
};
