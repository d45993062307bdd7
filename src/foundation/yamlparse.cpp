// YAML documents read with libyaml.
#include "foundation/yamlparse.h"

#include <yaml.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/codepage.h"

namespace {

constexpr const char* kNullTag = "tag:yaml.org,2002:null";

bool IsPlainNull(std::string_view v) { return v.empty() || v == "~" || v == "null" || v == "Null" || v == "NULL"; }

bool IsHoleCharacter(char32_t c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

// Whether the text is valid UTF-8 throughout.
bool IsUtf8(std::string_view text) {
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size;) {
    // Eight bytes at a time while they are ASCII.
    for (std::uint64_t word; i + 8 <= size; i += 8) {
      std::memcpy(&word, text.data() + i, 8);
      if (word & 0x8080808080808080u) break;
    }
    if (i == size) break;
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t from = i;
    const char32_t c = NextTextCharacter(text, i);
    if (i - from == 1 && c >= 0x80) return false;
  }
  return true;
}

// An 8-bit text as UTF-8: every byte from 0x80 on its Windows-1252 character (one that the code
// page leaves undefined the control character of its number), so that each character read
// stands for one byte of the text.
std::string EightBitAsUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else {
      const char32_t high = Cp1252HighCharacter(b);
      AppendUtf8(out, high ? high : b);
    }
  }
  return out;
}

std::string At(const yaml_mark_t& mark) {
  return "line " + std::to_string(mark.line + 1) + ", column " + std::to_string(mark.column + 1);
}

// One node event as the tree builders see it; kept for the anchors that aliases repeat.
struct Event {
  enum Kind { kScalar, kMap, kSequence, kEnd } kind;
  std::string text;
};

class Reader {
 public:
  Reader(YamlParseSink& sink, int maxDepth) : sink_(sink), maxDepth_(maxDepth) {}

  bool Read(std::string_view text, std::string& error);

 private:
  struct Frame {
    bool map = false;
    bool haveKey = false;  // a map's key read, its value to come
    std::string key;
    std::string anchor;  // the anchor of the collection, closed with it
  };
  struct Anchor {
    std::size_t begin = 0, end = 0;
    bool closed = false;
  };

  bool Node(const yaml_event_t& e, std::string& error);
  // A text read as it stands in the document: the characters of an 8-bit document their
  // Windows-1252 bytes; in any document the five characters that Windows-1252 leaves undefined
  // (only escapes give them) their bytes, as this system's writer of 8-bit texts escapes them.
  std::string TextOut(std::string_view value) const;
  // Places one node event (read or repeated); false with the reason.
  bool Feed(const Event& ev, std::string& why);
  bool Repeat(const std::string& name, std::string& why);
  void Log(const Event& ev) {
    if (logging_) log_.push_back(ev);
  }

  YamlParseSink& sink_;
  int maxDepth_;
  std::vector<Frame> frames_;
  bool rootDone_ = false;
  // Events from the first anchor on, and where each anchor's node lies in them.
  bool logging_ = false;
  std::vector<Event> log_;
  std::unordered_map<std::string, Anchor> anchors_;
  bool eightBit_ = false;     // the document is no UTF-8: an older 8-bit one
  std::size_t size_ = 0;      // bytes of the document
  std::size_t repeated_ = 0;  // nodes and bytes repeated by aliases
};

std::string Reader::TextOut(std::string_view value) const {
  std::size_t i = 0;
  while (i < value.size() && static_cast<unsigned char>(value[i]) < 0x80) ++i;
  if (i == value.size()) return std::string(value);
  std::string out(value.substr(0, i));
  while (i < value.size()) {
    const std::size_t from = i;
    const char32_t c = NextTextCharacter(value, i);
    unsigned char byte = 0;
    if (IsHoleCharacter(c))
      byte = static_cast<unsigned char>(c);
    else if (eightBit_ && c >= 0xA0 && c <= 0xFF)
      byte = static_cast<unsigned char>(c);
    else if (eightBit_)
      byte = Cp1252HighByte(c);
    if (byte)
      out += static_cast<char>(byte);
    else
      out.append(value.substr(from, i - from));
  }
  return out;
}

bool Reader::Feed(const Event& ev, std::string& why) {
  if (ev.kind == Event::kEnd) {
    frames_.pop_back();
    sink_.CloseCollection();
    return true;
  }
  if (frames_.empty() && rootDone_) {
    why = "a second node at the root";
    return false;
  }
  const std::string* key = nullptr;
  if (!frames_.empty() && frames_.back().map) {
    Frame& f = frames_.back();
    if (!f.haveKey) {
      if (ev.kind != Event::kScalar) {
        why = "a key that is a mapping or a sequence is not read";
        return false;
      }
      f.key = ev.text;
      f.haveKey = true;
      return true;
    }
    f.haveKey = false;
    key = &f.key;
  }
  if (frames_.empty()) rootDone_ = true;
  if (ev.kind == Event::kScalar) {
    if (sink_.Scalar(key, ev.text)) return true;
    why = "the document is too big to read";
    return false;
  }
  if (static_cast<int>(frames_.size()) >= maxDepth_) {
    why = "nesting deeper than " + std::to_string(maxDepth_) + " levels is not read";
    return false;
  }
  if (!sink_.OpenCollection(ev.kind == Event::kMap, key)) {
    why = "the document is too big to read";
    return false;
  }
  frames_.emplace_back();
  frames_.back().map = ev.kind == Event::kMap;
  return true;
}

