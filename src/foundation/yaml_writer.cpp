// YAML line writer: YamlStringList, node-to-lines and document text.
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/codepage.h"
#include "foundation/files.h"
#include "foundation/yaml.h"
#include "foundation/yamllines.h"
#include "foundation/yamlvalues.h"

namespace {

inline bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= 32; }

inline unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes that no YAML reader takes raw: control characters and the five bytes that the 8-bit
// code page leaves undefined (they stand for the control characters of the same number).
bool NeedsEscape(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// Whether texts are written as UTF-8 on this thread (YamlUtf8Texts).
thread_local bool utf8Texts = false;

// The length of the run at v[i] that is written as it is without a look at its bytes: in UTF-8
// texts a whole character of two to four bytes (whose continuation bytes may be any of those
// above); else 1.
std::size_t WholeCharacter(std::string_view v, std::size_t i) {
  if (!utf8Texts || Byte(v[i]) < 0xC2) return 1;
  std::size_t next = i;
  NextTextCharacter(v, next);
  return next - i;
}

// Whether some byte of the text needs an escape (line feeds aside when allowed).
bool HasEscape(std::string_view v, bool lineFeeds) {
  for (std::size_t i = 0; i < v.size();) {
    const std::size_t n = WholeCharacter(v, i);
    if (n == 1 && NeedsEscape(Byte(v[i])) && !(lineFeeds && v[i] == '\n')) return true;
    i += n;
  }
  return false;
}

// Words that YAML 1.1 or 1.2 readers take for a flag or for null, in any letter case.
bool IsFlagOrNullWord(std::string_view v) {
  static constexpr std::string_view kWords[] = {"y", "n", "yes", "no", "true", "false", "on", "off", "null"};
  if (v.size() > 5) return false;
  char low[5];
  for (std::size_t i = 0; i < v.size(); ++i) low[i] = Lower(v[i]);
  const std::string_view l(low, v.size());
  for (std::string_view w : kWords)
    if (l == w) return true;
  return false;
}

// A number as this system's formatters write one: optional minus, digits without a leading
// zero, an optional fraction and exponent. exponent (when given) tells whether it has one.
bool IsNumberText(std::string_view v, bool* exponent = nullptr) {
  std::size_t i = 0;
  if (i < v.size() && v[i] == '-') ++i;
  const std::size_t digits = i;
  while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
  if (i == digits || (v[digits] == '0' && i - digits > 1)) return false;
  if (i < v.size() && v[i] == '.') {
    const std::size_t f = ++i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
    if (i == f) return false;
  }
  if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
    if (exponent) *exponent = true;
    ++i;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    const std::size_t e = i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
    if (i == e) return false;
  }
  return i == v.size();
}

// A number in scientific notation as every reader takes it for one: YAML 1.1 readers want a
// decimal point in the mantissa and a sign in the exponent ("1E-6", "2.5E15" and "1e+15" are
// texts to them), so "1E-6" is written "1.0E-6", "2.5E15" "2.5E+15". Any other value, a number
// without an exponent too, comes back unchanged.
std::string_view NumberForEveryReader(std::string_view v, std::string& buffer) {
  std::size_t e = 0;
  while (e < v.size() && v[e] != 'e' && v[e] != 'E') ++e;
  if (e == v.size() || !IsNumberText(v)) return v;
  const bool point = v.substr(0, e).find('.') != std::string_view::npos;
  const bool sign = v[e + 1] == '+' || v[e + 1] == '-';
  if (point && sign) return v;
  buffer.assign(v.substr(0, e));
  if (!point) buffer += ".0";
  buffer += v[e];
  if (!sign) buffer += '+';
  buffer += v.substr(e + 1);
  return buffer;
}

