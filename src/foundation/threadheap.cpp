#include "foundation/threadheap.h"

#include <cstdlib>

#include "foundation/poison.h"

#if defined(__GLIBC__) && !SART_ASAN && !defined(__SANITIZE_THREAD__)
#include <malloc.h>
#include <sys/mman.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace {

// The reserve of a thread's heap in the C library (its whole span: larger requests are mapped
// on their own).
constexpr int kHeapReserve = 64 << 20;
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

// The bounds of the mapping that holds address a, from the process's own map.
bool MappingOf(std::uintptr_t a, std::uintptr_t& from, std::uintptr_t& to) {
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return false;
  char line[512];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, maps)) {
    std::uintptr_t lo = 0, hi = 0;
    if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR, &lo, &hi) == 2 && lo <= a && a < hi) {
      from = lo;
      to = hi;
      found = true;
    }
  }
  std::fclose(maps);
  return found;
}

}  // namespace

void WidenThreadHeap() {
  // A heap made after this takes its whole reserve at once; the free top of a heap is kept
  // (up to the reserve) rather than given back and faulted in again.
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_TOP_PAD, kHeapReserve); });
  void* probe = std::malloc(1);
  if (!probe) return;
  std::uintptr_t from = 0, to = 0;
  if (MappingOf(reinterpret_cast<std::uintptr_t>(probe), from, to)) {
    from = (from + kLargePage - 1) & ~(kLargePage - 1);
    to &= ~(kLargePage - 1);
#ifdef MADV_HUGEPAGE
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
  }
  std::free(probe);
}

#else

void WidenThreadHeap() {}

#endif
