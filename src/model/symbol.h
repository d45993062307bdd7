// Symbol blocks: named groups of objects stored once in a drawing and shown by insertion
// objects (kind 'I'). Block coordinates are relative to the block's origin (0, 0).
#pragma once

#include <memory>
#include <vector>

#include "model/nametype.h"

class ObjectClass;

class SymbolClass : public NameType {
 public:
  explicit SymbolClass(const AnsiString& blockName = AnsiString()) { name = blockName; }
  ~SymbolClass();
  SymbolClass(const SymbolClass&) = delete;
  SymbolClass& operator=(const SymbolClass&) = delete;

  // A new object of that kind (defaults from the current drawing) at the end of the block.
  ObjectClass* NewObject(int kind);
  // Unlinks and deletes the object; nothing when it is none or not in the block.
  void DeleteObject(ObjectClass* object);
  void Clear();
  // A new block of the same name with copies of the objects in order.
  std::unique_ptr<SymbolClass> Clone() const;

  int ObjectCount() const;
  // 0-based; none outside the list.
  ObjectClass* ObjectAt(int index) const;

  ObjectClass* firstObject = nullptr;  // owned, linked through ObjectClass::next
  ObjectClass* lastObject = nullptr;
};

// A drawing's blocks; a new block goes to the front. Names are compared exactly.
class SymbolListType {
 public:
  using List = std::vector<std::unique_ptr<SymbolClass>>;

  SymbolClass* AddFront(std::unique_ptr<SymbolClass> block);
  void Append(std::unique_ptr<SymbolClass> block);
  // Takes the block out of the list (the caller then owns it); none when it is not in it.
  std::unique_ptr<SymbolClass> Take(const SymbolClass* block);
  // The first block of that name, or none.
  SymbolClass* Find(const AnsiString& blockName) const;
  void Clear() { blocks.clear(); }
  int Count() const { return static_cast<int>(blocks.size()); }
  bool IsEmpty() const { return blocks.empty(); }

  List::const_iterator begin() const { return blocks.begin(); }
  List::const_iterator end() const { return blocks.end(); }

 private:
  List blocks;
};
