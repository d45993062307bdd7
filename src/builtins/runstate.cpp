/*
 * Keeps the state of the macro run on each thread and turns call arguments into pointers that
 * built-ins can use. ReturnObject and ReturnPoint enter an item in the ItemTable under the current
 * drawing as they hand it to the macro; the object and point readers later accept a value only if
 * the table still maps its address to that drawing. ForgetItem removes destroyed items and empties
 * the loop entry that named them. One mutex covers the table and the loop entry; selections sit in
 * a map of their own, where being owned is the whole check.
 */
#include "builtins/runstate.h"

#include <sys/mman.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "foundation/threadheap.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"
#include "model/select.h"

const char* const kExpectingType = "Function expecting type";

namespace {
// Two mebibytes, or 262144 slots of eight bytes: a table that starts at 1024 slots gets there
// after eight doublings.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
}  // namespace

ItemTable::Slots::Slots(std::size_t n) {
  const std::size_t bytes = n * sizeof(std::uintptr_t);
  void* p = nullptr;
  if (bytes >= kLargePage) {
    // Mapped on a large-page boundary (fresh mappings read as zeros).
    void* m = mmap(nullptr, bytes + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m != MAP_FAILED) {
      const auto at = reinterpret_cast<std::uintptr_t>(m);
      // Rounds up to the next large-page boundary. With at = 0x300000, from is 0x400000; the
      // 0x100000 bytes before it and the 0x100000 left after the slots are given back.
      const std::uintptr_t from = (at + kLargePage - 1) & ~(kLargePage - 1);
      if (from > at) munmap(m, from - at);
      munmap(reinterpret_cast<void*>(from + bytes), at + kLargePage - from);
      p = reinterpret_cast<void*>(from);
#ifdef MADV_HUGEPAGE
      // Only a hint, so its result is not looked at: the mapping works with ordinary pages too.
      madvise(p, bytes, MADV_HUGEPAGE);
#endif
    }
  } else {
    p = std::calloc(n, sizeof(std::uintptr_t));
  }
  // A failed mmap leaves p null, so both ways of allocating report failure here.
  if (!p) throw std::bad_alloc();
  data_ = static_cast<std::uintptr_t*>(p);
  size_ = n;
}

ItemTable::Slots& ItemTable::Slots::operator=(Slots&& o) noexcept {
  if (this != &o) {
    this->~Slots();
    data_ = o.data_;
    size_ = o.size_;
    o.data_ = nullptr;
    o.size_ = 0;
  }
  return *this;
}

ItemTable::Slots::~Slots() {
  if (!data_) return;
  const std::size_t bytes = size_ * sizeof(std::uintptr_t);
  // Must be the same test as in the constructor, so that mapped memory goes to munmap and calloc
  // memory to free.
  if (bytes >= kLargePage)
    munmap(data_, bytes);
  else
    std::free(data_);
  data_ = nullptr;
  size_ = 0;
}

std::size_t ItemTable::Home(std::uintptr_t address) const {
  // Items made one after another lie side by side in memory: within a kilobyte they get slots
  // in the same order, each kilobyte a scattered start of its own. Registering a run of new
  // items and growing the table then walk the slots mostly in order, not at random; and the
  // kilobytes are small enough to spread evenly over the table (whole megabytes in order
  // overlapped into runs of full slots that an erasure walked to their end).
  const std::uintptr_t start = ((address >> 10) * 0x9E3779B97F4A7C15ull) >> 32;
  // The mask works as a remainder because the size is a power of two: 1024, then doubled.
  // Addresses 0x1000 and 0x1010 share a kilobyte and get neighbouring slots.
  return static_cast<std::size_t>((address >> 4) + start) & (slots_.size() - 1);
}

std::uintptr_t ItemTable::Take(const DrawingData* drawing) {
  // Quick path for a run of items of one drawing. The count is tested as well, because a freed
  // number keeps its old drawing pointer.
  if (lastNumber_ < drawings_.size() && drawings_[lastNumber_].items && drawings_[lastNumber_].drawing == drawing) {
    ++drawings_[lastNumber_].items;
    return lastNumber_;
  }
  std::size_t free = drawings_.size();
  for (std::size_t i = 0; i < drawings_.size(); ++i) {
    if (drawings_[i].items && drawings_[i].drawing == drawing) {
      free = i;
      break;
    }
    // Remembers the first free number but searches on, since the drawing may already have a number
    // further along.
    if (!drawings_[i].items && free == drawings_.size()) free = i;
  }
  if (free == drawings_.size()) {
    // A number has the 16 bits above the address, so 65535 is the highest that fits.
    if (free > (~std::uintptr_t{0} >> kAddressBits)) throw std::length_error("too many drawings");
    drawings_.emplace_back();
  }
  Drawing& d = drawings_[free];
  d.drawing = drawing;
  ++d.items;
  lastNumber_ = free;
  return free;
}

