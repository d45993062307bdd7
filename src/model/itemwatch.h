// Holders of references to objects and points (selections, edit backups) that must forget the
// ones being destroyed, so they never keep a dangling reference.
#pragma once

#include <functional>

class DrawFlags;

class ItemWatcher {
 public:
  // Starts watching.
  ItemWatcher();
  virtual ~ItemWatcher();
  ItemWatcher(const ItemWatcher&) = delete;
  ItemWatcher& operator=(const ItemWatcher&) = delete;

 protected:
  // Called, under the watchers' lock, for every object or point being destroyed while this
  // watcher watches. It must neither destroy objects or points nor make or end watchers.
  virtual void ForgetItem(const DrawFlags* item);
  // Ends watching (a derived destructor calls it before its members go).
  void StopWatching();
  // The action on every watcher, under the lock.
  static void ForEachWatcher(const std::function<void(ItemWatcher*)>& action);

 private:
  friend void ForgetInWatchers(const DrawFlags* item);
  bool watching = false;
};

// Every watcher forgets the item.
void ForgetInWatchers(const DrawFlags* item);
