// Entity getters of the CAD path: each checks its arguments, reads one property of the
// entity behind its handle and hands one value back to the script.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "converter/colornumbers.h"
#include "converter/dumper.h"
#include "converter/jsteigha.h"
#include "converter/jsteighafunctions.h"

namespace {

// The registered name of the running function ("js_teigha_x" -> "teigha_x").
#define NAME (__func__ + 3)
#define CHECK(...) checkJsTeighaArgs(ctx, NAME, {__VA_ARGS__})

[[noreturn]] void TypeErrorOf(duk_context* ctx, const std::string& msg) {
  (void)duk_error(ctx, DUK_ERR_TYPE_ERROR, "%s", msg.c_str());
  std::abort();  // not reached
}

// The database object behind argument i after the check passed it as one of class T.
template <class T>
const T& Kit(duk_context* ctx, duk_idx_t i) {
  return *static_cast<const T*>(jsTeighaKitObjectOf(duk_get_pointer(ctx, i)));
}

// The entity behind argument 0 of a "ptr_OdDbEntity" getter.
const OdDbEntity& EntityArg(duk_context* ctx, const char* name) {
  const OdDbEntity* e = OdDbEntity::cast(jsTeighaKitObjectOf(duk_get_pointer(ctx, 0)));
  if (!e) TypeErrorOf(ctx, std::string(name) + " param 0 should be a ptr_OdDbEntity");
  return *e;
}

// The polyline behind argument 0 of a polyline getter as a light-weight polyline. A 2-D
// polyline is read through a light-weight copy of its outline (erased vertices and spline
// frame control points left out), made again only when the handle or the vertex count
// changes; a handle value is never given out twice, so it names one polyline for good.
// 3-D polylines, which the check also passes, are refused.
const OdDbPolyline& LwPolylineArg(duk_context* ctx, const char* name) {
  void* handle = duk_get_pointer(ctx, 0);
  const OdDbObject* o = jsTeighaKitObjectOf(handle);
  if (const OdDbPolyline* pl = OdDbPolyline::cast(o)) return *pl;
  if (const OdDb2dPolyline* pl2 = OdDb2dPolyline::cast(o)) {
    static struct {
      void* handle = nullptr;
      std::size_t count = 0;
      std::unique_ptr<OdDbPolyline> copy;
    } cache;
    if (!cache.copy || cache.handle != handle || cache.count != pl2->vertices().size()) {
      auto copy = std::make_unique<OdDbPolyline>();
      for (const OdDbVertex* v : pl2->vertices()) {
        if (v->isErased() || (v->vertexFlags & 16)) continue;
        OdDbPolyline::Vertex lv;
        lv.pt = CadPoint2d(v->position.x, v->position.y);
        const OdDb2dVertex* v2 = OdDb2dVertex::cast(v);
        if (v2) lv.bulge = v2->bulge;
        copy->vertices.push_back(lv);
        if (v2) copy->setWidthsAt(copy->numVerts() - 1, v2->startWidth, v2->endWidth);
      }
      copy->closed = pl2->isClosed();
      copy->elevation = pl2->elevation;
      copy->setThickness(pl2->thickness);
      copy->setNormal(pl2->normal);
      cache.copy = std::move(copy);
      cache.handle = handle;
      cache.count = pl2->vertices().size();
    }
    return *cache.copy;
  }
  TypeErrorOf(ctx, std::string(name) + " argument 0 is of type " + jsTeighaClassName(o->isA()) +
                       ", should be OdDbPolyline");
}

int IntArg(duk_context* ctx, duk_idx_t i) { return duk_get_int(ctx, i); }

duk_ret_t PushPoint(duk_context* ctx, const CadPoint3d& p) {
  duk_push_pointer(ctx, jsTeighaPointHandle(p.x, p.y));
  return 1;
}
duk_ret_t PushPoint(duk_context* ctx, const CadVector3d& v) {
  duk_push_pointer(ctx, jsTeighaPointHandle(v.x, v.y));
  return 1;
}
duk_ret_t PushNumber(duk_context* ctx, double v) {
  duk_push_number(ctx, v);
  return 1;
}
duk_ret_t PushFlag(duk_context* ctx, bool v) {
  duk_push_boolean(ctx, v);
  return 1;
}
duk_ret_t PushText(duk_context* ctx, const std::string& text) {
  pushScriptText(ctx, text);
  return 1;
}

// Index message of the vertex getters, then the engine's generic error.
duk_ret_t BadIndex(const char* message, int index) {
  std::printf("%s%d\n", message, index);
  std::fflush(stdout);
  return DUK_RET_ERROR;
}

// Text style record of a text (the database's default style when it names none).
const OdDbTextStyleTableRecord& TextStyle(OdDbObjectId id) { return *id.safeOpen<OdDbTextStyleTableRecord>(); }

}  // namespace

