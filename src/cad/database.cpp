/*
 * Keeps a drawing in memory and writes it as DXF. Objects added to the database are owned by one
 * list and found through a hash table keyed by handle; tables, blocks and dictionaries point into
 * that list. A new database is filled with the tables, styles and layouts that a drawing needs.
 * Writing goes the other way: the body sections are produced first and the header after them,
 * because the header states the next free handle, and the finished pieces are then put out in the
 * wanted order. Saving to a path writes a temporary file and renames it over the target.
 */
#include "cad/database.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <tuple>
#include <unordered_set>

#include <unistd.h>

#include "cad/codepages.h"
#include "cad/dxffiler.h"
#include "foundation/ansistring.h"
#include "foundation/codepage.h"

namespace CadVersion {

// Gives the version number for a $ACADVER text, ignoring blanks and control characters at both
// ends. "AC1015 " gives kR2000, "AC1035" is later than the last entry and gives kR2018, and
// "AC1016" or an empty text falls through to kR12.
int fromAcadVer(std::string_view v) {
  static const std::pair<const char*, int> table[] = {
      {"AC1009", kR12}, {"AC1012", kR13},   {"AC1014", kR14},   {"AC1015", kR2000}, {"AC1018", kR2004},
      {"AC1021", kR2007}, {"AC1024", kR2010}, {"AC1027", kR2013}, {"AC1032", kR2018}};
  while (!v.empty() && static_cast<unsigned char>(v.back()) <= ' ') v.remove_suffix(1);
  while (!v.empty() && static_cast<unsigned char>(v.front()) <= ' ') v.remove_prefix(1);
  for (const auto& [name, num] : table)
    if (v == name) return num;
  // A later version than those known: the newest.
  if (v.size() == 6 && v.substr(0, 2) == "AC" && v > "AC1032") return kR2018;
  return kR12;
}

// The tests run from the newest release down and the first that fits wins, so their order matters:
// a number between two releases gets the code of the older one.
const char* toAcadVer(int version) {
  if (version >= kR2018) return "AC1032";
  if (version >= kR2013) return "AC1027";
  if (version >= kR2010) return "AC1024";
  if (version >= kR2007) return "AC1021";
  if (version >= kR2004) return "AC1018";
  if (version >= kR2000) return "AC1015";
  if (version >= kR14) return "AC1014";
  if (version >= kR13) return "AC1012";
  return "AC1009";
}

}  // namespace CadVersion

// ---------------------------------------------------------------------------- block records

OdDbBlockTableRecord::OdDbBlockTableRecord() = default;
OdDbBlockTableRecord::~OdDbBlockTableRecord() = default;

// The casts to unsigned char are needed because toupper is undefined for a negative char, which a
// byte above 0x7F may be. The prefix must not be null.
static bool startsNoCase(const std::string& s, const char* prefix) {
  std::size_t n = std::char_traits<char>::length(prefix);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// The length of 12 is that of "*Model_Space", so a name that goes on after it does not count.
bool OdDbBlockTableRecord::isModelSpace() const {
  return startsNoCase(getName(), "*Model_Space") && getName().size() == 12;
}

// Unlike model space, a longer name counts too: "*Paper_Space0" is a paper space as well as
// "*Paper_Space".
bool OdDbBlockTableRecord::isPaperSpace() const { return startsNoCase(getName(), "*Paper_Space"); }

bool OdDbBlockTableRecord::isLayout() const { return isModelSpace() || isPaperSpace(); }

// Erased definitions do not count. writeBlock sets its flag 2 from this result, so the flag
// follows the present contents of the block.
bool OdDbBlockTableRecord::hasAttributeDefinitions() const {
  for (const OdDbEntity* e : entities_)
    if (!e->isErased() && OdDbAttributeDefinition::cast(e)) return true;
  return false;
}

// The result is a copy of the list taken now, so a caller may append to the block while walking
// it; entities added later are not in it.
std::vector<OdDbObjectId> OdDbBlockTableRecord::newIterator(bool skipErased) const {
  std::vector<OdDbObjectId> out;
  out.reserve(entities_.size());
  for (OdDbEntity* e : entities_)
    if (!skipErased || !e->isErased()) out.push_back(e);
  return out;
}

// Hands the entity to the database, which owns it from then on; the block keeps only a plain
// pointer. The three checks come first, so that a refused entity changes neither the database nor
// the block.
OdDbObjectId OdDbBlockTableRecord::appendOdDbEntity(std::unique_ptr<OdDbEntity> entity) {
  if (!entity) throw OdError(OdResult::eInvalidInput);
  if (!database()) throw OdError(OdResult::eNotInDatabase);
  if (entity->database()) throw OdError(OdResult::eAlreadyInDatabase);
  // Taken before the move below, which leaves the unique_ptr empty.
  OdDbEntity* e = entity.get();
  if (e->layerId.isNull()) e->layerId = database()->currentLayer();
  database()->addObject(std::move(entity), this);
  // Set from the block's name at this moment; code that renames a block between paper space and
  // another kind has to update its entities itself.
  e->inPaperSpace = isPaperSpace();
  entities_.push_back(e);
  return e;
}

void OdDbBlockTableRecord::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbBlockTableRecord");
  w.text(2, getName());
  // Older versions get only the marker and the name. A record without a layout writes 340 with
  // "0", by way of objectId.
  if (w.version() >= CadVersion::kR2000) {
    w.objectId(340, layoutId);
    w.integer(70, 0);
    w.integer(280, 1);
    w.integer(281, 0);
  }
}

// ---------------------------------------------------------------------------- database

OdDbDatabase::OdDbDatabase(bool defaults, bool englishMeasurement) : metric_(!englishMeasurement) {
  if (defaults) buildDefaults();
}

OdDbDatabase::~OdDbDatabase() = default;

// The multiplication carries the low bits of a handle upwards and the shift folds high bits back
// down, so consecutive handles differ at the top, where tagOf reads. Overflow simply wraps, as the
// type is unsigned.
std::uint64_t OdDbDatabase::HandleTable::hashOf(std::uint64_t h) const {
  const std::uint64_t x = h * 0x9E3779B97F4A7C15ull;
  return x ^ (x >> 29);
}

