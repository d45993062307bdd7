/*
 * Gives the drawing entities their three main behaviours: reading their groups from a DXF record,
 * writing them back, and describing their shape to a drawing sink. Writing starts at dxfOutAs,
 * which decides whether an entity goes out as itself, as simpler entities an older format knows,
 * or not at all. When it goes out as itself, dxfOut writes the head shared by entities, calls the
 * class's dxfOutFields and ends with extended data. Polylines and block references then add their
 * vertices or attributes and the closing SEQEND record. Planar entities such as circles, texts and
 * inserts hold world positions in memory and are converted through their normal on the way in and
 * out. Such a conversion runs after all groups are read, because the normal may come after the
 * points it applies to.
 */
#include "cad/dbentities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "cad/database.h"
#include "cad/dxffiler.h"
#include "cad/giworlddraw.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
// DXF files give angles in degrees while most entity members hold radians, so readers pass through
// rad() and writers through deg(). Members that stay in file units, such as the angles of hatch
// edges, skip both.
double rad(double d) { return d * kPi / 180.0; }
double deg(double r) { return r * 180.0 / kPi; }


}  // namespace

// Defines desc() with a local static, so the class object is built on the first call and its
// parent's desc() runs before it. This makes the order of static initialisation irrelevant: asking
// for OdDbArc first builds the descriptions of OdDbCurve and its parents on the way.
#define ODDB_DEFINE_CLASS(Cls, Name, Dxf, Parent)        \
  const OdRxClass* Cls::desc() {                         \
    static const OdRxClass c(Name, Dxf, Parent::desc()); \
    return &c;                                           \
  }

// The arguments are the class, its class name, its DXF record name and its parent. The DXF name
// does not identify a class: six vertex classes share VERTEX and four polyline classes share
// POLYLINE. The class name is also what some writers put out as a subclass marker, so changing one
// changes the files.
ODDB_DEFINE_CLASS(OdDbEntity, "AcDbEntity", "", OdDbObject)
ODDB_DEFINE_CLASS(OdDbCurve, "AcDbCurve", "", OdDbEntity)
ODDB_DEFINE_CLASS(OdDbLine, "AcDbLine", "LINE", OdDbCurve)
ODDB_DEFINE_CLASS(OdDbCircle, "AcDbCircle", "CIRCLE", OdDbCurve)
ODDB_DEFINE_CLASS(OdDbArc, "AcDbArc", "ARC", OdDbCurve)
ODDB_DEFINE_CLASS(OdDbEllipse, "AcDbEllipse", "ELLIPSE", OdDbCurve)
ODDB_DEFINE_CLASS(OdDbPolyline, "AcDbPolyline", "LWPOLYLINE", OdDbCurve)
ODDB_DEFINE_CLASS(OdDbVertex, "AcDbVertex", "VERTEX", OdDbEntity)
ODDB_DEFINE_CLASS(OdDb2dVertex, "AcDb2dVertex", "VERTEX", OdDbVertex)
ODDB_DEFINE_CLASS(OdDb3dPolylineVertex, "AcDb3dPolylineVertex", "VERTEX", OdDbVertex)
ODDB_DEFINE_CLASS(OdDbPolygonMeshVertex, "AcDbPolygonMeshVertex", "VERTEX", OdDbVertex)
ODDB_DEFINE_CLASS(OdDbPolyFaceMeshVertex, "AcDbPolyFaceMeshVertex", "VERTEX", OdDbVertex)
ODDB_DEFINE_CLASS(OdDbFaceRecord, "AcDbFaceRecord", "VERTEX", OdDbVertex)
ODDB_DEFINE_CLASS(OdDbSequenceEnd, "AcDbSequenceEnd", "SEQEND", OdDbEntity)
ODDB_DEFINE_CLASS(OdDb2dPolyline, "AcDb2dPolyline", "POLYLINE", OdDbCurve)
ODDB_DEFINE_CLASS(OdDb3dPolyline, "AcDb3dPolyline", "POLYLINE", OdDbCurve)
ODDB_DEFINE_CLASS(OdDbPolygonMesh, "AcDbPolygonMesh", "POLYLINE", OdDbEntity)
ODDB_DEFINE_CLASS(OdDbPolyFaceMesh, "AcDbPolyFaceMesh", "POLYLINE", OdDbEntity)
ODDB_DEFINE_CLASS(OdDbText, "AcDbText", "TEXT", OdDbEntity)
ODDB_DEFINE_CLASS(OdDbAttributeDefinition, "AcDbAttributeDefinition", "ATTDEF", OdDbText)
ODDB_DEFINE_CLASS(OdDbAttribute, "AcDbAttribute", "ATTRIB", OdDbText)
ODDB_DEFINE_CLASS(OdDbMText, "AcDbMText", "MTEXT", OdDbEntity)
ODDB_DEFINE_CLASS(OdDbArcAlignedText, "AcDbArcAlignedText", "ARCALIGNEDTEXT", OdDbEntity)
ODDB_DEFINE_CLASS(OdDbSpline, "AcDbSpline", "SPLINE", OdDbCurve)
ODDB_DEFINE_CLASS(OdDbBlockReference, "AcDbBlockReference", "INSERT", OdDbEntity)
ODDB_DEFINE_CLASS(OdDbMInsertBlock, "AcDbMInsertBlock", "INSERT", OdDbBlockReference)
ODDB_DEFINE_CLASS(OdDbPoint, "AcDbPoint", "POINT", OdDbEntity)
ODDB_DEFINE_CLASS(OdDbSolid, "AcDbSolid", "SOLID", OdDbEntity)
ODDB_DEFINE_CLASS(OdDbTrace, "AcDbTrace", "TRACE", OdDbEntity)
ODDB_DEFINE_CLASS(OdDbFace, "AcDbFace", "3DFACE", OdDbEntity)
ODDB_DEFINE_CLASS(OdDbRay, "AcDbRay", "RAY", OdDbCurve)
ODDB_DEFINE_CLASS(OdDbXline, "AcDbXline", "XLINE", OdDbCurve)
ODDB_DEFINE_CLASS(OdDbMline, "AcDbMline", "MLINE", OdDbEntity)
ODDB_DEFINE_CLASS(OdDbDimension, "AcDbDimension", "DIMENSION", OdDbEntity)
ODDB_DEFINE_CLASS(OdDbAlignedDimension, "AcDbAlignedDimension", "DIMENSION", OdDbDimension)
ODDB_DEFINE_CLASS(OdDbRotatedDimension, "AcDbRotatedDimension", "DIMENSION", OdDbDimension)
ODDB_DEFINE_CLASS(OdDb2LineAngularDimension, "AcDb2LineAngularDimension", "DIMENSION", OdDbDimension)
ODDB_DEFINE_CLASS(OdDbDiametricDimension, "AcDbDiametricDimension", "DIMENSION", OdDbDimension)
ODDB_DEFINE_CLASS(OdDbRadialDimension, "AcDbRadialDimension", "DIMENSION", OdDbDimension)
ODDB_DEFINE_CLASS(OdDb3PointAngularDimension, "AcDb3PointAngularDimension", "DIMENSION", OdDbDimension)
ODDB_DEFINE_CLASS(OdDbOrdinateDimension, "AcDbOrdinateDimension", "DIMENSION", OdDbDimension)
ODDB_DEFINE_CLASS(OdDbArcDimension, "AcDbArcDimension", "ARC_DIMENSION", OdDbDimension)
ODDB_DEFINE_CLASS(OdDbLeader, "AcDbLeader", "LEADER", OdDbCurve)
ODDB_DEFINE_CLASS(OdDbHatch, "AcDbHatch", "HATCH", OdDbEntity)
ODDB_DEFINE_CLASS(OdDbViewport, "AcDbViewport", "VIEWPORT", OdDbEntity)
ODDB_DEFINE_CLASS(OdDbOleFrame, "AcDbOleFrame", "OLEFRAME", OdDbEntity)
ODDB_DEFINE_CLASS(OdDbOle2Frame, "AcDbOle2Frame", "OLE2FRAME", OdDbOleFrame)
ODDB_DEFINE_CLASS(OdDbProxyEntity, "AcDbProxyEntity", "ACAD_PROXY_ENTITY", OdDbEntity)

const OdRxClass* OdRxClass::findBuiltin(std::string_view name) {
  // Built once, on the first call, and keyed by class name such as "AcDbLine", not by DXF name.
  // The transparent comparison std::less<> allows a lookup by string_view without making a string.
  // A class defined above but left out of this list still works through desc(), yet cannot be
  // found by name.
  static const std::map<std::string, const OdRxClass*, std::less<>> all = [] {
    std::map<std::string, const OdRxClass*, std::less<>> m;
    for (const OdRxClass* c :
         {OdDbObject::desc(), OdDbEntity::desc(), OdDbCurve::desc(), OdDbLine::desc(), OdDbCircle::desc(),
          OdDbArc::desc(), OdDbEllipse::desc(), OdDbPolyline::desc(), OdDbVertex::desc(),
          OdDb2dVertex::desc(), OdDb3dPolylineVertex::desc(), OdDbPolygonMeshVertex::desc(),
          OdDbPolyFaceMeshVertex::desc(), OdDbFaceRecord::desc(), OdDbSequenceEnd::desc(),
          OdDb2dPolyline::desc(), OdDb3dPolyline::desc(), OdDbPolygonMesh::desc(),
          OdDbPolyFaceMesh::desc(), OdDbText::desc(), OdDbAttributeDefinition::desc(),
          OdDbAttribute::desc(), OdDbMText::desc(), OdDbArcAlignedText::desc(), OdDbSpline::desc(),
          OdDbBlockReference::desc(), OdDbMInsertBlock::desc(), OdDbPoint::desc(), OdDbSolid::desc(),
          OdDbTrace::desc(), OdDbFace::desc(), OdDbRay::desc(), OdDbXline::desc(), OdDbMline::desc(),
          OdDbDimension::desc(), OdDbAlignedDimension::desc(), OdDbRotatedDimension::desc(),
          OdDb2LineAngularDimension::desc(), OdDbDiametricDimension::desc(),
          OdDbRadialDimension::desc(), OdDb3PointAngularDimension::desc(),
          OdDbOrdinateDimension::desc(), OdDbArcDimension::desc(), OdDbLeader::desc(),
          OdDbHatch::desc(), OdDbViewport::desc(), OdDbOleFrame::desc(), OdDbOle2Frame::desc(),
          OdDbProxyEntity::desc(), OdDbSymbolTableRecord::desc(), OdDbSymbolTable::desc(),
          OdDbLayerTableRecord::desc(), OdDbLinetypeTableRecord::desc(),
          OdDbTextStyleTableRecord::desc(), OdDbDimStyleTableRecord::desc(),
          OdDbRegAppTableRecord::desc(), OdDbAbstractViewTableRecord::desc(),
          OdDbViewTableRecord::desc(), OdDbViewportTableRecord::desc(), OdDbUCSTableRecord::desc(),
          OdDbBlockTableRecord::desc(), OdDbBlockTable::desc(), OdDbLayerTable::desc(),
          OdDbLinetypeTable::desc(), OdDbTextStyleTable::desc(), OdDbDimStyleTable::desc(),
          OdDbRegAppTable::desc(), OdDbViewTable::desc(), OdDbViewportTable::desc(),
          OdDbUCSTable::desc(), OdDbDictionary::desc(), OdDbXrecord::desc(), OdDbMlineStyle::desc(),
          OdDbMLeaderStyle::desc(), OdDbLayout::desc(), OdDbPlaceHolder::desc(),
          OdDbMaterial::desc(), OdDbDimAssoc::desc(), OdDbProxyObject::desc()})
      m.emplace(c->name(), c);
    return m;
  }();
  // A name that is not built in gives null, which callers have to expect.
  auto it = all.find(name);
  return it == all.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------- entity base

std::string OdDbEntity::layer() const {
  // The name is read from the layer record at each call, so a renamed layer shows here without
  // touching the entity. An id that leads to no symbol table record gives "0", the layer that
  // default databases hold.
  if (auto* l = OdDbSymbolTableRecord::cast(layerId.openObject())) return l->getName();
  return "0";
}

// Turns the name into the id the entity keeps. Both checks throw before layerId is assigned, so a
// failed call leaves the old layer in place. The layer must already exist; it is not created here.
void OdDbEntity::setLayer(const std::string& name) {
  if (!database()) throw OdError(OdResult::eNotInDatabase);
  OdDbObjectId id = database()->getLayerTable()->getAt(name);
  if (id.isNull()) throw OdError(OdResult::eKeyNotFound, "No layer named " + name);
  layerId = id;
}

std::string OdDbEntity::linetype() const {
  if (auto* l = OdDbSymbolTableRecord::cast(linetypeId.openObject())) return l->getName();
  return "ByLayer";
}

// Works as setLayer does: the line type has to be in the table of the entity's own database, and
// an unknown name throws without changing the entity.
void OdDbEntity::setLinetype(const std::string& name) {
  if (!database()) throw OdError(OdResult::eNotInDatabase);
  OdDbObjectId id = database()->getLinetypeTable()->getAt(name);
  if (id.isNull()) throw OdError(OdResult::eKeyNotFound, "No line type named " + name);
  linetypeId = id;
}

// Puts the entity in the state of a newly drawn one. The layer is the database's current one, or
// layer "0" when none is set, through currentLayer(). The scale of 1, line weight of -1 and
// visible state are the values writeEntityCommon leaves out of the file. A null database changes
// nothing.
void OdDbEntity::setDatabaseDefaults(OdDbDatabase* db) {
  if (!db) return;
  layerId = db->currentLayer();
  linetypeId = db->getLinetypeByLayerId();
  color = OdCmEntityColor::byLayer();
  setLinetypeScale(1.0);
  setLineWeight(-1);
  visible = true;
  transparency = {};
}

// An entity class without its own drawing code draws nothing and still reports success.
bool OdDbEntity::worldDraw(OdGiWorldDraw*) const { return true; }

// Draws the entities of a block, or the attributes of a reference, through the sink so that nested
// entities take the same path as top-level ones. The drawable is a short-lived wrapper on the
// stack, so a sink must not keep its address after the call. Erased entities are passed over.
void OdDbEntity::drawOwnedEntities(OdGiWorldDraw* wd, const std::vector<OdDbEntity*>& ents) const {
  for (const OdDbEntity* e : ents) {
    if (e->isErased()) continue;
    OdGiDrawable d(e);
    wd->geometry().draw(&d);
  }
}

// The result tells the caller whether something was written. Overrides check the target version
// first and then either call this, write a replacement, or return false without having written a
// single group.
bool OdDbEntity::dxfOutAs(DxfWriter& w) const {
  dxfOut(w);
  return true;
}

// Writes the properties shared by entities, also for replacements such as the R12 polyline or the
// TEXT lines of an MTEXT, so these keep the layer, colour and line type of their source. Most
// values are left out when they equal the DXF default, and some also when the target version does
// not know the group.
static void writeEntityCommon(const OdDbEntity& e, DxfWriter& w) {
  if (w.hasSubclasses()) w.marker("AcDbEntity");
  if (e.inPaperSpace) w.integer(67, 1);
  w.text(8, e.layer());
  // A line type that does not resolve, has no name or is ByLayer gets no group 6, because by layer
  // is what a reader assumes without it. The two spellings of ByLayer are both caught.
  if (OdDbObject* lt = e.linetypeId.openObject(); lt && !OdDbSymbolTableRecord::cast(lt)->getName().empty()) {
    std::string n = OdDbSymbolTableRecord::cast(lt)->getName();
    if (n != "ByLayer" && n != "BYLAYER") w.text(6, n);
  }
  if (!e.color.isByLayer()) {
    // Group 62 carries the indexed colour. An index of 257 is written as 256, which in DXF means
    // by layer.
    int aci = e.color.colorIndex();
    w.integer(62, aci == 257 ? 256 : aci);
    // The true colour is written in addition to the index, not in its place, so a reader that
    // knows no group 420 still gets a colour from group 62.
    if (e.color.isByColor() && w.version() >= CadVersion::kR2004) w.integer(420, e.color.rgb());
  }
  if (w.version() >= CadVersion::kR2000 && e.lineWeight() != -1) w.integer(370, e.lineWeight());
  if (e.linetypeScale() != 1.0) w.dbl(48, e.linetypeScale());
  if (!e.visible) w.integer(60, 1);
  if (w.version() >= CadVersion::kR2004 && e.transparency.method != 0) {
    // The bit-or binds tighter than the conditional, so alpha is joined only to the second value.
    // Method 2 with alpha 128, for example, gives 0x02000080, or 33554560, while method 1 gives
    // the bare 0x01000000.
    long v = e.transparency.method == 1 ? 0x01000000L : 0x02000000L | e.transparency.alpha;
    w.integer(440, v);
  }
}

// The order of the groups is part of the format: type name, handle, extension dictionary, owner,
// then the subclass sections with their markers, and extended data at the end. Classes with
// sub-records override this method, call it first and append their records after it.
void OdDbEntity::dxfOut(DxfWriter& w) const {
  w.raw(0, dxfName());
  w.handle(5, handle());
  if (w.hasSubclasses()) {
    // An erased dictionary is left out so that the file holds no reference to an object that is
    // not written. The braces of the two groups 102 have to enclose the 360 and come before the
    // owner handle.
    if (!extensionDictionary().isNull() && !extensionDictionary().isErased()) {
      w.raw(102, "{ACAD_XDICTIONARY");
      w.objectId(360, extensionDictionary());
      w.raw(102, "}");
    }
    w.objectId(330, ownerId());
  }
  writeEntityCommon(*this, w);
  dxfOutFields(w);
  // Extended data of registered applications.
  const OdDbDatabase& db = w.database();
  // Group 1001 names the application to which the groups after it belong, and switches output on
  // or off until the next 1001. With ACAD registered and FOO not, the list "1001 ACAD, 1000 a,
  // 1001 FOO, 1000 b" is written as its first two groups. Groups before the first 1001 are
  // dropped.
  bool on = false;
  for (const DxfTag& t : xData()) {
    if (t.code == 1001) on = db.getRegAppTable() && db.getRegAppTable()->has(t.value);
    if (!on) continue;
    // Groups 1000 to 1003 go through the text output of the writer. Group 1004 and the numeric
    // groups already hold their file form and are copied as they are.
    if (t.code >= 1000 && t.code <= 1004 && t.code != 1004) w.text(t.code, t.value);
    else w.raw(t.code, t.value);
  }
}

// Record of a sub-entity written by the writer itself (vertex, sequence end).
static void writeSubEntityHead(DxfWriter& w, const char* name, OdDbHandle h, OdDbHandle owner,
                               const OdDbEntity& like) {
  // The owner is the handle of the polyline or reference, and layer and paper-space mark are taken
  // from it too, so sub-records land in the same place as their parent.
  w.raw(0, name);
  w.handle(5, h);
  if (w.hasSubclasses()) w.handle(330, owner);
  if (w.hasSubclasses()) w.marker("AcDbEntity");
  if (like.inPaperSpace) w.integer(67, 1);
  w.text(8, like.layer());
}

// ---------------------------------------------------------------------------- line, circle, arc

bool OdDbLine::worldDraw(OdGiWorldDraw* wd) const {
  CadPoint3d pts[2] = {startPoint, endPoint};
  const CadVector3d n = normal();
  wd->geometry().polyline(2, pts, &n);
  return true;
}

// The end points of a line are world coordinates in DXF even when a normal is given. They are
// therefore stored as read, unlike the centre of a circle, and dxfOutFields writes them without
// conversion.
void OdDbLine::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 10: startPoint = rec.point(i); break;
      case 11: endPoint = rec.point(i); break;
      case 39: setThickness(rec.toDouble(i)); break;
      case 210: setNormal(rec.vector(i)); break;
      default: break;
    }
  }
}

