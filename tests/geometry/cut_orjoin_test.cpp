// Cut and Join of outlines in a drawing: the pieces, what happens to the operands, and the
// report handed to the journal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/curves.h"
#include "foundation/yaml.h"
#include "geometry/cutorjoin.h"
#include "geometry/cuttest.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/selectkinds.h"

namespace {

// Runs each test on outlines added to the fixture's drawing, with the curve step count pinned to
// DefaultCurveSteps. Tests build operands with Poly or Circle, call CutOrJoinObjects or CutOrJoin,
// then check the pieces, the drawing's object list and the report in log. The step count outlives
// a test, so SetUp saves it and TearDown puts it back.
class CutOrJoinTest : public CurrentDrawingTest {
 protected:
  void SetUp() override {
    CurrentDrawingTest::SetUp();
    steps = CurveSteps();
    SetCurveSteps(DefaultCurveSteps);
  }
  void TearDown() override {
    SetCurveSteps(steps);
    CurrentDrawingTest::TearDown();
  }
  ObjectClass* Poly(const std::vector<PointXY>& points, bool closed) {
    return AddPolygon(drawing, points, closed);
  }
  // Four arc points on the axes alternate with the corners of the enclosing square, so each
  // quarter runs from an X point past its corner to the next X point. The first point is not
  // repeated: the last corner, (r, -r), leads back to (r, 0).
  ObjectClass* Circle(double r) {
    return Add({{r, 0, PointXarc}, {r, r, PointCorner}, {0, r, PointXarc}, {-r, r, PointCorner},
                {-r, 0, PointXarc}, {-r, -r, PointCorner}, {0, -r, PointXarc}, {r, -r, PointCorner}});
  }
  // Walks every stored point, so an arc's corner counts as well as points on the outline. Each
  // coordinate may differ by less than 1e-9, which lets computed crossings match decimal literals.
  static bool HasPoint(const ObjectClass& o, double x, double y) {
    for (const PointClass* p = o.firstPoint; p; p = p->next)
      if (std::fabs(p->x - x) < 1e-9 && std::fabs(p->y - y) < 1e-9) return true;
    return false;
  }
  // Absolute values make the result independent of which way round a piece runs, and sorting makes
  // it independent of the order of the pieces, so areas[0] is the smallest.
  static std::vector<double> Areas(const std::vector<ObjectClass*>& pieces) {
    std::vector<double> areas;
    for (const ObjectClass* p : pieces) areas.push_back(std::fabs(p->Area()));
    std::sort(areas.begin(), areas.end());
    return areas;
  }

  TestCutLog log;
  int steps = 0;
};

// The squares share the region from (1,1) to (3,3), of area 4. A has area 9, so the L-shaped rest
// has area 5.
TEST_F(CutOrJoinTest, SquareCutBySquareGivesTheOverlapAndTheRest) {
  ObjectClass* a = Poly({{0, 0}, {3, 0}, {3, 3}, {0, 3}}, true);
  ObjectClass* b = Poly({{1, 1}, {5, 1}, {5, 5}, {1, 5}}, true);
  const std::string bBefore = Describe(*b);
  CutOrJoinResult r;
  ASSERT_TRUE(CutOrJoinObjects(a, b, true, &r));
  ASSERT_EQ(r.pieces.size(), 2u);
  const auto areas = Areas(r.pieces);
  EXPECT_NEAR(areas[0], 4, 1e-12);
  EXPECT_NEAR(areas[1], 5, 1e-12);
  // The pieces stand where A stood, B is unchanged and last.
  const auto objects = Objects();
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[2], b);
  EXPECT_EQ(Describe(*b), bBefore);
  // The last point of an open outline has kind PointOpen, so this checks that both pieces came out
  // closed.
  for (ObjectClass* p : r.pieces) EXPECT_NE(p->lastPoint->kind, PointOpen);
}

