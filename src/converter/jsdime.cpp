/*
 * Gives scripts in a Duktape heap the native functions that read the current DXF entity, build the
 * drawing model and write a new DXF file. registerJsDimeFunctions() makes them global, and they
 * work on the one JsDimeState that setJsDimeState() installed, which must happen before a script
 * calls them. Scripts refer to objects, points, arrows and entities through tagged numbers dressed
 * as pointers, which are decoded and tested before use. A typical function checks its arguments
 * with CHECK, reads them through the ...Arg helpers, changes or queries the state, and pushes at
 * most one result. Bad arguments end the call through duk_error, which does not return.
 */
#include "converter/jsdime.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "converter/colornumbers.h"
#include "converter/convstring.h"
#include "converter/scriptengine.h"
#include "cad/codepages.h"

namespace {

// Not owned. State() dereferences it without a test, so it has to be set while scripts can run.
JsDimeState* g_state = nullptr;

// The kind sits in the three low bits of a handle, so values must stay within 1 to 7. Zero is left
// out so that a null pointer matches no kind.
enum HandleKind : std::uintptr_t { kObject = 1, kPoint = 2, kArrow = 3, kEntity = 4, kWritten = 5 };
constexpr std::uintptr_t kKindMask = 7;

// Packs an index and its kind into a pointer value that is never dereferenced. Index 2 of kind
// kPoint gives (2 + 1) * 8 + 2 = 26; adding 1 keeps the upper part nonzero even for index 0.
void* MakeHandle(std::uint64_t index, HandleKind kind) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>((index + 1) << 3) | kind);
}

// Index behind a handle of the kind; false for another kind or no handle.
bool HandleIndex(void* handle, HandleKind kind, std::uint64_t& index) {
  // Reverses MakeHandle: 26 has the low bits 2 (kPoint) and the upper part 3, hence index 2. The
  // index is left untouched on failure, and whether it lies within its table is for the caller to
  // test.
  auto v = reinterpret_cast<std::uintptr_t>(handle);
  if ((v & kKindMask) != kind || (v >> 3) == 0) return false;
  index = (v >> 3) - 1;
  return true;
}

JsDimeState& State() { return *g_state; }

// Completes the message that checkJsDimeArgs() begins with the function name and the parameter
// number.
const char* TypeEnding(JsArg t) {
  switch (t) {
    case JsArg::String: return " should be a string";
    case JsArg::Double: return " should be a float";
    case JsArg::Int: return " should be a int";
    case JsArg::SvObject: return " should be an object";
    case JsArg::SvPoint: return " should be a point";
    case JsArg::SvArrow: return " should be an arrow";
    case JsArg::DimeEntity: return " should be an entity";
    case JsArg::DimePoly: return " should be a poly";
    case JsArg::DimeText: return " should be a text";
    case JsArg::DimeLine: return " should be a line";
    case JsArg::DimeCircle: return " should be a circle";
    case JsArg::DimeArc: return " should be an arc";
    case JsArg::DimeSpline: return " should be a spline";
  }
  return "";
}

// Covers the argument types tied to one entity kind. DimeEntity would come out as Other, so
// ArgFits() accepts it before comparing kinds.
DxfKind KindOfArg(JsArg t) {
  switch (t) {
    case JsArg::DimePoly: return DxfKind::Polyline;
    case JsArg::DimeText: return DxfKind::Text;
    case JsArg::DimeLine: return DxfKind::Line;
    case JsArg::DimeCircle: return DxfKind::Circle;
    case JsArg::DimeArc: return DxfKind::Arc;
    case JsArg::DimeSpline: return DxfKind::Spline;
    default: return DxfKind::Other;
  }
}

// Tells whether argument i can be used as type t. The table bounds tested here are what allow
// ObjectArg(), PointArg() and ArrowArg() to index without a test of their own.
bool ArgFits(duk_context* ctx, duk_idx_t i, JsArg t) {
  const JsDimeState& s = State();
  std::uint64_t index = 0;
  switch (t) {
    case JsArg::String: return duk_is_string(ctx, i);
    case JsArg::Double:
    // A fraction passes as Int as well; duk_get_int later drops the part after the point, so 2.9
    // is used as 2.
    case JsArg::Int: return duk_is_number(ctx, i);
    case JsArg::SvObject:
      return duk_is_pointer(ctx, i) && HandleIndex(duk_get_pointer(ctx, i), kObject, index) &&
             index < s.drawing.objects.size();
    case JsArg::SvPoint:
      return duk_is_pointer(ctx, i) && HandleIndex(duk_get_pointer(ctx, i), kPoint, index) &&
             index < s.points.size();
    case JsArg::SvArrow:
      // A slot is null once its arrow was replaced, so a handle the script kept from before is
      // refused instead of reaching a dead arrow.
      return duk_is_pointer(ctx, i) && HandleIndex(duk_get_pointer(ctx, i), kArrow, index) &&
             index < s.arrows.size() && s.arrows[index] != nullptr;
    default: {
      if (!duk_is_pointer(ctx, i)) return false;
      // An entity made for the DXF being written; of no readable kind.
      if (t == JsArg::DimeEntity && HandleIndex(duk_get_pointer(ctx, i), kWritten, index))
        return s.dxfModel.HasEntity(index);
      // An entity read: only the one being handed to the script is alive.
      if (!s.entity || duk_get_pointer(ctx, i) != s.EntityHandle()) return false;
      // At this point the handle is known to be that of the current entity; a specific type such
      // as DimeLine must also match the entity's kind.
      return t == JsArg::DimeEntity || s.entity->Kind() == KindOfArg(t);
    }
  }
}

