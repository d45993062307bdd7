/*
 * Evaluates, measures, intersects and splits curves given by a start S, a corner K and an end E.
 * Each is a quarter ellipse, the image of the unit circle's arc from -Pi/2 (S) to -Pi (E) in a
 * frame with origin S + E - K and axes S - K and E - K. Many functions take a point into this
 * frame with CurveFrameCoordinates, work on the circle there and return through EvaluateCurve.
 * Drawing steps come from tables kept per thread and rebuilt after a change of the step count; the
 * functions for cuts work from the angles themselves.
 */
#include "foundation/curves.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

// The count and a generation number are shared; each thread rebuilds its own tables when the
// generation it built them for is not the current one.
std::atomic<int> g_steps{InitialCurveSteps};
// Starts at 1 while a thread's tables start at 0, so the first use in each thread builds them.
std::atomic<unsigned> g_generation{1};

struct StepTables {
  unsigned generation = 0;
  int n = 0;
  std::vector<double> cosines;
  std::vector<double> sines;
};

// Returns this thread's own tables, rebuilt first if the generation has moved on. The reference
// stays valid for the thread's life, but a later call may change the contents. With n = 3 the
// angles are -Pi/2, -3Pi/4 and -Pi.
const StepTables& Tables() {
  thread_local StepTables tables;
  const unsigned generation = g_generation.load(std::memory_order_acquire);
  if (tables.generation != generation) {
    // Read after the generation: whoever sees the number raised by SetCurveSteps also sees the
    // count stored before it.
    const int n = g_steps.load(std::memory_order_acquire);
    tables.n = n;
    tables.cosines.assign(static_cast<std::size_t>(n), 0.0);
    tables.sines.assign(static_cast<std::size_t>(n), 0.0);
    const double start = -Pi / 2;
    const double increment = ((-Pi) - (-Pi / 2)) / (n - 1);
    double angle = start;
    for (int i = 0; i < n; ++i) {
      tables.cosines[static_cast<std::size_t>(i)] = std::cos(angle);
      tables.sines[static_cast<std::size_t>(i)] = std::sin(angle);
      angle += increment;
    }
    tables.generation = generation;
  }
  return tables;
}

// The last curve evaluated, with its axes and centre worked out, so that a run of points on one
// curve costs only the multiplications. The coordinates are the key and are compared exactly.
struct EvaluatorCache {
  bool valid = false;
  double sx = 0, sy = 0, kx = 0, ky = 0, ex = 0, ey = 0;
  double ax = 0, ay = 0, bx = 0, by = 0;  // S - K and E - K
  double mx = 0, my = 0;                  // S + E - K
};

thread_local EvaluatorCache t_cache;

// Curve point at parameter t, from the angle itself.
PointXY CurveAt(double t, const PointXY& S, const PointXY& K, const PointXY& E) {
  double c = std::cos(t), s = std::sin(t);
  EvaluateCurve(c, s, S, K, E);
  return {c, s};
}

// Coinciding points have no direction and give 0, which callers then treat as horizontal.
double DirectionOf(double dx, double dy) {
  if (NearlyEqual(dx, 0) && NearlyEqual(dy, 0)) return 0;
  return std::atan2(dy, dx);
}

}  // namespace

int CurveSteps() { return g_steps.load(std::memory_order_acquire); }

// The count is stored before the generation is raised. In the other order a thread could rebuild
// with the old count, mark its tables as current and keep them.
void SetCurveSteps(int n) {
  if (n < MinCurveSteps) n = MinCurveSteps;
  if (n > MaxCurveSteps) n = MaxCurveSteps;
  g_steps.store(n, std::memory_order_release);
  InitCurveSteps();
}

int CurveStepsFromSetting(double value) {
  // NaN fails both range tests below and would reach the cast to int, which is undefined for it.
  // Fractions within the range are cut off.
  if (std::isnan(value)) return DefaultCurveSteps;
  if (value < MinCurveSteps) return MinCurveSteps;
  if (value > MaxCurveSteps) return MaxCurveSteps;
  return static_cast<int>(value);
}

// Builds nothing itself; each thread notices the new number at its next call of Tables.
void InitCurveSteps() { g_generation.fetch_add(1, std::memory_order_acq_rel); }

