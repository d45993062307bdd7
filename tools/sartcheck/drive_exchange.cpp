/*
 * Empties the drawing, then imports a DXF or HPGL file into it, and separately sets the scale for
 * DXF files. A failed import still counts as a handled verb, so the run continues with the default
 * name and title.
 */
#include "drive_exchange.h"

#include <cmath>

#include "commands/fileimport.h"
#include "core/saving.h"
#include "core/systemimp.h"
#include "foundation/files.h"
#include "model/abstractroot.h"
#include "model/dialogabs.h"
#include "model/drawing.h"

void ClearDrawingForLoad(DriveRun& run, const AnsiString& path) {
  SystemImp& system = run.System();
  ClearDrawing();
  // Upper-casing first makes "x.mac" and "X.MAC" match alike.
  const bool garment = ExtractExtension(ExtractNamePart(path)).UpperCase() == ".MAC";
  CurrentDrawing()->notes = garment ? AnsiString() : NotesOfOpenedFile(path);
  system.SetFileName(DefaultFileName());
  system.SetTitle(system.FileName);
}

bool LoadExchangeDrawing(DriveRun& run, const AnsiString& path, bool dxf, std::string&) {
  SystemImp& system = run.System();
  ClearDrawingForLoad(run, path);
  std::string why;
  if (!ImportDrawingFile(dxf ? DrawingFileKind::Dxf : DrawingFileKind::Hpgl, path, why)) {
    // Shown as Open shows it; the run goes on.
    DialogIfc().ShowError(AnsiString(why));
  } else if (dxf) {
    // Only a DXF that imported takes over the path as its name.
    system.SetFileName(path);
    system.ForgetSavedFileName();
    system.SetTitle(path);
    system.ZoomToAll();
  }
  // Reset last, because the import itself may mark the drawing changed.
  CurrentDrawing()->changed = 0;
  return true;
}

bool SetDxfScaleVerb(DriveRun& run, const std::string& rest, std::string& error) {
  double scale = 0;
  // Infinity would pass the sign test, hence the finite test.
  if (!TryStrToFloat(AnsiString(rest).Trim().str(), scale) || !std::isfinite(scale) || scale <= 0) {
    error = "dxf-scale: expected a positive number";
    return false;
  }
  run.System().DxfScale = scale;
  run.System().ShowDxfOnLoad = false;
  return true;
}
