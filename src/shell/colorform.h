// The colour picker "Color Selection": sixteen swatches Panel11 .. Panel44 (first digit the
// column, second the row), the strip UserColor with the chosen colour, and the buttons
// "Use Layer Color" (modal result 4), "Select Custom Color..." (3), "OK" (1) and "Cancel" (2).
// A click on a swatch chooses its colour, a double click chooses it and closes with OK.
#pragma once

#include <QDialog>

#include "model/colors.h"
#include "shell/baseform.h"

class QPushButton;
class QWidget;
class TPickBox;

class TColorForm : public QDialog {
 public:
  // The chosen colour is "USELAYERCOLOR".
  explicit TColorForm(QWidget* owner);

  // What the dialog service presets: the colour to start from (a use-layer colour is shown as
  // the current drawing's current layer's colour) and whether "Use Layer Color" may be pressed.
  void Open(const ColorType& colour, bool allowLayerColour);
  // The colour the opener passed to Open.
  const ColorType& Preset() const { return preset_; }

  // The chosen colour := colour; the strip shows it.
  void SetColour(const ColorType& colour);
  const ColorType& Colour() const { return colour_; }

  // The colour of the swatch in column col and row row (1 .. 4).
  static ColorType SwatchColour(int col, int row);
  TPickBox* Panel(int col, int row) const { return panels_[col - 1][row - 1]; }
  TPickBox* UserColor() const { return userColor_; }
  QPushButton* DefaultLayerButton() const { return layerButton_; }
  QPushButton* SelectColorButton() const { return customButton_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  void FormShow();
  void PanelClick(int col, int row);
  void PanelDblClick();

 public:
  // Closing by the window's close box or Escape is Cancel (2).
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TBaseForm base_{this};
  ColorType colour_{"USELAYERCOLOR"};
  ColorType preset_{"USELAYERCOLOR"};
  ColorType shown_{"USELAYERCOLOR"};  // the preset as Open wrote it into the form
  TPickBox* panels_[4][4] = {};
  TPickBox* userColor_ = nullptr;
  QPushButton* layerButton_ = nullptr;
  QPushButton* customButton_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;

  friend ColorType ColorFormAnswer(TColorForm& form, int result, QWidget* parent);
};

// The colour that DialogAbs::AskColor answers for the form's close (the form opened with Open):
// OK (1) the chosen colour, or the preset itself when no swatch was chosen; 3 the platform colour
// dialog on parent, its colour when one is chosen; 4 the use-layer colour; anything else the
// preset.
ColorType ColorFormAnswer(TColorForm& form, int result, QWidget* parent);
