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

class NodeArena {
 public:
  NodeArena() = default;
  ~NodeArena() {
    while (blocks_) {
      Block* next = blocks_->next;
      std::free(blocks_);
      blocks_ = next;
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
      std::free(old);
    }
    cur_ = reinterpret_cast<char*>(blocks_) + sizeof(Block);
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
        std::free(old);
      }
      keptFrom_ = from;
      keptTo_ = from + b->size;
      return;
    }
  }

  // Bytes taken from the system so far.
  std::size_t Reserved() const { return reserved_; }

 private:
  struct Block {
    Block* next;
    std::size_t size;
  };
  static constexpr std::size_t kFirstBlock = 4096;
  // Blocks grow to the size of a large page: a big tree costs few page faults.
  static constexpr std::size_t kLargestBlock = std::size_t{2} << 20;

  void NewBlock(std::size_t atLeast) {
    std::size_t size = next_;
    if (next_ < kLargestBlock) next_ *= 2;
    if (size < atLeast + sizeof(Block)) size = atLeast + sizeof(Block);
    void* p = nullptr;
    if (size == kLargestBlock) {
      p = std::aligned_alloc(kLargestBlock, size);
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
  char* cur_ = nullptr;
  char* end_ = nullptr;
  std::size_t next_ = kFirstBlock;
  std::size_t reserved_ = 0;
  std::uintptr_t keptFrom_ = 0, keptTo_ = 0;  // the oldest block left by ReleaseBefore
};
