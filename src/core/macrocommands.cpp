/*
 * Binds the two macro commands to handlers that pick a macro file, start its run and mark the
 * system as loading until the command gets its first input. A path left by SetPendingMacroFile is
 * used once; without one the user is asked. A start that fails sets the error flag, so the command
 * does not wait for a run that never began.
 */
#include "core/macrocommands.h"

#include <ctime>
#include <mutex>

#include "core/modules.h"
#include "foundation/files.h"
#include "macro/macrothread.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/systemabs.h"

namespace {

std::mutex g_pendingMutex;
AnsiString g_pendingMacro;

// Reads and clears under one lock, so a path serves one run and a path set meanwhile is not lost.
AnsiString TakePendingMacroFile() {
  std::lock_guard<std::mutex> lock(g_pendingMutex);
  AnsiString path = g_pendingMacro;
  g_pendingMacro = AnsiString();
  return path;
}

void StartMacro(bool checks, bool& error) {
  SystemAbstract& system = *TheSystem;
  DrawingData* drawing = CurrentDrawing();
  if (checks) {
    if (!drawing->IsLayerOn(drawing->currentLayer)) {
      DialogIfc().ShowError("Turn the current layer on");
      error = true;
      return;
    }
    if (system.MarkerMode) {
      DialogIfc().ShowError("Use draw mode to draw new objects");
      error = true;
      return;
    }
  }
  // Taken only after the checks, so a refused start leaves the path for the next command.
  AnsiString file = TakePendingMacroFile();
  // The garment kind's dialog title comes with the file kinds of the folder records.
  if (file.IsEmpty()) file = DialogIfc().AskOpenFileName(system.FolderRecords[GarmentDir], AnsiString());
  if (file.IsEmpty()) {
    error = true;
    return;
  }
  if (checks) drawing->notes = MacroNotesText(file, TodayText());
  // Set before the run starts, so that a run that ends at once cannot have its reset overwritten.
  system.MacroLoading = true;
  if (!RunMacroFile(file)) {
    // Another run is active: this command has nothing to wait for.
    system.MacroLoading = false;
    error = true;
  }
}

void MacroInputOne(TFunction*, double&, double&, SelBackup&, SelBackup&, SelBackup&, bool&) {
  TheSystem->MacroLoading = false;
  TheSystem->UpdateStatusBar(true);
}

void Declare(TFunction& f, bool checks) {
  f.Flow = fMove;
  f.RefreshWhenDone = true;
  f.ChangedWhenDone = true;
  f.ErrorPrompt = "*";
  f.MovingOnePrompt = "*";
  f.MovingTwoPrompt = "*";
  f.Help = 51130;
  // The flag is captured by value because the handler runs after Declare has returned.
  f.OnStart = [checks](TFunction*, bool& error) { StartMacro(checks, error); };
  f.OnInputOne = MacroInputOne;
}

}  // namespace

void AddMacroCommands(CommandModule& module) {
  // A component declared already (the command table's row) is bound in place.
  auto component = [&module](const char* name) -> TFunction& {
    for (const auto& f : module.Components())
      if (f->Name == name) return *f;
    return module.Add(name);
  };
  Declare(component("Macro"), true);
  Declare(component("DebugMacro"), false);
}

void SetPendingMacroFile(const AnsiString& path) {
  std::lock_guard<std::mutex> lock(g_pendingMutex);
  g_pendingMacro = path;
}

AnsiString MacroNotesText(const AnsiString& macroPath, const AnsiString& date) {
  // Without a system object the text stays untranslated.
  auto translate = [](const char* text) { return TheSystem ? TheSystem->TranslateText(text) : AnsiString(text); };
  return translate("Created on") + "  " + date + "\n" + translate("Based on") + "  " + StripExtension(macroPath, true) +
         "\n\n";
}

AnsiString TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Room for ten characters and the terminator.
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return AnsiString(text);
}
