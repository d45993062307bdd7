// The drawing database: header, classes, symbol tables, blocks with their entities,
// dictionaries and objects; read from and written to text DXF.
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cad/dbentities.h"
#include "cad/dbobjects.h"

// Drawing-format versions as numbers.
namespace CadVersion {
constexpr int kR12 = 16;
constexpr int kR13 = 19;
constexpr int kR14 = 21;
constexpr int kR2000 = 23;
constexpr int kR2004 = 25;
constexpr int kR2007 = 27;
constexpr int kR2010 = 29;
constexpr int kR2013 = 31;
constexpr int kR2018 = 33;
// "AC1009" and the others to the number; older or unknown texts give kR12.
int fromAcadVer(std::string_view acadver);
// The number to its "$ACADVER" text; a number between two versions gives the older one.
const char* toAcadVer(int version);
}  // namespace CadVersion

// File types of a save.
enum class CadFileType { kDwg = 0, kDxf = 1, kDxb = 2 };

// Summary information (title, author, comments ...).
struct CadSummaryInfo {
  std::string title, subject, author, keywords, comments, lastSavedBy, revisionNumber;
};

// One entry of the CLASSES section.
struct CadDxfClass {
  std::string dxfName, cppName, appName;
  int proxyFlags = 0;
  int instanceCount = 0;
  bool wasProxy = false;
  bool isEntity = false;
};

class OdDbDatabase {
 public:
  // A database with its default objects (layer "0", the line types ByBlock, ByLayer and
  // Continuous, text style and dimension style "Standard", the application "ACAD", model
  // and paper space with their layouts, the named-object dictionary) when buildDefaults;
  // otherwise an empty one (used by the reader).
  explicit OdDbDatabase(bool buildDefaults = true, bool englishMeasurement = true);
  ~OdDbDatabase();
  OdDbDatabase(const OdDbDatabase&) = delete;
  OdDbDatabase& operator=(const OdDbDatabase&) = delete;

  // Reads a DXF file. Throws OdError: eCantOpenFile, eDwgNotSupported ("DWG files are not
  // supported"), eBinaryDxfNotSupported, eDxfSyntaxError (with the line number).
  static std::unique_ptr<OdDbDatabase> readFile(const std::string& path);
  static std::unique_ptr<OdDbDatabase> readDxf(std::string_view data, const std::string& fileName = "");

  // Writes text DXF of a version (CadVersion numbers; other numbers are rounded down to
  // one of them) with numbers of `precision` significant digits (clamped to 1..17).
  void writeDxf(std::ostream& out, int version, int precision = 16) const;
  // The same with the sections named ("HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES",
  // "OBJECTS") first, in the order given; the other sections follow in the usual order.
  void writeDxf(std::ostream& out, int version, int precision, const std::vector<std::string>& sectionOrder) const;
  // Saves to a file through a temporary file in the same folder that is renamed at the
  // end; an earlier file at the path is kept when the save fails. Throws OdError:
  // eDwgNotSupported for kDwg, eBinaryDxfNotSupported for kDxb, eFileWriteError.
  void saveAs(const std::string& path, CadFileType type, int version, int precision = 16);

  const std::string& getFilename() const { return fileName_; }
  // Version of the file read (CadVersion number); of a new database the newest version.
  int originalFileVersion() const { return originalVersion_; }
  // Summary information, kept in the extension record "DWGPROPS" of the named-object
  // dictionary (not written to R12, which has no objects).
  CadSummaryInfo summaryInfo() const;
  void putSummaryInfo(const CadSummaryInfo& info);
  bool measurementIsMetric() const { return metric_; }
  void setMeasurementIsMetric(bool m) { metric_ = m; }

  // Header variables as read, in file order ("$ACADVER" -> its groups).
  const std::vector<std::pair<std::string, DxfTagList>>& headerVariables() const { return header_; }
  const DxfTagList* headerVariable(const std::string& name) const;
  void setHeaderVariable(const std::string& name, DxfTagList value);
  const std::vector<CadDxfClass>& dxfClasses() const { return classes_; }