void OdDbLine::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbLine");
  if (thickness() != 0) w.dbl(39, thickness());
  w.point(10, startPoint);
  w.point(11, endPoint);
  w.normal(normal());
}

// An angle in degrees; one that is no finite number ("inf", "nan", "1e999") is NaN, an arc
// that the readers leave out and name.
static double angleDegrees(DxfInRecord& rec, std::size_t i) {
  if (isNonFiniteNumber(rec.raw(i))) return std::numeric_limits<double>::quiet_NaN();
  return rec.toDouble(i);
}

// Shared by circle and arc. The arguments hold the current values on entry, and groups missing
// from the record leave them as they are. A circle passes null for the angles, so groups 50 and 51
// have no effect on it.
static void readCircleGroups(DxfInRecord& rec, CadPoint3d& center, double& radius, double& thickness,
                             CadVector3d& normal, double* startAngle, double* endAngle) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 10: center = rec.point(i); break;
      case 40: radius = rec.toDouble(i); break;
      case 39: thickness = rec.toDouble(i); break;
      case 210: normal = rec.vector(i); break;
      case 50: if (startAngle) *startAngle = angleDegrees(rec, i); break;
      case 51: if (endAngle) *endAngle = angleDegrees(rec, i); break;
      default: break;
    }
  }
  // Has to wait until the loop has ended, since group 210 usually follows group 10. By the DXF
  // axis rule a normal of (0, 0, -1) turns the file's centre (5, 2, 0) into the world point (-5,
  // 2, 0).
  center = ocsToWcs(center, normal);
}

bool OdDbCircle::worldDraw(OdGiWorldDraw* wd) const {
  wd->geometry().circle(center, radius, normal());
  return true;
}

void OdDbCircle::dxfInFields(DxfInRecord& rec) {
  // Thickness and normal are reached only through getters and setters here, so local copies stand
  // in for them while the shared reader fills them by reference.
  double t = thickness();
  CadVector3d n = normal();
  readCircleGroups(rec, center, radius, t, n, nullptr, nullptr);
  setThickness(t);
  setNormal(n);
}

void OdDbCircle::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbCircle");
  if (thickness() != 0) w.dbl(39, thickness());
  w.point(10, wcsToOcs(center, normal()));
  w.dbl(40, radius);
  w.normal(normal());
}

// The angle is measured in the plane of the arc, from the x axis of its own coordinate system. The
// centre goes into that system, the offset is added there, and the result is brought back to world
// coordinates. Adding the offset to the world centre directly would be right only for a normal
// along +z.
CadPoint3d OdDbArc::pointAtAngle(double a) const {
  CadPoint3d oc = wcsToOcs(center, normal());
  return ocsToWcs({oc.x + radius * std::cos(a), oc.y + radius * std::sin(a), oc.z}, normal());
}

bool OdDbArc::worldDraw(OdGiWorldDraw* wd) const {
  // Angles set in code may lie anywhere: the sweep is brought into 0..2 pi in one step.
  double sweep = endAngle - startAngle;
  // The small tolerance keeps a full circle whole: without it, a sweep a rounding error above 2 pi
  // would shrink to almost nothing in fmod. An arc from 270 to 90 degrees starts as -180, stays
  // -180 after fmod and becomes 180. Equal angles give a sweep of 0.
  if (sweep < 0 || sweep > kTwoPi + 1e-12) {
    sweep = std::fmod(sweep, kTwoPi);
    if (sweep < 0) sweep += kTwoPi;
  }
  // The sink takes the start as a unit direction from the centre in world coordinates, not as an
  // angle, so it need not know the axes of the arc's plane.
  CadVector3d startVector = pointAtAngle(startAngle) - center;
  wd->geometry().circularArc(center, radius, normal(), startVector.normal(), sweep, kOdGiArcSimple);
  return true;
}

void OdDbArc::dxfInFields(DxfInRecord& rec) {
  double t = thickness();
  CadVector3d n = normal();
  // The current radians are turned into degrees first because the shared reader stores degrees. An
  // arc without a group 50 or 51 thus keeps the angle it had.
  double start = deg(startAngle), end = deg(endAngle);
  readCircleGroups(rec, center, radius, t, n, &start, &end);
  // Normalised in degrees as read, so that an angle of any size gives ezdxf's arc exactly.
  normalizeArcDegrees(start, end);
  startAngle = rad(start);
  endAngle = rad(end);
  setThickness(t);
  setNormal(n);
}

// An arc is written as a circle section followed by an arc section. The centre and radius belong
// under the first marker and the two angles under the second, as readers that go by subclass
// expect.
void OdDbArc::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbCircle");
  if (thickness() != 0) w.dbl(39, thickness());
  w.point(10, wcsToOcs(center, normal()));
  w.dbl(40, radius);
  w.normal(normal());
  w.marker("AcDbArc");
  w.dbl(50, deg(startAngle));
  w.dbl(51, deg(endAngle));
}

// ---------------------------------------------------------------------------- ellipse

CadVector3d OdDbEllipse::minorAxis() const {
  // Only the normal is normalised. The major axis keeps its length, so the result has the length
  // of the minor radius: a major axis of (4, 0, 0), normal +z and ratio 0.5 give (0, 2, 0).
  return normal.normal().cross(majorAxis) * radiusRatio;
}

// Converts an ellipse parameter to the true angle seen from the centre, in 0 to 2 pi. With a ratio
// of 0.5, parameter pi/4 gives about 26.6 degrees instead of 45. The end value 2 pi is handled
// first, because atan2 would return about 0 for it and a full ellipse would end where it starts.
double OdDbEllipse::angleOfParam(double t) const {
  if (std::fabs(t - kTwoPi) < 1e-12) return kTwoPi;
  double a = std::atan2(radiusRatio * std::sin(t), std::cos(t));
  return a < 0 ? a + kTwoPi : a;
}

CadPoint3d OdDbEllipse::pointAtParam(double t) const {
  CadVector3d mn = minorAxis();
  return center + majorAxis * std::cos(t) + mn * std::sin(t);
}

// A span of one whole turn in either direction counts as closed. So do two zero parameters, a pair
// that would otherwise describe an ellipse of no length.
bool OdDbEllipse::isClosed() const {
  return std::fabs(std::fabs(endParam - startParam) - kTwoPi) < 1e-10 || (startParam == 0 && endParam == 0);
}

bool OdDbEllipse::worldDraw(OdGiWorldDraw* wd) const {
  // Directions and lengths are passed on separately: both axes as unit vectors, with the radii
  // beside them. The end points are given too, computed from the parameters, so the sink need not
  // derive them from the angles.
  OdGiEllipArc a;
  a.center = center;
  a.majorAxis = majorAxis.normal();
  a.minorAxis = minorAxis().normal();
  a.majorRadius = majorAxis.length();
  a.minorRadius = a.majorRadius * radiusRatio;
  a.startAngle = startAngle();
  a.endAngle = endAngle();
  a.normal = normal;
  a.startPoint = pointAtParam(startParam);
  a.endPoint = pointAtParam(endParam);
  wd->geometry().ellipArc(a, nullptr, kOdGiArcSimple);
  return true;
}

// Centre and major axis are world coordinates in an ELLIPSE record, so no conversion follows the
// loop. Groups 41 and 42 are curve parameters in radians and are stored as read, without rad().
void OdDbEllipse::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 10: center = rec.point(i); break;
      case 11: majorAxis = rec.vector(i); break;
      case 210: normal = rec.vector(i); break;
      case 40: radiusRatio = rec.toDouble(i); break;
      case 41: startParam = rec.toDouble(i); break;
      case 42: endParam = rec.toDouble(i); break;
      default: break;
    }
  }
}

void OdDbEllipse::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbEllipse");
  w.point(10, center);
  w.vector(11, majorAxis);
  w.normal(normal);
  double ratio = radiusRatio;
  // The negated comparison also catches NaN, which a plain "ratio <= 1e-6" would let through. The
  // written ratio thus lies in 1e-6 to 1, while the member itself is not changed.
  if (!(ratio > 1e-6)) ratio = 1e-6;
  if (ratio > 1) ratio = 1;
  w.dbl(40, ratio);
  w.dbl(41, startParam);
  w.dbl(42, endParam);
}

// Writes points as an R12 polyline (POLYLINE, VERTEX ..., SEQEND) in world coordinates.
static void writeR12Polyline(DxfWriter& w, const OdDbEntity& like, const std::vector<CadPoint3d>& pts,
                             bool closed, bool is3d) {
  // The polyline gets a handle of its own instead of the one of the entity it replaces, and its
  // vertices and SEQEND name this handle as their owner.
  OdDbHandle h = w.newHandle();
  w.raw(0, "POLYLINE");
  w.handle(5, h);
  if (w.hasSubclasses()) w.objectId(330, like.ownerId());
  writeEntityCommon(like, w);
  w.marker(is3d ? "AcDb3dPolyline" : "AcDb2dPolyline");
  w.integer(66, 1);
  w.point(10, {0, 0, 0});
  // Bit 1 closes the polyline and bit 8 makes it a 3D one. Since the flag draws the closing
  // segment, a caller that passes closed must not repeat the first point at the end of the list.
  w.integer(70, (closed ? 1 : 0) | (is3d ? 8 : 0));
  for (const CadPoint3d& p : pts) {
    writeSubEntityHead(w, "VERTEX", w.newHandle(), h, like);
    w.marker("AcDbVertex");
    w.marker(is3d ? "AcDb3dPolylineVertex" : "AcDb2dVertex");
    // A 2D polyline takes its height from the header point, which is zero here, so z is dropped
    // from its vertices. Callers ask for the 3D form when a point has a z other than 0. Flag 32
    // marks a vertex of a 3D polyline and has to agree with bit 8 of the header.
    w.point(10, is3d ? p : CadPoint3d(p.x, p.y, 0));
    w.integer(70, is3d ? 32 : 0);
  }
  writeSubEntityHead(w, "SEQEND", w.newHandle(), h, like);
}

// The comparison with 0 is exact: even a tiny z leads to a 3D polyline, so no height is lost. An
// empty list counts as planar.
static bool planarInXY(const std::vector<CadPoint3d>& pts) {
  for (const CadPoint3d& p : pts)
    if (p.z != 0) return false;
  return true;
}

