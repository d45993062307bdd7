// Entity getters of the CAD path on drawings that ezdxf writes: values, handles, index and
// class errors, and spline points against ezdxf's own evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "cad/database.h"
#include "converter/jsteigha.h"
#include "kit_test.h"

namespace {

using kittest::Eval;
using kittest::EvalOn;
using kittest::Stdout;
using XY = std::pair<double, double>;

// The script takes the target folder and the DXF version as arguments, writes fixture.dxf and
// records in expected.txt what ezdxf itself knows about it. Each record is one line: "index name
// n", "point key x y" or "num key v". put() notes the position an entity has in its layout at that
// moment, so entities may be appended later but not removed or inserted before it. Numbers are
// written with %.17g, which is enough digits to read back the same double. Names and keys must not
// contain spaces, because the C++ side splits the records at white space.
const char* const kFixture = R"PY(import sys, math
import ezdxf
from ezdxf.math import Vec3

folder, version = sys.argv[1], sys.argv[2]
doc = ezdxf.new(version)
doc.layers.add('second')
doc.layers.add('third', color=3)
doc.styles.new('MyStyle', dxfattribs={'font': 'arial.ttf', 'height': 0.3})
msp = doc.modelspace()
out = []

def put(name, e):
    out.append('index %s %d' % (name, list(e.get_layout()).index(e)))

def pt(key, p):
    p = Vec3(p)
    out.append('point %s %.17g %.17g' % (key, p.x, p.y))

def num(key, v):
    out.append('num %s %.17g' % (key, v))

put('line', msp.add_line((1, 2, 3), (4, 5, 6), dxfattribs={'layer': 'third', 'color': 18}))
put('line0', msp.add_line((0, 0), (1, 0), dxfattribs={'layer': '0', 'linetype': 'Continuous'}))
layers = [l.dxf.name for l in doc.layers]
num('layerpos_third', layers.index('third'))
put('circle', msp.add_circle((5, 6), 2))
put('arc', msp.add_arc((1, 1), 3, 10, 100))
put('ellipse', msp.add_ellipse((0, 0), major_axis=(4, 1), ratio=0.5, start_param=0.1, end_param=2.0))
put('lwopen', msp.add_lwpolyline([(0, 0, 0.1, 0.2, 0.5), (2, 0, 0, 0, 0), (2, 0, 0, 0, 0), (3, 1, 0, 0, 0)],
                                 format='xyseb'))
put('lwclosed', msp.add_lwpolyline([(0, 0), (4, 0), (4, 3)], close=True))
put('lwelev', msp.add_lwpolyline([(1, 1), (2, 2)], dxfattribs={'elevation': 1.5}))
put('poly2d', msp.add_polyline2d([(0, 0), (1, 1), (2, 0)], close=True))
put('text', msp.add_text('T\u00fc\u0100x', dxfattribs={'style': 'MyStyle', 'height': 0.25, 'rotation': 30,
                                                        'halign': 2, 'insert': (1, 2), 'align_point': (1, 2)}))
put('textstd', msp.add_text('plain', dxfattribs={'insert': (7, 8)}))
mt = msp.add_mtext('Line1\\PLine2', dxfattribs={'insert': (1, 2), 'char_height': 0.5, 'width': 10,
                                                'attachment_point': 5, 'style': 'MyStyle'})
put('mtext', mt)
cps = [(0, 0), (1, 2), (3, 2), (4, 0), (6, 1)]
sp = msp.add_open_spline(cps, degree=3)
put('spline', sp)
rat = msp.add_rational_spline([(0, 0), (1, 3), (3, 3), (5, -1), (6, 2)], [1, 2, 0.5, 1, 3], degree=3,
                              knots=[0, 0, 0, 0, 0.2, 0.7, 1, 1, 1])
put('rational', rat)
nonuni = msp.add_open_spline([(0, 0), (2, 1), (3, 4), (5, 4), (7, 0), (8, 2)], degree=2,
                             knots=[0, 0, 0, 1, 3, 4, 7, 7, 7])
put('nonuniform', nonuni)
four = msp.add_open_spline([(0, 0), (1, 1), (2, 0), (3, 1)], degree=3)
put('spline8', four)
closed = msp.add_open_spline([(0, 0), (1, 1), (2, 0), (3, 1)], degree=3)
closed.closed = True
put('spline8closed', closed)
for name, e in (('spline', sp), ('rational', rat), ('nonuniform', nonuni)):
    bs = e.construction_tool()
    k = bs.knots()
    lo, hi = k[bs.order - 1], k[bs.count]
    for t in (0.0, 0.25, 0.5, 0.8, 1.0):
        pt('%s_%g' % (name, t), bs.point(lo + t * (hi - lo)))

blk = doc.blocks.new('BLK')
blk.add_line((0, 0), (1, 1))
blk.add_attdef('TAG', (0, 0), dxfattribs={'height': 0.2})
put('insert', msp.add_blockref('BLK', (10, 20), dxfattribs={'xscale': 2, 'yscale': 3, 'rotation': 45}))
put('attdef', blk.query('ATTDEF').first)

d = msp.add_aligned_dim(p1=(0, 0), p2=(4, 3), distance=1)
d.render()
d.dimension.dxf.dimtype = 33  # aligned, not rotated
d.dimension.dxf.oblique_angle = 15
put('aligned', d.dimension)
pt('aligned_10', d.dimension.dxf.defpoint)
pt('aligned_13', d.dimension.dxf.defpoint2)
pt('aligned_14', d.dimension.dxf.defpoint3)
d = msp.add_radius_dim(center=(0, 0), radius=3, angle=45)
d.render()
put('radial', d.dimension)
pt('radial_10', d.dimension.dxf.defpoint)
pt('radial_15', d.dimension.dxf.defpoint4)
num('radial_40', d.dimension.dxf.get('leader_length', 0))
d = msp.add_diameter_dim(center=(0, 0), radius=3, angle=30)
d.render()
put('diametric', d.dimension)
pt('diametric_10', d.dimension.dxf.defpoint)
pt('diametric_15', d.dimension.dxf.defpoint4)
num('diametric_40', d.dimension.dxf.get('leader_length', 0))
d = msp.add_angular_dim_2l(base=(5, 5), line1=((0, 0), (10, 0)), line2=((0, 0), (10, 10)))
d.render()
put('angular', d.dimension)
for code, attr in ((10, 'defpoint'), (13, 'defpoint2'), (14, 'defpoint3'), (15, 'defpoint4'), (16, 'defpoint5')):
    pt('angular_%d' % code, d.dimension.dxf.get(attr))
d = msp.add_ordinate_x_dim(feature_location=(3, 4), offset=(1, 2), origin=(1, 1))
d.render()
put('ordinate', d.dimension)
for code, attr in ((10, 'defpoint'), (13, 'defpoint2'), (14, 'defpoint3')):
    pt('ordinate_%d' % code, d.dimension.dxf.get(attr))
d = msp.add_arc_dim_3p(base=(0, 6), center=(0, 0), p1=(5, 0), p2=(0, 5))
d.render()
put('arcdim', d.dimension)
for code, attr in ((10, 'defpoint'), (15, 'defpoint4')):
    pt('arcdim_%d' % code, d.dimension.dxf.get(attr))

put('ray', msp.add_ray((1, 2), (0, 1)))
put('xline', msp.add_xline((3, 4), (0.6, 0.8)))
ml = msp.add_mline([(0, 0), (3, 0), (3, 4)], dxfattribs={'scale_factor': 2})
put('mline', ml)

doc.saveas(folder + '/fixture.dxf')
with open(folder + '/expected.txt', 'w') as f:
    f.write('\n'.join(out) + '\n')
)PY";

