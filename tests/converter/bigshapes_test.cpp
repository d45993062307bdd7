// Big and odd shapes on both reading paths: light-weight polylines of any vertex count on the
// DXF-library path, arcs of any angle read as ezdxf reads them, and true colours kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit_test.h"

namespace {

using convtest::Dxf;
using convtest::Entity;
using convtest::ReadFile;
using convtest::RunConv;
using convtest::RunResult;
using convtest::TempDir;

const std::string kResources = std::string(SART_SOURCE_DIR) + "/resources/converter/";

// A light-weight polyline of n vertices that says it has `declared`, on layer "Big" in colour 3.
Entity LwPolyline(int n, long long declared) {
  Entity e = {{0, "LWPOLYLINE"}, {8, "Big"}, {62, "3"}, {90, std::to_string(declared)}, {70, "0"}};
  for (int i = 0; i < n; ++i) {
    e.push_back({10, std::to_string(i)});
    e.push_back({20, std::to_string(i % 7)});
  }
  return e;
}

const Entity kLine = {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}};

// Reads the DXF text on both paths with the shipped scripts and runs the check (ezdxf's reading
// of the DXF file, argument 1, against the document, argument 2) on each document: its first
// line is counts, and no line says "off".
void ReadOnBothPathsAsEzdxfReads(const std::string& fixture, const char* check, const std::string& counts) {
  const struct {
    const char* type;
    const char* script;
  } paths[] = {{"ACAD2013", "teigha_read.js"}, {"DIME", "dime_read.js"}};
  for (const auto& p : paths) {
    SCOPED_TRACE(p.type);
    TempDir dir;
    dir.Write("fixture.dxf", fixture);
    RunResult r = RunConv(dir.path(), {"--type", p.type, "--read", "true", "-j", kResources + p.script, "-d",
                                       "fixture.dxf", "-y", "doc.yaml"});
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_TRUE(kittest::RunPython(dir, check, dir / "fixture.dxf " + dir / "doc.yaml")) << ReadFile(dir / "python.log");
    const std::string log = ReadFile(dir / "python.log");
    EXPECT_EQ(log.substr(0, log.find('\n')), counts) << log;
    EXPECT_EQ(log.find("off"), std::string::npos) << log;
  }
}

}  // namespace

// The library counts a light-weight polyline's vertices in 16 bits: one of more than 32,768
// made it write before its arrays (SIGSEGV; under AddressSanitizer, whose checks the library
// lacks, only once the writes reach unmapped memory, as at 100,000), and a vertex count of two
// thousand million in group 90 made it ask for room for them all. Such a polyline reaches the script as every
// light-weight polyline does (its colour and layer; the scripts read no vertices of one), and
// the walk goes on.
TEST(BigShapes, DimePathHandsOverLightWeightPolylinesOfAnySize) {
  const struct {
    const char* name;
    int vertices;
    long long declared;
    bool shipped;  // also read with the shipped script
  } cases[] = {
      {"32,768 vertices", 32768, 32768, false},
      {"33,000 vertices", 33000, 33000, false},
      {"100,000 vertices", 100000, 100000, true},
      {"3 vertices said to be 2,000,000,000", 3, 2000000000, true},
  };
  const std::string script =
      "function dime_entity_lwpolyline(e) { print('lw ' + dime_get_color(e) + ' ' + dime_get_layer_name(e)); }\n"
      "function dime_entity_line(e) { print('line'); }\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string dxf = Dxf({LwPolyline(c.vertices, c.declared), kLine});
    RunResult r = convtest::ReadDxf(dir, dxf, script);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, convtest::Framed("lw 3 Big\nline\n")) << r.err.substr(0, 2000);
    if (!c.shipped) continue;
    r = RunConv(dir.path(), {"--type", "DIME", "--read", "true", "-j", kResources + "dime_read.js", "-d", "fixture.dxf",
                             "-y", "doc.yaml"});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("dime_read.js: 1 LWPOLYLINE not read"), std::string::npos) << r.out;
    EXPECT_NE(ReadFile(dir / "doc.yaml").find("PointType: Open"), std::string::npos) << "the line after it";
  }
}

