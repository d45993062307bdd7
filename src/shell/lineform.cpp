/*
 * Builds a modal picker whose sample strips share one paint routine, and returns the chosen line
 * style to the dialog service. AskLineStyle creates the form, calls Open with the pen colour and
 * starting style, runs it modally and turns the result code into a style. Clicks change only the
 * current style, so the starting one survives for a cancel.
 */
#include "shell/lineform.h"

#include <QPainter>
#include <QPushButton>

#include "shell/dialogimp.h"
#include "shell/graphicsimp.h"
#include "shell/pickbox.h"

namespace {

constexpr int kStripWidth = 179, kStripHeight = 16, kMargin = 8;

// A strip in a single-border panel.
TPickBox* Strip(QWidget* parent, const char* name, int y) {
  // The panel is two pixels larger than the box each way, so the strip leaves its border
  // uncovered.
  auto* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::Box | QFrame::Plain);
  panel->setGeometry(kMargin, y, kStripWidth + 2, kStripHeight + 2);
  auto* box = new TPickBox(panel, name, "TPaintBox", false);
  box->setGeometry(1, 1, kStripWidth, kStripHeight);
  return box;
}

}  // namespace

TLineForms::TLineForms(QWidget* owner) : QDialog(owner) {
  setObjectName("LineForms");
  setModal(true);
  setWindowTitle("Select Line Type");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  userPattern_ = Strip(this, "UserPattern", kMargin);
  userPattern_->paint = [this](QPainter& p, const QRect& r) { PaintSample(p, r, style_); };
  const int top = kMargin + kStripHeight + 2 + 8;
  for (int n = 1; n <= 5; ++n) {
    const std::string name = "Line" + std::to_string(n);
    TPickBox* line = Strip(this, name.c_str(), top + (n - 1) * (kStripHeight + 6));
    // n is captured by value because the handlers run after the loop has ended.
    line->paint = [this, n](QPainter& p, const QRect& r) { PaintSample(p, r, n - 1); };
    line->click = [this, n] { SelectStyle(n - 1); };
    line->doubleClick = [this] { done(1); };
    lines_[n - 1] = line;
  }
  // With top at 34 the strips start at 34, 56, 78, 100 and 122, which puts the buttons at 148.
  const int buttons = top + 5 * (kStripHeight + 6) + 4;
  AddOkCancel(*this, kMargin + kStripWidth + 2, buttons, ok_, cancel_);
  setFixedSize(kStripWidth + 2 * kMargin + 2, buttons + 25 + kMargin);
  base_.Created();
}

void TLineForms::Open(const ColorType& colour, int style) {
  penColour_ = PickerPenColour(colour);
  preset_ = style;
  style_ = style;
  userPattern_->update();
}

void TLineForms::SelectStyle(int style) {
  style_ = style;
  userPattern_->repaint();
}

void TLineForms::PaintSample(QPainter& painter, const QRect& r, int style) const {
  painter.fillRect(r, MainFormColour());
  // Width 0 makes a cosmetic pen, one pixel wide under any painter scaling.
  painter.setPen(QPen(PackedToQColor(penColour_), 0, PenStyleOf(style)));
  const int m = r.top() + r.height() / 2;
  painter.drawLine(0, m, r.left() + r.width(), m);
}

// Escape and the close box also arrive here, so they end with 2 as well.
void TLineForms::reject() { done(2); }

int LineFormAnswer(const TLineForms& form, int result) { return result == 1 ? form.Style() : form.Preset(); }

int DialogImp::AskLineStyle(ColorType colour, int style) {
  TLineForms form(mainWindow);
  form.Open(colour, style);
  return LineFormAnswer(form, ExecModal(form));
}
