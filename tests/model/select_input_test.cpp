// Selections: the input state machine, the window, linked selections, the entry walk with
// de-curved copies, the chooser's highlight, picks by name and position, the journal form, and
// picked items destroyed while the selection lives.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/object.h"
#include "select_testing.h"

namespace {

TEST(SelectModeName, NamesOfTheKinds) {
  // The position in this table is the kind number passed to SelectModeName, so a kind inserted in
  // the middle shifts each name after it.
  const char* names[] = {"None",      "Point",     "One Point",        "One Plaid",
                         "Plaid",     "One Segment", "Segment",        "Object",
                         "One Object", "One Group", "One Marker Piece", "Object Without Group"};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(SelectModeName(i), names[i]) << i;
  // Numbers just past either end of the table give an empty name instead of reading outside it.
  EXPECT_EQ(SelectModeName(12), "");
  EXPECT_EQ(SelectModeName(-1), "");
}

// A and B are the only objects in the drawing when a test starts. The object counts of 2 and 3
// further down rest on that, as do the expected picks, which list the latest pick first unless
// they are sorted.
class SelectInput : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    a = Named("A", {{0, 0, 'L'}, {2, 0, 'L'}, {2, 2, 'L'}});
    b = Named("B", {{10, 0, 'L'}, {12, 0, 'L'}});
  }
  ObjectClass* a = nullptr;
  ObjectClass* b = nullptr;
};

TEST_F(SelectInput, KeyAPicksEverythingEligibleInsteadOfTheClick) {
  for (char key : {'A', 'a'}) {
    SelectPoint s(0);
    s.eventKind = EventClick;
    s.OnInput(10, 0, key);  // a click position that would pick B.0
    EXPECT_EQ(SortedPicks(s), "A.0 A.1 A.2 B.0 B.1") << key;
    // After handling the input the selection falls back to the move event, so the same click or
    // key is not acted on again by the next input.
    EXPECT_EQ(s.eventKind, EventMove);
  }
  SelectPoint moved(0);
  moved.eventKind = EventMove;
  moved.OnInput(10, 0, 'A');  // 'A' counts only with a click event
  EXPECT_EQ(Picks(moved), "");
}

TEST_F(SelectInput, ClickPicksAndTheEventKindRestsAtMove) {
  SelectPoint s(0);
  // B.0 lies at 10,0, so the click is 0.1 off and still finds it as the nearest point.
  Click(s, 10.1, 0);
  EXPECT_EQ(Picks(s), "B.0");
  EXPECT_EQ(s.eventKind, EventMove);
  EXPECT_EQ(ui.active, &s);
  Move(s, 0, 0);  // a move picks nothing
  EXPECT_EQ(Picks(s), "B.0");
  EXPECT_EQ(ui.statuses.back(), " Point selected -");
}

TEST_F(SelectInput, WindowPromptsBandAndCancel) {
  SelectObj s(0);
  // The window goes through fixed states: the key requests it, the next move shows the prompt and
  // waits for the first corner, a click sets that corner and creates the band, and a second click
  // picks.
  Key(s, 'W');
  EXPECT_EQ(s.windowState, WindowRequested);
  EXPECT_EQ(ui.icons.back(), 2);
  Move(s, 5, 5);
  EXPECT_EQ(ui.prompts.back(), "First point of selection window :");
  EXPECT_EQ(s.windowState, WindowFirstCorner);
  Move(s, 5, 5);  // no band before the click
  EXPECT_EQ(s.RubberBand(), nullptr);
  Click(s, -1, 3);
  EXPECT_EQ(ui.prompts.back(), "Second point of selection window :");
  ObjectClass* band = s.RubberBand();
  ASSERT_NE(band, nullptr);
  // The band is a real object at the end of the drawing's list, so it counts in ObjectCount until
  // the window ends. Layer -1 and the temporary flag set it apart from drawn objects.
  EXPECT_EQ(drawing.lastObject, band);
  EXPECT_EQ(band->layer, -1);
  EXPECT_NE(band->state & ObjectTemporary, 0u);
  Move(s, 4, -1);
  // The band starts at the clicked corner -1,3 and runs first along x to 4,3, then along y to
  // 4,-1, and back to the first x at -1,-1.
  EXPECT_EQ(PlacesOf(*band), "-1,3 4,3 4,-1 -1,-1");
  EXPECT_EQ(Picks(s), "");
  s.PopupMenu(true);  // the right button cancels the window, no menu
  EXPECT_EQ(ui.prompts.back(), "Selection window cancelled ");
  EXPECT_TRUE(ui.popups.empty());
  EXPECT_EQ(s.RubberBand(), nullptr);
  EXPECT_EQ(drawing.ObjectCount(), 2);
  EXPECT_EQ(s.windowState, WindowNone);
  // The cancelled event stays set after the call, unlike the usual return to move. It makes the
  // next input pick nothing.
  EXPECT_EQ(s.eventKind, EventCancelled);
  EXPECT_EQ(ui.icons.back(), 0);  // SetCursorKind of an object selection
  EXPECT_EQ(Picks(s), "");
}

