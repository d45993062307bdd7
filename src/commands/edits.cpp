// Handlers of the basic module: the edit commands Offset, Rotate, Move, MoveTexture and Erase.
#include <cmath>
#include <numbers>

#include "commands/commandwork.h"
#include "commands/handlers.h"
#include "core/function.h"
#include "foundation/mathcommon.h"
#include "model/backup.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/select.h"
#include "model/systemabs.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Rubber band: drawn in exclusive-or mode on the screen, when there is one.
void XorDraw(ObjectClass* object) {
  // Drawing the same points a second time erases them, so handlers draw once before and once after
  // they change a band.
  if (object == nullptr) return;
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->DrawObject(*object);
}

// A rubber band of the given point kinds at (x, y): temporary, on the current layer, and
// deleted by the driver when the command ends.
ObjectClass* NewRubberBand(TFunction* sender, const char* name, std::initializer_list<int> kinds, double x,
                           double y) {
  DrawingData* drawing = CurrentDrawing();
  // A command has one band at a time. The old one is unlinked before it is deleted, so that the
  // drawing is not left with a pointer to it.
  if (sender->FTempObject) {
    drawing->UnlinkObject(sender->FTempObject);
    delete sender->FTempObject;
  }
  ObjectClass* band = drawing->NewPreviewObject(name);
  for (int kind : kinds) band->AddPoint(x, y, kind);
  band->state |= ObjectTemporary;
  band->layer = drawing->currentLayer;
  sender->FTempObject = band;
  return band;
}

void MakeBackup(SelBackup& selOne) {
  // The copies hold the shape from before the command's changes, and Rotate and Move always
  // compute from them. Without a selection the backup becomes null, which the later steps check
  // for.
  delete selOne.Backup;
  selOne.Backup = selOne.Selection ? new BackupType(selOne.Selection, false) : nullptr;
}

// ---- Offset

void OffsetStart(TFunction*, bool& error) {
  DrawingData* drawing = CurrentDrawing();
  if (!drawing->IsLayerOn(drawing->currentLayer)) {
    DialogIfc().ShowError("Turn the current layer on");
    error = true;
  }
}

void OffsetSelOne(TFunction*, SelBackup& selOne, bool& error) {
  MakeBackup(selOne);
  DrawingData* drawing = CurrentDrawing();
  SystemAbstract& system = SystemIfc();
  // The number shown is kept apart from the one the field edits, because LengthFromForm takes both
  // along with the stored length.
  const double shown = system.ToDisplayUnits(drawing->offsetDistance, 0);
  double distance = shown;
  DialogAbs& dialog = DialogIfc();
  dialog.BeginEntryDialog("Offset");
  dialog.AddNumberField("Offset distance", &distance);
  // A cancelled dialog ends in an error before the stored offset distance is changed or any object
  // is made.
  if (!dialog.ShowEntryDialog()) {
    error = true;
    return;
  }
  drawing->offsetDistance = system.LengthFromForm(drawing->offsetDistance, shown, distance);
  SelectType* selection = selOne.Selection;
  if (selection == nullptr) return;
  if (drawing->GetOffsetLines()) selection->BuildDecurvedObjects();
  ObjectClass* object = nullptr;
  PointClass* point = nullptr;
  while (selection->NextEntry(object, point, false)) {
    // Fewer than two points make no segment that could be offset.
    if (object == nullptr || object->PointCount() < 2) continue;
    ObjectClass* offset = drawing->NewOffsetObject(object);
    if (offset == nullptr) continue;
    // The new object takes the attributes of a newly constructed object of its own kind, replacing
    // those it got when it was made.
    const ObjectClass fresh(offset->kind);
    offset->CopyAttributes(fresh);
  }
}

void OffsetDone(TFunction*, SelBackup& selOne, SelBackup&, SelBackup&, bool&) {
  if (selOne.Backup == nullptr) return;
  // The backup pairs made in OffsetSelOne still name the picked source objects, so it is these,
  // not the new offset objects, that become ObjectPoly.
  for (const TwoObjectPointers& pair : selOne.Backup->Pairs())
    if (pair.sourceObject) pair.sourceObject->SetKind(ObjectPoly);
}

// ---- Rotate
// The rubber band: base point, pivot (PointRefs[0]), end point. PointX[0] the base angle,
// PointX[1] the rotation, PointX[2] the radius of the base point, PointX[3] the pointer's angle.

ObjectClass* RotateBand(TFunction* sender) {
  ObjectClass* band = sender->FTempObject;
  // Callers rely on exactly three points: they use the middle one as pivot and the first and last
  // without further checks. A band of another shape counts as none.
  return band && band->PointCount() == 3 ? band : nullptr;
}