bool OdDbEllipse::dxfOutAs(DxfWriter& w) const {
  // R12 has no ELLIPSE, so below R13 the curve is sampled and written as a polyline.
  if (w.version() >= CadVersion::kR13) return OdDbEntity::dxfOutAs(w);
  double a0 = startParam, a1 = endParam;
  // An end at or before the start means the arc runs through parameter 0. From 3 pi/2 to pi/2, the
  // end becomes 5 pi/2 and the span is half a turn. Two equal parameters become a whole turn.
  if (a1 <= a0) a1 += kTwoPi;
  // One added turn may not be enough for odd input. A span that is still not above 0 and at most 2
  // pi, or that is NaN, is replaced by the full ellipse: from 0 to 7, for example, is longer than
  // a turn and gives 0 to 2 pi.
  if (!(a1 - a0 > 0 && a1 - a0 <= kTwoPi)) {
    a0 = 0;
    a1 = kTwoPi;
  }
  // The density is 64 segments for a whole turn, so half an ellipse gets 32, and short arcs get no
  // fewer than 8.
  int n = std::max(8, static_cast<int>(64 * (a1 - a0) / kTwoPi));
  std::vector<CadPoint3d> pts;
  for (int i = 0; i <= n; ++i) pts.push_back(pointAtParam(a0 + (a1 - a0) * i / n));
  bool closed = isClosed();
  // The last sample of a full ellipse falls on the first, and the closed flag already joins the
  // ends, so the double point is taken out.
  if (closed) pts.pop_back();
  writeR12Polyline(w, *this, pts, closed, !planarInXY(pts));
  return true;
}

// ---------------------------------------------------------------------------- light-weight polyline

bool OdDbPolyline::hasBulges() const {
  for (const Vertex& v : vertices)
    if (v.bulge != 0) return true;
  return false;
}

// Width data exists only for polylines that need it, so most calls end at the first test. The
// width list may be shorter or longer than the vertex list. Only entries that have a vertex count,
// and vertices without an entry have width 0.
bool OdDbPolyline::hasWidth() const {
  if (!widths_) return false;
  const std::size_t n = std::min(widths_->byVertex.size(), vertices.size());
  for (std::size_t i = 0; i < n; ++i)
    if (widths_->byVertex[i].start != 0 || widths_->byVertex[i].end != 0) return true;
  return false;
}

CadPoint2d OdDbPolyline::getPointAt2d(unsigned i) const {
  if (i >= vertices.size()) throw OdError(OdResult::eInvalidIndex);
  return vertices[i].pt;
}

// Vertices are stored as 2D points in the plane of the polyline. Elevation supplies the third
// coordinate and the normal places the plane in the world. A bad index throws in getPointAt2d
// before anything is computed.
CadPoint3d OdDbPolyline::getPointAt(unsigned i) const {
  CadPoint2d p = getPointAt2d(i);
  return ocsToWcs({p.x, p.y, elevation}, normal());
}

double OdDbPolyline::getBulgeAt(unsigned i) const {
  if (i >= vertices.size()) throw OdError(OdResult::eInvalidIndex);
  return vertices[i].bulge;
}

// A vertex beyond the end of the width list is valid and reports zero widths; only an index beyond
// the vertices throws.
void OdDbPolyline::getWidthsAt(unsigned i, double& startWidth, double& endWidth) const {
  if (i >= vertices.size()) throw OdError(OdResult::eInvalidIndex);
  const bool kept = widths_ && i < widths_->byVertex.size();
  startWidth = kept ? widths_->byVertex[i].start : 0;
  endWidth = kept ? widths_->byVertex[i].end : 0;
}

// Zero widths on a polyline that has no width data are not stored, which saves the allocation for
// plain polylines. Once the data exists, zeros are written like other values, since they may
// replace an earlier width.
void OdDbPolyline::setWidthsAt(unsigned i, double startWidth, double endWidth) {
  if (i >= vertices.size()) throw OdError(OdResult::eInvalidIndex);
  if (!widths_) {
    if (startWidth == 0 && endWidth == 0) return;
    widths_ = std::make_unique<WidthData>();
  }
  std::vector<Widths>& byVertex = widths_->byVertex;
  // Grows to the full vertex count at once, so setting widths vertex by vertex resizes the list
  // only the first time.
  if (byVertex.size() <= i) byVertex.resize(vertices.size());
  byVertex[i] = {startWidth, endWidth};
}

void OdDbPolyline::setConstantWidth(double w) {
  // Setting plain zero where no width data exists stores nothing. A negative zero is let through
  // and kept, so its sign survives.
  if (!widths_ && w == 0 && !std::signbit(w)) return;
  if (!widths_) widths_ = std::make_unique<WidthData>();
  widths_->constant = w;
}

// Classifies the segment that starts at vertex i. The order of the tests matters: two equal points
// are coincident even when a bulge is set, because an arc between them has no defined shape. In a
// closed square, i = 3 is compared with vertex 0 through the modulo; in an open one it is only a
// point.
OdDbPolyline::SegType OdDbPolyline::segType(unsigned i) const {
  unsigned n = numVerts();
  if (i >= n) return kEmpty;
  if (n == 1 || (!closed && i == n - 1)) return kPoint;
  const Vertex& a = vertices[i];
  const Vertex& b = vertices[(i + 1) % n];
  if (a.pt == b.pt) return kCoincident;
  if (a.bulge != 0) return kArc;
  return kLine;
}

// An index past the end appends. The widths belong to the segment that starts at the new vertex.
void OdDbPolyline::addVertexAt(unsigned i, const CadPoint2d& pt, double bulge, double startWidth,
                               double endWidth) {
  if (i > vertices.size()) i = static_cast<unsigned>(vertices.size());
  vertices.insert(vertices.begin() + i, Vertex{pt, bulge});
  // Opens a gap in the width list at the same place, so that the widths of later vertices stay
  // with them. When the list ends before i nothing has to move, and setWidthsAt below extends it.
  if (widths_ && i < widths_->byVertex.size()) widths_->byVertex.insert(widths_->byVertex.begin() + i, Widths{});
  if (widths_ || startWidth != 0 || endWidth != 0) setWidthsAt(i, startWidth, endWidth);
}

bool OdDbPolyline::worldDraw(OdGiWorldDraw* wd) const {
  wd->geometry().pline(*this, 0, 0);
  return true;
}

void OdDbPolyline::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      // The count serves only to reserve memory and is capped, so a false number cannot claim
      // much. The vertices themselves are counted by their groups 10.
      case 90: {
        int n = rec.toInt(i);
        if (n > 0) vertices.reserve(static_cast<std::size_t>(std::min(n, 65536)));
        break;
      }
      case 70: {
        int f = rec.toInt(i);
        closed = (f & 1) != 0;
        plinegen = (f & 128) != 0;
        break;
      }
      case 43: setConstantWidth(rec.toDouble(i)); break;
      case 38: elevation = rec.toDouble(i); break;
      case 39: setThickness(rec.toDouble(i)); break;
      case 210: setNormal(rec.vector(i)); break;
      // Group 10 opens a new vertex, and the widths and bulge that follow go to the latest one.
      // The y value is taken only from the group directly after and is consumed by the increment;
      // without it y keeps its default.
      case 10: {
        Vertex v;
        v.pt.x = rec.toDouble(i);
        if (i + 1 < rec.size() && rec.code(i + 1) == 20) v.pt.y = rec.toDouble(++i);
        vertices.push_back(v);
        break;
      }
      case 40: case 41:
        // Start and end width arrive in separate groups, so the pair is read, one half replaced
        // and both stored again. Widths before the first vertex have no owner and are ignored.
        if (!vertices.empty()) {
          const unsigned k = numVerts() - 1;
          double start = 0, end = 0;
          getWidthsAt(k, start, end);
          (rec.code(i) == 40 ? start : end) = rec.toDouble(i);
          setWidthsAt(k, start, end);
        }
        break;
      case 42: if (!vertices.empty()) vertices.back().bulge = rec.toDouble(i); break;
      default: break;
    }
  }
  // Spreads the constant width of group 43 over the vertices, since hasWidth and the writer look
  // only at widths by vertex. It runs after the loop because group 43 stands before the vertices.
  // A vertex with a width of its own keeps it: with 43 = 2, widths of 0/0 become 2/2 and 1/3
  // stays.
  if (const double constantWidth = this->constantWidth(); constantWidth != 0)
    for (unsigned k = 0; k < numVerts(); ++k) {
      double start = 0, end = 0;
      getWidthsAt(k, start, end);
      if (start == 0 && end == 0) setWidthsAt(k, constantWidth, constantWidth);
    }
}

void OdDbPolyline::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbPolyline");
  w.integer(90, numVerts());
  w.integer(70, (closed ? 1 : 0) | (plinegen ? 128 : 0));
  // Decides between the two ways of writing widths. If start and end are the same number on every
  // vertex, one group 43 is enough; otherwise each vertex gets 40 and 41. Reading vertex 0 below
  // cannot throw, because hasWidth is true only when a vertex exists.
  bool width = hasWidth();
  bool constant = width;
  double first = 0, firstEnd = 0;
  if (width) getWidthsAt(0, first, firstEnd);
  for (unsigned k = 0; constant && k < numVerts(); ++k) {
    double start = 0, end = 0;
    getWidthsAt(k, start, end);
    if (start != first || end != start) constant = false;
  }
  if (constant) w.dbl(43, first);
  else if (!width) w.dbl(43, 0);
  if (elevation != 0) w.dbl(38, elevation);
  if (thickness() != 0) w.dbl(39, thickness());
  for (unsigned k = 0; k < numVerts(); ++k) {
    const Vertex& v = vertices[k];
    w.point2d(10, v.pt);
    if (width && !constant) {
      double start = 0, end = 0;
      getWidthsAt(k, start, end);
      w.dbl(40, start);
      w.dbl(41, end);
    }
    if (v.bulge != 0) w.dbl(42, v.bulge);
  }
  w.normal(normal());
}

bool OdDbPolyline::dxfOutAs(DxfWriter& w) const {
  // LWPOLYLINE is written from R14 on. Older formats get a POLYLINE with VERTEX records, built
  // here instead of in writeR12Polyline because bulges, widths, thickness and normal have to
  // survive.
  if (w.version() >= CadVersion::kR14) return OdDbEntity::dxfOutAs(w);
  OdDbHandle h = w.newHandle();
  w.raw(0, "POLYLINE");
  w.handle(5, h);
  if (w.hasSubclasses()) w.objectId(330, ownerId());
  writeEntityCommon(*this, w);
  w.marker("AcDb2dPolyline");
  w.integer(66, 1);
  // The elevation sits in the z of the header point, and the vertices below carry z = 0. Their
  // coordinates stay in the plane of the polyline, which the normal written afterwards defines.
  w.point(10, {0, 0, elevation});
  if (thickness() != 0) w.dbl(39, thickness());
  w.integer(70, (closed ? 1 : 0) | (plinegen ? 128 : 0));
  w.normal(normal());
  for (unsigned k = 0; k < numVerts(); ++k) {
    const Vertex& v = vertices[k];
    double start = 0, end = 0;
    getWidthsAt(k, start, end);
    writeSubEntityHead(w, "VERTEX", w.newHandle(), h, *this);
    w.marker("AcDbVertex");
    w.marker("AcDb2dVertex");
    w.point(10, {v.pt.x, v.pt.y, 0});
    if (start != 0) w.dbl(40, start);
    if (end != 0) w.dbl(41, end);
    if (v.bulge != 0) w.dbl(42, v.bulge);
    w.integer(70, 0);
  }
  writeSubEntityHead(w, "SEQEND", w.newHandle(), h, *this);
  return true;
}

// ---------------------------------------------------------------------------- old-style polylines

void OdDbVertex::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (rec.code(i) == 10) position = rec.point(i);
    else if (rec.code(i) == 70) vertexFlags = rec.toInt(i);
  }
}

// Derives from the class the flag bits that tell vertex kinds apart. The six kinds share the name
// VERTEX, so in a format without subclass markers these bits are what a reader has to go by.
static int vertexClassFlags(const OdDbVertex& v) {
  if (OdDb3dPolylineVertex::cast(&v)) return 32;
  if (OdDbPolygonMeshVertex::cast(&v)) return 64;
  if (OdDbPolyFaceMeshVertex::cast(&v)) return 128 | 64;
  if (OdDbFaceRecord::cast(&v)) return 128;
  return 0;
}

void OdDbVertex::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbVertex");
  w.marker(isA()->name().c_str());
  w.point(10, position);
  // The kind bits as read are cleared and set again from the class, so the two cannot disagree.
  // Stored flags of 33 on a polygon mesh vertex become 1 and then 65.
  w.integer(70, (vertexFlags & ~(32 | 64 | 128)) | vertexClassFlags(*this));
}

void OdDb2dVertex::dxfInFields(DxfInRecord& rec) {
  // The base class goes over the record first for position and flags, and the loop below makes a
  // second pass for the groups of a 2D vertex. Derived readers in several classes work this way,
  // since a record can be read repeatedly.
  OdDbVertex::dxfInFields(rec);
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 40: startWidth = rec.toDouble(i); break;
      case 41: endWidth = rec.toDouble(i); break;
      case 42: bulge = rec.toDouble(i); break;
      case 50: tangent = rad(rec.toDouble(i)); break;
      default: break;
    }
  }
}

void OdDb2dVertex::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbVertex");
  w.marker("AcDb2dVertex");
  w.point(10, position);
  if (startWidth != 0) w.dbl(40, startWidth);
  if (endWidth != 0) w.dbl(41, endWidth);
  if (bulge != 0) w.dbl(42, bulge);
  w.integer(70, vertexFlags & ~(32 | 64 | 128));
  // The tangent is written only when flag bit 2 says that one is present, so a tangent set in code
  // needs that bit as well.
  if (vertexFlags & 2) w.dbl(50, deg(tangent));
}

// Groups 71 to 74 fill the four corners in order. The numbers count the polyline's vertices from
// 1, 0 means an unused corner, and a negative number marks the edge from that corner as invisible.
// The sign is kept here and removed only for drawing.
void OdDbFaceRecord::dxfInFields(DxfInRecord& rec) {
  OdDbVertex::dxfInFields(rec);
  for (std::size_t i = 0; i < rec.size(); ++i)
    if (rec.code(i) >= 71 && rec.code(i) <= 74) index[rec.code(i) - 71] = rec.toInt(i);
}

// A face record has no place of its own, so its point is written as the origin. Unused corners are
// left out, which gives a triangle three index groups.
void OdDbFaceRecord::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbFaceRecord");
  w.point(10, {0, 0, 0});
  w.integer(70, 128);
  for (int k = 0; k < 4; ++k)
    if (index[k] != 0) w.integer(71 + k, index[k]);
}

OdDbPolylineBase::OdDbPolylineBase() = default;
OdDbPolylineBase::~OdDbPolylineBase() = default;

