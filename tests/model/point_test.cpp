/*
 * Checks how a point keeps, copies and compares its kind, name, notch and arrow, and how arrows
 * are derived from neighbouring points. An arrow holds offsets from the point's position as a list
 * of breaks, and each break applies from its layer up to the next one; the tests read layers 0 to
 * 23. Interpolation works out one such offset from two graded neighbours, and ArrowFromNeighbours
 * stores those offsets layer by layer as a new arrow. The tests need no fixture or order among
 * themselves; the two interpolation tests on a real chord and the refusal test share the pair
 * built by Graded.
 */
#include "model/point.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/mathcommon.h"
#include "model/nametype.h"

namespace {

// The low digit of the mode selects one of 0x02, 0x08 and 0x10, with 2 and 3 giving the same bit.
// Mode bit 0x10 adds 0x20, and mode bit 0x20 adds 0x40 and drops 0x01. So 0x31 yields 0x08 | 0x20
// | 0x40.
TEST(DrawFlags, SetModeBits) {
  struct Row {
    unsigned mode;
    unsigned bits;
  };
  const Row rows[] = {
      {0x00, 0x02 | 0x01}, {0x01, 0x08 | 0x01}, {0x02, 0x10 | 0x01}, {0x03, 0x10 | 0x01},
      {0x10, 0x02 | 0x20 | 0x01}, {0x20, 0x02 | 0x40}, {0x31, 0x08 | 0x20 | 0x40},
  };
  for (const Row& row : rows) {
    DrawFlags f;
    // 0x7B is the union of all bits SetMode can write. Starting with all of them set shows that
    // the old ones are cleared before the new ones go in.
    f.drawState = 0x200 | 0x7B;  // old highlight bits go, 0x200 stays
    f.SetMode(row.mode);
    EXPECT_EQ(f.drawState, 0x200 | row.bits) << row.mode;
  }
  DrawFlags f;
  f.drawState = 0xFFFF;
  f.ClearMode();
  EXPECT_EQ(f.drawState, 0xFFFFu & ~0x7Bu);
  EXPECT_EQ(f.startPos, -1);
  EXPECT_EQ(f.endPos, -1);
}

TEST(NameType, Names) {
  PointClass p;
  EXPECT_FALSE(p.HasName());
  p.SetName("front");
  EXPECT_TRUE(p.HasName());
  EXPECT_EQ(p.GetName(), "front");
}

TEST(PointClass, NotchOfArcCorner) {
  PointClass p(0, 0, PointLine);
  p.SetNotchType(NotchTab);
  EXPECT_EQ(p.GetNotchType(), NotchTab);
  p.kind = PointCorner;
  EXPECT_EQ(p.GetNotchType(), 0);  // stored, but reads 0
  // Had this write gone through, the point would read NotchSingle once it is a line again.
  p.SetNotchType(NotchSingle);     // ignored
  p.kind = PointLine;
  EXPECT_EQ(p.GetNotchType(), NotchTab);
}

TEST(PointClass, CopyAttributesCopiesTheArrowOrKeepsOwn) {
  PointClass src(1, 2, PointXarc);
  src.SetName("P1");
  src.SetNotchType(NotchButton);
  src.notchDir = 7;
  src.NewArrow("grade", 0.5, -0.5);
  src.arrow->SetBreak(3, 1, 1);

  PointClass dst(9, 9, PointLine);
  dst.CopyAttributes(src);
  EXPECT_EQ(dst.x, 9);  // position is not an attribute
  EXPECT_EQ(dst.kind, PointXarc);
  EXPECT_EQ(dst.GetNotchType(), NotchButton);
  // The direction is not copied as it stands: the 7 in the source arrives as 1.
  EXPECT_EQ(dst.notchDir, 1);
  EXPECT_EQ(dst.GetName(), "P1");
  ASSERT_TRUE(dst.HasArrow());
  // Each point has an arrow object of its own, equal in content, so changing one later does not
  // alter the other.
  EXPECT_NE(dst.Arrow(), src.Arrow());
  EXPECT_TRUE(dst.arrow->Equals(*src.arrow));
  EXPECT_EQ(dst.arrow->GetName(), "grade");

  // Without an arrow in the source, the target keeps its own.
  PointClass plain(0, 0, PointLine);
  dst.CopyAttributes(plain);
  ASSERT_TRUE(dst.HasArrow());
  EXPECT_EQ(dst.arrow->GetX(3), 1);

  // A corner point takes no notch.
  PointClass corner(0, 0, PointCorner);
  // The target starts as a corner, which refuses notches, so the new kind has to be in place
  // before the notch is written.
  corner.CopyAttributes(src);  // becomes X, takes the notch
  EXPECT_EQ(corner.GetNotchType(), NotchButton);
  PointClass toCorner(0, 0, PointLine);
  PointClass cornerSrc(0, 0, PointCorner);
  // A corner ignores SetNotchType, so the source is a line just long enough to store a notch. The
  // copy sees the 0 that a corner reads, not the stored value.
  cornerSrc.kind = PointLine;
  cornerSrc.SetNotchType(NotchDouble);
  cornerSrc.kind = PointCorner;
  toCorner.CopyAttributes(cornerSrc);
  EXPECT_EQ(toCorner.GetNotchType(), 0);
  toCorner.kind = PointLine;
  EXPECT_EQ(toCorner.GetNotchType(), 0);  // nothing was stored

  // Copying from itself keeps the arrow intact.
  dst.CopyFrom(dst);
  ASSERT_TRUE(dst.HasArrow());
  EXPECT_EQ(dst.arrow->GetX(3), 1);
}

// Every block starts from a fresh b, so one single difference decides each result.
TEST(PointClass, Equals) {
  auto make = [] {
    auto p = std::make_unique<PointClass>(1.5, -2, PointLine);
    p->SetName("n");
    p->SetNotchType(NotchSingle);
    return p;
  };
  auto a = make();
  auto b = make();
  EXPECT_TRUE(a->Equals(*b));
  b->x = 1.5 + 1e-9;
  EXPECT_FALSE(a->Equals(*b));  // Coincides uses digits 0
  // The comparison is not bit for bit: a relative difference of about 1e-15 passes, while 1e-9
  // above does not.
  b->x = 1.5 * (1 + 1e-15);
  EXPECT_TRUE(a->Equals(*b));
  b = make();
  b->notchDir = 1;
  EXPECT_FALSE(a->Equals(*b));
  b = make();
  // An arrow whose offsets are all zero still differs from having no arrow.
  b->NewArrow("", 0, 0);
  EXPECT_FALSE(a->Equals(*b));
  a->NewArrow("", 0, 0);
  EXPECT_TRUE(a->Equals(*b));
  b->arrow->SetBreak(2, 1, 1);
  EXPECT_FALSE(a->Equals(*b));
}

TEST(PointClass, NewAndAssignArrow) {
  PointClass p(0, 0);
  p.NewArrow("a", 0.25, 0.5);
  ASSERT_EQ(p.arrow->BreakCount(), 1);
  // A new arrow has one break that covers every layer, including -1.
  for (int l = -1; l < 24; ++l) EXPECT_EQ(p.arrow->GetX(l), 0.25);
  p.arrow->SetBreak(4, 1, 2);
  p.NewArrow("b", 0, 0);  // replaces
  // The break at layer 4 is gone with the old arrow; NewArrow does not merge.
  EXPECT_EQ(p.arrow->BreakCount(), 1);

  ArrowPointClass record("rec");
  record.SetBreak(0, 1, 1);
  record.SetBreak(8, 2, 3);
  p.AssignArrow(record);
  EXPECT_EQ(p.arrow->GetName(), "rec");
  EXPECT_TRUE(p.arrow->Equals(record));
  EXPECT_TRUE(record.Equals(*p.arrow));
  // Source and target are the same object here, so the breaks must survive being assigned to
  // themselves.
  p.AssignArrow(*p.arrow);  // its own arrow
  EXPECT_TRUE(p.arrow->Equals(record));
}

TEST(PointClass, SetGradePosition) {
  PointClass p(1, 1);
  p.SetGradePosition(5, 5, 3);  // no arrow: nothing
  EXPECT_FALSE(p.HasArrow());
  p.NewArrow("", 0, 0);
  // The arguments are a position, and the arrow stores its distance from the point: 1.5 - 1 = 0.5
  // and 0.75 - 1 = -0.25. The break starts at layer 3, so layer 2 keeps 0.
  p.SetGradePosition(1.5, 0.75, 3);
  EXPECT_DOUBLE_EQ(p.arrow->GetX(3), 0.5);
  EXPECT_DOUBLE_EQ(p.arrow->GetY(3), -0.25);
  EXPECT_EQ(p.arrow->GetX(2), 0);
}

// Two neighbours on a chord of length 10. A later break replaces the offset instead of adding to
// it, so from size 5 B stands at (10, 10), not at (13, 10).
struct Graded {
  PointClass a{0, 0};
  PointClass b{10, 0};
  Graded() {
    a.NewArrow("", 0, 0);
    b.NewArrow("", 0, 0);
    a.arrow->SetBreak(2, 1, 0);   // A moves right from size 2
    b.arrow->SetBreak(2, 3, 0);   // B moves further: the chord grows to 12
    b.arrow->SetBreak(5, 0, 10);  // from size 5 B moves up: chord turns
  }
};

// The place of P relative to the chord is split into a part along it and a part across it. Both
// scale with the chord length and turn with its direction, and the result is an offset from P,
// hence the p.x + dx in the checks.
TEST(PointClass, InterpolateArrowKeepsProportionalPlace) {
  Graded g;
  PointClass p(5, 2);
  double dx, dy;
  p.InterpolateArrow(g.a, g.b, 0, dx, dy);
  EXPECT_NEAR(dx, 0, 1e-12);
  EXPECT_NEAR(dy, 0, 1e-12);
  // Size 2: A' = (1, 0), B' = (13, 0): along 5 -> 6, across 2 -> 2.4.
  p.InterpolateArrow(g.a, g.b, 2, dx, dy);
  EXPECT_NEAR(p.x + dx, 7, 1e-12);
  EXPECT_NEAR(p.y + dy, 2.4, 1e-12);
  // Size 5: A' = (1, 0), B' = (10, 10).
  p.InterpolateArrow(g.a, g.b, 5, dx, dy);
  // The chord is now (9, 10), so the point lands at x = 1 + 4.5 - 2 = 3.5 and y = 5 + 1.8 = 6.8.
  const double c2 = std::hypot(9, 10), th = std::atan2(10, 9);
  const double along = 5 * c2 / 10, across = 2 * c2 / 10;
  EXPECT_NEAR(p.x + dx, 1 + along * std::cos(th) - across * std::sin(th), 1e-12);
  EXPECT_NEAR(p.y + dy, along * std::sin(th) + across * std::cos(th), 1e-12);
}

TEST(PointClass, InterpolateArrowOnZeroChordGoesToTheGradedA) {
  // With A and B at the same place the chord is 0: the result is A' - P (A's graded position),
  // which is (0, 0) only for P at A' itself.
  PointClass a(2, 3), b(2, 3), p(4, 4);
  a.NewArrow("", 0, 0);
  b.NewArrow("", 0, 0);
  a.arrow->SetBreak(1, 0.5, 0.5);
  double dx, dy;
  for (int l = 0; l < 24; ++l) {
    a.InterpolateArrow(a, b, l, dx, dy);
    const double ox = a.arrow->GetX(l), oy = a.arrow->GetY(l);
    EXPECT_NEAR(dx, ox, 1e-12);
    EXPECT_NEAR(dy, oy, 1e-12);
    // P lies away from the chord's single place, so its own position enters: at layer 1, dx = 2 +
    // 0.5 - 4 = -1.5.
    p.InterpolateArrow(a, b, l, dx, dy);
    EXPECT_NEAR(dx, 2 + ox - 4, 1e-12);
    EXPECT_NEAR(dy, 3 + oy - 4, 1e-12);
  }
}

TEST(PointClass, ArrowFromNeighboursWritesOnlyChanges) {
  Graded g;
  PointClass p(5, 0);
  p.SetName("mid");
  ASSERT_TRUE(p.ArrowFromNeighbours(&g.a, &g.b));
  ASSERT_TRUE(p.HasArrow());
  EXPECT_EQ(p.arrow->GetName(), "mid");
  // Breaks only where the interpolated values change: 0, 2 and 5.
  ASSERT_EQ(p.arrow->BreakCount(), 3);
  EXPECT_EQ(p.arrow->Breaks()[1].layer, 2);
  EXPECT_EQ(p.arrow->Breaks()[2].layer, 5);
  EXPECT_NEAR(p.arrow->GetX(3), 2, 1e-12);  // midpoint of 1 and 3
  // Layers between two breaks hold the value of the earlier one, so three breaks are enough to
  // reproduce all 24 interpolated offsets.
  for (int l = 0; l < 24; ++l) {
    double dx, dy;
    p.InterpolateArrow(g.a, g.b, l, dx, dy);
    EXPECT_NEAR(p.arrow->GetX(l), dx, 1e-12) << l;
    EXPECT_NEAR(p.arrow->GetY(l), dy, 1e-12) << l;
  }
}

TEST(PointClass, ArrowFromNeighboursSameNeighbourAndRefusals) {
  Graded g;
  PointClass p(7, 7);
  // The same neighbour on both sides means its offsets are taken over directly. The rule for a
  // zero chord would give (3, -7) at layer 0 instead of (0, 0).
  ASSERT_TRUE(p.ArrowFromNeighbours(&g.b, &g.b));
  for (int l = 0; l < 24; ++l) {
    EXPECT_EQ(p.arrow->GetX(l), g.b.arrow->GetX(l));
    EXPECT_EQ(p.arrow->GetY(l), g.b.arrow->GetY(l));
  }
  PointClass q(1, 1), noArrow(2, 2);
  // A missing neighbour or one without an arrow is refused before anything is created, so q still
  // has no arrow.
  EXPECT_FALSE(q.ArrowFromNeighbours(nullptr, &g.b));
  EXPECT_FALSE(q.ArrowFromNeighbours(&g.a, &noArrow));
  EXPECT_FALSE(q.HasArrow());
  const ArrowBreakList before = g.a.arrow->Breaks();
  EXPECT_TRUE(g.a.ArrowFromNeighbours(&g.a, &g.b));  // itself: nothing changes
  EXPECT_EQ(g.a.arrow->Breaks(), before);
}

TEST(PointClass, GeometryWrappersTouchOnlyThePosition) {
  PointClass p(0, 0, PointXarc);
  p.SetName("keep");
  p.SetPolar(1, 1, 2, Pi / 2);
  EXPECT_NEAR(p.x, 1, 1e-12);
  EXPECT_NEAR(p.y, 3, 1e-12);
  EXPECT_EQ(p.kind, PointXarc);
  EXPECT_EQ(p.GetName(), "keep");
  PointClass a(0, 0), b(2, 2), c(0, 2), d(2, 0);
  ASSERT_TRUE(p.IntersectLines(a, b, c, d));
  EXPECT_NEAR(p.x, 1, 1e-12);
  EXPECT_NEAR(p.y, 1, 1e-12);
  EXPECT_NEAR(a.DistanceTo(b), std::sqrt(8.0), 1e-12);
  EXPECT_NEAR(a.AngleTo(b), Pi / 4, 1e-12);
  EXPECT_TRUE(PointClass::LiesOnSegment(a, b, p));
  PointClass q(1, 0);
  // The fourth argument may be null when only the distance is wanted.
  EXPECT_NEAR(PointClass::NearestOnSegment(a, c, q, nullptr), 1, 1e-12);
  // There are two degrees of closeness: 1e-5 apart is still the same place but no longer
  // coincides.
  EXPECT_TRUE(a.SamePlace(PointClass(1e-5, 0)));
  EXPECT_FALSE(a.Coincides(PointClass(1e-5, 0)));
}

}  // namespace

namespace {

// The link to the next point belongs to the list, not to the value. A copied point starts
// unlinked, and an assigned one keeps its own link, so neither can pull the source's successors
// into another list.
TEST(PointClass, ValueCopiesAreDeepAndUnlinked) {
  PointClass a(1, 2, PointXarc);
  a.SetName("a");
  a.SetNotchType(NotchTab);
  a.NewArrow("g", 0.5, 0.5);
  PointClass other;
  a.next = &other;
  const PointClass b = a;
  EXPECT_TRUE(b.Equals(a));
  EXPECT_EQ(b.next, nullptr);
  EXPECT_NE(b.Arrow(), a.Arrow());
  PointClass c(0, 0);
  c.next = &other;
  c = a;
  EXPECT_TRUE(c.Equals(a));
  EXPECT_EQ(c.next, &other);  // keeps its own place in its list
  EXPECT_NE(c.Arrow(), a.Arrow());
  // Assignment takes over the lack of an arrow too, unlike CopyAttributes, which leaves the target
  // its own.
  c = PointClass(3, 3);
  EXPECT_FALSE(c.HasArrow());
  std::vector<PointClass> v(3, a);
  v.push_back(b);
  EXPECT_TRUE(v[3].Equals(a));
}

}  // namespace
