// The converter's drawing document with random awkward texts as object names, groups, texts,
// point names and layer names: this system's reader and PyYAML, reading the document as UTF-8,
// both read every one back as the very text that was written, and numbers and fixed words stay
// plain.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../foundation/yamltexts.h"
#include "convtest.h"
#include "converter/modeldrawing.h"
#include "foundation/codepage.h"
#include "foundation/yaml.h"

using namespace convtest;

namespace {

// A random text as the drawing keeps texts, in UTF-8 (its bytes above 0x7F taken as
// Windows-1252 characters), and the text the document holds: the same, but for the C1 control
// characters, which YAML readers refuse, as U+FFFD.
std::pair<std::string, std::string> RandomUtf8Text(std::mt19937& rng) {
  const std::string text = ValidUtf8(yamltexts::RandomText(rng));
  std::string kept;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
        static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      kept += "\xEF\xBF\xBD";
      ++i;
    } else {
      kept += text[i];
    }
  }
  return {text, kept};
}

}  // namespace

TEST(ConverterDocumentTexts, RandomTextsReadBackInThisReaderAndInPyYaml) {
  if (!yamltexts::HavePyYaml()) GTEST_SKIP() << "python3-yaml is not installed";
  std::mt19937 rng(181);
  ModelDrawing d;
  std::vector<std::pair<std::string, std::string>> expected;  // path, text
  for (int i = 0; i < 600; ++i) {
    auto o = std::make_unique<ModelObject>(i % 2 ? "TEXT" : "POLY");
    const std::string base = "Objects/" + std::to_string(i) + "/";
    const auto name = RandomUtf8Text(rng), group = RandomUtf8Text(rng), text = RandomUtf8Text(rng),
               point = RandomUtf8Text(rng);
    o->name = AnsiString(name.first);
    o->groupId = 1 + i;
    o->groupName = AnsiString(group.first);
    o->text = AnsiString(text.first);
    o->addPoint("closed", 1.5, -2).setName(AnsiString(point.first));
    expected.push_back({base + "Name", name.second});
    expected.push_back({base + "Group", group.second});
    if (i % 2) expected.push_back({base + "Text", text.second});
    expected.push_back({base + "Points/0/Name", point.second});
    d.objects.push_back(std::move(o));
  }
  for (int i = 0; i < 24; ++i) {
    const auto name = RandomUtf8Text(rng);
    d.layers[static_cast<std::size_t>(i)].name = AnsiString(name.first);
    expected.push_back({"Layers/" + std::to_string(i) + "/name", name.second});
  }
  TempDir dir;
  std::string error;
  ASSERT_TRUE(writeDrawingYamlFile(d, dir / "doc.yaml", error)) << error;

  // This system's reader.
  Yaml doc;
  ASSERT_TRUE(doc.LoadFile(AnsiString(dir / "doc.yaml")));
  for (const auto& [path, text] : expected) {
    pYamlNode n = doc.Root();
    std::size_t start = 0;
    while (start <= path.size()) {
      const std::size_t slash = path.find('/', start);
      const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      n = std::isdigit(static_cast<unsigned char>(part[0])) ? n->Item(std::stoi(part)) : n->Child(AnsiString(part));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    EXPECT_EQ(yamltexts::Hex(n->Text().str()), yamltexts::Hex(text)) << path;
  }

  // PyYAML, with numbers and fixed words of the same document as their own types.
  std::vector<std::string> paths;
  for (const auto& e : expected) paths.push_back(e.first);
  paths.insert(paths.end(), {"Objects/0/Layer", "Objects/0/Points/0/X", "Objects/0/LineStyle",
                             "Objects/0/Points/0/PointType", "Layers/3/color/name", "Layers/3/locked"});
  std::string log;
  const std::vector<std::string> got = yamltexts::ReadWithPyYaml(dir / "doc.yaml", paths, dir.path(), log, true);
  ASSERT_EQ(got.size(), paths.size()) << log.substr(0, 3000);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(got[i], yamltexts::Hex(expected[i].second)) << expected[i].first;
  const std::size_t k = expected.size();
  EXPECT_EQ(got[k], "TYPE int");
  EXPECT_EQ(got[k + 1], "TYPE float");
  EXPECT_EQ(got[k + 2], yamltexts::Hex("SOLID_LINE"));
  EXPECT_EQ(got[k + 3], yamltexts::Hex("Closed"));
  EXPECT_EQ(got[k + 4], yamltexts::Hex("RED"));
  EXPECT_EQ(got[k + 5], "TYPE int");
  const std::string text = ReadFile(dir / "doc.yaml");
  EXPECT_NE(text.find("\n  Layer: 0\n"), std::string::npos);
  EXPECT_NE(text.find("\n    X: 1.5\n    Y: -2\n"), std::string::npos);
}
