// Handlers of the expert module's grading commands: the arrow commands (AddTack, AddArrow,
// CopyArrow, MoveArrow, InterpArrow, DeleteArrow, EditArrow), the arrow display switches and
// Grade.
#include <cmath>
#include <vector>

#include "commands/handlers.h"
#include "commands/homeshared.h"
#include "core/function.h"
#include "model/backup.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/select.h"
#include "model/systemabs.h"

namespace {

// ---- selections of one run

// Puts a new selection of that kind and option set in place of the record's and links the
// command's selections again.
void ReplaceSelection(TFunction* f, SelBackup& record, FuncSelEnum kind, FuncOptions options) {
  SystemAbstract& system = SystemIfc();
  if (record.Selection) {
    // The active selection is let go before the record's pointer is overwritten, so the system
    // does not go on using a selection this run has replaced.
    if (system.ActiveSelection == record.Selection) system.ActiveSelection = nullptr;
    record.Selection->Clear(false, true);
  }
  record.Selection = SystemAbstract::CreateSelection(kind, options);
  // Read after the replacement, so the chain holds the new selection. Each selection is linked to
  // those before it, and a gap ends the chain: with a first and a third but no second, the third
  // is not linked.
  SelectType* a = f->FSelOne.Selection;
  SelectType* b = f->FSelTwo.Selection;
  SelectType* c = f->FSelThree.Selection;
  if (a) a->SetLinks(a);
  if (a && b) b->SetLinks(a, b);
  if (a && b && c) c->SetLinks(a, b, c);
}

// The removal comes before the addition, so an option passed as both ends up set. The other bits
// pass through unchanged.
FuncOptions WithOptions(FuncOptions options, EFuncOptions removed, EFuncOptions added) {
  return (options & ~OptionBit(removed)) | OptionBit(added);
}

// Null when the selection is missing or empty, or when its first entry carries no point, so a
// caller must test the result before using it.
PointClass* PickedPoint(SelBackup& selection) {
  ObjectClass* o = nullptr;
  PointClass* p = nullptr;
  FirstPick(selection.Selection, o, p);
  return p;
}

// The arrow line from the point to its tip at the base offset.
void DrawArrowLine(const PointClass& p) {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (screen == nullptr || !p.HasArrow()) return;
  screen->DrawArrow(p.x, p.y, p.x + p.Arrow()->GetX(-1), p.y + p.Arrow()->GetY(-1), 1, 1);
}

// ---- display switches

void ArrowOnStart(TFunction*, bool&) { SystemIfc().ShowArrows(true); }
void ArrowOffStart(TFunction*, bool&) { SystemIfc().ShowArrows(false); }
void ShowArrowNameStart(TFunction*, bool&) { SystemIfc().ShowArrowNames(true); }
// Bit 1 of ArrowFlags is read as the present state and its opposite is requested: flags 3 asks for
// hidden arrows, flags 2 for shown ones.
void ToggleArrowDisplayStart(TFunction*, bool&) {
  SystemIfc().ShowArrows((SystemIfc().ArrowFlags & 1) == 0);
}
// Names follow bit 2 of the same flags and values follow bit 4, so each switch leaves the choice
// of the other two out of its test.
void ToggleArrowTextStart(TFunction*, bool&) {
  SystemIfc().ShowArrowNames((SystemIfc().ArrowFlags & 2) == 0);
}
void ToggleArrowValueStart(TFunction*, bool&) {
  SystemIfc().ShowArrowValues((SystemIfc().ArrowFlags & 4) == 0);
}

// ---- arrow editing

void EnsureArrowsStart(TFunction*, bool&) { SystemIfc().EnsureArrowsShown(); }

// MoveArrow is registered with this start as well. Only the second selection is rebuilt; the
// source keeps the selection made from the command's own options.
void CopyArrowStart(TFunction* sender, bool&) {
  SystemIfc().EnsureArrowsShown();
  // The destination must be a point without an arrow.
  ReplaceSelection(sender, sender->FSelTwo, sender->SelTwoType,
                   WithOptions(sender->Option, fHideNoArrow, fHideArrow));
}

// The first pick receives the arrow, so its selection also hides points that already have one. The
// second and third picks supply the arrows, so for them fHideNoArrow takes the place of
// fHideNoTwoArrow.
void InterpArrowStart(TFunction* sender, bool&) {
  SystemIfc().EnsureArrowsShown();
  ReplaceSelection(sender, sender->FSelOne, sender->SelOneType, sender->Option | OptionBit(fHideArrow));
  const FuncOptions control = WithOptions(sender->Option, fHideNoTwoArrow, fHideNoArrow);
  ReplaceSelection(sender, sender->FSelTwo, sender->SelTwoType, control);
  ReplaceSelection(sender, sender->FSelThree, sender->SelThreeType, control);
}

void AddTackSelOne(TFunction* sender, SelBackup& selOne, bool& error) {
  PointClass* p = PickedPoint(selOne);
  if (p == nullptr) {
    error = true;
    return;
  }
  // Used only for a point that had no arrow. A redefined arrow keeps its old name, which must be
  // read before DeleteArrow removes the arrow holding it.
  AnsiString name = "ARROW";
  if (p->HasArrow()) {
    if (!DialogIfc().AskYesNo("Redefine Arrow?")) {
      error = true;
      return;
    }
    name = p->Arrow()->GetName();
    SystemIfc().ShowFunctionPrompt(sender, "Previous grading arrow replaced. ");
    p->DeleteArrow();
  }
  p->NewArrow(name, 0, 0);
}

void AddArrowSelOne(TFunction* sender, SelBackup& selOne, bool& error) {
  PointClass* p = PickedPoint(selOne);
  if (p == nullptr) {
    error = true;
    return;
  }
  // The arrow takes the point's name when there is one. LoadGradingTable matches entries to points
  // by name, so an arrow named this way can find its point again.
  const AnsiString name = p->HasName() ? p->GetName() : SystemIfc().TranslateText("Arrow");
  p->NewArrow(name, 0, 0);
  // The arrow starts at zero either way. With the form its values are typed here and the end point
  // step is skipped; without it the mouse handlers below set the tip.
  if (SystemIfc().ShowAddArrowForm) {
    bool cancelled = false;
    DialogIfc().EditArrow(cancelled, p->Arrow());
    if (cancelled) {
      error = true;
      return;
    }
    sender->FStepIndex += 1;  // no end point: on to done
  }
}

void AddArrowMovingOne(TFunction*, double& x, double& y, SelBackup& selOne, SelBackup&, SelBackup&,
                       bool&) {
  PointClass* p = PickedPoint(selOne);
  if (p == nullptr || !p->HasArrow()) return;
  // This first draw must come before SetGradePosition, because DrawArrowLine takes the tip from
  // the arrow itself and the old tip is lost once the position is set.
  DrawArrowLine(*p);
  p->SetGradePosition(x, y, -1);
  DrawArrowLine(*p);
}

void AddArrowInputOne(TFunction*, double& x, double& y, SelBackup& selOne, SelBackup&, SelBackup&,
                      bool&) {
  // The click stores the same base offset as the mouse move did, but draws nothing.
  PointClass* p = PickedPoint(selOne);
  if (p != nullptr && p->HasArrow()) p->SetGradePosition(x, y, -1);
}

// Gives the destination a copy of the source's arrow; false when declined or impossible.
bool CopyArrowTo(PointClass* source, PointClass* target) {
  if (source == nullptr || target == nullptr || !source->HasArrow()) return false;
  // Copying a point onto itself succeeds without a question and changes nothing. MoveArrowSelTwo
  // has to allow for this case before it deletes the source's arrow.
  if (source == target) return true;
  if (target->HasArrow() && !DialogIfc().AskYesNo("Replace existing arrow?")) return false;
  target->AssignArrow(*source->Arrow());
  return true;
}

void CopyArrowSelTwo(TFunction*, SelBackup& selOne, SelBackup& selTwo, bool& error) {
  if (!CopyArrowTo(PickedPoint(selOne), PickedPoint(selTwo))) error = true;
}

// The source's arrow is deleted only after the copy has succeeded, so a declined replacement
// leaves both points as they were. When both picks are the same point the arrow stays; deleting it
// there would lose it.
void MoveArrowSelTwo(TFunction*, SelBackup& selOne, SelBackup& selTwo, bool& error) {
  PointClass* source = PickedPoint(selOne);
  PointClass* target = PickedPoint(selTwo);
  if (!CopyArrowTo(source, target)) {
    error = true;
    return;
  }
  if (source != target) source->DeleteArrow();
}

void InterpArrowSelThree(TFunction*, SelBackup& selOne, SelBackup& selTwo, SelBackup& selThree,
                         bool& error) {
  PointClass* target = PickedPoint(selOne);
  PointClass* first = PickedPoint(selTwo);
  PointClass* second = PickedPoint(selThree);
  if (target == nullptr) {
    error = true;
    return;
  }
  if (second == target || second == first) {
    DialogIfc().ShowMessage("Points must be different", "Sartova");
    error = true;
    return;
  }
  // The two later picks are the neighbours the new arrow is worked out from; a false result turns
  // into the command's error.
  if (!target->ArrowFromNeighbours(first, second)) error = true;
}

// Unlike the handlers that use PickedPoint, this one walks all the picked entries. Entries without
// a point are skipped, and an empty selection is not an error.
void DeleteArrowSelOne(TFunction*, SelBackup& selOne, bool&) {
  if (selOne.Selection == nullptr) return;
  ObjectClass* o = nullptr;
  PointClass* p = nullptr;
  while (selOne.Selection->NextEntry(o, p, true))
    if (p) p->DeleteArrow();
}

// The dialog is given the point's own arrow. A point without an arrow ends the command quietly,
// while a cancelled dialog is reported as an error.
void EditArrowSelOne(TFunction*, SelBackup& selOne, bool& error) {
  PointClass* p = PickedPoint(selOne);
  if (p == nullptr || !p->HasArrow()) return;
  bool cancelled = false;
  DialogIfc().EditArrow(cancelled, p->Arrow());
  if (cancelled) error = true;
}

// ---- Grade

constexpr int kMaxSizes = 24;

// Wraps a layer number into 0 to 23. The remainder in C++ keeps the sign of its left operand, so
// 24 is added before the second remainder: -1 gives 23, 24 gives 0 and 28 gives 4.
int Layer24(long long layer) { return static_cast<int>(((layer % 24) + 24) % 24); }

// The move of one point over the step layers of a new size.
void GradeOffset(const ObjectClass& source, PointClass* p, bool interpolate, int layer, int steps,
                 bool down, double& dx, double& dy) {
  dx = dy = 0;
  // A point with no arrow to follow keeps the zero move set above.
  PointClass* before = source.PrevArrowPoint(p);
  if (before == nullptr || !before->HasArrow()) return;
  // Interpolation needs a different arrow point on each side. When the search returns p itself,
  // its own arrow is used as it is; when no arrow follows, the previous one is used alone.
  PointClass* after = interpolate && before != p ? source.NextArrowPoint(p) : nullptr;
  for (int k = 0; k < steps; ++k) {
    // An arrow's offset on layer m is the move from size m to size m + 1. From layer 5, two steps
    // up add layers 5 and 6, while two steps down take layers 4 and 3, negated below. Going up and
    // back down therefore cancels out.
    const int m = down ? Layer24(static_cast<long long>(layer) - k - 1) : Layer24(static_cast<long long>(layer) + k);
    if (after != nullptr) {
      double ix = 0, iy = 0;
      p->InterpolateArrow(*before, *after, m, ix, iy);
      dx += ix;
      dy += iy;
    } else {
      dx += before->Arrow()->GetX(m);
      dy += before->Arrow()->GetY(m);
    }
  }
  if (down) {
    dx = -dx;
    dy = -dy;
  }
}

// Makes one copy of the selected objects per new size, puts each copy on its size's layer and
// moves its points by the summed arrow offsets. The entries are checked before the first copy is
// made, so a refused value leaves the drawing untouched.
void GradeSelOne(TFunction*, SelBackup& selOne, bool& error) {
  DialogAbs& dialog = DialogIfc();
  SystemAbstract& system = SystemIfc();
  double sizesEntered = 1, intervalEntered = 1;
  dialog.BeginEntryDialog("Grading info");
  dialog.AddNumberField("Sizes", &sizesEntered);
  dialog.AddNumberField("Size interval", &intervalEntered);
  if (!dialog.ShowEntryDialog()) {
    error = true;
    return;
  }
  // Compared and rounded as doubles: no value can overflow the conversions below.
  const double rounded =
      std::trunc(intervalEntered >= 0 ? intervalEntered + 0.5 : intervalEntered - 0.5);
  // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3. So 24.4 is accepted as 24,
  // while 24.5 becomes 25 and is refused.
  if (std::fabs(rounded) > kMaxSizes) {
    dialog.ShowMessage(FormatTranslated(system.TranslateText("Max size interval is +/-%i"),
                                        "Max size interval is +/-%i", kMaxSizes),
                       "Sartova");
    error = true;
    return;
  }
  // Entries strictly between -0.5 and 0.5 end up here. A zero interval would put the copies on
  // their source's layer without moving them.
  if (rounded == 0) {
    dialog.ShowError("Size interval can not be zero");
    error = true;
    return;
  }
  // The count is cut, not rounded, so 3.9 gives 3 sizes. Too many sizes are limited to 24 with a
  // message and the command goes on; anything below 1 becomes 1 without one.
  double sizesTruncated = std::trunc(sizesEntered);
  if (sizesTruncated > kMaxSizes) {
    dialog.ShowMessage(FormatTranslated(system.TranslateText("No more than %i new sizes allowed"),
                                        "No more than %i new sizes allowed", kMaxSizes),
                       "Sartova");
    sizesTruncated = kMaxSizes;
  }
  if (sizesTruncated < 1) sizesTruncated = 1;
  const int sizes = static_cast<int>(sizesTruncated);
  const int interval = static_cast<int>(rounded);
  if (selOne.Selection == nullptr) return;

  DrawingData* drawing = CurrentDrawing();
  for (int i = 1; i <= sizes; ++i) {
    // Each pass copies the selected sources again, so the layer and the offsets of size i are
    // measured from the source and errors do not build up from copy to copy.
    BackupType backup(selOne.Selection, true);
    for (const TwoObjectPointers& pair : backup.Pairs()) {
      ObjectClass* source = pair.sourceObject;
      ObjectClass* copy = pair.copyObject;
      if (source == nullptr || copy == nullptr) continue;
      // The copy stands right after its source.
      if (drawing->HasObject(copy) && drawing->HasObject(source)) {
        // The copy is unlinked first, so that source->next cannot be the copy itself. Later sizes
        // go in ahead of earlier ones: three sizes leave the source followed by copies 3, 2 and 1.
        drawing->UnlinkObject(copy);
        drawing->InsertObjectBefore(copy, source->next);
      }
      const int layer = source->layer;
      // Layers wrap around: a source on layer 22 with interval 3 has its second size on layer 28,
      // which is 4.
      copy->layer = Layer24(static_cast<long long>(layer) + static_cast<long long>(i) * interval);
      const int arrows = source->CountArrows();
      // An object without arrows still gets its copy on the new layer, at the source's position.
      if (arrows == 0) continue;
      // When the arrows agree, interpolation is turned off and points simply follow the arrow
      // found before them.
      const bool agree = arrows == 1 || source->ArrowsAgree();
      // The direction is passed separately, so the count is positive: the third size at interval
      // -2 takes 6 steps down.
      const int steps = std::abs(i * interval);
      PointClass* q = copy->firstPoint;
      // Source and copy are walked in step, which relies on both having their points in the same
      // order. Offsets are read from the source, so points already moved in the copy do not affect
      // the ones after them.
      for (PointClass* p = source->firstPoint; p != nullptr && q != nullptr; p = p->next, q = q->next) {
        double dx = 0, dy = 0;
        GradeOffset(*source, p, !agree, layer, steps, interval < 0, dx, dy);
        q->x += dx;
        q->y += dy;
      }
    }
    backup.Clear();
  }
  delete selOne.Backup;
  // Cleared with the delete, so the record is not left pointing at freed memory.
  selOne.Backup = nullptr;
}

}  // namespace

