// The groups the DXF import makes of block references: one per reference, in reference order,
// each id the smallest the drawing has free, also around groups it had before.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "files/dxf.h"
#include "model/drawing.h"
#include "model/group.h"
#include "model/object.h"
#include "model/point.h"

namespace {

// A block of two lines and n references to it, the k-th at (10k, 0).
std::string InsertsDxf(int n) {
  std::string text = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n"
                     "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n"
                     "0\nLINE\n8\n0\n10\n0\n20\n5\n11\n1\n21\n5\n"
                     "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (int k = 0; k < n; ++k) text += "0\nINSERT\n8\n0\n2\nB\n10\n" + std::to_string(10 * k) + "\n20\n0\n";
  return text + "0\nENDSEC\n0\nEOF\n";
}

class DxfBlockGroups : public ::testing::Test {
 protected:
  void SetUp() override { before_ = SetCurrentDrawing(&drawing); }
  void TearDown() override {
    drawing.DeleteAllObjects();
    SetCurrentDrawing(before_);
  }
  // The group id of each imported object, by the x of its first point's reference.
  std::map<int, std::vector<int>> IdsByReference() const {
    std::map<int, std::vector<int>> ids;
    for (const ObjectClass* o = drawing.firstObject; o; o = o->next)
      if (o->firstPoint) ids[static_cast<int>(o->firstPoint->x + 0.5) / 10].push_back(o->groupId);
    return ids;
  }
  DrawingData drawing;

 private:
  DrawingData* before_ = nullptr;
};

TEST_F(DxfBlockGroups, EachReferenceIsAGroupOfItsOwnNumberedInOrder) {
  constexpr int n = 1500;
  DXFHolder holder;
  ASSERT_TRUE(holder.ReadText(InsertsDxf(n), "inserts.dxf")) << holder.Error();
  const std::map<int, std::vector<int>> ids = IdsByReference();
  ASSERT_EQ(ids.size(), static_cast<std::size_t>(n));
  for (const auto& [k, groupIds] : ids) ASSERT_EQ(groupIds, (std::vector<int>{k + 1, k + 1})) << "reference " << k;
  // Newest first.
  std::vector<int> listed;
  for (const pGroupClass& g : drawing.groups) listed.push_back(g->id);
  ASSERT_EQ(listed.size(), static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) ASSERT_EQ(listed[static_cast<std::size_t>(i)], n - i);
}

TEST_F(DxfBlockGroups, NewGroupsFillTheIdsTheDrawingHasFree) {
  for (int id : {1, 3, 4, 7}) drawing.groups.push_back(std::make_shared<GroupClass>(id, "kept"));
  DXFHolder holder;
  ASSERT_TRUE(holder.ReadText(InsertsDxf(5), "inserts.dxf")) << holder.Error();
  const std::map<int, std::vector<int>> ids = IdsByReference();
  const int want[] = {2, 5, 6, 8, 9};
  ASSERT_EQ(ids.size(), 5u);
  for (const auto& [k, groupIds] : ids) EXPECT_EQ(groupIds, (std::vector<int>{want[k], want[k]})) << "reference " << k;
  std::vector<int> listed;
  for (const pGroupClass& g : drawing.groups) listed.push_back(g->id);
  EXPECT_EQ(listed, (std::vector<int>{9, 8, 6, 5, 2, 1, 3, 4, 7}));
}

}  // namespace
