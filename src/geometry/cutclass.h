// The cut and join engine: operands flattened into point lists, their straight segments split
// until they meet only at shared end points, the faces of that planar graph traced and marked
// with the operands they lie inside, and the faces rebuilt as drawing objects with the arcs,
// names, notches and grading arrows of the operands.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "foundation/mathcommon.h"
#include "foundation/yaml.h"
#include "geometry/cutmemory.h"

class ObjectClass;
class PointClass;
class CutClass;
class CutSearch;
class NearestIndex;

// An inconsistency of the segment links; what() is the engine's text.
class CutLinkError : public std::runtime_error {
 public:
  explicit CutLinkError(const char* text) : std::runtime_error(text) {}
};

struct CutPoint {
  double x = 0;
  double y = 0;
  int order = 0;  // position in the engine's point list (for "the first equal point")
};

// x and y each NearlyEqual with digits 0.
bool CutPointsEqual(const CutPoint& a, const CutPoint& b);

// The engine's points in insertion order; owns them. Lookups by equality go through a hash of
// cells a few tolerances wide, giving the first equal point in list order.
class CutPointList {
 public:
  CutPointList();
  ~CutPointList();
  CutPointList(const CutPointList&) = delete;
  CutPointList& operator=(const CutPointList&) = delete;

  CutPoint* Append(double x, double y);
  // The first point equal to p, or none.
  CutPoint* Find(const CutPoint& p) const;
  CutPoint* FindOrAdd(const CutPoint& p);
  // Room for more points without growing.
  void Reserve(std::size_t more);
  // Moves every point of other to the end of this list (other is left empty); the points keep
  // their addresses.
  void MoveAllFrom(CutPointList& other);
  int Count() const { return static_cast<int>(items.size()); }
  CutPoint* At(int i) const { return items[static_cast<std::size_t>(i)]; }

 private:
  struct Index;
  CutPoint* NewPoint();
  void IndexPoint(CutPoint* p);
  CutVector<CutPoint*> items;
  std::vector<CutVector<CutPoint>> chunks;
  std::size_t chunkUsed = 0;
  std::size_t chunkCap = 0;
  std::unique_ptr<Index> index;
};

// One operand or one result face: its points by value.
class CutObject {
 public:
  CutObject() = default;
  // The flattened points of a drawing object (arcs by their curve steps, near-repeats within
  // the tolerance dropped, a closed outline ending on its first point).
  explicit CutObject(const ObjectClass& source);

  bool Closed() const;
  // Sum of (x_next - x)(y + y_next)/2 including the step back to the first point.
  double SignedArea() const;
  // Some point of this equals some point of other (the engine's search).
  bool SharesPointWith(const CutObject& other, const CutSearch& search) const;
  // A new poly object (not in any drawing) of the face's points. Of two crossings of the
  // engine's operands next to each other at one place (SamePlaceXY) the later is left out: the
  // cut touches the outline there. None for a closed face whose points all lie within the
  // tolerance of its first in x and in y, or that keeps fewer than three points so: a place to
  // the engine, not a piece.
  ObjectClass* BuildObject(const CutClass& engine) const;

  CutVector<CutPoint> points;
  std::uint8_t faceFlags = 0;
  double tolerance = CutTolerance;
  // Closed, with points that are all distinct (an outline that resolved into itself).
  bool distinct = false;
  // Distinct, and its segments, running as they do, were judged against each other: none
  // splits another.
  bool unsplit = false;
};

struct CutSegment;

// A neighbouring segment and whether it touches the shared point by its end, in one word (the
// flag in the low bit of the segment's address).
class CutLink {
 public:
  CutLink() = default;
  CutLink(CutSegment* segment, bool atEnd)
      : bits(reinterpret_cast<std::uintptr_t>(segment) | (atEnd ? 1u : 0u)) {}
  CutSegment* Segment() const { return reinterpret_cast<CutSegment*>(bits & ~std::uintptr_t{1}); }
  bool AtEnd() const { return (bits & 1) != 0; }

 private:
  std::uintptr_t bits = 0;
};

