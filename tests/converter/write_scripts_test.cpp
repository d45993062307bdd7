// The shipped write scripts of both paths, read back by ezdxf: a round trip with the same scale
// gives the coordinates back, layers are written on, arcs are written as points on their
// curve, the use-layer colour is BYLAYER, and a layer without a name does not stop the write.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "converter/colornumbers.h"
#include "kit_test.h"

namespace {

using convtest::Dxf;
using convtest::Entity;
using convtest::ReadFile;
using convtest::RunConv;
using convtest::RunResult;
using convtest::TempDir;

const std::string kResources = std::string(SART_SOURCE_DIR) + "/resources/converter/";

struct ScriptPath {
  const char* type;  // --type of the write
  const char* read;
  const char* write;
};
const ScriptPath kPaths[] = {{"ACAD2000", "teigha_read.js", "teigha_write.js"},
                             {"DIME", "dime_read.js", "dime_write.js"}};

std::string Point(double x, double y, const char* type) {
  return "  - Name: \n    X: " + std::to_string(x) + "\n    Y: " + std::to_string(y) +
         "\n    NotchDir: 0\n    Notch: 0\n    PointType: " + type + "\n";
}

std::string Layer(int number, const std::string& name) {
  return "- color: \n    red: 0\n    blue: 0\n    green: 0\n    name: USELAYERCOLOR\n    useLayer: 1\n"
         "  cutratio: 1\n  layer: " + std::to_string(number) + "\n  locked: 0\n  name: " + name + "\n  layerOn: 1\n";
}

// A poly object of the points; use-layer colour.
std::string Poly(int layer, const std::string& points) {
  return "- Name: \n  Layer: " + std::to_string(layer) +
         "\n  Color: \n    red: 0\n    blue: 0\n    green: 0\n    name: USELAYERCOLOR\n    useLayer: 1\n"
         "  Type: Poly\n  Pattern: NONE\n  LineWidth: 1\n  LineStyle: SOLID_LINE\n  Points: \n" + points;
}

std::string Document(const std::string& objects, const std::string& layers) {
  return "---\nSymbols: \nObjects: \n" + objects + "Layers: \n" + layers;
}

// Every POLYLINE's layer, colour and vertices, then the layers that are off.
const char* const kDump = R"PY(import sys
import ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace().query('POLYLINE'):
    print('POLYLINE', e.dxf.layer, e.dxf.color, ' '.join('%.6f,%.6f' % (p[0], p[1]) for p in e.points()))
print('layers off:', ' '.join(l.dxf.name for l in doc.layers if not l.is_on()) or 'none')
)PY";

std::string Dump(const TempDir& dir, const std::string& dxf) {
  if (!kittest::RunPython(dir, kDump, dir / dxf)) return "ezdxf failed: " + ReadFile(dir / "python.log");
  return ReadFile(dir / "python.log");
}

RunResult Write(const TempDir& dir, const ScriptPath& path, const std::string& yaml, const std::string& dxf,
                const std::string& scale = "1") {
  return RunConv(dir.path(), {"--type", path.type, "--read", "false", "-j", kResources + path.write, "-y", yaml, "-d",
                              dxf, "-s", scale});
}

// A line 254 units long read with scale 25.4 is 6451.6 in the document; written with 25.4 it is
// 254 long again.
TEST(WriteScripts, ARoundTripWithTheSameScaleGivesTheCoordinatesBack) {
  for (const ScriptPath& path : kPaths) {
    SCOPED_TRACE(path.write);
    TempDir dir;
    dir.Write("in.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n254\n21\n127\n31\n0\n"
                        "0\nENDSEC\n0\nEOF\n");
    RunResult r = RunConv(dir.path(), {"--type", path.type, "--read", "true", "-j", kResources + path.read, "-d",
                                       "in.dxf", "-y", "doc.yaml", "-s", "25.4"});
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string doc = ReadFile(dir / "doc.yaml");
    EXPECT_NE(doc.find("X: 6451.6"), std::string::npos) << doc;
    r = Write(dir, path, "doc.yaml", "out.dxf", "25.4");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string dump = Dump(dir, "out.dxf");
    EXPECT_NE(dump.find("0.000000,0.000000 254.000000,127.000000"), std::string::npos) << dump;
  }
}

