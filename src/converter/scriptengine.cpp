#include "converter/scriptengine.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

[[noreturn]] void FatalHandler(void*, const char* msg) {
  std::fflush(stdout);
  std::fprintf(stderr, "Fatal script engine error: %s\n", msg ? msg : "unknown");
  std::fflush(stderr);
  std::_Exit(70);
}

struct CallData {
  const char* name;
  duk_idx_t (*pushArgs)(duk_context*, void*);
  void* data;
};

duk_ret_t CallGlobalSafe(duk_context* ctx, void* udata) {
  auto* call = static_cast<CallData*>(udata);
  duk_get_global_string(ctx, call->name);
  duk_idx_t n = call->pushArgs ? call->pushArgs(ctx, call->data) : 0;
  duk_call(ctx, n);
  return 1;
}

duk_ret_t IsFunctionSafe(duk_context* ctx, void* udata) {
  duk_get_global_string(ctx, static_cast<const char*>(udata));
  duk_push_boolean(ctx, duk_is_function(ctx, -1));
  return 1;
}

}  // namespace

ScriptHeap::ScriptHeap() : ctx_(duk_create_heap(nullptr, nullptr, nullptr, nullptr, FatalHandler)) {
  if (!ctx_) throw std::bad_alloc();
}

ScriptHeap::~ScriptHeap() { duk_destroy_heap(ctx_); }

std::string ErrorText(duk_context* ctx) {
  if (duk_is_undefined(ctx, -1)) return "Unknown error";
  duk_size_t len = 0;
  const char* s = duk_safe_to_lstring(ctx, -1, &len);
  return s ? std::string(s, len) : std::string("Unknown error");
}

bool EvalScript(duk_context* ctx, const std::string& source, const std::string& fileName, std::string& error) {
  duk_idx_t top = duk_get_top(ctx);
  duk_push_lstring(ctx, fileName.data(), fileName.size());
  bool ok = duk_pcompile_lstring_filename(ctx, 0, source.data(), source.size()) == 0 && duk_pcall(ctx, 0) == 0;
  if (!ok) error = ErrorText(ctx);
  duk_set_top(ctx, top);
  return ok;
}

duk_int_t EvalCompiledOnce(duk_context* ctx, const std::string& source) {
  duk_push_heap_stash(ctx);
  if (!duk_get_prop_lstring(ctx, -1, source.data(), source.size())) {
    duk_pop(ctx);
    if (duk_pcompile_lstring(ctx, DUK_COMPILE_EVAL, source.data(), source.size()) != 0) {
      duk_remove(ctx, -2);
      return DUK_EXEC_ERROR;
    }
    duk_dup(ctx, -1);
    duk_put_prop_lstring(ctx, -3, source.data(), source.size());
  }
  duk_remove(ctx, -2);
  duk_push_global_object(ctx);
  return duk_pcall_method(ctx, 0);
}

bool GlobalFunctionExists(duk_context* ctx, const char* name) {
  duk_idx_t top = duk_get_top(ctx);
  bool exists = duk_safe_call(ctx, IsFunctionSafe, const_cast<char*>(name), 0, 1) == DUK_EXEC_SUCCESS &&
                duk_get_boolean(ctx, -1);
  duk_set_top(ctx, top);
  return exists;
}

bool CallGlobal(duk_context* ctx, const char* name, duk_idx_t (*pushArgs)(duk_context*, void*), void* data,
                std::string& error) {
  duk_idx_t top = duk_get_top(ctx);
  CallData call{name, pushArgs, data};
  bool ok = duk_safe_call(ctx, CallGlobalSafe, &call, 0, 1) == DUK_EXEC_SUCCESS;
  if (!ok) error = ErrorText(ctx);
  duk_set_top(ctx, top);
  return ok;
}

duk_ret_t ScriptPrint(duk_context* ctx) {
  duk_idx_t n = duk_get_top(ctx);
  std::string line;
  for (duk_idx_t i = 0; i < n; ++i) {
    if (i) line += ' ';
    duk_size_t len;
    const char* s = duk_safe_to_lstring(ctx, i, &len);
    line.append(s, len);
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  return 0;
}
