// The grading-arrow editor: its headers and unit lists by the core's settings, the arrow
// buttons by mode and units, the Scaled and Relative nudges around the reference layer, typed
// values, break marks, the reference row, and what OK and Cancel leave in the core.
#include <gtest/gtest.h>

#include <QMessageBox>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/session.h"
#include "core/systemimp.h"
#include "model/abstractroot.h"
#include "model/arrow.h"
#include "model/drawing.h"
#include "qt_environment.h"
#include "shell/dialogimp.h"
#include "shell/editarrowform.h"

namespace {

// The form works on state outside itself: the mode and units in the session's System, the
// reference layer in the current drawing, and the arrow it is given by pointer. The fixture
// supplies all three, starting in mode 1 with decimal inches and layer 0 as reference, and the
// tests read results back from them.
class EditArrowFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.Install();
    previous_ = CurrentDrawing();
    DrawingIfc().InitLayers(drawing);
    SetCurrentDrawing(&drawing);
    drawing.gradeLayer = 0;
    System().ArrowEditMode = 1;
    System().ArrowEditUnits = 0;
    System().Units = 1;
  }
  void TearDown() override {
    // The global pointer must leave the fixture's drawing before that member is destroyed.
    SetCurrentDrawing(previous_);
    session.Uninstall();
  }
  SystemImp& System() { return session.System(); }
  // A shown form on the arrow with the core's mode and units set first.
  std::unique_ptr<TEditArrowForm> Shown(int mode, int units) {
    // The form reads both settings when it is built, so they have to be stored before the
    // constructor runs.
    System().ArrowEditMode = mode;
    System().ArrowEditUnits = units;
    auto form = std::make_unique<TEditArrowForm>(nullptr, &arrow);
    form->show();
    QApplication::processEvents();
    return form;
  }
  static std::vector<QString> Items(QComboBox* list) {
    std::vector<QString> items;
    for (int i = 0; i < list->count(); ++i) items.push_back(list->itemText(i));
    return items;
  }

  HeadlessSession session;
  DrawingData drawing;
  DrawingData* previous_ = nullptr;
  // Tests assign a fresh arrow to this same object, so its address, which the forms hold, stays
  // valid.
  ArrowPointClass arrow{"A1"};
};

TEST_F(EditArrowFormTest, HeadersFollowTheMode) {
  auto form = Shown(0, 0);
  EXPECT_EQ(form->windowTitle(), "Edit Grading Arrows");
  EXPECT_EQ(form->XHeader()->text(), "Distance");
  EXPECT_EQ(form->YHeader()->text(), "Angle");
  for (int mode : {1, 2, 3}) {
    // Changing the index from code is enough to reach the core; no OK is needed for the mode to
    // take effect.
    form->ModeList()->setCurrentIndex(mode);
    EXPECT_EQ(System().ArrowEditMode, mode);
    EXPECT_EQ(form->XHeader()->text(), "dX");
    EXPECT_EQ(form->YHeader()->text(), "dY");
  }
  auto labels = Shown(4, 0);
  EXPECT_EQ(System().ArrowEditMode, 4);
  EXPECT_EQ(labels->XHeader()->text(), "dX");
  labels->ModeList()->setCurrentIndex(1);
  EXPECT_EQ(System().ArrowEditMode, 1);
  // There are 24 layers and nine visible rows, so the last scroll position is 24 - 9 = 15, and a
  // page is one full set of rows.
  EXPECT_EQ(form->ScrollBar()->maximum(), 15);
  EXPECT_EQ(form->ScrollBar()->pageStep(), 9);
}

TEST_F(EditArrowFormTest, UnitListsByImperialOrMetricUnits) {
  // The first pair is what the core holds before the form opens, the second what is expected
  // after. Imperial entries are stored as their index, 0 to 5, and metric ones as index plus 6. A
  // stored value from the other list falls back to the first entry and is corrected in the core at
  // once: 7 under imperial units becomes 0, and 5 under metric units becomes 6.
  struct Case {
    int systemUnits, stored;
    int selected, coreAfter;
  };
  const std::vector<QString> imperial{"Decimal", "1/2\"", "1/4\"", "1/8\"", "1/16\"", "1/32\""};
  const std::vector<QString> metric{"mm", "cm"};
  for (const Case& c : {Case{1, 3, 3, 3}, Case{1, 7, 0, 0}, Case{4, 0, 0, 6}, Case{4, 5, 0, 6}, Case{4, 7, 1, 7},
                        Case{3, 6, 0, 6}}) {
    System().Units = c.systemUnits;
    auto form = Shown(1, c.stored);
    EXPECT_EQ(Items(form->UnitList()), c.systemUnits >= 3 ? metric : imperial) << c.stored;
    EXPECT_EQ(form->UnitList()->currentIndex(), c.selected) << c.stored;
    EXPECT_EQ(System().ArrowEditUnits, c.coreAfter) << c.stored;
    form->reject();
  }
  System().Units = 4;
  auto form = Shown(1, 6);
  form->UnitList()->setCurrentIndex(1);
  EXPECT_EQ(System().ArrowEditUnits, 7);
}

