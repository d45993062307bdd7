// Thin helpers over the script engine: a heap with our own fatal handler, protected
// evaluation and calls, and the text of an error value.
#pragma once

#include <duktape.h>

#include <cstddef>
#include <string>
#include <vector>

// Memory of a script heap. The engine makes and drops a great many small blocks (objects,
// arrays, property tables, strings) while a script runs: blocks up to 512 bytes are kept in
// free lists by size (16-byte steps) and carved from 64 KB slabs, bigger ones come from malloc.
// Slabs go with the pool.
class ScriptMemoryPool {
 public:
  ScriptMemoryPool() = default;
  ~ScriptMemoryPool();
  ScriptMemoryPool(const ScriptMemoryPool&) = delete;
  ScriptMemoryPool& operator=(const ScriptMemoryPool&) = delete;

  // As malloc, realloc and free (a size of 0 still gives a block); null when memory runs out.
  void* Allocate(std::size_t size);
  void* Reallocate(void* block, std::size_t size);
  void Release(void* block);

 private:
  static constexpr std::size_t kStep = 16, kClasses = 32;
  struct FreeBlock {
    FreeBlock* next;
  };
  FreeBlock* free_[kClasses] = {};
  std::vector<void*> slabs_;
  unsigned char* next_ = nullptr;
  std::size_t left_ = 0;
};

// A heap whose fatal errors are reported on standard error and end the process.
class ScriptHeap {
 public:
  ScriptHeap();
  ~ScriptHeap();
  ScriptHeap(const ScriptHeap&) = delete;
  ScriptHeap& operator=(const ScriptHeap&) = delete;
  duk_context* ctx() const { return ctx_; }

 private:
  ScriptMemoryPool pool_;  // outlives the heap
  duk_context* ctx_;
};

// Compiles and runs the source as global code, protected; the result is dropped. False with
// the error's text when compiling or running fails.
bool EvalScript(duk_context* ctx, const std::string& source, const std::string& fileName, std::string& error);
// The function EvalCompiledOnce found for a source in a heap, taken again without a lookup.
struct CompiledEval {
  duk_context* ctx = nullptr;
  void* function = nullptr;  // kept alive by the heap's stash
};
// Runs the source as eval code (as duk_peval_lstring does: `this` is the global object), compiling
// it only the first time it is given; the compiled function is kept in the heap's stash (and in
// the cache, when one is given). Leaves the result or the error on the stack and returns the
// engine's result code.
duk_int_t EvalCompiledOnce(duk_context* ctx, const std::string& source, CompiledEval* cache = nullptr);
// True when the global of that name holds a function (looked up without composing source).
bool GlobalFunctionExists(duk_context* ctx, const char* name);
// True when a global whose name begins with the prefix holds a function of the script (the
// converter's own functions do not count).
bool GlobalFunctionWithPrefixExists(duk_context* ctx, const char* prefix);
// Calls the global function by name, protected, with the arguments that pushArgs pushes
// (it returns their count); the result is dropped. False with the error's text on failure.
bool CallGlobal(duk_context* ctx, const char* name, duk_idx_t (*pushArgs)(duk_context*, void*), void* data,
                std::string& error);
// print(...): the arguments as texts, separated by blanks, as one line on standard output.
// The engine has no print of its own; the scripts of both paths get this one.
duk_ret_t ScriptPrint(duk_context* ctx);
// Text of the value on the top of the stack ("Unknown error" for undefined); leaves the stack.
std::string ErrorText(duk_context* ctx);
