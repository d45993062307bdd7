/*
 * Connects a Duktape script to the CAD data of one run. Native functions go onto the script's
 * global object inside a wrapper that turns database errors into script errors, and a function
 * that checks its arguments does so before reading them. Drawing objects, database records and
 * points reach the script as encoded numbers, which are looked up in lists of the shared state
 * when they come back. An entity is handed over by constructing a JsTeighaEntityCall around the
 * script call, within which the script takes its handle; the destructor ends that handle. State
 * and heap must exist before functions are registered, and the heap outlives the state.
 */
#include "converter/jsteigha.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#include "converter/convstring.h"
#include "converter/dumper.h"
#include "converter/jsteighafunctions.h"
#include "converter/scriptengine.h"

// The three pointers have constant initialisers, so they are set before any constructor of a
// global runs. The context that Startup stores here is therefore not reset to null afterwards.
duk_context* jsTeighaContext = nullptr;
OdDbDatabase* currentDatabase = nullptr;
OdDbEntity* currentEntity = nullptr;

namespace {

// Null before set-up and after release. The handle lookups test it themselves and answer null,
// instead of creating a state through jsTeighaState().
JsTeighaState* g_state = nullptr;
// Storage of the path's heap object, which is never destroyed: the heap lives until the
// process ends.
alignas(ScriptHeap) unsigned char g_heapStorage[sizeof(ScriptHeap)];

// A handle is an opaque pointer value holding (index + 1) * 8 + kind: it is checked for its
// kind and looked up without ever being dereferenced.
enum HandleKind : std::uintptr_t { kObject = 1, kKit = 2, kPoint = 3, kModelPoint = 4 };
// The low three bits hold the kind, so kinds must stay within 1 to 7. Zero is no kind, which keeps
// a null pointer from matching one.
constexpr std::uintptr_t kKindMask = 7;

// Index 2 of kind kPoint gives (3 << 3) | 3 = 27. Adding 1 to the index keeps the upper bits
// nonzero even for index 0.
void* MakeHandle(std::size_t index, HandleKind kind) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>((index + 1) << 3) | kind);
}

// Reverses MakeHandle: for 27 the kind is 27 & 7 = 3 and the index is (27 >> 3) - 1 = 2. Zero
// upper bits are refused because subtracting 1 would wrap around. The index is not compared with a
// list size here; the lookups do that. On false, index is left unset.
bool HandleIndex(void* handle, HandleKind kind, std::size_t& index) {
  auto v = reinterpret_cast<std::uintptr_t>(handle);
  if ((v & kKindMask) != kind || (v >> 3) == 0) return false;
  index = static_cast<std::size_t>((v >> 3) - 1);
  return true;
}

// An object keeps one entry, and so one handle, for as long as kitIndex knows it. A new object is
// appended and never placed in a dead entry, so an old handle cannot come to name a different
// object.
std::size_t KitEntry(const OdDbObject* object) {
  JsTeighaState& s = jsTeighaState();
  auto it = s.kitIndex.find(object);
  if (it != s.kitIndex.end()) return it->second;
  s.kitObjects.push_back(object);
  s.kitIndex[object] = s.kitObjects.size() - 1;
  return s.kitObjects.size() - 1;
}

// The classes that "ptr_OdDb" + class names, in the order the check tests them.
constexpr const char* kClassTypes[] = {
    "OdDb2LineAngularDimension", "OdDb2dPolyline", "OdDb3dPolyline", "OdDb3dSolid",
    "OdDb3PointAngularDimension", "OdDbAlignedDimension", "OdDbArc", "OdDbArcAlignedText",
    "OdDbArcDimension", "OdDbBlockReference", "OdDbCircle", "OdDbDiametricDimension",
    "OdDbEllipse", "OdDbFace", "OdDbFcf", "OdDbLeader",
    "OdDbLine", "OdDbMInsertBlock", "OdDbMline", "OdDbMText",
    "OdDbOrdinateDimension", "OdDbPolyFaceMesh", "OdDbOle2Frame", "OdDbPoint",
    "OdDbPolygonMesh", "OdDbProxyEntity", "OdDbRadialDimension", "OdDbRasterImage",
    "OdDbRay", "OdDbRegion", "OdDbRotatedDimension", "OdDbShape",
    "OdDbSolid", "OdDbSpline", "OdDbTable", "OdDbText",
    "OdDbTrace", "OdDbViewport", "OdDbWipeout", "OdDbXline",
};

bool IsClassType(std::string_view cls) {
  for (const char* c : kClassTypes)
    if (cls == c) return true;
  return false;
}

