// sartcheck macro: macros run headless on the macro thread with the real table.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/curves.h"
#include "macro/genericvar.h"

namespace {

namespace fs = std::filesystem;

// Runs the sartcheck program as a child process and checks what it prints, its exit code and the
// document it saves. SetUp makes a working directory, Run puts the macro text there as in.mac,
// starts the tool through the shell and hands back the captured output, and TearDown removes the
// directory. The settings, answer and script files that single tests need go into the same
// directory through Write. The exit codes expected are 0 for a run without error, 1 when an error
// box is printed and 2 for options the tool refuses.
class SartcheckMacro : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
    // GTEST_SKIP returns from SetUp at once, so dir_ stays empty and the test body is not run.
    if (!fs::exists(exe_)) GTEST_SKIP() << "no sartcheck";
    // The process id keeps test processes running at the same time out of each other's files; the
    // remove_all below clears what an earlier process with the same id left behind.
    dir_ = fs::temp_directory_path() / ("builtins_sartcheck_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // dir_ is empty after a skip, and there is then nothing to remove.
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // A file that cannot be opened reads as an empty string, so a missing output shows up as a
  // failed comparison and not as an exception.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << text;
  }

  // Runs the verb on the macro text with the extra options; returns its standard output.
  std::string Run(const std::string& text, const std::string& options, int& code) {
    Write("in.mac", text);
    // Only standard output goes to out.txt; what the tool writes to standard error is not part of
    // the text compared.
    const std::string command =
        exe_ + " macro " + (dir_ / "in.mac").string() + " " + options + " > " + (dir_ / "out.txt").string();
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code itself. A child ended by a signal gives
    // -1, which no test here expects.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return Read(dir_ / "out.txt");
  }

  std::string exe_;
  fs::path dir_;
};

