// The editor's line-based YAML engine: a tree of nodes, the reader that builds it from
// lines, and the line writer (YamlStringList) that turns trees and records into text.
#pragma once

#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "foundation/ansistring.h"
#include "foundation/dlist.h"

class YamlNode;
class YamlStringList;
class Yaml;

using pYamlNode = std::shared_ptr<YamlNode>;
using pYamlStringList = std::shared_ptr<YamlStringList>;

// Misuse of a node (a key added to a sequence, an item to a map, a text to a collection).
// what() is "Type Error".
class YamlTypeError : public std::runtime_error {
 public:
  YamlTypeError() : std::runtime_error("Type Error") {}
};

// Order of map keys: letters compare without regard to case first, then a lower-case letter
// comes before its upper-case form; keys that differ only in case are distinct.
struct YamlKeyLess {
  bool operator()(const AnsiString& a, const AnsiString& b) const;
};

using YamlNodeVector = std::vector<pYamlNode>;
using YamlNodeMap = std::map<AnsiString, pYamlNode, YamlKeyLess>;

// Node kinds.
enum YamlNodeKind { YamlSequence = 0, YamlMap = 1, YamlScalar = 2, YamlEmpty = 5 };

// A list of output lines; lines are only appended at the end.
class YamlStringList : public TIDoubleListImp<AnsiString> {
 public:
  // Appends the text as one line, unchanged.
  void AddLine(const AnsiString& text);
  // key + ": " + value, for numbers, flags, fixed words and values of unknown kind: a value
  // stays plain when it reads back as the same string here and in YAML 1.1 and 1.2 readers,
  // and a number (as this system writes numbers) always stays plain; any other value is
  // written as a "|-" literal block (multi-line) or in double quotes, where a double quote and
  // a backslash follow a backslash and control bytes are written \xHH.
  void AddKeyValue(const AnsiString& key, const AnsiString& value);
  // The lines of AddKeyValue, the first after first and every further one after rest: a map
  // written straight into an enclosing list item ("- " then blanks) without a nested list.
  void AddKeyValueAfter(const char* first, const char* rest, std::string_view key,
                        std::string_view value);
  // key + ": " + text, for texts (names, words typed by users, texts read from files): the
  // text is plain only when every reader reads it back as the same string, so a text that
  // looks like a number, a flag or null is quoted too.
  void AddKeyText(const AnsiString& key, const AnsiString& text);
  // "- " + text, with the rule of AddKeyValue.
  void AddItem(const AnsiString& text);
  // "- " + text, with the rule of AddKeyText.
  void AddItemText(const AnsiString& text);
  // Every line of the text (parts between line feeds) as a line of its own, two blanks in.
  void IndentLines(const AnsiString& text);
  // key + ": ", then the nested lines two blanks in (unindented when the nested list is a
  // sequence, whose first line trimmed begins with "-").
  void AddKeyBlock(const AnsiString& key, const pYamlStringList& nested);
  // The first nested line after "- ", every further one after two blanks.
  void AddListItem(const pYamlStringList& nested);
  // Every line followed by one line feed.
  AnsiString ToText() const;
  int Count() const { return GetItemsInContainer(); }
  void Clear() { Flush(); }
};

// One node of a YAML tree. Every node owns both containers and the text whatever its kind;
// the kind says which of them is in use.
class YamlNode {
 public:
  YamlNode() = default;  // a scalar with empty text
  explicit YamlNode(int k) : kind(k) {}

  int Kind() const { return kind; }
  bool IsSequence() const { return kind == YamlSequence; }
  bool IsMap() const { return kind == YamlMap; }
  bool IsScalar() const { return kind == YamlScalar; }
  bool IsEmpty() const { return kind == YamlEmpty; }
  // The scalar text as stored (whatever the kind).
  const AnsiString& Text() const { return text; }

