// The dialog service through which the model asks the user questions: messages, lists and
// entry dialogs. The window layer installs its implementation; without one the base answers
// as a user who cancels.
#pragma once

#include "foundation/ansistring.h"

class PatDirType;

class DialogAbs {
 public:
  virtual ~DialogAbs() = default;

  virtual void ShowError(const AnsiString& text);
  virtual void ShowMessage(const AnsiString& text, const AnsiString& caption);
  virtual void BeginList(const AnsiString& caption);
  virtual void AddListItem(const AnsiString& text);
  // 1-based choice, 0 when none. Base: 0.
  virtual int ShowList();
  // A new entry dialog; the fields bind the caller's values, written back on confirmation.
  virtual void BeginEntryDialog(const AnsiString& caption);
  virtual void AddTextField(const AnsiString& label, AnsiString* value);
  // A number field (shown with two decimals).
  virtual void AddNumberField(const AnsiString& label, double* value);
  // True when confirmed. Base: false.
  virtual bool ShowEntryDialog();
  // A file to open, empty when cancelled. Base: empty.
  virtual AnsiString AskOpenFileName(PatDirType& folder, const AnsiString& cancelCaption);
  // Base: false.
  virtual bool AskYesNo(const AnsiString& text);
};

// The process-wide service, made by the program entry; none in a headless run. Not owned.
extern DialogAbs* TheDialog;
// The instance, or a base instance when none is installed.
DialogAbs& DialogIfc();