// Every layer of the document is written on; the DXF-library path once wrote its layers with
// colour -1, which marks a layer off.
TEST(WriteScripts, LayersAreWrittenOn) {
  for (const ScriptPath& path : kPaths) {
    SCOPED_TRACE(path.write);
    TempDir dir;
    dir.Write("doc.yaml", Document(Poly(1, Point(0, 0, "Closed") + Point(1, 0, "Open")),
                                   Layer(0, "Base") + Layer(1, "Cut") + Layer(2, "Grain")));
    RunResult r = Write(dir, path, "doc.yaml", "out.dxf");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string dump = Dump(dir, "out.dxf");
    EXPECT_NE(dump.find("layers off: none\n"), std::string::npos) << dump;
  }
}

// A circle of radius 1 of the document (four quarter arcs: start, corner) and an open arc: every
// written vertex lies on the curve, none at a corner; an object in the use-layer colour is
// BYLAYER (256) on the CAD path.
TEST(WriteScripts, ArcsAreWrittenAsPointsOnTheirCurve) {
  const std::string circle = Point(3, 2, "Xarc") + Point(3, 3, "Corner") + Point(2, 3, "Xarc") +
                             Point(1, 3, "Corner") + Point(1, 2, "Xarc") + Point(1, 1, "Corner") +
                             Point(2, 1, "Xarc") + Point(3, 1, "Corner");
  // The last quarter of the circle first: the outline starts at a corner.
  const std::string turned = Point(3, 1, "Corner") + Point(3, 2, "Xarc") + Point(3, 3, "Corner") +
                             Point(2, 3, "Xarc") + Point(1, 3, "Corner") + Point(1, 2, "Xarc") +
                             Point(1, 1, "Corner") + Point(2, 1, "Xarc");
  // Open: a straight run, a quarter arc around (2, 2) from (2, 1) to (3, 2), a straight run.
  const std::string open = Point(0, 1, "Closed") + Point(2, 1, "Xarc") + Point(3, 1, "Corner") +
                           Point(3, 2, "Closed") + Point(3, 4, "Open");
  const char* const kCheck = R"PY(import sys, math
import ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace().query('POLYLINE'):
    pts = [(p[0], p[1]) for p in e.points()]
    on = sum(1 for p in pts if abs(math.hypot(p[0] - 2, p[1] - 2) - 1) < 2e-5)
    corners = sum(1 for p in pts if p in [(3, 3), (1, 3), (1, 1), (3, 1)])
    print('vertices %d, on the circle %d, corners %d, colour %d' % (len(pts), on, corners, e.dxf.color))
)PY";
  for (const ScriptPath& path : kPaths) {
    SCOPED_TRACE(path.write);
    TempDir dir;
    dir.Write("doc.yaml", Document(Poly(0, circle) + Poly(0, turned) + Poly(0, open), Layer(0, "Base")));
    RunResult r = Write(dir, path, "doc.yaml", "out.dxf");
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_TRUE(kittest::RunPython(dir, kCheck, dir / "out.dxf")) << ReadFile(dir / "python.log");
    // 4 quarters of 35 points each (the last of each is the next one's start), the DXF-library
    // path closing a closed outline on its first point again; the open outline: (0, 1), the
    // quarter's 36 points, (3, 4). No colour is BYLAYER.
    const std::string circleLine = std::string(path.type) == "DIME"
                                       ? "vertices 141, on the circle 141, corners 0, colour 256\n"
                                       : "vertices 140, on the circle 140, corners 0, colour 256\n";
    EXPECT_EQ(ReadFile(dir / "python.log"),
              circleLine + circleLine + "vertices 38, on the circle 36, corners 0, colour 256\n");
  }
}

// A layer without a name: the DXF-library path writes it under a made-up name and says so,
// where it once gave up and wrote nothing; the CAD path draws it on "0".
TEST(WriteScripts, ALayerWithoutANameIsWrittenUnderAMadeUpName) {
  TempDir dir;
  dir.Write("doc.yaml", Document(Poly(1, Point(0, 0, "Closed") + Point(1, 0, "Open")),
                                 Layer(0, "Base") + Layer(1, "") + Layer(2, "Grain")));
  RunResult r = Write(dir, kPaths[1], "doc.yaml", "out.dxf");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("dime_write.js: layer 1 has no valid name (\"\"); written as UNNAMED1\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("dime_write.js: 1 polylines and 0 texts written\n"), std::string::npos) << r.out;
  const char* const kLayers = R"PY(import sys
import ezdxf
doc = ezdxf.readfile(sys.argv[1])
print(' '.join(l.dxf.name for l in doc.layers), len(doc.modelspace().query('POLYLINE')))
)PY";
  ASSERT_TRUE(kittest::RunPython(dir, kLayers, dir / "out.dxf")) << ReadFile(dir / "python.log");
  const std::string layers = ReadFile(dir / "python.log");
  EXPECT_NE(layers.find("Base UNNAMED1 Grain"), std::string::npos) << layers;
  EXPECT_NE(layers.find(" 1\n"), std::string::npos) << layers;
}

}  // namespace

