/*
 * Builds one headless run and puts its services into the process-wide slots, then takes them out
 * again. The constructor only connects the members; the slots are filled by Install. Uninstall
 * empties a slot only while it still holds this session's object, except for the macro core, which
 * it clears in any case.
 */
#include "core/session.h"

#include "core/systemimp.h"
#include "macro/commandlog.h"
#include "model/abstractroot.h"
#include "model/graphics.h"

HeadlessSession::HeadlessSession(std::ostream* stream)
    : output_(stream),
      dialogs_(output_, answers_),
      forms_(dialogs_),
      screen_(new HeadlessScreen),
      system_(std::make_unique<SystemImp>(window_)) {
  window_.pane.onFinished = [this](const std::string& line) { output_.Line(line); };
  window_.frame = screen_;
}

HeadlessSession::~HeadlessSession() {
  // The slots are emptied before the system object is destroyed, so none is left pointing to it.
  Uninstall();
  system_.reset();
  // Deletes the screen of a session that was not installed; after an Uninstall the pointer is
  // already null.
  if (!installed_) delete screen_;
}

MacroCoreServices& HeadlessSession::Core() { return system_->MacroServices(); }

void HeadlessSession::Install() {
  if (installed_) return;
  installed_ = true;
  // Uninstall gave the first screen away, so a second Install needs a new one.
  if (!screen_) {
    screen_ = new HeadlessScreen;
    window_.frame = screen_;
  }
  TheDialog = &dialogs_;
  AbstractGraphics::SetScreen(screen_);
  TheSystem = system_.get();
  SetMacroCore(&system_->MacroServices());
  TheDrawingInterface = &drawingService_;
  TheSelectInterface = &selectService_;
  TheFontSize = &fontSizeService_;
  SetCommandLog(system_->Journal);
}

void HeadlessSession::Uninstall() {
  if (!installed_) return;
  SetMacroCore(nullptr);
  if (TheCommandLog() == system_->Journal) SetCommandLog(nullptr);
  if (TheDrawingInterface == &drawingService_) TheDrawingInterface = nullptr;
  if (TheSelectInterface == &selectService_) TheSelectInterface = nullptr;
  if (TheFontSize == &fontSizeService_) TheFontSize = nullptr;
  if (TheSystem == system_.get()) TheSystem = nullptr;
  if (TheDialog == &dialogs_) TheDialog = nullptr;
  // The screen slot owns the screen from Install on; detach it and take it back.
  if (AbstractGraphics::Screen() == screen_) AbstractGraphics::SetScreen(nullptr);
  else delete screen_;
  screen_ = nullptr;
  window_.frame = nullptr;
  installed_ = false;
}
