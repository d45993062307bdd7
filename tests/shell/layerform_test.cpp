// The layer form on a drawing of its own: rows and scrolling, the cells' clicks, typed names and
// Cancel, the buttons, and the colour cells as the screen shows them.
#include "shell/layerform.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <functional>

#include "model/drawing.h"
#include "model/layer.h"
#include "pickerfixture.h"
#include "qt_environment.h"
#include "shell/colorform.h"
#include "shell/dialogimp.h"
#include "shell/pickbox.h"

namespace {

// These tests work the layer form in two ways: built directly and filled by FormShow, or opened
// through dialogs.ShowLayers, where the hook stored in answer operates it. The hook sorts dialogs
// by type: message boxes are recorded in questions and answered by yes, while colour and layer
// forms go to the callbacks colour and layers, which must be set before the step that opens the
// form. Rows count from 1 and layers from 0, so at scroll position s row r shows layer s + r - 1.
// The checks then read both the cells and the drawing the form edits.
class LayerFormTest : public PickerFixture {
 protected:
  void SetUp() override {
    PickerFixture::SetUp();
    answer = [this](QDialog& d) {
      if (auto* box = qobject_cast<QMessageBox*>(&d)) {
        questions.push_back(QStringToAnsi(box->text()));
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
      } else if (auto* form = dynamic_cast<TColorForm*>(&d); form && colour) {
        // The callback is tested in the condition above, since calling an empty std::function
        // throws.
        colour(*form);
      } else if (auto* form = dynamic_cast<TLayerForms*>(&d); form && layers) {
        layers(*form);
      } else {
        // A colour or layer form whose callback is not set also ends here and is reported as not
        // handled.
        return false;
      }
      return true;
    };
  }

