// The script heap's memory pool: blocks keep their bytes through growing and shrinking across
// the size classes and into malloc's own blocks, reused blocks never overlap live ones, and the
// engine runs a script that makes and drops a great many values on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "converter/scriptengine.h"

namespace {

// Byte i gets seed + 7i modulo 256 (seed 3 gives 3, 10, 17), so a byte moved to a nearby offset
// shows up as well as one overwritten from another block.
void Fill(void* block, std::size_t size, unsigned char seed) {
  auto* b = static_cast<unsigned char*>(block);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<unsigned char>(seed + i * 7);
}

// Since a byte depends only on its index and the seed, a prefix of a filled block can be checked
// alone; size 0 holds trivially.
bool Holds(const void* block, std::size_t size, unsigned char seed) {
  const auto* b = static_cast<const unsigned char*>(block);
  for (std::size_t i = 0; i < size; ++i)
    if (b[i] != static_cast<unsigned char>(seed + i * 7)) return false;
  return true;
}

}  // namespace

TEST(ScriptMemoryPool, ReallocationKeepsTheBytesAcrossSizes) {
  // Pairs of old and new size, stepping over 16 and 512 both ways; a size of 0 must still give a
  // non-null block on either side.
  const std::pair<std::size_t, std::size_t> moves[] = {
      {0, 1}, {1, 16}, {16, 17}, {17, 15}, {100, 512}, {512, 513}, {513, 4000}, {4000, 100}, {4000, 5000}, {300, 0}};
  ScriptMemoryPool pool;
  for (const auto& [from, to] : moves) {
    void* b = pool.Allocate(from);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
    Fill(b, from, 3);
    void* c = pool.Reallocate(b, to);
    ASSERT_NE(c, nullptr);
    // Only the shorter length is defined after the move: 4000 -> 100 compares 100 bytes, 0 -> 1
    // none.
    EXPECT_TRUE(Holds(c, std::min(from, to), 3)) << from << " -> " << to;
    // Writing the full new size exercises the grown part too, before the block goes back for later
    // rounds to reuse.
    Fill(c, to, 5);
    pool.Release(c);
  }
  pool.Release(nullptr);
  void* fresh = pool.Reallocate(nullptr, 40);
  ASSERT_NE(fresh, nullptr);
  pool.Release(fresh);
}

TEST(ScriptMemoryPool, RandomTrafficNeverMixesLiveBlocks) {
  ScriptMemoryPool pool;
  // The fixed seed repeats the same traffic on every run, so a failing step can be reproduced.
  std::mt19937 rng(7);
  struct Live {
    void* block;
    std::size_t size;
    unsigned char seed;
  };
  std::vector<Live> live;
  for (int step = 0; step < 20000; ++step) {
    const unsigned op = rng() % 4;
    // One draw in eight gives 513 to 3512 bytes, the others 0 to 519.
    const std::size_t size = rng() % 8 == 0 ? 513 + rng() % 3000 : rng() % 520;
    // Two of four ops allocate and one releases, so the live set tends to grow; the empty check
    // also keeps the modulo below from dividing by zero.
    if (op < 2 || live.empty()) {
      Live l{pool.Allocate(size), size, static_cast<unsigned char>(rng())};
      ASSERT_NE(l.block, nullptr);
      Fill(l.block, l.size, l.seed);
      live.push_back(l);
    } else {
      const std::size_t i = rng() % live.size();
      ASSERT_TRUE(Holds(live[i].block, live[i].size, live[i].seed)) << step;
      if (op == 2) {
        live[i].block = pool.Reallocate(live[i].block, size);
        // This must run before the stored size is replaced, as the old size bounds what survived.
        ASSERT_TRUE(Holds(live[i].block, std::min(size, live[i].size), live[i].seed)) << step;
        live[i].size = size;
        Fill(live[i].block, size, live[i].seed);
      } else {
        pool.Release(live[i].block);
        // The last entry fills the gap, since order in the list doesn't matter.
        live[i] = live.back();
        live.pop_back();
      }
    }
  }
  // Blocks not picked since their last fill get their check here.
  for (const Live& l : live) {
    EXPECT_TRUE(Holds(l.block, l.size, l.seed));
    pool.Release(l.block);
  }
}

TEST(ScriptMemoryPool, TheEngineRunsOnIt) {
  ScriptHeap heap;
  duk_context* ctx = heap.ctx();
  std::string error;
  ASSERT_TRUE(EvalScript(ctx,
                         "var kept = [], sum = 0;\n"
                         "for (var i = 0; i < 20000; i++) {\n"
                         "  var shape = { type: 'POLY', points: [] };\n"
                         "  for (var k = 0; k < i % 40; k++) shape.points.push([k, i, 'closed' + k]);\n"
                         "  shape.name = 'n' + i;\n"
                         "  if (i % 1000 == 13) kept.push(shape);\n"
                         "  sum += shape.points.length;\n"
                         "}\n"
                         "var big = new Array(100000).join('x');\n"
                         "result = sum + ':' + kept.length + ':' + kept[7].name + ':' + kept[7].points[3][2] + ':' + big.length;\n",
                         "pool.js", error))
      << error;
  duk_get_global_string(ctx, "result");
  // 500 cycles of 0 to 39 sum to 500 * 780 = 390000; kept[7] comes from i = 7013, which has 13
  // points; joining 100000 empty slots gives 99999 separators.
  EXPECT_STREQ(duk_get_string(ctx, -1), "390000:20:n7013:closed3:99999");
  duk_pop(ctx);
}
