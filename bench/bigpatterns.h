// Big pattern files for the benchmarks that open them (never kept in the repository): drawings of
// N named pieces of 100 points each (a notch every 25 points, an arc start every 10), written by
// the pattern-file writer.
#pragma once

#include <cmath>
#include <string>

#include "files/savefile.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"

namespace bigpatterns {

constexpr int kPoints = 100;

inline void BuildDrawing(DrawingData& drawing, int pieces) {
  DrawingIfc().InitLayers(drawing);
  for (int i = 0; i < pieces; ++i) {
    ObjectClass* o = drawing.NewObject(ObjectPoly);
    o->layer = i % 24;
    const double cx = (i % 50) * 30.0 + 0.123, cy = (i / 50) * 40.0 + 0.456;
    for (int k = 0; k < kPoints; ++k) {
      const double a = 6.283185307179586 * k / kPoints;
      PointClass* p = o->AddPoint(cx + 12.5 * std::cos(a) + 0.0001 * k, cy + 17.25 * std::sin(a),
                                  k % 10 ? PointLine : PointXarc);
      if (k % 25 == 5) p->SetNotchType(1);
    }
    o->SetName(AnsiString("Piece ") + AnsiString(i));
  }
}

// The pattern file of the drawing of N pieces.
inline std::string PatternText(int pieces) {
  DrawingData drawing;
  DrawingData* before = SetCurrentDrawing(&drawing);
  BuildDrawing(drawing, pieces);
  SaveFile writer;
  std::string text = writer.Program(0, 0, 1);
  SetCurrentDrawing(before);
  return text;
}

// The pattern file of N pieces of a few line points each (rings in rows of 20).
inline std::string RingsPattern(int pieces, int points) {
  DrawingData drawing;
  DrawingData* before = SetCurrentDrawing(&drawing);
  DrawingIfc().InitLayers(drawing);
  for (int i = 0; i < pieces; ++i) {
    ObjectClass* o = drawing.NewObject(ObjectPoly);
    const double cx = (i % 20) * 30.0 + 0.125, cy = (i / 20) * 40.0 + 0.375;
    for (int k = 0; k < points; ++k) {
      const double a = 6.283185307179586 * k / points;
      o->AddPoint(cx + 12.5 * std::cos(a), cy + 17.25 * std::sin(a), PointLine);
    }
    o->SetName(AnsiString("Piece ") + AnsiString(i));
  }
  SaveFile writer;
  std::string text = writer.Program(0, 0, 1);
  SetCurrentDrawing(before);
  return text;
}

}  // namespace bigpatterns
