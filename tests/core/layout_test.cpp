// The main window's layout: the built-in buttons, the icon pane's rows, the tool buttons and
// panels loaded from and saved to the store, and the prompt pane's place.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "core/layout.h"
#include "core/session.h"
#include "core/systemimp.h"

namespace {

// Drives the window layout as the program would: a test puts keys into the settings store, has the
// core build its icon lists or status bar from them, and then reads the buttons and panels of the
// layout model. The first tests need only a bare layout, while those on the Layout fixture run on
// a headless session whose window is given the form's buttons and panels. Since stored keys take
// effect when the lists or the status bar are set up, they must be in the store before that call.
// Saving goes the other way, from the model to the store, and one test carries it on through a
// file into a second session.
TEST(FormButtons, ListsSortOrdersAndSizes) {
  MainWindowLayout layout;
  AddFormToolButtons(layout);
  std::map<int, int> counts;
  std::map<int, std::set<int>> orders;
  for (const auto& b : layout.buttons) {
    EXPECT_EQ(b->Width, 25);
    EXPECT_EQ(b->Height, 25);
    for (int list = 0; list < IconListCount; ++list) {
      if (!b->InList(list)) continue;
      ++counts[list];
      // Within one list no two buttons may share a default order, because equal orders are laid
      // out with the later button first, not in the order they were added. A button in several
      // lists is checked in each of them.
      EXPECT_TRUE(orders[list].insert(b->DefaultSortOrder).second) << b->Name.str() << " in list " << list;
    }
  }
  const std::map<int, int> expected = {{fRunIcon, 18},         {fSelectObjectIcon, 18}, {fSelectPointIcon, 18},
                                       {fResizeIcon, 21},      {fZoomIcon, 21},         {fMarkerMoveIcon, 26},
                                       {fLastMarkerMoveIcon, 19}, {fMainIcon, 101},     {fArrangeMarkerIcon, 10}};
  // A key enters counts only when some button is in that list, so the comparison also shows that
  // lists not named above hold no button of the form.
  EXPECT_EQ(counts, expected);
  const ToolButton* rotate = layout.FindButton("RotateMarkerButton");
  ASSERT_NE(rotate, nullptr);
  // List is a mask with one bit for each icon list. With no bit set the button exists and can be
  // found by name, but adds to none of the counts above.
  EXPECT_EQ(rotate->List, 0u);
  const ToolButton* user = layout.FindButton("UserButton20");
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->Command, "None");
  EXPECT_EQ(user->DefaultSortOrder, 2019);
  EXPECT_TRUE(user->DefaultHide);
  const ToolButton* zoomAll = layout.FindButton("ZoomAllButton");
  ASSERT_NE(zoomAll, nullptr);
  EXPECT_EQ(zoomAll->AccelKey, 'A');
  EXPECT_FALSE(layout.FindButton("SnapGridButton")->InList(fLastMarkerMoveIcon));
}

// A list of buttons of the given sort orders (25 pixels square) on a pane.
struct Pane {
  // Button i gets sortOrders[i], so a test's index is the order of creation and not the place on
  // the pane. The icon in the list and the button in the layout are separate objects, and
  // LayoutIcons is given only the icons.
  explicit Pane(const std::vector<int>& sortOrders) {
    for (std::size_t i = 0; i < sortOrders.size(); ++i) {
      ToolButton& b = layout.AddButton("B" + AnsiString(std::to_string(i)));
      b.SortOrder = sortOrders[i];
      list.buttons.push_back(std::make_unique<IconImp>(b));
    }
  }
  ToolButton& At(std::size_t i) { return *layout.buttons[i]; }
  std::pair<int, int> Place(std::size_t i) { return {At(i).Left, At(i).Top}; }
  // Declared before list, so that the icons are destroyed before the buttons they were built on.
  MainWindowLayout layout;
  IconListType list;
};

TEST(IconPane, RowsAcrossThePaneBySortOrder) {
  // The orders run against the creation order: button 3 has order 1 and must come first. A layout
  // by index would put button 0 there instead.
  Pane pane({4, 3, 2, 1});
  LayoutIcons(pane.list, 80);
  // Three 25-pixel buttons fit into 80 pixels; the fourth starts the next row.
  EXPECT_EQ(pane.Place(3), std::make_pair(0, 0));
  EXPECT_EQ(pane.Place(2), std::make_pair(25, 0));
  EXPECT_EQ(pane.Place(1), std::make_pair(50, 0));
  EXPECT_EQ(pane.Place(0), std::make_pair(0, 25));
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(pane.At(i).Visible);
}

