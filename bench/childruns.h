// Runs in a child process of their own, for their wall time, processor time and peak memory.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace childruns {

struct Measure {
  double seconds = 0;
  double cpuSeconds = 0;
  double peakMb = 0;
  bool ok = false;
};

inline double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Runs f in a child process (or the command line when argv is given): wall time, processor time
// and peak resident size.
template <class F>
Measure InChild(F f, const std::vector<std::string>* argv = nullptr) {
  Measure m;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (argv) {
      std::vector<char*> args;
      for (const std::string& a : *argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      if (!std::freopen("/dev/null", "w", stderr)) _exit(3);
      execv(args[0], args.data());
      _exit(2);
    }
    _exit(f() ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return m;
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  m.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  m.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return m;
}

template <class F>
Measure Best(F f, int runs, const std::vector<std::string>* argv = nullptr) {
  Measure best;
  for (int i = 0; i < runs; ++i) {
    Measure m = InChild(f, argv);
    if (!m.ok) {
      std::fprintf(stderr, "run failed\n");
      std::exit(1);
    }
    if (i == 0 || m.seconds < best.seconds) best = m;
  }
  return best;
}

// A folder of the temporary folder (its name and the process id) made the working folder, with a
// private home whose settings hold only the units, for sartdesk runs offscreen.
inline std::filesystem::path DeskFolder(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  fs::create_directories(dir / "home/Documents/Sartova/Personal Files/Config");
  fs::create_directories(dir / "config");
  std::ofstream(dir / "home/Documents/Sartova/Personal Files/Config/SV.cfg") << "SARTOVA:\n  Units: 1\n";
  setenv("HOME", (dir / "home").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (dir / "home/Documents").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  fs::current_path(dir);
  return dir;
}

}  // namespace childruns
