// Grading arrows: per size layer (0..23) the offset by which a point moves from its drafted
// position. Offsets are stored only where they change (breaks).
#pragma once

#include <vector>

#include "foundation/yaml.h"
#include "model/nametype.h"

// One break: from size layer `layer` on, the point moves by (x, y) inches.
class ArrowBreakPoint {
 public:
  ArrowBreakPoint() = default;
  ArrowBreakPoint(int l, double bx, double by) : layer(l), x(bx), y(by) {}

  // "Layer", "X", "Y".
  pYamlStringList ToYaml() const;

  friend bool operator==(const ArrowBreakPoint& a, const ArrowBreakPoint& b) {
    return a.layer == b.layer && a.x == b.x && a.y == b.y;
  }

  int layer = 0;
  double x = 0;
  double y = 0;
};

using ArrowBreakList = std::vector<ArrowBreakPoint>;

// The arrow of one point: a name and its breaks in ascending layer order, one per layer.
class ArrowPointClass : public NameType {
 public:
  static constexpr int SizeLayers = 24;

  ArrowPointClass() = default;
  explicit ArrowPointClass(const AnsiString& arrowName) { SetName(arrowName); }

  // Offset at a size layer: the last break whose layer is not above it; (0, 0) without one.
  // Layer -1 reads as 0.
  double GetX(int layer) const;
  double GetY(int layer) const;
  // Layer 0 always; otherwise whether a break of exactly that layer exists.
  bool HasBreak(int layer) const;
  // Replaces the break of that layer, or adds one keeping the layer order.
  void SetBreak(int layer, double x, double y);
  // SetBreak unless layer is -1.
  void SetBreakAt(double x, double y, int layer);
  // Layer -1 becomes 0; sets one coordinate and keeps the other's value at that layer.
  void SetX(double x, int layer);
  void SetY(double y, int layer);
  void RemoveBreak(int layer);
  // Base offsets and name of other, then its breaks at layers 1..23; other breaks stay.
  void CopyBreaksFrom(const ArrowPointClass& other);
  // Base offsets and names equal, and every break of other at 1..23 exists here with equal
  // values. Not symmetric.
  bool Equals(const ArrowPointClass& other) const;

  const ArrowBreakList& Breaks() const { return breaks; }
  int BreakCount() const { return static_cast<int>(breaks.size()); }

  // One break record per break, in layer order.
  pYamlStringList ToYaml() const;

 private:
  ArrowBreakList breaks;
};
