// Database objects: the object base, symbol tables and their records, dictionaries and the
// other non-graphical objects that a drawing file holds.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad/cadbase.h"

class DxfInRecord;
class DxfWriter;
class OdDbEntity;

// Memory for the many objects a reader makes for one database: cut from large blocks one
// after the other, given back whole with the database (no allocation of its own per object).
class CadObjectArena {
 public:
  CadObjectArena() = default;
  ~CadObjectArena();
  CadObjectArena(const CadObjectArena&) = delete;
  CadObjectArena& operator=(const CadObjectArena&) = delete;
  void* allocate(std::size_t n);

 private:
  static constexpr std::size_t kBlock = std::size_t(1) << 16;
  std::vector<void*> blocks_, big_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

// Base of every object of a database.
class OdDbObject {
 public:
  OdDbObject() = default;
  OdDbObject(const OdDbObject&) = delete;
  OdDbObject& operator=(const OdDbObject&) = delete;
  virtual ~OdDbObject() = default;

  // Objects come from the heap, or from their database's arena (OdDbDatabase::makeInArena),
  // whose memory goes with the database: a delete then only destroys the object.
  static void* operator new(std::size_t n) { return ::operator new(n); }
  static void* operator new(std::size_t n, CadObjectArena& arena) { return arena.allocate(n); }
  static void operator delete(void* p) { ::operator delete(p); }
  static void operator delete(void*, CadObjectArena&) {}  // a constructor threw: the arena keeps it
  static void operator delete(OdDbObject* o, std::destroying_delete_t, std::size_t size);

  static const OdRxClass* desc();
  virtual const OdRxClass* isA() const { return desc(); }
  bool isKindOf(const OdRxClass* c) const { return isA()->isDerivedFrom(c); }
  static OdDbObject* cast(OdDbObject* o) { return o; }

  OdDbObjectId objectId() const { return OdDbObjectId(const_cast<OdDbObject*>(this)); }
  OdDbHandle handle() const { return handle_; }
  OdDbDatabase* database() const { return db_; }
  OdDbObjectId ownerId() const { return owner_; }
  void setOwnerId(OdDbObjectId owner) { owner_ = owner; }
  bool isErased() const { return erased_; }
  void erase(bool erasing = true) { erased_ = erasing; }

  // Extension dictionary (null when the object has none).
  OdDbObjectId extensionDictionary() const { return extras_ ? extras_->xdict : OdDbObjectId(); }
  void setExtensionDictionary(OdDbObjectId d) {
    if (extras_ || !d.isNull()) extras().xdict = d;
  }
  // Extended data of all applications: groups 1001 (application name) and 1000-1071.
  const DxfTagList& xData() const { return extras_ ? extras_->xdata : kNoTags; }
  DxfTagList& xData() { return extras().xdata; }

  // DXF record name ("LINE", "LAYER", ...).
  virtual std::string dxfName() const { return isA()->dxfName(); }
  // Reads the class's own groups of a DXF record (after the common groups).
  virtual void dxfInFields(DxfInRecord& rec);
  // Writes the class's own groups (after the common groups and the subclass markers).
  virtual void dxfOutFields(DxfWriter& w) const;
  // Writes the whole record: record name, handle, owner, markers, fields, extended data.
  virtual void dxfOut(DxfWriter& w) const;

 protected:
  // What few objects have, kept apart so that the many without it stay small: besides the
  // extension dictionary and extended data, the entity properties that are mostly left at
  // their defaults (see OdDbEntity).
  struct Extras {
    OdDbObjectId xdict;
    DxfTagList xdata;
    CadVector3d normal = CadVector3d::kZAxis();
    double thickness = 0;
    double linetypeScale = 1.0;
    int lineWeight = -1;
    int colorNumberRead = 256;
    CadPoint3d alignmentPoint;  // of a text
  };
  const Extras* extrasIfAny() const { return extras_.get(); }
  Extras& extras() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
  }

 private:
  friend class OdDbDatabase;
  friend class DxfReader;
  static const DxfTagList kNoTags;

  OdDbHandle handle_;
  OdDbDatabase* db_ = nullptr;
  OdDbObjectId owner_;
  std::unique_ptr<Extras> extras_;
  bool erased_ = false;
  bool inArena_ = false;
};

// ---------------------------------------------------------------------------- symbol tables

class OdDbSymbolTableRecord : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbSymbolTableRecord)
 public:
  const std::string& getName() const { return name_; }
  // A record in a table tells the table, which finds its records by name.
  void setName(const std::string& n);
  // Standard flags of group 70 beyond those a record class keeps itself.
  int flags = 0;
  void dxfInFields(DxfInRecord& rec) override;  // name and flags
  void dxfOutFields(DxfWriter& w) const override;
  void dxfOut(DxfWriter& w) const override;

 private:
  std::string name_;
};