void CurveStepPoint(double& x, double& y, const PointXY& S, const PointXY& K, const PointXY& E,
                    int i) {
  const StepTables& t = Tables();
  // The ends are returned as given, not calculated, so that neighbouring curves meet without
  // rounding gaps. Indexes outside the tables are caught here too, and NearestOnCurveSampled
  // relies on that when it asks for step n.
  if (i <= 0) {
    x = S.x;
    y = S.y;
  } else if (i >= t.n - 1) {
    x = E.x;
    y = E.y;
  } else {
    x = t.cosines[static_cast<std::size_t>(i)];
    y = t.sines[static_cast<std::size_t>(i)];
    EvaluateCurve(x, y, S, K, E);
  }
}

PointXY CurveStepPoint(const PointXY& S, const PointXY& K, const PointXY& E, int i) {
  PointXY p;
  CurveStepPoint(p.x, p.y, S, K, E, i);
  return p;
}

// c and s go in as frame coordinates, on the unit circle for a point of the curve, and come out as
// the drawing point. Points off the circle work as well: (0, -1) gives S, (-1, 0) gives E and (-1,
// -1) gives K.
void EvaluateCurveXY(double& c, double& s, double sx, double sy, double kx, double ky, double ex,
                     double ey) {
  EvaluatorCache& k = t_cache;
  if (!k.valid || k.sx != sx || k.sy != sy || k.kx != kx || k.ky != ky || k.ex != ex ||
      k.ey != ey) {
    k.sx = sx;
    k.sy = sy;
    k.kx = kx;
    k.ky = ky;
    k.ex = ex;
    k.ey = ey;
    k.ax = sx - kx;
    k.ay = sy - ky;
    k.bx = ex - kx;
    k.by = ey - ky;
    k.mx = sx + ex - kx;
    k.my = sy + ey - ky;
    k.valid = true;
  }
  // Both inputs are saved because c is overwritten before s is calculated.
  const double cc = c, ss = s;
  c = k.mx + k.ax * cc + k.bx * ss;
  s = k.my + k.ay * cc + k.by * ss;
}

void EvaluateCurve(double& c, double& s, const PointXY& S, const PointXY& K, const PointXY& E) {
  EvaluateCurveXY(c, s, S.x, S.y, K.x, K.y, E.x, E.y);
}

// The inverse of EvaluateCurve, solved by Cramer's rule. For S (0, 0), K (10, 0), E (10, 10) the
// centre is (0, 10) and det is -100, so the point (10, 0) becomes (-1, -1). On false there are no
// frame coordinates: x and y hold K if all three points coincide, else they are unchanged.
bool CurveFrameCoordinates(double& x, double& y, const PointXY& S, const PointXY& K,
                           const PointXY& E) {
  if (NearlyEqual(K.x - S.x, 0) && NearlyEqual(K.y - S.y, 0) && NearlyEqual(K.x - E.x, 0) &&
      NearlyEqual(K.y - E.y, 0)) {
    x = K.x;
    y = K.y;
    return false;
  }
  const double ax = S.x - K.x, ay = S.y - K.y;
  const double bx = E.x - K.x, by = E.y - K.y;
  const double det = ax * by - bx * ay;
  // det is twice the signed area of the triangle S, K, E; near 0 the axes are parallel and the
  // division has no meaning.
  if (std::fabs(det) < 1e-7) return false;
  const double px = x - (S.x + E.x - K.x);
  const double py = y - (S.y + E.y - K.y);
  x = (px * by - bx * py) / det;
  y = (ax * py - px * ay) / det;
  return true;
}

double CurveParameterOf(int kind) {
  if (kind == 'X') return -Pi / 2;
  if (kind == 'C') return -Pi;
  return 0;
}

double NearestOnCurveSampled(const PointXY& S, const PointXY& K, const PointXY& E,
                             const PointXY& P, PointXY& out) {
  const int n = Tables().n;
  double best = 0;
  PointXY from = CurveStepPoint(S, K, E, 0);
  for (int i = 0; i < n; ++i) {
    const PointXY to = CurveStepPoint(S, K, E, i + 1);
    double x = 0, y = 0;
    const double d = NearestOnSegment(P.x, P.y, from.x, from.y, to.x, to.y, x, y);
    if (i == 0 || d < best) {
      best = d;
      out = {x, y};
    }
    from = to;
  }
  return best;
}

