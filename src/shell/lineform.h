// The line-type picker "Select Line Type": five strips Line1 .. Line5 showing line styles 0 .. 4
// (solid, dashed, dotted, dash-dot, dash-dot-dot) in the pen colour on the main window's form
// colour, and the strip UserPattern with the selection; a click selects a strip, a double click
// selects it and closes with OK (1); Cancel is 2.
#pragma once

#include <QDialog>

#include "model/colors.h"
#include "shell/baseform.h"

class QPushButton;
class QWidget;
class TPickBox;

class TLineForms : public QDialog {
 public:
  explicit TLineForms(QWidget* owner);

  // What the dialog service presets: the pen colour is the display colour of colour (the current
  // layer's colour for a use-layer colour), the selected style the style.
  void Open(const ColorType& colour, int style);
  int Preset() const { return preset_; }

  int PenColour() const { return penColour_; }
  void SetPenColour(int packed) { penColour_ = packed; }

  // The selected line style := style; the strip repaints.
  void SelectStyle(int style);
  int Style() const { return style_; }

  TPickBox* Line(int n) const { return lines_[n - 1]; }
  TPickBox* UserPattern() const { return userPattern_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  // Fills r with the main window's form colour, then draws a line across its middle row in the
  // pen colour and the canvas pen style of the line style.
  void PaintSample(QPainter& painter, const QRect& r, int style) const;

  void reject() override;

 private:
  TBaseForm base_{this};
  int penColour_ = 0;
  int style_ = 0;
  int preset_ = 0;
  TPickBox* lines_[5] = {};
  TPickBox* userPattern_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The style that DialogAbs::AskLineStyle answers: OK (1) the form's style, else the preset.
int LineFormAnswer(const TLineForms& form, int result);
