// The generic dialogs offscreen: the entry dialog's number texts, the order dialog's buttons,
// moves and drops (and DialogAbs::ShowOrderList on it), the seam-allowance form and the dialog
// service's question on it (answered by the modal hook).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QMouseEvent>
#include <cmath>
#include <functional>

#include "core/session.h"
#include "core/systemimp.h"
#include "qt_environment.h"
#include "shell/dialogforms.h"
#include "shell/dialogimp.h"
#include "shell/seamform.h"

namespace {

class EntryFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.Install();
    TheDialog = &dialogs;
    SetModalHook([this](QDialog& d) {
      if (auto* box = qobject_cast<QMessageBox*>(&d)) {
        boxes.push_back(QStringToAnsi(box->text()));
        box->defaultButton()->click();
      } else if (answer) {
        answer(d);
      } else {
        d.reject();
      }
    });
  }
  void TearDown() override {
    SetModalHook(nullptr);
    TheDialog = nullptr;
    session.Uninstall();
  }

  HeadlessSession session;
  DialogImp dialogs;
  std::function<void(QDialog&)> answer;
  std::vector<std::string> boxes;
};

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

TEST_F(EntryFormsTest, OrderListReorderedOnOkOnly) {
  for (const bool ok : {true, false}) {
    std::vector<AnsiString> items{"x", "y"};
    dialogs.BeginOrderList("Order");
    for (const AnsiString& item : {AnsiString("front"), AnsiString("back"), AnsiString("sleeve")})
      dialogs.AddOrderListItem(item);
    answer = [ok](QDialog& d) {
      auto* form = dynamic_cast<TOrderListBoxForm*>(&d);
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->windowTitle(), "Order");
      form->List()->setCurrentRow(2);
      form->UpClick();
      if (ok) form->OkButton()->click();
      else form->CancelButton()->click();
    };
    EXPECT_EQ(dialogs.ShowOrderList(items), ok);
    if (ok) {
      EXPECT_EQ(items, (std::vector<AnsiString>{"front", "sleeve", "back"}));
    } else {
      EXPECT_EQ(items, (std::vector<AnsiString>{"x", "y"}));
    }
  }
  std::vector<AnsiString> none;
  EXPECT_FALSE(dialogs.ShowOrderList(none));  // no order list begun
}

TEST_F(EntryFormsTest, SeamAllowanceOpensOnContinue) {
  TSeamAllowance form;
  form.show();
  EXPECT_EQ(form.windowTitle(), "Seam Allowance");
  EXPECT_TRUE(form.RadioClose()->isChecked());
  EXPECT_TRUE(form.OkButton()->isEnabled());
  EXPECT_TRUE(form.Picture(form.RadioClose())->isVisible());
  EXPECT_FALSE(form.Picture(form.RadioOpen())->isVisible());
  EXPECT_FALSE(form.Picture(form.RadioDoneClose())->isVisible());
  // Two decimals rounded half away from zero.
  form.ShowDistance(0.625);
  EXPECT_EQ(form.Distance()->text(), "0.63");
  form.ShowDistance(-0.625);
  EXPECT_EQ(form.Distance()->text(), "-0.63");
  form.RadioOpen()->click();
  EXPECT_TRUE(form.Picture(form.RadioOpen())->isVisible());
  EXPECT_FALSE(form.Picture(form.RadioClose())->isVisible());
  // A double click on a choice is OK.
  const QPointF centre(4, form.RadioDoneClose()->height() / 2.0);
  QMouseEvent twice(QEvent::MouseButtonDblClick, centre, form.RadioDoneClose()->mapToGlobal(centre), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.RadioDoneClose(), &twice);
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(EntryFormsTest, SeamAllowanceInDisplayUnits) {
  struct Case {
    int units;          // 0 inches, 4 centimetres
    const char* shown;
    const char* typed;  // nullptr: left as shown
    const char* choice; // nullptr: cancelled
    int result;
    double distance;
  } cases[] = {
      {0, "12.35", nullptr, "RadioClose", 1, 12.35},
      {4, "31.36", nullptr, "RadioOpen", 3, 31.36 / 2.54},
      {4, "31.36", "2.54", "RadioDoneClose", 2, 1},
      {0, "12.35", "5/8", "RadioClose", 1, 0.625},
      {0, "12.35", "1", nullptr, 0, 12.346},
  };
  for (const Case& c : cases) {
    session.System().Units = c.units;
    double distance = 12.346;
    answer = [&c](QDialog& d) {
      auto* form = dynamic_cast<TSeamAllowance*>(&d);
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->Distance()->text(), c.shown);
      if (c.typed) form->Distance()->setText(c.typed);
      if (!c.choice) {
        form->CancelButton()->click();
        return;
      }
      form->findChild<QRadioButton*>(c.choice)->click();
      form->OkButton()->click();
    };
    EXPECT_EQ(dialogs.AskSeamAllowance(distance), c.result) << c.units << c.choice;
    EXPECT_NEAR(distance, c.distance, 1e-12) << c.units << c.choice;
  }
  session.System().Units = 0;
}

}  // namespace
