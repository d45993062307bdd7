// A group of objects: its id and name. The members are the objects of a drawing that carry the
// id (DrawingData's group operations find them).
#pragma once

#include <memory>
#include <vector>

#include "model/nametype.h"

class GroupClass : public NameType {
 public:
  GroupClass(int groupId, const AnsiString& groupName) : id(groupId) { name = groupName; }

  int Id() const { return id; }

  int id = 0;  // 1 and up
};

using pGroupClass = std::shared_ptr<GroupClass>;
// A drawing's groups in order; new groups go to the front.
using GroupListType = std::vector<pGroupClass>;
