#include "drive_exchange.h"

#include <cmath>

#include "commands/fileimport.h"
#include "core/systemimp.h"
#include "foundation/files.h"
#include "model/abstractroot.h"
#include "model/dialogabs.h"
#include "model/drawing.h"

void ClearDrawingForLoad(DriveRun& run) {
  SystemImp& system = run.System();
  ClearDrawing();
  system.SetFileName(DefaultFileName());
  system.SetTitle(system.FileName);
}

bool LoadExchangeDrawing(DriveRun& run, const AnsiString& path, bool dxf, std::string&) {
  SystemImp& system = run.System();
  ClearDrawingForLoad(run);
  std::string why;
  if (!ImportDrawingFile(dxf ? DrawingFileKind::Dxf : DrawingFileKind::Hpgl, path, why)) {
    // Shown as Open shows it; the run goes on.
    DialogIfc().ShowError(AnsiString(why));
  } else if (dxf) {
    system.SetFileName(path);
    system.ForgetSavedFileName();
    system.SetTitle(path);
    system.ZoomToAll();
  }
  CurrentDrawing()->changed = 0;
  return true;
}

bool SetDxfScaleVerb(DriveRun& run, const std::string& rest, std::string& error) {
  double scale = 0;
  if (!TryStrToFloat(AnsiString(rest).Trim().str(), scale) || !std::isfinite(scale) || scale <= 0) {
    error = "dxf-scale: expected a positive number";
    return false;
  }
  run.System().DxfScale = scale;
  run.System().ShowDxfOnLoad = false;
  return true;
}