// The polyline owns the vertex through owned_, while vertices_ keeps plain pointers in drawing
// order. The pointers stay good when the lists grow, since the objects themselves do not move. A
// handle is given at once only if the polyline is already in a database. Passing null adds nothing
// and returns a null id.
OdDbObjectId OdDbPolylineBase::appendVertex(std::unique_ptr<OdDbVertex> v) {
  OdDbVertex* raw = v.get();
  if (!raw) return {};
  owned_.push_back(std::move(v));
  vertices_.push_back(raw);
  raw->setOwnerId(this);
  if (database()) database()->registerSubObject(raw, this);
  return raw;
}

void OdDbPolylineBase::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      // The header point of a polyline is a dummy except for its z, which holds the elevation.
      case 10: elevation = rec.point(i).z; break;
      case 39: thickness = rec.toDouble(i); break;
      case 70: polyFlags = rec.toInt(i); break;
      case 40: defaultStartWidth = rec.toDouble(i); break;
      case 41: defaultEndWidth = rec.toDouble(i); break;
      case 71: meshM = rec.toInt(i); break;
      case 72: meshN = rec.toInt(i); break;
      case 75: smoothType = rec.toInt(i); break;
      case 210: normal = rec.vector(i); break;
      default: break;
    }
  }
}

void OdDbPolylineBase::dxfOutFields(DxfWriter& w) const {
  w.marker(isA()->name().c_str());
  w.integer(66, 1);
  w.point(10, {0, 0, elevation});
  if (thickness != 0) w.dbl(39, thickness);
  // The kind bits come from the class, as for vertices: 8 for a 3D polyline, 16 for a polygon
  // mesh, 64 for a polyface mesh and 0 for a 2D polyline. Other stored bits, such as the closed
  // flag, pass through unchanged.
  int kind = OdDb3dPolyline::cast(this) ? 8 : OdDbPolygonMesh::cast(this) ? 16 : OdDbPolyFaceMesh::cast(this) ? 64 : 0;
  w.integer(70, (polyFlags & ~(8 | 16 | 64)) | kind);
  if (defaultStartWidth != 0) w.dbl(40, defaultStartWidth);
  if (defaultEndWidth != 0) w.dbl(41, defaultEndWidth);
  // Both mesh kinds write their counts even when these are 0; other polylines write them only when
  // set.
  if (meshM != 0 || kind == 16 || kind == 64) w.integer(71, meshM);
  if (meshN != 0 || kind == 16 || kind == 64) w.integer(72, meshN);
  if (smoothType != 0) w.integer(75, smoothType);
  w.normal(normal);
}

// The vertices have to follow their POLYLINE directly and SEQEND has to end them, because the
// order of the records is what ties them together in formats without owner handles. Erased
// vertices are skipped.
void OdDbPolylineBase::dxfOut(DxfWriter& w) const {
  OdDbEntity::dxfOut(w);
  for (const OdDbVertex* v : vertices_)
    if (!v->isErased()) v->dxfOut(w);
  // The handle kept for the sequence end is used again when there is one, so it stays the same
  // from save to save; otherwise the writer hands out a new one.
  writeSubEntityHead(w, "SEQEND", seqendHandle.isNull() ? w.newHandle() : seqendHandle, handle(), *this);
}

// The z of a 2D vertex is ignored; the polyline's elevation applies to all of them, and the normal
// turns the plane into the world.
CadPoint3d OdDb2dPolyline::vertexPosition(const OdDbVertex* v) const {
  return ocsToWcs({v->position.x, v->position.y, elevation}, normal);
}

bool OdDb2dPolyline::worldDraw(OdGiWorldDraw* wd) const {
  std::vector<CadPoint3d> pts;
  for (const OdDbVertex* v : vertices_)
    if (!v->isErased()) pts.push_back(vertexPosition(v));
  // The sink draws an open run of points, so a closed polyline repeats its first point at the end.
  if (isClosed() && !pts.empty()) pts.push_back(pts.front());
  if (!pts.empty()) wd->geometry().polyline(static_cast<int>(pts.size()), pts.data(), &normal);
  return true;
}

bool OdDb3dPolyline::worldDraw(OdGiWorldDraw* wd) const {
  std::vector<CadPoint3d> pts;
  for (const OdDbVertex* v : vertices_)
    if (!v->isErased()) pts.push_back(v->position);
  if (isClosed() && !pts.empty()) pts.push_back(pts.front());
  if (!pts.empty()) wd->geometry().polyline(static_cast<int>(pts.size()), pts.data());
  return true;
}

bool OdDbPolygonMesh::worldDraw(OdGiWorldDraw* wd) const {
  std::vector<CadPoint3d> pts;
  for (const OdDbVertex* v : vertices_)
    if (!v->isErased()) pts.push_back(v->position);
  int rows = meshM, cols = meshN;
  // The mesh needs rows times columns points; 3 by 4 takes 12 of them in row order. With fewer,
  // nothing is drawn, as the sink would read past the list. The product is formed in size_t so
  // that two large counts cannot overflow an int.
  if (rows > 0 && cols > 0 && static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) <= pts.size())
    wd->geometry().mesh(rows, cols, pts.data());
  return true;
}

// Sorts the mixed vertex list into points and faces. The face list is flat: the number of corners
// and then that many indices from 0. A face record with 1, -2, 3, 0 becomes 3, 0, 1, 2.
bool OdDbPolyFaceMesh::worldDraw(OdGiWorldDraw* wd) const {
  std::vector<CadPoint3d> pts;
  std::vector<std::int32_t> faces;
  for (const OdDbVertex* v : vertices_) {
    if (v->isErased()) continue;
    if (auto* f = OdDbFaceRecord::cast(v)) {
      std::vector<std::int32_t> idx;
      for (int k = 0; k < 4; ++k) {
        int i = std::abs(f->index[k]);
        // Corner numbers start at 1 and may refer only to points that came before the face record.
        // Unused corners and numbers beyond the points are dropped, and a face left with no corner
        // is skipped below.
        if (i > 0 && i <= static_cast<int>(pts.size())) idx.push_back(i - 1);
      }
      if (idx.empty()) continue;
      faces.push_back(static_cast<std::int32_t>(idx.size()));
      faces.insert(faces.end(), idx.begin(), idx.end());
    } else {
      pts.push_back(v->position);
    }
  }
  if (!pts.empty())
    wd->geometry().shell(static_cast<int>(pts.size()), pts.data(), static_cast<int>(faces.size()),
                         faces.data());
  return true;
}

// ---------------------------------------------------------------------------- texts

OdDbObjectId OdDbText::textStyleOrDefault() const {
  // An erased style is treated like a missing one and gives way to "Standard". A text outside a
  // database gets a null id, which giStyle answers with default values.
  if (!textStyle.isNull() && !textStyle.isErased()) return textStyle;
  return database() ? database()->getTextStyleStandardId() : OdDbObjectId();
}

// Copies the style record into the form the sink takes. If the id leads to no text style record,
// the result keeps its default values, so drawing a text does not depend on its style being found.
static OdGiTextStyle giStyle(OdDbObjectId id) {
  OdGiTextStyle s;
  if (auto* r = OdDbTextStyleTableRecord::cast(id.openObject())) {
    s.typeface = r->typeface;
    s.charset = r->charset;
    s.bold = r->bold;
    s.italic = r->italic;
    s.pitchAndFamily = r->pitchAndFamily;
    s.textSize = r->textSize;
    s.xScale = r->xScale;
    s.obliquingAngle = r->obliquingAngle;
    s.fileName = r->fileName;
  }
  return s;
}

void OdDbText::setAlignmentPoint(const CadPoint3d& p) {
  // The point lives in the optional extras, and making these just for a default point would cost
  // memory for each plain text. It is stored when extras exist already or when a coordinate is
  // other than positive zero.
  if (extrasIfAny() || !isPositiveZero(p.x) || !isPositiveZero(p.y) || !isPositiveZero(p.z)) extras().alignmentPoint = p;
}

bool OdDbText::worldDraw(OdGiWorldDraw* wd) const {
  // The rotation is an angle in the plane of the text. The direction is built there and turned
  // into world coordinates, so a text with a normal other than +z runs the right way.
  CadVector3d dir = CadMatrix3d::planeToWorld(normal()).apply({std::cos(rotation), std::sin(rotation), 0}).asVector();
  OdGiTextStyle s = giStyle(textStyleOrDefault());
  wd->geometry().text(position, normal(), dir, textString.c_str(), static_cast<int>(textString.size()), false, &s);
  return true;
}

void OdDbText::dxfInFields(DxfInRecord& rec) {
  // Group 73 means different things: in a TEXT it is the vertical alignment, in ATTRIB and ATTDEF
  // the field length, with the alignment in 74. The attribute classes share this reader, so it has
  // to know which of them it serves.
  bool attribute = OdDbAttribute::cast(this) || OdDbAttributeDefinition::cast(this);
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 10: position = rec.point(i); break;
      case 11: setAlignmentPoint(rec.point(i)); break;
      case 40: height = rec.toDouble(i); break;
      case 1: textString = rec.toText(i); break;
      case 50: rotation = rad(rec.toDouble(i)); break;
      case 41: widthFactor = rec.toDouble(i); break;
      case 51: oblique = rad(rec.toDouble(i)); break;
      case 7: textStyle = rec.textStyleByName(rec.toText(i)); break;
      case 71: generationFlags = rec.toInt(i); break;
      case 72: horizontalMode = rec.toInt(i); break;
      case 73: if (!attribute) verticalMode = rec.toInt(i); break;
      case 74: if (attribute) verticalMode = rec.toInt(i); break;
      case 39: setThickness(rec.toDouble(i)); break;
      case 210: setNormal(rec.vector(i)); break;
      // The groups of an embedded object use codes such as 10 and 40 again and would overwrite the
      // values of this text. Moving to the last index ends the loop at the next step.
      case 101: i = rec.size() - 1; break;  // embedded object: not read
      default: break;
    }
  }
  // Both points are in the plane of the text in the file and are converted once the normal is
  // known.
  position = ocsToWcs(position, normal());
  setAlignmentPoint(ocsToWcs(alignmentPoint(), normal()));
}

// Common part of TEXT, ATTDEF and ATTRIB. The flag is true for TEXT only, which puts its vertical
// alignment under a second AcDbText marker; the attribute classes write theirs as group 74 in
// their own section.
void OdDbText::writeTextGroups(DxfWriter& w, bool vertical73) const {
  w.marker("AcDbText");
  if (thickness() != 0) w.dbl(39, thickness());
  w.point(10, wcsToOcs(position, normal()));
  w.dbl(40, height);
  w.text(1, textString);
  if (rotation != 0) w.dbl(50, deg(rotation));
  if (widthFactor != 1) w.dbl(41, widthFactor);
  if (oblique != 0) w.dbl(51, deg(oblique));
  if (auto* st = OdDbSymbolTableRecord::cast(textStyle.openObject())) w.text(7, st->getName());
  if (generationFlags != 0) w.integer(71, generationFlags);
  if (horizontalMode != 0) w.integer(72, horizontalMode);
  // The second point matters only when the text is aligned other than left on the baseline, so it
  // is left out in that default case.
  if (horizontalMode != 0 || verticalMode != 0) w.point(11, wcsToOcs(alignmentPoint(), normal()));
  w.normal(normal());
  if (vertical73) {
    w.marker("AcDbText");
    if (verticalMode != 0) w.integer(73, verticalMode);
  }
}

void OdDbText::dxfOutFields(DxfWriter& w) const { writeTextGroups(w, true); }

void OdDbAttributeDefinition::dxfInFields(DxfInRecord& rec) {
  // Reads the text part first. Group 73 is skipped there for attributes and read below as the
  // field length.
  OdDbText::dxfInFields(rec);
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 2: tag = rec.toText(i); break;
      case 3: prompt = rec.toText(i); break;
      case 70: attFlags = rec.toInt(i); break;
      case 73: fieldLength = rec.toInt(i); break;
      case 101: i = rec.size() - 1; break;
      default: break;
    }
  }
}

void OdDbAttributeDefinition::dxfOutFields(DxfWriter& w) const {
  writeTextGroups(w, false);
  w.marker("AcDbAttributeDefinition");
  w.text(3, prompt);
  w.text(2, tag);
  w.integer(70, attFlags);
  // Without subclass markers the field length is written even when it is 0; otherwise only a set
  // value goes out.
  if (fieldLength != 0 || !w.hasSubclasses()) w.integer(73, fieldLength);
  if (verticalMode != 0) w.integer(74, verticalMode);
}

void OdDbAttribute::dxfInFields(DxfInRecord& rec) {
  OdDbText::dxfInFields(rec);
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 2: tag = rec.toText(i); break;
      case 70: attFlags = rec.toInt(i); break;
      case 73: fieldLength = rec.toInt(i); break;
      case 101: i = rec.size() - 1; break;
      default: break;
    }
  }
}

void OdDbAttribute::dxfOutFields(DxfWriter& w) const {
  writeTextGroups(w, false);
  w.marker("AcDbAttribute");
  w.text(2, tag);
  w.integer(70, attFlags);
  if (fieldLength != 0 || !w.hasSubclasses()) w.integer(73, fieldLength);
  if (verticalMode != 0) w.integer(74, verticalMode);
}

// ---------------------------------------------------------------------------- multiline text

double OdDbMText::rotation() const {
  // The rotation is not stored but derived from the direction vector, seen in the plane of the
  // text. A direction of (0, -1, 0) with normal +z gives -pi/2 and then 3 pi/2. A direction with
  // no part in that plane counts as unrotated.
  CadPoint3d d = wcsToOcs({direction.x, direction.y, direction.z}, normal);
  if (d.x == 0 && d.y == 0) return 0;
  double a = std::atan2(d.y, d.x);
  return a < 0 ? a + kTwoPi : a;
}

OdDbObjectId OdDbMText::textStyleOrDefault() const {
  if (!textStyle.isNull() && !textStyle.isErased()) return textStyle;
  return database() ? database()->getTextStyleStandardId() : OdDbObjectId();
}

// Reduces the formatted contents to bare lines for measuring, drawing and the R12 output. Braces
// and formatting codes vanish, and \P starts a new line: "{\fArial;Hello}\Pworld" gives "Hello"
// and "world". The result holds at least one line, even for empty contents, and actualHeight
// relies on that.
std::vector<std::string> OdDbMText::plainLines() const {
  std::vector<std::string> lines(1);
  const std::string& s = contents;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '{' || c == '}') continue;
    // A backslash at the very end has no code after it and is kept as an ordinary character.
    if (c != '\\' || i + 1 >= s.size()) {
      lines.back() += c;
      continue;
    }
    char k = s[++i];
    switch (k) {
      case 'P': lines.emplace_back(); break;
      case '\\': case '{': case '}': lines.back() += k; break;
      case '~': lines.back() += ' '; break;
      // These codes switch underline, overline and strike-through on or off. They take no
      // argument, so they must not reach the default branch, which would swallow text up to the
      // next semicolon.
      case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': break;
      case 'S': {  // stacked text up to ';'
        // A stacked fraction is flattened onto the line: "\S1^2;" becomes "1/2". If the closing
        // semicolon is missing, the rest of the contents is taken and the loop ends.
        std::size_t e = s.find(';', i + 1);
        std::string st = s.substr(i + 1, e == std::string::npos ? std::string::npos : e - i - 1);
        for (char& ch : st)
          if (ch == '^' || ch == '#') ch = '/';
        lines.back() += st;
        i = e == std::string::npos ? s.size() : e;
        break;
      }
      default: {  // formatting code with an argument up to ';'
        // The argument of a code such as \H2.5; is skipped together with its semicolon. Without a
        // semicolon the remaining contents are dropped.
        std::size_t e = s.find(';', i + 1);
        i = e == std::string::npos ? s.size() : e;
        break;
      }
    }
  }
  return lines;
}

