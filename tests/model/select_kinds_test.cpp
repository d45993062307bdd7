// The selection kinds: finders and their pick radius, the chooser, replacing kinds, groups,
// option filters, prompts, SelectAll, TakeOver, highlighting and deleting the picked items.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "model/object.h"
#include "select_testing.h"

namespace {

using MakeSelection = std::function<SelectType*(FuncOptions)>;

template <class T>
MakeSelection Maker() {
  return [](FuncOptions o) -> SelectType* { return new T(o); };
}

class SelectKinds : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    a = Named("A", {{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'L'}});
    b = Named("B", {{10, 0, 'L'}, {14, 0, 'L'}});
  }
  ObjectClass* a = nullptr;
  ObjectClass* b = nullptr;
};

TEST_F(SelectKinds, PromptsCursorsAndFlagsOfEachKind) {
  struct Case {
    MakeSelection make;
    const char* prompt;
    const char* promptText;
    const char* selected;
    const char* unselected;
    int cursor;
    bool picksPoints;
    bool noGroupExpansion;
  };
  const char* pointText = "Select point (selection done is RightMouse) :";
  const char* objectText = "Select object (selection done is RightMouse) :";
  const Case cases[] = {
      {Maker<SelectPoint>(), "Select Point(s) : ", pointText, " Point selected -",
       " Point unselected -", 1, true, false},
      {Maker<SelectOnePoint>(), "Select a Point : ", pointText, " Point selected -",
       " Point unselected -", 2, true, true},
      {Maker<SelectOnePlaid>(), "Select a Point : ", pointText, " Point selected -",
       " Point unselected -", 2, false, true},
      {Maker<SelectPlaid>(), "Select Point(s) : ", pointText, " Point selected -",
       " Point unselected -", 1, false, false},
      {Maker<SelectOneSegment>(), "Select start of segment :", "Select first point of a segment :",
       " Segment selected -", " Segment unselected -", 2, true, true},
      {Maker<SelectSegment>(), "Select start of segment :", "Select first point of a segment :",
       " Segment selected -", " Segment unselected -", 2, true, false},
      {Maker<SelectObj>(), "Select Object(s) :", objectText, " Object selected -",
       " Object unselected -", 0, false, false},
      {Maker<SelectOneObj>(), "Select an Object :", objectText, " Object selected -",
       " Object unselected -", 2, false, true},
      {Maker<SelectOneGroup>(), "Select a Group :", "Select a Group :", " Object selected -",
       " Object unselected -", 2, false, true},
      {Maker<SelectOneMarkerPiece>(), "Select a Piece :", "Select a Group :",
       " Object selected -", " Object unselected -", 2, false, true},
      {Maker<SelectObjectWithoutGroup>(), "Select Object(s) :", objectText, " Object selected -",
       " Object unselected -", 0, false, true},
  };
  int i = 0;
  for (const Case& c : cases) {
    std::unique_ptr<SelectType> s(c.make(0));
    ui.prompts.clear();
    ui.statuses.clear();
    ui.icons.clear();
    s->ShowPrompt();
    s->SaySelected();
    s->SayUnselected();
    s->SetCursorKind();
    EXPECT_EQ(ui.prompts, std::vector<std::string>{c.prompt}) << i;
    EXPECT_EQ(s->PromptText(), c.promptText) << i;
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{c.selected, c.unselected})) << i;
    EXPECT_EQ(ui.icons, std::vector<int>{c.cursor}) << i;
    EXPECT_EQ(s->PicksPoints(), c.picksPoints) << i;
    EXPECT_EQ(s->NoGroupExpansion(), c.noGroupExpansion) << i;
    EXPECT_EQ(s->HelpContext(), 12) << i;
    ++i;
  }
}

