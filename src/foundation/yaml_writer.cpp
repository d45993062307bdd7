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

inline bool HasLineFeed(const AnsiString& s) { return s.str().find('\n') != std::string::npos; }

}  // namespace

void YamlStringList::AddLine(const AnsiString& text) { AddAtTail(text); }

void YamlStringList::AddKeyValue(const AnsiString& key, const AnsiString& value) {
  if (HasLineFeed(value)) {
    AddLine(key + ": |");
    IndentLines(value);
  } else if (NeedsQuotes(value.str(), false)) {
    AddLine(key + ": \"" + value + "\"");
  } else {
    AddLine(key + ": " + value);
  }
}

void YamlStringList::AddItem(const AnsiString& text) {
  if (HasLineFeed(text)) {
    AddLine("- |");
    IndentLines(text);
  } else if (NeedsQuotes(text.str(), true)) {
    AddLine("- \"" + text + "\"");
  } else {
    AddLine("- " + text);
  }
}

void YamlStringList::IndentLines(const AnsiString& text) {
  const std::string_view s(text.str());
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = s.find('\n', start);
    const std::string_view part = s.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    std::string line;
    line.reserve(part.size() + 2);
    line += "  ";
    line += part;
    AddAtTail(AnsiString(std::move(line)));
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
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
  switch (kind) {
    case YamlSequence:
      for (const pYamlNode& item : items) {
        if (item && item->kind == YamlScalar)
          list->AddItem(item->text);
        else if (item)
          list->AddListItem(item->ToYaml());
      }
      break;
    case YamlMap:
      for (const auto& [key, child] : entries) {
        if (child && child->kind == YamlScalar)
          list->AddKeyValue(key, child->text);
        else if (child)
          list->AddKeyBlock(key, child->ToYaml());
        else
          list->AddKeyBlock(key, nullptr);
      }
      break;
    case YamlScalar:
      list->AddLine(text);
      break;
    default:
      break;
  }
  return list;
}

bool SaveYamlFile(const Yaml& doc, const AnsiString& path) { return WriteTextFile(path, YamlDocumentText(doc)); }
