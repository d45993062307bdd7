// Entity classes of the CAD database layer. Properties are public members; what has to be
// computed (world points, segment kinds, spline points, text boxes) has member functions.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cad/dbobjects.h"

class OdGiWorldDraw;

class OdDbEntity : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbEntity)
 public:
  // (Ordered to leave no gaps: a drawing holds many entities.)
  OdCmEntityColor color;        // by layer
  OdCmTransparency transparency;
  bool visible = true;
  bool inPaperSpace = false;    // group 67 as read
  OdDbObjectId layerId;
  OdDbObjectId linetypeId;      // null: by layer
  // The properties most entities leave at their defaults are kept with the extras.
  // -1 by layer, -2 by block, -3 default, else 1/100 mm.
  int lineWeight() const { return extrasIfAny() ? extrasIfAny()->lineWeight : -1; }
  void setLineWeight(int w) {
    if (extrasIfAny() || w != -1) extras().lineWeight = w;
  }
  // Group 62 as read (256 when absent).
  int colorNumberRead() const { return extrasIfAny() ? extrasIfAny()->colorNumberRead : 256; }
  void setColorNumberRead(int c) {
    if (extrasIfAny() || c != 256) extras().colorNumberRead = c;
  }
  double linetypeScale() const { return extrasIfAny() ? extrasIfAny()->linetypeScale : 1.0; }
  void setLinetypeScale(double s) {
    if (extrasIfAny() || s != 1.0) extras().linetypeScale = s;
  }

  // Name of the layer ("0" when none is set).
  std::string layer() const;
  // Sets the layer by name; throws eKeyNotFound when the database has no such layer and
  // eNotInDatabase when there is no database to look it up in.
  void setLayer(const std::string& name);
  // Name of the line type ("ByLayer" when none is set).
  std::string linetype() const;
  void setLinetype(const std::string& name);  // throws as setLayer
  int colorIndex() const { return color.colorIndex(); }
  // Layer, line type, colour and the other common properties from the database's current
  // settings (layer "0", by-layer line type and colour).
  void setDatabaseDefaults(OdDbDatabase* db);

  // Draws the entity's geometry into a world-draw context. Returns true when done.
  virtual bool worldDraw(OdGiWorldDraw* wd) const;

  void dxfOut(DxfWriter& w) const override;
  // Writes the entity in the form the target version knows (R12 has no LWPOLYLINE, MTEXT,
  // ...); the default writes it as it is. Returns false when the version has no form for it.
  virtual bool dxfOutAs(DxfWriter& w) const;

 protected:
  // Extrusion direction and thickness of the kinds that make them public, kept out of the
  // object unless set (most drawings leave them at the z axis and 0).
  // (A value is kept unless it is the default bit for bit: -0 is kept as it was read.)
  CadVector3d normal() const { return extrasIfAny() ? extrasIfAny()->normal : CadVector3d::kZAxis(); }
  void setNormal(const CadVector3d& n) {
    if (extrasIfAny() || !isPositiveZero(n.x) || !isPositiveZero(n.y) || n.z != 1) extras().normal = n;
  }
  double thickness() const { return extrasIfAny() ? extrasIfAny()->thickness : 0.0; }
  void setThickness(double t) {
    if (extrasIfAny() || !isPositiveZero(t)) extras().thickness = t;
  }

  static bool isPositiveZero(double v) { return v == 0 && !std::signbit(v); }

  void drawOwnedEntities(OdGiWorldDraw* wd, const std::vector<OdDbEntity*>& ents) const;
};

// Entities with a parameterised curve.
class OdDbCurve : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbCurve)
 public:
  virtual bool isClosed() const { return false; }
};

