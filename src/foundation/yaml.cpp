// YAML node tree and line reader.
#include "foundation/yaml.h"

#include <string>
#include <string_view>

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

// The text between a value's outer double quotes. The writer escapes a double quote and a
// backslash with a backslash and writes control bytes as \xHH; a body that is not made that
// way (every double quote escaped, every backslash starting one of those escapes) comes from
// a file written before quoted texts were escaped and is taken as it stands.
std::string Unquoted(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '"') return std::string(body);
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 1 < body.size() && (body[i + 1] == '"' || body[i + 1] == '\\')) {
      out += body[++i];
    } else if (i + 3 < body.size() && body[i + 1] == 'x' && HexDigit(body[i + 2]) >= 0 && HexDigit(body[i + 3]) >= 0) {
      out += static_cast<char>(HexDigit(body[i + 2]) * 16 + HexDigit(body[i + 3]));
      i += 3;
    } else {
      return std::string(body);
    }
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Key order

bool YamlKeyLess::operator()(const AnsiString& a, const AnsiString& b) const {
  const std::string& x = a.str();
  const std::string& y = b.str();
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
// Yaml: the reader

Yaml::Yaml() { Reset(); }

Yaml::Yaml(const pYamlStringList& lines) {
  Reset();
  if (lines) ParseText(lines->ToText());
}

Yaml::Yaml(const AnsiString& text) {
  Reset();
  ParseText(text + "\n");
}

Yaml::~Yaml() {
  if (file_.is_open()) file_.close();
}

pYamlNode Yaml::NewNode() { return std::make_shared<YamlNode>(YamlScalar); }

void Yaml::Reset() {
  root = NewNode();
  stack_.clear();
  stack_.push_back(root);
  for (auto& c : columns_) c = Column{};
  baseLevel_ = 0;
  nesting_ = -1;
  inBlock_ = false;
  blockIndent_ = 0;
  blockLines_ = 0;
  blockNode_.reset();
}

void Yaml::ParseText(const AnsiString& text) {
  const std::string_view s(text.str());
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = s.find('\n', start);
    if (lf == std::string_view::npos) break;  // the rest after the last line feed is dropped
    ParseLineText(s.substr(start, lf - start));
    start = lf + 1;
  }
}

bool Yaml::ReadLine(AnsiString& line) {
  std::string& s = line.str();
  s.clear();
  if (!file_.is_open() || !std::getline(file_, s)) return false;
  // A carriage return before the line feed is not part of the line.
  if (!file_.eof() && !s.empty() && s.back() == '\r') s.pop_back();
  return true;
}

bool Yaml::LoadFile(const AnsiString& path) {
  if (file_.is_open()) file_.close();
  file_.clear();
  file_.open(path.str(), std::ios::in | std::ios::binary);
  if (!file_.is_open()) return false;
  AnsiString line;
  while (ReadLine(line)) ParseLine(line);
  const bool ok = !file_.bad();
  ParseLine(AnsiString());  // the empty text at the end of the file
  file_.close();
  return ok;
}

void Yaml::ParseLine(const AnsiString& line) { ParseLineText(line.str()); }

void Yaml::ParseLineText(std::string_view line) {
  // Continuation of a literal block: lines indented at least to its content column.
  if (inBlock_) {
    if (static_cast<int>(LeadingSpaces(line)) >= blockIndent_) {
      CollectBlockLine(line.substr(static_cast<std::size_t>(blockIndent_)));
      return;
    }
    inBlock_ = false;
  }
  if (TrimView(line) == "---") return;
  nesting_ = -1;
  ParseEntry(0, line);
}

void Yaml::CollectBlockLine(std::string_view rest) {
  if (!blockNode_) return;
  std::string& t = blockNode_->text.str();
  if (blockLines_ > 0 || !t.empty()) t += '\n';
  t.append(rest);
  ++blockLines_;
}

