// The menus on the window model: key texts, visibility, enabled states, pop-up clicks and the
// hot-key files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/iconlist.h"
#include "core/modules.h"
#include "core/session.h"
#include "core/systemimp.h"
#include "model/dialogabs.h"

namespace {

// Exercises the menu model from the key codes up to the files that hold them. Shortcut texts are
// turned into codes and back, menus are hidden and shown, and the core sets the enabled state of
// items from the registered commands and from whether one is running. Clicks are followed to their
// handlers by shortcut, by caption or through the current dialog. The hot-key tests write and read
// files of caption, TAB and key, where an item's visibility at the time of loading decides whether
// it gets its key. Tests that need commands use an installed session, while the others work on a
// bare window model or menu bar.
TEST(ShortCutText, BothWays) {
  // A shortcut is a key code with the modifier bits added by "or". Letters and digits use their
  // character, and F1 to F12 run from 0x70 to 0x7B, so 0x7B is 0x70 + 11. Modifiers are written in
  // the order Shift, Ctrl, Alt.
  const std::vector<std::pair<int, std::string>> cases = {
      {'S' | ShortCutCtrl, "Ctrl+S"},
      {'S' | ShortCutShift | ShortCutCtrl, "Shift+Ctrl+S"},
      {'7' | ShortCutAlt, "Alt+7"},
      {0x70, "F1"},
      {0x7B | ShortCutCtrl, "Ctrl+F12"},
      {8, "BkSp"}, {9, "Tab"}, {27, "Esc"}, {13, "Enter"}, {32, "Space"}, {33, "PgUp"}, {34, "PgDn"},
      {35, "End"}, {36, "Home"}, {37, "Left"}, {38, "Up"}, {39, "Right"}, {40, "Down"}, {45, "Ins"},
      {46, "Del"},
      {'Q' | ShortCutShift | ShortCutCtrl | ShortCutAlt, "Shift+Ctrl+Alt+Q"},
  };
  for (const auto& [code, text] : cases) {
    EXPECT_EQ(ShortCutToText(code), text);
    EXPECT_EQ(TextToShortCut(text), code) << text;
  }
  // Modifiers in any order and names in any case read; the text is written in one form.
  EXPECT_EQ(TextToShortCut("ctrl+shift+s"), 'S' | ShortCutShift | ShortCutCtrl);
  EXPECT_EQ(TextToShortCut("pgdn"), 34);
  // Texts that name no key.
  for (const char* none : {"", "Ctrl+", "F13", "F0", "F01", "Hyper+S", "Ctrl+,", "Return", "+", "Ctrl++"})
    EXPECT_EQ(TextToShortCut(none), 0) << none;
  // Zero is the code for no shortcut, in both directions: it gives an empty text, and a text that
  // names no key gives zero.
  EXPECT_EQ(ShortCutToText(0), "");
  // The text is cut at the bracket and loses its "&", but the blank before the bracket stays. The
  // clicks on poly menu items further down use names with that trailing blank.
  EXPECT_EQ(MenuCaptionText("Arc (&X)"), "Arc ");
  EXPECT_EQ(MenuCaptionText("&Done (Closed)"), "Done ");
}

TEST(Menus, DefaultShortCutsAndTags) {
  MenuBar menus;
  ASSERT_EQ(menus.main.size(), 11u);
  // The hot-key items live in the last menu, which is never shown itself. Other tests here reach
  // it with main.back(), so it has to remain last.
  EXPECT_EQ(menus.main.back().name, "HotKeys1");
  EXPECT_FALSE(menus.main.back().visible);
  EXPECT_EQ(menus.main.back().items.size(), 20u);
  const std::vector<std::pair<const char*, const char*>> defaults = {
      {"New", "Ctrl+N"}, {"Open", "Ctrl+O"}, {"Save", "Ctrl+S"}, {"Print", "Ctrl+P"}, {"Macro", "Ctrl+M"},
      {"Undo", "Ctrl+Z"}, {"ToggleGrid", "F4"}, {"TogglePrintArea", "F12"}, {"ToggleYardage", "Ctrl+F12"},
      {"ShowVertex", "F5"}, {"SnapMode", "F6"}, {"Layer", "F11"}, {"ConfigureDefault", "F10"},
      {"ZoomOut", "F1"}, {"SnapNearestDist", "Ctrl+F9"}, {"Panup", "Up"}, {"ZoomToAll", "End"}, {"Merge", ""}};
  for (const auto& [name, key] : defaults) {
    // Find gives a null pointer for an unknown name, so a renamed item stops the test here instead
    // of crashing on the next line.
    ASSERT_NE(menus.Find(name), nullptr) << name;
    EXPECT_EQ(ShortCutToText(menus.Find(name)->shortCut), key) << name;
  }
  std::set<std::string> tagged;
  for (MenuItem& menu : menus.main) {
    // Held in a std::function because a lambda kept in an auto variable could not call itself by
    // name.
    std::function<void(MenuItem&)> walk = [&](MenuItem& item) {
      if (item.tag) tagged.insert(item.name);
      for (MenuItem& child : item.items) walk(child);
    };
    walk(menu);
  }
  // The set holds names, so two tagged items of the same name would count once.
  EXPECT_EQ(tagged.size(), 23u);
  EXPECT_TRUE(tagged.count("ToggleGrid") && tagged.count("ShowVertex") && tagged.count("PromptAtTop"));
  EXPECT_FALSE(menus.Find("Arrange")->visible);
}

TEST(Menus, HideEmptyMenusWithSeparators) {
  WindowModel window;
  SystemImp system(window);
  MenuItem& draw = window.menus.main[1];
  auto item = [](const char* name, const char* caption, bool visible) {
    MenuItem m;
    m.name = name;
    m.caption = caption;
    m.visible = visible;
    return m;
  };
  // A and C stay visible around the hidden B, and one separator between them is enough. S1 starts
  // visible and must go, while S2, next to C, starts hidden and must appear: the pass sets the
  // separators afresh and does not only switch them off.
  draw.items = {item("A", "A", true), item("S1", "-", true), item("B", "B", false), item("S2", "-", false),
                item("C", "C", true)};
  MenuItem& edit = window.menus.main[2];
  std::function<void(MenuItem&)> hide = [&](MenuItem& m) {
    for (MenuItem& child : m.items) {
      child.visible = false;
      hide(child);
    }
  };
  hide(edit);
  // A sub-menu whose items are all hidden disappears, and its menu shows for the rest.
  MenuItem& view = window.menus.main[4];
  for (MenuItem& child : view.items) child.visible = child.name == "ArrowsOnNameOff1";
  for (MenuItem& child : view.Find("ArrowsOnNameOff1")->items) child.visible = false;
  // Adding an item may move the whole vector, so the sub-menu is looked up by name again below and
  // no pointer to it is kept across this line.
  view.items.push_back(item("Tail", "Tail", true));
  system.HideEmptyMenus();
  EXPECT_FALSE(draw.Find("S1")->visible);
  EXPECT_TRUE(draw.Find("S2")->visible);
  EXPECT_TRUE(draw.visible);
  // With no visible item left, the menu itself goes.
  EXPECT_FALSE(edit.visible);
  EXPECT_FALSE(view.Find("ArrowsOnNameOff1")->visible);
  EXPECT_TRUE(view.visible);
  // The hot-key menu is never touched.
  EXPECT_FALSE(window.menus.main.back().visible);
  // Undoes all the hiding, by hand or by the pass above: B comes back, and so does the first item
  // of the edit menu.
  system.ShowAllMenuItems();
  EXPECT_TRUE(draw.Find("B")->visible);
  EXPECT_TRUE(edit.items.front().visible);
}

class MenuStates : public ::testing::Test {
 protected:
  void SetUp() override {
    session.Install();
    // Only these six names have a command behind them. Items such as Merge, which are in the menus
    // but not in this list, serve as the unknown commands.
    for (const char* name : {"Save", "Open", "ToggleGrid", "Undo", "Calculator", "Quit"}) modules.home.Add(name);
    SetCommandModules(&modules);
    System().SetUpCommands();
    System().CreateIconLists();
  }
  void TearDown() override {
    // The core is told to forget the modules while they still exist. They are a member of the
    // fixture and are destroyed after this method, so a pointer left behind would outlive them.
    SetCommandModules(nullptr);
    System().DeleteIconLists();
  }
  SystemImp& System() { return session.System(); }
  MenuBar& Menus() { return session.Window().menus; }
  // Collects leaves only, but walks into every sub-menu, enabled or not, and takes no notice of
  // visibility. An enabled leaf under a disabled or hidden menu therefore counts too.
  std::set<std::string> EnabledLeaves() {
    std::set<std::string> out;
    std::function<void(MenuItem&)> walk = [&](MenuItem& item) {
      for (MenuItem& child : item.items) {
        if (child.IsLeaf() && child.enabled) out.insert(child.name);
        walk(child);
      }
    };
    for (MenuItem& menu : Menus().main) walk(menu);
    return out;
  }

