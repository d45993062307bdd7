// ObjectSortType: a drawing object with a copy of its extent, kept in a list sorted by the
// left edge (the overlap check of the built-ins).
#pragma once

#include "foundation/dlist.h"

class ObjectClass;
struct ObjectSortType;
using ObjectSortList = TIDoubleListImp<ObjectSortType*>;

struct ObjectSortType {
  ObjectSortList* list = nullptr;  // the list that holds the record (not owned)
  ObjectClass* object = nullptr;   // not owned
  double left = 0;
  double right = 0;
  double top = 0;
  double bottom = 0;

  // Recomputes the object's extent and copies it into the record.
  void UpdateExtents();
  // Moves the object, or every member of its group, and refreshes the record.
  void Move(double dx, double dy);
  // Puts the record into its list after every record whose left edge is not greater.
  void InsertSorted();
};