// The line rises 1/8 per unit of x, so from (-1,1) it meets the left side at y = 1.125 and the
// right side at y = 1.875. The mean height of the lower piece is 1.5 over a width of 6, which
// gives 9, half of the rectangle's 18.
TEST_F(CutOrJoinTest, RectangleCutByLineReportsTwoIntersections) {
  ObjectClass* a = Poly({{0, 0}, {6, 0}, {6, 3}, {0, 3}}, true);
  ObjectClass* b = Poly({{-1, 1}, {7, 2}}, false);
  CutOrJoinResult r;
  ASSERT_TRUE(CutOrJoinObjects(a, b, true, &r));
  ASSERT_EQ(r.pieces.size(), 2u);
  const auto areas = Areas(r.pieces);
  EXPECT_NEAR(areas[0], 9, 1e-12);
  EXPECT_NEAR(areas[1], 9, 1e-12);
  // Both crossings must be points of both pieces, because the cut edge is a boundary of each.
  for (ObjectClass* p : r.pieces) {
    EXPECT_TRUE(HasPoint(*p, 0, 1.125)) << Describe(*p);
    EXPECT_TRUE(HasPoint(*p, 6, 1.875)) << Describe(*p);
  }
  EXPECT_EQ(Describe(*b), "-1,1,L, 7,2,O,");
  EXPECT_EQ(Objects().back(), b);

  ASSERT_TRUE(log.report);
  Yaml doc(log.report);
  const pYamlNode& inter = doc.Child("Intersections");
  ASSERT_EQ(inter->ItemCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const pYamlNode& item = inter->Item(i);
    std::vector<AnsiString> keys = item->Keys();
    std::vector<AnsiString> want = {"Index", "Intersection1", "SegmentOneType", "SegmentTwoType",
                                    "SegementOneStart", "SegementOneEnd", "SegementTwoStart",
                                    "SegementTwoEnd"};
    // Sorting both lists makes this a check of which keys exist and how exactly they are spelled,
    // not of the order they are written in.
    std::sort(keys.begin(), keys.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(keys, want);
    // Index counts from 0, in step with the item's position in the list.
    EXPECT_EQ(item->Child("Index")->Text(), AnsiString(i));
    EXPECT_EQ(item->Child("SegmentOneType")->Text(), AnsiString("Line"));
  }
  // Points at the crossings are reported as intersections, the others by their operand.
  const std::string text = log.ReportText();
  EXPECT_NE(text.find("Type: Intersection"), std::string::npos);
  EXPECT_NE(text.find("Placement: One"), std::string::npos);
  EXPECT_NE(text.find("Type: Cut Object"), std::string::npos);
  // The order of the three sections is part of what is checked: intersections, then cut objects,
  // then corners.
  EXPECT_LT(text.find("Intersections:"), text.find("Cut Objects:"));
  EXPECT_LT(text.find("Cut Objects:"), text.find("Corners:"));
}

// The zigzag's legs cross y = 0 at x = 1, 3 and 5, and three crossings divide the open line into
// four. In each "LO" the first point starts a line and the second is the open end.
TEST_F(CutOrJoinTest, OpenLineCutByZigzagGivesFourOpenPieces) {
  ObjectClass* a = Poly({{0, 0}, {6, 0}}, false);
  ObjectClass* b = Poly({{0, -1}, {2, 1}, {4, -1}, {6, 1}}, false);
  CutOrJoinResult r;
  ASSERT_TRUE(CutOrJoinObjects(a, b, true, &r));
  std::vector<std::string> pieces;
  for (ObjectClass* p : r.pieces) pieces.push_back(PlacesOf(*p) + " " + KindsOf(*p));
  std::sort(pieces.begin(), pieces.end());
  EXPECT_EQ(pieces, (std::vector<std::string>{"0,0 1,0 LO", "1,0 3,0 LO", "3,0 5,0 LO",
                                              "5,0 6,0 LO"}));
  EXPECT_EQ(Objects().size(), 5u);
  EXPECT_EQ(Objects().back(), b);
}

// B's second leg lies on a line that passes 0.0075 from the origin, where a point's test against
// the line values has a tolerance below their rounding: the leg's way back (B's loop runs out
// and back) must still be split where the leg crosses A, or the lower piece is lost.
TEST_F(CutOrJoinTest, LineNearTheOriginCutsAStarIntoTwoPieces) {
  const std::vector<PointXY> star = {
      {2.8269064089888589, 0.045771590475338755}, {3.5293547571087434, 1.3512756425635484},
      {-1.0008547374873842, 4.425281009590929}, {-3.1476524019720284, -0.51466150798167598},
      {-3.5383018629121836, -0.59578909068903185}, {-1.6581824364108977, -1.6007781853329963},
      {-1.5940950716103299, -1.7325597724172885}, {-1.4987220798971745, -2.1328923838530671},
      {-1.3537791668687902, -2.2875966599276358}, {0.33385642957357314, -4.608814988082564},
      {2.3496633694571734, -2.7304193766249156}, {3.4028957980823922, -3.2378162357055498},
      {2.4516275039694579, -2.0952483146206586}};
  ObjectClass* a = Poly(star, true);
  ObjectClass* b = Poly({{-8, 2.1178361951788469}, {-1.2728923232836931, 0.33790990961842615},
                         {8, -2.1178361951788469}},
                        false);
  const double area = std::fabs(a->Area());
  CutOrJoinResult r;
  ASSERT_TRUE(CutOrJoinObjects(a, b, true, &r));
  ASSERT_EQ(r.pieces.size(), 2u);
  const auto areas = Areas(r.pieces);
  EXPECT_NEAR(areas[0], 16.623474150924636, 1e-9);
  EXPECT_NEAR(areas[1], 16.83501630257652, 1e-9);
  // The two pieces must add up to the whole star, so neither lost nor doubly counted area can
  // pass. The tolerance is relative to the area, which is taken before the cut because the cut
  // replaces A.
  EXPECT_NEAR(areas[0] + areas[1], area, 1e-9 * area);
  for (ObjectClass* p : r.pieces) {
    // The line's far end lies outside the star and must not appear in a piece, while its bend lies
    // inside and so belongs to the cut edge of both.
    EXPECT_FALSE(HasPoint(*p, 8, -2.1178361951788469)) << Describe(*p);
    EXPECT_TRUE(HasPoint(*p, -1.2728923232836931, 0.33790990961842615)) << Describe(*p);
  }
}

// The ends at (2,0) and (2.5,0) are 0.5 apart. Neither is moved: all four points survive and a new
// line bridges the gap, hence three L points before the open end. A join uses up both operands, so
// the drawing holds the piece alone.
TEST_F(CutOrJoinTest, JoinOfTwoOpenLinesPutsTheNearEndsTogether) {
  ObjectClass* a = Poly({{0, 0}, {2, 0}}, false);
  ObjectClass* b = Poly({{2.5, 0}, {4, 1}}, false);
  CutOrJoinResult r;
  ASSERT_TRUE(CutOrJoinObjects(a, b, false, &r));
  ASSERT_EQ(r.pieces.size(), 1u);
  EXPECT_EQ(PlacesOf(*r.pieces[0]), "0,0 2,0 2.5,0 4,1");
  EXPECT_EQ(KindsOf(*r.pieces[0]), "LLLO");
  EXPECT_EQ(Objects(), std::vector<ObjectClass*>{r.pieces[0]});
}

// The nearest ends, (3,1) and (40,0), are about 37 apart. The call still returns true, so a caller
// must look at pieces to learn whether anything was joined.
TEST_F(CutOrJoinTest, JoinOfOpenLinesTooFarApartLeavesBoth) {
  ObjectClass* a = Poly({{0, 0}, {2, 0}, {3, 1}}, false);
  ObjectClass* b = Poly({{40, 0}, {50, 0}}, false);
  b->SetLineWidth(3);
  b->SetName("second");
  const std::string da = Describe(*a), db = Describe(*b);
  CutOrJoinResult r;
  ASSERT_TRUE(CutOrJoinObjects(a, b, false, &r));
  EXPECT_TRUE(r.pieces.empty());
  EXPECT_EQ(Objects(), (std::vector<ObjectClass*>{a, b}));
  EXPECT_EQ(Describe(*a), da);
  EXPECT_EQ(Describe(*b), db);
  // Width and name are checked apart from the outline, since B has to survive with its attributes
  // and not just its points.
  EXPECT_EQ(b->GetLineWidth(), 3);
  EXPECT_EQ(b->GetName(), AnsiString("second"));
}

TEST_F(CutOrJoinTest, JoinOfOverlappingSquaresGivesTheUnion) {
  ObjectClass* a = Poly({{0, 0}, {3, 0}, {3, 3}, {0, 3}}, true);
  ObjectClass* b = Poly({{1, 1}, {5, 1}, {5, 5}, {1, 5}}, true);
  CutOrJoinResult r;
  ASSERT_TRUE(CutOrJoinObjects(a, b, false, &r));
  ASSERT_EQ(r.pieces.size(), 1u);
  EXPECT_NEAR(std::fabs(r.pieces[0]->Area()), 9 + 16 - 4, 1e-12);
  EXPECT_EQ(Objects(), std::vector<ObjectClass*>{r.pieces[0]});
}

// The right half, for example, needs the points (0,-2), (2,-2), (2,0), (2,2) and (0,2): two arc
// points, two corners, and a last point from which the straight cut edge closes the outline. That
// makes five points per half.
TEST_F(CutOrJoinTest, CircleCutThroughItsCentreGivesTwoHalvesOfTwoArcs) {
  ObjectClass* a = Circle(2);
  ObjectClass* b = Poly({{0, -3}, {0, 3}}, false);
  CutOrJoinResult r;
  ASSERT_TRUE(CutOrJoinObjects(a, b, true, &r));
  ASSERT_EQ(r.pieces.size(), 2u);
  for (ObjectClass* p : r.pieces) {
    EXPECT_EQ(p->PointCount(), 5) << Describe(*p);
    std::string kinds = KindsOf(*p);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'X'), 2) << Describe(*p);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'C'), 2) << Describe(*p);
    EXPECT_TRUE(HasPoint(*p, 0, 2) && HasPoint(*p, 0, -2)) << Describe(*p);
  }
  EXPECT_NE(log.ReportText().find("Type: Corner"), std::string::npos);
}

