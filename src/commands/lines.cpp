// Handlers of the deluxe module: lines and dimensions.
#include "commands/handlers.h"
#include "commands/homeshared.h"
#include "core/function.h"
#include "model/graphics.h"
#include "model/object.h"

namespace {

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

void LineInputTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                  bool&) {
  ObjectClass* o = sender->FPreviewObject;
  if (o == nullptr || o->lastPoint == nullptr) return;
  XorDraw(o);
  o->lastPoint->x = x;
  o->lastPoint->y = y;
  XorDraw(o);
}

// ---- Dim

void DimInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                 bool&) {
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
  h["LineMovingTwo"] = TMyMouseEvent(LineInputTwo);
  h["LineInputTwo"] = TMyMouseEvent(LineInputTwo);
  h["DimStart"] = TMyNoInput(RectStart);
  h["DimInputOne"] = TMyMouseEvent(DimInputOne);
  h["DimMovingTwo"] = TMyMouseEvent(DimMovingTwo);
  h["DimInputTwo"] = TMyMouseEvent(DimInputTwo);
  h["DimMovingThree"] = TMyMouseEvent(DimMovingThree);
  h["DimInputThree"] = TMyMouseEvent(DimMovingThree);
}