class OdDbLine : public OdDbCurve {
  ODDB_DECLARE_MEMBERS(OdDbLine)
 public:
  using OdDbEntity::normal;
  using OdDbEntity::setNormal;
  using OdDbEntity::thickness;
  using OdDbEntity::setThickness;
  CadPoint3d startPoint, endPoint;
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbCircle : public OdDbCurve {
  ODDB_DECLARE_MEMBERS(OdDbCircle)
 public:
  using OdDbEntity::normal;
  using OdDbEntity::setNormal;
  using OdDbEntity::thickness;
  using OdDbEntity::setThickness;
  CadPoint3d center;            // world coordinates
  double radius = 0;
  bool isClosed() const override { return true; }
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbArc : public OdDbCurve {
  ODDB_DECLARE_MEMBERS(OdDbArc)
 public:
  using OdDbEntity::normal;
  using OdDbEntity::setNormal;
  using OdDbEntity::thickness;
  using OdDbEntity::setThickness;
  CadPoint3d center;            // world coordinates
  double radius = 0;
  double startAngle = 0, endAngle = 0;  // radians, in the plane of the normal
  CadPoint3d pointAtAngle(double a) const;
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbEllipse : public OdDbCurve {
  ODDB_DECLARE_MEMBERS(OdDbEllipse)
 public:
  CadPoint3d center;
  CadVector3d majorAxis{1, 0, 0};
  double radiusRatio = 1;
  double startParam = 0, endParam = 6.283185307179586;
  CadVector3d normal = CadVector3d::kZAxis();
  CadVector3d minorAxis() const;
  // Start and end angles: the angles from the major axis of the end points, in the plane
  // of the ellipse (the parameters are those of the circle it is squeezed from).
  double startAngle() const { return angleOfParam(startParam); }
  double endAngle() const { return angleOfParam(endParam); }
  double angleOfParam(double t) const;
  CadPoint3d pointAtParam(double t) const;
  bool isClosed() const override;
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
  bool dxfOutAs(DxfWriter& w) const override;
};

// Light-weight polyline.
class OdDbPolyline : public OdDbCurve {
  ODDB_DECLARE_MEMBERS(OdDbPolyline)
 public:
  using OdDbEntity::normal;
  using OdDbEntity::setNormal;
  using OdDbEntity::thickness;
  using OdDbEntity::setThickness;
  enum SegType { kLine = 0, kArc = 1, kCoincident = 2, kPoint = 3, kEmpty = 4 };
  struct Vertex {
    CadPoint2d pt;
    double bulge = 0;
  };
  // The vertices; their widths are kept apart (getWidthsAt, setWidthsAt), only once one is set.
  std::vector<Vertex> vertices;
  bool closed = false;
  bool plinegen = false;
  // Group 43 as read (0 when absent).
  double constantWidth() const { return widths_ ? widths_->constant : 0.0; }
  void setConstantWidth(double w);
  double elevation = 0;

  unsigned numVerts() const { return static_cast<unsigned>(vertices.size()); }
  bool isClosed() const override { return closed; }
  bool hasBulges() const;
  bool hasWidth() const;
  // Vertex i in world coordinates (elevation and normal applied); throws eInvalidIndex.
  CadPoint3d getPointAt(unsigned i) const;
  CadPoint2d getPointAt2d(unsigned i) const;  // throws eInvalidIndex
  double getBulgeAt(unsigned i) const;        // throws eInvalidIndex
  // Start and end width of segment i; throws eInvalidIndex.
  void getWidthsAt(unsigned i, double& startWidth, double& endWidth) const;
  void setWidthsAt(unsigned i, double startWidth, double endWidth);  // throws eInvalidIndex
  // Kind of the segment from vertex i to the next (to vertex 0 after the last of a
  // closed polyline); an index at or past the count gives kEmpty.
  SegType segType(unsigned i) const;
  void addVertexAt(unsigned i, const CadPoint2d& pt, double bulge = 0, double startWidth = 0,
                   double endWidth = 0);
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
  bool dxfOutAs(DxfWriter& w) const override;

 private:
  struct Widths {
    double start = 0, end = 0;
  };
  struct WidthData {
    double constant = 0;
    std::vector<Widths> byVertex;  // by vertex index; vertices past its end have none
  };
  // Null while no width is set.
  std::unique_ptr<WidthData> widths_;
};

// ---------------------------------------------------------------------------- old-style polylines

class OdDbVertex : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbVertex)
 public:
  CadPoint3d position;
  int vertexFlags = 0;          // group 70
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDb2dVertex : public OdDbVertex {
  ODDB_DECLARE_MEMBERS(OdDb2dVertex)
 public:
  double startWidth = 0, endWidth = 0, bulge = 0, tangent = 0;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDb3dPolylineVertex : public OdDbVertex {
  ODDB_DECLARE_MEMBERS(OdDb3dPolylineVertex)
};

class OdDbPolygonMeshVertex : public OdDbVertex {
  ODDB_DECLARE_MEMBERS(OdDbPolygonMeshVertex)
};

class OdDbPolyFaceMeshVertex : public OdDbVertex {
  ODDB_DECLARE_MEMBERS(OdDbPolyFaceMeshVertex)
};

// Face of a poly-face mesh: up to four 1-based vertex indexes (negative: invisible edge).
class OdDbFaceRecord : public OdDbVertex {
  ODDB_DECLARE_MEMBERS(OdDbFaceRecord)
 public:
  int index[4] = {0, 0, 0, 0};
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbSequenceEnd : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbSequenceEnd)
};

// Common base of the old-style polylines (POLYLINE records): they own their vertices.
class OdDbPolylineBase : public OdDbCurve {
 public:
  OdDbPolylineBase();
  ~OdDbPolylineBase() override;
  int polyFlags = 0;            // group 70
  double elevation = 0;         // z of group 10
  double thickness = 0;
  CadVector3d normal = CadVector3d::kZAxis();
  double defaultStartWidth = 0, defaultEndWidth = 0;
  int meshM = 0, meshN = 0;     // groups 71, 72
  int smoothType = 0;           // group 75
  const std::vector<OdDbVertex*>& vertices() const { return vertices_; }
  // Appends a vertex; the polyline takes it (and its database, once it has one).
  OdDbObjectId appendVertex(std::unique_ptr<OdDbVertex> v);
  bool isClosed() const override { return (polyFlags & 1) != 0; }
  void makeClosed() { polyFlags |= 1; }
  void makeOpen() { polyFlags &= ~1; }
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
  void dxfOut(DxfWriter& w) const override;
  std::string dxfName() const override { return "POLYLINE"; }
  OdDbHandle seqendHandle;

 protected:
  friend class OdDbDatabase;
  friend class DxfReader;
  std::vector<std::unique_ptr<OdDbVertex>> owned_;
  std::vector<OdDbVertex*> vertices_;
};

class OdDb2dPolyline : public OdDbPolylineBase {
  ODDB_DECLARE_MEMBERS(OdDb2dPolyline)
 public:
  // Vertex position in world coordinates.
  CadPoint3d vertexPosition(const OdDbVertex* v) const;
  bool worldDraw(OdGiWorldDraw* wd) const override;
};

class OdDb3dPolyline : public OdDbPolylineBase {
  ODDB_DECLARE_MEMBERS(OdDb3dPolyline)
 public:
  OdDb3dPolyline() { polyFlags = 8; }
  bool worldDraw(OdGiWorldDraw* wd) const override;
};

class OdDbPolygonMesh : public OdDbPolylineBase {
  ODDB_DECLARE_MEMBERS(OdDbPolygonMesh)
 public:
  OdDbPolygonMesh() { polyFlags = 16; }
  bool worldDraw(OdGiWorldDraw* wd) const override;
};

class OdDbPolyFaceMesh : public OdDbPolylineBase {
  ODDB_DECLARE_MEMBERS(OdDbPolyFaceMesh)
 public:
  OdDbPolyFaceMesh() { polyFlags = 64; }
  bool worldDraw(OdGiWorldDraw* wd) const override;
};

// ---------------------------------------------------------------------------- texts

class OdDbText : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbText)
 public:
  using OdDbEntity::normal;
  using OdDbEntity::setNormal;
  using OdDbEntity::thickness;
  using OdDbEntity::setThickness;
  CadPoint3d position;          // first alignment point (world when normal is Z)
  // Second alignment point (group 11), kept with the extras unless set.
  CadPoint3d alignmentPoint() const { return extrasIfAny() ? extrasIfAny()->alignmentPoint : CadPoint3d(); }
  void setAlignmentPoint(const CadPoint3d& p);
  double height = 0.2;
  std::string textString;       // UTF-8
  double rotation = 0;
  double widthFactor = 1;
  double oblique = 0;
  OdDbObjectId textStyle;       // null: the database's default style
  int horizontalMode = 0;       // group 72
  int verticalMode = 0;         // group 73 (74 of attributes)
  int generationFlags = 0;      // group 71
  // Style record of the text, or the database's "Standard" style when it names none.
  OdDbObjectId textStyleOrDefault() const;
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;

