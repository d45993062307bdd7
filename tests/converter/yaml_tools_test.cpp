// Drawing documents that PyYAML and ruamel.yaml saved again, in the forms they write (another
// indentation, keys in quotes, flow collections, block scalars, aliases of shared objects, merge
// keys), go to DXF whole on both write paths; one that YAML cannot read, or that holds a form no
// version of the editor wrote, fails the run, naming its line, and writes nothing.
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

// Outlines that share one list of points (PyYAML writes it once, then as aliases) and a colour
// merged from another (a merge key) go to DXF as PyYAML reads them: every outline with every
// point, the merged colour that of its mapping.
TEST(YamlTools, SharedPointsAndMergedColoursGoToDxf) {
  TempDir dir;
  const char* const kShared = R"PY(import sys, yaml
points = [{'Name': '', 'X': i, 'Y': i % 7, 'NotchDir': 0, 'Notch': 0, 'PointType': 'Closed'} for i in range(400)]
objects = [{'Name': 'P%d' % i, 'Layer': 1, 'Color': {'red': 192, 'blue': 0, 'green': 0, 'name': None, 'useLayer': 0},
            'Type': 'Poly', 'Pattern': 'NONE', 'LineWidth': 1, 'LineStyle': 'SOLID_LINE', 'Points': points}
           for i in range(50)]
open(sys.argv[1], 'w').write(yaml.safe_dump({'Symbols': None, 'Objects': objects}, sort_keys=False))
)PY";
  ASSERT_TRUE(kittest::RunPython(dir, kShared, dir / "shared.yaml")) << ReadFile(dir / "python.log");
  ASSERT_NE(ReadFile(dir / "shared.yaml").find("Points: *id001"), std::string::npos);
  RunResult r = RunConv(dir.path(), {"--type", "ACAD2000", "--read", "false", "-j", kResources + "teigha_write.js", "-y",
                                     "shared.yaml", "-d", "shared.dxf"});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("teigha_write.js: 50 outlines written"), std::string::npos) << r.out;
  const char* const kCount = R"PY(import sys, ezdxf
lines = ezdxf.readfile(sys.argv[1]).modelspace().query('POLYLINE')
print(len(lines), sorted(set(len(list(e.points())) for e in lines)))
)PY";
  ASSERT_TRUE(kittest::RunPython(dir, kCount, dir / "shared.dxf")) << ReadFile(dir / "python.log");
  EXPECT_EQ(ReadFile(dir / "python.log"), "50 [400]\n");

  dir.Write("merged.yaml",
            "Symbols:\nObjects:\n- Name: Front\n  Layer: 1\n"
            "  Color: &red {red: 192, blue: 0, green: 0, name: , useLayer: 0}\n  Type: Poly\n  Pattern: NONE\n"
            "  LineWidth: 1\n  LineStyle: SOLID_LINE\n  Points: &pts\n  - {X: 0, Y: 0, PointType: Closed}\n"
            "  - {X: 8, Y: 0, PointType: Closed}\n  - {X: 8, Y: 9, PointType: Closed}\n"
            "- Name: Back\n  Layer: 1\n  Color: {<<: *red, name: LIGHTRED}\n  Type: Poly\n  Pattern: NONE\n"
            "  LineWidth: 1\n  LineStyle: SOLID_LINE\n  Points: *pts\n");
  for (const auto& [type, script] : {std::pair<const char*, const char*>{"ACAD2000", "teigha_write.js"}, {"DIME", "dime_write.js"}}) {
    SCOPED_TRACE(type);
    r = RunConv(dir.path(), {"--type", type, "--read", "false", "-j", kResources + script, "-y", "merged.yaml", "-d",
                             "merged.dxf"});
    EXPECT_EQ(r.code, 0) << r.out;
    ASSERT_TRUE(kittest::RunPython(dir, kDump, dir / "merged.dxf")) << ReadFile(dir / "python.log");
    // The DXF-library path closes a closed outline by its first point.
    EXPECT_EQ(ReadFile(dir / "python.log"), std::string(type) == "DIME"
                                                ? "== merged.dxf\n0 12 - 0,0 8,0 8,9 0,0\n0 12 - 0,0 8,0 8,9 0,0\n"
                                                : "== merged.dxf\n0 12 - 0,0 8,0 8,9\n0 12 - 0,0 8,0 8,9\n");
  }
}

