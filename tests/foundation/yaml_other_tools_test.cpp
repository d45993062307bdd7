// Documents that other YAML tools write read as YAML reads them: keys in quotes, flow
// collections, tags, folded and keeping block scalars, layouts in other indentations. A
// document in such forms that YAML cannot read is not read at all: the reader names its line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/codepage.h"
#include "foundation/files.h"
#include "foundation/yaml.h"
#include "yamlshow.h"
#include "yamltexts.h"

namespace {

std::string Show(YamlTree::Ref n) {
  if (n.IsSequence()) {
    std::string out = "[";
    bool first = true;
    n.ForEachItem([&](YamlTree::Ref item) {
      out += (first ? "" : ",") + Show(item);
      first = false;
    });
    return out + "]";
  }
  if (n.IsMap()) {
    std::string out = "{";
    bool first = true;
    for (const auto& [k, v] : n.Entries()) {
      out += (first ? "" : ",") + std::string(k) + "=" + Show(v);
      first = false;
    }
    return out + "}";
  }
  return "'" + std::string(n.Text()) + "'";
}

struct Dir {
  Dir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sartyamltools-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~Dir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(path + "/" + name, std::ios::binary) << text;
    return path + "/" + name;
  }
  std::string path;
};

// The text read by every entry of both trees (from the text, from a file, as a file's text);
// each must give the same tree and the same error. The tree of the shared nodes.
std::string ReadEveryWay(const std::string& text, std::string* error = nullptr) {
  SCOPED_TRACE(text);
  static Dir dir;
  const std::string path = dir.Write("doc.yaml", text);
  Yaml fromText{AnsiString(text)};
  Yaml fromFile;
  const bool loaded = fromFile.LoadFile(AnsiString(path));
  Yaml fromFileText;
  fromFileText.LoadText(text);
  YamlTree tree, treeFile;
  tree.ParseText(text);
  const bool treeLoaded = treeFile.LoadFile(AnsiString(path));
  const std::string shown = Show(fromText.root);
  EXPECT_EQ(Show(fromFile.root), shown);
  EXPECT_EQ(Show(fromFileText.root), shown);
  EXPECT_EQ(Show(tree.Root()), shown);
  EXPECT_EQ(Show(treeFile.Root()), shown);
  EXPECT_EQ(tree.Root().AsText(), fromText.root->AsText());
  for (const std::string* e : {&fromFile.Error(), &fromFileText.Error(), &tree.Error(), &treeFile.Error()})
    EXPECT_EQ(*e, fromText.Error());
  EXPECT_TRUE(loaded);  // the file was read, whatever it holds
  EXPECT_TRUE(treeLoaded);
  if (error) *error = fromText.Error();
  return shown;
}

}  // namespace

