// The CAD path of sartconv end to end: ezdxf drawings of every version read into the YAML
// document by the shipped reading script, DXF of every version written from a YAML document by
// the shipped writing script and checked by ezdxf, a round trip from the editor's own document,
// and the failures that must leave files alone and end with a non-zero code.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "converter/drawingjson.h"
#include "converter/dumper.h"
#include "kit_test.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/yamldoc.h"

namespace {

using convtest::ReadFile;
using convtest::RunConv;
using convtest::RunResult;
using convtest::TempDir;
using json = nlohmann::json;

// The three strings depend on each other and are set up from top to bottom, so this folder has to
// stay above the script paths that use it.
const std::string kResources = std::string(SART_SOURCE_DIR) + "/resources/converter/";
const std::string kReadScript = kResources + "teigha_read.js";
const std::string kWriteScript = kResources + "teigha_write.js";

// The YAML document the converter wrote, as the JSON the scripts see.
json Document(const std::string& path) { return json::parse(yamlFileToJsonText(path)); }

// Numbers in the document arrive as JSON strings. A field that is missing or is no text makes get
// throw, which fails the test at that field.
double Num(const json& v) { return std::stod(v.get<std::string>()); }

// Coordinates pass through single precision and decimal text, hence the tolerance; the point type
// has to match exactly. The whole point is printed on failure.
void ExpectPoint(const json& p, double x, double y, const char* type) {
  EXPECT_NEAR(Num(p["X"]), x, 1e-5) << p.dump();
  EXPECT_NEAR(Num(p["Y"]), y, 1e-5) << p.dump();
  EXPECT_EQ(p["PointType"], type) << p.dump();
}

// The order of the entities here is the order in which the test expects the objects. R12 has no
// light-weight polylines, MTEXT or splines, so it gets the older polylines and two entities fewer.
// The bulge 1 makes the first segment of the closed outline a half circle. The point is there to
// be left unread. The printed index of layer CUT is how the test learns its place in the layer
// table.
const char* const kFixture = R"PY(import sys
import ezdxf
path, version = sys.argv[1], sys.argv[2]
doc = ezdxf.new(version)
doc.layers.add('CUT', color=1)
msp = doc.modelspace()
msp.add_line((1, 2), (3, 4), dxfattribs={'layer': 'CUT'})
msp.add_arc((1, 1), 2, 0, 90)
msp.add_circle((5, 5), 1)
if version == 'R12':
    msp.add_polyline2d([(0, 0), (2, 0), (2, 1)])
    p = msp.add_polyline2d([(0, 0), (1, 0), (1, 1)], close=True)
    p.vertices[0].dxf.bulge = 1
else:
    msp.add_lwpolyline([(0, 0), (2, 0), (2, 1)])
    msp.add_lwpolyline([(0, 0, 0, 0, 1), (1, 0, 0, 0, 0), (1, 1, 0, 0, 0)], format='xyseb', close=True)
msp.add_text('Hello', dxfattribs={'insert': (1, 1), 'height': 0.5, 'rotation': 30})
if version != 'R12':
    msp.add_mtext('Note', dxfattribs={'insert': (2, 2), 'char_height': 0.25})
    msp.add_open_spline([(0, 0), (1, 2), (3, 2), (4, 0)], degree=3)
msp.add_point((9, 9))
blk = doc.blocks.new('B')
blk.add_line((0, 0), (1, 1))
msp.add_blockref('B', (10, 10))
doc.saveas(path)
print([l.dxf.name for l in doc.layers].index('CUT'))
)PY";

// The name ezdxf is asked for, and the number the converter must report as the file version for
// it.
struct Version {
  const char* ezdxf;
  int number;
};

