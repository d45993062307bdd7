// The settings readers and writers on small SV.cfg texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/configkeys.h"
#include "core/session.h"
#include "core/systemimp.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/snap.h"
#include "model/undo.h"
#include "program_run.h"

namespace {

// A started headless core whose store holds the given keys (lines "Key: value").
class Settings : public ::testing::Test {
 protected:
  // The undo limit is saved before the session is installed, so TearDown puts back the value from
  // before this test touched anything.
  void SetUp() override {
    undoLimit = UndoData().UndoLimit;
    session.Install();
  }
  // Reading a settings file sets the process's undo limit; the tests after these expect it as
  // it was.
  void TearDown() override { UndoData().UndoLimit = undoLimit; }
  // Turns "Units: 4\nGridOn: 1" into a settings text with the section line first and each key
  // indented by two blanks. Empty lines are dropped. The text goes straight into the store,
  // without a file.
  void Load(const std::string& keys) {
    std::string text = "SARTOVA:\n";
    std::size_t pos = 0;
    while (pos < keys.size()) {
      std::size_t end = keys.find('\n', pos);
      // The last line needs no newline: its end becomes the size of the text, and pos then moves
      // one past it, which ends the loop.
      if (end == std::string::npos) end = keys.size();
      if (end > pos) text += "  " + keys.substr(pos, end - pos) + "\n";
      pos = end + 1;
    }
    System().Settings().LoadText(AnsiString(text));
    // The readers convert lengths by the units in force, so Units is set here, before a test calls
    // them. Without the key it becomes -1.
    System().Units = static_cast<int>(System().GetConfigNumber("Units", -1, false));
  }
  // Gives the value now in force as text, not the text in the store, so a test must run a reader
  // first. An unknown key fails the test with its name.
  std::string Value(const char* key) {
    AnsiString text;
    EXPECT_TRUE(ConfigValueText(System(), key, text)) << key;
    return text.str();
  }
  SystemImp& System() { return session.System(); }
  DrawingData& Drawing() { return *CurrentDrawing(); }