// Everything that the tests of KitGetters share: the drawing and the expectations that the Python
// script wrote beside it. The maps are filled once and afterwards only looked up with at(), so a
// misspelt key throws instead of yielding a silent zero.
struct Fixture {
  convtest::TempDir dir;
  std::unique_ptr<OdDbDatabase> db;
  std::string log;
  std::map<std::string, int> index;  // position in its block
  // Keys join an entity name with a group code or a spline parameter, for example "aligned_13" or
  // "spline_0.25".
  std::map<std::string, XY> points;
  std::map<std::string, double> nums;
};

// Lives from SetUpTestSuite to TearDownTestSuite. Entity pointers that E() returns belong to the
// database in it.
Fixture* g_fx = nullptr;

// Runs getters through the script engine on entities of a drawing that is made and read once for
// the whole suite. A test must therefore leave the entities unchanged, or the outcome of the
// others would depend on the order in which they run.
class KitGetters : public ::testing::Test {
 protected:
  // Runs once before the first test. When the script fails, db stays null and log keeps the Python
  // output, so SetUp can show the cause in the message of each test instead of a crash on a
  // missing drawing.
  static void SetUpTestSuite() {
    g_fx = new Fixture;
    // The script reads the folder as argv[1] and the version as argv[2], so the folder has to come
    // first.
    if (!kittest::RunPython(g_fx->dir, kFixture, g_fx->dir.path() + " R2013")) {
      g_fx->log = convtest::ReadFile(g_fx->dir / "python.log");
      return;
    }
    g_fx->db = OdDbDatabase::readFile(g_fx->dir / "fixture.dxf");
    std::ifstream in(g_fx->dir / "expected.txt");
    std::string kind, key;
    // "point aligned_13 0 0" gives kind "point", key "aligned_13" and then two numbers. A kind
    // other than index or point is read as a single number, so a new record type in the script
    // needs its own branch here, or the rest of the file would be read out of step.
    while (in >> kind >> key) {
      if (kind == "index") {
        in >> g_fx->index[key];
      } else if (kind == "point") {
        XY& p = g_fx->points[key];
        in >> p.first >> p.second;
      } else {
        in >> g_fx->nums[key];
      }
    }
  }
  static void TearDownTestSuite() {
    // The global pointer and the kit handles are dropped while the database still exists; deleting
    // the fixture first would leave them referring to freed entities.
    currentDatabase = nullptr;
    jsTeighaForgetKitHandles();
    delete g_fx;
    g_fx = nullptr;
  }
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use g_fx->db
    // without checking it.
    ASSERT_TRUE(g_fx->db) << g_fx->log;
    // Set anew for each test, because TearDown clears it; the fixture keeps ownership.
    currentDatabase = g_fx->db.get();
  }
  void TearDown() override { currentDatabase = nullptr; }

  // The entity of that name: its position in model space (the attribute definition's in
  // the block "BLK").
  static OdDbEntity* E(const std::string& name) {
    // "attdef" is the one name looked up outside model space. Another fixture entity placed in a
    // block needs a case here too, since its recorded index counts within that block: in "BLK" the
    // line is 0 and the attribute definition 1.
    OdDbBlockTable* blocks = g_fx->db->getBlockTable();
    OdDbObjectId id = name == "attdef" ? blocks->getAt("BLK") : g_fx->db->getModelSpaceId();
    const auto& entities = id.safeOpen<OdDbBlockTableRecord>()->entities();
    // The lookup by position relies on the reader keeping entities in the order in which ezdxf
    // lists them. An unknown name makes at() throw.
    std::size_t i = static_cast<std::size_t>(g_fx->index.at(name));
    // EXPECT_LT reports but does not return, so the next line still has to guard the access and
    // gives null for an index that is too large.
    EXPECT_LT(i, entities.size()) << name;
    return i < entities.size() ? entities[i] : nullptr;
  }
  static XY Expected(const std::string& key) { return g_fx->points.at(key); }

  // Result of a point getter (with extra arguments) as x and y.
  static XY Point(OdDbEntity* e, const std::string& fn, const std::string& args = "") {
    // args is pasted straight after "e" and so has to bring its own comma: ", 1" makes
    // "teigha_poly_get_point(e, 1)". Both coordinates are read in the same script, because the
    // point handle is a script value, and come back as text separated by a space.
    std::string r = EvalOn(e, "var p = " + fn + "(e" + args + "); return teigha_get_x(p) + ' ' + teigha_get_y(p);");
    std::istringstream in(r);
    XY p{NAN, NAN};
    in >> p.first >> p.second;
    EXPECT_FALSE(std::isnan(p.first)) << fn << ": " << r;
    return p;
  }
  // Reads the script result as a number and accepts it only if strtod consumes the whole text.
  // "18" gives 18, while a result such as "TypeError: ..." stops the parse at its first character
  // and is shown in the failure message. The empty string needs its own check, since there the end
  // pointer is already at the terminator.
  static double Num(OdDbEntity* e, const std::string& fn, const std::string& args = "") {
    std::string r = EvalOn(e, "return " + fn + "(e" + args + ");");
    char* end = nullptr;
    double v = std::strtod(r.c_str(), &end);
    EXPECT_TRUE(end && *end == '\0' && !r.empty()) << fn << ": " << r;
    return v;
  }
  // String() turns booleans into "true" and "false" for comparison. An exception in the script
  // also arrives as text, such as "TypeError: ...", so expected errors can be compared in the same
  // way.
  static std::string Text(OdDbEntity* e, const std::string& fn, const std::string& args = "") {
    return EvalOn(e, "return String(" + fn + "(e" + args + "));");
  }
};

