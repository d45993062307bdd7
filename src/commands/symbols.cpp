// Handlers of symbol blocks and groups: CreateSymbol (expert module); SelectLibrary, Insert,
// Purge, Explode and Group (home module).
#include <memory>
#include <vector>

#include "commands/handlers.h"
#include "core/function.h"
#include "core/stopmouse.h"
#include "foundation/files.h"
#include "macro/macrothread.h"
#include "model/abstractroot.h"
#include "model/backup.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/extents.h"
#include "model/graphics.h"
#include "model/insertdata.h"
#include "model/object.h"
#include "model/select.h"
#include "model/systemabs.h"

namespace {

void XorDraw(ObjectClass* object) {
  if (object == nullptr) return;
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->DrawObject(*object);
}

// The picked objects in the order they were picked.
std::vector<ObjectClass*> PickOrder(SelectType* selection) {
  std::vector<ObjectClass*> objects;
  if (selection == nullptr) return objects;
  // Entries() has the latest pick at its front, so it is walked backwards: entries C, B, A come
  // out as A, B, C. Entries without an object are left out; repeats are kept.
  for (auto it = selection->Entries().rbegin(); it != selection->Entries().rend(); ++it)
    if (it->object) objects.push_back(it->object);
  return objects;
}

// ---- CreateSymbol

void CreateSymbolStart(TFunction* sender, bool& error) {
  DialogAbs& dialog = DialogIfc();
  DrawingData* drawing = CurrentDrawing();
  AnsiString name;
  for (;;) {
    const AnsiString proposed = DrawingIfc().NewSymbolName();
    dialog.BeginSymbolDialog();
    for (const auto& block : drawing->symbols) dialog.AddSymbolListItem(block->GetName());
    name = dialog.AskSymbolName(proposed);
    if (name.IsEmpty()) {
      error = true;
      return;
    }
    if (drawing->FindSymbol(name) == nullptr) break;
    const AnsiString question = FormatTranslated(SystemIfc().TranslateText("Redefine symbol %s?"),
                                                 "Redefine symbol %s?", name.c_str());
    if (dialog.AskYesNo(question)) break;
  }
  // Kept until the insertion point: the flow never shows this prompt.
  sender->MovingThreePrompt = name;
}

void CreateSymbolInputOne(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                          SelBackup&, bool&) {
  const AnsiString name = sender->MovingThreePrompt;
  InsertDataType list;
  // AddToHead reverses the pick order, so picks A, B, C reach DefineSymbol as C, B, A, together
  // with the input point.
  for (ObjectClass* o : PickOrder(selOne.Selection)) list.AddToHead(o);
  // The drawing's own definition replaces a library symbol of the name.
  if (DrawingData* library = SystemIfc().SymbolLibrary)
    if (SymbolClass* old = library->FindSymbol(name)) library->symbols.Take(old);
  CurrentDrawing()->DefineSymbol(list, name, x, y);
  list.Clear(false);
}

// ---- SelectLibrary

DrawingData* g_editedDrawing = nullptr;

// Makes an empty library the current drawing and runs the chosen file as a macro against it. The
// run may outlast this call, so SelectLibraryDone or SelectLibraryError has to switch back to the
// edited drawing.
void SelectLibraryStart(TFunction*, bool& error) {
  SystemAbstract& system = SystemIfc();
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) {
    // These are the values that SwapWithPrevious in SelectLibraryDone brings back once the library
    // is loaded.
    GraphicsTabData& view = screen->View();
    view.previousOriginX = view.originX;
    view.previousOriginY = view.originY;
    view.previousScale = view.scale;
  }
  const AnsiString file = DialogIfc().AskOpenFileName(system.FolderRecords[LibraryDir], "Open Library");
  if (file.IsEmpty() || !IsExistingFile(file)) {
    error = true;
    return;
  }
  system.DefaultLibrary = file;
  delete system.SymbolLibrary;
  system.SymbolLibrary = new DrawingData();
  g_editedDrawing = SetCurrentDrawing(system.SymbolLibrary);
  // Set before the run starts and left set when it starts well; the Done or Error handler clears
  // it.
  system.MacroLoading = true;
  if (!RunMacroFile(file)) {
    // Another run is active: nothing to wait for.
    system.MacroLoading = false;
    error = true;
  }
}

