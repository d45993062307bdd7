// Run files of the geometry commands replayed on a loaded pattern file: mirror and reflect,
// resize and scale by measurement and by factor, drawing order, the grid; the drawing read
// back from the document the yaml verb writes.
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "files/journaled.h"
#include "foundation/yaml.h"

namespace {

// A pattern file of poly lines, each given as "x y TYPE" triples.
std::string PatternFile(const std::vector<std::vector<std::string>>& objects) {
  std::string text = "main()\n{\n";
  for (const auto& points : objects) {
    text += "  newobject(\"POLY\", \"USELAYERCOLOR\", \"NONE\", \"SOLID_LINE\", 0, 1);\n";
    for (const std::string& p : points) {
      std::istringstream in(p);
      std::string x, y, type;
      in >> x >> y >> type;
      text += "  addpoint(" + x + ", " + y + ", \"" + type + "\");\n";
    }
  }
  return text + "}\n";
}

std::string Mouse(int position, double x, double y) {
  std::ostringstream s;
  s.precision(17);
  s << "  - Type: Mouse\n    Position: " << position << "\n    X: " << x << "\n    Y: " << y << "\n";
  return s.str();
}

std::string Key(int position, const char* key) {
  return std::string("  - Type: Accelerator\n    Position: ") + std::to_string(position) + "\n    Key: " + key +
         "\n";
}

// The selection of the objects at those positions (numbered before the command).
std::string Objects(const std::vector<int>& positions) {
  std::string s = "  Selections: \n  - Selection: \n";
  for (int p : positions) s += "    - StartPos: " + std::to_string(p) + "\n";
  return s + "    Position: 1\n    Type: Object\n";
}

// The record's answer to one entry dialog.
std::string Dialog(const std::vector<std::string>& values) {
  std::string s = "  Dialogs: \n  - Type: Dialog\n    Data: \n";
  for (const std::string& v : values) s += "    - Value: " + v + "\n";
  return s;
}

using Point = DocumentPoint;

void ExpectObjects(const std::vector<std::vector<Point>>& got, const std::vector<std::vector<Point>>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(got[i].size(), want[i].size()) << "object " << i;
    for (std::size_t k = 0; k < want[i].size(); ++k) {
      EXPECT_NEAR(got[i][k].x, want[i][k].x, 1e-9) << "object " << i << " point " << k;
      EXPECT_NEAR(got[i][k].y, want[i][k].y, 1e-9) << "object " << i << " point " << k;
      EXPECT_EQ(got[i][k].type, want[i][k].type) << "object " << i << " point " << k;
    }
  }
}

class GeometryReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
    if (!std::filesystem::exists(exe_)) GTEST_SKIP() << "no sartcheck";
  }
  // sartcheck drive (under a time limit): loads the pattern file, replays the run file (which
  // answers its own dialogs) and writes the drawing document; returns its objects. What the run
  // printed goes to output.
  std::vector<std::vector<Point>> Replay(const std::string& pattern, const std::string& runFile) {
    WriteAll(folder.File("start.pat"), pattern);
    WriteAll(folder.File("run.yaml"), runFile);
    WriteAll(folder.File("script.txt"), "load start.pat\nreplay run.yaml\nyaml out.yaml\n");
    std::filesystem::remove(folder.File("out.yaml"));
    const std::string command =
        "cd " + folder.File("") + " && timeout 60 " + exe_ + " drive script.txt > out.txt 2>&1";
    const int status = std::system(command.c_str());
    output = ReadAll(folder.File("out.txt"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(output.find("unanswered"), std::string::npos) << "the record answers its dialogs: " << output;
    return DocumentObjects(folder.File("out.yaml"));
  }

  std::string exe_;
  TempFolder folder;
  std::string output;
};

const std::string kOpenLine = PatternFile({{"4 1 LINE", "6 1 OPEN"}});
const std::string kRectangle = PatternFile({{"1 1 LINE", "5 1 LINE", "5 3 LINE", "1 3 LINE"}});

TEST_F(GeometryReplayTest, MirrorAddsTheCopyAfterTheOriginalAndReflectKeepsOnlyIt) {
  for (const char* command : {"Mirror", "Reflect"}) {
    SCOPED_TRACE(command);
    const auto objects = Replay(kOpenLine, std::string("- Command: ") + command + "\n" + Objects({0}) +
                                               "  Inputs: \n" + Mouse(1, 1, 0) + Mouse(2, 3, 2));
    const std::vector<Point> copy = {{2, 3, "Closed"}, {2, 5, "Open"}};
    if (std::string(command) == "Mirror")
      ExpectObjects(objects, {{{4, 1, "Closed"}, {6, 1, "Open"}}, copy});
    else
      ExpectObjects(objects, {copy});
  }
}

TEST_F(GeometryReplayTest, ResizeAndScaleByMeasurementAndByFactor) {
  const std::string measured = Objects({0}) + "  Inputs: \n" + Key(1, "X") + Mouse(3, 1, 2) + Mouse(4, 5, 2);
  ExpectObjects(Replay(kRectangle, "- Command: Resize\n" + measured + Dialog({"8"})),
                {{{1, 1, "Closed"}, {9, 1, "Closed"}, {9, 3, "Closed"}, {1, 3, "Closed"}}});
  ExpectObjects(Replay(kRectangle, "- Command: Scale\n" + measured + Dialog({"8"})),
                {{{1, 1, "Closed"}, {9, 1, "Closed"}, {9, 5, "Closed"}, {1, 5, "Closed"}}});
  ExpectObjects(Replay(kRectangle, "- Command: Scale\n" + Objects({0}) + "  Inputs: \n" + Key(1, "F") + Dialog({"0"})),
                {{{1, 1, "Closed"}, {5, 1, "Closed"}, {5, 3, "Closed"}, {1, 3, "Closed"}}});
  // A replay never waits on a message box: the message is on the prompt line.
  EXPECT_NE(output.find("\nScaling factor can not be equal to 0\n"), std::string::npos) << output;
}

TEST_F(GeometryReplayTest, ToBackAndToFrontReorderTheDrawing) {
  const std::string three = PatternFile({{"0 0 LINE", "1 0 OPEN"}, {"2 0 LINE", "3 0 OPEN"}, {"4 0 LINE", "5 0 OPEN"}});
  auto firstXs = [](const std::vector<std::vector<Point>>& objects) {
    std::string s;
    for (const auto& o : objects) s += std::to_string(static_cast<int>(o.front().x));
    return s;
  };
  EXPECT_EQ(firstXs(Replay(three, "- Command: ToBack\n" + Objects({2}))), "402");
  // A journal lists the picks most recent first: 0 picked, then 1; each comes to the front in
  // turn.
  EXPECT_EQ(firstXs(Replay(three, "- Command: ToFront\n" + Objects({1, 0}))), "420");
}

TEST_F(GeometryReplayTest, GridAcceptsItsRangeOnly) {
  const std::string empty = PatternFile({});
  struct Case {
    const char* value;
    const char* line;
  };
  for (const Case& c : {Case{"2500", "Grid set to 2500.000000 inches"},
                        Case{"0.0005", "Grid must be between .001 and 10,000 inches"},
                        Case{"10000.5", "Grid must be between .001 and 10,000 inches"}}) {
    SCOPED_TRACE(c.value);
    Replay(empty, "- Command: Grid\n" + Dialog({c.value}));
    EXPECT_NE(output.find(std::string(c.line) + "\n"), std::string::npos) << output;
  }
}

}  // namespace