// The forms other tools write, each in a document of its own: read as YAML reads them.
TEST(YamlOtherTools, FormsReadAsYamlReadsThem) {
  const struct {
    const char* what;
    const char* text;
    const char* tree;
  } cases[] = {
      {"keys in double quotes with tags", "\"Objects\":\n- \"Name\": \"Front\"\n  \"Layer\": !!int \"1\"\n  \"name\": !!null \"null\"\n",
       "{Objects=[{Layer='1',name='',Name='Front'}]}"},
      {"keys in single quotes", "'Objects':\n- 'Name': 'it''s'\n  'X': !!float '1.5'\n", "{Objects=[{Name='it's',X='1.5'}]}"},
      {"a flow mapping in an item and under a key",
       "Points:\n- {X: 1, Y: 2}\n- {X: 3.5, Y: -4}\ncolor: {red: 192, green: 0, name: null, text: 'a, b'}\n",
       "{color={green='0',name='',red='192',text='a, b'},Points=[{X='1',Y='2'},{X='3.5',Y='-4'}]}"},
      {"flow collections over lines, nested and empty",
       "{Objects: [{Name: A, Points: [{X: 1,\n      Y: 2}, {X: 3, Y: 4}]}, {Name: B, Points: []}],\n  Symbols: {}, "
       "Layers: [[a, b], []]}\n",
       "{Layers=[['a','b'],[]],Objects=[{Name='A',Points=[{X='1',Y='2'},{X='3',Y='4'}]},{Name='B',Points=[]}],Symbols={}}"},
      {"the layout of indent=4", "Objects:\n-   Name: Front\n    Color:\n        red: 192\n        blue: 0\n    Points:\n"
       "    -   X: 0\n        Y: 1\n    -   X: 2\n        Y: 3\nLayers:\n-   -   a\n    -   b\n",
       "{Layers=[['a','b']],Objects=[{Color={blue='0',red='192'},Name='Front',Points=[{X='0',Y='1'},{X='2',Y='3'}]}]}"},
      {"the layout of indent=3", "Objects:\n-  Name: A\n   Color:\n      red: 1\n-  Name: B\n",
       "{Objects=[{Color={red='1'},Name='A'},{Name='B'}]}"},
      {"sequences indented under their keys", "Objects:\n  - Name: A\n    Points:\n      - X: 1\n      - X: 2\n  - Name: B\n",
       "{Objects=[{Name='A',Points=[{X='1'},{X='2'}]},{Name='B'}]}"},
      {"a folded block", "Text: >\n  folded\n  text\nZ: 1\n", "{Text='folded text\n',Z='1'}"},
      {"folded blocks with their chomping", "a: >-\n  one\n  two\n\n  three\n\n\nb: >+\n  kept\n\n\nc: >\n  x\n\n   more\n  y\n",
       "{a='one two\nthree',b='kept\n\n\n',c='x\n\n more\ny\n'}"},
      {"literal blocks that keep or take their indentation",
       "a: |+\n  one\n\n\nb: |2\n    two\n  z\nc: |-\n  three\n\n  four\nd: |\n  five\n\n",
       "{a='one\n\n\n',b='  two\nz\n',c='three\n\nfour',d='five\n'}"},
      {"block scalars as items", "- >-\n  a\n  b\n- |+\n  c\n- \"d\"\n", "['a b','c\n','d']"},
      {"an anchor repeated by an alias", "a: &c {red: 1, blue: 2}\nb: *c\nd: [&s text, *s]\n",
       "{a={blue='2',red='1'},b={blue='2',red='1'},d=['text','text']}"},
      {"a repeated key keeps its last value, as PyYAML keeps it", "{a: 1, b: 2, a: 3}\n", "{a='3',b='2'}"},
      {"comments and a document end", "# made by a tool\n\"k\": v # note\nl: [1, 2] # more\n...\n", "{k='v',l=['1','2']}"},
      {"null, empty and quoted null", "{a: null, b: ~, c: , d: 'null', e: !!str null, f: \"\"}\n",
       "{a='',b='',c='',d='null',e='null',f=''}"},
      {"escapes in double quotes, texts in UTF-8", "[\"caf\\xE9 \\u4E2D\", caf\xC3\xA9]\n",
       "['caf\xC3\xA9 \xE4\xB8\xAD','caf\xC3\xA9']"},
      // An 8-bit document's texts in its own bytes (a character beyond Windows-1252 in UTF-8).
      {"escapes in double quotes, texts in 8-bit", "[\"caf\\xE9 \\u4E2D\", caf\xC3\xA9, caf\xE9]\n",
       "['caf\xE9 \xE4\xB8\xAD','caf\xC3\xA9','caf\xE9']"},
      {"a scalar document", "--- !!str\n\"text\"\n", "'text'"},
      {"a version directive", "%YAML 1.1\n---\n[a]\n", "['a']"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadEveryWay(c.text), c.tree) << c.what;
}

// Documents in every form that drawing documents and settings files come in, read as PyYAML
// reads them: comments, anchors and the aliases that share them, merge keys, another
// indentation in one mapping, literal blocks with empty lines, a byte-order mark, values
// missing. Where PyYAML cannot read a document, the line rules read it as older versions did (a
// Windows path in double quotes, texts such as "[draft] for client" that they wrote as they
// stand), or it is not read at all, with YAML's line: a tab in an indentation, or a form that no
// version wrote (aliases, a second document, a NUL byte, a key longer than YAML takes,
// indentation deeper than YAML is read). What PyYAML reads beyond this system's limits (an
// alias inside the node it names, aliases that repeat far more than the document holds,
// nesting beyond 100 levels) is not read either.
TEST(YamlOtherTools, DocumentsReadAsPyYamlReadsThem) {
  if (!yamltexts::HavePyYaml()) GTEST_SKIP() << "python3-yaml is not installed";
  std::string deep, deepOld = "Folder: \"C:\\dir\"\n";
  for (int i = 0; i < 120; ++i) deep += std::string(static_cast<std::size_t>(2 * i), ' ') + "k:\n";
  deepOld += deep;
  // Each list ten times the one before: 10,000 texts from some 200 bytes.
  std::string repeats = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
  for (char c = 'b'; c <= 'e'; ++c) {
    repeats += std::string(1, c) + ": " + (c < 'e' ? std::string("&") + c + " " : "") + "[";
    for (int i = 0; i < 10; ++i) repeats += std::string(i ? ", *" : "*") + static_cast<char>(c - 1);
    repeats += "]\n";
  }
  const std::string longKey(1024, 'k');
  const struct {
    const char* what;
    std::string text;
    const char* refused;  // where PyYAML cannot read it: this system's tree, then its error
    const char* error;
  } cases[] = {
      {"comment lines", "---\nObjects:\n# front: cut 2\n- Name: Front\n  Points:\n  - X: 0\n    Y: 0\n  # side seam: 8\n  - X: 8\n    Y: 0\n",
       nullptr, nullptr},
      {"a comment after a value", "Objects:\n- Name: Front\n  Points:\n  - X: 8 # side seam\n    Y: 0\n", nullptr, nullptr},
      {"an anchor and its alias", "Objects:\n- Name: Front\n  Color: &red\n    red: 192\n    blue: 0\n- Name: Back\n  Color: *red\n", nullptr, nullptr},
      {"one mapping indented otherwise", "Objects:\n- Name: Front\n  Points:\n    - X: 0\n      Y: 0\n- Name: Back\n  Points:\n  - X: 8\n    Y: 1\n", nullptr, nullptr},
      {"a literal block with an empty line", "Objects:\n- Name: Note\n  Text: |\n    first\n\n    second\n  Layer: 2\n", nullptr, nullptr},
      {"a literal block of the writer's with a line of blanks", "Text: |-\n  first\n  \n  second\nLayer: 2\n", nullptr, nullptr},
      {"settings with comments after values", "SARTOVA:\n  Units: 1  # inches\n  MarkerFabric: silk  # the usual\n", nullptr, nullptr},
      {"settings with an anchor", "SARTOVA:\n  Units: &u 1\n  Grid: *u\n", nullptr, nullptr},
      {"points whose X is empty, null or missing", "Objects:\n- Points:\n  - X:\n    Y: 1\n  - X: ~\n    Y: 2\n  - Y: 3\n", nullptr, nullptr},
      {"a flow collection as a key's value", "SARTOVA:\n  MarkerNote1: {size 38}\n  MarkerFabric: [silk]\n", nullptr, nullptr},
      {"a byte-order mark", "\xEF\xBB\xBFSARTOVA:\n  Units: 1\n  Name: x\n", nullptr, nullptr},
      {"an 8-bit text with a comment", "Objects:\n- Name: caf\xE9 # note\n  Text: \"\\x01\xE9\"\n", nullptr, nullptr},
      {"null words and empty items", "- \n- ~\n- null\n- NULL\n- x\n-\n", nullptr, nullptr},
      {"colons and hashes inside plain texts", "a:b: 1\nc: d:e\nf: g#h\nl:\n- i: 2\n", nullptr, nullptr},
      {"a key alone at the end", "a: 1\nb:\n", nullptr, nullptr},
      {"the non-specific tag before quoted texts", "Name: ! \"null\"\nNote: ! '~'\nX: ! \"0\"\nY: ! \"\"\n", nullptr, nullptr},
      {"comments after quoted texts and block headers",
       "Objects:\n- Name: \"Front\"  # the front\n  Note: 'it''s'  # quoted\n  Text: |-  # a block\n    l1\n    l2\n"
       "# after the block\n  Layer: 1\n", nullptr, nullptr},
      {"comment lines in and after a literal block", "Text: |-\n  l1\n  # kept\n  l3\n# after\nZ: 1\n", nullptr, nullptr},
      {"an empty item with a comment, a key alone with one", "- # nothing\n- x\n- k: # none\n  l: 2\n", nullptr, nullptr},
      {"blanks after a key's colon, hashes inside texts", "a:   1\nb:    'x'\nc: b#c\nd: 'd # e'\ne: \"f # g\"\n",
       nullptr, nullptr},
      {"one key's map in another indentation", "a:\n  x:\n    y: 1\nb:\n    z: 2\n", nullptr, nullptr},
      {"a sequence at its key's column, then the next key", "a:\n- 1\n- 2\nb: 3\n", nullptr, nullptr},
      {"a byte-order mark inside a text", "- x\n- \xEF\xBB\xBFy\n", nullptr, nullptr},
      {"a tab inside a literal block", "Text: |-\n  a\tb\nZ: 1\n", nullptr, nullptr},
      {"a document that is a text", "just a text\n", nullptr, nullptr},
      {"a Windows path in double quotes and a flow list", "SARTOVA:\n  MarkerFabric: [silk]\n  Folder: \"C:\\dir\\a.pat\"\n",
       "{SARTOVA={Folder='C:\\dir\\a.pat',MarkerFabric='[silk]'}}", ""},
      {"texts older versions wrote as they stand", "SARTOVA:\n  MarkerNote0: [draft] for client\n  MarkerNote1: {size 38}\n",
       "{SARTOVA={MarkerNote0='[draft] for client',MarkerNote1='{size 38}'}}", ""},
      {"a piece named as older versions wrote it", "Objects:\n- Name: [1/2] front\n  Layer: 1\n",
       "{Objects=[{Layer='1',Name='[1/2] front'}]}", ""},
      {"a byte-order mark and a Windows path", "\xEF\xBB\xBFSARTOVA:\n  Units: 2\n  Folder: \"C:\\dir\"\n",
       "{SARTOVA={Folder='C:\\dir',Units='2'}}", ""},
      {"a tab in the indentation", "Objects:\n- Name: Front\n  Points:\n\t- X: 1\n", "''",
       "line 4, column 1: a tab in the indentation (YAML indents with blanks only)"},
      {"a tab after an item's dash", "Objects:\n-\tName: Front\n", "''",
       "line 2, column 2: a tab in the indentation (YAML indents with blanks only)"},
      {"a tab among the blanks of a key", "SARTOVA:\n  \tUnits: 1\n", "''",
       "line 2, column 3: a tab in the indentation (YAML indents with blanks only)"},
      // Aliases.
      {"outlines sharing one list of points", "Objects:\n- Name: A\n  Points: &id001\n  - X: 0\n    Y: 0\n  - X: 1\n"
       "    Y: 0\n- Name: B\n  Points: *id001\n- Name: C\n  Points: *id001\n", nullptr, nullptr},
      {"an alias of a node that holds aliases", "a: &a {x: 1}\nb: &b [*a, *a]\nc: [*b, *b, {y: *a}]\n", nullptr, nullptr},
      {"an alias without its anchor", "Objects: *nope\n", "''", "line 1, column 10: the alias *nope has no anchor"},
      {"an alias inside the node it names", "Objects: &a [*a]\n", "''",
       "line 1, column 14: the alias *a stands inside the node it names"},
      {"aliases that repeat far more than the document holds", repeats, "''",
       "line 4, column 36: aliases repeat much more than the document holds"},
      // Merge keys, as safe_load merges them.
      {"a merge key in a colour", "Red: &red {red: 255, green: 0, blue: 0, name: RED}\nObjects:\n- Name: A\n"
       "  Color: {<<: *red, name: LIGHTRED}\n", nullptr, nullptr},
      {"a list of merges, the earlier mapping winning", "a: &a {x: 1, y: 1}\nb: &b {y: 2, z: 2}\nc:\n  <<: [*a, *b]\n  w: 0\n",
       nullptr, nullptr},
      {"the map's own keys before and after a merge, merges in merges",
       "base: &base {x: 0, y: 0, z: 0}\nmid: &mid\n  <<: *base\n  y: 5\nc:\n  x: 1\n  <<: *mid\n  z: 9\n", nullptr, nullptr},
      {"two merge keys in one map, the later winning", "a: &a {x: 1, y: 1}\nb: &b {y: 2}\nc: {<<: *a, <<: *b}\nd: {<<: *b, y: 3, <<: *a}\n",
       nullptr, nullptr},
      {"merged values that are collections, a merged mapping anchored and repeated",
       "p: &p {Points: [{X: 1}], Color: {red: 1}}\nq: {<<: {<<: *p, Color: {red: 2}}}\nr: {<<: &m {x: 1}, y: 2}\ns: *m\n",
       nullptr, nullptr},
      {"a merge of a list through an alias, a merge key in quotes",
       "l: &l [{x: 1}, {x: 2, y: 2}]\nm: {<<: *l}\nn: {'<<': {x: 1}}\no: {! <<: {x: 3}}\n", nullptr, nullptr},
      {"a merge of a text", "a: {<<: text}\n", "''", "line 1, column 9: the merge key << takes a mapping or a list of mappings"},
      {"a merge of a list holding a text", "a: &a {x: 1}\nb: {<<: [*a, text]}\n", "''",
       "line 2, column 14: the merge key << takes a mapping or a list of mappings"},
      // More than one document.
      {"two documents", "Objects:\n- Name: A\n---\nObjects:\n- Name: B\n", "''", "line 3, column 1: a second document is not read"},
      {"two documents, the first empty", "---\n...\n---\nObjects:\n- Name: B\n", "''", "line 3, column 1: a second document is not read"},
      {"two documents, the first an older one", "Folder: \"C:\\dir\"\n---\nObjects:\n- Name: B\n", "''",
       "line 1, column 12: found unknown escape character (while parsing a quoted scalar from line 1)"},
      {"content after the end of a document, in an older one", "Folder: \"C:\\dir\"\n...\nObjects:\n- Name: B\n", "''",
       "line 1, column 12: found unknown escape character (while parsing a quoted scalar from line 1)"},
      // Characters and lengths YAML does not take.
      {"a NUL byte", std::string("Objects:\n- Name: A") + '\0' + "B\n", "''", "line 2, column 10: control characters are not allowed"},
      {"the longest key YAML takes", longKey + ": 1\n", nullptr, nullptr},
      {"a key longer than YAML takes", longKey + "k: 1\n", "''",
       "line 1, column 1026: mapping values are not allowed in this context"},
      {"nesting beyond 100 levels", deep, "''", "line 101, column 201: nesting deeper than 100 levels is not read"},
      {"indentation deeper than YAML is read, in an older document", deepOld, "''",
       "line 1, column 12: found unknown escape character (while parsing a quoted scalar from line 1)"},
      // Anchors and aliases in documents that only the line rules read.
      {"anchors and aliases added to an older document",
       "Folder: \"C:\\dir\\front\"\nObjects:\n- Name: A\n  Color: &c 1\n- Name: B\n  Color: *c\n", "''",
       "line 1, column 12: found unknown escape character (while parsing a quoted scalar from line 1)"},
      {"an anchor name YAML does not take", "Objects:\n- Name: A\n  Color: &c.1 1\n- Name: B\n  Color: *c.1\n", "''",
       "line 3, column 12: did not find expected alphabetic or numeric character (while scanning an anchor from line 3)"},
      {"aliases in a flow text of an older document", "Folder: \"C:\\dir\"\nRed: &red {red: 255}\nColor: {<<: *red}\n", "''",
       "line 1, column 12: found unknown escape character (while parsing a quoted scalar from line 1)"},
      {"texts of an older document that begin as anchors and aliases do",
       "Folder: \"C:\\dir\"\nObjects:\n- Name: &amp\n  Note: *note*\n  Text: *star\n",
       "{Folder='C:\\dir',Objects=[{Name='&amp',Note='*note*',Text='*star'}]}", ""},
  };
  Dir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pyyaml = yamltexts::ShowWithPyYaml(dir.Write("case.yaml", c.text), dir.path);
    std::string error;
    const std::string ours = ReadEveryWay(c.text, &error);
    if (pyyaml.rfind("ERROR ", 0) == 0) {
      ASSERT_NE(c.refused, nullptr) << pyyaml;
      EXPECT_EQ(ours, c.refused) << pyyaml;
      EXPECT_EQ(error, c.error);
    } else if (c.refused) {
      // PyYAML reads it; this system's limits refuse it.
      EXPECT_EQ(ours, "''");
      EXPECT_NE(std::string(c.error), "");
      EXPECT_EQ(error, c.error);
    } else {
      EXPECT_EQ(c.refused, nullptr) << "PyYAML reads it";
      EXPECT_EQ(ours, pyyaml);
      EXPECT_EQ(error, "");
    }
  }
}

