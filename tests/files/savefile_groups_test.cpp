// The pattern-file writer's groups against the drawing's own group walk, and what running the
// written file makes of them: the same groups, members and names.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "builtins/builtins.h"
#include "files/macrosavefile.h"
#include "files/savefile.h"
#include "macro/parsemacro.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/group.h"
#include "model/object.h"

namespace {

// The lines of the text that hold the part given.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(part) != std::string::npos) lines.push_back(line);
  return lines;
}

// Every group as the set of its members' first x, with its name.
std::map<std::set<int>, std::string> GroupsOf(const DrawingData& d) {
  std::map<int, std::set<int>> members;
  for (const ObjectClass* o = d.firstObject; o; o = o->next)
    if (o->groupId != 0 && d.FindGroup(o->groupId)) members[o->groupId].insert(static_cast<int>(o->firstPoint->x));
  std::map<std::set<int>, std::string> groups;
  for (const auto& [id, xs] : members) groups[xs] = d.GroupName(id).str();
  return groups;
}

class SaveFileGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallBuiltins();
    before_ = SetCurrentDrawing(&drawing);
    DrawingIfc().InitLayers(drawing);
  }
  void TearDown() override {
    drawing.DeleteAllObjects();
    SetCurrentDrawing(before_);
  }
  DrawingData drawing;

 private:
  DrawingData* before_ = nullptr;
};

// Groups of interleaved members, a listed group without members, ungrouped objects between; ids
// not in the order the groups are listed.
TEST_F(SaveFileGroups, WrittenAsTheDrawingWalksItsGroupsAndReadBackTheSame) {
  std::mt19937 random(5);
  std::vector<int> ids;
  for (int g = 0; g < 40; ++g) {
    ids.push_back(drawing.NewGroupId());
    drawing.SetGroupName(ids.back(), AnsiString("Group ") + AnsiString(g));
  }
  drawing.groups.push_back(std::make_shared<GroupClass>(90, "No members"));
  for (int k = 0; k < 200; ++k) {
    ObjectClass* o = drawing.NewObject(ObjectPoly);
    o->AddPoint(k, 0, PointLine);
    o->AddPoint(k, 1, PointLine);
    const unsigned pick = random() % 50;
    if (pick < 40) o->groupId = ids[pick];
  }
  SaveFile writer;
  const std::string text = writer.Program(0, 0, 1);

  // The reference: the drawing's own walk of its groups and their members.
  std::vector<std::string> calls, selects;
  for (int id = drawing.FirstGroupId(); id != 0; id = drawing.NextGroupId(id)) {
    if (!drawing.GroupMember(id, 1)) continue;
    calls.push_back("  LoadGroup" + std::to_string(id) + "();");
    for (int m = 1; const ObjectClass* member = drawing.GroupMember(id, m); ++m)
      selects.push_back("  select(current_selection,group_obj[" + std::to_string(drawing.GroupedIndex(member)) + "]);");
  }
  ASSERT_GE(calls.size(), 30u);  // a few groups drew no member
  std::vector<std::string> written = LinesWith(text, "  LoadGroup");
  std::vector<std::string> writtenCalls;
  for (const std::string& line : written)
    if (line.back() == ';') writtenCalls.push_back(line);
  EXPECT_EQ(writtenCalls, calls);
  EXPECT_EQ(LinesWith(text, "select(current_selection,group_obj["), selects);

  const std::map<std::set<int>, std::string> saved = GroupsOf(drawing);
  DrawingData read;
  SetCurrentDrawing(&read);
  DrawingIfc().InitLayers(read);
  {
    ParseMacro program(3, AnsiString(text), nullptr, nullptr, nullptr);
    program.Start();
    ASSERT_FALSE(program.ErrorFlag()) << program.ErrorText().str();
  }
  const std::map<std::set<int>, std::string> back = GroupsOf(read);
  read.DeleteAllObjects();
  SetCurrentDrawing(&drawing);
  EXPECT_EQ(back, saved);
}

// Every object's first x, with the name of its group after a run ("" when it has none).
std::multimap<int, std::string> Objects(const DrawingData& d) {
  std::multimap<int, std::string> out;
  for (const ObjectClass* o = d.firstObject; o; o = o->next)
    out.emplace(static_cast<int>(o->firstPoint->x), d.FindGroup(o->groupId) ? d.GroupName(o->groupId).str() : "");
  return out;
}

// The group_obj indices the text's group-object loaders assign, in order.
std::vector<int> AssignedIndices(const std::string& text) {
  std::vector<int> out;
  for (const std::string& line : LinesWith(text, "]=current_object;"))
    if (line.find("group_obj[") != std::string::npos) out.push_back(std::stoi(line.substr(line.find('[') + 1)));
  return out;
}