// An arc's angles are read as ezdxf reads them, each modulo 360, on both paths: an end angle of
// a million degrees is an arc of 280 degrees (the CAD path drew the circle 2,778 times), one of
// a thousand million or 1e300 no longer runs without end, and the DXF-library path takes them
// in double precision before the library rounds them to single (123456789.123 ends at 189.123
// degrees, not 192), and an arc of almost no span (90 to 90.000000001, 359.9999999 to 0) stays
// one, where the library's single precision made both ends one angle and the arc a whole
// circle. Checked with ezdxf: each arc starts and ends at ezdxf's normalised angles,
// turns through its span counter-clockwise, lies on its circle, and has a bounded number of
// points.
TEST(BigShapes, ArcsOfAnyAngleAreTheArcsEzdxfReadsOnBothPaths) {
  const char* const angles[][2] = {{"0", "1e6"},   {"0", "1e9"},  {"0", "1e300"},        {"-1e300", "90"},
                                   {"-90", "90"},  {"0", "360"},  {"10", "123456789.123"}, {"400", "-1e9"},
                                   {"90", "90.000000001"}, {"359.9999999", "0"}};
  std::vector<Entity> entities;
  int k = 0;
  for (const auto& a : angles) {
    entities.push_back({{0, "ARC"}, {8, "0"}, {10, std::to_string(20 * k)}, {20, "5"}, {30, "0"}, {40, "5"},
                        {50, a[0]}, {51, a[1]}});
    ++k;
  }
  entities.push_back(kLine);
  const std::string fixture = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n" + Dxf(entities);
  const char* const check = R"PY(import math, sys
import ezdxf, yaml
doc = ezdxf.readfile(sys.argv[1])
objects = yaml.safe_load(open(sys.argv[2], encoding='utf-8'))['Objects']
arcs = [e for e in doc.modelspace() if e.dxftype() == 'ARC']
print('objects', len(objects), 'arcs', len(arcs))
for e, o in zip(arcs, objects):
    pts = [(float(p['X']), float(p['Y'])) for p in o['Points']]
    c, r = e.dxf.center, e.dxf.radius
    s = e.dxf.start_angle % 360
    t = e.dxf.end_angle % 360
    if t <= s:
        t += 360
    def at(a):
        return (c.x + r * math.cos(math.radians(a)), c.y + r * math.sin(math.radians(a)))
    def near(p, q):
        return abs(p[0] - q[0]) < 1e-3 and abs(p[1] - q[1]) < 1e-3
    turn = 0
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        d = math.degrees(math.atan2(y1 - c.y, x1 - c.x) - math.atan2(y0 - c.y, x0 - c.x)) % 360
        turn += d
    on = all(abs(math.hypot(x - c.x, y - c.y) - r) < 1e-3 for x, y in pts)
    ok = near(pts[0], at(s)) and near(pts[-1], at(t)) and abs(turn - (t - s)) < 1e-2 and on and len(pts) <= 40
    print('ok' if ok else 'off %s %s turn %s of %s, %d points' % (pts[0], pts[-1], turn, t - s, len(pts)))
)PY";
  ReadOnBothPathsAsEzdxfReads(fixture, check, "objects 11 arcs 10");
}

// Arcs of almost no span placed by block references (turned, mirrored, scaled) stay arcs of
// almost no span on both paths: each object's points all lie at ezdxf's start and end point of
// one placed arc. The DXF-library path placed them in single precision, where both ends of a
// turned or mirrored one became one angle and the arc a whole circle.
TEST(BigShapes, PlacedArcsOfAlmostNoSpanStayArcs) {
  const std::vector<Entity> block = {
      {{0, "BLOCK"}, {8, "0"}, {2, "B"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {3, "B"}},
      {{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "5"}, {50, "90"}, {51, "90.000000001"}},
      {{0, "ARC"}, {8, "0"}, {10, "20"}, {20, "0"}, {30, "0"}, {40, "5"}, {50, "359.9999999"}, {51, "0"}},
      {{0, "ARC"}, {8, "0"}, {10, "40"}, {20, "0"}, {30, "0"}, {40, "5"}, {50, "10"}, {51, "10.0000001"}},
      {{0, "ENDBLK"}, {8, "0"}}};
  std::vector<Entity> inserts;
  // Turned, mirrored and scaled alike in x and y (ezdxf makes an ellipse of an arc scaled otherwise).
  const char* const placements[][3] = {{"0", "1", "1"},      {"30", "1", "1"},   {"77.7", "1", "1"},
                                       {"0", "-1", "1"},     {"123.4", "-1", "1"}, {"200", "2", "2"}};
  int k = 0;
  for (const auto& [rotation, xScale, yScale] : placements)
    inserts.push_back({{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "0"}, {20, std::to_string(20 * k++)}, {30, "0"},
                       {41, xScale}, {42, yScale}, {50, rotation}});
  const std::string fixture = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n" + Dxf(inserts, block);
  const char* const check = R"PY(import sys
import ezdxf, yaml
doc = ezdxf.readfile(sys.argv[1])
objects = yaml.safe_load(open(sys.argv[2], encoding='utf-8'))['Objects']
ends = [(a.start_point, a.end_point) for i in doc.modelspace().query('INSERT') for a in i.virtual_entities()]
print('objects', len(objects), 'arcs', len(ends))
def near(p, q):
    return abs(p[0] - q[0]) < 1e-3 and abs(p[1] - q[1]) < 1e-3
for o in objects:
    pts = [(float(p['X']), float(p['Y'])) for p in o['Points']]
    ok = any(all(near(p, s) and near(p, e) for p in pts) for s, e in ends)
    print('ok' if ok else 'off %d points from %s' % (len(pts), pts[0]))
)PY";
  ReadOnBothPathsAsEzdxfReads(fixture, check, "objects 18 arcs 18");
}