// A point is inside only when it lies strictly between the borders, and the corners are sorted
// first so that the drag direction has no influence.
TEST_F(SelectInput, WindowPicksStrictlyInsideWhicheverWayItIsDragged) {
  struct Case {
    double x1, y1, x2, y2;
    const char* points;
  };
  // For the corners 0,-1 and 3,3, A.0 has x = 0, which equals the left border, so it stays out,
  // while A.1 at 2,0 and A.2 at 2,2 are inside. B starts at x = 10, beyond the right border.
  const Case cases[] = {
      {-1, -1, 3, 1, "A.0 A.1"},          // left to right, upwards
      {3, 1, -1, -1, "A.0 A.1"},          // right to left, downwards
      {-1, 1, 3, -1, "A.0 A.1"},
      {0, -1, 3, 3, "A.1 A.2"},           // A.0 on the left border
      {-1, 0, 13, 2, ""},                 // every candidate on the bottom border
      {2, -1, 2, 3, "A.0 A.1 A.2 B.0 B.1"},  // zero width: only y is tested
      {-5, -5, 20, 5, "A.0 A.1 A.2 B.0 B.1"},
  };
  for (const Case& c : cases) {
    SelectPoint s(0);
    Key(s, 'W');
    // This move takes the window from requested to waiting for its first corner, so that the click
    // after it can set that corner.
    Move(s, c.x1, c.y1);
    Click(s, c.x1, c.y1);
    Move(s, c.x2, c.y2);
    Click(s, c.x2, c.y2);
    EXPECT_EQ(SortedPicks(s), c.points) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_EQ(s.windowState, WindowNone);
    EXPECT_EQ(drawing.ObjectCount(), 2);  // the band is gone
    // The stored sides are in order after each drag, with y growing upwards. Equality must be
    // allowed because of the zero-width case.
    EXPECT_LE(s.left, s.right);
    EXPECT_GE(s.top, s.bottom);
  }
}

TEST_F(SelectInput, WindowOfAnObjectSelectionPicksEachObjectOnce) {
  SelectObj s(0);
  Key(s, 'W');
  Move(s, 0, 0);
  // The corner comes from the click, not from the move before it: with a corner at 0,0 the whole
  // of B would lie on the bottom border.
  Click(s, -1, -1);
  Click(s, 20, 5);
  // A has three points inside the window and B two. Picking an object once per point would toggle
  // it, so each must be handled only once; A is picked first and therefore listed last.
  EXPECT_EQ(Picks(s), "B A");
}

