// The converter's own small drawing, built by the scripts and written as the converter's
// dialect of the YAML drawing document.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ansistring.h"
#include "foundation/yaml.h"
#include "model/arrow.h"
#include "model/colors.h"
#include "model/layer.h"

class ModelArrow {
 public:
  std::vector<ArrowBreakPoint> breaks;  // sorted by layer, at most one per layer
  AnsiString name;

  // Offset of the break with the greatest layer not above the given one; 0 when none.
  // A layer of -1 counts as 0.
  double xAt(int layer) const;
  double yAt(int layer) const;
  void setX(double x);  // at layer 0, keeping y
  void setY(double y);  // at layer 0, keeping x
};

// Replaces the offsets of the break of that layer, or adds the break and sorts (stable).
void insertArrowEntry(ModelArrow& arrow, int layer, double x, double y);

class ModelPoint {
 public:
  ModelPoint() = default;
  ModelPoint(const ModelPoint& other);
  ModelPoint& operator=(const ModelPoint& other);
  ModelPoint(ModelPoint&&) noexcept = default;
  ModelPoint& operator=(ModelPoint&&) noexcept = default;

  // "Open", "Closed", "Xarc" or "Corner".
  const char* pointType() const;
  // Sets the type from its name, as pointTypeFromName reads it.
  void setPointType(const AnsiString& typeName);
  // The type's number as setPointType reads the name (0 "Open", 1 "Closed", 2 "Xarc", 3 "Corner").
  static std::uint8_t pointTypeIndex(const AnsiString& typeName);
  const AnsiString& name() const;
  void setName(const AnsiString& text);

  // Replaces the point's arrow by a new one with a single break (layer 0, x, y).
  ModelArrow& newArrow(const AnsiString& arrowName, double ax, double ay);

  // A drawing holds a great many points: the fields are laid out without gaps (32 bytes), the
  // type is kept as a number and the name, which most points have not, apart.
  float x = 0;
  float y = 0;
  int notchType = 0;  // 0 none, 1 notch, 2 double notch, 3 tab, 4 double tab, 5 button
  std::uint8_t notchDir = 0;

 private:
  friend class ModelObject;
  std::uint8_t type_ = 1;  // index into the four type names

 public:
  std::unique_ptr<ModelArrow> arrow;  // owned; none when the point has no grading arrow

 private:
  std::unique_ptr<AnsiString> name_;
};

// Memory for the point blocks of a drawing's objects: handed out in order from big chunks and
// given back all at once when the arena goes (a drawing is built, written and dropped whole).
// Chunks grow with the drawing up to 2 MB, which are mapped in huge pages where the system
// allows them (filling them then costs a page fault every 2 MB, not every 4 KB).
class ModelPointArena {
 public:
  ModelPointArena() = default;
  ~ModelPointArena();
  ModelPointArena(const ModelPointArena&) = delete;
  ModelPointArena& operator=(const ModelPointArena&) = delete;
  // Bytes aligned for any point block.
  void* allocate(std::size_t bytes);

 private:
  std::vector<std::pair<void*, std::size_t>> chunks_;
  unsigned char* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t total_ = 0;
};

// The points of an object: added only at the end and never moved once added. They are kept
// in blocks that grow with the list (each as big as the list so far, 2 to 256 points), so that
// the many short lists of a big drawing cost one small block each.
class ModelPointList {
  struct Block;

 public:
  template <class P, class B>
  class Iter {
   public:
    Iter(B* block, std::uint32_t i) : block_(block), i_(i) {}
    P& operator*() const;
    P* operator->() const { return &**this; }
    Iter& operator++();
    bool operator==(const Iter& o) const { return block_ == o.block_ && i_ == o.i_; }
    bool operator!=(const Iter& o) const { return !(*this == o); }

   private:
    B* block_;
    std::uint32_t i_;
  };
  using iterator = Iter<ModelPoint, Block>;
  using const_iterator = Iter<const ModelPoint, const Block>;

  // Blocks come from the arena when one is given (it must outlive the list), else from the heap.
  explicit ModelPointList(ModelPointArena* arena = nullptr) : arena_(arena) {}
  ModelPointList(const ModelPointList&) = delete;
  ModelPointList& operator=(const ModelPointList&) = delete;
  ~ModelPointList() { clear(); }

