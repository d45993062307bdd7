// YAML node tree and line reader.
#include "foundation/yaml.h"

#include "foundation/codepage.h"
#include "foundation/yamlparse.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

inline bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= 32; }

inline char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Number of leading blanks (' ') of s.
std::size_t LeadingSpaces(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && s[n] == ' ') ++n;
  return n;
}

// s without leading and trailing characters of code 32 or less.
std::string_view TrimView(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlankChar(s[b])) ++b;
  while (e > b && IsBlankChar(s[e - 1])) --e;
  return s.substr(b, e - b);
}

inline bool IsQuoted(std::string_view t) { return t.size() >= 2 && t.front() == '"' && t.back() == '"'; }

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The text of a double-quoted scalar's body (the text between its quotes, line breaks folded)
// with its escapes decoded as YAML defines them: \0 \a \b \t \n \v \f \r \e, an escaped blank,
// tab, quote, slash or backslash, \N \_ \L \P, and \xHH, \uHHHH, \UHHHHHHHH as the character of
// that number in UTF-8. \xHH of a byte that Windows-1252 leaves undefined (81, 8D, 8F, 90, 9D)
// stays that byte, as this system's writer of 8-bit texts escapes it (read as Windows-1252 it is
// the same character). False for a body that is no valid one (an unknown or short escape, an
// unescaped double quote): such a body comes from a file written before quoted texts were
// escaped.
bool DecodeDoubleQuoted(std::string_view body, std::string& out) {
  out.clear();
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '"') return false;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= body.size()) return false;
    int digits = 0;
    switch (body[i]) {
      case '0': out += '\0'; break;
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 't': case '\t': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'v': out += '\v'; break;
      case 'f': out += '\f'; break;
      case 'r': out += '\r'; break;
      case 'e': out += '\x1B'; break;
      case ' ': case '"': case '/': case '\\': out += body[i]; break;
      case 'N': AppendUtf8(out, 0x85); break;
      case '_': AppendUtf8(out, 0xA0); break;
      case 'L': AppendUtf8(out, 0x2028); break;
      case 'P': AppendUtf8(out, 0x2029); break;
      case 'x': digits = 2; break;
      case 'u': digits = 4; break;
      case 'U': digits = 8; break;
      default: return false;
    }
    if (digits == 0) continue;
    if (body.size() - i - 1 < static_cast<std::size_t>(digits)) return false;
    char32_t v = 0;
    for (int k = 1; k <= digits; ++k) {
      const int d = HexDigit(body[i + static_cast<std::size_t>(k)]);
      if (d < 0) return false;
      v = v * 16 + static_cast<char32_t>(d);
    }
    i += static_cast<std::size_t>(digits);
    if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
    if (v < 0x80 || (digits == 2 && v < 0xA0 && Cp1252HighCharacter(static_cast<unsigned char>(v)) == 0))
      out += static_cast<char>(v);
    else
      AppendUtf8(out, v);
  }
  return true;
}

// The text of a single-quoted scalar's body: '' is one quote. False for a body with a lone
// quote, which YAML does not allow (this system wrote no single-quoted texts).
bool DecodeSingleQuoted(std::string_view body, std::string& out) {
  out.clear();
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\'') {
      if (i + 1 >= body.size() || body[i + 1] != '\'') return false;
      ++i;
    }
    out += body[i];
  }
  return true;
}

// Where the quoted scalar that starts at text[from] (after its opening quote) ends: the index of
// its closing quote, or npos when it goes on past the text. A double-quoted one skips the
// character after each backslash; in a single-quoted one '' is no end.
std::size_t ClosingQuote(std::string_view text, std::size_t from, char quote) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (quote == '"' && text[i] == '\\') {
      ++i;
    } else if (text[i] == quote) {
      if (quote == '\'' && i + 1 < text.size() && text[i + 1] == '\'') {
        ++i;
        continue;
      }
      return i;
    }
  }
  return std::string_view::npos;
}

// Whether the text ends in a backslash that escapes what follows it (an odd run of them).
bool EndsInEscape(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[text.size() - 1 - n] == '\\') ++n;
  return n % 2 == 1;
}

// Whether the text holds the character.
inline bool Holds(std::string_view text, char c) {
  return !text.empty() && std::memchr(text.data(), c, text.size()) != nullptr;
}

// The characters of the longest key that YAML takes.
constexpr std::size_t kMaxKey = 1024;

