// sartcheck drive with the verbs journal and replay: a macro recorded and replayed, Open and
// Merge of macro files, a record that never ends its command, a zoom window, the journal's write failure at shut-down.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "files/journaled.h"

namespace {

class SartcheckJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
    if (!std::filesystem::exists(exe_)) GTEST_SKIP() << "no sartcheck";
  }
  // Runs `sartcheck drive` on the script (files relative to the test folder), under a time
  // limit; its output (stdout and stderr) and exit code.
  std::string Drive(const std::string& script, int& code, const std::string& commandLine = std::string()) {
    WriteAll(folder.File("script.txt"), script);
    const std::string command = "cd " + folder.File("") + " && timeout 30 " + exe_ + " drive script.txt" +
                                (commandLine.empty() ? "" : " -- " + commandLine) + " > out.txt 2>&1";
    const int status = std::system(command.c_str());
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ReadAll(folder.File("out.txt"));
  }

  std::string exe_;
  TempFolder folder;
};

// A piece drafted with Poly and finished from its menu is recorded with its option, replays to
// the same closed outline, and the pattern file saved after the replay loads back to it.
TEST_F(SartcheckJournal, DraftedPieceReplaysAndItsPatternFileReopens) {
  int code = -1;
  std::string out = Drive(
      "set QuickMenu 0\njournal j.yaml\ncmd Poly\nclick 0 0\nclick 4 0\nclick 4 3\n"
      "answer poly Done\nrclick 4 3\nyaml drafted.yaml\n",
      code);
  ASSERT_EQ(code, 0) << out;
  const std::string journal = ReadAll(folder.File("j.yaml"));
  EXPECT_NE(journal.find("Type: Dialog Box\n    Value: \n      Option: Done\n    Dialog: Poly\n"), std::string::npos)
      << journal;
  out = Drive("set QuickMenu 0\nreplay j.yaml\nyaml replayed.yaml\nsave piece.pat\n", code);
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(out.find("unanswered"), std::string::npos) << out;
  out = Drive("load piece.pat\nyaml reloaded.yaml\n", code);
  ASSERT_EQ(code, 0) << out;
  // The outline's points and kinds, read by an independent reader, agree in all three.
  const std::string check =
      "cd " + folder.File("") +
      " && /usr/bin/python3 -c 'import yaml\n"
      "pts = lambda f: [[(p[\"X\"], p[\"Y\"], p[\"PointType\"]) for p in o[\"Points\"]] "
      "for o in yaml.safe_load(open(f))[\"Objects\"]]\n"
      "want = [[(0, 0, \"Closed\"), (4, 0, \"Closed\"), (4, 3, \"Closed\")]]\n"
      "assert pts(\"drafted.yaml\") == want, pts(\"drafted.yaml\")\n"
      "assert pts(\"replayed.yaml\") == want, pts(\"replayed.yaml\")\n"
      "assert pts(\"reloaded.yaml\") == want, pts(\"reloaded.yaml\")'";
  EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST_F(SartcheckJournal, MacroRecordedThenReplayedInAnyLetterCase) {
  WriteAll(folder.File("two.mac"),
           "main() { object o; point p; o = newobject(\"poly\"); p = addpoint(1, 1, \"line\"); "
           "p = addpoint(2, 1, \"line\"); o = newobject(\"poly\"); p = addpoint(0, 5, \"line\"); }");
  int code = -1;
  std::string out = Drive("journal j.yaml\nmacro two.mac\ncmd Line\nclick 0 0\nclick 3 3\ndump\n", code);
  ASSERT_EQ(code, 0) << out;
  EXPECT_NE(out.find("@ objects 3\n"), std::string::npos) << out;
  std::string journal = ReadAll(folder.File("j.yaml"));
  ASSERT_NE(journal.find("- Command: Macro\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("Type: Macro File"), std::string::npos) << journal;
  // An independent reader reads the journal: two records (Macro, Line), each a map.
  const std::string check = "cd " + folder.File("") +
                            " && /usr/bin/python3 -c 'import yaml; d = yaml.safe_load(open(\"j.yaml\")); "
                            "assert len(d) == 2 and all(isinstance(r, dict) for r in d)'";
  EXPECT_EQ(std::system(check.c_str()), 0) << journal;
  // The same run file with the command's name in another case.
  const std::size_t at = journal.find("Command: Macro\n");
  WriteAll(folder.File("mixed.yaml"), journal.substr(0, at) + "Command: mAcRo\n" + journal.substr(at + 15));
  for (const char* file : {"j.yaml", "mixed.yaml"}) {
    SCOPED_TRACE(file);
    out = Drive(std::string("replay ") + file + "\ndump\n", code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("@ objects 3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("@ stack\n"), std::string::npos) << out;
  }
}

// Open and Merge of a pattern file or a garment macro run the file as a macro: the replay runs
// it again to its end (the command waits for it), so that it draws what the recording drew.
// The second Open asks the save question, answered from the record.
TEST_F(SartcheckJournal, OpenAndMergeOfMacroFilesReplay) {
  WriteAll(folder.File("piece.PAT"),
           "main() { object o; point p; o = newobject(\"poly\"); p = addpoint(1, 1, \"line\"); "
           "p = addpoint(2, 1, \"line\"); p = addpoint(2, 3, \"line\"); }");
  WriteAll(folder.File("more.mac"),
           "main() { object o; point p; o = newobject(\"poly\"); p = addpoint(5, 5, \"line\"); "
           "p = addpoint(6, 5, \"line\"); o = newobject(\"poly\"); p = addpoint(7, 7, \"line\"); "
           "p = addpoint(8, 9, \"line\"); }");
  int code = -1;
  std::string out = Drive(
      "set QuickMenu 0\njournal j.yaml\nanswer file more.mac\ncmd Open\ncmd Rect\nclick 0 0\nclick 1 1\n"
      "answer no\nanswer file piece.PAT\ncmd Open\nanswer file more.mac\ncmd Merge\ncmd Rect\nclick 3 0\n"
      "click 4 1\nanswer file piece.PAT\ncmd Merge\nyaml recorded.yaml\ndump\n",
      code);
  ASSERT_EQ(code, 0) << out;
  EXPECT_NE(out.find("@ objects 5\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("unanswered"), std::string::npos) << out;
  const std::string journal = ReadAll(folder.File("j.yaml"));
  EXPECT_NE(journal.find("Dialog: Question"), std::string::npos) << journal;
  out = Drive("set QuickMenu 0\nreplay j.yaml\nyaml replayed.yaml\ndump\n", code);
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(out.find("User Cancel"), std::string::npos) << out;
  EXPECT_EQ(out.find("unanswered"), std::string::npos) << out;
  EXPECT_NE(out.find("@ objects 5\n"), std::string::npos) << out;
  EXPECT_NE(out.find("@ stack\n"), std::string::npos) << out;
  EXPECT_EQ(ReadAll(folder.File("replayed.yaml")), ReadAll(folder.File("recorded.yaml")));
}

// The answers of a macro's point prompt and measurement form, given or cancelled, and the
// answers of an Open cancelled after its save question, are in the journal as an independent
// reader reads it: a "Macro Point" with the point or cancelled, a "Macro Measure" cancelled, and
// the cancelled Open's record with its answers, marked cancelled.
TEST_F(SartcheckJournal, PromptFormAndCancelledOpenAnswersAreJournaled) {
  WriteAll(folder.File("pt.mac"),
           "main() { double x; prompt_point(\"Corner\"); x = getresultx(); }");
  WriteAll(folder.File("g.mac"),
           "double waist; main() { waist = 30; start_picture_input(\"Sizes\"); "
           "add_picture_input(\"Waist\", waist, \"w.jpg\"); run_picture_input(); }");
  int code = -1;
  const std::string out = Drive(
      "journal j.yaml\nanswer point 1 2\nmacro pt.mac\nanswer cancel\nmacro pt.mac\nanswer file g.mac\n"
      "answer cancel\ncmd Merge\ncmd Dot\nclick 1 1\nanswer yes\nanswer file saved.PAT\nanswer cancel\ncmd Open\n",
      code);
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(out.find("unanswered"), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::exists(folder.File("saved.PAT")));
  const std::string check =
      "cd " + folder.File("") +
      " && /usr/bin/python3 -c 'import yaml\n"
      "d = yaml.safe_load(open(\"j.yaml\"))\n"
      "inputs = lambda r: [{k: v for k, v in e.items() if k in (\"Type\", \"X\", \"Y\", \"Cancelled\")} "
      "for e in r[\"Inputs\"] or [] if e[\"Type\"] != \"Macro File\"]\n"
      "assert [r[\"Command\"] for r in d] == [\"Macro\", \"Macro\", \"Merge\", \"Dot\", \"Open\"], d\n"
      "assert inputs(d[0]) == [{\"Type\": \"Macro Point\", \"X\": 1, \"Y\": 2}], inputs(d[0])\n"
      "assert inputs(d[1]) == [{\"Type\": \"Macro Point\", \"Cancelled\": \"True\"}], inputs(d[1])\n"
      "assert inputs(d[2]) == [{\"Type\": \"Macro Measure\", \"Cancelled\": \"True\"}], inputs(d[2])\n"
      "assert \"Cancelled\" not in d[3] and d[4][\"Cancelled\"] == \"True\", d[4]\n"
      "v = [e.get(\"Value\") for e in d[4][\"Dialogs\"]]\n"
      "assert v[:2] == [\"Yes\", \"saved.PAT\"] and len(v) == 3 and not v[2], v\n"
      "assert list(d[4])[-2:] == [\"Cancelled\", \"StyleIndexes\"], list(d[4])'";
  EXPECT_EQ(std::system(check.c_str()), 0) << ReadAll(folder.File("j.yaml"));
}

TEST_F(SartcheckJournal, RecordThatNeverEndsItsCommandIsCancelledAndTheNextReplayed) {
  WriteAll(folder.File("run.yaml"),
           "- Command: Rect\n  Inputs: \n  - Type: Mouse\n    Position: 1\n    X: 0\n    Y: 0\n"
           "- Command: Dot\n  Inputs: \n  - Type: Mouse\n    Position: 1\n    X: 4\n    Y: 4\n");
  int code = -1;
  const std::string out = Drive("replay run.yaml\ndump\n", code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("@ objects 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("@ stack\n"), std::string::npos) << out;
}

TEST_F(SartcheckJournal, JournalThatCannotBeWrittenFailsTheRunAtShutDown) {
  WriteAll(folder.File("blocker"), "x");
  int code = -1;
  const std::string out = Drive("journal blocker/j.yaml\ncmd Dot\nclick 1 1\n", code);
  EXPECT_EQ(code, 1) << out;
  EXPECT_NE(out.find("drive: "), std::string::npos) << out;
  EXPECT_EQ(ReadAll(folder.File("blocker")), "x");
}

TEST_F(SartcheckJournal, ZoomWindowRecordedAndReplayedGivesTheSameView) {
  int code = -1;
  std::string out = Drive("screen 800 600\nview 0 0 14.3\njournal z.yaml\ncmd Zoom\nclick 0.4 0.7\nclick 6.9 2.2\ndump\n"
                          "view 0 0 14.3\ncmd Zoom\nclick 6.9 2.2\nclick 0.4 0.7\ndump\n",
                          code);
  ASSERT_EQ(code, 0) << out;
  auto count = [](const std::string& text, const std::string& line) {
    int n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(out, "@ view 0 -1.25 133.333333\n"), 2) << out;
  out = Drive("screen 800 600\nview 0 0 14.3\nreplay z.yaml\ndump\n", code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(count(out, "@ view 0 -1.25 133.333333\n"), 1) << out;
}

TEST_F(SartcheckJournal, RunFileOnTheCommandLineGivesTheReplayedDocument) {
  const std::string run = std::string(SART_SOURCE_DIR) + "/tests/files/data/session.run.yaml";
  const std::string golden = ReadAll(std::string(SART_SOURCE_DIR) + "/tests/files/data/session.drawing.yaml");
  int code = -1;
  std::string out = Drive("", code, "-RunFile=" + run + " -SaveDrawing=out.yaml -DontSaveOnExit=1");
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(ReadAll(folder.File("out.yaml")), golden);
  out = Drive("replay " + run + "\nyaml replayed.yaml\n", code);
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(ReadAll(folder.File("replayed.yaml")), golden);
  // Recording from the command line while replaying: the journal is written at the end.
  out = Drive("", code, "-RunFile=" + run + " -TraceCommand=again.yaml -DontSaveOnExit=1");
  ASSERT_EQ(code, 0) << out;
  EXPECT_NE(ReadAll(folder.File("again.yaml")).find("- Command: Zoom\n"), std::string::npos);
}

TEST_F(SartcheckJournal, VerbsTakeOneFileName) {
  int code = -1;
  std::string out = Drive("journal\n", code);
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("drive: line 1: journal: expected one file name"), std::string::npos) << out;
  out = Drive("replay a b\n", code);
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("drive: line 1: replay: expected one file name"), std::string::npos) << out;
}

}  // namespace
