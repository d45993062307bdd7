// Script bridge of the CAD path: registration, the argument check and its texts, the
// entity handed to a per-entity call, and handles that are no longer (or never were) valid.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "cad/database.h"
#include "converter/jsteigha.h"
#include "kit_test.h"

namespace {

using kittest::Eval;
using kittest::EvalOn;
using kittest::Stdout;

// Probes of the check: fixed type lists, and a pointer that no function of the path made.
duk_ret_t ProbeKinds(duk_context* ctx) {
  // The list holds every type word the table below tries, with both spellings "bool" and
  // "boolean", which are refused with the same text. A failed check throws into the script, so
  // "ok" is pushed just when all six arguments pass.
  checkJsTeighaArgs(ctx, "probe", {"string", "double", "int", "bool", "boolean", "sv_object"});
  duk_push_string(ctx, "ok");
  return 1;
}
duk_ret_t ProbeUnknown(duk_context* ctx) {
  // The first type is a known one and matches the 1 that the case passes, so the check gets as far
  // as the second, whose name it doesn't know. The error then names that type instead of a
  // parameter number.
  checkJsTeighaArgs(ctx, "probe_unknown", {"int", "ptr_OdDbFoo"});
  return 0;
}
duk_ret_t ProbeEntity(duk_context* ctx) {
  // Accepts a handle of any kind that the path itself gave out: the cases pass an entity, a point
  // and a drawing object. Null and the foreign pointer are refused.
  checkJsTeighaArgs(ctx, "probe_entity", {"ptr_OdDbEntity"});
  duk_push_string(ctx, "ok");
  return 1;
}
// Its address is a valid, non-null pointer that was never handed out as a handle, so a check that
// merely looked for null would let it through.
int g_foreign = 0;
duk_ret_t ForeignPointer(duk_context* ctx) {
  duk_push_pointer(ctx, &g_foreign);
  return 1;
}

// The engine and its globals are shared by the whole suite, while each test gets a new database
// with one line and one circle. Script globals such as obj or kept therefore outlive the test that
// set them, and what a test changes in jsTeighaState() it has to put back itself.
class KitBridge : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Eval("0");  // registers the path's functions
    duk_context* ctx = jsTeighaContext;
    const std::pair<const char*, duk_c_function> probes[] = {
        {"probe", ProbeKinds}, {"probe_unknown", ProbeUnknown}, {"probe_entity", ProbeEntity},
        {"foreign", ForeignPointer}};
    for (const auto& [name, fn] : probes) {
      // With DUK_VARARGS the function sees exactly the arguments the script gave. A fixed count
      // would make Duktape pad or drop arguments, and the cases with five and seven arguments
      // could not be told from one with six.
      duk_push_c_function(ctx, fn, DUK_VARARGS);
      // Pops the function just pushed, so the engine's stack is as high after the loop as before
      // it.
      duk_put_global_string(ctx, name);
    }
  }

  void SetUp() override {
    db_ = std::make_unique<OdDbDatabase>();
    auto line = std::make_unique<OdDbLine>();
    line->startPoint = {1, 2, 3};
    // The database takes ownership, so line_ and circle_ are plain pointers that are good for as
    // long as db_ lives. Append first, then take the pointer from the returned id.
    line_ = static_cast<OdDbLine*>(db_->modelSpace()->appendOdDbEntity(std::move(line)).object());
    auto circle = std::make_unique<OdDbCircle>();
    circle->radius = 2;
    circle_ = static_cast<OdDbCircle*>(db_->modelSpace()->appendOdDbEntity(std::move(circle)).object());
    currentDatabase = db_.get();
  }
  void TearDown() override {
    // db_ is destroyed after TearDown, so the global pointer is cleared here, before it could
    // dangle. The handles are forgotten too, since the entities they stand for go with the
    // database.
    currentDatabase = nullptr;
    jsTeighaForgetKitHandles();
  }

  std::unique_ptr<OdDbDatabase> db_;
  OdDbLine* line_ = nullptr;
  OdDbCircle* circle_ = nullptr;
};

TEST_F(KitBridge, EngineExistsBeforeMainAndTheDrawingHasItsDefaultLayers) {
  ASSERT_NE(jsTeighaContext, nullptr);
  EXPECT_EQ(jsTeighaState().drawing.layers.size(), 24u);
}

