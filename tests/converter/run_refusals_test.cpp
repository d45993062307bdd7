// Runs of sartconv that cannot do their work fail with a message and leave an earlier output
// file as it was, on both paths and in both directions; the writing scripts leave out, and
// name, the objects they cannot write.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "converter/drawingjson.h"
#include "convtest.h"

namespace {

using convtest::Dxf;
using convtest::Entity;
using convtest::ReadFile;
using convtest::RunConv;
using convtest::RunResult;
using convtest::TempDir;
using json = nlohmann::json;

const std::string kResources = std::string(SART_SOURCE_DIR) + "/resources/converter/";
const std::string kEarlier = "an earlier output file\n";

struct Path {
  const char* type;
  const char* readScript;
  const char* writeScript;
};
const Path kPaths[] = {{"ACAD2000", "teigha_read.js", "teigha_write.js"}, {"DIME", "dime_read.js", "dime_write.js"}};

std::vector<std::string> ReadArgs(const Path& p, const std::string& script, const std::string& dxf = "in.dxf") {
  return {"--type", p.type, "--read", "true", "-j", script, "-d", dxf, "-y", "out.yaml"};
}
std::vector<std::string> WriteArgs(const Path& p, const std::string& script, const std::string& yaml = "in.yaml") {
  return {"--type", p.type, "--read", "false", "-j", script, "-y", yaml, "-d", "out.dxf"};
}

// Runs sartconv with an earlier file at the output path: the run fails with the message and
// leaves that file as it was.
RunResult ExpectRefused(const TempDir& dir, const std::vector<std::string>& args, const std::string& output,
                        const std::string& message) {
  dir.Write(output, kEarlier);
  RunResult r = RunConv(dir.path(), args);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find(message), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(dir / output), kEarlier);
  return r;
}

// The document's objects, read back from the DXF file with the path's reading script.
json ObjectsReadBack(const TempDir& dir, const Path& p) {
  RunResult r = RunConv(dir.path(), {"--type", p.type, "--read", "true", "-j", kResources + p.readScript, "-d",
                                     "out.dxf", "-y", "back.yaml"});
  EXPECT_EQ(r.code, 0) << r.out;
  const json doc = json::parse(yamlFileToJsonText(dir / "back.yaml"));
  return doc.contains("Objects") && doc["Objects"].is_array() ? doc["Objects"] : json::array();
}

}  // namespace

