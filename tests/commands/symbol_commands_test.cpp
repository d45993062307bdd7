// Symbols, groups and the digitizer arithmetic: CreateSymbol, SelectLibrary, Insert, Purge,
// Explode, Group driven through the headless editor; DrawAlign and SetDigitizerOrigin on a stub
// of the core's tablet fields (no tablet is found, so the digitizer commands are refused).
#include <cmath>
#include <numbers>
#include <string>

#include "commands/driven.h"
#include "commands/modulebuild.h"
#include "core/function.h"
#include "model/insertdata.h"
#include "model/symbol.h"
#include "model/systemabs.h"

namespace {

// Each test starts with no symbols in the current drawing and ends with no library, so names such
// as S1, which several tests use, cannot meet a definition left by another.
class SymbolCommandsTest : public DrivenTest {
 protected:
  void SetUp() override {
    DrivenTest::SetUp();
    CurrentDrawing()->symbols.Clear();
  }
  // The library is held by a raw pointer that tests fill with new, so it is freed here; deleting
  // null is harmless. The pointer is reset before the base class tears down, so nothing there can
  // follow it to freed memory.
  void TearDown() override {
    delete run.System().SymbolLibrary;
    run.System().SymbolLibrary = nullptr;
    DrivenTest::TearDown();
  }
  // A unit square whose first point is (x, y). Scripts pick it by clicking (x, 0.5), the middle of
  // the edge that runs from the last corner back to the first.
  ObjectClass* Square(double x, double y = 0) {
    return Poly({{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}}, false);
  }
};

TEST_F(SymbolCommandsTest, CreateSymbolTakesTheSelectionInReverseOrder) {
  Square(0);
  Square(2);
  Square(4);
  // The three clicks pick squares in drawing order, the right click ends the selection, and the
  // last click gives the base point.
  Script("answer entry S1\ncmd CreateSymbol\nclick 0 0.5\nclick 2 0.5\nclick 4 0.5\nrclick 50 50\nclick 1 1");
  const SymbolClass* block = CurrentDrawing()->FindSymbol("S1");
  ASSERT_NE(block, nullptr) << out.str();
  ASSERT_EQ(block->ObjectCount(), 3);
  // C, B, A, moved by minus the base point (1, 1).
  EXPECT_EQ(block->ObjectAt(0)->firstPoint->x, 3);
  EXPECT_EQ(block->ObjectAt(1)->firstPoint->x, 1);
  EXPECT_EQ(block->ObjectAt(2)->firstPoint->x, -1);
  EXPECT_EQ(Objects().size(), 3u) << "the selected objects stay";

  // No to the redefinition asks the name again.
  Script("answer entry S1\nanswer no\nanswer entry S2\ncmd CreateSymbol\nclick 0 0.5\nrclick 50 50\nclick 0 0");
  EXPECT_EQ(OutputCount("question: Redefine symbol S1?"), 1) << out.str();
  ASSERT_NE(CurrentDrawing()->FindSymbol("S2"), nullptr);
  // Still three objects: the refused redefinition left S1 as it was, and only the new name took
  // the single square.
  EXPECT_EQ(CurrentDrawing()->FindSymbol("S1")->ObjectCount(), 3);
  // Yes redefines it; an empty answer cancels.
  Script("answer entry S1\nanswer yes\ncmd CreateSymbol\nclick 0 0.5\nrclick 50 50\nclick 0 0");
  // One object instead of three: the new definition replaces the old contents and is not added to
  // them.
  EXPECT_EQ(CurrentDrawing()->FindSymbol("S1")->ObjectCount(), 1);
  Script("answer cancel\ncmd CreateSymbol");
  EXPECT_TRUE(run.System().CommandStack.empty());
  // S1 and S2 only: redefining S1 made no second entry, and the cancelled command added none.
  EXPECT_EQ(CurrentDrawing()->symbols.Count(), 2);
}

TEST_F(SymbolCommandsTest, CreateSymbolDropsALibrarySymbolOfTheName) {
  // The fixture frees this library at the end. The test reads it again after the script, so the
  // command has to edit it in place.
  auto* library = new DrawingData();
  run.System().SymbolLibrary = library;
  library->symbols.AddFront(std::make_unique<SymbolClass>(AnsiString("S1")));
  Square(0);
  Script("answer entry S1\ncmd CreateSymbol\nclick 0 0.5\nrclick 50 50\nclick 0 0");
  EXPECT_EQ(library->FindSymbol("S1"), nullptr) << out.str();
  EXPECT_NE(CurrentDrawing()->FindSymbol("S1"), nullptr);
}

// The third square, picked last, has no group. The name therefore comes from the last picked
// object that has one: the second square, in "Back".
TEST_F(SymbolCommandsTest, GroupNamesTheNewGroupAfterTheLastPickedObjectsGroup) {
  DrawingData* d = CurrentDrawing();
  ObjectClass* front = Square(0);
  ObjectClass* back = Square(2);
  Square(4);
  const int f = d->NewGroupId();
  d->SetGroupName(f, "Front");
  front->SetGroup(f);
  const int b = d->NewGroupId();
  d->SetGroupName(b, "Back");
  back->SetGroup(b);
  Script("cmd Group\nclick 0 0.5\nclick 2 0.5\nclick 4 0.5\nrclick 50 50");
  const int id = Object(0)->groupId;
  EXPECT_NE(id, 0);
  EXPECT_EQ(Object(1)->groupId, id);
  EXPECT_EQ(Object(2)->groupId, id);
  EXPECT_EQ(CurrentDrawing()->GroupName(id).str(), "Back");
  EXPECT_EQ(OutputCount("Group created."), 1) << out.str();
}

// Setting the kind on plain squares is enough to make them count as marker pieces here.
TEST_F(SymbolCommandsTest, GroupRefusesTwoMarkerPieces) {
  Square(0)->kind = ObjectMarker;
  Square(2)->kind = ObjectMarker;
  Script("cmd Group\nclick 0 0.5\nclick 2 0.5\nrclick 50 50");
  EXPECT_EQ(OutputCount("message: You can not group marker pieces together."), 1) << out.str();
  EXPECT_EQ(Object(0)->groupId, 0);
  EXPECT_EQ(Object(1)->groupId, 0);
}

TEST_F(SymbolCommandsTest, ExplodeBreaksLinesAndInsertions) {
  // Four points with the flag true give an open line, so it breaks into three pieces and no edge
  // runs from (0, 2) back to (0, 0).
  Poly({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true);
  Script("cmd Explode\nclick 1 0\nrclick 50 50");
  ASSERT_EQ(Objects().size(), 3u) << Drawing();
  EXPECT_EQ(Drawing(), "[0,0,L 2,0,O][2,0,L 2,2,O][2,2,L 0,2,O]");
  EXPECT_TRUE(run.System().CommandStack.empty());

  // An insertion between two objects: its block's objects take its place.
  CurrentDrawing()->DeleteAllObjects();
  InsertDataType list;
  ObjectClass* a = Square(10);
  ObjectClass* b = Square(12);
  list.Add(a);
  list.Add(b);
  // With the base point at (10, 0), the block holds its squares at x = 0 and x = 2. Inserted at
  // (5, 5), they land at x = 5 and x = 7.
  CurrentDrawing()->DefineSymbol(list, "Blk", 10, 0);
  // The list is emptied before the drawing's objects are deleted, so it keeps no pointers to them.
  list.Clear(false);
  CurrentDrawing()->DeleteAllObjects();
  // This square and the one at x = 20 enclose the insertion in drawing order, which shows whether
  // the exploded objects take its place or go to the end.
  Square(0);
  ObjectClass* insertion = CurrentDrawing()->NewObject(ObjectInsertion);
  insertion->AddPoint(5, 5, PointLine);
  insertion->SetSymbolName("Blk");
  Square(20);
  Script("cmd Explode\nclick 5 5\nrclick 50 50");
  ASSERT_EQ(Objects().size(), 4u) << Drawing();
  EXPECT_EQ(Object(0)->firstPoint->x, 0);
  EXPECT_EQ(Object(1)->firstPoint->x, 7) << "the block's objects in reverse order";
  EXPECT_EQ(Object(2)->firstPoint->x, 5);
  EXPECT_EQ(Object(3)->firstPoint->x, 20);
  for (ObjectClass* o : Objects()) EXPECT_NE(o->kind, ObjectInsertion);
}

TEST_F(SymbolCommandsTest, PurgePrintsItsMessageWithNothingToPurge) {
  Square(0);
  Script("cmd Purge");
  EXPECT_EQ(OutputCount("All unused symbol definitions deleted. "), 1) << out.str();
}

TEST_F(SymbolCommandsTest, InsertPlacesSymbolsAndGroups) {
  InsertDataType list;
  list.Add(Square(0));
  CurrentDrawing()->DefineSymbol(list, "Star", 0, 0);
  list.Clear(false);
  CurrentDrawing()->DeleteAllObjects();
  // One answer serves two Inserts: the second reuses the first's choice, and a second question
  // would show up as "unanswered" in the output.
  Script("answer insert Star 0\ncmd Insert\nmove 3 3\nclick 5 5\ncmd Insert\nclick 7 7");
  ASSERT_EQ(Objects().size(), 2u) << out.str() << Drawing();
  for (ObjectClass* o : Objects()) {
    EXPECT_EQ(o->kind, ObjectInsertion);
    EXPECT_EQ(o->symbolName.str(), "Star");
  }
  EXPECT_EQ(Object(0)->firstPoint->x, 5);
  EXPECT_EQ(Object(1)->firstPoint->x, 7) << "the repeated Insert skips the dialog";
  EXPECT_EQ(out.str().find("unanswered"), std::string::npos) << out.str();
  // A repeated Insert whose symbol is gone asks again.
  CurrentDrawing()->symbols.Clear();

  // Kind 2 places the library group's objects as one new group, kind 1 ungrouped.
  auto* library = new DrawingData();
  run.System().SymbolLibrary = library;
  // Both library lines share the group "Flap" and the object name "Pocket", so the same pair can
  // be asked for by group name with kind 2 and by object name with kind 1.
  const int flap = library->NewGroupId();
  library->SetGroupName(flap, "Flap");
  for (int i = 0; i < 2; ++i) {
    ObjectClass* o = library->NewObject(ObjectPoly);
    o->AddPoint(i, 0, PointLine);
    o->AddPoint(i, 1, PointLine);
    o->SetGroup(flap);
    o->SetName("Pocket");
  }
  CurrentDrawing()->DeleteAllObjects();
  Script("answer insert Flap 2\ncmd Insert\nclick 10 10");
  ASSERT_EQ(Objects().size(), 2u) << out.str();
  EXPECT_NE(Object(0)->groupId, 0);
  EXPECT_EQ(Object(0)->groupId, Object(1)->groupId);
  // The second line stood at x = 1 in the library, and the click at x = 10 moves it to 11, so the
  // spacing within the group is kept.
  EXPECT_EQ(Object(1)->firstPoint->x, 11);
  CurrentDrawing()->DeleteAllObjects();
  Script("answer insert Pocket 1\ncmd Insert\nclick 10 10");
  ASSERT_EQ(Objects().size(), 2u) << out.str();
  // The lines belong to a group in the library, yet kind 1 places them without one.
  EXPECT_EQ(Object(0)->groupId, 0);
  EXPECT_EQ(Object(1)->groupId, 0);

  // A repeat whose kept record names objects of a library replaced since places none of them.
  InsertDataType pocket;
  // The drawing gets a symbol with the same name as the kept choice, so the repeat finds the name
  // and does not ask again. It must still not place that symbol in the objects' stead.
  pocket.Add(Square(30));
  CurrentDrawing()->DefineSymbol(pocket, "Pocket", 0, 0);
  pocket.Clear(false);
  // This frees the two lines the previous Insert drew on, so the repeat must not reach for them.
  delete run.System().SymbolLibrary;
  run.System().SymbolLibrary = new DrawingData();
  CurrentDrawing()->DeleteAllObjects();
  Script("cmd Insert\nclick 10 10");
  EXPECT_TRUE(Objects().empty()) << Drawing();
  EXPECT_EQ(out.str().find("unanswered"), std::string::npos) << out.str();
}

// An Insert after an Insert whose form was cancelled asks again and places the symbol chosen as
// a first Insert does: a library symbol is defined in the drawing (it was refused, and nothing
// placed), a symbol of the drawing is defined anew and comes first (a replay, which cannot know
// what came before, placed it so).
TEST_F(SymbolCommandsTest, InsertAfterACancelledInsertPlacesTheSymbolChosen) {
  auto* library = new DrawingData();
  run.System().SymbolLibrary = library;
  InsertDataType list;
  list.Add(Square(0));
  library->DefineSymbol(list, "Star", 0, 0);
  CurrentDrawing()->DefineSymbol(list, "S1", 0, 0);
  CurrentDrawing()->DefineSymbol(list, "S2", 0, 0);
  list.Clear(false);
  CurrentDrawing()->DeleteAllObjects();
  // Lists the symbol names from front to back, each followed by a blank. New definitions go to the
  // front, so S1 and then S2 read "S2 S1 ".
  auto names = [] {
    std::string text;
    for (const auto& block : CurrentDrawing()->symbols) text += block->GetName().str() + " ";
    return text;
  };
  Script("answer cancel\ncmd Insert\nanswer insert Star 0\ncmd Insert\nclick 5 5");
  ASSERT_EQ(Objects().size(), 1u) << out.str();
  EXPECT_EQ(Object(0)->symbolName.str(), "Star");
  EXPECT_EQ(names(), "Star S2 S1 ");
  // With the last command forgotten, the next Insert counts as a first one and asks. As a repeat
  // it would reuse Star and leave the "cancel" answer untaken.
  run.System().SetLastCommand(AnsiString());
  Script("answer cancel\ncmd Insert\nanswer insert S1 0\ncmd Insert\nclick 7 7");
  ASSERT_EQ(Objects().size(), 2u) << out.str();
  EXPECT_EQ(Object(1)->symbolName.str(), "S1");
  // S1 moves from the end to the front and appears once: it was defined anew, not duplicated.
  EXPECT_EQ(names(), "S1 Star S2 ");
  EXPECT_EQ(out.str().find("unanswered"), std::string::npos) << out.str();
}

TEST_F(SymbolCommandsTest, SelectLibraryWithoutAFileKeepsNoLibrary) {
  Square(0);
  // Two ways to end up without a file: the dialog is cancelled, or the path names a file that does
  // not exist. Both must end as a cancel.
  Script("answer cancel\ncmd SelectLibrary\nanswer file /nonexistent/folder/lib.PAT\ncmd SelectLibrary");
  EXPECT_EQ(run.System().SymbolLibrary, nullptr);
  EXPECT_EQ(Objects().size(), 1u) << "the edited drawing is current again";
  EXPECT_TRUE(run.System().CommandStack.empty());
  EXPECT_EQ(OutputCount("*Cancel*"), 2) << out.str();
}

// ---- digitizer

TEST_F(SymbolCommandsTest, DigitizerCommandsAreRefusedWithoutATablet) {
  for (const char* name : {"ToggleDigitizer", "DrawAlign", "SetDigitizerOrigin", "ConfigureDigitizer"}) {
    // Emptied for each name, so the count below covers that command alone.
    out.str("");
    Script(std::string("cmd ") + name);
    EXPECT_EQ(OutputCount("Can not run command now"), 1) << name << out.str();
    EXPECT_TRUE(run.System().CommandStack.empty());
  }
}

// The core's tablet fields.
class TabletStub : public SystemAbstract {
 public:
  bool IsDigitizerPresent() override { return true; }
  bool IsDigitizerMode() override { return tablet; }
  void ToggleDigitizerMode() override { tablet = !tablet; }
  double GetDigitizerAbsX() override { return absX; }
  double GetDigitizerAbsY() override { return absY; }
  double GetDigitizerRotation() override { return rotation; }
  void SetDigitizerRotation(double r) override { rotation = r; }
  double GetDigitizerOriginX() override { return originX; }
  void SetDigitizerOriginX(double x) override { originX = x; }
  double GetDigitizerOriginY() override { return originY; }
  void SetDigitizerOriginY(double y) override { originY = y; }

  // Tests set these fields directly and read back what the handlers wrote through the setters.
  bool tablet = true;
  double absX = 0, absY = 0, rotation = 0, originX = 0, originY = 0;
};

// Calls the handlers straight from the module's table, without editor or command stack, while
// TheSystem points at the stub. A test passes one TFunction through all its steps, since the
// handlers keep their preview and temporary objects in it.
class DigitizerTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = TheSystem, TheSystem = &stub; }
  // The stub dies with the fixture, so the global pointer must be put back first.
  void TearDown() override { TheSystem = saved_; }

