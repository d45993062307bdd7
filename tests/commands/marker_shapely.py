"""Checks a marker layout with shapely.

Input file: the width on the first line, then one piece a line: x y x y ... (a closed outline).
Prints "overlap I J AREA" per overlapping pair, "outside I" per piece not within
0 <= y <= W and x >= 0 (tolerance 0.001), then "checked N"; exits 1 on any finding.
"""
import sys

from shapely.geometry import Polygon
from shapely.strtree import STRtree


def main():
    with open(sys.argv[1]) as f:
        width = float(f.readline())
        polys = []
        for line in f:
            v = [float(w) for w in line.split()]
            if v:
                polys.append(Polygon(list(zip(v[0::2], v[1::2]))))
    bad = 0
    tree = STRtree(polys)
    ids = {id(q): k for k, q in enumerate(polys)}

    def index_of(hit):  # shapely 2 gives indices, shapely 1.8 the geometries
        return ids[id(hit)] if hasattr(hit, "geom_type") else int(hit)
    for i, p in enumerate(polys):
        for j in tree.query(p):
            j = index_of(j)
            if j <= i:
                continue
            area = p.intersection(polys[j]).area
            if area > 1e-9:
                print("overlap %d %d %.3g" % (i, j, area))
                bad += 1
        x0, y0, _, y1 = p.bounds
        if x0 < -1e-3 or y0 < -1e-3 or y1 > width + 1e-3:
            print("outside %d" % i)
            bad += 1
    print("checked %d" % len(polys))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
