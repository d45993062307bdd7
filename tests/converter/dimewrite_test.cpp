// The DXF-library writing path, run through the real program: a YAML document goes to the
// script's load_file, which fills the DXF model; the file written is read back with ezdxf.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "convtest.h"

using namespace convtest;

namespace {

// Prints what ezdxf reads: the version, the layers of the file (ezdxf adds "0" and
// "Defpoints" itself; they are left out) with the line type each names and the name it
// resolves to, every model-space entity with its values, and the audit's error count. With
// "recover" ezdxf's reader that decodes "\U+XXXX" escapes reads the file.
const char* kEzdxfDump = R"PY(
import sys, ezdxf
from ezdxf import recover
doc = recover.readfile(sys.argv[1])[0] if sys.argv[2:] == ['recover'] else ezdxf.readfile(sys.argv[1])
def n(v): return '%.10g' % v
def xy(p): return '(' + n(p[0]) + ',' + n(p[1]) + ')'
print('version', doc.dxfversion)
for l in doc.layers:
    name = l.dxf.name
    if name in ('0', 'Defpoints'): continue
    lt = l.dxf.linetype
    known = doc.linetypes.get(lt).dxf.name if lt in doc.linetypes else '?'
    print('layer', name, 'color=%d' % l.dxf.color, 'linetype=%s/%s' % (lt, known), 'flags=%d' % l.dxf.flags)
for e in doc.modelspace():
    t = e.dxftype()
    if t == 'POLYLINE':
        print('POLYLINE', 'layer=' + e.dxf.layer, ' '.join(xy(v.dxf.location) for v in e.vertices))
    elif t == 'TEXT':
        print('TEXT', 'layer=' + e.dxf.layer, repr(e.dxf.text), 'at', xy(e.dxf.insert),
              'height', n(e.dxf.height), 'rotation', n(e.dxf.rotation))
    else:
        print(t, 'layer=' + e.dxf.layer)
print('audit errors', len(doc.audit().errors))
)PY";

// A drawing document without objects, for scripts that do not read it.
const char* const kNoObjects = "Symbols: \nObjects: \nLayers: \n";

// What ezdxf reads in the file, as the lines of kEzdxfDump.
std::string ReadBack(const TempDir& dir, const std::string& dxf = "out.dxf", const std::string& reader = "") {
  std::string script = dir.Write("dump.py", kEzdxfDump);
  std::string log = dir / "dump.log";
  std::string cmd = "/usr/bin/python3 " + script + " " + dir / dxf + " " + reader + " > " + log + " 2>&1";
  int rc = std::system(cmd.c_str());
  std::string text = ReadFile(log);
  return rc == 0 ? text : "python failed:\n" + text;
}

bool HaveEzdxf() { return std::system("/usr/bin/python3 -c 'import ezdxf' > /dev/null 2>&1") == 0; }

// The names of the file's sections in file order.
std::string Sections(const std::string& dxf) {
  std::istringstream in(dxf);
  std::string code, value, names, last;
  while (std::getline(in, code) && std::getline(in, value)) {
    auto trim = [](std::string s) {
      s.erase(0, s.find_first_not_of(' '));
      return s;
    };
    code = trim(code);
    if (last == "SECTION" && code == "2") names += (names.empty() ? "" : " ") + value;
    last = code == "0" ? value : "";
  }
  return names;
}

std::set<std::string> FolderEntries(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    std::string name = e.path().filename().string();
    if (name != ".stdout" && name != ".stderr") names.insert(name);
  }
  return names;
}

std::vector<std::string> WriteArgs(const std::string& dxf = "out.dxf") {
  return {"--type", "DIME", "--read", "false", "-j", "script.js", "-y", "in.yaml", "-d", dxf};
}

