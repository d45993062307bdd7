// The options record: restore point, defaults mode, order of application.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/answers.h"
#include "core/options.h"
#include "core/session.h"
#include "core/systemimp.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/snap.h"
#include "model/undo.h"

namespace {

// Checks the options record as a carrier of state: GetOptions copies the values of the core, the
// drawing and the screen into it, and SetOptions puts them back. That pair serves as the dialog's
// restore point, both on cancel and when stored defaults are edited without touching the open
// drawing. Other tests change single fields to see how odd values and the order of application
// work out. The last test follows a first start, in which the unit must be known before lengths
// are read.
class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    session.Install();
    System().Settings().LoadText("SARTOVA:\n  Units: 1\n");
    System().Units = 1;
    System().LoadSettings();
  }
  SystemImp& System() { return session.System(); }
  DrawingData& Drawing() { return *CurrentDrawing(); }
  AbstractGraphics& Screen() { return *AbstractGraphics::Screen(); }

  std::ostringstream out;
  HeadlessSession session{&out};
};

TEST_F(Options, CancelReturnsToTheRestorePoint) {
  Screen().dotWidth = 0.25;
  Drawing().gridScale = 2;
  Drawing().currentLineStyle = LineType(2);
  Drawing().markerArea.notes[1] = "kept";
  OptionsType restore;
  System().GetOptions(restore);
  // What the dialog's handlers change while it is open.
  Screen().dotWidth = 0.5;
  Drawing().gridScale = 4;
  Drawing().currentLineStyle = LineType(3);
  Drawing().markerArea.notes[1] = "changed";
  Drawing().currentColor = ColorType("RED");
  System().MarkerMode = true;
  // Not set before the restore point was taken, so the 9 expected below is the value the session
  // started with.
  UndoData().UndoLimit = 2;
  System().SetOptions(restore);
  EXPECT_EQ(Screen().dotWidth, 0.25);
  EXPECT_EQ(Drawing().gridScale, 2);
  EXPECT_EQ(static_cast<int>(Drawing().currentLineStyle), 2);
  EXPECT_EQ(Drawing().markerArea.notes[1], "kept");
  EXPECT_TRUE(Drawing().currentColor.UseLayer());
  EXPECT_FALSE(System().MarkerMode);
  EXPECT_EQ(UndoData().UndoLimit, 9);
}

TEST_F(Options, DefaultsModeOkStoresTheValuesAndRestoresTheState) {
  System().Settings().LoadText("SARTOVA:\n  Units: 1\n  GridScale: 3\n  TipOfTheDay: 0\n");
  Drawing().gridScale = 1.5;
  Screen().dotWidth = 0.2;
  OptionsType restore;
  // Taken before the stored configuration is read. Any later, and the record would hold the stored
  // scale of 3 instead of the drawing's 1.5.
  System().GetOptions(restore);
  System().ReadConfiguration(AnsiString());  // the dialog shows the stored configuration
  EXPECT_EQ(Drawing().gridScale, 3);
  // The user edits, then OK.
  Drawing().gridScale = 5;
  Screen().dotWidth = 0.3;
  System().SaveSettings();
  System().WriteConfiguration(AnsiString());
  // Comes last, because the two calls before it store the edited values from the live state.
  // Restoring first would write 1.5 to the store in place of 5.
  System().SetOptions(restore);
  EXPECT_EQ(System().Settings().GetNumber("GridScale", 0), 5);
  EXPECT_EQ(System().Settings().GetNumber("DotWidth", 0), 0.3);
  EXPECT_EQ(System().Settings().GetNumber("TipOfTheDay", -1), 1);  // the core's value
  EXPECT_EQ(Drawing().gridScale, 1.5);
  EXPECT_EQ(Screen().dotWidth, 0.2);
}

TEST_F(Options, GridAfterGridOnIsAnnounced) {
  OptionsType o;
  System().GetOptions(o);
  // The two fields contradict each other on purpose. Grid is applied after GridOn and wins, and
  // the menu's check mark has to follow it.
  o.GridOn = false;
  o.Grid = 1;
  session.Window().menus.Find("ToggleGrid")->checked = false;
  System().SetOptions(o);
  EXPECT_TRUE(Drawing().GetGrid());
  EXPECT_TRUE(session.Window().menus.Find("ToggleGrid")->checked);
}

