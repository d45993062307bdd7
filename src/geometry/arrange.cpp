#include "geometry/arrange.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "foundation/curves.h"
#include "foundation/mathcommon.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"

namespace {

constexpr double kClearance = 0.005;  // kept in front of an obstacle or an edge
constexpr double kPreStep = 0.1;      // of a drag; the trial step of a pack in contact
constexpr double kPlaceMargin = 1.0;  // beyond the used length, for automatic placement
constexpr int kNestlePasses = 3;
constexpr int kCounterModulus = 19;

bool NearlyZero(double v) { return NearlyEqual(v, 0.0); }

const MarkerAreaClass& Area() { return CurrentDrawing()->markerArea; }

bool IsPlaid(const MarkerRect& r) { return r.Object && r.Object->PlaidCount() > 0; }

// Integer part, truncated toward zero.
double Truncated(double v) { return std::trunc(v); }

// A line through two points, as SetLine does for a segment.
struct Line {
  bool vertical = false;
  double slope = 0;
  double intercept = 0;
};

Line LineThrough(double x1, double y1, double x2, double y2) {
  Line l;
  if (NearlyZero(x1 - x2)) {
    l.vertical = true;
    return l;
  }
  l.slope = (y1 - y2) / (x1 - x2);
  l.intercept = y1 - l.slope * x1;
  return l;
}

// A segment pair cannot meet when the vertex P lies off A's extent across an axis motion by
// more than the tolerances of the meeting test allow.
bool OffAcross(double p, double a1, double a2, double o1, double o2) {
  const double eps = 1e-4 * (1 + std::fabs(p) + std::fabs(a1) + std::fabs(a2) + std::fabs(o1) +
                             std::fabs(o2));
  return p < std::min(a1, a2) - eps || p > std::max(a1, a2) + eps;
}

enum class Way { Left, Down, Up };

struct WayData {
  double ux, uy;
};

WayData Direction(Way way) {
  switch (way) {
    case Way::Left: return {-1, 0};
    case Way::Down: return {0, -1};
    default: return {0, 1};
  }
}

bool AcrossOverlap(Way way, const MarkerRect& r, const MarkerRect& q) {
  return way == Way::Left ? BoxesOverlapY(r, q) : BoxesOverlapX(r, q);
}

// The free space between r's box and q's box ahead of r, and a margin beyond which the sweep
// tolerances cannot make the two touch.
void GapAhead(Way way, const MarkerRect& r, const MarkerRect& q, double& gap, double& margin) {
  double a, b, m;
  switch (way) {
    case Way::Left:
      a = r.MinX, b = q.MaxX;
      m = std::max({std::fabs(r.MinX), std::fabs(r.MaxX), std::fabs(q.MinX), std::fabs(q.MaxX)});
      gap = a - b;
      break;
    case Way::Down:
      a = r.MinY, b = q.MaxY;
      m = std::max({std::fabs(r.MinY), std::fabs(r.MaxY), std::fabs(q.MinY), std::fabs(q.MaxY)});
      gap = a - b;
      break;
    default:
      a = q.MinY, b = r.MaxY;
      m = std::max({std::fabs(r.MinY), std::fabs(r.MaxY), std::fabs(q.MinY), std::fabs(q.MaxY)});
      gap = a - b;
      break;
  }
  margin = 2e-3 * m + 1e-2;
}

// The obstacle scan of a pack: the shortest distance d that the piece can travel, and whether
// any obstacle met it. A plaid piece with a stripe step gives up whole stripes instead.
void ScanObstacles(ArrangeState& state, MarkerRect& r, Way way, bool plaid, double step,
                   bool nested, double& d, bool& hit) {
  const WayData u = Direction(way);
  struct Candidate {
    MarkerRect* q;
    double reach;  // no distance along the way is shorter
    int met;  // -1 not swept yet, 0 never meets, 1 meets
    double s;
  };
  std::vector<Candidate> list;
  for (const auto& entry : state.Pieces) {
    MarkerRect* q = entry.get();
    if (!q->Obstacle || q == &r || !AcrossOverlap(way, r, *q)) continue;
    double gap, margin;
    GapAhead(way, r, *q, gap, margin);
    list.push_back(Candidate{q, gap - margin, -1, 0});
  }
  // The result does not depend on the order: d ends as the smallest distance (or the first
  // stripe short of every obstacle), and hit says whether any obstacle meets the piece.
  if (state.FastSweep)
    std::stable_sort(list.begin(), list.end(),
                     [](const Candidate& a, const Candidate& b) { return a.reach < b.reach; });
  auto sweep = [&](Candidate& c) {
    if (c.met < 0) c.met = r.Outline.SweepDistance(c.q->Outline, u.ux, u.uy, c.s, state.FastSweep);
    return c.met == 1;
  };
  std::size_t skippedFrom = list.size();
  for (bool again = true; again;) {
    again = false;
    hit = false;
    skippedFrom = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
      Candidate& c = list[i];
      // Every later candidate lies further ahead than d: none can shorten it.
      if (state.FastSweep && c.reach > d) {
        skippedFrom = i;
        break;
      }
      if (!sweep(c)) continue;
      if (c.s < d) {
        if (plaid) {
          d -= step;
          again = true;
          break;
        }
        d = c.s;
      }
      hit = true;
    }
  }
  // Only a pack that ends in contact asks whether anything met the piece at all.
  if (!hit && !nested && NearlyZero(d))
    for (std::size_t i = skippedFrom; i < list.size() && !hit; ++i) hit = sweep(list[i]);
}

