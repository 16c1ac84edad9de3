/*
 * Runs the built ksview as a child process, with its output on a pipe, its standard error in a
 * file and its input from /dev/null. Read hands the output to a sink piece by piece, Finish reads
 * to the end and then reaps the child, and RunKsview wraps this for callers that want the whole
 * result at once. Reading and reaping share a deadline, after which Finish kills the child.
 */
#include "ksview_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "temp_dir.h"
#include "tmux_session.h"  // BinDir

extern char** environ;

namespace ks::test {
namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Not below 0, since poll takes a negative timeout as no limit.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

KsviewRun::KsviewRun(const std::vector<std::string>& args, std::filesystem::path err)
    : err_(std::move(err)) {
  std::string program = (BinDir() / "ksview").string();
  std::vector<std::string> words = args;
  std::vector<char*> argv{program.data()};
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int out[2];
  // Close-on-exec keeps the pipe's own descriptors out of the child; dup2 onto standard output
  // makes a copy without that flag.
  if (pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    pid_ = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // Were the write end still open here, read would not report the end of the output after the
  // child ended.
  close(out[1]);
  out_ = out[0];
}

KsviewRun::~KsviewRun() {
  if (out_ >= 0) close(out_);
  Kill();
}

void KsviewRun::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

bool KsviewRun::Read(std::chrono::milliseconds patience, std::size_t enough, const Sink& sink) {
  const Clock::time_point deadline = Clock::now() + patience;
  char buffer[65536];
  for (std::size_t got = 0; got < enough && out_ >= 0;) {
    pollfd ready{out_, POLLIN, 0};
    const int polled = poll(&ready, 1, MsLeft(deadline));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // End of output or a read error: the pipe is closed and the result is still true, even with
    // less than `enough` read.
    if (n <= 0) {
      close(out_);
      out_ = -1;
      break;
    }
    sink(std::string_view(buffer, static_cast<std::size_t>(n)));
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool KsviewRun::Finish(std::chrono::milliseconds patience, const Sink& sink) {
  const Clock::time_point deadline = Clock::now() + patience;
  // The largest size_t means reading up to the end of the output. If that takes 4 of 5 seconds,
  // Reap has about 1 left.
  if (Read(patience, static_cast<std::size_t>(-1), sink) && Reap(deadline)) return true;
  Kill();
  return false;
}

// Waits for the end until `deadline`, and takes its resource use.
bool KsviewRun::Reap(Clock::time_point deadline) {
  while (pid_ > 0) {
    int status = 0;
    rusage usage{};
    const pid_t ended = wait4(pid_, &status, WNOHANG, &usage);
    if (ended < 0 && errno == EINTR) continue;
    if (ended == 0) {
      if (MsLeft(deadline) == 0) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    // Cleared once the child is reaped, so that Kill cannot signal a later process with the same
    // number.
    pid_ = -1;
    if (ended < 0) return false;
    // A signal gives 128 plus its number: SIGKILL, 9, becomes 137.
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    peak_kib_ = usage.ru_maxrss;
    return true;
  }
  return false;
}

std::string KsviewRun::Err() const { return ReadFileOrEmpty(err_); }

KsviewResult RunKsview(const std::vector<std::string>& args, std::chrono::milliseconds patience) {
  KsviewResult result;
  KsviewRun run(args, "ksview.err");
  // When time runs out exit_code keeps its initial value, while out holds the pieces read so far.
  if (run.Finish(patience, [&result](std::string_view piece) { result.out += piece; })) {
    result.exit_code = run.exit_code();
  }
  result.err = run.Err();
  return result;
}

}  // namespace ks::test