TEST_F(SelectKinds, PickRadiusIsHundredPixels) {
  struct Case {
    MakeSelection make;
    double x, y;  // the click; A.0 and A's first edge are at distance 1.5 or 0.9
    double pixelsPerInch;
    const char* picks;
  };
  const Case cases[] = {
      {Maker<SelectPoint>(), -1.5, 0, 100, ""},       // 150 pixels
      {Maker<SelectPoint>(), -0.9, 0, 100, "A.0"},    // 90 pixels
      {Maker<SelectPoint>(), -1.5, 0, 50, "A.0"},     // 75 pixels when zoomed out
      {Maker<SelectObj>(), 2, -1.5, 100, ""},
      {Maker<SelectObj>(), 2, -0.9, 100, "A"},
      {Maker<SelectOneSegment>(), 2, -0.9, 100, "A.0"},
      {Maker<SelectOneSegment>(), 2, -1.5, 100, ""},
  };
  for (const Case& c : cases) {
    ui.pixelsPerInch = c.pixelsPerInch;
    std::unique_ptr<SelectType> s(c.make(0));
    Click(*s, c.x, c.y);
    EXPECT_EQ(Picks(*s), c.picks) << c.x << "," << c.y << " at " << c.pixelsPerInch;
  }
}

TEST_F(SelectKinds, EquallyNearPointsGoToTheChooser) {
  ObjectClass* c = Named("C", {{0, 0, 'L'}, {0, -4, 'L'}});
  struct Case {
    int choose;
    const char* picks;
  };
  for (const Case& k : {Case{1, "A.0"}, Case{2, "C.0"}, Case{0, ""}}) {
    ui.choose = k.choose;
    ui.chooserCalls = 0;
    SelectPoint s(0);
    Click(s, 0.1, 0.1);
    EXPECT_EQ(ui.chooserCalls, 1);
    EXPECT_EQ(ui.chooserSizes.back(), 2);
    EXPECT_EQ(Picks(s), k.picks) << k.choose;
  }
  EXPECT_EQ(c->drawState, 0u);  // the chooser's highlight is gone
  // The base service takes the first candidate.
  TheSelectInterface = nullptr;
  SelectPoint s(0);
  Click(s, 0.1, 0.1);
  EXPECT_EQ(Picks(s), "A.0");
  TheSelectInterface = &ui;
  // Far away the chooser is still asked, then the radius refuses.
  ui.choose = 1;
  ui.chooserCalls = 0;
  SelectPoint far(0);
  Click(far, -5, 0);
  EXPECT_EQ(ui.chooserCalls, 1);
  EXPECT_EQ(Picks(far), "");
}

TEST_F(SelectKinds, ReplacingKindsMoveThePick) {
  struct Step {
    double x, y;
    const char* picks;
  };
  const Step objectSteps[] = {{2, 0.1, "A"}, {12, 0.1, "B"}, {12, 0.1, ""}, {2, 0.1, "A"}};
  SelectOneObj one(0);
  for (const Step& s : objectSteps) {
    Click(one, s.x, s.y);
    EXPECT_EQ(Picks(one), s.picks) << s.x;
  }
  const Step pointSteps[] = {{0, 0, "A.0"}, {4, 0.1, "A.1"}, {4, 0.1, ""}, {10, 0, "B.0"}};
  SelectOnePoint point(0);
  for (const Step& s : pointSteps) {
    Click(point, s.x, s.y);
    EXPECT_EQ(Picks(point), s.picks) << s.x;
  }
  EXPECT_EQ(a->PointAt(1)->drawState & DrawModeBits, 0u);
}

