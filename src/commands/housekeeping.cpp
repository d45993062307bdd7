// Handlers of the deluxe module's housekeeping commands: Grid, ToFront, ToBack and UnGroup.
#include "commands/handlers.h"
#include "core/function.h"
#include "geometry/scaleobject.h"
#include "model/abstractroot.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/select.h"
#include "model/systemabs.h"

namespace {

void ShowFormatted(TFunction* sender, const char* english, double value) {
  SystemAbstract& system = SystemIfc();
  system.ShowPrompt(
      FormatTranslated(system.TranslateFunctionText(sender, english), english, value));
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
  if (spacing >= 0.001 && spacing <= 10000) {
    if (!drawing->GetGrid()) {
      drawing->ToggleGrid();
      DrawingIfc().Grid(true);
    }
    ShowFormatted(sender, metric ? "Grid set to %f cm" : "Grid set to %f inches", spacing);
    drawing->gridScale = spacing;
  } else {
    SystemIfc().ShowPrompt(SystemIfc().TranslateFunctionText(
        sender, metric ? "Grid must be between .001 and 10,000 cm"
                       : "Grid must be between .001 and 10,000 inches"));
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

}  // namespace

void AddHousekeepingHandlers(HandlerTable& h) {
  h["GridStart"] = TMyNoInput(GridStart);
  h["ToFrontSelOne"] = TSelOneEvent(ToFrontSelOne);
  h["ToBackSelOne"] = TSelOneEvent(ToBackSelOne);
  h["UnGroupSelOne"] = TSelOneEvent(UnGroupSelOne);
}
