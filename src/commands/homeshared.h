// Routines of the home module that handlers of other modules call too.
#pragma once

class ObjectClass;
class PointClass;
class SelectType;
class TFunction;

// When the command has no result object yet, a new object of that kind is appended to the
// current drawing, marked temporary and made the command's result object (the driver clears
// the mark at the done step); then count line points at (x, y) are appended to it. Returns
// the result object.
ObjectClass* AddResultPoints(TFunction* command, int count, int kind, double x, double y);

// When the object is a poly line or marker piece of more than two points, the point is an arc
// corner and the point before it an arc start, both become line points and the prompt
// "Xarc curve converted to line " is printed; true then. Otherwise nothing changes.
bool ConvertArcToLine(ObjectClass* object, PointClass* point);

// The start check of drawing commands: the current layer must be shown and the editor in
// draw mode; otherwise an error box and Error.
void RectStart(TFunction* sender, bool& error);

// The first picked entry of a selection (false when it holds none); the walk is rewound.
bool FirstPick(SelectType* selection, ObjectClass*& object, PointClass*& point);