// True when the text, written plainly after "key: " or "- ", reads back as the same string in
// this system's reader and in YAML 1.1 and 1.2 readers. Errs on the side of quoting: any text
// that begins with a digit, a sign, a dot or a YAML indicator is quoted.
bool PlainReadsBack(std::string_view v) {
  if (v.empty()) return false;  // an empty plain value is null to other readers
  if (HasEscape(v, false)) return false;
  const char first = v.front();
  if (IsBlankChar(first) || IsBlankChar(v.back())) return false;  // trimmed
  if (std::string_view("-?:,[]{}#&*!|>'\"%@`~=<.+\\").find(first) != std::string_view::npos) return false;
  if (first >= '0' && first <= '9') return false;  // numbers, dates, times
  if (v.back() == ':') return false;                // a key
  if (v.find(": ") != std::string_view::npos || v.find(" #") != std::string_view::npos) return false;
  return !IsFlagOrNullWord(v);
}

// A text with line feeds that a "|-" literal block carries unchanged: its first line neither
// empty nor indented (other readers guess the block's indent from it), its last line not
// empty (the block drops trailing line feeds), no byte that needs an escape.
bool BlockReadsBack(std::string_view v) {
  if (v.empty() || IsBlankChar(v.front()) || v.back() == '\n') return false;
  return !HasEscape(v, true);
}

// How a value or text is written.
enum class Form { Plain, Block, Quoted };

// A value (number, flag, fixed word, or a text of unknown kind): plain when it reads back, and
// also when it is a number, so that numbers keep their plain form whatever other readers make
// of them; an empty value stays plain (it opens a block or stands for an empty item).
Form ValueForm(std::string_view v) {
  if (v.empty() || IsNumberText(v) || PlainReadsBack(v)) return Form::Plain;
  return v.find('\n') != std::string_view::npos && BlockReadsBack(v) ? Form::Block : Form::Quoted;
}

// A value written as the text it is: a number that the plain form would write in another form
// goes in quotes instead.
Form ValueFormAsIs(std::string_view v) {
  const Form form = ValueForm(v);
  std::string buffer;
  return form == Form::Plain && NumberForEveryReader(v, buffer).data() != v.data() ? Form::Quoted : form;
}

// A text: plain only when every reader reads it back as the same string.
Form TextForm(std::string_view v) {
  if (PlainReadsBack(v)) return Form::Plain;
  return v.find('\n') != std::string_view::npos && BlockReadsBack(v) ? Form::Block : Form::Quoted;
}

// The text in double quotes: a double quote and a backslash after a backslash, bytes that need
// an escape as \xHH (a whole UTF-8 character as it is).
void AppendQuoted(std::string& s, std::string_view v) {
  static const char kHex[] = "0123456789ABCDEF";
  s += '"';
  for (std::size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    if (const std::size_t n = WholeCharacter(v, i); n > 1) {
      s.append(v.substr(i, n));
      i += n - 1;
    } else if (c == '"' || c == '\\') {
      s += '\\';
      s += c;
    } else if (NeedsEscape(Byte(c))) {
      s += "\\x";
      s += kHex[Byte(c) >> 4];
      s += kHex[Byte(c) & 15];
    } else {
      s += c;
    }
  }
  s += '"';
}

std::string Quoted(std::string_view v) {
  std::string s;
  s.reserve(v.size() + 2);
  AppendQuoted(s, v);
  return s;
}

// A text or value as the writer takes it: with UTF-8 texts, valid UTF-8 (a byte of no valid
// sequence as its Windows-1252 character, and one that Windows-1252 leaves undefined, which no
// YAML reader takes, as the replacement character); else as given.
class TextIn {
 public:
  explicit TextIn(std::string_view v) : view_(v) {
    if (!utf8Texts) return;
    for (const char c : v)
      if (Byte(c) >= 0x80) {
        buffer_ = ValidUtf8(v);
        for (std::size_t i = 0; i + 1 < buffer_.size(); ++i)
          if (Byte(buffer_[i]) == 0xC2 && Byte(buffer_[i + 1]) >= 0x80 && Byte(buffer_[i + 1]) < 0xA0)
            buffer_.replace(i, 2, "\xEF\xBF\xBD");
        view_ = buffer_;
        return;
      }
  }
  operator std::string_view() const { return view_; }

