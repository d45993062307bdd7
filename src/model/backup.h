// Edit backups: copies of the objects or points of a selection that a command edits, kept in
// (source, copy) pairs. With keep set the object copies go into the drawing, each in front of
// its source and in new groups of its own.
#pragma once

#include <deque>

#include "model/itemwatch.h"

class ObjectClass;
class PointClass;
class SelectType;

// One pair: the two object fields for an object, the two point fields for a point.
struct TwoObjectPointers {
  ObjectClass* sourceObject = nullptr;
  ObjectClass* copyObject = nullptr;
  PointClass* sourcePoint = nullptr;
  PointClass* copyPoint = nullptr;
};

// Items destroyed while the backup lives leave its pairs as none.
class BackupType : public ItemWatcher {
 public:
  // Copies every entry of the selection (walked mapped to de-curved copies).
  BackupType(SelectType* selection, bool keepCopies);
  ~BackupType() override;
  BackupType(const BackupType&) = delete;
  BackupType& operator=(const BackupType&) = delete;

  // Removes every pair. Without keep the copies are deleted; with keep the object copies stay
  // in the drawing and a point copy is deleted unless an object has taken it into its outline.
  void Clear();
  // The pair at position counter (0 = the front, the last entry of the selection); the counter
  // moves on. False when the counter is negative or past the end.
  bool NextObjectPair(ObjectClass*& copy, ObjectClass*& source, int& counter) const;
  bool NextPointPair(PointClass*& copy, PointClass*& source, int& counter) const;

  int PairCount() const { return static_cast<int>(pairs.size()); }
  const std::deque<TwoObjectPointers>& Pairs() const { return pairs; }

  bool keep = false;

 protected:
  void ForgetItem(const DrawFlags* item) override;

 private:
  std::deque<TwoObjectPointers> pairs;  // front = newest
};
