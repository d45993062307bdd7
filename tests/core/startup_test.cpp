// Start-up and shut-down: the order of the two start-up steps, the hot-key files, the allowed
// commands, the recent-file callback, the exit's end of the running command, and the command
// line of the first start-up tick.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/folders.h"
#include "core/layout.h"
#include "core/modules.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/systemimp.h"
#include "foundation/files.h"
#include "foundation/yaml.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/undo.h"

namespace fs = std::filesystem;

namespace {

// Records the window operations the start-up and shut-down steps call.
class RecordingSystem : public SystemImp {
 public:
  using SystemImp::SystemImp;
  // Notes stand in the order of the calls. A test clears the list between steps, so a comparison
  // covers just the step under test.
  std::vector<std::string> calls;
  void Note(const std::string& call) { calls.push_back(call); }

  // An override that just notes the call replaces the work of the base class. One that also calls
  // SystemImp lets the work happen, and notes itself first, so calls made from inside the base
  // method are listed after it.
  void FillFontList() override { Note("FillFontList"); }
  void UpdateYardage() override { Note("UpdateYardage"); }
  // The note carries the file name, which shows which hot-key file was chosen. No file is read
  // here, and SaveHotKeys writes none.
  void LoadHotKeys(const AnsiString& file) override { Note("LoadHotKeys " + file.str()); }
  void SaveHotKeys(const AnsiString& file) override { Note("SaveHotKeys " + file.str()); }
  void InitMainWindow() override {
    Note("InitMainWindow");
    SystemImp::InitMainWindow();
  }
  void LoadTranslation() override { Note("LoadTranslation"); }
  void ShowAllMenuItems() override { Note("ShowAllMenuItems"); }
  void HideEmptyMenus() override { Note("HideEmptyMenus"); }
  void UpdateCommandStates() override { Note("UpdateCommandStates"); }
  void LoadToolButtons() override {
    Note("LoadToolButtons");
    SystemImp::LoadToolButtons();
  }
  void SetUpStatusBar() override {
    Note("SetUpStatusBar");
    SystemImp::SetUpStatusBar();
  }
  void ShowObjectInfo(ObjectClass*, PointClass*) override { Note("ShowObjectInfo"); }
  void ShowObjectPanel(bool) override { Note("ShowObjectPanel"); }
  void LayoutIconPane() override {
    Note("LayoutIconPane");
    SystemImp::LayoutIconPane();
  }
  void UpdateStatusBar(bool) override { Note("UpdateStatusBar"); }
  void SaveLayout() override { Note("SaveLayout"); }
  void DoneMainWindow() override {
    Note("DoneMainWindow");
    SystemImp::DoneMainWindow();
  }
  void PopupCommandMenu() override { Note("PopupCommandMenu"); }
  void PopupGeneralMenu() override { Note("PopupGeneralMenu"); }
};

// Gives each test a fresh recording system object on its own window model and command modules,
// with its files in a folder named after the test. The globals are pointed at these members in
// SetUp and must be released in TearDown before the members die.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TempDir ends in a slash, so parent_path strips just that: "/tmp/" becomes "/tmp", and the
    // folder is "/tmp/startup_" plus the test's name.
    dir_ = fs::path(::testing::TempDir()).lexically_normal().parent_path().string() + "/startup_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Leftovers of an earlier run would make files exist that a test expects to be missing.
    fs::remove_all(dir_);
    fs::create_directories(dir_ + "/program");
    // Moves the personal files under the test's folder, so the hot-key and command files of
    // whoever runs the tests stay out of play.
    setenv("XDG_DOCUMENTS_DIR", (dir_ + "/docs").c_str(), 1);
    SetCoreProgramFolder(AnsiString(dir_ + "/program"));
    // The recording system object replaces the session's own.
    TheSystem = nullptr;
    system_ = std::make_unique<RecordingSystem>(window_);
    window_.pane.onFinished = [this](const std::string& line) { printed_.push_back(line); };
    // TheSystem just points at the object; system_ owns it.
    TheSystem = system_.get();
    SetCommandModules(&modules_);
    AddFormToolButtons(window_.layout);
    AddFormStatusPanels(window_.layout);
    // SecondStepOrderEndsStarted finds this value again in Units and through GetConfigNumber.
    system_->Settings().LoadText("SARTOVA:\n  Units: 1\n");
    // The undo history and the current drawing are reached through global functions and outlive
    // the fixture, so what one test leaves there would show up in the next.
    UndoData().ClearHistory();
    CurrentDrawing()->DeleteAllObjects();
  }
  void TearDown() override {
    // The globals are cleared before the objects they point to are destroyed; modules_ and window_
    // live on until the fixture itself goes.
    SetCommandModules(nullptr);
    TheSystem = nullptr;
    system_.reset();
    SetCoreProgramFolder(AnsiString());
    unsetenv("XDG_DOCUMENTS_DIR");
    // The exit test's hook captures local variables by reference, so it must not stay installed
    // after that test.
    SetPolyEndOption(nullptr);
  }
  RecordingSystem& System() { return *system_; }
  // The name is appended directly, so the folder has to come with its closing slash.
  std::string Personal(const std::string& name) { return GetPersonalFilesFolder(true).str() + name; }
  // Binary mode keeps "\r\n" and "\n" exactly as given. The temporary stream closes at the end of
  // its statement, so the file is complete when the caller goes on.
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  std::string dir_;
  // Declared before system_, which is built on it, so it is destroyed after it.
  WindowModel window_;
  std::unique_ptr<RecordingSystem> system_;
  CommandModules modules_;
  std::vector<std::string> printed_;
};