// Runs a DIME write of in.yaml with script.js into out.dxf in the folder.
RunResult WriteDxf(const TempDir& dir, const std::string& yaml, const std::string& script,
                   std::vector<std::string> extra = {}) {
  dir.Write("in.yaml", yaml);
  dir.Write("script.js", script);
  std::vector<std::string> args = WriteArgs();
  args.insert(args.end(), extra.begin(), extra.end());
  return RunConv(dir.path(), args);
}

// What a writing run prints around the path's own output.
std::string WriteFramed(const std::string& body, const std::string& scale = "1", const std::string& dxf = "out.dxf") {
  return Echo("script.js", "in.yaml", dxf, scale, false) + body + "\n";
}

// Runs sartconv in the folder with files limited to the given size (a write beyond it fails
// with EFBIG instead of a signal).
RunResult RunWithFileLimit(const std::string& dir, const std::vector<std::string>& args, rlim_t bytes) {
  RunResult r;
  std::string outPath = dir + "/.stdout", errPath = dir + "/.stderr";
  std::string exe = SartconvPath();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setenv("ASAN_OPTIONS", "alloc_dealloc_mismatch=0", 1);
    std::string supp = std::string("suppressions=") + SART_SOURCE_DIR + "/tests/lsan.supp:print_suppressions=0";
    setenv("LSAN_OPTIONS", supp.c_str(), 1);
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::vector<char*> argv{exe.data()};
    std::vector<std::string> copy(args);
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadFile(outPath);
  r.err = ReadFile(errPath);
  return r;
}

// The converter's own kind of document: layers, a closed outline, a two-point line, a text
// and an object the script leaves out.
const char* kDocument = R"Y(Symbols: 
Objects: 
- Name: 
  Layer: 1
  Type: Poly
  Points: 
  - X: 0
    Y: 0
    PointType: Closed
  - X: 12.3456789
    Y: 0
    PointType: Closed
  - X: 12.3456789
    Y: -4.25
    PointType: Closed
- Name: 
  Layer: 0
  Type: Poly
  Points: 
  - X: 1
    Y: 1
    PointType: Open
  - X: 3
    Y: 2
    PointType: Open
- Name: 
  Layer: 1
  Type: Text
  Size: 0.5
  Angle: 90
  Text: Front piece
  Points: 
  - X: 2
    Y: 3
    PointType: Corner
- Name: 
  Layer: 0
  Type: Dim
  Points: 
Layers: 
- name: Cut
  layer: 0
- name: Draw
  layer: 1
)Y";

// Writes every layer of the document, its poly objects (two points as a line, more as a
// polyline) and its texts, scaled by --scale.
const char* kDocumentScript = R"JS(
var scale = dxf_scale();
function load_file() {
  var doc = JSON.parse(get_file_json());
  dime_write_section_headers();
  dime_init_layer();
  doc.Layers.forEach(function (l) { dime_add_layer(l.name, Number(l.layer)); });
  doc.Objects.forEach(function (o) {
    var p = o.Points || [];
    if (o.Type == "Poly" && p.length == 2) {
      dime_add_line(p[0].X * scale, p[0].Y * scale, p[1].X * scale, p[1].Y * scale);
    } else if (o.Type == "Poly") {
      dime_add_poly();
      p.forEach(function (q) { dime_add_poly_vertex(q.X * scale, q.Y * scale); });
      dime_add_poly_done();
    } else if (o.Type == "Text") {
      dime_add_text(o.Text, o.Size * scale, Number(o.Angle), Number(o.Layer));
      dime_add_text_origin(p[0].X * scale, p[0].Y * scale);
    }
  });
  print("load_file wrote", doc.Objects.length - 1, "objects");
}
function done() { print("done"); }
)JS";

class DimeWriting : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  }
  TempDir dir;
};

}  // namespace

