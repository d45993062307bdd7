// The dialog service on Qt, offscreen, its boxes and forms answered by the modal hook once they
// are up: the prompt table, lists and their callback, the entry dialog fed from the macro
// queue, from a journal record or shown, questions, colours, the pleat, seam-allowance and order
// forms, file filters and help.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "core/folders.h"
#include "core/session.h"
#include "core/systemimp.h"
#include "foundation/datafolders.h"
#include "macro/commandlog.h"
#include "macro/macrointerface.h"
#include "qt_environment.h"
#include "shell/dialogforms.h"
#include "shell/colorform.h"
#include "shell/dialogimp.h"
#include "shell/pleats.h"
#include "shell/seamform.h"

namespace {

// What the hook saw of each box, and how it answers the next ones.
struct Answers {
  // Grows over the whole test, so counts include earlier boxes unless the test clears it.
  std::vector<std::string> boxes;  // "TITLE|TEXT"
  std::function<void(QDialog&)> form;  // forms other than message boxes; none: rejected
  // The box must have this button: QMessageBox::button gives null for one it lacks, and the hook
  // clicks the result unchecked.
  QMessageBox::StandardButton button = QMessageBox::NoButton;  // NoButton: the default button
  // Wins over button, which the hook does not look at when this is set.
  bool closeBox = false;  // closes the box as its close box does
};

// Message boxes are answered from button and closeBox and do not reach answers.form. A form
// handler may therefore click OK on a bad value: the error box this raises runs the hook a second
// time, inside the first call, and is recorded and dismissed before the click returns.
class DialogImpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.Install();
    TheDialog = &dialogs;
    SetModalHook([this](QDialog& d) {
      if (auto* box = qobject_cast<QMessageBox*>(&d)) {
        // The box is recorded before it is answered. An empty title leaves the bar in front, as in
        // "|Save?".
        answers.boxes.push_back(QStringToAnsi(box->windowTitle()) + "|" + QStringToAnsi(box->text()));
        if (answers.closeBox) box->close();
        else if (answers.button != QMessageBox::NoButton) box->button(answers.button)->click();
        else box->defaultButton()->click();
        return;
      }
      if (answers.form) answers.form(d);
      else d.reject();
    });
  }
  void TearDown() override {
    // The hook holds this fixture's address, so it has to go before the fixture does.
    SetModalHook(nullptr);
    TheDialog = nullptr;
    // Records a test leaves in the queue would otherwise fill the entry dialogs of the next one.
    MacroInputs().Clear();
    session.Uninstall();
  }
  // The shown entry dialog's edits typed as given (an empty entry leaves the edit), then OK.
  void TypeIntoEntry(std::vector<std::string> texts, bool ok = true) {
    // The texts are copied into the handler because it runs later, from ShowEntryDialog, when this
    // method's parameters are gone.
    answers.form = [texts, ok](QDialog& d) {
      auto* form = dynamic_cast<TDialogForm*>(&d);
      // A fatal assertion leaves only the handler; the test body goes on after the dialog call.
      ASSERT_NE(form, nullptr);
      // Texts match fields by the order in which the fields were added, and there may be fewer
      // texts than fields.
      for (std::size_t i = 0; i < texts.size(); ++i)
        if (!texts[i].empty()) form->Edit(static_cast<int>(i))->setText(QString::fromStdString(texts[i]));
      if (ok) form->OkButton()->click();
      else form->CancelButton()->click();
    };
  }

  HeadlessSession session;
  DialogImp dialogs;
  Answers answers;
};

// "Yes" stands at 0 and 2, so the later "Jawohl" wins over "Ja". "Arc" stands at 3, where the
// three translations have no partner for it, and comes back as it is.
TEST_F(DialogImpTest, PromptTableLastMatchWithinBothLists) {
  TFunction& table = session.System().Translations().PromptList;
  table.Prompts = {AnsiString("Yes"), AnsiString("Line"), AnsiString("Yes"), AnsiString("Arc")};
  table.PromptLang = {AnsiString("Ja"), AnsiString("Linie"), AnsiString("Jawohl")};
  EXPECT_EQ(PromptTableText("Yes"), "Jawohl");
  EXPECT_EQ(PromptTableText("Line"), "Linie");
  EXPECT_EQ(PromptTableText("Arc"), "Arc");     // beyond the shorter list
  EXPECT_EQ(PromptTableText("line"), "line");   // exact comparison
  // The error text goes through the same table before the box shows it.
  dialogs.ShowError("Line");
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0], "Error|Linie");
}

