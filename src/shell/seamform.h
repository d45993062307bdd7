// The seam-allowance form TSeamAllowance "Seam Allowance": the offset distance and what the next
// point does ("Continue", "Done/Open", "Done/Closed"), each choice with its picture; OK is
// enabled once a choice is checked, a click anywhere on a choice's row checks it and a double
// click there is OK.
#pragma once

#include <QDialog>

#include "foundation/ansistring.h"
#include "shell/baseform.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TSeamAllowance : public QDialog {
 public:
  // Opens with "Continue" checked.
  explicit TSeamAllowance(QWidget* owner = nullptr);

  // The edit shows the distance (drawing units) in display units, rounded to the units' digits.
  void ShowDistance(double distance);
  // The typed distance in drawing units: a number ("," read as "."), or feet and inches; while
  // the edit still shows the distance given, that distance in full. False (distance unchanged)
  // for a text that is no length or a negative one.
  bool ReadDistance(double& distance) const;
  // After the form closed with the modal result: why the typed distance is refused (the
  // conversion error, or a note on a negative distance); empty when it is taken or the form was
  // not accepted.
  AnsiString Refusal(int modalResult) const;
  // After the form closed with the modal result: 0 unless accepted with a distance taken; else
  // distance := ReadDistance and 2 for "Done/Closed", 3 for "Done/Open", 1 for "Continue", 0 for
  // none checked.
  int Answer(int modalResult, double& distance) const;

  // OK: a distance that is refused (see Refusal) is told through the dialog service and the
  // form stays open on it, its choice kept.
  void accept() override;
  // Cancel, Esc and the close box give ModalCancel.
  void reject() override;

  // Checking a choice shows its picture, hides the others and enables OK.
  void ChoiceClick(QRadioButton* choice);

  QLineEdit* Distance() const { return distance_; }
  QGroupBox* Group() const { return group_; }
  QRadioButton* RadioClose() const { return close_; }
  QRadioButton* RadioOpen() const { return open_; }
  QRadioButton* RadioDoneClose() const { return doneClose_; }
  // The picture of a choice.
  QLabel* Picture(const QRadioButton* choice) const;
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TBaseForm base_{this};
  QLineEdit* distance_ = nullptr;
  QGroupBox* group_ = nullptr;
  QRadioButton* close_ = nullptr;
  QRadioButton* open_ = nullptr;
  QRadioButton* doneClose_ = nullptr;
  QLabel* closePicture_ = nullptr;
  QLabel* openPicture_ = nullptr;
  QLabel* doneClosePicture_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  double shownDistance_ = 0;
};