// A drawing whose outlines share one list of points, as PyYAML writes the same Python list
// (once with an anchor, then as aliases): each outline holds every point, in both trees.
TEST(YamlOtherTools, OutlinesSharingOneListOfPointsReadWhole) {
  constexpr int kOutlines = 100, kPoints = 1000;
  std::string text = "Symbols: null\nObjects:\n";
  for (int o = 0; o < kOutlines; ++o) {
    text += "- Name: P" + std::to_string(o) + "\n  Layer: 1\n  Color:\n    red: 192\n    blue: 0\n    green: 0\n"
            "    name: null\n    useLayer: 0\n  Type: Poly\n  Pattern: NONE\n  LineWidth: 1\n  LineStyle: SOLID_LINE\n";
    if (o > 0) {
      text += "  Points: *id001\n";
      continue;
    }
    text += "  Points: &id001\n";
    for (int p = 0; p < kPoints; ++p)
      text += "  - Name: ''\n    X: " + std::to_string(p) + ".25\n    Y: " + std::to_string(p % 100) +
              ".5\n    NotchDir: 0\n    Notch: 0\n    PointType: Closed\n";
  }
  ASSERT_GT(text.size(), 100000u);
  Dir dir;
  Yaml doc;
  EXPECT_TRUE(doc.LoadFile(AnsiString(dir.Write("shared.yaml", text))));
  EXPECT_EQ(doc.Error(), "");
  const pYamlNode& objects = doc.Root()->Child("Objects");
  ASSERT_EQ(objects->ItemCount(), kOutlines);
  for (const pYamlNode& o : objects->items) {
    const pYamlNode& points = o->Child("Points");
    ASSERT_EQ(points->ItemCount(), kPoints);
    EXPECT_EQ(points->items.back()->Child("X")->Text(), "999.25");
    EXPECT_EQ(points->items.back()->Child("Y")->Text(), "99.5");
  }
  YamlTree tree;
  tree.ParseText(text);
  EXPECT_EQ(tree.Error(), "");
  int outlines = 0;
  tree.Root().Child("Objects").ForEachItem([&](YamlTree::Ref o) {
    ++outlines;
    EXPECT_EQ(o.Child("Points").ItemCount(), kPoints);
    std::string lastX;
    o.Child("Points").ForEachItem([&](YamlTree::Ref p) { lastX = p.Child("X").Text(); });
    EXPECT_EQ(lastX, "999.25");
  });
  EXPECT_EQ(outlines, kOutlines);
}

