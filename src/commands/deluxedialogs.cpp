// Handlers of the deluxe module's commands that call a dialog or status text of the core:
// DimSettings, SnapMode and PictureLibrary.
#include "commands/handlers.h"
#include "core/function.h"
#include "model/dialogabs.h"
#include "model/systemabs.h"

namespace {

void DimSettingsStart(TFunction*, bool&) { SystemIfc().DimensionSettings(); }

// The snap dialog, then the status text of the mode in force.
void SnapModeStart(TFunction*, bool&) { SystemIfc().SelectSnapMode(); }

void PictureLibraryStart(TFunction*, bool&) { DialogIfc().ShowPictureLibrary(); }

}  // namespace

void AddDeluxeDialogHandlers(HandlerTable& h) {
  h["DimSettingsStart"] = TMyNoInput(DimSettingsStart);
  h["SnapModeStart"] = TMyNoInput(SnapModeStart);
  h["PictureLibraryStart"] = TMyNoInput(PictureLibraryStart);
}
