// Handlers of the marker module's arrange and pack commands: Arrange, AutoArrange,
// SelectArrange, PackLeft, PackDown and PackUp, on the arrangement engine.
#include <algorithm>
#include <numbers>

#include "commands/handlers.h"
#include "commands/markerkeys.h"
#include "core/function.h"
#include "core/iconlist.h"
#include "geometry/scaleobject.h"
#include "model/backup.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/select.h"
#include "model/systemabs.h"

namespace {

// The commands share one ArrangeState. A start handler resets it and loads the pieces, the
// selection step backs up the picked objects and in the pack modes packs them at once, and later
// steps drag, turn or mirror them. Previews are rebuilt from the backup with the state's angle,
// flips and offset, so repeated mouse moves do not add up. The drop replaces the preview offset by
// a drag through the engine, after which pack keys still work. Picked objects that are not marker
// pieces follow by the displacement the engine reports.
constexpr double kDegree = std::numbers::pi / 180;
constexpr double kEighth = std::numbers::pi / 4;

void XorDraw(ObjectClass* object) {
  if (object == nullptr) return;
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->DrawObject(*object);
}

// Keys get no selection argument, so it is reached through the command that the start handler
// stored; null before that.
SelectType* FirstSelection(const ArrangeState& state) {
  return state.Command ? state.Command->FSelOne.Selection : nullptr;
}

// Callers use it in pairs, once before and once after a change.
void Highlight(const ArrangeState& state) {
  if (SelectType* selection = FirstSelection(state)) selection->HighlightPicked();
}

bool IsMarker(const ObjectClass* object) { return object && object->kind == ObjectMarker; }

// Every entry of the object.
template <class Action>
void ForEachPiece(ArrangeState& state, const ObjectClass* object, Action action) {
  for (const auto& entry : state.Pieces)
    if (entry->Object == object) action(*entry);
}

void ShiftOthers(const std::vector<ObjectClass*>& picked, double dx, double dy) {
  // Marker pieces are skipped because the engine has moved them already. With the object as its
  // own source, the shift counts from where it stands now.
  for (ObjectClass* o : picked)
    if (!IsMarker(o)) o->MoveFrom(*o, dx, dy);
}

// The current plaid point of a marker piece of the backup (the last such piece), or none.
PointClass* BackupPlaidPoint(const BackupType* backup) {
  PointClass* found = nullptr;
  if (backup == nullptr) return found;
  for (const TwoObjectPointers& p : backup->Pairs())
    if (IsMarker(p.sourceObject) && p.copyObject)
      if (PointClass* plaid = p.sourceObject->GetCurrentPlaid()) found = plaid;
  return found;
}

void MakeBackup(SelBackup& selOne) {
  // The earlier backup goes first, so selecting again does not leak it. Without a selection Backup
  // becomes null, which the later steps test for.
  delete selOne.Backup;
  selOne.Backup = selOne.Selection ? new BackupType(selOne.Selection, false) : nullptr;
}

// ---- start handlers

void StartRoutine(TFunction* sender) {
  ArrangeState& state = TheArrangeState();
  // Keys add to the angle and toggle the flips, so leftovers from the last run would show up in
  // this run's first preview.
  state.OffsetX = state.OffsetY = state.Angle = 0;
  state.FlipX = state.FlipY = false;
  state.Command = sender;
  // A drop or pack of an earlier run must not turn an Esc before this run's selection into a
  // done command.
  state.Moved = false;
  state.LoadPieces();
}

// Makes a start handler bound to one mode, which lets six commands share StartRoutine. The mode is
// captured by value and so outlives this call.
TMyNoInput StartIn(int mode) {
  return [mode](TFunction* sender, bool&) {
    TheArrangeState().Mode = mode;
    StartRoutine(sender);
  };
}

void ArrangeSingleInputFour(TFunction* sender, double&, SelBackup&, SelBackup&, SelBackup&, bool&) {
  // Starts over in the mode already set, since only the handlers made by StartIn change it.
  StartRoutine(sender);
}

// ---- selection

void ArrangeSelOne(TFunction*, SelBackup& selOne, bool&) {
  ArrangeState& state = TheArrangeState();
  MakeBackup(selOne);
  state.Moved = false;
  // All pieces count as obstacles again before packing, whatever an earlier step left in the flag.
  for (const auto& entry : state.Pieces) entry->Obstacle = true;
  Displacement moved;
  const std::vector<ObjectClass*> picked = PickedObjectsOf(selOne.Selection);
  bool icons = false;
  for (ObjectClass* o : picked) {
    ForEachPiece(state, o, [&](MarkerRect& r) {
      switch (state.Mode) {
        case ArrangePackUp: PackPieceUp(state, r, false, &moved); break;
        case ArrangePackDown: PackPieceDown(state, r, false, &moved); break;
        case ArrangePackLeft: PackPieceLeft(state, r, false, &moved); break;
        // Modes without packing only note that the icons are wanted, so the list is shown once
        // however many pieces are picked.
        default: icons = true; break;
      }
    });
  }
  if (icons) SystemIfc().ShowIconList(fMarkerMoveIcon);
  ShiftOthers(picked, moved.x, moved.y);
}

void SelectArrangeSelOne(TFunction*, SelBackup& selOne, bool& error) {
  ArrangeState& state = TheArrangeState();
  // Has to precede the placing: the copies hold the old positions from which the displacements
  // below are measured.
  MakeBackup(selOne);
  // A failure sets error but does not stop the walk below, so companions still follow the pieces
  // that did move.
  if (!AutoPlaceSelected(state, PickedObjectsOf(selOne.Selection))) error = true;
  if (selOne.Backup == nullptr) return;
  DrawingData* drawing = CurrentDrawing();
  for (const TwoObjectPointers& p : selOne.Backup->Pairs()) {
    ObjectClass* piece = p.sourceObject;
    if (!IsMarker(piece) || !p.copyObject || !piece->firstPoint || !p.copyObject->firstPoint) continue;
    // A copy whose first point is at (2,3) and a piece now at (10,3) give a shift of (8,0).
    const double dx = piece->firstPoint->x - p.copyObject->firstPoint->x;
    const double dy = piece->firstPoint->y - p.copyObject->firstPoint->y;
    if (piece->groupId == 0) continue;
    // The whole group is asked for, so companions move with their piece even when they were not
    // picked themselves.
    for (ObjectClass* member : drawing->GroupMembers(piece->groupId))
      if (!IsMarker(member)) member->MoveFrom(*member, dx, dy);
  }
}

// ---- base point and destination

void ArrangeInputOne(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                     SelBackup&, bool&) {
  double bx = x, by = y;
  // With a current plaid point the drag is measured from it instead of from the click, so the
  // snapping in ArrangeMovingTwo brings that point onto the stripes.
  if (const PointClass* plaid = BackupPlaidPoint(selOne.Backup)) {
    bx = plaid->x;
    by = plaid->y;
  }
  DrawingData* drawing = CurrentDrawing();
  if (sender->FTempObject) {
    // Unlinked before it is deleted, or the drawing would keep a pointer to a dead object.
    drawing->UnlinkObject(sender->FTempObject);
    delete sender->FTempObject;
  }
  ObjectClass* line = drawing->NewPreviewObject("MoveLine");
  // Both ends start at the base point, so the first offset is zero; ArrangeMovingTwo insists on
  // exactly these two points.
  line->AddPoint(bx, by, PointLine);
  line->AddPoint(bx, by, PointOpen);
  line->state |= ObjectTemporary;
  sender->FTempObject = line;
  if (selOne.Selection) selOne.Selection->SetPreviewFlag(false);
}

void ArrangeMovingTwo(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                      SelBackup&, bool&) {
  ObjectClass* line = sender->FTempObject;
  if (line == nullptr || line->PointCount() != 2) return;
  ArrangeState& state = TheArrangeState();
  double mx = x, my = y;
  if (BackupPlaidPoint(selOne.Backup)) SnapToStripes(mx, my);
  XorDraw(line);
  line->lastPoint->x = mx;
  line->lastPoint->y = my;
  XorDraw(line);
  // The offset is the whole way from the base, not the step since the last move: base (5,5) and
  // mouse (8,4) give (3,-1).
  state.OffsetX = mx - line->firstPoint->x;
  state.OffsetY = my - line->firstPoint->y;
  ApplyArrangeTransform(state, true);
}

void ArrangeInputTwo(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&,
                     SelBackup&, bool&) {
  ArrangeState& state = TheArrangeState();
  SystemIfc().ShowIconList(fLastMarkerMoveIcon);
  Highlight(state);
  state.Moved = true;
  ObjectClass* line = sender->FTempObject;
  const double bx = line && line->firstPoint ? line->firstPoint->x : x;
  const double by = line && line->firstPoint ? line->firstPoint->y : y;
  const double dx = x - bx, dy = y - by;
  // The preview offset is dropped and the objects go back to their starting place, keeping turn
  // and flips. DragPiece then makes the real move; with the offset left in, the distance would
  // count twice.
  state.OffsetX = state.OffsetY = 0;
  ApplyArrangeTransform(state, false);
  for (const auto& entry : state.Pieces) {
    entry->Obstacle = true;
    // Rebuilt after the transform, so that the engine works on the turned shapes at their starting
    // place.
    entry->Rebuild();
  }
  Displacement moved;
  double cx = 0, cy = 0;
  const bool nestle = CurrentDrawing()->markerArea.nestle != 0;
  const std::vector<ObjectClass*> picked = PickedObjectsOf(selOne.Selection);
  for (ObjectClass* o : picked) {
    ForEachPiece(state, o, [&](MarkerRect& r) {
      DragPiece(state, r, dx, dy, &moved);
      if (o->firstPoint == nullptr) return;
      const double px = o->firstPoint->x, py = o->firstPoint->y;
      if (nestle) NestlePiece(state, r);
      // Nestling does not report into moved, so its shift is read from the first point, as before
      // minus after. If the drag moved a piece by 10 and nestling took it from 20 back to 19, cx
      // is 1 and the companions shift by 9.
      cx = px - o->firstPoint->x;
      cy = py - o->firstPoint->y;
    });
  }
  ShiftOthers(picked, moved.x - cx, moved.y - cy);
  Highlight(state);
  if (line) {
    // One more exclusive-or draw wipes the line. FTempObject is cleared after the delete so that
    // ArrangeInputOne does not free it again.
    XorDraw(line);
    CurrentDrawing()->UnlinkObject(line);
    delete line;
    sender->FTempObject = nullptr;
  }
}

// ---- keys

void ArrangeAccelThree(TFunction* sender, char& key, bool& processed, bool&) {
  if (PackKey(TheArrangeState(), key)) {
    sender->FStepIndex = 3;
    processed = true;
  }
}

bool IsPackKey(char key) { return key == 'D' || key == 'L' || key == 'U'; }

void ArrangeAccelOne(TFunction* sender, char& key, bool& processed, bool& error) {
  // A pack key works straight after the selection and moves the command on to step 3 without a
  // drag; a turn or flip stays at step 1.
  if (IsPackKey(key)) {
    ArrangeAccelThree(sender, key, processed, error);
  } else if (ArrangeKey(TheArrangeState(), key)) {
    sender->FStepIndex = 1;
    processed = true;
  }
}

void ArrangeAccelTwo(TFunction* sender, char& key, bool& processed, bool& error) {
  if (IsPackKey(key)) {
    // A pack key during a drag first finishes the drop at the snapped cursor, as a click would,
    // and then packs from there. The coordinates need locals because the handler takes them by
    // reference.
    AbstractGraphics* screen = AbstractGraphics::Screen();
    double x = screen ? screen->snappedX : 0, y = screen ? screen->snappedY : 0;
    ArrangeInputTwo(sender, x, y, sender->FSelOne, sender->FSelTwo, sender->FSelThree, error);
    ArrangeAccelThree(sender, key, processed, error);
  } else if (ArrangeKey(TheArrangeState(), key)) {
    sender->FStepIndex = 2;
    processed = true;
  }
}

// ---- end

void ArrangeError(TFunction* sender, SelBackup&, SelBackup&, SelBackup&, bool&) {
  // Once a drop or a pack key has moved something, Esc ends the command as done; before that
  // FResult stays untouched.
  if (TheArrangeState().Moved) sender->FResult = 1;
}

void ArrangeCleanUp(TFunction*, bool&) {
  TheArrangeState().Pieces.clear();
  if (AbstractGraphics* screen = AbstractGraphics::Screen())
    screen->CheckMarkerPieces(true, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

std::vector<ObjectClass*> PickedObjectsOf(const SelectType* selection) {
  std::vector<ObjectClass*> list;
  if (selection == nullptr) return list;
  // An object can have several entries, one for each picked point. Without the duplicate check
  // ShiftOthers would move it more than once.
  for (const SelectEntry& e : selection->Entries())
    if (e.object && std::find(list.begin(), list.end(), e.object) == list.end())
      list.push_back(e.object);
  return list;
}

void ApplyArrangeTransform(ArrangeState& state, bool highlight) {
  const TFunction* command = state.Command;
  if (command == nullptr || command->FSelOne.Backup == nullptr) return;
  if (highlight) Highlight(state);
  DrawingData* drawing = CurrentDrawing();
  for (const TwoObjectPointers& p : command->FSelOne.Backup->Pairs()) {
    ObjectClass* object = p.sourceObject;
    if (object == nullptr || p.copyObject == nullptr) continue;
    // Going back to the copy first makes the result depend only on the state; otherwise the full
    // angle would be added again at each mouse move.
    object->MoveFrom(*p.copyObject, 0, 0);
    if (!object->extentValid) object->ComputeExtent();
    // The turn and both flips share this one centre, taken before the turn: an extent from 2 to 6
    // across and 1 to 3 up gives (4,2). The offset comes last, so it does not disturb the centre.
    PointClass centre((object->extent.left + object->extent.right) / 2,
                      (object->extent.bottom + object->extent.top) / 2);
    drawing->RotateArrows(object, object, state.Angle, centre);
    // Mirrors left to right about the centre: with the centre at x 4, a point at 5 goes to 3.
    if (state.FlipX) ScaleObject(nullptr, *object, *object, centre, -1, 1, 1);
    if (state.FlipY) ScaleObject(nullptr, *object, *object, centre, 1, -1, 1);
    object->MoveFrom(*object, state.OffsetX, state.OffsetY);
  }
  if (highlight) Highlight(state);
}

bool ArrangeKey(ArrangeState& state, char key) {
  struct Turn {
    char key;
    const char* prompt;
  };
  static const Turn turns[] = {
      {'1', "Rotating 1 degree to the left (counterclockwise)"},
      {'2', "Rotating 1 degree to the right (clockwise)"},
      {'C', "Rotating to the right (clockwise)"},
      {'X', "Rotating to the left (counterclockwise)"},
      {'-', "Flipping Vertically"},
      {'+', "Flipping Horizontally"},
  };
  const Turn* turn = nullptr;
  for (const Turn& t : turns)
    if (t.key == key) turn = &t;
  if (turn == nullptr) return PackKey(state, key);
  SystemIfc().ShowPrompt(turn->prompt);
  // The turns add up, so '1' three times and 'X' once make 48 degrees, while a second press of a
  // flip key undoes the first. Only '+' reaches the default, as other keys went to PackKey.
  switch (key) {
    case '1': state.Angle += kDegree; break;
    case '2': state.Angle -= kDegree; break;
    case 'C': state.Angle -= kEighth; break;
    case 'X': state.Angle += kEighth; break;
    case '-': state.FlipX = !state.FlipX; break;
    default: state.FlipY = !state.FlipY; break;
  }
  ApplyArrangeTransform(state, true);
  // The engine's entries must follow the new shape, or the next pack would use the old outline.
  for (ObjectClass* o : PickedObjectsOf(FirstSelection(state)))
    ForEachPiece(state, o, [](MarkerRect& r) { r.Rebuild(); });
  return true;
}

bool PackKey(ArrangeState& state, char key) {
  if (key != 'D' && key != 'L' && key != 'U') return false;
  Highlight(state);
  Displacement moved;
  const std::vector<ObjectClass*> picked = PickedObjectsOf(FirstSelection(state));
  for (ObjectClass* o : picked)
    ForEachPiece(state, o, [&](MarkerRect& r) {
      if (key == 'D') PackPieceDown(state, r, false, &moved);
      else if (key == 'L') PackPieceLeft(state, r, false, &moved);
      else PackPieceUp(state, r, false, &moved);
    });
  // Lets ArrangeError treat a later Esc as a finished command.
  state.Moved = true;
  ShiftOthers(picked, moved.x, moved.y);
  Highlight(state);
  return true;
}

void AddMarkerArrangeHandlers(HandlerTable& h) {
  h["ArrangeStart"] = StartIn(ArrangeFree);
  h["AutoArrangeStart"] = StartIn(ArrangeAuto);
  // SelectArrange starts as AutoArrange does; what sets it apart is its own selection handler.
  h["SelectArrangeStart"] = StartIn(ArrangeAuto);
  h["PackUpStart"] = StartIn(ArrangePackUp);
  h["PackDownStart"] = StartIn(ArrangePackDown);
  h["PackLeftStart"] = StartIn(ArrangePackLeft);
  h["ArrangeSelOne"] = TSelOneEvent(ArrangeSelOne);
  h["SelectArrangeSelOne"] = TSelOneEvent(SelectArrangeSelOne);
  h["ArrangeInputOne"] = TMyMouseEvent(ArrangeInputOne);
  h["ArrangeMovingTwo"] = TMyMouseEvent(ArrangeMovingTwo);
  h["ArrangeInputTwo"] = TMyMouseEvent(ArrangeInputTwo);
  h["ArrangeAccelOne"] = TMyAccel(ArrangeAccelOne);
  h["ArrangeAccelTwo"] = TMyAccel(ArrangeAccelTwo);
  h["ArrangeAccelThree"] = TMyAccel(ArrangeAccelThree);
  h["ArrangeError"] = TSelThreeEvent(ArrangeError);
  h["ArrangeCleanUp"] = TMyNoInput(ArrangeCleanUp);
  h["ArrangeSingleInputFour"] = TSingleEvent(ArrangeSingleInputFour);
}