 protected:
  void writeTextGroups(DxfWriter& w, bool vertical73) const;
};

class OdDbAttributeDefinition : public OdDbText {
  ODDB_DECLARE_MEMBERS(OdDbAttributeDefinition)
 public:
  std::string tag, prompt;
  int attFlags = 0;             // 1 invisible, 2 constant, 4 verify, 8 preset
  int fieldLength = 0;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbAttribute : public OdDbText {
  ODDB_DECLARE_MEMBERS(OdDbAttribute)
 public:
  std::string tag;
  int attFlags = 0;
  int fieldLength = 0;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbMText : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbMText)
 public:
  CadPoint3d location;
  CadVector3d direction{1, 0, 0};
  CadVector3d normal = CadVector3d::kZAxis();
  double textHeight = 0.2;
  double width = 0;             // reference box width (group 41)
  double definedHeight = 0;     // reference box height (group 46)
  int attachment = 1;           // 1 top left ... 9 bottom right
  int flowDirection = 1;
  std::string contents;         // UTF-8, with the format codes as stored
  OdDbObjectId textStyle;
  double lineSpacingFactor = 1;
  int lineSpacingStyle = 1;
  int backgroundFlags = 0;      // group 90: 1 fill on, 2 window colour
  OdCmEntityColor backgroundColor = OdCmEntityColor::fromIndex(7);
  double backgroundScale = 1.5;
  double actualWidthRead = -1, actualHeightRead = -1;  // groups 42, 43 when present

