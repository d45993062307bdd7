// Handlers of the deluxe module's Resize and Scale commands. Their state lives in the drafting
// support's resize record, which does the transforms.
#include <cmath>

#include "commands/handlers.h"
#include "commands/seamshared.h"
#include "core/function.h"
#include "core/iconlist.h"
#include "foundation/mathcommon.h"
#include "geometry/drafting.h"
#include "model/backup.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/select.h"
#include "model/systemabs.h"

namespace {

// The record is shared by the handlers below and outlives a single command, which is why
// StartCommand resets it and ResizeCleanUp empties it.
FuncResizeData& Data() { return Drafting().resize; }

// The running command as the resize record sees it.
class RunningCommand : public ResizeStepCommand {
 public:
  // Lets the resize record move the running command to another step without knowing TFunction.
  // With no command running the call is ignored.
  void SetStepIndex(int index) override {
    if (command) command->FStepIndex = index;
  }
  // Borrowed, not owned: set by StartCommand and cleared by ResizeCleanUp.
  TFunction* command = nullptr;
};

// One static instance, so the pointer stored in the record's ResizeCommand stays valid from start
// to clean-up.
RunningCommand& Running() {
  static RunningCommand running;
  return running;
}

// Drawn twice with the same points, the object disappears again. Null and a missing screen are
// accepted.
void XorDraw(ObjectClass* object) {
  if (object == nullptr) return;
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->DrawObject(*object);
}

// The measuring line from the first measuring point to the second (exclusive-or).
void DrawMeasuringLine(const FuncResizeData& d) {
  if (AbstractGraphics* screen = AbstractGraphics::Screen())
    screen->DrawArrow(d.MeasureX, d.MeasureY, d.Measure2X, d.Measure2Y, screen->dimArrowSize, 2);
}

// Brings the shared record to a known state for either command; single is 0 for Resize and 1 for
// Scale. The selection handler relies on the Centre made here and refuses to work without it.
void StartCommand(TFunction* sender, unsigned char single) {
  InstallDraftingServices();  // the prompts of the factor and measurement dialogs
  FuncResizeData& d = Data();
  d.SingleFactor = single;
  Running().command = sender;
  d.ResizeCommand = &Running();
  d.Centre = std::make_unique<PointClass>();
  d.SecondPoint = std::make_unique<PointClass>();
  // Null marks a box that has not been made, which is how ResizeCleanUp copes with a command that
  // ends before a selection.
  d.BoxOriginal = d.BoxPreview = nullptr;
  d.Backup = nullptr;
  d.CentreMode = 0;
  // Factors of 1 mean no change of size.
  d.FactorX = d.FactorY = 1.0;
  d.Factor1 = d.Factor2 = 1.0;
}

void ResizeStart(TFunction* sender, bool&) { StartCommand(sender, 0); }
void ScaleStart(TFunction* sender, bool&) { StartCommand(sender, 1); }

ObjectClass* NewBox(const char* name, const FuncResizeData& d) {
  ObjectClass* box = CurrentDrawing()->NewPreviewObject(name);
  box->AddPoint(d.Left, d.Bottom, PointLine);
  box->AddPoint(d.Right, d.Bottom, PointLine);
  box->AddPoint(d.Right, d.Top, PointLine);
  box->AddPoint(d.Left, d.Top, PointLine);
  return box;
}

// Measures the selection, shows its bounding boxes and prepares the backup and the default centre
// for the steps that follow.
void ResizeSelOne(TFunction* sender, SelBackup& selOne, bool& error) {
  FuncResizeData& d = Data();
  SelectType* selection = selOne.Selection;
  // Centre is missing before StartCommand and after ResizeCleanUp. It is dereferenced below, so
  // the step fails here instead.
  if (selection == nullptr || !d.Centre) {
    error = true;
    return;
  }
  bool first = true;
  for (ObjectClass* o : selection->PickedObjects()) {
    if (o == nullptr) continue;
    o->ComputeExtent();
    const ObjectExtent& e = o->extent;
    // The first object replaces whatever edges an earlier command left in the record; later ones
    // can just widen them.
    if (first) {
      d.Left = e.left, d.Bottom = e.bottom, d.Right = e.right, d.Top = e.top;
      first = false;
      continue;
    }
    d.Left = std::min(d.Left, e.left);
    d.Bottom = std::min(d.Bottom, e.bottom);
    d.Right = std::max(d.Right, e.right);
    d.Top = std::max(d.Top, e.top);
  }
  // No object was found, so the edges are stale. The step fails before any box is made from them.
  if (first) {
    error = true;
    return;
  }
  // Both boxes begin with the same corners; the highlight colour tells the preview from the
  // original.
  d.BoxOriginal = NewBox("BOUNDARY-BOX", d);
  d.BoxPreview = NewBox("BOUNDARY-BOX-1", d);
  d.BoxPreview->color = AbstractGraphics::HighlightColour();
  XorDraw(d.BoxOriginal);
  XorDraw(d.BoxPreview);

  d.SizeX = d.Right - d.Left;
  d.SizeY = d.Top - d.Bottom;
  SystemAbstract& system = SystemIfc();
  // The sizes stay in internal units in the record and are converted for the prompt alone.
  system.ShowFunctionPromptF(sender, "Width of selected set is %.3f, height is %.3f",
                             system.ToDisplayUnits(d.SizeX, 0), system.ToDisplayUnits(d.SizeY, 0));
  // The lower left corner is the default fixed point, the same one that key P restores in
  // ResizeAccelOne.
  d.Centre->x = d.Left;
  d.Centre->y = d.Bottom;
  system.ShowIconList(fResizeIcon);

  // The preview flag is turned off before the backup is taken from the selection.
  selection->SetPreviewFlag(false);
  // The selection record owns its backup, so the old one is deleted before the pointer is
  // replaced. The resize record just borrows the new one.
  delete selOne.Backup;
  selOne.Backup = new BackupType(selection, false);
  d.Backup = selOne.Backup;
}

// Removes the boxes and empties the shared record, so nothing in it points to objects of the
// finished command.
void ResizeCleanUp(TFunction*, bool&) {
  FuncResizeData& d = Data();
  DrawingData* drawing = CurrentDrawing();
  // The loop runs over the addresses of the two fields, so that the fields themselves can be set
  // to null and not just copies.
  for (ObjectClass** box : {&d.BoxOriginal, &d.BoxPreview}) {
    if (*box == nullptr) continue;
    // A box is deleted only while the drawing still holds it. One that has left the drawing may be
    // gone already, and its pointer is merely dropped.
    if (drawing->HasObject(*box)) {
      drawing->UnlinkObject(*box);
      delete *box;
    }
    *box = nullptr;
  }
  d.Centre.reset();
  d.SecondPoint.reset();
  // The backup belongs to the selection record, which the driver empties next.
  d.Backup = nullptr;
  d.PairObject = d.PairCopy = nullptr;
  // Both directions of the link are cut: the record no longer reaches the adapter, and the adapter
  // no longer reaches the command.
  d.ResizeCommand = nullptr;
  Running().command = nullptr;
}

// Preview takes no coordinates, so the pointer position must be stored in the record before it is
// called. The flag is false while the pointer moves and true for a click.
void PointOne(double x, double y, bool final) {
  FuncResizeData& d = Data();
  d.PointerX = x;
  d.PointerY = y;
  d.Preview(final);
}

void ResizeMovingOne(TFunction*, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
  PointOne(x, y, false);
}

void ResizeInputOne(TFunction*, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
  PointOne(x, y, true);
}

// Does the same as ResizeInputOne; the two commands differ here just by the SingleFactor that
// StartCommand stored.
void ScaleInputOne(TFunction*, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
  PointOne(x, y, true);
}

// Handles the keys of step one: C asks for a new centre, P returns to the corner, F asks for
// factors, X and Y start a measurement. Other keys leave processed untouched.
void ResizeAccelOne(TFunction* sender, char& key, bool& processed, bool& error) {
  FuncResizeData& d = Data();
  SystemAbstract& system = SystemIfc();
  // Folds a to z alone to upper case, so 'x' becomes 'X'. The switch and the later axis tests
  // depend on this.
  const char upper = key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
  switch (upper) {
    case 'C':
      // The preview is taken back and the factors return to 1 before the centre changes, so the
      // old stretch is not carried over to the new centre.
      d.ResetPreview();
      d.Factor1 = d.Factor2 = 1.0;
      system.ShowFunctionPrompt(sender, "Expand around new center point");
      d.CentreMode = 1;
      sender->FStepIndex = 3;
      break;
    case 'P':
      system.ShowFunctionPrompt(sender, "Expand around corner");
      d.CentreMode = 0;
      // Undoes a centre chosen with C by moving it back to the lower left corner of the selection.
      if (d.Centre) {
        d.Centre->x = d.Left;
        d.Centre->y = d.Bottom;
      }
      sender->FStepIndex = 1;
      break;
    case 'F':
      // Refused factors set the error, yet the key still counts as processed.
      if (!d.AskFactors()) error = true;
      break;
    case 'X':
    case 'Y':
      d.ResetPreview();
      d.Factor1 = d.Factor2 = 1.0;
      // The folded letter is stored and later compared with 'X' by ResizeInputFour and
      // ScaleInputFour; anything else there means vertical.
      d.MeasureAxis = upper;
      system.ShowFunctionPrompt(sender, upper == 'X' ? "Measure horizontal" : "Measure vertical");
      // Reverses the SetPreviewFlag(false) that ResizeSelOne made.
      if (sender->FSelOne.Selection) sender->FSelOne.Selection->SetPreviewFlag(true);
      sender->FStepIndex = 6;
      break;
    default:
      return;
  }
  processed = true;
}

// Replaces the default corner with the clicked centre. Without a Centre there is nothing to move.
void ResizeInputTwo(TFunction*, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
  FuncResizeData& d = Data();
  if (!d.Centre) return;
  d.Centre->x = x;
  d.Centre->y = y;
}

void ResizeInputThree(TFunction*, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
  FuncResizeData& d = Data();
  // Both ends start on the clicked point. The line drawn now is exactly the one that the first
  // MeasureMovingFour erases.
  d.MeasureX = d.Measure2X = x;
  d.MeasureY = d.Measure2Y = y;
  DrawMeasuringLine(d);
}

// Erases the measuring line, moves its free end to the pointer and draws it again. The first draw
// must come before the new coordinates are stored.
void MeasureMovingFour(TFunction*, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
  FuncResizeData& d = Data();
  DrawMeasuringLine(d);
  d.Measure2X = x;
  d.Measure2Y = y;
  DrawMeasuringLine(d);
}

// Rejects a measurement that would lead to a division by zero: both callers divide by the distance
// between the two points.
void ZeroDistance(TFunction* sender, bool& error) {
  SystemIfc().ShowFunctionPrompt(sender, "Try again! Zero distance! ");
  error = true;
}

// Resize: only the measured axis changes.
void ResizeInputFour(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                     bool& error) {
  // Compares the clicked distance along the chosen axis with the length the user enters. Points at
  // 2 and 7 with a measurement of 10 give 10 / 5 = 2, so for X the factors are 2 and 1.
  FuncResizeData& d = Data();
  const bool alongX = d.MeasureAxis == 'X';
  const double from = alongX ? d.MeasureX : d.MeasureY;
  const double to = alongX ? x : y;
  // Tested before the dialog, so the user is not asked for the length of a line that has none on
  // this axis.
  if (NearlyEqual(to, from)) return ZeroDistance(sender, error);
  if (!d.AskMeasurement(x, y)) {
    error = true;
    return;
  }
  // The absolute value makes the order of the two points irrelevant. The zero test after it guards
  // the division itself.
  const double distance = std::fabs(from - to);
  if (distance == 0) return ZeroDistance(sender, error);
  const double factor = d.Measurement / distance;
  d.Factor1 = alongX ? factor : 1.0;
  d.Factor2 = alongX ? 1.0 : factor;
  d.Apply();
}

// Scale: both axes by the ratio of the measurement.
void ScaleInputFour(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                    bool& error) {
  // Reads one axis as ResizeInputFour does but applies the ratio to both: points at 8 and 4 with a
  // measurement of 6 give 6 / 4 = 1.5 for width and height.
  FuncResizeData& d = Data();
  const bool alongX = d.MeasureAxis == 'X';
  const double from = alongX ? d.MeasureX : d.MeasureY;
  const double to = alongX ? x : y;
  if (to == from) return ZeroDistance(sender, error);
  if (!d.AskMeasurement(x, y)) {
    error = true;
    return;
  }
  d.Factor1 = d.Factor2 = d.Measurement / std::fabs(from - to);
  d.Apply();
}

}  // namespace