TEST_F(EditArrowFormTest, XyArrowsStepByTheUnitsDenominator) {
  struct Case {
    int units;
    double step;
  };
  // For the fractions the step is 1/2^units: 3 gives 1/8 and 5 gives 1/32. Decimal, stored as 0,
  // steps by a half.
  for (const Case& c : {Case{3, 0.125}, Case{0, 0.5}, Case{5, 1.0 / 32}}) {
    arrow = ArrowPointClass("A1");
    auto form = Shown(1, c.units);
    // Button names count rows from 1, while the accessors and ArrowButton count from 0, so at
    // scroll position 0 the third button belongs to layer 2.
    form->findChild<QPushButton*>("XUp3")->click();  // layer 2
    EXPECT_TRUE(arrow.HasBreak(2));
    EXPECT_DOUBLE_EQ(arrow.GetX(2), c.step) << c.units;
    form->findChild<QPushButton*>("YDown3")->click();
    EXPECT_DOUBLE_EQ(arrow.GetY(2), -c.step) << c.units;
    EXPECT_EQ(form->BreakLabel(2)->text(), "B");
    EXPECT_EQ(form->BreakLabel(3)->text(), " ");
  }
  // Metric millimetres: a tenth of a centimetre.
  System().Units = 4;
  arrow = ArrowPointClass("A1");
  auto form = Shown(1, 6);
  // The arguments are the row, the column (0 for X or distance, 1 for Y or angle) and the
  // direction.
  form->ArrowButton(1, 0, 1);
  // Offsets are kept in inches whatever the display units, so 0.1 cm arrives as 0.1 / 2.54, about
  // 0.0394.
  EXPECT_NEAR(arrow.GetX(1), 0.1 / 2.54, 1e-12);
}

TEST_F(EditArrowFormTest, PolarArrowsChangeDistanceOrOneDegree) {
  auto form = Shown(0, 0);
  form->ArrowButton(4, 1, 1);  // at the origin: 1 degree, distance 0
  EXPECT_TRUE(arrow.HasBreak(4));
  EXPECT_DOUBLE_EQ(arrow.GetX(4), 0);
  EXPECT_DOUBLE_EQ(arrow.GetY(4), 0);
  arrow.SetBreak(5, 2, 0);
  // The point (2, 0) has distance 2 and angle 0; one degree turns it to about (1.9997, 0.0349)
  // with the distance unchanged.
  form->ArrowButton(5, 1, 1);
  EXPECT_NEAR(arrow.GetX(5), 2 * std::cos(M_PI / 180), 1e-12);
  EXPECT_NEAR(arrow.GetY(5), 2 * std::sin(M_PI / 180), 1e-12);
  form->ArrowButton(5, 0, -1);  // distance less by 1/2
  EXPECT_NEAR(std::hypot(arrow.GetX(5), arrow.GetY(5)), 1.5, 1e-12);
}

