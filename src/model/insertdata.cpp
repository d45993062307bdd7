#include "model/insertdata.h"

#include "model/object.h"

void InsertDataType::Clear(bool deleteObjects) {
  while (!objects.empty()) {
    ObjectClass* o = objects.front();
    objects.pop_front();
    if (deleteObjects) delete o;
  }
}
