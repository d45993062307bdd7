"""Checks cut and join results against shapely.

Input file: one case per block.
  case <name> <op>           op: cut-closed, cut-open, join
  A x y x y ...
  B x y x y ...
  P x y x y ...              one line per piece (closed outlines)
  end
Prints one line per failing case ("fail <name> (<op>): <reason>"), then
"checked <passed> <skipped> <failed>"; exits 1 when a case failed.
"""
import sys

from shapely.geometry import LineString, Polygon
from shapely.ops import unary_union


def points(words):
    v = [float(w) for w in words]
    return list(zip(v[0::2], v[1::2]))


def same(area_got, geom_got, want):
    scale = max(want.area, 1e-12)
    if abs(area_got - want.area) > 1e-9 * scale:
        return "area %.17g, want %.17g" % (area_got, want.area)
    diff = geom_got.symmetric_difference(want).area
    if diff > 1e-9 * scale:
        return "symmetric difference %.3g of %.17g" % (diff, want.area)
    return None


def check(op, a, b, pieces):
    A = Polygon(a)
    if not A.is_valid:
        return "skip"
    polys = [Polygon(p) for p in pieces if len(p) >= 3]
    if op == "cut-open":
        total = sum(p.area for p in polys)
        if abs(total - A.area) > 1e-9 * A.area:
            return "areas sum to %.17g, want %.17g" % (total, A.area)
        for p in polys:
            if p.difference(A).area > 1e-9 * A.area:
                return "a piece leaves A"
        return None
    B = Polygon(b)
    if not B.is_valid:
        return "skip"
    if op == "cut-closed":
        inside = [p for p in polys if B.contains(p.representative_point())]
        outside = [p for p in polys if not B.contains(p.representative_point())]
        for got, want, what in ((inside, A.intersection(B), "A and B"),
                                (outside, A.difference(B), "A outside B")):
            area = sum(p.area for p in got)
            error = same(area, unary_union(got) if got else Polygon(), want)
            if error:
                return what + ": " + error
        return None
    # join: the largest piece is the outline of the union, the others are the holes in it
    if not polys:
        return "no piece"
    polys.sort(key=lambda p: -p.area)
    outer = polys[0]
    holes = polys[1:]
    area = outer.area - sum(p.area for p in holes)
    got = outer.difference(unary_union(holes)) if holes else outer
    return same(area, got, A.union(B))


def main():
    checked = skipped = 0
    failures = []
    case = None
    for line in open(sys.argv[1]):
        w = line.split()
        if not w:
            continue
        if w[0] == "case":
            case = {"name": w[1], "op": w[2], "P": []}
        elif w[0] in ("A", "B"):
            case[w[0]] = points(w[1:])
        elif w[0] == "P":
            case["P"].append(points(w[1:]))
        elif w[0] == "end":
            result = check(case["op"], case["A"], case["B"], case["P"])
            if result == "skip":
                skipped += 1
            elif result:
                failures.append("fail %s (%s): %s" % (case["name"], case["op"], result))
            else:
                checked += 1
    for f in failures:
        print(f)
    print("checked %d %d %d" % (checked, skipped, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
