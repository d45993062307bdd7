#include "core/function.h"
#include "model/graphics.h"
#include "model/snap.h"
#include "model/systemabs.h"

void SystemAbstract::RunCommand(const AnsiString& name, bool fromMacro) {
  (void)fromMacro;
  const AnsiString upper = name.UpperCase();
  if (!IsCommand(upper)) return;
  TFunction* command = FindCommand(upper);
  if (!command) return;
  if (IsCommandHidden(command)) {
    ShowPrompt("Can not run command now");
    return;
  }
}

void SystemAbstract::PopCommand() {}
void SystemAbstract::StepCommand(int) {}
void SystemAbstract::AcceptPoint() {}

void SystemAbstract::SetCommandLine(const AnsiString& text) {
  CommandTitle = text;
  SetCommandLineText(text);
}

void SystemAbstract::MouseMove(double x, double y) {
  if (MacroLoading) return;
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (!screen) return;
  screen->HideSnapMark();
  screen->mouseX = x;
  screen->mouseY = y;
  PointClass pick, out;
  pick.x = x;
  pick.y = y;
  Snap->TrySnap(pick, out);
  screen->snappedX = out.x;
  screen->snappedY = out.y;
}

void SystemAbstract::RefreshMouse() {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (screen) MouseMove(screen->mouseX, screen->mouseY);
}

void SystemAbstract::LeftButtonDown() {}
void SystemAbstract::Escape() {}
void SystemAbstract::KeyPress(char) {}
void SystemAbstract::TypeCharacter(char) {}