TEST(KitPathRead, EveryVersionOfAnEzdxfDrawingBecomesObjects) {
  TempDir dir;
  for (Version v : {Version{"R12", 16}, {"R2000", 23}, {"R2004", 25}, {"R2007", 27}, {"R2010", 29}, {"R2013", 31},
                    {"R2018", 33}}) {
    SCOPED_TRACE(v.ezdxf);
    const std::string dxf = std::string("in_") + v.ezdxf + ".dxf";
    ASSERT_TRUE(kittest::RunPython(dir, kFixture, dir / dxf + " " + v.ezdxf)) << ReadFile(dir / "python.log");
    // The log holds nothing but the printed index when the script succeeds. Python's error output
    // goes to the same log, so a warning ahead of the number would break this conversion.
    const int cutPosition = std::stoi(ReadFile(dir / "python.log"));
    const bool r12 = v.number == 16;

    // The type stays ACAD2013 for each drawing, so the reported file version must come from the
    // drawing and not from the option.
    RunResult r = RunConv(dir.path(), {"--type", "ACAD2013", "--read", "true", "-j", kReadScript, "-d", dxf, "-y", "out.yaml"});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("teigha_read.js loaded\n\nFile Version: " + std::to_string(v.number) + "\n"), std::string::npos)
        << r.out;
    // Kinds the script does not read are summed up once per kind; every function exists.
    EXPECT_NE(r.out.find("teigha_read.js: 1 Point not read\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Java library Error"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n\n  <AcDbText>. "), std::string::npos) << r.out;
    if (!r12) {
      EXPECT_NE(r.out.find("  <AcDbSpline>"), std::string::npos);
      EXPECT_NE(r.out.find(listingLine(2, "Number of control points", "4") + "\n"), std::string::npos) << r.out;
    }
    // Fixes the order at the end of a run: the walk finishes, then the dumpers are detached, then
    // the library is shut down, with nothing printed after that.
    const std::string tail = "Dumping finished\nProtocol Extensions uninitialized\nTeigha uninitializing...\n";
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);

    json doc = Document(dir / "out.yaml");
    const json& objects = doc["Objects"];
    // Line, arc, circle, two polylines, text and the line of the block make 7; MTEXT and spline
    // bring it to 9. The point makes no object.
    ASSERT_EQ(objects.size(), r12 ? 7u : 9u) << doc.dump();
    // The document has its full set of 24 layers however few the drawing uses.
    EXPECT_EQ(doc["Layers"].size(), 24u);
    // Moves on by one for each object checked, so the objects after the R12-only gap are found
    // without fixed numbers.
    int i = 0;
    // line on layer CUT, the first DXF layer met: document layer 0, named after it; the arc
    // on "0" opens layer 1
    EXPECT_GT(cutPosition, 0);
    EXPECT_EQ(doc["Layers"][0]["name"], "CUT");
    EXPECT_EQ(doc["Layers"][1]["name"], "0");
    EXPECT_EQ(doc["Layers"][2]["name"], "Layer2");
    const json& line = objects[i++];
    EXPECT_EQ(line["Layer"], "0");
    EXPECT_EQ(objects[i]["Layer"], "1");
    // The point types tell open from closed: an open shape ends with an "Open" point, while its
    // other points and those of a closed shape are "Closed".
    ASSERT_EQ(line["Points"].size(), 2u);
    ExpectPoint(line["Points"][0], 1, 2, "Closed");
    ExpectPoint(line["Points"][1], 3, 4, "Open");
    const json& arc = objects[i++]["Points"];
    // A quarter circle is cut into 8 steps of 11.25 degrees, which gives 9 points, from (1 + 2, 1)
    // to (1, 1 + 2).
    ASSERT_EQ(arc.size(), 9u);
    ExpectPoint(arc[0], 3, 1, "Closed");
    ExpectPoint(arc[8], 1, 3, "Open");
    const json& circle = objects[i++]["Points"];
    // The full circle has the same step, 360 / 32 = 11.25 degrees. The start is not repeated at
    // the end, and point 8 is the one at 90 degrees.
    ASSERT_EQ(circle.size(), 32u);
    ExpectPoint(circle[0], 6, 5, "Closed");
    ExpectPoint(circle[8], 5, 6, "Closed");
    const json& open = objects[i++]["Points"];
    ASSERT_EQ(open.size(), 3u);
    ExpectPoint(open[2], 2, 1, "Open");
    // closed, its first segment a half circle below the chord (0,0)-(1,0)
    const json& bulged = objects[i++]["Points"];
    // The half circle takes 8 steps here: points 0 to 8 run from (0, 0) to (1, 0) with the lowest
    // one at index 4, and (1, 1) is point 9.
    ASSERT_EQ(bulged.size(), 10u);
    ExpectPoint(bulged[4], 0.5, -0.5, "Closed");
    ExpectPoint(bulged[9], 1, 1, "Closed");
    const json& text = objects[i++];
    EXPECT_EQ(text["Type"], "Text");
    EXPECT_EQ(text["Text"], "Hello");
    EXPECT_EQ(text["Size"], "0.5");
    // The fixture turns the text by 30 degrees; the document holds radians, so about 0.5236.
    EXPECT_NEAR(Num(text["Angle"]), M_PI / 6, 1e-5);
    ExpectPoint(text["Points"][0], 1, 1, "Closed");
    if (!r12) {
      const json& mtext = objects[i++];
      EXPECT_EQ(mtext["Text"], "Note");
      EXPECT_EQ(mtext["Size"], "0.25");
      const json& spline = objects[i++]["Points"];
      // 16 steps give 17 points. The curve begins and ends exactly on its first and last control
      // points.
      ASSERT_EQ(spline.size(), 17u);
      ExpectPoint(spline[0], 0, 0, "Closed");
      ExpectPoint(spline[16], 4, 0, "Open");
    }
    // the line of block B where its reference puts it, once, after everything else
    ASSERT_EQ(i + 1, static_cast<int>(objects.size()));
    // The block's line from (0, 0) to (1, 1), moved by the insertion point (10, 10).
    const json& blockLine = objects[i++]["Points"];
    ExpectPoint(blockLine[0], 10, 10, "Closed");
    ExpectPoint(blockLine[1], 11, 11, "Open");
  }
}

