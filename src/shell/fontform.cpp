/*
 * Builds a modal font picker by hand and turns the code it closes with into a font name. The
 * constructor lays out the controls and copies the main window's font box into the combo, and OK
 * and Cancel close the form with their own codes. AskFont runs the form, then has FontFormAnswer
 * read the combo while the form still exists.
 */
#include "shell/fontform.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "core/systemimp.h"
#include "shell/dialogimp.h"
#include "shell/placedcontrol.h"

TFontForm::TFontForm(QWidget* owner, const AnsiString&) : QDialog(owner) {
  setObjectName("FontForm");
  setModal(true);
  setWindowTitle("Select a font:");
  label_ = PlacedControl<QLabel>(this, "FontLabel", "TLabel", QRect(8, 10, 240, 18));
  label_->setText("Font");
  combo_ = PlacedControl<QComboBox>(this, "FontCombo", "TComboBox", QRect(8, 30, 256, 26));
  combo_->setEditable(true);
  // Text typed by the user stays in the edit field and does not join the items.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  ok_ = PlacedControl<QPushButton>(this, "OkButton", "TButton", QRect(84, 70, 88, 28));
  ok_->setText("OK");
  ok_->setDefault(true);
  cancel_ = PlacedControl<QPushButton>(this, "CancelButton", "TButton", QRect(176, 70, 88, 28));
  cancel_->setText("Cancel");
  connect(ok_, &QPushButton::clicked, this, [this] { done(1); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(2); });
  resize(272, 108);
  base_.Created();
  // The main window's font box, in order, with its selection.
  if (auto* system = dynamic_cast<SystemImp*>(TheSystem)) {
    const WindowControl& box = system->Window().status.fontCombo;
    for (const std::string& item : box.items) combo_->addItem(AnsiToQString(item));
    // An index outside the copied items selects nothing: with three items, 3 gives -1.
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
