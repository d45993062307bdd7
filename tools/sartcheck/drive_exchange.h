// The drive verbs of the exchange files: `load` of a .DXF or .HPGL file (as Open reads it,
// without questions) and `dxf-scale S` (the DXF scale, the units question switched off).
#pragma once

#include <string>

#include "core/drive.h"
#include "foundation/ansistring.h"

// Empties the drawing for a file that is loaded into it: no objects, fresh layers, the default
// file name and title, and the file's own notes as Open takes them (none for a garment macro).
void ClearDrawingForLoad(DriveRun& run, const AnsiString& path);
bool LoadExchangeDrawing(DriveRun& run, const AnsiString& path, bool dxf, std::string& error);
bool SetDxfScaleVerb(DriveRun& run, const std::string& rest, std::string& error);
