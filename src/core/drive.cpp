/*
 * Runs the editor core from text lines, one verb to a line, and prints its answers as lines that
 * begin with "@". Start loads the settings, installs the session and brings the core up; Script
 * then feeds Line, which checks a verb's arguments and turns it into calls on the system object;
 * Exit stops a running macro, asks about unsaved work and shuts the core down. After Exit has
 * closed the editor, further verbs are refused. The settings file is written at exit, unless its
 * content could not be read and defaults took its place.
 */
#include "core/drive.h"

#include <chrono>
#include <sstream>

#include "core/configkeys.h"
#include "core/drivecalls.h"
#include "core/folders.h"
#include "core/layout.h"
#include "core/systemimp.h"
#include "core/translation.h"
#include "foundation/atomicfile.h"
#include "foundation/curves.h"
#include "macro/commandlog.h"
#include "macro/genericvar.h"
#include "macro/macrointerface.h"
#include "macro/macroserve.h"
#include "model/dialogabs.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/snap.h"
#include "model/undo.h"
#include "model/yamldoc.h"

namespace {

std::string Num(double v) { return MacroNumberText(v).str(); }

// The first word of text from pos on; pos moves past it.
std::string Word(const std::string& text, std::size_t& pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  // After the call pos stands on the blank that ended the word, not behind it; "type" and "set"
  // rely on this to skip exactly one blank. An empty result means nothing is left, and the callers
  // use that to refuse extra words.
  const std::size_t start = pos;
  while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t') ++pos;
  return text.substr(start, pos - start);
}

bool ReadNumber(const std::string& word, double& out) { return !word.empty() && TryStrToFloat(word, out); }

bool TwoNumbers(const std::string& text, std::size_t& pos, double& x, double& y, std::string& error) {
  // The two words are read in the order written, because declarators of one declaration are
  // initialised from left to right. As arguments of a single function call their order would not
  // be fixed.
  const std::string a = Word(text, pos), b = Word(text, pos);
  // A third word is an error as well, so "3 4 5" is refused. On failure x may already have been
  // changed.
  if (!ReadNumber(a, x) || !ReadNumber(b, y) || !Word(text, pos).empty()) {
    error = "expected X Y";
    return false;
  }
  return true;
}

}  // namespace

DriveRun::DriveRun(std::ostream& out) : session_(&out) {}

DriveRun::~DriveRun() {
  // No macro thread outlives the core it works on.
  TheMacroInterface().AbortRun();
  // Start registered the address of modules_, a member of this object, so the registration is
  // withdrawn before the member is destroyed.
  SetCommandModules(nullptr);
  session_.Uninstall();
  SetCoreProgramFolder(AnsiString());
  SetVersionDataFolder(AnsiString());
}

// Fails in one case: the settings file cannot be loaded and the options do not allow for that. It
// then returns before the session is installed.
bool DriveRun::Start(const DriveOptions& options, std::string& error) {
  SetCoreProgramFolder(AnsiString(options.programFolder));
  SetVersionDataFolder(AnsiString(options.dataFolder));
  SystemImp& system = session_.System();
  // Names the units explicitly, so the -1 default that marks a first run does not apply to a start
  // on these defaults.
  const AnsiString defaults("SARTOVA:\n  Units: 1\n");
  settingsKept_.clear();
  if (options.settingsFile.empty()) {
    system.Settings().LoadText(defaults);
  } else if (!system.Settings().LoadFile(AnsiString(options.settingsFile))) {
    // True when a missing file is not acceptable, or when the file is there but cannot be read. A
    // file that is simply missing, where that is allowed, goes to the first-run branch below.
    if (!options.settingsMayBeMissing || !system.Settings().FileMissing()) {
      error = "cannot read the settings file " + options.settingsFile;
      if (!system.Settings().LoadError().empty()) error += ": " + system.Settings().LoadError();
      if (!options.settingsMayBeMissing) return false;
      // The window program starts all the same, on the defaults, and leaves the file as it is.
      settingsKept_ = std::move(error);
      // The message has been moved into settingsKept_, which leaves error in an unspecified state;
      // clearing it makes sure a successful start returns no text.
      error.clear();
      system.Settings().LoadText(defaults);
    } else if (!options.firstRunSettings.empty()) {
      system.Settings().LoadText(AnsiString(options.firstRunSettings));
    }
  }
  // An empty name makes Exit skip the write, so an unreadable file is not replaced by defaults.
  // For a missing file the name is kept, and the file is created at exit.
  settingsFile_ = settingsKept_.empty() ? options.settingsFile : std::string();
  // A window of the run's own keeps its close request; a script's is served by its cmd line.
  if (!session_.Window().closeRequest) session_.Window().closeRequest = [this] { closeRequested_ = true; };
  session_.Install();
  if (options.installServices) options.installServices();
  SetCommandModules(&modules_);
  // The main window's controls exist before the core's first start-up step.
  AddFormToolButtons(session_.Window().layout);
  AddFormStatusPanels(session_.Window().layout);
  AddDumpTextCommand(modules_.basic);
  system.RawCommandLine = AnsiString(options.commandLine);
  system.StartUp();
  system.Initialize();
  system.UpdateYardage();
  // Shown last, once the core is up and can display a prompt. The text is the load error followed
  // by SettingsKeptText, joined by that text's leading semicolon.
  if (!settingsKept_.empty()) system.ShowPrompt(AnsiString(settingsKept_ + SettingsKeptText()));
  return true;
}