// Sets the picked items from their copies, rotated by PointX[1] about the pivot.
void RotatePicked(TFunction* sender, SelBackup& selOne) {
  const CommandWork& w = WorkOf(sender);
  ObjectClass* band = RotateBand(sender);
  if (band == nullptr || selOne.Backup == nullptr || selOne.Selection == nullptr) return;
  const PointClass* pivot = band->PointAt(1);
  const PointClass centre = *pivot;
  DrawingData* drawing = CurrentDrawing();
  const bool points = selOne.Selection->PicksPoints();
  for (const TwoObjectPointers& pair : selOne.Backup->Pairs()) {
    // When single points were picked, only those turn, each from its own copy; otherwise whole
    // objects do. Pairs that lack one side are passed over.
    if (points) {
      if (pair.sourcePoint && pair.copyPoint)
        drawing->RotateArrow(pair.sourceObject, pair.sourcePoint, pair.copyObject, pair.copyPoint, w.PointX[1],
                             centre);
    } else if (pair.sourceObject && pair.copyObject) {
      drawing->RotateArrows(pair.sourceObject, pair.copyObject, w.PointX[1], centre);
    }
  }
}

// The copies are taken here, before any angle is known, so each later rotation starts from the
// unturned shape.
void RotateSelOne(TFunction*, SelBackup& selOne, bool&) { MakeBackup(selOne); }

void StartRotateBand(TFunction* sender, const char* name, double x, double y) {
  ObjectClass* band = NewRubberBand(sender, name, {PointLine, PointLine, PointOpen}, x, y);
  // This pointer leads into the band itself and is good only as long as the band lives, so it is
  // set again with every new band.
  WorkOf(sender).PointRefs[0] = band->PointAt(1);
  XorDraw(band);
}

void RotateInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
  StartRotateBand(sender, "DEMO-ANGLE", x, y);
}

void RotateSingleInputTwo(TFunction* sender, double& value, SelBackup& selOne, SelBackup&, SelBackup&, bool&) {
  // The typed angle in degrees, whatever the units setting.
  const double degrees = SystemIfc().ToDisplayUnits(value, 0);
  // The rotation is kept in radians: 90 typed gives about 1.5708.
  WorkOf(sender).PointX[1] = degrees * kPi / 180;
  RotatePicked(sender, selOne);
  // The angle is settled, so the step index goes past the third input, the last one Rotate has a
  // handler for.
  sender->FStepIndex = 4;
}

void RotateSingleInputOne(TFunction* sender, double& value, SelBackup& selOne, SelBackup& s2, SelBackup& s3,
                          bool& error) {
  // The pivot is the mean of the picked objects' points.
  double sx = 0, sy = 0;
  // Every point of each picked object counts the same, so the pivot is not the centre of the area:
  // closely spaced points pull it towards them. The corners (0,0), (4,0), (4,2) and (0,2) give
  // (2,1).
  int count = 0;
  if (SelectType* selection = selOne.Selection) {
    ObjectClass* object = nullptr;
    PointClass* point = nullptr;
    while (selection->NextEntry(object, point, true)) {
      if (object == nullptr) continue;
      for (PointClass* p = object->firstPoint; p; p = p->next, ++count) {
        sx += p->x;
        sy += p->y;
      }
    }
  }
  // Without any points the pivot stays at (0, 0) and the division by zero is avoided.
  if (count > 0) {
    sx /= count;
    sy /= count;
  }
  // RotatePicked reads its pivot from the band, so a band is needed even though no point was
  // entered. The typed number is then handled as the angle of the second step.
  StartRotateBand(sender, "Demo-Angle", sx, sy);
  RotateSingleInputTwo(sender, value, selOne, s2, s3, error);
}

void RotateMovingTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
  ObjectClass* band = RotateBand(sender);
  if (band == nullptr) return;
  XorDraw(band);
  band->lastPoint->x = x;
  band->lastPoint->y = y;
  XorDraw(band);
}

void RotateInputTwo(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&, SelBackup&, bool&) {
  ObjectClass* band = RotateBand(sender);
  CommandWork& w = WorkOf(sender);
  if (band == nullptr || w.PointRefs[0] == nullptr) return;
  XorDraw(band);
  // The base point goes into the first point of the band, which leaves the last point free to
  // follow the pointer in the third step.
  band->firstPoint->x = x;
  band->firstPoint->y = y;
  // The base angle is measured from the pivot; the rotation of the third step is the difference
  // from it.
  w.PointX[0] = w.PointRefs[0]->AngleTo(*band->firstPoint);
  XorDraw(band);
  if (selOne.Selection) selOne.Selection->SetPreviewFlag(false);
}