TEST_F(SelectKinds, GroupsAreExpandedByKind) {
  const int g = drawing.NewGroupId();
  a->SetGroup(g);
  b->SetGroup(g);
  ObjectClass* c = Named("C", {{20, 0, 'L'}, {24, 0, 'L'}});
  struct Case {
    MakeSelection make;
    const char* afterFirst;
    const char* afterSecond;  // A clicked again
    const char* afterC;
  };
  const Case cases[] = {
      {Maker<SelectObj>(), "B A", "", "C"},
      {Maker<SelectObjectWithoutGroup>(), "A", "", "C"},
      {Maker<SelectOneObj>(), "A", "", "C"},
      {Maker<SelectOneGroup>(), "B A", "", "C"},
      {Maker<SelectOneMarkerPiece>(), "B A", "", "C"},
  };
  int i = 0;
  for (const Case& k : cases) {
    std::unique_ptr<SelectType> s(k.make(0));
    Click(*s, 2, 0.1);
    EXPECT_EQ(Picks(*s), k.afterFirst) << i;
    Click(*s, 2, 0.1);
    EXPECT_EQ(Picks(*s), k.afterSecond) << i;
    Click(*s, 22, 0.1);
    EXPECT_EQ(Picks(*s), k.afterC) << i;
    ++i;
  }
  // A one-group pick moves from the group to C and back.
  SelectOneGroup one(0);
  Click(one, 22, 0.1);
  Click(one, 12, 0.1);
  EXPECT_EQ(Picks(one), "B A");
  EXPECT_EQ(c->drawState & DrawModeBits, 0u);
  // A group id that no listed group has: the object alone.
  ObjectClass* d = Named("D", {{30, 0, 'L'}, {34, 0, 'L'}});
  d->SetGroup(77);
  SelectObj objects(0);
  Click(objects, 32, 0.1);
  EXPECT_EQ(Picks(objects), "D");
  Click(objects, 32, 0.1);
  EXPECT_EQ(Picks(objects), "");
}

// Clearing takes every pick away, group members and all, each unmarked once; a member picked
// alone leaves the rest of its group as it was.
TEST_F(SelectKinds, ClearingUnmarksEveryPickOfGroupsAndLoneObjects) {
  const int g = drawing.NewGroupId();
  a->SetGroup(g);
  b->SetGroup(g);
  ObjectClass* c = Named("C", {{20, 0, 'L'}, {24, 0, 'L'}});
  SelectObj s(0);
  Click(s, 2, 0.1);
  Click(s, 22, 0.1);
  ASSERT_EQ(Picks(s), "C B A");
  SelectObjectWithoutGroup lone(0);
  Click(lone, 2, 0.1);
  ASSERT_EQ(Picks(lone), "A");
  const std::size_t before = ui.statuses.size();
  s.Clear(true, false);
  EXPECT_FALSE(s.HasSelection());
  EXPECT_EQ(ui.statuses.size() - before, 3u);
  for (const ObjectClass* o : {b, c}) EXPECT_EQ(o->drawState & DrawModeBits, 0u) << o->GetName().str();
  EXPECT_EQ(Picks(lone), "A");
  lone.Clear(true, false);
  EXPECT_FALSE(lone.HasSelection());
  EXPECT_EQ(a->drawState & DrawModeBits, 0u);
}

TEST_F(SelectKinds, ALockedLayerOfAGroupMemberStopsOneObjectKinds) {
  const int g = drawing.NewGroupId();
  a->SetGroup(g);
  b->SetGroup(g);
  b->layer = 3;
  drawing.Layer(3).locked = 1;
  SelectObj many(0);
  Click(many, 2, 0.1);  // the object finder checks groups: A is not found
  EXPECT_EQ(Picks(many), "");
  Key(many, 'A');       // SelectAll of SelectObj does not: A is picked with its group
  EXPECT_EQ(SortedPicks(many), "A B");
  SelectOneObj one(0);
  Key(one, 'A');
  EXPECT_EQ(Picks(one), "");
}

