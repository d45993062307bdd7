// sartcheck drive: commands interrupted by others that undo, cancel or replace the drawing they
// draw into, and a script that ends while a macro runs. The editor survives each one (the
// sanitizers of the test build watch it) and ends in the state a user expects.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "files/journaled.h"

namespace {

// One closed piece of five points with notches, a grain-line arrow and a text.
const char* const kDrawing =
    "main() {\n  object piece;\n  point p;\n  piece = newobject(\"poly\");\n  p = addpoint(3, 3, \"line\");\n"
    "  p = addpoint(13, 3, \"line\");\n  notch_type(p, \"NOTCH\", 0);\n  p = addpoint(15, 10, \"line\");\n"
    "  p = addpoint(13, 17, \"line\");\n  p = addpoint(3, 17, \"line\");\n  notch_type(p, \"TAB\", 0);\n"
    "  piece = newobject(\"poly\");\n  p = addpoint(8, 6, \"open\");\n  addarrow(p, piece, 0, 8);\n"
    "  piece = newobject(\"text\", \"Front\", 0, 1);\n  p = addpoint(5, 12, \"open\");\n}\n";

class InterruptedCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
    if (!std::filesystem::exists(exe_)) GTEST_SKIP() << "no sartcheck";
    WriteAll(folder.File("d.mac"), kDrawing);
    WriteAll(folder.File("old.PAT"), kDrawing);
    std::filesystem::copy_file(std::string(SART_SOURCE_DIR) + "/resources/converter/sample.dxf",
                               folder.File("sample.dxf"));
  }
  std::string Drive(const std::string& script, int& code) {
    WriteAll(folder.File("script.txt"), script);
    const std::string command =
        "cd " + folder.File("") + " && timeout 60 " + exe_ + " drive script.txt > out.txt 2>&1";
    const int status = std::system(command.c_str());
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ReadAll(folder.File("out.txt"));
  }

  std::string exe_;
  TempFolder folder;
};

TEST_F(InterruptedCommands, EachSequenceEndsCleanly) {
  struct Case {
    const char* script;
    std::vector<std::string> expected;  // dump lines after the sequence
  };
  const Case cases[] = {
      // Undo inside Zoom's window (and PrintRegion's) is refused: the window is finished; then
      // two Undos take back it and the drawing, and two Redos bring them back.
      {"macro d.mac\ncmd Zoom\nclick 8 1\ncmd Undo\nclick 13 18\ndump\ncmd Undo\ncmd Undo\ndump\n"
       "cmd Redo\ncmd Redo\ndump\n",
       {"@ stack", "@ objects 3", "@ stack", "@ objects 0", "@ stack", "@ objects 3"}},
      {"macro d.mac\ncmd PrintRegion\nclick 8 1\ncmd Undo\nclick 13 18\ndump\ncmd Undo\ncmd Undo\ndump\n"
       "cmd Redo\ncmd Redo\ndump\n",
       {"@ stack", "@ objects 3", "@ stack", "@ objects 0", "@ stack", "@ objects 3"}},
      // A dialog command started inside a drawing command that has a point: refused, and Poly
      // goes on with its piece; Font leaves Rect going to its second corner.
      {"cmd Poly\nclick 6 15\ncmd MarkerSettings\ndump\nmove 3 13\nclick 3 13\ndump\n",
       {"@ stack Poly", "@ objects 1", "@ stack Poly", "@ objects 1"}},
      {"cmd Rect\nclick 13.75 19.66\ncmd Font\nclick 3.62 7.07\ndump\n", {"@ stack", "@ objects 1"}},
      // A DXF file opened while Circle waits for its centre (Circle ends first), or for its second
      // point (the Open is refused); loaded while Circle waits for its second point.
      {"macro d.mac\ncmd Circle\nmove 5 5\nanswer no\nanswer file sample.dxf\nanswer dxf inches noask\n"
       "cmd Open\nmove 7 7\ndump\n",
       {"@ stack", "@ objects 5"}},
      {"macro d.mac\ncmd Circle\nclick 5 5\ncmd Open\nclick 7 7\ndump\n", {"@ stack", "@ objects 4"}},
      {"macro d.mac\ncmd Circle\nclick 5 5\nload sample.dxf\nmove 7 7\ndump\n", {"@ stack", "@ objects 5"}},
      // Erase inside Poly, whose piece would go with Poly: refused; Poly's piece is finished
      // beside the drawing's three objects.
      {"macro d.mac\nset QuickMenu 0\ncmd Poly\nclick 11.69 1.92\nclick 16 1\ncmd Erase\nclick 9.64 0.45\n"
       "answer poly Done\nrclick 0.03 2.9\nmove 13 17\ndump\n",
       {"@ stack", "@ objects 4"}},
      // QuickCut inside Compass, which would cut Compass's construction line: refused; Compass
      // goes on to its arc.
      {"set QuickMenu 0\ncmd Compass\nclick 7.41 0.89\nmove 9 3\ncmd QuickCut\nclick 9 3\nclick 7.41 3\n"
       "move 8 2\ndump\n",
       {"@ stack", "@ objects 1"}},
      // A macro started by a command line of the script, which then ends.
      {"load old.PAT\nanswer file old.PAT\ncmd DebugMacro\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    int code = -1;
    const std::string out = Drive(c.script, code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
    EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
    std::vector<std::string> dumped;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("@ stack", 0) == 0 || line.rfind("@ objects", 0) == 0) dumped.push_back(line);
    EXPECT_EQ(dumped, c.expected) << out;
  }
}

}  // namespace