TEST_F(SelectInput, DoneFinishesAndRightButtonAdvancesOrPopsTheMenu) {
  SelectPoint s(0);
  Click(s, 0, 0);
  s.eventKind = EventDone;
  // With the done event the input ends the selection instead of picking at 0,0. A.0 is already
  // picked there, and a click would have taken it away.
  s.OnInput(0, 0, 0);
  EXPECT_EQ(ui.active, nullptr);
  EXPECT_EQ(ui.statuses.back(), " *OK* ");
  EXPECT_EQ(ui.mouseRepeats, 1);
  EXPECT_EQ(s.eventKind, EventDone);
  s.eventKind = EventCancelled;  // the rest after a cancelled window: nothing is picked
  s.OnInput(2, 0, 0);
  // The cancelled event swallows exactly one input: A.1 lies at 2,0 but is not picked, and the
  // next click works again.
  EXPECT_EQ(s.eventKind, EventMove);
  EXPECT_EQ(Picks(s), "A.0");
  // The right button before the first corner cancels the window too.
  Key(s, 'W');
  Move(s, 1, 1);
  s.PopupMenu(true);
  EXPECT_EQ(ui.prompts.back(), "Selection window cancelled ");
  EXPECT_EQ(s.windowState, WindowNone);

  // Finishing cleared the active selection, so it is set by hand here. Without an open window the
  // right button shows the menu and leaves the selection active; passing false ends the selection
  // and keeps its picks.
  ui.active = &s;
  s.PopupMenu(true);
  EXPECT_EQ(ui.popups, std::vector<std::string>{"select"});
  EXPECT_EQ(ui.active, &s);
  s.PopupMenu(false);
  EXPECT_EQ(ui.active, nullptr);
  EXPECT_EQ(ui.icons.back(), 2);
  EXPECT_EQ(Picks(s), "A.0");
}

TEST_F(SelectInput, LinkedSelectionsRefuseEachOthersItems) {
  SelectPoint first(0), second(0);
  first.SetLinks(&first);
  // A selection's slot among its links decides which mark it draws: slot 0 uses DrawPicked and
  // slot 1 DrawPickedSecond. It must list itself as well as the other selection.
  second.SetLinks(&first, &second);
  Click(first, 0, 0);
  Click(second, 0, 0);
  EXPECT_EQ(Picks(first), "A.0");
  EXPECT_EQ(Picks(second), "");
  Click(second, 2, 0);
  EXPECT_EQ(Picks(second), "A.1");
  EXPECT_NE(a->PointAt(1)->drawState & DrawPickedSecond, 0u);
  EXPECT_NE(a->PointAt(0)->drawState & DrawPicked, 0u);
  Click(first, 0, 0);  // a second pick in the selection that holds it unpicks
  EXPECT_EQ(Picks(first), "");
  EXPECT_EQ(a->PointAt(0)->drawState & DrawModeBits, 0u);
  // A.0 became free when the first selection unpicked it, so the second one may now take it.
  Click(second, 0, 0);
  EXPECT_EQ(Picks(second), "A.0 A.1");
  // Allowed sharing skips the refusal.
  Click(first, 10, 0);
  // The last argument permits sharing. Without it B.0 is refused because the first selection holds
  // it; with it both selections hold the point.
  EXPECT_FALSE(second.TogglePick(b, false, b->PointAt(0), GroupExpand, false));
  EXPECT_TRUE(second.TogglePick(b, false, b->PointAt(0), GroupExpand, true));
  EXPECT_EQ(Picks(second), "B.0 A.0 A.1");
  EXPECT_EQ(Picks(first), "B.0");
}

TEST_F(SelectInput, ALinkedSelectionDestroyedLeavesNoLink) {
  // This one is on the heap because Clear with true as its second argument deletes the selection
  // itself.
  auto* first = new SelectObj(0);
  SelectObj second(0);
  first->SetLinks(first);
  second.SetLinks(first, &second);
  Click(*first, 10, 0);
  first->Clear(true, true);
  // The destroyed selection leaves an empty slot and the others do not move up, so the second
  // keeps index 1. B is free again, since the entry that held it is gone.
  EXPECT_EQ(second.Link(0), nullptr);
  Click(second, 10, 0);
  EXPECT_EQ(Picks(second), "B");
  EXPECT_EQ(second.LinkIndex(), 1);
}

TEST_F(SelectInput, NextEntryWalksMostRecentFirstAndStartsAgain) {
  SelectObj s(0);
  ObjectClass* c = Named("C", {{20, 0, 'L'}, {22, 0, 'L'}});
  ObjectClass* o = nullptr;
  PointClass* p = nullptr;
  EXPECT_FALSE(s.NextEntry(o, p, true));
  for (ObjectClass* x : {a, b, c}) s.PickEntry(x, nullptr);
  // The call that returns false also rewinds the walk, which is why the second round yields C, B,
  // A again without a reset.
  for (int round = 0; round < 2; ++round) {
    std::string walked;
    while (s.NextEntry(o, p, false)) walked += o->GetName().str();
    EXPECT_EQ(walked, "CBA") << round;
  }
  // A walk stopped early continues where it stopped.
  ASSERT_TRUE(s.NextEntry(o, p, true));
  EXPECT_EQ(o, c);
  ASSERT_TRUE(s.NextEntry(o, p, true));
  EXPECT_EQ(o, b);
  // Picking an entry that is already held removes it. The walk has just returned b, and it must
  // still reach a without skipping it or touching the removed entry.
  s.PickEntry(b, nullptr);  // the entry about to be walked goes
  ASSERT_TRUE(s.NextEntry(o, p, true));
  EXPECT_EQ(o, a);
  EXPECT_FALSE(s.NextEntry(o, p, true));
}