class OdDbSymbolTable : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbSymbolTable)
 public:
  // Every record, in table order, erased ones included.
  const std::vector<OdDbSymbolTableRecord*>& records() const { return records_; }
  // Records in table order, erased ones left out when skipErased.
  std::vector<OdDbObjectId> newIterator(bool skipErased = true) const;
  // Record of that name (case-insensitive, erased records ignored), or a null id.
  OdDbObjectId getAt(const std::string& name) const;
  bool has(const std::string& name) const { return !getAt(name).isNull(); }
  // Adds a record of this table's record class; the database takes it. Throws
  // eDuplicateRecordName for a name in use, eInvalidInput for an empty name or a record
  // of another class, eNotInDatabase when the table has no database.
  OdDbObjectId add(std::unique_ptr<OdDbSymbolTableRecord> record);
  // Record class this table holds.
  virtual const OdRxClass* recordClass() const = 0;
  void dxfOut(DxfWriter& w) const override;

 private:
  friend class DxfReader;
  friend class OdDbDatabase;
  friend class OdDbSymbolTableRecord;
  // Records are appended to records_; code that changes the list otherwise (moves a record)
  // or renames a record calls this.
  void recordsChanged() const {
    index_.clear();
    indexed_ = 0;
  }
  std::vector<OdDbSymbolTableRecord*> records_;
  // getAt's index: records by upper-case name, each list in table order; the first indexed_
  // records are in it (a table of many blocks is looked up once for every reference).
  mutable std::unordered_map<std::string, std::vector<OdDbSymbolTableRecord*>> index_;
  mutable std::size_t indexed_ = 0;
};

class OdDbLinetypeTableRecord;

class OdDbLayerTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbLayerTableRecord)
 public:
  OdCmEntityColor color = OdCmEntityColor::fromIndex(7);
  OdDbObjectId linetypeId;   // null: Continuous
  bool isOff = false;
  bool isFrozen = false;
  bool isLocked = false;
  // A hidden layer is written as switched off (DXF has no flag of its own for it).
  bool isHidden = false;
  bool isPlottable = true;
  int lineWeight = -3;       // default
  std::string linetypeName() const;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbLinetypeTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbLinetypeTableRecord)
 public:
  std::string comments;      // description
  double patternLength = 0;
  // Dash lengths: positive a dash, negative a gap, 0 a dot.
  std::vector<double> dashes;
  int numDashes() const { return static_cast<int>(dashes.size()); }
  void setNumDashes(int n) { dashes.resize(n < 0 ? 0 : static_cast<std::size_t>(n), 0.0); }
  double dashLengthAt(int i) const;             // throws eInvalidIndex
  void setDashLengthAt(int i, double length);   // throws eInvalidIndex
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbTextStyleTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbTextStyleTableRecord)
 public:
  bool isShapeFile = false;
  bool isVertical = false;
  double textSize = 0;       // fixed height, 0 for a variable one
  double xScale = 1;         // width factor
  double obliquingAngle = 0;
  double priorSize = 0.2;    // last height used
  int generationFlags = 0;   // 2 backward, 4 upside down
  std::string fileName;      // font file
  std::string bigFontFileName;
  // Font given by typeface (written as extended data of the application "ACAD").
  std::string typeface;
  bool bold = false;
  bool italic = false;
  int charset = 0;
  int pitchAndFamily = 0;
  void setFont(const std::string& face, bool isBold, bool isItalic, int charSet, int pitchFamily) {
    typeface = face; bold = isBold; italic = isItalic; charset = charSet; pitchAndFamily = pitchFamily;
  }
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
  void dxfOut(DxfWriter& w) const override;  // with the typeface as extended data
};

class OdDbDimStyleTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbDimStyleTableRecord)
 public:
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
  void dxfOut(DxfWriter& w) const override;
  // Groups of the dimension variables as read (written back unchanged where the version
  // allows).
  DxfTagList variables;
};

class OdDbRegAppTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbRegAppTableRecord)
};

// Common base of views and viewport table records.
class OdDbAbstractViewTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbAbstractViewTableRecord)
 public:
  CadPoint2d centerPoint;
  double height = 1;
  double width = 1;
  CadVector3d viewDirection{0, 0, 1};
  CadPoint3d target;
  double viewTwist = 0;
};

class OdDbViewTableRecord : public OdDbAbstractViewTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbViewTableRecord)
 public:
  OdDbObjectId layoutId;     // null unless the view belongs to a paper space layout
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbViewportTableRecord : public OdDbAbstractViewTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbViewportTableRecord)
 public:
  CadPoint2d lowerLeft{0, 0};
  CadPoint2d upperRight{1, 1};
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbUCSTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbUCSTableRecord)
 public:
  CadPoint3d origin;
  CadVector3d xAxis{1, 0, 0};
  CadVector3d yAxis{0, 1, 0};
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbBlockTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbBlockTableRecord)
 public:
  OdDbBlockTableRecord();
  ~OdDbBlockTableRecord() override;
  CadPoint3d origin;         // base point
  std::string description;
  std::string xrefPath;
  int blockFlags = 0;        // 1 anonymous, 2 has attribute definitions, 4 external ...
  OdDbObjectId layoutId;     // layout of a model or paper space record

  bool isLayout() const;     // model space or a paper space
  bool isModelSpace() const;
  bool isPaperSpace() const;
  bool isAnonymous() const { return (blockFlags & 1) != 0; }
  bool hasAttributeDefinitions() const;

  // Every entity in stored order, erased ones included.
  const std::vector<OdDbEntity*>& entities() const { return entities_; }
  // Entities in stored order, erased ones left out when skipErased.
  std::vector<OdDbObjectId> newIterator(bool skipErased = true) const;
  // Appends an entity; the database takes it. The record must be in a database.
  OdDbObjectId appendOdDbEntity(std::unique_ptr<OdDbEntity> entity);
  void dxfOutFields(DxfWriter& w) const override;

 private:
  friend class DxfReader;
  friend class OdDbDatabase;
  std::vector<OdDbEntity*> entities_;
  // Block begin and end records as read (their handles are kept for writing).
  OdDbHandle beginHandle_, endHandle_;
};

