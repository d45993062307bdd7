// The shipped script pair of the DXF-library path on an ezdxf drawing with block references,
// and the texts and layer names that the reading scripts of both paths give the document.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "converter/drawingjson.h"
#include "kit_test.h"

namespace {

using convtest::Dxf;
using convtest::ReadFile;
using convtest::RunConv;
using convtest::RunResult;
using convtest::TempDir;
using json = nlohmann::json;

const std::string kResources = std::string(SART_SOURCE_DIR) + "/resources/converter/";

double Num(const json& v) { return std::stod(v.get<std::string>()); }

const char* const kFixture = R"PY(import sys
import ezdxf
doc = ezdxf.new(sys.argv[2])
doc.layers.add('Stitch')
doc.layers.add('Grain')
blk = doc.blocks.new('PIECE')
blk.add_polyline2d([(0, 0), (4, 0), (0, 3)], close=True, dxfattribs={'layer': 'Stitch'})
blk.add_line((0, 0), (0, 1))
msp = doc.modelspace()
msp.add_blockref('PIECE', (10, 5), dxfattribs={'layer': 'Grain', 'rotation': 45})
msp.add_blockref('PIECE', (30, 2), dxfattribs={'layer': 'Grain', 'xscale': -1})
msp.add_text(sys.argv[3], dxfattribs={'insert': (1, 1), 'height': 0.5, 'layer': 'Notes'})
msp.add_point((1, 1))
msp.add_point((2, 1))
doc.saveas(sys.argv[1])
)PY";

// The read takes every polyline as closed; the write ends a closed outline on its first point
// again, so that other programs draw its closing edge.
TEST(DimeScripts, ReadPlacesBlockContentsAndWriteGivesTheLayersBack) {
  TempDir dir;
  ASSERT_TRUE(kittest::RunPython(dir, kFixture, dir / "in.dxf R2000 Note")) << ReadFile(dir / "python.log");
  RunResult r = RunConv(dir.path(), {"--type", "DIME", "--read", "true", "-j", kResources + "dime_read.js", "-d",
                                     "in.dxf", "-y", "out.yaml"});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("dime_read.js: 2 POINT not read\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Missing Entity"), std::string::npos) << r.out;
  json doc = json::parse(yamlFileToJsonText(dir / "out.yaml"));
  const json& objects = doc["Objects"];
  // each reference: the outline on "Stitch", the line on "0" taking the reference's "Grain"
  ASSERT_EQ(objects.size(), 5u) << doc.dump();
  const double outline[2][3][2] = {{{10, 5}, {12.828427, 7.828427}, {7.87868, 7.12132}}, {{30, 2}, {26, 2}, {30, 5}}};
  const double line[2][2][2] = {{{10, 5}, {9.292893, 5.707107}}, {{30, 2}, {30, 3}}};
  for (int k = 0; k < 2; ++k) {
    const json& o = objects[2 * k];
    const json& l = objects[2 * k + 1];
    ASSERT_EQ(o["Points"].size(), 3u);
    ASSERT_EQ(l["Points"].size(), 2u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(Num(o["Points"][i]["X"]), outline[k][i][0], 1e-4) << k << i;
      EXPECT_NEAR(Num(o["Points"][i]["Y"]), outline[k][i][1], 1e-4) << k << i;
    }
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(Num(l["Points"][i]["X"]), line[k][i][0], 1e-4) << k << i;
      EXPECT_NEAR(Num(l["Points"][i]["Y"]), line[k][i][1], 1e-4) << k << i;
    }
    EXPECT_EQ(o["Layer"], "0");
    EXPECT_EQ(l["Layer"], "1");
  }
  EXPECT_EQ(objects[4]["Text"], "Note");
  EXPECT_EQ(objects[4]["Layer"], "2");
  EXPECT_EQ(doc["Layers"][0]["name"], "Stitch");
  EXPECT_EQ(doc["Layers"][1]["name"], "Grain");
  EXPECT_EQ(doc["Layers"][2]["name"], "Notes");

  RunResult w = RunConv(dir.path(), {"--type", "DIME", "--read", "false", "-j", kResources + "dime_write.js", "-d",
                                     "back.dxf", "-y", "out.yaml"});
  EXPECT_EQ(w.code, 0) << w.out;
  EXPECT_NE(w.out.find("dime_write.js: 4 polylines and 1 texts written\n"), std::string::npos) << w.out;
  const char* const kCheck = R"PY(import sys