// Coordinates that are not numbers (a malformed file can hold "nan") are refused; huge ones are
// cut without a crash.
TEST_F(CutOrJoinTest, OperandsWithCoordinatesBeyondNumbers) {
  const double nan = std::nan("");
  ObjectClass* a = Poly({{0, 0}, {3, 0}, {3, 3}, {0, 3}}, true);
  ObjectClass* b = Poly({{1, 1}, {nan, 1}, {5, 5}, {1, 5}}, true);
  ObjectClass* c = Poly({{1, 1}, {HUGE_VAL, 1}, {5, 5}}, false);
  // The bad coordinate is tried in the second operand, in the first, and as an infinity instead of
  // a NaN. Each call must return false and leave the drawing's list as it was.
  EXPECT_FALSE(CutOrJoinObjects(a, b, true));
  EXPECT_FALSE(CutOrJoinObjects(b, a, false));
  EXPECT_FALSE(CutOrJoinObjects(a, c, true));
  EXPECT_EQ(Objects(), (std::vector<ObjectClass*>{a, b, c}));
  ObjectClass* far = Poly({{-1e300, -1e300}, {1e300, -1e300}, {1e300, 1e300}}, true);
  ObjectClass* line = Poly({{-1, 1}, {1e300, 2}}, false);
  // The result is deliberately not checked. A CutLinkError is an accepted outcome here, but an
  // exception of another type would fail the test.
  try {
    CutOrJoinObjects(far, line, true);
  } catch (const CutLinkError&) {
  }
}

