// NodeArena: a bump allocator for the many small nodes of one parse. Everything handed out lives
// until the arena is destroyed; nothing is freed or destroyed one by one.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "foundation/poison.h"

class NodeArena {
 public:
  NodeArena() = default;
  ~NodeArena() {
    for (Block* list : {blocks_, spare_}) {
      while (list) {
        Block* next = list->next;
        FreeBlock(list);
        list = next;
      }
    }
  }
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;

  void* Allocate(std::size_t size, std::size_t align) {
    std::size_t pad = (align - reinterpret_cast<std::size_t>(cur_) % align) % align;
    if (cur_ == nullptr || size + pad > static_cast<std::size_t>(end_ - cur_)) {
      NewBlock(size + align);
      pad = (align - reinterpret_cast<std::size_t>(cur_) % align) % align;
    }
    char* p = cur_ + pad;
    cur_ = p + size;
    return p;
  }

  // Constructs a T in the arena; its destructor never runs, so T must not need one.
  template <class T, class... Args>
  T* New(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>);
    return new (Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  // A NUL-terminated copy of n characters.
  const char* CopyText(const char* s, std::size_t n) {
    char* p = static_cast<char*>(Allocate(n + 1, 1));
    if (n) std::memcpy(p, s, n);
    p[n] = '\0';
    return p;
  }

  // Forgets everything handed out; keeps the newest block for what comes next.
  void Reset() {
    if (!blocks_) return;
    while (Block* old = blocks_->next) {
      blocks_->next = old->next;
      FreeBlock(old);
    }
    cur_ = reinterpret_cast<char*>(blocks_) + sizeof(Block);
    shared_ = nullptr;
  }

  // Forgets everything handed out and keeps every block for what comes next: an arena used
  // again and again takes no memory from the system after its first use.
  void Clear() {
    while (Block* b = blocks_) {
      blocks_ = b->next;
      // Reads of what was handed out before are reported until the block is used again.
      SART_POISON(reinterpret_cast<char*>(b) + sizeof(Block), b->size - sizeof(Block));
      b->next = spare_;
      spare_ = b;
    }
    // The spare blocks, the largest first.
    Block* sorted = nullptr;
    while (Block* b = spare_) {
      spare_ = b->next;
      Block** at = &sorted;
      while (*at && (*at)->size > b->size) at = &(*at)->next;
      b->next = *at;
      *at = b;
    }
    spare_ = sorted;
    cur_ = end_ = nullptr;
    keptFrom_ = keptTo_ = 0;
    shared_ = nullptr;
  }

  // Frees the blocks made before the one that holds p, when p is in this arena: a builder that
  // reads the arena's objects in the order they were made gives back what it has read.
  void ReleaseBefore(const void* p) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    if (at >= keptFrom_ && at < keptTo_) return;  // the blocks before it are gone already
    for (Block* b = blocks_; b; b = b->next) {
      const auto from = reinterpret_cast<std::uintptr_t>(b);
      if (at < from || at >= from + b->size) continue;
      while (Block* old = b->next) {
        b->next = old->next;
        FreeBlock(old);
      }
      shared_ = nullptr;  // its texts may have gone
      keptFrom_ = from;
      keptTo_ = from + b->size;
      return;
    }
  }

  // The same for a text, shared with an earlier copy of it when one is at hand: the names and
  // numbers of a program repeat.
  const char* ShareText(const char* s, std::size_t n) {
    if (n > kShortText) return CopyText(s, n);
    if (!shared_) {
      shared_ = static_cast<const char**>(Allocate(kSharedSlots * sizeof(const char*), alignof(const char*)));
      for (std::size_t i = 0; i < kSharedSlots; ++i) shared_[i] = nullptr;
    }
    std::size_t h = n;
    for (std::size_t i = 0; i < n; ++i) h = h * 31 + static_cast<unsigned char>(s[i]);
    const char*& slot = shared_[h % kSharedSlots];
    if (slot && std::strncmp(slot, s, n) == 0 && slot[n] == '\0') return slot;
    return slot = CopyText(s, n);
  }