// Evaluates the getter call once and compares both coordinates with an absolute tolerance of 1e-9;
// a NaN coordinate fails as well. The do-while form makes it a single statement, so it can be the
// body of a loop without braces.
#define EXPECT_XY(actual, x, y)               \
  do {                                        \
    XY a_ = (actual);                         \
    EXPECT_NEAR(a_.first, (x), 1e-9) << #actual;  \
    EXPECT_NEAR(a_.second, (y), 1e-9) << #actual; \
  } while (0)

TEST_F(KitGetters, PointHandlesKeepTheFirstTwoCoordinates) {
  // The line runs from (1, 2, 3) to (4, 5, 6); only x and y can be read from the handle.
  EXPECT_XY(Point(E("line"), "teigha_getLineStart"), 1, 2);
  EXPECT_XY(Point(E("line"), "teigha_getLineEnd"), 4, 5);
  // Each call makes its own record; a record stays readable after many more.
  std::string r = EvalOn(E("circle"),
                         "var a = teigha_getCircleCenter(e), b = teigha_getCircleCenter(e);"
                         "for (var i = 0; i < 1000; ++i) teigha_getCircleCenter(e);"
                         "return (a !== b) + ' ' + teigha_get_x(a) + ' ' + teigha_get_y(a) + ' ' + teigha_get_x(b);");
  EXPECT_EQ(r, "true 5 6 5");
}