  OdDbBlockTable* getBlockTable() const { return blockTable_; }
  OdDbLayerTable* getLayerTable() const { return layerTable_; }
  OdDbLinetypeTable* getLinetypeTable() const { return linetypeTable_; }
  OdDbTextStyleTable* getTextStyleTable() const { return textStyleTable_; }
  OdDbDimStyleTable* getDimStyleTable() const { return dimStyleTable_; }
  OdDbRegAppTable* getRegAppTable() const { return regAppTable_; }
  OdDbViewTable* getViewTable() const { return viewTable_; }
  OdDbViewportTable* getViewportTable() const { return viewportTable_; }
  OdDbUCSTable* getUCSTable() const { return ucsTable_; }
  OdDbObjectId getBlockTableId() const { return blockTable_; }
  OdDbObjectId getLayerTableId() const { return layerTable_; }
  OdDbObjectId getLinetypeTableId() const { return linetypeTable_; }
  OdDbObjectId getTextStyleTableId() const { return textStyleTable_; }
  OdDbObjectId getDimStyleTableId() const { return dimStyleTable_; }
  OdDbObjectId getRegAppTableId() const { return regAppTable_; }
  OdDbObjectId getViewTableId() const { return viewTable_; }
  OdDbObjectId getViewportTableId() const { return viewportTable_; }
  OdDbObjectId getUCSTableId() const { return ucsTable_; }

  OdDbBlockTableRecord* modelSpace() const;
  OdDbBlockTableRecord* paperSpace() const;
  OdDbObjectId getModelSpaceId() const { return modelSpace(); }
  OdDbObjectId getPaperSpaceId() const { return paperSpace(); }
  OdDbObjectId getNamedObjectsDictionaryId() const { return namedObjects_; }
  OdDbDictionary* namedObjectsDictionary() const;
  // Entries of the named-object dictionary (null ids when absent).
  OdDbObjectId getMLStyleDictionaryId() const;
  OdDbObjectId getMLeaderStyleDictionaryId() const;
  OdDbObjectId getLayoutDictionaryId() const;
  OdDbObjectId getPlotStyleNameDictionaryId() const;
  OdDbObjectId getGroupDictionaryId() const;

  OdDbObjectId getLayerZeroId() const { return layerTable_ ? layerTable_->getAt("0") : OdDbObjectId(); }
  OdDbObjectId getLinetypeByLayerId() const;
  OdDbObjectId getLinetypeByBlockId() const;
  OdDbObjectId getLinetypeContinuousId() const;
  OdDbObjectId getTextStyleStandardId() const;
  OdDbObjectId getDimStyleStandardId() const;
  OdDbObjectId getMLineStyleStandardId() const;
  OdDbObjectId currentLayer() const { return clayer_.isNull() ? getLayerZeroId() : clayer_; }
  void setCurrentLayer(OdDbObjectId id) { clayer_ = id; }

  // Object of a handle, or a null id.
  OdDbObjectId getOdDbObjectId(OdDbHandle h) const;
  // Adds an object: the database takes it, gives it a handle (the wanted one when it is
  // free) and the owner. Returns the object.
  OdDbObject* addObject(std::unique_ptr<OdDbObject> obj, OdDbObjectId owner, OdDbHandle wanted = {});
  // Gives a handle to an object owned by another object (vertex, attribute).
  void registerSubObject(OdDbObject* obj, OdDbObjectId owner, OdDbHandle wanted = {});
  OdDbHandle handseed() const { return OdDbHandle(nextHandle_); }

  // Class for an entity or object kind this layer does not model (made once per name).
  const OdRxClass* genericClass(const std::string& name, const std::string& dxfName, bool entity);

