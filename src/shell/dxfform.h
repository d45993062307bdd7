// The DXF units form "Dxf Units": inches, cm, mm or another number of DXF units per inch, and
// "Don't Ask Again". OK with "Other" takes only a positive number: anything else keeps the form
// open with the request for one.
#pragma once

#include <QDialog>

#include "shell/baseform.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TDxfForm : public QDialog {
 public:
  // The button of the kind checked (0 inches, 1 cm, 2 mm, 3 other), the field holding the scale.
  TDxfForm(QWidget* owner, double scale, int kind);

  void DXFInchesClick();
  void DXFCMClick();
  void DXFMMClick();
  void DXFOtherClick();
  // Takes the checked choice into Kind and Scale; false (nothing taken, the request shown
  // through the dialog service) when "Other" holds no positive number.
  bool OkButtonClick();
  // "Don't Ask Again" is not checked.
  bool AskAgain() const;

  int Kind() const { return kind_; }
  double Scale() const { return scale_; }
  QRadioButton* Inches() const { return inches_; }
  QRadioButton* Cm() const { return cm_; }
  QRadioButton* Mm() const { return mm_; }
  QRadioButton* Other() const { return other_; }
  QLineEdit* Edit() const { return edit_; }
  QCheckBox* DefaultCheckbox() const { return dontAsk_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  TBaseForm base_{this};
  QRadioButton* inches_ = nullptr;
  QRadioButton* cm_ = nullptr;
  QRadioButton* mm_ = nullptr;
  QRadioButton* other_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QCheckBox* dontAsk_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPlainTextEdit* info_ = nullptr;
  int kind_ = 0;
  double scale_ = 1;
};
