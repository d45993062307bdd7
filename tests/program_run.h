// Runs a shell command line from a test and captures what it prints on standard output.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace sarttest {

struct ProgramOutput {
  int code = -1;  // the exit status; -1 when the program did not exit normally or did not start
  std::string out;
};

inline ProgramOutput RunProgram(const std::string& commandLine) {
  ProgramOutput r;
  FILE* pipe = popen(commandLine.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  const int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace sarttest
