// A headless editor run with the five command modules, for tests that drive commands by
// script lines (see core/drive.h) and look at the drawing they leave.
#pragma once

#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "commands/modulebuild.h"
#include "core/drive.h"
#include "core/systemimp.h"
#include "geometry/drafting.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "foundation/ansistring.h"
#include "model/object.h"
#include "model/point.h"
#include "model/undo.h"

class DrivenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(BuildCommandModules(run.Modules()));
    std::string error;
    ASSERT_TRUE(run.Start(DriveOptions(), error)) << error;
    // A new drawing with its default layers (the history is the process's).
    UndoData().ClearHistory();
    CurrentDrawing()->DeleteAllObjects();
    DrawingIfc().InitLayers(*CurrentDrawing());
    Script("set QuickMenu 0");
  }
  void TearDown() override { UndoData().ClearHistory(); }

  void Script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(run.Script(text + "\n", error)) << error;
  }

  std::vector<ObjectClass*> Objects() {
    std::vector<ObjectClass*> list;
    for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) list.push_back(o);
    return list;
  }
  // The drawing's object n (a cancelled command puts back a copy of the drawing).
  ObjectClass* Object(int n) {
    ObjectClass* o = CurrentDrawing()->firstObject;
    for (int i = 0; o && i < n; ++i) o = o->next;
    return o;
  }
  // The number of output lines (prompt lines, boxes) equal to the text.
  int OutputCount(const std::string& text) {
    int n = 0;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) n += line == text;
    return n;
  }

  // A poly of points of the given kinds added to the drawing.
  struct TypedPoint {
    double x, y;
    int kind;
  };
  ObjectClass* Poly(std::initializer_list<TypedPoint> points) {
    ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
    for (const TypedPoint& p : points) o->AddPoint(p.x, p.y, p.kind);
    return o;
  }
  // A poly of line points added to the drawing, its last point open when asked.
  ObjectClass* Poly(std::initializer_list<std::pair<double, double>> points, bool open) {
    ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
    for (auto [x, y] : points) o->AddPoint(x, y, PointLine);
    if (open) o->lastPoint->kind = PointOpen;
    return o;
  }
  // "x,y,K" per point (K the point kind's letter, N for none), the coordinates rounded to
  // 1 / scale and written with that many significant digits.
  static std::string Places(const ObjectClass* o, int digits = 10, double scale = 1e9) {
    std::string s;
    for (const PointClass* p = o->firstPoint; p; p = p->next) {
      auto t = [digits, scale](double v) {
        v = std::round(v * scale) / scale;
        return FloatToStrGeneral(v == 0 ? 0.0 : v, digits);
      };
      s += (s.empty() ? "" : " ") + t(p->x) + "," + t(p->y) + "," +
           std::string(1, static_cast<char>(p->kind ? p->kind : 'N'));
    }
    return s;
  }
  // Every object's places, each in brackets, in drawing order.
  std::string Drawing() {
    std::string s;
    for (ObjectClass* o : Objects()) s += "[" + Places(o) + "]";
    return s;
  }

  std::ostringstream out;
  DriveRun run{out};
};

// A driven test of the drafting commands: their shared drafting data starts and ends fresh.
class DraftingTest : public DrivenTest {
 protected:
  void SetUp() override {
    DrivenTest::SetUp();
    ResetDraftingData();
  }
  void TearDown() override {
    ResetDraftingData();
    DrivenTest::TearDown();
  }
};
