/*
 * Memory, class descriptors and DXF input and output for the objects of a CAD database that are
 * not entities: symbol tables and their records, dictionaries, styles, layouts and the like.
 * Reading runs through dxfInFields, which walks the groups of one record and sets members by group
 * code. References to other objects are noted by member address and filled in later, so those
 * addresses must not move. Writing runs through dxfOut, which puts out the record name, handle and
 * owner and then calls the virtual dxfOutFields for the class's own groups. Tables hold plain
 * pointers to records that the database owns, and find them through an index built on demand.
 */
#include "cad/dbobjects.h"

#include <algorithm>
#include <map>

#include "cad/database.h"
#include "cad/dxffiler.h"
#include "cad/uppername.h"
#include "foundation/ansistring.h"
#include "foundation/poison.h"

// ---------------------------------------------------------------------------- arena

CadObjectArena::~CadObjectArena() {
  // The arena frees memory without running destructors: objects still living in a block are not
  // destroyed here.
  for (void* b : blocks_) {
    // A block can still hold poisoned ranges, namely its unused tail and the objects deleted
    // earlier, so the whole block is unpoisoned before it goes back to the heap.
    SART_UNPOISON(b, kBlock);
    ::operator delete(b);
  }
  for (void* b : big_) ::operator delete(b);
}

// Hands out memory by moving a pointer through fixed-size blocks. Single pieces are not returned;
// the destructor frees everything at once. Sizes are rounded up to a multiple of 8, so 13 becomes
// 16 and the next piece stays aligned.
void* CadObjectArena::allocate(std::size_t n) {
  // The objects hold nothing aligned beyond 8 bytes (doubles, pointers).
  n = (n + 7) & ~std::size_t(7);
  // A large request gets its own heap allocation. What remains for the blocks is at most a quarter
  // block each, so less than a quarter is left unused when a new block is started.
  if (n > kBlock / 4) {
    big_.push_back(::operator new(n));
    return big_.back();
  }
  if (n > left_) {
    next_ = static_cast<char*>(::operator new(kBlock));
    blocks_.push_back(next_);
    // A fresh block starts fully poisoned and each piece is unpoisoned as it is handed out, so a
    // memory checker reports access to space not yet allocated.
    SART_POISON(next_, kBlock);
    left_ = kBlock;
  }
  void* p = next_;
  next_ += n;
  left_ -= n;
  SART_UNPOISON(p, n);
  return p;
}

// A destroying delete: the language leaves the destructor call to this function, which can
// therefore look at the object first and choose how its memory is released.
void OdDbObject::operator delete(OdDbObject* o, std::destroying_delete_t, std::size_t size) {
  // The flag is a member, so it has to be copied before the destructor ends the object's life.
  const bool inArena = o->inArena_;
  o->~OdDbObject();
  if (inArena) SART_POISON(o, size);  // its memory goes with the arena
  else ::operator delete(o);
}

namespace {

constexpr double kPi = 3.14159265358979323846;
// DXF stores these angles in degrees and the members hold radians, so readers use rad and writers
// deg: 90 is kept as about 1.5708 and written as 90 again.
double rad(double deg) { return deg * kPi / 180.0; }
double deg(double r) { return r * 180.0 / kPi; }

}  // namespace

const OdRxClass* OdDbObject::desc() {
  // The top of the class chain, with no parent. Both descriptors are local statics, built on the
  // first call.
  static const OdRxClass root("AcRxObject", "", nullptr);
  static const OdRxClass c("AcDbObject", "", &root);
  return &c;
}

// Defines desc() with a descriptor made on first use. Calling Parent::desc() in its constructor
// arguments builds the parent first, so the chain is right whatever the initialisation order of
// the source files.
#define ODDB_DEFINE_CLASS(Cls, Name, Dxf, Parent)                  \
  const OdRxClass* Cls::desc() {                                   \
    static const OdRxClass c(Name, Dxf, Parent::desc());           \
    return &c;                                                     \
  }

