#include "headless_run.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "temp_dir.h"

namespace ks::test {

namespace fs = std::filesystem;

HeadlessRun::HeadlessRun(const fs::path& program, const fs::path& dir,
                         std::vector<int> ignored_signals)
    : output_(dir / "headless.out") {
  const std::string program_path = program.string();
  const std::string dir_path = dir.string();
  const std::string output_path = output_.string();
  // The parent waits until the child has started the program (the pipe
  // closes at exec), so that a signal sent from now on meets the program's
  // own dispositions, however slowly the child gets there.
  int started[2];
  if (pipe2(started, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ != 0) {
    close(started[1]);
    char byte;
    while (pid_ > 0 && read(started[0], &byte, 1) < 0 && errno == EINTR) {
    }
    close(started[0]);
    return;
  }
  // In the child only calls that are safe after fork, up to exec.
  close(started[0]);
  const int input = open("/dev/null", O_RDONLY);
  const int output = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (input < 0 || output < 0 || chdir(dir_path.c_str()) != 0) _exit(126);
  dup2(input, STDIN_FILENO);
  dup2(output, STDOUT_FILENO);
  dup2(output, STDERR_FILENO);
  for (int signal_number : ignored_signals) signal(signal_number, SIG_IGN);
  execl(program_path.c_str(), program_path.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

HeadlessRun::~HeadlessRun() {
  if (pid_ > 0 && !exit_code_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<int> HeadlessRun::Wait(std::chrono::milliseconds patience,
                                     const std::function<void()>& watch) {
  if (exit_code_ || pid_ < 0) return exit_code_;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (watch) watch();
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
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

std::string HeadlessRun::Output() const { return fs::exists(output_) ? ReadFile(output_) : ""; }

long PeakMemoryKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

}  // namespace ks::test
