// Outline surgery beside the ObjectClass members (CopyPointRange, FindClosestPoints,
// FitToNeighbour): aligning the arc corners two objects share.
#pragma once

class ObjectClass;

// For every arc corner of object and of other at the same place whose neighbours coincide on
// one side only, the corner of other is moved (AlignCurveCorner) to fit the object's arc.
void MatchSharedCurveCorners(const ObjectClass& object, ObjectClass& other);
