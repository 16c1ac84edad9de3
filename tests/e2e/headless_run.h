// A program run headless as cron or a script runs it: in a folder of its
// own, standard input from /dev/null, standard output and error into a
// file. The run is watched with a deadline, and a run that does not end in
// time is killed, so a hang fails the test instead of blocking it.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ks::test {

// How else the program is started, to put it under a fault.
struct RunOptions {
  // A command line the program runs under (strace, setpriv ...); the
  // program's path follows it.
  std::vector<std::string> wrapper;
  std::optional<rlim_t> file_size_limit;  // RLIMIT_FSIZE, in bytes
  std::vector<int> closed_fds;            // of 0-2, closed before the start
  bool keys_from_pipe = false;            // standard input from Keys()
};

class HeadlessRun {
 public:
  // Starts `program` in `dir` and returns once it runs; the signals listed
  // start ignored, as nohup or a shell's background job leaves them.
  HeadlessRun(const std::filesystem::path& program, const std::filesystem::path& dir,
              std::vector<int> ignored_signals = {}, const RunOptions& options = {});
  ~HeadlessRun();
  HeadlessRun(const HeadlessRun&) = delete;
  HeadlessRun& operator=(const HeadlessRun&) = delete;

  pid_t pid() const { return pid_; }
  // Waits for the end and returns the exit code (128 + n for a signal n that
  // killed it); nullopt, with the process killed, when it outlasts
  // `patience`. `watch` runs every few milliseconds while it runs.
  std::optional<int> Wait(std::chrono::milliseconds patience,
                          const std::function<void()>& watch = {});
  // What it wrote to standard output and error.
  std::string Output() const;
  // With keys_from_pipe: sends bytes to standard input; closing ends it.
  void Keys(const std::string& bytes) const;
  void CloseKeys();

 private:
  std::filesystem::path output_;
  pid_t pid_ = -1;
  int keys_ = -1;
  std::optional<int> exit_code_;
};

// The traced program of a strace run: strace's only child.
std::optional<pid_t> TracedChild(pid_t strace_pid);

// A copy of the built `program` in `folder`, which is opened to every
// account, for a run as another account: the build tree may sit in a folder
// only its owner can enter. In an emulated build it is a script that runs a
// copy of the program under the emulator.
std::filesystem::path ReachableCopy(const std::string& program,
                                    const std::filesystem::path& folder);

// The peak resident memory of a running process in KiB (VmHWM), 0 when it
// cannot be read (the process has ended).
long PeakMemoryKib(pid_t pid);

}  // namespace ks::test
