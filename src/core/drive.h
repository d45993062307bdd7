// A scripted headless editor run, one verb a line:
//   cmd NAME | move X Y | click X Y | rclick X Y | key KEY | type TEXT | answer ANSWER |
//   set KEY VALUE | dump | save PATH | yaml PATH | exit          (# starts a comment line)
// KEY of key: Enter, Esc (or Escape), Backspace, Space, or one character. set stores the key
// in the run's settings and applies it ("Units", "QuickMenu"). dump prints "@ KEY VALUE" lines.
// save sets the file name and saves the drawing as the editor does; yaml writes the drawing
// document (without drawn lines); exit closes the editor (see Exit); no line may follow it.
// Prompt lines, boxes and what probe commands print go to the output stream; a line that
// cannot be carried out ends the run with its reason.
#pragma once

#include <iosfwd>
#include <string>

#include "core/modules.h"
#include "core/session.h"

struct DriveOptions {
  std::string settingsFile;  // empty: a store holding only "Units: 1"
  std::string dataFolder;    // empty: beside the program folder
  std::string programFolder; // empty: the running program's
  std::string commandLine;   // the program's command line, served by the first start-up tick
};

class DriveRun {
 public:
  explicit DriveRun(std::ostream& out);
  ~DriveRun();
  DriveRun(const DriveRun&) = delete;
  DriveRun& operator=(const DriveRun&) = delete;

  // The modules of the run; add extra modules before Start.
  CommandModules& Modules() { return modules_; }
  HeadlessSession& Session() { return session_; }
  SystemImp& System() { return session_.System(); }

  // Loads the store, builds the main window's buttons and panels and runs the core's two
  // start-up steps (StartUp, Initialize), which set Started. The first start-up tick is the
  // host's (ServeStartCommandLine).
  bool Start(const DriveOptions& options, std::string& error);
  // Closes as the main window does: the save question (a cancel keeps the editor open and
  // gives false), PrepareExit and ShutDown; then the store is written back to the settings
  // file when the run has one.
  bool Exit(std::string& error);
  bool Closed() const { return closed_; }
  // One script line; false with the reason when it cannot be carried out.
  bool Line(const std::string& line, std::string& error);
  // Every line of the script, then the last prompt line; false with "line N: reason".
  bool Script(const std::string& text, std::string& error);
  // Prints the dump lines.
  void Dump();
  // Prints a line of its own after the prompt lines so far (for probe commands).
  void Print(const std::string& text);

 private:
  bool Set(const std::string& key, const std::string& value, std::string& error);
  void ApplySetting(const std::string& key);

  HeadlessSession session_;
  CommandModules modules_;
  std::string settingsFile_;
  bool closed_ = false;
};
