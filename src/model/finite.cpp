/*
 * Walks the numbers of an object or a whole drawing and stops at the first that is infinite or
 * NaN. The drawing overload applies the object overload to each object it reaches.
 */
#include "model/finite.h"

#include <cmath>

#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"

bool NumbersFinite(const ObjectClass& object) {
  using std::isfinite;
  if (!isfinite(object.angle) || !isfinite(object.size) || !isfinite(object.width) ||
      !isfinite(object.picture.number1) || !isfinite(object.picture.number2))
    return false;
  for (const PointClass* p = object.firstPoint; p; p = p->next) {
    if (!isfinite(p->x) || !isfinite(p->y)) return false;
    // Arrow() is asked for only once HasArrow() has confirmed one.
    if (p->HasArrow())
      for (const ArrowBreakPoint& b : p->Arrow()->Breaks())
        if (!isfinite(b.x) || !isfinite(b.y)) return false;
  }
  for (const auto& plaid : object.plaidPoints)
    if (!isfinite(plaid->x) || !isfinite(plaid->y)) return false;
  return true;
}

bool NumbersFinite(const DrawingData& drawing) {
  for (const ObjectClass* o = drawing.firstObject; o; o = o->next)
    if (!NumbersFinite(*o)) return false;
  for (const auto& block : drawing.symbols)
    for (const ObjectClass* o = block->firstObject; o; o = o->next)
      if (!NumbersFinite(*o)) return false;
  // The length is left out: CheckMarkerPieces works it out anew from the pieces.
  return std::isfinite(drawing.markerArea.height);
}