namespace {

// What ezdxf's reader that decodes "\U+XXXX" escapes (its plain reader keeps them, and refuses a
// layer name with a backslash) finds: the layers but "0", "Defpoints" and the default names
// "Layer0" to "Layer23", then each
// POLYLINE's layer and colour and each TEXT's layer and text; then the errors and fixes of the
// read and of the audit.
const char* const kTexts = R"PY(import re, sys
import ezdxf
from ezdxf import recover
doc, auditor = recover.readfile(sys.argv[1])
print('layers:', ' | '.join(l.dxf.name for l in doc.layers if not re.fullmatch('0|Defpoints|Layer[0-9]+', l.dxf.name)))
for e in doc.modelspace():
    if e.dxftype() == 'POLYLINE':
        print('POLYLINE', e.dxf.layer, e.dxf.color)
    elif e.dxftype() == 'TEXT':
        print('TEXT', e.dxf.layer, e.dxf.text)
audit = doc.audit()
print('audit', len(auditor.errors) + len(auditor.fixes) + len(audit.errors) + len(audit.fixes))
)PY";

// The document's layer names beyond the default ones, its poly objects' layers and colours and
// its texts, read by PyYAML as UTF-8.
const char* const kDocument = R"PY(import sys, yaml
doc = yaml.safe_load(open(sys.argv[1], 'rb').read().decode('utf-8'))
names = [l['name'] for l in doc['Layers']]
print('layers:', ' | '.join(n for n in names if not n.startswith('Layer')))
for o in doc['Objects']:
    c = o['Color']
    colour = 'BYLAYER' if c['useLayer'] == 1 else '%d,%d,%d' % (c['red'], c['green'], c['blue'])
    print(o['Type'], names[o['Layer']], o.get('Text', colour))
)PY";

}  // namespace