// These names reach the output: OdDbSymbolTableRecord::dxfOutFields writes the class name as its
// marker, and OdDbSymbolTable::dxfOut tests for "TABLE" and writes the record class's DXF name.
ODDB_DEFINE_CLASS(OdDbSymbolTableRecord, "AcDbSymbolTableRecord", "", OdDbObject)
ODDB_DEFINE_CLASS(OdDbSymbolTable, "AcDbSymbolTable", "TABLE", OdDbObject)
ODDB_DEFINE_CLASS(OdDbLayerTableRecord, "AcDbLayerTableRecord", "LAYER", OdDbSymbolTableRecord)
ODDB_DEFINE_CLASS(OdDbLinetypeTableRecord, "AcDbLinetypeTableRecord", "LTYPE", OdDbSymbolTableRecord)
ODDB_DEFINE_CLASS(OdDbTextStyleTableRecord, "AcDbTextStyleTableRecord", "STYLE", OdDbSymbolTableRecord)
ODDB_DEFINE_CLASS(OdDbDimStyleTableRecord, "AcDbDimStyleTableRecord", "DIMSTYLE", OdDbSymbolTableRecord)
ODDB_DEFINE_CLASS(OdDbRegAppTableRecord, "AcDbRegAppTableRecord", "APPID", OdDbSymbolTableRecord)
ODDB_DEFINE_CLASS(OdDbAbstractViewTableRecord, "AcDbAbstractViewTableRecord", "", OdDbSymbolTableRecord)
ODDB_DEFINE_CLASS(OdDbViewTableRecord, "AcDbViewTableRecord", "VIEW", OdDbAbstractViewTableRecord)
ODDB_DEFINE_CLASS(OdDbViewportTableRecord, "AcDbViewportTableRecord", "VPORT", OdDbAbstractViewTableRecord)
ODDB_DEFINE_CLASS(OdDbUCSTableRecord, "AcDbUCSTableRecord", "UCS", OdDbSymbolTableRecord)
ODDB_DEFINE_CLASS(OdDbBlockTableRecord, "AcDbBlockTableRecord", "BLOCK_RECORD", OdDbSymbolTableRecord)
ODDB_DEFINE_CLASS(OdDbBlockTable, "AcDbBlockTable", "TABLE", OdDbSymbolTable)
ODDB_DEFINE_CLASS(OdDbLayerTable, "AcDbLayerTable", "TABLE", OdDbSymbolTable)
ODDB_DEFINE_CLASS(OdDbLinetypeTable, "AcDbLinetypeTable", "TABLE", OdDbSymbolTable)
ODDB_DEFINE_CLASS(OdDbTextStyleTable, "AcDbTextStyleTable", "TABLE", OdDbSymbolTable)
ODDB_DEFINE_CLASS(OdDbDimStyleTable, "AcDbDimStyleTable", "TABLE", OdDbSymbolTable)
ODDB_DEFINE_CLASS(OdDbRegAppTable, "AcDbRegAppTable", "TABLE", OdDbSymbolTable)
ODDB_DEFINE_CLASS(OdDbViewTable, "AcDbViewTable", "TABLE", OdDbSymbolTable)
ODDB_DEFINE_CLASS(OdDbViewportTable, "AcDbViewportTable", "TABLE", OdDbSymbolTable)
ODDB_DEFINE_CLASS(OdDbUCSTable, "AcDbUCSTable", "TABLE", OdDbSymbolTable)
ODDB_DEFINE_CLASS(OdDbDictionary, "AcDbDictionary", "DICTIONARY", OdDbObject)
ODDB_DEFINE_CLASS(OdDbXrecord, "AcDbXrecord", "XRECORD", OdDbObject)
ODDB_DEFINE_CLASS(OdDbMlineStyle, "AcDbMlineStyle", "MLINESTYLE", OdDbObject)
ODDB_DEFINE_CLASS(OdDbMLeaderStyle, "AcDbMLeaderStyle", "MLEADERSTYLE", OdDbObject)
ODDB_DEFINE_CLASS(OdDbLayout, "AcDbLayout", "LAYOUT", OdDbObject)
ODDB_DEFINE_CLASS(OdDbPlaceHolder, "AcDbPlaceHolder", "ACDBPLACEHOLDER", OdDbObject)
ODDB_DEFINE_CLASS(OdDbMaterial, "AcDbMaterial", "MATERIAL", OdDbObject)
ODDB_DEFINE_CLASS(OdDbDimAssoc, "AcDbDimAssoc", "DIMASSOC", OdDbObject)
ODDB_DEFINE_CLASS(OdDbProxyObject, "AcDbProxyObject", "ACAD_PROXY_OBJECT", OdDbObject)

// ---------------------------------------------------------------------------- object base

void OdDbObject::dxfInFields(DxfInRecord&) {}
// Does nothing, so a class without its own version gets just the head and extended data that
// dxfOut writes.
void OdDbObject::dxfOutFields(DxfWriter&) const {}

// Writes extended data one application section at a time. Group 1001 opens a section, and if its
// application is not in the database's table the section is dropped up to the next 1001. With only
// "A" registered, 1001 A, 1000 x, 1001 B, 1070 5 comes out as its first two groups. Groups before
// the first 1001 are dropped too.
static void writeXData(DxfWriter& w, const DxfTagList& xd) {
  const OdDbDatabase& db = w.database();
  bool on = false;
  for (const DxfTag& t : xd) {
    if (t.code == 1001) on = db.getRegAppTable() && db.getRegAppTable()->has(t.value);
    if (!on) continue;
    if (t.code == 1000 || t.code == 1001 || t.code == 1002 || t.code == 1003)
      w.text(t.code, t.value);
    else
      w.raw(t.code, t.value);
  }
}

const DxfTagList OdDbObject::kNoTags;

