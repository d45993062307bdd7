// World-draw interface: an entity draws its geometry into an OdGiWorldDraw, whose
// geometry and traits objects receive the primitives and the property changes. Every
// callback has an empty default, so an implementation overrides what it needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cad/cadbase.h"

class OdDbPolyline;
class OdDbDatabase;
class OdDbEntity;
class OdDbTextStyleTableRecord;

enum OdGiArcType { kOdGiArcSimple = 0, kOdGiArcSector = 1, kOdGiArcChord = 2 };
enum OdGiFillType { kOdGiFillAlways = 1, kOdGiFillNever = 2 };
enum OdGiOrientationType { kOdGiCounterClockwise = -1, kOdGiNoOrientation = 0, kOdGiClockwise = 1 };
enum OdGiVisibility { kOdGiInvisible = 0, kOdGiVisible = 1 };
enum OdGiRegenType { kOdGiStandardDisplay = 2, kOdGiHideOrShadeCommand = 3, kOdGiRenderCommand = 4,
                     kOdGiForExplode = 5, kOdGiSaveWorldDrawForProxy = 6 };

// Per-edge, per-face and per-vertex attributes of meshes and shells. A null array means
// "not given".
struct OdGiEdgeData {
  const std::int16_t* colors = nullptr;
  const OdCmEntityColor* trueColors = nullptr;
  const OdDbObjectId* layerIds = nullptr;
  const std::uint8_t* visibility = nullptr;
};
struct OdGiFaceData {
  const std::int16_t* colors = nullptr;
  const OdCmEntityColor* trueColors = nullptr;
  const OdDbObjectId* layerIds = nullptr;
  const CadVector3d* normals = nullptr;
  const std::uint8_t* visibility = nullptr;
};
struct OdGiVertexData {
  const CadVector3d* normals = nullptr;
  OdGiOrientationType orientation = kOdGiNoOrientation;
  const OdCmEntityColor* trueColors = nullptr;
};

// Non-uniform rational B-spline given to the nurbs callback.
struct OdGiNurbsCurve {
  int degree = 3;
  bool rational = false, periodic = false;
  std::vector<CadPoint3d> controlPoints;
  std::vector<double> knots;
  std::vector<double> weights;  // empty when not rational
};

// Elliptical arc given to the ellipArc callback.
struct OdGiEllipArc {
  CadPoint3d center;
  CadVector3d majorAxis, minorAxis;
  double majorRadius = 0, minorRadius = 0;
  double startAngle = 0, endAngle = 0;
  CadVector3d normal = CadVector3d::kZAxis();
  bool hasStartPoint = true, hasEndPoint = true;
  CadPoint3d startPoint, endPoint;
};

// Font of a text style as the styled text callback gets it.
struct OdGiTextStyle {
  std::string typeface;
  int charset = 0;
  bool bold = false, italic = false;
  int pitchAndFamily = 0;
  double textSize = 0, xScale = 1, obliquingAngle = 0;
  std::string fileName;
};

// Clip boundary of a viewport or a clipped block reference.
struct OdGiClipBoundary {
  CadVector3d normal = CadVector3d::kZAxis();
  CadPoint3d point;
  std::vector<CadPoint2d> points;
  CadMatrix3d xToClipSpace;
  CadMatrix3d inverseBlockRefXForm;
  double frontClipZ = 0, backClipZ = 0;
  bool clippingFront = false, clippingBack = false, drawBoundary = false;
};

// Image given to the image callback (its pixels are not carried).
struct OdGiImageBGRA32 {
  int width = 0, height = 0;
};

// Material mapper given to setMapper: projection, tiling, automatic transform and transform.
struct OdGiMapper {
  int projection = 1;     // 0 inherit, 1 planar, 2 box, 3 cylinder, 4 sphere
  int uTiling = 1, vTiling = 1;  // 0 inherit, 1 tile, 2 crop, 3 clamp, 4 mirror
  int autoTransform = 1;  // 0 inherit, 1 none, 2 object, 4 model
  CadMatrix3d transform;
};

class OdGiDrawable;

