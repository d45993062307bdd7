// The project editor's logic without a window: OK's rule, removing a layer's options, picture
// names, Cancel, the flow tree after moving a layer, where Save writes, a refused load, and
// the pictures that Create copies.
#include <deque>

#include "files/resizemacroeditor.h"
#include "files_util.h"
#include "model/dialogabs.h"
#include "model/object.h"
#include "model/point.h"

namespace {

// Answers file questions and yes/no questions from lists; records errors and questions.
class ScriptedDialog : public DialogAbs {
 public:
  // All three file questions take from one list, so a test queues its names in the order they will
  // be asked for, whatever kind of question each is.
  AnsiString AskPictureFileName() override { return Take(); }
  AnsiString AskSaveFileName(PatDirType&, const AnsiString&, const AnsiString&) override { return Take(); }
  AnsiString AskOpenFileName(PatDirType&, const AnsiString&) override { return Take(); }
  // With no answer left the reply is no, so an unexpected question declines. The text is recorded
  // either way, which lets a test check that a question was not asked at all.
  bool AskYesNo(const AnsiString& text) override {
    questions.push_back(text.str());
    const bool answer = !yes.empty() && yes.front();
    if (!yes.empty()) yes.pop_front();
    return answer;
  }
  void ShowError(const AnsiString& text) override { errors.push_back(text.str()); }

  std::deque<AnsiString> files;
  std::deque<bool> yes;
  std::vector<std::string> errors, questions;

 private:
  // An empty list gives an empty name instead of failing.
  AnsiString Take() {
    if (files.empty()) return AnsiString();
    AnsiString f = files.front();
    files.pop_front();
    return f;
  }
};

// Gives each test a drawing with two named layers and puts the scripted dialog in place of
// TheDialog. The editor keeps its options in the global MacroResizeInfo, which outlives any one
// editor, so the list is cleared both before and after each test; otherwise one test's options
// would show up in the next.
class EditorTest : public ft::PatternFileTest {
 protected:
  void SetUp() override {
    PatternFileTest::SetUp();
    previousDialog_ = TheDialog;
    TheDialog = &dialog;
    MacroResizeInfo.list.Clear();
    // Layer 4: an unnamed body and the named Flp and Pkt; layer 6: a back.
    Rect(4, 0, 0, 4, 2);
    Rect(4, 1, 1, 2, 1.5, "Flp");
    Rect(4, 2, 0.5, 3, 1, "Pkt");
    Rect(6, 0, 0, 2, 2);
    D().Layer(4).name = "Front";
    D().Layer(6).name = "Back";
  }
  void TearDown() override {
    MacroResizeInfo.list.Clear();
    TheDialog = previousDialog_;
    PatternFileTest::TearDown();
  }
  // No point is PointOpen, so the outline is closed. Without a name the object does not appear
  // among the entries the editor offers for its layer.
  void Rect(int layer, double x0, double y0, double x1, double y1, const char* name = "") {
    ObjectClass* o = D().NewObject(ObjectPoly);
    o->layer = layer;
    o->AddPoint(x0, y0, PointLine);
    o->AddPoint(x1, y0, PointLine);
    o->AddPoint(x1, y1, PointLine);
    o->AddPoint(x0, y1, PointLine);
    if (*name) o->SetName(name);
  }
  // Adds the layer and, on it, each named entry of the option list.
  static void Add(ResizeMacroEditor& e, const char* layer, std::initializer_list<const char*> entries) {
    // A layer already in use is not found in the list of unused ones, so the double click is
    // skipped and Add can be called again for the same layer.
    if (e.SelectNotUsedLayer(layer)) e.NotUsedLayersDblClick();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(e.SelectUsedLayer(layer)) << layer;
    for (const char* entry : entries) {
      // The entries are offered anew after each double click, so their order matters: "Entire
      // Layer" has to come before a layer's object names, which are not listed until it is taken.
      ASSERT_TRUE(e.SelectName(entry)) << entry;
      e.NameListDblClick();
    }
  }
  static std::string TreeText(const ResizeMacroEditor& e) {
    std::string out;
    // Two spaces for each level: the header has none, a layer two and a named object four.
    for (const auto& node : e.Tree) out += std::string(2 * static_cast<std::size_t>(node.level), ' ') + node.text.str() + "\n";
    return out;
  }

  ScriptedDialog dialog;