TEST_F(Options, SnapModeIsAlwaysReplaced) {
  // The repeated 3 shows that even the same mode is installed as a new object. The numbers 0, 12
  // and -1 name no mode and fall back to 1.
  const std::vector<std::pair<int, int>> cases = {{3, 3}, {3, 3}, {9, 9}, {0, 1}, {12, 1}, {-1, 1}};
  for (const auto& [id, installed] : cases) {
    OptionsType o;
    System().GetOptions(o);
    o.SnapId = id;
    const SnapType* before = System().Snap;
    System().SetOptions(o);
    ASSERT_NE(System().Snap, nullptr) << id;
    EXPECT_NE(System().Snap, before) << id;
    EXPECT_EQ(System().Snap->Id(), installed) << id;
  }
}

TEST_F(Options, RecordReadsTheState) {
  System().snapDistance = 2;
  Drawing().currentPattern = PatternType("USER_FILL");
  Drawing().currentColor = ColorType("BLUE");
  System().ShowFilePath = true;
  OptionsType o;
  System().GetOptions(o);
  EXPECT_EQ(o.SnapDistance, 2);
  // A pattern known only by a name such as USER_FILL reads as style 0.
  EXPECT_EQ(o.PatternStyle, 0);
  EXPECT_EQ(o.CurrentColor, ColorType("BLUE").ToInt());
  EXPECT_EQ(o.ShowFilePath, 1);
  EXPECT_EQ(o.SnapId, 1);
  o.LineStyle = 2;
  o.PatternStyle = 8;
  // A negative number is no colour of its own and leaves the drawing with the layer's colour.
  o.CurrentColor = -5;
  System().SetOptions(o);
  EXPECT_EQ(static_cast<int>(Drawing().currentLineStyle), 2);
  EXPECT_EQ(Drawing().currentPattern.Name(), "PICTURE");
  EXPECT_TRUE(Drawing().currentColor.UseLayer());
}

// Counts the reads of one key.
class CountingSystem : public SystemImp {
 public:
  using SystemImp::SystemImp;
  // Passes each read on unchanged, so that counting does not alter what the core gets.
  double GetConfigNumber(const AnsiString& key, double def, bool isLength) override {
    if (key == "TipOfTheDay") ++tipReads;
    return SystemImp::GetConfigNumber(key, def, isLength);
  }
  int tipReads = 0;
};

TEST(FirstRun, AsksOnceAndReadsTwice) {
  for (const bool firstRun : {true, false}) {
    std::ostringstream out;
    HeadlessSession session(&out);
    session.Install();
    WindowModel window;
    CountingSystem system(window);
    SystemAbstract* installed = TheSystem;
    // The counting system takes the place of the installed one for this pass. It is local to the
    // loop, so the old pointer is put back before the pass ends.
    TheSystem = &system;
    system.Settings().LoadText(firstRun ? "SARTOVA:\n  SnapDistance: 2.54\n"
                                        : "SARTOVA:\n  Units: 4\n  SnapDistance: 2.54\n");
    Answer centimetres;
    std::string error;
    ASSERT_TRUE(ParseAnswer("pick 4", centimetres, error));
    session.Answers().Push(centimetres);
    // The start-up's order.
    system.Units = static_cast<int>(system.GetConfigNumber("Units", -1, false));
    system.AskUnitsOnFirstRun();
    system.SetConfigNumber("Units", system.Units);
    system.LoadSettings();
    EXPECT_EQ(system.Units, 4);
    EXPECT_EQ(system.tipReads, firstRun ? 2 : 1);
    // The stored 2.54 is a length in unit 4, centimetres, and becomes 1 inside the core. This
    // needs Units to be set before LoadSettings.
    EXPECT_NEAR(system.snapDistance, 1, 1e-12);
    // The queued answer is used up only on a first run. With a stored unit nothing is asked and it
    // stays in the queue.
    EXPECT_EQ(session.Answers().Size(), firstRun ? 0u : 1u);
    EXPECT_EQ(system.Settings().GetNumber("Units", -1), 4);
    EXPECT_EQ(system.Settings().Has("TipOfTheDay"), firstRun);
    TheSystem = installed;
  }
}

}  // namespace
