/*
 * Starts a program in a forked child with its streams redirected, then polls it against a deadline
 * and reaps it. The constructor leaves the process id in pid_, Wait() turns the end into
 * exit_code_ or kills the run, and the destructor kills and reaps whatever is still unreaped.
 * Output() reads the file both output streams share, so it can be called during or after the run.
 * The free functions prepare a program for another account and read a live process's state from
 * /proc.
 */
#include "headless_run.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "temp_dir.h"
#include "tmux_session.h"

namespace ks::test {

namespace fs = std::filesystem;

fs::path ReachableCopy(const std::string& program, const fs::path& folder) {
  constexpr fs::perms kOpen = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(folder, kOpen);
  const fs::path copy = folder / program;
#ifdef KS_TARGET_BIN_DIR
  // Under its own name, which the program says its lines under.
  fs::create_directory(folder / "target");
  // Set explicitly because the umask may have taken bits from the new folder.
  fs::permissions(folder / "target", kOpen);
  const fs::path target = folder / "target" / program;
  fs::copy_file(fs::path(KS_TARGET_BIN_DIR) / program, target);
  // The exec keeps the process id, so a signal sent to the script's process reaches the emulator.
  WriteFile(copy, "#!/bin/sh\nexec " KS_EMULATOR "'" + target.string() + "' \"$@\"\n");
  fs::permissions(target, kOpen);
#else
  fs::copy_file(BinDir() / program, copy);
#endif
  fs::permissions(copy, kOpen);
  return copy;
}

HeadlessRun::HeadlessRun(const fs::path& program, const fs::path& dir,
                         std::vector<int> ignored_signals, const RunOptions& options)
    : output_(dir / "headless.out") {
  // All strings and the argv array are built before the fork, since allocating memory in the child
  // could deadlock on a lock another thread held. argv points into command, which must not change
  // from here on.
  std::vector<std::string> command = options.wrapper;
  command.push_back(program.string());
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string dir_path = dir.string();
  const std::string output_path = output_.string();
  int pipe_fds[2] = {-1, -1};
  if (options.keys_from_pipe && pipe2(pipe_fds, O_CLOEXEC) != 0) return;
  // The parent waits until the child has started the program (the pipe
  // closes at exec), so that a signal sent from now on meets the program's
  // own dispositions, however slowly the child gets there.
  int started[2];
  if (pipe2(started, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ != 0) {
    close(started[1]);
    if (options.keys_from_pipe) close(pipe_fds[0]);
    // Stays -1 without keys_from_pipe, which turns Keys() and CloseKeys() into no-ops.
    keys_ = pipe_fds[1];
    char byte;
    while (pid_ > 0 && read(started[0], &byte, 1) < 0 && errno == EINTR) {
    }
    close(started[0]);
    return;
  }
  // In the child only calls that are safe after fork, up to exec.
  close(started[0]);
  // Close-on-exec, so that the program starts with descriptors 0-2 only.
  const int input = options.keys_from_pipe ? pipe_fds[0] : open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int output = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (input < 0 || output < 0 || chdir(dir_path.c_str()) != 0) _exit(126);
  dup2(input, STDIN_FILENO);
  dup2(output, STDOUT_FILENO);
  dup2(output, STDERR_FILENO);
  // Ignored signals stay ignored across exec, whereas handlers would be reset.
  for (int signal_number : ignored_signals) signal(signal_number, SIG_IGN);
  if (options.file_size_limit) {
    const rlimit limit{*options.file_size_limit, *options.file_size_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Must follow the dup2 calls, which would open these descriptors again.
  for (int fd : options.closed_fds) close(fd);
  // Nothing the test process holds reaches the program.
  for (int fd = 3; fd < 1024; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
  execvp(argv[0], argv.data());
  _exit(127);
}

void HeadlessRun::Keys(const std::string& bytes) const {
  if (keys_ >= 0 && write(keys_, bytes.data(), bytes.size()) < 0) return;
}

void HeadlessRun::CloseKeys() {
  if (keys_ >= 0) close(keys_);
  keys_ = -1;
}

HeadlessRun::~HeadlessRun() {
  CloseKeys();
  // Once exit_code_ is set the child has been reaped and its number may belong to another process,
  // so it must not be signalled.
  if (pid_ > 0 && !exit_code_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<int> HeadlessRun::Wait(std::chrono::milliseconds patience,
                                     const std::function<void()>& watch) {
  // After a timeout pid_ is -1 and exit_code_ empty, so a further call returns nullopt again.
  if (exit_code_ || pid_ < 0) return exit_code_;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < deadline) {
    // Runs before the waitpid, so the process is still unreaped and its pid cannot have been
    // reused.
    if (watch) watch();
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // A run killed by SIGKILL (9) gives 137.
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exit_code_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return std::nullopt;
}

std::string HeadlessRun::Output() const { return ReadFileOrEmpty(output_); }

std::optional<pid_t> TracedChild(pid_t strace_pid) {
  const std::string tasks = "/proc/" + std::to_string(strace_pid) + "/task";
  if (!fs::exists(tasks)) return std::nullopt;
  for (const auto& task : fs::directory_iterator(tasks)) {
    std::ifstream children(task.path() / "children");
    pid_t child = 0;
    // An empty list fails the extraction, and the next thread's list is tried.
    if (children >> child) return child;
  }
  return std::nullopt;
}

long PeakMemoryKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // For "VmHWM:    5120 kB" the number parser skips the blanks, stops at the unit and gives
    // 5120.
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

}  // namespace ks::test