 private:
  DialogAbs* previousDialog_ = nullptr;
};

TEST_F(EditorTest, OkNeedsWholeLayersOnTwoLayersOrTwoObjectNames) {
  ResizeMacroEditor e;
  EXPECT_EQ(e.NotUsedLayers.items, (std::vector<AnsiString>{"Front", "Back"}));
  // With no entries this only puts the layer in use and selects it.
  Add(e, "Front", {});
  // A layer without options offers only its whole layer; then its named objects.
  EXPECT_EQ(e.NameList.items, std::vector<AnsiString>{"Entire Layer"});
  Add(e, "Front", {"Entire Layer"});
  EXPECT_EQ(e.NameList.items, (std::vector<AnsiString>{"Flp", "Pkt"}));
  // One whole layer is not enough, nor is one object name besides it; the second name, or a whole
  // layer on a second layer further down, makes OK available.
  EXPECT_FALSE(e.Enabled.okButton);
  Add(e, "Front", {"Flp"});
  EXPECT_FALSE(e.Enabled.okButton);
  Add(e, "Front", {"Pkt"});
  EXPECT_TRUE(e.Enabled.okButton);
  EXPECT_EQ(e.ItemList.items, (std::vector<AnsiString>{"Entire Layer", "Flp", "Pkt"}));

  // Removing "Entire Layer" removes every option of the layer.
  ASSERT_TRUE(e.SelectItem("Entire Layer"));
  e.ItemListDblClick();
  EXPECT_TRUE(MacroResizeInfo.list.IsEmpty());
  EXPECT_EQ(e.NameList.items, std::vector<AnsiString>{"Entire Layer"});
  EXPECT_FALSE(e.Enabled.okButton);

  Add(e, "Front", {"Entire Layer"});
  Add(e, "Back", {"Entire Layer"});
  EXPECT_TRUE(e.Enabled.okButton);
}

TEST_F(EditorTest, PicturesKeepTheirPathsWithoutExtensionsForMeasurements) {
  ResizeMacroEditor e;
  e.SetResizeType(5);
  // The first name has two dots and is cut at the first of them, which leaves "pics/waist" and not
  // "pics/waist.old". The second shows that a path with backslashes is kept as it is.
  dialog.files = {"pics/waist.old.jpg", "C:\\Pictures\\length.jpg"};
  e.HorzPictBrowseButtonClick();
  e.VertPictBrowseButtonClick();
  EXPECT_EQ(e.HorzPictureEdit, "pics/waist");
  EXPECT_EQ(e.VertPictureEdit, "C:\\Pictures\\length");
  EXPECT_TRUE(e.Enabled.horzClear && e.Enabled.vertClear);
  // Changing the type from 5 to 3 turns off the vertical picture and its clear button, although a
  // vertical picture was chosen before.
  e.SetResizeType(3);
  EXPECT_FALSE(e.Enabled.vert);
  EXPECT_FALSE(e.Enabled.vertClear);
  // An option's picture keeps its extension and is copied into the option.
  Add(e, "Front", {"Entire Layer"});
  dialog.files = {"C:\\Pictures\\front.jpg"};
  e.OptionPictureButtonClick();
  EXPECT_EQ(MacroResizeInfo.list.First()->OptionPict, "C:\\Pictures\\front.jpg");
  e.SetTitle("Front piece");
  EXPECT_EQ(MacroResizeInfo.list.First()->Title, "Front piece");
}

TEST_F(EditorTest, OptionsSurviveCancelAndTheFlowTreeFollowsALayerMovedUp) {
  {
    ResizeMacroEditor e;
    e.SetHeader("Vest");
    // The whole-layer option is shown as the layer's own line in the tree, and the named object
    // goes below it.
    Add(e, "Front", {"Entire Layer", "Flp"});
    Add(e, "Back", {"Entire Layer"});
    EXPECT_EQ(TreeText(e), "Vest\n  Front\n    Flp\n  Back\n");
    // Back (selected, second) moves up: its whole-layer option now comes first.
    ASSERT_TRUE(e.SelectUsedLayer("Back"));
    ASSERT_TRUE(e.Enabled.moveLayerUp);
    e.MoveLayerUpButtonClick();
    EXPECT_EQ(e.UsedLayers.items, (std::vector<AnsiString>{"Back", "Front"}));
    EXPECT_EQ(TreeText(e), "Vest\n  Back\n  Front\n    Flp\n");
    // Cancel clears the modified mark but leaves the options in MacroResizeInfo, where the next
    // editor finds them. A successful OK empties the list instead.
    e.CancelButtonClick();
    EXPECT_FALSE(e.Modified);
  }
  // Opened again without a default project: the previous options.
  ResizeMacroEditor again;
  again.FormShow();
  // The layers come back in their moved order, but the header does not: the first line is empty.
  EXPECT_EQ(TreeText(again), "\n  Back\n  Front\n    Flp\n");
}

TEST_F(EditorTest, SaveWritesToTheLoadedFileAndABadLoadLeavesTheProjectEmpty) {
  const auto loaded = folder_.Path() / "x.mif";
  std::ofstream(loaded, std::ios::binary) << "<Header>Coat</Header>\n<Item>\n  <Title>Front</Title>\n  <Layer>4</Layer>\n"
                                             "  <OptionPict></OptionPict>\n  <ObjectName></ObjectName>\n</Item>\n";
  ResizeMacroEditor e;
  // A default path that differs from the loaded file shows which of the two Save writes to.
  e.DefaultProjectPath = AnsiString((folder_.Path() / "default.mif").string());
  ASSERT_TRUE(e.Load(AnsiString(loaded.string())));
  EXPECT_EQ(e.HeaderEdit, "Coat");
  // The file gives layer 4 by its number; the name comes from the drawing.
  EXPECT_EQ(e.UsedLayers.items, std::vector<AnsiString>{"Front"});
  e.SetHeader("Coat 2");
  e.SaveButtonClick();
  EXPECT_NE(ft::ReadFile(loaded).find("<Header>Coat 2</Header>"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "default.mif"));

  const auto bad = folder_.Path() / "bad.mif";
  // The first item can be read and the second has a layer that is no number. The list must end up
  // empty, not holding the first item alone.
  std::ofstream(bad, std::ios::binary) << "<Item><Title>a</Title><Layer>1</Layer></Item><Item><Layer>x</Layer></Item>";
  EXPECT_FALSE(e.Load(AnsiString(bad.string())));
  EXPECT_TRUE(MacroResizeInfo.list.IsEmpty());
  EXPECT_TRUE(e.UsedLayers.items.empty());
  ASSERT_EQ(dialog.errors.size(), 1u);
  EXPECT_NE(dialog.errors[0].find("bad.mif"), std::string::npos);
  EXPECT_NE(dialog.errors[0].find("\"Layer\""), std::string::npos);
}

TEST_F(EditorTest, OkAfterAFailedSaveKeepsTheOptions) {
  ResizeMacroEditor e;
  // A regular file stands where the path needs a folder, so the write fails whatever rights the
  // test runs with.
  std::ofstream(folder_.Path() / "blocker") << "x";
  e.DefaultProjectPath = AnsiString((folder_.Path() / "blocker" / "p.mif").string());
  Add(e, "Front", {"Entire Layer"});
  EXPECT_FALSE(e.OkButtonClick());
  // The options must survive the failed save, so that OK can be tried again with another path, as
  // it is below.
  EXPECT_FALSE(MacroResizeInfo.list.IsEmpty());
  ASSERT_EQ(dialog.errors.size(), 1u);
  EXPECT_EQ(dialog.errors[0].rfind("Can not write to file", 0), 0u);
  e.DefaultProjectPath = AnsiString((folder_.Path() / "p.mif").string());
  EXPECT_TRUE(e.OkButtonClick());
  EXPECT_TRUE(MacroResizeInfo.list.IsEmpty());
}

TEST_F(EditorTest, CreateCopiesExistingPicturesAndAsksBeforeReplacing) {
  const auto pics = folder_.Path() / "pics";
  const auto out = folder_.Path() / "out";
  std::filesystem::create_directories(pics);
  std::filesystem::create_directories(out);
  std::ofstream(pics / "chest.jpg") << "chest";
  std::ofstream(pics / "front.jpg") << "front new";
  std::ofstream(out / "front.jpg") << "front old";
  std::filesystem::create_directories(pics / "back.jpg");  // not a regular file
  ResizeMacroEditor e;
  e.SetResizeType(3);
  // The picture is set without its extension, as the browse button leaves it; the copy still has
  // to find chest.jpg.
  e.SetHorzPicture(AnsiString((pics / "chest").string()));
  Add(e, "Front", {"Entire Layer"});
  // Goes to the option selected at the time, so it follows directly after the Add that made it.
  e.SetOptionPicture(AnsiString((pics / "front.jpg").string()));
  Add(e, "Back", {"Entire Layer"});
  e.SetOptionPicture(AnsiString((pics / "back.jpg").string()));
  // First without replacing, then with (the first run copied chest.jpg).
  for (bool replace : {false, true}) {
    // Set anew for each round because the first asks one question only: chest.jpg is not yet in
    // the target folder, and the second answer is left over.
    dialog.yes = {replace, replace};
    dialog.questions.clear();
    ASSERT_TRUE(e.CreateMacro(AnsiString((out / "vest.mac").string())));
    const std::vector<std::string> asked =
        replace ? std::vector<std::string>{"Replace chest.jpg?", "Replace front.jpg?"}
                : std::vector<std::string>{"Replace front.jpg?"};
    EXPECT_EQ(dialog.questions, asked);
    EXPECT_EQ(ft::ReadFile(out / "chest.jpg"), "chest");
    EXPECT_EQ(ft::ReadFile(out / "front.jpg"), replace ? "front new" : "front old");
    // The folder named back.jpg is passed over without a question and without stopping the macro
    // from being written.
    EXPECT_FALSE(std::filesystem::exists(out / "back.jpg"));
  }
  EXPECT_EQ(MacroResizeInfo.HorzPict, AnsiString((pics / "chest").string()));
  // The macro names the picture by its file name alone, as the copy lies beside it, while the
  // setting checked above keeps its full path.
  EXPECT_NE(ft::ReadFile(out / "vest.mac").find("add_pict_item(\"Front\", \"front.jpg\");"), std::string::npos);
}

}  // namespace
