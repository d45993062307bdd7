// Checks of pieces cut out of an outline with an arc: the outline sampled from each arc's own
// definition, its area, and how far a piece's arcs lie off the arc they were cut from. Each is
// worked out here from the curve's formula, not by the editor's curve routines.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "arcdistance.h"
#include "foundation/curves.h"
#include "foundation/mathcommon.h"
#include "model/object.h"

namespace arcpieces {

// The outline sampled finely, each arc with its points in order.
inline std::vector<PointXY> Sampled(const ObjectClass& o) {
  std::vector<PointXY> ring;
  for (const PointClass* p = o.firstPoint; p; p = p->next) {
    if (p->kind == PointCorner) continue;
    ring.push_back(PointXY{p->x, p->y});
    if (p->kind != PointXarc) continue;
    const PointClass& k = *o.NextPoint(p);
    const PointClass& e = *o.NextPoint(&k);
    const int n = 2000;
    for (int i = 1; i < n; ++i)
      ring.push_back(ArcAt(PointXY{p->x, p->y}, PointXY{k.x, k.y}, PointXY{e.x, e.y}, -Pi / 2 - Pi / 2 * i / n));
  }
  return ring;
}

inline double RingArea(const std::vector<PointXY>& ring) {
  double twice = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const PointXY& a = ring[i];
    const PointXY& b = ring[(i + 1) % ring.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2;
}

// What the arcs of a piece cut from an outline with arcs are like; off gives the distance of a
// place from the outline's curves, ends the points of the outline where line points may stand on
// a curve.
struct PieceArcs {
  double farthest = 0;     // the farthest any of its arcs lies off the curves
  int longestRun = 0;      // the most arcs in a row, each starting where the one before ends
  bool tangent = true;     // an arc starts in the direction the one before it ends
  std::vector<PointXY> lineOnCurve;  // line points on a curve (none of the ends)
};

inline PieceArcs ArcsOf(const ObjectClass& piece, const std::function<double(const PointXY&)>& off,
                        const std::vector<PointXY>& ends) {
  PieceArcs r;
  int run = 0;
  for (const PointClass* p = piece.firstPoint; p; p = p->next) {
    const PointXY at{p->x, p->y};
    if (p->kind == PointLine && off(at) < 1e-7 &&
        std::none_of(ends.begin(), ends.end(), [&](const PointXY& e) { return std::hypot(at.x - e.x, at.y - e.y) < 1e-7; }))
      r.lineOnCurve.push_back(at);
    if (p->kind != PointXarc) {
      if (p->kind != PointCorner) run = 0;
      continue;
    }
    const PointClass& k = *piece.NextPoint(p);
    const PointClass& e = *piece.NextPoint(&k);
    for (int i = 0; i <= 100; ++i)
      r.farthest = std::max(r.farthest, off(ArcAt(at, PointXY{k.x, k.y}, PointXY{e.x, e.y}, -Pi / 2 - Pi / 2 * i / 100)));
    // The arc before ends here: its corner, this start and this corner lie on one line.
    const PointClass& before = *piece.PrevPoint(p);
    if (before.kind == PointCorner) {
      const double ux = p->x - before.x, uy = p->y - before.y, vx = k.x - p->x, vy = k.y - p->y;
      if (std::fabs(ux * vy - uy * vx) > 1e-9 * std::hypot(ux, uy) * std::hypot(vx, vy) || ux * vx + uy * vy < 0)
        r.tangent = false;
      ++run;
    } else {
      run = 1;
    }
    r.longestRun = std::max(r.longestRun, run);
  }
  return r;
}

// The same for a piece cut from the one arc S, K, E.
inline PieceArcs ArcsOf(const ObjectClass& piece, const PointXY& S, const PointXY& K, const PointXY& E) {
  return ArcsOf(piece, [&](const PointXY& q) { return OffArc(S, K, E, q); }, {S, E});
}

// Where an outline turns: at each point but arc corners (and the ends of an open outline), the
// angle between the way it arrives and the way it leaves (an arc by its tangent at that end,
// towards or from its corner), and the length of the shorter of the two segments there (an arc's
// from its start to its end). shortestArc: the shortest arc, start to end.
struct Turn {
  PointXY at;
  double angle = 0;
  double shorter = 0;
};
struct PieceTurns {
  std::vector<Turn> turns;
  double shortestArc = 1e300;
};

inline PieceTurns TurnsOf(const ObjectClass& o) {
  PieceTurns r;
  const bool open = o.lastPoint && o.lastPoint->kind == PointOpen;
  auto length = [](const PointClass& a, const PointClass& b) { return std::hypot(b.x - a.x, b.y - a.y); };
  for (const PointClass* p = o.firstPoint; p; p = p->next) {
    if (p->kind == PointCorner) continue;
    const PointClass& n = *o.NextPoint(p);
    if (p->kind == PointXarc) r.shortestArc = std::min(r.shortestArc, length(*p, *o.NextPoint(&n)));
    if (open && (p == o.firstPoint || p == o.lastPoint)) continue;
    const PointClass& b = *o.PrevPoint(p);
    const double inX = p->x - b.x, inY = p->y - b.y, outX = n.x - p->x, outY = n.y - p->y;
    const double in = b.kind == PointCorner ? length(*o.PrevPoint(&b), *p) : length(b, *p);
    const double out = p->kind == PointXarc ? length(*p, *o.NextPoint(&n)) : length(*p, n);
    r.turns.push_back(Turn{PointXY{p->x, p->y}, std::fabs(std::atan2(inX * outY - inY * outX, inX * outX + inY * outY)),
                           std::min(in, out)});
  }
  return r;
}

// A closed outline of three points or more: each arc start followed by its corner and a point
// that ends the arc, each corner after an arc start, no point doubled.
inline std::string Malformed(const ObjectClass& o) {
  const int count = o.PointCount();
  if (count < 3) return "fewer than three points";
  for (const PointClass* p = o.firstPoint; p; p = p->next) {
    const PointClass& next = *o.NextPoint(p);
    if (p->kind == PointOpen) return "an open point";
    if (p->kind == PointXarc && (next.kind != PointCorner || o.NextPoint(&next)->kind == PointCorner))
      return "an arc start without its corner and end";
    if (p->kind == PointCorner && o.PrevPoint(p)->kind != PointXarc) return "a corner after no arc start";
    if (p->SamePlace(next)) return "a point doubled";
  }
  return "";
}

// What is wrong with a piece cut from the circle of radius r about the origin (four quarter arcs)
// along the line through a in the direction d; empty when nothing is. The piece must be well
// formed (Malformed); turn only where the cut meets the circle (elsewhere a turn, by the shorter
// segment there, may put the outline no further off a smooth one than the cut's chords lie off
// the curve); hold no arc shorter than the cut's tolerance; keep its arcs within 0.005 in of the
// circle; and have no line point on the circle but its quarter points and places on the cut.
inline std::string CircleCutFaults(const ObjectClass& piece, double r, const PointXY& a, const PointXY& d) {
  auto onCut = [&](const PointXY& q) {
    return std::fabs((q.x - a.x) * d.y - (q.y - a.y) * d.x) / std::hypot(d.x, d.y) < 1e-9 * std::max(1.0, r);
  };
  std::string faults = Malformed(piece);
  const PieceTurns t = TurnsOf(piece);
  for (const Turn& turn : t.turns)
    if (!onCut(turn.at) && turn.angle > 1e-9 && turn.angle * turn.shorter > CutChordTolerance)
      faults += " a kink at " + std::to_string(turn.at.x) + "," + std::to_string(turn.at.y);
  if (t.shortestArc < CutTolerance) faults += " an arc " + std::to_string(t.shortestArc) + " long";
  const PieceArcs arcs = ArcsOf(piece, [&](const PointXY& q) { return std::fabs(std::hypot(q.x, q.y) - r); },
                                {{r, 0}, {0, r}, {-r, 0}, {0, -r}});
  if (!(arcs.farthest < 0.005)) faults += " an arc " + std::to_string(arcs.farthest) + " off the circle";
  for (const PointXY& q : arcs.lineOnCurve)
    if (!onCut(q)) faults += " a line point on the circle at " + std::to_string(q.x) + "," + std::to_string(q.y);
  return faults;
}

}  // namespace arcpieces
