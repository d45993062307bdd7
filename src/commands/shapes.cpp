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
  // Callers draw once to erase and once to show, with the change of points in between. Null is
  // allowed, so they need not test a missing preview object.
  if (object == nullptr) return;
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->DrawObject(*object);
}

// The foot mark of RightAngle: a cross of size 5 in exclusive-or mode (drawn again, erased).
void XorFootMark(double x, double y) {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (screen == nullptr) return;
  // Mode and colour are set on every call, because the second cross erases the first only if both
  // are drawn alike.
  screen->SetXorMode(1);
  screen->SetColour(screen->ForegroundColour());
  screen->CrossMark(x, y, 5);
}

void SetXY(PointClass* p, double x, double y) {
  p->x = x;
  p->y = y;
}

// ---- Rect

void RectInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                  bool&) {
  // The four points start together on the click; RectMovingTwo pulls them apart.
  XorDraw(AddResultPoints(sender, 4, ObjectPoly, x, y));
}

void RectMovingTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                   bool&) {
  // Point 3 is not moved and so keeps the first corner. With that corner at (1,1) and the pointer
  // at (6,4) the points become (6,1), (6,4), (1,4), (1,1). The final click runs the same code.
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

// A dot is an object with a single point, complete with the first click.
void DotInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                 bool&) {
  XorDraw(AddResultPoints(sender, 1, ObjectPoly, x, y));
}

// ---- Circle

void SetCirclePoints(ObjectClass* o, double cx, double cy, double r) {
  // Even entries lie on the circle and odd ones are the corners of the square around it, so each
  // quarter has a start, a corner and an end. With centre (5,5) and radius 2 the first three
  // points are (7,5), (7,7) and (5,7).
  const double offsets[8][2] = {{r, 0}, {r, r},  {0, r},   {-r, r},
                                {-r, 0}, {-r, -r}, {0, -r}, {r, -r}};
  int i = 0;
  // The bound of 8 keeps the index inside the table if the object has more points.
  for (PointClass* p = o->firstPoint; p != nullptr && i < 8; p = p->next, ++i)
    SetXY(p, cx + offsets[i][0], cy + offsets[i][1]);
}

void CircleStart(TFunction* sender, bool& error) { RectStart(sender, error); }

void CircleInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                    bool&) {
  CommandWork& w = WorkOf(sender);
  // The centre is kept in slot 0, because none of the circle's own points holds it.
  w.PointX[0] = x;
  w.PointY[0] = y;
  ObjectClass* o = AddResultPoints(sender, 8, ObjectPoly, x, y);
  int i = 0;
  // The kinds must alternate in the same order as the offsets in SetCirclePoints: arc starts on
  // even places, corners on odd ones.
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
  // The radius is the distance from the centre to the pointer: centre (0,0) and pointer (3,4) give
  // 5.
  SetCirclePoints(o, w.PointX[0], w.PointY[0], Distance(w.PointX[0], w.PointY[0], x, y));
  XorDraw(o);
}

void CircleSingleInputTwo(TFunction* sender, double& value, SelBackup& s1, SelBackup& s2,
                          SelBackup& s3, bool& error) {
  const CommandWork& w = WorkOf(sender);
  // A typed radius is turned into a pointer position that far to the right of the centre, so
  // CircleMovingTwo does the rest. Since it measures a distance, the sign of the value has no
  // effect.
  double x = w.PointX[0] + value, y = w.PointY[0];
  CircleMovingTwo(sender, x, y, s1, s2, s3, error);
}

// ---- Compass