// The text declares group_obj for the five members of MixedGroups' listed groups and assigns
// each of its places once.
void ExpectOnePlaceForEachOfFiveMembers(const std::string& text) {
  EXPECT_EQ(LinesWith(text, "object group_obj["), std::vector<std::string>{"object group_obj[5];"});
  std::vector<int> indices = AssignedIndices(text);
  std::sort(indices.begin(), indices.end());
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4}));
}

// Groups 1, 2 and 3 listed as 3, 3, 2, 1, 2 (two listed twice), and objects of ids no group has
// (77, 78; one of them named, so written with a loader of its own) between their members.
void MixedGroups(DrawingData& drawing) {
  auto add = [&](int x, int id, const char* name = "") {
    ObjectClass* o = drawing.NewObject(ObjectPoly);
    o->AddPoint(x, 0, PointLine);
    o->AddPoint(x, 1, PointLine);
    o->groupId = id;
    if (*name) o->SetName(name);
    return o;
  };
  const int front = drawing.NewGroupId();
  const int back = drawing.NewGroupId();
  drawing.SetGroupName(front, "Front");
  drawing.SetGroupName(back, "Back");
  drawing.groups.push_back(std::make_shared<GroupClass>(back, "Back again"));  // listed twice
  const int third = drawing.NewGroupId();
  drawing.groups.insert(drawing.groups.begin() + 1, std::make_shared<GroupClass>(third, "Third again"));
  drawing.SetGroupName(third, "Third");
  add(1, 77);
  add(2, front);
  add(3, back);
  add(4, 77, "Stray");
  add(5, front);
  add(6, third);
  add(7, 78);  // after the member that group_obj[0] holds
  add(8, back);
  add(9, 0);
}

// Objects whose group id no group has (one of them named, so loaded through its loader), and a
// group listed twice: the file has a place in group_obj for each member of a listed group, each
// assigned once, and reopens with the same groups; the objects of no listed group come back
// without a group, and no member of a group is overwritten by one of them.
TEST_F(SaveFileGroups, ObjectsOfNoListedGroupKeepTheGroupsWhole) {
  MixedGroups(drawing);
  SaveFile writer;
  const std::string text = writer.Program(0, 0, 1);

  ExpectOnePlaceForEachOfFiveMembers(text);
  EXPECT_EQ(LinesWith(text, "  GroupObject").size(), 5u);

  const std::map<std::set<int>, std::string> groups = GroupsOf(drawing);
  ASSERT_EQ(groups.size(), 3u);
  const std::multimap<int, std::string> objects{{1, ""}, {2, "Front"}, {3, "Back"}, {4, ""}, {5, "Front"},
                                                {6, "Third"}, {7, ""}, {8, "Back"}, {9, ""}};
  ASSERT_EQ(Objects(drawing), objects);
  DrawingData read;
  SetCurrentDrawing(&read);
  DrawingIfc().InitLayers(read);
  {
    ParseMacro program(3, AnsiString(text), nullptr, nullptr, nullptr);
    program.Start();
    ASSERT_FALSE(program.ErrorFlag()) << program.ErrorText().str();
  }
  EXPECT_EQ(GroupsOf(read), groups);
  EXPECT_EQ(Objects(read), objects);
  EXPECT_EQ(read.groups.size(), 3u);
  read.DeleteAllObjects();
  SetCurrentDrawing(&drawing);
}

// The resize-macro writer numbers and loads the same groups: a place in group_obj for each
// member of a listed group, and each group loaded once, in the order of the group walk.
TEST_F(SaveFileGroups, ResizeMacroLoadsEachListedGroupOnce) {
  MixedGroups(drawing);
  MacroResizeInfoType info;
  auto option = std::make_unique<MacroResizeDataType>();
  option->Title = "All";
  option->Layer = 0;
  info.list.Append(std::move(option));
  MacroSaveFile writer(info);
  const std::string text = writer.Program(0, 0, 1);
  ExpectOnePlaceForEachOfFiveMembers(text);
  EXPECT_EQ(LinesWith(text, "    GroupObject").size(), 5u);
  EXPECT_EQ(LinesWith(text, "    LoadGroup"),
            (std::vector<std::string>{"    LoadGroup3();", "    LoadGroup2();", "    LoadGroup1();"}));
  EXPECT_EQ(LinesWith(text, "    LoadObject"), std::vector<std::string>{"    LoadObject3();"});
}

}  // namespace