// MeasureMovingFour serves the fourth step of both commands, since the measuring line moves alike.
// Their input handlers differ, because Resize changes one axis and Scale both.
void AddResizeHandlers(HandlerTable& h) {
  h["ResizeStart"] = TMyNoInput(ResizeStart);
  h["ScaleStart"] = TMyNoInput(ScaleStart);
  h["ResizeSelOne"] = TSelOneEvent(ResizeSelOne);
  h["ResizeCleanUp"] = TMyNoInput(ResizeCleanUp);
  h["ResizeMovingOne"] = TMyMouseEvent(ResizeMovingOne);
  h["ResizeInputOne"] = TMyMouseEvent(ResizeInputOne);
  h["ScaleInputOne"] = TMyMouseEvent(ScaleInputOne);
  h["ResizeAccelOne"] = TMyAccel(ResizeAccelOne);
  h["ResizeInputTwo"] = TMyMouseEvent(ResizeInputTwo);
  h["ResizeInputThree"] = TMyMouseEvent(ResizeInputThree);
  h["ResizeMovingFour"] = TMyMouseEvent(MeasureMovingFour);
  h["ScaleMovingFour"] = TMyMouseEvent(MeasureMovingFour);
  h["ResizeInputFour"] = TMyMouseEvent(ResizeInputFour);
  h["ScaleInputFour"] = TMyMouseEvent(ScaleInputFour);
}
