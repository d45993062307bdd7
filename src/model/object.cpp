/*
 * Runs an object's outline as a singly linked chain of points it owns, and copies, compares and
 * searches the object. The list operations keep firstPoint, lastPoint and the points' owner in
 * step, and the walks and neighbour lookups build on them. The owner gives a quick membership
 * answer; PointIndex settles the rest by walking the chain. Plaid points live in a separate list,
 * and currentPlaid is a plain pointer into it, checked against the list before it is handed out.
 * Construction takes its defaults from the current drawing, which must exist by then.
 */
#include "model/object.h"

#include <algorithm>

#include "foundation/mathcommon.h"
#include "model/drawing.h"

ObjectClass::ObjectClass(int objectKind) : kind(objectKind), color("USELAYERCOLOR") {
  const DrawingData* d = CurrentDrawing();
  color = d->currentColor;
  pattern = d->currentPattern;
  layer = d->currentLayer;
  lineStyle = d->currentLineStyle;
  lineWidth = d->currentLineWidth;
  font = d->textFont;
}

ObjectClass::~ObjectClass() { DeleteAllPoints(); }

void ObjectClass::DeleteAllPoints() {
  PointClass* p = firstPoint;
  firstPoint = lastPoint = nullptr;
  while (p) {
    // Read before the delete, which frees the link along with the point.
    PointClass* n = p->next;
    delete p;
    p = n;
  }
}

// ---- point list

void ObjectClass::AppendOwned(PointClass* point) {
  point->next = nullptr;
  point->owner = this;
  if (lastPoint)
    lastPoint->next = point;
  else
    firstPoint = point;
  lastPoint = point;
}

PointClass* ObjectClass::InsertNewPoint(PointClass* after) {
  // Refused before anything is allocated. In an empty list any after is accepted and the new point
  // simply becomes the first.
  if (after && firstPoint && !HasPoint(after)) return nullptr;
  auto* p = new PointClass();
  if (!after || !firstPoint) {
    AppendOwned(p);
    return p;
  }
  p->owner = this;
  p->next = after->next;
  after->next = p;
  // Inserting behind the tail moves the tail; otherwise the next append would cut the new point
  // off.
  if (lastPoint == after) lastPoint = p;
  return p;
}

PointClass* ObjectClass::AddPoint(double px, double py, int pointKind, PointClass* after) {
  // Without after the point goes to the end, so repeated calls build an outline in call order.
  PointClass* p = InsertNewPoint(after ? after : lastPoint);
  if (!p) return nullptr;
  p->x = px;
  p->y = py;
  p->kind = pointKind;
  return p;
}

void ObjectClass::LinkPointBefore(PointClass* point, PointClass* anchor) {
  // Already linked here: linking again would make a loop. (The walk, not the owner: a point
  // unlinked by hand may still name this object.)
  if (!point || PointIndex(point) != 0) return;
  if (firstPoint && anchor == firstPoint) {
    point->owner = this;
    point->next = firstPoint;
    firstPoint = point;
    return;
  }
  // The chain has no back links, so the anchor's predecessor is found by walking. An anchor that
  // is not found falls through to the append.
  if (firstPoint && anchor) {
    for (PointClass* p = firstPoint; p->next; p = p->next) {
      if (p->next == anchor) {
        point->owner = this;
        point->next = anchor;
        p->next = point;
        return;
      }
    }
  }
  AppendOwned(point);
}

// Sets before to the predecessor, or to the new first point when the head is taken out. In A, B,
// C, taking B gives A, and taking A gives B. The point leaves with next and owner cleared, so
// HasPoint no longer accepts it.
bool ObjectClass::Detach(PointClass* point, PointClass*& before) {
  before = nullptr;
  if (!point || !firstPoint) return false;
  if (point == firstPoint) {
    firstPoint = point->next;
    // The only point was taken, so the tail must go too.
    if (!firstPoint) lastPoint = nullptr;
    before = firstPoint;
  } else {
    PointClass* p = firstPoint;
    while (p->next && p->next != point) p = p->next;
    if (!p->next) return false;
    p->next = point->next;
    if (lastPoint == point) lastPoint = p;
    before = p;
  }
  point->next = nullptr;
  point->owner = nullptr;
  return true;
}