TEST_F(StartUpTest, FirstStepOrderBannerAndKinds) {
  // Starts out false so that the check for true below proves that StartUp sets it.
  System().SaveLayoutOnExit = false;
  System().StartUp();
  // Hands over text the pane still holds, so that printed_ is complete before it is compared.
  window_.pane.Flush();
  const std::vector<std::string> expected = {
      "FillFontList", "UpdateYardage", "LoadHotKeys " + ProgramHotKeysFileName().str(),
      "SaveHotKeys " + OriginalHotKeysFileName().str(), "InitMainWindow"};
  EXPECT_EQ(System().calls, expected);
  // __DATE__ has the form "Mmm dd yyyy", so its last four characters are the year in which this
  // test was compiled.
  const std::string year = std::string(__DATE__).substr(std::string(__DATE__).size() - 4);
  EXPECT_EQ(printed_, (std::vector<std::string>{"Sartova 7.5 (" + year + ")", "Command :"}));
  EXPECT_TRUE(System().SaveLayoutOnExit);
  EXPECT_EQ(CurrentDrawing()->textFont.name, "Sartova");
  EXPECT_EQ(System().FolderRecords[PatternDir].kinds.size(), 2u);
  EXPECT_TRUE(System().ExchangeKindsAdded);
}

TEST_F(StartUpTest, HotKeyFilesUserProgramAndOriginalOnlyWhenMissing) {
  // All four combinations of the two files: the user's file decides which one is loaded, and the
  // absence of the original file alone decides whether it is written.
  const struct {
    bool user;
    bool original;
    bool loadsUser;
    bool writesOriginal;
  } rows[] = {{false, false, false, true}, {true, false, true, true}, {true, true, true, false}, {false, true, false, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.user) + std::to_string(row.original));
    // Each row starts with neither file present. The contents written below don't matter to the
    // recorder, which never opens them.
    fs::remove_all(dir_ + "/docs");
    if (row.user) Write(HotKeysFileName().str(), "Save\tCtrl+S\r\n");
    if (row.original) Write(OriginalHotKeysFileName().str(), "x");
    System().calls.clear();
    System().StartUp();
    // Slots 0 and 1 are FillFontList and UpdateYardage, so the load is in slot 2.
    EXPECT_EQ(System().calls[2], "LoadHotKeys " + (row.loadsUser ? HotKeysFileName() : ProgramHotKeysFileName()).str());
    // When the original file exists, nothing is saved and InitMainWindow moves up into slot 3, so
    // the index is valid in every row.
    EXPECT_EQ(System().calls[3] == "SaveHotKeys " + OriginalHotKeysFileName().str(), row.writesOriginal);
  }
  EXPECT_EQ(HotKeysFileName().str(), Personal("Hotkeys/HotKeys.key"));
  EXPECT_EQ(OriginalHotKeysFileName().str(), Personal("Hotkeys/OriginalHotKeys.key"));
  EXPECT_EQ(ProgramHotKeysFileName().str(), dir_ + "/program/HotKeys.key");
}

