// What a macro run needs of the editor core: cursor, units, translations, prompts and
// painting, the command stack, the active selection, the snapped pointer and the core's
// options. The core implements it; the base bodies stand for a core without a window.
#pragma once

#include "foundation/ansistring.h"
#include "foundation/datafolders.h"

class SelectType;
class TFunction;

class MacroCoreServices {
 public:
  virtual ~MacroCoreServices() = default;

  virtual void SetNormalCursor() {}
  virtual void SetBusyCursor() {}
  virtual bool IsMetric() { return false; }
  virtual AnsiString TranslateText(const AnsiString& text) { return text; }

  virtual void ShowPrompt(const AnsiString& text) { (void)text; }
  virtual void Redraw() {}
  virtual void UpdateStatusBar() {}
  // Repeats the last pointer move.
  virtual void RefreshMouse() {}
  // While set, the drawing frame paints nothing and no status or prompt is shown.
  virtual void SetOutputSuspended(bool on) { (void)on; }
  virtual void SetViewOriginX(double x) { (void)x; }
  virtual void SetViewOriginY(double y) { (void)y; }
  virtual void SetViewScale(double scale) { (void)scale; }

  // The innermost running command, or none.
  virtual TFunction* CurrentCommand() { return nullptr; }
  // A command of that name is registered.
  virtual bool HasCommand(const AnsiString& name) {
    (void)name;
    return false;
  }
  // Runs the registered command as started by a macro (no undo snapshot, not journalled).
  virtual void RunCommand(const AnsiString& name) { (void)name; }
  // The end of a run: the current command ("Macro") is set done, accepts a point and steps.
  virtual void FinishMacroCommand() {}

  // The selection the user picks into; none when no selection is active.
  virtual void SetActiveSelection(SelectType* selection);
  virtual SelectType* ActiveSelection();

  // The core's folder record of measurement tables.
  virtual PatDirType* MeasureTableFolder() { return &measureTables_; }

  // The "-SaveDrawing=" path, and whether the editor runs with "-Macsmith".
  virtual AnsiString SaveDrawingPath() { return AnsiString(); }
  virtual bool Macsmith() { return false; }

 private:
  PatDirType measureTables_;
};

// The installed core services, or a base instance when none is installed.
MacroCoreServices& MacroCore();
// Installs the core services (not owned); none goes back to the base instance.
void SetMacroCore(MacroCoreServices* core);