 private:
  std::string_view view_;
  std::string buffer_;
};

inline bool HasLineFeed(std::string_view s) { return s.find('\n') != std::string_view::npos; }

// Calls put(line) for every line of the text, each after two blanks.
template <class Put>
void ForIndentedLines(std::string_view s, Put&& put) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = s.find('\n', start);
    const std::string_view part = s.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    std::string line;
    line.reserve(part.size() + 2);
    line += "  ";
    line += part;
    put(std::move(line));
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
}

std::string Join(std::string_view a, std::string_view b, std::string_view c = {}, std::string_view d = {}) {
  std::string s(a.size() + b.size() + c.size() + d.size(), ' ');
  char* out = s.data();
  for (std::string_view part : {a, b, c, d}) {
    if (part.empty()) continue;
    std::memcpy(out, part.data(), part.size());
    out += part.size();
  }
  return s;
}

// The lines of a key with a value in the given form.
template <class Put>
void KeyValueLines(std::string_view key, std::string_view value, Form form, Put&& put,
                   std::string_view lead = {}) {
  switch (form) {
    case Form::Block:
      put(Join(lead, key, ": |-"));
      ForIndentedLines(value, put);
      break;
    case Form::Quoted:
      put(Join(lead, key, ": ", Quoted(value)));
      break;
    case Form::Plain: {
      std::string number;
      put(Join(lead, key, ": ", NumberForEveryReader(value, number)));
      break;
    }
  }
}

// The lines of a sequence item in the given form.
template <class Put>
void ItemLines(std::string_view text, Form form, Put&& put) {
  switch (form) {
    case Form::Block:
      put(std::string("- |-"));
      ForIndentedLines(text, put);
      break;
    case Form::Quoted:
      put(Join("- ", Quoted(text)));
      break;
    case Form::Plain: {
      std::string number;
      put(Join("- ", NumberForEveryReader(text, number)));
      break;
    }
  }
}

// How the emitter walks a tree of shared nodes and a YamlTree.
struct SharedNodeWalk {
  using Node = const YamlNode*;
  static int Kind(Node n) { return n->kind; }
  static std::string_view Text(Node n) { return n->text.str(); }
  template <class F>
  static void ForEachItem(Node n, F&& f) {
    for (const pYamlNode& item : n->items) f(item.get());
  }
  template <class F>
  static void ForEachEntry(Node n, F&& f) {
    for (const auto& [key, child] : n->entries) f(std::string_view(key.str()), child.get());
  }
};

struct TreeWalk {
  using Node = YamlTree::Ref;
  static int Kind(Node n) { return n.Kind(); }
  static std::string_view Text(Node n) { return n.Text(); }
  template <class F>
  static void ForEachItem(Node n, F&& f) {
    n.ForEachItem(f);
  }
  template <class F>
  static void ForEachEntry(Node n, F&& f) {
    for (const auto& [key, child] : n.Entries()) f(key, child);
  }
};

// Whether the first line of a node's YAML, trimmed, begins with "-": a sequence that writes any
// line, or a map whose first key does.
bool FirstKeyIsDash(std::string_view key) {
  for (char c : key)
    if (!IsBlankChar(c)) return c == '-';
  return false;
}

bool FirstLineIsDash(const YamlNode* n) {
  if (n->kind == YamlSequence) return true;
  return n->kind == YamlMap && !n->entries.empty() && FirstKeyIsDash(n->entries.begin()->first.str());
}

bool FirstLineIsDash(YamlTree::Ref n) {
  if (n.IsSequence()) return true;
  if (!n.IsMap()) return false;
  const auto entries = n.Entries();
  return !entries.empty() && FirstKeyIsDash(entries.front().first);
}

