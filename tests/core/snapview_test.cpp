// Snap modes, units, zoom and pan, display switches and the dialogs of drawing values on the
// headless core.
#include <gtest/gtest.h>

#include <cmath>

#include "core/iconlist.h"
#include "core/session.h"
#include "core/systemimp.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/snap.h"

namespace {

// The headless dialogs, recording what the core set up.
class RecordingDialogs : public HeadlessDialogs {
 public:
  using HeadlessDialogs::HeadlessDialogs;
  // Forgets the previous list before the base class opens the new one, so `items` and `selection`
  // describe the latest list alone. The value -99 is no list index, so a dialog that preselects
  // nothing can be told from one that preselects row 0.
  void BeginList(const AnsiString& caption) override {
    caption_ = caption.str();
    items.clear();
    selection = -99;
    HeadlessDialogs::BeginList(caption);
  }
  void AddListItem(const AnsiString& text) override {
    items.push_back(text.str());
    HeadlessDialogs::AddListItem(text);
  }
  // Only records. Unlike the other overrides, it does not pass the call on to the base class.
  void SetListSelection(int index) override { selection = index; }
  void BeginEntryDialog(const AnsiString& caption) override {
    caption_ = caption.str();
    HeadlessDialogs::BeginEntryDialog(caption);
  }
  std::string caption_;
  std::vector<std::string> items;
  int selection = -99;
};

class SnapView : public ::testing::Test {
 protected:
  // The recording dialogs share the session's output and answer queue, so what Answer() pushes
  // reaches them too. They take the place of the session's own dialogs for the length of the test.
  SnapView() : dialogs(session.Output(), session.Answers()) {
    session.Install();
    TheDialog = &dialogs;
    s().CreateIconLists();
  }
  // TheDialog outlives the fixture, so it must stop pointing at `dialogs` before that member is
  // destroyed. The drawing is emptied and reset here so that no objects, layers or switches carry
  // over into the next test.
  ~SnapView() override {
    TheDialog = &session.Dialogs();
    CurrentDrawing()->DeleteAllObjects();
    CurrentDrawing()->Reset();
  }

  SystemImp& s() { return session.System(); }
  HeadlessScreen& screen() { return session.Screen(); }
  // Queues one reply for a later dialog, so it must be called before the command that asks. If the
  // line does not parse, the ASSERT leaves only this helper: nothing is queued and the test itself
  // runs on.
  void Answer(const std::string& line) {
    ::Answer a;
    std::string error;
    ASSERT_TRUE(ParseAnswer(line, a, error)) << error;
    session.Answers().Push(a);
  }
  std::string LastLine() { return session.Pane().Lines().empty() ? "" : session.Pane().Lines().back(); }
  // Sets the current view directly, without a redraw, and leaves previousScale as it was.
  void SetView(double x, double y, double scale) {
    screen().View().originX = x;
    screen().View().originY = y;
    screen().View().scale = scale;
  }

