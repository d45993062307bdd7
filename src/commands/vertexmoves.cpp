// Handlers of the deluxe module that add, move and turn vertices: AddVertex, MoveVertex and
// RotateVertex (which drives the basic module's Rotate handlers on a point selection).
#include <string_view>
#include <variant>

#include "commands/commandwork.h"
#include "commands/handlers.h"
#include "commands/homeshared.h"
#include "core/function.h"
#include "geometry/drafting.h"
#include "model/backup.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/select.h"
#include "model/selectkinds.h"

namespace {

// Draw-state bit of the line preview's moving point.
constexpr unsigned kMovingPointBit = 0x80;

// Callers use this in pairs, before and after changing the object: in exclusive-or mode the second
// draw at the same coordinates takes the first one off again. The coordinates must therefore not
// change between a draw and the draw meant to erase it.
void XorDraw(ObjectClass* object) {
  if (object == nullptr) return;
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->DrawObject(*object);
}

// Used in pairs like XorDraw: one call with the picked points at their old place, one after they
// have moved. A null selection is accepted, so the handlers can run before anything is picked.
void HighlightPicked(SelectType* selection) {
  if (selection != nullptr) selection->HighlightPicked();
}

// ---- AddVertex
// PointRefs[0] is the line preview's moving point; the add-vertex record holds the segment and,
// for an arc, the work copy and the preview's points.

void AddVertexSelOne(TFunction* sender, SelBackup& selOne, bool& error) {
  // The new vertex is tried out on a temporary preview object. The source object stays as it is
  // until AddVertexInputOne, which finds the segment again through SourceObject and PickedPoint.
  FuncAddVertexData& d = Drafting().addVertex;
  ObjectClass* object = nullptr;
  PointClass* start = nullptr;
  if (!FirstPick(selOne.Selection, object, start) || object == nullptr || start == nullptr) {
    error = true;
    return;
  }
  AbstractGraphics* screen = AbstractGraphics::Screen();
  // The preview starts at the snapped cursor position; without a screen it starts on the picked
  // point itself.
  const double px = screen ? screen->snappedX : start->x;
  const double py = screen ? screen->snappedY : start->y;
  d.SourceObject = object;
  d.PickedPoint = start;
  CommandWork& w = WorkOf(sender);
  // A null PointRefs[0] is how the later handlers recognise an arc, so it must be cleared before
  // the branch below; only the straight case sets it again.
  w.PointRefs[0] = nullptr;
  d.PreviewStart = d.PreviewCorner1 = d.PreviewVertex = d.PreviewCorner2 = nullptr;

  DrawingData* drawing = CurrentDrawing();
  ObjectClass* preview = nullptr;
  // The display selection of the preview's moving points (the driver never walks it).
  auto* display = new SelectPoint(OptionBit(fNoFlags));
  if (start->kind == PointXarc) {
    // CopyArc must succeed before Insert can work on the arc. The display selection has no owner
    // yet at this point, so each failing path deletes it before returning.
    if (!d.CopyArc(*object, *start)) {
      delete display;
      error = true;
      return;
    }
    // An arc takes three points in a row, start, corner and end, so the end is two steps on from
    // the start.
    const PointClass* end = object->NextPoint(object->NextPoint(start));
    preview = drawing->NewPreviewObject("AddLine");
    preview->color = AbstractGraphics::HighlightColour();
    // Five points make two arcs that share the new vertex: start, first corner, vertex, second
    // corner, end. The middle three begin at (0, 0) and get their real places from Insert below,
    // which needs the pointers already stored in the record.
    d.PreviewStart = preview->AddPoint(start->x, start->y, PointXarc);
    d.PreviewCorner1 = preview->AddPoint(0, 0, PointCorner);
    d.PreviewVertex = preview->AddPoint(0, 0, PointXarc);
    d.PreviewCorner2 = preview->AddPoint(0, 0, PointCorner);
    preview->AddPoint(end->x, end->y, PointOpen);
    d.Insert(px, py);
    for (PointClass* p : {d.PreviewCorner1, d.PreviewVertex, d.PreviewCorner2})
      display->TogglePick(preview, false, p, GroupAlone, true);
  } else {
    const PointClass* end = object->NextPoint(start);
    // Only a straight segment with a following point can be split; the last point of an open
    // object starts no segment and ends in an error.
    if (start->kind != PointLine || end == nullptr) {
      delete display;
      error = true;
      return;
    }
    preview = drawing->NewPreviewObject("AddLine");
    preview->AddPoint(start->x, start->y, PointLine);
    PointClass* moving = preview->AddPoint(px, py, PointOpen);
    preview->AddPoint(end->x, end->y, PointOpen);
    moving->drawState |= kMovingPointBit;
    // From here on MoveNewVertex shifts this point directly and AddVertexInputOne takes the
    // straight branch.
    w.PointRefs[0] = moving;
    display->TogglePick(preview, false, moving, GroupAlone, true);
  }
  preview->state |= ObjectTemporary;
  // The preview and its selection are handed to the command here, after the last failing path, so
  // an error never leaves a half-built preview behind in these fields.
  sender->FTempObject = preview;
  sender->FSelTwo.Selection = display;
  // First highlight of the pair; the opening HighlightPicked of the next MoveNewVertex is its
  // counterpart.
  display->HighlightPicked();
}

// Shared by the moving and the input handler. A straight segment has one point to shift, whereas
// an arc needs both corners worked out anew with the vertex, which Insert does from the cursor
// position.
void MoveNewVertex(TFunction* sender, double x, double y) {
  SelectType* display = sender->FSelTwo.Selection;
  HighlightPicked(display);
  if (PointClass* moving = WorkOf(sender).PointRefs[0]) {
    moving->x = x;
    moving->y = y;
  } else {
    Drafting().addVertex.Insert(x, y);
  }
  HighlightPicked(display);
}

void AddVertexMovingOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                        bool&) {
  MoveNewVertex(sender, x, y);
}

void AddVertexInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                       bool& error) {
  // The preview is brought to the final point first, because the arc branch below copies its
  // coordinates from the preview points.
  MoveNewVertex(sender, x, y);
  FuncAddVertexData& d = Drafting().addVertex;
  ObjectClass* object = d.SourceObject;
  PointClass* start = d.PickedPoint;
  // The object may have changed since the pick, so the stored point is used only if the object
  // still contains it.
  if (object == nullptr || start == nullptr || !object->HasPoint(start)) {
    error = true;
    return;
  }
  if (PointClass* moving = WorkOf(sender).PointRefs[0]) {
    PointClass* added = object->InsertNewPoint(start);
    added->kind = PointLine;
    added->x = x;
    added->y = y;
    moving->drawState &= ~kMovingPointBit;
    return;
  }
  // Fetched before anything is inserted: afterwards the point following start would be a new one,
  // not the arc's old corner.
  PointClass* corner = object->NextPoint(start);
  if (corner == nullptr || d.PreviewVertex == nullptr) {
    error = true;
    return;
  }
  // The old corner becomes the corner of the second arc, between the new vertex and the unchanged
  // end.
  corner->x = d.PreviewCorner2->x;
  corner->y = d.PreviewCorner2->y;
  PointClass* vertex = object->InsertNewPoint(start);
  vertex->kind = PointXarc;
  vertex->x = d.PreviewVertex->x;
  vertex->y = d.PreviewVertex->y;
  // Both insertions go right behind start, so the vertex goes in first and the first corner
  // second. From start, corner, end this gives start, first corner, vertex, old corner, end, the
  // same order as in the preview.
  PointClass* first = object->InsertNewPoint(start);
  first->kind = PointCorner;
  first->x = d.PreviewCorner1->x;
  first->y = d.PreviewCorner1->y;
}