  HeadlessSession session;
  int undoLimit = 0;
};

TEST_F(Settings, EveryKeyTakesItsDefault) {
  Load("Units: 1");
  // LoadSettings covers the main and the secondary keys, so one call fills both parts of the table
  // below.
  System().LoadSettings();
  const std::vector<std::pair<const char*, const char*>> defaults = {
      {"SnapDistance", "1"}, {"DxfScale", "1"}, {"DxfMode", "0"}, {"ShowDxfOnLoad", "1"},
      {"QuickMenu", "1"}, {"ShowAddArrowForm", "1"}, {"GridOn", "0"}, {"BackGroundColor", "1"},
      {"BoltWidth", "36"}, {"SnapType", "1"}, {"ShowAdvanceConfiguration", "0"}, {"ShowIconPane", "1"},
      {"ShowPromptPane", "1"}, {"ShowStatusPane", "1"}, {"StartFormOption", "4"}, {"DefaultDesigner", ""},
      {"DefaultCollection", ""}, {"XarcPieces", "36"}, {"ShowStartForm", "1"}, {"OffsetLines", "1"},
      {"DimFontName", "Sartova"}, {"DefaultFontName", "Sartova"}, {"DotWidth", "0.1"},
      {"DefaultLayer", "0"}, {"MarkerHeight", "36"}, {"MarkerStepX", "1"}, {"MarkerStepY", "1"},
      {"MarkerBaseX", "0"}, {"MarkerBaseY", "0"}, {"MarkerStyleName", "Style name"},
      {"MarkerFabric", "Fabric name"}, {"MarkerNote0", ""}, {"MarkerNote1", ""}, {"MarkerNote2", ""},
      {"CurrentLineWidth", "1"}, {"GridScale", "1"}, {"NotchScale", "1"}, {"DisplayMarker", "0"},
      {"DisplayMarkerArea", "0"}, {"BackgroundBitmapName", ""}, {"DisplayIdObjectPanel", "0"},
      {"MaxFileHistory", "9"}, {"DimSize", "0.5"}, {"DimArrowSize", "0.7"}, {"DimAway", "0.5"},
      {"PatternStyle", "0"}, {"LineStyle", "0"}, {"Color", "-1"}, {"ShowFileGlobalTab", "0"},
      {"ShowFilePath", "0"}, {"UseWindowsBrowser", "0"}, {"MaxUndoHistory", "9"},
      // the secondary settings
      {"TipOfTheDay", "1"}, {"FileDisplayIconType", "-1"}, {"SnapOffset1", "1"}, {"SnapOffset2", "0"},
      {"OffsetDist", "1"}, {"TextAngle", "0"}, {"TextSize", "1"}, {"ArrowAboutLayer", "1"},
      {"PrintAreaOn", "0"}, {"DrawYard", "0"}, {"MarkerNestle", "1"}, {"DisplayPlaid", "1"},
      {"ArrowsOn", "1"}, {"PointName", "1"}, {"ShowVertices", "0"}, {"BackgroundBitmapStretch", "1"},
      {"PrintLables", "1"}, {"PrintFileName", "1"}, {"PrintAligmentMarks", "1"}, {"PrintRowsFirst", "0"},
      {"DefaultLibrary", ""}, {"PromptPaneOnTop", "0"}};
  for (const auto& [key, expected] : defaults) EXPECT_EQ(Value(key), expected) << key;
  // The table above has 52 main keys but only 22 of the secondary ones. Checking the sizes of the
  // lists themselves makes a newly added key fail here even when nobody gives it a row.
  EXPECT_EQ(MainConfigurationKeys().size(), 52u);
  EXPECT_EQ(SecondarySettingKeys().size(), 29u);
  // The default Color of -1 means that the colour comes from the layer.
  EXPECT_TRUE(Drawing().currentColor.UseLayer());
  EXPECT_EQ(UndoData().UndoLimit, 9);
}

TEST_F(Settings, DisplayLengthsFollowTheUnits) {
  struct Case {
    const char* key;
    const char* stored;  // empty: absent
    double inchesWhenMetric;
    double inchesWhenInches;
  };
  // An absent key takes its default, which is in inches whatever the units (36 inches of marker
  // width shows as 91.44 in centimetres).
  const std::vector<Case> cases = {
      {"SnapDistance", "2.54", 1, 2.54},     {"MarkerHeight", "", 36, 36},
      {"MarkerStepX", "5.08", 2, 5.08},      {"MarkerStepY", "", 1, 1},
      {"MarkerBaseX", "25.4", 10, 25.4},     {"MarkerBaseY", "-2.54", -1, -2.54},
  };
  // Units 4 is the metric run and 1 the inch run. The same stored texts serve both, so 5.08 must
  // read as 2 inches in the first and as 5.08 in the second.
  for (const char* units : {"4", "1"}) {
    std::string file = std::string("Units: ") + units;
    for (const Case& c : cases)
      if (*c.stored) file += std::string("\n") + c.key + ": " + c.stored;
    Load(file);
    System().ReadConfiguration(AnsiString());
    for (const Case& c : cases) {
      const double expected = units[0] == '4' ? c.inchesWhenMetric : c.inchesWhenInches;
      EXPECT_NEAR(std::stod(Value(c.key)), expected, 1e-6) << c.key << " units " << units;
    }
    // Written back in the units shown.
    System().WriteConfiguration(AnsiString());
    for (const Case& c : cases) {
      // A stored key must come back as the number it was. An absent one is now written from its
      // default: MarkerStepY, 1 inch, becomes 2.54 in the metric run and 1 in the other. The
      // fallback of -99 makes a key that was not written fail.
      const double expected = *c.stored ? std::stod(c.stored) : (units[0] == '4' ? c.inchesWhenMetric * 2.54 : c.inchesWhenInches);
      EXPECT_NEAR(System().Settings().GetNumber(c.key, -99), expected, 1e-9) << c.key;
    }
  }
  // The inch override shows inches whatever the units.
  Load("Units: 4\nSnapDistance: 2.54");
  // With the override the stored 2.54 is taken as inches, where the metric units would have made
  // it 1.
  System().InchOverride = true;
  System().ReadConfiguration("SnapDistance");
  EXPECT_DOUBLE_EQ(System().snapDistance, 2.54);
}

// A run under the inch override (a journal recorded or replayed) that stores the options keeps
// the lengths in the units the file says: the next start, without the override, reads the
// lengths it had (they were stored in inches under metric units, and read back 2.54 times
// shorter).
TEST_F(Settings, LengthsStoredUnderTheInchOverrideReadBackAsTheyWere) {
  Load("Units: 4\nMarkerHeight: 91.44\nSnapDistance: 2.54\nMarkerStepX: 5.08");
  System().ReadConfiguration(AnsiString());
  // The override is switched on only after the reading, so the lengths in memory are true inches:
  // 91.44 became 36. Writing must still multiply by 2.54, or the file would hold 36 under metric
  // units. MarkerStepY was absent, so its default of 1 inch is written as 2.54.
  System().InchOverride = true;
  System().WriteConfiguration(AnsiString());
  for (const auto& [key, stored] : {std::pair("MarkerHeight", 91.44), std::pair("SnapDistance", 2.54),
                                    std::pair("MarkerStepX", 5.08), std::pair("MarkerStepY", 2.54)})
    EXPECT_NEAR(System().Settings().GetNumber(key, -99), stored, 1e-9) << key;
  System().InchOverride = false;
  System().ReadConfiguration(AnsiString());
  EXPECT_NEAR(std::stod(Value("MarkerHeight")), 36, 1e-9);
  EXPECT_NEAR(std::stod(Value("SnapDistance")), 1, 1e-9);
}

TEST_F(Settings, StoredValuesAndTheirSteps) {
  // Each value here goes through a step of its own on the way in, such as a fallback, a truncation
  // or a lookup, so the results below differ from the plain numbers.
  Load("Units: 1\nBoltWidth: 0\nGridOn: 0.5\nPatternStyle: 8\nLineStyle: 2\nColor: 255\n"
       "XarcPieces: 20\nMaxFileHistory: 4\nMaxUndoHistory: 30\nBackGroundColor: 0\n"
       "CurrentLineWidth: 3.9\nDefaultLayer: -1.5\nDimFontName: Serif");
  System().ReadConfiguration(AnsiString());
  // A stored width of 0 is not accepted and gives way to the default of 36.
  EXPECT_EQ(Drawing().boltWidth, 36);
  // Any fraction counts as on: 0.5 is not cut down to 0 before the test for zero.
  EXPECT_TRUE(Drawing().GetGrid());
  EXPECT_EQ(Drawing().currentPattern.Name(), "PICTURE");
  EXPECT_EQ(static_cast<int>(Drawing().currentLineStyle), 2);
  EXPECT_FALSE(Drawing().currentColor.UseLayer());
  // The number 255 sets red to 255, so red sits in the lowest byte of the stored colour.
  EXPECT_EQ(Drawing().currentColor.red, 255);
  EXPECT_EQ(Value("XarcPieces"), "20");
  // Each history takes its own key.
  EXPECT_EQ(System().MaxFileHistory, 4);
  EXPECT_EQ(UndoData().UndoLimit, 30);
  EXPECT_FALSE(AbstractGraphics::Screen()->whiteBackground);
  EXPECT_EQ(Drawing().currentLineWidth, 3);
  // Fractions are cut toward zero: -1.5 gives -1, where rounding down would give -2. In the same
  // way the line width 3.9 above gives 3.
  EXPECT_EQ(Drawing().currentLayer, -1);
  EXPECT_EQ(System().DimFontName, "Serif");
}

TEST_F(Settings, SnapTypeInstallsOnlyAModeThatExists) {
  // There are two ways to fail. A number without a mode, such as 0, 12 or -4, keeps the mode in
  // place, while a text that is no number, "nan" included, counts as absent and installs the
  // default mode 1. A fraction is cut first, so 9.7 selects mode 9.
  const std::vector<std::pair<const char*, int>> cases = {{"0", 3}, {"12", 3}, {"-4", 3}, {"9.7", 9},
                                                          {"5", 5}, {"nan", 1}, {"x", 1}};
  for (const auto& [stored, id] : cases) {
    // Every case starts from mode 3, which is neither the default nor a mode that a case asks for.
    // A kept mode can then be told from a fallback to 1.
    Load("Units: 1\nSnapType: 3");
    System().ReadConfiguration("SnapType");
    ASSERT_EQ(System().Snap->Id(), 3);
    Load(std::string("Units: 1\nSnapType: ") + stored);
    System().ReadConfiguration("SnapType");
    ASSERT_NE(System().Snap, nullptr) << stored;
    EXPECT_EQ(System().Snap->Id(), id) << stored;
  }
}

TEST_F(Settings, TextThatIsNoNumberCountsAsAbsent) {
  // Good and bad values stand side by side to show that a bad one costs only its own key. A
  // decimal comma makes "1,5" a bad number, so TextSize falls back to 1 and does not become 1 or
  // 15 by partial reading.
  Load("Units: 1\nGridScale: x1\nNotchScale: 2\nTextSize: 1,5\nTextAngle: 30\nDimFontName:");
  System().LoadSettings();
  EXPECT_EQ(Drawing().gridScale, 1);
  EXPECT_EQ(Drawing().notchScale, 2);
  EXPECT_EQ(System().TextSize, 1);
  EXPECT_EQ(System().TextAngle, 30);
  // An empty text gives the string default.
  EXPECT_EQ(System().DimFontName, "Sartova");
}

TEST_F(Settings, LoadSettingsReadsTheMarkerTextsAgainUntranslated) {
  Load("Units: 1\nMarkerFabric: Denim\nShowVertices: 1\nPromptPaneOnTop: 1\nDefaultLibrary: lib.pat");
  System().LoadSettings();
  EXPECT_EQ(Drawing().markerArea.styleName, "Style name");
  EXPECT_EQ(Drawing().markerArea.fabricName, "Denim");
  EXPECT_TRUE(System().ShowVertices);
  // The one key ShowVertices must reach both the system's own flag and the drawing.
  EXPECT_TRUE(Drawing().GetShowVertices());
  EXPECT_EQ(System().DefaultLibrary, "lib.pat");
}

TEST_F(Settings, NoFileMeansDefaultsForTheWholeRun) {
  const std::string path = ::testing::TempDir() + "/configkeys_missing_SV.cfg";
  // A file left by an earlier run would make the load succeed, so it is removed first.
  std::remove(path.c_str());
  ASSERT_FALSE(System().Settings().LoadFile(AnsiString(path)));
  EXPECT_TRUE(System().Settings().FileMissing());
  System().SetConfigNumber("GridScale", 3);
  System().SetConfigString("MarkerFabric", "Silk");
  // After a load that found no file, the getters return the caller's fallback even for keys set
  // since then, here 1 instead of 3. Setting a value therefore has no effect on later reads in
  // this run.
  EXPECT_EQ(System().GetConfigNumber("GridScale", 1, false), 1);
  EXPECT_EQ(System().GetConfigString("MarkerFabric", "Fabric name"), "Fabric name");
  // What was written still reaches the file.
  ASSERT_TRUE(System().Settings().SaveFile(AnsiString(path)));
  // A second store reads the file because the first one still answers with fallbacks and could not
  // show what was saved.
  SettingsStore reread;
  ASSERT_TRUE(reread.LoadFile(AnsiString(path)));
  EXPECT_EQ(reread.GetNumber("GridScale", 0), 3);
  EXPECT_EQ(reread.GetString("MarkerFabric", ""), "Silk");
  std::remove(path.c_str());
}

// Records the keys the writers store, in order.
class RecordingSystem : public SystemImp {
 public:
  using SystemImp::SystemImp;
  // The call is noted and then passed on, so the store is really filled and the values can be
  // checked as well as the order of the keys.
  void SetConfigString(const AnsiString& key, const AnsiString& value) override {
    keys.push_back(key.str());
    SystemImp::SetConfigString(key, value);
  }
  void SetConfigNumber(const AnsiString& key, double value) override {
    keys.push_back(key.str());
    SystemImp::SetConfigNumber(key, value);
  }
  std::vector<std::string> keys;
};

TEST(SettingsWriters, KeyOrderAndSpellings) {
  WindowModel window;
  RecordingSystem system(window);
  system.WriteConfiguration(AnsiString());
  // The order is compared as well as the names. The split between the two writers does not follow
  // the split between the two key lists: ShowVertices is written here although it is a secondary
  // setting, and DxfScale is left to SaveSettings. A full save therefore needs both calls.
  const std::vector<std::string> main = {
      "SnapDistance", "ShowVertices", "PrintAreaOn", "DrawYard", "ShowAdvanceConfiguration", "Units",
      "QuickMenu", "ShowAddArrowForm", "GridOn", "BackGroundColor", "BoltWidth", "SnapType",
      "ShowIconPane", "ShowPromptPane", "ShowStatusPane", "XarcPieces", "DefaultDesigner",
      "DefaultCollection", "OffsetLines", "DimFontName", "DefaultFontName", "DotWidth", "DefaultLayer",
      "MarkerHeight", "MarkerStepX", "MarkerStepY", "MarkerBaseX", "MarkerBaseY", "MarkerStyleName",
      "MarkerFabric", "MarkerNote0", "MarkerNote1", "MarkerNote2", "GridScale", "NotchScale",
      "DisplayMarkerArea", "BackgroundBitmapName", "DisplayMarker", "PatternStyle", "LineStyle",
      "CurrentLineWidth", "Color", "DisplayIdObjectPanel", "MaxFileHistory", "MaxUndoHistory", "DimSize",
      "DimArrowSize", "DimAway", "ShowFileGlobalTab", "ShowFilePath", "UseWindowsBrowser"};
  EXPECT_EQ(system.keys, main);
  system.keys.clear();
  system.SaveSettings();
  const std::vector<std::string> secondary = {
      "PrompPaneOnTop", "DxfScale", "DxfMode", "ShowDxfOnLoad", "PromptPaneOnTop", "DefaultLibrary",
      "TipOfTheDay", "FileDisplayIconType", "SnapOffset1", "SnapOffset2", "OffsetDist", "TextAngle",
      "TextSize", "ArrowAboutLayer", "MarkerNestle", "DisplayPlaid", "ArrowsOn", "BackgroundBitmapStretch",
      "PrintLables", "PrintFileName", "PrintAligmentMarks", "PrintRowsFirst", "PointName", "ShowStartForm",
      "StartFormOption"};
  EXPECT_EQ(system.keys, secondary);
  // The spelling without the t is written as a key of its own, ahead of the usual one, with the
  // value 0.
  EXPECT_EQ(system.Settings().GetNumber("PrompPaneOnTop", -1), 0);
  // One key alone.
  system.keys.clear();
  // A key name limits the writer to that key, where an empty name means all of them.
  system.WriteConfiguration("GridScale");
  EXPECT_EQ(system.keys, std::vector<std::string>{"GridScale"});
}

TEST_F(Settings, WrittenValuesReadBack) {
  Load("Units: 4");
  // Lengths are held in inches in memory, so under units 4 this 1 is stored as 2.54 and must read
  // back as 1.
  System().snapDistance = 1;
  Drawing().markerArea.styleName = "Summer";
  Drawing().showGrid = 1;
  Drawing().currentColor = ColorType("RED");
  System().Units = 4;
  System().WriteConfiguration(AnsiString());
  System().SaveSettings();
  EXPECT_DOUBLE_EQ(System().Settings().GetNumber("SnapDistance", 0), 2.54);
  const std::string path = ::testing::TempDir() + "/configkeys_roundtrip_SV.cfg";
  ASSERT_TRUE(System().Settings().SaveFile(AnsiString(path)));
  // Another run reads what this one wrote.
  System().snapDistance = 7;
  // The values in memory are replaced by different ones before the load, so a reader that did
  // nothing would fail the checks below. The snap distance just above is treated the same way.
  Drawing().markerArea.styleName = "x";
  Drawing().showGrid = 0;
  Drawing().currentColor = ColorType("BLUE");
  ASSERT_TRUE(System().Settings().LoadFile(AnsiString(path)));
  System().LoadSettings();
  EXPECT_NEAR(System().snapDistance, 1, 1e-12);
  EXPECT_EQ(Drawing().markerArea.styleName, "Summer");
  EXPECT_TRUE(Drawing().GetGrid());
  EXPECT_EQ(Drawing().currentColor, ColorType("RED"));
  std::remove(path.c_str());
}

// A digitizer button set to a poly option ends in a blank ("Notch "): the value keeps it through
// the settings file, which other YAML readers read the same; a plain value of a hand-edited file
// still reads trimmed.
TEST_F(Settings, ValuesKeepTheirBlanksThroughTheFile) {
  // The two blanks after the plain value belong to the line, not to the text, so the button gets
  // "plain".
  Load("DigitFunc2: plain  ");
  System().LoadDigitizerButtons();
  EXPECT_EQ(System().DigitizerButtons[2].function, "plain");
  // One blank at the end and one at the start: both would be lost if the value were written
  // without quotes, because YAML trims plain text.
  System().DigitizerButtons[2].function = "Notch ";
  System().DigitizerButtons[3].function = " Double Notch";
  System().SaveDigitizerButtons();
  const std::string path = ::testing::TempDir() + "/configkeys_blanks_SV.cfg";
  ASSERT_TRUE(System().Settings().SaveFile(AnsiString(path)));
  // Emptied so that the texts found after the load can only come from the file.
  System().DigitizerButtons[2].function = "";
  System().DigitizerButtons[3].function = "";
  ASSERT_TRUE(System().Settings().LoadFile(AnsiString(path)));
  System().LoadDigitizerButtons();
  EXPECT_EQ(System().DigitizerButtons[2].function, "Notch ");
  EXPECT_EQ(System().DigitizerButtons[3].function, " Double Notch");
  // A YAML reader independent of the store opens the saved file. The repr calls print the texts in
  // quotes, which makes the blanks visible in the output. This step needs Python with its yaml
  // module at the given path.
  const sarttest::ProgramOutput read = sarttest::RunProgram(
      "/usr/bin/python3 -c 'import yaml,sys; d = yaml.safe_load(open(sys.argv[1]))[\"SARTOVA\"]; "
      "print(repr(d[\"DigitFunc2\"]), repr(d[\"DigitFunc3\"]))' '" + path + "'");
  EXPECT_EQ(read.code, 0);
  EXPECT_EQ(read.out, "'Notch ' ' Double Notch'\n");
  std::remove(path.c_str());
}

// Settings files as older versions wrote them and as users edit them. A value that YAML reads
// as a flow list or map keeps the text those versions wrote as it stood, and is saved back as
// that text; a Windows path in double quotes and such a text make a file that YAML cannot read,
// which reads as before; comments, anchors and a byte-order mark read as YAML reads them, and
// the file saved back holds one section.
TEST_F(Settings, FilesOfOlderVersionsAndOfEditors) {
  const std::string path = ::testing::TempDir() + "/configkeys_older_SV.cfg";
  const std::string saved = ::testing::TempDir() + "/configkeys_older_saved_SV.cfg";
  // The backslash before the d is no valid escape inside YAML double quotes, and text follows the
  // closing bracket of the note. Both values share one file, so each is checked against the same
  // unreadable text.
  const std::string older = "SARTOVA:\n  MarkerNote0: [draft] for client\n  DefaultLibrary: \"C:\\dir\\a.pat\"\n";
  const struct {
    std::string text;
    const char* key;
    const char* value;
  } cases[] = {
      {"SARTOVA:\n  MarkerNote1: {size 38}\n", "MarkerNote1", "{size 38}"},
      {"SARTOVA:\n  MarkerFabric: [silk]\n  Units: 2\n", "MarkerFabric", "[silk]"},
      {older, "MarkerNote0", "[draft] for client"},
      {older, "DefaultLibrary", "C:\\dir\\a.pat"},
      {"SARTOVA:\n  MarkerFabric: [silk]\n  DefaultLibrary: \"C:\\dir\"\n", "MarkerFabric", "[silk]"},
      {"SARTOVA:\n  Units: 1  # inches\n  MarkerFabric: silk  # the usual\n", "MarkerFabric", "silk"},
      {"SARTOVA:\n  Units: 1  # inches\n", "Units", "1"},
      {"SARTOVA:\n  Units: &u 1\n  MarkerNote0: *u\n", "Units", "1"},
      {"\xEF\xBB\xBFSARTOVA:\n  Units: 2\n  MarkerFabric: silk\n", "MarkerFabric", "silk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The stream is a temporary, so it is closed at the end of this statement and the bytes are on
    // disk before the store opens the file.
    std::ofstream(path, std::ios::binary) << c.text;
    SettingsStore& store = System().Settings();
    ASSERT_TRUE(store.LoadFile(AnsiString(path))) << store.LoadError();
    // The fallback "missing" is none of the expected values, so a key that was lost cannot pass as
    // read.
    EXPECT_EQ(store.GetString(c.key, "missing").str(), c.value);
    ASSERT_TRUE(store.SaveFile(AnsiString(saved)));
    // The same store now loads its own output, from a second path so that the input is not
    // overwritten. The value must survive being written as well as being read.
    ASSERT_TRUE(store.LoadFile(AnsiString(saved))) << store.LoadError();
    EXPECT_EQ(store.GetString(c.key, "missing").str(), c.value);
    std::ifstream in(saved, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first and the last place of the section name are the same only if no second section was
    // added on saving.
    EXPECT_EQ(text.find("SARTOVA"), text.rfind("SARTOVA")) << text;
  }
  std::remove(path.c_str());
  std::remove(saved.c_str());
}

}  // namespace
