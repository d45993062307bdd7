// The editor's line-based YAML engine: a tree of nodes, the reader that builds it from
// lines, and the line writer (YamlStringList) that turns trees and records into text.
#pragma once

#include <array>
#include <cstdint>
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
  bool operator()(const AnsiString& a, const AnsiString& b) const { return Less(a.str(), b.str()); }
  static bool Less(std::string_view x, std::string_view y);
};

using YamlNodeVector = std::vector<pYamlNode>;
using YamlNodeMap = std::map<AnsiString, pYamlNode, YamlKeyLess>;

// Node kinds.
enum YamlNodeKind { YamlSequence = 0, YamlMap = 1, YamlScalar = 2, YamlEmpty = 5 };

// While one lives, the texts and values that lists take on this thread are UTF-8: a text is
// made valid UTF-8 (a byte of no valid sequence becomes its Windows-1252 character) and a whole
// character is written as it is. Without one, texts are 8-bit and the bytes that Windows-1252
// leaves undefined are escaped wherever they stand.
class YamlUtf8Texts {
 public:
  YamlUtf8Texts();
  ~YamlUtf8Texts();
  YamlUtf8Texts(const YamlUtf8Texts&) = delete;
  YamlUtf8Texts& operator=(const YamlUtf8Texts&) = delete;

 private:
  bool saved_;
};

// A list of output lines; lines are only appended at the end (all in one growing block).
class YamlStringList : public TIDoubleListImp<AnsiString, std::vector<AnsiString>> {
 public:
  // Appends the text as one line, unchanged.
  void AddLine(const AnsiString& text);
  void AddLine(AnsiString&& text);
  // Whether AddKeyValue writes the value as it is, plain after "key: " on one line.
  static bool WritesAsIs(std::string_view value);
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
  // The lines of AddKeyText, the first after first and every further one after rest.
  void AddKeyTextAfter(const char* first, const char* rest, std::string_view key,
                       std::string_view text);
  // "- " + text, with the rule of AddKeyValue.
  void AddItem(const AnsiString& text);
  // "- " + text, with the rule of AddKeyText.
  void AddItemText(const AnsiString& text);
  // Every line of the text (parts between line feeds) as a line of its own, two blanks in.
  void IndentLines(const AnsiString& text);
  // key + ": ", then the nested lines two blanks in (unindented when the nested list is a
  // sequence, whose first line trimmed begins with "-").
  void AddKeyBlock(const AnsiString& key, const pYamlStringList& nested);
  // The lines of AddKeyBlock, each after lead.
  void AddKeyBlockAfter(const char* lead, std::string_view key, const pYamlStringList& nested);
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

// How a document was read: by the forms of this system's writer, as YAML reads it, or by the
// line rules (a document that YAML cannot read, or lines read after others).
enum class YamlReading { WriterForms, Yaml, LineRules };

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

  // Reads the file into the tree; false when it cannot be opened or read. A document that
  // cannot be read leaves the tree empty, and Error says why.
  //
  // A document every line of which is in a form this system's writer writes, laid out as it
  // lays out a tree, is read by those forms (they read alike in the line rules and in YAML).
  // Every other document is read as YAML reads it (comments, anchors and aliases, merge keys,
  // flow collections, keys in quotes, tags, other indentations, a byte-order mark); one that
  // YAML reads beyond this system's limits (an alias without its anchor or inside it, aliases
  // that repeat far more than the document holds, a second document, nesting beyond 100 levels,
  // a merge of something other than mappings) is not read at all. One that YAML cannot read is
  // read by the line rules, as the versions that wrote no valid YAML read it ("C:\path" in
  // double quotes, "[1/2] front" as a text), unless it holds a form that no version of this
  // system wrote (a key in quotes or longer than YAML takes, a tag, a folded block, a flow
  // collection over several lines, aliases of its anchors, a second document, a NUL byte,
  // indentation beyond 98 steps) or a tab in an indentation: then it is not read at all, with
  // YAML's error naming its line and column.
  bool LoadFile(const AnsiString& path);
  // Reads a whole file's text into the tree as LoadFile reads the file.
  void LoadText(std::string_view text);
  // Why the last document read could not be read ("line 3, column 7: ..."); empty when it was.
  const std::string& Error() const { return error_; }
  // How the last document was read.
  YamlReading ReadAs() const { return readAs_; }

  pYamlNode& Child(const AnsiString& key) { return root->Child(key); }
  pYamlNode& Item(int i) { return root->Item(i); }
  pYamlNode& Root() { return root; }
  const pYamlNode& Root() const { return root; }

  // A new scalar node with empty text.
  static pYamlNode NewNode();

  // Reader state back to the start: a new scalar root, all columns free.
  void Reset();
  // Cuts the text into lines at each line feed and parses them; the rest after the last line
  // feed is dropped. A text read into a new document is read as LoadFile reads a document; one
  // read after other lines goes on with their state by the line rules.
  void ParseText(const AnsiString& text);
  // Places one line (without its line feed) in the tree by the line rules.
  void ParseLine(const AnsiString& line);

  pYamlNode root;

  // Reader internals (public for tests).
  int LevelOf(int indent, int kind);  // indent in blanks; kind 0 item, 1 key, 2 plain
  static int IndentOf(AnsiString& text);

