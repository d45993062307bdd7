// A scripted headless editor run, one verb a line:
//   cmd NAME | move X Y | click X Y | rclick X Y | key KEY | type TEXT | answer ANSWER |
//   set KEY VALUE | dump          (# starts a comment line)
//   screen W H | view X Y PPI | call OP [NUMBERS]
// screen sets the pixel size, view the current view's origin (bottom-left, drawing units) and
// scale; call runs one operation of the system object (core/drivecalls.h) and prints a
// result as "@ result VALUE". Start loads the translation texts after the registration.
// KEY of key: Enter, Esc (or Escape), Backspace, Space, or one character. set stores the key
// in the run's settings and applies it ("Units", "QuickMenu"). dump prints "@ KEY VALUE" lines.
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

  // Constructs the core's state, loads the store, registers the commands, sets Started.
  bool Start(const DriveOptions& options, std::string& error);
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
};