// The characters of a text in UTF-8 (at most its bytes in an 8-bit one).
std::size_t Characters(std::string_view t) {
  std::size_t n = 0;
  for (const char c : t) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// A word that YAML reads as null when it stands plain.
bool IsNullWord(std::string_view t) { return t == "~" || t == "null" || t == "Null" || t == "NULL"; }

// Whether a node that begins with t (blanks trimmed at its start) is in a form of YAML that the
// line reader does not read and no version of this system wrote: a flow collection as a line or
// an item of its own (not as a key's value: older versions wrote texts such as "[1/2] front" as
// they stand), a tag of YAML's own types ("!!int"), or the header of a block scalar other than
// "|" and "|-" (folded, keeping, with an indentation indicator or a comment).
bool IsOtherYamlForm(std::string_view t, bool keyValue) {
  if (t.empty()) return false;
  const char c = t.front();
  if (c == '{' || c == '[') return !keyValue;
  if (c == '!') {
    static const std::string_view kTags[] = {"!!str",  "!!int", "!!float", "!!null", "!!bool",  "!!binary",
                                             "!!timestamp", "!!map", "!!seq", "!!omap", "!!set", "!!pairs"};
    const std::string_view tag = t.substr(0, t.find(' '));
    return std::find(std::begin(kTags), std::end(kTags), tag) != std::end(kTags);
  }
  if (c != '|' && c != '>') return false;
  std::size_t i = 1;
  bool chomp = false, digit = false;
  for (; i < t.size() && i < 3; ++i) {
    if ((t[i] == '-' || t[i] == '+') && !chomp)
      chomp = true;
    else if (t[i] >= '1' && t[i] <= '9' && !digit)
      digit = true;
    else
      break;
  }
  const std::string_view rest = t.substr(i);
  if (!rest.empty() && rest.front() != ' ') return false;  // a text such as "|x" or "> note"
  const std::string_view comment = TrimView(rest);
  if (!comment.empty() && comment.front() != '#') return false;
  const std::string_view header = t.substr(0, i);
  return !(header == "|" || header == "|-") || !comment.empty();
}

// Whether t (blanks trimmed at its start) is a key in quotes: a quoted text followed by a colon
// that ends it or stands before a blank.
bool IsQuotedKey(std::string_view t) {
  if (t.empty() || (t.front() != '"' && t.front() != '\'')) return false;
  const std::size_t close = ClosingQuote(t, 1, t.front());
  return close != std::string_view::npos && close + 1 < t.size() && t[close + 1] == ':' &&
         (close + 2 == t.size() || t[close + 2] == ' ');
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Key order

bool YamlKeyLess::Less(std::string_view x, std::string_view y) {
  const std::size_t n = x.size() < y.size() ? x.size() : y.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto fx = static_cast<unsigned char>(FoldCase(x[i]));
    const auto fy = static_cast<unsigned char>(FoldCase(y[i]));
    if (fx != fy) return fx < fy;
  }
  if (x.size() != y.size()) return x.size() < y.size();
  for (std::size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return x[i] >= 'a' && x[i] <= 'z';  // lower case first
  return false;
}

// ---------------------------------------------------------------------------------------------
// YamlNode

pYamlNode& YamlNode::Child(const AnsiString& key) {
  kind = YamlMap;
  auto it = entries.find(key);
  if (it == entries.end()) {
    AddEmptyChild(key);
    it = entries.find(key);
  }
  return it->second;
}

pYamlNode& YamlNode::Item(int i) {
  if (i < 0) throw std::out_of_range("Index Out Of Bounds");
  kind = YamlSequence;
  while (static_cast<int>(items.size()) <= i) items.push_back(std::make_shared<YamlNode>(YamlEmpty));
  return items[static_cast<std::size_t>(i)];
}

bool YamlNode::HasChild(const AnsiString& key) const {
  return kind == YamlMap && entries.find(key) != entries.end();
}

int YamlNode::ItemCount() const { return kind == YamlSequence ? static_cast<int>(items.size()) : 0; }

int YamlNode::VectorSize() const { return static_cast<int>(items.size()); }

void YamlNode::SetChild(const AnsiString& key, const pYamlNode& node) {
  if (kind == YamlEmpty || kind == YamlScalar) kind = YamlMap;
  if (kind != YamlMap) throw YamlTypeError();
  entries.emplace(key, node);
}

void YamlNode::AppendItem(const pYamlNode& node) {
  if (kind == YamlEmpty || kind == YamlScalar) kind = YamlSequence;
  if (kind == YamlMap) throw YamlTypeError();
  items.push_back(node);
}

void YamlNode::SetText(const AnsiString& value) {
  if (kind != YamlEmpty && kind != YamlScalar) throw YamlTypeError();
  kind = YamlScalar;
  text = value;
}

void YamlNode::AddEmptyChild(const AnsiString& key) {
  if (kind != YamlMap) {
    kind = YamlMap;
    entries.clear();
  }
  SetChild(key, std::make_shared<YamlNode>(YamlEmpty));
}

std::vector<AnsiString> YamlNode::Keys() const {
  std::vector<AnsiString> keys;
  if (kind != YamlMap) return keys;
  keys.reserve(entries.size());
  for (const auto& e : entries) keys.push_back(e.first);
  return keys;
}


AnsiString YamlNodeDocumentText(const YamlNode& node) { return AnsiString("---\n") + node.AsText(); }
AnsiString YamlNodeDocumentText(const pYamlNode& node) {
  return node ? YamlNodeDocumentText(*node) : AnsiString("---\n");
}
AnsiString YamlNodeText(const YamlNode& node) { return node.AsText().Trim(); }
AnsiString YamlNodeText(const pYamlNode& node) { return node ? YamlNodeText(*node) : AnsiString(); }
AnsiString YamlDocumentText(const Yaml& doc) { return YamlNodeDocumentText(doc.root); }

namespace {

// The lines of a text or a file, which a quoted or plain scalar may look ahead in and take more of.
class TextLines {
 public:
  TextLines(std::string_view text, bool file) : text_(text), file_(file) {}
  // The next line; false when there is none. A text's lines end at each line feed (the rest
  // after the last one is dropped); a file's lose a carriage return before the line feed, a
  // last line without one is read as it stands, and an empty line ends the file.
  bool Next(std::string_view& line) {
    if (pos_ < text_.size()) {
      const std::size_t lf = text_.find('\n', pos_);
      if (lf != std::string_view::npos) {
        std::size_t end = lf;
        if (file_ && end > pos_ && text_[end - 1] == '\r') --end;
        line = text_.substr(pos_, end - pos_);
        pos_ = lf + 1;
        return true;
      }
      if (file_) {
        line = text_.substr(pos_);
        pos_ = text_.size();
        return true;
      }
      pos_ = text_.size();
    }
    if (file_ && !ended_) {
      ended_ = true;
      line = std::string_view();
      return true;
    }
    return false;
  }
  std::pair<std::size_t, bool> Mark() const { return {pos_, ended_}; }
  void Back(std::pair<std::size_t, bool> mark) { std::tie(pos_, ended_) = mark; }

 private:
  std::string_view text_;
  bool file_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The line reader, shared by Yaml (a tree of shared nodes) and YamlTree (one node array).
//
// Tree supplies: Handle, NewNode(), AppendItem(parent, item), SetChild(parent, key, node),
// SetText(node, view of the line), SetOwnText(node, text), AppendBlockLine(node, rest,
// linesBefore).

template <class Tree>
class LineReader {
 public:
  using Handle = typename Tree::Handle;

  explicit LineReader(Tree& tree) : tree_(tree) {}

  // Reader state back to the start with the given root, all columns free.
  void Reset(Handle root) {
    stack_.clear();
    stack_.push_back(root);
    for (auto& c : columns_) c = Column{};
    baseLevel_ = 0;
    nesting_ = -1;
    inBlock_ = false;
    blockIndent_ = 0;
    blockLines_ = 0;
    blockOpen_ = false;
    blockNode_ = Handle();
    otherForm_ = false;
    flowParent_ = -1;
    tab_ = nullptr;
    anchors_.clear();
    anchorsPossible_ = mergePossible_ = watch_ = true;
    documentEnded_ = false;
  }

  // Whether the lines read since Reset hold a form of YAML that no version of this system wrote:
  // a key in quotes or after "? ", the merge key "<<", a key longer than YAML takes, a tag of
  // YAML's own types, a block scalar header other than "|" and "|-", a directive, a flow
  // collection as a line or an item of its own or one that goes on over the lines after it, an
  // alias of a name anchored before it, a second document (a start marker after content, or
  // content after an end marker), indentation beyond the column table. (A key's value that
  // begins as a flow collection on its line is a text that older versions wrote as it stands,
  // and so is a text such as "&amp" or "*note*" where no anchor of its name stands before it.)
  bool OtherForms() const { return otherForm_; }
  // The whole text about to be read: the forms it cannot hold need not be looked for.
  void Expect(std::string_view text) {
    anchorsPossible_ = Holds(text, '&');
    mergePossible_ = text.find("<<") != std::string_view::npos;
    watch_ = anchorsPossible_ || mergePossible_ || documentEnded_;
  }
  // Where the first line of a whole text read since Reset has a tab in its indentation (before
  // its first character other than blanks and items' dashes), outside literal blocks; null for
  // none.
  const char* TabInIndentation() const { return tab_; }

  // Cuts the text into lines at each line feed and parses them; the rest after the last line
  // feed is dropped.
  void ParseText(std::string_view s) { ParseLines(TextLines(s, false)); }

  // The lines of a whole file: a carriage return before a line feed is not part of the line, a
  // last line without a line feed is read as it stands, and an empty line ends the file.
  void ParseFile(std::string_view s) { ParseLines(TextLines(s, true)); }

  void ParseLines(TextLines lines) {
    std::string_view line;
    while (lines.Next(line)) ParseLine(line, &lines);
  }

  // One line; lines, when given, holds the lines after it, which a scalar that goes on over
  // several lines takes.
  void ParseLine(std::string_view line, TextLines* lines = nullptr) {
    lines_ = lines;
    // Continuation of a literal block: lines indented at least to its content column.
    if (inBlock_) {
      if (static_cast<int>(LeadingSpaces(line)) >= blockIndent_) {
        if (blockOpen_) tree_.AppendBlockLine(blockNode_, line.substr(static_cast<std::size_t>(blockIndent_)), blockLines_);
        ++blockLines_;
        return;
      }
      inBlock_ = false;
    }
    if (flowParent_ >= 0) {
      // A flow collection whose next line stands right of its key or item goes on over it.
      if (!TrimView(line).empty() && static_cast<int>(LeadingSpaces(line)) > flowParent_) otherForm_ = true;
      flowParent_ = -1;
    }
    if (lines && !tab_) tab_ = TabIn(line);
    if (line.size() >= 3 && (line[0] == '-' || line[0] == '.') && line[1] == line[0] && line[2] == line[0] &&
        (line.size() == 3 || IsBlankChar(line[3]))) {
      // A start marker after content, or content after an end marker (ParseEntry): a second
      // document. An end marker places nothing.
      if (line[0] == '.') {
        documentEnded_ = watch_ = true;
        return;
      }
      if (stack_.size() > 1 || documentEnded_) otherForm_ = true;
    }
    if (TrimView(line) == "---") return;
    nesting_ = -1;
    ParseEntry(0, line);
  }

  int LevelOf(int indent, int kind) {
    const int i = indent / 2;
    if (i < 0 || i > Yaml::kColumnSteps - 2) {  // beyond the column table
      if (i > 0) otherForm_ = true;             // deeper than YAML is read
      return -1;
    }
    int r;
    Column& e = columns_[static_cast<std::size_t>(i)];
    if (i == 0 && kind == 1) {
      r = 0;
    } else if (i == 1 && columns_[0].kind == 3 && kind == 0) {
      r = 0;
    } else if (kind == 1 && e.kind == 0) {
      kind = 4;
      r = e.level + 1;
    } else if (e.kind == 4) {
      r = (kind == 0) ? e.level - 1 : e.level;
      kind = -1;  // nothing recorded
    } else {
      if (i == 0) return -1;  // a plain line at column 0 has no parent column
      r = columns_[static_cast<std::size_t>(i - 1)].level + 1;
    }
    if (r < 0) return -1;
    if (kind >= 0) e = Column{kind, r};
    for (int j = i + 1; j < Yaml::kColumnSteps - 1 && columns_[static_cast<std::size_t>(j)].kind != 3; ++j)
      columns_[static_cast<std::size_t>(j)].kind = 3;
    return r;
  }

 private:
  struct Column {
    int kind = 3;  // 0 item, 1 key, 2 plain scalar, 3 free, 4 key opening a map in an item
    int level = 0;
  };

  // A key that no version wrote: the merge key, or one longer than YAML takes.
  [[gnu::noinline]] void NoteKey(std::string_view key) {
    if ((mergePossible_ && key == "<<") || (key.size() > kMaxKey && Characters(key) > kMaxKey)) otherForm_ = true;
  }

  // The start of an entry (blanks trimmed) where the text may hold anchors or a document has
  // ended.
  [[gnu::noinline]] void NoteEntry(std::string_view content) {
    if (content.empty()) return;
    if (documentEnded_ && nesting_ == 0 && content.front() != '#') otherForm_ = true;
    if (anchorsPossible_ && (content.front() == '&' || content.front() == '*')) NoteAnchor(content);
  }

  // The anchors and aliases that begin a value: the value's own, or in a flow collection the
  // nodes' that begin after an indicator.
  [[gnu::noinline]] void NoteAnchors(std::string_view t) {
    NoteAnchor(t);
    if (t.front() == '[' || t.front() == '{')
      for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] == '[' || t[i] == '{' || t[i] == ',' || (t[i] == ':' && i + 1 < t.size() && t[i + 1] == ' '))
          NoteAnchor(TrimView(t.substr(i + 1)));
  }

  // A node that begins with an anchor ("&name") or an alias ("*name"): an alias of a name
  // anchored before it is YAML's.
  [[gnu::noinline]] void NoteAnchor(std::string_view t) {
    if (t.size() < 2 || (t.front() != '&' && t.front() != '*')) return;
    std::size_t end = 1;
    while (end < t.size() && !IsBlankChar(t[end]) && t[end] != ',' && t[end] != '[' && t[end] != ']' && t[end] != '{' &&
           t[end] != '}')
      ++end;
    if (end == 1) return;
    const std::string name(t.substr(1, end - 1));
    if (t.front() == '&')
      anchors_.insert(name);
    else if (anchors_.count(name))
      otherForm_ = true;
  }

  // The tab in the indentation of the line, or null.
  static const char* TabIn(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '\t') return line.data() + i;
      const bool dash = c == '-' && i + 1 < line.size() && (line[i + 1] == ' ' || line[i + 1] == '\t');
      if (c != ' ' && !dash) return nullptr;
    }
    return nullptr;
  }

  void EnsureDepth(int level) {
    while (static_cast<int>(stack_.size()) <= level + 1) stack_.push_back(tree_.NewNode());
  }

  // The text of an entry is `lead` blanks followed by s.
  void ParseEntry(int lead, std::string_view s) {
    ++nesting_;
    if (lead == 0 && s.empty()) return;

    const std::size_t sp = LeadingSpaces(s);
    const std::string_view content = s.substr(sp);
    if (IsOtherYamlForm(content, false) || IsQuotedKey(content) ||
        (content.size() >= 2 && content[0] == '?' && content[1] == ' ') ||
        (nesting_ == 0 && lead == 0 && !s.empty() && (s[0] == '%' || s[0] == '-') &&
         (s.substr(0, 6) == "%YAML " || s.substr(0, 5) == "%TAG " || s.substr(0, 4) == "--- ")))
      otherForm_ = true;
    if (watch_) NoteEntry(content);

    // Item: blanks, a dash and a blank.
    if (s.size() >= sp + 2 && s[sp] == '-' && s[sp + 1] == ' ') {
      const int indent = lead + static_cast<int>(sp) + 2;
      const int level = LevelOf(indent, 0);
      if (level < 0) return;
      if (nesting_ == 0) baseLevel_ = level;
      StartItem(level, indent, s.substr(sp + 2));
      return;
    }

    // A text in quotes is a scalar, whatever it holds: one in double quotes on its line, and
    // in an item one that its quotes close (on this line or on the lines it goes on over).
    const int parent = nesting_ > 0 ? lead - 2 : -1;
    if (const std::string_view t = TrimView(s); IsQuoted(t) || (parent >= 0 && QuotedScalarEnds(t, parent))) {
      ParseScalar(lead, s, -1, parent);
      return;
    }

    // Key: everything before the first colon, which is followed by a blank or ends the text.
    const std::size_t colon = s.find(':');
    if (colon != std::string_view::npos && (colon + 1 == s.size() || s[colon + 1] == ' ')) {
      const std::string_view keyPart = s.substr(0, colon);
      const std::string_view key = TrimView(keyPart);
      const int indent = lead + static_cast<int>(keyPart.size() - key.size());
      int keyColumn = lead;
      for (std::size_t k = 0; k < keyPart.size() && IsBlankChar(keyPart[k]); ++k) ++keyColumn;
      const std::string_view value = colon + 1 == s.size() ? std::string_view() : s.substr(colon + 2);
      if (key.size() > kMaxKey || watch_) NoteKey(key);
      const int level = LevelOf(indent, 1);
      if (level < 0) return;
      if (nesting_ == 0) baseLevel_ = level;
      StartKey(level, indent, key, value, keyColumn + 2);
      return;
    }

    ParseScalar(lead, s, -1, parent);
  }

  void StartItem(int level, int indent, std::string_view rest) {
    EnsureDepth(level);
    const Handle item = tree_.NewNode();
    tree_.AppendItem(stack_[static_cast<std::size_t>(level)], item);
    stack_[static_cast<std::size_t>(level + 1)] = item;
    ParseEntry(indent, rest);
  }

  void StartKey(int level, int indent, std::string_view key, std::string_view value, int blockIndent) {
    EnsureDepth(level);
    const Handle node = tree_.NewNode();
    tree_.SetChild(stack_[static_cast<std::size_t>(level)], key, node);
    stack_[static_cast<std::size_t>(level + 1)] = node;
    if (!value.empty()) ParseValue(indent, value, blockIndent);
  }

  void ParseValue(int lead, std::string_view value, int blockIndent) {
    ++nesting_;
    const std::string_view t = TrimView(value);
    if (IsOtherYamlForm(t, true)) otherForm_ = true;
    if (anchorsPossible_ && !t.empty() && (t.front() == '&' || t.front() == '*' || t.front() == '[' || t.front() == '{'))
      NoteAnchors(t);
    // A key's value may go on over the lines after it that stand right of the key.
    if (lead > 0 || !value.empty()) ParseScalar(lead, value, blockIndent, blockIndent - 2);
  }

  // A scalar: a literal block, or a value in double quotes, single quotes or plain, which in a
  // key's value or an item (parent: the column of the key or the item's dash; -1 for none) is
  // read as YAML reads it, over the lines after it that go on with it (those right of parent).
  void ParseScalar(int lead, std::string_view s, int blockIndent, int parent) {
    // Literal block: blanks and a bar ("|-", which other readers need to keep no final line
    // feed, reads the same).
    const std::size_t sp = LeadingSpaces(s);
    if ((s.size() == sp + 1 && s[sp] == '|') || (s.size() == sp + 2 && s[sp] == '|' && s[sp + 1] == '-')) {
      const int barColumn = lead + static_cast<int>(sp);
      int c;
      if (nesting_ == 0) {
        // A bar on a line of its own: a block for the node a plain line there would set.
        const int level = LevelOf(barColumn, 2);
        if (level < 0) return;
        baseLevel_ = level;
        c = level;
        blockIndent = barColumn;
      } else {
        c = baseLevel_ + nesting_;
        if (blockIndent < 0) blockIndent = lead;  // the content column of the item
      }
      inBlock_ = true;
      blockIndent_ = blockIndent;
      blockLines_ = 0;
      blockOpen_ = c < static_cast<int>(stack_.size());
      blockNode_ = blockOpen_ ? stack_[static_cast<std::size_t>(c)] : Handle();
      return;
    }

    std::string_view t = TrimView(s);
    const int indent = lead + static_cast<int>(s.size() - t.size());
    if (nesting_ == 0) {
      const int level = LevelOf(indent, 2);
      if (level < 0) return;
      baseLevel_ = level;
    }
    const int c = baseLevel_ + nesting_;
    const bool placed = c >= 0 && c < static_cast<int>(stack_.size());
    const Handle node = placed ? stack_[static_cast<std::size_t>(c)] : Handle();
    std::string& text = decoded_;
    if (parent >= 0 && !t.empty() && (t.front() == '"' || t.front() == '\'')) {
      if (QuotedScalar(t, parent, text)) {
        if (placed) SetDecodedText(node, text, t.size() >= 2 ? t.substr(1, t.size() - 2) : t);
        return;
      }
    } else if (parent >= 0 && !t.empty()) {
      const bool flow = t.front() == '[' || t.front() == '{';
      if (PlainGoesOn(t, parent, text)) {
        if (flow) otherForm_ = true;
        if (placed) SetDecodedText(node, text, t);
        return;
      }
      if (flow) flowParent_ = parent;
      if (IsNullWord(t)) t = std::string_view();  // null only when it stands alone
    }
    // Anything else as it stands; a body in double quotes that is no valid YAML (a file written
    // before quoted texts were escaped) too.
    if (IsQuoted(t)) {
      const std::string_view body = t.substr(1, t.size() - 2);
      if (body.find('\\') != std::string_view::npos && DecodeDoubleQuoted(body, text)) {
        if (placed) SetDecodedText(node, text, body);
        return;
      }
      t = body;
    }
    if (placed) tree_.SetText(node, t);
  }

  // A text read as YAML reads it: a view of the line when it is what the line holds (body).
  void SetDecodedText(const Handle& node, const std::string& text, std::string_view body) {
    if (text == body)
      tree_.SetText(node, body);
    else
      tree_.SetOwnText(node, text);
  }

  // Whether the quoted scalar t begins (in an item or a key's value at parent) ends with its
  // closing quote at the end of its line, on this line or one it goes on over.
  bool QuotedScalarEnds(std::string_view t, int parent) {
    if (t.empty() || (t.front() != '"' && t.front() != '\'')) return false;
    const std::size_t close = ClosingQuote(t, 1, t.front());
    if (close != std::string_view::npos) return close + 1 == t.size();
    std::string unused;
    if (!lines_) return false;
    const auto mark = lines_->Mark();
    const bool ends = QuotedScalar(t, parent, unused);
    lines_->Back(mark);
    return ends;
  }

  // A quoted scalar (t begins with its quote) read as YAML reads it: on its line, or over the
  // lines after it right of parent (blank ones too), its line breaks folded (one between two
  // lines a blank, each blank line a line feed, an escaped one none), its escapes decoded.
  // False, taking no line, when it is no valid one: no closing quote ending a line, something
  // after it, an escape that YAML does not know.
  bool QuotedScalar(std::string_view t, int parent, std::string& out) {
    const char quote = t.front();
    const bool dq = quote == '"';
    std::size_t close = ClosingQuote(t, 1, quote);
    if (close != std::string_view::npos) {
      if (close + 1 != t.size()) return false;
      return dq ? DecodeDoubleQuoted(t.substr(1, close - 1), out) : DecodeSingleQuoted(t.substr(1, close - 1), out);
    }
    if (!lines_) return false;
    const auto mark = lines_->Mark();
    std::string folded(t.substr(1));
    TrimFoldedEnd(folded, dq);
    int blanks = 0;
    std::string_view line, content;
    while (NextContentLine(line, content, blanks)) {
      if (static_cast<int>(LeadingSpaces(line)) <= parent) break;
      std::string_view part = TrimLeft(line);
      close = ClosingQuote(part, 0, quote);
      if (close != std::string_view::npos) {
        if (!TrimView(part.substr(close + 1)).empty()) break;
        part = part.substr(0, close);
      }
      if (dq && EndsInEscape(folded)) {
        folded.pop_back();  // an escaped line break
        folded.append(static_cast<std::size_t>(blanks), '\n');
      } else {
        folded.append(blanks > 0 ? static_cast<std::size_t>(blanks) : 1, blanks > 0 ? '\n' : ' ');
      }
      blanks = 0;
      folded.append(part);
      if (close != std::string_view::npos) {
        if (dq ? DecodeDoubleQuoted(folded, out) : DecodeSingleQuoted(folded, out)) return true;
        break;
      }
      TrimFoldedEnd(folded, dq);
    }
    lines_->Back(mark);
    return false;
  }

  // A plain scalar t (of a key's value or an item at parent) and the lines after it that go on
  // with it: lines right of parent that YAML reads as more of it (no key in them, no comment,
  // no bar), blank lines between them each a line feed, every other line break a blank. False,
  // taking no line, when no line goes on with it.
  bool PlainGoesOn(std::string_view t, int parent, std::string& out) {
    if (!lines_ || t.empty()) return false;
    auto mark = lines_->Mark();
    bool more = false;
    int blanks = 0;
    std::string_view line, content;
    while (NextContentLine(line, content, blanks)) {
      if (static_cast<int>(LeadingSpaces(line)) <= parent || content.front() == '#' || content.back() == ':' ||
          content.find(": ") != std::string_view::npos || content.find(" #") != std::string_view::npos ||
          content == "|" || content == "|-")
        break;
      if (!more) out.assign(t);
      more = true;
      out.append(blanks > 0 ? static_cast<std::size_t>(blanks) : 1, blanks > 0 ? '\n' : ' ');
      out.append(content);
      blanks = 0;
      mark = lines_->Mark();
    }
    lines_->Back(mark);
    return more;
  }

  // The next line that holds more than blanks, and that content trimmed; blank lines before it
  // counted in blanks. False at the end of the lines.
  bool NextContentLine(std::string_view& line, std::string_view& content, int& blanks) {
    while (lines_->Next(line)) {
      content = TrimView(line);
      if (!content.empty()) return true;
      ++blanks;
    }
    return false;
  }

  static std::string_view TrimLeft(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
    return s.substr(b);
  }

  // Drops the blanks that end a folded line, but one that a backslash escapes.
  static void TrimFoldedEnd(std::string& folded, bool dq) {
    std::size_t end = folded.size();
    while (end > 0 && (folded[end - 1] == ' ' || folded[end - 1] == '\t')) --end;
    if (dq && end < folded.size() && EndsInEscape(std::string_view(folded).substr(0, end))) ++end;
    folded.resize(end);
  }

  Tree& tree_;
  TextLines* lines_ = nullptr;  // the lines after the one being read, when known
  std::string decoded_;     // the text of a scalar read as YAML reads it
  std::vector<Handle> stack_;
  std::array<Column, Yaml::kColumnSteps> columns_{};
  int baseLevel_ = 0;
  int nesting_ = -1;
  bool inBlock_ = false;
  int blockIndent_ = 0;    // blanks that begin every line of the open block
  int blockLines_ = 0;     // lines collected into the open block
  bool blockOpen_ = false;  // whether a node receives the open block's lines
  Handle blockNode_{};
  bool otherForm_ = false;
  int flowParent_ = -1;        // the column of the key or item of a flow value on the line before
  const char* tab_ = nullptr;  // the first tab in the indentation of a line
  std::set<std::string> anchors_;  // the names after "&" at the start of a node
  bool anchorsPossible_ = true;    // the text holds "&"
  bool mergePossible_ = true;      // the text holds "<<"
  bool documentEnded_ = false;     // an end marker "..." read
  bool watch_ = true;              // one of the three
};

