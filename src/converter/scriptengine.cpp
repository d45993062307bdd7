/*
 * Sets up Duktape heaps and wraps the calls into them, so that script errors come back as return
 * values. A heap takes its memory from its own pool, which carves small blocks from slabs, keeps
 * released ones in a list per size class and frees the slabs only in its destructor. Most wrappers
 * note the stack top, run the work protected and restore the top; EvalCompiledOnce instead leaves
 * its result or error on the stack for the caller to pop.
 */
#include "converter/scriptengine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "foundation/poison.h"

namespace {

// Duktape does not allow its fatal handler to return, so the process ends here with code 70. _Exit
// runs no destructors, which could still touch the broken heap, and need not flush the streams,
// hence the explicit flushes.
[[noreturn]] void FatalHandler(void*, const char* msg) {
  std::fflush(stdout);
  std::fprintf(stderr, "Fatal script engine error: %s\n", msg ? msg : "unknown");
  std::fflush(stderr);
  std::_Exit(70);
}

// Carries the arguments of CallGlobal through the single pointer that duk_safe_call passes on.
struct CallData {
  const char* name;
  duk_idx_t (*pushArgs)(duk_context*, void*);
  void* data;
};

// Lookup, argument pushing and call all run protected, so a missing function or an error thrown in
// pushArgs is reported like an error of the script. pushArgs must return how many values it
// pushed.
duk_ret_t CallGlobalSafe(duk_context* ctx, void* udata) {
  auto* call = static_cast<CallData*>(udata);
  duk_get_global_string(ctx, call->name);
  duk_idx_t n = call->pushArgs ? call->pushArgs(ctx, call->data) : 0;
  duk_call(ctx, n);
  return 1;
}

// Reading a global can run a getter that throws, so even this test needs a protected call.
duk_ret_t IsFunctionSafe(duk_context* ctx, void* udata) {
  duk_get_global_string(ctx, static_cast<const char*>(udata));
  duk_push_boolean(ctx, duk_is_function(ctx, -1));
  return 1;
}

duk_ret_t HasFunctionWithPrefixSafe(duk_context* ctx, void* udata) {
  const std::string_view prefix(static_cast<const char*>(udata));
  bool found = false;
  duk_push_global_object(ctx);
  duk_enum(ctx, -1, DUK_ENUM_OWN_PROPERTIES_ONLY | DUK_ENUM_INCLUDE_NONENUMERABLE);
  while (!found && duk_next(ctx, -1, 1)) {
    duk_size_t len = 0;
    const char* key = duk_get_lstring(ctx, -2, &len);
    // The key is at -2 and its value at -1. substr stops at the end of the key, so a key shorter
    // than the prefix does not match; functions implemented natively do not count.
    found = key && std::string_view(key, len).substr(0, prefix.size()) == prefix &&
            duk_is_ecmascript_function(ctx, -1);
    duk_pop_2(ctx);
  }
  duk_push_boolean(ctx, found);
  return 1;
}

}  // namespace

// ---- the pool ----
//
// Every block has a 16-byte header before it holding its size class, or kBig for a block of
// malloc's own (the payload stays 16-byte aligned). Under AddressSanitizer free blocks are
// poisoned, so the engine's use of a dropped block is still caught.

namespace {

constexpr std::size_t kHeader = 16;
constexpr std::size_t kBig = ~std::size_t{0};
constexpr std::size_t kSlab = 64 * 1024;

std::size_t& ClassOf(void* block) { return *reinterpret_cast<std::size_t*>(static_cast<unsigned char*>(block) - kHeader); }

}  // namespace

ScriptMemoryPool::~ScriptMemoryPool() {
  for (void* slab : slabs_) {
    SART_UNPOISON(slab, kSlab);
    std::free(slab);
  }
}

void* ScriptMemoryPool::Allocate(std::size_t size) {
  // Class c holds sizes up to (c + 1) * kStep: 1 to kStep bytes give class 0, kStep + 1 gives
  // class 1. Size 0 is set apart because size - 1 would wrap around.
  const std::size_t c = size == 0 ? 0 : (size - 1) / kStep;
  if (c >= kClasses) {
    auto* raw = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!raw) return nullptr;
    *reinterpret_cast<std::size_t*>(raw) = kBig;
    return raw + kHeader;
  }
  void* block;
  if (FreeBlock* f = free_[c]) {
    SART_UNPOISON(f, sizeof(FreeBlock));
    free_[c] = f->next;
    block = f;
  } else {
    const std::size_t bytes = kHeader + (c + 1) * kStep;
    // What is left of the previous slab is too small for this block and is given up; the slab
    // itself stays in slabs_ for the destructor.
    if (left_ < bytes) {
      void* slab = std::malloc(kSlab);
      if (!slab) return nullptr;
      slabs_.push_back(slab);
      SART_POISON(slab, kSlab);
      next_ = static_cast<unsigned char*>(slab);
      left_ = kSlab;
    }
    SART_UNPOISON(next_, kHeader);
    block = next_ + kHeader;
    next_ += bytes;
    left_ -= bytes;
    // Written only when the block is carved. Release and reuse leave the header alone, so a block
    // keeps its class for the life of the pool.
    ClassOf(block) = c;
  }
  SART_UNPOISON(block, (c + 1) * kStep);
  return block;
}