// The message goes through "%s" because it may hold a percent sign, which must not be taken as a
// format.
[[noreturn]] void ThrowType(duk_context* ctx, const std::string& msg) {
  (void)duk_error(ctx, DUK_ERR_TYPE_ERROR, "%s", msg.c_str());
  std::abort();  // not reached

}

// ---- argument access after the check ----

int IntArg(duk_context* ctx, duk_idx_t i) { return duk_get_int(ctx, i); }
// NaN and infinity are numbers to JavaScript and pass the argument check; functions that write to
// the DXF file filter them with WriteNumber().
double DoubleArg(duk_context* ctx, duk_idx_t i) { return duk_get_number(ctx, i); }
// The string without conversion, as used for keywords. A value that is not a string gives an empty
// text.
AnsiString RawTextArg(duk_context* ctx, duk_idx_t i) {
  const char* s = duk_get_string(ctx, i);
  return AnsiString(s ? s : "");
}
// A text for the drawing, which keeps UTF-8.
AnsiString TextArg(duk_context* ctx, duk_idx_t i) { return AnsiString(ScriptTextToUtf8(RawTextArg(ctx, i).str())); }
// Call only after CHECK has accepted the argument as SvObject: the result of HandleIndex is
// ignored here, so a foreign handle would silently select object 0.
ModelObject& ObjectArg(duk_context* ctx, duk_idx_t i) {
  std::uint64_t index = 0;
  HandleIndex(duk_get_pointer(ctx, i), kObject, index);
  return *State().drawing.objects[index];
}
// Like ObjectArg(), depends on an earlier CHECK, here for SvPoint.
ModelPoint& PointArg(duk_context* ctx, duk_idx_t i) {
  std::uint64_t index = 0;
  HandleIndex(duk_get_pointer(ctx, i), kPoint, index);
  return *State().points[index];
}
// Depends on an earlier CHECK for SvArrow, which also rules out the null slots of replaced arrows.
ModelArrow& ArrowArg(duk_context* ctx, duk_idx_t i) {
  std::uint64_t index = 0;
  HandleIndex(duk_get_pointer(ctx, i), kArrow, index);
  return *State().arrows[index];
}
// Needs an entity being read. A check for a specific type such as DimeText guarantees one, but
// DimeEntity does not, since it also accepts entities made for writing.
const DxfEntityView& EntityArg() { return *State().entity; }

// Index argument of an indexed reader, tested against its bound.
int IndexArg(duk_context* ctx, duk_idx_t i, int count) {
  // Valid indexes run from 0 to count - 1: with a count of 2, both 0 and 1 pass, while 2 and -1
  // throw. A count of 0 refuses every index.
  int index = IntArg(ctx, i);
  if (index < 0 || index >= count) ThrowType(ctx, "Out of range");
  return index;
}

// The length is passed along, so the text does not have to end at its first zero byte.
void PushText(duk_context* ctx, const std::string& utf8) { duk_push_lstring(ctx, utf8.data(), utf8.size()); }

// __func__ is the C++ name, and + 3 skips its "js_" prefix: inside js_object_new the errors speak
// of "object_new". Use it only directly in a function defined with FN, because in a helper the
// name would be cut wrongly.
#define CHECK(...) checkJsDimeArgs(ctx, __func__ + 3, {__VA_ARGS__})
// Defines a script function under the prefix that CHECK strips and REG adds again; the three have
// to change together.
#define FN(name) duk_ret_t js_##name(duk_context* ctx)
// The do-while makes the two statements one, so the macro also works after an if without braces.
// Returning 1 tells Duktape that the top of the stack is the result; a function that returns 0
// gives the script undefined.
#define RETURN_NUMBER(expr)          \
  do {                               \
    duk_push_number(ctx, (expr));    \
    return 1;                        \
  } while (0)

// ---- entity readers ----

FN(_get_entity) {
  // Gives a null pointer when no entity is being read; the checked readers then refuse it.
  duk_push_pointer(ctx, State().EntityHandle());
  return 1;
}

FN(dime_get_group_id) {
  CHECK();
  // Hands out the current number and then raises the counter, so successive calls get successive
  // ids.
  RETURN_NUMBER(State().groupCounter++);
}

