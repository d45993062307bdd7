// Drawing-wide extents: refreshing every object's box, and the box of the shown pattern pieces
// with its bolt count.
#pragma once

class DrawingData;

// ComputeExtent of every object of every symbol block (blocks in list order), then of every
// object of the drawing (insertions read the block boxes).
void UpdateExtents(DrawingData& drawing);

// The box of the drawing's shown poly lines and marker pieces (extents computed where not
// valid); all 0 without such objects.
struct DrawingExtent {
  double right = 0, top = 0, left = 0, bottom = 0;
  // (right - left) / bolt width + 1 truncated: a whole number, held as a double because a tiny
  // bolt width gives counts beyond int; 0 for a bolt width of 0 or a count that is not finite.
  double bolts = 0;
};
DrawingExtent Extents(DrawingData& drawing);