TEST_F(KitGetters, ColourLayerAndLineType) {
  EXPECT_EQ(Num(E("line"), "teigha_getEntityColor"), 18);     // the whole colour number
  EXPECT_EQ(Num(E("circle"), "teigha_getEntityColor"), 256);  // by layer
  // The layer getter returns a zero-based position in the layer table, so the expectation is the
  // position in ezdxf's own list and not a fixed number that would depend on its default layers.
  EXPECT_EQ(Num(E("line"), "teigha_getEntityLayer"), g_fx->nums.at("layerpos_third"));
  EXPECT_EQ(Num(E("line0"), "teigha_getEntityLayer"), 0);
  EXPECT_EQ(Text(E("line"), "teigha_getEntityLayerName"), "third");
  EXPECT_EQ(Text(E("line0"), "teigha_getEntityLayerName"), "0");
  EXPECT_EQ(Text(E("line"), "teigha_getEntityBlockName"), "*Model_Space");
  EXPECT_EQ(Text(E("attdef"), "teigha_getEntityBlockName"), "BLK");
  EXPECT_EQ(Text(E("line0"), "teigha_getEntityLineStyle"), "Continuous");
  // This line was made without a line type, which reads as "ByLayer"; line0 names its type
  // explicitly.
  EXPECT_EQ(Text(E("line"), "teigha_getEntityLineStyle"), "ByLayer");
}

TEST_F(KitGetters, LightWeightPolylineVertices) {
  OdDbEntity* pl = E("lwopen");
  // The four vertices are (0,0), (2,0), (2,0) and (3,1). The repeated one counts and keeps its own
  // index.
  EXPECT_EQ(Num(pl, "teigha_get_point_count"), 4);
  EXPECT_XY(Point(pl, "teigha_poly_get_point", ", 0"), 0, 0);
  EXPECT_XY(Point(pl, "teigha_poly_get_point", ", 3"), 3, 1);
  EXPECT_XY(Point(pl, "teigha_poly_get_point", ", 1.9"), 2, 0);  // truncated to 1
  // The elevation of 1.5 on this polyline does not affect x and y.
  EXPECT_XY(Point(E("lwelev"), "teigha_poly_get_point", ", 1"), 2, 2);
  for (const char* index : {"4", "-1"}) {
    std::string result;
    // Stdout returns what was printed, so the script result leaves the lambda through the captured
    // variable. Both are checked: the message on standard output and a result that begins with
    // "Error".
    std::string out = Stdout([&] { result = EvalOn(pl, std::string("return teigha_poly_get_point(e, ") + index + ");"); });
    EXPECT_EQ(out, std::string("Javascript error: getting invalid point number from a polyline ") + index + "\n");
    EXPECT_EQ(result.rfind("Error", 0), 0u) << result;
  }
  EXPECT_EQ(Text(pl, "teigha_isPolylineClosed"), "false");
  EXPECT_EQ(Text(E("lwclosed"), "teigha_isPolylineClosed"), "true");
}

TEST_F(KitGetters, LightWeightPolylineSegments) {
  OdDbEntity* open = E("lwopen");
  // arc, coincident, line, point (last vertex of an open polyline), empty (past the end)
  const double kinds[] = {1, 2, 0, 3, 4};
  // Segment i runs from vertex i to vertex i + 1. Vertex 0 has bulge 0.5, giving an arc (1);
  // vertices 1 and 2 are both (2,0), giving coincident (2); from (2,0) to (3,1) is a line (0);
  // vertex 3 has no successor, giving a point (3); index 4 is past the end (4).
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Num(open, "teigha_getSegmentType", ", " + std::to_string(i)), kinds[i]) << i;
  EXPECT_EQ(Num(open, "teigha_getSegmentType", ", -1"), 4);
  // Index 2 is the last vertex here too, but in a closed polyline it has a segment back from (4,3)
  // to (0,0), so it is a line and not a point.
  EXPECT_EQ(Num(E("lwclosed"), "teigha_getSegmentType", ", 2"), 0);  // the closing segment
  EXPECT_EQ(Num(open, "teigha_getSegmentBulge", ", 0"), 0.5);
  EXPECT_EQ(Num(open, "teigha_getSegmentBulge", ", 2"), 0);
  // For the bulge, an index past the end yields 0 and no error, unlike the width getter, which
  // throws for the same index.
  EXPECT_EQ(Num(open, "teigha_getSegmentBulge", ", 9"), 0);
  // Vertex 0 has start width 0.1 and end width 0.2; the getter gives the start width.
  EXPECT_DOUBLE_EQ(Num(open, "teigha_getSegmentWidth", ", 0"), 0.1);
  // An index outside the polyline is the database's error; the engine stays usable.
  std::string r = EvalOn(open, "try { teigha_getSegmentWidth(e, 9); return 'no error'; } catch (x) { return x.name; }");
  EXPECT_EQ(r, "Error");
  EXPECT_EQ(Num(open, "teigha_get_point_count"), 4);
}

TEST_F(KitGetters, OldStylePolylinesAreReadThroughTheirOutline) {
  OdDbEntity* pl = E("poly2d");
  EXPECT_EQ(Text(pl, "teigha_isPolylineClosed"), "true");
  EXPECT_EQ(Num(pl, "teigha_get_point_count"), 3);
  EXPECT_EQ(EvalOn(pl, "var p = teigha_poly_get_point(e, 1); return teigha_get_x(p) + ',' + teigha_get_y(p);"), "1,1");
  // The outline has vertices (0,0), (1,1) and (2,0); segment 2 returns to the first, and index 3
  // is already past the end.
  EXPECT_EQ(Num(pl, "teigha_getSegmentType", ", 2"), 0);  // the closing segment
  EXPECT_EQ(Num(pl, "teigha_getSegmentType", ", 3"), 4);
  EXPECT_EQ(Num(pl, "teigha_getSegmentBulge", ", 0"), 0);
  // An index equal to the vertex count has to reach the script as an exception it can catch.
  EXPECT_EQ(EvalOn(pl, "try { teigha_poly_get_point(e, 3); return 'no error'; } catch (x) { return x.name; }"),
            "Error");
}

