// Console listing of a CAD read: the indented line writer with its dot leader, the value
// texts of database values, and a world-draw context that lists every primitive and trait
// change an entity draws.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "cad/database.h"
#include "cad/giworlddraw.h"

// Prints one listing line: 2 * indent blanks (at most 60), the label, and when the value is
// not empty a dot leader up to `column` (or one blank when the label reaches it) and the value.
void writeLine(int indent, const std::string& label, const std::string& value = std::string(), int column = 38);
// The line writeLine prints, without its line end.
std::string listingLine(int indent, const std::string& label, const std::string& value, int column = 38);

// Wrappers that pick the value text of a number that is no plain number.
struct CadAngle {
  double radians;
};
struct CadHex {
  std::uint32_t value;
};

// Plot style name types, mapper settings, shadow and selection flags.
enum class PlotStyleNameType { kByLayer = 0, kByBlock = 1, kIsDictDefault = 2, kById = 3 };
enum class MapperProjection : int {};
enum class MapperTiling : int {};
enum class MapperAutoTransform : int {};
enum class ShadowFlags : int {};
enum class SelectionFlags : int {};

std::string toString(double v);
std::string toString(CadAngle a);
std::string toString(int v);
std::string toString(std::int64_t v);
std::string toString(CadHex v);
std::string toString(bool v);
std::string toString(const std::string& text);
std::string toString(const char* text);
std::string toString(const CadPoint2d& p);
std::string toString(const CadPoint3d& p);
std::string toString(const CadVector3d& v);
std::string toString(const std::array<double, 4>& row);
std::string toString(const OdRxClass* cls);
std::string toString(const OdDbHandle& h);
// "Null", "Erased", or the name (or class text) of the object; throws OdError when the
// object cannot be opened.
std::string toString(const OdDbObjectId& id);
std::string toString(const OdCmEntityColor& c);
std::string toString(const OdCmTransparency& t);
std::string toString(OdDbLineWeight w);
std::string toString(OdGiArcType t);
std::string toString(OdGiFillType t);
std::string toString(OdGiOrientationType t);
std::string toString(OdGiVisibility v);
std::string toString(OdDbPolyline::SegType t);
std::string toString(PlotStyleNameType t);
std::string toString(MapperProjection p);
std::string toString(MapperTiling t);
std::string toString(MapperAutoTransform t);
std::string toString(ShadowFlags f);
std::string toString(SelectionFlags f);
// A label with one number, e.g. ("Vertex %d", 3) -> "Vertex 3".
std::string toString(const char* format, int v);
std::string toString(const char* format, std::int64_t v);

// Lists the primitives an entity draws.
class OdGiWorldGeometryDumper : public OdGiWorldGeometry {
 public:
  explicit OdGiWorldGeometryDumper(int indent) : h_(indent) {}

  CadMatrix3d getModelToWorldTransform() const override { return CadMatrix3d::identity(); }
  CadMatrix3d getWorldToModelTransform() const override { return CadMatrix3d::identity(); }
  void pushModelTransform(const CadMatrix3d& xfm) override;
  void pushModelTransform(const CadVector3d& normal) override;
  void popModelTransform() override;
  void circle(const CadPoint3d& first, const CadPoint3d& second, const CadPoint3d& third) override;
  void circle(const CadPoint3d& center, double radius, const CadVector3d& normal) override;
  void circularArc(const CadPoint3d& first, const CadPoint3d& second, const CadPoint3d& third,
                   OdGiArcType arcType) override;
  void circularArc(const CadPoint3d& center, double radius, const CadVector3d& normal, const CadVector3d& startVector,
                   double sweepAngle, OdGiArcType arcType) override;
  void polyline(int n, const CadPoint3d* points, const CadVector3d* normal, std::int64_t baseSubEntMarker) override;
  void polygon(int n, const CadPoint3d* points) override;
  void pline(const OdDbPolyline& pl, unsigned fromIndex, unsigned numSegs) override;
  void mesh(int rows, int columns, const CadPoint3d* vertices, const OdGiEdgeData* edgeData,
            const OdGiFaceData* faceData, const OdGiVertexData* vertexData) override;
  void shell(int numVertices, const CadPoint3d* vertices, int faceListSize, const std::int32_t* faceList,
             const OdGiEdgeData* edgeData, const OdGiFaceData* faceData, const OdGiVertexData* vertexData) override;
  void text(const CadPoint3d& position, const CadVector3d& normal, const CadVector3d& direction, const char* msg,
            int length, bool raw, const OdGiTextStyle* style) override;
  void text(const CadPoint3d& position, const CadVector3d& normal, const CadVector3d& direction, double height,
            double width, double oblique, const std::string& msg) override;
  void xline(const CadPoint3d& first, const CadPoint3d& second) override;
  void ray(const CadPoint3d& base, const CadPoint3d& through) override;
  void nurbs(const OdGiNurbsCurve& curve) override;
  void ellipArc(const OdGiEllipArc& arc, const CadPoint3d* endPointOverrides, OdGiArcType arcType) override;
  void draw(const OdGiDrawable* drawable) override;
  void pushClipBoundary(const OdGiClipBoundary& boundary) override;
  void popClipBoundary() override;
  void worldLine(const CadPoint3d points[2]) override;
  void image(const OdGiImageBGRA32& img, const CadPoint3d& origin, const CadVector3d& u,
             const CadVector3d& v) override;
  void edge(int numCurves) override;
  void polypoint(int n, const CadPoint3d* points, const OdCmEntityColor* colors, const OdCmTransparency* transparency,
                 const CadVector3d* normals, const std::int64_t* subEntMarkers, int pointSize) override;
  void rowOfDots(int n, const CadPoint3d& start, const CadVector3d& dirToNext) override;
  void setExtents(const CadPoint3d* newExtents) override;
  void startAttributesSegment() override;

