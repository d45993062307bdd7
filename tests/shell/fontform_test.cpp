// The font form on Qt, offscreen: it opens on the main window's font box whatever font it is
// given, and DialogAbs::AskFont reads its combo back after OK only.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "core/systemimp.h"
#include "dialog_fixture.h"
#include "qt_environment.h"
#include "shell/baseform.h"
#include "shell/fontform.h"

namespace {

// The tests fill the main window's font box with three names, the second selected, and look at
// what the font form makes of it. One reads the form directly, the next goes through the dialog
// service with a prepared answer acting on the form, and the last runs formshot as a separate
// program.
class FontFormTest : public DialogServiceTest {
 protected:
  void SetUp() override {
    DialogServiceTest::SetUp();
    WindowControl& box = session.System().Window().status.fontCombo;
    box.items = {"DejaVu Sans", "Liberation Serif", "Sartova"};
    // The middle entry differs from both the first one and the name passed to the form, so the
    // test can tell where the selection came from.
    box.itemIndex = 1;
  }
};

TEST_F(FontFormTest, OpensOnTheMainWindowsFontBox) {
  TFontForm form(nullptr, "Sartova");
  EXPECT_EQ(form.windowTitle(), "Select a font:");
  EXPECT_EQ(form.findChild<QLabel*>("FontLabel")->text(), "Font");
  ASSERT_EQ(form.FontCombo()->count(), 3);
  EXPECT_EQ(form.FontCombo()->itemText(2), "Sartova");
  EXPECT_EQ(form.FontCombo()->currentIndex(), 1) << "the name given is not used";
  EXPECT_TRUE(form.FontCombo()->isEditable());
  // Only the result 1 yields the combo's text; 2 and 0 give an empty name although a font is
  // selected.
  EXPECT_EQ(FontFormAnswer(form, 1).str(), "Liberation Serif");
  EXPECT_EQ(FontFormAnswer(form, 2).str(), "");
  EXPECT_EQ(FontFormAnswer(form, 0).str(), "");
}

TEST_F(FontFormTest, AskFontTakesTheChosenOrTypedNameOnOkOnly) {
  // The answer has to be set before AskFont, which returns only once the form is closed.
  Answer<TFontForm>([](TFontForm& f) {
    f.FontCombo()->setCurrentIndex(2);
    f.OkButton()->click();
  });
  EXPECT_EQ(dialogs.AskFont("Anything").str(), "Sartova");
  Answer<TFontForm>([](TFontForm& f) {
    // The combo is editable, so a name missing from its list is accepted as typed.
    f.FontCombo()->setEditText("Typed Font");
    f.OkButton()->click();
  });
  EXPECT_EQ(dialogs.AskFont("").str(), "Typed Font");
  Answer<TFontForm>([](TFontForm& f) { f.CancelButton()->click(); });
  EXPECT_EQ(dialogs.AskFont("Sartova").str(), "");
  // The form's choice is its own: the main window's box keeps its selection.
  EXPECT_EQ(session.System().Window().status.fontCombo.itemIndex, 1);
}

}  // namespace

namespace {

TEST(FontFormShot, PrintsTheFontOfTheMainWindowsBox) {
  const std::string png = ShellTestFolder() + "/font.png";
  std::string out;
  ASSERT_EQ(RunFormshot("TFontForm " + png + " --click OkButton", out), 0) << out;
  EXPECT_EQ(out, "result: 1\nanswer: font \"Sartova\"\n");
  // The typed name replaces the box's font in the answer, and the cancelled run below prints an
  // empty one.
  ASSERT_EQ(RunFormshot("TFontForm " + png + " --text FontCombo=Courier --click OkButton", out), 0) << out;
  EXPECT_EQ(out, "result: 1\nanswer: font \"Courier\"\n");
  ASSERT_EQ(RunFormshot("TFontForm " + png + " --click CancelButton", out), 0) << out;
  EXPECT_EQ(out, "result: 2\nanswer: font \"\"\n");
}

}  // namespace