TEST_F(DialogImpTest, YamlNodeTextTrims) {
  YamlNode node;
  node.SetText(AnsiString(" \t value \r\n"));
  EXPECT_EQ(YamlNodeText(&node), "value");
  // A null node reads as empty text.
  EXPECT_EQ(YamlNodeText(static_cast<const YamlNode*>(nullptr)), "");
}

// Two ways of counting meet here: the callback gets rows from 0, while ShowList returns them from
// 1 and keeps 0 for no choice. Row 2, "c", is thus 2 in calls and 3 as the result.
TEST_F(DialogImpTest, ListWithCallback) {
  std::vector<int> calls;
  dialogs.BeginList("Pick");
  dialogs.listSelectionCallback = [&calls](int index) { calls.push_back(index); };
  for (const char* item : {"a", "b", "c"}) dialogs.AddListItem(item);
  // Counted from 0, so this preselects "b" and accounts for the leading 1 in calls.
  dialogs.SetListSelection(1);
  answers.form = [](QDialog& d) {
    auto* list = dynamic_cast<TListDialog*>(&d);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Pick");
    QListWidget* box = list->List();
    // Making the row current does not reach the callback, as calls ends up with a single 2; the
    // click signal does, and it is emitted by hand here.
    box->setCurrentRow(2);
    emit box->itemClicked(box->item(2));
    d.accept();
  };
  EXPECT_EQ(dialogs.ShowList(), 3);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));  // the preselected entry, then the click
  // The callback refers to the local calls, and one that outlived its list would also fire for the
  // next.
  EXPECT_FALSE(dialogs.listSelectionCallback);

  // The next list has no callback, whichever way the first closed; cancel and no selection give 0.
  calls.clear();
  dialogs.BeginList("Again");
  dialogs.AddListItem("x");
  // Row 0 would give 1 if accepted, so the 0 below comes from the rejection and not from a lack of
  // selection.
  dialogs.SetListSelection(0);
  answers.form = nullptr;  // rejected
  EXPECT_EQ(dialogs.ShowList(), 0);
  // No row is selected this time. Accepting gives 0 just as cancelling does, which also shows that
  // the selection of the list before was not carried over.
  dialogs.BeginList("None");
  dialogs.AddListItem("x");
  answers.form = [](QDialog& d) { d.accept(); };
  EXPECT_EQ(dialogs.ShowList(), 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(dialogs.ShowList(), 0);  // no list begun
}

// Each field takes one record: a text field its text, a number field its x. Name gets "new" from
// the first, Width 7.5 from the second, whose text is empty, and Depth finds none left. Even so
// the dialog counts as answered and does not come up.
TEST_F(DialogImpTest, EntryFromTheMacroQueue) {
  AnsiString name = "old";
  double width = 1, depth = 2;
  for (const char* text : {"new", ""}) {
    PassToFuncType record;
    record.text = text;
    record.x = 7.5;
    MacroInputs().PushBack(record);
  }
  dialogs.BeginEntryDialog("Sizes");
  dialogs.AddTextField("Name", &name);
  dialogs.AddNumberField("Width", &width);
  dialogs.AddNumberField("Depth", &depth);
  // Runs only if the form is opened in spite of the queued records.
  answers.form = [](QDialog&) { ADD_FAILURE() << "shown"; };
  EXPECT_TRUE(dialogs.ShowEntryDialog());
  EXPECT_EQ(name, "new");
  EXPECT_EQ(width, 7.5);
  EXPECT_EQ(depth, 2);  // the queue ran out: the field keeps its value
  EXPECT_TRUE(MacroInputs().Empty());
}

// A journal with one dialog record in it. Handing the record out clears data, so NextDialogIs then
// answers false and the same record cannot feed a second dialog.
class FakeRecord : public RecordedDialogs {
 public:
  bool NextDialogIs(const AnsiString& type) override { return data && type == "Dialog"; }
  pYamlNode NextDialogData() override { return std::exchange(data, nullptr); }
  pYamlNode data;
};