// ---------------------------------------------------------------------------- writing

// Prints what ezdxf reads of a written file: version, audit, layers, line types, styles,
// model-space entities, summary comment.
const char* const kCheck = R"PY(import sys
import ezdxf
text = open(sys.argv[1], encoding='utf-8', errors='replace').read().split('\n')
acadver = text[[t.strip() for t in text].index('$ACADVER') + 2].strip()
doc = ezdxf.readfile(sys.argv[1])
a = doc.audit()
print('version', acadver, 'errors', len(a.errors))
for l in doc.layers:
    if l.dxf.name in ('Front', 'Back', 'Markings', 'Notes'):
        print('layer', l.dxf.name, abs(l.dxf.color), tuple(l.rgb) if doc.dxfversion > 'AC1015' and l.rgb else '-',
              'locked' if l.is_locked() else '-', 'off' if l.is_off() else 'on')
if 'SARTDASH' in doc.linetypes:
    lt = doc.linetypes.get('SARTDASH')
    print('linetype', lt.dxf.description, [round(t.value, 6) for t in lt.pattern_tags.tags if t.code in (40, 49)])
if 'SARTOVA' in doc.styles:
    print('style', doc.styles.get('SARTOVA').dxf.font)
for e in doc.modelspace():
    print(e.dxftype(), e.dxf.layer, 'closed' if e.is_closed else 'open',
           ' '.join('%g,%g' % (p[0], p[1]) for p in e.points()), 'thickness %g' % e.dxf.thickness)
print('comment', 'Exported from Sartova software' in '\n'.join(text))
)PY";