// Aliases that repeat empty nodes weigh as the nodes cost, not as the bytes they lack: a list
// of 1,000 empty items repeated 1,000 times (a million nodes from 8 KB) is refused by both
// trees, as the repeats of a drawing's shared points of that size would be.
TEST(YamlOtherTools, RepeatedEmptyNodesWeighAsTheyCost) {
  std::string text = "a: &a\n";
  for (int i = 0; i < 1000; ++i) text += "- \n";
  text += "b:\n";
  for (int i = 0; i < 1000; ++i) text += "- *a\n";
  ASSERT_LT(text.size(), 10000u);
  Dir dir;
  Yaml doc;
  doc.LoadFile(AnsiString(dir.Write("empty.yaml", text)));
  EXPECT_NE(doc.Error().find("aliases repeat much more than the document holds"), std::string::npos) << doc.Error();
  YamlTree tree;
  tree.ParseText(text);
  EXPECT_NE(tree.Error().find("aliases repeat much more than the document holds"), std::string::npos) << tree.Error();
}

// The end marker that PyYAML writes with explicit_end, after the writer's forms (only comments
// after it), keeps them in the one pass; anything else after it goes to YAML.
TEST(YamlOtherTools, AnEndMarkerAfterTheWritersFormsKeepsThem) {
  if (!yamltexts::HavePyYaml()) GTEST_SKIP() << "python3-yaml is not installed";
  const struct {
    std::string text;
    YamlReading readAs;
  } cases[] = {
      {"---\nObjects:\n- Name: Front\n  Points:\n  - X: 1\n    Y: 2\n...\n", YamlReading::WriterForms},
      {"Units: 1\n... # end\n\n# after it\n  # and more\n", YamlReading::WriterForms},
      {"Note: |-\n  a\n  b\n...\n", YamlReading::WriterForms},
      {"Units: 1\n...\n  \n", YamlReading::Yaml},
      {"Units: 1\n...\n%YAML 1.1\n---\nUnits: 2\n", YamlReading::Yaml},  // two documents: refused
  };
  Dir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string pyyaml = yamltexts::ShowWithPyYaml(dir.Write("case.yaml", c.text), dir.path);
    const std::string ours = ReadEveryWay(c.text);
    if (pyyaml.rfind("ERROR ", 0) != 0) {
      EXPECT_EQ(ours, pyyaml);
    }
    Yaml doc;
    doc.LoadText(c.text);
    EXPECT_EQ(doc.ReadAs(), c.readAs);
    YamlTree tree;
    tree.ParseText(c.text);
    EXPECT_EQ(tree.ReadAs(), c.readAs);
  }
}