// Texts, layer names and colours of a document go to DXF and back: the editor's document (UTF-8,
// colours packed, the use-layer colour as a number) and an older document of the converter in
// Windows-1252. Both write scripts write the layer names (and the DXF-library path the texts) in
// the code page their header names, the characters beyond it as escapes; both write the
// use-layer colour BYLAYER and light red as colour 1. Read back, the documents hold the
// same characters.
TEST(WriteScripts, TextsLayerNamesAndColoursGoToDxfAndBackWhole) {
  TempDir dir;
  dir.Write("editor.mac",
            "main() {\n  object o; point p;\n  name_layer(1, \"Au\xC3\x9F" "en \xD0\xA1\xD0\xBB\xD0\xBE\xD0\xB9\");\n"
            "  name_layer(2, \"Gr\xC3\xB6\xC3\x9F" "e\");\n"
            "  o = newobject(\"poly\", \"USELAYERCOLOR\", \"NONE\", \"SOLID_LINE\", 1, 1);\n"
            "  p = addpoint(0, 0, \"line\");\n  p = addpoint(4, 0, \"open\");\n"
            "  o = newobject(\"poly\", \"LIGHTRED\", \"NONE\", \"SOLID_LINE\", 2, 1);\n"
            "  p = addpoint(0, 1, \"line\");\n  p = addpoint(4, 1, \"open\");\n"
            "  o = newobject(\"text\", \"caf\xC3\xA9 \xE2\x82\xAC \xCE\xA9 \xE4\xB8\xAD\", 0, 0.5, 1, \"Arial\", \"BLUE\", 0, 0, 2);\n"
            "  p = addpoint(1, 1, \"open\");\n}\n");
  const std::string command = "cd '" + dir.path() + "' && XDG_DOCUMENTS_DIR='" + dir.path() + "/docs' XDG_CONFIG_HOME='" +
                              dir.path() + "/config' timeout 120 " SART_BINARY_DIR "/tools/sartcheck macro editor.mac "
                              "--save editor.yaml > macro.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "macro.log");
  ASSERT_NE(ReadFile(dir / "editor.yaml").find("Color: 16777216\n"), std::string::npos) << ReadFile(dir / "editor.yaml");
  dir.Write("old.yaml", Document(Poly(1, Point(0, 0, "Closed") + Point(4, 0, "Open")) +
                                     "- Name: \n  Layer: 2\n  Color: \n    red: 255\n    blue: 0\n    green: 0\n"
                                     "    name: LIGHTRED\n    useLayer: 0\n  Type: Text\n  Size: 0.5\n  Angle: 0\n"
                                     "  Text: caf\xE9 \x80\n  Font: Sartova\n  Points: \n" + Point(1, 1, "Open"),
                                 Layer(0, "Layer0") + Layer(1, "Au\xDF" "en") + Layer(2, "Gr\xF6\xDF" "e")));
  const std::string editorLayers = "Au\xC3\x9F" "en \xD0\xA1\xD0\xBB\xD0\xBE\xD0\xB9 | Gr\xC3\xB6\xC3\x9F" "e";
  const std::string oldLayers = "Au\xC3\x9F" "en | Gr\xC3\xB6\xC3\x9F" "e";
  const struct {
    const char* document;
    const char* type;
    const char* write;
    const char* read;
    std::string dxf, back;  // what ezdxf reads, what the document read back holds
  } cases[] = {
      {"editor.yaml", "ACAD2000", "teigha_write.js", "teigha_read.js",
       "layers: " + editorLayers + "\nPOLYLINE Au\xC3\x9F" "en \xD0\xA1\xD0\xBB\xD0\xBE\xD0\xB9 256\n"
       "POLYLINE Gr\xC3\xB6\xC3\x9F" "e 1\naudit 0\n",
       "layers: " + editorLayers + "\nPoly Au\xC3\x9F" "en \xD0\xA1\xD0\xBB\xD0\xBE\xD0\xB9 BYLAYER\n"
       "Poly Gr\xC3\xB6\xC3\x9F" "e 255,0,0\n"},
      {"editor.yaml", "ACAD2013", "teigha_write.js", "teigha_read.js",
       "layers: " + editorLayers + "\nPOLYLINE Au\xC3\x9F" "en \xD0\xA1\xD0\xBB\xD0\xBE\xD0\xB9 256\n"
       "POLYLINE Gr\xC3\xB6\xC3\x9F" "e 1\naudit 0\n",
       "layers: " + editorLayers + "\nPoly Au\xC3\x9F" "en \xD0\xA1\xD0\xBB\xD0\xBE\xD0\xB9 BYLAYER\n"
       "Poly Gr\xC3\xB6\xC3\x9F" "e 255,0,0\n"},
      {"editor.yaml", "DIME", "dime_write.js", "dime_read.js",
       "layers: " + editorLayers + "\nPOLYLINE 0 256\nPOLYLINE 0 1\n"
       "TEXT Gr\xC3\xB6\xC3\x9F" "e caf\xC3\xA9 \xE2\x82\xAC \xCE\xA9 \xE4\xB8\xAD\naudit 0\n",
       // The DXF-library path writes its polylines on "0"; its reading script names the layers
       // it meets.
       "layers: 0 | Gr\xC3\xB6\xC3\x9F" "e\nPoly 0 BYLAYER\nPoly 0 255,0,0\n"
       "Text Gr\xC3\xB6\xC3\x9F" "e caf\xC3\xA9 \xE2\x82\xAC \xCE\xA9 \xE4\xB8\xAD\n"},
      {"old.yaml", "ACAD2000", "teigha_write.js", "teigha_read.js",
       "layers: " + oldLayers + "\nPOLYLINE Au\xC3\x9F" "en 256\naudit 0\n",
       "layers: Au\xC3\x9F" "en\nPoly Au\xC3\x9F" "en BYLAYER\n"},
      {"old.yaml", "DIME", "dime_write.js", "dime_read.js",
       "layers: " + oldLayers + "\nPOLYLINE 0 256\nTEXT Gr\xC3\xB6\xC3\x9F" "e caf\xC3\xA9 \xE2\x82\xAC\naudit 0\n",
       "layers: 0 | Gr\xC3\xB6\xC3\x9F" "e\nPoly 0 BYLAYER\nText Gr\xC3\xB6\xC3\x9F" "e caf\xC3\xA9 \xE2\x82\xAC\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.document) + " " + c.type);
    RunResult r = RunConv(dir.path(), {"--type", c.type, "--read", "false", "-j", kResources + c.write, "-y",
                                       c.document, "-d", "out.dxf"});
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
    ASSERT_TRUE(kittest::RunPython(dir, kTexts, dir / "out.dxf")) << ReadFile(dir / "python.log");
    EXPECT_EQ(ReadFile(dir / "python.log"), c.dxf);
    r = RunConv(dir.path(), {"--type", std::string(c.type) == "DIME" ? "DIME" : "ACAD2013", "--read", "true", "-j",
                             kResources + c.read, "-d", "out.dxf", "-y", "back.yaml"});
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_TRUE(kittest::RunPython(dir, kDocument, dir / "back.yaml")) << ReadFile(dir / "python.log");
    EXPECT_EQ(ReadFile(dir / "python.log"), c.back);
  }
}

// A line of every colour number 1 to 255 and one BYLAYER (in the AcDbEntity subclass or after
// the line's own marker, as writers of either kind put it), read on either path and written by
// either path's script: every number and BYLAYER come back unchanged (18, a dark red, once came
// back 12, the orange 30 as 1, 140 as 132, the grey 250 as 8).
TEST(WriteScripts, EveryColourNumberAndBylayerComeBackUnchanged) {
  std::vector<Entity> lines;
  std::string expected;
  for (int number = 1; number <= 256; ++number) {
    Entity line = {{0, "LINE"}, {5, std::to_string(100 + number)}, {100, "AcDbEntity"}};
    const Entity common = {{8, "0"}, {62, std::to_string(number)}};
    const Entity geometry = {{10, std::to_string(number)}, {20, "0"}, {11, std::to_string(number)}, {21, "5"}};
    if (number % 2) line.insert(line.end(), common.begin(), common.end());
    line.push_back({100, "AcDbLine"});
    if (number % 2 == 0) line.insert(line.end(), common.begin(), common.end());
    line.insert(line.end(), geometry.begin(), geometry.end());
    lines.push_back(line);
    expected += (number > 1 ? " " : "") + std::to_string(number);
  }
  const std::string fixture = Dxf(lines);
  const char* const kColours = R"PY(import sys
import ezdxf
print(' '.join(str(e.dxf.color) for e in ezdxf.readfile(sys.argv[1]).modelspace().query('POLYLINE')))
)PY";
  for (const auto& [readType, readScript] : {std::pair<const char*, const char*>{"ACAD2013", "teigha_read.js"},
                                             {"DIME", "dime_read.js"}}) {
    for (const auto& [writeType, writeScript] :
         {std::pair<const char*, const char*>{"ACAD2000", "teigha_write.js"},
          {"ACAD2013", "teigha_write.js"},
          {"DIME", "dime_write.js"}}) {
      SCOPED_TRACE(std::string(readScript) + " " + writeType);
      TempDir dir;
      dir.Write("colours.dxf", fixture);
      RunResult r = RunConv(dir.path(), {"--type", readType, "--read", "true", "-j", kResources + readScript, "-d",
                                         "colours.dxf", "-y", "doc.yaml"});
      ASSERT_EQ(r.code, 0) << r.out;
      r = RunConv(dir.path(), {"--type", writeType, "--read", "false", "-j", kResources + writeScript, "-y",
                               "doc.yaml", "-d", "out.dxf"});
      ASSERT_EQ(r.code, 0) << r.out;
      ASSERT_TRUE(kittest::RunPython(dir, kColours, dir / "out.dxf")) << ReadFile(dir / "python.log");
      EXPECT_EQ(ReadFile(dir / "python.log"), expected + "\n");
    }
  }
}

