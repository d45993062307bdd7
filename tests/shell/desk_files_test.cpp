// What the editor leaves in files when two editors record to one journal path, when a replay
// records to its own run file and ends whole, part-way or killed, and when its "-SaveDrawing="
// document cannot be written. Each runs `sartdesk` offscreen with a private home.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "program_run.h"
#include "qt_environment.h"

namespace {

const std::string kSartcheck = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
const std::string kSartdesk = std::string(SART_BINARY_DIR) + "/src/shell/sartdesk";

using sarttest::ReadAll;
using sarttest::Shell;
using sarttest::WriteAll;

// A run file of records that click once each: count records of the command, then the tail.
std::string ClickRecords(const std::string& command, int count, const std::string& tail = std::string()) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "- Command: " + command + "\n  Inputs: \n  - Type: Mouse\n    Position: 1\n    X: " + std::to_string(i) +
            "\n    Y: 1\n";
  return text + tail;
}

// Records written whole: each ends with its "StyleIndexes".
int WholeRecords(const std::string& text) {
  int n = 0;
  for (std::size_t at = text.find("\n  StyleIndexes: \n"); at != std::string::npos;
       at = text.find("\n  StyleIndexes: \n", at + 1))
    ++n;
  return n;
}

class DeskFiles : public ::testing::Test {
 protected:
  // A folder of its own with a private home. Its name is short: with a long home path fontconfig
  // leaks, which fails the editor under the leak checker.
  void Use(const std::string& name) {
    folder_ = ShellTestFolder() + "/files_" + name;
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ + "/home/Documents/Sartova/Personal Files/Config");
    WriteAll(folder_ + "/home/Documents/Sartova/Personal Files/Config/SV.cfg", "SARTOVA:\n  Units: 1\n");
  }
  std::string File(const std::string& name) const { return ReadAll(folder_ + "/" + name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(folder_ + "/" + name); }
  std::string Environment() const {
    return "HOME='" + folder_ + "/home' XDG_DOCUMENTS_DIR='" + folder_ + "/home/Documents' XDG_CONFIG_HOME='" +
           folder_ + "/home/.config' QT_QPA_PLATFORM=offscreen";
  }
  // sartdesk with the arguments in the folder, its output in NAME.out and NAME.err; its status.
  int Desk(const std::string& name, const std::string& args) {
    return Shell("cd '" + folder_ + "' && " + Environment() + " timeout 120 " + kSartdesk + " " + args + " > " + name +
                 ".out 2> " + name + ".err");
  }
  // sartdesk started in the background (it stays open); its process id goes into NAME.pid.
  void StartDesk(const std::string& name, const std::string& args) {
    ASSERT_EQ(Shell("cd '" + folder_ + "' && (" + Environment() + " timeout 300 sh -c 'echo $$ > " + name +
                    ".pid; exec " + kSartdesk + " " + args + "' > " + name + ".out 2> " + name + ".err &)"),
              0);
  }
  // Waits (at most a minute) until the test holds.
  template <class Test>
  bool WaitFor(Test test) {
    for (int wait = 0; wait < 1200; ++wait) {
      if (test()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void Kill(const std::string& name) {
    ASSERT_TRUE(WaitFor([&] { return File(name + ".pid").find_first_of("0123456789") != std::string::npos; }));
    EXPECT_EQ(Shell("kill -9 " + File(name + ".pid")), 0);
  }
  // The commands of a journal as PyYAML reads it, blank-separated ("unreadable" when it cannot).
  std::string Commands(const std::string& name) const {
    const sarttest::ProgramOutput r = sarttest::RunProgram(
        "/usr/bin/python3 -c 'import yaml,sys\nprint(\" \".join(r[\"Command\"] for r in yaml.safe_load(open(sys.argv[1]))"
        " or []))' '" +
        folder_ + "/" + name + "' 2>/dev/null");
    return r.code == 0 ? r.out.substr(0, r.out.size() - 1) : "unreadable";
  }
  static std::string Repeat(const std::string& word, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += (i ? " " : "") + word;
    return text;
  }

  std::string folder_;
};

// Two editors recording to one journal path (as one desktop shortcut gives them): the second
// records to a name of its own and says so; neither writes into the other's file (they once
// wrote at their own offsets into one file that nothing could read). The lock goes with a killed
// editor: the next one records to the path itself.
TEST_F(DeskFiles, TwoEditorsOnOneJournalPathKeepTheirOwnFiles) {
  Use("two");
  WriteAll(folder_ + "/a.yaml", ClickRecords("Dot", 3));
  WriteAll(folder_ + "/b.yaml",
           "- Command: Line\n  Inputs: \n  - Type: Mouse\n    Position: 1\n    X: 0\n    Y: 0\n"
           "  - Type: Mouse\n    Position: 2\n    X: 3\n    Y: 3\n- Command: Quit\n");
  WriteAll(folder_ + "/c.yaml", ClickRecords("Dot", 1, "- Command: Quit\n"));
  // The first stays open after its replay (no Quit).
  StartDesk("first", "-RunFile=a.yaml -TraceCommand=j.yaml -DontSaveOnExit=1");
  ASSERT_TRUE(WaitFor([&] { return WholeRecords(File("j.yaml")) == 3; })) << File("j.yaml") << File("first.err");
  EXPECT_EQ(Desk("second", "-RunFile=b.yaml -TraceCommand=j.yaml -DontSaveOnExit=1"), 0) << File("second.err");
  EXPECT_NE(File("second.err").find("The journal j.yaml is in use by another editor: this one records to j-2.yaml"),
            std::string::npos)
      << File("second.err");
  Kill("first");
  EXPECT_EQ(Commands("j.yaml"), "Dot Dot Dot") << File("j.yaml");
  EXPECT_EQ(Commands("j-2.yaml"), "Line Quit");
  EXPECT_EQ(File("first.err").find("in use"), std::string::npos) << File("first.err");

  EXPECT_EQ(Desk("third", "-RunFile=c.yaml -TraceCommand=j.yaml -DontSaveOnExit=1"), 0) << File("third.err");
  EXPECT_EQ(File("third.err").find("in use"), std::string::npos) << File("third.err");
  EXPECT_EQ(Commands("j.yaml"), "Dot Quit");
  EXPECT_EQ(Commands("j-2.yaml"), "Line Quit");
  EXPECT_FALSE(Exists("j-3.yaml"));
}

// A replay recording to its own run file: the run file stays as it was until the new journal is
// whole, which then takes its place. One that stops part-way or is killed leaves the run file
// whole and the new journal so far beside it (the run file was once made anew with the first
// record: a killed replay left the records replayed so far, a kill before the first one an
// empty file).
TEST_F(DeskFiles, AReplayKeepsItsOwnRunFileWholeUntilTheNewJournalIs) {
  Use("own");
  constexpr int kLong = 150;
  struct Case {
    const char* name;
    std::string run;
    int code;  // -1: killed after two records
  } cases[] = {
      {"whole", ClickRecords("Dot", 3, "- Command: Quit\n"), 0},
      {"stopped", ClickRecords("Dot", 2, "- Command: Frobnicate\n- Command: Quit\n"), 1},
      {"killed", ClickRecords("Dot", kLong), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string run = std::string(c.name) + ".yaml", beside = std::string(c.name) + "-2.yaml";
    WriteAll(folder_ + "/" + run, c.run);
    const std::string args = "-RunFile=" + run + " -TraceCommand=" + run + " -DontSaveOnExit=1";
    if (c.code >= 0) {
      EXPECT_EQ(Desk(c.name, args), c.code) << File(std::string(c.name) + ".err");
    } else {
      StartDesk(c.name, args);
      // Two records beside it, or (as it once did) a run file already made anew.
      ASSERT_TRUE(WaitFor([&] { return WholeRecords(File(beside)) >= 2 || File(run) != c.run; }));
      Kill(c.name);
    }
    if (c.code == 0) {
      EXPECT_EQ(Commands(run), "Dot Dot Dot Quit");
      EXPECT_NE(File(run).find("  Drawings: \n"), std::string::npos) << "the new journal";
      EXPECT_FALSE(Exists(beside));
      continue;
    }
    EXPECT_TRUE(File(run) == c.run) << "the run file was changed";
    const std::string journal = Commands(beside);
    if (c.code == 1) {
      EXPECT_EQ(journal, "Dot Dot");
      EXPECT_NE(File("stopped.err").find("the run file is kept and the journal is recorded to stopped-2.yaml"),
                std::string::npos)
          << File("stopped.err");
    } else {
      const int records = WholeRecords(File(beside));
      EXPECT_GE(records, 2);
      EXPECT_LT(records, kLong) << "killed before its end";
      EXPECT_EQ(journal, Repeat("Dot", records));
    }
  }
}

// A "-SaveDrawing=" document that cannot be written (its folder is a file) fails the run with the
// reason on standard error, in the editor and in sartcheck (both once ended with 0 and, in a
// replay, said nothing).
TEST_F(DeskFiles, ADrawingThatCannotBeSavedFailsTheRun) {
  Use("unsaved");
  WriteAll(folder_ + "/plain", "a file, no folder\n");
  WriteAll(folder_ + "/run.yaml", ClickRecords("Dot", 1, "- Command: Quit\n"));
  EXPECT_EQ(Desk("desk", "-RunFile=run.yaml -SaveDrawing=plain/out.yaml -DontSaveOnExit=1"), 1) << File("desk.err");
  EXPECT_NE(File("desk.err").find("Could not save plain/out.yaml\n"), std::string::npos) << File("desk.err");
  EXPECT_EQ(File("plain"), "a file, no folder\n");
  // Written where it can be, the same run succeeds.
  EXPECT_EQ(Desk("fine", "-RunFile=run.yaml -SaveDrawing=out.yaml -DontSaveOnExit=1"), 0) << File("fine.err");
  EXPECT_NE(File("out.yaml").find("Objects: \n- "), std::string::npos);

  WriteAll(folder_ + "/script.txt", "cmd Dot\nclick 1 1\n");
  EXPECT_EQ(Shell("cd '" + folder_ + "' && timeout 60 " + kSartcheck +
                  " drive script.txt -- -SaveDrawing=plain/out.yaml > check.out 2> check.err"),
            1);
  EXPECT_NE(File("check.out").find("error: Could not save plain/out.yaml"), std::string::npos) << File("check.out");
  EXPECT_NE(File("check.err").find("drive: Could not save plain/out.yaml"), std::string::npos) << File("check.err");
}

}  // namespace
