/*
 * Stores named groups of objects and turns insertions of them into placed copies. An insertion
 * refers to its block by name alone, so expansion starts with a lookup in the drawing's list.
 * DefineSymbol and ExplodeInsertion both call InsertionObject with rising indexes until it answers
 * false; it scales, turns and places one object per call.
 */
#include "model/symbol.h"

#include <algorithm>
#include <cmath>

#include "foundation/mathcommon.h"
#include "model/drawing.h"
#include "model/insertdata.h"
#include "model/object.h"
#include "model/objectchain.h"
#include "model/outline.h"

// ---- SymbolClass

SymbolClass::~SymbolClass() { Clear(); }

ObjectClass* SymbolClass::NewObject(int kind) {
  auto* o = new ObjectClass(kind);
  objectchain::Append(firstObject, lastObject, o);
  return o;
}

void SymbolClass::DeleteObject(ObjectClass* object) {
  if (objectchain::Unlink(firstObject, lastObject, object)) delete object;
}

void SymbolClass::Clear() { objectchain::DeleteAll(firstObject, lastObject); }

std::unique_ptr<SymbolClass> SymbolClass::Clone() const {
  auto block = std::make_unique<SymbolClass>(name);
  for (const ObjectClass* o = firstObject; o; o = o->next) {
    ObjectClass* copy = block->NewObject(o->kind);
    copy->CopyFrom(*o);
    copy->picture = o->picture;
    copy->extent = o->extent;
    copy->extentValid = o->extentValid;
  }
  return block;
}

int SymbolClass::ObjectCount() const { return objectchain::Count(firstObject); }

ObjectClass* SymbolClass::ObjectAt(int index) const { return objectchain::At(firstObject, index); }

// ---- SymbolListType

SymbolClass* SymbolListType::AddFront(std::unique_ptr<SymbolClass> block) {
  // The returned pointer survives later insertions, because the vector shifts only the owning
  // pointers, not the blocks.
  blocks.insert(blocks.begin(), std::move(block));
  return blocks.front().get();
}

void SymbolListType::Append(std::unique_ptr<SymbolClass> block) { blocks.push_back(std::move(block)); }

std::unique_ptr<SymbolClass> SymbolListType::Take(const SymbolClass* block) {
  auto it = std::find_if(blocks.begin(), blocks.end(),
                         [block](const std::unique_ptr<SymbolClass>& b) { return b.get() == block; });
  if (it == blocks.end()) return nullptr;
  // Ownership moves out before the erase, which would otherwise destroy the block.
  std::unique_ptr<SymbolClass> taken = std::move(*it);
  blocks.erase(it);
  return taken;
}

SymbolClass* SymbolListType::Find(const AnsiString& blockName) const {
  for (const auto& b : blocks) {
    if (b->GetName() == blockName) return b.get();
  }
  return nullptr;
}

// ---- the drawing's blocks

SymbolClass* DrawingData::FindSymbol(const AnsiString& blockName) const { return symbols.Find(blockName); }

SymbolClass* DrawingData::SymbolOf(const ObjectClass* insertion) const {
  return insertion ? FindSymbol(insertion->symbolName) : nullptr;
}

bool DrawingData::IsSymbolUsed(const SymbolClass* block) const {
  if (!block) return false;
  // Only the drawing's own objects are searched; an insertion held inside another block does not
  // count.
  for (const ObjectClass* o = firstObject; o; o = o->next) {
    if (o->kind == ObjectInsertion && o->symbolName == block->GetName()) return true;
  }
  return false;
}

// Insertions are flattened into their parts, and everything is shifted so that the base point
// becomes (0, 0): with base (10, 5) a point at (12, 7) is stored as (2, 2). An insertion of an
// unknown block adds nothing.
void DrawingData::DefineSymbol(const InsertDataType& objects, const AnsiString& blockName,
                               double baseX, double baseY) {
  const SymbolClass* old = FindSymbol(blockName);
  // The block is built before it joins the list, so that an insertion of the old block of
  // this name among the objects expands the old block (and not the one being built).
  auto block = std::make_unique<SymbolClass>(blockName);
  for (const ObjectClass* q : objects.objects) {
    if (!q) continue;
    if (q->kind == ObjectInsertion) {
      for (int i = 0;; ++i) {
        ObjectClass* it = block->NewObject(q->kind);
        if (!InsertionObject(q, it, i)) {
          block->DeleteObject(it);
          break;
        }
        it->MoveFrom(*it, -baseX, -baseY);
      }
    } else {
      ObjectClass* it = block->NewObject(q->BaseKind());
      it->CopyFrom(*q);
      it->picture = q->picture;
      it->MoveFrom(*q, -baseX, -baseY);
    }
  }
  int n = 1;
  for (ObjectClass* o = block->firstObject; o; o = o->next, ++n) {
    o->SetName(blockName + "_OBJ#" + AnsiString(n));
    for (PointClass* p = o->firstPoint; p; p = p->next) p->DeleteArrow();
  }
  symbols.AddFront(std::move(block));
  // The old pointer is still valid after AddFront, and taking by address cannot hit the new block
  // of the same name.
  if (old) symbols.Take(old);  // deleted here
}

bool DrawingData::InsertionObject(const ObjectClass* insertion, ObjectClass* target, int index) const {
  const SymbolClass* block = SymbolOf(insertion);
  if (!block || !target) return false;
  const ObjectClass* source = block->ObjectAt(index);
  if (!source || !insertion->firstPoint) return false;

  const double W = insertion->width, H = insertion->size;
  double theta = insertion->angle;
  // With one scale negative the turn is reversed, so that W = -1, H = 1 gives the point mirrored
  // in x and then turned by the insertion's own angle.
  if (H * W < 0) theta = -theta;
  const double ix = insertion->firstPoint->x, iy = insertion->firstPoint->y;

  if (source != target) target->CopyFrom(*source);
  target->SetSymbolName(AnsiString());
  for (PointClass* p = target->firstPoint; p; p = p->next) {
    if (p->x == 0 && p->y == 0) {
      p->x = ix;
      p->y = iy;
      continue;
    }
    // Distance and angle from the y axis towards the x axis.
    const double d = Distance(0, 0, p->x, p->y);
    const double alpha = (NearlyEqual(p->x, 0) && NearlyEqual(p->y, 0)) ? 0.0 : std::atan2(p->x, p->y);
    // Turns first, then scales along the drawing's axes. For the point (3, 4), d is 5; with W = 2,
    // H = 1 and no turn it lands at (ix + 6, iy + 4), with a turn of pi/2 at (ix - 8, iy + 3).
    p->x = ix + W * d * std::sin(alpha - theta);
    p->y = iy + H * d * std::cos(alpha - theta);
  }
  const int k = target->BaseKind();
  if (k == ObjectInsertion || k == ObjectText) {
    target->SetAngle(target->angle + theta);
    target->size *= H;
    target->width *= W;
    // Completes the mirrored case: an object at 0.2 in an insertion at 0.5 gets 0.2 - 0.5 = -0.3,
    // negated to 0.3.
    if (W * H < 0) target->SetAngle(-target->angle);
  }
  return true;
}

// Each pass appends a target before knowing whether a source is left, so the surplus last one is
// unlinked and deleted. The insertion itself stays in the drawing.
void DrawingData::ExplodeInsertion(const ObjectClass* insertion) {
  for (int i = 0;; ++i) {
    ObjectClass* o = NewObject(ObjectPoly);
    if (!InsertionObject(insertion, o, i)) {
      UnlinkObject(o);
      delete o;
      return;
    }
  }
}
