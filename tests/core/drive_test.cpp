// sartcheck drive as a program: dump format, script errors and the probe commands.
#include <gtest/gtest.h>

#include "program_run.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Runs the built sartcheck program on short scripts and compares its exit code, standard output
// and error text with what is expected. Drive writes the script to a temporary file, starts the
// program through a command line and hands back a Result; Lines cuts the output up for tests that
// look at single lines. Each call is a new process, so no session state passes from one run to the
// next. Expected output is built on the banner and first prompt, which come before anything a
// script prints.
struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs sartcheck drive on a script (and extra arguments).
Result Drive(const std::string& script, const std::string& args = std::string()) {
  // Tests run in parallel processes: names of their own.
  static int runs = 0;
  // The test name keeps parallel processes apart, and the counter keeps runs of one process apart.
  // current_test_info() is null outside a running test, so Drive may only be called from a test
  // body.
  const std::string stem = ::testing::TempDir() + "/drive_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                           std::to_string(++runs);
  const std::string scriptPath = stem + ".txt", errPath = stem + ".err";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // script before the program opens it.
  std::ofstream(scriptPath) << script;
  // Error text goes to a file of its own, so out holds standard output alone.
  const std::string cmd = std::string(SART_BINARY_DIR) + "/tools/sartcheck drive " + scriptPath + " " + args +
                          " 2>" + errPath;
  Result r;
  const sarttest::ProgramOutput run = sarttest::RunProgram(cmd);
  r.code = run.code;
  r.out = run.out;
  std::ifstream in(errPath);
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return r;
}

// The start banner and the first prompt of every run.
const std::string kYear = std::string(__DATE__).substr(std::string(__DATE__).size() - 4);
// The year is cut from this file's compile date, so it has to agree with the year the program
// prints.
const std::string kBanner = "Sartova 7.5 (" + kYear + ")\n";
const std::string kStart = kBanner + "Command :\n";

// Blank lines are kept, but a final newline adds no empty entry: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

TEST(Drive, DumpPrintsEveryKeyOnceInOrder) {
  const Result r = Drive("dump\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> keys = {"started", "file",     "units",    "metric",      "snap",
                                         "arrows",  "marker",   "quickmenu", "pointer",    "snapped",
                                         "lastpoint", "commandline", "lastcommand", "stack", "state",
                                         "queue",   "objects",  "changed",  "undo",        "commands",
                                         "screen",  "view",     "redraws",  "title",       "cursor",
                                         "yardage", "commandedit", "iconlist"};
  // rfind with position 0 can match only at the start, so this is a prefix test.
  ASSERT_EQ(r.out.rfind(kStart, 0), 0u) << r.out;
  const std::vector<std::string> lines = Lines(r.out.substr(kStart.size()));
  ASSERT_EQ(lines.size(), 2 * keys.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& key = keys[i % keys.size()];
    // The space after the key matters: without it "@ snapped 0 0" would pass for the key snap.
    EXPECT_TRUE(lines[i] == "@ " + key || lines[i].rfind("@ " + key + " ", 0) == 0) << lines[i];
  }
  for (const char* fresh : {"@ started 1", "@ state 0", "@ queue 0", "@ units 1", "@ metric 0", "@ snap 1",
                            "@ file NONAME.PAT", "@ screen 800 600", "@ view 0 0 14.3", "@ undo 0 1"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), fresh), lines.end()) << fresh;
  // 22 is the index of redraws in keys, so a key added before it moves this number. With 28 keys
  // the second dump has it at 50.
  EXPECT_EQ(lines[22], lines[22 + keys.size()]);  // redraws unchanged by a dump
}

