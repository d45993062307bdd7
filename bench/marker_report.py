"""Marker report: the fabric our layout uses against independent nesters.

Usage: /usr/bin/python3 bench/marker_report.py BENCH_MARKER_BINARY

Runs the binary with --layout-report to lay out 20, 100 and 500 generated garment pieces on a
marker 60 wide, checks our layout with shapely (no overlaps, inside the strip), then lays out
the same flattened outlines, without rotation, with
  - pynest2d (python3-pynest2d) when it imports, else a bottom-left fill of our own here;
  - always a bounding-box shelf packer.
Per size it prints the used length, the utilisation (sum of piece areas / (W x used length))
and the time of each, and the ratio of our used length to each other's.
"""
import json
import os
import subprocess
import sys
import tempfile
import time
import warnings

warnings.filterwarnings("ignore", message="STRtree will be changed")
from shapely.affinity import translate
from shapely.geometry import Polygon
from shapely.prepared import prep
from shapely.strtree import STRtree

try:
    if os.environ.get("MARKER_NO_PYNEST2D"):
        raise ImportError("pynest2d turned off")
    import pynest2d
except ImportError:  # the bottom-left fill below stands in
    pynest2d = None


def used_length(polys):
    return max(p.bounds[2] for p in polys) - min(0.0, min(p.bounds[0] for p in polys))


def check_layout(polys, width):
    """Counts of overlapping pairs and of pieces outside 0 <= y <= W, x >= 0 (0.001)."""
    tree = STRtree(polys)
    ids = {id(q): k for k, q in enumerate(polys)}

    def index_of(hit):  # shapely 2 gives indices, shapely 1.8 the geometries
        return ids[id(hit)] if hasattr(hit, "geom_type") else int(hit)
    overlaps = 0
    for i, p in enumerate(polys):
        for j in tree.query(p):
            j = index_of(j)
            if j > i and p.intersection(polys[j]).area > 1e-9:
                overlaps += 1
    outside = sum(1 for p in polys
                  if p.bounds[0] < -1e-3 or p.bounds[1] < -1e-3 or p.bounds[3] > width + 1e-3)
    return overlaps, outside


def normalised(points):
    x0 = min(x for x, _ in points)
    y0 = min(y for _, y in points)
    return [(x - x0, y - y0) for x, y in points]


def shelf_pack(outlines, width):
    """Bounding boxes in columns across the width: tallest-first is the classic shelf rule; here
    the columns run along x, so the boxes are sorted by their length along x."""
    boxes = []
    for pts in outlines:
        xs = [x for x, _ in pts]
        ys = [y for _, y in pts]
        boxes.append((max(xs) - min(xs), max(ys) - min(ys)))
    order = sorted(range(len(boxes)), key=lambda i: -boxes[i][0])
    x = 0.0
    col_w = 0.0
    y = 0.0
    length = 0.0
    gap = 0.005
    for i in order:
        w, h = boxes[i]
        if y > 0 and y + h > width:
            x += col_w + gap
            col_w = 0.0
            y = 0.0
        y += h + gap
        col_w = max(col_w, w)
        length = max(length, x + w)
    return length


def bottom_left_fill(outlines, width, step=0.5):
    """Largest-first; each piece goes to the leftmost, then lowest, grid position where it
    overlaps nothing placed (touching is allowed)."""
    placed = []
    polys = [Polygon(normalised(p)) for p in outlines]
    order = sorted(range(len(polys)), key=lambda i: -polys[i].area)
    for i in order:
        p = polys[i]
        w, h = p.bounds[2], p.bounds[3]
        x = 0.0
        while True:
            near = [prep(o) for o in placed if o.bounds[0] < x + w and x < o.bounds[2]]
            y = 0.0
            spot = None
            while y + h <= width + 1e-9:
                q = translate(p, x, y)
                if not any(o.intersects(q) and q.intersection(o.context).area > 1e-9 for o in near):
                    spot = q
                    break
                y += step
            if spot is not None:
                placed.append(spot)
                break
            x += step
    return used_length(placed)


