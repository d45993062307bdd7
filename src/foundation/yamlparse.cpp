// YAML documents read with libyaml.
#include "foundation/yamlparse.h"

#include <yaml.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/codepage.h"

namespace {

constexpr const char* kNullTag = "tag:yaml.org,2002:null";
constexpr const char* kMergeTag = "tag:yaml.org,2002:merge";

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

// One node event as the tree builders see it.
struct Event {
  enum Kind : std::uint8_t { kScalar, kMap, kSequence, kEnd, kAlias } kind = kScalar;
  bool mergeKey = false;  // a scalar that YAML 1.1 takes for the merge key "<<"
  std::string_view text;  // a scalar's text, while the event is placed
  std::size_t begin = 0, end = 0;  // an alias: the events of its anchor's node in the log
};

// An event kept for the anchors that aliases repeat.
struct Logged {
  Logged(const Event& e) : kind(e.kind), mergeKey(e.mergeKey), text(e.text), begin(e.begin), end(e.end) {}
  Event Placed() const { return Event{kind, mergeKey, text, begin, end}; }
  Event::Kind kind;
  bool mergeKey;
  std::string text;
  std::size_t begin, end;
};

// Aliases may repeat what the document holds many times over (a drawing whose outlines share one
// list of points), not multiply it without end: what they repeat, each node weighed as about
// what it costs in a tree beside the bytes of its text, stays within this many times the
// document's bytes, and this many more. (A bomb of empty nodes then costs about what a drawing
// of shared points of its size does.)
constexpr std::size_t kNodeWeight = 16;
constexpr std::size_t kRepeatFactor = 384;
constexpr std::size_t kRepeatFloor = 100000;

// The rank of a map's own entries against those merged into it.
constexpr int kOwn = std::numeric_limits<int>::max();

constexpr const char* kMergeWhy = "the merge key << takes a mapping or a list of mappings";

class Reader {
 public:
  Reader(YamlParseSink& sink, int maxDepth) : sink_(sink), maxDepth_(maxDepth) {}

  YamlParseOutcome Read(std::string_view text, std::string& error);

 private:
  enum FrameKind : std::uint8_t {
    kMapFrame,
    kSequenceFrame,
    kMergedMap,  // a mapping merged into the map of frame `target`: its entries go there
    kMergeList,  // a list of mappings merged into the map of frame `target`
  };
  struct Frame {
    FrameKind kind = kMapFrame;
    bool haveKey = false;     // a map's key read, its value to come
    bool keyIsMerge = false;  // that key is the merge key
    int merges = 0;           // a map's merge keys so far; a merge list's items so far
    std::size_t target = 0;
    // Of a merged map or a merge list: the rank its entries take against the others of the
    // target map (an entry there keeps its value against any of lower rank).
    std::vector<int> rank;
    std::string key;
  };
  // The ranks of the entries of a map that took merged entries.
  struct Merged {
    std::size_t frame;
    std::unordered_map<std::string, std::vector<int>> ranks;
  };
  struct Anchor {
    std::size_t begin = 0, end = 0;
    bool closed = false;
  };

  bool Take(const yaml_event_t& e, std::string& error);
  // A text read as it stands in the document: the characters of an 8-bit document their
  // Windows-1252 bytes; in any document the five characters that Windows-1252 leaves undefined
  // (only escapes give them) their bytes, as this system's writer of 8-bit texts escapes them.
  std::string TextOut(std::string_view value) const;
  // Places one node event (read or repeated); false with the reason.
  bool Apply(const Event& ev, std::string& why);
  bool ApplyOther(const Event& ev, std::string& why);
  bool Scalar(const std::string* key, std::string_view text, std::string& why) {
    if (sink_.Scalar(key, text)) return true;
    why = "the document is too big to read";
    return false;
  }
  bool Place(const Event& ev, const std::string* key, std::string& why);
  // Whether one more collection may open.
  bool Deeper(std::string& why) const;
  bool Push(Frame frame, std::string& why);
  bool MergeSource(const Event& ev, std::size_t at, std::string& why);
  bool MergedEntry(const Event& ev, std::size_t at, std::string& why);
  bool Replay(std::size_t begin, std::size_t end, std::string& why);
  bool Skipping() const { return skipDepth_ > 0; }