// ---------------------------------------------------------------------------------------------
// The reader of the writer's forms, shared by Yaml and YamlTree: a document every line of which
// is in a form this system's writer writes, laid out as it lays out a tree, is read here in one
// pass. Those forms read alike in the line rules and in YAML: maps of plain keys and sequences,
// two blanks a level, a sequence under a key at the key's own column, a key alone before its
// nested lines, values plain, in double quotes with the writer's escapes (\\, \", \xHH of a
// control byte or of a byte that Windows-1252 leaves undefined) or as "|-" literal blocks, the
// document marker "---" on the first line; and "|" blocks, which earlier versions of the writer
// wrote, as the line rules read them (without a final line feed, where YAML keeps one). So are
// comments, texts in single quotes on one line and the end marker "..." (after the content,
// only comments after it), as YAML reads them (PyYAML's and ruamel.yaml's documents of the same
// layout, and the writer's documents that a user commented, are read here as fast as the
// writer's). Every other document is read as YAML reads it.
//
// Tree supplies what LineReader uses.

namespace {

inline bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Whether a text holds no control byte (a tab neither), which the writer escapes. (The UTF-8
// characters that YAML 1.1 takes for line breaks, U+0085, U+2028 and U+2029, it writes as they
// stand, and they read as the line rules read them.)
inline bool PlainBytes(std::string_view t) {
  for (const char ch : t) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Whether t (its bytes checked) is a plain scalar of one line that YAML reads as the same
// text: not empty, no indicator or blank at its start, no ": " or " #" in it, no colon or blank
// at its end.
inline bool IsWriterPlain(std::string_view t) {
  if (t.empty()) return false;
  const char first = t.front();
  if (first == ' ') return false;
  if (std::string_view(",[]{}#&*!|>'\"%@`").find(first) != std::string_view::npos) return false;
  if ((first == '-' || first == '?' || first == ':') && (t.size() == 1 || t[1] == ' ')) return false;
  if (t.back() == ':' || t.back() == ' ') return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if ((c == ':' && t[i + 1] == ' ') || (c == '#' && i > 0 && t[i - 1] == ' ')) return false;
  }
  return true;
}

}  // namespace

template <class Tree>
class WriterFormReader {
 public:
  using Handle = typename Tree::Handle;

