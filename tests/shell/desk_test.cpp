// The editor program against the headless driver: `sartcheck cmdline` reads command lines as the
// first start-up tick does, and for journals recorded here (each ending with Quit)
// `sartdesk -RunFile=J -SaveDrawing=A -DontSaveOnExit=1`, offscreen with a private home, writes
// the same document as `sartcheck drive` with `replay J` and `yaml B`. Also a pattern file on
// the command line run in test mode, a journal whose macro queues a selection for Erase, an Open
// of a file that does not read, a garment stopped on a number that is not finite, and the
// user's tool buttons through a "-Macsmith" run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_run.h"
#include "qt_environment.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kSartcheck = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
const std::string kSartdesk = std::string(SART_BINARY_DIR) + "/src/shell/sartdesk";

TEST(SartcheckCmdline, ReadsTheLineAsTheFirstTickDoes) {
  struct Case {
    std::string args;
    std::string out;
  } cases[] = {
      {"'my file.mac' -Test",
       "file: my file.mac\nrun: \ntrace: \nsave: \nsave-on-exit: 1\ntitle: \ntest: 1\nmacsmith: 0\ninch: 1\n"
       "action: macro\n"},
      {"-Test",
       "file: \nrun: \ntrace: \nsave: \nsave-on-exit: 1\ntitle: \ntest: 1\nmacsmith: 0\ninch: 1\naction: macro\n"},
      {"", "file: \nrun: \ntrace: \nsave: \nsave-on-exit: 1\ntitle: \ntest: 0\nmacsmith: 0\ninch: 0\naction: start\n"},
      {"-RunFile=j.yaml -SaveDrawing=a.yaml -DontSaveOnExit= -TraceCommand=t.yaml",
       "file: \nrun: j.yaml\ntrace: t.yaml\nsave: a.yaml\nsave-on-exit: 0\ntitle: \ntest: 0\nmacsmith: 0\ninch: 1\n"
       "action: replay\n"},
      {"a.mac b.DXF '-TitleBar=My Title' -Macsmith",
       "file: b.DXF\nrun: \ntrace: \nsave: \nsave-on-exit: 1\ntitle: My Title\ntest: 1\nmacsmith: 1\ninch: 1\n"
       "action: dxf\n"},
  };
  const std::string out = ShellTestFolder() + "/cmdline.txt";
  for (const Case& c : cases) {
    ASSERT_EQ(Shell("timeout 30 " + kSartcheck + " cmdline " + c.args + " > " + out), 0) << c.args;
    EXPECT_EQ(ReadAll(out), c.out) << c.args;
  }
}

class DeskReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ShellTestFolder() + "/desk_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder_ + "/home/Documents/Sartova/Personal Files/Config");
    WriteAll(folder_ + "/home/Documents/Sartova/Personal Files/Config/SV.cfg", "SARTOVA:\n  Units: 1\n");
  }
  // Records the journal j.yaml with the drive script (which ends with "cmd Quit").
  void Record(const std::string& script) {
    WriteAll(folder_ + "/record.txt", "journal j.yaml\n" + script + "cmd Quit\n");
    ASSERT_EQ(Shell("cd '" + folder_ + "' && timeout 60 " + kSartcheck + " drive record.txt > record.out 2>&1"), 0)
        << ReadAll(folder_ + "/record.out");
    ASSERT_NE(ReadAll(folder_ + "/j.yaml").find("- Command: Quit"), std::string::npos);
  }
  // sartdesk with the arguments in the test's folder; its exit status.
  int Desk(const std::string& args) {
    const std::string env = "HOME='" + folder_ + "/home' XDG_DOCUMENTS_DIR='" + folder_ +
                            "/home/Documents' XDG_CONFIG_HOME='" + folder_ + "/home/.config' QT_QPA_PLATFORM=offscreen";
    return Shell("cd '" + folder_ + "' && " + env + " timeout 60 " + kSartdesk + " " + args + " > desk.out 2>&1");
  }
  // Replays it both ways; the two documents.
  void Replay(std::string& a, std::string& b) {
    WriteAll(folder_ + "/replay.txt", "replay j.yaml\nyaml B.yaml\n");
    ASSERT_EQ(Shell("cd '" + folder_ + "' && timeout 60 " + kSartcheck + " drive replay.txt > replay.out 2>&1"), 0)
        << ReadAll(folder_ + "/replay.out");
    ASSERT_EQ(Desk("-RunFile=j.yaml -SaveDrawing=A.yaml -DontSaveOnExit=1"), 0) << ReadAll(folder_ + "/desk.out");
    a = ReadAll(folder_ + "/A.yaml");
    b = ReadAll(folder_ + "/B.yaml");
  }
  std::string folder_;
};