TEST_F(DialogImpTest, EntryFromAJournalRecord) {
  // Recorded values match the fields by position, not by label: Front goes to Name, abc to A and
  // 2.5 to B, with nothing for C. The unusable abc does not stop the reading, so B still gets its
  // number.
  Yaml doc(AnsiString("- Value: Front\n  Type: String\n- Value: abc\n  Type: Double\n- Value: 2.5\n"
                              "  Type: Double\n"));
  FakeRecord record;
  record.data = doc.Root();
  SetRecordedDialogs(&record);
  AnsiString name;
  double bad = 4, good = 1, missing = 9;
  dialogs.BeginEntryDialog("Piece");
  dialogs.AddTextField("Name", &name);
  dialogs.AddNumberField("A", &bad);
  dialogs.AddNumberField("B", &good);
  dialogs.AddNumberField("C", &missing);
  // With no form handler set, a form that came up would be rejected and give false; true means the
  // record answered it.
  EXPECT_TRUE(dialogs.ShowEntryDialog());
  // The service was given the address of a local, so it is taken back before the test ends.
  SetRecordedDialogs(nullptr);
  EXPECT_EQ(name, "Front");
  EXPECT_EQ(bad, 4);      // not a number: kept
  EXPECT_EQ(good, 2.5);
  EXPECT_EQ(missing, 9);  // no value recorded
}

// Whether a field changed must be judged by its text, not by how near the numbers are. The shown
// -2.35 is 0.004 off its value and still counts as unchanged, while 1000.5 is only half a
// thousandth away from 1000 and counts as typed.
TEST_F(DialogImpTest, EntryShownKeepsPrecisionUnlessChanged) {
  struct Case {
    double before;
    std::string typed;  // empty: left as shown
    double after;
  } cases[] = {{12.3456, "", 12.3456}, {12.3456, "12.4", 12.4}, {0, "", 0}, {0, "3", 3},
               // shown -2.35 and left so: the value keeps its precision, though the shown one is
               // more than 0.001 of it off
               {-2.346, "", -2.346},  {1000, "1000.5", 1000.5},  {1000, "1001.5", 1001.5},
               // typed within a thousandth of the value: taken
               {4.4721359549995796, "4.475", 4.475}, {4.4721359549995796, "4.4749", 4.4749}};
  for (const Case& c : cases) {
    double value = c.before;
    dialogs.BeginEntryDialog("N");
    // The dialog is given the variable's address and writes to it on OK, so the variable has to
    // live until ShowEntryDialog returns.
    dialogs.AddNumberField("Value", &value);
    std::string shown;
    answers.form = [&](QDialog& d) {
      auto* form = dynamic_cast<TDialogForm*>(&d);
      // Read before anything is typed, to catch the rounded text the form opened with.
      shown = QStringToAnsi(form->Edit(0)->text());
      if (!c.typed.empty()) form->Edit(0)->setText(QString::fromStdString(c.typed));
      form->OkButton()->click();
    };
    EXPECT_TRUE(dialogs.ShowEntryDialog());
    // The comparison is exact on purpose: a value left alone must come back with every digit, not
    // merely close.
    EXPECT_EQ(value, c.after) << c.before << " " << c.typed;
    if (c.before == 12.3456) {
      EXPECT_EQ(shown, "12.35");
    }
    if (c.before == -2.346) {
      EXPECT_EQ(shown, "-2.35");
    }
  }
}