TEST_F(KitBridge, RegisteredFunctions) {
  EXPECT_EQ(Eval("typeof teigha_getCircleCenter + ' ' + typeof teigha_add_polyline_point + ' ' + typeof pause"),
            "function function function");
  // 119 functions: get_file_json, dxf_scale, pause and 116 whose names begin "teigha_" (among
  // them teigha_getEntityExtrusion); then teigha_getEntityLayerName, teigha_getEntityBlockName,
  // set_layer_name and teigha_object_add_points.
  EXPECT_EQ(Eval("Object.keys(this).filter(function(k) { return /^teigha_/.test(k) && typeof this[k] === 'function'; },"
                 " this).length"),
            "119");
  EXPECT_EQ(Eval("typeof set_layer_name"), "function");
  // Layers are numbered 0 to 23, so 24 is the first number past the end and 23, used below, is the
  // last that works. With one argument missing the count is reported instead, as a RangeError.
  EXPECT_EQ(Eval("set_layer_name(24, 'x')"), "TypeError: Layer out of range");
  EXPECT_EQ(Eval("set_layer_name(-1, 'x')"), "TypeError: Layer out of range");
  EXPECT_EQ(Eval("set_layer_name(3)"), "RangeError: expected 2 parameters in set_layer_name");
  // The closing '' makes the script's value an empty string, so the expectation shows that nothing
  // was thrown.
  EXPECT_EQ(Eval("set_layer_name(23, 'Naht \u00e4'); ''"), "");
  EXPECT_EQ(jsTeighaState().drawing.layers[23].name.str(), "Naht \xC3\xA4");  // UTF-8
  // The drawing state lives on after this test, so the layer's name is put back for the tests that
  // follow.
  jsTeighaState().drawing.layers[23].name = "Layer23";
  // The three names without a getter always fail with the engine's generic error.
  for (const char* call : {"teigha_getPolyType()", "teigha_getDisplayUnits(1, 2)", "teigha_convertPolyType('x')"})
    EXPECT_EQ(Eval(std::string("try { ") + call + "; 'no error' } catch (e) { e.name }"), "Error") << call;
  // The file text can be asked for with any of the argument counts tried here, while dxf_scale
  // insists on none.
  EXPECT_EQ(Eval("get_file_json()"), "");
  EXPECT_EQ(Eval("get_file_json(1, 2)"), "");
  EXPECT_EQ(Eval("dxf_scale()"), "1");
  EXPECT_EQ(Eval("dxf_scale(1)"), "RangeError: expected 0 parameters in dxf_scale");
  jsTeighaState().fileJson = "{\"a\":1}";
  EXPECT_EQ(Eval("teigha_get_file_json(7)"), "{\"a\":1}");
  jsTeighaState().fileJson.clear();
}

