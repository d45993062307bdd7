/*
 * Takes the core from start-up to exit: it loads hot keys and settings, serves the command line,
 * and at the end closes running commands and saves. JoinCommandLine makes one text of the program
 * arguments, ParseStartCommandLine turns such a text into a StartCommandLine with the help of
 * CommandLineWords, and ServeStartCommandLine applies the result to the system object and the
 * host's callbacks. A path given there in SaveDrawingPath is not used until PrepareExit writes the
 * drawing to it. PrepareExit ends the commands before it saves, so their last changes are in the
 * file.
 */
#include "core/startup.h"

#include <fstream>

#include "core/folders.h"
#include "core/settings.h"
#include "core/function.h"
#include "core/systemimp.h"
#include "foundation/atomicfile.h"
#include "foundation/datafolders.h"
#include "foundation/files.h"
#include "foundation/regularexp.h"
#include "macro/macrointerface.h"
#include "model/abstractroot.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/yamldoc.h"

namespace {

// A static inside the function is built on first use, so SetPolyEndOption works even when another
// file's static initialiser calls it.
std::function<void()>& PolyEndOption() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

// ---- files and texts

AnsiString HotKeysFileName() { return CombineFullPath(PersonalSubfolder(HotkeysFolderName), "HotKeys.key"); }

AnsiString OriginalHotKeysFileName() {
  return CombineFullPath(PersonalSubfolder(HotkeysFolderName), "OriginalHotKeys.key");
}

AnsiString ProgramHotKeysFileName() { return CombineFullPath(CoreProgramFolder(), "HotKeys.key"); }

AnsiString MacsmithCommandsFileName() { return DataFolderFile("MacsmithCommands.txt"); }

// The compiler fixes __DATE__ ("Mmm dd yyyy") when it compiles this source file, so the year moves
// on only when this file is compiled again.
AnsiString BuildYear() {
  const std::string date = __DATE__;
  return AnsiString(date.size() >= 4 ? date.substr(date.size() - 4) : date);
}

void SetPolyEndOption(std::function<void()> endOption) { PolyEndOption() = std::move(endOption); }

// ---- start-up

void SystemAbstract::SetUpFonts() {
  DrawingData* drawing = CurrentDrawing();
  drawing->textFont = FontTypeClass(DefaultFontName);
  drawing->dimensionFont = FontTypeClass(DimFontName);
  FillFontList();
}

void SystemAbstract::StartUp() {
  SetUpFonts();
  UpdateYardage();
  const AnsiString userKeys = HotKeysFileName();
  // The user's file is looked for at each start; without it the program's own assignments apply.
  LoadHotKeys(IsExistingFile(userKeys) ? userKeys : ProgramHotKeysFileName());
  // The first run keeps a copy of the assignments it started with.
  const AnsiString original = OriginalHotKeysFileName();
  // Must follow LoadHotKeys, or the copy would not hold the loaded assignments. An existing copy
  // is never overwritten here.
  if (!IsExistingFile(original)) SaveHotKeys(original);
  ShowPromptF(StartBannerText, BuildYear().c_str());
  ShowPrompt("Command :");
  SaveLayoutOnExit = true;
  InitMainWindow();
  AddExchangeKinds();
}

void SystemAbstract::Initialize() {
  // Comes first because the default file name and the home label below are translated texts.
  LoadTranslation();
  SetDefaultFileName(TranslateText("NONAME.PAT"));
  const AnsiString login = UserNameFromEnvironment();
  SetHomeLabel(login.IsEmpty() ? TranslateText("[Home]") : login);
  SetFileName(DefaultFileName());
  DrawingIfc().InitLayers(*CurrentDrawing());
  SetUpCommands();
  CreateIconLists();
  LoadDigitizerButtons();
  Units = WholeSetting(GetConfigNumber("Units", -1, false), -1);
  SetUpStatusBar();
  SetConfigNumber("Units", Units);
  LoadSettings();
  SetUpFileKinds();
  ShowObjectInfo(nullptr, nullptr);
  ShowObjectPanel(DisplayIdObjectPanel);
  UpdateCommandStates();
  ShowIconList(fMainIcon);
  UpdateStatusBar(true);
  // Set last, so code that tests it during the steps above still sees the start-up as unfinished.
  Started = true;
}

void SystemAbstract::LoadAllowedCommands() {
  std::ifstream in(MacsmithCommandsFileName().str(), std::ios::binary);
  if (!in) return;
  std::string line;
  while (std::getline(in, line)) {
    // The stream is binary, so a Windows line end leaves its "\r" here. Without this step a blank
    // line would not be empty and would not end the list: of "Line", "", "Arc" only LINE is taken.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) break;
    AllowedCommands.push_back(AnsiString(line).UpperCase());
  }
}

void SystemAbstract::OpenFromHistory(const AnsiString& file) {
  if (!IsExistingFile(file)) {
    DialogIfc().ShowMessage(TranslateText("File not found"), "Sartova");
    return;
  }
  // Stored before the command starts, so the name is already in place when "Open" runs.
  PendingOpenFile = file;
  RunCommand("Open", false);
}

// ---- shut-down

void SystemAbstract::EndCommandsForExit() {
  // Innermost first; each round ends the current command (a Quit running is left to end).
  for (std::size_t rounds = CommandStack.size(); rounds > 0; --rounds) {
    // Read anew each round, as the round before may have ended a command. The rounds are limited
    // to the stack's size at the start, so a command that refuses to end cannot hold up the exit
    // for good.
    TFunction* command = CurrentCommand();
    if (!command || command->CapName() == "QUIT") return;
    if (command->FReleased || command->FHeldGone) {
      EndReleasedCommand();
      continue;
    }
    ActiveSelection = nullptr;
    if (command->CapName() == "POLY") {
      if (PolyEndOption()) PolyEndOption()();
      else command->FState = StateDone;
      AbstractGraphics* screen = AbstractGraphics::Screen();
      // Lets the poly line run the step just set, at the last pointer position, or at 0, 0 without
      // a screen. It may end the command, so afterwards the pointer is only compared, not
      // followed.
      ProcessInput(0, screen ? screen->mouseX : 0, screen ? screen->mouseY : 0);
    }
    // Any other ends as Esc ends it, without menus: picks not confirmed are dropped, and what
    // its error step keeps (a command that Esc finishes) stays.
    if (CurrentCommand() == command) AbortCommand();
  }
}

// Returns false only when the drawing could not be written; without a SaveDrawingPath there is
// nothing to fail. The failure text is optional and may be null.
bool SystemAbstract::PrepareExit(std::string* failure) {
  EndCommandsForExit();
  // The drawing the editor ends with (what the waiting commands left of the user's work).
  bool saved = true;
  if (!SaveDrawingPath.IsEmpty()) {
    std::string error;
    if (!WriteFileAtomically(SaveDrawingPath, DrawingToYaml(*CurrentDrawing(), false)->ToText(), true, &error)) {
      const AnsiString message = TranslateText("Could not save ") + SaveDrawingPath + "\n" + AnsiString(error);
      DialogIfc().ShowError(message);
      if (failure) *failure = message.str();
      saved = false;
    }
  }
  // Runs after a failed drawing save too, so that error does not also cost the user the settings
  // and layout.
  SaveSettings();
  SaveDigitizerButtons();
  SaveLayout();
  return saved;
}

void SystemAbstract::ShutDown() {
  ClearCommandTable();
  DeleteIconLists();
  DoneMainWindow();
}

// ---- the first start-up tick

std::vector<AnsiString> CommandLineWords(const AnsiString& line) {
  std::vector<AnsiString> words;
  const std::string& s = line.str();
  std::size_t pos = 0;
  while (pos < s.size()) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
    if (pos >= s.size()) break;
    std::string word;
    bool quoted = false;
    // A quote switches the mode anywhere in a word, so -RunFile="my job.txt" gives the one word
    // -RunFile=my job.txt. A quote left open takes in the rest of the line, and "" gives an empty
    // word.
    for (; pos < s.size() && (quoted || s[pos] != ' '); ++pos) {
      if (s[pos] == '"') quoted = !quoted;
      else word += s[pos];
    }
    words.emplace_back(std::move(word));
  }
  return words;
}

