#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "geometry/cutmemory.h"

// A run of the engine takes back the arrays an earlier one gave up; what the thread keeps
// stays within its bound however much a run used.
TEST(CutMemory, BlocksAreTakenBackAndTheKeptTotalIsBounded) {
  const std::size_t before = cutmemory::Kept();
  std::uintptr_t first = 0;
  {
    CutVector<double> v(100000, 1.5);
    first = reinterpret_cast<std::uintptr_t>(v.data());
  }
  EXPECT_GE(cutmemory::Kept(), before + 100000 * sizeof(double));
  {
    CutVector<double> again(90000, 2.5);  // the same class of block
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(again.data()), first);
    EXPECT_EQ(again[89999], 2.5);
  }

  {
    std::vector<CutVector<char>> many;
    for (int i = 0; i < 40; ++i) many.emplace_back(std::size_t{3} << 20, 'x');
  }
  EXPECT_LE(cutmemory::Kept(), std::size_t{64} << 20);
  EXPECT_GT(cutmemory::Kept(), std::size_t{32} << 20);

  // Small arrays go to the heap as usual.
  const std::size_t kept = cutmemory::Kept();
  { CutVector<int> small(10, 1); }
  EXPECT_EQ(cutmemory::Kept(), kept);
}
