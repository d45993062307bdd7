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

// A word that YAML reads as null when it stands plain.
bool IsNullWord(std::string_view t) { return t == "~" || t == "null" || t == "Null" || t == "NULL"; }

// Whether a node that begins with t (blanks trimmed at its start) is in a form of YAML that the
// line reader does not read: a flow collection, a tag of YAML's own types ("!!int"), or the
// header of a block scalar other than "|" and "|-" (folded, keeping, with an indentation
// indicator or a comment).
bool IsOtherYamlForm(std::string_view t) {
  if (t.empty()) return false;
  const char c = t.front();
  if (c == '{' || c == '[') return true;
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

// Whether the text after an item's dash is a node the layout of the document shows in: a key,
// an item or a flow collection (a scalar may begin with blanks of its own).
bool IsLaidOutNode(std::string_view t) {
  if (t.empty()) return false;
  if (t.front() == '-' && (t.size() == 1 || t[1] == ' ')) return true;
  if (t.front() == '{' || t.front() == '[' || IsQuotedKey(t)) return true;
  if (t.front() == '"' || t.front() == '\'') return false;
  const std::size_t colon = t.find(':');
  return colon != std::string_view::npos && (colon + 1 == t.size() || t[colon + 1] == ' ');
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
    itemContent_ = mapStep_ = sequenceOffset_ = Layout{};
    openKey_ = -1;
  }

  // Whether the lines read since Reset are a document in YAML beyond what this reader reads:
  // one with a form of YAML it does not read, or one laid out throughout in an indentation of
  // its own (as PyYAML writes with indent=4), not the writer's two blanks a level.
  bool NeedsYamlReader() const {
    if (otherForm_) return true;
    if (itemContent_.mixed || mapStep_.mixed || sequenceOffset_.mixed) return false;
    return (itemContent_.value >= 0 && itemContent_.value != 2) || (mapStep_.value >= 0 && mapStep_.value != 2) ||
           sequenceOffset_.value > 0;
  }
  // While on, the lines stop at the first form of YAML this reader does not read.
  void StopAtOtherForms(bool stop) { stopAtOtherForms_ = stop; }
  // Whether the lines read since Reset hold a form of YAML this reader does not read.
  bool OtherForms() const { return otherForm_; }

  // The lines of a text, which a quoted or plain scalar may look ahead in and take more of.
  class Lines {
   public:
    Lines(std::string_view text, bool file) : text_(text), file_(file) {}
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

  // Cuts the text into lines at each line feed and parses them; the rest after the last line
  // feed is dropped.
  void ParseText(std::string_view s) { ParseLines(Lines(s, false)); }

  // The lines of a whole file: a carriage return before a line feed is not part of the line, a
  // last line without a line feed is read as it stands, and an empty line ends the file.
  void ParseFile(std::string_view s) { ParseLines(Lines(s, true)); }

  void ParseLines(Lines lines) {
    std::string_view line;
    while (lines.Next(line)) {
      ParseLine(line, &lines);
      if (otherForm_ && stopAtOtherForms_) break;
    }
  }

  // One line; lines, when given, holds the lines after it, which a scalar that goes on over
  // several lines takes.
  void ParseLine(std::string_view line, Lines* lines = nullptr) {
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
    if (TrimView(line) == "---") return;
    nesting_ = -1;
    ParseEntry(0, line);
  }

  int LevelOf(int indent, int kind) {
    const int i = indent / 2;
    if (i < 0 || i > Yaml::kColumnSteps - 2) return -1;  // beyond the column table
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

  // One measure of a document's indentation: the value it has wherever it shows, or mixed.
  struct Layout {
    int value = -1;
    bool mixed = false;
    void See(int v) {
      if (value < 0)
        value = v;
      else if (value != v)
        mixed = true;
    }
  };

  void EnsureDepth(int level) {
    while (static_cast<int>(stack_.size()) <= level + 1) stack_.push_back(tree_.NewNode());
  }

  // The text of an entry is `lead` blanks followed by s.
  void ParseEntry(int lead, std::string_view s) {
    ++nesting_;
    if (lead == 0 && s.empty()) return;

    // The column of a key alone on the line before, whose nested lines show the layout.
    const int openKey = nesting_ == 0 ? std::exchange(openKey_, -1) : -1;
    const std::size_t sp = LeadingSpaces(s);
    const std::string_view content = s.substr(sp);
    if (IsOtherYamlForm(content) || IsQuotedKey(content) || (content.size() >= 2 && content[0] == '?' && content[1] == ' ') ||
        (nesting_ == 0 && lead == 0 &&
         (s.substr(0, 6) == "%YAML " || s.substr(0, 5) == "%TAG " || s.substr(0, 4) == "--- ")))
      otherForm_ = true;

    // Item: blanks, a dash and a blank.
    if (s.size() >= sp + 2 && s[sp] == '-' && s[sp + 1] == ' ') {
      const int dash = lead + static_cast<int>(sp);
      if (openKey >= 0 && dash >= openKey) sequenceOffset_.See(dash - openKey);
      const std::string_view rest = s.substr(sp + 2);
      const std::size_t blanks = LeadingSpaces(rest);
      if (IsLaidOutNode(rest.substr(blanks))) itemContent_.See(2 + static_cast<int>(blanks));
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
      if (openKey >= 0 && keyColumn > openKey) mapStep_.See(keyColumn - openKey);
      if (TrimView(value).empty()) openKey_ = keyColumn;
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
    if (IsOtherYamlForm(TrimView(value))) otherForm_ = true;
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
      if (PlainGoesOn(t, parent, text)) {
        if (placed) SetDecodedText(node, text, t);
        return;
      }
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
  Lines* lines_ = nullptr;  // the lines after the one being read, when known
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
  // What tells a document in YAML beyond this reader's.
  bool otherForm_ = false;
  bool stopAtOtherForms_ = false;
  Layout itemContent_;     // blanks from an item's dash to a key or item in it
  Layout mapStep_;         // blanks from a key alone to the keys of its map
  Layout sequenceOffset_;  // blanks from a key alone to the dashes of its sequence
  int openKey_ = -1;       // the column of a key alone on the line just read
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

 private:
  // The node of the next value: the root first, then a new one in the open collection (a key
  // already there keeps its first node; the new one belongs to no tree).
  pYamlNode Place(const std::string* key) {
    if (open_.empty()) return root_;
    pYamlNode n = Yaml::NewNode();
    if (key)
      open_.back()->SetChild(AnsiString(*key), n);
    else
      open_.back()->AppendItem(n);
    return n;
  }
  pYamlNode root_;
  std::vector<pYamlNode> open_;
};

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
  const bool fresh = fresh_;
  fresh_ = false;
  reader_->StopAtOtherForms(fresh);
  if (file)
    reader_->ParseFile(text);
  else
    reader_->ParseText(text);
  reader_->StopAtOtherForms(false);
  if (!fresh || !reader_->NeedsYamlReader()) return;
  // A document in YAML beyond the line rules: read whole as YAML. One in forms of YAML that the
  // rules do not read is then read so or not at all; one that is only laid out in another
  // indentation and is no YAML keeps what the rules read of it, as before.
  const pYamlNode yamlRoot = NewNode();
  SharedSink sink(yamlRoot);
  std::string error;
  const bool read = ParseYamlDocument(document, sink, kColumnSteps, error);
  if (!read && !reader_->OtherForms()) return;
  Reset();
  fresh_ = false;
  if (read) {
    root = yamlRoot;
    reader_->Reset(root);
  } else {
    error_ = std::move(error);
  }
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
    return true;
  }
  void CloseCollection() override { open.pop_back(); }
  bool Scalar(const std::string* key, std::string_view text) override {
    const Handle n = Place(key, text.size());
    if (n == kFull) return false;
    if (!text.empty()) SetOwnText(n, std::string(text));
    return true;
  }
  static constexpr Handle kFull = 0xFFFFFFFFu;
  // The node of the next value read as YAML (the root first), with room for its texts; kFull
  // when the side buffer or the array cannot take them.
  Handle Place(const std::string* key, std::size_t textSize) {
    std::string& side = tree.side_;
    if (side.size() + textSize + (key ? key->size() : 0) >= kFull || tree.nodes_.size() >= kFull) return kFull;
    if (open.empty()) return 0;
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
  void SetOwnText(Handle h, const std::string& t) {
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
  // A line makes one node for its key or scalar and one for each "- " of an item; the reader
  // adds at most one node a level for its stack. Reserving that keeps the array in place.
  std::size_t bound = 2 + Yaml::kColumnSteps + static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n'));
  for (const char* p = text_.data(), *end = p + text_.size();
       (p = static_cast<const char*>(std::memchr(p, '-', static_cast<std::size_t>(end - p)))) != nullptr; ++p)
    if (p + 1 == end || p[1] == ' ') ++bound;
  nodes_.reserve(bound);
  Builder builder(*this);
  LineReader<Builder> reader(builder);
  const auto readLines = [&](bool stop) {
    reader.Reset(0);
    reader.StopAtOtherForms(stop);
    if (wholeFile)
      reader.ParseFile(text_);
    else
      reader.ParseText(text_);
  };
  readLines(true);
  if (reader.NeedsYamlReader()) {
    // A document in YAML beyond the line rules: read as Yaml::Read reads it.
    Clear();
    std::string error;
    // A text read as Yaml(text) reads it has a line feed appended; read as YAML, it is whole.
    const std::string_view document = wholeFile ? std::string_view(text_) : std::string_view(text_).substr(0, text_.size() - 1);
    if (!ParseYamlDocument(document, builder, Yaml::kColumnSteps, error)) {
      Clear();
      builder.open.clear();
      if (reader.OtherForms()) {
        error_ = std::move(error);
        return;
      }
      readLines(false);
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