#define GETTER(name, Cls, push, expr)      \
  duk_ret_t js_##name(duk_context* ctx) {  \
    CHECK("ptr_" #Cls);                    \
    const Cls& e = Kit<Cls>(ctx, 0);       \
    return push(ctx, (expr));              \
  }

// ---------------------------------------------------------------------------- any entity

// The colour number: 256 by layer (also a colour the file gives as negative or none), 0 by
// block, 1..255; a true colour the number whose own colour it is, and one that is no number's
// own colour kTrueColorBase + its red + green * 256 + blue * 65536, which
// teigha_object_set_color takes as that colour.
duk_ret_t js_teigha_getEntityColor(duk_context* ctx) {
  CHECK("ptr_OdDbEntity");
  const OdDbEntity& e = EntityArg(ctx, NAME);
  const OdCmEntityColor& c = e.color;
  if (e.colorNumberRead() < 0 || c.isByLayer()) return PushNumber(ctx, 256);
  if (c.isByColor()) return PushNumber(ctx, entityColorOfTrueColor(c.red(), c.green(), c.blue()));
  const int number = c.colorIndex();
  return PushNumber(ctx, number >= 0 && number <= 255 ? number : 256);
}

duk_ret_t js_teigha_getEntityLayer(duk_context* ctx) {
  CHECK("ptr_OdDbEntity");
  const OdDbEntity& e = EntityArg(ctx, NAME);
  const std::string name = e.layer();
  // The layer table of the walked database (of the entity's own outside a walk).
  OdDbDatabase* db = currentDatabase ? currentDatabase : e.database();
  int found = 0;
  if (db) {
    const auto* table = db->getLayerTableId().safeOpen<OdDbLayerTable>();
    int position = 0;
    for (const OdDbObjectId& id : table->newIterator(true)) {
      if (id.safeOpen<OdDbLayerTableRecord>()->getName() == name) found = position;
      ++position;
    }
  }
  return PushNumber(ctx, found);
}

duk_ret_t js_teigha_getEntityLayerName(duk_context* ctx) {
  CHECK("ptr_OdDbEntity");
  return PushText(ctx, EntityArg(ctx, NAME).layer());
}

// The name of the block table record that holds the entity ("*Model_Space" for model space);
// the empty text for an entity that no record holds.
duk_ret_t js_teigha_getEntityBlockName(duk_context* ctx) {
  CHECK("ptr_OdDbEntity");
  const OdDbObject* owner = EntityArg(ctx, NAME).ownerId().openObject();
  const auto* record = owner ? OdDbBlockTableRecord::cast(owner) : nullptr;
  return PushText(ctx, record ? record->getName() : std::string());
}

duk_ret_t js_teigha_getEntityLineStyle(duk_context* ctx) {
  CHECK("ptr_OdDbEntity");
  return PushText(ctx, EntityArg(ctx, NAME).linetype());
}

