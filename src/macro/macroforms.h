// The two picture forms that macro requests open: the picture-input form (values each shown
// with a picture) and the picture-choice form. The dialogs layer implements them; the base
// shows nothing and answers as a user who cancels.
#pragma once

#include <vector>

#include "foundation/ansistring.h"

// One row of the picture-input form.
struct MeasurementFormRow {
  AnsiString label;
  AnsiString valueText;  // shown, and read back when the form is confirmed
  AnsiString picture;
  AnsiString tableName;
};

// One radio entry of the picture-choice form.
struct StyleFormEntry {
  AnsiString label;
  AnsiString picture;
};

class MacroPictureForms {
 public:
  virtual ~MacroPictureForms() = default;
  // The picture-input form: true when confirmed with OK; the rows' texts are then the entered
  // ones.
  virtual bool RunMeasurementForm(const AnsiString& caption, const AnsiString& folder,
                                  std::vector<MeasurementFormRow>& rows) {
    (void)caption, (void)folder, (void)rows;
    return false;
  }
  // The picture-choice form with the first entry selected; with a single button its buttons
  // are the first button and "Cancel", else the two buttons and "Cancel". Returns the answer
  // of the button that closed it (0 the first, 1 the second of two), or -1 for "Cancel";
  // selected receives the selected entry's index.
  virtual int RunStyleForm(const AnsiString& caption, const AnsiString& folder,
                           const std::vector<StyleFormEntry>& entries, bool singleButton,
                           const AnsiString& firstButton, const AnsiString& secondButton,
                           int& selected) {
    (void)caption, (void)folder, (void)entries, (void)singleButton, (void)firstButton,
        (void)secondButton;
    selected = 0;
    return -1;
  }
};
