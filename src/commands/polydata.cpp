/*
 * Keeps the state of a running Poly command and carries out its menu: choosing how the next
 * segment is placed, taking back a point, and ending the outline open, closed or cancelled. The
 * outline is the command's preview object, whose last point follows the pointer. MenuEntry turns
 * an entry's text into an action, which edits the trailing points and moves the command to the
 * matching step. CurrentOption and ArcPhase together tell what those trailing points mean, so
 * ArcPhase has to match the command's step before an entry is carried out.
 */
#include "commands/polydata.h"

#include <cmath>
#include <string_view>

#include "core/function.h"
#include "foundation/curves.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/point.h"
#include "model/systemabs.h"

FuncPolyData::FuncPolyData() : ThroughPoint(std::make_unique<PointClass>()) {}

FuncPolyData::~FuncPolyData() = default;

// One record serves the mouse handlers, the menu and replay, and outlives a command; PolyStart
// resets it for the next.
FuncPolyData& PolyData() {
  static FuncPolyData data;
  return data;
}

ObjectClass* FuncPolyData::Outline() const { return PolyCommand ? PolyCommand->FPreviewObject : nullptr; }

// Step index and state change together. Step 1 takes the next point, step 2 an arc's end, and step
// 3 finishes the command.
void FuncPolyData::MoveTo(int step) {
  if (PolyCommand == nullptr) return;
  PolyCommand->FStepIndex = step;
  PolyCommand->FState = PolyCommand->FSteps[step];
}

void FuncPolyData::ClearOption() { DropPendingArc(true); }

// Removes the corner before the moving point, so start, corner, end becomes start, end with a
// straight segment between. Applies when an arc's end is awaited (ArcPhase 2) or in automatic
// arcs; otherwise outline and step stay as they are.
void FuncPolyData::DropPendingArc(bool tell) {
  if (ArcPhase != 2 && CurrentOption != 5) return;
  ObjectClass* r = Outline();
  if (r != nullptr && r->PointCount() >= 3) {
    PointClass* corner = r->PrevPoint(r->lastPoint);
    PointClass* start = r->PrevPoint(corner);
    XorFrom(r, corner);
    r->DeletePoint(corner);
    start->kind = PointLine;
    XorFrom(r, start);
    // A corner the user placed goes: the prompt line says so (an automatic arc's corner only
    // follows the pointer).
    if (tell && ArcPhase == 2 && (CurrentOption == 4 || CurrentOption == 6)) TellArcRemoved();
  }
  ArcPhase = 1;
  MoveTo(1);
}

void FuncPolyData::TellArcRemoved() { SystemIfc().ShowStatusF(" Unfinished arc removed."); }

void FuncPolyData::LineOption() {
  // Comes before the new option is stored, because dropping the arc depends on the old one.
  ClearOption();
  CurrentOption = 1;
  SystemIfc().ShowStatusF(" Option : Line");
}

void FuncPolyData::TangentOption() {
  ClearOption();
  const ObjectClass* r = Outline();
  // Three points mean two fixed ones and the moving one; with fewer there is no fixed segment to
  // take a direction from, so the option falls back to 1.
  CurrentOption = r != nullptr && r->PointCount() >= 3 ? 2 : 1;
  SystemIfc().ShowStatusF(" Option : Tangent line");
}

void FuncPolyData::PerpendicularOption() {
  ClearOption();
  const ObjectClass* r = Outline();
  CurrentOption = r != nullptr && r->PointCount() >= 3 ? 3 : 1;
  SystemIfc().ShowStatusF(" Option : Perpendicular Line");
}

void FuncPolyData::ArcOption() {
  ClearOption();
  CurrentOption = 4;
  SystemIfc().ShowStatusF(" Option : Arc (X)");
}

void FuncPolyData::ArcThroughPointOption() {
  ClearOption();
  CurrentOption = 6;
  SystemIfc().ShowStatusF(" Option : Arc through point (Z)");
}

