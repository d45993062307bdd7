/*
 * Asks for a seam offset and for what the next point does, and gives the caller both once the form
 * has closed. ShowDistance keeps the exact distance beside its rounded text; ReadDistance turns
 * the edit back into drawing units and is what Refusal and Answer both rest on, so they agree on
 * which texts are taken. OK and a double click on a choice go through accept, which closes the
 * form only when Refusal is empty. Each choice is tied to its drawn picture through Picture.
 */
#include "shell/seamform.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include "model/dialogabs.h"
#include "model/systemabs.h"
#include "shell/dialogforms.h"

namespace {

enum class Next { Continue, Open, Closed };

// The piece's line (black), its seam allowance so far (dashed blue) and what the next point
// does: the line goes on, or the allowance ends open or closes around the piece.
QPixmap SeamPicture(Next next) {
  QPixmap picture(200, 120);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF piece[] = {{40, 100}, {40, 40}, {120, 30}, {160, 90}};
  const QPointF allowance[] = {{25, 100}, {25, 25}, {128, 13}, {176, 85}};
  p.setPen(QPen(Qt::black, 2));
  if (next == Next::Closed) {
    p.drawPolygon(piece, 4);
  } else {
    p.drawPolyline(piece, 4);
  }
  p.setPen(QPen(Qt::blue, 2, Qt::DashLine));
  // While the line goes on, only the first three allowance points are dashed blue; the leg from
  // (128,13) to (176,85) is dotted red as the one still to come.
  if (next == Next::Continue) {
    p.drawPolyline(allowance, 3);
    p.setPen(QPen(Qt::red, 2, Qt::DotLine));
    p.drawLine(allowance[2], allowance[3]);
  } else if (next == Next::Open) {
    p.drawPolyline(allowance, 4);
  } else {
    // The closed outline has corners of its own at y = 115, so that it also runs below the piece,
    // whose lowest point is at y = 100.
    const QPointF closed[] = {{25, 115}, {25, 25}, {128, 13}, {180, 100}, {160, 115}};
    p.drawPolygon(closed, 5);
  }
  return picture;
}

// A choice that a click anywhere on its row checks, also beside a short caption.
class RowRadioButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  // By default Qt takes clicks only on the indicator and the caption.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace

TSeamAllowance::TSeamAllowance(QWidget* owner) : QDialog(owner) {
  setObjectName("SeamAllowance");
  setModal(true);
  setWindowTitle("Seam Allowance");
  auto* label = PlacedControl<QLabel>(this, "DistanceLabel", "TLabel", 8, 12, 110, 20);
  label->setText("Offset Distance:");
  distance_ = PlacedControl<QLineEdit>(this, "Distance", "TEdit", 120, 8, 100, 24);
  group_ = PlacedControl<QGroupBox>(this, "NextPointGroup", "TGroupBox", 8, 40, 212, 112);
  group_->setTitle("What will the next point do?");
  // Despite its name, close_ is the "Continue" choice; the one that closes the piece is
  // doneClose_.
  close_ = PlacedControl<RowRadioButton>(group_, "RadioClose", "TRadioButton", 12, 24, 190, 24);
  close_->setText("Continue");
  open_ = PlacedControl<RowRadioButton>(group_, "RadioOpen", "TRadioButton", 12, 52, 190, 24);
  open_->setText("Done/Open");
  doneClose_ = PlacedControl<RowRadioButton>(group_, "RadioDoneClose", "TRadioButton", 12, 80, 190, 24);
  doneClose_->setText("Done/Closed");
  // The three pictures share one rectangle, so no more than one may be visible at a time.
  closePicture_ = PlacedControl<QLabel>(this, "ClosePicture", "TImage", 228, 36, 200, 120);
  closePicture_->setPixmap(SeamPicture(Next::Continue));
  openPicture_ = PlacedControl<QLabel>(this, "OpenPicture", "TImage", 228, 36, 200, 120);
  openPicture_->setPixmap(SeamPicture(Next::Open));
  doneClosePicture_ = PlacedControl<QLabel>(this, "DoneClosePicture", "TImage", 228, 36, 200, 120);
  doneClosePicture_->setPixmap(SeamPicture(Next::Closed));
  ok_ = PlacedControl<QPushButton>(this, "OkButton", "TButton", 260, 164, 80, 28);
  ok_->setText("OK");
  ok_->setDefault(true);
  cancel_ = PlacedControl<QPushButton>(this, "CancelButton", "TButton", 348, 164, 80, 28);
  cancel_->setText("Cancel");
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  for (QRadioButton* choice : {close_, open_, doneClose_}) {
    // clicked is not emitted by setChecked, so code that checks a choice itself must call
    // ChoiceClick as well.
    connect(choice, &QRadioButton::clicked, this, [this, choice] { ChoiceClick(choice); });
    choice->installEventFilter(this);
  }
  for (QLabel* picture : {closePicture_, openPicture_, doneClosePicture_}) picture->hide();
  ok_->setEnabled(false);
  resize(436, 200);
  close_->setChecked(true);
  ChoiceClick(close_);
  base_.Created();
}

QLabel* TSeamAllowance::Picture(const QRadioButton* choice) const {
  return choice == close_ ? closePicture_ : choice == open_ ? openPicture_ : doneClosePicture_;
}

void TSeamAllowance::ChoiceClick(QRadioButton* choice) {
  for (QRadioButton* c : {close_, open_, doneClose_}) Picture(c)->setVisible(c == choice);
  ok_->setEnabled(true);
}

bool TSeamAllowance::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && ok_->isEnabled() &&
      (watched == close_ || watched == open_ || watched == doneClose_)) {
    // The choice double-clicked is the one taken, wherever on its row the click fell.
    auto* choice = static_cast<QRadioButton*>(watched);
    choice->setChecked(true);
    ChoiceClick(choice);
    // This is the override below, so a refused distance keeps the form open after a double click
    // too.
    accept();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TSeamAllowance::accept() {
  // Refusal is empty for any other result, so it is asked as if the form had already been
  // accepted.
  const AnsiString refusal = Refusal(QDialog::Accepted);
  if (refusal.IsEmpty()) {
    QDialog::accept();
    return;
  }
  DialogIfc().ShowError(refusal);
  distance_->setFocus();
  distance_->selectAll();
}

void TSeamAllowance::reject() { done(ModalCancel); }

void TSeamAllowance::ShowDistance(double distance) {
  shownDistance_ = distance;
  ShowNumberText(distance_, DisplayLengthText(TheSystem ? TheSystem->ToDisplayUnits(distance, 0) : distance));
}

bool TSeamAllowance::ReadDistance(double& distance) const {
  // Converting the rounded text back would lose digits: if 0.625 is shown as 0.63, an untouched
  // edit still gives 0.625.
  if (Untouched(distance_)) {
    distance = shownDistance_;  // shown rounded: the distance given, in full
    return true;
  }
  double typed = 0;
  // Parsing into a local leaves the caller's distance alone on failure. Zero is taken.
  if (!FormLength(distance_->text(), typed) || typed < 0) return false;
  distance = TheSystem ? TheSystem->ToInternalUnits(typed, 0) : typed;
  return true;
}

AnsiString TSeamAllowance::Refusal(int modalResult) const {
  double distance = 0;
  if (modalResult != QDialog::Accepted || ReadDistance(distance)) return AnsiString();
  double typed = 0;
  // ReadDistance has failed by now, so a text that still parses can only be negative: "-2" gets
  // the negative note, "abc" the conversion error.
  if (FormLength(distance_->text(), typed)) return NegativeSeamAllowance;
  return NotANumberText(distance_->text());
}

int TSeamAllowance::Answer(int modalResult, double& distance) const {
  // The distance is written before the choice is looked at, so it is set even when no choice is
  // checked and the answer is 0.
  if (modalResult != QDialog::Accepted || !ReadDistance(distance)) return 0;
  if (doneClose_->isChecked()) return 2;
  if (open_->isChecked()) return 3;
  if (close_->isChecked()) return 1;
  return 0;
}