// The high bits of the hash, never all zero, in the bits above the address.
std::uintptr_t OdDbDatabase::HandleTable::tagOf(std::uint64_t h) const {
  // Without a tag the entry is the bare address. A pointer narrower than 64 bits has no room for
  // one, and the shift by 48 would be undefined for it.
  if (untagged_ || sizeof(std::uintptr_t) < 8) return 0;
  // If the top 16 bits of the hash are 0xA3C4, the "| 1" makes them 0xA3C5 and the tag is
  // 0xA3C5000000000000.
  return static_cast<std::uintptr_t>((hashOf(h) >> 48) | 1) << 48;
}

// Reads the handle from the object, so the object must have its final handle before it enters the
// table; registerSubObject sets it first for this reason.
std::uintptr_t OdDbDatabase::HandleTable::entryOf(OdDbObject* o) const {
  return reinterpret_cast<std::uintptr_t>(o) | tagOf(o->handle().value());
}

// Linear probing from the home slot up to the first empty one, which ends the run. The table is
// kept at most seven eighths full, so an empty slot exists and the loop stops.
OdDbObject* OdDbDatabase::HandleTable::find(std::uint64_t h) const {
  if (slots_.empty()) return nullptr;
  const std::uintptr_t tag = tagOf(h);
  // In a table of plain pointers the mask is 0 and so is the tag, so each entry passes the tag
  // test and the handle alone decides.
  const std::uintptr_t tagBits = untagged_ ? 0 : ~kAddress;
  for (std::size_t i = slotOf(h);; i = (i + 1) & (slots_.size() - 1)) {
    const std::uintptr_t e = slots_[i];
    if (!e) return nullptr;
    // A different tag rules the entry out without touching the object's memory. An equal tag
    // proves nothing yet, as two handles may share it, hence the comparison of handles below.
    if ((e & tagBits) != tag) continue;
    OdDbObject* o = untagged_ ? reinterpret_cast<OdDbObject*>(e) : objectOf(e);
    if (o->handle().value() == h) return o;
  }
}

void OdDbDatabase::HandleTable::grow() { rehash(slots_.empty() ? 64 : slots_.size() * 2); }

// Makes room for n objects in one step and never shrinks. For n = 100 from an empty table: 800 >
// 64 * 7 = 448 doubles to 128 slots, and 800 > 896 is false, so 128 it is.
void OdDbDatabase::HandleTable::reserve(std::size_t n) {
  std::size_t slots = slots_.empty() ? 64 : slots_.size();
  while (n * 8 > slots * 7) slots *= 2;
  if (slots > slots_.size()) rehash(slots);
}

// The number of slots must be a power of two, because probing wraps with "& (size - 1)"; starting
// at 64 and only doubling keeps it so.
void OdDbDatabase::HandleTable::rehash(std::size_t slots) {
  std::vector<std::uintptr_t> old(slots, 0);
  // After the swap slots_ is the new, zeroed array and old holds the entries to be placed again.
  old.swap(slots_);
  for (std::uintptr_t e : old)
    if (e) {
      OdDbObject* o = untagged_ ? reinterpret_cast<OdDbObject*>(e) : objectOf(e);
      // The home slot is worked out again from the object's handle, so a handle must not change
      // while its object is in the table.
      std::size_t i = slotOf(o->handle().value());
      while (slots_[i]) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = entryOf(o);
    }
}

// Does not look for an equal handle already present: the caller must bring a unique one, which
// registerSubObject gets from takeHandle.
void OdDbDatabase::HandleTable::insert(OdDbObject* o) {
  if (!untagged_ && (reinterpret_cast<std::uintptr_t>(o) & ~kAddress) != 0) {
    // An address beyond 48 bits: plain pointers from now on.
    for (std::uintptr_t& e : slots_)
      if (e) e = reinterpret_cast<std::uintptr_t>(objectOf(e));
    // From here on tagOf gives 0, so entryOf stores bare addresses that match the entries just
    // stripped. The table never goes back to tags.
    untagged_ = true;
  }
  // At most seven eighths full.
  if ((count_ + 1) * 8 > slots_.size() * 7) grow();
  // Computed after a possible grow, since the home slot depends on the size of the table. With 64
  // slots the 56th object still fits (448 > 448 is false) and the 57th doubles the table.
  std::size_t i = slotOf(o->handle().value());
  while (slots_[i]) i = (i + 1) & (slots_.size() - 1);
  slots_[i] = entryOf(o);
  ++count_;
}

// Removes without leaving a marker behind: the gap is closed by moving entries, because find stops
// at the first empty slot and would miss whatever lies after a hole. It reads handles through the
// pointers, so the objects in the table must still exist. An unknown handle changes nothing.
void OdDbDatabase::HandleTable::erase(std::uint64_t h) {
  if (slots_.empty()) return;
  const std::size_t mask = slots_.size() - 1;
  auto object = [&](std::uintptr_t e) { return untagged_ ? reinterpret_cast<OdDbObject*>(e) : objectOf(e); };
  std::size_t i = slotOf(h);
  while (slots_[i] && object(slots_[i])->handle().value() != h) i = (i + 1) & mask;
  if (!slots_[i]) return;
  // Moves later entries of the run back into the gap where their probe allows.
  for (std::size_t j = (i + 1) & mask; slots_[j]; j = (j + 1) & mask) {
    // With the gap at 5 and an entry at 7, home 6 stays, since a search for it starts after the
    // gap, while home 4 moves to 5. Across the end of 64 slots, with the gap at 62 and the entry
    // at 1, home 63 stays and home 60 moves.
    const std::size_t home = slotOf(object(slots_[j])->handle().value());
    // Entry j may fill the gap at i when its home is not cyclically in (i, j].
    const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (!stays) {
      slots_[i] = slots_[j];
      // The moved entry leaves a new gap at j, which the rest of the run is now tested against.
      i = j;
    }
  }
  slots_[i] = 0;
  --count_;
}

// Grants the wanted handle if it is not zero and still free, otherwise the next free one. With
// nextHandle_ at 0x20, a wanted 0x50 is granted and nextHandle_ becomes 0x51; a wanted 0 gives
// 0x20. The handle is not recorded as taken here: the caller enters it in handles_ or auxHandles_.
OdDbHandle OdDbDatabase::takeHandle(OdDbHandle wanted) {
  std::uint64_t v = wanted.value();
  if (v == 0 || handleTaken(v)) {
    while (handleTaken(nextHandle_)) ++nextHandle_;
    v = nextHandle_++;
  }
  // Keeps nextHandle_ above each handle given out, which the writer relies on when it draws extra
  // handles from the seed.
  if (v >= nextHandle_) nextHandle_ = v + 1;
  return OdDbHandle(v);
}

