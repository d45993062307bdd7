// The marker arrangement engine: marker pieces as rigid outlines on the strip of fabric between
// y = 0 and y = W (the marker area's height) from x = 0 towards +x. Sweep tests (how far one
// outline travels along a direction before it touches another), packs against the pieces and
// the edges, drags, nestling and the automatic placement of selected pieces. The pieces are the
// drawing objects themselves: a commit moves the object.
#pragma once

#include <list>
#include <memory>
#include <vector>

class ObjectClass;
class TFunction;

// One segment of an outline, from (X1, Y1) to (X2, Y2), with its line y = Slope x + Intercept
// (Vertical set: the line is x = X1).
struct VirtualPoint {
  double Slope = 0;
  double Intercept = 0;
  int Vertical = 0;
  double X1 = 0, Y1 = 0;
  double X2 = 0, Y2 = 0;
  // The line from the two ends.
  void SetLine();
};

// A closed outline: the segments run from the last vertex added to the first, each from its
// vertex to the one added before it.
class VirtualObj {
 public:
  // Rebuilt from the object's points: line and open points are vertices, an arc enters through
  // its curve step points.
  void Build(const ObjectClass& object);
  void Clear() { Segments.clear(); }
  // The smallest distance along (dx, dy) at which a vertex of either outline meets a segment of
  // the other while this one moves; false when they never meet. fast skips segment pairs that
  // cannot meet (axis directions only); the result is the same.
  bool SweepDistance(const VirtualObj& other, double dx, double dy, double& distance,
                     bool fast = false) const;

  std::vector<VirtualPoint> Segments;
};

// How far B's start vertex travels along (dx, dy) before it meets segment A; false when never.
bool SegmentSweep(const VirtualPoint& a, const VirtualPoint& b, double dx, double dy,
                  double& distance);

// One marker piece as the engine sees it.
class MarkerRect {
 public:
  explicit MarkerRect(ObjectClass* object);
  MarkerRect(const MarkerRect&) = delete;
  MarkerRect& operator=(const MarkerRect&) = delete;

  // Outline and box from the object's points; the pending shift is dropped. An outline without
  // segments keeps the old box.
  void Rebuild();
  // Moves the box only (the pending shift).
  void Shift(double dx, double dy);
  // Applies the pending shift to the object and the outline.
  void Commit();

  ObjectClass* Object = nullptr;  // not owned
  VirtualObj Outline;
  double MinX = 0, MaxY = 0, MinY = 0, MaxX = 0;
  double ShiftX = 0, ShiftY = 0;
  bool Obstacle = false;
  bool Hit = false;
};

bool BoxesOverlapX(const MarkerRect& a, const MarkerRect& b);
bool BoxesOverlapY(const MarkerRect& a, const MarkerRect& b);
bool BoxesOverlap(const MarkerRect& a, const MarkerRect& b);

// The point moved to the nearest crossing of the current drawing's stripes, per axis with a
// step (an axis whose step is nearly zero is left alone).
void SnapToStripes(double& x, double& y);

enum ArrangeMode : int {
  ArrangeFree = 0,
  ArrangeAuto = 1,
  ArrangePackUp = 2,
  ArrangePackDown = 3,
  ArrangePackLeft = 4,
};

// A displacement report.
struct Displacement {
  double x = 0;
  double y = 0;
};

// The state of the running arrange command (one for the program).
struct ArrangeState {
  TFunction* Command = nullptr;  // not owned
  int Mode = ArrangeFree;
  double OffsetX = 0, OffsetY = 0;
  double Angle = 0;
  bool FlipX = false, FlipY = false;
  bool Moved = false;
  // Front: the newest entry.
  std::list<std::unique_ptr<MarkerRect>> Pieces;
  // Obstacles that cannot reach a piece are not swept (the layout is the same); off for the
  // plain engine.
  bool FastSweep = true;

  // A new entry at the front for the object.
  MarkerRect* AddPiece(ObjectClass* object);
  // One entry per marker piece of the current drawing, in object-list order (so the list runs
  // in reverse); the old entries are deleted.
  void LoadPieces();
};

ArrangeState& TheArrangeState();
// Stepped by nestling and automatic placement, modulo 19; kept for the whole run.
int& NestleCounter();

// Packs left, down or up against the obstacles and the edges, 0.005 short; returns the
// distance moved and reports the displacement (report may be none).
double PackPieceLeft(ArrangeState& state, MarkerRect& r, bool nested, Displacement* report);
double PackPieceDown(ArrangeState& state, MarkerRect& r, bool nested, Displacement* report);
double PackPieceUp(ArrangeState& state, MarkerRect& r, bool nested, Displacement* report);
// Moves the piece by (dx, dy), clamped at the edges and stopped by other pieces; plaid pieces
// keep to the stripes. Returns the distance moved.
double DragPiece(ArrangeState& state, MarkerRect& r, double dx, double dy, Displacement* report);
// Three passes of packs left, then up and down in an order the counter chooses.
void NestlePiece(ArrangeState& state, MarkerRect& r);
// The row in which automatic placement sets down a piece of height h on a marker of width w:
// the counter modulo the rows of that height across the width. A piece of no height takes
// one row, a piece higher than the width row 0.
int AutoPlaceRow(double w, double h, int counter);
// Sets the selected pieces down beyond the used length in rows, then nestles them in list
// order; always true.
bool AutoPlaceSelected(ArrangeState& state, const std::vector<ObjectClass*>& selected);

// Limits of a plaid drag.
inline constexpr int kPlaidObstacleAdjustments = 20;
inline constexpr int kPlaidEdgeAdjustments = 10000;
