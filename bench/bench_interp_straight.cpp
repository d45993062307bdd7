// libs: sart_macro sart_model sart_foundation duktape
// A pattern file is one long straight-line program: N statements "x = x + 1;" in main, parsed
// and run, against the same program as JavaScript in the embedded engine. Each run happens in
// a child process of its own, so that its time and its peak memory (above the process with the
// text loaded, as a child that runs nothing has it) are measured alone. Prints a table of both with the time ratio;
// the processor time of the child (user and system) beside the wall time, since on a shared
// machine the wall time mostly measures the other processes.
#include <benchmark/benchmark.h>
#include <duktape.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "macro/parsemacro.h"

namespace {

std::string MacroText(long n) {
  std::string s = "double x;\nmain() {\n";
  s.reserve(s.size() + 11 * static_cast<std::size_t>(n) + 3);
  for (long i = 0; i < n; ++i) s += "x = x + 1;\n";
  return s + "}\n";
}

std::string ScriptText(long n) {
  std::string s = "var x = 0;\n";
  s.reserve(s.size() + 11 * static_cast<std::size_t>(n) + 3);
  for (long i = 0; i < n; ++i) s += "x = x + 1;\n";
  return s + "x;\n";
}

void Fatal(void*, const char* msg) {
  std::fprintf(stderr, "duktape fatal error: %s\n", msg ? msg : "");
  std::abort();
}

bool RunMacro(const std::string& text, long n) {
  ParseMacro program(3, AnsiString(text), nullptr, nullptr, nullptr);
  program.Start();
  VarListItemPtr v = program.FindVariable("x");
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

std::map<long, Measure> g_macro, g_script;  // the runs of the benchmarks, for the table

void BM_MacroStraight(benchmark::State& state) {
  const long n = state.range(0);
  const std::string text = MacroText(n);
  for (auto _ : state) {
    Measure m = InChild([&] { return RunMacro(text, n); });
    g_macro[n] = m;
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
    g_script[n] = m;
    state.SetIterationTime(m.seconds);
    state.counters["peak_MB"] = m.peakMb;
    state.counters["cpu_s"] = m.cpuSeconds;
  }
}
BENCHMARK(BM_ScriptStraight)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("%10s %9s %9s %9s %9s %9s %9s %7s %7s\n", "statements", "macro s", "cpu s", "macro MB",
              "script s", "cpu s", "script MB", "ratio", "cpu");
  for (const auto& [n, a] : g_macro) {
    auto b = g_script.find(n);
    if (b == g_script.end()) continue;
    const Measure& s = b->second;
    std::printf("%10ld %9.3f %9.3f %9.1f %9.3f %9.3f %9.1f %7.2f %7.2f\n", n, a.seconds, a.cpuSeconds, a.peakMb,
                s.seconds, s.cpuSeconds, s.peakMb, a.seconds / s.seconds, a.cpuSeconds / s.cpuSeconds);
  }
  benchmark::Shutdown();
  return 0;
}