TEST_F(KitBridge, ArgumentCheckTexts) {
  jsTeighaState().drawing.objects.push_back(std::make_unique<ModelObject>("POLY"));
  // The handle is asked for by the object's place in the drawing, which is the last one, as it was
  // just added.
  void* object = jsTeighaObjectHandle(jsTeighaState().drawing.objects.size() - 1);
  duk_push_pointer(jsTeighaContext, object);
  duk_put_global_string(jsTeighaContext, "obj");

  struct Case {
    const char* body;  // e is a line's handle
    const char* result;
  };
  // The count is checked before any type: probe(1, ..., obj, 7) has a wrong first argument too,
  // yet reports the count. Types are then checked from left to right. An int may be any number, as
  // 2.5 passes, but not a boolean. There are two refusals for entities: "param 0 should be" when
  // the handle fails the general check, and "argument 0 is of type" when the function wants
  // another class; the type is blank when the value is no entity, as with 5.
  const Case cases[] = {
      {"return probe('a', 1.5, 2.5, true, false, obj);", "ok"},
      {"return probe('a', 1.5, 2.5, true, false);", "RangeError: expected 6 parameters in probe"},
      {"return probe(1, 1.5, 2.5, true, false, obj, 7);", "RangeError: expected 6 parameters in probe"},
      {"return probe(1, 1.5, 2.5, true, false, obj);", "TypeError: probe param 0 should be a string"},
      {"return probe('a', '1', 2.5, true, false, obj);", "TypeError: probe param 1 should be a float"},
      {"return probe('a', 1.5, true, true, false, obj);", "TypeError: probe param 2 should be an int"},
      {"return probe('a', 1.5, 2, 1, false, obj);", "TypeError: probe param 3 should be a boolean (true/false)"},
      {"return probe('a', 1.5, 2, true, 'x', obj);", "TypeError: probe param 4 should be a boolean (true/false)"},
      {"return probe('a', 1.5, 2, true, false, e);", "TypeError: probe param 5 should be an object"},
      {"return probe('a', 1.5, 2, true, false, foreign());", "TypeError: probe param 5 should be an object"},
      {"return probe_unknown(1, e);", "TypeError: probe_unknown function parameter of unknown type ptr_OdDbFoo"},
      {"return probe_entity(e);", "ok"},
      {"return probe_entity(teigha_getLineStart(e));", "ok"},
      {"return probe_entity(obj);", "ok"},
      {"return probe_entity(foreign());", "TypeError: probe_entity param 0 should be a ptr_OdDbEntity"},
      {"return probe_entity(null);", "TypeError: probe_entity param 0 should be a ptr_OdDbEntity"},
      {"return teigha_getCircleCenter(e);",
       "TypeError: teigha_getCircleCenter argument 0 is of type OdDbLine, should be ptr_OdDbCircle"},
      {"return teigha_getArcCenter(5);", "TypeError: teigha_getArcCenter argument 0 is of type , should be ptr_OdDbArc"},
      {"return teigha_getCircleCenter(e, 1);", "RangeError: expected 1 parameters in teigha_getCircleCenter"},
      {"return teigha_get_point_count(e);", "TypeError: teigha_get_point_count param 0 should be a ptr_OdDbPolyline"},
      {"return teigha_getEntityColor('x');", "TypeError: teigha_getEntityColor param 0 should be a ptr_OdDbEntity"},
      // A point handle passes the entity check but designates no entity, and the other way round.
      {"return teigha_getEntityColor(teigha_getLineStart(e));",
       "TypeError: teigha_getEntityColor param 0 should be a ptr_OdDbEntity"},
      {"return teigha_get_x(e);", "TypeError: teigha_get_x param 0 should be a point"},
      {"return teigha_get_y(obj);", "TypeError: teigha_get_y param 0 should be a point"},
      {"return teigha_get_x(teigha_getLineStart(e));", "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(EvalOn(line_, c.body), c.result) << c.body;
  // Takes the object out of the shared drawing again, so later tests find it as it was.
  jsTeighaState().drawing.objects.pop_back();
}

TEST_F(KitBridge, TheEntityIsTakenOncePerCall) {
  std::string r;
  std::string out = Stdout([&] {
    // The entity is on offer only while this object lives. It ends with the lambda, so the second
    // Stdout block below runs with no entity set.
    JsTeighaEntityCall call(circle_);
    r = Eval(
        "var a = teigha_add_stack_entity_ptr(); var second;"
        "try { teigha_add_stack_entity_ptr(); second = 'no error'; } catch (x) { second = x.name; }"
        "teigha_getCircleRadius(a) + ' ' + second");
  });
  // The 2 is the circle's radius, read through the handle from the first take; "Error" is the
  // second take in the same call. The output holds the message once, so the first take printed
  // nothing.
  EXPECT_EQ(r, "2 Error");
  EXPECT_EQ(out, "Javascript error: didn't set global pointer before using Duktape\n");

  out = Stdout([&] { r = Eval("try { teigha_add_stack_entity_ptr(); 'no error' } catch (x) { x.name }"); });
  EXPECT_EQ(r, "Error");
  EXPECT_EQ(out, "Javascript error: didn't set global pointer before using Duktape\n");
}

TEST_F(KitBridge, AnEntityHandleDiesWithItsCall) {
  // Assigned without var, kept becomes a global and can be tried again once the call is over.
  EXPECT_EQ(EvalOn(line_, "kept = e; return teigha_get_x(teigha_getLineStart(e));"), "1");
  EXPECT_EQ(Eval("teigha_getLineStart(kept)"),
            "TypeError: teigha_getLineStart argument 0 is of type , should be ptr_OdDbLine");
  EXPECT_EQ(Eval("teigha_getEntityColor(kept)"),
            "TypeError: teigha_getEntityColor param 0 should be a ptr_OdDbEntity");
  // Point records outlive the call.
  EXPECT_EQ(EvalOn(line_, "keptPoint = teigha_getLineStart(e); return 0;"), "0");
  EXPECT_EQ(Eval("teigha_get_y(keptPoint)"), "2");
  // The same entity in a later call gets a new, working handle.
  EXPECT_EQ(EvalOn(line_, "return (e !== kept) + ' ' + teigha_get_y(teigha_getLineStart(e));"), "true 2");
}

TEST_F(KitBridge, RecordHandlesPassTheChecksOfDatabaseObjects) {
  auto pl = std::make_unique<OdDb2dPolyline>();
  OdDbEntity* poly = static_cast<OdDbEntity*>(db_->modelSpace()->appendOdDbEntity(std::move(pl)).object());
  // The handle is made directly, with no entity call around it, so it stays valid until the
  // handles are forgotten.
  duk_push_pointer(jsTeighaContext, jsTeighaKitHandle(poly));
  duk_put_global_string(jsTeighaContext, "poly");
  EXPECT_EQ(Eval("teigha_isPolylineClosed(poly)"), "false");
  // The polyline itself still exists in db_, so the refusal that follows comes from the forgotten
  // handle and not from a missing entity.
  jsTeighaForgetKitHandles();
  EXPECT_EQ(Eval("teigha_isPolylineClosed(poly)"),
            "TypeError: teigha_isPolylineClosed param 0 should be a ptr_OdDbPolyline");
}

TEST_F(KitBridge, ScriptTextsAreKeptWholeAsUtf8) {
  const auto pushed = [](const std::string& text) {
    duk_context* ctx = jsTeighaContext;
    pushScriptText(ctx, text);
    duk_size_t len = 0;
    const char* s = duk_get_lstring(ctx, -1, &len);
    // The text belongs to the engine's stack value, so it is copied by its length before the pop
    // releases it.
    std::string got(s, len);
    duk_pop(ctx);
    return got;
  };
  EXPECT_EQ(pushed("A\xc4\x80Z"), "A\xc4\x80Z");  // U+0100 stays
  // A lone E9 byte is not valid UTF-8, which is why it is read as the Windows-1252 character and
  // becomes two bytes.
  EXPECT_EQ(pushed("caf\xe9"), "caf\xc3\xa9");    // 8-bit text read as Windows-1252
}

}  // namespace
