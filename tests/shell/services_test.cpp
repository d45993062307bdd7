// The model's services with their window side, on a headless core whose screen graphics draws
// into an image: symbol names, the which-object chooser with its preview, the marks, the
// foreground colour, the pop-up menus, the stroked-font resource and installing.
#include <gtest/gtest.h>

#include <QMenu>
#include <QWidget>
#include <memory>

#include "core/session.h"
#include "core/systemimp.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/select.h"
#include "model/selectkinds.h"
#include "model/symbol.h"
#include "shell/canvas.h"
#include "shell/graphicsimp.h"
#include "shell/modelservices.h"

namespace {

// A list dialog answered from a script: records what it is asked; ShowList calls the list's
// selection callback for the preselected entry, as the shown list does, then answers.
class ScriptedDialogs : public DialogAbs {
 public:
  void BeginList(const AnsiString& caption) override {
    this->caption = caption.str();
    items.clear();
  }
  void AddListItem(const AnsiString& text) override { items.push_back(text.str()); }
  void SetListSelection(int index) override { preselected = index; }
  // The order matters: the callback draws the preview for the preselected entry, then onShown can
  // look at the screen while the list still counts as open. The answer counts entries from 1 and 0
  // means cancelled, whereas preselected counts from 0.
  int ShowList() override {
    hadCallback = static_cast<bool>(listSelectionCallback);
    if (listSelectionCallback) listSelectionCallback(preselected);
    if (onShown) onShown();
    return answer;
  }

  std::string caption;
  std::vector<std::string> items;
  int preselected = -1;
  int answer = 0;
  bool hadCallback = false;
  std::function<void()> onShown;
};

// A selection that shows its chooser candidates.
class ChooserSelection : public SelectOnePoint {
 public:
  ChooserSelection() : SelectOnePoint(0) {}
  using SelectType::TakeCandidates;
};

// Runs the services against an image of 300 x 200 pixels at 20 pixels a unit, so 15 x 10 units are
// in view. The scripted dialogs replace those of the session, and the test's screen replaces the
// headless one, whose pointer is kept for TearDown.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The session is installed first: the dialog pointer and the services set afterwards would
    // otherwise be set beneath it, and the current drawing is fetched only once it is in place.
    session.Install();
    TheDialog = &dialogs;
    services.Install();
    image = QImage(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    canvas = std::make_unique<Canvas>(image);
    screen = new GraphicsImp(canvas.get());
    screen->deviceWidth = 300;
    screen->deviceHeight = 200;
    screen->View().scale = 20;
    headless = AbstractGraphics::Screen();
    AbstractGraphics::SetScreen(screen);
    drawing = CurrentDrawing();
    DrawingIfc().InitLayers(*drawing);
  }
  // Undoes SetUp backwards. The headless screen is put back before the test's own is deleted, so
  // the global never points to a deleted object, and TheDialog returns to the session's dialogs
  // before the session is uninstalled.
  void TearDown() override {
    AbstractGraphics::SetScreen(headless);
    delete screen;
    services.Uninstall();
    TheDialog = &session.Dialogs();
    session.Uninstall();
  }

  // A closed-off area of 2 x 2 units with its lower left corner at x, y; an empty name makes an
  // unnamed object.
  ObjectClass* Square(double x, double y, const char* name) {
    ObjectClass* o = drawing->NewObject(ObjectPoly);
    o->AddPoint(x, y, PointLine);
    o->AddPoint(x + 2, y, PointLine);
    o->AddPoint(x + 2, y + 2, PointLine);
    o->AddPoint(x, y + 2, PointLine);
    o->SetName(name);
    return o;
  }

  // Flushes the canvas first so that the image is up to date. The copy is a deep one, so later
  // drawing leaves an earlier shot unchanged and two shots can be compared.
  QImage Shot() {
    canvas->Flush();
    return image.copy();
  }

  HeadlessSession session;
  ScriptedDialogs dialogs;
  ShellServices services;
  // The image is declared before the canvas that draws into it, so the canvas is destroyed first.
  QImage image;
  std::unique_ptr<Canvas> canvas;
  GraphicsImp* screen = nullptr;
  AbstractGraphics* headless = nullptr;
  DrawingData* drawing = nullptr;
};

// The lowest number free in both places is taken: with 1 and 3 in the drawing the name is Symbol2;
// once the library holds Symbol2 as well, 1 to 3 are used up and Symbol4 follows.
TEST_F(ServicesTest, NewSymbolNameSkipsDrawingAndLibrarySymbols) {
  drawing->symbols.Append(std::make_unique<SymbolClass>("Symbol1"));
  drawing->symbols.Append(std::make_unique<SymbolClass>("Symbol3"));
  EXPECT_EQ(DrawingIfc().NewSymbolName().str(), "Symbol2");
  auto* library = new DrawingData;
  library->symbols.Append(std::make_unique<SymbolClass>("Symbol2"));
  session.System().SymbolLibrary = library;  // owned by the system object
  EXPECT_EQ(DrawingIfc().NewSymbolName().str(), "Symbol4");
}

