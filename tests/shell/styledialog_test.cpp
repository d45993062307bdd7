// The picture-choice form TStyleForm offscreen: pictures shown by extension, the size its
// pictures and choices give it, and the answers of its buttons in both modes as the macro's
// picture-choice request gets them (ShellPictureForms, answered by the modal hook).
#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <functional>

#include "core/session.h"
#include "qt_environment.h"
#include "shell/dialogimp.h"
#include "shell/pictureforms.h"
#include "shell/styledialog.h"

namespace {

// The folder path ends in a slash because the picture names are appended to it as they stand. The
// modal hook passes a TStyleForm to "answer" when one is set and rejects any other dialog, so a
// modal run can't wait for input that never comes.
class StyleFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.Install();
    folder = ShellTestFolder() + "/style/";
    std::filesystem::create_directories(folder);
    Picture("small.bmp", 40, 30, "BMP");
    Picture("large.JPG", 60, 90, "JPG");
    Picture("other.png", 70, 70, "PNG");
    SetModalHook([this](QDialog& d) {
      if (auto* form = dynamic_cast<TStyleForm*>(&d); form && answer) answer(*form);
      else d.reject();
    });
  }
  void TearDown() override {
    SetModalHook(nullptr);
    session.Uninstall();
  }
  // The ASSERT in this helper leaves the helper alone, not the test that called it; a picture that
  // couldn't be saved still marks the test as failed.
  void Picture(const std::string& name, int w, int h, const char* format) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(folder + name), format));
  }
  std::vector<StyleFormEntry> Entries() const {
    return {{"Small", "small.bmp"}, {"Large", "large.JPG"}, {"Png", "other.png"}, {"Missing", "none.bmp"}};
  }

  HeadlessSession session;
  std::string folder;
  std::function<void(TStyleForm&)> answer;
};

// Choices 2 and 3 hide the picture for different reasons: other.png exists but has an extension
// the form doesn't show, and none.bmp is missing. The upper case "JPG" is accepted. Choice 0 comes
// last so that the picture has to come back after being hidden.
TEST_F(StyleFormTest, PictureOfTheCheckedChoice) {
  TStyleForm form;
  form.Prepare("Collar", AnsiString(folder), Entries(), false, "OK", "Next");
  form.show();
  EXPECT_EQ(form.windowTitle(), "Collar");
  EXPECT_EQ(form.RadioGroup()->title(), "Collar");
  ASSERT_EQ(form.ItemCount(), 4);
  EXPECT_EQ(form.ItemIndex(), 0);
  EXPECT_TRUE(form.Image()->isVisible());
  EXPECT_EQ(form.Image()->size(), QSize(40, 30));
  struct Case {
    int choice;
    bool shown;
    QSize size;
  } cases[] = {{1, true, {60, 90}}, {2, false, {}}, {3, false, {}}, {0, true, {40, 30}}};
  for (const Case& c : cases) {
    form.Radio(c.choice)->click();
    EXPECT_EQ(form.Image()->isVisible(), c.shown) << c.choice;
    if (c.shown) {
      EXPECT_EQ(form.Image()->size(), c.size) << c.choice;
    }
  }
}

TEST_F(StyleFormTest, SizedForTheLargestPictureAndTheChoices) {
  TStyleForm form;
  form.Prepare("Collar", AnsiString(folder), Entries(), false, "OK", "Next");
  QPushButton* b3 = form.Button3();
  const int pictureTop = form.Image()->y();
  // The .png and the missing file are not measured: the largest picture is 60 x 90.
  const int width = std::max(form.Image()->x() + 60, b3->x() + b3->width()) + b3->height() / 2;
  EXPECT_EQ(form.width(), width);
  // The group's height depends on the font. At 13 pixels it is 5 * 13 * 2 = 130 and outgrows the
  // 90 of the tallest picture; at 8 pixels it would be 80 and the picture would decide. Taking the
  // larger of the two keeps the test independent of the installed font.
  const int groupHeight = 5 * QFontInfo(form.font()).pixelSize() * 2;
  EXPECT_EQ(form.RadioGroup()->height(), groupHeight);
  const int largest = std::max(90, groupHeight);
  // Two button heights are added below the content: half a height of gap, the button itself, and
  // half a height left under it.
  EXPECT_EQ(form.height(), pictureTop + largest + 2 * b3->height());
  for (QPushButton* b : {form.Button1(), form.Button2(), b3}) EXPECT_EQ(b->y(), pictureTop + largest + b3->height() / 2);
}

// The result is 0 for the first button and -1 for cancelling, by button or by the close box; 1
// exists just in the mode with three buttons. In single mode Button2 becomes Cancel, so the
// caption "Back" isn't used.
TEST_F(StyleFormTest, ButtonsOfBothModes) {
  struct Case {
    bool single;
    const char* button;  // "" : the close box
    int choice;
    int result;
  } cases[] = {{true, "Button1", 1, 0},  {true, "Button2", 1, -1}, {false, "Button1", 2, 0},
               {false, "Button2", 3, 1}, {false, "Button3", 1, -1}, {false, "", 1, -1}};
  ShellPictureForms forms;
  for (const Case& c : cases) {
    QStringList captions;
    bool thirdShown = false;
    answer = [&](TStyleForm& form) {
      for (const QPushButton* b : {form.Button1(), form.Button2(), form.Button3()}) captions << b->text();
      thirdShown = form.Button3()->isVisible();
      form.Radio(c.choice)->click();
      if (*c.button) form.findChild<QPushButton*>(c.button)->click();
      else form.reject();
    };
    // The start value -5 matches no choice, so the check below proves that the index is written in
    // every case, after a cancel as well.
    int selected = -5;
    EXPECT_EQ(forms.RunStyleForm("Sleeve", AnsiString(folder), Entries(), c.single, "Take", "Back", selected), c.result)
        << c.single << c.button;
    EXPECT_EQ(selected, c.choice);
    EXPECT_EQ(thirdShown, !c.single);
    EXPECT_EQ(captions.mid(0, c.single ? 2 : 3).join("|"), c.single ? "Take|Cancel" : "Take|Back|Cancel");
  }
}

}  // namespace