// The DXF-library path writes a TEXT's layer outside an AcDbEntity subclass (8, then its own
// marker 100 AcDbText, and no AcDbEntity): the CAD path reads each text on its layer, as ezdxf
// does (every one once came on "0").
TEST(WriteScripts, TextsTheDxfLibraryWritesKeepTheirLayersOnTheCadPath) {
  TempDir dir;
  std::string texts;
  for (int layer : {1, 2, 1}) {
    texts += "- Name: \n  Layer: " + std::to_string(layer) +
             "\n  Color: \n    red: 0\n    blue: 0\n    green: 0\n    name: USELAYERCOLOR\n    useLayer: 1\n"
             "  Type: Text\n  Size: 0.5\n  Angle: 0\n  Text: on " + std::to_string(layer) +
             "\n  Font: Sartova\n  Points: \n" + Point(layer, 1, "Open");
  }
  dir.Write("texts.yaml", Document(texts, Layer(0, "Layer0") + Layer(1, "Front") + Layer(2, "Back")));
  RunResult r = RunConv(dir.path(), {"--type", "DIME", "--read", "false", "-j", kResources + "dime_write.js", "-y",
                                     "texts.yaml", "-d", "texts.dxf"});
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_NE(ReadFile(dir / "texts.dxf").find("TEXT\n  8\nFront\n100\nAcDbText\n"), std::string::npos) << ReadFile(dir / "texts.dxf");
  const char* const kTextLayers = R"PY(import sys
import ezdxf
print(' '.join(e.dxf.layer for e in ezdxf.readfile(sys.argv[1]).modelspace().query('TEXT')))
)PY";
  ASSERT_TRUE(kittest::RunPython(dir, kTextLayers, dir / "texts.dxf")) << ReadFile(dir / "python.log");
  EXPECT_EQ(ReadFile(dir / "python.log"), "Front Back Front\n");
  r = RunConv(dir.path(), {"--type", "ACAD2013", "--read", "true", "-j", kResources + "teigha_read.js", "-d",
                           "texts.dxf", "-y", "back.yaml"});
  ASSERT_EQ(r.code, 0) << r.out;
  const char* const kDocumentTexts = R"PY(import sys
