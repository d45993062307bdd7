// Handlers of the home module's fold commands: Dart, Pleat and HalfPleat.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "commands/cutline.h"
#include "commands/handlers.h"
#include "commands/homeshared.h"
#include "core/function.h"
#include "foundation/curves.h"
#include "foundation/mathcommon.h"
#include "geometry/cutclass.h"
#include "geometry/drafting.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/objectcurves.h"
#include "model/outline.h"
#include "model/select.h"
#include "model/systemabs.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kCenterLine = 2;

PointXY XY(const PointClass& p) { return PointXY{p.x, p.y}; }

// The piece's group id, a new one when it has none.
int GroupOf(ObjectClass& piece) {
  if (piece.groupId == 0) piece.SetGroup(CurrentDrawing()->NewGroupId());
  return piece.groupId;
}

PointClass Mirrored(const PointClass& p, const PointClass& a, const PointClass& b) {
  PointClass m(p);
  MirrorPoint(m.x, m.y, a.x, a.y, b.x, b.y, p.x, p.y);
  return m;
}

// ---- Dart

void DartSelThree(TFunction*, SelBackup& selOne, SelBackup& selTwo, SelBackup& selThree,
                  bool& error) {
  ObjectClass* objects[3] = {};
  PointClass* points[3] = {};
  SelBackup* records[3] = {&selOne, &selTwo, &selThree};
  for (int i = 0; i < 3; ++i) {
    FirstPick(records[i]->Selection, objects[i], points[i]);
    if (SelectType* s = records[i]->Selection) {
      s->SetPreviewFlag(true);
      s->SetLinks(s);
    }
  }
  // Unlinked first, so no selection outlives one it refers to.
  for (SelBackup* r : records) {
    if (r->Selection) r->Selection->Clear(false, true);
    r->Selection = nullptr;
    r->Finished = true;
  }
  ObjectClass* piece = objects[0];
  PointClass *F = points[0], *T = points[1], *A = points[2];
  if (piece == nullptr || objects[1] != piece || objects[2] != piece || !F || !T || !A) {
    DialogIfc().ShowError("Points aren't on the same object");
    error = true;
    return;
  }
  // The way round: backwards from the apex, T met first means T, A, F in point order.
  bool reversed = false;
  {
    PointClass* p = A;
    for (int guard = piece->PointCount(); guard > 0; --guard) {
      p = piece->PrevVertex(p);
      if (p == nullptr || p == A) break;
      if (p == T || p == F) {
        reversed = p == T;
        break;
      }
    }
  }
  PointClass* G = reversed ? piece->NextVertex(F) : piece->PrevVertex(F);
  if (G == nullptr) {
    error = true;
    return;
  }
  // The outer segment's arc: G, corner, F or F, corner, G in point order.
  PointClass* arcStart = reversed ? F : G;
  PointClass* arcCorner = piece->NextPoint(arcStart);
  const bool arc = arcStart->kind == PointXarc && arcCorner && arcCorner->kind == PointCorner;
  const PointClass M((F->x + T->x) / 2, (F->y + T->y) / 2, PointLine);

  auto Q = std::make_unique<ObjectClass>(ObjectPoly);
  if (!arc) {
    const PointClass G2 = Mirrored(*G, *A, *F);
    PointClass U(0, 0, PointLine);
    if (!U.IntersectLines(*A, M, *F, G2)) {
      error = true;
      return;
    }
    Q->AddPoint(F->x, F->y, PointLine);
    Q->AddPoint(U.x, U.y, PointLine);
    Q->AddPoint(T->x, T->y, PointOpen);
  } else {
    // The arc mirrored across A-F, from F.
    ObjectClass mirrored(ObjectPoly);
    mirrored.AddPoint(F->x, F->y, PointXarc);
    const PointClass K2 = Mirrored(*arcCorner, *A, *F);
    const PointClass G2 = Mirrored(*G, *A, *F);
    mirrored.AddPoint(K2.x, K2.y, PointCorner);
    mirrored.AddPoint(G2.x, G2.y, PointLine);
    const double a = A->AngleTo(M);
    PointClass L1(M.x - 100 * std::cos(a), M.y - 100 * std::sin(a), PointLine);
    PointClass L2(M.x + 100 * std::cos(a), M.y + 100 * std::sin(a), PointLine);
    // Where the fold line meets it, on the curve's cut steps whatever steps draw it.
    PointClass c1, c2;
    const int n = LineCurveIntersect(mirrored, *mirrored.firstPoint, L1, L2, c1, c2, true, true);
    if (n <= 0) return;  // no crossing: nothing changes
    const PointClass& c = n == 1 || F->DistanceTo(c1) <= F->DistanceTo(c2) ? c1 : c2;
    Q->AddPoint(F->x, F->y, PointXarc);
    PointClass* corner = Q->AddPoint(c.x, c.y, PointCorner);
    Q->AddPoint(c.x, c.y, PointLine);
    Q->AddPoint(T->x, T->y, PointOpen);
    // The cap follows the mirrored arc from F to the crossing.
    const PointXY k = PlaceCorner(XY(*mirrored.firstPoint), XY(K2), XY(G2), XY(*F), XY(c));
    corner->x = k.x;
    corner->y = k.y;
  }
  ObjectClass* legs = CurrentDrawing()->NewObject(ObjectPoly);
  legs->CopyFrom(*Q);
  if (reversed) {
    legs->Reverse();
    piece->CopyPointRange(T, F, *legs, legs->firstPoint, *legs->lastPoint);
  } else {
    piece->CopyPointRange(F, T, *legs, legs->firstPoint, *legs->lastPoint);
  }
  legs->SetGroup(GroupOf(*piece));
}

