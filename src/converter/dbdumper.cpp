/*
 * Walks an open database in a fixed order: symbol tables and style dictionaries, then the entities
 * of the block records, and last the tree under the named objects dictionary. Tables and style
 * dictionaries are opened strictly, so a bad record ends the walk with an error, while entities
 * and dictionary entries that cannot be opened are passed over. Entities go to their class dumpers
 * together with the script context, which must be set beforehand. The set of visited objects lasts
 * for one whole walk and is shared by extension dictionaries and the named objects. Most visits
 * here only open or check things; being virtual, they are the places where a derived class can do
 * more.
 */
#include "converter/dbdumper.h"

#include <cstdio>

#include "converter/exprotocolextension.h"
#include "converter/jsteigha.h"

namespace {

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

// Opens a table of class Table strictly and each of its records, skipping erased ones, as
// class Record; hands each record to visit.
template <class Table, class Record, class Visit>
void WalkTable(const OdDbObjectId& tableId, Visit visit) {
  const Table* table = tableId.safeOpen<Table>();
  for (const OdDbObjectId& id : table->newIterator(true)) visit(id.safeOpen<Record>());
}

// Opens a dictionary strictly and each entry of class T.
template <class T>
void WalkDictionary(const OdDbObjectId& dictId) {
  // A database may lack the dictionary; a null id then means there is nothing to walk, whereas the
  // table walk has no such exception.
  if (dictId.isNull()) return;
  const OdDbDictionary* dict = dictId.safeOpen<OdDbDictionary>();
  for (const auto& entry : dict->entries()) {
    OdDbObject* o = entry.id.safeOpenObject();
    // Opening the entry is the whole visit; an entry of another class is tolerated, not an error.
    if (!T::cast(o)) continue;
  }
}

}  // namespace

void DbDumper::dump(OdDbDatabase* db, int indent) {
  // Checked before any state changes, because visitEntity hands this context to the dumpers.
  if (!jsTeighaContext) {
    Say("Error: Teigha dump without a valid Duktape context -- skipping");
    return;
  }
  if (!db) {
    Say("Error: Teigha dump without a valid database -- skipping");
    return;
  }
  currentDatabase = db;
  // An error that passed out of an earlier walk leaves its objects in the set. They are compared
  // by address, so stale ones could make this walk skip objects it has not seen.
  visited_.clear();
  walkHeader(db, indent);
  walkLayers(db, indent);
  walkLinetypes(db, indent);
  walkTextStyles(db, indent);
  walkDimStyles(db, indent);
  walkMLeaderStyles(db, indent);
  walkRegApps(db, indent);
  walkViewports(db, indent);
  walkViews(db, indent);
  walkMlineStyles(db, indent);
  walkUcsTable(db, indent);
  walkBlocks(db, indent);
  // Comes after the blocks, so an object already reached through an entity's extension dictionary
  // is not visited again here.
  visitObject(db->getNamedObjectsDictionaryId(), "Named Objects Dictionary", indent);
  visited_.clear();
  currentDatabase = nullptr;
}

// Does nothing here, but dump calls it before the table walks, so an override runs first.
void DbDumper::walkHeader(OdDbDatabase*, int) {}

void DbDumper::walkLayers(OdDbDatabase* db, int indent) {
  WalkTable<OdDbLayerTable, OdDbLayerTableRecord>(db->getLayerTableId(),
                                                  [&](const OdDbLayerTableRecord* r) { visitTableRecord(r, indent + 1); });
}

void DbDumper::walkLinetypes(OdDbDatabase* db, int indent) {
  WalkTable<OdDbLinetypeTable, OdDbLinetypeTableRecord>(
      db->getLinetypeTableId(), [&](const OdDbLinetypeTableRecord* r) { visitTableRecord(r, indent + 1); });
}

void DbDumper::walkTextStyles(OdDbDatabase* db, int indent) {
  WalkTable<OdDbTextStyleTable, OdDbTextStyleTableRecord>(
      db->getTextStyleTableId(), [&](const OdDbTextStyleTableRecord* r) { visitTableRecord(r, indent + 1); });
}

void DbDumper::walkDimStyles(OdDbDatabase* db, int indent) {
  WalkTable<OdDbDimStyleTable, OdDbDimStyleTableRecord>(
      db->getDimStyleTableId(), [&](const OdDbDimStyleTableRecord* r) { visitTableRecord(r, indent + 1); });
}

void DbDumper::walkRegApps(OdDbDatabase* db, int) {
  // The records are only opened; unlike those of the other tables, their extended data is not
  // visited.
  WalkTable<OdDbRegAppTable, OdDbRegAppTableRecord>(db->getRegAppTableId(), [](const OdDbRegAppTableRecord*) {});
}

void DbDumper::walkViewports(OdDbDatabase* db, int indent) {
  WalkTable<OdDbViewportTable, OdDbViewportTableRecord>(
      db->getViewportTableId(), [&](const OdDbViewportTableRecord* r) { visitViewRecord(r, indent + 1); });
}

void DbDumper::walkViews(OdDbDatabase* db, int indent) {
  WalkTable<OdDbViewTable, OdDbViewTableRecord>(db->getViewTableId(), [&](const OdDbViewTableRecord* r) {
    // A view may have no layout, but an id that is set must open as one; the strict open is the
    // check, and its result is not needed.
    if (!r->layoutId.isNull()) r->layoutId.safeOpen<OdDbLayout>();
    visitViewRecord(r, indent + 1);
  });
}

void DbDumper::walkUcsTable(OdDbDatabase* db, int indent) {
  WalkTable<OdDbUCSTable, OdDbUCSTableRecord>(db->getUCSTableId(),
                                              [&](const OdDbUCSTableRecord* r) { visitTableRecord(r, indent + 1); });
}

