// The DXF reader's view of one record and the DXF writer, as the database classes use them.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "cad/cadbase.h"

class DxfReader;
class OdDbDatabase;
class OdDbObject;

struct DxfRawTag {
  int code = 0;
  std::string_view value;
  int line = 0;
};

// The groups of one record that belong to its class (without the handle, the owner, the
// application groups of code 102, the common entity groups and the extended data).
class DxfInRecord {
 public:
  DxfInRecord(DxfReader& reader, const std::vector<DxfRawTag>& tags) : reader_(reader), tags_(tags) {}
  std::size_t size() const { return tags_.size(); }
  int code(std::size_t i) const { return tags_[i].code; }
  std::string_view raw(std::size_t i) const { return tags_[i].value; }
  double toDouble(std::size_t i) const;   // throws eDxfSyntaxError
  int toInt(std::size_t i) const;         // throws eDxfSyntaxError; clamped to int
  std::string toText(std::size_t i) const;  // decoded to UTF-8
  // A text of the file's encoding (several groups joined, say) decoded to UTF-8.
  std::string decodeText(std::string_view raw) const;
  OdDbHandle toHandle(std::size_t i) const;
  // Point whose x is at i: y from the next group of code + 10 and z from code + 20 when
  // they follow; i is left on the last group read.
  CadPoint3d point(std::size_t& i) const;
  CadVector3d vector(std::size_t& i) const {
    CadPoint3d p = point(i);
    return {p.x, p.y, p.z};
  }

  OdDbDatabase* database() const;
  int version() const;
  // Records by name, made when missing (layers, line types, text styles); dimension styles
  // fall back to "Standard". Resolution of blocks and handles waits for the end of the file.
  OdDbObjectId layerByName(const std::string& name) const;
  OdDbObjectId linetypeByName(const std::string& name) const;
  OdDbObjectId textStyleByName(const std::string& name) const;
  OdDbObjectId dimStyleByName(const std::string& name) const;
  void blockLater(OdDbObjectId* slot, const std::string& name) const;
  void handleLater(OdDbObjectId* slot, OdDbHandle h) const;

 private:
  DxfReader& reader_;
  const std::vector<DxfRawTag>& tags_;
};

class DxfWriter {
 public:
  DxfWriter(std::ostream& out, const OdDbDatabase& db, int version, int precision);
  int version() const { return version_; }
  bool hasSubclasses() const;   // R13 and later
  const OdDbDatabase& database() const { return db_; }

  void text(int code, std::string_view s);     // encoded for the version
  void raw(int code, std::string_view s);      // as it is
  void dbl(int code, double v);
  void integer(int code, long long v);
  void point(int code, const CadPoint3d& p);   // code, code + 10, code + 20
  void point2d(int code, const CadPoint2d& p);
  void vector(int code, const CadVector3d& v) { point(code, {v.x, v.y, v.z}); }
  // Extrusion direction (group 210), only when it is not the z axis.
  void normal(const CadVector3d& n);
  void handle(int code, OdDbHandle h);
  void objectId(int code, OdDbObjectId id);
  // Subclass marker (R13 and later only).
  void marker(const char* subclass);
  // True for the objects the writer writes to the OBJECTS section (dictionaries, extension
  // records, multiline styles, and from 2000 on layouts and place holders); others are read
  // but not written.
  bool writesObject(const OdDbObject* o) const;
  // Handle for a record that the writer makes itself (sequence ends, block ends ...).
  OdDbHandle newHandle();
  std::string number(double v) const;

 private:
  std::ostream& out_;
  const OdDbDatabase& db_;
  int version_;
  int precision_;
  std::uint64_t extraHandle_;
};