// The wrapper type must match the handler's parameters. Commands with the same preparation share
// one function under several keys.
void AddGradingHandlers(HandlerTable& h) {
  h["ArrowOnStart"] = TMyNoInput(ArrowOnStart);
  h["ArrowOffStart"] = TMyNoInput(ArrowOffStart);
  h["ShowArrowNameStart"] = TMyNoInput(ShowArrowNameStart);
  h["ToggleArrowDisplayStart"] = TMyNoInput(ToggleArrowDisplayStart);
  h["ToggleArrowTextStart"] = TMyNoInput(ToggleArrowTextStart);
  h["ToggleArrowValueStart"] = TMyNoInput(ToggleArrowValueStart);
  h["AddTackStart"] = TMyNoInput(EnsureArrowsStart);
  h["AddArrowStart"] = TMyNoInput(EnsureArrowsStart);
  h["EditArrowStart"] = TMyNoInput(EnsureArrowsStart);
  h["DeleteArrowStart"] = TMyNoInput(EnsureArrowsStart);
  h["CopyArrowStart"] = TMyNoInput(CopyArrowStart);
  h["MoveArrowStart"] = TMyNoInput(CopyArrowStart);
  h["InterpArrowStart"] = TMyNoInput(InterpArrowStart);
  h["AddTackSelOne"] = TSelOneEvent(AddTackSelOne);
  h["AddArrowSelOne"] = TSelOneEvent(AddArrowSelOne);
  h["AddArrowMovingOne"] = TMyMouseEvent(AddArrowMovingOne);
  h["AddArrowInputOne"] = TMyMouseEvent(AddArrowInputOne);
  h["CopyArrowSelTwo"] = TSelTwoEvent(CopyArrowSelTwo);
  h["MoveArrowSelTwo"] = TSelTwoEvent(MoveArrowSelTwo);
  h["InterpArrowSelThree"] = TSelThreeEvent(InterpArrowSelThree);
  h["DeleteArrowSelOne"] = TSelOneEvent(DeleteArrowSelOne);
  h["EditArrowSelOne"] = TSelOneEvent(EditArrowSelOne);
  h["GradeSelOne"] = TSelOneEvent(GradeSelOne);
}