void* ScriptMemoryPool::Reallocate(void* block, std::size_t size) {
  if (!block) return Allocate(size);
  const std::size_t c = ClassOf(block);
  if (c == kBig && size / kStep >= kClasses) {
    auto* raw = static_cast<unsigned char*>(std::realloc(static_cast<unsigned char*>(block) - kHeader, size + kHeader));
    return raw ? raw + kHeader : nullptr;
  }
  // A pooled block stays in place only while the class is unchanged. Shrinking from kStep + 1 to
  // kStep bytes moves it from class 1 to class 0, which frees the larger block for reuse.
  if (c != kBig && size <= (c + 1) * kStep && (size == 0 ? 0 : (size - 1) / kStep) == c) return block;
  void* moved = Allocate(size);
  if (!moved) return nullptr;
  // A big block gets here only when it shrinks below the class limit, so it holds at least the new
  // size and its own length need not be known.
  const std::size_t old = c == kBig ? size : (c + 1) * kStep;
  std::memcpy(moved, block, old < size ? old : size);
  Release(block);
  return moved;
}

void ScriptMemoryPool::Release(void* block) {
  if (!block) return;
  const std::size_t c = ClassOf(block);
  if (c == kBig) {
    std::free(static_cast<unsigned char*>(block) - kHeader);
    return;
  }
  auto* f = static_cast<FreeBlock*>(block);
  f->next = free_[c];
  free_[c] = f;
  // The link at the start of the block stays readable for the free list; only the rest is
  // poisoned.
  SART_POISON(static_cast<unsigned char*>(block) + sizeof(FreeBlock), (c + 1) * kStep - sizeof(FreeBlock));
}

// ---- the heap ----

namespace {

void* PoolAllocate(void* pool, duk_size_t size) { return static_cast<ScriptMemoryPool*>(pool)->Allocate(size); }
void* PoolReallocate(void* pool, void* block, duk_size_t size) {
  return static_cast<ScriptMemoryPool*>(pool)->Reallocate(block, size);
}
void PoolRelease(void* pool, void* block) { static_cast<ScriptMemoryPool*>(pool)->Release(block); }

}  // namespace

ScriptHeap::ScriptHeap() : ctx_(duk_create_heap(PoolAllocate, PoolReallocate, PoolRelease, &pool_, FatalHandler)) {
  if (!ctx_) throw std::bad_alloc();
}

// Runs before the members are destroyed, so the engine hands its blocks back to a pool that still
// exists.
ScriptHeap::~ScriptHeap() { duk_destroy_heap(ctx_); }

std::string ErrorText(duk_context* ctx) {
  if (duk_is_undefined(ctx, -1)) return "Unknown error";
  duk_size_t len = 0;
  // Turns the value into a string in its stack slot, so the text must be copied before the caller
  // resets the stack.
  const char* s = duk_safe_to_lstring(ctx, -1, &len);
  return s ? std::string(s, len) : std::string("Unknown error");
}

bool EvalScript(duk_context* ctx, const std::string& source, const std::string& fileName, std::string& error) {
  duk_idx_t top = duk_get_top(ctx);
  duk_push_lstring(ctx, fileName.data(), fileName.size());
  // A failed compile leaves its error on top and skips the call, so ErrorText finds the error in
  // the same place for both steps.
  bool ok = duk_pcompile_lstring_filename(ctx, 0, source.data(), source.size()) == 0 && duk_pcall(ctx, 0) == 0;
  if (!ok) error = ErrorText(ctx);
  duk_set_top(ctx, top);
  return ok;
}

// Compiles each source text once per heap and keeps the function in the heap stash under the text
// itself. The cache skips even that lookup but is not compared with the source, so one
// CompiledEval must serve one text only.
duk_int_t EvalCompiledOnce(duk_context* ctx, const std::string& source, CompiledEval* cache) {
  if (cache && cache->ctx == ctx && cache->function) {
    duk_push_heapptr(ctx, cache->function);
    duk_push_global_object(ctx);
    return duk_pcall_method(ctx, 0);
  }
  duk_push_heap_stash(ctx);
  if (!duk_get_prop_lstring(ctx, -1, source.data(), source.size())) {
    duk_pop(ctx);
    if (duk_pcompile_lstring(ctx, DUK_COMPILE_EVAL, source.data(), source.size()) != 0) {
      duk_remove(ctx, -2);
      return DUK_EXEC_ERROR;
    }
    // One copy goes into the stash, the other stays to be called. The stash entry also keeps the
    // function from being collected, which the bare pointer in the cache relies on.
    duk_dup(ctx, -1);
    duk_put_prop_lstring(ctx, -3, source.data(), source.size());
  }
  duk_remove(ctx, -2);
  if (cache) *cache = CompiledEval{ctx, duk_get_heapptr(ctx, -1)};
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

bool GlobalFunctionWithPrefixExists(duk_context* ctx, const char* prefix) {
  duk_idx_t top = duk_get_top(ctx);
  bool exists = duk_safe_call(ctx, HasFunctionWithPrefixSafe, const_cast<char*>(prefix), 0, 1) ==
                    DUK_EXEC_SUCCESS &&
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

// Joins the arguments with single spaces; without arguments it prints an empty line. Lengths are
// passed along, so a zero character inside a string does not cut the output short.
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
