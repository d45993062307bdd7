"""ezdxf side of the CAD database tests.

  gen VERSION OUT      writes a fixture drawing of that version (R12, R2000, R2013)
  dump FILE            prints ezdxf's view of a drawing as canonical lines
  splines FILE         prints points of each spline of model space at eleven parameters
  check FILE ACADVER   reads a drawing, prints its canonical lines, audits it; exit 1 when
                       the version differs or the audit reports an error

The canonical lines are compared with the same lines made from the C++ database.
"""
import math
import sys

import ezdxf

CLASS = {
    "LINE": "AcDbLine", "CIRCLE": "AcDbCircle", "ARC": "AcDbArc", "ELLIPSE": "AcDbEllipse",
    "LWPOLYLINE": "AcDbPolyline", "TEXT": "AcDbText", "MTEXT": "AcDbMText", "SPLINE": "AcDbSpline",
    "INSERT": "AcDbBlockReference", "ATTDEF": "AcDbAttributeDefinition", "POINT": "AcDbPoint",
    "SOLID": "AcDbSolid", "TRACE": "AcDbTrace", "3DFACE": "AcDbFace", "HATCH": "AcDbHatch",
    "LEADER": "AcDbLeader",
}
DIMCLASS = ["AcDbRotatedDimension", "AcDbAlignedDimension", "AcDb2LineAngularDimension",
            "AcDbDiametricDimension", "AcDbRadialDimension", "AcDb3PointAngularDimension",
            "AcDbOrdinateDimension"]


def num(v):
    v = float(v)
    if abs(v) < 1e-9:
        v = 0.0
    return "%.10g" % v


def pt(p, n=3):
    p = list(p) + [0.0] * 3
    return "(" + " ".join(num(c) for c in p[:n]) + ")"


def entity_line(e):
    t = e.dxftype()
    cls = CLASS.get(t, t)
    if t == "POLYLINE":
        cls = "AcDb3dPolyline" if e.dxf.flags & 8 else "AcDb2dPolyline"
    if t == "DIMENSION":
        cls = DIMCLASS[e.dxf.dimtype & 0x0F]
    out = [cls, "layer=" + e.dxf.layer, "lt=" + e.dxf.get("linetype", "BYLAYER").upper(),
           "color=%d" % e.dxf.get("color", 256)]
    if e.dxf.hasattr("true_color"):
        out.append("rgb=%06X" % e.dxf.true_color)
    if t == "LINE":
        out += ["s=" + pt(e.dxf.start), "e=" + pt(e.dxf.end)]
    elif t == "CIRCLE":
        out += ["c=" + pt(e.dxf.center), "r=" + num(e.dxf.radius)]
    elif t == "ARC":
        out += ["c=" + pt(e.dxf.center), "r=" + num(e.dxf.radius), "a=" + num(e.dxf.start_angle),
                "b=" + num(e.dxf.end_angle)]
    elif t == "LWPOLYLINE":
        out.append("closed=%d" % int(e.closed))
        out += ["v=" + pt((x, y, b)) for x, y, s, w, b in e.get_points("xyseb")]
    elif t == "POLYLINE":
        out.append("closed=%d" % int(e.is_closed))
        out += ["v=" + pt((v.dxf.location[0], v.dxf.location[1], v.dxf.get("bulge", 0.0))) for v in e.vertices]
    elif t == "TEXT":
        out += ["p=" + pt(e.dxf.insert), "h=" + num(e.dxf.height), "text=" + e.dxf.text,
                "rot=" + num(e.dxf.get("rotation", 0.0)), "style=" + e.dxf.get("style", "Standard")]
    elif t == "MTEXT":
        out += ["p=" + pt(e.dxf.insert), "h=" + num(e.dxf.char_height), "text=" + e.text,
                "w=" + num(e.dxf.get("width", 0.0)), "att=%d" % e.dxf.get("attachment_point", 1)]
    elif t == "SPLINE":
        out += ["deg=%d" % e.dxf.degree]
        out += ["cp=" + pt(p) for p in e.control_points]
        out += ["k=" + num(k) for k in e.knots]
        if len(e.weights) and any(w != 1.0 for w in e.weights):
            out += ["w=" + num(w) for w in e.weights]
    elif t == "INSERT":
        out += ["name=" + e.dxf.name, "p=" + pt(e.dxf.insert), "sx=" + num(e.dxf.get("xscale", 1.0)),
                "sy=" + num(e.dxf.get("yscale", 1.0)), "rot=" + num(e.dxf.get("rotation", 0.0))]
        out += ["att=%s:%s" % (a.dxf.tag, a.dxf.text) for a in e.attribs]
    elif t == "ATTDEF":
        out += ["tag=" + e.dxf.tag, "p=" + pt(e.dxf.insert), "text=" + e.dxf.text]
    elif t == "POINT":
        out += ["p=" + pt(e.dxf.location)]
    elif t == "DIMENSION":
        out += ["d=" + pt(e.dxf.defpoint), "d2=" + pt(e.dxf.get("defpoint2", (0, 0, 0))),
                "d3=" + pt(e.dxf.get("defpoint3", (0, 0, 0))), "d4=" + pt(e.dxf.get("defpoint4", (0, 0, 0)))]
    return " ".join(out)