FN(dime_get_color) {
  CHECK(JsArg::DimeEntity);
  std::uint64_t id = 0;
  // Entities made for writing are answered here, before EntityArg(), because there may be no
  // entity being read.
  if (HandleIndex(duk_get_pointer(ctx, 0), kWritten, id)) RETURN_NUMBER(State().dxfModel.EntityColor(id));
  // A true colour (group 420) as the CAD path gives it, unless group 62 marks the colour off.
  const DxfEntityView& e = EntityArg();
  const int rgb = e.TrueColor();
  // Splits the packed value into its bytes: 0xFF8000 gives red 255, green 128 and blue 0. A
  // negative TrueColor() or a negative Color() skips this and returns Color() unchanged.
  if (rgb >= 0 && e.Color() >= 0) RETURN_NUMBER(entityColorOfTrueColor(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
  RETURN_NUMBER(e.Color());
}

// The layer of the entity being read (the path's readers give it no other way).
FN(dime_get_layer_name) {
  CHECK(JsArg::DimeEntity);
  std::uint64_t id = 0;
  // CHECK lets entities made for writing through as DimeEntity, but EntityArg() can only serve the
  // one being read, so the others are refused here.
  if (HandleIndex(duk_get_pointer(ctx, 0), kWritten, id) || !State().entity)
    ThrowType(ctx, "dime_get_layer_name param 0 should be an entity being read");
  PushText(ctx, EntityArg().LayerName());
  return 1;
}

// 1 when the walk hands the entity being read over as part of a block reference's contents
// (placed by it), 0 when it comes from the ENTITIES section or from a block's definition.
FN(dime_entity_is_placed) {
  CHECK(JsArg::DimeEntity);
  std::uint64_t id = 0;
  // Needed for the same reason as in dime_get_layer_name: without it, a written entity's handle
  // would be answered with data of the entity being read.
  if (HandleIndex(duk_get_pointer(ctx, 0), kWritten, id) || !State().entity)
    ThrowType(ctx, "dime_entity_is_placed param 0 should be an entity being read");
  RETURN_NUMBER(EntityArg().Placed() ? 1 : 0);
}

FN(dime_poly_get_point_count) {
  CHECK(JsArg::DimePoly);
  RETURN_NUMBER(EntityArg().PolyCount());
}
FN(dime_poly_get_point_x) {
  CHECK(JsArg::DimePoly, JsArg::Int);
  // The bound is taken from the same entity on each call, so a script that loops past the point
  // count gets "Out of range".
  RETURN_NUMBER(EntityArg().PolyX(IndexArg(ctx, 1, EntityArg().PolyCount())));
}
FN(dime_poly_get_point_y) {
  CHECK(JsArg::DimePoly, JsArg::Int);
  RETURN_NUMBER(EntityArg().PolyY(IndexArg(ctx, 1, EntityArg().PolyCount())));
}

FN(dime_text_get_words) {
  CHECK(JsArg::DimeText);
  // An entity without a text string gives null, which a script can tell apart from an empty
  // string.
  if (!EntityArg().HasTextString())
    duk_push_null(ctx);
  else
    PushText(ctx, EntityArg().TextString());
  return 1;
}
FN(dime_text_get_angle) {
  CHECK(JsArg::DimeText);
  RETURN_NUMBER(EntityArg().TextAngle());
}
FN(dime_text_get_height) {
  CHECK(JsArg::DimeText);
  RETURN_NUMBER(EntityArg().TextHeight());
}
FN(dime_text_get_width) {
  CHECK(JsArg::DimeText);
  RETURN_NUMBER(EntityArg().TextWidth());
}
FN(dime_text_get_x) {
  CHECK(JsArg::DimeText);
  RETURN_NUMBER(EntityArg().TextX());
}
FN(dime_text_get_y) {
  CHECK(JsArg::DimeText);
  RETURN_NUMBER(EntityArg().TextY());
}

FN(dime_line_get_x) {
  CHECK(JsArg::DimeLine, JsArg::Int);
  // A line has two ends, so the index is 0 or 1.
  RETURN_NUMBER(EntityArg().LineX(IndexArg(ctx, 1, 2)));
}
FN(dime_line_get_y) {
  CHECK(JsArg::DimeLine, JsArg::Int);
  RETURN_NUMBER(EntityArg().LineY(IndexArg(ctx, 1, 2)));
}

FN(dime_arc_get_center_x) {
  CHECK(JsArg::DimeArc);
  RETURN_NUMBER(EntityArg().ArcX());
}
FN(dime_arc_get_center_y) {
  CHECK(JsArg::DimeArc);
  RETURN_NUMBER(EntityArg().ArcY());
}
FN(dime_arc_get_radius) {
  CHECK(JsArg::DimeArc);
  RETURN_NUMBER(EntityArg().ArcRadius());
}
FN(dime_arc_get_start_angle) {
  CHECK(JsArg::DimeArc);
  RETURN_NUMBER(EntityArg().ArcStart());
}
FN(dime_arc_get_end_angle) {
  CHECK(JsArg::DimeArc);
  RETURN_NUMBER(EntityArg().ArcEnd());
}

FN(dime_spline_get_control_tolerance) {
  CHECK(JsArg::DimeSpline);
  RETURN_NUMBER(EntityArg().SplineControlTolerance());
}
FN(dime_spline_get_fit_tolerance) {
  CHECK(JsArg::DimeSpline);
  RETURN_NUMBER(EntityArg().SplineFitTolerance());
}
FN(dime_spline_get_knot_tolerance) {
  CHECK(JsArg::DimeSpline);
  RETURN_NUMBER(EntityArg().SplineKnotTolerance());
}
FN(dime_spline_get_degrees) {
  CHECK(JsArg::DimeSpline);
  RETURN_NUMBER(EntityArg().SplineDegree());
}
// Makes one reader per bit of the spline's flags, each giving 1 or 0. Flags of 11 (1 + 2 + 8) make
// closed, periodic and planar 1, and rational and linear 0.
#define SPLINE_FLAG(name, bit)                           \
  FN(name) {                                             \
    CHECK(JsArg::DimeSpline);                            \
    RETURN_NUMBER((EntityArg().SplineFlags() & (bit)) ? 1 : 0); \
  }
SPLINE_FLAG(dime_spline_is_closed, 1)
SPLINE_FLAG(dime_spline_is_periodic, 2)
SPLINE_FLAG(dime_spline_is_rational, 4)
SPLINE_FLAG(dime_spline_is_planar, 8)
SPLINE_FLAG(dime_spline_is_linear, 16)
FN(dime_spline_get_number_of_knots) {
  CHECK(JsArg::DimeSpline);
  RETURN_NUMBER(EntityArg().SplineKnotCount());
}
FN(dime_spline_get_knot_value) {
  CHECK(JsArg::DimeSpline, JsArg::Int);
  RETURN_NUMBER(EntityArg().SplineKnot(IndexArg(ctx, 1, EntityArg().SplineKnotCount())));
}
FN(dime_spline_get_number_of_controls) {
  CHECK(JsArg::DimeSpline);
  RETURN_NUMBER(EntityArg().SplineControlCount());
}
FN(dime_spline_get_control_x) {
  CHECK(JsArg::DimeSpline, JsArg::Int);
  RETURN_NUMBER(EntityArg().SplineControlX(IndexArg(ctx, 1, EntityArg().SplineControlCount())));
}
FN(dime_spline_get_control_y) {
  CHECK(JsArg::DimeSpline, JsArg::Int);
  RETURN_NUMBER(EntityArg().SplineControlY(IndexArg(ctx, 1, EntityArg().SplineControlCount())));
}
FN(dime_spline_has_weight) {
  CHECK(JsArg::DimeSpline);
  RETURN_NUMBER(EntityArg().SplineHasWeight() ? 1 : 0);
}
FN(dime_spline_get_number_of_weights) {
  CHECK(JsArg::DimeSpline);
  // Counts one weight per control point, whatever dime_spline_has_weight says.
  // dime_spline_get_weight uses the same bound.
  RETURN_NUMBER(EntityArg().SplineControlCount());
}
FN(dime_spline_get_weight) {
  CHECK(JsArg::DimeSpline, JsArg::Int);
  RETURN_NUMBER(EntityArg().SplineWeight(IndexArg(ctx, 1, EntityArg().SplineControlCount())));
}

FN(dime_circle_get_x) {
  CHECK(JsArg::DimeCircle);
  RETURN_NUMBER(EntityArg().CircleX());
}
FN(dime_circle_get_y) {
  CHECK(JsArg::DimeCircle);
  RETURN_NUMBER(EntityArg().CircleY());
}
FN(dime_circle_get_radius) {
  CHECK(JsArg::DimeCircle);
  RETURN_NUMBER(EntityArg().CircleRadius());
}

// ---- drawing building ----

FN(object_new) {
  CHECK(JsArg::String);
  // Upper case makes the comparison independent of how the script writes the type: "Text" is taken
  // and kept as "TEXT".
  AnsiString type = RawTextArg(ctx, 0).UpperCase();
  if (!(type == "TEXT" || type == "DIM" || type == "MARKER" || type == "POLY" || type == "INSERTION"))
    ThrowType(ctx, "Object type must be text, dim, marker, poly or insertion");
  JsDimeState& s = State();
  // The handle is the object's position in this list, so objects must not be removed or reordered
  // while a script holds handles.
  s.drawing.objects.push_back(std::make_unique<ModelObject>(type, &s.drawing.pointArena));
  duk_push_pointer(ctx, s.ObjectHandle(s.drawing.objects.size() - 1));
  return 1;
}

FN(object_group) {
  CHECK(JsArg::SvObject, JsArg::Int);
  ObjectArg(ctx, 0).groupId = IntArg(ctx, 1);
  return 0;
}

FN(object_color) {
  CHECK(JsArg::SvObject, JsArg::Int);
  // The script passes an entity colour, which is converted before it is stored; the model does not
  // hold the number as given.
  ObjectArg(ctx, 0).color = documentColorOfEntityColor(IntArg(ctx, 1));
  return 0;
}

FN(object_add_point) {
  CHECK(JsArg::SvObject, JsArg::Double, JsArg::Double, JsArg::String);
  // Lower case here, while object types are compared in upper case; the point keeps the lower-case
  // form.
  AnsiString type = RawTextArg(ctx, 3).LowerCase();
  if (!(type == "closed" || type == "open" || type == "xarc" || type == "corner" || type == "insertion"))
    ThrowType(ctx, "Point type must be open, closed, xarc, corner or insertion");
  ModelPoint& p = ObjectArg(ctx, 0).addPoint(type, DoubleArg(ctx, 1), DoubleArg(ctx, 2));
  // Records the point in the state, which lets the script hand it to add_arrow and the point_set_
  // functions later.
  duk_push_pointer(ctx, State().PointHandle(p));
  return 1;
}

FN(object_set_layer) {
  CHECK(JsArg::SvObject, JsArg::Int);
  ObjectArg(ctx, 0).layer = IntArg(ctx, 1);
  return 0;
}
FN(object_set_line_style) {
  CHECK(JsArg::SvObject, JsArg::Int);
  // The model keeps line style and pattern as text, so the number is formatted, unlike the layer
  // and line width, which are stored as integers.
  ObjectArg(ctx, 0).lineStyle = ConvNumberText(IntArg(ctx, 1));
  return 0;
}
FN(object_set_pattern) {
  CHECK(JsArg::SvObject, JsArg::Int);
  ObjectArg(ctx, 0).pattern = ConvNumberText(IntArg(ctx, 1));
  return 0;
}
FN(object_set_line_width) {
  CHECK(JsArg::SvObject, JsArg::Int);
  ObjectArg(ctx, 0).lineWidth = IntArg(ctx, 1);
  return 0;
}
FN(object_words) {
  CHECK(JsArg::SvObject, JsArg::String);
  ObjectArg(ctx, 0).text = TextArg(ctx, 1);
  return 0;
}
FN(object_angle) {
  CHECK(JsArg::SvObject, JsArg::Double);
  ObjectArg(ctx, 0).angle = DoubleArg(ctx, 1);
  return 0;
}
FN(object_size) {
  CHECK(JsArg::SvObject, JsArg::Double);
  ObjectArg(ctx, 0).size = DoubleArg(ctx, 1);
  return 0;
}

FN(add_arrow) {
  CHECK(JsArg::SvPoint, JsArg::Double, JsArg::Double, JsArg::String);
  ModelPoint& p = PointArg(ctx, 0);
  AnsiString name = TextArg(ctx, 3);
  JsDimeState& s = State();
  // Must run before newArrow(), while the old arrow can still be identified by its address. It
  // invalidates the handle the script may still have for that arrow.
  if (p.arrow) s.ArrowReplaced(p.arrow.get());
  ModelArrow& a = p.newArrow(name, DoubleArg(ctx, 1), DoubleArg(ctx, 2));
  duk_push_pointer(ctx, s.ArrowHandle(a));
  return 1;
}

FN(add_breakpoint) {
  CHECK(JsArg::SvArrow, JsArg::Double, JsArg::Double, JsArg::Int);
  int layer = IntArg(ctx, 3);
  // The layer must exist in the drawing already; a breakpoint never adds one.
  if (layer < 0 || layer >= static_cast<int>(State().drawing.layers.size())) ThrowType(ctx, "Layer out of range");
  insertArrowEntry(ArrowArg(ctx, 0), layer, DoubleArg(ctx, 1), DoubleArg(ctx, 2));
  // Returns the arrow handle that was passed in, so that calls adding several breakpoints can be
  // nested.
  duk_dup(ctx, 0);
  return 1;
}

FN(point_set_name) {
  CHECK(JsArg::SvPoint, JsArg::String);
  PointArg(ctx, 0).setName(TextArg(ctx, 1));
  return 0;
}
FN(point_set_notch_direction) {
  CHECK(JsArg::SvPoint, JsArg::Int);
  // Any nonzero direction is stored as 1.
  PointArg(ctx, 0).notchDir = IntArg(ctx, 1) != 0 ? 1 : 0;
  return 0;
}
FN(point_set_notch_type) {
  CHECK(JsArg::SvPoint, JsArg::String);
  // Names are matched without regard to case, and an unknown one throws before the point is
  // changed.
  AnsiString name = RawTextArg(ctx, 1).LowerCase();
  if (!(name == "none" || name == "notch" || name == "double_notch" || name == "tab" || name == "double_tab" ||
        name == "button"))
    ThrowType(ctx, "Notchtype muse be none, notch, double_notch, tab, double_tab or button");
  notchTypeFromName(PointArg(ctx, 0), name);
  return 0;
}

FN(dxf_scale) {
  CHECK();
  RETURN_NUMBER(State().scale);
}

FN(pause) {
  (void)ctx;
  // Without an interactive session the function returns at once, so a script with a pause does not
  // hang an unattended run. Output is flushed first so that it is visible while waiting.
  if (State().interactive) {
    std::fflush(stdout);
    (void)std::getchar();
  }
  return 0;
}

// Takes the layer number from parameter 0 and throws unless that layer exists. The reference
// points into the drawing's layer list, so do not hold it across a change of that list's size.
layerlist& LayerArg(duk_context* ctx) {
  int n = IntArg(ctx, 0);
  auto& layers = State().drawing.layers;
  if (n < 0 || n >= static_cast<int>(layers.size())) ThrowType(ctx, "Layer out of range");
  return layers[static_cast<std::size_t>(n)];
}

// The number truncated toward zero, as a 32-bit integer.
int TruncArg(duk_context* ctx, duk_idx_t i) { return duk_get_int(ctx, i); }

FN(set_layer_color) {
  CHECK(JsArg::Int, JsArg::Int);
  layerlist& l = LayerArg(ctx);
  // The layer was looked up first, so a bad layer number throws before the colour is read.
  l.color = ColorType::FromPacked(TruncArg(ctx, 1));
  return 0;
}
FN(set_layer_cut_ratio) {
  CHECK(JsArg::Int, JsArg::Int);
  LayerArg(ctx).cutRatio = TruncArg(ctx, 1);
  return 0;
}
FN(set_layer_visible) {
  CHECK(JsArg::Int, JsArg::Int);
  LayerArg(ctx).on = TruncArg(ctx, 1);
  return 0;
}
FN(set_layer_name) {
  CHECK(JsArg::Int, JsArg::String);
  layerlist& l = LayerArg(ctx);
  l.name = TextArg(ctx, 1);
  return 0;
}

FN(get_file_json) {
  // Keep the order: Text() is called first, and Error() then tells whether its result can be used.
  const std::string& json = State().fileJson.Text();
  if (!State().fileJson.Error().empty()) (void)duk_error(ctx, DUK_ERR_ERROR, "%s", State().fileJson.Error().c_str());
  duk_push_string(ctx, json.c_str());
  return 1;
}

// ---- writing a DXF file ----

[[noreturn]] void ThrowRange(duk_context* ctx, const std::string& msg) {
  (void)duk_error(ctx, DUK_ERR_RANGE_ERROR, "%s", msg.c_str());
  std::abort();  // not reached
}

// The model that load_file fills; outside it (before, or after it was written) there is none.
DimeModelHolder& WriteModel(duk_context* ctx, const char* name) {
  // The name is that of the calling script function and only serves the error message. Writers
  // call this before touching the model, so a call at the wrong time changes nothing.
  DimeModelHolder& m = State().dxfModel;
  if (!m.HasModel()) ThrowType(ctx, std::string(name) + " needs the DXF model that load_file fills");
  return m;
}

// A value written to the file: the library keeps single precision, and a DXF number must be
// finite.
double WriteNumber(duk_context* ctx, const char* name, duk_idx_t i, double value) {
  // The test is made on the value as a float: 1e39 is finite as a double but becomes infinity in
  // single precision, so it is refused, while 1e38 passes. The value returned is still the double.
  if (!std::isfinite(static_cast<float>(value)))
    ThrowType(ctx, std::string(name) + " param " + std::to_string(i) + " should be a finite number");
  return value;
}

// Optional number argument of the unchecked functions: the default when missing, NaN when it
// is not a number.
double OptionalNumber(duk_context* ctx, duk_idx_t i, double missing) {
  // An argument that is present but undefined counts as given: it becomes NaN, which WriteNumber()
  // then reports, instead of taking the default.
  if (duk_get_top(ctx) <= i) return missing;
  return duk_is_number(ctx, i) ? duk_get_number(ctx, i) : std::nan("");
}

// A text value as the file (R12, whose header names Windows-1252) holds it: one line (a line
// break inside a value would end it and break the file's structure), the characters beyond the
// code page as escapes.
std::string DxfText(duk_context* ctx, duk_idx_t i) {
  // Control characters become spaces, so a text of "A", a line break and "B" is written as "A B".
  // The cast to unsigned char matters: where char is signed, the bytes of UTF-8 letters are
  // negative and would be taken for control characters.
  std::string text = ScriptTextToUtf8(RawTextArg(ctx, i).str());
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return EncodeDxfText(text, false);
}

// Gives the script a kWritten handle, which dime_set_color and dime_get_color accept.
void PushWritten(duk_context* ctx, std::uint64_t id) { duk_push_pointer(ctx, JsDimeState::WrittenEntityHandle(id)); }

FN(dime_init_layer) {
  WriteModel(ctx, "dime_init_layer").initLayer();
  return 0;
}

FN(dime_add_layer) {
  CHECK(JsArg::String, JsArg::Int);
  DimeModelHolder& m = WriteModel(ctx, "dime_add_layer");
  // The layer table must be there before layers are added, so scripts call dime_init_layer first.
  // A wrong order is reported as a RangeError, not as a TypeError.
  if (!m.HasLayerTable()) ThrowRange(ctx, "Call dime_init_layer before dime_add_layer");
  const std::string utf8 = ScriptTextToUtf8(RawTextArg(ctx, 0).str());
  // A layer name with control characters is refused, unlike a text value, where DxfText() turns
  // them into spaces. The test works on the UTF-8 form, before characters are written as escapes.
  bool printable = !utf8.empty();
  for (char c : utf8)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) printable = false;
  if (!printable) ThrowType(ctx, "dime_add_layer param 0 should be a layer name (not empty, no control characters)");
  const std::string name = EncodeDxfText(utf8, false);
  int number = IntArg(ctx, 1);
  if (number > DimeModelHolder::kMaxLayerNumber) ThrowType(ctx, "Layer out of range");
  m.addDimeLayer(name, number);
  return 0;
}

FN(dime_write_section_headers) {
  WriteModel(ctx, "dime_write_section_headers").writeSectionHeaders();
  return 0;
}

FN(dime_add_line) {
  CHECK(JsArg::Double, JsArg::Double, JsArg::Double, JsArg::Double);
  DimeModelHolder& m = WriteModel(ctx, "dime_add_line");
  double v[4];
  // The loop index is also the parameter number in the error message. All four values are tested
  // before the model gets the line, so a bad last value leaves nothing half added.
  for (duk_idx_t i = 0; i < 4; ++i) v[i] = WriteNumber(ctx, "dime_add_line", i, DoubleArg(ctx, i));
  PushWritten(ctx, m.addDimePolyline(v[0], v[1], v[2], v[3]));
  return 1;
}

FN(dime_add_poly_done) {
  DimeModelHolder& m = WriteModel(ctx, "dime_add_poly_done");
  // Closes the polyline begun by dime_add_poly; the expected sequence is dime_add_poly, one
  // dime_add_poly_vertex per point, then this call.
  if (!m.HasCurrentPolyline()) ThrowType(ctx, "Call dime_add_poly before dime_add_poly_done");
  m.finishDimePolyline();
  return 0;
}

FN(dime_add_poly_vertex) {
  CHECK(JsArg::Double, JsArg::Double);
  DimeModelHolder& m = WriteModel(ctx, "dime_add_poly_vertex");
  double x = WriteNumber(ctx, "dime_add_poly_vertex", 0, DoubleArg(ctx, 0));
  double y = WriteNumber(ctx, "dime_add_poly_vertex", 1, DoubleArg(ctx, 1));
  m.addPolyVertex(x, y);
  return 0;
}

FN(dime_add_poly) {
  // The handle is given out before any vertex exists, so the script can keep it for
  // dime_set_color.
  PushWritten(ctx, WriteModel(ctx, "dime_add_poly").addDimePoly());
  return 1;
}

// Takes text, height, rotation and layer, each optional, so it tests them itself instead of using
// CHECK, which demands an exact count.
FN(dime_add_text) {
  DimeModelHolder& m = WriteModel(ctx, "dime_add_text");
  duk_idx_t n = duk_get_top(ctx);
  if (n >= 1 && !duk_is_string(ctx, 0)) ThrowType(ctx, "dime_add_text param 0 should be a string");
  std::string text = n >= 1 ? DxfText(ctx, 0) : std::string();
  double height = WriteNumber(ctx, "dime_add_text", 1, OptionalNumber(ctx, 1, 1.0));
  double rotation = WriteNumber(ctx, "dime_add_text", 2, OptionalNumber(ctx, 2, 0.0));
  // With fewer than four arguments the layer is 15; a fourth argument that is not a number gives
  // layer 0, and a number is used as it is.
  int layer = n < 4 ? 15 : duk_is_number(ctx, 3) ? IntArg(ctx, 3) : 0;
  if (layer < 0 || layer > DimeModelHolder::kMaxLayerNumber) ThrowType(ctx, "Layer out of range");
  // A layer number at or past LayerCount() needs the layer table. With three layers and no table,
  // a call that leaves the layer at its default of 15 throws here.
  if (layer >= m.LayerCount() && !m.HasLayerTable()) ThrowRange(ctx, "Call dime_init_layer before dime_add_text");
  PushWritten(ctx, m.addDimeText(text, layer, rotation, height));
  return 1;
}

FN(dime_add_text_origin) {
  DimeModelHolder& m = WriteModel(ctx, "dime_add_text_origin");
  // The origin goes to the text added last, so this call has to follow its dime_add_text before
  // another text is added.
  if (!m.HasLastText()) ThrowType(ctx, "Call dime_add_text before dime_add_text_origin");
  // NaN as the default makes both coordinates compulsory: a missing one fails in WriteNumber()
  // just like one that is not a number.
  double x = WriteNumber(ctx, "dime_add_text_origin", 0, OptionalNumber(ctx, 0, std::nan("")));
  double y = WriteNumber(ctx, "dime_add_text_origin", 1, OptionalNumber(ctx, 1, std::nan("")));
  m.setTextOrigin(x, y);
  return 0;
}

// The colour of an entity made for the DXF being written, from a packed document colour (red +
// green * 256 + blue * 65536; the use-layer colour, -1 or any other of its packed values, is
// BYLAYER): written as its colour number, which a number's own colour gives back.
FN(dime_set_color) {
  CHECK(JsArg::DimeEntity, JsArg::Int);
  DimeModelHolder& m = WriteModel(ctx, "dime_set_color");
  std::uint64_t id = 0;
  // CHECK also accepts the entity being read, whose colour cannot be set, so the handle must be of
  // the written kind.
  if (!HandleIndex(duk_get_pointer(ctx, 0), kWritten, id))
    ThrowType(ctx, "dime_set_color param 0 should be an entity being written");
  m.SetEntityColor(id, colorNumberOfColor(ColorType::FromPacked(IntArg(ctx, 1))));
  return 0;
}

// Not one of the path's functions: the engine has no print of its own.
FN(print) { return ScriptPrint(ctx); }

#undef FN

// Pairs the global name a script uses with its native function.
struct Registration {
  const char* name;
  duk_c_function fn;
};

// Builds both parts from one word, so the script name and the js_ function cannot drift apart.
#define REG(name) {#name, js_##name}
// A function defined with FN is visible to scripts only if it is listed here.
const Registration kFunctions[] = {
    REG(_get_entity),
    REG(dime_get_group_id),
    REG(dime_poly_get_point_count),
    REG(dime_poly_get_point_x),
    REG(dime_poly_get_point_y),
    REG(dime_text_get_words),
    REG(dime_text_get_angle),
    REG(dime_text_get_height),
    REG(dime_text_get_width),
    REG(dime_text_get_x),
    REG(dime_text_get_y),
    REG(dime_line_get_x),
    REG(dime_line_get_y),
    REG(dime_arc_get_center_x),
    REG(dime_arc_get_center_y),
    REG(dime_arc_get_radius),
    REG(dime_arc_get_start_angle),
    REG(dime_arc_get_end_angle),
    REG(dime_spline_get_control_tolerance),
    REG(dime_spline_get_fit_tolerance),
    REG(dime_spline_get_knot_tolerance),
    REG(dime_spline_get_degrees),
    REG(dime_spline_is_closed),
    REG(dime_spline_is_periodic),
    REG(dime_spline_is_rational),
    REG(dime_spline_is_planar),
    REG(dime_spline_is_linear),
    REG(dime_spline_get_number_of_knots),
    REG(dime_spline_get_knot_value),
    REG(dime_spline_get_number_of_controls),
    REG(dime_spline_get_control_x),
    REG(dime_spline_get_control_y),
    REG(dime_spline_has_weight),
    REG(dime_spline_get_number_of_weights),
    REG(dime_spline_get_weight),
    REG(dime_circle_get_x),
    REG(dime_circle_get_y),
    REG(dime_circle_get_radius),
    REG(object_new),
    REG(object_group),
    REG(object_color),
    REG(object_add_point),
    REG(object_set_layer),
    REG(object_set_line_style),
    REG(object_set_pattern),
    REG(object_set_line_width),
    REG(object_words),
    REG(object_angle),
    REG(object_size),
    REG(add_arrow),
    REG(add_breakpoint),
    REG(point_set_name),
    REG(point_set_notch_direction),
    REG(point_set_notch_type),
    REG(dime_get_color),
    REG(dxf_scale),
    REG(pause),
    REG(set_layer_color),
    REG(set_layer_cut_ratio),
    REG(set_layer_visible),
    REG(set_layer_name),
    REG(get_file_json),
    REG(dime_init_layer),
    REG(dime_add_layer),
    REG(dime_write_section_headers),
    REG(dime_add_line),
    REG(dime_add_poly_done),
    REG(dime_add_poly_vertex),
    REG(dime_add_poly),
    REG(dime_add_text),
    REG(dime_add_text_origin),
    REG(dime_set_color),
    REG(print),
    REG(dime_get_layer_name),
    REG(dime_entity_is_placed),
};
#undef REG

}  // namespace

