/*
 * Holds the click box of the picker forms and the colour and button helpers the forms share. A
 * left press arms the box through pressed_, and the release over it fires click; a double click
 * disarms it, so that its second release stays silent. Painting goes through the paint function
 * when one is set, else through the fill colour.
 */
#include "shell/pickbox.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>

#include "model/colors.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/layer.h"
#include "shell/baseform.h"
#include "shell/graphicsimp.h"

TPickBox::TPickBox(QWidget* parent, const char* name, const char* vclClass, bool bordered) : QFrame(parent) {
  setObjectName(name);
  SetVclClass(this, vclClass);
  if (bordered) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
  }
}

void TPickBox::SetColour(const QColor& colour) {
  colour_ = colour;
  update();
}

void TPickBox::paintEvent(QPaintEvent* event) {
  {
    // The inner block ends this painter before QFrame::paintEvent opens its own; Qt allows one
    // active painter on a widget at a time.
    QPainter painter(this);
    if (paint) paint(painter, rect());
    else if (colour_.isValid()) painter.fillRect(contentsRect(), colour_);
  }
  QFrame::paintEvent(event);
}

void TPickBox::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QFrame::mousePressEvent(event);
}

void TPickBox::mouseReleaseEvent(QMouseEvent* event) {
  // Qt sends the release to the widget that was pressed even when the mouse has left it, so the
  // position decides whether it counts.
  const bool clicked = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (clicked && click) click();
}

void TPickBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends press, release, double click, release. With pressed_ cleared, the last release gives
  // no second click.
  pressed_ = false;
  if (event->button() == Qt::LeftButton && doubleClick) doubleClick();
}

QColor MainFormColour() { return QApplication::palette().color(QPalette::Window); }

// Red sits in the lowest byte: 255 is pure red, 65280 (255 * 256) pure green.
QColor PackedToQColor(int packed) { return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF); }

int PickerPenColour(const ColorType& colour) {
  ColorType c = colour;
  // Without a current drawing a use-layer colour goes on with the components it has.
  if (c.UseLayer() && CurrentDrawing()) {
    const ColorType& layer = CurrentDrawing()->Layer(CurrentDrawing()->currentLayer).color;
    c = ColorType(layer.red, layer.green, layer.blue);
  }
  if (const AbstractGraphics* screen = AbstractGraphics::Screen()) c = screen->DisplayColour(c);
  return PackRGB(c.red, c.green, c.blue);
}

QPushButton* FormButton(QWidget* parent, const char* name, const char* caption, int x, int y, int width) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  SetVclClass(b, "TButton");
  b->setGeometry(x, y, width, 25);
  return b;
}

void AddOkCancel(QDialog& form, int right, int y, QPushButton*& ok, QPushButton*& cancel) {
  // With right = 189, OK starts at 189 - 144 - 6 = 39 and ends at 111, and Cancel runs from 117 to
  // 189, leaving a gap of 6.
  ok = FormButton(&form, "OkButton", "OK", right - 2 * 72 - 6, y, 72);
  cancel = FormButton(&form, "CancelButton", "Cancel", right - 72, y, 72);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &form, [&form] { form.done(1); });
  QObject::connect(cancel, &QPushButton::clicked, &form, [&form] { form.done(2); });
}