  double rotation() const;      // of the direction in the plane
  bool backgroundFill() const { return (backgroundFlags & 1) != 0; }
  OdDbObjectId textStyleOrDefault() const;
  // Text without format codes, lines split at paragraph breaks.
  std::vector<std::string> plainLines() const;
  double actualWidth() const;
  double actualHeight() const;
  // The four corners of the text box: top left, top right, bottom left, bottom right.
  std::vector<CadPoint3d> getBoundingPoints() const;
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
  bool dxfOutAs(DxfWriter& w) const override;
};

class OdDbArcAlignedText : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbArcAlignedText)
 public:
  std::string textString;
  std::string fontFile, bigFontFile;
  OdDbObjectId textStyle;
  CadPoint3d center;
  double radius = 0;
  double widthFactor = 1;
  double textSize = 0.2;
  double charSpacing = 0;
  double offsetFromArc = 0;
  double rightOffset = 0, leftOffset = 0;
  double startAngle = 0, endAngle = 0;
  int reversed = 0, direction = 0, alignment = 0, side = 0;
  int bold = 0, italic = 0, underline = 0, charset = 0, pitchFamily = 0, fontType = 0;
  int textColor = 0;
  int wizardFlag = 0;
  CadVector3d normal = CadVector3d::kZAxis();
  OdDbHandle arcHandle;
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

// ---------------------------------------------------------------------------- splines

struct CadNurbsData {
  int degree = 3;
  bool rational = false, closed = false, periodic = false;
  std::vector<CadPoint3d> controlPoints;
  std::vector<double> knots;
  std::vector<double> weights;
  double controlPointTolerance = 1e-10;
  double knotTolerance = 1e-10;
};

class OdDbSpline : public OdDbCurve {
  ODDB_DECLARE_MEMBERS(OdDbSpline)
 public:
  int flags = 8;                // 1 closed, 2 periodic, 4 rational, 8 planar, 16 linear
  int degree = 3;
  std::vector<double> knots;
  std::vector<double> weights;  // empty or one per control point
  std::vector<CadPoint3d> controlPoints;
  std::vector<CadPoint3d> fitPoints;
  double knotTolerance = 1e-10, controlPointTolerance = 1e-10, fitTolerance = 1e-10;
  CadVector3d startTangent, endTangent;
  CadVector3d normal = CadVector3d::kZAxis();

  bool isRational() const { return (flags & 4) != 0; }
  bool isClosed() const override { return (flags & 1) != 0; }
  bool isPeriodic() const { return (flags & 2) != 0; }
  int numControlPoints() const { return static_cast<int>(controlPoints.size()); }
  int numKnots() const { return static_cast<int>(knots.size()); }
  CadNurbsData getNurbsData() const;
  // True when knots, degree and points make a curve that can be evaluated.
  bool isValidCurve() const;
  // Point at parameter u of the knot range (clamped to it), rational when weighted;
  // throws eInvalidInput for a curve that is not valid.
  CadPoint3d evaluate(double u) const;
  double startParam() const;
  double endParam() const;
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
  bool dxfOutAs(DxfWriter& w) const override;
};

