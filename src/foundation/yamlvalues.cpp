/*
 * Resolves scalar texts to flags and numbers, and names the reason when raw bytes are in an
 * unreadable encoding. The number reader tries the flag words first and parses digits only when
 * none matches. The encoding check is independent of both, and no state is kept between calls.
 */
#include "foundation/yamlvalues.h"

#include <iterator>

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool YamlFlagWord(std::string_view text, bool& value) {
  // Each word in lower case, with a capital and in capitals; no other mix.
  static constexpr std::string_view kWords[] = {"true", "True", "TRUE", "yes", "Yes", "YES", "on",  "On",  "ON",
                                                "false", "False", "FALSE", "no", "No", "NO", "off", "Off", "OFF"};
  text = Trimmed(text);
  // The shortest words have two letters ("no") and the longest five ("false").
  if (text.size() < 2 || text.size() > 5) return false;
  for (std::size_t i = 0; i < std::size(kWords); ++i)
    if (text == kWords[i]) {
      // Nine true words precede nine false ones: "ON" at index 8 gives true, "false" at 9 gives
      // false. Added words must keep the halves equal.
      value = i < std::size(kWords) / 2;
      return true;
    }
  return false;
}

bool YamlNumber(std::string_view text, double& value) {
  if (bool flag = false; YamlFlagWord(text, flag)) {
    value = flag ? 1 : 0;
    return true;
  }
  return TryStrToFloat(text, value);
}

std::string YamlEncodingProblem(std::string_view bytes) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // Must precede the UTF-16 test, since FF FE 00 00 also starts with the UTF-16 mark FF FE.
  const bool utf32 = bytes.size() >= 4 && ((at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0) ||
                                           (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF));
  if (utf32) return "it is in UTF-32, an encoding YAML does not read; YAML reads UTF-8, or UTF-16 with a byte-order mark";
  // Marked UTF-16 normally contains zero bytes, so it returns before the NUL search.
  if (bytes.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) return {};
  const std::size_t nul = bytes.find('\0');
  if (nul == std::string_view::npos) return {};
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < nul; ++i)
    if (bytes[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return "line " + std::to_string(line) + ", column " + std::to_string(nul - lineStart + 1) +
         ": a NUL byte: the file is in an encoding YAML does not read (UTF-16 without a byte-order mark, or "
         "UTF-32); YAML reads UTF-8, or UTF-16 with a byte-order mark";
}
