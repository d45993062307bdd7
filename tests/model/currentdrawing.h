// A fresh drawing, with default layers, installed as the current drawing for one test; and
// small builders of outlines in it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/object.h"

struct OutlinePoint {
  double x, y;
  int kind;
};

class CurrentDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    before = SetCurrentDrawing(&drawing);
    DrawingIfc().InitLayers(drawing);
  }
  void TearDown() override { SetCurrentDrawing(before); }

  // A new object of the drawing with the points in order.
  ObjectClass* Add(std::initializer_list<OutlinePoint> points, int kind = ObjectPoly) {
    ObjectClass* o = drawing.NewObject(kind);
    for (const OutlinePoint& p : points) o->AddPoint(p.x, p.y, p.kind);
    return o;
  }

  // The drawing's objects in list order.
  std::vector<ObjectClass*> Objects() const {
    std::vector<ObjectClass*> list;
    for (ObjectClass* o = drawing.firstObject; o; o = o->next) list.push_back(o);
    return list;
  }

  DrawingData drawing;
  DrawingData* before = nullptr;
};

// Kinds of the outline as letters, 'N' for none ("LXCO").
inline std::string KindsOf(const ObjectClass& o) {
  std::string s;
  for (const PointClass* p = o.firstPoint; p; p = p->next) s += p->kind ? static_cast<char>(p->kind) : 'N';
  return s;
}

// "x,y" of every point, separated by blanks.
inline std::string PlacesOf(const ObjectClass& o) {
  std::string s;
  for (const PointClass* p = o.firstPoint; p; p = p->next) {
    if (!s.empty()) s += ' ';
    s += FloatToStrGeneral(p->x, 6) + "," + FloatToStrGeneral(p->y, 6);
  }
  return s;
}
