// The colour, fill-pattern and line-type pickers, alone and as the dialog service opens them,
// offscreen and answered by the modal hook.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QImage>
#include <QPushButton>
#include <functional>

#include "model/drawing.h"
#include "model/layer.h"
#include "pickerfixture.h"
#include "qt_environment.h"
#include "shell/colorform.h"
#include "shell/dialogimp.h"
#include "shell/graphicsimp.h"
#include "shell/lineform.h"
#include "shell/patternform.h"
#include "shell/pickbox.h"

namespace {

// Tests three picker forms and the dialog service calls that open them. A test stores a handler
// for the form it expects and calls an Ask method; the fixture's modal hook hands the opened form
// to that handler, which clicks in it and closes it, and the test compares what the Ask call
// returns. Tests of appearance alone build a form directly and call Open or FormShow, so the hook
// plays no part. Handlers capture test locals by reference, so they are valid only within the test
// that set them.
QColor Q(const ColorType& c) { return QColor(c.red, c.green, c.blue); }

// Routes each modal dialog to the handler for its type. A dialog whose handler is empty is
// reported as unknown, and the fixture's hook then rejects it.
class PickerTest : public PickerFixture {
 protected:
  void SetUp() override {
    // The base installs the services and the hook first. The hook reads answer only when a dialog
    // opens, so setting it afterwards is in time.
    PickerFixture::SetUp();
    answer = [this](QDialog& d) {
      if (auto* form = dynamic_cast<TColorForm*>(&d); form && colour) colour(*form);
      else if (auto* form = dynamic_cast<TPatternForm*>(&d); form && pattern) pattern(*form);
      else if (auto* form = dynamic_cast<TLineForms*>(&d); form && line) line(*form);
      else if (auto* box = dynamic_cast<QColorDialog*>(&d); box && platform) platform(*box);
      else return false;
      // True says only that a handler ran: the hook then leaves the dialog alone, so the handler
      // has to close it itself.
      return true;
    };
  }

