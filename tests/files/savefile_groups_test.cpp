// The pattern-file writer's groups against the drawing's own group walk, and what running the
// written file makes of them: the same groups, members and names.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "builtins/builtins.h"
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

}  // namespace