// A number field whose text is no number is refused on OK with the conversion error: the form
// stays open on it, and the values change only once every number is taken.
TEST_F(DialogImpTest, EntryShownRefusesANumberFieldThatIsNoNumber) {
  // The wrong text goes into field 1, between a valid number before it and a text and a number
  // after it, so a write made too early would show in a.
  AnsiString text = "t";
  double a = 1, b = 2, c = 3;
  dialogs.BeginEntryDialog("N");
  dialogs.AddNumberField("A", &a);
  dialogs.AddNumberField("B", &b);
  dialogs.AddTextField("T", &text);
  dialogs.AddNumberField("C", &c);
  std::vector<std::string> refusedWhileOpen;
  answers.form = [&](QDialog& d) {
    auto* form = dynamic_cast<TDialogForm*>(&d);
    ASSERT_NE(form, nullptr);
    const char* typed[] = {"5", "x", "typed", "7"};
    for (int i = 0; i < 4; ++i) form->Edit(i)->setText(typed[i]);
    // These are a plain word, a text that begins like a number, and nothing at all: neither a
    // partial number nor an empty field passes for zero.
    for (const char* wrong : {"x", "0.00x1", ""}) {
      form->Edit(1)->setText(wrong);
      form->OkButton()->click();
      // If OK took the text, the form is closed and further clicks mean nothing; the short list
      // then shows which text got through.
      if (!form->isVisible()) return;
      refusedWhileOpen.push_back(wrong);
      EXPECT_EQ(form->Edit(1)->text(), wrong);
      EXPECT_EQ(a, 1) << "nothing changes while the form is open";
    }
    // A decimal comma is accepted like a point, giving 6.5.
    form->Edit(1)->setText("6,5");
    form->OkButton()->click();
  };
  EXPECT_TRUE(dialogs.ShowEntryDialog());
  EXPECT_EQ(refusedWhileOpen, (std::vector<std::string>{"x", "0.00x1", ""}));
  EXPECT_EQ(answers.boxes, (std::vector<std::string>{"Error|'x' is not a valid floating point value",
                                                     "Error|'0.00x1' is not a valid floating point value",
                                                     "Error|'' is not a valid floating point value"}));
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 6.5);
  EXPECT_EQ(text, "typed");
  EXPECT_EQ(c, 7);

  // Cancel drops what was typed: 9 is a valid number, yet a stays at the 5 taken above.
  TypeIntoEntry({"9"}, false);
  dialogs.BeginEntryDialog("N");
  dialogs.AddNumberField("A", &a);
  EXPECT_FALSE(dialogs.ShowEntryDialog());
  EXPECT_EQ(a, 5);
}

TEST_F(DialogImpTest, EntryHasTenFieldsAndFitsTheLastOne) {
  // Sized once and not grown afterwards, so the element addresses handed to the fields stay valid.
  std::vector<AnsiString> values(11, AnsiString("v"));
  dialogs.BeginEntryDialog("Many");
  for (int i = 0; i < 11; ++i) dialogs.AddTextField(AnsiString("F" + std::to_string(i)), &values[static_cast<std::size_t>(i)]);
  int visible = 0;
  answers.form = [&](QDialog& d) {
    auto* form = dynamic_cast<TDialogForm*>(&d);
    EXPECT_EQ(form->Count(), 10);
    for (int i = 0; i < 10; ++i) {
      // Counted while the form is open, since Qt reports no child of a hidden window as visible.
      visible += form->Edit(i)->isVisible();
      form->Edit(i)->setText("w");
    }
    form->OkButton()->click();
  };
  EXPECT_TRUE(dialogs.ShowEntryDialog());
  EXPECT_EQ(visible, 10);
  EXPECT_EQ(values[9], "w");
  EXPECT_EQ(values[10], "v");  // the eleventh is ignored

  // Three fields: pairs 1 and 2 on the first row, 3 on the second; the form ends below it.
  TDialogForm form;
  // This form is used directly, without the service, and is not shown; its layout can be checked
  // all the same.
  AnsiString t;
  for (int i = 0; i < 3; ++i) form.AddField("L", &t, nullptr);
  // Taken before the fitting, as the height to compare with.
  const int fullHeight = form.height();
  form.FitToFields();
  EXPECT_EQ(form.Edit(0)->y(), form.Edit(1)->y());
  EXPECT_GT(form.Edit(2)->y(), form.Edit(0)->y());
  EXPECT_EQ(form.Edit(0)->x(), form.Edit(2)->x());
  // isHidden tells that this edit was hidden itself; isVisible would be false for every edit of a
  // form not shown.
  EXPECT_TRUE(form.Edit(3)->isHidden());
  EXPECT_LT(form.height(), fullHeight);
  EXPECT_GT(form.OkButton()->y(), form.Edit(2)->y());
  EXPECT_LT(form.OkButton()->y() + form.OkButton()->height(), form.height());
}

