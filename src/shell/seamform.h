// The seam-allowance form TSeamAllowance "Seam Allowance": the offset distance and what the next
// point does ("Continue", "Done/Open", "Done/Closed"), each choice with its picture; OK is
// enabled once a choice is checked, and a double click on a choice is OK.
#pragma once

#include <QDialog>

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

  // The edit shows the distance (drawing units) in display units as the core formats numbers.
  void ShowDistance(double distance);
  // After the form closed with the modal result: 0 unless accepted; else distance := the edit's
  // number in drawing units and 2 for "Done/Closed", 3 for "Done/Open", 1 for "Continue", 0 for
  // none checked.
  int Answer(int modalResult, double& distance) const;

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
};
