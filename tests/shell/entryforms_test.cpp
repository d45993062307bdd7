// The generic dialogs offscreen: the entry dialog's number texts, the list dialog's choice, the
// order dialog's buttons, moves and drops, the seam-allowance form's choices, pictures and
// distances, the pleat form's depth, and the modal result of Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

#include "qt_environment.h"
#include "shell/dialogforms.h"
#include "shell/pleats.h"
#include "shell/seamform.h"

namespace {

TEST(EntryNumberText, RoundsHalfAwayFromZeroToTwoDecimals) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{2.346, "2.35"}, {-2.346, "-2.35"}, {48.123, "48.12"}, {12, "12"},  {0.125, "0.13"},
               {-0.125, "-0.13"}, {0.001, "0"},   {-0.001, "0"}};
  for (const Case& c : cases) EXPECT_EQ(EntryNumberText(c.value), c.text) << c.value;
  EXPECT_EQ(EntryNumberText(1e300).str().size(), 301u);  // written in full
  EXPECT_EQ(EntryNumberText(std::nan("")), "0");
}

TEST(ListDialog, ChoiceIsTheSelectedItemAfterOk) {
  TListDialog form;
  EXPECT_EQ(form.List()->objectName(), "ListBox");
  for (const char* item : {"a", "b", "c"}) form.List()->addItem(item);
  EXPECT_EQ(form.Choice(QDialog::Accepted), 0);  // nothing selected
  form.List()->setCurrentRow(1);
  EXPECT_EQ(form.Choice(QDialog::Accepted), 2);
  EXPECT_EQ(form.Choice(QDialog::Rejected), 0);
}

std::string Order(const TOrderListBoxForm& form) {
  std::string out;
  for (const AnsiString& item : form.Items()) out += item.str();
  return out;
}

TEST(OrderListBoxForm, ButtonStatesMovesAndDrops) {
  TOrderListBoxForm form;
  // Opens with no item selected: Up enabled, Down disabled (also once the texts are added).
  EXPECT_TRUE(form.UpButton()->isEnabled());
  EXPECT_FALSE(form.DownButton()->isEnabled());
  form.AddItem("a");
  EXPECT_EQ(form.List()->selectedItems().size(), 0);
  EXPECT_FALSE(form.DownButton()->isEnabled());
  // The single item clicked: both disabled.
  form.List()->setCurrentRow(0);
  EXPECT_FALSE(form.UpButton()->isEnabled());
  EXPECT_FALSE(form.DownButton()->isEnabled());

  for (const char* item : {"b", "c", "d"}) form.AddItem(item);
  form.List()->clearSelection();
  form.UpClick();  // no selection: nothing moves
  form.DownClick();
  EXPECT_EQ(Order(form), "abcd");
  form.List()->setCurrentRow(1);
  EXPECT_TRUE(form.UpButton()->isEnabled());
  EXPECT_TRUE(form.DownButton()->isEnabled());
  form.DownButton()->click();
  EXPECT_EQ(Order(form), "acbd");
  EXPECT_EQ(form.List()->currentRow(), 2);
  form.DownClick();
  EXPECT_EQ(Order(form), "acdb");
  EXPECT_FALSE(form.DownButton()->isEnabled());  // the last item
  form.DownClick();
  EXPECT_EQ(Order(form), "acdb");
  form.UpButton()->click();
  form.UpClick();
  form.UpClick();
  EXPECT_EQ(Order(form), "bacd");
  EXPECT_FALSE(form.UpButton()->isEnabled());  // the first item

  // A drag from the item under the pressed point onto another item moves it there; from or to
  // no item nothing moves.
  form.resize(form.width(), form.height());
  form.show();
  QListWidget* list = form.List();
  const QPoint first = list->visualItemRect(list->item(0)).center();
  const QPoint third = list->visualItemRect(list->item(2)).center();
  const QPoint below(first.x(), list->viewport()->height() - 2);
  form.MouseDownAt(first);
  form.DropAt(third);
  EXPECT_EQ(Order(form), "acbd");
  form.MouseDownAt(below);
  form.DropAt(first);
  form.MouseDownAt(first);
  form.DropAt(below);
  EXPECT_EQ(Order(form), "acbd");
  // A press in the list is remembered by the form.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(third), list->viewport()->mapToGlobal(QPointF(third)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(third), list->viewport()->mapToGlobal(QPointF(third)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &release);
  form.DropAt(first);
  EXPECT_EQ(Order(form), "bacd");
}

