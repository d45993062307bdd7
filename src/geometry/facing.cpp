#include "geometry/facing.h"

#include <cmath>

#include "foundation/mathcommon.h"
#include "geometry/drafting.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/selectsegment.h"
#include "model/surgery.h"
#include "model/systemabs.h"

bool DirectionsDiffer(const PointClass& A, const PointClass& B, const PointClass& C,
                      const PointClass& D) {
  const double a = A.AngleTo(B);
  const double c = C.AngleTo(D);
  return std::fabs(std::sin(std::fabs(a) - std::fabs(c))) >= std::sin(Pi / 4);
}

namespace {

WalkStep Behind(const FuncSeamData& state) {
  return state.Step == WalkForward ? WalkBackward : WalkForward;
}

// The meeting point of the unbounded lines P1P2 and P3P4; false when they are parallel to
// within rounding (the sine of their angle below 1e-9).
bool MeetingPoint(const PointClass& p1, const PointClass& p2, const PointClass& p3,
                  const PointClass& p4, double& x, double& y) {
  const double ux = p2.x - p1.x, uy = p2.y - p1.y, vx = p4.x - p3.x, vy = p4.y - p3.y;
  const double cross = ux * vy - uy * vx;
  if (std::fabs(cross) <= 1e-9 * std::hypot(ux, uy) * std::hypot(vx, vy)) return false;
  return IntersectLinesXY(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y, x, y);
}

PointClass Midpoint(const PointClass& a, const PointClass& b) {
  return PointClass((a.x + b.x) / 2, (a.y + b.y) / 2);
}

// The stretch being faced and the facing being built.
struct Stretch {
  ObjectClass* source = nullptr;
  SelectSegment* selection = nullptr;
  PointClass* S = nullptr;
  PointClass* E = nullptr;
  ObjectClass* R = nullptr;
};

// The width entry dialog on the values (inches, shown in display units); false on cancel.
bool AskWidths(const char* label1, double& w1, const char* label2, double* w2, bool presetOne) {
  SystemAbstract& sys = SystemIfc();
  double shown1 = presetOne ? 1.0 : sys.ToDisplayUnits(w1, 0);
  double shown2 = w2 ? (presetOne ? 1.0 : sys.ToDisplayUnits(*w2, 0)) : 0;
  DialogAbs& dialog = DialogIfc();
  dialog.BeginEntryDialog("Width of Facing");
  dialog.AddNumberField(label1, &shown1);
  if (w2) dialog.AddNumberField(label2, &shown2);
  if (!dialog.ShowEntryDialog()) return false;
  w1 = sys.ToInternalUnits(shown1, 0);
  if (w2) *w2 = sys.ToInternalUnits(shown2, 0);
  return true;
}

// Steps W1 to W4: the stretch walked at -first for its start and -rest for every later point.
bool WalkStretch(FuncSeamData& state, Stretch& st, double first, double rest) {
  st.selection = state.Command ? state.Command->FirstSegment() : nullptr;
  if (!st.selection) return false;
  st.source = WalkSource(*st.selection);
  st.S = WalkStart(*st.selection);
  st.E = WalkEnd(*st.selection);
  if (!st.source || !st.S || !st.E) return false;
  state.StopPoint = st.S;
  state.Step = st.selection->WalksForward() ? WalkForward : WalkBackward;
  StartSegmentWalk(state, st.E);
  const bool startPicked = IsWalkPicked(*st.selection, st.S);

  st.R = CurrentDrawing()->NewObject(st.source->kind);
  state.Command->SetResultObject(st.R);
  state.Side = st.source->Area() < 0 ? 1 : 0;

  bool isFirst = true;
  auto append = [&](const PointClass* p) {
    const double w = isFirst ? first : rest;
    isFirst = false;
    AppendWalkedPoint(state, *st.source, p, -w, -w);
  };
  WalkRing ring(state, *st.source, st.selection);
  if (!startPicked) append(st.S);
  WalkStretchPoints(ring, st.S, st.E, append);
  if (startPicked) append(st.E);
  state.Command->SkipNextStep();
  return st.R->firstPoint != nullptr;
}

// Step W5: copies of the source points from S to F close the facing in the source's order.
// Returns the copy of F.
PointClass* CloseWithStretch(FuncSeamData& state, Stretch& st, PointClass* F) {
  ObjectClass& R = *st.R;
  const ObjectClass& source = *st.source;
  PointClass* from = st.S;
  PointClass* to = F;
  if (state.Step == WalkForward) {
    R.Reverse();
  } else {
    from = F;
    to = st.S;
  }
  PointClass* copyOfF = nullptr;
  int guard = source.PointCount();
  for (PointClass* p = from; p && guard-- >= 0; p = source.NextPoint(p)) {
    PointClass* q = R.AddPoint(p->x, p->y, PointLine);
    q->CopyFrom(*p);
    if (p == F) copyOfF = q;
    if (p == to) break;
  }
  return copyOfF;
}

// Makes the edge X->Y of the facing an arc that follows the source arc whose corner is corner.
void ArcEdge(ObjectClass& R, const ObjectClass& source, PointClass* corner, PointClass* X,
             PointClass* Y) {
  if (!corner || !X || !Y || corner->kind != PointCorner) return;
  PointClass* start = source.PrevPoint(corner);
  PointClass* end = source.NextPoint(corner);
  PointClass* K = R.InsertNewPoint(X);
  if (!K || !start || !end) return;
  X->kind = PointXarc;
  K->kind = PointCorner;
  K->PlaceCorner(*start, *corner, *end, *X, *Y);
}

// Steps W6 and W7. H is the image of S, lastOffset the facing's last offset point, copyOfF the
// copy of the far end F and N the source point ahead of F.
void FinishEnds(FuncSeamData& state, Stretch& st, PointClass* H, PointClass* lastOffset,
                PointClass* copyOfF, PointClass* N) {
  ObjectClass& R = *st.R;
  const bool forward = state.Step == WalkForward;
  PointClass* B = Behind(state)(*st.source, st.S);
  if (B && B->kind == PointCorner) {
    if (forward)
      ArcEdge(R, *st.source, B, H, R.NextPoint(H));
    else
      ArcEdge(R, *st.source, B, R.lastPoint, H);
  }
  if (N && N->kind == PointCorner) {
    if (forward)
      ArcEdge(R, *st.source, N, copyOfF, lastOffset);
    else
      ArcEdge(R, *st.source, N, lastOffset, copyOfF);
  }
  for (PointClass* p = R.firstPoint; p; p = p->next) {
    if (p->kind == PointOpen) p->kind = PointLine;
  }
}

// A facing is a band along a stretch with two ends: a stretch from a point to itself (the whole
// outline) has none, and is refused with a message.
bool RefusedStretch(const FuncSeamData& state) {
  SelectSegment* selection = state.Command ? state.Command->FirstSegment() : nullptr;
  PointClass* S = selection ? WalkStart(*selection) : nullptr;
  if (!S || S != WalkEnd(*selection)) return false;
  DialogIfc().ShowError("A facing cannot end where it starts");
  return true;
}

}  // namespace

