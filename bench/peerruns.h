// Ours beside a peer on one core: the process pinned to the core it runs on (its children
// inherit it), and the two timed by turns, so that a change of load between them weighs on
// both alike.
#pragma once

#include <sched.h>
#include <time.h>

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

inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Best wall and processor times of ours and the peer's; on a shared machine the processor time
// leaves out the time the core served other processes.
struct Best {
  double ours = 1e300, peer = 1e300, oursCpu = 1e300, peerCpu = 1e300;
};

// The best times of each over the runs, ours and the peer's taken by turns.
template <class Ours, class Peer>
Best BestByTurns(Ours&& ours, Peer&& peer, int runs) {
  Best b;
  auto once = [](auto& f, double& wall, double& cpu) {
    const double c0 = ThreadCpuSeconds();
    const double w = Seconds(f);
    const double c = ThreadCpuSeconds() - c0;
    if (w < wall) wall = w;
    if (c < cpu) cpu = c;
  };
  for (int i = 0; i < runs; ++i) {
    once(ours, b.ours, b.oursCpu);
    once(peer, b.peer, b.peerCpu);
  }
  return b;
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
