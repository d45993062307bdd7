/*
 * Builds the drawing model in memory and writes it out as a YAML document. Objects come from a
 * process-wide pool, and their points lie in linked blocks taken from an arena or the heap, so
 * adding a point never moves earlier ones. Coordinates are narrowed to float on entry; a value
 * that does not fit becomes infinite, and the document writer later skips the whole object. Text,
 * line list and file output share one writer, which hands finished pieces to a sink. An arena must
 * outlive the lists that use it, because clearing a list still walks its blocks.
 */
#include "converter/modeldrawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <string_view>
#include <type_traits>

#include "converter/convstring.h"
#include "foundation/atomicfile.h"
#include "foundation/poison.h"
#include "model/convyaml.h"

// ---- arrows ----

static const ArrowBreakPoint* BreakAtOrBelow(const ModelArrow& arrow, int layer) {
  // Layers below 0 are looked up as layer 0.
  if (layer < 0) layer = 0;
  const ArrowBreakPoint* found = nullptr;
  // The scan does not rely on the order of the breaks. With breaks at layers 0, 3 and 7, layer 5
  // finds the one at 3 and layer 7 the one at 7; if all lie above the layer, the result is null.
  for (const auto& b : arrow.breaks)
    if (b.layer <= layer && (!found || b.layer >= found->layer)) found = &b;
  return found;
}

// An arrow without a break at or below the layer gives 0, the same answer as a break that lies at
// 0.
double ModelArrow::xAt(int layer) const {
  const ArrowBreakPoint* b = BreakAtOrBelow(*this, layer);
  return b ? b->x : 0;
}

double ModelArrow::yAt(int layer) const {
  const ArrowBreakPoint* b = BreakAtOrBelow(*this, layer);
  return b ? b->y : 0;
}

// Each setter rewrites the layer 0 break and reads the other coordinate back first, so it is kept.
// On an empty arrow setX(5) creates the break (5, 0), and setY(2) then makes it (5, 2).
void ModelArrow::setX(double x) { insertArrowEntry(*this, 0, x, yAt(0)); }
void ModelArrow::setY(double y) { insertArrowEntry(*this, 0, xAt(0), y); }

// Overwrites the break of that layer or adds one, so inserting through here keeps one break per
// layer in ascending order. Adding can move the breaks in memory, which ends pointers to them.
void insertArrowEntry(ModelArrow& arrow, int layer, double x, double y) {
  for (auto& b : arrow.breaks) {
    if (b.layer == layer) {
      b.x = x;
      b.y = y;
      return;
    }
  }
  arrow.breaks.emplace_back(layer, x, y);
  std::stable_sort(arrow.breaks.begin(), arrow.breaks.end(),
                   [](const ArrowBreakPoint& a, const ArrowBreakPoint& b) { return a.layer < b.layer; });
}

// ---- points ----

ModelPoint::ModelPoint(const ModelPoint& o)
    : x(o.x), y(o.y), notchType(o.notchType), notchDir(o.notchDir), type_(o.type_),
      arrow(o.arrow ? std::make_unique<ModelArrow>(*o.arrow) : nullptr),
      name_(o.name_ ? std::make_unique<AnsiString>(*o.name_) : nullptr) {}

// The deep copy is made first, so if an allocation throws, this point is unchanged. The inner
// assignment must pick a move assignment; with only this operator it would call itself without
// end.
ModelPoint& ModelPoint::operator=(const ModelPoint& o) {
  if (this != &o) {
    ModelPoint copy(o);
    *this = std::move(copy);
  }
  return *this;
}

// Replaces an arrow the point already has, which ends references to the old one.
ModelArrow& ModelPoint::newArrow(const AnsiString& arrowName, double ax, double ay) {
  arrow = std::make_unique<ModelArrow>();
  arrow->name = arrowName;
  arrow->setX(ax);
  arrow->setY(ay);
  return *arrow;
}

namespace {
// The position in this table is what type_ stores, so its order must agree with PointTypeIndex.
const char* const kPointTypes[] = {"Open", "Closed", "Xarc", "Corner"};

// Case does not matter, and any name not tested here, the empty one included, counts as 1,
// "Closed".
std::uint8_t PointTypeIndex(const AnsiString& name) {
  AnsiString n = name.LowerCase();
  if (n == "open") return 0;
  if (n == "xarc") return 2;
  if (n == "corner") return 3;
  return 1;
}
}  // namespace

// Brings a name to its written form: "XARC" gives "Xarc", an unknown name "Closed".
AnsiString pointTypeFromName(const AnsiString& name) { return kPointTypes[PointTypeIndex(name)]; }

