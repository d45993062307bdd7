/*
 * Builds an offset outline beside a source outline, one walked point at a time. BeginSeamAllowance
 * asks the first distance, creates the result object and walks the first segment; WalkSeamStretch
 * goes on with a further distance, and both can end in CloseAllowance, which runs on to StopPoint.
 * The shared FuncSeamData carries the direction, the side, the distances and the current WalkRing,
 * a snapshot of the source that answers neighbour and pick questions. AppendWalkedPoint does the
 * geometry and reads the result's last point: a corner there means an arc still waits for its end.
 */
#include "geometry/seamwalk.h"

#include <algorithm>
#include <functional>

#include "foundation/curves.h"
#include "geometry/drafting.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/objectcurves.h"
#include "model/selectsegment.h"
#include "model/systemabs.h"

// Its address doubles as the direction flag: Opposite and WalkRing compare the walk state's Step
// with it.
PointClass* WalkForward(const ObjectClass& object, const PointClass* point) {
  return object.NextPoint(point);
}

PointClass* WalkBackward(const ObjectClass& object, const PointClass* point) {
  return object.PrevPoint(point);
}

namespace {

WalkStep Opposite(WalkStep step) { return step == WalkForward ? WalkBackward : WalkForward; }

// The object's point at the place of point (a point of a de-curved copy maps back).
PointClass* OnObject(const ObjectClass* object, PointClass* point) {
  if (!object || !point) return nullptr;
  // A point the object owns is returned as is; any other is looked up by its coordinates.
  if (point->Owner() == object) return point;
  return object->FindPointAt(point->x, point->y);
}

// Leaves other kinds alone, so a corner at the end of the outline survives the switching between
// open and line.
void SetKind(PointClass* point, int from, int to) {
  if (point && point->kind == from) point->kind = to;
}

void DrawOnScreen(ObjectClass* object) {
  if (AbstractGraphics* screen = AbstractGraphics::Screen(); screen && object)
    screen->DrawObject(*object);
}

}  // namespace

ObjectClass* WalkSource(const SelectSegment& selection) { return selection.SegmentObject(); }

PointClass* WalkStart(const SelectSegment& selection) {
  return OnObject(selection.SegmentObject(), selection.StartPoint());
}

PointClass* WalkEnd(const SelectSegment& selection) {
  return OnObject(selection.SegmentObject(), selection.EndPoint());
}

// Compares addresses, not coordinates, so point has to be the very one an entry holds.
bool IsWalkPicked(const SelectSegment& selection, const PointClass* point) {
  if (!point) return false;
  for (const SelectEntry& e : selection.Entries()) {
    if (e.point == point) return true;
  }
  return false;
}

namespace {

// std::less orders pointers to unrelated objects consistently, which the built-in comparison does
// not promise.
bool ByAddress(const std::pair<const PointClass*, int>& a, const PointClass* b) {
  return std::less<const PointClass*>()(a.first, b);
}

}  // namespace

// The ring registers itself in state.Ring and remembers the one before it, so nested rings must
// end in the reverse order of their creation. Picks that are not points of the source are ignored.
WalkRing::WalkRing(FuncSeamData& state, const ObjectClass& source, const SelectSegment* picks)
    : state_(state), outer_(state.Ring), source_(source) {
  for (PointClass* p = source.firstPoint; p; p = p->next) order_.push_back(p);
  if (picks) {
    // Picks stand newest first, one after the other along the outline.
    picked_.assign(order_.size(), 0);
    for (const SelectEntry& e : picks->Entries()) {
      const int i = Place(e.point);
      if (i >= 0) picked_[static_cast<std::size_t>(i)] = 1;
    }
  }
  state.Ring = this;
}

WalkRing::~WalkRing() { state_.Ring = outer_; }

