/*
 * Serves the core's window requests by writing to the window model, which the constructor takes by
 * reference and the destructor still writes to, so the model must outlive the object. Macro runs
 * reach the same operations through an adapter that forwards to the system object and has real
 * logic only for ending the run's command. The view's getters and setters look up the screen
 * graphics on each call and, without any, return fixed values or do nothing. Settings reads fall
 * back to the caller's default.
 */
#include "core/systemimp.h"

#include <chrono>

#include "core/function.h"
#include "macro/macrointerface.h"
#include "model/graphics.h"
#include "model/undo.h"

namespace {

// The current view of the screen graphics, or none.
GraphicsTabData* ScreenView() {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  return screen ? &screen->View() : nullptr;
}

// The core services of macro runs, served by the system object.
class SystemMacroServices : public MacroCoreServices {
 public:
  explicit SystemMacroServices(SystemAbstract& system) : system_(system) {}

  void SetNormalCursor() override { system_.SetNormalCursor(); }
  void SetBusyCursor() override { system_.SetBusyCursor(); }
  bool IsMetric() override { return system_.IsMetric(); }
  AnsiString TranslateText(const AnsiString& text) override { return system_.TranslateText(text); }
  void ShowPrompt(const AnsiString& text) override { system_.ShowPrompt(text); }
  void Redraw() override { system_.Redraw(); }
  void UpdateStatusBar() override { system_.UpdateStatusBar(false); }
  void RefreshMouse() override { system_.RefreshMouse(); }
  void SetOutputSuspended(bool on) override { system_.MacroLoading = on; }
  void SetViewOriginX(double x) override { system_.SetViewOriginX(x); }
  void SetViewOriginY(double y) override { system_.SetViewOriginY(y); }
  void SetViewScale(double scale) override { system_.SetViewScale(scale); }
  TFunction* CurrentCommand() override { return system_.CurrentCommand(); }
  bool HasCommand(const AnsiString& name) override { return system_.IsCommand(name); }
  void RunCommand(const AnsiString& name) override { system_.RunCommand(name, true); }
  void FinishMacroCommand() override;
  void SetActiveSelection(SelectType* selection) override { system_.ActiveSelection = selection; }
  SelectType* ActiveSelection() override { return system_.ActiveSelection; }
  // The pointer leads into the system object's own folder records, so a change made through it
  // changes them.
  PatDirType* MeasureTableFolder() override { return &system_.FolderRecords[MeasureDir]; }
  AnsiString SaveDrawingPath() override { return system_.SaveDrawingPath; }
  bool Macsmith() override { return system_.MacsmithMode; }

 private:
  SystemAbstract& system_;
};

// Ends the command that hosted the run. MacroHost is cleared before any return, so no later call
// can act on the same host again.
void SystemMacroServices::FinishMacroCommand() {
  // A record the run left behind must not feed the user's next command.
  MacroInputs().Clear();
  TFunction* host = system_.MacroHost;
  system_.MacroHost = nullptr;
  TFunction* command = system_.CurrentCommand();
  if (!command) return;
  // With no host recorded the test fails, and the current command is ended as the run's own.
  if (host && command != host) {
    // A command the user started meanwhile runs on top: the run's command ends as cancelled
    // once it is current again.
    for (TFunction* f : system_.CommandStack)
      if (f == host) f->FReleased = true;
    return;
  }
  // The state is set and the output released before the two calls below, so that both already find
  // the command done.
  command->FState = StateDone;
  system_.MacroLoading = false;
  system_.AcceptPoint();
  system_.StepCommand(0);
}

}  // namespace

// The adapter only stores the reference to this object and calls nothing on it while construction
// is still going on.
SystemImp::SystemImp(WindowModel& window, CommandLog* journal)
    : SystemAbstract(journal), window_(window), macroServices_(std::make_unique<SystemMacroServices>(*this)) {
  BindMenuHandlers();
  // The hook captures nothing and looks up TheSystem when it fires, so it does nothing while no
  // system object is installed.
  UndoData().onReplacing = [] {
    if (TheSystem) TheSystem->DrawingReplacing();
  };
}

