/*
 * Tests the point list of a drawing object and what hangs on it: arrows, plaid points, attributes,
 * copying and comparing. Outlines are built from a string of kind letters, changed through the
 * object's operations and read back as strings of names or kinds in list order. An object owns the
 * points in its list, so a point taken out is held by a unique_ptr, and a point linked in is given
 * up to the list. firstPoint, lastPoint and the next links have to agree after an operation.
 */
#include "model/object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/mathcommon.h"
#include "model/drawing.h"

namespace {

// Kinds of the outline as letters, 'N' for none ("LXCO").
std::string Kinds(const ObjectClass& o) {
  std::string s;
  // Kind 0 is written as 'N' because a zero character would sit unseen in the string and make a
  // failed comparison hard to read.
  for (const PointClass* p = o.firstPoint; p; p = p->next) s += p->kind ? static_cast<char>(p->kind) : 'N';
  return s;
}

// Point names in list order.
std::string Names(const ObjectClass& o) {
  std::string s;
  // The walk follows next from firstPoint and does not look at lastPoint, so a wrong lastPoint
  // does not show here and the tests check it on its own.
  for (const PointClass* p = o.firstPoint; p; p = p->next) s += p->GetName().str();
  return s;
}

// An object with points named a, b, c, ... of the given kinds, at (i, i*i).
std::unique_ptr<ObjectClass> Outline(const std::string& kinds) {
  auto o = std::make_unique<ObjectClass>(ObjectPoly);
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // The letter itself is passed as the point kind. The places lie on a parabola, so no two
    // points coincide: "LLL" gives a (0, 0), b (1, 1), c (2, 4).
    PointClass* p = o->AddPoint(static_cast<double>(i), static_cast<double>(i * i), kinds[i]);
    p->SetName(AnsiString(static_cast<char>('a' + i)));
  }
  return o;
}

TEST(ObjectClass, InsertAndAddPoints) {
  ObjectClass o(ObjectPoly);
  PointClass* a = o.AddPoint(0, 0, PointLine);
  PointClass* c = o.AddPoint(2, 0, PointLine);
  PointClass* b = o.AddPoint(1, 0, PointLine, a);  // after a
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(o.PointCount(), 3);
  // PointIndex counts from 1 and keeps 0 for a point that is not in the list, while PointAt counts
  // from 0. So b has index 2 but is PointAt(1).
  EXPECT_EQ(o.PointIndex(a), 1);
  EXPECT_EQ(o.PointIndex(b), 2);
  EXPECT_EQ(o.PointIndex(c), 3);
  EXPECT_EQ(o.lastPoint, c);
  PointClass* d = o.InsertNewPoint(c);  // after the last: becomes last
  EXPECT_EQ(o.lastPoint, d);
  EXPECT_EQ(d->kind, PointNone);

  ObjectClass other(ObjectPoly);
  PointClass* foreign = other.AddPoint(5, 5, PointLine);
  // An anchor from another object is refused with null and nothing is added: the count stays at
  // the four points a, b, c, d.
  EXPECT_EQ(o.InsertNewPoint(foreign), nullptr);
  EXPECT_EQ(o.AddPoint(9, 9, PointLine, foreign), nullptr);
  EXPECT_EQ(o.PointCount(), 4);
  EXPECT_EQ(o.PointIndex(foreign), 0);
  EXPECT_EQ(o.PointIndex(nullptr), 0);
  EXPECT_EQ(o.PointAt(1), b);
  EXPECT_EQ(o.PointAt(4), nullptr);
}