TEST_F(SelectKinds, ObjectOptionFilters) {
  ObjectClass* text = Named("T", {{0, 20, 'L'}}, ObjectText);
  ObjectClass* insertion = Named("I", {{5, 20, 'L'}, {6, 20, 'L'}}, ObjectInsertion);
  ObjectClass* marker = Named("m", {{10, 20, 'L'}, {12, 20, 'L'}}, ObjectMarker);
  ObjectClass* dot = Named("d", {{15, 20, 'L'}});
  ObjectClass* grouped = Named("g", {{20, 20, 'L'}, {22, 20, 'L'}});
  grouped->SetGroup(drawing.NewGroupId());
  const ObjectClass* all[] = {a, text, insertion, marker, dot, grouped};
  auto bit = [](EFuncOptions o) { return OptionBit(o); };
  struct Case {
    FuncOptions options;
    const char* eligible;  // names among A T I m d g
  };
  const Case cases[] = {
      {0, "ATImdg"},
      {bit(fHideNoText) | bit(fHideNoPoly), "ATmdg"},
      {bit(fHideNoSymbol), "I"},
      {bit(fHideNoMarker), "m"},
      {bit(fHideNoPolyOrSymbol), "AImdg"},
      {bit(fHideNoGroup), "g"},
      {bit(fHideNoDot), "Td"},
      {bit(fHideNoMarker) | bit(fHideNoDot), "mTd"},
      {bit(fSelNoDot), "AImg"},
      {bit(fSelNoDot) | bit(fHideNoDot), ""},
      {bit(fHideNoArrow) | bit(fHideArrow), "ATImdg"},  // point filters: no effect on objects
  };
  for (const Case& c : cases) {
    std::string eligible;
    for (const ObjectClass* o : all) {
      if (ObjectPassesOptions(o, c.options)) eligible += o->GetName().str();
    }
    std::string expected = c.eligible;
    std::string got = eligible;
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << c.options;
  }
  SelectObj texts(bit(fHideNoText));
  Key(texts, 'A');
  EXPECT_EQ(Picks(texts), "T");
}

TEST_F(SelectKinds, PointOptionFilters) {
  ObjectClass* arc = Named("R", {{0, 10, 'X'}, {1, 11, 'C'}, {2, 10, 'L'}});
  PointClass* withArrow = a->PointAt(1);
  withArrow->NewArrow("g", 0, 0);
  a->PointAt(2)->SetNotchType(NotchSingle);
  auto bit = [](EFuncOptions o) { return OptionBit(o); };
  struct Case {
    FuncOptions options;
    const char* picks;  // SelectAll of a point selection, sorted
  };
  const Case cases[] = {
      {0, "A.0 A.1 A.2 B.0 B.1 R.0 R.1 R.2"},
      {bit(fHideNoArrow), "A.1"},
      {bit(fHideArrow), "A.0 A.2 B.0 B.1 R.0 R.1 R.2"},
      {bit(fHideNoNotch), "A.2"},
      {bit(fSelNoXarcCorner), "A.0 A.1 A.2 B.0 B.1 R.0 R.2"},
      {bit(fHideNoArrow) | bit(fHideArrow), ""},
      {bit(fHideNoText), ""},  // the object test comes last
  };
  for (const Case& c : cases) {
    SelectPoint s(c.options);
    Key(s, 'A');
    EXPECT_EQ(SortedPicks(s), c.picks) << c.options;
  }
  // fHideNoArrow marks its points with mode bit 0x10.
  SelectPoint arrows(bit(fHideNoArrow));
  EXPECT_EQ(arrows.PointFilter(), 0x10);
  arrows.PickEntry(a, withArrow);
  EXPECT_NE(withArrow->drawState & DrawMode10, 0u);
  SelectOneSegment segments(bit(fHideNoArrow));
  EXPECT_EQ(segments.PointFilter(), 0x30);

  // Excluded point and restricted object.
  SelectPoint s(0);
  s.SetExcludedPoint(a->PointAt(0));
  s.SetRestrictedObject(a);
  Key(s, 'A');
  EXPECT_EQ(SortedPicks(s), "A.1 A.2");
  Click(s, 10, 0);  // B lies outside the restriction
  EXPECT_EQ(SortedPicks(s), "A.1 A.2");
  EXPECT_FALSE(s.IsEligible(arc, arc->PointAt(0)));
  SelectPoint free(0);
  EXPECT_TRUE(free.IsEligible(a, a->PointAt(1)));
  EXPECT_FALSE(free.IsEligible(b, a->PointAt(1)));  // a point of another object
}

