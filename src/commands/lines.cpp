// Handlers of the deluxe module: lines and dimensions.
#include "commands/handlers.h"
#include "commands/homeshared.h"
#include "core/function.h"
#include "model/colors.h"
#include "model/graphics.h"
#include "model/object.h"

namespace {

// Line and Dim draw a rubber-band preview: the first input makes a result object with its points
// at the click, and later mouse events move its ends. Drawing is exclusive-or, so a change is
// bracketed by two draws, one wiping the old shape and one showing the new. The later handlers
// find the object in FPreviewObject and do nothing when it is missing.
void XorDraw(ObjectClass* object) {
  if (object == nullptr) return;
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->DrawObject(*object);
}

// ---- Line

void LineInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                  bool&) {
  ObjectClass* o = AddResultPoints(sender, 2, ObjectPoly, x, y);
  o->lastPoint->kind = PointOpen;
}

// The line's last segment in the layer colour, exclusive-or, and with marks the point marks
// of its first and last points.
void XorDrawEnd(ObjectClass* o, bool marks) {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (screen == nullptr) return;
  screen->DrawObject(o, ColorType("USELAYERCOLOR"), 1, o->PrevVertex(o->lastPoint), 0, 0);
  if (!marks) return;
  screen->DrawPointMarks(o->firstPoint, o, 0);
  screen->DrawPointMarks(o->lastPoint, o, 0);
}

void MoveLineEnd(TFunction* sender, double x, double y, bool marks) {
  ObjectClass* o = sender->FPreviewObject;
  if (o == nullptr || o->lastPoint == nullptr) return;
  // Must run before the coordinates change, since it has to retrace the segment where it was last
  // drawn.
  XorDrawEnd(o, marks);
  o->lastPoint->x = x;
  o->lastPoint->y = y;
  XorDrawEnd(o, marks);
}

void LineMovingTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                   bool&) {
  MoveLineEnd(sender, x, y, true);
}

void LineInputTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                  bool&) {
  MoveLineEnd(sender, x, y, false);
}

// ---- Dim

void DimInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                 bool&) {
  // The middle point stays at the first click, the first point goes to the second and the last
  // point to the third. Clicks at (0,0), (4,0) and (4,2) give the points (4,0), (0,0), (4,2).
  ObjectClass* o = AddResultPoints(sender, 3, ObjectPoly, x, y);
  o->kind = ObjectDimension;
  o->dimType = 'A';
  for (PointClass* p = o->firstPoint; p != nullptr; p = p->next) p->kind = PointLine;
  XorDraw(o);
}

void DimMovingTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                  bool&) {
  ObjectClass* o = sender->FPreviewObject;
  if (o == nullptr || o->firstPoint == nullptr) return;
  XorDraw(o);
  o->firstPoint->x = x;
  o->firstPoint->y = y;
  XorDraw(o);
}

void DimInputTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                 bool&) {
  ObjectClass* o = sender->FPreviewObject;
  if (o == nullptr || o->firstPoint == nullptr) return;
  XorDraw(o);
  // The last point joins the first here, so the third step starts dragging it from the second
  // click.
  o->firstPoint->x = o->lastPoint->x = x;
  o->firstPoint->y = o->lastPoint->y = y;
  XorDraw(o);
}

void DimMovingThree(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&,
                    SelBackup&, bool&) {
  ObjectClass* o = sender->FPreviewObject;
  if (o == nullptr || o->lastPoint == nullptr) return;
  XorDraw(o);
  o->lastPoint->x = x;
  o->lastPoint->y = y;
  XorDraw(o);
}

}  // namespace

void AddLineHandlers(HandlerTable& h) {
  h["LineStart"] = TMyNoInput(RectStart);
  h["LineInputOne"] = TMyMouseEvent(LineInputOne);
  h["LineMovingTwo"] = TMyMouseEvent(LineMovingTwo);
  h["LineInputTwo"] = TMyMouseEvent(LineInputTwo);
  h["DimStart"] = TMyNoInput(RectStart);
  h["DimInputOne"] = TMyMouseEvent(DimInputOne);
  h["DimMovingTwo"] = TMyMouseEvent(DimMovingTwo);
  h["DimInputTwo"] = TMyMouseEvent(DimInputTwo);
  h["DimMovingThree"] = TMyMouseEvent(DimMovingThree);
  // The third click needs no handler of its own: it places the last point just as a move does.
  h["DimInputThree"] = TMyMouseEvent(DimMovingThree);
}
