// Edit backups: the pairs and their order, keep mode with its new groups, and who deletes the
// copies.
#include "model/backup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/object.h"
#include "select_testing.h"

namespace {

class Backup : public SelectTest {};

TEST_F(Backup, EmptySelectionHasNoPairs) {
  SelectObj s(0);
  for (bool keep : {false, true}) {
    BackupType backup(&s, keep);
    EXPECT_EQ(backup.PairCount(), 0);
    ObjectClass *copy = nullptr, *source = nullptr;
    PointClass *copyPoint = nullptr, *sourcePoint = nullptr;
    int counter = 0;
    EXPECT_FALSE(backup.NextObjectPair(copy, source, counter));
    EXPECT_FALSE(backup.NextPointPair(copyPoint, sourcePoint, counter));
    EXPECT_EQ(counter, 0);
  }
  BackupType none(nullptr, false);
  EXPECT_EQ(none.PairCount(), 0);
}

TEST_F(Backup, PrivateCopiesComeInReverseOrderAndGoWithTheBackup) {
  ObjectClass* a = Named("A", {{0, 0, 'L'}, {4, 0, 'X'}, {5, 1, 'C'}, {4, 2, 'L'}});
  ObjectClass* b = Named("B", {{10, 0, 'L'}, {12, 0, 'L'}});
  a->SetGroup(drawing.NewGroupId());
  SelectObjectWithoutGroup s(0);
  s.PickEntry(a, nullptr);
  s.PickEntry(b, nullptr);
  {
    BackupType backup(&s, false);
    EXPECT_EQ(drawing.ObjectCount(), 2);  // private copies stay out of the drawing
    std::vector<ObjectClass*> sources;
    ObjectClass *copy = nullptr, *source = nullptr;
    int counter = 0;
    while (backup.NextObjectPair(copy, source, counter)) {
      sources.push_back(source);
      EXPECT_EQ(copy->groupId, 0);
      EXPECT_EQ(PlacesOf(*copy), PlacesOf(*source));
      EXPECT_EQ(KindsOf(*copy), KindsOf(*source));  // as stored: no de-curving
    }
    EXPECT_EQ(sources, (std::vector<ObjectClass*>{a, b}));  // the selection walked b, a
    EXPECT_EQ(counter, 2);
    int negative = -1;
    EXPECT_FALSE(backup.NextObjectPair(copy, source, negative));
    // Object pairs have no points.
    PointClass *copyPoint = nullptr, *sourcePoint = nullptr;
    int c = 0;
    ASSERT_TRUE(backup.NextPointPair(copyPoint, sourcePoint, c));
    EXPECT_EQ(copyPoint, nullptr);
    EXPECT_EQ(sourcePoint, nullptr);
  }  // LeakSanitizer checks that the copies went
  EXPECT_EQ(drawing.ObjectCount(), 2);
  EXPECT_EQ(PlacesOf(*a), "0,0 4,0 5,1 4,2");
}

TEST_F(Backup, PointCopiesTakeTheAttributes) {
  ObjectClass* a = Named("A", {{0, 0, 'L'}, {4, 0, 'L'}, {4, 4, 'L'}});
  PointClass* p = a->PointAt(1);
  p->NewArrow("grade", 0.5, 0.25);
  p->SetNotchType(NotchDouble);
  SelectPoint s(0);
  s.PickEntry(a, a->PointAt(0));
  s.PickEntry(a, p);
  for (bool keep : {false, true}) {
    BackupType backup(&s, keep);
    PointClass *copy = nullptr, *source = nullptr;
    int counter = 0;
    std::vector<PointClass*> sources;
    while (backup.NextPointPair(copy, source, counter)) {
      sources.push_back(source);
      EXPECT_NE(copy, source);
      EXPECT_TRUE(copy->Equals(*source)) << source->GetName().str();
      EXPECT_EQ(copy->Owner(), nullptr);
    }
    EXPECT_EQ(sources, (std::vector<PointClass*>{a->PointAt(0), p}));
    EXPECT_EQ(drawing.ObjectCount(), 1);
  }  // with keep the unlinked point copies go too (LeakSanitizer)
}

TEST_F(Backup, KeptPointCopyLinkedIntoAnObjectStays) {
  ObjectClass* a = Named("A", {{0, 0, 'L'}, {4, 0, 'L'}});
  SelectPoint s(0);
  s.PickEntry(a, a->PointAt(1));
  PointClass* copy = nullptr;
  {
    BackupType backup(&s, true);
    PointClass* source = nullptr;
    int counter = 0;
    ASSERT_TRUE(backup.NextPointPair(copy, source, counter));
    a->LinkPointBefore(copy, nullptr);  // the command keeps it in the outline
  }
  EXPECT_EQ(a->PointCount(), 3);
  EXPECT_EQ(a->lastPoint, copy);
}

TEST_F(Backup, ItemsDestroyedWhileTheBackupLivesBecomeNone) {
  ObjectClass* a = Named("A", {{0, 0, 'L'}, {4, 0, 'L'}});
  ObjectClass* b = Named("B", {{10, 0, 'L'}, {12, 0, 'L'}});
  SelectObj objects(0);
  objects.PickEntry(a, nullptr);
  objects.PickEntry(b, nullptr);
  SelectPoint points(0);
  points.PickEntry(a, a->PointAt(1));
  BackupType kept(&objects, true);
  BackupType pointsKept(&points, true);
  PointClass *copyPoint = nullptr, *sourcePoint = nullptr;
  int counter = 0;
  ASSERT_TRUE(pointsKept.NextPointPair(copyPoint, sourcePoint, counter));
  b->LinkPointBefore(copyPoint, nullptr);  // the copy goes into b's outline

  drawing.DeleteAllObjects();  // sources, kept copies and b with the point copy
  ObjectClass *copy = nullptr, *source = nullptr;
  counter = 0;
  int pairs = 0;
  while (kept.NextObjectPair(copy, source, counter)) {
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(source, nullptr);
    ++pairs;
  }
  EXPECT_EQ(pairs, 2);
  counter = 0;
  ASSERT_TRUE(pointsKept.NextPointPair(copyPoint, sourcePoint, counter));
  EXPECT_EQ(copyPoint, nullptr);
  EXPECT_EQ(sourcePoint, nullptr);
}  // clearing both backups touches nothing that is gone (AddressSanitizer)

TEST_F(Backup, KeepPutsCopiesInFrontOfTheirSourcesInNewGroups) {
  const int front = drawing.NewGroupId();  // 1
  drawing.SetGroupName(front, "Front");
  drawing.NewGroupId();                    // 2, unused
  const int three = drawing.NewGroupId();  // 3
  drawing.SetGroupName(three, "Back");
  ObjectClass* a = Named("A", {{0, 0, 'L'}, {1, 0, 'L'}});
  ObjectClass* b = Named("B", {{5, 0, 'L'}, {6, 0, 'L'}});
  ObjectClass* c = Named("C", {{10, 0, 'L'}, {11, 0, 'L'}});
  ObjectClass* d = Named("D", {{15, 0, 'L'}, {16, 0, 'L'}});
  a->SetGroup(three);
  b->SetGroup(front);
  c->SetGroup(front);
  SelectObjectWithoutGroup s(0);
  for (ObjectClass* o : {a, b, c, d}) s.PickEntry(o, nullptr);
  const std::size_t groupsBefore = drawing.groups.size();
  std::vector<ObjectClass*> copies;
  {
    BackupType backup(&s, true);
    ObjectClass *copy = nullptr, *source = nullptr;
    int counter = 0;
    while (backup.NextObjectPair(copy, source, counter)) copies.push_back(copy);
  }
  // The selection walks d, c, b, a; the pairs come the other way round.
  ASSERT_EQ(copies.size(), 4u);
  // Every copy stands in front of its source and stays after the backup.
  std::string order;
  for (ObjectClass* o : Objects()) order += o->GetName().str();
  EXPECT_EQ(order, "AABBCCDD");
  EXPECT_EQ(Objects()[0], copies[0]);
  EXPECT_EQ(Objects()[6], copies[3]);
  // Two new groups with the smallest free ids, given in pair order: the copy of a gets 4
  // (named like group 3), the copies of b and c share 5 ("Front"), the copy of d has none.
  EXPECT_EQ(drawing.groups.size(), groupsBefore + 2);
  EXPECT_EQ(copies[0]->groupId, 4);
  EXPECT_EQ(copies[1]->groupId, 5);
  EXPECT_EQ(copies[2]->groupId, 5);
  EXPECT_EQ(copies[3]->groupId, 0);
  EXPECT_EQ(drawing.GroupName(4), "Back");
  EXPECT_EQ(drawing.GroupName(5), "Front");
  EXPECT_EQ(a->groupId, three);
  EXPECT_EQ(b->groupId, front);
}

TEST_F(Backup, DecurvedCopiesAreWhatIsCopied) {
  ObjectClass* a = Named("A", {{0, 0, 'L'}, {4, 0, 'X'}, {5, 1, 'C'}, {4, 2, 'L'}});
  SelectPoint s(0);
  s.PickEntry(a, a->PointAt(1));
  s.BuildDecurvedObjects();
  BackupType backup(&s, false);
  PointClass *copy = nullptr, *source = nullptr;
  int counter = 0;
  ASSERT_TRUE(backup.NextPointPair(copy, source, counter));
  EXPECT_TRUE(s.DecurvedObjects().front().copy->HasPoint(source));
  EXPECT_EQ(copy->kind, PointLine);
  EXPECT_EQ(copy->x, 4);
}

}  // namespace
