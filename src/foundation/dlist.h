// TIDoubleListImp: a doubly linked list of values, owning them, in the order they were put in.
// Store may be a std::vector for a list that grows at its tail (one block for all values rather
// than a node each); values put in at the head then move the others.
#pragma once

#include <cstddef>
#include <list>
#include <utility>

template <class T, class Store = std::list<T>>
class TIDoubleListImp {
 public:
  using iterator = typename Store::iterator;
  using const_iterator = typename Store::const_iterator;

  void AddAtHead(const T& v) { items_.insert(items_.begin(), v); }
  void AddAtHead(T&& v) { items_.insert(items_.begin(), std::move(v)); }
  void AddAtTail(const T& v) { items_.push_back(v); }
  void AddAtTail(T&& v) { items_.push_back(std::move(v)); }

  // First and last value; the list must not be empty.
  T& PeekHead() { return items_.front(); }
  const T& PeekHead() const { return items_.front(); }
  T& PeekTail() { return items_.back(); }
  const T& PeekTail() const { return items_.back(); }

  int GetItemsInContainer() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  void Flush() { items_.clear(); }
  // Room for n values in all, where the store keeps one block.
  void Reserve(std::size_t n)
    requires requires(Store& s, std::size_t k) { s.reserve(k); }
  {
    items_.reserve(n);
  }

  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

 private:
  Store items_;
};
