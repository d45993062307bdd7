// Both reading paths on drawings at the edges of what they take: numbers that overflow on the
// way into the document, blocks that insert themselves or nest deep, and files cut short.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "converter/dimepath.h"
#include "converter/drawingjson.h"
#include "kit_test.h"

namespace {

using convtest::Dxf;
using convtest::Entity;
using convtest::ReadFile;
using convtest::RunConv;
using convtest::RunResult;
using convtest::TempDir;
using json = nlohmann::json;

const std::string kResources = std::string(SART_SOURCE_DIR) + "/resources/converter/";

Entity Line(const std::string& x1, const std::string& y1, const std::string& x2, const std::string& y2) {
  return {{0, "LINE"}, {8, "0"}, {10, x1}, {20, y1}, {30, "0"}, {11, x2}, {21, y2}, {31, "0"}};
}
Entity Block(const std::string& name) { return {{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}}; }
Entity EndBlock() { return {{0, "ENDBLK"}, {8, "0"}}; }
Entity Insert(const std::string& name, const std::string& x = "0", const std::string& y = "0") {
  return {{0, "INSERT"}, {8, "0"}, {2, name}, {10, x}, {20, y}, {30, "0"}};
}

struct Path {
  const char* type;
  const char* script;
};
const Path kPaths[] = {{"ACAD2013", "teigha_read.js"}, {"DIME", "dime_read.js"}};

// Reads in.dxf into out.yaml with the path's shipped script.
RunResult Read(const TempDir& dir, const Path& path, const std::string& dxf, std::vector<std::string> extra = {}) {
  dir.Write("in.dxf", dxf);
  std::vector<std::string> args{"--type", path.type, "--read", "true", "-j", kResources + path.script, "-d", "in.dxf",
                                "-y", "out.yaml"};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunConv(dir.path(), args);
}

// The document's objects; an empty list when it has none.
json Objects(const TempDir& dir) {
  const json objects = json::parse(yamlFileToJsonText(dir / "out.yaml"))["Objects"];
  return objects.is_array() ? objects : json::array();
}

bool HoldsInfinityOrNan(const std::string& text) {
  return text.find("inf") != std::string::npos || text.find("nan") != std::string::npos ||
         text.find("INF") != std::string::npos || text.find("NAN") != std::string::npos;
}

// A number beyond single precision (the document's), computed beyond it (an arc's points about
// a far centre), scaled or placed beyond it: the object is left out and counted by type.
TEST(ConverterReading, GeometryOutOfRangeIsLeftOutAndNamed) {
  const std::vector<Entity> block = {Block("B"), Line("1e10", "0", "0", "0"), EndBlock()};
  const struct {
    const char* name;
    std::vector<Entity> entities, blocks;
    std::vector<std::string> args;
    std::size_t kept;
    const char* line;
  } cases[] = {
      {"a line far out", {Line("1e300", "0", "1", "1"), Line("0", "0", "1", "1"), Line("1", "1", "2", "-1e300")}, {}, {},
       1, "Left out 2 objects with numbers out of range (POLY 2)"},
      {"an arc about a far centre and a text far out",
       {{{0, "ARC"}, {8, "0"}, {10, "1e308"}, {20, "1e308"}, {30, "0"}, {40, "1e308"}, {50, "0"}, {51, "90"}},
        {{0, "TEXT"}, {8, "0"}, {10, "1e39"}, {20, "0"}, {30, "0"}, {40, "1"}, {1, "Hem"}},
        Line("0", "0", "1", "1")},
       {}, {}, 1, "Left out 2 objects with numbers out of range (POLY 1, TEXT 1)"},
      {"a scale that carries a line out", {Line("10", "0", "1", "1"), Line("0", "0", "0", "0")}, {}, {"-s", "1e300"}, 1,
       "Left out 1 object with numbers out of range (POLY 1)"},
      {"a reference that places a line out",
       {{{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "0"}, {20, "0"}, {30, "0"}, {41, "1e30"}, {42, "1e30"}}}, block, {}, 0,
       "Left out 1 object with numbers out of range (POLY 1)"},
  };
  for (const Path& path : kPaths)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(path.type) + ": " + c.name);
      TempDir dir;
      RunResult r = Read(dir, path, Dxf(c.entities, c.blocks), c.args);
      EXPECT_EQ(r.code, 0) << r.out << r.err;
      EXPECT_NE(r.out.find(std::string(c.line) + "\n"), std::string::npos) << r.out;
      const std::string doc = ReadFile(dir / "out.yaml");
      EXPECT_FALSE(HoldsInfinityOrNan(doc)) << doc;
      EXPECT_EQ(Objects(dir).size(), c.kept);
    }
}