// Four refusals are covered: a text object in either position, an outline of a single point, and
// one object given as both operands. A refused call must also leave no report behind.
TEST_F(CutOrJoinTest, OperandsThatAreNoOutlinesChangeNothing) {
  ObjectClass* a = Poly({{0, 0}, {3, 0}, {3, 3}, {0, 3}}, true);
  ObjectClass* text = drawing.NewObject(ObjectText);
  text->AddPoint(1, 1, PointLine);
  ObjectClass* dot = Poly({{1, 1}}, true);
  EXPECT_FALSE(CutOrJoinObjects(a, text, true));
  EXPECT_FALSE(CutOrJoinObjects(text, a, true));
  EXPECT_FALSE(CutOrJoinObjects(a, dot, false));
  EXPECT_FALSE(CutOrJoinObjects(a, a, true));
  EXPECT_EQ(Objects(), (std::vector<ObjectClass*>{a, text, dot}));
  EXPECT_FALSE(log.report);

  // The command form sets Error and keeps its selections.
  auto* first = new SelectObj(0);
  auto* second = new SelectObj(0);
  first->PickObject(a, false);
  second->PickObject(text, false);
  // CutOrJoin can set the caller's selection pointers to null, so it is handed SelectType pointer
  // variables of its own rather than the SelectObj ones.
  SelectType* s1 = first;
  SelectType* s2 = second;
  bool error = false;
  CutOrJoin(s1, s2, error, true);
  EXPECT_TRUE(error);
  EXPECT_EQ(Objects().size(), 3u);
  // The failed command left both selections in place, so clearing them is still the test's job.
  s1->Clear(false, true);
  s2->Clear(false, true);
}