// The common form of an object: head, own groups, extended data, in that order. Owner and
// extension dictionary go out only for versions with subclass markers.
void OdDbObject::dxfOut(DxfWriter& w) const {
  w.raw(0, dxfName());
  w.handle(5, handle());
  if (w.hasSubclasses()) {
    const OdDbObjectId xdict = extensionDictionary();
    // A dictionary that is null or erased is left out with its enclosing 102 groups, so that no
    // reference to a missing object is written.
    if (!xdict.isNull() && !xdict.isErased()) {
      w.raw(102, "{ACAD_XDICTIONARY");
      w.objectId(360, xdict);
      w.raw(102, "}");
    }
    w.objectId(330, owner_);
  }
  dxfOutFields(w);
  writeXData(w, xData());
}

// ---------------------------------------------------------------------------- symbol tables

std::vector<OdDbObjectId> OdDbSymbolTable::newIterator(bool skipErased) const {
  // The result is a copy of the list, so records may be added to the table while the caller walks
  // it; the walk does not see them.
  std::vector<OdDbObjectId> out;
  out.reserve(records_.size());
  for (OdDbSymbolTableRecord* r : records_)
    if (!skipErased || !r->isErased()) out.push_back(r);
  return out;
}

// Names must be changed through here: the owning table's index is keyed by name and has to be
// told. A record that is not yet in a table has nothing to notify.
void OdDbSymbolTableRecord::setName(const std::string& n) {
  name_ = n;
  if (auto* table = OdDbSymbolTable::cast(ownerId().object())) table->recordsChanged();
}

// Finds a live record by name. The index is brought up to date first: indexed_ counts the records
// already entered, so records added since the last lookup cost one step each. Although const, a
// lookup may therefore change the index.
OdDbObjectId OdDbSymbolTable::getAt(const std::string& name) const {
  // More records indexed than present means the list has shrunk, and the index may point at
  // records that are gone.
  if (indexed_ > records_.size()) recordsChanged();
  for (; indexed_ < records_.size(); ++indexed_) {
    OdDbSymbolTableRecord* r = records_[indexed_];
    index_[UpperName(r->getName())].push_back(r);
  }
  auto it = index_.find(UpperName(name));
  if (it == index_.end()) return {};
  // Erased records stay under their key, so one name can lead to several. If "Walls" was erased
  // and another "Walls" added later, the loop skips the first and returns the second. When all are
  // erased the result is null.
  for (OdDbSymbolTableRecord* r : it->second)
    if (!r->isErased()) return r;
  return {};
}

// Checks class, name, database and duplicates before changing anything. If a check throws, the
// record is destroyed with the argument.
OdDbObjectId OdDbSymbolTable::add(std::unique_ptr<OdDbSymbolTableRecord> record) {
  if (!record || !record->isKindOf(recordClass())) throw OdError(OdResult::eInvalidInput, "Record of another class");
  if (record->getName().empty()) throw OdError(OdResult::eInvalidInput, "Empty record name");
  if (!database()) throw OdError(OdResult::eNotInDatabase);
  if (has(record->getName()))
    throw OdError(OdResult::eDuplicateRecordName, "Duplicate record name: " + record->getName());
  // The plain pointer is taken before the move, since the database becomes the owner and the table
  // keeps just this pointer.
  OdDbSymbolTableRecord* r = record.get();
  database()->addObject(std::move(record), this);
  records_.push_back(r);
  return r;
}

// Writes the head of the table alone; the records are not written here.
void OdDbSymbolTable::dxfOut(DxfWriter& w) const {
  w.raw(0, "TABLE");
  // Group 2 names the kind of record, for example LAYER for the layer table, and not the table's
  // own class.
  w.raw(2, isA()->dxfName() == "TABLE" ? std::string_view(recordClass()->dxfName()) : "");
  w.handle(5, handle());
  if (w.hasSubclasses()) {
    w.objectId(330, ownerId());
    w.marker("AcDbSymbolTable");
  }
  // Erased records are left out of the count in group 70.
  int n = 0;
  for (auto* r : records_)
    if (!r->isErased()) ++n;
  w.integer(70, n);
  dxfOutFields(w);
}

// For tables that have no groups beyond the common head. The dimension style table is apart
// because it adds a marker of its own.
#define ODDB_TABLE_OUT(Cls) \
  void Cls::dxfOutFields(DxfWriter&) const {}
ODDB_TABLE_OUT(OdDbBlockTable)
ODDB_TABLE_OUT(OdDbLayerTable)
ODDB_TABLE_OUT(OdDbLinetypeTable)
ODDB_TABLE_OUT(OdDbTextStyleTable)
ODDB_TABLE_OUT(OdDbRegAppTable)
ODDB_TABLE_OUT(OdDbViewTable)
ODDB_TABLE_OUT(OdDbViewportTable)
ODDB_TABLE_OUT(OdDbUCSTable)
void OdDbDimStyleTable::dxfOutFields(DxfWriter& w) const {
  if (w.hasSubclasses()) w.marker("AcDbDimStyleTable");
}

