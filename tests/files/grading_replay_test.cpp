// Grade and the grading-table commands in a journal: Grade replays from its recorded dialog;
// the dialogs the record does not answer (order list, file) take the queued answers.
#include "files/journaled.h"

namespace {

// A triangle on layer 20 whose first point carries an arrow with breaks at layer 0 and 21.
void GradedTriangle() {
  ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
  for (auto [x, y] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 4.0}}) o->AddPoint(x, y, PointLine);
  o->layer = 20;
  o->firstPoint->NewArrow("Waist", 0.1, 0.05);
  o->firstPoint->Arrow()->SetBreak(21, 0.3, 0);
}

TEST(GradingReplayTest, GradeReplaysFromTheRecordedDialog) {
  TempFolder folder;
  const std::string journal = folder.File("grade.yaml");
  std::string recorded;
  {
    JournaledRun r;
    GradedTriangle();
    r.Script("journal " + journal + "\nanswer entry 3 2\ncmd Grade\nclick 2 0\nrclick 50 50");
    std::string error;
    ASSERT_TRUE(r.journal.Finish(error)) << error;
    ASSERT_EQ(r.Objects().size(), 4u) << r.out.str();
    recorded = r.DrawingText();
  }
  EXPECT_NE(ReadAll(journal).find("Size interval"), std::string::npos) << ReadAll(journal);
  JournaledRun again;
  GradedTriangle();
  again.Script("replay " + journal);
  EXPECT_EQ(again.out.str().find("unanswered"), std::string::npos) << again.out.str();
  ASSERT_EQ(again.Objects().size(), 4u) << again.out.str();
  EXPECT_EQ(again.DrawingText(), recorded);
}

TEST(GradingReplayTest, UnansweredDialogsOfAReplayTakeTheQueuedAnswers) {
  TempFolder folder;
  const std::string journal = folder.File("save.yaml");
  const std::string table = folder.File("t.GRD");
  {
    JournaledRun r;
    GradedTriangle();
    r.Script("journal " + journal + "\nanswer order -\nanswer file " + table +
             "\ncmd SaveGradingTable\nclick 2 0\nrclick 50 50");
    std::string error;
    ASSERT_TRUE(r.journal.Finish(error)) << error;
  }
  ASSERT_EQ(ReadAll(table).substr(0, 34), "Sartova Grading Table\nTitle\nWaist\n");
  std::filesystem::remove(table);
  JournaledRun again;
  GradedTriangle();
  again.Script("answer order -\nanswer file " + table + "\nreplay " + journal);
  EXPECT_EQ(again.out.str().find("unanswered"), std::string::npos) << again.out.str();
  EXPECT_EQ(ReadAll(table), "Sartova Grading Table\nTitle\nWaist\n0.1 0.05 0\n0.3 0 21\n");
}

}  // namespace
