#include "macro/objectsort.h"

#include <vector>

#include "model/drawing.h"
#include "model/object.h"

void ObjectSortType::UpdateExtents() {
  object->ComputeExtent();
  left = object->extent.left;
  right = object->extent.right;
  top = object->extent.top;
  bottom = object->extent.bottom;
}

void ObjectSortType::Move(double dx, double dy) {
  if (object->groupId == 0) {
    object->MoveFrom(*object, dx, dy);
  } else {
    if (DrawingData* drawing = CurrentDrawing())
      for (ObjectClass* m : drawing->GroupMembers(object->groupId)) m->MoveFrom(*m, dx, dy);
  }
  UpdateExtents();
}

void ObjectSortType::InsertSorted() {
  if (!list) return;
  // The list keeps its records in order; this one goes before the first with a greater left
  // edge, so records with equal edges stay in the order of insertion.
  std::vector<ObjectSortType*> records(list->begin(), list->end());
  auto at = records.begin();
  while (at != records.end() && !((*at)->left > left)) ++at;
  records.insert(at, this);
  list->Flush();
  for (ObjectSortType* r : records) list->AddAtTail(r);
}