  std::function<void(TColorForm&)> colour;
  std::function<void(TPatternForm&)> pattern;
  std::function<void(TLineForms&)> line;
  std::function<void(QColorDialog&)> platform;
};

TEST_F(PickerTest, ColourSwatchesAndButtons) {
  TColorForm form(nullptr);
  EXPECT_EQ(form.windowTitle(), "Color Selection");
  EXPECT_TRUE(form.Colour().UseLayer());
  form.FormShow();
  const struct {
    int col, row;
    const char* name;
  } swatches[] = {{1, 1, "BLACK"}, {2, 1, "BLUE"}, {4, 1, "CYAN"}, {1, 2, "RED"}, {3, 2, "BROWN"},
                  {1, 3, "DARKGRAY"}, {3, 3, "LIGHTGREEN"}, {1, 4, "LIGHTRED"}, {3, 4, "YELLOW"}, {4, 4, "WHITE"}};
  for (const auto& s : swatches) {
    EXPECT_EQ(TColorForm::SwatchColour(s.col, s.row), ColorType(s.name)) << s.name;
    EXPECT_EQ(form.Panel(s.col, s.row)->Colour(), Q(ColorType(s.name))) << s.name;
    // The name holds the column before the row: BLUE at column 2, row 1 is "Panel21".
    EXPECT_EQ(form.Panel(s.col, s.row)->objectName(),
              QString("Panel%1%2").arg(s.col).arg(s.row));
  }
  form.Open(ColorType("RED"), false);
  EXPECT_FALSE(form.DefaultLayerButton()->isEnabled());
  form.Open(ColorType("RED"), true);
  EXPECT_TRUE(form.DefaultLayerButton()->isEnabled());
}

TEST_F(PickerTest, AskColorOkWithoutAClickGivesThePreset) {
  colour = [](TColorForm& f) { f.OkButton()->click(); };
  const ColorType presets[] = {ColorType("RED"), ColorType(1, 2, 3), ColorType("USELAYERCOLOR"), ColorType(0, 0, 192, true)};
  for (const ColorType& preset : presets)
    EXPECT_EQ(dialogs.AskColor(preset, true), preset) << preset.Name("custom").str();
  // One opening for each preset, so a preset handed back without showing the form would fail here.
  EXPECT_EQ(opened, 4);
}

TEST_F(PickerTest, UseLayerPresetShowsTheCurrentLayersColour) {
  drawing.currentLayer = 3;
  drawing.Layer(3).color = ColorType("RED");
  QColor strip;
  colour = [&](TColorForm& f) {
    strip = f.UserColor()->Colour();
    f.CancelButton()->click();
  };
  // Cancel returns the preset itself, not the RED of layer 3 that it was resolved to for display.
  EXPECT_EQ(dialogs.AskColor(ColorType("USELAYERCOLOR"), true), ColorType("USELAYERCOLOR"));
  EXPECT_EQ(strip, Q(ColorType("RED")));
}

TEST_F(PickerTest, SwatchClicksChooseAndDoubleClickCloses) {
  colour = [](TColorForm& f) {
    Click(f.Panel(2, 1));
    EXPECT_EQ(f.Colour(), ColorType("BLUE"));
    EXPECT_EQ(f.UserColor()->Colour(), Q(ColorType("BLUE")));
    // DoubleClick sends a plain click first, so the swatch is chosen before the double click
    // closes the form; OK is not needed.
    DoubleClick(f.Panel(3, 3));
  };
  EXPECT_EQ(dialogs.AskColor(ColorType("RED"), true), ColorType("LIGHTGREEN"));
  // A click then Cancel keeps the colour passed in.
  colour = [](TColorForm& f) {
    Click(f.Panel(2, 1));
    f.CancelButton()->click();
  };
  EXPECT_EQ(dialogs.AskColor(ColorType("RED"), true), ColorType("RED"));
}

TEST_F(PickerTest, LayerAndCustomButtonsLeaveTheFormsColour) {
  ColorType left;
  int result = 0;
  const auto press = [&](QPushButton* (TColorForm::*button)() const) {
    // The member pointer is captured by value because press has returned by the time the handler
    // runs; left and result live in the test and are captured by reference.
    colour = [&, button](TColorForm& f) {
      Click(f.Panel(2, 1));
      // Connected before the button is pressed, since the form finishes during that click.
      QObject::connect(&f, &QDialog::finished, [&](int r) { result = r; });
      (f.*button)()->click();
      left = f.Colour();
    };
  };
  press(&TColorForm::DefaultLayerButton);
  // BLUE was clicked first and is still the form's colour, so the answer has to come from result
  // code 4 and not from Colour.
  EXPECT_EQ(dialogs.AskColor(ColorType("RED"), true), ColorType("USELAYERCOLOR"));
  EXPECT_EQ(result, 4);
  EXPECT_EQ(left, ColorType("BLUE"));

  // 3: the platform colour dialog opens on the shown colour; its colour, or the one passed in.
  press(&TColorForm::SelectColorButton);
  QColor offered;
  platform = [&](QColorDialog& d) {
    // Read before the colour is changed below. It is RED, the colour passed to AskColor, although
    // BLUE was clicked in the form.
    offered = d.currentColor();
    d.setCurrentColor(QColor(10, 20, 30));
    d.accept();
  };
  EXPECT_EQ(dialogs.AskColor(ColorType("RED"), true), ColorType(10, 20, 30));
  EXPECT_EQ(result, 3);
  EXPECT_EQ(left, ColorType("BLUE"));
  EXPECT_EQ(offered, Q(ColorType("RED")));
  platform = [](QColorDialog& d) { d.reject(); };
  EXPECT_EQ(dialogs.AskColor(ColorType("RED"), true), ColorType("RED"));
}

TEST_F(PickerTest, PatternFormPresetAndSamples) {
  struct Case {
    const char* fill;
    Qt::BrushStyle style;
  } cases[] = {{"NONE", Qt::NoBrush}, {"LINE", Qt::BDiagPattern}, {"HATCH", Qt::VerPattern},
               {"PICTURE", Qt::SolidPattern}, {"USER_FILL", Qt::NoBrush}};
  for (const Case& c : cases) {
    // A style that no case expects, so the check fails if the handler never runs.
    Qt::BrushStyle shown = Qt::Dense1Pattern;
    pattern = [&](TPatternForm& f) {
      shown = f.SelectedStyle();
      f.OkButton()->click();
    };
    EXPECT_EQ(dialogs.AskFillPattern(ColorType("RED"), c.fill), c.fill);
    EXPECT_EQ(shown, c.style) << c.fill;
  }
  // The boxes in reading order: "NONE" first, then "SOLID".
  const struct {
    int box;
    const char* fill;
  } boxes[] = {{2, "NONE"}, {1, "SOLID"}, {3, "LINE"}, {4, "LTSLASH"}, {5, "SLASH"}, {6, "BKSLASH"}, {7, "LTBKSLASH"}, {8, "HATCH"}};
  for (const auto& b : boxes) {
    pattern = [&](TPatternForm& f) {
      Click(f.PaintBox(b.box));
      f.OkButton()->click();
    };
    EXPECT_EQ(dialogs.AskFillPattern(ColorType("RED"), "SOLID"), b.fill) << b.box;
  }
  pattern = [](TPatternForm& f) { DoubleClick(f.PaintBox(6)); };
  EXPECT_EQ(dialogs.AskFillPattern(ColorType("RED"), "NONE"), "BKSLASH");
  pattern = [](TPatternForm& f) {
    Click(f.PaintBox(6));
    f.CancelButton()->click();
  };
  EXPECT_EQ(dialogs.AskFillPattern(ColorType("RED"), "LINE"), "LINE");
}

// The pixels of a strip's middle row, each true when it has the colour.
std::vector<bool> MiddleRow(TPickBox* strip, const QColor& colour) {
  // The loop uses the image's size, not the widget's, because a grab can have more pixels than the
  // widget on a dense screen.
  const QImage image = strip->grab().toImage();
  std::vector<bool> row;
  for (int x = 0; x < image.width(); ++x) row.push_back(image.pixelColor(x, image.height() / 2) == colour);
  return row;
}

// Lengths of the runs of true, from the first.
std::vector<int> Runs(const std::vector<bool>& row) {
  std::vector<int> runs;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (!row[i]) continue;
    // A run starts at the first pixel or after a false one, so back() always has an entry. For
    // example true, true, false, true gives 2, 1.
    if (i == 0 || !row[i - 1]) runs.push_back(0);
    ++runs.back();
  }
  return runs;
}

