// Pointer, key, typed and digitizer input of the system object.
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "core/escapekey.h"
#include "core/function.h"
#include "core/iconlist.h"
#include "core/settings.h"
#include "core/stopmouse.h"
#include "foundation/files.h"
#include "model/dialogabs.h"
#include "model/graphics.h"
#include "model/point.h"
#include "model/select.h"
#include "model/snap.h"
#include "model/systemabs.h"

namespace {

bool stopped = false;
bool escapeKey = false;

// At most this many characters are kept on the command line.
constexpr int CommandLineLimit = 999;

// Reads up to four numbers the way "%lf %lf %lf %lf" does, with "." as separator whatever the
// locale; the count read.
int ScanNumbers(const std::string& text, double values[4]) {
  static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  const char* p = text.c_str();
  int n = 0;
  while (n < 4) {
    char* end = nullptr;
    const double v = c ? strtod_l(p, &end, c) : std::strtod(p, &end);
    if (end == p) break;
    values[n++] = v;
    p = end;
  }
  return n;
}

}  // namespace

bool MouseEventsStopped() { return stopped; }
StopMouseEvent::StopMouseEvent() : saved_(stopped) { stopped = true; }
StopMouseEvent::~StopMouseEvent() { stopped = saved_; }

void SystemAbstract::SetCommandLine(const AnsiString& text) {
  CommandTitle = text;
  SetCommandLineText(text);
}

void SystemAbstract::MouseMove(double x, double y) {
  if (MouseEventsStopped() || MacroLoading) return;
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (!screen) return;
  screen->HideSnapMark();
  screen->mouseX = x;
  screen->mouseY = y;
  PointClass pick, out;
  pick.x = x;
  pick.y = y;
  const bool snapped = Snap->TrySnap(pick, out);
  screen->snappedX = out.x;
  screen->snappedY = out.y;
  if (snapped)
    screen->ShowSnapMark();
  else
    screen->ForgetSnapMark();

  // The end point under the pointer, for the object information.
  static SnapTypeEnd* endSnap = new SnapTypeEnd;  // kept for the life of the program
  PointClass at, endOut;
  at.x = out.x;
  at.y = out.y;
  if (!endSnap->TrySnap(at, endOut)) {
    endSnap->object = nullptr;
    endSnap->point = nullptr;
  }
  ShowObjectInfo(endSnap->object, endSnap->point);
  ShowCursorPosition();
  if (ActiveSelection) {
    ActiveSelection->eventKind = EventMove;
    ActiveSelection->OnInput(x, y, 0);
  } else {
    StepCommand(0);
  }
}

void SystemAbstract::RefreshMouse() {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (screen) MouseMove(screen->mouseX, screen->mouseY);
}

void SystemAbstract::LeftButtonDown() {
  if (MouseEventsStopped() || MacroLoading) return;
  if (!Snap->AcceptPoint()) return;
  AbstractGraphics* screen = AbstractGraphics::Screen();
  const double sx = screen ? screen->snappedX : 0, sy = screen ? screen->snappedY : 0;
  lastClickX = sx;
  lastClickY = sy;
  if (!CurrentCommand()) RunCommand(LastCommand, false);
  AcceptPoint();
  if (ActiveSelection) {
    ActiveSelection->eventKind = EventClick;
    ActiveSelection->OnInput(sx, sy, 0);
  } else {
    StepCommand(0);
    if (!CurrentCommand()) RefreshMouse();
  }
}

bool EscapeFromKey() { return escapeKey; }

void SystemAbstract::Escape() {
  if (MouseEventsStopped() || StopMacroRunByUser() || MacroLoading) return;
  RefreshMouse();
  if (ActiveSelection) {
    ActiveSelection->PopupMenu(QuickMenu);
    return;
  }
  TFunction* command = CurrentCommand();
  if (!command || command->FState == StateIdle || command->FState == StateDone ||
      command->FState == StateError) {
    if (QuickMenu) PopupGeneralMenu();
    return;
  }
  // The command menu is the right button's; the Esc key does what the prompts say of it.
  if (QuickMenu && !escapeKey && command->CapName() != "POLY") {
    PopupCommandMenu();
    return;
  }
  command->FState = StateError;
  StepCommand(0);
}