  template <class Event>
  const Event& Handler(const char* name) {
    // An unknown name makes at() throw, and a handler of another event type makes std::get throw,
    // so a wrong name or signature fails the test instead of calling something else.
    return std::get<Event>(ModuleHandlers(kExpertModule).at(name));
  }
  void Input(const char* handler, TFunction& f, double x, double y) {
    bool error = false;
    Handler<TMyMouseEvent>(handler)(&f, x, y, f.FSelOne, f.FSelTwo, f.FSelThree, error);
    EXPECT_FALSE(error) << handler;
  }
  void Event(const char* handler, TFunction& f) {
    bool error = false;
    Handler<TSelThreeEvent>(handler)(&f, f.FSelOne, f.FSelTwo, f.FSelThree, error);
  }
  void Start(const char* handler, TFunction& f) {
    bool error = false;
    Handler<TMyNoInput>(handler)(&f, error);
  }

  TabletStub stub;
  SystemAbstract* saved_ = nullptr;
};

TEST_F(DigitizerTest, DrawAlignTurnsTheTabletByTheAngleBetweenTheLines) {
  TFunction f("DrawAlign");
  stub.absX = 1;
  stub.absY = 0;
  Start("DrawAlignStart", f);
  EXPECT_FALSE(stub.tablet) << "the screen points come from the mouse";
  Input("DrawAlignInputOne", f, 0, 0);
  // A move before the second point lets the handler draw a preview, which must be gone by the end.
  Input("DrawAlignMovingTwo", f, 1, 1);
  Input("DrawAlignInputTwo", f, 2, 2);
  EXPECT_TRUE(stub.tablet) << "the matching points come from the tablet";
  Input("DrawAlignInputThree", f, 1, 0);
  Input("DrawAlignInputFour", f, 1, 3);
  // The screen line from (0, 0) to (2, 2) lies at 45 degrees and the tablet line from (1, 0) to
  // (1, 3) at 90, so the turn is about 45. The shortened 3.14159 is deliberate in this sum: with
  // the full pi the result would differ by about 0.00004, far beyond the tolerance.
  const double expected = (std::numbers::pi / 2 - std::numbers::pi / 4) * 180 * (1 / 3.14159);
  EXPECT_NEAR(stub.rotation, expected, 1e-12);
  const double r = expected * 3.14159 * (1 / 180.0);
  // The tablet position (1, 0) turns to (cos r, -sin r) and is subtracted from the first screen
  // point (0, 0), which gives an origin of about (-0.7071, 0.7071).
  EXPECT_NEAR(stub.originX, 0 - 1 * std::cos(r), 1e-12);
  EXPECT_NEAR(stub.originY, 1 * std::sin(r), 1e-12);
  // The mode was on at the start and is on again by now, so it is switched off to make the
  // restoring visible.
  stub.tablet = false;
  Event("DrawAlignDone", f);
  EXPECT_TRUE(stub.tablet) << "the mode of the start is back";
  EXPECT_EQ(f.FPreviewObject, nullptr);
  // The temporary line is still linked into the current drawing, so it is unlinked before being
  // deleted; otherwise the drawing would keep a dangling pointer.
  if (ObjectClass* line = f.FTempObject) {
    CurrentDrawing()->UnlinkObject(line);
    delete line;
  }
}