TEST(KitPathWrite, EveryVersionFromTheSampleDocumentAuditsClean) {
  TempDir dir;
  struct Case {
    const char* type;
    const char* acadver;
  };
  // The type is the converter's option, the other text the version mark that must then stand in
  // the DXF header.
  for (Case c : {Case{"ACAD12", "AC1009"}, {"ACAD14", "AC1014"}, {"ACAD2000", "AC1015"}, {"ACAD2004", "AC1018"},
                 {"ACAD2007", "AC1021"}, {"ACAD2010", "AC1024"}, {"ACAD2013", "AC1027"}}) {
    SCOPED_TRACE(c.type);
    const std::string dxf = std::string("out_") + c.type + ".dxf";
    RunResult r = RunConv(dir.path(), {"--type", c.type, "--read", "false", "-j", kWriteScript, "-y",
                                       kResources + "sample.yaml", "-d", dxf});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("teigha_write.js: 4 outlines written\n\nDatabase has been saved as " + dxf + "\n"),
              std::string::npos)
        << r.out;
    ASSERT_TRUE(kittest::RunPython(dir, kCheck, dir / dxf)) << ReadFile(dir / "python.log");
    const bool r12 = std::string(c.type) == "ACAD12";
    // Comparing the marks as text works because they have the same length and differ only in their
    // digits, so "AC1018" is greater than "AC1015".
    const bool trueColors = std::string(c.acadver) > "AC1015";
    // The expected text is put together in the order in which the check script prints, and
    // compared whole, so an extra entity or an audit error shows as well.
    std::string expected = std::string("version ") + c.acadver + " errors 0\n";
    // The colour number of each layer's colour by hue (black is 7, not a dark red), and from
    // 2004 on the colour itself beside a number that is not its own.
    if (trueColors)
      expected +=
          "layer Front 12 (192, 0, 0) - on\nlayer Back 172 (0, 0, 160) - on\nlayer Markings 94 (0, 128, 0) locked on\n"
          "layer Notes 7 - - off\n";
    else
      expected += "layer Front 12 - - on\nlayer Back 172 - - on\nlayer Markings 94 - locked on\nlayer Notes 7 - - off\n";
    // The first number of the line type is the pattern length, 0.5 + 0.25 = 0.75, and the four
    // dashes follow. An outline is printed as closed without its first point being repeated.
    expected +=
        "linetype Dashed __ __ __ [0.75, 0.5, -0.25, 0.0, 0.0]\n"
        "style txt\n"
        "POLYLINE Front closed 0,0 8,0 8.5,10 6,14 2,14.5 0,12 thickness 0\n"
        "POLYLINE Back closed 12,0 20,0 20,12.5 17,14.5 12,14 thickness 0\n"
        "POLYLINE Markings open 4,2 4,11 thickness 0\n"
        "POLYLINE Markings open 12.5,1 19.5,1 thickness 0\n";
    // The comment is searched in the whole text of the file; in R12 it must be absent.
    expected += std::string("comment ") + (r12 ? "False" : "True") + "\n";
    EXPECT_EQ(ReadFile(dir / "python.log"), expected);
  }
}

// ---------------------------------------------------------------------------- round trip