TEST(ObjectClass, NextAndPreviousWrapAround) {
  // By name and kind: a line, b arc start, c arc corner, d line, e open end. The neighbours wrap
  // from e to a even though the outline is open.
  auto o = Outline("LXCLO");
  PointClass* first = o->firstPoint;
  PointClass* last = o->lastPoint;
  EXPECT_EQ(o->NextPoint(last), first);
  EXPECT_EQ(o->PrevPoint(first), last);
  EXPECT_EQ(o->NextPoint(first)->GetName(), "b");
  EXPECT_EQ(o->PrevPoint(last)->GetName(), "d");
  // Vertices skip the arc corner.
  EXPECT_EQ(o->NextVertex(o->PointAt(1))->GetName(), "d");
  EXPECT_EQ(o->PrevVertex(o->PointAt(3))->GetName(), "b");
  EXPECT_EQ(o->NextVertex(first)->GetName(), "b");

  auto foreign = Outline("LL");
  for (PointClass* p : {foreign->firstPoint, static_cast<PointClass*>(nullptr)}) {
    EXPECT_EQ(o->NextPoint(p), nullptr);
    EXPECT_EQ(o->PrevPoint(p), nullptr);
    EXPECT_EQ(o->NextVertex(p), nullptr);
  }
  // Two corners in a row (against the invariants): only one is skipped.
  auto twice = Outline("LCCL");
  // From a, the corner b is stepped over once and the next point is returned as it is, so the
  // result is c although c is a corner too.
  EXPECT_EQ(twice->NextVertex(twice->firstPoint)->GetName(), "c");
  // A single point is its own neighbour.
  auto single = Outline("L");
  EXPECT_EQ(single->NextPoint(single->firstPoint), single->firstPoint);
  EXPECT_EQ(single->PrevPoint(single->firstPoint), single->firstPoint);
}

TEST(ObjectClass, LinksStayValidWhileOthersAreInsertedAndRemoved) {
  auto o = Outline("LLLL");
  PointClass* b = o->PointAt(1);
  PointClass* c = o->PointAt(2);
  // The list goes abcd, then bcd, then bxcd with x after b, then bxc, and at last bxyc. The
  // pointers b and c have to stay usable through all four changes.
  o->DeletePoint(o->firstPoint);
  o->InsertNewPoint(b)->SetName("x");
  o->DeletePoint(o->lastPoint);
  PointClass* y = new PointClass(7, 7);
  y->SetName("y");
  o->LinkPointBefore(y, c);
  EXPECT_EQ(Names(*o), "bxyc");
  EXPECT_EQ(b->GetName(), "b");
  EXPECT_EQ(o->NextPoint(b)->GetName(), "x");
  EXPECT_EQ(o->lastPoint, c);
  EXPECT_EQ(o->NextPoint(c), b);
}

TEST(ObjectClass, LinkPointBefore) {
  struct Row {
    const char* anchor;  // name of the anchor, "" for none, "?" for a foreign point
    const char* result;
  };
  // Both a null anchor and a foreign one append at the end. The first row also moves firstPoint,
  // since z goes in front of a.
  const Row rows[] = {{"a", "zabc"}, {"b", "azbc"}, {"c", "abzc"}, {"", "abcz"}, {"?", "abcz"}};
  for (const Row& row : rows) {
    auto o = Outline("LLL");
    auto foreign = Outline("L");
    PointClass* anchor = nullptr;
    if (std::string(row.anchor) == "?")
      anchor = foreign->firstPoint;
    else if (*row.anchor)
      anchor = o->PointAt(row.anchor[0] - 'a');
    auto* z = new PointClass();
    z->SetName("z");
    z->next = foreign->firstPoint;  // a stale link is cleared when appended
    o->LinkPointBefore(z, anchor);
    EXPECT_EQ(Names(*o), row.result) << row.anchor;
    EXPECT_EQ(o->lastPoint->next, nullptr);
    EXPECT_EQ(o->firstPoint->GetName(), std::string(row.result).substr(0, 1));
  }
  ObjectClass empty(ObjectPoly);
  auto* only = new PointClass();
  empty.LinkPointBefore(only, nullptr);
  EXPECT_EQ(empty.firstPoint, only);
  EXPECT_EQ(empty.lastPoint, only);
  empty.LinkPointBefore(only, nullptr);  // already in the list: no loop is made
  EXPECT_EQ(empty.PointCount(), 1);
}

TEST(ObjectClass, UnlinkPointReturnsTheNeighbourBefore) {
  auto o = Outline("LLL");
  PointClass* a = o->firstPoint;
  PointClass* b = o->PointAt(1);
  PointClass* c = o->lastPoint;
  // UnlinkPoint takes the point out without deleting it, so the caller has to own it from then on.
  // By the end of the test the list is empty, and each point is deleted once by its unique_ptr.
  std::unique_ptr<PointClass> taken(c);
  EXPECT_EQ(o->UnlinkPoint(c), b);
  EXPECT_EQ(o->lastPoint, b);
  EXPECT_EQ(c->next, nullptr);
  std::unique_ptr<PointClass> takenA(a);
  EXPECT_EQ(o->UnlinkPoint(a), b);  // was first: the new first point
  EXPECT_EQ(o->firstPoint, b);
  // Null has two meanings: the point was not in the list, or the list has just become empty. A
  // caller that must tell them apart has to look at firstPoint.
  EXPECT_EQ(o->UnlinkPoint(c), nullptr);  // no longer in the list
  std::unique_ptr<PointClass> takenB(b);
  EXPECT_EQ(o->UnlinkPoint(b), nullptr);  // list became empty
  EXPECT_EQ(o->firstPoint, nullptr);
  EXPECT_EQ(o->lastPoint, nullptr);
  EXPECT_EQ(o->PointCount(), 0);
}