const char* DriveRun::SettingsKeptText() {
  return "; the default settings are used, and the file is kept as it is (not written at exit)";
}

// Ends a running macro while still answering what it asks for. The macro thread may be waiting for
// this one, so joining it straight away could wait forever; the loop serves its requests until the
// run is no longer active.
void DriveRun::StopMacroRun(bool quiet) {
  MacroInterface& rec = TheMacroInterface();
  if (!rec.RunActive()) return;
  rec.RequestStop();
  SystemImp& system = session_.System();
  while (rec.RunActive()) {
    // The short timeout lets the loop look at RunActive again even when no request comes in.
    const int kind = rec.WaitForRequest(std::chrono::milliseconds(20));
    if (kind == kWaitNone) continue;
    // No click will arrive during the shutdown, so the waiting macro is resumed and can notice the
    // stop request.
    if (kind == kWaitClick) {
      rec.Resume();
      continue;
    }
    if (kind == kWaitSelectionEnd) system.ActiveSelection = nullptr;
    // Aborts the command the macro is waiting on, but leaves alone the one recorded in remembered.
    if (kind == kWaitCommandEnd && system.CurrentCommand() && system.CurrentCommand() != rec.remembered)
      system.AbortCommand();
    // Has to happen before the request is served, so that a quiet stop has no run error left to
    // report.
    if (kind == kWaitRunEnded && quiet) rec.ClearRunError();
    ServeMacroRequest(DialogIfc(), session_.Forms());
  }
  rec.JoinThread();
}

bool DriveRun::Exit(std::string& error, bool ask) {
  SystemImp& system = session_.System();
  // A macro still running ends first (at its next step), then the save question.
  StopMacroRun(system.QuitByMacro);
  system.QuitByMacro = false;
  const bool recording = system.Journal && system.Journal->IsRecording();
  // The request is copied and the flag cleared at once; if the user then cancels the close, the
  // request does not linger for a later one.
  const bool quit = system.QuitAfterCommands;
  system.QuitAfterCommands = false;
  // An answer of -1 cancels the close: the result is true because nothing failed, but closed_
  // stays false and the script can go on. The question is left out while a journal is recording.
  if (ask && system.SaveOnExit && !recording && system.QuerySaveChanges(true, true) == -1) return true;
  error.clear();
  // The waiting commands end, then the Quit asked meanwhile runs (its close request is this
  // close): the drawing written at exit is the one it leaves, as after a Quit run on its own.
  if (quit) {
    system.EndCommandsForExit();
    // Quit runs only if no command is left; one that remains would still be current when it
    // starts.
    if (!system.CurrentCommand()) system.RunCommand("Quit", false);
  }
  system.PrepareExit(&error);
  system.ShutDown();
  // Set even if saving fails below, since the core has been shut down and cannot take further
  // lines.
  closed_ = true;
  if (std::string failed; !settingsFile_.empty() && !system.Settings().SaveFile(AnsiString(settingsFile_), &failed)) {
    // Shown as the document's failure is: in a box only where someone is there to close it.
    DialogIfc().ShowError(AnsiString(failed));
    // Adds to an error that PrepareExit may have left, on a line of its own, so neither message is
    // lost. The result is then false although the editor has closed.
    error += (error.empty() ? "" : "\n") + ("exit: " + failed);
  }
  return error.empty();
}

