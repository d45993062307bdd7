// Arcs, circles, ellipses and texts seen from below (extrusion (0, 0, -1)), as CAD programs write
// mirrored drawings, lie where ezdxf places them on both reading paths; one in a tilted plane is
// left out and named.
#include <gtest/gtest.h>

#include <string>

#include "kit_test.h"

namespace {

using convtest::Dxf;
using convtest::Entity;
using convtest::ReadFile;
using convtest::RunConv;
using convtest::RunResult;
using convtest::TempDir;

const std::string kResources = std::string(SART_SOURCE_DIR) + "/resources/converter/";

// Reads the DXF with ezdxf and the document with PyYAML: each arc's first and last point are
// ezdxf's start and end point (or its end and start point: the DXF-library path draws an arc
// seen from below from its end, as one that a mirroring block reference places) and every
// point lies on the circle about ezdxf's world centre; each circle's points lie on it; each
// ellipse starts and ends where ezdxf's does; each text stands at ezdxf's world insertion point,
// running the way its own x axis points in the world.
// Prints one line per object ("ok ..." or what is off), then the counts.
const char* const kCheck = R"PY(import math, sys
import ezdxf, yaml
doc = ezdxf.readfile(sys.argv[1])
drawing = yaml.safe_load(open(sys.argv[2], encoding='utf-8'))
objects = drawing.get('Objects') or []
entities = [e for e in doc.modelspace() if e.dxftype() in ('ARC', 'CIRCLE', 'ELLIPSE', 'TEXT')
            and (sys.argv[3] == 'all' or e.dxftype() != 'ELLIPSE')
            and abs(e.dxf.get('extrusion', (0, 0, 1))[0]) < 1e-9]
def near(p, q):
    return abs(p[0] - q[0]) < 1e-3 and abs(p[1] - q[1]) < 1e-3
print('objects', len(objects), 'entities', len(entities))
for e, o in zip(entities, objects):
    pts = [(float(p['X']), float(p['Y'])) for p in o['Points']]
    kind = e.dxftype()
    if kind in ('ARC', 'CIRCLE'):
        c = e.ocs().to_wcs(e.dxf.center)
        on = all(abs(math.hypot(x - c.x, y - c.y) - e.dxf.radius) < 1e-3 for x, y in pts)
        ends = kind == 'CIRCLE' or (near(pts[0], e.start_point) and near(pts[-1], e.end_point)) or \
            (sys.argv[4] == 'either' and near(pts[-1], e.start_point) and near(pts[0], e.end_point))
        print(kind, 'ok' if on and ends else 'off %s %s %s' % (pts[0], pts[-1], (e.start_point, e.end_point) if kind == 'ARC' else c))
    elif kind == 'ELLIPSE':
        ok = near(pts[0], e.start_point) and near(pts[-1], e.end_point)
        print(kind, 'ok' if ok else 'off %s %s %s %s' % (pts[0], pts[-1], e.start_point, e.end_point))
    else:
        at = e.ocs().to_wcs(e.dxf.insert)
        d = e.ocs().to_wcs(ezdxf.math.Vec3.from_deg_angle(e.dxf.rotation)) - e.ocs().to_wcs((0, 0, 0))
        angle = float(o['Angle'])
        ok = near(pts[0], at) and abs(math.cos(angle) - d.x) < 1e-4 and abs(math.sin(angle) - d.y) < 1e-4
        print(kind, 'ok' if ok else 'off %s %s %s %s' % (pts[0], at, angle, d))
)PY";

Entity Below(Entity e) {
  e.insert(e.end(), {{210, "0"}, {220, "0"}, {230, "-1"}});
  return e;
}

}  // namespace

TEST(Extrusion, MirroredShapesLieWhereEzdxfPlacesThemOnBothPaths) {
  const Entity arc = {{0, "ARC"}, {8, "0"}, {10, "100"}, {20, "250"}, {30, "0"}, {40, "5"}, {50, "0"}, {51, "90"}};
  const Entity arc2 = {{0, "ARC"}, {8, "0"}, {10, "-7"}, {20, "3"}, {30, "2"}, {40, "4"}, {50, "200"}, {51, "30"}};
  const Entity circle = {{0, "CIRCLE"}, {8, "0"}, {10, "30"}, {20, "40"}, {30, "0"}, {40, "2"}};
  const Entity text = {{0, "TEXT"}, {8, "0"}, {10, "10"}, {20, "20"}, {30, "0"}, {40, "1.5"}, {1, "Mirrored"},
                       {50, "30"}};
  const Entity ellipse = {{0, "ELLIPSE"}, {8, "0"}, {100, "AcDbEntity"}, {100, "AcDbEllipse"}, {10, "50"}, {20, "60"},
                          {30, "0"}, {11, "10"}, {21, "0"}, {31, "0"}, {40, "0.5"}, {41, "0"}, {42, "1.5707963267949"}};
  const Entity tilted = {{0, "ARC"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "0"}, {40, "3"}, {50, "0"}, {51, "90"},
                         {210, "0.6"}, {220, "0"}, {230, "0.8"}};
  const std::string fixture =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n" + Dxf({Below(arc), Below(arc2), Below(circle), Below(text), Below(ellipse), arc, text, tilted});
  const struct {
    const char* type;
    const char* script;
    const char* kinds;     // what the check compares: the DXF-library path reads no ellipses
    const char* objects;   // objects the document holds
    const char* named;     // how the read names the tilted arc
    const char* order;     // arcs from start to end, or either way
  } cases[] = {
      {"ACAD2013", "teigha_read.js", "all", "objects 7 entities 7", "teigha_read.js: 1 DbArc out of the drawing plane not read",
       "start"},
      {"DIME", "dime_read.js", "noellipse", "objects 6 entities 6",
       "Left out 1 entity in a plane other than the drawing's (ARC 1)", "either"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    TempDir dir;
    dir.Write("mirrored.dxf", fixture);
    RunResult r = RunConv(dir.path(), {"--type", c.type, "--read", "true", "-j", kResources + c.script, "-d",
                                       "mirrored.dxf", "-y", "doc.yaml"});
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(c.named), std::string::npos) << r.out;
    ASSERT_TRUE(kittest::RunPython(dir, kCheck, dir / "mirrored.dxf " + dir / "doc.yaml " + c.kinds + " " + c.order))
        << ReadFile(dir / "python.log");
    const std::string log = ReadFile(dir / "python.log");
    EXPECT_EQ(log.substr(0, log.find('\n')), c.objects) << log;
    EXPECT_EQ(log.find("off"), std::string::npos) << log;
  }
}
