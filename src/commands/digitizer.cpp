// Handlers of the expert module's digitizer commands: ToggleDigitizer, DrawAlign,
// SetDigitizerOrigin and ConfigureDigitizer. The tablet transform (origin, rotation) and the
// input source belong to the core.
#include <cmath>

#include "commands/commandwork.h"
#include "commands/handlers.h"
#include "core/function.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/systemabs.h"

namespace {

// Pi as the rotation arithmetic takes it.
constexpr double kPi = 3.14159;

// A second draw of the same unchanged object takes it off the screen again, so any change to a
// drawn line has to sit between two calls. Without an object or a screen nothing happens.
void XorDraw(ObjectClass* object) {
  if (object == nullptr) return;
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->DrawObject(*object);
}

void ToggleDigitizerStart(TFunction*, bool&) { SystemIfc().ToggleDigitizerMode(); }

// The cancelled flag is not read: leaving the dialog by cancel does not set the command's error.
void ConfigureDigitizerStart(TFunction*, bool&) {
  bool cancelled = false;
  DialogIfc().ConfigureDigitizer(cancelled);
}

// Start of DrawAlign and SetDigitizerOrigin: the screen points come from the mouse.
void RememberInputMode(TFunction* sender, bool&) {
  SystemAbstract& system = SystemIfc();
  const bool tablet = system.IsDigitizerMode();
  // Slot 9 serves as a flag here, 1 for tablet and 0 for mouse. The work record outlives the
  // command, so the flag is written at every start, whichever mode is on.
  WorkOf(sender).PointX[9] = tablet ? 1 : 0;
  if (tablet) system.ToggleDigitizerMode();
}

void RestoreInputMode(TFunction* sender) {
  SystemAbstract& system = SystemIfc();
  const bool tablet = WorkOf(sender).PointX[9] != 0;
  // Toggling only on a difference makes this right after any step. Started with the mouse and
  // cancelled after the first origin point, the tablet is on and the flag is 0, so it is switched
  // off; cancelled before that point, nothing changes.
  if (system.IsDigitizerMode() != tablet) system.ToggleDigitizerMode();
}

void RestoreInputModeEvent(TFunction* sender, SelBackup&, SelBackup&, SelBackup&, bool&) {
  RestoreInputMode(sender);
}

// ---- SetDigitizerOrigin

void SetDigitizerOriginInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&,
                                SelBackup&, bool&) {
  CommandWork& w = WorkOf(sender);
  w.PointX[0] = x;
  w.PointY[0] = y;
  // The start step left the mouse in charge, so this toggle makes the second point come from the
  // tablet.
  SystemIfc().ToggleDigitizerMode();
}

void SetDigitizerOriginInputTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&,
                                SelBackup&, bool&) {
  SystemAbstract& system = SystemIfc();
  const CommandWork& w = WorkOf(sender);
  const double ox = system.GetDigitizerOriginX();
  const double oy = system.GetDigitizerOriginY();
  // Taking off the old origin leaves the tablet point's own offset, and the new origin puts that
  // offset on the screen point. With screen x 100, old origin 20 and tablet x 50, the offset is 30
  // and the new origin 70.
  system.SetDigitizerOriginX(w.PointX[0] - (x - ox));
  system.SetDigitizerOriginY(w.PointY[0] - (y - oy));
}

// ---- DrawAlign

ObjectClass* NewLine(double x, double y) {
  // Both points start at the same place; MoveLastPoint later pulls the second one away.
  ObjectClass* line = CurrentDrawing()->NewPreviewObject("MoveLine");
  line->AddPoint(x, y, PointLine);
  line->AddPoint(x, y, PointOpen);
  line->state |= ObjectTemporary;
  XorDraw(line);
  return line;
}

void MoveLastPoint(ObjectClass* line, double x, double y) {
  if (line == nullptr || line->lastPoint == nullptr) return;
  XorDraw(line);
  line->lastPoint->x = x;
  line->lastPoint->y = y;
  XorDraw(line);
}

void DrawAlignInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                       bool&) {
  sender->FTempObject = NewLine(x, y);
}

void DrawAlignMovingTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                        bool&) {
  MoveLastPoint(sender->FTempObject, x, y);
}

void DrawAlignInputTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                       bool&) {
  // The end is set from the entered point itself, so the line is right even if no pointer move
  // came before. Points three and four then come from the tablet.
  MoveLastPoint(sender->FTempObject, x, y);
  SystemIfc().ToggleDigitizerMode();
}