  // Must stay declared before `dialogs`, whose constructor takes references from it; members are
  // built in order of declaration and destroyed in reverse.
  HeadlessSession session;
  RecordingDialogs dialogs;
};

TEST_F(SnapView, SnapCommandsReplaceTheModeAndShowTheirStatus) {
  struct Case {
    void (SystemAbstract::*command)();
    int id;
    const char* status;
  };
  const Case cases[] = {
      {&SystemAbstract::SnapToGrid, 2, " *Snap to Grid* -"},
      {&SystemAbstract::SnapToEndPoint, 3, " *Snap to EndPoint* -"},
      {&SystemAbstract::SnapToNearest, 4, " *Snap to Nearest* -"},
      {&SystemAbstract::SnapToOrtho, 5, " *Snap to Ortho* -"},
      {&SystemAbstract::SnapToMidPoint, 6, " *Snap to MidPoint* -"},
      {&SystemAbstract::SnapToIntersection, 7, " *Snap to Intersection* -"},
      {&SystemAbstract::SnapToOffset, 8, " *Snap to Offset* -"},
      {&SystemAbstract::SnapOff, 1, " *Snap OFF* -"},
  };
  // Switched off first, so that the check after the loop proves the grid row turned it on. The
  // modes chosen after it must leave the grid on as well.
  CurrentDrawing()->showGrid = 0;
  for (const Case& c : cases) {
    session.Pane().Clear();
    const int redraws = screen().redraws;
    if (c.id == 8) Answer("cancel");  // the offset mode is installed even so
    (s().*c.command)();
    ASSERT_NE(s().Snap, nullptr);
    EXPECT_EQ(s().Snap->Id(), c.id);
    EXPECT_EQ(LastLine(), c.status);
    EXPECT_GT(screen().redraws, redraws);
  }
  EXPECT_TRUE(CurrentDrawing()->GetGrid());  // the grid mode switched the grid on
}

TEST_F(SnapView, MeasuredDistanceKeepsTheModeWhenItsQuestionIsCancelled) {
  s().SnapToOrtho();
  Answer("cancel");
  // The cancel leaves ortho (5) in force, yet the status text of the measured mode is still
  // written to the pane.
  s().SnapToMeasuredDistance();
  EXPECT_EQ(s().Snap->Id(), 5);
  EXPECT_NE(LastLine().find(" *Snap to Measured Distance* -"), std::string::npos);
  Answer("entry 2.5");
  s().SnapToMeasuredDistance();
  EXPECT_EQ(s().Snap->Id(), 9);
  EXPECT_DOUBLE_EQ(s().snapDistance, 2.5);
}

TEST_F(SnapView, SnapDialogPreselectsTheModeInForce) {
  s().SnapToOrtho();
  Answer("pick 0");
  s().SelectSnapMode();
  EXPECT_EQ(dialogs.caption_, "Snap");
  EXPECT_EQ(dialogs.items, (std::vector<std::string>{"SNAP OFF", "GRID", "END-POINT", "NEAREST", "ORTHO", "MID-POINT",
                                                     "INTERSECTION", "OFFSET", "MEASURED DISTANCE"}));
  // List rows count from 0 and mode ids from 1, so the row is the id less one: ortho, id 5, is row
  // 4. In the same way "pick 0" gives id 1 and "pick 5" gives id 6.
  EXPECT_EQ(dialogs.selection, 4);  // "ORTHO"
  EXPECT_EQ(s().Snap->Id(), 1);
  EXPECT_NE(LastLine().find(" *Snap OFF* -"), std::string::npos);

  Answer("pick 5");
  s().SelectSnapMode();
  EXPECT_EQ(dialogs.selection, 0);
  EXPECT_EQ(s().Snap->Id(), 6);
  EXPECT_NE(LastLine().find(" *Snap to MidPoint* -"), std::string::npos);

  // Cancelled: nothing changes. Measured distance from the dialog is installed even when its
  // own question is cancelled.
  Answer("cancel");
  s().SnapModeDialog();
  EXPECT_EQ(s().Snap->Id(), 6);
  // Answers are used in the order they are pushed: the pick goes to the mode list, the cancel to
  // the distance question that follows it.
  Answer("pick 8");
  Answer("cancel");
  s().SnapModeDialog();
  EXPECT_EQ(s().Snap->Id(), 9);
}

TEST_F(SnapView, CreateSnapTypeCoversTheNineIds) {
  for (int id = 1; id <= 9; ++id) {
    // CreateSnapType hands over a raw pointer that the caller owns; the unique_ptr deletes it.
    std::unique_ptr<SnapType> mode(SystemAbstract::CreateSnapType(id, false));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->Id(), id);
  }
  // The ids just outside the range 1 to 9 give null, so a caller has to check the result before
  // using it.
  EXPECT_EQ(SystemAbstract::CreateSnapType(0, false), nullptr);
  EXPECT_EQ(SystemAbstract::CreateSnapType(10, true), nullptr);
}

