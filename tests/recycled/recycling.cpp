// Operator new for this program only: a freed block goes to a list of its size and the next new
// of that size takes it back at once, newest first, while recycling is on (as a busy heap may do).
// Results must not depend on it: code that keeps the address of something freed shows up here,
// where the sanitizers' quarantine would hide it.
#include "recycling.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t kUnit = 16;
constexpr std::size_t kLists = 512;  // sizes up to 8 KB are recycled
constexpr std::size_t kHeader = 16;  // holds the block's size

struct FreeBlock {
  FreeBlock* next;
};

FreeBlock* lists[kLists] = {};
std::mutex guard;
std::atomic<bool> recycling{true};

void* Allocate(std::size_t n) {
  const std::size_t units = n == 0 ? 1 : (n + kUnit - 1) / kUnit;
  if (units < kLists && recycling.load()) {
    const std::lock_guard<std::mutex> lock(guard);
    if (FreeBlock* b = lists[units]) {
      lists[units] = b->next;
      return b;
    }
  }
  auto* raw = static_cast<unsigned char*>(std::malloc(units * kUnit + kHeader));
  if (!raw) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(raw) = units;
  return raw + kHeader;
}

void Release(void* p) noexcept {
  if (!p) return;
  unsigned char* raw = static_cast<unsigned char*>(p) - kHeader;
  const std::size_t units = *reinterpret_cast<std::size_t*>(raw);
  if (units >= kLists) {
    std::free(raw);
    return;
  }
  const std::lock_guard<std::mutex> lock(guard);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = lists[units];
  lists[units] = b;
}

}  // namespace

void SetRecycling(bool on) { recycling.store(on); }

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