TEST_F(SelectInput, DecurvedCopiesMapTheWalkAndMapBack) {
  ObjectClass* arc = Named("R", {{0, 10, 'X'}, {1, 11, 'C'}, {2, 10, 'L'}, {1, 5, 'L'}});
  SelectPoint s(0);
  s.PickEntry(arc, arc->PointAt(0));
  s.PickEntry(b, b->PointAt(1));
  s.BuildDecurvedObjects();
  ASSERT_EQ(s.DecurvedObjects().size(), 2u);
  // Copies follow the order of the entries, latest first: index 0 belongs to b and index 1 to the
  // arc's object.
  ObjectClass* copy = s.DecurvedObjects()[1].copy.get();
  EXPECT_EQ(s.DecurvedObjects()[1].source, arc);
  EXPECT_GT(copy->PointCount(), arc->PointCount());
  EXPECT_EQ(KindsOf(*copy).find('X'), std::string::npos);

  ObjectClass* o = nullptr;
  PointClass* p = nullptr;
  // With false the walk hands out the copies and their points, with true the stored originals.
  // DecurvedPoint leads from a copy's point back to its source.
  ASSERT_TRUE(s.NextEntry(o, p, false));
  EXPECT_NE(o, b);  // b's copy
  EXPECT_EQ(p->x, 12);
  ASSERT_TRUE(s.NextEntry(o, p, false));
  EXPECT_EQ(o, copy);
  EXPECT_TRUE(copy->HasPoint(p));
  EXPECT_EQ(s.DecurvedPoint(p), arc->PointAt(0));
  EXPECT_FALSE(s.NextEntry(o, p, false));

  ASSERT_TRUE(s.NextEntry(o, p, true));  // as stored
  EXPECT_EQ(o, b);
  EXPECT_EQ(p, b->PointAt(1));
  // Running the walk to its end rewinds it.
  while (s.NextEntry(o, p, true)) {
  }
  PointClass elsewhere(50, 50);
  // A point that belongs to no copy comes back unchanged, so callers need not check where a point
  // came from.
  EXPECT_EQ(s.DecurvedPoint(&elsewhere), &elsewhere);
}

TEST_F(SelectInput, PickByNameAndByPosition) {
  ObjectClass* twin = Named("B", {{30, 0, 'L'}, {32, 0, 'L'}, {34, 0, 'L'}});
  int i = 0;
  for (ObjectClass* o = drawing.firstObject; o; o = o->next) {
    // PickByPosition looks for these stored numbers: A is 0, B is 1 and the twin is 2, with points
    // counted from 0 in each object.
    o->startPos = i++;
    int k = 0;
    for (PointClass* p = o->firstPoint; p; p = p->next) p->startPos = k++;
  }
  struct Case {
    const char* object;
    const char* point;
    bool found;
    const char* picks;
  };
  const Case byName[] = {
      {"A", "1", true, "A.1"},
      {"B", "2", true, "B.2"},  // the first B has no point "2": the search goes on
      {"B", "", true, ""},      // a point selection given no point picks nothing
      {"Z", "", false, ""},
      {"A", "9", false, ""},
  };
  for (const Case& c : byName) {
    SelectPoint s(0);
    EXPECT_EQ(s.PickByName(c.object, c.point), c.found) << c.object << " " << c.point;
    EXPECT_EQ(Picks(s), c.picks) << c.object << " " << c.point;
  }
  SelectObj objects(0);
  EXPECT_TRUE(objects.PickByName("B", ""));
  // Both objects are called B, so only the pointer shows that the first in the list was taken.
  EXPECT_EQ(objects.PickedObjects(), std::vector<ObjectClass*>{b});

  SelectPoint points(0);
  // Object 2 is the twin and its point 2 lies at 34,0. The two calls below fail because object 1
  // has no point 5 and there is no object 7.
  EXPECT_TRUE(points.PickByPosition(2, 2));
  EXPECT_FALSE(points.PickByPosition(1, 5));
  EXPECT_FALSE(points.PickByPosition(7, -1));
  EXPECT_EQ(Picks(points), "B.2");
  EXPECT_EQ(points.Entries().front().object, twin);
  SelectObj byPosition(0);
  EXPECT_TRUE(byPosition.PickByPosition(1, -1));
  EXPECT_EQ(Picks(byPosition), "B");
}

