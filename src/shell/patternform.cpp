/*
 * Builds the fill picker and turns the way it closes into a pattern name. Open presets the colour
 * and the selection, a click on a sample goes through SelectPattern, and the strip repaints from
 * style_. The samples read the pen colour when they paint, so nothing is cached per box.
 * AskFillPattern runs the form modally and PatternFormAnswer then chooses between the selection
 * and the preset.
 */
#include "shell/patternform.h"

#include <QPainter>
#include <QPushButton>

#include "shell/dialogimp.h"
#include "shell/graphicsimp.h"
#include "shell/pickbox.h"

namespace {

// The fill of box n (1 .. 8): the first row shows "NONE" before "SOLID".
constexpr int kBoxFill[8] = {1, 0, 2, 3, 4, 5, 6, 7};
// The boxes in reading order.
constexpr int kReadingOrder[8] = {2, 1, 3, 4, 5, 6, 7, 8};
constexpr int kBoxWidth = 42, kBoxHeight = 35, kMargin = 8, kStripWidth = 179;

// Fill 8 has no sample among the boxes, whose fills run from 0 to 7, and is shown solid.
Qt::BrushStyle StyleOfFill(int fill) { return fill == 8 ? Qt::SolidPattern : BrushStyleOf(fill); }

}  // namespace

TPatternForm::TPatternForm(QWidget* owner) : QDialog(owner) {
  setObjectName("PatternForm");
  setModal(true);
  setWindowTitle("Select Fill Pattern");
  auto* strip = new QFrame(this);
  strip->setFrameStyle(QFrame::Box | QFrame::Plain);
  strip->setGeometry(kMargin, kMargin, kStripWidth + 2, 18);
  userPattern_ = new TPickBox(strip, "UserPattern", "TPaintBox", false);
  userPattern_->setGeometry(1, 1, kStripWidth, 16);
  userPattern_->paint = [this](QPainter& p, const QRect& r) { PaintSample(p, r, style_); };
  const int top = kMargin + 18 + 8;
  for (int i = 0; i < 8; ++i) {
    const int n = kReadingOrder[i];
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Places step 46 pixels across and 39 down: i = 5 is column 1 of row 1, at x = 8 + 46 = 54 and
    // y = 34 + 39 = 73.
    panel->setGeometry(kMargin + (i % 4) * (kBoxWidth + 4), top + (i / 4) * (kBoxHeight + 4), kBoxWidth + 2,
                       kBoxHeight + 2);
    const std::string name = "PaintBox" + std::to_string(n);
    auto* box = new TPickBox(panel, name.c_str(), "TPaintBox", false);
    box->setGeometry(1, 1, kBoxWidth, kBoxHeight);
    // The place on the form and the box number differ: the first place (i = 0) holds PaintBox2
    // with fill 0, the second PaintBox1 with fill 1.
    const int fill = kBoxFill[n - 1];
    box->paint = [this, fill](QPainter& p, const QRect& r) { PaintSample(p, r, BrushStyleOf(fill)); };
    box->click = [this, fill] { SelectPattern(BrushStyleOf(fill), fill); };
    // The first press and release of a double click have already selected the sample, so closing
    // is all that is left to do.
    box->doubleClick = [this] { done(1); };
    boxes_[n - 1] = box;
  }
  const int buttons = top + 2 * (kBoxHeight + 4) + 8;
  AddOkCancel(*this, kMargin + kStripWidth + 2, buttons, ok_, cancel_);
  setFixedSize(kStripWidth + 2 * kMargin + 2, buttons + 25 + kMargin);
  base_.Created();
}

int TPatternForm::SampleFill(int n) { return n >= 1 && n <= 8 ? kBoxFill[n - 1] : 0; }

void TPatternForm::Open(const ColorType& colour, const AnsiString& pattern) {
  penColour_ = PickerPenColour(colour);
  preset_ = pattern;
  selected_ = PatternType(pattern);
  style_ = StyleOfFill(selected_.Index());
  userPattern_->update();
}

void TPatternForm::SelectPattern(Qt::BrushStyle style, int fillIndex) {
  selected_ = PatternType(fillIndex);
  style_ = style;
  // repaint() draws at once, where update() would wait for the event loop.
  userPattern_->repaint();
}

void TPatternForm::PaintSample(QPainter& painter, const QRect& r, Qt::BrushStyle style) const {
  painter.fillRect(r, MainFormColour());
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(QBrush(PackedToQColor(penColour_), style));
  // An outline one pixel wide reaches one pixel past the rectangle's width and height, so both
  // shrink by one to keep it inside the box.
  painter.drawRect(r.adjusted(0, 0, -1, -1));
}

// Esc and the close box arrive here as well, and so give 2 instead of Qt's 0.
void TPatternForm::reject() { done(2); }

AnsiString PatternFormAnswer(const TPatternForm& form, int result) {
  return result == 1 ? form.Selected().Name() : form.Preset();
}

AnsiString DialogImp::AskFillPattern(ColorType colour, const AnsiString& pattern) {
  TPatternForm form(mainWindow);
  form.Open(colour, pattern);
  return PatternFormAnswer(form, ExecModal(form));
}
