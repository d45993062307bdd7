// Handlers of the home module that change a piece's outline: QuickCut, AddMeasureVertex, Dist
// and CloseObj.
#include <cmath>
#include <cstdio>
#include <vector>

#include "commands/commandwork.h"
#include "commands/cutline.h"
#include "commands/handlers.h"
#include "commands/homeshared.h"
#include "core/function.h"
#include "geometry/drafting.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/outline.h"
#include "model/select.h"
#include "model/selectsegment.h"
#include "model/systemabs.h"

namespace {

void XorDraw(ObjectClass* object) {
  if (object == nullptr) return;
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->DrawObject(*object);
}

// ---- QuickCut (also the fold line of Pleat)

}  // namespace

// A preview line "Line" of one open point at (0, 0), kept as the command's temporary object.
void StartCutLine(TFunction* sender) {
  ObjectClass* line = CurrentDrawing()->NewPreviewObject("Line");
  line->AddPoint(0, 0, PointOpen);
  line->state |= ObjectTemporary;
  sender->FTempObject = line;
  XorDraw(line);
}

// The line's first point follows the pointer along the picked object's outline (its arcs by
// their curves, whatever steps draw them).
void MoveCutLine(TFunction* sender, SelBackup& selOne, double x, double y) {
  ObjectClass* line = sender->FTempObject;
  ObjectClass* object = nullptr;
  PointClass* point = nullptr;
  if (line == nullptr || line->firstPoint == nullptr || !FirstPick(selOne.Selection, object, point))
    return;
  XorDraw(line);
  PointClass* start = nullptr;
  double nx = x, ny = y;
  NearestPointOnObject(PointClass(x, y, PointLine), *object, nx, ny, start, true);
  line->firstPoint->x = nx;
  line->firstPoint->y = ny;
  XorDraw(line);
}

// The first end of the line is fixed where it is: an open point is appended there.
void FixCutLineStart(TFunction* sender) {
  ObjectClass* line = sender->FTempObject;
  if (line == nullptr || line->firstPoint == nullptr) return;
  XorDraw(line);
  line->firstPoint->kind = PointLine;
  line->AddPoint(line->firstPoint->x, line->firstPoint->y, PointOpen);
  XorDraw(line);
}

// Splits the picked object along the line: a new object of its kind (a marker piece gives a
// poly) is appended and receives the outline from the line's last point (the first click)
// forward to its first; the picked object keeps the rest. Returns the new object, or none (also
// when both ends of the line meet the outline at one place, or inside one arc with only a part
// too short to stay an arc between them: there is nothing to cut off).
ObjectClass* SplitPickedAlongLine(TFunction* sender, SelBackup& selOne, ObjectClass*& picked) {
  ObjectClass* line = sender->FTempObject;
  ObjectClass* object = nullptr;
  PointClass* point = nullptr;
  picked = nullptr;
  if (line == nullptr || line->PointCount() < 2 || !FirstPick(selOne.Selection, object, point))
    return nullptr;
  selOne.Selection->TogglePick(object, false, point, GroupAlone, true);
  ObjectClass* piece = CurrentDrawing()->NewObject(object->BaseKind());
  piece->FitToNeighbour(*object, *line);
  picked = object;
  if (piece->firstPoint == nullptr) {
    CurrentDrawing()->UnlinkObject(piece);
    delete piece;
    return nullptr;
  }
  return piece;
}

