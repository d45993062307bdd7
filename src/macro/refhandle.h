// RefHandle: the shared handle of the macro engine's values and work records.
//
// An intrusive, single-threaded reference count: a value and its handles are used by one
// thread at a time (the macro thread, or the GUI thread while the macro thread waits for it),
// so no atomic operations are needed. When the last handle goes, RefRelease(T*) (found by
// argument-dependent lookup) disposes of the object; pooled types put it back into a pool.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) : refs_(0) {}
  RefCounted& operator=(const RefCounted&) { return *this; }
  int RefCount() const { return refs_; }

 private:
  template <class T>
  friend class RefHandle;
  mutable int refs_ = 0;
};

template <class T>
class RefHandle {
 public:
  RefHandle() = default;
  RefHandle(std::nullptr_t) {}
  explicit RefHandle(T* p) : p_(p) {
    if (p_) ++p_->refs_;
  }
  RefHandle(const RefHandle& o) : p_(o.p_) {
    if (p_) ++p_->refs_;
  }
  RefHandle(RefHandle&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ~RefHandle() { Drop(); }

  RefHandle& operator=(const RefHandle& o) {
    if (o.p_) ++o.p_->refs_;
    Drop();
    p_ = o.p_;
    return *this;
  }
  RefHandle& operator=(RefHandle&& o) noexcept {
    if (this != &o) {
      Drop();
      p_ = o.p_;
      o.p_ = nullptr;
    }
    return *this;
  }
  RefHandle& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  void reset() {
    Drop();
    p_ = nullptr;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  long use_count() const { return p_ ? p_->refs_ : 0; }

  friend bool operator==(const RefHandle& a, const RefHandle& b) { return a.p_ == b.p_; }
  friend bool operator==(const RefHandle& a, std::nullptr_t) { return a.p_ == nullptr; }

 private:
  void Drop() {
    if (p_ && --p_->refs_ == 0) RefRelease(p_);
  }
  T* p_ = nullptr;
};

// A small per-thread free list of objects of one type. Disabled under AddressSanitizer so that
// a use after release is still found there.
#if defined(__SANITIZE_ADDRESS__)
#define SART_MACRO_POOL 0
#else
#define SART_MACRO_POOL 1
#endif

template <class T>
class ObjectPool {
 public:
  static constexpr std::size_t kKeep = 4096;

  // A pooled object (to be reset by the caller) or null.
  static T* Take() {
    if (!SART_MACRO_POOL || gone_) return nullptr;
    std::vector<T*>& free = Local().free_;
    if (free.empty()) return nullptr;
    T* p = free.back();
    free.pop_back();
    return p;
  }
  // Keeps the object for reuse, or deletes it when the pool is full or the thread ends.
  static void Give(T* p) {
    if (SART_MACRO_POOL && !gone_) {
      std::vector<T*>& free = Local().free_;
      if (free.size() < kKeep) {
        free.push_back(p);
        return;
      }
    }
    delete p;
  }

 private:
  ~ObjectPool() {
    gone_ = true;  // values released later in the thread's exit are deleted at once
    for (T* p : free_) delete p;
  }
  static ObjectPool& Local() {
    thread_local ObjectPool pool;
    return pool;
  }
  static thread_local bool gone_;
  std::vector<T*> free_;
};

template <class T>
thread_local bool ObjectPool<T>::gone_ = false;