// ---------------------------------------------------------------------------- blocks

class OdDbBlockReference : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbBlockReference)
 public:
  OdDbBlockReference();
  ~OdDbBlockReference() override;
  OdDbObjectId blockTableRecord;
  CadPoint3d position;
  CadVector3d scaleFactors{1, 1, 1};
  double rotation = 0;
  CadVector3d normal = CadVector3d::kZAxis();
  // Name of the block (empty when the reference designates none).
  std::string blockName() const;
  // Block to world transform.
  CadMatrix3d blockTransform() const;
  const std::vector<OdDbAttribute*>& attributes() const { return attributes_; }
  OdDbObjectId appendAttribute(std::unique_ptr<OdDbAttribute> a);
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
  void dxfOut(DxfWriter& w) const override;
  OdDbHandle seqendHandle;

 protected:
  friend class OdDbDatabase;
  friend class DxfReader;
  std::vector<std::unique_ptr<OdDbAttribute>> owned_;
  std::vector<OdDbAttribute*> attributes_;
};

class OdDbMInsertBlock : public OdDbBlockReference {
  ODDB_DECLARE_MEMBERS(OdDbMInsertBlock)
 public:
  int columns = 1, rows = 1;
  double columnSpacing = 0, rowSpacing = 0;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

// ---------------------------------------------------------------------------- simple entities

class OdDbPoint : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbPoint)
 public:
  CadPoint3d position;
  double thickness = 0;
  double ecsRotation = 0;
  CadVector3d normal = CadVector3d::kZAxis();
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

// Four-cornered planar entity: the base of solids and traces.
class OdDbSolidBase : public OdDbEntity {
 public:
  CadPoint3d points[4];         // in the plane of the normal
  double thickness = 0;
  CadVector3d normal = CadVector3d::kZAxis();
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbSolid : public OdDbSolidBase {
  ODDB_DECLARE_MEMBERS(OdDbSolid)
};

class OdDbTrace : public OdDbSolidBase {
  ODDB_DECLARE_MEMBERS(OdDbTrace)
};

class OdDbFace : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbFace)
 public:
  CadPoint3d points[4];
  int invisibleEdges = 0;       // group 70
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbRay : public OdDbCurve {
  ODDB_DECLARE_MEMBERS(OdDbRay)
 public:
  CadPoint3d basePoint;
  CadVector3d unitDir{1, 0, 0};
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbXline : public OdDbCurve {
  ODDB_DECLARE_MEMBERS(OdDbXline)
 public:
  CadPoint3d basePoint;
  CadVector3d unitDir{1, 0, 0};
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbMline : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbMline)
 public:
  struct Vertex {
    CadPoint3d position;
    CadVector3d direction{1, 0, 0};
    CadVector3d miter{0, 1, 0};
    std::vector<std::vector<double>> elementParams;
    std::vector<std::vector<double>> fillParams;
  };
  OdDbObjectId style;
  std::string styleName = "STANDARD";
  double scale = 1;
  int justification = 0;
  int mlineFlags = 1;           // 1 has vertices, 2 closed, 4 no start caps, 8 no end caps
  int numElements = 2;
  CadPoint3d startPoint;
  CadVector3d normal = CadVector3d::kZAxis();
  std::vector<Vertex> vertices;
  int numVertices() const { return static_cast<int>(vertices.size()); }
  CadPoint3d vertexAt(int i) const;  // throws eInvalidIndex
  bool isClosed() const { return (mlineFlags & 2) != 0; }
  bool supressStartCaps() const { return (mlineFlags & 4) != 0; }
  bool supressEndCaps() const { return (mlineFlags & 8) != 0; }
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

// ---------------------------------------------------------------------------- dimensions

class OdDbDimension : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbDimension)
 public:
  OdDbObjectId dimBlock;        // the block that shows the dimension
  CadPoint3d definitionPoint;   // group 10
  CadPoint3d textPosition;      // group 11
  CadPoint3d dimBlockPosition;  // group 12
  std::string dimensionText;    // "" the measurement, "<>" with the measurement
  double textRotation = 0;
  double horizontalRotation = 0;
  double measurement = 0;       // group 42 as read
  int attachment = 5;
  int dimTypeFlags = 0;         // group 70 as read, bits above the kind
  OdDbObjectId dimensionStyle;
  std::string dimensionStyleName() const;
  CadVector3d normal = CadVector3d::kZAxis();
  // Dimension kind of group 70 (0 rotated, 1 aligned, ... 6 ordinate).
  virtual int dimKind() const { return 0; }
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;

 protected:
  virtual void dimInFields(DxfInRecord&) {}
  virtual void dimOutFields(DxfWriter&) const {}
};

