/*
 * Fills and empties a list of borrowed object pointers: a request first drops the old list without
 * deleting, then gathers the objects of a symbol block, a name or a named group.
 */
#include "model/insertdata.h"

#include "model/drawing.h"
#include "model/object.h"
#include "model/symbol.h"

void InsertDataType::Clear(bool deleteObjects) {
  while (!objects.empty()) {
    ObjectClass* o = objects.front();
    // Popped before the delete, so the list never holds a freed object.
    objects.pop_front();
    if (deleteObjects) delete o;
  }
}

void InsertDataType::Request(int tab, const AnsiString& item, const DrawingData* drawing, const DrawingData* library) {
  Clear(false);
  kind = tab;
  name = item;
  if (tab == InsertSymbol) {
    const SymbolClass* block = drawing ? drawing->FindSymbol(item) : nullptr;
    if (!block && library) block = library->FindSymbol(item);
    // With no block found the list stays empty.
    for (ObjectClass* o = block ? block->firstObject : nullptr; o; o = o->next) Add(o);
  } else if (tab == InsertCopies && library) {
    for (ObjectClass* o = library->firstObject; o; o = o->next)
      if (o->GetName() == item) Add(o);
  } else if (tab == InsertGroupedCopies && library) {
    const DrawingData::GroupWalk walk = library->WalkGroups();
    for (int id : walk.ids) {
      if (library->GroupName(id) != item) continue;
      for (ObjectClass* o : walk.members.at(id)) Add(o);
    }
  }
}