void RotateMovingThree(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&, SelBackup&,
                       bool&) {
  ObjectClass* band = RotateBand(sender);
  CommandWork& w = WorkOf(sender);
  const PointClass* pivot = w.PointRefs[0];
  if (band == nullptr || pivot == nullptr) return;
  w.PointX[3] = LineAngle(pivot->x, pivot->y, x, y);
  // With the base direction at 30 degrees and the pointer at 75, the items turn by 45. The values
  // themselves are in radians.
  w.PointX[1] = w.PointX[3] - w.PointX[0];
  XorDraw(band);
  w.PointX[2] = pivot->DistanceTo(*band->firstPoint);
  // The end is placed at the base point's radius, so the arm swings on a circle however far away
  // the pointer is.
  band->lastPoint->SetPolar(pivot->x, pivot->y, w.PointX[2], w.PointX[3]);
  XorDraw(band);
  if (selOne.Selection && selOne.Selection->HasSelection()) {
    // The highlight is called on both sides of the change, as with the band: once for the old
    // position and once for the new one.
    selOne.Selection->HighlightPicked();
    RotatePicked(sender, selOne);
    selOne.Selection->HighlightPicked();
  }
}

// The number typed here is not an angle but the straight distance between the base point and its
// rotated position, the chord of the turn.
void RotateSingleInputThree(TFunction* sender, double& value, SelBackup& selOne, SelBackup&, SelBackup&,
                            bool& error) {
  ObjectClass* band = RotateBand(sender);
  CommandWork& w = WorkOf(sender);
  const PointClass* pivot = w.PointRefs[0];
  if (band == nullptr || pivot == nullptr) {
    error = true;
    return;
  }
  SystemAbstract& system = SystemIfc();
  double chord = value;
  if (system.InchOverride && system.UnitsAreMetric()) chord = system.ToInternalUnits(chord, 1);
  // The radius of the base point about the pivot, from the points entered (a pointer move
  // is not needed for it).
  w.PointX[2] = pivot->DistanceTo(*band->firstPoint);
  // No turn moves a point further than the diameter of its circle, and asin has no result for an
  // argument above 1. The absolute value is tested because a negative chord turns the other way.
  if (std::fabs(chord) > 2 * w.PointX[2]) {
    system.ShowFunctionPrompt(sender, "Can not rotate that far! ");
    error = true;
    return;
  }
  // Half the chord over the radius is the sine of half the angle. Radius 10 and chord 10 give
  // twice asin(0.5), a turn of 60 degrees.
  w.PointX[1] = 2 * std::asin(chord / (2 * w.PointX[2]));
  RotatePicked(sender, selOne);
  sender->FStepIndex = 4;
}

void RotateInputThree(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&, SelBackup&,
                      bool&) {
  ObjectClass* band = RotateBand(sender);
  CommandWork& w = WorkOf(sender);
  const PointClass* pivot = w.PointRefs[0];
  if (band == nullptr || pivot == nullptr) return;
  XorDraw(band);
  band->lastPoint->x = x;
  band->lastPoint->y = y;
  XorDraw(band);
  // The angle is taken afresh from the entered point, so it does not depend on an earlier pointer
  // move. The distance from the pivot has no effect on it.
  w.PointX[1] = pivot->AngleTo(*band->lastPoint) - w.PointX[0];
  // With something picked the command rotates it and ends here; with nothing picked it only
  // measures, and the angle is shown in a message below.
  if (selOne.Selection && selOne.Selection->HasSelection()) {
    RotatePicked(sender, selOne);
    return;
  }
  // A difference of two directions can be far larger than the turn it stands for: a base of 170
  // degrees and an end at -170 give -340, the same direction as 20.
  const double angle = NormalizeAngle(w.PointX[1]);
  // The command's first prompt text serves as the message format; the fixed text steps in when the
  // command has none.
  const AnsiString format = sender->Prompts.empty() ? AnsiString("The angle is %f degrees") : sender->Prompts[0];
  SystemAbstract& system = SystemIfc();
  // The command's own translation of its text, else the text itself.
  AnsiString own = system.TranslateFunctionText(sender, format);
  if (own.IsEmpty()) own = format;
  const AnsiString text = FormatTranslated(system.TranslateText(own), "The angle is %f degrees", angle * 180 / kPi);
  DialogIfc().ShowMessage(text, "Sartova");
}

// ---- Move and MoveTexture

// Sets every picked object from its copy shifted by (dx, dy).
void MovePicked(SelBackup& selOne, double dx, double dy) {
  // Without a backup there is no starting shape to shift from, so nothing moves.
  if (selOne.Backup == nullptr) return;
  for (const TwoObjectPointers& pair : selOne.Backup->Pairs())
    if (pair.sourceObject && pair.copyObject) pair.sourceObject->MoveFrom(*pair.copyObject, dx, dy);
}