// The chooser lists the candidates by name ("No Name" without one); the list previews the
// selected candidate on the screen and the preview is gone afterwards; cancelling returns
// nothing and empties the candidates.
TEST_F(ServicesTest, WhichObjectChooser) {
  ObjectClass* first = Square(1, 1, "Front");
  ObjectClass* second = Square(5, 1, "");
  // The second candidate carries its object's second point, so the test can tell the candidate's
  // own point from a mere first point of the chosen object.
  const std::vector<SelectCandidate> candidates = {{first, first->firstPoint},
                                                   {second, second->firstPoint->next}};
  ChooserSelection selection;
  const QImage blank = Shot();
  bool previewShown = false;
  dialogs.onShown = [&] { previewShown = Shot() != blank; };

  struct Case {
    int answer;
    bool chosen;
    ObjectClass* object;
    PointClass* point;
  } cases[] = {{2, true, second, second->firstPoint->next}, {1, true, first, first->firstPoint},
               {0, false, nullptr, nullptr}};
  // All rounds share one selection and one blank picture taken before them, so a preview or
  // callback left behind by one round would show up in a later one.
  for (const Case& c : cases) {
    dialogs.answer = c.answer;
    previewShown = false;
    ObjectClass* object = nullptr;
    PointClass* point = nullptr;
    EXPECT_EQ(SelectIfc().ChooseFromList(&selection, candidates, object, point), c.chosen) << c.answer;
    EXPECT_EQ(object, c.object);
    EXPECT_EQ(point, c.point);
    EXPECT_EQ(dialogs.caption, "Which object");
    EXPECT_EQ(dialogs.items, (std::vector<std::string>{"Front", "No Name"}));
    EXPECT_EQ(dialogs.preselected, 0);
    EXPECT_TRUE(dialogs.hadCallback);
    EXPECT_TRUE(previewShown);
    EXPECT_FALSE(dialogs.listSelectionCallback);  // cleared again
    EXPECT_TRUE(Shot() == blank);                  // preview removed
    EXPECT_TRUE(selection.TakeCandidates().empty());
  }
}

// Marking the same object twice must restore the picture exactly, since a second XOR with the same
// colour cancels the first.
TEST_F(ServicesTest, MarksDrawInXorOnTheScreen) {
  ObjectClass* o = Square(2, 2, "A");
  const QImage blank = Shot();
  SelectIfc().MarkObject(o, nullptr, 0);
  const QImage marked = Shot();
  EXPECT_NE(marked, blank);
  // The point (2, 3), halfway up the square's left edge, lies at x = 2 · 20 = 40 and y = 200 − 3 ·
  // 20 = 140, as image rows count from the top. White XOR white gives 0; the mask drops the alpha
  // byte.
  EXPECT_EQ(marked.pixel(40, 200 - 60) & 0xFFFFFF, 0x000000u);  // "WHITE" shows black on white
  SelectIfc().MarkObject(o, nullptr, 0);
  EXPECT_EQ(Shot(), blank);
}

TEST_F(ServicesTest, ForegroundColourFollowsTheBackground) {
  EXPECT_EQ(SelectIfc().ForegroundColour(), ColorType(0, 0, 0));
  screen->whiteBackground = false;
  EXPECT_EQ(SelectIfc().ForegroundColour(), ColorType("WHITE"));
}

// The menu is checked right after the call, so PopupSelectMenu has to return while the menu is
// still open instead of waiting for a choice.
TEST_F(ServicesTest, PopupMenusAtTheSnappedPoint) {
  QWidget frame;
  frame.resize(300, 200);
  frame.show();
  QMenu selectMenu, segmentMenu;
  selectMenu.addAction("Done");
  segmentMenu.addAction("Cancel");
  services.select.frame = &frame;
  services.select.selectMenu = &selectMenu;
  SelectIfc().PopupSegmentMenu();  // none set: nothing
  screen->snappedX = 2;
  screen->snappedY = 3;
  SelectIfc().PopupSelectMenu();
  EXPECT_TRUE(selectMenu.isVisible());
  EXPECT_FALSE(segmentMenu.isVisible());
  selectMenu.hide();
}

// SvBorlandFont points to the font that services.strokeFont owns, so it may be used only as long
// as that object lives.
TEST_F(ServicesTest, StrokeFontFromTheResource) {
  ASSERT_TRUE(SvBorlandFont);
  EXPECT_EQ(SvBorlandFont, services.strokeFont.get());
  EXPECT_GT(SvBorlandFont->glyphCount, 90);
  EXPECT_GT(SvBorlandFont->capHeight, 0);
  // The same font as the build's file.
  BorlandFont file(AnsiString(SART_BINARY_DIR "/resources/sartova.chr"));
  // The counts must agree before the loop, which indexes both glyph arrays with the same i.
  ASSERT_EQ(file.glyphCount, SvBorlandFont->glyphCount);
  for (int i = 0; i < file.glyphCount; ++i) {
    EXPECT_EQ(file.glyphs[i].width, SvBorlandFont->glyphs[i].width) << i;
    EXPECT_EQ(file.glyphs[i].strokes, SvBorlandFont->glyphs[i].strokes) << i;
  }
  EXPECT_GT(FontSizeIfc().TextWidth("AB", 1, FontTypeClass()), 0);
}

// Works without the fixture, so the pointers saved here are those in force before any install of
// this test.
TEST(ShellServicesTest, InstallAndUninstallGiveThePreviousServicesBack) {
  DrawingInterface* drawingBefore = TheDrawingInterface;
  FontSizeClass* fontBefore = TheFontSize;
  BorlandFont* strokeBefore = SvBorlandFont;
  {
    // Uninstall is not called: leaving the block destroys the services, and that alone has to put
    // the earlier pointers back.
    ShellServices services;
    services.Install();
    EXPECT_EQ(TheDrawingInterface, &services.drawing);
    EXPECT_EQ(TheSelectInterface, &services.select);
    EXPECT_EQ(TheFontSize, &services.fontSize);
    EXPECT_EQ(TheTrueTypeFonts, &services.fonts);
  }
  EXPECT_EQ(TheDrawingInterface, drawingBefore);
  EXPECT_EQ(TheFontSize, fontBefore);
  EXPECT_EQ(SvBorlandFont, strokeBefore);
  EXPECT_EQ(TheTrueTypeFonts, nullptr);
}

}  // namespace
