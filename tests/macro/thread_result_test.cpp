// The end of a run: the journal's lists and the run-result ".log" of test mode.
#include "thread_util.h"

namespace thread_test {
namespace {

// The base SetUp must run first because it creates dir, which both paths use. The result path
// comes from the save path by swapping the extension: out.yaml leads to out.log.
class ResultTest : public ThreadFixture {
 protected:
  void SetUp() override {
    ThreadFixture::SetUp();
    core.macsmith = true;
    core.savePath = (dir / "out.yaml").string();
    logPath = (dir / "out.log").string();
  }
  std::string logPath;
};

const char* kProgram =
    "double flow[2]; double X[3]; string Y[1]; string HideObj[2];\n"
    "main() { flow[0] = 1; flow[1] = 2.5; X[0] = -1; X[2] = 1e-5; Y[0] = \"a: b\";\n"
    "  HideObj[0] = \"piece\"; }\n";

TEST_F(ResultTest, LogIsWrittenWithoutAJournal) {
  RunMacro(kProgram);
  const std::string macro = (dir / "run.mac").string();
  // Arrays are written at their declared length, so X[1], which the program leaves unassigned,
  // still gives a 0 entry. X[2] = 1e-5 also comes out as 0. Measurements stays an empty heading
  // because the program declares no Var array, and Y's text is quoted because it contains a colon.
  EXPECT_EQ(ReadFile(logPath), "---\nFile: " + macro +
                                   "\nFlow: \n- 1\n- 2.5\nMeasurements: \nX: \n- -1\n- 0\n- 0\nY: \n- \"a: b\"\n");
  EXPECT_TRUE(dialogs.log.empty());
  // The document reads back with its sequences.
  Yaml doc;
  ASSERT_TRUE(doc.LoadFile(AnsiString(logPath)));
  EXPECT_EQ(doc.Child("Flow")->ItemCount(), 2);
  EXPECT_EQ(doc.Child("X")->Item(2)->Text(), "0");
  EXPECT_EQ(doc.Child("Y")->Item(0)->Text(), "a: b");
  EXPECT_EQ(doc.Child("Measurements")->ItemCount(), 0);
}

TEST_F(ResultTest, JournalReceivesTheFlowAndHiddenLists) {
  RecordingJournal journal;
  SetCommandLog(&journal);
  RunMacro(kProgram);
  // The journal's recording flag stays false here, yet the file entry and both lists still arrive.
  EXPECT_EQ(journal.log, std::vector<std::string>{"file:" + (dir / "run.mac").string()});
  ASSERT_TRUE(journal.flowList && journal.hiddenList);
  EXPECT_EQ(journal.flowList->ToText(), "- 1\n- 2.5\n");
  // The unassigned HideObj[1] is kept as an empty item, so positions in the list match the array
  // indexes.
  EXPECT_EQ(journal.hiddenList->ToText(), "- piece\n- \n");
  EXPECT_FALSE(ReadFile(logPath).empty());
}

TEST_F(ResultTest, NothingIsWrittenAfterAnError) {
  RecordingJournal journal;
  SetCommandLog(&journal);
  // The first text fails while running, after flow[0] already has a value, and the second fails to
  // parse. Neither may leave a partial result, and each reports exactly one error.
  for (const char* text : {"double flow[1]; main() { flow[0] = 1; x = 2; }", "main() { flow = ; }"}) {
    RunMacro(text);
    EXPECT_FALSE(std::filesystem::exists(logPath)) << text;
    EXPECT_FALSE(journal.flowList) << text;
  }
  EXPECT_EQ(dialogs.Matching("error:").size(), 2u);
}

TEST_F(ResultTest, LogNeedsTestModeOption) {
  core.macsmith = false;
  RunMacro(kProgram);
  EXPECT_FALSE(std::filesystem::exists(logPath));
}

}  // namespace
}  // namespace thread_test
