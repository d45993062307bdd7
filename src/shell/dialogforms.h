// The two small forms the dialog service fills, shows and reads back: the entry dialog
// (TDialogForm: ten label/edit pairs in two columns, OK and Cancel) and the list dialog
// (TListDialog: one choice from a list; a click reports the item, a double click is OK).
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "foundation/ansistring.h"
#include "shell/baseform.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The text of a number field: rounded half away from zero to two decimals, "%g"-like without
// trailing zeros ("2.35", "-2.35", "12").
AnsiString EntryNumberText(double value);

class TDialogForm : public QDialog {
 public:
  static constexpr int FieldCount = 10;

  explicit TDialogForm(QWidget* owner = nullptr);

  // The next free pair (false when all ten are used: the field is ignored).
  bool AddField(const AnsiString& label, AnsiString* text, double* number);
  int Count() const { return count_; }
  // Moves OK and Cancel below the last visible edit and shrinks the form to it.
  void FitToFields();

  QLabel* Label(int i) const { return labels_[static_cast<std::size_t>(i)]; }
  QLineEdit* Edit(int i) const { return edits_[static_cast<std::size_t>(i)]; }
  AnsiString* BoundText(int i) const { return texts_[static_cast<std::size_t>(i)]; }
  double* BoundNumber(int i) const { return numbers_[static_cast<std::size_t>(i)]; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  TBaseForm base_{this};
  std::vector<QLabel*> labels_;
  std::vector<QLineEdit*> edits_;
  std::vector<AnsiString*> texts_;
  std::vector<double*> numbers_;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  int count_ = 0;
};

class TListDialog : public QDialog {
 public:
  explicit TListDialog(QWidget* owner = nullptr);

  QListWidget* List() const { return list_; }
  // Called with the 1-based item number when an item is clicked.
  std::function<void(int number)> callback;

 private:
  TBaseForm base_{this};
  QListWidget* list_ = nullptr;
};
