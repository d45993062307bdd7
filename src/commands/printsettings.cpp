// Handlers of the basic module's print, measurement-table, settings, undo and help commands.
#include <algorithm>

#include "commands/commandwork.h"
#include "commands/handlers.h"
#include "core/function.h"
#include "core/macrocommands.h"
#include "core/systemimp.h"
#include "foundation/atomicfile.h"
#include "foundation/datafolders.h"
#include "foundation/files.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/select.h"
#include "model/systemabs.h"
#include "model/undo.h"

namespace {

// ---- print

void PrintStart(TFunction*, bool&) { DialogIfc().ShowPrintPreview(0, 0, 0, 0, 0); }

void PrintSetupStart(TFunction*, bool&) { DialogIfc().ShowPrinterSetup(); }

void PrintSelectSelOne(TFunction*, SelBackup& selOne, bool&) {
  if (!selOne.Selection) return;
  bool first = true;
  ObjectExtent box;
  ObjectClass* o = nullptr;
  PointClass* p = nullptr;
  // An object met more than once in the walk does no harm, since the same extent leaves the box as
  // it is.
  while (selOne.Selection->NextEntry(o, p, true)) {
    if (!o) continue;
    // The extent is computed anew before it is read, so the box follows the object's present
    // points.
    o->ComputeExtent();
    // The first object fills the box outright. Without this the box's starting values would take
    // part in the comparisons.
    if (first) {
      box = o->extent;
      first = false;
    } else {
      box.top = std::max(box.top, o->extent.top);
      box.right = std::max(box.right, o->extent.right);
      box.bottom = std::min(box.bottom, o->extent.bottom);
      box.left = std::min(box.left, o->extent.left);
    }
  }
  // The box is a copy by now, so the selection can be emptied and its pointer dropped before the
  // preview opens.
  selOne.Selection->Clear(true, true);
  selOne.Selection = nullptr;
  // Without a single object the box holds nothing of use, and no preview is shown.
  if (!first) DialogIfc().ShowPrintPreview(2, box.left, box.right, box.top, box.bottom);
}

// A toggle for rubber bands: a second draw with unchanged coordinates removes the first. Callers
// must therefore draw before and after every change of the points. A null object or a missing
// screen is passed over.
void XorDraw(ObjectClass* object) {
  if (AbstractGraphics* screen = AbstractGraphics::Screen(); screen && object) screen->DrawObject(*object);
}

// Fixes the first corner of the print region and starts the rubber band that PrintRegionMovingTwo
// stretches and PrintRegionInputTwo removes.
void PrintRegionInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
  DrawingData* drawing = CurrentDrawing();
  if (sender->FTempObject) {
    // A band left from an earlier first corner is unlinked before it is deleted, so the drawing
    // keeps no pointer to a dead object.
    drawing->UnlinkObject(sender->FTempObject);
    delete sender->FTempObject;
  }
  ObjectClass* band = drawing->NewPreviewObject("MoveLine");
  // All four corners start on the clicked point. PrintRegionMovingTwo then just moves them and
  // does nothing with a band of fewer than four points.
  for (int i = 0; i < 4; ++i) band->AddPoint(x, y, PointLine);
  band->state |= ObjectTemporary;
  sender->FTempObject = band;
  CommandWork& work = WorkOf(sender);
  // The fixed corner is kept in slot 0 of the command's work record, where both later handlers
  // read it.
  work.PointX[0] = x;
  work.PointY[0] = y;
  XorDraw(band);
}

// Stretches the band between the fixed corner and the pointer; point 0 stays where it is. With the
// first corner at (2,3) and the pointer at (10,8) the points become (2,3), (10,3), (10,8) and
// (2,8).
void PrintRegionMovingTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
  ObjectClass* band = sender->FTempObject;
  if (!band || band->PointCount() < 4) return;
  // The old outline must be erased while the points still have their old coordinates; afterwards
  // it could not be drawn over.
  XorDraw(band);
  const CommandWork& work = WorkOf(sender);
  PointClass* second = band->PointAt(1);
  PointClass* third = band->PointAt(2);
  PointClass* fourth = band->PointAt(3);
  second->x = x;
  second->y = work.PointY[0];
  third->x = x;
  third->y = y;
  fourth->x = work.PointX[0];
  fourth->y = y;
  XorDraw(band);
}

