// The editor program cuts near a tangent: a pattern file run in test mode (`sartdesk -Test`, offscreen
// with a private home) draws two circles of arcs, cuts the one with a line close to its tangent
// (Cut) and the other along a chord close to it (QuickCut), and quits. The drawing document it
// writes, read by an independent reader, holds only well-formed outlines (each arc start
// followed by its corner and an end), no arc shorter than 0.001 in, and pieces whose areas add up
// to the circles'.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_run.h"
#include "qt_environment.h"

namespace {

const std::string kSartdesk = std::string(SART_BINARY_DIR) + "/src/shell/sartdesk";

void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The macro lines of a circle of four quarter arcs about (cx, 0).
std::string Circle(double cx, double r) {
  char text[2048];
  std::snprintf(text, sizeof text,
                "  o = newobject(\"poly\");\n"
                "  p = addpoint(%.17g, 0, \"xarc_start\"); p = addpoint(%.17g, %.17g, \"xarc_corner\");\n"
                "  p = addpoint(%.17g, %.17g, \"xarc_start\"); p = addpoint(%.17g, %.17g, \"xarc_corner\");\n"
                "  p = addpoint(%.17g, 0, \"xarc_start\"); p = addpoint(%.17g, %.17g, \"xarc_corner\");\n"
                "  p = addpoint(%.17g, %.17g, \"xarc_start\"); p = addpoint(%.17g, %.17g, \"xarc_corner\");\n",
                cx + r, cx + r, r, cx, r, cx - r, r, cx - r, cx - r, -r, cx, -r, cx + r, -r);
  return text;
}

// What the document holds, by an independent reader: "outlines N malformed M shortest S area A"
// (closed outlines; arcs S, K, E sampled from their formula M + (S - K) cos t + (E - K) sin t).
std::string Survey(const std::string& document) {
  const std::string script =
      "/usr/bin/python3 -c 'import yaml, sys, math\n"
      "d = yaml.safe_load(open(sys.argv[1]))\n"
      "outlines = malformed = 0\n"
      "shortest = 1e300\n"
      "area = 0.0\n"
      "for o in d[\"Objects\"] or []:\n"
      "  pts = o[\"Points\"]\n"
      "  kinds = [p.get(\"PointType\", \"\") for p in pts]\n"
      "  if kinds[-1] == \"Open\": continue\n"
      "  outlines += 1\n"
      "  n = len(pts)\n"
      "  ring = []\n"
      "  for i, p in enumerate(pts):\n"
      "    k, nk, nnk = kinds[i], kinds[(i + 1) % n], kinds[(i + 2) % n]\n"
      "    if k == \"Corner\":\n"
      "      if kinds[i - 1] != \"Xarc\": malformed += 1\n"
      "      continue\n"
      "    ring.append((p[\"X\"], p[\"Y\"]))\n"
      "    if k != \"Xarc\": continue\n"
      "    if nk != \"Corner\" or nnk == \"Corner\":\n"
      "      malformed += 1\n"
      "      continue\n"
      "    K, E = pts[(i + 1) % n], pts[(i + 2) % n]\n"
      "    s, c, e = (p[\"X\"], p[\"Y\"]), (K[\"X\"], K[\"Y\"]), (E[\"X\"], E[\"Y\"])\n"
      "    shortest = min(shortest, math.hypot(e[0] - s[0], e[1] - s[1]))\n"
      "    for j in range(1, 400):\n"
      "      t = -math.pi / 2 - math.pi / 2 * j / 400\n"
      "      ring.append(tuple(s[a] + e[a] - c[a] + (s[a] - c[a]) * math.cos(t) + (e[a] - c[a]) * math.sin(t) for a in (0, 1)))\n"
      "  area += abs(sum(ring[i][0] * ring[(i + 1) % len(ring)][1] - ring[(i + 1) % len(ring)][0] * ring[i][1] for i in range(len(ring)))) / 2\n"
      "print(\"outlines %d malformed %d shortest %s area %.6f\" % (outlines, malformed, \"%.6f\" % shortest if shortest < 1e300 else \"none\", area))' '" +
      document + "'";
  std::string out = sarttest::RunProgram(script).out;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST(DeskCut, CutsNearATangentLeaveSoundPieces) {
  const std::string folder = ShellTestFolder() + "/desk_cut";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder + "/home/Documents/Sartova/Personal Files/Config");
  WriteAll(folder + "/home/Documents/Sartova/Personal Files/Config/SV.cfg", "SARTOVA:\n  Units: 1\n");
  // Circle 1 (radius 1 about the origin) cut by the line x = 0.999999; circle 2 (radius 10 about
  // (30, 0)) cut along the chord at x = 30 + 10 (1 - 1e-9).
  const double x2 = 30 + 10 * (1 - 1e-9), h2 = 10 * std::sqrt(1 - (1 - 1e-9) * (1 - 1e-9));
  char quick[256];
  std::snprintf(quick, sizeof quick, "  var_push(%.17g, %.17g);\n  var_push(%.17g, %.17g);\n", x2, h2, x2, -h2);
  WriteAll(folder + "/cuts.pat",
           "main() {\n  object o;\n  object c;\n  object l;\n  point p;\n  selection s;\n  selection t;\n" +
               Circle(0, 1) + "  c = o;\n" +
               "  l = newobject(\"poly\");\n  p = addpoint(0.999999, -3, \"line\");\n  p = addpoint(0.999999, 3, \"open\");\n"
               "  s = newselection(\"object\");\n  select(s, c);\n  sel_push(s);\n"
               "  t = newselection(\"object\");\n  select(t, l);\n  sel_push(t);\n  run_command(\"Cut\");\n" +
               Circle(30, 10) + "  s = newselection(\"object\");\n  select(s, o);\n  sel_push(s);\n" + quick +
               "  run_command(\"QuickCut\");\n  run_command(\"Quit\");\n}\n");
  const std::string env = "HOME='" + folder + "/home' XDG_DOCUMENTS_DIR='" + folder + "/home/Documents' XDG_CONFIG_HOME='" +
                          folder + "/home/.config' QT_QPA_PLATFORM=offscreen";
  const int status = std::system(("cd '" + folder + "' && " + env + " timeout 60 " + kSartdesk +
                                  " -DontSaveOnExit=1 -SaveDrawing=out.yaml -Test cuts.pat > desk.out 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(folder + "/desk.out");
  // The cap of circle 1 is thinner than the cut's tolerance: one piece of it; QuickCut makes two
  // of circle 2.
  const std::string survey = Survey(folder + "/out.yaml");
  double area = 0;
  char shortest[32] = {};
  int outlines = 0, malformed = 0;
  ASSERT_EQ(std::sscanf(survey.c_str(), "outlines %d malformed %d shortest %31s area %lf", &outlines, &malformed,
                        shortest, &area),
            4)
      << survey << "\n" << ReadAll(folder + "/out.yaml");
  EXPECT_EQ(malformed, 0) << survey;
  EXPECT_GE(outlines, 3) << survey;
  EXPECT_GE(std::atof(shortest), 0.001) << survey;
  EXPECT_NEAR(area, 101 * M_PI, 0.001 * 101 * M_PI) << survey;
}

}  // namespace