  bool yes = true;
  std::vector<std::string> questions;
  std::function<void(TColorForm&)> colour;
  std::function<void(TLayerForms&)> layers;
};

TEST_F(LayerFormTest, RowsShowNineLayersFromTheScrollPosition) {
  // Layers 15 to 18 are outside the first page, so their marks can show only after the scroll, in
  // rows 1 to 4.
  drawing.Layer(16).locked = 1;
  drawing.Layer(17).on = 0;
  drawing.Layer(18).cutRatio = 4;
  drawing.currentLayer = 15;
  TLayerForms form(nullptr);
  EXPECT_EQ(form.windowTitle(), "Set/Edit Layers");
  EXPECT_EQ(form.AllOffButton()->text(), "All Off ");
  form.FormShow();
  EXPECT_EQ(form.ScrollBar1()->maximum(), 15);
  for (int row = 1; row <= 9; ++row)
    EXPECT_EQ(form.Name(row)->text().toStdString(), "Layer" + std::to_string(row - 1));
  // Row 1 is layer 0 here, while the current layer is 15, so the mark is blank until the scroll.
  EXPECT_EQ(form.CurrentText(1), "   ");
  form.ScrollBar1()->setValue(15);
  EXPECT_EQ(form.FirstRow(), 15);
  for (int row = 1; row <= 9; ++row)
    EXPECT_EQ(form.Name(row)->text().toStdString(), "Layer" + std::to_string(row + 14));
  EXPECT_EQ(form.CurrentText(1), " * ");
  EXPECT_EQ(form.LockText(2), " * ");
  EXPECT_EQ(form.LockText(1), "   ");
  EXPECT_EQ(form.OnText(3), "Off");
  EXPECT_EQ(form.OnText(1), "On");
  EXPECT_EQ(form.RatioText(4), " 4 ");
  form.ScrollBar1()->setValue(0);
  EXPECT_EQ(form.Name(9)->text(), "Layer8");
}

TEST_F(LayerFormTest, RatioCyclesThroughOneToNine) {
  TLayerForms form(nullptr);
  form.FormShow();
  const struct {
    int from;
    bool up;
    int to;
  } cases[] = {{9, true, 1}, {1, false, 9}, {1, true, 2}, {5, false, 4}, {0, true, 1}};
  for (const auto& c : cases) {
    // The ratio is set behind the open form's back, so the click has to count from the drawing's
    // value, not from one read in FormShow. Row 3 is layer 2; 9 up wraps to 1, 1 down wraps to 9,
    // and an unset 0 goes up to 1.
    drawing.Layer(2).cutRatio = c.from;
    (c.up ? form.UpDown(3)->UpButton() : form.UpDown(3)->DownButton())->click();
    EXPECT_EQ(drawing.Layer(2).cutRatio, c.to) << c.from << (c.up ? " up" : " down");
  }
}

TEST_F(LayerFormTest, CellClicksChangeTheDrawingAtOnce) {
  TLayerForms form(nullptr);
  form.FormShow();
  // From position 3, row 1 is layer 3, row 2 is layer 4 and row 9 is layer 11.
  form.ScrollBar1()->setValue(3);
  Click(form.Lock(2));  // layer 4
  EXPECT_EQ(drawing.Layer(4).locked, 1);
  EXPECT_EQ(form.LockText(2), " * ");
  Click(form.Lock(2));
  EXPECT_EQ(drawing.Layer(4).locked, 0);
  Click(form.Current(9));
  EXPECT_EQ(drawing.currentLayer, 11);
  Click(form.On(1));
  EXPECT_EQ(drawing.Layer(3).on, 0);
  Click(form.On(1));
  EXPECT_EQ(drawing.Layer(3).on, 1);
  // Cancel keeps them: they were made on the drawing.
  layers = [](TLayerForms& f) {
    Click(f.Lock(1));
    f.CancelButton()->click();
  };
  dialogs.ShowLayers();
  // The clicks above touched only layers 3, 4 and 11, so this lock comes from the form that was
  // cancelled.
  EXPECT_EQ(drawing.Layer(0).locked, 1);
}

TEST_F(LayerFormTest, TypedNamesReachTheDrawingOnScrollOrOk) {
  layers = [](TLayerForms& f) {
    f.Name(1)->setText("Front");
    f.CancelButton()->click();
  };
  dialogs.ShowLayers();
  // Without a scroll or OK the typed text stays in the edit box, and Cancel drops it.
  EXPECT_EQ(drawing.Layer(0).name, "Layer0");
  layers = [](TLayerForms& f) {
    f.Name(1)->setText("Front");
    // The scroll stores the typed names before the rows are refilled, so "Front" reaches layer 0
    // and outlives the Cancel below.
    f.ScrollBar1()->setValue(1);
    EXPECT_EQ(f.Name(1)->text(), "Layer1");
    f.Name(1)->setText("Back");  // typed after the scroll: lost
    f.CancelButton()->click();
  };
  dialogs.ShowLayers();
  EXPECT_EQ(drawing.Layer(0).name, "Front");
  EXPECT_EQ(drawing.Layer(1).name, "Layer1");
  layers = [](TLayerForms& f) {
    // The form opens at the top again, so row 2 is layer 1. An empty name is stored as typed, not
    // replaced by the default.
    f.Name(2)->setText("");
    f.OkButton()->click();
  };
  dialogs.ShowLayers();
  EXPECT_EQ(drawing.Layer(1).name, "");
}

TEST_F(LayerFormTest, AllOnAllOffAndReset) {
  TLayerForms form(nullptr);
  form.FormShow();
  // Layer 20 is not among the nine rows shown, so the buttons must act on the whole drawing and
  // not just on the visible page.
  drawing.Layer(20).on = 1;
  form.AllOffButton()->click();
  for (int n = 0; n < LayerCount; ++n) EXPECT_EQ(drawing.Layer(n).on, 0) << n;
  form.AllOnButton()->click();
  for (int n = 0; n < LayerCount; ++n) EXPECT_EQ(drawing.Layer(n).on, 1) << n;

  drawing.Layer(1).name = "Renamed";
  drawing.Layer(1).locked = 1;
  yes = false;
  form.Reset()->click();
  EXPECT_EQ(drawing.Layer(1).name, "Renamed");
  yes = true;
  // This text is only in the cell. Reset has to refill the row from the defaults, or "typed" would
  // remain and could be stored later.
  form.Name(2)->setText("typed");
  form.Reset()->click();
  EXPECT_EQ(questions, (std::vector<std::string>{"Reset layers to defaults?", "Reset layers to defaults?"}));
  EXPECT_EQ(drawing.Layer(1).locked, 0);
  EXPECT_EQ(drawing.Layer(1).name, "Layer1");
  EXPECT_EQ(form.Name(2)->text(), "Layer1");
}

TEST_F(LayerFormTest, ColourCellAsksWithoutTheLayerButtonAndDropsTheFlag) {
  TLayerForms form(nullptr);
  form.FormShow();
  drawing.Layer(2).color = ColorType(0, 0, 192, true);
  // Starts true so that the check below also fails when the colour form never opens.
  bool layerButton = true;
  colour = [&](TColorForm& f) {
    layerButton = f.DefaultLayerButton()->isEnabled();
    f.OkButton()->click();
  };
  Click(form.Color(3));
  EXPECT_FALSE(layerButton);
  EXPECT_EQ(drawing.Layer(2).color, ColorType(0, 0, 192));
  colour = [&](TColorForm& f) {
    // OK is not clicked here: the double click alone must choose the colour and close the form.
    DoubleClick(f.Panel(4, 2));
  };
  Click(form.Color(3));
  EXPECT_EQ(drawing.Layer(2).color, ColorType("LIGHTGRAY"));
}

TEST_F(LayerFormTest, WhiteLayerCellIsBlackOnAWhiteBackground) {
  drawing.Layer(14).color = ColorType("WHITE");
  drawing.Layer(13).color = ColorType("BLACK");
  TLayerForms form(nullptr);
  form.FormShow();
  // From position 10, row 5 is layer 14 (white) and row 4 is layer 13 (black).
  form.ScrollBar1()->setValue(10);
  const auto centre = [](TPickBox* cell) {
    const QImage image = cell->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
  };
  // The background changes with no new FormShow, so the cells must choose their colour when
  // painted. Both layers take the colour that contrasts with the background: black on white, then
  // white on black.
  session.Screen().SetWhiteBackground(true);
  EXPECT_EQ(centre(form.Color(5)), QColor(Qt::black));
  EXPECT_EQ(centre(form.Color(4)), QColor(Qt::black));
  session.Screen().SetWhiteBackground(false);
  EXPECT_EQ(centre(form.Color(5)), QColor(Qt::white));
  EXPECT_EQ(centre(form.Color(4)), QColor(Qt::white));
  // A text cell: black text on white in a black frame.
  const QImage on = form.On(1)->grab().toImage();
  EXPECT_EQ(on.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(on.pixelColor(2, 2), QColor(Qt::white));
}

}  // namespace