TEST_F(EditArrowFormTest, NudgesAroundTheReferenceLayer) {
  // Breaks at every layer: x = layer.
  auto fresh = [this] {
    arrow = ArrowPointClass("A1");
    // A break on each layer gives each its own offset, so a change to a neighbour shows up on that
    // layer alone. The y values start at 100 to expose a nudge that reaches the wrong coordinate.
    for (int l = 0; l < 24; ++l) arrow.SetBreak(l, l, 100 + l);
  };
  struct Case {
    int mode, reference, layer;
    std::vector<std::pair<int, double>> expected;  // layer, x after a nudge of +0.5
  };
  // Mode 2 moves only the nudged layer. Mode 3 also moves the next layer away from the reference
  // by the opposite amount: with reference 5, nudging layer 8 takes it to 8.5 and layer 9 from 9
  // to 8.5, while nudging layer 3 takes layer 2 from 2 to 1.5. Layer 23 has no neighbour further
  // out, so it moves alone. The reference layer itself does not move in either mode.
  const std::vector<Case> cases{
      {2, 5, 8, {{7, 7}, {8, 8.5}, {9, 9}}},
      {2, 5, 3, {{2, 2}, {3, 3.5}, {4, 4}}},
      {3, 5, 8, {{8, 8.5}, {9, 8.5}, {10, 10}}},
      {3, 5, 3, {{2, 1.5}, {3, 3.5}, {4, 4}}},
      {3, 5, 23, {{22, 22}, {23, 23.5}}},
      {3, 5, 22, {{22, 22.5}, {23, 22.5}}},
      {2, 5, 5, {{4, 4}, {5, 5}, {6, 6}}},  // the reference layer: nothing
      {3, 0, 0, {{0, 0}, {1, 1}}},
  };
  for (const Case& c : cases) {
    fresh();
    drawing.gradeLayer = c.reference;
    auto form = Shown(c.mode, 0);
    // Rows show nine layers from the scroll position.
    const int position = std::max(0, c.layer - 8);
    form->SetScrollPosition(position);
    EXPECT_EQ(form->RowLayer(c.layer - position), c.layer);
    form->ArrowButton(c.layer - position, 0, 1);
    for (const auto& [layer, x] : c.expected)
      EXPECT_DOUBLE_EQ(arrow.GetX(layer), x) << "mode " << c.mode << " L " << c.layer << " at " << layer;
    // The layers not listed are checked too, so a nudge that spreads further than its neighbour
    // fails.
    for (int l = 0; l < 24; ++l) {
      bool listed = false;
      for (const auto& e : c.expected) listed = listed || e.first == l;
      if (!listed) {
        EXPECT_DOUBLE_EQ(arrow.GetX(l), l) << "mode " << c.mode << " L " << c.layer << " at " << l;
      }
      EXPECT_DOUBLE_EQ(arrow.GetY(l), 100 + l);
    }
  }
}

TEST_F(EditArrowFormTest, TypedValuesSetTheRowsLayer) {
  auto form = Shown(1, 0);
  form->XEdit(3)->setText("1.25");
  // Setting the text does not touch the arrow; the value is taken when the edit is left, which
  // this call stands for.
  form->EditExit(3);
  EXPECT_TRUE(arrow.HasBreak(3));
  EXPECT_DOUBLE_EQ(arrow.GetX(3), 1.25);
  EXPECT_DOUBLE_EQ(arrow.GetY(3), 0);
  EXPECT_EQ(form->XEdit(3)->text(), "1.25");
  // An edit left unchanged changes nothing.
  form->EditExit(6);
  EXPECT_FALSE(arrow.HasBreak(6));
  // Millimetres typed are tenths of display centimetres, also as a polar distance.
  System().Units = 4;
  for (int mode : {1, 0}) {
    arrow = ArrowPointClass("A1");
    auto metric = Shown(mode, 6);
    // 25.4 mm is 2.54 cm, which is 1 inch. In mode 0 the same text is a distance at angle 0, so x
    // is again 1.
    metric->XEdit(2)->setText("25.4");
    metric->EditExit(2);
    EXPECT_NEAR(arrow.GetX(2), 1, 1e-12) << mode;
  }
}

TEST_F(EditArrowFormTest, BreakLabelTogglesAndReferenceRowIsAqua) {
  arrow.SetBreak(0, 1, 1);
  auto form = Shown(1, 0);
  EXPECT_EQ(form->BreakLabel(0)->text(), "B");
  form->BreakClick(0);  // layer 0 keeps its break and offset
  EXPECT_DOUBLE_EQ(arrow.GetX(0), 1);
  form->BreakClick(4);
  EXPECT_TRUE(arrow.HasBreak(4));
  EXPECT_EQ(form->BreakLabel(4)->text(), "B");
  // The new break takes the offset the arrow already had at that layer, here the 1 from layer 0,
  // so adding a break does not move the point.
  EXPECT_DOUBLE_EQ(arrow.GetX(4), 1);
  form->BreakClick(4);
  EXPECT_FALSE(arrow.HasBreak(4));
  EXPECT_EQ(form->BreakLabel(4)->text(), " ");

  const QColor aqua(0, 255, 255);
  drawing.gradeLayer = 2;
  // The reference layer was changed directly in the drawing, so the form has to be told to
  // repaint; a mode change or LayerClick repaints by itself.
  form->RefreshRows();
  EXPECT_NE(form->RowColour(2), aqua);  // X-Y
  form->ModeList()->setCurrentIndex(2);
  EXPECT_EQ(form->RowColour(2), aqua);
  EXPECT_EQ(form->LayerBox(2)->palette().color(QPalette::Base), aqua);
  EXPECT_EQ(form->XEdit(2)->palette().color(QPalette::Base), aqua);
  EXPECT_NE(form->RowColour(1), aqua);
  form->LayerClick(6);
  EXPECT_EQ(drawing.gradeLayer, 6);
  EXPECT_EQ(form->RowColour(6), aqua);
  EXPECT_NE(form->RowColour(2), aqua);
  EXPECT_EQ(form->LayerBox(6)->text(), QString::fromStdString(drawing.Layer(6).name.str()));
}

