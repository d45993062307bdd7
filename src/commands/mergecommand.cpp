// Open's exchange-file road and the deluxe module's Merge: a DXF file is imported into the
// drawing, any other file run as a macro that adds its objects.
#include "commands/fileimport.h"
#include "commands/handlers.h"
#include "core/function.h"
#include "foundation/files.h"
#include "macro/macrothread.h"
#include "model/dialogabs.h"
#include "model/graphics.h"
#include "model/systemabs.h"

bool OpenExchangeFile(TFunction* sender, const AnsiString& file, bool dxf) {
  SystemAbstract& system = SystemIfc();
  DialogAbs& dialog = DialogIfc();
  std::string why;
  if (!dxf) {
    if (!ImportDrawingFile(DrawingFileKind::Hpgl, file, why)) {
      dialog.ShowError(AnsiString(why));
      return false;
    }
    sender->FStepIndex = 1;
    return true;
  }
  if (!AskDxfUnitsIfSet()) return false;
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (screen && !screen->whiteBackground &&
      dialog.AskYesNo("The background is black.  Most DXF drawings show up better on a white background.\n"
                      "Switch to a white background?"))
    screen->SetWhiteBackground(true);
  if (!ImportDrawingFile(DrawingFileKind::Dxf, file, why)) {
    dialog.ShowError(AnsiString(why));
    return false;
  }
  system.SetTitle(file);
  system.SetFileName(file);
  system.ForgetSavedFileName();
  sender->FStepIndex = 1;
  system.ZoomToAll();
  return true;
}

namespace {

void MergeStart(TFunction* sender, bool& error) {
  SystemAbstract& system = SystemIfc();
  const AnsiString file = DialogIfc().AskOpenFileName(system.FolderRecords[OpenAnyDir], AnsiString());
  if (file.IsEmpty()) {
    error = true;
    return;
  }
  if (ExtractExtension(ExtractNamePart(file)).UpperCase() == ".DXF") {
    // The file's units, as Open asks them: the drawing is merged at the size chosen.
    if (!AskDxfUnitsIfSet()) {
      error = true;
      return;
    }
    std::string why;
    if (!ImportDrawingFile(DrawingFileKind::Dxf, file, why)) {
      DialogIfc().ShowError(AnsiString(why));
      error = true;
      return;
    }
    sender->FStepIndex = 1;
    return;
  }
  system.MacroLoading = true;
  if (!RunMacroFile(file)) {
    // Another run is active: nothing to wait for.
    system.MacroLoading = false;
    error = true;
  }
}

void MergeInputOne(TFunction*, double&, double&, SelBackup&, SelBackup&, SelBackup&, bool&) {
  SystemIfc().MacroLoading = false;
  SystemIfc().UpdateStatusBar(true);
}

}  // namespace

void AddMergeHandlers(HandlerTable& h) {
  h["MergeStart"] = TMyNoInput(MergeStart);
  h["MergeInputOne"] = TMyMouseEvent(MergeInputOne);
}
