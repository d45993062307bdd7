// Handlers of the home module: notches and names (Notch, NotchDir, NamePoint, NameObject,
// NameGroup).
#include <vector>

#include "commands/handlers.h"
#include "core/function.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/select.h"
#include "model/systemabs.h"

namespace {

// The picked entries of a selection, in walk order.
std::vector<SelectEntry> Picked(SelBackup& sel) {
  std::vector<SelectEntry> entries;
  if (sel.Selection == nullptr) return entries;
  // The walk keeps its position in these two, so they start as null and are not touched between
  // calls. Collecting the entries first lets handlers change objects after the walk has ended.
  ObjectClass* o = nullptr;
  PointClass* p = nullptr;
  while (sel.Selection->NextEntry(o, p, true)) entries.push_back({o, p});
  return entries;
}

// Asks a new name in the entry dialog of that caption; false when cancelled.
bool AskName(const char* caption, AnsiString& name) {
  DialogAbs& dialog = DialogIfc();
  dialog.BeginEntryDialog(caption);
  // The field edits the caller's string through the pointer, so its present value is what the
  // dialog starts from.
  dialog.AddTextField("New Name", &name);
  return dialog.ShowEntryDialog();
}

// The notch dialog's type (6: none) on every picked point; a cancel changes nothing.
void NotchSelOne(TFunction*, SelBackup& selOne, bool& error) {
  const int type = SystemIfc().ChooseNotchType();
  if (type == 0) {
    error = true;
    return;
  }
  for (const SelectEntry& e : Picked(selOne))
    if (e.point != nullptr) e.object->SetNotch(e.point, type);
}

// Any direction other than 0 goes back to 0, and 0 becomes 1. Entries without a point are passed
// over.
void NotchDirSelOne(TFunction*, SelBackup& selOne, bool&) {
  for (const SelectEntry& e : Picked(selOne))
    if (e.point != nullptr) e.point->notchDir = e.point->notchDir == 0 ? 1 : 0;
}

void NamePointSelOne(TFunction*, SelBackup& selOne, bool& error) {
  const std::vector<SelectEntry> picked = Picked(selOne);
  // Emptiness is tested before front() is used. Only the first entry is named, and it must have a
  // point.
  if (picked.empty() || picked.front().point == nullptr) {
    error = true;
    return;
  }
  PointClass* point = picked.front().point;
  AnsiString name = point->GetName();
  if (!AskName("Point Name", name)) {
    error = true;
    return;
  }
  point->SetName(name);
}

void NameObjectSelOne(TFunction*, SelBackup& selOne, bool& error) {
  const std::vector<SelectEntry> picked = Picked(selOne);
  if (picked.empty()) {
    error = true;
    return;
  }
  // The first object's name is offered, but the answer is given to every picked object.
  AnsiString name = picked.front().object->GetName();
  if (!AskName("Object Name", name)) {
    error = true;
    return;
  }
  for (const SelectEntry& e : picked) e.object->SetName(name);
}

void NameGroupSelOne(TFunction*, SelBackup& selOne, bool& error) {
  const std::vector<SelectEntry> picked = Picked(selOne);
  if (picked.empty()) {
    error = true;
    return;
  }
  DrawingData* d = CurrentDrawing();
  // The first object decides the group; picks belonging to other groups do not affect theirs.
  const int id = picked.front().object->groupId;
  AnsiString name = d->GroupName(id);
  if (!AskName("Group Name", name)) {
    error = true;
    return;
  }
  d->SetGroupName(id, name);
}

}  // namespace

// All five share the one-selection event type, so they can be bound only to events of that kind.
void AddNameHandlers(HandlerTable& h) {
  h["NotchSelOne"] = TSelOneEvent(NotchSelOne);
  h["NotchDirSelOne"] = TSelOneEvent(NotchDirSelOne);
  h["NamePointSelOne"] = TSelOneEvent(NamePointSelOne);
  h["NameObjectSelOne"] = TSelOneEvent(NameObjectSelOne);
  h["NameGroupSelOne"] = TSelOneEvent(NameGroupSelOne);
}