AnsiString JoinCommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) {
    if (!line.empty()) line += ' ';
    // The quotes let CommandLineWords restore the argument as one word: "a b.pat" and "-Test" join
    // to "a b.pat" -Test with the first still quoted.
    line += a.find(' ') != std::string::npos ? "\"" + a + "\"" : a;
  }
  return AnsiString(line);
}

StartCommandLine ParseStartCommandLine(const AnsiString& line) {
  StartCommandLine out;
  // A word beginning with "-" is an option, never the file (nor part of it).
  auto fileWord = [](const AnsiString& text) { return !text.IsEmpty() && text.str()[0] != '-'; };
  const std::vector<AnsiString> words = CommandLineWords(line);
  bool options = false;
  for (const AnsiString& word : words) options = options || !fileWord(word);
  if (RegularExp("^([^=]*)$", line).Matched() && !options) out.file = line;
  if (RegularExp quoted("\"([^=]*)\"", line); quoted.Matched() && fileWord(quoted.Group(1))) out.file = quoted.Group(1);
  // Options are matched by whole word and exact case; a word that fits none of the patterns is
  // passed over.
  for (const AnsiString& word : words) {
    if (word.IsEmpty()) continue;
    if (RegularExp bare("^([^-][^=]*)$", word); bare.Matched()) out.file = bare.Group(1);
    if (word == "-Macsmith") {
      out.macroWriting = out.testMode = out.inchOverride = true;
    }
    if (word == "-Test") out.testMode = out.inchOverride = true;
    // The value may be empty: "-RunFile=" still sets inchOverride, but ServeStartCommandLine then
    // carries on as if no journal was named.
    if (RegularExp run("^-RunFile=(.*)$", word); run.Matched()) {
      out.runFile = run.Group(1);
      out.inchOverride = true;
    }
    if (RegularExp trace("^-TraceCommand=(.*)$", word); trace.Matched()) {
      out.trace = out.inchOverride = true;
      out.traceFile = trace.Group(1);
    }
    if (RegularExp save("^-SaveDrawing=(.*)$", word); save.Matched()) {
      out.saveDrawing = true;
      out.saveDrawingPath = save.Group(1);
    }
    if (RegularExp("^-DontSaveOnExit=(.*)$", word).Matched()) out.dontSaveOnExit = true;
    if (RegularExp title("^-TitleBar=(.*)$", word); title.Matched()) {
      out.title = true;
      out.titleText = title.Group(1);
    }
  }
  return out;
}

