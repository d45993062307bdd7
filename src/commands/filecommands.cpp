// Handlers of the basic module: the file commands New, Open, Save, SaveAs, Quit and Test.
#include "commands/fileimport.h"
#include "commands/handlers.h"
#include "core/function.h"
#include "core/saving.h"
#include "foundation/atomicfile.h"
#include "foundation/files.h"
#include "macro/macrointerface.h"
#include "macro/macrothread.h"
#include "model/abstractroot.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/undo.h"
#include "model/systemabs.h"
#include "model/yamldoc.h"

namespace {

void NewStart(TFunction* sender, bool& error) {
  SystemAbstract& system = SystemIfc();
  if (CurrentDrawing()->changed && system.QuerySaveChanges(true) == -1) {
    error = true;
    return;
  }
  CurrentDrawing()->notes = AnsiString();
  ClearDrawing();
  sender->FNewHistory = true;
  system.SetFileName(DefaultFileName());
  system.SetTitle(system.FileName);
  CurrentDrawing()->changed = 1;
  system.AddToFileHistory(AnsiString());
}

// The name the drawing had before an Open: a file that is not read, or a cancelled question on
// the way, leaves the previous drawing under its previous name.
struct OpenBefore {
  bool pending = false;
  AnsiString fileName;
};
OpenBefore g_openBefore;
// An Open that read a file whole (a DXF or HPGL import, a pattern file run): its drawing is the
// file's, unchanged. A garment macro's drawing is new work.
bool g_openUnchanged = false;

void RestoreNameBeforeOpen() {
  if (!g_openBefore.pending) return;
  g_openBefore.pending = false;
  SystemAbstract& system = SystemIfc();
  system.SetFileName(g_openBefore.fileName);
  system.SetTitle(g_openBefore.fileName);
}

void OpenStart(TFunction* sender, bool& error) {
  SystemAbstract& system = SystemIfc();
  g_openUnchanged = false;
  if (CurrentDrawing()->changed && system.QuerySaveChanges(true) == -1) {
    error = true;
    return;
  }
  AnsiString file = system.PendingOpenFile;
  system.PendingOpenFile = AnsiString();
  if (file.IsEmpty()) file = DialogIfc().AskOpenFileName(system.FolderRecords[OpenAnyDir], AnsiString());
  system.AddToFileHistory(file);
  if (file.IsEmpty()) {
    error = true;
    return;
  }
  // The command's cancel puts the drawing back (its notes too); the name is put back here.
  g_openBefore = OpenBefore{true, system.FileName};
  ClearDrawing();
  const AnsiString extension = ExtractExtension(ExtractNamePart(file)).UpperCase();
  // The file's own notes, none from the drawing before; a garment macro drafts a new drawing.
  CurrentDrawing()->notes = extension == ".MAC" ? AnsiString() : NotesOfOpenedFile(file);
  sender->FNewHistory = true;
  system.SetFileName(DefaultFileName());
  system.SetTitle(system.FileName);
  CurrentDrawing()->changed = 0;
  if (extension == ".HPGL" || extension == ".DXF") {
    if (OpenExchangeFile(sender, file, extension == ".DXF")) {
      g_openBefore.pending = false;
      g_openUnchanged = true;
    } else {
      RestoreNameBeforeOpen();
      error = true;
    }
    return;
  }
  // A garment macro leaves the drawing unnamed; any other file becomes the current file.
  if (extension != ".MAC") {
    system.SetTitle(file);
    system.SetFileName(file);
    g_openUnchanged = true;
  }
  system.MacroLoading = true;
  if (!RunMacroFile(file)) {
    // Another run is active: nothing to wait for.
    system.MacroLoading = false;
    RestoreNameBeforeOpen();
    error = true;
  }
}

void OpenInputOne(TFunction*, double&, double&, SelBackup&, SelBackup&, SelBackup&, bool&) {
  SystemIfc().MacroLoading = false;
  SystemIfc().UpdateStatusBar(true);
}

// The file's run has ended: one that stopped on an error did not read the file, and the Open is
// cancelled (its drawing put back) under the previous name.
void OpenDone(TFunction*, SelBackup&, SelBackup&, SelBackup&, bool& error) {
  if (g_openBefore.pending) {
    if (!TheMacroInterface().RunError().IsEmpty()) error = true;
    if (error) RestoreNameBeforeOpen();
    g_openBefore.pending = false;
  }
  // The driver marked the drawing changed at the done step; a file read whole is left as read.
  if (g_openUnchanged && !error) CurrentDrawing()->changed = 0;
  g_openUnchanged = false;
}

void SaveAsStart(TFunction*, bool& error) {
  if (!SystemIfc().SaveFileAs()) error = true;
}

void SaveStart(TFunction* sender, bool&) {
  SystemAbstract& system = SystemIfc();
  // A drawing without a name, or named after a DXF or HPGL file it was not saved to, goes
  // through Save As.
  if (SaveAsksForName(system)) {
    bool ignored = false;
    SaveAsStart(sender, ignored);
  } else {
    system.SaveDrawing();
  }
}

void QuitStart(TFunction* f, bool&) {
  SystemAbstract& system = SystemIfc();
  if (f && f->FNoLog) system.QuitByMacro = true;
  system.CloseMainWindow();
}

void TestStart(TFunction*, bool&) {
  SystemAbstract& system = SystemIfc();
  const AnsiString text = DrawingToYaml(*CurrentDrawing(), true)->ToText();
  const AnsiString file = DialogIfc().AskSaveFileName(system.FolderRecords[PatternDir], AnsiString("yaml"), AnsiString());
  if (file.IsEmpty()) return;
  system.ShowPrompt("Saving yaml file");
  std::string why;
  if (!WriteFileAtomically(file, text, false, &why)) DialogIfc().ShowError(AnsiString(why));
}

}  // namespace

void ClearDrawing() {
  UndoData().NotifyReplacing();
  DrawingData* drawing = CurrentDrawing();
  drawing->DeleteAllObjects();
  drawing->Clear();
  DrawingIfc().InitLayers(*drawing);
}

void AddFileHandlers(HandlerTable& h) {
  h["NewStart"] = TMyNoInput(NewStart);
  h["OpenStart"] = TMyNoInput(OpenStart);
  h["OpenInputOne"] = TMyMouseEvent(OpenInputOne);
  h["OpenDone"] = TSelThreeEvent(OpenDone);
  h["SaveStart"] = TMyNoInput(SaveStart);
  h["SaveAsStart"] = TMyNoInput(SaveAsStart);
  h["QuitStart"] = TMyNoInput(QuitStart);
  h["TestStart"] = TMyNoInput(TestStart);
}
