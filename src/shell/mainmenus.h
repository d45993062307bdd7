// The main window's menus as Qt objects: the menu bar with its eleven menus and the pop-up
// menus, one QMenu or QAction per item of the core's menu model, named as the item. A click
// calls the item's handler in the model; Sync carries the model's captions, shortcuts and
// states over to the widgets.
#pragma once

#include <QKeyCombination>
#include <functional>
#include <string>
#include <vector>

#include "core/menus.h"

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

// A key with its modifiers as the menus' shortcut code (menus.h), 0 when the key has none.
int ShortCutOfKey(int qtKey, Qt::KeyboardModifiers modifiers);
// The Qt key combination of a shortcut code; an empty one for 0.
QKeyCombination KeyOfShortCut(int shortCut);

class MainMenus {
 public:
  // Builds the window's menu bar and the pop-ups from the model, which must outlive this.
  MainMenus(QMainWindow& window, MenuBar& model);

  QMenuBar* Bar() const { return bar_; }
  // The menu (top-level, submenu or pop-up) of that name; none when there is none.
  QMenu* Menu(const std::string& name) const;
  // The first action of that name (an item, a separator or a menu's own action).
  QAction* Action(const std::string& name) const;
  // Captions, shortcuts, visibility, enabled and check states from the model.
  void Sync();
  // Shows the pop-up of that name at a point of the widget; false when there is none.
  bool Popup(const std::string& name, QWidget* over, int x, int y);

  // Called after an item's handler ran.
  std::function<void()> clicked;

 private:
  struct Entry {
    MenuItem* item;
    QAction* action;
    QMenu* menu;  // the item's menu when it has items
  };
  void AddItems(QMenu* menu, MenuItem& parent);
  QMenu* AddMenu(QWidget* parent, MenuItem& item);

  QMenuBar* bar_ = nullptr;
  MenuBar& model_;
  std::vector<Entry> entries_;
};
