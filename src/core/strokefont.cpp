/*
 * Loads the program's stroked font from its compiled-in bytes and throws rather than yield a font
 * without glyphs.
 */
#include "core/strokefont.h"

#include <stdexcept>

SvBorlandFont::SvBorlandFont() : BorlandFont(AnsiString()) {
  const std::vector<std::uint8_t>& bytes = StrokeFontBytes();
  if (bytes.empty()) throw std::runtime_error("the program carries no stroked font");
  LoadBytes(bytes);
  if (glyphCount == 0) throw std::runtime_error("the program's stroked font holds no glyphs");
}
