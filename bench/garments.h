// A fixed-seed generator of garment pieces for marker layouts: bodice fronts with a dart and
// curved neckline and armhole, backs, sleeves with a cap curve, skirt panels, waistbands,
// collars, cuffs, facings and pockets over a size run. Curves are arcs (an 'X' start, its 'C'
// corner, then the end point). Shared by the marker report and the engine tests.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"

namespace garments {

struct Vertex {
  double x, y;
  int kind;  // PointLine, PointXarc, PointCorner
};
using Outline = std::vector<Vertex>;

inline Outline BodiceFront(double s) {
  const double w = 10 + s, h = 17 + 0.6 * s;
  return {{0, 0, PointLine},
          {w, 0, PointLine},
          {w, h - 7, PointXarc},           // side seam into the armhole
          {w - 1.5, h - 5.5, PointCorner},
          {w - 2.2, h - 1.5, PointLine},    // shoulder
          {w - 5.5, h, PointXarc},          // neckline
          {w - 5.6, h - 3.2, PointCorner},
          {w - 8.6, h - 3.5, PointLine},
          {0, h - 3.5, PointLine},          // centre front
          {0, 10, PointLine},
          {3.8, 8.5 + 0.1 * s, PointLine},  // dart
          {0, 7, PointLine}};
}

inline Outline Back(double s) {
  const double w = 9.5 + s, h = 18 + 0.6 * s;
  return {{0, 0, PointLine},        {w, 0, PointLine},         {w, h - 7.5, PointXarc},
          {w - 1.3, h - 6.2, PointCorner}, {w - 2, h - 1.2, PointLine}, {w - 5.8, h, PointXarc},
          {w - 6.0, h - 1.0, PointCorner}, {0, h - 1.0, PointLine}};
}

inline Outline Sleeve(double s) {
  const double w = 14 + s, h = 22 + 0.4 * s, cap = 5.5 + 0.2 * s;
  return {{1.5, 0, PointLine},
          {w - 1.5, 0, PointLine},
          {w, h - cap, PointXarc},
          {w * 0.75, h - cap * 0.1, PointCorner},
          {w / 2, h, PointXarc},
          {w * 0.25, h - cap * 0.1, PointCorner},
          {0, h - cap, PointLine}};
}

inline Outline SkirtPanel(double s) {
  const double top = 8 + 0.5 * s, bottom = 13 + 0.8 * s, h = 24;
  const double d = (bottom - top) / 2;
  return {{0, 0, PointXarc},       {bottom / 2, -0.6, PointCorner}, {bottom, 0, PointLine},
          {bottom - d, h, PointXarc}, {bottom / 2, h + 0.3, PointCorner}, {d, h, PointLine}};
}

inline Outline Waistband(double s) {
  const double w = 28 + 2 * s;
  return {{0, 0, PointLine}, {w, 0, PointLine}, {w, 3, PointLine}, {0, 3, PointLine}};
}

inline Outline Collar(double s) {
  const double w = 16 + 0.5 * s;
  return {{0, 0, PointXarc},   {w / 2, 0.8, PointCorner}, {w, 0, PointLine},
          {w - 0.6, 3, PointXarc}, {w / 2, 3.6, PointCorner}, {0.6, 3, PointLine}};
}

inline Outline Cuff(double s) {
  const double w = 9 + 0.3 * s;
  return {{0, 0, PointLine}, {w, 0, PointLine}, {w, 2.5, PointLine}, {0, 2.5, PointLine}};
}

inline Outline Facing(double s) {
  const double w = 7 + 0.3 * s;
  return {{0, 0, PointLine},  {2.5, 0, PointLine},         {2.5, 6, PointXarc},
          {4, 9, PointCorner}, {w, 9.5, PointLine},       {w, 11.5, PointLine},
          {2, 11, PointXarc},  {0.2, 9.5, PointCorner},   {0, 6, PointLine}};
}

inline Outline Pocket(double s) {
  const double w = 6 + 0.2 * s, h = 6.5 + 0.2 * s;
  return {{0, 1.2, PointXarc}, {0, 0, PointCorner},       {1.2, 0, PointLine},
          {w - 1.2, 0, PointXarc}, {w, 0, PointCorner},   {w, 1.2, PointLine},
          {w, h, PointLine},   {0, h, PointLine}};
}

// n pieces: garments of nine pieces each in a cycle of sizes, with a little seeded jitter of
// the proportions.
inline std::vector<Outline> Pieces(int n, unsigned seed = 46) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  Outline (*const makers[])(double) = {BodiceFront, Back,  Sleeve, SkirtPanel, Waistband,
                                       Collar,      Cuff,  Facing, Pocket};
  std::vector<Outline> list;
  for (int i = 0; static_cast<int>(list.size()) < n; ++i) {
    const double size = (i / 9) % 6;  // six sizes
    Outline o = makers[i % 9](size);
    const double fx = 1 + 0.02 * jitter(rng), fy = 1 + 0.02 * jitter(rng);
    for (Vertex& v : o) {
      v.x *= fx;
      v.y *= fy;
    }
    list.push_back(o);
  }
  return list;
}

// Adds the pieces to the current drawing as marker pieces set down in rows above the marker
// area (y from W + 1), each row up to 'rowLength' long; returns them in drawing order.
inline std::vector<ObjectClass*> SetDown(const std::vector<Outline>& pieces, double w,
                                         double rowLength = 120) {
  DrawingData* drawing = CurrentDrawing();
  std::vector<ObjectClass*> objects;
  double x = 0, y = w + 1, rowTop = y;
  for (const Outline& piece : pieces) {
    double minX = piece[0].x, maxX = minX, minY = piece[0].y, maxY = minY;
    for (const Vertex& v : piece) {
      minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
      minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    if (x > 0 && x + (maxX - minX) > rowLength) {
      x = 0;
      y = rowTop + 1;
    }
    ObjectClass* o = drawing->NewObject(ObjectMarker);
    for (const Vertex& v : piece) o->AddPoint(v.x - minX + x, v.y - minY + y, v.kind);
    o->ComputeExtent();
    objects.push_back(o);
    x += maxX - minX + 1;
    rowTop = std::max(rowTop, y + maxY - minY);
  }
  return objects;
}

}  // namespace garments