TEST_F(SnapView, ChooseUnits) {
  s().Units = 1;
  CurrentDrawing()->changed = 0;
  Answer("pick 3");
  EXPECT_TRUE(s().ChooseUnits());
  EXPECT_EQ(dialogs.caption_, "Dimension Units");
  EXPECT_EQ(dialogs.items.size(), 5u);
  EXPECT_EQ(dialogs.items[3], "Meters");
  // Here the row is the unit number itself, with no shift by one as in the snap list: Units 1
  // preselects row 1, and "pick 3" sets Units to 3.
  EXPECT_EQ(dialogs.selection, 1);
  EXPECT_EQ(s().Units, 3);
  EXPECT_TRUE(s().IsMetric());
  EXPECT_EQ(CurrentDrawing()->changed, 1);
  EXPECT_EQ(LastLine(), " Selected units = Meters  ");
  EXPECT_EQ(session.Window().status.yardText.caption, "0.00 meters");

  Answer("cancel");
  EXPECT_FALSE(s().ChooseUnits());
  EXPECT_EQ(dialogs.selection, 3);
  EXPECT_EQ(s().Units, 3);
}

TEST_F(SnapView, ZoomAndPanSteps) {
  screen().Resize(640, 480);
  SetView(2, 1, 8);
  s().ZoomIn();
  // At scale 8 the 640 x 480 window shows 80 x 60 units, centred on (42, 31). Zooming in by 1.2
  // gives scale 9.6 and shows 66.67 x 50, so keeping the centre puts the origin at 42 - 33.33 =
  // 8.67 and 31 - 25 = 6.
  EXPECT_NEAR(screen().View().originX, 8.666666666666666, 1e-12);
  EXPECT_NEAR(screen().View().originY, 6, 1e-12);
  EXPECT_DOUBLE_EQ(screen().View().scale, 9.6);
  EXPECT_EQ(LastLine(), " Zoom In -");
  s().ZoomOut();
  EXPECT_NEAR(screen().View().scale, 8, 1e-12);
  EXPECT_NEAR(screen().View().originX, 2, 1e-9);
  EXPECT_NEAR(screen().View().originY, 1, 1e-9);
  EXPECT_NE(LastLine().find(" Zoom Out -"), std::string::npos);
  EXPECT_DOUBLE_EQ(screen().View().previousScale, 9.6);  // kept for zoom previous

  // Pans by a sixth of the visible width (80) and height (60).
  struct PanCase {
    void (SystemAbstract::*pan)();
    double dx, dy;
    const char* status;
  };
  const PanCase pans[] = {{&SystemAbstract::PanDown, 0, -10, " Pan Down -"},
                          {&SystemAbstract::PanUp, 0, 10, " Pan Up -"},
                          {&SystemAbstract::PanLeft, -80.0 / 6, 0, " Pan Left -"},
                          {&SystemAbstract::PanRight, 80.0 / 6, 0, " Pan Right -"}};
  for (const PanCase& p : pans) {
    // Each pan starts from the same view, so the steps do not add up.
    SetView(2, 1, 8);
    const int redraws = screen().redraws;
    (s().*p.pan)();
    EXPECT_NEAR(screen().View().originX, 2 + p.dx, 1e-12) << p.status;
    EXPECT_NEAR(screen().View().originY, 1 + p.dy, 1e-12) << p.status;
    EXPECT_EQ(screen().redraws, redraws + 1);
    EXPECT_NE(LastLine().find(p.status), std::string::npos);
  }
  SetView(2, 1, 8);
  const int redraws = screen().redraws;
  // Neither 7 nor -1 stands for a direction: the view stays and no redraw is spent.
  s().Pan(7);
  s().Pan(-1);
  EXPECT_EQ(screen().View().originX, 2);
  EXPECT_EQ(screen().View().originY, 1);
  EXPECT_EQ(screen().redraws, redraws);

  // Zoom at the pointer keeps the drawing point under it; ZoomAt centres the point.
  SetView(0, 0, 10);
  // The pointer is held in drawing units: 16 at scale 10 is pixel 160. To keep that pixel at scale
  // 20, the origin has to move to 16 - 160 / 20 = 8, and in y to 12 - 120 / 20 = 6.
  screen().mouseX = 16;
  screen().mouseY = 12;
  s().ZoomAtCursor(2);
  EXPECT_DOUBLE_EQ(screen().View().scale, 20);
  EXPECT_NEAR((16 - screen().View().originX) * 20, 160, 1e-9);
  EXPECT_NEAR((12 - screen().View().originY) * 20, 120, 1e-9);
  s().ZoomAt(0.5, 100, 50);
  EXPECT_DOUBLE_EQ(screen().View().scale, 10);
  EXPECT_NEAR(screen().View().originX + 32, 100, 1e-9);
  EXPECT_NEAR(screen().View().originY + 24, 50, 1e-9);
  // Unlike ZoomAt, this does not multiply the current scale by its argument: 10 becomes 28.6, not
  // 20. A factor of 0 is ignored.
  s().SetZoomFactor(2);
  EXPECT_DOUBLE_EQ(screen().View().scale, 28.6);
  s().SetZoomFactor(0);
  EXPECT_DOUBLE_EQ(screen().View().scale, 28.6);
}

