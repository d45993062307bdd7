// The resize-macro project: the record's step, the project file's exact lines, round trips,
// foreign nesting, escaping, CRLF and the values the reader refuses.
#include "files/macroproject.h"
#include "files_util.h"

namespace {

using ft::ReadFile;
using ft::TempFolder;

// Binary mode writes the bytes as given, so the CRLF input is the same on each platform. The
// temporary stream closes at the end of the statement, before a reader opens the file.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Builds an option that the caller passes on to Append as a unique_ptr. The default skip of 0
// leaves it unmarked, so Next stops at it.
std::unique_ptr<MacroResizeDataType> Option(const char* title, int layer, const char* picture, const char* object,
                                            int skip = 0) {
  auto o = std::make_unique<MacroResizeDataType>();
  o->Title = title;
  o->Layer = layer;
  o->OptionPict = picture;
  o->ObjectName = object;
  o->Skip = skip;
  return o;
}

// Returns the settings and, as a side effect, appends two options to the caller's list, so pass an
// empty one. Both options are on layer 4 and differ by object name. VertPict stays unset, to show
// how an empty setting is written.
MacroProjectSettings Vest(MacroResizeDataList& list) {
  MacroProjectSettings s;
  s.Header = "Vest";
  s.Align = false;
  s.ResizeType = 5;
  s.HorzCaption = "Chest";
  s.VertCaption = "Length";
  s.HorzPict = "pics/chest";
  list.Append(Option("Body", 4, "pics/body.jpg", ""));
  list.Append(Option("Flap", 4, "", "Flp"));
  return s;
}

// The exact bytes expected for Vest: settings first, then the items in list order. Empty values
// keep their element, as in <VertPict></VertPict>. Changing Vest means changing this text too.
const char* const VestText =
    "<Header>Vest</Header>\n<Align>0</Align>\n<ResizeType>5</ResizeType>\n<HorzCaption>Chest</HorzCaption>\n"
    "<VertCaption>Length</VertCaption>\n<HorzPict>pics/chest</HorzPict>\n<VertPict></VertPict>\n"
    "<Item>\n  <Title>Body</Title>\n  <Layer>4</Layer>\n  <OptionPict>pics/body.jpg</OptionPict>\n"
    "  <ObjectName></ObjectName>\n</Item>\n"
    "<Item>\n  <Title>Flap</Title>\n  <Layer>4</Layer>\n  <OptionPict></OptionPict>\n"
    "  <ObjectName>Flp</ObjectName>\n</Item>\n";

// Loads path and saves what it read to again; the text saved.
std::string Resaved(const std::filesystem::path& path, const std::filesystem::path& again) {
  MacroProjectLoad reader(AnsiString(path.string()));
  std::string error;
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in a
  // function that returns a string.
  EXPECT_TRUE(reader.Read(error)) << error;
  std::string why;
  EXPECT_TRUE(SaveMacroProject(AnsiString(again.string()), reader.Settings, reader.List, &why)) << why;
  return ReadFile(again);
}

// First gives a although it is marked. From a, Next passes b (mark 2) and gives c; from c it
// passes d (mark 1) and ends with null, hence "ac".
TEST(MacroResizeDataList, NextStepsOverMarkedOptionsButTheWalkStartsAtTheFirst) {
  MacroResizeDataList list;
  list.Append(Option("a", 0, "", "", 1));
  list.Append(Option("b", 0, "", "", 2));
  list.Append(Option("c", 0, "", ""));
  list.Append(Option("d", 0, "", "", 1));
  std::string walked;
  for (const MacroResizeDataType* o = list.First(); o; o = MacroResizeDataList::Next(o)) walked += o->Title.str();
  EXPECT_EQ(walked, "ac");
}

TEST(MacroProjectFile, VestIsWrittenAsItsLinesAndReadsBackToTheSameBytes) {
  TempFolder folder;
  MacroResizeDataList list;
  const MacroProjectSettings settings = Vest(list);
  const auto path = folder.Path() / "vest.mif";
  std::string error;
  ASSERT_TRUE(SaveMacroProject(AnsiString(path.string()), settings, list, &error)) << error;
  EXPECT_EQ(ReadFile(path), VestText);
  EXPECT_EQ(Resaved(path, folder.Path() / "again.mif"), VestText);
  // An empty project: the seven settings and nothing else.
  MacroResizeDataList none;
  ASSERT_TRUE(SaveMacroProject(AnsiString(path.string()), settings, none, &error));
  // Cutting the text before its first <Item> leaves the seven settings lines, the last line end
  // included.
  EXPECT_EQ(Resaved(path, folder.Path() / "again.mif"),
            std::string(VestText).substr(0, std::string(VestText).find("<Item>")));
}

// Each input differs in form but must save as VestText, so the output order can't depend on the
// input order. The nested Flap item has no OptionPict, which has to read as empty.
TEST(MacroProjectFile, ForeignRootReorderedElementsAndCrlfLoadTheSameProject) {
  TempFolder folder;
  const std::string variants[] = {
      // nested in a foreign root, settings after the items, elements of an item reordered
      "<Project>\r\n  <Item><ObjectName></ObjectName><Layer>4</Layer><Title>Body</Title>"
      "<OptionPict>pics/body.jpg</OptionPict></Item>\r\n"
      "  <Group><Item><Title>Flap</Title><ObjectName>Flp</ObjectName><Layer>4</Layer></Item></Group>\r\n"
      "  <VertCaption>Length</VertCaption><Unknown>x</Unknown><HorzPict>pics/chest</HorzPict>\r\n"
      "  <ResizeType>5</ResizeType><Align>0</Align><HorzCaption>Chest</HorzCaption><Header>Vest</Header>\r\n"
      "  <VertPict></VertPict>\r\n</Project>\r\n",
      // the written text with CRLF line ends; a Title outside an Item is passed over
      [] {
        std::string t = "<Title>Stray</Title>\n" + std::string(VestText);
        std::string out;
        // Puts a carriage return before each line feed and copies other characters unchanged.
        for (char c : t) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
      }(),
  };
  for (const std::string& text : variants) {
    WriteFile(folder.Path() / "in.mif", text);
    EXPECT_EQ(Resaved(folder.Path() / "in.mif", folder.Path() / "out.mif"), VestText) << text;
  }
}

// The object name "</Title>" would look like a closing tag if written raw, so it tests the
// escaping hardest.
TEST(MacroProjectFile, MarkupInValuesIsEscapedAndReadsBack) {
  TempFolder folder;
  MacroResizeDataList list;
  MacroProjectSettings settings;
  settings.Header = "A<B";
  list.Append(Option("x > y & z", 0, "C:\\Pics\\a<b>.jpg", "</Title>"));
  const auto path = folder.Path() / "esc.mif";
  ASSERT_TRUE(SaveMacroProject(AnsiString(path.string()), settings, list));
  // Looks at the raw file because a round trip alone would also pass if writer and reader shared a
  // wrong escaping.
  EXPECT_NE(ReadFile(path).find("<Header>A&lt;B</Header>\n"), std::string::npos);
  MacroProjectLoad reader(AnsiString(path.string()));
  std::string error;
  ASSERT_TRUE(reader.Read(error)) << error;
  EXPECT_EQ(reader.Settings.Header, "A<B");
  // Fatal, because the lines below dereference the first option.
  ASSERT_NE(reader.List.First(), nullptr);
  EXPECT_EQ(reader.List.First()->Title, "x > y & z");
  EXPECT_EQ(reader.List.First()->OptionPict, "C:\\Pics\\a<b>.jpg");
  EXPECT_EQ(reader.List.First()->ObjectName, "</Title>");
}

TEST(MacroProjectFile, BadNumbersAndItemsWithoutLayerAreRefusedNamingFileAndElement) {
  TempFolder folder;
  struct Case {
    const char* text;
    const char* element;
  };
  // The values sit at the edges: 6 is refused while Vest's 5 loads, and 4.5 must not be cut to 4.
  // An empty Layer is reported as a bad "Layer", a missing one as an "Item" without it.
  const Case cases[] = {
      {"<Align>yes</Align>", "\"Align\""},
      {"<ResizeType>6</ResizeType>", "\"ResizeType\""},
      {"<ResizeType>-1</ResizeType>", "\"ResizeType\""},
      {"<Item><Title>a</Title><Layer>24</Layer></Item>", "\"Layer\""},
      {"<Item><Layer>4.5</Layer></Item>", "\"Layer\""},
      {"<Item><Layer></Layer></Item>", "\"Layer\""},
      {"<Item><Title>a</Title></Item>", "\"Item\" without \"Layer\""},
  };
  for (const Case& c : cases) {
    // A good item before the bad value: the project still ends up empty.
    WriteFile(folder.Path() / "bad.mif", "<Item><Title>ok</Title><Layer>1</Layer></Item>\n" + std::string(c.text));
    // A new reader for each case, so the empty list checked below is the result of this read
    // alone.
    MacroProjectLoad reader(AnsiString((folder.Path() / "bad.mif").string()));
    std::string error;
    EXPECT_FALSE(reader.Read(error)) << c.text;
    EXPECT_TRUE(reader.List.IsEmpty()) << c.text;
    EXPECT_NE(error.find("bad.mif"), std::string::npos) << error;
    EXPECT_NE(error.find(c.element), std::string::npos) << error;
  }
}

// The target path uses the regular file "blocker" as a folder, so opening it fails whatever the
// user's permissions are.
TEST(MacroProjectFile, ProjectThatCannotBeWrittenIsReportedAndTheOldFileKept) {
  TempFolder folder;
  MacroResizeDataList list;
  const MacroProjectSettings settings = Vest(list);
  WriteFile(folder.Path() / "blocker", "old");
  std::string error;
  EXPECT_FALSE(SaveMacroProject(AnsiString((folder.Path() / "blocker" / "p.mif").string()), settings, list, &error));
  // rfind with position 0 matches only at the start, so this tests the message's prefix and leaves
  // the rest open.
  EXPECT_EQ(error.rfind("Can not write to file", 0), 0u) << error;
  EXPECT_EQ(ReadFile(folder.Path() / "blocker"), "old");
}

}  // namespace
