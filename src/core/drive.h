// A scripted headless editor run, one verb a line:
//   cmd NAME | move X Y | click X Y | rclick X Y | key KEY | type TEXT | answer ANSWER |
//   set KEY VALUE | get KEY | hotkeys load|save PATH | menu NAME | dump | save PATH |
//   yaml PATH | exit | screen W H | view X Y PPI | paint | call OP [NUMBERS]   (# starts a
//   comment line)
// screen sets the pixel size, view the current view's origin (bottom-left, drawing units) and
// scale (each clamped into the range a view keeps to); paint draws the drawing on the screen
// as the window's repaint does (yardage, marker area, objects, grid, snap mark) and prints
// nothing; call runs one operation of the system object (core/drivecalls.h) and prints a
// result as "@ result VALUE".
// KEY of key: Enter, Esc (or Escape), Backspace, Space, or one character, else a shortcut text
// (Ctrl+S, F4) that clicks the visible menu item carrying it as the window does (an item
// disabled now starts its command all the same, which then says why it cannot run). set stores the key
// in the run's settings and applies it as the settings readers do; get prints "@ KEY VALUE",
// the core's value (lengths in inches). dump prints "@ KEY VALUE" lines.
// save sets the file name and saves the drawing as the editor does; yaml writes the drawing
// document (without drawn lines); exit closes the editor (see Exit); no line may follow it.
// cmd Quit while commands wait closes it too, as the window's close box does (the waiting
// commands end as closing ends them, then the Quit runs); Quit alone runs as a command.
// Prompt lines, boxes and what probe commands print go to the output stream; a line that
// cannot be carried out ends the run with its reason.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "core/modules.h"
#include "core/session.h"

struct DriveOptions {
  std::string settingsFile;  // empty: a store holding only "Units: 1"
  std::string dataFolder;    // empty: beside the program folder
  std::string programFolder; // empty: the running program's
  std::string commandLine;   // the program's command line, served by the first start-up tick
  // The window program: a settings file that does not exist yet is a first run (the store
  // starts empty and is written at exit), one that cannot be read keeps no run from starting
  // (the store holds the defaults and the file is not written: SettingsKept), and its own
  // services are installed after the headless ones, before the core's start-up.
  bool settingsMayBeMissing = false;
  // The store's text when the settings file does not exist yet; empty: the store starts empty
  // (a first run: the units are asked).
  std::string firstRunSettings;
  std::function<void()> installServices;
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
  // file when the run has one. Without ask, no save question. False with the reasons when the
  // "-SaveDrawing=" document or the settings could not be written (both shown as errors too).
  bool Exit(std::string& error, bool ask = true);
  // Asks an active macro run to stop at its next step and serves it to its end as the window
  // does: a point or selection it waits for is not given, a command it runs is cancelled.
  // Quiet: the stop is the run's own doing (it ran Quit), so its end shows no error.
  void StopMacroRun(bool quiet = false);
  bool Closed() const { return closed_; }
  // Why the window program's settings file could not be read and is kept as it is (the run
  // started on the defaults, shown on the prompt pane with SettingsKeptText); empty when it was
  // read.
  const std::string& SettingsKept() const { return settingsKept_; }
  static const char* SettingsKeptText();
  // One script line; false with the reason when it cannot be carried out.
  bool Line(const std::string& line, std::string& error);
  // Every line of the script, then the last prompt line; false with "line N: reason".
  bool Script(const std::string& text, std::string& error);
  // Prints the dump lines.
  void Dump();
  // Prints a line of its own after the prompt lines so far (for probe commands).
  void Print(const std::string& text);

 private:
  // Stores the key and applies it as the settings readers do.
  bool Set(const std::string& key, const std::string& value, std::string& error);
  // Prints "@ KEY VALUE", the core's value of the key.
  bool Get(const std::string& key, std::string& error);
  // Per item of that name: "@ menu NAME", then TAB, caption, shortcut, visible, enabled, checked.
  void PrintMenu(const std::string& name);

  HeadlessSession session_;
  CommandModules modules_;
  std::string settingsFile_;
  std::string settingsKept_;
  bool closed_ = false;
  // The core asked the window to close (a script's run has no window of its own).
  bool closeRequested_ = false;
};
