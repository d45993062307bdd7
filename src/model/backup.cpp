/*
 * Pairs the selected objects and points with fresh copies, so that a command can change one side
 * and still reach the other. The constructor walks the selection and fills the deque,
 * NextObjectPair and NextPointPair step through it by a counter the caller holds, and Clear
 * empties it. The keep flag decides who owns the object copies: the drawing when it is set, this
 * class when it is not. Pointers are nulled as items die, so a reader must expect a pair with a
 * null half.
 */
#include "model/backup.h"

#include <algorithm>
#include <vector>

#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"
#include "model/select.h"

BackupType::BackupType(SelectType* selection, bool keepCopies) : keep(keepCopies) {
  if (!selection) return;
  DrawingData* drawing = CurrentDrawing();
  ObjectClass* object = nullptr;
  PointClass* point = nullptr;
  while (selection->NextEntry(object, point, false)) {
    // The point is tested first, so an entry that reports both an object and a point is backed up
    // as a point.
    if (point) {
      auto* copy = new PointClass(point->x, point->y);
      copy->CopyAttributes(*point);
      pairs.push_front(TwoObjectPointers{nullptr, nullptr, point, copy});
    } else if (object) {
      auto* copy = new ObjectClass(object->kind);
      if (keep) drawing->InsertObjectBefore(copy, object);
      copy->CopyFrom(*object);
      pairs.push_front(TwoObjectPointers{object, copy, nullptr, nullptr});
    }
  }
  if (!keep) return;
  // Copies of the members of one group share one new group named like it.
  std::vector<int> oldGroups, newGroups;
  // Group 0 means no group. With sources in groups 4, 4 and 7, the first pair makes a new id, the
  // second finds 4 at position 0 and reuses it, and the third makes another.
  for (const TwoObjectPointers& pair : pairs) {
    if (!pair.sourceObject || !pair.copyObject) continue;
    const int g = pair.sourceObject->groupId;
    if (g == 0) continue;
    auto at = std::find(oldGroups.begin(), oldGroups.end(), g);
    if (at != oldGroups.end()) {
      pair.copyObject->groupId = newGroups[static_cast<std::size_t>(at - oldGroups.begin())];
      continue;
    }
    const int a = drawing->NewGroupId();
    drawing->SetGroupName(a, drawing->GroupName(g));
    oldGroups.push_back(g);
    newGroups.push_back(a);
    pair.copyObject->groupId = a;
  }
}

// Clear runs while the backup is still watching, so deletions it sets off still reach ForgetItem.
// Watching ends here because in the base destructor the override and the list are already gone.
BackupType::~BackupType() {
  Clear();
  StopWatching();
}

void BackupType::ForgetItem(const DrawFlags* item) {
  for (TwoObjectPointers& pair : pairs) {
    // The cast gives the address of the DrawFlags base, the form in which item arrives. The item
    // is compared and not read, since it may be half destroyed.
    if (pair.sourceObject && item == static_cast<const DrawFlags*>(pair.sourceObject))
      pair.sourceObject = nullptr;
    if (pair.copyObject && item == static_cast<const DrawFlags*>(pair.copyObject))
      pair.copyObject = nullptr;
    if (pair.sourcePoint && item == static_cast<const DrawFlags*>(pair.sourcePoint))
      pair.sourcePoint = nullptr;
    if (pair.copyPoint && item == static_cast<const DrawFlags*>(pair.copyPoint))
      pair.copyPoint = nullptr;
  }
}

void BackupType::Clear() {
  // Each pair leaves the list before its copies go, so whatever they take along is forgotten
  // by the pairs still listed.
  while (!pairs.empty()) {
    // Taken by value, because pop_front destroys the element.
    const TwoObjectPointers pair = pairs.front();
    pairs.pop_front();
    if (!keep) {
      delete pair.copyObject;
      delete pair.copyPoint;
    } else if (pair.copyPoint && !pair.copyPoint->Owner()) {
      delete pair.copyPoint;  // linked nowhere: nobody else owns it
    }
  }
}

bool BackupType::NextObjectPair(ObjectClass*& copy, ObjectClass*& source, int& counter) const {
  if (pairs.empty() || counter < 0 || counter >= static_cast<int>(pairs.size())) return false;
  const TwoObjectPointers& pair = pairs[static_cast<std::size_t>(counter)];
  // A point pair gives two nulls here and still returns true, so a caller skips nulls and stops on
  // false.
  copy = pair.copyObject;
  source = pair.sourceObject;
  ++counter;
  return true;
}

bool BackupType::NextPointPair(PointClass*& copy, PointClass*& source, int& counter) const {
  if (pairs.empty() || counter < 0 || counter >= static_cast<int>(pairs.size())) return false;
  const TwoObjectPointers& pair = pairs[static_cast<std::size_t>(counter)];
  copy = pair.copyPoint;
  source = pair.sourcePoint;
  ++counter;
  return true;
}
