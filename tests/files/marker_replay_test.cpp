// Marker commands recorded in a journal and replayed: the replay gives the recorded drawing,
// and the drawing is what the commands promise.
#include <cmath>

#include "files/journaled.h"
#include "model/point.h"

namespace {

class MarkerReplayTest : public ::testing::Test {
 protected:
  // Prepares a run as both the recording and the replay need it.
  static void Prepare(JournaledRun& r, int cutRatio) {
    CurrentDrawing()->markerArea = MarkerAreaClass();
    CurrentDrawing()->markerArea.height = 10;
    CurrentDrawing()->Layer(0).cutRatio = cutRatio;
    r.Script("screen 800 600\nview -5 -5 10\nset MarkerNestle 0");
  }
  // Records the session, replays it in a new run and expects the same drawing; calls check on
  // the drawing of each run.
  // answers: what the replay's dialogs are answered that the journal does not keep (yes/no
  // questions).
  template <class Check>
  void RecordAndReplay(const std::string& session, int cutRatio, Check check,
                       const std::string& answers = std::string()) {
    const std::string file = folder.File("marker.yaml");
    std::string recorded;
    {
      JournaledRun r;
      Prepare(r, cutRatio);
      r.Script("journal " + file + "\n" + session);
      std::string error;
      EXPECT_TRUE(r.journal.Finish(error)) << error;
      EXPECT_TRUE(r.run.System().CommandStack.empty());
      check(r, true);
      recorded = r.DrawingText();
      journal = ReadAll(file);
    }
    JournaledRun r;
    Prepare(r, cutRatio);
    r.Script(answers + "replay " + file);
    EXPECT_TRUE(r.run.System().CommandStack.empty());
    check(r, false);
    EXPECT_EQ(r.DrawingText(), recorded);
  }
  static double MinY(const ObjectClass* o) {
    double m = 1e300;
    for (const PointClass* p = o->firstPoint; p; p = p->next) m = std::min(m, p->y);
    return m;
  }
  static double MinX(const ObjectClass* o) {
    double m = 1e300;
    for (const PointClass* p = o->firstPoint; p; p = p->next) m = std::min(m, p->x);
    return m;
  }

  TempFolder folder;
  std::string journal;
};

const char* const kRectPiece = "cmd Rect\nclick 1 2.25\nclick 3 4\ncmd MarkerPiece\nclick 2 2.25\nrclick 50 50\n";

TEST_F(MarkerReplayTest, PackDownOfAPieceWithNothingBelow) {
  RecordAndReplay(std::string(kRectPiece) + "cmd PackDown\nclick 2 2.25\nrclick 50 50\n", 1, [](JournaledRun& r, bool) {
    const auto objects = r.Objects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->kind, ObjectMarker);
    EXPECT_NEAR(MinY(objects[0]), 0.005, 1e-9);  // moved down by 2.245
    EXPECT_NEAR(MinX(objects[0]), 1, 1e-12);
  });
  EXPECT_NE(journal.find("One Marker Piece"), std::string::npos);
}

TEST_F(MarkerReplayTest, CutRatioWithoutPrePlacingPutsCopiesSideBySide) {
  RecordAndReplay(std::string(kRectPiece) + "answer no\ncmd CutRatio\nclick 2 2.25\nrclick 50 50\n", 2,
                  [](JournaledRun& r, bool) {
                    const auto objects = r.Objects();
                    ASSERT_EQ(objects.size(), 2u);
                    EXPECT_EQ(objects[0]->cutRatio, 1);
                    EXPECT_EQ(objects[1]->cutRatio, 2);
                    EXPECT_NEAR(MinX(objects[0]), 1, 1e-9);
                    EXPECT_NEAR(MinX(objects[1]), 1 + 2 + 0.001, 1e-9);
                    EXPECT_NEAR(MinY(objects[1]), 2.25, 1e-9);
                  },
                  "answer no\n");
}

TEST_F(MarkerReplayTest, CutRatioWithPrePlacingStartsAboveTheMarker) {
  RecordAndReplay(std::string(kRectPiece) + "answer yes\ncmd CutRatio\nclick 2 2.25\nrclick 50 50\n", 2,
                  [](JournaledRun& r, bool) {
                    const auto objects = r.Objects();
                    ASSERT_EQ(objects.size(), 2u);
                    EXPECT_NEAR(MinX(objects[0]), 0, 1e-9);
                    EXPECT_NEAR(MinY(objects[0]), 10.002, 1e-9);
                    EXPECT_NEAR(MinX(objects[1]), 2.001, 1e-9);
                    EXPECT_NEAR(MinY(objects[1]), 10.002, 1e-9);
                  },
                  "answer yes\n");
}

TEST_F(MarkerReplayTest, SetMarkerAreaRefusesANegativeWidthAndStoresTheStripes) {
  RecordAndReplay("answer entry -5 1.5 0 0.25 0\ncmd SetMarkerArea\n", 1, [](JournaledRun& r, bool) {
    const MarkerAreaClass& area = CurrentDrawing()->markerArea;
    EXPECT_DOUBLE_EQ(area.height, 10);
    EXPECT_DOUBLE_EQ(area.stepX, 1.5);
    EXPECT_DOUBLE_EQ(area.baseX, 0.25);
    EXPECT_EQ(r.OutputCount("Marker height must be greater than 0"), 1) << r.out.str();
  });
}

// Esc before a drop cancels the command (the journal keeps no record of it); a drop finished
// at the pack step is replayed.
TEST_F(MarkerReplayTest, EscapeInArrangeCancelsBeforeADrop) {
  const std::string session =
      std::string(kRectPiece) +
      "cmd Arrange\nkey Esc\n"                                                // selection
      "cmd Arrange\nclick 2 2.25\nrclick 50 50\nkey Esc\n"                    // base point
      "cmd Arrange\nclick 2 2.25\nrclick 50 50\nclick 2 2.25\nmove 6 5\nkey Esc\n"  // destination
      "cmd Arrange\nclick 2 2.25\nrclick 50 50\nclick 2 2.25\nmove 6 5\nclick 6 5\nclick 0 0\n";
  RecordAndReplay(session, 1, [](JournaledRun& r, bool recording) {
    const auto objects = r.Objects();
    ASSERT_EQ(objects.size(), 1u) << "the rubber band is gone";
    // Only the last run dropped the piece (4 right, 2.75 up) and kept it.
    EXPECT_NEAR(MinX(objects[0]), 5, 1e-9);
    EXPECT_NEAR(MinY(objects[0]), 5, 1e-9);
    if (recording) {
      EXPECT_EQ(r.OutputCount("*Cancel*"), 3) << r.out.str();
    }
  });
}

}  // namespace
