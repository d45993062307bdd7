// Real DXF files that nobody here wrote: every DXF file of a folder (the librecad-data
// package's by default) through sartconv. Not part of the normal run; see librecad_check.sh.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "convtest.h"
#include "foundation/yaml.h"

using namespace convtest;

namespace {

const char* kScript = R"JS(
var entities = 0, objects = 0;
function poly(type) { objects++; return object_new("poly"); }
function dime_entity_line(e) {
  entities++;
  var o = poly();
  object_color(o, dime_get_color(e));
  object_add_point(o, dime_line_get_x(e, 0), dime_line_get_y(e, 0), "open");
  object_add_point(o, dime_line_get_x(e, 1), dime_line_get_y(e, 1), "open");
}
function dime_entity_circle(e) {
  entities++;
  var o = poly(), x = dime_circle_get_x(e), y = dime_circle_get_y(e), r = dime_circle_get_radius(e);
  for (var i = 0; i <= 16; i++) object_add_point(o, x + r * Math.cos(i * Math.PI / 8), y + r * Math.sin(i * Math.PI / 8), "closed");
}
function dime_entity_arc(e) {
  entities++;
  var o = poly(), x = dime_arc_get_center_x(e), y = dime_arc_get_center_y(e), r = dime_arc_get_radius(e);
  var a = dime_arc_get_start_angle(e) * Math.PI / 180, b = dime_arc_get_end_angle(e) * Math.PI / 180;
  if (b < a) b += 2 * Math.PI;
  for (var i = 0; i <= 8; i++) { var t = a + (b - a) * i / 8; object_add_point(o, x + r * Math.cos(t), y + r * Math.sin(t), "open"); }
}
function dime_entity_polyline(e) {
  entities++;
  var o = poly(), n = dime_poly_get_point_count(e);
  for (var i = 0; i < n; i++) object_add_point(o, dime_poly_get_point_x(e, i), dime_poly_get_point_y(e, i), "closed");
}
function done() { print("entities " + entities + " objects " + objects); }
)JS";

}  // namespace

TEST(LibrecadData, DISABLED_ConvertsEveryFile) {
  const char* env = std::getenv("SART_LIBRECAD_DIR");
  std::string root = env ? env : "/usr/share/librecad";
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != decltype(it){}; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (it->is_regular_file() && ext == ".dxf") files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << "no DXF files under " << root;

  TempDir dir;
  dir.Write("script.js", kScript);
  long long entities = 0, objects = 0;
  int converted = 0, refused = 0;
  auto start = std::chrono::steady_clock::now();
  for (const auto& file : files) {
    RunResult r = RunConv(dir.path(), {"--type", "DIME", "--read", "1", "-j", "script.js", "-d", file, "-y", "out.yaml"});
    // A file that the DXF library cannot read is refused with a message and exit 1; anything
    // else (a crash, a sanitizer report, a script error) fails the check.
    if (r.code == 1 && r.out.find("Error: cannot read the DXF file " + file) != std::string::npos) {
      ++refused;
      std::printf("refused: %s\n", file.c_str());
      continue;
    }
    ASSERT_EQ(r.code, 0) << file << "\n" << r.out.substr(0, 2000) << r.err.substr(0, 4000);
    long long e = -1, o = -1;
    auto pos = r.out.rfind("entities ");
    ASSERT_NE(pos, std::string::npos) << file;
    ASSERT_EQ(std::sscanf(r.out.c_str() + pos, "entities %lld objects %lld", &e, &o), 2) << file;
    Yaml doc;
    ASSERT_TRUE(doc.LoadFile(AnsiString((dir / "out.yaml").c_str()))) << file;
    EXPECT_EQ(doc.Root()->Child("Objects")->ItemCount(), o) << file;
    EXPECT_EQ(doc.Root()->Child("Layers")->ItemCount(), 24) << file;
    entities += e;
    objects += o;
    ++converted;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("files %zu, converted %d, refused %d, entities %lld, objects %lld, %.1f s\n", files.size(), converted,
              refused, entities, objects, seconds);
}
