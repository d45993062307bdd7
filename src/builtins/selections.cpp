// Selection, group and symbol built-ins. Every walk here moves the selection's one cursor, the
// one loop_sel moves.
#include <memory>

#include "builtins/families.h"
#include "builtins/runstate.h"
#include "macro/macrointerfaces.h"
#include "model/drawing.h"
#include "model/insertdata.h"
#include "model/object.h"
#include "model/selectkinds.h"
#include "model/selectsegment.h"

namespace {

std::unique_ptr<SelectType> MakeSelection(const AnsiString& kind) {
  const AnsiString k = kind.UpperCase();
  const FuncOptions none = 0;
  if (k == "OBJECT") return std::make_unique<SelectObj>(none);
  if (k == "POINT") return std::make_unique<SelectPoint>(none);
  if (k == "ONEPOINT") return std::make_unique<SelectOnePoint>(none);
  if (k == "PLAID") return std::make_unique<SelectPlaid>(none);
  if (k == "ONEPLAID") return std::make_unique<SelectOnePlaid>(none);
  if (k == "SEGMENT") return std::make_unique<SelectSegment>(none);
  if (k == "ONESEGMENT") return std::make_unique<SelectOneSegment>(none);
  if (k == "ONEOBJECT") return std::make_unique<SelectOneObj>(none);
  if (k == AnsiString("OneGroup").UpperCase()) return std::make_unique<SelectOneGroup>(none);
  if (k == AnsiString("OneMarker").UpperCase()) return std::make_unique<SelectOneMarkerPiece>(none);
  return nullptr;
}

}  // namespace

SART_BUILTIN(bi_newselection) {
  std::unique_ptr<SelectType> s = MakeSelection(TextArg(r, 0));
  if (!s) {
    result->SetSelection(nullptr);
    p.Error(node, "Unknown type");
    return;
  }
  result->SetSelection(CurrentRun().Adopt(std::move(s)));
}

SART_BUILTIN(bi_select) {
  const int n = static_cast<int>(r->args.size());
  if (r->stage == 0) {
    if (n < 2) {
      p.Error(node, "Wrong number of parameters");
      return;
    }
    p.EvaluateArgument(r, 0, kTypeSelection);
    p.EvaluateArgument(r, 1, kTypeObject);
    if (n > 2) p.EvaluateArgument(r, 2, kTypePoint);
    r->stage = 1;
    p.PushStep(bi_select, node, result, r);
    return;
  }
  SelectType* s = SelectionArg(p, node, r, 0);
  ObjectClass* o = nullptr;
  PointClass* pt = nullptr;
  if (!s || !OptionalObjectArg(p, node, r, 1, o) || (n > 2 && !OptionalPointArg(p, node, r, 2, pt))) return;
  if (o) {
    // The picks (a whole group for the object kinds) are added unmarked: a later repaint must
    // not show them as picked.
    const int before = s->EntryCount();
    s->AddEntry(o, false, pt, GroupExpand);
    int added = s->EntryCount() - before;
    for (auto it = s->Entries().begin(); added-- > 0 && it != s->Entries().end(); ++it) {
      if (it->object) it->object->ClearMode();
      if (it->point) it->point->ClearMode();
    }
  }
  p.PushStep(ParseMacro::EndScope, node, result);
}

SART_BUILTIN(bi_deselect) {
  SelectType* s = SelectionArg(p, node, r, 0);
  if (!s) return;
  // Picks the window marked (a selection the user picked into) lose their marks here, on the
  // drawing's data; what the screen still shows of them goes with a redraw the window serves.
  bool marked = false;
  for (const SelectEntry& e : s->Entries())
    marked = marked || (e.object && (e.object->drawState & DrawModeBits)) || (e.point && (e.point->drawState & DrawModeBits));
  CurrentRun().Release(s).release()->Clear(false, true);
  if (marked && p.runCommand) p.runCommand->Refresh();
}

SART_BUILTIN(bi_loop_sel) {
  SelectType* s = SelectionArg(p, node, r, 0);
  if (!s) return;
  ObjectClass* o = nullptr;
  PointClass* pt = nullptr;
  if (s->NextEntry(o, pt, false)) {
    CurrentRun().SetSelEntry(o, s->PicksPoints() ? pt : nullptr);
    result->SetDouble(1);
  } else {
    result->SetDouble(0);
  }
}

SART_BUILTIN(bi_group) {
  SelectType* s = SelectionArg(p, node, r, 0);
  if (!s) return;
  DrawingData* d = CurrentDrawing();
  const int id = d->NewGroupId();
  ObjectClass* o = nullptr;
  PointClass* pt = nullptr;
  while (s->NextEntry(o, pt, true))
    if (o) o->SetGroup(id);
}

SART_BUILTIN(bi_name_group) {
  ObjectClass* o = nullptr;
  if (!OptionalObjectArg(p, node, r, 0, o) || !o || o->groupId == 0) return;
  CurrentDrawing()->SetGroupName(o->groupId, TextArg(r, 1));
}

SART_BUILTIN(bi_get_group_name) {
  ObjectClass* o = nullptr;
  if (!OptionalObjectArg(p, node, r, 0, o)) return;
  result->AssignText(o && o->groupId != 0 ? CurrentDrawing()->GroupName(o->groupId) : AnsiString());
}

SART_BUILTIN(bi_symbol) {
  SelectType* s = SelectionArg(p, node, r, 0);
  if (!s || !FiniteArgs(p, node, r, {2, 3})) return;
  // The block takes the objects in the walk's order, most recent pick first, as CreateSymbol
  // does: a pattern file selects a block's objects last to first, so loading it gives the block
  // back in its own order.
  InsertDataType objects;
  ObjectClass* o = nullptr;
  PointClass* pt = nullptr;
  while (s->NextEntry(o, pt, true))
    if (o) objects.Add(o);
  CurrentDrawing()->DefineSymbol(objects, TextArg(r, 1), NumberArg(r, 2), NumberArg(r, 3));
}

SART_BUILTIN(bi_block_loaded) {
  result->SetDouble(CurrentDrawing()->FindSymbol(TextArg(r, 0)) ? 1 : 0);
}

SART_BUILTIN(bi_origin_arrange) {
  SelectType* s = SelectionArg(p, node, r, 0);
  if (!s) return;
  bool any = false;
  double minX = 0, minY = 0;
  ObjectClass* o = nullptr;
  PointClass* pt = nullptr;
  while (s->NextEntry(o, pt, true)) {
    if (!o) continue;
    for (PointClass* q = o->firstPoint; q; q = q->next) {
      if (!any || q->x < minX) minX = q->x;
      if (!any || q->y < minY) minY = q->y;
      any = true;
    }
  }
  while (s->NextEntry(o, pt, true))
    if (o) o->MoveFrom(*o, -minX, -minY);
}
