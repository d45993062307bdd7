// The compact tree must read every text exactly as the tree of shared nodes does: the same
// nodes, texts, kinds, map order and written lines, from texts and from files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "foundation/yaml.h"

namespace {

// Compact form of a tree: "text" scalar, [a,b] sequence, {k=v,...} map; the text of a
// collection is shown too, since both trees keep it.
std::string Show(const pYamlNode& n) {
  if (!n) return "null";
  std::string out = "'" + n->text.str() + "'";
  switch (n->kind) {
    case YamlSequence:
      out += "[";
      for (std::size_t i = 0; i < n->items.size(); ++i) out += (i ? "," : "") + Show(n->items[i]);
      return out + "]";
    case YamlMap: {
      out += "{";
      bool first = true;
      for (const auto& [k, v] : n->entries) {
        out += (first ? "" : ",") + k.str() + "=" + Show(v);
        first = false;
      }
      return out + "}";
    }
    default:
      return out;
  }
}

std::string Show(YamlTree::Ref n) {
  if (!n) return "null";
  std::string out = "'" + std::string(n.Text()) + "'";
  if (n.IsSequence()) {
    out += "[";
    bool first = true;
    n.ForEachItem([&](YamlTree::Ref item) {
      out += (first ? "" : ",") + Show(item);
      first = false;
    });
    return out + "]";
  }
  if (n.IsMap()) {
    out += "{";
    bool first = true;
    for (const auto& [k, v] : n.Entries()) {
      out += (first ? "" : ",") + std::string(k) + "=" + Show(v);
      first = false;
    }
    return out + "}";
  }
  return out;
}

std::filesystem::path TempFile() {
  return std::filesystem::temp_directory_path() / ("sart_yaml_tree_" + std::to_string(::getpid()) + ".yaml");
}

// Reads the text both ways, from the text and from a file, and compares everything.
void ExpectSameTrees(const std::string& text) {
  SCOPED_TRACE(::testing::Message() << "text:\n" << text);
  Yaml shared{AnsiString(text)};
  YamlTree tree;
  tree.ParseText(text);
  EXPECT_EQ(Show(tree.Root()), Show(shared.root));
  EXPECT_EQ(tree.Root().AsText(), shared.root->AsText());

  const auto path = TempFile();
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  Yaml sharedFile;
  YamlTree treeFile;
  EXPECT_TRUE(sharedFile.LoadFile(path.string()));
  EXPECT_TRUE(treeFile.LoadFile(path.string()));
  EXPECT_EQ(Show(treeFile.Root()), Show(sharedFile.root));
  EXPECT_EQ(treeFile.Root().AsText(), sharedFile.root->AsText());
  std::filesystem::remove(path);
}

TEST(YamlTree, ReadsTheAwkwardCasesAsTheSharedTree) {
  const char* texts[] = {
      "Objects: \n- Name: a\n  Layer: 1\n- Name: b\n",
      "a: 1\nb: x\na: 2\na: \n  c: 3\n",                       // repeated key: the first stays
      "k:   \"  v  \" \nh: \"abc\n",
      "k: \n  l1\n  l2\n",
      "k: |\n  l1\n    l2\nz: 1\n",
      "- |\n  l1\n  l2\n- x\n",
      "k: |\n  l1\n\n  l3\n",
      "L:\n- k: a\n- - b\n",
      "- k: a\n- - b\n",
      "  a: 1\n",
      "a:\n  x:\n    y: 1\nb:\n    z: 2\n",
      "k:\r\nlast: x\r\n",
      "k:\n  |\n  l1\n  l2\nz: 1\n|\nw: 2\n|\n",                 // a block at column 0 to the end
      "s:\n- t: |\n    l1\n    ---\n  u: 2\n",
      "a:\n- x\n  k: v\n- y\n",                                 // items and keys on one node
      "a: text\n  k: v\n",                                      // a map keeps its earlier text
      "a: |\n  one\n  two\na: |\n  three\n",
      "k: \" C:\\temp \"\nq: \" a\\\"b \"\nx: \"\\x4a\\x4B\"\ny: \"a\\x4\"\n- \"a: b\\\\\"\n",
      "b: 1\nB: 2\na: 3\n-a: 4\n\"k\": 5\n",
      "",
      "no line feed at the end: x",
      "k: 'it''s'\nq: \"caf\\xE9\\t\"\n- 'a: b'\n",           // scalars as YAML reads them
      "k: a long text\n  goes on\n\n  and on\nz: 1\n- one\n  two\n",
      "k: 'first\n\n  second'\nd: \"a\\\n  \\ b\"\nn: null\n",
      "k: \"open\nl: 1\nm: 'open\n  l: 1\n",
  };
  for (const char* text : texts) ExpectSameTrees(text);
}

TEST(YamlTree, ReadsRandomLineSoupAsTheSharedTree) {
  const char* pieces[] = {"- ", "-", "k: ", "K: ", "key:", "a: ", "|", "|-", "\"q\\\"x\"", "\"", "v",
                          "1.5", " ", "  ", "    ", ": ", "---", "\r", "x:y", "\\x41"};
  std::mt19937 rng(59);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int lines = 1 + static_cast<int>(rng() % 25);
    for (int l = 0; l < lines; ++l) {
      text += std::string(2 * (rng() % 5), ' ');
      const int parts = 1 + static_cast<int>(rng() % 4);
      for (int p = 0; p < parts; ++p) text += pieces[rng() % (sizeof pieces / sizeof *pieces)];
      if (rng() % 10) text += '\n';
    }
    ExpectSameTrees(text);
  }
}