TEST_F(DeskReplay, UserButtonsSurviveAMacsmithRun) {
  const std::string config = folder_ + "/home/Documents/Sartova/Personal Files/Config/SV.cfg";
  WriteAll(config, "SARTOVA:\n  Units: 1\n  Button_ButtonCount: 1\n  Button_TestButton0: TestButton0\n"
                   "  Button_TestButton0Command: Circle\n  Button_TestButton0Hide: 0\n");
  Record("");
  ASSERT_EQ(Desk("-Macsmith -RunFile=j.yaml -DontSaveOnExit=1"), 0) << ReadAll(folder_ + "/desk.out");
  const std::string text = ReadAll(config);
  EXPECT_NE(text.find("Button_TestButton0: TestButton0"), std::string::npos) << text;
  EXPECT_NE(text.find("Button_TestButton0Command: Circle"), std::string::npos) << text;
}

// A settings file that cannot be read (a tab in its indentation) does not keep the editor from
// starting: it starts on the default settings, says why, replays and saves the drawing, and
// leaves the file as it is. (It once stopped on an error box, which offscreen waits for ever.)
TEST_F(DeskReplay, UnreadableSettings) {
  const std::string config = folder_ + "/home/Documents/Sartova/Personal Files/Config/SV.cfg";
  const std::string broken = "SARTOVA:\n\tUnits: 4\n  MarkerFabric: Raw silk\n";
  WriteAll(config, broken);
  Record("cmd Line\nclick 0 0\nclick 3 3\n");
  ASSERT_EQ(Desk("-RunFile=j.yaml -SaveDrawing=A.yaml -DontSaveOnExit=1"), 0) << ReadAll(folder_ + "/desk.out");
  EXPECT_NE(ReadAll(folder_ + "/A.yaml").find("Y: 3"), std::string::npos);
  const std::string out = ReadAll(folder_ + "/desk.out");
  EXPECT_NE(out.find("cannot read the settings file " + config +
                     ": line 2, column 1: a tab in the indentation (YAML indents with blanks only); the default "
                     "settings are used, and the file is kept as it is (not written at exit)"),
            std::string::npos)
      << out;
  EXPECT_EQ(ReadAll(config), broken);
}

// A settings file that begins with a byte-order mark, as editors on Windows save it, is read:
// the run needs no first-run question, and the file written at exit holds the user's settings
// in one section (the defaults were once written above them, in a section of their own).
TEST_F(DeskReplay, SettingsWithBom) {
  const std::string config = folder_ + "/home/Documents/Sartova/Personal Files/Config/SV.cfg";
  WriteAll(config, "\xEF\xBB\xBFSARTOVA:\n  Units: 4\n  MarkerFabric: Raw silk\n");
  Record("cmd Line\nclick 0 0\nclick 3 3\n");
  ASSERT_EQ(Desk("-RunFile=j.yaml -SaveDrawing=A.yaml -DontSaveOnExit=1"), 0) << ReadAll(folder_ + "/desk.out");
  const std::string text = ReadAll(config);
  EXPECT_EQ(text.find("SARTOVA"), text.rfind("SARTOVA")) << text;
  EXPECT_EQ(text.find("\xEF\xBB\xBF"), std::string::npos) << text;
  EXPECT_NE(text.find("  Units: 4\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  MarkerFabric: Raw silk\n"), std::string::npos) << text;
}

// The editor reads the settings as YAML reads them and saves each as the user set it: a flag
// word where a number is taken is 1 or 0 (a false word once read as absent, and its default was
// saved over the user's choice), and a text in the form of a number with an exponent keeps its
// form (it once came back as "1.0e+3"). Two starts: the second saves what the first saved.
TEST_F(DeskReplay, SettingsKeepTheUsersChoiceOverTwoStarts) {
  const std::string config = folder_ + "/home/Documents/Sartova/Personal Files/Config/SV.cfg";
  WriteAll(config, "SARTOVA:\n  Units: 1\n  ArrowsOn: false\n  TipOfTheDay: no\n  MarkerNote1: 1e3\n"
                   "  MarkerNote2: 2E5\n");
  Record("cmd Line\nclick 0 0\nclick 3 3\n");
  std::string first;
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    ASSERT_EQ(Desk("-RunFile=j.yaml -SaveDrawing=A.yaml -DontSaveOnExit=1"), 0) << ReadAll(folder_ + "/desk.out");
    const std::string text = ReadAll(config);
    for (const char* line : {"  ArrowsOn: 0\n", "  TipOfTheDay: 0\n", "  MarkerNote1: \"1e3\"\n",
                             "  MarkerNote2: \"2E5\"\n"})
      EXPECT_NE(text.find(line), std::string::npos) << line << text;
    if (start == 1) first = text;
    else EXPECT_EQ(text, first);
  }
}

