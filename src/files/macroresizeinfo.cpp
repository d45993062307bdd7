/*
 * Holds the run's one resize project and the list of its options. Each option owns the next
 * through a unique_ptr, and last_ is a plain pointer to the final one. Every change to the chain
 * must keep last_ in step, or Append would link to the wrong place.
 */
#include "files/macroresizeinfo.h"

MacroResizeInfoType MacroResizeInfo;

const char* const ResizeTypeNames[6] = {"None",
                                        "Scale (% proportional)",
                                        "Resize (% disproportional)",
                                        "Size Horizontal (measurement X)",
                                        "Size Vertical (measurement Y)",
                                        "Size Both (measurements X/Y)"};

MacroResizeDataList::~MacroResizeDataList() { Clear(); }

// Looks at the marks of the followers, not at that of option itself, so a walk can go on from a
// skipped option.
MacroResizeDataType* MacroResizeDataList::Next(const MacroResizeDataType* option) {
  if (option == nullptr) return nullptr;
  MacroResizeDataType* n = option->next.get();
  while (n != nullptr && n->Skip != 0) n = n->next.get();
  return n;
}

void MacroResizeDataList::Append(std::unique_ptr<MacroResizeDataType> option) {
  // Cuts off anything still hanging behind the option, so that it really is the end when last_
  // points to it.
  option->next.reset();
  MacroResizeDataType* added = option.get();
  (last_ ? last_->next : first_) = std::move(option);
  last_ = added;
}

void MacroResizeDataList::InsertAfter(MacroResizeDataType* after, std::unique_ptr<MacroResizeDataType> option) {
  // slot is the owning link itself, either first_ or the one inside after, so front and middle
  // need no separate code.
  std::unique_ptr<MacroResizeDataType>& slot = after ? after->next : first_;
  option->next = std::move(slot);
  slot = std::move(option);
  if (!slot->next) last_ = slot.get();
}

std::unique_ptr<MacroResizeDataType> MacroResizeDataList::Remove(MacroResizeDataType* option) {
  MacroResizeDataType* before = nullptr;
  // slot walks over the links rather than the options, so the first option is unhooked like any
  // other. before trails one behind and becomes the new end if the last option goes; it is null
  // when that was the only one.
  for (std::unique_ptr<MacroResizeDataType>* slot = &first_; *slot; before = slot->get(), slot = &(*slot)->next) {
    if (slot->get() != option) continue;
    std::unique_ptr<MacroResizeDataType> taken = std::move(*slot);
    *slot = std::move(taken->next);
    if (last_ == option) last_ = before;
    return taken;
  }
  return nullptr;
}

void MacroResizeDataList::Clear() {
  // Iteratively: a long chain freed recursively would use a frame per option.
  while (first_) first_ = std::move(first_->next);
  last_ = nullptr;
}

void MacroResizeDataList::TakeAll(MacroResizeDataList& other) {
  while (other.first_) Append(other.Remove(other.first_.get()));
}

// Counts options with a skip mark too, so the result can exceed the number that a walk with Next
// visits.
int MacroResizeDataList::Count() const {
  int n = 0;
  for (const MacroResizeDataType* o = first_.get(); o; o = o->next.get()) ++n;
  return n;
}
