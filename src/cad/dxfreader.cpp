// Reader of text DXF into the database.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <climits>
#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cad/database.h"
#include "cad/dxffiler.h"
#include "cad/uppername.h"
#include "foundation/ansistring.h"
#include "cad/codepages.h"
#include "foundation/codepage.h"

namespace {

// Blanks and tabs go from the front, but any byte up to the space goes from the end, so a CR left
// by the line splitting goes too. The result is a view of the same bytes and may be empty.
inline std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (static_cast<unsigned char>(s.back()) <= ' ')) s.remove_suffix(1);
  return s;
}

// A plain decimal of at most 17 digits ("-12.375") whose digits as a whole number are exact in
// a double (at most 2^53), divided by an exact power of ten: one rounding, so the value
// from_chars gives.
bool parseShortDecimal(std::string_view s, double& out) {
  static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
  std::size_t i = 0;
  // Reads s[0] without a check, so the caller must pass a non-empty text; parseDouble tests for
  // that first.
  const bool negative = s[0] == '-';
  if (negative) ++i;
  std::uint64_t m = 0;
  int digits = 0, fraction = 0;
  const std::size_t whole = i;
  // For a long run of digits m may wrap around, which does no harm: the digit count goes on rising
  // and more than 17 digits are refused below, while 17 digits always fit 64 bits.
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) m = m * 10 + static_cast<unsigned>(s[i] - '0');
  if (i == whole) return false;
  if (i < s.size() && s[i] == '.') {
    const std::size_t first = ++i;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) m = m * 10 + static_cast<unsigned>(s[i] - '0');
    fraction = static_cast<int>(i - first);
    // Forms such as ".5", "5." or "1e3" are not refused for good: false only sends the caller on
    // to the general parser.
    if (fraction == 0) return false;
  }
  // The digit limit also keeps fraction within kTens, since fraction is never more than digits.
  // For "-12.375" m is 12375 and fraction 3, so v is 12375 / 1000 = 12.375, and the sign is put on
  // last, which keeps the sign of "-0" as well.
  if (i != s.size() || digits > 17 || m > (std::uint64_t(1) << 53)) return false;
  const double v = static_cast<double>(m) / kTens[fraction];
  out = negative ? -v : v;
  return true;
}

// Tries the short decimal first and from_chars for the rest (exponents, long digit runs). The
// whole text must be a number: "12abc" gives false, though out may have been written by then, so
// it counts only when the result is true.
bool parseDouble(std::string_view s, double& out) {
  if (s.empty() || static_cast<unsigned char>(s.front()) <= ' ' || static_cast<unsigned char>(s.back()) <= ' ') s = trim(s);
  // from_chars takes no leading plus sign, and no leading blanks either, which is why both are
  // removed before it.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  if (parseShortDecimal(s, out)) return true;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // DXF numbers are finite: "inf" and "nan" are no numbers here.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}



// Gives an object the extended data read for it (objects without any get no room for it).
void takeXData(OdDbObject& o, DxfTagList& xdata) {
  // The question goes through the const overload, as the other one would make the room that is to
  // be saved. Data the object holds already is replaced even by an empty list. The list handed in
  // is moved from, so a reused Split has to be cleared before its next record.
  if (!xdata.empty() || !std::as_const(o).xData().empty()) o.xData() = std::move(xdata);
}

// Groups that every entity has in its AcDbEntity subclass (layer, line type, colour, true
// colour, line weight, line-type scale, visibility, paper space, transparency).
bool IsCommonEntityGroup(int code) {
  switch (code) {
    case 8: case 6: case 62: case 420: case 370: case 48: case 60: case 67: case 440: return true;
    default: return false;
  }
}

[[noreturn]] void syntaxError(const std::string& what, int line) {
  throw OdError(OdResult::eDxfSyntaxError, "Invalid DXF: " + what + " at line " + std::to_string(line));
}

// A file read piece by piece into one reserved address range, so that the views the reader
// holds stay valid, with the pages behind the record being read given back: a big file never
// has to be in memory whole.
class DxfFileWindow {
 public:
  // 256 KiB: both the size of one read and the least amount that release() gives back at once, so
  // that the system call is not made for every small record.
  static constexpr std::size_t kChunk = std::size_t(1) << 18;

  DxfFileWindow(int fd, std::size_t size) : fd_(fd), size_(size) {
    // Only addresses are reserved here; memory is taken as fill() writes to the pages. The extra
    // byte keeps the length above zero, which mmap demands, for an empty file. When the mapping
    // fails base_ stays null and ok() tells the caller to read in another way.
    void* p = ::mmap(nullptr, size_ + 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p != MAP_FAILED) base_ = static_cast<char*>(p);
  }
  ~DxfFileWindow() {
    // The length must be the one given to mmap. Every view handed out by data() ends here, so the
    // window has to outlive the reader that uses it.
    if (base_) ::munmap(base_, size_ + 1);
  }
  // A copy would unmap the same range a second time.
  DxfFileWindow(const DxfFileWindow&) = delete;
  DxfFileWindow& operator=(const DxfFileWindow&) = delete;

  bool ok() const { return base_ != nullptr; }
  // The size given at construction, not the bytes read so far; the header reader uses it as a
  // bound while only the first piece is in memory.
  std::size_t size() const { return size_; }
  // The bytes read so far.
  std::string_view data() const { return {base_, filled_}; }
  bool more() const { return !atEnd_; }
  // Reads the next piece; false when the file has no more (it may have become shorter).
  bool fill() {
    // True means that a read was tried, not that bytes came. A file of 600000 bytes takes three
    // calls, of 262144, 262144 and 75712 bytes, and the third one sets atEnd_.
    if (atEnd_) return false;
    std::size_t want = std::min(kChunk, size_ - filled_);
    // One read may bring less than was asked for, so it is repeated until the piece is complete; a
    // call broken off by a signal is tried again.
    while (want > 0) {
      ssize_t n = ::read(fd_, base_ + filled_, want);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      filled_ += static_cast<std::size_t>(n);
      want -= static_cast<std::size_t>(n);
    }
    // A piece that stayed incomplete means that no more can be had, even when fewer than size_
    // bytes came.
    if (want > 0 || filled_ >= size_) atEnd_ = true;
    return true;
  }
  // Gives back the whole pages before offset `keep`.
  void release(std::size_t keep) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Rounded down to a page, since the page that holds keep is still in use: with pages of 4096
    // bytes a keep of 300000 gives 299008. The pages given back read as zeros afterwards, so no
    // view that starts before keep may be used again.
    const std::size_t end = keep / page * page;
    if (end >= released_ + kChunk) {
      ::madvise(base_ + released_, end - released_, MADV_DONTNEED);
      released_ = end;
    }
  }

 private:
  // Borrowed: the window never closes it.
  int fd_;
  std::size_t size_;
  char* base_ = nullptr;
  std::size_t filled_ = 0, released_ = 0;
  bool atEnd_ = false;
};

}  // namespace

// Reads the groups in one pass, a record at a time: nextTag() makes views into data_, readRecord()
// gathers them in tags_, split() sorts them and the section readers build the objects. References
// to things that may come later in the file are noted in lists, which finish() resolves once
// everything has its handle. One reader serves one call of read().
class DxfReader {
 public:
  DxfReader(std::string_view data, OdDbDatabase& db) : data_(data), db_(db) {}
  DxfReader(DxfFileWindow& window, OdDbDatabase& db) : window_(&window), db_(db) {
    // The first piece is read at once because read() looks at the start of data_ before it asks
    // for any group.
    window.fill();
    data_ = window.data();
  }
  void read();