TEST_F(KitGetters, SingleLineTexts) {
  OdDbEntity* t = E("text");
  // Python decodes the two escapes when it runs the script. Each of these characters takes two
  // bytes in UTF-8, so cutting or converting the string per byte would show here.
  EXPECT_EQ(Text(t, "teigha_getTextString"), "T\u00fc\u0100x");  // whole, as UTF-8
  EXPECT_EQ(Num(t, "teigha_getHMode"), 2);
  // Insertion point and alignment point are both (1, 2) in the script, so the expectation holds
  // for this right-aligned text whichever of them is read.
  EXPECT_XY(Point(t, "teigha_getTextPosition"), 1, 2);
  EXPECT_DOUBLE_EQ(Num(t, "teigha_getTextHeight"), 0.25);
  // The script gives the rotation as 30 degrees; the getter returns radians.
  EXPECT_NEAR(Num(t, "teigha_getTextRotation"), M_PI / 6, 1e-12);
  EXPECT_EQ(Text(t, "teigha_getTextStyle_name"), "MyStyle");
  EXPECT_EQ(Text(t, "teigha_getArcAlignedTextStyle_name"), "MyStyle");
  // This height comes from the text style, which has 0.3, and not from the entity, whose own
  // height is 0.25. The two differ on purpose in the fixture, so mixing them up fails.
  EXPECT_DOUBLE_EQ(Num(t, "teigha_getArcAlignedTextHeight"), 0.3);
  EXPECT_EQ(Text(E("textstd"), "teigha_getTextStyle_name"), "Standard");
  // An attribute definition is no single-line text for the exact class check.
  EXPECT_EQ(Text(E("attdef"), "teigha_getTextString"),
            "TypeError: teigha_getTextString argument 0 is of type OdDbAttributeDefinition, should be ptr_OdDbText");
}

TEST_F(KitGetters, MultiTextsAndTheirBox) {
  OdDbEntity* mt = E("mtext");
  EXPECT_EQ(Text(mt, "teigha_getMTextString"), "Line1\\PLine2");
  EXPECT_XY(Point(mt, "teigha_getMTextPosition"), 1, 2);
  EXPECT_DOUBLE_EQ(Num(mt, "teigha_getMTextHeight"), 0.5);
  EXPECT_DOUBLE_EQ(Num(mt, "teigha_getMTextAngle"), 0);
  EXPECT_EQ(Text(mt, "teigha_getMTextStyle_name"), "MyStyle");
  EXPECT_EQ(Num(mt, "teigha_getMTextAttachment"), 5);
  EXPECT_EQ(Text(mt, "teigha_getMTextBGFillOn"), "false");
  // The width is the 10 given to the entity. The height is taken from the getter and only bounded
  // from below, and the corner checks are then computed from both.
  const double w = Num(mt, "teigha_getMTextBoxWidth"), h = Num(mt, "teigha_getMTextBoxHeight");
  EXPECT_DOUBLE_EQ(w, 10);
  EXPECT_GT(h, 0.5);  // two lines of height 0.5
  // Middle centre attachment: the box is centred on the location.
  EXPECT_XY(Point(mt, "teigha_mtext_get_point", ", 0"), 1 - w / 2, 2 + h / 2);
  // Corners run top left, top right, bottom left, bottom right, so not around the box. With the
  // location at (1, 2) and a width of 10, the left corners lie at x = 1 - 5 = -4 and the right
  // ones at x = 6.
  EXPECT_XY(Point(mt, "teigha_mtext_get_point", ", 1"), 1 + w / 2, 2 + h / 2);
  EXPECT_XY(Point(mt, "teigha_mtext_get_point", ", 2"), 1 - w / 2, 2 - h / 2);
  EXPECT_XY(Point(mt, "teigha_mtext_get_point", ", 3"), 1 + w / 2, 2 - h / 2);
  for (const char* index : {"4", "-1"}) {
    std::string out = Stdout([&] { EvalOn(mt, std::string("return teigha_mtext_get_point(e, ") + index + ");"); });
    EXPECT_EQ(out, std::string("Javascript error: getting invalid point number for a multitext bounding box ") + index +
                       "\n");
  }
}

