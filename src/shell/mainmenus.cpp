/*
 * Mirrors a menu model in Qt widgets and converts between the model's integer shortcuts and Qt
 * keys. The constructor walks the model's main menu and five pop-up menus, building a QMenu for
 * each item that has children and a QAction for each leaf, and records each pairing in one flat
 * entry list. Clicks travel from Qt to the model item's handler and then to the clicked callback;
 * state travels back when Sync copies it from the items. Name lookups and Popup search the same
 * list, so the model items must stay where they are in memory while the menus exist.
 */
#include "shell/mainmenus.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "shell/baseform.h"
#include "shell/glyphs.h"

namespace {

struct KeyPair {
  int code;
  Qt::Key key;
};

// Keys whose shortcut code is not their character; letters, digits and F1 to F12 are mapped
// by range.
constexpr KeyPair kKeys[] = {
    {8, Qt::Key_Backspace}, {9, Qt::Key_Tab},    {13, Qt::Key_Return}, {13, Qt::Key_Enter},
    {27, Qt::Key_Escape},   {32, Qt::Key_Space}, {33, Qt::Key_PageUp}, {34, Qt::Key_PageDown},
    {35, Qt::Key_End},      {36, Qt::Key_Home},  {37, Qt::Key_Left},   {38, Qt::Key_Up},
    {39, Qt::Key_Right},    {40, Qt::Key_Down},  {45, Qt::Key_Insert}, {46, Qt::Key_Delete},
};
constexpr int kF1 = 0x70;

}  // namespace

// Letters and digits pass through because Qt's key values for them equal their character codes.
// Ctrl+F3 gives 0x70 + 2 = 0x72 with the ShortCutCtrl flag added. A key with no mapping returns 0
// even when modifiers are held, so 0 means no shortcut.
int ShortCutOfKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  int code = 0;
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) code = qtKey;
  else if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) code = kF1 + (qtKey - Qt::Key_F1);
  else
    for (const KeyPair& k : kKeys)
      if (k.key == qtKey) {
        code = k.code;
        break;
      }
  if (code == 0) return 0;
  if (modifiers & Qt::ShiftModifier) code |= ShortCutShift;
  if (modifiers & Qt::ControlModifier) code |= ShortCutCtrl;
  if (modifiers & Qt::AltModifier) code |= ShortCutAlt;
  return code;
}

QKeyCombination KeyOfShortCut(int shortCut) {
  // The low 13 bits hold the key code; the modifier flags are tested below on the unmasked value.
  const int code = shortCut & 0x1FFF;
  int key = 0;
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) key = code;
  else if (code >= kF1 && code < kF1 + 12) key = Qt::Key_F1 + (code - kF1);
  else
    for (const KeyPair& k : kKeys)
      if (k.code == code) {
        // The first match wins, so code 13 comes back as Key_Return although Key_Enter also maps
        // to 13.
        key = k.key;
        break;
      }
  if (key == 0) return QKeyCombination();
  Qt::KeyboardModifiers modifiers;
  if (shortCut & ShortCutShift) modifiers |= Qt::ShiftModifier;
  if (shortCut & ShortCutCtrl) modifiers |= Qt::ControlModifier;
  if (shortCut & ShortCutAlt) modifiers |= Qt::AltModifier;
  return QKeyCombination(modifiers, static_cast<Qt::Key>(key));
}

MainMenus::MainMenus(QMainWindow& window, MenuBar& model) : model_(model) {
  bar_ = new QMenuBar(&window);
  bar_->setObjectName("COMMANDS");
  SetVclClass(bar_, "TMainMenu");
  window.setMenuBar(bar_);
  for (MenuItem& item : model_.main) bar_->addMenu(AddMenu(bar_, item));
  for (MenuItem* popup : {&model_.polyMenu, &model_.commandMenu, &model_.generalMenu, &model_.selectMenu,
                          &model_.selectSegmentMenu}) {
    QMenu* menu = AddMenu(&window, *popup);
    // Replaces the class name "TMenuItem" that AddMenu has just set.
    SetVclClass(menu, "TPopupMenu");
  }
  Sync();
}