double PackPiece(ArrangeState& state, MarkerRect& r, Way way, bool nested, Displacement* report) {
  const MarkerAreaClass& area = Area();
  const WayData u = Direction(way);
  double d = way == Way::Left ? r.MinX : way == Way::Down ? r.MinY : area.height - r.MaxY;
  const double step = way == Way::Left ? area.stepX : area.stepY;
  // A negative step (only a macro can store one) would never run out of stripes.
  const bool plaid = IsPlaid(r) && step > 0 && !NearlyZero(step);
  if (plaid) d = Truncated(d / step) * step;
  bool hit = false;
  ScanObstacles(state, r, way, plaid, step, nested, d, hit);
  if (hit && NearlyZero(d) && !nested) {
    r.Shift(kPreStep * u.ux, kPreStep * u.uy);
    r.Commit();
    const double again = PackPiece(state, r, way, true, nullptr);
    if (NearlyZero(again)) {
      r.Shift(-kPreStep * u.ux, -kPreStep * u.uy);
      r.Commit();
      if (report) *report = {0, 0};
      return 0;
    }
    const double moved = again + kPreStep;
    if (report) *report = {moved * u.ux, moved * u.uy};
    return moved;
  }
  d -= kClearance;
  if (d <= 0) d = 0;
  r.Shift(d * u.ux, d * u.uy);
  r.Commit();
  if (report) *report = {d * u.ux, d * u.uy};
  return d;
}

}  // namespace

// ---- outlines

void VirtualPoint::SetLine() {
  if (NearlyZero(X1 - X2)) {
    Vertical = 1;
    return;
  }
  Vertical = 0;
  Slope = (Y1 - Y2) / (X1 - X2);
  Intercept = Y1 - Slope * X1;
}

void VirtualObj::Build(const ObjectClass& object) {
  Segments.clear();
  std::vector<PointXY> vertices;
  for (const PointClass* p = object.firstPoint; p; p = p->next) {
    if (p->kind == PointLine || p->kind == PointOpen) {
      vertices.push_back({p->x, p->y});
    } else if (p->kind == PointCorner) {
      const PointClass* before = object.PrevPoint(p);
      const PointClass* after = object.NextPoint(p);
      if (!before || !after) continue;
      const PointXY S{before->x, before->y}, K{p->x, p->y}, E{after->x, after->y};
      for (int i = 0, n = CurveSteps(); i < n; ++i) vertices.push_back(CurveStepPoint(S, K, E, i));
    }
  }
  // Closing: each vertex's segment ends at the vertex added before it (the first at the last);
  // a segment of no length goes and the closing starts again.
  for (bool removed = true; removed && !vertices.empty();) {
    removed = false;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      const PointXY& end = vertices[i == 0 ? vertices.size() - 1 : i - 1];
      if (vertices[i].x == end.x && vertices[i].y == end.y) {
        vertices.erase(vertices.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
        break;
      }
    }
  }
  const std::size_t n = vertices.size();
  Segments.reserve(n);
  for (std::size_t k = n; k-- > 0;) {
    const PointXY& end = vertices[k == 0 ? n - 1 : k - 1];
    VirtualPoint s;
    s.X1 = vertices[k].x;
    s.Y1 = vertices[k].y;
    s.X2 = end.x;
    s.Y2 = end.y;
    s.SetLine();
    Segments.push_back(s);
  }
}