TEST_F(SartcheckMacro, PrintsThePaneAndTheErrorBox) {
  struct Case {
    const char* text;
    const char* output;
    int code;
  };
  // Error positions count from 1: in "main() { x = ; }" the semicolon is the 14th character, hence
  // column 14. The empty macro text is a valid run with no output.
  const Case cases[] = {
      {"main() { object o; point p; double n; string s; o = newobject(\"Poly\", \"GREEN\", \"HATCH\", "
       "\"CENTER_LINE\", 7.2, 4); p = addpoint(1, 2, \"line\"); addpoint(4, 2, \"OPEN\"); n = getlayer(o); debug(n); "
       "s = get_obj_line(o); debug(s); p = last_point(o); s = get_point_type(p); debug(s); set_height(o, -1.5); "
       "n = get_height(o); debug(n); n = is_clockwise(o); debug(n); }",
       "n = 7\ns = CENTER_LINE\ns = OPEN\nn = -1.5\nn = 1\n", 0},
      {"main() { point p; set_x(p, 1); }", "error: Error on code: set_x(p,1)\nFunction expecting type\n", 1},
      {"main() { object o; o = newobject(\"text\"); }", "error: Error on code: newobject(\"text\")\nWrong number of parameters\n", 1},
      // The last line comes before the box; a parse error is a box too.
      {"main() { debug(\"a\"); debug(\"b\"); nosuch(); }", "a = a\nb = b\nerror: Error on code: nosuch()\nFunction nosuch not found\n", 1},
      {"main() { x = ; }", "error: syntax error\nLine: 1\nColumn: 14\n", 1},
      {"main() { object o; point p; selection s; double n; o = newobject(\"poly\"); p = addpoint(2, 2, \"line\"); "
       "addpoint(6, 2, \"line\"); addarrow(p, o, 1, 0); arrow_break(p, 5, 2, -1); n = arrow_y(p, 4); debug(n); "
       "n = arrow_y(p, 9); debug(n); plaid_point(o, 7, 8); n = get_plaid_point(o); debug(n); n = getresulty(); "
       "debug(n); s = newselection(\"Point\"); select(s, o, p); n = loop_sel(s); debug(n); }",
       "n = 0\nn = -1\nn = 1\nn = 8\nn = 1\n", 0},
      {"main() { selection s; double n; s = newselection(\"object\"); deselect(s); n = loop_sel(s); }",
       "error: Error on code: loop_sel(s)\nFunction expecting type\n", 1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    int code = -1;
    EXPECT_EQ(Run(c.text, "", code), c.output) << c.text;
    EXPECT_EQ(code, c.code) << c.text;
  }
}

TEST_F(SartcheckMacro, SavesTheDrawingDocument) {
  int code = -1;
  Run("main() { object o; o = newobject(\"Poly\", \"GREEN\", \"HATCH\", \"CENTER_LINE\", 7.2, 4); "
      "addpoint(1, 2, \"line\"); addpoint(4, 2, \"OPEN\"); }",
      "--save " + (dir_ / "out.yaml").string(), code);
  ASSERT_EQ(code, 0);
  ASSERT_TRUE(fs::exists(dir_ / "out.yaml"));
  // Read back by an independent reader: one object of two points, 24 layers.
  Write("check.py",
        "import sys, yaml\n"
        "d = yaml.safe_load(open(sys.argv[1]))\n"
        "o = d['Objects']\n"
        "print(len(o), len(o[0]['Points']), o[0]['Layer'], o[0]['Points'][1]['X'], len(d['Layers']))\n");
  // Standard error is joined into check.txt so that a Python traceback appears in the failure
  // message below.
  const std::string command = "python3 " + (dir_ / "check.py").string() + " " + (dir_ / "out.yaml").string() +
                              " > " + (dir_ / "check.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << Read(dir_ / "check.txt");
  // One object, two points, layer 7 (the macro passed 7.2), x of 4 for the second point, 24
  // layers.
  EXPECT_EQ(Read(dir_ / "check.txt"), "1 2 7 4 24\n");
}

TEST_F(SartcheckMacro, CurvesFollowTheXarcPiecesSetting) {
  // The crossing of a line with a curve's chords moves with the number of chords.
  const std::string text =
      "main() { double n; n = arc_line_intersect(1, 0, 1, 1, 0, 1, 0, 0, 2, 1, 1); n = getresultx(); debug(n); }";
  // Computes the same crossing in this process, with the points in the order of the macro's
  // arguments. The step count is shared by the whole process, so it is set back to 12 before
  // returning; the child process has its own.
  auto expected = [](int steps) {
    SetCurveSteps(steps);
    PointXY a, b;
    LineCurveIntersectXY({1, 0}, {1, 1}, {0, 1}, {0, 0}, {2, 1}, a, b, true);
    SetCurveSteps(12);
    return "n = " + MacroNumberText(a.x).str() + "\n";
  };
  // If both step counts gave the same text, the comparisons below could not tell which setting was
  // in force.
  ASSERT_NE(expected(36), expected(12));
  int code = -1;
  // With no settings file the tool is expected to cut curves into 36 pieces.
  EXPECT_EQ(Run(text, "", code), expected(36));
  Write("settings.yaml", "SARTOVA:\n  XarcPieces: 12\n");
  EXPECT_EQ(Run(text, "--settings " + (dir_ / "settings.yaml").string(), code), expected(12));
  EXPECT_EQ(code, 0);
  Run(text, "--settings " + (dir_ / "missing.yaml").string(), code);
  EXPECT_EQ(code, 2);
}

// Two ways to get exit code 2: --answers with no path after it, and an answers file holding a line
// the tool does not know.
TEST_F(SartcheckMacro, RefusesBadOptions) {
  int code = -1;
  Run("main() { }", "--answers", code);
  EXPECT_EQ(code, 2);
  Write("answers.txt", "bogus answer\n");
  Run("main() { }", "--answers " + (dir_ / "answers.txt").string(), code);
  EXPECT_EQ(code, 2);
}

}  // namespace