// Sends a press, release, double click and release at a point of the widget, as a double
// click of the mouse does.
void DoubleClickAt(QWidget* widget, const QPointF& at) {
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

TEST(SeamAllowance, OpensOnContinue) {
  TSeamAllowance form;
  form.ShowDistance(1);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Seam Allowance");
  EXPECT_TRUE(form.RadioClose()->isChecked());
  EXPECT_TRUE(form.OkButton()->isEnabled());
  EXPECT_TRUE(form.Picture(form.RadioClose())->isVisible());
  EXPECT_FALSE(form.Picture(form.RadioOpen())->isVisible());
  EXPECT_FALSE(form.Picture(form.RadioDoneClose())->isVisible());
  form.RadioOpen()->click();
  EXPECT_TRUE(form.Picture(form.RadioOpen())->isVisible());
  EXPECT_FALSE(form.Picture(form.RadioClose())->isVisible());
  // A double click on a choice is OK.
  DoubleClickAt(form.RadioDoneClose(), QPointF(4, form.RadioDoneClose()->height() / 2.0));
  EXPECT_EQ(form.result(), QDialog::Accepted);
  double distance = 1;
  EXPECT_EQ(form.Answer(form.result(), distance), 2);
}

// A double click beside a short caption takes that choice, not the one checked before.
TEST(SeamAllowance, DoubleClickBesideTheCaptionTakesThatChoice) {
  TSeamAllowance form;
  form.ShowDistance(1);
  form.show();
  QRadioButton* open = form.RadioOpen();
  DoubleClickAt(open, QPointF(open->width() - 6, open->height() / 2.0));
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(open->isChecked());
  double distance = 1;
  EXPECT_EQ(form.Answer(form.result(), distance), 3);
}

// The distance shows rounded to the units' digits (inches: three, so 5/8 shows whole); an
// untouched edit gives the distance back in full; "," reads as "."; a text that is no length
// and a negative distance are refused with their reason and change nothing; Cancel gives 2.
TEST(SeamAllowance, DistanceShownReadAndRefused) {
  struct Case {
    double shown;
    const char* typed;  // null: left as shown
    const char* text;   // what the edit showed
    int answer;
    double distance;
    const char* refusal;
  } cases[] = {
      {0.625, nullptr, "0.625", 1, 0.625, ""},
      {1.0 / 16, nullptr, "0.063", 1, 1.0 / 16, ""},
      {-0.625, nullptr, "-0.625", 1, -0.625, ""},
      {1, "0.063", "1", 1, 0.063, ""},
      {1, "3,5", "1", 1, 3.5, ""},
      {1, "1/2", "1", 1, 0.5, ""},
      {1, "abc", "1", 0, 1, "'abc' is not a valid floating point value"},
      {1, "", "1", 0, 1, "'' is not a valid floating point value"},
      {1, "-0.5", "1", 0, 1, "A seam allowance cannot be negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "untouched");
    TSeamAllowance form;
    form.ShowDistance(c.shown);
    EXPECT_EQ(form.Distance()->text(), c.text);
    if (c.typed) form.Distance()->setText(c.typed);
    double distance = c.shown;
    EXPECT_EQ(form.Refusal(QDialog::Accepted), c.refusal);
    EXPECT_EQ(form.Answer(QDialog::Accepted, distance), c.answer);
    EXPECT_DOUBLE_EQ(distance, c.distance);
  }
  TSeamAllowance form;
  form.show();
  form.CancelButton()->click();
  EXPECT_EQ(form.result(), ModalCancel);
  double distance = 2;
  EXPECT_EQ(form.Refusal(form.result()), "");
  EXPECT_EQ(form.Answer(form.result(), distance), 0);
  EXPECT_EQ(distance, 2);
}

// Cancel, Esc and the close box of the generic forms give the modal result 2.
TEST(GenericForms, CancelGivesTheModalResultTwo) {
  TDialogForm entry;
  TListDialog list;
  TOrderListBoxForm order;
  TPleatForm pleat;
  for (QDialog* form : std::initializer_list<QDialog*>{&entry, &list, &order, &pleat}) {
    form->show();
    form->findChild<QPushButton*>("CancelButton")->click();
    EXPECT_EQ(form->result(), ModalCancel) << form->objectName().toStdString();
    form->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form, &escape);
    EXPECT_EQ(form->result(), ModalCancel) << form->objectName().toStdString();
  }
}

// The pleat form reads "," as "." and keeps the depth it showed rounded while left untouched.
TEST(PleatForm, DecimalCommaAndUntouchedDepth) {
  TPleatForm form;
  form.SetDepth(2.0 / 3);
  EXPECT_EQ(form.DepthEdit()->text(), "0.667");
  double depth = 0;
  EXPECT_TRUE(form.ReadDepth(depth));
  EXPECT_DOUBLE_EQ(depth, 2.0 / 3);
  form.DepthEdit()->setText("3,5");
  EXPECT_TRUE(form.ReadDepth(depth));
  EXPECT_EQ(depth, 3.5);
  form.DepthEdit()->setText("deep");
  EXPECT_FALSE(form.ReadDepth(depth));
  EXPECT_EQ(depth, 3.5);
}

// A label takes its text's width and the entry dialog grows to show it whole; the columns do
// not overlap. An untouched number keeps its value in full, a typed one reads "," as ".".
TEST(EntryDialog, LongLabelsShowWholeAndNumbersReadBack) {
  TDialogForm form;
  const QString long1 = "Distance from the waist to the hip along the side seam";
  AnsiString name("x");
  double hip = 0.625, waist = 1, knee = 2;
  form.AddField(AnsiString(QStringToAnsi(long1)), nullptr, &hip);
  form.AddField("Waist", nullptr, &waist);
  form.AddField("Knee height measured from the floor, standing", nullptr, &knee);
  form.AddField("Name", &name, nullptr);
  form.FitToFields();
  form.show();
  for (int i = 0; i < form.Count(); ++i) {
    const QLabel* label = form.Label(i);
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << i;
    EXPECT_LE(label->geometry().right(), form.width()) << i;
  }
  EXPECT_GT(form.Label(1)->x(), form.Label(0)->geometry().right());
  EXPECT_EQ(form.Edit(1)->x(), form.Label(1)->x());
  EXPECT_LE(form.CancelButton()->geometry().right(), form.width());
  // A short dialog keeps its design width.
  TDialogForm shortForm;
  double one = 1;
  shortForm.AddField("A", nullptr, &one);
  shortForm.FitToFields();
  EXPECT_EQ(shortForm.width(), 456);

  EXPECT_EQ(form.Edit(0)->text(), "0.63");
  form.Edit(1)->setText("2,5");
  form.Edit(2)->setText("2.004");
  form.WriteBack();
  EXPECT_EQ(hip, 0.625) << "untouched";
  EXPECT_EQ(waist, 2.5);
  EXPECT_EQ(knee, 2.004);
}

}  // namespace