void SystemAbstract::KeyPress(char key) {
  const char upper = static_cast<char>(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
  if (upper == 27) {
    {
      struct KeyFlag {
        bool outer = escapeKey;
        KeyFlag() { escapeKey = true; }
        ~KeyFlag() { escapeKey = outer; }
      } flag;
      Escape();
    }
    RefreshMouse();
    return;
  }
  if (upper == '?') {
    TFunction* command = CurrentCommand();
    DialogIfc().ShowHelp(command && !ActiveSelection ? command->Help : 0);
    return;
  }
  if (CurrentCommand()) {
    if (IconListType* list = GetIconList(CurrentIconList))
      for (const auto& button : list->buttons) {
        if (button->AccelKey() == 0 || button->AccelKey() != upper) continue;
        AcceptPoint();
        CommandLine = AnsiString(upper);
        if (ActiveSelection) {
          ActiveSelection->eventKind = EventClick;
          ActiveSelection->OnInput(0, 0, key);
        } else {
          StepCommand(5);  // the command's letters take the key; it is no point
        }
        CommandLine = AnsiString();
        return;
      }
  }
  if (upper != 13) {
    TypeCharacter(key);
    return;
  }
  if (Snap) Snap->found = false;
  if (CurrentCommand()) {
    // A command's name typed while commands wait starts it as its menu item does (it runs
    // inside them, or the prompt line says why it cannot run now); it is no input of theirs.
    if (const AnsiString typed = CommandLine.Trim(); typed.Length() > 1 && IsCommand(typed.UpperCase())) {
      CommandLine = AnsiString();
      RunCommand(typed, false);
      return;
    }
    if (ActiveSelection) {
      // Enter picks nothing: it ends the selection (or drops a selection window) as the right
      // button does without menus; the command then goes on as after that button.
      CommandLine = AnsiString();
      ActiveSelection->PopupMenu(false);
      RefreshMouse();
      return;
    }
    AcceptPoint();
    StepCommand(2);
    CommandLine = AnsiString();
    return;
  }
  const AnsiString typed = CommandLine;
  CommandLine = AnsiString();
  if (IsCommand(typed.UpperCase())) {
    RunCommand(typed, false);
  } else {
    ShowPrompt("Unknown Function");
    ShowPrompt("Command :");
  }
}

void SystemAbstract::TypeCharacter(char key) {
  if (key == 0) return;
  if (key == 8) {
    if (CommandLine.IsEmpty()) return;
    CommandLine.str().pop_back();
    DeletePromptChar();
    return;
  }
  if (!IsPrintableChar(key)) return;
  if (CommandLine.Length() >= CommandLineLimit) return;  // further typing is ignored
  CommandLine.str().push_back(key);
  AddPromptText(AnsiString(key), false);
}

int SystemAbstract::ParseCommandLine(const AnsiString& text, double& x, double& y) {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  const double px = screen ? screen->snappedX : 0, py = screen ? screen->snappedY : 0;
  x = px;
  y = py;
  const std::string& s = text.str();
  const bool relative = s.find('@') != std::string::npos || s.find('r') != std::string::npos;
  const bool polar = s.find('<') != std::string::npos;
  bool numeric = s.find_first_of("+-.0123456789") != std::string::npos && !s.empty() &&
                 std::string("+-.,0123456789'\"@r< ").find(s[0]) != std::string::npos;
  int n = 0;
  double values[4] = {0, 0, 0, 0};
  if (numeric) {
    std::string blanked = s;
    for (char& ch : blanked)
      if (!(ch >= '0' && ch <= '9') && ch != '.' && ch != '+' && ch != '-') ch = ' ';
    n = ScanNumbers(blanked, values);
    if ((relative || polar) && n != 2) numeric = false;
    // Nothing read, or more numbers than a point has: nothing to hand on, and no garbage for
    // the last point.
    if (n == 0 || n > 3) numeric = false;
  }
  if (!numeric) {
    // Text that is no point or number hands nothing on and leaves the last point.
    if (s.find_first_not_of(' ') != std::string::npos) return 0;
    // Enter alone gives the pointer position.
    lastClickX = px;
    lastClickY = py;
    return 2;
  }
  x = ToInternalUnits(values[0], 0);
  if (polar) {
    const double a = values[1] * M_PI / 180;
    const double length = x;
    x = std::cos(a) * length;
    y = std::sin(a) * length;
  } else if (n >= 2) {
    y = ToInternalUnits(values[1], 0);
  }  // a single number leaves y at the pointer's y
  int result = n;
  if (relative) {
    x += lastClickX;
    y += lastClickY;
    result = 3;
  }
  // Digits beyond every number ("1" and 400 zeros) read as infinite: no point, no number.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    x = px;
    y = py;
    return 0;
  }
  lastClickX = x;
  lastClickY = y;
  return result;
}

