/*
 * Lets the user pick a colour and turns the way the form was closed into an answer. Open must run
 * before the form is shown: it keeps the caller's colour and works out the one to display, which
 * FormShow then paints on the strip along with the swatches. Clicks change only the chosen colour,
 * and each way out closes with its own code. ColorFormAnswer reads that code and the fields of the
 * closed form, and runs the platform's colour dialog when it was asked for.
 */
#include "shell/colorform.h"

#include <QColorDialog>
#include <QPushButton>

#include "model/drawing.h"
#include "model/layer.h"
#include "shell/dialogimp.h"
#include "shell/graphicsimp.h"
#include "shell/pickbox.h"

namespace {

constexpr int kSwatchWidth = 46, kSwatchHeight = 20, kGap = 6, kMargin = 8;


QColor ToQColor(const ColorType& c) { return PackedToQColor(PackRGB(c.red, c.green, c.blue)); }

}  // namespace

TColorForm::TColorForm(QWidget* owner) : QDialog(owner) {
  setObjectName("ColorForm");
  setModal(true);
  setWindowTitle("Color Selection");
  const int gridWidth = 4 * kSwatchWidth + 3 * kGap;
  userColor_ = new TPickBox(this, "UserColor", "TPanel", true);
  userColor_->setGeometry(kMargin, kMargin, gridWidth, 24);
  const int top = kMargin + 24 + kGap;
  for (int col = 1; col <= 4; ++col) {
    for (int row = 1; row <= 4; ++row) {
      const std::string name = "Panel" + std::to_string(col) + std::to_string(row);
      auto* panel = new TPickBox(this, name.c_str(), "TPanel", true);
      panel->setGeometry(kMargin + (col - 1) * (kSwatchWidth + kGap), top + (row - 1) * (kSwatchHeight + kGap),
                         kSwatchWidth, kSwatchHeight);
      panel->click = [this, col, row] { PanelClick(col, row); };
      panel->doubleClick = [this] { PanelDblClick(); };
      panels_[col - 1][row - 1] = panel;
    }
  }
  // The grid is 4 * 46 + 3 * 6 = 202 wide, so the buttons start at 8 + 202 + 12 = 222 and the form
  // becomes 222 + 150 + 8 = 380 wide.
  const int x = kMargin + gridWidth + 2 * kGap, w = 150;
  layerButton_ = FormButton(this, "DefaultLayerButton", "Use Layer Color", x, top, w);
  customButton_ = FormButton(this, "SelectColorButton", "Select Custom Color...", x, top + 30, w);
  AddOkCancel(*this, x + w, top + 70, ok_, cancel_);
  connect(layerButton_, &QPushButton::clicked, this, [this] { done(4); });
  connect(customButton_, &QPushButton::clicked, this, [this] { done(3); });
  setFixedSize(x + w + kMargin, top + 4 * kSwatchHeight + 3 * kGap + kMargin);
  base_.Created();
}

ColorType TColorForm::SwatchColour(int col, int row) {
  // Counts along the rows from 0: column 3 of row 2 gives 1 * 4 + 2 = 6. The two ends, 0 and 15,
  // are taken by name instead of from the palette.
  const int index = (row - 1) * 4 + (col - 1);
  if (index == 0) return ColorType("BLACK");
  if (index == 15) return ColorType("WHITE");
  return ColorType::FromPalette(index);
}

void TColorForm::Open(const ColorType& colour, bool allowLayerColour) {
  // preset_ keeps the colour as passed, while shown_ and colour_ may get the layer's red, green
  // and blue instead; the strip is painted later, by FormShow.
  preset_ = colour;
  ColorType shown = colour;
  if (colour.UseLayer() && CurrentDrawing()) {
    const ColorType& layer = CurrentDrawing()->Layer(CurrentDrawing()->currentLayer).color;
    shown = ColorType(layer.red, layer.green, layer.blue, true);
  }
  shown_ = shown;
  colour_ = shown;
  layerButton_->setEnabled(allowLayerColour);
}

void TColorForm::SetColour(const ColorType& colour) {
  colour_ = colour;
  userColor_->SetColour(ToQColor(colour));
}

void TColorForm::FormShow() {
  SetColour(colour_);
  for (int col = 1; col <= 4; ++col)
    for (int row = 1; row <= 4; ++row) Panel(col, row)->SetColour(ToQColor(SwatchColour(col, row)));
}

void TColorForm::PanelClick(int col, int row) { SetColour(SwatchColour(col, row)); }

void TColorForm::PanelDblClick() { done(1); }

void TColorForm::reject() { done(2); }

void TColorForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

ColorType ColorFormAnswer(TColorForm& form, int result, QWidget* parent) {
  switch (result) {
    // When the choice still equals the colour shown, the preset is answered, so that OK without a
    // choice keeps a use-layer colour and does not freeze it to the layer's present red, green and
    // blue.
    case 1: return form.colour_ == form.shown_ ? form.preset_ : form.colour_;
    case 3: {
      const ColorType& start = form.shown_;
      QColorDialog dialog(QColor(start.red, start.green, start.blue), parent);
      dialog.setOption(QColorDialog::DontUseNativeDialog, true);
      if (ExecModal(dialog) != QDialog::Accepted) return form.preset_;
      const QColor chosen = dialog.selectedColor();
      return ColorType(chosen.red(), chosen.green(), chosen.blue());
    }
    case 4: return ColorType("USELAYERCOLOR");
    default: return form.preset_;
  }
}

ColorType DialogImp::AskColor(ColorType colour, bool allowLayerColour) {
  TColorForm form(mainWindow);
  form.Open(colour, allowLayerColour);
  const int result = ExecModal(form);
  return ColorFormAnswer(form, result, mainWindow);
}
