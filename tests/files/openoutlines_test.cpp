// JoinOpenOutlines against the plain walk it must agree with: for each object in list order, scan
// the list from its head for the first other candidate of its layer with an end on one of its
// ends (whose piece there is no duplicate of its own piece there), join, and scan again. Random drawings with shared, nearly shared and barely missed ends, both
// directions, arcs, objects that are no candidates and ends off the finite plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "files/dxf.h"
#include "foundation/mathcommon.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"

namespace {

// The points of an outline as it was before any join.
using Piece = std::vector<std::pair<double, double>>;

bool SamePiece(const Piece& p, const Piece& q) {
  auto same = [](const std::pair<double, double>& u, const std::pair<double, double>& v) {
    return NearlyEqual(u.first, v.first) && NearlyEqual(u.second, v.second);
  };
  return p.size() == q.size() &&
         (std::equal(p.begin(), p.end(), q.begin(), same) || std::equal(p.begin(), p.end(), q.rbegin(), same));
}

void LiteralJoin(std::vector<ObjectClass*>& objects) {
  auto candidate = [](const ObjectClass* o) {
    return o && (o->kind == ObjectPoly || o->kind == ObjectMarker) && o->lastPoint &&
           o->lastPoint->kind == PointOpen && o->PointCount() >= 2;
  };
  auto same = [](const PointClass* a, const PointClass* b) { return NearlyEqual(a->x, b->x) && NearlyEqual(a->y, b->y); };
  // The pieces at each object's first and last end.
  std::map<const ObjectClass*, std::pair<Piece, Piece>> pieces;
  for (const ObjectClass* o : objects) {
    Piece piece;
    for (const PointClass* p = o->firstPoint; p; p = p->next) piece.push_back({p->x, p->y});
    pieces[o] = {piece, piece};
  }
  DrawingData* drawing = CurrentDrawing();
  for (std::size_t ai = 0; ai < objects.size(); ++ai) {
    ObjectClass* a = objects[ai];
    bool joined = true;
    while (joined && candidate(a)) {
      joined = false;
      for (std::size_t bi = 0; bi < objects.size(); ++bi) {
        ObjectClass* b = objects[bi];
        if (b == a || !candidate(b) || b->layer != a->layer) continue;
        auto& [aFirst, aLast] = pieces[a];
        auto& [bFirst, bLast] = pieces[b];
        if (same(b->firstPoint, a->firstPoint) && !SamePiece(aFirst, bFirst)) {
          a->Reverse();
          std::swap(aFirst, aLast);
        } else if (same(b->lastPoint, a->firstPoint) && !SamePiece(aFirst, bLast)) {
          a->Reverse();
          b->Reverse();
          std::swap(aFirst, aLast);
          std::swap(bFirst, bLast);
        } else if (same(b->firstPoint, a->lastPoint) && !SamePiece(aLast, bFirst)) {
        } else if (same(b->lastPoint, a->lastPoint) && !SamePiece(aLast, bLast)) {
          b->Reverse();
          std::swap(bFirst, bLast);
        } else {
          continue;
        }
        aLast = bLast;
        a->AppendPoints(*b);
        drawing->UnlinkObject(b);
        delete b;
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(bi));
        if (bi < ai) --ai;
        joined = true;
        break;
      }
    }
  }
}

struct Shape {
  int kind;
  std::vector<std::pair<double, double>> points;
  std::vector<int> kinds;
  bool imported;  // in the list handed to the join
  int layer = 0;
};

