// Handlers of the deluxe module's housekeeping commands: Grid, ToFront, ToBack, UnGroup and
// ImportPicture.
#include "commands/handlers.h"
#include "core/function.h"
#include "foundation/datafolders.h"
#include "foundation/files.h"
#include "geometry/scaleobject.h"
#include "model/abstractroot.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/select.h"
#include "model/systemabs.h"

namespace {

// Grid edits the drawing's spacing in a dialog, the ordering commands and UnGroup act on the first
// selection, and ImportPicture copies a file into a library folder. GridStart and
// ImportPictureStart do all their work in the start step and set error when they fail; the
// selection handlers leave error alone and do nothing without a selection. AddHousekeepingHandlers
// enters them in the table by name.
void ShowFormatted(TFunction* sender, const char* english, double value) {
  SystemIfc().ShowFunctionPromptF(sender, english, value);
}

void GridStart(TFunction* sender, bool& error) {
  DrawingData* drawing = CurrentDrawing();
  double spacing = drawing->gridScale;
  DialogAbs& dialog = DialogIfc();
  dialog.BeginEntryDialog("Grid");
  dialog.AddNumberField("Grid Spacing:", &spacing);
  if (!dialog.ShowEntryDialog()) {
    error = true;
    return;
  }
  const bool metric = SystemIfc().IsMetric();
  // Both ends are allowed, so 0.001 and 10000 pass and 0 does not. The dialog edited only the
  // local copy, so a rejected value leaves gridScale as it was.
  if (spacing >= 0.001 && spacing <= 10000) {
    // Toggling only a grid that is off keeps a new spacing from hiding a grid already shown.
    if (!drawing->GetGrid()) {
      drawing->ToggleGrid();
      DrawingIfc().Grid(true);
    }
    ShowFormatted(sender, metric ? "Grid set to %f cm" : "Grid set to %f inches", spacing);
    drawing->gridScale = spacing;
  } else {
    SystemIfc().ShowFunctionPrompt(
        sender, metric ? "Grid must be between .001 and 10,000 cm"
                       : "Grid must be between .001 and 10,000 inches");
    error = true;
  }
}

void ToFrontSelOne(TFunction*, SelBackup& selOne, bool&) {
  if (selOne.Selection) FuncResizeData::MoveToFrontOrBack(*selOne.Selection, false);
}

void ToBackSelOne(TFunction*, SelBackup& selOne, bool&) {
  if (selOne.Selection) FuncResizeData::MoveToFrontOrBack(*selOne.Selection, true);
}

void UnGroupSelOne(TFunction*, SelBackup& selOne, bool&) {
  if (selOne.Selection == nullptr) return;
  ObjectClass* o = nullptr;
  PointClass* p = nullptr;
  while (selOne.Selection->NextEntry(o, p, true))
    if (o) o->Ungroup();
}

// The chosen picture is copied into the picture library folder under its own name; one of that
// name already there is replaced only when the user agrees.
void ImportPictureStart(TFunction*, bool& error) {
  DialogAbs& dialog = DialogIfc();
  const AnsiString chosen = dialog.AskPictureFileName();
  if (chosen.IsEmpty()) return;
  // Only the name part is kept, so the copy lands directly in FillPictures whatever folder it came
  // from.
  const AnsiString name = ExtractNamePart(chosen);
  const AnsiString folder = CombineFullPath(GetPersonalFilesFolder(false), "FillPictures");
  const AnsiString target = CombineFullPath(folder, name);
  try {
    // Tested before the question and before the folder is made, so an unreadable source changes
    // nothing.
    if (!IsExistingFile(chosen)) throw EInOutError("Cannot read \"" + chosen.str() + "\"");
    if (IsExistingFile(target)) {
      // The name is a value, never a format.
      const AnsiString question = "Replace " + name.str() + "?";
      // A No ends the command without error and leaves the old picture in place.
      if (!dialog.AskYesNo(question)) return;
    }
    if (!EnsureFolder(folder)) throw EInOutError("Cannot make the folder \"" + folder.str() + "\"");
    CopyFileOver(chosen, target, true);
  } catch (const EInOutError& e) {
    dialog.ShowError(e.what());
    error = true;
  }
}

}  // namespace

void AddHousekeepingHandlers(HandlerTable& h) {
  h["GridStart"] = TMyNoInput(GridStart);
  h["ToFrontSelOne"] = TSelOneEvent(ToFrontSelOne);
  h["ToBackSelOne"] = TSelOneEvent(ToBackSelOne);
  h["UnGroupSelOne"] = TSelOneEvent(UnGroupSelOne);
  h["ImportPictureStart"] = TMyNoInput(ImportPictureStart);
}
