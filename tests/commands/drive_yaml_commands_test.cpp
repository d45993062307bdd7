// The drawing commands driven from outside: sartcheck drive with a script that ends with
// `yaml`, the document read back by PyYAML.
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Each script is run by the sartcheck program in a child process, which writes the resulting
// drawing as a YAML document. Drive writes the script file, runs the program, has a small Python
// reader flatten the document into tagged lines, and parses those into objects with their points.
// The tests then compare the objects and the program's printed output with what is expected. A
// test must check the exit code before the objects, because a failed run returns with none.
struct YamlPoint {
  double x = 0, y = 0;
  std::string type;
  int notch = 0;
};

struct YamlObject {
  std::string type, dimType, text;
  double size = 0, angle = 0;
  std::vector<YamlPoint> points;
};

// A code of -1 means the process could not be started or did not exit normally. The objects are
// filled only when the code is 0.
struct DriveResult {
  int code = -1;
  std::string out;
  std::vector<YamlObject> objects;
};

// Prints the objects of the document: "O TYPE DIMTYPE SIZE ANGLE TEXT", then per point
// "P X Y POINTTYPE NOTCH" (numbers as Python's repr, which reads back exactly).
const char kReader[] =
    "import sys, yaml\n"
    "d = yaml.safe_load(open(sys.argv[1]))\n"
    "for o in d.get('Objects') or []:\n"
    "    print('O', o.get('Type'), o.get('DimType', '-'), repr(float(o.get('Size', 0))),\n"
    "          repr(float(o.get('Angle', 0))), o.get('Text', ''))\n"
    "    for p in o.get('Points') or []:\n"
    "        print('P', repr(float(p['X'])), repr(float(p['Y'])), p.get('PointType', '-'), p.get('Notch'))\n";

class DriveYaml : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name and process id keep tests running at the same time out of each other's
    // directories.
    dir_ = fs::path(::testing::TempDir()) /
           ("driveyaml_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a child process reads it.
    std::ofstream(dir_ / "read.py") << kReader;
  }

  // Returns what the command wrote to standard output and sets code to its exit status. The
  // command goes through the shell, so redirections and "cd ... &&" work.
  static std::string Run(const std::string& command, int& code) {
    std::string out;
    code = -1;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    // pclose waits for the child and returns a wait status, not an exit code. It has to be
    // unpacked, and a child ended by a signal gives -1.
    const int status = pclose(pipe);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
  }

  // Runs the script with inch units and no quick menu, then writes and reads the document.
  DriveResult Drive(const std::string& script) {
    // Scripts are passed without a final newline, so one is written before "yaml" to keep it from
    // joining the last script line.
    std::ofstream(dir_ / "script.txt") << "set QuickMenu 0\nset Units 1\n" << script << "\nyaml out.yaml\n";
    DriveResult r;
    const std::string cd = "cd '" + dir_.string() + "' && ";
    // Error output goes to a file, so the returned text holds standard output alone. The timeout
    // turns a hang into a nonzero code.
    r.out = Run(cd + "timeout 120 " + SART_BINARY_DIR + "/tools/sartcheck drive script.txt 2>err.txt", r.code);
    if (r.code != 0) return r;
    int readCode = -1;
    std::istringstream in(Run(cd + "timeout 60 /usr/bin/python3 read.py out.yaml", readCode));
    EXPECT_EQ(readCode, 0) << "PyYAML reads the document back";
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string tag;
      words >> tag;
      if (tag == "O") {
        YamlObject o;
        words >> o.type >> o.dimType >> o.size >> o.angle;
        // The text is the rest of the line, so it may contain spaces; an empty text leaves the
        // field empty.
        std::getline(words >> std::ws, o.text);
        r.objects.push_back(o);
      } else if (tag == "P" && !r.objects.empty()) {
        YamlPoint p;
        // A point without a notch arrives as the word None, which does not parse as a number and
        // leaves notch at 0. It comes last on the line, so no later field is lost.
        words >> p.x >> p.y >> p.type >> p.notch;
        r.objects.back().points.push_back(p);
      }
    }
    return r;
  }

  fs::path dir_;
};

// Matches a whole line, so a message that is part of a longer line does not count.
bool HasLine(const std::string& out, const std::string& line) {
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    if (l == line) return true;
  return false;
}

// The notch is not compared, so tests that care about it check it themselves. A failed count
// returns from this helper only.
void ExpectPoints(const YamlObject& o, const std::vector<YamlPoint>& want, double tolerance) {
  ASSERT_EQ(o.points.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    EXPECT_NEAR(o.points[i].x, want[i].x, tolerance);
    EXPECT_NEAR(o.points[i].y, want[i].y, tolerance);
    EXPECT_EQ(o.points[i].type, want[i].type);
  }
}