// True when the value is a handle this path gave out and that is still alive.
bool IsLiveHandle(duk_context* ctx, duk_idx_t i) {
  if (!duk_is_pointer(ctx, i)) return false;
  void* h = duk_get_pointer(ctx, i);
  return jsTeighaObjectOf(h) || jsTeighaKitObjectOf(h) || jsTeighaPointOf(h) || jsTeighaModelPointOf(h);
}

// Class text of the live database object behind argument i; empty for anything else.
std::string FoundClass(duk_context* ctx, duk_idx_t i) {
  if (!duk_is_pointer(ctx, i)) return "";
  const OdDbObject* o = jsTeighaKitObjectOf(duk_get_pointer(ctx, i));
  return o ? jsTeighaClassName(o->isA()) : "";
}

// The message is passed as an argument of "%s", so a percent sign in it is not read as a format.
// duk_error does not return, and the abort only upholds the noreturn promise.
[[noreturn]] void TypeErrorOf(duk_context* ctx, const std::string& msg) {
  (void)duk_error(ctx, DUK_ERR_TYPE_ERROR, "%s", msg.c_str());
  std::abort();  // not reached
}

// Positions in the messages count from 0. A type name outside the branches raises a TypeError
// whatever the argument is, so a new type name needs a branch here or an entry in kClassTypes.
void CheckOne(duk_context* ctx, const char* name, duk_idx_t i, std::string_view type) {
  auto fail = [&](const char* ending) {
    TypeErrorOf(ctx, std::string(name) + " param " + std::to_string(i) + ending);
  };
  if (type == "string") {
    if (!duk_is_string(ctx, i)) fail(" should be a string");
  } else if (type == "double") {
    if (!duk_is_number(ctx, i)) fail(" should be a float");
  } else if (type == "int") {
    if (!duk_is_number(ctx, i)) fail(" should be an int");
  } else if (type == "array") {
    if (!duk_is_array(ctx, i)) fail(" should be an array");
  } else if (type == "bool" || type == "boolean") {
    if (!duk_is_boolean(ctx, i)) fail(" should be a boolean (true/false)");
  } else if (type == "ptr_OdDbPolyline") {
    // A generic polyline parameter accepts three classes. This branch must come before the
    // kClassTypes one, which demands an exact match.
    std::string cls = FoundClass(ctx, i);
    if (!(cls == "OdDbPolyline" || cls == "OdDb2dPolyline" || cls == "OdDb3dPolyline"))
      fail(" should be a ptr_OdDbPolyline");
  } else if (type == "ptr_OdDbEntity") {
    if (!IsLiveHandle(ctx, i)) fail(" should be a ptr_OdDbEntity");
  } else if (type.substr(0, 4) == "ptr_" && IsClassType(type.substr(4))) {
    // The object's own class must equal the name after "ptr_"; a derived class does not pass. A
    // circle given for ptr_OdDbLine is reported as type OdDbCircle. A dead handle has an empty
    // class text and fails too.
    std::string cls = FoundClass(ctx, i);
    if (cls != type.substr(4))
      TypeErrorOf(ctx, std::string(name) + " argument " + std::to_string(i) + " is of type " + cls + ", should be " +
                           std::string(type));
  } else if (type == "sv_object") {
    // The builders dereference the result of jsTeighaObjectOf without a null test, so they depend
    // on this check having passed.
    if (!duk_is_pointer(ctx, i) || !jsTeighaObjectOf(duk_get_pointer(ctx, i))) fail(" should be an object");
  } else {
    TypeErrorOf(ctx, std::string(name) + " function parameter of unknown type " + std::string(type));
  }
}

// Errors of the database layer end the script call with their text.
template <duk_ret_t (*F)(duk_context*)>
duk_ret_t Guarded(duk_context* ctx) {
  try {
    return F(ctx);
  } catch (const OdError& e) {
    (void)duk_error(ctx, DUK_ERR_ERROR, "%s", e.what());
  }
  return 0;
}

struct Registration {
  const char* name;
  duk_c_function fn;
};

// For teigha_object_new the entry pairs the text "teigha_object_new" with
// Guarded<js_teigha_object_new>. The trailing comma lets the two lists follow each other in one
// array.
#define JS_TEIGHA_REGISTER(n) {#n, Guarded<js_##n>},
const Registration kFunctions[] = {JS_TEIGHA_FUNCTIONS(JS_TEIGHA_REGISTER) JS_TEIGHA_EXTRA_FUNCTIONS(JS_TEIGHA_REGISTER)};
#undef JS_TEIGHA_REGISTER

