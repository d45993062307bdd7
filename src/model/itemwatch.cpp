/*
 * Keeps a locked list of live watchers and passes each destroyed item to all of them. The hook in
 * DrawFlagsGone is set by every new watcher and cleared by the last to leave, so without watchers
 * a destroyed item costs one atomic load.
 */
#include "model/itemwatch.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "model/nametype.h"

namespace {

// Made on first use and never destroyed, so items destroyed during static destruction still
// find it.
struct Watchers {
  std::mutex mutex;
  std::vector<ItemWatcher*> list;
};

Watchers& All() {
  static auto* watchers = new Watchers;
  return *watchers;
}

}  // namespace

void ForgetInWatchers(const DrawFlags* item) {
  Watchers& w = All();
  std::lock_guard<std::mutex> lock(w.mutex);
  for (ItemWatcher* watcher : w.list) watcher->ForgetItem(item);
}

ItemWatcher::ItemWatcher() {
  Watchers& w = All();
  std::lock_guard<std::mutex> lock(w.mutex);
  w.list.push_back(this);
  watching = true;
  DrawFlagsGone.store(&ForgetInWatchers, std::memory_order_release);
}

ItemWatcher::~ItemWatcher() { StopWatching(); }

// Does nothing, for calls that arrive before the derived part is built or after it is gone.
void ItemWatcher::ForgetItem(const DrawFlags*) {}

void ItemWatcher::StopWatching() {
  Watchers& w = All();
  std::lock_guard<std::mutex> lock(w.mutex);
  // A derived destructor may already have stopped watching; the base destructor's second call ends
  // here.
  if (!watching) return;
  watching = false;
  std::erase(w.list, this);
  if (w.list.empty()) DrawFlagsGone.store(nullptr, std::memory_order_release);
}

void ItemWatcher::ForEachWatcher(const std::function<void(ItemWatcher*)>& action) {
  Watchers& w = All();
  std::lock_guard<std::mutex> lock(w.mutex);
  for (ItemWatcher* watcher : w.list) action(watcher);
}