import yaml
d = yaml.safe_load(open(sys.argv[1], encoding='utf-8'))
names = {l['layer']: l['name'] for l in d['Layers']}
print(' '.join(names[o['Layer']] for o in d['Objects'] if o.get('Type') == 'Text'))
)PY";
  ASSERT_TRUE(kittest::RunPython(dir, kDocumentTexts, dir / "back.yaml")) << ReadFile(dir / "python.log");
  EXPECT_EQ(ReadFile(dir / "python.log"), "Front Back Front\n");
}

// A document that PyYAML saved again ('123', a layer '1', "caf\xE9\ttab", null for an empty
// value) goes to DXF with the texts and layer names of the document PyYAML read, on both write
// paths (once '123' kept its quotes, the layer was named '1' and the text caf\xE9\ttab).
TEST(WriteScripts, ADocumentPyYamlSavedAgainGoesToDxfWhole) {
  TempDir dir;
  dir.Write("texts.dxf", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1021\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                         "0\nTEXT\n8\n1\n10\n0\n20\n0\n40\n1\n1\n123\n"
                         "0\nTEXT\n8\n2\n10\n0\n20\n2\n40\n1\n1\ncaf\xC3\xA9\ttab\n"
                         "0\nLINE\n8\n1\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n");
  RunResult r = RunConv(dir.path(), {"--type", "ACAD2013", "--read", "true", "-j", kResources + "teigha_read.js", "-d",
                                     "texts.dxf", "-y", "doc.yaml"});
  ASSERT_EQ(r.code, 0) << r.out;
  const char* const kResave = R"PY(import sys, yaml
doc = yaml.safe_load(open(sys.argv[1], encoding='utf-8'))
doc['Symbols'] = None
yaml.safe_dump(doc, open(sys.argv[2], 'w', encoding='utf-8'))
)PY";
  ASSERT_TRUE(kittest::RunPython(dir, kResave, dir / "doc.yaml " + dir / "saved.yaml")) << ReadFile(dir / "python.log");
  const std::string saved = ReadFile(dir / "saved.yaml");
  for (const char* form : {"Text: '123'", "name: '1'", "Text: \"caf\\xE9\\ttab\"", "Symbols: null"})
    EXPECT_NE(saved.find(form), std::string::npos) << form << "\n" << saved;
  const char* const kTexts = R"PY(import sys