  WriterFormReader(Tree& tree, Handle root) : tree_(tree), root_(root) {}

  // Reads the lines into the tree; false at the first line in another form (the tree then
  // holds a part of the document).
  bool Read(std::string_view text, bool file) {
    if (StartsWith(text, "\xEF\xBB\xBF")) return false;  // a byte-order mark: YAML's to read
    TextLines lines(text, file);
    std::string_view line;
    bool first = true;
    bool ended = false;  // after the end marker "...": only comments
    while (lines.Next(line)) {
      const std::size_t n = LeadingSpaces(line);
      if (ended) {
        if (n == line.size() ? n > 0 : line[n] != '#') return false;
        continue;
      }
      if (blockOpen_) {
        if (n >= blockColumn_) {
          if (!BlockLine(line, n)) return false;
          continue;
        }
        if (!CloseBlock()) return false;
      }
      if (!PlainBytes(line)) return false;
      if (n == line.size() && n > 0) return false;  // blanks only
      if (n == line.size() || line[n] == '#') continue;  // empty, or a comment
      if (std::exchange(first, false) && line == "---") continue;
      if (n == 0 && rootUsed_ && StartsWith(line, "...") && (line.size() == 3 || EndsLine(line.substr(3)))) {
        ended = true;
        continue;
      }
      if (!Line(line, n)) return false;
    }
    return !blockOpen_ || CloseBlock();
  }

