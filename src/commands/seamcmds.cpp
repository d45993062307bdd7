// Handlers of the seam-allowance walker's commands: SeamAllowance (deluxe module), Facing and
// CurvedFacing (home module).
#include <utility>
#include <vector>

#include "commands/handlers.h"
#include "commands/seamshared.h"
#include "core/function.h"
#include "geometry/drafting.h"
#include "geometry/facing.h"
#include "geometry/seamwalk.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/selectsegment.h"
#include "model/systemabs.h"

namespace {

// The walker's view of the running command component.
class CommandWalk : public WalkCommand {
 public:
  // Gives null when no command is attached or when the selection is not a SelectSegment, so the
  // walker must be ready for a missing segment.
  SelectSegment* FirstSegment() override { return Segment(command ? command->FSelOne.Selection : nullptr); }
  SelectSegment* SecondSegment() override { return Segment(command ? command->FSelTwo.Selection : nullptr); }
  ObjectClass* ResultObject() override { return command ? command->FPreviewObject : nullptr; }
  // The walker's result is kept as the command's preview object, so both sides look at the same
  // pointer.
  void SetResultObject(ObjectClass* object) override {
    if (command) command->FPreviewObject = object;
  }
  // Advances the step index by one on top of the driver's own stepping.
  void SkipNextStep() override {
    if (command) ++command->FStepIndex;
  }

  // Borrowed; SeamWalkStart sets it anew for each command that starts.
  TFunction* command = nullptr;

 private:
  static SelectSegment* Segment(SelectType* s) { return dynamic_cast<SelectSegment*>(s); }
};

// The seam state keeps a pointer to this adapter, so it has to be one object that lasts for the
// whole run.
CommandWalk& Walk() {
  static CommandWalk walk;
  return walk;
}

// The start of the walker's commands: the current layer must be shown.
void SeamWalkStart(TFunction* sender, bool& error) {
  // The layer is tested first, so a refused start leaves the walker's state and the command
  // untouched.
  DrawingData* drawing = CurrentDrawing();
  if (!drawing->IsLayerOn(drawing->currentLayer)) {
    DialogIfc().ShowError("Turn the current layer on");
    error = true;
    return;
  }
  InstallDraftingServices();
  FuncSeamData& state = Drafting().seam;
  Walk().command = sender;
  state.Command = &Walk();
  // The width starts from the drawing's offset distance; SeamAllowanceDone writes the final width
  // back.
  state.Width = drawing->offsetDistance;
  sender->FPreviewObject = nullptr;
}

// Detaches the second selection from the first one.
void DetachSecond(TFunction* sender) {
  // Linking the selection to itself ends its ties to the first one, so it can be discarded alone.
  if (SelectType* second = sender->FSelTwo.Selection) second->SetLinks(second);
}

// ---- SeamAllowance

void SeamAllowanceSelOne(TFunction*, SelBackup& selOne, bool& error) {
  // The decurved objects are built before the walk begins. BeginSeamAllowance gets just the seam
  // state and reaches the selections through its Command.
  if (selOne.Selection) selOne.Selection->BuildDecurvedObjects();
  BeginSeamAllowance(Drafting().seam, error);
}

// Handles one stretch of the seam: walks it, hands its picks over to the first selection and, when
// the answer is 1, sets up the next stretch.
void SeamAllowanceSelTwo(TFunction* sender, SelBackup& selOne, SelBackup& selTwo, bool& error) {
  auto* second = dynamic_cast<SelectSegment*>(selTwo.Selection);
  if (second == nullptr || selOne.Selection == nullptr) {
    error = true;
    return;
  }
  // The stretch's picks, kept for the first selection.
  std::vector<std::pair<ObjectClass*, PointClass*>> picked;
  // The picks and the end of the stretch are read now, because the second selection is emptied
  // below while both are still needed.
  ObjectClass* o = nullptr;
  PointClass* p = nullptr;
  while (second->NextEntry(o, p, true)) picked.emplace_back(o, p);
  PointClass* end = WalkEnd(*second);

  FuncSeamData& state = Drafting().seam;
  const int answer = WalkSeamStretch(state, error);
  // After an error the second selection stays linked; SeamAllowanceError detaches it.
  if (error) return;

  // The links are turned back to the selection itself before it is cleared, which keeps the
  // clearing away from the first selection.
  second->SetLinks(second);
  second->Clear(false, true);
  selTwo.Selection = nullptr;
  // Corner points, null points and points the first selection already holds are left out, so a
  // point shared by two stretches is not entered twice.
  for (const auto& [object, point] : picked)
    if (point && point->kind != PointCorner && !selOne.Selection->Holds(object, point))
      selOne.Selection->AddEntry(object, false, point, GroupAlone);

  // Answer 1 means another stretch follows. The step index goes back by one so that this step
  // comes round again, with a fresh segment selection that is linked to the first and starts at
  // the old end.
  if (answer == 1) {
    sender->FStepIndex -= 1;
    auto* next = new SelectSegment(OptionBit(fNoFlags));
    selTwo.Selection = next;
    next->SetLinks(selOne.Selection, next);
    StartSegmentWalk(state, end);
  }
}

void SeamAllowanceDone(TFunction* sender, SelBackup& selOne, SelBackup& selTwo, SelBackup&,
                       bool&) {
  // The width used last becomes the drawing's offset distance, which the next SeamWalkStart reads.
  CurrentDrawing()->offsetDistance = Drafting().seam.Width;
  if (selOne.Selection) {
    ObjectClass* o = nullptr;
    PointClass* p = nullptr;
    // Turns each object of the first selection into a poly; entries without an object are passed
    // over.
    while (selOne.Selection->NextEntry(o, p, true))
      if (o) o->SetKind(ObjectPoly);
  }
  // The driver discards the second selection alone.
  if (selTwo.Selection) DetachSecond(sender);
}

void SeamAllowanceError(TFunction* sender, SelBackup&, SelBackup&, SelBackup&, bool&) {
  DetachSecond(sender);
}

// ---- Facing, CurvedFacing

void FacingSelOne(TFunction*, SelBackup&, bool& error) { MakeFacing(Drafting().seam, error); }

// Like FacingSelOne, works through the shared seam state; the selection parameter is not needed
// here.
void CurvedFacingSelOne(TFunction*, SelBackup&, bool& error) {
  MakeCurvedFacing(Drafting().seam, error);
}

}  // namespace

void AddSeamHandlers(HandlerTable& h) {
  h["SeamAllowanceStart"] = TMyNoInput(SeamWalkStart);
  h["SeamAllowanceSelOne"] = TSelOneEvent(SeamAllowanceSelOne);
  h["SeamAllowanceSelTwo"] = TSelTwoEvent(SeamAllowanceSelTwo);
  h["SeamAllowanceDone"] = TSelThreeEvent(SeamAllowanceDone);
  h["SeamAllowanceError"] = TSelThreeEvent(SeamAllowanceError);
}

// FacingStart shares SeamWalkStart with SeamAllowanceStart, so the same layer test and starting
// width apply.
void AddFacingHandlers(HandlerTable& h) {
  h["FacingStart"] = TMyNoInput(SeamWalkStart);
  h["FacingSelOne"] = TSelOneEvent(FacingSelOne);
  h["CurvedFacingSelOne"] = TSelOneEvent(CurvedFacingSelOne);
}
