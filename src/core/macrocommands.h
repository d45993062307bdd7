// The commands that run a garment macro file: "Macro" (with the drawing checks and the notes
// lines) and "DebugMacro" (the file alone). Both wait at their point step while the run lasts;
// the run's end steps them to Done.
#pragma once

#include "foundation/ansistring.h"

class CommandModule;

// Adds "Macro" and "DebugMacro" to the module (the basic commands), or binds the components
// of those names that it holds already.
void AddMacroCommands(CommandModule& module);

// The file the next "Macro" or "DebugMacro" runs without asking (a tool button, the start
// action, a test driver); taken by that command.
void SetPendingMacroFile(const AnsiString& path);

// The notes the drawing gets from "Macro": the creation date (YYYY-MM-DD) and the macro's name.
AnsiString MacroNotesText(const AnsiString& macroPath, const AnsiString& date);
// Today's date as YYYY-MM-DD.
AnsiString TodayText();