 private:
  struct Frame {
    Handle node;
    std::size_t column;
    bool map;
  };
  // Deeper than the line rules' column table reaches, or than YAML is read.
  static constexpr std::size_t kMaxColumn = 2 * (Yaml::kColumnSteps - 3);
  static constexpr std::size_t kMaxDepth = Yaml::kColumnSteps - 3;

  // A line of an open block at its column or right of it; the first one holds more than blanks
  // and starts at the column (YAML takes a block's indentation from it).
  bool BlockLine(std::string_view line, std::size_t n) {
    if (blockLines_ == 0 && (n != blockColumn_ || n == line.size())) return false;
    const std::string_view rest = line.substr(blockColumn_);
    if (!PlainBytes(rest)) return false;
    tree_.AppendBlockLine(blockNode_, rest, blockLines_++);
    blockLastEmpty_ = rest.empty();
    return true;
  }

  // A block ends with a line of its text (YAML drops or keeps the line feeds after its last one).
  bool CloseBlock() {
    blockOpen_ = false;
    return !blockLastEmpty_;
  }

  // A line of content at column n (its bytes checked).
  bool Line(std::string_view line, std::size_t n) {
    if (n > kMaxColumn) return false;
    if (n == 0 && (StartsWith(line, "---") || StartsWith(line, "..."))) return false;
    const bool dash = IsDash(line, n);
    // A key alone takes the lines after it: a sequence at its column, a map two blanks in.
    if (pendingOpen_) {
      pendingOpen_ = false;
      if (dash ? n == pendingColumn_ : n == pendingColumn_ + 2) frames_.push_back(Frame{pending_, n, !dash});
    }
    while (!frames_.empty() && frames_.back().column > n) frames_.pop_back();
    // A key's sequence ends at the next key of its map.
    if (!dash && frames_.size() >= 2 && frames_.back().column == n && !frames_.back().map &&
        frames_[frames_.size() - 2].column == n)
      frames_.pop_back();
    if (frames_.empty()) {
      if (n != 0 || rootUsed_) return false;
      rootUsed_ = true;
      frames_.push_back(Frame{root_, 0, !dash});
    }
    if (frames_.back().column != n || frames_.back().map == dash) return false;
    if (!dash) return Entry(line, n, frames_.size() - 1);
    Handle container = frames_.back().node;
    std::size_t pos = n;
    for (;;) {
      const Handle item = tree_.NewNode();
      tree_.AppendItem(container, item);
      pos += 2;
      if (pos >= line.size() || line[pos] == '#') return true;  // an empty item
      if (line[pos] == ' ' || pos > kMaxColumn || frames_.size() >= kMaxDepth) return false;
      if (!IsDash(line, pos)) {
        const std::string_view content = line.substr(pos);
        if (content.front() == '"' || content.front() == '\'' || !IsKeyLine(content)) return Value(content, item, pos);
        frames_.push_back(Frame{item, pos, true});
        return Entry(line, pos, frames_.size() - 1);
      }
      frames_.push_back(Frame{item, pos, false});
      container = item;
    }
  }

  static bool IsDash(std::string_view line, std::size_t at) {
    return line[at] == '-' && (at + 1 == line.size() || line[at + 1] == ' ');
  }

  // Whether the text is a key and its value: a colon at its end or before a blank.
  static bool IsKeyLine(std::string_view t) {
    const std::size_t colon = t.find(':');
    return colon != std::string_view::npos && (colon + 1 == t.size() || t[colon + 1] == ' ');
  }

  // Whether the rest of a line after a value is nothing, or blanks and a comment.
  static bool EndsLine(std::string_view rest) {
    const std::size_t n = LeadingSpaces(rest);
    return n == rest.size() || (n > 0 && rest[n] == '#');
  }

  // A key line at column n in the map of frames_[f].
  bool Entry(std::string_view line, std::size_t n, std::size_t f) {
    const std::string_view content = line.substr(n);
    const std::size_t colon = content.find(':');
    // No key (colon 0 or none), one longer than YAML takes, or one holding a colon.
    if (colon - 1 >= kMaxKey || (colon + 1 < content.size() && content[colon + 1] != ' ')) return false;
    const std::string_view key = content.substr(0, colon);
    if (!IsWriterPlain(key) || IsNullWord(key) || key == "<<") return false;
    // A key repeated keeps its first value, as the line rules keep it (the editor writes an
    // object's Type and Layer twice, and the keys of every symbol block into one map).
    const Handle node = tree_.NewNode();
    tree_.SetChild(frames_[f].node, key, node);
    const std::string_view value = content.substr(colon + 1);
    const std::size_t blanks = LeadingSpaces(value);
    if (blanks == value.size() || value[blanks] == '#') {
      pendingOpen_ = true;
      pending_ = node;
      pendingColumn_ = n;
      return true;
    }
    return Value(value.substr(blanks), node, n + 2);
  }