namespace {
// The kinds of object that carry further handles or owned parts; assignAuxHandles has one case for
// each.
enum class AuxKind { kNone, kPolyline, kReference, kRecord };

// One walk up the object's class chain rather than a cast for each kind. The polyline base
// has no class of its own: its four kinds stand for it.
AuxKind auxKindOf(const OdDbObject* o) {
  static const OdRxClass* const polylines[] = {OdDb2dPolyline::desc(), OdDb3dPolyline::desc(),
                                               OdDbPolygonMesh::desc(), OdDbPolyFaceMesh::desc()};
  const OdRxClass* reference = OdDbBlockReference::desc();
  const OdRxClass* record = OdDbBlockTableRecord::desc();
  // The walk starts at the object's own class, so classes derived from one of these count as that
  // kind too.
  for (const OdRxClass* c = o->isA(); c; c = c->parent()) {
    if (std::find(std::begin(polylines), std::end(polylines), c) != std::end(polylines)) return AuxKind::kPolyline;
    if (c == reference) return AuxKind::kReference;
    if (c == record) return AuxKind::kRecord;
  }
  return AuxKind::kNone;
}
}  // namespace


// Takes ownership and returns a plain pointer that stays the database's. The object gets the
// wanted handle, or another if that is zero or taken, so callers must read the handle back rather
// than assume it.
OdDbObject* OdDbDatabase::addObject(std::unique_ptr<OdDbObject> obj, OdDbObjectId owner, OdDbHandle wanted) {
  OdDbObject* o = obj.get();
  objects_.push_back(std::move(obj));
  // Noted while the object is at hand, so that passes over these kinds visit only them.
  if (auxKindOf(o) != AuxKind::kNone) auxOwners_.push_back(o);
  if (OdDbDictionary::cast(o)) dictionaries_.push_back(o);
  registerSubObject(o, owner, wanted);
  return o;
}

// Enters an object that is owned elsewhere, such as a vertex held by its polyline, without adding
// it to objects_. The handle must be set before the insertion, which hashes it.
void OdDbDatabase::registerSubObject(OdDbObject* o, OdDbObjectId owner, OdDbHandle wanted) {
  o->db_ = this;
  o->owner_ = owner;
  o->handle_ = takeHandle(wanted);
  handles_.insert(o);
  // While deferred, no handles are made up for the parts. One made up too early could take a
  // number that an object added later asks for, and that object would then get another.
  if (!deferAuxHandles_) assignAuxHandles(o);
}

// Handles of the parts that the writer writes as records of their own (sequence ends, block
// begin and end), and registration of owned vertices and attributes.
void OdDbDatabase::assignAuxHandles(OdDbObject* o) {
  // Keeps a part's handle if it has one that is free, else replaces it in place. The map leads
  // from the handle to the object the part belongs to, as the part is no object itself.
  auto reserve = [&](OdDbHandle& h) {
    if (h.isNull() || handleTaken(h.value())) h = takeHandle({});
    auxHandles_.emplace(h.value(), o);
  };
  switch (auxKindOf(o)) {
    case AuxKind::kPolyline: {
      auto* pl = static_cast<OdDbPolylineBase*>(o);
      reserve(pl->seqendHandle);
      // A vertex that already has a database is passed over, so it is not entered twice under two
      // handles.
      for (OdDbVertex* v : pl->vertices_)
        if (!v->database()) registerSubObject(v, o);
      break;
    }
    case AuxKind::kReference: {
      auto* br = static_cast<OdDbBlockReference*>(o);
      reserve(br->seqendHandle);
      for (OdDbAttribute* a : br->attributes_)
        if (!a->database()) registerSubObject(a, o);
      break;
    }
    case AuxKind::kRecord: {
      auto* rec = static_cast<OdDbBlockTableRecord*>(o);
      reserve(rec->beginHandle_);
      reserve(rec->endHandle_);
      break;
    }
    case AuxKind::kNone:
      break;
  }
}

// Looks among registered objects only: the handle of a sequence end or of a block's begin or end
// gives a null id.
OdDbObjectId OdDbDatabase::getOdDbObjectId(OdDbHandle h) const { return handles_.find(h.value()); }

// Gives one class object per name for things read but not modelled, made on first use. The first
// call for a name settles its DXF name and parent; later calls get that same class. An empty name
// is replaced by the DXF name.
const OdRxClass* OdDbDatabase::genericClass(const std::string& name, const std::string& dxfName, bool entity) {
  std::string n = name.empty() ? dxfName : name;
  // Never reuse the name of a class of this layer: a class check by name must not take a
  // generic entity for a modelled one.
  if (OdRxClass::findBuiltin(n)) n = "Unknown_" + n;
  auto it = dynClassByName_.find(n);
  if (it != dynClassByName_.end()) return it->second;
  const OdRxClass* parent = entity ? OdDbEntity::desc() : OdDbObject::desc();
  dynClasses_.push_back(std::make_unique<OdRxClass>(n, dxfName, parent, false));
  dynClassByName_[n] = dynClasses_.back().get();
  return dynClasses_.back().get();
}

// Names are compared exactly, letter case included. Null if the variable is not set; a later
// setHeaderVariable may change or move the list that the result points to.
const DxfTagList* OdDbDatabase::headerVariable(const std::string& name) const {
  for (const auto& [n, v] : header_)
    if (n == name) return &v;
  return nullptr;
}

// A variable already present keeps its place in the list; a new one goes to the end.
void OdDbDatabase::setHeaderVariable(const std::string& name, DxfTagList value) {
  for (auto& [n, v] : header_)
    if (n == name) {
      v = std::move(value);
      return;
    }
  header_.emplace_back(name, std::move(value));
}

OdDbBlockTableRecord* OdDbDatabase::modelSpace() const {
  if (!blockTable_) return nullptr;
  // The cast without a check relies on the block table holding nothing but block records.
  for (OdDbSymbolTableRecord* r : blockTable_->records())
    if (!r->isErased() && static_cast<OdDbBlockTableRecord*>(r)->isModelSpace())
      return static_cast<OdDbBlockTableRecord*>(r);
  return nullptr;
}

OdDbBlockTableRecord* OdDbDatabase::paperSpace() const {
  if (!blockTable_) return nullptr;
  // The length of 12 picks the record named exactly "*Paper_Space"; further paper spaces such as
  // "*Paper_Space0" are left out here, though isPaperSpace accepts them.
  for (OdDbSymbolTableRecord* r : blockTable_->records())
    if (!r->isErased() && r->getName().size() == 12 && static_cast<OdDbBlockTableRecord*>(r)->isPaperSpace())
      return static_cast<OdDbBlockTableRecord*>(r);
  return nullptr;
}

