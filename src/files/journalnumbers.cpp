#include "files/journalnumbers.h"

#include <charconv>
#include <cmath>

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

std::string ExactNumberText(double value) {
  // 15 significant digits where they read back to the same double, else 17: a rounded number
  // would replay a snapped or computed point a little off.
  char text[40];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
  double back = 0;
  std::from_chars(text, result.ptr, back);
  if (back != value) result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
  return std::string(text, result.ptr);
}

}  // namespace

AnsiString JournalNumber(double value) {
  if (value == 0) value = 0;  // no "-0"
  return AnsiString(ExactNumberText(value));
}

AnsiString JournalInteger(int value) { return AnsiString(std::to_string(value)); }

bool ParseJournalNumber(std::string_view text, double& value) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  double v = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ParseJournalInteger(std::string_view text, int& value) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int v = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  value = v;
  return true;
}