// A YAML file that holds no drawing document (notes, the editor's journal or settings, an
// empty file) is no drawing to write, and a binary file no YAML: refused, and the DXF file there
// is kept. The documents of the editor and of the converter convert, a drawing without objects
// too.
TEST(SartconvRefusals, YamlThatHoldsNoDrawingIsNotWritten) {
  TempDir dir;
  const std::string journal = ReadFile(std::string(SART_SOURCE_DIR) + "/tests/files/data/session.run.yaml");
  ASSERT_FALSE(journal.empty());
  const std::string noDrawing[] = {
      "name: my notes\n",
      journal,
      "ShowStartForm: 1\nStartFormOption: 0\nTipOfTheDay: 1\nHistory_File0: /home/ann/Skirt.PAT\n",
      "- Objects\n- Layers\n",
      "just a line of text\n",
      "",
  };
  for (const Path& p : kPaths) {
    for (const std::string& yaml : noDrawing) {
      SCOPED_TRACE(std::string(p.type) + " " + yaml.substr(0, 20));
      dir.Write("in.yaml", yaml);
      ExpectRefused(dir, WriteArgs(p, kResources + p.writeScript), "out.dxf",
                    "Error: the YAML file in.yaml holds no drawing (no Objects, Layers or Symbols)\n");
    }
    dir.Write("in.yaml", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    ExpectRefused(dir, WriteArgs(p, kResources + p.writeScript), "out.dxf",
                  "Error: cannot read the YAML document in.yaml: line 2, column 1: control characters are not allowed\n");
    // Drawings: the editor's documents, one that the converter wrote, one without objects.
    RunResult read = RunConv(dir.path(), ReadArgs(p, kResources + p.readScript, kResources + "sample.dxf"));
    ASSERT_EQ(read.code, 0) << read.out;
    const std::string drawings[] = {
        std::string(SART_SOURCE_DIR) + "/resources/samples/drawing.yaml",
        std::string(SART_SOURCE_DIR) + "/tests/files/data/session.drawing.yaml",
        kResources + "sample.yaml",
        dir / "out.yaml",
        dir.Write("empty.yaml", "Symbols: \nObjects: \nLayers: \n"),
        dir.Write("objects.yaml", "Objects:\n"),
    };
    for (const std::string& yaml : drawings) {
      SCOPED_TRACE(std::string(p.type) + " " + yaml);
      dir.Write("out.dxf", kEarlier);
      RunResult r = RunConv(dir.path(), WriteArgs(p, kResources + p.writeScript, yaml));
      EXPECT_EQ(r.code, 0) << r.out;
      EXPECT_NE(ReadFile(dir / "out.dxf"), kEarlier);
    }
  }
}

// A writing script given for a read has no function for any entity: refused before the DXF
// file is read (no error line per entity), the YAML file there kept. A reading script given
// for a write has no load_file: the run fails and keeps the DXF file there.
TEST(SartconvRefusals, ScriptOfTheOtherDirectionFailsAndKeepsTheOutput) {
  TempDir dir;
  dir.Write("in.dxf", ReadFile(kResources + "sample.dxf"));
  dir.Write("in.yaml", ReadFile(kResources + "sample.yaml"));
  for (const Path& p : kPaths) {
    SCOPED_TRACE(p.type);
    const std::string prefix = p.type == std::string("DIME") ? "dime_entity_" : "teigha_unpack";
    RunResult r = ExpectRefused(dir, ReadArgs(p, kResources + p.writeScript), "out.yaml",
                                "Error: " + kResources + p.writeScript + " is no reading script: it has no function " +
                                    prefix + "... for any entity\n");
    EXPECT_EQ(r.out.find("ReferenceError"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Missing Entity"), std::string::npos) << r.out;
    ExpectRefused(dir, WriteArgs(p, kResources + p.readScript), "out.dxf",
                  "ReferenceError: identifier 'load_file' undefined");
  }
}

// An error that the translation script throws, from a per-entity function or from done(),
// fails the run, and the output file there stays as it was.
TEST(SartconvRefusals, ErrorThrownByTheScriptKeepsTheOutput) {
  TempDir dir;
  dir.Write("in.dxf", Dxf({{{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}},
                           {{0, "LINE"}, {8, "0"}, {10, "5"}, {20, "6"}, {11, "7"}, {21, "8"}}}));
  dir.Write("in.yaml", ReadFile(kResources + "sample.yaml"));
  struct Case {
    const char* type;
    bool read;
    std::string script;
    std::string message;
  } cases[] = {
      {"ACAD2000", true,
       "var n = 0; function teigha_unpackOdDbLine(e) { if (++n == 2) throw new Error('second line'); "
       "teigha_object_new('poly'); }",
       "Java library Error: Error: second line\n"},
      {"ACAD2000", true,
       "function teigha_unpackOdDbLine(e) { teigha_object_new('poly'); }\n"
       "function done() { throw new Error('done failed'); }",
       "Java library Error: Error: done failed\n"},
      {"DIME", true,
       "var n = 0; function dime_entity_line(e) { if (++n == 2) throw new Error('second line'); object_new('poly'); }",
       "Error: Error: second line\n"},
      {"DIME", true,
       "function dime_entity_line(e) { object_new('poly'); }\nfunction done() { throw new Error('done failed'); }",
       "Error: Error: done failed\n"},
      {"DIME", false,
       "function load_file() { dime_write_section_headers(); dime_add_line(0, 0, 1, 1); }\n"
       "function done() { throw new Error('done failed'); }",
       "Error: Error: done failed\n"},
      {"ACAD2000", false,
       "function load_file() { teigha_create_poly(0, '0', 0, 0, true); throw new Error('half done'); }",
       "Error in Javascript: Error: half done\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    dir.Write("script.js", c.script);
    const Path p{c.type, "", ""};
    if (c.read)
      ExpectRefused(dir, ReadArgs(p, "script.js"), "out.yaml", c.message);
    else
      ExpectRefused(dir, WriteArgs(p, "script.js"), "out.dxf", c.message);
  }
}

// A DXF file cut short (at a group boundary, inside its ENTITIES section, or after its last
// section without the EOF mark) is refused by both paths with the reader's message; the
// YAML file there is kept.
TEST(SartconvRefusals, DxfFileCutShortIsRefused) {
  TempDir dir;
  const std::string whole = ReadFile(kResources + "sample.dxf");
  std::vector<std::size_t> lineEnds;
  for (std::size_t i = 0; i < whole.size(); ++i)
    if (whole[i] == '\n') lineEnds.push_back(i + 1);
  ASSERT_EQ(lineEnds.size(), 216u);
  struct Cut {
    std::size_t lines;
    std::string message;
  } cuts[] = {
      {108, "Invalid DXF: the file ends inside the ENTITIES section, without its ENDSEC, at line 108"},
      {214, "Invalid DXF: the file ends without its EOF at line 214"},
      {40, "Invalid DXF: the file ends inside the TABLES section, without its ENDSEC, at line 40"},
  };
  for (const Cut& cut : cuts) {
    dir.Write("in.dxf", whole.substr(0, lineEnds[cut.lines - 1]));
    for (const Path& p : kPaths) {
      SCOPED_TRACE(std::string(p.type) + " " + std::to_string(cut.lines));
      ExpectRefused(dir, ReadArgs(p, kResources + p.readScript), "out.yaml", cut.message);
    }
  }
  // The first half of a real pattern file, cut at a group boundary.
  const std::string pattern = "/usr/share/librecad/patterns/gost_concrete.dxf";
  const std::string text = ReadFile(pattern);
  if (text.empty()) GTEST_SKIP() << pattern << " is not installed";
  std::size_t lines = 0, at = 0;
  for (char ch : text) lines += ch == '\n';
  const std::size_t keep = lines / 2 - lines / 2 % 2;  // an even count: a group boundary
  for (std::size_t seen = 0; seen < keep; ++at) seen += text[at] == '\n';
  dir.Write("in.dxf", text.substr(0, at));
  for (const Path& p : kPaths) {
    SCOPED_TRACE(p.type);
    ExpectRefused(dir, ReadArgs(p, kResources + p.readScript), "out.yaml",
                  "Invalid DXF: the file ends inside the ENTITIES section, without its ENDSEC, at line 9540");
  }
}

// Coordinates (and a text's size and angle) that are no finite numbers, or that the scale
// carries out of range, are no place to write, and neither is a point whose X or Y is empty,
// null or missing: the writing scripts leave such objects out and name how many of each kind;
// the others are written where they lie.
TEST(SartconvRefusals, WriteScriptsLeaveOutObjectsWhoseNumbersAreNone) {
  TempDir dir;
  auto poly = [](const std::string& x, const std::string& y) {
    return "- Type: Poly\n  Points:\n  - X: 0\n    Y: 0\n    PointType: Closed\n  - X: " + x + "\n    Y: " + y +
           "\n    PointType: Closed\n  - X: 1\n    Y: 0\n    PointType: Closed\n";
  };
  auto text = [](const std::string& size, const std::string& x) {
    return "- Type: Text\n  Text: T\n  Size: " + size + "\n  Angle: 0\n  Points:\n  - X: " + x +
           "\n    Y: 1\n    PointType: Closed\n";
  };
  std::string yaml = "Objects:\n" + poly("1", "2");
  for (const char* bad : {".inf", "-.inf", ".nan", ".NaN", "abc", "1e999", "-1e999"}) yaml += poly(bad, "2") + poly("1", bad);
  // Beyond the range once divided by the scale of 0.5, and an arc whose points go beyond it.
  yaml += poly("1.7e308", "0");
  yaml += "- Type: Poly\n  Points:\n  - X: 0\n    Y: 0\n    PointType: Xarc\n  - X: 1e308\n    Y: 0\n"
          "    PointType: Corner\n  - X: 1e308\n    Y: -1e308\n    PointType: Open\n";
  yaml += text("0.5", "3") + text(".inf", "3") + text("0.5", "abc") + text("1e999", "3");
  // A point whose X or Y is empty, null or missing has no place either.
  yaml += poly("", "2") + poly("~", "2") + poly("1", "null") + text("0.5", "");
  yaml += "- Type: Poly\n  Points:\n  - X: 0\n    Y: 0\n    PointType: Closed\n  - Y: 2\n    PointType: Closed\n"
          "  - X: 1\n    Y: 0\n    PointType: Closed\n";
  dir.Write("in.yaml", yaml);
  for (const Path& p : kPaths) {
    SCOPED_TRACE(p.type);
    const bool dime = p.type == std::string("DIME");
    RunResult r = RunConv(dir.path(), {"--type", p.type, "--read", "false", "-j", kResources + p.writeScript, "-y",
                                       "in.yaml", "-d", "out.dxf", "-s", "0.5"});
    EXPECT_EQ(r.code, 0) << r.out;
    const std::string named =
        dime ? "dime_write.js: left out 24 objects with values that are no numbers or out of range (Poly 20, Text 4)\n"
             : "teigha_write.js: left out 20 objects with values that are no numbers or out of range (Poly 20)\n";
    EXPECT_NE(r.out.find(named), std::string::npos) << r.out;
    const json objects = ObjectsReadBack(dir, p);
    ASSERT_EQ(objects.size(), dime ? 2u : 1u) << objects.dump();
    const json& points = objects[0]["Points"];
    ASSERT_GE(points.size(), 3u) << objects.dump();
    EXPECT_EQ(points[1]["X"], "2");
    EXPECT_EQ(points[1]["Y"], "4");
    if (dime) {
      EXPECT_EQ(objects[1]["Text"], "T");
      EXPECT_EQ(objects[1]["Size"], "1");
    }
  }
}

// A block reference placed beyond the DXF library's single precision (a scale or an insertion
// point of 1e300, which the library reads as 3.40282e+38, where contents of less than 1 would
// still lie within it) places nothing: its contents are left out and named on the DXF-library
// path as on the CAD path.
TEST(SartconvRefusals, BlockReferenceBeyondSinglePrecisionIsLeftOutOnBothPaths) {
  TempDir dir;
  const std::vector<Entity> block = {
      {{0, "BLOCK"}, {8, "0"}, {2, "B"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}},
      {{0, "LINE"}, {8, "0"}, {10, "0.25"}, {20, "0.25"}, {30, "0"}, {11, "0.5"}, {21, "0.25"}, {31, "0"}},
      {{0, "ENDBLK"}, {8, "0"}}};
  auto insert = [](const std::string& x, const std::string& scale) {
    return Entity{{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, x},    {20, "0"},
                  {30, "0"},     {41, scale}, {42, scale}, {43, "1"}};
  };
  struct Case {
    std::string x, scale;
    bool placed;
  } cases[] = {{"0", "1e300", false}, {"0", "-1e300", false}, {"1e300", "1", false}, {"0", "1e30", true}};
  for (const Case& c : cases) {
    dir.Write("in.dxf", Dxf({insert(c.x, c.scale)}, block));
    for (const Path& p : kPaths) {
      SCOPED_TRACE(std::string(p.type) + " " + c.x + " " + c.scale);
      RunResult r = RunConv(dir.path(), ReadArgs(p, kResources + p.readScript));
      EXPECT_EQ(r.code, 0) << r.out;
      const json doc = json::parse(yamlFileToJsonText(dir / "out.yaml"));
      if (c.placed) {
        EXPECT_EQ(r.out.find("Left out"), std::string::npos) << r.out;
        ASSERT_EQ(doc["Objects"].size(), 1u) << doc.dump();
        EXPECT_EQ(doc["Objects"][0]["Points"][0]["X"], "2.5e+29");
      } else {
        EXPECT_NE(r.out.find("Left out 1 object with numbers out of range (POLY 1)\n"), std::string::npos) << r.out;
        EXPECT_TRUE(!doc["Objects"].is_array() || doc["Objects"].empty()) << doc.dump();
      }
    }
  }
}
