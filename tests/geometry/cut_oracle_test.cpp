// Cut and Join against shapely on seeded random convex, concave and grid-snapped outlines:
// a cut by a closed outline gives A and B and A outside B, a join gives the union, a cut by an
// open line divides A's area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "foundation/curves.h"
#include "geometry/cutorjoin.h"
#include "geometry/cuttest.h"
#include "model/drawing.h"
#include "model/object.h"

namespace {

enum Shape { Convex, Concave, Grid };

// Points around a centre at sorted angles: convex (on a circle of varying phase), concave (radii
// varying) or snapped to a grid of 0.5.
std::vector<PointXY> Outline(std::mt19937& rng, Shape shape, double cx, double cy) {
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

void Write(std::ofstream& out, const char* tag, const ObjectClass& o) {
  out << tag;
  char buf[64];
  for (const PointClass* p = o.firstPoint; p; p = p->next) {
    std::snprintf(buf, sizeof buf, " %.17g %.17g", p->x, p->y);
    out << buf;
  }
  out << "\n";
}

TEST(CutOracle, PiecesMatchShapely) {
  const int steps = CurveSteps();
  SetCurveSteps(DefaultCurveSteps);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("sart_cut_oracle_" + std::to_string(::getpid()) + ".txt");
  std::ofstream out(file);
  std::mt19937 rng(2026);
  std::uniform_real_distribution<double> shift(-3, 3);
  int written = 0;
  for (int n = 0; n < 600; ++n) {
    const Shape shape = static_cast<Shape>(n % 3);
    const int op = (n / 3) % 3;  // 0 cut by a closed outline, 1 join, 2 cut by a line
    DrawingData drawing;
    DrawingData* before = SetCurrentDrawing(&drawing);
    {
      TestCutLog log;
      ObjectClass* a = AddPolygon(drawing, Outline(rng, shape, 0, 0), true);
      ObjectClass* b = nullptr;
      if (op == 2) {
        const double t = shift(rng);
        b = AddPolygon(drawing, {{-8, t}, {shift(rng), shift(rng) / 2}, {8, -t}}, false);
        if (shape == Grid) b->firstPoint->next->x = std::round(b->firstPoint->next->x);
      } else {
        b = AddPolygon(drawing, Outline(rng, static_cast<Shape>((n / 9) % 3), shift(rng), shift(rng)), true);
      }
      out << "case " << n << " " << (op == 0 ? "cut-closed" : op == 1 ? "join" : "cut-open") << "\n";
      Write(out, "A", *a);
      Write(out, "B", *b);
      CutOrJoinResult r;
      ASSERT_TRUE(CutOrJoinObjects(a, b, op != 1, &r));
      // Only operands whose outlines cross are compared: an outline inside the other without
      // touching is a separate boundary and stays whole.
      const bool crossed = log.ReportText().find("Index:") != std::string::npos;
      for (const ObjectClass* p : r.pieces) Write(out, "P", *p);
      if (crossed) out << "end\n";
      written += crossed;
    }
    SetCurrentDrawing(before);
  }
  out.close();
  SetCurveSteps(steps);
  const std::string cmd = "/usr/bin/python3 '" SART_SOURCE_DIR "/tests/geometry/cut_shapely.py' '" +
                          file.string() + "' 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string output;
  char buf[512];
  while (fgets(buf, sizeof buf, pipe)) output += buf;
  const int status = pclose(pipe);
  std::filesystem::remove(file);
  int checked = 0, skipped = 0, failed = 0;
  const auto at = output.find("checked ");
  ASSERT_NE(at, std::string::npos) << output;
  ASSERT_EQ(std::sscanf(output.c_str() + at, "checked %d %d %d", &checked, &skipped, &failed), 3);
  std::vector<std::string> failing;
  for (std::size_t p = output.find("fail "); p != std::string::npos; p = output.find("fail ", p + 1))
    failing.push_back(output.substr(p + 5, output.find(' ', p + 5) - p - 5));
  // Every case matches; case 394 (a star cut by a line that passes near the origin) once lost
  // its lower piece when the line's way back was not split where it crosses the star.
  EXPECT_EQ(failing, std::vector<std::string>{}) << output;
  EXPECT_EQ(status, failing.empty() ? 0 : 256) << output;
  EXPECT_GT(written, 300);
  EXPECT_GT(checked, written * 9 / 10) << output;
}

}  // namespace