bool SegmentSweep(const VirtualPoint& a, const VirtualPoint& b, double dx, double dy,
                  double& distance) {
  const double px = b.X1, py = b.Y1;
  const Line l = LineThrough(px, py, px - dx, py - dy);
  double x, y;
  if (l.vertical && a.Vertical) {
    if (!NearlyEqual(a.X1, px, 5)) return false;
    x = a.X1;
    y = std::fabs(a.Y1 - py) < std::fabs(a.Y2 - py) ? a.Y1 : a.Y2;
  } else if (l.vertical) {
    x = px;
    y = a.Slope * px + a.Intercept;
  } else if (a.Vertical) {
    x = a.X1;
    y = l.slope * a.X1 + l.intercept;
  } else if (NearlyEqual(l.slope, a.Slope, 5)) {
    if (!NearlyEqual(l.intercept, a.Intercept, 5)) return false;
    if (Distance(a.X1, a.Y1, px, py) < Distance(a.X2, a.Y2, px, py)) {
      x = a.X1;
      y = a.Y1;
    } else {
      x = a.X2;
      y = a.Y2;
    }
  } else {
    x = (l.intercept - a.Intercept) / (a.Slope - l.slope);
    y = a.Slope * x + a.Intercept;
  }
  if (!IsBetween(a.X1, a.X2, x) || !IsBetween(a.Y1, a.Y2, y)) return false;
  // Touching: the meeting point within the clearance of P in x, wherever along the marker the
  // pieces lie (a tolerance relative to x would grow with it), and nearly P in y.
  if ((std::fabs(x - px) <= kClearance && NearlyEqual(y, py, 5)) ||
      (IsBetween(b.X1, b.X2, x) && IsBetween(b.Y1, b.Y2, y))) {
    distance = 0;
    return true;
  }
  if (dx * (x - px) + dy * (y - py) <= 0) return false;
  distance = Distance(x, y, px, py);
  return true;
}

bool VirtualObj::SweepDistance(const VirtualObj& other, double dx, double dy, double& distance,
                               bool fast) const {
  const bool horizontal = fast && dy == 0 && dx != 0;
  const bool vertical = fast && dx == 0 && dy != 0;
  bool found = false;
  double best = 0;
  auto take = [&](double s) {
    if (!found || s < best) best = s;
    found = true;
  };
  for (const VirtualPoint& s : Segments) {
    for (const VirtualPoint& t : other.Segments) {
      double d;
      // A vertex of the other outline moving against the motion into s.
      if (!(horizontal && OffAcross(t.Y1, s.Y1, s.Y2, s.X1, s.X2)) &&
          !(vertical && OffAcross(t.X1, s.X1, s.X2, s.Y1, s.Y2)) && SegmentSweep(s, t, -dx, -dy, d))
        take(d);
      // A vertex of this outline moving with the motion into t.
      if (!(horizontal && OffAcross(s.Y1, t.Y1, t.Y2, t.X1, t.X2)) &&
          !(vertical && OffAcross(s.X1, t.X1, t.X2, t.Y1, t.Y2)) && SegmentSweep(t, s, dx, dy, d))
        take(d);
    }
  }
  if (found) distance = best;
  return found;
}

// ---- pieces

MarkerRect::MarkerRect(ObjectClass* object) : Object(object) { Rebuild(); }

void MarkerRect::Rebuild() {
  ShiftX = ShiftY = 0;
  if (Object) Outline.Build(*Object);
  if (Outline.Segments.empty()) return;
  const VirtualPoint& first = Outline.Segments.front();
  MinX = MaxX = first.X1;
  MinY = MaxY = first.Y1;
  for (const VirtualPoint& s : Outline.Segments) {
    MinX = std::min(MinX, s.X1);
    MaxX = std::max(MaxX, s.X1);
    MinY = std::min(MinY, s.Y1);
    MaxY = std::max(MaxY, s.Y1);
  }
}