TEST_F(SelectInput, PreviewFlagClearAndDeleteItself) {
  auto* s = new SelectObj(0);
  s->PickEntry(a, nullptr);
  s->PickEntry(b, nullptr);
  s->SetPreviewFlag(false);
  // Even with false as the argument, the picked objects carry the temporary flag afterwards. Clear
  // has to take it off again.
  EXPECT_NE(a->state & ObjectTemporary, 0u);
  EXPECT_NE(b->state & ObjectTemporary, 0u);
  // The first argument of Clear reports the unpicking in the status line, the second deletes the
  // selection.
  s->Clear(true, false);
  EXPECT_FALSE(s->HasSelection());
  EXPECT_EQ(a->state & ObjectTemporary, 0u);
  EXPECT_EQ(b->drawState & DrawModeBits, 0u);
  EXPECT_EQ(ui.statuses.back(), " Object unselected -");
  s->PickEntry(a, nullptr);
  s->Clear(false, true);  // deletes itself (ASan reports a leak otherwise)
  EXPECT_EQ(a->drawState & DrawModeBits, 0u);
}

TEST_F(SelectInput, ChooserHighlightRestoresTheDrawState) {
  // A bit set beforehand shows that the highlight puts back the saved state rather than merely
  // clearing its own mark.
  a->drawState = 0x400;
  SelectPoint s(0);
  s.SetCandidates({{a, a->firstPoint}, {b, b->firstPoint}});
  // Candidates are counted from 1, so with two of them 3 is the first number out of range.
  s.HighlightCandidate(1);
  EXPECT_NE(a->drawState & DrawPicked, 0u);
  s.HighlightCandidate(2);
  EXPECT_EQ(a->drawState, 0x400u);
  EXPECT_NE(b->drawState & DrawPicked, 0u);
  s.HighlightCandidate(3);  // out of range: only the old highlight goes
  EXPECT_EQ(b->drawState, 0u);
  s.UnhighlightCandidate();
  EXPECT_EQ(ui.objectMarks, 8);
}

TEST_F(SelectInput, SelectionToYamlWritesOneRecordPerEntry) {
  SelectObj objects(0);
  objects.PickEntry(a, nullptr);
  objects.PickEntry(b, nullptr);
  const std::string text = SelectionToYaml(&objects)->ToText().str();
  // Searching backwards from position 0 can match only at the start, so this checks that the text
  // begins with B, the latest pick.
  EXPECT_EQ(text.rfind("- Name: B\n", 0), 0u) << text;
  EXPECT_NE(text.find("\n- Name: A\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Points:"), std::string::npos);
  EXPECT_EQ(SelectionToYaml(&objects)->ToText().str(), text);  // the walk starts again

  SelectPoint points(0);
  points.PickEntry(a, a->PointAt(1));
  // The positions are set after the pick and still appear in the text, so they are read when it is
  // written.
  a->startPos = 4;
  a->PointAt(1)->startPos = 1;
  const std::string refs = SelectionToYaml(&points)->ToText().str();
  EXPECT_EQ(refs.find("- "), 0u);
  EXPECT_NE(refs.find("X: 2\n"), std::string::npos) << refs;
  EXPECT_NE(refs.find("StartPos: 1\n"), std::string::npos) << refs;
  EXPECT_NE(refs.find("StartObjPos: 4\n"), std::string::npos) << refs;
  EXPECT_EQ(refs.find("Name: A"), std::string::npos) << refs;  // no object record
  SelectPoint none(0);
  EXPECT_EQ(SelectionToYaml(&none)->Count(), 0);
}

