// Facings: closed pieces cut along a stretch of a pattern piece's edge on its inner side, built
// with the seam walker at the negated facing width and closed with the stretch itself.
#pragma once

#include "geometry/seamwalk.h"

class PointClass;

// With a and c the directions A->B and C->D (PointClass::AngleTo): |sin(|a| - |c|)| >= sin(pi/4).
bool DirectionsDiffer(const PointClass& A, const PointClass& B, const PointClass& C,
                      const PointClass& D);
// Asks the width ("Width of Facing"), offsets the first segment selection's stretch inwards,
// moves an end that meets a sharp turn of the outline onto the neighbouring edge and closes the
// facing with the stretch. Error is set on cancel.
void MakeFacing(FuncSeamData& state, bool& Error);
// Asks a width for each end and builds a facing whose inner edge is one arc from the first end
// to the second; offers to extend the facing where the outline runs on in the direction of its
// last offset segment. Error on cancel, and when the two end lines are parallel.
void MakeCurvedFacing(FuncSeamData& state, bool& Error);