void FuncPolyData::AutomaticArcOption() {
  ObjectClass* r = Outline();
  if (r == nullptr || r->firstPoint == nullptr) {
    SystemIfc().ShowPrompt("Place a point before selecting automatic arcs");
    return;
  }
  ClearOption();
  CurrentOption = 5;
  PointClass* t = r->lastPoint;
  XorFrom(r, r->PrevVertex(t));
  XorMarks(r, t);
  PointClass* p = r->PrevPoint(t);
  // The last fixed point becomes the arc's start and the moving point its corner; the end appended
  // at 0, 0 gets its place from the next pointer move.
  ArcStart = p;
  p->kind = PointXarc;
  t->kind = PointCorner;
  t = r->AddPoint(0, 0, PointOpen);
  XorFrom(r, r->PrevVertex(t));
  XorMarks(r, t);
  SystemIfc().ShowStatusF(" Option : Automatic arc (Y)");
}

void FuncPolyData::Done(int closed) {
  ObjectClass* r = Outline();
  if (r == nullptr || r->firstPoint == nullptr) {
    ClearOption();
    MoveTo(3);
    // PolyDone reads this flag and reports an error, as there is no outline to keep.
    CancelAtDone = 1;
    return;
  }
  const int option = CurrentOption;
  const bool arc = option == 4 || option == 6;
  // The moving point goes, since no click fixed it. When an arc awaits its end and the outline is
  // closed, the corner then stays last and the arc ends at the first point.
  if (option <= 3 || (arc && ArcPhase == 1) || (arc && ArcPhase == 2 && closed == 1)) r->DeletePoint(r->lastPoint);
  // An open outline can't keep a half-finished arc, so its end and corner both go: A, B, corner,
  // end leaves A, B.
  if (option == 5 || (arc && ArcPhase == 2 && closed == 0)) {
    r->DeletePoint(r->lastPoint);
    r->DeletePoint(r->lastPoint);
    if (option != 5) TellArcRemoved();
  }
  if (PointClass* last = r->lastPoint) {
    // The start of a dropped arc is still PointXarc here and loses that kind.
    if (last->kind != PointCorner) {
      last->kind = closed == 1 ? PointLine : PointOpen;
    } else if (option == 6 && closed == 1) {
      // The closing arc runs from the point before the corner to the first point through
      // the point the user gave.
      const PointClass* start = r->PrevPoint(last);
      const PointXY corner = QuarterCurveCorner({start->x, start->y}, {r->firstPoint->x, r->firstPoint->y},
                                                {ThroughPoint->x, ThroughPoint->y});
      last->x = corner.x;
      last->y = corner.y;
    }
  }
  SystemIfc().ShowStatusF(" Done");
  r->UpdateNotchDirections();
  MoveTo(3);
  CancelAtDone = 0;
}

void FuncPolyData::EndOption() {
  DropPendingArc(false);
  // Has to follow the drop, which may move the command to step 1.
  MoveTo(3);
  if (PolyCommand != nullptr) PolyCommand->FError = true;
}