#define ODDB_DECLARE_TABLE(Cls, Rec)                                           \
  class Cls : public OdDbSymbolTable {                                         \
    ODDB_DECLARE_MEMBERS(Cls)                                                  \
   public:                                                                     \
    const OdRxClass* recordClass() const override { return Rec::desc(); }      \
    void dxfOutFields(DxfWriter& w) const override;                            \
  };

ODDB_DECLARE_TABLE(OdDbBlockTable, OdDbBlockTableRecord)
ODDB_DECLARE_TABLE(OdDbLayerTable, OdDbLayerTableRecord)
ODDB_DECLARE_TABLE(OdDbLinetypeTable, OdDbLinetypeTableRecord)
ODDB_DECLARE_TABLE(OdDbTextStyleTable, OdDbTextStyleTableRecord)
ODDB_DECLARE_TABLE(OdDbDimStyleTable, OdDbDimStyleTableRecord)
ODDB_DECLARE_TABLE(OdDbRegAppTable, OdDbRegAppTableRecord)
ODDB_DECLARE_TABLE(OdDbViewTable, OdDbViewTableRecord)
ODDB_DECLARE_TABLE(OdDbViewportTable, OdDbViewportTableRecord)
ODDB_DECLARE_TABLE(OdDbUCSTable, OdDbUCSTableRecord)

// ---------------------------------------------------------------------------- other objects

class OdDbDictionary : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbDictionary)
 public:
  struct Entry {
    std::string key;
    OdDbObjectId id;
  };
  // Entries in stored order.
  const std::vector<Entry>& entries() const { return entries_; }
  OdDbObjectId getAt(const std::string& key) const;
  // Sets (or replaces) the entry of a key; the object becomes owned by this dictionary.
  void setAt(const std::string& key, OdDbObjectId id);
  bool hardOwner = true;
  int mergeStyle = 1;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;

 private:
  friend class DxfReader;
  std::vector<Entry> entries_;
};

class OdDbXrecord : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbXrecord)
 public:
  DxfTagList data;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbMlineStyle : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbMlineStyle)
 public:
  struct Element {
    double offset = 0;
    OdCmEntityColor color;
    std::string linetype = "BYLAYER";
  };
  std::string name;
  std::string description;
  int flags = 0;
  OdCmEntityColor fillColor;
  double startAngle = M_PI / 2, endAngle = M_PI / 2;
  std::vector<Element> elements;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbMLeaderStyle : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbMLeaderStyle)
 public:
  std::string description;
  DxfTagList fields;  // the groups as read
  void dxfInFields(DxfInRecord& rec) override;
};

class OdDbLayout : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbLayout)
 public:
  std::string layoutName;
  int tabOrder = 0;
  OdDbObjectId blockTableRecordId;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbPlaceHolder : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbPlaceHolder)
};

class OdDbMaterial : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbMaterial)
 public:
  std::string name;
  void dxfInFields(DxfInRecord& rec) override;
};

// Osnap point reference of a dimension association.
struct OdDbOsnapPointRef {
  std::vector<OdDbObjectId> mainEntity;
  std::vector<OdDbObjectId> intersectEntity;
  std::shared_ptr<OdDbOsnapPointRef> lastPointRef;
};

class OdDbDimAssoc : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbDimAssoc)
 public:
  OdDbObjectId dimension;
  // Point references of the four definition points; null where absent.
  std::shared_ptr<OdDbOsnapPointRef> pointRef[4];
  const OdDbOsnapPointRef* osnapPointRef(int i) const {
    return i >= 0 && i < 4 ? pointRef[i].get() : nullptr;
  }
  void dxfInFields(DxfInRecord& rec) override;
};

class OdDbProxyObject : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbProxyObject)
 public:
  std::string originalClassName;
  std::string applicationDescription;
  std::string originalDxfName;
  int proxyClassId = 0;
  void dxfInFields(DxfInRecord& rec) override;
};

// Any other object: its class is made for its DXF record name, its groups kept as read.
class OdDbGenericObject : public OdDbObject {
 public:
  explicit OdDbGenericObject(const OdRxClass* cls) : cls_(cls) {}
  const OdRxClass* isA() const override { return cls_; }
  DxfTagList fields;
  void dxfInFields(DxfInRecord& rec) override;

 private:
  const OdRxClass* cls_;
};
