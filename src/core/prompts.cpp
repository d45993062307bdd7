/*
 * Turns prompt texts and cursor coordinates into what the prompt and status areas show. Prompts
 * are translated first and then passed to AddPromptText; an empty result adds nothing. The command
 * variants try the command's own wording before the general translation. Cursor positions are
 * converted to display units and formatted without translation.
 */
#include <algorithm>
#include <cstdarg>

#include "core/function.h"
#include "model/graphics.h"
#include "model/systemabs.h"

namespace {

// The command's own translation of a text: the PromptLang line of the last Prompts line equal
// to it, else the text.
AnsiString LookUpFunctionText(const TFunction* command, const AnsiString& text) {
  AnsiString found = text;
  if (!command) return found;
  // The two lists may differ in length; a prompt without a partner keeps its original text.
  const std::size_t n = std::min(command->Prompts.size(), command->PromptLang.size());
  for (std::size_t i = 0; i < n; ++i)
    if (command->Prompts[i] == text) found = command->PromptLang[i];
  return found;
}

}  // namespace

void SystemAbstract::ShowPrompt(const AnsiString& text) {
  const AnsiString translated = TranslateText(text);
  if (!translated.IsEmpty()) AddPromptText(translated, true);
}

void SystemAbstract::ShowPromptIfSet(const AnsiString& text) {
  if (!text.IsEmpty()) ShowPrompt(text);
}

void SystemAbstract::ShowPromptOrDefault(const AnsiString& prompt, const AnsiString& def) {
  // An asterisk silences the prompt altogether, default included, whereas an empty prompt falls
  // back to the default.
  if (prompt == "*") return;
  ShowPrompt(prompt.IsEmpty() ? def : prompt);
}

void SystemAbstract::ShowPromptF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The original format goes along with its translation, and a null format counts as empty. The
  // finished text then passes through translation again in ShowPrompt.
  const AnsiString text = FormatTranslatedV(format, TranslateText(AnsiString(format ? format : "")), args);
  va_end(args);
  if (!text.IsEmpty()) ShowPrompt(text);
}

void SystemAbstract::ShowFunctionPrompt(TFunction* command, const AnsiString& text) {
  const AnsiString translated = TranslateText(LookUpFunctionText(command, text));
  if (!translated.IsEmpty()) AddPromptText(translated, true);
}

void SystemAbstract::ShowFunctionPromptF(TFunction* command, const char* format, ...) {
  const AnsiString english(format ? format : "");
  va_list args;
  va_start(args, format);
  const AnsiString text = FormatTranslatedV(format, TranslateText(LookUpFunctionText(command, english)), args);
  va_end(args);
  if (!text.IsEmpty()) ShowPrompt(text);
}

namespace {
AnsiString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
AnsiString Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The format stands in as its own translation, so number layouts stay the same in any language.
  AnsiString text = FormatTranslatedV(format, AnsiString(format), args);
  va_end(args);
  return text;
}
}  // namespace

// Two decimals, so 2.5 gives "2.50"; the minimum width of 3 never pads, as the shortest result has
// four characters.
AnsiString SystemAbstract::FormatNumber(double value) { return Format("%3.2lf", value); }

AnsiString SystemAbstract::FormatCursorPosition(double x, double y) const {
  // The cast lets this const method call ToDisplayUnits.
  SystemAbstract& self = const_cast<SystemAbstract&>(*this);
  const double dx = self.ToDisplayUnits(x, 0), dy = self.ToDisplayUnits(y, 0);
  return IsMetric() ? Format(" %3.2lf, %3.2lf cm ", dx, dy) : Format(" %3.2lf, %3.2lf in ", dx, dy);
}

void SystemAbstract::ShowCursorPosition() {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  // Without a screen the position shown is the origin.
  const double x = screen ? screen->snappedX : 0, y = screen ? screen->snappedY : 0;
  ShowCursorText(FormatCursorPosition(x, y));
  UpdateStatusBar(false);
}

void SystemAbstract::ShowPlaidPoints(bool on) {
  CheckPlaidPointMenu(on);
  Redraw();
}

void SystemAbstract::ShowPointNames(bool on) {
  CheckPointNameMenu(on);
  Redraw();
}