TEST(ObjectClass, DeletePointDeletesItsArrowAndIgnoresForeignPoints) {
  auto o = Outline("LLL");
  o->PointAt(1)->NewArrow("g", 1, 1);
  o->DeletePoint(o->PointAt(1));
  EXPECT_EQ(Names(*o), "ac");
  auto other = Outline("L");
  o->DeletePoint(other->firstPoint);
  EXPECT_EQ(other->PointCount(), 1);
  EXPECT_EQ(o->PointCount(), 2);
}

TEST(ObjectClass, Reverse) {
  struct Row {
    const char* kinds;
    const char* names;
    const char* kindsAfter;
  };
  // A kind describes the segment that leaves its point, so reversing moves it to the segment's
  // other end. In XCLO the arc runs from a over b to c; reversed it runs from c over b to a. So c
  // takes the X, b keeps the C, d takes the L of the segment it shares with c, and a, now last,
  // carries the O.
  const Row rows[] = {
      {"LLO", "cba", "LLO"},      // open outline: old first point last, still open
      {"LLL", "cba", "LLL"},
      {"LXCL", "dcba", "XCLL"},   // arc b(X) c(C) d  ->  d(X) c(C) b
      {"CLX", "cba", "LXC"},      // closing arc whose corner is the first point
      {"XCLO", "dcba", "LXCO"},
      {"L", "a", "L"},
  };
  for (const Row& row : rows) {
    auto o = Outline(row.kinds);
    o->Reverse();
    EXPECT_EQ(Names(*o), row.names) << row.kinds;
    EXPECT_EQ(Kinds(*o), row.kindsAfter) << row.kinds;
    EXPECT_EQ(o->lastPoint->next, nullptr);
    EXPECT_EQ(o->lastPoint->GetName().str(), std::string(row.names).substr(std::string(row.names).size() - 1));
  }
  // Every arc keeps its corner: before, b starts an arc over c to d; after, d starts it.
  auto o = Outline("LXCL");
  o->Reverse();
  PointClass* d = o->firstPoint;
  EXPECT_EQ(d->kind, PointXarc);
  EXPECT_EQ(o->NextPoint(d)->GetName(), "c");
  EXPECT_EQ(o->NextPoint(o->NextPoint(d))->GetName(), "b");
}

TEST(ObjectClass, AppendPoints) {
  auto o = Outline("LLL");     // a b c
  auto other = Outline("LLO"); // a b c again, renamed below
  for (PointClass* p = other->firstPoint; p; p = p->next) p->SetName(p->GetName().UpperCase());
  // The receiver's last point is dropped and the other's points are moved over, not copied: abc
  // and ABC give abABC, which is 3 - 1 + 3 = 5 points. The other object is left empty, so the
  // points have a single owner.
  o->AppendPoints(*other);
  EXPECT_EQ(Names(*o), "abABC");
  EXPECT_EQ(Kinds(*o), "LLLLO");
  EXPECT_EQ(other->firstPoint, nullptr);
  EXPECT_EQ(other->lastPoint, nullptr);
  EXPECT_EQ(o->lastPoint->GetName(), "C");
  o->AppendPoints(*o);  // itself: nothing
  EXPECT_EQ(o->PointCount(), 5);
}