// Where an arc, circle, text or ellipse lies, by its extrusion direction: 1 in the drawing's
// plane seen from above (0, 0, 1), -1 seen from below (0, 0, -1), where its object coordinates
// are mirrored in x; 0 in any other plane. Other kinds give 1.
duk_ret_t js_teigha_getEntityExtrusion(duk_context* ctx) {
  CHECK("ptr_OdDbEntity");
  const OdDbEntity& e = EntityArg(ctx, NAME);
  CadVector3d n = CadVector3d::kZAxis();
  if (const auto* arc = OdDbArc::cast(&e))
    n = arc->normal();
  else if (const auto* circle = OdDbCircle::cast(&e))
    n = circle->normal();
  else if (const auto* text = OdDbText::cast(&e))
    n = text->normal();
  else if (const auto* ellipse = OdDbEllipse::cast(&e))
    n = ellipse->normal;
  return PushNumber(ctx, extrusionSense(n));
}

// ---------------------------------------------------------------------------- points

duk_ret_t js_teigha_get_x(duk_context* ctx) {
  CHECK("ptr_OdDbEntity");
  const CadPoint2d* p = jsTeighaPointOf(duk_get_pointer(ctx, 0));
  if (!p) TypeErrorOf(ctx, std::string(NAME) + " param 0 should be a point");
  return PushNumber(ctx, p->x);
}

duk_ret_t js_teigha_get_y(duk_context* ctx) {
  CHECK("ptr_OdDbEntity");
  const CadPoint2d* p = jsTeighaPointOf(duk_get_pointer(ctx, 0));
  if (!p) TypeErrorOf(ctx, std::string(NAME) + " param 0 should be a point");
  return PushNumber(ctx, p->y);
}

// ---------------------------------------------------------------------------- polylines

duk_ret_t js_teigha_get_point_count(duk_context* ctx) {
  CHECK("ptr_OdDbPolyline");
  return PushNumber(ctx, LwPolylineArg(ctx, NAME).numVerts());
}

duk_ret_t js_teigha_isPolylineClosed(duk_context* ctx) {
  CHECK("ptr_OdDbPolyline");
  return PushFlag(ctx, Kit<OdDbCurve>(ctx, 0).isClosed());
}

duk_ret_t js_teigha_poly_get_point(duk_context* ctx) {
  CHECK("ptr_OdDbPolyline", "int");
  const OdDbPolyline& pl = LwPolylineArg(ctx, NAME);
  int i = IntArg(ctx, 1);
  if (i < 0 || static_cast<unsigned>(i) >= pl.numVerts())
    return BadIndex("Javascript error: getting invalid point number from a polyline ", i);
  return PushPoint(ctx, pl.getPointAt(static_cast<unsigned>(i)));
}

duk_ret_t js_teigha_getSegmentType(duk_context* ctx) {
  CHECK("ptr_OdDbPolyline", "int");
  // A negative index counts as a very large one.
  return PushNumber(ctx, LwPolylineArg(ctx, NAME).segType(static_cast<unsigned>(IntArg(ctx, 1))));
}

duk_ret_t js_teigha_getSegmentWidth(duk_context* ctx) {
  CHECK("ptr_OdDbPolyline", "int");
  double startWidth = 0, endWidth = 0;
  LwPolylineArg(ctx, NAME).getWidthsAt(static_cast<unsigned>(IntArg(ctx, 1)), startWidth, endWidth);
  return PushNumber(ctx, startWidth);
}

duk_ret_t js_teigha_getSegmentBulge(duk_context* ctx) {
  CHECK("ptr_OdDbPolyline", "int");
  const OdDbPolyline& pl = LwPolylineArg(ctx, NAME);
  const auto i = static_cast<unsigned>(IntArg(ctx, 1));
  // An arc segment's own vertex holds its bulge (asking the whole polyline whether it has one
  // would make reading every segment grow with the square of the vertex count).
  if (pl.segType(i) == OdDbPolyline::kArc) return PushNumber(ctx, pl.getBulgeAt(i));
  return PushNumber(ctx, 0);
}

// ---------------------------------------------------------------------------- texts