SystemImp::~SystemImp() {
  SetBusyCursor();
  DeleteIconLists();
}

void SystemImp::AddPromptText(const AnsiString& text, bool newLine) {
  window_.pane.AddPromptText(text.str(), newLine);
}

void SystemImp::DeletePromptChar() { window_.pane.DeletePromptChar(); }

void SystemImp::SetCommandLineText(const AnsiString& text) {
  // The text is held twice, in the model and in the status bar's edit, and the two must change
  // together.
  window_.commandLineText = text.str();
  window_.status.commandEdit.caption = window_.commandLineText;
}

void SystemImp::HighlightCommandLine() { window_.commandLineHighlighted = true; }

void SystemImp::SetTitle(const AnsiString& fileName) { window_.title = "Sartova:[" + fileName.str() + "]"; }

void SystemImp::SetBusyCursor() { window_.busyCursor = true; }
void SystemImp::SetNormalCursor() { window_.busyCursor = false; }

void SystemImp::Redraw() {
  if (window_.frame) window_.frame->Invalidate();
}

void SystemImp::Beep() { ++window_.beeps; }

void SystemImp::ShowCursorText(const AnsiString& text) {
  window_.cursorText = text.str();
  window_.status.mouseText.caption = window_.cursorText;
}

int SystemImp::GetToday() {
  // Days since 30 December 1899 (25569 days before 1 January 1970).
  const auto now = std::chrono::system_clock::now();
  // The floor gives whole days in UTC: 1 January 2000 is day 10957 from 1970, so the result is
  // 36526.
  const auto days = std::chrono::floor<std::chrono::days>(now).time_since_epoch().count();
  return static_cast<int>(days + 25569);
}

double SystemImp::GetViewOriginX() { return ScreenView() ? ScreenView()->originX : 0; }
// The view keeps to its range: a value beyond it is clamped, one that is not a number ignored.
void SystemImp::SetViewOriginX(double x) {
  // SetOrigin takes both coordinates, so the one that is not being set is passed back as it
  // stands.
  if (GraphicsTabData* view = ScreenView()) view->SetOrigin(x, view->originY);
}
double SystemImp::GetViewOriginY() { return ScreenView() ? ScreenView()->originY : 0; }
void SystemImp::SetViewOriginY(double y) {
  if (GraphicsTabData* view = ScreenView()) view->SetOrigin(view->originX, y);
}
double SystemImp::GetViewScale() { return ScreenView() ? ScreenView()->scale : 14.3; }
void SystemImp::SetViewScale(double scale) {
  if (GraphicsTabData* view = ScreenView()) view->SetScale(scale);
}

AnsiString SystemImp::GetConfigString(const AnsiString& key, const AnsiString& def) {
  // A missing file and a stored empty text both give the default, so callers cannot tell them
  // apart.
  if (settings_.FileMissing()) return def;
  const AnsiString value = settings_.GetString(key, def);
  return value.IsEmpty() ? def : value;
}
void SystemImp::SetConfigString(const AnsiString& key, const AnsiString& value) {
  settings_.SetString(key, value);
}
void SystemImp::SetConfigNumber(const AnsiString& key, double value) { settings_.SetNumber(key, value); }
double SystemImp::GetConfigNumber(const AnsiString& key, double def, bool isLength) {
  // A stored text that is not a number counts as absent.
  const double value = settings_.FileMissing() ? def : settings_.GetNumber(key, def);
  // The factor is 1/2.54, from centimetres to inches: in metric mode a stored 25.4 comes back as
  // about 10. The default goes through the same conversion, so it must be given in the stored
  // unit.
  return isLength && IsMetric() ? value * 0.39370078740157 : value;
}