void BuildCompassArc(TFunction* sender) {
  // Rebuilds the arc from the three points of the construction line. PointRefs holds start, centre
  // and end in that order; PointX[1] is a typed radius and PointX[2] a typed angle in radians,
  // where 0 means not typed.
  CommandWork& w = WorkOf(sender);
  PointClass* start = w.PointRefs[0];
  PointClass* centre = w.PointRefs[1];
  PointClass* end = w.PointRefs[2];
  ObjectClass* arc = w.ExtraObject;
  // Until step four all of these may be missing, and then the arc is left alone.
  if (start == nullptr || centre == nullptr || end == nullptr || arc == nullptr) return;
  const double a0 = centre->AngleTo(*start);
  double a1 = centre->AngleTo(*end);
  double r = start->DistanceTo(*centre);
  // Typed values win over the measured ones. The angle counts from the start, and the loop below
  // adds full turns until the end is not before the start: a start at 3 and an end at -2 radians
  // give about 4.28, and a typed -90 degrees runs as 270.
  if (w.PointX[1] != 0) r = w.PointX[1];
  if (w.PointX[2] != 0) a1 = a0 + w.PointX[2];
  while (a1 < a0) a1 += 2 * kPi;
  // The old arc is erased while it still has its points; deleting them first would leave its
  // picture on the screen.
  XorDraw(arc);
  arc->DeleteAllPoints();
  const double cx = centre->x, cy = centre->y;
  // Places a point every 0.1 radian. The angle is computed from the index, so rounding errors do
  // not add up. From 0 to 0.25 this gives 0, 0.1 and 0.2, and the line after the loop adds 0.25.
  for (int i = 0;; ++i) {
    const double t = a0 + 0.1 * i;
    if (!(t < a1)) break;
    arc->AddPoint(cx + r * std::cos(t), cy + r * std::sin(t), PointLine);
  }
  // The end is added apart from the loop, so it lies exactly on the wanted angle whatever the
  // step; its open kind ends the outline there.
  arc->AddPoint(cx + r * std::cos(a1), cy + r * std::sin(a1), PointOpen);
  XorDraw(arc);
}

// Clears the points, typed values and arc of an earlier run, which would otherwise count as given
// in BuildCompassArc.
void CompassStart(TFunction* sender, bool&) {
  CommandWork& w = WorkOf(sender);
  w.PointRefs[0] = w.PointRefs[1] = w.PointRefs[2] = nullptr;
  w.PointX[1] = w.PointX[2] = w.PointX[0] = w.PointY[0] = 0;
  w.ExtraObject = nullptr;
}

// Starts the construction line with both points on the click. The first will follow the pointer as
// the start of the arc, while the second stays as its centre.
void CompassInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&,
                     SelBackup&, bool&) {
  CommandWork& w = WorkOf(sender);
  w.PointX[0] = x;
  w.PointY[0] = y;
  // A new centre discards a radius typed before.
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
  // The start alone is moved; the centre stays. This handler serves both step two and step three.
  SetXY(w.PointRefs[0], x, y);
  XorDraw(sender->FTempObject);
}

// Fixes the start of the arc, gives the construction line a second leg and creates the arc object.
void CompassInputThree(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&,
                       SelBackup&, bool&) {
  CommandWork& w = WorkOf(sender);
  ObjectClass* line = sender->FTempObject;
  if (line == nullptr || w.PointRefs[0] == nullptr || w.PointRefs[1] == nullptr) return;
  XorDraw(line);
  SetXY(w.PointRefs[0], x, y);
  // The centre was the open end of the line. With another point following it must become a line
  // point, and the new last point takes over the open kind.
  w.PointRefs[1]->kind = PointLine;
  w.PointRefs[2] = line->AddPoint(w.PointRefs[1]->x, w.PointRefs[1]->y, PointOpen);
  XorDraw(line);
  // The arc has no points yet; BuildCompassArc fills it once the end moves.
  w.ExtraObject = CurrentDrawing()->NewObject(ObjectPoly);
}

// A click fixes radius and direction at once, so it does the work of step three here and moves the
// step index past it.
void CompassInputTwo(TFunction* sender, double& x, double& y, SelBackup& s1, SelBackup& s2,
                     SelBackup& s3, bool& error) {
  CompassInputThree(sender, x, y, s1, s2, s3, error);
  ++sender->FStepIndex;
}

void CompassSingleInputTwo(TFunction* sender, double& value, SelBackup&, SelBackup&, SelBackup&,
                           bool&) {
  // A typed radius fixes the length but not the direction, so it is just stored and the start
  // point is still to be given. BuildCompassArc uses it in place of the measured distance.
  WorkOf(sender).PointX[1] = value;
}

