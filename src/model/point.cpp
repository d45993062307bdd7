/*
 * Implements how an outline point is copied, compared, placed and given a grading arrow. The
 * geometry methods pass coordinates to free functions; those that move the point have the result
 * written straight into x and y. Arrow offsets are relative to the point's own position, so a
 * graded position is the point plus its offset at a layer. AssignArrow and ArrowFromNeighbours
 * both start from NewArrow, which sets layer 0, and then add further layers.
 */
#include "model/point.h"

#include <atomic>
#include <cmath>

#include "foundation/mathcommon.h"

PointClass::~PointClass() = default;

// Relaxed order is enough because only the uniqueness of the number matters; no other data is
// published through the counter. The first point gets 1.
std::uint64_t PointClass::NewSerial() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// next, owner and serial are absent from the initializer list, so they take their in-class
// defaults: no links and a fresh serial. A new field must be added here and in operator= or copies
// lose it.
PointClass::PointClass(const PointClass& other)
    : NameType(other),
      DrawFlags(other),
      x(other.x),
      y(other.y),
      arrow(other.arrow ? std::make_unique<ArrowPointClass>(*other.arrow) : nullptr),
      kind(other.kind),
      notchDir(other.notchDir),
      notchType(other.notchType) {}

// Safe on a point linked in an outline, since next is not touched. The notch type is copied raw,
// bypassing SetNotchType, so a C point may store one that GetNotchType reports as 0.
PointClass& PointClass::operator=(const PointClass& other) {
  if (this == &other) return *this;
  NameType::operator=(other);
  DrawFlags::operator=(other);
  x = other.x;
  y = other.y;
  arrow = other.arrow ? std::make_unique<ArrowPointClass>(*other.arrow) : nullptr;
  kind = other.kind;
  notchDir = other.notchDir;
  notchType = other.notchType;
  return *this;
}

// Unlike assignment this leaves the target's draw flags alone.
void PointClass::CopyFrom(const PointClass& other) {
  x = other.x;
  y = other.y;
  kind = other.kind;
  CopyAttributes(other);
}

void PointClass::CopyAttributes(const PointClass& other) {
  // The kind must be set before SetNotchType, which tests it: with the old kind still in place, a
  // corner turning into a line point would refuse the notch.
  kind = other.kind;
  SetNotchType(other.notchType);
  // Any non-zero direction is stored as 1, so -1 becomes 1.
  notchDir = other.notchDir != 0 ? 1 : 0;
  name = other.name;
  if (other.arrow) {
    // Built before the old arrow goes: other may be this point.
    auto copy = std::make_unique<ArrowPointClass>(other.arrow->GetName());
    copy->SetBreak(0, other.arrow->GetX(0), other.arrow->GetY(0));
    copy->CopyBreaksFrom(*other.arrow);
    arrow = std::move(copy);
  }
}

void PointClass::SetNotchType(int t) {
  if (kind != PointCorner) notchType = t;
}

bool PointClass::Coincides(const PointClass& other) const {
  return NearlyEqual(x, other.x, 0) && NearlyEqual(y, other.y, 0);
}

bool PointClass::Equals(const PointClass& other) const {
  if (!Coincides(other) || kind != other.kind || GetNotchType() != other.GetNotchType() ||
      notchDir != other.notchDir || name != other.name)
    return false;
  // With an arrow missing on either side the points are equal only if both lack one; past this
  // line both can be dereferenced.
  if (!arrow || !other.arrow) return !arrow && !other.arrow;
  return arrow->Equals(*other.arrow);
}

// ---- geometry on the position

bool PointClass::SamePlace(const PointClass& other) const { return SamePlaceXY(x, y, other.x, other.y); }

double PointClass::DistanceTo(const PointClass& other) const { return Distance(x, y, other.x, other.y); }

double PointClass::AngleTo(const PointClass& other) const { return LineAngle(x, y, other.x, other.y); }

void PointClass::SetPolar(double px, double py, double r, double angle) { PolarXY(px, py, r, angle, x, y); }

bool PointClass::IntersectLines(const PointClass& p1, const PointClass& p2, const PointClass& p3,
                                const PointClass& p4) {
  return IntersectLinesXY(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y, x, y);
}

