/*
 * Turns numbers and flags into journal text and back. The two number parsers trim the text, try it
 * as a YAML flag word first and then as a number through from_chars, which ignores the locale, and
 * they leave the caller's value alone on failure.
 */
#include "files/journalnumbers.h"

#include <charconv>
#include <cmath>

#include "foundation/numbertext.h"
#include "foundation/yamlvalues.h"

namespace {

// Control characters count as blanks too. The cast keeps bytes above 127, which are negative where
// char is signed, from being trimmed.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

AnsiString JournalNumber(double value) {
  return AnsiString(ExactNumberText(value));
}

AnsiString JournalInteger(int value) { return AnsiString(std::to_string(value)); }

bool ParseJournalNumber(std::string_view text, double& value) {
  text = Trimmed(text);
  if (bool flag = false; YamlFlagWord(text, flag)) {
    value = flag ? 1 : 0;
    return true;
  }
  // from_chars takes no leading plus sign, so "+2.5" is read as "2.5".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  double v = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used up, so "12mm" is refused. from_chars also reads "inf" and "nan",
  // which the last test turns away.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ParseJournalInteger(std::string_view text, int& value) {
  text = Trimmed(text);
  if (bool flag = false; YamlFlagWord(text, flag)) {
    value = flag ? 1 : 0;
    return true;
  }
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int v = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  // "2.5" fails here because reading stops at the point; a number too large for int sets ec.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  value = v;
  return true;
}

bool ParseJournalFlag(std::string_view text, bool& value) { return YamlFlagWord(text, value); }

bool IsJournalTrue(std::string_view text) {
  bool flag = false;
  return YamlFlagWord(text, flag) && flag;
}

bool IsJournalFalse(std::string_view text) {
  bool flag = true;
  return YamlFlagWord(text, flag) && !flag;
}
