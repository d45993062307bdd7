// Helpers of the singly linked object lists (a drawing's and a symbol block's), linked through
// ObjectClass::next.
#pragma once

#include <functional>

class ObjectClass;

namespace objectchain {

void Append(ObjectClass*& first, ObjectClass*& last, ObjectClass* object);
bool Contains(const ObjectClass* first, const ObjectClass* object);
// Takes the object out; false (nothing changed) when it is not in the list.
bool Unlink(ObjectClass*& first, ObjectClass*& last, ObjectClass* object);
// Takes out every object for which drop holds, in one walk; the others keep their order.
void UnlinkIf(ObjectClass*& first, ObjectClass*& last, const std::function<bool(const ObjectClass*)>& drop);
// Links an object that is in no list directly before anchor (at the end when anchor is none or
// not in the list).
void LinkBefore(ObjectClass*& first, ObjectClass*& last, ObjectClass* object, ObjectClass* anchor);
void DeleteAll(ObjectClass*& first, ObjectClass*& last);
int Count(const ObjectClass* first);
ObjectClass* At(ObjectClass* first, int index);

}  // namespace objectchain
