// The DXF units form and DialogAbs::AskDxfUnits on Qt, offscreen, answered by the modal hook;
// and formshot's picture of the form with the answer it prints.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "core/session.h"
#include "dialog_fixture.h"
#include "qt_environment.h"
#include "shell/baseform.h"
#include "shell/dialogimp.h"
#include "shell/dxfform.h"

namespace {

// Each dialog the base fixture hands over is sorted by type. A message box has its text recorded
// and its default button clicked, a TDxfForm goes to the test's own answer, and anything else is
// rejected so that no modal loop waits for a user.
class DxfFormTest : public DialogServiceTest {
 protected:
  void SetUp() override {
    DialogServiceTest::SetUp();
    // The qualified name is needed: a plain answer here would be the member below, which takes a
    // TDxfForm and would leave the base's hook unset.
    DialogServiceTest::answer = [this](QDialog& d) {
      if (auto* box = qobject_cast<QMessageBox*>(&d)) {
        boxes.push_back(QStringToAnsi(box->text()));
        box->defaultButton()->click();
      } else if (auto* form = dynamic_cast<TDxfForm*>(&d)) {
        // With no answer set the form is cancelled, so a test assigns nullptr to play a user who
        // backs out.
        if (answer) answer(*form);
        else form->CancelButton()->click();
      } else {
        d.reject();
      }
    };
  }

  std::function<void(TDxfForm&)> answer;  // hides the service's: the form's own answer
  std::vector<std::string> boxes;
};

TEST_F(DxfFormTest, OpensOnItsKindAndScale) {
  // The constructor takes the scale before the kind, the reverse of AskDxfUnits. Kind 1 is
  // centimetres, 2 millimetres and 3 a typed scale, the one kind that enables the edit.
  TDxfForm other(nullptr, 10, 3);
  EXPECT_EQ(other.windowTitle(), "Dxf Units");
  EXPECT_TRUE(other.Other()->isChecked());
  EXPECT_TRUE(other.Edit()->isEnabled());
  EXPECT_EQ(other.Edit()->text(), "10");
  EXPECT_FALSE(other.DefaultCheckbox()->isChecked());
  TDxfForm cm(nullptr, 2.54, 1);
  EXPECT_TRUE(cm.Cm()->isChecked());
  EXPECT_FALSE(cm.Edit()->isEnabled());
  cm.Other()->click();
  EXPECT_TRUE(cm.Edit()->isEnabled());
  cm.Mm()->click();
  EXPECT_FALSE(cm.Edit()->isEnabled());
}

TEST_F(DxfFormTest, AskDxfUnitsTakesTheChoice) {
  // mm is exactly 25.4 whatever the field holds; "Don't Ask Again" clears the show flag.
  answer = [](TDxfForm& f) {
    f.Edit()->setText("7");
    f.Mm()->click();
    f.DefaultCheckbox()->setChecked(true);
    f.OkButton()->click();
  };
  // The starting values differ from the expected ones, so the checks fail if any of the three is
  // not written back.
  int kind = 3;
  double scale = 7;
  bool show = true;
  ASSERT_TRUE(dialogs.AskDxfUnits(kind, scale, show));
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(scale, 25.4);
  EXPECT_FALSE(show);
  // Cancelled: nothing changes.
  answer = nullptr;
  EXPECT_FALSE(dialogs.AskDxfUnits(kind, scale, show));
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(scale, 25.4);
}

TEST_F(DxfFormTest, OtherNeedsAPositiveNumber) {
  int tries = 0;
  answer = [&tries](TDxfForm& f) {
    f.Other()->click();
    // A refused OK opens its message box inside click(), and the hook closes it before click()
    // returns, so the four texts run in turn within one modal call.
    for (const char* text : {"abc", "0", "-3", "inf"}) {
      f.Edit()->setText(text);
      f.OkButton()->click();
      ++tries;
    }
    EXPECT_TRUE(f.isVisible()) << "the form stays open";
    // Spaces around the number are accepted.
    f.Edit()->setText(" 12.5 ");
    f.OkButton()->click();
  };
  int kind = 0;
  double scale = 1;
  bool show = true;
  ASSERT_TRUE(dialogs.AskDxfUnits(kind, scale, show));
  // A count of 4 also shows that the form was opened once; a second opening would make it 8.
  EXPECT_EQ(tries, 4);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(scale, 12.5);
  EXPECT_TRUE(show);
  // A text that is no number is refused as such; a number that is not positive asks for one.
  EXPECT_EQ(boxes, (std::vector<std::string>{"'abc' is not a valid floating point value",
                                             "Enter the number of DXF units per inch",
                                             "Enter the number of DXF units per inch",
                                             "'inf' is not a valid floating point value"}));
}

TEST(DxfFormShot, PrintsTheAnswer) {
  const std::string png = ShellTestFolder() + "/dxf.png";
  // A run stopped by timeout exits with a non-zero status, so a hang fails the pclose check
  // instead of blocking the suite.
  const std::string command = std::string("QT_QPA_PLATFORM=offscreen timeout 60 ") + SART_BINARY_DIR +
                              "/tools/formshot/formshot TDxfForm " + png + " --kind 3 --scale 10";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[256] = {};
  std::string out;
  while (fgets(line, sizeof line, pipe)) out += line;
  // pclose waits for the process to end, so the picture is looked for only after formshot has
  // finished.
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(out, "answer: kind 3 scale 10 ask 1\n");
  EXPECT_TRUE(std::filesystem::exists(png));
}

}  // namespace