// Differs from OdDbObject::dxfOut in writing the common record marker, which must come before the
// class's own marker from dxfOutFields, and in writing no extension dictionary.
void OdDbSymbolTableRecord::dxfOut(DxfWriter& w) const {
  w.raw(0, dxfName());
  w.handle(5, handle());
  if (w.hasSubclasses()) {
    w.objectId(330, ownerId());
    w.marker("AcDbSymbolTableRecord");
  }
  dxfOutFields(w);
  writeXData(w, xData());
}

// Groups 2 and 70 of every record; true when the group was one of them.
static bool readRecordCommon(OdDbSymbolTableRecord& r, DxfInRecord& rec, std::size_t i) {
  // Takes group 2 alone; group 70 is left to the callers, as its bits mean different things from
  // one record class to another. The name goes through setName so that a table's index stays
  // right.
  if (rec.code(i) == 2) {
    r.setName(rec.toText(i));
    return true;
  }
  return false;
}

void OdDbSymbolTableRecord::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (readRecordCommon(*this, rec, i)) continue;
    if (rec.code(i) == 70) flags = rec.toInt(i);
  }
}

void OdDbSymbolTableRecord::dxfOutFields(DxfWriter& w) const {
  // The marker comes from the runtime class, so a record class that does not override this
  // function still writes its own name.
  w.marker(isA()->name().c_str());
  w.text(2, getName());
  w.integer(70, flags);
}

// Falls back to "Continuous" when the id is null or leads to something other than a line type, so
// group 6 of a layer gets a name in any case.
std::string OdDbLayerTableRecord::linetypeName() const {
  if (const OdDbObject* o = linetypeId.openObject())
    if (auto* lt = OdDbLinetypeTableRecord::cast(o)) return lt->getName();
  return "Continuous";
}

void OdDbLayerTableRecord::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (readRecordCommon(*this, rec, i)) continue;
    switch (rec.code(i)) {
      case 70: {
        // Bits 1 and 4 are moved into isFrozen and isLocked, and the rest stays in flags. A value
        // of 69 (64 + 4 + 1) gives a frozen, locked layer with flags 64; the writer puts the bits
        // back together.
        int f = rec.toInt(i);
        isFrozen = (f & 1) != 0;
        isLocked = (f & 4) != 0;
        flags = f & ~(1 | 4);
        break;
      }
      case 62: {
        int c = rec.toInt(i);
        // The sign of group 62 carries the on/off state and is not part of the colour: -3 marks a
        // layer that is off.
        isOff = c < 0;
        // A true colour already read from group 420 is kept, so the result does not depend on
        // which of the two groups comes first.
        if (!color.isByColor()) color = OdCmEntityColor::fromIndex(c == 0 || c < -255 ? 7 : c);
        break;
      }
      case 420: {
        // Red, green and blue are packed in one number, red highest: 16744448 (0xFF8000) gives
        // 255, 128, 0.
        int v = rec.toInt(i);
        color = OdCmEntityColor::fromRGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        break;
      }
      case 6: linetypeId = rec.linetypeByName(rec.toText(i)); break;
      case 290: isPlottable = rec.toInt(i) != 0; break;
      case 370: lineWeight = rec.toInt(i); break;
      default: break;
    }
  }
}

void OdDbLayerTableRecord::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbLayerTableRecord");
  w.text(2, getName());
  w.integer(70, (flags & ~5) | (isFrozen ? 1 : 0) | (isLocked ? 4 : 0));
  int aci = color.colorIndex();
  // The index must lie in 1 to 255 before the sign is applied: 0 has no negative, and an off layer
  // would come back as on.
  if (aci < 1 || aci > 255) aci = 7;
  // Hidden layers are written like layers that are off, so after reading back they are simply off.
  w.integer(62, (isOff || isHidden) ? -aci : aci);
  if (color.isByColor() && w.version() >= CadVersion::kR2004) w.integer(420, color.rgb());
  w.text(6, linetypeName());
  if (w.version() >= CadVersion::kR2000) {
    if (!isPlottable) w.integer(290, 0);
    w.integer(370, lineWeight);
    // The plot style reference is written just when the database has the dictionary and it holds
    // an entry spelled exactly "Normal".
    OdDbObjectId ps;
    if (OdDbObjectId d = w.database().getPlotStyleNameDictionaryId(); !d.isNull())
      if (auto* dict = OdDbDictionary::cast(d.openObject())) ps = dict->getAt("Normal");
    if (!ps.isNull()) w.objectId(390, ps);
  }
}

double OdDbLinetypeTableRecord::dashLengthAt(int i) const {
  // The index is tested while still signed; after the cast, -1 would be a huge position.
  if (i < 0 || i >= numDashes()) throw OdError(OdResult::eInvalidIndex);
  return dashes[static_cast<std::size_t>(i)];
}

void OdDbLinetypeTableRecord::setDashLengthAt(int i, double length) {
  if (i < 0 || i >= numDashes()) throw OdError(OdResult::eInvalidIndex);
  dashes[static_cast<std::size_t>(i)] = length;
}