  ModelPoint& emplace_back();
  void clear();
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  ModelPoint& front() { return *begin(); }
  const ModelPoint& front() const { return *begin(); }
  ModelPoint& back();
  iterator begin() { return {head_, 0}; }
  iterator end() { return {nullptr, 0}; }
  const_iterator begin() const { return {head_, 0}; }
  const_iterator end() const { return {nullptr, 0}; }

 private:
  struct Block {
    Block* next;
    std::uint32_t count;
    std::uint32_t capacity;
    ModelPoint* items() { return reinterpret_cast<ModelPoint*>(this + 1); }
    const ModelPoint* items() const { return reinterpret_cast<const ModelPoint*>(this + 1); }
  };
  static_assert(sizeof(Block) % alignof(ModelPoint) == 0);

  ModelPointArena* arena_;
  Block* head_ = nullptr;
  Block* tail_ = nullptr;
  std::size_t size_ = 0;
};

template <class P, class B>
P& ModelPointList::Iter<P, B>::operator*() const {
  return block_->items()[i_];
}

template <class P, class B>
ModelPointList::Iter<P, B>& ModelPointList::Iter<P, B>::operator++() {
  if (++i_ == block_->count) {
    block_ = block_->next;
    i_ = 0;
  }
  return *this;
}

class ModelObject {
 public:
  // Points in the arena when one is given (a drawing's, which outlives its objects).
  explicit ModelObject(const AnsiString& type, ModelPointArena* arena = nullptr);

  // A drawing holds a great many objects: they are carved from big chunks in huge pages and
  // their memory is kept for the next ones.
  static void* operator new(std::size_t bytes);
  static void operator delete(void* object, std::size_t bytes) noexcept;

  int groupId = 0;
  AnsiString groupName;
  ColorType color;  // flag clear, 0, 0, 0
  ModelPointList points;
  int layer = 0;
  AnsiString name;
  AnsiString type;  // upper case
  double size = 0;
  double angle = 0;
  AnsiString text;
  AnsiString pattern;
  int lineWidth = 1;
  AnsiString lineStyle = "0";

  ModelPoint& addPoint(const AnsiString& typeName, double px, double py);
  // The same with the type's number (ModelPoint::pointTypeIndex).
  ModelPoint& addPoint(std::uint8_t typeIndex, double px, double py);
};

class ModelDrawing {
 public:
  ModelDrawing();  // with the 24 default layers
  ModelDrawing(const ModelDrawing&) = delete;
  ModelDrawing& operator=(const ModelDrawing&) = delete;

  ModelPointArena pointArena;  // for the objects' points (declared first: goes last)
  std::vector<layerlist> layers;
  std::vector<std::unique_ptr<ModelObject>> objects;
};

// "open" -> "Open", "xarc" -> "Xarc", "corner" -> "Corner", anything else "Closed"; any case.
AnsiString pointTypeFromName(const AnsiString& name);
// Sets the notch type from "notch", "double_notch", "tab", "double_tab", "button"; any case;
// anything else sets 0.
void notchTypeFromName(ModelPoint& point, const AnsiString& name);
// Appends the 24 default layer records.
void initDefaultLayers(ModelDrawing& drawing);

// True when every number the document writes of the object is finite in the precision it
// keeps (coordinates in single precision). The document leaves other objects out.
bool objectIsFinite(const ModelObject& object);
// The line that names the objects the document leaves out, with their count by type; empty
// when there are none.
std::string objectsOutOfRange(const ModelDrawing& drawing);

pYamlStringList writePointYaml(const ModelPoint& point);
pYamlStringList writeObjectYaml(const ModelObject& object);
pYamlStringList writeDrawingYaml(const ModelDrawing& drawing);
// Writes the YAML document to the file through a temporary file that replaces it only when
// everything was written; false with a message naming the file otherwise.
bool writeDrawingYamlFile(const ModelDrawing& drawing, const std::string& path, std::string& error);
// The text of writeDrawingYaml, written line by line and handed to the sink in pieces of about
// 64 KB (large drawings never hold the whole document, nor any line list of it).
void writeDrawingYamlPieces(const ModelDrawing& drawing, const std::function<void(const std::string&)>& sink);
std::string writeDrawingYamlText(const ModelDrawing& drawing);
