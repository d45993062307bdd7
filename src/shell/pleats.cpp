/*
 * Asks for one depth in an edit above a picture drawn in code. SetDepth keeps the full value
 * beside the rounded text it shows. Accepting needs an untouched edit or a valid number, and
 * ReadDepth then gives back the kept value or the typed one.
 */
#include "shell/pleats.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "foundation/ansistring.h"
#include "shell/dialogforms.h"

namespace {

// A pleat seen from its edge: the cloth folds back and forth; the depth is the fold's width.
QPixmap PleatPicture() {
  QPixmap picture(200, 110);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 2));
  // The cloth runs right to x = 130, back to 70 and right again, so it lies threefold between 70
  // and 130; the measure below spans just that stretch.
  const QPointF cloth[] = {{10, 70}, {130, 70}, {70, 56}, {130, 42}, {190, 42}};
  p.drawPolyline(cloth, 5);
  p.setPen(QPen(Qt::darkBlue, 1));
  p.drawLine(QPointF(70, 84), QPointF(130, 84));
  for (const double x : {70.0, 130.0}) p.drawLine(QPointF(x, 78), QPointF(x, 90));
  p.drawText(QRectF(60, 88, 80, 20), Qt::AlignCenter, "Depth");
  return picture;
}

}  // namespace

TPleatForm::TPleatForm(QWidget* owner) : QDialog(owner) {
  setObjectName("PleatForm");
  setModal(true);
  setWindowTitle("Pleats");
  auto* label = PlacedControl<QLabel>(this, "DepthLabel", "TLabel", 8, 12, 90, 20);
  label->setText("Pleat Depth:");
  edit_ = PlacedControl<QLineEdit>(this, "DepthEdit", "TEdit", 100, 8, 108, 24);
  image_ = PlacedControl<QLabel>(this, "Image", "TImage", 8, 40, 200, 110);
  image_->setPixmap(PleatPicture());
  ok_ = PlacedControl<QPushButton>(this, "OkButton", "TButton", 40, 160, 80, 28);
  ok_->setText("Ok");
  ok_->setDefault(true);
  cancel_ = PlacedControl<QPushButton>(this, "CancelButton", "TButton", 128, 160, 80, 28);
  cancel_->setText("Cancel");
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  resize(216, 196);
  base_.Created();
}

void TPleatForm::accept() {
  // The untouched text is let through without a check, because ReadDepth will not parse it either.
  if (Untouched(edit_) || AcceptNumber(edit_)) QDialog::accept();
}

void TPleatForm::reject() { done(ModalCancel); }

void TPleatForm::SetDepth(double depth) {
  // The edit shows rounded text. If it shows 0.33 for a depth of 0.3333, pressing OK without
  // typing still yields 0.3333, because ReadDepth returns this copy.
  shownDepth_ = depth;
  ShowNumberText(edit_, DisplayLengthText(depth));
}

bool TPleatForm::ReadDepth(double& depth) const {
  if (!Untouched(edit_)) return FormNumber(edit_->text(), depth);
  depth = shownDepth_;
  return true;
}