void OdDbLinetypeTableRecord::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (readRecordCommon(*this, rec, i)) continue;
    switch (rec.code(i)) {
      case 70: flags = rec.toInt(i); break;
      case 3: comments = rec.toText(i); break;
      case 40: patternLength = rec.toDouble(i); break;
      case 49:
        // The limit bounds the memory a damaged file can claim; further dashes are ignored.
        if (dashes.size() < 100000) dashes.push_back(rec.toDouble(i));
        break;
      default: break;
    }
  }
}

void OdDbLinetypeTableRecord::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbLinetypeTableRecord");
  w.text(2, getName());
  w.integer(70, flags);
  w.text(3, comments);
  w.integer(72, 65);
  w.integer(73, numDashes());
  w.dbl(40, patternLength);
  for (double d : dashes) {
    w.dbl(49, d);
    if (w.hasSubclasses()) w.integer(74, 0);
  }
}

void OdDbTextStyleTableRecord::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (readRecordCommon(*this, rec, i)) continue;
    switch (rec.code(i)) {
      case 70: {
        int f = rec.toInt(i);
        isShapeFile = (f & 1) != 0;
        isVertical = (f & 4) != 0;
        // The writer adds bits 1 and 4 back without masking flags, so they must not remain in it,
        // or clearing isShapeFile would have no effect on the output.
        flags = f & ~5;
        break;
      }
      case 40: textSize = rec.toDouble(i); break;
      case 41: xScale = rec.toDouble(i); break;
      case 50: obliquingAngle = rad(rec.toDouble(i)); break;
      case 71: generationFlags = rec.toInt(i); break;
      case 42: priorSize = rec.toDouble(i); break;
      case 3: fileName = rec.toText(i); break;
      case 4: bigFontFileName = rec.toText(i); break;
      default: break;
    }
  }
}

void OdDbTextStyleTableRecord::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbTextStyleTableRecord");
  w.text(2, getName());
  w.integer(70, flags | (isShapeFile ? 1 : 0) | (isVertical ? 4 : 0));
  w.dbl(40, textSize);
  w.dbl(41, xScale);
  w.dbl(50, deg(obliquingAngle));
  w.integer(71, generationFlags);
  w.dbl(42, priorSize);
  w.text(3, fileName);
  w.text(4, bigFontFileName);
}

void OdDbTextStyleTableRecord::dxfOut(DxfWriter& w) const {
  w.raw(0, dxfName());
  w.handle(5, handle());
  if (w.hasSubclasses()) {
    w.objectId(330, ownerId());
    w.marker("AcDbSymbolTableRecord");
  }
  dxfOutFields(w);
  // Extended data: that of "ACAD" is made from the typeface, the others as read.
  DxfTagList xd;
  // True while the walk is inside an "ACAD" section, whose groups are all left out here and made
  // afresh below.
  bool acad = false;
  for (const DxfTag& t : xData()) {
    if (t.code == 1001) acad = t.value == "ACAD";
    if (!acad) xd.push_back(t);
  }
  if (!typeface.empty() && w.version() >= CadVersion::kR2000) {
    // Packs the font description into one number: pitch and family in the low byte, charset in the
    // next, italic and bold as single high bits. Bold with charset 0 and pitch 34 gives
    // 0x02000022, written as 33554466.
    long f = (static_cast<long>(charset & 0xFF) << 8) | (pitchAndFamily & 0xFF) | (italic ? 0x01000000L : 0) |
             (bold ? 0x02000000L : 0);
    xd.push_back({1001, "ACAD"});
    xd.push_back({1000, typeface});
    xd.push_back({1071, std::to_string(f)});
  }
  // The new section passes the same test as the others: without "ACAD" in the application table it
  // is dropped.
  writeXData(w, xd);
}

void OdDbDimStyleTableRecord::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (readRecordCommon(*this, rec, i)) continue;
    if (rec.code(i) == 70) {
      flags = rec.toInt(i);
      continue;
    }
    if (rec.code(i) == 100) continue;
    // Variables are kept as code and text in file order and interpreted when written. Markers are
    // skipped above because the writer makes its own.
    if (variables.size() < 1000) variables.push_back({rec.code(i), rec.toText(i)});
  }
}

void OdDbDimStyleTableRecord::dxfOut(DxfWriter& w) const {
  w.raw(0, "DIMSTYLE");
  // In a DIMSTYLE record the handle goes in group 105, not 5, for versions with subclass markers.
  w.handle(w.hasSubclasses() ? 105 : 5, handle());
  if (w.hasSubclasses()) {
    w.objectId(330, ownerId());
    w.marker("AcDbSymbolTableRecord");
  }
  dxfOutFields(w);
}