bool PointClass::LiesOnSegment(const PointClass& p1, const PointClass& p2, const PointClass& p3) {
  return AreCollinear(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
}

bool PointClass::SegmentCrossing(const PointClass& p1, const PointClass& p2, const PointClass& p3,
                                 const PointClass& p4, bool touching) {
  return SegmentIntersection(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y, x, y, touching);
}

double PointClass::SetNearestOnSegment(const PointClass& q, const PointClass& a, const PointClass& b) {
  double d = 0;
  NearestPointOnLine(d, q.x, q.y, a.x, a.y, b.x, b.y, x, y);
  return d;
}

double PointClass::NearestOnSegment(const PointClass& a, const PointClass& b, const PointClass& p,
                                    PointClass* out) {
  double ox = 0, oy = 0;
  // The :: is needed because the member of the same name hides the free function. The result goes
  // through locals, so out may be a, b or p itself.
  const double d = ::NearestOnSegment(p.x, p.y, a.x, a.y, b.x, b.y, ox, oy);
  if (out) {
    out->x = ox;
    out->y = oy;
  }
  return d;
}

bool PointClass::SetPerpendicularFoot(const PointClass& a, const PointClass& b, const PointClass& p) {
  return PerpendicularFoot(a.x, a.y, b.x, b.y, p.x, p.y, x, y);
}

void PointClass::SetSquareOffset(const PointClass& a, const PointClass& c, const PointClass& e) {
  SquareOffsetXY(x, y, a.x, a.y, c.x, c.y, e.x, e.y);
}

void PointClass::SetCornerGuide(const PointClass& a, const PointClass& c) {
  CornerGuideXY(a.x, a.y, c.x, c.y, x, y);
}

void PointClass::SetBisectorPoint(const PointClass& a, const PointClass& b, const PointClass& c,
                                  double da, double db, int side) {
  BisectorPointXY(a.x, a.y, b.x, b.y, c.x, c.y, da, db, side, x, y);
}

// ---- grading arrow

ArrowPointClass* PointClass::NewArrow(const AnsiString& arrowName, double ax, double ay) {
  // The new arrow is complete before the old one is released, so arrowName may refer to the old
  // arrow's name. Pointers to the old arrow are dead afterwards.
  auto fresh = std::make_unique<ArrowPointClass>(arrowName);
  fresh->SetBreak(0, ax, ay);
  arrow = std::move(fresh);
  return arrow.get();
}

void PointClass::AssignArrow(const ArrowPointClass& record) {
  // A copy first: the record may be this point's own arrow.
  const AnsiString arrowName = record.GetName();
  const ArrowBreakList breaks = record.Breaks();
  const double bx = record.GetX(-1), by = record.GetY(-1);
  NewArrow(arrowName, bx, by);
  for (const ArrowBreakPoint& b : breaks) arrow->SetBreak(b.layer, b.x, b.y);
}

// Stores target minus position: a point at (10, 20) sent to (12, 19) gets the offset (2, -1).
void PointClass::SetGradePosition(double gx, double gy, int layer) {
  if (!arrow) return;
  arrow->SetX(gx - x, layer);
  arrow->SetY(gy - y, layer);
}

// Splits the way from a to this point into parts along and across ab, scales both by the length
// ratio of the graded line to ab, and lays them out from graded a. With a (0, 0) unmoved, b (10,
// 0) graded to (20, 0) and this point at (5, 2), the parts 5 and 2 become 10 and 4, so the offset
// is (5, 2).
void PointClass::InterpolateArrow(const PointClass& a, const PointClass& b, int layer, double& dx,
                                  double& dy) const {
  const double d = a.DistanceTo(*this);
  const double phi = a.AngleTo(*this) - a.AngleTo(b);
  const double along = d * std::cos(phi);
  const double across = d * std::sin(phi);

  const double ax = a.x + (a.arrow ? a.arrow->GetX(layer) : 0.0);
  const double ay = a.y + (a.arrow ? a.arrow->GetY(layer) : 0.0);
  const double bx = b.x + (b.arrow ? b.arrow->GetX(layer) : 0.0);
  const double by = b.y + (b.arrow ? b.arrow->GetY(layer) : 0.0);

  const double c = a.DistanceTo(b);
  const double cg = Distance(ax, ay, bx, by);
  double along2 = 0, across2 = 0, theta = 0;
  // If a and b coincide, or their graded positions do, both parts stay 0 and the point lands on
  // graded a; this also avoids dividing by zero.
  if (c != 0 && cg != 0) {
    along2 = along * cg / c;
    across2 = across * cg / c;
    theta = LineAngle(ax, ay, bx, by);
  }
  double qx, qy, rx, ry;
  PolarXY(ax, ay, along2, theta, qx, qy);
  PolarXY(qx, qy, across2, theta + Pi / 2, rx, ry);
  dx = rx - x;
  dy = ry - y;
}

bool PointClass::ArrowFromNeighbours(const PointClass* a, const PointClass* b) {
  if (!a || !b || !a->arrow || !b->arrow) return false;
  // A neighbour that is this point already has an arrow, which is kept. Going on would let
  // NewArrow destroy the arrow that the later layers are read from.
  if (a == this || b == this) return true;

  auto offsets = [&](int layer, double& ox, double& oy) {
    // A single neighbour gives no line to measure along, so its offset is taken over unchanged.
    if (a == b) {
      ox = a->arrow->GetX(layer);
      oy = a->arrow->GetY(layer);
    } else {
      InterpolateArrow(*a, *b, layer, ox, oy);
    }
  };
  double lastX, lastY;
  offsets(0, lastX, lastY);
  NewArrow(name, lastX, lastY);
  for (int layer = 1; layer < ArrowPointClass::SizeLayers; ++layer) {
    double ox, oy;
    offsets(layer, ox, oy);
    // Compared with the last stored break, not the previous layer, so a slow drift is still
    // recorded once it is large enough. Offsets (1, 0), (1, 0), (5, 0), (5, 0) store breaks at
    // layers 0 and 2 only.
    if (NearlyEqual(ox, lastX, 0) && NearlyEqual(oy, lastY, 0)) continue;
    arrow->SetX(ox, layer);
    arrow->SetY(oy, layer);
    lastX = ox;
    lastY = oy;
  }
  return true;
}
