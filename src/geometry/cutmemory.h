// Memory for the cut engine's big arrays, kept per thread from one run to the next: a run takes
// back the blocks an earlier run gave up instead of growing the heap again (and having the
// kernel clear fresh pages) every time. Blocks of 1 KB and more are kept by size class (powers
// of two) up to a total of 64 MB; smaller ones go to the heap as usual.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace cutmemory {

// At least bytes; give it back with the same count.
void* Take(std::size_t bytes);
void Give(void* block, std::size_t bytes) noexcept;
// What the thread keeps now, in bytes (for tests).
std::size_t Kept() noexcept;

template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(Take(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { Give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace cutmemory

template <class T>
using CutVector = std::vector<T, cutmemory::Allocator<T>>;
