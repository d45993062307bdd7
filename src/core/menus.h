// The menus of the main window as data: the main menu with its eleven top-level menus and the
// pop-up menus, each item with its name (the command it runs), caption, shortcut, tag and
// state. The core keeps them in step with the editor; the Qt shell shows them.
#pragma once

#include <functional>
#include <string>
#include <vector>

// A shortcut is a key code with modifier flags; 0 is none.
constexpr int ShortCutShift = 0x2000;
constexpr int ShortCutCtrl = 0x4000;
constexpr int ShortCutAlt = 0x8000;

// "Shift+", "Ctrl+", "Alt+" (in this order, as held), then the key's name: a letter or digit,
// "F1" to "F12", "BkSp", "Tab", "Esc", "Enter", "Space", "PgUp", "PgDn", "End", "Home", "Left",
// "Up", "Right", "Down", "Ins", "Del". Empty for 0 or a key without a name.
std::string ShortCutToText(int shortCut);
// The shortcut a text names (modifiers in any order, names in any case); 0 when it names none.
int TextToShortCut(const std::string& text);

struct MenuItem {
  std::string name;
  std::string caption;  // "&" marks the access letter; "-" makes a separator
  int shortCut = 0;
  int tag = 0;  // not 0: stays enabled while a command runs
  bool visible = true;
  bool enabled = true;
  bool checked = false;
  std::function<void()> onClick;  // none: the item only closes its menu
  std::vector<MenuItem> items;

  bool IsSeparator() const { return caption == "-"; }
  bool IsLeaf() const { return items.empty(); }
  // The first item of that name at any depth below, none when there is none.
  MenuItem* Find(const std::string& itemName);
};

class MenuBar {
 public:
  // The main menu and the pop-ups with their captions, tags and default shortcuts.
  MenuBar();

  std::vector<MenuItem> main;  // pFile ... Help1, then HotKeys1 (never shown)
  MenuItem polyMenu;
  MenuItem commandMenu;
  MenuItem generalMenu;
  MenuItem selectMenu;
  MenuItem selectSegmentMenu;

  // The first item of that name in the main menu (top-level menus included), then the pop-ups.
  MenuItem* Find(const std::string& name);
  // Every item of that name in every menu, in that order.
  std::vector<MenuItem*> FindAll(const std::string& name);
  // The visible, enabled leaf of the main menu that carries the shortcut (with disabled, a
  // disabled one too); none when none does.
  MenuItem* FindShortCut(int shortCut, bool disabled = false);
};

// The caption without its "&" characters, cut before the first "(".
std::string MenuCaptionText(const std::string& caption);