TEST(KitPathRoundTrip, TheEditorsDocumentSurvivesDxfAndBack) {
  TempDir dir;
  {
    // The inner block keeps the drawing only as long as it is needed. It is made current while the
    // objects are built and turned into text, and the former one is put back before this one is
    // destroyed.
    DrawingData drawing;
    DrawingData* before = SetCurrentDrawing(&drawing);
    DrawingIfc().InitLayers(drawing);
    ObjectClass* a = drawing.NewObject(ObjectPoly);
    a->SetName("A");
    a->layer = 3;
    a->color = ColorType(192, 0, 0);
    // Four points of kind line make a closed outline. The second object ends with PointOpen
    // instead and stays open, so both forms make the trip.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.25, 0.0}, {10.25, 7.5}, {0.0, 7.5}}) a->AddPoint(x, y, PointLine);
    ObjectClass* b = drawing.NewObject(ObjectPoly);
    b->layer = 5;
    b->AddPoint(1, 1, PointLine);
    b->AddPoint(-2.5, 3.125, PointOpen);
    // Must come before the drawing is given up: the text is a copy and no longer depends on it.
    const AnsiString text = DrawingToYaml(drawing, false)->ToText();
    SetCurrentDrawing(before);
    dir.Write("editor.yaml", text.str());
  }
  RunResult w = RunConv(dir.path(), {"--type", "ACAD2000", "--read", "false", "-j", kWriteScript, "-y", "editor.yaml",
                                     "-d", "trip.dxf"});
  ASSERT_EQ(w.code, 0) << w.out;
  RunResult r = RunConv(dir.path(), {"--read", "true", "-j", kReadScript, "-y", "back.yaml", "-d", "trip.dxf"});
  ASSERT_EQ(r.code, 0) << r.out;

  json original = Document(dir / "editor.yaml");
  json back = Document(dir / "back.yaml");
  // The loop below indexes both documents by the same number, so a missing object has to stop the
  // test here.
  ASSERT_EQ(back["Objects"].size(), original["Objects"].size());
  for (std::size_t i = 0; i < original["Objects"].size(); ++i) {
    const json& o = original["Objects"][i];
    const json& b = back["Objects"][i];
    // The layer numbers themselves are not compared: 3 and 5 come back as 0 and 1.
    EXPECT_EQ(b["Type"], o["Type"]);
    // Layers are numbered in the order the read meets them; each keeps its name.
    EXPECT_EQ(back["Layers"][std::stoi(b["Layer"].get<std::string>())]["name"],
              original["Layers"][std::stoi(o["Layer"].get<std::string>())]["name"]);
    ASSERT_EQ(b["Points"].size(), o["Points"].size());
    for (std::size_t k = 0; k < o["Points"].size(); ++k) {
      // Exact equality holds because values such as 10.25, -2.5 and 3.125 are binary fractions and
      // lose nothing in single precision or as text.
      EXPECT_EQ(Num(b["Points"][k]["X"]), Num(o["Points"][k]["X"]));
      EXPECT_EQ(Num(b["Points"][k]["Y"]), Num(o["Points"][k]["Y"]));
      EXPECT_EQ(b["Points"][k]["PointType"], o["Points"][k]["PointType"]) << i << " " << k;
    }
  }
  ASSERT_EQ(back["Layers"].size(), 24u);
  // The layers after the ones the drawing used are numbered through as well.
  for (std::size_t l = 0; l < 24; ++l) EXPECT_EQ(back["Layers"][l]["layer"], std::to_string(l));
}

// ---------------------------------------------------------------------------- failures

// A drawing on layer "0" (which every new drawing has) and on "Layer5" (which the document
// also gives its default layer 5) goes DXF to document to DXF: each layer is written once, the
// document's layers that share a name share the layer, and ezdxf audits the file clean with
// one POLYLINE per poly object.
TEST(KitPathRoundTrip, LayersTheNewDrawingHasAlreadyAreShared) {
  TempDir dir;
  // The layers are met in the order Layer5, 0, Cut. That puts the name Layer5 on document layer 0,
  // while document layer 5 still has the same name by default, and this is the clash the write has
  // to cope with.
  const char* const kLayers = R"PY(import sys
import ezdxf
doc = ezdxf.new('R2000')
msp = doc.modelspace()
msp.add_line((0, 0), (1, 0), dxfattribs={'layer': 'Layer5'})
msp.add_line((0, 1), (1, 1))
msp.add_lwpolyline([(0, 2), (1, 2), (1, 3)], close=True, dxfattribs={'layer': 'Cut'})
doc.saveas(sys.argv[1])
)PY";
  ASSERT_TRUE(kittest::RunPython(dir, kLayers, dir / "in.dxf")) << ReadFile(dir / "python.log");
  RunResult r = RunConv(dir.path(), {"--read", "true", "-j", kReadScript, "-y", "doc.yaml", "-d", "in.dxf"});
  ASSERT_EQ(r.code, 0) << r.out;
  const json doc = Document(dir / "doc.yaml");
  EXPECT_EQ(doc["Layers"][0]["name"], "Layer5");
  EXPECT_EQ(doc["Layers"][1]["name"], "0");
  // Layers 0 and 5 now share a name. Writing each of them as a record of its own would end in a
  // duplicate name error.
  EXPECT_EQ(doc["Layers"][5]["name"], "Layer5");
  RunResult w = RunConv(dir.path(), {"--type", "ACAD2000", "--read", "false", "-j", kWriteScript, "-y", "doc.yaml",
                                     "-d", "out.dxf"});
  EXPECT_EQ(w.code, 0) << w.out;
  // The exit code alone is not enough: an error that was printed and then passed over must fail
  // the test too.
  EXPECT_EQ(w.out.find("Error"), std::string::npos) << w.out;
  EXPECT_NE(w.out.find("teigha_write.js: 3 outlines written\n"), std::string::npos) << w.out;
  // Hides the check script of the same name above. This one also counts what the audit had to fix
  // and prints the layer names in table order, so a layer written twice would appear twice.
  const char* const kCheck = R"PY(import sys
