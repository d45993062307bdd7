// Small builders shared by the drawing model tests.
#pragma once

#include <initializer_list>
#include <memory>

#include "model/object.h"

struct TestPoint {
  double x, y;
  int kind;
};

// A poly line (or the given kind) with the points in order.
inline std::unique_ptr<ObjectClass> MakeOutline(std::initializer_list<TestPoint> points,
                                                int kind = ObjectPoly) {
  auto o = std::make_unique<ObjectClass>(kind);
  for (const TestPoint& p : points) o->AddPoint(p.x, p.y, p.kind);
  return o;
}

// Adds the points to an object that a drawing or block owns.
inline ObjectClass* Fill(ObjectClass* o, std::initializer_list<TestPoint> points) {
  for (const TestPoint& p : points) o->AddPoint(p.x, p.y, p.kind);
  return o;
}