namespace {

void QuickCutSelOne(TFunction* sender, SelBackup&, bool&) { StartCutLine(sender); }

void QuickCutMovingOne(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                       SelBackup&, bool&) {
  MoveCutLine(sender, selOne, x, y);
}

void QuickCutInputOne(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                      SelBackup&, bool&) {
  MoveCutLine(sender, selOne, x, y);
  FixCutLineStart(sender);
}

void QuickCutInputTwo(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                      SelBackup&, bool& error) {
  MoveCutLine(sender, selOne, x, y);
  ObjectClass* picked = nullptr;
  if (SplitPickedAlongLine(sender, selOne, picked) == nullptr) error = true;
}

// ---- AddMeasureVertex

void HideMark(CommandWork& w) {
  if (w.PointY[0] == 0) return;
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->CrossMark(w.PointX[1], w.PointY[1], 5);
  w.PointY[0] = 0;
}

void AddMeasureVertexSelOne(TFunction* sender, SelBackup& selOne, bool& error) {
  double& kept = Drafting().memory.measuredDistance;
  DialogAbs& dialog = DialogIfc();
  dialog.BeginEntryDialog("Snap to Measured Distance");
  dialog.AddNumberField("Distance :", &kept);
  if (!dialog.ShowEntryDialog() || kept == 0) {
    error = true;
    return;
  }
  CommandWork& w = WorkOf(sender);
  w.PointX[0] = SystemIfc().ToInternalUnits(kept, 0);
  w.PointY[0] = 0;
  ObjectClass* object = nullptr;
  PointClass* start = nullptr;
  if (!FirstPick(selOne.Selection, object, start)) {
    error = true;
    return;
  }
  // Not a number is no distance either.
  if (!(SegmentLength(*object, *start) >= w.PointX[0])) {
    dialog.ShowError("Distance greater than segment");
    error = true;
  }
}

void AddMeasureVertexMovingOne(TFunction* sender, double& x, double& y, SelBackup& selOne,
                               SelBackup&, SelBackup&, bool&) {
  CommandWork& w = WorkOf(sender);
  HideMark(w);
  ObjectClass* object = nullptr;
  PointClass* start = nullptr;
  if (!FirstPick(selOne.Selection, object, start)) return;
  const double length = SegmentLength(*object, *start);
  PointClass a, b;
  if (!PointAlongSegment(*object, *start, w.PointX[0], a)) a = *start;
  if (!PointAlongSegment(*object, *start, length - w.PointX[0], b)) b = a;
  const PointClass pointer(x, y, PointLine);
  const PointClass& at = pointer.DistanceTo(a) < pointer.DistanceTo(b) ? a : b;
  w.PointX[1] = at.x;
  w.PointY[1] = at.y;
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->CrossMark(at.x, at.y, 5);
  w.PointY[0] = 1;
}

void AddMeasureVertexInputOne(TFunction* sender, double& x, double& y, SelBackup& selOne,
                              SelBackup& s2, SelBackup& s3, bool& error) {
  AddMeasureVertexMovingOne(sender, x, y, selOne, s2, s3, error);
  CommandWork& w = WorkOf(sender);
  HideMark(w);
  ObjectClass* object = nullptr;
  PointClass* P = nullptr;
  if (!FirstPick(selOne.Selection, object, P)) {
    error = true;
    return;
  }
  const double px = w.PointX[1], py = w.PointY[1];
  PointClass* C = P->kind == PointXarc ? object->NextPoint(P) : nullptr;
  PointClass* E = C ? object->NextPoint(C) : nullptr;
  if (C == nullptr || E == nullptr || C->kind != PointCorner) {
    PointClass* added = object->InsertNewPoint(P);
    if (added == nullptr) {
      error = true;
      return;
    }
    added->x = px;
    added->y = py;
    added->kind = PointLine;
    return;
  }
  // The arc splits at the position: (P, C', V) and (V, K, E), both following the old arc.
  const PointClass oldP(*P), oldC(*C), oldE(*E);
  const PointClass at(px, py, PointXarc);
  PointClass* V = object->AddPoint(px, py, PointXarc, C);
  PointClass* K = object->AddPoint(px, py, PointCorner, V);
  if (V == nullptr || K == nullptr) {
    error = true;
    return;
  }
  K->PlaceCorner(oldP, oldC, oldE, at, oldE);
  C->PlaceCorner(oldP, oldC, oldE, oldP, at);
}

// ---- Dist

// The picked entries of a section, in walk order, and its length.
struct Section {
  ObjectClass* object = nullptr;
  std::vector<PointClass*> starts;
  bool hasArc = false;
  double Length() const {
    double sum = 0;
    for (PointClass* p : starts) sum += SegmentLength(*object, *p);
    return sum;
  }
};

// Rebuilds the section for a stretch u: every point strictly between the ends is scaled by
// 1 + u about M from its original place; returns the new length.
double ApplySectionStretch(const Section& section, const std::vector<PointClass*>& inner,
                           const std::vector<PointClass>& originals, double mx, double my,
                           double u) {
  for (std::size_t i = 0; i < inner.size(); ++i) {
    inner[i]->x = mx + (1 + u) * (originals[i].x - mx);
    inner[i]->y = my + (1 + u) * (originals[i].y - my);
  }
  return section.Length();
}

// How near the stretched section comes to the length asked.
constexpr double kSectionTolerance = 1e-8;

void DistSelOne(TFunction*, SelBackup& selOne, bool& error) {
  auto* segment = dynamic_cast<SelectSegment*>(selOne.Selection);
  if (segment == nullptr) {
    error = true;
    return;
  }
  Section section;
  ObjectClass* o = nullptr;
  PointClass* p = nullptr;
  while (segment->NextEntry(o, p, true)) {
    if (o == nullptr || p == nullptr) continue;
    section.object = o;
    section.starts.push_back(p);
    section.hasArc = section.hasArc || p->kind == PointXarc;
  }
  PointClass* S = segment->StartPoint();
  PointClass* E = segment->EndPoint();
  if (section.object == nullptr || S == nullptr || E == nullptr) {
    error = true;
    return;
  }
  SystemAbstract& system = SystemIfc();
  DialogAbs& dialog = DialogIfc();
  const double L = section.Length();
  // The form shows the length rounded and keeps it exact: accepted as shown, it changes nothing.
  const double exact = system.ToDisplayUnits(L, 0);
  if (section.starts.size() == 1 && !section.hasArc) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", exact);
    dialog.ShowMessage(FormatTranslated(system.TranslateText("Section Length=%f"),
                                        "Section Length=%f", std::atof(text)),
                       "Sartova");
    return;
  }
  double shown = exact;
  dialog.BeginEntryDialog("Section Length");
  dialog.AddNumberField("Length", &shown);
  if (!dialog.ShowEntryDialog()) {
    error = true;
    return;
  }
  // Only a length the search cannot tell from the present one is nothing to do: any other
  // length typed is taken as typed, however near.
  const double T = system.LengthFromForm(L, exact, shown);
  if (!(std::fabs(L - T) > kSectionTolerance)) {
    error = true;
    return;
  }
  if (S->DistanceTo(*E) > T) {
    dialog.ShowMessage("Can not make the length that short!", "Sartova");
    error = true;
    return;
  }
  // The section's points between its ends, and where they are now.
  std::vector<PointClass*> inner;
  const bool forward = segment->WalksForward();
  for (PointClass* q = S;;) {
    q = forward ? section.object->NextPoint(q) : section.object->PrevPoint(q);
    if (q == nullptr || q == E || q == S) break;
    inner.push_back(q);
  }
  std::vector<PointClass> originals;
  for (PointClass* q : inner) originals.push_back(*q);
  const double mx = (S->x + E->x) / 2, my = (S->y + E->y) / 2;