TEST_F(SnapView, ZoomToAllFitsTheObjectsAndTheFabricWidth) {
  screen().Resize(640, 480);
  DrawingData& d = *CurrentDrawing();
  // Only objects on a layer that is switched on count for the fit; the end of this test turns the
  // layer off to show it.
  d.Layer(0).on = 1;
  ObjectClass* o = d.NewObject(ObjectPoly);
  o->AddPoint(10, 10, PointLine);
  o->AddPoint(20, 20, PointLine);
  SetView(0, 0, 1);
  s().ZoomToAll();
  // Centred on (15, 15) with the 10 x 10 box plus a margin filling the height.
  const double scale = 480 / 11.0;
  // The margin is a tenth, so the box of 10 counts as 11. The height allows 480 / 11 = 43.6 and
  // the width 640 / 11 = 58.2; the smaller scale fits both ways.
  EXPECT_NEAR(screen().View().scale, scale, 1e-9);
  EXPECT_NEAR(screen().View().originX + 320 / scale, 15, 1e-9);
  EXPECT_NEAR(screen().View().originY + 240 / scale, 15, 1e-9);

  // The marker area shown: the first view covers y 0 .. 36 whatever view is current.
  d.showMarkerArea = 1;
  d.markerArea.height = 36;
  // The second view has to exist before currentView can point at it.
  screen().views.resize(2);
  screen().currentView = 1;
  SetView(5, 5, 3);
  s().ZoomToAll();
  EXPECT_EQ(screen().currentView, 1);
  EXPECT_EQ(screen().View().scale, 3);
  const GraphicsTabData& first = screen().views[0];
  // The width allows 640 / 22 = 29.1 and the height 480 / 39.6 = 12.1, so the height decides. In x
  // the fit runs from 0 to 20, centred on 10, although the object only starts at 10.
  const double fit = std::min(640 / (1.1 * 20), 480 / (1.1 * 36));
  EXPECT_NEAR(first.scale, fit, 1e-9);
  EXPECT_NEAR(first.originY + 240 / fit, 18, 1e-9);
  EXPECT_NEAR(first.originX + 320 / fit, 10, 1e-9);

  // No visible objects: the view stays.
  d.Layer(0).on = 0;
  screen().currentView = 0;
  SetView(1, 2, 3);
  d.showMarkerArea = 0;
  s().ZoomToAll();
  EXPECT_EQ(screen().View().originX, 1);
  EXPECT_EQ(screen().View().scale, 3);
}