TEST(ObjectClass, FindPointNearAndNearestPoint) {
  ObjectClass o(ObjectPoly);
  PointClass* a = o.AddPoint(1, 0, PointLine);
  PointClass* b = o.AddPoint(-1, 0, PointLine);  // same distance from the origin as a
  PointClass* c = o.AddPoint(0.2, 0.1, PointLine);
  // All three points are within reach, and c wins as the nearest. The reach is inclusive: 1.0
  // still finds a at distance 1, while 0.99 finds nothing.
  EXPECT_EQ(o.FindPointNear(0, 0, 1.0), c);
  o.DeletePoint(c);
  EXPECT_EQ(o.FindPointNear(0, 0, 1.0), a);  // tie: the earlier one
  EXPECT_EQ(o.FindPointNear(0, 0, 0.99), nullptr);
  EXPECT_EQ(o.FindPointNear(-1, 0.5, 0.5), b);  // on the window's edge
  double d = -1;
  EXPECT_EQ(o.NearestPoint(PointClass(0, 5), d), a);
  // From (0, 5) to a at (1, 0) is the root of 1 + 25. The point b is just as far away, and the
  // earlier one wins again.
  EXPECT_NEAR(d, std::sqrt(26.0), 1e-12);
  ObjectClass empty(ObjectPoly);
  EXPECT_EQ(empty.NearestPoint(PointClass(0, 5), d), nullptr);
  // An empty object sets the distance to 0, which a direct hit would give as well, so test the
  // returned pointer and not the distance.
  EXPECT_EQ(d, 0);
}

TEST(ObjectClass, PlaidPointsAndCurrent) {
  ObjectClass o(ObjectMarker);
  EXPECT_EQ(o.GetCurrentPlaid(), nullptr);
  PointClass* p1 = o.AddPlaidPoint(1, 1);
  PointClass* p2 = o.AddPlaidPoint(2, 2);
  EXPECT_EQ(o.GetCurrentPlaid(), p1);  // none marked: the first
  o.SetCurrentPlaid(p2);
  EXPECT_EQ(o.GetCurrentPlaid(), p2);
  PointClass outside;
  // A point that is not one of the object's plaid points clears the mark instead of being stored,
  // and GetCurrentPlaid falls back to the first one.
  o.SetCurrentPlaid(&outside);
  EXPECT_EQ(o.currentPlaid, nullptr);
  EXPECT_EQ(o.GetCurrentPlaid(), p1);
}

// Gives many fields values that a new object does not start with, so a field that CopyFrom left
// out would show up in Equals. The group id and the picture name are set to prove that they are
// not copied.
std::unique_ptr<ObjectClass> RichObject() {
  auto o = Outline("LXCLO");
  o->SetName("piece");
  o->SetText("t");
  o->color = ColorType("RED");
  o->pattern = PatternType(3);
  o->layer = 5;
  o->lineStyle = 2;
  o->lineWidth = 3;
  o->state = 0x40;
  o->cutRatio = 2;
  o->SetAngle(1.0);
  o->size = 2;
  o->width = 3;
  o->symbolName = "sym";
  o->groupId = 9;
  o->picture.name = "pic";
  o->firstPoint->NewArrow("g", 0.5, 0.5);
  o->AddPlaidPoint(1, 1);
  o->AddPlaidPoint(2, 2);
  return o;
}

TEST(ObjectClass, CopyFromMakesAnEqualDeepCopy) {
  auto src = RichObject();
  ObjectClass copy(ObjectText);
  copy.AddPoint(99, 99, PointLine);  // replaced
  copy.CopyFrom(*src);
  EXPECT_TRUE(copy.Equals(*src));
  // Equality is asked both ways because Equals is not symmetric where arrow breaks are concerned.
  EXPECT_TRUE(src->Equals(copy));
  EXPECT_EQ(copy.groupId, 0);          // not copied
  EXPECT_TRUE(copy.picture.name.IsEmpty());
  EXPECT_EQ(copy.PointCount(), 5);
  EXPECT_NE(copy.firstPoint, src->firstPoint);
  EXPECT_NE(copy.firstPoint->Arrow(), src->firstPoint->Arrow());
  // The current plaid point of a copy is the copy of the source's current (the first when
  // none is marked).
  EXPECT_EQ(copy.GetCurrentPlaid(), copy.plaidPoints[0].get());
  // The current plaid point is compared by its position in the list. CopyFrom has to find the
  // matching point among the copy's own plaid points; the source's pointer would refer to a point
  // the copy does not own.
  src->SetCurrentPlaid(src->plaidPoints[1].get());
  EXPECT_FALSE(copy.Equals(*src));  // differ only in the current plaid point
  copy.CopyFrom(*src);
  EXPECT_EQ(copy.GetCurrentPlaid(), copy.plaidPoints[1].get());
  EXPECT_EQ(copy.PlaidCount(), 2);
  EXPECT_TRUE(copy.Equals(*src));
  // Copying from itself changes nothing.
  copy.CopyFrom(copy);
  EXPECT_TRUE(copy.Equals(*src));
}

