// Building and writing functions of the CAD path: the builders make objects of the path's
// drawing while a file is read; the writers fill the database of a write.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "converter/colornumbers.h"
#include "converter/convstring.h"
#include "converter/dbfiller.h"
#include "converter/jsteigha.h"
#include "converter/jsteighafunctions.h"

namespace {

// The registered name of the running function ("js_teigha_x" -> "teigha_x").
#define NAME (__func__ + 3)
#define CHECK(...) checkJsTeighaArgs(ctx, NAME, {__VA_ARGS__})

[[noreturn]] void Raise(duk_context* ctx, duk_errcode_t code, const std::string& msg) {
  (void)duk_error(ctx, code, "%s", msg.c_str());
  std::abort();  // not reached
}

ModelObject& ObjectArg(duk_context* ctx, duk_idx_t i) { return *jsTeighaObjectOf(duk_get_pointer(ctx, i)); }
int IntArg(duk_context* ctx, duk_idx_t i) { return duk_get_int(ctx, i); }
double DoubleArg(duk_context* ctx, duk_idx_t i) { return duk_get_number(ctx, i); }
bool BoolArg(duk_context* ctx, duk_idx_t i) { return duk_get_boolean(ctx, i) != 0; }

// The script's text as the script gave it.
std::string RawText(duk_context* ctx, duk_idx_t i) {
  duk_size_t len = 0;
  const char* s = duk_get_lstring(ctx, i, &len);
  return s ? std::string(s, len) : std::string();
}
// A text for the drawing or the database, both of which keep UTF-8.
std::string ScriptText(duk_context* ctx, duk_idx_t i) { return ScriptTextToUtf8(RawText(ctx, i)); }
AnsiString ModelText(duk_context* ctx, duk_idx_t i) { return AnsiString(ScriptText(ctx, i)); }

// A document colour as the database keeps it: BYLAYER for the use-layer colour, else its colour
// number, and a colour that is not that number's own keeps its red, green and blue beside it
// (a file of a version with true colours holds both).
OdCmEntityColor FileColor(const ColorType& colour) {
  const int number = colorNumberOfColor(colour);
  if (number == 256) return OdCmEntityColor::byLayer();
  if (colorNumberPacked(number) == colour.ToInt()) return OdCmEntityColor::fromIndex(number);
  return OdCmEntityColor::fromRGB(colour.red & 0xFF, colour.green & 0xFF, colour.blue & 0xFF, number);
}

// Pushes the handle of a record a writer added; a writer without a record fails naming itself.
duk_ret_t PushRecord(duk_context* ctx, const char* name, const OdDbObjectId& id) {
  const OdDbObject* record = id.openObject();
  if (!record) Raise(ctx, DUK_ERR_ERROR, std::string(name) + ": no record was added to the database");
  duk_push_pointer(ctx, jsTeighaKitHandle(record));
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------- builders

duk_ret_t js_teigha_object_new(duk_context* ctx) {
  CHECK("string");
  const std::string type = RawText(ctx, 0);
  if (!(type == "TEXT" || type == "DIM" || type == "MARKER" || type == "POLY" || type == "INSERTION"))
    Raise(ctx, DUK_ERR_TYPE_ERROR, "Object type must be text, dim, marker, poly or insertion");
  ModelDrawing& drawing = jsTeighaState().drawing;
  auto& objects = drawing.objects;
  objects.push_back(std::make_unique<ModelObject>(AnsiString(type), &drawing.pointArena));
  duk_push_pointer(ctx, jsTeighaObjectHandle(objects.size() - 1));
  return 1;
}

duk_ret_t js_teigha_object_set_color(duk_context* ctx) {
  CHECK("sv_object", "int");
  ObjectArg(ctx, 0).color = documentColorOfEntityColor(IntArg(ctx, 1));
  return 0;
}

duk_ret_t js_teigha_object_set_layer(duk_context* ctx) {
  CHECK("sv_object", "int");
  ObjectArg(ctx, 0).layer = IntArg(ctx, 1);
  return 0;
}

duk_ret_t js_teigha_object_set_line_width(duk_context* ctx) {
  CHECK("sv_object", "int");
  ObjectArg(ctx, 0).lineWidth = IntArg(ctx, 1);
  return 0;
}

duk_ret_t js_teigha_object_set_line_style(duk_context* ctx) {
  CHECK("sv_object", "int");
  ObjectArg(ctx, 0).lineStyle = ConvNumberText(IntArg(ctx, 1));
  return 0;
}

duk_ret_t js_teigha_object_set_pattern(duk_context* ctx) {
  CHECK("sv_object", "int");
  ObjectArg(ctx, 0).pattern = ConvNumberText(IntArg(ctx, 1));
  return 0;
}

duk_ret_t js_teigha_object_add_point(duk_context* ctx) {
  CHECK("sv_object", "double", "double", "string");
  AnsiString type = AnsiString(RawText(ctx, 3)).LowerCase();
  if (!(type == "closed" || type == "open" || type == "xarc" || type == "corner" || type == "insertion"))
    Raise(ctx, DUK_ERR_TYPE_ERROR, "Point type must be open, closed, xarc, corner or insertion");
  ModelPoint& p = ObjectArg(ctx, 0).addPoint(type, DoubleArg(ctx, 1), DoubleArg(ctx, 2));
  duk_push_pointer(ctx, jsTeighaModelPointHandle(p));
  return 1;
}

// Each point of the flat list [x, y, kind, x, y, kind, ...] added as teigha_object_add_point adds
// it, at ((a x + c y + mx) scale, (b x + d y + my) scale): the map of a block reference and the
// drawing's scale, computed in that order as a script would. No handles are given out.
duk_ret_t js_teigha_object_add_points(duk_context* ctx) {
  CHECK("sv_object", "array", "double", "double", "double", "double", "double", "double", "double");
  ModelObject& o = ObjectArg(ctx, 0);
  const double a = DoubleArg(ctx, 2), b = DoubleArg(ctx, 3), c = DoubleArg(ctx, 4), d = DoubleArg(ctx, 5);
  const double mx = DoubleArg(ctx, 6), my = DoubleArg(ctx, 7), scale = DoubleArg(ctx, 8);
  const auto count = static_cast<duk_uarridx_t>(duk_get_length(ctx, 1));
  if (count % 3 != 0) Raise(ctx, DUK_ERR_RANGE_ERROR, std::string(NAME) + ": the list holds x, y and kind per point");
  std::string lastKind;  // the kind text read last and its type
  std::uint8_t lastType = 0;
  bool haveKind = false;
  for (duk_uarridx_t i = 0; i < count; i += 3) {
    duk_get_prop_index(ctx, 1, i);
    duk_get_prop_index(ctx, 1, i + 1);
    duk_get_prop_index(ctx, 1, i + 2);
    if (!duk_is_number(ctx, -3) || !duk_is_number(ctx, -2))
      Raise(ctx, DUK_ERR_TYPE_ERROR, std::string(NAME) + ": the coordinates of point " + std::to_string(i / 3) +
                                         " should be floats");
    if (!duk_is_string(ctx, -1))
      Raise(ctx, DUK_ERR_TYPE_ERROR, std::string(NAME) + ": the kind of point " + std::to_string(i / 3) +
                                         " should be a string");
    duk_size_t len = 0;
    const char* kind = duk_get_lstring(ctx, -1, &len);
    if (!haveKind || lastKind.compare(0, std::string::npos, kind, len) != 0) {
      AnsiString type = AnsiString(std::string(kind, len)).LowerCase();
      if (!(type == "closed" || type == "open" || type == "xarc" || type == "corner" || type == "insertion"))
        Raise(ctx, DUK_ERR_TYPE_ERROR, "Point type must be open, closed, xarc, corner or insertion");
      lastKind.assign(kind, len);
      lastType = ModelPoint::pointTypeIndex(type);
      haveKind = true;
    }
    const double x = duk_get_number(ctx, -3), y = duk_get_number(ctx, -2);
    o.addPoint(lastType, (a * x + c * y + mx) * scale, (b * x + d * y + my) * scale);
    duk_pop_3(ctx);
  }
  return 0;
}

duk_ret_t js_teigha_object_text_settings(duk_context* ctx) {
  CHECK("sv_object", "double", "double", "string");
  ModelObject& o = ObjectArg(ctx, 0);
  o.size = DoubleArg(ctx, 1);
  o.angle = DoubleArg(ctx, 2);
  o.text = ModelText(ctx, 3);
  return 0;
}

// The DXF-library path's set_layer_name, on this path's drawing.
duk_ret_t js_set_layer_name(duk_context* ctx) {
  CHECK("int", "string");
  auto& layers = jsTeighaState().drawing.layers;
  const int n = IntArg(ctx, 0);
  if (n < 0 || n >= static_cast<int>(layers.size())) Raise(ctx, DUK_ERR_TYPE_ERROR, "Layer out of range");
  layers[static_cast<std::size_t>(n)].name = ModelText(ctx, 1);
  return 0;
}

// ---------------------------------------------------------------------------- writers

duk_ret_t js_teigha_add_layer(duk_context* ctx) {
  CHECK("int", "int", "int", "string", "bool", "bool", "string");
  const int blue = IntArg(ctx, 0), green = IntArg(ctx, 1), red = IntArg(ctx, 2);
  const std::string name = ScriptText(ctx, 3);
  const bool locked = BoolArg(ctx, 4);
  const bool hidden = !BoolArg(ctx, 5);
  const std::string linetype = ScriptText(ctx, 6);
  OdDbObjectId id = addLayerToDatabase(currentDatabase, name, FileColor(ColorType(red & 0xFF, green & 0xFF, blue & 0xFF)),
                                       locked, hidden, linetype);
  return PushRecord(ctx, NAME, id);
}

duk_ret_t js_teigha_add_text_style(duk_context* ctx) {
  CHECK("string", "string", "double", "string");
  OdDbObjectId id = addTextStyleToDatabase(currentDatabase, ScriptText(ctx, 0), 0.0, 1.0, 0.2, 0.0,
                                           ScriptText(ctx, 1), ScriptText(ctx, 3));
  return PushRecord(ctx, NAME, id);
}

duk_ret_t js_teigha_add_line_type(duk_context* ctx) {
  CHECK("string", "string", "double", "double", "double", "double", "double", "double");
  std::string name = ScriptText(ctx, 0);
  const std::string description = ScriptText(ctx, 1);
  double d[6];
  for (int i = 0; i < 6; ++i) d[i] = DoubleArg(ctx, 2 + i);
  const double length =
      std::fabs(d[0]) + std::fabs(d[2]) + std::fabs(d[4]) + std::fabs(d[1]) + std::fabs(d[3]) + std::fabs(d[5]);

  OdDbObjectId id;
  for (int attempt = 0; attempt < 3 && id.isNull(); ++attempt) {
    try {
      id = addLineTypeToDatabase(currentDatabase, name, description);
      if (id.isNull()) break;  // no database: reported by the routine
    } catch (const OdError& e) {
      std::printf("\n\nError adding line style %s (does name already exist?): %s", name.c_str(), e.what());
      std::fflush(stdout);
      name += "_";
    }
  }
  auto* record = OdDbLinetypeTableRecord::cast(id.openObject());
  if (!record) return PushRecord(ctx, NAME, id);

  auto small = [](double v) { return std::fabs(v) < 0.01; };
  int dashes = 0;
  if (!(small(d[0]) && small(d[1])))
    dashes = ((small(d[2]) && small(d[3])) || (small(d[4]) && small(d[5]))) ? 4 : 6;
  if (dashes) {
    record->setNumDashes(dashes);
    record->patternLength = length;
    for (int i = 0; i < dashes; ++i) record->setDashLengthAt(i, i % 2 ? -std::fabs(d[i]) : std::fabs(d[i]));
  }
  return PushRecord(ctx, NAME, id);
}

duk_ret_t js_teigha_create_poly(duk_context* ctx) {
  CHECK("int", "string", "double", "int", "bool");
  const std::string layer = ScriptText(ctx, 1);
  const double thickness = DoubleArg(ctx, 2);
  const int color = IntArg(ctx, 3);
  const bool open = BoolArg(ctx, 4);
  OdDbDatabase* db = currentDatabase;
  if (!db) Raise(ctx, DUK_ERR_ERROR, std::string(NAME) + ": no database to add the polyline to");

  auto polyline = std::make_unique<OdDb2dPolyline>();
  OdDb2dPolyline* pl = polyline.get();
  pl->setDatabaseDefaults(db);
  db->getModelSpaceId().safeOpen<OdDbBlockTableRecord>()->appendOdDbEntity(std::move(polyline));
  jsTeighaState().polylines.push_back(pl);
  if (open)
    pl->makeOpen();
  else
    pl->makeClosed();
  try {
    pl->setLayer(layer);
  } catch (const OdError&) {
    // an unknown layer leaves the default one
  }
  // A packed document colour: the use-layer colour (-1 or any other of its packed values) is
  // BYLAYER.
  pl->color = FileColor(ColorType::FromPacked(color));
  pl->thickness = thickness;
  duk_push_pointer(ctx, jsTeighaKitHandle(pl));
  return 1;
}

duk_ret_t js_teigha_add_polyline_point(duk_context* ctx) {
  CHECK("ptr_OdDbPolyline", "double", "double", "int");
  const OdDbObject* o = jsTeighaKitObjectOf(duk_get_pointer(ctx, 0));
  auto* pl = OdDb2dPolyline::cast(const_cast<OdDbObject*>(o));
  if (!pl)
    Raise(ctx, DUK_ERR_TYPE_ERROR,
          std::string(NAME) + " argument 0 is of type " + jsTeighaClassName(o->isA()) + ", should be OdDb2dPolyline");
  const double x = DoubleArg(ctx, 1), y = DoubleArg(ctx, 2);
  auto vertex = std::make_unique<OdDb2dVertex>();
  OdDb2dVertex* v = vertex.get();
  v->setDatabaseDefaults(currentDatabase);
  pl->appendVertex(std::move(vertex));
  v->setDatabaseDefaults(currentDatabase);
  v->position = CadPoint3d(x, y, 0);
  duk_push_pointer(ctx, jsTeighaKitHandle(v));
  return 1;
}