// Moves the end of the second leg and rebuilds the arc. The leg is erased and drawn here, while
// BuildCompassArc does the same for the arc itself.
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
  // The value arrives as a length in internal units. Converting it back gives the number as shown
  // to the user, which is then read as degrees.
  const double degrees = SystemIfc().ToDisplayUnits(value, 0);
  // The arc gets a point every 0.1 radian: bound the angle.
  if (!std::isfinite(degrees) || std::fabs(degrees) > 3600) {
    error = true;
    return;
  }
  // Kept in radians, 90 degrees being about 1.571. The limit of 3600 degrees is about 62.8
  // radians, or some 630 points. An infinite angle would keep the point loop from ending.
  WorkOf(sender).PointX[2] = degrees * kPi / 180;
  BuildCompassArc(sender);
}


// ---- RightAngle, Continue

// The picked segment: its object, start S and next vertex E; the walk is rewound.
bool PickedSegment(SelBackup& sel, ObjectClass*& object, PointClass*& start, PointClass*& end) {
  // The results are cleared first, so a false return does not leave pointers from an earlier call
  // in the caller's hands.
  object = nullptr;
  start = end = nullptr;
  if (sel.Selection == nullptr) return false;
  ObjectClass* o = nullptr;
  PointClass* p = nullptr;
  // The first entry alone decides the segment.
  if (sel.Selection->NextEntry(o, p, true)) {
    object = o;
    start = p;
  }
  // The walk is run to its end so that the next NextEntry starts from the first entry again;
  // stopping early would give the next caller a later one.
  while (sel.Selection->NextEntry(o, p, true)) {
  }
  if (object == nullptr || start == nullptr) return false;
  // A start without a following vertex has no segment, and the caller gets false.
  end = object->NextVertex(start);
  return end != nullptr;
}

PointXY XY(const PointClass* p) { return PointXY{p->x, p->y}; }

// PointX[0] and PointY[0] will hold the foot of the new line. In step one PointX[1] is a flag that
// tells whether the foot mark is on the screen.
void RightAngleSelOne(TFunction* sender, SelBackup&, bool&) {
  CommandWork& w = WorkOf(sender);
  w.PointX[0] = w.PointY[0] = w.PointX[1] = 0;
}

// Finds the foot of the perpendicular from the pointer to the picked segment and moves the foot
// mark there.
void RightAngleMovingOne(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                         SelBackup&, bool&) {
  CommandWork& w = WorkOf(sender);
  // Erases the old mark if there is one. The flag is cleared before the early returns, so the next
  // call does not draw the mark again by trying to erase it.
  if (w.PointX[1] != 0) XorFootMark(w.PointX[0], w.PointY[0]);
  w.PointX[1] = 0;
  ObjectClass* o;
  PointClass *s, *e;
  if (!PickedSegment(selOne, o, s, e)) return;
  double fx = 0, fy = 0;
  bool found = false;
  // On an arc the perpendicular runs through the centre, the fourth corner of the parallelogram of
  // start, corner and end. Start (5,0), corner (5,5) and end (0,5) give (0,0). The foot is where
  // the line from the pointer to it meets the curve.
  if (s->kind == PointXarc) {
    const PointClass* c = o->NextPoint(s);
    const PointXY centre{e->x + s->x - c->x, e->y + s->y - c->y};
    PointXY out1{}, out2{};
    if (LineCurveIntersectXY(XY(s), XY(c), XY(e), PointXY{x, y}, centre, out1, out2, true) > 0) {
      fx = out1.x;
      fy = out1.y;
      found = true;
    }
  } else {
    // On a straight segment a second point is set one unit from the pointer at a right angle to
    // the segment, and the two lines are intersected. For a segment from (0,0) to (10,0) and a
    // pointer at (3,4) it is (3,3), and the foot is (3,0).
    const double a = LineAngle(s->x, s->y, e->x, e->y) - kPi / 2;
    double px = 0, py = 0;
    PolarXY(x, y, 1, a, px, py);
    found = LineIntersection(s->x, s->y, e->x, e->y, x, y, px, py, 0, fx, fy);
  }
  // The coordinates change only when a foot was found; the flag then records that a mark has been
  // drawn.
  if (found) {
    w.PointX[1] = 1;
    w.PointX[0] = fx;
    w.PointY[0] = fy;
    XorFootMark(fx, fy);
  }
}

void RightAngleInputOne(TFunction* sender, double& x, double& y, SelBackup& s1, SelBackup& s2,
                        SelBackup& s3, bool& error) {
  // Run once more with the clicked position, so the foot belongs to the click and not to the last
  // pointer move.
  RightAngleMovingOne(sender, x, y, s1, s2, s3, error);
  const CommandWork& w = WorkOf(sender);
  // Both points start on the foot. The last one stays there and the first becomes the free end in
  // step two.
  ObjectClass* o = AddResultPoints(sender, 2, ObjectPoly, w.PointX[0], w.PointY[0]);
  o->lastPoint->kind = PointOpen;
  XorDraw(o);
}