GETTER(teigha_getTextString, OdDbText, PushText, e.textString)
GETTER(teigha_getHMode, OdDbText, PushNumber, e.horizontalMode)
GETTER(teigha_getTextPosition, OdDbText, PushPoint, e.position)
GETTER(teigha_getTextHeight, OdDbText, PushNumber, e.height)
GETTER(teigha_getTextRotation, OdDbText, PushNumber, e.rotation)
GETTER(teigha_getTextStyle_name, OdDbText, PushText, TextStyle(e.textStyleOrDefault()).getName())
GETTER(teigha_getArcAlignedTextStyle_name, OdDbText, PushText, TextStyle(e.textStyleOrDefault()).getName())
GETTER(teigha_getArcAlignedTextHeight, OdDbText, PushNumber, TextStyle(e.textStyleOrDefault()).textSize)

// ---------------------------------------------------------------------------- multilines

GETTER(teigha_get_mline_point_count, OdDbMline, PushNumber, e.numVertices())
GETTER(teigha_getMLineStyle, OdDbMline, PushText, toString(e.style))
GETTER(teigha_getMLineIsClosed, OdDbMline, PushFlag, e.isClosed())
GETTER(teigha_getMLineScale, OdDbMline, PushNumber, e.scale)
GETTER(teigha_getMLineSuppressStartCaps, OdDbMline, PushFlag, e.supressStartCaps())
GETTER(teigha_getMLineSuppressEndCaps, OdDbMline, PushFlag, e.supressEndCaps())

duk_ret_t js_teigha_mline_get_point(duk_context* ctx) {
  CHECK("ptr_OdDbMline", "int");
  const OdDbMline& ml = Kit<OdDbMline>(ctx, 0);
  int i = IntArg(ctx, 1);
  if (i < 0 || i >= ml.numVertices())
    return BadIndex("Javascript error: getting invalid point number from a multiline ", i);
  return PushPoint(ctx, ml.vertexAt(i));
}

// ---------------------------------------------------------------------------- multitexts

GETTER(teigha_getMTextString, OdDbMText, PushText, e.contents)
GETTER(teigha_getMTextPosition, OdDbMText, PushPoint, e.location)
GETTER(teigha_getMTextHeight, OdDbMText, PushNumber, e.textHeight)
GETTER(teigha_getMTextAngle, OdDbMText, PushNumber, e.rotation())
GETTER(teigha_getMTextStyle_name, OdDbMText, PushText, TextStyle(e.textStyleOrDefault()).getName())
GETTER(teigha_getMTextAttachment, OdDbMText, PushNumber, e.attachment)
GETTER(teigha_getMTextBGFillOn, OdDbMText, PushFlag, e.backgroundFill())
GETTER(teigha_getMTextBoxWidth, OdDbMText, PushNumber, e.actualWidth())
GETTER(teigha_getMTextBoxHeight, OdDbMText, PushNumber, e.actualHeight())

duk_ret_t js_teigha_mtext_get_point(duk_context* ctx) {
  CHECK("ptr_OdDbMText", "int");
  const OdDbMText& mt = Kit<OdDbMText>(ctx, 0);
  int i = IntArg(ctx, 1);
  if (i < 0 || i > 3)
    return BadIndex("Javascript error: getting invalid point number for a multitext bounding box ", i);
  return PushPoint(ctx, mt.getBoundingPoints()[static_cast<std::size_t>(i)]);
}

// ---------------------------------------------------------------------------- splines

duk_ret_t js_teigha_spline_get_point(duk_context* ctx) {
  CHECK("ptr_OdDbSpline", "double");
  const OdDbSpline& sp = Kit<OdDbSpline>(ctx, 0);
  const double t = duk_get_number(ctx, 1);
  if (!(t >= 0 && t <= 1))
    (void)duk_error(ctx, DUK_ERR_RANGE_ERROR, "Spline point lookup with parameter out of range 0-1 ");
  const int n = sp.numControlPoints();
  if (sp.degree < 1 || sp.degree >= n)
    (void)duk_error(ctx, DUK_ERR_ERROR, "Spline of degree %d needs more than %d control points, it has %d", sp.degree,
                    sp.degree, n);
  if (!sp.isValidCurve())
    (void)duk_error(ctx, DUK_ERR_ERROR, "Spline knots or weights do not define a curve");
  std::printf("number of control points for spline is %d or %d\n", 2 * n, n);
  std::fflush(stdout);
  // The parameter runs over the spline's own knot range.
  const double lo = sp.startParam(), hi = sp.endParam();
  const double u = t >= 1 ? hi : lo + t * (hi - lo);
  return PushPoint(ctx, sp.evaluate(u));
}