TEST_F(DimeWriting, WritesTheDocumentThroughTheScript) {
  RunResult r = WriteDxf(dir, kDocument, kDocumentScript, {"-s", "2"});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, WriteFramed("load_file wrote 3 objects\ndone\n", "2"));
  EXPECT_EQ(r.err, "");
  // Numbers keep six significant digits (12.3456789 * 2 = 24.6913578).
  EXPECT_EQ(ReadBack(dir),
            "version AC1009\n"
            "layer Cut color=7 linetype=CONTINUOUS/Continuous flags=64\n"
            "layer Draw color=7 linetype=CONTINUOUS/Continuous flags=64\n"
            "POLYLINE layer=0 (0,0) (24.6914,0) (24.6914,-8.5)\n"
            "POLYLINE layer=0 (2,2) (6,4)\n"
            "TEXT layer=Draw 'Front piece' at (4,6) height 1 rotation 90\n"
            "audit errors 0\n");
  std::string dxf = ReadFile(dir / "out.dxf");
  EXPECT_EQ(Sections(dxf), "HEADER ENTITIES BLOCKS TABLES");
  EXPECT_EQ(dxf.find("\nLINE\n"), std::string::npos) << "lines are written as polylines";
  EXPECT_EQ(FolderEntries(dir), (std::set<std::string>{"in.yaml", "script.js", "out.dxf", "dump.py", "dump.log"}));
}

TEST_F(DimeWriting, LayersOnDemandEntitiesAndSectionOrder) {
  const char* script = R"JS(
function load_file() {
  dime_init_layer();
  dime_add_line(-1, -1, 0, 0);            // before ENTITIES exists: in no section
  dime_add_poly(); dime_add_poly_vertex(5, 5); dime_add_poly_done();  // likewise
  dime_write_section_headers();
  dime_write_section_headers();           // sections are not made twice
  dime_init_layer();                      // nor the layer table
  dime_add_layer("Cut", 2);
  dime_add_layer("Other", 1);             // the model has more layers: nothing
  dime_add_layer("CUT", 3);               // the name is taken: no second record
  dime_add_line(0, 0, 10, 5);
  for (var k = 0; k < 2; k++) {
    dime_add_poly();
    dime_add_poly_vertex(k, 0); dime_add_poly_vertex(k, 1); dime_add_poly_vertex(k + 0.5, 1.000001);
    dime_add_poly_done();
  }
  dime_add_poly(); dime_add_poly_vertex(9, 9);   // never finished: not written
  dime_add_text("only a text");            // fillers LAYER3 to LAYER14, then Layer15
  dime_add_text("placed", 0.25, -30.5, 1);
  dime_add_text_origin(1e-7, 123456789);
  dime_add_text("on layer 3", 1, 0, 3.9);
  dime_add_text();
}
)JS";
  RunResult r = WriteDxf(dir, kNoObjects, script);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, WriteFramed(""));
  std::string fillers;
  for (int i = 3; i < 15; ++i)
    fillers += "layer LAYER" + std::to_string(i) + " color=16 linetype=CONTINUOUS/Continuous flags=64\n";
  EXPECT_EQ(ReadBack(dir),
            "version AC1009\n"
            "layer LAYER0 color=16 linetype=CONTINUOUS/Continuous flags=64\n"
            "layer LAYER1 color=16 linetype=CONTINUOUS/Continuous flags=64\n"
            "layer Cut color=7 linetype=CONTINUOUS/Continuous flags=64\n" +
                fillers +
                "layer Layer15 color=7 linetype=CONTINUOUS/Continuous flags=64\n"
                "POLYLINE layer=0 (0,0) (10,5)\n"
                "POLYLINE layer=0 (0,0) (0,1) (0.5,1)\n"
                "POLYLINE layer=0 (1,0) (1,1) (1.5,1)\n"
                "TEXT layer=Layer15 'only a text' at (0,0) height 1 rotation 0\n"
                "TEXT layer=LAYER1 'placed' at (1e-07,123457000) height 0.25 rotation -30.5\n"
                "TEXT layer=LAYER3 'on layer 3' at (0,0) height 1 rotation 0\n"
                "TEXT layer=Layer15 '' at (0,0) height 1 rotation 0\n"
                "audit errors 0\n");
  EXPECT_EQ(Sections(ReadFile(dir / "out.dxf")), "TABLES HEADER ENTITIES BLOCKS");
}

