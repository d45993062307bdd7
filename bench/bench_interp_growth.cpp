// libs: sart_macro sart_model sart_foundation
// How the macro interpreter grows with its input, each run in a child process of its own (wall
// time, and peak memory above an idle child):
//  - a text built by "s = s + x" against "s += x", to 1 MB and 4 MB;
//  - a recursion 9,900 and 99,000 calls deep that writes a global at every level, against the
//    same recursion without the write;
//  - a right-nested sum 1+(1+(...)) against a flat sum 1+1+... of 10,000 and 100,000 terms.
// Prints each pair with its ratio and each growth from n to 10n (or 4n for the texts).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "macro/parsemacro.h"

namespace {

struct Measure {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system: on a shared machine the wall time mostly measures the others
  double peakMb = 0;      // above an idle child
};

long IdleKb() {
  static long idle = -1;
  if (idle < 0) {
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    idle = usage.ru_maxrss;
  }
  return idle;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Runs the program in a child; it must end without error.
Measure Run(const std::string& text) {
  const long idle = IdleKb();
  Measure best;
  for (int run = 0; run < 3; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      ParseMacro program(3, AnsiString(text), nullptr, nullptr, nullptr);
      program.Start();
      if (program.ErrorFlag()) std::fprintf(stderr, "%s\n", program.ErrorText().c_str());
      _exit(program.ErrorFlag() ? 1 : 0);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "run failed\n");
      std::exit(1);
    }
    Measure m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    m.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    m.peakMb = static_cast<double>(usage.ru_maxrss - idle) / 1024.0;
    if (run == 0 || m.cpuSeconds < best.cpuSeconds) best = m;
  }
  return best;
}

std::string TextLoop(long bytes, bool compound) {
  return "string s; main() { double i; for (i = 0; i < " + std::to_string(bytes) + "; i++) " +
         (compound ? "s += \"x\";" : "s = s + \"x\";") + " }\n";
}

std::string Recursion(long depth, bool write) {
  return "double g; double down(double k) { " + std::string(write ? "g = k; " : "") + "if (k >= " + std::to_string(depth) +
         ") return k; return down(k + 1); }\nmain() { down(1); }\n";
}

std::string Sum(long terms, bool nested) {
  std::string s = "double x; main() { x = ";
  for (long i = 1; i < terms; ++i) s += nested ? "1+(" : "1+";
  s += "1";
  if (nested) s += std::string(static_cast<std::size_t>(terms - 1), ')');
  return s + "; }\n";
}

void Line(const char* what, const Measure& a, const char* other, const Measure& b) {
  std::printf("%-30s %7.3f s (cpu %7.3f) %7.1f MB | %-24s %7.3f s (cpu %7.3f) %7.1f MB | cpu ratio %.2f\n", what,
              a.seconds, a.cpuSeconds, a.peakMb, other, b.seconds, b.cpuSeconds, b.peakMb, a.cpuSeconds / b.cpuSeconds);
}

}  // namespace

int main() {
  const Measure text1 = Run(TextLoop(1 << 20, false)), plus1 = Run(TextLoop(1 << 20, true));
  const Measure text4 = Run(TextLoop(4 << 20, false)), plus4 = Run(TextLoop(4 << 20, true));
  Line("s = s + \"x\" to 1 MB", text1, "s += \"x\" to 1 MB", plus1);
  Line("s = s + \"x\" to 4 MB", text4, "s += \"x\" to 4 MB", plus4);
  std::printf("growth 1 MB -> 4 MB (cpu): s = s + x %.2f, s += x %.2f (linear: 4)\n",
              text4.cpuSeconds / text1.cpuSeconds, plus4.cpuSeconds / plus1.cpuSeconds);

  const Measure write1 = Run(Recursion(9900, true)), bare1 = Run(Recursion(9900, false));
  const Measure write10 = Run(Recursion(99000, true)), bare10 = Run(Recursion(99000, false));
  Line("global written, 9,900 deep", write1, "no write, 9,900 deep", bare1);
  Line("global written, 99,000 deep", write10, "no write, 99,000 deep", bare10);
  std::printf("growth 9,900 -> 99,000 calls (cpu): with the write %.2f, without %.2f (linear: 10)\n",
              write10.cpuSeconds / write1.cpuSeconds, bare10.cpuSeconds / bare1.cpuSeconds);

  const Measure nested1 = Run(Sum(10000, true)), flat1 = Run(Sum(10000, false));
  const Measure nested10 = Run(Sum(100000, true)), flat10 = Run(Sum(100000, false));
  Line("1+(1+(...)), 10,000 terms", nested1, "1+1+..., 10,000 terms", flat1);
  Line("1+(1+(...)), 100,000 terms", nested10, "1+1+..., 100,000 terms", flat10);
  std::printf("right-nested memory / flat memory at 100,000 terms: %.2f (goal at most 2); growth 10,000 -> "
              "100,000: nested cpu %.2f memory %.2f, flat cpu %.2f memory %.2f\n",
              nested10.peakMb / flat10.peakMb, nested10.cpuSeconds / nested1.cpuSeconds, nested10.peakMb / nested1.peakMb,
              flat10.cpuSeconds / flat1.cpuSeconds, flat10.peakMb / flat1.peakMb);
  return 0;
}
