// What the editor leaves in files when two editors record to one journal path, when a replay
// records to its own run file and ends whole, part-way or killed, named through a link or in a
// folder it cannot write, when another editor starts recording to the file a replay reads, and
// when its "-SaveDrawing=" document cannot be written or is a named pipe (one that no program
// reads too); run files as YAML tools write them; editor saves into a pipe that no program reads,
// beside a backup name that is no file, into another user's file in a shared sticky folder, and
// saves that fail during a replay.
// Each runs `sartdesk` (or `sartcheck drive`) with a private home.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "fifo_reader.h"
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
  // As another user when a command that runs it as one comes first.
  int Desk(const std::string& name, const std::string& args, const std::string& as = std::string()) {
    return Shell("cd '" + folder_ + "' && " + Environment() + " timeout 120 " + as + kSartdesk + " " + args + " > " +
                 name + ".out 2> " + name + ".err");
  }
  // sartdesk started in the background (it stays open); its process id goes into NAME.pid.
  void StartDesk(const std::string& name, const std::string& args) {
    ASSERT_EQ(Shell("cd '" + folder_ + "' && (" + Environment() + " timeout 300 sh -c 'echo $$ > " + name +
                    ".pid; exec " + kSartdesk + " " + args + "' > " + name + ".out 2> " + name + ".err &)"),
              0);
  }
  // Waits (at most a minute, or the seconds given) until the test holds.
  template <class Test>
  bool WaitFor(Test test, int seconds = 60) {
    for (int wait = 0; wait < seconds * 20; ++wait) {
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
  // The objects of a drawing document as PyYAML reads it (-1 when it cannot).
  int Objects(const std::string& name) const {
    const sarttest::ProgramOutput r = sarttest::RunProgram(
        "/usr/bin/python3 -c 'import yaml,sys\nprint(len(yaml.safe_load(open(sys.argv[1]))[\"Objects\"] or []))' '" +
        folder_ + "/" + name + "' 2>/dev/null");
    return r.code == 0 ? std::stoi(r.out) : -1;
  }
  // The names in the folder, sorted.
  std::vector<std::string> Names(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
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

// A named pipe as the "-SaveDrawing=" document and as the file of a Save As gets what a plain
// file gets and stays a pipe, with no backup beside it (both once renamed a plain file over it,
// and a reader on the pipe got nothing).
TEST_F(DeskFiles, SavesIntoANamedPipeWriteIntoIt) {
  Use("pipe");
  WriteAll(folder_ + "/run.yaml", ClickRecords("Dot", 2, "- Command: Quit\n"));
  ASSERT_EQ(Desk("plain", "-RunFile=run.yaml -SaveDrawing=plain.yaml -DontSaveOnExit=1"), 0) << File("plain.err");
  ASSERT_NE(File("plain.yaml").find("Objects: \n- "), std::string::npos);
  {
    sarttest::FifoReader reader(folder_ + "/pipe.yaml");
    ASSERT_TRUE(reader.Made());
    EXPECT_EQ(Desk("desk", "-RunFile=run.yaml -SaveDrawing=pipe.yaml -DontSaveOnExit=1"), 0) << File("desk.err");
    EXPECT_EQ(reader.Text(), File("plain.yaml"));
    EXPECT_TRUE(std::filesystem::is_fifo(folder_ + "/pipe.yaml"));
  }

  // A Save As recorded into a plain file, replayed by the editor into a pipe of that name.
  WriteAll(folder_ + "/record.txt",
           "set QuickMenu 0\njournal j.yaml\ncmd Rect\nclick 0 0\nclick 2 3\nanswer file saved.PAT\ncmd SaveAs\n"
           "cmd Quit\n");
  ASSERT_EQ(Shell("cd '" + folder_ + "' && timeout 60 " + kSartcheck + " drive record.txt > record.out 2>&1"), 0)
      << File("record.out");
  const std::string saved = File("saved.PAT");
  ASSERT_NE(saved, "");
  std::filesystem::remove(folder_ + "/saved.PAT");
  sarttest::FifoReader reader(folder_ + "/saved.PAT");
  ASSERT_TRUE(reader.Made());
  EXPECT_EQ(Desk("save", "-RunFile=j.yaml -DontSaveOnExit=1"), 0) << File("save.err");
  EXPECT_EQ(reader.Text(), saved);
  EXPECT_TRUE(std::filesystem::is_fifo(folder_ + "/saved.PAT"));
  EXPECT_FALSE(Exists("saved.bak"));
}

// A replay recording to its own run file named through a link to a private journal: the new
// journal replaces the file the link points at, which stays private, and the link stays (the link
// was once replaced by a file anyone could read, and the journal it pointed at kept the old
// records).
TEST_F(DeskFiles, AReplayThroughALinkReplacesTheFileItPointsAtKeepingItsMode) {
  Use("link");
  std::filesystem::create_directories(folder_ + "/store");
  const std::string run = ClickRecords("Dot", 3, "- Command: Quit\n");
  WriteAll(folder_ + "/store/journal.yaml", run);
  ASSERT_EQ(::chmod((folder_ + "/store/journal.yaml").c_str(), 0600), 0);
  std::filesystem::create_symlink("store/journal.yaml", folder_ + "/run.yaml");
  EXPECT_EQ(Desk("desk", "-RunFile=run.yaml -TraceCommand=run.yaml -DontSaveOnExit=1"), 0) << File("desk.err");
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ + "/run.yaml"));
  EXPECT_EQ(Commands("store/journal.yaml"), "Dot Dot Dot Quit") << File("store/journal.yaml");
  EXPECT_NE(File("store/journal.yaml").find("  Drawings: \n"), std::string::npos) << "the new journal";
  struct stat st {};
  ASSERT_EQ(::stat((folder_ + "/store/journal.yaml").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_FALSE(Exists("store/journal-2.yaml"));
  EXPECT_FALSE(Exists("run-2.yaml"));
}

// A replay recording to its own run file in a folder the user cannot write (no file can be made
// beside the run file) replays whole without a journal and says so, as an editor whose journal
// path is in use does; it once stopped at the first record. Run as root, the editor runs as
// nobody, for whom the folder is not writable.
TEST_F(DeskFiles, AReplayInAFolderItCannotWriteGoesOnWithoutAJournal) {
  // A folder other users may enter (the tests' own is private); the home in it is theirs too.
  folder_ = std::filesystem::temp_directory_path().string() + "/sart_ro_" + std::to_string(::getpid());
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_ + "/home/Documents/Sartova/Personal Files/Config");
  std::filesystem::create_directories(folder_ + "/shut");
  WriteAll(folder_ + "/home/Documents/Sartova/Personal Files/Config/SV.cfg", "SARTOVA:\n  Units: 1\n");
  const std::string run = ClickRecords("Dot", 3, "- Command: Quit\n");
  WriteAll(folder_ + "/shut/run.yaml", run);
  const bool root = ::geteuid() == 0;
  const std::string as = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  // A build in a private folder (a checkout under mktemp -d) is out of the other user's reach.
  if (root && Shell(as + "test -x '" + kSartdesk + "'") != 0) {
    std::filesystem::remove_all(folder_);
    GTEST_SKIP() << "the other user cannot reach " << kSartdesk;
  }
  ASSERT_EQ(Shell("chmod -R a+rwX '" + folder_ + "' && chmod 0555 '" + folder_ + "/shut'"), 0);
  ASSERT_NE(Shell("cd '" + folder_ + "' && " + as + "touch shut/probe 2>/dev/null"), 0) << "the folder is writable";
  ASSERT_EQ(Shell("cd '" + folder_ + "' && " + as + "sh -c 'echo >> shut/run.yaml' && truncate -s -1 shut/run.yaml"),
            0)
      << "the run file is not writable";
  const int code = Desk("desk",
                        "-RunFile=shut/run.yaml -TraceCommand=shut/run.yaml -SaveDrawing=out.yaml -DontSaveOnExit=1",
                        as);
  EXPECT_EQ(code, 0) << File("desk.err");
  EXPECT_NE(File("desk.err").find("The journal shut/run.yaml is the run file this replay reads, and no file can be "
                                  "made beside it (Permission denied): this one records no journal"),
            std::string::npos)
      << File("desk.err");
  EXPECT_EQ(Objects("out.yaml"), 3) << File("out.yaml");
  EXPECT_TRUE(File("shut/run.yaml") == run) << "the run file was changed";
  Shell("chmod 0755 '" + folder_ + "/shut'");
  std::filesystem::remove_all(folder_);
}

// Another editor starting to record to the file a replay reads makes its journal anew there: the
// replay goes on reading the file it began with to its end (it once stopped part-way, "cannot
// read record N of the run file"). The replay is long (Zoom records, which keep the drawing and
// so each record of its own journal small) and the other editor starts once it has begun.
TEST_F(DeskFiles, AnEditorRecordingToTheFileAReplayReadsLeavesTheReplayWhole) {
  Use("reader");
  constexpr int kZooms = 1500;
  std::string run;
  for (int i = 0; i < kZooms; ++i)
    run += "- Command: Zoom\n  Inputs: \n  - Type: Mouse\n    Position: 1\n    X: 0.4\n    Y: 0.7\n"
           "  - Type: Mouse\n    Position: 2\n    X: 6.9\n    Y: 2.2\n";
  WriteAll(folder_ + "/run.yaml", run + ClickRecords("Dot", 2, "- Command: Quit\n"));
  WriteAll(folder_ + "/b.yaml", ClickRecords("Dot", 1, "- Command: Quit\n"));
  StartDesk("reader", "-RunFile=run.yaml -TraceCommand=a.yaml -SaveDrawing=a-out.yaml -DontSaveOnExit=1");
  ASSERT_TRUE(WaitFor([&] { return WholeRecords(File("a.yaml")) >= 2; })) << File("reader.err");
  EXPECT_EQ(Desk("writer", "-RunFile=b.yaml -TraceCommand=run.yaml -DontSaveOnExit=1"), 0) << File("writer.err");
  EXPECT_EQ(Commands("run.yaml").rfind("Dot", 0), 0u) << "the second editor's journal";
  ASSERT_LT(WholeRecords(File("a.yaml")), kZooms) << "the replay ended before the second editor recorded";
  std::string pid = File("reader.pid");
  pid = pid.substr(0, pid.find_first_not_of("0123456789"));
  ASSERT_TRUE(WaitFor([&] { return Shell("kill -0 " + pid + " 2>/dev/null") != 0; }, 280)) << "the replay never ended";
  EXPECT_EQ(File("reader.err").find("Replay stopped"), std::string::npos) << File("reader.err");
  EXPECT_EQ(WholeRecords(File("a.yaml")), kZooms + 3) << "the Zooms, two Dots and the Quit";
  EXPECT_EQ(Objects("a-out.yaml"), 2);
}

// Run files as YAML tools write them: PyYAML's dump of a journal with its version directive, the
// document's start and end, and comment lines added by hand, replays to the drawing of the
// journal itself (it once stopped: "the run file ... is no list of records"). One that is no list
// of records names its line.
TEST_F(DeskFiles, RunFilesThatYamlToolsWroteReplay) {
  Use("pyyaml");
  WriteAll(folder_ + "/session.yaml",
           "- Command: Rect\n  Inputs: \n  - Type: Mouse\n    Position: 1\n    X: 0\n    Y: 0\n"
           "  - Type: Mouse\n    Position: 2\n    X: 4\n    Y: 3\n" +
               ClickRecords("Dot", 2, "- Command: Quit\n"));
  ASSERT_EQ(Desk("record", "-RunFile=session.yaml -TraceCommand=j.yaml -DontSaveOnExit=1"), 0) << File("record.err");
  ASSERT_EQ(Commands("j.yaml"), "Rect Dot Dot Quit") << File("j.yaml");
  ASSERT_EQ(Desk("plain", "-RunFile=j.yaml -SaveDrawing=plain.yaml -DontSaveOnExit=1"), 0) << File("plain.err");
  ASSERT_NE(File("plain.yaml").find("Objects: \n- "), std::string::npos) << File("plain.yaml");
  const struct {
    const char* name;
    const char* dump;  // PyYAML's options
    bool comments;
  } cases[] = {
      {"versioned", "version=(1, 1)", false},
      {"ended", "explicit_start=True, explicit_end=True", false},
      {"commented", "version=(1, 1), explicit_end=True", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string(c.name) + ".yaml";
    ASSERT_EQ(Shell("cd '" + folder_ + "' && /usr/bin/python3 -c 'import yaml,sys\n"
                    "text = yaml.safe_dump(yaml.safe_load(open(\"j.yaml\")), sort_keys=False, " +
                    c.dump +
                    ")\n"
                    "if sys.argv[1] == \"1\": text = \"# a journal\\n\" + text.replace(\"\\n- \", \"\\n# the next\\n- \")"
                    ".replace(\"\\n  Inputs:\", \"\\n  # what was given\\n  Inputs:\")\n"
                    "open(sys.argv[2], \"w\").write(text)' " +
                    (c.comments ? "1 " : "0 ") + file),
              0);
    ASSERT_EQ(Desk(c.name, "-RunFile=" + file + " -SaveDrawing=" + c.name + "-out.yaml -DontSaveOnExit=1"), 0)
        << File(std::string(c.name) + ".err") << File(file).substr(0, 400);
    EXPECT_TRUE(File(std::string(c.name) + "-out.yaml") == File("plain.yaml")) << File(std::string(c.name) + "-out.yaml");
  }
  WriteAll(folder_ + "/broken.yaml", ClickRecords("Dot", 1, "Command: Quit\n"));
  EXPECT_EQ(Desk("broken", "-RunFile=broken.yaml -DontSaveOnExit=1"), 1);
  EXPECT_NE(File("broken.err").find("the run file broken.yaml is no list of records at its line 7"), std::string::npos)
      << File("broken.err");
}

// A named pipe that no program reads, as the "-SaveDrawing=" document and as the file of an
// editor save, fails that save at once with "Could not save ..." and the reason; the pipe stays
// and the editor keeps the drawing. Each once waited for a reader for ever: the editor froze
// with the drawing unsaved. The time limits only catch that hang.
TEST_F(DeskFiles, SavesIntoANamedPipeThatNoProgramReadsFailAtOnce) {
  Use("lonely");
  ASSERT_EQ(::mkfifo((folder_ + "/lonely.yaml").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((folder_ + "/lonely.PAT").c_str(), 0644), 0);
  WriteAll(folder_ + "/run.yaml", ClickRecords("Dot", 2, "- Command: Quit\n"));
  EXPECT_EQ(Desk("desk", "-RunFile=run.yaml -SaveDrawing=lonely.yaml -DontSaveOnExit=1"), 1) << File("desk.err");
  EXPECT_NE(File("desk.err").find("Could not save lonely.yaml\nCannot write file lonely.yaml: no program reads the "
                                  "named pipe"),
            std::string::npos)
      << File("desk.err");
  EXPECT_TRUE(std::filesystem::is_fifo(folder_ + "/lonely.yaml"));

  WriteAll(folder_ + "/save.txt", "cmd Rect\nclick 0 0\nclick 2 3\nsave lonely.PAT\nyaml kept.yaml\n");
  EXPECT_EQ(Shell("cd '" + folder_ + "' && timeout 60 " + kSartcheck + " drive save.txt > check.out 2> check.err"), 0)
      << File("check.out") << File("check.err");
  EXPECT_NE(File("check.out").find("error: Could not save lonely.PAT\nCannot write file lonely.PAT: no program reads "
                                   "the named pipe"),
            std::string::npos)
      << File("check.out");
  EXPECT_EQ(Objects("kept.yaml"), 1) << "the drawing kept";
  EXPECT_TRUE(std::filesystem::is_fifo(folder_ + "/lonely.PAT"));
  EXPECT_FALSE(Exists("lonely.bak"));
}

// A save whose backup name (NAME.bak of a pattern file, NAME.dxf.bak of an export) is taken by a
// named pipe leaves the pipe as it is and is refused with the reason: the file saved to stays
// as it was and the editor keeps the drawing, which a save under another name then writes. The
// save once renamed the backup over the pipe.
TEST_F(DeskFiles, ASaveWhoseBackupNameIsAPipeIsRefusedAndKeepsTheOldFile) {
  Use("bakpipe");
  const struct {
    const char* file;
    const char* backup;
  } cases[] = {{"p.PAT", "p.bak"}, {"e.dxf", "e.dxf.bak"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteAll(folder_ + "/" + c.file, "old\n");
    ASSERT_EQ(::mkfifo((folder_ + "/" + c.backup).c_str(), 0644), 0);
    WriteAll(folder_ + "/save.txt", "set ShowDxfOnLoad 0\ncmd Rect\nclick 0 0\nclick 2 3\nsave " +
                                        std::string(c.file) + "\nsave other.PAT\n");
    EXPECT_EQ(Shell("cd '" + folder_ + "' && timeout 60 " + kSartcheck + " drive save.txt > check.out 2> check.err"), 0)
        << File("check.out") << File("check.err");
    // The backup's name as the editor makes it: a full path.
    EXPECT_NE(File("check.out").find("error: Could not save " + std::string(c.file) + "\nCannot keep the replaced file as /"),
              std::string::npos)
        << File("check.out");
    EXPECT_NE(File("check.out").find("/" + std::string(c.backup) + ": that name is taken by a named pipe"),
              std::string::npos)
        << File("check.out");
    EXPECT_EQ(File(c.file), "old\n");
    EXPECT_TRUE(std::filesystem::is_fifo(folder_ + "/" + c.backup));
    EXPECT_NE(File("other.PAT"), "") << "the drawing kept";
  }
}

// A save as another user into a shared folder with the sticky bit, over a file that user may
// write but, there, not replace: refused with the reason and the folder left as it was. It once
// left a hard link ".NAME.bak.tmpPID-N" to the other user's file behind that its user could not
// remove. Run as root, the editor runs as nobody.
TEST_F(DeskFiles, AFailedSaveInASharedStickyFolderLeavesNothingBehind) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes another user's files";
  folder_ = std::filesystem::temp_directory_path().string() + "/sart_sticky_" + std::to_string(::getpid());
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_ + "/home/Documents/Sartova/Personal Files/Config");
  std::filesystem::create_directories(folder_ + "/shared");
  WriteAll(folder_ + "/home/Documents/Sartova/Personal Files/Config/SV.cfg", "SARTOVA:\n  Units: 1\n");
  const std::string as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  // A build in a private folder (a checkout under mktemp -d) is out of the other user's reach.
  if (Shell(as + "test -x '" + kSartcheck + "'") != 0) {
    std::filesystem::remove_all(folder_);
    GTEST_SKIP() << "the other user cannot reach " << kSartcheck;
  }
  WriteAll(folder_ + "/shared/t.PAT", "old\n");
  WriteAll(folder_ + "/shared/t.bak", "older\n");
  WriteAll(folder_ + "/save.txt", "cmd Rect\nclick 0 0\nclick 2 3\nsave shared/t.PAT\nsave mine.PAT\n");
  ASSERT_EQ(Shell("chmod -R a+rwX '" + folder_ + "' && chmod 1777 '" + folder_ + "/shared'"), 0);
  const std::vector<std::string> before = Names(folder_ + "/shared");
  EXPECT_EQ(Shell("cd '" + folder_ + "' && " + Environment() + " timeout 60 " + as + kSartcheck +
                  " drive save.txt > check.out 2> check.err"),
            0)
      << File("check.out") << File("check.err");
  EXPECT_NE(File("check.out").find("error: Could not save shared/t.PAT\nCannot replace file shared/t.PAT: Operation not "
                                   "permitted"),
            std::string::npos)
      << File("check.out");
  EXPECT_EQ(Names(folder_ + "/shared"), before);
  EXPECT_EQ(File("shared/t.PAT"), "old\n");
  EXPECT_EQ(File("shared/t.bak"), "older\n");
  EXPECT_NE(File("mine.PAT"), "") << "the drawing kept";
  std::filesystem::remove_all(folder_);
}

// A save that fails during a replay (a folder that is not there) goes to the prompt line as its
// box would, the replay goes on, and the run ends failed with the reason on standard error: the
// file was not written (the run once ended with exit status 0). Where the save succeeds, the
// same journal replays with 0.
TEST_F(DeskFiles, ASaveThatFailsDuringAReplayFailsTheRun) {
  Use("replaysave");
  WriteAll(folder_ + "/record.txt",
           "set QuickMenu 0\njournal j.yaml\ncmd Rect\nclick 0 0\nclick 2 3\nanswer file gone/p.PAT\ncmd SaveAs\n"
           "cmd Quit\n");
  ASSERT_EQ(Shell("cd '" + folder_ + "' && timeout 60 " + kSartcheck + " drive record.txt > record.out 2>&1"), 0)
      << File("record.out");
  EXPECT_EQ(Desk("desk", "-RunFile=j.yaml -SaveDrawing=desk.yaml -DontSaveOnExit=1"), 1) << File("desk.err");
  EXPECT_NE(File("desk.err").find("Could not save gone/p.PAT: Cannot create file gone/p.PAT: No such file or directory"),
            std::string::npos)
      << File("desk.err");
  EXPECT_EQ(Objects("desk.yaml"), 1) << "the replay went on";

  std::filesystem::create_directory(folder_ + "/gone");
  EXPECT_EQ(Desk("again", "-RunFile=j.yaml -SaveDrawing=again.yaml -DontSaveOnExit=1"), 0) << File("again.err");
  EXPECT_TRUE(Exists("gone/p.PAT"));
  EXPECT_EQ(Objects("again.yaml"), 1);
}

}  // namespace
