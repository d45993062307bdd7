// An open-addressing index of records by name: each slot holds the name's hash and a pointer to
// the record, which its owner keeps. A lookup reads one run of adjacent slots (and a record only
// where the hash matches), where a node-based table reads a bucket and a node far apart: a
// program of many functions looks up and enters a name for every call and every function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

template <class T>
class FlatIndex {
 public:
  static std::uint64_t Hash(std::string_view name) {
    return std::hash<std::string_view>{}(name) | 1;  // never 0: 0 marks an empty slot
  }

  // Room for n records without growing.
  void Reserve(std::size_t n) {
    if (2 * n > slots_.size()) Rebuild(Capacity(n));
  }

  // The record of that hash that `same` accepts; null when none.
  template <class Same>
  T* Find(std::uint64_t hash, Same same) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.hash == 0) return nullptr;
      if (s.hash == hash && s.item && same(*s.item)) return s.item;
    }
  }

  // Enters a record under a hash whose name has no record yet, in the first slot of its run
  // that holds no record.
  void Insert(std::uint64_t hash, T* item) {
    if (2 * (used_ + 1) > slots_.size()) Rebuild(Capacity(live_ + 1));
    std::size_t i = hash & mask_;
    while (slots_[i].item) i = (i + 1) & mask_;
    if (slots_[i].hash == 0) ++used_;
    slots_[i] = Slot{hash, item};
    ++live_;
  }

  // Puts `replacement` in the place of the record `same` accepts (null: the name goes); false
  // when there is none.
  template <class Same>
  bool Replace(std::uint64_t hash, Same same, T* replacement) {
    if (slots_.empty()) return false;
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.hash == 0) return false;
      if (s.hash == hash && s.item && same(*s.item)) {
        s.item = replacement;  // a slot without a record keeps its hash: later runs go on past it
        if (!replacement) --live_;
        return true;
      }
    }
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    T* item = nullptr;
  };

  static std::size_t Capacity(std::size_t n) {
    std::size_t c = 16;
    while (c < 2 * n) c *= 2;
    return c;
  }

  void Rebuild(std::size_t capacity) {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    used_ = live_ = 0;
    for (const Slot& s : old)
      if (s.item) {
        std::size_t i = s.hash & mask_;
        while (slots_[i].hash != 0) i = (i + 1) & mask_;
        slots_[i] = s;
        ++used_;
        ++live_;
      }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t used_ = 0;  // slots with a hash, with a record or without
  std::size_t live_ = 0;  // slots with a record
};
