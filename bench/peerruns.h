// Ours beside a peer on one core: the process pinned to the core it runs on (its children
// inherit it), and the two timed by turns, so that a change of load between them weighs on
// both alike.
#pragma once

#include <sched.h>

#include <chrono>
#include <cstdio>
#include <utility>

namespace peerruns {

// Pins the process to the core it is on now; that core, or -1 when it cannot be pinned.
inline int PinToOneCore() {
  const int cpu = sched_getcpu();
  if (cpu < 0) return -1;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  return sched_setaffinity(0, sizeof set, &set) == 0 ? cpu : -1;
}

template <class F>
double Seconds(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The best time of each over the runs, ours and the peer's taken by turns.
template <class Ours, class Peer>
std::pair<double, double> BestByTurns(Ours&& ours, Peer&& peer, int runs) {
  double a = 1e300, b = 1e300;
  for (int i = 0; i < runs; ++i) {
    const double x = Seconds(ours);
    const double y = Seconds(peer);
    if (x < a) a = x;
    if (y < b) b = y;
  }
  return {a, b};
}

// The machine's load, to print beside figures taken on a shared machine.
inline void PrintLoad(const char* when) {
  double load[3] = {0, 0, 0};
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = load[1] = load[2] = -1;
    std::fclose(f);
  }
  std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

}  // namespace peerruns
