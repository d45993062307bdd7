// The pleat form TPleatForm "Pleats": asks for a pleat depth, with a picture that explains it.
#pragma once

#include <QDialog>

#include "shell/baseform.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TPleatForm : public QDialog {
 public:
  explicit TPleatForm(QWidget* owner = nullptr);

  // The edit shows the depth (display units) as a plain number, rounded to the units' digits.
  void SetDepth(double depth);
  // The edit's number ("," read as "."); while the edit still shows the depth given, that depth
  // in full; false (depth unchanged) when the text is not a number.
  bool ReadDepth(double& depth) const;

  // OK: a depth that is no number is refused and the form stays open on it.
  void accept() override;
  // Cancel, Esc and the close box give ModalCancel.
  void reject() override;

  QLineEdit* DepthEdit() const { return edit_; }
  QLabel* Image() const { return image_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  TBaseForm base_{this};
  QLineEdit* edit_ = nullptr;
  QLabel* image_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  double shownDepth_ = 0;
};