struct CutSegment {
  CutPoint* start = nullptr;
  CutPoint* end = nullptr;
  // The next segment around the end point and around the start point (the walk of the faces
  // follows only these).
  CutLink nextAtEnd, nextAtStart;
  // The loop of distinct points this segment came from unchanged (0: none). Two segments of one
  // such loop never split each other.
  std::uint32_t loop = 0;
  // In one byte, so that the record takes 40 bytes.
  std::uint8_t first : 2 = 0;   // operand bits on the right of start -> end (y up)
  std::uint8_t second : 2 = 0;  // on the left
  bool alive : 1 = true;
  bool walkedFirst : 1 = false;
  bool walkedSecond : 1 = false;

  bool Walked(bool secondSide) const { return secondSide ? walkedSecond : walkedFirst; }
  void SetWalked(bool secondSide) { (secondSide ? walkedSecond : walkedFirst) = true; }
  bool Touches(const CutPoint* p) const { return start == p || end == p; }
  CutPoint* OtherEnd(const CutPoint* p) const { return p == start ? end : start; }
  // p is not an end (as an object) and lies on the segment.
  bool HasInside(const CutPoint* p) const;
};

// Two collinear segments run the same way.
bool SameDirection(const CutSegment& s1, const CutSegment& s2);

// Split event kinds.
enum : int {
  CutCoincide = 1,
  CutSharedEnd = 2,  // only a shared end point: nothing split
  CutOverlapFromEnd = 3,
  CutOverlapPartly = 4,
  CutCrossing = 5,
  CutTouching = 6,
};

static_assert(sizeof(CutSegment) <= 40 || sizeof(void*) != 8);

struct IntersectionReport {
  double x = 0;
  double y = 0;
  int kind = 0;
  CutPoint s1start, s1end, s2start, s2end;
};

// What one top-level operation shares with its scratch engines: the split events and the
// searches in use.
struct CutContext {
  explicit CutContext(const CutSearch* s);
  ~CutContext();
  void Add(const IntersectionReport& report);
  // Some crossing (kind 5) lies at (x, y).
  bool IsCrossingPoint(double x, double y) const;

  std::vector<IntersectionReport> reports;
  const CutSearch* search;

 private:
  struct CrossingIndex;
  mutable std::unique_ptr<CrossingIndex> crossings;
};

// One pair of operand segments (or one segment alone) and their intersections.
struct CutIntersectType {
  double distance = 0;
  int count = 0;
  bool used = false;
  int number = -1;
  double px[4] = {0, 0, 0, 0};
  double py[4] = {0, 0, 0, 0};
  const ObjectClass* object1 = nullptr;
  PointClass* start1 = nullptr;
  PointClass* end1 = nullptr;
  PointClass* corner1 = nullptr;
  const ObjectClass* object2 = nullptr;
  PointClass* start2 = nullptr;
  PointClass* end2 = nullptr;
  PointClass* corner2 = nullptr;

  // The nearest of the record's points (intersections, else segment ends) into (x, y); sets
  // distance and returns it.
  double NearestTo(double x, double y, int* which = nullptr);
};

// One restored arc.
struct CutCorner {
  pYamlStringList lines;
  const ObjectClass* source = nullptr;
  ObjectClass* piece = nullptr;
  PointClass* S = nullptr;
  PointClass* K = nullptr;
  PointClass* E = nullptr;
  PointClass* first = nullptr;
  PointClass* corner = nullptr;
  PointClass* last = nullptr;
};
using CutCornerList = std::vector<std::unique_ptr<CutCorner>>;

class CutClass {
 public:
  // Mode 1: a top-level engine with its own split events (emptied when it ends); mode 0: a
  // scratch engine. Without a search the indexed one is used.
  explicit CutClass(int mode = 1, const CutSearch* search = nullptr);
  // A scratch engine sharing the parent's split events and searches.
  explicit CutClass(CutClass& parent);
  ~CutClass();
  CutClass(const CutClass&) = delete;
  CutClass& operator=(const CutClass&) = delete;