import ezdxf
doc = ezdxf.readfile(sys.argv[1])
a = doc.audit()
print('errors', len(a.errors), 'fixes', len(a.fixes))
print(' '.join(l.dxf.name for l in doc.layers if l.dxf.name in ('0', 'Layer5', 'Cut')))
for e in doc.modelspace():
    print(e.dxftype(), e.dxf.layer, 'closed' if e.is_closed else 'open')
)PY";
  ASSERT_TRUE(kittest::RunPython(dir, kCheck, dir / "out.dxf")) << ReadFile(dir / "python.log");
  EXPECT_EQ(ReadFile(dir / "python.log"),
            "errors 0 fixes 0\n0 Layer5 Cut\nPOLYLINE Layer5 open\nPOLYLINE 0 open\nPOLYLINE Cut closed\n");
}

TEST(KitPathFailures, ReadingErrorsWriteNoDocumentAndEndNonZero) {
  TempDir dir;
  // Defines only the function for lines, and that one throws, so line.dxf is the drawing that
  // reaches it.
  dir.Write("ok.js", "function teigha_unpackOdDbLine(e) { throw new Error('bad line'); }\n");
  dir.Write("line.dxf", convtest::Dxf({{{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}}}));
  dir.Write("drawing.dwg", "AC1032 binary");
  // Named .dxf but starting like a binary drawing. It gets the same refusal as the .dwg file, so
  // the content is looked at and not just the name.
  dir.Write("fake.dxf", "AC1027\x01\x02 not text");
  struct Case {
    std::vector<std::string> args;
    std::string message;
    bool yaml;  // the document is written
  };
  const Case cases[] = {
      {{"-j", "ok.js", "-d", "drawing.dwg"}, "\nTeigha Error: DWG files are not supported: drawing.dwg\n", false},
      {{"-j", "ok.js", "-d", "fake.dxf"}, "\nTeigha Error: DWG files are not supported: fake.dxf\n", false},
      {{"-j", "ok.js", "-d", "missing.dxf"}, "\nTeigha Error: ", false},
      {{"-j", "none.js", "-d", "line.dxf"}, "Warning:  unable to open the javascript source file none.js for DXF import\n",
       false},
      // a function that fails: reported, the walk goes on, the run fails and writes nothing
      {{"-j", "ok.js", "-d", "line.dxf"}, "Java library Error: Error: bad line\n", false},
  };
  for (const Case& c : cases) {
    // The cases share one output name, so a document left by an earlier case must not count for
    // this one.
    std::remove((dir / "out.yaml").c_str());
    // "1" is accepted for reading just as "true" is in the other tests.
    std::vector<std::string> args{"--read", "1", "-y", "out.yaml"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = RunConv(dir.path(), args);
    EXPECT_EQ(r.code, 1) << c.args[3] << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    // A file that was not written reads as empty text, which is what the cases expect.
    EXPECT_EQ(!ReadFile(dir / "out.yaml").empty(), c.yaml) << c.args[3];
  }
  // A script that does not compile stops the run before the drawing is opened, so no file version
  // may be printed.
  dir.Write("syntax.js", "function (");
  RunResult r = RunConv(dir.path(), {"--read", "1", "-j", "syntax.js", "-d", "line.dxf", "-y", "out.yaml"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("Syntax error: SyntaxError: "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("File Version"), std::string::npos) << r.out;
}

TEST(KitPathFailures, AFailedWriteLeavesTheEarlierFile) {
  TempDir dir;
  const std::string yaml = kResources + "sample.yaml";
  // The content is no DXF at all, so even the smallest write to the file would show in the
  // comparison below.
  dir.Write("good.dxf", "earlier good file");
  struct Case {
    const char* script;
    std::string message;
  };
  // Three ways to fail at different moments: after a polyline has already been added in memory,
  // before anything runs because load_file is missing, and inside a write function, since 'A' and
  // 'a' count as the same layer name.
  const Case cases[] = {
      {"function load_file() { teigha_create_poly(0, '0', 0, 0, true); throw new Error('half done'); }",
       "Error in Javascript: Error: half done\n"},
      {"var nothing = 1;", "Error in Javascript: ReferenceError: identifier 'load_file' undefined\n"},
      {"function load_file() { teigha_add_layer(0, 0, 0, 'A', false, true, ''); "
       "teigha_add_layer(0, 0, 0, 'a', false, true, ''); }",
       "Error in Javascript: Error: Duplicate record name: a\n"},
  };
  for (const Case& c : cases) {
    dir.Write("w.js", c.script);
    // No --read is given: without it the converter writes.
    RunResult r = RunConv(dir.path(), {"--type", "ACAD2013", "-j", "w.js", "-y", yaml, "-d", "good.dxf"});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Database has been saved"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(dir / "good.dxf"), "earlier good file");
  }
  // No folder to write into; no YAML to read.
  RunResult r = RunConv(dir.path(), {"-j", kWriteScript, "-y", yaml, "-d", "no/such/folder/x.dxf"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("\n\nError: "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("outlines written"), std::string::npos) << r.out;  // found before the script runs
  // This target does exist, so the missing input must be noticed before the file is opened for
  // writing.
  r = RunConv(dir.path(), {"-j", kWriteScript, "-y", "missing.yaml", "-d", "good.dxf"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("Error: cannot read the YAML file missing.yaml\n"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(dir / "good.dxf"), "earlier good file");

  // A successful write replaces it and ends with 0; the thickness is the script's.
  dir.Write("t.js", "function load_file() { var p = teigha_create_poly(0, '0', 1.25, 0, false);"
                    " teigha_add_polyline_point(p, 1, 2, 0); teigha_add_polyline_point(p, 3, 4, 0); }");
  r = RunConv(dir.path(), {"--type", "ACAD2013", "-j", "t.js", "-y", yaml, "-d", "good.dxf"});
  EXPECT_EQ(r.code, 0) << r.out;
  // The check script has to read the file, which also proves that the earlier text is gone and a
  // valid DXF has taken its place.
  ASSERT_TRUE(kittest::RunPython(dir, kCheck, dir / "good.dxf")) << ReadFile(dir / "python.log");
  // The outline is closed because the last argument of teigha_create_poly was false, and 1.25 is
  // the third argument.
  EXPECT_NE(ReadFile(dir / "python.log").find("POLYLINE 0 closed 1,2 3,4 thickness 1.25\n"), std::string::npos)
      << ReadFile(dir / "python.log");
}

}  // namespace

// ---------------------------------------------------------------------------- blocks and layers

// A block's closed outline placed by two references, one turned, one mirrored: the document
// holds each placement, no copy at the block's own place, and the DXF layers by name.
TEST(KitPathRead, BlockContentsArePlacedByTheirReferences) {
  // A triangle on its own layer, placed three times from references on another layer: turned by 45
  // degrees, mirrored in x, and once more exactly like the first.
  const char* const kBlocks = R"PY(import sys
import ezdxf
doc = ezdxf.new('R2013')
doc.layers.add('Stitch')
doc.layers.add('Grain')
blk = doc.blocks.new('PIECE')
blk.add_lwpolyline([(0, 0), (4, 0), (0, 3)], close=True, dxfattribs={'layer': 'Stitch'})
msp = doc.modelspace()
msp.add_blockref('PIECE', (10, 5), dxfattribs={'layer': 'Grain', 'rotation': 45})
msp.add_blockref('PIECE', (30, 2), dxfattribs={'layer': 'Grain', 'xscale': -1})
msp.add_blockref('PIECE', (10, 5), dxfattribs={'layer': 'Grain', 'rotation': 45})
doc.saveas(sys.argv[1])
)PY";
  TempDir dir;
  ASSERT_TRUE(kittest::RunPython(dir, kBlocks, dir / "blocks.dxf")) << ReadFile(dir / "python.log");
  RunResult r = RunConv(dir.path(), {"--type", "ACAD2013", "--read", "true", "-j", kReadScript, "-d", "blocks.dxf",
                                     "-y", "out.yaml"});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("Java library Error"), std::string::npos) << r.out;
  // The third reference repeats the first (apparel exports place every piece this way under
  // one block name): drawn once.
  EXPECT_NE(r.out.find("teigha_read.js: 1 block reference repeating an earlier one drawn once\n"), std::string::npos)
      << r.out;
  json doc = Document(dir / "out.yaml");
  const json& objects = doc["Objects"];
  // Three references less the repeated one. The outline in the block definition itself makes no
  // object.
  ASSERT_EQ(objects.size(), 2u) << doc.dump();
  // The first row is turned by 45 degrees and then moved by (10, 5): (4, 0) becomes (2.828427,
  // 2.828427) and so (12.828427, 7.828427), and (0, 3) becomes (-2.12132, 2.12132) and so
  // (7.87868, 7.12132). In the second row x changes its sign before the move by (30, 2), so (4, 0)
  // lands on (26, 2).
  const double expected[2][3][2] = {{{10, 5}, {12.828427, 7.828427}, {7.87868, 7.12132}},
                                    {{30, 2}, {26, 2}, {30, 5}}};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const json& points = objects[k]["Points"];
    ASSERT_EQ(points.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(Num(points[i]["X"]), expected[k][i][0], 1e-4);
      EXPECT_NEAR(Num(points[i]["Y"]), expected[k][i][1], 1e-4);
    }
    // on the block's own layer, which the walk met second: the reference's layer came first
    EXPECT_EQ(objects[k]["Layer"], "1");
  }
  // The names follow the order of meeting: the reference's layer, then the layer inside the block.
  // The third layer was not needed and keeps its default name.
  EXPECT_EQ(doc["Layers"][0]["name"], "Grain");
  EXPECT_EQ(doc["Layers"][1]["name"], "Stitch");
  EXPECT_EQ(doc["Layers"][2]["name"], "Layer2");
}

// More than 24 DXF layers: the first 24 met keep their own document layers and names, the rest
// share the last one, and the read says how many it folded.
TEST(KitPathRead, LayersBeyondTheTwentyFourthShareTheLast) {
  // The names run backwards, L29 first and L00 last, so numbering the layers by name and not by
  // first use would fail. The last line returns to L29 to show that a known layer is found again
  // after the limit was passed.
  const char* const kLayers = R"PY(import sys
import ezdxf
doc = ezdxf.new('R2000')
msp = doc.modelspace()
for i in range(30):
    msp.add_line((i, 0), (i, 1), dxfattribs={'layer': 'L%02d' % (29 - i)})
msp.add_line((0, 5), (1, 5), dxfattribs={'layer': 'L29'})
doc.saveas(sys.argv[1])
)PY";
  TempDir dir;
  ASSERT_TRUE(kittest::RunPython(dir, kLayers, dir / "layers.dxf")) << ReadFile(dir / "python.log");
  RunResult r = RunConv(dir.path(), {"--type", "ACAD2013", "--read", "true", "-j", kReadScript, "-d", "layers.dxf",
                                     "-y", "out.yaml"});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("teigha_read.js: 6 more DXF layers folded into document layer 23 (24 named layers)\n"),
            std::string::npos)
      << r.out;
  json doc = Document(dir / "out.yaml");
  const json& objects = doc["Objects"];
  // Folding concerns layers only: each of the 30 + 1 lines is still there.
  ASSERT_EQ(objects.size(), 31u);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(objects[i]["Layer"], std::to_string(i < 24 ? i : 23)) << i;
  EXPECT_EQ(objects[30]["Layer"], "0");  // L29 again
  for (int i = 0; i < 24; ++i) {
    char name[8];
    // The shared layer 23 keeps the name of the first layer that took it, 29 - 23 = 6, so L06.
    std::snprintf(name, sizeof name, "L%02d", 29 - i);
    EXPECT_EQ(doc["Layers"][i]["name"], name) << i;
  }
}