  YamlParseSink& sink_;
  int maxDepth_;
  std::vector<Frame> frames_;
  std::vector<Merged> merged_;  // of the open maps that took merged entries, innermost last
  std::size_t skipDepth_ = 0;   // collections open in a merged value that an entry already there keeps out
  bool rootDone_ = false;
  // The events inside anchored nodes (an alias among them as one event), and where each
  // anchor's node lies in them.
  std::vector<Logged> log_;
  std::vector<Anchor> anchors_;
  std::unordered_map<std::string, std::size_t> anchorNames_;
  // The anchored collections open, with the depth they opened at.
  std::vector<std::pair<std::size_t, std::size_t>> openAnchors_;
  std::size_t depth_ = 0;     // collections of the document open
  std::string converted_;     // the text of the scalar being placed, where it is not libyaml's
  bool eightBit_ = false;     // the document is no UTF-8: an older 8-bit one
  std::size_t size_ = 0;      // bytes of the document
  std::size_t repeated_ = 0;  // weight of the nodes and bytes repeated by aliases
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

bool Reader::Deeper(std::string& why) const {
  if (static_cast<int>(frames_.size()) < maxDepth_) return true;
  why = "nesting deeper than " + std::to_string(maxDepth_) + " levels is not read";
  return false;
}

bool Reader::Push(Frame frame, std::string& why) {
  if (!Deeper(why)) return false;
  frames_.push_back(std::move(frame));
  return true;
}

// A node as the value of the key (null: an item, or the root) in the collection open last.
bool Reader::Place(const Event& ev, const std::string* key, std::string& why) {
  if (frames_.empty()) {
    if (rootDone_) {
      why = "a second node at the root";
      return false;
    }
    rootDone_ = true;
  }
  if (ev.kind == Event::kScalar) return Scalar(key, ev.text, why);
  if (!Deeper(why)) return false;
  // The key may lie in the frame above, which the new frame's room may move.
  if (!sink_.OpenCollection(ev.kind == Event::kMap, key)) {
    why = "the document is too big to read";
    return false;
  }
  frames_.emplace_back();
  frames_.back().kind = ev.kind == Event::kMap ? kMapFrame : kSequenceFrame;
  return true;
}

// The value of a merge key in the map of frame at: a mapping, whose entries go to that map
// (or, in a merged mapping, to the map it goes to), or a list of mappings.
bool Reader::MergeSource(const Event& ev, std::size_t at, std::string& why) {
  Frame& f = frames_[at];
  Frame source;
  source.target = f.kind == kMergedMap ? f.target : at;
  source.rank = f.rank;
  // A later merge key of a map wins over an earlier one; the map's own keys over both.
  source.rank.push_back(f.merges++);
  if (ev.kind == Event::kMap) {
    source.kind = kMergedMap;
    source.rank.push_back(0);
  } else if (ev.kind == Event::kSequence) {
    source.kind = kMergeList;
  } else {
    why = kMergeWhy;
    return false;
  }
  return Push(std::move(source), why);
}

// The value of an entry of the merged mapping of frame at: placed in its target map unless an
// entry of that key there outranks it (an entry of the map's own, or of an earlier mapping in
// the same list of merges, or of a later merge key), else left out whole.
bool Reader::MergedEntry(const Event& ev, std::size_t at, std::string& why) {
  const Frame& f = frames_[at];
  std::vector<int> rank = f.rank;
  rank.push_back(kOwn);
  if (merged_.empty() || merged_.back().frame != f.target) {
    // The map's own keys so far, which every merged entry leaves as they are.
    merged_.push_back(Merged{f.target, {}});
    auto& ranks = merged_.back().ranks;
    sink_.ForEachKey([&ranks](std::string_view key) { ranks.emplace(key, std::vector<int>{kOwn}); });
  }
  auto& ranks = merged_.back().ranks;
  const auto it = ranks.find(f.key);
  const bool keep = it == ranks.end() || !(rank < it->second);
  if (it == ranks.end())
    ranks.emplace(f.key, std::move(rank));
  else if (keep)
    it->second = std::move(rank);
  if (keep) return Place(ev, &f.key, why);
  if (ev.kind != Event::kScalar) skipDepth_ = 1;
  return true;
}

bool Reader::Apply(const Event& ev, std::string& why) {
  // Most events: a scalar in a map or a sequence, where nothing is merged.
  if (ev.kind == Event::kScalar && skipDepth_ == 0 && !frames_.empty()) {
    Frame& f = frames_.back();
    if (f.kind == kSequenceFrame) return Scalar(nullptr, ev.text, why);
    if (f.kind == kMapFrame && !f.haveKey) {
      f.key.assign(ev.text);
      f.keyIsMerge = ev.mergeKey;
      f.haveKey = true;
      return true;
    }
    if (f.kind == kMapFrame && !f.keyIsMerge && merged_.empty()) {
      f.haveKey = false;
      return Scalar(&f.key, ev.text, why);
    }
  }
  return ApplyOther(ev, why);
}

bool Reader::ApplyOther(const Event& ev, std::string& why) {
  if (skipDepth_ > 0) {
    if (ev.kind == Event::kMap || ev.kind == Event::kSequence)
      ++skipDepth_;
    else if (ev.kind == Event::kEnd)
      --skipDepth_;
    return true;
  }
  if (ev.kind == Event::kEnd) {
    const FrameKind kind = frames_.back().kind;
    if (!merged_.empty() && merged_.back().frame == frames_.size() - 1) merged_.pop_back();
    frames_.pop_back();
    if (kind == kMapFrame || kind == kSequenceFrame) sink_.CloseCollection();
    return true;
  }
  if (frames_.empty()) return Place(ev, nullptr, why);
  const std::size_t at = frames_.size() - 1;
  Frame& f = frames_[at];
  switch (f.kind) {
    case kSequenceFrame:
      return Place(ev, nullptr, why);
    case kMergeList: {
      if (ev.kind != Event::kMap) {
        why = kMergeWhy;
        return false;
      }
      // Of a list of merges, the earlier mapping wins.
      Frame source;
      source.kind = kMergedMap;
      source.target = f.target;
      source.rank = f.rank;
      source.rank.push_back(-f.merges++);
      return Push(std::move(source), why);
    }
    case kMapFrame:
    case kMergedMap:
      break;
  }
  if (!f.haveKey) {
    if (ev.kind != Event::kScalar) {
      why = "a key that is a mapping or a sequence is not read";
      return false;
    }
    f.key.assign(ev.text);
    f.keyIsMerge = ev.mergeKey;
    f.haveKey = true;
    return true;
  }
  f.haveKey = false;
  if (f.keyIsMerge) return MergeSource(ev, at, why);
  if (f.kind == kMergedMap) return MergedEntry(ev, at, why);
  // The map's own key: it stands against every merged one.
  if (!merged_.empty() && merged_.back().frame == at) merged_.back().ranks[f.key] = std::vector<int>{kOwn};
  return Place(ev, &f.key, why);
}

bool Reader::Replay(std::size_t begin, std::size_t end, std::string& why) {
  for (std::size_t i = begin; i < end; ++i) {
    const Event ev = log_[i].Placed();
    repeated_ += kNodeWeight + ev.text.size();
    if (repeated_ > kRepeatFactor * size_ + kRepeatFloor) {
      why = "aliases repeat much more than the document holds";
      return false;
    }
    if (ev.kind != Event::kAlias) {
      if (!Apply(ev, why)) return false;
    } else if (!Skipping() && !Replay(ev.begin, ev.end, why)) {
      // Each alias in an anchored node lies in one of its collections, so that the depth of
      // replays stays within the nesting read.
      return false;
    }
  }
  return true;
}

bool Reader::Take(const yaml_event_t& e, std::string& error) {
  std::string why;
  const char* anchor = nullptr;
  Event ev;
  switch (e.type) {
    case YAML_ALIAS_EVENT: {
      const char* name = reinterpret_cast<const char*>(e.data.alias.anchor);
      const auto it = anchorNames_.find(name);
      if (it == anchorNames_.end()) {
        why = std::string("the alias *") + name + " has no anchor";
      } else if (!anchors_[it->second].closed) {
        why = std::string("the alias *") + name + " stands inside the node it names";
      } else {
        ev.kind = Event::kAlias;
        ev.begin = anchors_[it->second].begin;
        ev.end = anchors_[it->second].end;
        if (!openAnchors_.empty()) log_.push_back(ev);
        if (Skipping() || Replay(ev.begin, ev.end, why)) return true;
      }
      error = At(e.start_mark) + ": " + why;
      return false;
    }
    case YAML_SCALAR_EVENT: {
      const auto& s = e.data.scalar;
      anchor = reinterpret_cast<const char*>(s.anchor);
      const std::string_view value(reinterpret_cast<const char*>(s.value), s.length);
      // The non-specific tag "!" (ruamel.yaml writes it before quoted texts) resolves as a
      // plain scalar does, as PyYAML and ruamel.yaml read it.
      const char* tag = reinterpret_cast<const char*>(s.tag);
      const bool nonSpecific = tag && std::strcmp(tag, "!") == 0;
      const bool resolved = tag ? nonSpecific : s.style == YAML_PLAIN_SCALAR_STYLE;
      const bool null = tag && !nonSpecific ? std::strcmp(tag, kNullTag) == 0 : resolved && IsPlainNull(value);
      ev.mergeKey = (resolved && value == "<<") || (tag && std::strcmp(tag, kMergeTag) == 0);
      // Only an 8-bit document's texts, and escapes of the characters Windows-1252 leaves
      // undefined (in UTF-8 their first byte is C2), differ from what libyaml gives.
      if (!null && !eightBit_ &&
          (s.style != YAML_DOUBLE_QUOTED_SCALAR_STYLE || std::memchr(value.data(), 0xC2, value.size()) == nullptr)) {
        ev.text = value;
      } else if (!null) {
        converted_ = TextOut(value);
        ev.text = converted_;
      }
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
  if (anchor) {
    anchorNames_[anchor] = anchors_.size();
    anchors_.push_back(Anchor{log_.size(), 0, false});
    if (ev.kind != Event::kScalar) openAnchors_.emplace_back(depth_, anchors_.size() - 1);
  }
  if (anchor || !openAnchors_.empty()) log_.push_back(ev);
  if (ev.kind == Event::kMap || ev.kind == Event::kSequence) {
    ++depth_;
  } else if (ev.kind == Event::kEnd) {
    --depth_;
    if (!openAnchors_.empty() && openAnchors_.back().first == depth_) {
      Anchor& a = anchors_[openAnchors_.back().second];
      a.end = log_.size();
      a.closed = true;
      openAnchors_.pop_back();
    }
  } else if (anchor) {
    Anchor& a = anchors_.back();
    a.end = log_.size();
    a.closed = true;
  }
  if (Apply(ev, why)) return true;
  error = At(e.start_mark) + ": " + why;
  return false;
}

YamlParseOutcome Reader::Read(std::string_view text, std::string& error) {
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
    return YamlParseOutcome::Refused;
  }
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  YamlParseOutcome outcome = YamlParseOutcome::Read;
  bool documentRead = false;
  for (bool done = false; outcome == YamlParseOutcome::Read && !done;) {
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
      outcome = parser.error == YAML_MEMORY_ERROR ? YamlParseOutcome::Refused : YamlParseOutcome::NotYaml;
      break;
    }
    switch (e.type) {
      case YAML_STREAM_END_EVENT:
        done = true;
        break;
      case YAML_DOCUMENT_START_EVENT:
        if (documentRead) {
          error = At(e.start_mark) + ": a second document is not read";
          outcome = YamlParseOutcome::Refused;
        }
        break;
      case YAML_DOCUMENT_END_EVENT:
        documentRead = true;
        break;
      case YAML_STREAM_START_EVENT:
      case YAML_NO_EVENT:
        break;
      default:
        if (!Take(e, error)) outcome = YamlParseOutcome::Refused;
        break;
    }
    yaml_event_delete(&e);
  }
  yaml_parser_delete(&parser);
  return outcome;
}

}  // namespace

YamlParseOutcome ParseYamlDocument(std::string_view text, YamlParseSink& sink, int maxDepth, std::string& error) {
  error.clear();
  Reader reader(sink, maxDepth);
  return reader.Read(text, error);
}
