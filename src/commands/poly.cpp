// Handlers of the home module: the Poly command, which draws an outline point by point with
// the placing options of the poly-line options record and its menu.
#include <cmath>
#include <memory>

#include "commands/handlers.h"
#include "commands/homeshared.h"
#include "commands/polydata.h"
#include "core/escapekey.h"
#include "core/function.h"
#include "core/startup.h"
#include "core/stopmouse.h"
#include "foundation/curves.h"
#include "foundation/mathcommon.h"
#include "foundation/yaml.h"
#include "macro/commandlog.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/point.h"
#include "model/systemabs.h"

namespace {

// The deluxe module's line handler of that name.
void CallLineHandler(const char* name, TFunction* sender, double& x, double& y, SelBackup& s1, SelBackup& s2,
                     SelBackup& s3, bool& error) {
  const HandlerTable& deluxe = ModuleHandlers(kDeluxeModule);
  auto it = deluxe.find(name);
  if (it == deluxe.end()) return;
  if (const TMyMouseEvent* h = std::get_if<TMyMouseEvent>(&it->second)) (*h)(sender, x, y, s1, s2, s3, error);
}

void SetXY(PointClass* p, double x, double y) {
  p->x = x;
  p->y = y;
}

// The notch a click gives its point: direction from the outline's turning, then the type.
void SetClickNotch(ObjectClass* outline, PointClass* point, int notch) {
  point->notchDir = outline->Area() < 0 ? 1 : 0;
  point->SetNotchType(notch);
}

void PolyStart(TFunction* sender, bool& error) {
  FuncPolyData& data = PolyData();
  RectStart(sender, error);
  if (error) {
    data.CancelAtDone = 1;
    return;
  }
  data.PolyCommand = sender;
  data.UndoPending = 0;
  data.NotchType = 0;
  data.CurrentOption = 1;
  data.ArcPhase = 0;
  data.CancelAtDone = 0;
  data.ArcStart = nullptr;
}

void PolyInputOne(TFunction* sender, double& x, double& y, SelBackup& s1, SelBackup& s2, SelBackup& s3,
                  bool& error) {
  CallLineHandler("LineInputOne", sender, x, y, s1, s2, s3, error);
}

void PolyMovingTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
  FuncPolyData& data = PolyData();
  ObjectClass* r = sender->FPreviewObject;
  if (r == nullptr || r->PointCount() < 2) return;
  const int option = data.CurrentOption;
  PointClass* t = r->lastPoint;
  PointClass* v = r->PrevVertex(t);
  XorFrom(r, v);
  if (option != 5) {
    XorMarks(r, v);
    XorMarks(r, r->NextPoint(v));
  }
  SetXY(t, x, y);
  PointClass* p = r->PrevPoint(t);
  PointClass* q = r->PrevPoint(p);
  const PointClass pointer(x, y);
  if (option == 3) {
    t->SetSquareOffset(*q, *p, pointer);
  } else if (option == 2) {
    ExtendLine(q->x, q->y, p->x, p->y, x, y, t->x, t->y);
  } else if (option == 5 && data.ArcStart != nullptr && r->HasPoint(data.ArcStart)) {
    // The arc leaves its start along the segment before it.
    SetXY(p, x, y);
    p->SetCornerGuide(*r->PrevPoint(data.ArcStart), *data.ArcStart);
  }
  v = r->PrevVertex(t);
  XorFrom(r, v);
  if (option != 5) {
    XorMarks(r, v);
    XorMarks(r, r->NextPoint(v));
  }
}