// Done and Error: the display selection goes; the preview's points are forgotten.
void AddVertexEnd(TFunction* sender, SelBackup&, SelBackup& selTwo, SelBackup&, bool&) {
  if (selTwo.Selection) selTwo.Selection->Clear(false, true);
  selTwo.Selection = nullptr;
  // These pointers lead into the temporary preview object. Clearing them keeps a later AddVertex
  // from reaching points of a preview that is gone.
  WorkOf(sender).PointRefs[0] = nullptr;
  FuncAddVertexData& d = Drafting().addVertex;
  d.PreviewStart = d.PreviewCorner1 = d.PreviewVertex = d.PreviewCorner2 = nullptr;
}

// ---- MoveVertex

// Every picked point at its copy shifted by (dx, dy).
void MovePickedPoints(SelBackup& selOne, double dx, double dy) {
  // The shift is added to the saved copy, not to the current position, so repeated mouse moves
  // don't add up. With a copy at (10, 5) and a first input at (2, 2), a cursor at (7, 3) puts the
  // point at (15, 6), and a next one at (8, 3) puts it at (16, 6).
  if (selOne.Backup == nullptr) return;
  for (const TwoObjectPointers& pair : selOne.Backup->Pairs()) {
    if (pair.sourcePoint == nullptr || pair.copyPoint == nullptr) continue;
    pair.sourcePoint->x = pair.copyPoint->x + dx;
    pair.sourcePoint->y = pair.copyPoint->y + dy;
  }
}

// Sets the base of the move: a guide line with both ends on the first input, the base point in
// PointX[0] and PointY[0], and a fresh copy of the picked points for MovePickedPoints to measure
// from.
void MoveVertexInputOne(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                        SelBackup&, bool&) {
  DrawingData* drawing = CurrentDrawing();
  if (sender->FTempObject) {
    // An earlier guide line is taken out of the drawing before it is deleted, so the drawing keeps
    // no pointer to freed memory.
    drawing->UnlinkObject(sender->FTempObject);
    delete sender->FTempObject;
  }
  ObjectClass* line = drawing->NewPreviewObject("MoveLine");
  line->AddPoint(x, y, PointLine);
  line->AddPoint(x, y, PointOpen);
  line->state |= ObjectTemporary;
  sender->FTempObject = line;
  // This draw is undone by the first XorDraw in MoveVertexMovingTwo.
  XorDraw(line);
  CommandWork& w = WorkOf(sender);
  w.PointX[0] = x;
  w.PointY[0] = y;
  if (selOne.Selection == nullptr) return;
  selOne.Selection->SetPreviewFlag(false);
  // The old copy is replaced because the shift must start from where the points stand now.
  // Deleting a null Backup does nothing.
  delete selOne.Backup;
  selOne.Backup = new BackupType(selOne.Selection, false);
}

void MoveVertexMovingTwo(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                         SelBackup&, bool&) {
  // Only the last point follows the cursor; the first stays on the base point, so the line shows
  // the shift.
  if (ObjectClass* line = sender->FTempObject; line && line->lastPoint) {
    XorDraw(line);
    line->lastPoint->x = x;
    line->lastPoint->y = y;
    XorDraw(line);
  }
  const CommandWork& w = WorkOf(sender);
  HighlightPicked(selOne.Selection);
  MovePickedPoints(selOne, x - w.PointX[0], y - w.PointY[0]);
  HighlightPicked(selOne.Selection);
}

// Applies the final shift the same way as the moving handler. As it is measured from the copies,
// ending on the last cursor position leaves the points where the preview showed them.
void MoveVertexInputTwo(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                        SelBackup&, bool&) {
  const CommandWork& w = WorkOf(sender);
  HighlightPicked(selOne.Selection);
  MovePickedPoints(selOne, x - w.PointX[0], y - w.PointY[0]);
  HighlightPicked(selOne.Selection);
}

// ---- RotateVertex: the basic module's Rotate handlers turn the picked points from their copies.

