#include "model/drawing.h"

#include <atomic>
#include <cmath>

#include "foundation/mathcommon.h"
#include "model/object.h"

DrawingData::DrawingData() = default;

namespace {

std::atomic<DrawingData*> currentOverride{nullptr};

DrawingData& DefaultDrawing() {
  static DrawingData drawing;
  return drawing;
}

// (dx, dy) rotated counter-clockwise by angle about the origin, through the distance and the
// angle measured from the y axis towards the x axis.
void RotateOffset(double dx, double dy, double angle, double& outX, double& outY) {
  const double r = Distance(0, 0, dx, dy);
  const double alpha = (NearlyEqual(dx, 0) && NearlyEqual(dy, 0)) ? 0.0 : std::atan2(dx, dy);
  outX = r * std::sin(alpha - angle);
  outY = r * std::cos(alpha - angle);
}

}  // namespace

DrawingData* CurrentDrawing() {
  DrawingData* d = currentOverride.load();
  return d ? d : &DefaultDrawing();
}

DrawingData* SetCurrentDrawing(DrawingData* drawing) {
  DrawingData* before = CurrentDrawing();
  currentOverride.store(drawing);
  return before;
}

void DrawingData::RotateArrows(ObjectClass* copy, ObjectClass* source, double angle,
                               const PointClass& centre) {
  if (!copy || !source) return;
  for (PointClass *t = copy->firstPoint, *u = source->firstPoint; t && u; t = t->next, u = u->next)
    RotateArrow(copy, t, source, u, angle, centre);
  const std::size_t n = std::min(copy->plaidPoints.size(), source->plaidPoints.size());
  for (std::size_t i = 0; i < n; ++i)
    RotateArrow(copy, copy->plaidPoints[i].get(), source, source->plaidPoints[i].get(), angle, centre);
}

void DrawingData::RotateArrow(ObjectClass* copyObject, PointClass* copyPoint,
                              ObjectClass* sourceObject, PointClass* sourcePoint, double angle,
                              const PointClass& centre) {
  if (copyPoint && sourcePoint) {
    double rx, ry;
    RotateOffset(sourcePoint->x - centre.x, sourcePoint->y - centre.y, angle, rx, ry);
    const double cx = centre.x, cy = centre.y;  // centre may be one of the points
    copyPoint->x = cx + rx;
    copyPoint->y = cy + ry;
    if (copyPoint->arrow && sourcePoint->arrow) {
      for (int layer = 0; layer < ArrowPointClass::SizeLayers; ++layer) {
        if (!copyPoint->arrow->HasBreak(layer)) continue;
        double ox, oy;
        RotateOffset(sourcePoint->arrow->GetX(layer), sourcePoint->arrow->GetY(layer), angle, ox, oy);
        copyPoint->arrow->SetX(ox, layer);
        copyPoint->arrow->SetY(oy, layer);
      }
    }
  }
  if (copyObject && sourceObject) {
    const int k = copyObject->BaseKind();
    if (k == ObjectText || k == ObjectInsertion) copyObject->SetAngle(sourceObject->angle + angle);
  }
}