QMenu* MainMenus::AddMenu(QWidget* parent, MenuItem& item) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QString::fromStdString(item.name));
  SetVclClass(menu, "TMenuItem");
  // Stored before the children are added, so a parent precedes its items and a name search meets
  // the parent first.
  entries_.push_back(Entry{&item, menu->menuAction(), menu});
  // A title with a handler of its own runs it when the menu opens.
  MenuItem* title = &item;
  QObject::connect(menu, &QMenu::aboutToShow, menu, [this, title] {
    if (!title->onClick) return;
    title->onClick();
    if (clicked) clicked();
  });
  AddItems(menu, item);
  return menu;
}

void MainMenus::AddItems(QMenu* menu, MenuItem& parent) {
  for (MenuItem& item : parent.items) {
    if (!item.IsLeaf()) {
      menu->addMenu(AddMenu(menu, item));
      continue;
    }
    auto* action = new QAction(menu);
    action->setObjectName(QString::fromStdString(item.name));
    action->setSeparator(item.IsSeparator());
    if (!item.IsSeparator())
      if (const AnsiString glyph = ShippedGlyphFile(AnsiString(item.name)); !glyph.IsEmpty())
        action->setIcon(QIcon(AnsiToQString(glyph.str())));
    SetVclClass(action, "TMenuItem");
    // The window routes keys to the shortcuts itself (the model decides which item carries
    // one); in the open menu they act as usual.
    action->setShortcutContext(Qt::WidgetShortcut);
    MenuItem* leaf = &item;
    QObject::connect(action, &QAction::triggered, action, [this, leaf] {
      if (!leaf->onClick) return;
      leaf->onClick();
      // Tested at click time, so the callback may be set after the menus are built; an item
      // without a handler does not trigger it.
      if (clicked) clicked();
    });
    menu->addAction(action);
    entries_.push_back(Entry{&item, action, nullptr});
  }
}

QMenu* MainMenus::Menu(const std::string& name) const {
  for (const Entry& e : entries_)
    if (e.menu && e.item->name == name) return e.menu;
  return nullptr;
}

QAction* MainMenus::Action(const std::string& name) const {
  // Unlike Menu, this also matches leaves; for a submenu it returns the action that stands for it
  // in its parent.
  for (const Entry& e : entries_)
    if (e.item->name == name) return e.action;
  return nullptr;
}

void MainMenus::Sync() {
  for (const Entry& e : entries_) {
    const MenuItem& item = *e.item;
    if (e.menu) {
      const QString title = AnsiToQString(item.caption);
      if (e.menu->title() != title) {
        e.menu->setTitle(title);
        e.menu->setWindowTitle(title);
      }
    } else if (!item.IsSeparator()) {
      const QString text = AnsiToQString(item.caption);
      if (e.action->text() != text) e.action->setText(text);
      const QKeySequence keys(KeyOfShortCut(item.shortCut));
      if (e.action->shortcut() != keys) e.action->setShortcut(keys);
      if (item.checked && !e.action->isCheckable()) e.action->setCheckable(true);
      // Qt toggles a checkable action on a click by itself, so this brings the mark back to the
      // model's value. setChecked does not emit triggered, so no handler runs from here.
      if (e.action->isCheckable() && e.action->isChecked() != item.checked) e.action->setChecked(item.checked);
    }
    // Applies to separators and submenus too. It would show the hot-key menu again if its item is
    // visible, which is why that menu is hidden after the loop.
    if (e.action->isVisible() != item.visible) e.action->setVisible(item.visible);
    if (e.action->isEnabled() != item.enabled) e.action->setEnabled(item.enabled);
  }
  // The hot-key menu only carries shortcuts; it is never shown.
  if (QMenu* hotKeys = Menu("HotKeys1")) hotKeys->menuAction()->setVisible(false);
}

bool MainMenus::Popup(const std::string& name, QWidget* over, int x, int y) {
  QMenu* menu = Menu(name);
  if (!menu || !over) return false;
  Sync();
  // A point of a far view converts to the int range's end: the menu opens at the widget's
  // nearest edge instead (and the widget's place is not added to such a number).
  const QPoint at(std::clamp(x, 0, std::max(over->width(), 0)), std::clamp(y, 0, std::max(over->height(), 0)));
  // Returns without waiting for a choice; the chosen item's handler runs later, from its triggered
  // signal.
  menu->popup(over->mapToGlobal(at));
  return true;
}
