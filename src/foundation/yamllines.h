// The YAML line writer that writes big documents straight into their text, line by line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/yaml.h"

// Writes YAML lines straight onto the end of a text, laid out as YamlStringList's AddKeyBlock
// and AddListItem lay out nested lists, without building the lists: big documents are written
// line by line.
class YamlLineWriter {
 public:
  explicit YamlLineWriter(std::string& out) : out_(out) {}
  // As YamlStringList::AddKeyValue and AddKeyText.
  void AddKeyValue(std::string_view key, std::string_view value);
  void AddKeyText(std::string_view key, std::string_view text);
  // The lines of the list as they are.
  void AddLines(const YamlStringList& lines);
  // As YamlStringList::AddKeyBlock with that nested list.
  void AddKeyBlock(std::string_view key, const YamlStringList& nested);
  // "key: "; the lines written until the matching EndBlock are the nested ones, two blanks in
  // unless they are a sequence (their first line begins with "-").
  void BeginKeyBlock(std::string_view key, bool sequence);
  // The first line written until the matching EndBlock after "- ", every further one after two
  // blanks; an item that writes no line writes nothing.
  void BeginListItem();
  void EndBlock();
  // Lines in their final form, each ended by a line feed, written as the lines above are
  // (after the prefix of the open levels): for writers that lay out many like lines at once.
  void AddFormedLines(std::string_view lines);

 private:
  void Prefix();
  void Line(std::string_view a, std::string_view b = {}, std::string_view c = {});
  void KeyLine(std::string_view key, std::string_view value, int form);

  void Push(std::string_view first, std::string_view rest);

  struct Level {
    std::string_view first;
    std::size_t restEnd;  // length of rests_ up to and with this level's rest
  };
  std::string& out_;
  std::vector<Level> levels_;
  std::string rests_;        // the rest prefixes of the levels, outermost first
  std::size_t written_ = 0;  // the outer levels that have written their first line
};

// The lines of a text (each ended by a line feed; a last part without one is a line too).
pYamlStringList YamlLinesOf(std::string_view text);