  // Tags and texts.
  double toDouble(const DxfRawTag& t) const {
    double v = 0;
    // The text quoted in the message is cut to 40 characters, as a value can be as long as its
    // line.
    if (!parseDouble(t.value, v)) syntaxError("bad number \"" + std::string(t.value.substr(0, 40)) + "\"", t.line);
    return v;
  }
  int toInt(const DxfRawTag& t) const {
    std::string_view s = trim(t.value);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc() && r.ptr == s.data() + s.size())
      return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    double d = toDouble(t);
    if (std::isnan(d)) return 0;
    // Clamped before the cast, since converting a double outside the range of int is undefined.
    return static_cast<int>(std::clamp(d, double(INT_MIN), double(INT_MAX)));
  }
  std::string decode(std::string_view s) const;
  int version() const { return version_; }
  OdDbDatabase& db() { return db_; }

  OdDbObjectId recordByName(OdDbSymbolTable* table, const std::string& name,
                            std::unique_ptr<OdDbSymbolTableRecord> (*make)()) {
    // An empty name or no table gives a null id and makes nothing.
    if (!table || name.empty()) return {};
    if (OdDbObjectId id = table->getAt(name); !id.isNull()) return id;
    auto rec = make();
    rec->setName(name);
    // The pointer is taken before the move, as rec is empty after it. The database owns the
    // record; the table's list holds only the pointer.
    OdDbSymbolTableRecord* r = rec.get();
    db_.addObject(std::move(rec), table);
    table->records_.push_back(r);
    return r;
  }
  OdDbObjectId layerByName(const std::string& name) {
    ensureTables();
    // The names are compared exactly, so another spelling merely goes to the table. The erased
    // test keeps the shortcut from handing out a layer removed since the last lookup.
    if (!lastLayer_.isNull() && name == lastLayerName_ && !lastLayer_.isErased()) return lastLayer_;
    OdDbObjectId id = recordByName(db_.layerTable_, name, [] {
      return std::unique_ptr<OdDbSymbolTableRecord>(new OdDbLayerTableRecord);
    });
    lastLayerName_ = name;
    lastLayer_ = id;
    return id;
  }
  OdDbObjectId linetypeByName(const std::string& name) {
    ensureTables();
    return recordByName(db_.linetypeTable_, name, [] {
      return std::unique_ptr<OdDbSymbolTableRecord>(new OdDbLinetypeTableRecord);
    });
  }
  OdDbObjectId textStyleByName(const std::string& name) {
    ensureTables();
    return recordByName(db_.textStyleTable_, name, [] {
      auto* r = new OdDbTextStyleTableRecord;
      // A style known only by a reference has no record to give it a font file, so it gets this
      // one.
      r->fileName = "txt";
      return std::unique_ptr<OdDbSymbolTableRecord>(r);
    });
  }
  OdDbObjectId dimStyleByName(const std::string& name) {
    ensureTables();
    // Looked up at the moment of the call and never made: a style that the file defines only
    // further on gives "Standard".
    OdDbObjectId id = db_.dimStyleTable_->getAt(name);
    return id.isNull() ? db_.dimStyleTable_->getAt("Standard") : id;
  }
  // The address of the slot is kept until finish() writes to it, so the object that holds the slot
  // must stay alive at its place until then. Moving the unique_ptr that owns the object is fine.
  void blockLater(OdDbObjectId* slot, const std::string& name) { blockRefs_.push_back({slot, name}); }
  void handleLater(OdDbObjectId* slot, OdDbHandle h) {
    // A null handle is dropped, so its slot keeps the value it has.
    if (!h.isNull()) handleRefs_.push_back({slot, h});
  }

 private:
  // One record sorted by use: its own handle, owner and extension dictionary, the extended data,
  // the groups of its class and, for entities, the common groups. The raw tags are views into the
  // file data and do not outlive the pages of their record.
  struct Split {
    OdDbHandle handle, owner, xdict;
    DxfTagList xdata;
    std::vector<DxfRawTag> fields;
    std::vector<DxfRawTag> common;
    // Empties the lists but keeps the room of the tag lists, which is what makes reusing one Split
    // for a whole stream cheap. split() only appends, so a used Split needs this first.
    void clear() {
      handle = owner = xdict = OdDbHandle();
      xdata.clear();
      fields.clear();
      common.clear();
    }
  };

  bool nextTag(DxfRawTag& t);
  bool peekTag(DxfRawTag& t);
  // Reads the groups of one record after its "0" group into tags_ (the "0" group first).
  void readRecord(const DxfRawTag& head);
  void skipToEndsec();
  void split(bool entity, Split& s);
  void readHeader();
  void readClasses();
  void readTables();
  void readBlocks();
  void readEntities();
  void readObjects();
  // Reads entities up to a record named stop (ENDBLK or ENDSEC) into a block record (null:
  // by owner and paper-space flag). Returns the stop record's handle.
  OdDbHandle readEntityStream(OdDbBlockTableRecord* target, std::string_view stop);
  std::unique_ptr<OdDbEntity> makeEntity(std::string_view name);
  void applyCommon(OdDbEntity& e, const Split& s);
  // Reads the current record into a vertex or attribute that the owner keeps, in order.
  template <class T, class Owner, class List>
  void readSubEntity(std::unique_ptr<T> e, Owner* owner, List& list) {
    // Shares the one Split of the stream, so whatever the caller read from it for the owner entity
    // is gone after this call.
    Split& s = entitySplit_;
    s.clear();
    split(true, s);
    applyCommon(*e, s);
    DxfInRecord in(*this, s.fields);
    e->dxfInFields(in);
    takeXData(*e, s.xdata);
    T* raw = e.get();
    // The owner's owned_ keeps the object alive while list holds the plain pointer in file order.
    // Registration comes last, when the object has its owner and its data.
    owner->owned_.push_back(std::move(e));
    list.push_back(raw);
    db_.registerSubObject(raw, owner, s.handle);
  }
  void ensureTables();
  void ensureSpaces();
  void finish();

  // Reads more of the file into data_; false when there is no more.
  bool more() {
    // Only the length of data_ grows. The window keeps its start address, so pos_ and the views
    // already handed out stay good. Data given as a whole has no window and never grows.
    if (!window_ || !window_->more()) return false;
    window_->fill();
    data_ = window_->data();
    return true;
  }

  DxfFileWindow* window_ = nullptr;
  std::string_view data_;
  // Offset of the next unread byte. After a last line without a line break it is one past the size
  // of data_, so the end is tested with >= and not with ==.
  std::size_t pos_ = 0;
  // Lines read so far, which is also the number, counted from 1, of the last line read.
  int line_ = 0;
  // Set while peek_ holds a group that was read too early; nextTag() hands that one out before it
  // reads on. There is room for one group only.
  bool havePeek_ = false;
  DxfRawTag peek_;
  OdDbDatabase& db_;
  int version_ = CadVersion::kR12;
  int codePage_ = 1252;
  bool utf8Texts_ = false;
  std::vector<DxfRawTag> tags_;
  std::vector<std::pair<OdDbObjectId*, OdDbHandle>> handleRefs_;
  std::vector<std::pair<OdDbObjectId*, std::string>> blockRefs_;
  // Owners are noted for the records of the OBJECTS section, extension dictionaries for those and
  // for entities. Both may be named before the object they point to has been read.
  std::vector<std::pair<OdDbObject*, OdDbHandle>> owners_, xdicts_;
  // The current layer is kept by name, as the header comes before the table that holds the layers.
  std::string clayer_;
  bool sawSection_ = false;
  bool sawEndsec_ = false;  // a group read from the file was an ENDSEC
  // Fewest bytes a record of an object takes ("0\nLINE\n5\n1F\n" and a little).
  static constexpr std::size_t kMinObjectBytes = 16;
  Split entitySplit_;  // reused for every record of an entity stream
  // The first block record of the name (letter case aside) that no BLOCK has defined yet,
  // marked defined; null when there is none.
  OdDbBlockTableRecord* undefinedBlockNamed(const std::string& name);

  // Block records that a BLOCK of the file has defined.
  std::unordered_set<const OdDbBlockTableRecord*> definedBlocks_;
  // Records not defined when a name was first defined twice, by upper-case name, in order.
  std::unordered_map<std::string, std::deque<OdDbBlockTableRecord*>> undefinedBlocks_;
  // Needed apart from the map, which may be empty after listing too.
  bool undefinedBlocksListed_ = false;
  // The last layer looked up by name: consecutive entities mostly share one.
  std::string lastLayerName_;
  OdDbObjectId lastLayer_;
  // The last owner handle of an entity and its block record (null: none).
  OdDbHandle lastOwnerHandle_;
  // A lookup that found nothing leaves this null, and the next entity then looks again.
  OdDbBlockTableRecord* lastOwner_ = nullptr;
};

// ---------------------------------------------------------------------------- DxfInRecord

double DxfInRecord::toDouble(std::size_t i) const { return reader_.toDouble(tags_[i]); }
int DxfInRecord::toInt(std::size_t i) const { return reader_.toInt(tags_[i]); }
std::string DxfInRecord::toText(std::size_t i) const { return reader_.decode(tags_[i].value); }
std::string DxfInRecord::decodeText(std::string_view raw) const { return reader_.decode(raw); }
OdDbHandle DxfInRecord::toHandle(std::size_t i) const {
  OdDbHandle h;
  OdDbHandle::fromAscii(tags_[i].value, h);
  return h;
}