void MarkerRect::Shift(double dx, double dy) {
  MinX += dx;
  MaxX += dx;
  ShiftX += dx;
  MinY += dy;
  MaxY += dy;
  ShiftY += dy;
}

void MarkerRect::Commit() {
  if (Object) Object->MoveFrom(*Object, ShiftX, ShiftY);
  for (VirtualPoint& s : Outline.Segments) {
    s.X1 += ShiftX;
    s.X2 += ShiftX;
    s.Y1 += ShiftY;
    s.Y2 += ShiftY;
    s.SetLine();
  }
  ShiftX = ShiftY = 0;
}

bool BoxesOverlapX(const MarkerRect& a, const MarkerRect& b) {
  return a.MinX < b.MaxX && b.MinX < a.MaxX;
}

bool BoxesOverlapY(const MarkerRect& a, const MarkerRect& b) {
  return a.MaxY > b.MinY && b.MaxY > a.MinY;
}

bool BoxesOverlap(const MarkerRect& a, const MarkerRect& b) {
  return BoxesOverlapX(a, b) && BoxesOverlapY(a, b);
}

void SnapToStripes(double& x, double& y) {
  const MarkerAreaClass& area = Area();
  if (!NearlyZero(area.stepX)) x = Truncated((x - area.baseX) / area.stepX + 0.5) * area.stepX + area.baseX;
  if (!NearlyZero(area.stepY)) y = Truncated((y - area.baseY) / area.stepY + 0.5) * area.stepY + area.baseY;
}

// ---- state

MarkerRect* ArrangeState::AddPiece(ObjectClass* object) {
  Pieces.push_front(std::make_unique<MarkerRect>(object));
  return Pieces.front().get();
}

void ArrangeState::LoadPieces() {
  Pieces.clear();
  for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next)
    if (o->kind == ObjectMarker) AddPiece(o);
}

ArrangeState& TheArrangeState() {
  static ArrangeState state;
  return state;
}

int& NestleCounter() {
  static int counter = 0;
  return counter;
}

// ---- packs, drags, nestling, placement

double PackPieceLeft(ArrangeState& state, MarkerRect& r, bool nested, Displacement* report) {
  return PackPiece(state, r, Way::Left, nested, report);
}

double PackPieceDown(ArrangeState& state, MarkerRect& r, bool nested, Displacement* report) {
  return PackPiece(state, r, Way::Down, nested, report);
}

double PackPieceUp(ArrangeState& state, MarkerRect& r, bool nested, Displacement* report) {
  return PackPiece(state, r, Way::Up, nested, report);
}