TEST(ObjectClass, EqualsFindsEachDifference) {
  auto src = RichObject();
  using Change = void (*)(ObjectClass&);
  // Each change is made to a fresh copy. Numbers are compared without tolerance: the angle is 1.0,
  // where neighbouring doubles are about 2.2e-16 apart, so adding 1e-15 gives a different value
  // and has to be noticed.
  const Change changes[] = {
      [](ObjectClass& o) { o.kind = ObjectText; },
      [](ObjectClass& o) { o.color.green = 1; },
      [](ObjectClass& o) { o.pattern = PatternType("NONE"); },
      [](ObjectClass& o) { o.lineStyle = 0; },
      [](ObjectClass& o) { o.lineWidth = 1; },
      [](ObjectClass& o) { o.layer = 0; },
      [](ObjectClass& o) { o.state = 0; },
      [](ObjectClass& o) { o.dimType = 'B'; },
      [](ObjectClass& o) { o.cutRatio = 1; },
      [](ObjectClass& o) { o.SetName("other"); },
      [](ObjectClass& o) { o.SetText("u"); },
      [](ObjectClass& o) { o.SetFont("Courier"); },
      [](ObjectClass& o) { o.angle += 1e-15; },
      [](ObjectClass& o) { o.size = 2.0000001; },
      [](ObjectClass& o) { o.width = 0; },
      [](ObjectClass& o) { o.DeletePoint(o.lastPoint); },
      [](ObjectClass& o) { o.lastPoint->SetNotchType(NotchTab); },
      [](ObjectClass& o) { o.firstPoint->arrow->SetBreak(0, 1, 1); },
      [](ObjectClass& o) { o.SetSymbolName(""); },
      [](ObjectClass& o) { o.AddPlaidPoint(0, 0); },
      [](ObjectClass& o) { o.plaidPoints[1]->x = 5; },
  };
  int i = 0;
  for (Change change : changes) {
    ObjectClass copy(ObjectPoly);
    copy.CopyFrom(*src);
    // Without this check a copy that already differed would let every change pass as found.
    ASSERT_TRUE(copy.Equals(*src));
    change(copy);
    EXPECT_FALSE(copy.Equals(*src)) << "change " << i;
    ++i;
  }
  // A break only this object's arrow has is not compared.
  {
    ObjectClass copy(ObjectPoly);
    copy.CopyFrom(*src);
    copy.firstPoint->arrow->SetBreak(3, 1, 1);
    // The breaks that count are those of the argument's arrow. Break 3 exists on the copy alone,
    // so it is missed when the copy asks and found when the source asks.
    EXPECT_TRUE(copy.Equals(*src));
    EXPECT_FALSE(src->Equals(copy));
  }
  // Group id, extent and fill picture are not compared.
  ObjectClass copy(ObjectPoly);
  copy.CopyFrom(*src);
  copy.groupId = 1;
  copy.extentValid = 1;
  copy.picture.name = "x";
  EXPECT_TRUE(copy.Equals(*src));
}

TEST(ObjectClass, DefaultsComeFromTheCurrentDrawing) {
  DrawingData target, current;
  current.currentColor = ColorType("GREEN");
  current.currentPattern = PatternType("HATCH");
  current.currentLineStyle = 3;
  current.currentLineWidth = 4;
  current.currentLayer = 7;
  current.textFont = FontTypeClass(AnsiString("Serif"));
  // The current drawing is shared by the whole process, and this one is a local variable. The
  // earlier one has to be put back, or later objects would take their defaults from a drawing that
  // is gone. The object keeps the values it took when it was built.
  DrawingData* before = SetCurrentDrawing(&current);
  ObjectClass o(ObjectText);
  SetCurrentDrawing(before);
  EXPECT_TRUE(o.color == ColorType("GREEN"));
  EXPECT_EQ(o.pattern.name, "HATCH");
  EXPECT_EQ(static_cast<int>(o.lineStyle), 3);
  EXPECT_EQ(o.lineWidth, 4);
  EXPECT_EQ(o.layer, 7);
  EXPECT_EQ(o.font.name, "Serif");
  EXPECT_EQ(o.kind, ObjectText);
  EXPECT_EQ(o.dimType, 'A');
  EXPECT_EQ(o.cutRatio, 1);
  EXPECT_EQ(o.size, 1.0);
  EXPECT_EQ(o.width, 1.0);
  EXPECT_EQ(o.extent.top, 1);
  EXPECT_EQ(o.picture.switch1, 1);
  EXPECT_EQ(CurrentDrawing(), before);
  // The default drawing: use-layer colour, no fill.
  ObjectClass plain(ObjectPoly);
  EXPECT_TRUE(plain.color.UseLayer());
  EXPECT_EQ(plain.pattern.name, "NONE");
}