void DbDumper::walkMlineStyles(OdDbDatabase* db, int) { WalkDictionary<OdDbMlineStyle>(db->getMLStyleDictionaryId()); }

void DbDumper::walkMLeaderStyles(OdDbDatabase* db, int) {
  WalkDictionary<OdDbMLeaderStyle>(db->getMLeaderStyleDictionaryId());
}

void DbDumper::visitTableRecord(const OdDbSymbolTableRecord* record, int indent) {
  visitXdata(record->xData(), indent + 1);
}

void DbDumper::visitViewRecord(const OdDbAbstractViewTableRecord* record, int indent) {
  // Goes through visitTableRecord, so an override of that method receives views and viewports too.
  visitTableRecord(record, indent);
}

void DbDumper::walkBlocks(OdDbDatabase* db, int indent) {
  const OdDbBlockTable* blocks = db->getBlockTableId().safeOpen<OdDbBlockTable>();
  for (const OdDbObjectId& blockId : blocks->newIterator(true)) {
    const OdDbBlockTableRecord* block = blockId.safeOpen<OdDbBlockTableRecord>();
    for (const OdDbObjectId& id : block->newIterator(true)) visitEntity(id, indent + 1);
  }
}

void DbDumper::visitEntity(const OdDbObjectId& id, int indent) {
  OdDbEntity* entity = OdDbEntity::cast(id.openObject());
  // An id that yields no entity is skipped without a message, and the rest of the block goes on.
  if (!entity) return;
  const OdDbEntity_Dumper* dumper = entityDumperOf(*entity);
  // An entity class without a dumper ends the whole walk instead of dropping the entity unnoticed.
  if (!dumper) throw OdError(OdResult::eNotThatKindOfClass);
  dumper->dump(entity, jsTeighaContext, indent);
  visitXdata(entity->xData(), indent);
  // Handled after the entity itself. The call empties its list before returning, so the objects
  // below this dictionary are visited before the next entity of the block.
  if (!entity->extensionDictionary().isNull()) visitObject(entity->extensionDictionary(), "ACAD_XDICTIONARY", indent);
}

void DbDumper::visitObject(const OdDbObjectId& id, const std::string& name, int indent) {
  // Dictionaries are walked with a list of pending entries instead of recursion, and each
  // object is visited once per walk: nesting depth and shared or circular entries of a
  // damaged file cannot exhaust the stack or loop.
  pending_.push_back({id, indent});
  // A call made from inside the loop below, such as from an overridden visit method, only queues
  // its object; the running loop picks it up.
  if (draining_) return;
  draining_ = true;
  // Also runs when a visit throws. Without it draining_ would stay true and later calls would
  // queue objects that nobody visits.
  struct Reset {
    DbDumper* d;
    ~Reset() {
      d->draining_ = false;
      d->pending_.clear();
    }
  } reset{this};
  (void)name;
  while (!pending_.empty()) {
    // Taken by value, because the element is removed next and new entries may move the vector's
    // storage.
    const Pending p = pending_.back();
    pending_.pop_back();
    const OdDbObject* o = p.id.openObject();
    if (!o || !visited_.insert(o).second) continue;
    if (const auto* dict = OdDbDictionary::cast(o)) {
      const auto& entries = dict->entries();
      // Pushed in reverse because the list is taken from its end: entries A, B, C go in as C, B,
      // A, so A and everything below it come before B. Entries keep the indent of their
      // dictionary.
      for (auto it = entries.rbegin(); it != entries.rend(); ++it) pending_.push_back({it->id, p.indent});
    } else if (const auto* xrec = OdDbXrecord::cast(o)) {
      visitXdata(xrec->data, p.indent);
    } else if (const auto* assoc = OdDbDimAssoc::cast(o)) {
      visitDimAssoc(assoc, p.indent);
    } else if (OdDbProxyObject::cast(o)) {
      visitProxyObject(p.id, "", p.indent);
    }
  }
}

void DbDumper::visitDimAssoc(const OdDbDimAssoc* assoc, int indent) {
  for (int i = 0; i < 4; ++i) {
    const OdDbOsnapPointRef* ref = assoc->osnapPointRef(i);
    // The first empty slot ends the list; slots after it are not looked at.
    if (!ref) break;
    visitOsnapPointRef(ref, i, indent);
  }
}

void DbDumper::visitOsnapPointRef(const OdDbOsnapPointRef* ref, int index, int indent) {
  // The chain of last point references is followed in a loop: its length is the data's.
  for (int depth = 0; ref; ++depth, ref = ref->lastPointRef.get()) {
    // The first reference's paths get indent + 1, and each further link of the chain one more.
    visitIdPath(ref->mainEntity, indent + depth + 1);
    visitIdPath(ref->intersectEntity, indent + depth + 1);
  }
  (void)index;
}

void DbDumper::visitIdPath(const std::vector<OdDbObjectId>& ids, int) {
  for (const OdDbObjectId& id : ids) {
    OdDbObject* o = id.openObject();
    // An id that opens nothing is accepted, but one that opens something other than an entity
    // raises an error.
    if (o && !OdDbEntity::cast(o)) throw OdError(OdResult::eNotThatKindOfClass);
  }
}

void DbDumper::visitProxyObject(const OdDbObjectId& id, const std::string&, int) {
  // Opened again strictly from the id, so a direct call with an id of another class fails too.
  id.safeOpen<OdDbProxyObject>();
}

void DbDumper::visitXdata(const DxfTagList& chain, int) {
  // Passes over the tags without using them; table records, entities and Xrecords all deliver
  // their data here, so one override sees all three.
  for (const DxfTag& tag : chain) (void)tag;
}