void* JsDimeState::ObjectHandle(std::size_t index) const { return MakeHandle(index, kObject); }

// Adds a new entry on each call, so a point passed twice would have two handles, both leading to
// it. The pointer is not owned; the point has to stay at its address while scripts use the handle.
void* JsDimeState::PointHandle(ModelPoint& p) {
  points.push_back(&p);
  return MakeHandle(points.size() - 1, kPoint);
}

void* JsDimeState::ArrowHandle(ModelArrow& a) {
  arrows.push_back(&a);
  // Remembers the slot by address so that ArrowReplaced() can find it without a search through the
  // list.
  arrowIndex[&a] = arrows.size() - 1;
  return MakeHandle(arrows.size() - 1, kArrow);
}

// Built from entitySerial and not from an address, so a handle kept from an entity with another
// serial does not match. Null when no entity is being read.
void* JsDimeState::EntityHandle() const { return entity ? MakeHandle(entitySerial, kEntity) : nullptr; }

void* JsDimeState::WrittenEntityHandle(std::uint64_t id) { return MakeHandle(id, kWritten); }

// Clears the slot instead of removing it, since removal would shift the indexes inside other
// arrows' handles. The address leaves the map because a later arrow may be allocated at the same
// place. An arrow that never got a handle is ignored.
void JsDimeState::ArrowReplaced(const ModelArrow* old) {
  auto it = arrowIndex.find(old);
  if (it == arrowIndex.end()) return;
  arrows[it->second] = nullptr;
  arrowIndex.erase(it);
}