void OdDbDimStyleTableRecord::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbDimStyleTableRecord");
  w.text(2, getName());
  w.integer(70, flags);
  // Numeric variables only: references to other records are not carried over.
  for (const DxfTag& t : variables) {
    int c = t.code;
    // A list of permitted codes, so a new variable has to be added here to be written. Codes 271
    // to 289 go just to versions with subclass markers.
    bool numeric = (c >= 40 && c <= 49) || (c >= 71 && c <= 78) || (c >= 140 && c <= 148) ||
                   (c >= 170 && c <= 179) || (c >= 271 && c <= 289 && w.hasSubclasses());
    if (!numeric) continue;
    double v = 0;
    // A value that is not a number is skipped rather than written as 0.
    if (!TryStrToFloat(t.value, v)) continue;
    // The code decides the form of the number: 271 with "2" is written as an integer, 40 with
    // "2.5" as a real.
    if ((c >= 60 && c < 100) || (c >= 170 && c < 180) || (c >= 270 && c < 290))
      w.integer(c, static_cast<long long>(v));
    else
      w.dbl(c, v);
  }
}

void OdDbViewTableRecord::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (readRecordCommon(*this, rec, i)) continue;
    switch (rec.code(i)) {
      case 70: flags = rec.toInt(i); break;
      case 40: height = rec.toDouble(i); break;
      case 41: width = rec.toDouble(i); break;
      case 10: { CadPoint3d p = rec.point(i); centerPoint = {p.x, p.y}; break; }
      case 11: viewDirection = rec.vector(i); break;
      case 12: target = rec.point(i); break;
      case 50: viewTwist = rad(rec.toDouble(i)); break;
      // The handle may name an object that comes later in the file, so the address of the member
      // is noted and filled in afterwards.
      case 332: rec.handleLater(&layoutId, rec.toHandle(i)); break;
      default: break;
    }
  }
}

void OdDbViewTableRecord::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbViewTableRecord");
  w.text(2, getName());
  w.integer(70, flags);
  w.dbl(40, height);
  w.point2d(10, centerPoint);
  w.dbl(41, width);
  w.vector(11, viewDirection);
  w.point(12, target);
  // The reader keeps nothing of groups 42, 43, 44 and 71, so constants are written whatever the
  // source file had.
  w.dbl(42, 50);
  w.dbl(43, 0);
  w.dbl(44, 0);
  w.dbl(50, deg(viewTwist));
  w.integer(71, 0);
}

void OdDbViewportTableRecord::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (readRecordCommon(*this, rec, i)) continue;
    switch (rec.code(i)) {
      case 70: flags = rec.toInt(i); break;
      case 10: { CadPoint3d p = rec.point(i); lowerLeft = {p.x, p.y}; break; }
      case 11: { CadPoint3d p = rec.point(i); upperRight = {p.x, p.y}; break; }
      case 12: { CadPoint3d p = rec.point(i); centerPoint = {p.x, p.y}; break; }
      case 16: viewDirection = rec.vector(i); break;
      case 17: target = rec.point(i); break;
      case 40: height = rec.toDouble(i); break;
      // Group 41 is the ratio of width to height, so group 40 must have been read before it: 40 =
      // 10 and 41 = 1.5 give a width of 15.
      case 41: width = rec.toDouble(i) * height; break;
      case 51: viewTwist = rad(rec.toDouble(i)); break;
      default: break;
    }
  }
}

void OdDbViewportTableRecord::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbViewportTableRecord");
  w.text(2, getName());
  w.integer(70, flags);
  w.point2d(10, lowerLeft);
  w.point2d(11, upperRight);
  w.point2d(12, centerPoint);
  w.point2d(13, {0, 0});
  w.point2d(14, {0.5, 0.5});
  w.point2d(15, {0.5, 0.5});
  w.vector(16, viewDirection);
  w.point(17, target);
  w.dbl(40, height);
  // The inverse of the reader's product. A height of 0 gives the ratio 1 and avoids the division;
  // read back, the width is then 0.
  w.dbl(41, height != 0 ? width / height : 1.0);
  w.dbl(42, 50);
  w.dbl(43, 0);
  w.dbl(44, 0);
  w.dbl(50, 0);
  w.dbl(51, deg(viewTwist));
  w.integer(71, 0);
  w.integer(72, 100);
  w.integer(73, 1);
  w.integer(74, 3);
  w.integer(75, 0);
  w.integer(76, 0);
  w.integer(77, 0);
  w.integer(78, 0);
}

void OdDbUCSTableRecord::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (readRecordCommon(*this, rec, i)) continue;
    switch (rec.code(i)) {
      case 70: flags = rec.toInt(i); break;
      case 10: origin = rec.point(i); break;
      case 11: xAxis = rec.vector(i); break;
      case 12: yAxis = rec.vector(i); break;
      default: break;
    }
  }
}

void OdDbUCSTableRecord::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbUCSTableRecord");
  w.text(2, getName());
  w.integer(70, flags);
  w.point(10, origin);
  w.vector(11, xAxis);
  w.vector(12, yAxis);
}