void MakeFacing(FuncSeamData& state, bool& Error) {
  if (RefusedStretch(state)) {
    Error = true;
    return;
  }
  DraftingMemory& memory = Drafting().memory;
  double width = memory.facingWidth;
  if (!AskWidths("Width", width, nullptr, nullptr, memory.facingWidth == 0)) {
    Error = true;
    return;
  }
  memory.facingWidth = width;
  const double w = width;

  Stretch st;
  if (!WalkStretch(state, st, w, w)) {
    Error = true;
    return;
  }
  ObjectClass& R = *st.R;
  if (R.lastPoint->kind == PointCorner) {
    R.DeletePoint(R.lastPoint);
    R.lastPoint->kind = PointLine;
  }
  PointClass* H = R.firstPoint;
  PointClass* G = R.lastPoint;
  PointClass* B = Behind(state)(*st.source, st.S);
  PointClass* A = state.Step(*st.source, st.E);
  PointClass moved;
  if (H != G && DirectionsDiffer(*st.S, *B, *H, *R.NextPoint(H)) &&
      ObjectClass::PointAtDistance(st.source, *st.S, w, Midpoint(*st.S, *B), moved)) {
    H->x = moved.x;
    H->y = moved.y;
  }
  if (H != G && DirectionsDiffer(*st.E, *A, *G, *R.PrevPoint(G)) &&
      ObjectClass::PointAtDistance(st.source, *st.E, w, Midpoint(*st.E, *A), moved)) {
    G->x = moved.x;
    G->y = moved.y;
  }
  PointClass* copyOfF = CloseWithStretch(state, st, st.E);
  if (G->kind == PointOpen) G->kind = PointLine;
  if (R.lastPoint->kind == PointXarc) R.lastPoint->kind = PointLine;
  FinishEnds(state, st, H, G, copyOfF, A);
}

