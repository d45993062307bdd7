// libs: sart_macro sart_model sart_foundation duktape_peer
// The macro interpreter against an embedded JavaScript engine on the same programs: a loop of
// doubles in a function (s = s + i; i = i + 1; for 10 million iterations) and the recursive
// fib(20) and fib(25), each in function locals in both languages. The engine is built from its
// amalgamated source with this build's flags. Prints each pair's best times, taken by turns on
// one core, and their ratio.
#include <benchmark/benchmark.h>
#include <duktape.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "macro/parsemacro.h"
#include "peerruns.h"

namespace {

// The same count is written out as 10000000 in both kMacro and kScript, so all three must change
// together, or the check against kExpected aborts the run.
constexpr long kIterations = 10000000;

// The sum is left in the global result because RunMacro looks it up by name once main has ended; s
// and i stay function locals, as in kScript.
const char* const kMacro =
    "double result;\n"
    "double run(double n) {\n"
    "  double s; double i;\n"
    "  s = 0; i = 0;\n"
    "  while (i < n) { s = s + i; i = i + 1; }\n"
    "  return s;\n"
    "}\n"
    "main() { result = run(10000000); }\n";

// The closing call is an expression statement, so its value becomes the value of the whole
// evaluation, which RunScript reads from the stack.
const char* const kScript =
    "function run(n) {\n"
    "  var s = 0, i = 0;\n"
    "  while (i < n) { s = s + i; i = i + 1; }\n"
    "  return s;\n"
    "}\n"
    "run(10000000);\n";

// The sum 0 + 1 + ... + (n - 1) is 49,999,995,000,000 here. That is below 2^53, so every partial
// sum is an exact double and both runners can compare with != and no tolerance.
const double kExpected = static_cast<double>(kIterations) * (kIterations - 1) / 2;

// Duktape requires that a fatal handler never return, hence the abort.
void Fatal(void*, const char* msg) {
  std::fprintf(stderr, "duktape fatal error: %s\n", msg ? msg : "");
  std::abort();
}

// Parsing is part of each run, as the program is built anew from its text; RunScript likewise
// compiles its source every time.
double RunMacro() {
  ParseMacro program(3, kMacro, nullptr, nullptr, nullptr);
  program.Start();
  VarListItemPtr v = program.FindVariable("result");
  // The order matters: v is tested for null before its first value is read.
  if (program.ErrorFlag() || !v || v->values[0]->number != kExpected) {
    std::fprintf(stderr, "macro loop failed: %s\n", program.ErrorText().c_str());
    std::abort();
  }
  return v->values[0]->number;
}

// Each run creates and destroys its own heap, so no state carries over and that cost is counted in
// the script's time.
double RunScript() {
  duk_context* ctx = duk_create_heap(nullptr, nullptr, nullptr, nullptr, Fatal);
  double result = 0;
  // A protected evaluation returns nonzero on failure and leaves either the result or the error on
  // top of the stack, so index -1 serves both cases.
  if (duk_peval_string(ctx, kScript) != 0) {
    std::fprintf(stderr, "script failed: %s\n", duk_safe_to_string(ctx, -1));
    std::abort();
  }
  // The number has to be copied out before the heap that holds it is destroyed.
  result = duk_get_number(ctx, -1);
  duk_destroy_heap(ctx);
  if (result != kExpected) std::abort();
  return result;
}

void BM_MacroLoop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(RunMacro());
  state.SetItemsProcessed(state.iterations() * kIterations);
}
BENCHMARK(BM_MacroLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScriptLoop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(RunScript());
  state.SetItemsProcessed(state.iterations() * kIterations);
}
BENCHMARK(BM_ScriptLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

// Calls: a recursive function.
double Fib(int n) { return n < 2 ? n : Fib(n - 1) + Fib(n - 2); }
// Counts the calls fib(n) makes, itself included: FibCalls(2) is 1 + 1 + 1 = 3, and FibCalls(20)
// is 21,891.
double FibCalls(int n) { return n < 2 ? 1 : 1 + FibCalls(n - 1) + FibCalls(n - 2); }

double RunMacroFib(int n) {
  const std::string text = "double result;\n"
                           "double fib(double n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
                           "main() { result = fib(" + std::to_string(n) + "); }\n";
  ParseMacro program(3, AnsiString(text), nullptr, nullptr, nullptr);
  program.Start();
  VarListItemPtr v = program.FindVariable("result");
  // The native Fib(n) is recomputed inside the timed run; RunScriptFib does the same, so both
  // sides carry this cost.
  if (program.ErrorFlag() || !v || v->values[0]->number != Fib(n)) {
    std::fprintf(stderr, "macro fib failed: %s\n", program.ErrorText().c_str());
    std::abort();
  }
  return v->values[0]->number;
}

double RunScriptFib(int n) {
  const std::string text = "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\nfib(" +
                           std::to_string(n) + ");\n";
  duk_context* ctx = duk_create_heap(nullptr, nullptr, nullptr, nullptr, Fatal);
  if (duk_peval_lstring(ctx, text.data(), text.size()) != 0) std::abort();
  const double result = duk_get_number(ctx, -1);
  duk_destroy_heap(ctx);
  if (result != Fib(n)) std::abort();
  return result;
}

void BM_MacroCalls(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(RunMacroFib(n));
  // An item is one call of fib, so the rates for 20 and 25 can be compared directly.
  state.SetItemsProcessed(state.iterations() * static_cast<long>(FibCalls(n)));
}
BENCHMARK(BM_MacroCalls)->Arg(20)->Arg(25)->Unit(benchmark::kMillisecond);

void BM_ScriptCalls(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(RunScriptFib(n));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(FibCalls(n)));
}
BENCHMARK(BM_ScriptCalls)->Arg(20)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int core = peerruns::PinToOneCore();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("peer: the script engine %ld from its amalgamated source, compiled with \"%s\"; pinned to core %d\n",
              static_cast<long>(DUK_VERSION), SART_PEER_FLAGS, core);
  peerruns::PrintLoad("before");
  // The macro goes first and the script second, so a ratio above 1 means the macro interpreter is
  // the slower.
  const peerruns::Best loop = peerruns::BestByTurns(RunMacro, RunScript, 5);
  std::printf("macro loop %.3f s, script loop %.3f s, ratio %.2f; processor time %.3f s, %.3f s, ratio %.2f\n",
              loop.ours, loop.peer, loop.ours / loop.peer, loop.oursCpu, loop.peerCpu, loop.oursCpu / loop.peerCpu);
  for (int n : {20, 25}) {
    const peerruns::Best b = peerruns::BestByTurns([n] { return RunMacroFib(n); }, [n] { return RunScriptFib(n); }, 7);
    std::printf("macro fib(%d) %.2f ms, script fib(%d) %.2f ms, ratio %.2f; processor time %.2f ms, %.2f ms, ratio %.2f\n",
                n, b.ours * 1e3, n, b.peer * 1e3, b.ours / b.peer, b.oursCpu * 1e3, b.peerCpu * 1e3, b.oursCpu / b.peerCpu);
  }
  peerruns::PrintLoad("after");
  benchmark::Shutdown();
  return 0;
}