TEST_F(StartUpTest, SecondStepOrderEndsStarted) {
  System().StartUp();
  System().calls.clear();
  // Any name but the default will do: the check below shows that Initialize puts NONAME.PAT back.
  System().FileName = "other.pat";
  System().Initialize();
  const std::vector<std::string> expected = {
      "LoadTranslation", "ShowAllMenuItems", "HideEmptyMenus", "UpdateCommandStates", "LoadToolButtons",
      // LoadSettings applies the marker mode (the icon list it shows is laid out) and shows or
      // hides the object panel by its setting.
      "SetUpStatusBar",  "LayoutIconPane",   "ShowObjectPanel",  "ShowObjectInfo",  "ShowObjectPanel",
      "UpdateCommandStates",
      "LayoutIconPane",  "UpdateStatusBar"};
  EXPECT_EQ(System().calls, expected);
  EXPECT_TRUE(System().Started);
  EXPECT_EQ(System().FileName, "NONAME.PAT");
  EXPECT_EQ(System().Units, 1);
  EXPECT_EQ(System().GetConfigNumber("Units", 0, false), 1);
  EXPECT_EQ(System().CurrentIconList, fMainIcon);
  EXPECT_EQ(System().FolderRecords[OpenAnyDir].kinds.size(), 5u);
  EXPECT_EQ(System().FileKinds[PatternKind].extension, "pat");
}

// The second step sets the home label of the file dialogs: the login name, else the
// translation of "[Home]".
TEST_F(StartUpTest, SecondStepSetsTheHomeLabel) {
  const char* keptUserName = std::getenv("USERNAME");
  const char* keptUser = std::getenv("USER");
  // Copies the texts, since the pointers from getenv may no longer be valid once the environment
  // is changed. Afterwards the pointers just tell whether a variable was set at all.
  const std::string userName = keptUserName ? keptUserName : "", user = keptUser ? keptUser : "";
  struct Case {
    const char* userName;
    const char* user;
    const char* label;
  } cases[] = {{"pat", nullptr, "pat"}, {nullptr, nullptr, "[Home]"}};
  System().StartUp();
  for (const Case& c : cases) {
    if (c.userName) setenv("USERNAME", c.userName, 1);
    else unsetenv("USERNAME");
    if (c.user) setenv("USER", c.user, 1);
    else unsetenv("USER");
    // Without this, a label left by the previous case or by an earlier test could hide that
    // Initialize did not set it.
    SetHomeLabel("stale");
    System().Initialize();
    EXPECT_EQ(HomeLabel().str(), c.label);
  }
  // A variable that was unset before is removed again rather than left empty, so later tests see
  // the environment as it was.
  if (keptUserName) setenv("USERNAME", userName.c_str(), 1);
  else unsetenv("USERNAME");
  if (keptUser) setenv("USER", user.c_str(), 1);
  else unsetenv("USER");
}

TEST_F(StartUpTest, AllowedCommandsStopAtTheFirstEmptyLine) {
  // The three texts cover plain line ends, "\r\n" line ends, where the empty line still holds a
  // "\r", and a last line without an end. In the first two "quit" stands after the empty line and
  // must not be read. Names come out in capitals.
  for (const char* text : {"open\nsave\n\nquit\n", "open\r\nsave\r\n\r\nquit\r\n", "Open\r\nSAVE"}) {
    SCOPED_TRACE(text);
    Write(MacsmithCommandsFileName().str(), text);
    System().AllowedCommands.clear();
    System().LoadAllowedCommands();
    EXPECT_EQ(System().AllowedCommands, (std::vector<AnsiString>{"OPEN", "SAVE"}));
  }
  EXPECT_EQ(MacsmithCommandsFileName().str(), Personal("MacsmithCommands.txt"));
  // A missing file leaves the list empty.
  fs::remove(MacsmithCommandsFileName().str());
  System().AllowedCommands.clear();
  System().LoadAllowedCommands();
  EXPECT_TRUE(System().AllowedCommands.empty());
}