// ---------------------------------------------------------------------------- dictionaries

OdDbObjectId OdDbDictionary::getAt(const std::string& key) const {
  // A plain search in entry order. Keys are compared exactly, unlike symbol table names, which go
  // through UpperName.
  for (const Entry& e : entries_)
    if (e.key == key) return e.id;
  return {};
}

void OdDbDictionary::setAt(const std::string& key, OdDbObjectId id) {
  // The dictionary becomes the owner of the object, also when the entry replaces another one. An
  // id without an object is stored as it is.
  if (OdDbObject* o = id.object()) o->setOwnerId(this);
  // An existing key gets the new id in place, which keeps keys unique here and the order of
  // entries unchanged.
  for (Entry& e : entries_)
    if (e.key == key) {
      e.id = id;
      return;
    }
  // This can move the entries in memory, so it must not run on a dictionary whose ids from
  // dxfInFields are still waiting to be resolved.
  entries_.push_back({key, id});
}

void OdDbDictionary::dxfInFields(DxfInRecord& rec) {
  std::string key;
  // Entries are resolved at the end of the file through their addresses: no reallocation.
  std::size_t n = 0;
  for (std::size_t i = 0; i < rec.size(); ++i)
    if (rec.code(i) == 350 || rec.code(i) == 360) ++n;
  // Space for every entry the loop below can add. Its limit of 1000000 in total is never above
  // what is reserved, so the addresses it hands out stay good.
  entries_.reserve(entries_.size() + std::min<std::size_t>(n, 1000000));
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 280: hardOwner = rec.toInt(i) != 0; break;
      case 281: mergeStyle = rec.toInt(i); break;
      // The key is held until the next 350 or 360 group, which makes the entry; a handle without a
      // key of its own gets the last one read.
      case 3: key = rec.toText(i); break;
      case 350:
      case 360:
        if (entries_.size() < 1000000) {
          entries_.push_back({key, {}});
          rec.handleLater(&entries_.back().id, rec.toHandle(i));
        }
        break;
      default: break;
    }
  }
}

void OdDbDictionary::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbDictionary");
  if (hardOwner) w.integer(280, 1);
  w.integer(281, mergeStyle);
  for (const Entry& e : entries_) {
    // Key and handle are skipped together when the target is not going to be written, so the
    // remaining pairs stay matched and no handle dangles.
    if (!w.writesObject(e.id.openObject())) continue;
    w.text(3, e.key);
    // The group code tells the kind of ownership: 360 for hard, 350 for soft.
    w.objectId(hardOwner ? 360 : 350, e.id);
  }
}

void OdDbXrecord::dxfInFields(DxfInRecord& rec) {
  // Group 100 is not kept, as the writer puts out the marker itself. Groups past 100000 are
  // ignored.
  for (std::size_t i = 0; i < rec.size(); ++i)
    if (rec.code(i) != 100 && data.size() < 100000) data.push_back({rec.code(i), rec.toText(i)});
}

void OdDbXrecord::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbXrecord");
  for (const DxfTag& t : data) {
    int c = t.code;
    // References are not carried over: the objects they name may not be written.
    if (c == 280 && &t == &data.front()) {
      w.raw(c, t.value);
      continue;
    }
    // The codes that hold handles: 330 or 360 is dropped, while 370, just past the range, is
    // written.
    if ((c >= 320 && c < 370) || (c >= 390 && c < 400) || (c >= 480 && c < 482) || c == 5 || c == 105)
      continue;
    w.text(c, t.value);
  }
}

void OdDbMlineStyle::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 2: name = rec.toText(i); break;
      case 70: flags = rec.toInt(i); break;
      case 3: description = rec.toText(i); break;
      case 62:
        // Group 62 has two meanings by position: before the first element it is the fill colour,
        // after that the colour of the latest element.
        if (elements.empty()) fillColor = OdCmEntityColor::fromIndex(rec.toInt(i));
        else elements.back().color = OdCmEntityColor::fromIndex(rec.toInt(i));
        break;
      case 51: startAngle = rad(rec.toDouble(i)); break;
      case 52: endAngle = rad(rec.toDouble(i)); break;
      case 49:
        // Group 49 opens an element, with a default colour and line type that later 62 and 6
        // groups replace.
        if (elements.size() < 1000) elements.push_back({rec.toDouble(i), {}, "BYLAYER"});
        break;
      case 6:
        if (!elements.empty()) elements.back().linetype = rec.toText(i);
        break;
      default: break;
    }
  }
}

void OdDbMlineStyle::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbMlineStyle");
  w.text(2, name);
  w.integer(70, flags);
  w.text(3, description);
  w.integer(62, fillColor.colorIndex());
  w.dbl(51, deg(startAngle));
  w.dbl(52, deg(endAngle));
  w.integer(71, static_cast<long long>(elements.size()));
  // The offset has to come first in each element, since the reader starts a new one at 49.
  for (const Element& e : elements) {
    w.dbl(49, e.offset);
    w.integer(62, e.color.colorIndex());
    w.text(6, e.linetype);
  }
}

