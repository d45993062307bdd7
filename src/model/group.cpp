/*
 * Keeps groups in order with an id index beside them: list changes patch or rebuild the index, and
 * lookups read the index alone.
 */
#include "model/group.h"

#include <algorithm>

void GroupListType::insert(const_iterator pos, pGroupClass group) {
  GroupClass* g = group.get();
  const bool atFront = pos == list_.begin(), atBack = pos == list_.end();
  list_.insert(pos, std::move(group));
  // A new front group precedes any other of its id, so it replaces the entry; at the back, emplace
  // leaves an earlier one.
  if (atFront) first_[g->id] = g;
  else if (atBack) first_.emplace(g->id, g);
  else Reindex();  // whether it comes before a listed group of its id is not known here
}

void GroupListType::push_back(pGroupClass group) { insert(list_.end(), std::move(group)); }

void GroupListType::clear() {
  list_.clear();
  first_.clear();
  free_ = 1;
}

void GroupListType::EraseIf(const std::function<bool(const GroupClass&)>& test) {
  bool erased = false;
  std::erase_if(list_, [&](const pGroupClass& g) {
    if (!test(*g)) return false;
    erased = true;
    // With 1 to 3 listed and free_ at 4, erasing 2 lowers free_ to 2, where FreeId resumes.
    if (g->id >= 1) free_ = std::min(free_, g->id);
    return true;
  });
  if (erased) Reindex();
}

GroupClass* GroupListType::Find(int id) const {
  const auto it = first_.find(id);
  return it == first_.end() ? nullptr : it->second;
}

int GroupListType::FreeId() const {
  while (first_.count(free_) != 0) ++free_;
  return free_;
}

void GroupListType::Reindex() {
  first_.clear();
  for (const pGroupClass& g : list_) first_.emplace(g->id, g.get());
}
