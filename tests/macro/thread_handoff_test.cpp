// Macros run on the real macro thread against the headless server of requests.
#include "model/object.h"
#include "model/selectkinds.h"
#include "thread_util.h"

namespace thread_test {
namespace {

using Kinds = std::vector<int>;

// Adds nothing to ThreadFixture. The name of its own keeps these tests apart from the
// parameterised suite further down, while core, dialogs, dir and RunMacro are inherited.
class HandoffTest : public ThreadFixture {};

TEST_F(HandoffTest, PromptCommandPointAndSelectionWaitInTurn) {
  std::vector<std::string> taken;
  // The handler takes input but does not end the command, so the macro stays in kWaitCommandEnd
  // until the tick callback below calls EndCommand.
  core.onCommand = [&](const std::string&) {
    // The command's point steps read what the macro queued.
    for (int i = 0; i < 3; ++i) {
      int kind = 0;
      double x = 0, y = 0;
      // Three takes against two queued records: var_push(2.5) comes back as kind 1 with y 0,
      // var_push2(1, 2) as kind 2, and the third take finds the queue empty and returns false,
      // which gives "0:0:0,0".
      bool go = MacroInputs().TakeInput(4, kind, x, y);
      taken.push_back(std::to_string(go) + ":" + std::to_string(kind) + ":" + FloatToStr(x).str() + "," +
                      FloatToStr(y).str());
    }
  };
  SetPointer(3.5, -2);
  int commandTicks = 0;
  bool outputSeenDuringCommand = true;
  Kinds seen = RunMacro(
      "string where; double after;\n"
      "main() {\n"
      "  prompt(\"Hello\");\n"
      "  var_push(2.5); var_push2(1, 2);\n"
      "  run_command(\"LINE\");\n"
      "  where = prompt_point(\"Where\");\n"
      "  user_selection();\n"
      "  after = 7;\n"
      "}\n",
      [&](int kind) {
        if (kind == kWaitCommandEnd) {
          // Folding with && keeps the flag false once a single tick has found the output
          // suspended.
          outputSeenDuringCommand = outputSeenDuringCommand && !core.suspended;
          if (++commandTicks == 3) core.EndCommand();  // the command runs for a few ticks
        }
        // Plays the user's click. Without it the macro would stay in prompt_point.
        if (kind == kWaitClick) return TheMacroInterface().ResumeOnDrawingClick();
        if (kind == kWaitSelectionEnd && core.active) core.active = nullptr;  // the user finishes
        return false;
      });
  // A command, a point and a selection take two waits apiece, one to start the step and one for
  // its end. The callback sees kWaitCommandEnd on several ticks, but the list holds it once.
  EXPECT_EQ(seen, (Kinds{kWaitPrompt, kWaitRunCommand, kWaitCommandEnd, kWaitPoint, kWaitClick, kWaitSelection,
                         kWaitSelectionEnd, kWaitRunEnded}));
  // The command is current after it started: the last pointer move is repeated for it.
  EXPECT_EQ(core.Joined(), "prompt:Hello|run:LINE|refreshmouse|prompt:Where|finish|statusbar");
  EXPECT_EQ(taken, (std::vector<std::string>{"1:1:2.5,0", "1:2:1,2", "0:0:0,0"}));
  // The test for exactly 3 above ends the command once even if more ticks follow, so a lower bound
  // is enough here.
  EXPECT_GE(commandTicks, 3);
  EXPECT_TRUE(outputSeenDuringCommand);
  EXPECT_TRUE(dialogs.log.empty());
  EXPECT_FALSE(core.busy);
  EXPECT_FALSE(core.suspended);
  EXPECT_EQ(TheMacroInterface().WaitKind(), kWaitNone);
  EXPECT_TRUE(MacroInputs().Empty());
}

TEST_F(HandoffTest, ClickOutsideAPointWaitGoesToTheEditor) {
  // With no run active the answer is false, which leaves the click to the editor.
  EXPECT_FALSE(TheMacroInterface().ResumeOnDrawingClick());
  SetPointer(1, 2);
  std::string where;
  ServeUntilEnd(dialogs);  // nothing running: returns at once
  Kinds seen = RunMacro("string w; main() { message(\"m\"); w = prompt_point(\"p\"); message(w); }",
                        [&](int kind) {
                          // A click while the macro shows its message is the editor's.
                          if (kind == kWaitMessage) {
                            EXPECT_FALSE(TheMacroInterface().ResumeOnDrawingClick());
                          }
                          if (kind == kWaitClick) return TheMacroInterface().ResumeOnDrawingClick();
                          return false;
                        });
  EXPECT_EQ(seen, (Kinds{kWaitMessage, kWaitPoint, kWaitClick, kWaitMessage, kWaitRunEnded}));
  // The last pointer position comes back as text: SetPointer(1, 2) makes w "1,2", which the second
  // message shows.
  EXPECT_EQ(dialogs.Matching("message:"), (std::vector<std::string>{"message:m/", "message:1,2/"}));
}

TEST_F(HandoffTest, RefusedCommandResumesAtTheNextTick) {
  // The macro enters kWaitCommandEnd even after a refused command. No callback ends anything here,
  // so the run has to leave that wait by itself.
  Kinds seen = RunMacro("double n; main() { run_command(\"HIDDEN\"); n = 1; }");
  EXPECT_EQ(seen, (Kinds{kWaitRunCommand, kWaitCommandEnd, kWaitRunEnded}));
  EXPECT_EQ(core.Joined(), "run:HIDDEN|finish|statusbar");  // no pointer move is repeated
}

TEST_F(HandoffTest, CommandSnapshotIsTakenBeforeTheCommandRuns) {
  // This object exists before the command starts, so the snapshot has to keep it out of
  // result_selection().
  ObjectClass* before = CurrentDrawing()->NewObject('P');
  before->AddPoint(0, 0, 'L');
  ObjectClass* made[2] = {nullptr, nullptr};
  core.onCommand = [&](const std::string&) {
    for (int i = 0; i < 2; ++i) {
      made[i] = CurrentDrawing()->NewObject('P');
      made[i]->AddPoint(i + 1, 5, 'L');
      made[i]->AddPoint(i + 2, 6, 'L');
    }
    // Ends the command inside its own start, so no later tick has to do it.
    core.EndCommand();
  };
  SelectObj result(0);
  // The pointer refers to a local of this test, which is why it is set back to null before result
  // goes out of scope.
  SetResultSelection(&result);
  Kinds seen = RunMacro("main() { run_command(\"DRAW\"); result_selection(); }");
  EXPECT_EQ(seen, (Kinds{kWaitRunCommand, kWaitCommandEnd, kWaitRunEnded}));
  // The streamed text is evaluated only if the check fails. The log then holds at least the error,
  // so front() has an element to return.
  EXPECT_TRUE(dialogs.Matching("error:").empty()) << dialogs.log.front();
  std::vector<ObjectClass*> picked;
  for (const SelectEntry& e : result.Entries()) picked.push_back(e.object);
  EXPECT_EQ(picked, (std::vector<ObjectClass*>{made[1], made[0]}));  // most recent first
  SetResultSelection(nullptr);
}

// Every way a run can fail shows one error box and still finishes the "Macro" command.
struct FailureCase {
  // Becomes the last part of the test's name, so it must be unique and made of characters allowed
  // there.
  const char* name;
  const char* text;
  // Requests served up to and including the end of the run. A prompt listed here was shown before
  // the error came.
  Kinds kinds;
  const char* error;
};

// WithParamInterface adds the parameter to a fixture that is already a test class. TestWithParam
// would bring in a second test base.
class HandoffFailureTest : public ThreadFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HandoffFailureTest, ErrorIsShownOnceAndTheRunEnds) {
  const FailureCase& c = GetParam();
  Kinds seen = RunMacro(c.text);
  EXPECT_EQ(seen, c.kinds);
  // Comparing the whole list, not just looking for the text, is what proves that a single box was
  // shown.
  EXPECT_EQ(dialogs.Matching("error:"), std::vector<std::string>{std::string("error:") + c.error});
  EXPECT_EQ(core.log.back(), "statusbar");
  // A failed run must finish the command exactly once, just like a successful one.
  EXPECT_EQ(std::count(core.log.begin(), core.log.end(), "finish"), 1);
  EXPECT_EQ(TheMacroInterface().WaitKind(), kWaitNone);
  EXPECT_FALSE(TheMacroInterface().RunActive());
}

const FailureCase kFailures[] = {
    {"SyntaxError", "main() {\n  prompt(\"never\");\n  y = ;\n}\n", {kWaitRunEnded},
     "syntax error\nLine: 3\nColumn: 7"},
    {"SyntaxErrorAfterAStringOverLines",
     "main() {\n  string s;\n  s = \"one\ntwo\nthree\";\n  prompt(s);\n  y = ;\n}\n", {kWaitRunEnded},
     "syntax error\nLine: 7\nColumn: 7"},
    {"UnterminatedString", "double unterminated;\nmain() {\n  string s;\n  s = \"unterminated;\n  prompt(s);\n}\n",
     {kWaitRunEnded}, "syntax error, unterminated string\nLine: 4\nColumn: 7"},
    {"UnknownVariable", "main() { prompt(\"a\"); x = 1; prompt(\"b\"); }", {kWaitPrompt, kWaitRunEnded},
     "Error on code: x\nVariable x not found"},
    {"SelectionWithoutCommand", "main() { result_selection(); }", {kWaitRunEnded},
     "Error on code: result_selection()\nSelection Error:No command has been run"},
    {"ConversionError", "double d; main() { d = convert(\"abc\"); }", {kWaitRunEnded},
     "Error on code: convert(\"abc\")\n'abc' is not a valid floating point value"},
};

INSTANTIATE_TEST_SUITE_P(Runs, HandoffFailureTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

TEST_F(HandoffTest, EmptyFileEndsNormallyAndMissingFileIsAnError) {
  EXPECT_EQ(RunMacro(""), (Kinds{kWaitRunEnded}));
  EXPECT_TRUE(dialogs.log.empty());
  const std::string missing = (dir / "missing.mac").string();
  // A missing file still starts a run and returns true. The failure arrives later as an error box,
  // not through the return value.
  EXPECT_TRUE(RunMacroFile(AnsiString(missing)));
  EXPECT_EQ(ServeUntilEnd(dialogs), (Kinds{kWaitRunEnded}));
  EXPECT_EQ(dialogs.log, std::vector<std::string>{"error:Cannot open macro file: " + missing});
  EXPECT_EQ(std::count(core.log.begin(), core.log.end(), "finish"), 2);
}

TEST_F(HandoffTest, SecondRunIsRefusedWhileOneIsActive) {
  const std::string path = WriteMacro("a.mac", "main() { prompt(\"first\"); }");
  ASSERT_TRUE(RunMacroFile(AnsiString(path)));
  // RunMacroFile returns without waiting for the macro, and nothing has been served yet, so the
  // first run is still active. The refused call leaves no trace in the core log.
  EXPECT_FALSE(RunMacroFile(AnsiString(path)));
  EXPECT_EQ(ServeUntilEnd(dialogs), (Kinds{kWaitPrompt, kWaitRunEnded}));
  EXPECT_EQ(core.Joined(), "prompt:first|finish|statusbar");
  ASSERT_TRUE(RunMacroFile(AnsiString(path)));  // free again once kind 4 was served
  EXPECT_EQ(ServeUntilEnd(dialogs), (Kinds{kWaitPrompt, kWaitRunEnded}));
}

TEST_F(HandoffTest, AbortLetsAWaitingRunEnd) {
  const std::string path = WriteMacro("a.mac", "double n; main() { prompt(\"waits\"); n = 1; }");
  ASSERT_TRUE(RunMacroFile(AnsiString(path)));
  // Waits until the macro thread has really posted its prompt. An earlier abort would not test the
  // release of a waiting thread.
  ASSERT_EQ(TheMacroInterface().WaitForRequest(std::chrono::seconds(10)), kWaitPrompt);
  TheMacroInterface().AbortRun();
  // Checked with no further wait, so the run must already be over when AbortRun returns. The
  // prompt is never answered.
  EXPECT_FALSE(TheMacroInterface().RunActive());
  EXPECT_EQ(TheMacroInterface().WaitKind(), kWaitNone);
}

TEST_F(HandoffTest, RequestAnsweredBeforeTheMacroWaitsIsNotLost) {
  // Many short requests in a row: the server may answer while the macro thread has not yet
  // begun to wait, and the next request may come before the server looks again.
  Kinds seen = RunMacro("double i; main() { for (i = 0; i < 200; i++) { refresh(); message(\"x\"); } }");
  // Each of the 200 rounds makes two requests, refresh and message, and the end of the run adds
  // one: 2 * 200 + 1 = 401.
  EXPECT_EQ(seen.size(), 401u);
  EXPECT_EQ(core.redraws, 200);
  EXPECT_EQ(dialogs.Matching("message:").size(), 200u);
}

TEST_F(HandoffTest, DialogRequestsOfAMacro) {
  dialogs.listChoice = 2;
  dialogs.entered = {"x1", "y1"};
  std::string chosen;
  int ticks = 0;
  Kinds seen = RunMacro(
      "double a; double b; string f; string g;\n"
      "main() { a = pop_up(\"Pick\", \"one\", \"two\"); f = fields(\"Enter\", \"v\");\n"
      "  b = pop_up(\"Again\", \"one\", \"two\"); g = fields(\"Enter\", \"w\"); }\n",
      [&](int kind) {
        // Counts requests, not time: tick 1 is the first list, tick 2 the first entry dialog, so
        // tick 3 is the list "Again".
        if (++ticks == 3) {  // the second list and entry dialog are cancelled
          dialogs.listChoice = 0;
          dialogs.acceptEntry = false;
        }
        (void)kind;
        return false;
      });
  // A cancelled dialog does not end the run: the last entry dialog is still requested after the
  // cancelled list.
  EXPECT_EQ(seen, (Kinds{kWaitListChoice, kWaitInputFields, kWaitListChoice, kWaitInputFields, kWaitRunEnded}));
  // The single argument of fields() fills row A, and row B is shown empty.
  EXPECT_EQ(dialogs.log, (std::vector<std::string>{"list:Pick", "item:one", "item:two", "entry:Enter", "field:A=v",
                                                   "field:B=", "list:Again", "item:one", "item:two", "entry:Enter",
                                                   "field:A=w", "field:B="}));
}

}  // namespace
}  // namespace thread_test
