// Cut and Join against shapely on seeded random convex, concave and grid-snapped outlines:
// a cut by a closed outline gives A and B and A outside B, a join gives the union, a cut by an
// open line divides A's area.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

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

}  // namespace
