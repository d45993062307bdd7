// The two-step segment selection: the way round the outline, the question, arc corners at the
// end, the menus, de-curved ends and chords, and items destroyed on the way.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/object.h"
#include "select_testing.h"

namespace {

class SegmentTest : public SelectTest {
 protected:
  // Start click, Advance, end click, Advance.
  void Pick(SelectSegment& s, double x1, double y1, double x2, double y2) {
    ui.active = &s;
    Click(s, x1, y1);
    s.Advance();
    Click(s, x2, y2);
    s.Advance();
  }
};

TEST_F(SegmentTest, TheWayRoundIsChosenByOpenPointsLengthAndTheAnswer) {
  struct Case {
    std::initializer_list<OutlinePoint> outline;
    double x1, y1, x2, y2;
    std::deque<int> answers;
    int questions;
    const char* picks;  // sorted
    bool forward;
  };
  const Case cases[] = {
      // Closed square, start 1, end 3: both ways as long, forward proposed.
      {{{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'L'}, {0, 4, 'L'}}, 4, 0, 0, 4, {1}, 1, "S.1 S.2", true},
      {{{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'L'}, {0, 4, 'L'}}, 4, 0, 0, 4, {0, 1}, 2, "S.0 S.3", false},
      {{{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'L'}, {0, 4, 'L'}}, 4, 0, 0, 4, {0, 0, 1}, 3, "S.1 S.2", true},
      // The shorter way backward: start 0, end 3 of the square.
      {{{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'L'}, {0, 4, 'L'}}, 0, 0, 0, 4, {1}, 1, "S.3", false},
      // Open at the start: backward without a question.
      {{{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'O'}}, 4, 4, 0, 0, {}, 0, "S.0 S.1", false},
      // Open on the way back: forward without a question.
      {{{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'O'}}, 0, 0, 4, 4, {}, 0, "S.0 S.1", true},
  };
  int i = 0;
  for (const Case& c : cases) {
    drawing.DeleteAllObjects();
    ObjectClass* o = Named("S", c.outline);
    ui.answers = c.answers;
    ui.questions.clear();
    SelectSegment s(0);
    Pick(s, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(SortedPicks(s), c.picks) << i;
    EXPECT_EQ(static_cast<int>(ui.questions.size()), c.questions) << i;
    if (!ui.questions.empty()) {
      EXPECT_EQ(ui.questions.front(), "Is this the correct selection?");
    }
    EXPECT_EQ(s.WalksForward(), c.forward) << i;
    EXPECT_EQ(ui.active, nullptr) << i;
    EXPECT_EQ(s.SegmentObject(), o);
    EXPECT_EQ(s.StartPicker(), nullptr);
    EXPECT_EQ(s.EndPicker(), nullptr);
    ++i;
  }
}

TEST_F(SegmentTest, PromptsAndTheEndPickerLooksOnlyAtTheStartsObject) {
  Named("S", {{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'L'}, {0, 4, 'L'}});
  Named("T", {{20, 20, 'L'}, {24, 20, 'L'}});
  SelectSegment s(0);
  ui.active = &s;
  Click(s, 4, 0);
  EXPECT_TRUE(s.PickingStart());
  EXPECT_EQ(Picks(*s.StartPicker()), "S.1");
  EXPECT_EQ(ui.active, &s);  // input goes to the picker, the segment stays active
  s.Advance();
  EXPECT_EQ(ui.prompts.back(), "Select end of segment :");
  EXPECT_FALSE(s.PickingStart());
  Click(s, 20, 20);  // on another object
  Click(s, 0, 8);    // 4 inches from the nearest point of S
  EXPECT_FALSE(s.EndPicker()->HasSelection());
  s.Advance();
  EXPECT_EQ(ui.active, nullptr);
  EXPECT_FALSE(s.HasSelection());
  EXPECT_EQ(s.StartPicker(), nullptr);
}

TEST_F(SegmentTest, AnEmptyStartEndsTheSelection) {
  Named("S", {{0, 0, 'L'}, {4, 0, 'L'}});
  SelectSegment s(0);
  ui.active = &s;
  Click(s, 40, 40);
  s.Advance();
  EXPECT_EQ(ui.active, nullptr);
  EXPECT_NE(ui.prompts.empty() ? "" : ui.prompts.back(), "Select end of segment :");
  s.Advance();  // a second advance finds nothing either
  EXPECT_FALSE(s.HasSelection());
}

TEST_F(SegmentTest, AnArcCornerAtTheEndRunsToThePointAfterIt) {
  ObjectClass* o = Named("P", {{0, 0, 'L'}, {4, 0, 'X'}, {5, 1, 'C'}, {4, 2, 'L'}, {0, 2, 'L'}});
  ui.answers = {1};
  SelectSegment s(0);
  Pick(s, 0, 0, 5, 1);
  EXPECT_EQ(SortedPicks(s), "P.0 P.1");
  EXPECT_TRUE(s.WalksForward());
  EXPECT_EQ(s.EndPoint(), o->PointAt(3));
  EXPECT_EQ(s.StartPoint(), o->PointAt(0));

  // Backward (the shorter way): the corner gives the arc start, which is picked.
  ui.answers = {1};
  SelectSegment back(0);
  Pick(back, 0, 2, 5, 1);
  EXPECT_FALSE(back.WalksForward());
  EXPECT_EQ(SortedPicks(back), "P.1 P.3");
  EXPECT_EQ(back.EndPoint(), o->PointAt(1));
}

TEST_F(SegmentTest, DecurvedEndsAndChords) {
  ObjectClass* o = Named("P", {{0, 0, 'L'}, {4, 0, 'X'}, {5, 1, 'C'}, {4, 2, 'L'}, {0, 2, 'L'}});
  ui.answers = {0, 1};  // the shorter way back is refused
  SelectSegment s(0);
  Pick(s, 0, 0, 4, 2);
  ASSERT_EQ(SortedPicks(s), "P.0 P.1");
  EXPECT_EQ(s.StartPoint(), o->PointAt(0));  // no copies yet
  s.BuildDecurvedObjects();
  ObjectClass* copy = s.DecurvedObjects().front().copy.get();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->HasPoint(s.StartPoint()));
  EXPECT_TRUE(copy->HasPoint(s.EndPoint()));
  EXPECT_EQ(s.EndPoint()->x, 4);
  EXPECT_EQ(s.EndPoint()->y, 2);
  s.SetStartPoint(s.StartPoint());  // a copy's point maps back to the source's
  EXPECT_EQ(s.StartPoint(), copy->PointAt(0));

  // The mapped walk: the start, the arc start, then the arc's chords up to its end.
  std::vector<PointClass*> walked;
  ObjectClass* w = nullptr;
  PointClass* p = nullptr;
  while (s.NextEntry(w, p, false)) {
    EXPECT_EQ(w, copy);
    walked.push_back(p);
  }
  ASSERT_EQ(walked.size(), static_cast<std::size_t>(copy->PointCount() - 2));
  EXPECT_EQ(walked[0], copy->PointAt(0));
  for (std::size_t k = 1; k < walked.size(); ++k)
    EXPECT_EQ(walked[k], copy->PointAt(static_cast<int>(k))) << k;
  EXPECT_EQ(copy->NextPoint(walked.back()), copy->FindPointAt(4, 2));
  // As stored: the two picks only; and the mapped walk starts again.
  int stored = 0;
  while (s.NextEntry(w, p, true)) ++stored;
  EXPECT_EQ(stored, 2);
  int again = 0;
  while (s.NextEntry(w, p, false)) ++again;
  EXPECT_EQ(again, static_cast<int>(walked.size()));
}

TEST_F(SegmentTest, RightButtonMenusAndWindowCancel) {
  Named("S", {{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'L'}});
  SelectSegment s(0);
  ui.active = &s;
  s.PopupMenu(true);
  Click(s, 0, 0);
  s.Advance();
  s.PopupMenu(true);
  EXPECT_EQ(ui.popups, (std::vector<std::string>{"segment", "select"}));
  // A window in the end picker is cancelled by the right button.
  Key(s, 'W');
  Move(s, 1, 1);
  Click(s, -1, -1);
  EXPECT_NE(s.EndPicker()->RubberBand(), nullptr);
  s.PopupMenu(true);
  EXPECT_EQ(ui.prompts.back(), "Selection window cancelled ");
  EXPECT_EQ(s.EndPicker()->RubberBand(), nullptr);
  EXPECT_EQ(ui.popups.size(), 2u);
  EXPECT_EQ(drawing.ObjectCount(), 1);
  // Without menus the right button advances.
  Click(s, 4, 4);
  ui.answers = {1};
  s.PopupMenu(false);
  EXPECT_EQ(ui.active, nullptr);
  EXPECT_EQ(SortedPicks(s), "S.2");  // the closing segment, the shorter way
}

TEST_F(SegmentTest, NoAnswerLeavesThePicksAndTheSelectionActive) {
  Named("S", {{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'L'}, {0, 4, 'L'}});
  SelectSegment s(0);  // the base service gives no answer
  Pick(s, 4, 0, 0, 4);
  EXPECT_EQ(SortedPicks(s), "S.1 S.2");
  EXPECT_EQ(ui.active, &s);
  s.Advance();
  EXPECT_EQ(ui.active, nullptr);
  EXPECT_EQ(SortedPicks(s), "S.1 S.2");
  // A cancelled selection asks nothing.
  SelectSegment quiet(0);
  quiet.cancelled = 1;
  Pick(quiet, 4, 0, 0, 4);
  EXPECT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(SortedPicks(quiet), "S.1 S.2");
}

TEST_F(SegmentTest, TheObjectDestroyedOnTheWayLeavesNothingBehind) {
  ObjectClass* o = Named("S", {{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'L'}, {0, 4, 'L'}});
  SelectSegment s(0);
  ui.active = &s;
  Click(s, 4, 0);
  s.Advance();
  Click(s, 0, 4);
  drawing.UnlinkObject(o);
  delete o;
  s.Advance();
  EXPECT_EQ(ui.active, nullptr);
  EXPECT_FALSE(s.HasSelection());

  ObjectClass* q = Named("Q", {{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'L'}, {0, 4, 'L'}});
  ui.answers = {1};
  SelectSegment done(0);
  Pick(done, 4, 0, 0, 4);
  done.BuildDecurvedObjects();
  drawing.UnlinkObject(q);
  delete q;
  EXPECT_FALSE(done.HasSelection());
  EXPECT_EQ(done.StartPoint(), nullptr);
  EXPECT_EQ(done.EndPoint(), nullptr);
  EXPECT_EQ(done.SegmentObject(), nullptr);
  EXPECT_EQ(done.DecurvedObjects().front().source, nullptr);
  ObjectClass* w = nullptr;
  PointClass* p = nullptr;
  EXPECT_FALSE(done.NextEntry(w, p, false));
}

TEST_F(SegmentTest, LinkedSelectionsSeeThePath) {
  Named("S", {{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'L'}, {0, 4, 'L'}});
  ui.answers = {1};
  SelectSegment first(0);
  first.SetLinks(&first);
  Pick(first, 4, 0, 0, 4);
  SelectPoint second(0);
  second.SetLinks(&first, &second);
  Click(second, 4, 4);  // S.2 is on the first selection's path
  EXPECT_EQ(Picks(second), "");
  Click(second, 0, 4);
  EXPECT_EQ(Picks(second), "S.3");
  // A segment selection linked second refuses the first one's points at its start.
  SelectSegment third(0);
  third.SetLinks(&first, &third);
  ui.active = &third;
  Click(third, 4, 0);
  EXPECT_FALSE(third.StartPicker()->HasSelection());
  Click(third, 0, 0);
  EXPECT_EQ(Picks(*third.StartPicker()), "S.0");
  EXPECT_NE(third.StartPicker()->Entries().front().point->drawState & DrawPickedSecond, 0u);
}

}  // namespace