struct Startup {
  Startup() { initJsTeighaGlobals(); }
} g_startup;

}  // namespace

// ---------------------------------------------------------------------------- state

JsTeighaState& jsTeighaState() {
  // Covers a caller that runs before g_startup has been constructed, such as the constructor of a
  // global in another source file.
  if (!g_state) initJsTeighaGlobals();
  return *g_state;
}

void initJsTeighaGlobals() {
  if (g_state) return;
  g_state = new JsTeighaState;
  g_state->interactive = isatty(STDIN_FILENO) != 0;
  if (!jsTeighaContext) {
    // If the heap cannot be allocated the context stays null, and registerJsTeighaFunctions then
    // does nothing.
    try {
      jsTeighaContext = (new (g_heapStorage) ScriptHeap)->ctx();
    } catch (const std::bad_alloc&) {
      jsTeighaContext = nullptr;
    }
  }
  std::atexit(releaseJsTeighaGlobals);
}

void releaseJsTeighaGlobals() {
  if (!g_state) return;
  JsTeighaState* s = g_state;
  // Cleared before the teardown, so a handle lookup or an ending JsTeighaEntityCall sees no state
  // rather than a half-released one.
  g_state = nullptr;
  s->fileJson.clear();
  // The objects were built on the drawing's pointArena, so they go while the arena still exists;
  // delete destroys it later.
  s->drawing.objects.clear();
  s->polylines.clear();
  s->points.clear();
  delete s;
  currentDatabase = nullptr;
  currentEntity = nullptr;
}

void registerJsTeighaFunctions() {
  duk_context* ctx = jsTeighaContext;
  if (!ctx) return;
  for (const auto& r : kFunctions) {
    // DUK_VARARGS leaves exactly the arguments the script passed on the stack. With a fixed number
    // Duktape would pad or cut them, and checkJsTeighaArgs could not detect a wrong count.
    duk_push_c_function(ctx, r.fn, DUK_VARARGS);
    duk_put_global_string(ctx, r.name);
  }
}

// Call this before pushing anything, because the stack top is taken as the argument count. The
// count is tested first, so a wrong count gives a RangeError even if the types are wrong as well.
void checkJsTeighaArgs(duk_context* ctx, const char* name, std::initializer_list<const char*> types) {
  duk_idx_t count = duk_get_top(ctx);
  if (count != static_cast<duk_idx_t>(types.size()))
    (void)duk_error(ctx, DUK_ERR_RANGE_ERROR, "expected %d parameters in %s", static_cast<int>(types.size()), name);
  duk_idx_t i = 0;
  for (const char* t : types) CheckOne(ctx, name, i++, t);
}

void pushScriptText(duk_context* ctx, const std::string& text) {
  // The engine keeps a copy of its own: nothing is pooled.
  if (IsValidUtf8(text)) {
    duk_push_lstring(ctx, text.data(), text.size());
  } else {
    // Text that is not valid UTF-8 is read as Windows-1252: a lone byte E9 becomes the two bytes
    // C3 A9.
    const std::string utf8 = Cp1252ToUtf8(text);
    duk_push_lstring(ctx, utf8.data(), utf8.size());
  }
}

// ---------------------------------------------------------------------------- handles

JsTeighaEntityCall::JsTeighaEntityCall(OdDbEntity* entity) { currentEntity = entity; }

JsTeighaEntityCall::~JsTeighaEntityCall() {
  currentEntity = nullptr;
  if (!g_state) return;
  JsTeighaState& s = *g_state;
  // Only entries first made during this call are listed, so an entity that already had a handle
  // keeps it. The index is erased first because its key is read from the entry about to be nulled.
  for (std::size_t i : s.callHandles) {
    s.kitIndex.erase(s.kitObjects[i]);
    s.kitObjects[i] = nullptr;
  }
  s.callHandles.clear();
}

// The handle stores a position in drawing.objects, so removing or reordering objects would make
// issued handles name the wrong ones.
void* jsTeighaObjectHandle(std::size_t objectIndex) { return MakeHandle(objectIndex, kObject); }

void* jsTeighaKitHandle(const OdDbObject* object) {
  if (!object) return nullptr;
  return MakeHandle(KitEntry(object), kKit);
}

void* jsTeighaPointHandle(double x, double y) {
  auto& points = jsTeighaState().points;
  points.emplace_back(x, y);
  return MakeHandle(points.size() - 1, kPoint);
}

