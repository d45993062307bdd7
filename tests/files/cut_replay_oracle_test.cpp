// Cut and Join through the editor against shapely: seeded convex, concave and grid-snapped
// operands (geometry/cut_shapes.h) loaded from pattern files, a Cut or Join record replayed on
// them by one `sartcheck drive` run, the pieces read back from the drawing documents and
// checked by tests/geometry/cut_shapely.py.
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/journaled.h"
#include "foundation/yaml.h"
#include "geometry/cut_shapes.h"

namespace {

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// A loaded pattern file keeps 15 significant digits of each coordinate: the operands are rounded
// alike, so that the checker gets the very points the editor cuts.
void AsLoaded(std::vector<PointXY>& points) {
  char buf[32];
  for (PointXY& p : points)
    for (double* v : {&p.x, &p.y}) {
      std::snprintf(buf, sizeof buf, "%.15g", *v);
      *v = std::strtod(buf, nullptr);
    }
}

// A pattern file of A (closed) and B (closed, or open at its last point).
std::string PatternFile(const cutshapes::Case& c) {
  std::string text = "main()\n{\n";
  for (const auto* points : {&c.a, &c.b}) {
    text += "  newobject(\"POLY\", \"USELAYERCOLOR\", \"NONE\", \"SOLID_LINE\", 0, 1);\n";
    for (std::size_t i = 0; i < points->size(); ++i) {
      const bool open = points == &c.b && !c.bClosed && i + 1 == points->size();
      text += "  addpoint(" + Number((*points)[i].x) + ", " + Number((*points)[i].y) + ", \"" +
              (open ? "OPEN" : "LINE") + "\");\n";
    }
  }
  return text + "}\n";
}

// The record of a Cut or Join picking object 0, then object 1.
std::string RunFile(const char* command) {
  std::string s = std::string("- Command: ") + command + "\n  Selections: \n";
  for (int i = 0; i < 2; ++i)
    s += "  - Selection: \n    - StartPos: " + std::to_string(i) + "\n    Position: " + std::to_string(i + 1) +
         "\n    Type: One Object\n";
  return s;
}

// The places of the points of every object of a drawing document.
std::vector<std::vector<PointXY>> DocumentOutlines(const std::string& path) {
  std::vector<std::vector<PointXY>> outlines;
  for (const auto& object : DocumentObjects(path)) {
    outlines.emplace_back();
    for (const DocumentPoint& p : object) outlines.back().push_back({p.x, p.y});
  }
  return outlines;
}

// Per Cut or Join record of the journal, in order: whether its cut report lists intersections.
std::vector<bool> ReportedCrossings(const std::string& path) {
  std::vector<bool> crossed;
  Yaml doc;
  EXPECT_TRUE(doc.LoadFile(AnsiString(path))) << path;
  const pYamlNode& root = doc.Root();
  for (int i = 0; i < root->ItemCount(); ++i) {
    pYamlNode record = root->Item(i);
    const std::string command = record->HasChild("Command") ? record->Child("Command")->Text().str() : "";
    if (command != "Cut" && command != "Join") continue;
    bool any = false;
    if (record->HasChild("CutData") && record->Child("CutData")->HasChild("Intersections"))
      any = record->Child("CutData")->Child("Intersections")->ItemCount() > 0;
    crossed.push_back(any);
  }
  return crossed;
}

void Write(std::ofstream& out, const char* tag, const std::vector<PointXY>& points) {
  out << tag;
  for (const PointXY& p : points) out << " " << Number(p.x) << " " << Number(p.y);
  out << "\n";
}

bool SameOutline(const std::vector<PointXY>& a, const std::vector<PointXY>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i].x - b[i].x) > 1e-12 || std::fabs(a[i].y - b[i].y) > 1e-12) return false;
  return true;
}

TEST(CutReplayOracle, PiecesMatchShapely) {
  const std::string exe = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "no sartcheck";
  TempFolder folder;
  WriteAll(folder.File("cut.yaml"), RunFile("Cut"));
  WriteAll(folder.File("join.yaml"), RunFile("Join"));
  // One drive run for every case: each loads its pattern file (which clears the drawing),
  // replays one record and writes the drawing document.
  constexpr int kCases = 450;
  std::vector<cutshapes::Case> cases;
  std::mt19937 rng(36);
  std::string script = "journal journal.yaml\n";
  for (int n = 0; n < kCases; ++n) {
    cases.push_back(cutshapes::RandomCase(rng, n));
    AsLoaded(cases.back().a);
    AsLoaded(cases.back().b);
    const std::string name = std::to_string(n);
    WriteAll(folder.File("case" + name + ".pat"), PatternFile(cases.back()));
    script += "load case" + name + ".pat\nreplay " + (cases.back().op == cutshapes::Join ? "join" : "cut") +
              ".yaml\nyaml out" + name + ".yaml\n";
  }
  WriteAll(folder.File("script.txt"), script);
  const std::string command =
      "cd " + folder.File("") + " && timeout 600 " + exe + " drive script.txt > out.txt 2>&1";
  const int status = std::system(command.c_str());
  const std::string output = ReadAll(folder.File("out.txt"));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_EQ(output.find("unanswered"), std::string::npos) << output;
  EXPECT_EQ(output.find("error: "), std::string::npos) << "no record is refused: " << output;

  // Only operands whose outlines cross are compared (as in the engine's oracle): a replayed
  // record whose cut report in the journal lists no intersection is passed over, since an
  // outline inside the other without touching stays a boundary of its own.
  const std::vector<bool> crossed = ReportedCrossings(folder.File("journal.yaml"));
  ASSERT_EQ(crossed.size(), cases.size()) << "one Cut or Join record a case";
  const std::string file = folder.File("cases.txt");
  std::ofstream out(file);
  int written = 0;
  for (int n = 0; n < kCases; ++n) {
    const cutshapes::Case& c = cases[n];
    std::vector<std::vector<PointXY>> pieces = DocumentOutlines(folder.File("out" + std::to_string(n) + ".yaml"));
    if (c.op != cutshapes::Join) {
      // A cut leaves B as it was, after the pieces.
      ASSERT_FALSE(pieces.empty()) << "case " << n;
      EXPECT_TRUE(SameOutline(pieces.back(), c.b)) << "case " << n << ": B is unchanged";
      pieces.pop_back();
    }
    if (!crossed[n]) continue;
    out << "case " << n << " " << cutshapes::OperationName(c.op) << "\n";
    Write(out, "A", c.a);
    Write(out, "B", c.b);
    for (const auto& p : pieces) Write(out, "P", p);
    out << "end\n";
    ++written;
  }
  out.close();

  const cutshapes::ShapelyCheck result = cutshapes::CheckWithShapely(file);
  ASSERT_TRUE(result.read) << result.output;
  EXPECT_TRUE(result.failing.empty()) << result.output;
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_GT(written, kCases / 2);
  EXPECT_GT(result.checked, written * 9 / 10) << result.output;
}

}  // namespace
