#include "foundation/threadheap.h"

#include <cstdlib>

#include "foundation/poison.h"

#if defined(__GLIBC__) && !SART_ASAN && !defined(__SANITIZE_THREAD__)
#include <malloc.h>
#include <sys/mman.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// The reserve of a thread's heap in the C library (its whole span: larger requests are mapped
// on their own).
constexpr int kHeapReserve = 64 << 20;
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

struct Span {
  std::uintptr_t from = 0, to = 0;
};

// The mappings a widened thread has looked at (advised or not): the thread's heaps, one at a
// time as the C library adds them.
struct ThreadSpans {
  bool wide = false;
  std::vector<Span> seen;
  std::size_t last = 0;
};

ThreadSpans& Spans() {
  thread_local ThreadSpans spans;
  return spans;
}

enum class Lookup { Found, Missing, NoMap };

// The bounds of the mapping that holds address a, from the process's own map, and whether it
// is memory of the process's own (no file, not the main stack).
Lookup MappingOf(std::uintptr_t a, std::uintptr_t& from, std::uintptr_t& to, bool& anonymous) {
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return Lookup::NoMap;
  char line[512];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, maps)) {
    std::uintptr_t lo = 0, hi = 0;
    unsigned long inode = 0;
    int end = 0;
    if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %*s %*s %*s %lu%n", &lo, &hi, &inode, &end) >= 3 && lo <= a &&
        a < hi) {
      from = lo;
      to = hi;
      const char* name = line + end;
      while (*name == ' ' || *name == '\t') ++name;
      anonymous = inode == 0 && (*name == '\n' || *name == '\0' || std::strncmp(name, "[heap]", 6) == 0);
      found = true;
    }
  }
  std::fclose(maps);
  return found ? Lookup::Found : Lookup::Missing;
}

// Large pages for the whole large pages inside the mapping that holds a; the mapping is
// remembered as seen. The thread's own stack (an unnamed mapping too) is left as it is. Without
// the process's map the thread stops looking.
void Widen(ThreadSpans& spans, std::uintptr_t a) {
  std::uintptr_t from = 0, to = 0;
  bool anonymous = false;
  switch (MappingOf(a, from, to, anonymous)) {
    case Lookup::NoMap:
      spans.wide = false;
      return;
    case Lookup::Missing:
      // Not a mapped block: its page is not looked up again.
      from = a & ~std::uintptr_t{4095};
      to = from + 4096;
      anonymous = false;
      break;
    case Lookup::Found:
      break;
  }
  const auto stack = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (anonymous && !(from <= stack && stack < to)) {
    const std::uintptr_t lo = (from + kLargePage - 1) & ~(kLargePage - 1), hi = to & ~(kLargePage - 1);
#ifdef MADV_HUGEPAGE
    if (hi > lo) madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);
#endif
  }
  spans.seen.push_back({from, to});
  spans.last = spans.seen.size() - 1;
}

}  // namespace

void WidenThreadHeap() {
  // A heap made after this takes its whole reserve at once; the free top of a heap is kept
  // (up to the reserve) rather than given back and faulted in again.
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_TOP_PAD, kHeapReserve); });
  ThreadSpans& spans = Spans();
  spans.wide = true;
  void* probe = std::malloc(1);
  if (!probe) return;
  WidenThreadHeapAt(probe);
  std::free(probe);
}

void WidenThreadHeapAt(const void* block) {
  ThreadSpans& spans = Spans();
  if (!spans.wide || !block) return;
  const auto a = reinterpret_cast<std::uintptr_t>(block);
  if (spans.last < spans.seen.size() && spans.seen[spans.last].from <= a && a < spans.seen[spans.last].to) return;
  for (std::size_t i = 0; i < spans.seen.size(); ++i) {
    if (spans.seen[i].from <= a && a < spans.seen[i].to) {
      spans.last = i;
      return;
    }
  }
  Widen(spans, a);
}

#else

void WidenThreadHeap() {}
void WidenThreadHeapAt(const void*) {}

#endif