double DragPiece(ArrangeState& state, MarkerRect& r, double a, double b, Displacement* report) {
  const MarkerAreaClass& area = Area();
  const bool plaid = IsPlaid(r);
  const bool plaidX = plaid && !NearlyZero(area.stepX);
  const bool plaidY = plaid && !NearlyZero(area.stepY);
  auto none = [&] {
    if (report) *report = {0, 0};
    return 0.0;
  };
  int changes = 0;
  int edgeChanges = 0;
  for (;;) {
    double len = std::sqrt(a * a + b * b);
    if (len == 0) return none();
    const double ux = a / len, uy = b / len;
    // The edges of the marker area; a plaid piece gives up a stripe instead.
    bool adjusted = false;
    if (a < 0 && !NearlyZero(ux) && r.MinX < len * -ux) {
      if (plaidX) {
        a += area.stepX;
        adjusted = true;
      } else {
        len = std::fabs(r.MinX / ux);
      }
    }
    if (!adjusted && b < 0 && !NearlyZero(uy) && r.MinY < len * -uy) {
      if (plaidY) {
        b += area.stepY;
        adjusted = true;
      } else {
        len = std::fabs(r.MinY / uy);
      }
    }
    if (!adjusted && b > 0) {
      const double room = area.height - r.MaxY;
      if (!NearlyZero(uy) && room < len * uy) {
        if (plaidY) {
          b -= area.stepY;
          adjusted = true;
        } else {
          len = std::fabs(room / uy);
        }
      }
    }
    if (adjusted) {
      // A request bouncing between the bottom and the top edge would never settle.
      if (++edgeChanges > kPlaidEdgeAdjustments) return none();
      continue;
    }
    for (const auto& q : state.Pieces) q->Hit = false;
    r.Shift(kPreStep * ux, kPreStep * uy);
    r.Commit();
    double t = len - kPreStep;
    bool blocked = false;
    for (;;) {
      r.Shift(t * ux, t * uy);
      MarkerRect* found = nullptr;
      for (const auto& entry : state.Pieces) {
        MarkerRect* q = entry.get();
        if (q->Hit || q == &r || !BoxesOverlap(r, *q)) continue;
        double s;
        if (r.Outline.SweepDistance(q->Outline, ux, uy, s, state.FastSweep) && s < t) {
          found = q;
          t = s;
          break;
        }
      }
      if (found == nullptr) {
        if (t > kPreStep) {
          r.Commit();
          if (report) *report = {(t + kPreStep) * ux, (t + kPreStep) * uy};
          return t + kPreStep;
        }
        r.Shift(-(r.ShiftX) - kPreStep * ux, -(r.ShiftY) - kPreStep * uy);
        r.Commit();
        return none();
      }
      // Back to the pre-stepped position (the pending shift is the old trial distance).
      const double s = t;  // the contact distance from the pre-stepped position
      r.Shift(-r.ShiftX, -r.ShiftY);
      if (!plaid) {
        found->Hit = true;
        t = s - kClearance;
        continue;
      }
      r.Shift(-kPreStep * ux, -kPreStep * uy);
      r.Commit();
      blocked = true;
      break;
    }
    if (!blocked) continue;
    if (!plaidX) {
      // No horizontal stripes: the vertical part of the request, then a pack left.
      r.Shift(0, b);
      r.Commit();
      const double d = PackPieceLeft(state, r, false, nullptr);
      if (report) *report = {-d, b};
      return std::sqrt(b * b + d * d);
    }
    if (changes == kPlaidObstacleAdjustments) return none();
    ++changes;
    if (std::fabs(a) > std::fabs(b))
      a = a > 0 ? a - area.stepX : a + area.stepX;
    else
      b = b > 0 ? b - area.stepY : b + area.stepY;
  }
}

void NestlePiece(ArrangeState& state, MarkerRect& r) {
  for (int pass = 0; pass < kNestlePasses; ++pass) {
    PackPieceLeft(state, r, true, nullptr);
    if (NestleCounter() % 2 != 0) {
      PackPieceUp(state, r, true, nullptr);
      PackPieceDown(state, r, true, nullptr);
    } else {
      PackPieceDown(state, r, true, nullptr);
      PackPieceUp(state, r, true, nullptr);
    }
    NestleCounter() = (NestleCounter() + 1) % kCounterModulus;
  }
}

int AutoPlaceRow(double w, double h, int counter) {
  // Without the guards a piece higher than the width would take the counter modulo 0.
  const double rows = h > 0 ? Truncated(w / h) : 1;
  if (!(rows >= 1)) return 0;
  return counter % static_cast<int>(std::min(rows, 1e9));
}

bool AutoPlaceSelected(ArrangeState& state, const std::vector<ObjectClass*>& selected) {
  const std::unordered_set<const ObjectClass*> picked(selected.begin(), selected.end());
  const double w = Area().height;
  double used = 0;
  if (AbstractGraphics* screen = AbstractGraphics::Screen())
    screen->CheckMarkerPieces(false, nullptr, nullptr, nullptr, &used);
  else
    used = Area().length;
  for (const auto& entry : state.Pieces) {
    MarkerRect& r = *entry;
    const bool isSelected = picked.count(r.Object) != 0;
    if (!isSelected || r.MaxY - r.MinY > w) r.Obstacle = true;
    if (!isSelected) continue;
    const double h = r.MaxY - r.MinY;
    const int slot = AutoPlaceRow(w, h, NestleCounter());
    NestleCounter() = (NestleCounter() + 1) % kCounterModulus;
    DragPiece(state, r, used - r.MinX + kPlaceMargin, slot * h - r.MinY, nullptr);
    r.Rebuild();
    used = std::max(used, r.MaxX);
    r.Commit();
  }
  for (const auto& entry : state.Pieces) {
    MarkerRect& r = *entry;
    if (picked.count(r.Object) == 0) continue;
    NestlePiece(state, r);
    r.Obstacle = true;
  }
  return true;
}
