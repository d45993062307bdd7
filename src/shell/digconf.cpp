/*
 * Runs a modal form that assigns a function to each of sixteen puck buttons and edits two tablet
 * numbers. The constructor places the controls and copies the core's records into buttons_. A
 * button chosen on the puck or in the combo box goes through ShowButton, and AddClick writes the
 * chosen type and text into the copy. OkClick alone carries the copy and the numbers outward, so
 * Cancel leaves the core and the tablet as they were. DialogImp::ConfigureDigitizer publishes the
 * form in a global pointer, which the two Route functions test to choose between form and core.
 */
#include "shell/digconf.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "core/function.h"
#include "core/menus.h"
#include "core/systemimp.h"
#include "foundation/lengths.h"
#include "shell/dialogforms.h"
#include "shell/dialogimp.h"
#include "shell/placedcontrol.h"
#include "shell/wintab.h"

// Points to a form on the stack of DialogImp::ConfigureDigitizer, which sets it and clears it
// again; it owns nothing.
TConfigDigitizer* ConfigDigitizer = nullptr;

namespace {

// The index in both tables is a record's mode number, so their order must match groupItems_ and
// lists_: mode 1 is the type "Function" with the list "Func".
const char* const kModes[4] = {"Poly", "Function", "Mouse", "ShortCut"};
const char* const kLists[4] = {"PolyDropDown", "Func", "Mouse", "ShortCut"};

// Works on its own copy, so the argument keeps its order. QString compares character codes, which
// puts capitals before small letters: "Zoom" comes before "arc".
QStringList Sorted(QStringList items) {
  std::sort(items.begin(), items.end());
  return items;
}

// The captions the lists offer, from the core's window model.
QStringList PolyCaptions() {
  // Stays empty when TheSystem is null or is not a SystemImp; the combo box then has no entries
  // and its current text is empty.
  QStringList out;
  if (auto* system = dynamic_cast<SystemImp*>(TheSystem))
    for (const MenuItem& item : system->Window().menus.polyMenu.items)
      if (!item.IsSeparator()) out << AnsiToQString(MenuCaptionText(item.caption));
  return out;
}

// Reads the items of the menu named HotKeys1 and gives an empty list when there is none. The
// captions are taken as they are, whereas PolyCaptions passes them through MenuCaptionText.
QStringList HotKeyCaptions() {
  QStringList out;
  if (auto* system = dynamic_cast<SystemImp*>(TheSystem))
    if (MenuItem* hotKeys = system->Window().menus.Find("HotKeys1"))
      for (const MenuItem& item : hotKeys->items)
        if (!item.IsSeparator()) out << AnsiToQString(item.caption);
  return out;
}

// Null entries of the command table are skipped. A record stores the display name itself, which
// lets ShowButton find the entry again by its exact text.
QStringList CommandNames() {
  QStringList out;
  if (TheSystem)
    for (TFunction* command : TheSystem->CommandTable)
      if (command) out << AnsiToQString(command->DisplayName().str());
  return out;
}

// Gives one hexadecimal digit for 0 to 15: 9 gives "9" and 10 gives "A". The digit is also part of
// the object names, such as "ButtonA" and "StaticTextA".
QString ButtonName(int n) { return QString::number(n, 16).toUpper(); }

}  // namespace

void TPuckLabel::SetColour(const QColor& colour) {
  // A label does not paint its own background by default, so the palette colour would stay
  // invisible without this.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, colour);
  setPalette(p);
}

void TPuckLabel::mousePressEvent(QMouseEvent* event) {
  if (onMouseDown) onMouseDown();
  // An accepted press does not travel on to the group box behind the label.
  event->accept();
}