// Writes the lines of a node as YamlNode::ToYaml makes them, in one pass: the first line
// after `first`, every further line after `rest`. Returns whether it wrote a line.
template <class Sink, class Walk>
class Emitter {
 public:
  using Node = typename Walk::Node;
  // asIs: scalars are written as the texts they are (ValueFormAsIs).
  explicit Emitter(Sink& sink, bool asIs = false) : sink_(sink), asIs_(asIs) {}

  bool Emit(Node n, const std::string& first, const std::string& rest) {
    bool wrote = false;
    auto put = [&](std::string&& line) {
      sink_(wrote ? rest : first, std::move(line));
      wrote = true;
    };
    switch (Walk::Kind(n)) {
      case YamlSequence:
        Walk::ForEachItem(n, [&](Node item) {
          if (!item) return;
          if (Walk::Kind(item) == YamlScalar) {
            const std::string_view text = Walk::Text(item);
            ItemLines(text, asIs_ ? ValueFormAsIs(text) : ValueForm(text), put);
          } else {
            const std::string& p = wrote ? rest : first;
            if (Emit(item, p + "- ", rest + "  ")) wrote = true;
          }
        });
        break;
      case YamlMap:
        Walk::ForEachEntry(n, [&](std::string_view key, Node child) {
          if (child && Walk::Kind(child) == YamlScalar) {
            const std::string_view text = Walk::Text(child);
            KeyValueLines(key, text, asIs_ ? ValueFormAsIs(text) : ValueForm(text), put);
          } else {
            put(Join(key, ": "));
            if (!child) return;
            if (FirstLineIsDash(child))
              Emit(child, rest, rest);
            else
              Emit(child, rest + "  ", rest + "  ");
          }
        });
        break;
      case YamlScalar:
        put(std::string(Walk::Text(n)));
        break;
      default:
        break;
    }
    return wrote;
  }

 private:
  Sink& sink_;
  bool asIs_;
};

// Whether a nested list is written unindented under its key (a sequence).
bool NestedIsSequence(const YamlStringList& nested) {
  return !nested.IsEmpty() && nested.PeekHead().Trim().SubString(1, 1) == "-";
}

}  // namespace

void YamlStringList::AddLine(const AnsiString& text) { AddAtTail(text); }

void YamlStringList::AddLine(AnsiString&& text) { AddAtTail(std::move(text)); }

bool YamlStringList::WritesAsIs(std::string_view value) {
  if (ValueForm(value) != Form::Plain) return false;
  std::string buffer;
  return NumberForEveryReader(value, buffer).data() == value.data();
}

YamlUtf8Texts::YamlUtf8Texts() : saved_(utf8Texts) { utf8Texts = true; }
YamlUtf8Texts::~YamlUtf8Texts() { utf8Texts = saved_; }

void YamlStringList::AddKeyValue(const AnsiString& key, const AnsiString& given) {
  const TextIn in(given.str());
  const std::string_view value = in;
  KeyValueLines(key.str(), value, ValueForm(value),
                [this](std::string&& line) { AddAtTail(AnsiString(std::move(line))); });
}

namespace {

// The lines of KeyValueLines, the first after first and every further one after rest.
template <class Put>
void KeyValueLinesAfter(const char* first, const char* rest, std::string_view key,
                        std::string_view value, Form form, Put&& put) {
  bool further = false;
  KeyValueLines(key, value, form, [&](std::string&& line) {
    if (further) line.insert(0, rest);
    further = true;
    put(std::move(line));
  }, first);
}

}  // namespace

void YamlStringList::AddKeyValueAfter(const char* first, const char* rest, std::string_view key,
                                      std::string_view given) {
  const TextIn in(given);
  const std::string_view value = in;
  // A number without an exponent is written as it is, on one line.
  if (bool exponent = false; IsNumberText(value, &exponent) && !exponent) {
    AddAtTail(AnsiString(Join(first, key, ": ", value)));
    return;
  }
  KeyValueLinesAfter(first, rest, key, value, ValueForm(value),
                     [this](std::string&& line) { AddAtTail(AnsiString(std::move(line))); });
}

