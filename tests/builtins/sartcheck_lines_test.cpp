// sartcheck drive's `lines PATH`: the drawing document with each object's drawn lines, read back
// by an independent YAML reader.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The closed square (0,0)-(2,2) whose second point has a double notch at notch scale 1: one
// "Polygone" of 10 points, the notch's points at 1/6 inch from the corner.
TEST(SartcheckLines, DrawnLinesOfAnObject) {
  const std::string exe = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
  if (!fs::exists(exe)) GTEST_SKIP() << "no sartcheck";
  const fs::path dir = fs::temp_directory_path() / ("builtins_lines_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "sq.mac")
      << "main() { object o; point p; o = newobject(\"Poly\", \"BLACK\"); addpoint(0, 0, \"line\"); "
         "p = addpoint(2, 0, \"line\"); addpoint(2, 2, \"line\"); addpoint(0, 2, \"line\"); "
         "notch_type(p, \"DBL_NOTCH\", 0); }\n";
  std::ofstream(dir / "script.txt") << "macro " << (dir / "sq.mac").string() << "\nlines "
                                    << (dir / "o.yaml").string() << "\nlines " << (dir / "sq.mac/o.yaml").string()
                                    << "\n";
  const int status =
      std::system((exe + " drive " + (dir / "script.txt").string() + " > " + (dir / "out.txt").string() + " 2>&1").c_str());
  EXPECT_NE(WEXITSTATUS(status), 0);  // the last line cannot write
  EXPECT_NE(Read(dir / "out.txt").find("line 3: lines: cannot write"), std::string::npos) << Read(dir / "out.txt");

  const std::string reader =
      "import yaml, sys\n"
      "d = yaml.safe_load(open(sys.argv[1]))\n"
      "for r in d['Objects'][0]['DrawingLines']:\n"
      "  print(r['Type'], len(r['Points']))\n"
      "  for p in r['Points']: print(repr(p['X']), repr(p['Y']))\n";
  std::ofstream(dir / "read.py") << reader;
  ASSERT_EQ(std::system(("/usr/bin/python3 " + (dir / "read.py").string() + " " + (dir / "o.yaml").string() +
                         " > " + (dir / "lines.txt").string())
                            .c_str()),
            0);
  std::istringstream lines(Read(dir / "lines.txt"));
  std::string head;
  std::getline(lines, head);
  EXPECT_EQ(head, "Polygone 10");
  std::vector<std::string> points;
  for (std::string l; std::getline(lines, l);) points.push_back(l);
  ASSERT_EQ(points.size(), 10u);
  EXPECT_EQ(points[0], "0 0");
  EXPECT_EQ(points[1], "1.83333333333333 0");
  EXPECT_EQ(points[3], "1.83333333333333 0");
  EXPECT_EQ(points[4], "2 0.166666666666667");
  EXPECT_EQ(points[9], "0 0");

  // The command Test writes the same document to the file it asks for; only the numbering that a
  // command's start and end give objects (StartPos, EndPos) differs.
  std::ofstream(dir / "test.txt") << "macro " << (dir / "sq.mac").string() << "\nanswer file "
                                  << (dir / "t.yaml").string() << "\ncmd Test\n";
  ASSERT_EQ(std::system((exe + " drive " + (dir / "test.txt").string() + " > /dev/null 2>&1").c_str()), 0);
  auto unnumbered = [](const std::string& text) {
    std::istringstream in(text);
    std::string kept;
    for (std::string l; std::getline(in, l);)
      if (l.find("StartPos:") == std::string::npos && l.find("EndPos:") == std::string::npos) kept += l + "\n";
    return kept;
  };
  EXPECT_EQ(unnumbered(Read(dir / "t.yaml")), unnumbered(Read(dir / "o.yaml")));
  fs::remove_all(dir);
}

}  // namespace
