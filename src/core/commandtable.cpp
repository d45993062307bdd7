/*
 * Decides which commands are available, keeps the command table and switches the icon lists. A
 * single walk over the drawing gathers the facts that CommandHiddenBy compares with a command's
 * options. The table is filled from the command modules, less the commands that are not allowed,
 * and name lookups search it from the front. The icon lists are owned here and reached by index,
 * with one of them current.
 */
#include <algorithm>

#include "core/availability.h"
#include "core/iconlist.h"
#include "core/modules.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/symbol.h"
#include "model/systemabs.h"
#include "model/undo.h"

// ---- facts

bool AvailabilityFacts::HasSymbols() const { return !drawing_.symbols.IsEmpty(); }

// The walk happens once per AvailabilityFacts. Later changes to the drawing do not show in it, so
// a new object is needed after an edit.
const AvailabilityFacts::Facts& AvailabilityFacts::Collect() {
  if (collected_) return facts_;
  collected_ = true;
  Facts& f = facts_;
  DrawingInterface& shownTest = DrawingIfc();
  for (const ObjectClass* o = drawing_.firstObject; o; o = o->next) {
    const bool polyOrMarker = o->kind == ObjectPoly || o->kind == ObjectMarker;
    if (o->kind == ObjectMarker) ++f.markers;
    // Counted before the test for being shown, so hidden polys and markers count as well, as do
    // hidden markers in the line above. The count stops at 2 because the tests only ask whether
    // there are fewer than two.
    if (polyOrMarker && f.polysAndMarkers < 2) ++f.polysAndMarkers;
    if (!shownTest.IsObjectShown(o)) continue;
    ++f.shown;
    if (o->PlaidCount() > 0) f.shownPlaid = true;
    if (polyOrMarker || o->kind == ObjectInsertion) f.shownPolyMarkerInsert = true;
    if (polyOrMarker) f.shownPolyMarker = true;
    if (o->groupId != 0) f.shownGrouped = true;
    if (o->kind == ObjectText) f.shownText = true;
    const PointClass* first = o->firstPoint;
    if (!first || !first->next) f.shownDot = true;  // no points, or first and last the same
    // The points are walked only while a notch or a second arrow is still to be found. Facts about
    // the object itself must be set above this line, or they would be missed for the remaining
    // objects.
    if (f.shownNotch && f.shownArrows >= 2) continue;
    for (const PointClass* p = first; p; p = p->next) {
      if (p->HasArrow() && f.shownArrows < 2) ++f.shownArrows;
      if (p->GetNotchType() != 0) f.shownNotch = true;
      if (f.shownNotch && f.shownArrows >= 2) break;
    }
  }
  return f;
}

// The options are tested one by one and the first that applies hides the command. The facts are
// asked for only after the option is found, so a command without drawing conditions causes no
// walk.
bool CommandHiddenBy(SystemAbstract& system, const TFunction& command, AvailabilityFacts& facts) {
  auto has = [&](EFuncOptions o) { return command.HasOption(o); };
  if (has(fHideNoObj) && !facts.AnyShown()) return true;
  if (has(fHideNoPlaid) && !facts.ShownPlaid()) return true;
  // These two options work as a pair: the command is hidden only when it has both and the drawing
  // has neither symbols nor a shown poly, marker or insertion.
  if (has(fHideNoSymbol) && has(fHideNoPolyOrSymbol) && !facts.HasSymbols() &&
      !facts.ShownPolyMarkerOrInsert())
    return true;
  if (has(fHideNoPrinter) && !system.HasPrinter()) return true;
  if (has(fHideNoMarker) && !facts.AnyMarker()) return true;
  if (has(fHideNoSymbolLib) && !system.SymbolLibrary && !facts.HasSymbols()) return true;
  if (has(fHideNoRedo) && !UndoData().CanRedo()) return true;
  if (has(fHideNoUndo) && !UndoData().CanUndo()) return true;
  if (has(fHideNoArrow) && facts.ShownArrows() < 1) return true;
  if (has(fHideNoTwoArrow) && facts.ShownArrows() < 2) return true;
  // This test includes hidden objects, while the next one counts only shown ones.
  if (has(fHideNoTwoPoly) && facts.PolysAndMarkers() < 2) return true;
  if (has(fHideNoTwoObj) && facts.Shown() < 2) return true;
  if (has(fHideNoPoly) && !facts.ShownPolyOrMarker()) return true;
  if (has(fHideNoGroup) && !facts.ShownGrouped()) return true;
  if (has(fHideNoText) && !facts.ShownText()) return true;
  if (has(fHideNoNotch) && !facts.ShownNotch()) return true;
  if (has(fHideNoDot) && !facts.ShownDot()) return true;
  return false;
}