import ezdxf
doc = ezdxf.readfile(sys.argv[1])
print('layers:', ' | '.join(sorted(l.dxf.name for l in doc.layers if l.dxf.name in ('1', '2', "'1'", "'2'"))))
for e in doc.modelspace().query('TEXT'):
    print('TEXT', repr(e.dxf.text))
)PY";
  for (const auto& [type, script, expected] :
       {std::tuple<const char*, const char*, const char*>{"ACAD2013", "teigha_write.js", "layers: 1 | 2\n"},
                 // The DXF-library path writes a control character of a text (the tab) as a blank.
        {"DIME", "dime_write.js", "layers: 1 | 2\nTEXT '123'\nTEXT 'caf\xC3\xA9 tab'\n"}}) {
    SCOPED_TRACE(type);
    r = RunConv(dir.path(), {"--type", type, "--read", "false", "-j", kResources + script, "-y", "saved.yaml", "-d",
                             "out.dxf"});
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_TRUE(kittest::RunPython(dir, kTexts, dir / "out.dxf")) << ReadFile(dir / "python.log");
    EXPECT_EQ(ReadFile(dir / "python.log"), expected);
  }
}

// YAML's flag words where the write scripts take a number read as YAML reads them, alike on
// both paths: 1 and 0, as "1" and "0" do. One layer and one outline per spelling: the layer's
// "layerOn" and "locked" (CAD path), the outline's "useLayer" and the X of its first point.
// ("layerOn: false" once gave a layer that is on, "useLayer: true" a colour of its own, and
// "X: true" left the outline out.)
TEST(WriteScripts, FlagWordsReadAsYamlReadsThem) {
  const std::vector<std::pair<std::string, int>> spellings = {
      {"1", 1},     {"0", 0},     {"true", 1}, {"True", 1},  {"TRUE", 1}, {"yes", 1}, {"Yes", 1},
      {"YES", 1},   {"on", 1},    {"On", 1},   {"ON", 1},    {"false", 0}, {"False", 0}, {"FALSE", 0},
      {"no", 0},    {"No", 0},    {"NO", 0},   {"off", 0},   {"Off", 0},   {"OFF", 0}};
  std::string objects, layers;
  for (std::size_t i = 0; i < spellings.size(); ++i) {
    const std::string& word = spellings[i].first;
    const std::string n = std::to_string(i);
    layers += "- color: \n    red: 0\n    blue: 0\n    green: 0\n    name: BLACK\n    useLayer: 0\n"
              "  cutratio: 1\n  layer: " + n + "\n  locked: " + word + "\n  name: L" + n + "\n  layerOn: " + word + "\n";
    objects += "- Name: \n  Layer: " + n + "\n  Color: \n    red: 255\n    blue: 0\n    green: 0\n    name: LIGHTRED\n"
               "    useLayer: " + word + "\n  Type: Poly\n  Pattern: NONE\n  LineWidth: 1\n  LineStyle: SOLID_LINE\n"
               "  Points: \n  - Name: \n    X: " + word + "\n    Y: 0\n    NotchDir: 0\n    Notch: 0\n    PointType: Closed\n" +
               Point(5, 5, "Open");
  }
  const char* const kFlags = R"PY(import sys
import ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace().query('POLYLINE'):
    print('POLYLINE', e.dxf.layer, e.dxf.color, '%g' % list(e.points())[0][0])
for l in doc.layers:
    if l.dxf.name.startswith('L'):
        print('LAYER', l.dxf.name, int(l.is_on()), int(l.is_locked()))
)PY";
  for (const ScriptPath& path : kPaths) {
    SCOPED_TRACE(path.write);
    const bool cad = std::string(path.type) != "DIME";
    TempDir dir;
    dir.Write("doc.yaml", Document(objects, layers));
    RunResult r = Write(dir, path, "doc.yaml", "out.dxf");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("left out"), std::string::npos) << r.out;
    ASSERT_TRUE(kittest::RunPython(dir, kFlags, dir / "out.dxf")) << ReadFile(dir / "python.log");
    // A true word gives the use-layer colour (BYLAYER), a false one the outline's own (light red).
    std::string expected;
    for (std::size_t i = 0; i < spellings.size(); ++i)
      expected += "POLYLINE " + (cad ? "L" + std::to_string(i) : std::string("0")) + " " +
                  (spellings[i].second ? "256" : "1") + " " + std::to_string(spellings[i].second) + "\n";
    for (std::size_t i = 0; i < spellings.size(); ++i)
      expected += "LAYER L" + std::to_string(i) + " " + (cad ? std::to_string(spellings[i].second) : "1") + " " +
                  (cad ? std::to_string(spellings[i].second) : "0") + "\n";
    EXPECT_EQ(ReadFile(dir / "python.log"), expected);
  }
}