  // Bytes taken from the system so far.
  std::size_t Reserved() const { return reserved_; }

  // A point to come back to: Release takes back everything handed out after it, keeping the
  // blocks it took for the next allocations.
  struct Mark {
    const void* block;
    char* cur;
    char* end;
  };
  Mark GetMark() const { return {blocks_, cur_, end_}; }
  void Release(const Mark& m) {
    while (blocks_ && blocks_ != m.block) {
      Block* next = blocks_->next;
      blocks_->next = spare_;
      spare_ = blocks_;
      blocks_ = next;
    }
    cur_ = m.cur;
    end_ = m.end;
    shared_ = nullptr;  // it may lie in what was taken back
  }

 private:
  struct Block {
    Block* next;
    std::size_t size;
  };
  static constexpr std::size_t kFirstBlock = 4096;
  static constexpr std::size_t kShortText = 15;    // longest text ShareText shares
  static constexpr std::size_t kSharedSlots = 64;
  // Blocks grow to the size of a large page: a big tree costs few page faults.
  static constexpr std::size_t kLargestBlock = std::size_t{2} << 20;

#if SART_ASAN
  // Under AddressSanitizer blocks come from malloc, so that it sees reads of released blocks.
  static void* MapLargeBlock() { return std::aligned_alloc(kLargestBlock, kLargestBlock); }
  static void FreeBlock(Block* b) { std::free(b); }
#else
  // Large blocks are mapped: a released one goes back to the system at once.
  static void* MapLargeBlock() {
    void* p = mmap(nullptr, 2 * kLargestBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t from = (at + kLargestBlock - 1) & ~(kLargestBlock - 1);
    if (from > at) munmap(p, from - at);
    if (from + kLargestBlock < at + 2 * kLargestBlock)
      munmap(reinterpret_cast<void*>(from + kLargestBlock), at + 2 * kLargestBlock - from - kLargestBlock);
    return reinterpret_cast<void*>(from);
  }
  static void FreeBlock(Block* b) {
    if (b->size == kLargestBlock)
      munmap(b, kLargestBlock);
    else
      std::free(b);
  }
#endif

  void NewBlock(std::size_t atLeast) {
    if (spare_ && spare_->size >= atLeast + sizeof(Block)) {
      Block* b = spare_;
      spare_ = b->next;
      SART_UNPOISON(reinterpret_cast<char*>(b) + sizeof(Block), b->size - sizeof(Block));
      b->next = blocks_;
      blocks_ = b;
      cur_ = reinterpret_cast<char*>(b) + sizeof(Block);
      end_ = reinterpret_cast<char*>(b) + b->size;
      return;
    }
    std::size_t size = next_;
    if (next_ < kLargestBlock) next_ *= 2;
    if (size < atLeast + sizeof(Block)) size = atLeast + sizeof(Block);
    void* p = nullptr;
    if (size == kLargestBlock) {
      p = MapLargeBlock();
#ifdef MADV_HUGEPAGE
      if (p) madvise(p, size, MADV_HUGEPAGE);
#endif
    } else {
      p = std::malloc(size);
    }
    if (!p) throw std::bad_alloc();
    auto* b = static_cast<Block*>(p);
    b->next = blocks_;
    b->size = size;
    blocks_ = b;
    reserved_ += size;
    cur_ = reinterpret_cast<char*>(b) + sizeof(Block);
    end_ = reinterpret_cast<char*>(b) + size;
  }

  Block* blocks_ = nullptr;
  Block* spare_ = nullptr;  // blocks taken back by Release
  char* cur_ = nullptr;
  char* end_ = nullptr;
  std::size_t next_ = kFirstBlock;
  std::size_t reserved_ = 0;
  std::uintptr_t keptFrom_ = 0, keptTo_ = 0;  // the oldest block left by ReleaseBefore
  const char** shared_ = nullptr;             // recent short texts by hash, in the arena
};