void ServeStartCommandLine(SystemAbstract& system, const StartTickHost& host) {
  system.RawCommandLine = system.RawCommandLine.Trim();
  if (system.RawCommandLine.IsEmpty()) {
    if (host.emptyCommandLine) host.emptyCommandLine();
    return;
  }
  const StartCommandLine line = ParseStartCommandLine(system.RawCommandLine);
  // Modes, trace and caption are applied before the choice of what to open, so they hold for each
  // branch below; the trace is requested before a journal starts to replay.
  if (line.testMode) SetMacroTestMode(true);
  if (line.macroWriting) system.MacsmithMode = true;
  if (line.inchOverride) system.InchOverride = true;
  if (line.trace && host.traceCommand) host.traceCommand(line.traceFile);
  if (line.saveDrawing) system.SaveDrawingPath = line.saveDrawingPath;
  if (line.dontSaveOnExit) system.SaveOnExit = false;
  if (line.title && host.setCaption) host.setCaption(line.titleText);
  // A journal takes precedence over a file on the same line, which is then not opened.
  if (!line.runFile.IsEmpty()) {
    if (host.loadRunFile) host.loadRunFile(line.runFile);
    return;
  }
  if (!line.file.IsEmpty() && ExtractExtension(line.file).UpperCase() == ".DXF") {
    system.SetFileName(line.file);
    return;
  }
  // MacsmithMode is already set and the allowed commands are loaded first, so both are in place
  // when the commands and icons are set up.
  if (line.macroWriting) {
    system.LoadAllowedCommands();
    system.SetUpCommands();
    system.CreateIconLists();
    system.UseWindowsBrowser = true;
  }
  if (host.runMacro) host.runMacro(line.file);
  system.SetCommandLine(AnsiString());
}