const char* ModelPoint::pointType() const { return kPointTypes[type_]; }
void ModelPoint::setPointType(const AnsiString& typeName) { type_ = PointTypeIndex(typeName); }
std::uint8_t ModelPoint::pointTypeIndex(const AnsiString& typeName) { return PointTypeIndex(typeName); }

// Unnamed points share one static empty string, so the returned reference is valid for them too.
// For a named point it ends with the next setName.
const AnsiString& ModelPoint::name() const {
  static const AnsiString none;
  return name_ ? *name_ : none;
}

void ModelPoint::setName(const AnsiString& text) {
  if (text.IsEmpty())
    name_.reset();
  else
    name_ = std::make_unique<AnsiString>(text);
}

// Stores the position in the table plus one, so "Tab" gives 3; 0 means that no name matched.
void notchTypeFromName(ModelPoint& point, const AnsiString& name) {
  static const char* const kNames[] = {"notch", "double_notch", "tab", "double_tab", "button"};
  AnsiString n = name.LowerCase();
  point.notchType = 0;
  for (int i = 0; i < 5; ++i)
    if (n == kNames[i]) point.notchType = i + 1;
}

static_assert(sizeof(ModelPoint) <= 32, "a point's fields leave no gaps");

// ---- point lists ----

ModelPointArena::~ModelPointArena() {
  // Only the chunks are released; no point destructor runs here, so names and arrows of points
  // have to be freed by their lists beforehand.
  for (const auto& [chunk, size] : chunks_) YamlBigFree(chunk, size);
}

