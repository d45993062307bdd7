// The handler tables of the command modules, filled by the files of each group of commands.
#pragma once

#include "commands/modulebuild.h"

// TBasicFunctions: the file commands.
void AddFileHandlers(HandlerTable& handlers);
// THomeFunctions: shapes and construction lines; texts.
void AddShapeHandlers(HandlerTable& handlers);
void AddTextHandlers(HandlerTable& handlers);
// THomeFunctions: the Poly command (also installs the poly-line options' menu entry point).
void AddPolyHandlers(HandlerTable& handlers);
// THomeFunctions: notch directions and names.
void AddNameHandlers(HandlerTable& handlers);
// TDeluxeFunctions: lines and dimensions.
void AddLineHandlers(HandlerTable& handlers);