TEST_F(SelectKinds, SegmentKindsNeedTwoPointsAndGiveTheArcStart) {
  ObjectClass* arc = Named("R", {{0, 10, 'X'}, {1, 11, 'C'}, {2, 10, 'O'}});
  Named("d", {{30, 0, 'L'}});
  SelectOneSegment s(0);
  Click(s, 1.9, 10.5);  // near the second half of the arc
  EXPECT_EQ(Picks(s), "R.0");
  EXPECT_EQ(ui.segmentMarks.back(), arc->PointAt(0));
  Click(s, 0.1, 10.5);  // the first half: the same pick, so it goes
  EXPECT_EQ(Picks(s), "");
  Click(s, 30, 0.1);    // a dot starts no segment
  EXPECT_EQ(Picks(s), "");
  Key(s, 'A');
  EXPECT_EQ(SortedPicks(s), "A.0 A.1 A.2 B.0 B.1 R.0 R.1 R.2");
}

TEST_F(SelectKinds, SelectAllDoesNotPickTwice) {
  SelectPoint s(0);
  Click(s, 4, 0);
  Key(s, 'A');
  EXPECT_EQ(s.EntryCount(), 5);
  EXPECT_EQ(SortedPicks(s), "A.0 A.1 A.2 B.0 B.1");
  SelectObj o(0);
  Click(o, 12, 0.1);
  Key(o, 'A');
  EXPECT_EQ(Picks(o), "A B");
}

TEST_F(SelectKinds, DeletePickedPointsRepairsTheObjectOnce) {
  // Two of the three points of an open triangle: the repair deletes the object left with one
  // point; of a closed one, the object stays as a dot.
  struct Case {
    int lastKind;
    int first, second;
    bool stays;
  };
  for (const Case& c : {Case{'O', 1, 2, false}, Case{'L', 0, 1, true}}) {
    ObjectClass* t = Named("T", {{20, 0, 'L'}, {24, 0, 'L'}, {22, 3, c.lastKind}});
    auto* other = new SelectPoint(0);  // another selection holding one of the points
    other->PickEntry(t, t->PointAt(c.first));
    auto* s = new SelectPoint(0);
    s->PickEntry(t, t->PointAt(c.first));
    s->PickEntry(t, t->PointAt(c.second));
    s->DeletePicked();  // deletes s
    EXPECT_EQ(drawing.HasObject(t), c.stays) << c.lastKind;
    EXPECT_EQ(drawing.ObjectCount(), c.stays ? 3 : 2);
    if (c.stays) {
      EXPECT_EQ(t->PointCount(), 1);
    }
    EXPECT_FALSE(other->HasSelection());
    delete other;
  }

  // One point of a square: the object stays with three.
  ObjectClass* q = Named("Q", {{30, 0, 'L'}, {34, 0, 'L'}, {34, 4, 'L'}, {30, 4, 'L'}});
  auto* one = new SelectPoint(0);
  one->PickEntry(q, q->PointAt(2));
  one->DeletePicked();
  ASSERT_TRUE(drawing.HasObject(q));
  EXPECT_EQ(PlacesOf(*q), "30,0 34,0 30,4");
}

TEST_F(SelectKinds, DeletePickedObjectsLeaveTheDrawing) {
  SelectObj other(0);
  other.PickEntry(a, nullptr);
  auto* s = new SelectObj(0);
  s->PickEntry(a, nullptr);
  s->PickEntry(b, nullptr);
  s->DeletePicked();
  EXPECT_EQ(drawing.ObjectCount(), 0);
  EXPECT_FALSE(other.HasSelection());
}