// The palette's colours through a DXF file of 2004 or later (which holds a colour that is no
// number's own as a true colour beside its number) and back on the CAD path: every one comes
// back as it was; through 2000 those that are numbers' own colours, the others as the colour of
// the number nearest to them in hue.
TEST(WriteScripts, PaletteColoursComeBackThroughTrueColours) {
  TempDir dir;
  std::string polys;
  for (int i = 0; i < ColorType::PaletteSize; ++i) {
    const ColorType c = ColorType::FromPalette(i);
    polys += "- Name: \n  Layer: 0\n  Color: \n    red: " + std::to_string(c.red) + "\n    blue: " +
             std::to_string(c.blue) + "\n    green: " + std::to_string(c.green) + "\n    name: " + c.Name().str() +
             "\n    useLayer: " + (c.UseLayer() ? "1" : "0") +
             "\n  Type: Poly\n  Pattern: NONE\n  LineWidth: 1\n  LineStyle: SOLID_LINE\n  Points: \n" +
             Point(i, 0, "Closed") + Point(i, 1, "Open");
  }
  dir.Write("palette.yaml", Document(polys, Layer(0, "Layer0")));
  const char* const kColours = R"PY(import sys, yaml
d = yaml.safe_load(open(sys.argv[1], encoding='utf-8'))
for o in d['Objects']:
    c = o['Color']
    print('layer' if c['useLayer'] == 1 else '%d,%d,%d %s' % (c['red'], c['green'], c['blue'], c['name']))
)PY";
  std::string expected2013, expected2000;
  for (int i = 0; i < ColorType::PaletteSize; ++i) {
    const ColorType c = ColorType::FromPalette(i);
    const ColorType back = c.UseLayer() ? c : documentColorOfNumber(colorNumberOfColor(c));
    for (const auto& [colour, text] : {std::pair<ColorType, std::string*>{c, &expected2013}, {back, &expected2000}})
      *text += colour.UseLayer() ? std::string("layer\n")
                                 : std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
                                       std::to_string(colour.blue) + " " + colour.Name().str() + "\n";
  }
  EXPECT_NE(expected2013, expected2000);
  for (const auto& [type, expected] : {std::pair<const char*, std::string*>{"ACAD2013", &expected2013},
                                       {"ACAD2004", &expected2013}, {"ACAD2000", &expected2000}}) {
    SCOPED_TRACE(type);
    RunResult r = RunConv(dir.path(), {"--type", type, "--read", "false", "-j", kResources + "teigha_write.js", "-y",
                                       "palette.yaml", "-d", "out.dxf"});
    ASSERT_EQ(r.code, 0) << r.out;
    r = RunConv(dir.path(), {"--type", "ACAD2013", "--read", "true", "-j", kResources + "teigha_read.js", "-d",
                             "out.dxf", "-y", "back.yaml"});
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_TRUE(kittest::RunPython(dir, kColours, dir / "back.yaml")) << ReadFile(dir / "python.log");
    EXPECT_EQ(ReadFile(dir / "python.log"), *expected);
  }
}

// A layer name with characters that DXF names may not hold (a file's "?" for letters it lost,
// say): the CAD path writes each as "_" and names the layer, so that readers take the file
// (ezdxf refused the one whose polylines stood on "Gr??e").
TEST(WriteScripts, ALayerNameWithCharactersNamesMayNotHoldIsWrittenWithUnderscores) {
  TempDir dir;
  dir.Write("doc.yaml", Document(Poly(1, Point(0, 0, "Closed") + Point(1, 0, "Open")),
                                 Layer(0, "Base") + Layer(1, "\"Gr??e <a/b>\"")));
  RunResult r = Write(dir, kPaths[0], "doc.yaml", "out.dxf");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("teigha_write.js: layer 1 (\"Gr??e <a/b>\") written as \"Gr__e _a_b_\"\n"), std::string::npos)
      << r.out;
  const char* const kLayers = R"PY(import sys
import ezdxf
doc = ezdxf.readfile(sys.argv[1])
print(' '.join(e.dxf.layer for e in doc.modelspace().query('POLYLINE')), len(doc.audit().errors))
)PY";
  ASSERT_TRUE(kittest::RunPython(dir, kLayers, dir / "out.dxf")) << ReadFile(dir / "python.log");
  EXPECT_EQ(ReadFile(dir / "python.log"), "Gr__e _a_b_ 0\n");
}
