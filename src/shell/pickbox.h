// The clickable boxes of the picker and layer forms: a panel or paint box that fills itself with
// a colour or paints through a function, and tells clicks and double clicks. A click comes when
// the button goes up over the box after it went down there; the second press of a double click
// gives the double click and no click.
#pragma once

#include <QColor>
#include <QFrame>
#include <functional>

class QDialog;
class QPainter;
class QPushButton;

class TPickBox : public QFrame {
 public:
  // A box with its component name and kind ("TPanel", "TPaintBox"); bordered: a single black
  // border around the inside.
  TPickBox(QWidget* parent, const char* name, const char* vclClass, bool bordered);

  // Paints the box (the whole widget rectangle); none: the inside is filled with colour.
  std::function<void(QPainter& painter, const QRect& r)> paint;
  std::function<void()> click;
  std::function<void()> doubleClick;

  QColor Colour() const { return colour_; }
  void SetColour(const QColor& colour);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QColor colour_;
  bool pressed_ = false;
};

// The main window's form colour, on which samples are painted.
QColor MainFormColour();
// The Qt colour of a canvas colour value (red + green * 256 + blue * 65536).
QColor PackedToQColor(int packed);

class ColorType;
// The colour a picker draws its samples in: a use-layer colour resolves to the current layer's
// colour, then the screen graphics' display colour (white shows black on a white background,
// black white on a black one); as a canvas colour value.
int PickerPenColour(const ColorType& colour);

// A push button of a form (vclClass "TButton"), 25 pixels high.
QPushButton* FormButton(QWidget* parent, const char* name, const char* caption, int x, int y, int width);
// The buttons OkButton "OK" (modal result 1, the default) and CancelButton "Cancel" (2), 72
// pixels wide, side by side ending at right.
void AddOkCancel(QDialog& form, int right, int y, QPushButton*& ok, QPushButton*& cancel);
