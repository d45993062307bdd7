// The three small forms the dialog service fills, shows and reads back: the entry dialog
// (TDialogForm: ten label/edit pairs in two columns, OK and Cancel), the list dialog
// (TListDialog: one choice from a list; a click reports the item, a double click is OK) and the
// order dialog (TOrderListBoxForm: texts put in a new order with Up, Down or by dragging).
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "foundation/ansistring.h"
#include "shell/baseform.h"
#include "shell/placedcontrol.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QPoint;

// The modal result of Cancel, and of a form closed with Esc or its close box.
constexpr int ModalCancel = 2;

// x rounded half away from zero to two decimals (x + 0.005 for positive x, x - 0.005 otherwise,
// times 100, whole part, divided by 100).
double RoundTwoDecimals(double x);

// The text of a number field: rounded half away from zero to two decimals, "%g"-like without
// trailing zeros ("2.35", "-2.35", "12").
AnsiString EntryNumberText(double value);

// A length already in display units as the forms show it: rounded to the units' digits
// (DisplayLengthDigits: "91.44" for 36 in in centimetres, "0.625" for 5/8 in).
AnsiString DisplayLengthText(double displayValue);

// A typed number's text with "," as "." and without the blanks around it.
AnsiString DecimalPointText(const QString& text);
// A number typed in a form: "," reads as "." ("3,5" is 3.5); blanks around it are dropped.
// False, value untouched, when the text is no number.
bool FormNumber(const QString& text, double& value);
// The core's lenient reading of a typed length (TextToNumber: a decimal number, else feet and
// inches) with "," read as ".".
double FormTextToNumber(const QString& text);
// A typed length: a FormNumber, else a text of feet and inches (5'3-1/2", 1/2) as TextToNumber
// reads it. False, value untouched, for any other text ("abc").
bool FormLength(const QString& text, double& value);

// The conversion error of a text that is no number: "'abc' is not a valid floating point value".
AnsiString NotANumberText(const QString& text);

// The refusal of an edit's text that is no number, as read by the given reader: the conversion
// error through the dialog service, then the edit takes the focus with its text selected, so
// the form stays open on it. True when the text is a number.
bool AcceptNumber(QLineEdit* edit, bool (*read)(const QString&, double&) = FormNumber);
// The same for a text typed elsewhere (a table's cell): the caller puts the focus on it.
bool AcceptNumberText(const QString& text, bool (*read)(const QString&, double&) = FormNumber);

// An edit showing a value rounded remembers the text it showed: while it holds that text and
// the user has not edited it, the caller keeps the value it has in full precision. Edited, even
// back to the same text, it holds a value typed.
void ShowNumberText(QLineEdit* edit, const AnsiString& text);
bool Untouched(const QLineEdit* edit);

class TDialogForm : public QDialog {
 public:
  static constexpr int FieldCount = 10;

  explicit TDialogForm(QWidget* owner = nullptr);

  // The next free pair (false when all ten are used: the field is ignored).
  bool AddField(const AnsiString& label, AnsiString* text, double* number);
  int Count() const { return count_; }
  // Makes each column as wide as its longest label, moves OK and Cancel below the last visible
  // edit and fits the form to the fields.
  void FitToFields();
  // After the form was accepted: each text field takes its edit's text; a number field whose
  // edit still shows the rounded value keeps its value, otherwise it takes its edit's number
  // ("," read as "."), whatever it is. From the first number that does not convert on, the
  // number fields keep their values.
  void WriteBack();

  QLabel* Label(int i) const { return labels_[static_cast<std::size_t>(i)]; }
  QLineEdit* Edit(int i) const { return edits_[static_cast<std::size_t>(i)]; }
  AnsiString* BoundText(int i) const { return texts_[static_cast<std::size_t>(i)]; }
  double* BoundNumber(int i) const { return numbers_[static_cast<std::size_t>(i)]; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  // OK: a number field whose text is no number is refused and the form stays open on it.
  void accept() override;
  // Cancel, Esc and the close box give ModalCancel.
  void reject() override;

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
  // The 1-based number of the first selected item once the form closed with the modal result:
  // 0 unless accepted with an item selected.
  int Choice(int modalResult) const;
  // Called with the 1-based item number when an item is clicked.
  std::function<void(int number)> callback;

  // Cancel, Esc and the close box give ModalCancel.
  void reject() override;

 private:
  TBaseForm base_{this};
  QListWidget* list_ = nullptr;
};

class TOrderListBoxForm : public QDialog {
 public:
  explicit TOrderListBoxForm(QWidget* owner = nullptr);

  void AddItem(const AnsiString& text);
  // The texts in their current order.
  std::vector<AnsiString> Items() const;

  // Down is disabled exactly when the selected item is the last, Up when it is the first (no
  // selection enables both).
  void SetButtonStates();
  // Move the selected item one place up or down, keeping it selected; nothing without one.
  void UpClick();
  void DownClick();
  // Mouse down in the list remembers the point; a drop moves the item under that point to the
  // place of the item under the drop point (points in the list's viewport).
  void MouseDownAt(const QPoint& point);
  void DropAt(const QPoint& point);

  QListWidget* List() const { return list_; }
  QPushButton* UpButton() const { return up_; }
  QPushButton* DownButton() const { return down_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  // Cancel, Esc and the close box give ModalCancel.
  void reject() override;

 private:
  void MoveItem(int from, int to);

  TBaseForm base_{this};
  QListWidget* list_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  int pressedX_ = 0, pressedY_ = 0;
};