// Leaves i on the last group used, so that the caller's own ++i goes to the next one: groups 11,
// 21, 31 at 4, 5, 6 return with i at 6. A z counts only after a y; with 11 followed by 31 only x
// is read and the 31 is left to the caller.
CadPoint3d DxfInRecord::point(std::size_t& i) const {
  int c = tags_[i].code;
  CadPoint3d p;
  p.x = toDouble(i);
  if (i + 1 < tags_.size() && tags_[i + 1].code == c + 10) {
    p.y = toDouble(++i);
    if (i + 1 < tags_.size() && tags_[i + 1].code == c + 20) p.z = toDouble(++i);
  }
  return p;
}

OdDbDatabase* DxfInRecord::database() const { return &reader_.db(); }
int DxfInRecord::version() const { return reader_.version(); }
OdDbObjectId DxfInRecord::layerByName(const std::string& n) const { return reader_.layerByName(n); }
OdDbObjectId DxfInRecord::linetypeByName(const std::string& n) const { return reader_.linetypeByName(n); }
OdDbObjectId DxfInRecord::textStyleByName(const std::string& n) const { return reader_.textStyleByName(n); }
OdDbObjectId DxfInRecord::dimStyleByName(const std::string& n) const { return reader_.dimStyleByName(n); }
void DxfInRecord::blockLater(OdDbObjectId* slot, const std::string& name) const { reader_.blockLater(slot, name); }
void DxfInRecord::handleLater(OdDbObjectId* slot, OdDbHandle h) const { reader_.handleLater(slot, h); }

// ---------------------------------------------------------------------------- tokens

bool DxfReader::nextTag(DxfRawTag& t) {
  // A group kept back comes first. pos_ and line_ were moved past it when it was read, so they are
  // not touched here.
  if (havePeek_) {
    havePeek_ = false;
    t = peek_;
    return true;
  }
  // The common case at once: a code of up to 9 digits (blanks around it) and its value, both
  // lines whole in what has been read and a byte after them; anything else as below.
  if (pos_ < data_.size()) {
    const char* const begin = data_.data();
    const char* const end = begin + data_.size();
    const char* p = begin + pos_;
    const auto* codeEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const auto* valueEnd = codeEnd && end - codeEnd > 1
        ? static_cast<const char*>(std::memchr(codeEnd + 1, '\n', static_cast<std::size_t>(end - codeEnd - 1)))
        : nullptr;
    // At least one byte must follow the value line. Otherwise the slower way below decides whether
    // to read more of the file or to accept the end.
    if (valueEnd && end - valueEnd > 1) {
      while (p < codeEnd && (*p == ' ' || *p == '\t')) ++p;
      // Nine digits always fit an int. The unsigned subtraction turns characters below '0' into
      // huge numbers, so one comparison finds any character that is no digit.
      int code = 0, digits = 0;
      for (unsigned d; p < codeEnd && digits < 9 && (d = static_cast<unsigned char>(*p) - unsigned('0')) <= 9; ++p, ++digits)
        code = code * 10 + static_cast<int>(d);
      while (p < codeEnd && static_cast<unsigned char>(*p) <= ' ') ++p;
      // Nothing of the reader's state has changed up to here, so a code line of another form, such
      // as one with a sign or ten digits, can still be read from its start below.
      if (digits > 0 && p == codeEnd) {
        const char* value = codeEnd + 1;
        std::size_t length = static_cast<std::size_t>(valueEnd - value);
        if (length > 0 && value[length - 1] == '\r') --length;
        t.code = code;
        t.value = std::string_view(value, length);
        // Both lines are counted, and the group carries the number of its value line, as it does
        // in the slower way.
        line_ += 2;
        t.line = line_;
        pos_ = static_cast<std::size_t>(valueEnd + 1 - begin);
        // Once set it stays set until read() clears it at the start of the next section, however
        // the ENDSEC was consumed.
        if (code == 0) sawEndsec_ = sawEndsec_ || trim(t.value) == "ENDSEC";
        return true;
      }
    }
  }
  auto getLine = [&](std::string_view& out) {
    // Finds the end of the line from pos_ on, reading further pieces as long as the break is not
    // found or is the last byte there is. With that, pos_ at the end of data_ means the end of the
    // file and not just of what was read, which the test for trailing blank lines relies on.
    std::size_t e = data_.find('\n', pos_);
    // Lines never end at the edge of what was read: there is a byte after them or no more.
    while (e == std::string_view::npos || e + 1 >= data_.size()) {
      const std::size_t searched = data_.size();
      if (!more()) break;
      // Goes on where the last search ended, so a line that spans many pieces is not searched
      // again from its start.
      if (e == std::string_view::npos) e = data_.find('\n', std::max(pos_, searched));
    }
    if (pos_ >= data_.size()) return false;
    // The last line may lack its line break: for "0\nEOF" the value runs to the end, and pos_
    // becomes 6 in a text of 5 bytes.
    if (e == std::string_view::npos) e = data_.size();
    out = data_.substr(pos_, e - pos_);
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    pos_ = e + 1;
    ++line_;
    return true;
  };
  std::string_view codeLine, c;
  // Blank lines at the very end are no group.
  do {
    // The end of the file is a regular end only here, where a code would start. A blank line with
    // more text after it leaves the loop with c empty and is refused as a bad code.
    if (!getLine(codeLine)) return false;
    c = trim(codeLine);
  } while (c.empty() && pos_ >= data_.size());
  int code = 0;
  // Group codes are a few digits: read at once, anything else through the general parse.
  bool digits = !c.empty() && c.size() <= 9;
  for (std::size_t k = 0; digits && k < c.size(); ++k) {
    const unsigned d = static_cast<unsigned char>(c[k]) - unsigned('0');
    if (d > 9) digits = false;
    code = code * 10 + static_cast<int>(d);
  }
  if (!digits) {
    // The loop above may have left a meaningless number behind. from_chars then takes codes of ten
    // or more characters that still fit an int; negative ones are refused.
    code = 0;
    auto r = std::from_chars(c.data(), c.data() + c.size(), code);
    if (c.empty() || r.ec != std::errc() || r.ptr != c.data() + c.size() || code < 0)
      syntaxError("bad group code \"" + std::string(c.substr(0, 40)) + "\"", line_);
  }
  t.code = code;
  t.line = line_ + 1;
  // A code without a value line means the file stops in the middle of a group, which is an error
  // and not an end.
  if (!getLine(t.value)) syntaxError("missing value of group " + std::to_string(code), line_);
  if (code == 0) sawEndsec_ = sawEndsec_ || trim(t.value) == "ENDSEC";
  return true;
}

bool DxfReader::peekTag(DxfRawTag& t) {
  if (!havePeek_) {
    if (!nextTag(peek_)) return false;
    havePeek_ = true;
  }
  t = peek_;
  return true;
}

void DxfReader::readRecord(const DxfRawTag& head) {
  // Nothing before the record's first group is looked at again.
  if (window_) window_->release(static_cast<std::size_t>(head.value.data() - data_.data()));
  tags_.clear();
  tags_.push_back(head);
  if (havePeek_) {
    // A kept-back "0" group already begins the next record, so this one has no groups but its
    // head.
    if (peek_.code == 0) return;
    havePeek_ = false;
    tags_.push_back(peek_);
  }
  // Each group is read in its place; the "0" group of the next record is kept back.
  for (;;) {
    DxfRawTag& t = tags_.emplace_back();
    if (!nextTag(t)) {
      // The file ended inside the record. What was gathered stays, and read() reports the end that
      // is lacking.
      tags_.pop_back();
      return;
    }
    if (t.code == 0) {
      // Copied before pop_back(), as t refers to the element that is removed.
      peek_ = t;
      havePeek_ = true;
      tags_.pop_back();
      return;
    }
  }
}

void DxfReader::skipToEndsec() {
  DxfRawTag t;
  while (nextTag(t))
    if (t.code == 0 && trim(t.value) == "ENDSEC") return;
}

std::string DxfReader::decode(std::string_view s) const {
  // From 2007 on texts are UTF-8 (and in an older file whose $DWGCODEPAGE says so); before,
  // 8-bit in the code page that $DWGCODEPAGE names (a byte of no valid UTF-8 sequence in a
  // newer file is read in it too).
  return DecodeDxfText(s, codePage_, version_ >= CadVersion::kR2007 || utf8Texts_);
}

