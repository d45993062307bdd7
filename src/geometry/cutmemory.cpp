/*
 * Hands out raw blocks and takes them back through free lists that belong to the calling thread,
 * so no locking is needed. Give files a block under the class worked out from its byte count, and
 * Take pops from that same class.
 */
#include "geometry/cutmemory.h"

#include <bit>
#include <cstdlib>

namespace cutmemory {
namespace {

constexpr std::size_t Smallest = 1024;
constexpr std::size_t MostKept = std::size_t{64} << 20;
constexpr int Classes = 8 * sizeof(std::size_t);

// A block's class: the power of two it is rounded up to.
int ClassOf(std::size_t bytes) { return std::bit_width(bytes - 1); }

struct Cache {
  std::vector<void*> free[Classes];
  std::size_t kept = 0;
  ~Cache() {
    for (auto& list : free)
      for (void* p : list) ::operator delete(p);
  }
};

Cache& ThreadCache() {
  thread_local Cache cache;
  return cache;
}

}  // namespace

void* Take(std::size_t bytes) {
  if (bytes < Smallest) return ::operator new(bytes);
  const int c = ClassOf(bytes);
  Cache& cache = ThreadCache();
  std::vector<void*>& list = cache.free[c];
  if (!list.empty()) {
    // The block given back last goes out first.
    void* p = list.back();
    list.pop_back();
    cache.kept -= std::size_t{1} << c;
    return p;
  }
  return ::operator new(std::size_t{1} << c);
}

void Give(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes < Smallest) {
    ::operator delete(block);
    return;
  }
  const int c = ClassOf(bytes);
  const std::size_t size = std::size_t{1} << c;
  Cache& cache = ThreadCache();
  // The sum includes this block, so one rounded up beyond the limit goes straight to the heap.
  if (cache.kept + size > MostKept) {
    ::operator delete(block);
    return;
  }
  // push_back may need memory and throw, which must not leave a noexcept function.
  try {
    cache.free[c].push_back(block);
  } catch (...) {
    ::operator delete(block);
    return;
  }
  cache.kept += size;
}

std::size_t Kept() noexcept { return ThreadCache().kept; }

}  // namespace cutmemory
