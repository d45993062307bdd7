// The dialog "Configure Digitizer Buttons": maps each of the sixteen puck buttons to a poly-line
// option, a command, a mouse button or a hot-key item, and sets the tablet's scale and rotation.
// It edits a copy of the core's button records; OK copies them back (and stores them when made
// with the save flag). While it is shown the dialog service keeps it in ConfigDigitizer, and the
// main window routes tablet moves and puck buttons to it (RouteDigitizerMove and
// RouteDigitizerButtonUp).
#pragma once

#include <QDialog>
#include <QLabel>
#include <functional>

#include "model/systemabs.h"
#include "shell/baseform.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TWinTab;

// A puck shape or its static text: a coloured, clickable label.
class TPuckLabel : public QLabel {
 public:
  explicit TPuckLabel(QWidget* parent) : QLabel(parent) {}
  std::function<void()> onMouseDown;
  // Fills the label with the colour (silver for the chosen button, else white).
  void SetColour(const QColor& colour);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class TConfigDigitizer : public QDialog {
 public:
  // The tablet of the main window (none: no tablet, its values left alone); with save set OK
  // also stores the button records in the settings.
  TConfigDigitizer(QWidget* owner, bool save, TWinTab* tablet);

  // Enables the list of the chosen mode only.
  void ActiveGroupClick();
  // The enabled list's text becomes the selected button's function, in the chosen mode.
  void AddClick();
  // Shows the button selected in DigitizerButton.
  void DigitizerButtonChange();
  // Copies the records to the core; the tablet takes the scale and rotation.
  void OkClick();
  // Button n (0 to 15) chosen: selected, shown and coloured.
  void SelectButton(int n);
  // "Digitizer Coordinates " and the core's cursor position text.
  void ShowCoordinates(double x, double y);

  const DigitButtonStruct& Record(int n) const { return buttons_[n]; }
  bool Save() const { return save_; }
  QLabel* PresentLabel() const { return present_; }
  QLabel* ModeLabel() const { return mode_; }
  QLabel* CoordLabel() const { return coord_; }
  QComboBox* DigitizerButton() const { return digitizerButton_; }
  QLineEdit* Command() const { return command_; }
  QGroupBox* ActiveGroup() const { return activeGroup_; }
  QRadioButton* GroupItem(int mode) const { return groupItems_[mode]; }
  // The list of mode 0 PolyDropDown, 1 Func, 2 Mouse, 3 ShortCut.
  QComboBox* List(int mode) const { return lists_[mode]; }
  TPuckLabel* Shape(int n) const { return shapes_[n]; }
  TPuckLabel* ShapeText(int n) const { return texts_[n]; }
  QLineEdit* ScaleEdit() const { return scale_; }
  QLineEdit* RotationEdit() const { return rotation_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  int Mode() const;
  void ShowButton(int n);

  TBaseForm base_{this};
  bool save_ = false;
  TWinTab* tablet_ = nullptr;
  DigitButtonStruct buttons_[16];
  QLabel* present_ = nullptr;
  QLabel* mode_ = nullptr;
  QLabel* coord_ = nullptr;
  QComboBox* digitizerButton_ = nullptr;
  QLineEdit* command_ = nullptr;
  QGroupBox* activeGroup_ = nullptr;
  QRadioButton* groupItems_[4] = {};
  QComboBox* lists_[4] = {};
  TPuckLabel* shapes_[16] = {};
  TPuckLabel* texts_[16] = {};
  QLineEdit* scale_ = nullptr;
  QLineEdit* rotation_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The set-up dialog while the dialog service shows it, else null.
extern TConfigDigitizer* ConfigDigitizer;

// The main window's tablet events: to the set-up dialog while it is shown, else to the core.
void RouteDigitizerMove(SystemAbstract& system, double x, double y);
void RouteDigitizerButtonUp(SystemAbstract& system, int button);