TEST_F(DimeWriting, ScriptWithoutSectionsOrTables) {
  // No sections at all: the file holds its end mark only (which ezdxf does not take for DXF).
  RunResult r = WriteDxf(dir, kNoObjects, "function load_file() { dime_add_line(0, 0, 1, 1); }");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(ReadFile(dir / "out.dxf"), "  0\nEOF\n");

  r = WriteDxf(dir, kNoObjects, "function load_file() { dime_write_section_headers(); dime_add_line(0, 0, 1, 1); }");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(ReadBack(dir), "version AC1009\nPOLYLINE layer=0 (0,0) (1,1)\naudit errors 0\n");
}

TEST_F(DimeWriting, OutOfOrderAndBadCallsAreScriptErrors) {
  // Each call fails with the error shown and changes nothing; the model is written afterwards
  // with what the valid calls made.
  const char* script = R"JS(
var cases = [
  // before the layer table
  function () { dime_add_layer("A", 1); },
  function () { dime_add_text("x"); },
  // polylines and texts out of order
  function () { dime_add_poly_done(); },
  function () { dime_add_text_origin(1, 2); },
  function () { dime_write_section_headers(); dime_init_layer(); return "sections and layer table made"; },
  function () { dime_add_poly(); dime_add_poly_vertex(1, 2); dime_add_poly_vertex(3, 4); dime_add_poly_done();
                dime_add_poly_done(); },
  // bad values
  function () { dime_add_text(5); },
  function () { dime_add_text("x", "tall"); },
  function () { dime_add_text("x", 1, 0/0); },
  function () { dime_add_text("x", 1, 0, -1); },
  function () { dime_add_text("x", 1, 0, 40000); },
  function () { dime_add_line(0, 0, 1e39, 0); },
  function () { dime_add_poly_vertex(Infinity, 0); },
  function () { dime_add_layer("", 1); },
  function () { dime_add_layer("a\nb", 1); },
  function () { dime_add_layer("A", 32768); },
  function () { var t = dime_add_text("origin"); dime_add_text_origin(); },
  // the bridge's own checks
  function () { dime_add_line(1, 2, 3); },
  function () { dime_add_poly_vertex("1", 2); },
  function () { dime_add_layer(1, 1); },
  function () { dime_get_color(12); },
];
var line;
function load_file() {
  cases.forEach(function (f, i) {
    try { print(i, f()); } catch (e) { print(i, e); }
  });
  line = dime_add_line(0, 0, 1, 1);
  print("color", dime_get_color(line), "same", line === line, "kind check", (function () {
    try { dime_poly_get_point_count(line); } catch (e) { return e; } })());
}
function done() {
  try { dime_add_line(0, 0, 1, 1); } catch (e) { print(e); }
  try { dime_add_poly(); } catch (e) { print(e); }
  try { dime_get_color(line); } catch (e) { print(e); }
}
)JS";
  RunResult r = WriteDxf(dir, kNoObjects, script);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, WriteFramed("0 RangeError: Call dime_init_layer before dime_add_layer\n"
                          "1 RangeError: Call dime_init_layer before dime_add_text\n"
                          "2 TypeError: Call dime_add_poly before dime_add_poly_done\n"
                          "3 TypeError: Call dime_add_text before dime_add_text_origin\n"
                          "4 sections and layer table made\n"
                          "5 TypeError: Call dime_add_poly before dime_add_poly_done\n"
                          "6 TypeError: dime_add_text param 0 should be a string\n"
                          "7 TypeError: dime_add_text param 1 should be a finite number\n"
                          "8 TypeError: dime_add_text param 2 should be a finite number\n"
                          "9 TypeError: Layer out of range\n"
                          "10 TypeError: Layer out of range\n"
                          "11 TypeError: dime_add_line param 2 should be a finite number\n"
                          "12 TypeError: dime_add_poly_vertex param 0 should be a finite number\n"
                          "13 TypeError: dime_add_layer param 0 should be a layer name (not empty, no control characters)\n"
                          "14 TypeError: dime_add_layer param 0 should be a layer name (not empty, no control characters)\n"
                          "15 TypeError: Layer out of range\n"
                          "16 TypeError: dime_add_text_origin param 0 should be a finite number\n"
                          "17 RangeError: expected 4 parameters in dime_add_line\n"
                          "18 TypeError: dime_add_poly_vertex param 0 should be a float\n"
                          "19 TypeError: dime_add_layer param 0 should be a string\n"
                          "20 TypeError: dime_get_color param 0 should be an entity\n"
                          "color 256 same true kind check TypeError: dime_poly_get_point_count param 0 should be a poly\n"
                          "TypeError: dime_add_line needs the DXF model that load_file fills\n"
                          "TypeError: dime_add_poly needs the DXF model that load_file fills\n"
                          "TypeError: dime_get_color param 0 should be an entity\n"));
  // The polyline finished once is written once; the text of case 16 was made before its
  // origin failed and stays at (0,0) on the layers that it made.
  std::string back = ReadBack(dir);
  EXPECT_NE(back.find("POLYLINE layer=0 (1,2) (3,4)\n"
                      "TEXT layer=Layer15 'origin' at (0,0) height 1 rotation 0\n"
                      "POLYLINE layer=0 (0,0) (1,1)\n"
                      "audit errors 0\n"),
            std::string::npos)
      << back;
  EXPECT_EQ(back.find("layer A "), std::string::npos) << back;
}