TEST_F(DriveYaml, RectCircleLineAndDim) {
  struct Case {
    const char* script;
    const char* type;
    std::vector<YamlPoint> points;
  };
  const Case cases[] = {
      // Dragged to the lower right: still four closed corners with the first click last.
      {"cmd Rect\nclick -1 2\nclick 3 -0.5",
       "Poly",
       {{3, 2, "Closed"}, {3, -0.5, "Closed"}, {-1, -0.5, "Closed"}, {-1, 2, "Closed"}}},
      {"cmd Circle\nclick 0 0\ntype 2.5\nkey Enter",
       "Poly",
       {{2.5, 0, "Xarc"},
        {2.5, 2.5, "Corner"},
        {0, 2.5, "Xarc"},
        {-2.5, 2.5, "Corner"},
        {-2.5, 0, "Xarc"},
        {-2.5, -2.5, "Corner"},
        {0, -2.5, "Xarc"},
        {2.5, -2.5, "Corner"}}},
      {"cmd Line\nclick 0 0\nclick 2 1", "Poly", {{0, 0, "Closed"}, {2, 1, "Open"}}},
      // The second measured point first, then the first, then the label.
      {"cmd Dim\nclick 0 0\nclick 3 0\nclick 1.5 1", "Dim", {{3, 0, "Closed"}, {0, 0, "Closed"}, {1.5, 1, "Closed"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Each case runs in its own process with a new drawing, so one object is expected every time.
    const DriveResult r = Drive(c.script);
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_EQ(r.objects.size(), 1u);
    EXPECT_EQ(r.objects[0].type, c.type);
    ExpectPoints(r.objects[0], c.points, 1e-12);
    if (std::string(c.type) == "Dim") {
      EXPECT_EQ(r.objects[0].dimType, "65") << "the document writes the letter A as its code";
    }
  }
}

TEST_F(DriveYaml, CompassClickGivesDistanceAndStartAndTheTypedAngleEndsTheArc) {
  // The click at "Enter distance :" skips "Click for arc start point :".
  const DriveResult r = Drive("cmd Compass\nclick 0 0\nclick 1 0\ntype 90\nkey Enter");
  ASSERT_EQ(r.code, 0) << r.out;
  // The newlines on both sides require the prompt and its echoed answer to form a complete line.
  EXPECT_NE(r.out.find("\nEnter arc angle (CCW) : 90\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Click for arc start point :"), std::string::npos);
  ASSERT_EQ(r.objects.size(), 1u) << "the CompassLine preview is gone";
  std::vector<YamlPoint> want;
  // A right angle is about 1.571 radians, so steps of 0.1 reach 1.5 with 16 points, and the exact
  // end is added as the open last point.
  for (int i = 0; i < 16; ++i) want.push_back({std::cos(0.1 * i), std::sin(0.1 * i), "Closed"});
  want.push_back({0, 1, "Open"});
  ExpectPoints(r.objects[0], want, 1e-12);
}

TEST_F(DriveYaml, ButtonLineKeepsItsSettingsAndRefusesABadNumber) {
  // All three commands share one run because the second takes its values from the first. The third
  // asks for 1 button, below the minimum of 2.
  const DriveResult r = Drive(
      "cmd ButtonLine\nanswer entry 4 3\nclick 1 5\n"
      "cmd ButtonLine\nanswer entry - -\nclick 6 5\n"
      "cmd ButtonLine\nanswer entry 1 3\nclick 9 5");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(HasLine(r.out, "error: Number of buttons must be from 2 to 1000")) << r.out;
  ASSERT_EQ(r.objects.size(), 2u) << "the refused number adds nothing";
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    const double x = n == 0 ? 1 : 6;  // the second offered 4 buttons over 3 again
    // A length of 3 shared by three gaps puts the points 1 apart, from y = 5 down to y = 2.
    ExpectPoints(r.objects[static_cast<std::size_t>(n)],
                 {{x, 5, "Closed"}, {x, 4, "Closed"}, {x, 3, "Closed"}, {x, 2, "Open"}}, 1e-12);
    for (const YamlPoint& p : r.objects[static_cast<std::size_t>(n)].points) EXPECT_EQ(p.notch, 5);
  }
}

TEST_F(DriveYaml, TextTakesItsInfoAndRefusesSizeZero) {
  const DriveResult r = Drive(
      "cmd Text\nanswer entry Hem 0.25 45\nclick 2 3\n"
      "cmd Text\nanswer entry Cuff 0 0\nclick 5 3");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(HasLine(r.out, "message: Text object must have a size greater than zero")) << r.out;
  ASSERT_EQ(r.objects.size(), 1u);
  const YamlObject& t = r.objects[0];
  EXPECT_EQ(t.type, "Text");
  EXPECT_EQ(t.text, "Hem");
  EXPECT_NEAR(t.size, 0.25, 1e-12);
  // The entry's 45 degrees are written to the document in radians.
  EXPECT_NEAR(t.angle, 0.785398163397448, 1e-12);
  ExpectPoints(t, {{2, 3, "Closed"}}, 1e-12);
}

TEST_F(DriveYaml, DrawingOnAHiddenCurrentLayerIsRefused) {
  // The macro must run before the drawing commands, since they test the layer as they start.
  std::ofstream(dir_ / "off.mac") << "main() { set_layer(-1, \"Off\", \"Base\", \"BLACK\"); }\n";
  const DriveResult r = Drive(
      "macro off.mac\ncmd Rect\ncmd Line\ncmd Text");
  ASSERT_EQ(r.code, 0) << r.out;
  int refusals = 0;
  std::istringstream in(r.out);
  // The comparison adds 1 for each equal line; one refusal is expected from each of the three
  // commands. A refusal does not fail the run, whose exit code is still 0.
  for (std::string l; std::getline(in, l);) refusals += l == "error: Turn the current layer on";
  EXPECT_EQ(refusals, 3) << r.out;
  EXPECT_TRUE(r.objects.empty());
}

}  // namespace
