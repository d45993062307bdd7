// The importers of the exchange formats that Open and Merge read (DXF, HPGL). The files layer
// installs them; a kind without an importer fails with a reason.
#pragma once

#include <functional>
#include <string>

#include "core/saving.h"
#include "foundation/ansistring.h"

// Adds the file's objects to the current drawing; false with the reason when it cannot be
// read. An importer reports what it left out itself.
using DrawingImporter = std::function<bool(const AnsiString& file, std::string& error)>;

// Empties the current drawing for a file to be read into it: no objects, no blocks, the
// default layers. The running commands let go of it first.
void ClearDrawing();

void SetDrawingImporter(DrawingFileKind kind, DrawingImporter importer);
bool ImportDrawingFile(DrawingFileKind kind, const AnsiString& file, std::string& error);

// The units question before a DXF file is read: asked when ShowDxfOnLoad is set; false when
// it was cancelled.
bool AskDxfUnitsIfSet();

class TFunction;
// Open's road for HPGL and DXF files (the drawing already cleared): the units question and the
// white-background question for DXF, then the import. False (an error shown) when it failed.
bool OpenExchangeFile(TFunction* sender, const AnsiString& file, bool dxf);