// Tries the place found last and its two neighbours, then widens the search, then turns to a
// sorted index; every success moves hint_ for the next call. With n = 5 and hint_ = 0, d = -1
// gives (0 - 1 + 5) % 5 = 4, the wrap to the last point.
int WalkRing::Place(const PointClass* point) const {
  const int n = PointCount();
  if (!point || n == 0) return -1;
  // A walk asks about the point it stands on and its neighbours.
  for (int d : {0, 1, -1}) {
    const int i = (hint_ + d + n) % n;
    if (order_[static_cast<std::size_t>(i)] == point) return hint_ = i;
  }
  // Farther: outward from there, as long as all such looks stay within a few rounds of the
  // list; then by address.
  if (places_.empty()) {
    // Each round looks at one place on either side, and looked_ adds them up over the ring's life.
    // With n = 100 a fruitless search costs 100 looks, so after four of them the budget of 400 is
    // spent and the next one builds the index.
    int d = 2;
    for (; d <= n / 2 + 1 && looked_ < 4 * static_cast<long long>(n); ++d, looked_ += 2) {
      for (const int i : {(hint_ + d) % n, (hint_ - d % n + n) % n})
        if (order_[static_cast<std::size_t>(i)] == point) return hint_ = i;
    }
    if (d > n / 2 + 1) return -1;  // looked at every point
    places_.reserve(order_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) places_.emplace_back(order_[i], static_cast<int>(i));
    std::sort(places_.begin(), places_.end(), [](const auto& a, const auto& b) {
      return std::less<const PointClass*>()(a.first, b.first);
    });
  }
  const auto it = std::lower_bound(places_.begin(), places_.end(), point, ByAddress);
  // lower_bound gives the first address not below the one sought, which may belong to another
  // point.
  if (it == places_.end() || it->first != point) return -1;
  return hint_ = it->second;
}

PointClass* WalkRing::Neighbour(const PointClass* point, bool next) const {
  const int i = Place(point);
  // A point the list does not hold is answered as the list's own step answers it.
  if (i < 0) return next ? source_.NextPoint(point) : source_.PrevPoint(point);
  const int n = PointCount();
  // Wraps at both ends: with n = 5, place 4 leads on to 0 and place 0 back to 4.
  return order_[static_cast<std::size_t>(next ? (i + 1) % n : (i + n - 1) % n)];
}

// Step is read at the call, so a change of direction in the walk state takes effect at once.
PointClass* WalkRing::Ahead(const PointClass* point) const {
  return Neighbour(point, state_.Step == WalkForward);
}

PointClass* WalkRing::Behind(const PointClass* point) const {
  return Neighbour(point, state_.Step != WalkForward);
}

bool WalkRing::Picked(const PointClass* point) const {
  if (picked_.empty()) return false;
  const int i = Place(point);
  return i >= 0 && picked_[static_cast<std::size_t>(i)];
}

