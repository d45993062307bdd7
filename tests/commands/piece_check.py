#!/usr/bin/python3
"""Checks that every poly object of a drawing document with three points or more is a proper
closed pattern piece: no open point, each arc start followed by its corner, no zero-length or
doubled edge, and an outline (arcs flattened from their own definition) that is a valid simple
polygon. Prints "pieces: N" and exits 0, or prints each fault and exits 1."""
import math
import sys

import yaml
from shapely.geometry import Polygon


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


def main():
    with open(sys.argv[1], encoding="cp1252") as f:
        document = yaml.safe_load(f)
    faults = []
    pieces = 0
    for n, obj in enumerate(document.get("Objects") or []):
        points = obj.get("Points") or []
        if obj.get("Type") != "Poly" or len(points) < 3:
            continue
        pieces += 1
        check(obj.get("Name") or f"object {n}", points, faults)
    for fault in faults:
        print(fault)
    print(f"pieces: {pieces}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