// The writer's layout with comments (a user's notes) and texts in single quotes (as other tools
// write them) is read in the one pass of the writer's forms, as YAML reads it; a text in
// single quotes over two lines is YAML's to read.
TEST(YamlOtherTools, CommentsAndSingleQuotesInTheWritersLayoutAreReadInOnePass) {
  const struct {
    const char* text;
    const char* tree;
    YamlReading readAs;
  } cases[] = {
      {"---\n# a drawing\nObjects:\n# the front\n- Name: Front\n  Points:\n  - X: 8  # side seam\n    Y: 0\n    # more\n",
       "{Objects=[{Name='Front',Points=[{X='8',Y='0'}]}]}", YamlReading::WriterForms},
      {"Objects:\n- Name: 'it''s'\n  Note: 'a: b # c'\n  Text: ''\n  Layer: '1'  # a text\n",
       "{Objects=[{Layer='1',Name='it's',Note='a: b # c',Text=''}]}", YamlReading::WriterForms},
      {"Objects:\n- Name: \"Front\"  # quoted\n  Text: |-  # a block\n    l1\n    l2\n  Layer: 1\n",
       "{Objects=[{Layer='1',Name='Front',Text='l1\nl2'}]}", YamlReading::WriterForms},
      {"Objects:\n- Name: 'two\n    lines'\n", "{Objects=[{Name='two lines'}]}", YamlReading::Yaml},
  };
  const bool pyyaml = yamltexts::HavePyYaml();
  Dir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadEveryWay(c.text), c.tree);
    if (pyyaml) {
      EXPECT_EQ(yamltexts::ShowWithPyYaml(dir.Write("case.yaml", c.text), dir.path), c.tree);
    }
    Yaml doc;
    doc.LoadText(c.text);
    EXPECT_EQ(doc.ReadAs(), c.readAs);
    YamlTree tree;
    tree.ParseText(c.text);
    EXPECT_EQ(tree.ReadAs(), c.readAs);
  }
}