void OdDbMLeaderStyle::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (rec.code(i) == 3) description = rec.toText(i);
    // The description is kept here as well, so fields has the groups in full and in order, up to
    // the limit.
    if (fields.size() < 1000) fields.push_back({rec.code(i), rec.toText(i)});
  }
}

void OdDbLayout::dxfInFields(DxfInRecord& rec) {
  bool inLayout = false;
  for (std::size_t i = 0; i < rec.size(); ++i) {
    int c = rec.code(i);
    // The same codes occur in the plot settings part with other meanings, such as its own group 1.
    // Groups are therefore taken just between the AcDbLayout marker and the next marker.
    if (c == 100) inLayout = rec.raw(i) == "AcDbLayout";
    if (!inLayout) continue;
    if (c == 1) layoutName = rec.toText(i);
    else if (c == 71) tabOrder = rec.toInt(i);
    else if (c == 330) rec.handleLater(&blockTableRecordId, rec.toHandle(i));
  }
}

void OdDbLayout::dxfOutFields(DxfWriter& w) const {
  // The plot settings are constants, as the reader keeps none of them. The layout's own data are
  // its name, tab order and block record, written after the second marker.
  w.marker("AcDbPlotSettings");
  w.text(1, "");
  w.text(2, "none_device");
  w.text(4, "");
  w.text(6, "");
  for (int c = 40; c <= 49; ++c) w.dbl(c, 0);
  w.dbl(140, 0);
  w.dbl(141, 0);
  w.dbl(142, 1);
  w.dbl(143, 1);
  w.integer(70, 688);
  w.integer(72, 0);
  w.integer(73, 0);
  w.integer(74, 5);
  w.text(7, "");
  w.integer(75, 16);
  w.dbl(147, 1);
  w.dbl(148, 0);
  w.dbl(149, 0);
  w.marker("AcDbLayout");
  w.text(1, layoutName);
  w.integer(70, 1);
  w.integer(71, tabOrder);
  w.point2d(10, {0, 0});
  w.point2d(11, {12, 9});
  w.point(12, {0, 0, 0});
  // The minimum lies above the maximum in groups 14 and 15, which makes the extents an empty box.
  w.point(14, {1e20, 1e20, 1e20});
  w.point(15, {-1e20, -1e20, -1e20});
  w.dbl(146, 0);
  w.point(13, {0, 0, 0});
  w.vector(16, {1, 0, 0});
  w.vector(17, {0, 1, 0});
  w.integer(76, 0);
  // Must follow the AcDbLayout marker, where the reader takes 330 as the block record.
  w.objectId(330, blockTableRecordId);
}

void OdDbMaterial::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i)
    if (rec.code(i) == 1) {
      name = rec.toText(i);
      // The first group 1 is the name; stopping here keeps later ones from replacing it.
      break;
    }
}

void OdDbDimAssoc::dxfInFields(DxfInRecord& rec) {
  // Dimension and point references: 330 the dimension; each reference begins with 1
  // "AcDbOsnapPointRef" and names its entities with 331 (main) and 332 (intersection).
  int ref = -1;
  // Only the first 330 is taken as the dimension.
  bool dimSet = false;
  for (std::size_t i = 0; i < rec.size(); ++i) {
    int c = rec.code(i);
    if (c == 330 && !dimSet) {
      rec.handleLater(&dimension, rec.toHandle(i));
      dimSet = true;
    } else if (c == 1 && rec.raw(i) == "AcDbOsnapPointRef") {
      // There are four slots. A fifth reference still raises ref, to 4, so that its entity groups
      // fail the range test below and are not added to the fourth.
      if (++ref < 4) pointRef[ref] = std::make_shared<OdDbOsnapPointRef>();
    } else if ((c == 331 || c == 332) && ref >= 0 && ref < 4) {
      auto& path = c == 331 ? pointRef[ref]->mainEntity : pointRef[ref]->intersectEntity;
      // The path gets its full capacity before the first address is noted and stops at 100
      // entries, so it is not reallocated while handles wait to be resolved.
      if (path.empty()) path.reserve(100);
      if (path.size() < 100) {
        path.push_back({});
        rec.handleLater(&path.back(), rec.toHandle(i));
      }
    }
  }
}

void OdDbProxyObject::dxfInFields(DxfInRecord& rec) {
  // If group 91 occurs more than once, the last value stays.
  for (std::size_t i = 0; i < rec.size(); ++i)
    if (rec.code(i) == 91) proxyClassId = rec.toInt(i);
}

void OdDbGenericObject::dxfInFields(DxfInRecord& rec) {
  // Groups are kept uninterpreted in file order, repeated codes and markers included, until the
  // limit ends the loop.
  for (std::size_t i = 0; i < rec.size() && fields.size() < 100000; ++i)
    fields.push_back({rec.code(i), rec.toText(i)});
}
