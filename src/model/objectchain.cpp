/*
 * Keeps singly linked chains of objects, each held as two pointers that the caller owns. The
 * functions that change a chain take both by reference and leave them in step: null together when
 * it is empty, otherwise last is the object whose next is null. Append and LinkBefore overwrite
 * the object's next, so an object still in a chain has to go through Unlink first.
 */
#include "model/objectchain.h"

#include "model/object.h"

namespace objectchain {

void Append(ObjectClass*& first, ObjectClass*& last, ObjectClass* object) {
  object->next = nullptr;
  if (last)
    last->next = object;
  else
    first = object;
  last = object;
}

bool Contains(const ObjectClass* first, const ObjectClass* object) {
  if (!object) return false;
  for (const ObjectClass* o = first; o; o = o->next) {
    if (o == object) return true;
  }
  return false;
}

bool Unlink(ObjectClass*& first, ObjectClass*& last, ObjectClass* object) {
  if (!object || !first) return false;
  if (object == first) {
    first = object->next;
    if (!first) last = nullptr;
  } else {
    ObjectClass* o = first;
    while (o->next && o->next != object) o = o->next;
    if (!o->next) return false;
    o->next = object->next;
    // Taking the tail out of A, B, C makes B the new last; otherwise the next Append would link
    // onto the removed object.
    if (last == object) last = o;
  }
  object->next = nullptr;
  return true;
}

void UnlinkIf(ObjectClass*& first, ObjectClass*& last, const std::function<bool(const ObjectClass*)>& drop) {
  ObjectClass* kept = nullptr;
  for (ObjectClass* o = first; o;) {
    // Read before the object is dropped or relinked, as dropping clears its next.
    ObjectClass* next = o->next;
    if (drop(o)) {
      o->next = nullptr;
    } else {
      (kept ? kept->next : first) = o;
      kept = o;
    }
    o = next;
  }
  // The last kept object may still point at a dropped one.
  if (kept)
    kept->next = nullptr;
  else
    first = nullptr;
  last = kept;
}

void LinkBefore(ObjectClass*& first, ObjectClass*& last, ObjectClass* object, ObjectClass* anchor) {
  if (anchor && anchor == first) {
    object->next = first;
    first = object;
    return;
  }
  if (anchor) {
    for (ObjectClass* o = first; o && o->next; o = o->next) {
      if (o->next == anchor) {
        object->next = anchor;
        o->next = object;
        return;
      }
    }
  }
  Append(first, last, object);
}

void DeleteAll(ObjectClass*& first, ObjectClass*& last) {
  ObjectClass* o = first;
  // Cleared before the first delete, so the caller's pointers never refer to a deleted object.
  first = last = nullptr;
  while (o) {
    ObjectClass* n = o->next;
    delete o;
    o = n;
  }
}

int Count(const ObjectClass* first) {
  int n = 0;
  for (const ObjectClass* o = first; o; o = o->next) ++n;
  return n;
}

ObjectClass* At(ObjectClass* first, int index) {
  if (index < 0) return nullptr;
  ObjectClass* o = first;
  for (; o && index > 0; --index) o = o->next;
  return o;
}

}  // namespace objectchain