  // ---- splitting
  void BuildSegments();
  void SplitAll();
  // One pair: the split kind, pieces appended (the pair itself stays in the list).
  int SplitTouching(CutSegment* s1, CutSegment* s2);
  int SplitCrossing(CutSegment* s1, CutSegment* s2);
  // The kind SplitTouching, then SplitCrossing, would give, changing nothing.
  int SplitKind(CutSegment* s1, CutSegment* s2) const;
  // Appends a segment.
  CutSegment* AddSegment(CutPoint* start, CutPoint* end, std::uint8_t first, std::uint8_t second);
  // Marks a segment removed; Compact drops removed segments from the list.
  void RemoveSegment(CutSegment* s) {
    if (s->alive) ++removed;
    s->alive = false;
  }
  void Compact();

  // ---- tracing
  // The segments at a point (the same object), in increasing angle order, list order on ties.
  void SegmentsAtPoint(const CutPoint* p, std::vector<CutSegment*>& out) const;
  void JoinSegments();
  // Which faces TraceContours keeps, by the operands they lie inside.
  enum class Faces { All, Outside, InsideA };
  void TraceContours(Faces keep = Faces::All);
  void ResolveLoops(const CutObject& outline, std::vector<std::unique_ptr<CutObject>>& out);
  void MergeTouchingLoops(std::vector<std::unique_ptr<CutObject>>& loops);

  // ---- the operations
  void SplitSegments();
  // False when two open lines lie too far apart to join (no faces then).
  bool JoinObjects();
  void FindIntersections(const ObjectClass& sourceA, const ObjectClass& sourceB);

  // ---- finishing pieces
  bool IsCrossingPoint(const PointClass& p) const;
  // The source on whose arc RestoreArcs put piece point p, the start of one of the arcs that
  // follow a part of that arc; none for any other point.
  const ObjectClass* CurveStepSource(const PointClass& p) const;
  void NamePoints(ObjectClass& piece);
  void CopyPointAttributes(ObjectClass& piece, const ObjectClass& sourceA,
                           const ObjectClass& sourceB);
  // The points of the operands, numbered in their order, indexed once per pair of operands
  // (which must not change meanwhile).
  void OperandIndexes(const ObjectClass& a, const ObjectClass& b, const NearestIndex*& indexA,
                      const NearestIndex*& indexB);
  // The points it puts on arcs are known by their addresses (CurveStepSource): each piece given
  // must live as long as the engine finishes pieces.
  void RestoreArcs(ObjectClass& piece, const ObjectClass& source, CutCornerList* corners);
  void AddCrossingArrows(ObjectClass& piece, const ObjectClass& sourceA);

  // The intersection record nearest to (x, y) (first on ties) and its point; -1 when none.
  int NearestRecord(double x, double y, double& distance, int& which);
  // Used records in list order, and the nearest of their intersection points: (record index in
  // the used list, point index); false when no record is used.
  bool NearestUsedIntersection(double x, double y, double& distance, int& usedIndex, int& which);

  const CutSearch& Search() const { return *context->search; }
  CutContext& Context() { return *context; }
  int Mode() const { return mode; }

  int runningNumber = 0;
  int usedRecords = 0;  // intersection records that named a piece point
  std::vector<CutIntersectType*> intersections;  // newest first; owned by the engine's store
  CutPointList points;
  std::unique_ptr<CutObject> A;
  std::unique_ptr<CutObject> B;
  std::vector<std::unique_ptr<CutObject>> faces;  // newest first
  CutVector<CutSegment*> segments;  // owned by the engine's store

 private:
  void AddFaceFront(std::unique_ptr<CutObject> face);
  int Touching(CutSegment* s1, CutSegment* s2, bool apply);
  CutSegment* Piece(CutPoint* start, CutPoint* end, const CutSegment& from);
  void BuildOperand(const CutObject& operand, std::uint8_t bit);
  void SplitLinkTrace(Faces keep = Faces::All);
  void CutOpen();
  void ClosedFaces(bool keepInsideA);
  void PrepareSearches();

  std::unique_ptr<CutContext> ownContext;
  CutContext* context = nullptr;
  int mode = 1;
  std::size_t removed = 0;  // segments marked removed and still in the list
  bool traced = false;      // TraceContours has run
  // A new intersection record (not yet in the list), kept as long as the engine.
  CutIntersectType* NewRecord();
  std::vector<CutVector<CutIntersectType>> recordStore;
  std::vector<CutVector<CutSegment>> segmentStore;
  std::size_t storeUsed = 0, storeCap = 0;
  struct Searches;
  std::unique_ptr<Searches> searches;
};