// True colours (group 420) are kept on both paths: each of the fixture's 16 lines (black, white,
// the palette's green 0,192,0, 12,34,56, colours that are a number's own and some beside a
// colour number of their own) has its true colour in the document, as ezdxf reads it. The
// DXF-library path kept 1 of them.
TEST(BigShapes, TrueColoursAreKeptOnBothPaths) {
  const char* const check = R"PY(import sys
import ezdxf, yaml
doc = ezdxf.readfile(sys.argv[1])
objects = yaml.safe_load(open(sys.argv[2], encoding='utf-8'))['Objects']
lines = list(doc.modelspace())
print('objects', len(objects), 'lines', len(lines))
for e, o in zip(lines, objects):
    c = o['Color']
    got = (int(c['red']), int(c['green']), int(c['blue']), str(c['useLayer']))
    print('ok' if got == tuple(e.rgb) + ('0',) else 'off %s %s' % (got, e.rgb))
)PY";
  const struct {
    const char* type;
    const char* script;
  } paths[] = {{"ACAD2013", "teigha_read.js"}, {"DIME", "dime_read.js"}};
  const std::string fixture = std::string(SART_SOURCE_DIR) + "/tests/converter/data/truecolours.dxf";
  for (const auto& p : paths) {
    SCOPED_TRACE(p.type);
    TempDir dir;
    RunResult r = RunConv(dir.path(), {"--type", p.type, "--read", "true", "-j", kResources + p.script, "-d", fixture,
                                       "-y", "doc.yaml"});
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_TRUE(kittest::RunPython(dir, check, fixture + " " + dir / "doc.yaml")) << ReadFile(dir / "python.log");
    const std::string log = ReadFile(dir / "python.log");
    EXPECT_EQ(log.substr(0, log.find('\n')), "objects 16 lines 16") << log;
    EXPECT_EQ(log.find("off"), std::string::npos) << log;
  }
}

// An arc whose angle is no finite number as ezdxf reads it ("inf", "nan" in any case, a number
// beyond the range of a double) is left out and named on both paths, and the rest is read (the
// whole file was refused as holding a bad number). A word that is no number is still refused.
TEST(BigShapes, ArcsOfNoFiniteAngleAreLeftOutAndNamedOnBothPaths) {
  const char* const angles[][2] = {{"0", "inf"}, {"-Infinity", "90"}, {"NaN", "3"}, {"0", "1e999"}, {"-1E999", "0"}};
  std::vector<Entity> entities;
  for (const auto& a : angles)
    entities.push_back({{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, a[0]}, {51, a[1]}});
  entities.push_back({{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}});
  entities.push_back(kLine);
  const struct {
    const char* type;
    const char* script;
    const char* message;
  } paths[] = {{"ACAD2013", "teigha_read.js", "teigha_read.js: 5 DbArc of no finite angle not read\n"},
               {"DIME", "dime_read.js", "Left out 5 arcs of an angle that is no finite number\n"}};
  for (const auto& p : paths) {
    SCOPED_TRACE(p.type);
    TempDir dir;
    dir.Write("arcs.dxf", Dxf(entities));
    RunResult r = RunConv(dir.path(), {"--type", p.type, "--read", "true", "-j", kResources + p.script, "-d", "arcs.dxf",
                                       "-y", "doc.yaml"});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(p.message), std::string::npos) << r.out;
    const std::string doc = ReadFile(dir / "doc.yaml");
    EXPECT_EQ(doc.find("nan"), std::string::npos) << doc;
    std::size_t objects = 0;
    for (std::size_t at = doc.find("PointType: Open"); at != std::string::npos; at = doc.find("PointType: Open", at + 1))
      ++objects;
    EXPECT_EQ(objects, 2u) << "the finite arc and the line\n" << doc;

    dir.Write("word.dxf", Dxf({{{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "abc"}}, kLine}));
    r = RunConv(dir.path(), {"--type", p.type, "--read", "true", "-j", kResources + p.script, "-d", "word.dxf", "-y",
                             "word.yaml"});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("bad number \"abc\""), std::string::npos) << r.out;
  }
}