TEST(IconPane, EqualOrdersLaterFirstAndHiddenOrDisabledLeftOut) {
  // Button 2 would lead with order 1, but it is hidden and leaves no gap. Buttons 0 and 1 tie at
  // 5, so the later one, button 1, takes the left edge.
  Pane pane({5, 5, 1, 7});
  pane.At(2).Hide = true;
  pane.At(3).Enabled = false;
  LayoutIcons(pane.list, 60);
  EXPECT_EQ(pane.Place(1), std::make_pair(0, 0));
  EXPECT_EQ(pane.Place(0), std::make_pair(25, 0));
  EXPECT_FALSE(pane.At(2).Visible);
  EXPECT_FALSE(pane.At(3).Visible);
  // The flag is kept on the icon as well as on the button, and both must go off.
  EXPECT_FALSE(pane.list.buttons[2]->visible);
  // A taller button raises its row.
  Pane tall({1, 2, 3});
  // Two buttons fit into 60 pixels, so button 2 wraps. The new row starts at 40, the height of the
  // tallest button above it, and not at 25.
  tall.At(0).Height = 40;
  LayoutIcons(tall.list, 60);
  EXPECT_EQ(tall.Place(2), std::make_pair(0, 40));
}

class Layout : public ::testing::Test {
 protected:
  void SetUp() override { Start(session_); }
  // Takes the session as a parameter so that a test can bring up a second one. It stops short of
  // creating the icon lists, which leaves each test room to fill the store first.
  void Start(HeadlessSession& session) {
    session.Install();
    AddFormToolButtons(session.Window().layout);
    AddFormStatusPanels(session.Window().layout);
  }
  SystemImp& System() { return session_.System(); }
  MainWindowLayout& Window() { return session_.Window().layout; }
  SettingsStore& Store() { return System().Settings(); }
  // Gives "name command" for each user button in layout order. Pos counts from 1, so a result of 1
  // means that the name starts with the prefix.
  std::vector<std::string> UserButtons(MainWindowLayout& layout) {
    std::vector<std::string> names;
    for (const auto& b : layout.buttons)
      if (b->Name.Pos("TestButton") == 1) names.push_back(b->Name.str() + " " + b->Command.str());
    return names;
  }

  // Must stay ahead of session_, which is given its address: members are built in this order and
  // destroyed in reverse.
  std::ostringstream out_;
  HeadlessSession session_{&out_};
};

TEST_F(Layout, UserButtonsStopAtTheFirstMissingNumber) {
  Store().SetString("Button_TestButton0", "TestButton0");
  Store().SetString("Button_TestButton0Command", "Poly");
  Store().SetString("Button_TestButton0Picture", "/pics/u.bmp");
  Store().SetNumber("Button_TestButton0Default", 2.7);
  // Number 1 has no key, so the scan from 0 ends there and this button is never created, although
  // its own key is present.
  Store().SetString("Button_TestButton2", "TestButton2");
  // The layout keys of every button, user buttons included, give the hide flag.
  Store().SetNumber("Buttons_ButtonTestButton0Vis", 1);
  System().CreateIconLists();
  EXPECT_EQ(UserButtons(Window()), std::vector<std::string>{"TestButton0 Poly"});
  const ToolButton& user = *Window().FindButton("TestButton0");
  EXPECT_TRUE(user.Hide);
  EXPECT_EQ(user.GlyphFile, "/pics/u.bmp");
  // The stored 2.7 loses its fraction and is not rounded to 3.
  EXPECT_EQ(user.Tag, 2);
  EXPECT_EQ(user.Hint, "Poly");
  EXPECT_TRUE(user.InList(fMainIcon));
  // The form's 101 buttons of the main list and the one user button. Being hidden does not keep a
  // button out of the list.
  EXPECT_EQ(System().GetIconList(fMainIcon)->buttons.size(), 102u);
}

TEST_F(Layout, MacsmithCommandLineCreatesNoUserButtonsButAppliesTheFormsKeys) {
  Store().SetString("Button_TestButton0", "TestButton0");
  Store().SetNumber("Buttons_ButtonPolyButtonVis", 1);
  // Set before the lists are created, since that call decides whether user buttons are made. The
  // key of the form's button is still applied, so only the user buttons depend on the switch.
  System().RawCommandLine = "pattern.mac -Macsmith -SaveDrawing=x.yaml";
  System().CreateIconLists();
  EXPECT_TRUE(UserButtons(Window()).empty());
  EXPECT_TRUE(Window().FindButton("PolyButton")->Hide);
}