  HeadlessSession session;
  CommandModules modules;
};

TEST_F(MenuStates, EnabledByCommandAndByRunning) {
  // A recent file as the file history inserts it.
  MenuItem& file = Menus().main[0];
  MenuItem recent;
  recent.name = "History1";
  recent.caption = "&1 a.pat";
  // Starts disabled, so that the update has to enable it. It has no command of its own and is
  // enabled by its place after the history bar.
  recent.enabled = false;
  file.items.insert(file.items.begin() + 6, recent);
  // This fixture adds none of the form's buttons, so the three icons pushed here are numbers 0 to
  // 2: a known command, an unknown one and none at all. Only the unknown one ends up disabled.
  auto& buttons = System().GetIconList(fMainIcon)->buttons;
  for (const char* command : {"Save", "Nothing", ""}) {
    buttons.push_back(std::make_unique<AbstractIcon>());
    buttons.back()->command = command;
  }
  System().UpdateCommandStates();
  std::set<std::string> idle = EnabledLeaves();
  EXPECT_TRUE(idle.count("Save") && idle.count("Open") && idle.count("ToggleGrid"));
  EXPECT_FALSE(idle.count("Merge"));  // no such command
  EXPECT_TRUE(idle.count("HistoryBar") && idle.count("History1"));
  EXPECT_FALSE(idle.count("PrintRegion"));
  // Every item from the history bar up to Print, Print Setup included.
  EXPECT_TRUE(idle.count("PrintSetup"));
  EXPECT_TRUE(Menus().Find("pFile")->enabled);
  EXPECT_FALSE(Menus().Find("EditChange")->enabled);

  // Which command is pushed does not matter, only that one is running. The states change with the
  // next update and not with the push itself.
  System().PushCommand(modules.home.Components().front().get());
  System().UpdateCommandStates();
  // Besides, the commands that run inside a waiting command (Calculator), and Exit.
  std::set<std::string> expected = {"HistoryBar", "History1", "PrintSetup", "ToggleGrid", "ShowVertex",
                                    "PromptAtTop", "Calculator", "Quit"};
  // The hot-key items stay enabled while a command runs, so that panning and zooming by key still
  // work in the middle of it.
  for (MenuItem& item : Menus().main.back().items) expected.insert(item.name);
  // Compares the whole set, so an item that stays enabled by mistake fails the test as surely as a
  // missing one.
  EXPECT_EQ(EnabledLeaves(), expected);
  EXPECT_TRUE(Menus().Find("Points1")->enabled);
  EXPECT_FALSE(Menus().Find("MiscZoom")->enabled);
  // Tool buttons do not care whether a command runs.
  EXPECT_TRUE(buttons[0]->enabled);
  EXPECT_FALSE(buttons[1]->enabled);
  EXPECT_TRUE(buttons[2]->enabled);
  // Matches the push above, so that no command is left running when the modules go away.
  System().PopCommand();
}

// A shortcut clicks the visible item carrying it; an item disabled now (while a command runs)
// is clicked too when it runs a command, whose start then says why it cannot run; a hidden item
// or a disabled one that runs no command is not.
TEST_F(MenuStates, ShortCutClicksTheVisibleItem) {
  std::vector<std::string> ran;
  Menus().Find("Save")->onClick = [&] { ran.push_back("Save"); };
  Menus().Find("ToggleGrid")->onClick = [&] { ran.push_back("ToggleGrid"); };
  MenuItem* prompt = Menus().Find("PromptAtTop");
  prompt->onClick = [&] { ran.push_back("PromptAtTop"); };
  prompt->shortCut = TextToShortCut("Ctrl+F11");
  EXPECT_TRUE(System().ClickShortCut(TextToShortCut("Ctrl+S")));
  System().PushCommand(modules.home.Components().front().get());
  System().UpdateCommandStates();
  // A precondition for the next click, which would otherwise not show that a disabled item is
  // clicked.
  ASSERT_FALSE(Menus().Find("Save")->enabled);
  EXPECT_TRUE(System().ClickShortCut(TextToShortCut("Ctrl+S")));  // disabled while running
  EXPECT_TRUE(System().ClickShortCut(TextToShortCut("F4")));      // tagged
  // Switched off by hand, since the update leaves this item enabled even while a command runs.
  prompt->enabled = false;
  EXPECT_FALSE(System().ClickShortCut(TextToShortCut("Ctrl+F11")));  // no command
  System().PopCommand();
  // The command is matched without regard to case. Hiding it also clears the shortcut on its item,
  // as the check for 0 shows, so the key is free.
  System().HideCommand("toggleGRID");
  EXPECT_FALSE(System().ClickShortCut(TextToShortCut("F4")));
  EXPECT_EQ(Menus().Find("ToggleGrid")->shortCut, 0);
  // Save ran once idle and once while disabled. ToggleGrid ran once, before it was hidden, and the
  // handler of PromptAtTop never ran.
  EXPECT_EQ(ran, (std::vector<std::string>{"Save", "Save", "ToggleGrid"}));
}

// Stands in for the running dialog and keeps the words that a click on a poly menu item sends to
// it, in order.
class PolyRecorder : public DialogAbs {
 public:
  void PolyOption(const AnsiString& name) override { words.push_back(name.str()); }
  std::vector<std::string> words;
};

TEST(MenuClicks, PolyAndHotKeyItems) {
  HeadlessSession session;
  session.Install();
  PolyRecorder recorder;
  DialogAbs* before = TheDialog;
  // TheDialog is a global, and recorder is local to this test, so the old pointer is put back
  // before recorder goes out of scope.
  TheDialog = &recorder;
  SystemImp& system = session.System();
  system.ClickPolyMenuItem("Arc ");
  system.ClickPolyMenuItem("Done ");
  system.ClickPolyMenuItem("Done");  // no item has this key
  system.ClickPolyMenuItem("Notch ");
  // Four clicks give three words. The word sent need not be the caption: "Arc " arrives as "Xarc".
  EXPECT_EQ(recorder.words, (std::vector<std::string>{"Xarc", "Done", "Notch"}));
  TheDialog = before;
  session.Finish();
  // A hot-key item by its exact caption.
  int clicks = 0;
  session.Window().menus.Find("ZoomToAll")->onClick = [&] { ++clicks; };
  system.ClickHotKeyItem("Zoom all");
  system.ClickHotKeyItem("zoom all");
  // Only the first click counts, because the caption is compared with its case.
  EXPECT_EQ(clicks, 1);
}

std::string ReadBytes(const std::string& path) {
  // Binary mode keeps each CR and LF as stored, so the checks on line ends see the real bytes on
  // every platform.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class HotKeyFiles : public ::testing::Test {
 protected:
  std::string Path(const char* name) {
    // The running test's name is part of the path, so tests that share the temporary directory do
    // not overwrite each other's files.
    return ::testing::TempDir() + "/hotkeys_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
           "_" + name;
  }
  MenuBar& Menus() { return window.menus; }
  std::string Key(const char* name) { return ShortCutToText(Menus().Find(name)->shortCut); }

  WindowModel window;
  SystemImp system{window};
};

TEST_F(HotKeyFiles, SaveThenLoadRestoresEveryShortCut) {
  // Sets a caption with "&", a percent sign and dots, all of which must reach the file unchanged.
  Menus().Find("Merge")->caption = "Me&rge 100%...";
  Menus().Find("Merge")->shortCut = TextToShortCut("Alt+M");
  Menus().Find("Calculator")->visible = false;
  Menus().Find("Calculator")->shortCut = TextToShortCut("Ctrl+K");
  const std::string path = Path("a.key");
  system.SaveHotKeys(AnsiString(path));
  const std::string bytes = ReadBytes(path);
  // Twelve characters: four for the caption, the TAB, six for the key and the CR.
  EXPECT_EQ(bytes.substr(0, 12), "&New\tCtrl+N\r");
  EXPECT_NE(bytes.find("\r\nMe&rge 100%...\tAlt+M\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\nCalculator\tCtrl+K\r\n"), std::string::npos) << "hidden items are saved too";
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "\r\n\r\n");
  EXPECT_NE(bytes.find("Zoom all\tEnd\r\n"), std::string::npos);
  // A copy and not a reference, taken before the shortcuts are cleared, to compare with after
  // loading.
  MenuBar saved = Menus();
  for (MenuItem& menu : Menus().main)
    for (MenuItem& item : menu.items) item.shortCut = 0;
  // It was hidden while saving, and a hidden item gets no key on loading. Without this line Ctrl+K
  // would not come back and the comparison would fail.
  Menus().Find("Calculator")->visible = true;
  system.LoadHotKeys(AnsiString(path));
  std::function<void(MenuItem&, MenuItem&)> same = [&](MenuItem& a, MenuItem& b) {
    EXPECT_EQ(a.shortCut, b.shortCut) << a.name;
    // Walks both trees by index, which works because the saved one is a copy and no item is added
    // or removed in between.
    for (std::size_t i = 0; i < a.items.size(); ++i) same(a.items[i], b.items[i]);
  };
  for (std::size_t i = 0; i < saved.main.size(); ++i) same(saved.main[i], Menus().main[i]);
}

