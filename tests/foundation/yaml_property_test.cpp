// Texts of every kind that trips a YAML reader, written by the YAML writer, read back by this
// system's reader and by PyYAML: both must give the very text that was written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "foundation/files.h"
#include "foundation/yaml.h"
#include "yamltexts.h"

namespace {

struct Dir {
  Dir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sartyaml-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~Dir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

// Each text as a key's value and as a sequence item, in records of a sequence under a key and
// at the root of a nested map, so that values and items stand at several depths.
TEST(YamlProperty, RandomTextsReadBackInThisReaderAndInPyYaml) {
  if (!yamltexts::HavePyYaml()) GTEST_SKIP() << "python3-yaml is not installed";
  std::mt19937 rng(20261214);
  std::vector<std::string> texts;
  for (int i = 0; i < 4000; ++i) texts.push_back(yamltexts::RandomText(rng));

  auto records = std::make_shared<YamlStringList>();
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto record = std::make_shared<YamlStringList>();
    record->AddKeyValue("Layer", "3");
    record->AddKeyText("Text", texts[i]);
    auto items = std::make_shared<YamlStringList>();
    items->AddItemText(texts[i]);
    items->AddItem("7");
    record->AddKeyBlock("Items", items);
    auto inner = std::make_shared<YamlStringList>();
    inner->AddKeyText("name", texts[i]);
    record->AddKeyBlock("Inner", inner);
    records->AddListItem(record);
    const std::string base = "Texts/" + std::to_string(i) + "/";
    paths.push_back(base + "Text");
    paths.push_back(base + "Items/0");
    paths.push_back(base + "Inner/name");
  }
  auto top = std::make_shared<YamlStringList>();
  top->AddKeyText("First", texts[0]);
  top->AddKeyBlock("Texts", records);
  paths.push_back("First");

  Dir dir;
  const std::string file = dir.path + "/texts.yaml";
  ASSERT_TRUE(WriteTextFile(AnsiString(file), AnsiString("---\n") + top->ToText()));

  Yaml doc;
  ASSERT_TRUE(doc.LoadFile(AnsiString(file)));
  const pYamlNode list = doc.Root()->Child("Texts");
  ASSERT_EQ(list->ItemCount(), static_cast<int>(texts.size()));
  EXPECT_EQ(doc.Root()->Child("First")->Text().str(), texts[0]);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const pYamlNode& r = list->items[i];
    const std::string hex = yamltexts::Hex(texts[i]);
    EXPECT_EQ(yamltexts::Hex(r->Child("Text")->Text().str()), hex) << "value " << i;
    ASSERT_EQ(r->Child("Items")->ItemCount(), 2) << i;
    EXPECT_EQ(yamltexts::Hex(r->Child("Items")->items[0]->Text().str()), hex) << "item " << i;
    EXPECT_EQ(r->Child("Items")->items[1]->Text().str(), "7") << i;
    EXPECT_EQ(yamltexts::Hex(r->Child("Inner")->Child("name")->Text().str()), hex) << "nested " << i;
    EXPECT_EQ(r->Child("Layer")->Text().str(), "3") << i;
  }

  std::string log;
  const std::vector<std::string> got = yamltexts::ReadWithPyYaml(file, paths, dir.path, log);
  ASSERT_EQ(got.size(), paths.size()) << log.substr(0, 3000);
  int wrong = 0;
  for (std::size_t i = 0; i < texts.size() && wrong < 20; ++i)
    for (int k = 0; k < 3; ++k)
      if (got[i * 3 + k] != yamltexts::Hex(texts[i])) {
        ++wrong;
        ADD_FAILURE() << paths[i * 3 + k] << ": wrote " << yamltexts::Hex(texts[i]) << ", PyYAML read "
                      << got[i * 3 + k];
      }
  EXPECT_EQ(got.back(), yamltexts::Hex(texts[0]));
}

}  // namespace