void DrawAlignInputThree(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                         bool&) {
  SystemAbstract& system = SystemIfc();
  CommandWork& w = WorkOf(sender);
  sender->FPreviewObject = NewLine(x, y);
  // Slot 8 keeps the tablet's absolute position at the third point, in internal units. The origin
  // can only be worked out from it once the fourth point has given the rotation.
  w.PointX[8] = system.ToInternalUnits(system.GetDigitizerAbsX(), 0);
  w.PointY[8] = system.ToInternalUnits(system.GetDigitizerAbsY(), 0);
}

void DrawAlignMovingFour(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                         bool&) {
  MoveLastPoint(sender->FPreviewObject, x, y);
}

void DrawAlignInputFour(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                        bool& error) {
  SystemAbstract& system = SystemIfc();
  const CommandWork& w = WorkOf(sender);
  ObjectClass* screenLine = sender->FTempObject;
  ObjectClass* tabletLine = sender->FPreviewObject;
  // Both lines are needed for the angles; without them the command fails before the tablet
  // transform is touched.
  if (screenLine == nullptr || tabletLine == nullptr || !screenLine->firstPoint || !tabletLine->firstPoint) {
    error = true;
    return;
  }
  MoveLastPoint(tabletLine, x, y);
  const double a1 = screenLine->firstPoint->AngleTo(*screenLine->lastPoint);
  const double a2 = tabletLine->firstPoint->AngleTo(*tabletLine->lastPoint);
  // The angles are in radians, the stored rotation in degrees. With rotation 0, a screen line at 0
  // and a tablet line at 0.5236, the new rotation is about 30.
  const double rotation = system.GetDigitizerRotation() - (a1 - a2) * 180 * (1 / kPi);
  system.SetDigitizerRotation(rotation);
  const double radians = rotation * kPi * (1 / 180.0);
  const double s = std::sin(radians);
  const double c = std::cos(radians);
  const double ax = w.PointX[8];
  const double ay = w.PointY[8];
  const double x1 = screenLine->firstPoint->x;
  const double y1 = screenLine->firstPoint->y;
  // Chosen so that the third point, turned by the new rotation, lands on the start of the screen
  // line. For 90 degrees, position (10, 0) and screen start (0, 0), the origin becomes about (0,
  // 10).
  system.SetDigitizerOriginX(x1 - ax * c - ay * s);
  system.SetDigitizerOriginY(ax * s + y1 - ay * c);
}

// The tablet line is no result: it leaves the drawing (the driver removes the screen line).
void DrawAlignDone(TFunction* sender, SelBackup&, SelBackup&, SelBackup&, bool&) {
  if (ObjectClass* line = sender->FPreviewObject) {
    DrawingData* drawing = CurrentDrawing();
    // The line is deleted only while the drawing still holds it, and unlinked first so that the
    // drawing keeps no pointer to it. The slot is cleared either way.
    if (drawing->HasObject(line)) {
      drawing->UnlinkObject(line);
      delete line;
    }
    sender->FPreviewObject = nullptr;
  }
  RestoreInputMode(sender);
}

}  // namespace

// The keys are the handler names that the command declarations bind to events. Both two-mode
// commands share the start step and restore the input mode on their done and error events alike.
void AddDigitizerHandlers(HandlerTable& h) {
  h["ToggleDigitizerStart"] = TMyNoInput(ToggleDigitizerStart);
  h["ConfigureDigitizerStart"] = TMyNoInput(ConfigureDigitizerStart);
  h["DrawAlignStart"] = TMyNoInput(RememberInputMode);
  h["SetDigitizerOriginStart"] = TMyNoInput(RememberInputMode);
  h["SetDigitizerOriginInputOne"] = TMyMouseEvent(SetDigitizerOriginInputOne);
  h["SetDigitizerOriginInputTwo"] = TMyMouseEvent(SetDigitizerOriginInputTwo);
  h["SetDigitizerOriginDone"] = TSelThreeEvent(RestoreInputModeEvent);
  h["SetDigitizerOriginError"] = TSelThreeEvent(RestoreInputModeEvent);
  h["DrawAlignInputOne"] = TMyMouseEvent(DrawAlignInputOne);
  h["DrawAlignMovingTwo"] = TMyMouseEvent(DrawAlignMovingTwo);
  h["DrawAlignInputTwo"] = TMyMouseEvent(DrawAlignInputTwo);
  h["DrawAlignInputThree"] = TMyMouseEvent(DrawAlignInputThree);
  h["DrawAlignMovingFour"] = TMyMouseEvent(DrawAlignMovingFour);
  h["DrawAlignInputFour"] = TMyMouseEvent(DrawAlignInputFour);
  h["DrawAlignDone"] = TSelThreeEvent(DrawAlignDone);
  h["DrawAlignError"] = TSelThreeEvent(RestoreInputModeEvent);
}
