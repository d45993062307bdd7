/*
 * Asks for the DXF units and a scale in a modal form and hands back a kind number, a factor and
 * the wish to be asked again. The constructor shows the caller's values, the radio buttons switch
 * the number field on and off, and OkButtonClick checks the choice before storing it.
 * DialogImp::AskDxfUnits copies the results out only after the form was accepted.
 */
#include "shell/dxfform.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/dxfunits.h"
#include "foundation/ansistring.h"
#include "model/dialogabs.h"
#include "shell/dialogforms.h"
#include "shell/dialogimp.h"
#include "shell/placedcontrol.h"

TDxfForm::TDxfForm(QWidget* owner, double scale, int kind) : QDialog(owner) {
  setObjectName("DxfForm");
  setModal(true);
  setWindowTitle("Dxf Units");
  inches_ = PlacedControl<QRadioButton>(this, "DXFInches", "TRadioButton", 16, 16, 120, 24);
  cm_ = PlacedControl<QRadioButton>(this, "DXFCM", "TRadioButton", 16, 48, 120, 24);
  mm_ = PlacedControl<QRadioButton>(this, "DXFMM", "TRadioButton", 16, 80, 120, 24);
  other_ = PlacedControl<QRadioButton>(this, "DXFOther", "TRadioButton", 16, 112, 120, 24);
  inches_->setText("Inches");
  cm_->setText("cm");
  mm_->setText("mm");
  other_->setText("Other");
  edit_ = PlacedControl<QLineEdit>(this, "DXFEdit", "TEdit", 40, 140, 110, 24);
  edit_->setToolTip("# of units/inch [e.g. 25.4mm/inch]");
  dontAsk_ = PlacedControl<QCheckBox>(this, "DefaultCheckbox", "TCheckBox", 16, 180, 160, 24);
  dontAsk_->setText("Don't Ask Again");
  ok_ = PlacedControl<QPushButton>(this, "OkButton", "TButton", 290, 212, 88, 28);
  ok_->setText("Ok");
  ok_->setDefault(true);
  cancel_ = PlacedControl<QPushButton>(this, "CancelButton", "TButton", 390, 212, 88, 28);
  cancel_->setText("Cancel");
  info_ = PlacedControl<QPlainTextEdit>(this, "DxfScalingInfo", "TMemo", 180, 12, 298, 188);
  info_->setReadOnly(true);
  info_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  info_->setPlainText(
      "Sartova must be told the DXF drawing units (mm, cm, or inches) \n"
      "when loading or saving a DXF file.\n"
      "\n"
      "Check \"Don't Ask Again\" to stop seeing this dialog. \n"
      "This is helpful when loading or saving many files with the same units.  \n"
      "This can be reversed or the default value can be set under:\n"
      "Configure Defaults->Advanced.  \n"
      "\n"
      "If needed, a custom scale size can be set in Other (defined in \n"
      "inches).");
  connect(inches_, &QRadioButton::clicked, this, [this] { DXFInchesClick(); });
  connect(cm_, &QRadioButton::clicked, this, [this] { DXFCMClick(); });
  connect(mm_, &QRadioButton::clicked, this, [this] { DXFMMClick(); });
  connect(other_, &QRadioButton::clicked, this, [this] { DXFOtherClick(); });
  // A false result leaves the form open with the user's entries still in place.
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (OkButtonClick()) accept();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  resize(490, 252);

  // The state the form opens in.
  for (QRadioButton* b : {inches_, cm_, mm_, other_}) b->setChecked(false);
  edit_->clear();
  edit_->setEnabled(false);
  // The scale is shown for each kind, but the field can be edited only with "Other".
  edit_->setText(QString::fromStdString(FloatToStrGeneral(scale)));
  dontAsk_->setChecked(false);
  kind_ = kind;
  scale_ = scale;
  // A kind outside 0 to 3 checks no button; OK then returns the kind and scale that were passed
  // in.
  switch (kind) {
    case 0: inches_->setChecked(true); break;
    case 1: cm_->setChecked(true); break;
    case 2: mm_->setChecked(true); break;
    // Checking a button in code raises no clicked signal, so the field is enabled here by hand.
    case 3:
      other_->setChecked(true);
      edit_->setText(QString::fromStdString(FloatToStrGeneral(scale)));
      edit_->setEnabled(true);
      break;
    default: break;
  }
  base_.Created();
}

// The unit buttons only lock the field and leave its text, so a number typed under "Other" is
// still there when the user goes back to it.
void TDxfForm::DXFInchesClick() { edit_->setEnabled(false); }
void TDxfForm::DXFCMClick() { edit_->setEnabled(false); }
void TDxfForm::DXFMMClick() { edit_->setEnabled(false); }
void TDxfForm::DXFOtherClick() { edit_->setEnabled(true); }

// Works on local values and assigns kind_ and scale_ together at the end, so a refused entry
// leaves both as they were.
bool TDxfForm::OkButtonClick() {
  int kind = -1;
  if (other_->isChecked()) kind = 3;
  else if (inches_->isChecked()) kind = 0;
  else if (cm_->isChecked()) kind = 1;
  else if (mm_->isChecked()) kind = 2;
  if (kind < 0) return true;  // nothing checked: the values stay
  double scale = scale_;
  // Only "Other" depends on the text, so a non-number such as "abc" is reported for kind 3 alone.
  // The parsed value is not used further; DxfScaleOfChoice gets the text itself.
  if (double typed = 0; kind == 3 && !FormNumber(edit_->text(), typed)) {
    DialogIfc().ShowError(NotANumberText(edit_->text()));
    edit_->setFocus();
    return false;
  }
  // The decimal comma is turned into a point first, so "25,4" is read as 25.4. A refusal here
  // shows the request for a usable scale and puts the focus back in the field.
  if (!DxfScaleOfChoice(kind, DecimalPointText(edit_->text()).str(), scale)) {
    DialogIfc().ShowError(DxfScaleRequest);
    edit_->setFocus();
    return false;
  }
  kind_ = kind;
  scale_ = scale;
  return true;
}

bool TDxfForm::AskAgain() const { return !dontAsk_->isChecked(); }

// The arguments are both input and output: the form opens with units and factor, and on Cancel all
// three references stay untouched.
bool DialogImp::AskDxfUnits(int& units, double& factor, bool& askAgain) {
  TDxfForm form(mainWindow, factor, units);
  if (ExecModal(form) != QDialog::Accepted) return false;
  units = form.Kind();
  factor = form.Scale();
  askAgain = form.AskAgain();
  return true;
}
