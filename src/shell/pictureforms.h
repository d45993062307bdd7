// The picture forms of macro requests on the shell's forms: the picture choice on TStyleForm.
// The serving (macro/macroserve.cpp) keeps the drawing's notes when a form is cancelled.
#pragma once

#include "macro/macroforms.h"

class QWidget;

class ShellPictureForms : public MacroPictureForms {
 public:
  int RunStyleForm(const AnsiString& caption, const AnsiString& folder, const std::vector<StyleFormEntry>& entries,
                   bool singleButton, const AnsiString& firstButton, const AnsiString& secondButton,
                   int& selected) override;

  // The owner of the forms (the main window), or none.
  QWidget* owner = nullptr;
};