PointClass* ObjectClass::UnlinkPoint(PointClass* point) {
  PointClass* before = nullptr;
  Detach(point, before);
  return before;
}

void ObjectClass::DeletePoint(PointClass* point) {
  PointClass* before = nullptr;
  if (!Detach(point, before)) return;  // not in this object: untouched
  point->kind = PointNone;
  delete point;
}

int ObjectClass::PointCount() const {
  int n = 0;
  for (const PointClass* p = firstPoint; p; p = p->next) ++n;
  return n;
}

// Counts from 1 so that 0 can mean absent, while PointAt counts from 0: in A, B, C, PointIndex of
// B is 2 and PointAt(1) is B.
int ObjectClass::PointIndex(const PointClass* point) const {
  if (!point) return 0;
  int i = 1;
  for (const PointClass* p = firstPoint; p; p = p->next, ++i) {
    if (p == point) return i;
  }
  return 0;
}

PointClass* ObjectClass::PointAt(int index) const {
  if (index < 0) return nullptr;
  PointClass* p = firstPoint;
  for (; p && index > 0; --index) p = p->next;
  return p;
}

PointClass* ObjectClass::NextPoint(const PointClass* point) const {
  if (!HasPoint(point)) return nullptr;
  // The last point wraps to the first, so a lone point is its own neighbour.
  return point->next ? point->next : firstPoint;
}

PointClass* ObjectClass::PrevPoint(const PointClass* point) const {
  if (!point || !firstPoint) return nullptr;
  if (point == firstPoint) return lastPoint;
  for (PointClass* p = firstPoint; p->next; p = p->next) {
    if (p->next == point) return p;
  }
  return nullptr;
}

PointClass* ObjectClass::NextVertex(const PointClass* point) const {
  PointClass* n = NextPoint(point);
  // Skips one corner point at most: from the start of an arc the step lands on the arc's end, not
  // on its C point.
  if (n && n->kind == PointCorner) n = NextPoint(n);
  return n;
}

PointClass* ObjectClass::PrevVertex(const PointClass* point) const {
  PointClass* p = PrevPoint(point);
  if (p && p->kind == PointCorner) p = PrevPoint(p);
  return p;
}

// Moves the points themselves, without copying. A, B, C joined with D, E becomes A, B, D, E: D
// stands in for the deleted C.
void ObjectClass::AppendPoints(ObjectClass& other) {
  if (&other == this) return;
  if (lastPoint) DeletePoint(lastPoint);
  if (!other.firstPoint) return;
  for (PointClass* p = other.firstPoint; p; p = p->next) p->owner = this;
  if (lastPoint)
    lastPoint->next = other.firstPoint;
  else
    firstPoint = other.firstPoint;
  lastPoint = other.lastPoint;
  // Other must let go of the chain, or its destructor would delete points that now belong here.
  other.firstPoint = other.lastPoint = nullptr;
}

// Sets only this object's ends. Another object whose points are named here keeps its old
// firstPoint and lastPoint, so the caller has to reset them.
void ObjectClass::RelinkPoints(const std::vector<PointClass*>& points) {
  firstPoint = lastPoint = nullptr;
  for (PointClass* p : points) {
    p->owner = this;
    (lastPoint ? lastPoint->next : firstPoint) = p;
    lastPoint = p;
  }
  if (lastPoint) lastPoint->next = nullptr;
}

