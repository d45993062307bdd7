// The font form "Select a font:": a combo box with the items and the selection of the main
// window's font box, in which the user may also type a name.
#pragma once

#include <QDialog>

#include "foundation/ansistring.h"
#include "shell/baseform.h"

class QComboBox;
class QLabel;
class QPushButton;

class TFontForm : public QDialog {
 public:
  // The font name given is not used: the form opens on the main window's selection.
  TFontForm(QWidget* owner, const AnsiString& fontName);

  QComboBox* FontCombo() const { return combo_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  TBaseForm base_{this};
  QLabel* label_ = nullptr;
  QComboBox* combo_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The form's answer once it closed with result: the combo's text after OK (1), else empty.
AnsiString FontFormAnswer(const TFontForm& form, int result);