TEST(ObjectClass, AttributesAndPreviewLook) {
  ObjectClass o(ObjectText);
  o.SetAngle(-Pi / 2);
  // Angles are brought into the range from 0 up to, but not including, a full turn: -Pi/2 becomes
  // 3 Pi/2, and 2 Pi becomes 0.
  EXPECT_NEAR(o.angle, 3 * Pi / 2, 1e-12);
  o.SetAngle(2 * Pi);
  EXPECT_EQ(o.angle, 0);
  EXPECT_EQ(o.SetFont("Sartova").name, "Sartova");
  o.SetPreviewLook();
  EXPECT_EQ(o.state & ObjectTemporary, ObjectTemporary);
  EXPECT_EQ(o.layer, -1);
  EXPECT_EQ(o.lineWidth, 1);
  EXPECT_TRUE(o.color == ColorType("CYAN"));
  EXPECT_TRUE(o.IsShown());  // base display service
  EXPECT_EQ(o.BaseKind(), ObjectText);
  o.SetKind(ObjectMarker);
  // A marker counts as a poly line here, while a text is its own base kind.
  EXPECT_EQ(o.BaseKind(), ObjectPoly);
}

TEST(ObjectClass, ArrowQueries) {
  auto o = Outline("LLLLL");
  PointClass* c = o->PointAt(2);
  EXPECT_EQ(o->CountArrows(), 0);
  // With no arrows the search comes back to the point it was given, so the result alone does not
  // prove that the point has an arrow.
  EXPECT_EQ(o->NextArrowPoint(c), c);
  EXPECT_EQ(o->PrevArrowPoint(c), c);
  EXPECT_FALSE(o->ArrowsAgree());
  o->PointAt(1)->NewArrow("", 0.1, 0.1);
  EXPECT_TRUE(o->ArrowsAgree());  // one arrow point
  o->PointAt(3)->NewArrow("", 0.1, 0.1);
  EXPECT_EQ(o->CountArrows(), 2);
  EXPECT_EQ(o->NextArrowPoint(c)->GetName(), "d");
  EXPECT_EQ(o->PrevArrowPoint(c)->GetName(), "b");
  EXPECT_EQ(o->NextArrowPoint(o->lastPoint)->GetName(), "b");   // wraps
  EXPECT_EQ(o->PrevArrowPoint(o->firstPoint)->GetName(), "d");  // wraps
  // The search begins at the given point itself, so stepping through the arrows means starting
  // from the neighbour of the last one found.
  EXPECT_EQ(o->NextArrowPoint(o->PointAt(1))->GetName(), "b");  // itself
  EXPECT_FALSE(o->ArrowsAgree());  // different places
  o->PointAt(3)->x = o->PointAt(1)->x;
  o->PointAt(3)->y = o->PointAt(1)->y;
  // Arrow points agree when both their places and their breaks match. Moving d onto b is enough
  // here because both have break 0 at (0.1, 0.1); changing it on d to (0.2, 0.1) parts them again.
  EXPECT_TRUE(o->ArrowsAgree());
  o->PointAt(3)->arrow->SetBreak(0, 0.2, 0.1);
  EXPECT_FALSE(o->ArrowsAgree());
}

