// The symbol dialog "Select a Symbol": the list of the drawing's symbol names and a box for the
// name. Clicking a name copies it into the box; OK is enabled while the box holds more than
// blanks. The dialog service fills the list, proposes a name and reads the box back.
#pragma once

#include <QDialog>

#include "foundation/ansistring.h"
#include "shell/baseform.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TBlockDialog : public QDialog {
 public:
  explicit TBlockDialog(QWidget* owner = nullptr);

  // The first selected name (lowest index) into the name box; nothing without a selection.
  void ListBoxDblClick();
  // OK enabled exactly when the trimmed name box is not empty.
  void TextBoxChange();

  QLineEdit* TextBox() const { return text_; }
  QListWidget* ListBox() const { return list_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TBaseForm base_{this};
  QLabel* listLabel_ = nullptr;
  QLabel* newLabel_ = nullptr;
  QLineEdit* text_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The dialog's answer once it closed with result: the trimmed name box after OK (1), else an
// empty text.
AnsiString BlockDialogAnswer(const TBlockDialog& dialog, int result);