OdDbDictionary* OdDbDatabase::namedObjectsDictionary() const {
  return OdDbDictionary::cast(namedObjects_.openObject());
}

// A null id when the drawing has no named objects dictionary, so the getters below can be called
// on a database without defaults.
static OdDbObjectId namedEntry(const OdDbDatabase& db, const char* key) {
  OdDbDictionary* d = db.namedObjectsDictionary();
  return d ? d->getAt(key) : OdDbObjectId();
}

OdDbObjectId OdDbDatabase::getMLStyleDictionaryId() const { return namedEntry(*this, "ACAD_MLINESTYLE"); }
OdDbObjectId OdDbDatabase::getMLeaderStyleDictionaryId() const { return namedEntry(*this, "ACAD_MLEADERSTYLE"); }
OdDbObjectId OdDbDatabase::getLayoutDictionaryId() const { return namedEntry(*this, "ACAD_LAYOUT"); }
OdDbObjectId OdDbDatabase::getPlotStyleNameDictionaryId() const { return namedEntry(*this, "ACAD_PLOTSTYLENAME"); }
OdDbObjectId OdDbDatabase::getGroupDictionaryId() const { return namedEntry(*this, "ACAD_GROUP"); }

OdDbObjectId OdDbDatabase::getLinetypeByLayerId() const {
  return linetypeTable_ ? linetypeTable_->getAt("ByLayer") : OdDbObjectId();
}
OdDbObjectId OdDbDatabase::getLinetypeByBlockId() const {
  return linetypeTable_ ? linetypeTable_->getAt("ByBlock") : OdDbObjectId();
}
OdDbObjectId OdDbDatabase::getLinetypeContinuousId() const {
  return linetypeTable_ ? linetypeTable_->getAt("Continuous") : OdDbObjectId();
}
OdDbObjectId OdDbDatabase::getTextStyleStandardId() const {
  return textStyleTable_ ? textStyleTable_->getAt("Standard") : OdDbObjectId();
}
OdDbObjectId OdDbDatabase::getDimStyleStandardId() const {
  return dimStyleTable_ ? dimStyleTable_->getAt("Standard") : OdDbObjectId();
}
// Prefers the entry "Standard" in any letter case, then falls back to the first entry, and gives a
// null id only if the dictionary is missing or empty.
OdDbObjectId OdDbDatabase::getMLineStyleStandardId() const {
  auto* d = OdDbDictionary::cast(getMLStyleDictionaryId().openObject());
  if (!d) return {};
  for (const auto& e : d->entries())
    if (startsNoCase(e.key, "Standard") && e.key.size() == 8) return e.id;
  return d->entries().empty() ? OdDbObjectId() : d->entries().front().id;
}

// Fills only an empty slot, so createTables can run again after a read and leaves the tables that
// came from the file alone.
template <class T>
static T* makeTable(OdDbDatabase& db, T*& slot) {
  if (!slot) slot = static_cast<T*>(db.addObject(std::make_unique<T>(), {}));
  return slot;
}

void OdDbDatabase::createTables() {
  makeTable(*this, viewportTable_);
  makeTable(*this, linetypeTable_);
  makeTable(*this, layerTable_);
  makeTable(*this, textStyleTable_);
  makeTable(*this, viewTable_);
  makeTable(*this, ucsTable_);
  makeTable(*this, regAppTable_);
  makeTable(*this, dimStyleTable_);
  makeTable(*this, blockTable_);
}

// Returns the record of that name, made if the table lacks it. A record found is returned
// unchanged, which is why callers check its fields before setting defaults.
template <class R>
static R* ensureRecord(OdDbSymbolTable* table, const std::string& name) {
  if (OdDbObjectId id = table->getAt(name); !id.isNull()) return R::cast(id.object());
  auto rec = std::make_unique<R>();
  rec->setName(name);
  R* raw = rec.get();
  table->add(std::move(rec));
  return raw;
}

// An entry that is missing or leads to something other than a dictionary is set to a new, empty
// dictionary owned by the parent. The parent must not be null.
static OdDbDictionary* ensureDictionary(OdDbDatabase& db, OdDbDictionary* parent, const char* key) {
  if (auto* d = OdDbDictionary::cast(parent->getAt(key).openObject())) return d;
  auto* d = static_cast<OdDbDictionary*>(db.addObject(std::make_unique<OdDbDictionary>(), parent));
  parent->setAt(key, d);
  return d;
}

// Gets or makes the block and gives it a layout if it has none. The two refer to each other
// through blockTableRecordId and layoutId, and both must be set. Without a layout dictionary only
// the block is made, so buildDefaults creates that dictionary first.
OdDbBlockTableRecord* OdDbDatabase::addLayoutBlock(const std::string& name, const std::string& layoutName,
                                                   int tabOrder) {
  OdDbBlockTableRecord* rec = ensureRecord<OdDbBlockTableRecord>(blockTable_, name);
  auto* layouts = OdDbDictionary::cast(getLayoutDictionaryId().openObject());
  if (layouts && rec->layoutId.isNull()) {
    std::string key = layoutName;
    // Finds a free name by counting: with "Layout" and "Layout1" present, a wanted "Layout"
    // becomes "Layout2".
    for (int k = 1; !layouts->getAt(key).isNull(); ++k) key = layoutName + std::to_string(k);
    auto lay = std::make_unique<OdDbLayout>();
    lay->layoutName = key;
    lay->tabOrder = tabOrder;
    lay->blockTableRecordId = rec;
    OdDbLayout* l = static_cast<OdDbLayout*>(addObject(std::move(lay), layouts));
    layouts->setAt(key, l);
    rec->layoutId = l;
  }
  return rec;
}