// Keeps the pointer only; the caller's state must outlive the scripts that use it.
void setJsDimeState(JsDimeState* state) { g_state = state; }

void registerJsDimeFunctions(duk_context* ctx) {
  for (const auto& r : kFunctions) {
    // DUK_VARARGS leaves the stack with exactly the arguments the script passed. With a fixed
    // count Duktape would pad or cut them, and neither the count check nor the optional arguments
    // of dime_add_text would work.
    duk_push_c_function(ctx, r.fn, DUK_VARARGS);
    duk_put_global_string(ctx, r.name);
  }
}

// Tests the count first, so ArgFits() never looks at a missing argument, then reports the first
// argument that does not fit. Parameters are numbered from 0: object_new(5) throws "object_new
// param 0 should be a string".
void checkJsDimeArgs(duk_context* ctx, const char* name, std::initializer_list<JsArg> types) {
  duk_idx_t count = duk_get_top(ctx);
  if (count != static_cast<duk_idx_t>(types.size()))
    (void)duk_error(ctx, DUK_ERR_RANGE_ERROR, "expected %d parameters in %s", static_cast<int>(types.size()), name);
  duk_idx_t i = 0;
  for (JsArg t : types) {
    if (!ArgFits(ctx, i, t))
      (void)duk_error(ctx, DUK_ERR_TYPE_ERROR, "%s param %d%s", name, static_cast<int>(i), TypeEnding(t));
    ++i;
  }
}

int jsFunctionExists(duk_context* ctx, const char* name) { return GlobalFunctionExists(ctx, name) ? 1 : 0; }