// Writes the value to the store and has the key's normal reader fetch it back, so defaults,
// truncation and units work as they do for a settings file. With metric units, setting
// MarkerHeight to 91.44 makes the program hold 36, which is also what "get" prints.
bool DriveRun::Set(const std::string& key, const std::string& value, std::string& error) {
  SystemImp& system = session_.System();
  const ConfigKey* known = FindConfigKey(AnsiString(key));
  if (!known || !known->apply) {
    error = "set: unknown key " + key;
    return false;
  }
  if (known->kind == ConfigKind::String) {
    system.SetConfigString(AnsiString(key), AnsiString(value));
  } else {
    double number = 0;
    if (!ReadNumber(value, number)) {
      error = "set: " + key + " takes a number";
      return false;
    }
    system.SetConfigNumber(AnsiString(key), number);
  }
  ApplyConfigKey(system, AnsiString(key));
  return true;
}

bool DriveRun::Get(const std::string& key, std::string& error) {
  AnsiString text;
  if (!ConfigValueText(session_.System(), AnsiString(key), text)) {
    error = "get: unknown key " + key;
    return false;
  }
  Print("@ " + key + " " + text.str());
  return true;
}

void DriveRun::PrintMenu(const std::string& name) {
  auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
  // Prints one tab-separated line for each item with this name. A name that matches nothing prints
  // nothing and is no error.
  for (const MenuItem* item : session_.Window().menus.FindAll(name))
    Print("@ menu " + name + "\t" + item->caption + "\t" + ShortCutToText(item->shortCut) + "\t" +
          flag(item->visible) + "\t" + flag(item->enabled) + "\t" + flag(item->checked));
}

void DriveRun::Print(const std::string& text) {
  // Pending pane text goes out first, so the output keeps the order in which things happened. Dump
  // does the same before its first line.
  session_.Pane().Flush();
  session_.Output().Line(text);
}

void DriveRun::Dump() {
  session_.Pane().Flush();
  SystemImp& s = session_.System();
  HeadlessScreen& screen = session_.Screen();
  DrawingData* drawing = CurrentDrawing();
  auto line = [&](const std::string& key, const std::string& value) {
    // An empty value leaves just the key, without a trailing blank, so a reader of the output has
    // to accept a key that stands alone.
    session_.Output().Line("@ " + key + (value.empty() ? "" : " " + value));
  };
  auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
  line("started", flag(s.Started));
  line("file", s.FileName.str());
  line("units", std::to_string(s.Units));
  line("metric", flag(s.IsMetric()));
  line("snap", std::to_string(s.Snap ? s.Snap->Id() : 0));
  line("arrows", std::to_string(s.ArrowFlags));
  line("marker", flag(s.MarkerMode));
  line("quickmenu", flag(s.QuickMenu));
  line("pointer", Num(screen.mouseX) + " " + Num(screen.mouseY));
  line("snapped", Num(screen.snappedX) + " " + Num(screen.snappedY));
  line("lastpoint", Num(s.lastClickX) + " " + Num(s.lastClickY));
  line("commandline", s.CommandLine.str());
  line("lastcommand", s.LastCommand.str());
  std::string stack;
  for (TFunction* command : s.CommandStack) stack += (stack.empty() ? "" : " ") + command->Name.str();
  line("stack", stack);
  TFunction* current = s.CurrentCommand();
  // With no command running the state is 0, which therefore does not tell an idle editor from a
  // command in state 0.
  line("state", std::to_string(current ? current->FState : 0));
  line("queue", std::to_string(MacroInputs().Count()));
  line("objects", std::to_string(drawing->ObjectCount()));
  line("changed", flag(drawing->changed != 0));
  line("undo", std::to_string(UndoData().Position()) + " " + std::to_string(UndoData().EntryCount()));
  line("commands", std::to_string(s.CommandTable.size()));
  line("screen", std::to_string(screen.FrameWidth()) + " " + std::to_string(screen.FrameHeight()));
  line("view", Num(screen.View().originX) + " " + Num(screen.View().originY) + " " + Num(screen.View().scale));
  line("redraws", std::to_string(screen.redraws));
  line("title", s.Window().title);
  line("cursor", s.Window().cursorText);
  line("yardage", s.Window().status.yardText.caption);
  line("commandedit", s.Window().commandLineText);
  line("iconlist", std::to_string(s.CurrentIconList));
}