void RightAngleSingleInputTwo(TFunction* sender, double& value, SelBackup&, SelBackup&,
                              SelBackup&, bool&) {
  ObjectClass* o = sender->FPreviewObject;
  if (o == nullptr || o->firstPoint == nullptr) return;
  const CommandWork& w = WorkOf(sender);
  XorDraw(o);
  // From step two on PointX[1] holds the direction of the new line in radians, no longer the flag
  // of step one. A typed length therefore keeps the side that the pointer chose last.
  PolarXY(w.PointX[0], w.PointY[0], value, w.PointX[1], o->firstPoint->x, o->firstPoint->y);
  XorDraw(o);
}

void RightAngleMovingTwo(TFunction* sender, double& x, double& y, SelBackup& selOne,
                         SelBackup& s2, SelBackup& s3, bool& error) {
  CommandWork& w = WorkOf(sender);
  ObjectClass* o;
  PointClass *s, *e;
  if (!PickedSegment(selOne, o, s, e)) return;
  // The line the new one stands on: the segment, or the arc's tangent at the foot.
  PointXY a = XY(s), b = XY(e);
  // For an arc the base line starts at the foot and runs to the point that ProjectOnCurve gives
  // for it, so the right angle is taken where the new line stands.
  if (s->kind == PointXarc) {
    const PointXY foot{w.PointX[0], w.PointY[0]};
    PointXY along{};
    ProjectOnCurve(XY(s), XY(o->NextPoint(s)), XY(e), foot, along);
    a = foot;
    b = along;
  }
  const double base = LineAngle(a.x, a.y, b.x, b.y);
  // The new line goes to the side where the pointer is. For a base from (0,0) to (10,0), a foot at
  // (3,0) and a pointer at (5,4) it turns left by 90 degrees, is 4 long and ends at (3,4).
  w.PointX[1] = IsLeftTurn(a.x, a.y, b.x, b.y, x, y) ? base + kPi / 2 : base - kPi / 2;
  double length = 0, nx = 0, ny = 0;
  NearestPointOnLine(length, x, y, a.x, a.y, b.x, b.y, nx, ny);
  RightAngleSingleInputTwo(sender, length, selOne, s2, s3, error);
}

void ContinueSelOne(TFunction* sender, SelBackup&, bool&) {
  // The points get their places later: ContinueSingleInputOne sets both ends from the base point.
  ObjectClass* o = AddResultPoints(sender, 2, ObjectPoly, 0, 0);
  o->lastPoint->kind = PointOpen;
  XorDraw(o);
}

void ContinueSingleInputOne(TFunction* sender, double& value, SelBackup&, SelBackup&, SelBackup&,
                            bool&) {
  // Lays the new line from the base point in PointRefs[0] along the angle in PointX[0]. Both come
  // from ContinueMovingOne, so without a base there is nothing to do.
  ObjectClass* o = sender->FPreviewObject;
  const CommandWork& w = WorkOf(sender);
  if (o == nullptr || o->firstPoint == nullptr || w.PointRefs[0] == nullptr) return;
  const PointClass* base = w.PointRefs[0];
  XorDraw(o);
  SetXY(o->firstPoint, base->x, base->y);
  PolarXY(base->x, base->y, value, w.PointX[0], o->lastPoint->x, o->lastPoint->y);
  XorDraw(o);
}