// The first round cuts, which deletes A and keeps B; the second joins, which deletes both. A
// selection is gone once its operand has been deleted, so s1 ends null in both rounds and s2 only
// after the join.
TEST_F(CutOrJoinTest, CommandFormDeletesThePickedOperands) {
  ObjectClass* a = Poly({{0, 0}, {3, 0}, {3, 3}, {0, 3}}, true);
  ObjectClass* b = Poly({{1, 1}, {5, 1}, {5, 5}, {1, 5}}, true);
  for (const bool cut : {true, false}) {
    SCOPED_TRACE(cut);
    SelectType* s1 = new SelectObj(0);
    SelectType* s2 = new SelectObj(0);
    s1->PickObject(a, false);
    s2->PickObject(b, false);
    bool error = false;
    CutOrJoin(s1, s2, error, cut);
    EXPECT_FALSE(error);
    EXPECT_EQ(s1, nullptr);
    EXPECT_EQ(cut, s2 != nullptr);
    if (s2) s2->Clear(false, true);
    const auto objects = Objects();
    EXPECT_EQ(std::count(objects.begin(), objects.end(), b), cut ? 1 : 0);
    // B comes last in the list, so the first two objects are the pieces. One becomes the new A,
    // and the other is unlinked before it is deleted so that the drawing keeps no pointer to it.
    if (cut) {
      // Join the two pieces back with B on the next round.
      a = objects.front();
      drawing.UnlinkObject(objects[1]);
      delete objects[1];
    }
  }
}

TEST_F(CutOrJoinTest, LinkErrorsLeaveTheCutLineAsItWas) {
  // An operand is never linked inconsistently; the line's extension points must go again even
  // when the engine throws, which a failing search stands in for.
  class Throwing final : public CutSearch {
   public:
    // This is the one step that fails. The other overrides pass their calls on to
    // IndexedCutSearch, so the engine gets real answers up to the point where it asks for the
    // splits.
    void SplitAll(CutClass&) const override {
      throw CutLinkError("loose this segment in CutClass::JoinSegments()");
    }
    void Around(const CutClass& e, CutAround& o) const override {
      IndexedCutSearch().Around(e, o);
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
  ObjectClass* a = Poly({{0, 0}, {6, 0}, {6, 3}, {0, 3}}, true);
  ObjectClass* b = Poly({{-1, 1}, {3, 2}, {7, 2}}, false);
  const std::string db = Describe(*b);
  // The error must reach the caller, with A still in the drawing and B's description the same as
  // before the call.
  EXPECT_THROW(CutOrJoinObjects(a, b, true, nullptr, {}, &throwing), CutLinkError);
  EXPECT_EQ(Describe(*b), db);
  EXPECT_EQ(Objects(), (std::vector<ObjectClass*>{a, b}));
}

}  // namespace

// The report's text, byte for byte, for a cut with arcs, corners and a number written with an
// exponent, and for a join of named outlines: its readers are outside programs.
TEST_F(CutOrJoinTest, ReportTextIsKeptByteForByte) {
  // Expected line count and hash of one report; an intended change to the report's text needs both
  // updated.
  struct Case {
    const char* name;
    bool cut;
    std::size_t lines;
    std::uint64_t hash;
  };
  const Case cases[] = {
      {"cut of a circle by a slanted line", true, 1437, 6775395127222189817ull},
      {"join of a square and a square with a named point", false, 152, 1591736474778172121ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectClass* a = nullptr;
    ObjectClass* b = nullptr;
    if (c.cut) {
      a = Circle(2);
      // The tiny coordinate here, like the 0.0000025 in the join, provides the number that is
      // written with an exponent.
      b = Poly({{-0.000001, -3}, {0.5, 3}}, false);
    } else {
      a = Poly({{0, 0}, {3, 0}, {3, 3}, {0.0000025, 3}}, true);
      b = Poly({{1, 1}, {5, 1}, {5, 5}, {1, 5}}, true);
      // A colon and quotation marks have special meaning in YAML, so this name exercises how the
      // report writes such text.
      b->firstPoint->SetName("corner: \"b\"");
    }
    ASSERT_TRUE(CutOrJoinObjects(a, b, c.cut, nullptr));
    // The second case expects 152 lines after a first report of 1437, so this has to return the
    // latest report and not an accumulation of both.
    const std::string text = log.ReportText();
    // Each byte is mixed in by an exclusive or and a multiplication that wraps at 64 bits, so the
    // order of the bytes matters as well as their values. The stored hashes hold only for this
    // starting value and multiplier. Reading the text as unsigned char keeps bytes above 127 from
    // being sign-extended.
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char ch : text) hash = (hash ^ ch) * 1099511628211ull;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(c.lines));
    EXPECT_EQ(hash, c.hash) << text;
    // Empties the drawing so that the next case starts without the pieces and operands of this
    // one.
    for (ObjectClass* o : Objects()) {
      drawing.UnlinkObject(o);
      delete o;
    }
  }
}
