// The shipped script pair of the DXF-library path on an ezdxf drawing with block references,
// and the warning about characters that the 8-bit document cannot keep.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "converter/drawingjson.h"
#include "kit_test.h"

namespace {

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

// Texts beyond the 8-bit code page: one warning line names how many characters became "?";
// none when every character fits.
TEST(ShippedScripts, CharactersTheDocumentCannotKeepAreCounted) {
  TempDir dir;
  const struct {
    const char* text;
    const char* warning;
  } cases[] = {
      {"\xD0\x94\xD0\xBE\xD0\xBC \xE2\x82\xAC", "Warning: 3 characters of the texts could not be kept in the 8-bit "
                                                "code page (Windows-1252) and became \"?\"\n"},
      {"\xC3\xA4 \xE2\x82\xAC", nullptr},  // a-umlaut and the euro sign fit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(kittest::RunPython(dir, kFixture, dir / "in.dxf R2013 '" + c.text + "'")) << ReadFile(dir / "python.log");
    RunResult r = RunConv(dir.path(), {"--type", "ACAD2013", "--read", "true", "-j", kResources + "teigha_read.js", "-d",
                                       "in.dxf", "-y", "out.yaml"});
    EXPECT_EQ(r.code, 0) << r.out;
    if (c.warning)
      EXPECT_NE(r.out.find(c.warning), std::string::npos) << r.out;
    else
      EXPECT_EQ(r.out.find("Warning: "), std::string::npos) << r.out;
  }
}

}  // namespace