// Documents of earlier versions read as the line rules read them, line by line: the writer's
// "|" blocks (no final line feed, where YAML keeps one) and repeated keys, and documents that
// YAML cannot read (a
// Windows path in double quotes, 8-bit texts, texts written as they stand that YAML takes for
// flow collections, folded blocks or tags), a layout in another indentation among them.
TEST(YamlOtherTools, DocumentsOfEarlierVersionsReadAsBefore) {
  const struct {
    const char* text;
    const char* tree;
    YamlReading readAs;
  } cases[] = {
      {"k: |\n  l1\n  \n  l3\nq: 2\ns:\n- |\n  m1\n", "{k='l1\n\nl3',q='2',s=['m1']}", YamlReading::WriterForms},
      // A key repeated keeps its first value (the editor writes the keys of every symbol block
      // into one map), where YAML readers keep the last.
      {"Symbols: \n  Name: B1\n  Objects: \n  Name: B2\n  Objects: \n", "{Symbols={Name='B1',Objects=''}}",
       YamlReading::WriterForms},
      {"k: |\n  l1\n\n  l3\nq: \"C:\\path\"\n", "{k='l3',q='C:\\path'}", YamlReading::LineRules},
      {"SARTOVA:\n    Folder: \"C:\\path\"\n    Units: 1\n", "{SARTOVA={Folder='C:\\path',Units='1'}}", YamlReading::LineRules},
      {"Name: caf\xE9 [draft]\nText: > see\nTag: !important\nList: a, [b]\n",
       "{List='a, [b]',Name='caf\xE9 [draft]',Tag='!important',Text='> see'}", YamlReading::LineRules},
      {"Objects:\n- Name: [1/2] front\n  Note: {size 38} cut 2\n  Path: \"C:\\caf\xE9\"\n",
       "{Objects=[{Name='[1/2] front',Note='{size 38} cut 2',Path='C:\\caf\xE9'}]}", YamlReading::LineRules},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadEveryWay(c.text), c.tree);
    Yaml doc{AnsiString(c.text)};
    EXPECT_EQ(doc.ReadAs(), c.readAs) << c.text;
    Yaml byLines;
    const std::string text = c.text;
    for (std::size_t start = 0, lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
      byLines.ParseLine(AnsiString(text.substr(start, lf - start)));
    EXPECT_EQ(Show(byLines.root), c.tree) << c.text;
  }
}