double NearestPointOnCurve(const PointXY& S, const PointXY& K, const PointXY& E, const PointXY& P,
                           PointXY& out) {
  double c = P.x, s = P.y;
  if (!CurveFrameCoordinates(c, s, S, K, E)) {
    double d = 0;
    NearestPointOnLine(d, P.x, P.y, S.x, S.y, K.x, K.y, out.x, out.y);
    return d;
  }
  double a = 0;
  if (!(NearlyEqual(c, 0) && NearlyEqual(s, 0))) a = NormalizeAngle(std::atan2(s, c));
  // The arc from -Pi to -Pi/2 is the same as Pi to 3Pi/2 here. Only a point whose ray from the
  // centre falls inside it is measured against the chords; others get the nearer end.
  if (a > Pi && a < 3 * Pi / 2) return NearestOnCurveSampled(S, K, E, P, out);
  out = Distance(E.x, E.y, P.x, P.y) < Distance(S.x, S.y, P.x, P.y) ? E : S;
  return Distance(out.x, out.y, P.x, P.y);
}

// Tests the line against each chord of the curve. With steps > 0 the chords are those of
// CurveStepPointOf, independent of the drawing setting. The result may exceed 2: out1 then holds
// the first crossing and out2 the last, so callers must limit the number before using it as an
// array size.
int LineCurveIntersectXY(const PointXY& S, const PointXY& K, const PointXY& E, const PointXY& L1,
                         const PointXY& L2, PointXY& out1, PointXY& out2, bool touching, int steps) {
  const int n = steps > 0 ? steps : Tables().n;
  const double delta = (-Pi / 2) / (n - 1);
  auto at = [&](int i) {
    return steps > 0 ? CurveStepPointOf(S, K, E, i, n) : CurveAt(-Pi / 2 + i * delta, S, K, E);
  };
  int count = 0;
  bool lastValid = false;  // the previous chord's crossing lay on its end
  PointXY last;
  PointXY from = at(0);
  for (int i = 1; i < n; ++i) {
    const PointXY to = at(i);
    double x = 0, y = 0;
    if (SegmentIntersection(from.x, from.y, to.x, to.y, L1.x, L1.y, L2.x, L2.y, x, y, touching) &&
        LineIntersection(from.x, from.y, to.x, to.y, L1.x, L1.y, L2.x, L2.y, touching ? 1 : 0, x,
                         y)) {
      // A line through the step point shared by two chords crosses the curve once.
      const bool repeat = lastValid && SamePlaceXY(x, y, last.x, last.y);
      if (!repeat) {
        (count == 0 ? out1 : out2) = {x, y};
        ++count;
      }
      last = {x, y};
      // Only a crossing at the chord's end can turn up again at the start of the next chord.
      lastValid = SamePlaceXY(x, y, to.x, to.y);
    } else {
      lastValid = false;
    }
    from = to;
  }
  return count;
}

// Runs along the chords of the second curve and intersects each with the first. The result counts
// every crossing found, but only the first four are stored, so it may be greater than 4.
int CurveCurveIntersectXY(const PointXY& S1, const PointXY& K1, const PointXY& E1,
                          const PointXY& S2, const PointXY& K2, const PointXY& E2, PointXY& out1,
                          PointXY& out2, PointXY& out3, PointXY& out4, bool touching,
                          int steps1, int steps2) {
  PointXY* outs[4] = {&out1, &out2, &out3, &out4};
  const int n = steps2 > 0 ? steps2 : Tables().n;
  const double delta = (-Pi / 2) / (n - 1);
  auto at = [&](int i) {
    return steps2 > 0 ? CurveStepPointOf(S2, K2, E2, i, n) : CurveAt(-Pi / 2 + i * delta, S2, K2, E2);
  };
  int count = 0;
  bool lastValid = false;
  PointXY last;
  PointXY from = at(0);
  for (int i = 1; i < n; ++i) {
    const PointXY to = at(i);
    PointXY c[2];
    const int found = LineCurveIntersectXY(S1, K1, E1, from, to, c[0], c[1], touching, steps1);
    const int stored = found < 2 ? found : 2;
    bool nextValid = false;
    PointXY next;
    for (int j = 0; j < stored; ++j) {
      // last is still the crossing at the end of the previous chord here; it is replaced only
      // after all crossings of this chord are compared.
      if (lastValid && SamePlaceXY(c[j].x, c[j].y, last.x, last.y)) continue;  // shared step
      if (count < 4) *outs[count] = c[j];
      ++count;
    }
    count += found - stored;  // crossings beyond two on one chord are counted only
    for (int j = 0; j < stored; ++j)
      if (SamePlaceXY(c[j].x, c[j].y, to.x, to.y)) {
        next = c[j];
        nextValid = true;
      }
    last = next;
    lastValid = nextValid;
    from = to;
  }
  return count;
}

