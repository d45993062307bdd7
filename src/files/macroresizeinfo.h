// The resize-macro project: its settings and its options in project order, one record for the
// whole run, filled by the project editor, saved and loaded as a project file and read by the
// resize-macro writer.
#pragma once

#include <memory>

#include "foundation/ansistring.h"

// One option: a whole layer (empty ObjectName) or the object of that name on the layer.
struct MacroResizeDataType {
  AnsiString Title;
  int Layer = 0;
  AnsiString OptionPict;  // full path of the option's picture
  AnsiString ObjectName;
  int Skip = 0;  // an option with a mark other than 0 is stepped over by Next
  std::unique_ptr<MacroResizeDataType> next;

  bool IsWholeLayer() const { return ObjectName.IsEmpty(); }
};

// A singly linked list that owns its options.
class MacroResizeDataList {
 public:
  MacroResizeDataList() = default;
  ~MacroResizeDataList();
  MacroResizeDataList(const MacroResizeDataList&) = delete;
  MacroResizeDataList& operator=(const MacroResizeDataList&) = delete;

  // The first option, whatever its mark; null when the list is empty.
  MacroResizeDataType* First() const { return first_.get(); }
  // The next option after option whose skip mark is 0; null at the end.
  static MacroResizeDataType* Next(const MacroResizeDataType* option);

  void Append(std::unique_ptr<MacroResizeDataType> option);
  // Puts option at the front, or right after after when given.
  void InsertAfter(MacroResizeDataType* after, std::unique_ptr<MacroResizeDataType> option);
  // Takes option out of the list and hands it over; null when it is not listed.
  std::unique_ptr<MacroResizeDataType> Remove(MacroResizeDataType* option);
  // Frees every option.
  void Clear();
  // Moves every option of other to the end of this list.
  void TakeAll(MacroResizeDataList& other);
  bool IsEmpty() const { return first_ == nullptr; }
  int Count() const;

 private:
  std::unique_ptr<MacroResizeDataType> first_;
  MacroResizeDataType* last_ = nullptr;  // the end, so that appending does not walk the list
};

// The project's settings and options.
struct MacroResizeInfoType {
  MacroResizeDataList list;
  AnsiString Header;
  int ResizeType = 0;  // 0 None .. 5 Size Both
  AnsiString HorzCaption;
  AnsiString VertCaption;
  AnsiString HorzPict;  // paths without extension
  AnsiString VertPict;
  bool Align = false;
};

// The run's one project record.
extern MacroResizeInfoType MacroResizeInfo;

// The names of the resize kinds, by ResizeType.
extern const char* const ResizeTypeNames[6];
