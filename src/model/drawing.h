// The drawing: its layers and the current attributes that new objects take.
#pragma once

#include <array>
#include <cstdint>

#include "model/abstractroot.h"
#include "model/colors.h"
#include "model/layer.h"

class ObjectClass;
class PointClass;

class DrawingData {
 public:
  DrawingData();
  ~DrawingData() = default;
  DrawingData(const DrawingData&) = delete;
  DrawingData& operator=(const DrawingData&) = delete;

  // Layer record n; -1 gives layer 0. n must be -1..23.
  layerlist& Layer(int n) { return layers[static_cast<std::size_t>(n < 0 ? 0 : n)]; }
  const layerlist& Layer(int n) const { return layers[static_cast<std::size_t>(n < 0 ? 0 : n)]; }
  void SetPattern(const PatternType& fill) { currentPattern = fill; }

  // Grading arrows of a rotated copy: for the points (then plaid points) of copy and source in
  // pairs, RotateArrow.
  void RotateArrows(ObjectClass* copy, ObjectClass* source, double angle, const PointClass& centre);
  // Places copyPoint at sourcePoint rotated by angle about centre, rotates the arrow offsets,
  // and for texts and insertions sets the copy's angle.
  void RotateArrow(ObjectClass* copyObject, PointClass* copyPoint, ObjectClass* sourceObject,
                   PointClass* sourcePoint, double angle, const PointClass& centre);

  std::uint8_t changed = 0;
  std::array<layerlist, LayerCount> layers;
  ColorType currentColor = ColorType("USELAYERCOLOR");
  LineType currentLineStyle;
  PatternType currentPattern = PatternType("NONE");
  int currentLayer = 0;
  int gradeLayer = 0;  // size layer the arrow editor works on
  FontTypeClass textFont{AnsiString()};
  FontTypeClass dimensionFont{AnsiString()};
  int currentLineWidth = 1;
};

// The drawing being edited. Never none: a process-wide default drawing until another is set.
DrawingData* CurrentDrawing();
// Makes the drawing current (none restores the default); the caller keeps ownership.
// Returns the one current before.
DrawingData* SetCurrentDrawing(DrawingData* drawing);
