// The seam-allowance walker: a new outline built beside a stretch of a source outline by
// walking the source point by point and appending each point's offset image. Positive
// distances put the offset outside a closed outline, negative ones inside. Seam allowances and
// facings share the walk state.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class ObjectClass;
class PointClass;
class SelectSegment;
class WalkRing;

// A direction of the walk: the point after (or before) point in the object's list, wrapping.
using WalkStep = PointClass* (*)(const ObjectClass& object, const PointClass* point);
PointClass* WalkForward(const ObjectClass& object, const PointClass* point);
PointClass* WalkBackward(const ObjectClass& object, const PointClass* point);

// What the walker needs of the running seam-allowance or facing command; the command module
// implements it on its command component.
class WalkCommand {
 public:
  virtual ~WalkCommand() = default;
  // The first and second segment selections (SelOne, SelTwo); none when absent.
  virtual SelectSegment* FirstSegment() = 0;
  virtual SelectSegment* SecondSegment() = 0;
  // The outline being built (ResultObject).
  virtual ObjectClass* ResultObject() = 0;
  virtual void SetResultObject(ObjectClass* object) = 0;
  // Adds one to the command's StepIndex: the second selection step is skipped.
  virtual void SkipNextStep() = 0;
};

// The walk state.
struct FuncSeamData {
  unsigned char Side = 0;  // the source's signed area is below 0
  double Width = 0;        // inches: the distance of the stretch walked last
  double FirstWidth = 0;   // the first stretch's distance
  WalkCommand* Command = nullptr;
  WalkStep Step = WalkForward;
  PointClass* StopPoint = nullptr;  // the first stretch's start, where a closed allowance ends
  WalkRing* Ring = nullptr;         // while a stretch is walked: its source's points at hand
};

// The source outline's points in list order and a stretch's picked points, for a walk that
// steps and asks at every point: a point's neighbours and whether it is picked come at once
// (the list links forward only and the picks are a list). While it lives it serves the walk
// state it was made for, AppendWalkedPoint included; meanwhile the source must not change and
// the result outline changes only through AppendWalkedPoint.
class WalkRing {
 public:
  // picks: the segment selection whose picked points Picked tells; none: no point is picked.
  WalkRing(FuncSeamData& state, const ObjectClass& source, const SelectSegment* picks);
  ~WalkRing();
  WalkRing(const WalkRing&) = delete;
  WalkRing& operator=(const WalkRing&) = delete;

  const ObjectClass& Source() const { return source_; }
  int PointCount() const { return static_cast<int>(order_.size()); }
  // The point the walk state's Step gives, and the neighbour the other way.
  PointClass* Ahead(const PointClass* point) const;
  PointClass* Behind(const PointClass* point) const;
  // IsWalkPicked of the selection.
  bool Picked(const PointClass* point) const;

 private:
  friend void AppendWalkedPoint(FuncSeamData&, const ObjectClass&, const PointClass*, double,
                                double);
  // The point's place in the list, -1 when it is not in it.
  int Place(const PointClass* point) const;
  PointClass* Neighbour(const PointClass* point, bool next) const;

  FuncSeamData& state_;
  WalkRing* outer_;
  const ObjectClass& source_;
  std::vector<PointClass*> order_;
  std::vector<char> picked_;  // by place
  mutable int hint_ = 0;      // the place found last
  mutable long long looked_ = 0;  // points looked at away from the hint
  mutable std::vector<std::pair<const PointClass*, int>> places_;  // by address, when needed
  // The images of an arc's start and corner that the last append made, while they end the
  // result outline: the start is then the point before the result's last point.
  ObjectClass* result_ = nullptr;
  PointClass* arcStartImage_ = nullptr;
  PointClass* arcCornerImage_ = nullptr;
};

// The first segment selection's object, start, end and picked points, as points of the object
// (never of a de-curved copy); none when the selection has no segment.
ObjectClass* WalkSource(const SelectSegment& selection);
PointClass* WalkStart(const SelectSegment& selection);
PointClass* WalkEnd(const SelectSegment& selection);
bool IsWalkPicked(const SelectSegment& selection, const PointClass* point);

// Appends P's offset image to the command's result outline (and, when P starts an arc in
// walking order, its corner's); d1 is the distance of the segment that ends at P, d2 that of
// the one that starts there. An arc that ends at P gets its corner fitted to the source arc's
// end tangents. While the walk goes on the result's last point is open.
void AppendWalkedPoint(FuncSeamData& state, const ObjectClass& source, const PointClass* P,
                       double d1, double d2);
// Calls append for each picked point of the stretch from S to E, walking ahead from S; a stretch
// that ends where it starts (S is E) runs round the whole outline, S once.
void WalkStretchPoints(const WalkRing& ring, PointClass* S, PointClass* E,
                       const std::function<void(PointClass*)>& append);
// Prepares the second segment selection to continue from point in the first one's direction:
// only its end is asked, on the same object.
void StartSegmentWalk(FuncSeamData& state, PointClass* point);
// The first stretch of a seam allowance from the first segment selection: asks the allowance
// (and, for "Done/Closed", the distance of the rest of the outline), builds the result outline
// and skips the second selection step when the allowance is done. Error is set on cancel.
void BeginSeamAllowance(FuncSeamData& state, bool& Error);
// A further stretch from the second segment selection (prepared by StartSegmentWalk): asks its
// allowance, rebuilds the previous end with the distances before and after it, walks the
// stretch and, for "Done/Closed" (also a "Continue" that reaches the stop point and is answered
// yes to "Close the object?"), closes the allowance as BeginSeamAllowance does. Returns 1 when
// the walk continues, 2 when it was closed, 0 or 3 when it ends open; Error is set on cancel.
// The command keeps the selections: it detaches and deletes the second one, picks its points
// into the first and, on 1, puts a new one prepared by StartSegmentWalk in its place.
int WalkSeamStretch(FuncSeamData& state, bool& Error);