// Finds the corner K for which the curve from S to E passes through Q at its middle angle -3Pi/4.
// There the point is f * (S + E) + (sqrt(2) - 1) * K, solved here for K. S (0, -1), E (-1, 0) and
// Q (-0.7071, -0.7071) give K (-1, -1).
PointXY QuarterCurveCorner(const PointXY& S, const PointXY& E, const PointXY& Q) {
  const double f = 1 - std::sqrt(2.0) / 2;
  const double d = 1 - std::sqrt(2.0);
  return {(f * (S.x + E.x) - Q.x) / d, (f * (S.y + E.y) - Q.y) / d};
}

// out is not a point of the curve but a second point on the tangent at P. In the frame the tangent
// is perpendicular to the ray (c, s), so its direction is (1, -c / s).
bool ProjectOnCurve(const PointXY& S, const PointXY& K, const PointXY& E, const PointXY& P,
                    PointXY& out) {
  double c = P.x, s = P.y;
  if (!CurveFrameCoordinates(c, s, S, K, E)) {
    c = -1;
    s = 0;
  }
  // At E the frame tangent is vertical and -c / s would divide by zero. That tangent runs through
  // K, so K serves as the second point; a curve without a frame is sent the same way.
  if (NearlyEqual(s, 0)) {
    out = K;
    return false;
  }
  double x = c + 1, y = s - c / s;
  EvaluateCurve(x, y, S, K, E);
  out = {x, y};
  return true;
}

// The corner for the part between G and H is where the tangents at both points meet. A flat curve
// has no such corner and gets the middle of G and H.
PointXY PlaceCorner(const PointXY& S, const PointXY& K, const PointXY& E, const PointXY& G,
                    const PointXY& H) {
  const PointXY mid{(G.x + H.x) / 2, (G.y + H.y) / 2};
  if (AreCollinear(S.x, S.y, E.x, E.y, K.x, K.y) || AreCollinear(E.x, E.y, K.x, K.y, S.x, S.y) ||
      AreCollinear(S.x, S.y, K.x, K.y, E.x, E.y))
    return mid;
  PointXY tg, th;
  ProjectOnCurve(S, K, E, G, tg);
  ProjectOnCurve(S, K, E, H, th);
  PointXY r = mid;  // parallel tangents have no corner
  IntersectLinesXY(G.x, G.y, tg.x, tg.y, H.x, H.y, th.x, th.y, r.x, r.y);
  return r;
}

// Moves the corner to new ends while both end tangents keep their directions. A (0, 0), K (10, 0),
// B (10, 10) with new ends (0, 5) and (20, 10) give K2 (20, 5). K2 keeps its value if the
// directions are parallel.
void AlignCurveCorner(const PointXY& A, const PointXY& K, const PointXY& B, const PointXY& A2,
                      PointXY& K2, const PointXY& B2) {
  const double alpha = DirectionOf(A.x - K.x, A.y - K.y);
  const double beta = DirectionOf(K.x - B.x, K.y - B.y);
  double x = 0, y = 0;
  if (IntersectLinesXY(A2.x, A2.y, A2.x + std::cos(alpha), A2.y + std::sin(alpha), B2.x, B2.y,
                       B2.x + std::cos(beta), B2.y + std::sin(beta), x, y))
    K2 = {x, y};
}