TEST_F(DigitizerTest, SetDigitizerOriginMapsTheTabletPointOntoTheScreenPoint) {
  TFunction f("SetDigitizerOrigin");
  stub.tablet = false;
  stub.originX = stub.originY = 1;
  Start("SetDigitizerOriginStart", f);
  Input("SetDigitizerOriginInputOne", f, 4, 5);
  EXPECT_TRUE(stub.tablet);
  Input("SetDigitizerOriginInputTwo", f, 3, 3);
  // The origin shifts by the screen point minus the tablet point: 1 + 4 - 3 = 2 across and 1 + 5 -
  // 3 = 3 up.
  EXPECT_EQ(stub.originX, 2);
  EXPECT_EQ(stub.originY, 3);
  // Ending through the error event also restores the mode of the start, here off, and the new
  // origin stays.
  Event("SetDigitizerOriginError", f);
  EXPECT_FALSE(stub.tablet);
  // A tablet point that maps onto the screen point already leaves the origin.
  Start("SetDigitizerOriginStart", f);
  Input("SetDigitizerOriginInputOne", f, 4, 5);
  Input("SetDigitizerOriginInputTwo", f, 4, 5);
  EXPECT_EQ(stub.originX, 2);
  EXPECT_EQ(stub.originY, 3);
}

}  // namespace
