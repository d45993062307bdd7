#include "foundation/yaml.h"
#include "foundation/yamllines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "yamlshow.h"

namespace {

std::string Read(const std::string& text) {
  Yaml doc{AnsiString(text)};
  return Show(doc.root);
}

// The lines of the text (up to its last line feed) placed one by one by the line rules. (A
// whole document is read so only when it is in the writer's forms, which read alike in YAML;
// any other is read as YAML reads it.)
std::string ReadByLineRules(const std::string& text) {
  Yaml doc;
  for (std::size_t start = 0, lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
    doc.ParseLine(AnsiString(text.substr(start, lf - start)));
  return Show(doc.root);
}

// A folder of this test run, removed when the program ends.
struct TempFolder {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("sart_yaml_test_" + std::to_string(::getpid()));
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

std::filesystem::path TempDir() {
  static TempFolder folder;
  std::filesystem::create_directories(folder.path);
  return folder.path;
}

std::string WriteTemp(const std::string& name, const std::string& bytes) {
  const auto path = TempDir() / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Node operations

TEST(YamlNode, ChildAndItemChangeKindAndGrow) {
  YamlNode n;  // scalar
  EXPECT_EQ(n.kind, YamlScalar);
  pYamlNode& c = n.Child("a");
  EXPECT_EQ(n.kind, YamlMap);
  EXPECT_EQ(c->kind, YamlEmpty);
  EXPECT_EQ(&n.Child("a"), &c);  // same handle on a second call
  EXPECT_TRUE(n.HasChild("a"));
  EXPECT_FALSE(n.HasChild("A"));  // keys are case-sensitive

  n.Item(2);  // the node becomes a sequence and grows to three empty items
  EXPECT_EQ(n.kind, YamlSequence);
  EXPECT_EQ(n.ItemCount(), 3);
  EXPECT_EQ(n.items[0]->kind, YamlEmpty);
  EXPECT_FALSE(n.HasChild("a"));  // no longer a map, though the entry is still stored

  n.Child("b");  // back to a map: the items stay stored but are not counted
  EXPECT_EQ(n.ItemCount(), 0);
  EXPECT_EQ(n.VectorSize(), 3);
  EXPECT_EQ(n.Keys(), (std::vector<AnsiString>{"a", "b"}));

  n.Item(0);
  n.AddEmptyChild("c");  // a node that is not a map loses its old entries
  EXPECT_EQ(n.Keys(), (std::vector<AnsiString>{"c"}));
}

TEST(YamlNode, MisuseRaisesTypeError) {
  auto seq = std::make_shared<YamlNode>();
  seq->AppendItem(Yaml::NewNode());
  auto map = std::make_shared<YamlNode>();
  map->SetChild("k", Yaml::NewNode());
  auto expectTypeError = [](auto fn) {
    try {
      fn();
      ADD_FAILURE() << "no exception";
    } catch (const YamlTypeError& e) {
      EXPECT_STREQ(e.what(), "Type Error");
    }
  };
  expectTypeError([&] { seq->SetChild("k", Yaml::NewNode()); });
  expectTypeError([&] { map->AppendItem(Yaml::NewNode()); });
  expectTypeError([&] { map->SetText("x"); });
  expectTypeError([&] { seq->SetText("x"); });

  // A key already present keeps its first node.
  auto second = Yaml::NewNode();
  second->SetText("second");
  map->SetChild("k", second);
  EXPECT_EQ(map->Child("k")->text, "");
  // Empty and scalar nodes take any role.
  YamlNode e(YamlEmpty);
  e.SetText("t");
  EXPECT_EQ(e.kind, YamlScalar);
  e.AppendItem(Yaml::NewNode());
  EXPECT_EQ(e.kind, YamlSequence);
}

TEST(YamlNode, KeyOrderFoldsCaseWithLowerCaseFirst) {
  YamlNode n;
  for (const char* k : {"b", "B", "a", "A", "_x", "10", "2", "Layer", "color", "layerOn", "ab"})
    n.Child(k);
  EXPECT_EQ(n.Keys(), (std::vector<AnsiString>{"10", "2", "_x", "a", "A", "ab", "b", "B", "color",
                                               "Layer", "layerOn"}));
}

// ---------------------------------------------------------------------------------------------
// Reader

TEST(YamlReader, PlacesLinesAsTheColumnTableSays) {
  struct Case {
    const char* name;
    const char* text;
    const char* tree;
  } cases[] = {
      {"worked example", "Objects: \n- Name: a\n  Layer: 1\n- Name: b\n",
       "{Objects=[{Layer='1',Name='a'},{Name='b'}]}"},
      {"repeated key keeps its first value", "a: 1\nb: x\na: 2\na: \n  c: 3\n", "{a='1',b='x'}"},
      {"value trimmed, one pair of quotes removed", "k:   \"  v  \" \nh: \"abc\n", "{h='\"abc',k='  v  '}"},
      {"multi-line value without bar keeps its last line", "k: \n  l1\n  l2\n", "{k='l2'}"},
      {"literal block under a root key", "k: |\n  l1\n    l2\nz: 1\n", "{k='l1\n  l2',z='1'}"},
      {"literal block as root item", "- |\n  l1\n  l2\n- x\n", "['l1\nl2','x']"},
      {"blanks before an item's bar", "-   |\n  l1\n", "['l1']"},
      {"blanks before a key's bar", "k:   |\n  l2\n", "{k='l2'}"},
      {"empty line ends a block", "k: |\n  l1\n\n  l3\n", "{k='l3'}"},
      {"colon without blank is a scalar", "k:\n  a:b\n", "{k='a:b'}"},
      {"item with colon and blank is a map", "- y: z\n", "[{y='z'}]"},
      {"document markers ignored", "---\na: 1\n---\nb: 2\n", "{a='1',b='2'}"},
      {"item after map item under a key", "L:\n- k: a\n- - b\n", "{L=[{k=['']},'']}"},
      {"same lines at the root", "- k: a\n- - b\n", "[{k='a'},['b']]"},
      {"indented first line belongs to no tree", "  a: 1\n", "''"},
      {"skipped column takes the last level recorded", "a:\n  x:\n    y: 1\nb:\n    z: 2\n",
       "{a={x={y='1',z='2'}},b=''}"},
      {"carriage return makes a scalar line", "k:\r\n", "''"},
      {"bare word at column 0 stores nothing", "hello\nk: v\n", "{k='v'}"},
      {"map in map", "Layer:\n  color:\n    red: 1\n  n: 2\n", "{Layer={color={red='1'},n='2'}}"},
      {"blanks before the colon count as indent", "a: \n  b : 1\n", "{a={b='1'}}"},
      {"bar on a line of its own", "k:\n  |\n  l1\n  l2\nz: 1\n|\nw: 2\n", "{k='l1\nl2',w='2',z='1'}"},
      {"literal block in a nested map", "a:\n  b: |\n    l1\n     l2\n  c: 1\n", "{a={b='l1\n l2',c='1'}}"},
      {"literal block in a map item", "s:\n- t: |\n    l1\n    ---\n  u: 2\n", "{s=[{t='l1\n---',u='2'}]}"},
      {"rest after the last line feed is dropped", "", "''"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadByLineRules(c.text), c.tree) << c.name;

  // The text constructor appends a line feed, so its last line is read.
  EXPECT_EQ(Show(Yaml(AnsiString("a: 1")).root), "{a='1'}");
  Yaml rest;
  rest.ParseText("a: 1\nb: 2");
  EXPECT_EQ(Show(rest.root), "{a='1'}");
}

TEST(YamlReader, LevelOfCases) {
  Yaml y;
  EXPECT_EQ(y.LevelOf(0, 1), 0);   // a: key at column 0
  EXPECT_EQ(y.LevelOf(2, 0), 1);   // e: item under it
  EXPECT_EQ(y.LevelOf(2, 1), 2);   // c: key in the item, entry becomes kind 4
  EXPECT_EQ(y.LevelOf(2, 1), 2);   // d: next key of the item
  EXPECT_EQ(y.LevelOf(2, 0), 1);   // d: next item
  EXPECT_EQ(y.LevelOf(0, 2), -1);  // plain line at column 0: no parent column
  EXPECT_EQ(y.LevelOf(194, 1), 1);   // e over a column never used
  EXPECT_EQ(y.LevelOf(196, 1), 2);   // the last column step of the table
  EXPECT_EQ(y.LevelOf(198, 1), -1);  // beyond it

  Yaml root;
  EXPECT_EQ(root.LevelOf(2, 0), 0);  // b: item at step 1 with a free column 0

  AnsiString t("  k  ");
  EXPECT_EQ(Yaml::IndentOf(t), 4);
  EXPECT_EQ(t, "k");
}

// The line rules neither overrun their column table nor stop on indentation beyond it or on
// long lines. A whole document that only they would read, with indentation deeper than YAML is
// read, is not read at all: it would lose what lies beyond the table.
TEST(YamlReader, SurvivesDeepIndentationAndLongLines) {
  std::string text = "a: 1\n";
  text += std::string(300, ' ') + "b: 2\n";  // beyond the column table: dropped
  std::string dashes;
  for (int i = 0; i < 500; ++i) dashes += "- ";
  text += "c: \n" + dashes + "x\n";  // nested items beyond the table stop where it ends
  text += "d: " + std::string(100000, 'v') + "\n";
  text += std::string(5000, ' ') + "|\n";  // a block beyond the table
  text += "e: 5\n";
  for (int i = 0; i < 99; ++i) text += std::string(2 * i, ' ') + "k" + std::to_string(i) + ": \n";
  text += "f: 6\n";
  Yaml doc;
  for (std::size_t start = 0, lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
    doc.ParseLine(AnsiString(text.substr(start, lf - start)));
  EXPECT_EQ(doc.root->Child("a")->text, "1");
  EXPECT_EQ(doc.root->Child("d")->text.Length(), 100000);
  EXPECT_EQ(doc.root->Child("e")->text, "5");
  EXPECT_EQ(doc.root->Child("f")->text, "6");
  EXPECT_FALSE(doc.root->HasChild("b"));
  // 98 nested maps below k0.
  pYamlNode n = doc.root->Child("k0");
  int depth = 0;
  while (n->kind == YamlMap) {
    n = n->entries.begin()->second;
    ++depth;
  }
  EXPECT_EQ(depth, 98);

  const std::string path = WriteTemp("long.yaml", text);
  Yaml whole{AnsiString(text)}, fromFile;
  ASSERT_TRUE(fromFile.LoadFile(path));
  for (const Yaml* d : {&whole, &fromFile}) {
    EXPECT_EQ(d->Error(), "line 2, column 302: mapping values are not allowed in this context");
    EXPECT_EQ(Show(d->root), "''");
  }

  // Through a file, lines are read whole, however long.
  const std::string older = "Folder: \"C:\\dir\"\nd: " + std::string(100000, 'v') + "\nf: 6\n";
  Yaml olderFile;
  ASSERT_TRUE(olderFile.LoadFile(WriteTemp("older.yaml", older)));
  EXPECT_EQ(olderFile.ReadAs(), YamlReading::LineRules);
  EXPECT_EQ(olderFile.root->Child("d")->text.Length(), 100000);
  EXPECT_EQ(olderFile.root->Child("f")->text, "6");
}

TEST(YamlReader, LoadFile) {
  // CR LF line ends: the carriage return is not part of the line.
  const std::string path = WriteTemp("crlf.yaml", "---\r\nk:\r\n  a: 1\r\nlast: x\r");
  Yaml doc;
  ASSERT_TRUE(doc.LoadFile(path));
  EXPECT_EQ(Show(doc.root), "{k={a='1'},last='x'}");

  Yaml missing;
  EXPECT_FALSE(missing.LoadFile((TempDir() / "no-such-file.yaml").string()));
  EXPECT_EQ(Show(missing.root), "''");
  Yaml folder;
  EXPECT_FALSE(folder.LoadFile(TempDir().string()));
}

// ---------------------------------------------------------------------------------------------
// Writer

TEST(YamlWriter, LineOperations) {
  auto l = std::make_shared<YamlStringList>();
  EXPECT_EQ(l->ToText(), "");
  l->AddLine("a");
  EXPECT_EQ(l->ToText(), "a\n");

  l = std::make_shared<YamlStringList>();
  l->AddKeyValue("Name", "A");
  l->AddKeyValue("Empty", "");
  l->AddItem("");
  l->AddItem("x");
  l->IndentLines("p\nq");
  EXPECT_EQ(l->ToText(), "Name: A\nEmpty: \n- \n- x\n  p\n  q\n");

  auto seq = std::make_shared<YamlStringList>();
  seq->AddItem("1");
  auto map = std::make_shared<YamlStringList>();
  map->AddKeyValue("k", "v");
  map->AddKeyValue("m", "w");
  auto out = std::make_shared<YamlStringList>();
  out->AddKeyBlock("S", seq);  // a sequence stands at its key's column
  out->AddKeyBlock("M", map);  // a map is indented
  out->AddKeyBlock("E", std::make_shared<YamlStringList>());
  out->AddListItem(map);
  out->AddListItem(std::make_shared<YamlStringList>());  // nothing
  EXPECT_EQ(out->ToText(), "S: \n- 1\nM: \n  k: v\n  m: w\nE: \n- k: v\n  m: w\n");
  EXPECT_EQ(out->Count(), 8);
  out->Clear();
  EXPECT_EQ(out->ToText(), "");
}

TEST(YamlWriter, KeyValuesAfterPrefixesAreTheNestedItemsLines) {
  // A map nested as an item of an item, and the same keys written straight in.
  const std::pair<const char*, const char*> keys[] = {
      {"X", "1.5"}, {"Text", "l1\nl2"}, {"Blank", " v "}, {"Type", "With Object"}, {"E", ""}};
  auto map = std::make_shared<YamlStringList>();
  for (const auto& [k, v] : keys) map->AddKeyValue(k, v);
  auto inner = std::make_shared<YamlStringList>();
  inner->AddListItem(map);
  auto nested = std::make_shared<YamlStringList>();
  nested->AddListItem(inner);
  YamlStringList direct;
  bool first = true;
  for (const auto& [k, v] : keys) {
    direct.AddKeyValueAfter(first ? "- - " : "    ", "    ", k, v);
    first = false;
  }
  EXPECT_EQ(direct.ToText(), nested->ToText());
  EXPECT_EQ(direct.Count(), 7);
}

// The line writer lays out nested maps, sequences and items in items as the nested lists do,
// with every form of value (multi-line blocks, quoted texts, numbers, empty values) at depth.
TEST(YamlWriter, StreamedLinesAreTheNestedListsLines) {
  const char* const values[] = {"1.5", "1e-06", "", "l1\nl2", " v ", "a: b", "yes", "- x", "caf\xe9", "0.5", "\x81",
                                "-2.5", "007", "-"};
  auto fill = [&](YamlStringList& l) {
    for (const char* v : values) {
      l.AddKeyValue("V", v);
      l.AddKeyText("T", v);
    }
  };
  auto filled = [&] {
    auto l = std::make_shared<YamlStringList>();
    fill(*l);
    return l;
  };
  // Lists: a map block, a sequence of items holding a map, an item in an item and an empty
  // item, an empty block, a block written from a list, then a plain key.
  auto lists = std::make_shared<YamlStringList>();
  lists->AddKeyBlock("Map", filled());
  auto seq = std::make_shared<YamlStringList>();
  for (int i = 0; i < 2; ++i) {
    auto item = filled();
    item->AddKeyBlock("Inner", filled());
    seq->AddListItem(item);
  }
  auto outer = std::make_shared<YamlStringList>();
  outer->AddListItem(filled());
  seq->AddListItem(outer);
  seq->AddListItem(std::make_shared<YamlStringList>());
  lists->AddKeyBlock("Seq", seq);
  lists->AddKeyBlock("Empty", std::make_shared<YamlStringList>());
  lists->AddKeyBlock("FromList", seq);
  lists->AddKeyValue("End", "1");

  std::string text;
  YamlLineWriter w(text);
  auto write = [&] {
    for (const char* v : values) {
      w.AddKeyValue("V", v);
      w.AddKeyText("T", v);
    }
  };
  w.BeginKeyBlock("Map", false);
  write();
  w.EndBlock();
  w.BeginKeyBlock("Seq", true);
  for (int i = 0; i < 2; ++i) {
    w.BeginListItem();
    write();
    w.BeginKeyBlock("Inner", false);
    write();
    w.EndBlock();
    w.EndBlock();
  }
  w.BeginListItem();
  w.BeginListItem();
  write();
  w.EndBlock();
  w.EndBlock();
  w.BeginListItem();
  w.EndBlock();
  w.EndBlock();
  w.BeginKeyBlock("Empty", true);
  w.EndBlock();
  w.AddKeyBlock("FromList", *seq);
  w.AddKeyValue("End", "1");
  EXPECT_EQ(text, lists->ToText().str());
  EXPECT_NE(text.find("\n- - V: 1.5\n    T: \"1.5\"\n"), std::string::npos) << text;
  EXPECT_EQ(YamlLinesOf(text)->ToText().str(), text);
}

TEST(YamlWriter, MultiLineAndAwkwardTextsAreWrittenToReadBack) {
  auto l = std::make_shared<YamlStringList>();
  l->AddKeyValue("Text", "l1\nl2\nl3");
  l->AddItem("a\nb");
  l->AddKeyValue("Blank", " v ");
  l->AddItem("k: v");
  l->AddItem("- x");
  l->AddKeyValue("Plain", "- x");
  l->AddKeyValue("Colon", "a: b");
  l->AddKeyValue("Bar", "|");
  l->AddKeyValue("Quoted", "\"q\"");
  l->AddKeyValue("Half", "\"q");
  l->AddKeyValue("Back", "\\ C:\\x41 ");
  l->AddKeyValue("Indented", " l1\nl2");  // other readers take a block's indent from line one
  l->AddKeyValue("Final", "l1\n");        // "|-" would drop the final line feed
  l->AddKeyValue("Control", "a\tb\r\x81");
  EXPECT_EQ(l->ToText(),
            "Text: |-\n  l1\n  l2\n  l3\n- |-\n  a\n  b\nBlank: \" v \"\n- \"k: v\"\n- \"- x\"\n"
            "Plain: \"- x\"\nColon: \"a: b\"\nBar: \"|\"\nQuoted: \"\\\"q\\\"\"\nHalf: \"\\\"q\"\n"
            "Back: \"\\\\ C:\\\\x41 \"\nIndented: \" l1\\x0Al2\"\nFinal: \"l1\\x0A\"\nControl: \"a\\x09b\\x0D\\x81\"\n");
  Yaml back{l->ToText()};
  EXPECT_EQ(back.root->Child("Back")->Text(), "\\ C:\\x41 ");
  EXPECT_EQ(back.root->Child("Indented")->Text(), " l1\nl2");
  EXPECT_EQ(back.root->Child("Final")->Text(), "l1\n");
  EXPECT_EQ(back.root->Child("Control")->Text(), "a\tb\r\x81");
}

// The drawing document's texts are UTF-8: a whole character is written as it is, also when a
// byte of it is one that an 8-bit document escapes ("с" is D1 81), and a text of an older 8-bit
// file is converted (a byte that no code page has becomes the replacement character). Without
// UTF-8 texts the byte is escaped wherever it stands.
TEST(YamlWriter, Utf8TextsKeepWholeCharacters) {
  YamlStringList utf8;
  {
    const YamlUtf8Texts texts;
    utf8.AddKeyText("Text", "\xD1\x81\xD0\x90");
    utf8.AddKeyText("Old", "caf\xE9");
    utf8.AddKeyValue("Value", "- \xD1\x81\x01");
    utf8.AddItemText("\xD0\x81");
    utf8.AddKeyTextAfter("  ", "  ", "Name", "\x9D");
  }
  EXPECT_EQ(utf8.ToText(), "Text: \xD1\x81\xD0\x90\nOld: caf\xC3\xA9\nValue: \"- \xD1\x81\\x01\"\n- \xD0\x81\n"
                           "  Name: \xEF\xBF\xBD\n");
  YamlStringList eight;
  eight.AddKeyText("Text", "\xD1\x81");
  eight.AddKeyText("Old", "caf\xE9");
  EXPECT_EQ(eight.ToText(), "Text: \"\xD1\\x81\"\nOld: caf\xE9\n");
  Yaml back{utf8.ToText()};
  EXPECT_EQ(back.root->Child("Text")->Text(), "\xD1\x81\xD0\x90");
}

// Files written before quoted texts carried escapes: a quoted body that is not made of the
// writer's escapes is taken as it stands; "|" and "|-" blocks read alike.
TEST(YamlReader, QuotedBodiesOfEarlierFilesAndBlocks) {
  const struct {
    const char* line;
    const char* text;
  } cases[] = {
      {"k: \" C:\\pmt \"", " C:\\pmt "},     // \p is no escape
      {"k: \"\"q\"\"", "\"q\""},              // an unescaped quote inside
      {"k: \" a\\\"b \"", " a\"b "},
      {"k: \"\\\\\"", "\\"},
      {"k: \"\\x4a\\x4B\"", "JK"},
      {"k: \"a\\x4\"", "a\\x4"},              // too short for an escape
      {"k: \"", "\""},
      {"k: \\\"", "\\\""},                    // plain: nothing is unescaped
      {"- \"a: b\\\\\"", "a: b\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Yaml doc{AnsiString(c.line)};
    const pYamlNode& n = doc.root->IsSequence() ? doc.root->items[0] : doc.root->Child("k");
    EXPECT_EQ(n->Text(), c.text);
  }
  for (const char* bar : {"|", "|-"}) {
    Yaml doc{AnsiString("a: ") + bar + "\n  x\n  y\nb: 1\n"};
    EXPECT_EQ(doc.root->Child("a")->Text(), "x\ny") << bar;
    EXPECT_EQ(doc.root->Child("b")->Text(), "1") << bar;
  }
}

// Scalars of keys' values and items as YAML reads them, as other YAML tools write them: single
// quotes, the escapes of double quotes, texts that go on over the lines right of their key or
// item (folded: a line break a blank, a blank line a line feed, an escaped break nothing), null.
// What is no such scalar reads as before: a quote that no line closes, a key after it.
TEST(YamlReader, ScalarsAsYamlReadsThem) {
  const struct {
    const char* text;
    std::string tree;
  } cases[] = {
      {"k: '123'\n", "{k='123'}"},
      {"k: 'it''s'\n", "{k='it's'}"},
      {"k: ''\n", "{k=''}"},
      {"k: 'a' b'\n", "{k=''a' b''}"},  // a lone quote: as it stands
      {"k: \"caf\\xE9\\ttab\"\n", "{k='caf\xC3\xA9\ttab'}"},
      {"k: \"\\u4E2D\\U0001F600\\N\\_\\0\\e\\/\"\n",
       std::string("{k='\xE4\xB8\xAD\xF0\x9F\x98\x80\xC2\x85\xC2\xA0").append(1, '\0').append("\x1B/'}")},
      {"k: \"\\x81\\x41\"\n", "{k='\x81" "A'}"},  // the writer's escape of an undefined byte
      {"k: \"C:\\path\"\n", "{k='C:\\path'}"},   // no escape: as it stands
      {"k: null\nl: ~\nm: Null\nn: nulls\n", "{k='',l='',m='',n='nulls'}"},
      {"k: null\n  more\nz: 1\n", "{k='null more',z='1'}"},  // a null word that goes on is a text
      {"- ~\n  x\n- y\n", "['~ x','y']"},
      {"- 'a: b'\n- \"c: d\"\n", "['a: b','c: d']"},
      {"k: a long text that\n  goes on\n\n  and on\nz: 1\n", "{k='a long text that goes on\nand on',z='1'}"},
      {"- one\n  two\n- three\n", "['one two','three']"},
      {"k: 'first\n\n  second\n  third'\nz: 1\n", "{k='first\nsecond third',z='1'}"},
      {"k: \"a\\\n  \\ b \\\n  c\"\n", "{k='a b c'}"},
      {"k: \"one\n  two\"\n", "{k='one two'}"},
      {"- k: \"x\n    y\"\n  l: 2\n", "[{k='x y',l='2'}]"},
      // No scalar going on: a quote that no line closes, lines left of the key, a key.
      {"k: \"open\nl: 1\n", "{k='\"open',l='1'}"},
      {"k: 'open\n  l: 1\n", "{k={l='1'}}"},
      {"a: text\n  k: v\n", "{a={k='v'}}"},
      {"k: v\n\n", "{k='v'}"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.text), c.tree) << c.text;
}

TEST(YamlWriter, TreeToYaml) {
  // The layout of a map in a sequence in a map, as the drawing writers build it.
  const char* text = "Objects: \n- Name: a\n  Points: \n  - X: 1\n    Y: 2\n- Name: b\n";
  Yaml doc{AnsiString(text)};
  EXPECT_EQ(doc.root->AsText(), text);
  EXPECT_EQ(YamlNodeDocumentText(doc.root), std::string("---\n") + text);
  EXPECT_EQ(YamlDocumentText(doc), std::string("---\n") + text);

  // Empty nodes: no line of their own.
  YamlNode n;
  n.Child("z");
  n.Child("a")->Item(1)->SetText("t");
  EXPECT_EQ(n.AsText(), "a: \n- t\nz: \n");

  // A scalar root writes its text as it is, line feeds included.
  YamlNode s;
  s.SetText("x\ny");
  EXPECT_EQ(s.ToYaml()->Count(), 1);
  EXPECT_EQ(s.AsText(), "x\ny\n");
  EXPECT_EQ(YamlNodeText(s), "x\ny");
  EXPECT_EQ(YamlNodeDocumentText(YamlNode(YamlEmpty)), "---\n");
}

// The node writer gives the lines that composing the line operations gives.
pYamlStringList ComposedYaml(const YamlNode& n) {
  auto list = std::make_shared<YamlStringList>();
  if (n.kind == YamlSequence) {
    for (const pYamlNode& item : n.items) {
      if (item->kind == YamlScalar)
        list->AddItem(item->text);
      else
        list->AddListItem(ComposedYaml(*item));
    }
  } else if (n.kind == YamlMap) {
    for (const auto& [key, child] : n.entries) {
      if (child->kind == YamlScalar)
        list->AddKeyValue(key, child->text);
      else
        list->AddKeyBlock(key, ComposedYaml(*child));
    }
  } else if (n.kind == YamlScalar) {
    list->AddLine(n.text);
  }
  return list;
}

TEST(YamlWriter, NodeWriterMatchesTheLineOperations) {
  // Random trees of every kind, with keys that begin with a dash and texts of several lines.
  unsigned seed = 12345;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  const char* texts[] = {"v", "", " x ", "a: b", "l1\nl2", "- d", "|"};
  const char* keys[] = {"k", "-dash", " - blank", "Name", "b", "  "};
  std::function<void(YamlNode&, int, unsigned)> fill = [&](YamlNode& n, int depth, unsigned kind) {
    if (kind == 3) return;  // stays as it is
    if (kind == 2) {
      n.SetText(texts[next(7)]);
      return;
    }
    const unsigned count = next(4);
    for (unsigned i = 0; i < count; ++i) {
      pYamlNode child = std::make_shared<YamlNode>(next(5) == 0 ? YamlEmpty : YamlScalar);
      fill(*child, depth + 1, depth >= 3 ? 2 : next(4));
      if (kind == 0)
        n.AppendItem(child);
      else
        n.SetChild(keys[next(6)], child);
    }
  };
  for (int t = 0; t < 300; ++t) {
    YamlNode root;
    fill(root, 0, t % 2);
    const AnsiString expected = ComposedYaml(root)->ToText();
    EXPECT_EQ(root.ToYaml()->ToText(), expected);
    EXPECT_EQ(root.AsText(), expected);
  }
}

// Every text survives writing and reading back, as a value and as an item, at the root and
// deep in the tree, through a text and through a file.
TEST(YamlWriter, AwkwardValuesRoundTrip) {
  const std::string values[] = {
      "plain", "", " lead", "trail ", "  both  ", "\t", " ", "\"quoted\"", "\"", "\"half", "half\"",
      "\"\"", "|", "| x", "a: b", "a:", "k:v", "- x", "-", "--", "---", "#comment", "x\r", "\"a\": \"b\"",
      "a : b", "l1\nl2", "l1\n\nl3", "\nstart", "end\n", "\n", "  indented\n    more", "line\n---\nafter",
      "- item\nk: v", "|\n|", "\"q\"\n\"r\"", " a \n b ", "trailing blanks  \nx", "Name: x\n  Points: y",
      std::string("nul\0byte", 8),
  };
  int n = 0;
  for (const std::string& v : values) {
    const AnsiString value(v);
    Yaml doc;
    pYamlNode root = doc.root;
    root->Child("key")->SetText(value);
    root->Child("list")->Item(0)->SetText(value);
    root->Child("list")->Item(1)->SetText("after");
    pYamlNode deep = root->Child("Objects")->Item(0);
    deep->Child("Name")->SetText("n");
    deep->Child("Points")->Item(0)->Child("Text")->SetText(value);
    deep->Child("Points")->Item(0)->Child("Z")->SetText("z");
    deep->Child("Points")->Item(1)->SetText(value);
    deep->Child("Points")->Item(2)->SetText("last");
    deep->Child("Text")->SetText(value);
    root->Child("zz")->SetText("end");
    const AnsiString text = YamlDocumentText(doc);

    const std::string path = WriteTemp("rt" + std::to_string(n++) + ".yaml", text.str());
    Yaml fromText(text);
    Yaml fromFile;
    ASSERT_TRUE(fromFile.LoadFile(path));
    for (Yaml* back : {&fromText, &fromFile}) {
      SCOPED_TRACE("value [" + v + "] written as\n" + text.str());
      if (back == &fromFile && v.find("\r") != std::string::npos && v.find('\n') != std::string::npos)
        continue;  // a carriage return before a line feed is not part of a file line
      EXPECT_EQ(Show(back->root), Show(doc.root));
      EXPECT_EQ(YamlDocumentText(*back), text);
    }
  }
}

TEST(YamlWriter, PlainValuesKeepTheirLayout) {
  // Values that every reader reads back unchanged, and numbers, are written without quotes;
  // texts are plain only when every reader reads them back as the same string.
  const struct {
    const char* v;
    bool plainValue;
    bool plainText;
  } cases[] = {
      {"plain", true, true},       {"SOLID_LINE", true, true}, {"a:b", true, true},
      {"x\"y\"", true, true},      {"a-b c", true, true},      {"Layer0", true, true},
      {"1.5", true, false},        {"-2.25", true, false},     {"12", true, false},
      {"0", true, false},          {"1.5E-7", true, false},    {"1.0e+20", true, false},
      {"-x", false, false},        {"x: y", false, false},     {"- y", false, false},
      {"\"", false, false},        {"#", false, false},        {"a #b", false, false},
      {"a:", false, false},        {"017", false, false},      {"0x1F", false, false},
      {"1_000", false, false},     {"12:30", false, false},    {"2001-12-14", false, false},
      {".inf", false, false},      {".5", false, false},       {"+1", false, false},
      {"yes", false, false},       {"No", false, false},       {"ON", false, false},
      {"y", false, false},         {"TRUE", false, false},     {"null", false, false},
      {"~", false, false},         {"<<", false, false},       {"=", false, false},
      {"[a]", false, false},       {"{a}", false, false},      {"&a", false, false},
      {"*a", false, false},        {"!a", false, false},       {"%a", false, false},
      {"@a", false, false},        {"`a", false, false},       {"'a'", false, false},
      {">", false, false},         {"?", false, false},        {",", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    const std::string quoted = std::string("\"") + (std::string(c.v) == "\"" ? "\\\"" : c.v) + "\"";
    YamlStringList l;
    l.AddKeyValue("k", c.v);
    l.AddKeyText("t", c.v);
    l.AddItem(c.v);
    l.AddItemText(c.v);
    const std::string value = c.plainValue ? c.v : quoted;
    const std::string text = c.plainText ? c.v : quoted;
    EXPECT_EQ(l.ToText(), "k: " + value + "\nt: " + text + "\n- " + value + "\n- " + text + "\n");
  }
  // An empty value opens a block or stands for an empty item; an empty text is quoted, since
  // other readers take an empty plain value for null.
  YamlStringList e;
  e.AddKeyValue("k", "");
  e.AddKeyText("t", "");
  e.AddItem("");
  e.AddItemText("");
  EXPECT_EQ(e.ToText(), "k: \nt: \"\"\n- \n- \"\"\n");
  Yaml back{e.ToText()};
  EXPECT_EQ(back.root->Child("t")->Text(), "");
}

// Numbers in scientific notation get a decimal point in the mantissa and a sign in the
// exponent, without which YAML 1.1 readers take them for texts: PyYAML then reads floats, and
// this reader the same numbers as from the text given.
TEST(YamlWriter, NumbersInScientificNotationAreNumbersToEveryReader) {
  const struct {
    const char* given;
    const char* written;
  } cases[] = {
      {"1E-6", "1.0E-6"},     {"-2E-16", "-2.0E-16"}, {"1E+15", "1.0E+15"}, {"2.5E15", "2.5E+15"},
      {"1e-06", "1.0e-06"},   {"7E0", "7.0E+0"},      {"1.5e+20", "1.5e+20"}, {"-3.25E-7", "-3.25E-7"},
      {"12", "12"},           {"0.5", "0.5"},         {"1E", "\"1E\""},      {"E5", "E5"},
  };
  YamlStringList lines;
  Yaml tree;
  std::string expected, script = "import sys, yaml\nd = yaml.safe_load(open(sys.argv[1]))\n";
  int n = 0;
  for (const auto& c : cases) {
    const std::string key = "k" + std::to_string(n++);
    lines.AddKeyValue(AnsiString(key), c.given);
    tree.root->Child(AnsiString(key))->SetText(c.given);
    expected += key + ": " + c.written + "\n";
  }
  lines.AddKeyBlock("list", nullptr);
  expected += "list: \n";
  for (const auto& c : cases) {
    lines.AddItem(c.given);
    expected += "- " + std::string(c.written) + "\n";
  }
  EXPECT_EQ(lines.ToText(), expected);
  for (const auto& c : cases) tree.root->Child("list")->Item(tree.root->Child("list")->ItemCount())->SetText(c.given);
  const std::string text = YamlDocumentText(tree).str();
  Yaml back{AnsiString(text)};
  n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const AnsiString key("k" + std::to_string(n));
    EXPECT_NE(text.find(key.str() + ": " + c.written + "\n"), std::string::npos) << text;
    double given = 0, read = 0;
    if (TryStrToFloat(c.given, given)) {
      ASSERT_TRUE(TryStrToFloat(back.root->Child(key)->Text().str(), read));
      EXPECT_EQ(read, given);
      EXPECT_EQ(StrToFloat(back.root->Child("list")->Item(n)->Text()), given);
      script += "print(repr(d['" + key.str() + "']), repr(d['list'][" + std::to_string(n) + "]))\n";
    }
    ++n;
  }
  if (std::system("/usr/bin/python3 -c 'import yaml' > /dev/null 2>&1") != 0) GTEST_SKIP() << "no PyYAML";
  const std::string doc = WriteTemp("numbers.yaml", text), py = WriteTemp("numbers.py", script);
  const std::string out = (TempDir() / "numbers.out").string();
  ASSERT_EQ(std::system(("/usr/bin/python3 " + py + " " + doc + " > " + out + " 2>&1").c_str()), 0) << ReadAll(out);
  EXPECT_EQ(ReadAll(out),
            "1e-06 1e-06\n-2e-16 -2e-16\n1000000000000000.0 1000000000000000.0\n2500000000000000.0 2500000000000000.0\n"
            "1e-06 1e-06\n7.0 7.0\n1.5e+20 1.5e+20\n-3.25e-07 -3.25e-07\n12 12\n0.5 0.5\n");
}

TEST(YamlWriter, SaveYamlFile) {
  Yaml doc{AnsiString("b: 2\na: 1\n")};
  const std::string path = (TempDir() / "sub" / "dir" / "saved.yaml").string();
  SaveYamlFile(doc, path);
  EXPECT_EQ(ReadAll(path), "---\na: 1\nb: 2\n");
  Yaml back;
  ASSERT_TRUE(back.LoadFile(path));
  EXPECT_EQ(Show(back.root), "{a='1',b='2'}");
}

// ---------------------------------------------------------------------------------------------
// The sample drawing document and the sartcheck verb

TEST(YamlDocument, SampleDrawingReadsAsTheDrawingWriterMeantIt) {
  Yaml doc;
  ASSERT_TRUE(doc.LoadFile(std::string(SART_SOURCE_DIR) + "/resources/samples/drawing.yaml"));
  pYamlNode obj = doc.root->Child("Objects")->Item(0);
  EXPECT_EQ(doc.root->Child("Objects")->ItemCount(), 1);
  EXPECT_EQ(YamlNodeText(obj->Child("Name")), "A");
  EXPECT_EQ(YamlNodeText(obj->Child("Color")), "192");
  EXPECT_EQ(obj->Child("Points")->ItemCount(), 2);
  EXPECT_EQ(YamlNodeText(obj->Child("Points")->Item(1)->Child("X")), "1.5");
  EXPECT_EQ(YamlNodeText(obj->Child("Points")->Item(1)->Child("PointType")), "Open");
  EXPECT_EQ(doc.root->Child("Layers")->ItemCount(), 24);
  EXPECT_EQ(YamlNodeText(doc.root->Child("Layers")->Item(23)->Child("name")), "Layer23");
  EXPECT_EQ(YamlNodeText(doc.root->Child("Layers")->Item(23)->Child("color")->Child("useLayer")), "1");
  EXPECT_EQ(doc.root->Child("Symbols")->kind, YamlScalar);
  // Writing it again gives a text that reads back to the same text.
  const AnsiString once = YamlDocumentText(doc);
  EXPECT_EQ(YamlDocumentText(Yaml(once)), once);
}

namespace {

struct RunResult {
  int code;
  std::string out, err;
};

RunResult RunSartcheck(const std::string& args) {
  const std::string exe = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
  const std::string out = (TempDir() / "out.txt").string(), err = (TempDir() / "err.txt").string();
  const int status = std::system((exe + " " + args + " >" + out + " 2>" + err).c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
}

}  // namespace

TEST(YamlDocument, SartcheckPrintsTheDocumentByteForByte) {
  ASSERT_TRUE(std::filesystem::exists(std::string(SART_BINARY_DIR) + "/tools/sartcheck"))
      << "build the sartcheck target";
  struct Case {
    const char* file;
    std::string input, expected;
  } cases[] = {
      {"writer_example.yaml", "Objects: \n- Name: a\n  Points: \n  - X: 1\n    Y: 2\n- Name: b\n",
       "---\nObjects: \n- Name: a\n  Points: \n  - X: 1\n    Y: 2\n- Name: b\n"},
      {"reader_example.yaml", "Objects: \n- Name: a\n  Layer: 1\n- Name: b\n",
       "---\nObjects: \n- Layer: 1\n  Name: a\n- Name: b\n"},
      // A "|" block with an empty line is no writer's: read as YAML reads it (the line rules
      // kept its last paragraph only).
      {"awkward.yaml", "---\nk: |\n  l1\n\n  l3\nq: \"  x  \"\ns:\n- \"a: b\"\n- |\n  m1\n  m2\n",
       "---\nk: \"l1\\x0A\\x0Al3\\x0A\"\nq: \"  x  \"\ns: \n- \"a: b\"\n- \"m1\\x0Am2\\x0A\"\n"},
      {"old_blocks.yaml", "---\nk: |\n  l1\n  \n  l3\ns:\n- |\n  m1\n  m2\n",
       "---\nk: |-\n  l1\n  \n  l3\ns: \n- |-\n  m1\n  m2\n"},
  };
  for (const auto& c : cases) {
    const std::string path = WriteTemp(c.file, c.input);
    const RunResult r = RunSartcheck("yaml " + path);
    EXPECT_EQ(r.code, 0) << c.file << r.err;
    EXPECT_EQ(r.out, c.expected) << c.file;
    Yaml doc;
    ASSERT_TRUE(doc.LoadFile(path));
    EXPECT_EQ(r.out, YamlNodeDocumentText(doc.root).str()) << c.file;
  }

  const std::string sample = std::string(SART_SOURCE_DIR) + "/resources/samples/drawing.yaml";
  Yaml doc;
  ASSERT_TRUE(doc.LoadFile(sample));
  EXPECT_EQ(RunSartcheck("yaml " + sample).out, YamlNodeDocumentText(doc.root).str());

  const RunResult missing = RunSartcheck("yaml " + (TempDir() / "missing.yaml").string());
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("missing.yaml"), std::string::npos);
}
