// The symbol dialog on Qt, offscreen: its OK button follows the name box, a click on a name
// fills the box, and the dialog service's Begin/Add/Ask sequence answered by the modal hook.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "dialog_fixture.h"
#include "qt_environment.h"
#include "shell/baseform.h"
#include "shell/blockform.h"

namespace {

using BlockDialogTest = DialogServiceTest;

// Drives the symbol dialog at three levels: the widget by itself, the dialog service with a hook
// that answers its modal dialog, and the formshot run with options in place of clicks. At each
// level the name box decides the outcome: a chosen list entry is copied into it, OK needs
// something other than blanks in it, and its trimmed text is the answer.
TEST_F(BlockDialogTest, OkFollowsTheNameBoxAndAClickFillsIt) {
  TBlockDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Select a Symbol");
  EXPECT_EQ(dialog.findChild<QLabel*>("List")->text(), "Symbol List");
  EXPECT_EQ(dialog.findChild<QLabel*>("New")->property("tag").toInt(), 142);
  EXPECT_EQ(dialog.ListBox()->property("tag").toInt(), 121);
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  const struct {
    const char* text;
    bool enabled;
  } cases[] = {{"   ", false}, {"\t ", false}, {" S1 ", true}, {"", false}, {"x", true}};
  // One dialog goes through the cases in order, so the empty text after " S1 " also shows that OK
  // is switched off again.
  for (const auto& c : cases) {
    dialog.TextBox()->setText(c.text);
    EXPECT_EQ(dialog.OkButton()->isEnabled(), c.enabled) << '"' << c.text << '"';
  }
  dialog.TextBox()->setText("  ");
  dialog.ListBoxDblClick();  // nothing selected: nothing happens
  EXPECT_EQ(dialog.TextBox()->text(), "  ");
  dialog.ListBox()->addItems({"Star", "Moon"});
  dialog.ListBox()->setCurrentRow(1);
  // Changing the current row from code does not emit itemClicked, so the signal is sent by hand.
  emit dialog.ListBox()->itemClicked(dialog.ListBox()->item(1));
  EXPECT_EQ(dialog.TextBox()->text(), "Moon");
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
}

TEST_F(BlockDialogTest, AskSymbolNameShowsTheListAndTakesTheTrimmedName) {
  std::vector<std::string> seen;
  // The hook runs while the dialog is open, the one moment when its list and the proposed name can
  // be recorded.
  Answer<TBlockDialog>([&seen](TBlockDialog& d) {
    for (int i = 0; i < d.ListBox()->count(); ++i) seen.push_back(QStringToAnsi(d.ListBox()->item(i)->text()));
    seen.push_back("box:" + QStringToAnsi(d.TextBox()->text()));
    d.TextBox()->setText("  Sleeve ");
    d.OkButton()->click();
  });
  dialogs.BeginSymbolDialog();
  dialogs.AddSymbolListItem("Star");
  dialogs.AddSymbolListItem("Moon");
  EXPECT_EQ(dialogs.AskSymbolName("Symbol3").str(), "Sleeve");
  EXPECT_EQ(seen, (std::vector<std::string>{"Star", "Moon", "box:Symbol3"}));

  // Cancel gives an empty text; the list does not survive into the next dialog.
  seen.clear();
  // This hook answers both of the next two calls, hence the two zeros in seen.
  Answer<TBlockDialog>([&seen](TBlockDialog& d) {
    seen.push_back(std::to_string(d.ListBox()->count()));
    d.CancelButton()->click();
  });
  dialogs.BeginSymbolDialog();
  EXPECT_EQ(dialogs.AskSymbolName("Symbol4").str(), "");
  // Asked without a Begin: an empty list.
  EXPECT_EQ(dialogs.AskSymbolName("Symbol5").str(), "");
  EXPECT_EQ(seen, (std::vector<std::string>{"0", "0"}));
  // Closed otherwise than by its buttons: empty as well.
  Answer<TBlockDialog>([](TBlockDialog& d) { d.reject(); });
  dialogs.BeginSymbolDialog();
  EXPECT_EQ(dialogs.AskSymbolName("Symbol6").str(), "");
}

}  // namespace

namespace {

TEST(BlockDialogShot, ListsTheNamesAndPrintsTheAnswer) {
  const std::string png = ShellTestFolder() + "/block.png";
  std::string out;
  ASSERT_EQ(RunFormshot("TBlockDialog " + png +
                            " --symbol Star --symbol Moon --name Symbol3 --tree --select ListBox=1 --click OkButton",
                        out),
            0)
      << out;
  // rfind with position 0 tests how the output begins; the tree printed after the answer is free
  // to vary. The answer is "Moon" and not "Symbol3" because selecting row 1, counted from 0,
  // replaced the proposed name.
  EXPECT_EQ(out.rfind("result: 1\nanswer: name \"Moon\"\n", 0), 0u) << out;
  EXPECT_NE(out.find("ListBox TListBox "), std::string::npos) << out;
  EXPECT_NE(out.find("\"Star|*Moon\""), std::string::npos) << out;
  ASSERT_EQ(RunFormshot("TBlockDialog " + png + " --name Symbol3 --click CancelButton", out), 0) << out;
  EXPECT_EQ(out, "result: 2\nanswer: name \"\"\n");
  // The quotes keep the blanks within one argument: those at the ends are trimmed, the inner one
  // stays.
  ASSERT_EQ(RunFormshot("TBlockDialog " + png + " --name ' Sym 4 ' --click OkButton", out), 0) << out;
  EXPECT_EQ(out, "result: 1\nanswer: name \"Sym 4\"\n");
  // Here 2 is the run's own return value for an unknown option; a cancelled dialog prints "result:
  // 2" but returns 0.
  EXPECT_EQ(RunFormshot("TBlockDialog " + png + " --colour red", out), 2);
}

}  // namespace