// Prefers the width measured by the program that wrote the file, then the width of the text frame,
// and only then an estimate of 0.7 text heights per character. For "Hello" at height 2 this is 5 *
// 2 * 0.7 = 7. Negative stored values mean that none was read.
double OdDbMText::actualWidth() const {
  if (actualWidthRead >= 0) return actualWidthRead;
  if (width > 0) return width;
  std::size_t longest = 0;
  for (const std::string& l : plainLines()) longest = std::max(longest, l.size());
  return static_cast<double>(longest) * textHeight * 0.7;
}

double OdDbMText::actualHeight() const {
  if (actualHeightRead >= 0) return actualHeightRead;
  std::size_t n = plainLines().size();
  return textHeight + static_cast<double>(n - 1) * textHeight * 5.0 / 3.0 * lineSpacingFactor;
}

// Returns the corners in the order upper left, upper right, lower left, lower right, which is not
// the order around the outline. Callers here use the first one as the start of the lines.
std::vector<CadPoint3d> OdDbMText::getBoundingPoints() const {
  double w = actualWidth(), h = actualHeight();
  // The attachment numbers 1 to 9 run through a grid of three rows and three columns from the top
  // left. Values outside it count as 1, the top left.
  int a = attachment < 1 || attachment > 9 ? 1 : attachment;
  // The remainder gives the column and the integer quotient the row. For attachment 5 both are 1,
  // so the box starts half a width to the left and half a height above the location. For 9 both
  // are 2, and the location is the lower right corner.
  double left = -((a - 1) % 3) * w / 2;
  double top = ((a - 1) / 3) * h / 2;
  // A direction of zero length cannot be normalised, so the world x axis stands in. The same
  // fallback appears in worldDraw and dxfOutAs, and the three must agree or the lines would leave
  // the box.
  CadVector3d xd = direction.length() > 0 ? direction.normal() : CadVector3d(1, 0, 0);
  CadVector3d yd = normal.normal().cross(xd).normal();
  auto at = [&](double x, double y) { return location + xd * x + yd * y; };
  return {at(left, top), at(left + w, top), at(left, top - h), at(left + w, top - h)};
}

bool OdDbMText::worldDraw(OdGiWorldDraw* wd) const {
  CadVector3d xd = direction.length() > 0 ? direction.normal() : CadVector3d(1, 0, 0);
  CadVector3d yd = normal.normal().cross(xd).normal();
  std::vector<CadPoint3d> box = getBoundingPoints();
  std::vector<std::string> lines = plainLines();
  OdGiTextStyle s = giStyle(textStyleOrDefault());
  double step = textHeight * 5.0 / 3.0 * lineSpacingFactor;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The first baseline lies one text height below the top edge and the others follow at the line
    // step. At height 3 and factor 1 they are 3, 8 and 13 below the top, so the third ends on the
    // bottom of the box from actualHeight.
    CadPoint3d p = box[0] - yd * (textHeight + step * static_cast<double>(i));
    wd->geometry().text(p, normal, xd, lines[i].c_str(), static_cast<int>(lines[i].size()), true, &s);
  }
  return true;
}

void OdDbMText::dxfInFields(DxfInRecord& rec) {
  std::string head, last;
  bool hasDirection = false;
  double rot = 0;
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 10: location = rec.point(i); break;
      case 11: direction = rec.vector(i); hasDirection = true; break;
      case 210: normal = rec.vector(i); break;
      case 40: textHeight = rec.toDouble(i); break;
      case 41: width = rec.toDouble(i); break;
      case 46: definedHeight = rec.toDouble(i); break;
      case 71: attachment = rec.toInt(i); break;
      case 72: flowDirection = rec.toInt(i); break;
      // Long contents come in several groups 3 followed by a last group 1. The pieces are
      // collected undecoded, and once 64 MiB are reached no further ones are added.
      case 3: if (head.size() < (64u << 20)) head += rec.raw(i); break;
      case 1: last = rec.raw(i); break;
      case 7: textStyle = rec.textStyleByName(rec.toText(i)); break;
      case 50: rot = rad(rec.toDouble(i)); break;
      case 44: lineSpacingFactor = rec.toDouble(i); break;
      case 73: lineSpacingStyle = rec.toInt(i); break;
      case 90: backgroundFlags = rec.toInt(i); break;
      case 63: backgroundColor = OdCmEntityColor::fromIndex(rec.toInt(i)); break;
      // Splits a packed colour into its bytes: 16744448, or 0xFF8000, gives red 255, green 128 and
      // blue 0. It replaces an indexed colour from a group 63 that came before.
      case 421: {
        int v = rec.toInt(i);
        backgroundColor = OdCmEntityColor::fromRGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        break;
      }
      case 45: backgroundScale = rec.toDouble(i); break;
      case 42: actualWidthRead = rec.toDouble(i); break;
      case 43: actualHeightRead = rec.toDouble(i); break;
      case 101: i = rec.size() - 1; break;  // embedded object: not read
      default: break;
    }
  }
  // Decoded once joined: an escape such as \U+00E9 may fall across two chunks.
  contents = rec.decodeText(head + last);
  // An explicit direction wins over the rotation of group 50, whichever comes first in the record.
  // The angle is turned into a vector only now, because it is measured in the plane of the normal.
  // With neither group, the text runs along the x axis of that plane.
  if (!hasDirection) {
    CadPoint3d d = ocsToWcs({std::cos(rot), std::sin(rot), 0}, normal);
    direction = {d.x, d.y, d.z};
  }
}

// Splits a text in chunks of at most n bytes without cutting a UTF-8 sequence.
static std::vector<std::string> chunks(const std::string& s, std::size_t n) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (s.size() - i > n) {
    std::size_t e = i + n;
    while (e > i + 1 && (static_cast<unsigned char>(s[e]) & 0xC0) == 0x80) --e;
    // Do not cut a "\U+XXXX" escape or a backslash pair.
    std::size_t bs = s.rfind('\\', e - 1);
    // A backslash within the last seven bytes may begin an escape that runs over the cut, so the
    // cut moves in front of it. With n = 250 and a backslash at byte 246, the piece ends after 246
    // bytes and the next one begins with the escape. The test against i + 1 keeps each piece
    // non-empty, so the loop moves on.
    if (bs != std::string::npos && bs >= i + 1 && e - bs < 8) e = bs;
    out.push_back(s.substr(i, e - i));
    i = e;
  }
  // The remainder is added even when it is empty, so the list has at least one element and the
  // caller may use back().
  out.push_back(s.substr(i));
  return out;
}

void OdDbMText::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbMText");
  w.point(10, location);
  w.dbl(40, textHeight);
  w.dbl(41, width);
  if (w.version() >= CadVersion::kR2007 && definedHeight != 0) w.dbl(46, definedHeight);
  w.integer(71, attachment < 1 || attachment > 9 ? 1 : attachment);
  w.integer(72, flowDirection);
  // All pieces but the last go out as group 3 and the last as group 1, which ends the contents for
  // a reader. 600 plain characters give two groups 3 of 250 and a group 1 of 100.
  std::vector<std::string> parts = chunks(contents, 250);
  for (std::size_t k = 0; k + 1 < parts.size(); ++k) w.text(3, parts[k]);
  w.text(1, parts.back());
  if (auto* st = OdDbSymbolTableRecord::cast(textStyle.openObject())) w.text(7, st->getName());
  w.normal(normal);
  w.vector(11, direction);
  w.integer(73, lineSpacingStyle);
  w.dbl(44, lineSpacingFactor);
  if (w.version() >= CadVersion::kR2004 && backgroundFill()) {
    w.integer(90, backgroundFlags);
    w.integer(63, backgroundColor.colorIndex());
    w.dbl(45, backgroundScale);
    w.integer(441, 0);
  }
}

bool OdDbMText::dxfOutAs(DxfWriter& w) const {
  // MTEXT is written from R13 on.
  if (w.version() >= CadVersion::kR13) return OdDbEntity::dxfOutAs(w);
  // R12: one TEXT per line, from the top of the box down.
  std::vector<CadPoint3d> box = getBoundingPoints();
  CadVector3d xd = direction.length() > 0 ? direction.normal() : CadVector3d(1, 0, 0);
  CadVector3d yd = normal.normal().cross(xd).normal();
  std::vector<std::string> lines = plainLines();
  double step = textHeight * 5.0 / 3.0 * lineSpacingFactor;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Uses the same baselines as worldDraw, so the separate texts stand where the lines of the
    // MTEXT did. A change to one of the two has to be made in the other.
    CadPoint3d p = box[0] - yd * (textHeight + step * static_cast<double>(i));
    w.raw(0, "TEXT");
    // One MTEXT can give several records, so each gets a new handle instead of sharing the one of
    // the entity.
    w.handle(5, w.newHandle());
    writeEntityCommon(*this, w);
    w.point(10, wcsToOcs(p, normal));
    w.dbl(40, textHeight);
    w.text(1, lines[i]);
    double r = rotation();
    if (r != 0) w.dbl(50, deg(r));
    if (auto* st = OdDbSymbolTableRecord::cast(textStyle.openObject())) w.text(7, st->getName());
    w.normal(normal);
  }
  return true;
}

// ---------------------------------------------------------------------------- arc-aligned text

bool OdDbArcAlignedText::worldDraw(OdGiWorldDraw* wd) const {
  // The text is handed over as one straight piece at the middle of the arc. For an arc from 0 to
  // 90 degrees this is the point at 45 degrees, moved outwards by the offset, with the tangent
  // (-sin, cos) as its direction.
  double mid = (startAngle + endAngle) / 2;
  CadPoint3d p = center + CadVector3d(std::cos(mid), std::sin(mid), 0) * (radius + offsetFromArc);
  CadVector3d dir(-std::sin(mid), std::cos(mid), 0);
  wd->geometry().text(p, normal, dir, textSize, widthFactor, 0.0, textString);
  return true;
}

void OdDbArcAlignedText::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 1: textString = rec.toText(i); break;
      case 2: fontFile = rec.toText(i); break;
      case 3: bigFontFile = rec.toText(i); break;
      case 7: textStyle = rec.textStyleByName(rec.toText(i)); break;
      case 10: center = rec.point(i); break;
      case 40: radius = rec.toDouble(i); break;
      case 41: widthFactor = rec.toDouble(i); break;
      case 42: textSize = rec.toDouble(i); break;
      case 43: charSpacing = rec.toDouble(i); break;
      case 44: offsetFromArc = rec.toDouble(i); break;
      case 45: rightOffset = rec.toDouble(i); break;
      case 46: leftOffset = rec.toDouble(i); break;
      case 50: startAngle = rad(rec.toDouble(i)); break;
      case 51: endAngle = rad(rec.toDouble(i)); break;
      case 70: reversed = rec.toInt(i); break;
      case 71: direction = rec.toInt(i); break;
      case 72: alignment = rec.toInt(i); break;
      case 73: side = rec.toInt(i); break;
      case 74: bold = rec.toInt(i); break;
      case 75: italic = rec.toInt(i); break;
      case 76: underline = rec.toInt(i); break;
      case 77: charset = rec.toInt(i); break;
      case 78: pitchFamily = rec.toInt(i); break;
      case 79: fontType = rec.toInt(i); break;
      case 90: textColor = rec.toInt(i); break;
      case 210: normal = rec.vector(i); break;
      case 280: wizardFlag = rec.toInt(i); break;
      case 330: arcHandle = rec.toHandle(i); break;
      default: break;
    }
  }
}

void OdDbArcAlignedText::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbArcAlignedText");
  w.text(1, textString);
  w.text(2, fontFile);
  w.text(3, bigFontFile);
  if (auto* st = OdDbSymbolTableRecord::cast(textStyle.openObject())) w.text(7, st->getName());
  w.point(10, center);
  w.dbl(40, radius);
  w.dbl(41, widthFactor);
  w.dbl(42, textSize);
  w.dbl(43, charSpacing);
  w.dbl(44, offsetFromArc);
  w.dbl(45, rightOffset);
  w.dbl(46, leftOffset);
  w.dbl(50, deg(startAngle));
  w.dbl(51, deg(endAngle));
  // The array stands for groups 70 to 79 in turn, so its order has to match the case labels in
  // dxfInFields. Swapping two entries would exchange their meaning in the file.
  int v[10] = {reversed, direction, alignment, side, bold, italic, underline, charset, pitchFamily, fontType};
  for (int k = 0; k < 10; ++k) w.integer(70 + k, v[k]);
  w.integer(90, textColor);
  w.normal(normal);
  w.integer(280, wizardFlag);
}

// ---------------------------------------------------------------------------- splines

CadNurbsData OdDbSpline::getNurbsData() const {
  // Returns a copy, so changing it does not affect the spline. Weights are filled in only for a
  // rational spline and stay empty otherwise.
  CadNurbsData d;
  d.degree = degree;
  d.rational = isRational();
  d.closed = isClosed();
  d.periodic = isPeriodic();
  d.controlPoints = controlPoints;
  d.knots = knots;
  if (d.rational) d.weights = weights;
  d.controlPointTolerance = controlPointTolerance;
  d.knotTolerance = knotTolerance;
  return d;
}

// Guards evaluate and the parameter range. It asks for more points than the degree, exactly points
// + degree + 1 knots, knots that do not fall, a range that is not empty, and a weight for each
// point when rational. A cubic with 4 points thus needs 8 knots.
bool OdDbSpline::isValidCurve() const {
  std::size_t n = controlPoints.size();
  if (degree < 1 || degree > 64 || n < static_cast<std::size_t>(degree) + 1) return false;
  if (knots.size() != n + static_cast<std::size_t>(degree) + 1) return false;
  // The negated comparison also rejects a NaN among the knots.
  for (std::size_t i = 1; i < knots.size(); ++i)
    if (!(knots[i] >= knots[i - 1])) return false;
  if (!(knots[n] > knots[static_cast<std::size_t>(degree)])) return false;
  if (isRational() && weights.size() != n) return false;
  return true;
}

// The curve is defined only between knot number degree and knot number n, not over the whole knot
// list. For a cubic with knots 0 0 0 0 1 1 1 1 this is 0 to 1. A spline without a valid definition
// reports 0 for both ends.
double OdDbSpline::startParam() const {
  return isValidCurve() ? knots[static_cast<std::size_t>(degree)] : 0.0;
}