class OdDbAlignedDimension : public OdDbDimension {
  ODDB_DECLARE_MEMBERS(OdDbAlignedDimension)
 public:
  CadPoint3d xLine1Point, xLine2Point;  // groups 13, 14
  CadPoint3d dimLinePoint() const { return definitionPoint; }
  double oblique = 0;
  int dimKind() const override { return 1; }

 protected:
  void dimInFields(DxfInRecord& rec) override;
  void dimOutFields(DxfWriter& w) const override;
};

class OdDbRotatedDimension : public OdDbDimension {
  ODDB_DECLARE_MEMBERS(OdDbRotatedDimension)
 public:
  CadPoint3d xLine1Point, xLine2Point;
  CadPoint3d dimLinePoint() const { return definitionPoint; }
  double oblique = 0;
  double rotation = 0;
  int dimKind() const override { return 0; }

 protected:
  void dimInFields(DxfInRecord& rec) override;
  void dimOutFields(DxfWriter& w) const override;
};

class OdDb2LineAngularDimension : public OdDbDimension {
  ODDB_DECLARE_MEMBERS(OdDb2LineAngularDimension)
 public:
  CadPoint3d xLine1Start, xLine1End, xLine2Start;  // groups 13, 14, 15
  CadPoint3d arcPoint;                             // group 16
  CadPoint3d xLine2End() const { return definitionPoint; }
  int dimKind() const override { return 2; }

 protected:
  void dimInFields(DxfInRecord& rec) override;
  void dimOutFields(DxfWriter& w) const override;
};

class OdDbDiametricDimension : public OdDbDimension {
  ODDB_DECLARE_MEMBERS(OdDbDiametricDimension)
 public:
  CadPoint3d chordPoint;        // group 15
  CadPoint3d farChordPoint() const { return definitionPoint; }
  double leaderLength = 0;
  int dimKind() const override { return 3; }

 protected:
  void dimInFields(DxfInRecord& rec) override;
  void dimOutFields(DxfWriter& w) const override;
};

class OdDbRadialDimension : public OdDbDimension {
  ODDB_DECLARE_MEMBERS(OdDbRadialDimension)
 public:
  CadPoint3d chordPoint;        // group 15
  CadPoint3d center() const { return definitionPoint; }
  double leaderLength = 0;
  int dimKind() const override { return 4; }

 protected:
  void dimInFields(DxfInRecord& rec) override;
  void dimOutFields(DxfWriter& w) const override;
};

class OdDb3PointAngularDimension : public OdDbDimension {
  ODDB_DECLARE_MEMBERS(OdDb3PointAngularDimension)
 public:
  CadPoint3d xLine1Point, xLine2Point, centerPoint;  // groups 13, 14, 15
  CadPoint3d arcPoint() const { return definitionPoint; }
  int dimKind() const override { return 5; }

 protected:
  void dimInFields(DxfInRecord& rec) override;
  void dimOutFields(DxfWriter& w) const override;
};

class OdDbOrdinateDimension : public OdDbDimension {
  ODDB_DECLARE_MEMBERS(OdDbOrdinateDimension)
 public:
  CadPoint3d definingPoint;     // group 13
  CadPoint3d leaderEndPoint;    // group 14
  CadPoint3d origin() const { return definitionPoint; }
  bool isUsingXAxis() const { return (dimTypeFlags & 64) != 0; }
  bool isUsingYAxis() const { return !isUsingXAxis(); }
  int dimKind() const override { return 6; }

 protected:
  void dimInFields(DxfInRecord& rec) override;
  void dimOutFields(DxfWriter& w) const override;
};

class OdDbArcDimension : public OdDbDimension {
  ODDB_DECLARE_MEMBERS(OdDbArcDimension)
 public:
  CadPoint3d xLine1Point, xLine2Point, centerPoint;  // groups 13, 14, 15
  CadPoint3d leader1Point, leader2Point;            // groups 16, 17
  CadPoint3d arcPoint() const { return definitionPoint; }
  double arcStartParam = 0, arcEndParam = 0;
  bool isPartial = false, hasLeader = false;
  int dimKind() const override { return 5; }
  std::string dxfName() const override { return "ARC_DIMENSION"; }

