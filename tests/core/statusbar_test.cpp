// The status bar, the yardage, the object panel and the window services of the system object
// (prompt panes, fonts, background, background picture) on the headless core.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/session.h"
#include "core/systemimp.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"

namespace {

class StatusBar : public ::testing::Test {
 protected:
  StatusBar() { session.Install(); }
  ~StatusBar() override {
    CurrentDrawing()->DeleteAllObjects();
    CurrentDrawing()->Reset();
  }

  SystemImp& s() { return session.System(); }
  WindowModel& w() { return session.Window(); }
  DrawingData& d() { return *CurrentDrawing(); }

  // A shown poly rectangle from (x0, y0) to (x1, y1).
  ObjectClass* Rectangle(double x0, double y0, double x1, double y1) {
    d().Layer(0).on = 1;
    ObjectClass* o = d().NewObject(ObjectPoly);
    o->AddPoint(x0, y0, PointLine);
    o->AddPoint(x1, y0, PointLine);
    o->AddPoint(x1, y1, PointLine);
    o->AddPoint(x0, y1, PointLine);
    return o;
  }

  HeadlessSession session;
};

TEST_F(StatusBar, YardageInInchesAndCentimetres) {
  struct Case {
    int units;
    double boltWidth;
    double width, height;  // of one object; 0 for an empty drawing
    const char* text;
  };
  const Case cases[] = {
      {1, 60, 0, 0, "0.00 yards"},        {3, 60, 0, 0, "0.00 meters"},
      {1, 60, 20, 10, "0.28 yards"},      // one width: 10 / 36
      {1, 60, 130, 10, "0.83 yards"},     // 130 wide: three widths of 60
      {1, 0, 20, 10, "0.00 yards"},       // no fabric width
      {4, 60, 20, 10, "0.25 meters"},     // 25.4 cm
      {4, 60, 20, 39.37007874015748, "1.00 meters"},
      {0, 36, 36, 36, "2.00 yards"},      // exactly two widths: (36 / 36 + 1) truncated
  };
  for (const Case& c : cases) {
    d().DeleteAllObjects();
    d().Reset();
    s().Units = c.units;
    d().boltWidth = c.boltWidth;
    if (c.height > 0) Rectangle(5, 1, 5 + c.width, 1 + c.height);
    s().UpdateYardage();
    EXPECT_EQ(w().status.yardText.caption, c.text) << c.units << " " << c.width << " " << c.height;
  }
  d().DeleteAllObjects();
  d().Reset();
  s().Units = 4;
  s().InchOverride = true;  // metric units shown in inches
  d().boltWidth = 60;
  Rectangle(0, 0, 20, 10);
  s().UpdateYardage();
  EXPECT_EQ(w().status.yardText.caption, "0.28 yards");
}

TEST_F(StatusBar, SettingsBoxesColourAndCommandLine) {
  d().currentLineWidth = 3;
  d().currentPattern = PatternType("HATCH");
  d().currentLineStyle = LineType(2);
  d().currentLayer = 5;
  d().currentColor = ColorType("USELAYERCOLOR");
  d().Layer(5).color = ColorType("WHITE");
  session.Screen().SetWhiteBackground(true);
  s().MarkerMode = true;
  s().SnapToNearest();
  s().UpdateStatusBar(true);
  const StatusBarModel& b = w().status;
  EXPECT_EQ(b.snapCombo.itemIndex, 3);
  EXPECT_EQ(b.widthCombo.itemIndex, 2);
  EXPECT_EQ(b.fillCombo.itemIndex, 7);
  EXPECT_EQ(b.lineCombo.itemIndex, 2);
  EXPECT_EQ(b.layerCombo.itemIndex, 5);
  EXPECT_EQ(b.modeCombo.itemIndex, 1);
  EXPECT_EQ(b.digitCombo.itemIndex, 0);
  EXPECT_EQ(b.colorPanel.colour, 0);  // a white layer on a white background shows black
  session.Screen().SetWhiteBackground(false);
  s().UpdateStatusBar(false);
  EXPECT_EQ(b.colorPanel.colour, 0xFFFFFF);
  d().currentColor = ColorType(1, 2, 3);
  s().UpdateStatusBar(false);
  EXPECT_EQ(b.colorPanel.colour, 1 + 2 * 256 + 3 * 65536);
  EXPECT_EQ(b.colorPanel.fontColour, b.colorPanel.colour);

  // No command ran yet: empty. A last command that is no registered command: empty too.
  EXPECT_EQ(b.commandEdit.caption, "");
  EXPECT_TRUE(b.commandEdit.italic);
  s().LastCommand = "Nowhere";
  s().UpdateStatusBar(false);
  EXPECT_EQ(b.commandEdit.caption, "");
  TFunction line("Line");
  line.NameLang = "Linie";
  s().CommandTable.push_back(&line);
  s().LastCommand = "LINE";
  s().UpdateStatusBar(false);
  EXPECT_EQ(b.commandEdit.caption, "Linie");
  EXPECT_EQ(w().commandLineText, "Linie");
  // While a command runs: the typed command line, green and bold.
  s().PushCommand(&line);
  s().CommandLine = "12,4";
  s().UpdateStatusBar(false);
  EXPECT_EQ(b.commandEdit.caption, "12,4");
  EXPECT_TRUE(b.commandEdit.bold);
  EXPECT_FALSE(b.commandEdit.italic);
  EXPECT_EQ(b.commandEdit.fontColour, 128 * 256);
  s().PopCommand();
  s().CommandTable.clear();
  s().CommandLine = AnsiString();

  // The flag clears the fill, line and layer boxes first; the others are set again.
  s().UpdateStatusBar(true);
  EXPECT_EQ(b.layerCombo.itemIndex, 5);
}

TEST_F(StatusBar, ObjectPanelTexts) {
  ObjectPanelModel& p = w().objectPanel;
  Rectangle(0, 0, 1, 1);
  ObjectClass* o = Rectangle(1, 2, 4, 6);
  o->SetName("Front");
  o->layer = 3;
  d().Layer(3).name = "Lining";
  d().Layer(3).color = ColorType("RED");
  o->color = ColorType("USELAYERCOLOR");
  o->pattern = PatternType("SLASH");
  o->lineStyle = LineType(3);
  o->lineWidth = 4;
  o->groupId = d().NewGroupId();
  d().SetGroupName(o->groupId, "Bodice");
  PointClass* third = o->firstPoint->next->next;
  third->SetName("Waist");
  s().Units = 4;
  s().ShowObjectInfo(o, third);
  EXPECT_EQ(p.objectPoints.caption, "Object 2 of 2");
  EXPECT_EQ(p.objectName.caption, "Front");
  EXPECT_EQ(p.objectLayer.caption, "Lining");
  EXPECT_EQ(p.objectGroup.caption, "Bodice");
  EXPECT_EQ(p.objectColor.colour, d().Layer(3).color.red + d().Layer(3).color.green * 256 +
                                      d().Layer(3).color.blue * 65536);
  EXPECT_TRUE(p.fillPreview.visible);
  EXPECT_EQ(p.fillBrush, "diagcross");
  EXPECT_TRUE(p.linePreview.visible);
  EXPECT_EQ(p.lineStyle, 3);
  EXPECT_EQ(p.lineWidth.caption, "4");
  EXPECT_EQ(p.pointPosition.caption, "Point 3 of 4");
  EXPECT_EQ(p.pointName.caption, "Waist");
  EXPECT_EQ(p.pointType.caption, "Closed");
  EXPECT_EQ(p.pointX.caption, "10.16");
  EXPECT_EQ(p.pointY.caption, "15.24");
  EXPECT_EQ(p.text.caption, "");

  // Kind letters of points.
  const std::pair<int, const char*> kinds[] = {{PointOpen, "Open"}, {PointXarc, "Arc Start"},
                                               {PointCorner, "Arc Corner"}, {'I', "Insertion"},
                                               {PointNone, "No type"}, {'Q', "No type"}};
  for (const auto& [kind, text] : kinds) {
    third->kind = kind;
    s().ShowObjectInfo(o, third);
    EXPECT_EQ(p.pointType.caption, text);
  }

  // A text object: no previews, no line width; text, font, size and angle.
  ObjectClass* t = d().NewObject(ObjectText);
  t->AddPoint(0, 0, PointNone);
  t->text = "Back";
  t->SetName("Label");
  t->SetFont("Sartova");
  t->size = 0.5;
  t->SetAngle(M_PI / 2);
  t->layer = -1;
  s().ShowObjectInfo(t, t->firstPoint);
  EXPECT_FALSE(p.fillPreview.visible);
  EXPECT_FALSE(p.linePreview.visible);
  EXPECT_EQ(p.lineWidth.caption, "");
  EXPECT_EQ(p.text.caption, "Back");
  EXPECT_EQ(p.font.caption, "Sartova");
  EXPECT_EQ(p.size.caption, "1.27");
  EXPECT_EQ(p.angle.caption, "90");
  // The size rounded to the units' digits: one centimetre kept in inches shows as 1.
  t->size = 1 * 0.39370078740157;
  s().ShowObjectInfo(t, t->firstPoint);
  EXPECT_EQ(p.size.caption, "1");
  t->size = 0.5;
  s().ShowObjectInfo(t, t->firstPoint);
  EXPECT_EQ(p.objectLayer.caption, "");
  EXPECT_EQ(p.objectPoints.caption, "Object 3 of 3");

  // An object that is not in the list; an object without a point empties the point page.
  ObjectClass loose(ObjectPoly);
  s().ShowObjectInfo(&loose, nullptr);
  EXPECT_EQ(p.objectPoints.caption, "Object 0 of 3");
  EXPECT_EQ(p.pointPosition.caption, "");
  EXPECT_EQ(p.pointType.caption, "");
  EXPECT_EQ(p.objectName.caption, "Label");  // the name follows the point only

  // Neither: everything emptied, previews hidden; the colour of the group box.
  s().ShowObjectInfo(nullptr, nullptr);
  for (const WindowControl* c : {&p.objectName, &p.objectPoints, &p.objectLayer, &p.objectGroup, &p.lineWidth,
                                 &p.text, &p.size, &p.angle, &p.font, &p.pointX})
    EXPECT_EQ(c->caption, "") << c->name;
  EXPECT_FALSE(p.fillPreview.visible);
  EXPECT_EQ(p.objectColor.colour, p.objectGroup.colour);
}

TEST_F(StatusBar, ObjectPanelToggleLeavesItEmptied) {
  ObjectPanelModel& p = w().objectPanel;
  ObjectClass* o = Rectangle(0, 0, 1, 1);
  s().ShowObjectInfo(o, o->firstPoint);
  const bool visible = p.panel.visible;
  s().ToggleObjectPanel();
  EXPECT_NE(p.panel.visible, visible);
  EXPECT_EQ(p.objectPoints.caption, "");
  s().ToggleObjectPanel();
  EXPECT_EQ(p.panel.visible, visible);
  s().ShowObjectPanel(true);
  EXPECT_TRUE(p.panel.visible);
}

TEST_F(StatusBar, PointerMovesFillTheCursorTextAndTheObjectPanel) {
  ObjectClass* o = Rectangle(2, 2, 6, 5);
  s().MouseMove(6.01, 5.01);
  EXPECT_EQ(w().cursorText, " 6.01, 5.01 in ");
  EXPECT_EQ(w().status.mouseText.caption, w().cursorText);
  EXPECT_EQ(w().objectPanel.pointPosition.caption, "Point 3 of 4");
  s().MouseMove(40, 40);
  EXPECT_EQ(w().objectPanel.pointPosition.caption, "");
  (void)o;
}

// The background is a display setting: switching it keeps the drawing's colours (white and
// black layers were once swapped, which left a drawing that depended on the screen).
TEST_F(StatusBar, WhiteBackgroundKeepsTheDrawingsColours) {
  d().currentColor = ColorType("WHITE");
  d().Layer(0).color = ColorType("WHITE");
  d().Layer(1).color = ColorType("BLUE");
  d().Layer(2).color = ColorType("USELAYERCOLOR");
  d().Layer(3).color = ColorType("BLACK");
  for (bool white : {true, false, true}) {
    s().SetWhiteBackground(white);
    EXPECT_EQ(w().colour, white ? 0xFFFFFF : 0);
    EXPECT_EQ(d().currentColor, ColorType("WHITE"));
    EXPECT_EQ(d().Layer(0).color, ColorType("WHITE"));
    EXPECT_EQ(d().Layer(1).color, ColorType("BLUE"));
    EXPECT_EQ(d().Layer(2).color, ColorType("USELAYERCOLOR"));
    EXPECT_EQ(d().Layer(3).color, ColorType("BLACK"));
  }
  d().currentColor = ColorType("USELAYERCOLOR");
  s().SetWhiteBackground(false);
  EXPECT_EQ(d().currentColor, ColorType("USELAYERCOLOR"));
  EXPECT_EQ(d().changed, 0);
}

TEST_F(StatusBar, PromptPanesTitleAndFonts) {
  s().AddPromptText("Command :", true);
  EXPECT_EQ(session.Pane().Lines().back(), " Command : ");
  s().AddPromptText("x", false);
  s().DeletePromptChar();
  EXPECT_EQ(session.Pane().Lines().back(), " Command : ");
  s().SetTitle("");
  EXPECT_EQ(w().title, "Sartova:[]");

  // Headless: no host families, the built-in font alone.
  s().FillFontList();
  EXPECT_EQ(w().status.fontCombo.items, std::vector<std::string>{"Sartova"});
  EXPECT_EQ(w().status.fontCombo.itemIndex, 0);
  ASSERT_EQ(s().TrueTypeFonts.size(), 1u);
  EXPECT_EQ(s().TrueTypeFonts[0].faceName, "Sartova");
  s().HostFontFamilies = {"DejaVu Sans", "Liberation Serif", "sartova"};
  s().DefaultFontName = "Liberation Serif";
  s().FillFontList();
  EXPECT_EQ(w().status.fontCombo.items.size(), 4u);
  EXPECT_EQ(w().status.fontCombo.itemIndex, 1);
  s().DefaultFontName = "SARTOVA";
  s().FillFontList();
  EXPECT_EQ(w().status.fontCombo.itemIndex, 3);  // the last match stays selected

  int changes = 0;
  w().status.fontCombo.onChange = [&] { ++changes; };
  s().SelectFont("Missing");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(w().status.fontCombo.itemIndex, 3);
  w().status.fontCombo.items = {"A", "B", "A"};
  s().SelectFont("A");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(w().status.fontCombo.itemIndex, 2);
  s().SelectFont("a");
  EXPECT_EQ(changes, 2);  // exact names only
}

TEST_F(StatusBar, BackgroundPictureIsReadAgainOnlyWhenItsFileChanged) {
  const std::string path = ::testing::TempDir() + "/background_" + std::to_string(::getpid()) + ".bmp";
  std::ofstream(path, std::ios::binary) << "BM1";
  BackgroundPicture& picture = w().background;
  d().backgroundName = path;
  s().ShowObjectInfo(nullptr, nullptr);
  s().ShowObjectInfo(nullptr, nullptr);
  EXPECT_EQ(picture.loads, 1);
  ASSERT_NE(picture.Image(), nullptr);
  EXPECT_EQ(*static_cast<const std::string*>(picture.Image().get()), "BM1");
  std::ofstream(path, std::ios::binary) << "BM22";
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  s().ShowObjectInfo(nullptr, nullptr);
  EXPECT_EQ(picture.loads, 2);
  EXPECT_EQ(*static_cast<const std::string*>(picture.Image().get()), "BM22");
  d().backgroundName = AnsiString();
  s().ShowObjectPanel(false);
  EXPECT_EQ(picture.Image(), nullptr);
  std::remove(path.c_str());
  d().backgroundName = path;  // a missing file: no picture, no message
  s().ShowObjectInfo(nullptr, nullptr);
  EXPECT_EQ(picture.Image(), nullptr);
  EXPECT_TRUE(session.Output().Lines().empty());
}

}  // namespace