def nest2d(outlines, width, length):
    """pynest2d in one bin of width x length (integer units of 1/1000 inch), no rotation;
    the used length is the largest x of the placed pieces, or None when one bin did not do."""
    scale = 1000
    items = []
    for pts in outlines:
        pts = normalised(pts)
        poly = Polygon(pts)
        if poly.exterior.is_ccw:
            pts = list(reversed(pts))
        items.append(pynest2d.Item([pynest2d.Point(int(round(x * scale)), int(round(y * scale)))
                                    for x, y in pts]))
    box = pynest2d.Box(int(length * scale), int(width * scale))
    config = pynest2d.NfpConfig()
    config.rotations = [0.0]
    config.alignment = pynest2d.NfpConfig.Alignment.BOTTOM_LEFT
    config.starting_point = pynest2d.NfpConfig.Alignment.BOTTOM_LEFT
    bins = pynest2d.nest(items, box, 5, config)
    if bins != 1:
        return None
    xs = []
    for item in items:
        shape = item.transformedShape()
        xs.extend(shape.vertex(k).x() for k in range(shape.vertexCount()))
    low = min(xs)
    return (max(xs) - low) / scale


def _nest_child(conn, outlines, width, length):
    conn.send(nest2d(outlines, width, length))
    conn.close()


def nest2d_limited(outlines, width, length, seconds):
    """nest2d in a child process; None and timed_out when it takes longer than seconds."""
    import multiprocessing
    parent, child = multiprocessing.Pipe(duplex=False)
    proc = multiprocessing.Process(target=_nest_child, args=(child, outlines, width, length))
    proc.start()
    child.close()
    if parent.poll(seconds):
        result = parent.recv()
        proc.join()
        return result, False
    proc.terminate()
    proc.join()
    return None, True


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    with tempfile.TemporaryDirectory() as tmp:
        data_path = os.path.join(tmp, "layout.json")
        subprocess.run([sys.argv[1], "--layout-report=" + data_path], check=True, timeout=3600)
        with open(data_path) as f:
            data = json.load(f)
    peer = "pynest2d" if pynest2d else "bottom-left fill"
    # pynest2d is given this long per size (MARKER_NEST_SECONDS, default 600).
    nest_seconds = float(os.environ.get("MARKER_NEST_SECONDS", "600"))
    rows = []
    for size in data["sizes"]:
        n, width = size["n"], size["width"]
        outlines = [[tuple(v) for v in p] for p in size["pieces"]]
        layout = [Polygon([tuple(v) for v in p]) for p in size["layout"]]
        area = sum(Polygon(p).area for p in outlines)
        ours = used_length(layout)
        overlaps, outside = check_layout(layout, width)

        t0 = time.perf_counter()
        shelf = shelf_pack(outlines, width)
        t_shelf = time.perf_counter() - t0

        t0 = time.perf_counter()
        timed_out = False
        if pynest2d:
            other, timed_out = nest2d_limited(outlines, width, shelf * 1.05, nest_seconds)
        else:
            other = bottom_left_fill(outlines, width)
        t_other = time.perf_counter() - t0

        def util(length):
            return area / (width * length) if length else float("nan")

        row = (n, ours, util(ours), size["time"], overlaps, outside, other,
               util(other) if other else float("nan"), t_other, shelf, util(shelf), t_shelf)
        if not rows:
            print("Marker report: W = 60, no rotation; used length in inches, utilisation = "
                  "sum of piece areas / (W x used length)")
            print("%5s | %28s | %28s | %28s | %s" % ("n", "ours (length util time)", peer + " (length util time)",
                                                     "shelf (length util time)", "ours/" + peer + "  ours/shelf"))
        rows.append(row)
        (n, ours, u, t, ov, out, other, uo, to, shelf, us, ts) = row
        ratio = "%.3f" % (ours / other) if other else ("timed out" if timed_out else "n/a")
        print("%5d | %9.2f %6.1f%% %9.3fs | %9s %6.1f%% %9.3fs | %9.2f %6.1f%% %9.3fs | %s  %.3f%s" % (
            n, ours, 100 * u, t, "%.2f" % other if other else "n/a", 100 * uo, to, shelf, 100 * us, ts,
            ratio, ours / shelf, "" if ov == 0 and out == 0 else
            "  (ours: %d overlapping pairs, %d pieces outside)" % (ov, out)), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