TEST_F(KitGetters, SplinePointsLieOnTheSplineAsEzdxfEvaluatesIt) {
  for (const char* name : {"spline", "rational", "nonuniform"}) {
    // These texts serve both as script literals and as the end of the lookup key. They must be
    // spelled as Python's %g prints them, so "0" and "1", not "0.0" and "1.0".
    for (const char* t : {"0", "0.25", "0.5", "0.8", "1"}) {
      // The script maps 0 to 1 linearly onto the valid knot range before it evaluates. For
      // "nonuniform" that range is 0 to 7, so 0.25 stands for knot value 1.75; a getter that
      // ignored the knot range would be found out there.
      XY want = Expected(std::string(name) + "_" + t);
      XY got;
      // A successful lookup also prints a line, which is captured so that its beginning can be
      // checked as well.
      std::string out = Stdout([&] { got = Point(E(name), "teigha_spline_get_point", std::string(", ") + t); });
      EXPECT_NEAR(got.first, want.first, 1e-9) << name << " at " << t;
      EXPECT_NEAR(got.second, want.second, 1e-9) << name << " at " << t;
      EXPECT_EQ(out.rfind("number of control points for spline is ", 0), 0u) << out;
    }
  }
  // This spline has five control points; the message gives twice that number first and then the
  // number itself.
  EXPECT_EQ(Stdout([&] { Point(E("spline"), "teigha_spline_get_point", ", 0.5"); }),
            "number of control points for spline is 10 or 5\n");
  // A clamped spline starts at its first and ends at its last control point.
  EXPECT_XY(Point(E("spline"), "teigha_spline_get_point", ", 0"), 0, 0);
  EXPECT_XY(Point(E("spline"), "teigha_spline_get_point", ", 1"), 6, 1);
}

TEST_F(KitGetters, SplineParameterOutsideZeroToOne) {
  // NaN needs its own case, because both t < 0 and t > 1 are false for it, so a range check
  // written that way would let it through.
  for (const char* t : {"1.0001", "-0.5", "NaN"}) {
    std::string out;
    std::string r;
    out = Stdout([&] { r = EvalOn(E("spline"), std::string("return teigha_spline_get_point(e, ") + t + ");"); });
    // The space at the end belongs to the message.
    EXPECT_EQ(r, "RangeError: Spline point lookup with parameter out of range 0-1 ") << t;
    // Nothing is printed, so the parameter is rejected before the line with the number of control
    // points is written.
    EXPECT_EQ(out, "") << t;
  }
}

TEST_F(KitGetters, SplineSegmentsAndClosedFlag) {
  // Four control points of degree 3 come with 4 + 3 + 1 = 8 knots, and the expected count is one
  // less, 7. The closed flag adds one, although both splines have the same control points.
  EXPECT_EQ(Num(E("spline8"), "teigha_getNumSegments"), 7);
  EXPECT_EQ(Num(E("spline8closed"), "teigha_getNumSegments"), 8);
  EXPECT_EQ(Text(E("spline8"), "teigha_getSplineIsClosed"), "false");
  EXPECT_EQ(Text(E("spline8closed"), "teigha_getSplineIsClosed"), "true");
}

TEST_F(KitGetters, Dimensions) {
  OdDbEntity* d = E("aligned");
  // Points whose position ezdxf computes when it lays out the dimension are compared with the
  // recorded values; points given directly to the script are written out as numbers.
  EXPECT_XY(Point(d, "teigha_getDimLinePoint"), Expected("aligned_10").first, Expected("aligned_10").second);
  EXPECT_XY(Point(d, "teigha_getAlignedXLine1"), 0, 0);
  EXPECT_XY(Point(d, "teigha_getAlignedXLine2"), 4, 3);
  // The drawing stores the oblique angle in degrees, the getter returns radians.
  EXPECT_NEAR(Num(d, "teigha_getOblique"), 15 * M_PI / 180, 1e-12);

  d = E("radial");
  EXPECT_XY(Point(d, "teigha_getRadDimCenterPoint"), 0, 0);
  EXPECT_XY(Point(d, "teigha_getRadDimChordPoint"), Expected("radial_15").first, Expected("radial_15").second);
  EXPECT_EQ(Num(d, "teigha_getRadDimLeader"), g_fx->nums.at("radial_40"));

  d = E("diametric");
  // The two ends of the diameter are easily swapped: the chord point is group 15 and the far chord
  // point group 10.
  EXPECT_XY(Point(d, "teigha_getDiaDimChordPoint"), Expected("diametric_15").first, Expected("diametric_15").second);
  EXPECT_XY(Point(d, "teigha_getDiaDimFarChordPoint"), Expected("diametric_10").first,
            Expected("diametric_10").second);
  EXPECT_EQ(Num(d, "teigha_getDiaDimLeader"), g_fx->nums.at("diametric_40"));

  d = E("angular");
  // The end of the second line is group 10 and not 16, which holds the point on the arc. The codes
  // therefore do not rise with the order of the getters, and the table spells out each pair.
  const std::pair<const char*, const char*> angular[] = {{"teigha_getxLine1Start", "angular_13"},
                                                         {"teigha_getxLine1End", "angular_14"},
                                                         {"teigha_getxLine2Start", "angular_15"},
                                                         {"teigha_getxLine2End", "angular_10"},
                                                         {"teigha_getArcPoint", "angular_16"}};
  for (const auto& [fn, key] : angular) EXPECT_XY(Point(d, fn), Expected(key).first, Expected(key).second);

  d = E("ordinate");
  EXPECT_XY(Point(d, "teigha_getOrdDimOriginPoint"), 1, 1);
  EXPECT_XY(Point(d, "teigha_getOrdDimDefiningPoint"), 3, 4);
  EXPECT_XY(Point(d, "teigha_getOrdDimLeaderPoint"), Expected("ordinate_14").first, Expected("ordinate_14").second);
  // The dimension was made as an x ordinate; the two flags have to be opposites.
  EXPECT_EQ(Text(d, "teigha_getOrdDimUsingX"), "true");
  EXPECT_EQ(Text(d, "teigha_getOrdDimUsingY"), "false");

  d = E("arcdim");
  EXPECT_XY(Point(d, "teigha_getArcDimArcPoint"), Expected("arcdim_10").first, Expected("arcdim_10").second);
  EXPECT_XY(Point(d, "teigha_getArcDimCenterPoint"), 0, 0);
}