// Keeps the address of the point, which must therefore not move while the handle is in use. Unlike
// database objects, the same point gets a new entry on each call.
void* jsTeighaModelPointHandle(ModelPoint& point) {
  auto& list = jsTeighaState().modelPoints;
  list.push_back(&point);
  return MakeHandle(list.size() - 1, kModelPoint);
}

void jsTeighaForgetKitHandles() {
  JsTeighaState& s = jsTeighaState();
  // Entries are nulled, not removed. If the list were emptied, the next object would get index 0
  // again and an old handle of value 10 would name it.
  for (auto& o : s.kitObjects) o = nullptr;
  s.kitIndex.clear();
  s.callHandles.clear();
}

ModelObject* jsTeighaObjectOf(void* handle) {
  std::size_t i;
  // The order of the tests matters: i has a value only once HandleIndex has returned true.
  if (!g_state || !HandleIndex(handle, kObject, i) || i >= g_state->drawing.objects.size()) return nullptr;
  return g_state->drawing.objects[i].get();
}

const OdDbObject* jsTeighaKitObjectOf(void* handle) {
  std::size_t i;
  if (!g_state || !HandleIndex(handle, kKit, i) || i >= g_state->kitObjects.size()) return nullptr;
  return g_state->kitObjects[i];
}

const CadPoint2d* jsTeighaPointOf(void* handle) {
  std::size_t i;
  if (!g_state || !HandleIndex(handle, kPoint, i) || i >= g_state->points.size()) return nullptr;
  return &g_state->points[i];
}

ModelPoint* jsTeighaModelPointOf(void* handle) {
  std::size_t i;
  if (!g_state || !HandleIndex(handle, kModelPoint, i) || i >= g_state->modelPoints.size()) return nullptr;
  return g_state->modelPoints[i];
}

std::string jsTeighaClassName(const OdRxClass* cls) {
  std::string text = toString(cls);  // "<AcDbLine>"
  // "<AcDbLine>" has 10 characters, so 6 are taken from position 3, giving "DbLine" and then
  // "OdDbLine". The guard keeps size() - 4 from wrapping on shorter text.
  if (text.size() < 4) return "Od";
  return "Od" + text.substr(3, text.size() - 4);
}

// ---------------------------------------------------------------------------- functions

duk_ret_t js_teigha_add_stack_entity_ptr(duk_context* ctx) {
  if (!currentEntity) {
    std::fputs("Javascript error: didn't set global pointer before using Duktape\n", stdout);
    std::fflush(stdout);
    return DUK_RET_ERROR;
  }
  JsTeighaState& s = jsTeighaState();
  // Must be read before KitEntry, which adds the entity and would make it look known every time.
  const bool known = s.kitIndex.count(currentEntity) != 0;
  std::size_t index = KitEntry(currentEntity);
  if (!known) s.callHandles.push_back(index);
  duk_push_pointer(ctx, MakeHandle(index, kKit));
  // The entity can be taken once per call; a second attempt ends in the error branch above.
  currentEntity = nullptr;
  return 1;
}

// The other path's JSON text, which this path never makes.
duk_ret_t js_get_file_json(duk_context* ctx) {
  duk_push_string(ctx, "");
  return 1;
}

duk_ret_t js_dxf_scale(duk_context* ctx) {
  checkJsTeighaArgs(ctx, "dxf_scale", {});
  duk_push_number(ctx, jsTeighaState().scale);
  return 1;
}

duk_ret_t js_pause(duk_context*) {
  if (jsTeighaState().interactive) {
    // Shows pending output before waiting for a key. Without a terminal the function returns at
    // once, so unattended runs do not block.
    std::fflush(stdout);
    (void)std::getchar();
  }
  return 0;
}

duk_ret_t js_teigha_get_file_json(duk_context* ctx) {
  const std::string& json = jsTeighaState().fileJson.Text();
  if (!jsTeighaState().fileJson.Error().empty())
    (void)duk_error(ctx, DUK_ERR_ERROR, "%s", jsTeighaState().fileJson.Error().c_str());
  duk_push_lstring(ctx, json.data(), json.size());
  return 1;
}

// Names without a function behind them: every call fails with the engine's generic error.
duk_ret_t js_teigha_getDisplayUnits(duk_context*) { return DUK_RET_ERROR; }
duk_ret_t js_teigha_getPolyType(duk_context*) { return DUK_RET_ERROR; }
duk_ret_t js_teigha_convertPolyType(duk_context*) { return DUK_RET_ERROR; }