// A corner's image is made together with that of its arc's start and fitted when the arc's end is
// appended. The result's last point is the memory between these calls, so whoever deletes points
// there changes what the next append does. Nothing is appended when the result, P or a neighbour
// is missing.
void AppendWalkedPoint(FuncSeamData& state, const ObjectClass& source, const PointClass* P,
                       double d1, double d2) {
  ObjectClass* R = state.Command ? state.Command->ResultObject() : nullptr;
  if (!R || !P) return;
  // A ring made for another source does not hold P, so the steps then go through the source's own
  // list.
  WalkRing* ring = state.Ring && &state.Ring->Source() == &source ? state.Ring : nullptr;
  const WalkStep ahead = state.Step;
  const WalkStep behind = Opposite(ahead);
  auto Ahead = [&](const PointClass* p) { return ring ? ring->Ahead(p) : ahead(source, p); };
  auto Behind = [&](const PointClass* p) { return ring ? ring->Behind(p) : behind(source, p); };
  PointClass* N = Ahead(P);
  PointClass* B = Behind(P);
  if (!N || !B) return;
  const bool startsArc = N->kind == PointCorner;

  // An arc opened by the previous append ends at P: its source start A0 and corner A1, and the
  // image of its corner, R's last point.
  const PointClass* A1 = nullptr;
  const PointClass* A0 = nullptr;
  PointClass* C2 = nullptr;
  // With a corner last in R, the point behind P is the source arc's corner and the one behind that
  // its start.
  if (R->lastPoint && R->lastPoint->kind == PointCorner) {
    A1 = B;
    A0 = Behind(A1);
    C2 = R->lastPoint;
  }
  // The image of the arc's start stands before its corner's, as the last append made them.
  const bool madeLast = C2 && ring && ring->result_ == R && ring->arcCornerImage_ == C2;
  // The former open end becomes an inner point; a corner keeps its kind.
  SetKind(R->lastPoint, PointOpen, PointLine);

  // Walking backward exchanges left and right, so Side 1 becomes 0 and 0 becomes 1.
  const int side = ahead == WalkForward ? state.Side : (state.Side ? 0 : 1);
  PointClass* Q = R->InsertNewPoint(R->lastPoint);
  Q->CopyFrom(*P);
  Q->kind = startsArc ? PointXarc : PointLine;
  Q->SetBisectorPoint(*B, *P, *N, d1, d2, side);

  PointClass* Q2 = nullptr;
  if (startsArc) {
    const PointClass* K = N;
    // The corner's image follows at once, so the next append finds a corner at the end of R. Its
    // position is provisional until the arc's end is known.
    Q2 = R->InsertNewPoint(Q);
    Q2->CopyFrom(*K);
    Q2->SetBisectorPoint(*Behind(K), *K, *Ahead(K), d1, d2, side);
  }
  // Q is the image of P, the end of the offset arc whose corner C2 is.
  PointClass* S2 = !C2 ? nullptr : madeLast ? ring->arcStartImage_ : R->PrevPoint(C2);
  // Done only now because the fit needs the images of both arc ends, S2 and Q.
  if (A0 && A1 && C2 && S2) {
    PointXY corner = XYOf(*C2);
    AlignCurveCorner(XYOf(*A0), XYOf(*A1), XYOf(*P), XYOf(*S2), corner, XYOf(*Q));
    C2->x = corner.x;
    C2->y = corner.y;
  }
  // Remembering both images spares the next append a PrevPoint call. Without a new arc they are
  // cleared, so an old start is not taken for the current one.
  if (ring) {
    ring->result_ = R;
    ring->arcStartImage_ = Q2 ? Q : nullptr;
    ring->arcCornerImage_ = Q2;
  }
  SetKind(R->lastPoint, PointLine, PointOpen);
}

// guard allows PointCount() + 1 passes, so a walk that misses E still ends. Going round 4 points,
// the first pass lowers guard to 3 and carries on; the fifth is back at S with guard at -1 and
// stops before S is appended again.
void WalkStretchPoints(const WalkRing& ring, PointClass* S, PointClass* E,
                       const std::function<void(PointClass*)>& append) {
  const bool round = S == E;
  int guard = ring.PointCount();
  for (PointClass* p = S; p && guard-- >= 0; p = ring.Ahead(p)) {
    if (round && p == S && guard < ring.PointCount() - 1) break;  // back at the start
    if (ring.Picked(p)) append(p);
    if (p == E && !round) break;
  }
}

// Step is set even when there is no second segment to prepare. The point is mapped onto the source
// first, since it may come from a de-curved copy.
void StartSegmentWalk(FuncSeamData& state, PointClass* point) {
  if (!state.Command) return;
  SelectSegment* F = state.Command->FirstSegment();
  if (!F) return;
  state.Step = F->WalksForward() ? WalkForward : WalkBackward;
  SelectSegment* G = state.Command->SecondSegment();
  if (!G) return;
  ObjectClass* source = WalkSource(*F);
  G->ContinueFrom(OnObject(source, point), source, state.Step == WalkForward);
}

