// One run of the built ksview: standard input from /dev/null, standard
// output into a pipe the test reads as it comes, standard error into a
// file. Every wait has a deadline, and a run that outlasts it is killed, so
// a hang fails the test instead of blocking it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ks::test {

class KsviewRun {
 public:
  using Sink = std::function<void(std::string_view)>;

  // Starts ksview with `args` in the current directory, its standard error
  // into `err`.
  KsviewRun(const std::vector<std::string>& args, std::filesystem::path err);
  ~KsviewRun();  // kills a run that has not ended
  KsviewRun(const KsviewRun&) = delete;
  KsviewRun& operator=(const KsviewRun&) = delete;

  bool started() const { return pid_ > 0; }
  // Gives standard output to `sink` as it comes until at least `enough`
  // bytes came or it ended; false when `patience` passed first.
  bool Read(std::chrono::milliseconds patience, std::size_t enough, const Sink& sink);
  // Reads the rest of standard output into `sink` and waits for the end;
  // false, with the run killed, when it outlasts `patience`.
  bool Finish(std::chrono::milliseconds patience, const Sink& sink);

  int exit_code() const { return exit_code_; }  // 128 + n for a signal n
  // The run's peak resident memory (ru_maxrss). The kernel counts in it
  // what the starting process held before the exec, so it is an upper bound.
  long peak_kib() const { return peak_kib_; }
  std::string Err() const;

 private:
  bool Reap(std::chrono::steady_clock::time_point deadline);
  void Kill();
  std::filesystem::path err_;
  pid_t pid_ = -1;
  int out_ = -1;
  int exit_code_ = -1;
  long peak_kib_ = 0;
};

// Runs ksview with `args` to its end: its exit code (-1 when it did not end
// within `patience`), standard output and standard error.
struct KsviewResult {
  int exit_code = -1;
  std::string out, err;
};
KsviewResult RunKsview(const std::vector<std::string>& args,
                       std::chrono::milliseconds patience = std::chrono::seconds(30));

}  // namespace ks::test