def font_data(style):
    # Typeface and flags of the extended data of "ACAD": bit 24 italic, bit 25 bold (as
    # files written by CAD programs have them; ezdxf's own constants have the two swapped).
    face, flags = "", 0
    if style.has_xdata("ACAD"):
        for t in style.get_xdata("ACAD"):
            if t.code == 1000 and not face:
                face = t.value
            elif t.code == 1071:
                flags = int(t.value)
    return face, bool(flags & 0x01000000), bool(flags & 0x02000000)


def dump(doc):
    lines = []
    for layer in sorted(doc.layers, key=lambda l: l.dxf.name.upper()):
        if layer.dxf.name == "Defpoints":  # added by ezdxf on loading
            continue
        lines.append("LAYER %s color=%d lt=%s" % (layer.dxf.name, layer.dxf.color, layer.dxf.linetype.upper()))
    for lt in sorted(doc.linetypes, key=lambda l: l.dxf.name.upper()):
        dashes = [num(t.value) for t in lt.pattern_tags.tags if t.code == 49]
        lines.append("LTYPE %s [%s] %s" % (lt.dxf.name.upper(), lt.dxf.get("description", ""), " ".join(dashes)))
    for st in sorted(doc.styles, key=lambda s: s.dxf.name.upper()):
        face, italic, bold = font_data(st)
        lines.append("STYLE %s font=%s face=%s italic=%d bold=%d" % (st.dxf.name, st.dxf.get("font", ""), face,
                                                                     int(italic), int(bold)))
    props = doc.rootdict.get("DWGPROPS") if doc.dxfversion > "AC1009" else None
    if props is not None:
        comments = [t.value for t in props.tags if t.code == 6]
        lines.append("PROPS comments=" + (comments[0] if comments else ""))
    for e in doc.modelspace():
        lines.append(entity_line(e))
    for block in sorted(doc.blocks, key=lambda b: b.name.upper()):
        if block.name.upper().startswith("*PAPER_SPACE"):
            lines.append("PAPER " + block.name)
            lines += ["  " + entity_line(e) for e in block]
    for block in doc.blocks:
        name = block.name
        if name.startswith("*") or name.startswith("$"):
            continue
        lines.append("BLOCK " + name)
        for e in block:
            lines.append("  " + entity_line(e))
    return lines


