// State of one macro run that several built-ins share, and the checks of the object, point and
// selection values built-ins are given.
//
// Object and point values hold bare references, so a value may outlive what it refers to. The
// run keeps every object and point it handed to the macro together with the drawing it came
// from, and forgets each one the moment it is destroyed (DrawFlags tells every ItemWatcher): a
// value is usable when it is known here, still alive and of the drawing being edited, all
// found in constant time.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "macro/parsemacro.h"
#include "model/itemwatch.h"

class DrawingData;
class ObjectClass;
class PointClass;
class SelectType;

// The message of an empty, deleted or foreign object, point or selection value.
extern const char* const kExpectingType;

// Items and the drawing each was handed out from: open addressing on the item's address, so a
// registration allocates nothing but the table's growth. A slot is one word: the address, and
// above it the number of the drawing (numbers are reused once no item of theirs is left).
class ItemTable {
 public:
  void Set(const DrawFlags* item, const DrawingData* drawing);
  // The drawing of the item, or none.
  const DrawingData* Get(const DrawFlags* item) const;
  void Erase(const DrawFlags* item);

 private:
  static constexpr int kAddressBits = 48;
  static constexpr std::uintptr_t kAddressMask = (std::uintptr_t{1} << kAddressBits) - 1;
  struct Drawing {
    const DrawingData* drawing = nullptr;
    std::size_t items = 0;  // none: the number is free
  };
  std::size_t Home(std::uintptr_t address) const;
  // The number of the drawing, counting one item more for it.
  std::uintptr_t Take(const DrawingData* drawing);
  // One item of the drawing numbered so is gone.
  void Drop(std::uintptr_t slot);
  void Grow();

  // Zeroed words; big ones in large pages, which a table grown past them faults in few at a time.
  class Slots {
   public:
    Slots() = default;
    explicit Slots(std::size_t n);
    Slots(Slots&& o) noexcept : data_(o.data_), size_(o.size_) { o.data_ = nullptr, o.size_ = 0; }
    Slots& operator=(Slots&& o) noexcept;
    ~Slots();
    std::uintptr_t& operator[](std::size_t i) { return data_[i]; }
    const std::uintptr_t& operator[](std::size_t i) const { return data_[i]; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const std::uintptr_t* begin() const { return data_; }
    const std::uintptr_t* end() const { return data_ + size_; }

   private:
    std::uintptr_t* data_ = nullptr;
    std::size_t size_ = 0;
  };
  Slots slots_;
  std::size_t used_ = 0;
  std::vector<Drawing> drawings_;
  std::size_t lastNumber_ = 0;
};

class BuiltinRun : public ItemWatcher {
 public:
  BuiltinRun() = default;
  ~BuiltinRun() override;

  // The item, alive now, is of the drawing.
  void Register(const DrawFlags* item, DrawingData* drawing);
  // The item was registered for the drawing and has not been destroyed since.
  bool IsLive(const DrawFlags* item, const DrawingData* drawing) const;

  // The entry of the selection loop (loop_sel); each becomes none when destroyed.
  void SetSelEntry(ObjectClass* object, PointClass* point);
  ObjectClass* SelObject() const;
  PointClass* SelPoint() const;

  // Selections made by newselection: the run owns them until deselect, erase or its end (the
  // end of the thread, or the next program start on it).
  SelectType* Adopt(std::unique_ptr<SelectType> selection);
  bool Owns(const SelectType* selection) const { return selections_.count(selection) != 0; }
  // Gives up ownership (the selection deletes itself, or the caller deletes it).
  std::unique_ptr<SelectType> Release(SelectType* selection);

  // ResultPoint of the maths built-ins.
  double resultX = 0;
  double resultY = 0;

 protected:
  void ForgetItem(const DrawFlags* item) override;

 private:
  mutable std::mutex mutex_;
  ItemTable items_;
  const DrawFlags* selObject_ = nullptr;
  const DrawFlags* selPoint_ = nullptr;
  ObjectClass* selObjectPtr_ = nullptr;
  PointClass* selPointPtr_ = nullptr;
  std::unordered_map<const SelectType*, std::unique_ptr<SelectType>> selections_;
};

// The run of the calling thread (the macro thread runs one program); begun afresh by every
// program start (FillBuiltinTable), ended with the thread or by EndBuiltinRun.
BuiltinRun& CurrentRun();
void BeginBuiltinRun();
// Releases the selections and forgets the values of the thread's run.
void EndBuiltinRun();

// Argument readers of the built-ins: the object, point or selection of argument i, or none
// after raising "Function expecting type" on the node when the value is empty, destroyed or
// not of the current drawing.
ObjectClass* ObjectArg(ParseMacro& p, Symbol* node, const ParamTypePtr& r, int i);
PointClass* PointArg(ParseMacro& p, Symbol* node, const ParamTypePtr& r, int i);
SelectType* SelectionArg(ParseMacro& p, Symbol* node, const ParamTypePtr& r, int i);
// The same for values that may be empty (none without error then); false after an error.
bool OptionalObjectArg(ParseMacro& p, Symbol* node, const ParamTypePtr& r, int i, ObjectClass*& object);
bool OptionalPointArg(ParseMacro& p, Symbol* node, const ParamTypePtr& r, int i, PointClass*& point);

// Result setters that make the object or point usable by later calls.
void ReturnObject(const GenericVarPtr& result, ObjectClass* object);
void ReturnPoint(const GenericVarPtr& result, PointClass* point);

// Argument readers of plain values.
double NumberArg(const ParamTypePtr& r, int i);
// For the built-ins that keep numbers in the drawing, the view or the settings: whether the
// value of argument number (1-based) is finite; otherwise raises "Argument N is not a finite
// number: nan" (or inf, -inf) on the node. FiniteArgs checks the values at the positions given
// (0-based), each the argument of that position.
bool FiniteNumber(ParseMacro& p, Symbol* node, double value, int argument);
bool FiniteArgs(ParseMacro& p, Symbol* node, const ParamTypePtr& r, std::initializer_list<int> positions);
int IntArg(const ParamTypePtr& r, int i);  // truncated toward zero (TruncToInt)
AnsiString TextArg(const ParamTypePtr& r, int i);
