// Texts of every kind that trips a YAML reader, written by the YAML writer, read back by this
// system's reader and by PyYAML: both must give the very text that was written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "foundation/codepage.h"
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
  // Read by the writer's forms, as the line rules read it, in both trees.
  EXPECT_EQ(doc.ReadAs(), YamlReading::WriterForms);
  YamlTree tree;
  ASSERT_TRUE(tree.LoadFile(AnsiString(file)));
  EXPECT_EQ(tree.ReadAs(), YamlReading::WriterForms);
  EXPECT_EQ(tree.Root().AsText(), doc.Root()->AsText());
  Yaml byLines;
  for (const AnsiString& line : *top) byLines.ParseLine(line);
  EXPECT_EQ(byLines.Root()->AsText(), doc.Root()->AsText());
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

// The same texts in a UTF-8 document, loaded by PyYAML and saved again as another YAML tool
// saves it (its escapes of every character not in ASCII, its folding of long texts over lines
// at the width it keeps to, single quotes, null for an empty value): both of this system's
// readers give back the very texts that were written (an older reader kept single quotes and
// escapes such as \t and \xE9 as they stood, and the lines after a folded text's first).
TEST(YamlProperty, TextsThatPyYamlSavedAgainReadBack) {
  if (!yamltexts::HavePyYaml()) GTEST_SKIP() << "python3-yaml is not installed";
  std::mt19937 rng(20261217);
  std::vector<std::string> texts;
  for (int i = 0; i < 1500; ++i) {
    std::string t = yamltexts::RandomText(rng);
    if (i % 3 == 0) t += " " + yamltexts::RandomText(rng) + " Naht Stitch Grain Layer0 " + yamltexts::RandomText(rng);
    texts.push_back(ValidUtf8(t));
  }
  auto records = std::make_shared<YamlStringList>();
  {
    const YamlUtf8Texts utf8;
    for (const std::string& text : texts) {
      auto record = std::make_shared<YamlStringList>();
      record->AddKeyValue("Layer", "3");
      record->AddKeyText("Text", text);
      auto items = std::make_shared<YamlStringList>();
      items->AddItemText(text);
      record->AddKeyBlock("Items", items);
      record->AddKeyValue("Empty", "");
      records->AddListItem(record);
    }
  }
  auto top = std::make_shared<YamlStringList>();
  top->AddKeyBlock("Texts", records);
  Dir dir;
  const std::string written = dir.path + "/written.yaml";
  ASSERT_TRUE(WriteTextFile(AnsiString(written), AnsiString("---\n") + top->ToText()));
  const char* const kResave = R"PY(import sys, yaml
doc = yaml.safe_load(open(sys.argv[1], encoding='utf-8'))
styles = {'default': {}, 'unicode': {'allow_unicode': True}, 'narrow': {'width': 24},
          'narrow-unicode': {'width': 16, 'allow_unicode': True}}
with open(sys.argv[2], 'w', encoding='utf-8') as f:
    yaml.safe_dump(doc, f, **styles[sys.argv[3]])
)PY";
  {
    std::ofstream(dir.path + "/resave.py") << kResave;
  }
  // What the document holds: the texts as the writer wrote them (it writes a byte that
  // Windows-1252 leaves undefined as U+FFFD), read back from it.
  Yaml original;
  ASSERT_TRUE(original.LoadFile(AnsiString(written)));
  ASSERT_EQ(original.Root()->Child("Texts")->ItemCount(), static_cast<int>(texts.size()));
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = original.Root()->Child("Texts")->items[i]->Child("Text")->Text().str();
  for (const char* style : {"default", "unicode", "narrow", "narrow-unicode"}) {
    SCOPED_TRACE(style);
    const std::string saved = dir.path + "/saved-" + style + ".yaml";
    const std::string cmd = "/usr/bin/python3 " + dir.path + "/resave.py " + written + " " + saved + " " + style +
                            " > " + dir.path + "/resave.log 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Yaml doc;
    ASSERT_TRUE(doc.LoadFile(AnsiString(saved)));
    YamlTree tree;
    ASSERT_TRUE(tree.LoadFile(AnsiString(saved)));
    const pYamlNode list = doc.Root()->Child("Texts");
    ASSERT_EQ(list->ItemCount(), static_cast<int>(texts.size()));
    int wrong = 0;
    std::size_t i = 0;
    tree.Root().Child("Texts").ForEachItem([&](YamlTree::Ref r) {
      const pYamlNode& n = list->items[i];
      const std::string want = yamltexts::Hex(texts[i]);
      const std::string got[] = {n->Child("Text")->Text().str(), n->Child("Items")->items[0]->Text().str(),
                                 std::string(r.Child("Text").Text())};
      for (int k = 0; k < 3 && wrong < 20; ++k)
        if (yamltexts::Hex(got[k]) != want) {
          ++wrong;
          ADD_FAILURE() << "text " << i << " (" << k << "): wrote " << want << ", read " << yamltexts::Hex(got[k]);
        }
      std::string item;
      r.Child("Items").ForEachItem([&](YamlTree::Ref it) { item = std::string(it.Text()); });
      if (yamltexts::Hex(item) != want && wrong < 20) {
        ++wrong;
        ADD_FAILURE() << "item " << i << ": wrote " << want << ", read " << yamltexts::Hex(item);
      }
      if (n->Child("Empty")->Text().str() != "" || n->Child("Layer")->Text().str() != "3") {
        ++wrong;
        ADD_FAILURE() << "record " << i << ": Empty " << n->Child("Empty")->Text().str() << ", Layer "
                      << n->Child("Layer")->Text().str();
      }
      ++i;
    });
    EXPECT_EQ(i, texts.size());
  }
}

}  // namespace
