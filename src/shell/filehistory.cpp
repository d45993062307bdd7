/*
 * Keeps a list of recently used files, newest first, and shows it as numbered items in a menu,
 * between an anchor action and a trailing separator. The constructor takes the list out of the
 * settings and the destructor writes it back. In between, SetCurrentFile changes the list and
 * Rebuild redraws the items from it. A click finds its file by the item's distance from the
 * anchor, so menu order and list order must agree.
 */
#include "shell/filehistory.h"

#include <QAction>
#include <QMenu>
#include <string>

#include "core/systemimp.h"
#include "foundation/files.h"
#include "macro/commandlog.h"
#include "shell/baseform.h"

AnsiString TFileHistory::Key(int n) { return "History_File" + AnsiString(std::to_string(n)); }

TFileHistory::TFileHistory(int maxCount, QMenu* menu, QAction* anchor, ReopenCallback reopen, SystemImp& core)
    : MaxCount(maxCount), menu_(menu), anchor_(anchor), reopen_(std::move(reopen)), core_(core) {
  SettingsStore& settings = core_.Settings();
  for (int n = 0; n < MaxCount; ++n) {
    const AnsiString file = settings.GetString(Key(n), AnsiString());
    // A file that is gone is dropped and the later ones move up, so the list has no gaps.
    if (!file.IsEmpty() && IsExistingFile(file)) files_.push_back(file);
    settings.DeleteKey(Key(n));
  }
  Rebuild();
}

TFileHistory::~TFileHistory() {
  // The current file is not in the list; clearing it moves it to the front, so it is stored too.
  SetCurrentFile(AnsiString());
  SettingsStore& settings = core_.Settings();
  for (int n = 0; n < MaxCount; ++n) settings.DeleteKey(Key(n));
  for (std::size_t n = 0; n < files_.size(); ++n) settings.SetString(Key(static_cast<int>(n)), files_[n]);
  // The menu may outlive the history: no item may call back into it.
  RemoveItems();
}

bool TFileHistory::Recording() const { return core_.Journal && core_.Journal->IsRecording(); }

// The previous file enters at the front and the new one leaves the list: with A current and B, C
// listed, setting B leaves A, C. Setting the current file again changes nothing.
void TFileHistory::SetCurrentFile(const AnsiString& file) {
  if (!current_.IsEmpty()) files_.insert(files_.begin(), current_);
  if (!file.IsEmpty()) {
    for (auto it = files_.begin(); it != files_.end(); ++it) {
      if (*it == file) {
        files_.erase(it);
        break;
      }
    }
  }
  current_ = file;
  Rebuild();
}

std::vector<QAction*> TFileHistory::Items() const {
  std::vector<QAction*> items;
  if (!menu_ || !anchor_ || !trailing_) return items;
  const QList<QAction*> actions = menu_->actions();
  const qsizetype from = actions.indexOf(anchor_.data()), to = actions.indexOf(trailing_.data());
  if (from < 0 || to < from) return items;
  for (qsizetype i = from + 1; i < to; ++i) items.push_back(actions[i]);
  return items;
}

void TFileHistory::RemoveItems() {
  if (menu_ && anchor_ && trailing_) {
    // The items from the one after the anchor through the trailing separator. The clicked item
    // is the sender of the running signal: it goes when the event loop returns.
    const QList<QAction*> actions = menu_->actions();
    const qsizetype from = actions.indexOf(anchor_.data()), to = actions.indexOf(trailing_.data());
    if (from >= 0 && to > from) {
      for (qsizetype i = from + 1; i <= to; ++i) {
        menu_->removeAction(actions[i]);
        if (actions[i] == clicked_) actions[i]->deleteLater();
        else delete actions[i];
      }
    }
  }
  trailing_ = nullptr;
}

void TFileHistory::Rebuild() {
  if (Recording()) return;
  RemoveItems();
  // A negative count would turn into a huge size in the cast below.
  if (MaxCount < 0) MaxCount = 0;
  if (files_.size() > static_cast<std::size_t>(MaxCount)) files_.resize(static_cast<std::size_t>(MaxCount));
  if (files_.empty() || !menu_ || !anchor_) return;
  const QList<QAction*> actions = menu_->actions();
  const qsizetype at = actions.indexOf(anchor_.data());
  if (at < 0) return;
  // With nothing after the anchor this is null, and insertAction then appends.
  QAction* before = at + 1 < actions.size() ? actions[at + 1] : nullptr;
  for (std::size_t j = 0; j < files_.size(); ++j) {
    std::string caption = "&";  // appended piecewise: "&" + ... trips a false -Wrestrict at -O2
    caption += std::to_string(j + 1);
    caption += ' ';
    caption += files_[j].str();
    auto* item = new QAction(AnsiToQString(caption), menu_);
    QObject::connect(item, &QAction::triggered, item, [this, item] { Clicked(item); });
    menu_->insertAction(before, item);
  }
  auto* bar = new QAction(menu_);
  bar->setSeparator(true);
  menu_->insertAction(before, bar);
  trailing_ = bar;
}

void TFileHistory::Clicked(QAction* item) {
  if (!menu_ || !anchor_) return;
  const QList<QAction*> actions = menu_->actions();
  // With the anchor at 4, an item at 6 gives 6 - 4 - 1 = 1, the second file.
  const qsizetype index = actions.indexOf(item) - actions.indexOf(anchor_.data()) - 1;
  if (index < 0 || static_cast<std::size_t>(index) >= files_.size()) return;
  // A copy, since the callback may lead to SetCurrentFile, which changes the list.
  const AnsiString file = files_[static_cast<std::size_t>(index)];
  // Tells RemoveItems to delay deleting this item if the callback rebuilds the menu.
  clicked_ = item;
  if (reopen_) reopen_(file);
  clicked_ = nullptr;
}