namespace {

// Closes the allowance from the image of E round to the stop point with a distance asked in
// "Offset last segment" (preset to shownWidth); false on cancel.
bool CloseAllowance(FuncSeamData& state, const ObjectClass& source, PointClass* E,
                    double shownWidth) {
  ObjectClass* R = state.Command->ResultObject();
  double shown = SystemIfc().ToDisplayUnits(shownWidth, 0);
  DialogAbs& dialog = DialogIfc();
  dialog.BeginEntryDialog("Offset last segment");
  dialog.AddNumberField("Offset Distance:", &shown);
  if (!dialog.ShowEntryDialog()) return false;
  const double last = SystemIfc().ToInternalUnits(shown, 0);
  // E's image was made before the last distance was known. It goes, along with a corner hanging
  // after it, and the loop below makes it anew.
  if (R->lastPoint && R->lastPoint->kind == PointCorner) R->DeletePoint(R->lastPoint);
  if (R->lastPoint) R->DeletePoint(R->lastPoint);
  {
    WalkRing ring(state, source, nullptr);
    int guard = ring.PointCount();
    for (PointClass* p = E; p && p != state.StopPoint && guard-- >= 0; p = ring.Ahead(p)) {
      // Corner images come with the append of their arc's start, so walking them too would double
      // them.
      if (p->kind == PointCorner) continue;
      AppendWalkedPoint(state, source, p, state.Width, last);
      // With Width 0.5 and last 1, E gets 0.5 before it and 1 after it; the points that follow get
      // 1 on both sides.
      state.Width = last;
    }
  }
  // The stop point's first image used FirstWidth on both sides. It is dropped with its arc corner,
  // if any, and made again at the end of the list, between last and FirstWidth. The ring has ended
  // by now, as it must before the result is changed by other means than AppendWalkedPoint.
  if (R->firstPoint) R->DeletePoint(R->firstPoint);
  if (R->firstPoint && R->firstPoint->kind == PointCorner) R->DeletePoint(R->firstPoint);
  AppendWalkedPoint(state, source, state.StopPoint, last, state.FirstWidth);
  // An open last point would mark the outline as open; as a line it runs on to the first point.
  SetKind(R->lastPoint, PointOpen, PointLine);
  return true;
}

// A stretch of an open outline cannot run round from a point to itself: an error says so and
// the answer is true.
bool RefusedRound(const ObjectClass& source, const PointClass* S, const PointClass* E) {
  // The kind of the last point tells an open outline from a closed one.
  if (S != E || !source.lastPoint || source.lastPoint->kind != PointOpen) return false;
  DialogIfc().ShowError("A stretch of an open outline cannot end where it starts");
  return true;
}

// The point after E is the stop point, or an arc corner followed by it.
bool ReachesStop(const FuncSeamData& state, const ObjectClass& source, const PointClass* E) {
  // Follows state.Step, so the direction must be set before the call. An arc takes two steps, its
  // corner and then its end, hence the second test.
  PointClass* next = state.Step(source, E);
  return next == state.StopPoint ||
         (next && next->kind == PointCorner && state.Step(source, next) == state.StopPoint);
}

}  // namespace

void BeginSeamAllowance(FuncSeamData& state, bool& Error) {
  SelectSegment* F = state.Command ? state.Command->FirstSegment() : nullptr;
  ObjectClass* source = F ? WalkSource(*F) : nullptr;
  PointClass* S = F ? WalkStart(*F) : nullptr;
  PointClass* E = F ? WalkEnd(*F) : nullptr;
  if (!source || !S || !E || RefusedRound(*source, S, E)) {
    Error = true;
    return;
  }
  // The answer steers the rest: 0 cancels, 1 continues with a second segment, 2 closes the
  // allowance and 3 leaves it open.
  int answer = DraftingIfc().AskSeamAllowance(state.Width);
  state.FirstWidth = state.Width;
  if (answer == 0) {
    Error = true;
    return;
  }
  state.StopPoint = S;
  state.Step = F->WalksForward() ? WalkForward : WalkBackward;
  StartSegmentWalk(state, E);
  const bool startPicked = IsWalkPicked(*F, S);

  ObjectClass* R = CurrentDrawing()->NewObject(source->kind);
  // Handed to the command before the walk, because AppendWalkedPoint fetches the result from there
  // and does nothing without it.
  state.Command->SetResultObject(R);
  R->CopyAttributes(*source);
  state.Side = source->Area() < 0 ? 1 : 0;

  const double w = state.Width;
  {
    WalkRing ring(state, *source, F);
    // The walk appends picked points; S is added in front when it is not one of them, and E at the
    // end when S is.
    if (!startPicked) AppendWalkedPoint(state, *source, S, w, w);
    WalkStretchPoints(ring, S, E, [&](PointClass* p) { AppendWalkedPoint(state, *source, p, w, w); });
    if (startPicked) AppendWalkedPoint(state, *source, E, w, w);
  }
  // When E starts an arc, its append also left the arc's corner behind. That arc is not walked
  // yet, so the corner goes and E's image, still marked as an arc start, becomes the open end.
  if (R->lastPoint && R->lastPoint->kind == PointCorner) {
    R->DeletePoint(R->lastPoint);
    if (R->lastPoint) R->lastPoint->kind = PointOpen;
  }
  // Round the whole outline: nothing is left to continue with; the allowance ends closed or open.
  if (answer == 1 && S == E) answer = DialogIfc().AskYesNo("Close the object?") ? 2 : 3;

  if (answer == 2 && !CloseAllowance(state, *source, E, state.Width)) {
    Error = true;
    return;
  }
  if (ReachesStop(state, *source, E)) answer = 2;
  if (answer == 2 || answer == 3) state.Command->SkipNextStep();
  DrawOnScreen(R);
}

