/*
 * Keeps the process-wide pointers and the replay flag in atomics, so that different threads can
 * read and replace them without a lock. The objects behind the pointers are not owned here and
 * must outlive their use.
 */
#include "macro/macrocore.h"

#include <atomic>

#include "macro/commandlog.h"
#include "model/abstractroot.h"

void MacroCoreServices::SetActiveSelection(SelectType* selection) { SelectIfc().SetActiveSelection(selection); }

SelectType* MacroCoreServices::ActiveSelection() { return SelectIfc().ActiveSelection(); }

namespace {

std::atomic<MacroCoreServices*> g_core{nullptr};
std::atomic<CommandLog*> g_commandLog{nullptr};
std::atomic<bool> g_runYaml{false};
std::atomic<RecordedDialogs*> g_recordedDialogs{nullptr};

}  // namespace

MacroCoreServices& MacroCore() {
  static MacroCoreServices base;
  // Loaded once into a local, so a SetMacroCore from another thread cannot turn the pointer null
  // between the test and its use.
  MacroCoreServices* core = g_core.load();
  return core ? *core : base;
}

void SetMacroCore(MacroCoreServices* core) { g_core.store(core); }

CommandLog* TheCommandLog() { return g_commandLog.load(); }
void SetCommandLog(CommandLog* log) { g_commandLog.store(log); }
bool RunYamlArmed() { return g_runYaml.load(); }
void SetRunYamlArmed(bool armed) { g_runYaml.store(armed); }
RecordedDialogs* TheRecordedDialogs() { return g_recordedDialogs.load(); }
void SetRecordedDialogs(RecordedDialogs* answers) { g_recordedDialogs.store(answers); }