TEST_F(KitGetters, CurvesRaysAndBlockReferences) {
  OdDbEntity* a = E("arc");
  EXPECT_XY(Point(a, "teigha_getArcCenter"), 1, 1);
  EXPECT_DOUBLE_EQ(Num(a, "teigha_getRadius"), 3);
  // ezdxf takes the arc angles in degrees, 10 and 100; the getters return radians.
  EXPECT_NEAR(Num(a, "teigha_getStartAngle"), 10 * M_PI / 180, 1e-12);
  EXPECT_NEAR(Num(a, "teigha_getEndAngle"), 100 * M_PI / 180, 1e-12);
  EXPECT_DOUBLE_EQ(Num(E("circle"), "teigha_getCircleRadius"), 2);

  OdDbEntity* el = E("ellipse");
  EXPECT_XY(Point(el, "teigha_getEllipseCenter"), 0, 0);
  EXPECT_XY(Point(el, "teigha_getMajorAxis"), 4, 1);
  // The minor axis is the major axis turned by 90 degrees and scaled by the ratio: (4, 1) becomes
  // (-1, 4), and half of that is (-0.5, 2).
  EXPECT_XY(Point(el, "teigha_getMinorAxis"), -0.5, 2);
  // Angles from the major axis, not the parameters 0.1 and 2.0 ezdxf was given.
  EXPECT_NEAR(Num(el, "teigha_getEllipseStartAngle"), std::atan2(0.5 * std::sin(0.1), std::cos(0.1)), 1e-12);
  // atan2 keeps the quadrant. For parameter 2.0 the cosine is negative and the angle is about
  // 2.31; a plain arctangent of the quotient would give about -0.83.
  EXPECT_NEAR(Num(el, "teigha_getEllipseEndAngle"), std::atan2(0.5 * std::sin(2.0), std::cos(2.0)), 1e-12);

  EXPECT_XY(Point(E("ray"), "teigha_getRayBasePoint"), 1, 2);
  EXPECT_XY(Point(E("ray"), "teigha_getRayDir"), 0, 1);
  EXPECT_XY(Point(E("xline"), "teigha_getXlineBasePoint"), 3, 4);
  // The direction has length 1 already (0.36 + 0.64), so the values hold whether or not it is
  // normalised on the way.
  EXPECT_XY(Point(E("xline"), "teigha_getXlineDir"), 0.6, 0.8);

  OdDbEntity* ref = E("insert");
  EXPECT_EQ(Text(ref, "teigha_getBlkRefName"), "BLK");
  EXPECT_XY(Point(ref, "teigha_getBlkRefPosition"), 10, 20);
  EXPECT_NEAR(Num(ref, "teigha_getBlkRefRotation"), M_PI / 4, 1e-12);
  EXPECT_DOUBLE_EQ(Num(ref, "teigha_getBlkRefScale_x"), 2);
  EXPECT_DOUBLE_EQ(Num(ref, "teigha_getBlkRefScale_y"), 3);
}

TEST_F(KitGetters, Multilines) {
  OdDbEntity* ml = E("mline");
  EXPECT_EQ(Num(ml, "teigha_get_mline_point_count"), 3);
  EXPECT_XY(Point(ml, "teigha_mline_get_point", ", 2"), 3, 4);
  EXPECT_EQ(Text(ml, "teigha_getMLineStyle"), "Standard");
  EXPECT_EQ(Text(ml, "teigha_getMLineIsClosed"), "false");
  EXPECT_DOUBLE_EQ(Num(ml, "teigha_getMLineScale"), 2);
  EXPECT_EQ(Text(ml, "teigha_getMLineSuppressStartCaps"), "false");
  EXPECT_EQ(Text(ml, "teigha_getMLineSuppressEndCaps"), "false");
  // The three vertices have indices 0 to 2, so 3 is the first invalid one. Only the printed
  // message is checked here, not the script result.
  std::string out = Stdout([&] { EvalOn(ml, "return teigha_mline_get_point(e, 3);"); });
  EXPECT_EQ(out, "Javascript error: getting invalid point number from a multiline 3\n");
}

}  // namespace

