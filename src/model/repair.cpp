// Outline repair, splitting at inner open points and explosion into segments.
#include <vector>

#include "model/drawing.h"
#include "model/object.h"

namespace {

// Takes the object out of the current drawing's list and deletes it. The caller must not use
// it afterwards.
void DeleteFromDrawing(DrawingData* drawing, ObjectClass* object) {
  drawing->UnlinkObject(object);
  delete object;
}

}  // namespace

bool ObjectClass::Repair(bool openEnd) {
  DrawingData* drawing = CurrentDrawing();
  const bool listed = drawing->HasObject(this);
  for (;;) {
    // 1. Point kinds, from the start again after every change.
    for (bool again = true; again;) {
      again = false;
      for (PointClass* p = firstPoint; p; p = p->next) {
        PointClass* n = NextPoint(p);
        if (p->kind == PointXarc && n->kind != PointCorner) {
          p->kind = PointLine;
          again = true;
          break;
        }
        if (p->kind == PointCorner && n->kind == PointCorner) {
          DeletePoint(n);
          again = true;
          break;
        }
        // An object outside the drawing is not split: its inner open points stay.
        if (listed && p->kind == PointOpen && p != lastPoint) {
          if (!SplitAtOpenPoints()) return false;
          again = true;
          break;
        }
      }
    }
    // 2.
    if (!firstPoint) {
      if (!listed) return true;
      DeleteFromDrawing(drawing, this);
      return false;
    }
    // 3.
    if (!openEnd) return true;
    // 4.
    PointClass* last = lastPoint;
    if (last->kind == PointOpen) return true;
    if (last->kind == PointCorner) {
      DeletePoint(last);
      continue;
    }
    // A closing line or arc is dropped: the outline now ends open here.
    if (last->kind == PointLine || last->kind == PointXarc) last->kind = PointOpen;
    if (listed && PointCount() == 1) {
      DeleteFromDrawing(drawing, this);
      return false;
    }
    return true;
  }
}

bool ObjectClass::RemoveDuplicatePoints() {
  for (;;) {
    PointClass* p = firstPoint;
    while (p && !p->Coincides(*NextPoint(p))) p = p->next;
    if (!p) break;
    PointClass* n = NextPoint(p);
    switch (n->kind) {
      case PointLine:
      case PointCorner: p->kind = PointLine; break;
      case PointXarc: {
        // n's arc goes with it: its corner is deleted too.
        PointClass* corner = NextPoint(n);
        if (corner != p && corner != n) DeletePoint(corner);
        p->kind = PointLine;
        break;
      }
      case PointOpen: p->kind = PointOpen; break;
      default: break;
    }
    DeletePoint(n);
  }
  const int count = PointCount();
  if (count == 3 && firstPoint->kind == PointXarc) {
    const PointClass* second = firstPoint->next;
    const PointClass* third = second->next;
    if (firstPoint->DistanceTo(*second) < 0.1 && firstPoint->DistanceTo(*third) < 0.1) return false;
  }
  return count > 1;
}

bool ObjectClass::SplitAtOpenPoints() {
  if (PointCount() < 2) return true;
  DrawingData* drawing = CurrentDrawing();
  const bool listed = drawing->HasObject(this);

  // 2. Open points in a row (around the end too) count as one: the later ones go.
  for (PointClass* p = firstPoint; p; p = p->next) {
    while (p->kind == PointOpen) {
      PointClass* n = NextPoint(p);
      if (n == p || n->kind != PointOpen) break;
      DeletePoint(n);
    }
  }
  int count = 0;
  for (const PointClass* p = firstPoint; p; p = p->next) {
    if (p->kind == PointOpen) ++count;
  }
  // 3. Rotate until the last point is open; every segment keeps its start point's kind.
  if (count > 0) {
    while (lastPoint->kind != PointOpen) {
      PointClass* q = lastPoint;
      UnlinkPoint(q);
      LinkPointBefore(q, firstPoint);
    }
  }
  // 4.
  if (PointCount() < 2) {
    if (!listed) return true;
    DeleteFromDrawing(drawing, this);
    return false;
  }
  // 5.
  if (count <= 1 || !listed) return true;
  // 6. One object per run, in front of this one so the runs keep their order.
  while (firstPoint) {
    auto* piece = new ObjectClass(ObjectPoly);
    piece->CopyAttributes(*this);
    for (;;) {
      PointClass* p = firstPoint;
      UnlinkPoint(p);
      piece->LinkPointBefore(p, nullptr);
      if (p->kind == PointOpen || !firstPoint) break;
    }
    drawing->InsertObjectBefore(piece, this);
  }
  DeleteFromDrawing(drawing, this);
  return false;
}

bool ObjectClass::Explode() {
  DrawingData* drawing = CurrentDrawing();
  ObjectClass* follower = drawing->HasObject(this) ? next : nullptr;
  for (PointClass* p = firstPoint; p; p = p->next) {
    std::vector<const PointClass*> run;
    if (p->kind == PointLine) {
      run = {p, NextPoint(p)};
    } else if (p->kind == PointXarc) {
      const PointClass* corner = NextPoint(p);
      run = {p, corner, NextPoint(corner)};
    } else {
      continue;
    }
    auto* piece = new ObjectClass(kind);
    piece->CopyAttributes(*this);
    PointClass* q = nullptr;
    for (const PointClass* source : run) {
      q = piece->InsertNewPoint(q);
      q->CopyFrom(*source);
    }
    q->kind = PointOpen;
    drawing->InsertObjectBefore(piece, follower);
  }
  return true;
}