// Objects and points destroyed while a selection holds them leave it at once.
TEST_F(SelectInput, DestroyedItemsLeaveLiveSelections) {
  SelectObj objects(0);
  SelectPoint points(0);
  objects.PickEntry(a, nullptr);
  objects.PickEntry(b, nullptr);
  points.PickEntry(a, a->PointAt(2));
  points.PickEntry(b, b->PointAt(0));
  points.SetCandidates({{b, b->PointAt(1)}});
  ObjectClass* o = nullptr;
  PointClass* p = nullptr;
  ASSERT_TRUE(objects.NextEntry(o, p, true));  // a walk is open on b

  // Only the point selection loses an entry here, since the object selection holds A as a whole.
  a->DeletePoint(a->PointAt(2));
  EXPECT_EQ(Picks(points), "B.0");
  drawing.UnlinkObject(b);
  delete b;
  EXPECT_EQ(Picks(objects), "A");
  EXPECT_EQ(Picks(points), "");
  // The walk stood on b when it was destroyed and must continue with a, not with freed memory.
  ASSERT_TRUE(objects.NextEntry(o, p, true));
  EXPECT_EQ(o, a);
  EXPECT_FALSE(objects.NextEntry(o, p, true));
  const int marks = ui.objectMarks;
  points.HighlightCandidate(1);  // the destroyed candidate is none now
  EXPECT_EQ(ui.objectMarks, marks);
  Click(points, 10, 0);  // nothing left there
  EXPECT_EQ(Picks(points), "");
}

TEST_F(SelectInput, WindowBandDestroyedWithTheDrawing) {
  SelectPoint s(0);
  Key(s, 'W');
  Move(s, 0, 0);
  Click(s, -1, -1);
  ASSERT_NE(s.RubberBand(), nullptr);
  // This destroys the band along with A and B, so the selection must drop its pointer. The window
  // itself stays open, and the second click still closes it normally.
  drawing.DeleteAllObjects();
  EXPECT_EQ(s.RubberBand(), nullptr);
  Move(s, 5, 5);
  Click(s, 5, 5);
  EXPECT_EQ(s.windowState, WindowNone);
  EXPECT_EQ(Picks(s), "");
}

TEST_F(SelectInput, ASelectionDestroyedMidWindowTakesItsBandAlong) {
  {
    // The inner block makes the destructor run before the checks below.
    SelectObj s(0);
    Key(s, 'W');
    Move(s, 0, 0);
    Click(s, -1, -1);
    EXPECT_EQ(drawing.ObjectCount(), 3);
    EXPECT_EQ(ui.active, &s);
  }
  EXPECT_EQ(drawing.ObjectCount(), 2);
  EXPECT_EQ(ui.active, nullptr);  // the service keeps no reference to it
}

TEST_F(SelectInput, ChooserCandidateDestroyedWhileChoosingPicksNothing) {
  ObjectClass* twin = Named("T", {{0, 0, 'L'}, {0, 5, 'L'}});
  // T shares the place 0,0 with A.0, so the click is ambiguous and the chooser opens. T comes
  // second in the drawing, so choice 2 is the very object that the callback destroys before the
  // choice is returned.
  ui.choose = 2;
  ui.onChoose = [&](SelectType*, const std::vector<SelectCandidate>&) {
    drawing.UnlinkObject(twin);
    delete twin;
  };
  SelectPoint s(0);
  Click(s, 0, 0);
  EXPECT_EQ(ui.chooserCalls, 1);
  // The selection does not fall back to A.0, the candidate that is still there.
  EXPECT_EQ(Picks(s), "");
}

}  // namespace

namespace {

TEST_F(SelectInput, WindowKeepsPointsPickedBefore) {
  SelectPoint s(0);
  Click(s, 2, 0);
  Key(s, 'W');
  Move(s, 0, 0);
  Click(s, -1, -1);
  Click(s, 3, 3);
  // A.1 was picked before and lies inside the window too. Toggling it would remove it, so the
  // window only adds; the entry count shows that it is not held twice.
  EXPECT_EQ(SortedPicks(s), "A.0 A.1 A.2");
  EXPECT_EQ(s.EntryCount(), 3);
}

}  // namespace
