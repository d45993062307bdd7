/*
 * Formats a double by printing it, parsing it back and comparing; to_chars and from_chars ignore
 * the locale, so the separator stays a point.
 */
#include "foundation/numbertext.h"

#include <charconv>

std::string ExactNumberText(double v) {
  if (v == 0) v = 0;  // no "-0"
  char text[40];
  auto result = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 15);
  double back = 0;
  std::from_chars(text, result.ptr, back);
  if (back != v) result = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 17);
  return std::string(text, result.ptr);
}