void YamlStringList::AddKeyTextAfter(const char* first, const char* rest, std::string_view key,
                                     std::string_view given) {
  const TextIn in(given);
  const std::string_view text = in;
  KeyValueLinesAfter(first, rest, key, text, TextForm(text),
                     [this](std::string&& line) { AddAtTail(AnsiString(std::move(line))); });
}

void YamlStringList::AddKeyText(const AnsiString& key, const AnsiString& given) {
  const TextIn in(given.str());
  const std::string_view text = in;
  KeyValueLines(key.str(), text, TextForm(text),
                [this](std::string&& line) { AddAtTail(AnsiString(std::move(line))); });
}

void YamlStringList::AddItem(const AnsiString& given) {
  const TextIn in(given.str());
  const std::string_view text = in;
  ItemLines(text, ValueForm(text), [this](std::string&& line) { AddAtTail(AnsiString(std::move(line))); });
}

void YamlStringList::AddItemText(const AnsiString& given) {
  const TextIn in(given.str());
  const std::string_view text = in;
  ItemLines(text, TextForm(text), [this](std::string&& line) { AddAtTail(AnsiString(std::move(line))); });
}

void YamlStringList::IndentLines(const AnsiString& text) {
  ForIndentedLines(text.str(), [this](std::string&& line) { AddAtTail(AnsiString(std::move(line))); });
}

void YamlStringList::AddKeyBlock(const AnsiString& key, const pYamlStringList& nested) {
  AddKeyValue(key, AnsiString());
  if (!nested || nested->IsEmpty()) return;
  const bool sequence = NestedIsSequence(*nested);
  for (const AnsiString& line : *nested) AddAtTail(sequence ? line : AnsiString("  ") + line);
}

void YamlStringList::AddKeyBlockAfter(const char* lead, std::string_view key,
                                      const pYamlStringList& nested) {
  AddKeyValueAfter(lead, lead, key, std::string_view());
  if (!nested || nested->IsEmpty()) return;
  const bool sequence = nested->PeekHead().Trim().SubString(1, 1) == "-";
  const std::string_view indent = sequence ? "" : "  ";
  for (const AnsiString& line : *nested) AddAtTail(AnsiString(Join(lead, indent, line.str())));
}

void YamlStringList::AddListItem(const pYamlStringList& nested) {
  if (!nested) return;
  bool first = true;
  for (const AnsiString& line : *nested) {
    AddAtTail((first ? AnsiString("- ") : AnsiString("  ")) + line);
    first = false;
  }
}

void YamlLineWriter::Prefix() {
  // The levels that wrote a line before are a run of outer ones: their rests, then the
  // first prefixes of the others.
  out_.append(rests_.data(), written_ ? levels_[written_ - 1].restEnd : 0);
  for (std::size_t i = written_; i < levels_.size(); ++i) out_ += levels_[i].first;
  written_ = levels_.size();
}

void YamlLineWriter::AddFormedLines(std::string_view lines) {
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t lf = lines.find('\n', start);
    if (lf == std::string_view::npos) lf = lines.size();
    Prefix();
    out_.append(lines.data() + start, lf - start);
    out_ += '\n';
    start = lf + 1;
  }
}

void YamlLineWriter::Push(std::string_view first, std::string_view rest) {
  rests_ += rest;
  levels_.push_back(Level{first, rests_.size()});
}

void YamlLineWriter::Line(std::string_view a, std::string_view b, std::string_view c) {
  Prefix();
  out_ += a;
  out_ += b;
  out_ += c;
  out_ += '\n';
}

void YamlLineWriter::KeyLine(std::string_view key, std::string_view value, int form) {
  switch (static_cast<Form>(form)) {
    case Form::Plain: {
      std::string number;
      Line(key, ": ", NumberForEveryReader(value, number));
      break;
    }
    case Form::Quoted:
      Prefix();
      out_ += key;
      out_ += ": ";
      AppendQuoted(out_, value);
      out_ += '\n';
      break;
    case Form::Block:
      KeyValueLines(key, value, Form::Block, [this](std::string&& line) { Line(line); });
      break;
  }
}