TEST(DrawingData, RotateArrowsTurnsPointsOffsetsAndTextAngles) {
  auto src = Outline("LLL");
  src->kind = ObjectText;
  src->SetAngle(0.5);
  src->PointAt(1)->NewArrow("", 1, 0);
  src->PointAt(1)->arrow->SetBreak(4, 0, 2);
  src->AddPlaidPoint(3, 0);
  ObjectClass copy(ObjectText);
  copy.CopyFrom(*src);
  const PointClass centre(1, 1);
  DrawingData d;
  // The source gives the places before the turn and the copy receives the result, so the two need
  // the same points in the same order.
  d.RotateArrows(&copy, src.get(), Pi / 2, centre);
  // (x, y) about (1, 1) by 90 degrees counter-clockwise: (1 - (y - 1), 1 + (x - 1)).
  for (int i = 0; i < 3; ++i) {
    const PointClass* s = src->PointAt(i);
    const PointClass* t = copy.PointAt(i);
    // Point a (0, 0) goes to (2, 0), b lies on the centre and stays, and c (2, 4) goes to (-2, 2).
    EXPECT_NEAR(t->x, 1 - (s->y - 1), 1e-12) << i;
    EXPECT_NEAR(t->y, 1 + (s->x - 1), 1e-12) << i;
  }
  EXPECT_NEAR(copy.plaidPoints[0]->x, 2, 1e-12);
  EXPECT_NEAR(copy.plaidPoints[0]->y, 3, 1e-12);
  const ArrowPointClass* a = copy.PointAt(1)->Arrow();
  // Breaks are offsets from their point, so they turn about (0, 0) and not about the centre: break
  // 0 goes from (1, 0) to (0, 1), and break 4 from (0, 2) to (-2, 0).
  EXPECT_NEAR(a->GetX(0), 0, 1e-12);
  EXPECT_NEAR(a->GetY(0), 1, 1e-12);
  EXPECT_NEAR(a->GetX(4), -2, 1e-12);
  EXPECT_NEAR(a->GetY(4), 0, 1e-12);
  EXPECT_NEAR(copy.angle, 0.5 + Pi / 2, 1e-12);
  // A poly line keeps its angle.
  src->kind = ObjectPoly;
  copy.kind = ObjectPoly;
  copy.angle = 0;
  d.RotateArrows(&copy, src.get(), 1.0, centre);
  EXPECT_EQ(copy.angle, 0);
}

}  // namespace

namespace {

TEST(ObjectClass, PointsLinkedByHandAreStillFound) {
  auto o = Outline("LLL");
  auto other = Outline("LL");
  // Move other's last point into o by hand, bypassing the operations.
  PointClass* moved = other->lastPoint;
  // The point is cut off from its old list before it is hung into the new one. If both lists held
  // it, both objects would delete it.
  other->firstPoint->next = nullptr;
  other->lastPoint = other->firstPoint;
  o->lastPoint->next = moved;
  o->lastPoint = moved;
  // Membership has to be found by walking the list, since linking by hand bypasses the operations
  // that keep Owner up to date.
  EXPECT_EQ(o->PointIndex(moved), 4);
  EXPECT_EQ(o->NextPoint(moved), o->firstPoint);
  EXPECT_EQ(o->PrevPoint(moved)->GetName(), "c");
  // Unlinked by hand and linked again through the operation.
  o->PointAt(2)->next = nullptr;
  o->lastPoint = o->PointAt(2);
  o->LinkPointBefore(moved, o->firstPoint);
  // The leading b is the moved point, which kept its name from the other object; the second b is
  // the outline's own.
  EXPECT_EQ(Names(*o), "babc");
  EXPECT_EQ(moved->Owner(), o.get());
  // A point that is not in the list is never deleted by it.
  auto stray = std::make_unique<PointClass>();
  o->DeletePoint(stray.get());
  o->DeletePoint(other->firstPoint);
  EXPECT_EQ(other->PointCount(), 1);
}

TEST(ObjectClass, OwnerFollowsTheOperations) {
  auto o = Outline("LLL");
  auto other = Outline("LL");
  for (PointClass* p = o->firstPoint; p; p = p->next) EXPECT_EQ(p->Owner(), o.get());
  PointClass* b = o->PointAt(1);
  // Holds b while it belongs to no list; release() below gives it back when it is linked in again.
  std::unique_ptr<PointClass> taken(b);
  o->UnlinkPoint(b);
  EXPECT_EQ(b->Owner(), nullptr);
  EXPECT_EQ(o->NextPoint(b), nullptr);
  o->LinkPointBefore(taken.release(), nullptr);
  EXPECT_EQ(b->Owner(), o.get());
  PointClass* moved = other->lastPoint;
  // After the relinking the list is a, c, b, so b is the last point and the one dropped here. The
  // pointer b must not be used from this line on.
  o->AppendPoints(*other);
  EXPECT_EQ(moved->Owner(), o.get());
  EXPECT_EQ(other->NextPoint(moved), nullptr);
  EXPECT_EQ(o->NextPoint(moved), o->firstPoint);
}

}  // namespace
