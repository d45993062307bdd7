// The built-in function library of the macro language: the table that every macro program
// looks called names up in, and the helpers the built-in families share.
#pragma once

#include "foundation/ansistring.h"
#include "macro/parsemacro.h"
#include "model/colors.h"

class DrawingData;

// Installs FillBuiltinTable as the filler of every program's built-in table (program start of
// the editor and of sartcheck).
void InstallBuiltins();
// Appends the 160 registrations in table order. Also starts the calling thread's run state
// (a fresh ResultPoint, selection-loop entry and set of selections).
void FillBuiltinTable(FuncListType& table);
// The registration step: appends a parameter of that type named "Parameter_" + name.
void AddBuiltinParameter(FuncListItem& entry, int typeCode, const AnsiString& name);

// For a call of a non-strict entry: appends a fresh value of the type to the call's values and
// schedules the evaluation of argument expression index into it.
void EvalArgumentAs(ParseMacro& program, const ParamTypePtr& call, int index, int typeCode);

// Layer record n of the drawing takes the on flag, the name and the colour with any use-layer
// flag dropped from an RGB colour ("USELAYERCOLOR" itself stays).
void ApplyLayerSettings(DrawingData& drawing, int layer, int on, const AnsiString& name,
                        const ColorType& colour);