// Yes is 1, No is 0 and the close box is -1. AskYesNo has only two results, so closing it counts
// as no.
TEST_F(DialogImpTest, QuestionsAndTheirCloseBox) {
  struct Case {
    QMessageBox::StandardButton button;
    bool close;
    int yesNoCancel;
    int yesNoOrClose;
  } cases[] = {{QMessageBox::Yes, false, 1, 1}, {QMessageBox::No, false, 0, 0}, {QMessageBox::NoButton, true, -1, -1}};
  for (const Case& c : cases) {
    answers.button = c.button;
    answers.closeBox = c.close;
    EXPECT_EQ(dialogs.AskYesNoCancel("Save?"), c.yesNoCancel);
    EXPECT_EQ(dialogs.AskYesNoOrClose("Sure?"), c.yesNoOrClose);
    EXPECT_EQ(dialogs.AskYesNo("Sure?"), c.yesNoOrClose == 1);
  }
  // The last case left closeBox set; the message box should be answered by its default button.
  answers.button = QMessageBox::NoButton;
  answers.closeBox = false;
  dialogs.ShowMessage("Hello", "Title");
  EXPECT_EQ(answers.boxes.back(), "Title|Hello");
  // The first box of the loop, a question, whose title is empty.
  EXPECT_EQ(answers.boxes.front(), "|Save?");
}

TEST_F(DialogImpTest, BoxesHoldTheMouseGuard) {
  bool stopped = false;
  // Takes the place of the fixture's hook, so answers plays no part here. TearDown removes this
  // one too.
  SetModalHook([&](QDialog& d) {
    // Looked at inside the hook because the guard holds only while the box is up.
    stopped = MouseEventsStopped();
    d.reject();
  });
  dialogs.ShowMessage("x", "y");
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(MouseEventsStopped());
}

TEST_F(DialogImpTest, ColourChosenOrKept) {
  const ColorType red(255, 0, 0);
  // The colour form first; its "Select Custom Color..." opens the platform dialog.
  answers.form = [](QDialog& d) {
    if (auto* form = dynamic_cast<TColorForm*>(&d)) {
      form->SelectColorButton()->click();
      return;
    }
    auto* dialog = qobject_cast<QColorDialog*>(&d);
    ASSERT_NE(dialog, nullptr);
    // The form passes the current colour on, so the platform dialog starts from red.
    EXPECT_EQ(dialog->currentColor(), QColor(255, 0, 0));
    dialog->setCurrentColor(QColor(1, 2, 3));
    dialog->accept();
  };
  EXPECT_EQ(dialogs.AskColor(red, true), ColorType(1, 2, 3));
  answers.form = nullptr;
  EXPECT_EQ(dialogs.AskColor(red, true), red);
  // Cancelling must return a colour given by name unchanged as well, not turned into red, green
  // and blue values.
  const ColorType layer("USELAYERCOLOR");
  EXPECT_EQ(dialogs.AskColor(layer, true), layer);
}

// AskPleatDepth returns false both for a cancel at once and for a cancel after a refusal; the
// number of error boxes, none or one, tells them apart. In both cases depth keeps its 1.25.
TEST_F(DialogImpTest, PleatDepthThatIsNoNumberIsRefused) {
  struct Case {
    const char* typed;
    bool ok;
    double depth;
  } cases[] = {{"2.5", true, 2.5}, {"abc", false, 1.25}, {"", false, 1.25}, {nullptr, false, 1.25}};
  for (const Case& c : cases) {
    double depth = 1.25;
    // Cleared for each case so that the box counts below belong to this case alone.
    answers.boxes.clear();
    answers.form = [&c](QDialog& d) {
      auto* form = dynamic_cast<TPleatForm*>(&d);
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->windowTitle(), "Pleats");
      EXPECT_EQ(form->DepthEdit()->text(), "1.25");
      if (!c.typed) {  // cancelled
        form->CancelButton()->click();
        return;
      }
      form->DepthEdit()->setText(c.typed);
      form->OkButton()->click();
      // A valid depth has closed the form by now, so the checks for an open form do not apply.
      if (c.ok) return;
      // Refused: the form stays open on the text until cancelled.
      EXPECT_TRUE(form->isVisible()) << c.typed;
      EXPECT_EQ(form->DepthEdit()->text(), c.typed);
      if (form->isVisible()) form->CancelButton()->click();
    };
    // A null pointer must not be streamed as text, hence the word for the cancelled case.
    EXPECT_EQ(dialogs.AskPleatDepth(depth), c.ok) << (c.typed ? c.typed : "cancelled");
    EXPECT_EQ(depth, c.depth);
    if (!c.typed) {
      EXPECT_TRUE(answers.boxes.empty());
    } else if (!c.ok) {
      ASSERT_EQ(answers.boxes.size(), 1u);
      EXPECT_EQ(answers.boxes[0], "Error|'" + std::string(c.typed) + "' is not a valid floating point value");
    }
  }
}