void FuncPolyData::UndoLastPoint() {
  ObjectClass* r = Outline();
  // Only the first point is fixed (in an automatic arc the corner and the end move with the
  // pointer): nothing is left to take back, so the command is cancelled.
  const int points = r != nullptr ? r->PointCount() : 0;
  if (points <= 2 || (CurrentOption == 5 && points <= 3)) {
    EndOption();
    // From the menu of the error handler the driver runs the done step itself.
    if (!InMenu) {
      AbstractGraphics* screen = AbstractGraphics::Screen();
      SystemIfc().ProcessInput(0, screen ? screen->mouseX : 0, screen ? screen->mouseY : 0);
    }
    return;
  }
  // Makes the error handler keep the ArcPhase set below instead of taking it from the step; the
  // next click clears it.
  UndoPending = 1;
  PointClass* v = r->PrevVertex(r->lastPoint);
  XorFrom(r, v);
  r->DeletePoint(r->lastPoint);
  PointClass* last = r->lastPoint;
  switch (CurrentOption) {
    case 1:
    case 2:
    case 3:
      if (v->kind != PointLine) {
        // An arc ended at V.
        v->kind = PointLine;
        r->NextPoint(v)->kind = PointLine;
        last->kind = PointOpen;
      }
      XorFrom(r, r->PrevPoint(last));
      break;
    case 5: {
      // The start of the arc before the one undone, when there is one.
      PointClass* start = r->HasPoint(ArcStart) ? r->PrevPoint(r->PrevPoint(ArcStart)) : nullptr;
      ArcStart = start != nullptr && start->kind == PointXarc ? start : nullptr;
      if (ArcStart == nullptr) CurrentOption = 1;
      // The corner goes after the end: S0, c0, S1, c1, end becomes S0, c0, S1, and S1 is again the
      // moving end of the arc from S0.
      r->DeletePoint(r->lastPoint);
      last = r->lastPoint;
      break;
    }
    case 4:
    case 6:
      if (ArcPhase == 2) {
        // The corner (or the point the arc passes through) was placed, the end not yet: the
        // corner becomes the new moving point.
        v->kind = PointLine;
        ArcPhase = 1;
        MoveTo(1);
        last->kind = PointOpen;
        XorFrom(r, r->PrevPoint(last));
      } else {
        // Back to placing the end of the arc before.
        ArcPhase = 2;
        MoveTo(2);
        const PointClass* end = last;
        const PointClass* corner = r->PrevPoint(end);
        const PointClass* start = r->PrevPoint(corner);
        if (corner->kind != PointCorner) CurrentOption = 1;
        if (CurrentOption == 6) {
          // The arc's middle is a weighted mean of start, end and corner, with weights of about
          // 0.293, 0.293 and 0.414. Start (1, 0), corner (1, 1) and end (0, 1) give (0.707,
          // 0.707). The corner is placed from it again as the end moves.
          const double h = 1 - std::sqrt(2.0) / 2;
          ThroughPoint->x = h * (start->x + end->x) - (1 - std::sqrt(2.0)) * corner->x;
          ThroughPoint->y = h * (start->y + end->y) - (1 - std::sqrt(2.0)) * corner->y;
        }
      }
      break;
    default:
      break;
  }
  last->kind = PointOpen;
  SystemIfc().ShowStatusF(" Undo last point");
}

// Returns false for a text that is no entry, with nothing changed.
bool FuncPolyData::MenuEntry(const AnsiString& entry) {
  const std::string_view e = entry.str();
  if (e == "Done") Done(1);
  else if (e == "Open") Done(0);
  else if (e == "Line") LineOption();
  else if (e == "Tangent") TangentOption();
  else if (e == "Perpendicular") PerpendicularOption();
  else if (e == "Xarc") ArcOption();
  else if (e == "Yarc") AutomaticArcOption();
  else if (e == "Zarc") ArcThroughPointOption();
  else if (e == "Cancel") EndOption();
  else if (e == "Undo") UndoLastPoint();
  else {
    static const char* const notches[] = {"No Notch", "Notch", "Double Notch", "Tab Notch", "Wide Tab", "Buttonhole"};
    for (int n = 0; n < 6; ++n) {
      if (e == notches[n]) {
        // The place in the table is the type, so "Tab Notch" gives 3. The next click uses it and
        // sets it back to 0.
        NotchType = n;
        return true;
      }
    }
    return false;
  }
  return true;
}

// Called before a change to the points, to draw over the old shape, and again after it for the new
// one. Without a screen it does nothing.
void XorFrom(ObjectClass* outline, PointClass* point) {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (screen == nullptr || outline == nullptr) return;
  screen->DrawObject(outline, ColorType("USELAYERCOLOR"), 1, point, 0, 0);
}

void XorMarks(ObjectClass* outline, PointClass* point) {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (screen == nullptr || outline == nullptr || point == nullptr) return;
  screen->DrawPointMarks(point, outline, 0);
}

// Takes the arc phase from the given step, as the error handler does before its menu, unless an
// undo has just set it.
void PolyOptionReplayed(int stepIndex) {
  FuncPolyData& data = PolyData();
  if (!data.UndoPending) data.ArcPhase = stepIndex;
}