bool DriveRun::Line(const std::string& rawLine, std::string& error) {
  std::string text = rawLine;
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  std::size_t pos = 0;
  const std::string verb = Word(text, pos);
  // Tested before the closed check, so blank lines and comments after an "exit" do not fail the
  // script.
  if (verb.empty() || verb[0] == '#') return true;
  if (closed_) {
    error = "the editor has closed";
    return false;
  }
  SystemImp& s = session_.System();
  double x = 0, y = 0;
  if (verb == "cmd") {
    const std::string name = Word(text, pos);
    if (name.empty() || !Word(text, pos).empty()) {
      error = "cmd: expected one command name";
      return false;
    }
    // Quit while commands wait closes the editor as the close box does (Exit); Quit on its own
    // is the command, and the script goes on.
    const bool waiting = s.CurrentCommand() != nullptr;
    // Clears a request left from an earlier line, so that only a close asked for by this command
    // counts.
    closeRequested_ = false;
    s.RunCommand(AnsiString(name), false);
    if (waiting && closeRequested_ && !Exit(error)) return false;
    closeRequested_ = false;
  } else if (verb == "move" || verb == "click" || verb == "rclick") {
    if (!TwoNumbers(text, pos, x, y, error)) {
      error = verb + ": " + error;
      return false;
    }
    if (verb == "rclick") s.Escape();
    // The pointer moves before the button goes down, so the click lands on the given point. For
    // "rclick" the Escape comes before the move.
    s.MouseMove(x, y);
    if (verb == "click") s.LeftButtonDown();
  } else if (verb == "key") {
    const std::string name = Word(text, pos);
    char key = 0;
    if (name == "Enter") key = 13;
    else if (name == "Esc" || name == "Escape") key = 27;
    else if (name == "Backspace") key = 8;
    else if (name == "Space") key = ' ';
    else if (name.size() == 1) key = name[0];
    // A shortcut text is tried only when the name is neither one of the listed keys nor a single
    // character.
    const int shortCut = key == 0 ? TextToShortCut(name) : 0;
    if ((key == 0 && shortCut == 0) || !Word(text, pos).empty()) {
      error = "key: expected Enter, Esc, Backspace, Space, one character or a shortcut";
      return false;
    }
    if (shortCut) s.ClickShortCut(shortCut);
    else s.KeyPress(key);
  } else if (verb == "type") {
    // Only one blank is dropped, so further ones are typed: with two blanks after the verb, the
    // first typed character is a blank.
    if (pos < text.size()) ++pos;  // the blank after the verb
    for (std::size_t i = pos; i < text.size(); ++i) s.TypeCharacter(text[i]);
  } else if (verb == "answer") {
    Answer answer;
    if (!ParseAnswer(text.substr(pos), answer, error)) {
      error = "answer: " + error;
      return false;
    }
    session_.Answers().Push(answer);
  } else if (verb == "set") {
    const std::string key = Word(text, pos);
    // Blanks inside the value are kept and trailing ones removed, so a string setting may hold
    // several words. An empty value is refused, so "set" cannot clear a string.
    std::string value = pos < text.size() ? text.substr(pos + 1) : std::string();
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    if (key.empty() || value.empty()) {
      error = "set: expected KEY VALUE";
      return false;
    }
    if (!Set(key, value, error)) return false;
  } else if (verb == "save" || verb == "yaml") {
    // Takes the whole rest of the line, so this path may contain blanks. The "hotkeys" verb splits
    // at blanks and cannot accept such a path.
    const AnsiString path = AnsiString(text.substr(pos)).Trim();
    if (path.IsEmpty()) {
      error = verb + ": expected a file name";
      return false;
    }
    if (verb == "save") {
      // "save" gives the drawing this name and then saves it, whereas "yaml" writes its text to
      // the path without setting the name.
      s.SetFileName(path);
      s.SaveDrawing();
    } else if (!WriteFileAtomically(path, DrawingToYaml(*CurrentDrawing(), false)->ToText(), false, &error)) {
      error = "yaml: " + error;
      return false;
    }
  } else if (verb == "exit") {
    if (!Word(text, pos).empty()) {
      error = "exit: takes nothing";
      return false;
    }
    if (!Exit(error)) return false;
  } else if (verb == "get") {
    const std::string key = Word(text, pos);
    if (key.empty() || !Word(text, pos).empty()) {
      error = "get: expected KEY";
      return false;
    }
    if (!Get(key, error)) return false;
  } else if (verb == "hotkeys") {
    const std::string action = Word(text, pos), path = Word(text, pos);
    if ((action != "load" && action != "save") || path.empty() || !Word(text, pos).empty()) {
      error = "hotkeys: expected load PATH or save PATH";
      return false;
    }
    if (action == "load") s.LoadHotKeys(AnsiString(path));
    else s.SaveHotKeys(AnsiString(path));
  } else if (verb == "menu") {
    const std::string name = Word(text, pos);
    if (name.empty() || !Word(text, pos).empty()) {
      error = "menu: expected one item name";
      return false;
    }
    PrintMenu(name);
  } else if (verb == "dump") {
    Dump();
  } else if (verb == "paint") {
    if (!Word(text, pos).empty()) {
      error = "paint: expected nothing after the verb";
      return false;
    }
    PaintDrawing(session_.Screen(), s.Snap != nullptr);
  } else if (verb == "screen") {
    double w = 0, h = 0;
    // The limits are checked before the cast to int below, which cuts fractions: 800.9 becomes
    // 800. The fixed message replaces the one from TwoNumbers.
    if (!TwoNumbers(text, pos, w, h, error) || w < 1 || h < 1 || w > 100000 || h > 100000) {
      error = "screen: expected a width and a height in pixels";
      return false;
    }
    session_.Screen().Resize(static_cast<int>(w), static_cast<int>(h));
  } else if (verb == "view") {
    double scale = 0;
    const std::string a = Word(text, pos), b = Word(text, pos), c = Word(text, pos);
    // Writing the test as !(scale > 0) also refuses NaN, which a test for scale <= 0 would let
    // through.
    if (!ReadNumber(a, x) || !ReadNumber(b, y) || !ReadNumber(c, scale) || !Word(text, pos).empty() ||
        !(scale > 0)) {
      error = "view: expected X Y PPI with PPI above 0";
      return false;
    }
    GraphicsTabData& view = session_.Screen().View();
    view.SetOrigin(x, y);
    view.SetScale(scale);
  } else if (verb == "call") {
    const std::string op = Word(text, pos);
    std::vector<double> numbers;
    for (std::string word = Word(text, pos); !word.empty(); word = Word(text, pos)) {
      double v = 0;
      if (!ReadNumber(word, v)) {
        error = "call: not a number: " + word;
        return false;
      }
      numbers.push_back(v);
    }
    std::optional<double> result;
    if (!CallSystemOperation(s, op, numbers, result, error)) {
      error = "call: " + error;
      return false;
    }
    // Operations without a result leave the optional empty and print no line; a result of 0 is
    // still printed.
    if (result) Print("@ result " + Num(*result));
  } else {
    error = "unknown verb " + verb;
    return false;
  }
  // An error reported through a dialog fails the line even when the verb itself went through.
  // Verbs that return early with their own error do not get here.
  const std::string dialogError = session_.Dialogs().TakeError();
  if (!dialogError.empty()) {
    error = dialogError;
    return false;
  }
  return true;
}

bool DriveRun::Script(const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before the line runs, and blank and comment lines count too, so the number in the
    // message matches the position in the script text.
    ++number;
    std::string why;
    if (!Line(line, why)) {
      // The session is finished on failure as well as at the normal end. The first failing line
      // stops the script.
      session_.Finish();
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  session_.Finish();
  return true;
}
