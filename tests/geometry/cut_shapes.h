// Seeded random operands of the cut and join oracles (the engine's and the editor's): convex,
// concave and grid-snapped outlines, cut by a closed outline, joined, or cut by an open
// three-point line; and the run of the shapely checker on a file of cases.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "foundation/mathcommon.h"

namespace cutshapes {

enum Shape { Convex, Concave, Grid };
enum Operation { CutClosed, Join, CutOpen };

inline const char* OperationName(Operation op) {
  return op == CutClosed ? "cut-closed" : op == Join ? "join" : "cut-open";
}

// Points around a centre at sorted angles: convex (on a circle of varying phase), concave (radii
// varying) or snapped to a grid of 0.5.
inline std::vector<PointXY> Outline(std::mt19937& rng, Shape shape, double cx, double cy) {
  std::uniform_real_distribution<double> unit(0, 1);
  const int n = 3 + static_cast<int>(unit(rng) * 20);
  std::vector<double> angles;
  for (int i = 0; i < n; ++i) angles.push_back(unit(rng) * 2 * Pi);
  std::sort(angles.begin(), angles.end());
  std::vector<PointXY> p;
  for (const double t : angles) {
    const double r = shape == Convex ? 4 : 2 + 3 * unit(rng);
    double x = cx + r * std::cos(t), y = cy + r * std::sin(t);
    if (shape == Grid) {
      x = std::round(x * 2) / 2;
      y = std::round(y * 2) / 2;
    }
    // Vertices closer than the engine's tolerances (0.001 apart, or the same place to one part
    // in 10^4) are merged by design; keep them apart.
    if (std::any_of(p.begin(), p.end(), [&](const PointXY& q) { return std::hypot(q.x - x, q.y - y) < 0.05; }))
      continue;
    p.push_back(PointXY{x, y});
  }
  return p;
}

// The operands of case n: A (closed) is shape n % 3; the operation is (n / 3) % 3; B is a closed
// outline of shape (n / 9) % 3 shifted by up to 3, or an open line across A whose middle point
// is snapped to whole units for a grid A.
struct Case {
  Operation op;
  std::vector<PointXY> a, b;
  bool bClosed;
};

inline Case RandomCase(std::mt19937& rng, int n) {
  std::uniform_real_distribution<double> shift(-3, 3);
  Case c;
  const Shape shape = static_cast<Shape>(n % 3);
  c.op = static_cast<Operation>((n / 3) % 3);
  c.a = Outline(rng, shape, 0, 0);
  c.bClosed = c.op != CutOpen;
  if (c.op == CutOpen) {
    const double t = shift(rng);
    const double mx = shift(rng);
    const double my = shift(rng) / 2;
    c.b = {{-8, t}, {shape == Grid ? std::round(mx) : mx, my}, {8, -t}};
  } else {
    // The centre's y is drawn before its x (the order the cases were first made in).
    const double cy = shift(rng);
    const double cx = shift(rng);
    c.b = Outline(rng, static_cast<Shape>((n / 9) % 3), cx, cy);
  }
  return c;
}

// What tests/geometry/cut_shapely.py said of a file of cases: its output, its exit status (as
// pclose gives it), its count line and the names of the failing cases.
struct ShapelyCheck {
  std::string output;
  int status = -1;
  bool read = false;  // the count line was found
  int checked = 0, skipped = 0, failed = 0;
  std::vector<std::string> failing;
};

inline ShapelyCheck CheckWithShapely(const std::string& file) {
  ShapelyCheck check;
  const std::string cmd =
      "/usr/bin/python3 '" SART_SOURCE_DIR "/tests/geometry/cut_shapely.py' '" + file + "' 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return check;
  char buf[512];
  while (fgets(buf, sizeof buf, pipe)) check.output += buf;
  check.status = pclose(pipe);
  const auto at = check.output.find("checked ");
  check.read = at != std::string::npos &&
               std::sscanf(check.output.c_str() + at, "checked %d %d %d", &check.checked, &check.skipped,
                           &check.failed) == 3;
  for (std::size_t p = check.output.find("fail "); p != std::string::npos; p = check.output.find("fail ", p + 1))
    check.failing.push_back(check.output.substr(p + 5, check.output.find(' ', p + 5) - p - 5));
  return check;
}

}  // namespace cutshapes