TConfigDigitizer::TConfigDigitizer(QWidget* owner, bool save, TWinTab* tablet)
    : QDialog(owner), save_(save), tablet_(tablet) {
  setObjectName("ConfigDigitizer");
  SetVclClass(this, "TConfigDigitizer");
  setModal(true);
  setWindowTitle("Configure Digitizer Buttons");

  // The puck: sixteen buttons in four rows, each a shape with its static text over it.
  auto* puck = PlacedControl<QGroupBox>(this, "PuckGroup", "TGroupBox", 12, 8, 200, 200);
  puck->setTitle("Puck");
  for (int n = 0; n < 16; ++n) {
    // Columns are 44 pixels apart and rows 42: button 6 is in column 2 and row 1, so x is 16 + 88
    // = 104 and y is 28 + 42 = 70.
    const int x = 16 + (n % 4) * 44, y = 28 + (n / 4) * 42;
    shapes_[n] = PlacedControl<TPuckLabel>(puck, "Button" + ButtonName(n), "TShape", x, y, 36, 34);
    shapes_[n]->setFrameShape(QFrame::Box);
    // Created after its shape, because Qt stacks later siblings on top; the digit would otherwise
    // be covered.
    texts_[n] = PlacedControl<TPuckLabel>(puck, "StaticText" + ButtonName(n), "TStaticText", x + 10, y + 8, 16, 18);
    texts_[n]->setText(ButtonName(n));
    texts_[n]->setAlignment(Qt::AlignCenter);
    // Both labels get the same handler, since a click in the middle hits the text and not the
    // shape below it.
    for (TPuckLabel* l : {shapes_[n], texts_[n]}) {
      l->SetColour(Qt::white);
      l->onMouseDown = [this, n] { SelectButton(n); };
    }
  }

  auto* buttonLabel = PlacedControl<QLabel>(this, "ButtonLabel", "TLabel", 228, 14, 100, 20);
  buttonLabel->setText("Button");
  digitizerButton_ = PlacedControl<QComboBox>(this, "DigitizerButton", "TComboBox", 228, 34, 80, 24);
  // The item index is the button number, which ShowButton and AddClick rely on.
  for (int n = 0; n < 16; ++n) digitizerButton_->addItem(ButtonName(n));
  auto* commandLabel = PlacedControl<QLabel>(this, "CommandLabel", "TLabel", 320, 14, 100, 20);
  commandLabel->setText("Current Setting");
  command_ = PlacedControl<QLineEdit>(this, "Command", "TEdit", 320, 34, 220, 24);
  command_->setReadOnly(true);

  activeGroup_ = PlacedControl<QGroupBox>(this, "ActiveGroup", "TRadioGroup", 228, 68, 100, 140);
  activeGroup_->setTitle("Type");
  for (int m = 0; m < 4; ++m) {
    groupItems_[m] = new QRadioButton(kModes[m], activeGroup_);
    groupItems_[m]->setGeometry(10, 24 + m * 28, 84, 24);
    // The signal clicked comes from the user only, not from setChecked, so ShowButton calls
    // ActiveGroupClick itself.
    connect(groupItems_[m], &QRadioButton::clicked, this, [this] { ActiveGroupClick(); });
  }
  for (int m = 0; m < 4; ++m)
    lists_[m] = PlacedControl<QComboBox>(this, kLists[m], "TComboBox", 340, 88 + m * 28, 200, 24);
  // Poly captions keep the menu's order and the mouse entries a fixed one; command names and hot
  // keys are sorted.
  lists_[0]->addItems(PolyCaptions());
  lists_[1]->addItems(Sorted(CommandNames()));
  lists_[2]->addItems({"None", "Left Button", "Right Button"});
  lists_[3]->addItems(Sorted(HotKeyCaptions()));
  add_ = PlacedControl<QPushButton>(this, "Add", "TButton", 340, 208, 100, 28);
  add_->setText("Set");

  auto* scaleLabel = PlacedControl<QLabel>(this, "ScaleLabel", "TLabel", 12, 220, 60, 20);
  scaleLabel->setText("Scale");
  scale_ = PlacedControl<QLineEdit>(this, "Scale", "TEdit", 76, 218, 80, 24);
  auto* rotationLabel = PlacedControl<QLabel>(this, "RotationLabel", "TLabel", 12, 250, 60, 20);
  rotationLabel->setText("Rotation");
  rotation_ = PlacedControl<QLineEdit>(this, "Rotation", "TEdit", 76, 248, 80, 24);

  present_ = PlacedControl<QLabel>(this, "Present", "TLabel", 12, 282, 200, 20);
  mode_ = PlacedControl<QLabel>(this, "Mode", "TLabel", 12, 302, 200, 20);
  coord_ = PlacedControl<QLabel>(this, "CoordLabel", "TLabel", 12, 322, 360, 20);
  coord_->setText("Digitizer Coordinates ");

  ok_ = PlacedControl<QPushButton>(this, "OkButton", "TButton", 360, 316, 88, 28);
  ok_->setText("OK");
  ok_->setDefault(true);
  cancel_ = PlacedControl<QPushButton>(this, "CancelButton", "TButton", 456, 316, 88, 28);
  cancel_->setText("Cancel");
  resize(556, 356);

  // This signal also fires when code changes the index, hence the QSignalBlocker wherever the form
  // sets it.
  connect(digitizerButton_, &QComboBox::currentIndexChanged, this, [this] { DigitizerButtonChange(); });
  connect(add_, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(ok_, &QPushButton::clicked, this, [this] {
    // A scale or rotation that is no number is refused; the form stays open on it.
    if (!AcceptNumber(scale_) || !AcceptNumber(rotation_)) return;
    OkClick();
    accept();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  // A null tablet gives "Digitizer not detected" and "Mouse Mode".
  const bool present = tablet_ && tablet_->Present();
  present_->setText(present ? "Digitizer detected" : "Digitizer not detected");
  mode_->setText(tablet_ && tablet_->RelativeMode() ? "Digitizer Mode" : "Mouse Mode");
  if (TheSystem)
    for (int n = 0; n < 16; ++n) buttons_[n] = TheSystem->DigitizerButtons[n];
  for (QComboBox* list : lists_) list->setCurrentIndex(0);
  {
    // Adding the first item already made it current, so setting index 0 may raise no signal at
    // all. The signal is blocked and ShowButton called directly, which loads the record exactly
    // once.
    const QSignalBlocker quiet(digitizerButton_);
    digitizerButton_->setCurrentIndex(0);
  }
  ShowButton(0);
  scale_->setText(AnsiToQString(FloatToStrGeneral(tablet_ ? tablet_->Scale : 0)));
  rotation_->setText(AnsiToQString(FloatToStrGeneral(tablet_ ? tablet_->get_rot() : 0)));
  base_.Created();
}

// The radio buttons themselves hold the type. The result -1 means that none is checked;
// ActiveGroupClick then disables all four lists and AddClick does nothing.
int TConfigDigitizer::Mode() const {
  for (int m = 0; m < 4; ++m)
    if (groupItems_[m]->isChecked()) return m;
  return -1;
}

void TConfigDigitizer::ShowButton(int n) {
  // A combo box without a selection reports -1, which must not index buttons_.
  if (n < 0 || n > 15) return;
  const DigitButtonStruct& record = buttons_[n];
  command_->setText(AnsiToQString(record.function.str()));
  if (record.mode >= 0 && record.mode < 4) {
    groupItems_[record.mode]->setChecked(true);
    // A record with mode 2 and "Left Button" selects entry 1 of the mouse list. A text the list
    // does not hold leaves its selection alone, while the Command field still shows the stored
    // text.
    const int found = lists_[record.mode]->findText(AnsiToQString(record.function.str()), Qt::MatchExactly);
    if (found >= 0) lists_[record.mode]->setCurrentIndex(found);
  } else {
    // A stored mode the dialog does not know: no type chosen.
    for (QRadioButton* item : groupItems_) {
      // A checked button in an exclusive group refuses to be unchecked, so exclusivity is lifted
      // for the change.
      item->setAutoExclusive(false);
      item->setChecked(false);
      item->setAutoExclusive(true);
    }
  }
  ActiveGroupClick();
}

void TConfigDigitizer::ActiveGroupClick() {
  const int mode = Mode();
  for (int m = 0; m < 4; ++m) lists_[m]->setEnabled(m == mode);
}

// Changes only the copy in buttons_. With button "A", type "Mouse" and "Right Button" chosen,
// buttons_[10] gets that text and mode 2.
void TConfigDigitizer::AddClick() {
  const int mode = Mode();
  const int n = digitizerButton_->currentIndex();
  if (mode < 0 || n < 0 || n > 15) return;
  const QString text = lists_[mode]->currentText();
  command_->setText(text);
  buttons_[n].function = QStringToAnsi(text);
  buttons_[n].mode = mode;
}

void TConfigDigitizer::DigitizerButtonChange() { ShowButton(digitizerButton_->currentIndex()); }

void TConfigDigitizer::SelectButton(int n) {
  if (n < 0 || n > 15) return;
  {
    // Without the blocker a changed index would load the record here and again below; an unchanged
    // index raises no signal, so the direct call is needed anyway.
    const QSignalBlocker quiet(digitizerButton_);
    digitizerButton_->setCurrentIndex(n);
  }
  ShowButton(n);
  // All sixteen are coloured again, so the earlier choice turns white without having to be
  // remembered.
  for (int k = 0; k < 16; ++k) {
    const QColor colour = k == n ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white);
    shapes_[k]->SetColour(colour);
    texts_[k]->SetColour(colour);
  }
}

void TConfigDigitizer::OkClick() {
  if (TheSystem) {
    for (int n = 0; n < 16; ++n) TheSystem->DigitizerButtons[n] = buttons_[n];
  }
  if (tablet_) {
    // The OK handler has passed both texts through AcceptNumber before this conversion.
    tablet_->Scale = FormTextToNumber(scale_->text());
    tablet_->set_rot(FormTextToNumber(rotation_->text()));
  }
  // The call is given no records, so it has to follow the loop that copies them into the core.
  if (save_ && TheSystem) TheSystem->SaveDigitizerButtons();
}

void TConfigDigitizer::ShowCoordinates(double x, double y) {
  // Without a core the position is empty and only the caption is shown.
  const AnsiString position = TheSystem ? TheSystem->FormatCursorPosition(x, y) : AnsiString();
  coord_->setText(AnsiToQString(("Digitizer Coordinates " + position).str()));
}

void RouteDigitizerMove(SystemAbstract& system, double x, double y) {
  if (ConfigDigitizer) ConfigDigitizer->ShowCoordinates(x, y);
  else system.DigitizerMove(x, y);
}

void RouteDigitizerButtonUp(SystemAbstract& system, int button) {
  // With the form open a puck button selects its own record there and does not reach the core.
  if (ConfigDigitizer) ConfigDigitizer->SelectButton(button);
  else system.DigitizerButton(button);
}

// Sets cancelled only when the form was not accepted; after OK it keeps the value the caller gave
// it.
void DialogImp::ConfigureDigitizer(bool& cancelled) {
  TConfigDigitizer form(mainWindow, true, tablet);
  // Set before ExecModal, so that tablet events arriving while the form runs find it, and cleared
  // before the form is destroyed.
  ConfigDigitizer = &form;
  const int result = ExecModal(form);
  ConfigDigitizer = nullptr;
  if (result != QDialog::Accepted) cancelled = true;
}
