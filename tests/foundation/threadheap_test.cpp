#include "foundation/threadheap.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/poison.h"

#if !defined(__GLIBC__) || SART_ASAN || defined(__SANITIZE_THREAD__)

TEST(ThreadHeap, HeapsAddedOnAWidenedThreadGetLargePages) { GTEST_SKIP() << "the heap is left as it is in this build"; }

#else

namespace {

struct Mapping {
  std::uintptr_t lo = 0, hi = 0;
  bool largePages = false;  // "hg" among its flags
};

// The mapping that holds a, from the process's own detailed map.
bool MappingAt(const void* a, Mapping& m) {
  const auto at = reinterpret_cast<std::uintptr_t>(a);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t lo = 0, hi = 0;
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &lo, &hi) == 2) {
      inside = lo <= at && at < hi;
      if (inside) m = {lo, hi, false};
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      m.largePages = (line + " ").find(" hg ") != std::string::npos;
      return true;
    }
  }
  return false;
}

bool LargePagesAt(const void* a) {
  Mapping m;
  return MappingAt(a, m) && m.largePages;
}

struct HeapCase {
  const char* what;
  bool widen;       // the thread's heap is widened first
  bool stackBlock;  // the block handed over lies on the thread's stack
  bool advised;     // its mapping then has large pages
};

// On a thread of its own (an arena of its own), small blocks past a heap's whole span, so that
// the C library adds a heap; then the case's block (the first block in a mapping without large
// pages, or one on the stack) is handed over. Whether its mapping had large pages before and
// after.
void RunCase(const HeapCase& c, bool& before, bool& after) {
  std::thread([&] {
    if (c.widen) WidenThreadHeap();
    std::vector<void*> blocks;
    void* fresh = nullptr;
    Mapping last;
    for (int i = 0; i < (160 << 20) / 4096; ++i) {
      void* b = std::malloc(4000);
      blocks.push_back(b);
      const auto at = reinterpret_cast<std::uintptr_t>(b);
      if (!fresh && !(last.lo <= at && at < last.hi) && MappingAt(b, last) && !last.largePages) fresh = b;
    }
    int local = 0;
    const void* block = c.stackBlock ? static_cast<const void*>(&local) : fresh;
    before = block && LargePagesAt(block);
    WidenThreadHeapAt(block);
    after = block && LargePagesAt(block);
    for (void* b : blocks) std::free(b);
  }).join();
}

}  // namespace

TEST(ThreadHeap, HeapsAddedOnAWidenedThreadGetLargePages) {
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no large pages";
  const HeapCase cases[] = {
      {"a heap added on a widened thread", true, false, true},
      {"a heap added on another thread", false, false, false},
      {"the widened thread's stack", true, true, false},
  };
  for (const HeapCase& c : cases) {
    bool before = true, after = false;
    RunCase(c, before, after);
    EXPECT_FALSE(before) << c.what;
    EXPECT_EQ(after, c.advised) << c.what;
  }
}

#endif