TEST_F(PickerTest, LineStripsShowTheStylesInThePenColour) {
  TLineForms form(nullptr);
  EXPECT_EQ(form.windowTitle(), "Select Line Type");
  form.Open(ColorType("BLUE"), 0);
  const QColor blue = Q(ColorType("BLUE"));
  const std::vector<bool> solid = MiddleRow(form.Line(1), blue);
  EXPECT_EQ(std::count(solid.begin(), solid.end(), false), 0);
  // Dash, dot, dot, again: a long run and two short ones, repeated.
  const std::vector<int> runs = Runs(MiddleRow(form.Line(5), blue));
  // Stops before the indexing below. Five runs are compared; the sixth ensures that none of them
  // is the last one, which the strip's edge may cut short.
  ASSERT_GE(runs.size(), 6u);
  EXPECT_GT(runs[0], runs[1]);
  EXPECT_EQ(runs[1], runs[2]);
  EXPECT_EQ(runs[3], runs[0]);
  EXPECT_EQ(runs[4], runs[1]);
  // Off the line the strip is the main window's colour.
  const QImage image = form.Line(5)->grab().toImage();
  EXPECT_EQ(image.pixelColor(2, 2), MainFormColour());
}

TEST_F(PickerTest, LineAndPatternPenIsTheDisplayColour) {
  // The pen colour depends on the background, so this is set before Open: WHITE on a white
  // background is drawn black.
  session.Screen().SetWhiteBackground(true);
  drawing.Layer(0).color = ColorType("WHITE");
  TLineForms form(nullptr);
  form.Open(ColorType("WHITE"), 0);
  EXPECT_EQ(form.PenColour(), PackRGB(0, 0, 0));
  form.Open(ColorType("USELAYERCOLOR"), 0);  // layer 0's white
  EXPECT_EQ(form.PenColour(), PackRGB(0, 0, 0));
  session.Screen().SetWhiteBackground(false);
  TPatternForm patterns(nullptr);
  patterns.Open(ColorType("WHITE"), "SOLID");
  EXPECT_EQ(patterns.PenColour(), ColourNameToRGB("WHITE"));
  // The reverse case: with the white background off, BLACK is drawn white.
  patterns.Open(ColorType("BLACK"), "SOLID");
  EXPECT_EQ(patterns.PenColour(), ColourNameToRGB("WHITE"));
}

TEST_F(PickerTest, AskLineStyle) {
  line = [](TLineForms& f) { f.OkButton()->click(); };
  EXPECT_EQ(dialogs.AskLineStyle(ColorType("RED"), 3), 3);
  line = [](TLineForms& f) { DoubleClick(f.Line(5)); };
  // Strips count from 1 and styles from 0, so strip 5 gives style 4.
  EXPECT_EQ(dialogs.AskLineStyle(ColorType("RED"), 0), 4);
  line = [](TLineForms& f) {
    Click(f.Line(2));
    EXPECT_EQ(f.Style(), 1);
    f.CancelButton()->click();
  };
  // Strip 2 had set the form's style to 1, but Cancel gives back the 2 passed in.
  EXPECT_EQ(dialogs.AskLineStyle(ColorType("RED"), 2), 2);
}

}  // namespace
