// libs: sart_macro sart_model sart_foundation duktape_peer
// A pattern file is one long straight-line program: N statements "x = x + 1;" on a local of
// main, parsed and run, against the same program as JavaScript (a local of a function called
// once) in the embedded engine, built from its amalgamated source with this build's flags. Each
// run happens in a child process of its own, so that its time and its peak memory (above the
// process with the text loaded, as a child that runs nothing has it) are measured alone; ours
// and the peer's by turns, on one core, best of five. Prints a table of both with the time
// ratio; the processor time of the child (user and system) beside the wall time, since on a
// shared machine the wall time mostly measures the other processes.
#include <benchmark/benchmark.h>
#include <duktape.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "macro/parsemacro.h"
#include "peerruns.h"

namespace {

// x is a local of the function in both languages; its value is handed out at the end.
std::string MacroText(long n) {
  std::string s = "double result;\nmain() {\ndouble x;\nx = 0;\n";
  s.reserve(s.size() + 11 * static_cast<std::size_t>(n) + 16);
  for (long i = 0; i < n; ++i) s += "x = x + 1;\n";
  return s + "result = x;\n}\n";
}

std::string ScriptText(long n) {
  std::string s = "(function () {\nvar x = 0;\n";
  s.reserve(s.size() + 11 * static_cast<std::size_t>(n) + 16);
  for (long i = 0; i < n; ++i) s += "x = x + 1;\n";
  return s + "return x;\n})();\n";
}

void Fatal(void*, const char* msg) {
  std::fprintf(stderr, "duktape fatal error: %s\n", msg ? msg : "");
  std::abort();
}

bool RunMacro(const std::string& text, long n) {
  ParseMacro program(3, AnsiString(text), nullptr, nullptr, nullptr);
  program.Start();
  VarListItemPtr v = program.FindVariable("result");
  return !program.ErrorFlag() && v && v->values[0]->number == static_cast<double>(n);
}

bool RunScript(const std::string& text, long n) {
  duk_context* ctx = duk_create_heap(nullptr, nullptr, nullptr, nullptr, Fatal);
  bool ok = duk_peval_lstring(ctx, text.data(), text.size()) == 0 && duk_get_number(ctx, -1) == static_cast<double>(n);
  duk_destroy_heap(ctx);
  return ok;
}

struct Measure {
  double seconds = 0;
  double cpuSeconds = 0;
  double peakMb = 0;  // above the peak of a child that runs nothing
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Runs f in a child process; its wall time, processor time and peak resident size in kB.
template <class F>
long ChildPeakKb(F f, double& seconds, double& cpuSeconds) {
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) _exit(f() ? 0 : 1);
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "straight-line run failed\n");
    std::abort();
  }
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  return usage.ru_maxrss;
}

template <class F>
Measure InChild(F f) {
  double idle = 0, idleCpu = 0;
  const long base = ChildPeakKb([] { return true; }, idle, idleCpu);
  Measure m;
  m.peakMb = static_cast<double>(ChildPeakKb(f, m.seconds, m.cpuSeconds) - base) / 1024.0;
  return m;
}

void BM_MacroStraight(benchmark::State& state) {
  const long n = state.range(0);
  const std::string text = MacroText(n);
  for (auto _ : state) {
    Measure m = InChild([&] { return RunMacro(text, n); });
    state.SetIterationTime(m.seconds);
    state.counters["peak_MB"] = m.peakMb;
    state.counters["cpu_s"] = m.cpuSeconds;
  }
}
BENCHMARK(BM_MacroStraight)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ScriptStraight(benchmark::State& state) {
  const long n = state.range(0);
  const std::string text = ScriptText(n);
  for (auto _ : state) {
    Measure m = InChild([&] { return RunScript(text, n); });
    state.SetIterationTime(m.seconds);
    state.counters["peak_MB"] = m.peakMb;
    state.counters["cpu_s"] = m.cpuSeconds;
  }
}
BENCHMARK(BM_ScriptStraight)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int core = peerruns::PinToOneCore();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("peer: the script engine %ld from its amalgamated source, compiled with \"%s\"; pinned to core %d\n",
              static_cast<long>(DUK_VERSION), SART_PEER_FLAGS, core);
  peerruns::PrintLoad("before");
  std::printf("best of 5 child runs each, ours and the peer's by turns\n");
  std::printf("%10s %9s %9s %9s %9s %9s %9s %7s %7s\n", "statements", "macro s", "cpu s", "macro MB",
              "script s", "cpu s", "script MB", "ratio", "cpu");
  for (long n : {10000L, 100000L, 1000000L}) {
    const std::string macroText = MacroText(n), scriptText = ScriptText(n);
    Measure a, s;
    a.seconds = s.seconds = 1e300;
    for (int run = 0; run < 5; ++run) {
      const Measure x = InChild([&] { return RunMacro(macroText, n); });
      const Measure y = InChild([&] { return RunScript(scriptText, n); });
      if (x.seconds < a.seconds) a = x;
      if (y.seconds < s.seconds) s = y;
    }
    std::printf("%10ld %9.3f %9.3f %9.1f %9.3f %9.3f %9.1f %7.2f %7.2f\n", n, a.seconds, a.cpuSeconds, a.peakMb,
                s.seconds, s.cpuSeconds, s.peakMb, a.seconds / s.seconds, a.cpuSeconds / s.cpuSeconds);
  }
  peerruns::PrintLoad("after");
  benchmark::Shutdown();
  return 0;
}
