// The node arena: aligned pieces that keep their contents across blocks, large pieces included.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "macro/nodearena.h"

namespace {

TEST(NodeArena, PiecesAreAlignedAndKeepTheirContents) {
  struct Case {
    std::size_t size;
    std::size_t align;
  };
  // Small and odd sizes between pieces larger than any block the arena grows to.
  const Case cases[] = {{1, 1}, {3, 2}, {8, 8}, {40, 8}, {5, 16}, {70000, 8}, {3u << 20, 8}, {2, 4}, {48, 8}};
  NodeArena arena;
  struct Piece {
    unsigned char* p;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<Piece> pieces;
  for (int round = 0; round < 200; ++round) {
    for (const Case& c : cases) {
      if (c.size > 4096 && round % 50 != 0) continue;
      auto* p = static_cast<unsigned char*>(arena.Allocate(c.size, c.align));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % c.align, 0u) << c.size;
      const auto fill = static_cast<unsigned char>(pieces.size() * 31 + 7);
      for (std::size_t i = 0; i < c.size; ++i) p[i] = fill;
      pieces.push_back({p, c.size, fill});
    }
  }
  for (const Piece& piece : pieces)
    for (std::size_t i = 0; i < piece.size; ++i) ASSERT_EQ(piece.p[i], piece.fill);
  EXPECT_GE(arena.Reserved(), std::size_t{3} << 20);
}

TEST(NodeArena, TextCopiesEndWithNul) {
  NodeArena arena;
  std::vector<std::pair<const char*, std::string>> copies;
  for (int i = 0; i < 5000; ++i) {
    std::string s(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26));
    copies.emplace_back(arena.CopyText(s.data(), s.size()), s);
  }
  const std::string big(100000, 'x');
  copies.emplace_back(arena.CopyText(big.data(), big.size()), big);
  for (const auto& [copy, original] : copies) EXPECT_EQ(std::string(copy), original);
}

TEST(NodeArena, ReleaseAndResetKeepTheNewestBlocks) {
  NodeArena arena;
  std::vector<std::pair<char*, char>> pieces;
  for (int i = 0; i < 20000; ++i) {
    auto* p = static_cast<char*>(arena.Allocate(1000, 8));
    std::memset(p, 'a' + i % 26, 1000);
    pieces.emplace_back(p, static_cast<char>('a' + i % 26));
  }
  // Everything from the piece given on stays readable (ASan checks the blocks before it).
  for (std::size_t from : {std::size_t{5000}, std::size_t{5000}, std::size_t{15000}}) {
    arena.ReleaseBefore(pieces[from].first);
    for (std::size_t i = from; i < pieces.size(); ++i) ASSERT_EQ(pieces[i].first[999], pieces[i].second) << i;
  }
  arena.ReleaseBefore(&pieces);  // not in the arena: nothing happens
  EXPECT_EQ(pieces.back().first[0], pieces.back().second);
  arena.Reset();
  for (int i = 0; i < 5000; ++i) std::memset(arena.Allocate(1000, 8), 'z', 1000);
}

// A cleared arena serves the same allocations again from the blocks it has, the shared texts
// of before forgotten.
TEST(NodeArena, ClearedArenaServesAgainFromItsBlocks) {
  NodeArena arena;
  auto fill = [&](int round) {
    std::vector<std::pair<char*, char>> pieces;
    for (int i = 0; i < 3000; ++i) {
      const std::size_t size = 16 + static_cast<std::size_t>(i % 7) * 100;
      auto* p = static_cast<char*>(arena.Allocate(size, 8));
      std::memset(p, 'a' + (i + round) % 26, size);
      pieces.emplace_back(p + size - 1, static_cast<char>('a' + (i + round) % 26));
    }
    for (const auto& [last, c] : pieces) ASSERT_EQ(*last, c);
    EXPECT_STREQ(arena.ShareText("Id", 2), "Id");
  };
  fill(0);
  const std::size_t reserved = arena.Reserved();
  for (int round = 1; round < 4; ++round) {
    arena.Clear();
    fill(round);
    EXPECT_EQ(arena.Reserved(), reserved) << round;
  }
  arena.Clear();
  const char* big = static_cast<const char*>(arena.Allocate(reserved * 2, 8));  // larger than any block kept
  EXPECT_NE(big, nullptr);
  EXPECT_GT(arena.Reserved(), reserved);
}

}  // namespace
