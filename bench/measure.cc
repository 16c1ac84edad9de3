// measure OUT CMD [ARGS...]: runs CMD and writes "CPU RSS CODE USER SYS" to
// OUT: the user + system seconds of CMD and of all it waited for, its peak
// resident memory in KiB, its exit code, and the user and system seconds
// apart. A small launcher of its own, so that the
// peak is CMD's and not that of a large parent it was forked from.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: measure OUT CMD [ARGS...]\n");
    return 2;
  }
  const pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return 1;
  const double user = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6;
  const double sys = usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 1;
  std::fprintf(out, "%.6f %ld %d %.6f %.6f\n", user + sys, usage.ru_maxrss, code, user, sys);
  return std::fclose(out) == 0 ? 0 : 1;
}