// Creates what a drawing needs and lacks; used for new databases and after a read.
void OdDbDatabase::buildDefaults() {
  // The order of the steps matters: tables before the records in them, dictionaries before the
  // layouts entered in them, and linetypes before layer "0", which refers to "Continuous".
  createTables();
  if (namedObjects_.isNull() || !namedObjectsDictionary())
    namedObjects_ = addObject(std::make_unique<OdDbDictionary>(), {});
  OdDbDictionary* nod = namedObjectsDictionary();
  ensureDictionary(*this, nod, "ACAD_GROUP");
  ensureDictionary(*this, nod, "ACAD_LAYOUT");
  ensureDictionary(*this, nod, "ACAD_MLEADERSTYLE");
  OdDbDictionary* mls = ensureDictionary(*this, nod, "ACAD_MLINESTYLE");
  // Only an empty dictionary gets the style; styles read from a file are kept as they are, even if
  // none is called "Standard".
  if (mls->entries().empty()) {
    auto st = std::make_unique<OdDbMlineStyle>();
    st->name = "Standard";
    st->elements = {{0.5, OdCmEntityColor::byLayer(), "BYLAYER"}, {-0.5, OdCmEntityColor::byLayer(), "BYLAYER"}};
    OdDbObject* s = addObject(std::move(st), mls);
    mls->setAt("Standard", s);
  }
  OdDbDictionary* psn = ensureDictionary(*this, nod, "ACAD_PLOTSTYLENAME");
  if (psn->getAt("Normal").isNull()) psn->setAt("Normal", addObject(std::make_unique<OdDbPlaceHolder>(), psn));

  // Noted before the record is ensured, so that the comment below goes only to a linetype made
  // here and one read from a file keeps its own.
  bool hadContinuous = !linetypeTable_->getAt("Continuous").isNull();
  for (const char* n : {"ByBlock", "ByLayer", "Continuous"}) ensureRecord<OdDbLinetypeTableRecord>(linetypeTable_, n);
  if (!hadContinuous)
    OdDbLinetypeTableRecord::cast(getLinetypeContinuousId().object())->comments = "Solid line";
  OdDbLayerTableRecord* zero = ensureRecord<OdDbLayerTableRecord>(layerTable_, "0");
  if (zero->linetypeId.isNull()) zero->linetypeId = getLinetypeContinuousId();
  OdDbTextStyleTableRecord* std = ensureRecord<OdDbTextStyleTableRecord>(textStyleTable_, "Standard");
  if (std->fileName.empty()) std->fileName = "txt";
  ensureRecord<OdDbDimStyleTableRecord>(dimStyleTable_, "Standard");
  ensureRecord<OdDbRegAppTableRecord>(regAppTable_, "ACAD");
  ensureRecord<OdDbViewportTableRecord>(viewportTable_, "*Active");

  // Model space and paper space first in the block table.
  bool hadModel = modelSpace() != nullptr, hadPaper = paperSpace() != nullptr;
  // hadModel and hadPaper had to be read before this, because afterwards both blocks exist in any
  // case.
  OdDbBlockTableRecord* ms = addLayoutBlock("*Model_Space", "Model", 0);
  OdDbBlockTableRecord* ps = addLayoutBlock("*Paper_Space", "Layout1", 1);
  auto& recs = blockTable_->records_;
  // Paper space goes to the front first and model space in front of it afterwards, so with both
  // new the table begins with model space, then paper space.
  if (!hadPaper) {
    recs.erase(std::find(recs.begin(), recs.end(), ps));
    recs.insert(recs.begin(), ps);
  }
  if (!hadModel) {
    recs.erase(std::find(recs.begin(), recs.end(), ms));
    recs.insert(recs.begin(), ms);
  }
  // The list was rearranged directly rather than through the table's own methods, so the table has
  // to be told.
  blockTable_->recordsChanged();
  // Every other paper space needs a layout too.
  int tab = 2;
  // Walks a copy of the list, since addLayoutBlock goes through ensureRecord, which may add a
  // record and so invalidate iterators. Tab orders go on from 2, after the 0 and 1 given above.
  for (OdDbSymbolTableRecord* r : std::vector<OdDbSymbolTableRecord*>(recs)) {
    auto* b = static_cast<OdDbBlockTableRecord*>(r);
    if (b->isPaperSpace() && b->layoutId.isNull()) addLayoutBlock(b->getName(), "Layout", tab++);
  }
}

// Each code here must have a case in summaryField: putSummaryInfo dereferences its result without
// a test.
static const int kSummaryCodes[7] = {2, 3, 4, 6, 7, 8, 9};

// Maps a group code to its field, for reading and writing alike. Null for a code that holds no
// summary field.
static std::string* summaryField(CadSummaryInfo& s, int code) {
  switch (code) {
    case 2: return &s.title;
    case 3: return &s.subject;
    case 4: return &s.author;
    case 6: return &s.comments;
    case 7: return &s.keywords;
    case 8: return &s.lastSavedBy;
    case 9: return &s.revisionNumber;
    default: return nullptr;
  }
}

// If a code occurs more than once, the first value that is not empty wins. Without the record all
// fields are empty.
CadSummaryInfo OdDbDatabase::summaryInfo() const {
  CadSummaryInfo s;
  auto* x = OdDbXrecord::cast(namedEntry(*this, "DWGPROPS").openObject());
  if (!x) return s;
  for (const DxfTag& t : x->data)
    if (std::string* f = summaryField(s, t.code); f && f->empty()) *f = t.value;
  return s;
}

// Rewrites the whole record, so whatever else it held is dropped. Does nothing if the database has
// no named objects dictionary.
void OdDbDatabase::putSummaryInfo(const CadSummaryInfo& info) {
  OdDbDictionary* nod = namedObjectsDictionary();
  if (!nod) return;
  auto* x = OdDbXrecord::cast(nod->getAt("DWGPROPS").openObject());
  if (!x) {
    x = static_cast<OdDbXrecord*>(addObject(std::make_unique<OdDbXrecord>(), nod));
    nod->setAt("DWGPROPS", x);
  }
  // A copy, because summaryField hands out pointers to fields that are not const.
  CadSummaryInfo s = info;
  x->data.clear();
  x->data.push_back({1, "DWGPROPS COOKIE"});
  for (int c : kSummaryCodes) x->data.push_back({c, *summaryField(s, c)});
  for (int c = 300; c < 310; ++c) x->data.push_back({c, "="});
  x->data.push_back({40, "0.0"});
  x->data.push_back({41, "0.0"});
  x->data.push_back({42, "0.0"});
  x->data.push_back({1, ""});
  x->data.push_back({90, "0"});
}

// ---------------------------------------------------------------------------- writer

DxfWriter::DxfWriter(std::ostream& out, const OdDbDatabase& db, int version, int precision)
    : out_(out), db_(db), version_(version), precision_(std::clamp(precision, 1, 17)),
      extraHandle_(db.handseed().value()) {}

bool DxfWriter::hasSubclasses() const { return version_ >= CadVersion::kR13; }

