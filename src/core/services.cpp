/*
 * Carries out what the model asks of the editor: display switches, layer and symbol upkeep, and
 * the choices and messages of a selection. Nearly all of it goes through TheSystem, and each
 * method that needs it tests for null first. The display switches set the menu mark and then
 * redraw; they do not store the setting in the drawing.
 */
#include "core/services.h"

#include "core/iconlist.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/select.h"
#include "model/symbol.h"
#include "model/systemabs.h"

bool CoreDrawing::IsObjectShown(const ObjectClass* object) {
  // With no system object, or for a null object, the answer is "shown".
  if (!TheSystem || !object) return true;
  // Layer -1 escapes the marker-mode test but still goes on to IsLayerOn. A non-marker object on
  // layer 3 is hidden in marker mode even while layer 3 is on.
  if (TheSystem->MarkerMode && object->kind != ObjectMarker && object->layer != -1) return false;
  return CurrentDrawing()->IsLayerOn(object->layer);
}

void CoreDrawing::ShowVertices(bool on, bool noRedraw) {
  // noRedraw leaves the menu mark alone too, not just the screen.
  if (!TheSystem || noRedraw) return;
  TheSystem->CheckVertexMenu(on);
  TheSystem->Redraw();
}

void CoreDrawing::OffsetLines(bool on) {
  if (!TheSystem) return;
  TheSystem->CheckOffsetLinesMenu(on);
  TheSystem->Redraw();
}

void CoreDrawing::DisplayMarkerArea(bool on) {
  if (!TheSystem) return;
  TheSystem->CheckMarkerAreaMenu(on);
  TheSystem->Redraw();
}

void CoreDrawing::PrintArea(bool on) {
  if (!TheSystem) return;
  TheSystem->CheckPageGridMenu(on);
  TheSystem->Redraw();
}

void CoreDrawing::DisplayPlaid() {
  if (!TheSystem) return;
  // The state is read from the drawing, so its plaid flag must be set before this call.
  TheSystem->ShowPlaidPoints(CurrentDrawing()->GetShowPlaid());
  TheSystem->Redraw();
}

void CoreDrawing::ShowPointNames() {
  if (!TheSystem) return;
  TheSystem->ShowPointNames(CurrentDrawing()->GetShowPointNames());
  TheSystem->Redraw();
}

void CoreDrawing::Grid(bool on) {
  if (!TheSystem) return;
  TheSystem->CheckGridMenu(on);
  TheSystem->Redraw();
}

void CoreDrawing::DrawYard(bool on) {
  if (!TheSystem) return;
  TheSystem->CheckYardageMenu(on);
  TheSystem->Redraw();
}

AnsiString CoreDrawing::NewSymbolName() {
  const DrawingData* drawing = CurrentDrawing();
  const DrawingData* library = TheSystem ? TheSystem->SymbolLibrary : nullptr;
  // The count starts at 1 on each call, so gaps are filled: with Symbol1 and Symbol3 taken, the
  // result is Symbol2. The name is not reserved; until a symbol is stored under it, the next call
  // gives the same one.
  for (int n = 1;; ++n) {
    const AnsiString name = AnsiString("Symbol") + AnsiString(n);
    if (drawing->symbols.Find(name)) continue;
    if (library && library->symbols.Find(name)) continue;
    return name;
  }
}

void CoreDrawing::InitLayers(DrawingData& drawing) {
  // The base class goes first, so the translated names set below are the ones that stay.
  DrawingInterface::InitLayers(drawing);
  if (!TheSystem) return;
  for (int n = 0; n < LayerCount; ++n)
    drawing.Layer(n).name = TheSystem->TranslateText("Layer") + AnsiString(n);
  TheSystem->Redraw();
  TheSystem->UpdateStatusBar(false);
}

void CoreDrawing::PurgeSymbols() {
  if (!TheSystem) return;
  DrawingData* drawing = CurrentDrawing();
  // The search starts afresh after each removal, because Take changes the list the inner loop
  // walks. A symbol that becomes unused through a removal is thus found in a later pass.
  for (;;) {
    const SymbolClass* unused = nullptr;
    for (const auto& block : drawing->symbols)
      if (!drawing->IsSymbolUsed(block.get())) {
        unused = block.get();
        break;
      }
    if (!unused) return;
    drawing->symbols.Take(unused);
  }
}

bool CoreSelect::ChooseFromList(SelectType* selection, const std::vector<SelectCandidate>& candidates,
                                ObjectClass*& object, PointClass*& point) {
  if (!TheSystem) return SelectIterface::ChooseFromList(selection, candidates, object, point);
  // Part of a pick, which the journal keeps as the selection made: past the journal's layer.
  DialogAbs& dialogs = DialogService();
  dialogs.BeginList(TheSystem->TranslateText("Which object"));
  if (selection) selection->SetCandidates(candidates);
  for (const SelectCandidate& c : candidates) {
    // An object without a name still gets a row, so that row numbers keep matching the candidates.
    const AnsiString name = c.object ? c.object->GetName() : AnsiString();
    dialogs.AddListItem(name.IsEmpty() ? TheSystem->TranslateText("No Name") : name);
  }
  dialogs.SetListSelection(0);
  const int n = dialogs.ShowList();
  if (selection) selection->UnhighlightCandidate();
  // ShowList counts from 1, so answer 2 takes candidates[1]. Any answer outside the list leaves
  // object and point as they were and returns false.
  if (n > 0 && n <= static_cast<int>(candidates.size())) {
    object = candidates[static_cast<std::size_t>(n - 1)].object;
    point = candidates[static_cast<std::size_t>(n - 1)].point;
    if (selection) selection->SetCandidates({});
    return true;
  }
  if (selection) selection->SetCandidates({});
  return false;
}

void CoreSelect::ShowIcons(int kind) {
  if (!TheSystem) return;
  switch (kind) {
    case 0: TheSystem->ShowIconList(fSelectObjectIcon); break;
    case 1: TheSystem->ShowIconList(fSelectPointIcon); break;
    case 2: TheSystem->ShowIconList(fRunIcon); break;
    default: break;
  }
}

// A closed question is no answer (the selection waits), never a No that asks again.
int CoreSelect::AskYesNo(const AnsiString& question) { return DialogIfc().AskYesNoOrClose(question); }

void CoreSelect::ShowStatus(const AnsiString& text) {
  if (!TheSystem || TheSystem->MacroLoading) return;
  // The text is shown as it is, never used as a format.
  const AnsiString translated = TheSystem->TranslateText(text);
  // An empty translation leaves the former status text standing.
  if (!translated.IsEmpty()) TheSystem->StatusText(translated);
}

void CoreSelect::ShowPrompt(const AnsiString& text) {
  if (TheSystem && !TheSystem->MacroLoading) TheSystem->ShowPrompt(text);
}

double CoreSelect::ViewScale() { return TheSystem ? TheSystem->GetViewScale() : 1.0; }

SelectType* CoreSelect::ActiveSelection() { return TheSystem ? TheSystem->ActiveSelection : nullptr; }

void CoreSelect::SetActiveSelection(SelectType* selection) {
  // With no system object the selection is dropped, and ActiveSelection goes on returning null.
  if (TheSystem) TheSystem->ActiveSelection = selection;
}

void CoreSelect::RepeatMouseMove() {
  if (TheSystem) TheSystem->RefreshMouse();
}