  // Makes the node a map; adds an empty node under a missing key. Never fails.
  pYamlNode& Child(const AnsiString& key);
  // Makes the node a sequence; grows it with empty nodes up to item i (0-based). Never fails.
  pYamlNode& Item(int i);
  bool HasChild(const AnsiString& key) const;
  int ItemCount() const;   // items of a sequence, else 0
  int VectorSize() const;  // stored items whatever the kind
  // An empty or scalar node becomes a map; a sequence raises YamlTypeError. A key already
  // present keeps its first node.
  void SetChild(const AnsiString& key, const pYamlNode& node);
  // An empty or scalar node becomes a sequence; a map raises YamlTypeError.
  void AppendItem(const pYamlNode& node);
  // An empty or scalar node becomes a scalar with the text; a collection raises YamlTypeError.
  void SetText(const AnsiString& value);
  // A node that is not a map becomes an empty map; then SetChild (key, new empty node).
  void AddEmptyChild(const AnsiString& key);
  // Keys of a map in map order; empty for other kinds.
  std::vector<AnsiString> Keys() const;

  // The node as YAML lines.
  pYamlStringList ToYaml() const;
  // ToYaml joined: each line followed by a line feed. A scalar gives its text and a line feed.
  AnsiString AsText() const;

  int kind = YamlScalar;
  YamlNodeVector items;
  YamlNodeMap entries;
  AnsiString text;
};

// A YAML document with its reader state.
class Yaml {
 public:
  static constexpr int kColumnSteps = 100;  // entries of the column table
  static constexpr int kMaxLine = 1023;     // characters of a line read from a file

  Yaml();
  explicit Yaml(const pYamlStringList& lines);
  explicit Yaml(const AnsiString& text);
  ~Yaml();
  Yaml(const Yaml&) = delete;
  Yaml& operator=(const Yaml&) = delete;

  // Reads the file line by line into the tree; false when it cannot be opened or read.
  bool LoadFile(const AnsiString& path);

  pYamlNode& Child(const AnsiString& key) { return root->Child(key); }
  pYamlNode& Item(int i) { return root->Item(i); }
  pYamlNode& Root() { return root; }
  const pYamlNode& Root() const { return root; }

  // A new scalar node with empty text.
  static pYamlNode NewNode();

  // Reader state back to the start: a new scalar root, all columns free.
  void Reset();
  // Cuts the text into lines at each line feed and parses them; the rest after the last line
  // feed is dropped.
  void ParseText(const AnsiString& text);
  // Places one line (without its line feed) in the tree.
  void ParseLine(const AnsiString& line);

  pYamlNode root;

  // Reader internals (public for tests).
  int LevelOf(int indent, int kind);  // indent in blanks; kind 0 item, 1 key, 2 plain
  static int IndentOf(AnsiString& text);

 private:
  struct Column {
    int kind = 3;  // 0 item, 1 key, 2 plain scalar, 3 free, 4 key opening a map in an item
    int level = 0;
  };

  void ParseLineText(std::string_view line);
  void ParseEntry(int lead, std::string_view s);  // the text is `lead` blanks, then s
  void StartItem(int level, int indent, std::string_view rest);
  void StartKey(int level, int indent, const AnsiString& key, std::string_view value, int blockIndent);
  void ParseValue(int lead, std::string_view value, int blockIndent);
  void ParseScalar(int lead, std::string_view s, int blockIndent);
  void CollectBlockLine(std::string_view rest);
  void EnsureDepth(int level);
  bool ReadLine(AnsiString& line);

  std::vector<pYamlNode> stack_;
  std::array<Column, kColumnSteps> columns_{};
  int baseLevel_ = 0;
  int nesting_ = -1;
  bool inBlock_ = false;
  int blockIndent_ = 0;   // blanks that begin every line of the open block
  int blockLines_ = 0;    // lines collected into the open block
  pYamlNode blockNode_;   // node that receives the open block's lines
  std::ifstream file_;
};

// "---", a line feed, then the node's AsText.
AnsiString YamlNodeDocumentText(const YamlNode& node);
AnsiString YamlNodeDocumentText(const pYamlNode& node);
// The node's AsText, trimmed.
AnsiString YamlNodeText(const YamlNode& node);
AnsiString YamlNodeText(const pYamlNode& node);
// YamlNodeDocumentText of the document's root.
AnsiString YamlDocumentText(const Yaml& doc);
// Writes YamlDocumentText to the file, creating its folder and replacing the file.
bool SaveYamlFile(const Yaml& doc, const AnsiString& path);

inline pYamlNode& YamlChild(Yaml& doc, const AnsiString& key) { return doc.Child(key); }
inline bool YamlHasKey(const Yaml& doc, const AnsiString& key) { return doc.root->HasChild(key); }
inline pYamlNode& ChildOfNode(const pYamlNode& node, const AnsiString& key) { return node->Child(key); }