TEST_F(EditArrowFormTest, CancelRestoresModeAndUnitsOkKeepsThemAndTheName) {
  {
    auto form = Shown(1, 0);
    // The lists write to the core as soon as they change, so Cancel has to put the old values
    // back. The name is different: it reaches the arrow only on OK.
    form->ModeList()->setCurrentIndex(3);
    form->UnitList()->setCurrentIndex(4);
    form->NameEdit()->setText("Hem");
    form->CancelButton()->click();
    EXPECT_EQ(System().ArrowEditMode, 1);
    EXPECT_EQ(System().ArrowEditUnits, 0);
    EXPECT_EQ(arrow.GetName(), "A1");
  }
  auto form = Shown(1, 0);
  form->ModeList()->setCurrentIndex(0);
  form->UnitList()->setCurrentIndex(2);
  form->NameEdit()->setText("Hem");
  form->OkButton()->click();
  EXPECT_EQ(System().ArrowEditMode, 0);
  EXPECT_EQ(System().ArrowEditUnits, 2);
  EXPECT_EQ(arrow.GetName(), "Hem");
}

// A typed X or dY that is no length is refused, on leaving the edit and on OK: the arrow keeps
// its value and the form stays open on the text until it is mended.
TEST_F(EditArrowFormTest, TypedTextThatIsNoLengthIsRefused) {
  DialogImp service;
  std::vector<std::string> errors;
  int refusedOnOk = 0;
  // The hook is entered for the form and again, nested, for each message box the form raises, so
  // one lambda plays both parts.
  SetModalHook([&](QDialog& d) {
    if (auto* box = qobject_cast<QMessageBox*>(&d)) {
      errors.push_back(box->text().toStdString());
      box->button(QMessageBox::Ok)->click();
      return;
    }
    auto* form = dynamic_cast<TEditArrowForm*>(&d);
    ASSERT_NE(form, nullptr);
    form->YEdit(2)->setText("0.00x1");
    form->EditExit(2);  // told once on leaving the edit
    EXPECT_FALSE(arrow.HasBreak(2));
    EXPECT_EQ(form->YEdit(2)->text(), "0.00x1");
    for (int k = 0; k < 2; ++k) {
      form->OkButton()->click();  // the first OK after the leaving's message does not repeat it
      // If OK wrongly closed the form, the count would stay below 2 and the check after the call
      // would fail.
      if (!form->isVisible()) return;
      ++refusedOnOk;
    }
    form->XEdit(4)->setText("abc");
    form->EditExit(4);
    form->YEdit(2)->setText("0.5");
    // Fractions are accepted as lengths. With both texts mended the last OK goes through.
    form->XEdit(4)->setText("1/4");
    form->OkButton()->click();
  });
  TheDialog = &service;
  bool cancelled = true;
  service.EditArrow(cancelled, &arrow);
  // The service and the variables captured by the hook are locals, so both globals are cleared
  // before they go out of scope.
  TheDialog = nullptr;
  SetModalHook(nullptr);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(refusedOnOk, 2);
  // The first message comes from leaving the edit, the second from the second OK, and the third
  // from leaving the X edit.
  EXPECT_EQ(errors, (std::vector<std::string>{"'0.00x1' is not a valid floating point value",
                                              "'0.00x1' is not a valid floating point value",
                                              "'abc' is not a valid floating point value"}));
}

TEST_F(EditArrowFormTest, DialogServiceReportsCancelled) {
  DialogImp service;
  for (const bool ok : {true, false}) {
    SetModalHook([ok](QDialog& d) {
      auto* form = dynamic_cast<TEditArrowForm*>(&d);
      ASSERT_NE(form, nullptr);
      form->ArrowButton(1, 0, 1);
      (ok ? form->OkButton() : form->CancelButton())->click();
    });
    // The flag starts as the opposite of the expected result, so a service that does not write it
    // fails.
    bool cancelled = ok;
    service.EditArrow(cancelled, &arrow);
    SetModalHook(nullptr);
    EXPECT_EQ(cancelled, !ok);
  }
  // Both runs add a half to layer 1, the cancelled one included, which makes 1.0.
  EXPECT_DOUBLE_EQ(arrow.GetX(1), 1.0);  // the form edits in place; the caller undoes a cancel
}

}  // namespace
