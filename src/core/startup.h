// Start-up and shut-down helpers of the core: the files start-up reads and writes, the start
// banner, the poly-line hook of the exit, and the program's command line read once by the
// first start-up tick.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/ansistring.h"

class SystemAbstract;

// The user's hot-key file: "HotKeys.key" in the sub-folder "Hotkeys" of the personal files.
AnsiString HotKeysFileName();
// "OriginalHotKeys.key" beside the user's hot-key file.
AnsiString OriginalHotKeysFileName();
// "HotKeys.key" in the program's folder.
AnsiString ProgramHotKeysFileName();
// "MacsmithCommands.txt" in the personal files folder.
AnsiString MacsmithCommandsFileName();

// The English start banner; its "%s" receives the year of the build.
inline constexpr char StartBannerText[] = "Sartova 7.5 (%s)";
// The year of the build date (the last four characters of the compiler's date text).
AnsiString BuildYear();

// Ends the running poly line's current option and sets it to its done step (installed by the
// side that keeps the poly-line options; none: the command is set to its done step).
void SetPolyEndOption(std::function<void()> endOption);

// The program's command line as the first start-up tick reads it.
struct StartCommandLine {
  AnsiString file;       // the file to open, possibly empty
  AnsiString runFile;    // "-RunFile=": a journal to replay
  bool macroWriting = false;  // "-Macsmith"
  bool testMode = false;      // "-Macsmith" or "-Test"
  bool inchOverride = false;
  bool trace = false;  // "-TraceCommand="
  AnsiString traceFile;
  bool saveDrawing = false;  // "-SaveDrawing="
  AnsiString saveDrawingPath;
  bool dontSaveOnExit = false;  // "-DontSaveOnExit=" with any value
  bool title = false;           // "-TitleBar="
  AnsiString titleText;
};

// Parses a trimmed, non-empty command line: a line without "=" is the file as a whole, then a
// double-quoted stretch, then the last word that starts with no "-" and holds no "="; a text
// beginning with "-" is never the file.
StartCommandLine ParseStartCommandLine(const AnsiString& line);
// The words of a command line: runs of blanks separate them; a double-quoted stretch keeps its
// blanks and loses its quotes.
std::vector<AnsiString> CommandLineWords(const AnsiString& line);
// The raw command line of program arguments: joined by one blank, an argument holding a blank
// in double quotes.
AnsiString JoinCommandLine(const std::vector<std::string>& args);

// What the host does for the first start-up tick.
struct StartTickHost {
  std::function<void(const AnsiString&)> loadRunFile;   // replay this journal
  std::function<void(const AnsiString&)> traceCommand;  // record the journal to this file
  std::function<void(const AnsiString&)> setCaption;    // "-TitleBar="
  // Runs the command "Macro" on the file (empty: the command asks for one).
  std::function<void(const AnsiString&)> runMacro;
  // The empty command line: start form, tip and start action.
  std::function<void()> emptyCommandLine;
};

// Reads the system object's raw command line once (trimmed and stored back) and serves it.
void ServeStartCommandLine(SystemAbstract& system, const StartTickHost& host);