void ObjectClass::Reverse() {
  if (!firstPoint) return;
  // Saved now, because the kinds are rewritten below; the open mark has to end up on the new last
  // point.
  const int lastKind = lastPoint->kind;

  PointClass* prev = nullptr;
  PointClass* p = firstPoint;
  while (p) {
    PointClass* n = p->next;
    p->next = prev;
    prev = p;
    p = n;
  }
  std::swap(firstPoint, lastPoint);

  // The kind of a segment sits on the point where it starts, so an arc's mark moves to its other
  // end. The kinds line, arc, C, line become arc, C, line, line in the new order.
  for (PointClass* q = firstPoint; q; q = q->next) {
    if (q->kind == PointCorner) {
      PrevPoint(q)->kind = PointXarc;
      NextPoint(q)->kind = PointLine;
    } else {
      q->kind = PointLine;
    }
  }
  if (lastKind == PointOpen) lastPoint->kind = PointOpen;
}

PointClass* ObjectClass::FindPointNear(double px, double py, double tolerance) const {
  PointClass* best = nullptr;
  double bestDistance = 0;
  for (PointClass* p = firstPoint; p; p = p->next) {
    // The window is a square, not a circle: with tolerance 1 a point off by 0.9 in both x and y
    // passes, though it is about 1.27 away.
    if (!IsBetween(px - tolerance, px + tolerance, p->x) ||
        !IsBetween(py - tolerance, py + tolerance, p->y))
      continue;
    const double d = Distance(px, py, p->x, p->y);
    if (!best || d < bestDistance) {
      best = p;
      bestDistance = d;
    }
  }
  return best;
}

PointClass* ObjectClass::NearestPoint(const PointClass& point, double& distance) const {
  PointClass* best = nullptr;
  distance = 0;
  for (PointClass* p = firstPoint; p; p = p->next) {
    const double d = point.DistanceTo(*p);
    // Testing best first lets the first point in, since distance starts at 0; the strict
    // comparison keeps the earlier point on ties.
    if (!best || d < distance) {
      best = p;
      distance = d;
    }
  }
  return best;
}

// ---- attributes

void ObjectClass::SetAngle(double radians) { angle = NormalizeAngle(radians); }

FontTypeClass ObjectClass::SetFont(const AnsiString& fontName) {
  font = FontTypeClass(fontName);
  return font;
}

void ObjectClass::CopyAttributes(const ObjectClass& other) {
  kind = other.kind;
  color = other.color;
  pattern = other.pattern;
  lineStyle = other.lineStyle;
  lineWidth = other.lineWidth;
  layer = other.layer;
  state = other.state;
  dimType = other.dimType;
  cutRatio = other.cutRatio;
  name = other.name;
  text = other.text;
  font = other.font;
  angle = other.angle;
  size = other.size;
  width = other.width;
  symbolName = other.symbolName;
}

void ObjectClass::CopyFrom(const ObjectClass& other) {
  // Copying onto itself would clear the plaid points and outline it is about to read.
  if (&other == this) return;
  CopyAttributes(other);

  plaidPoints.clear();
  currentPlaid = nullptr;
  const PointClass* otherCurrent = other.GetCurrentPlaid();
  for (const auto& src : other.plaidPoints) {
    auto copy = std::make_unique<PointClass>();
    copy->CopyFrom(*src);
    // Translates the current plaid point to its copy. The getter falls back to the first one, so
    // the copy gets an explicit current point even if the source had none set.
    if (src.get() == otherCurrent) currentPlaid = copy.get();
    plaidPoints.push_back(std::move(copy));
  }

  DeleteAllPoints();
  for (const PointClass* p = other.firstPoint; p; p = p->next) {
    auto* copy = new PointClass();
    copy->CopyFrom(*p);
    AppendOwned(copy);
  }
  symbolName = other.symbolName;
}

void ObjectClass::SetPreviewLook() {
  state |= ObjectTemporary;
  lineStyle = 0;
  lineWidth = 1;
  layer = -1;
  color = ColorType("CYAN");
}

// ---- plaid points

void ObjectClass::SetCurrentPlaid(PointClass* point) {
  // A point outside the list leaves no current one, and GetCurrentPlaid then answers with the
  // first.
  currentPlaid = nullptr;
  for (const auto& p : plaidPoints) {
    if (p.get() == point) currentPlaid = point;
  }
}