class OdGiWorldGeometry {
 public:
  virtual ~OdGiWorldGeometry() = default;
  virtual CadMatrix3d getModelToWorldTransform() const { return CadMatrix3d::identity(); }
  virtual CadMatrix3d getWorldToModelTransform() const { return CadMatrix3d::identity(); }
  virtual void pushModelTransform(const CadMatrix3d&) {}
  virtual void pushModelTransform(const CadVector3d& /*normal*/) {}
  virtual void popModelTransform() {}
  virtual void circle(const CadPoint3d&, const CadPoint3d&, const CadPoint3d&) {}
  virtual void circle(const CadPoint3d& /*center*/, double /*radius*/, const CadVector3d& /*normal*/) {}
  virtual void circularArc(const CadPoint3d&, const CadPoint3d&, const CadPoint3d&, OdGiArcType) {}
  virtual void circularArc(const CadPoint3d& /*center*/, double /*radius*/, const CadVector3d& /*normal*/,
                           const CadVector3d& /*startVector*/, double /*sweepAngle*/, OdGiArcType) {}
  virtual void polyline(int /*n*/, const CadPoint3d* /*points*/, const CadVector3d* /*normal*/ = nullptr,
                        std::int64_t /*baseSubEntMarker*/ = -1) {}
  virtual void polygon(int /*n*/, const CadPoint3d* /*points*/) {}
  // Light-weight polyline, numSegs segments from fromIndex (0: all of them).
  virtual void pline(const OdDbPolyline& /*pl*/, unsigned /*fromIndex*/ = 0, unsigned /*numSegs*/ = 0) {}
  virtual void mesh(int /*rows*/, int /*columns*/, const CadPoint3d* /*vertices*/,
                    const OdGiEdgeData* = nullptr, const OdGiFaceData* = nullptr,
                    const OdGiVertexData* = nullptr) {}
  virtual void shell(int /*numVertices*/, const CadPoint3d* /*vertices*/, int /*faceListSize*/,
                     const std::int32_t* /*faceList*/, const OdGiEdgeData* = nullptr,
                     const OdGiFaceData* = nullptr, const OdGiVertexData* = nullptr) {}
  virtual void text(const CadPoint3d& /*position*/, const CadVector3d& /*normal*/,
                    const CadVector3d& /*direction*/, const char* /*msg*/, int /*length*/,
                    bool /*raw*/, const OdGiTextStyle* /*style*/) {}
  virtual void text(const CadPoint3d& /*position*/, const CadVector3d& /*normal*/,
                    const CadVector3d& /*direction*/, double /*height*/, double /*width*/,
                    double /*oblique*/, const std::string& /*msg*/) {}
  virtual void xline(const CadPoint3d&, const CadPoint3d&) {}
  virtual void ray(const CadPoint3d& /*base*/, const CadPoint3d& /*through*/) {}
  virtual void nurbs(const OdGiNurbsCurve&) {}
  virtual void ellipArc(const OdGiEllipArc&, const CadPoint3d* /*endPointOverrides*/ = nullptr,
                        OdGiArcType = kOdGiArcSimple) {}
  // An entity of a block drawn by a block reference or dimension. A damaged file may hold a
  // block that references itself: an implementation that draws the entity in turn must
  // guard against endless nesting.
  virtual void draw(const OdGiDrawable* /*drawable*/) {}
  virtual void pushClipBoundary(const OdGiClipBoundary&) {}
  virtual void popClipBoundary() {}
  virtual void worldLine(const CadPoint3d /*points*/[2]) {}
  virtual void image(const OdGiImageBGRA32&, const CadPoint3d& /*origin*/, const CadVector3d& /*u*/,
                     const CadVector3d& /*v*/) {}
  virtual void edge(int /*numCurves*/) {}
  virtual void polypoint(int /*n*/, const CadPoint3d* /*points*/, const OdCmEntityColor* = nullptr,
                         const OdCmTransparency* = nullptr, const CadVector3d* = nullptr,
                         const std::int64_t* = nullptr, int /*pointSize*/ = 0) {}
  virtual void rowOfDots(int /*n*/, const CadPoint3d& /*start*/, const CadVector3d& /*dirToNext*/) {}
  virtual void setExtents(const CadPoint3d* /*newExtents*/) {}
  virtual void startAttributesSegment() {}
};

enum OdDbLineWeight : int {
  kLnWtByLwDefault = -3, kLnWtByBlock = -2, kLnWtByLayer = -1,
};

class OdGiSubEntityTraits {
 public:
  virtual ~OdGiSubEntityTraits() = default;
  virtual void setColor(int /*colorIndex*/) {}
  virtual void setTrueColor(const OdCmEntityColor&) {}
  virtual void setLayer(OdDbObjectId) {}
  virtual void setLineType(OdDbObjectId) {}
  virtual void setSelectionMarker(std::int64_t) {}
  virtual void setFillType(OdGiFillType) {}
  virtual void setLineWeight(int) {}
  virtual void setLineTypeScale(double) {}
  virtual void setThickness(double) {}
  virtual void setPlotStyleName(int /*type*/, OdDbObjectId) {}
  virtual void setMaterial(OdDbObjectId) {}
  virtual void setMapper(const OdGiMapper* /*mapper*/) {}
  virtual void setVisualStyle(OdDbObjectId) {}
  virtual void setTransparency(const OdCmTransparency&) {}
  virtual void setDrawFlags(std::uint32_t) {}
  virtual void setSelectionGeom(bool) {}
  virtual void setShadowFlags(int) {}
  virtual void setSectionable(bool) {}
  virtual void setSelectionFlags(int) {}

  virtual int color() const { return 7; }
  virtual OdCmEntityColor trueColor() const { return OdCmEntityColor::fromIndex(7); }
  virtual OdDbObjectId layer() const { return {}; }
  virtual OdDbObjectId lineType() const { return {}; }
  virtual OdGiFillType fillType() const { return kOdGiFillNever; }
  virtual int lineWeight() const { return kLnWtByLwDefault; }
  virtual double lineTypeScale() const { return 1.0; }
  virtual double thickness() const { return 0.0; }
};

class OdGiContext {
 public:
  virtual ~OdGiContext() = default;
  virtual OdDbDatabase* database() const = 0;
  virtual const OdGiDrawable* openDrawable(OdDbObjectId) { return nullptr; }
};

class OdGiWorldDraw {
 public:
  virtual ~OdGiWorldDraw() = default;
  virtual OdGiWorldGeometry& geometry() const = 0;
  virtual OdGiWorldGeometry& rawGeometry() const { return geometry(); }
  virtual OdGiSubEntityTraits& subEntityTraits() const = 0;
  virtual OdGiRegenType regenType() const { return kOdGiForExplode; }
  virtual bool regenAbort() const { return false; }
  virtual bool isDragging() const { return false; }
  virtual double deviation(int /*type*/, const CadPoint3d&) const { return 0.0; }
  virtual int numberOfIsolines() const { return 1; }
  virtual OdGiContext* context() const = 0;
};

// A drawable is an entity: the draw callback receives the entity it is asked to draw.
class OdGiDrawable {
 public:
  explicit OdGiDrawable(const OdDbEntity* e) : entity(e) {}
  const OdDbEntity* entity;
};
