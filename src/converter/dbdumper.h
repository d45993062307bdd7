// The database walk of a CAD read: visits the tables, hands every entity of every block
// record to its per-class dumper and visits the named objects.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "cad/database.h"

class DbDumper {
 public:
  virtual ~DbDumper() = default;

  virtual void walkBlocks(OdDbDatabase* db, int indent);
  virtual void walkDimStyles(OdDbDatabase* db, int indent);
  virtual void visitEntity(const OdDbObjectId& id, int indent);
  virtual void walkHeader(OdDbDatabase* db, int indent);
  virtual void walkLayers(OdDbDatabase* db, int indent);
  virtual void walkLinetypes(OdDbDatabase* db, int indent);
  virtual void walkRegApps(OdDbDatabase* db, int indent);
  virtual void visitTableRecord(const OdDbSymbolTableRecord* record, int indent);
  virtual void walkTextStyles(OdDbDatabase* db, int indent);
  virtual void visitViewRecord(const OdDbAbstractViewTableRecord* record, int indent);
  virtual void visitDimAssoc(const OdDbDimAssoc* assoc, int indent);
  virtual void walkMlineStyles(OdDbDatabase* db, int indent);
  virtual void walkMLeaderStyles(OdDbDatabase* db, int indent);
  virtual void visitOsnapPointRef(const OdDbOsnapPointRef* ref, int index, int indent);
  virtual void walkUcsTable(OdDbDatabase* db, int indent);
  virtual void walkViewports(OdDbDatabase* db, int indent);
  virtual void walkViews(OdDbDatabase* db, int indent);
  virtual void visitXdata(const DxfTagList& chain, int indent);
  virtual void visitIdPath(const std::vector<OdDbObjectId>& ids, int indent);
  // The entry: the whole walk with currentDatabase set to the database. Database errors
  // pass out of it (currentDatabase then stays set).
  virtual void dump(OdDbDatabase* db, int indent);
  virtual void visitProxyObject(const OdDbObjectId& id, const std::string& name, int indent);
  virtual void visitObject(const OdDbObjectId& id, const std::string& name, int indent);

 private:
  struct Pending {
    OdDbObjectId id;
    int indent;
  };
  std::vector<Pending> pending_;
  bool draining_ = false;
  std::unordered_set<const OdDbObject*> visited_;
};