TEST_F(StartUpTest, ExitEndsPolyButCancelsOtherCommandsWithoutMenus) {
  std::vector<std::string> events;
  TFunction& poly = modules_.basic.Add("Poly");
  poly.Flow = fMove;
  // Must not be called: an exit that fed the pointer position to the command would add "input 7",
  // from the mouseX set below, and the comparison of events would fail.
  poly.OnInputOne = [&](TFunction*, double& x, double&, SelBackup&, SelBackup&, SelBackup&, bool&) {
    events.push_back("input " + std::to_string(static_cast<int>(x)));
  };
  poly.OnDone = [&](TFunction*, SelBackup&, SelBackup&, SelBackup&, bool&) { events.push_back("poly done"); };
  // The inner one is a view command: it runs inside the outer one, which keeps waiting.
  for (const char* name : {"Outer", "Zoom"}) {
    TFunction& f = modules_.basic.Add(name);
    f.Flow = fMove;
    // The name is captured by value because the loop variable changes; events is shared by
    // reference.
    f.OnError = [&events, name](TFunction*, SelBackup&, SelBackup&, SelBackup&, bool&) {
      events.push_back(std::string(name) + " error");
    };
  }
  System().StartUp();
  System().Initialize();
  std::ostringstream out;
  HeadlessOutput output(&out);
  AnswerQueue answers;
  HeadlessDialogs dialogs(output, answers);
  TheDialog = &dialogs;
  HeadlessScreen* screen = new HeadlessScreen;
  AbstractGraphics::SetScreen(screen);
  screen->mouseX = 7;

  // Poly: the outline drawn so far is finished through the option hook.
  bool hooked = false;
  // Marking the command as done makes the exit end it through OnDone, which keeps the outline,
  // instead of cancelling it.
  SetPolyEndOption([&] {
    hooked = true;
    System().CurrentCommand()->FState = StateDone;
  });
  System().RunCommand("Poly", false);
  // The modules are new for each test, so Poly, added first, is component 0.
  ASSERT_EQ(System().CurrentCommand(), modules_.basic.Components()[0].get());
  System().calls.clear();
  System().PrepareExit();
  EXPECT_TRUE(hooked);
  EXPECT_EQ(events, std::vector<std::string>{"poly done"});
  EXPECT_EQ(System().CurrentCommand(), nullptr);
  EXPECT_EQ(System().calls.back(), "SaveLayout");

  // Any other command and the one under it are cancelled, with right-button menus on.
  events.clear();
  // The exit must open no menu even with this setting on, and must leave the setting on
  // afterwards.
  System().QuickMenu = true;
  System().RunCommand("Outer", false);
  System().RunCommand("Zoom", false);
  ASSERT_EQ(System().CommandStack.size(), 2u);
  System().calls.clear();
  System().PrepareExit();
  // The stack is emptied from the top: the inner Zoom is cancelled before the Outer that waits
  // under it.
  EXPECT_EQ(events, (std::vector<std::string>{"Zoom error", "Outer error"}));
  EXPECT_TRUE(System().CommandStack.empty());
  EXPECT_TRUE(System().QuickMenu);
  for (const std::string& call : System().calls) EXPECT_EQ(call.find("Popup"), std::string::npos) << call;

  AbstractGraphics::SetScreen(nullptr);
  TheDialog = nullptr;
}

TEST_F(StartUpTest, ExitWritesTheDrawingDocumentAndShutDownUndoesTheSetUp) {
  System().StartUp();
  System().Initialize();
  CurrentDrawing()->NewObject(ObjectPoly);
  // Nothing here creates the "out" folder, so saving has to create it as well.
  System().SaveDrawingPath = AnsiString(dir_ + "/out/drawing.yaml");
  System().PrepareExit();
  Yaml doc;
  ASSERT_TRUE(doc.LoadFile(System().SaveDrawingPath));
  EXPECT_TRUE(doc.Root()->HasChild("Objects"));
  System().calls.clear();
  System().ShutDown();
  EXPECT_TRUE(System().CommandTable.empty());
  EXPECT_TRUE(System().IconLists.empty());
  EXPECT_EQ(System().calls, std::vector<std::string>{"DoneMainWindow"});
  EXPECT_EQ(window_.layout.recentFiles, nullptr);
}

