// The Cut and Join commands driven through the headless editor core: the pieces they leave,
// the cut report they hand to the journal, and the picks they refuse.
#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>
#include <string>

#include "commands/driven.h"
#include "foundation/curves.h"
#include "geometry/cutclass.h"
#include "geometry/cutorjoin.h"
#include "geometry/cutsearch.h"
#include "macro/commandlog.h"

namespace {

// Keeps the last cut report; numbers the drawing as the journal does.
class ReportLog : public CommandLog {
 public:
  // The log in use is remembered before this one replaces it, and the destructor puts it back.
  // Nested instances must therefore end in reverse order of creation.
  ReportLog() : before(TheCommandLog()) { SetCommandLog(this); }
  ~ReportLog() override { SetCommandLog(before); }
  void LogCutData(const pYamlStringList& r) override {
    // A later report replaces the earlier one; the counter is what tells a test whether a command
    // reported at all.
    report = r;
    ++reports;
  }
  // Gives an empty string until the first report has arrived.
  std::string Text() const { return report ? std::string(report->ToText().c_str()) : ""; }
  pYamlStringList report;
  int reports = 0;

 private:
  CommandLog* before;
};

struct Pt {
  double x, y;
  int kind;
};

class CutJoinCommandsTest : public DrivenTest {
 protected:
  // The number of curve steps is a setting outside the fixture, so it is saved and then fixed at
  // the default to keep curved results independent of other tests. The journal is installed after
  // the base setup, so it is the log in place when the scripts run.
  void SetUp() override {
    DrivenTest::SetUp();
    savedSteps = CurveSteps();
    SetCurveSteps(DefaultCurveSteps);
    journal.emplace();
  }
  // Undoes the setup in reverse: the previous log is back and the curve steps are restored before
  // the base class tears down.
  void TearDown() override {
    journal.reset();
    SetCurveSteps(savedSteps);
    DrivenTest::TearDown();
  }


  int savedSteps = 0;
  // Optional, so that the log is swapped in and out at SetUp and TearDown instead of living as
  // long as the fixture object.
  std::optional<ReportLog> journal;
};

// The squares overlap from (1,1) to (3,3), so the 3 by 3 square of area 9 falls into a piece of 4
// and a rest of 5. With the cutting square that makes three objects.
TEST_F(CutJoinCommandsTest, SquareCutByAClosedSquare) {
  Poly({{0, 0}, {3, 0}, {3, 3}, {0, 3}}, false);
  ObjectClass* b = Poly({{1, 1}, {5, 1}, {5, 5}, {1, 5}}, false);
  const std::string shapeB = Places(b);
  // Each click lies on one outline only, and each right click ends one selection: first the object
  // to cut, then the one that cuts.
  Script("cmd Cut\nclick 0 2\nrclick 50 50\nclick 5 3\nrclick 50 50");
  const auto objects = Objects();
  ASSERT_EQ(objects.size(), 3u) << Drawing() << out.str();
  EXPECT_EQ(objects.back(), b);
  EXPECT_EQ(Places(b), shapeB) << "the cutting outline is unchanged";
  // Neither the order of the pieces nor the direction of their outlines is fixed here, hence the
  // absolute values and the sort.
  std::vector<double> areas{std::fabs(objects[0]->Area()), std::fabs(objects[1]->Area())};
  std::sort(areas.begin(), areas.end());
  EXPECT_NEAR(areas[0], 4, 1e-9);
  EXPECT_NEAR(areas[1], 5, 1e-9);
  EXPECT_EQ(journal->reports, 1);
  EXPECT_TRUE(CurrentDrawing()->changed);
}

TEST_F(CutJoinCommandsTest, RectangleCutByALineReportsItsIntersections) {
  Poly({{0, 0}, {6, 0}, {6, 3}, {0, 3}}, false);
  // The line rises 1 over a width of 8, so it meets the left side at y = 1 + 1/8 = 1.125 and the
  // right side at y = 1 + 7/8 = 1.875. Its mean height over the rectangle is 1.5, which splits the
  // area of 18 into two pieces of 9.
  ObjectClass* line = Poly({{-1, 1}, {7, 2}}, true);
  const std::string shapeLine = Places(line);
  Script("cmd Cut\nclick 3 0\nrclick 50 50\nclick 7 2\nrclick 50 50");
  const auto objects = Objects();
  ASSERT_EQ(objects.size(), 3u) << Drawing() << out.str();
  EXPECT_EQ(Places(line), shapeLine);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(std::fabs(objects[i]->Area()), 9, 1e-9) << Places(objects[i]);
    const std::string s = Places(objects[i]);
    // Both crossings must be corners of both pieces, since the pieces share the cut edge.
    EXPECT_NE(s.find("0,1.125,"), std::string::npos) << s;
    EXPECT_NE(s.find("6,1.875,"), std::string::npos) << s;
  }
  // The report's intersections, each with its keys in order.
  std::vector<std::string> entries;
  bool inIntersections = false;
  std::istringstream in(journal->Text());
  for (std::string line; std::getline(in, line);) {
    // A line that starts with neither a blank nor a dash is a top-level key: it opens the section
    // when it is the wanted one and closes it otherwise. The trailing blank is part of the
    // report's text.
    if (!line.empty() && line[0] != ' ' && line[0] != '-') inIntersections = line == "Intersections: ";
    // A blank in the third column means a deeper level, such as the values nested under a key, and
    // is skipped.
    if (!inIntersections || line.size() < 3 || line[2] == ' ') continue;
    if (line[0] == '-') entries.emplace_back();
    // The section's own heading gets this far too, but no entry has begun yet, so it is dropped
    // here.
    if (entries.empty()) continue;
    // The key runs from the third column up to the colon, which drops the dash or the indent: "-
    // Index: 1" adds "Index".
    entries.back() += (entries.back().empty() ? "" : " ") + line.substr(2, line.find(':') - 2);
  }
  // Key names in the report's own spelling; they must match it letter by letter.
  const std::string keys =
      "Index Intersection1 SegmentOneType SegmentTwoType SegementOneStart SegementOneEnd "
      "SegementTwoStart SegementTwoEnd";
  EXPECT_EQ(entries, (std::vector<std::string>{keys, keys})) << journal->Text();
}