TEST_F(DialogImpTest, OrderListReorderedOnOkOnly) {
  for (const bool ok : {true, false}) {
    // On OK these are replaced outright by the entries added below, not merged with them; on
    // cancel they stay as they are.
    std::vector<AnsiString> items{"x", "y"};
    dialogs.BeginOrderList("Order");
    for (const AnsiString& item : {AnsiString("front"), AnsiString("back"), AnsiString("sleeve")})
      dialogs.AddOrderListItem(item);
    answers.form = [ok](QDialog& d) {
      auto* form = dynamic_cast<TOrderListBoxForm*>(&d);
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->windowTitle(), "Order");
      // Row 2 is "sleeve"; one step up puts it before "back", giving front, sleeve, back.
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

// The distance is held in inches and converted for display: 12.346 times 2.54 is 31.35884, shown
// as 31.36. Reading 31.36 back would give about 12.3465, so an untouched text must leave the value
// alone. A typed 2.54 centimetres becomes 1 inch, and the fraction 5/8 becomes 0.625.
TEST_F(DialogImpTest, SeamAllowanceInDisplayUnits) {
  struct Case {
    int units;          // 0 inches, 4 centimetres
    const char* shown;
    const char* typed;  // nullptr: left as shown
    const char* choice; // nullptr: cancelled
    int result;
    double distance;
  } cases[] = {
      // Inches show three decimals, centimetres two; a distance left as shown keeps its value.
      {0, "12.346", nullptr, "RadioClose", 1, 12.346},
      {4, "31.36", nullptr, "RadioOpen", 3, 12.346},
      {4, "31.36", "2.54", "RadioDoneClose", 2, 1},
      {0, "12.346", "5/8", "RadioClose", 1, 0.625},
      {0, "12.346", "1", nullptr, 0, 12.346},
  };
  for (const Case& c : cases) {
    session.System().Units = c.units;
    double distance = 12.346;
    answers.form = [&c](QDialog& d) {
      auto* form = dynamic_cast<TSeamAllowance*>(&d);
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->Distance()->text(), c.shown);
      if (c.typed) form->Distance()->setText(c.typed);
      // Checked after the typing, so the last case cancels with a valid 1 in the field and still
      // keeps 12.346.
      if (!c.choice) {
        form->CancelButton()->click();
        return;
      }
      // The buttons are looked up by object name, so the names in the form and in this table have
      // to agree.
      form->findChild<QRadioButton*>(c.choice)->click();
      form->OkButton()->click();
    };
    EXPECT_EQ(dialogs.AskSeamAllowance(distance), c.result) << c.units << c.choice;
    // The tolerance allows for rounding in the unit conversion but is far too small to hide a
    // value that was read back from its shortened display.
    EXPECT_NEAR(distance, c.distance, 1e-12) << c.units << c.choice;
  }
  session.System().Units = 0;
}

// A distance of letters or a negative one is refused while the form stays open, its choice kept;
// the distance then typed is taken.
TEST_F(DialogImpTest, SeamAllowanceRefusesAndStaysOpenWithItsChoice) {
  double distance = 0.625;
  std::vector<std::string> refusedWhileOpen;
  answers.form = [&](QDialog& d) {
    auto* form = dynamic_cast<TSeamAllowance*>(&d);
    ASSERT_NE(form, nullptr);
    // Chosen once, before the refusals; the result 2 at the end rests on this click having
    // survived them.
    form->findChild<QRadioButton*>("RadioDoneClose")->click();
    for (const char* wrong : {"abc", "-0.5"}) {
      form->Distance()->setText(wrong);
      form->OkButton()->click();
      if (!form->isVisible()) return;
      refusedWhileOpen.push_back(wrong);
      EXPECT_TRUE(form->findChild<QRadioButton*>("RadioDoneClose")->isChecked());
    }
    form->Distance()->setText("1,5");
    form->OkButton()->click();
  };
  EXPECT_EQ(dialogs.AskSeamAllowance(distance), 2);
  EXPECT_EQ(distance, 1.5);
  EXPECT_EQ(refusedWhileOpen, (std::vector<std::string>{"abc", "-0.5"}));
  // The two refusals differ: "abc" fails as a number, while -0.5 is a number and fails for its
  // sign.
  EXPECT_EQ(answers.boxes, (std::vector<std::string>{"Error|'abc' is not a valid floating point value",
                                                     "Error|A seam allowance cannot be negative"}));
}

// A dialog opens centred over its owner's window once that shows, and in the middle of the
// screen before it does (the owner's place then means nothing); a restored place on the screen
// stays.
TEST_F(DialogImpTest, DialogsAreCentredOverTheMainWindowOrTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget owner;
  // Placed near the screen's corner so that the owner's centre and the screen's are different
  // points to aim at.
  owner.setGeometry(screen.left() + 10, screen.top() + 20, 300, 200);
  std::vector<QRect> seen;
  answers.form = [&seen](QDialog& d) {
    // The place is read while the dialog is up, after ExecModal has positioned it.
    seen.push_back(d.frameGeometry());
    d.reject();
  };
  auto open = [&](bool restored) {
    QDialog dialog(&owner);
    dialog.resize(120, 80);
    // A move before opening stands for a restored place.
    if (restored) dialog.move(screen.left() + 5, screen.top() + 6);
    ExecModal(dialog);
  };
  open(false);  // the owner not shown yet
  owner.show();
  // Lets the owner's showing take effect before its frame is measured and the next dialog opens.
  QApplication::processEvents();
  open(false);
  open(true);
  ASSERT_EQ(seen.size(), 3u);
  // Within the window frame's few pixels.
  EXPECT_LE((seen[0].center() - screen.center()).manhattanLength(), 6) << seen[0].x() << "," << seen[0].y();
  EXPECT_LE((seen[1].center() - owner.frameGeometry().center()).manhattanLength(), 6)
      << seen[1].x() << "," << seen[1].y();
  // Compared exactly, unlike the centred ones: QWidget::move places the frame's corner, which is
  // what frameGeometry reports.
  EXPECT_EQ(seen[2].topLeft(), QPoint(screen.left() + 5, screen.top() + 6));
}

TEST_F(DialogImpTest, FileFilters) {
  PatDirType folder;
  folder.kinds.push_back(PatExtType{"Pattern Files", "", "pat", true});
  folder.kinds.push_back(PatExtType{"Macro Files", "", "mac", true});
  // Each kind becomes a name with its pattern in brackets, and two semicolons separate the kinds,
  // as Qt's file dialogs expect.
  EXPECT_EQ(DialogImp::FileFilter(folder).toStdString(), "Pattern Files (*.pat);;Macro Files (*.mac)");
  folder.folder = AnsiString(ShellTestFolder() + "/");
  answers.form = nullptr;  // cancelled
  EXPECT_EQ(dialogs.AskOpenFileName(folder, "Skip"), "");
}

TEST_F(DialogImpTest, HelpFileOpenedOrReported) {
  const std::string data = ShellTestFolder() + "/data";
  std::filesystem::create_directories(data);
  SetVersionDataFolder(AnsiString(data));
  UrlCatcher catcher;
  // File addresses now go to the catcher's Open slot, so no browser starts and the test can see
  // what would have been opened.
  QDesktopServices::setUrlHandler("file", &catcher, "Open");
  // This call relies on the help file not being in the folder yet.
  dialogs.ShowHelp(0);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0], "Error|Help file not found");
  // The unnamed stream closes at the end of this statement, so the file is on disk before the next
  // call looks for it.
  std::ofstream(data + "/Sartv7_5.html") << "x";
  dialogs.ShowHelp(0);
  // The catcher is a local, so its registration is withdrawn before it goes away.
  QDesktopServices::unsetUrlHandler("file");
  SetVersionDataFolder(AnsiString());
  // Still the one box from the first call: the second found the file and reported nothing.
  EXPECT_EQ(answers.boxes.size(), 1u);
  ASSERT_EQ(catcher.urls.size(), 1u);
  EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(QString::fromStdString(data + "/Sartv7_5.html")));
}

}  // namespace
