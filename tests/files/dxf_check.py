"""Audits a DXF file with ezdxf and prints what the exchange tests compare:
"audit E F" (errors, fixes), "layers N FIRST... " , then one line per entity of the model space."""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("audit", len(auditor.errors), len(auditor.fixes))
# ezdxf adds "Defpoints" when it loads a file without it.
names = [layer.dxf.name for layer in doc.layers if layer.dxf.name not in ("0", "Defpoints")]
print("layers", len(names), " ".join(names))
print("version", doc.dxfversion)
for e in doc.modelspace():
    kind = e.dxftype()
    if kind == "TEXT":
        print("TEXT %s %g %g %g %g %s colour %d" % (e.dxf.text, e.dxf.insert[0], e.dxf.insert[1], e.dxf.height,
                                                   e.dxf.rotation, e.dxf.layer, e.dxf.color))
    elif kind == "POLYLINE":
        pts = " ".join("%g,%g" % (v.dxf.location[0], v.dxf.location[1]) for v in e.vertices)
        print("POLYLINE %d %s closed %d colour %d %s" % (len(e.vertices), e.dxf.layer, e.is_closed, e.dxf.color, pts))
    else:
        print(kind)