TEST_F(SnapView, ArrowSwitchesAndMarkerMode) {
  // Bit 1 is the arrows, bit 2 their names, bit 4 their values. Toggling from 7 clears all three,
  // but toggling back restores the arrows alone (1). Hiding the arrows later keeps the other two
  // bits (7 becomes 6).
  s().ArrowFlags = 7;
  s().ToggleArrows();
  EXPECT_EQ(s().ArrowFlags, 0);
  s().ToggleArrows();
  EXPECT_EQ(s().ArrowFlags, 1);
  s().ShowArrowValues(true);
  EXPECT_EQ(s().ArrowFlags, 5);
  s().ShowArrowNames(true);
  s().ShowArrows(false);
  EXPECT_EQ(s().ArrowFlags, 6);
  s().EnsureArrowsShown();
  EXPECT_EQ(s().ArrowFlags, 7);

  s().SetMarkerMode(true, true);
  EXPECT_TRUE(s().MarkerMode);
  EXPECT_EQ(s().CurrentIconList, 0);
  // The mode and the icon list change together: leaving marker mode brings the main list, entering
  // it the marker list.
  s().ToggleMarkerMode();
  EXPECT_FALSE(s().MarkerMode);
  EXPECT_EQ(s().CurrentIconList, fMainIcon);
  s().ToggleMarkerMode();
  EXPECT_EQ(s().CurrentIconList, fArrangeMarkerIcon);
}

TEST_F(SnapView, DimensionSettingsIgnoreValuesOfZeroOrLess) {
  screen().dimTextSize = 0.5;
  screen().dimLineOffset = 0.5;
  screen().dimArrowSize = 0.7;
  // Each field is judged by itself: 0 and -1 are dropped, 0.25 is stored, and the dialog still
  // returns true.
  Answer("entry 0 0.25 -1");
  EXPECT_TRUE(s().DimensionSettings());
  EXPECT_EQ(dialogs.caption_, "Dimension line settings");
  EXPECT_EQ(screen().dimTextSize, 0.5);
  EXPECT_EQ(screen().dimLineOffset, 0.25);
  EXPECT_EQ(screen().dimArrowSize, 0.7);
  EXPECT_EQ(LastLine(), " Text size 0.5 Line Offset 0.25 Arrow Size 0.7 ");

  s().Units = 4;  // shown and typed in centimetres, stored in inches
  // A "-" leaves a field as shown. The offset is then converted to centimetres and back, hence the
  // tolerance in its check.
  Answer("entry 2.54 - -");
  EXPECT_TRUE(s().DimensionSettings());
  EXPECT_NEAR(screen().dimTextSize, 1, 1e-12);
  EXPECT_NEAR(screen().dimLineOffset, 0.25, 1e-12);
  Answer("cancel");
  EXPECT_FALSE(s().DimensionSettings());
}

TEST_F(SnapView, FabricWidthAndNotchType) {
  s().Units = 3;
  CurrentDrawing()->boltWidth = 60;
  // Even with metres as the unit, the width is typed in centimetres and stored in inches: 76.2 /
  // 2.54 = 30.
  Answer("entry 76.2");
  EXPECT_TRUE(s().SetFabricWidth());
  EXPECT_NEAR(CurrentDrawing()->boltWidth, 30, 1e-12);
  Answer("entry -5");
  EXPECT_TRUE(s().SetFabricWidth());  // any number is taken
  EXPECT_LT(CurrentDrawing()->boltWidth, 0);
  Answer("cancel");
  EXPECT_FALSE(s().SetFabricWidth());

  Answer("pick 4");
  // The result is the row plus one, so row 4, "Buttonhole", gives 5. That leaves 0 free to mean
  // cancelled.
  EXPECT_EQ(s().ChooseNotchType(), 5);
  EXPECT_EQ(dialogs.caption_, "Notch Type");
  EXPECT_EQ(dialogs.items,
            (std::vector<std::string>{"Notch", "Double Notch", "Tab", "Wide Tab", "Buttonhole", "None"}));
  Answer("cancel");
  EXPECT_EQ(s().ChooseNotchType(), 0);
}

}  // namespace