double OdDbSpline::endParam() const {
  return isValidCurve() ? knots[controlPoints.size()] : 0.0;
}

CadPoint3d OdDbSpline::evaluate(double u) const {
  if (!isValidCurve()) throw OdError(OdResult::eInvalidInput, "Spline without a valid definition");
  const std::size_t p = static_cast<std::size_t>(degree);
  const std::size_t n = controlPoints.size();
  double lo = knots[p], hi = knots[n];
  // Parameters outside the range are moved to its nearer end, and NaN goes to the start. At the
  // upper end itself the span search below stops at the last span, because k stays under n, so the
  // end point can be evaluated as well.
  if (!(u >= lo)) u = lo;
  if (u > hi) u = hi;
  // Knot span k with knots[k] <= u < knots[k+1], p <= k < n.
  std::size_t k = p;
  while (k + 1 < n && knots[k + 1] <= u) ++k;
  bool rational = isRational();
  struct H { double x, y, z, w; };
  // Only degree + 1 control points act on one span. They are held with their coordinates
  // multiplied by the weight, so the same steps serve rational and plain splines; the division
  // comes at the end.
  std::vector<H> d(p + 1);
  for (std::size_t j = 0; j <= p; ++j) {
    const CadPoint3d& c = controlPoints[k - p + j];
    double wt = rational ? weights[k - p + j] : 1.0;
    d[j] = {c.x * wt, c.y * wt, c.z * wt, wt};
  }
  // de Boor.
  for (std::size_t r = 1; r <= p; ++r)
    for (std::size_t j = p; j >= r; --j) {
      // The inner loop runs downwards because d[j] needs d[j - 1] from the round before. Take
      // degree 1, points at x = 0 and 10, knots 0 0 1 1 and u = 0.25: k and i are 1, den is 1, a
      // is 0.25, and x becomes 2.5.
      std::size_t i = k - p + j;
      double den = knots[i + p + 1 - r] - knots[i];
      // Repeated knots make the denominator 0; the factor 0 then keeps the left neighbour instead
      // of dividing.
      double a = den != 0 ? (u - knots[i]) / den : 0.0;
      d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y,
              (1 - a) * d[j - 1].z + a * d[j].z, (1 - a) * d[j - 1].w + a * d[j].w};
    }
  // Brings the result back from weighted coordinates. A total weight of 0 is replaced by 1 to
  // avoid a division by zero.
  double wt = d[p].w != 0 ? d[p].w : 1.0;
  return {d[p].x / wt, d[p].y / wt, d[p].z / wt};
}

bool OdDbSpline::worldDraw(OdGiWorldDraw* wd) const {
  OdGiNurbsCurve c;
  c.degree = degree;
  c.rational = isRational();
  c.periodic = isPeriodic();
  c.controlPoints = controlPoints;
  c.knots = knots;
  if (c.rational) c.weights = weights;
  wd->geometry().nurbs(c);
  return true;
}

void OdDbSpline::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 210: normal = rec.vector(i); break;
      case 70: flags = rec.toInt(i); break;
      case 71: degree = rec.toInt(i); break;
      case 42: knotTolerance = rec.toDouble(i); break;
      case 43: controlPointTolerance = rec.toDouble(i); break;
      case 44: fitTolerance = rec.toDouble(i); break;
      case 12: startTangent = rec.vector(i); break;
      case 13: endTangent = rec.vector(i); break;
      // Knots, weights and points are lists made of repeated groups and are appended in file
      // order, so this reader expects a freshly made spline.
      case 40: knots.push_back(rec.toDouble(i)); break;
      case 41: weights.push_back(rec.toDouble(i)); break;
      case 10: controlPoints.push_back(rec.point(i)); break;
      case 11: fitPoints.push_back(rec.point(i)); break;
      default: break;
    }
  }
  // Some files give weights without setting the rational bit. If the numbers match and a weight
  // differs from 1, as in 1, 0.7, 1, bit 4 is set so that the weights are used. Weights that are
  // all 1 change nothing, and the flag stays as read.
  if (!weights.empty() && weights.size() == controlPoints.size()) {
    bool allOne = true;
    for (double wt : weights)
      if (wt != 1.0) allOne = false;
    if (!allOne) flags |= 4;
  }
}

void OdDbSpline::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbSpline");
  // The normal is written only when bit 8 marks the spline as planar.
  if (flags & 8) w.vector(210, normal);
  w.integer(70, flags);
  w.integer(71, degree);
  // The three counts come before the lists they describe and are taken from the lists themselves,
  // so they cannot differ from what follows.
  w.integer(72, static_cast<long long>(knots.size()));
  w.integer(73, static_cast<long long>(controlPoints.size()));
  w.integer(74, static_cast<long long>(fitPoints.size()));
  w.dbl(42, knotTolerance);
  w.dbl(43, controlPointTolerance);
  w.dbl(44, fitTolerance);
  // A tangent of zero length has no direction and stands for one that was not given.
  if (startTangent.length() > 0) w.vector(12, startTangent);
  if (endTangent.length() > 0) w.vector(13, endTangent);
  for (double k : knots) w.dbl(40, k);
  if (isRational())
    for (double wt : weights) w.dbl(41, wt);
  for (const CadPoint3d& p : controlPoints) w.point(10, p);
  for (const CadPoint3d& p : fitPoints) w.point(11, p);
}

bool OdDbSpline::dxfOutAs(DxfWriter& w) const {
  if (w.version() >= CadVersion::kR13) return OdDbEntity::dxfOutAs(w);
  std::vector<CadPoint3d> pts;
  if (isValidCurve()) {
    // Takes 16 segments per control point, within 8 to 4096. Five control points give 80 segments
    // and 81 samples.
    int n = std::max(8, 16 * numControlPoints());
    if (n > 4096) n = 4096;
    double a = startParam(), b = endParam();
    for (int i = 0; i <= n; ++i) pts.push_back(evaluate(a + (b - a) * i / n));
  } else if (!fitPoints.empty()) {
    pts = fitPoints;
  } else {
    pts = controlPoints;
  }
  if (pts.empty()) return false;
  // The closed flag stays off, since sampling includes both ends and a closed curve already
  // returns to its first point.
  writeR12Polyline(w, *this, pts, false, !planarInXY(pts));
  return true;
}

// ---------------------------------------------------------------------------- block references

OdDbBlockReference::OdDbBlockReference() = default;
OdDbBlockReference::~OdDbBlockReference() = default;

std::string OdDbBlockReference::blockName() const {
  if (auto* r = OdDbBlockTableRecord::cast(blockTableRecord.openObject())) return r->getName();
  return "";
}

// Maps block coordinates to the world. The base point of the block lands on the insertion
// position, after scaling, rotation and the turn into the plane of the normal. The position is
// held in world coordinates, so it is taken back into that plane first.
CadMatrix3d OdDbBlockReference::blockTransform() const {
  CadPoint3d base;
  if (auto* r = OdDbBlockTableRecord::cast(blockTableRecord.openObject())) base = r->origin;
  return CadMatrix3d::insertTransform(base, scaleFactors, rotation, normal, wcsToOcs(position, normal));
}

// Ownership works as in appendVertex: owned_ keeps the attribute alive, attributes_ keeps the
// order, and the handle comes at once only when the reference is already in a database.
OdDbObjectId OdDbBlockReference::appendAttribute(std::unique_ptr<OdDbAttribute> a) {
  OdDbAttribute* raw = a.get();
  if (!raw) return {};
  owned_.push_back(std::move(a));
  attributes_.push_back(raw);
  raw->setOwnerId(this);
  if (database()) database()->registerSubObject(raw, this);
  return raw;
}

bool OdDbBlockReference::worldDraw(OdGiWorldDraw* wd) const {
  auto* r = OdDbBlockTableRecord::cast(blockTableRecord.openObject());
  if (r) {
    // The push and the pop have to stay a pair around the block's entities, or whatever is drawn
    // next would be placed by this reference.
    wd->geometry().pushModelTransform(blockTransform());
    drawOwnedEntities(wd, r->entities());
    wd->geometry().popModelTransform();
  }
  // Attributes hold their own world positions, so they are drawn after the transform is removed.
  // The copy is needed because a list of attribute pointers does not convert to a list of entity
  // pointers.
  std::vector<OdDbEntity*> atts(attributes_.begin(), attributes_.end());
  drawOwnedEntities(wd, atts);
  return true;
}

void OdDbBlockReference::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      // The block may stand later in the file than the reference, so only the name and the address
      // of the member are handed over, to be filled in once the blocks are known.
      case 2: rec.blockLater(&blockTableRecord, rec.toText(i)); break;
      case 10: position = rec.point(i); break;
      case 41: scaleFactors.x = rec.toDouble(i); break;
      case 42: scaleFactors.y = rec.toDouble(i); break;
      case 43: scaleFactors.z = rec.toDouble(i); break;
      case 50: rotation = rad(rec.toDouble(i)); break;
      case 210: normal = rec.vector(i); break;
      default: break;
    }
  }
  position = ocsToWcs(position, normal);
}

void OdDbBlockReference::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbBlockReference");
  bool atts = false;
  for (const OdDbAttribute* a : attributes_)
    if (!a->isErased()) atts = true;
  // Group 66 announces that ATTRIB records follow. It counts only attributes that are not erased,
  // the same test as in dxfOut, so the announcement and the records agree.
  if (atts) w.integer(66, 1);
  w.text(2, blockName());
  w.point(10, wcsToOcs(position, normal));
  if (scaleFactors.x != 1) w.dbl(41, scaleFactors.x);
  if (scaleFactors.y != 1) w.dbl(42, scaleFactors.y);
  if (scaleFactors.z != 1) w.dbl(43, scaleFactors.z);
  if (rotation != 0) w.dbl(50, deg(rotation));
  w.normal(normal);
}

void OdDbBlockReference::dxfOut(DxfWriter& w) const {
  OdDbEntity::dxfOut(w);
  bool atts = false;
  for (const OdDbAttribute* a : attributes_)
    if (!a->isErased()) {
      a->dxfOut(w);
      atts = true;
    }
  // The sequence end belongs to the attributes: a reference without any has none, unlike a
  // polyline, which writes it even with no vertices.
  if (atts) writeSubEntityHead(w, "SEQEND", seqendHandle.isNull() ? w.newHandle() : seqendHandle, handle(), *this);
}

void OdDbMInsertBlock::dxfInFields(DxfInRecord& rec) {
  // The base reader ignores the groups of the array, and this second pass picks them up.
  OdDbBlockReference::dxfInFields(rec);
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 70: columns = rec.toInt(i); break;
      case 71: rows = rec.toInt(i); break;
      case 44: columnSpacing = rec.toDouble(i); break;
      case 45: rowSpacing = rec.toDouble(i); break;
      default: break;
    }
  }
}

void OdDbMInsertBlock::dxfOutFields(DxfWriter& w) const {
  OdDbBlockReference::dxfOutFields(w);
  w.integer(70, columns);
  w.integer(71, rows);
  w.dbl(44, columnSpacing);
  w.dbl(45, rowSpacing);
}

// ---------------------------------------------------------------------------- simple entities

bool OdDbPoint::worldDraw(OdGiWorldDraw* wd) const {
  wd->geometry().polypoint(1, &position);
  return true;
}

void OdDbPoint::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 10: position = rec.point(i); break;
      case 39: thickness = rec.toDouble(i); break;
      case 50: ecsRotation = rad(rec.toDouble(i)); break;
      case 210: normal = rec.vector(i); break;
      default: break;
    }
  }
}

void OdDbPoint::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbPoint");
  w.point(10, position);
  if (thickness != 0) w.dbl(39, thickness);
  w.normal(normal);
  if (ecsRotation != 0) w.dbl(50, deg(ecsRotation));
}

bool OdDbSolidBase::worldDraw(OdGiWorldDraw* wd) const {
  // Corner order of the record: 1, 2, 4, 3 around the outline.
  CadPoint3d pts[4] = {ocsToWcs(points[0], normal), ocsToWcs(points[1], normal),
                       ocsToWcs(points[3], normal), ocsToWcs(points[2], normal)};
  // An equal third and fourth corner means a triangle. For a real four-sided figure the swap above
  // matters: corners (0,0), (1,0), (0,1), (1,1) in record order would cross themselves, while 1,
  // 2, 4, 3 goes around the square.
  int n = points[2] == points[3] ? 3 : 4;
  if (n == 3) pts[2] = ocsToWcs(points[2], normal);
  wd->geometry().polygon(n, pts);
  return true;
}

void OdDbSolidBase::dxfInFields(DxfInRecord& rec) {
  bool have4 = false;
  for (std::size_t i = 0; i < rec.size(); ++i) {
    int c = rec.code(i);
    if (c >= 10 && c <= 13) {
      points[c - 10] = rec.point(i);
      if (c == 13) have4 = true;
    } else if (c == 39) {
      thickness = rec.toDouble(i);
    } else if (c == 210) {
      normal = rec.vector(i);
    }
  }
  // A record without group 13 is a triangle. Repeating the third corner puts it in the form that
  // worldDraw tests for, and has to wait until group 12 has been read.
  if (!have4) points[3] = points[2];
}

// The corners are kept in the plane of the normal as they were read, so they go out without
// conversion; only drawing turns them into world coordinates.
void OdDbSolidBase::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbTrace");
  for (int k = 0; k < 4; ++k) w.point(10 + k, points[k]);
  if (thickness != 0) w.dbl(39, thickness);
  w.normal(normal);
}

// The corners of a 3DFACE are world coordinates and already go around the outline, so neither a
// conversion nor the corner swap of a solid is needed.
bool OdDbFace::worldDraw(OdGiWorldDraw* wd) const {
  int n = points[2] == points[3] ? 3 : 4;
  wd->geometry().polygon(n, points);
  return true;
}

void OdDbFace::dxfInFields(DxfInRecord& rec) {
  bool have4 = false;
  for (std::size_t i = 0; i < rec.size(); ++i) {
    int c = rec.code(i);
    if (c >= 10 && c <= 13) {
      points[c - 10] = rec.point(i);
      if (c == 13) have4 = true;
    } else if (c == 70) {
      invisibleEdges = rec.toInt(i);
    }
  }
  if (!have4) points[3] = points[2];
}

void OdDbFace::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbFace");
  for (int k = 0; k < 4; ++k) w.point(10 + k, points[k]);
  if (invisibleEdges != 0) w.integer(70, invisibleEdges);
}

bool OdDbRay::worldDraw(OdGiWorldDraw* wd) const {
  // The sink takes two points on the line rather than a point and a direction, so the second one
  // is formed here. The same holds for the construction line below.
  wd->geometry().ray(basePoint, basePoint + unitDir);
  return true;
}

void OdDbRay::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (rec.code(i) == 10) basePoint = rec.point(i);
    else if (rec.code(i) == 11) unitDir = rec.vector(i);
  }
}

void OdDbRay::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbRay");
  w.point(10, basePoint);
  w.vector(11, unitDir);
}

bool OdDbXline::worldDraw(OdGiWorldDraw* wd) const {
  wd->geometry().xline(basePoint, basePoint + unitDir);
  return true;
}