 private:
  friend class DxfReader;
  friend class DxfWriter;
  friend class OdDbSymbolTable;
  friend class OdDbBlockTableRecord;
  friend class OdDbPolylineBase;
  friend class OdDbBlockReference;
  void buildDefaults();
  void createTables();
  OdDbBlockTableRecord* addLayoutBlock(const std::string& name, const std::string& layoutName, int tabOrder);
  OdDbHandle takeHandle(OdDbHandle wanted);
  void assignAuxHandles(OdDbObject* o);
  // An object made in the database's arena, for the database to take (addObject or a
  // polyline's or reference's own list): it must not outlive the database.
  template <class T, class... Args>
  std::unique_ptr<T> makeInArena(Args&&... args) {
    T* o = new (arena_) T(std::forward<Args>(args)...);
    o->inArena_ = true;
    return std::unique_ptr<T>(o);
  }
  // Room for n more objects (a reader that knows about how many a file holds).
  void reserveObjects(std::size_t n) {
    objects_.reserve(objects_.size() + n);
    handles_.reserve(handles_.size() + n);
  }

  std::string fileName_;
  int originalVersion_ = CadVersion::kR2013;
  bool metric_ = false;
  std::vector<std::pair<std::string, DxfTagList>> header_;
  std::vector<CadDxfClass> classes_;
  // Before objects_: the memory of the objects made in it outlasts their teardown.
  CadObjectArena arena_;
  std::vector<std::unique_ptr<OdDbObject>> objects_;
  // Of objects_, in their order: those with handles besides their own (polylines, block
  // references, block records) and the dictionaries.
  std::vector<OdDbObject*> auxOwners_, dictionaries_;
  // Objects by their own handle: open addressing on the objects alone (the key is the
  // object's handle), so a drawing of many entities pays a pointer or two for each. The bits
  // of a slot above the address bits carry a part of the handle's hash, so that a probe reads
  // an object only when that part matches (while every address leaves those bits free).
  class HandleTable {
   public:
    OdDbObject* find(std::uint64_t h) const;
    // Adds an object under its handle, which must be free.
    void insert(OdDbObject* o);
    void erase(std::uint64_t h);
    // Room for n objects in all without growing.
    void reserve(std::size_t n);
    std::size_t size() const { return count_; }

   private:
    std::uint64_t hashOf(std::uint64_t h) const;
    // Eight handles in turn share a cache line of slots (files mostly number their objects in
    // turn); the groups of eight are spread by the hash.
    std::size_t slotOf(std::uint64_t h) const {
      return static_cast<std::size_t>((hashOf(h >> 3) << 3) | (h & 7)) & (slots_.size() - 1);
    }
    std::uintptr_t entryOf(OdDbObject* o) const;
    std::uintptr_t tagOf(std::uint64_t h) const;
    static OdDbObject* objectOf(std::uintptr_t e) { return reinterpret_cast<OdDbObject*>(e & kAddress); }
    void grow();
    void rehash(std::size_t slots);
    static constexpr std::uintptr_t kAddress = (std::uintptr_t(1) << 48) - 1;
    std::vector<std::uintptr_t> slots_;
    std::size_t count_ = 0;
    bool untagged_ = false;  // an address used the high bits: no slot carries a tag
  };
  bool handleTaken(std::uint64_t h) const { return handles_.find(h) || auxHandles_.count(h); }

  HandleTable handles_;
  // Handles of the records the writer writes for an object besides its own (sequence ends,
  // block begin and end), with that object.
  std::unordered_map<std::uint64_t, OdDbObject*> auxHandles_;
  std::uint64_t nextHandle_ = 0x20;
  bool deferAuxHandles_ = false;  // while reading: the file's own handles come first
  std::vector<std::unique_ptr<OdRxClass>> dynClasses_;
  std::map<std::string, const OdRxClass*> dynClassByName_;

  OdDbBlockTable* blockTable_ = nullptr;
  OdDbLayerTable* layerTable_ = nullptr;
  OdDbLinetypeTable* linetypeTable_ = nullptr;
  OdDbTextStyleTable* textStyleTable_ = nullptr;
  OdDbDimStyleTable* dimStyleTable_ = nullptr;
  OdDbRegAppTable* regAppTable_ = nullptr;
  OdDbViewTable* viewTable_ = nullptr;
  OdDbViewportTable* viewportTable_ = nullptr;
  OdDbUCSTable* ucsTable_ = nullptr;
  OdDbObjectId namedObjects_;
  OdDbObjectId clayer_;
};