void YamlLineWriter::AddKeyValue(std::string_view key, std::string_view given) {
  const TextIn in(given);
  const std::string_view value = in;
  // A number without an exponent is written as it is (the plain form, unchanged).
  if (bool exponent = false; IsNumberText(value, &exponent) && !exponent) {
    Line(key, ": ", value);
    return;
  }
  KeyLine(key, value, static_cast<int>(ValueForm(value)));
}

void YamlLineWriter::AddKeyText(std::string_view key, std::string_view given) {
  const TextIn in(given);
  const std::string_view text = in;
  KeyLine(key, text, static_cast<int>(TextForm(text)));
}

void YamlLineWriter::AddKeyBlock(std::string_view key, const YamlStringList& nested) {
  BeginKeyBlock(key, NestedIsSequence(nested));
  AddLines(nested);
  EndBlock();
}

void YamlLineWriter::AddLines(const YamlStringList& lines) {
  for (const AnsiString& line : lines) Line(line.str());
}

void YamlLineWriter::BeginKeyBlock(std::string_view key, bool sequence) {
  Line(key, ": ");
  if (sequence)
    Push("", "");
  else
    Push("  ", "  ");
}

void YamlLineWriter::BeginListItem() { Push("- ", "  "); }

void YamlLineWriter::EndBlock() {
  if (levels_.empty()) return;
  levels_.pop_back();
  rests_.resize(levels_.empty() ? 0 : levels_.back().restEnd);
  if (written_ > levels_.size()) written_ = levels_.size();
}

pYamlStringList YamlLinesOf(std::string_view text) {
  auto list = std::make_shared<YamlStringList>();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) lf = text.size();
    list->AddAtTail(AnsiString(text.substr(start, lf - start)));
    start = lf + 1;
  }
  return list;
}

AnsiString YamlStringList::ToText() const {
  std::size_t size = 0;
  for (const AnsiString& line : *this) size += line.str().size() + 1;
  std::string out;
  out.reserve(size);
  for (const AnsiString& line : *this) {
    out += line.str();
    out += '\n';
  }
  return AnsiString(std::move(out));
}

pYamlStringList YamlNode::ToYaml() const {
  auto list = std::make_shared<YamlStringList>();
  auto sink = [&list](const std::string& prefix, std::string&& line) {
    list->AddAtTail(AnsiString(prefix.empty() ? std::move(line) : prefix + line));
  };
  Emitter<decltype(sink), SharedNodeWalk>(sink).Emit(this, std::string(), std::string());
  return list;
}

namespace {

template <class Walk>
AnsiString NodeText(typename Walk::Node node, bool asIs = false, std::string out = std::string()) {
  auto sink = [&out](const std::string& prefix, std::string&& line) {
    out += prefix;
    out += line;
    out += '\n';
  };
  Emitter<decltype(sink), Walk>(sink, asIs).Emit(node, std::string(), std::string());
  return AnsiString(std::move(out));
}

}  // namespace

AnsiString YamlNode::AsText() const { return NodeText<SharedNodeWalk>(this); }

AnsiString YamlTree::Ref::AsText() const { return tree_ ? NodeText<TreeWalk>(*this) : AnsiString(); }

AnsiString YamlDocumentTextAsIs(const Yaml& doc) {
  return doc.root ? NodeText<SharedNodeWalk>(doc.root.get(), true, "---\n") : AnsiString("---\n");
}

AnsiString YamlSettingsNumber(double value) {
  const std::string text = FloatToStrGeneral(value);
  std::string buffer;
  return AnsiString(std::string(NumberForEveryReader(text, buffer)));
}

bool SaveYamlFile(const Yaml& doc, const AnsiString& path) { return WriteTextFile(path, YamlDocumentText(doc)); }