PointClass* ObjectClass::GetCurrentPlaid() const {
  if (plaidPoints.empty()) return nullptr;
  for (const auto& p : plaidPoints) {
    // Compares addresses only, so a pointer to a plaid point that has gone is neither followed nor
    // returned.
    if (p.get() == currentPlaid) return currentPlaid;
  }
  return plaidPoints.front().get();
}

PointClass* ObjectClass::AddPlaidPoint(double px, double py) {
  plaidPoints.push_back(std::make_unique<PointClass>(px, py));
  return plaidPoints.back().get();
}

// ---- tests

bool ObjectClass::IsShown() const { return DrawingIfc().IsObjectShown(this); }

// Compares attributes, then points pairwise in order, then plaid points. Group id, fill picture
// and extent don't count, and angle, size and width must match exactly.
bool ObjectClass::Equals(const ObjectClass& other) const {
  if (kind != other.kind || !(color == other.color) || pattern.name != other.pattern.name ||
      lineStyle.style != other.lineStyle.style || lineWidth != other.lineWidth ||
      layer != other.layer || state != other.state || dimType != other.dimType ||
      cutRatio != other.cutRatio || name != other.name || text != other.text ||
      font.name != other.font.name || angle != other.angle || size != other.size ||
      width != other.width)
    return false;

  const PointClass* p = firstPoint;
  const PointClass* q = other.firstPoint;
  // The loop stops at the shorter chain, so without this an outline would equal any longer one
  // that begins with it.
  if (PointCount() != other.PointCount()) return false;
  for (; p && q; p = p->next, q = q->next) {
    if (!p->Equals(*q)) return false;
  }
  if (symbolName != other.symbolName) return false;

  if (plaidPoints.size() != other.plaidPoints.size()) return false;
  const PointClass* current = GetCurrentPlaid();
  const PointClass* otherCurrent = other.GetCurrentPlaid();
  for (std::size_t i = 0; i < plaidPoints.size(); ++i) {
    const PointClass* a = plaidPoints[i].get();
    const PointClass* b = other.plaidPoints[i].get();
    if (!a->Equals(*b)) return false;
    // The current plaid point must stand at the same position in both lists.
    if ((a == current) != (b == otherCurrent)) return false;
  }
  return true;
}

// ---- arrows

int ObjectClass::CountArrows() const {
  int n = 0;
  for (const PointClass* p = firstPoint; p; p = p->next) {
    if (p->arrow) ++n;
  }
  return n;
}

PointClass* ObjectClass::NextArrowPoint(PointClass* point) const {
  // The walk below ends only at an arrow, so one must exist and the start must be in this outline.
  if (CountArrows() == 0 || !HasPoint(point)) return point;
  PointClass* p = point;
  while (!p->arrow) p = p->next ? p->next : firstPoint;
  return p;
}

PointClass* ObjectClass::PrevArrowPoint(PointClass* point) const {
  if (CountArrows() == 0 || !HasPoint(point)) return point;
  PointClass* p = point;
  while (!p->arrow) p = PrevPoint(p);
  return p;
}

// Compares each arrow point with the arrow point before it, wrapping round, so agreement passes
// along the whole ring. A single arrow is compared with itself.
bool ObjectClass::ArrowsAgree() const {
  if (CountArrows() == 0) return false;
  for (PointClass* p = firstPoint; p; p = p->next) {
    if (!p->arrow) continue;
    // Starts one point back, because PrevArrowPoint accepts its starting point and would return p
    // itself.
    const PointClass* before = PrevArrowPoint(PrevPoint(p));
    if (!p->SamePlace(*before) || !NearlyEqual(p->arrow->GetX(0), before->arrow->GetX(0), 0) ||
        !NearlyEqual(p->arrow->GetY(0), before->arrow->GetY(0), 0))
      return false;
  }
  return true;
}
