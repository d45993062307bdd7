/*
 * Connects the core's selection code to the window and swaps a run's service objects in and out of
 * the program-wide pointers. SelectImp draws its marks and places its menus through the screen
 * graphics, and skips that when there is none. ShellServices saves each pointer in Install and
 * hands it back in Uninstall, which its destructor also calls because the installed objects end
 * with it.
 */
#include "shell/modelservices.h"

#include <QMenu>
#include <QWidget>
#include <algorithm>

#include "core/systemimp.h"
#include "model/dialogabs.h"
#include "model/graphics.h"
#include "model/select.h"
#include "shell/formdump.h"

// ---- SelectImp

namespace {

// Sets the list's selection callback for the chooser's time and clears it again.
class ListSelectionGuard {
 public:
  ListSelectionGuard(DialogAbs& dialogs, std::function<void(int)> callback) : dialogs_(dialogs) {
    dialogs_.listSelectionCallback = std::move(callback);
  }
  // Runs even when the chooser throws, so the callback with its captured selection pointer is not
  // left behind.
  ~ListSelectionGuard() { dialogs_.listSelectionCallback = nullptr; }

 private:
  DialogAbs& dialogs_;
};

}  // namespace

bool SelectImp::ChooseFromList(SelectType* selection, const std::vector<SelectCandidate>& candidates,
                               ObjectClass*& object, PointClass*& point) {
  ListSelectionGuard guard(DialogService(), [selection](int index) {
    // The list counts from 0 and the candidates from 1, so list index 0 highlights candidate 1.
    if (selection) selection->HighlightCandidate(index + 1);
  });
  return CoreSelect::ChooseFromList(selection, candidates, object, point);
}

void SelectImp::MarkPoint(PointClass* point, ObjectClass* object) {
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->DrawPointMarks(point, object, 0);
}

void SelectImp::MarkObject(ObjectClass* object, PointClass* point, int mode) {
  if (AbstractGraphics* screen = AbstractGraphics::Screen())
    screen->DrawObject(object, ColorType("WHITE"), 1, point, mode, 0);
}

ColorType SelectImp::ForegroundColour() {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  return screen ? screen->ForegroundColour() : CoreSelect::ForegroundColour();
}

void SelectImp::PopupSelectMenu() { Popup(selectMenu); }
void SelectImp::PopupSegmentMenu() { Popup(segmentMenu); }

void SelectImp::Popup(QMenu* menu) {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (!menu || !screen) return;
  int dx = 0, dy = 0;
  screen->WorldToDevice(screen->snappedX, screen->snappedY, dx, dy);
  // A snapped point off a far view opens the menu at the frame's nearest edge.
  if (frame) {
    // In a frame of 800 by 600, a point at 950, -30 is moved to 800, 0. The inner max keeps the
    // upper bound from falling below 0, which std::clamp does not allow.
    dx = std::clamp(dx, 0, std::max(frame->width(), 0));
    dy = std::clamp(dy, 0, std::max(frame->height(), 0));
  }
  const QPoint at = frame ? frame->mapToGlobal(QPoint(dx, dy)) : QPoint(dx, dy);
  // popup returns at once; the menu's actions run later from the event loop.
  menu->popup(at);
}

// ---- installing

ShellServices::ShellServices() : strokeFont(std::make_unique<class SvBorlandFont>()) {}

ShellServices::~ShellServices() { Uninstall(); }

void ShellServices::Install() {
  // A second pass would save this object's own services as the previous ones, and Uninstall could
  // not bring the real ones back.
  if (installed_) return;
  installed_ = true;
  savedDrawing_ = TheDrawingInterface;
  savedSelect_ = TheSelectInterface;
  savedFontSize_ = TheFontSize;
  savedStrokeFont_ = ::SvBorlandFont;
  savedFonts_ = TheTrueTypeFonts;
  TheDrawingInterface = &drawing;
  TheSelectInterface = &select;
  TheFontSize = &fontSize;
  ::SvBorlandFont = strokeFont.get();
  TheTrueTypeFonts = &fonts;
  // The dump of the translation texts builds the shell's forms.
  JoinFormsDump();
  // The core's font box lists the host's families (then its own stroked font).
  if (auto* system = dynamic_cast<SystemImp*>(TheSystem)) {
    // Filled only if TheSystem is already a SystemImp at this point; clearing first avoids doubled
    // names on a later Install.
    system->HostFontFamilies.clear();
    for (const TrueTypeFontEntry& entry : fonts.entries) system->HostFontFamilies.push_back(entry.name.str());
  }
}

void ShellServices::Uninstall() {
  if (!installed_) return;
  installed_ = false;
  // Each pointer is put back only while it still points here, so a service installed by someone
  // else in the meantime stays in place.
  if (TheDrawingInterface == &drawing) TheDrawingInterface = savedDrawing_;
  if (TheSelectInterface == &select) TheSelectInterface = savedSelect_;
  if (TheFontSize == &fontSize) TheFontSize = savedFontSize_;
  if (::SvBorlandFont == strokeFont.get()) ::SvBorlandFont = savedStrokeFont_;
  if (TheTrueTypeFonts == &fonts) TheTrueTypeFonts = savedFonts_;
  LeaveFormsDump();
}