template <class Event>
const Event* RotateHandler(std::string_view name) {
  // The lookup happens at each call, and the result points into the table instead of copying the
  // handler. It is null both when the name is missing and when the entry holds another event type,
  // and the forwarders turn either case into an error.
  const HandlerTable& basic = ModuleHandlers(kBasicModule);
  auto it = basic.find(name);
  return it == basic.end() ? nullptr : std::get_if<Event>(&it->second);
}

void RotateVertexSelOne(TFunction*, SelBackup& selOne, bool&) {
  // Takes the copies of the picked points at selection time, replacing those of an earlier run.
  // Without a selection Backup becomes null, so no deleted pointer stays behind.
  delete selOne.Backup;
  selOne.Backup = selOne.Selection ? new BackupType(selOne.Selection, false) : nullptr;
}

// A mouse event forwarded to the Rotate handler of that name.
template <const char* Name>
void RotateMouse(TFunction* sender, double& x, double& y, SelBackup& a, SelBackup& b, SelBackup& c,
                 bool& error) {
  if (const TMyMouseEvent* h = RotateHandler<TMyMouseEvent>(Name))
    (*h)(sender, x, y, a, b, c, error);
  else
    error = true;
}

// A typed value forwarded to the Rotate handler of that name.
template <const char* Name>
void RotateSingle(TFunction* sender, double& value, SelBackup& a, SelBackup& b, SelBackup& c,
                  bool& error) {
  if (const TSingleEvent* h = RotateHandler<TSingleEvent>(Name))
    (*h)(sender, value, a, b, c, error);
  else
    error = true;
}

// Named arrays, because a string literal can't be a template argument; each one gives RotateMouse
// or RotateSingle a separate plain function that carries its target name.
constexpr char kRotateInputOne[] = "RotateInputOne";
constexpr char kRotateMovingTwo[] = "RotateMovingTwo";
constexpr char kRotateInputTwo[] = "RotateInputTwo";
constexpr char kRotateSingleInputTwo[] = "RotateSingleInputTwo";
constexpr char kRotateMovingThree[] = "RotateMovingThree";
constexpr char kRotateInputThree[] = "RotateInputThree";
constexpr char kRotateSingleInputThree[] = "RotateSingleInputThree";

}  // namespace

// The key has to match the name a handler is looked up by, and the wrapper type has to match its
// signature, since lookups such as RotateHandler ask for one exact event type.
void AddVertexMoveHandlers(HandlerTable& h) {
  h["AddVertexSelOne"] = TSelOneEvent(AddVertexSelOne);
  h["AddVertexMovingOne"] = TMyMouseEvent(AddVertexMovingOne);
  h["AddVertexInputOne"] = TMyMouseEvent(AddVertexInputOne);
  // Done and Error share one handler, so the preview state is dropped whichever way the command
  // ends.
  h["AddVertexDone"] = TSelThreeEvent(AddVertexEnd);
  h["AddVertexError"] = TSelThreeEvent(AddVertexEnd);
  h["MoveVertexInputOne"] = TMyMouseEvent(MoveVertexInputOne);
  h["MoveVertexMovingTwo"] = TMyMouseEvent(MoveVertexMovingTwo);
  h["MoveVertexInputTwo"] = TMyMouseEvent(MoveVertexInputTwo);
  h["RotateVertexSelOne"] = TSelOneEvent(RotateVertexSelOne);
  h["RotateVertexInputOne"] = TMyMouseEvent(RotateMouse<kRotateInputOne>);
  h["RotateVertexMovingTwo"] = TMyMouseEvent(RotateMouse<kRotateMovingTwo>);
  h["RotateVertexInputTwo"] = TMyMouseEvent(RotateMouse<kRotateInputTwo>);
  h["RotateVertexSingleInputTwo"] = TSingleEvent(RotateSingle<kRotateSingleInputTwo>);
  h["RotateVertexMovingThree"] = TMyMouseEvent(RotateMouse<kRotateMovingThree>);
  h["RotateVertexInputThree"] = TMyMouseEvent(RotateMouse<kRotateInputThree>);
  h["RotateVertexSingleInputThree"] = TSingleEvent(RotateSingle<kRotateSingleInputThree>);
}
