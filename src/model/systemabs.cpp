#include "model/systemabs.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

SystemAbstract* TheSystem = nullptr;

double SystemAbstract::ToInternalUnits(double value, int) { return value; }
double SystemAbstract::ToDisplayUnits(double value, int) { return value; }
AnsiString SystemAbstract::TranslateText(const AnsiString& text) { return text; }
void SystemAbstract::StatusText(const AnsiString&) {}

void SystemAbstract::ShowStatusF(const char* format, ...) {
  // A translation is used as the format only when it holds no conversions of its own, so a
  // translation file can never make the arguments be read wrongly.
  AnsiString translated = TranslateText(AnsiString(format));
  if (translated.Pos("%") != 0 && !(translated == format)) translated = format;
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, translated.c_str(), args);
  va_end(args);
  AnsiString text;
  if (n > 0) {
    std::vector<char> buf(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), translated.c_str(), again);
    text = AnsiString(buf.data(), static_cast<std::size_t>(n));
  }
  va_end(again);
  StatusText(text);
}

SystemAbstract& SystemIfc() {
  static SystemAbstract base;
  return TheSystem ? *TheSystem : base;
}