void MakeCurvedFacing(FuncSeamData& state, bool& Error) {
  if (RefusedStretch(state)) {
    Error = true;
    return;
  }
  DraftingMemory& memory = Drafting().memory;
  double w1 = memory.facingEndOneWidth, w2 = memory.facingEndTwoWidth;
  if (!AskWidths("End One", w1, "End Two", &w2, memory.facingEndOneWidth == 0)) {
    Error = true;
    return;
  }
  memory.facingEndOneWidth = w1;
  memory.facingEndTwoWidth = w2;

  Stretch st;
  if (!WalkStretch(state, st, w1, w2)) {
    Error = true;
    return;
  }
  ObjectClass& R = *st.R;
  const ObjectClass& source = *st.source;
  if (R.lastPoint->kind == PointCorner) {
    R.DeletePoint(R.lastPoint);
    R.lastPoint->kind = PointOpen;
  }
  PointClass* H = R.firstPoint;
  PointClass* G = R.lastPoint;
  if (H == G) {
    Error = true;
    return;
  }

  // The start end: on the outline at w1 from S, else the offset point.
  PointClass* B = Behind(state)(source, st.S);
  PointClass T1(H->x, H->y);
  ObjectClass::PointAtDistance(&source, *st.S, w1, Midpoint(*st.S, *B), T1);
  PointClass L1;
  L1.SetPolar(T1.x, T1.y, 1.0, st.S->AngleTo(*B) + Pi / 2);

  // The far end, moved on while the outline runs parallel to the last offset segment.
  PointClass* F = st.E;
  PointClass* N = state.Step(source, st.E);
  const PointClass* G2 = R.PrevPoint(G);
  bool extended = false;
  double ix = 0, iy = 0;
  for (int guard = source.PointCount(); guard > 0; --guard) {
    if (MeetingPoint(*F, *N, *G2, *G, ix, iy)) break;
    F = N;
    N = state.Step(source, N);
    extended = true;
  }
  PointClass T2(G->x, G->y);
  ObjectClass::PointAtDistance(&source, *F, w2, Midpoint(*F, *N), T2);
  PointClass L2;
  L2.SetPolar(T2.x, T2.y, 1.0, F->AngleTo(*N) + Pi / 2);

  while (R.firstPoint->next != R.lastPoint) R.DeletePoint(R.firstPoint->next);

  double kx = 0, ky = 0;
  if (!MeetingPoint(T1, L1, T2, L2, kx, ky)) {
    DialogIfc().ShowError("Can not make a curved facing here");
    Error = true;
    return;
  }
  if (!source.ContainsPoint(kx, ky)) {
    DraftingIfc().Beep();
    DraftingIfc().ShowPrompt("Facing corner point should be moved :");
  }
  R.AddPoint(kx, ky, PointCorner, H);
  H->kind = PointXarc;
  H->x = T1.x;
  H->y = T1.y;

  PointClass* lastOffset = G;
  if (extended) {
    if (DialogIfc().AskYesNo("Do you want to extend this facing?"))
      lastOffset = R.AddPoint(T2.x, T2.y, PointLine, G);
    else
      F = st.E;
  } else {
    G->x = T2.x;
    G->y = T2.y;
  }
  PointClass* copyOfF = CloseWithStretch(state, st, F);
  if (G->kind == PointOpen) G->kind = PointLine;
  if (R.lastPoint->kind == PointXarc) R.lastPoint->kind = PointLine;
  FinishEnds(state, st, H, lastOffset, copyOfF, N);
  MatchSharedCurveCorners(source, R);
}