// Splits at a point into two curves, S, corner1, splitPoint and splitPoint, corner2, E. Both
// corners lie on the tangent at the split point. Without a usable tangent, both ends are shifted
// by the point's offset from the chord S-E.
void FitCurveCorner(const PointXY& S, const PointXY& K, const PointXY& E, double x, double y,
                    PointXY& corner1, PointXY& splitPoint, PointXY& corner2) {
  splitPoint = {x, y};
  PointXY tangent;
  if (!ProjectOnCurve(S, K, E, splitPoint, tangent)) {
    double nx = 0, ny = 0;
    const double d = NearestOnSegment(x, y, S.x, S.y, E.x, E.y, nx, ny);
    const double g = LineAngle(nx, ny, x, y);
    PolarFromPoint(S, d, g, corner1);
    PolarFromPoint(E, d, g, corner2);
    return;
  }
  double u = x, v = y;
  // The results of these two calls need no test: ProjectOnCurve returned true, which it does only
  // when the frame exists.
  CurveFrameCoordinates(u, v, S, K, E);
  double tu = tangent.x, tv = tangent.y;
  CurveFrameCoordinates(tu, tv, S, K, E);

  // atan covers only half a turn; adding Pi brings a point with both coordinates negative into the
  // curve's range Pi to 3Pi/2.
  const double phi = NearlyEqual(u, 0) ? 3 * Pi / 2 : std::atan(v / u) + Pi;
  // Two tangents of a circle meet on the bisector of their angles, so the corner is where the ray
  // at mu crosses the split point's tangent. A split at 5Pi/4 uses 11Pi/8 and 9Pi/8. A missing or
  // very distant crossing is replaced by a point one unit from the split point.
  auto cornerOn = [&](double mu) {
    PointXY dir{1, std::tan(mu)};
    if (NearlyEqual(mu, Pi / 2) || NearlyEqual(mu, 3 * Pi / 2)) dir = {0, 1};
    double cx = 0, cy = 0;
    const bool ok = IntersectLinesXY(0, 0, dir.x, dir.y, u, v, tu, tv, cx, cy);
    if (!ok || std::hypot(cx, cy) > 3 * std::hypot(u, v)) return PointXY{u + dir.x, v + dir.y};
    return PointXY{cx, cy};
  };
  PointXY c1 = cornerOn((3 * Pi / 2 + phi) / 2);
  PointXY c2 = cornerOn((Pi + phi) / 2);
  if (u > 0 && v > 0) std::swap(c1, c2);
  EvaluateCurve(c1.x, c1.y, S, K, E);
  EvaluateCurve(c2.x, c2.y, S, K, E);
  EvaluateCurve(u, v, S, K, E);
  corner1 = c1;
  corner2 = c2;
  splitPoint = {u, v};
}

// ---- curves as cuts take them

PointXY CurvePointAt(const PointXY& S, const PointXY& K, const PointXY& E, double t) {
  return CurveAt(t, S, K, E);
}

// Like CurveStepPoint but for a count n given by the caller, without the tables. The early returns
// give exact ends and also keep n = 1 from dividing by zero.
PointXY CurveStepPointOf(const PointXY& S, const PointXY& K, const PointXY& E, int i, int n) {
  if (i <= 0) return S;
  if (i >= n - 1) return E;
  return CurveAt(-Pi / 2 + i * ((-Pi / 2) / (n - 1)), S, K, E);
}

int CutCurveSteps(const PointXY& S, const PointXY& K, const PointXY& E) {
  // A chord over the frame angle d lies within 1 - cos(d / 2) of the unit circle in the frame,
  // which the curve's axes S - K and E - K stretch by at most the sum of their lengths.
  const double size = Distance(S.x, S.y, K.x, K.y) + Distance(E.x, E.y, K.x, K.y);
  // Written as a negation so that NaN is caught too. A size no larger than the tolerance would
  // also take the argument of acos to 0 or below.
  if (!(size > CutChordTolerance) || !std::isfinite(size)) return DefaultCurveSteps;
  const double d = 2 * std::acos(1 - CutChordTolerance / size);
  // Chords for the quarter turn, plus one because steps are points. A tolerance of 0.0001 of the
  // size gives d = 0.02828, so 56 chords and 57 points before the limits apply.
  const double n = std::ceil((Pi / 2) / d) + 1;
  if (!(n > DefaultCurveSteps)) return DefaultCurveSteps;
  return n < MaxCurveSteps ? static_cast<int>(n) : MaxCurveSteps;
}