// One group: the code right-aligned to three places, then the value, each on its own line. Code 0
// comes out as "  0" and 1071 as "1071". The value is written as given, so a line break in it
// would split the group.
static void writeLine(std::ostream& out, int code, std::string_view value) {
  char buf[16];
  int n = std::snprintf(buf, sizeof buf, "%3d\n", code);
  out.write(buf, n);
  out.write(value.data(), static_cast<std::streamsize>(value.size()));
  out.put('\n');
}

void DxfWriter::raw(int code, std::string_view s) { writeLine(out_, code, s); }

// For texts that come from the drawing: control characters are escaped, so a line break inside a
// text cannot end the group early. Fixed words of the format go through raw.
void DxfWriter::text(int code, std::string_view s) {
  // From 2007 on the file is UTF-8; before, 8-bit: Windows-1252, which the header names.
  writeLine(out_, code, EncodeDxfText(s, version_ >= CadVersion::kR2007));
}

// Infinities and NaN are written as zero, and so is negative zero, without its sign. to_chars does
// not depend on the locale, so the decimal separator is a point everywhere.
std::string DxfWriter::number(double v) const {
  if (!std::isfinite(v)) v = 0;
  if (v == 0) return "0.0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision_);
  std::string s(buf, r.ptr);
  // Makes a whole number recognisable as a real: 5 gives "5" and then "5.0", while 1e20 gives
  // "1e+20" and stays.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

void DxfWriter::dbl(int code, double v) { writeLine(out_, code, number(v)); }

void DxfWriter::integer(int code, long long v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  writeLine(out_, code, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

// The coordinates go under the code, the code plus 10 and the code plus 20: for 11 these are 11,
// 21 and 31.
void DxfWriter::point(int code, const CadPoint3d& p) {
  dbl(code, p.x);
  dbl(code + 10, p.y);
  dbl(code + 20, p.z);
}

void DxfWriter::point2d(int code, const CadPoint2d& p) {
  dbl(code, p.x);
  dbl(code + 10, p.y);
}

// The default direction (0, 0, 1) is left out. The comparison is exact, so a normal that is off by
// rounding is written.
void DxfWriter::normal(const CadVector3d& n) {
  if (n.x == 0 && n.y == 0 && n.z == 1) return;
  vector(210, n);
}

void DxfWriter::handle(int code, OdDbHandle h) { writeLine(out_, code, h.ascii()); }

// A reference that would lead nowhere in the file becomes "0": a null id, an erased object, or one
// of another database. The null test must come first, as the last one goes through the object.
void DxfWriter::objectId(int code, OdDbObjectId id) {
  if (id.isNull() || id.isErased() || id.object()->database() != &db_) {
    writeLine(out_, code, "0");
    return;
  }
  handle(code, id.handle());
}

void DxfWriter::marker(const char* subclass) {
  if (hasSubclasses()) writeLine(out_, 100, subclass);
}

// Counts on from the database's seed, so these handles meet none of the drawing's own. The count
// lives in the writer and the database stays unchanged.
OdDbHandle DxfWriter::newHandle() { return OdDbHandle(extraHandle_++); }

namespace {

// Brings any number to one of the known versions, rounding down, with R12 as the lowest.
int normalizedVersion(int v) {
  static const int known[] = {CadVersion::kR2018, CadVersion::kR2013, CadVersion::kR2010, CadVersion::kR2007,
                              CadVersion::kR2004, CadVersion::kR2000, CadVersion::kR14, CadVersion::kR13};
  for (int k : known)
    if (v >= k) return k;
  return CadVersion::kR12;
}

std::string r12BlockName(const OdDbBlockTableRecord& b) {
  if (b.isModelSpace()) return "$MODEL_SPACE";
  if (b.isPaperSpace()) return "$PAPER_SPACE";
  return b.getName();
}

void writeEntities(DxfWriter& w, const OdDbBlockTableRecord& b) {
  for (const OdDbEntity* e : b.entities())
    if (!e->isErased()) e->dxfOutAs(w);
}

// Writes a block from BLOCK to ENDBLK. The handles for the two ends are those that
// assignAuxHandles reserved, so they stay the same from one save to the next. Without withEntities
// the block is written as an empty shell.
void writeBlock(DxfWriter& w, const OdDbBlockTableRecord& b, bool withEntities, OdDbHandle begin,
                OdDbHandle end) {
  bool r12 = w.version() < CadVersion::kR13;
  w.raw(0, "BLOCK");
  w.handle(5, begin);
  if (!r12) w.objectId(330, b.objectId());
  w.marker("AcDbEntity");
  if (b.isPaperSpace()) w.integer(67, 1);
  w.text(8, "0");
  w.marker("AcDbBlockBegin");
  std::string name = r12 ? r12BlockName(b) : b.getName();
  w.text(2, name);
  int flags = b.blockFlags;
  // Added from the contents, because the stored flags need not reflect definitions appended or
  // erased since.
  if (b.hasAttributeDefinitions()) flags |= 2;
  w.integer(70, flags);
  w.point(10, b.origin);
  w.text(3, name);
  w.text(1, b.xrefPath);
  if (!b.description.empty() && !r12) w.text(4, b.description);
  if (withEntities) writeEntities(w, b);
  w.raw(0, "ENDBLK");
  w.handle(5, end);
  if (!r12) w.objectId(330, b.objectId());
  w.marker("AcDbEntity");
  if (b.isPaperSpace()) w.integer(67, 1);
  w.text(8, "0");
  w.marker("AcDbBlockEnd");
}

// A missing table writes nothing at all, not even an empty frame. The table writes its own
// opening, then come the records that are not erased.
void writeTable(DxfWriter& w, const OdDbSymbolTable* t) {
  if (!t) return;
  t->dxfOut(w);
  for (const OdDbSymbolTableRecord* r : t->records())
    if (!r->isErased()) r->dxfOut(w);
  w.raw(0, "ENDTAB");
}

// The set is shared between calls, so an object reached by several paths is written once, and
// dictionaries that contain each other do not loop.
void writeObjectTree(DxfWriter& w, const OdDbObject* root, std::unordered_set<const OdDbObject*>& seen) {
  // Depth first, each dictionary before its entries in their order; no recursion, so a
  // deep chain of dictionaries read from a file cannot exhaust the stack.
  std::vector<const OdDbObject*> stack{root};
  while (!stack.empty()) {
    const OdDbObject* o = stack.back();
    stack.pop_back();
    if (!o || o->isErased() || !seen.insert(o).second) continue;
    // Objects read but not modelled are left out, with their dictionary entries.
    if (!w.writesObject(o)) continue;
    o->dxfOut(w);
    // Pushed in reverse because the stack gives back the last one first: entries A, B, C go on as
    // C, B, A and come off as A, B, C.
    if (auto* d = OdDbDictionary::cast(o))
      for (auto it = d->entries().rbegin(); it != d->entries().rend(); ++it) stack.push_back(it->id.openObject());
  }
}

}  // namespace

// Decides which objects reach the OBJECTS section. An object of a kind not named here is left out
// in every version.
bool DxfWriter::writesObject(const OdDbObject* o) const {
  if (!o || o->isErased()) return false;
  // Layouts and plot style names came with 2000: before, their dictionaries are left out.
  if (version_ < CadVersion::kR2000 &&
      (o == db_.getLayoutDictionaryId().object() || o == db_.getPlotStyleNameDictionaryId().object()))
    return false;
  if (OdDbDictionary::cast(o) || OdDbXrecord::cast(o) || OdDbMlineStyle::cast(o)) return true;
  return version_ >= CadVersion::kR2000 && (OdDbLayout::cast(o) || OdDbPlaceHolder::cast(o));
}

void OdDbDatabase::writeDxf(std::ostream& out, int version, int precision) const {
  writeDxf(out, version, precision, {});
}

// Sections named in sectionOrder come first, in that order, and the others follow in the usual
// one. Names that match no section are ignored and a repeated name has no further effect. EOF
// comes last in any case.
void OdDbDatabase::writeDxf(std::ostream& out, int version, int precision,
                            const std::vector<std::string>& sectionOrder) const {
  // From here on version is one of the known numbers; the header and both writers must see the
  // same one.
  version = normalizedVersion(version);
  // Each section is written into one text; the texts are put together at the end.
  std::vector<std::pair<std::string, std::size_t>> marks;  // section name, start in body
  bool r12 = version < CadVersion::kR13;
  std::ostringstream body;
  DxfWriter w(body, *this, version, precision);

  // Dictionaries hold entries of objects that are not written: keep them out of the output
  // by writing a filtered copy of each entry list.
  // TABLES
  marks.emplace_back("TABLES", static_cast<std::size_t>(body.tellp()));
  w.raw(0, "SECTION");
  w.raw(2, "TABLES");
  writeTable(w, viewportTable_);
  writeTable(w, linetypeTable_);
  writeTable(w, layerTable_);
  writeTable(w, textStyleTable_);
  writeTable(w, viewTable_);
  writeTable(w, ucsTable_);
  writeTable(w, regAppTable_);
  writeTable(w, dimStyleTable_);
  if (!r12) writeTable(w, blockTable_);
  w.raw(0, "ENDSEC");

  // BLOCKS
  OdDbBlockTableRecord* ms = modelSpace();
  OdDbBlockTableRecord* ps = paperSpace();
  marks.emplace_back("BLOCKS", static_cast<std::size_t>(body.tellp()));
  w.raw(0, "SECTION");
  w.raw(2, "BLOCKS");
  if (blockTable_)
    for (const OdDbSymbolTableRecord* r : blockTable_->records()) {
      if (r->isErased()) continue;
      auto* b = static_cast<const OdDbBlockTableRecord*>(r);
      // R12 knows one paper space only.
      if (r12 && b->isPaperSpace() && b != ps) continue;
      // Model space and the main paper space are written without their contents, which follow in
      // the ENTITIES section; writing them here too would double them.
      writeBlock(w, *b, b != ms && b != ps, b->beginHandle_, b->endHandle_);
    }
  w.raw(0, "ENDSEC");

  // ENTITIES
  marks.emplace_back("ENTITIES", static_cast<std::size_t>(body.tellp()));
  w.raw(0, "SECTION");
  w.raw(2, "ENTITIES");
  if (ms) writeEntities(w, *ms);
  if (ps) writeEntities(w, *ps);
  w.raw(0, "ENDSEC");

  // OBJECTS
  if (!r12) {
    marks.emplace_back("OBJECTS", static_cast<std::size_t>(body.tellp()));
    w.raw(0, "SECTION");
    w.raw(2, "OBJECTS");
    std::unordered_set<const OdDbObject*> seen;
    if (OdDbDictionary* nod = namedObjectsDictionary()) writeObjectTree(w, nod, seen);
    // Picks up what the walk from the root did not reach, such as a dictionary owned by an entity.
    // An object owned by a dictionary is passed over: it is written through its owner's entries or
    // not at all.
    for (const auto& o : objects_)
      if (w.writesObject(o.get()) && !seen.count(o.get()) &&
          !OdDbDictionary::cast(o->ownerId().openObject()))
        writeObjectTree(w, o.get(), seen);
    w.raw(0, "ENDSEC");
  }
  // An end mark: it closes the last section for cut and tells where the EOF group begins.
  marks.emplace_back("", static_cast<std::size_t>(body.tellp()));
  w.raw(0, "EOF");

  // HEADER last, once every handle is known.
  std::ostringstream head;
  // A second writer with a counter of its own, which is why $HANDSEED below asks w, the one that
  // wrote the body.
  DxfWriter h(head, *this, version, precision);
  std::vector<std::pair<std::string, std::size_t>> headMarks{{"HEADER", 0}};
  h.raw(0, "SECTION");
  h.raw(2, "HEADER");
  auto var = [&](const char* name) { h.raw(9, name); };
  var("$ACADVER");
  h.raw(1, CadVersion::toAcadVer(version));
  if (!r12) {
    var("$ACADMAINTVER");
    h.integer(70, 6);
  }
  var("$DWGCODEPAGE");
  h.raw(3, "ANSI_1252");
  auto point3 = [&](const char* name, CadPoint3d def) {
    var(name);
    // Stored tags override the default one coordinate at a time: $INSBASE with 10 = 5 and 20 = 7
    // but no 30 gives (5, 7, 0).
    if (const DxfTagList* v = headerVariable(name); v && v->size() >= 2) {
      double x = def.x, y = def.y, z = def.z;
      for (const DxfTag& t : *v) {
        if (t.code == 10) TryStrToFloat(t.value, x);
        if (t.code == 20) TryStrToFloat(t.value, y);
        if (t.code == 30) TryStrToFloat(t.value, z);
      }
      def = {x, y, z};
    }
    h.point(10, def);
  };
  auto point2 = [&](const char* name, CadPoint2d def) {
    var(name);
    if (const DxfTagList* v = headerVariable(name)) {
      for (const DxfTag& t : *v) {
        if (t.code == 10) TryStrToFloat(t.value, def.x);
        if (t.code == 20) TryStrToFloat(t.value, def.y);
      }
    }
    h.point2d(10, def);
  };
  point3("$INSBASE", {0, 0, 0});
  // These defaults put the minimum above the maximum, an inverted box that stands for no extents
  // at all.
  point3("$EXTMIN", {1e20, 1e20, 1e20});
  point3("$EXTMAX", {-1e20, -1e20, -1e20});
  point2("$LIMMIN", {0, 0});
  point2("$LIMMAX", metric_ ? CadPoint2d(420, 297) : CadPoint2d(12, 9));
  var("$CLAYER");
  // Falls back to layer "0", which buildDefaults makes sure of, when the current layer leads to no
  // table record.
  h.text(8, OdDbSymbolTableRecord::cast(currentLayer().openObject())
               ? OdDbSymbolTableRecord::cast(currentLayer().openObject())->getName()
               : std::string("0"));
  var("$CELTYPE");
  h.text(6, "ByLayer");
  var("$TEXTSTYLE");
  h.text(7, "Standard");
  var("$DIMSTYLE");
  h.text(2, "Standard");
  if (!r12) {
    var("$MEASUREMENT");
    h.integer(70, metric_ ? 1 : 0);
  }
  if (version >= CadVersion::kR2000) {
    var("$INSUNITS");
    h.integer(70, metric_ ? 4 : 1);
  }
  var("$HANDLING");
  h.integer(70, 1);
  var("$HANDSEED");
  // Lies above all handles in the body. With the database's seed at 0x2A and three handles drawn
  // by w, newHandle gives 0x2D and 0x2E is written.
  h.handle(5, OdDbHandle(w.newHandle().value() + 1));
  h.raw(0, "ENDSEC");
  // R13 and R14 get the section too, but with nothing in it.
  if (!r12) {
    headMarks.emplace_back("CLASSES", static_cast<std::size_t>(head.tellp()));
    h.raw(0, "SECTION");
    h.raw(2, "CLASSES");
    if (version >= CadVersion::kR2000) {
      // The classes of the objects written that are not built into the format.
      std::size_t layouts = 0, holders = 0;
      for (const auto& o : objects_) {
        if (!o->isErased() && OdDbLayout::cast(o.get())) ++layouts;
        if (!o->isErased() && OdDbPlaceHolder::cast(o.get())) ++holders;
      }
      for (auto [dxf, cpp, count] : {std::tuple{"ACDBPLACEHOLDER", "AcDbPlaceHolder", holders},
                                     std::tuple{"LAYOUT", "AcDbLayout", layouts}}) {
        h.raw(0, "CLASS");
        h.raw(1, dxf);
        h.raw(2, cpp);
        h.raw(3, "ObjectDBX Classes");
        h.integer(90, 0);
        if (version >= CadVersion::kR2004) h.integer(91, static_cast<long long>(count));
        h.integer(280, 0);
        h.integer(281, 0);
      }
    }
    h.raw(0, "ENDSEC");
  }
  headMarks.emplace_back("", static_cast<std::size_t>(head.tellp()));
  // Both strings must live to the end of the function, because the sections are views into them.
  const std::string headText = head.str(), bodyText = body.str();
  // The sections in the usual order: header and classes, then the body's.
  std::vector<std::pair<std::string, std::string_view>> sections;
  // Each section runs from its mark to the next one: with TABLES at 0 and BLOCKS at 900, TABLES is
  // the first 900 bytes. The last mark only ends the section before it.
  auto cut = [&sections](const std::string& text, const std::vector<std::pair<std::string, std::size_t>>& at) {
    for (std::size_t i = 0; i + 1 < at.size(); ++i)
      sections.emplace_back(at[i].first, std::string_view(text).substr(at[i].second, at[i + 1].second - at[i].second));
  };
  cut(headText, headMarks);
  cut(bodyText, marks);
  auto put = [&out](std::string_view text) { out.write(text.data(), static_cast<std::streamsize>(text.size())); };
  std::vector<bool> done(sections.size(), false);
  for (const std::string& name : sectionOrder)
    for (std::size_t i = 0; i < sections.size(); ++i)
      if (!done[i] && sections[i].first == name) {
        put(sections[i].second);
        done[i] = true;
      }
  for (std::size_t i = 0; i < sections.size(); ++i)
    if (!done[i]) put(sections[i].second);
  put(std::string_view(bodyText).substr(marks.back().second));  // EOF
}

// Writes beside the target and renames, so a failed save leaves an existing file as it was and
// readers do not see half a drawing. Throws OdError for the DWG and DXB types before touching the
// disk.
void OdDbDatabase::saveAs(const std::string& path, CadFileType type, int version, int precision) {
  if (type == CadFileType::kDwg) throw OdError(OdResult::eDwgNotSupported);
  if (type == CadFileType::kDxb) throw OdError(OdResult::eBinaryDxfNotSupported);
  namespace fs = std::filesystem;
  fs::path target(path);
  fs::path dir = target.parent_path();
  // A bare file name has no parent path. The temporary file must be in the target's own directory,
  // as a rename does not work across file systems.
  if (dir.empty()) dir = ".";
  std::string tmpl = (dir / (".~" + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  // mkstemp replaces the X's in the buffer, hence the writable copy ending in a zero. It creates
  // the file, so no other process can claim the same name.
  int fd = ::mkstemp(name.data());
  if (fd < 0) throw OdError(OdResult::eFileWriteError, "Can't write file " + path);
  ::close(fd);
  std::string tmp(name.data());
  try {
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      if (!out) throw OdError(OdResult::eFileWriteError, "Can't write file " + path);
      writeDxf(out, version, precision);
      // Forces buffered data out so that a full disk shows up here, before the old file is
      // replaced. The inner block then closes the stream ahead of the rename.
      out.flush();
      if (!out) throw OdError(OdResult::eFileWriteError, "Error writing file " + path);
    }
    std::error_code ec;
    fs::rename(tmp, target, ec);
    if (ec) throw OdError(OdResult::eFileWriteError, "Can't write file " + path + ": " + ec.message());
    // mkstemp creates a file that only its owner can read and write, so the usual read rights are
    // added. By now the drawing is in place, and a failure here does not fail the save.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read, ec);
  } catch (...) {
    std::error_code ec;
    // The form with an error code does not throw, so the exception on its way is the one the
    // caller gets.
    fs::remove(tmp, ec);
    throw;
  }
  // Reached only after a successful save; a failed one leaves the database under its former name.
  fileName_ = path;
}
