// YAML line writer: YamlStringList, node-to-lines and document text.
#include <string>
#include <string_view>

#include "foundation/files.h"
#include "foundation/yaml.h"

namespace {

inline bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= 32; }

// True when a single-line text written plainly after "key: " (or "- " for an item) would not
// read back as the same text.
bool NeedsQuotes(std::string_view v, bool item) {
  if (v.empty()) return false;
  if (IsBlankChar(v.front()) || IsBlankChar(v.back())) return true;  // trimmed by the reader
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return true;  // quotes removed
  if (v == "|") return true;                                               // opens a block
  if (item) {
    if (v.size() >= 2 && v[0] == '-' && v[1] == ' ') return true;  // a nested item
    const std::size_t colon = v.find(':');
    if (colon != std::string_view::npos && (colon + 1 == v.size() || v[colon + 1] == ' '))
      return true;  // a key line
  }
  return false;
}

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
  std::string s;
  s.reserve(a.size() + b.size() + c.size() + d.size());
  s += a;
  s += b;
  s += c;
  s += d;
  return s;
}

// The lines of a key with a value: plain, in double quotes, or as a literal block.
template <class Put>
void KeyValueLines(std::string_view key, std::string_view value, Put&& put) {
  if (HasLineFeed(value)) {
    put(Join(key, ": |"));
    ForIndentedLines(value, put);
  } else if (NeedsQuotes(value, false)) {
    put(Join(key, ": \"", value, "\""));
  } else {
    put(Join(key, ": ", value));
  }
}

// The lines of a sequence item that is a text.
template <class Put>
void ItemLines(std::string_view text, Put&& put) {
  if (HasLineFeed(text)) {
    put(std::string("- |"));
    ForIndentedLines(text, put);
  } else if (NeedsQuotes(text, true)) {
    put(Join("- \"", text, "\""));
  } else {
    put(Join("- ", text));
  }
}

// Whether the first line of a node's YAML, trimmed, begins with "-": a sequence that writes any
// line, or a map whose first key does.
bool FirstLineIsDash(const YamlNode& n) {
  if (n.kind == YamlSequence) return true;
  if (n.kind != YamlMap || n.entries.empty()) return false;
  for (char c : n.entries.begin()->first.str())
    if (!IsBlankChar(c)) return c == '-';
  return false;
}

// Writes the lines of a node as YamlNode::ToYaml makes them, in one pass: the first line
// after `first`, every further line after `rest`. Returns whether it wrote a line.
template <class Sink>
class Emitter {
 public:
  explicit Emitter(Sink& sink) : sink_(sink) {}

  bool Emit(const YamlNode& n, const std::string& first, const std::string& rest) {
    bool wrote = false;
    auto put = [&](std::string&& line) {
      sink_(wrote ? rest : first, std::move(line));
      wrote = true;
    };
    switch (n.kind) {
      case YamlSequence:
        for (const pYamlNode& item : n.items) {
          if (!item) continue;
          if (item->kind == YamlScalar) {
            ItemLines(item->text.str(), put);
          } else {
            const std::string& p = wrote ? rest : first;
            if (Emit(*item, p + "- ", rest + "  ")) wrote = true;
          }
        }
        break;
      case YamlMap:
        for (const auto& [key, child] : n.entries) {
          if (child && child->kind == YamlScalar) {
            KeyValueLines(key.str(), child->text.str(), put);
          } else {
            put(Join(key.str(), ": "));
            if (!child) continue;
            if (FirstLineIsDash(*child))
              Emit(*child, rest, rest);
            else
              Emit(*child, rest + "  ", rest + "  ");
          }
        }
        break;
      case YamlScalar:
        put(std::string(n.text.str()));
        break;
      default:
        break;
    }
    return wrote;
  }

 private:
  Sink& sink_;
};

}  // namespace

void YamlStringList::AddLine(const AnsiString& text) { AddAtTail(text); }

void YamlStringList::AddKeyValue(const AnsiString& key, const AnsiString& value) {
  KeyValueLines(key.str(), value.str(), [this](std::string&& line) { AddAtTail(AnsiString(std::move(line))); });
}

void YamlStringList::AddItem(const AnsiString& text) {
  ItemLines(text.str(), [this](std::string&& line) { AddAtTail(AnsiString(std::move(line))); });
}

void YamlStringList::IndentLines(const AnsiString& text) {
  ForIndentedLines(text.str(), [this](std::string&& line) { AddAtTail(AnsiString(std::move(line))); });
}

void YamlStringList::AddKeyBlock(const AnsiString& key, const pYamlStringList& nested) {
  AddKeyValue(key, AnsiString());
  if (!nested || nested->IsEmpty()) return;
  const bool sequence = nested->PeekHead().Trim().SubString(1, 1) == "-";
  for (const AnsiString& line : *nested) AddAtTail(sequence ? line : AnsiString("  ") + line);
}

void YamlStringList::AddListItem(const pYamlStringList& nested) {
  if (!nested) return;
  bool first = true;
  for (const AnsiString& line : *nested) {
    AddAtTail((first ? AnsiString("- ") : AnsiString("  ")) + line);
    first = false;
  }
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
  Emitter<decltype(sink)>(sink).Emit(*this, std::string(), std::string());
  return list;
}

AnsiString YamlNode::AsText() const {
  std::string out;
  auto sink = [&out](const std::string& prefix, std::string&& line) {
    out += prefix;
    out += line;
    out += '\n';
  };
  Emitter<decltype(sink)>(sink).Emit(*this, std::string(), std::string());
  return AnsiString(std::move(out));
}

bool SaveYamlFile(const Yaml& doc, const AnsiString& path) { return WriteTextFile(path, YamlDocumentText(doc)); }