// Measures the curve itself, not its chords, and returns the angle in t as well, between -Pi (E)
// and -Pi/2 (S).
double NearestPointOnTrueCurve(const PointXY& S, const PointXY& K, const PointXY& E,
                               const PointXY& P, PointXY& out, double& t) {
  auto distance2 = [&](double a) {
    const PointXY q = CurveAt(a, S, K, E);
    return (q.x - P.x) * (q.x - P.x) + (q.y - P.y) * (q.y - P.y);
  };
  // The nearest of a fine row of angles, then a golden-section search between its neighbours.
  constexpr int rows = 64;
  const double step = (-Pi / 2) / rows;
  int best = 0;
  double bestD = distance2(-Pi / 2);
  for (int i = 1; i <= rows; ++i) {
    const double d = distance2(-Pi / 2 + i * step);
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  // The angles fall as the index rises, so the next row is the lower bound. At either end of the
  // curve the bracket is one step wide instead of two.
  double lo = -Pi / 2 + std::min(best + 1, rows) * step;  // the lower angle
  double hi = -Pi / 2 + std::max(best - 1, 0) * step;
  const double g = (std::sqrt(5.0) - 1) / 2;
  // With this ratio one inner point of the old bracket is also an inner point of the smaller one,
  // so each round needs just one new distance.
  double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
  double fa = distance2(a), fb = distance2(b);
  for (int k = 0; k < 80 && hi - lo > 1e-15; ++k) {
    if (fa < fb) {
      hi = b;
      b = a;
      fb = fa;
      a = hi - g * (hi - lo);
      fa = distance2(a);
    } else {
      lo = a;
      a = b;
      fa = fb;
      b = lo + g * (hi - lo);
      fb = distance2(b);
    }
  }
  t = (lo + hi) / 2;
  // The search result is taken only if strictly nearer than the best row. Otherwise the row's own
  // angle stands, which lets the next line return S or E exactly.
  if (!(distance2(t) < bestD)) t = -Pi / 2 + best * step;
  out = t == -Pi / 2 ? S : t <= -Pi ? E : CurveAt(t, S, K, E);
  return Distance(out.x, out.y, P.x, P.y);
}

namespace {

// The corner, in the frame, of the arc over the unit circle from angle a to b: where the
// circle's tangents there meet.
PointXY FrameCorner(double a, double b) {
  // The corner lies on the middle angle at 1 / h from the centre. From -Pi/2 to -Pi h is 0.7071,
  // which gives (-1, -1), the place of K. Angles Pi apart would make h zero.
  const double m = (a + b) / 2, h = std::cos((b - a) / 2);
  return {std::cos(m) / h, std::sin(m) / h};
}

// How far, at most, the arc of this curve form over the frame angles a to b (tangent to the
// curve at both ends) lies off the curve: the distance along the frame's rays of points along
// it, the ray's own point of the curve being at least as far as the nearest.
double PartArcDistance(const PointXY& axisA, const PointXY& axisB, double a, double b) {
  const PointXY s{std::cos(a), std::sin(a)}, e{std::cos(b), std::sin(b)};
  const PointXY k = FrameCorner(a, b);
  // Centre of the part's own frame. Over the whole quarter it is (0, 0) and the distance is 0;
  // shorter parts are not exactly circular, hence the measuring.
  const PointXY m{s.x + e.x - k.x, s.y + e.y - k.y};
  double worst = 0;
  constexpr int samples = 16;
  for (int i = 1; i < samples; ++i) {
    const double u = -Pi / 2 - (Pi / 2) * i / samples;
    const double c = std::cos(u), sn = std::sin(u);
    const double qx = m.x + (s.x - k.x) * c + (e.x - k.x) * sn;
    const double qy = m.y + (s.y - k.y) * c + (e.y - k.y) * sn;
    const double r = std::hypot(qx, qy);
    if (!(r > 0)) continue;
    const double dx = qx - qx / r, dy = qy - qy / r;
    // The offset from the circle is a difference of two points, so it is stretched by the axes
    // without adding the centre.
    worst = std::max(worst, std::hypot(axisA.x * dx + axisB.x * dy, axisA.y * dx + axisB.y * dy));
  }
  return worst;
}

// The ends of arcs from a towards b, each as long as keeps within tolerance; at most limit.
std::vector<double> GreedyParts(const PointXY& axisA, const PointXY& axisB, double a, double b,
                                double tolerance, std::size_t limit) {
  std::vector<double> ends;
  double from = a;
  while (ends.size() < limit) {
    if (PartArcDistance(axisA, axisB, from, b) <= tolerance) {
      ends.push_back(b);
      break;
    }
    double inside = 0, outside = 1;  // fractions of the rest
    for (int k = 0; k < 40; ++k) {
      const double mid = (inside + outside) / 2;
      if (PartArcDistance(axisA, axisB, from, from + (b - from) * mid) <= tolerance)
        inside = mid;
      else
        outside = mid;
    }
    // Some progress is needed in each round, or the loop would add the same angle until the limit.
    if (!(inside > 0)) inside = outside;  // a part too short to measure
    from = from + (b - from) * inside;
    ends.push_back(from);
  }
  // Reached when the limit ran out before b. The list then has limit + 1 entries, which callers
  // can tell from a fit within the limit.
  if (ends.empty() || ends.back() != b) ends.push_back(b);
  return ends;
}

}  // namespace

// Fills out with the points between the part's ends, corner and joint in turn; the ends themselves
// are left out. Three arcs give five points: corner, joint, corner, joint, corner. t0 may be above
// or below t1, and the points run from t0 to t1.
void FitCurvePart(const PointXY& S, const PointXY& K, const PointXY& E, double t0, double t1,
                  std::vector<PointXY>& out) {
  out.clear();
  const double lo = std::min(t0, t1), hi = std::max(t0, t1);
  // The whole curve in either direction needs no fitting, as its own corner K describes it
  // exactly.
  if (std::fabs(hi + Pi / 2) < 1e-12 && std::fabs(lo + Pi) < 1e-12) {
    out.push_back(K);
    return;
  }
  const PointXY axisA{S.x - K.x, S.y - K.y}, axisB{E.x - K.x, E.y - K.y};
  constexpr std::size_t most = 256;
  std::vector<double> ends = GreedyParts(axisA, axisB, t0, t1, CurvePartTolerance, most);
  // As many arcs, each as far off as the farthest need be.
  if (ends.size() > 1) {
    const std::size_t count = ends.size();
    // Greedy parts leave a short last arc. Halving the tolerance range finds nearly the smallest
    // one that still needs no more than count arcs, which evens them out; high only takes values
    // that passed.
    double low = 0, high = CurvePartTolerance;
    for (int k = 0; k < 24; ++k) {
      const double mid = (low + high) / 2;
      if (GreedyParts(axisA, axisB, t0, t1, mid, count + 1).size() <= count)
        high = mid;
      else
        low = mid;
    }
    std::vector<double> even = GreedyParts(axisA, axisB, t0, t1, high, count + 1);
    // The first list stays if it was cut off at the limit and the new run again needs more arcs.
    if (even.size() <= count) ends = std::move(even);
  }
  double from = t0;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (i > 0) out.push_back(CurvePointAt(S, K, E, from));
    PointXY k = FrameCorner(from, ends[i]);
    EvaluateCurve(k.x, k.y, S, K, E);
    out.push_back(k);
    from = ends[i];
  }
}

// Tells whether the points of a part can be used: its ends must be at least CutTolerance apart,
// and no two neighbours along from, part, to may share a place. An empty part compares from with
// to directly.
bool CurvePartHolds(const PointXY& from, const std::vector<PointXY>& part, const PointXY& to) {
  if (!(Distance(from.x, from.y, to.x, to.y) >= CutTolerance)) return false;
  PointXY at = from;
  for (const PointXY& q : part) {
    if (SamePlaceXY(at.x, at.y, q.x, q.y)) return false;
    at = q;
  }
  return !SamePlaceXY(at.x, at.y, to.x, to.y);
}
