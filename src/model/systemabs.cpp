/*
 * Provides the base system object: its owned state, unit conversion, status texts, and window
 * operations that work without a window. A status text runs from ShowStatusF through TranslateText
 * and FormatTranslatedV to StatusText and AddPromptText; the virtual steps let a derived class
 * translate and display it. Callers reach the object through SystemIfc, which supplies a fallback
 * when none is installed.
 */
#include "model/systemabs.h"

#include <cctype>
#include <clocale>
#include <locale.h>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/files.h"
#include "macro/commandlog.h"
#include "model/drawing.h"
#include "model/snap.h"

SystemAbstract* TheSystem = nullptr;

SystemAbstract::SystemAbstract(CommandLog* journal) {
  for (PatExtType& kind : FileKinds) kind = PatExtType();
  Journal = journal ? journal : new CommandLog;
  SetLastCommand(AnsiString());
  FileName = DefaultFileName();
  // Set directly, not through SetSnap: a virtual call made during construction would not reach a
  // derived class's ShowSnapMode.
  Snap = new SnapTypeOff;
}

SystemAbstract::~SystemAbstract() {
  // Each pointer is cleared once its object is gone, and the journal goes last, so it still exists
  // while the other two are destroyed.
  delete Snap;
  Snap = nullptr;
  delete SymbolLibrary;
  SymbolLibrary = nullptr;
  delete Journal;
  Journal = nullptr;
}

void SystemAbstract::SetSnap(SnapType* mode) {
  // Reinstalling the mode in force must stop here, or the delete below would free the very object
  // being installed.
  if (mode == Snap) return;
  delete Snap;
  Snap = mode;
  ShowSnapMode();
}

