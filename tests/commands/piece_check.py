#!/usr/bin/python3
"""Checks that every poly object of a drawing document with three points or more is a proper
closed pattern piece: no open point, each arc start followed by its corner, no zero-length or
doubled edge, and an outline (arcs flattened from their own definition) that is a valid simple
polygon. Prints "pieces: N" and exits 0, or prints each fault and exits 1."""
import math
import sys

import yaml
from shapely.geometry import Point, Polygon


def arc_points(s, k, e, n=64):
    # M + (S - K) cos t + (E - K) sin t, M = S + E - K, t from -pi/2 (at S) to -pi (at E).
    m = (s[0] + e[0] - k[0], s[1] + e[1] - k[1])
    out = []
    for i in range(1, n):
        t = -math.pi / 2 - math.pi / 2 * i / n
        out.append((m[0] + (s[0] - k[0]) * math.cos(t) + (e[0] - k[0]) * math.sin(t),
                    m[1] + (s[1] - k[1]) * math.cos(t) + (e[1] - k[1]) * math.sin(t)))
    return out


def check(name, points, faults):
    kinds = [p["PointType"] for p in points]
    xy = [(float(p["X"]), float(p["Y"])) for p in points]
    count = len(points)
    if "Open" in kinds:
        faults.append(f"{name}: not closed (open point {kinds.index('Open')})")
    for i, kind in enumerate(kinds):
        nxt = kinds[(i + 1) % count]
        prev = kinds[i - 1]
        if kind == "Xarc" and nxt != "Corner":
            faults.append(f"{name}: arc start {i} is not followed by a corner")
        if kind == "Corner" and prev != "Xarc":
            faults.append(f"{name}: corner {i} does not follow an arc start")
    edges = set()
    ring = []
    for i in range(count):
        a, b = xy[i], xy[(i + 1) % count]
        if kinds[i] == "Corner":
            continue
        if kinds[i] == "Xarc":
            b = xy[(i + 2) % count]
            ring.append(a)
            ring.extend(arc_points(a, xy[(i + 1) % count], b))
        else:
            ring.append(a)
        if math.dist(a, b) < 1e-9:
            faults.append(f"{name}: zero-length edge at point {i}")
        edge = (min(a, b), max(a, b))
        if edge in edges:
            faults.append(f"{name}: edge {a}-{b} drawn twice")
        edges.add(edge)
    polygon = Polygon(ring)
    if not polygon.is_valid:
        faults.append(f"{name}: the outline crosses itself")
    elif polygon.area < 1:
        faults.append(f"{name}: area {polygon.area:.3f} is too small for a piece")


def ring_of(points):
    kinds = [p["PointType"] for p in points]
    xy = [(float(p["X"]), float(p["Y"])) for p in points]
    ring = []
    for i, kind in enumerate(kinds):
        if kind == "Corner":
            continue
        ring.append(xy[i])
        if kind == "Xarc":
            ring.extend(arc_points(xy[i], xy[(i + 1) % len(xy)], xy[(i + 2) % len(xy)]))
    return ring


def drawn_points(obj):
    for record in obj.get("DrawingLines") or []:
        for p in record.get("Points") or []:
            yield (float(p["X"]), float(p["Y"]))


def check_notches(name, obj, faults):
    inside = Polygon(ring_of(obj["Points"])).buffer(-1e-3)
    notched = [p for p in obj["Points"] if int(p.get("Notch") or 0) != 0]
    if notched and not obj.get("DrawingLines"):
        faults.append(f"{name}: no drawn lines to check its notches with")
    for x, y in drawn_points(obj):
        if inside.contains(Point(x, y)):
            faults.append(f"{name}: a notch points into the piece at ({x:.4f}, {y:.4f})")


def check_view(name, obj, view, faults):
    x0, y0, ppi, width, height = view
    x1, y1 = x0 + width / ppi, y0 + height / ppi
    slack = 1 / ppi
    places = [(float(p["X"]), float(p["Y"])) for p in obj.get("Points") or []]
    for x, y in places + list(drawn_points(obj)):
        if not (x0 - slack <= x <= x1 + slack and y0 - slack <= y <= y1 + slack):
            faults.append(f"{name}: ({x:.3f}, {y:.3f}) is out of the view "
                          f"({x0:.3f}, {y0:.3f})-({x1:.3f}, {y1:.3f})")
            return


def main():
    args = sys.argv[1:]
    notches = "--notches" in args
    view = None
    if "--view" in args:
        at = args.index("--view")
        view = [float(v) for v in args[at + 1:at + 6]]
    with open(args[0], encoding="cp1252") as f:
        document = yaml.safe_load(f)
    faults = []
    pieces = 0
    for n, obj in enumerate(document.get("Objects") or []):
        name = obj.get("Name") or f"object {n}"
        if view:
            check_view(name, obj, view, faults)
        points = obj.get("Points") or []
        if obj.get("Type") != "Poly" or len(points) < 3:
            continue
        pieces += 1
        check(name, points, faults)
        if notches:
            check_notches(name, obj, faults)
    for fault in faults:
        print(fault)
    print(f"pieces: {pieces}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
