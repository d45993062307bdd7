// The marker commands driven through the headless editor core: packing, arranging with keys,
// automatic arrangement, marker pieces, cut ratio, plaid points and the marker area.
#include <cmath>
#include <fstream>
#include <numbers>
#include <vector>

#include "commands/driven.h"
#include "commands/markerkeys.h"
#include "core/headless.h"
#include "model/dialogabs.h"
#include "geometry/arrange.h"

namespace {

class MarkerCommandsTest : public DrivenTest {
 protected:
  void SetUp() override {
    DrivenTest::SetUp();
    CurrentDrawing()->markerArea = MarkerAreaClass();
    CurrentDrawing()->markerArea.height = 10;
    Script("screen 800 600\nview -5 -5 10");
  }
  ObjectClass* Piece(double x, double y, double w, double h) {
    ObjectClass* o = Poly({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, false);
    o->SetKind(ObjectMarker);
    o->ComputeExtent();
    return o;
  }
  static double MinX(const ObjectClass* o) {
    double m = 1e300;
    for (const PointClass* p = o->firstPoint; p; p = p->next) m = std::min(m, p->x);
    return m;
  }
  static double MinY(const ObjectClass* o) {
    double m = 1e300;
    for (const PointClass* p = o->firstPoint; p; p = p->next) m = std::min(m, p->y);
    return m;
  }
  bool Printed(const std::string& text) { return out.str().find(text) != std::string::npos; }
};

TEST_F(MarkerCommandsTest, PackCommandsMovePiecesAndTheirCompanionsAndReportUsage) {
  struct Case {
    const char* command;
    double dx, dy;
  } const cases[] = {{"PackLeft", -2.995, 0}, {"PackDown", 0, -1.995}, {"PackUp", 0, 4.995}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    CurrentDrawing()->DeleteAllObjects();
    ObjectClass* p = Piece(3, 2, 2, 3);
    Script(std::string("cmd ") + c.command + "\nclick 3 3\nrclick 50 50");
    EXPECT_NEAR(MinX(p), 3 + c.dx, 1e-9);
    EXPECT_NEAR(MinY(p), 2 + c.dy, 1e-9);
    EXPECT_TRUE(run.System().CommandStack.empty());
    EXPECT_TRUE(TheArrangeState().Pieces.empty());
    EXPECT_TRUE(Printed("% of material is used")) << out.str();
  }
}

TEST_F(MarkerCommandsTest, PackCommandsAreRefusedWithoutMarkerPieces) {
  Poly({{0, 0}, {1, 0}, {1, 1}}, false);
  Script("cmd PackLeft");
  EXPECT_TRUE(Printed("Can not run command now")) << out.str();
}

TEST_F(MarkerCommandsTest, ArrangeKeysTurnAndMirrorAboutTheExtentCentre) {
  ObjectClass* p = Piece(2, 2, 4, 2);  // centre (4, 3)
  // Four presses of C: half a turn (an eighth each).
  Script("cmd Arrange\nclick 2 3\nrclick 50 50\nkey C\nkey C\nkey C\nkey C");
  EXPECT_EQ(OutputCount("Rotating to the right (clockwise)"), 4);
  EXPECT_NEAR(p->firstPoint->x, 6, 1e-9);
  EXPECT_NEAR(p->firstPoint->y, 4, 1e-9);
  Script("key 1");
  EXPECT_TRUE(Printed("Rotating 1 degree to the left (counterclockwise)"));
  // Keys are compared as they arrive: lower case is no rotation key.
  ArrangeState& state = TheArrangeState();
  const double angle = state.Angle;
  EXPECT_FALSE(ArrangeKey(state, 'c'));
  EXPECT_FALSE(ArrangeKey(state, 'x'));
  EXPECT_EQ(state.Angle, angle);
  Script("key Esc");
  // Nothing dropped or packed: cancelled, the drawing as it was.
  EXPECT_TRUE(run.System().CommandStack.empty());
  EXPECT_EQ(Places(Object(0)), "2,2,L 6,2,L 6,4,L 2,4,L");
}

TEST_F(MarkerCommandsTest, ArrangeDropsPacksAndEscapeKeepsTheLayout) {
  Piece(0, 0, 1, 10);  // a wall on the left
  ObjectClass* p = Piece(5, 2, 2, 2);
  Script("set MarkerNestle 0");
  // Base point, destination (no obstacle there), then pack left against the wall; Esc ends.
  Script("cmd Arrange\nclick 5 3\nrclick 50 50\nclick 5 3\nmove 4 6\nclick 4 6\nkey L\nkey Esc");
  EXPECT_TRUE(run.System().CommandStack.empty());
  ObjectClass* moved = Object(1);
  EXPECT_NEAR(MinX(moved), 1.005, 1e-9);
  EXPECT_NEAR(MinY(moved), 5, 1e-9);
  EXPECT_EQ(Objects().size(), 2u) << "the rubber band is gone";
  (void)p;
}

TEST_F(MarkerCommandsTest, ArrangeEscapeBeforeADropCancelsAtEveryStep) {
  Piece(5, 2, 2, 2);
  const std::string before = Drawing();
  for (const char* steps : {"key Esc", "click 5 3\nrclick 50 50\nkey Esc", "click 5 3\nrclick 50 50\nclick 5 3\nmove 2 2\nkey Esc"}) {
    SCOPED_TRACE(steps);
    Script(std::string("cmd Arrange\n") + steps);
    EXPECT_TRUE(run.System().CommandStack.empty());
    EXPECT_EQ(Drawing(), before);
    EXPECT_TRUE(TheArrangeState().Pieces.empty());
  }
}

// With the right button's menus on, the Esc key still does what the prompts say: it finishes
// the arrangement after a drop or a pack and cancels it before; the right button brings up the
// command menu.
TEST_F(MarkerCommandsTest, EscapeKeyFinishesArrangingWithMenusOn) {
  Script("set MarkerNestle 0");
  for (const char* command : {"AutoArrange", "Arrange"}) {
    SCOPED_TRACE(command);
    CurrentDrawing()->DeleteAllObjects();
    Piece(0, 0, 1, 10);  // a wall on the left
    Piece(5, 2, 2, 2);
    const std::string before = Drawing();
    // The piece is picked with menus off (the right button ends the selection), then menus on.
    const std::string picked = std::string("set QuickMenu 0\ncmd ") + command +
                               "\nclick 5 3\nrclick 50 50\nset QuickMenu 1\nclick 5 3\nmove 4 6\n";
    Script(picked + "key Esc");
    EXPECT_TRUE(run.System().CommandStack.empty());
    EXPECT_EQ(Drawing(), before);
    Script(picked + "click 4 6\nkey L");
    ASSERT_FALSE(run.System().CommandStack.empty());
    // The right button asks what to do and leaves the command running.
    Script("rclick 4 6");
    EXPECT_FALSE(run.System().CommandStack.empty());
    Script("key Esc");
    EXPECT_TRUE(run.System().CommandStack.empty());
    EXPECT_NEAR(MinX(Object(1)), 1.005, 1e-9);
    EXPECT_NEAR(MinY(Object(1)), 5, 1e-9);
    EXPECT_EQ(Objects().size(), 2u);
  }
}

TEST_F(MarkerCommandsTest, SelectArrangeMovesGroupMembersWithTheirPiece) {
  ObjectClass* p = Piece(3, 20, 2, 2);
  ObjectClass* label = Poly({{3.5, 20.5}, {4, 21}}, true);
  const int g = CurrentDrawing()->NewGroupId();
  p->SetGroup(g);
  label->SetGroup(g);
  Script("view -5 -5 5\ncmd SelectArrange\nclick 3 21\nrclick 50 50");
  EXPECT_TRUE(run.System().CommandStack.empty());
  const double dx = Object(0)->firstPoint->x - 3, dy = Object(0)->firstPoint->y - 20;
  EXPECT_LT(MinY(Object(0)), 10);
  EXPECT_NEAR(Object(1)->firstPoint->x, 3.5 + dx, 1e-9);
  EXPECT_NEAR(Object(1)->firstPoint->y, 20.5 + dy, 1e-9);
}

TEST_F(MarkerCommandsTest, MarkerPieceRefusesAnObjectGroupedWithAPiece) {
  ObjectClass* a = Poly({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, false);
  ObjectClass* b = Poly({{5, 0}, {7, 0}, {7, 2}, {5, 2}}, false);
  Script("cmd MarkerPiece\nclick 1 0\nrclick 50 50");
  EXPECT_EQ(a->kind, ObjectMarker);
  EXPECT_TRUE(Printed("Object declared as marker piece."));
  const int g = CurrentDrawing()->NewGroupId();
  a->SetGroup(g);
  b->SetGroup(g);
  Script("cmd MarkerPiece\nclick 6 0\nrclick 50 50");
  EXPECT_EQ(Object(1)->kind, ObjectPoly);
  EXPECT_TRUE(Printed("Object already grouped with a marker piece")) << out.str();
  // UndoPiece changes only marker pieces.
  // UndoPiece of the group (picked whole) changes only the marker piece.
  Script("cmd UndoPiece\nclick 1 0\nrclick 50 50");
  EXPECT_EQ(Object(0)->kind, ObjectPoly);
  EXPECT_EQ(Object(1)->kind, ObjectPoly);
}

TEST_F(MarkerCommandsTest, CutRatioCopiesDeletesAndUndoRestores) {
  Piece(1, 1, 3, 2);
  CurrentDrawing()->Layer(0).cutRatio = 3;
  Script("answer no\ncmd CutRatio\nclick 2 1\nrclick 50 50");
  ASSERT_EQ(Objects().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Object(i)->cutRatio, i + 1);
    EXPECT_NEAR(MinX(Object(i)), 1 + i * 3.001, 1e-9);
    EXPECT_NEAR(MinY(Object(i)), 1, 1e-9);
  }
  // Cut ratio 0: the pieces go; Undo brings them back.
  CurrentDrawing()->Layer(0).cutRatio = 0;
  Script("answer no\ncmd CutRatio\nclick 2 1\nclick 5 1\nclick 8 1\nrclick 50 50");
  EXPECT_TRUE(Objects().empty());
  UndoData().Undo();
  EXPECT_EQ(Objects().size(), 3u);
}

TEST_F(MarkerCommandsTest, CutRatioPrePlacesRowsAboveTheMarker) {
  Piece(1, 1, 3, 2);
  Piece(10, 1, 2, 1);
  Poly({{20, 1}, {21, 1}, {21, 2}}, false);  // not a marker piece: left alone
  Script("answer yes\ncmd CutRatio\nclick 2 1\nclick 11 1\nclick 20.5 1\nrclick 50 50");
  ASSERT_EQ(Objects().size(), 3u);
  // The first piece taken (most recent pick first) starts the block at (0, W + 0.002); the
  // second goes on top of it (the bottom row is not yet 1.5 times the rows above).
  ObjectClass* second = Object(0);
  ObjectClass* first = Object(1);
  EXPECT_NEAR(MinX(first), 0, 1e-9);
  EXPECT_NEAR(MinY(first), 10.002, 1e-9);
  EXPECT_NEAR(MinX(second), 0, 1e-9);
  EXPECT_NEAR(MinY(second), 10.002 + 1 + 0.001, 1e-9);
  EXPECT_EQ(Object(2)->kind, ObjectPoly);
  EXPECT_NEAR(Object(2)->firstPoint->x, 20, 1e-12);
}

TEST_F(MarkerCommandsTest, PlaidPointsAddChooseClearAndErase) {
  ObjectClass* p = Piece(1, 1, 3, 2);
  Script("cmd AddPlaid\nclick 1 2\nrclick 50 50\nclick 2 2");
  Script("cmd AddPlaid\nclick 1 2\nrclick 50 50\nclick 3 2");
  ASSERT_EQ(p->PlaidCount(), 2);
  EXPECT_DOUBLE_EQ(p->plaidPoints[1]->x, 3);
  EXPECT_EQ(p->GetCurrentPlaid(), p->plaidPoints[0].get());
  Script("cmd ActivePlaid\nclick 3 2\nrclick 50 50");
  EXPECT_EQ(p->GetCurrentPlaid(), p->plaidPoints[1].get());
  Script("cmd NoPlaid\nclick 1 2\nrclick 50 50");
  EXPECT_EQ(p->GetCurrentPlaid(), p->plaidPoints[0].get());
  const bool shown = CurrentDrawing()->GetShowPlaid();
  Script("cmd TogglePlaidPoint");
  EXPECT_NE(CurrentDrawing()->GetShowPlaid(), shown);
  // ErasePlaid ends with ResultCode 3 after the vertex delete gave its selection up.
  Script("cmd ErasePlaid\nclick 2 2\nrclick 50 50");
  EXPECT_TRUE(run.System().CommandStack.empty());
  EXPECT_EQ(Object(0)->PlaidCount(), 1);
  EXPECT_DOUBLE_EQ(Object(0)->plaidPoints[0]->x, 3);
}

TEST_F(MarkerCommandsTest, SetMarkerAreaRefusesBadValuesOneByOne) {
  // A command replaces the drawing on cancel: the area is looked up afresh each time.
  auto area = [] { return CurrentDrawing()->markerArea; };
  CurrentDrawing()->showMarkerArea = 0;
  Script("answer entry -5 1.5 -2 0.25 0.5\ncmd SetMarkerArea");
  EXPECT_TRUE(Printed("Marker height must be greater than 0")) << out.str();
  EXPECT_TRUE(Printed("Marker step y value must be greater than 0"));
  EXPECT_FALSE(Printed("Marker step x value must be greater than 0"));
  EXPECT_DOUBLE_EQ(area().height, 10);
  EXPECT_DOUBLE_EQ(area().stepX, 1.5);
  EXPECT_DOUBLE_EQ(area().stepY, 0);
  EXPECT_DOUBLE_EQ(area().baseX, 0.25);
  EXPECT_DOUBLE_EQ(area().baseY, 0.5);
  EXPECT_TRUE(CurrentDrawing()->GetMarkerArea());
  Script("answer cancel\ncmd SetMarkerArea");
  EXPECT_DOUBLE_EQ(area().stepX, 1.5);
  Script("answer entry Jacket Wool a b c\ncmd MarkerSettings");
  EXPECT_EQ(area().styleName, "Jacket");
  EXPECT_EQ(area().notes[2], "c");
}

TEST_F(MarkerCommandsTest, ModeAreaAndReportCommands) {
  Piece(1, 1, 2, 2);
  const bool mode = run.System().MarkerMode;
  Script("cmd MarkerMode");
  EXPECT_NE(run.System().MarkerMode, mode);
  Script("cmd MarkerMode");
  EXPECT_EQ(run.System().MarkerMode, mode);
  const bool shown = CurrentDrawing()->GetMarkerArea();
  Script("cmd ToggleMarkerArea");
  EXPECT_NE(CurrentDrawing()->GetMarkerArea(), shown);
  const std::string before = Drawing();
  const std::size_t printed = out.str().size();
  Script("cmd MarkerReport\ncmd PrintMarkerReport");
  EXPECT_EQ(Drawing(), before);
  EXPECT_EQ(out.str().find("error:", printed), std::string::npos) << out.str();
}

TEST_F(MarkerCommandsTest, PieceOutsideTheAreaIsReportedAfterAPack) {
  Piece(3, 2, 2, 3);
  Piece(3, 8, 2, 3);  // partly above the width
  Script("cmd PackLeft\nclick 3 3\nrclick 50 50");
  EXPECT_TRUE(Printed("Piece partially out of marker area")) << out.str();
}

// In centimetres every length a command proposes is the stored length shown in centimetres: the
// marker width of a first run (36 inches) reads 91.44 like the fabric width, and kept it stays
// 36 inches.
TEST(MarkerAreaUnits, ProposedLengthsAreTheStoredOnesInDisplayUnits) {
  const std::string settings = ::testing::TempDir() + "/marker_area_units.cfg";
  std::ofstream(settings) << "SARTOVA:\n  Units: 3\n";
  std::ostringstream out;
  DriveRun run(out);
  ASSERT_TRUE(BuildCommandModules(run.Modules()));
  DriveOptions options;
  options.settingsFile = settings;
  std::string error;
  ASSERT_TRUE(run.Start(options, error)) << error;
  struct Recorder : HeadlessDialogs {
    using HeadlessDialogs::HeadlessDialogs;
    void AddNumberField(const AnsiString& label, double* value) override {
      proposed.push_back(label.str() + "=" + FloatToStrGeneral(*value, 6));
      HeadlessDialogs::AddNumberField(label, value);
    }
    std::vector<std::string> proposed;
  } recorder(run.Session().Output(), run.Session().Answers());
  DialogAbs* previous = TheDialog;
  TheDialog = &recorder;
  ASSERT_TRUE(run.Script("answer entry - - - - -\ncmd SetMarkerArea\nanswer entry -\ncmd SetYardage\n", error)) << error;
  TheDialog = previous;
  EXPECT_EQ(recorder.proposed, (std::vector<std::string>{"Width=91.44", "Horiz. stripe:=2.54", "Vert. stripe:=2.54",
                                                          "Horiz base:=0", "Vert. base:=0", "Fabric Width=91.44"}))
      << out.str();
  EXPECT_NEAR(CurrentDrawing()->markerArea.height, 36, 1e-9);
  EXPECT_NEAR(CurrentDrawing()->markerArea.stepX, 1, 1e-9);
}

}  // namespace
