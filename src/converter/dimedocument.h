// The DXF library behind a small interface of our own: read a file into a model, walk its
// entities (inserts exploded), and read an entity's values as the scripts see them.
#pragma once

#include <functional>
#include <memory>
#include <string>

// Kinds of entity that the scripts can read beyond their colour.
enum class DxfKind { Other, Polyline, Text, Line, Circle, Arc, Spline };

// One entity as the walk hands it over, with the placement of the inserts it was reached
// through (identity outside inserts). Only valid during the walk callback.
class DxfEntityView {
 public:
  const char* Name() const;  // the DXF entity type, e.g. "LINE"
  DxfKind Kind() const { return kind_; }
  int Color() const;  // group 62; 256 when the entity gives none

  int PolyCount() const;
  double PolyX(int i) const;  // index within 0..PolyCount()-1
  double PolyY(int i) const;

  bool HasTextString() const;
  std::string TextString() const;  // bytes as stored
  double TextX() const;
  double TextY() const;
  double TextHeight() const;
  double TextWidth() const;
  double TextAngle() const;  // radians

  double LineX(int i) const;  // i 0 start, 1 end
  double LineY(int i) const;

  double CircleX() const;
  double CircleY() const;
  double CircleRadius() const;

  double ArcX() const;
  double ArcY() const;
  double ArcRadius() const;
  double ArcStart() const;  // degrees
  double ArcEnd() const;

  int SplineFlags() const;
  int SplineDegree() const;
  double SplineKnotTolerance() const;
  double SplineControlTolerance() const;
  double SplineFitTolerance() const;
  int SplineKnotCount() const;
  double SplineKnot(int i) const;
  int SplineControlCount() const;
  double SplineControlX(int i) const;
  double SplineControlY(int i) const;
  bool SplineHasWeight() const;
  double SplineWeight(int i) const;

 private:
  friend struct DimeWalker;
  void* entity_ = nullptr;
  DxfKind kind_ = DxfKind::Other;
  const double* matrix_ = nullptr;  // 4x4 row-major; null for identity
  void Place(float x, float y, double& ox, double& oy) const;
  void PlaceDirection(double angle, double& out) const;  // radians in, radians out
  double ScaleX() const;
  double ScaleY() const;
  bool Mirrored() const;
};

class DimeDocument {
 public:
  DimeDocument();
  ~DimeDocument();
  DimeDocument(const DimeDocument&) = delete;
  DimeDocument& operator=(const DimeDocument&) = delete;

  // Reads the file; false with a message when it cannot be opened or read.
  bool Read(const std::string& path, std::string& error);
  // Hands every entity to the callback: the blocks' entities first, block by block, then
  // those of the ENTITIES section, inserts exploded (each block entity once per row and
  // column, then the insert's attributes), polylines whole. A false result stops the walk.
  void Walk(const std::function<bool(const DxfEntityView&)>& callback);

 private:
  friend struct DimeWalker;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
