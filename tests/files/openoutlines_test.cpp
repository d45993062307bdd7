// JoinOpenOutlines against the plain walk it must agree with: for each object in list order, scan
// the list from its head for the first other candidate with an end on one of its ends, join, and
// scan again. Random drawings with shared, nearly shared and barely missed ends, both
// directions, arcs, objects that are no candidates and ends off the finite plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "files/dxf.h"
#include "foundation/mathcommon.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"

namespace {

void LiteralJoin(std::vector<ObjectClass*>& objects) {
  auto candidate = [](const ObjectClass* o) {
    return o && (o->kind == ObjectPoly || o->kind == ObjectMarker) && o->lastPoint &&
           o->lastPoint->kind == PointOpen && o->PointCount() >= 2;
  };
  auto same = [](const PointClass* a, const PointClass* b) { return NearlyEqual(a->x, b->x) && NearlyEqual(a->y, b->y); };
  DrawingData* drawing = CurrentDrawing();
  for (std::size_t ai = 0; ai < objects.size(); ++ai) {
    ObjectClass* a = objects[ai];
    bool joined = true;
    while (joined && candidate(a)) {
      joined = false;
      for (std::size_t bi = 0; bi < objects.size(); ++bi) {
        ObjectClass* b = objects[bi];
        if (b == a || !candidate(b)) continue;
        if (same(b->firstPoint, a->firstPoint)) {
          a->Reverse();
        } else if (same(b->lastPoint, a->firstPoint)) {
          a->Reverse();
          b->Reverse();
        } else if (same(b->firstPoint, a->lastPoint)) {
        } else if (same(b->lastPoint, a->lastPoint)) {
          b->Reverse();
        } else {
          continue;
        }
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

// The drawing's objects and the list's, every point with its exact coordinates and kind.
std::string Describe(const DrawingData& drawing, const std::vector<ObjectClass*>& list) {
  std::string text;
  char buf[96];
  auto object = [&](const ObjectClass* o) {
    std::snprintf(buf, sizeof buf, "%d[", o->kind);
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

std::string JoinedDrawing(const std::vector<Shape>& shapes, bool literal) {
  DrawingData drawing;
  DrawingData* before = SetCurrentDrawing(&drawing);
  std::vector<ObjectClass*> list;
  for (const Shape& s : shapes) {
    ObjectClass* o = drawing.NewObject(s.kind);
    for (std::size_t k = 0; k < s.points.size(); ++k) o->AddPoint(s.points[k].first, s.points[k].second, s.kinds[k]);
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

}  // namespace