void PolyInputTwo(TFunction* sender, double& x, double& y, SelBackup& s1, SelBackup& s2, SelBackup& s3,
                  bool& error) {
  FuncPolyData& data = PolyData();
  ObjectClass* r = sender->FPreviewObject;
  if (r == nullptr || r->PointCount() < 2) return;
  const int notch = data.NotchType;
  data.NotchType = 0;
  data.UndoPending = 0;
  SetXY(data.ThroughPoint.get(), x, y);
  PointClass* t = r->lastPoint;
  XorMarks(r, t);
  PointClass* p = r->PrevPoint(t);
  PointClass* q = r->PrevPoint(p);
  if (data.CurrentOption == 2) {
    ExtendLine(q->x, q->y, p->x, p->y, x, y, x, y);
    data.CurrentOption = 1;
  } else if (data.CurrentOption == 3) {
    t->SetSquareOffset(*q, *p, PointClass(x, y));
    data.CurrentOption = 1;
    x = t->x;
    y = t->y;
  } else if (data.CurrentOption == 5 && data.ArcStart != nullptr && r->HasPoint(data.ArcStart)) {
    PointClass* v = r->PrevVertex(t);
    XorFrom(r, v);
    SetXY(p, x, y);
    p->SetCornerGuide(*r->PrevPoint(data.ArcStart), *data.ArcStart);
    XorFrom(r, v);
  }
  CallLineHandler("LineInputTwo", sender, x, y, s1, s2, s3, error);
  if (error) return;
  t = r->lastPoint;
  t->kind = PointLine;
  PointClass* moving = r->AddPoint(x, y, PointLine);
  PointClass* clicked = r->PrevPoint(moving);
  switch (data.CurrentOption) {
    case 5: {
      XorFrom(r, r->PrevVertex(moving));
      data.ArcStart = clicked;
      clicked->kind = PointXarc;
      moving->kind = PointCorner;
      r->AddPoint(moving->x, moving->y, PointOpen);
      XorFrom(r, r->PrevVertex(r->lastPoint));
      sender->FStepIndex = 1;
      break;
    }
    case 4:
    case 6: {
      PointClass* start = r->PrevPoint(clicked);
      XorFrom(r, start);
      start->kind = PointXarc;
      clicked->kind = PointCorner;
      XorFrom(r, start);
      sender->FStepIndex = 2;
      break;
    }
    default:
      sender->FStepIndex = 1;
      break;
  }
  SetClickNotch(r, clicked, notch);
}

// Option 6: places the corner before the outline's last point (the arc's end) so that the arc
// passes through the point the user gave at its middle.
void PlaceThroughCorner(ObjectClass* r) {
  const FuncPolyData& data = PolyData();
  PointClass* t = r->lastPoint;
  PointClass* corner = r->PrevPoint(t);
  const PointClass* start = r->PrevPoint(corner);
  const PointXY k = QuarterCurveCorner({start->x, start->y}, {t->x, t->y}, {data.ThroughPoint->x, data.ThroughPoint->y});
  SetXY(corner, k.x, k.y);
}

void PolyMovingThree(TFunction* sender, double& x, double& y, SelBackup& s1, SelBackup& s2, SelBackup& s3,
                     bool& error) {
  FuncPolyData& data = PolyData();
  ObjectClass* r = sender->FPreviewObject;
  if (data.CurrentOption != 6) {
    CallLineHandler("LineMovingTwo", sender, x, y, s1, s2, s3, error);
    return;
  }
  if (r == nullptr || r->PointCount() < 3) return;
  PointClass* t = r->lastPoint;
  XorFrom(r, r->PrevVertex(t));
  XorMarks(r, t);
  SetXY(t, x, y);
  PlaceThroughCorner(r);
  XorFrom(r, r->PrevVertex(t));
  XorMarks(r, t);
}

void PolyInputThree(TFunction* sender, double& x, double& y, SelBackup& s1, SelBackup& s2, SelBackup& s3,
                    bool& error) {
  FuncPolyData& data = PolyData();
  ObjectClass* r = sender->FPreviewObject;
  if (r == nullptr || r->lastPoint == nullptr) return;
  const int notch = data.NotchType;
  data.NotchType = 0;
  data.UndoPending = 0;
  XorMarks(r, r->lastPoint);
  CallLineHandler("LineInputTwo", sender, x, y, s1, s2, s3, error);
  if (error) return;
  PointClass* t = r->lastPoint;
  // The end may come without a pointer move to it (a typed or replayed point): the corner is
  // placed for the end itself, not for the last pointer position.
  if (data.CurrentOption == 6 && r->PointCount() >= 3 && r->PrevPoint(t)->kind == PointCorner) {
    XorFrom(r, r->PrevVertex(t));
    PlaceThroughCorner(r);
    XorFrom(r, r->PrevVertex(t));
  }
  t->kind = PointLine;
  SetClickNotch(r, t, notch);
  AddResultPoints(sender, 1, ObjectPoly, x, y)->lastPoint->kind = PointOpen;
  if (!error) sender->FStepIndex = 1;
}