namespace {

// Entities that ezdxf cannot make, built in a database of our own.
class KitGettersBuilt : public ::testing::Test {
 protected:
  // gtest makes a new fixture object for each test, so every test starts with its own database.
  void SetUp() override { currentDatabase = &db_; }
  // Runs before the fixture object and its db_ are destroyed, so the global pointer and the
  // handles are gone before their entities are.
  void TearDown() override {
    currentDatabase = nullptr;
    jsTeighaForgetKitHandles();
  }
  // Hands the entity over to the model space of db_ and returns a plain pointer of its own type,
  // valid as long as db_ owns it. The cast is unchecked and relies on the returned id naming the
  // object just appended.
  template <class T>
  T* Add(std::unique_ptr<T> e) {
    return static_cast<T*>(db_.modelSpace()->appendOdDbEntity(std::move(e)).object());
  }
  static std::string Run(OdDbEntity* e, const std::string& body) { return EvalOn(e, body); }
  OdDbDatabase db_;
};

TEST_F(KitGettersBuilt, ArcAlignedTexts) {
  auto t = std::make_unique<OdDbArcAlignedText>();
  t->textString = "round";
  t->fontFile = "txt.shx";
  t->center = {1, 2, 0};
  t->radius = 4;
  t->startAngle = 0.5;
  t->endAngle = 1.5;
  t->offsetFromArc = 0.25;
  t->textSize = 0.75;
  OdDbArcAlignedText* e = Add(std::move(t));
  // All numbers differ from each other, so a getter that reads a neighbouring field changes the
  // joined text.
  EXPECT_EQ(Run(e,
                "var c = teigha_getArcAlignedTextCenter(e);"
                "return [teigha_get_x(c), teigha_get_y(c), teigha_getArcAlignedTextRadius(e),"
                " teigha_getArcAlignedTextStartAngle(e), teigha_getArcAlignedTextEndAngle(e),"
                " teigha_getArcAlignedTextString(e), teigha_getArcAlignedTextOffset(e),"
                " teigha_getArcAlignedTextSize(e), teigha_getArcAlignedTextFontFile(e)].join(' ');"),
            "1 2 4 0.5 1.5 round 0.25 0.75 txt.shx");
  // The style name and height getters of this family take single-line texts.
  EXPECT_EQ(Run(e, "return teigha_getArcAlignedTextStyle_name(e);"),
            "TypeError: teigha_getArcAlignedTextStyle_name argument 0 is of type OdDbArcAlignedText, should be "
            "ptr_OdDbText");
}

TEST_F(KitGettersBuilt, OleFramesAndProxies) {
  auto ole = std::make_unique<OdDbOle2Frame>();
  ole->upperLeft = {1, 5, 0};
  ole->lowerRight = {4, 2, 0};
  OdDbOle2Frame* frame = Add(std::move(ole));
  // The rotation is not set above; 0 is what a new frame has.
  EXPECT_EQ(Run(frame,
                "var a = teigha_getOLEUpperLeftPoint(e), b = teigha_getOLELowerRightPoint(e);"
                "return [teigha_get_x(a), teigha_get_y(a), teigha_get_x(b), teigha_get_y(b),"
                " teigha_getOLERotation(e)].join(' ');"),
            "1 5 4 2 0");

  auto proxy = std::make_unique<OdDbProxyEntity>();
  proxy->originalClassName = "AcDbSpecial";
  proxy->applicationDescription = "Special Application";
  proxy->originalDxfName = "SPECIAL";
  OdDbProxyEntity* p = Add(std::move(proxy));
  EXPECT_EQ(Run(p, "return [teigha_getProxyClassName(e), teigha_getProxyAppDescr(e), teigha_getProxyDXFName(e)]"
                   ".join('|');"),
            "AcDbSpecial|Special Application|SPECIAL");
}

TEST_F(KitGettersBuilt, SplinesThatDoNotMakeACurve) {
  auto sp = std::make_unique<OdDbSpline>();
  // Degree 3 needs at least four control points and there are three. The parameter 0.5 is valid,
  // so the error comes from the shape of the spline, and nothing is printed before it.
  sp->degree = 3;
  sp->controlPoints = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  sp->knots = {0, 0, 0, 1, 1, 1};
  OdDbSpline* few = Add(std::move(sp));
  std::string r;
  std::string out = kittest::Stdout([&] { r = Run(few, "return teigha_spline_get_point(e, 0.5);"); });
  EXPECT_EQ(r, "Error: Spline of degree 3 needs more than 3 control points, it has 3");
  EXPECT_EQ(out, "");

  auto bad = std::make_unique<OdDbSpline>();
  // Here the three control points are enough for degree 2, so the check on their number passes and
  // the knots decide: 3 + 2 + 1 = 6 are needed and two are given.
  bad->degree = 2;
  bad->controlPoints = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  bad->knots = {0, 1};  // too few knots
  OdDbSpline* knotless = Add(std::move(bad));
  EXPECT_EQ(Run(knotless, "return teigha_spline_get_point(e, 0.5);"),
            "Error: Spline knots or weights do not define a curve");
  // Counting segments does not need a valid curve: two knots give one segment.
  EXPECT_EQ(Run(knotless, "return teigha_getNumSegments(e);"), "1");
  // The engine is usable after the failures.
  EXPECT_EQ(Run(knotless, "return teigha_getSplineIsClosed(e);"), "false");
}

}  // namespace
