// Headless window services: the answer grammar, the recorded prompt pane and the dialogs
// answered from a queue.
#include <gtest/gtest.h>

#include <sstream>

#include "core/answers.h"
#include "core/headless.h"
#include "core/session.h"
#include "core/systemimp.h"
#include "macro/macrocore.h"
#include "model/systemabs.h"

namespace {

TEST(Answers, ParsesEveryKind) {
  struct Case {
    const char* line;
    Answer::Kind kind;
  };
  // A color is either a name or three numbers, a file path may contain blanks, and pick takes an
  // optional second number for the button. Blanks around the line are ignored.
  const Case cases[] = {
      {"entry 1 2", Answer::Entry}, {"yes", Answer::Yes},           {"no", Answer::No},
      {"cancel", Answer::Cancel},   {"pick 3", Answer::Pick},       {"color RED", Answer::Color},
      {"color 1,2,3", Answer::Color}, {"file /tmp/a b.pat", Answer::File}, {"point 1.5 -2", Answer::Point},
      {"  yes  ", Answer::Yes},     {"pick 0 2", Answer::Pick},
  };
  for (const Case& c : cases) {
    Answer a;
    std::string error;
    ASSERT_TRUE(ParseAnswer(c.line, a, error)) << c.line << ": " << error;
    EXPECT_EQ(a.kind, c.kind) << c.line;
  }
}

TEST(Answers, EntryValuesQuotedAndKept) {
  Answer a;
  std::string error;
  // A bare dash parses to no value, which tells a form to keep what the field holds. A quoted dash
  // is ordinary text, and "" is a value that happens to be empty. Numbers stay text here, and the
  // form converts them later.
  ASSERT_TRUE(ParseAnswer(R"(entry "two words" - "-" 4.5 "")", a, error)) << error;
  ASSERT_EQ(a.values.size(), 5u);
  EXPECT_EQ(*a.values[0], "two words");
  EXPECT_FALSE(a.values[1].has_value());
  EXPECT_EQ(*a.values[2], "-");
  EXPECT_EQ(*a.values[3], "4.5");
  EXPECT_EQ(*a.values[4], "");
}

TEST(Answers, FieldsOfValues) {
  Answer a;
  std::string error;
  // The blanks after the keyword are dropped but the double blank inside the path survives, so the
  // path is the rest of the line and not a list of words.
  ASSERT_TRUE(ParseAnswer("file  /x/with  two blanks.pat", a, error));
  EXPECT_EQ(a.path, "/x/with  two blanks.pat");
  ASSERT_TRUE(ParseAnswer("color 10,20,255", a, error));
  EXPECT_EQ(a.red, 10);
  EXPECT_EQ(a.green, 20);
  EXPECT_EQ(a.blue, 255);
  // An empty name is what tells a color given by numbers from one given by name.
  EXPECT_TRUE(a.colorName.empty());
  ASSERT_TRUE(ParseAnswer("pick 0", a, error));
  EXPECT_EQ(a.pick, 0);
  ASSERT_TRUE(ParseAnswer("point 0.75 -3", a, error));
  EXPECT_DOUBLE_EQ(a.x, 0.75);
  EXPECT_DOUBLE_EQ(a.y, -3);
}

TEST(Answers, RejectsBadLines) {
  // Among the less obvious cases, a color part must not exceed 255, the button after a pick must
  // be 1 or 2, and words left over after a complete answer are refused rather than ignored.
  const char* bad[] = {"",           "maybe",        "yes please",     "pick",      "pick -1",
                       "pick x",     "color",        "color PINKISH",  "color 1,2", "color 1,2,300",
                       "point 1",    "point a b",    "file",           "entry \"open", "no 1",
                       "pick 1 3",   "pick 1 0",     "pick 1 2 1"};
  for (const char* line : bad) {
    Answer a;
    std::string error;
    EXPECT_FALSE(ParseAnswer(line, a, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

TEST(Answers, FileSkipsCommentsAndNamesTheBadLine) {
  std::vector<Answer> answers;
  std::string error;
  // The comment, the empty line and the carriage return all vanish, which leaves two answers.
  ASSERT_TRUE(ParseAnswers("# first\n\nyes\r\npick 1\n", answers, error)) << error;
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].kind, Answer::Pick);
  answers.clear();
  EXPECT_FALSE(ParseAnswers("yes\nbogus\n", answers, error));
  EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
}

TEST(PromptPane, LinesPrintedOnceFinishedWithoutPadding) {
  PromptPane pane;
  std::vector<std::string> printed;
  pane.onFinished = [&](const std::string& s) { printed.push_back(s); };
  pane.AddPromptText("Command :", true);
  EXPECT_EQ(pane.Lines().back(), " Command : ");
  // A new line is not reported yet, because typed text may still be added to it. Starting the next
  // line or calling Flush finishes it.
  EXPECT_TRUE(printed.empty());
  pane.AddPromptText("5", false);
  pane.AddPromptText("0", false);
  pane.DeletePromptChar();
  EXPECT_EQ(pane.Lines().back(), " Command : 5");
  pane.AddPromptText("Done", true);
  pane.Flush();
  // The second Flush must report nothing, since the last line has not changed since the first.
  pane.Flush();
  // The 0 was deleted before the line finished, so only the 5 is reported, and the blanks that pad
  // the line in the pane are gone.
  EXPECT_EQ(printed, (std::vector<std::string>{"Command : 5", "Done"}));
}

TEST(PromptPane, AppendStartsALineAndOneCharacterLineGoesWhole) {
  PromptPane pane;
  std::vector<std::string> printed;
  pane.onFinished = [&](const std::string& s) { printed.push_back(s); };
  // With no line to append to, the text opens one, and without the padding a prompt gets.
  pane.AddPromptText("x", false);
  EXPECT_EQ(pane.Lines(), std::vector<std::string>{"x"});
  // Deleting the only character removes the line itself, so no empty line stays behind to be
  // reported.
  pane.DeletePromptChar();
  EXPECT_TRUE(pane.Lines().empty());
  pane.DeletePromptChar();  // nothing to delete
  pane.AddPromptText("a", false);
  pane.AddPromptText("b", true);
  pane.Flush();
  EXPECT_EQ(printed, (std::vector<std::string>{"a", "b"}));
}

TEST(PromptPane, ALineChangedAfterItsReportIsReportedAgain) {
  PromptPane pane;
  std::vector<std::string> printed;
  pane.onFinished = [&](const std::string& s) { printed.push_back(s); };
  pane.AddPromptText("Enter", true);
  pane.Flush();
  // Flush has already reported "Enter", and typing makes that report outdated. When "Next" starts,
  // the whole line is reported again as "Enter 7". "Next" itself is missing from the list because
  // nothing finishes it.
  pane.AddPromptText("7", false);
  pane.AddPromptText("Next", true);
  EXPECT_EQ(printed, (std::vector<std::string>{"Enter", "Enter 7"}));
}

// Fixture for the dialog tests. A test queues its answers first and then opens dialogs, which take
// them in order, while messages, questions and refusals collect in the output. The output and the
// queue must be declared before the dialogs, because members are built in that order and the
// dialogs are constructed from both.
class Dialogs : public ::testing::Test {
 protected:
  HeadlessOutput output;
  AnswerQueue answers;
  HeadlessDialogs dialogs{output, answers};
  // Inside the fixture this name hides the type Answer, hence the leading colons below. A line
  // that does not parse fails the test and queues nothing, because the ASSERT leaves only this
  // helper.
  void Answer(const char* line) {
    ::Answer a;
    std::string error;
    ASSERT_TRUE(ParseAnswer(line, a, error)) << error;
    answers.Push(a);
  }
};

TEST_F(Dialogs, EntryFillsFieldsKeepsDashesAndIsCancelled) {
  AnsiString name = "old";
  double width = 2, depth = 3;
  Answer("entry new - 7.25");
  dialogs.BeginEntryDialog("Sizes");
  dialogs.AddTextField("Name", &name);
  dialogs.AddNumberField("Width", &width);
  dialogs.AddNumberField("Depth", &depth);
  // Values go to the fields in the order they were added: "new" to the name, the dash leaves the
  // width at 2, and 7.25 goes to the depth.
  EXPECT_TRUE(dialogs.ShowEntryDialog());
  EXPECT_EQ(name, "new");
  EXPECT_EQ(width, 2);
  EXPECT_EQ(depth, 7.25);

  Answer("cancel");
  dialogs.BeginEntryDialog("Sizes");
  dialogs.AddTextField("Name", &name);
  EXPECT_FALSE(dialogs.ShowEntryDialog());
  EXPECT_EQ(name, "new");
  // Cancelling is a proper answer, so it leaves no script error.
  EXPECT_EQ(dialogs.TakeError(), "");
}

// A number field refuses a text that is no number and the form stays open on what was typed:
// cancelled or unanswered then, nothing changes.
TEST_F(Dialogs, BadEntryNumberIsRefusedAndTheFormStaysOpen) {
  double a = 1, b = 2;
  Answer("entry 5 five");
  Answer("entry - 6");
  dialogs.BeginEntryDialog("X");
  dialogs.AddNumberField("A", &a);
  dialogs.AddNumberField("B", &b);
  // This one call uses both answers. "five" is refused, but the 5 typed into A stays in the form,
  // so the dash in the second answer keeps 5 and not the original 1.
  EXPECT_TRUE(dialogs.ShowEntryDialog());
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 6);
  Answer("entry 0.00x1");
  Answer("cancel");
  dialogs.BeginEntryDialog("X");
  dialogs.AddNumberField("A", &a);
  EXPECT_FALSE(dialogs.ShowEntryDialog());
  EXPECT_EQ(a, 5);
  Answer("entry abc");
  dialogs.BeginEntryDialog("X");
  dialogs.AddNumberField("A", &a);
  // After the refusal the queue is empty, so the open form ends as unanswered. This has the effect
  // of a cancel, and the variable keeps its 5.
  EXPECT_FALSE(dialogs.ShowEntryDialog());
  EXPECT_EQ(a, 5);
  EXPECT_EQ(output.Lines(), (std::vector<std::string>{"error: 'five' is not a valid floating point value",
                                                      "error: '0.00x1' is not a valid floating point value",
                                                      "error: 'abc' is not a valid floating point value",
                                                      "unanswered: entry"}));
  // A refused number is something the user would see, so it goes to the output and is not a script
  // error.
  EXPECT_EQ(dialogs.TakeError(), "");
  // More values than fields is a mistake of the script.
  Answer("entry 1 2 3");
  dialogs.BeginEntryDialog("X");
  dialogs.AddNumberField("A", &a);
  EXPECT_FALSE(dialogs.ShowEntryDialog());
  EXPECT_NE(dialogs.TakeError(), "");
}

// The pleat, seam-allowance, DXF units and measurement forms refuse as the entry dialog does.
TEST_F(Dialogs, EveryNumberFormRefusesTextsThatAreNoNumbers) {
  double depth = 1;
  Answer("entry deep");
  Answer("entry 2.5");
  // The refused text does not end the call: the form takes the next answer from the queue, here
  // 2.5.
  EXPECT_TRUE(dialogs.AskPleatDepth(depth));
  EXPECT_EQ(depth, 2.5);
  double distance = 0.625;
  Answer("seam abc closed");
  Answer("seam -0.5 closed");
  Answer("seam 0.5 open");
  // Two answers are refused, one for its text and one for its sign, before "open" is accepted and
  // gives 3.
  EXPECT_EQ(dialogs.AskSeamAllowance(distance), 3);
  EXPECT_EQ(distance, 0.5);
  Answer("entry 1,2 2");
  Answer("entry -1 2");
  Answer("entry 0.75 2");
  // The form also takes an entry answer, whose second value is the result, here 2. The comma in
  // "1,2" is not read as a decimal point.
  EXPECT_EQ(dialogs.AskSeamAllowance(distance), 2);
  EXPECT_EQ(distance, 0.75);
  int units = 0;
  double factor = 1;
  bool again = true;
  Answer("dxf other wide");
  Answer("dxf other 10");
  EXPECT_TRUE(dialogs.AskDxfUnits(units, factor, again));
  EXPECT_EQ(factor, 10);
  HeadlessPictureForms forms(dialogs);
  std::vector<MeasurementFormRow> rows(2);
  rows[0].valueText = "1.000";
  rows[1].valueText = "2.000";
  // The dash leaves the first row alone, so only the second row can be refused.
  Answer("entry - abc");
  Answer("entry - 9");
  EXPECT_TRUE(forms.RunMeasurementForm("M", "", rows));
  EXPECT_EQ(rows[1].valueText, "9");
  // One line for each refused answer, in the order the forms ran. The accepted answers leave no
  // line.
  EXPECT_EQ(output.Lines(), (std::vector<std::string>{"error: 'deep' is not a valid floating point value",
                                                      "error: 'abc' is not a valid floating point value",
                                                      "error: A seam allowance cannot be negative",
                                                      "error: '1,2' is not a valid floating point value",
                                                      "error: A seam allowance cannot be negative",
                                                      "error: 'wide' is not a valid floating point value",
                                                      "error: 'abc' is not a valid floating point value"}));
  EXPECT_EQ(dialogs.TakeError(), "");
}

TEST_F(Dialogs, UnansweredDialogsAreCancelledAndNamed) {
  AnsiString text;
  dialogs.BeginEntryDialog("X");
  dialogs.AddTextField("A", &text);
  EXPECT_FALSE(dialogs.ShowEntryDialog());
  dialogs.BeginList("L");
  dialogs.AddListItem("a");
  // Each dialog without an answer returns what a cancel would: 0 for a list, false for a question,
  // an empty file name, and the offered color unchanged.
  EXPECT_EQ(dialogs.ShowList(), 0);
  EXPECT_FALSE(dialogs.AskYesNo("Sure?"));
  PatDirType folder;
  EXPECT_EQ(dialogs.AskOpenFileName(folder, ""), "");
  EXPECT_EQ(dialogs.AskColor(ColorType("RED"), true), ColorType("RED"));
  double x = 0, y = 0;
  EXPECT_FALSE(dialogs.TakePoint(x, y));
  // A question is logged with its text before its answer is looked for, so it leaves two lines
  // here.
  EXPECT_EQ(output.Lines(),
            (std::vector<std::string>{"unanswered: entry", "unanswered: list", "question: Sure?",
                                      "unanswered: question", "unanswered: file", "unanswered: color",
                                      "unanswered: point"}));
  // Running out of answers is reported in the output only and does not count as a script error.
  EXPECT_EQ(dialogs.TakeError(), "");
}

TEST_F(Dialogs, AnswersOfEachKind) {
  Answer("pick 1");
  Answer("yes");
  Answer("no");
  Answer("cancel");
  Answer("file /tmp/x.pat");
  Answer("color 1,2,3");
  Answer("color BLUE");
  Answer("point 4 5");
  dialogs.BeginList("L");
  dialogs.AddListItem("a");
  dialogs.AddListItem("b");
  // Picks count from 0 but ShowList counts from 1, because 0 means nothing was chosen. "pick 1" is
  // therefore item b and returns 2.
  EXPECT_EQ(dialogs.ShowList(), 2);
  EXPECT_TRUE(dialogs.AskYesNo("Q1"));
  // With three choices, no and cancel must stay apart: no gives 0 and cancel gives -1.
  EXPECT_EQ(dialogs.AskYesNoCancel("Q2"), 0);
  EXPECT_EQ(dialogs.AskYesNoCancel("Q3"), -1);
  PatDirType folder;
  EXPECT_EQ(dialogs.AskSaveFileName(folder, "", ""), "/tmp/x.pat");
  EXPECT_EQ(dialogs.AskColor(ColorType(), false), ColorType(1, 2, 3));
  EXPECT_EQ(dialogs.AskColor(ColorType(), false), ColorType("BLUE"));
  double x = 0, y = 0;
  EXPECT_TRUE(dialogs.TakePoint(x, y));
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 5);
  // Messages and errors take no answer from the queue, and only the first text of ShowMessage is
  // printed.
  dialogs.ShowMessage("Hello", "Sartova");
  dialogs.ShowError("Bad");
  EXPECT_EQ(output.Lines(), (std::vector<std::string>{"question: Q1", "question: Q2", "question: Q3",
                                                      "message: Hello", "error: Bad"}));
  EXPECT_EQ(dialogs.TakeError(), "");
}

// The fill picker answers a fill index, the line picker a style; a cancel, no answer or an
// index out of range keeps the preset.
TEST_F(Dialogs, FillLineAndFontPickers) {
  // The eight answers serve the first eight pickers below in this order. The last three pickers
  // find the queue empty.
  Answer("pick 2");
  Answer("pick 3");
  Answer("entry Arial");
  Answer("cancel");
  Answer("cancel");
  Answer("entry -");
  Answer("pick 9");
  Answer("pick 5");
  EXPECT_EQ(dialogs.AskFillPattern(ColorType(), "NONE"), PatternType(2).Name());
  EXPECT_EQ(dialogs.AskLineStyle(ColorType(), 0), 3);
  EXPECT_EQ(dialogs.AskFont("Courier"), "Arial");
  EXPECT_EQ(dialogs.AskFillPattern(ColorType(), "SOLID"), "SOLID");
  EXPECT_EQ(dialogs.AskLineStyle(ColorType(), 2), 2);
  EXPECT_EQ(dialogs.AskFont("Courier"), "Courier") << "a dash keeps the offered font";
  EXPECT_EQ(dialogs.AskFillPattern(ColorType(), "SOLID"), "SOLID");
  // Reading the error also clears it, so the check after the next picker sees that picker's own
  // error.
  EXPECT_NE(dialogs.TakeError(), "");
  EXPECT_EQ(dialogs.AskLineStyle(ColorType(), 4), 4);
  EXPECT_NE(dialogs.TakeError(), "");
  EXPECT_EQ(dialogs.AskFillPattern(ColorType(), "NONE"), "NONE");
  EXPECT_EQ(dialogs.AskLineStyle(ColorType(), 1), 1);
  // Without an answer the font picker returns an empty name and not the offered font, unlike the
  // fill and line pickers, which fall back to their preset.
  EXPECT_EQ(dialogs.AskFont("Courier"), "");
  EXPECT_EQ(output.Lines(),
            (std::vector<std::string>{"unanswered: fill", "unanswered: line", "unanswered: entry"}));
}

TEST_F(Dialogs, WrongKindOrRangeIsAScriptError) {
  // A wrong kind of answer gives the list's cancel result, but it also records an error, which a
  // real cancel does not.
  Answer("yes");
  dialogs.BeginList("L");
  dialogs.AddListItem("a");
  EXPECT_EQ(dialogs.ShowList(), 0);
  EXPECT_NE(dialogs.TakeError(), "");
  // The list has one item, so 0 is the only valid index and 1 is just past its end.
  Answer("pick 1");
  dialogs.BeginList("L");
  dialogs.AddListItem("a");
  EXPECT_EQ(dialogs.ShowList(), 0);
  EXPECT_NE(dialogs.TakeError(), "");
  // The second read is empty because the first one took the error away.
  EXPECT_EQ(dialogs.TakeError(), "");
}

TEST_F(Dialogs, PictureForms) {
  HeadlessPictureForms forms(dialogs);
  std::vector<MeasurementFormRow> rows(2);
  rows[0].valueText = "1.000";
  rows[1].valueText = "2.000";
  Answer("entry - 9");
  EXPECT_TRUE(forms.RunMeasurementForm("M", "", rows));
  EXPECT_EQ(rows[0].valueText, "1.000");
  EXPECT_EQ(rows[1].valueText, "9");
  std::vector<StyleFormEntry> entries(3);
  // Starts at a value that no entry has, so the checks show that the form really wrote the choice.
  int selected = -5;
  // The first button answers 0, the second of two 1; a single text's second button cancels.
  Answer("pick 2");
  // A pick without a button number presses the first button, which gives 0 and selects entry 2.
  EXPECT_EQ(forms.RunStyleForm("S", "", entries, true, "OK", "", selected), 0);
  EXPECT_EQ(selected, 2);
  Answer("pick 1 2");
  EXPECT_EQ(forms.RunStyleForm("S", "", entries, false, "Back", "Next", selected), 1);
  EXPECT_EQ(selected, 1);
  Answer("pick 0 2");
  // The second button's text is empty here, so pressing it cancels with -1. With "Next" as its
  // text above, the same button gave 1.
  EXPECT_EQ(forms.RunStyleForm("S", "", entries, true, "OK", "", selected), -1);
  Answer("cancel");
  EXPECT_EQ(forms.RunStyleForm("S", "", entries, true, "OK", "", selected), -1);
}

TEST(HeadlessScreenView, DeviceRules) {
  HeadlessScreen screen;
  int dx = 0, dy = 0;
  // The world origin is at the bottom left, but device rows count down from the top, so world y =
  // 0 lands on row 600.
  screen.WorldToDevice(0, 0, dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 600);
  screen.WorldToDevice(1, 1, dx, dy);
  EXPECT_EQ(dx, 14);  // 14.3 + 0.5 truncated
  EXPECT_EQ(dy, 586);  // 600 - 14.3 + 0.5 = 586.2
  double x = 0, y = 0;
  // The way back adds no half pixel: 143 / 14.3 is 10, and a point 286 rows above the bottom is at
  // 286 / 14.3 = 20.
  screen.DeviceToWorld(143, 600 - 286, x, y);
  EXPECT_DOUBLE_EQ(screen.ViewRight(), 800 / 14.3);
  EXPECT_DOUBLE_EQ(screen.ViewTop(), 600 / 14.3);
  EXPECT_DOUBLE_EQ(x, 10);
  EXPECT_DOUBLE_EQ(y, 20);
}

TEST(Session, PromptsOfMacrosReachThePaneAndTheOutput) {
  // Declared outside the block so that the stream outlives the session that writes to it, and can
  // be read once the session is gone.
  std::ostringstream out;
  {
    HeadlessSession session(&out);
    // Install makes this session's system the global one. Destroying the session sets the global
    // back to null, as checked after the block.
    session.Install();
    EXPECT_EQ(TheSystem, &session.System());
    MacroCore().ShowPrompt("Pick a size");
    MacroCore().ShowPrompt("Next");
    session.Dialogs().ShowMessage("Saved", "Sartova");
    // The last prompt has no following line to finish it, so Finish must push it out. That is why
    // "Next" comes after the message, although it was shown first.
    session.Finish();
    // A redraw is only counted by the screen and adds nothing to the printed text.
    MacroCore().Redraw();
    EXPECT_EQ(session.Screen().redraws, 1);
  }
  EXPECT_EQ(TheSystem, nullptr);
  EXPECT_EQ(out.str(), "Pick a size\nmessage: Saved\nNext\n");
}

}  // namespace
