// A group of objects: its id and name. The members are the objects of a drawing that carry the
// id (DrawingData's group operations find them).
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

#include "model/nametype.h"

class GroupClass : public NameType {
 public:
  GroupClass(int groupId, const AnsiString& groupName) : id(groupId) { name = groupName; }

  int Id() const { return id; }

  int id = 0;  // 1 and up
};

using pGroupClass = std::shared_ptr<GroupClass>;

// A drawing's groups in order; new groups go to the front. Indexed by id, so that the first
// listed group of an id, and the smallest id no group has, are found without walking the list.
class GroupListType {
 public:
  using const_iterator = std::deque<pGroupClass>::const_iterator;

  const_iterator begin() const { return list_.begin(); }
  const_iterator end() const { return list_.end(); }
  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }
  const pGroupClass& front() const { return list_.front(); }

  // Inserts the group before pos.
  void insert(const_iterator pos, pGroupClass group);
  void push_back(pGroupClass group);
  void clear();
  // Erases every group the test picks, keeping the order of the others.
  void EraseIf(const std::function<bool(const GroupClass&)>& test);

  // The first listed group of the id, or null.
  GroupClass* Find(int id) const;
  // The smallest id from 1 that no listed group has.
  int FreeId() const;

 private:
  void Reindex();

  std::deque<pGroupClass> list_;
  std::unordered_map<int, GroupClass*> first_;
  mutable int free_ = 1;  // every id from 1 below it is listed
};