// ---- Pleat

void PleatSelOne(TFunction* sender, SelBackup&, bool&) { StartCutLine(sender); }

void PleatMovingOne(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                    SelBackup&, bool&) {
  MoveCutLine(sender, selOne, x, y);
}

void PleatInputOne(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                   SelBackup&, bool&) {
  MoveCutLine(sender, selOne, x, y);
  FixCutLineStart(sender);
}

// The sign of the side of the fold line (from L0 at angle) that a centroid lies on.
bool LeftOfFold(const PointClass& L0, double angle, const PointClass& centroid) {
  return std::sin(L0.AngleTo(centroid) - angle) < 0;
}

PointClass Centroid(const ObjectClass& o) {
  PointClass c;
  c.SetToCentroid(o);
  return c;
}

// A copy of the object, of its kind (a marker piece gives a poly), in no drawing.
std::unique_ptr<ObjectClass> PolyCopy(const ObjectClass& o) {
  auto copy = std::make_unique<ObjectClass>(ObjectPoly);
  copy->CopyFrom(o);
  copy->SetKind(o.BaseKind());
  return copy;
}

void PleatInputTwo(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                   SelBackup&, bool& error) {
  MoveCutLine(sender, selOne, x, y);
  ObjectClass* line = sender->FTempObject;
  if (line == nullptr || line->PointCount() < 2) {
    error = true;
    return;
  }
  // The depth: the first dialog shows it unconverted; kept in inches, cancelled or not.
  DraftingMemory& memory = Drafting().memory;
  SystemAbstract& system = SystemIfc();
  const double offered = memory.pleatDepthSet ? system.ToDisplayUnits(memory.pleatDepth, 0) : memory.pleatDepth;
  double shown = offered;
  const bool set = memory.pleatDepthSet;
  memory.pleatDepthSet = true;
  const bool ok = DialogIfc().AskPleatDepth(shown);
  memory.pleatDepth = set ? system.LengthFromForm(memory.pleatDepth, offered, shown) : system.ToInternalUnits(shown, 0);
  if (!ok) {
    error = true;
    return;
  }
  const double depth = memory.pleatDepth;
  ObjectClass* P = nullptr;
  ObjectClass* P2 = SplitPickedAlongLine(sender, selOne, P);
  if (P2 == nullptr) {
    error = true;
    return;
  }
  const int group = GroupOf(*P);
  // The part to fold: asked until Yes; a closed question ends the command.
  SelectType* highlight = selOne.Selection;
  ObjectClass* D = P2;
  for (;;) {
    if (highlight) highlight->TogglePick(D, true, nullptr, GroupAlone, true);
    const int answer = DialogIfc().AskYesNoOrClose("Is this the right object to fold?");
    if (highlight) highlight->TogglePick(D, true, nullptr, GroupAlone, true);
    if (answer == 1) break;
    if (answer < 0) {
      error = true;
      return;
    }
    D = D == P2 ? P : P2;
  }
  ObjectClass* E = D == P2 ? P : P2;
  PointClass L0(*line->firstPoint), L1(*line->firstPoint->next);
  const double foldAngle = L0.AngleTo(L1);

  // The folded part mirrored across the fold line.
  std::unique_ptr<ObjectClass> C = PolyCopy(*D);
  for (PointClass* p = C->firstPoint; p; p = p->next) MirrorPoint(p->x, p->y, L0.x, L0.y, L1.x, L1.y, p->x, p->y);

  // The spread, away from the folded part.
  double sx = 0, sy = 0;
  PolarXY(0.0, 0.0, 2 * depth, foldAngle + kPi / 2, sx, sy);
  const PointClass cD = Centroid(*D), cE = Centroid(*E);
  const PointClass moved(cE.x + sx, cE.y + sy, PointLine);
  if (moved.DistanceTo(cD) < cE.DistanceTo(cD)) {
    sx = -sx;
    sy = -sy;
  }
  // The piece's group follows the spread, save what lies on the folded part's side.
  const bool sideD = LeftOfFold(L0, foldAngle, cD);
  DrawingData* drawing = CurrentDrawing();
  for (ObjectClass* member : drawing->GroupMembers(group)) {
    if (member == P) continue;
    if (LeftOfFold(L0, foldAngle, Centroid(*member)) == sideD) continue;
    member->MoveFrom(*member, sx, sy);
  }
  P2->SetGroup(group);

  // The middle line, across the mirrored part.
  ObjectClass K(ObjectPoly);
  K.AddPoint(L0.x + sx / 2, L0.y + sy / 2, PointLine);
  K.AddPoint(L1.x + sx / 2, L1.y + sy / 2, PointOpen);
  for (PointClass* p = line->firstPoint; p; p = p->next) {
    p->x += sx / 2;
    p->y += sy / 2;
  }
  const PointClass M0(*K.firstPoint), M1(*K.lastPoint);
  C->BoxEdgeCrossings(K);
  // The underlay's first layer: the part of the mirror on the folded part's side of K.
  auto C2 = std::make_unique<ObjectClass>(ObjectPoly);
  C2->SetKind(P->BaseKind());
  C2->FitToNeighbour(*C, K);
  std::unique_ptr<ObjectClass> A = Centroid(*C).DistanceTo(cD) <= Centroid(*C2).DistanceTo(cD)
                                       ? std::move(C)
                                       : std::move(C2);
  // The second layer: the first mirrored across the moved fold line.
  auto B = std::make_unique<ObjectClass>(ObjectPoly);
  B->SetKind(D->kind);
  B->CopyAttributes(*D);
  for (const PointClass* p = A->firstPoint; p; p = p->next) {
    double mx = p->x, my = p->y;
    MirrorPoint(mx, my, M0.x, M0.y, M1.x, M1.y, p->x, p->y);
    B->AddPoint(mx, my, p->kind);
  }
  E->MoveFrom(*E, sx, sy);
  A->FindClosestPoints(*B);
  E->FindClosestPoints(*A);
  D->FindClosestPoints(*A);
  E->FindClosestPoints(*D);
  ObjectClass* a = A.release();
  ObjectClass* b = B.release();
  drawing->InsertObjectBefore(a, D);
  drawing->InsertObjectBefore(b, D);
  for (ObjectClass* o : {a, D, b}) {
    o->SetLineStyle(LineType(kCenterLine));
    o->SetGroup(group);
  }
}

