// The handler tables of the command modules, filled by the files of each group of commands.
#pragma once

#include "commands/modulebuild.h"

// THomeFunctions: shapes and construction lines; texts.
void AddShapeHandlers(HandlerTable& handlers);
void AddTextHandlers(HandlerTable& handlers);
// THomeFunctions: notch directions and names.
void AddNameHandlers(HandlerTable& handlers);
// TDeluxeFunctions: lines and dimensions.
void AddLineHandlers(HandlerTable& handlers);
// TBasicFunctions: the edit commands (Offset, Rotate, Move, MoveTexture, Erase).
void AddEditHandlers(HandlerTable& handlers);
// TBasicFunctions: the view and display commands.
void AddViewHandlers(HandlerTable& handlers);