// The builders behind the scripts keep whatever a script hands them, but the document leaves
// out an object with a number it cannot hold, and the run names it.
TEST(ConverterReading, ObjectsBuiltWithNumbersOutOfRangeAreLeftOut) {
  const struct {
    const char* type;
    const char* script;
    const char* line;
  } cases[] = {
      {"DIME",
       "function dime_entity_line(e) {\n"
       "  object_add_point(object_new('poly'), 1e39, 0, 'open');\n"
       "  var t = object_new('text'); object_add_point(t, 0, 0, 'open'); object_size(t, NaN);\n"
       "  var a = object_new('poly'); add_arrow(object_add_point(a, 0, 0, 'open'), Infinity, 0, 'G');\n"
       "  var b = object_new('poly');\n"
       "  add_breakpoint(add_arrow(object_add_point(b, 0, 0, 'open'), 0, 0, 'G'), 0, -Infinity, 1);\n"
       "  var u = object_new('text'); object_add_point(u, 0, 0, 'open'); object_angle(u, Infinity);\n"
       "  object_add_point(object_new('poly'), 3.4e38, -3.4e38, 'open');\n"
       "}\n",
       "Left out 5 objects with numbers out of range (POLY 3, TEXT 2)"},
      {"ACAD2013",
       "function teigha_unpackOdDbLine(e) {\n"
       "  teigha_object_add_point(teigha_object_new('POLY'), 0, -1e39, 'open');\n"
       "  teigha_object_text_settings(teigha_object_new('TEXT'), NaN, 0, 'x');\n"
       "  teigha_object_text_settings(teigha_object_new('TEXT'), 1, -Infinity, 'x');\n"
       "  teigha_object_add_points(teigha_object_new('POLY'), [1, 1, 'open'], 1, 0, 0, 1, 0, 0, 1e300);\n"
       "  teigha_object_add_points(teigha_object_new('POLY'), [1e300, 1, 'open'], 0, 0, 0, 0, 2, 0, 1);\n"
       "}\n",
       "Left out 4 objects with numbers out of range (POLY 2, TEXT 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    TempDir dir;
    dir.Write("in.dxf", Dxf({Line("0", "0", "1", "1")}));
    dir.Write("script.js", c.script);
    RunResult r = RunConv(dir.path(), {"--type", c.type, "--read", "true", "-j", "script.js", "-d", "in.dxf", "-y", "out.yaml"});
    EXPECT_NE(r.out.find(std::string(c.line) + "\n"), std::string::npos) << r.out;
    const std::string doc = ReadFile(dir / "out.yaml");
    EXPECT_FALSE(HoldsInfinityOrNan(doc)) << doc;
    // the last object of each script is in range
    EXPECT_EQ(Objects(dir).size(), 1u) << doc;
  }
}

// A reference to a block that the way to it passes through already is left out and named;
// the rest of both blocks is drawn for every reference.
TEST(ConverterReading, BlocksThatInsertThemselvesAreLeftOutAndNamed) {
  const struct {
    const char* name;
    std::vector<Entity> blocks, entities;
    std::size_t kept;
    std::size_t left;
    const char* blockNames;
  } cases[] = {
      {"a block inserting itself",
       {Block("S"), Line("0", "0", "1", "0"), Insert("S", "1", "1"), EndBlock()},
       {Insert("S")},
       1, 1, "S"},
      {"two blocks inserting each other",
       {Block("A"), Line("0", "0", "1", "0"), Insert("B", "0", "1"), EndBlock(), Block("B"), Line("0", "0", "0", "1"),
        Insert("A", "1", "0"), EndBlock()},
       {Insert("A"), Insert("B", "10", "0")},
       4, 2, "A, B"},
  };
  for (const Path& path : kPaths)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(path.type) + ": " + c.name);
      TempDir dir;
      RunResult r = Read(dir, path, Dxf(c.entities, c.blocks));
      EXPECT_EQ(r.code, 0) << r.out << r.err;
      const std::string count = std::to_string(c.left) + (c.left == 1 ? " block reference" : " block references");
      const std::string line = std::string(path.type) == "DIME"
                                   ? "Left out " + count + " inserting a block it lies in (" + c.blockNames + ")\n"
                                   : "teigha_read.js: " + count + " inserting a block it lies in not drawn (" +
                                         c.blockNames + ")\n";
      EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
      EXPECT_EQ(Objects(dir).size(), c.kept);
    }
}

