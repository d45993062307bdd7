// The menus kept in step with the core: visibility by registered commands, enabled states by
// availability, check marks, pop-ups and the clicks of the digitizer's buttons.
#include <unordered_map>

#include "core/availability.h"
#include "core/function.h"
#include "core/iconlist.h"
#include "core/systemimp.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/select.h"

namespace {

// Passes submenus as well as leaves, each before what lies below it, but not the starting item.
// The action must not add or remove items in the lists being walked.
void ForEachItem(MenuItem& item, const std::function<void(MenuItem&)>& action) {
  for (MenuItem& child : item.items) {
    action(child);
    ForEachItem(child, action);
  }
}

// A submenu is entered but not passed to the action. One with no entries counts as a leaf and is
// passed.
void ForEachLeaf(MenuItem& item, const std::function<void(MenuItem&)>& action) {
  for (MenuItem& child : item.items) {
    if (child.IsLeaf()) action(child);
    else ForEachLeaf(child, action);
  }
}

// Works from the bottom up: submenus settle their own visible flag first, because the parent
// counts it. The flag is set both ways, so a menu hidden earlier returns once an entry is visible.
void HideEmpty(MenuItem& menu) {
  for (MenuItem& child : menu.items)
    if (!child.IsLeaf()) HideEmpty(child);
  MenuItem* separator = nullptr;
  bool shown = false;
  for (MenuItem& child : menu.items) {
    if (child.IsSeparator()) {
      // A separator is judged when the next one or the end of the menu is reached, and stays if a
      // visible item stands in between. With A, separator, hidden B, separator, C, the first
      // separator goes and the second stays.
      if (separator) separator->visible = shown;
      separator = &child;
      shown = false;
    } else if (child.visible) {
      shown = true;
    }
  }
  if (separator) separator->visible = shown;
  bool any = false;
  for (const MenuItem& child : menu.items) any = any || child.visible;
  menu.visible = any;
}

// The registered commands by upper-case name (and translated name), for one menu update.
class CommandIndex {
 public:
  // emplace keeps an existing entry, so the two passes give a command's own name priority over any
  // translated name. A single pass would let an early translation hide a later command's own name.
  explicit CommandIndex(SystemAbstract& system) {
    for (TFunction* command : system.CommandTable) byName_.emplace(command->CapName().str(), command);
    for (TFunction* command : system.CommandTable)
      if (!command->NameLang.IsEmpty()) byName_.emplace(command->NameLang.UpperCase().str(), command);
  }
  // Expects the name in upper case, as Upper gives it; null means that no command goes by it.
  TFunction* Find(const std::string& upperName) const {
    auto it = byName_.find(upperName);
    return it == byName_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::string, TFunction*> byName_;
};

std::string Upper(const std::string& text) { return AnsiString(text).UpperCase().str(); }

}  // namespace

// The bound i + 1 < size() leaves out the last menu, the hot keys, and holds for an empty list,
// where size() - 1 would wrap around. Run this before HideCommand, whose hiding it undoes, and
// HideEmptyMenus last, since that decides from the resulting flags. Shortcuts cleared by
// HideCommand do not come back here.
void SystemImp::ShowAllMenuItems() {
  std::vector<MenuItem>& main = window_.menus.main;
  for (std::size_t i = 0; i + 1 < main.size(); ++i) ForEachItem(main[i], [](MenuItem& item) { item.visible = true; });
}

void SystemImp::HideEmptyMenus() {
  std::vector<MenuItem>& main = window_.menus.main;
  for (std::size_t i = 0; i + 1 < main.size(); ++i) HideEmpty(main[i]);
}

// Hides each leaf of that name, ignoring case, outside the hot-key menu. The shortcut is cleared
// as well, so showing the item again does not revive its key.
void SystemImp::HideCommand(const AnsiString& name) {
  const std::string upper = name.UpperCase().str();
  std::vector<MenuItem>& main = window_.menus.main;
  for (std::size_t i = 0; i + 1 < main.size(); ++i)
    ForEachLeaf(main[i], [&](MenuItem& item) {
      if (Upper(item.name) == upper) {
        item.shortCut = 0;
        item.visible = false;
      }
    });
}

void SystemImp::UpdateCommandStates() {
  const CommandIndex index(*this);
  AvailabilityFacts facts(*CurrentDrawing());
  // Availability of each command asked once per update.
  std::unordered_map<const TFunction*, bool> available;
  // A name without a registered command is not runnable, so such an item needs a tag other than 0
  // to be enabled. The cache is keyed by command, so menu items and tool buttons share one answer.
  auto runnable = [&](const std::string& name) {
    const TFunction* command = index.Find(Upper(name));
    if (!command) return false;
    auto it = available.find(command);
    if (it == available.end())
      it = available.emplace(command, !CommandHiddenBy(*this, *command, facts)).first;
    return it->second;
  };
  // While a command runs, the items of commands that run inside it stay enabled.
  auto nests = [&](const std::string& name) {
    const TFunction* command = index.Find(Upper(name));
    return command && RunsInsideCommands(*command);
  };
  const bool idle = CommandStack.empty();
  // A std::function, because the lambda calls itself by name. A submenu is enabled when at least
  // one child is; update(child) is a statement of its own so that later children are updated even
  // once any is true.
  std::function<void(MenuItem&)> update = [&](MenuItem& item) {
    if (!item.IsLeaf()) {
      bool any = false;
      for (MenuItem& child : item.items) {
        update(child);
        any = any || child.enabled;
      }
      item.enabled = any;
      return;
    }
    // While a command runs, "ToggleGrid" stays enabled by its tag 1, but "Save", with tag 0, needs
    // a command that may run inside another and is also available.
    item.enabled = item.tag != 0 || ((idle || nests(item.name)) && runnable(item.name));
  };
  for (MenuItem& menu : window_.menus.main)
    for (MenuItem& child : menu.items) update(child);
  // Tool buttons: whether a command runs does not matter here.
  for (IconListType* list : IconLists)
    for (auto& button : list->buttons)
      button->enabled = button->command.IsEmpty() || runnable(button->command.str());
  // The recent files stand between the history bar and Print.
  if (MenuItem* file = window_.menus.Find("pFile")) {
    bool inHistory = false;
    for (MenuItem& item : file->items) {
      if (item.name == "Print") break;
      if (item.name == "HistoryBar") inHistory = true;
      if (inHistory) item.enabled = true;
    }
  }
}

void SystemImp::UpdateArrowMenus() {
  MenuBar& m = window_.menus;
  // ArrowFlags is a set of bits: 1 for the arrows, 2 for their names, 4 for their values. With 5,
  // display and value are checked and text is not.
  if (MenuItem* item = m.Find("ToggleArrowDisplay")) item->checked = (ArrowFlags & 1) != 0;
  if (MenuItem* item = m.Find("ToggleArrowValue")) item->checked = (ArrowFlags & 4) != 0;
  if (MenuItem* item = m.Find("ToggleArrowText")) item->checked = (ArrowFlags & 2) != 0;
}

namespace {
void Check(MenuBar& menus, const char* name, bool on) {
  if (MenuItem* item = menus.Find(name)) item->checked = on;
}
}  // namespace

// This and the setters below change the check mark alone; they do not switch the display it stands
// for.
void SystemImp::CheckGridMenu(bool on) { Check(window_.menus, "ToggleGrid", on); }
void SystemImp::CheckPageGridMenu(bool on) { Check(window_.menus, "TogglePrintArea", on); }
void SystemImp::CheckMarkerAreaMenu(bool on) { Check(window_.menus, "ToggleMarkerArea", on); }
void SystemImp::CheckYardageMenu(bool on) { Check(window_.menus, "ToggleYardage", on); }
void SystemImp::CheckVertexMenu(bool on) { Check(window_.menus, "ShowVertex", on); }
void SystemImp::CheckPlaidPointMenu(bool on) { Check(window_.menus, "TogglePlaidPoint", on); }
void SystemImp::CheckPointNameMenu(bool on) { Check(window_.menus, "ShowPointName", on); }

namespace {
// Opens a pop-up at the screen's last pointer position, in drawing-area pixels.
void Popup(WindowModel& window, const char* menu) {
  // Records the pop-up by name, which has to match a name given in the MenuBar constructor.
  // Without a screen the previous position stays.
  window.popupMenu = menu;
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (screen) screen->WorldToDevice(screen->mouseX, screen->mouseY, window.popupX, window.popupY);
}
}  // namespace

void SystemImp::PopupCommandMenu() { Popup(window_, "CommandMenu"); }
void SystemImp::PopupGeneralMenu() { Popup(window_, "GeneralMenu"); }

// The key is the caption without "&" up to "(", blank included: "Line" reaches PolyLine, while
// PolyTab needs "Tab " with its blank.
void SystemImp::ClickPolyMenuItem(const AnsiString& key) {
  for (MenuItem& item : window_.menus.polyMenu.items)
    if (item.onClick && MenuCaptionText(item.caption) == key.str()) item.onClick();
}

void SystemImp::ClickHotKeyItem(const AnsiString& caption) {
  // Depends on the hot keys being the last main menu. The full caption is compared, case included.
  MenuItem& hotKeys = window_.menus.main.back();
  for (MenuItem& item : hotKeys.items)
    if (item.onClick && item.caption == caption.str()) item.onClick();
}

bool SystemImp::ClickShortCut(int shortCut) {
  MenuItem* item = window_.menus.FindShortCut(shortCut);
  // The shortcut of an item disabled now (a command waits, or the command is not available):
  // its command is started all the same, so that the refusal says why.
  if (!item) item = window_.menus.FindShortCut(shortCut, true);
  // A disabled item goes on only when its name is a command; otherwise false reports the key as
  // not handled. An item without a handler still returns true.
  if (!item || (!item->enabled && !IsCommand(AnsiString(item->name)))) return false;
  if (item->onClick) item->onClick();
  return true;
}

// ---- click handlers

void SystemImp::BindMenuHandlers() {
  MenuBar& m = window_.menus;
  // Replaces the handler of the first item with that name. A name not found is passed over
  // silently, and case counts, as in "Panup".
  auto bind = [&](const char* name, std::function<void()> handler) {
    if (MenuItem* item = m.Find(name)) item->onClick = std::move(handler);
  };
  // Items that run their command.
  auto runs = [this](const std::string& name) {
    // The name is captured by value because the handler outlives this call.
    return [this, name] {
      if (Upper(name) == "INSERT") LastCommand = AnsiString();
      RunCommand(AnsiString(name), false);
    };
  };
  std::vector<MenuItem>& main = m.main;
  // Gives the main menu leaves their commands first; the binds below then replace some of them.
  // Moving this loop to the end would undo those.
  for (MenuItem& menu : main)
    ForEachLeaf(menu, [&](MenuItem& item) {
      if (!item.IsSeparator()) item.onClick = runs(item.name);
    });
  // These two have children, so the leaf loop does not reach them.
  for (const char* title : {"pFile", "Point"}) bind(title, runs(title));
  // The hot-key items call view and snap operations; "ZoomToAll" runs its command.
  bind("ZoomOut", [this] { ZoomOut(); });
  bind("ZoomIn", [this] { ZoomIn(); });
  bind("ZoomCenter", [this] { ZoomAtCursor(2.0); });
  bind("ZoomCenter1", [this] { ZoomAtCursor(2.0); });
  bind("ToggleArrow", [this] { ToggleArrows(); });
  bind("SnapOff", [this] { SnapOff(); });
  bind("SnapGrid", [this] { SnapToGrid(); });
  bind("SnapEndPoint", [this] { SnapToEndPoint(); });
  bind("SnapNearest", [this] { SnapToNearest(); });
  bind("SnapOrtho", [this] { SnapToOrtho(); });
  bind("SnapMidPoint", [this] { SnapToMidPoint(); });
  bind("SnapIntersection", [this] { SnapToIntersection(); });
  bind("SnapOffset", [this] { SnapToOffset(); });
  bind("SnapNearestDist", [this] { SnapToMeasuredDistance(); });
  bind("Panup", [this] { PanUp(); });
  bind("PanDown", [this] { PanDown(); });
  bind("PanLeft", [this] { PanLeft(); });
  bind("PanRight", [this] { PanRight(); });

  // Items with handlers of their own.
  bind("ShowPointName", [] { CurrentDrawing()->TogglePointNames(); });
  bind("PromptAtTop", [this] {
    // Looked up at each click for its current mark, and the pane gets the opposite state. A
    // missing item counts as unchecked, which puts the pane on top.
    MenuItem* item = window_.menus.Find("PromptAtTop");
    SetPromptPaneOnTop(!(item && item->checked));
  });
  bind("Manuals", [] {});  // the shell opens the documentation folder
  bind("QuickPan", [this] {
    if (AbstractGraphics* screen = AbstractGraphics::Screen()) {
      // Both origins are set before ViewChanged, so it meets the complete new position.
      SetViewOriginX(screen->snappedX);
      SetViewOriginY(screen->snappedY);
      // Shown at once, as every other change of the view.
      ViewChanged();
      Redraw();
    }
  });

  // The poly-line pop-up: the option word, and for the notches a status text.
  bind("PolyDone", [] { DialogIfc().PolyOption("Done"); });
  bind("PolyLine", [] { DialogIfc().PolyOption("Line"); });
  bind("PolyTan", [] { DialogIfc().PolyOption("Tangent"); });
  bind("PerpLine", [] { DialogIfc().PolyOption("Perpendicular"); });
  bind("PolyXarc", [] { DialogIfc().PolyOption("Xarc"); });
  bind("PolyAutoArc", [] { DialogIfc().PolyOption("Yarc"); });
  bind("PolyZarc", [] { DialogIfc().PolyOption("Zarc"); });
  bind("PolyCancel", [] { DialogIfc().PolyOption("Cancel"); });
  bind("PolyUndo", [] { DialogIfc().PolyOption("Undo"); });
  bind("PolyOpen", [] { DialogIfc().PolyOption("Open"); });
  bind("PolyNoNotch", [this] {
    DialogIfc().PolyOption("No Notch");
    ShowStatusF(" *No notch* ");
  });
  bind("PolyNotch", [this] {
    DialogIfc().PolyOption("Notch");
    ShowStatusF(" *Notch* ");
  });
  bind("PolyDblNotch", [this] {
    DialogIfc().PolyOption("Double Notch");
    ShowStatusF(" *Dbl. notch* ");
  });
  bind("PolyTab", [this] {
    DialogIfc().PolyOption("Tab Notch");
    ShowStatusF(" *Tab* ");
  });
  bind("PolyWideTab", [this] {
    DialogIfc().PolyOption("Wide Tab");
    ShowStatusF(" *Wide tab* ");
  });
  bind("PolyButtonHole", [this] {
    DialogIfc().PolyOption("Buttonhole");
    ShowStatusF(" *Buttonhole* ");
  });

  // The command, general and selection pop-ups.
  auto commandHelp = [this] {
    // Asked for at the click, not at binding time; with no current command the help number is 0.
    TFunction* command = CurrentCommand();
    DialogIfc().ShowHelp(command ? command->Help : 0);
  };
  bind("CommandHelp", commandHelp);
  bind("CommandMenuCancel", [this] {
    if (TFunction* command = CurrentCommand()) {
      // The state is set before the step, so that StepCommand already meets the command in
      // StateError.
      command->FState = StateError;
      StepCommand(0);
    }
  });
  bind("GeneralMenuHelp", [this] { RunCommand("HELP", false); });
  // Shared by both selection pop-ups; without an active selection it does nothing.
  auto selectionHelp = [this] {
    if (ActiveSelection) DialogIfc().ShowHelp(ActiveSelection->HelpContext());
  };
  bind("SelectingMenuHelp", selectionHelp);
  bind("MenuItem2", selectionHelp);
  bind("SelectingMenuCancel", [this] { SelectionMenuCancel(); });
  bind("MenuItem3", [this] { SelectionMenuCancel(); });
  bind("SelectingMenuDone", [this] { SelectionMenuDone(); });
  bind("MenuItem1", [this] { SelectionMenuDone(); });
}