TEST_F(Layout, StoredKeysApplyAndEmptyKeepsTheForms) {
  // The word "Empty" stands for no value of its own: the button keeps the command Poly from the
  // form, and its picture file stays an empty string instead of becoming a file name.
  Store().SetString("Buttons_ButtonPolyButtonCommand", "Empty");
  Store().SetString("Buttons_ButtonPolyButtonImage", "Empty");
  Store().SetString("Buttons_ButtonLineButtonCommand", "Rect");
  Store().SetString("Buttons_ButtonLineButtonMacro", "/m/skirt.mac");
  Store().SetNumber("Buttons_ButtonLineButtonSortOrder", 1);
  Store().SetNumber("Buttons_ButtonMergeButtonVis", 0);
  // For buttons a Vis value of 1 hides and 0 shows, as the checks on Hide below confirm.
  Store().SetNumber("Buttons_ButtonNewButtonVis", 1);
  System().CreateIconLists();
  const ToolButton& poly = *Window().FindButton("PolyButton");
  EXPECT_EQ(poly.Command, "Poly");
  EXPECT_TRUE(poly.GlyphFile.IsEmpty());
  const ToolButton& line = *Window().FindButton("LineButton");
  EXPECT_EQ(line.Command, "Rect");
  EXPECT_EQ(line.Macro, "/m/skirt.mac");
  EXPECT_EQ(line.SortOrder, 1);
  // The stored order replaces only SortOrder. The form's own order stays beside it.
  EXPECT_EQ(line.DefaultSortOrder, 42);
  EXPECT_FALSE(Window().FindButton("MergeButton")->Hide);
  EXPECT_TRUE(Window().FindButton("NewButton")->Hide);
  // The main list is laid out by the stored orders; the stored hide flag keeps an enabled button off.
  System().ShowIconList(fMainIcon);
  EXPECT_TRUE(line.Visible);
  EXPECT_EQ(line.Left, 0);
  EXPECT_EQ(line.Top, 0);
  EXPECT_FALSE(Window().FindButton("NewButton")->Visible);
  EXPECT_TRUE(Window().FindButton("NewButton")->Enabled);
  // Leaving the list hides its buttons.
  System().ShowIconList(fZoomIcon);
  EXPECT_FALSE(line.Visible);
  EXPECT_TRUE(Window().FindButton("ZoomAllButton")->Visible);
}

TEST_F(Layout, SavedLayoutLoadsBackTheSame) {
  System().CreateIconLists();
  ToolButton& poly = *Window().FindButton("PolyButton");
  poly.GlyphFile = "/pics/poly.bmp";
  poly.Command = "Line";
  poly.Macro = "/m/coat.mac";
  poly.Hide = true;
  poly.SortOrder = 77;
  // The 7 in this name does not survive saving. User buttons are numbered anew from 0, because
  // loading stops at the first missing number and would not reach a lone button 7.
  ToolButton& user = Window().AddButton("TestButton7");
  user.List = 1u << fMainIcon;
  user.Command = "Circle";
  user.Tag = 3;
  Window().FindPanel("ColorPanel")->visible = false;
  Window().FindPanel("FontPanel")->width = 123;
  System().SaveLayout();
  // A button without a macro is stored with the word that loading takes as no value.
  EXPECT_EQ(Store().GetString("Buttons_ButtonCircleButtonMacro", ""), "Empty");
  EXPECT_EQ(Store().GetNumber("Button_ButtonCount", -1), 1);

  std::ostringstream out;
  HeadlessSession again(&out);
  // The next run reads the store from its file.
  const std::string path = ::testing::TempDir() + "/layout_roundtrip.cfg";
  ASSERT_TRUE(Store().SaveFile(AnsiString(path)));
  ASSERT_TRUE(again.System().Settings().LoadFile(AnsiString(path)));
  // The first session is taken down before the second is installed, so the two are not installed
  // together. The second store has already been filled by then, ahead of the calls that read it.
  session_.Uninstall();
  Start(again);
  again.System().CreateIconLists();
  again.System().SetUpStatusBar();
  MainWindowLayout& loaded = again.Window().layout;
  const ToolButton& poly2 = *loaded.FindButton("PolyButton");
  EXPECT_EQ(poly2.GlyphFile, "/pics/poly.bmp");
  EXPECT_EQ(poly2.Command, "Line");
  EXPECT_EQ(poly2.Macro, "/m/coat.mac");
  EXPECT_TRUE(poly2.Hide);
  EXPECT_EQ(poly2.SortOrder, 77);
  EXPECT_EQ(UserButtons(loaded), std::vector<std::string>{"TestButton0 Circle"});
  EXPECT_EQ(loaded.FindButton("TestButton0")->Tag, 3);
  EXPECT_FALSE(loaded.FindPanel("ColorPanel")->visible);
  // The splitter has no key set here; it follows the panel it belongs to.
  EXPECT_FALSE(loaded.FindSplitter("ColorSplit")->visible);
  EXPECT_EQ(loaded.FindPanel("FontPanel")->width, 123);
  again.Uninstall();
}