// Takes the second corner: removes the band, then previews the region. The region comes from the
// stored corner and the click, not from the band, so it is right even if there was no band.
void PrintRegionInputTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
  if (ObjectClass* band = sender->FTempObject) {
    XorDraw(band);
    CurrentDrawing()->UnlinkObject(band);
    delete band;
    // The pointer is cleared so that the next PrintRegionInputOne does not delete the same band
    // again.
    sender->FTempObject = nullptr;
  }
  const CommandWork& work = WorkOf(sender);
  // The corners may be clicked in any order: (10,8) and then (2,3) still give left 2, right 10,
  // bottom 3, top 8.
  const double left = std::min(work.PointX[0], x), right = std::max(work.PointX[0], x);
  const double bottom = std::min(work.PointY[0], y), top = std::max(work.PointY[0], y);
  DialogIfc().ShowPrintPreview(2, left, right, top, bottom);
}

// ---- measurement tables

bool WriteTable(const AnsiString& file, const AnsiString& text) {
  // On failure the reason is shown here, so callers need no message of their own and just leave
  // their error flag set.
  std::string why;
  if (WriteFileAtomically(file, text, false, &why)) return true;
  DialogIfc().ShowError(AnsiString(why));
  return false;
}

// Makes a new measurement table from a master table: choose the master, edit it, choose a target,
// write. The error flag is set first and cleared after a successful write, so leaving at any step
// ends the command as failed.
void MeasStart(TFunction*, bool& error) {
  error = true;
  SystemAbstract& system = SystemIfc();
  DialogAbs& dialog = DialogIfc();
  const AnsiString file = dialog.AskOpenFileName(system.FolderRecords[MasterMeasDir], AnsiString());
  if (file.IsEmpty()) return;
  const AnsiString table = dialog.EditMeasurementTable(file);
  if (table.IsEmpty()) return;
  // The notes offered with the save dialog hold two lines, today's date and the master's name
  // without its extension. The labels are translated separately from the values, which keeps the
  // lookup text constant.
  const AnsiString notes = system.TranslateText("Created on") + "  " + TodayText() + "\n" +
                           system.TranslateText("Based on") + "  " + StripExtension(ExtractNamePart(file), true) + "\n";
  const AnsiString target = dialog.AskSaveFileName(system.FolderRecords[MeasureDir], notes, AnsiString());
  if (!target.IsEmpty() && WriteTable(target, table)) error = false;
}

// Edits a table in place: the result goes back to the file that was opened, with no question about
// the target. As in MeasStart, error stays set unless the write succeeds.
void EditMeasStart(TFunction*, bool& error) {
  error = true;
  DialogAbs& dialog = DialogIfc();
  const AnsiString file = dialog.AskOpenFileName(SystemIfc().FolderRecords[MeasureDir], AnsiString());
  if (file.IsEmpty()) return;
  const AnsiString table = dialog.EditMeasurementTable(file);
  if (!table.IsEmpty() && WriteTable(file, table)) error = false;
}

// Saves an edited table under another name, with the notes of the source as a starting point.
// Error is handled as in MeasStart.
void CopyMeasStart(TFunction*, bool& error) {
  error = true;
  SystemAbstract& system = SystemIfc();
  DialogAbs& dialog = DialogIfc();
  const AnsiString file = dialog.AskOpenFileName(system.FolderRecords[MeasureDir], AnsiString());
  if (file.IsEmpty()) return;
  const AnsiString table = dialog.EditMeasurementTable(file);
  if (table.IsEmpty()) return;
  // The notes are read from the text file beside the table. For "size12.mtb" that is "size12.txt",
  // and the proposed name is "size12_copy.mtb".
  const AnsiString notes = ReadTextFile(ReplaceExtension(file, "txt"));
  const AnsiString proposed = StripExtension(ExtractNamePart(file), true) + "_copy.mtb";
  const AnsiString target = dialog.AskSaveFileName(system.FolderRecords[MeasureDir], notes, proposed);
  if (!target.IsEmpty() && WriteTable(target, table)) error = false;
}

