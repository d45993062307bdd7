// Cut and Join against shapely on seeded random convex, concave and grid-snapped outlines:
// a cut by a closed outline gives A and B and A outside B, a join gives the union, a cut by an
// open line divides A's area.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/curves.h"
#include "geometry/cutorjoin.h"
#include "geometry/cut_shapes.h"
#include "geometry/cuttest.h"
#include "model/drawing.h"
#include "model/object.h"

namespace {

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
  int written = 0;
  for (int n = 0; n < 600; ++n) {
    const cutshapes::Case c = cutshapes::RandomCase(rng, n);
    DrawingData drawing;
    DrawingData* before = SetCurrentDrawing(&drawing);
    {
      TestCutLog log;
      ObjectClass* a = AddPolygon(drawing, c.a, true);
      ObjectClass* b = AddPolygon(drawing, c.b, c.bClosed);
      out << "case " << n << " " << cutshapes::OperationName(c.op) << "\n";
      Write(out, "A", *a);
      Write(out, "B", *b);
      CutOrJoinResult r;
      ASSERT_TRUE(CutOrJoinObjects(a, b, c.op != cutshapes::Join, &r));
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
  const cutshapes::ShapelyCheck result = cutshapes::CheckWithShapely(file.string());
  std::filesystem::remove(file);
  ASSERT_TRUE(result.read) << result.output;
  // Every case matches; case 394 (a star cut by a line that passes near the origin) once lost
  // its lower piece when the line's way back was not split where it crosses the star.
  EXPECT_EQ(result.failing, std::vector<std::string>{}) << result.output;
  EXPECT_EQ(result.status, result.failing.empty() ? 0 : 256) << result.output;
  EXPECT_GT(written, 300);
  EXPECT_GT(result.checked, written * 9 / 10) << result.output;
}

// Outlines of 50,000 segments about 0.0013 apart (a circle of radius 10 and one whose radius
// waves by 0.5 five hundred times): taking an operand drops each point that lies within 0.001
// of the point before it in both x and y, which cuts off stretches of the circle where it runs
// near 45 degrees, and the areas come out below those of the full outlines. Beyond that the
// engine loses nothing: its pieces are shapely's cut and join of the operands as taken.
TEST(CutOracle, LongOutlinesMatchShapelyOnTheOperandsAsTaken) {
  constexpr int n = 50000;
  std::vector<PointXY> circle, wavy;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * Pi * i / n, u = 2 * Pi * (i + 0.37) / n;
    circle.push_back({10 * std::cos(t), 10 * std::sin(t)});
    const double r = 10 + 0.5 * std::sin(500 * u);
    wavy.push_back({r * std::cos(u) + 0.013, r * std::sin(u)});
  }
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("sart_cut_long_" + std::to_string(::getpid()) + ".txt");
  std::ofstream out(file);
  auto write = [&out](const char* tag, const auto& points) {
    out << tag;
    char buf[64];
    for (const CutPoint& p : points) {
      std::snprintf(buf, sizeof buf, " %.17g %.17g", p.x, p.y);
      out << buf;
    }
    out << "\n";
  };
  for (const bool cut : {true, false}) {
    DrawingData drawing;
    DrawingData* before = SetCurrentDrawing(&drawing);
    {
      TestCutLog log;
      ObjectClass* a = AddPolygon(drawing, circle, true);
      ObjectClass* b = AddPolygon(drawing, wavy, true);
      const CutObject takenA(*a), takenB(*b);
      EXPECT_LT(takenA.points.size(), 42000u);  // about one in six dropped
      EXPECT_GT(takenA.points.size(), 40000u);
      out << "case long-" << (cut ? "cut" : "join") << " " << (cut ? "cut-closed" : "join") << "\n";
      write("A", takenA.points);
      write("B", takenB.points);
      CutOrJoinResult r;
      ASSERT_TRUE(CutOrJoinObjects(a, b, cut, &r));
      for (const ObjectClass* p : r.pieces) Write(out, "P", *p);
      out << "end\n";
    }
    SetCurrentDrawing(before);
  }
  out.close();
  const cutshapes::ShapelyCheck result = cutshapes::CheckWithShapely(file.string());
  std::filesystem::remove(file);
  ASSERT_TRUE(result.read) << result.output;
  EXPECT_EQ(result.checked, 2) << result.output;
  EXPECT_EQ(result.failing, std::vector<std::string>{}) << result.output;
}

}  // namespace
