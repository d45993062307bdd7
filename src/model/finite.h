// Whether the numbers a drawing keeps are all finite: a coordinate that is "nan" or "inf" has no
// text a pattern file reads back, so nothing may leave one in a drawing.
#pragma once

class DrawingData;
class ObjectClass;

// Points, grading arrows, plaid points, the angle and sizes, the fill picture's numbers.
bool NumbersFinite(const ObjectClass& object);
// Every object and every block's object, and the marker area.
bool NumbersFinite(const DrawingData& drawing);
