// A list of object references handed between commands and the drawing (the objects of a new
// symbol block, the objects a command added), with the insertion request's base offset, name
// and kind.
#pragma once

#include <deque>

#include "foundation/ansistring.h"

class DrawingData;
class ObjectClass;

class InsertDataType {
 public:
  enum : int { InsertSymbol = 0, InsertCopies = 1, InsertGroupedCopies = 2 };

  InsertDataType() = default;
  ~InsertDataType() { Clear(false); }
  InsertDataType(const InsertDataType&) = delete;
  InsertDataType& operator=(const InsertDataType&) = delete;

  void AddToHead(ObjectClass* object) { objects.push_front(object); }
  void Add(ObjectClass* object) { objects.push_back(object); }
  // Empties the list from its head, deleting each object when asked.
  void Clear(bool deleteObjects);
  // The request for the item of that name on the insert form's tab kind: a symbol's objects
  // (the drawing's block of the name, else the library's), the library's objects of the name,
  // or the members of the library's groups of the name. Base offset as it was.
  void Request(int tab, const AnsiString& item, const DrawingData* drawing, const DrawingData* library);
  int Count() const { return static_cast<int>(objects.size()); }

  std::deque<ObjectClass*> objects;  // not owned
  int baseX = 0;
  int baseY = 0;
  AnsiString name;
  int kind = InsertSymbol;
};