// A settings file in UTF-16 without its byte-order mark does not keep the editor from starting:
// it starts on the default settings, says why, and leaves the file as it is. (It once read the
// file as lines of no settings and saved the defaults over it at exit.)
TEST_F(DeskReplay, SettingsInAnEncodingYamlDoesNotRead) {
  const std::string config = folder_ + "/home/Documents/Sartova/Personal Files/Config/SV.cfg";
  std::string wide;
  for (char c : std::string("SARTOVA:\n  Units: 4\n  MarkerFabric: Raw silk\n")) wide += std::string{c, '\0'};
  WriteAll(config, wide);
  Record("cmd Line\nclick 0 0\nclick 3 3\n");
  ASSERT_EQ(Desk("-RunFile=j.yaml -SaveDrawing=A.yaml -DontSaveOnExit=1"), 0) << ReadAll(folder_ + "/desk.out");
  EXPECT_NE(ReadAll(folder_ + "/A.yaml").find("Y: 3"), std::string::npos);
  const std::string out = ReadAll(folder_ + "/desk.out");
  EXPECT_NE(out.find("cannot read the settings file " + config +
                     ": line 1, column 2: a NUL byte: the file is in an encoding YAML does not read"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("the default settings are used, and the file is kept as it is (not written at exit)"),
            std::string::npos)
      << out;
  EXPECT_EQ(ReadAll(config), wide);
}

TEST_F(DeskReplay, AFailedOpenKeepsTheDrawing) {
  WriteAll(folder_ + "/junk.pat", "this is not a pattern file\n");
  Record("cmd Line\nclick 0 0\nclick 3 3\nkey Escape\nanswer no\nanswer file junk.pat\ncmd Open\n");
  std::string a, b;
  Replay(a, b);
  EXPECT_EQ(a, b);
  EXPECT_NE(a.find("Y: 3"), std::string::npos) << a;
  EXPECT_EQ(ReadAll(folder_ + "/junk.pat"), "this is not a pattern file\n");
}

TEST_F(DeskReplay, SameDocumentAsTheDriver) {
  struct Case {
    const char* name;
    std::string script;
    const char* expect;  // a text the document holds
  } cases[] = {
      {"lines", "cmd Line\nclick 0 0\nclick 3 3\ncmd Line\nclick 1 0\nclick 1 5\n", "Y: 5"},
      {"poly", "set QuickMenu 0\ncmd Poly\nclick 0 0\nclick 4 0\nclick 4 3\nanswer poly Done\nrclick 4 3\n",
       "PointType: Closed"},
      {"entry dialog", "cmd ButtonLine\nanswer entry 3 1.5\nclick 2 2\n", "Y: 1.25"},
      {"empty", "", "Objects: \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record(c.script);
    std::string a, b;
    Replay(a, b);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a.find(c.expect), std::string::npos) << a;
    // The settings store was written back at exit.
    EXPECT_NE(ReadAll(folder_ + "/home/Documents/Sartova/Personal Files/Config/SV.cfg").find("Units"),
              std::string::npos);
    std::filesystem::remove(folder_ + "/A.yaml");
    std::filesystem::remove(folder_ + "/B.yaml");
  }
  // An independent reader reads the editor's document.
  Record("cmd Line\nclick 0 0\nclick 2 1\n");
  std::string a, b;
  Replay(a, b);
  EXPECT_EQ(Shell("/usr/bin/python3 -c 'import yaml,sys; d = yaml.safe_load(open(sys.argv[1])); "
                "assert len(d[\"Objects\"]) == 1' '" + folder_ + "/A.yaml'"),
            0);
}

TEST_F(DeskReplay, UnreadableRunFileEndsTheEditorWithItsReason) {
  // A run file that cannot be read is a replay that cannot go on: the editor says why and ends,
  // failed, without a crash (it once idled until the timeout's 124).
  const std::string env = "HOME='" + folder_ + "/home' XDG_DOCUMENTS_DIR='" + folder_ +
                          "/home/Documents' XDG_CONFIG_HOME='" + folder_ + "/home/.config' QT_QPA_PLATFORM=offscreen";
  const int code = Shell("cd '" + folder_ + "' && " + env + " timeout -s INT 60 " + kSartdesk +
                       " -RunFile=missing.yaml > desk.out 2>&1");
  EXPECT_EQ(code, 1) << ReadAll(folder_ + "/desk.out");
  EXPECT_NE(ReadAll(folder_ + "/desk.out").find("Replay stopped: cannot read the run file missing.yaml\n"),
            std::string::npos)
      << ReadAll(folder_ + "/desk.out");
}

// The points of each object of a drawing document, "x,y;x,y|..." (an independent reader).
std::string Points(const std::string& document) {
  const std::string script =
      "/usr/bin/python3 -c 'import yaml,sys\n"
      "d = yaml.safe_load(open(sys.argv[1]))\n"
      "print(\"|\".join(\";\".join(\"%g,%g\" % (p[\"X\"], p[\"Y\"]) for p in o[\"Points\"]) for o in d[\"Objects\"] or []))' '" +
      document + "'";
  std::string out = sarttest::RunProgram(script).out;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST_F(DeskReplay, PatternFileInTestModeDrawsItsLinesAndQuits) {
  WriteAll(folder_ + "/g.pat",
           "main() {\n  object o;\n  point p;\n"
           "  o = newobject(\"poly\");\n  p = addpoint(0, 0, \"line\");\n  p = addpoint(4, 0, \"open\");\n"
           "  o = newobject(\"poly\");\n  p = addpoint(0, 1, \"line\");\n  p = addpoint(4, 2, \"open\");\n"
           "  o = newobject(\"poly\");\n  p = addpoint(0, 3, \"line\");\n  p = addpoint(1, 5, \"open\");\n"
           "  run_command(\"Quit\");\n}\n");
  ASSERT_EQ(Desk("-DontSaveOnExit=1 -SaveDrawing=out.yaml -Test g.pat"), 0) << ReadAll(folder_ + "/desk.out");
  EXPECT_EQ(Points(folder_ + "/out.yaml"), "0,0;4,0|0,1;4,2|0,3;1,5");
  // Open lines: each ends on an open point.
  const std::string document = ReadAll(folder_ + "/out.yaml");
  std::size_t open = 0;
  for (std::size_t at = document.find("PointType: Open"); at != std::string::npos;
       at = document.find("PointType: Open", at + 1))
    ++open;
  EXPECT_EQ(open, 3u);
}

// A pattern file that turns the grid on and moves the view far from the origin: the editor
// paints it (a freeze is the timeout's 124), with the page tiles and the yardage ruler too, and
// zooms on to the range's ends.
TEST_F(DeskReplay, PatternFileFarFromTheOriginPaintsAndQuits) {
  WriteAll(folder_ + "/far.pat",
           "main() {\n  object o;\n  point p;\n  grid(\"ON\");\n  origin(1e20, 0);\n"
           "  o = newobject(\"poly\");\n  p = addpoint(0, 0, \"line\");\n  p = addpoint(4, 0, \"open\");\n"
           "  run_command(\"Refresh\");\n  run_command(\"TogglePrintArea\");\n  run_command(\"ToggleYardage\");\n"
           "  origin(-1e300, 1e300);\n  run_command(\"Refresh\");\n"
           "  scale(1e-300);\n  run_command(\"ZoomOut\");\n  scale(1e305);\n  run_command(\"ZoomIn\");\n"
           "  run_command(\"Quit\");\n}\n");
  ASSERT_EQ(Desk("-DontSaveOnExit=1 -SaveDrawing=out.yaml -Test far.pat"), 0) << ReadAll(folder_ + "/desk.out");
  EXPECT_EQ(Points(folder_ + "/out.yaml"), "0,0;4,0");
}

TEST_F(DeskReplay, JournalMacroQueuesASelectionForErase) {
  WriteAll(folder_ + "/two.mac",
           "main() {\n  object a;\n  object b;\n  point p;\n  selection s;\n"
           "  a = newobject(\"poly\");\n  p = addpoint(0, 0, \"line\");\n  p = addpoint(3, 0, \"line\");\n"
           "  p = addpoint(3, 2, \"line\");\n"
           "  b = newobject(\"poly\");\n  p = addpoint(5, 5, \"line\");\n  p = addpoint(8, 5, \"line\");\n"
           "  p = addpoint(8, 9, \"line\");\n"
           "  s = newselection(\"object\");\n  select(s, a);\n  sel_push(s);\n  run_command(\"Erase\");\n}\n");
  WriteAll(folder_ + "/j.yaml",
           "- Command: Macro\n  Inputs: \n  - Type: Macro File\n    FileName: two.mac\n- Command: Quit\n");
  std::string a, b;
  Replay(a, b);
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_EQ(Points(folder_ + "/A.yaml"), "5,5;8,5;8,9");
}

// A garment whose Pythagoras step meets a measure too short stops on the call that would put a
// point at no number. The pieces drafted before it are saved as a pattern that opens again
// whole, and the notes file the save replaces (the user's own of that name) stays as
// NAME.txt.bak.
TEST_F(DeskReplay, AStoppedGarmentSavesAPatternThatOpensWhole) {
  WriteAll(folder_ + "/short.mac",
           "main() {\n  object o;\n  point p;\n  double side;\n"
           "  o = newobject(\"poly\");\n  p = addpoint(0, 0, \"line\");\n  p = addpoint(4, 0, \"line\");\n"
           "  p = addpoint(4, 3, \"line\");\n  side = sqrt(5 * 5 - 6 * 6);\n"
           "  o = newobject(\"poly\");\n  p = addpoint(10, 0, \"line\");\n  p = addpoint(10 + side, 3, \"line\");\n"
           "  p = addpoint(14, 0, \"line\");\n}\n");
  const std::string pat = folder_ + "/short.pat";
  Record("answer file short.mac\ncmd Macro\nanswer file " + pat + "\ncmd SaveAs\ncmd New\nanswer file " + pat +
         "\ncmd Open\n");
  EXPECT_NE(ReadAll(folder_ + "/record.out").find("Argument 1 is not a finite number: nan"), std::string::npos)
      << ReadAll(folder_ + "/record.out");
  // The editor replays it on the files as the user had them.
  WriteAll(folder_ + "/short.txt", "my own notes\n");
  for (const char* name : {"/short.pat", "/short.bak", "/short.txt.bak"}) std::filesystem::remove(folder_ + name);
  ASSERT_EQ(Desk("-RunFile=j.yaml -SaveDrawing=A.yaml -DontSaveOnExit=1"), 0) << ReadAll(folder_ + "/desk.out");
  EXPECT_EQ(ReadAll(pat).find("nan"), std::string::npos) << ReadAll(pat);
  EXPECT_EQ(Points(folder_ + "/A.yaml"), "0,0;4,0;4,3|10,0") << ReadAll(folder_ + "/desk.out");
  EXPECT_EQ(ReadAll(folder_ + "/short.txt.bak"), "my own notes\n");
  EXPECT_NE(ReadAll(folder_ + "/short.txt").find("Based on"), std::string::npos) << ReadAll(folder_ + "/short.txt");
}

// A pattern saved by Save As and then by Save, as it is, after a second garment is drafted into
// it (new notes) and as it is again; then, by another run of the editor, saved over (the user
// agreeing to replace that other drawing's file) with the first garment's notes: the user's own
// notes file of that name stays as NAME.txt.bak, and NAME.txt holds the last notes saved.
TEST_F(DeskReplay, SavingAgainKeepsTheUsersNotesFile) {
  for (const char* name : {"front", "back"})
    WriteAll(folder_ + "/" + name + ".mac",
             "main() {\n  object o;\n  point p;\n  o = newobject(\"poly\");\n  p = addpoint(0, 0, \"line\");\n"
             "  p = addpoint(4, 3, \"line\");\n}\n");
  const std::string pat = folder_ + "/skirt.pat";
  Record("answer file front.mac\ncmd Macro\nanswer file " + pat +
         "\ncmd SaveAs\ncmd Save\nanswer file back.mac\ncmd Macro\ncmd Save\ncmd Save\n");
  std::filesystem::rename(folder_ + "/j.yaml", folder_ + "/first.yaml");
  Record("answer file front.mac\ncmd Macro\nanswer file " + pat + "\nanswer yes\ncmd SaveAs\n");
  // The editor replays them on the files as the user had them.
  WriteAll(folder_ + "/skirt.txt", "my own notes\n");
  for (const char* name : {"/skirt.pat", "/skirt.bak", "/skirt.txt.bak"}) std::filesystem::remove(folder_ + name);
  const std::pair<const char*, const char*> runs[] = {{"first.yaml", "Based on  back"}, {"j.yaml", "Based on  front"}};
  for (const auto& [journal, notes] : runs) {
    ASSERT_EQ(Desk(std::string("-RunFile=") + journal + " -DontSaveOnExit=1"), 0) << ReadAll(folder_ + "/desk.out");
    EXPECT_EQ(ReadAll(folder_ + "/skirt.txt.bak"), "my own notes\n") << journal;
    EXPECT_NE(ReadAll(folder_ + "/skirt.txt").find(notes), std::string::npos) << ReadAll(folder_ + "/skirt.txt");
  }
}

// The shipped garments, each drafted and saved in a run of its own: Skirt Block as skirt.pat,
// then Bodice Block as bodice.pat in a run that opens skirt.pat, draws on it and saves it. The
// skirt's notes file keeps the skirt's notes (it once took the bodice's, with no backup).
TEST_F(DeskReplay, AnOpenedPatternSavesItsOwnNotes) {
  const std::string blocks = std::string(SART_SOURCE_DIR) + "/resources/Shared/Designers/Sartova Blocks/";
  const std::string skirt = folder_ + "/skirt.pat", bodice = folder_ + "/bodice.pat";
  Record("answer file " + blocks + "Skirt Block.mac\nanswer entry 27 37 8 24\ncmd Macro\nanswer file " + skirt +
         "\ncmd SaveAs\n");
  std::filesystem::rename(folder_ + "/j.yaml", folder_ + "/skirt.yaml");
  Record("answer file " + blocks + "Bodice Block.mac\nanswer entry 35 27 16 5 14.5\ncmd Macro\nanswer file " + bodice +
         "\ncmd SaveAs\nanswer file " + skirt + "\ncmd Open\ncmd Line\nclick 40 40\nclick 41 41\nkey Esc\n"
         "cmd Save\n");
  for (const char* name : {"/skirt.pat", "/skirt.txt", "/skirt.bak", "/bodice.pat", "/bodice.txt"})
    std::filesystem::remove(folder_ + name);
  ASSERT_EQ(Desk("-RunFile=skirt.yaml -DontSaveOnExit=1"), 0) << ReadAll(folder_ + "/desk.out");
  const std::string notes = ReadAll(folder_ + "/skirt.txt");
  ASSERT_NE(notes.find("Based on  Skirt Block\n"), std::string::npos) << notes;
  ASSERT_EQ(Desk("-RunFile=j.yaml -DontSaveOnExit=1"), 0) << ReadAll(folder_ + "/desk.out");
  EXPECT_NE(ReadAll(folder_ + "/bodice.txt").find("Based on  Bodice Block\n"), std::string::npos);
  EXPECT_NE(ReadAll(skirt).find("addpoint(41,41,"), std::string::npos) << ReadAll(skirt);
  EXPECT_EQ(ReadAll(folder_ + "/skirt.txt"), notes);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/skirt.txt.bak"));
}

// Three runs of the editor each draft a garment (front, back, front) and save P.pat beside the
// user's own P.txt, where nothing keeps the notes file's attribute from one run to the next: a
// file system without user attributes (ramfs, mounted in a namespace of the test's own; skipped
// where that is not permitted), and a disk where the notes file is saved again by rename between
// the runs (as a copy without -a, a sync tool or another editor leaves it). The user's text stays
// as P.txt.bak; P.txt holds the last notes.
TEST_F(DeskReplay, TheUsersNotesFileSurvivesRunsWithoutAttributes) {
  for (const char* name : {"front", "back"})
    WriteAll(folder_ + "/" + name + ".mac",
             "main() {\n  object o;\n  point p;\n  o = newobject(\"poly\");\n  p = addpoint(0, 0, \"line\");\n"
             "  p = addpoint(4, 3, \"line\");\n}\n");
  const std::string pat = folder_ + "/notes/P.pat";
  for (const char* name : {"front", "back"}) {
    // Each recorded where P.pat is new, so neither journal holds an answer to replacing it.
    std::filesystem::remove_all(folder_ + "/notes");
    std::filesystem::create_directories(folder_ + "/notes");
    Record(std::string("answer file ") + name + ".mac\ncmd Macro\nanswer file " + pat + "\ncmd SaveAs\n");
    std::filesystem::rename(folder_ + "/j.yaml", folder_ + "/" + name + ".yaml");
  }
  const std::string env = "HOME='" + folder_ + "/home' XDG_DOCUMENTS_DIR='" + folder_ +
                          "/home/Documents' XDG_CONFIG_HOME='" + folder_ + "/home/.config' QT_QPA_PLATFORM=offscreen";
  std::string runs;
  for (const char* journal : {"front", "back", "front"})
    runs += env + " timeout 60 " + kSartdesk + " -RunFile=" + journal + ".yaml -DontSaveOnExit=1 >> desk.out 2>&1 && ";
  const auto fresh = [this] {
    std::filesystem::remove_all(folder_ + "/notes");
    std::filesystem::create_directories(folder_ + "/notes");
    std::filesystem::remove(folder_ + "/desk.out");
  };

  // ramfs keeps no user attributes; the files are copied out before the namespace ends.
  fresh();
  std::filesystem::create_directories(folder_ + "/kept");
  const int mounted = Shell("cd '" + folder_ + "' && unshare -Urm sh -c 'mount -t ramfs none notes' 2>/dev/null");
  if (mounted == 0) {
    const int code = Shell("cd '" + folder_ + "' && unshare -Urm sh -c \"mount -t ramfs none notes && " +
                           "printf 'my own notes\\n' > notes/P.txt && " + runs + "cp notes/* kept/\"");
    EXPECT_EQ(code, 0) << ReadAll(folder_ + "/desk.out");
    EXPECT_EQ(ReadAll(folder_ + "/kept/P.txt.bak"), "my own notes\n") << ReadAll(folder_ + "/desk.out");
    EXPECT_NE(ReadAll(folder_ + "/kept/P.txt").find("Based on  front"), std::string::npos);
  }

  // On this disk, P.txt saved again by rename between the runs.
  fresh();
  WriteAll(folder_ + "/notes/P.txt", "my own notes\n");
  for (const char* journal : {"front", "back", "front"}) {
    SCOPED_TRACE(journal);
    ASSERT_EQ(Desk(std::string("-RunFile=") + journal + ".yaml -DontSaveOnExit=1"), 0) << ReadAll(folder_ + "/desk.out");
    EXPECT_EQ(ReadAll(folder_ + "/notes/P.txt.bak"), "my own notes\n");
    EXPECT_NE(ReadAll(folder_ + "/notes/P.txt").find(std::string("Based on  ") + journal), std::string::npos);
    WriteAll(folder_ + "/notes/P.txt.new", ReadAll(folder_ + "/notes/P.txt"));
    std::filesystem::rename(folder_ + "/notes/P.txt.new", folder_ + "/notes/P.txt");
  }
  if (mounted != 0) GTEST_SKIP() << "no ramfs mount permitted here: the run on a file system without attributes is left out";
}

// The shipped editor saves and opens the exchange files: a journal that saves a piece as DXF
// and as HPGL, starts a new drawing, opens the HPGL and merges the DXF. The files read in
// independent readers (ezdxf with its audit, hp2xx), and the drawing holds both pieces.
TEST_F(DeskReplay, SavesAndOpensDxfAndHpgl) {
  const std::string dxf = folder_ + "/piece.dxf", hpgl = folder_ + "/piece.hpgl";
  Record("set QuickMenu 0\nset ShowDxfOnLoad 0\ncmd Poly\nclick 0 0\nclick 4 0\nclick 4 3\nanswer poly Done\n"
         "rclick 4 3\nanswer file " + dxf + "\ncmd SaveAs\nanswer file " + hpgl + "\ncmd SaveAs\ncmd New\n"
         "answer file " + hpgl + "\ncmd Open\nanswer file " + dxf + "\ncmd Merge\n");
  std::filesystem::remove(dxf);
  std::filesystem::remove(hpgl);
  WriteAll(folder_ + "/home/Documents/Sartova/Personal Files/Config/SV.cfg",
           "SARTOVA:\n  Units: 1\n  ShowDxfOnLoad: 0\n");
  ASSERT_EQ(Desk("-RunFile=j.yaml -SaveDrawing=A.yaml -DontSaveOnExit=1"), 0) << ReadAll(folder_ + "/desk.out");
  ASSERT_TRUE(std::filesystem::exists(dxf)) << ReadAll(folder_ + "/desk.out");
  ASSERT_TRUE(std::filesystem::exists(hpgl)) << ReadAll(folder_ + "/desk.out");
  const sarttest::ProgramOutput audit = sarttest::RunProgram(
      "/usr/bin/python3 -c 'import ezdxf,sys\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "a = d.audit()\n"
      "print(len(a.errors), \" \".join(sorted(e.dxftype() for e in d.modelspace())))' '" + dxf + "' 2>&1");
  EXPECT_EQ(audit.code, 0) << audit.out;
  EXPECT_EQ(audit.out.rfind("0 ", 0), 0u) << audit.out;
  EXPECT_NE(audit.out.find("POLYLINE"), std::string::npos) << audit.out;
  const sarttest::ProgramOutput plot =
      sarttest::RunProgram("cd '" + folder_ + "' && hp2xx -m eps -f piece.eps '" + hpgl + "' 2>&1");
  EXPECT_EQ(plot.code, 0) << plot.out;
  EXPECT_EQ(plot.out.find("rror"), std::string::npos) << plot.out;
  EXPECT_GT(std::filesystem::file_size(folder_ + "/piece.eps"), 0u);
  // The HPGL opened and the DXF merged: the triangle twice, in inches.
  EXPECT_EQ(Points(folder_ + "/A.yaml"), "0,0;4,0;4,3;0,0|0,0;4,0;4,3") << ReadAll(folder_ + "/A.yaml");
}

// Typed texts keep every character through the editor's DXF export and import: a journal types
// "café" and "Ωмега", saves the drawing as DXF, starts anew and opens the DXF. ezdxf reads the
// typed texts from the file, and the editor's drawing document holds them byte for byte, as
// UTF-8 that PyYAML reads.
TEST_F(DeskReplay, TypedTextsRoundTripThroughDxf) {
  const std::string dxf = folder_ + "/texts.dxf";
  const std::string cafe = "caf\xC3\xA9", omega = "\xCE\xA9\xD0\xBC\xD0\xB5\xD0\xB3\xD0\xB0";
  Record("set ShowDxfOnLoad 0\ncmd Text\nanswer entry " + cafe + " 1 0\nclick 1 1\ncmd Text\nanswer entry " + omega +
         " 1 0\nclick 1 3\nanswer file " + dxf + "\ncmd SaveAs\ncmd New\nanswer file " + dxf + "\ncmd Open\n");
  std::filesystem::remove(dxf);
  WriteAll(folder_ + "/home/Documents/Sartova/Personal Files/Config/SV.cfg",
           "SARTOVA:\n  Units: 1\n  ShowDxfOnLoad: 0\n");
  ASSERT_EQ(Desk("-RunFile=j.yaml -SaveDrawing=A.yaml -DontSaveOnExit=1"), 0) << ReadAll(folder_ + "/desk.out");
  ASSERT_TRUE(std::filesystem::exists(dxf)) << ReadAll(folder_ + "/desk.out");
  const std::string expected = cafe + "\n" + omega + "\n";
  const sarttest::ProgramOutput read = sarttest::RunProgram(
      "/usr/bin/python3 -c 'import ezdxf.recover,sys\n"
      "for e in ezdxf.recover.readfile(sys.argv[1])[0].modelspace().query(\"TEXT\"):\n"
      "    sys.stdout.buffer.write(e.dxf.text.encode(\"utf-8\") + b\"\\n\")' '" + dxf + "' 2>&1");
  EXPECT_EQ(read.out, expected) << "ezdxf";
  const sarttest::ProgramOutput document = sarttest::RunProgram(
      "/usr/bin/python3 -c 'import yaml,sys\n"
      "d = yaml.safe_load(open(sys.argv[1], encoding=\"utf-8\"))\n"
      "for o in d[\"Objects\"]:\n"
      "    sys.stdout.buffer.write(o[\"Text\"].encode(\"utf-8\") + b\"\\n\")' '" + folder_ + "/A.yaml' 2>&1");
  EXPECT_EQ(document.out, expected) << "PyYAML";
  const std::string a = ReadAll(folder_ + "/A.yaml");
  EXPECT_NE(a.find("Text: " + cafe + "\n"), std::string::npos) << a;
  EXPECT_NE(a.find("Text: " + omega + "\n"), std::string::npos) << a;
}

// Texts are measured with the same stroked font headless and in the editor: the HPGL of a text
// (its letters) that the headless driver saves and the one the editor saves replaying the same
// journal are the same, and the letters are as wide as the text.
TEST_F(DeskReplay, TextsAreTheSameHeadlessAndInTheEditor) {
  const std::string hpgl = folder_ + "/text.hpgl";
  Record("cmd Text\nanswer entry Hello 1 0\nclick 1 1\nanswer file " + hpgl + "\ncmd SaveAs\n");
  const std::string headless = ReadAll(hpgl);
  std::filesystem::remove(hpgl);
  ASSERT_EQ(Desk("-RunFile=j.yaml -DontSaveOnExit=1"), 0) << ReadAll(folder_ + "/desk.out");
  EXPECT_EQ(ReadAll(hpgl), headless);
  // The letters from just after x 1 inch (1016 plotter units) to the end of "Hello" at size
  // 1 inch.
  int left = 1 << 30, right = -(1 << 30);
  std::istringstream in(headless);
  for (std::string command; std::getline(in, command, ';');) {
    int x = 0, y = 0;
    if (std::sscanf(command.c_str(), " P%*c%d,%d", &x, &y) == 2) {
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  EXPECT_GE(left, 1016) << headless;
  EXPECT_LT(left, 1016 + 508) << headless;
  EXPECT_GT(right - left, 3 * 1016) << headless;
}

}  // namespace