void SelectLibraryDone(TFunction*, SelBackup&, SelBackup&, SelBackup&, bool&) {
  SystemAbstract& system = SystemIfc();
  system.MacroLoading = false;
  // Must come before the loop below, which reads the symbols of CurrentDrawing() and would
  // otherwise compare the library with itself.
  SetCurrentDrawing(g_editedDrawing);
  g_editedDrawing = nullptr;
  DrawingData* library = system.SymbolLibrary;
  if (library == nullptr) return;
  UpdateExtents(*library);
  // Names that the edited drawing already defines are taken out of the library, so the drawing's
  // own symbol wins. With A and B in the drawing and B and C in the library, the library keeps C.
  for (const auto& block : CurrentDrawing()->symbols)
    if (SymbolClass* same = library->FindSymbol(block->GetName())) library->symbols.Take(same);
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->View().SwapWithPrevious();
  system.Redraw();
}

void SelectLibraryError(TFunction*, SelBackup&, SelBackup&, SelBackup&, bool&) {
  SystemAbstract& system = SystemIfc();
  system.MacroLoading = false;
  // The switch must precede the delete, or the current drawing would be a deleted one. When
  // SelectLibraryStart gave up before switching, g_editedDrawing is null and the library isn't
  // current, so the current drawing stays.
  if (g_editedDrawing != nullptr || CurrentDrawing() == system.SymbolLibrary) SetCurrentDrawing(g_editedDrawing);
  g_editedDrawing = nullptr;
  delete system.SymbolLibrary;
  system.SymbolLibrary = nullptr;
}

// ---- Insert

InsertDataType& InsertRecord() {
  // Made on first use and kept between commands, so AskInsert is given the record as the previous
  // Insert left it.
  static std::unique_ptr<InsertDataType> record;
  if (!record) record = std::make_unique<InsertDataType>();
  return *record;
}

void InsertStart(TFunction* sender, bool& error) {
  SystemAbstract& system = SystemIfc();
  DrawingData* drawing = CurrentDrawing();
  InsertDataType& record = InsertRecord();
  const bool repeat = system.InsertRepeated && drawing->FindSymbol(system.LastInsertedSymbol) != nullptr;
  if (!repeat && !DialogIfc().AskInsert(record)) {
    error = true;
    return;
  }
  SelectType* selection = sender->FSelOne.Selection;
  if (selection == nullptr) {
    error = true;
    return;
  }
  if (record.kind == InsertDataType::InsertSymbol) {
    const AnsiString name = system.LastInsertedSymbol;
    // A repeat places the symbol as it stands; a symbol chosen in the form is defined from the
    // form's record, also where Insert followed an Insert (one cancelled, or whose symbol has
    // gone), which decides nothing then.
    if (!repeat) drawing->DefineSymbol(record, name, 0, 0);
    // Placed at the origin with size 1 and angle 0, so that InsertFollow can use the pointer
    // position itself as the displacement.
    ObjectClass* insertion = drawing->NewObject(ObjectInsertion);
    insertion->AddPoint(0, 0, PointLine);
    insertion->SetSymbolName(name);
    insertion->width = 1;
    insertion->size = 1;
    insertion->SetAngle(0);
    XorDraw(insertion);
    selection->TogglePick(insertion, false, nullptr, GroupAlone, false);
  } else {
    std::vector<ObjectClass*> placed;
    // A record kept from an earlier Insert may name objects of a library loaded since.
    const DrawingData* library = system.SymbolLibrary;
    for (ObjectClass* source : record.objects) {
      if (source == nullptr || library == nullptr || !library->HasObject(source)) continue;
      ObjectClass* copy = drawing->NewObject(source->BaseKind());
      copy->CopyFrom(*source);
      // Set again after CopyFrom, so the copy ends with the base kind whatever CopyFrom carried
      // over.
      copy->kind = source->BaseKind();
      // Brings the record's base point to the origin. With base (3, 2), a point at (5, 6) goes to
      // (2, 4), and a click at (10, 10) later puts it at (12, 14).
      copy->MoveFrom(*source, -record.baseX, -record.baseY);
      XorDraw(copy);
      placed.push_back(copy);
    }
    if (record.kind == InsertDataType::InsertGroupedCopies && !placed.empty()) {
      const int id = drawing->NewGroupId();
      for (ObjectClass* o : placed) o->SetGroup(id);
    }
    for (ObjectClass* o : placed) selection->TogglePick(o, false, nullptr, GroupAlone, false);
  }
  delete sender->FSelOne.Backup;
  // Taken only after the objects stand at their starting places and are picked, because the
  // backup's copies are the positions that InsertFollow measures from.
  sender->FSelOne.Backup = new BackupType(selection, false);
}