TEST_F(CutJoinCommandsTest, OpenLineCutByAZigzagGivesFourOpenPieces) {
  // The zigzag crosses the line at x = 1, 3 and 5, which leaves the pieces 0 to 1, 1 to 3, 3 to 5
  // and 5 to 6. The drawing lists them from the far end back, with the zigzag last.
  Poly({{0, 0}, {6, 0}}, true);
  Poly({{0, -1}, {2, 1}, {4, -1}, {6, 1}}, true);
  Script("cmd Cut\nclick 0.2 0\nrclick 50 50\nclick 6 1\nrclick 50 50");
  const auto objects = Objects();
  ASSERT_EQ(objects.size(), 5u) << Drawing();
  EXPECT_EQ(Drawing(),
            "[5,0,L 6,0,O][3,0,L 5,0,O][1,0,L 3,0,O][0,0,L 1,0,O]"
            "[0,-1,L 2,1,L 4,-1,L 6,1,O]");
}

TEST_F(CutJoinCommandsTest, JoinOfTwoOpenLinesBridgesTheGap) {
  Poly({{0, 0}, {2, 0}}, true);
  Poly({{2.5, 0}, {4, 1}}, true);
  Script("cmd Join\nclick 1 0\nrclick 50 50\nclick 4 1\nrclick 50 50");
  // All four points survive in one object; the gap from (2,0) to (2.5,0) has become an ordinary
  // segment.
  EXPECT_EQ(Drawing(), "[0,0,L 2,0,L 2.5,0,L 4,1,O]");
  EXPECT_EQ(journal->reports, 1);
}

TEST_F(CutJoinCommandsTest, CircleCutThroughItsCentreKeepsTwoArcsAPiece) {
  // The typed 2 is the radius, so the full area is 4 pi and each half must come to 2 pi, about
  // 6.28. The tolerance is wider than for straight outlines.
  Script("cmd Circle\nclick 0 0\ntype 2\nkey Enter");
  Poly({{0, -3}, {0, 3}}, true);
  Script("cmd Cut\nclick 2 0\nrclick 50 50\nclick 0 3\nrclick 50 50");
  const auto objects = Objects();
  ASSERT_EQ(objects.size(), 3u) << Drawing();
  for (int i = 0; i < 2; ++i) {
    int arcs = 0;
    // Walks the linked points and adds 1 for each arc point, as the comparison yields 0 or 1.
    for (const PointClass* p = objects[i]->firstPoint; p; p = p->next) arcs += p->kind == PointXarc;
    EXPECT_EQ(arcs, 2) << Places(objects[i]);
    EXPECT_NEAR(std::fabs(objects[i]->Area()), 2 * std::acos(-1.0), 0.05) << Places(objects[i]);
  }
}

