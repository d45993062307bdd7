// Handlers of the marker module that set up the marker area and print the marker:
// SetMarkerArea, MarkerSettings, ToggleMarkerArea, MarkerMode, PrintMarker, MarkerReport and
// PrintMarkerReport.
#include "commands/handlers.h"
#include "core/function.h"
#include "model/abstractroot.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/systemabs.h"

namespace {

// The handlers edit, show and print the marker area of the current drawing. SetMarkerArea and
// MarkerSettings copy the stored values into locals, let a dialog edit the copies and write back
// only after it is confirmed; a cancel sets error and changes nothing. The others pass straight on
// to the drawing, the system or the dialogs.
void SetMarkerAreaStart(TFunction* sender, bool& error) {
  SystemAbstract& system = SystemIfc();
  DrawingData* drawing = CurrentDrawing();
  MarkerAreaClass& area = drawing->markerArea;
  // The index ties kept, shown, values and labels together, so their order must agree; the field
  // labelled Width edits area.height.
  const double kept[5] = {area.height, area.stepX, area.stepY, area.baseX, area.baseY};
  double shown[5], values[5];
  // The displayed figure is kept beside the editable one because LengthFromForm takes both, along
  // with the stored length.
  for (int i = 0; i < 5; ++i) values[i] = shown[i] = system.ToDisplayUnits(kept[i], 0);
  DialogAbs& dialog = DialogIfc();
  dialog.BeginEntryDialog("Marker Area");
  const char* labels[5] = {"Width", "Horiz. stripe:", "Vert. stripe:", "Horiz base:", "Vert. base:"};
  for (int i = 0; i < 5; ++i) dialog.AddNumberField(labels[i], &values[i]);
  if (!dialog.ShowEntryDialog()) {
    error = true;
    return;
  }
  for (int i = 0; i < 5; ++i) values[i] = system.LengthFromForm(kept[i], shown[i], values[i]);
  AbstractGraphics* screen = AbstractGraphics::Screen();
  // Draws with the old measures, so it has to stay above the assignments.
  if (screen && drawing->GetMarkerArea()) screen->DrawMarkerArea();
  // Height and steps are judged one by one: a width of 0 with a horizontal stripe of 2 keeps the
  // old height and still stores the step.
  if (values[0] > 0)
    area.height = values[0];
  else
    system.ShowFunctionPrompt(sender, "Marker height must be greater than 0");
  if (values[1] >= 0)
    area.stepX = values[1];
  else
    system.ShowPrompt("Marker step x value must be greater than 0");
  if (values[2] >= 0)
    area.stepY = values[2];
  else
    system.ShowPrompt("Marker step y value must be greater than 0");
  area.baseX = values[3];
  area.baseY = values[4];
  // Confirming the dialog also shows an area that was hidden.
  drawing->showMarkerArea = 1;
  DrawingIfc().DisplayMarkerArea(true);
  if (screen) screen->CheckMarkerPieces(true, nullptr, nullptr, nullptr, nullptr);
  system.Redraw();
}

void MarkerSettingsStart(TFunction*, bool& error) {
  MarkerAreaClass& area = CurrentDrawing()->markerArea;
  AnsiString texts[5] = {area.styleName, area.fabricName, area.notes[0], area.notes[1], area.notes[2]};
  DialogAbs& dialog = DialogIfc();
  dialog.BeginEntryDialog("Marker Settings");
  const char* labels[5] = {"Style:", "Material:", "Notes:", "Notes:", "Notes:"};
  for (int i = 0; i < 5; ++i) dialog.AddTextField(labels[i], &texts[i]);
  if (!dialog.ShowEntryDialog()) {
    error = true;
    return;
  }
  area.styleName = texts[0];
  area.fabricName = texts[1];
  // The notes follow style and material, so notes[0] comes from texts[2] and notes[2] from
  // texts[4].
  for (int i = 0; i < 3; ++i) area.notes[static_cast<std::size_t>(i)] = texts[i + 2];
}

void ToggleMarkerAreaStart(TFunction*, bool&) { CurrentDrawing()->ToggleMarkerArea(); }

void MarkerModeStart(TFunction*, bool&) { SystemIfc().ToggleMarkerMode(); }

void PrintMarkerStart(TFunction*, bool&) { DialogIfc().ShowPrintPreview(1, 0, 0, 0, 0); }

void MarkerReportStart(TFunction*, bool&) { DialogIfc().ShowMarkerReport(); }

void PrintMarkerReportStart(TFunction*, bool&) { DialogIfc().PrintMarkerReport(); }

}  // namespace

void AddMarkerAreaHandlers(HandlerTable& h) {
  h["SetMarkerAreaStart"] = TMyNoInput(SetMarkerAreaStart);
  h["MarkerSettingsStart"] = TMyNoInput(MarkerSettingsStart);
  h["ToggleMarkerAreaStart"] = TMyNoInput(ToggleMarkerAreaStart);
  h["MarkerModeStart"] = TMyNoInput(MarkerModeStart);
  h["PrintMarkerStart"] = TMyNoInput(PrintMarkerStart);
  h["MarkerReportStart"] = TMyNoInput(MarkerReportStart);
  h["PrintMarkerReportStart"] = TMyNoInput(PrintMarkerReportStart);
}