  struct Reader;

 private:
  // Reads the lines of text (of a file or not) by the line rules, or the document as YAML.
  void Read(std::string_view text, bool file, std::string_view document);

  std::unique_ptr<Reader> reader_;
  bool fresh_ = true;  // nothing read since Reset
  std::string error_;
  YamlReading readAs_ = YamlReading::WriterForms;
};

// Memory of the big arrays of a document (1 MB and more) is mapped in huge pages where the
// system allows them: filling the arrays then costs a page fault every 2 MB, not every 4 KB.
void* YamlBigAllocate(std::size_t bytes);
void YamlBigFree(void* p, std::size_t bytes) noexcept;

template <class T>
struct YamlBigAllocator {
  using value_type = T;
  YamlBigAllocator() = default;
  template <class U>
  YamlBigAllocator(const YamlBigAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(YamlBigAllocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { YamlBigFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const YamlBigAllocator<U>&) const { return true; }
};

// A read-only YAML tree read by the same rules as Yaml, kept compact for big documents: the
// nodes lie in one array, and texts are views into the kept document text (unquoted texts and
// literal blocks of several lines into one side buffer).
class YamlTree {
 public:
  // A node of the tree or none (a missing child or item).
  class Ref {
   public:
    Ref() = default;
    explicit operator bool() const { return tree_ != nullptr; }
    int Kind() const;
    bool IsSequence() const { return Kind() == YamlSequence; }
    bool IsMap() const { return Kind() == YamlMap; }
    bool IsScalar() const { return Kind() == YamlScalar; }
    // The scalar text as stored (whatever the kind); empty for none.
    std::string_view Text() const;
    // The first child under the key of a map; none for other kinds or a missing key.
    Ref Child(std::string_view key) const;
    int ItemCount() const;  // items of a sequence, else 0
    // Items of a sequence in order (none for other kinds).
    template <class F>
    void ForEachItem(F&& f) const;
    // Keys and nodes of a map in map order (YamlKeyLess), a repeated key with its first node.
    std::vector<std::pair<std::string_view, Ref>> Entries() const;
    // The node as YAML lines joined, as YamlNode::AsText writes the same tree.
    AnsiString AsText() const;

   private:
    friend class YamlTree;
    Ref(const YamlTree* tree, std::uint32_t index) : tree_(tree), index_(index) {}
    const YamlTree* tree_ = nullptr;
    std::uint32_t index_ = 0;
  };

  YamlTree();
  ~YamlTree();
  YamlTree(const YamlTree&) = delete;
  YamlTree& operator=(const YamlTree&) = delete;

  // Reads the whole file into the tree as Yaml::LoadFile does; false when it cannot be opened
  // or read (or is 4 GB or larger), the tree then empty; Error as Yaml::Error.
  bool LoadFile(const AnsiString& path);
  // Reads the text as Yaml(text) does; the tree keeps a copy of the text.
  void ParseText(std::string_view text);
  // As Yaml::Error and Yaml::ReadAs.
  const std::string& Error() const { return error_; }
  YamlReading ReadAs() const { return readAs_; }

  Ref Root() const { return Ref(this, 0); }
  std::size_t NodeCount() const { return nodes_.size(); }

  struct Node {
    std::uint32_t first = 0;  // first child (0: none; the root is never a child)
    std::uint32_t next = 0;   // next child of the same parent
    std::uint32_t key = 0, keyLen = 0;    // the key in the document text (a map's child)
    std::uint32_t text = 0, textLen = 0;  // the text in the document text or the side buffer
    std::uint8_t kind = YamlScalar;
    std::uint8_t flags = 0;  // kKeyed, kSideText, kSideKey
  };
  static constexpr std::uint8_t kKeyed = 1, kSideText = 2, kSideKey = 4;

  struct Builder;

 private:
  void Clear();
  void Read(bool wholeFile);
  std::string_view KeyOf(const Node& n) const {
    return ((n.flags & kSideKey) ? std::string_view(side_) : std::string_view(text_)).substr(n.key, n.keyLen);
  }
  std::string_view TextOf(const Node& n) const {
    return ((n.flags & kSideText) ? std::string_view(side_) : std::string_view(text_)).substr(n.text, n.textLen);
  }

  std::basic_string<char, std::char_traits<char>, YamlBigAllocator<char>> text_;
  std::string side_;
  std::vector<Node, YamlBigAllocator<Node>> nodes_;
  std::string error_;
  YamlReading readAs_ = YamlReading::WriterForms;
};

template <class F>
void YamlTree::Ref::ForEachItem(F&& f) const {
  if (!tree_ || tree_->nodes_[index_].kind != YamlSequence) return;
  for (std::uint32_t c = tree_->nodes_[index_].first; c != 0; c = tree_->nodes_[c].next)
    if (!(tree_->nodes_[c].flags & kKeyed)) f(Ref(tree_, c));
}

// Loads a settings file (the keys of the map under section) into the new document as
// Yaml::LoadFile loads it. A value that YAML reads as a flow list or map on its key's line
// keeps the text that the line rules read there: versions before the quoting writer wrote such
// texts as they stand ("{size 38}", "[draft]"). False as LoadFile.
bool LoadSettingsDocument(Yaml& doc, const AnsiString& path, const AnsiString& section);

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