// Continues the picked segment from the end nearer to the pointer, in its own direction; at equal
// distances the end vertex is taken.
void ContinueMovingOne(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup& s2,
                       SelBackup& s3, bool& error) {
  CommandWork& w = WorkOf(sender);
  ObjectClass* o;
  PointClass *s, *e;
  if (!PickedSegment(selOne, o, s, e)) return;
  const bool nearStart = Distance(x, y, s->x, s->y) < Distance(x, y, e->x, e->y);
  PointClass* base = nearStart ? s : e;
  // The direct neighbour is used and not the other vertex. On an arc that is the corner point, so
  // the new line follows the tangent there.
  const PointClass* ref = nearStart ? o->NextPoint(s) : o->PrevPoint(e);
  w.PointRefs[0] = base;
  // The angle first points back into the segment. A line through the base at a right angle to it
  // then shows on which side the pointer is, and beyond that line the angle is turned round to
  // lead outwards.
  double f = LineAngle(base->x, base->y, ref->x, ref->y);
  double sx = 0, sy = 0;
  PolarXY(base->x, base->y, 1, f + kPi / 2, sx, sy);
  if (IsLeftTurn(base->x, base->y, sx, sy, x, y)) f += kPi;
  w.PointX[0] = f;
  double length = 0, nx = 0, ny = 0;
  // The length is the pointer's distance from that cross line. For a segment from (0,0) to (10,0)
  // and a pointer at (13,2) the base is (10,0), the length 3 and the new end (13,0).
  NearestPointOnLine(length, x, y, base->x, base->y, sx, sy, nx, ny);
  ContinueSingleInputOne(sender, length, selOne, s2, s3, error);
}

// ---- ButtonLine

void ButtonLineInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&,
                        SelBackup&, bool& error) {
  SystemAbstract& system = SystemIfc();
  // While no distance has been set, 1 in display units is offered. The offered value is kept apart
  // from the edited one because LengthFromForm takes both.
  const double offered = buttonDistance == 0 ? 1 : system.ToDisplayUnits(buttonDistance, 0);
  double distance = offered;
  double number = buttonNumber;
  DialogAbs& dialog = DialogIfc();
  dialog.BeginEntryDialog("Button Line");
  dialog.AddNumberField("Number", &number);
  dialog.AddNumberField("Distance", &distance);
  const bool ok = dialog.ShowEntryDialog();
  buttonDistance = buttonDistance == 0 ? system.ToInternalUnits(distance, 0)
                                       : system.LengthFromForm(buttonDistance, offered, distance);
  if (!ok) {
    error = true;
    return;
  }
  // Below 2 the spacing divides by zero; a huge number allocates without bound.
  if (!(number >= 2 && number <= 1000)) {
    // The condition is written as a negated range, so a value that is not a number is refused too.
    dialog.ShowError("Number of buttons must be from 2 to 1000");
    error = true;
    return;
  }
  // The number is remembered after the range test, so a refused entry is not offered the next
  // time.
  buttonNumber = number;
  // There is one gap fewer than there are buttons: 5 buttons over 8 inches are 8 / 4 = 2 apart, at
  // y, y-2, y-4, y-6 and y-8.
  const double spacing = buttonDistance / (number - 1);
  ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
  o->state |= ObjectTemporary;
  // As the command's result object the driver clears the mark at the done step.
  sender->FPreviewObject = o;
  for (int i = 0; i < number; ++i) o->AddPoint(x, y - i * spacing, PointLine)->SetNotchType(5);
  // The last point is open, so the line of buttons does not close back to the first.
  o->lastPoint->kind = PointOpen;
  XorDraw(o);
}

}  // namespace

// Several names share a handler. Where a moving handler is also entered for the click, the click's
// own position is applied in the same way, so the result does not depend on a move event just
// before it.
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
  h["RightAngleStart"] = TMyNoInput(RectStart);
  h["RightAngleSelOne"] = TSelOneEvent(RightAngleSelOne);
  h["RightAngleMovingOne"] = TMyMouseEvent(RightAngleMovingOne);
  h["RightAngleInputOne"] = TMyMouseEvent(RightAngleInputOne);
  h["RightAngleMovingTwo"] = TMyMouseEvent(RightAngleMovingTwo);
  h["RightAngleInputTwo"] = TMyMouseEvent(RightAngleMovingTwo);
  h["RightAngleSingleInputTwo"] = TSingleEvent(RightAngleSingleInputTwo);
  h["ContinueStart"] = TMyNoInput(RectStart);
  h["ContinueSelOne"] = TSelOneEvent(ContinueSelOne);
  h["ContinueMovingOne"] = TMyMouseEvent(ContinueMovingOne);
  h["ContinueInputOne"] = TMyMouseEvent(ContinueMovingOne);
  h["ContinueSingleInputOne"] = TSingleEvent(ContinueSingleInputOne);
  h["ButtonLineInputOne"] = TMyMouseEvent(ButtonLineInputOne);
}