TEST_F(StartUpTest, RecentFileThatIsGoneGivesAMessageAndRunsNothing) {
  std::vector<std::string> starts;
  TFunction& open = modules_.basic.Add("Open");
  open.Flow = fDone;
  // The chosen path reaches the command through PendingOpenFile of the global system object, not
  // as an argument, so it is read at the moment the command starts.
  open.OnStart = [&](TFunction*, bool&) { starts.push_back(TheSystem->PendingOpenFile.str()); };
  System().MaxFileHistory = 5;
  System().StartUp();
  System().Initialize();
  std::ostringstream out;
  HeadlessOutput output(&out);
  AnswerQueue answers;
  HeadlessDialogs dialogs(output, answers);
  TheDialog = &dialogs;
  auto* recent = dynamic_cast<MemoryRecentFileList*>(window_.layout.recentFiles.get());
  ASSERT_NE(recent, nullptr);
  const std::string there = dir_ + "/there.pat";
  Write(there, "x");
  // The latest file comes first: after these calls there.pat is entry 0 and gone.pat entry 1. The
  // default name NONAME.PAT is not listed, hence two files.
  recent->SetCurrentFile(AnsiString(dir_ + "/gone.pat"));
  recent->SetCurrentFile(AnsiString(there));
  recent->SetCurrentFile("NONAME.PAT");
  ASSERT_EQ(recent->Files().size(), 2u);
  recent->Pick(1);  // gone.pat
  EXPECT_EQ(output.Lines(), std::vector<std::string>{"message: File not found"});
  EXPECT_TRUE(starts.empty());
  // The same list still works after the failed pick, and the command starts exactly once, with the
  // path that exists.
  recent->Pick(0);
  EXPECT_EQ(starts, std::vector<std::string>{there});
  TheDialog = nullptr;
}

TEST(StartCommandLine, WordsAndOptions) {
  struct Row {
    const char* line;
    const char* file;
    const char* runFile;
    bool macroWriting, testMode, inchOverride, dontSave;
    const char* saveDrawing;
  };
  // The last word that is no option becomes the file, so "a.pat b.pat" gives b.pat. A quoted word
  // starting with "-" still counts as an option, and an unknown one is ignored. Each of -Test,
  // -RunFile and -Macsmith also turns on inchOverride, while a file alone does not.
  const Row rows[] = {
      {"\"my pattern.pat\"", "my pattern.pat", "", false, false, false, false, ""},
      {"a.pat b.pat", "b.pat", "", false, false, false, false, ""},
      // A text beginning with "-" is never the file.
      {"-Test", "", "", false, true, true, false, ""},
      {"\"-odd name\" -Test", "", "", false, true, true, false, ""},
      {"-RunFile=j.yaml", "", "j.yaml", false, false, true, false, ""},
      {"p.dxf", "p.dxf", "", false, false, false, false, ""},
      {"a.mac -Macsmith -SaveDrawing=o.yaml -DontSaveOnExit=", "a.mac", "", true, true, true, true, "o.yaml"},
      // Runs of blanks separate words.
      {"a.mac  -Macsmith   b.mac", "b.mac", "", true, true, true, false, ""},
      {"\"my file.mac\" -Test", "my file.mac", "", false, true, true, false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const StartCommandLine line = ParseStartCommandLine(row.line);
    EXPECT_EQ(line.file.str(), row.file);
    EXPECT_EQ(line.runFile.str(), row.runFile);
    EXPECT_EQ(line.macroWriting, row.macroWriting);
    EXPECT_EQ(line.testMode, row.testMode);
    EXPECT_EQ(line.inchOverride, row.inchOverride);
    EXPECT_EQ(line.dontSaveOnExit, row.dontSave);
    EXPECT_EQ(line.saveDrawingPath.str(), row.saveDrawing);
  }
  // Joining is the reverse of splitting: a word with a blank gets quotes, others stay bare. The
  // result is the line parsed in the last row above.
  EXPECT_EQ(JoinCommandLine({"my file.mac", "-Test"}).str(), "\"my file.mac\" -Test");
  // Blanks at either end make no empty words, and quotes may end inside a word: the three words
  // are a, b cd and -x.
  EXPECT_EQ(CommandLineWords("  a  \"b c\"d -x ").size(), 3u);
  EXPECT_EQ(CommandLineWords("a \"b c\"d").back().str(), "b cd");
}

}  // namespace