GETTER(teigha_getSplineIsClosed, OdDbSpline, PushFlag, e.isClosed())

duk_ret_t js_teigha_getNumSegments(duk_context* ctx) {
  CHECK("ptr_OdDbSpline");
  const OdDbSpline& sp = Kit<OdDbSpline>(ctx, 0);
  const int k = sp.numKnots();
  return PushNumber(ctx, k < 2 ? 0 : sp.isClosed() ? k : k - 1);
}

// ---------------------------------------------------------------------------- dimensions

GETTER(teigha_getArcPoint, OdDb2LineAngularDimension, PushPoint, e.arcPoint)
GETTER(teigha_getxLine1Start, OdDb2LineAngularDimension, PushPoint, e.xLine1Start)
GETTER(teigha_getxLine1End, OdDb2LineAngularDimension, PushPoint, e.xLine1End)
GETTER(teigha_getxLine2Start, OdDb2LineAngularDimension, PushPoint, e.xLine2Start)
GETTER(teigha_getxLine2End, OdDb2LineAngularDimension, PushPoint, e.xLine2End())

GETTER(teigha_getDimLinePoint, OdDbAlignedDimension, PushPoint, e.dimLinePoint())
GETTER(teigha_getOblique, OdDbAlignedDimension, PushNumber, e.oblique)
GETTER(teigha_getAlignedXLine1, OdDbAlignedDimension, PushPoint, e.xLine1Point)
GETTER(teigha_getAlignedXLine2, OdDbAlignedDimension, PushPoint, e.xLine2Point)

GETTER(teigha_getArcDimArcPoint, OdDbArcDimension, PushPoint, e.arcPoint())
GETTER(teigha_getArcDimCenterPoint, OdDbArcDimension, PushPoint, e.centerPoint)

GETTER(teigha_getDiaDimChordPoint, OdDbDiametricDimension, PushPoint, e.chordPoint)
GETTER(teigha_getDiaDimFarChordPoint, OdDbDiametricDimension, PushPoint, e.farChordPoint())
GETTER(teigha_getDiaDimLeader, OdDbDiametricDimension, PushNumber, e.leaderLength)

GETTER(teigha_getOrdDimDefiningPoint, OdDbOrdinateDimension, PushPoint, e.definingPoint)
GETTER(teigha_getOrdDimUsingX, OdDbOrdinateDimension, PushFlag, e.isUsingXAxis())
GETTER(teigha_getOrdDimUsingY, OdDbOrdinateDimension, PushFlag, e.isUsingYAxis())
GETTER(teigha_getOrdDimLeaderPoint, OdDbOrdinateDimension, PushPoint, e.leaderEndPoint)
GETTER(teigha_getOrdDimOriginPoint, OdDbOrdinateDimension, PushPoint, e.origin())

GETTER(teigha_getRadDimCenterPoint, OdDbRadialDimension, PushPoint, e.center())
GETTER(teigha_getRadDimChordPoint, OdDbRadialDimension, PushPoint, e.chordPoint)
GETTER(teigha_getRadDimLeader, OdDbRadialDimension, PushNumber, e.leaderLength)

// ---------------------------------------------------------------------------- curves

GETTER(teigha_getArcCenter, OdDbArc, PushPoint, e.center)
GETTER(teigha_getRadius, OdDbArc, PushNumber, e.radius)
GETTER(teigha_getStartAngle, OdDbArc, PushNumber, e.startAngle)
GETTER(teigha_getEndAngle, OdDbArc, PushNumber, e.endAngle)

