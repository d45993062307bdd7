// One headless editor run: the output, the answer queue, the dialogs and picture forms
// answered from it, the window model with its recorded prompt pane, and the screen. Install
// makes them the process-wide services; the destructor takes them away again.
//
// Finished prompt lines are printed through the output without their padding (see
// PromptPane::Printable); Finish prints the last line.
#pragma once

#include <iosfwd>
#include <memory>

#include "core/answers.h"
#include "core/headless.h"
#include "core/services.h"
#include "core/windowmodel.h"

class MacroCoreServices;
class SystemImp;

class HeadlessSession {
 public:
  explicit HeadlessSession(std::ostream* stream = nullptr);
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  // Installs the dialog service, the screen, the system object, the core services for macros
  // and the model-side services; Uninstall (and the destructor) restores none.
  void Install();
  void Uninstall();

  HeadlessOutput& Output() { return output_; }
  AnswerQueue& Answers() { return answers_; }
  HeadlessDialogs& Dialogs() { return dialogs_; }
  HeadlessPictureForms& Forms() { return forms_; }
  WindowModel& Window() { return window_; }
  PromptPane& Pane() { return window_.pane; }
  HeadlessScreen& Screen() { return *screen_; }
  // The system object of the run (also the core services of macros).
  SystemImp& System() { return *system_; }
  MacroCoreServices& Core();

  // Prints the last prompt line if it has not been printed as it stands.
  void Finish() { window_.pane.Flush(); }

 private:
  HeadlessOutput output_;
  AnswerQueue answers_;
  HeadlessDialogs dialogs_;
  HeadlessPictureForms forms_;
  WindowModel window_;
  CoreDrawing drawingService_;
  CoreSelect selectService_;
  CoreFontSize fontSizeService_;
  HeadlessScreen* screen_;  // owned until installed; then the screen slot owns it
  std::unique_ptr<SystemImp> system_;
  bool installed_ = false;
};