int Yaml::IndentOf(AnsiString& text) {
  const std::string_view t = TrimView(text.str());
  const int removed = text.Length() - static_cast<int>(t.size());
  text = AnsiString(t);
  return removed;
}

void Yaml::EnsureDepth(int level) {
  while (static_cast<int>(stack_.size()) <= level + 1) stack_.push_back(NewNode());
}

int Yaml::LevelOf(int indent, int kind) {
  const int i = indent / 2;
  if (i < 0 || i > kColumnSteps - 2) return -1;  // beyond the column table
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
  for (int j = i + 1; j < kColumnSteps - 1 && columns_[static_cast<std::size_t>(j)].kind != 3; ++j)
    columns_[static_cast<std::size_t>(j)].kind = 3;
  return r;
}

// The text of an entry is `lead` blanks followed by s.
void Yaml::ParseEntry(int lead, std::string_view s) {
  ++nesting_;
  if (lead == 0 && s.empty()) return;

  // Item: blanks, a dash and a blank.
  const std::size_t sp = LeadingSpaces(s);
  if (s.size() >= sp + 2 && s[sp] == '-' && s[sp + 1] == ' ') {
    const int indent = lead + static_cast<int>(sp) + 2;
    const int level = LevelOf(indent, 0);
    if (level < 0) return;
    if (nesting_ == 0) baseLevel_ = level;
    StartItem(level, indent, s.substr(sp + 2));
    return;
  }

  // A text in double quotes is a scalar, whatever it holds.
  if (IsQuoted(TrimView(s))) {
    ParseScalar(lead, s, -1);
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
    const int level = LevelOf(indent, 1);
    if (level < 0) return;
    if (nesting_ == 0) baseLevel_ = level;
    const std::string_view value = colon + 1 == s.size() ? std::string_view() : s.substr(colon + 2);
    StartKey(level, indent, AnsiString(key), value, keyColumn + 2);
    return;
  }

  ParseScalar(lead, s, -1);
}

void Yaml::StartItem(int level, int indent, std::string_view rest) {
  EnsureDepth(level);
  const pYamlNode parent = stack_[static_cast<std::size_t>(level)];
  parent->kind = YamlSequence;
  pYamlNode item = NewNode();
  stack_[static_cast<std::size_t>(level + 1)] = item;
  parent->AppendItem(item);
  ParseEntry(indent, rest);
}

void Yaml::StartKey(int level, int indent, const AnsiString& key, std::string_view value,
                    int blockIndent) {
  EnsureDepth(level);
  const pYamlNode parent = stack_[static_cast<std::size_t>(level)];
  parent->kind = YamlMap;
  pYamlNode node = NewNode();
  stack_[static_cast<std::size_t>(level + 1)] = node;
  parent->SetChild(key, node);
  if (!value.empty()) ParseValue(indent, value, blockIndent);
}

void Yaml::ParseValue(int lead, std::string_view value, int blockIndent) {
  ++nesting_;
  if (lead > 0 || !value.empty()) ParseScalar(lead, value, blockIndent);
}

void Yaml::ParseScalar(int lead, std::string_view s, int blockIndent) {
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
    blockNode_ = c < static_cast<int>(stack_.size()) ? stack_[static_cast<std::size_t>(c)] : nullptr;
    return;
  }

  std::string_view t = TrimView(s);
  const int indent = lead + static_cast<int>(s.size() - t.size());
  const bool quoted = IsQuoted(t);
  if (quoted) t = t.substr(1, t.size() - 2);
  if (nesting_ == 0) {
    const int level = LevelOf(indent, 2);
    if (level < 0) return;
    baseLevel_ = level;
  }
  const int c = baseLevel_ + nesting_;
  if (c >= 0 && c < static_cast<int>(stack_.size()))
    stack_[static_cast<std::size_t>(c)]->text = quoted ? AnsiString(Unquoted(t)) : AnsiString(t);
}