// A random drawing: ends drawn from a few values, some of them moved by less than the
// comparison's 13 digits, some by more.
std::vector<Shape> RandomShapes(std::mt19937& rng, int count, bool wild) {
  static const double base[] = {0, 1, -1, 2.5, 1e6, -3e-5, 7, 1e-14};
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto value = [&]() {
    double v = base[pick(8)];
    switch (pick(8)) {
      case 0: v *= 1 + 3e-14; break;   // still the same end
      case 1: v += v * 2e-12; break;   // just not
      case 2: v = v == 0 ? 5e-14 : v; break;
      case 3: v = v == 0 ? -0.0 : v; break;
      default: break;
    }
    if (wild && pick(60) == 0) {
      const double odd[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
      v = odd[pick(3)];
    }
    return v;
  };
  std::vector<Shape> shapes;
  for (int i = 0; i < count; ++i) {
    Shape s;
    s.kind = pick(10) == 0 ? ObjectMarker : ObjectPoly;
    s.imported = pick(12) != 0;
    s.layer = pick(5) == 0 ? 1 : 0;
    const int n = 1 + pick(4);
    for (int k = 0; k < n; ++k) s.points.push_back({value(), value()});
    s.kinds.assign(static_cast<std::size_t>(n), PointLine);
    s.kinds.back() = PointOpen;
    switch (pick(12)) {
      case 0: s.kinds.back() = PointLine; break;  // closed: no candidate
      case 1: s.kind = ObjectText; break;
      case 2:
        if (n >= 3) {  // an arc inside
          s.kinds[0] = PointXarc;
          s.kinds[1] = PointCorner;
        }
        break;
      default: break;
    }
    shapes.push_back(s);
  }
  return shapes;
}

// The drawing's objects and the list's (group and colour, every point with its exact
// coordinates and kind).
std::string Describe(const DrawingData& drawing, const std::vector<ObjectClass*>& list) {
  std::string text;
  char buf[96];
  auto object = [&](const ObjectClass* o) {
    std::snprintf(buf, sizeof buf, "%d g%d c%d[", o->kind, o->groupId, NearestDxfColour(o->color));
    text += buf;
    for (const PointClass* p = o->firstPoint; p; p = p->next) {
      std::snprintf(buf, sizeof buf, "%a,%a,%d ", p->x, p->y, p->kind);
      text += buf;
      if (p->Owner() != o) text += "(owner!)";
    }
    text += "]";
  };
  for (const ObjectClass* o = drawing.firstObject; o; o = o->next) object(o);
  text += "\nlist:";
  for (const ObjectClass* o : list) object(o);
  return text;
}

int GroupOf(std::size_t i) { return static_cast<int>(i % 3); }
int ColourOf(std::size_t i) { return 1 + static_cast<int>(i % 5); }

ObjectClass* NewShape(DrawingData& drawing, const Shape& s, std::size_t i) {
  ObjectClass* o = drawing.NewObject(s.kind);
  o->layer = s.layer;
  o->SetGroup(GroupOf(i));
  o->color = DxfColourToColor(ColourOf(i));
  for (std::size_t k = 0; k < s.points.size(); ++k) o->AddPoint(s.points[k].first, s.points[k].second, s.kinds[k]);
  return o;
}

std::string JoinedDrawing(const std::vector<Shape>& shapes, bool literal) {
  DrawingData drawing;
  DrawingData* before = SetCurrentDrawing(&drawing);
  std::vector<ObjectClass*> list;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const Shape& s = shapes[i];
    ObjectClass* o = NewShape(drawing, s, i);
    if (s.imported) list.push_back(o);
  }
  if (literal)
    LiteralJoin(list);
  else
    JoinOpenOutlines(list);
  std::string text = Describe(drawing, list);
  SetCurrentDrawing(before);
  return text;
}

TEST(JoinOpenOutlines, AgreesWithThePlainWalkOnRandomDrawings) {
  std::mt19937 rng(20261215);
  for (int round = 0; round < 300; ++round) {
    const std::vector<Shape> shapes = RandomShapes(rng, 5 + round % 60, round % 3 == 0);
    ASSERT_EQ(JoinedDrawing(shapes, false), JoinedDrawing(shapes, true)) << "round " << round;
  }
}

TEST(JoinOpenOutlines, AgreesOnLongChainsInAnyOrderAndDirection) {
  // Outlines cut into segments, the segments shuffled and some reversed: many joins at either
  // end of a growing outline, and outlines that later join outlines made before them.
  std::mt19937 rng(7);
  for (int chains : {1, 12}) {
    std::vector<Shape> shapes;
    for (int c = 0; c < chains; ++c) {
      const int segments = 2400 / chains;
      for (int k = 0; k < segments; ++k) {
        std::pair<double, double> p{c * 10.0 + k * 0.25, (k % 7) * 0.5}, q{c * 10.0 + (k + 1) * 0.25, ((k + 1) % 7) * 0.5};
        if (rng() % 2) std::swap(p, q);
        shapes.push_back({ObjectPoly, {p, q}, {PointLine, PointOpen}, true});
      }
    }
    std::shuffle(shapes.begin(), shapes.end(), rng);
    const std::string joined = JoinedDrawing(shapes, false);
    EXPECT_EQ(joined, JoinedDrawing(shapes, true)) << chains << " chains";
    EXPECT_EQ(std::count(joined.begin(), joined.end(), '['), 2 * chains) << "one outline per chain, in both lists";
  }
}

