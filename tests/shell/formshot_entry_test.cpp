// formshot with the generic dialogs: each form driven by its actions prints the result and the
// answer lines the dialog service would give back, OK and cancelled.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "program_run.h"
#include "qt_environment.h"

namespace {

// Every test runs the formshot program with a form's name, a picture path and a row of actions,
// then compares the exit code and the printed text. The actions run in the order given, so a value
// must be typed before the click that accepts it. A result line comes first and the answer lines
// follow, with any refusal printed before them. Most tests hand a table of cases to Check; the
// refusals have a loop of their own, since their output includes error lines.
const std::string kFormshot = std::string(SART_BINARY_DIR) + "/tools/formshot/formshot";

struct Case {
  const char* args;  // after FORM OUT.png
  const char* out;   // everything printed
};

// Runs the cases one after another into the same picture file, so the picture test at the end sees
// what the last one left. Standard error is joined to the output, which means a stray warning
// fails the comparison. The time limit ends a form that stays open.
void Check(const std::string& form, std::initializer_list<Case> cases) {
  const std::string png = ShellTestFolder() + "/" + form + ".png";
  for (const Case& c : cases) {
    const sarttest::ProgramOutput r =
        sarttest::RunProgram("timeout 120 " + kFormshot + " " + form + " '" + png + "' " + c.args + " 2>&1");
    EXPECT_EQ(r.code, 0) << form << " " << c.args << "\n" << r.out;
    EXPECT_EQ(r.out, c.out) << form << " " << c.args;
  }
  EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull()) << form;
}

// In a number field the comma counts as a decimal sign: 2,5 comes back as 2.5. Cancelling gives
// back the starting values, so the x typed into the number field in the last case is not refused.
TEST(FormshotEntry, EntryDialog) {
  Check("TDialogForm",
        {{"--number Width=2.346 --number Length=48.123 --click OkButton",
          "result: 1\nanswer: field 1 \"2.346\"\nanswer: field 2 \"48.123\"\n"},
         {"--number Width=2.346 --text Edit1=2,5 --click OkButton", "result: 1\nanswer: field 1 \"2.5\"\n"},
         {"--caption Sizes --field Name=Front --number W=3 --text Edit1=Back --text Edit2=4.5 --click OkButton",
          "result: 1\nanswer: field 1 \"Back\"\nanswer: field 2 \"4.5\"\n"},
         {"--field Name=Front --number W=-2.346 --text Edit1=Back --text Edit2=x --click CancelButton",
          "result: 2\nanswer: field 1 \"Front\"\nanswer: field 2 \"-2.346\"\n"}});
}

// A number field that is no number is refused with the conversion error and the form stays open
// until the value is mended. (The error box's own warnings on standard error are not checked.)
TEST(FormshotEntry, NumberFieldsRefuseTextsThatAreNoNumbers) {
  // Each case presses OK on a bad value, mends it and presses OK again in the same run. The seam
  // allowance is refused twice, first for abc and then for -1, before 2 is accepted.
  const Case cases[] = {
      {"TDialogForm png --number A=1 --number B=2 --text Edit1=x --text Edit2=7 --click OkButton --text Edit1=5 "
       "--click OkButton",
       "error: 'x' is not a valid floating point value\nresult: 1\nanswer: field 1 \"5\"\nanswer: field 2 \"7\"\n"},
      {"TPleatForm png --depth 2.5 --text DepthEdit=deep --click OkButton --text DepthEdit=3 --click OkButton",
       "error: 'deep' is not a valid floating point value\nresult: 1\nanswer: ok 1 depth 3\n"},
      {"TSeamAllowance png --click RadioOpen --text Distance=abc --click OkButton --text Distance=-1 --click OkButton "
       "--text Distance=2 --click OkButton",
       "error: 'abc' is not a valid floating point value\nerror: A seam allowance cannot be negative\n"
       "result: 1\nanswer: result 3 distance 2\n"},
  };
  for (const Case& c : cases) {
    std::string args = c.args;
    // The word png between blanks stands for the quoted picture path. Each case must contain it,
    // as replace throws when find comes back empty-handed.
    args.replace(args.find(" png "), 5, " '" + ShellTestFolder() + "/refused.png' ");
    std::string out;
    EXPECT_EQ(RunFormshot(args, out), 0) << c.args;
    EXPECT_EQ(out, c.out) << c.args;
  }
}

