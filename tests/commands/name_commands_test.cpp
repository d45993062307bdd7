// Notches and names driven through the headless editor core.
#include "commands/driven.h"

namespace {

class NameCommandsTest : public DrivenTest {
 protected:
  // A closed square from (x, 0) with side 1, named.
  ObjectClass* Square(double x, const char* name) {
    ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
    for (auto [px, py] : {std::pair{x, 0.0}, {x + 1, 0.0}, {x + 1, 1.0}, {x, 1.0}})
      o->AddPoint(px, py, PointLine);
    o->SetName(name);
    return o;
  }
};

TEST_F(NameCommandsTest, NotchSetsTheChosenTypeAndCancelChangesNothing) {
  Square(0, "A");
  // The notch dialog: "pick 1" is its second entry, "Double Notch" (type 2).
  Script("cmd Notch\nanswer pick 1\nclick 0 0\nclick 1 1\nrclick 50 50");
  EXPECT_EQ(Object(0)->PointAt(0)->GetNotchType(), NotchDouble);
  EXPECT_EQ(Object(0)->PointAt(2)->GetNotchType(), NotchDouble);
  EXPECT_EQ(Object(0)->PointAt(1)->GetNotchType(), NotchNone) << "not picked";

  Script("cmd Notch\nanswer cancel\nclick 1 0\nrclick 50 50");
  EXPECT_EQ(Object(0)->PointAt(1)->GetNotchType(), NotchNone);
  EXPECT_EQ(OutputCount("*Cancel*"), 1);

  // The sixth entry ("None") takes the notch away.
  Script("cmd Notch\nanswer pick 5\nclick 0 0\nrclick 50 50");
  EXPECT_EQ(Object(0)->PointAt(0)->GetNotchType(), NotchNone);
  EXPECT_EQ(Object(0)->PointAt(2)->GetNotchType(), NotchDouble);
}

TEST_F(NameCommandsTest, NotchDirTwiceRestoresTheDirection) {
  ObjectClass* o = Square(0, "A");
  o->SetNotch(o->PointAt(0), 1);
  o->SetNotch(o->PointAt(2), 1);
  const int first = o->PointAt(0)->notchDir;
  Script("cmd NotchDir\nclick 0 0\nclick 1 1\nrclick 50 50");
  EXPECT_EQ(Object(0)->PointAt(0)->notchDir, first == 0 ? 1 : 0);
  EXPECT_EQ(Object(0)->PointAt(2)->notchDir, first == 0 ? 1 : 0);
  EXPECT_EQ(Object(0)->PointAt(1)->notchDir, 0) << "not picked";
  Script("cmd NotchDir\nclick 0 0\nclick 1 1\nrclick 50 50");
  EXPECT_EQ(Object(0)->PointAt(0)->notchDir, first);
  EXPECT_EQ(Object(0)->PointAt(2)->notchDir, first);
}

TEST_F(NameCommandsTest, NameObjectOffersTheFirstNameAndNamesEveryPick) {
  Square(0, "Front");
  Square(10, "Back");
  Square(20, "Sleeve");
  // "-" keeps the offered name: that of the first object of the selection's walk, which
  // starts at the latest pick.
  Script("cmd NameObject\nanswer entry -\nclick 10 0\nclick 0 0\nrclick 50 50");
  EXPECT_EQ(Object(0)->GetName(), "Front");
  EXPECT_EQ(Object(1)->GetName(), "Front");
  EXPECT_EQ(Object(2)->GetName(), "Sleeve");
  // An empty entry gives empty names.
  Script("cmd NameObject\nanswer entry \"\"\nclick 10 0\nclick 20 0\nrclick 50 50");
  EXPECT_EQ(Object(0)->GetName(), "Front");
  EXPECT_EQ(Object(1)->GetName(), "");
  EXPECT_EQ(Object(2)->GetName(), "");
  // Cancel names nothing.
  Script("cmd NameObject\nanswer cancel\nclick 0 0\nrclick 50 50");
  EXPECT_EQ(Object(0)->GetName(), "Front");
  EXPECT_EQ(OutputCount("*Cancel*"), 1);
}

TEST_F(NameCommandsTest, NamePointAndNameGroup) {
  ObjectClass* a = Square(0, "A");
  ObjectClass* b = Square(10, "B");
  a->PointAt(1)->SetName("Waist");
  const int id = CurrentDrawing()->NewGroupId();
  a->SetGroup(id);
  b->SetGroup(id);
  Script("cmd NamePoint\nanswer entry Hip\nclick 1 0\nrclick 50 50");
  EXPECT_EQ(Object(0)->PointAt(1)->GetName(), "Hip");
  Script("cmd NameGroup\nanswer entry Bodice\nclick 10 0\nrclick 50 50");
  EXPECT_EQ(CurrentDrawing()->GroupName(id), "Bodice");
  Script("cmd NameGroup\nanswer entry -\nclick 0 0\nrclick 50 50");
  EXPECT_EQ(CurrentDrawing()->GroupName(id), "Bodice") << "the present name is offered";
}

}  // namespace