void OdDbXline::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (rec.code(i) == 10) basePoint = rec.point(i);
    else if (rec.code(i) == 11) unitDir = rec.vector(i);
  }
}

void OdDbXline::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbXline");
  w.point(10, basePoint);
  w.vector(11, unitDir);
}

// ---------------------------------------------------------------------------- multilines

CadPoint3d OdDbMline::vertexAt(int i) const {
  if (i < 0 || i >= numVertices()) throw OdError(OdResult::eInvalidIndex);
  return vertices[static_cast<std::size_t>(i)].position;
}

bool OdDbMline::worldDraw(OdGiWorldDraw* wd) const {
  std::vector<CadPoint3d> pts;
  for (const Vertex& v : vertices) pts.push_back(v.position);
  if (isClosed() && !pts.empty()) pts.push_back(pts.front());
  if (!pts.empty()) wd->geometry().polyline(static_cast<int>(pts.size()), pts.data(), &normal);
  return true;
}

void OdDbMline::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 2: styleName = rec.toText(i); break;
      // The style is an object that may come later in the file, so its handle is resolved
      // afterwards. The name from group 2 is kept as well and is written when no style can be
      // found.
      case 340: rec.handleLater(&style, rec.toHandle(i)); break;
      case 40: scale = rec.toDouble(i); break;
      case 70: justification = rec.toInt(i); break;
      case 71: mlineFlags = rec.toInt(i); break;
      case 73: numElements = rec.toInt(i); break;
      case 10: startPoint = rec.point(i); break;
      case 210: normal = rec.vector(i); break;
      // Group 11 opens a vertex, and the direction, miter and parameter groups that follow belong
      // to it. The same groups before the first vertex are ignored.
      case 11: vertices.push_back({}); vertices.back().position = rec.point(i); break;
      case 12: if (!vertices.empty()) vertices.back().direction = rec.vector(i); break;
      case 13: if (!vertices.empty()) vertices.back().miter = rec.vector(i); break;
      // Group 74 begins the parameter list of the next element and the groups 41 after it fill
      // that list; 75 and 42 do the same for the fill. The counts in 74 and 75 are not needed, as
      // the lists grow by their values. A vertex takes at most 1000 lists of each kind.
      case 74: if (!vertices.empty() && vertices.back().elementParams.size() < 1000) vertices.back().elementParams.emplace_back(); break;
      case 41:
        if (!vertices.empty() && !vertices.back().elementParams.empty())
          vertices.back().elementParams.back().push_back(rec.toDouble(i));
        break;
      case 75: if (!vertices.empty() && vertices.back().fillParams.size() < 1000) vertices.back().fillParams.emplace_back(); break;
      case 42:
        if (!vertices.empty() && !vertices.back().fillParams.empty())
          vertices.back().fillParams.back().push_back(rec.toDouble(i));
        break;
      default: break;
    }
  }
}

void OdDbMline::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbMline");
  // A missing style falls back to the database's standard one. Name, handle and number of elements
  // below are then taken from the same style, so they fit together.
  auto* st = OdDbMlineStyle::cast(style.openObject());
  if (!st) st = OdDbMlineStyle::cast(w.database().getMLineStyleStandardId().openObject());
  w.text(2, st ? st->name : styleName);
  if (st) w.objectId(340, st);
  w.dbl(40, scale);
  w.integer(70, justification);
  // Bit 1 is set whenever there are vertices, whatever the stored flags say.
  w.integer(71, mlineFlags | (vertices.empty() ? 0 : 1));
  w.integer(72, numVertices());
  // The number of elements decides how many parameter lists each vertex writes, so it has to be
  // the same number as in group 73.
  int ne = st ? static_cast<int>(st->elements.size()) : numElements;
  w.integer(73, ne);
  w.point(10, vertices.empty() ? startPoint : vertices.front().position);
  w.vector(210, normal);
  for (const Vertex& v : vertices) {
    w.point(11, v.position);
    w.vector(12, v.direction);
    w.vector(13, v.miter);
    for (int e = 0; e < ne; ++e) {
      // A vertex may hold fewer lists than the style has elements. The missing ones are written as
      // a count of 0: with two elements and one list, the second element gets 74 = 0 and 75 = 0,
      // and the reader stays in step.
      const std::vector<double>* ps =
          static_cast<std::size_t>(e) < v.elementParams.size() ? &v.elementParams[static_cast<std::size_t>(e)] : nullptr;
      w.integer(74, ps ? static_cast<long long>(ps->size()) : 0);
      if (ps)
        for (double d : *ps) w.dbl(41, d);
      const std::vector<double>* fs =
          static_cast<std::size_t>(e) < v.fillParams.size() ? &v.fillParams[static_cast<std::size_t>(e)] : nullptr;
      w.integer(75, fs ? static_cast<long long>(fs->size()) : 0);
      if (fs)
        for (double d : *fs) w.dbl(42, d);
    }
  }
}

// ---------------------------------------------------------------------------- dimensions

std::string OdDbDimension::dimensionStyleName() const {
  if (auto* r = OdDbSymbolTableRecord::cast(dimensionStyle.openObject())) return r->getName();
  return "Standard";
}

// A dimension is drawn from its block, which holds the finished lines and texts, and not from its
// measuring points. The matrix only moves the block to its insertion point. Without a block
// nothing is drawn.
bool OdDbDimension::worldDraw(OdGiWorldDraw* wd) const {
  if (auto* r = OdDbBlockTableRecord::cast(dimBlock.openObject())) {
    CadMatrix3d m;
    m.m[0][3] = dimBlockPosition.x;
    m.m[1][3] = dimBlockPosition.y;
    m.m[2][3] = dimBlockPosition.z;
    wd->geometry().pushModelTransform(m);
    drawOwnedEntities(wd, r->entities());
    wd->geometry().popModelTransform();
  }
  return true;
}

void OdDbDimension::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 2: rec.blockLater(&dimBlock, rec.toText(i)); break;
      case 3: dimensionStyle = rec.dimStyleByName(rec.toText(i)); break;
      case 10: definitionPoint = rec.point(i); break;
      case 11: textPosition = rec.point(i); break;
      case 12: dimBlockPosition = rec.point(i); break;
      case 70: dimTypeFlags = rec.toInt(i); break;
      case 71: attachment = rec.toInt(i); break;
      case 1: dimensionText = rec.toText(i); break;
      case 53: textRotation = rad(rec.toDouble(i)); break;
      case 51: horizontalRotation = rad(rec.toDouble(i)); break;
      case 42: measurement = rec.toDouble(i); break;
      case 210: normal = rec.vector(i); break;
      default: break;
    }
  }
  // The same record goes to the dimension type for its own groups. The loop above leaves 13 to 17,
  // 40, 50 and 52 alone because their meaning depends on the type.
  dimInFields(rec);
}

void OdDbDimension::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbDimension");
  if (auto* r = OdDbBlockTableRecord::cast(dimBlock.openObject())) w.text(2, r->getName());
  w.point(10, definitionPoint);
  w.point(11, textPosition);
  if (!(dimBlockPosition == CadPoint3d())) w.point(12, dimBlockPosition);
  // The low four bits say which type of dimension follows and come from the class; the higher bits
  // are kept. Stored flags of 163 on a type with kind 1 become 160 and then 161.
  w.integer(70, (dimTypeFlags & ~0x0F) | dimKind());
  if (w.hasSubclasses()) w.integer(71, attachment);
  if (!dimensionText.empty()) w.text(1, dimensionText);
  if (textRotation != 0) w.dbl(53, deg(textRotation));
  if (horizontalRotation != 0) w.dbl(51, deg(horizontalRotation));
  w.text(3, dimensionStyleName());
  w.normal(normal);
  // Comes last because the type opens its own subclass section, and groups written after it would
  // be counted to that section.
  dimOutFields(w);
}

void OdDbAlignedDimension::dimInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (rec.code(i) == 13) xLine1Point = rec.point(i);
    else if (rec.code(i) == 14) xLine2Point = rec.point(i);
    else if (rec.code(i) == 52) oblique = rad(rec.toDouble(i));
  }
}

void OdDbAlignedDimension::dimOutFields(DxfWriter& w) const {
  w.marker("AcDbAlignedDimension");
  w.point(13, xLine1Point);
  w.point(14, xLine2Point);
  if (oblique != 0) w.dbl(52, deg(oblique));
}

void OdDbRotatedDimension::dimInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (rec.code(i) == 13) xLine1Point = rec.point(i);
    else if (rec.code(i) == 14) xLine2Point = rec.point(i);
    else if (rec.code(i) == 50) rotation = rad(rec.toDouble(i));
    else if (rec.code(i) == 52) oblique = rad(rec.toDouble(i));
  }
}

// A rotated dimension uses the section of the aligned one for its points and angle. The marker at
// the end has no groups after it and serves only to tell the two types apart.
void OdDbRotatedDimension::dimOutFields(DxfWriter& w) const {
  w.marker("AcDbAlignedDimension");
  w.point(13, xLine1Point);
  w.point(14, xLine2Point);
  w.dbl(50, deg(rotation));
  if (oblique != 0) w.dbl(52, deg(oblique));
  w.marker("AcDbRotatedDimension");
}

// Only three of the four line ends are read here. DXF puts the far end of the second line in group
// 10, which the base class stores as definitionPoint.
void OdDb2LineAngularDimension::dimInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 13: xLine1Start = rec.point(i); break;
      case 14: xLine1End = rec.point(i); break;
      case 15: xLine2Start = rec.point(i); break;
      case 16: arcPoint = rec.point(i); break;
      default: break;
    }
  }
}

void OdDb2LineAngularDimension::dimOutFields(DxfWriter& w) const {
  w.marker("AcDb2LineAngularDimension");
  w.point(13, xLine1Start);
  w.point(14, xLine1End);
  w.point(15, xLine2Start);
  w.point(16, arcPoint);
}

// Diametric and radial dimensions share their fields: chord point (15), leader length (40).
static void readChordFields(DxfInRecord& rec, CadPoint3d& chordPoint, double& leaderLength) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (rec.code(i) == 15) chordPoint = rec.point(i);
    else if (rec.code(i) == 40) leaderLength = rec.toDouble(i);
  }
}

static void writeChordFields(DxfWriter& w, const char* marker, const CadPoint3d& chordPoint, double leaderLength) {
  w.marker(marker);
  w.point(15, chordPoint);
  w.dbl(40, leaderLength);
}

void OdDbDiametricDimension::dimInFields(DxfInRecord& rec) { readChordFields(rec, chordPoint, leaderLength); }

void OdDbDiametricDimension::dimOutFields(DxfWriter& w) const {
  writeChordFields(w, "AcDbDiametricDimension", chordPoint, leaderLength);
}

void OdDbRadialDimension::dimInFields(DxfInRecord& rec) { readChordFields(rec, chordPoint, leaderLength); }

void OdDbRadialDimension::dimOutFields(DxfWriter& w) const {
  writeChordFields(w, "AcDbRadialDimension", chordPoint, leaderLength);
}

void OdDb3PointAngularDimension::dimInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (rec.code(i) == 13) xLine1Point = rec.point(i);
    else if (rec.code(i) == 14) xLine2Point = rec.point(i);
    else if (rec.code(i) == 15) centerPoint = rec.point(i);
  }
}

void OdDb3PointAngularDimension::dimOutFields(DxfWriter& w) const {
  w.marker("AcDb3PointAngularDimension");
  w.point(13, xLine1Point);
  w.point(14, xLine2Point);
  w.point(15, centerPoint);
}

void OdDbOrdinateDimension::dimInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (rec.code(i) == 13) definingPoint = rec.point(i);
    else if (rec.code(i) == 14) leaderEndPoint = rec.point(i);
  }
}

void OdDbOrdinateDimension::dimOutFields(DxfWriter& w) const {
  w.marker("AcDbOrdinateDimension");
  w.point(13, definingPoint);
  w.point(14, leaderEndPoint);
}

void OdDbArcDimension::dimInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 13: xLine1Point = rec.point(i); break;
      case 14: xLine2Point = rec.point(i); break;
      case 15: centerPoint = rec.point(i); break;
      case 16: leader1Point = rec.point(i); break;
      case 17: leader2Point = rec.point(i); break;
      // The two parameters are kept in the unit of the file and written the same way, without the
      // conversion that other dimension angles get.
      case 40: arcStartParam = rec.toDouble(i); break;
      case 41: arcEndParam = rec.toDouble(i); break;
      case 70: break;  // group 70 of the dimension
      case 71: break;
      default: break;
    }
  }
}

void OdDbArcDimension::dimOutFields(DxfWriter& w) const {
  w.marker("AcDbArcDimension");
  w.point(13, xLine1Point);
  w.point(14, xLine2Point);
  w.point(15, centerPoint);
  w.point(16, leader1Point);
  w.point(17, leader2Point);
  w.dbl(40, arcStartParam);
  w.dbl(41, arcEndParam);
  w.integer(70, isPartial ? 1 : 0);
  w.integer(71, hasLeader ? 1 : 0);
}

bool OdDbLeader::worldDraw(OdGiWorldDraw* wd) const {
  if (!vertices.empty()) wd->geometry().polyline(numVertices(), vertices.data(), &normal);
  return true;
}

void OdDbLeader::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 3: dimensionStyle = rec.dimStyleByName(rec.toText(i)); break;
      case 71: hasArrowHead = rec.toInt(i) != 0; break;
      case 72: pathType = rec.toInt(i); break;
      case 73: annoType = rec.toInt(i); break;
      // Each group 10 adds a vertex, so the count in group 76 is not needed for reading; the
      // writer takes it from the list.
      case 10: vertices.push_back(rec.point(i)); break;
      case 210: normal = rec.vector(i); break;
      default: break;
    }
  }
}

void OdDbLeader::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbLeader");
  std::string ds = "Standard";
  if (auto* r = OdDbSymbolTableRecord::cast(dimensionStyle.openObject())) ds = r->getName();
  w.text(3, ds);
  w.integer(71, hasArrowHead ? 1 : 0);
  w.integer(72, pathType);
  w.integer(73, annoType);
  w.integer(74, 0);
  w.integer(75, 0);
  w.dbl(40, 0);
  w.dbl(41, 0);
  w.integer(76, numVertices());
  for (const CadPoint3d& p : vertices) w.point(10, p);
  w.normal(normal);
}

// ---------------------------------------------------------------------------- hatches

bool OdDbHatch::worldDraw(OdGiWorldDraw* wd) const {
  // The fill type is set before the loops are drawn, because it applies to the polygons that
  // follow. A pattern hatch leaves the sink's setting as it is.
  if (solidFill) wd->subEntityTraits().setFillType(kOdGiFillAlways);
  for (const Loop& l : loops) {
    std::vector<CadPoint3d> pts;
    // The vertices of a loop are 2D points in the plane of the hatch, so elevation and normal turn
    // them into world points, as for a light-weight polyline.
    if (l.isPolyline()) {
      for (const CadPoint2d& p : l.vertices) pts.push_back(ocsToWcs({p.x, p.y, elevation}, normal));
    } else {
      for (const Edge& e : l.edges) {
        if (e.type == 1) {
          pts.push_back(ocsToWcs({e.p1.x, e.p1.y, elevation}, normal));
          pts.push_back(ocsToWcs({e.p2.x, e.p2.y, elevation}, normal));
        }
      }
    }
    // A loop with fewer than two points gives no polygon and is passed over.
    if (pts.size() >= 2) wd->geometry().polygon(static_cast<int>(pts.size()), pts.data());
  }
  return true;
}