void* ModelPointArena::allocate(std::size_t bytes) {
  // Rounds up to the strictest standard alignment, so the next request starts aligned as well:
  // with 16 bytes, 40 becomes 48.
  bytes = (bytes + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  if (bytes > left_) {
    // A new chunk is as large as all earlier ones together, within 64 KB and 2 MB: 64, 64, 128,
    // 256 KB and so on. A larger request gets a chunk of its own size. What was left of the
    // previous chunk is not used again.
    const std::size_t size = std::max(bytes, std::clamp<std::size_t>(total_, std::size_t{64} << 10, std::size_t{2} << 20));
    // The entry is made before the memory is obtained, so that a failure to grow the vector cannot
    // lose a chunk.
    chunks_.emplace_back(nullptr, size);
    chunks_.back().first = YamlBigAllocate(size);
    next_ = static_cast<unsigned char*>(chunks_.back().first);
    left_ = size;
    total_ += size;
  }
  void* p = next_;
  next_ += bytes;
  left_ -= bytes;
  return p;
}

ModelPoint& ModelPointList::emplace_back() {
  if (!tail_ || tail_->count == tail_->capacity) {
    // Blocks grow with the list: 2, 2, 4, 8 points and on up to 256, so short lists stay small and
    // long ones need few blocks.
    const auto capacity = static_cast<std::uint32_t>(std::clamp<std::size_t>(size_, 2, 256));
    const std::size_t bytes = sizeof(Block) + capacity * sizeof(ModelPoint);
    void* memory = arena_ ? arena_->allocate(bytes) : ::operator new(bytes);
    // The points follow the header in the same memory and are constructed one at a time; count
    // covers the constructed ones only.
    Block* block = new (memory) Block{nullptr, 0, capacity};
    (tail_ ? tail_->next : head_) = block;
    tail_ = block;
  }
  ModelPoint* p = new (tail_->items() + tail_->count) ModelPoint();
  ++tail_->count;
  ++size_;
  return *p;
}

// The list must not be empty, as tail_ is null then.
ModelPoint& ModelPointList::back() { return tail_->items()[tail_->count - 1]; }

// Point destructors run in either case, since names and arrows are on the heap. Block memory is
// freed only without an arena; otherwise it stays with the arena. The next pointer is read before
// its block goes.
void ModelPointList::clear() {
  for (Block* b = head_; b;) {
    Block* next = b->next;
    for (std::uint32_t i = 0; i < b->count; ++i) b->items()[i].~ModelPoint();
    b->~Block();
    if (!arena_) ::operator delete(b);
    b = next;
  }
  head_ = tail_ = nullptr;
  size_ = 0;
}

// ---- objects and drawing ----

ModelObject::ModelObject(const AnsiString& t, ModelPointArena* arena) : points(arena), type(t.UpperCase()) {}

namespace {

// Memory of the objects: chunks of 2 MB, never given back; dropped objects' blocks are reused.
struct ObjectPool {
  std::mutex mutex;
  void* free = nullptr;  // each free block begins with the next one's address
  // The unused rest of the current chunk, cut from the front once the free list is empty.
  unsigned char* next = nullptr;
  std::size_t left = 0;
};

ObjectPool& Objects() {
  // A plain static object would be destroyed at exit, and a model object deleted after that would
  // lock a dead mutex.
  static ObjectPool* pool = new ObjectPool;  // lives as long as the process
  return *pool;
}

constexpr std::size_t kObjectBytes = (sizeof(ModelObject) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);

}  // namespace

void* ModelObject::operator new(std::size_t bytes) {
  // A class derived from ModelObject can be larger than a slot, so other sizes go to the global
  // heap. operator delete makes the same test, which returns each block to where it came from.
  if (bytes != sizeof(ModelObject)) return ::operator new(bytes);
  ObjectPool& pool = Objects();
  std::lock_guard<std::mutex> lock(pool.mutex);
  void* p;
  if (pool.free) {
    p = pool.free;
    // The block was poisoned when it was dropped and must be opened before the new object is built
    // in it.
    SART_UNPOISON(p, kObjectBytes);
    pool.free = *static_cast<void**>(p);
  } else {
    if (pool.left < kObjectBytes) {
      constexpr std::size_t kChunk = std::size_t{2} << 20;
      pool.next = static_cast<unsigned char*>(YamlBigAllocate(kChunk));
      pool.left = kChunk;
    }
    p = pool.next;
    pool.next += kObjectBytes;
    pool.left -= kObjectBytes;
  }
  return p;
}

void ModelObject::operator delete(void* object, std::size_t bytes) noexcept {
  if (!object) return;
  if (bytes != sizeof(ModelObject)) {
    ::operator delete(object);
    return;
  }
  ObjectPool& pool = Objects();
  std::lock_guard<std::mutex> lock(pool.mutex);
  *static_cast<void**>(object) = pool.free;
  pool.free = object;
  // The link at the front stays outside the poisoned range, because it belongs to the free list
  // now.
  SART_POISON(static_cast<unsigned char*>(object) + sizeof(void*), kObjectBytes - sizeof(void*));
}

namespace {

// A coordinate in the single precision that points keep; beyond its range an infinity of the
// value's sign, which leaves the object out of the document.
float PointCoordinate(double v) {
  if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
  // Tested before the cast, since converting a double beyond float's range is undefined in C++:
  // 1e39 gives plus infinity, -1e39 minus infinity.
  if (std::fabs(v) > std::numeric_limits<float>::max()) return v < 0 ? -HUGE_VALF : HUGE_VALF;
  return static_cast<float>(v);
}

}  // namespace

ModelPoint& ModelObject::addPoint(const AnsiString& typeName, double px, double py) {
  ModelPoint& p = points.emplace_back();
  p.x = PointCoordinate(px);
  p.y = PointCoordinate(py);
  p.setPointType(typeName);
  return p;
}

ModelPoint& ModelObject::addPoint(std::uint8_t typeIndex, double px, double py) {
  ModelPoint& p = points.emplace_back();
  p.x = PointCoordinate(px);
  p.y = PointCoordinate(py);
  // An index above 3 becomes 1, "Closed", which keeps pointType() inside its table.
  p.type_ = typeIndex < 4 ? typeIndex : 1;
  return p;
}

ModelDrawing::ModelDrawing() { initDefaultLayers(*this); }

// Appends 24 layers after those already there, numbered from 0 whatever their position in the
// list.
void initDefaultLayers(ModelDrawing& drawing) {
  std::size_t first = drawing.layers.size();
  for (int i = 0; i < 24; ++i) {
    layerlist l;
    l.number = i;
    l.name = "Layer" + ConvNumberText(i);
    l.on = 1;
    l.cutRatio = 1;
    l.locked = 0;
    // Runs through palette entries 1 to 15 and starts again: layer 13 gets 14, layer 14 gets 15 in
    // place of 0, layer 15 gets 1.
    int entry = (i + 1) % 15;
    l.color = ColorType::FromPalette(entry == 0 ? 15 : entry);
    drawing.layers.push_back(l);
  }
  // Layer 0 is the exception and takes entry 0; first finds it even when the drawing had layers
  // before.
  drawing.layers[first].color = ColorType::FromPalette(0);
}

// ---- the document ----

namespace {

// A number as ConvNumberText writes it, without a string of its own.
template <class T>
std::string_view NumberText(T v, char (&buf)[32]) {
  // Floating-point values get six significant digits, so 1234567.0 gives 1.23457e+06. The view
  // points into buf and ends when buf is used again.
  std::to_chars_result r;
  if constexpr (std::is_floating_point_v<T>)
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  else
    r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string_view(buf, static_cast<std::size_t>(r.ptr - buf));
}

// A number text of NumberText that the writer puts down as it stands: a finite value without
// an exponent (the plain form of a number, unchanged).
bool WrittenAsItStands(std::string_view number) {
  // Letters fail the test, which sends "inf", "nan" and "1e+06" to the general path.
  for (char c : number)
    if (c != '-' && c != '.' && (c < '0' || c > '9')) return false;
  return true;
}

// Nothing checks the room left; the caller's buffer must be large enough.
void Append(char*& at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  at += text.size();
}

void WritePoint(YamlLineWriter& out, const ModelPoint& p) {
  char buf[32];
  // Most points have no name and no arrow, and numbers that stand as they are: their lines
  // are laid out here at once.
  if (!p.arrow && p.name().IsEmpty()) {
    char bx[32], by[32], bd[32], bn[32];
    const std::string_view x = ConvFloatText(p.x, bx);
    const std::string_view y = ConvFloatText(p.y, by);
    if (WrittenAsItStands(x) && WrittenAsItStands(y)) {
      const std::string_view d = NumberText(static_cast<int>(p.notchDir), bd);
      const std::string_view n = NumberText(p.notchType, bn);
      // Fixed text and the longest type name take 54 characters and the four numbers at most 32
      // each, 182 in all. Keys added here must keep the sum within the buffer, and must match the
      // general path below in order and form.
      char lines[256];
      char* at = lines;
      Append(at, "Name: \"\"\nX: ");
      Append(at, x);
      Append(at, "\nY: ");
      Append(at, y);
      Append(at, "\nNotchDir: ");
      Append(at, d);
      Append(at, "\nNotch: ");
      Append(at, n);
      Append(at, "\nPointType: ");
      Append(at, p.pointType());
      Append(at, "\n");
      out.AddFormedLines(std::string_view(lines, static_cast<std::size_t>(at - lines)));
      return;
    }
  }
  out.AddKeyText("Name", p.name().str());
  out.AddKeyValue("X", NumberText(static_cast<double>(p.x), buf));
  out.AddKeyValue("Y", NumberText(static_cast<double>(p.y), buf));
  out.AddKeyValue("NotchDir", NumberText(static_cast<int>(p.notchDir), buf));
  out.AddKeyValue("Notch", NumberText(p.notchType, buf));
  // Only the breaks of the arrow are written, not its name.
  if (p.arrow) out.AddKeyBlock("Arrow", *writeArrowYaml(p.arrow->breaks));
  out.AddKeyValue("PointType", p.pointType());
}

const char* LineStyleName(const AnsiString& text) {
  static const char* const kNames[] = {"SOLID_LINE", "DOTTED_LINE", "CENTER_LINE", "DASHED_LINE", "USERBIT_LINE"};
  const std::string& t = text.str();
  // Just a single digit from 0 to 4 selects a style: "2" gives CENTER_LINE, while "12", "7" and
  // the empty text give SOLID_LINE.
  if (t.size() == 1 && t[0] >= '0' && t[0] <= '4') return kNames[t[0] - '0'];
  return "SOLID_LINE";
}

void WriteObject(YamlLineWriter& out, const ModelObject& o) {
  char buf[32];
  out.AddKeyText("Name", o.name.str());
  out.AddKeyValue("Layer", NumberText(o.layer, buf));
  out.BeginKeyBlock("Color", false);
  writeColorYaml(out, o.color);
  out.EndBlock();
  if (o.groupId > 0) {
    out.AddKeyValue("GroupId", NumberText(o.groupId, buf));
    if (!o.groupName.IsEmpty()) out.AddKeyText("Group", o.groupName.str());
  }
  // These comparisons are exact and rely on the constructor having put the type in upper case. A
  // type that matches none gets no Type key, but its points are still written.
  if (o.type == "TEXT") {
    out.AddKeyValue("Type", "Text");
    out.AddKeyValue("Size", NumberText(o.size, buf));
    out.AddKeyValue("Angle", NumberText(o.angle, buf));
    out.AddKeyText("Text", o.text.str());
    out.AddKeyValue("Font", "Sartova");
  } else if (o.type == "DIM") {
    out.AddKeyValue("Type", "Dim");
    out.AddKeyValue("DimType", "A");
  } else if (o.type == "MARKER" || o.type == "POLY") {
    out.AddKeyValue("Type", "Poly");
    out.AddKeyValue("Pattern", o.pattern.str());
    out.AddKeyValue("LineWidth", NumberText(o.lineWidth, buf));
    out.AddKeyValue("LineStyle", LineStyleName(o.lineStyle));
  } else if (o.type == "INSERTION") {
    out.AddKeyValue("Type", "Symbol");
  }
  out.BeginKeyBlock("Points", true);
  for (const auto& p : o.points) {
    out.BeginListItem();
    WritePoint(out, p);
    out.EndBlock();
  }
  out.EndBlock();
}

// The document in pieces of about `piece` bytes. A YAML document is UTF-8, as the drawing's
// texts are.
void WriteDrawing(const ModelDrawing& d, std::size_t piece, const std::function<void(const std::string&)>& sink) {
  const YamlUtf8Texts utf8;
  std::string text;
  YamlLineWriter out(text);
  out.BeginKeyBlock("Symbols", true);
  out.EndBlock();
  out.BeginKeyBlock("Objects", true);
  for (const auto& o : d.objects) {
    if (!objectIsFinite(*o)) continue;
    out.BeginListItem();
    WriteObject(out, *o);
    out.EndBlock();
    // Checked between objects only, so a piece is not cut inside one and may exceed the size by
    // the last object. The writer goes on appending to the same, now empty, string.
    if (text.size() >= piece) {
      sink(text);
      text.clear();
    }
  }
  out.EndBlock();
  out.BeginKeyBlock("Layers", true);
  for (const auto& l : d.layers) {
    out.BeginListItem();
    out.AddLines(*writeLayerYaml(l));
    out.EndBlock();
  }
  out.EndBlock();
  // The rest, which holds at least the layer section, goes out whatever its size.
  sink(text);
}

}  // namespace

bool objectIsFinite(const ModelObject& o) {
  if (!std::isfinite(o.size) || !std::isfinite(o.angle)) return false;
  for (const ModelPoint& p : o.points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    if (p.arrow)
      for (const ArrowBreakPoint& b : p.arrow->breaks)
        if (!std::isfinite(b.x) || !std::isfinite(b.y)) return false;
  }
  return true;
}

// Uses the same test as the writer, so the counts match what is skipped. Kinds appear in order of
// first occurrence, as in "Left out 3 objects with numbers out of range (POLY 2, TEXT 1)"; the
// text is empty when nothing is left out.
std::string objectsOutOfRange(const ModelDrawing& d) {
  std::vector<std::pair<std::string, std::size_t>> kinds;
  std::size_t total = 0;
  for (const auto& o : d.objects) {
    if (objectIsFinite(*o)) continue;
    ++total;
    auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == o->type.str(); });
    if (it == kinds.end())
      kinds.emplace_back(o->type.str(), 1);
    else
      ++it->second;
  }
  if (total == 0) return {};
  std::string text = "Left out " + std::to_string(total) + (total == 1 ? " object" : " objects") +
                     " with numbers out of range (";
  for (std::size_t i = 0; i < kinds.size(); ++i)
    text += (i ? ", " : "") + kinds[i].first + " " + std::to_string(kinds[i].second);
  return text + ")";
}