import ezdxf
doc = ezdxf.readfile(sys.argv[1])
print(doc.dxfversion, len(doc.audit().errors), ' '.join(l.dxf.name for l in doc.layers if l.dxf.name in ('Stitch', 'Grain', 'Notes')))
for e in doc.modelspace():
    print(e.dxftype(), e.dxf.layer, ' '.join('%.4f,%.4f' % (p[0], p[1]) for p in (e.points() if e.dxftype() == 'POLYLINE' else [e.dxf.insert])))
)PY";
  ASSERT_TRUE(kittest::RunPython(dir, kCheck, dir / "back.dxf")) << ReadFile(dir / "python.log");
  EXPECT_EQ(ReadFile(dir / "python.log"),
            "AC1009 0 Stitch Grain Notes\n"
            "POLYLINE 0 10.0000,5.0000 12.8284,7.8284 7.8787,7.1213 10.0000,5.0000\n"
            "POLYLINE 0 10.0000,5.0000 9.2929,5.7071\n"
            "POLYLINE 0 30.0000,2.0000 26.0000,2.0000 30.0000,5.0000 30.0000,2.0000\n"
            "POLYLINE 0 30.0000,2.0000 30.0000,3.0000\n"
            "TEXT Notes 1.0000,1.0000\n");
}

// Texts and layer names of every form a DXF file gives them (UTF-8 from 2007 on; before, bytes
// of the code page the header names, "\U+" escapes and "\M+" escapes of double-byte code pages)
// reach the document whole on both paths, and PyYAML reads the document as UTF-8.
TEST(ShippedScripts, TextsAndLayerNamesReachTheDocumentWhole) {
  const std::string kText = "caf\xC3\xA9 Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xCE\xA9";  // café Größe € Ω
  const std::string kLayer = "Au\xC3\x9F" "en";                                             // Außen
  const struct {
    const char *version, *codePage, *text, *layer, *expectedText;
  } files[] = {
      {"AC1021", "ANSI_1252", "caf\xC3\xA9 Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xCE\xA9", "Au\xC3\x9F" "en", nullptr},
      {"AC1015", "ANSI_1252", "caf\\U+00E9 Gr\\U+00F6\\U+00DFe \\U+20AC \\U+03A9", "Au\\U+00DFen", nullptr},
      {"AC1015", "ANSI_1252", "caf\xE9 Gr\xF6\xDF" "e \x80 \\U+03a9", "Au\xDF" "en", nullptr},
      {"AC1009", "ANSI_1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Au\\U+00DFen", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      {"AC1015", "ANSI_1252", "\\M+182A0\\M+5B0A1", "Au\\U+00DFen", "\xE3\x81\x82\xE5\x95\x8A"},
      // A version of no known release is read as the oldest: 8-bit texts, on both paths.
      {"AC1025", "ANSI_1252", "caf\xC3\xA9", "Au\\U+00DFen", "caf\xC3\x83\xC2\xA9"},
  };
  const char* const kRead = R"PY(import sys, yaml
doc = yaml.safe_load(open(sys.argv[1], 'rb').read().decode('utf-8'))
print(' | '.join(o['Text'] for o in doc['Objects'] if o['Type'] == 'Text'))
print(' | '.join(str(l['layer']) + ' ' + l['name'] for l in doc['Layers'][:2]))
)PY";
  for (const auto& f : files) {
    const std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" + std::string(f.version) + "\n9\n$DWGCODEPAGE\n3\n" +
                            f.codePage + "\n0\nENDSEC\n" +
                            Dxf({{{0, "TEXT"}, {8, f.layer}, {10, "1"}, {20, "2"}, {40, "0.5"}, {1, f.text}},
                                 {{0, "LINE"}, {8, f.layer}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}}});
    for (const auto& [type, script] : {std::pair<const char*, const char*>{"ACAD2013", "teigha_read.js"},
                                       {"DIME", "dime_read.js"}}) {
      SCOPED_TRACE(std::string(f.version) + " " + f.text + " " + type);
      TempDir dir;
      dir.Write("in.dxf", dxf);
      RunResult r = RunConv(dir.path(), {"--type", type, "--read", "true", "-j", kResources + script, "-d", "in.dxf",
                                         "-y", "out.yaml"});
      EXPECT_EQ(r.code, 0) << r.out;
      EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
      ASSERT_TRUE(kittest::RunPython(dir, kRead, dir / "out.yaml")) << ReadFile(dir / "python.log");
      EXPECT_EQ(ReadFile(dir / "python.log"),
                std::string(f.expectedText ? f.expectedText : kText.c_str()) + "\n0 " + kLayer + " | 1 Layer1\n");
    }
  }
}

}  // namespace