bool Reader::Repeat(const std::string& name, std::string& why) {
  const auto it = anchors_.find(name);
  if (it == anchors_.end()) {
    why = "the alias *" + name + " has no anchor";
    return false;
  }
  if (!it->second.closed) {
    why = "the alias *" + name + " stands inside the node it names";
    return false;
  }
  const std::size_t begin = it->second.begin, end = it->second.end;
  for (std::size_t i = begin; i < end; ++i) {
    const Event ev = log_[i];
    // Aliases may repeat what the document holds, not multiply it without end.
    repeated_ += 1 + ev.text.size();
    if (repeated_ > 16 * size_ + 100000) {
      why = "aliases repeat much more than the document holds";
      return false;
    }
    if (!Feed(ev, why)) return false;
    Log(ev);
  }
  return true;
}

bool Reader::Node(const yaml_event_t& e, std::string& error) {
  std::string why;
  const char* anchor = nullptr;
  Event ev{Event::kScalar, std::string()};
  switch (e.type) {
    case YAML_ALIAS_EVENT:
      if (!Repeat(reinterpret_cast<const char*>(e.data.alias.anchor), why)) break;
      return true;
    case YAML_SCALAR_EVENT: {
      const auto& s = e.data.scalar;
      anchor = reinterpret_cast<const char*>(s.anchor);
      const std::string_view value(reinterpret_cast<const char*>(s.value), s.length);
      // The non-specific tag "!" (ruamel.yaml writes it before quoted texts) resolves as a
      // plain scalar does, as PyYAML and ruamel.yaml read it.
      const char* tag = reinterpret_cast<const char*>(s.tag);
      const bool nonSpecific = tag && std::strcmp(tag, "!") == 0;
      const bool null = tag && !nonSpecific ? std::strcmp(tag, kNullTag) == 0
                                            : (nonSpecific || s.style == YAML_PLAIN_SCALAR_STYLE) && IsPlainNull(value);
      // Only an 8-bit document's texts, and escapes of the characters Windows-1252 leaves
      // undefined (in UTF-8 their first byte is C2), differ from what libyaml gives.
      if (!null && !eightBit_ &&
          (s.style != YAML_DOUBLE_QUOTED_SCALAR_STYLE || std::memchr(value.data(), 0xC2, value.size()) == nullptr))
        ev.text.assign(value);
      else if (!null)
        ev.text = TextOut(value);
      break;
    }
    case YAML_SEQUENCE_START_EVENT:
      anchor = reinterpret_cast<const char*>(e.data.sequence_start.anchor);
      ev.kind = Event::kSequence;
      break;
    case YAML_MAPPING_START_EVENT:
      anchor = reinterpret_cast<const char*>(e.data.mapping_start.anchor);
      ev.kind = Event::kMap;
      break;
    default:  // the end of a collection
      ev.kind = Event::kEnd;
      break;
  }
  if (why.empty()) {
    if (anchor) {
      logging_ = true;
      anchors_[anchor] = Anchor{log_.size(), 0, false};
    }
    const bool closing = ev.kind == Event::kEnd;
    const std::string closed = closing && !frames_.empty() ? frames_.back().anchor : std::string();
    if (Feed(ev, why)) {
      Log(ev);
      if (anchor && ev.kind == Event::kScalar) {
        anchors_[anchor].end = log_.size();
        anchors_[anchor].closed = true;
      } else if (anchor) {
        frames_.back().anchor = anchor;
      } else if (closing && !closed.empty()) {
        anchors_[closed].end = log_.size();
        anchors_[closed].closed = true;
      }
      return true;
    }
  }
  error = At(e.start_mark) + ": " + why;
  return false;
}

bool Reader::Read(std::string_view text, std::string& error) {
  // libyaml reads Unicode only; this system's older documents hold 8-bit texts.
  std::string utf8;
  const bool utf16 = text.size() >= 2 && ((text[0] == '\xFE' && text[1] == '\xFF') || (text[0] == '\xFF' && text[1] == '\xFE'));
  if (!utf16 && !IsUtf8(text)) {
    eightBit_ = true;
    utf8 = EightBitAsUtf8(text);
    text = utf8;
  }
  size_ = text.size();
  yaml_parser_t parser;
  if (!yaml_parser_initialize(&parser)) {
    error = "out of memory";
    return false;
  }
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  bool ok = true, documentRead = false;
  for (bool done = false; ok && !done;) {
    yaml_event_t e;
    if (!yaml_parser_parse(&parser, &e)) {
      yaml_mark_t mark = parser.problem_mark;
      if (parser.error == YAML_READER_ERROR) {
        // A character YAML does not allow (a control character): its place in the text.
        const std::string_view before = text.substr(0, std::min(text.size(), parser.problem_offset));
        const std::size_t lf = before.rfind('\n');
        mark.line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        mark.column = lf == std::string_view::npos ? before.size() : before.size() - lf - 1;
      }
      error = At(mark) + ": " + (parser.problem ? parser.problem : "no YAML");
      if (parser.context)
        error += std::string(" (") + parser.context + " from line " + std::to_string(parser.context_mark.line + 1) + ")";
      ok = false;
      break;
    }
    switch (e.type) {
      case YAML_STREAM_END_EVENT:
        done = true;
        break;
      case YAML_DOCUMENT_START_EVENT:
        if (documentRead) {
          error = At(e.start_mark) + ": a second document is not read";
          ok = false;
        }
        break;
      case YAML_DOCUMENT_END_EVENT:
        documentRead = true;
        break;
      case YAML_STREAM_START_EVENT:
      case YAML_NO_EVENT:
        break;
      default:
        ok = Node(e, error);
        break;
    }
    yaml_event_delete(&e);
  }
  yaml_parser_delete(&parser);
  return ok;
}

}  // namespace

bool ParseYamlDocument(std::string_view text, YamlParseSink& sink, int maxDepth, std::string& error) {
  error.clear();
  Reader reader(sink, maxDepth);
  return reader.Read(text, error);
}
