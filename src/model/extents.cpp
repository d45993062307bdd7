/*
 * Computes the axis-aligned boxes of drawing objects and merges those of the shown poly objects
 * into one with a bolt count. ComputeExtent picks the method by base kind: texts borrow the
 * outline path of poly objects, while dimensions and insertions gather points in a Box. An
 * insertion reads the stored boxes of its block's objects, so UpdateExtents has to handle the
 * blocks before the drawing's own objects.
 */
#include "model/extents.h"

#include <algorithm>
#include <cmath>

#include "foundation/mathcommon.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/outline.h"
#include "model/symbol.h"

namespace {

// Grows a box from its first point on.
struct Box {
  // Tells an empty box from one whose only point is the origin; the sides mean nothing while this
  // is false.
  bool any = false;
  double top = 0, bottom = 0, right = 0, left = 0;

  void Add(double x, double y) {
    if (!any) {
      any = true;
      left = right = x;
      bottom = top = y;
      return;
    }
    left = std::min(left, x);
    right = std::max(right, x);
    bottom = std::min(bottom, y);
    top = std::max(top, y);
  }
  void StoreInto(ObjectExtent& e) const {
    if (!any) return;
    e.top = top;
    e.bottom = bottom;
    e.right = right;
    e.left = left;
  }
};

void TextExtent(ObjectClass& text) {
  if (!TheFontSize || !text.firstPoint) return;
  const PointClass& p0 = *text.firstPoint;
  const double a = text.angle, h = text.size;
  const double w = TheFontSize->TextWidth(text.text, text.width, text.font);
  // (x1, y1) lies one text height square to the baseline, (x3, y3) one text width along it. With
  // p0 = (2, 3), angle 0, h = 1 and w = 4 the corners are (2, 3), (2, 4), (6, 4) and (6, 3).
  const double x1 = p0.x - h * std::sin(a), y1 = p0.y + h * std::cos(a);
  const double x3 = p0.x + w * std::cos(a), y3 = p0.y + w * std::sin(a);
  // The box through a temporary outline of the four corners, as for a poly line.
  ObjectClass corners(ObjectPoly);
  corners.AddPoint(p0.x, p0.y, PointLine);
  corners.AddPoint(x1, y1, PointLine);
  corners.AddPoint(x1 + x3 - p0.x, y1 + y3 - p0.y, PointLine);
  corners.AddPoint(x3, y3, PointLine);
  corners.OutlineExtent();
  text.extent = corners.extent;
}

void DimensionExtent(ObjectClass& dim) {
  Box box;
  if (dim.dimType == 'A') {
    const PointClass* p0 = dim.PointAt(0);
    const PointClass* p1 = dim.PointAt(1);
    const PointClass* p2 = dim.PointAt(2);
    if (!p2) return;
    // d is the signed distance of the third point from the line through the first two. For (0, 0),
    // (4, 0) and (1, 2) it is 2, which adds (0, 2) and (4, 2) to the box.
    const double d = p0->DistanceTo(*p2) * std::sin(p0->AngleTo(*p2) - p0->AngleTo(*p1));
    const double phi = p0->AngleTo(*p1) + M_PI / 2;
    double qx = 0, qy = 0;
    PolarXY(p0->x, p0->y, d, phi, qx, qy);
    box.Add(qx, qy);
    PolarXY(p1->x, p1->y, d, phi, qx, qy);
    box.Add(qx, qy);
  }
  for (const PointClass* p = dim.firstPoint; p; p = p->next) box.Add(p->x, p->y);
  box.StoreInto(dim.extent);
}

}  // namespace

void ObjectClass::ComputeExtent() {
  extentValid = 1;
  switch (BaseKind()) {
    case ObjectPoly: OutlineExtent(); break;
    case ObjectText: TextExtent(*this); break;
    case ObjectDimension: DimensionExtent(*this); break;
    case ObjectInsertion: InsertionExtent(); break;
    default: break;
  }
}

void ObjectClass::OutlineExtent() {
  OutlineBox b;
  if (!OutlineBoxOf(*this, b)) return;
  extent.top = b.top;
  extent.bottom = b.bottom;
  extent.right = b.right;
  extent.left = b.left;
}

void ObjectClass::InsertionExtent() {
  if (!firstPoint) return;
  const double ix = firstPoint->x, iy = firstPoint->y;
  const double W = width, H = size;
  // Exactly one negative scale mirrors the insertion; as the scales are applied after the
  // rotation, the angle changes sign to keep its turn.
  const double theta = W * H < 0 ? -angle : angle;

  Box block;
  if (const SymbolClass* b = CurrentDrawing()->SymbolOf(this)) {
    for (const ObjectClass* o = b->firstObject; o; o = o->next) {
      block.Add(o->extent.left, o->extent.bottom);
      block.Add(o->extent.right, o->extent.top);
    }
  }
  // A missing or empty block counts as its origin, which puts the box on the insertion point.
  if (!block.any) block.Add(0, 0);

  // The insertion's transform of block points: rotation about the block origin, the scales,
  // then the move to the insertion point.
  const double c = std::cos(theta), s = std::sin(theta);
  Box box;
  const double xs[2] = {block.left, block.right};
  const double ys[2] = {block.bottom, block.top};
  for (double x : xs) {
    // With scales of 1 and a quarter turn, a block box from (0, 0) to (2, 1) spans ix - 1 to ix
    // and iy to iy + 2.
    for (double y : ys) box.Add(ix + W * (x * c - y * s), iy + H * (x * s + y * c));
  }
  box.Add(ix, iy);
  box.StoreInto(extent);
}

void UpdateExtents(DrawingData& drawing) {
  for (const auto& block : drawing.symbols) {
    for (ObjectClass* o = block->firstObject; o; o = o->next) o->ComputeExtent();
  }
  for (ObjectClass* o = drawing.firstObject; o; o = o->next) o->ComputeExtent();
}

DrawingExtent Extents(DrawingData& drawing) {
  DrawingExtent r;
  bool any = false;
  for (ObjectClass* o = drawing.firstObject; o; o = o->next) {
    if (o->BaseKind() != ObjectPoly || !DrawingIfc().IsObjectShown(o)) continue;
    if (!o->extentValid) o->ComputeExtent();
    const ObjectExtent& e = o->extent;
    if (!any) {
      any = true;
      r.right = e.right;
      r.top = e.top;
      r.left = e.left;
      r.bottom = e.bottom;
      continue;
    }
    r.right = std::max(r.right, e.right);
    r.top = std::max(r.top, e.top);
    r.left = std::min(r.left, e.left);
    r.bottom = std::min(r.bottom, e.bottom);
  }
  if (!NearlyEqual(drawing.boltWidth, 0, 0)) {
    // Pieces 100 wide on a bolt width of 45 give 100 / 45 + 1 = 3.2, so 3 bolts.
    const double bolts = std::trunc((r.right - r.left) / drawing.boltWidth + 1);
    r.bolts = std::isfinite(bolts) ? bolts : 0;
  }
  return r;
}