  // The value of a key or an item (not empty, not beginning with a blank), with a comment
  // after it or none; a block's lines stand at blockColumn. A "|" block, as earlier versions of
  // the writer wrote texts of several lines, reads as they read it: without a final line feed.
  bool Value(std::string_view v, const Handle& node, std::size_t blockColumn) {
    if (v.front() == '"' || v.front() == '\'') return Quoted(v, node);
    if (v.front() == '|') {
      const std::size_t header = v.size() >= 2 && v[1] == '-' ? 2 : 1;
      if (!EndsLine(v.substr(header))) return false;
      blockOpen_ = true;
      blockColumn_ = blockColumn;
      blockNode_ = node;
      blockLines_ = 0;
      blockLastEmpty_ = false;
      return true;
    }
    // A plain text ends before a comment, its blanks before it dropped.
    if (const std::size_t hash = v.find(" #"); hash != std::string_view::npos) {
      v = v.substr(0, hash);
      while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    }
    if (!IsWriterPlain(v)) return false;
    if (!IsNullWord(v)) tree_.SetText(node, v);
    return true;
  }

  // A text in double quotes with the writer's escapes, or in single quotes ('' a quote), on
  // its line.
  bool Quoted(std::string_view v, const Handle& node) {
    const char quote = v.front();
    std::string& out = decoded_;
    bool own = false;  // the text is in out, not a view of the line
    std::size_t i = 1;
    for (; i < v.size(); ++i) {
      const char c = v[i];
      if (c == quote) {
        if (quote == '"' || i + 1 == v.size() || v[i + 1] != '\'') break;
        if (!own) out.assign(v.substr(1, i - 1));
        own = true;
        out += '\'';
        ++i;
        continue;
      }
      if (c == '\\' && quote == '"') {
        if (!own) out.assign(v.substr(1, i - 1));
        own = true;
        if (++i >= v.size()) return false;
        if (v[i] == '\\' || v[i] == '"') {
          out += v[i];
          continue;
        }
        if (v[i] != 'x' || i + 2 >= v.size()) return false;
        const int hi = HexDigit(v[i + 1]), lo = HexDigit(v[i + 2]);
        if (hi < 0 || lo < 0) return false;
        const int byte = hi * 16 + lo;
        if (!(byte < 0x20 || byte == 0x7F ||
              (byte >= 0x80 && byte < 0xA0 && Cp1252HighCharacter(static_cast<unsigned char>(byte)) == 0)))
          return false;
        out += static_cast<char>(byte);
        i += 2;
        continue;
      }
      if (own) out += c;
    }
    if (i >= v.size() || !EndsLine(v.substr(i + 1))) return false;  // no closing quote ends it
    if (own)
      tree_.SetOwnText(node, out);
    else
      tree_.SetText(node, v.substr(1, i - 1));
    return true;
  }