// At a count of zero the entry stays in the vector, so the numbers held in other slots keep their
// meaning.
void ItemTable::Drop(std::uintptr_t slot) { --drawings_[static_cast<std::size_t>(slot >> kAddressBits)].items; }

void ItemTable::Grow() {
  Slots old = std::move(slots_);
  slots_ = Slots(old.empty() ? 1024 : old.size() * 2);
  const std::size_t mask = slots_.size() - 1;
  for (const std::uintptr_t s : old) {
    if (!s) continue;
    // Words move over whole, drawing number included, so the counts in drawings_ do not change.
    std::size_t i = Home(s & kAddressMask);
    while (slots_[i]) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void ItemTable::Set(const DrawFlags* item, const DrawingData* drawing) {
  // Keeps the table at most half full: with 1024 slots, the 513th item makes it grow first. The
  // probing loops rely on this, as they stop only at a match or an empty slot.
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const auto address = reinterpret_cast<std::uintptr_t>(item);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Home(address);; i = (i + 1) & mask) {
    std::uintptr_t& s = slots_[i];
    if ((s & kAddressMask) == address && s) {
      if (drawings_[static_cast<std::size_t>(s >> kAddressBits)].drawing == drawing) return;
      // Take can throw, so it runs before the old count or the slot is changed.
      const std::uintptr_t number = Take(drawing);
      Drop(s);
      s = address | number << kAddressBits;
      return;
    }
    if (!s) {
      s = address | Take(drawing) << kAddressBits;
      ++used_;
      return;
    }
  }
}

const DrawingData* ItemTable::Get(const DrawFlags* item) const {
  if (slots_.empty() || !item) return nullptr;
  const auto address = reinterpret_cast<std::uintptr_t>(item);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Home(address);; i = (i + 1) & mask) {
    const std::uintptr_t s = slots_[i];
    if (!s) return nullptr;
    if ((s & kAddressMask) == address) return drawings_[static_cast<std::size_t>(s >> kAddressBits)].drawing;
  }
}

void ItemTable::Erase(const DrawFlags* item) {
  // A null item has to be stopped here: its address 0 would match an empty slot in the search
  // below.
  if (slots_.empty() || !item) return;
  const auto address = reinterpret_cast<std::uintptr_t>(item);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Home(address);
  while ((slots_[i] & kAddressMask) != address) {
    if (!slots_[i]) return;
    i = (i + 1) & mask;
  }
  Drop(slots_[i]);
  // Backward shift: later entries of the run move up so no search stops early.
  for (std::size_t j = (i + 1) & mask; slots_[j]; j = (j + 1) & mask) {
    // With the hole at 5 and j at 7, an entry whose home is 6 stays, while one whose home is 5
    // moves into the hole, as a search for it would stop there.
    const std::size_t home = Home(slots_[j] & kAddressMask);
    // Slot j may move to i when its home does not lie cyclically in (i, j].
    const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (!stays) {
      slots_[i] = slots_[j];
      i = j;
    }
  }
  slots_[i] = 0;
  --used_;
}

BuiltinRun::~BuiltinRun() {
  // ForgetItem is this class's override and uses its members, which are gone by the time the base
  // destructor runs.
  StopWatching();
  // Selections left by the run go with it; each may forget items while it is cleared.
  auto left = std::move(selections_);
  left.clear();
}

void BuiltinRun::Register(const DrawFlags* item, DrawingData* drawing) {
  // Items are made one after another as a program builds its drawing: a heap the C library
  // adds for them gets the large pages of the first.
  WidenThreadHeapAt(item);
  std::lock_guard<std::mutex> lock(mutex_);
  items_.Set(item, drawing);
}

bool BuiltinRun::IsLive(const DrawFlags* item, const DrawingData* drawing) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const DrawingData* d = items_.Get(item);
  // The test of d keeps an unknown item from matching when the drawing asked for is null.
  return d && d == drawing;
}

// Each item is kept under two pointer types: the readers return the typed one, and ForgetItem
// compares the DrawFlags one with the item it is told of.
void BuiltinRun::SetSelEntry(ObjectClass* object, PointClass* point) {
  std::lock_guard<std::mutex> lock(mutex_);
  selObjectPtr_ = object;
  selPointPtr_ = point;
  selObject_ = object;
  selPoint_ = point;
}

ObjectClass* BuiltinRun::SelObject() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return selObjectPtr_;
}

PointClass* BuiltinRun::SelPoint() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return selPointPtr_;
}

SelectType* BuiltinRun::Adopt(std::unique_ptr<SelectType> selection) {
  SelectType* s = selection.get();
  selections_[s] = std::move(selection);
  return s;
}

// An unknown selection gives null. bi_deselect uses the result untested because SelectionArg has
// already confirmed ownership.
std::unique_ptr<SelectType> BuiltinRun::Release(SelectType* selection) {
  auto it = selections_.find(selection);
  if (it == selections_.end()) return nullptr;
  std::unique_ptr<SelectType> owned = std::move(it->second);
  selections_.erase(it);
  return owned;
}