TEST_F(DimeWriting, WritingFunctionsNeedTheWritingSide) {
  // While a DXF file is read there is no model to write to.
  dir.Write("fixture.dxf", Dxf({{{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}}}));
  dir.Write("script.js", "function dime_entity_line(e) { dime_init_layer(); }\n");
  RunResult r = RunConv(dir.path(), {"--type", "DIME", "--read", "true", "-j", "script.js", "-d", "fixture.dxf",
                                     "-y", "out.yaml"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("Error: TypeError: dime_init_layer needs the DXF model that load_file fills\n"), std::string::npos)
      << r.out;
}

TEST_F(DimeWriting, FailuresOfTheScriptWriteNothing) {
  // No DXF is written (nor done() called after a failed load_file); an earlier file at the
  // target stays as it was.
  const std::string earlier = "0\nEOF\n";
  struct Case {
    const char* script;  // null: no script file
    std::string out;
  } cases[] = {
      {"function done() { print('DONE CALLED'); }", "Error: ReferenceError: identifier 'load_file' undefined\n"},
      {"function load_file() { dime_write_section_headers(); dime_add_line(0, 0, 1, 1); throw new Error('boom'); }\n"
       "function done() { print('DONE CALLED'); }",
       "Error: Error: boom\n"},
      {"function load_file() { dime_add_poly_done(); }",
       "Error: TypeError: Call dime_add_poly before dime_add_poly_done\n"},
      {"function load_file() {\nfunction done() { print('DONE CALLED'); }", "Syntax error: SyntaxError: "},
      {nullptr, "Error: cannot read the script script.js\n"},
      // done() that fails after a good load_file: the DXF written stays out
      {"function load_file() { dime_write_section_headers(); dime_add_line(0, 0, 1, 1); }\n"
       "function done() { throw new Error('done failed'); }",
       "Error: Error: done failed\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir / "script.js");
    if (c.script) dir.Write("script.js", c.script);
    dir.Write("in.yaml", kNoObjects);
    dir.Write("out.dxf", earlier);
    RunResult r = RunConv(dir.path(), WriteArgs());
    SCOPED_TRACE(c.script ? c.script : "(no script)");
    EXPECT_EQ(r.code, 1);
    std::string head = Echo("script.js", "in.yaml", "out.dxf", "1", false) + c.out;
    EXPECT_EQ(r.out.substr(0, head.size()), head);
    EXPECT_EQ(r.out.find("DONE CALLED"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(dir / "out.dxf"), earlier);
    std::set<std::string> files{"in.yaml", "out.dxf"};
    if (c.script) files.insert("script.js");
    EXPECT_EQ(FolderEntries(dir), files);
  }
}

TEST_F(DimeWriting, FailedWriteKeepsTheEarlierFileAndFails) {
  // A folder that does not exist: the write fails, done() still runs, the run fails.
  dir.Write("script.js", "function load_file() { dime_write_section_headers(); dime_add_line(0, 0, 1, 1); }\n"
                         "function done() { print('done'); }\n");
  dir.Write("in.yaml", kNoObjects);
  RunResult r = RunConv(dir.path(), WriteArgs("missing/out.dxf"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, WriteFramed("Error writing dxf: Cannot create file missing/out.dxf: No such file or directory\ndone\n",
                          "1", "missing/out.dxf"));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

  // A write that breaks off in the middle (the file size limit is reached): the good file
  // written before stays whole and no temporary file is left behind.
  r = RunConv(dir.path(), WriteArgs());
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string good = ReadFile(dir / "out.dxf");
  dir.Write("script.js", "function load_file() { dime_write_section_headers();\n"
                         "  for (var i = 0; i < 500; i++) dime_add_line(i, 0, i, 100); }\n"
                         "function done() { print('done'); }\n");
  r = RunWithFileLimit(dir.path(), WriteArgs(), 16384);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, WriteFramed("Error writing dxf: Cannot write file out.dxf: File too large\ndone\n"));
  EXPECT_EQ(ReadFile(dir / "out.dxf"), good);
  EXPECT_EQ(ReadBack(dir), "version AC1009\nPOLYLINE layer=0 (0,0) (1,1)\naudit errors 0\n");
  EXPECT_EQ(FolderEntries(dir), (std::set<std::string>{"in.yaml", "script.js", "out.dxf", "dump.py", "dump.log"}));
}

// Texts and layer names in Windows-1252, which the header names, and the characters beyond it
// as escapes; a character beyond U+FFFF, which no escape holds, as "?" with a warning.
TEST_F(DimeWriting, TextsAreWrittenInWindows1252WithEscapesOnOneLine) {
  RunResult r = WriteDxf(dir, kNoObjects, R"JS(
function load_file() {
  dime_write_section_headers();
  dime_init_layer();
  dime_add_layer("Größe Слой", 0);
  dime_add_text("Ärmel 5 € \u4e2d\nzweite\tZeile \ud83d\ude00", 1, 0, 0);
}
)JS");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(ReadBack(dir, "out.dxf", "recover"),
            "version AC1009\n"
            "layer Größe Слой color=7 linetype=CONTINUOUS/Continuous flags=64\n"
            "TEXT layer=Größe Слой 'Ärmel 5 € 中 zweite Zeile ?' at (0,0) height 1 rotation 0\n"
            "audit errors 0\n");
  const std::string dxf = ReadFile(dir / "out.dxf");
  EXPECT_NE(dxf.find("\n\xC4rmel 5 \x80 \\U+4E2D zweite Zeile ?\n"), std::string::npos);
  EXPECT_NE(dxf.find("\nGr\xF6\xDF" "e \\U+0421\\U+043B\\U+043E\\U+0439\n"), std::string::npos);
  EXPECT_NE(dxf.find("$DWGCODEPAGE\n  3\nANSI_1252\n"), std::string::npos) << dxf.substr(0, 400);
  EXPECT_NE(r.out.find("Warning: 1 character of the texts could not be written to the DXF file"), std::string::npos)
      << r.out;
}