void InsertFollow(TFunction*, double& x, double& y, SelBackup& selOne, SelBackup&, SelBackup&, bool&) {
  if (selOne.Backup == nullptr) return;
  for (const TwoObjectPointers& p : selOne.Backup->Pairs()) {
    if (p.sourceObject == nullptr || p.copyObject == nullptr) continue;
    XorDraw(p.sourceObject);
    // Measured from the unmoved copy, not from the last place, so moves don't add up: a pointer at
    // (4, 1) and then at (6, 2) gives a shift of (6, 2), not (10, 3).
    p.sourceObject->MoveFrom(*p.copyObject, x, y);
    XorDraw(p.sourceObject);
  }
}

// ---- Purge, Explode, Group

void PurgeStart(TFunction* sender, bool&) {
  DrawingIfc().PurgeSymbols();
  SystemIfc().ShowFunctionPrompt(sender, "All unused symbol definitions deleted. ");
}

void ExplodeSelOne(TFunction*, SelBackup& selOne, bool& error) {
  DrawingData* drawing = CurrentDrawing();
  for (ObjectClass* o : PickOrder(selOne.Selection)) {
    if (o->kind != ObjectInsertion) {
      if (!o->Explode()) {
        error = true;
        return;
      }
      continue;
    }
    const SymbolClass* block = drawing->SymbolOf(o);
    const int count = block ? block->ObjectCount() : 0;
    // Read while the insertion is still linked. With a follower F and new objects a, b, c at the
    // end of the drawing, each pass moves the last one to just before F, which gives c, b, a, F.
    // Without a follower the end is already the right place.
    ObjectClass* follower = o->next;
    drawing->ExplodeInsertion(o);
    // The new objects take the insertion's place (in reverse order).
    if (follower != nullptr)
      for (int i = 0; i < count; ++i) drawing->InsertObjectBefore(drawing->lastObject, follower);
    // Only unlinked, not deleted: the selection still points to it until ExplodeDone calls
    // DeletePicked.
    drawing->UnlinkObject(o);
  }
}

void ExplodeDone(TFunction* sender, SelBackup& selOne, SelBackup&, SelBackup&, bool&) {
  SelectType* selection = selOne.Selection;
  if (selection != nullptr) {
    SystemAbstract& system = SystemIfc();
    // DeletePicked below ends the selection's life, so this second pointer to it must not remain.
    if (system.ActiveSelection == selection) system.ActiveSelection = nullptr;
    // The selection deletes the exploded objects and itself.
    selOne.Selection = nullptr;
    selOne.Finished = true;
    selection->DeletePicked();
  }
  sender->FResult = 3;
}

void GroupSelOne(TFunction*, SelBackup& selOne, bool& error) {
  StopMouseEvent stop;
  DrawingData* drawing = CurrentDrawing();
  const std::vector<ObjectClass*> picked = PickOrder(selOne.Selection);
  int markers = 0;
  for (ObjectClass* o : picked) markers += o->kind == ObjectMarker;
  if (markers >= 2) {
    DialogIfc().ShowMessage("You can not group marker pieces together.", "Sartova");
    error = true;
    return;
  }
  AnsiString name;
  // Read before the old groups are dissolved. The last picked object that has a group decides:
  // picks from "front" and then "back" give the new group the name "back". Without any group the
  // name is empty.
  for (ObjectClass* o : picked)
    if (o->groupId != 0) name = drawing->GroupName(o->groupId);
  for (ObjectClass* o : picked)
    if (o->groupId != 0) drawing->Ungroup(o);
  const int id = drawing->NewGroupId();
  drawing->SetGroupName(id, name);
  for (ObjectClass* o : picked) o->SetGroup(id);
}

}  // namespace

void AddSymbolHandlers(HandlerTable& h) {
  h["SelectLibraryStart"] = TMyNoInput(SelectLibraryStart);
  h["SelectLibraryDone"] = TSelThreeEvent(SelectLibraryDone);
  h["SelectLibraryError"] = TSelThreeEvent(SelectLibraryError);
  h["InsertStart"] = TMyNoInput(InsertStart);
  h["InsertMovingOne"] = TMyMouseEvent(InsertFollow);
  // The click runs the same handler as the movement, so the objects end exactly at the input
  // point.
  h["InsertInputOne"] = TMyMouseEvent(InsertFollow);
  h["PurgeStart"] = TMyNoInput(PurgeStart);
  h["ExplodeSelOne"] = TSelOneEvent(ExplodeSelOne);
  h["ExplodeDone"] = TSelThreeEvent(ExplodeDone);
  h["GroupSelOne"] = TSelOneEvent(GroupSelOne);
}

void AddCreateSymbolHandlers(HandlerTable& h) {
  h["CreateSymbolStart"] = TMyNoInput(CreateSymbolStart);
  h["CreateSymbolInputOne"] = TMyMouseEvent(CreateSymbolInputOne);
}