def gen(version, out):
    doc = ezdxf.new(version, setup=True)
    msp = doc.modelspace()
    doc.layers.add("Outline", color=1)
    doc.layers.add("Notes", color=5, linetype="DASHED")
    msp.add_line((1, 2, 3), (4.5, -6.25, 0), dxfattribs={"layer": "Outline"})
    msp.add_line((0, 0), (1e-7, 123456.789), dxfattribs={"color": 18, "linetype": "DASHED"})
    msp.add_circle((10, 10), 2.5, dxfattribs={"layer": "Outline"})
    msp.add_arc((0, 0), 3, 30, 120, dxfattribs={"layer": "Notes"})
    pts = [(0, 0, 0, 0, 0.5), (5, 0, 0, 0, 0), (5, 5, 0, 0, -1), (0, 5, 0, 0, 0)]
    if version == "R12":
        pl = msp.add_polyline2d([(p[0], p[1]) for p in pts], dxfattribs={"layer": "Outline"})
        for v, p in zip(pl.vertices, pts):
            v.dxf.bulge = p[4]
        pl.close(True)
    else:
        msp.add_lwpolyline(pts, format="xyseb", close=True, dxfattribs={"layer": "Outline"})
        msp.add_lwpolyline([(1, 1), (2, 3), (4, 1)], dxfattribs={"layer": "0"})
    msp.add_text("Front piece", dxfattribs={"insert": (2, 3), "height": 0.25, "rotation": 90, "layer": "Notes"})
    msp.add_text("caf\u00e9 \u00bd", dxfattribs={"insert": (0, -1), "height": 0.2})
    if version != "R12":
        msp.add_mtext("Line one\\PLine two", dxfattribs={"insert": (1, 8), "char_height": 0.3, "width": 6,
                                                         "attachment_point": 5, "layer": "Notes"})
        msp.add_spline([(0, 0), (1, 2), (3, 2), (4, 0), (6, 1)], dxfattribs={"layer": "Outline"})
        s = msp.add_rational_spline([(0, 0, 0), (2, 4, 0), (5, 4, 0), (7, 0, 0)], [1, 2, 0.5, 1],
                                    degree=3, knots=[0, 0, 0, 0, 1, 1, 1, 1])
        s.dxf.layer = "Outline"
        s2 = msp.add_open_spline([(0, 0), (1, 1), (2, 0), (3, 1), (4, 0)], degree=2,
                                 knots=[0, 0, 0, 0.2, 0.7, 1, 1, 1])
        s2.dxf.layer = "Notes"
    doc.layout("Layout1").add_line((0, 0), (8, 5), dxfattribs={"layer": "Notes"})
    if version != "R12":
        doc.layouts.new("Sheet").add_circle((4, 4), 1.5)
    block = doc.blocks.new("Button", base_point=(0.5, 0.5))
    block.add_circle((0.5, 0.5), 0.5)
    block.add_line((0, 0.5), (1, 0.5))
    block.add_attdef("SIZE", (0, -0.5), dxfattribs={"height": 0.1})
    ref = msp.add_blockref("Button", (20, 5), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 45,
                                                           "layer": "Outline"})
    ref.add_auto_attribs({"SIZE": "M"})
    dim = msp.add_linear_dim(base=(0, -3), p1=(0, 0), p2=(5, 0), dimstyle="EZDXF")
    dim.render()
    rdim = msp.add_radius_dim(center=(10, 10), radius=2.5, angle=45, dimstyle="EZ_RADIUS")
    rdim.render()
    doc.saveas(out)


def main():
    cmd = sys.argv[1]
    if cmd == "gen":
        gen(sys.argv[2], sys.argv[3])
        return 0
    doc = ezdxf.readfile(sys.argv[2])
    if cmd == "common":
        for e in doc.modelspace():
            print("%s %s %d %s %d" % (e.dxftype(), e.dxf.layer, e.dxf.color, e.dxf.linetype, e.dxf.lineweight))
        return 0
    if cmd == "splines":
        for e in doc.modelspace().query("SPLINE"):
            if not len(e.control_points):
                continue
            tool = e.construction_tool()
            t0, t1 = e.knots[e.dxf.degree], e.knots[len(e.control_points)]
            for k in range(11):
                t = t0 + (t1 - t0) * k / 10
                print(num(t) + " " + pt(tool.point(t)))
        return 0
    for line in dump(doc):
        print(line)
    if cmd == "dump":
        return 0
    ok = True
    if doc.dxfversion != sys.argv[3]:
        print("VERSION %s expected %s" % (doc.dxfversion, sys.argv[3]))
        ok = False
    auditor = doc.audit()
    for err in auditor.errors:
        print("AUDIT ERROR %s: %s" % (err.code, err.message))
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