void PolyError(TFunction* sender, SelBackup&, SelBackup&, SelBackup&, bool& error) {
  FuncPolyData& data = PolyData();
  SystemAbstract& system = SystemIfc();
  DrawingData* drawing = CurrentDrawing();
  // The Esc key before the first point ends the command: there is nothing to keep or to choose
  // for. (The right button still brings up the menu there.)
  const ObjectClass* outline = sender->FPreviewObject;
  const bool noPoint = outline == nullptr || outline->firstPoint == nullptr;
  if (!drawing->IsLayerOn(drawing->currentLayer) || system.MarkerMode || (noPoint && EscapeFromKey())) {
    error = true;
    sender->FResult = 0;
    return;
  }
  // The interrupted step is taken again, unless the menu's entry moves the command to
  // another step: the step it sets wins, so the menu runs after the step back.
  sender->FStepIndex -= 1;
  if (!data.UndoPending) data.ArcPhase = sender->FStepIndex;
  {
    StopMouseEvent stop;
    const bool digitizer = system.IsDigitizerPresent() && system.IsDigitizerMode();
    if (digitizer) system.ToggleDigitizerMode();
    int dx = 0, dy = 0;
    if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->WorldToDevice(screen->mouseX, screen->mouseY, dx, dy);
    data.InMenu = true;
    DialogIfc().PopupPolyMenu(dx, dy);
    data.InMenu = false;
    if (digitizer) system.ToggleDigitizerMode();
  }
  sender->FResult = 2;
}

void PolyDone(TFunction*, SelBackup&, SelBackup&, SelBackup&, bool& error) {
  if (PolyData().CancelAtDone) error = true;
}

// The journal keeps the option among the command's inputs (also when replayed and recorded).
void LogPolyOption(const AnsiString& name) {
  if (CommandLog* journal = SystemIfc().Journal) {
    auto value = std::make_shared<YamlStringList>();
    value->AddKeyText("Option", name);
    journal->LogDialogBox("Poly", value);
  }
}

// The menu acts only on a running Poly command.
void ApplyPolyOption(const AnsiString& name) {
  FuncPolyData& data = PolyData();
  if (data.PolyCommand == nullptr || SystemIfc().CurrentCommand() != data.PolyCommand) return;
  data.MenuEntry(name);
  LogPolyOption(name);
}

}  // namespace

void AddPolyHandlers(HandlerTable& h) {
  h["PolyStart"] = TMyNoInput(PolyStart);
  h["PolyInputOne"] = TMyMouseEvent(PolyInputOne);
  h["PolyMovingTwo"] = TMyMouseEvent(PolyMovingTwo);
  h["PolyInputTwo"] = TMyMouseEvent(PolyInputTwo);
  h["PolyMovingThree"] = TMyMouseEvent(PolyMovingThree);
  h["PolyInputThree"] = TMyMouseEvent(PolyInputThree);
  h["PolyError"] = TSelThreeEvent(PolyError);
  h["PolyDone"] = TSelThreeEvent(PolyDone);
  PolyOptionHandler = ApplyPolyOption;
  // Closing the editor while Poly runs keeps the outline drawn so far: it ends open at its last
  // fixed point (an arc still waiting for its end is dropped); a single point is not kept.
  SetPolyEndOption([] {
    FuncPolyData& data = PolyData();
    // The arc phase follows the step the command waits at, as when its menu opens.
    if (data.PolyCommand && !data.UndoPending) data.ArcPhase = data.PolyCommand->FStepIndex - 1;
    data.Done(0);
    const ObjectClass* outline = data.PolyCommand ? data.PolyCommand->FPreviewObject : nullptr;
    // The outline kept is the menu's Open, as the journal keeps it: a replay ends Poly there.
    if (outline && outline->PointCount() == 1) data.EndOption();
    else if (outline) LogPolyOption("Open");
  });
}