// A document in forms beyond the line rules that YAML cannot read is not read at all: its tree
// is empty, and the error names the line (and column) where reading stopped.
TEST(YamlOtherTools, ADocumentThatCannotBeReadNamesItsLine) {
  std::string deep;
  for (int i = 0; i < 150; ++i) deep += "[";
  // Each line five times the one before.
  std::string bomb = "{a: &a [x, x, x, x, x, x, x, x, x, x],\n";
  for (char c = 'b'; c <= 'k'; ++c) {
    const std::string alias = std::string(", *") + static_cast<char>(c - 1);
    bomb += std::string(" ") + c + ": &" + c + " [" + alias.substr(2) + alias + alias + alias + alias + "],\n";
  }
  bomb += "}\n";
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"Points:\n- {X: 1, Y: 2}\n- {X: 3, Y: 4\n- {X: 5, Y: 6}\n",
       "line 4, column 3: did not find expected ',' or '}' (while parsing a flow mapping from line 3)"},
      {"\"Objects\":\n- \"Name\": \"Front\n", "line 3, column 1: found unexpected end of stream (while scanning a quoted scalar from line 2)"},
      {"Objects:\n-   \"Name\": A\n    Color:\n        red: 1\n      blue: 2\n",
       "line 5, column 7: did not find expected key (while parsing a block mapping from line 2)"},
      {"\"k\": \"C:\\path\"\n", "line 1, column 9: found unknown escape character (while parsing a quoted scalar from line 1)"},
      {"{a: \"x\x01\"}\n", "line 1, column 7: control characters are not allowed"},
      {"? [a, b]\n: c\n", "line 1, column 3: a key that is a mapping or a sequence is not read"},
      {"{a: *nothing}\n", "line 1, column 5: the alias *nothing has no anchor"},
      {"{a: 1}\n---\n{b: 2}\n", "line 2, column 1: a second document is not read"},
      {deep + "\n", "line 1, column 101: nesting deeper than 100 levels is not read"},
      {bomb, "line 6, column 9: aliases repeat much more than the document holds"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(ReadEveryWay(c.text, &error), "''") << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

namespace {

// A drawing document as the project's writer writes it (texts in UTF-8), with texts of every
// kind that YAML tools write in forms of their own.
std::string ProjectDocument() {
  std::vector<std::string> texts = {"Front", "l1\nl2", "l1\n\nl3", " lead", "trail ", "a: b", "- x", "#x", "it's",
                                    "\"q\"", "caf\xC3\xA9", "1.5", "", "null", "x\ty", "end\n", "[a]", "{b}", "> c",
                                    "|", "*star*", "&amp", "!bang", "? q", "k: v # c",
                                    "a text long enough that every tool folds it over more than one line of its output"};
  std::mt19937 rng(91);
  for (int i = 0; i < 200; ++i) texts.push_back(ValidUtf8(yamltexts::RandomText(rng)));
  auto objects = std::make_shared<YamlStringList>();
  const YamlUtf8Texts utf8;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto object = std::make_shared<YamlStringList>();
    object->AddKeyText("Name", texts[i]);
    object->AddKeyValue("Layer", std::to_string(i % 24).c_str());
    auto color = std::make_shared<YamlStringList>();
    color->AddKeyValue("red", std::to_string(i % 256).c_str());
    color->AddKeyValue("blue", "0");
    color->AddKeyText("name", i % 2 ? "" : "BLUE");
    object->AddKeyBlock("Color", color);
    object->AddKeyText("Text", texts[(i * 7) % texts.size()]);
    auto points = std::make_shared<YamlStringList>();
    for (int p = 0; p < 3; ++p) {
      auto point = std::make_shared<YamlStringList>();
      point->AddKeyText("Name", texts[(i + p) % texts.size()]);
      point->AddKeyValue("X", std::to_string(i * 3 + p).c_str());
      point->AddKeyValue("Y", p == 1 ? "-2.25" : "8.5");
      if (p == 2) {
        auto arrow = std::make_shared<YamlStringList>();
        auto brk = std::make_shared<YamlStringList>();
        brk->AddKeyValue("Layer", "1");
        brk->AddKeyValue("X", "0.5");
        arrow->AddListItem(brk);
        point->AddKeyBlock("Arrow", arrow);
      }
      points->AddListItem(point);
    }
    object->AddKeyBlock("Points", points);
    objects->AddListItem(object);
  }
  auto doc = std::make_shared<YamlStringList>();
  doc->AddKeyValue("Symbols", "");
  doc->AddKeyBlock("Objects", objects);
  return "---\n" + doc->ToText().str();
}

}  // namespace