GETTER(teigha_getCircleCenter, OdDbCircle, PushPoint, e.center)
GETTER(teigha_getCircleRadius, OdDbCircle, PushNumber, e.radius)

GETTER(teigha_getEllipseCenter, OdDbEllipse, PushPoint, e.center)
GETTER(teigha_getMajorAxis, OdDbEllipse, PushPoint, e.majorAxis)
GETTER(teigha_getMinorAxis, OdDbEllipse, PushPoint, e.minorAxis())
GETTER(teigha_getEllipseStartAngle, OdDbEllipse, PushNumber, e.startAngle())
GETTER(teigha_getEllipseEndAngle, OdDbEllipse, PushNumber, e.endAngle())

GETTER(teigha_getLineStart, OdDbLine, PushPoint, e.startPoint)
GETTER(teigha_getLineEnd, OdDbLine, PushPoint, e.endPoint)

GETTER(teigha_getRayBasePoint, OdDbRay, PushPoint, e.basePoint)
GETTER(teigha_getRayDir, OdDbRay, PushPoint, e.unitDir)
GETTER(teigha_getXlineBasePoint, OdDbXline, PushPoint, e.basePoint)
GETTER(teigha_getXlineDir, OdDbXline, PushPoint, e.unitDir)

// ---------------------------------------------------------------------------- arc-aligned texts

GETTER(teigha_getArcAlignedTextCenter, OdDbArcAlignedText, PushPoint, e.center)
GETTER(teigha_getArcAlignedTextRadius, OdDbArcAlignedText, PushNumber, e.radius)
GETTER(teigha_getArcAlignedTextStartAngle, OdDbArcAlignedText, PushNumber, e.startAngle)
GETTER(teigha_getArcAlignedTextEndAngle, OdDbArcAlignedText, PushNumber, e.endAngle)
GETTER(teigha_getArcAlignedTextString, OdDbArcAlignedText, PushText, e.textString)
GETTER(teigha_getArcAlignedTextOffset, OdDbArcAlignedText, PushNumber, e.offsetFromArc)
GETTER(teigha_getArcAlignedTextSize, OdDbArcAlignedText, PushNumber, e.textSize)
GETTER(teigha_getArcAlignedTextFontFile, OdDbArcAlignedText, PushText, e.fontFile)

// ---------------------------------------------------------------------------- block references

duk_ret_t js_teigha_getBlkRefName(duk_context* ctx) {
  CHECK("ptr_OdDbBlockReference");
  OdDbObject* o = Kit<OdDbBlockReference>(ctx, 0).blockTableRecord.openObject();
  if (!o) return PushText(ctx, "");
  const auto* record = OdDbBlockTableRecord::cast(o);
  if (!record) throw OdError(OdResult::eNotThatKindOfClass);
  return PushText(ctx, record->getName());
}

GETTER(teigha_getBlkRefPosition, OdDbBlockReference, PushPoint, e.position)
GETTER(teigha_getBlkRefRotation, OdDbBlockReference, PushNumber, e.rotation)
GETTER(teigha_getBlkRefScale_x, OdDbBlockReference, PushNumber, e.scaleFactors.x)
GETTER(teigha_getBlkRefScale_y, OdDbBlockReference, PushNumber, e.scaleFactors.y)

// ---------------------------------------------------------------------------- OLE frames, proxies

GETTER(teigha_getOLEUpperLeftPoint, OdDbOle2Frame, PushPoint, e.position()[0])
GETTER(teigha_getOLELowerRightPoint, OdDbOle2Frame, PushPoint, e.position()[3])
GETTER(teigha_getOLERotation, OdDbOle2Frame, PushNumber, e.rotation())

GETTER(teigha_getProxyClassName, OdDbProxyEntity, PushText, e.originalClassName)
GETTER(teigha_getProxyAppDescr, OdDbProxyEntity, PushText, e.applicationDescription)
GETTER(teigha_getProxyDXFName, OdDbProxyEntity, PushText, e.originalDxfName)
