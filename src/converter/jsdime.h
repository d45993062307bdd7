// Script bridge of the DXF-library path: the global script functions, their argument
// checks, and the handles through which the script names drawing records and entities.
#pragma once

#include <duktape.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "converter/dimedocument.h"
#include "converter/drawingjson.h"
#include "converter/modeldrawing.h"

// Parameter types of the script functions.
enum class JsArg {
  String,
  Double,
  Int,
  SvObject,
  SvPoint,
  SvArrow,
  DimeEntity,
  DimePoly,
  DimeText,
  DimeLine,
  DimeCircle,
  DimeArc,
  DimeSpline,
};

// State of one run of the path, reached by every script function.
struct JsDimeState {
  ModelDrawing drawing;
  double scale = 1.0;
  ScriptJsonText fileJson;   // the YAML document as JSON, for get_file_json
  int groupCounter = 0;      // dime_get_group_id
  bool interactive = false;  // pause waits only on a terminal

  // Issued handles. A handle is an opaque pointer value holding (index + 1) * 8 + kind, so a
  // handle can be checked for its kind and looked up without ever being dereferenced.
  std::vector<ModelPoint*> points;
  std::vector<ModelArrow*> arrows;  // null once the arrow was replaced
  std::unordered_map<const ModelArrow*, std::size_t> arrowIndex;

  // The entity being handed to the script; alive only during its call.
  const DxfEntityView* entity = nullptr;
  std::uint64_t entitySerial = 0;

  // The DXF model that the writing functions fill.
  DimeModelHolder dxfModel;

  void* ObjectHandle(std::size_t index) const;
  void* PointHandle(ModelPoint& p);
  void* ArrowHandle(ModelArrow& a);
  void* EntityHandle() const;  // null when no entity is alive
  static void* WrittenEntityHandle(std::uint64_t id);  // an entity of dxfModel
  void ArrowReplaced(const ModelArrow* old);
};

// Makes the state the one the script functions reach (null to clear).
void setJsDimeState(JsDimeState* state);

// Puts the path's functions (and print) on the global object.
void registerJsDimeFunctions(duk_context* ctx);
// Throws the script's RangeError or TypeError unless every argument fits its type.
void checkJsDimeArgs(duk_context* ctx, const char* name, std::initializer_list<JsArg> types);
// 1 when the script's global of that name is a function, else 0.
int jsFunctionExists(duk_context* ctx, const char* name);