void BuiltinRun::ForgetItem(const DrawFlags* item) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Items this run never handed out may be reported too; Erase passes over them.
  items_.Erase(item);
  if (item == selObject_) {
    selObject_ = nullptr;
    selObjectPtr_ = nullptr;
  }
  if (item == selPoint_) {
    selPoint_ = nullptr;
    selPointPtr_ = nullptr;
  }
}

namespace {

thread_local std::unique_ptr<BuiltinRun> t_run;

}  // namespace

BuiltinRun& CurrentRun() {
  if (!t_run) t_run = std::make_unique<BuiltinRun>();
  return *t_run;
}

void BeginBuiltinRun() {
  // The old run is destroyed before the new one is built, so the two never exist together.
  t_run.reset();
  t_run = std::make_unique<BuiltinRun>();
}

void EndBuiltinRun() { t_run.reset(); }

ObjectClass* ObjectArg(ParseMacro& p, Symbol* node, const ParamTypePtr& r, int i) {
  const GenericVarType* v = r->values.size() > static_cast<std::size_t>(i) ? r->values[static_cast<std::size_t>(i)].get() : nullptr;
  ObjectClass* o = v ? v->GetObject() : nullptr;
  // The pointer is looked up by address before a built-in follows it, since the value may have
  // outlived its object.
  if (!o || !CurrentRun().IsLive(o, CurrentDrawing())) {
    p.Error(node, kExpectingType);
    return nullptr;
  }
  return o;
}

bool OptionalObjectArg(ParseMacro& p, Symbol* node, const ParamTypePtr& r, int i, ObjectClass*& object) {
  const GenericVarType* v = r->values.size() > static_cast<std::size_t>(i) ? r->values[static_cast<std::size_t>(i)].get() : nullptr;
  object = v ? v->GetObject() : nullptr;
  if (!object) return true;
  if (!CurrentRun().IsLive(object, CurrentDrawing())) {
    p.Error(node, kExpectingType);
    object = nullptr;
    return false;
  }
  return true;
}

bool OptionalPointArg(ParseMacro& p, Symbol* node, const ParamTypePtr& r, int i, PointClass*& point) {
  const GenericVarType* v = r->values.size() > static_cast<std::size_t>(i) ? r->values[static_cast<std::size_t>(i)].get() : nullptr;
  point = v ? v->point : nullptr;
  if (!point) return true;
  if (!CurrentRun().IsLive(point, CurrentDrawing())) {
    p.Error(node, kExpectingType);
    point = nullptr;
    return false;
  }
  return true;
}

PointClass* PointArg(ParseMacro& p, Symbol* node, const ParamTypePtr& r, int i) {
  PointClass* point = nullptr;
  // A stale point has already raised its error, so only an empty one still needs it below.
  if (!OptionalPointArg(p, node, r, i, point)) return nullptr;
  if (!point) p.Error(node, kExpectingType);
  return point;
}

SelectType* SelectionArg(ParseMacro& p, Symbol* node, const ParamTypePtr& r, int i) {
  const GenericVarType* v = r->values.size() > static_cast<std::size_t>(i) ? r->values[static_cast<std::size_t>(i)].get() : nullptr;
  SelectType* s = v ? v->selection : nullptr;
  if (!s || !CurrentRun().Owns(s)) {
    p.Error(node, kExpectingType);
    return nullptr;
  }
  return s;
}

void ReturnObject(const GenericVarPtr& result, ObjectClass* object) {
  // Null is not registered but is still stored, which gives the macro an empty value.
  if (object) CurrentRun().Register(object, CurrentDrawing());
  if (result) result->SetObject(object);
}

void ReturnPoint(const GenericVarPtr& result, PointClass* point) {
  if (point) CurrentRun().Register(point, CurrentDrawing());
  if (result) result->SetPoint(point);
}

// Unlike the object and point readers, this does not check that the value exists; the caller must
// know that argument i was given.
double NumberArg(const ParamTypePtr& r, int i) { return r->values[static_cast<std::size_t>(i)]->AsDouble(); }

bool FiniteNumber(ParseMacro& p, Symbol* node, double value, int argument) {
  if (std::isfinite(value)) return true;
  // nan is tested first because it is not greater than 0 and would be reported as -inf.
  const char* text = std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
  p.Error(node, AnsiString("Argument " + std::to_string(argument) + " is not a finite number: " + text));
  return false;
}

bool FiniteArgs(ParseMacro& p, Symbol* node, const ParamTypePtr& r, std::initializer_list<int> positions) {
  // Stops at the first bad value, so one error is raised. For bi_symbol's {2, 3}, a nan at
  // position 2 is reported as argument 3.
  for (int i : positions)
    if (!FiniteNumber(p, node, NumberArg(r, i), i + 1)) return false;
  return true;
}

int IntArg(const ParamTypePtr& r, int i) { return TruncToInt(NumberArg(r, i)); }

AnsiString TextArg(const ParamTypePtr& r, int i) { return GetArgString(r->values, i); }