pYamlStringList writePointYaml(const ModelPoint& p) {
  const YamlUtf8Texts utf8;
  std::string text;
  YamlLineWriter out(text);
  WritePoint(out, p);
  return YamlLinesOf(text);
}

// Writes the object even if it has infinite numbers; only the drawing writer skips those.
pYamlStringList writeObjectYaml(const ModelObject& o) {
  const YamlUtf8Texts utf8;
  std::string text;
  YamlLineWriter out(text);
  WriteObject(out, o);
  return YamlLinesOf(text);
}

pYamlStringList writeDrawingYaml(const ModelDrawing& d) { return YamlLinesOf(writeDrawingYamlText(d)); }

void writeDrawingYamlPieces(const ModelDrawing& d, const std::function<void(const std::string&)>& sink) {
  WriteDrawing(d, 1u << 16, sink);
}

std::string writeDrawingYamlText(const ModelDrawing& d) {
  std::string text;
  writeDrawingYamlPieces(d, [&](const std::string& piece) { text += piece; });
  return text;
}

bool writeDrawingYamlFile(const ModelDrawing& drawing, const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no YAML file to write";
    return false;
  }
  AtomicFile file;
  if (file.Open(AnsiString(path))) {
    WriteDrawing(drawing, 1u << 20, [&](const std::string& piece) { file.Write(piece.data(), piece.size()); });
    if (file.Commit()) return true;
  }
  // Reached when Open or Commit fails. The file's own message is preferred, and a general one with
  // the path fills in if it has none. On success error is left as it was.
  error = file.Error().empty() ? "cannot write " + path : file.Error();
  return false;
}
