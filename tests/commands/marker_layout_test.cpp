// SelectArrange of thirty garment pieces set down above the marker: shapely finds no two laid
// out pieces overlapping and all within the strip, and each piece was only translated.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "../../bench/garments.h"
#include "commands/driven.h"
#include "geometry/arrange.h"

namespace {

// Lays the pieces out by a scripted run of the command and judges the result twice. Point
// coordinates are saved per piece before the run and compared by index with the objects read back
// after it, so the drawing has to keep its object order. The laid out outlines also go to a
// temporary file, which a Python script reads, and its exit status and report decide the overlap
// check.
class MarkerLayoutTest : public DrivenTest {};

// Returns copies, so the saved coordinates stay as they were when the command moves the points.
std::vector<std::pair<double, double>> PointsOf(const ObjectClass* o) {
  std::vector<std::pair<double, double>> v;
  for (const PointClass* p = o->firstPoint; p; p = p->next) v.emplace_back(p->x, p->y);
  return v;
}

TEST_F(MarkerLayoutTest, SelectArrangeLaysThirtyPiecesOutWithoutOverlaps) {
  Script("set XarcPieces 12\nscreen 800 600\nview -5 -5 3");
  constexpr double kWidth = 60;
  CurrentDrawing()->markerArea = MarkerAreaClass();
  CurrentDrawing()->markerArea.height = kWidth;
  const std::vector<ObjectClass*> pieces = garments::SetDown(garments::Pieces(30), kWidth);
  std::vector<std::vector<std::pair<double, double>>> before;
  for (ObjectClass* o : pieces) before.push_back(PointsOf(o));
  // Everything in a selection window.
  Script("cmd SelectArrange\nkey W\nclick -2 -2\nclick 240 190\nrclick 50 50");
  // An empty stack shows that the command has ended; a layout still in progress would make the
  // later checks meaningless.
  ASSERT_TRUE(run.System().CommandStack.empty()) << out.str();
  const std::vector<ObjectClass*> after = Objects();
  ASSERT_EQ(after.size(), pieces.size());

  const std::string file = std::string(::testing::TempDir()) + "marker_layout_" +
                           std::to_string(::getpid()) + ".txt";
  {
    // The stream lives in its own block so that it is flushed and closed before Python opens the
    // file.
    std::ofstream data(file);
    data << kWidth << "\n";
    char buf[64];
    for (ObjectClass* o : after) {
      VirtualObj outline;
      outline.Build(*o);
      for (const VirtualPoint& s : outline.Segments) {
        // Seventeen significant digits carry a double through text unchanged.
        std::snprintf(buf, sizeof buf, "%.17g %.17g ", s.X1, s.Y1);
        data << buf;
      }
      data << "\n";
    }
  }
  for (std::size_t i = 0; i < after.size(); ++i) {
    const auto now = PointsOf(after[i]);
    ASSERT_EQ(now.size(), before[i].size());
    // The first point gives the piece's shift, and each other point must show the same one; a
    // turned or mirrored piece would not.
    const double dx = now[0].first - before[i][0].first, dy = now[0].second - before[i][0].second;
    EXPECT_LT(now[0].second, kWidth) << "piece " << i << " was placed on the marker";
    for (std::size_t k = 0; k < now.size(); ++k) {
      EXPECT_NEAR(now[k].first - before[i][k].first, dx, 1e-9) << "piece " << i << " point " << k;
      EXPECT_NEAR(now[k].second - before[i][k].second, dy, 1e-9) << "piece " << i << " point " << k;
    }
  }
  const std::string script = std::string(SART_SOURCE_DIR) + "/tests/commands/marker_shapely.py";
  const std::string command = "timeout 120 /usr/bin/python3 " + script + " " + file + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string report;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) report += line;
  const int status = ::pclose(pipe);
  std::remove(file.c_str());
  EXPECT_EQ(status, 0) << report;
  // A zero status alone would also pass a script that looked at nothing.
  EXPECT_NE(report.find("checked 30"), std::string::npos) << report;
}

}  // namespace