TEST(YamlTree, LongLinesDeepNestingAndFailures) {
  std::string text = "a: 1\n";
  text += std::string(300, ' ') + "b: 2\n";
  std::string dashes;
  for (int i = 0; i < 500; ++i) dashes += "- ";
  text += "c: \n" + dashes + "x\n";
  text += "d: " + std::string(100000, 'v') + "\n";
  text += std::string(5000, ' ') + "|\n";
  for (int i = 0; i < 99; ++i) text += std::string(2 * i, ' ') + "k" + std::to_string(i) + ": \n";
  text += "f: 6\n";
  // Indentation beyond the line rules' table, in a document that only they would read: not
  // read at all.
  ExpectSameTrees(text);
  YamlTree tree;
  tree.ParseText(text);
  EXPECT_EQ(tree.Error(), "line 2, column 302: mapping values are not allowed in this context");
  EXPECT_EQ(Show(tree.Root()), "''");
  // A long line and nesting to the end of the table, read by the line rules.
  std::string older = "Folder: \"C:\\dir\"\nd: " + std::string(100000, 'v') + "\n";
  for (int i = 0; i < 99; ++i) older += std::string(2 * i, ' ') + "k" + std::to_string(i) + ": \n";
  older += "f: 6\n";
  ExpectSameTrees(older);
  tree.ParseText(older);
  EXPECT_EQ(tree.ReadAs(), YamlReading::LineRules);
  EXPECT_EQ(tree.Root().Child("d").Text().size(), 100000u);
  EXPECT_EQ(tree.Root().Child("f").Text(), "6");
  int depth = 0;
  for (YamlTree::Ref n = tree.Root().Child("k0"); n.IsMap(); n = n.Entries().front().second) ++depth;
  EXPECT_EQ(depth, 98);

  // A file that cannot be read leaves an empty tree, also after an earlier document.
  EXPECT_FALSE(tree.LoadFile((std::filesystem::temp_directory_path() / "sart-no-such-file.yaml").string()));
  EXPECT_EQ(Show(tree.Root()), "''");
  EXPECT_FALSE(tree.LoadFile(std::filesystem::temp_directory_path().string()));
  EXPECT_EQ(tree.Root().ItemCount(), 0);
}

}  // namespace