// The reason is added only for a command that depends on Undo while nothing can be undone; other
// conditions get the plain refusal.
AnsiString HiddenCommandRefusal(const TFunction& command) {
  const AnsiString refusal = "Can not run command now";
  if (!command.HasOption(fHideNoUndo) || UndoData().CanUndo()) return refusal;
  return refusal + (UndoData().StartsAtSave() ? ": Undo goes back no further than the last save"
                                              : ": nothing to undo");
}

// ---- command table

bool SystemAbstract::IsCommand(const AnsiString& name) {
  // An empty name would otherwise match a command whose NameLang is empty.
  if (name.IsEmpty()) return false;
  const AnsiString upper = name.UpperCase();
  for (TFunction* command : CommandTable)
    if (command->CapName() == upper || command->NameLang.UpperCase() == upper) return true;
  return false;
}

TFunction* SystemAbstract::FindCommand(const AnsiString& name) {
  if (name.Trim().IsEmpty()) return nullptr;
  const AnsiString upper = name.UpperCase();
  for (TFunction* command : CommandTable)
    if (command->CapName() == upper || command->NameLang.UpperCase() == name) return command;
  return nullptr;
}

// Each call walks the drawing anew. To test many commands, share one AvailabilityFacts and call
// CommandHiddenBy.
bool SystemAbstract::IsCommandHidden(TFunction* command) {
  if (!command) return true;
  AvailabilityFacts facts(*CurrentDrawing());
  return CommandHiddenBy(*this, *command, facts);
}

// An empty list allows every command. Only the name is put in upper case, so the entries of
// AllowedCommands must already be.
bool SystemAbstract::IsCommandAllowed(const AnsiString& name) const {
  if (AllowedCommands.empty()) return true;
  const AnsiString upper = name.UpperCase();
  return std::any_of(AllowedCommands.begin(), AllowedCommands.end(),
                     [&](const AnsiString& allowed) { return allowed == upper; });
}

// The table holds plain pointers to components that the modules own, so it has to be rebuilt when
// those change. Without modules it stays empty.
void SystemAbstract::RegisterCommands() {
  CommandTable.clear();
  CommandModules* modules = TheCommandModules();
  if (!modules) return;
  for (CommandModule* module : modules->InOrder())
    for (const auto& component : module->Components()) {
      // Inserting at the front reverses the order: A then B gives B, A, so with equal names a
      // lookup meets the later one first.
      if (IsCommandAllowed(component->Name))
        CommandTable.insert(CommandTable.begin(), component.get());
      else
        HideCommand(component->Name);
    }
}

// RegisterCommands hides the commands that are not allowed, so everything is shown before it and
// empty menus are dealt with after it.
void SystemAbstract::SetUpCommands() {
  ShowAllMenuItems();
  RegisterCommands();
  HideEmptyMenus();
  UpdateCommandStates();
}

// ---- icon lists

void SystemAbstract::CreateIconLists() {
  // A second set-up (the "-Macsmith" start) replaces the lists instead of filling them twice.
  DeleteIconLists();
  IconListsReady = true;
  for (int i = 0; i < IconListCount; ++i) IconLists.push_back(new IconListType);
  LoadToolButtons();
}

IconListType* SystemAbstract::GetIconList(int n) {
  if (n < 0 || n >= static_cast<int>(IconLists.size())) return nullptr;
  return IconLists[static_cast<std::size_t>(n)];
}

// The old list's buttons are hidden while CurrentIconList still points to it; after the index
// changes they could no longer be reached this way. In marker mode a request for the main list
// gets the marker list, even from ShowMainIconList(false).
void SystemAbstract::ShowIconList(int n) {
  if (MarkerMode && n == fMainIcon) n = fArrangeMarkerIcon;
  if (IconListType* shown = GetIconList(CurrentIconList))
    for (auto& button : shown->buttons) button->SetVisible(false);
  CurrentIconList = n;
  LayoutIconPane();
}

void SystemAbstract::ShowMainIconList(bool marker) { ShowIconList(marker ? fArrangeMarkerIcon : fMainIcon); }

// Clearing the vector makes GetIconList return null for every index instead of a deleted list, and
// a second call does nothing.
void SystemAbstract::DeleteIconLists() {
  for (IconListType* list : IconLists) delete list;
  IconLists.clear();
}

void SystemAbstract::SaveIconLists() { SaveToolButtons(); }