TEST(FormshotEntry, ListAndOrderDialogs) {
  // Rows are given from 0 but the answer counts from 1, so preselecting 1 yields choice 2. Choice
  // 0 means that nothing was selected or the form was cancelled. A double click on the list
  // accepts like OK.
  Check("TListDialog", {{"--item a --item b --item c --preselect 1 --click OkButton", "result: 1\nanswer: choice 2\n"},
                        {"--item a --item b --item c --select ListBox=2 --double-click ListBox", "result: 1\nanswer: choice 3\n"},
                        {"--item a --item b --click OkButton", "result: 1\nanswer: choice 0\n"},
                        {"--item a --preselect 0 --click CancelButton", "result: 2\nanswer: choice 0\n"}});
  // Moving the third item up turns a, b, c into a, c, b. After Cancel the move is dropped and the
  // first order is printed.
  Check("TOrderListBoxForm",
        {{"--item a --item b --item c --select ListBox=2 --click UpButton --click OkButton",
          "result: 1\nanswer: item \"a\"\nanswer: item \"c\"\nanswer: item \"b\"\n"},
         {"--item a --item b --select ListBox=0 --click DownButton --click CancelButton",
          "result: 2\nanswer: item \"a\"\nanswer: item \"b\"\n"}});
}

TEST(FormshotEntry, PleatAndSeamAllowance) {
  // Without --depth the pleat starts at 1, and a cancelled form reports that value, not the 3
  // typed.
  Check("TPleatForm", {{"--depth 2.5 --click OkButton", "result: 1\nanswer: ok 1 depth 2.5\n"},
                       {"--depth 2.5 --text DepthEdit=3.75 --click OkButton", "result: 1\nanswer: ok 1 depth 3.75\n"},
                       {"--depth 2.5 --text DepthEdit=3,75 --click OkButton", "result: 1\nanswer: ok 1 depth 3.75\n"},
                       {"--text DepthEdit=3 --click CancelButton", "result: 2\nanswer: ok 0 depth 1\n"}});
  // The result tells the choice: 1 when no radio button is clicked, 2 for RadioDoneClose, 3 for
  // RadioOpen and 0 after Cancel. The distance starts at 0.625 unless given, and a fraction is
  // worked out, so 1/2 becomes 0.5.
  Check("TSeamAllowance",
        {{"--distance 12.3456 --click OkButton", "result: 1\nanswer: result 1 distance 12.3456\n"},
         {"--click RadioOpen --click OkButton", "result: 1\nanswer: result 3 distance 0.625\n"},
         {"--text Distance=1/2 --click RadioDoneClose --click OkButton", "result: 1\nanswer: result 2 distance 0.5\n"},
         {"--text Distance=1,5 --click OkButton", "result: 1\nanswer: result 1 distance 1.5\n"},
         {"--double-click RadioOpen", "result: 1\nanswer: result 3 distance 0.625\n"},
         {"--distance 12.346 --click CancelButton", "result: 2\nanswer: result 0 distance 12.346\n"}});
}

TEST(FormshotEntry, PictureChoice) {
  // The button number counts from 0, and the button after the last counted one gives -1: Button3
  // by default, Button2 with --buttons 1. The selected picture is reported whichever button closes
  // the form.
  Check("TStyleForm",
        {{"--entry A=a.bmp --entry B=b.jpg --click Button1", "result: 1\nanswer: button 0 selected 0\n"},
         {"--entry A=a.bmp --entry B=b.jpg --select RadioGroup=1 --click Button2", "result: 6\nanswer: button 1 selected 1\n"},
         {"--entry A=a.bmp --entry B=b.jpg --click Button3", "result: 7\nanswer: button -1 selected 0\n"},
         {"--buttons 1 --first Take --entry A=a.bmp --click Button2", "result: 6\nanswer: button -1 selected 0\n"},
         {"--buttons 1 --entry A=a.bmp --entry B=b.bmp --select RadioGroup=1 --click Button1",
          "result: 1\nanswer: button 0 selected 1\n"}});
  const std::string png = ShellTestFolder() + "/bad.png";
  // A bad value for a known option exits with 1, an unknown option with 2. Only the codes matter
  // here, so the messages are discarded.
  EXPECT_EQ(sarttest::RunProgram(kFormshot + " TStyleForm '" + png + "' --buttons 3 2>/dev/null").code, 1);
  EXPECT_EQ(sarttest::RunProgram(kFormshot + " TPleatForm '" + png + "' --depth 2 --deep 3 2>/dev/null").code, 2);
}

}  // namespace