// The project's document loaded by PyYAML and ruamel.yaml and saved again in every form they
// write it in (ruamel.yaml's round trip with comments added too) reads as the very tree of the
// document they loaded, in both trees.
TEST(YamlOtherTools, DocumentsPyYamlAndRuamelWriteReadAsTheDocumentTheyLoaded) {
  if (!yamltexts::HavePyYaml()) GTEST_SKIP() << "python3-yaml is not installed";
  Dir dir;
  const std::string original = dir.Write("original.yaml", ProjectDocument());
  const char* const kResave = R"PY(import io, sys, yaml
from ruamel.yaml import YAML
doc = yaml.safe_load(open(sys.argv[1], encoding='utf-8'))
def ruamel(typ=None, indent=None, **attrs):
    y = YAML(typ=typ) if typ else YAML()
    if indent:
        y.indent(mapping=indent[0], sequence=indent[1], offset=indent[2])
    for k, v in attrs.items():
        setattr(y, k, v)
    s = io.StringIO()
    y.dump(doc, s)
    return s.getvalue()
def ruamel_comments():
    y = YAML()
    data = y.load(open(sys.argv[1], encoding='utf-8'))
    data.yaml_set_start_comment('made by hand')
    objects = data['Objects']
    for i, o in enumerate(objects):
        o.yaml_add_eol_comment('the layer', 'Layer')
        objects.yaml_set_comment_before_after_key(i, before='piece %d' % i, indent=0)
        for p in o['Points']:
            p.yaml_add_eol_comment('seam', 'X')
    s = io.StringIO()
    y.dump(data, s)
    return s.getvalue()
styles = {
    'indent4': lambda: yaml.safe_dump(doc, indent=4, allow_unicode=True),
    'indent3-explicit': lambda: yaml.safe_dump(doc, indent=3, explicit_start=True, explicit_end=True),
    'double-quoted': lambda: yaml.safe_dump(doc, default_style='"'),
    'single-quoted': lambda: yaml.safe_dump(doc, default_style="'", allow_unicode=True),
    'literal': lambda: yaml.safe_dump(doc, default_style='|', allow_unicode=True),
    'folded': lambda: yaml.safe_dump(doc, default_style='>', width=30),
    'flow': lambda: yaml.safe_dump(doc, default_flow_style=True, width=50),
    'flow-indent4': lambda: yaml.safe_dump(doc, default_flow_style=True, indent=4, allow_unicode=True),
    'ruamel-safe': lambda: ruamel('safe'),
    'ruamel-round-trip': lambda: ruamel(),
    'ruamel-indent-4-6-3': lambda: ruamel(indent=(4, 6, 3)),
    'ruamel-indent-2-4-2': lambda: ruamel(indent=(2, 4, 2), width=40),
    'ruamel-round-trip-comments': ruamel_comments,
}
for name, make in styles.items():
    with open(sys.argv[2] + '/' + name + '.yaml', 'w', encoding='utf-8') as f:
        f.write(make())
print(' '.join(styles))
)PY";
  dir.Write("resave.py", kResave);
  const std::string cmd = "/usr/bin/python3 " + dir.path + "/resave.py " + original + " " + dir.path + " > " +
                          dir.path + "/styles.txt 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadTextFile(AnsiString(dir.path + "/styles.txt")).str();
  Yaml expected;
  ASSERT_TRUE(expected.LoadFile(AnsiString(original)));
  ASSERT_EQ(expected.Root()->Child("Objects")->ItemCount(), 226);
  const std::string want = Show(expected.root);
  std::istringstream styles(ReadTextFile(AnsiString(dir.path + "/styles.txt")).str());
  std::string style;
  int count = 0;
  while (styles >> style) {
    SCOPED_TRACE(style);
    ++count;
    const std::string path = dir.path + "/" + style + ".yaml";
    Yaml doc;
    EXPECT_TRUE(doc.LoadFile(AnsiString(path)));
    EXPECT_EQ(doc.Error(), "");
    YamlTree tree;
    EXPECT_TRUE(tree.LoadFile(AnsiString(path)));
    EXPECT_EQ(tree.Error(), "");
    EXPECT_EQ(Show(doc.root), want);
    EXPECT_EQ(Show(tree.Root()), want);
  }
  EXPECT_EQ(count, 13);
}
