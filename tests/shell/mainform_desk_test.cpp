// The editor program end to end, offscreen with a private home: a pattern file on the command
// line run in test mode, and a journal whose macro queues a selection for Erase, against the
// headless driver's document.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_run.h"
#include "qt_environment.h"

namespace {

// Runs the built programs as child processes and judges them by the files they leave. Each test
// has a folder of its own with a private home and settings file; it writes its pattern, macro or
// journal there, and Desk starts the editor in that folder, so file names on the command line are
// relative to it. The drawing the editor saves is then read back as text, or by Points through
// Python's YAML parser. The journal test also replays the same journal with sartcheck and requires
// both documents to be identical.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The temporary stream is destroyed at the end of the statement, so the file is flushed and closed
// before a program reads it.
void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

const std::string kSartcheck = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
const std::string kSartdesk = std::string(SART_BINARY_DIR) + "/src/shell/sartdesk";

class DeskRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so that the tests do not overwrite each other's files.
    folder_ = ShellTestFolder() + "/deskrun_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder_ + "/home/Documents/Sartova/Personal Files/Config");
    WriteAll(folder_ + "/home/Documents/Sartova/Personal Files/Config/SV.cfg", "SARTOVA:\n  Units: 1\n");
  }
  // sartdesk with the arguments in the test's folder; its exit status.
  int Desk(const std::string& args) {
    const std::string env = "HOME='" + folder_ + "/home' XDG_DOCUMENTS_DIR='" + folder_ +
                            "/home/Documents' XDG_CONFIG_HOME='" + folder_ + "/home/.config' QT_QPA_PLATFORM=offscreen";
    // A hung editor is ended after 60 seconds and timeout then exits with 124, so the callers'
    // check for 0 fails instead of blocking. Both output streams go to desk.out, which the callers
    // print on failure.
    return sarttest::RunProgram("cd '" + folder_ + "' && " + env + " timeout 60 " + kSartdesk + " " + args +
                                " > desk.out 2>&1")
        .code;
  }
  std::string folder_;
};

// The points of each object of a drawing document, "x,y;x,y|..." (an independent reader).
std::string Points(const std::string& document) {
  // The path is passed as an argument, not pasted into the Python text. A null Objects entry
  // counts as an empty list, and %g prints 4.0 as "4", which keeps the expected strings short.
  const std::string script =
      "/usr/bin/python3 -c 'import yaml,sys\n"
      "d = yaml.safe_load(open(sys.argv[1]))\n"
      "print(\"|\".join(\";\".join(\"%g,%g\" % (p[\"X\"], p[\"Y\"]) for p in o[\"Points\"]) for o in d[\"Objects\"] or []))' '" +
      document + "'";
  std::string out = sarttest::RunProgram(script).out;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST_F(DeskRun, PatternFileInTestModeDrawsItsLinesAndQuits) {
  WriteAll(folder_ + "/g.pat",
           "main() {\n  object o;\n  point p;\n"
           "  o = newobject(\"poly\");\n  p = addpoint(0, 0, \"line\");\n  p = addpoint(4, 0, \"open\");\n"
           "  o = newobject(\"poly\");\n  p = addpoint(0, 1, \"line\");\n  p = addpoint(4, 2, \"open\");\n"
           "  o = newobject(\"poly\");\n  p = addpoint(0, 3, \"line\");\n  p = addpoint(1, 5, \"open\");\n"
           "  run_command(\"Quit\");\n}\n");
  ASSERT_EQ(Desk("-DontSaveOnExit=1 -SaveDrawing=out.yaml -Test g.pat"), 0) << ReadAll(folder_ + "/desk.out");
  // The separators make this check grouping and order too: three objects of two points each, in
  // the order drawn.
  EXPECT_EQ(Points(folder_ + "/out.yaml"), "0,0;4,0|0,1;4,2|0,3;1,5");
  // Open lines: each ends on an open point.
  const std::string document = ReadAll(folder_ + "/out.yaml");
  std::size_t open = 0;
  for (std::size_t at = document.find("PointType: Open"); at != std::string::npos;
       at = document.find("PointType: Open", at + 1))
    ++open;
  EXPECT_EQ(open, 3u);
}

TEST_F(DeskRun, JournalMacroQueuesASelectionForErase) {
  // Two three-point pieces are drawn but only a is selected and pushed, so Erase must remove a and
  // leave b.
  WriteAll(folder_ + "/two.mac",
           "main() {\n  object a;\n  object b;\n  point p;\n  selection s;\n"
           "  a = newobject(\"poly\");\n  p = addpoint(0, 0, \"line\");\n  p = addpoint(3, 0, \"line\");\n"
           "  p = addpoint(3, 2, \"line\");\n"
           "  b = newobject(\"poly\");\n  p = addpoint(5, 5, \"line\");\n  p = addpoint(8, 5, \"line\");\n"
           "  p = addpoint(8, 9, \"line\");\n"
           "  s = newselection(\"object\");\n  select(s, a);\n  sel_push(s);\n  run_command(\"Erase\");\n}\n");
  WriteAll(folder_ + "/j.yaml",
           "- Command: Macro\n  Inputs: \n  - Type: Macro File\n    FileName: two.mac\n- Command: Quit\n");
  // The headless driver replays the same journal and writes its document to B.yaml for the
  // comparison.
  WriteAll(folder_ + "/replay.txt", "replay j.yaml\nyaml B.yaml\n");
  const sarttest::ProgramOutput drive =
      sarttest::RunProgram("cd '" + folder_ + "' && timeout 60 " + kSartcheck + " drive replay.txt 2>&1");
  ASSERT_EQ(drive.code, 0) << drive.out;
  ASSERT_EQ(Desk("-RunFile=j.yaml -SaveDrawing=A.yaml -DontSaveOnExit=1"), 0) << ReadAll(folder_ + "/desk.out");
  const std::string a = ReadAll(folder_ + "/A.yaml");
  // ReadAll returns an empty string for a file that does not exist, so without this check two
  // missing documents would compare equal.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, ReadAll(folder_ + "/B.yaml"));
  // Equal documents could both be wrong, so the surviving piece b is checked by its points.
  EXPECT_EQ(Points(folder_ + "/A.yaml"), "5,5;8,5;8,9");
}

}  // namespace