TEST_F(Layout, RemovedUserButtonsDoNotComeBack) {
  for (int n = 0; n < 3; ++n) {
    const AnsiString key = "Button_TestButton" + AnsiString(std::to_string(n));
    Store().SetString(key, "TestButton" + AnsiString(std::to_string(n)));
    Store().SetString(key + "Command", "Poly");
  }
  System().CreateIconLists();
  ASSERT_EQ(UserButtons(Window()).size(), 3u);
  // The options dialog deletes the first two.
  auto& buttons = Window().buttons;
  buttons.erase(std::remove_if(buttons.begin(), buttons.end(),
                               [](const auto& b) { return b->Name == "TestButton0" || b->Name == "TestButton1"; }),
                buttons.end());
  // The icon lists go before saving, so the count of 1 below comes from the window's remaining
  // buttons. The survivor, TestButton2, moves to number 0, and the old keys under 1 and 2 must
  // vanish with their sub-keys, or the next start would bring the deleted buttons back.
  System().DeleteIconLists();
  System().SaveToolButtons();
  EXPECT_TRUE(Store().Has("Button_TestButton0"));
  EXPECT_FALSE(Store().Has("Button_TestButton1"));
  EXPECT_FALSE(Store().Has("Button_TestButton1Command"));
  EXPECT_FALSE(Store().Has("Button_TestButton2"));
  EXPECT_EQ(Store().GetNumber("Button_ButtonCount", -1), 1);
}

TEST_F(Layout, AfterAResetButtonKeysAreRemovedAndPanelKeysStillWritten) {
  Store().SetString("Button_TestButton0", "TestButton0");
  System().CreateIconLists();
  System().SaveLayout();
  // Makes sure the keys were really written, as the checks for their absence below would otherwise
  // prove nothing.
  ASSERT_TRUE(Store().Has("Buttons_ButtonPolyButtonSortOrder"));
  System().SaveLayoutOnExit = false;
  Window().FindPanel("MousePanel")->width = 99;
  System().SaveLayout();
  EXPECT_FALSE(Store().Has("Buttons_ButtonPolyButtonSortOrder"));
  EXPECT_FALSE(Store().Has("Buttons_ButtonPolyButtonImage"));
  EXPECT_FALSE(Store().Has("Button_TestButton0"));
  EXPECT_FALSE(Store().Has("Button_ButtonCount"));
  EXPECT_EQ(Store().GetNumber("Panel_MousePanelWidth", 0), 99);
}

TEST_F(Layout, PanelsWithoutKeysKeepTheFormsVisibilityAndTheTabletPanelStaysOut) {
  Store().SetNumber("Panel_SnapPanelWidth", 140);
  // Panels use Vis the other way round from buttons: here 0 hides.
  Store().SetNumber("Panel_YardPanelVis", 0);
  Store().SetNumber("Panel_DigitPanelVis", 1);
  Store().SetNumber("Panel_DigitPanelWidth", 10);
  System().InitMainWindow();
  System().SetUpStatusBar();
  EXPECT_TRUE(Window().FindPanel("SnapPanel")->visible);
  EXPECT_EQ(Window().FindPanel("SnapPanel")->width, 140);
  EXPECT_FALSE(Window().FindPanel("YardPanel")->visible);
  const StatusPanelModel& digit = *Window().FindPanel("DigitPanel");
  EXPECT_FALSE(digit.visible);
  EXPECT_FALSE(digit.enabled);
  // The stored width of 10 and the Vis of 1 are both passed over for this disabled panel.
  EXPECT_EQ(digit.width, 80);
  EXPECT_FALSE(Window().FindSplitter("DigitSplit")->visible);
  System().SaveLayout();
  // Saving leaves the panel's key as it was: the model holds 80, yet the store still says 10.
  EXPECT_EQ(Store().GetNumber("Panel_DigitPanelWidth", 0), 10);
  EXPECT_FALSE(Store().Has("Panel_CommandPanelWidth"));
  EXPECT_EQ(Window().layerItems.size(), 24u);
  EXPECT_EQ(session_.Window().title, "Sartova");
  ASSERT_NE(Window().recentFiles, nullptr);
  System().DoneMainWindow();
  EXPECT_EQ(Window().recentFiles, nullptr);
}

TEST_F(Layout, PromptPaneMovesBetweenTopAndBottom) {
  // Top comes first, so the second pass also proves that moving down switches the upper pane and
  // splitter off again.
  for (bool top : {true, false}) {
    System().SetPromptPaneOnTop(top);
    EXPECT_EQ(System().IsPromptPaneOnTop(), top);
    EXPECT_EQ(Window().promptPaneTopVisible, top);
    EXPECT_EQ(Window().topSplitterVisible, top);
    EXPECT_EQ(Window().promptPaneBottomVisible, !top);
    EXPECT_EQ(Window().bottomSplitterVisible, !top);
  }
}

}  // namespace