// ---- settings, undo and help

void UnitsStart(TFunction*, bool&) { SystemIfc().ChooseUnits(); }

// A false answer from the fabric width setting is passed on as the command's error.
void SetYardageStart(TFunction*, bool& error) {
  if (!SystemIfc().SetFabricWidth()) error = true;
}

void ConfigureStart(TFunction*, bool&) { DialogIfc().ShowConfigure(false); }

void ConfigureDefaultStart(TFunction*, bool&) { DialogIfc().ShowConfigure(true); }

// The status bar is refreshed after the dialog returns, so it shows the layer state the user left.
void LayerStart(TFunction*, bool&) {
  DialogIfc().ShowLayers();
  SystemIfc().UpdateStatusBar(true);
}

void UndoStart(TFunction*, bool&) { UndoData().Undo(); }

void RedoStart(TFunction*, bool&) { UndoData().Redo(); }

// The caption is the command's first prompt. The fixed name stands in when there are no prompts,
// because front() on an empty list is undefined.
void AboutStart(TFunction* sender, bool&) {
  DialogIfc().ShowAbout(sender->Prompts.empty() ? AnsiString("Sartova") : sender->Prompts.front());
}

void HelpStart(TFunction*, bool&) { DialogIfc().ShowHelp(0); }

void CalculatorStart(TFunction*, bool&) {
  // A failed start is reported with the names of the programs that were looked for, so the user
  // knows what to install.
  if (!DialogIfc().RunCalculator())
    DialogIfc().ShowError("No calculator program could be started: install " + CalculatorProgramNames());
}

void TipsandHintsStart(TFunction*, bool&) { DialogIfc().ShowDailyTip(false); }

void DumpTextStart(TFunction*, bool&) {
  // The dump is offered by the concrete system class alone; with another implementation of the
  // interface the cast gives null and the command does nothing.
  if (auto* system = dynamic_cast<SystemImp*>(&SystemIfc())) system->WriteTranslationDump();
}

}  // namespace

// Enters the handlers under their names. The wrapper type must fit the handler's signature:
// TMyNoInput for a start, TSelOneEvent for a selection, TMyMouseEvent for pointer input.
void AddPrintSettingsHandlers(HandlerTable& h) {
  h["PrintStart"] = TMyNoInput(PrintStart);
  h["PrintSetupStart"] = TMyNoInput(PrintSetupStart);
  h["PrintSelectSelOne"] = TSelOneEvent(PrintSelectSelOne);
  h["PrintRegionInputOne"] = TMyMouseEvent(PrintRegionInputOne);
  h["PrintRegionMovingTwo"] = TMyMouseEvent(PrintRegionMovingTwo);
  h["PrintRegionInputTwo"] = TMyMouseEvent(PrintRegionInputTwo);
  h["MeasStart"] = TMyNoInput(MeasStart);
  h["EditMeasStart"] = TMyNoInput(EditMeasStart);
  h["CopyMeasStart"] = TMyNoInput(CopyMeasStart);
  h["UnitsStart"] = TMyNoInput(UnitsStart);
  h["SetYardageStart"] = TMyNoInput(SetYardageStart);
  h["ConfigureStart"] = TMyNoInput(ConfigureStart);
  h["ConfigureDefaultStart"] = TMyNoInput(ConfigureDefaultStart);
  h["LayerStart"] = TMyNoInput(LayerStart);
  h["UndoStart"] = TMyNoInput(UndoStart);
  h["RedoStart"] = TMyNoInput(RedoStart);
  h["AboutStart"] = TMyNoInput(AboutStart);
  h["HelpStart"] = TMyNoInput(HelpStart);
  h["CalculatorStart"] = TMyNoInput(CalculatorStart);
  h["TipsandHintsStart"] = TMyNoInput(TipsandHintsStart);
  h["DumpTextStart"] = TMyNoInput(DumpTextStart);
}