TEST_F(HotKeyFiles, LineForms) {
  // Every shortcut is cleared first; then each line with a TAB and a key names its items.
  const std::string path = Path("b.key");
  // Mixes the accepted forms with the ignored ones. Lines may end in LF, CR LF or nothing at the
  // end of the file, and blanks around the caption and the key are dropped. A line with no key, no
  // TAB or an unknown caption is passed over without stopping the ones after it.
  WriteBytes(path, "Me&rge...\tCtrl+R\n"
                   "Save &As\tShift+Ctrl+S\r\n"
                   "&Open...\t\r\n"
                   "no tab here\n"
                   "  &Undo  \t  Ctrl+U  \r\n"
                   "Nothing like it\tCtrl+Q\n"
                   "Zoom In\tF3");
  Menus().Find("Print")->visible = false;  // a hidden item gets no shortcut
  system.LoadHotKeys(AnsiString(path));
  EXPECT_EQ(Key("Merge"), "Ctrl+R");
  EXPECT_EQ(Key("SaveAs"), "Shift+Ctrl+S");
  EXPECT_EQ(Key("Open"), "");
  EXPECT_EQ(Key("Undo"), "Ctrl+U");
  EXPECT_EQ(Key("ZoomIn"), "F3");
  // New has Ctrl+N by default and no line in the file, so loading leaves it with nothing.
  EXPECT_EQ(Key("New"), "");
  EXPECT_EQ(Key("Print"), "");
  // The caption without "&" and "..." names the same item.
  WriteBytes(path, "Merge\tCtrl+T\n");
  system.LoadHotKeys(AnsiString(path));
  EXPECT_EQ(Key("Merge"), "Ctrl+T");
  // Two visible leaves with the same stripped caption both take it.
  Menus().Find("Redo")->caption = "Me&rge";
  system.SetShortCut("Merge", "F8");
  EXPECT_EQ(Key("Merge"), "F8");
  EXPECT_EQ(Key("Redo"), "F8");
  // A file with no valid line still clears every shortcut; a missing file changes nothing.
  WriteBytes(path, "nothing\n\n");
  system.LoadHotKeys(AnsiString(path));
  EXPECT_EQ(Key("Merge"), "");
  // The load before this one cleared everything, so Save needs a key again to show that a missing
  // file leaves it alone.
  Menus().Find("Save")->shortCut = TextToShortCut("Ctrl+S");
  system.LoadHotKeys(AnsiString(Path("missing.key")));
  EXPECT_EQ(Key("Save"), "Ctrl+S");
}

TEST_F(HotKeyFiles, HiddenCommandKeepsNoShortCut) {
  const std::string path = Path("c.key");
  system.SaveHotKeys(AnsiString(path));
  // The file was written while Save was visible and holds its key, so it is the loading that must
  // leave the hidden item out.
  system.HideCommand("Save");
  system.LoadHotKeys(AnsiString(path));
  EXPECT_EQ(Key("Save"), "");
  EXPECT_EQ(Key("Open"), "Ctrl+O");
  // Arrange, declared hidden, gets none even after the command set-up shows it.
  Menus().Find("Arrange")->visible = false;
  WriteBytes(path, "&Arrange Marker\tCtrl+A\n");
  system.LoadHotKeys(AnsiString(path));
  // Visibility counts at the moment of loading. Showing the item afterwards does not bring back
  // the key that was passed over.
  system.ShowAllMenuItems();
  EXPECT_TRUE(Menus().Find("Arrange")->visible);
  EXPECT_EQ(Key("Arrange"), "");
}

}  // namespace