  // The first stretch from 1000 down whose length is below the target brackets it with the
  // next one up; the top of the range itself cannot.
  int found = 1001;
  for (int u = 1000; u >= -999; --u)
    if (ApplySectionStretch(section, inner, originals, mx, my, u) < T) {
      found = u;
      break;
    }
  if (found >= 1000) {
    ApplySectionStretch(section, inner, originals, mx, my, 0);
    dialog.ShowMessage("Can not make the length that long!", "Sartova");
    error = true;
    return;
  }
  double low = found, high = found + 1.0;
  for (int round = 0; round < 1000; ++round) {
    const double u = (low + high) / 2;
    const double length = ApplySectionStretch(section, inner, originals, mx, my, u);
    if (std::fabs(length - T) <= kSectionTolerance) break;
    if (length > T)
      high = u;
    else
      low = u;
  }
}

// ---- CloseObj

void CloseObjSelOne(TFunction*, SelBackup& selOne, bool&) {
  if (selOne.Selection == nullptr) return;
  ObjectClass* o = nullptr;
  PointClass* p = nullptr;
  while (selOne.Selection->NextEntry(o, p, true)) {
    if (o == nullptr) continue;
    for (PointClass* q = o->firstPoint; q; q = q->next)
      if (q->kind == PointOpen) q->kind = PointLine;
  }
}

}  // namespace

void AddOutlineEditHandlers(HandlerTable& h) {
  h["QuickCutSelOne"] = TSelOneEvent(QuickCutSelOne);
  h["QuickCutMovingOne"] = TMyMouseEvent(QuickCutMovingOne);
  h["QuickCutInputOne"] = TMyMouseEvent(QuickCutInputOne);
  h["QuickCutMovingTwo"] = TMyMouseEvent(QuickCutMovingOne);
  h["QuickCutInputTwo"] = TMyMouseEvent(QuickCutInputTwo);
  h["AddMeasureVertexSelOne"] = TSelOneEvent(AddMeasureVertexSelOne);
  h["AddMeasureVertexMovingOne"] = TMyMouseEvent(AddMeasureVertexMovingOne);
  h["AddMeasureVertexInputOne"] = TMyMouseEvent(AddMeasureVertexInputOne);
  h["DistSelOne"] = TSelOneEvent(DistSelOne);
  h["CloseObjSelOne"] = TSelOneEvent(CloseObjSelOne);
}