// ---------------------------------------------------------------------------- sections

void DxfReader::read() {
  // A UTF-8 byte order mark would otherwise be taken for part of the first group code.
  if (data_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  const std::string_view start = data_.substr(pos_);
  // Binary DXF: a sentinel line ending in "Binary DXF", CR LF, SUB, NUL.
  if (start.substr(0, 32).find(std::string_view("Binary DXF\r\n\x1a", 13)) != std::string_view::npos)
    throw OdError(OdResult::eBinaryDxfNotSupported);
  // A DWG file starts with its version, such as "AC1015", while text DXF starts with a group code,
  // so six bytes tell the two apart whatever the file is called.
  if (start.size() >= 6 && start.substr(0, 3) == "AC1" &&
      std::isdigit(static_cast<unsigned char>(start[3])) && std::isdigit(static_cast<unsigned char>(start[4])) &&
      std::isdigit(static_cast<unsigned char>(start[5])))
    throw OdError(OdResult::eDwgNotSupported);
  // While this is set the auxiliary handles wait. finish() clears it and assigns them after all
  // handles of the file have been registered.
  db_.deferAuxHandles_ = true;
  DxfRawTag t;
  bool sawEof = false;
  while (nextTag(t)) {
    // Outside the sections only "0" groups matter; anything between them is passed over.
    if (t.code != 0) continue;
    std::string_view v = trim(t.value);
    if (v == "EOF") {
      sawEof = true;
      break;
    }
    if (v != "SECTION") continue;
    if (!nextTag(t)) break;
    sawSection_ = true;
    // A copy and not a view, because the name is still needed for the error message after the
    // section, when its page may have been given back.
    const std::string name(trim(t.value).substr(0, 40));
    if (t.code != 2) syntaxError("section without a name", t.line);
    // Cleared for each section so that the ENDSEC of an earlier one cannot stand in for this
    // one's.
    sawEndsec_ = false;
    if (name == "HEADER") readHeader();
    else if (name == "CLASSES") readClasses();
    else if (name == "TABLES") readTables();
    else if (name == "BLOCKS") readBlocks();
    else if (name == "ENTITIES") readEntities();
    else if (name == "OBJECTS") readObjects();
    else skipToEndsec();
    // A file cut short: what it held after that point is missing.
    if (!sawEndsec_) syntaxError("the file ends inside the " + name + " section, without its ENDSEC,", line_);
  }
  if (!sawSection_) throw OdError(OdResult::eDxfSyntaxError, "Invalid DXF: no section found");
  if (!sawEof) syntaxError("the file ends without its EOF", line_);
  // Reached only after an EOF, so references are never resolved for a file cut short.
  finish();
}

void DxfReader::readHeader() {
  DxfRawTag t;
  DxfTagList* cur = nullptr;
  while (nextTag(t)) {
    if (t.code == 0) {
      if (trim(t.value) == "ENDSEC") return;
      continue;
    }
    if (t.code == 9) {
      db_.header_.emplace_back(std::string(trim(t.value)), DxfTagList{});
      // Points into the newest entry and is set anew after each emplace_back, which may move the
      // entries.
      cur = &db_.header_.back().second;
      continue;
    }
    // Groups before the first variable name belong to no variable.
    if (!cur) continue;
    const std::string& name = db_.header_.back().first;
    // Set before the value is decoded, since decode() depends on the version. The same goes for
    // the code page below: it holds for the texts that follow it, not for those read before.
    if (name == "$ACADVER" && t.code == 1) {
      db_.originalVersion_ = version_ = CadVersion::fromAcadVer(t.value);
    }
    // At most 16 groups are kept per variable, which bounds what a damaged header can pile up.
    if (cur->size() < 16) cur->push_back({t.code, decode(t.value)});
    if (name == "$DWGCODEPAGE" && t.code == 3) {
      codePage_ = DxfCodePage(trim(t.value));
      utf8Texts_ = IsUtf8CodePage(trim(t.value));
    }
    if (name == "$MEASUREMENT" && t.code == 70) db_.metric_ = toInt(t) == 1;
    if (name == "$CLAYER" && t.code == 8) clayer_ = decode(t.value);
    // The next free handle tells about how many objects follow: room for them at once (no
    // more than the file's size allows, whatever it says).
    if (name == "$HANDSEED" && t.code == 5) {
      OdDbHandle seed;
      OdDbHandle::fromAscii(t.value, seed);
      // A window has only its first pieces in data_, so the size of the file is asked for. With a
      // seed of 1F4 (500) in a file of 4000 bytes the bound is 4000 / 16 = 250, and room is made
      // for 250 objects.
      const std::size_t bound = (window_ ? window_->size() : data_.size()) / kMinObjectBytes;
      db_.reserveObjects(static_cast<std::size_t>(std::min<std::uint64_t>(seed.value(), bound)));
    }
  }
}

void DxfReader::readClasses() {
  DxfRawTag t;
  while (nextTag(t)) {
    if (t.code != 0) continue;
    if (trim(t.value) == "ENDSEC") return;
    readRecord(t);
    if (trim(t.value) != "CLASS") continue;
    CadDxfClass c;
    // Starts at 1 because tags_[0] is the "0" group that names the record.
    for (std::size_t i = 1; i < tags_.size(); ++i) {
      const DxfRawTag& g = tags_[i];
      switch (g.code) {
        case 1: c.dxfName = std::string(trim(g.value)); break;
        case 2: c.cppName = std::string(trim(g.value)); break;
        case 3: c.appName = decode(g.value); break;
        case 90: c.proxyFlags = toInt(g); break;
        case 91: c.instanceCount = toInt(g); break;
        case 280: c.wasProxy = toInt(g) != 0; break;
        case 281: c.isEntity = toInt(g) != 0; break;
        default: break;
      }
    }
    // The order must be kept and no entry dropped from the middle: proxy entities and objects find
    // their class by its position in this list.
    if (db_.classes_.size() < 10000) db_.classes_.push_back(c);
  }
}

void DxfReader::split(bool entity, Split& s) {
  // In a DIMSTYLE record the handle has code 105, and a code 5 stays among the fields. Other
  // records have it at 5.
  const bool dimstyle = !entity && trim(tags_[0].value) == "DIMSTYLE";
  bool inGroup = false, xdictGroup = false, inXData = false, inCommon = false, markerSeen = false;
  s.fields.reserve(tags_.size());
  for (std::size_t i = 1; i < tags_.size(); ++i) {
    const DxfRawTag& t = tags_[i];
    // Extended data runs to the end of the record, so from the first 1001 on nothing else is
    // looked for, whatever codes follow. This test comes first for that reason.
    if (inXData || t.code == 1001) {
      inXData = true;
      if (s.xdata.size() < 10000) s.xdata.push_back({t.code, decode(t.value)});
      continue;
    }
    // A value that starts with a brace opens an application group, any other closes it. Only the
    // extension dictionary's handle is taken from inside; the rest is dropped, so that a 330 of a
    // reactor list is not mistaken for the owner.
    if (t.code == 102) {
      std::string_view v = trim(t.value);
      if (!v.empty() && v.front() == '{') {
        inGroup = true;
        xdictGroup = v == "{ACAD_XDICTIONARY";
      } else {
        inGroup = false;
      }
      continue;
    }
    if (inGroup) {
      if (xdictGroup && t.code == 360) OdDbHandle::fromAscii(t.value, s.xdict);
      continue;
    }
    // Only the first group of this code is the handle; later ones go to the fields, where the
    // class may use them.
    if (s.handle.isNull() && t.code == (dimstyle ? 105 : 5)) {
      OdDbHandle::fromAscii(t.value, s.handle);
      continue;
    }
    // Before the first subclass marker 330 names the owner; after it the same code belongs to the
    // class.
    if (t.code == 330 && !markerSeen && s.owner.isNull()) {
      OdDbHandle::fromAscii(t.value, s.owner);
      continue;
    }
    if (t.code == 100) {
      markerSeen = true;
      // The marker goes to the fields as well, so classes can see where their part starts. Each
      // new marker ends the common part unless it is AcDbEntity itself. The plain comparison comes
      // first to save the trimming.
      inCommon = entity && (t.value == "AcDbEntity" || trim(t.value) == "AcDbEntity");
      s.fields.push_back(t);
      continue;
    }
    if (entity && (inCommon || IsCommonEntityGroup(t.code))) {
      // The entity's common groups: in the AcDbEntity subclass, or wherever another writer
      // put them (after the entity's own marker, say), which none of the entity classes uses
      // for anything else. Of a group given twice the later counts, as in a file without
      // subclass markers.
      s.common.push_back(t);
      continue;
    }
    s.fields.push_back(t);
  }
}

void DxfReader::ensureTables() {
  // The block table stands for all of them: when it exists the tables are there. This makes the
  // call cheap enough for every lookup by name.
  if (!db_.blockTable_) db_.createTables();
}

void DxfReader::ensureSpaces() {
  ensureTables();
  auto& recs = db_.blockTable_->records_;
  // Puts a space record at its fixed place, clamped to the length of the list. As the list is
  // changed directly, the table has to be told with recordsChanged().
  auto make = [&](const char* name, std::size_t at) {
    auto r = std::make_unique<OdDbBlockTableRecord>();
    r->setName(name);
    OdDbBlockTableRecord* raw = r.get();
    db_.addObject(std::move(r), db_.blockTable_);
    recs.insert(recs.begin() + static_cast<std::ptrdiff_t>(std::min(at, recs.size())), raw);
    db_.blockTable_->recordsChanged();
  };
  // Model space goes in first, so that paper space at position 1 follows it: a table with A and B
  // becomes model space, paper space, A, B.
  if (!db_.modelSpace()) make("*Model_Space", 0);
  if (!db_.paperSpace()) make("*Paper_Space", 1);
}

void DxfReader::readTables() {
  ensureTables();
  DxfRawTag t;
  OdDbSymbolTable* table = nullptr;
  while (nextTag(t)) {
    if (t.code != 0) continue;
    std::string_view name = trim(t.value);
    if (name == "ENDSEC") return;
    readRecord(t);
    if (name == "ENDTAB") {
      table = nullptr;
      continue;
    }
    Split s;
    split(false, s);
    if (name == "TABLE") {
      // The first group 2 names the kind of table. An unknown kind leaves table null, and its
      // records then find their table by their class.
      std::string kind;
      for (const DxfRawTag& g : s.fields)
        if (g.code == 2) {
          kind = std::string(trim(g.value));
          break;
        }
      OdDbSymbolTable* tables[] = {db_.layerTable_, db_.linetypeTable_, db_.textStyleTable_, db_.dimStyleTable_,
                                   db_.regAppTable_, db_.viewTable_, db_.viewportTable_, db_.ucsTable_,
                                   db_.blockTable_};
      table = nullptr;
      for (OdDbSymbolTable* tb : tables)
        if (tb->recordClass()->dxfName() == kind) table = tb;
      // The file's handle for the table object when it is free.
      if (table && !s.handle.isNull() && db_.getOdDbObjectId(s.handle).isNull() && table->handle().value() >= 0x20 &&
          !db_.handleTaken(s.handle.value())) {
        // The handle index is keyed by the handle, so the table is taken out under its old one
        // before the change and put in again under the new one. A table whose present handle is
        // below 0x20 keeps it, and so does one whose handle in the file is in use already.
        db_.handles_.erase(table->handle_.value());
        table->handle_ = s.handle;
        db_.handles_.insert(table);
      }
      continue;
    }
    std::unique_ptr<OdDbSymbolTableRecord> rec;
    if (name == "LAYER") rec = std::make_unique<OdDbLayerTableRecord>();
    else if (name == "LTYPE") rec = std::make_unique<OdDbLinetypeTableRecord>();
    else if (name == "STYLE") rec = std::make_unique<OdDbTextStyleTableRecord>();
    else if (name == "DIMSTYLE") rec = std::make_unique<OdDbDimStyleTableRecord>();
    else if (name == "APPID") rec = std::make_unique<OdDbRegAppTableRecord>();
    else if (name == "VIEW") rec = std::make_unique<OdDbViewTableRecord>();
    else if (name == "VPORT") rec = std::make_unique<OdDbViewportTableRecord>();
    else if (name == "UCS") rec = std::make_unique<OdDbUCSTableRecord>();
    else if (name == "BLOCK_RECORD") rec = std::make_unique<OdDbBlockTableRecord>();
    else continue;
    // The class of the record decides, not the table it stands in: a record outside any table, or
    // in one of another kind, goes to the table whose record class it fits.
    OdDbSymbolTable* target = table && rec->isKindOf(table->recordClass()) ? table : nullptr;
    if (!target) {
      OdDbSymbolTable* tables[] = {db_.layerTable_, db_.linetypeTable_, db_.textStyleTable_, db_.dimStyleTable_,
                                   db_.regAppTable_, db_.viewTable_, db_.viewportTable_, db_.ucsTable_,
                                   db_.blockTable_};
      for (OdDbSymbolTable* tb : tables)
        if (rec->isKindOf(tb->recordClass())) target = tb;
    }
    DxfInRecord in(*this, s.fields);
    rec->dxfInFields(in);
    if (auto* br = OdDbBlockTableRecord::cast(rec.get())) {
      // The layout comes later in the file, in the OBJECTS section, so only its handle is noted;
      // finish() clears the link again when it leads to something other than a layout.
      for (std::size_t i = 0; i < s.fields.size(); ++i)
        if (s.fields[i].code == 340) handleLater(&br->layoutId, in.toHandle(i));
    }
    if (auto* st = OdDbTextStyleTableRecord::cast(rec.get())) {
      // Font given by typeface: extended data of "ACAD", 1000 typeface, 1071 flags.
      bool acad = false;
      for (const DxfTag& x : s.xdata) {
        // Each 1001 starts the data of another application, so the flag is set anew every time and
        // codes of other applications are passed over.
        if (x.code == 1001) acad = x.value == "ACAD";
        else if (acad && x.code == 1000) st->typeface = x.value;
        else if (acad && x.code == 1071) {
          double v = 0;
          TryStrToFloat(x.value, v);
          // Bit 24 is italic, bit 25 bold, bits 8 to 15 the character set and the low 8 bits pitch
          // and family. The value 33554466 is 0x02000022: bold, not italic, character set 0, pitch
          // and family 0x22.
          long f = static_cast<long>(v);
          st->italic = (f & 0x01000000) != 0;
          st->bold = (f & 0x02000000) != 0;
          st->charset = static_cast<int>((f >> 8) & 0xFF);
          st->pitchAndFamily = static_cast<int>(f & 0xFF);
        }
      }
    }
    OdDbSymbolTableRecord* raw = rec.get();
    takeXData(*raw, s.xdata);
    // A record without a name stays out of its table (references to it are resolved still).
    db_.addObject(std::move(rec), target, s.handle);
    if (!raw->getName().empty()) target->records_.push_back(raw);
  }
}

OdDbBlockTableRecord* DxfReader::undefinedBlockNamed(const std::string& name) {
  // Listed once, at the first call, in table order and without the layouts. Records made later are
  // not in the list; readBlocks() marks those as defined itself.
  if (!undefinedBlocksListed_) {
    undefinedBlocksListed_ = true;
    for (OdDbSymbolTableRecord* r : db_.blockTable_->records_) {
      auto* b = OdDbBlockTableRecord::cast(r);
      if (b && !b->isLayout() && !definedBlocks_.count(b)) undefinedBlocks_[UpperName(b->getName())].push_back(b);
    }
  }
  auto it = undefinedBlocks_.find(UpperName(name));
  while (it != undefinedBlocks_.end() && !it->second.empty()) {
    OdDbBlockTableRecord* b = it->second.front();
    it->second.pop_front();
    // The insert both tests and marks, so no record is handed out for two definitions.
    if (definedBlocks_.insert(b).second) return b;
  }
  return nullptr;
}

void DxfReader::readBlocks() {
  ensureSpaces();
  DxfRawTag t;
  while (nextTag(t)) {
    if (t.code != 0) continue;
    std::string_view name = trim(t.value);
    if (name == "ENDSEC") return;
    readRecord(t);
    if (name != "BLOCK") continue;
    Split s;
    split(true, s);
    std::string bname;
    CadPoint3d origin;
    int flags = 0;
    std::string desc, xref;
    DxfInRecord in(*this, s.fields);
    for (std::size_t i = 0; i < s.fields.size(); ++i) {
      switch (s.fields[i].code) {
        case 2: bname = in.toText(i); break;
        // Both codes give the name; 2 wins in either order, since 3 counts only while there is
        // none.
        case 3: if (bname.empty()) bname = in.toText(i); break;
        case 10: origin = in.point(i); break;
        case 70: flags = in.toInt(i); break;
        case 4: desc = in.toText(i); break;
        case 1: xref = in.toText(i); break;
        default: break;
      }
    }
    // R12 files write the two spaces with a dollar sign; under the usual names they find the
    // records that ensureSpaces() provides. finish() maps block references in the same way.
    if (bname == "$MODEL_SPACE") bname = "*Model_Space";
    if (bname == "$PAPER_SPACE") bname = "*Paper_Space";
    OdDbBlockTableRecord* rec = nullptr;
    // The owner handle leads to the block record directly; the name is the second choice, for
    // files without handles or with one that is no block record.
    if (!s.owner.isNull()) rec = OdDbBlockTableRecord::cast(db_.getOdDbObjectId(s.owner).object());
    if (!rec && !bname.empty()) rec = OdDbBlockTableRecord::cast(db_.blockTable_->getAt(bname).object());
    // A definition goes to the first record of its record's name that has none yet, and to a
    // new record of that name when every one has: files that define blocks of one name, or
    // whose definitions share an owner handle, keep each definition apart, in table order.
    // Layouts keep one record.
    if (rec && !rec->isLayout()) {
      const std::string name = rec->getName();
      // With two table records named A, the first BLOCK A gets the first and the second BLOCK the
      // second. A third finds none left and a record already marked, so rec is cleared and a new
      // record named A is made below. A record that was never listed or marked is used as it is.
      if (OdDbBlockTableRecord* first = undefinedBlockNamed(name)) {
        rec = first;
      } else if (!definedBlocks_.insert(rec).second) {
        rec = nullptr;
        bname = name;
      }
    }
    if (!rec) {
      auto r = std::make_unique<OdDbBlockTableRecord>();
      // A block without any name is called after the number of records: "*U7" when the table holds
      // 7.
      r->setName(bname.empty() ? "*U" + std::to_string(db_.blockTable_->records().size()) : bname);
      rec = r.get();
      db_.addObject(std::move(r), db_.blockTable_);
      db_.blockTable_->records_.push_back(rec);
      definedBlocks_.insert(rec);
    }
    rec->origin = origin;
    rec->blockFlags = flags;
    rec->description = desc;
    rec->xrefPath = xref;
    if (!s.handle.isNull()) rec->beginHandle_ = s.handle;
    // Reads on to the ENDBLK, so the loop here sees only BLOCK records and the end of the section.
    // A null handle leaves endHandle_ alone.
    OdDbHandle end = readEntityStream(rec, "ENDBLK");
    if (!end.isNull()) rec->endHandle_ = end;
  }
}

void DxfReader::readEntities() {
  ensureSpaces();
  readEntityStream(nullptr, "ENDSEC");
}

std::unique_ptr<OdDbEntity> DxfReader::makeEntity(std::string_view name) {
  // Both helpers search the raw groups in tags_, so the record must have been read with
  // readRecord(), but it need not be split yet.
  auto has = [&](const char* marker) {
    for (std::size_t i = 1; i < tags_.size(); ++i)
      if (tags_[i].code == 100 && trim(tags_[i].value) == marker) return true;
    return false;
  };
  auto firstInt = [&](int code, int def) {
    for (std::size_t i = 1; i < tags_.size(); ++i)
      if (tags_[i].code == code) return toInt(tags_[i]);
    return def;
  };
  if (name == "LINE") return db_.makeInArena<OdDbLine>();
  if (name == "CIRCLE") return db_.makeInArena<OdDbCircle>();
  if (name == "ARC") return db_.makeInArena<OdDbArc>();
  if (name == "ELLIPSE") return db_.makeInArena<OdDbEllipse>();
  if (name == "LWPOLYLINE") return db_.makeInArena<OdDbPolyline>();
  if (name == "POLYLINE") {
    // One record name stands for four classes, told apart by the flags in the order tested: 9 (8 +
    // 1) is a 3D polyline, 1 alone a 2D one. The class chosen here also decides which vertices are
    // made for the VERTEX records that follow.
    int f = firstInt(70, 0);
    if (f & 8) return db_.makeInArena<OdDb3dPolyline>();
    if (f & 16) return db_.makeInArena<OdDbPolygonMesh>();
    if (f & 64) return db_.makeInArena<OdDbPolyFaceMesh>();
    return db_.makeInArena<OdDb2dPolyline>();
  }
  if (name == "TEXT") return db_.makeInArena<OdDbText>();
  if (name == "ATTDEF") return db_.makeInArena<OdDbAttributeDefinition>();
  if (name == "MTEXT") return db_.makeInArena<OdDbMText>();
  if (name == "ARCALIGNEDTEXT") return db_.makeInArena<OdDbArcAlignedText>();
  if (name == "SPLINE") return db_.makeInArena<OdDbSpline>();
  if (name == "INSERT") {
    // Files without subclass markers show an array only by their column and row counts (70 and
    // 71), which default to 1.
    if (has("AcDbMInsertBlock") || firstInt(70, 1) > 1 || firstInt(71, 1) > 1)
      return db_.makeInArena<OdDbMInsertBlock>();
    return db_.makeInArena<OdDbBlockReference>();
  }
  if (name == "POINT") return db_.makeInArena<OdDbPoint>();
  if (name == "SOLID") return db_.makeInArena<OdDbSolid>();
  if (name == "TRACE") return db_.makeInArena<OdDbTrace>();
  if (name == "3DFACE") return db_.makeInArena<OdDbFace>();
  if (name == "RAY") return db_.makeInArena<OdDbRay>();
  if (name == "XLINE") return db_.makeInArena<OdDbXline>();
  if (name == "MLINE") return db_.makeInArena<OdDbMline>();
  if (name == "DIMENSION") {
    // Rotated has to come before aligned, because a rotated dimension carries the markers of both
    // classes.
    if (has("AcDbRotatedDimension")) return db_.makeInArena<OdDbRotatedDimension>();
    if (has("AcDbAlignedDimension")) return db_.makeInArena<OdDbAlignedDimension>();
    if (has("AcDb2LineAngularDimension")) return db_.makeInArena<OdDb2LineAngularDimension>();
    if (has("AcDb3PointAngularDimension")) return db_.makeInArena<OdDb3PointAngularDimension>();
    if (has("AcDbDiametricDimension")) return db_.makeInArena<OdDbDiametricDimension>();
    if (has("AcDbRadialDimension")) return db_.makeInArena<OdDbRadialDimension>();
    if (has("AcDbOrdinateDimension")) return db_.makeInArena<OdDbOrdinateDimension>();
    // Without a marker the low four bits give the kind and the higher ones are flags: 33 & 15 is
    // 1, an aligned dimension, and 160 & 15 is 0, a rotated one.
    switch (firstInt(70, 0) & 0x0F) {
      case 1: return db_.makeInArena<OdDbAlignedDimension>();
      case 2: return db_.makeInArena<OdDb2LineAngularDimension>();
      case 3: return db_.makeInArena<OdDbDiametricDimension>();
      case 4: return db_.makeInArena<OdDbRadialDimension>();
      case 5: return db_.makeInArena<OdDb3PointAngularDimension>();
      case 6: return db_.makeInArena<OdDbOrdinateDimension>();
      default: return db_.makeInArena<OdDbRotatedDimension>();
    }
  }
  if (name == "ARC_DIMENSION") return db_.makeInArena<OdDbArcDimension>();
  if (name == "LEADER") return db_.makeInArena<OdDbLeader>();
  if (name == "HATCH") return db_.makeInArena<OdDbHatch>();
  if (name == "VIEWPORT") return db_.makeInArena<OdDbViewport>();
  if (name == "OLE2FRAME") return db_.makeInArena<OdDbOle2Frame>();
  if (name == "OLEFRAME") return db_.makeInArena<OdDbOleFrame>();
  if (name == "ACAD_PROXY_ENTITY") return db_.makeInArena<OdDbProxyEntity>();
  // Entity kinds without a class here: their class name from the known kinds, the
  // CLASSES section, the last subclass marker or the record name.
  static const std::pair<const char*, const char*> known[] = {
      {"3DSOLID", "AcDb3dSolid"}, {"BODY", "AcDbBody"}, {"REGION", "AcDbRegion"}, {"TOLERANCE", "AcDbFcf"},
      {"IMAGE", "AcDbRasterImage"}, {"WIPEOUT", "AcDbWipeout"}, {"SHAPE", "AcDbShape"},
      {"ACAD_TABLE", "AcDbTable"}, {"MULTILEADER", "AcDbMLeader"}, {"MLEADER", "AcDbMLeader"},
      {"LARGE_RADIAL_DIMENSION", "AcDbRadialDimensionLarge"}, {"HELIX", "AcDbHelix"},
      {"MESH", "AcDbSubDMesh"}, {"LIGHT", "AcDbLight"}, {"SURFACE", "AcDbSurface"}};
  std::string cls;
  for (const auto& [dxf, c] : known)
    if (name == dxf) cls = c;
  if (cls.empty())
    for (const CadDxfClass& c : db_.classes_)
      if (c.dxfName == name && !c.cppName.empty()) cls = c.cppName;
  // Searched from the end, as the last marker is that of the most derived class: AcDbEntity,
  // AcDbCurve, AcDbFoo gives AcDbFoo. With no such marker the name stays empty.
  if (cls.empty())
    for (std::size_t i = tags_.size(); i-- > 1;)
      if (tags_[i].code == 100 && trim(tags_[i].value) != "AcDbEntity") {
        cls = std::string(trim(tags_[i].value));
        break;
      }
  // Names from the file are cut to 200 characters before they go into a class description.
  if (cls.size() > 200) cls.resize(200);
  std::string dxf(name.substr(0, 200));
  return db_.makeInArena<OdDbGenericEntity>(db_.genericClass(cls, dxf, true));
}

void DxfReader::applyCommon(OdDbEntity& e, const Split& s) {
  DxfInRecord in(*this, s.common);
  // A true colour wins over the colour number in either order: 420 replaces a 62 read before it,
  // and a 62 after it is ignored.
  bool trueColor = false;
  for (std::size_t i = 0; i < s.common.size(); ++i) {
    switch (s.common[i].code) {
      case 8: e.layerId = layerByName(in.toText(i)); break;
      case 6: e.linetypeId = linetypeByName(in.toText(i)); break;
      case 62:
        if (!trueColor) {
          int c = in.toInt(i);
          e.color = OdCmEntityColor::fromIndex(c);
          e.setColorNumberRead(c);
        }
        break;
      case 420: {
        int v = in.toInt(i);
        // Red, green and blue lie in one number from the high byte down: 16744448 is 0xFF8000, so
        // 255, 128, 0.
        e.color = OdCmEntityColor::fromRGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        trueColor = true;
        break;
      }
      case 370: e.setLineWeight(in.toInt(i)); break;
      case 48: e.setLinetypeScale(in.toDouble(i)); break;
      case 60: e.visible = in.toInt(i) == 0; break;
      case 67: e.inPaperSpace = in.toInt(i) != 0; break;
      case 440: {
        unsigned v = static_cast<unsigned>(in.toInt(i));
        // The top byte holds the method and the low byte the alpha: 33554559 is 0x0200007F, method
        // 2 with alpha 127. Methods other than 1 and 2 count as 0.
        unsigned m = (v >> 24) & 0xFF;
        e.transparency.method = static_cast<std::uint8_t>(m == 1 ? 1 : m == 2 ? 2 : 0);
        e.transparency.alpha = static_cast<std::uint8_t>(v & 0xFF);
        break;
      }
      default: break;
    }
  }
  // Also reached when the layer name was empty, for which layerByName() gives a null id.
  if (e.layerId.isNull()) e.layerId = layerByName("0");
}

OdDbHandle DxfReader::readEntityStream(OdDbBlockTableRecord* target, std::string_view stop) {
  DxfRawTag t;
  // The polyline or insert whose vertices or attributes may still follow. It stays open until a
  // SEQEND or any entity other than VERTEX and ATTRIB.
  OdDbPolylineBase* poly = nullptr;
  OdDbBlockReference* insert = nullptr;
  while (nextTag(t)) {
    if (t.code != 0) continue;
    std::string_view name = trim(t.value);
    if (name == "ENDSEC" && stop != "ENDSEC") {
      // A block without its end: the section ends it.
      havePeek_ = true;
      // Kept back and not consumed, so that readBlocks() gets the ENDSEC and ends its own loop.
      peek_ = t;
      return {};
    }
    readRecord(t);
    // The stop record is read and split like an entity, just for its handle.
    if (name == stop) {
      Split& s = entitySplit_;
      s.clear();
      split(true, s);
      return s.handle;
    }
    if (name == "SEQEND") {
      Split& s = entitySplit_;
      s.clear();
      split(true, s);
      if (poly) poly->seqendHandle = s.handle;
      if (insert) insert->seqendHandle = s.handle;
      poly = nullptr;
      insert = nullptr;
      continue;
    }
    // One that has no open owner is read and dropped. It neither stops the reading nor becomes an
    // entity of the block.
    if (name == "VERTEX" || name == "ATTRIB") {
      if (name == "VERTEX" && poly) {
        int f = 0;
        for (std::size_t i = 1; i < tags_.size(); ++i)
          if (tags_[i].code == 70) f = toInt(tags_[i]);
        std::unique_ptr<OdDbVertex> v;
        // The owner's class picks the vertex class. In a polyface mesh the vertex's own flags
        // decide further: with bit 64 (192 = 128 + 64) it is a position, without it (128) a face
        // record.
        if (OdDb3dPolyline::cast(poly)) v = db_.makeInArena<OdDb3dPolylineVertex>();
        else if (OdDbPolygonMesh::cast(poly)) v = db_.makeInArena<OdDbPolygonMeshVertex>();
        else if (OdDbPolyFaceMesh::cast(poly))
          v = (f & 64) ? std::unique_ptr<OdDbVertex>(db_.makeInArena<OdDbPolyFaceMeshVertex>()) : db_.makeInArena<OdDbFaceRecord>();
        else v = db_.makeInArena<OdDb2dVertex>();
        readSubEntity(std::move(v), poly, poly->vertices_);
      } else if (name == "ATTRIB" && insert) {
        readSubEntity(db_.makeInArena<OdDbAttribute>(), insert, insert->attributes_);
      }
      continue;
    }
    // Closes the sequence even when its SEQEND was left out, so later vertices cannot land in a
    // polyline that is over.
    poly = nullptr;
    insert = nullptr;
    std::unique_ptr<OdDbEntity> e = makeEntity(name);
    Split& s = entitySplit_;
    s.clear();
    split(true, s);
    applyCommon(*e, s);
    DxfInRecord in(*this, s.fields);
    e->dxfInFields(in);
    takeXData(*e, s.xdata);
    if (auto* proxy = name == "ACAD_PROXY_ENTITY" ? OdDbProxyEntity::cast(e.get()) : nullptr) {
      // Class numbers count from 500 in the order of the CLASSES section.
      int k = proxy->proxyClassId - 500;
      // Class 502 is classes_[2]. A number outside the list leaves the three names as they are.
      if (k >= 0 && static_cast<std::size_t>(k) < db_.classes_.size()) {
        const CadDxfClass& c = db_.classes_[static_cast<std::size_t>(k)];
        proxy->originalClassName = c.cppName;
        proxy->applicationDescription = c.appName;
        proxy->originalDxfName = c.dxfName;
      }
    }
    OdDbBlockTableRecord* rec = target;
    if (!rec) {
      // Consecutive entities mostly name one owner: the record found last is asked first.
      if (!s.owner.isNull()) {
        if (s.owner != lastOwnerHandle_ || !lastOwner_) {
          lastOwner_ = OdDbBlockTableRecord::cast(db_.getOdDbObjectId(s.owner).object());
          lastOwnerHandle_ = s.owner;
        }
        rec = lastOwner_;
      }
      // Used when no owner was named or the handle is no block record. The flag was set by
      // applyCommon(), which must therefore have run. Both spaces exist, since both callers begin
      // with ensureSpaces().
      if (!rec) rec = e->inPaperSpace ? db_.paperSpace() : db_.modelSpace();
    }
    OdDbEntity* raw = e.get();
    db_.addObject(std::move(e), rec, s.handle);
    // The dictionary itself stands in the OBJECTS section, so it can be attached only in finish().
    if (!s.xdict.isNull()) xdicts_.push_back({raw, s.xdict});
    rec->entities_.push_back(raw);
    // Only these records make polylines that own vertices and references that own attributes.
    if (name == "POLYLINE") poly = static_cast<OdDbPolylineBase*>(raw);
    if (name == "INSERT") insert = static_cast<OdDbBlockReference*>(raw);
  }
  return {};
}

void DxfReader::readObjects() {
  DxfRawTag t;
  while (nextTag(t)) {
    if (t.code != 0) continue;
    std::string_view name = trim(t.value);
    if (name == "ENDSEC") return;
    readRecord(t);
    std::unique_ptr<OdDbObject> o;
    if (name == "DICTIONARY" || name == "ACDBDICTIONARYWDFLT") o = std::make_unique<OdDbDictionary>();
    else if (name == "XRECORD") o = std::make_unique<OdDbXrecord>();
    else if (name == "MLINESTYLE") o = std::make_unique<OdDbMlineStyle>();
    else if (name == "MLEADERSTYLE") o = std::make_unique<OdDbMLeaderStyle>();
    else if (name == "LAYOUT") o = std::make_unique<OdDbLayout>();
    else if (name == "ACDBPLACEHOLDER") o = std::make_unique<OdDbPlaceHolder>();
    else if (name == "MATERIAL") o = std::make_unique<OdDbMaterial>();
    else if (name == "DIMASSOC") o = std::make_unique<OdDbDimAssoc>();
    else if (name == "ACAD_PROXY_OBJECT") o = std::make_unique<OdDbProxyObject>();
    else {
      // Stays empty for a record name that the CLASSES section does not list; the generic class is
      // then known by its record name alone.
      std::string cls;
      for (const CadDxfClass& c : db_.classes_)
        if (c.dxfName == name && !c.cppName.empty()) cls = c.cppName;
      std::string dxf(name.substr(0, 200));
      if (cls.size() > 200) cls.resize(200);
      o = std::make_unique<OdDbGenericObject>(db_.genericClass(cls, dxf, false));
    }
    Split s;
    // Not an entity, so codes such as 8 or 62 are no common groups here and stay among the fields.
    split(false, s);
    DxfInRecord in(*this, s.fields);
    o->dxfInFields(in);
    takeXData(*o, s.xdata);
    if (auto* p = OdDbProxyObject::cast(o.get())) {
      int k = p->proxyClassId - 500;
      if (k >= 0 && static_cast<std::size_t>(k) < db_.classes_.size()) {
        const CadDxfClass& c = db_.classes_[static_cast<std::size_t>(k)];
        p->originalClassName = c.cppName;
        p->applicationDescription = c.appName;
        p->originalDxfName = c.dxfName;
      }
    }
    // Added without an owner, as the owner may come later in the section.
    OdDbObject* raw = db_.addObject(std::move(o), {}, s.handle);
    owners_.push_back({raw, s.owner});
    if (!s.xdict.isNull()) xdicts_.push_back({raw, s.xdict});
    // The first dictionary read becomes the named-object dictionary. Should it turn out to have an
    // owner, finish() climbs from it to the top.
    if (db_.namedObjects_.isNull() && OdDbDictionary::cast(raw) && s.owner.isNull()) db_.namedObjects_ = raw;
    if (db_.namedObjects_.isNull() && OdDbDictionary::cast(raw)) db_.namedObjects_ = raw;
  }
}

void DxfReader::finish() {
  // Also covers files without BLOCKS and ENTITIES sections, so the loops below can rely on the
  // block table.
  ensureSpaces();
  for (auto& [slot, h] : handleRefs_) *slot = db_.getOdDbObjectId(h);
  for (auto& [slot, name] : blockRefs_) {
    std::string n = name == "$MODEL_SPACE" ? "*Model_Space" : name == "$PAPER_SPACE" ? "*Paper_Space" : name;
    *slot = db_.blockTable_->getAt(n);
  }
  for (auto& [obj, h] : owners_) {
    OdDbObjectId owner = db_.getOdDbObjectId(h);
    // An owner that is not found, or an object that names itself, leaves the ownership open;
    // dictionaries may still claim such an object below.
    if (!owner.isNull() && owner.object() != obj) obj->setOwnerId(owner);
  }
  for (auto& [obj, h] : xdicts_) {
    OdDbObjectId d = db_.getOdDbObjectId(h);
    // A handle that leads to anything but a dictionary is ignored.
    if (OdDbDictionary::cast(d.object())) obj->setExtensionDictionary(d);
  }
  // Dictionary entries own their objects unless a record says otherwise.
  for (OdDbObject* o : db_.dictionaries_)
    if (auto* d = OdDbDictionary::cast(o))
      for (const auto& e : d->entries())
        if (OdDbObject* x = e.id.object(); x && x->ownerId().isNull() && x != d) x->setOwnerId(d);
  // A named-object dictionary must not be owned by anything.
  if (OdDbDictionary* nod = db_.namedObjectsDictionary(); nod && !nod->ownerId().isNull()) {
    OdDbObject* top = nod;
    // Goes up owner by owner. The count stops the climb when the owners form a ring, and the
    // result is taken only when it is a dictionary.
    for (int guard = 0; guard < 1000 && !top->ownerId().isNull() && top->ownerId().object(); ++guard)
      top = top->ownerId().object();
    if (OdDbDictionary::cast(top)) db_.namedObjects_ = top;
  }
  // Layout links of block records.
  for (OdDbSymbolTableRecord* r : db_.blockTable_->records()) {
    auto* b = static_cast<OdDbBlockTableRecord*>(r);
    if (!b->layoutId.isNull() && !OdDbLayout::cast(b->layoutId.object())) b->layoutId = {};
  }
  // The order matters: the defaults are built and the auxiliary handles assigned once the objects
  // of the file hold theirs.
  db_.deferAuxHandles_ = false;
  db_.buildDefaults();
  for (std::size_t i = 0; i < db_.auxOwners_.size(); ++i) db_.assignAuxHandles(db_.auxOwners_[i]);
  // Looked up after all tables have been read; a header without $CLAYER leaves the current layer
  // as it is.
  if (!clayer_.empty()) db_.clayer_ = db_.layerTable_->getAt(clayer_);
  // Entities without a layer (none named in the file).
  for (OdDbSymbolTableRecord* r : db_.blockTable_->records())
    for (OdDbEntity* e : static_cast<OdDbBlockTableRecord*>(r)->entities())
      if (e->layerId.isNull()) e->layerId = db_.getLayerZeroId();
}

// ---------------------------------------------------------------------------- entry points

std::unique_ptr<OdDbDatabase> OdDbDatabase::readDxf(std::string_view data, const std::string& fileName) {
  auto db = std::make_unique<OdDbDatabase>(false);
  db->fileName_ = fileName;
  db->originalVersion_ = CadVersion::kR12;  // a file without $ACADVER is an R12 file
  DxfReader reader(data, *db);
  reader.read();
  return db;
}

// Opens the file, reads a regular one through a window and anything else into one string, and
// gives back a finished database. When reading throws, the database made so far is freed, so the
// caller gets a whole drawing or an exception.
std::unique_ptr<OdDbDatabase> OdDbDatabase::readFile(const std::string& path) {
  std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw OdError(OdResult::eCantOpenFile, "Can't open file " + path);
  // Closes the file on every way out, exceptions included. It is made before the window, so it
  // also outlasts it.
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw OdError(OdResult::eCantOpenFile, "Can't open file " + path);
  // Tested after opening, so a path that does not exist is reported as such whatever its
  // extension.
  if (ext == ".dwg") throw OdError(OdResult::eDwgNotSupported, "DWG files are not supported: " + path);
  try {
    auto db = std::make_unique<OdDbDatabase>(false);
    db->fileName_ = path;
    db->originalVersion_ = CadVersion::kR12;  // a file without $ACADVER is an R12 file
    // Only for a regular file does st_size tell how much there is to read, which the window needs
    // for its range.
    if (S_ISREG(st.st_mode)) {
      DxfFileWindow window(fd, static_cast<std::size_t>(st.st_size));
      // The window has read nothing up to here, as the first fill() comes from the reader. When
      // the mapping failed, the loop below can still read the file from its start.
      if (window.ok()) {
        DxfReader reader(window, *db);
        reader.read();
        return db;
      }
    }
    // Not a plain file (a pipe, say): read it whole.
    std::string data;
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      data.append(buf, static_cast<std::size_t>(n));
    }
    DxfReader reader(data, *db);
    reader.read();
    return db;
  } catch (const OdError& e) {
    // A DWG recognised by its first bytes is reported without a path by read(); it is thrown again
    // here with the path, as for the extension. Other errors pass unchanged.
    if (e.code() == OdResult::eDwgNotSupported)
      throw OdError(OdResult::eDwgNotSupported, "DWG files are not supported: " + path);
    throw;
  }
}