TEST(Drive, HiddenCommandPointerAndUnits) {
  const Result r = Drive("move 0.75 -3\nset Units 4\ncmd PUNDO\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "Can not run command now: nothing to undo");  // hidden while there is nothing to undo
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  EXPECT_TRUE(has("@ pointer 0.75 -3"));
  EXPECT_TRUE(has("@ snapped 0.75 -3"));
  EXPECT_TRUE(has("@ units 4"));
  EXPECT_TRUE(has("@ metric 1"));
  // Whole lines are compared, so this matches only a stack with nothing listed after it.
  EXPECT_TRUE(has("@ stack"));
}

TEST(Drive, SettingsFileAndComments) {
  const std::string path = ::testing::TempDir() + "/drive_settings_test.cfg";
  std::ofstream(path) << "SARTOVA:\n  Units: 3\n  QuickMenu: 0\n";
  const Result r = Drive("# a comment\n\ndump\n", "--settings " + path);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("@ units 3\n@ metric 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("@ quickmenu 0\n"), std::string::npos);
  std::ifstream again(path);
  std::string text((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "SARTOVA:\n  Units: 3\n  QuickMenu: 0\n");  // never written
}

TEST(Drive, LinesThatCannotBeCarriedOut) {
  const char* bad[] = {"jump 1 2\n", "move 1\n", "click a b\n", "key Shift\n", "set Colour 3\n",
                       "set Units many\n", "answer maybe\n", "cmd\n"};
  for (const char* script : bad) {
    // The valid dump in front puts the bad line second, which checks the line count in the message
    // as well.
    const Result r = Drive(std::string("dump\n") + script);
    EXPECT_EQ(r.code, 1) << script;
    EXPECT_NE(r.err.find("line 2: "), std::string::npos) << script << r.err;
  }
  EXPECT_EQ(Drive("dump\n", "--settings /nonexistent/x.cfg").code, 1);
}

TEST(Drive, ProbeCommandsThroughTheDriver) {
  struct Case {
    const char* script;
    const char* out;
  };
  // In the first case one cmd serves two clicks: the first ends PMOVE, the second starts it again
  // and is its input. QuickMenu is off where Esc must cancel at once instead of opening a menu.
  const Case cases[] = {
      {"set QuickMenu 0\ncmd PMOVE\nclick 4 1\nclick 7 7\n",
       "PMOVE\nEnter a point, <ESC> to cancel :\n> PMOVE InputOne 4 1\nDone\nCommand :\n"
       "PMOVE\nEnter a point, <ESC> to cancel :\n> PMOVE InputOne 7 7\nDone\nCommand :\n"},
      {"set QuickMenu 0\ncmd PMOVE\ntype 5\nkey Enter\nkey Esc\n",
       "PMOVE\nEnter a point, <ESC> to cancel : 5\nSorry, didn't understand that.\n"
       "Enter a point, <ESC> to cancel :\n> PMOVE Error\n*Cancel*\nCommand :\n"},
      {"cmd PNEST\n", "PNEST\n> PNEST Start\n> PDONE Start\n> PDONE Done\n> PNEST Done\nDone\nCommand :\n"},
      {"type xyz\nkey Enter\n", "xyz\nUnknown Function\nCommand :\n"},
      {"cmd PNUM\ntype 2.5\nkey Enter\n", "PNUM\nEnter a point, <ESC> to cancel : 2.5\n"
       "> PNUM SingleInputOne 2.5\nDone\nCommand :\n"},
      {"cmd PNUM\ntype 1,2\nkey Enter\n", "PNUM\nEnter a point, <ESC> to cancel : 1,2\n"
       "> PNUM TypedInputOne 1 2\nDone\nCommand :\n"},
      {"set QuickMenu 0\ncmd PSEL\nkey Esc\n", "PSEL\nSelect object (selection done is RightMouse) :\n> PSEL Error\n*Cancel*\nCommand :\n"},
  };
  for (const Case& c : cases) {
    const Result r = Drive(c.script);
    EXPECT_EQ(r.code, 0) << c.script << r.err;
    // Typing goes on the start-up prompt line.
    const std::string out = c.script[0] == 't' ? kBanner + "Command : " + c.out : kStart + c.out;
    // Only scripts beginning with "type" write on the first prompt's line; PNUM types later, at
    // its own prompt.
    EXPECT_EQ(r.out, out) << c.script;
  }
}

TEST(Drive, TypingFiveThousandCharactersIsHarmless) {
  const Result r = Drive("type " + std::string(5000, 'q') + "\nkey Enter\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 4u);
  // Of the 5000 characters 999 are kept, and Enter then looks them up as a command name.
  EXPECT_EQ(lines[1], "Command : " + std::string(999, 'q'));
  EXPECT_EQ(lines[2], "Unknown Function");
  EXPECT_EQ(lines[3], "Command :");
  // Nothing follows the key, so Enter has emptied the command line.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "@ commandline"), lines.end());
}

}  // namespace
