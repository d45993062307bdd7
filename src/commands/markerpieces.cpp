// Handlers of the marker module that declare marker pieces, multiply them by their cut ratio
// and keep their plaid points: MarkerPiece, UndoPiece, CutRatio, AddPlaid, ActivePlaid,
// NoPlaid, ErasePlaid and TogglePlaidPoint.
#include <algorithm>

#include "commands/handlers.h"
#include "commands/markerkeys.h"
#include "core/function.h"
#include "model/backup.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/select.h"
#include "model/selectkinds.h"

namespace {

// Picked objects become marker pieces or plain ones again, and plaid points are added, made
// current, cleared or erased. The largest part is CutRatioSelOne: it takes the picked pieces off
// the selection one at a time, can lay out their copies in rows above the marker area, numbers the
// copies and deletes the original. ErasePlaid borrows the deluxe module's vertex delete.
constexpr double kGap = 0.001;        // between copies and rows
constexpr double kRowRatio = 1.5;     // bottom row length against the height of the rows above

void MarkerPieceSelOne(TFunction*, SelBackup& selOne, bool&) {
  const std::vector<ObjectClass*> picked = PickedObjectsOf(selOne.Selection);
  if (picked.empty()) return;
  // Only the most recently picked object is declared, since the list runs from the newest pick.
  ObjectClass* object = picked.front();
  if (object->GroupHasMarkerPiece()) {
    DialogIfc().ShowMessage("Object already grouped with a marker piece", "Sartova");
    return;
  }
  object->SetKind(ObjectMarker);
}

void UndoPieceSelOne(TFunction*, SelBackup& selOne, bool&) {
  for (ObjectClass* o : PickedObjectsOf(selOne.Selection))
    if (o->kind == ObjectMarker) o->SetKind(ObjectPoly);
}

// The first picked marker piece (the walk runs to its end), or none.
ObjectClass* FirstMarkerPick(SelectType* selection) {
  ObjectClass* found = nullptr;
  ObjectClass* object = nullptr;
  PointClass* point = nullptr;
  // CutRatioSelOne calls this again for each piece, so the walk is not left half-way at the first
  // match.
  while (selection->NextEntry(object, point, true))
    if (found == nullptr && object && object->kind == ObjectMarker) found = object;
  return found;
}

// A selection of objects holding only the object.
SelectType* SelectionOf(ObjectClass* object) {
  // The caller owns the result: CutRatioSelOne deletes it after each copy, or lets DeletePicked
  // dispose of it.
  auto* selection = new SelectObj(0);
  selection->AddEntry(object, false, nullptr, GroupAlone);
  return selection;
}

void CutRatioSelOne(TFunction*, SelBackup& selOne, bool&) {
  SelectType* selection = selOne.Selection;
  if (selection == nullptr) return;
  DrawingData* drawing = CurrentDrawing();
  const bool pre = DialogIfc().AskYesNo("Pre-place pieces?");
  const double w = drawing->markerArea.height;
  // rowEnd is the length of the bottom row, top the height reached so far, nextRowX the fill of
  // the upper row in progress and nextTop the height that row will reach.
  double rowEnd = 0, nextRowX = 0, top = w + kGap, nextTop = w + kGap;
  const double base = w + kGap;
  bool first = true;
  while (ObjectClass* piece = FirstMarkerPick(selection)) {
    if (!piece->extentValid) piece->ComputeExtent();
    const ObjectExtent box = piece->extent;
    const double pw = box.right - box.left, ph = box.top - box.bottom;
    const int n = drawing->ObjectCutRatio(piece);
    // Taking the piece off the selection is what ends the loop; otherwise the same piece would be
    // found again.
    selection->TogglePick(piece, false, nullptr, GroupAlone, true);
    double dx = 0, dy = 0;
    if (pre) {
      const double run = n * (pw + kGap);
      // The first piece always takes the other branch, as 0 is not below 0. With height 60 and
      // three copies 4 wide and 10 high, rowEnd becomes 12.003 and top 70.002; 12.003 is below 1.5
      // * 10.001, so the next piece joins the bottom row at x 12.004.
      if (rowEnd < kRowRatio * (top - base)) {
        dx = rowEnd + kGap;
        dy = base;
        rowEnd += run;
        top = std::max(top, base + ph + kGap);
      } else {
        dx = nextRowX;
        dy = top + kGap;
        if (first) rowEnd += run;
        nextRowX += run;
        nextTop = std::max(nextTop, top + ph + kGap);
        // An upper row is full once it is as long as the bottom row. The next one then starts at x
        // 0 above its tallest piece, and the longer length becomes the new measure.
        if (nextRowX >= rowEnd) {
          top = nextTop;
          rowEnd = nextRowX;
          nextRowX = 0;
        }
      }
      first = false;
    }
    for (int i = 1; i <= n; ++i) {
      SelectType* only = SelectionOf(piece);
      ObjectClass* copy = nullptr;
      {
        // The inner block ends the backup before the selection it was built from is deleted; the
        // copy is still used after both are gone.
        BackupType backup(only, true);
        for (const TwoObjectPointers& p : backup.Pairs())
          if (p.copyObject) copy = p.copyObject;
      }
      delete only;
      if (copy == nullptr) continue;
      copy->cutRatio = i;
      // Copies stand side by side: for a width of 4 they start 0, 4.001 and 8.002 along.
      // Pre-placing also brings the first one's left edge to dx; otherwise it lies where the
      // original was.
      const double sx = (pw + kGap) * (i - 1) + (pre ? dx - box.left : 0);
      const double sy = pre ? dy - box.bottom : 0;
      copy->MoveFrom(*piece, sx, sy);
    }
    SelectionOf(piece)->DeletePicked();  // the selection deletes itself
  }
}

void AddPlaidInputOne(TFunction*, double& x, double& y, SelBackup& selOne, SelBackup&, SelBackup&,
                      bool&) {
  for (ObjectClass* o : PickedObjectsOf(selOne.Selection)) o->AddPlaidPoint(x, y);
}

void ActivePlaidSelOne(TFunction*, SelBackup& selOne, bool&) {
  if (selOne.Selection == nullptr) return;
  const auto& entries = selOne.Selection->Entries();
  if (entries.empty()) return;
  // Only the first entry counts, and it needs both an object and a point.
  const SelectEntry& e = entries.front();
  if (e.object && e.point) e.object->SetCurrentPlaid(e.point);
}

void NoPlaidSelOne(TFunction*, SelBackup& selOne, bool&) {
  for (ObjectClass* o : PickedObjectsOf(selOne.Selection)) o->SetCurrentPlaid(nullptr);
}

// The deluxe module's vertex delete: the picked plaid points go and the selection is given up.
void ErasePlaidSelOne(TFunction* sender, SelBackup& selOne, bool& error) {
  // Looked up at the time of use; a missing entry or one of another handler type makes this step
  // do nothing.
  const HandlerTable& deluxe = ModuleHandlers(kDeluxeModule);
  auto it = deluxe.find("DelVertexSelOne");
  if (it == deluxe.end()) return;
  if (const TSelOneEvent* del = std::get_if<TSelOneEvent>(&it->second)) (*del)(sender, selOne, error);
}

void ErasePlaidDone(TFunction* sender, SelBackup&, SelBackup&, SelBackup&, bool&) {
  sender->FResult = 3;  // the selection was given up: no commit clean-up
}

void TogglePlaidPointStart(TFunction*, bool&) { CurrentDrawing()->TogglePlaid(); }

}  // namespace

void AddMarkerPieceHandlers(HandlerTable& h) {
  h["MarkerPieceSelOne"] = TSelOneEvent(MarkerPieceSelOne);
  h["UndoPieceSelOne"] = TSelOneEvent(UndoPieceSelOne);
  h["CutRatioSelOne"] = TSelOneEvent(CutRatioSelOne);
  h["AddPlaidInputOne"] = TMyMouseEvent(AddPlaidInputOne);
  h["ActivePlaidSelOne"] = TSelOneEvent(ActivePlaidSelOne);
  // A click in ActivePlaid adds a plaid point to the picked objects, just as in AddPlaid.
  h["ActivePlaidInputOne"] = TMyMouseEvent(AddPlaidInputOne);
  h["NoPlaidSelOne"] = TSelOneEvent(NoPlaidSelOne);
  h["ErasePlaidSelOne"] = TSelOneEvent(ErasePlaidSelOne);
  h["ErasePlaidDone"] = TSelThreeEvent(ErasePlaidDone);
  h["TogglePlaidPointStart"] = TMyNoInput(TogglePlaidPointStart);
}