void SystemAbstract::ReplayAccelerator(char key) {
  if (!CurrentCommand()) return;
  const AnsiString kept = CommandLine;
  CommandLine = AnsiString(static_cast<char>(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key));
  AcceptPoint();
  StepCommand(0);
  CommandLine = kept;
}

void SystemAbstract::SelectionMenuDone() {
  if (ActiveSelection) ActiveSelection->Advance();
}

void SystemAbstract::SelectionMenuCancel() {
  while (ActiveSelection) {
    SelectType* selection = ActiveSelection;
    selection->cancelled = 1;
    selection->Advance();
    if (ActiveSelection == selection) ActiveSelection = nullptr;  // never stuck on one
  }
  if (TFunction* command = CurrentCommand()) {
    command->FState = StateError;
    StepCommand(0);
  }
}

void SystemAbstract::DigitizerMove(double x, double y) {
  if (MouseEventsStopped()) return;
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (screen && DigitizerMarkShown) {
    // Drawn again in XOR, the mark at the last position goes.
    screen->SetColour(screen->ForegroundColour());
    screen->PlusMark(DigitizerLastX, DigitizerLastY, 5, 0);
  }
  MouseMove(x, y);
  DigitizerLastX = x;
  DigitizerLastY = y;
  DigitizerMarkShown = true;
  if (screen) {
    screen->SetColour(screen->ForegroundColour());
    screen->PlusMark(x, y, 5, 0);
  }
  UpdateStatusBar(false);
}

void SystemAbstract::DigitizerButton(int index) {
  if (MouseEventsStopped() || index < 0 || index > 15) return;
  const AnsiString& function = DigitizerButtons[index].function;
  switch (DigitizerButtons[index].mode) {
    case 0:
      if (CurrentCommand() && CurrentCommand() == FindCommand("POLY")) ClickPolyMenuItem(function);
      break;
    case 1:
      if (!CurrentCommand()) RunCommand(function, false);
      break;
    case 2:
      if (function == "Left Button" || function == TranslateText("Left Button")) {
        LeftButtonDown();
      } else if (function == "Right Button" || function == TranslateText("Right Button")) {
        Escape();
        MouseMove(0, 0);
      } else {
        DialogIfc().ShowMessage("Problem Translating Digitizer Mouse Button Settings", "Sartova");
      }
      break;
    case 3: ClickHotKeyItem(function); break;
    default: break;
  }
}

void SystemAbstract::LoadDigitizerButtons() {
  for (int n = 0; n < 16; ++n) {
    DigitizerButtons[n].function = GetConfigString("DigitFunc" + AnsiString(n), AnsiString());
    DigitizerButtons[n].mode = WholeSetting(GetConfigNumber("DigitMode" + AnsiString(n), 0, false), 0);
  }
}

void SystemAbstract::SaveDigitizerButtons() {
  for (int n = 0; n < 16; ++n) {
    SetConfigString("DigitFunc" + AnsiString(n), DigitizerButtons[n].function);
    SetConfigNumber("DigitMode" + AnsiString(n), DigitizerButtons[n].mode);
  }
}
