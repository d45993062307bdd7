// Runs a macro file through the editor command "Macro" on a started headless core and serves
// the run's requests until it has finished (sartcheck macro, and drive's `macro` line).
#pragma once

#include <functional>
#include <string>

class DriveRun;

// No user clicks meanwhile: a command step or a selection waiting for the user is given up with
// the line "unanswered: selection" (or "unanswered: point"), the command cancelled and the
// selection ended empty; a point asked by prompt_point takes the next `point X Y` answer (a
// `cancel` answer is Esc at the prompt: the run stops at its next step). False
// when the command started no run; failed: the run ended with an error. gate, when given, is
// called with true once the run's thread has started and with false once the run has ended and
// its error box is shown (what the window does at the run's end follows it). command names the
// command that runs the file ("Macro", or "DebugMacro" for a run without the drawing checks and
// notes).
bool RunMacroThroughCore(DriveRun& run, const std::string& file, bool& failed,
                         const std::function<void(bool)>& gate = {}, const char* command = "Macro");
// Serves the active macro run the same way until it has ended; true when it ended with an
// error.
bool ServeMacroRun(DriveRun& run, const std::function<void(bool)>& gate = {});
