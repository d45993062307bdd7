// Script bridge of the CAD path: the state its script functions share, their registration,
// the argument check, script texts, and the handles through which the script names drawing
// objects, database entities and records, and point records.
#pragma once

#include <duktape.h>

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad/database.h"
#include "converter/drawingjson.h"
#include "converter/modeldrawing.h"
#include "foundation/yaml.h"

// Context of the path's script heap (made before main, never destroyed); null only when
// making the heap failed.
extern duk_context* jsTeighaContext;
// Database being dumped or filled; null outside a walk or a write.
extern OdDbDatabase* currentDatabase;
// Entity that a per-entity script call is about to take with teigha_add_stack_entity_ptr.
extern OdDbEntity* currentEntity;

// The rest of the path's state.
struct JsTeighaState {
  ModelDrawing drawing;                // the 24 default layers, then the objects the script adds
  ScriptJsonText fileJson;             // the YAML drawing document as JSON (teigha_get_file_json)
  Yaml yaml;                           // the YAML document loaded by the driver
  std::deque<CadPoint2d> points;       // point records; a record never moves or changes
  std::vector<OdDb2dPolyline*> polylines;  // polylines made by teigha_create_poly
  double scale = 1.0;                  // dxf_scale
  bool interactive = false;            // pause waits only at a terminal

  // Database objects the script holds handles to; an entry is null once its handle died.
  std::vector<const OdDbObject*> kitObjects;
  std::unordered_map<const OdDbObject*, std::size_t> kitIndex;
  std::vector<std::size_t> callHandles;  // entries that die when the per-entity call ends
  std::deque<ModelPoint*> modelPoints;   // grows without moving (a drawing has millions)
};

// The path's state (made by initJsTeighaGlobals).
JsTeighaState& jsTeighaState();

// Sets up the state and the heap; runs once before main (later calls do nothing).
void initJsTeighaGlobals();
// Releases the state (not the heap); runs at exit.
void releaseJsTeighaGlobals();

// Puts the path's 118 functions, and the four of JS_TEIGHA_EXTRA_FUNCTIONS after them, on the
// global object of jsTeighaContext.
void registerJsTeighaFunctions();

// Raises the script's RangeError or TypeError unless the arguments of the running native
// function fit the type names ("string", "double", "int", "bool", "array", "ptr_OdDbEntity",
// "ptr_OdDbPolyline", "ptr_OdDb" + class, "sv_object").
void checkJsTeighaArgs(duk_context* ctx, const char* name, std::initializer_list<const char*> types);

// Pushes a database text as a script string (whole, as UTF-8).
void pushScriptText(duk_context* ctx, const std::string& text);

// One per-entity script call: the entity becomes currentEntity; when the call ends, the
// handle the script took of it dies and currentEntity is emptied.
class JsTeighaEntityCall {
 public:
  explicit JsTeighaEntityCall(OdDbEntity* entity);
  ~JsTeighaEntityCall();
  JsTeighaEntityCall(const JsTeighaEntityCall&) = delete;
  JsTeighaEntityCall& operator=(const JsTeighaEntityCall&) = delete;
};

// Handles given to the script.
void* jsTeighaObjectHandle(std::size_t objectIndex);  // object of the path's drawing
void* jsTeighaKitHandle(const OdDbObject* object);     // database record or entity; lives
                                                       // until jsTeighaForgetKitHandles
void* jsTeighaPointHandle(double x, double y);         // appends a point record
void* jsTeighaModelPointHandle(ModelPoint& point);     // point of a drawing object
// Every database handle dies (the database they designate is going away).
void jsTeighaForgetKitHandles();

// What a handle designates; null when the value is no live handle of that kind.
ModelObject* jsTeighaObjectOf(void* handle);
const OdDbObject* jsTeighaKitObjectOf(void* handle);
const CadPoint2d* jsTeighaPointOf(void* handle);
ModelPoint* jsTeighaModelPointOf(void* handle);

// Class text of a database class turned into the type name's class ("<AcDbLine>" -> "OdDbLine").
std::string jsTeighaClassName(const OdRxClass* cls);
