// Handlers of the expert module's grading-table commands: SaveGradingTable writes the arrows
// of the selected objects into a ".GRD" file, InsertGradingTable places a table's entries on
// points one by one, LoadGradingTable gives them to the points of their names.
#include <string>
#include <vector>

#include "commands/handlers.h"
#include "commands/homeshared.h"
#include "core/function.h"
#include "foundation/atomicfile.h"
#include "geometry/gradingtable.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/select.h"
#include "model/selectkinds.h"
#include "model/systemabs.h"

namespace {

// The picked objects in the order they were picked.
std::vector<ObjectClass*> ObjectsInPickOrder(SelectType* selection) {
  std::vector<ObjectClass*> objects;
  if (selection == nullptr) return objects;
  for (auto it = selection->Entries().rbegin(); it != selection->Entries().rend(); ++it)
    if (it->object) objects.push_back(it->object);
  return objects;
}

// Asks the table file and reads it into the shared table; false when none is given or it
// cannot be read.
bool LoadTable() {
  SystemAbstract& system = SystemIfc();
  FuncReadTableData& data = ReadTableData();
  data.FileName = DialogIfc().AskOpenFileName(system.FolderRecords[GradeDir], AnsiString());
  return !data.FileName.IsEmpty() && ReadGradingTable(data.Table, data.FileName);
}

void PromptEntry(TFunction* sender, const char* format) {
  const FuncReadTableData& data = ReadTableData();
  if (data.EntryIndex >= data.Table.Arrows.size()) return;
  SystemIfc().ShowFunctionPromptF(sender, format, data.Table.Arrows[data.EntryIndex].GetName().c_str());
}

constexpr const char* kNextPrompt = "Select point for %s, or <esc> to ignore: ";

// ---- SaveGradingTable

void SaveGradingTableSelOne(TFunction* sender, SelBackup& selOne, bool& error) {
  DialogAbs& dialog = DialogIfc();
  SystemAbstract& system = SystemIfc();
  dialog.BeginOrderList("Save Table");
  std::vector<const ArrowPointClass*> collected;
  std::vector<AnsiString> names;
  for (ObjectClass* o : ObjectsInPickOrder(selOne.Selection))
    for (PointClass* p = o->firstPoint; p; p = p->next) {
      if (!p->HasArrow()) continue;
      collected.push_back(p->Arrow());
      names.push_back(p->Arrow()->GetName());
      dialog.AddOrderListItem(p->Arrow()->GetName());
    }
  // Refused before any question: every entry written must read back as it was.
  AnsiString refused;
  if (!GradingTableWritable(collected, refused)) {
    dialog.ShowMessage(refused, "Sartova");
    error = true;
    return;
  }
  if (!dialog.ShowOrderList(names)) {
    error = true;
    return;
  }
  system.ShowFunctionPrompt(sender, "Save the grading table file name as ");
  const AnsiString file =
      dialog.AskSaveFileName(system.FolderRecords[GradeDir], "Enter a file to save", AnsiString());
  if (file.IsEmpty()) {
    error = true;
    return;
  }
  // Each name takes the first collected arrow of that name that is still left.
  std::vector<const ArrowPointClass*> ordered;
  for (const AnsiString& name : names)
    for (auto it = collected.begin(); it != collected.end(); ++it)
      if ((*it)->GetName() == name) {
        ordered.push_back(*it);
        collected.erase(it);
        break;
      }
  // Written beside the target and renamed over it: a failure keeps the old file.
  std::string why;
  const bool written = WriteFileAtomically(file, AnsiString(GradingTableText(ordered)), false, &why);
  system.SetNormalCursor();
  if (!written) {
    dialog.ShowMessage("Can not write to file", "Sartova");
    error = true;
    return;
  }
  system.ShowFunctionPromptF(sender, "Data saved in file %s ", file.c_str());
}

// ---- InsertGradingTable

void InsertGradingTableStart(TFunction* sender, bool& error) {
  SystemIfc().EnsureArrowsShown();
  FuncReadTableData& data = ReadTableData();
  data.EntryIndex = 0;
  // A table that holds no entry has nothing to offer.
  if (!LoadTable() || data.Table.Arrows.empty()) {
    error = true;
    return;
  }
  PromptEntry(sender, "Select point for %s, or <esc> to ignore :");
}

void InsertGradingTableSelOne(TFunction* sender, SelBackup& selOne, bool&) {
  FuncReadTableData& data = ReadTableData();
  ObjectClass* o = nullptr;
  PointClass* p = nullptr;
  FirstPick(selOne.Selection, o, p);
  if (p != nullptr && data.EntryIndex < data.Table.Arrows.size()) {
    if (!p->HasArrow() || DialogIfc().AskYesNo("Replace arrow?")) {
      p->AssignArrow(data.Table.Arrows[data.EntryIndex]);
      if (AbstractGraphics* screen = AbstractGraphics::Screen())
        screen->DrawArrow(p->x, p->y, p->x + p->Arrow()->GetX(-1), p->y + p->Arrow()->GetY(-1), 1, 1);
    }
  }
  data.EntryIndex += 1;
  if (data.EntryIndex >= data.Table.Arrows.size()) return;  // every entry offered: done
  SystemAbstract& system = SystemIfc();
  if (selOne.Selection) {
    if (system.ActiveSelection == selOne.Selection) system.ActiveSelection = nullptr;
    selOne.Selection->Clear(false, true);
  }
  selOne.Selection = new SelectOnePoint(sender->Option);
  selOne.Selection->SetLinks(selOne.Selection);
  sender->FStepIndex = 0;
  PromptEntry(sender, kNextPrompt);
}

void InsertGradingTableError(TFunction* sender, SelBackup&, SelBackup&, SelBackup&, bool&) {
  FuncReadTableData& data = ReadTableData();
  // A start without a table is cancelled, not finished as done.
  if (sender->FState != StateSelectionOne) {
    sender->FResult = 0;
    return;
  }
  data.EntryIndex += 1;
  if (data.EntryIndex >= data.Table.Arrows.size()) {
    sender->FResult = 1;
    return;
  }
  sender->FResult = 2;
  sender->FStepIndex = 0;
  PromptEntry(sender, kNextPrompt);
}

// ---- LoadGradingTable

void LoadGradingTableSelOne(TFunction*, SelBackup& selOne, bool& error) {
  FuncReadTableData& data = ReadTableData();
  data.EntryIndex = 0;
  SystemIfc().EnsureArrowsShown();
  if (!LoadTable()) {
    error = true;
    return;
  }
  const std::vector<ObjectClass*> objects = ObjectsInPickOrder(selOne.Selection);
  for (const ArrowPointClass& entry : data.Table.Arrows) {
    // A point without a name bears no arrow's name.
    if (entry.GetName().IsEmpty()) continue;
    for (ObjectClass* o : objects)
      for (PointClass* p = o->firstPoint; p; p = p->next)
        if (p->GetName() == entry.GetName()) p->AssignArrow(entry);
  }
}

}  // namespace

void AddGradingTableHandlers(HandlerTable& h) {
  h["SaveGradingTableSelOne"] = TSelOneEvent(SaveGradingTableSelOne);
  h["InsertGradingTableStart"] = TMyNoInput(InsertGradingTableStart);
  h["InsertGradingTableSelOne"] = TSelOneEvent(InsertGradingTableSelOne);
  h["InsertGradingTableError"] = TSelThreeEvent(InsertGradingTableError);
  h["LoadGradingTableSelOne"] = TSelOneEvent(LoadGradingTableSelOne);
}