  void dumpVertexData(const OdGiVertexData* data, int count) const;
  void dumpFaceData(const OdGiFaceData* data, int count) const;
  void dumpEdgeData(const OdGiEdgeData* data, int count) const;
  void dumpMatrix(int indent, const std::string& label, const CadMatrix3d& m) const;
  void writeLine(int indent, const std::string& label, const std::string& value = std::string(),
                 int column = 38) const {
    ::writeLine(indent, label, value, column);
  }

 private:
  int h_;
};

// Lists every trait an entity sets.
class OdGiSubEntityTraitsDumper : public OdGiSubEntityTraits {
 public:
  explicit OdGiSubEntityTraitsDumper(int indent) : h_(indent) {}

  void setColor(int colorIndex) override;
  void setTrueColor(const OdCmEntityColor& color) override;
  void setLayer(OdDbObjectId layer) override;
  void setLineType(OdDbObjectId linetype) override;
  void setSelectionMarker(std::int64_t marker) override;
  void setFillType(OdGiFillType fill) override;
  void setLineWeight(int weight) override;
  void setLineTypeScale(double scale) override;
  void setThickness(double thickness) override;
  void setPlotStyleName(int type, OdDbObjectId id) override;
  void setMaterial(OdDbObjectId material) override;
  void setMapper(const OdGiMapper* mapper) override;
  void setVisualStyle(OdDbObjectId style) override;
  void setTransparency(const OdCmTransparency& t) override;
  void setDrawFlags(std::uint32_t flags) override;
  void setSelectionGeom(bool on) override;
  void setShadowFlags(int flags) override;
  void setSectionable(bool on) override;
  void setSelectionFlags(int flags) override;

  void writeLine(int indent, const std::string& label, const std::string& value = std::string(),
                 int column = 38) const {
    ::writeLine(indent, label, value, column);
  }

 private:
  void header(const char* name) const;
  int h_;
};

// Draw context of a dump: the entity's database, and no drawable to open.
class OdGiContextDumper : public OdGiContext {
 public:
  explicit OdGiContextDumper(OdDbDatabase* db) : db_(db) {}
  OdDbDatabase* database() const override { return db_; }
  const OdGiDrawable* openDrawable(OdDbObjectId) override { return nullptr; }

 private:
  OdDbDatabase* db_;
};

// World-draw context whose geometry and traits list what they receive.
class OdGiWorldDrawDumper : public OdGiWorldDraw {
 public:
  explicit OdGiWorldDrawDumper(int indent)
      : geometry_(std::make_unique<OdGiWorldGeometryDumper>(indent)),
        traits_(std::make_unique<OdGiSubEntityTraitsDumper>(indent)) {}

  OdGiWorldGeometry& geometry() const override { return *geometry_; }
  OdGiWorldGeometry& rawGeometry() const override { return *geometry_; }
  OdGiSubEntityTraits& subEntityTraits() const override { return *traits_; }
  OdGiRegenType regenType() const override { return kOdGiForExplode; }
  bool regenAbort() const override { return false; }
  bool isDragging() const override { return false; }
  double deviation(int, const CadPoint3d&) const override { return 0.0; }
  int numberOfIsolines() const override { return 1; }
  OdGiContext* context() const override { return context_; }
  void setContext(OdGiContext* context) { context_ = context; }

  void writeLine(int indent, const std::string& label, const std::string& value = std::string(),
                 int column = 38) const {
    ::writeLine(indent, label, value, column);
  }

 private:
  std::unique_ptr<OdGiWorldGeometryDumper> geometry_;
  std::unique_ptr<OdGiSubEntityTraitsDumper> traits_;
  OdGiContext* context_ = nullptr;
};

// Lists the geometry of an entity at indent + 1: what the base dumper of a read prints for
// an entity that no script function is given.
void dumpEntityGeometry(const OdDbEntity& entity, int indent);