void SystemAbstract::RunMacroFile(const AnsiString&) {}
void SystemAbstract::LayoutIconPane() {}
void SystemAbstract::SetNormalCursor() {}
void SystemAbstract::CloseMainWindow() {}
void SystemAbstract::HideEmptyMenus() {}
void SystemAbstract::AddToFileHistory(const AnsiString&) {}
void SystemAbstract::ShowAllMenuItems() {}
void SystemAbstract::SetTitle(const AnsiString&) {}
void SystemAbstract::SelectFont(const AnsiString&) {}
void SystemAbstract::UpdateStatusBar(bool) {}
void SystemAbstract::ShowSnapMode() {}
void SystemAbstract::SetBusyCursor() {}
void SystemAbstract::ShowObjectInfo(ObjectClass*, PointClass*) {}
void SystemAbstract::ShowCursorText(const AnsiString&) {}
void SystemAbstract::CheckGridMenu(bool) {}
void SystemAbstract::CheckMarkerAreaMenu(bool) {}
void SystemAbstract::CheckOffsetLinesMenu(bool) {}
void SystemAbstract::CheckPointNameMenu(bool) {}
void SystemAbstract::CheckPlaidPointMenu(bool) {}
void SystemAbstract::CheckPageGridMenu(bool) {}
void SystemAbstract::UpdateYardage() {}
void SystemAbstract::SetPromptPaneOnTop(bool) {}
bool SystemAbstract::IsPromptPaneOnTop() { return false; }
void SystemAbstract::ShowObjectPanel(bool) {}
void SystemAbstract::ToggleObjectPanel() {}
void SystemAbstract::CheckVertexMenu(bool) {}
void SystemAbstract::SetWhiteBackground(bool) {}
void SystemAbstract::CheckYardageMenu(bool) {}
void SystemAbstract::ClickPolyMenuItem(const AnsiString&) {}
void SystemAbstract::ClickHotKeyItem(const AnsiString&) {}
void SystemAbstract::SaveHotKeys(const AnsiString&) {}
void SystemAbstract::LoadHotKeys(const AnsiString&) {}
void SystemAbstract::SetShortCut(const AnsiString&, const AnsiString&) {}
void SystemAbstract::PopupGeneralMenu() {}
void SystemAbstract::PopupCommandMenu() {}
void SystemAbstract::UpdateCommandStates() {}
bool SystemAbstract::SavePatternFile(const AnsiString&) { return false; }
bool SystemAbstract::SaveDrawing() { return false; }
bool SystemAbstract::IsDigitizerPresent() { return false; }
bool SystemAbstract::IsDigitizerMode() { return false; }
double SystemAbstract::GetDigitizerAbsX() { return 0; }
double SystemAbstract::GetDigitizerAbsY() { return 0; }
double SystemAbstract::GetDigitizerRotation() { return 0; }
void SystemAbstract::SetDigitizerRotation(double) {}
double SystemAbstract::GetDigitizerOriginX() { return 0; }
void SystemAbstract::SetDigitizerOriginX(double) {}
double SystemAbstract::GetDigitizerOriginY() { return 0; }
void SystemAbstract::SetDigitizerOriginY(double) {}
void SystemAbstract::ToggleDigitizerMode() {}
void SystemAbstract::LoadTranslation() {}
void SystemAbstract::FillFontList() {}
void SystemAbstract::LoadToolButtons() {}
void SystemAbstract::SaveToolButtons() {}
void SystemAbstract::InitMainWindow() {}
void SystemAbstract::DoneMainWindow() {}
void SystemAbstract::SetUpStatusBar() {}
void SystemAbstract::SaveLayout() {}
// Nothing is stored in this class, so a value given to SetConfigString is not read back; the
// caller's default is.
AnsiString SystemAbstract::GetConfigString(const AnsiString&, const AnsiString& def) { return def; }
void SystemAbstract::SetConfigString(const AnsiString&, const AnsiString&) {}
void SystemAbstract::SetConfigNumber(const AnsiString&, double) {}
double SystemAbstract::GetConfigNumber(const AnsiString&, double def, bool) { return def; }
void SystemAbstract::LoadPromptPaneSetting() {}
void SystemAbstract::ResetPromptPaneSetting() {}
void SystemAbstract::Beep() {}
AnsiString SystemAbstract::TranslateText(const AnsiString& text) { return text; }
void SystemAbstract::AddPromptText(const AnsiString&, bool) {}
void SystemAbstract::DeletePromptChar() {}
AnsiString SystemAbstract::TranslateFunctionText(TFunction*, const AnsiString& text) { return text; }
int SystemAbstract::GetToday() { return 0; }
void SystemAbstract::HideCommand(const AnsiString&) {}
void SystemAbstract::UpdateArrowMenus() {}
void SystemAbstract::SetCommandLineText(const AnsiString&) {}
void SystemAbstract::HighlightCommandLine() {}
bool SystemAbstract::HasPrinter() { return false; }
double SystemAbstract::GetViewOriginX() { return 0; }
void SystemAbstract::SetViewOriginX(double) {}
double SystemAbstract::GetViewOriginY() { return 0; }
void SystemAbstract::SetViewOriginY(double) {}
// One rather than zero, so that a caller may divide by the scale.
double SystemAbstract::GetViewScale() { return 1.0; }
void SystemAbstract::SetViewScale(double) {}
void SystemAbstract::Redraw() {}
void SystemAbstract::ViewChanged() {}

void SystemAbstract::StatusText(const AnsiString& text) { AddPromptText(text, false); }

// With Units 4 and InchOverride set, 10 stays 10 when useSetting is 0, but becomes 25.4 when it is
// nonzero, since UnitsAreMetric ignores the override. Metres and centimetres share the one factor.
double SystemAbstract::ToDisplayUnits(double value, int useSetting) {
  const bool metric = useSetting ? UnitsAreMetric() : IsMetric();
  return metric ? value * 2.54 : value;
}

double SystemAbstract::ToInternalUnits(double value, int useSetting) {
  const bool metric = useSetting ? UnitsAreMetric() : IsMetric();
  // The factor is 1 / 2.54; the product is formed in long double and rounded to double last.
  return metric ? static_cast<double>(static_cast<long double>(value) * 0.39370078740157479763L)
                : value;
}

double SystemAbstract::LengthFromForm(double internal, double shown, double given, int useSetting) {
  // The comparison is exact on purpose of identity: if 1/3 was shown as 0.85, getting 0.85 back
  // keeps 1/3 instead of about 0.3346.
  return given == shown ? internal : ToInternalUnits(given, useSetting);
}

