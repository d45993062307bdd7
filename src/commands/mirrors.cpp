// Handlers of the deluxe module that duplicate or mirror objects: Copy, Mirror, Reflect,
// FlipHorz and FlipVert.
#include <cmath>
#include <numbers>
#include <vector>

#include "commands/commandwork.h"
#include "commands/handlers.h"
#include "core/function.h"
#include "geometry/scaleobject.h"
#include "model/abstractroot.h"
#include "model/backup.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/insertdata.h"
#include "model/object.h"
#include "model/select.h"

namespace {

// Handlers call this in pairs around a change of coordinates, once at the old place and once at
// the new. A null object or an absent screen makes it do nothing, so the geometry work runs the
// same without a display.
void XorDraw(ObjectClass* object) {
  if (object == nullptr) return;
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->DrawObject(*object);
}

// The (source, copy) object pairs of a backup.
std::vector<TwoObjectPointers> ObjectPairs(const BackupType* backup) {
  std::vector<TwoObjectPointers> pairs;
  // A null backup gives an empty list, so callers can loop without testing it.
  if (backup == nullptr) return pairs;
  // A pair lacking either side is dropped here, which is why the loops over the result dereference
  // both pointers unchecked.
  for (const TwoObjectPointers& p : backup->Pairs())
    if (p.sourceObject && p.copyObject) pairs.push_back(p);
  return pairs;
}

// The rubber band "MoveLine" from (x, y) to (x2, y2), the command's temporary object.
ObjectClass* MoveLine(TFunction* sender, double x, double y, double x2, double y2) {
  ObjectClass* line = CurrentDrawing()->NewPreviewObject("MoveLine");
  line->AddPoint(x, y, PointLine);
  line->AddPoint(x2, y2, PointOpen);
  line->state |= ObjectTemporary;
  // The handlers of later pointer moves and clicks find the line again through this field.
  sender->FTempObject = line;
  return line;
}

// A backup whose copies are put into the drawing, each right after its source.
BackupType* KeptBackup(SelectType* selection) {
  auto* backup = new BackupType(selection, true);
  DrawingData* drawing = CurrentDrawing();
  for (const TwoObjectPointers& p : ObjectPairs(backup)) {
    // Both objects must already be in the drawing, since the copy is relinked relative to its
    // source.
    if (!drawing->HasObject(p.copyObject) || !drawing->HasObject(p.sourceObject)) continue;
    // The unlink comes before sourceObject->next is read, because that neighbour could be the copy
    // itself.
    drawing->UnlinkObject(p.copyObject);
    drawing->InsertObjectBefore(p.copyObject, p.sourceObject->next);
  }
  return backup;
}

// ---- Copy

void CopyInputOne(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                  SelBackup&, bool&) {
  // Both ends start at the click, and PlaceCopies later moves only the last point.
  XorDraw(MoveLine(sender, x, y, x, y));
  CommandWork& w = WorkOf(sender);
  // The first click is kept as the origin from which PlaceCopies measures each displacement.
  w.PointX[0] = x;
  w.PointY[0] = y;
  delete selOne.Backup;
  selOne.Backup = KeptBackup(selOne.Selection);
  // The copies stay marked as temporary until PlaceCopies runs with final set.
  for (const TwoObjectPointers& p : ObjectPairs(selOne.Backup)) p.copyObject->state |= ObjectTemporary;
}

// Each copy is placed from its unmoved source by the whole offset since the first click, so
// repeated pointer moves add up no error. With a first click at (10, 20) and the pointer at (13,
// 18), the copy lies at its source plus (3, -2).
void PlaceCopies(TFunction* sender, SelBackup& selOne, double x, double y, bool final) {
  const CommandWork& w = WorkOf(sender);
  if (ObjectClass* line = sender->FTempObject; line && line->lastPoint) {
    XorDraw(line);
    line->lastPoint->x = x;
    line->lastPoint->y = y;
    XorDraw(line);
  }
  for (const TwoObjectPointers& p : ObjectPairs(selOne.Backup)) {
    XorDraw(p.copyObject);
    p.copyObject->MoveFrom(*p.sourceObject, x - w.PointX[0], y - w.PointY[0]);
    // The cast makes the inverted mask unsigned, and only the temporary bit is cleared.
    if (final) p.copyObject->state &= ~static_cast<unsigned>(ObjectTemporary);
    XorDraw(p.copyObject);
  }
}

void CopyMovingTwo(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                   SelBackup&, bool&) {
  PlaceCopies(sender, selOne, x, y, false);
}

void CopyInputTwo(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                  SelBackup&, bool&) {
  PlaceCopies(sender, selOne, x, y, true);
}

// ---- Mirror, Reflect

void MirrorInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                    bool&) {
  // The second point is set one unit off in y so that the axis has a direction before the pointer
  // moves: a click at (5, 5) gives a line to (5, 4).
  ObjectClass* line = MoveLine(sender, x, y, x, y - 1);
  CommandWork& w = WorkOf(sender);
  w.PointX[0] = x;
  w.PointY[0] = y;
  if (AbstractGraphics* screen = AbstractGraphics::Screen())
    screen->DrawMirrorAxis(*line->firstPoint, *line->lastPoint);
  XorDraw(line);
}

void MirrorMovingTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                     bool&) {
  ObjectClass* line = sender->FTempObject;
  // Both ends are dereferenced below, so a line without exactly two points is left alone.
  if (line == nullptr || line->PointCount() != 2) return;
  const CommandWork& w = WorkOf(sender);
  XorDraw(line);
  line->firstPoint->x = w.PointX[0];
  line->firstPoint->y = w.PointY[0];
  line->lastPoint->x = x;
  line->lastPoint->y = y;
  if (AbstractGraphics* screen = AbstractGraphics::Screen())
    screen->DrawMirrorAxis(*line->firstPoint, *line->lastPoint);
  XorDraw(line);
}

// Mirrors about any axis in two steps: the copies are flipped in x about the first click, then
// turned about that same point by R. The flip alone is a mirror in a vertical axis, and the turn
// brings it to the axis drawn.
void MirrorInputTwo(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                    SelBackup&, bool&) {
  delete selOne.Backup;
  selOne.Backup = KeptBackup(selOne.Selection);
  const CommandWork& w = WorkOf(sender);
  if (ObjectClass* line = sender->FTempObject; line && line->PointCount() == 2) {
    // Unlike during the moves, the line is not drawn again after its ends change.
    XorDraw(line);
    line->firstPoint->x = w.PointX[0];
    line->firstPoint->y = w.PointY[0];
    line->lastPoint->x = x;
    line->lastPoint->y = y;
  }
  const PointClass first(w.PointX[0], w.PointY[0], PointLine);
  const PointClass second(x, y, PointLine);
  // Twice the axis angle less a half turn. A vertical axis at pi/2 gives R = 0, so the flip
  // suffices; a horizontal one at 0 gives -pi, which takes (x, y) through (-x, y) to (x, -y).
  // Reversing the axis adds a full turn to R and changes nothing.
  const double R = 2 * second.AngleTo(first) - std::numbers::pi;
  const std::vector<TwoObjectPointers> pairs = ObjectPairs(selOne.Backup);
  for (const TwoObjectPointers& p : pairs) ScaleObject(nullptr, *p.copyObject, *p.sourceObject, first, -1, 1, 0);
  DrawingData* drawing = CurrentDrawing();
  for (const TwoObjectPointers& p : pairs) {
    drawing->RotateArrows(p.copyObject, p.copyObject, R, first);
    ObjectClass* c = p.copyObject;
    if (c->kind == ObjectText && c->firstPoint) {
      // Read after the rotation, so the shift below follows the text's new direction.
      const double t = c->angle;
      // Measured as drawn, at the width (the mirror made it negative).
      const double width = FontSizeIfc().TextWidth(c->text, std::fabs(c->width), c->font);
      // The anchor shift grows with the sine of the angle: text at angle 0 stays put, while at
      // pi/2 with size 10 it moves 7.5 in x and its full width in y.
      c->firstPoint->x += std::sin(t) * c->size * 0.75;
      c->firstPoint->y += std::sin(t) * width;
    }
  }
}

// The mirror must run first, as it builds its backup from the selection whose objects are then
// deleted.
void ReflectInputTwo(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup& s2,
                     SelBackup& s3, bool& error) {
  MirrorInputTwo(sender, x, y, selOne, s2, s3, error);
  // The copies stay; the backup forgets the deleted sources.
  if (selOne.Selection) selOne.Selection->DeletePicked();
  selOne.Selection = nullptr;
}

// ---- FlipHorz, FlipVert

void Flip(SelBackup& selOne, double fx, double fy) {
  if (selOne.Selection == nullptr) return;
  delete selOne.Backup;
  // Here the roles are the reverse of Mirror: the copy holds the old shape, and the source is
  // rewritten from it below.
  selOne.Backup = new BackupType(selOne.Selection, false);
  InsertDataType picked;
  for (ObjectClass* o : selOne.Selection->PickedObjects()) picked.Add(o);
  PointClass centre;
  // One centre serves all picked objects, so they flip as a group and can change places. In a box
  // from x = 0 to 10 the centre is 5, and a point at 2 goes to 8.
  centre.SetToBoxCentre(picked);
  for (const TwoObjectPointers& p : ObjectPairs(selOne.Backup))
    ScaleObject(nullptr, *p.sourceObject, *p.copyObject, centre, fx, fy, 0);
  // A flip is a change the save question must know of.
  CurrentDrawing()->changed = 1;
}

void FlipHorzSelOne(TFunction*, SelBackup& selOne, bool&) { Flip(selOne, -1, 1); }
void FlipVertSelOne(TFunction*, SelBackup& selOne, bool&) { Flip(selOne, 1, -1); }

}  // namespace

// The keys are the names that declaration rows refer to. The event type wrapped around each
// function must match the slot it is bound to, or Assign turns it down.
void AddMirrorHandlers(HandlerTable& h) {
  h["CopyInputOne"] = TMyMouseEvent(CopyInputOne);
  h["CopyMovingTwo"] = TMyMouseEvent(CopyMovingTwo);
  h["CopyInputTwo"] = TMyMouseEvent(CopyInputTwo);
  h["MirrorInputOne"] = TMyMouseEvent(MirrorInputOne);
  h["MirrorMovingTwo"] = TMyMouseEvent(MirrorMovingTwo);
  h["MirrorInputTwo"] = TMyMouseEvent(MirrorInputTwo);
  h["ReflectInputTwo"] = TMyMouseEvent(ReflectInputTwo);
  h["FlipHorzSelOne"] = TSelOneEvent(FlipHorzSelOne);
  h["FlipVertSelOne"] = TSelOneEvent(FlipVertSelOne);
}
