// Real DXF files that nobody here wrote: every DXF file of a folder (the librecad-data
// package's by default) through sartconv. Not part of the normal run; see librecad_check.sh.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <tuple>

#include "../foundation/yamltexts.h"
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

std::vector<std::string> DxfFiles(const std::string& root) {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != decltype(it){}; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (it->is_regular_file() && ext == ".dxf") files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The DXF files of the folder SART_LIBRECAD_DIR names, else of the librecad-data package.
std::vector<std::string> LibrecadFiles() {
  const char* env = std::getenv("SART_LIBRECAD_DIR");
  return DxfFiles(env ? env : "/usr/share/librecad");
}

// Drawings of our own beside them: non-ASCII texts and layer names (UTF-8; Windows-1252 bytes,
// "\U+" and "\M+" escapes) and a line of each of a set of colours.
std::vector<std::string> CheckedFiles() {
  std::vector<std::string> files = LibrecadFiles();
  for (const char* name : {"texts_r2000.dxf", "texts_r2007.dxf", "colours.dxf"})
    files.push_back(std::string(SART_SOURCE_DIR) + "/tests/converter/data/" + name);
  return files;
}

// The checks of documents and written files, in Python.
const std::string kCheck = "/usr/bin/python3 " + std::string(SART_SOURCE_DIR) + "/tests/converter/dxf_documents_check.py";

// The line of the log that begins with the text, without its line feed.
std::string LogLine(const std::string& log, const std::string& start) {
  const std::size_t at = log.find("\n" + start);
  if (at == std::string::npos) return "";
  return log.substr(at + 1, log.find('\n', at + 1) - at - 1);
}

// Both paths with their shipped reading scripts on every file: no crash, no script error, every
// document readable by PyYAML as UTF-8, and its texts and layer names those of the DXF file.
TEST(LibrecadData, DISABLED_ShippedReadingScriptAndPyYaml) {
  if (!yamltexts::HavePyYaml()) GTEST_SKIP() << "python3-yaml is not installed";
  const std::vector<std::string> files = CheckedFiles();
  ASSERT_GT(files.size(), 3u);
  const std::string scripts = std::string(SART_SOURCE_DIR) + "/resources/converter/";
  for (const auto& [type, script, path] : {std::tuple<const char*, const char*, const char*>{"ACAD2013", "teigha_read.js", "cad"},
                                           {"DIME", "dime_read.js", "dime"}}) {
    TempDir dir;
    std::string pairs;
    int documents = 0, failed = 0, warned = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string yaml = dir / ("doc" + std::to_string(i) + ".yaml");
      RunResult r = RunConv(dir.path(), {"--type", type, "--read", "true", "-j", scripts + script, "-d", files[i], "-y",
                                         yaml});
      EXPECT_TRUE(r.code == 0 || r.code == 1) << files[i] << "\n" << r.err.substr(0, 4000);
      EXPECT_EQ(r.out.find("Java library Error"), std::string::npos) << files[i] << "\n" << r.out.substr(0, 4000);
      EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << files[i] << "\n" << r.err.substr(0, 4000);
      if (r.code != 0) {
        ++failed;
        std::printf("%s exit %d: %s\n", script, r.code, files[i].c_str());
      }
      if (r.out.find("Warning: ") != std::string::npos) ++warned;
      if (std::filesystem::exists(yaml)) {
        ++documents;
        pairs += yaml + "\n" + files[i] + "\n";
      }
    }
    // Each document read as UTF-8, its texts and layer names beside those of the DXF file, the
    // layer and colour of each object beside its entity's.
    const std::string cmd = kCheck + " read " + dir.Write("pairs.txt", pairs) + " --entities " + path + " > " +
                            dir / "pyyaml.log" + " 2>&1";
    (void)std::system(cmd.c_str());
    const std::string log = ReadFile(dir / "pyyaml.log");
    std::printf("%s: files %zu, documents %d, exit 1: %d, with a warning: %d\n%s", script, files.size(), documents,
                failed, warned, log.c_str());
    EXPECT_NE(log.find("PyYAML parse failures: 0\n"), std::string::npos) << script;
    for (const char* what : {"texts: ", "layer names: "}) {
      const std::string line = LogLine(log, what);
      EXPECT_TRUE(line.ends_with(", not in the DXF: 0")) << script << " " << line;
      EXPECT_EQ(line.find(", not ASCII: 0,"), std::string::npos) << script << ": no non-ASCII " << what << "checked";
    }
    const std::string entities = LogLine(log, "entities: ");
    EXPECT_NE(entities.find(", layers off: 0, colours off: 0, "), std::string::npos) << script << " " << entities;
    EXPECT_TRUE(entities.ends_with("do not follow their entities: 0")) << script << " " << entities;
  }
}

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


// DXF to document on the CAD path and back to DXF on both paths with the shipped scripts, for
// every file.
TEST(LibrecadData, DISABLED_RoundTripsEveryFile) {
  if (!yamltexts::HavePyYaml()) GTEST_SKIP() << "python3-yaml is not installed";
  const std::vector<std::string> files = CheckedFiles();
  ASSERT_GT(files.size(), 3u);
  const std::string scripts = std::string(SART_SOURCE_DIR) + "/resources/converter/";
  TempDir dir;
  std::string pairs;
  int read = 0, written = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string yaml = dir / ("doc" + std::to_string(i) + ".yaml");
    const std::string dxf = dir / ("doc" + std::to_string(i) + ".dxf");
    RunResult r = RunConv(dir.path(), {"--type", "ACAD2013", "--read", "true", "-j", scripts + "teigha_read.js", "-d",
                                       files[i], "-y", yaml});
    if (r.code != 0 || !std::filesystem::exists(yaml)) continue;
    ++read;
    for (const auto& [type, script, out] : {std::tuple<const char*, const char*, std::string>{"ACAD2000", "teigha_write.js", dxf},
                                            {"DIME", "dime_write.js", dir / ("doc" + std::to_string(i) + "_dime.dxf")}}) {
      r = RunConv(dir.path(), {"--type", type, "--read", "false", "-j", scripts + script, "-y", yaml, "-d", out});
      EXPECT_EQ(r.out.find("Error"), std::string::npos) << files[i] << " " << script << "\n" << r.out.substr(0, 4000);
      EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << files[i] << "\n" << r.err.substr(0, 4000);
      if (r.out.find("Error") != std::string::npos) continue;
      if (!std::filesystem::exists(out)) {
        ADD_FAILURE() << files[i] << " " << script << " wrote nothing\n" << r.out.substr(0, 4000);
        continue;
      }
      ++written;
      pairs += yaml + "\n" + out + "\n" + files[i] + "\n";
    }
  }
  // Each written file beside its document: audit, polylines, layers, texts and colours. The
  // triples in a file: a command line of them all would be longer than the system takes.
  const std::string cmd = kCheck + " write " + dir.Write("pairs.txt", pairs) + " > " + dir / "check.log" + " 2>&1";
  (void)std::system(cmd.c_str());
  const std::string log = ReadFile(dir / "check.log");
  std::printf("files %zu, read %d, written %d\n%s", files.size(), read, written, log.c_str());
  EXPECT_EQ(written, 2 * read);
  EXPECT_NE(log.find("audit not clean: 0, POLYLINE count mismatched: 0, with layers off: 0\n"), std::string::npos);
  EXPECT_NE(log.find("layer names missing: 0, texts changed: 0, colours changed: 0\n"), std::string::npos);
  EXPECT_EQ(log.find(" checked: 0"), std::string::npos) << "the non-ASCII fixtures were not checked";
}
