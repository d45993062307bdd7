#include "shell/fontform.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "core/systemimp.h"
#include "shell/dialogimp.h"

TFontForm::TFontForm(QWidget* owner, const AnsiString&) : QDialog(owner) {
  setObjectName("FontForm");
  setModal(true);
  setWindowTitle("Select a font:");
  label_ = new QLabel("Font", this);
  label_->setObjectName("FontLabel");
  SetVclClass(label_, "TLabel");
  label_->setGeometry(8, 10, 240, 18);
  combo_ = new QComboBox(this);
  combo_->setObjectName("FontCombo");
  SetVclClass(combo_, "TComboBox");
  combo_->setEditable(true);
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setGeometry(8, 30, 256, 26);
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("OkButton");
  SetVclClass(ok_, "TButton");
  ok_->setDefault(true);
  ok_->setGeometry(84, 70, 88, 28);
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("CancelButton");
  SetVclClass(cancel_, "TButton");
  cancel_->setGeometry(176, 70, 88, 28);
  connect(ok_, &QPushButton::clicked, this, [this] { done(1); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(2); });
  resize(272, 108);
  base_.Created();
  // The main window's font box, in order, with its selection.
  if (auto* system = dynamic_cast<SystemImp*>(TheSystem)) {
    const WindowControl& box = system->Window().status.fontCombo;
    for (const std::string& item : box.items) combo_->addItem(AnsiToQString(item));
    combo_->setCurrentIndex(box.itemIndex >= 0 && box.itemIndex < combo_->count() ? box.itemIndex : -1);
  }
}

AnsiString FontFormAnswer(const TFontForm& form, int result) {
  return result == 1 ? AnsiString(QStringToAnsi(form.FontCombo()->currentText())) : AnsiString();
}

AnsiString DialogImp::AskFont(const AnsiString& font) {
  TFontForm form(mainWindow, font);
  return FontFormAnswer(form, ExecModal(form));
}