TEST_F(SelectKinds, PlaidKindsPickAndDeletePlaidPoints) {
  PointClass* p0 = a->AddPlaidPoint(1, 1);
  a->AddPlaidPoint(3, 1);
  b->AddPlaidPoint(11, 1);
  a->SetCurrentPlaid(p0);
  SelectPlaid s(0);
  Click(s, 1.1, 1.1);  // nearer to the plaid point than to any outline point
  Click(s, 11, 0.9);
  EXPECT_EQ(Picks(s), "B.p0 A.p0");
  EXPECT_FALSE(s.IsEligible(a, a->PointAt(0)));
  SelectPlaid all(0);
  Key(all, 'A');
  EXPECT_EQ(SortedPicks(all), "A.p0 A.p1 B.p0");
  SelectOnePlaid one(0);
  Click(one, 1, 1);
  Click(one, 3, 1);
  EXPECT_EQ(Picks(one), "A.p1");
  one.Clear(false, false);

  auto* doomed = new SelectPlaid(0);
  doomed->PickEntry(a, p0);
  doomed->DeletePicked();
  EXPECT_EQ(a->PlaidCount(), 1);
  EXPECT_EQ(a->currentPlaid, nullptr);
  EXPECT_EQ(Picks(s), "B.p0");
  EXPECT_EQ(a->PointCount(), 3);
}

TEST_F(SelectKinds, TakeOverCopiesIntoAnEmptySelection) {
  SelectObj objects(0);
  objects.PickEntry(a, nullptr);
  objects.PickEntry(b, nullptr);
  SelectPoint points(0);
  points.TakeOver(&objects);  // object entries bring all their points
  EXPECT_EQ(SortedPicks(points), "A.0 A.1 A.2 B.0 B.1");
  EXPECT_EQ(ui.statuses.size(), 2u);  // only the two object picks spoke

  SelectPoint some(0);
  some.PickEntry(a, a->PointAt(1));
  some.PickEntry(b, b->PointAt(0));
  SelectObj fromPoints(0);
  fromPoints.TakeOver(&some);
  EXPECT_EQ(Picks(fromPoints), "B A");  // the order of the source stays
  SelectPoint copy(0);
  copy.TakeOver(&some);
  EXPECT_EQ(Picks(copy), Picks(some));
  copy.TakeOver(&objects);  // not empty: nothing happens
  EXPECT_EQ(copy.EntryCount(), 2);
  SelectPoint empty(0);
  fromPoints.TakeOver(&empty);
  EXPECT_EQ(fromPoints.EntryCount(), 2);
  EXPECT_EQ(fromPoints.PickedObjects(), (std::vector<ObjectClass*>{b, a}));
}

TEST_F(SelectKinds, HighlightPickedDrawsEachSegmentOnce) {
  // The closed triangle A: picking two neighbouring points draws its three segments once.
  SelectPoint s(0);
  s.PickEntry(a, a->PointAt(0));
  s.PickEntry(a, a->PointAt(1));
  ui.segmentMarks.clear();
  ui.pointMarks = 0;
  s.HighlightPicked();
  EXPECT_EQ(ui.segmentMarks.size(), 3u);
  for (PointClass* p = a->firstPoint; p; p = p->next) EXPECT_EQ(p->drawState & 0x300, 0u);

  // An open point gets a point mark, and the segment ending at the point after it is none.
  ObjectClass* open = Named("O", {{20, 0, 'L'}, {24, 0, 'O'}, {24, 4, 'L'}});
  SelectPoint o(0);
  o.PickEntry(open, open->PointAt(1));
  o.PickEntry(open, open->PointAt(2));
  ui.segmentMarks.clear();
  ui.pointMarks = 0;
  o.HighlightPicked();
  EXPECT_EQ(ui.pointMarks, 1);
  EXPECT_EQ(ui.segmentMarks, (std::vector<PointClass*>{open->PointAt(2), open->PointAt(0)}));

  SelectObj objects(0);
  objects.PickEntry(a, nullptr);
  const int before = ui.objectMarks;
  objects.HighlightPicked();
  EXPECT_EQ(ui.objectMarks, before + 1);
}

TEST_F(SelectKinds, RestrictedObjectDestroyedLeavesNothingEligible) {
  SelectOnePoint s(0);
  s.SetRestrictedObject(b);
  drawing.UnlinkObject(b);
  delete b;
  Click(s, 0, 0);
  EXPECT_EQ(Picks(s), "");
  EXPECT_EQ(s.RestrictedObject(), nullptr);
}

}  // namespace
