/* peakrun PROGRAM [ARGS...]: runs the program and prints, as the last line of its standard
 * error, "peakrun: WALL_SECONDS PEAK_KB EXIT_CODE": the wall time from start to exit and the
 * peak resident memory of the program itself. The peak is read from the program's own memory
 * map as it exits (the process stopped there by tracing it), so that it is not floored by the
 * memory of the process that started it, which a child's resource usage keeps across exec. */
#define _GNU_SOURCE
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long PeakKb(pid_t pid) {
  char path[64], line[256];
  long kb = -1;
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  while (fgets(line, sizeof line, f))
    if (strncmp(line, "VmHWM:", 6) == 0) kb = strtol(line + 6, NULL, 10);
  fclose(f);
  return kb;
}

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: peakrun PROGRAM [ARGS...]\n");
    return 2;
  }
  const double start = Now();
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    if (ptrace(PTRACE_TRACEME, 0, NULL, NULL) != 0) _exit(127);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  long peak = -1;
  int status = 0, code = -1;
  int first = 1;
  for (;;) {
    if (waitpid(pid, &status, 0) != pid) break;
    if (WIFEXITED(status)) {
      code = WEXITSTATUS(status);
      break;
    }
    if (WIFSIGNALED(status)) {
      code = 128 + WTERMSIG(status);
      break;
    }
    if (!WIFSTOPPED(status)) continue;
    int forward = 0;
    if (first && WSTOPSIG(status) == SIGTRAP) {
      /* The stop after exec: from here on, stop again as the program exits. */
      first = 0;
      ptrace(PTRACE_SETOPTIONS, pid, NULL, (void*)(long)(PTRACE_O_TRACEEXIT | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL));
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peak = PeakKb(pid);
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) {
      /* The program ran another in its place: its peak is the one that counts. */
    } else {
      forward = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, pid, NULL, (void*)(long)forward);
  }
  fprintf(stderr, "peakrun: %.6f %ld %d\n", Now() - start, peak, code);
  return code == 0 ? 0 : 1;
}