// Picks that are no pair of operands (refused by the selection or by the command) set Error
// and leave the drawing as it was.
TEST_F(CutJoinCommandsTest, RefusedPicksChangeNothing) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"a text cut by a line", "cmd Cut\nclick 10 10\nrclick 50 50\nclick 0 1\nrclick 50 50"},
      {"a line cut by a text", "cmd Cut\nclick 0 1\nrclick 50 50\nclick 10 10\nrclick 50 50"},
      {"a line cut by itself", "cmd Cut\nclick 0 1\nrclick 50 50\nclick 0 1\nrclick 50 50"},
      {"a one-point poly joined", "cmd Join\nclick 20 20\nrclick 50 50\nclick 0 1\nrclick 50 50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same three objects: a text at (10,10), a line along x = 0 and a
    // poly of the single point (20,20).
    CurrentDrawing()->DeleteAllObjects();
    ObjectClass* text = CurrentDrawing()->NewObject(ObjectText);
    text->AddPoint(10, 10, PointLine);
    text->SetText("T");
    Poly({{0, 0}, {0, 5}}, true);
    Poly({{20, 20}}, true);
    const std::string before = Drawing();
    // The journal lives through all the cases, so the count is compared with its value before this
    // one.
    const int reports = journal->reports;
    // A refused pick may leave the repeated command waiting: Esc ends it.
    Script(std::string(c.script) + "\nkey Esc");
    EXPECT_EQ(Drawing(), before);
    EXPECT_EQ(Objects().size(), 3u);
    EXPECT_EQ(journal->reports, reports);
    EXPECT_EQ(run.System().CurrentCommand(), nullptr) << out.str();
  }
}

TEST_F(CutJoinCommandsTest, JoinOfFarApartLinesLeavesBothAsTheyWere) {
  ObjectClass* a = Poly({{0, 0}, {2, 0}}, true);
  ObjectClass* b = Poly({{40, 0}, {42, 1}}, true);
  // The gap is 38 wide, against 0.5 in the join that succeeds. The layers differ and are checked
  // on their own, because the drawing's text shows only points.
  a->layer = 3;
  b->layer = 5;
  const std::string before = Drawing();
  Script("cmd Join\nclick 1 0\nrclick 50 50\nclick 42 1\nrclick 50 50");
  EXPECT_EQ(Drawing(), before);
  ASSERT_EQ(Objects().size(), 2u);
  EXPECT_EQ(Object(0)->layer, 3);
  EXPECT_EQ(Object(1)->layer, 5);
}

// The engine's link errors (no drawn input is known to reach them; a search that throws while
// the segments are linked stands in) end in an error box with the engine's text, and the
// drawing is as the command found it.
TEST_F(CutJoinCommandsTest, LinkErrorsShowTheirTextAndChangeNothing) {
  // Only Around fails; the other calls are passed on to the indexed search. The segments are thus
  // split as usual and the error comes up midway through the work, when there is something to
  // undo.
  class Throwing final : public CutSearch {
   public:
    void SplitAll(CutClass& e) const override { IndexedCutSearch().SplitAll(e); }
    void Around(const CutClass&, CutAround&) const override {
      throw CutLinkError("loose next segment in CutClass::JoinSegments()");
    }
    bool SharePoint(const CutObject& a, const CutObject& b) const override {
      return IndexedCutSearch().SharePoint(a, b);
    }
    void CandidatePairs(const std::vector<CutBox>& a, const std::vector<CutBox>& b,
                        std::vector<std::pair<int, int>>& o) const override {
      IndexedCutSearch().CandidatePairs(a, b, o);
    }
    std::unique_ptr<NearestIndex> MakeNearest(std::vector<PointXY> p) const override {
      return IndexedCutSearch().MakeNearest(std::move(p));
    }
    std::unique_ptr<SegmentNearestIndex> MakeSegmentNearest(const ObjectClass& o) const override {
      return IndexedCutSearch().MakeSegmentNearest(o);
    }
  } throwing;
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"a cut by a closed outline", "cmd Cut\nclick 3 0\nrclick 50 50\nclick 5 5\nrclick 50 50"},
      {"a cut by a line", "cmd Cut\nclick 3 0\nrclick 50 50\nclick 7 2\nrclick 50 50"},
      {"a join", "cmd Join\nclick 3 0\nrclick 50 50\nclick 5 5\nrclick 50 50"},
  };
  // The commands now hold the address of a local object. The guard below is declared after that
  // object and so is destroyed before it, which takes the search out again however the test ends.
  SetCommandCutSearch(&throwing);
  struct Restore {
    ~Restore() { SetCommandCutSearch(nullptr); }
  } restore;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentDrawing()->DeleteAllObjects();
    Poly({{0, 0}, {6, 0}, {6, 3}, {0, 3}}, false);
    Poly({{1, 1}, {5, 1}, {5, 5}, {1, 5}}, false);
    Poly({{-1, 1}, {3, 1.5}, {7, 2}}, true);
    // Cleared after the objects are built, so that a set flag at the end could only come from the
    // command.
    CurrentDrawing()->changed = false;
    const std::string before = Drawing();
    const int reports = journal->reports;
    // Emptied for each case, since the count below would otherwise include the errors of the
    // earlier ones.
    out.str("");
    Script(std::string(c.script) + "\nkey Esc");
    EXPECT_EQ(OutputCount("error: loose next segment in CutClass::JoinSegments()"), 1) << out.str();
    EXPECT_EQ(Drawing(), before);
    EXPECT_EQ(journal->reports, reports);
    EXPECT_FALSE(CurrentDrawing()->changed);
    EXPECT_EQ(run.System().CurrentCommand(), nullptr) << out.str();
  }
}

}  // namespace