 protected:
  void dimInFields(DxfInRecord& rec) override;
  void dimOutFields(DxfWriter& w) const override;
};

class OdDbLeader : public OdDbCurve {
  ODDB_DECLARE_MEMBERS(OdDbLeader)
 public:
  OdDbObjectId dimensionStyle;
  bool hasArrowHead = true;
  int pathType = 0;             // 0 straight, 1 spline
  int annoType = 3;
  std::vector<CadPoint3d> vertices;
  CadVector3d normal = CadVector3d::kZAxis();
  int numVertices() const { return static_cast<int>(vertices.size()); }
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

// ---------------------------------------------------------------------------- hatches, viewports

class OdDbHatch : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbHatch)
 public:
  // Edge of a boundary loop made of edges; type 1 line, 2 arc, 3 ellipse, 4 spline.
  struct Edge {
    int type = 1;
    CadPoint2d p1, p2;          // line start/end; arc or ellipse centre in p1, major axis in p2
    double radius = 0;          // arc radius; ratio of an ellipse
    double startAngle = 0, endAngle = 0;  // degrees as stored
    bool ccw = true;
    int degree = 3;             // spline
    bool rational = false, periodic = false;
    std::vector<double> knots, weights;
    std::vector<CadPoint2d> controlPoints, fitPoints;
  };
  struct Loop {
    int flags = 1;              // 1 external, 2 polyline, 16 outermost ...
    bool isPolyline() const { return (flags & 2) != 0; }
    bool closed = true;
    std::vector<CadPoint2d> vertices;   // polyline loop
    std::vector<double> bulges;
    std::vector<Edge> edges;            // edge loop
  };
  std::string patternName = "SOLID";
  bool solidFill = true;
  bool associative = false;
  int hatchStyle = 0;
  int patternType = 1;
  double patternAngle = 0, patternScale = 1;
  double elevation = 0;
  CadVector3d normal = CadVector3d::kZAxis();
  std::vector<Loop> loops;
  std::vector<CadPoint2d> seedPoints;
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
  bool dxfOutAs(DxfWriter& w) const override;
};

class OdDbViewport : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbViewport)
 public:
  CadPoint3d centerPoint;
  double width = 0, height = 0;
  int status = 1;
  int number = 1;
  CadPoint2d viewCenter;
  double viewHeight = 1;
  CadVector3d viewDirection = CadVector3d::kZAxis();
  CadPoint3d viewTarget;
  double twistAngle = 0;
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

// ---------------------------------------------------------------------------- OLE, proxies, others

class OdDbOleFrame : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbOleFrame)
};

class OdDbOle2Frame : public OdDbOleFrame {
  ODDB_DECLARE_MEMBERS(OdDbOle2Frame)
 public:
  int oleVersion = 2;
  std::string userType;
  CadPoint3d upperLeft, lowerRight;
  int oleObjectType = 2, tileMode = 0;
  std::string binaryData;       // the 310 groups, hexadecimal, joined
  double rotation() const { return 0; }
  // The four corners of the frame: upper left, upper right, lower left, lower right.
  std::vector<CadPoint3d> position() const;
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void dxfInFields(DxfInRecord& rec) override;
  void dxfOutFields(DxfWriter& w) const override;
};

class OdDbProxyEntity : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbProxyEntity)
 public:
  int proxyClassId = 0;          // group 91
  int applicationClassId = 0;   // group 90
  std::string originalClassName;
  std::string applicationDescription;
  std::string originalDxfName;
  void dxfInFields(DxfInRecord& rec) override;
  bool dxfOutAs(DxfWriter& w) const override;
};

// Any other entity: its class is made for its DXF record name, its groups kept as read.
// It draws nothing and is not written.
class OdDbGenericEntity : public OdDbEntity {
 public:
  explicit OdDbGenericEntity(const OdRxClass* cls) : cls_(cls) {}
  const OdRxClass* isA() const override { return cls_; }
  DxfTagList fields;
  void dxfInFields(DxfInRecord& rec) override;
  bool dxfOutAs(DxfWriter& w) const override;

 private:
  const OdRxClass* cls_;
};