void MoveInputOne(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&, SelBackup&, bool&) {
  XorDraw(NewRubberBand(sender, "MoveLine", {PointLine, PointOpen}, x, y));
  CommandWork& w = WorkOf(sender);
  // The start point is remembered here because every later shift is measured from it, not from the
  // previous pointer position.
  w.PointX[0] = x;
  w.PointY[0] = y;
  if (selOne.Selection) selOne.Selection->SetPreviewFlag(false);
  // Move takes its copies with the first point, before anything has been shifted.
  MakeBackup(selOne);
}

// The rubber band follows the pointer; true when there is one.
bool DragMoveLine(TFunction* sender, double x, double y) {
  ObjectClass* band = sender->FTempObject;
  if (band == nullptr || band->lastPoint == nullptr) return false;
  XorDraw(band);
  band->lastPoint->x = x;
  band->lastPoint->y = y;
  XorDraw(band);
  return true;
}

void MoveMovingTwo(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&, SelBackup&, bool&) {
  if (!DragMoveLine(sender, x, y) || selOne.Selection == nullptr) return;
  const CommandWork& w = WorkOf(sender);
  selOne.Selection->HighlightPicked();
  // The shift is the whole way from the start, applied to the copies. From x 10, pointer positions
  // 12 and 15 give shifts of 2 and then 5, and the object ends 5 away, not 7.
  MovePicked(selOne, x - w.PointX[0], y - w.PointY[0]);
  selOne.Selection->HighlightPicked();
}

void MoveTextureMovingTwo(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&, SelBackup&,
                          bool&) {
  if (!DragMoveLine(sender, x, y) || selOne.Selection == nullptr) return;
  selOne.Selection->HighlightPicked();
  selOne.Selection->HighlightPicked();
}

void MoveInputTwo(TFunction* sender, double& x, double& y, SelBackup& selOne, SelBackup&, SelBackup&, bool&) {
  // The final shift is worked out again from the entered point, so the result is exact even if the
  // last pointer move was elsewhere or there was none.
  DragMoveLine(sender, x, y);
  const CommandWork& w = WorkOf(sender);
  MovePicked(selOne, x - w.PointX[0], y - w.PointY[0]);
}

// ---- Erase

void EraseSelOne(TFunction*, SelBackup& selOne, bool&) {
  SelectType* selection = selOne.Selection;
  if (selection == nullptr) return;
  SystemAbstract& system = SystemIfc();
  // The system's own pointer to this selection has to be cleared first, or it would lead to a
  // deleted object.
  if (system.ActiveSelection == selection) system.ActiveSelection = nullptr;
  // The selection deletes itself with the picked items.
  selOne.Selection = nullptr;
  selOne.Finished = true;
  // This comes last, since the selection must not be used after it.
  selection->DeletePicked();
}

void EraseDone(TFunction* sender, SelBackup&, SelBackup&, SelBackup&, bool&) { sender->FResult = 3; }

}  // namespace

// The wrapper type has to match the handler's signature. Rotate has a mouse handler and a
// typed-number handler for each of its three inputs, so a step can be answered either way.
void AddEditHandlers(HandlerTable& h) {
  h["OffsetStart"] = TMyNoInput(OffsetStart);
  h["OffsetSelOne"] = TSelOneEvent(OffsetSelOne);
  h["OffsetDone"] = TSelThreeEvent(OffsetDone);
  h["RotateSelOne"] = TSelOneEvent(RotateSelOne);
  h["RotateInputOne"] = TMyMouseEvent(RotateInputOne);
  h["RotateSingleInputOne"] = TSingleEvent(RotateSingleInputOne);
  h["RotateMovingTwo"] = TMyMouseEvent(RotateMovingTwo);
  h["RotateInputTwo"] = TMyMouseEvent(RotateInputTwo);
  h["RotateSingleInputTwo"] = TSingleEvent(RotateSingleInputTwo);
  h["RotateMovingThree"] = TMyMouseEvent(RotateMovingThree);
  h["RotateInputThree"] = TMyMouseEvent(RotateInputThree);
  h["RotateSingleInputThree"] = TSingleEvent(RotateSingleInputThree);
  h["MoveInputOne"] = TMyMouseEvent(MoveInputOne);
  h["MoveMovingTwo"] = TMyMouseEvent(MoveMovingTwo);
  h["MoveTextureMovingTwo"] = TMyMouseEvent(MoveTextureMovingTwo);
  h["MoveInputTwo"] = TMyMouseEvent(MoveInputTwo);
  h["EraseSelOne"] = TSelOneEvent(EraseSelOne);
  h["EraseDone"] = TSelThreeEvent(EraseDone);
}
