#include "verb_macro_host.h"

#include <chrono>

#include "core/answers.h"
#include "core/drive.h"
#include "core/macrocommands.h"
#include "core/systemimp.h"
#include "macro/macrocore.h"
#include "macro/macrointerface.h"
#include "macro/macroserve.h"
#include "model/dialogabs.h"

namespace {

bool IsSelectionState(int state) {
  return state == StateSelectionOne || state == StateSelectionTwo || state == StateSelectionThree;
}

}  // namespace

bool RunMacroThroughCore(DriveRun& run, const std::string& file, bool& failed,
                         const std::function<void(bool)>& gate, const char* command) {
  failed = false;
  SystemImp& system = run.System();
  MacroInterface& rec = TheMacroInterface();
  SetPendingMacroFile(AnsiString(file));
  system.RunCommand(command, false);
  SetPendingMacroFile(AnsiString());
  if (!rec.RunActive()) return false;
  if (gate) gate(true);
  failed = ServeMacroRun(run, gate);
  return true;
}

bool ServeMacroRun(DriveRun& run, const std::function<void(bool)>& gate) {
  bool failed = false;
  SystemImp& system = run.System();
  HeadlessSession& session = run.Session();
  MacroInterface& rec = TheMacroInterface();
  while (rec.RunActive()) {
    const int kind = rec.WaitForRequest(std::chrono::milliseconds(50));
    if (kind == kWaitNone) continue;
    if (kind == kWaitClick) {
      Answer answer;
      session.Answers().Supply("point");
      const bool taken = session.Answers().Take(answer);
      if (taken && answer.kind == Answer::Cancel) {
        // Esc at the prompt: the run stops at its next step.
        if (!system.StopMacroRunByUser()) rec.CancelPoint();
        continue;
      }
      if (taken && answer.kind == Answer::Point) system.MouseMove(answer.x, answer.y);
      else run.Print("unanswered: point");
      rec.ResumeOnDrawingClick();
      continue;
    }
    if (kind == kWaitRunEnded) {
      // What the run wrote comes before its error box.
      session.Finish();
      failed = !rec.RunError().IsEmpty();
      if (gate) {
        if (failed) session.Dialogs().ShowError(rec.RunError());
        gate(false);
      }
    }
    const int left = ServeMacroRequest(DialogIfc(), session.Forms());
    // Nobody clicks here: a command or a selection that waits for the user is given up.
    if (left == kWaitSelectionEnd) {
      run.Print("unanswered: selection");
      MacroCore().SetActiveSelection(nullptr);
    } else if (left == kWaitCommandEnd) {
      TFunction* command = system.CurrentCommand();
      if (command && command != rec.remembered) {
        run.Print(IsSelectionState(command->FState) ? "unanswered: selection" : "unanswered: point");
        // The selection ends empty and the command is cancelled, as the user's Escape does
        // (without its error handler when that keeps it going).
        system.AbortCommand();
      }
    }
  }
  rec.JoinThread();
  session.Finish();
  return failed;
}