// ---- HalfPleat

void HalfPleatSelOne(TFunction*, SelBackup& selOne, bool& error) {
  ObjectClass* P = nullptr;
  PointClass* S = nullptr;
  if (!FirstPick(selOne.Selection, P, S) || S == nullptr) {
    error = true;
    return;
  }
  PointClass* N = P->NextPoint(S);
  if (N == nullptr || N == S) {
    error = true;
    return;
  }
  std::unique_ptr<ObjectClass> R = PolyCopy(*P);
  for (PointClass* p = R->firstPoint; p; p = p->next) MirrorPoint(p->x, p->y, S->x, S->y, N->x, N->y, p->x, p->y);
  const double a = S->AngleTo(*N);

  DraftingMemory& memory = Drafting().memory;
  SystemAbstract& system = SystemIfc();
  const double offered = memory.halfPleatWidth == 0 ? 1 : system.ToDisplayUnits(memory.halfPleatWidth, 0);
  double shown = offered;
  DialogAbs& dialog = DialogIfc();
  dialog.BeginEntryDialog("Pleat depth");
  dialog.AddNumberField("Width", &shown);
  const bool ok = dialog.ShowEntryDialog();
  memory.halfPleatWidth = memory.halfPleatWidth == 0 ? system.ToInternalUnits(shown, 0)
                                                     : system.LengthFromForm(memory.halfPleatWidth, offered, shown);
  if (!ok) {
    error = true;
    return;
  }
  const double width = memory.halfPleatWidth;
  double ox = 0, oy = 0;
  PolarXY(0.0, 0.0, width, a + kPi / 2, ox, oy);
  const PointClass G = Centroid(*P);
  PointClass Q0(S->x + ox, S->y + oy, PointLine);
  if (Q0.DistanceTo(G) < S->DistanceTo(G)) Q0 = PointClass(S->x - ox, S->y - oy, PointLine);
  OutlineBox box;
  OutlineBoxOf(*P, box);
  const double e = std::max(box.right - box.left, box.top - box.bottom);
  ObjectClass cutLine(ObjectPoly);
  cutLine.AddPoint(Q0.x - e * std::cos(a), Q0.y - e * std::sin(a), PointLine);
  cutLine.AddPoint(Q0.x + e * std::cos(a), Q0.y + e * std::sin(a), PointOpen);

  // The mirrored piece cut by the line; the piece nearest to P's centroid is kept. Every piece
  // lives until the engine is done: it knows the points it put on arcs by their addresses, which
  // a dropped piece would hand on to the next one's points.
  std::vector<std::unique_ptr<ObjectClass>> pieces;
  std::unique_ptr<ObjectClass> kept;
  try {
    CutClass engine(1);
    engine.A = std::make_unique<CutObject>(*R);
    engine.B = std::make_unique<CutObject>(cutLine);
    engine.SplitSegments();
    engine.FindIntersections(*R, cutLine);
    std::size_t nearest = 0;
    double keptDistance = 0;
    for (const auto& face : engine.faces) {
      std::unique_ptr<ObjectClass> piece(face->BuildObject(engine));
      if (!piece) continue;
      piece->CopyAttributes(*R);
      engine.RestoreArcs(*piece, *R, nullptr);
      engine.RestoreArcs(*piece, cutLine, nullptr);
      engine.CopyPointAttributes(*piece, *R, cutLine);
      const double d = Centroid(*piece).DistanceTo(G);
      if (pieces.empty() || d < keptDistance) {
        nearest = pieces.size();
        keptDistance = d;
      }
      pieces.push_back(std::move(piece));
    }
    if (!pieces.empty()) kept = std::move(pieces[nearest]);
  } catch (const CutLinkError& e) {
    dialog.ShowError(e.what());
    error = true;
    return;
  }
  if (!kept) {
    error = true;
    return;
  }
  kept->SetGroup(GroupOf(*P));
  P->FindClosestPoints(*kept);
  kept->SetLineStyle(LineType(kCenterLine));
  CurrentDrawing()->InsertObjectBefore(kept.release(), P);
}

}  // namespace

void AddPleatHandlers(HandlerTable& h) {
  h["DartSelThree"] = TSelThreeEvent(DartSelThree);
  h["PleatSelOne"] = TSelOneEvent(PleatSelOne);
  h["PleatMovingOne"] = TMyMouseEvent(PleatMovingOne);
  h["PleatInputOne"] = TMyMouseEvent(PleatInputOne);
  h["PleatMovingTwo"] = TMyMouseEvent(PleatMovingOne);
  h["PleatInputTwo"] = TMyMouseEvent(PleatInputTwo);
  h["HalfPleatSelOne"] = TSelOneEvent(HalfPleatSelOne);
}