// Each block of the nest references the next one a unit to the right; the line at the bottom is
// drawn where the whole chain places it.
TEST(ConverterReading, DeepNestsOfBlocksAreFollowedToTheBottom) {
  constexpr int kDepth = 3000;
  std::vector<Entity> blocks;
  for (int i = 0; i < kDepth; ++i) {
    blocks.push_back(Block("N" + std::to_string(i)));
    blocks.push_back(i + 1 < kDepth ? Insert("N" + std::to_string(i + 1), "1", "0") : Line("0", "0", "1", "1"));
    blocks.push_back(EndBlock());
  }
  for (const Path& path : kPaths) {
    SCOPED_TRACE(path.type);
    TempDir dir;
    RunResult r = Read(dir, path, Dxf({Insert("N0")}, blocks));
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    const json objects = Objects(dir);
    ASSERT_EQ(objects.size(), 1u) << r.out;
    EXPECT_EQ(objects[0]["Points"][0]["X"], std::to_string(kDepth - 1));
    EXPECT_EQ(objects[0]["Points"][1]["Y"], "1");
  }
}

// A POLYLINE with its vertices, in a file with every section the library reads.
std::string SmallDrawing() {
  std::string header = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
                       "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nCut\n70\n0\n62\n7\n6\nCONTINUOUS\n"
                       "0\nENDTAB\n0\nENDSEC\n";
  std::vector<Entity> blocks = {Block("P"), Line("0", "0", "1", "0"), EndBlock()};
  std::vector<Entity> entities = {
      {{0, "POLYLINE"}, {8, "Cut"}, {66, "1"}, {70, "1"}},
      {{0, "VERTEX"}, {8, "Cut"}, {10, "0"}, {20, "0"}},
      {{0, "VERTEX"}, {8, "Cut"}, {10, "4"}, {20, "0"}},
      {{0, "VERTEX"}, {8, "Cut"}, {10, "4"}, {20, "3"}},
      {{0, "SEQEND"}, {8, "Cut"}},
      Insert("P", "2", "2"),
      {{0, "TEXT"}, {8, "0"}, {10, "1"}, {20, "1"}, {40, "1"}, {1, "Hem"}},
  };
  return header + Dxf(entities, blocks);
}

// A file cut short inside a POLYLINE: our reader refuses it and the library never sees it.
TEST(DimeReading, AFileCutShortIsRefusedWithOurReadersError) {
  TempDir dir;
  const std::string full = SmallDrawing();
  const std::size_t cut = full.find("10\n4\n20\n0\n") + 10;  // after the second vertex's y
  const std::string shortened = full.substr(0, cut) + "0\n";
  RunResult r = Read(dir, kPaths[1], shortened);
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  EXPECT_EQ(r.err, "");  // the library, which crashes on it, said nothing
  int line = 0;
  for (char ch : shortened) line += ch == '\n';
  EXPECT_NE(r.out.find("Error: cannot read the DXF file in.dxf: Invalid DXF: missing value of group 0 at line " +
                       std::to_string(line) + "\n"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(ReadFile(dir / "out.yaml").empty());
}

// Every cut of a small file at a line end, and a few damaged copies: the DXF-library path
// reads each or refuses it, and never fails otherwise.
TEST(DimeReading, EveryCutAndDamageOfASmallFileIsReadOrRefused) {
  TempDir dir;
  const std::string full = SmallDrawing();
  std::vector<std::string> files;
  for (std::size_t at = full.find('\n'); at != std::string::npos; at = full.find('\n', at + 1)) {
    files.push_back(full.substr(0, at + 1));
    files.push_back(full.substr(0, at));  // the last line without its end
  }
  auto replaced = [&](const std::string& what, const std::string& with) {
    std::string s = full;
    return s.replace(s.find(what), what.size(), with);
  };
  files.push_back(replaced("66\n1\n", ""));                       // vertices of a polyline without the flag
  files.push_back(replaced("0\nSEQEND\n8\nCut\n", ""));           // no end of the vertices
  files.push_back(replaced("0\nENDBLK\n8\n0\n", ""));             // a block without its end
  files.push_back(replaced("10\n4\n20\n3\n", "10\nnan\n20\n3\n"));  // no number
  files.push_back(replaced("2\nP\n10\n2", "2\nQ\n10\n2"));        // a reference to no block
  files.push_back(replaced("0\nVERTEX\n8\nCut\n10\n4\n20\n0\n", "0\nVERTEX\n8\nCut\n0\nVERTEX\n"));
  DimeRunOptions options;
  options.script = kResources + "dime_read.js";
  options.read = true;
  options.dxf = dir / "in.dxf";
  options.yaml = dir / "out.yaml";
  for (std::size_t i = 0; i < files.size(); ++i) {
    dir.Write("in.dxf", files[i]);
    int result = -1;
    const std::string out = kittest::Stdout([&] { result = runDimePath(options); });
    EXPECT_TRUE(result == 0 || result == 1) << i << "\n" << files[i] << out;
    // A refused file names our reader's finding.
    if (result == 1) {
      EXPECT_NE(out.find("Error: cannot read the DXF file"), std::string::npos) << i << "\n" << out;
    }
  }
}

}  // namespace
