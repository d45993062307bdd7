// The fill-pattern picker "Select Fill Pattern": eight samples PaintBox1 .. PaintBox8 in two rows
// of four and the strip UserPattern with the selection, each painted with the pen colour in the
// brush style of its fill (the canvas back end's mapping); a click selects a sample, a double
// click selects it and closes with OK (1); Cancel is 2.
#pragma once

#include <QDialog>

#include "model/colors.h"
#include "shell/baseform.h"

class QPushButton;
class QWidget;
class TPickBox;

class TPatternForm : public QDialog {
 public:
  // The selected fill is "NONE".
  explicit TPatternForm(QWidget* owner);

  // What the dialog service presets: the pen colour is the display colour of colour (the current
  // layer's colour for a use-layer colour) and the selection the pattern's fill with the brush
  // style of its kind (solid for "PICTURE" and for fills without a sample).
  void Open(const ColorType& colour, const AnsiString& pattern);
  const AnsiString& Preset() const { return preset_; }

  // The canvas colour value (PackRGB) of the samples.
  int PenColour() const { return penColour_; }
  void SetPenColour(int packed) { penColour_ = packed; }

  // The selected fill := PatternType(fill index), the brush style := style; the strip repaints.
  void SelectPattern(Qt::BrushStyle style, int fillIndex);
  const PatternType& Selected() const { return selected_; }
  Qt::BrushStyle SelectedStyle() const { return style_; }

  // The box of sample n (1 .. 8), its fill index and brush style.
  TPickBox* PaintBox(int n) const { return boxes_[n - 1]; }
  static int SampleFill(int n);
  TPickBox* UserPattern() const { return userPattern_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  // Fills r with the main window's form colour, then draws the rectangle r with a black outline
  // and the pen colour in the brush style.
  void PaintSample(QPainter& painter, const QRect& r, Qt::BrushStyle style) const;

  void reject() override;

 private:
  TBaseForm base_{this};
  int penColour_ = 0;
  PatternType selected_;
  Qt::BrushStyle style_ = Qt::NoBrush;
  AnsiString preset_ = "NONE";
  TPickBox* boxes_[8] = {};
  TPickBox* userPattern_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The fill that DialogAbs::AskFillPattern answers for the form's close: OK (1) the selected
// fill's name, anything else the preset.
AnsiString PatternFormAnswer(const TPatternForm& form, int result);