void SystemAbstract::SetLastCommand(const AnsiString& name) {
  // Must run before LastCommand is overwritten, as it compares the new name with the previous one.
  InsertRepeated = name.UpperCase() == "INSERT" && LastCommand.UpperCase() == "INSERT";
  LastCommand = name;
}

// "&Open..." gives "Open", and "Save && Exit" gives "Save & Exit", since one ampersand goes.
AnsiString SystemAbstract::StripCaption(const AnsiString& caption) {
  std::string s = caption.str();
  const std::size_t amp = s.find('&');
  if (amp != std::string::npos) s.erase(amp, 1);
  const std::size_t dots = s.find("...");
  if (dots != std::string::npos) s.erase(dots, 3);
  return AnsiString(s);
}

namespace {

// The argument-taking parts of a format's conversions: length modifier and conversion letter,
// "*" for a starred width or precision. False when the format holds "%n".
bool Conversions(const std::string& format, std::vector<std::string>& out) {
  // "%-8s %*.2lf" yields "s", "*", "lf": flags, widths and precisions are dropped, so a
  // translation may change them, but a star counts because it takes an argument. A positional
  // "%1$s" yields "$" and so does not match "%s".
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    ++i;
    if (i < format.size() && format[i] == '%') continue;
    while (i < format.size() && std::string("-+ #0'").find(format[i]) != std::string::npos) ++i;
    std::string conversion;
    while (i < format.size() && (std::isdigit(static_cast<unsigned char>(format[i])) || format[i] == '.' ||
                                 format[i] == '*')) {
      if (format[i] == '*') out.push_back("*");
      ++i;
    }
    while (i < format.size() && std::string("hlLqjzt").find(format[i]) != std::string::npos) conversion += format[i++];
    // A format that ends inside a conversion, such as "50%", records a "?" entry, which does not
    // match a complete "%d".
    if (i >= format.size()) {
      out.push_back(conversion + "?");
      break;
    }
    // "%n" writes through its argument instead of printing; length modifiers are already skipped,
    // so "%ln" is caught too.
    if (format[i] == 'n') return false;
    conversion += format[i];
    out.push_back(conversion);
  }
  return true;
}

}  // namespace

AnsiString FormatTranslated(const AnsiString& translated, const char* english, ...) {
  va_list args;
  // va_start needs the last named parameter, so english comes second here though it comes first in
  // FormatTranslatedV.
  va_start(args, english);
  AnsiString text = FormatTranslatedV(english, translated, args);
  va_end(args);
  return text;
}

AnsiString FormatTranslatedV(const char* english, const AnsiString& translated, va_list args) {
  const std::string base = english ? english : "";
  std::vector<std::string> want, got;
  if (!Conversions(base, want)) return AnsiString();
  std::string format = translated.str();
  // For "%d points" a translation with "%d" is used, while one with "%s" would misread the
  // arguments and gives way to the English format.
  if (!(Conversions(format, got) && got == want)) format = base;
  // The measuring pass consumes args, so the writing pass needs its own copy.
  va_list again;
  va_copy(again, args);
  // Numbers with "." whatever the locale.
  locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  // uselocale affects the calling thread only. If newlocale failed, the current locale stays in
  // force.
  locale_t old = c ? uselocale(c) : static_cast<locale_t>(0);
  const int n = std::vsnprintf(nullptr, 0, format.c_str(), args);
  AnsiString text;
  // A negative count means a formatting error and leaves the text empty, as zero does.
  if (n > 0) {
    std::vector<char> buf(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format.c_str(), again);
    text = AnsiString(buf.data(), static_cast<std::size_t>(n));
  }
  if (c) {
    // The previous locale is put back first, because a locale still in use must not be freed.
    uselocale(old);
    freelocale(c);
  }
  va_end(again);
  return text;
}

void SystemAbstract::ShowStatusF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The format is translated before the values go in, so translations are looked up by the English
  // format, not by the finished text.
  const AnsiString text = FormatTranslatedV(format, TranslateText(AnsiString(format ? format : "")), args);
  va_end(args);
  if (!text.IsEmpty()) StatusText(text);
}

SystemAbstract& SystemIfc() {
  // Built on the first call even when TheSystem is set, then shared by later calls. State left in
  // it does not pass to an instance installed afterwards.
  static SystemAbstract base;
  return TheSystem ? *TheSystem : base;
}
