// The resize-macro writer's text of small drawings and projects against golden files
// (tests/files/golden/macro/NAME.mac, @VERSION@ standing for the program's version). A mismatch
// leaves the text beside the build as NAME.mac.actual. Every golden macro must also parse.
#include <functional>

#include "files/macrosavefile.h"
#include "files_util.h"
#include "model/object.h"
#include "model/point.h"

namespace {

using ft::PatternFileTest;

ObjectClass* Rect(DrawingData& d, int layer, double x0, double y0, double x1, double y1, const char* name = "") {
  ObjectClass* o = d.NewObject(ObjectPoly);
  o->layer = layer;
  o->AddPoint(x0, y0, PointLine);
  o->AddPoint(x1, y0, PointLine);
  o->AddPoint(x1, y1, PointLine);
  o->AddPoint(x0, y1, PointLine);
  if (*name) o->SetName(name);
  return o;
}

void Option(MacroResizeInfoType& info, const char* title, int layer, const char* picture = "", const char* object = "") {
  auto o = std::make_unique<MacroResizeDataType>();
  o->Title = title;
  o->Layer = layer;
  o->OptionPict = picture;
  o->ObjectName = object;
  info.list.Append(std::move(o));
}

// Two layers: an unnamed rectangle on layer 4 and a named one on layer 5.
void TwoLayers(DrawingData& d, MacroResizeInfoType& info) {
  Rect(d, 4, 0, 0, 4, 2);
  Rect(d, 5, 1, 1, 3, 5, "Cuff");
  info.Header = "Shirt";
  info.HorzCaption = "Chest";
  info.VertCaption = "Length";
  info.HorzPict = "C:\\Pictures\\chest";
  info.VertPict = "pics/length.old";
  Option(info, "Body", 4, "C:\\Pictures\\body.jpg");
  Option(info, "Sleeve", 5, "pics/sleeve.jpg");
}

std::function<void(DrawingData&, MacroResizeInfoType&)> Typed(int type, bool align) {
  return [type, align](DrawingData& d, MacroResizeInfoType& info) {
    TwoLayers(d, info);
    info.ResizeType = type;
    info.Align = align;
  };
}

// One layer option: no first-level choice.
void OneLayer(DrawingData& d, MacroResizeInfoType& info) {
  Rect(d, 4, 0, 0, 4, 2);
  Rect(d, 7, 0, 0, 1, 1);  // matches no option: not loaded
  info.Header = "Vest";
  info.ResizeType = 3;
  info.HorzCaption = "Chest";
  Option(info, "Body", 4);
}

// A layer with one named option: the block is the named object's, titled with its title.
void OneNamed(DrawingData& d, MacroResizeInfoType& info) {
  Rect(d, 4, 0, 0, 4, 2);
  Rect(d, 4, 1, 1, 2, 1.5, "Flp");
  Rect(d, 6, 0, 0, 2, 2);
  info.Header = "Vest";
  info.ResizeType = 1;
  info.HorzCaption = "Scale";
  Option(info, "Body", 4);
  Option(info, "Back", 6);
  Option(info, "Flap", 4, "", "Flp");
}

// A layer with two named options under a first-level choice: the second choice can go back.
void TwoNamed(DrawingData& d, MacroResizeInfoType& info) {
  Rect(d, 4, 0, 0, 4, 2);
  Rect(d, 4, 1, 1, 2, 1.5, "Flp");
  Rect(d, 4, 2, 0.5, 3, 1, "Pkt");
  Rect(d, 6, 0, 0, 2, 2);
  info.Header = "Vest \"V\"";
  info.ResizeType = 2;
  info.HorzCaption = "Width";
  info.VertCaption = "Height";
  Option(info, "Body", 4);
  Option(info, "Back", 6, "pics/back.jpg");
  Option(info, "Flap", 4, "pics/flap.jpg", "Flp");
  Option(info, "Pocket \\ \"P\"", 4, "C:\\Pics\\pocket.jpg", "Pkt");
}

// A group with a member on the option's layer comes in whole; a named ungrouped object loads
// through its loader; line style and fill names are escaped.
void GroupAndNamed(DrawingData& d, MacroResizeInfoType& info) {
  ObjectClass* a = Rect(d, 4, 0, 0, 1, 1);
  ObjectClass* loose = Rect(d, 2, 5, 5, 6, 6);
  ObjectClass* b = Rect(d, 6, 2, 0, 3, 1);
  Rect(d, 4, 0, 3, 2, 4, "Collar");
  Rect(d, 2, 0, 8, 1, 9);
  const int id = d.NewGroupId();
  a->SetGroup(id);
  b->SetGroup(id);
  d.SetGroupName(id, "pair");
  loose->SetPattern(PatternType("my \"fill\""));
  info.Header = "Coat";
  info.ResizeType = 4;
  info.Align = true;
  info.VertCaption = "Length";
  Option(info, "Front", 4);
  Option(info, "Loose", 2);
}

// Align moves an unnamed object by minus its corner: -1.5 for a corner x of 1.5, 1.5 for -1.5.
void MoveLines(DrawingData& d, MacroResizeInfoType& info) {
  Rect(d, 1, 1.5, 2, 3, 4);
  Rect(d, 3, -1.5, -2.25, 0, 1);
  info.Header = "Moves";
  info.ResizeType = 0;
  info.Align = true;
  Option(info, "Right", 1);
  Option(info, "Left", 3);
}

// A zero-width option and an option that matches nothing: factors 1, never a division by 0.
void ZeroWidth(DrawingData& d, MacroResizeInfoType& info) {
  ObjectClass* o = d.NewObject(ObjectPoly);
  o->layer = 1;
  o->AddPoint(2, 0, PointLine);
  o->AddPoint(2, 3, PointOpen);
  info.Header = "Zero";
  info.ResizeType = 5;
  Option(info, "Line", 1);
  Option(info, "Nothing", 9);
}

struct MacroCase {
  const char* name;
  std::function<void(DrawingData&, MacroResizeInfoType&)> build;
  friend void PrintTo(const MacroCase& c, std::ostream* os) { *os << c.name; }
};

class MacroGolden : public PatternFileTest, public ::testing::WithParamInterface<MacroCase> {};

TEST_P(MacroGolden, WriterGivesTheGoldenTextThatParses) {
  MacroResizeInfoType info;
  GetParam().build(D(), info);
  const std::filesystem::path file = folder_.Path() / "out.mac";
  MacroSaveFile writer(AnsiString(file.string()), info);
  ASSERT_TRUE(writer.Write(0, 0, 1)) << writer.Error();
  const std::string actual = ft::ReadFile(file);
  const std::string name = GetParam().name;
  std::string expected = ft::ReadFile(std::filesystem::path(SART_SOURCE_DIR) / "tests/files/golden/macro" / (name + ".mac"));
  const std::string marker = "@VERSION@";
  if (expected.find(marker) != std::string::npos)
    expected.replace(expected.find(marker), marker.size(), SaveFile::ProgramVersion().str());
  if (actual != expected)
    std::ofstream(std::filesystem::path(SART_BINARY_DIR) / (name + ".mac.actual"), std::ios::binary) << actual;
  EXPECT_EQ(actual, expected);
  ParseMacro program(3, AnsiString(actual), nullptr, nullptr, nullptr);
  EXPECT_FALSE(ParseErrorFlag());
}

INSTANTIATE_TEST_SUITE_P(
    Projects, MacroGolden,
    ::testing::Values(MacroCase{"type0", Typed(0, false)}, MacroCase{"type0_align", Typed(0, true)},
                      MacroCase{"type1", Typed(1, false)}, MacroCase{"type1_align", Typed(1, true)},
                      MacroCase{"type2", Typed(2, false)}, MacroCase{"type2_align", Typed(2, true)},
                      MacroCase{"type3", Typed(3, false)}, MacroCase{"type3_align", Typed(3, true)},
                      MacroCase{"type4", Typed(4, false)}, MacroCase{"type4_align", Typed(4, true)},
                      MacroCase{"type5", Typed(5, false)}, MacroCase{"type5_align", Typed(5, true)},
                      MacroCase{"one_layer", OneLayer}, MacroCase{"one_named", OneNamed},
                      MacroCase{"two_named", TwoNamed}, MacroCase{"group_and_named", GroupAndNamed},
                      MacroCase{"move_lines", MoveLines}, MacroCase{"zero_width", ZeroWidth}),
    [](const auto& info) { return std::string(info.param.name); });

// The group test of OptionMatches: a member matches through its group, never through a
// named option with the named flag off.
TEST_F(PatternFileTest, OptionMatchesTakesGroupsWhole) {
  DrawingData& d = D();
  ObjectClass* a = Rect(d, 4, 0, 0, 1, 1, "Flp");
  ObjectClass* b = Rect(d, 6, 0, 0, 1, 1);
  ObjectClass* c = Rect(d, 6, 0, 0, 1, 1);
  const int id = d.NewGroupId();
  a->SetGroup(id);
  b->SetGroup(id);
  MacroResizeDataType layer6, layer4, named;
  layer6.Layer = 6;
  layer4.Layer = 4;
  named.Layer = 4;
  named.ObjectName = "Flp";
  struct Row {
    const ObjectClass* object;
    const MacroResizeDataType* option;
    bool named, nested, expected;
  };
  const Row rows[] = {
      {a, &layer6, false, false, true},   // through b
      {a, &layer6, false, true, false},   // nested: direct only
      {c, &layer4, false, false, false},  // ungrouped, other layer
      {b, &named, true, false, true},     // through a's name
      {b, &named, false, false, false},   // named option, flag off: nothing
      {a, &named, false, false, false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(MacroSaveFile::OptionMatches(*r.object, *r.option, r.named, r.nested), r.expected)
        << (r.object == a ? "a" : r.object == b ? "b" : "c") << " layer " << r.option->Layer << " named " << r.named;
}

// A macro that cannot be written leaves the old file as it was and says so.
TEST_F(PatternFileTest, MacroThatCannotBeWrittenKeepsTheOldFile) {
  MacroResizeInfoType info;
  Rect(D(), 4, 0, 0, 1, 1);
  Option(info, "Body", 4);
  const std::filesystem::path blocker = folder_.Path() / "blocker";
  std::ofstream(blocker) << "old";
  MacroSaveFile writer(AnsiString((blocker / "x.mac").string()), info);
  EXPECT_FALSE(writer.Write(0, 0, 1));
  EXPECT_EQ(ft::ReadFile(blocker), "old");
}

}  // namespace
