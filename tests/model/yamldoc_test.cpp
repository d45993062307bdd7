// The YAML drawing document: exact lines of small drawings, and values read back through the
// foundation's reader.
#include "model/yamldoc.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "currentdrawing.h"
#include "model/graphics.h"
#include "model/symbol.h"

namespace {

// Joins the lines into one string, line ends included, so a whole record can be compared with a
// literal, trailing spaces and all.
std::string Text(const pYamlStringList& lines) { return lines->ToText().str(); }

// The document's text up to (not including) the line "Layers: ".
std::string BeforeLayers(const std::string& doc) { return doc.substr(0, doc.find("Layers: \n")); }

using DrawingDocument = CurrentDrawingTest;

// Fixes the exact text of a one-object document. Type and Layer are expected twice because the
// object's header lines come first and its own record repeats them before the points. Point kind
// 'L' is written as Closed and 'O' as Open; with green and blue at 0, the color number is just the
// red value, 192.
TEST_F(DrawingDocument, WorkedExample) {
  ObjectClass* a = Add({{0, 0, 'L'}, {1.5, 0, 'O'}});
  a->SetName("A");
  a->color = ColorType(192, 0, 0);
  const std::string doc = Text(DrawingToYaml(drawing, false));
  EXPECT_EQ(BeforeLayers(doc),
            "Symbols: \n"
            "Objects: \n"
            "- Name: A\n"
            "  Layer: 0\n"
            "  Color: 192\n"
            "  Type: Poly\n"
            "  Pattern: NONE\n"
            "  LineWidth: 1\n"
            "  LineStyle: SOLID_LINE\n"
            "  StartPos: -1\n"
            "  EndPos: -1\n"
            "  Type: Poly\n"
            "  Layer: 0\n"
            "  Points: \n"
            "  - Name: \"\"\n"
            "    X: 0\n"
            "    Y: 0\n"
            "    NotchDir: 0\n"
            "    Notch: 0\n"
            "    PointType: Closed\n"
            "  - Name: \"\"\n"
            "    X: 1.5\n"
            "    Y: 0\n"
            "    NotchDir: 0\n"
            "    Notch: 0\n"
            "    PointType: Open\n");
  const std::string layers = doc.substr(doc.find("Layers: \n"));
  // The literal is exactly 120 characters long, so this compares the start of the section through
  // the line "  layer: 0". If the literal changes length, both 120s must change with it, or part
  // of it goes unchecked.
  EXPECT_EQ(layers.substr(0, 120),
            std::string("Layers: \n- color: \n    red: 0\n    blue: 0\n    green: 0\n"
                        "    name: USELAYERCOLOR\n    useLayer: 1\n  cutratio: 1\n  layer: 0\n")
                .substr(0, 120));
  // Counts layer records by their opening line. Each search starts one character past the last
  // match, or it would find the same one forever; the loop ends at npos. An unused layer is
  // written too, so the count is 24, numbered 0 to 23.
  std::size_t count = 0;
  for (std::size_t at = layers.find("- color: "); at != std::string::npos;
       at = layers.find("- color: ", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 24u);
  EXPECT_NE(layers.find("  name: Layer23\n  layerOn: 1\n"), std::string::npos);
}

// Ties the tool's doc-sample command to WorkedExample: the drawing built here has to stay the same
// as the one in that test and the one the tool prints. Without the built tool the test is skipped,
// not failed.
TEST_F(DrawingDocument, SartcheckDocSamplePrintsTheWorkedExample) {
  const std::string exe = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "build the sartcheck target";
  ObjectClass* a = Add({{0, 0, 'L'}, {1.5, 0, 'O'}});
  a->SetName("A");
  a->color = ColorType(192, 0, 0);
  const std::string expected = Text(DrawingToYaml(drawing, false));

  // The process id in the name keeps test processes running at the same time from writing to each
  // other's file.
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("doc_sample_" + std::to_string(::getpid()) + ".yaml");
  ASSERT_EQ(std::system((exe + " doc-sample >" + out.string()).c_str()), 0);
  std::ifstream in(out, std::ios::binary);
  // Stream buffer iterators copy every byte, where formatted reading would drop white space. The
  // extra parentheses around the first argument keep the line from being parsed as a function
  // declaration.
  const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(out);
  EXPECT_EQ(printed, expected);
}

// With no objects and no symbols the section keys are still written, and the layers are complete.
// The 39 characters are the first four lines: 10 + 10 + 9 + 10.
TEST_F(DrawingDocument, EmptyDrawing) {
  const std::string doc = Text(DrawingToYaml(drawing, true));
  EXPECT_EQ(doc.substr(0, 39), "Symbols: \nObjects: \nLayers: \n- color: \n");
  // Braces are needed: with parentheses this would declare a function taking an AnsiString named
  // doc.
  Yaml back{AnsiString(doc)};
  EXPECT_EQ(back.Child("Layers")->ItemCount(), 24);
  EXPECT_EQ(back.Child("Layers")->Item(23)->Child("layer")->Text(), "23");
}

// A text object writes Type, Size, Layer and Angle twice, and a lookup by key must still give a
// single value. The angle shows the rounding: pi/2 to 15 significant digits is 1.57079632679490,
// written without its last zero.
TEST_F(DrawingDocument, TextRecordRepeatsKeysAndReadsBackTheFirst) {
  ObjectClass* t = Add({{1, 2, 'L'}}, ObjectText);
  t->SetName("label");
  t->SetText("Front: cut 2\non fold");
  t->size = 0.5;
  t->SetAngle(M_PI / 2);
  t->layer = 4;
  t->font = FontTypeClass();
  const std::string record = Text(t->ToYaml());
  // The text holds a line break, so it is written as a block. The form "|-" means no line end
  // after the last line, which is why it reads back without an added one. Cutting at StartPos
  // limits the check to the header lines.
  EXPECT_NE(record.substr(0, record.find("StartPos")).find("Text: |-\n"), std::string::npos);
  EXPECT_LT(record.find("Font: Sartova\n"), record.find("StartPos"));
  for (const char* key : {"Type: Text\n", "Size: 0.5\n", "Layer: 4\n", "Angle: 1.5707963267949\n"}) {
    const std::size_t first = record.find(key);
    ASSERT_NE(first, std::string::npos) << key;
    EXPECT_NE(record.find(key, first + 1), std::string::npos) << key;
  }
  Yaml back(t->ToYaml());
  EXPECT_EQ(back.Child("Text")->Text(), "Front: cut 2\non fold");
  EXPECT_EQ(back.Child("Type")->Text(), "Text");
  EXPECT_EQ(back.Child("Layer")->Text(), "4");
  EXPECT_EQ(back.Child("Points")->Item(0)->Child("Y")->Text(), "2");
}

// Each text would be misread or changed if written bare: outer spaces, quotes, block, list and
// comment signs, key-like endings, blank first or last lines, or nothing at all. Each is used as
// object name, text and point name, since the three stand at different places and depths.
TEST_F(DrawingDocument, TextsReadBackUnchangedInsideTheDocument) {
  const char* texts[] = {"a\nb",   "Front: cut 2", " lead", "trail ", "\"quoted\"", "|",
                         "- item", "line\n",       "",      "a\n\nb", "\nfirst",     "key:",
                         "#hash",  "a: b\nc: d"};
  for (const char* t : texts) {
    ObjectClass* o = Add({{0, 0, 'L'}}, ObjectText);
    o->SetName(t);
    o->SetText(t);
    o->firstPoint->SetName(t);
  }
  // Also inside a symbol block, one level deeper.
  auto block = std::make_unique<SymbolClass>("B");
  ObjectClass* inBlock = block->NewObject(ObjectText);
  inBlock->SetText("x: 1\ny: 2");
  drawing.symbols.Append(std::move(block));

  Yaml back{DrawingToYaml(drawing, false)->ToText()};
  // Every line in the writer's forms (an object's repeated keys too).
  EXPECT_EQ(back.ReadAs(), YamlReading::WriterForms);
  pYamlNode objects = back.Child("Objects");
  // A text that leaked into the structure, such as "- item" taken for a list entry, would change
  // the number of records. Stopping here also keeps the loop's index within texts.
  ASSERT_EQ(objects->ItemCount(), static_cast<int>(std::size(texts)));
  for (int i = 0; i < objects->ItemCount(); ++i) {
    SCOPED_TRACE(texts[i]);
    pYamlNode record = objects->Item(i);
    EXPECT_EQ(record->Child("Name")->Text(), texts[i]);
    EXPECT_EQ(record->Child("Text")->Text(), texts[i]);
    EXPECT_EQ(record->Child("Points")->Item(0)->Child("Name")->Text(), texts[i]);
    EXPECT_EQ(record->Child("Points")->Item(0)->Child("PointType")->Text(), "Closed");
  }
  // Symbols holds a map, not a list, so the block's Objects key is reached without an Item call.
  EXPECT_EQ(back.Child("Symbols")->Child("Objects")->Item(0)->Child("Text")->Text(), "x: 1\ny: 2");
  EXPECT_EQ(back.Child("Layers")->ItemCount(), 24);
}

// Shows which lines each kind of object adds to the common Name, Layer and Color.
TEST_F(DrawingDocument, KindsOfObjects) {
  ObjectClass* dim = Add({{0, 0, 'L'}, {10, 0, 'L'}, {5, 2, 'L'}}, ObjectDimension);
  EXPECT_EQ(Text(dim->HeaderToYaml()),
            "Name: \"\"\nLayer: 0\nColor: 16777216\nType: Dim\nDimType: 65\n");
  EXPECT_NE(Text(dim->ToYaml()).find("EndPos: -1\nType: Dim\nLayer: 0\nPoints: \n- Name: \"\"\n"),
            std::string::npos);

  ObjectClass* ins = Add({{3, 4, 0}}, ObjectInsertion);
  ins->SetSymbolName("Button");
  ins->width = -2;  // mirrored
  ins->size = 1.25;
  ins->startPos = 3;
  ins->endPos = 5;
  // An insertion writes size as Height and keeps the minus sign of a mirrored width. Its point has
  // kind 0, so the point record ends without a PointType line.
  EXPECT_EQ(Text(ins->ToYaml()),
            "Name: \"\"\nLayer: 0\nColor: 16777216\nType: Symbol\nStartPos: 3\nEndPos: 5\nType: Symbol\n"
            "Height: 1.25\nWidth: -2\nAngle: 0\nSymbolName: Button\nLayer: 0\nPoints: \n"
            "- Name: \"\"\n  X: 3\n  Y: 4\n  NotchDir: 0\n  Notch: 0\n");

  ObjectClass* marker = Add({}, ObjectMarker);
  marker->SetPattern(PatternType("HATCH"));
  marker->SetLineStyle(LineType(3));
  marker->SetLineWidth(2);
  marker->color = ColorType("USELAYERCOLOR");
  // A marker is written as a Poly, and without points its Points key stays, with nothing below it.
  // USELAYERCOLOR becomes 16777216, which is 2 to the 24th, one more than the largest 24-bit
  // color; the untouched objects above carry the same number.
  EXPECT_EQ(Text(marker->ToYaml()),
            "Name: \"\"\nLayer: 0\nColor: 16777216\nType: Poly\nPattern: HATCH\nLineWidth: 2\n"
            "LineStyle: DASHED_LINE\nStartPos: -1\nEndPos: -1\nType: Poly\nLayer: 0\nPoints: \n");

  // A kind the writer has no name for gets only the three common lines, with no Type.
  ObjectClass* other = Add({{1, 1, 'L'}}, 'Q');
  EXPECT_EQ(Text(other->HeaderToYaml()), "Name: \"\"\nLayer: 0\nColor: 16777216\n");
}

// Both objects are in a group, so the Group line must depend on the group's name and not on
// membership alone.
TEST_F(DrawingDocument, GroupNameOnlyWhenNotEmpty) {
  ObjectClass* named = Add({{0, 0, 'L'}});
  ObjectClass* unnamed = Add({{0, 0, 'L'}});
  named->SetGroup(drawing.NewGroupId());
  drawing.SetGroupName(named->groupId, "Sleeve");
  unnamed->SetGroup(drawing.NewGroupId());
  EXPECT_NE(Text(named->HeaderToYaml()).find("Color: 16777216\nGroup: Sleeve\nType: Poly\n"),
            std::string::npos);
  EXPECT_EQ(Text(unnamed->HeaderToYaml()).find("Group"), std::string::npos);
}

TEST_F(DrawingDocument, PointRecords) {
  PointClass p(0.1, 2.0, PointXarc);
  p.SetName("P: 1");
  p.SetNotchType(NotchDouble);
  p.notchDir = 1;
  p.NewArrow("a", 0.5, -0.25);
  p.Arrow()->SetBreak(5, 1E-7, 3);
  // The arrow and its break share one list: the first item is the arrow's offset on layer 0, the
  // second the break with its own layer, 5. The name is quoted because ": " inside it would read
  // as a key.
  EXPECT_EQ(Text(p.ToYaml()),
            "Name: \"P: 1\"\nX: 0.1\nY: 2\nNotchDir: 1\nNotch: 2\nArrow: \n"
            "- Layer: 0\n  X: 0.5\n  Y: -0.25\n- Layer: 5\n  X: 1.0E-7\n  Y: 3\n"
            "PointType: Xarc\n");
  Yaml back(p.ToYaml());
  EXPECT_EQ(back.Child("Name")->Text(), "P: 1");
  EXPECT_EQ(back.Child("Arrow")->ItemCount(), 2);
  EXPECT_EQ(back.Child("Arrow")->Item(1)->Child("X")->Text(), "1.0E-7");

  PointClass plain(-3, 1e20, PointNone);
  // PointNone leaves out the PointType line, and a very large number gets an exponent with a sign.
  EXPECT_EQ(Text(plain.ToYaml()), "Name: \"\"\nX: -3\nY: 1.0E+20\nNotchDir: 0\nNotch: 0\n");
  PointClass corner(1, 1, PointCorner);
  corner.SetNotchType(NotchSingle);  // a corner has no notch
  EXPECT_NE(Text(corner.ToYaml()).find("Notch: 0\nPointType: Corner\n"), std::string::npos);

  // With an object the positions follow; without, the plain record.
  ObjectClass* o = Add({{0, 0, 'L'}});
  // The five numbers all differ, so a swap between the point's positions, the object's positions
  // and the layer would show.
  o->layer = 7;
  o->startPos = 2;
  o->endPos = 4;
  plain.startPos = 0;
  plain.endPos = 1;
  EXPECT_EQ(Text(plain.ToYamlRef(o)),
            "Name: \"\"\nX: -3\nY: 1.0E+20\nNotchDir: 0\nNotch: 0\n"
            "StartPos: 0\nEndPos: 1\nStartObjPos: 2\nEndObjPos: 4\nLayer: 7\n");
  EXPECT_EQ(Text(plain.ToYamlRef(nullptr)), Text(plain.ToYaml()));
  // Points inside an object record carry no references.
  EXPECT_EQ(Text(o->ToYaml()).find("StartObjPos"), std::string::npos);
}

// German writes 0.1 with a comma, which would spoil the document. Where that locale is not
// installed, setlocale returns null and the same checks run in the current one. The values also
// show the switch of form: 0.00001 stays plain, 1e-7 gets an exponent.
TEST_F(DrawingDocument, NumbersUseADotWhateverTheLocale) {
  const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
  ObjectClass* o = Add({{0.1, 2, 'L'}, {1e-7, -2.25, 'L'}, {123456.75, 0.00001, 'O'}});
  const std::string record = Text(o->ToYaml());
  // The locale belongs to the whole process, so it is put back as soon as the record is made,
  // before any check or later test.
  std::setlocale(LC_ALL, "C");
  for (const char* value : {"X: 0.1\n", "Y: 2\n", "X: 1.0E-7\n", "Y: -2.25\n", "X: 123456.75\n",
                            "Y: 0.00001\n"}) {
    EXPECT_NE(record.find(value), std::string::npos) << value << (german ? " (de_DE)" : "");
  }
}

// Blocks do not form a list: their Name and Objects keys repeat in one map, so a lookup by key
// reaches only the first block. The empty block B2 still writes its Objects key.
TEST_F(DrawingDocument, SymbolBlocksShareOneMap) {
  auto first = std::make_unique<SymbolClass>("B1");
  first->NewObject(ObjectPoly)->AddPoint(1, 1, 'L');
  auto second = std::make_unique<SymbolClass>("B2");
  drawing.symbols.Append(std::move(first));
  drawing.symbols.Append(std::move(second));
  const std::string doc = Text(DrawingToYaml(drawing, false));
  // The cut is at the drawing's own Objects line, known by Layers following at once; searching for
  // "Objects: " alone would stop inside B1.
  EXPECT_EQ(doc.substr(0, doc.find("Objects: \nLayers")),
            "Symbols: \n"
            "  Name: B1\n"
            "  Objects: \n"
            "  - Name: \"\"\n"
            "    Layer: 0\n"
            "    Color: 16777216\n"
            "    Type: Poly\n"
            "    Pattern: NONE\n"
            "    LineWidth: 1\n"
            "    LineStyle: SOLID_LINE\n"
            "    StartPos: -1\n"
            "    EndPos: -1\n"
            "    Type: Poly\n"
            "    Layer: 0\n"
            "    Points: \n"
            "    - Name: \"\"\n"
            "      X: 1\n"
            "      Y: 1\n"
            "      NotchDir: 0\n"
            "      Notch: 0\n"
            "      PointType: Closed\n"
            "  Name: B2\n"
            "  Objects: \n");
  Yaml back{AnsiString(doc)};
  EXPECT_EQ(back.Child("Symbols")->Child("Name")->Text(), "B1");  // the first of the repeats
}

// Draws an object as its outline: a polygon when closed, a dot for one point, else lines.
class RecordingGraphics : public YamlGraphics {
 public:
  using YamlGraphics::YamlGraphics;
  // Picks the shape from the point count and the last point's kind: n points of an open outline
  // give n - 1 lines. The object must have at least one point, as lastPoint is read without a
  // check.
  void DrawObject(ObjectClass& object) override {
    ++drawn;
    std::vector<PointXY> points;
    for (const PointClass* p = object.firstPoint; p; p = p->next) points.push_back({p->x, p->y});
    if (points.size() == 1) {
      Dot(object.firstPoint);
    } else if (object.lastPoint->kind == PointOpen) {
      for (std::size_t i = 0; i + 1 < points.size(); ++i)
        Line(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    } else {
      Polygon(static_cast<int>(points.size()), points.data());
    }
  }
  // Static because the writer makes the back ends itself, through the maker, and the test has no
  // instance to ask.
  static int drawn;
};
int RecordingGraphics::drawn = 0;

// One object for each shape: a closed triangle, an open line and a single point. The document must
// come out the same with the default back end and with the one set here.
TEST_F(DrawingDocument, DrawingLinesThroughAReplaceableBackEnd) {
  Add({{0, 0, 'L'}, {4, 0, 'L'}, {0, 3, 'L'}});
  Add({{1, 1, 'L'}, {2, 2, 'O'}});
  Add({{5, 5, 'L'}});

  // The default back end draws through the object drawing: for these outlines the same
  // records as the simple back end below.
  const std::string byDefault = Text(DrawingToYaml(drawing, true));
  std::string doc;

  RecordingGraphics::drawn = 0;
  // The maker hands the back end the list its records are to be added to.
  SetDrawnLinesGraphicsMaker([](const pYamlStringList& records) {
    return std::make_unique<RecordingGraphics>(records);
  });
  doc = Text(DrawingToYaml(drawing, true));
  // The maker is set for the program, not for this drawing; nullptr brings back the default so
  // later documents do not draw through the test class.
  SetDrawnLinesGraphicsMaker(nullptr);
  EXPECT_EQ(RecordingGraphics::drawn, 3);
  EXPECT_EQ(byDefault, doc);
  // The polygon repeats its first point at the end, so a triangle has four points in the record.
  // "Polygone" is the spelling the format uses.
  EXPECT_NE(doc.find("    PointType: Closed\n"
                     "  DrawingLines: \n"
                     "  - Type: Polygone\n"
                     "    Points: \n"
                     "    - X: 0\n      Y: 0\n"
                     "    - X: 4\n      Y: 0\n"
                     "    - X: 0\n      Y: 3\n"
                     "    - X: 0\n      Y: 0\n"
                     "- Name: "),
            std::string::npos);

  Yaml back{AnsiString(doc)};
  pYamlNode objects = back.Child("Objects");
  EXPECT_EQ(objects->Item(0)->Child("DrawingLines")->Item(0)->Child("Points")->ItemCount(), 4);
  pYamlNode line = objects->Item(1)->Child("DrawingLines")->Item(0);
  EXPECT_EQ(line->Child("Type")->Text(), "Line");
  EXPECT_EQ(line->Child("Points")->Item(1)->Child("X")->Text(), "2");
  pYamlNode dot = objects->Item(2)->Child("DrawingLines")->Item(0);
  EXPECT_EQ(dot->Child("Type")->Text(), "Dot");
  EXPECT_EQ(dot->Child("Points")->ItemCount(), 1);
  // Without the option no object draws.
  EXPECT_EQ(Text(DrawingToYaml(drawing, false)).find("DrawingLines"), std::string::npos);
}

}  // namespace
