// Handlers of the home module: shapes and construction lines (Rect, Dot, Circle, Compass,
// RightAngle, Continue, ButtonLine).
#include <cmath>
#include <numbers>

#include "commands/commandwork.h"
#include "commands/handlers.h"
#include "commands/homeshared.h"
#include "core/function.h"
#include "foundation/curves.h"
#include "foundation/mathcommon.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/select.h"
#include "model/systemabs.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Button-line settings kept for the whole run: the number of buttons and the distance from
// the first to the last (inches; 0 until set).
double buttonNumber = 3;
double buttonDistance = 0;

// Rubber band: draws the object in exclusive-or mode on the screen, when there is one.
void XorDraw(ObjectClass* object) {
  if (object == nullptr) return;
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->DrawObject(*object);
}

void SetXY(PointClass* p, double x, double y) {
  p->x = x;
  p->y = y;
}

// ---- Rect

void RectInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                  bool&) {
  XorDraw(AddResultPoints(sender, 4, ObjectPoly, x, y));
}

void RectMovingTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                   bool&) {
  ObjectClass* o = sender->FPreviewObject;
  if (o == nullptr || o->PointCount() != 4) return;
  XorDraw(o);
  const double x0 = o->PointAt(3)->x, y0 = o->PointAt(3)->y;
  SetXY(o->PointAt(0), x, y0);
  SetXY(o->PointAt(1), x, y);
  SetXY(o->PointAt(2), x0, y);
  XorDraw(o);
}

// ---- Dot

void DotStart(TFunction* sender, bool& error) { RectStart(sender, error); }

void DotInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                 bool&) {
  XorDraw(AddResultPoints(sender, 1, ObjectPoly, x, y));
}

// ---- Circle

void SetCirclePoints(ObjectClass* o, double cx, double cy, double r) {
  const double offsets[8][2] = {{r, 0}, {r, r},  {0, r},   {-r, r},
                                {-r, 0}, {-r, -r}, {0, -r}, {r, -r}};
  int i = 0;
  for (PointClass* p = o->firstPoint; p != nullptr && i < 8; p = p->next, ++i)
    SetXY(p, cx + offsets[i][0], cy + offsets[i][1]);
}

void CircleStart(TFunction* sender, bool& error) { RectStart(sender, error); }

void CircleInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                    bool&) {
  CommandWork& w = WorkOf(sender);
  w.PointX[0] = x;
  w.PointY[0] = y;
  ObjectClass* o = AddResultPoints(sender, 8, ObjectPoly, x, y);
  int i = 0;
  for (PointClass* p = o->firstPoint; p != nullptr; p = p->next, ++i)
    p->kind = i % 2 == 0 ? PointXarc : PointCorner;
  XorDraw(o);
}

void CircleMovingTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&,
                     SelBackup&, bool&) {
  ObjectClass* o = sender->FPreviewObject;
  if (o == nullptr) return;
  const CommandWork& w = WorkOf(sender);
  XorDraw(o);
  SetCirclePoints(o, w.PointX[0], w.PointY[0], Distance(w.PointX[0], w.PointY[0], x, y));
  XorDraw(o);
}

void CircleSingleInputTwo(TFunction* sender, double& value, SelBackup& s1, SelBackup& s2,
                          SelBackup& s3, bool& error) {
  const CommandWork& w = WorkOf(sender);
  double x = w.PointX[0] + value, y = w.PointY[0];
  CircleMovingTwo(sender, x, y, s1, s2, s3, error);
}

// ---- Compass

void BuildCompassArc(TFunction* sender) {
  CommandWork& w = WorkOf(sender);
  PointClass* start = w.PointRefs[0];
  PointClass* centre = w.PointRefs[1];
  PointClass* end = w.PointRefs[2];
  ObjectClass* arc = w.ExtraObject;
  if (start == nullptr || centre == nullptr || end == nullptr || arc == nullptr) return;
  const double a0 = centre->AngleTo(*start);
  double a1 = centre->AngleTo(*end);
  double r = start->DistanceTo(*centre);
  if (w.PointX[1] != 0) r = w.PointX[1];
  if (w.PointX[2] != 0) a1 = a0 + w.PointX[2];
  while (a1 < a0) a1 += 2 * kPi;
  XorDraw(arc);
  arc->DeleteAllPoints();
  const double cx = centre->x, cy = centre->y;
  for (int i = 0;; ++i) {
    const double t = a0 + 0.1 * i;
    if (!(t < a1)) break;
    arc->AddPoint(cx + r * std::cos(t), cy + r * std::sin(t), PointLine);
  }
  arc->AddPoint(cx + r * std::cos(a1), cy + r * std::sin(a1), PointOpen);
  XorDraw(arc);
}

void CompassStart(TFunction* sender, bool&) {
  CommandWork& w = WorkOf(sender);
  w.PointRefs[0] = w.PointRefs[1] = w.PointRefs[2] = nullptr;
  w.PointX[1] = w.PointX[2] = w.PointX[0] = w.PointY[0] = 0;
  w.ExtraObject = nullptr;
}

void CompassInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&,
                     SelBackup&, bool&) {
  CommandWork& w = WorkOf(sender);
  w.PointX[0] = x;
  w.PointY[0] = y;
  w.PointX[1] = 0;
  ObjectClass* line = CurrentDrawing()->NewPreviewObject("CompassLine");
  sender->FTempObject = line;
  w.PointRefs[0] = line->AddPoint(x, y, PointLine);
  w.PointRefs[1] = line->AddPoint(x, y, PointOpen);
  line->state |= ObjectTemporary;
  XorDraw(line);
}

void CompassMovingTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&,
                      SelBackup&, bool&) {
  CommandWork& w = WorkOf(sender);
  if (w.PointRefs[0] == nullptr) return;
  XorDraw(sender->FTempObject);
  SetXY(w.PointRefs[0], x, y);
  XorDraw(sender->FTempObject);
}

void CompassInputThree(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&,
                       SelBackup&, bool&) {
  CommandWork& w = WorkOf(sender);
  ObjectClass* line = sender->FTempObject;
  if (line == nullptr || w.PointRefs[0] == nullptr || w.PointRefs[1] == nullptr) return;
  XorDraw(line);
  SetXY(w.PointRefs[0], x, y);
  w.PointRefs[1]->kind = PointLine;
  w.PointRefs[2] = line->AddPoint(w.PointRefs[1]->x, w.PointRefs[1]->y, PointOpen);
  XorDraw(line);
  w.ExtraObject = CurrentDrawing()->NewObject(ObjectPoly);
}

void CompassInputTwo(TFunction* sender, double& x, double& y, SelBackup& s1, SelBackup& s2,
                     SelBackup& s3, bool& error) {
  CompassInputThree(sender, x, y, s1, s2, s3, error);
  ++sender->FStepIndex;
}

void CompassSingleInputTwo(TFunction* sender, double& value, SelBackup&, SelBackup&, SelBackup&,
                           bool&) {
  WorkOf(sender).PointX[1] = value;
}

void CompassMovingFour(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&,
                       SelBackup&, bool&) {
  CommandWork& w = WorkOf(sender);
  if (w.PointRefs[2] == nullptr) return;
  XorDraw(sender->FTempObject);
  SetXY(w.PointRefs[2], x, y);
  BuildCompassArc(sender);
  XorDraw(sender->FTempObject);
}

void CompassSingleInputFour(TFunction* sender, double& value, SelBackup&, SelBackup&,
                            SelBackup&, bool& error) {
  const double degrees = SystemIfc().ToDisplayUnits(value, 0);
  // The arc gets a point every 0.1 radian: bound the angle.
  if (!std::isfinite(degrees) || std::fabs(degrees) > 3600) {
    error = true;
    return;
  }
  WorkOf(sender).PointX[2] = degrees * kPi / 180;
  BuildCompassArc(sender);
}

// ---- ButtonLine

void ButtonLineInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&,
                        SelBackup&, bool& error) {
  SystemAbstract& system = SystemIfc();
  double distance = buttonDistance == 0 ? 1 : system.ToDisplayUnits(buttonDistance, 0);
  double number = buttonNumber;
  DialogAbs& dialog = DialogIfc();
  dialog.BeginEntryDialog("Button Line");
  dialog.AddNumberField("Number", &number);
  dialog.AddNumberField("Distance", &distance);
  const bool ok = dialog.ShowEntryDialog();
  buttonDistance = system.ToInternalUnits(distance, 0);
  if (!ok) {
    error = true;
    return;
  }
  // Below 2 the spacing divides by zero; a huge number allocates without bound.
  if (!(number >= 2 && number <= 1000)) {
    dialog.ShowError("Number of buttons must be from 2 to 1000");
    error = true;
    return;
  }
  buttonNumber = number;
  const double spacing = buttonDistance / (number - 1);
  ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
  o->state |= ObjectTemporary;
  // As the command's result object the driver clears the mark at the done step.
  sender->FPreviewObject = o;
  for (int i = 0; i < number; ++i) o->AddPoint(x, y - i * spacing, PointLine)->SetNotchType(5);
  o->lastPoint->kind = PointOpen;
  XorDraw(o);
}

}  // namespace

void AddShapeHandlers(HandlerTable& h) {
  h["RectStart"] = TMyNoInput(RectStart);
  h["RectInputOne"] = TMyMouseEvent(RectInputOne);
  h["RectMovingTwo"] = TMyMouseEvent(RectMovingTwo);
  h["RectInputTwo"] = TMyMouseEvent(RectMovingTwo);
  h["DotStart"] = TMyNoInput(DotStart);
  h["DotInputOne"] = TMyMouseEvent(DotInputOne);
  h["CircleStart"] = TMyNoInput(CircleStart);
  h["CircleInputOne"] = TMyMouseEvent(CircleInputOne);
  h["CircleMovingTwo"] = TMyMouseEvent(CircleMovingTwo);
  h["CircleInputTwo"] = TMyMouseEvent(CircleMovingTwo);
  h["CircleSingleInputTwo"] = TSingleEvent(CircleSingleInputTwo);
  h["CompassStart"] = TMyNoInput(CompassStart);
  h["CompassInputOne"] = TMyMouseEvent(CompassInputOne);
  h["CompassMovingTwo"] = TMyMouseEvent(CompassMovingTwo);
  h["CompassInputTwo"] = TMyMouseEvent(CompassInputTwo);
  h["CompassSingleInputTwo"] = TSingleEvent(CompassSingleInputTwo);
  h["CompassMovingThree"] = TMyMouseEvent(CompassMovingTwo);
  h["CompassInputThree"] = TMyMouseEvent(CompassInputThree);
  h["CompassMovingFour"] = TMyMouseEvent(CompassMovingFour);
  h["CompassInputFour"] = TMyMouseEvent(CompassMovingFour);
  h["CompassSingleInputFour"] = TSingleEvent(CompassSingleInputFour);
  h["ButtonLineInputOne"] = TMyMouseEvent(ButtonLineInputOne);
}
