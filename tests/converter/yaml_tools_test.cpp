// Drawing documents that PyYAML and ruamel.yaml saved again, in the forms they write (another
// indentation, keys in quotes, flow collections, block scalars), go to DXF whole on both write
// paths; one that YAML cannot read fails the run, naming its line, and writes nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "kit_test.h"

namespace {

using convtest::ReadFile;
using convtest::RunConv;
using convtest::RunResult;
using convtest::TempDir;

const std::string kResources = std::string(SART_SOURCE_DIR) + "/resources/converter/";

// Of each DXF file, its name and every POLYLINE's layer, colour (number and true colour) and
// vertices, in file order.
const char* const kDump = R"PY(import sys
import ezdxf
for name in sys.argv[1:]:
    print('==', name.rsplit('/', 1)[-1])
    for e in ezdxf.readfile(name).modelspace().query('POLYLINE'):
        tc = e.dxf.true_color if e.dxf.hasattr('true_color') else '-'
        print(e.dxf.layer, e.dxf.color, tc, ' '.join('%g,%g' % (p[0], p[1]) for p in e.points()))
)PY";

const char* const kResave = R"PY(import io, sys, yaml
from ruamel.yaml import YAML
doc = yaml.safe_load(open(sys.argv[1], encoding='utf-8'))
def ruamel(typ=None):
    s = io.StringIO()
    (YAML(typ=typ) if typ else YAML()).dump(doc, s)
    return s.getvalue()
styles = {
    'indent4': yaml.safe_dump(doc, indent=4, sort_keys=False),
    'double-quoted': yaml.safe_dump(doc, default_style='"', sort_keys=False),
    'literal': yaml.safe_dump(doc, default_style='|', sort_keys=False),
    'folded': yaml.safe_dump(doc, default_style='>', sort_keys=False),
    'flow': yaml.safe_dump(doc, default_flow_style=True, sort_keys=False),
    'ruamel-safe': ruamel('safe'),
    'ruamel-round-trip': ruamel(),
}
for name, text in styles.items():
    open(sys.argv[2] + '/' + name + '.yaml', 'w', encoding='utf-8').write(text)
)PY";

}  // namespace

TEST(YamlTools, DocumentsThatYamlToolsSavedAgainGoToDxfWhole) {
  TempDir dir;
  ASSERT_TRUE(kittest::RunPython(dir, kResave, kResources + "sample.yaml " + dir.path())) << ReadFile(dir / "python.log");
  ASSERT_NE(ReadFile(dir / "ruamel-safe.yaml").find("color: {blue: 0, green: 0"), std::string::npos);
  // The sample's four outlines with every point, in their colours (red 192 the number 12, blue
  // 160 172, green 128 94); the DXF-library path writes them on "0", closed ones closed by
  // their first point.
  const struct {
    const char* type;
    const char* script;
    const char* dump;
  } paths[] = {{"ACAD2000", "teigha_write.js",
                "Front 12 - 0,0 8,0 8.5,10 6,14 2,14.5 0,12\nBack 172 - 12,0 20,0 20,12.5 17,14.5 12,14\n"
                "Markings 94 - 4,2 4,11\nMarkings 94 - 12.5,1 19.5,1\n"},
               {"DIME", "dime_write.js",
                "0 12 - 0,0 8,0 8.5,10 6,14 2,14.5 0,12 0,0\n0 172 - 12,0 20,0 20,12.5 17,14.5 12,14 12,0\n"
                "0 94 - 4,2 4,11\n0 94 - 12.5,1 19.5,1\n"}};
  for (const auto& [type, script, dump] : paths) {
    SCOPED_TRACE(type);
    std::string files, expected;
    for (const char* style : {"sample", "indent4", "double-quoted", "literal", "folded", "flow", "ruamel-safe",
                              "ruamel-round-trip"}) {
      const std::string doc = style == std::string("sample") ? kResources + "sample.yaml" : std::string(style) + ".yaml";
      const RunResult r = RunConv(dir.path(), {"--type", type, "--read", "false", "-j", kResources + script, "-y", doc,
                                               "-d", std::string(style) + ".dxf"});
      EXPECT_EQ(r.code, 0) << style << "\n" << r.out;
      files += " " + dir / (std::string(style) + ".dxf");
      expected += "== " + std::string(style) + ".dxf\n" + dump;
    }
    ASSERT_TRUE(kittest::RunPython(dir, kDump, files)) << ReadFile(dir / "python.log");
    EXPECT_EQ(ReadFile(dir / "python.log"), expected);
  }
}

// A broken flow collection, and a tab in an indentation (which older readers took for a blank,
// reading another drawing).
TEST(YamlTools, ADocumentYamlCannotReadFailsTheRunAndKeepsTheOutput) {
  TempDir dir;
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"Symbols:\nObjects:\n- Name: A\n  Layer: 1\n  Points:\n  - {X: 0, Y: 0}\n  - {X: 8, Y: 0\n  - {X: 8, Y: 9}\n",
       "cannot read the YAML document broken.yaml: line 8, column 5: did not find expected ',' or '}'"},
      {"Symbols:\nObjects:\n- Name: A\n  Layer: 1\n  Points:\n  - X: 0\n    Y: 0\n  - X: 8\n\t  Y: 0\n",
       "cannot read the YAML document broken.yaml: line 9, column 1: a tab in the indentation (YAML indents with blanks only)"},
  };
  for (const auto& c : cases) {
    dir.Write("broken.yaml", c.text);
    dir.Write("out.dxf", "kept");
    for (const auto& [type, script] : {std::pair<const char*, const char*>{"ACAD2000", "teigha_write.js"}, {"DIME", "dime_write.js"}}) {
      SCOPED_TRACE(type);
      const RunResult r = RunConv(dir.path(), {"--type", type, "--read", "false", "-j", kResources + script, "-y",
                                               "broken.yaml", "-d", "out.dxf"});
      EXPECT_EQ(r.code, 1) << r.out;
      EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
      EXPECT_EQ(ReadFile(dir / "out.dxf"), "kept");
    }
  }
}