int WalkSeamStretch(FuncSeamData& state, bool& Error) {
  SelectSegment* G = state.Command ? state.Command->SecondSegment() : nullptr;
  ObjectClass* R = state.Command ? state.Command->ResultObject() : nullptr;
  ObjectClass* source = G ? WalkSource(*G) : nullptr;
  PointClass* S = G ? WalkStart(*G) : nullptr;
  PointClass* E = G ? WalkEnd(*G) : nullptr;
  if (!R || !source || !S || !E) {
    Error = true;
    return 0;
  }
  // The new distance, preset with the previous one. state.Width holds on to the previous one until
  // S is appended, since S lies between the two.
  double working = state.Width;
  state.Step = G->WalksForward() ? WalkForward : WalkBackward;
  const bool startPicked = IsWalkPicked(*G, S);
  int answer = DraftingIfc().AskSeamAllowance(working);
  if (answer == 0) {
    Error = true;
    return 0;
  }
  // Unlike the cancel above, a 0 from here leaves Error unset: the stretch is still walked and the
  // outline ends open.
  if (answer == 1 && ReachesStop(state, *source, E))
    answer = DialogIfc().AskYesNo("Close the object?") ? 2 : 0;

  DrawOnScreen(R);  // off the screen
  // The last image is that of the previous end, made without the new distance; the walk makes it
  // again. One deletion is enough because a stretch that continues drops a trailing corner before
  // it returns.
  if (R->lastPoint) R->DeletePoint(R->lastPoint);
  {
    WalkRing ring(state, *source, G);
    if (!startPicked) {
      AppendWalkedPoint(state, *source, S, state.Width, working);
      state.Width = working;
    }
    int guard = ring.PointCount();
    for (PointClass* p = S; p && guard-- >= 0; p = ring.Ahead(p)) {
      if (ring.Picked(p)) {
        // When S is picked it arrives here first and gets the old distance before it and the new
        // one after it: with 0.5 and then 1, S gets 0.5 and 1, the next point 1 and 1.
        AppendWalkedPoint(state, *source, p, state.Width, working);
        state.Width = working;
      }
      if (p == E) break;
    }
    // Width already equals working here, because S was appended in the loop.
    if (startPicked) AppendWalkedPoint(state, *source, E, state.Width, state.Width);
  }
  state.Width = working;

  if (answer == 2) {
    if (!CloseAllowance(state, *source, E, working)) {
      Error = true;
      return 0;
    }
  } else if (R->lastPoint && R->lastPoint->kind == PointCorner) {
    // An arc that begins at E belongs to a further stretch, which makes the corner again when it
    // rebuilds E's image.
    R->DeletePoint(R->lastPoint);
    if (R->lastPoint) R->lastPoint->kind = PointOpen;
  }
  // Puts the changed outline back on the screen after the draw above took the old one off.
  DrawOnScreen(R);
  return answer;
}
