// Helpers of the CAD path tests: script runs in the path's heap, per-entity calls, and
// fixtures that ezdxf writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "converter/jsteigha.h"
#include "convtest.h"

namespace kittest {

// Runs the source in the path's heap (functions registered) and gives its result as text,
// or the error as "TypeError: ..." when it throws.
inline std::string Eval(const std::string& js) {
  static bool registered = false;
  duk_context* ctx = jsTeighaContext;
  if (!registered) {
    registerJsTeighaFunctions();
    registered = true;
  }
  duk_idx_t top = duk_get_top(ctx);
  std::string result;
  if (duk_peval_lstring(ctx, js.data(), js.size()) != 0) {
    result = duk_safe_to_string(ctx, -1);
  } else {
    duk_size_t len = 0;
    const char* s = duk_safe_to_lstring(ctx, -1, &len);
    result.assign(s, len);
  }
  duk_set_top(ctx, top);
  return result;
}

// Runs the body as one per-entity call: `e` holds the entity's handle.
inline std::string EvalOn(OdDbEntity* entity, const std::string& body) {
  JsTeighaEntityCall call(entity);
  return Eval("(function(e){" + body + "})(teigha_add_stack_entity_ptr())");
}

// Standard output written while f runs.
template <class F>
std::string Stdout(F f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// Runs /usr/bin/python3 on the script text with the arguments; true on exit code 0.
inline bool RunPython(const convtest::TempDir& dir, const std::string& script, const std::string& args) {
  std::string path = dir.Write("fixture.py", script);
  std::string cmd = "/usr/bin/python3 " + path + " " + args + " > " + dir / "python.log" + " 2>&1";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace kittest