// The import's way: the plain open outlines of the list held back as bare points through the
// join, the rest objects of the drawing; those not handed to the join come first, as an
// import adds to the end of a drawing.
std::string JoinedHeld(const std::vector<Shape>& shapes) {
  DrawingData drawing;
  DrawingData* previous = SetCurrentDrawing(&drawing);
  for (std::size_t i = 0; i < shapes.size(); ++i)
    if (!shapes[i].imported) NewShape(drawing, shapes[i], i);
  ObjectClass* const before = drawing.lastObject;
  std::vector<ImportedOutline> items;
  PendingOutlines held;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const Shape& s = shapes[i];
    if (!s.imported) continue;
    const bool plain = s.kind == ObjectPoly && s.kinds.back() == PointOpen &&
                       std::count(s.kinds.begin(), s.kinds.end(), PointLine) + 1 == static_cast<long>(s.kinds.size());
    const auto layer = static_cast<std::uint32_t>(s.layer);
    if (!plain) {
      items.push_back({NewShape(drawing, s, i), ImportedOutline::kNotHeld, layer});
      continue;
    }
    held.outlines.push_back({ColourOf(i), GroupOf(i), static_cast<std::uint32_t>(held.points.size()),
                             static_cast<std::uint32_t>(s.points.size())});
    for (const auto& [x, y] : s.points) held.points.push_back({x, y});
    items.push_back({nullptr, static_cast<std::uint32_t>(held.outlines.size() - 1), layer});
  }
  JoinOpenOutlines(items, &held);
  LinkHeldOutlines(items, held, before);
  std::vector<ObjectClass*> list;
  for (const ImportedOutline& item : items) list.push_back(item.object);
  const std::string text = Describe(drawing, list);
  SetCurrentDrawing(previous);
  return text;
}

std::vector<Shape> ImportedLast(std::vector<Shape> shapes) {
  std::stable_partition(shapes.begin(), shapes.end(), [](const Shape& s) { return !s.imported; });
  return shapes;
}

TEST(JoinOpenOutlines, HeldBackOutlinesEndAsTheirObjectsWould) {
  std::mt19937 rng(59);
  for (int round = 0; round < 300; ++round) {
    const std::vector<Shape> shapes = ImportedLast(RandomShapes(rng, 5 + round % 60, round % 3 == 0));
    ASSERT_EQ(JoinedHeld(shapes), JoinedDrawing(shapes, true)) << "round " << round;
  }
  // Long outlines of held-back segments, some among them objects with an arc.
  std::vector<Shape> shapes;
  for (int k = 0; k < 600; ++k) {
    std::pair<double, double> p{k * 0.25, (k % 7) * 0.5}, q{(k + 1) * 0.25, ((k + 1) % 7) * 0.5};
    if (rng() % 2) std::swap(p, q);
    if (k % 50 == 25)
      shapes.push_back({ObjectPoly, {p, {p.first, q.second}, q}, {PointXarc, PointCorner, PointOpen}, true});
    else
      shapes.push_back({ObjectPoly, {p, q}, {PointLine, PointOpen}, true});
  }
  std::shuffle(shapes.begin(), shapes.end(), rng);
  EXPECT_EQ(JoinedHeld(shapes), JoinedDrawing(shapes, true));
}

TEST(JoinOpenOutlines, HeldBackOutlinesKeepTheirPlacesBesideAStrayObject) {
  // An object that is not the import's follows its objects: every held outline still goes
  // in before the next object made, and nothing is lost.
  DrawingData drawing;
  DrawingData* previous = SetCurrentDrawing(&drawing);
  PendingOutlines held;
  held.points = {{0, 0}, {1, 0}, {5, 5}, {6, 5}};
  held.outlines = {{1, 0, 0, 2}, {2, 0, 2, 2}};
  ObjectClass* a = drawing.NewObject(ObjectText);
  ObjectClass* stray = drawing.NewObject(ObjectText);
  std::vector<ImportedOutline> made{{nullptr, 0}, {a, ImportedOutline::kNotHeld}, {nullptr, 1}};
  LinkHeldOutlines(made, held, nullptr);
  std::vector<ObjectClass*> order;
  for (ObjectClass* o = drawing.firstObject; o; o = o->next) order.push_back(o);
  EXPECT_EQ(order, (std::vector<ObjectClass*>{made[0].object, a, stray, made[2].object}));
  EXPECT_EQ(drawing.lastObject, made[2].object);
  EXPECT_EQ(made[2].object->firstPoint->x, 5);
  EXPECT_EQ(made[2].object->lastPoint->kind, PointOpen);
  SetCurrentDrawing(previous);
}

}  // namespace