  Tree& tree_;
  Handle root_;
  bool rootUsed_ = false;
  std::vector<Frame> frames_;
  bool pendingOpen_ = false;  // a key alone on the line before
  Handle pending_{};
  std::size_t pendingColumn_ = 0;
  bool blockOpen_ = false;
  std::size_t blockColumn_ = 0;
  Handle blockNode_{};
  int blockLines_ = 0;
  bool blockLastEmpty_ = false;
  std::string decoded_;
};

namespace {

// Reads the whole file into text; false when it cannot be opened. readOk tells whether it was
// read to its end without an error (text then holds what could be read).
template <class Text>
bool ReadWholeFile(const std::string& path, Text& text, bool& readOk) {
  text.clear();
  readOk = false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::size_t size = 0;
  struct stat info {};
  if (::fstat(::fileno(f), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    size = static_cast<std::size_t>(info.st_size);
  // Straight into the text as far as the size goes; then on in pieces (a file that grew, or
  // one whose size is not known).
  text.resize(size);
  std::size_t got = size ? std::fread(text.data(), 1, size, f) : 0;
  text.resize(got);
  if (got == size) {
    char buffer[65536];
    for (;;) {
      const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
      text.append(buffer, n);
      if (n < sizeof buffer) break;
    }
  }
  readOk = !std::ferror(f);
  std::fclose(f);
  return true;
}

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kBigArray = std::size_t{1} << 20;

}  // namespace

void* YamlBigAllocate(std::size_t bytes) {
  if (bytes < kBigArray) return ::operator new(bytes);
  // Mapped with a huge page's worth to spare, so that the array can begin on a huge page.
  const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto at = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t start = (at + kHugePage - 1) / kHugePage * kHugePage;
  if (start > at) ::munmap(mapped, start - at);
  if (start + length < at + length + kHugePage) ::munmap(reinterpret_cast<void*>(start + length), at + kHugePage - start);
  ::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(start);
}

void YamlBigFree(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  if (bytes < kBigArray) {
    ::operator delete(p);
    return;
  }
  ::munmap(p, (bytes + kHugePage - 1) / kHugePage * kHugePage);
}

namespace {

}  // namespace

// ---------------------------------------------------------------------------------------------
// Yaml: the reader on shared nodes

struct SharedNodes {
  using Handle = pYamlNode;
  static Handle NewNode() { return Yaml::NewNode(); }
  static void AppendItem(const Handle& parent, const Handle& item) {
    parent->kind = YamlSequence;
    parent->AppendItem(item);
  }
  static void SetChild(const Handle& parent, std::string_view key, const Handle& node) {
    parent->kind = YamlMap;
    parent->SetChild(AnsiString(key), node);
  }
  static void SetText(const Handle& node, std::string_view t) { node->text = AnsiString(t); }
  static void SetOwnText(const Handle& node, const std::string& t) { node->text = AnsiString(t); }
  static void AppendBlockLine(const Handle& node, std::string_view rest, int linesBefore) {
    std::string& t = node->text.str();
    if (linesBefore > 0 || !t.empty()) t += '\n';
    t.append(rest);
  }
};

struct Yaml::Reader : SharedNodes, LineReader<SharedNodes> {
  Reader() : LineReader<SharedNodes>(static_cast<SharedNodes&>(*this)) {}
};

namespace {

// The part of a text that the line reader reads: its lines end at each line feed, and the rest
// after the last one is dropped.
std::string_view LinesPart(std::string_view text) {
  const std::size_t lf = text.rfind('\n');
  return lf == std::string_view::npos ? std::string_view() : text.substr(0, lf + 1);
}

// A document read as YAML into a tree of shared nodes under root.
class SharedSink : public YamlParseSink {
 public:
  explicit SharedSink(pYamlNode root) : root_(std::move(root)) {}
  bool OpenCollection(bool map, const std::string* key) override {
    pYamlNode n = Place(key);
    n->kind = map ? YamlMap : YamlSequence;
    open_.push_back(std::move(n));
    return true;
  }
  void CloseCollection() override { open_.pop_back(); }
  bool Scalar(const std::string* key, std::string_view text) override {
    pYamlNode n = Place(key);
    n->kind = YamlScalar;
    n->text = AnsiString(text);
    return true;
  }
  void ForEachKey(const std::function<void(std::string_view)>& f) const override {
    if (!open_.empty())
      for (const auto& entry : open_.back()->entries) f(entry.first.str());
  }

 private:
  // The node of the next value: the root first, then a new one in the open collection (a key
  // already there takes the new one, as YAML readers keep a repeated key's last value).
  pYamlNode Place(const std::string* key) {
    if (open_.empty()) return root_;
    pYamlNode n = Yaml::NewNode();
    if (key)
      open_.back()->entries[AnsiString(*key)] = n;
    else
      open_.back()->AppendItem(n);
    return n;
  }
  pYamlNode root_;
  std::vector<pYamlNode> open_;
};

// The text without the UTF-8 byte-order mark it may begin with.
std::string_view WithoutByteOrderMark(std::string_view text) {
  return StartsWith(text, "\xEF\xBB\xBF") ? text.substr(3) : text;
}

template <class Reader>
void ParseLinesOf(Reader& reader, std::string_view text, bool file) {
  if (file)
    reader.ParseFile(text);
  else
    reader.ParseText(text);
}

// The one rule of what the line rules read, besides the writer's own forms: a document that
// YAML cannot read (outcome NotYaml) and that holds only forms earlier versions wrote, as they
// read it. Any other refusal of YAML is the answer (yamlError, with its line and column), and
// so is one of a document that holds a form no version of this system wrote (the reader's
// OtherForms, a NUL byte) or a tab in an indentation (YAML indents with blanks only). Empty
// when the line rules' reading stands.
template <class Reader>
std::string LineRulesRefusal(const Reader& reader, std::string_view text, std::string yamlError) {
  if (reader.OtherForms() || Holds(text, '\0')) return yamlError;
  const char* tab = reader.TabInIndentation();
  if (!tab) return std::string();
  const std::string_view before = text.substr(0, static_cast<std::size_t>(tab - text.data()));
  const std::size_t lf = before.rfind('\n');
  const std::size_t column = lf == std::string_view::npos ? before.size() : before.size() - lf - 1;
  return "line " + std::to_string(std::count(before.begin(), before.end(), '\n') + 1) + ", column " +
         std::to_string(column + 1) + ": a tab in the indentation (YAML indents with blanks only)";
}

}  // namespace

Yaml::Yaml() : reader_(std::make_unique<Reader>()) { Reset(); }

Yaml::Yaml(const pYamlStringList& lines) : Yaml() {
  if (lines) ParseText(lines->ToText());
}

Yaml::Yaml(const AnsiString& text) : Yaml() {
  // The line feed appended reads a last line without one; read as YAML, the text is whole.
  const AnsiString lines = text + "\n";
  Read(lines.str(), false, text.str());
}

Yaml::~Yaml() = default;

pYamlNode Yaml::NewNode() { return std::make_shared<YamlNode>(YamlScalar); }

void Yaml::Reset() {
  root = NewNode();
  reader_->Reset(root);
  fresh_ = true;
  error_.clear();
}

void Yaml::Read(std::string_view text, bool file, std::string_view document) {
  error_.clear();
  if (!std::exchange(fresh_, false)) {
    // More lines of a document read before: by the line rules, on from where they stopped.
    readAs_ = YamlReading::LineRules;
    ParseLinesOf(*reader_, text, file);
    return;
  }
  readAs_ = YamlReading::WriterForms;
  if (WriterFormReader<SharedNodes>(*reader_, root).Read(text, file)) return;
  Reset();
  fresh_ = false;
  const pYamlNode yamlRoot = NewNode();
  SharedSink sink(yamlRoot);
  std::string error;
  readAs_ = YamlReading::Yaml;
  const YamlParseOutcome outcome = ParseYamlDocument(document, sink, kColumnSteps, error);
  if (outcome == YamlParseOutcome::Read) {
    root = yamlRoot;
    reader_->Reset(root);
    return;
  }
  if (outcome == YamlParseOutcome::Refused) {
    error_ = std::move(error);
    return;
  }
  readAs_ = YamlReading::LineRules;
  const std::string_view lines = WithoutByteOrderMark(text);
  reader_->Expect(lines);
  ParseLinesOf(*reader_, lines, file);
  error = LineRulesRefusal(*reader_, lines, std::move(error));
  if (error.empty()) return;
  Reset();
  fresh_ = false;
  error_ = std::move(error);
}

void Yaml::ParseText(const AnsiString& text) { Read(text.str(), false, LinesPart(text.str())); }

bool Yaml::LoadFile(const AnsiString& path) {
  std::string text;
  bool readOk = false;
  if (!ReadWholeFile(path.str(), text, readOk)) return false;
  Read(text, true, text);
  return readOk;
}

void Yaml::LoadText(std::string_view text) { Read(text, true, text); }

void Yaml::ParseLine(const AnsiString& line) {
  fresh_ = false;
  readAs_ = YamlReading::LineRules;
  reader_->ParseLine(line.str());
}

int Yaml::LevelOf(int indent, int kind) { return reader_->LevelOf(indent, kind); }

int Yaml::IndentOf(AnsiString& text) {
  const std::string_view t = TrimView(text.str());
  const int removed = text.Length() - static_cast<int>(t.size());
  text = AnsiString(t);
  return removed;
}

// ---------------------------------------------------------------------------------------------
// YamlTree: the reader on one node array

namespace {

// The bit of a key in the keys seen of a map (one of 64): a key whose bit is set already is
// looked up among the map's keys.
inline std::uint64_t KeyBit(std::string_view key) {
  if (key.empty()) return 1;
  return std::uint64_t{1} << ((key.size() * 31 + static_cast<unsigned char>(key.front()) * 7 +
                               static_cast<unsigned char>(key.back())) & 63);
}

}  // namespace

// Builds the node array from the lines of the line reader, or from a document read as YAML
// (whose texts and keys go to the side buffer).
struct YamlTree::Builder : YamlParseSink {
  using Handle = std::uint32_t;

  explicit Builder(YamlTree& t) : tree(t), base(t.text_.data()) {}

  bool OpenCollection(bool map, const std::string* key) override {
    const Handle n = Place(key, 0);
    if (n == kFull) return false;
    tree.nodes_[n].kind = static_cast<std::uint8_t>(map ? YamlMap : YamlSequence);
    open.push_back(n);
    openKeys.push_back(0);
    return true;
  }
  void CloseCollection() override {
    open.pop_back();
    openKeys.pop_back();
  }
  bool Scalar(const std::string* key, std::string_view text) override {
    const Handle n = Place(key, text.size());
    if (n == kFull) return false;
    if (!text.empty()) SetOwnText(n, text);
    return true;
  }
  void ForEachKey(const std::function<void(std::string_view)>& f) const override {
    if (open.empty()) return;
    for (std::uint32_t c = tree.nodes_[open.back()].first; c != 0; c = tree.nodes_[c].next)
      if (tree.nodes_[c].flags & kKeyed) f(tree.KeyOf(tree.nodes_[c]));
  }
  static constexpr Handle kFull = 0xFFFFFFFFu;
  // The node of the next value read as YAML (the root first), with room for its texts; kFull
  // when the side buffer or the array cannot take them.
  Handle Place(const std::string* key, std::size_t textSize) {
    std::string& side = tree.side_;
    if (side.size() + textSize + (key ? key->size() : 0) >= kFull || tree.nodes_.size() >= kFull) return kFull;
    if (open.empty()) return 0;
    if (key) {
      // A key repeated: its last value stands, as YAML readers keep it.
      const std::uint64_t bit = KeyBit(*key);
      if (openKeys.back() & bit) Unlink(open.back(), *key);
      openKeys.back() |= bit;
    }
    const Handle n = NewNode();
    if (key) {
      Node& node = tree.nodes_[n];
      node.flags |= kKeyed | kSideKey;
      node.key = static_cast<std::uint32_t>(side.size());
      node.keyLen = static_cast<std::uint32_t>(key->size());
      side += *key;
    }
    Link(open.back(), n);
    return n;
  }

  Handle NewNode() {
    tree.nodes_.emplace_back();
    return static_cast<Handle>(tree.nodes_.size() - 1);
  }
  // Takes the children under the key out of the map (they stay in the array, in no tree).
  void Unlink(Handle map, std::string_view key) {
    std::uint32_t* link = &tree.nodes_[map].first;
    while (*link != 0) {
      Node& c = tree.nodes_[*link];
      if ((c.flags & kKeyed) && tree.KeyOf(c) == key)
        *link = c.next;
      else
        link = &c.next;
    }
  }
  // Children are put in front while reading; Finish turns every list round.
  void Link(Handle parent, Handle child) {
    Node& p = tree.nodes_[parent];
    tree.nodes_[child].next = p.first;
    p.first = child;
  }
  void AppendItem(Handle parent, Handle item) {
    tree.nodes_[parent].kind = YamlSequence;
    Link(parent, item);
  }
  void SetChild(Handle parent, std::string_view key, Handle node) {
    tree.nodes_[parent].kind = YamlMap;
    Node& n = tree.nodes_[node];
    n.flags |= kKeyed;
    n.key = Offset(key);
    n.keyLen = static_cast<std::uint32_t>(key.size());
    Link(parent, node);
  }
  void SetText(Handle h, std::string_view t) {
    Node& n = tree.nodes_[h];
    n.flags &= static_cast<std::uint8_t>(~kSideText);
    n.text = Offset(t);
    n.textLen = static_cast<std::uint32_t>(t.size());
  }
  void SetOwnText(Handle h, std::string_view t) {
    Node& n = tree.nodes_[h];
    n.flags |= kSideText;
    n.text = static_cast<std::uint32_t>(tree.side_.size());
    n.textLen = static_cast<std::uint32_t>(t.size());
    tree.side_ += t;
  }
  void AppendBlockLine(Handle h, std::string_view rest, int linesBefore) {
    Node& n = tree.nodes_[h];
    if (linesBefore == 0 && n.textLen == 0) {
      n.flags &= static_cast<std::uint8_t>(~kSideText);
      n.text = Offset(rest);
      n.textLen = static_cast<std::uint32_t>(rest.size());
      return;
    }
    // Lines after the first go to the side buffer, the text before them moved to its end.
    std::string& side = tree.side_;
    if (!(n.flags & kSideText) || n.text + n.textLen != side.size()) {
      const std::string_view before = tree.TextOf(n);
      const std::size_t at = side.size();
      side.append(before);
      n.flags |= kSideText;
      n.text = static_cast<std::uint32_t>(at);
    }
    side += '\n';
    side.append(rest);
    n.textLen = static_cast<std::uint32_t>(side.size() - n.text);
  }
  // Where a view into the document text begins.
  std::uint32_t Offset(std::string_view s) const {
    return s.empty() ? 0 : static_cast<std::uint32_t>(s.data() - base);
  }
  void Finish() {
    for (Node& n : tree.nodes_) {
      std::uint32_t prev = 0, c = n.first;
      while (c != 0) {
        const std::uint32_t next = tree.nodes_[c].next;
        tree.nodes_[c].next = prev;
        prev = c;
        c = next;
      }
      n.first = prev;
    }
  }

  YamlTree& tree;
  const char* base;
  std::vector<Handle> open;  // the collections open while reading as YAML
  std::vector<std::uint64_t> openKeys;  // KeyBit of the keys of each
};

YamlTree::YamlTree() { Clear(); }
YamlTree::~YamlTree() = default;

void YamlTree::Clear() {
  nodes_.assign(1, Node{});
  side_.clear();
  error_.clear();
}

void YamlTree::Read(bool wholeFile) {
  Clear();
  // A line makes one node for its key or scalar and one for each "- " of an item; the line
  // rules add at most one node a level for their stack. Reserving that keeps the array in place.
  std::size_t bound = 2 + Yaml::kColumnSteps + static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n'));
  for (const char* p = text_.data(), *end = p + text_.size();
       (p = static_cast<const char*>(std::memchr(p, '-', static_cast<std::size_t>(end - p)))) != nullptr; ++p)
    if (p + 1 == end || p[1] == ' ') ++bound;
  nodes_.reserve(bound);
  Builder builder(*this);
  readAs_ = YamlReading::WriterForms;
  if (WriterFormReader<Builder>(builder, 0).Read(text_, wholeFile)) {
    builder.Finish();
    return;
  }
  readAs_ = YamlReading::Yaml;
  // As Yaml::Read reads a document in other forms. A text read as Yaml(text) reads it has a
  // line feed appended; read as YAML, it is whole.
  Clear();
  std::string error;
  const std::string_view document = wholeFile ? std::string_view(text_) : std::string_view(text_).substr(0, text_.size() - 1);
  const YamlParseOutcome outcome = ParseYamlDocument(document, builder, Yaml::kColumnSteps, error);
  if (outcome == YamlParseOutcome::Refused) {
    Clear();
    error_ = std::move(error);
  } else if (outcome == YamlParseOutcome::NotYaml) {
    readAs_ = YamlReading::LineRules;
    Clear();
    builder.open.clear();
    builder.openKeys.clear();
    LineReader<Builder> reader(builder);
    reader.Reset(0);
    const std::string_view lines = WithoutByteOrderMark(text_);
    reader.Expect(lines);
    ParseLinesOf(reader, lines, wholeFile);
    error = LineRulesRefusal(reader, lines, std::move(error));
    if (!error.empty()) {
      Clear();
      error_ = std::move(error);
    }
  }
  builder.Finish();
}

bool YamlTree::LoadFile(const AnsiString& path) {
  bool readOk = false;
  if (!ReadWholeFile(path.str(), text_, readOk) || text_.size() >= 0xFFFFFFFFu) {
    text_.clear();
    Clear();
    return false;
  }
  Read(true);
  return readOk;
}

void YamlTree::ParseText(std::string_view text) {
  text_.assign(text);
  text_ += '\n';
  if (text_.size() >= 0xFFFFFFFFu) {
    text_.clear();
    Clear();
    return;
  }
  Read(false);
}

int YamlTree::Ref::Kind() const { return tree_ ? static_cast<int>(tree_->nodes_[index_].kind) : static_cast<int>(YamlEmpty); }

std::string_view YamlTree::Ref::Text() const {
  return tree_ ? tree_->TextOf(tree_->nodes_[index_]) : std::string_view();
}

YamlTree::Ref YamlTree::Ref::Child(std::string_view key) const {
  if (!tree_ || tree_->nodes_[index_].kind != YamlMap) return Ref();
  for (std::uint32_t c = tree_->nodes_[index_].first; c != 0; c = tree_->nodes_[c].next) {
    const Node& n = tree_->nodes_[c];
    if ((n.flags & kKeyed) && tree_->KeyOf(n) == key) return Ref(tree_, c);
  }
  return Ref();
}

int YamlTree::Ref::ItemCount() const {
  int count = 0;
  ForEachItem([&count](Ref) { ++count; });
  return count;
}

std::vector<std::pair<std::string_view, YamlTree::Ref>> YamlTree::Ref::Entries() const {
  std::vector<std::pair<std::string_view, Ref>> entries;
  if (!tree_ || tree_->nodes_[index_].kind != YamlMap) return entries;
  for (std::uint32_t c = tree_->nodes_[index_].first; c != 0; c = tree_->nodes_[c].next) {
    const Node& n = tree_->nodes_[c];
    if (n.flags & kKeyed) entries.emplace_back(tree_->KeyOf(n), Ref(tree_, c));
  }
  // Map order; of a repeated key the first node stays, as a map keeps its first entry.
  const auto less = [](std::string_view a, std::string_view b) { return YamlKeyLess::Less(a, b); };
  std::stable_sort(entries.begin(), entries.end(),
                   [&less](const auto& a, const auto& b) { return less(a.first, b.first); });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                entries.end());
  return entries;
}

bool LoadSettingsDocument(Yaml& doc, const AnsiString& path, const AnsiString& section) {
  std::string text;
  bool readOk = false;
  if (!ReadWholeFile(path.str(), text, readOk)) return false;
  doc.LoadText(text);
  const pYamlNode& root = doc.Root();
  const auto s = root->IsMap() ? root->entries.find(section) : root->entries.end();
  if (s == root->entries.end() || !s->second->IsMap()) return readOk;
  YamlNodeMap& values = s->second->entries;
  if (std::none_of(values.begin(), values.end(), [](const auto& v) { return v.second->IsMap() || v.second->IsSequence(); }))
    return readOk;
  // The lines as the line rules read them, each on its own.
  Yaml lines;
  TextLines all(WithoutByteOrderMark(text), true);
  for (std::string_view line; all.Next(line);) lines.ParseLine(AnsiString(line));
  const pYamlNode& before = lines.Root();
  const auto b = before->IsMap() ? before->entries.find(section) : before->entries.end();
  if (b == before->entries.end() || !b->second->IsMap()) return readOk;
  for (auto& [key, value] : values) {
    if (!value->IsMap() && !value->IsSequence()) continue;
    const auto old = b->second->entries.find(key);
    if (old == b->second->entries.end() || !old->second->IsScalar() || old->second->Text().IsEmpty()) continue;
    value = Yaml::NewNode();
    value->text = old->second->Text();
  }
  return readOk;
}