// A broken flow collection, a tab in an indentation (which older readers took for a blank,
// reading another drawing), and forms that no version of the editor wrote, which older readers
// read as texts or as another drawing: aliases without their anchor or inside it, anchors and
// aliases in an older document, a second document, a NUL byte, nesting beyond the reader's
// depth, aliases that repeat far more than the document holds, a merge of a text.
TEST(YamlTools, ADocumentYamlCannotReadFailsTheRunAndKeepsTheOutput) {
  TempDir dir;
  std::string deep = "Symbols:\nObjects:\n- Name: A\n  Points:\n";
  for (int i = 0; i < 110; ++i) deep += std::string(static_cast<std::size_t>(2 * i + 2), ' ') + "- k:\n";
  std::string repeats = "Symbols:\na: &a [x, x, x, x, x, x, x, x, x, x]\n";
  for (char c = 'b'; c <= 'e'; ++c) {
    repeats += std::string(1, c) + ": &" + c + " [";
    for (int i = 0; i < 10; ++i) repeats += std::string(i ? ", *" : "*") + static_cast<char>(c - 1);
    repeats += "]\n";
  }
  repeats += "Objects: [*e, *e]\n";
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"Symbols:\nObjects:\n- Name: A\n  Layer: 1\n  Points:\n  - {X: 0, Y: 0}\n  - {X: 8, Y: 0\n  - {X: 8, Y: 9}\n",
       "cannot read the YAML document broken.yaml: line 8, column 5: did not find expected ',' or '}'"},
      {"Symbols:\nObjects:\n- Name: A\n  Layer: 1\n  Points:\n  - X: 0\n    Y: 0\n  - X: 8\n\t  Y: 0\n",
       "cannot read the YAML document broken.yaml: line 9, column 1: a tab in the indentation (YAML indents with blanks only)"},
      {"Symbols:\nObjects: *nope\n", "cannot read the YAML document broken.yaml: line 2, column 10: the alias *nope has no anchor"},
      {"Symbols:\nObjects: &a [*a]\n",
       "cannot read the YAML document broken.yaml: line 2, column 14: the alias *a stands inside the node it names"},
      {"Folder: \"C:\\dir\\front\"\nObjects:\n- Name: A\n  Color: &c 1\n  Points:\n  - X: 0\n    Y: 0\n"
       "- Name: B\n  Color: *c\n  Points:\n  - X: 1\n    Y: 1\n",
       "cannot read the YAML document broken.yaml: line 1, column 12: found unknown escape character"},
      {"Symbols:\nObjects:\n- Name: A\n---\nSymbols:\nObjects:\n- Name: B\n",
       "cannot read the YAML document broken.yaml: line 4, column 1: a second document is not read"},
      {std::string("Symbols:\nObjects:\n- Name: A") + '\0' + "B\n",
       "cannot read the YAML document broken.yaml: line 3, column 10: control characters are not allowed"},
      {deep, "cannot read the YAML document broken.yaml: line 53, column 101: nesting deeper than 100 levels is not read"},
      {repeats, "cannot read the YAML document broken.yaml: line 5, column 36: aliases repeat much more than the document holds"},
      {"Symbols:\nObjects:\n- Name: A\n  Color: {<<: red}\n",
       "cannot read the YAML document broken.yaml: line 4, column 15: the merge key << takes a mapping or a list of mappings"},
  };
  for (const auto& c : cases) {
    dir.Write("broken.yaml", c.text);
    dir.Write("out.dxf", "kept");
    for (const auto& [type, script] : {std::pair<const char*, const char*>{"ACAD2000", "teigha_write.js"}, {"DIME", "dime_write.js"}}) {
      SCOPED_TRACE(type);
      const RunResult r = RunConv(dir.path(), {"--type", type, "--read", "false", "-j", kResources + script, "-y",
                                               "broken.yaml", "-d", "out.dxf"});
      EXPECT_EQ(r.code, 1) << r.out;
      EXPECT_NE(r.out.find(c.message), std::string::npos) << c.message << "\n" << r.out;
      EXPECT_EQ(ReadFile(dir / "out.dxf"), "kept");
    }
  }
}
