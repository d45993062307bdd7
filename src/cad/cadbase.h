// Basic types of the CAD database layer: points, vectors, matrices, colours, errors,
// run-time classes and object ids.
#pragma once

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class OdDbObject;
class OdDbDatabase;

// ---------------------------------------------------------------------------- geometry

struct CadVector3d {
  double x = 0, y = 0, z = 0;
  CadVector3d() = default;
  CadVector3d(double ax, double ay, double az = 0) : x(ax), y(ay), z(az) {}
  double length() const { return std::sqrt(x * x + y * y + z * z); }
  CadVector3d normal() const {
    double l = length();
    return l > 0 ? CadVector3d(x / l, y / l, z / l) : *this;
  }
  CadVector3d cross(const CadVector3d& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  double dot(const CadVector3d& o) const { return x * o.x + y * o.y + z * o.z; }
  CadVector3d operator*(double f) const { return {x * f, y * f, z * f}; }
  CadVector3d operator+(const CadVector3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
  CadVector3d operator-(const CadVector3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
  CadVector3d operator-() const { return {-x, -y, -z}; }
  bool operator==(const CadVector3d&) const = default;
  static CadVector3d kZAxis() { return {0, 0, 1}; }
};

struct CadPoint3d {
  double x = 0, y = 0, z = 0;
  CadPoint3d() = default;
  CadPoint3d(double ax, double ay, double az = 0) : x(ax), y(ay), z(az) {}
  CadPoint3d operator+(const CadVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  CadPoint3d operator-(const CadVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  CadVector3d operator-(const CadPoint3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
  CadVector3d asVector() const { return {x, y, z}; }
  bool operator==(const CadPoint3d&) const = default;
};

struct CadPoint2d {
  double x = 0, y = 0;
  CadPoint2d() = default;
  CadPoint2d(double ax, double ay) : x(ax), y(ay) {}
  bool operator==(const CadPoint2d&) const = default;
};

// 4x4 transform, row-major, acting on column vectors.
struct CadMatrix3d {
  double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  static CadMatrix3d identity() { return {}; }
  CadPoint3d apply(const CadPoint3d& p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
  }
  CadMatrix3d operator*(const CadMatrix3d& o) const;
  // Object coordinate system of an extrusion direction (the arbitrary axis rule) to world.
  static CadMatrix3d planeToWorld(const CadVector3d& normal);
  // Insertion transform of a block reference: base point, scale, rotation, normal, position.
  static CadMatrix3d insertTransform(const CadPoint3d& basePoint, const CadVector3d& scale,
                                     double rotation, const CadVector3d& normal,
                                     const CadPoint3d& position);
};

// Point given in the object coordinate system of `normal`, in world coordinates, and back.
CadPoint3d ocsToWcs(const CadPoint3d& p, const CadVector3d& normal);
CadPoint3d wcsToOcs(const CadPoint3d& p, const CadVector3d& normal);

// Where a planar entity lies by its extrusion direction: 1 in the drawing's plane seen from
// above (0, 0, 1), -1 seen from below (0, 0, -1), 0 in any other plane (or no direction).
int extrusionSense(const CadVector3d& normal);

// An arc's angles in degrees as ezdxf reads them: each taken modulo 360 into [0, 360] (the
// remainder of a negative angle counted up from 360), so that every finite angle, however
// large, gives its arc in bounded work. Two angles that differ but fall on the same direction
// (0 and 360, 0 and 1e300) keep a whole circle: the end is then the start plus 360.
double normalizedDegrees(double degrees);
void normalizeArcDegrees(double& start, double& end);

// Whether a group's text is a number that is no finite one, as ezdxf reads it: "inf", "nan"
// (any case, signed) or a number beyond the range of a double ("1e999").
bool isNonFiniteNumber(std::string_view text);

// ---------------------------------------------------------------------------- errors

enum class OdResult {
  eOk = 0,
  eInvalidInput,
  eInvalidIndex,
  eNotThatKindOfClass,
  eKeyNotFound,
  eDuplicateRecordName,
  eNullObjectId,
  eWasErased,
  eCantOpenFile,
  eFileWriteError,
  eDwgNotSupported,
  eBinaryDxfNotSupported,
  eDxfSyntaxError,
  eNotInDatabase,
  eAlreadyInDatabase,
};

// An error of the database layer: a code and a readable description.
class OdError : public std::runtime_error {
 public:
  OdError(OdResult code, const std::string& description)
      : std::runtime_error(description), code_(code) {}
  explicit OdError(OdResult code) : OdError(code, defaultDescription(code)) {}
  OdResult code() const { return code_; }
  std::string description() const { return what(); }
  static std::string defaultDescription(OdResult code);

 private:
  OdResult code_;
};

// ---------------------------------------------------------------------------- classes

// Run-time class: registered name (e.g. "AcDbLine"), DXF name and parent.
class OdRxClass {
 public:
  OdRxClass(std::string name, std::string dxfName, const OdRxClass* parent, bool builtin = true)
      : name_(std::move(name)), dxfName_(std::move(dxfName)), parent_(parent), builtin_(builtin) {}
  const std::string& name() const { return name_; }
  const std::string& dxfName() const { return dxfName_; }
  const OdRxClass* parent() const { return parent_; }
  // True for the classes of this layer; false for classes made for unknown entity kinds.
  bool isBuiltin() const { return builtin_; }
  bool isDerivedFrom(const OdRxClass* other) const {
    for (const OdRxClass* c = this; c; c = c->parent_)
      if (c == other) return true;
    return false;
  }
  // Built-in class of that registered name, or null.
  static const OdRxClass* findBuiltin(std::string_view name);

 private:
  std::string name_, dxfName_;
  const OdRxClass* parent_;
  bool builtin_;
};

// Declares the run-time class members of a database class.
#define ODDB_DECLARE_MEMBERS(Cls)                                                   \
 public:                                                                            \
  static const OdRxClass* desc();                                                   \
  const OdRxClass* isA() const override { return desc(); }                          \
  static Cls* cast(OdDbObject* o) {                                                 \
    return o && o->isKindOf(desc()) ? static_cast<Cls*>(o) : nullptr;               \
  }                                                                                 \
  static const Cls* cast(const OdDbObject* o) {                                     \
    return o && o->isKindOf(desc()) ? static_cast<const Cls*>(o) : nullptr;         \
  }

// ---------------------------------------------------------------------------- handles and ids

// A database handle: a 64-bit number, written in hexadecimal.
class OdDbHandle {
 public:
  OdDbHandle() = default;
  explicit OdDbHandle(std::uint64_t v) : v_(v) {}
  std::uint64_t value() const { return v_; }
  bool isNull() const { return v_ == 0; }
  std::string ascii() const;  // upper-case hexadecimal, "0" for the null handle
  static bool fromAscii(std::string_view text, OdDbHandle& out);
  bool operator==(const OdDbHandle&) const = default;

 private:
  std::uint64_t v_ = 0;
};

// Reference to an object of a database. Null when it designates nothing.
class OdDbObjectId {
 public:
  OdDbObjectId() = default;
  OdDbObjectId(OdDbObject* o) : o_(o) {}
  bool isNull() const { return o_ == nullptr; }
  bool isErased() const;
  OdDbHandle handle() const;
  // The object, or null for a null id or an erased object.
  OdDbObject* openObject() const;
  // The object; throws OdError for a null id or an erased object.
  OdDbObject* safeOpenObject() const;
  // Typed strict open: throws eNotThatKindOfClass when the object is of another class.
  template <class T>
  T* safeOpen() const {
    OdDbObject* o = safeOpenObject();
    T* t = T::cast(o);
    if (!t) throw OdError(OdResult::eNotThatKindOfClass);
    return t;
  }
  OdDbObject* object() const { return o_; }
  bool operator==(const OdDbObjectId&) const = default;

 private:
  OdDbObject* o_ = nullptr;
};

// ---------------------------------------------------------------------------- colours

// Entity colour: a method byte and either an index or red, green, blue.
class OdCmEntityColor {
 public:
  enum Method : std::uint8_t {
    kByLayer = 0xC0,
    kByBlock = 0xC1,
    kByColor = 0xC2,
    kByACI = 0xC3,
    kByPen = 0xC4,
    kForeground = 0xC5,
    kByDgnIndex = 0xC7,
    kNone = 0xC8,
  };
  OdCmEntityColor() = default;
  static OdCmEntityColor byLayer() { return OdCmEntityColor(); }
  static OdCmEntityColor byBlock() { OdCmEntityColor c; c.method_ = kByBlock; return c; }
  static OdCmEntityColor fromIndex(int aci);  // 0 by block, 256 by layer, 257 none
  static OdCmEntityColor fromRGB(int r, int g, int b);
  // A true colour that gives the index (1..255) as its colour index, instead of the nearest.
  static OdCmEntityColor fromRGB(int r, int g, int b, int index);

  Method colorMethod() const { return method_; }
  void setColorMethod(Method m) { method_ = m; }
  bool isByLayer() const { return method_ == kByLayer || (method_ == kByACI && index_ == 256); }
  bool isByBlock() const { return method_ == kByBlock || (method_ == kByACI && index_ == 0); }
  bool isByColor() const { return method_ == kByColor; }
  bool isByACI() const { return method_ == kByACI; }
  // Colour index: 256 by layer, 0 by block, 7 foreground, 257 none, a true colour its own
  // index when it was given one, else the nearest index of the standard palette.
  int colorIndex() const;
  std::uint8_t red() const { return r_; }
  std::uint8_t green() const { return g_; }
  std::uint8_t blue() const { return b_; }
  // 0x00RRGGBB of a true colour; of an index colour its palette colour.
  std::uint32_t rgb() const;
  bool operator==(const OdCmEntityColor&) const = default;

  // Palette colour of index 1..255 as 0x00RRGGBB; nearest index of a colour.
  static std::uint32_t paletteRGB(int aci);
  static int nearestIndex(int r, int g, int b);

 private:
  Method method_ = kByLayer;
  std::int16_t index_ = 256;
  std::uint8_t r_ = 0, g_ = 0, b_ = 0;
};

// Transparency: method 0 by layer, 1 by block, 2 by alpha (alpha 0 clear, 255 solid).
struct OdCmTransparency {
  std::uint8_t method = 0;
  std::uint8_t alpha = 255;
  bool operator==(const OdCmTransparency&) const = default;
};

// ---------------------------------------------------------------------------- tags

// One group of a DXF record: the group code and its value as text. Used for extended
// data, extension records and the data of entities this layer does not model.
struct DxfTag {
  int code = 0;
  std::string value;
  bool operator==(const DxfTag&) const = default;
};
using DxfTagList = std::vector<DxfTag>;