void OdDbHatch::dxfInFields(DxfInRecord& rec) {
  // A hatch cannot be read by code alone, because the same codes return with other meanings: group
  // 10 is the elevation, then a boundary point, then a seed point. One index therefore moves
  // through three stages: the head up to 91, the loops up to 75, and the rest. The stages must
  // stay in this order.
  std::size_t i = 0, n = rec.size();
  auto d = [&](std::size_t k) { return rec.toDouble(k); };
  // Reads an x group with its y group (code + 10) when it follows.
  auto pt2 = [&](std::size_t& k) {
    CadPoint2d p;
    p.x = d(k);
    if (k + 1 < n && rec.code(k + 1) == rec.code(k) + 10) p.y = d(++k);
    return p;
  };
  for (; i < n; ++i) {
    int c = rec.code(i);
    if (c == 10) elevation = rec.point(i).z;
    else if (c == 210) normal = rec.vector(i);
    else if (c == 2) patternName = rec.toText(i);
    else if (c == 70) solidFill = rec.toInt(i) != 0;
    else if (c == 71) associative = rec.toInt(i) != 0;
    else if (c == 91) { ++i; break; }
  }
  // Boundary loops, until the hatch style group 75.
  while (i < n && rec.code(i) != 75) {
    // Groups that belong to no loop are skipped until a 92 opens the next one.
    if (rec.code(i) != 92) { ++i; continue; }
    Loop l;
    // The flags have to be stored before isPolyline() is asked, since they decide which of the two
    // layouts below is read.
    l.flags = rec.toInt(i++);
    if (l.isPolyline()) {
      bool hasBulge = false;
      for (; i < n && rec.code(i) != 92 && rec.code(i) != 75 && rec.code(i) != 97; ++i) {
        int c = rec.code(i);
        // In a polyline loop group 72 says whether bulges follow; in an edge loop the same code
        // gives the type of the next edge. Each vertex also adds a bulge of 0, so both lists keep
        // the same length, and a group 42 then replaces the last one.
        if (c == 72) hasBulge = rec.toInt(i) != 0;
        else if (c == 73) l.closed = rec.toInt(i) != 0;
        else if (c == 10) { l.vertices.push_back(pt2(i)); l.bulges.push_back(0); }
        else if (c == 42 && hasBulge && !l.bulges.empty()) l.bulges.back() = d(i);
      }
    } else {
      Edge* e = nullptr;
      for (; i < n && rec.code(i) != 92 && rec.code(i) != 75 && rec.code(i) != 97; ++i) {
        int c = rec.code(i);
        if (c == 93) continue;
        if (c == 72) {
          // Past this number of edges the loop is ended; the outer loop then skips the remaining
          // groups up to the next 92 or 75.
          if (l.edges.size() >= 100000) break;
          l.edges.push_back({});
          // Has to be taken again after each push_back, because the vector may move its edges when
          // it grows.
          e = &l.edges.back();
          e->type = rec.toInt(i);
          continue;
        }
        if (!e) continue;
        switch (c) {
          // For a spline edge, type 4, the point is one more control point; for the other types it
          // is the start of a line or the centre of an arc. Knots and weights share codes with
          // other fields in the same way.
          case 10: if (e->type == 4) e->controlPoints.push_back(pt2(i)); else e->p1 = pt2(i); break;
          case 11: if (e->type == 4) e->fitPoints.push_back(pt2(i)); else e->p2 = pt2(i); break;
          case 40: if (e->type == 4) e->knots.push_back(d(i)); else e->radius = d(i); break;
          case 42: if (e->type == 4) e->weights.push_back(d(i)); break;
          // Edge angles stay in degrees here and are written back without conversion, unlike the
          // pattern angle of the hatch.
          case 50: e->startAngle = d(i); break;
          case 51: e->endAngle = d(i); break;
          case 73: if (e->type == 4) e->rational = rec.toInt(i) != 0; else e->ccw = rec.toInt(i) != 0; break;
          case 74: e->periodic = rec.toInt(i) != 0; break;
          case 94: e->degree = rec.toInt(i); break;
          default: break;
        }
      }
    }
    // Source boundary objects.
    if (i < n && rec.code(i) == 97) {
      ++i;
      while (i < n && rec.code(i) == 330) ++i;
    }
    if (loops.size() < 100000) loops.push_back(std::move(l));
  }
  // Reads what follows the loops. Angle and scale are taken only while they still have their
  // default values, so the first value other than the default stays and later groups with the same
  // codes do not replace it.
  for (; i < n; ++i) {
    int c = rec.code(i);
    if (c == 75) hatchStyle = rec.toInt(i);
    else if (c == 76) patternType = rec.toInt(i);
    else if (c == 52 && patternAngle == 0) patternAngle = rad(d(i));
    else if (c == 41 && patternScale == 1) patternScale = d(i);
    else if (c == 98) {
      for (++i; i < n && rec.code(i) == 10; ++i)
        if (seedPoints.size() < 100000) seedPoints.push_back(pt2(i));
      // The inner loop stops on the first group that is no seed point. The step back lets the
      // outer loop look at that group instead of passing over it.
      --i;
    }
  }
}

// Writes the groups in the order in which dxfInFields goes through its stages. Moving one, such as
// 75 before the loops, would make the reader end a stage too early.
void OdDbHatch::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbHatch");
  w.point(10, {0, 0, elevation});
  w.vector(210, normal);
  w.text(2, patternName);
  w.integer(70, solidFill ? 1 : 0);
  w.integer(71, associative ? 1 : 0);
  w.integer(91, static_cast<long long>(loops.size()));
  for (const Loop& l : loops) {
    w.integer(92, l.flags);
    if (l.isPolyline()) {
      // Bulges are written for all vertices or for none. If one of them is not 0, group 72 becomes
      // 1 and each vertex gets a group 42, with 0 for those without a value.
      bool bulges = false;
      for (double b : l.bulges)
        if (b != 0) bulges = true;
      w.integer(72, bulges ? 1 : 0);
      w.integer(73, l.closed ? 1 : 0);
      w.integer(93, static_cast<long long>(l.vertices.size()));
      for (std::size_t k = 0; k < l.vertices.size(); ++k) {
        w.point2d(10, l.vertices[k]);
        if (bulges) w.dbl(42, k < l.bulges.size() ? l.bulges[k] : 0.0);
      }
    } else {
      w.integer(93, static_cast<long long>(l.edges.size()));
      for (const Edge& e : l.edges) {
        w.integer(72, e.type);
        switch (e.type) {
          case 1: w.point2d(10, e.p1); w.point2d(11, e.p2); break;
          case 2:
            w.point2d(10, e.p1); w.dbl(40, e.radius); w.dbl(50, e.startAngle); w.dbl(51, e.endAngle);
            w.integer(73, e.ccw ? 1 : 0);
            break;
          case 3:
            w.point2d(10, e.p1); w.point2d(11, e.p2); w.dbl(40, e.radius); w.dbl(50, e.startAngle);
            w.dbl(51, e.endAngle); w.integer(73, e.ccw ? 1 : 0);
            break;
          default:
            w.integer(94, e.degree);
            w.integer(73, e.rational ? 1 : 0);
            w.integer(74, e.periodic ? 1 : 0);
            w.integer(95, static_cast<long long>(e.knots.size()));
            w.integer(96, static_cast<long long>(e.controlPoints.size()));
            for (double k : e.knots) w.dbl(40, k);
            for (std::size_t k = 0; k < e.controlPoints.size(); ++k) {
              w.point2d(10, e.controlPoints[k]);
              if (e.rational) w.dbl(42, k < e.weights.size() ? e.weights[k] : 1.0);
            }
            if (w.version() >= CadVersion::kR2010) {
              w.integer(97, static_cast<long long>(e.fitPoints.size()));
              for (const CadPoint2d& p : e.fitPoints) w.point2d(11, p);
            }
            break;
        }
      }
    }
    // The handles of source objects are not kept, so each loop states that it has none.
    w.integer(97, 0);
  }
  w.integer(75, hatchStyle);
  w.integer(76, patternType);
  // Angle and scale describe a pattern and have no meaning for a solid fill.
  if (!solidFill) {
    w.dbl(52, deg(patternAngle));
    w.dbl(41, patternScale);
    w.integer(77, 0);
    w.integer(78, 0);
  }
  w.integer(98, static_cast<long long>(seedPoints.size()));
  for (const CadPoint2d& p : seedPoints) w.point2d(10, p);
}

bool OdDbHatch::dxfOutAs(DxfWriter& w) const {
  // Before R14 there is no replacement for a hatch; it is left out and the caller learns this from
  // the result.
  if (w.version() < CadVersion::kR14) return false;
  return OdDbEntity::dxfOutAs(w);
}

// ---------------------------------------------------------------------------- viewports

bool OdDbViewport::worldDraw(OdGiWorldDraw* wd) const {
  double hw = width / 2, hh = height / 2;
  // The viewport is drawn as its frame around the centre, and the fifth point repeats the first to
  // close it.
  CadPoint3d pts[5] = {centerPoint + CadVector3d(-hw, -hh, 0), centerPoint + CadVector3d(hw, -hh, 0),
                       centerPoint + CadVector3d(hw, hh, 0), centerPoint + CadVector3d(-hw, hh, 0),
                       centerPoint + CadVector3d(-hw, -hh, 0)};
  wd->geometry().polyline(5, pts);
  return true;
}

void OdDbViewport::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 10: centerPoint = rec.point(i); break;
      case 40: width = rec.toDouble(i); break;
      case 41: height = rec.toDouble(i); break;
      case 68: status = rec.toInt(i); break;
      case 69: number = rec.toInt(i); break;
      // The view centre is a 2D point of the view plane, so the z that the point reader delivers
      // is dropped.
      case 12: { CadPoint3d p = rec.point(i); viewCenter = {p.x, p.y}; break; }
      case 16: viewDirection = rec.vector(i); break;
      case 17: viewTarget = rec.point(i); break;
      case 45: viewHeight = rec.toDouble(i); break;
      case 51: twistAngle = rad(rec.toDouble(i)); break;
      default: break;
    }
  }
}

void OdDbViewport::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbViewport");
  w.point(10, centerPoint);
  w.dbl(40, width);
  w.dbl(41, height);
  w.integer(68, status);
  w.integer(69, number);
  w.point2d(12, viewCenter);
  // The constants from here on fill groups that the entity does not hold. dxfInFields ignores
  // these codes, so the values written do not depend on the file that was read.
  w.point2d(13, {0, 0});
  w.point2d(14, {0.5, 0.5});
  w.point2d(15, {0.5, 0.5});
  w.vector(16, viewDirection);
  w.point(17, viewTarget);
  w.dbl(42, 50);
  w.dbl(43, 0);
  w.dbl(44, 0);
  w.dbl(45, viewHeight);
  w.dbl(50, 0);
  w.dbl(51, deg(twistAngle));
  w.integer(72, 1000);
  w.integer(90, 32864);
  w.text(1, "");
  w.integer(281, 0);
  w.integer(71, 1);
  w.integer(74, 0);
  w.point(110, {0, 0, 0});
  w.vector(111, {1, 0, 0});
  w.vector(112, {0, 1, 0});
  w.integer(79, 0);
  w.dbl(146, 0);
}

// ---------------------------------------------------------------------------- OLE frames, proxies

std::vector<CadPoint3d> OdDbOle2Frame::position() const {
  // Builds the four corners from the two that are stored, in the order upper left, upper right,
  // lower left, lower right. The two added ones take their z from the upper left. With (0, 10) and
  // (20, 0) they are (20, 10) and (0, 0).
  return {upperLeft, {lowerRight.x, upperLeft.y, upperLeft.z}, {upperLeft.x, lowerRight.y, upperLeft.z}, lowerRight};
}

bool OdDbOle2Frame::worldDraw(OdGiWorldDraw* wd) const {
  std::vector<CadPoint3d> p = position();
  // Goes around the frame: the corner list runs row by row, so the last two are exchanged and the
  // first is repeated to close the outline.
  CadPoint3d pts[5] = {p[0], p[1], p[3], p[2], p[0]};
  wd->geometry().polyline(5, pts);
  return true;
}

void OdDbOle2Frame::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    switch (rec.code(i)) {
      case 70: oleVersion = rec.toInt(i); break;
      case 3: userType = rec.toText(i); break;
      case 10: upperLeft = rec.point(i); break;
      case 11: lowerRight = rec.point(i); break;
      case 71: oleObjectType = rec.toInt(i); break;
      case 72: tileMode = rec.toInt(i); break;
      // The data stays as the hex digits of the file, joined over all groups 310; once 64 MiB of
      // text are reached, no more is added.
      case 310: if (binaryData.size() < (64u << 20)) binaryData += std::string(rec.raw(i)); break;
      default: break;
    }
  }
}

void OdDbOle2Frame::dxfOutFields(DxfWriter& w) const {
  w.marker("AcDbOle2Frame");
  w.integer(70, oleVersion);
  w.text(3, userType);
  w.point(10, upperLeft);
  w.point(11, lowerRight);
  w.integer(71, oleObjectType);
  w.integer(72, tileMode);
  // The count is in bytes, and two hex digits make one byte.
  w.integer(90, static_cast<long long>(binaryData.size() / 2));
  // Cuts the digits into groups of 254, an even number, so no byte is split between two groups.
  // 600 digits give 254, 254 and 92, with a count of 300 above.
  for (std::size_t k = 0; k < binaryData.size(); k += 254) w.raw(310, binaryData.substr(k, 254));
  w.raw(1, "OLE");
}

void OdDbProxyEntity::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (rec.code(i) == 90) applicationClassId = rec.toInt(i);
    else if (rec.code(i) == 91) proxyClassId = rec.toInt(i);
  }
}

// Proxies are not written to any version. Only the two class numbers are read from the record,
// which is not enough to write it again.
bool OdDbProxyEntity::dxfOutAs(DxfWriter&) const { return false; }

// Keeps the groups as pairs of code and text without interpreting them, so callers can still look
// at an entity of an unknown kind. At most 100000 groups are stored; the rest of the record is
// ignored.
void OdDbGenericEntity::dxfInFields(DxfInRecord& rec) {
  for (std::size_t i = 0; i < rec.size() && fields.size() < 100000; ++i)
    fields.push_back({rec.code(i), rec.toText(i)});
}

// Like a proxy, an entity of an unknown kind is available after reading but is left out when
// saving.
bool OdDbGenericEntity::dxfOutAs(DxfWriter&) const { return false; }
